#pragma once
// A shipped example project opened as the program opens it: a private home and runtime folder,
// the application, the document, the main window, and the example's mullion shown in the report
// view and the property pane. Everything is undone when the session ends.
#include <calccore/QUNMembers.h>
#include <pylex/PylexApp.h>
#include <pylex/Settings.h>
#include <testsupport/WxTestEnvironment.h>

#include "PylexWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ShippedExampleSession {
 public:
  // Fails the running test (ready() false) when the example cannot be opened.
  ShippedExampleSession(const std::filesystem::path& program, const std::filesystem::path& file, const std::string& tag)
      : home_(std::filesystem::temp_directory_path() / (tag + "_" + std::to_string(::getpid()))) {
    Open(program, file);
  }
  ~ShippedExampleSession() {
    if (frame) lumora::testing::DestroyAndWait(frame);
    if (app) app->ExitInstance();
    app.reset();
    if (savedRuntime_.empty()) ::unsetenv("XDG_RUNTIME_DIR");
    else ::setenv("XDG_RUNTIME_DIR", savedRuntime_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  ShippedExampleSession(const ShippedExampleSession&) = delete;
  ShippedExampleSession& operator=(const ShippedExampleSession&) = delete;

  bool ready() const { return ready_; }
  const std::filesystem::path& home() const { return home_; }
  std::string ViewText() const { return std::string(frame->View()->GetValue().utf8_str()); }
  // The report has been rendered and nothing is rendering.
  bool Settled() const { return !ViewText().empty() && !frame->Model().View().IsRendering(); }

  std::unique_ptr<pylex::CPylexApp> app;
  pylex::CMainWindow* frame = nullptr;
  QUNPole* pole = nullptr;
  pylex::CXTreeItem* node = nullptr;

 private:
  void Open(const std::filesystem::path& program, const std::filesystem::path& file) {
    std::filesystem::create_directories(home_ / "user");
    std::filesystem::create_directories(home_ / "run");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    savedRuntime_ = runtime ? runtime : "";
    ::setenv("XDG_RUNTIME_DIR", (home_ / "run").c_str(), 1);
    app = std::make_unique<pylex::CPylexApp>(pylex::Folders{program, home_ / "user"});
    app->Window().onMessage = [](const std::string&, unsigned) { return 1; };
    ASSERT_TRUE(app->InitInstance());
    pylex::Settings::s_previewRefresh = 1;
    // A copy of the session's own: other test programs open the same shipped example at the same
    // time, and a project open in another window opens read-only.
    const std::filesystem::path copy = home_ / file.filename();
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(app->Document().OnOpenDocument(copy));
    frame = new pylex::CMainWindow(app->Document(), &app->GetSettings(), program, home_ / "user");
    ASSERT_TRUE(lumora::testing::ShowAndWait(frame));
    for (QUNWallStruct* s = app->Document().GetProject()->GetFirstQUNWallStruct(); s && !pole;
         s = app->Document().GetProject()->GetNextQUNWallStruct(s))
      for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c && !pole; c = s->GetNextQUNWallCheck(c))
        pole = QUNPole::Cast(c->GetTheObject(QUNPole::Desc(), ""));
    ASSERT_NE(pole, nullptr);
    node = frame->Model().Tree().FindItem(pole);
    ASSERT_NE(node, nullptr);
    // The check point first, as the engineer opens it: its loads are worked out for the mullion.
    frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(node->parent));
    ASSERT_TRUE(lumora::testing::WaitFor([this] { return Settled(); }));
    frame->Workspace()->Tree()->SelectItem(frame->Workspace()->IdOf(node));
    ASSERT_TRUE(lumora::testing::WaitFor(
        [this] { return Settled() && ViewText().find("立柱荷载计算") != std::string::npos; }));
    ready_ = true;
  }

  std::filesystem::path home_;
  std::string savedRuntime_;
  bool ready_ = false;
};
