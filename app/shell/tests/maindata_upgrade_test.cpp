// The user's main data database of an earlier schema of ours, brought to the program's, with every
// row the user has kept; what cannot be upgraded is refused and left as it was.
#include "ShellTestKit.h"

#include <pylex/MainDataUpgrade.h>
#include <pylex/UserData.h>

#include <calccore/DataTables.h>
#include <sketchlib/ADO.h>
#include <testsupport/SaveFaults.h>

#include <set>
#include <sstream>

using namespace pylex;

namespace {

const fs::path kShipped = fs::path(LUMORA_BIN_DIR) / kCommonFilesFolder / kMainDataFile;

CADOValue Value(const fs::path& file, const std::string& sql, std::initializer_list<CADOValue> params = {}) {
  CADOEXDatabase db;
  EXPECT_TRUE(db.Open(file.c_str()));
  CADOStatement st(db, sql.c_str());
  int i = 1;
  for (const CADOValue& p : params) st.Bind(i++, p);
  return st.Step() ? st.GetColumn(0) : CADOValue();
}

// The program's database as an earlier version shipped it, with the user's edits: without the
// concrete table's fcuk column, the rivet table and the template index (the schema before them),
// C30's design strength changed, C90 added, and C80 deleted and C85 added in its place (taking
// its key).
void MakeEarlierCopy(const fs::path& user) {
  fs::copy_file(kShipped, user, fs::copy_options::overwrite_existing);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(user.c_str()));
  const long long c80 = Value(kShipped, "SELECT IID FROM 混凝土强度表 WHERE 名称 = 'C80'").AsInteger();
  const long long last = Value(kShipped, "SELECT max(IID) FROM 混凝土强度表").AsInteger();
  ASSERT_EQ(c80, last);  // so that the next row the user adds takes its key
  ASSERT_TRUE(
      db.Execute("ALTER TABLE 混凝土强度表 DROP COLUMN fcuk; DROP TABLE 铆钉强度表; "
                 "DROP INDEX 计算模板_SYMBOL; PRAGMA user_version = 0; "
                 "UPDATE 混凝土强度表 SET fc = 14.0 WHERE 名称 = 'C30'; "
                 "DELETE FROM 混凝土强度表 WHERE 名称 = 'C80'; "
                 "INSERT INTO 混凝土强度表 (名称, fc, ft, E) VALUES ('C85', 36.0, 2.2, 38500); "
                 "INSERT INTO 混凝土强度表 (名称, fc, ft, E) VALUES ('C90', 38.0, 2.3, 39000);"))
      << db.GetLastErrorString();
  ASSERT_EQ(Value(user, "SELECT IID FROM 混凝土强度表 WHERE 名称 = 'C85'").AsInteger(), c80);
}

}  // namespace

TEST(MainDataUpgrade, AnEarlierSchemaIsUpgradedWithEveryRowOfTheUserKept) {
  TempFolder tmp;
  const fs::path user = tmp / kMainDataFile;
  MakeEarlierCopy(user);
  const std::string original = ReadFile(user);

  const MainDataUpgrade r = UpgradeMainData(user, kShipped);
  ASSERT_EQ(r.outcome, MainDataUpgrade::Outcome::kUpgraded) << r.reason;
  EXPECT_EQ(r.backup.parent_path(), user.parent_path());
  EXPECT_TRUE(ReadFile(r.backup) == original);

  // The new column holds the program's value of each row it has, and nothing for the user's own.
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(user.c_str()));
  CADOStatement rows(db, "SELECT 名称, fc, fcuk FROM 混凝土强度表 ORDER BY IID");
  int shippedRows = 0;
  while (rows.Step()) {
    const std::string name = rows.GetColumn(0).AsText();
    SCOPED_TRACE(name);
    const CADOValue fcuk = rows.GetColumn(2);
    if (name == "C85" || name == "C90") {
      EXPECT_TRUE(fcuk.IsNull());
      continue;
    }
    ++shippedRows;
    EXPECT_EQ(fcuk.AsReal(), Value(kShipped, "SELECT fcuk FROM 混凝土强度表 WHERE 名称 = ?", {name}).AsReal());
    // The grade names its cube strength: C30 is 30 N/mm² whatever the user made of its fc.
    if (name == "C30") {
      EXPECT_EQ(fcuk.AsReal(), 30.0);
      EXPECT_EQ(rows.GetColumn(1).AsReal(), 14.0);
    }
  }
  EXPECT_EQ(shippedRows + 1, Value(kShipped, "SELECT count(*) FROM 混凝土强度表").AsInteger());
  EXPECT_EQ(Value(user, "SELECT count(*) FROM 铆钉强度表").AsInteger(),
            Value(kShipped, "SELECT count(*) FROM 铆钉强度表").AsInteger());
  EXPECT_EQ(Value(user, "SELECT count(*) FROM sqlite_master WHERE name = '计算模板_SYMBOL'").AsInteger(), 1);
  EXPECT_EQ(Value(user, "PRAGMA user_version").AsInteger(), Value(kShipped, "PRAGMA user_version").AsInteger());
  EXPECT_TRUE(calccore::MissingMainData(db).empty());
  db.Close();

  // Said: the backup, what came, and which of the user's rows were kept as they are.
  const std::string said = r.Describe(user);
  SCOPED_TRACE(said);
  EXPECT_NE(said.find(r.backup.string()), std::string::npos);
  EXPECT_NE(said.find("混凝土强度表.fcuk"), std::string::npos);
  EXPECT_NE(said.find("表 铆钉强度表"), std::string::npos);
  ASSERT_EQ(r.kept.size(), 2u);
  EXPECT_NE(r.kept[0].find("C85"), std::string::npos);
  EXPECT_NE(r.kept[0].find("C90"), std::string::npos);
  EXPECT_NE(r.kept[0].find("fcuk 为空"), std::string::npos);
  EXPECT_NE(r.kept[1].find("C30"), std::string::npos);
  EXPECT_EQ(r.kept[1].find("C40"), std::string::npos);

  // Once upgraded there is nothing more to do: the file is left as it is.
  const std::string upgraded = ReadFile(user);
  EXPECT_EQ(UpgradeMainData(user, kShipped).outcome, MainDataUpgrade::Outcome::kCurrent);
  EXPECT_TRUE(ReadFile(user) == upgraded);
}

// A later schema and a damaged file cannot be brought to this program's: refused with the reason,
// the file as it was and no backup made. A file that lacks what no earlier schema of ours lacked
// is no earlier schema: it is left as it is, for the start-up's check to name what it lacks.
// The copy of the version before the steel table gained its yield strength: upgraded with the
// program's value of every row, so that a check reading it finds one.
TEST(MainDataUpgrade, TheVersionBeforeTheSteelsYieldStrengthGainsIt) {
  TempFolder tmp;
  const fs::path user = tmp / kMainDataFile;
  fs::copy_file(kShipped, user);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    ASSERT_TRUE(db.Execute("ALTER TABLE 钢材强度表 DROP COLUMN fy; PRAGMA user_version = 1;"))
        << db.GetLastErrorString();
  }
  const MainDataUpgrade r = UpgradeMainData(user, kShipped);
  ASSERT_EQ(r.outcome, MainDataUpgrade::Outcome::kUpgraded) << r.reason;
  EXPECT_TRUE(r.kept.empty());
  EXPECT_NE(r.Describe(user).find("钢材强度表.fy"), std::string::npos) << r.Describe(user);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(user.c_str()));
  CADOStatement rows(db, "SELECT IID, fy FROM 钢材强度表");
  int n = 0;
  for (; rows.Step(); ++n) {
    const CADOValue shipped = Value(kShipped, "SELECT fy FROM 钢材强度表 WHERE IID = ?", {rows.GetColumn(0)});
    EXPECT_EQ(rows.GetColumn(1).IsNull(), shipped.IsNull());
    EXPECT_EQ(rows.GetColumn(1).AsReal(), shipped.AsReal());
  }
  EXPECT_EQ(n, Value(kShipped, "SELECT count(*) FROM 钢材强度表").AsInteger());
  EXPECT_EQ(Value(user, "PRAGMA user_version").AsInteger(), Value(kShipped, "PRAGMA user_version").AsInteger());
}

// A copy made by an earlier build of the same schema: its templates, design constants and code
// tables are the program's own content, which follows the program's copy; the tables the user
// edits keep the user's rows.
TEST(MainDataUpgrade, TheProgramsTemplatesAndConstantsFollowItsCopy) {
  TempFolder tmp;
  const fs::path user = tmp / kMainDataFile;
  fs::copy_file(kShipped, user);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    ASSERT_TRUE(
        db.Execute("PRAGMA application_id = 0; "
                   "UPDATE 计算模板 SET CONTEXT = 'τ_f ≤ f_f^w' WHERE SYMBOL = 'ANCHORLOAD'; "
                   "DELETE FROM 计算模板 WHERE SYMBOL = 'ANCHORLOADJD'; "
                   "INSERT INTO 计算模板 (SYMBOL, TITLE, CONTEXT) VALUES ('OLDSTEP', 't', 'c'); "
                   "UPDATE 设计常数表 SET 数值 = '0.9' WHERE 名称 = 'DC_GAMMA0MIN'; "
                   "UPDATE 混凝土强度表 SET fc = 14.0 WHERE 名称 = 'C30';"))
        << db.GetLastErrorString();
  }
  const std::string original = ReadFile(user);
  const MainDataUpgrade r = UpgradeMainData(user, kShipped);
  ASSERT_EQ(r.outcome, MainDataUpgrade::Outcome::kUpgraded) << r.reason;
  EXPECT_TRUE(ReadFile(r.backup) == original);
  for (const char* table : {"计算模板", "设计常数表"}) {
    SCOPED_TRACE(table);
    const std::string t = std::string("\"") + table + "\"";
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    ASSERT_TRUE(db.Execute("ATTACH DATABASE ? AS s", {kShipped.string()}));
    CADOStatement differ(db, ("SELECT count(*) FROM (SELECT * FROM main." + t + " EXCEPT SELECT * FROM s." + t +
                              " UNION ALL SELECT * FROM s." + t + " EXCEPT SELECT * FROM main." + t + ")")
                                 .c_str());
    ASSERT_TRUE(differ.Step());
    EXPECT_EQ(differ.GetColumn(0).AsInteger(), 0);
  }
  EXPECT_EQ(Value(user, "SELECT fc FROM 混凝土强度表 WHERE 名称 = 'C30'").AsReal(), 14.0);
  const std::string said = r.Describe(user);
  SCOPED_TRACE(said);
  EXPECT_NE(said.find("已更新为本版"), std::string::npos);
  EXPECT_NE(said.find(r.backup.string()), std::string::npos);
  EXPECT_NE(said.find("计算模板 已换为本版: 新增 ANCHORLOADJD; 更改 ANCHORLOAD; 去掉 OLDSTEP"), std::string::npos);
  EXPECT_NE(said.find("设计常数表 已换为本版: 更改 DC_GAMMA0MIN"), std::string::npos);

  // Once it follows, it is left as it is; a user's later edit stays until the program changes.
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    ASSERT_TRUE(db.Execute("UPDATE 计算模板 SET TITLE = 'mine' WHERE SYMBOL = 'ANCHORLOAD'"));
  }
  const std::string edited = ReadFile(user);
  EXPECT_EQ(UpgradeMainData(user, kShipped).outcome, MainDataUpgrade::Outcome::kCurrent);
  EXPECT_TRUE(ReadFile(user) == edited);
}

// A copy of an earlier build whose content is the program's: nothing to do but note its id.
TEST(MainDataUpgrade, ACopyOfTheSameContentIsLeftAsItIs) {
  TempFolder tmp;
  const fs::path user = tmp / kMainDataFile;
  fs::copy_file(kShipped, user);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    ASSERT_TRUE(db.Execute("PRAGMA application_id = 0"));
  }
  EXPECT_EQ(UpgradeMainData(user, kShipped).outcome, MainDataUpgrade::Outcome::kCurrent);
  EXPECT_NE(Value(kShipped, "PRAGMA application_id").AsInteger(), 0);
  EXPECT_EQ(Value(user, "PRAGMA application_id").AsInteger(), Value(kShipped, "PRAGMA application_id").AsInteger());
  EXPECT_FALSE(fs::exists(user.string() + ".bak"));
}

// The program's copy as an earlier build shipped it: two templates and the C40 row read
// otherwise, a template since taken out and one not yet written, under its own content id; its
// templates numbered otherwise (a build numbers them in their order, which a new one moves).
void MakeEarlierShipped(const fs::path& file) {
  fs::copy_file(kShipped, file, fs::copy_options::overwrite_existing);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(file.c_str()));
  ASSERT_TRUE(
      db.Execute("PRAGMA application_id = 7; "
                 "UPDATE 计算模板 SET CONTEXT = '旧版 ' || CONTEXT WHERE SYMBOL IN ('ANCHORLOAD', 'ANCHORLOADJD'); "
                 "DELETE FROM 计算模板 WHERE SYMBOL = 'PROJECTDESCOTHERS'; "
                 "INSERT INTO 计算模板 (SYMBOL, TITLE, CONTEXT) VALUES ('OLDSTEP', 't', 'c'); "
                 "UPDATE 混凝土强度表 SET fc = 19.0 WHERE 名称 = 'C40'; "
                 "UPDATE 计算模板 SET IID = IID + 100000;"))
      << db.GetLastErrorString();
}

// A copy this version made from an earlier build's program copy, brought to the program's:
// what the user did not edit takes the new version, what the user edited is kept and said, with
// the program's version beside it, and what the program did not change keeps the user's edit
// without a word.
TEST(MainDataUpgrade, TheRowsTheUserDidNotEditFollowTheProgramsCopy) {
  TempFolder tmp;
  const fs::path earlier = tmp / "earlier.lib";
  const fs::path user = tmp / kMainDataFile;
  MakeEarlierShipped(earlier);
  fs::copy_file(earlier, user);
  // The first start after the copy records what was shipped, and changes nothing else.
  EXPECT_EQ(UpgradeMainData(user, earlier).outcome, MainDataUpgrade::Outcome::kCurrent);
  EXPECT_GT(Value(user, "SELECT count(*) FROM 出厂数据基准").AsInteger(), 1000);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    ASSERT_TRUE(
        db.Execute("UPDATE 计算模板 SET CONTEXT = '我的模板' WHERE SYMBOL = 'ANCHORLOADJD'; "
                   "UPDATE 计算模板 SET TITLE = '我的标题' WHERE SYMBOL = 'PROJECTDESCACCORD'; "
                   "UPDATE 混凝土强度表 SET fc = 14.0 WHERE 名称 = 'C30';"))
        << db.GetLastErrorString();
  }
  const std::string original = ReadFile(user);
  const MainDataUpgrade r = UpgradeMainData(user, kShipped);
  ASSERT_EQ(r.outcome, MainDataUpgrade::Outcome::kUpgraded) << r.reason;
  EXPECT_TRUE(ReadFile(r.backup) == original);
  auto context = [&](const fs::path& file, const char* symbol) {
    return Value(file, "SELECT CONTEXT FROM 计算模板 WHERE SYMBOL = ?", {symbol}).AsText();
  };
  EXPECT_EQ(context(user, "ANCHORLOAD"), context(kShipped, "ANCHORLOAD"));
  EXPECT_EQ(context(user, "PROJECTDESCOTHERS"), context(kShipped, "PROJECTDESCOTHERS"));
  EXPECT_EQ(Value(user, "SELECT count(*) FROM 计算模板 WHERE SYMBOL = 'OLDSTEP'").AsInteger(), 0);
  EXPECT_EQ(Value(user, "SELECT fc FROM 混凝土强度表 WHERE 名称 = 'C40'").AsReal(),
            Value(kShipped, "SELECT fc FROM 混凝土强度表 WHERE 名称 = 'C40'").AsReal());
  // The user's edits: one the program changed too (kept and offered), two it did not (kept).
  EXPECT_EQ(context(user, "ANCHORLOADJD"), "我的模板");
  EXPECT_EQ(Value(user, "SELECT CONTEXT FROM 计算模板_本版 WHERE SYMBOL = 'ANCHORLOADJD'").AsText(),
            context(kShipped, "ANCHORLOADJD"));
  EXPECT_EQ(Value(user, "SELECT count(*) FROM 计算模板_本版").AsInteger(), 1);
  EXPECT_EQ(Value(user, "SELECT count(*) FROM 计算模板").AsInteger(),
            Value(kShipped, "SELECT count(*) FROM 计算模板").AsInteger());
  EXPECT_EQ(Value(user, "SELECT TITLE FROM 计算模板 WHERE SYMBOL = 'PROJECTDESCACCORD'").AsText(), "我的标题");
  EXPECT_EQ(Value(user, "SELECT fc FROM 混凝土强度表 WHERE 名称 = 'C30'").AsReal(), 14.0);
  EXPECT_EQ(Value(user, "SELECT count(*) FROM sqlite_master WHERE name = '混凝土强度表_本版'").AsInteger(), 0);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    EXPECT_TRUE(calccore::MissingMainData(db).empty());
  }

  const std::string said = r.Describe(user);
  SCOPED_TRACE(said);
  EXPECT_NE(said.find("计算模板 已换为本版: 新增 PROJECTDESCOTHERS"), std::string::npos);
  EXPECT_NE(said.find("更改 ANCHORLOAD ("), std::string::npos);
  EXPECT_NE(said.find("去掉 OLDSTEP"), std::string::npos);
  EXPECT_NE(said.find("混凝土强度表 已换为本版: 更改 C40"), std::string::npos);
  EXPECT_NE(said.find("计算模板 中您修改过的行保留了您的内容, 本版的内容放在表 计算模板_本版 中: ANCHORLOADJD"),
            std::string::npos);
  EXPECT_EQ(said.find("PROJECTDESCACCORD"), std::string::npos);
  EXPECT_EQ(said.find("C30"), std::string::npos);

  // Brought to the program's content, it is not compared again: the next start leaves it.
  const std::string upgraded = ReadFile(user);
  EXPECT_EQ(UpgradeMainData(user, kShipped).outcome, MainDataUpgrade::Outcome::kCurrent);
  EXPECT_TRUE(ReadFile(user) == upgraded);
}

// Every table and column of the first schema is in the program's copy: what the copy has beyond
// it is what an upgrade adds, and nothing of it is ever taken out.
TEST(MainDataUpgrade, TheFirstSchemaIsPartOfTheShippedOne) {
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(kShipped.c_str()));
  for (const auto& [table, columns] : FirstMainDataSchema()) {
    SCOPED_TRACE(table);
    std::set<std::string> shipped;
    CADOStatement st(db, "SELECT lower(name) FROM pragma_table_info(?)");
    st.Bind(1, CADOValue(table));
    while (st.Step()) shipped.insert(st.GetColumn(0).AsText());
    ASSERT_FALSE(shipped.empty());
    std::istringstream words(columns);
    for (std::string c; words >> c;) {
      for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_TRUE(shipped.count(c)) << c;
    }
  }
}

// The copy of the version before the rebar table gained its bars' surface form: every shipped row
// takes the program's (HPB300 plain, the others ribbed); a grade the user added is listed to be
// filled, so that no check takes it for plain or ribbed by its name.
TEST(MainDataUpgrade, TheVersionBeforeTheBarsSurfaceFormGainsIt) {
  TempFolder tmp;
  const fs::path user = tmp / kMainDataFile;
  fs::copy_file(kShipped, user);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(user.c_str()));
    ASSERT_TRUE(
        db.Execute("ALTER TABLE 钢筋强度表 DROP COLUMN 表面形状; PRAGMA user_version = 2; "
                   "INSERT INTO 钢筋强度表 (牌号, fy, fyc, E) VALUES ('冷轧光圆300', 270, 270, 210000);"))
        << db.GetLastErrorString();
  }
  const MainDataUpgrade r = UpgradeMainData(user, kShipped);
  ASSERT_EQ(r.outcome, MainDataUpgrade::Outcome::kUpgraded) << r.reason;
  EXPECT_NE(r.Describe(user).find("钢筋强度表.表面形状"), std::string::npos) << r.Describe(user);
  ASSERT_EQ(r.kept.size(), 1u);
  EXPECT_NE(r.kept[0].find("冷轧光圆300"), std::string::npos) << r.kept[0];
  EXPECT_NE(r.kept[0].find("表面形状 为空"), std::string::npos) << r.kept[0];
  EXPECT_EQ(Value(user, "SELECT 表面形状 FROM 钢筋强度表 WHERE 牌号 = 'HPB300'").AsText(), "光圆");
  EXPECT_EQ(Value(user, "SELECT 表面形状 FROM 钢筋强度表 WHERE 牌号 = 'HRB400'").AsText(), "带肋");
  EXPECT_EQ(Value(user, "SELECT count(*) FROM 钢筋强度表 WHERE 表面形状 IS NULL").AsInteger(), 1);
}

TEST(MainDataUpgrade, WhatCannotBeUpgradedIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"later schema",
       [](const fs::path& f) {
         CADOEXDatabase db;
         ASSERT_TRUE(db.Open(f.c_str()));
         ASSERT_TRUE(db.Execute("ALTER TABLE 混凝土强度表 DROP COLUMN fcuk; PRAGMA user_version = 999;"));
       },
       "较新版本"},
      {"damaged",
       [](const fs::path& f) {
         {
           CADOEXDatabase db;
           ASSERT_TRUE(db.Open(f.c_str()));
           ASSERT_TRUE(db.Execute("ALTER TABLE 混凝土强度表 DROP COLUMN fcuk; VACUUM;"));
         }
         // A page of rows near the end, the schema left readable.
         const std::size_t size = fs::file_size(f);
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(static_cast<std::streamoff>((size / 4096 - 2) * 4096));
         io << std::string(4096, '\xA5');
       },
       "已损坏"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    const fs::path user = tmp / kMainDataFile;
    fs::copy_file(kShipped, user);
    c.spoil(user);
    const std::string before = ReadFile(user);
    const MainDataUpgrade r = UpgradeMainData(user, kShipped);
    EXPECT_EQ(r.outcome, MainDataUpgrade::Outcome::kRefused);
    EXPECT_NE(r.Describe(user).find(c.reason), std::string::npos) << r.Describe(user);
    EXPECT_TRUE(ReadFile(user) == before);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 1);
  }
  TempFolder tmp;
  const fs::path user = tmp / kMainDataFile;
  MakeEarlierCopy(user);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(user.c_str()));
  ASSERT_TRUE(db.Execute("ALTER TABLE 玻璃强度表 DROP COLUMN fg"));
  db.Close();
  const std::string before = ReadFile(user);
  EXPECT_EQ(UpgradeMainData(user, kShipped).outcome, MainDataUpgrade::Outcome::kCurrent);
  EXPECT_TRUE(ReadFile(user) == before);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 1);
}

// Each failing write, flush, rename and close of the backup keeps the user's file as it was.
TEST(MainDataUpgrade, AFailingBackupLeavesTheFileAsItWas) {
  TempFolder tmp;
  const fs::path user = tmp / kMainDataFile;
  MakeEarlierCopy(user);
  const std::string original = ReadFile(user);
  testsupport::ForEverySaveFault(
      [&] {
        const MainDataUpgrade r = UpgradeMainData(user, kShipped);
        return testsupport::SaveAttempt{r.outcome == MainDataUpgrade::Outcome::kUpgraded, r.Describe(user)};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        if (!a.saved) {
          EXPECT_TRUE(ReadFile(user) == original);
          EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), {}), 1);
          return;
        }
        fs::remove(user.string() + ".bak");
        MakeEarlierCopy(user);
      },
      {tmp.path()});
}
