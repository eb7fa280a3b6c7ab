/*
 * Stores profiles in the library database and gets their drawings back out as files. AddProfile
 * and AddComposite hand their inserts to Staged, which owns the transaction, so the rows of one
 * call are kept or dropped together. AddComposite ends by calling UpdateComposite inside that
 * transaction; it reads back the section rows just written, so they must go in first.
 * UpdateComposite can also be called by itself for another calculation length. In the other
 * direction, UnpackItemDrawing has ExportItemDwg write the stored bytes to a file and then
 * decompresses that file.
 */
#include "LibraryStore.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <sqlite3.h>

#include <profilelib/BzFile.h>
#include <profilelib/LibraryEdit.h>
#include <sketchlib/ADO.h>

#include "ThermalBreak.h"

namespace profilelib {

namespace {

// The shear stiffness of the strip (N/mm per mm) and the aluminium's modulus (N/mm²) that the
// library's effective inertia of thermally broken profiles takes.
constexpr double kStripShearStiffness = 80.0;
constexpr double kAluminiumModulus = 70000.0;
// In metres. A new composite starts with this length; a later UpdateComposite overwrites it with
// the length it is given.
constexpr double kDefaultLength = 4.0;

// Indexed by stage minus one, with stages from 4 up sharing the last text: stage 3 prints the
// third entry, and stage 6 of AddComposite is cut to 4 and prints the fourth.
const char* const kStageMessages[] = {"执行插入记录错误!!!所有动作被撤销!!!", "执行插入记录完成!!!未知错误!!!所有动作被撤销!!!",
                                      "型材参数写入错误!!!所有动作被撤销!!!", "未知错误!!!所有动作被撤销!!!"};

// Throws the database's exception type for a file that cannot be opened, so that Staged rolls back
// and prints it like a failed statement.
std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  if (!f) throw CADOException("不能读取文件 " + p.string());
  return {std::istreambuf_iterator<char>(f), {}};
}

int InsertItemRecord(CADOEXDatabase& db, const ItemFiles& item, int folder) {
  // Both files are read before the insert, so an unreadable one throws before this item's row is
  // written.
  const std::string slide = FileBytes(item.slide), drawing = FileBytes(item.drawing);
  CADOStatement st(db, "INSERT INTO 图库数据表 (名称, 目录ID, SLD, DWG, CANDEL, ISDEL) VALUES (?, ?, ?, ?, 1, 0)");
  st.BindAll({item.record.name, folder, CADOValue::Blob(slide.data(), slide.size()),
              CADOValue::Blob(drawing.data(), drawing.size())});
  st.Execute();
  return static_cast<int>(db.GetLastInsertId());
}

void InsertSectionRow(CADOEXDatabase& db, int item, const ProfileParams& r) {
  CADOStatement st(db,
                   "INSERT INTO 型材参数表 (图形ID,标志,IZ,IY,WZ1,WZ2,WY1,WY2,SZ,SY,AREA,T,CX,CY,PERIM) "
                   "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  // Values match columns by position only, so both lists must change together. The record's x
  // values go to the Z columns: ix to IZ, wxTop to WZ1, sx to SZ.
  st.BindAll({item, r.flag, r.ix, r.iy, r.wxTop, r.wxBottom, r.wyLeft, r.wyRight, r.sx, r.sy, r.area, r.thickness,
              r.cx, r.cy, r.perimeter});
  st.Execute();
}

// Runs the stages of a store in one transaction; a failure rolls everything back and prints the
// database's reason and the message of the stage it failed in.
bool Staged(CADOEXDatabase& db, const StorePrint& print, const std::function<void(int& stage)>& body) {
  // The body gets this by reference and raises it as it goes, so the handler below knows how far
  // it came.
  int stage = 1;
  try {
    db.BeginTransaction();
    body(stage);
    db.CommitTransaction();
    return true;
  } catch (const CADOException& e) {
    try {
      // BeginTransaction itself may have failed, leaving nothing to roll back. An error from the
      // rollback is swallowed so that the first error is the one printed.
      if (db.InTransaction()) db.RollbackTransaction();
    } catch (const CADOException&) {
    }
    if (print) {
      print(std::string("\n") + e.what());
      print(std::string("\n") + kStageMessages[std::min(stage, 4) - 1]);
    }
    return false;
  }
}

}  // namespace

bool NameIsFree(CADOEXDatabase& db, int folder, const std::string& name) {
  // Rows marked deleted do not count, so their names can be used again. The store functions do not
  // make this check themselves.
  try {
    // Letter case is ignored for ASCII letters, as the browsers compare names.
    CADOStatement st(db, "SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = ? AND ISDEL = 0 AND UPPER(名称) = UPPER(?)");
    st.BindAll({folder, name});
    return !st.Step() || st.GetColumn(0).AsInteger() < 1;
  } catch (const CADOException&) {
    return true;
  }
}

int AddProfile(CADOEXDatabase& db, int folder, const ItemFiles& item, const StorePrint& print) {
  int id = 0;
  const bool stored = Staged(db, print, [&](int& stage) {
    stage = 2;
    id = InsertItemRecord(db, item, folder);
    if (item.record.flag != "NONE") {
      stage = 3;
      InsertSectionRow(db, id, item.record);
      stage = 4;
    }
  });
  // The id was set before the commit; after a rollback it names no row and must not be returned.
  return stored ? id : 0;
}

int AddComposite(CADOEXDatabase& db, int folder, const ItemFiles& whole, const ItemFiles& upper,
                 const ItemFiles& lower, const ItemFiles& middle, const StorePrint& print) {
  int row = 0;
  const bool stored = Staged(db, print, [&](int& stage) {
    stage = 2;
    const int main = InsertItemRecord(db, whole, folder);
    const int up = InsertItemRecord(db, upper, 0), down = InsertItemRecord(db, lower, 0),
              mid = InsertItemRecord(db, middle, 0);
    if (whole.record.flag != "NONE") {
      stage = 3;
      InsertSectionRow(db, main, whole.record);
      stage = 4;
      InsertSectionRow(db, up, upper.record);
      stage = 5;
      InsertSectionRow(db, down, lower.record);
      stage = 6;
      InsertSectionRow(db, mid, middle.record);
      stage = 7;
    }
    const ProfileParams& r = whole.record;
    CADOStatement st(db,
                     "INSERT INTO 复合型材参数表 (MAINID,SUBID1,SUBID2,SUBID3,LENGTH,REMARK,SZ,SY,AREA,T,CX,CY,PERIM) "
                     "VALUES (?,?,?,?,?,'',?,?,?,?,?,?,?)");
    // The middle part goes to SUBID2 and the lower to SUBID3, although the lower item was inserted
    // first. UpdateComposite relies on this when it joins SUBID1 and SUBID3 as the two outer
    // parts.
    st.BindAll({main, up, mid, down, kDefaultLength, r.sx, r.sy, r.area, r.thickness, r.cx, r.cy, r.perimeter});
    st.Execute();
    row = static_cast<int>(db.GetLastInsertId());
    // For a whole of kind "NONE" there are no section rows to join, so this prints its message and
    // returns without throwing; the composite row is still committed.
    UpdateComposite(db, main, kDefaultLength, print);
  });
  return stored ? row : 0;
}

void UpdateComposite(CADOEXDatabase& db, int compositeItem, double length, const StorePrint& print) {
  double v[16] = {};
  bool found = false;
  try {
    CADOStatement st(db,
                     "SELECT U.IZ, U.IY, U.AREA, B.IZ, B.IY, B.AREA, U.CY, B.CY, A.CY, U.CX, B.CX, A.CX, "
                     "A.IZ, A.WZ1, A.WZ2, A.IY, A.WY1, A.WY2 "
                     "FROM 复合型材参数表 AS BB, 型材参数表 AS A, 型材参数表 AS U, 型材参数表 AS B "
                     "WHERE BB.MAINID = ? AND U.图形ID = BB.SUBID1 AND B.图形ID = BB.SUBID3 AND A.图形ID = BB.MAINID");
    st.Bind(1, compositeItem);
    if (st.Step()) {
      found = true;
      for (int i = 0; i < 12; ++i) v[i] = st.GetColumn(i).AsReal();
      // The whole section's fibre distances (second moment over modulus); none for a zero modulus.
      auto distance = [&](int inertia, int modulus) {
        const double w = st.GetColumn(modulus).AsReal();
        return w != 0 ? st.GetColumn(inertia).AsReal() / w : 0.0;
      };
      // These distances stay fixed while the inertia changes with the length. With IZ 500 and WZ1
      // 50 the distance is 10, so an effective inertia of 400 gives a modulus of 40.
      v[12] = distance(12, 13);
      v[13] = distance(12, 14);
      v[14] = distance(15, 16);
      v[15] = distance(15, 17);
    }
  } catch (const CADOException&) {
  }
  if (!found) {
    if (print) print("\n更新隔热型材截面参数错误!");
    return;
  }
  using linewright::sections::EffectiveInertia;
  // The offsets are those of each outer part's centroid from the whole's: along Y for IZ here,
  // along X for IY below.
  const double iz = EffectiveInertia(v[0], v[3], v[2], v[5], std::fabs(v[6] - v[8]), std::fabs(v[7] - v[8]),
                                     kStripShearStiffness, kAluminiumModulus, length);
  const double iy = EffectiveInertia(v[1], v[4], v[2], v[5], std::fabs(v[9] - v[11]), std::fabs(v[10] - v[11]),
                                     kStripShearStiffness, kAluminiumModulus, length);
  auto modulus = [](double inertia, double distance) { return distance != 0 ? inertia / distance : 0.0; };
  // Outside the try block on purpose of control flow: a failed write reaches the caller, and
  // within AddComposite it rolls the whole store back.
  db.Execute("UPDATE 复合型材参数表 SET IZ = ?, IY = ?, WZ1 = ?, WZ2 = ?, WY1 = ?, WY2 = ?, LENGTH = ? WHERE MAINID = ?",
             {iz, iy, modulus(iz, v[12]), modulus(iz, v[13]), modulus(iy, v[14]), modulus(iy, v[15]), length,
              compositeItem});
}

bool ExportItemDwg(CADOEXDatabase& db, int item, const std::filesystem::path& file, std::string& blockName) {
  try {
    CADOStatement st(db, "SELECT 名称, DWG FROM 图库数据表 WHERE ISDEL = 0 AND IID = ?");
    st.Bind(1, item);
    if (!st.Step()) return false;
    blockName = "ZQ_" + st.GetColumn(0).AsText() + "_" + std::to_string(item);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const CADOValue drawing = st.GetColumn(1);
    // A reference into the value above, which has to stay alive until the write is done.
    const std::string& bytes = drawing.Bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors still held in the buffer; a file that could not be opened
    // also ends up false here.
    return static_cast<bool>(out.flush());
  } catch (const CADOException&) {
    return false;
  }
}

unsigned long long LargestStoredDrawing(CADOEXDatabase& db) {
  // SQLite's own default when no connection is open to ask.
  constexpr int kDefault = 1000000000;
  // A new limit of -1 makes SQLite report the current limit without changing it.
  const int limit = db.GetHandle() ? sqlite3_limit(db.GetHandle(), SQLITE_LIMIT_LENGTH, -1) : kDefault;
  return static_cast<unsigned long long>(limit > 0 ? limit : kDefault);
}

bool UnpackItemDrawing(CADOEXDatabase& db, int item, const std::filesystem::path& file, std::string& blockName,
                       std::string& why) {
  // Cleared first, so that a false from the export below leaves no old reason behind.
  why.clear();
  if (!ExportItemDwg(db, item, file, blockName)) return false;
  return BzDecompressFile(file.string(), &why, LargestStoredDrawing(db)) == 1;
}

}  // namespace profilelib
