// The desktop's start to its shown main window: `pylex` started as a user starts it, on the X
// server of $DISPLAY (run under xvfb-run or cmake/run-with-xserver), with a home folder of its
// own whose per-user files the first, unmeasured start made. The time runs from the spawn to the
// map of the program's window titled "Pylex" (the splash screen before it is not the window);
// the program is then killed. Prints each start's milliseconds, their best and their median.
//
// usage: start_window_bench [starts (10)] [pylex (the build's)]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Title(Display* x, Window w) {
  const Atom name = XInternAtom(x, "_NET_WM_NAME", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(x, w, name, 0, 1024, False, utf8, &type, &format, &items, &after, &data) == Success && data)
    title.assign(reinterpret_cast<char*>(data), items);
  if (data) XFree(data);
  if (title.empty()) {
    char* old = nullptr;
    if (XFetchName(x, w, &old) && old) title = old;
    if (old) XFree(old);
  }
  return title;
}

long Pid(Display* x, Window w) {
  const Atom pid = XInternAtom(x, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  long out = -1;
  if (XGetWindowProperty(x, w, pid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && items == 1)
    out = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return out;
}

// One start: the milliseconds to the main window's map, or a negative number when the program
// ended first or showed nothing within a minute.
double Start(Display* x, const fs::path& pylex, const std::vector<std::string>& env) {
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, True);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  std::string program = pylex.string();
  char* argv[] = {program.data(), nullptr};
  pid_t child = 0;
  const Clock::time_point t0 = Clock::now();
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  double ms = -1;
  const Clock::time_point deadline = t0 + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    if (!XPending(x)) {
      pollfd p{ConnectionNumber(x), POLLIN, 0};
      ::poll(&p, 1, 100);
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) return -1;
      continue;
    }
    XEvent e;
    XNextEvent(x, &e);
    if (e.type != MapNotify) continue;
    const Window w = e.xmap.window;
    if (Title(x, w).find("Pylex") == std::string::npos) continue;
    const long pid = Pid(x, w);
    if (pid >= 0 && pid != child) continue;
    ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    break;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const fs::path pylex = argc > 2 ? fs::path(argv[2]) : fs::path(LUMORA_BIN_DIR) / "pylex";
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "start_window_bench: no X display (run it under xvfb-run)\n");
    return 2;
  }
  char folder[] = "/tmp/start_window_bench.XXXXXX";
  if (!::mkdtemp(folder)) return 2;
  const fs::path home = folder;
  std::vector<std::string> env = {"HOME=" + home.string(), std::string("DISPLAY=") + DisplayString(x), "LANG=C.UTF-8"};
  for (const char* keep : {"XAUTHORITY", "PATH"})
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  // The first start copies and checks the per-user files.
  if (Start(x, pylex, env) < 0) {
    std::fprintf(stderr, "start_window_bench: the first start showed no window\n");
    return 1;
  }
  std::vector<double> ms;
  for (int i = 0; i < starts; ++i) {
    const double t = Start(x, pylex, env);
    if (t < 0) {
      std::fprintf(stderr, "start_window_bench: start %d showed no window\n", i + 1);
      return 1;
    }
    ms.push_back(t);
    std::printf("start %d: %.1f ms\n", i + 1, t);
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf("best %.1f ms, median %.1f ms over %d starts\n", sorted.front(), sorted[sorted.size() / 2], starts);
  XCloseDisplay(x);
  fs::remove_all(home);
  return 0;
}
