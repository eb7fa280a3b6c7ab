#pragma once
// The thumbnail list of the profile browser, without a window: the entries of one library folder
// in name order with their slides, and the section values of the selected profile.
#include "pylexada/LibDirTree.h"

#include <string>
#include <vector>

class CADOEXDatabase;

namespace pylex::adaptors {

struct LibItem {
  int id = 0;
  std::string name;
  std::string sld;  // the slide's bytes; empty when the entry has none
  int canDel = 0;
};

// A text of the information pane as the pane shows it: every "^" goes and the character after it
// is raised (cm^4 reads cm⁴). A character without a raised form stays as it is.
std::string RichEditCaretSuperscript(const std::string& text);

class CSldThumbList {
 public:
  explicit CSldThumbList(CADOEXDatabase* library) : library_(library) {}
  static constexpr const char* kSectionError = "取截面信息错误！";

  // Lists a folder's entries (every one, deleted or not) by name; a database error leaves the
  // list as it was.
  void LoadFolder(int folderId);
  int Folder() const { return folder_; }
  const std::vector<LibItem>& Items() const { return items_; }
  // The entry's record; none outside the list or for an entry without a slide (no picture, no
  // choice).
  const LibItemRecord* GetItemRecord(int index) const;
  // The section values of the entry, as the information pane shows them; kSectionError for an
  // entry without a slide (it has no record), without a row of section values, or when the
  // library cannot be read.
  std::string ShowSectionInfo(int index) const;

 private:
  CADOEXDatabase* library_;
  int folder_ = -1;
  std::vector<LibItem> items_;
  std::vector<LibItemRecord> records_;
};

}  // namespace pylex::adaptors
