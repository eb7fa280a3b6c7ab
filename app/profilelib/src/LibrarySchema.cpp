#include "profilelib/LibrarySchema.h"

#include <sketchlib/ADO.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/Encoding.h>
#include <toolbase/SystemError.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace profilelib {

namespace fs = std::filesystem;

namespace {

void Box(const UpgradeOutput& out, const std::string& text) {
  if (out.box) out.box(text);
}

void Print(const UpgradeOutput& out, const std::string& text) {
  if (out.print) out.print(text);
}

// The fill-in after a column is added does not decide the step: the column's default already
// gives every row the value.
void FillIn(CADOEXDatabase& db, const char* sql) { db.Execute(sql); }

bool SetVersion(CADOEXDatabase& db, int version) {
  return db.Execute("UPDATE 版本描述表 SET 主版本 = ?", {version});
}

}  // namespace

bool AddProfileCentroidColumns(CADOEXDatabase& db) {
  if (!db.Execute("ALTER TABLE 型材参数表 ADD COLUMN CX REAL DEFAULT 0.0") ||
      !db.Execute("ALTER TABLE 型材参数表 ADD COLUMN CY REAL DEFAULT 0.0"))
    return false;
  FillIn(db, "UPDATE 型材参数表 SET CX = 0.0, CY = 0.0");
  return true;
}

bool AddProfilePerimeterColumn(CADOEXDatabase& db) {
  if (!db.Execute("ALTER TABLE 型材参数表 ADD COLUMN PERIM REAL DEFAULT 0.0")) return false;
  FillIn(db, "UPDATE 型材参数表 SET PERIM = 0.0");
  return true;
}

bool AddItemRemarkColumn(CADOEXDatabase& db) {
  // 增加图形的具体信息
  if (!db.Execute("ALTER TABLE 图库数据表 ADD COLUMN REMARK TEXT DEFAULT ''")) return false;
  FillIn(db, "UPDATE 图库数据表 SET REMARK = ''");
  return true;
}

// The two tables the chain creates are declared exactly as in the current schema, so that an
// upgraded file and a new one cannot be told apart (a test compares them).
bool CreateCompositeProfileTable(CADOEXDatabase& db) {
  return db.Execute(
      "CREATE TABLE 复合型材参数表 (\n"
      "  IID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  MAINID INTEGER NOT NULL,\n"
      "  SUBID1 INTEGER NOT NULL,\n"
      "  SUBID2 INTEGER NOT NULL,\n"
      "  SUBID3 INTEGER NOT NULL,\n"
      "  LENGTH REAL NOT NULL DEFAULT 4.0,\n"
      "  IZ REAL, IY REAL, WZ1 REAL, WZ2 REAL, WY1 REAL, WY2 REAL, SZ REAL, SY REAL,\n"
      "  AREA REAL, T REAL, CX REAL, CY REAL, PERIM REAL,\n"
      "  REMARK TEXT DEFAULT '',\n"
      "  C REAL,\n"
      "  CSOURCE TEXT DEFAULT ''\n"
      ")");
}

bool AddThermalBreakDirectory(CADOEXDatabase& db) {
  return db.Execute("INSERT INTO 图库目录表 (IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES (3, '隔热型材', 0, 0, 0, 1)");
}

bool CreateMaterialTable(CADOEXDatabase& db) {
  return db.Execute(
      "CREATE TABLE 材料特性表 (\n"
      "  IID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
      "  NAME TEXT NOT NULL CHECK (NAME <> ''),\n"
      "  DENSITY REAL DEFAULT 28.0,\n"
      "  REMARK TEXT DEFAULT ''\n"
      ")");
}

bool FillDefaultMaterials(CADOEXDatabase& db) {
  // Unit weights in kN/m3 as the library has always carried them (aluminium, steel and glass
  // as JGJ 102-2003 Table 5.3.1).
  static const char* const rows[] = {
      "INSERT INTO 材料特性表 (IID, NAME, DENSITY, REMARK) VALUES (1, '铝合金', 28.0, '')",
      "INSERT INTO 材料特性表 (IID, NAME, DENSITY, REMARK) VALUES (2, '钢材', 78.5, '')",
      "INSERT INTO 材料特性表 (IID, NAME, DENSITY, REMARK) VALUES (3, '玻璃', 25.6, '')",
      "INSERT INTO 材料特性表 (IID, NAME, DENSITY, REMARK) VALUES (4, '混凝土', 25.6, '')",
      "INSERT INTO 材料特性表 (IID, NAME, DENSITY, REMARK) VALUES (5, '花岗石', 28.0, '')",
  };
  for (const char* sql : rows)
    if (!db.Execute(sql)) return false;
  return true;
}

bool ReadLibraryVersion(CADOEXDatabase& db, int& version) {
  CADOStatement st(db, "SELECT 主版本 FROM 版本描述表 LIMIT 1");
  if (!st.Step()) return false;
  const CADOValue v = st.GetColumn(0);
  version = v.IsNull() ? 0 : static_cast<int>(v.AsInteger());
  return true;
}

int GetLibraryVersion(CADOEXDatabase& db) {
  int version = 0;
  try {
    if (!ReadLibraryVersion(db, version)) return 0;
  } catch (const CADOException&) {
    return 0;
  }
  return version;
}

bool SetLibraryVersion3(CADOEXDatabase& db) {
  db.BeginTransaction();
  if (!SetVersion(db, 3)) {
    db.RollbackTransaction();
    return false;
  }
  db.CommitTransaction();
  return true;
}

bool UpgradeLibrarySchema(CADOEXDatabase& db, int version, const UpgradeOutput& out) {
  if (version == kCurrentVersion || version == 2) return true;  // 2 waits for UPBASE
  if (version > kCurrentVersion) {
    // Written by a later program: left alone, and no upgrade is claimed.
    Print(out, "\n图库文件的版本 " + std::to_string(version) + " 比本程序支持的版本 " +
                   std::to_string(kCurrentVersion) + " 新, 未作更新");
    return true;
  }
  try {
    db.BeginTransaction();
  } catch (const CADOException&) {
    Print(out, kUpgradeFailed);
    return false;
  }
  bool ok = true;
  std::string why;
  try {
    // Each test sees the version the steps before it left, so one open runs 3 to 8 at once;
    // 2 matches none (it waits for UPBASE) and neither does anything above 8.
    if (ok && version <= 1) {
      ok = AddProfileCentroidColumns(db) && SetVersion(db, 2);
      version = 2;
    }
    if (ok && version == 3) {
      ok = AddProfilePerimeterColumn(db) && SetVersion(db, 4);
      version = 4;
    }
    if (ok && version == 4) {
      ok = AddItemRemarkColumn(db) && SetVersion(db, 5);
      version = 5;
    }
    if (ok && version == 5) {
      ok = CreateCompositeProfileTable(db) && SetVersion(db, 6);
      version = 6;
    }
    if (ok && version == 6) {
      ok = AddThermalBreakDirectory(db) && SetVersion(db, 7);
      version = 7;
    }
    if (ok && version == 7) {
      ok = CreateMaterialTable(db) && SetVersion(db, 8) && FillDefaultMaterials(db);
      version = 8;
    }
  } catch (const CADOException& e) {
    ok = false;
    why = e.what();
  }
  if (!ok && why.empty()) why = db.GetLastErrorString();
  // A version update or a material row that does not go in would leave a file that claims a
  // version it does not have, so unlike the steps' fill-ins they fail the upgrade.
  if (ok) {
    try {
      db.CommitTransaction();
      Print(out, kUpgradeDone);
      return true;
    } catch (const CADOException& e) {
      why = e.what();
    }
  }
  try {
    db.RollbackTransaction();
  } catch (const CADOException&) {
  }
  Print(out, kUpgradeFailed);
  if (!why.empty()) Print(out, kUpgradeReason + why);
  return false;
}

namespace {

// The first row's 主版本 as the message names it when it is no version number (NULL, a text, a
// whole number of 0 or below); empty for a version number.
std::string StoredVersionText(CADOEXDatabase& db) {
  CADOStatement st(db, "SELECT 主版本 FROM 版本描述表 LIMIT 1");
  if (!st.Step()) return {};
  const CADOValue v = st.GetColumn(0);
  switch (v.GetType()) {
    case CADOValue::Null: return "空 (NULL)";
    case CADOValue::Integer: return v.AsInteger() > 0 ? std::string() : std::to_string(v.AsInteger());
    case CADOValue::Real:
      return v.AsReal() >= 1 && v.AsReal() == static_cast<double>(v.AsInteger()) ? std::string() : v.AsText();
    default: {
      // A text that reads whole as a positive number is one; the rest is shown, printable.
      const std::string text = v.AsText();
      if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos && v.AsInteger() > 0) return {};
      if (text.size() > 40 || !toolbase::isValidUtf8(text)) return "文字 (" + std::to_string(text.size()) + " 字节)";
      std::string shown;
      for (char c : text) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
      return "文字 \"" + shown + "\"";
    }
  }
}

// Whether the profile table already has the columns the first upgrade step adds.
bool HasCentroidColumns(CADOEXDatabase& db) {
  CADOStatement st(db, "SELECT COUNT(*) FROM pragma_table_info('型材参数表') WHERE name IN ('CX', 'CY')");
  return st.Step() && st.GetColumn(0).AsInteger() > 0;
}

// A file of another kind (a drawing, a text) opens as a connection and fails only at the first
// statement; its first bytes tell it apart from a database file, which an empty file also is.
bool LooksLikeDatabase(const fs::path& file) {
  static constexpr char kMagic[] = "SQLite format 3";
  char head[sizeof kMagic] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(head, sizeof head);
  return in.gcount() == 0 || (in.gcount() == sizeof head && std::equal(head, head + sizeof head, kMagic));
}

}  // namespace

bool UpgradeLibraryDatabase(const fs::path& library, const UpgradeOutput& out) {
  std::error_code ec;
  if (library.empty() || !fs::is_regular_file(library, ec)) return false;
  if (!LooksLikeDatabase(library)) {
    Box(out, kNotALibrary);
    return false;
  }
  CADOEXDatabase db;
  if (!db.Open(library.c_str())) {
    Box(out, std::string(kNotALibrary) + "\n" + db.GetLastErrorString());
    return false;
  }
  int version = 0;
  try {
    if (!ReadLibraryVersion(db, version)) {
      db.Close();
      Box(out, kLibraryDamaged);
      return false;
    }
    // A version that is no version number (NULL, a text, 0 or below) reads as 1 or below, which
    // the first step upgrades. A file whose tables are past that step cannot be one: which
    // version it is cannot be told, so it is left as it is, with the reason.
    if (const std::string stored = StoredVersionText(db); !stored.empty() && HasCentroidColumns(db)) {
      db.Close();
      Box(out, "图库文件 " + library.string() + " 的版本号无效: 版本描述表的主版本为 " + stored +
                   ", 而它的表已是版本 2 以后的结构, 不能确定它的版本, 未作更新。");
      return false;
    }
  } catch (const CADOException& e) {
    // No version table, or a file that is no database: nothing to upgrade it from.
    db.Close();
    Box(out, std::string(kNotALibrary) + "\n" + e.what());
    return false;
  }
  const bool ok = UpgradeLibrarySchema(db, version, out);
  db.Close();
  return ok;
}

bool WriteEmptyLibrary(const fs::path& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::error_code ec;
  // A library that may not be replaced is refused before anything is made beside it.
  if (const int refused = toolbase::SaveRefusal(path))
    return fail("不能写入文件 " + path.string() + ": " + toolbase::ErrorText(refused));
  const fs::path temp = path.string() + ".new";
  fs::remove(temp, ec);
  {
    CADOEXDatabase db;
    if (!db.Create(temp.c_str())) return fail("不能创建文件 " + temp.string() + ": " + db.GetLastErrorString());
    const bool ok =
        db.Execute(LibrarySchemaSql()) &&
        db.Execute("INSERT INTO 版本描述表 (ID, 主版本, 版本字串, 版本描述) VALUES (1, ?, '1.1.0.0', '')",
                   {kCurrentVersion}) &&
        db.Execute("INSERT INTO 图库目录表 (IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES "
                   "(1, '型材目录', 0, 0, 0, 1), (2, '图形目录', 0, 0, 0, 1)") &&
        AddThermalBreakDirectory(db) && FillDefaultMaterials(db);
    if (!ok) {
      const std::string why = db.GetLastErrorString();
      db.Close();
      fs::remove(temp, ec);
      return fail("不能写入空图库: " + why);
    }
    db.Close();
  }
  int number = 0;
  if (!toolbase::replaceFileAtomic(temp, path, nullptr, &number))
    return fail("不能写入文件 " + path.string() + ": " + toolbase::ErrorText(number));
  return true;
}

}  // namespace profilelib
