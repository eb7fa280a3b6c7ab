#pragma once
// Copies folders and drawings from one profile library into another (or moves them within one).
//
// Rows are copied by column name: a column the two files both have is copied as it is, so two
// libraries whose tables list their columns in different orders still copy right, and so do
// libraries of different schema versions (PrepareVersions). Each copy is one
// transaction on the target: either all of it is stored or nothing is.
#include <map>
#include <optional>
#include <string>

#include <profilelib/LibraryEdit.h>

class CADOEXDatabase;

namespace archivist {

inline constexpr const char* kCopyFailed = "数据库备份过程中发生错误，请咨询软件开发商";

// Makes the two libraries ready to exchange rows: an older target is upgraded to the source's
// version first; an older source's rows take the upgraded columns' values on the way. Answers
// why they cannot (a version that cannot be read, section properties awaiting UPBASE's
// recomputation on one side only, a failed upgrade); empty when they can.
std::string PrepareVersions(CADOEXDatabase& source, CADOEXDatabase& target);

struct CopyOutcome {
  bool ok = false;
  int newId = -1;     // the new drawing or top folder; -1 when nothing was copied
  std::string error;  // what to show when !ok
};

// Copies one drawing into |targetFolder|, with its section properties when it has them and,
// for a composite profile, its composite record and the three parts it is made of. A drawing
// that no longer exists copies nothing and succeeds with newId -1. A drawing whose name the
// target folder already holds is refused.
CopyOutcome CopyDrawing(CADOEXDatabase& source, CADOEXDatabase& target, int drawingId, int targetFolder);

// Creates a folder named |name| under |targetParent| (CANDEL 1, ISDEL 0, TYPE 1) and copies the
// whole branch below |sourceFolder| into it: every subfolder and drawing, deleted ones too
// (they stay marked), each new folder's drawings before its subfolders. A folder whose name the
// target parent already holds is refused.
CopyOutcome CopyFolderToLibrary(CADOEXDatabase& source, CADOEXDatabase& target, int sourceFolder,
                                const std::string& name, int targetParent);

// The edits of one library that Archivist's views offer too.
using profilelib::DeleteDrawing;
using profilelib::DeleteFolderBranch;
using profilelib::GetTopDirectoryId;
using profilelib::IsInBranch;
using profilelib::MoveDrawingToFolder;
using profilelib::MoveFolder;
using profilelib::RenameDrawing;
using profilelib::RenameFolder;

}  // namespace archivist
