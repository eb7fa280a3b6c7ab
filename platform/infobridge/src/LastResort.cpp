#include "infobridge/LastResort.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

namespace infobridge {
namespace {

#define LUMORA_SORRY                                                                                                                                                           \
  "我们对程序出错给您造成的不便表示十分的歉意。\n请将您的操作过程以及机器配置反馈到我公司，以便于我们修正该错误。非常" \
  "感谢！\n"

// Set on the way out: a second fault ends the program without more.
volatile std::sig_atomic_t g_leaving = 0;

// The messages as fixed bytes, so that the handler needs nothing but write: no length to count,
// no allocation, no lock a fault may have left held.
constexpr char kMemoryFault[] = "非常对不起！程序发生违规读取内存的错误！" LUMORA_SORRY;
constexpr char kDivisionFault[] = "非常对不起！程序发生被0除的严重错误！" LUMORA_SORRY;
constexpr char kUnknownFault[] = "非常对不起！程序发生未知严重错误！" LUMORA_SORRY;

void WriteAll(const char* text, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(2, text, size);
    if (n <= 0) return;
    text += n, size -= size_t(n);
  }
}

// In the state the fault left (inside malloc with its lock held, with other threads running):
// what the user's work needs was written while the program was well, by the recovery timer.
void OnSignal(int signal) {
  if (!g_leaving) {
    g_leaving = 1;
    if (signal == SIGSEGV || signal == SIGBUS) WriteAll(kMemoryFault, sizeof kMemoryFault - 1);
    else if (signal == SIGFPE) WriteAll(kDivisionFault, sizeof kDivisionFault - 1);
    else WriteAll(kUnknownFault, sizeof kUnknownFault - 1);
  }
  ::_exit(kFatalExitStatus);
}

void OnTerminate() {
  if (g_leaving) ::_exit(kFatalExitStatus);
  g_leaving = 1;
  WriteAll(kUnknownFault, sizeof kUnknownFault - 1);
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      WriteAll(x.what(), std::strlen(x.what()));
      WriteAll("\n", 1);
    } catch (...) {
    }
  }
  ::_exit(kFatalExitStatus);
}

}  // namespace

const char* FatalMessage(int signal) {
  if (signal == SIGSEGV || signal == SIGBUS) return kMemoryFault;
  if (signal == SIGFPE) return kDivisionFault;
  return kUnknownFault;
}

void InstallLastResort() {
  // A stack of the handlers' own, so that a stack that overflowed still has its work kept.
  static std::vector<char> stack(std::max<size_t>(SIGSTKSZ, 1 << 20));
  stack_t alternate{};
  alternate.ss_sp = stack.data();
  alternate.ss_size = stack.size();
  ::sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_ONSTACK | SA_NODEFER;  // a fault in the handler comes back here, to end at once
  sigemptyset(&action.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(s, &action, nullptr);
  std::set_terminate(OnTerminate);
}

}  // namespace infobridge
