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

// The report filter of the book's save question.
inline constexpr const char* kReportFilter = "Word文档 (*.doc)|*.doc|RTF文档 (*.rtf)|*.rtf|所有文档 (*.*)|*.*||";

// The output-file prompt "文件覆盖提示" without its window: a file name that the user overwrites,
// changes (typed, or chosen in a save dialog of its own) or gives up.
class CDlg_AskFileName {
 public:
  static constexpr const char* kCaption = "文件覆盖提示";
  static constexpr const char* kOverwrite = "覆盖(&O)";
  static constexpr const char* kConfirm = "确定(&O)";
  static constexpr const char* kBrowse = "选择文件名";
  static constexpr const char* kCancel = "取消";

  explicit CDlg_AskFileName(const std::string& name);
  // The edit box.
  const std::string& GetFileName() const { return name_; }
  void SetFileName(const std::string& text) { name_ = text; }
  // The browse's save dialog: by the name's last three characters, the RTF or the DOC filter
  // and the default extension (lower-cased).
  std::string BrowseFilter() const;
  std::string BrowseExtension() const;
  // A path chosen there: into the edit box; OK then says whether it overwrites.
  void OnBrowsed(const std::string& path);
  const std::string& OkCaption() const { return ok_; }
  bool CanOK() const;
  // OK: the edit box's text, trimmed.
  std::string OnOK() const;

 private:
  std::string name_;
  std::string ok_ = kOverwrite;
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
