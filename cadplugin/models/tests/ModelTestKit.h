#pragma once
// What the model writer tests share: files read and written whole, LF text turned into the
// writers' CR LF, and a drawing of their own made current for each case.
#include <gtest/gtest.h>
#include <testsupport/Process.h>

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
using lumora::testing::ShellOutput;

inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeFile(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }


inline std::string crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

#if defined(CADHOST) && defined(LINEWRIGHT_MODULE)
// Runs a script in the CAD host on a drawing file with the toolkit loaded, its settings kept in
// the scratch folder; what it printed, ending "status=<exit code>".
inline std::string runHost(const fs::path& dir, const fs::path& drawing, const fs::path& script,
                           const fs::path& saveTo = {}) {
  const std::string save = saveTo.empty() ? "" : " --save '" + saveTo.string() + "'";
  return ShellOutput("cd '" + dir.string() + "' && XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CONFIG_HOME='" +
               (dir / "config").string() + "' " CADHOST " --open '" + drawing.string() +
               "' --load " LINEWRIGHT_MODULE + save + " '" + script.string() + "' 2>&1; echo status=$?");
}
#endif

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
