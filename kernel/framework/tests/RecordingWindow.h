#pragma once
// The application's window callbacks as tests stand them in: every call is recorded, questions
// for a file name take queued answers, and nothing shows. Installed as the kernel's callback by
// Install (or by assigning QUNGlobalInfos::m_gWindowFunc); a window that goes out of scope while
// installed uninstalls itself, so no later test reaches a dead window.
#include <calccore/QUNGlobalInfos.h>

#include <string>
#include <utility>
#include <vector>

class RecordingWindow : public QUNGlobalWindowFunc {
 public:
  RecordingWindow() = default;
  ~RecordingWindow() override;
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  void Install() { QUNGlobalInfos::m_gWindowFunc = this; }

  void EnableProgress(int, int, bool, int, int, int, int, bool) override {}
  // Real files when realFiles is set; otherwise every file is missing.
  bool FileExists(const std::string& path) override;
  std::string GetCustomPath() override { return {}; }
  std::string GetAppPath() override { return {}; }
  std::string GetTemplatePath() override { return templateDir; }
  void* GetMainWindowHandle() override { return nullptr; }
  std::string AskFileName(const std::string&) override { return {}; }
  // The next queued answer, or the proposed name when none is queued.
  std::string AskReportFileName(const std::string& title, const std::string& proposed) override;
  int MessageBox(const std::string& text, unsigned type, unsigned helpId) override;
  int RefreshWordTOC(const std::string&) override;
  int SetStatusText(int pane, const std::string& text) override;
  void WaitCursor(bool on) override { calls.push_back(on ? "wait:on" : "wait:off"); }
  int StepProgress() override { return 0; }

  bool realFiles = false;
  std::string templateDir;
  std::vector<std::string> answers;
  // Every call in order: "ask:<title>:<file name>", "msg:<type>:<help id>:<first line>", "toc",
  // "status:<pane>:<text>", "wait:on", "wait:off".
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, unsigned>> messages;  // whole text and type
  std::vector<std::string> status;                         // status texts
};
