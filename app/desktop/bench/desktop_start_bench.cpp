// The desktop started as a user starts it, many times over on a loaded machine: each start either
// shows its main window or ends with a status that is not 0 and says why on its error output.
// Run on a display (xvfb-run, or cmake/run-with-xserver):
//
//   desktop_start_bench [STARTS [LOAD [PROGRAM]]]
//
// STARTS starts one after the other (300 by default), each closed through its window once shown,
// while LOAD processes (the processors' count by default) keep every processor busy, half of them
// touching fresh memory as they spin. The window is looked for as a script or a test tool looks
// for it: a connection to the display every 20 ms, its windows listed, the connection closed. An
// X server that loses its last client resets, and drops the connections that come meanwhile, so
// each look that ends before the program has connected may leave a reset in its way: the case of
// a start that ended before any window showed. Each start's error output and status are kept in
// the work folder it names; it prints the starts that showed their window, the times to the
// window (median, 90th percentile, most), and every start that did not, with its status and
// output. PROGRAM (the build's pylex by default) names another build's program to compare.
#include "DesktopStarts.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Spin(bool memory) {
  std::vector<char> block;
  for (unsigned long n = 0;; ++n) {
    if (memory && n % (1u << 20) == 0) {
      // 64 MiB taken, written and given back: the start's page faults meet a busy allocator.
      block.assign(64u << 20, static_cast<char>(n));
      std::vector<char>().swap(block);
    }
    asm volatile("" ::: "memory");
  }
}

// One start, its window looked for by polling (see above).
desktopstart::Outcome StartAndLook(const std::string& program, const std::vector<std::string>& environment,
                                   const fs::path& errors) {
  desktopstart::Outcome out;
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  const pid_t pid = desktopstart::detail::Launch(program, environment, errors);
  int raw = 0;
  bool ended = false;
  while (!ended && elapsed() < 120) {
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (Display* d = XOpenDisplay(nullptr)) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      Window main = 0;
      if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !main; ++i) {
          XWindowAttributes a{};
          if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
              desktopstart::detail::IsMainWindow(d, children[i], pid))
            main = children[i];
        }
        if (children) XFree(children);
      }
      if (main) {
        out.shown = true;
        out.seconds = elapsed();
        desktopstart::detail::AskToClose(d, main);
      }
      XCloseDisplay(d);
      if (main) break;
    }
    ::usleep(20000);
  }
  if (!ended) {
    const double bound = elapsed() + 120;
    while (!ended && elapsed() < bound) {
      if (::waitpid(pid, &raw, WNOHANG) == pid) ended = true;
      else ::usleep(20000);
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      out.hung = true;
    }
  }
  if (!out.shown) out.seconds = elapsed();
  out.status = desktopstart::detail::StatusOf(raw);
  out.errors = desktopstart::detail::ReadAll(errors);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 300;
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  const int load = argc > 2 ? std::atoi(argv[2]) : static_cast<int>(cores);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "desktop_start_bench: no display (run it under xvfb-run)\n");
    return 2;
  }
  char pattern[] = "/tmp/desktop_start_bench.XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const fs::path work = pattern;
  const std::string home = (work / "home").string();
  fs::create_directories(work / "home" / "run");
  fs::permissions(work / "home" / "run", fs::perms::owner_all, fs::perm_options::replace);
  const std::vector<std::string> environment = {"HOME=" + home, "XDG_DATA_HOME=" + home + "/.local/share",
                                                "XDG_CONFIG_HOME=" + home + "/.config",
                                                "XDG_RUNTIME_DIR=" + home + "/run"};
  std::vector<pid_t> spinners;
  for (int i = 0; i < load; ++i) {
    const pid_t p = ::fork();
    if (p == 0) Spin(i % 2 == 1);
    spinners.push_back(p);
  }
  const std::string program = argc > 3 ? argv[3] : std::string(LUMORA_BIN_DIR) + "/pylex";
  std::vector<double> times;
  int shown = 0, toldWhy = 0, silent = 0;
  for (int i = 0; i < starts; ++i) {
    const fs::path errors = work / ("start-" + std::to_string(i + 1) + ".txt");
    const desktopstart::Outcome o = StartAndLook(program, environment, errors);
    if (o.shown) {
      ++shown;
      times.push_back(o.seconds);
      if (o.status != 0 || o.hung)
        std::printf("start %d: window shown, then %s, status %d: %s\n", i + 1, o.hung ? "hung" : "ended", o.status,
                    o.errors.c_str());
      continue;
    }
    const bool why = o.status != 0 && o.errors.find_first_not_of(" \n") != std::string::npos;
    ++(why ? toldWhy : silent);
    std::printf("start %d: no window after %.2f s, %s, status %d, %s: %s\n", i + 1, o.seconds,
                o.hung ? "killed at the bound" : "ended", o.status, why ? "said why" : "SAID NOTHING",
                o.errors.c_str());
  }
  for (pid_t p : spinners) ::kill(p, SIGKILL);
  for (pid_t p : spinners) ::waitpid(p, nullptr, 0);
  std::sort(times.begin(), times.end());
  auto at = [&](double q) { return times.empty() ? 0.0 : times[std::min(times.size() - 1, size_t(q * times.size()))]; };
  std::printf(
      "%d starts under %d busy processes on %ld processors: %d showed the main window, %d did not and "
      "said why (status not 0), %d did not and said nothing\n",
      starts, load, cores, shown, toldWhy, silent);
  std::printf("start to the shown window: median %.2f s, 90th percentile %.2f s, most %.2f s\n", at(0.5), at(0.9),
              times.empty() ? 0.0 : times.back());
  std::printf("%s; each start's error output: %s\n", program.c_str(), work.c_str());
  return silent == 0 && shown + toldWhy == starts ? 0 : 1;
}
