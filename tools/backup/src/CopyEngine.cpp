#include "archivist/CopyEngine.h"

#include <profilelib/LibraryEdit.h>
#include <profilelib/LibrarySchema.h>
#include <profilelib/RowCopy.h>
#include <sketchlib/ADO.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace archivist {

using profilelib::HasTable;

namespace {

// One copy operation: the two connections, the target's columns, and which source drawing
// became which target drawing (and in which folder), so composite records can follow.
class Copier {
 public:
  Copier(CADOEXDatabase& source, CADOEXDatabase& target) : src_(source), dst_(target) {}

  int Transfer(const CADOEXRecordset& row, const std::string& table, const std::vector<std::pair<std::string, CADOValue>>& set) {
    return profilelib::InsertRowByName(dst_, table, TargetColumns(table), row, set);
  }

  void RefuseNameClash(const std::string& table, const std::string& parentColumn, int parent, const std::string& name,
                       const char* what) {
    CADOStatement st(dst_, "SELECT COUNT(*) FROM " + CADOEXDatabase::QuoteIdentifier(table) + " WHERE " +
                               CADOEXDatabase::QuoteIdentifier(parentColumn) + " = ? AND ISDEL = 0 AND lower(名称) = lower(?)");
    st.Bind(1, parent).Bind(2, name);
    if (st.Step() && st.GetColumn(0).AsInteger() > 0)
      throw Refusal("目标目录中已有同名" + std::string(what) + "“" + name + "”，没有复制。");
  }

  // Copies one drawing with its first section-property row. Answers the new IID, or -1 when
  // the source has no such drawing.
  int CopyItem(int drawingId, int targetFolder, bool checkName) {
    CADOEXRecordset rs(&src_);
    rs.Open("SELECT * FROM 图库数据表 WHERE IID = ?", {drawingId});
    if (rs.IsEOF()) return -1;
    return CopyItemRow(rs, targetFolder, checkName);
  }

  int CopyItemRow(const CADOEXRecordset& rs, int targetFolder, bool checkName) {
    int oldId = 0;
    rs.GetFieldValue("IID", oldId);
    if (checkName) {
      std::string name;
      rs.GetFieldValue("名称", name);
      RefuseNameClash(profilelib::kItemTable, "目录ID", targetFolder, name, "图形");
    }
    const int newId = Transfer(rs, profilelib::kItemTable, {{"目录ID", targetFolder}});
    items_[oldId] = newId;
    folderOf_[newId] = targetFolder;
    // Every drawing that has section properties takes them along, whichever root it lies
    // under: the thermal-break profiles below root 3 have them as much as those below root 1.
    CADOEXRecordset prs(&src_);
    prs.Open("SELECT * FROM 型材参数表 WHERE 图形ID = ? ORDER BY IID", {oldId});
    if (!prs.IsEOF()) Transfer(prs, profilelib::kProfileTable, {{"图形ID", newId}});
    return newId;
  }

  void CopyFolderDrawings(int targetFolder, int sourceFolder) {
    CADOEXRecordset rs(&src_);
    rs.Open("SELECT * FROM 图库数据表 WHERE 目录ID = ?", {sourceFolder});
    for (; !rs.IsEOF(); rs.MoveNext()) CopyItemRow(rs, targetFolder, false);
  }

  // The subfolders of the source folder, each with its drawings and then its own subfolders,
  // depth first.
  void CopyFolderTree(int targetFolder, int sourceFolder) {
    // A folder table whose parents run in a circle would copy for ever.
    if (!visited_.insert(sourceFolder).second) throw CADOException("图库目录表的目录循环引用");
    CADOEXRecordset rs(&src_);
    rs.Open("SELECT * FROM 图库目录表 WHERE PARENTIID = ?", {sourceFolder});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      int oldId = 0;
      rs.GetFieldValue("IID", oldId);
      const int newId = Transfer(rs, profilelib::kFolderTable, {{"PARENTIID", targetFolder}});
      CopyFolderDrawings(newId, oldId);
      CopyFolderTree(newId, oldId);
    }
  }

  // A whole branch under the new top folder: its subtree, then the top folder's own drawings.
  void CopyLibraryBranch(int targetFolder, int sourceFolder) {
    CopyFolderTree(targetFolder, sourceFolder);
    CopyFolderDrawings(targetFolder, sourceFolder);
  }

  // The composite records of the copied drawings, their part ids pointing at the copies; a
  // part that was not copied yet is copied into the folder of its composite's copy.
  void CopyComposites() {
    if (!HasTable(src_, profilelib::kCompositeTable)) return;
    const std::map<int, int> copied = items_;
    for (const auto& [oldMain, newMain] : copied) {
      CADOEXRecordset rs(&src_);
      rs.Open("SELECT * FROM 复合型材参数表 WHERE MAINID = ? ORDER BY IID", {oldMain});
      for (; !rs.IsEOF(); rs.MoveNext()) {
        std::vector<std::pair<std::string, CADOValue>> set{{"MAINID", newMain}};
        for (const char* col : {"SUBID1", "SUBID2", "SUBID3"}) {
          int oldPart = 0;
          rs.GetFieldValue(col, oldPart);
          auto it = items_.find(oldPart);
          int newPart = it != items_.end() ? it->second : CopyItem(oldPart, folderOf_[newMain], true);
          if (newPart < 0) throw CADOException("复合型材的组成型材不存在");
          set.emplace_back(col, newPart);
        }
        Transfer(rs, profilelib::kCompositeTable, set);
      }
    }
  }

  struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

 private:
  const std::vector<std::string>& TargetColumns(const std::string& table) {
    auto it = columns_.find(table);
    if (it == columns_.end()) it = columns_.emplace(table, profilelib::ColumnNames(dst_, table)).first;
    return it->second;
  }

  CADOEXDatabase& src_;
  CADOEXDatabase& dst_;
  std::map<std::string, std::vector<std::string>> columns_;
  std::map<int, int> items_;     // source drawing -> its copy
  std::map<int, int> folderOf_;  // copy -> its folder
  std::set<int> visited_;
};

// The fixed message with the reason the copy found (a folder cycle, a full disk).
std::string CopyFailed(const CADOException& e) { return std::string(kCopyFailed) + "：" + e.what(); }

template <class Body>
CopyOutcome InTransaction(CADOEXDatabase& source, CADOEXDatabase& target, Body body) {
  CopyOutcome out;
  out.error = PrepareVersions(source, target);
  if (!out.error.empty()) return out;
  try {
    target.BeginTransaction();
  } catch (const CADOException& e) {
    out.error = CopyFailed(e);
    return out;
  }
  try {
    Copier copier(source, target);
    out.newId = body(copier);
    copier.CopyComposites();
    target.CommitTransaction();
    out.ok = true;
    return out;
  } catch (const Copier::Refusal& r) {
    out.error = r.what();
  } catch (const CADOException& e) {
    out.error = CopyFailed(e);
  }
  try {
    target.RollbackTransaction();
  } catch (const CADOException&) {
  }
  out.newId = -1;
  return out;
}

}  // namespace

std::string PrepareVersions(CADOEXDatabase& source, CADOEXDatabase& target) {
  int a = 0, b = 0;
  try {
    if (!profilelib::ReadLibraryVersion(source, a) || !profilelib::ReadLibraryVersion(target, b))
      return "图库的版本表是空的，不能确定图库的版本，没有复制。";
  } catch (const CADOException&) {
    return "读不出图库的版本，不是合法的图库文件，没有复制。";
  }
  if (a == b) return {};
  // No program of ours upgrades a library past the version it knows.
  if (std::max(a, b) > profilelib::kCurrentVersion)
    return "源库(版本" + std::to_string(a) + ")与目标库(版本" + std::to_string(b) + ")的版本不同，不能复制。版本" +
           std::to_string(std::max(a, b)) + "比本程序支持的版本" + std::to_string(profilelib::kCurrentVersion) +
           "新，请使用写出该图库的程序复制。";
  // Below version 3 the section properties still wait for UPBASE to recompute them from the
  // drawings; they must not mix with recomputed ones in either direction.
  const std::string from = "(版本" + std::to_string(a) + ")", to = "(版本" + std::to_string(b) + ")";
  if (a < 3 && b >= 3)
    return "源库" + from + "的型材截面参数尚未重新计算，不能复制到目标库" + to +
           "。请先在卢摩拉CAD工具中把源库设为当前图库并运行UPBASE，再复制。";
  if (b < 3 && a >= 3)
    return "目标库" + to + "的型材截面参数尚未重新计算，不能接收源库" + from +
           "的内容。请先在卢摩拉CAD工具中把目标库设为当前图库并运行UPBASE，再复制。";
  // An older source's rows are upgraded on the way: the columns it lacks take the values its
  // upgrade would give them. An older target is upgraded first, so that it has every column
  // of the source's rows.
  if (a > b && !profilelib::UpgradeLibrarySchema(target, b))
    return "目标库" + to + "升级到源库的版本失败，没有复制。";
  return {};
}

CopyOutcome CopyDrawing(CADOEXDatabase& source, CADOEXDatabase& target, int drawingId, int targetFolder) {
  return InTransaction(source, target, [&](Copier& c) { return c.CopyItem(drawingId, targetFolder, true); });
}

CopyOutcome CopyFolderToLibrary(CADOEXDatabase& source, CADOEXDatabase& target, int sourceFolder,
                                const std::string& name, int targetParent) {
  return InTransaction(source, target, [&](Copier& c) {
    c.RefuseNameClash(profilelib::kFolderTable, "PARENTIID", targetParent, name, "目录");
    CADOStatement st(target, "INSERT INTO 图库目录表 (名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES (?, ?, 1, 0, 1)");
    st.Bind(1, name).Bind(2, targetParent);
    st.Execute();
    const int top = static_cast<int>(target.GetLastInsertId());
    c.CopyLibraryBranch(top, sourceFolder);
    return top;
  });
}

}  // namespace archivist
