#include "infobridge/LastResort.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace infobridge {
namespace {

#define LUMORA_SORRY                                                                                                                                                           \
  "我们对程序出错给您造成的不便表示十分的歉意。\n请将您的操作过程以及机器配置反馈到我公司，以便于我们修正该错误。非常" \
  "感谢！\n"

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

// Set on the way out: a second fault (in the hook, say) ends the program without more.
volatile std::sig_atomic_t g_leaving = 0;

void Write(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(2, text, left);
    if (n <= 0) return;
    text += n, left -= size_t(n);
  }
}

[[noreturn]] void Leave(const char* message, const char* detail) {
  if (g_leaving) ::_exit(kFatalExitStatus);
  g_leaving = 1;
  Write(message);
  if (detail && *detail) {
    Write(detail);
    Write("\n");
  }
  if (Hook()) {
    try {
      Hook()();
    } catch (...) {
    }
  }
  ::_exit(kFatalExitStatus);
}

void OnSignal(int signal) { Leave(FatalMessage(signal), nullptr); }

void OnTerminate() {
  std::string what;
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      what = x.what();
    } catch (...) {
    }
  }
  Leave(FatalMessage(0), what.c_str());
}

}  // namespace

const char* FatalMessage(int signal) {
  if (signal == SIGSEGV || signal == SIGBUS) return "非常对不起！程序发生违规读取内存的错误！" LUMORA_SORRY;
  if (signal == SIGFPE) return "非常对不起！程序发生被0除的严重错误！" LUMORA_SORRY;
  return "非常对不起！程序发生未知严重错误！" LUMORA_SORRY;
}

void InstallLastResort(std::function<void()> keepWork) {
  Hook() = std::move(keepWork);
  // A stack of the handlers' own, so that a stack that overflowed still has its work kept.
  static std::vector<char> stack(std::max<size_t>(SIGSTKSZ, 1 << 20));
  stack_t alternate{};
  alternate.ss_sp = stack.data();
  alternate.ss_size = stack.size();
  ::sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_ONSTACK | SA_NODEFER;  // a fault in the hook comes back here, to end at once
  sigemptyset(&action.sa_mask);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(s, &action, nullptr);
  std::set_terminate(OnTerminate);
}

}  // namespace infobridge
