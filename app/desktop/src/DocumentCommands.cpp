/*
 * Switches the frame between project documents and keeps the list of recent files. Opening goes
 * through CloseCurrentDocument first, which may be refused when the user is asked to save, and
 * only then loads the new path. A successful open or a save puts the file at the top of the list
 * and writes the list to the settings, if there are any.
 */
#include "pylexui/DocumentCommands.h"

#include "pylexui/MainFrame.h"

#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>

#include <algorithm>
#include <system_error>

namespace pylex {

namespace fs = std::filesystem;

void CRecentFileList::Add(const fs::path& file) {
  if (file.empty()) return;
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  if (ec) absolute = file;
  absolute = absolute.lexically_normal();
  // Paths are made absolute and normalised before this, so "/a/../b.cwx" and "/b.cwx" are one
  // entry, which moves to the front and is not listed twice.
  files_.erase(std::remove(files_.begin(), files_.end(), absolute), files_.end());
  files_.insert(files_.begin(), absolute);
  if (static_cast<int>(files_.size()) > size_) files_.resize(static_cast<std::size_t>(size_));
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < Count()) files_.erase(files_.begin() + index);
}

std::string CRecentFileList::MenuText(int index) const {
  const fs::path& file = File(index);
  // The full path is shown only when another entry has the same file name.
  bool clash = false;
  for (int i = 0; i < Count(); ++i)
    clash |= i != index && files_[static_cast<std::size_t>(i)].filename() == file.filename();
  return "&" + std::to_string(index + 1) + " " + (clash ? file.string() : file.filename().string());
}

void CRecentFileList::Read(const Settings& settings) {
  files_.clear();
  for (int i = 1; i <= size_; ++i) {
    const std::string file = settings.getString(kRecentFileSection, "File" + std::to_string(i), "");
    if (!file.empty()) files_.emplace_back(file);
  }
}

void CRecentFileList::Write(Settings& settings) const {
  // Writes all size_ slots, the unused ones as empty strings, so that entries of a formerly longer
  // list do not come back in Read.
  for (int i = 1; i <= size_; ++i)
    settings.writeString(kRecentFileSection, "File" + std::to_string(i),
                         i <= Count() ? files_[static_cast<std::size_t>(i - 1)].string() : std::string());
}

CMSDIWinApp::CMSDIWinApp(CMainFrame& frame, Settings* settings) : frame_(frame), settings_(settings) {
  if (settings_) recent_.Read(*settings_);
}

bool CMSDIWinApp::CloseCurrentDocument() {
  CPylexDoc& doc = frame_.Document();
  frame_.Quiesce();
  // Nothing has been closed up to here, so a refusal leaves the document open.
  if (!doc.SaveModified()) return false;
  frame_.OnDocumentClosed();
  doc.OnCloseDocument();
  if (onDocumentChanged) onDocumentChanged();
  return true;
}

bool CMSDIWinApp::OpenDocumentFile(const fs::path& path) {
  if (!CloseCurrentDocument()) return false;
  CPylexDoc& doc = frame_.Document();
  bool opened = false;
  std::error_code ec;
  if (path.empty()) {
    opened = doc.OnNewDocument();
  } else if (fs::is_regular_file(path, ec)) {
    opened = doc.OnOpenDocument(path);
    if (opened) Remember(path);
  } else {
    ShowMessage(kMissingFileMessage, kMbIconError);
  }
  // Runs after a failed open too, because the previous document is closed by then and the frame
  // must not go on showing it.
  frame_.OnProjectChanged();
  if (onDocumentChanged) onDocumentChanged();
  return opened;
}

bool CMSDIWinApp::OnOpenRecentFile(int command) {
  const int index = command - kCmdRecentFile1;
  if (index < 0 || index >= recent_.Count() || command > kCmdRecentFile16) return false;
  // Copied, since a successful open reorders the list through Remember.
  const fs::path file = recent_.File(index);
  // A cancelled save question leaves the list and the project as they are.
  if (!CloseCurrentDocument()) return false;
  if (OpenDocumentFile(file)) return true;
  // The closing was settled above, so the entry is dropped because the file is missing or could
  // not be opened. A failed open does not touch the list, so |index| still fits.
  recent_.Remove(index);
  if (settings_) recent_.Write(*settings_);
  return false;
}

void CMSDIWinApp::OnDocumentSaved() { Remember(frame_.Document().GetPathName()); }

void CMSDIWinApp::Remember(const fs::path& file) {
  recent_.Add(file);
  if (settings_) recent_.Write(*settings_);
}

}  // namespace pylex
