#pragma once
// What the model writer tests share: files read and written whole, LF text turned into the
// writers' CR LF, and a drawing of their own made current for each case.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "arx/AcAp.h"
#include "arx/AcEd.h"

namespace modeltest {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeFile(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// The output of a shell command line.
inline std::string shell(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

inline std::string crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A scratch folder and an empty drawing, current in the editor for the length of a case.
struct DrawingCase : ::testing::Test {
  fs::path dir = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                 ("models_" + std::to_string(::getpid()));
  AcDbDatabase db;
  ArxEditor& ed = ArxEditor::instance();
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    acDocManager->adoptDatabase(&db, "");
    ed.setDatabase(&db);
    ed.clearAnswers();
  }
  void TearDown() override {
    acDocManager->closeAll();
    ed.setDatabase(nullptr);
    fs::remove_all(dir);
  }
};

}  // namespace modeltest
