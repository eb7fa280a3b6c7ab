#pragma once
// Start-up and shut-down of Pylex without windows, and the shell command line:
//   pylex                       start with a new project
//   pylex FILE.cwx              open a project
//   pylex /p FILE.cwx [OUT]     write the project's calculation book (RTF) without a display
//   pylex /install | /uninstall remove the calling user's per-user copies (any letter case)
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pylex/GlobalWinFunc.h"
#include "pylex/ProjectDocument.h"
#include "pylex/Settings.h"
#include "pylex/UserData.h"

namespace pylex {

enum ExitCode : int {
  kExitOk = 0,
  kExitFatal = 1,        // start-up failed (databases, a start already running)
  kExitBadProject = 2,   // the project file cannot be read
  kExitBookFailed = 3,   // the calculation book cannot be written
  kExitCalculationFailed = 4,  // a calculation the project asks for could not be made: no book
  kExitUsage = 64,
};

class CPylexApp {
 public:
  explicit CPylexApp(Folders folders = Folders::Current());
  ~CPylexApp();
  CPylexApp(const CPylexApp&) = delete;
  CPylexApp& operator=(const CPylexApp&) = delete;

  // Runs the whole program for the arguments (without the program name); the exit status.
  int Run(const std::vector<std::string>& args);

  // Start-up up to the open databases and settings; false on a fatal failure (reported). The
  // single-start rule holds for the desktop; |printing| starts for the print verb, which any
  // number of processes may run at once.
  bool InitInstance(bool printing = false);
  // The print verb on an open shell: opens |project| and writes its book beside it or to |out|
  // (a folder, or the file the first book goes to).
  int PrintProject(const std::filesystem::path& project, const std::string& out);
  void ExitInstance();
  // Opens the profile library named by the settings, else the per-user one; false when none
  // could be opened.
  bool OpenDrawingLibrary();

  // Told of each step of the start-up ("初始化...", "检查数据库版本...", "文件载入..."), for the
  // splash window.
  std::function<void(const std::string& step)> onStartupStep;

  QUNGlobalWinFunc& Window() { return *window_; }
  CPylexDoc& Document() { return document_; }
  Settings& GetSettings() { return settings_; }
  const Folders& GetFolders() const { return folders_; }

 private:
  bool Fatal(const std::string& message);

  Folders folders_;
  Settings settings_;
  std::unique_ptr<QUNGlobalWinFunc> window_;
  CPylexDoc document_;
  bool started_ = false;
};

// True when |arg| is the print verb ("/p", "/P" or "-p"); only the first argument is a verb.
bool IsPrintVerb(std::string_view arg);

// Releases the process-wide database handles; running it twice is harmless.
void ReleaseGlobalDatabases();

}  // namespace pylex
