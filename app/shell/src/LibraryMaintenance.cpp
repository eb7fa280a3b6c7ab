/*
 * Rebuilds the profile library from an older database file, and compacts it. The merge empties the
 * library's tables down to catalogues 1 and 2, then walks the old catalogue tree from those two
 * roots, copying each catalogue found below them with its items, inside one transaction that is
 * rolled back on failure. Compaction writes a new file beside the library and swaps it in, closing
 * the caller's connection meanwhile. A null window skips progress display; messages still go
 * through ShowMessage.
 */
#include "pylex/LibraryMaintenance.h"

#include "pylex/Messages.h"
#include "pylex/UserData.h"

#include <calccore/QUNGlobalInfos.h>
#include <profilelib/RowCopy.h>
#include <sketchlib/ADO.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>
#include <winapi/Folders.h>

#include <map>
#include <vector>

namespace pylex {

namespace fs = std::filesystem;

long CountLibraryItems(CADOEXDatabase& db) {
  try {
    CADOStatement st(db, "Select COUNT(IID) From 图库数据表");
    return st.Step() ? static_cast<long>(st.GetColumn(0).AsInteger()) : 0;
  } catch (const CADOException&) {
    // A file whose item table cannot be read counts as empty, so a caller cannot tell the two
    // apart.
    return 0;
  }
}

namespace {

// Copies the rows of |sql| (bound to |key|) from |old| into |table| of |lib| by column name, as
// an old file may list its columns in another order; |link| (a column name) is set to
// |linkValue|. Calls |each| with the old and new ids of every row copied; |limit| caps the rows
// (0: all).
template <typename Each>
void CopyRows(CADOEXDatabase& old, CADOEXDatabase& lib, const char* table, const char* sql, long long key,
              const char* link, long long linkValue, std::size_t limit, Each each) {
  const std::vector<std::string> cols = profilelib::ColumnNames(lib, table);
  CADOEXRecordset rows(&old);
  rows.Open(sql, {CADOValue(key)});
  std::size_t copied = 0;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    long long oldId = 0;
    rows.GetFieldValue("IID", oldId);
    each(oldId, profilelib::InsertRowByName(lib, table, cols, rows, {{link, CADOValue(linkValue)}}));
    // A limit of 1 stops after the first row; with 0 the test short-circuits and the loop runs to
    // EOF.
    if (limit && ++copied >= limit) break;
  }
}

struct Merge {
  CADOEXDatabase& old;
  CADOEXDatabase& lib;
  QUNGlobalWindowFunc* window;
  // Catalogues 1 and 2 survive the merge's delete, so they map to themselves. If old catalogue 7
  // is inserted as 12, idMap[12] = 7: its children are read with PARENTIID 7 and written with 12.
  std::map<long long, long long> idMap{{1, 1}, {2, 2}};  // new catalogue id -> old id

  // The catalogue must already be in idMap, as at() throws otherwise. Each item takes at most one
  // parameter row with it, linked to the item's new id.
  void Items(long long newCatalogue, bool withParameters) {
    CopyRows(old, lib, "图库数据表", "Select * From 图库数据表 Where 目录ID = ?", idMap.at(newCatalogue), "目录ID",
             newCatalogue, 0, [&](long long oldItem, long long newItem) {
               if (window) window->StepProgress();
               if (withParameters)
                 CopyRows(old, lib, "型材参数表", "Select * From 型材参数表 Where 图形ID = ?", oldItem, "图形ID",
                          newItem, 1, [](long long, long long) {});
             });
  }
  void Catalogue(long long newParent, bool withParameters) {
    std::vector<long long> made;
    CopyRows(old, lib, "图库目录表", "Select * From 图库目录表 Where PARENTIID = ?", idMap.at(newParent), "PARENTIID",
             newParent, 0, [&](long long oldId, long long newId) {
               idMap[newId] = oldId;
               made.push_back(newId);
             });
    // Descends only after the whole level is copied and its ids mapped; a catalogue without
    // children ends the recursion.
    for (long long id : made) {
      Items(id, withParameters);
      Catalogue(id, withParameters);
    }
  }
};

void ProgressOff(QUNGlobalWindowFunc* window) {
  if (!window) return;
  window->EnableProgress(0, -1, false, -1, -1, -1, 100, false);
  window->SetStatusText(0, "就绪");
}

}  // namespace

bool MergeProfileLibrary(CADOEXDatabase& library, const fs::path& oldPath, QUNGlobalWindowFunc* window) {
  CADOEXDatabase old;
  if (!old.Open(oldPath.c_str())) {
    ShowMessage("打不开数据库,请检查文件属性是否为可写");
    return false;
  }
  // The same file under another name (a link, another spelling of the path) is the same file.
  std::error_code e1;
  // When the paths cannot be compared, e1 is set and the files are taken as different.
  if (fs::equivalent(oldPath, fs::path(library.GetDataSource()), e1) && !e1) {
    old.Close();
    ShowMessage("不能选择同一文件,请检查");
    return false;
  }
  if (window) window->WaitCursor(true);
  try {
    library.BeginTransaction();
    const long total = CountLibraryItems(old);
    if (window) {
      window->EnableProgress(0, static_cast<int>(total), true, -1, -1, -1, 40, true);
      window->SetStatusText(0, "完成进度: ");
    }
    // Rows that refer to others go first: parameters, then items, then catalogues. A failed delete
    // throws, so the handler below undoes the earlier ones.
    for (const char* sql : {"Delete From 型材参数表", "Delete From 图库数据表", "Delete From 图库目录表 Where IID > 2"})
      if (!library.Execute(sql)) throw CADOException(library.GetLastErrorString());
    Merge merge{old, library, window};
    merge.Catalogue(1, true);
    merge.Catalogue(2, false);
    library.CommitTransaction();
  } catch (const std::exception&) {
    try {
      // BeginTransaction itself may have thrown, leaving nothing to roll back. An error in the
      // rollback is swallowed so that the cleanup and the message still follow.
      if (library.InTransaction()) library.RollbackTransaction();
    } catch (const CADOException&) {
    }
    old.Close();
    if (window) window->WaitCursor(false);
    ProgressOff(window);
    ShowMessage("数据库复制过程中发生错误，请咨询软件开发商");
    return false;
  }
  old.Close();
  if (window) window->WaitCursor(false);
  ProgressOff(window);
  ShowMessage("图形库合并成功,请使用压缩命令对数据库进行压缩");
  return true;
}

bool CompactProfileLibrary(CADOEXDatabase& open, const fs::path& userFolder, std::string* error) {
  const fs::path library = userFolder / kLibraryFile;
  const fs::path temp = winapi::createTempFile(userFolder, "QUN");
  if (temp.empty()) {
    if (error) *error = "不能在 " + userFolder.string() + " 中建立临时文件";
    return false;
  }
  std::error_code ec;
  // Only the unique name is kept; the compaction creates the file itself.
  fs::remove(temp, ec);
  // Read before Close, since the reopening at the end needs it.
  const std::string connection = open.GetConnectionString();
  open.Close();
  // The compacted copy replaces the library only once it is complete.
  bool ok = CJetEngine::CompactDatabase(library.c_str(), temp.c_str());
  int number = 0;
  if (!ok && error) *error = "不能压缩 " + library.string();
  if (ok && !(ok = toolbase::replaceFileAtomic(temp, library, nullptr, &number)) && error)
    *error = "不能替换 " + library.string() + ": " + toolbase::ErrorText(number);
  if (!ok) fs::remove(temp, ec);
  // Reopened after success and failure alike, as the caller goes on using this connection.
  open.Open(connection.c_str());
  return ok;
}

}  // namespace pylex
