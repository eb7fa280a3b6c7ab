#pragma once
// Shared by the shell's tests: a private temporary folder and small file helpers.
#include <gtest/gtest.h>

#include <pylex/GlobalWinFunc.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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
