// Starting the desktop program as a user does, on the display of $DISPLAY, and telling whether
// its main window showed: the program is watched through the X server's notices of windows
// mapped on the screen and through a descriptor of the process, so nothing waits for a time but
// the bound that ends a start that hangs. Shared by the start test and the start benchmark.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace desktopstart {

struct Outcome {
  bool shown = false;  // the main window was mapped
  bool hung = false;   // ended by the watcher at the bound
  int status = -1;     // the exit status, 128 + the signal for one ended by a signal
  std::string errors;  // what it wrote to its error output
  double seconds = 0;  // from the start to the window (or to its end when none showed)
};

namespace detail {

inline std::string Property(Display* d, Window w, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &items,
                         &after, &data) == Success &&
      data) {
    if (format == 8) value.assign(reinterpret_cast<const char*>(data), items);
    else if (format == 32 && items > 0) {
      // A number or an atom: as its decimal text or the atom's name.
      const unsigned long first = reinterpret_cast<const unsigned long*>(data)[0];
      if (type == XA_ATOM) {
        if (char* n = XGetAtomName(d, static_cast<Atom>(first))) {
          value = n;
          XFree(n);
        }
      } else {
        value = std::to_string(first);
      }
    }
    XFree(data);
  }
  return value;
}

// The program's main window: a normal window of that process titled "... - Pylex" (or "Pylex");
// the splash card and message boxes are windows of other types.
inline bool IsMainWindow(Display* d, Window w, pid_t pid) {
  if (Property(d, w, "_NET_WM_PID") != std::to_string(pid)) return false;
  const std::string type = Property(d, w, "_NET_WM_WINDOW_TYPE");
  if (!type.empty() && type != "_NET_WM_WINDOW_TYPE_NORMAL") return false;
  std::string title = Property(d, w, "_NET_WM_NAME");
  if (title.empty()) title = Property(d, w, "WM_NAME");
  return title == "Pylex" || (title.size() > 8 && title.compare(title.size() - 8, 8, " - Pylex") == 0);
}

inline int StatusOf(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// The program started with |environment| added, its output into |errors|.
inline pid_t Launch(const std::string& program, const std::vector<std::string>& environment,
                    const std::filesystem::path& errors) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 2);
      ::dup2(fd, 1);
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Asks |window| to close, as a window manager does when its close button is clicked.
inline void AskToClose(Display* d, Window window) {
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, window, False, NoEventMask, &close);
  XSync(d, False);
}

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace detail

// Starts |program| with |environment| ("NAME=value" entries added to this process's), its error
// output into |errors|; once its main window is mapped, asks the window to close as a window
// manager does, and waits for the end. A start that shows no window within |boundSeconds|, or
// does not end within that after being asked, is killed.
inline Outcome StartAndClose(const std::string& program, const std::vector<std::string>& environment,
                             const std::filesystem::path& errors, int boundSeconds = 120) {
  Outcome out;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    out.errors = "no display";
    return out;
  }
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  XSync(d, False);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = detail::Launch(program, environment, errors);
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  Window main = 0;
  bool ended = false, asked = false;
  int raw = 0;
  double deadline = boundSeconds;
  for (;;) {
    // The notices that came before the end count: a window mapped just before the program ended.
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != MapNotify || main || !detail::IsMainWindow(d, e.xmap.window, pid)) continue;
      main = e.xmap.window;
      out.shown = true;
      out.seconds = elapsed();
    }
    if (ended) break;
    if (main && !asked) {
      detail::AskToClose(d, main);
      asked = true;
      deadline = elapsed() + boundSeconds;
    }
    const double left = deadline - elapsed();
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      out.hung = true;
      ::waitpid(pid, &raw, 0);
      break;
    }
    pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {process, POLLIN, 0}};
    ::poll(fds, process >= 0 ? 2 : 1, static_cast<int>(left * 1000) + 1);
    if (::waitpid(pid, &raw, WNOHANG) == pid) ended = true;
  }
  if (!out.shown) out.seconds = elapsed();
  out.status = detail::StatusOf(raw);
  if (process >= 0) ::close(process);
  XCloseDisplay(d);
  out.errors = detail::ReadAll(errors);
  return out;
}

}  // namespace desktopstart
