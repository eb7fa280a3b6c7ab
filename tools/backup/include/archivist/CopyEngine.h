#pragma once
// Copies folders and drawings from one profile library into another (or moves them within one).
//
// Rows are copied by column name: a column the two files both have is copied as it is, so two
// libraries whose tables list their columns in different orders still copy right. Libraries of
// different schema versions are refused until the older one is upgraded. Each copy is one
// transaction on the target: either all of it is stored or nothing is.
#include <map>
#include <optional>
#include <string>

class CADOEXDatabase;

namespace archivist {

inline constexpr const char* kCopyFailed = "数据库备份过程中发生错误，请咨询软件开发商";

// Why the two libraries cannot exchange rows (different versions, a version that cannot be
// read); empty when they can.
std::string VersionMismatch(CADOEXDatabase& source, CADOEXDatabase& target);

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

// Moves within one library; false (nothing changed) on a database error.
bool MoveDrawingToFolder(CADOEXDatabase& db, int drawingId, int targetFolder);
bool MoveFolder(CADOEXDatabase& db, int folderId, int newParent);

// Renames a folder of the tree kind; the name is trimmed of blanks, and a name of blanks only
// keeps the old one (false).
bool RenameFolder(CADOEXDatabase& db, int folderId, const std::string& name);
// Renames a drawing; refused (false, |error| set) when another live drawing of its folder has
// the name in any letter case.
bool RenameDrawing(CADOEXDatabase& db, int drawingId, const std::string& name, std::string* error = nullptr);
// Removes a folder with everything below it (subfolders of every kind, deleted ones too), their
// drawings, section rows and composite records, in one transaction. Roots 1 and 2 stay.
bool DeleteFolderBranch(CADOEXDatabase& db, int folderId);
// Removes a drawing with its section rows and composite records.
bool DeleteDrawing(CADOEXDatabase& db, int drawingId);

// The top folder above |folderId| (itself for a root); -1 when the chain is broken.
int RootOf(CADOEXDatabase& db, int folderId);
// True when |folderId| lies in the branch below |ancestor| (or is it).
bool IsInBranch(CADOEXDatabase& db, int folderId, int ancestor);

}  // namespace archivist
