#pragma once
// The application's document commands without their windows: one project is open at a time,
// and opening or creating one first closes the current one (after the save question). The
// recent-file list keeps the last projects opened or saved.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pylex {

class CMainFrame;
class CPylexDoc;
class Settings;

enum DocumentCommand : int {
  kCmdFileNew = 57600,
  kCmdFileOpen = 57601,
  kCmdFileSave = 57603,
  kCmdFileSaveAs = 57604,
  kCmdPrintSetup = 57606,
  kCmdFilePrint = 57607,
  kCmdEditCopy = 57634,
  kCmdEditCut = 57635,
  kCmdEditPaste = 57637,
  kCmdAppExit = 57665,
  kCmdRecentFile1 = 57616,   // the first of sixteen recent-file entries
  kCmdRecentFile16 = 57631,
  kCmdAbout = 57664,
};

inline constexpr const char* kRecentFileSection = "Recent File List";
inline constexpr const char* kMissingFileMessage = "文件不存在，请检查！";

// The last projects opened or saved, the latest first, kept in the settings as "File1" ...
class CRecentFileList {
 public:
  explicit CRecentFileList(int size = 4) : size_(size) {}
  // Puts the file first; a file listed already moves up, the oldest beyond the size goes.
  void Add(const std::filesystem::path& file);
  void Remove(int index);
  int Count() const { return static_cast<int>(files_.size()); }
  const std::filesystem::path& File(int index) const { return files_.at(static_cast<std::size_t>(index)); }
  // The menu text of an entry: "&1 name" (the file name; the folder only when two names clash).
  std::string MenuText(int index) const;
  void Read(const Settings& settings);
  void Write(Settings& settings) const;

 private:
  int size_;
  std::vector<std::filesystem::path> files_;
};

class CMSDIWinApp {
 public:
  CMSDIWinApp(CMainFrame& frame, Settings* settings);

  // Asks to save a modified project, then closes it: false when the user cancelled.
  bool CloseCurrentDocument();
  // With no path a new project, otherwise the file (which must exist), after the current project
  // was closed. False when nothing was opened; the window shows the document either way.
  bool OpenDocumentFile(const std::filesystem::path& path);
  // A recent-file command: opens its entry; an entry that cannot be opened leaves the list.
  bool OnOpenRecentFile(int command);
  // A project was saved under a name: it heads the recent files.
  void OnDocumentSaved();

  CRecentFileList& RecentFiles() { return recent_; }
  // The document changed (opened, new, closed): the window rebuilds its tree and title.
  std::function<void()> onDocumentChanged;

 private:
  void Remember(const std::filesystem::path& file);
  CMainFrame& frame_;
  Settings* settings_;
  CRecentFileList recent_;
};

}  // namespace pylex
