// The library upgrade chain on files at every older version, its failures, and the empty library.
#include "LibraryFixtures.h"

#include <profilelib/LibrarySchema.h>

#include <sketchlib/ADO.h>

#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <string>
#include <vector>

using namespace libfixture;
using namespace profilelib;

namespace {

struct Caught {
  std::vector<std::string> boxes, printed;
  UpgradeOutput out() {
    return {[this](const std::string& t) { boxes.push_back(t); }, [this](const std::string& t) { printed.push_back(t); }};
  }
};

// The declared columns of a table: name, type, not-null, default, key position.
std::string Columns(const fs::path& file, const std::string& table) {
  CADOEXDatabase db;
  EXPECT_TRUE(db.Open(file.c_str()));
  CADOStatement st(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
  st.Bind(1, table);
  std::string text;
  while (st.Step()) {
    for (int i = 0; i < 5; ++i) text += st.GetColumn(i).AsText() + ",";
    text += ";";
  }
  return text;
}

int Version(const fs::path& file) {
  return static_cast<int>(Scalar(file, "SELECT 主版本 FROM 版本描述表"));
}

bool HasTable(const fs::path& file, const char* table) {
  return Scalar(file, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {table}) == 1;
}

}  // namespace

// Every older version: where one open takes it, what it prints, and that no row is lost.
TEST(LibraryUpgrade, EachOlderVersionReachesItsNextStopWithRowsIntact) {
  struct Case {
    int from;  // -1: a NULL version
    int to;
    const char* prints;  // nothing when null
  };
  // Only a file that a step changed is reported as upgraded: 2 waits for UPBASE, and a later
  // program's file is left alone with a word why.
  const char* done = kUpgradeDone;
  const Case cases[] = {{-1, 2, done}, {0, 2, done}, {1, 2, done}, {2, 2, nullptr}, {3, 8, done}, {4, 8, done},
                        {5, 8, done},  {6, 8, done}, {7, 8, done}, {8, 8, nullptr},
                        {99, 99, "\n图库文件的版本 99 比本程序支持的版本 8 新, 未作更新"}};
  TempDir tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE("from version " + std::to_string(c.from));
    const fs::path lib = tmp / ("v" + std::to_string(c.from) + ".lib");
    CreateLibraryAtVersion(lib, c.from);
    const std::string rows = FixtureRows(lib);
    Caught caught;
    EXPECT_TRUE(UpgradeLibraryDatabase(lib, caught.out()));
    EXPECT_EQ(Version(lib), c.to);
    EXPECT_EQ(caught.printed, c.prints ? std::vector<std::string>{c.prints} : std::vector<std::string>{});
    EXPECT_TRUE(caught.boxes.empty());
    EXPECT_EQ(FixtureRows(lib), rows);
    if (c.from < 2) {
      // Rows that existed before the centroid columns read 0.0, not NULL.
      EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 型材参数表 WHERE CX = 0.0 AND CY = 0.0"), 1);
      EXPECT_FALSE(HasTable(lib, kCompositeTable)) << "no later step at the same open";
    }
    if (c.to == 8 && c.from < 8) {
      for (const char* t : {kFolderTable, kItemTable, kProfileTable, kVersionTable, kCompositeTable, kMaterialTable})
        EXPECT_TRUE(HasTable(lib, t)) << t;
      if (c.from < 4) {
        EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 型材参数表 WHERE PERIM = 0.0"), 1);
      }
      if (c.from < 5) {
        EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表 WHERE REMARK = ''"), 2);
      }
      EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库目录表 WHERE IID = 3 AND 名称 = '隔热型材' AND CANDEL = 0 AND "
                            "ISDEL = 0 AND TYPE = 1 AND PARENTIID = 0"), 1);
      EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 材料特性表"), 5);
    }
  }
}

// A file at 1 goes to 2, waits for UPBASE's recomputation (which sets 3), then reaches 8.
TEST(LibraryUpgrade, OldestFileReachesTheCurrentVersionThroughTheRecomputation) {
  TempDir tmp;
  const fs::path lib = tmp / "v1.lib";
  CreateLibraryAtVersion(lib, 1);
  const std::string rows = FixtureRows(lib);
  ASSERT_TRUE(UpgradeLibraryDatabase(lib));
  ASSERT_TRUE(UpgradeLibraryDatabase(lib));
  EXPECT_EQ(Version(lib), 2);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(lib.c_str()));
    EXPECT_EQ(GetLibraryVersion(db), 2);
    ASSERT_TRUE(SetLibraryVersion3(db));
  }
  ASSERT_TRUE(UpgradeLibraryDatabase(lib));
  EXPECT_EQ(Version(lib), 8);
  EXPECT_EQ(FixtureRows(lib), rows);
  EXPECT_EQ(Scalar(lib, "SELECT DENSITY * 10 FROM 材料特性表 WHERE NAME = '钢材'"), 785);

  // The chain's tables and columns are those of a new library, so the two cannot be told apart.
  const fs::path fresh = tmp / "fresh.lib";
  ASSERT_TRUE(WriteEmptyLibrary(fresh));
  EXPECT_EQ(Columns(lib, kCompositeTable), Columns(fresh, kCompositeTable));
  EXPECT_EQ(Columns(lib, kMaterialTable), Columns(fresh, kMaterialTable));
  for (const char* col : {"CX", "CY", "PERIM"})
    EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM pragma_table_info('型材参数表') WHERE name = ? AND type = 'REAL' AND "
                          "dflt_value = '0.0'", {col}), 1) << col;
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM pragma_table_info('图库数据表') WHERE name = 'REMARK' AND type = 'TEXT' "
                        "AND dflt_value = ''''''"), 1);
}

// A step that fails rolls the whole run back: the file's bytes are those it had.
TEST(LibraryUpgrade, FailureLeavesTheFileAsItWas) {
  TempDir tmp;
  struct Case {
    const char* what;
    int version;
    const char* damage;
  };
  const Case cases[] = {
      {"composite table already there", 5,
       "CREATE TABLE 复合型材参数表 (IID INTEGER PRIMARY KEY)"},
      {"folder 3 taken", 6, "INSERT INTO 图库目录表 (IID, 名称, PARENTIID) VALUES (3, '我的目录', 0)"},
      {"material table already there", 7, "CREATE TABLE 材料特性表 (IID INTEGER PRIMARY KEY)"},
      {"centroid column already there", 1, "ALTER TABLE 型材参数表 ADD COLUMN CY REAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path lib = tmp / "lib.lib";
    CreateLibraryAtVersion(lib, c.version);
    {
      CADOEXDatabase db;
      ASSERT_TRUE(db.Open(lib.c_str()));
      ASSERT_TRUE(db.Execute(c.damage));
    }
    const std::string before = ReadBytes(lib);
    Caught caught;
    EXPECT_FALSE(UpgradeLibraryDatabase(lib, caught.out()));
    ASSERT_EQ(caught.printed.size(), 2u);
    EXPECT_EQ(caught.printed[0], kUpgradeFailed);
    EXPECT_EQ(caught.printed[1].rfind(kUpgradeReason, 0), 0u) << "what the failed step met follows";
    EXPECT_GT(caught.printed[1].size(), std::string(kUpgradeReason).size());
    EXPECT_EQ(ReadBytes(lib), before);
  }
}

TEST(LibraryUpgrade, FilesWithoutAVersionAreRefusedUnchanged) {
  TempDir tmp;
  const fs::path empty = tmp / "empty.lib";
  CreateLibraryAtVersion(empty, 3, /*withVersionRow=*/false);
  const std::string before = ReadBytes(empty);
  Caught caught;
  EXPECT_FALSE(UpgradeLibraryDatabase(empty, caught.out()));
  EXPECT_EQ(caught.boxes, std::vector<std::string>{kLibraryDamaged});
  EXPECT_TRUE(caught.printed.empty());
  EXPECT_EQ(ReadBytes(empty), before);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(empty.c_str()));
    EXPECT_EQ(GetLibraryVersion(db), 0);
  }

  const fs::path noTable = tmp / "notable.lib";
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Create(noTable.c_str()));
    ASSERT_TRUE(db.Execute("CREATE TABLE t (a INTEGER)"));
  }
  EXPECT_FALSE(UpgradeLibraryDatabase(noTable, caught.out()));
  EXPECT_EQ(caught.boxes.back(), std::string(kNotALibrary) + "\ncannot prepare the statement: no such table: 版本描述表") << "refused with the reason";
  EXPECT_FALSE(UpgradeLibraryDatabase(tmp / "missing.lib", caught.out()));
  EXPECT_FALSE(fs::exists(tmp / "missing.lib"));
  std::ofstream(tmp / "text.lib") << "not a database";
  EXPECT_FALSE(UpgradeLibraryDatabase(tmp / "text.lib", caught.out()));
  EXPECT_EQ(ReadBytes(tmp / "text.lib"), "not a database");
}

// The empty library is a current one: all columns (the item remark among them), the version,
// the roots and the materials; written over a file it replaces it whole.
TEST(EmptyLibrary, IsAtTheCurrentVersionWithTheCurrentColumns) {
  TempDir tmp;
  const fs::path lib = tmp / "new.lib";
  CreateLibraryAtVersion(lib, 5);
  ASSERT_TRUE(WriteEmptyLibrary(lib));
  EXPECT_EQ(Version(lib), kCurrentVersion);
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM pragma_table_info('图库数据表') WHERE name = 'REMARK'"), 1);
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表") + Scalar(lib, "SELECT COUNT(*) FROM 型材参数表"), 0);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(lib.c_str()));
  {
    CADOStatement st(db, "SELECT group_concat(IID || 名称 || PARENTIID || CANDEL || ISDEL || TYPE, ' ') FROM "
                         "(SELECT * FROM 图库目录表 ORDER BY IID)");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.GetColumn(0).AsText(), "1型材目录0001 2图形目录0001 3隔热型材0001");
  }
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 材料特性表"), 5);
  // The remark of an item can be written, the upgrade has nothing left to do.
  ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 (名称, 目录ID, ISDEL, CANDEL) VALUES ('a', 1, 0, 1)"));
  EXPECT_TRUE(db.Execute("UPDATE 图库数据表 SET REMARK = ? WHERE 名称 = 'a'", {"6063-T5 立柱"}));
  // Composite rows: engine-numbered, length 4.0, empty remark, NULL sections; ids required.
  ASSERT_TRUE(db.Execute("INSERT INTO 复合型材参数表 (MAINID, SUBID1, SUBID2, SUBID3) VALUES (1, 2, 3, 4)"));
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 复合型材参数表 WHERE IID = 1 AND LENGTH = 4.0 AND REMARK = '' AND IZ IS NULL"), 1);
  EXPECT_FALSE(db.Execute("INSERT INTO 复合型材参数表 (MAINID, SUBID1, SUBID2) VALUES (1, 2, 3)"));
  // A material needs a name that is not empty.
  EXPECT_FALSE(db.Execute("INSERT INTO 材料特性表 (DENSITY) VALUES (7.0)"));
  EXPECT_FALSE(db.Execute("INSERT INTO 材料特性表 (NAME) VALUES ('')"));
  db.Close();
  Caught caught;
  EXPECT_TRUE(UpgradeLibraryDatabase(lib, caught.out()));
  EXPECT_TRUE(caught.printed.empty());
  EXPECT_FALSE(fs::exists(tmp / "new.lib.new"));
}

// The empty library as every save: over an older library each failing write, flush, rename and
// close keeps the older one, leaves nothing beside it and says why; a read-only one is refused.
TEST(EmptyLibrary, EveryFailingCallKeepsTheOlderLibrary) {
  TempDir tmp;
  const fs::path lib = tmp / "target.lib";
  CreateLibraryAtVersion(lib, 5);
  testsupport::ForEverySaveFault(
      [&] {
        std::string why;
        const bool written = WriteEmptyLibrary(lib, &why);
        return testsupport::SaveAttempt{written, why};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        EXPECT_EQ(Version(lib), a.saved ? kCurrentVersion : 5);
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 1);
        CreateLibraryAtVersion(lib, 5);
      },
      {tmp.path()});
  fs::permissions(lib, fs::perms(0444));
  std::string why;
  EXPECT_FALSE(WriteEmptyLibrary(lib, &why));
  EXPECT_NE(why.find("文件是只读的。请另存为其他文件。"), std::string::npos) << why;
  EXPECT_EQ(Version(lib), 5);
  fs::permissions(lib, fs::perms(0644));
}
