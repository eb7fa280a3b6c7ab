#pragma once
// Reading a profile library the way its browsers show it: the folder tree of one kind, the live
// items of a folder by name, and what the manager shows of an item. Shared by the toolkit's
// library manager and Archivist.
#include <string>
#include <vector>

class CADOEXDatabase;

namespace profilelib {

struct FolderEntry {
  int id = 0;
  std::string name;
  int candel = 0;
};

struct ItemEntry {
  int id = 0;
  std::string name;
  int candel = 0;
};

// The kind of tree the drawing and profile library uses.
inline constexpr int kLibraryTree = 1;

// Live folders (ISDEL 0) of the tree kind, in the order the table returns them. A database
// error ends the reading with what was read.
std::vector<FolderEntry> RootFolders(CADOEXDatabase& db, int type = kLibraryTree);
std::vector<FolderEntry> ChildFolders(CADOEXDatabase& db, int parent, int type = kLibraryTree);
// Live items of a folder, ordered by name. Their slides stay in the library: a slide can be
// hundreds of megabytes, and a list of names needs none of them.
std::vector<ItemEntry> FolderItems(CADOEXDatabase& db, int folder);
// One item's slide bytes; empty when it has none or it cannot be read.
std::string ItemSlide(CADOEXDatabase& db, int item);
// The name of the top folder above |folder| (itself for a root); empty when there is none.
std::string GetTopDirectory(CADOEXDatabase& db, int folder);
// The word the manager's item buttons carry below a top folder: its name without "目录".
std::string TopFolderWord(const std::string& topName);
// What the manager's information pane shows of an item: its remark and, for a profile, the
// section properties with their units.
std::string ItemInfo(CADOEXDatabase& db, int item);
// The whole tree with each folder's items, one line each, indented by depth, for the command
// line: "[目录] 名称" and "  名称" lines.
std::string ListLibrary(CADOEXDatabase& db);

}  // namespace profilelib
