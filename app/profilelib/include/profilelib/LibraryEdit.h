#pragma once
// Edits of one profile library that its browsers offer: moving, renaming and deleting folders
// and drawings. Each is one transaction; false (nothing changed) on a database error.
#include <functional>
#include <string>

class CADOEXDatabase;

namespace profilelib {

// Runs |body| in a transaction: committed when it returns, rolled back when it throws
// CADOException. True when committed.
bool RunInTransaction(CADOEXDatabase& db, const std::function<void()>& body);
bool HasTable(CADOEXDatabase& db, const std::string& table);

// Adds a folder the tools made (CANDEL 1) under |parent|; its IID, or -1.
int AddNamedDirectory(CADOEXDatabase& db, int parent, const std::string& name);
bool MoveDrawingToFolder(CADOEXDatabase& db, int drawingId, int targetFolder);
// Refused when the new parent lies in the folder's own branch.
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
// Removes one folder row of the tree kind, nothing below it: the library manager's delete, which
// its window offers only for an empty folder that may be deleted.
bool DeleteFolderRow(CADOEXDatabase& db, int folderId);
// Removes a drawing with its section rows and, for a thermally broken profile, its composite
// record and its three part items with their section rows.
bool DeleteDrawing(CADOEXDatabase& db, int drawingId);

// The top folder above |folderId| (itself for a root); -1 when the chain is broken.
int GetTopDirectoryId(CADOEXDatabase& db, int folderId);
// True when |folderId| lies in the branch below |ancestor| (or is it).
bool IsInBranch(CADOEXDatabase& db, int folderId, int ancestor);

}  // namespace profilelib
