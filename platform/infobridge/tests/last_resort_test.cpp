// The last resort of every program, in a child process of its own: a fault or an end past every
// boundary tells the user in the desktop's words and ends with status 70, also from inside malloc
// with other threads running (the handler needs no lock a fault may hold).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "infobridge/LastResort.h"
#include "testsupport/Faults.h"
#include "testsupport/Process.h"

namespace {

namespace fs = std::filesystem;

struct Ended {
  int status = -1;
  std::string said;
};

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs `fault` in a child with the last resort installed; what the child said on its standard
// error. A child that does not end (a handler waiting on a lock the fault holds) is killed once
// the wait for its end gives up, and counts as such.
Ended inChild(const std::function<void()>& fault) {
  const fs::path dir = fs::temp_directory_path() / ("last_resort_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path said = dir / "said.txt";
  fs::remove(said);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    std::freopen(said.c_str(), "w", stderr);
    infobridge::InstallLastResort();
    fault();
    ::_exit(0);
  }
  Ended e;
  const int ws = lumora::testing::WaitForExit(child);
  e.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  e.said = readAll(said);
  fs::remove_all(dir);
  return e;
}

[[noreturn]] void throwPastEveryBoundary() {
  try {
    throw std::runtime_error("模块的线程出错");
  } catch (...) {
    std::terminate();  // as an exception leaving a thread or a noexcept function ends a program
  }
}

TEST(LastResort, AFatalErrorIsToldTheWorkKeptAndTheProgramEnds) {
  const struct {
    const char* what;
    std::function<void()> fault;
    const char* said;
  } cases[] = {
      {"a stray pointer", [] { std::raise(SIGSEGV); }, "非常对不起！程序发生违规读取内存的错误！"},
      {"a division by zero", [] { std::raise(SIGFPE); }, "非常对不起！程序发生被0除的严重错误！"},
      {"an abort", [] { std::abort(); }, "非常对不起！程序发生未知严重错误！"},
      {"an exception nothing catches", throwPastEveryBoundary, "模块的线程出错"},
      {"a heap fault inside malloc, other threads running", lumora::testing::HeapFaultWithThreads,
       "非常对不起！程序发生未知严重错误！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The sanitizer's allocator serves this build: the heap fault never reaches malloc.
    if (c.fault.target<void (*)()>() && *c.fault.target<void (*)()>() == lumora::testing::HeapFaultWithThreads &&
        !lumora::testing::kHeapFaultReachesMalloc)
      continue;
    const Ended e = inChild(c.fault);
    EXPECT_EQ(e.status, infobridge::kFatalExitStatus);
    EXPECT_NE(e.said.find(c.said), std::string::npos) << e.said;
    EXPECT_NE(e.said.find("请将您的操作过程以及机器配置反馈到我公司"), std::string::npos) << e.said;
  }
}

}  // namespace
