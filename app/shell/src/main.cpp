// pylex: the main program's command line (the desktop window is the desktop build's).
#include "pylex/PylexApp.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <unistd.h>

namespace {

// An array rather than a pointer, because Crash takes the length from sizeof.
const char kSorry[] =
    "我们对程序出错给您造成的不便表示十分的歉意。\n请将您的操作过程以及机器配置反馈到我公司，以便于我们修正该错误。非常感谢！\n";

// Uses only write and _exit, which are allowed in a signal handler; stdio or exit could deadlock
// on state the crash interrupted.
void Crash(int sig) {
  const char* head = sig == SIGSEGV || sig == SIGBUS ? "非常对不起！程序发生违规读取内存的错误！"
                     : sig == SIGFPE                 ? "非常对不起！程序发生被0除的严重错误！"
                                                     : "非常对不起！程序发生未知严重错误！";
  ssize_t ignored = ::write(2, head, __builtin_strlen(head));
  ignored = ::write(2, kSorry, sizeof kSorry - 1);
  (void)ignored;
  ::_exit(70);
}

}  // namespace

int main(int argc, char** argv) {
  // Installed before the application object exists, so a crash in its constructor is reported too.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, Crash);
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    pylex::CPylexApp app;
    return app.Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "非常对不起！程序发生未知严重错误！%s\n%s", e.what(), kSorry);
    return 70;
  }
}
