/*
 * Changes the folders and drawings of an open library, each edit in a transaction of its own
 * through RunInTransaction, where a CADOException undoes everything and becomes false. Refusals
 * are decided before the transaction starts. Folders form a tree by PARENTIID, with 0 above the
 * roots: moves and top-folder lookups climb it, branch deletion descends it. No edit checks how
 * many rows matched, so true does not prove that a row changed.
 */
#include "profilelib/LibraryEdit.h"

#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>
#include <toolbase/Trim.h>

#include <set>
#include <vector>

namespace profilelib {

bool HasTable(CADOEXDatabase& db, const std::string& table) {
  CADOStatement st(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
  st.Bind(1, table);
  return st.Step() && st.GetColumn(0).AsInteger() > 0;
}

bool RunInTransaction(CADOEXDatabase& db, const std::function<void()>& body) {
  try {
    db.BeginTransaction();
    body();
    db.CommitTransaction();
    return true;
  } catch (const CADOException&) {
    try {
      // A failed begin may leave nothing to roll back, and a failing rollback must not replace the
      // false answer with an exception.
      if (db.InTransaction()) db.RollbackTransaction();
    } catch (const CADOException&) {
    }
    return false;
  }
}

namespace {

bool OneStatement(CADOEXDatabase& db, const char* sql, const CADOParams& params) {
  return RunInTransaction(db, [&] {
    CADOStatement st(db, sql);
    st.BindAll(params);
    st.Execute();
  });
}

// The rows that hang on one drawing, removed with it: its section row and, for a thermally broken
// profile, its composite record and the three part items (kept in no folder) with their rows.
void DeleteProfileParams(CADOEXDatabase& db, int drawingId) {
  // The drawing itself heads the list, so a plain profile goes through the same deletes. Drawing
  // 40 with parts 41, 42 and 43 gives four entries and eight deletes.
  std::vector<int> items{drawingId};
  // Without the composite table the query would throw and undo the whole deletion.
  if (HasTable(db, profilelib::kCompositeTable)) {
    CADOStatement parts(db, "SELECT SUBID1, SUBID2, SUBID3 FROM 复合型材参数表 WHERE MAINID = ?");
    parts.Bind(1, drawingId);
    while (parts.Step())
      for (int i = 0; i < 3; ++i) items.push_back(static_cast<int>(parts.GetColumn(i).AsInteger()));
    // The record goes only after its part IIDs are read, since they are found through it alone.
    CADOStatement st(db, "DELETE FROM 复合型材参数表 WHERE MAINID = ?");
    st.Bind(1, drawingId);
    st.Execute();
  }
  for (int item : items) {
    for (const char* sql : {"DELETE FROM 型材参数表 WHERE 图形ID = ?", "DELETE FROM 图库数据表 WHERE IID = ?"}) {
      CADOStatement st(db, sql);
      st.Bind(1, item);
      st.Execute();
    }
  }
}

}  // namespace

int AddNamedDirectory(CADOEXDatabase& db, int parent, const std::string& name) {
  int id = -1;
  RunInTransaction(db, [&] {
    CADOStatement st(db, "INSERT INTO 图库目录表 (名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES (?, ?, 1, 0, 1)");
    st.Bind(1, name).Bind(2, parent);
    st.Execute();
    id = static_cast<int>(db.GetLastInsertId());
  });
  return id;
}

bool MoveDrawingToFolder(CADOEXDatabase& db, int drawingId, int targetFolder) {
  return OneStatement(db, "UPDATE 图库数据表 SET 目录ID = ? WHERE IID = ?", {targetFolder, drawingId});
}

bool MoveFolder(CADOEXDatabase& db, int folderId, int newParent) {
  // Climbs from the new parent: with 8 below 5, moving 5 under 8 meets 5 and is refused, as is
  // moving 5 into itself. Otherwise the branch would become a loop cut off from its root.
  if (IsInBranch(db, newParent, folderId)) return false;
  return OneStatement(db, "UPDATE 图库目录表 SET PARENTIID = ? WHERE IID = ?", {newParent, folderId});
}


bool RenameFolder(CADOEXDatabase& db, int folderId, const std::string& name) {
  const std::string trimmed(toolbase::Trim(name));
  if (trimmed.empty()) return false;
  return OneStatement(db, "UPDATE 图库目录表 SET 名称 = ? WHERE IID = ? AND TYPE = 1", {trimmed, folderId});
}

bool RenameDrawing(CADOEXDatabase& db, int drawingId, const std::string& name, std::string* error) {
  if (name.empty()) return false;
  try {
    // Row d is the drawing to rename, o its folder neighbours; excluding d lets a drawing change
    // the letter case of its own name.
    CADOStatement st(db, "SELECT COUNT(*) FROM 图库数据表 o JOIN 图库数据表 d ON d.目录ID = o.目录ID"
                         " WHERE d.IID = ? AND o.IID <> d.IID AND o.ISDEL = 0 AND lower(o.名称) = lower(?)");
    st.Bind(1, drawingId).Bind(2, name);
    if (st.Step() && st.GetColumn(0).AsInteger() > 0) {
      if (error) *error = "列表中有同名图形存在!";
      return false;
    }
  } catch (const CADOException&) {
    return false;
  }
  return OneStatement(db, "UPDATE 图库数据表 SET 名称 = ? WHERE IID = ?", {name, drawingId});
}

bool DeleteFolderBranch(CADOEXDatabase& db, int folderId) {
  if (folderId == profilelib::kProfileRoot || folderId == profilelib::kDrawingRoot) return false;
  return RunInTransaction(db, [&] {
    std::vector<int> folders{folderId};
    std::set<int> seen{folderId};
    // The list grows while it is walked, hence the index. With 6 and 7 below 5 and 8 below 6 it
    // becomes 5, 6, 7, 8; the set stops looping links.
    for (std::size_t i = 0; i < folders.size(); ++i) {
      CADOStatement children(db, "SELECT IID FROM 图库目录表 WHERE PARENTIID = ?");
      children.Bind(1, folders[i]);
      while (children.Step()) {
        const int child = static_cast<int>(children.GetColumn(0).AsInteger());
        if (seen.insert(child).second) folders.push_back(child);
      }
    }
    for (int folder : folders) {
      std::vector<int> drawings;
      CADOStatement items(db, "SELECT IID FROM 图库数据表 WHERE 目录ID = ?");
      items.Bind(1, folder);
      while (items.Step()) drawings.push_back(static_cast<int>(items.GetColumn(0).AsInteger()));
      // The drawing IIDs are all read before the first delete, because the deletes change the
      // table the query reads.
      for (int d : drawings) DeleteProfileParams(db, d);
      CADOStatement del(db, "DELETE FROM 图库目录表 WHERE IID = ?");
      del.Bind(1, folder);
      del.Execute();
    }
  });
}

bool DeleteFolderRow(CADOEXDatabase& db, int folderId) {
  return OneStatement(db, "DELETE FROM 图库目录表 WHERE IID = ? AND TYPE = 1", {folderId});
}

bool DeleteDrawing(CADOEXDatabase& db, int drawingId) {
  return RunInTransaction(db, [&] { DeleteProfileParams(db, drawingId); });
}

int GetTopDirectoryId(CADOEXDatabase& db, int folderId) {
  try {
    int id = folderId;
    // The step limit ends a climb through looping links, which then counts as a broken chain.
    for (int steps = 0; steps < 10000; ++steps) {
      CADOStatement st(db, "SELECT PARENTIID FROM 图库目录表 WHERE IID = ?");
      st.Bind(1, id);
      if (!st.Step()) return -1;
      const int parent = static_cast<int>(st.GetColumn(0).AsInteger());
      if (parent == 0) return id;
      id = parent;
    }
  } catch (const CADOException&) {
  }
  return -1;
}

bool IsInBranch(CADOEXDatabase& db, int folderId, int ancestor) {
  try {
    int id = folderId;
    for (int steps = 0; steps < 10000 && id != 0; ++steps) {
      // Compared before the parent is read, so a folder counts as in its own branch without a
      // query. Reaching 0 or a missing row gives false.
      if (id == ancestor) return true;
      CADOStatement st(db, "SELECT PARENTIID FROM 图库目录表 WHERE IID = ?");
      st.Bind(1, id);
      if (!st.Step()) return false;
      id = static_cast<int>(st.GetColumn(0).AsInteger());
    }
  } catch (const CADOException&) {
  }
  return false;
}

}  // namespace profilelib
