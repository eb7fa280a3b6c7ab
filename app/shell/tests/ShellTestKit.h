#pragma once
// Shared by the shell's tests: a private temporary folder and small file helpers.
#include <gtest/gtest.h>

#include <pylex/GlobalWinFunc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <sys/wait.h>

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("pylexshell_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  fs::path path_;
};

// The shell's callback object installed for one test, keeping every message it was given.
struct CaughtMessages {
  explicit CaughtMessages(const fs::path& program = "/nonexistent") : window(program), scope(&window) {
    window.onMessage = [this](const std::string& text, unsigned) {
      shown.push_back(text);
      return answer;
    };
  }
  pylex::QUNGlobalWinFunc window;
  pylex::WindowFuncScope scope;
  std::vector<std::string> shown;
  int answer = 1;
};

// A home folder of the test's own for the program's per-user data and settings, while it lives.
class PrivateHome {
 public:
  explicit PrivateHome(const fs::path& root) {
    for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"}) {
      const char* old = std::getenv(v);
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
    }
    fs::create_directories(root / "home");
    fs::create_directories(root / "run");
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  }
  ~PrivateHome() {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs a program as a user runs it from a terminal without a display (so Pylex runs headless):
// its exit status, and both of its output streams in |output|.
inline int RunHeadless(const fs::path& program, const std::vector<std::string>& args, std::string& output) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" + program.string() + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  output.clear();
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
