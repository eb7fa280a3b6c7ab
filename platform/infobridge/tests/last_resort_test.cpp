// The last resort of every program, in a child process of its own: a fault or an end past every
// boundary tells the user in the desktop's words, keeps the user's work once through the
// program's hook, and ends with status 70; a fault inside the hook ends the program all the same.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "infobridge/LastResort.h"

namespace {

namespace fs = std::filesystem;

struct Ended {
  int status = -1;
  std::string said, kept;
};

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs `fault` in a child with the last resort installed, its hook writing "kept" (and doing
// `inHook` after); what the child said on its standard error and what it kept.
Ended inChild(const std::function<void()>& fault, const std::function<void()>& inHook = {}) {
  const fs::path dir = fs::temp_directory_path() / ("last_resort_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path said = dir / "said.txt", kept = dir / "kept.txt";
  fs::remove(said);
  fs::remove(kept);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    std::freopen(said.c_str(), "w", stderr);
    infobridge::InstallLastResort([&] {
      std::ofstream(kept) << "kept";
      if (inHook) inHook();
    });
    fault();
    ::_exit(0);
  }
  int ws = 0;
  ::waitpid(child, &ws, 0);
  Ended e;
  e.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  e.said = readAll(said);
  e.kept = readAll(kept);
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Ended e = inChild(c.fault);
    EXPECT_EQ(e.status, infobridge::kFatalExitStatus);
    EXPECT_NE(e.said.find(c.said), std::string::npos) << e.said;
    EXPECT_NE(e.said.find("请将您的操作过程以及机器配置反馈到我公司"), std::string::npos) << e.said;
    EXPECT_EQ(e.kept, "kept");
  }
}

TEST(LastResort, AFaultWhileTheWorkIsKeptEndsTheProgramAllTheSame) {
  const Ended e = inChild([] { std::raise(SIGSEGV); }, [] { std::raise(SIGSEGV); });
  EXPECT_EQ(e.status, infobridge::kFatalExitStatus);
  EXPECT_EQ(e.kept, "kept");
}

}  // namespace
