#pragma once
// The kernel's callbacks as the shell implements them, without windows: progress and status
// texts go to the status-bar model, questions and messages to replaceable handlers (the
// desktop binds its dialogs, the command line answers for itself), and folders are the
// program's. Word's table-of-contents refresh is LibreOffice's conversion here.
#include <calccore/QUNGlobalInfos.h>

#include <filesystem>
#include <functional>
#include <string>

#include "pylex/Progress.h"

namespace pylex {

class QUNGlobalWinFunc : public QUNGlobalWindowFunc {
 public:
  explicit QUNGlobalWinFunc(std::filesystem::path programFolder);

  void EnableProgress(int pane, int total, bool showText, int barColour, int endColour, int textColour,
                      int option1, bool option2) override;
  bool FileExists(const std::string& path) override;
  std::string GetCustomPath() override;
  std::string GetAppPath() override;
  std::string GetTemplatePath() override;
  void* GetMainWindowHandle() override { return nullptr; }
  std::string AskFileName(const std::string& name) override;
  std::string AskReportFileName(const std::string& title, const std::string& proposed) override;
  int MessageBox(const std::string& text, unsigned type, unsigned helpId) override;
  int RefreshWordTOC(const std::string& path) override;
  int SetStatusText(int pane, const std::string& text) override;
  void WaitCursor(bool on) override;
  int StepProgress() override;

  XProgressBar& StatusBar() { return statusBar_; }
  int WaitDepth() const { return waitDepth_; }

  // Handlers; unset, a question takes the proposed answer and a message goes to stderr with
  // the answer OK (Yes for a question with Yes).
  std::function<std::string(const std::string& name)> onAskFileName;
  std::function<std::string(const std::string& title, const std::string& proposed)> onAskReportFileName;
  std::function<int(const std::string& text, unsigned type)> onMessage;
  // The desktop's busy cursor: told of every begin and matched end.
  std::function<void(bool on)> onWaitCursor;

 private:
  std::filesystem::path program_;
  XProgressBar statusBar_;
  int waitDepth_ = 0;
};

// Installs a callback object as the kernel's and removes it again when it goes out of scope.
class WindowFuncScope {
 public:
  explicit WindowFuncScope(QUNGlobalWindowFunc* f) : previous_(QUNGlobalInfos::m_gWindowFunc) {
    QUNGlobalInfos::m_gWindowFunc = f;
  }
  ~WindowFuncScope() { QUNGlobalInfos::m_gWindowFunc = previous_; }
  WindowFuncScope(const WindowFuncScope&) = delete;
  WindowFuncScope& operator=(const WindowFuncScope&) = delete;

 private:
  QUNGlobalWindowFunc* previous_;
};

}  // namespace pylex
