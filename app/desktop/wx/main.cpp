// pylex: the main program. The print verb and the per-user clean-up run without windows, and
// so does everything when there is no display; otherwise the desktop opens. The desktop and the
// window toolkit under it are a module of their own, loaded only then: a print does not pay for
// loading and linking the toolkit's hundred libraries.
#include <basekit/MMgt.h>
#include <pylex/ProjectRecovery.h>
#include <pylex/PylexApp.h>
#include <pylex/UserData.h>
#include <infobridge/LastResort.h>
#include <toolbase/AtomicFile.h>

#include "DesktopEntry.h"

#include <dlfcn.h>

#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool HasDisplay() {
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* d = std::getenv(v); d && *d) return true;
  return false;
}

// Only the first argument is a verb: a project under ~/install/ is a project to open.
bool HeadlessVerb(const std::vector<std::string>& args) {
  return !args.empty() && (pylex::IsPrintVerb(args.front()) || pylex::IsCleanUpVerb(args.front()));
}

// The desktop module lies beside the program, or else where the program's own libraries are (its
// run path). The path is made here rather than left to the loader's search: a sanitizer's dlopen
// searches from its own library, whose run path is not the program's.
int RunDesktop(pylex::CPylexApp& app, int argc, char** argv, const std::vector<std::string>& args) {
  std::error_code ec;
  const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() /
                                       pylex::kDesktopModule;
  const bool there = !ec && std::filesystem::exists(beside, ec);
  void* handle = ::dlopen(there ? beside.c_str() : pylex::kDesktopModule, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "无法加载桌面程序模块: %s\n", ::dlerror());
    return pylex::kExitFatal;
  }
  auto* run = reinterpret_cast<pylex::RunDesktopFunction>(::dlsym(handle, pylex::kRunDesktopSymbol));
  if (!run) {
    std::fprintf(stderr, "无法加载桌面程序模块: %s\n", ::dlerror());
    return pylex::kExitFatal;
  }
  // The module stays loaded until the process ends: the toolkit's clean-up at exit runs in it.
  return run(app, argc, argv, args);
}

}  // namespace

int main(int argc, char** argv) {
  MMgt::KeepLargeBlocks();
  infobridge::InstallLastResort();
  std::vector<std::string> args(argv + 1, argv + argc);
  // A print that is told to end (a batch stopped, a terminal closed) takes its unfinished books
  // with it: before it starts a thread, as the signals are taken from every thread.
  if (!args.empty() && pylex::IsPrintVerb(args.front())) toolbase::RemoveTemporariesOnTermination();
  const bool headless = HeadlessVerb(args) || !HasDisplay();
  // The desktop ends at SIGTERM or SIGHUP (a logout, a closed terminal) in its main loop, after a
  // last recovery of the project and with its lock removed: taken before it starts a thread.
  if (!headless) pylex::TakeDesktopTerminationSignals();
  try {
    pylex::CPylexApp app;
    if (headless) return app.Run(args);
    return RunDesktop(app, argc, argv, args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s%s\n", infobridge::FatalMessage(0), e.what());
    return infobridge::kFatalExitStatus;
  }
}
