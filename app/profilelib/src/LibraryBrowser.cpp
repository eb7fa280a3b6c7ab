/*
 * Reads the folder tree and the drawings of an open profile library and hands them out as lists or
 * plain text. ListLibrary walks down from the root folders with the same queries that serve one
 * level at a time. Lists leave out rows marked deleted; lookups by IID do not test the mark. A
 * database error ends a query quietly, so an empty answer may also mean a failed read.
 */
#include "profilelib/LibraryBrowser.h"

#include <sketchlib/ADO.h>
#include <toolbase/Format.h>

#include <set>

namespace profilelib {

namespace {

// The query must select IID, name and CANDEL in this order, as columns are read by position. Rows
// read before an error are kept.
std::vector<FolderEntry> Folders(CADOEXDatabase& db, const char* sql, const CADOParams& params) {
  std::vector<FolderEntry> out;
  try {
    CADOStatement st(db, sql);
    st.BindAll(params);
    while (st.Step()) out.push_back({static_cast<int>(st.GetColumn(0).AsInteger()), st.GetColumn(1).AsText(),
                                     static_cast<int>(st.GetColumn(2).AsInteger())});
  } catch (const CADOException&) {
  }
  return out;
}

void ListBranch(CADOEXDatabase& db, const FolderEntry& folder, int depth, std::set<int>& seen, std::string& out) {
  // The set spans all roots, so a folder is listed once. A root has depth 0; a folder at depth 65
  // is dropped with its branch.
  if (!seen.insert(folder.id).second || depth > 64) return;  // a damaged table may loop
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  out += indent + "[目录] " + folder.name + "\n";
  for (const auto& child : ChildFolders(db, folder.id)) ListBranch(db, child, depth + 1, seen, out);
  for (const auto& item : FolderItems(db, folder.id)) out += indent + "  " + item.name + "\n";
}

}  // namespace

std::vector<FolderEntry> RootFolders(CADOEXDatabase& db, int type) {
  return Folders(db, "SELECT IID, 名称, CANDEL FROM 图库目录表 WHERE PARENTIID = 0 AND ISDEL = 0 AND TYPE = ?", {type});
}

std::vector<FolderEntry> ChildFolders(CADOEXDatabase& db, int parent, int type) {
  return Folders(db, "SELECT IID, 名称, CANDEL FROM 图库目录表 WHERE ISDEL = 0 AND PARENTIID = ? AND TYPE = ?",
                 {parent, type});
}

std::vector<ItemEntry> FolderItems(CADOEXDatabase& db, int folder) {
  std::vector<ItemEntry> out;
  try {
    CADOStatement st(db, "SELECT IID, 名称, CANDEL FROM 图库数据表 WHERE 目录ID = ? AND ISDEL = 0 ORDER BY 名称");
    st.Bind(1, folder);
    while (st.Step())
      out.push_back({static_cast<int>(st.GetColumn(0).AsInteger()), st.GetColumn(1).AsText(),
                     static_cast<int>(st.GetColumn(2).AsInteger())});
  } catch (const CADOException&) {
  }
  return out;
}

std::string ItemSlide(CADOEXDatabase& db, int item) {
  try {
    CADOStatement st(db, "SELECT SLD FROM 图库数据表 WHERE IID = ?");
    st.Bind(1, item);
    if (st.Step()) return st.GetColumn(0).Bytes();
  } catch (const CADOException&) {
  }
  return {};
}

std::string GetTopDirectory(CADOEXDatabase& db, int folder) {
  try {
    std::set<int> seen;
    // Climbs parent links until one is 0. Folder 12 under 5 under 1 visits 12, 5 and 1 and gives
    // the name of 1; an IID met twice ends the climb with an empty name.
    for (int id = folder; seen.insert(id).second;) {
      CADOStatement st(db, "SELECT PARENTIID, 名称 FROM 图库目录表 WHERE IID = ?");
      st.Bind(1, id);
      if (!st.Step()) return {};
      const int parent = static_cast<int>(st.GetColumn(0).AsInteger());
      if (parent == 0) return st.GetColumn(1).AsText();
      id = parent;
    }
  } catch (const CADOException&) {
  }
  return {};
}

std::string TopFolderWord(const std::string& topName) {
  std::string word = topName;
  const std::string remove = "目录";
  // Searching from the front after each erase also removes a match the erase has joined: 目目录录
  // first becomes 目录, then nothing. 型材目录 becomes 型材.
  for (std::size_t at; (at = word.find(remove)) != std::string::npos;) word.erase(at, remove.size());
  return word;
}

std::string ItemInfo(CADOEXDatabase& db, int item) {
  std::string out;
  try {
    CADOStatement st(db, "SELECT 名称, REMARK FROM 图库数据表 WHERE IID = ?");
    st.Bind(1, item);
    if (!st.Step()) return {};
    out += "名称: " + st.GetColumn(0).AsText() + "\n";
    out += "备注: " + st.GetColumn(1).AsText() + "\n";
    // Only the first section row by IID is shown; without one the text ends after the remark.
    CADOStatement p(db, "SELECT 标志, AREA, IZ, IY, WZ1, WZ2, WY1, WY2, T FROM 型材参数表 WHERE 图形ID = ? ORDER BY IID");
    p.Bind(1, item);
    if (p.Step()) {
      auto num = [&](int i) { return p.GetColumn(i).IsNull() ? std::string("-") : toolbase::formatDouble(p.GetColumn(i).AsReal(), "%.3f"); };
      out += "截面面积 A = " + num(1) + " cm²\n";
      // The table's Z axis is shown as x, so IZ becomes Ix and WZ1 becomes Wx1.
      out += "惯性矩 Ix = " + num(2) + " cm⁴, Iy = " + num(3) + " cm⁴\n";
      out += "抵抗矩 Wx1 = " + num(4) + " cm³, Wx2 = " + num(5) + " cm³\n";
      out += "抵抗矩 Wy1 = " + num(6) + " cm³, Wy2 = " + num(7) + " cm³\n";
      out += "壁厚 t = " + num(8) + " mm\n";
    }
  } catch (const CADOException&) {
  }
  return out;
}

std::string ListLibrary(CADOEXDatabase& db) {
  std::string out;
  std::set<int> seen;
  for (const auto& root : RootFolders(db)) ListBranch(db, root, 0, seen, out);
  return out;
}

}  // namespace profilelib
