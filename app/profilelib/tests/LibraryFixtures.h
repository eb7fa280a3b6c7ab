/*
 * Builds small library files at a chosen schema version and reads them back for comparison. A test
 * makes a TempDir, creates a file in it with CreateLibraryAtVersion(), runs the code under test,
 * then checks the result with Scalar(), ReadBytes() or FixtureRows(). The helpers report failures
 * through gtest, so they belong inside a running test.
 */
#pragma once
// Library files for the tests of the programs that read, upgrade and copy profile libraries:
// a file at any schema version, built here from the version history rather than by the code
// under test, with a few folders, items (drawing and slide bytes) and profile rows.
#include <gtest/gtest.h>

#include <sketchlib/ADO.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace libfixture {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A directory that lives as long as the object. The name combines process id, suite and test, so
// parallel test processes do not collide, but two objects in one test would share a directory and
// the second would wipe the first's files.
class TempDir {
 public:
  TempDir() {
    // Null outside a running test, so the object cannot be a global or be made in suite set-up.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("profilelib_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // Clears what an interrupted run with the same name may have left.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Gives the first column of the first row, or -1 when there is no row; a test expecting -1 as a
// stored value could not tell the two apart.
inline long long Scalar(CADOEXDatabase& db, const std::string& sql, const CADOParams& params = {}) {
  CADOStatement st(db, sql);
  st.BindAll(params);
  return st.Step() ? st.GetColumn(0).AsInteger() : -1;
}

inline long long Scalar(const fs::path& file, const std::string& sql, const CADOParams& params = {}) {
  CADOEXDatabase db;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_TRUE(db.Open(file.c_str())) << file;
  return Scalar(db, sql, params);
}

// The version history of the library's tables. Version 1's item table keeps the original
// column order (drawing before slide, no BREP), which differs from the current file's order.
inline void CreateLibraryAtVersion(const fs::path& file, int version, bool withVersionRow = true) {
  // Removes the file of an earlier call, so that the tables below are created from nothing.
  fs::remove(file);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Create(file.c_str()));
  ASSERT_TRUE(db.Execute(
      "CREATE TABLE 图库目录表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, PARENTIID INTEGER,"
      " CANDEL INTEGER, ISDEL INTEGER, TYPE INTEGER);"
      "CREATE TABLE 图库数据表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT, 目录ID INTEGER, DWG BLOB,"
      " SLD BLOB, ISDEL INTEGER, CANDEL INTEGER);"
      "CREATE TABLE 型材参数表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, 图形ID INTEGER, 标志 TEXT, IZ REAL, IY REAL,"
      " WZ1 REAL, WZ2 REAL, WY1 REAL, WY2 REAL, SZ REAL, SY REAL, AREA REAL, T REAL);"
      "CREATE TABLE 版本描述表 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 主版本 INTEGER, 版本字串 TEXT, 版本描述 TEXT);"))
      << db.GetLastErrorString();
  // Each block adds what its version brought, so the blocks accumulate. There is none for 3, whose
  // tables equal version 2's. Versions 0 and 1 share the base tables, and a number above 8 gives
  // version 8's tables under a later number.
  if (version >= 2) {
    ASSERT_TRUE(db.Execute("ALTER TABLE 型材参数表 ADD COLUMN CX REAL DEFAULT 0.0;"
                           "ALTER TABLE 型材参数表 ADD COLUMN CY REAL DEFAULT 0.0"));
  }
  if (version >= 4) {
    ASSERT_TRUE(db.Execute("ALTER TABLE 型材参数表 ADD COLUMN PERIM REAL DEFAULT 0.0"));
  }
  if (version >= 5) {
    ASSERT_TRUE(db.Execute("ALTER TABLE 图库数据表 ADD COLUMN REMARK TEXT DEFAULT ''"));
  }
  if (version >= 6) {
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE 复合型材参数表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, MAINID INTEGER NOT NULL,"
        " SUBID1 INTEGER NOT NULL, SUBID2 INTEGER NOT NULL, SUBID3 INTEGER NOT NULL, LENGTH REAL NOT NULL DEFAULT 4.0,"
        " IZ REAL, IY REAL, WZ1 REAL, WZ2 REAL, WY1 REAL, WY2 REAL, SZ REAL, SY REAL, AREA REAL, T REAL, CX REAL,"
        " CY REAL, PERIM REAL, REMARK TEXT DEFAULT '')"));
  }
  // Folders 1 and 2 are the top ones; 10 and 11 lie under 1, and 11 has ISDEL set.
  ASSERT_TRUE(db.Execute("INSERT INTO 图库目录表 (IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES"
                         " (1, '型材目录', 0, 0, 0, 1), (2, '图形目录', 0, 0, 0, 1),"
                         " (10, '明框立柱', 1, 1, 0, 1), (11, '旧目录', 1, 1, 1, 1)"));
  if (version >= 7) {
    ASSERT_TRUE(db.Execute("INSERT INTO 图库目录表 (IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES (3, '隔热型材', 0, 0, 0, 1)"));
  }
  if (version >= 8) {
    // The table is left without rows.
    ASSERT_TRUE(db.Execute("CREATE TABLE 材料特性表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT NOT NULL,"
                           " DENSITY REAL DEFAULT 28.0, REMARK TEXT DEFAULT '')"));
  }
  ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 (IID, 名称, 目录ID, DWG, SLD, ISDEL, CANDEL) VALUES (?, ?, ?, ?, ?, 0, 1)",
                         {20, "立柱150", 10, CADOValue::Blob("BZh9dwg-a", 9), CADOValue::Blob("SLD-a", 5)}));
  // Item 21 has a NULL slide and no profile row, item 20 has both, so tests can cover either case.
  ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 (IID, 名称, 目录ID, DWG, SLD, ISDEL, CANDEL) VALUES (?, ?, ?, ?, ?, 0, 1)",
                         {21, "简图", 2, CADOValue::Blob("BZh9dwg-b", 9), nullptr}));
  ASSERT_TRUE(db.Execute("INSERT INTO 型材参数表 (图形ID, 标志, IZ, IY, WZ1, WZ2, WY1, WY2, SZ, SY, AREA, T)"
                         " VALUES (20, 'HL', 512.3, 120.5, 68.3, 70.1, 24.1, 24.1, 40.2, 15.0, 14.6, 3.0)"));
  // Without the row ReadLibraryVersion() returns false, which is a different case from a row
  // holding NULL.
  if (withVersionRow) {
    // A negative version stores NULL, which ReadLibraryVersion() reads as 0; the tables are then
    // the base ones.
    if (version < 0) {
      ASSERT_TRUE(db.Execute("INSERT INTO 版本描述表 (ID, 主版本, 版本字串) VALUES (1, NULL, '1.0')"));
    } else {
      ASSERT_TRUE(db.Execute("INSERT INTO 版本描述表 (ID, 主版本, 版本字串) VALUES (1, ?, '1.0')", {version}));
    }
  }
}

// The fixture's rows as one text, for "rows intact" comparisons.
inline std::string FixtureRows(const fs::path& file) {
  CADOEXDatabase db;
  EXPECT_TRUE(db.Open(file.c_str()));
  std::string text;
  // Names only columns that exist from the base version on and leaves out folder 3, which the step
  // to version 7 adds. The text therefore stays equal across an upgrade that keeps the rows. Blobs
  // go through hex() so that their bytes compare as text.
  for (const char* sql : {"SELECT IID, 名称, PARENTIID, CANDEL, ISDEL, TYPE FROM 图库目录表 WHERE IID <> 3 ORDER BY IID",
                          "SELECT IID, 名称, 目录ID, hex(DWG), hex(SLD), ISDEL, CANDEL FROM 图库数据表 ORDER BY IID",
                          "SELECT IID, 图形ID, 标志, IZ, IY, WZ1, WZ2, WY1, WY2, SZ, SY, AREA, T FROM 型材参数表 ORDER BY IID"}) {
    CADOStatement st(db, sql);
    while (st.Step()) {
      for (int i = 0; i < st.GetColumnCount(); ++i) text += st.GetColumn(i).AsText() + "|";
      text += "\n";
    }
  }
  return text;
}

}  // namespace libfixture
