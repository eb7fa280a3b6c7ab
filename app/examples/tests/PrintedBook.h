#pragma once
// Calculation books as `pylex /p` prints them from project descriptions, read as text.
#include "../../shell/tests/ShellTestKit.h"

#include <pylexexamples/ExampleProject.h>
#include <pylexui/ReportView.h>
#include <pylex/ProjectDocument.h>

#include <calccore/QUNWallContext.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

class PrintedBooks : public ::testing::Test {
 protected:
  struct Printed {
    int status = -1;     // pylex's exit status
    std::string output;  // what it said
    std::string text;    // the books it wrote, as text
  };
  // What `pylex /p` does with the project the description builds. |held|, when given, changes the
  // project as a file may hold it beyond what a description (and the pane) takes.
  Printed Print(const std::string& description, const std::string& name,
                const std::function<void(QUNWallContext&)>& held = {}) {
    const fs::path bin = LUMORA_BIN_DIR;
    {
      pylex::examples::KernelSession kernel{bin};
      const std::unique_ptr<QUNWallContext> project =
          pylex::examples::BuildProject(pylex::examples::ReadDescription(description, name + ".txt"));
      if (held) held(*project);
      WriteFile(tmp / (name + ".cwx"), pylex::StoreProjectFile(*project, nullptr));
    }
    const fs::path out = tmp / name;
    fs::create_directories(out);
    Printed p;
    p.status = RunHeadless(bin / "pylex", {"/p", (tmp / (name + ".cwx")).string(), out.string() + "/"}, p.output);
    for (const auto& e : fs::directory_iterator(out)) p.text += pylex::RtfToText(ReadFile(e.path()));
    if (const char* dump = std::getenv("LUMORA_DUMP_BOOKS")) WriteFile(fs::path(dump) / (name + ".txt"), p.text);
    return p;
  }
  // The book `pylex /p` writes of the project the description builds, as text.
  std::string Book(const std::string& description, const std::string& name,
                   const std::function<void(QUNWallContext&)>& held = {}) {
    Printed p = Print(description, name, held);
    EXPECT_EQ(p.status, 0) << p.output;
    return p.text;
  }
  // The lines, in this order, after |from|.
  static void ExpectInOrder(const std::string& text, const std::string& from,
                            std::initializer_list<const char*> lines) {
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << "\n" << text;
    for (const char* line : lines) {
      const std::size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << text.substr(at);
      if (found != std::string::npos) at = found;
    }
  }

  TempFolder tmp;
  PrivateHome home{tmp.path()};
};
