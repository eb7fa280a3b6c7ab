// The table editors on a copy of the shipped main database: loading, the rules a typed value must
// keep (and what the editor says when it refuses one), keys and thickness bands, new records,
// deleting, OK in one transaction and Cancel.
#include "EditorFixture.h"

#include <pylexlib/LibraryCommands.h>
#include <pylexlib/MaterialEditors.h>
#include <pylexlib/TableEditor.h>

using namespace pylex::lib;

namespace {

class TableEditor : public EditorFixture {
 protected:
  std::unique_ptr<CTableDialog> Open(const std::string& table) {
    const TableDesc* desc = FindTableDesc(table);
    EXPECT_NE(desc, nullptr) << table;
    auto d = std::make_unique<CTableDialog>(*desc, &db);
    EXPECT_TRUE(d->OnInitDialog());
    return d;
  }
  static int RowOf(const CTableGrid& g, const std::string& key, int col = 1) {
    for (int r = 1; r < g.GetRowCount(); ++r)
      if (g.GetCellText(r, col) == key) return r;
    return -1;
  }
  static int NewRow(const CTableGrid& g) { return g.RecordCount() + 1; }
};

TEST_F(TableEditor, LoadsTheTableWithHeaderRowNumbersFormatsAndNewEntryRow) {
  auto d = Open("钢材强度表");
  CTableGrid& g = d->Grid();
  const long n = Count("钢材强度表");
  ASSERT_GT(n, 2);
  EXPECT_EQ(g.GetRowCount(), n + 2);
  EXPECT_EQ(g.GetColumnCount(), 13);
  EXPECT_EQ(g.GetCellText(0, 0), "序号");
  EXPECT_EQ(g.GetCellText(0, 4), "强度F");
  EXPECT_EQ(g.GetCellText(1, 0), "1");
  EXPECT_EQ(g.GetCellText(1, 1), "Q235");
  EXPECT_EQ(g.GetCellFormat(1, 1), kFormatLeft);
  EXPECT_EQ(g.GetCellText(1, 3), "16");
  EXPECT_EQ(g.GetCellFormat(1, 3), kFormatCentre);
  EXPECT_EQ(g.GetCellText(1, 11), "0.000012");  // the expansion rate with six decimals
  // The new-entry row: numbered after the records, showing the defaults.
  EXPECT_EQ(g.GetCellText(n + 1, 0), std::to_string(n + 1));
  EXPECT_EQ(g.GetCellText(n + 1, 1), "");
  EXPECT_EQ(g.GetCellText(n + 1, 3), "100");
  EXPECT_EQ(g.GetCellText(n + 1, 4), "215");
  EXPECT_FALSE(d->CanOK());
  EXPECT_FALSE(g.OnEditCell(0, 1));  // the header
  EXPECT_FALSE(g.OnEditCell(1, 0));  // the row numbers

  // Timber shows a stored E with one decimal, the new-entry row's with %g.
  auto t = Open("木材强度表");
  const int row = 1;
  EXPECT_NE(t->Grid().GetCellText(row, 6).find('.'), std::string::npos);
  EXPECT_EQ(t->Grid().GetCellText(NewRow(t->Grid()), 6), "0");
}

// A granite slab the user adds starts from the code's constants, as every shipped row holds them:
// E = 8.0 × 10^4 N/mm² (JGJ 133-2001 5.2.7), v 0.125, density 28 kN/m³; a modulus ten times too
// low would make a new stone's deflections ten times too large.
TEST_F(TableEditor, ANewGraniteRowStartsFromTheShippedRowsConstants) {
  auto d = Open("花岗石板强度表");
  CTableGrid& g = d->Grid();
  ASSERT_GT(g.RecordCount(), 0);
  for (int col : {4, 5, 6}) {
    SCOPED_TRACE(g.GetCellText(0, col));
    for (int r = 1; r <= g.RecordCount(); ++r) EXPECT_EQ(g.GetCellText(r, col), g.GetCellText(NewRow(g), col)) << r;
  }
  EXPECT_EQ(g.GetCellText(NewRow(g), 4), "80000");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM 花岗石板强度表 WHERE E <> 80000 OR 名称 IS NULL OR 名称 = ''"), "0");
}

TEST_F(TableEditor, AnEmptyTableShowsOnlyTheNewEntryRowAndOkWaitsForARecord) {
  auto d = Open("塑料强度表");  // shipped without rows
  CTableGrid& g = d->Grid();
  EXPECT_EQ(g.GetRowCount(), 2);
  EXPECT_EQ(g.GetCellText(1, 0), "1");
  EXPECT_FALSE(d->CanOK());
  // Defaults 0 leave the record pending until every strength, E and density is positive.
  for (auto [col, text] : std::vector<std::pair<int, const char*>>{
           {1, "PA66GF25"}, {2, "55"}, {3, "35"}, {4, "60"}, {5, "4500"}}) {
    g.OnEndEditCell(1, col, text);
    EXPECT_EQ(g.RecordCount(), 0) << col;
  }
  EXPECT_EQ(g.NewRecordProblem(), "「密度」必须大于0");
  g.OnEndEditCell(1, 6, "13.5");
  EXPECT_EQ(g.RecordCount(), 1);
  EXPECT_EQ(g.GetCellText(1, 1), "PA66GF25");
  EXPECT_EQ(g.GetCellText(2, 1), "");  // a fresh new-entry row
  EXPECT_TRUE(d->CanOK());
}

// One edit of a stored row: the value typed, whether it is stored, and what the editor says.
struct StoredEdit {
  const char* table;
  const char* key;  // the row, by the text of column 1
  int col;
  const char* typed;
  const char* shown;    // the cell afterwards
  const char* refusal;  // part of the message; "" when accepted
};

TEST_F(TableEditor, StoredRowEditsKeepTheirColumnsRules) {
  const StoredEdit cases[] = {
      // Not a number where a number belongs.
      {"混凝土强度表", "C30", 3, "abc", "1.43", "「抗拉强度」必须是数字"},
      {"混凝土强度表", "C30", 3, "1.5x", "1.43", "必须是数字"},
      // Compressive strength may be 0 in a stored row; tensile strength must stay above 0.
      {"混凝土强度表", "C30", 2, "0", "0", ""},
      {"混凝土强度表", "C30", 3, "0", "1.43", "「抗拉强度」必须大于0"},
      {"混凝土强度表", "C30", 1, " C20 ", "C30", "已有「名称」为「C20」的记录"},
      {"混凝土强度表", "C30", 1, "  ", "C30", "「名称」不能为空"},
      {"混凝土强度表", "C30", 1, "C30'改", "C30'改", ""},  // a quote is a character like any other
      // Structural sealant: a factor in (0, 1].
      {"结构胶参数", "硅酮结构密封胶", 2, "1", "1", ""},
      {"结构胶参数", "硅酮结构密封胶", 2, "1.01", "0.125", "必须大于0且不大于1"},
      {"结构胶参数", "硅酮结构密封胶", 3, "0", "1", "必须大于0且不大于1"},
      // Cable: a safety factor of at least 1.
      {"拉索参数表", "钢绞线1×7-15.2-1860", 5, "0.99", "1.8", "「安全系数」不能小于1"},
      {"拉索参数表", "钢绞线1×7-15.2-1860", 7, "0.5", "0.5", ""},
      // City: temperature difference above 30, snow zone 1 to 3 and whole.
      {"风压数据", "北京市", 3, "30", "49", "「年温差」必须大于30"},
      {"风压数据", "北京市", 3, "30.5", "30.5", ""},
      {"风压数据", "北京市", 5, "4", "2", "必须是1、2或3"},
      {"风压数据", "北京市", 5, "2.5", "2", "必须是整数"},
      {"风压数据", "北京市", 4, "0", "0", ""},
      {"风压数据", "北京市", 1, "天津市", "北京市", "已有「城市名称」为「天津市」的记录"},
      {"风压数据", "北京市", 7, " ⅡB ", "ⅡB", ""},
      // Gas: another gas name at the row's temperature is a repeat; temperatures are free.
      {"气体特性表", "氩气", 1, "空气", "氩气", "已有空气在温度-10的记录"},
      {"气体特性表", "氩气", 2, "0", "0", ""},  // even where 氩气 at 0 exists
      // Tie rods: the American number may be cleared, the national one not.
      {"拉杆参数表", "S30408(304)", 3, " ", "", ""},
      {"拉杆参数表", "S30408(304)", 2, "", "06Cr19Ni10", "「国标号」不能为空"},
      {"拉杆参数表", "S30408(304)", 2, "022Cr19Ni10", "06Cr19Ni10", "已有「国标号」为「022Cr19Ni10」"},
      // Plate: any modulus, but a number.
      {"板材分析数据表", "玻璃", 2, "-1", "-1", ""},
  };
  for (const StoredEdit& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.key + " col " + std::to_string(c.col) + " '" + c.typed + "'");
    auto d = Open(c.table);
    CTableGrid& g = d->Grid();
    const int row = RowOf(g, c.key);
    ASSERT_GT(row, 0);
    g.OnEndEditCell(row, c.col, c.typed);
    if (*c.refusal) {
      EXPECT_NE(g.Refusal().find(c.refusal), std::string::npos) << g.Refusal();
      EXPECT_FALSE(g.IsModified());
    } else {
      EXPECT_EQ(g.Refusal(), "");
      EXPECT_TRUE(g.IsModified());
    }
    EXPECT_EQ(g.GetCellText(row, c.col), c.shown);
  }
}

TEST_F(TableEditor, TypingTheStoredValueAgainChangesNothing) {
  auto d = Open("混凝土强度表");
  const int row = RowOf(d->Grid(), "C30");
  d->Grid().OnEndEditCell(row, 3, "1.430");
  d->Grid().OnEndEditCell(row, 1, "C30 ");
  EXPECT_FALSE(d->Grid().IsModified());
  EXPECT_EQ(d->Grid().Refusal(), "");
  EXPECT_FALSE(d->CanOK());
}

TEST_F(TableEditor, BasicWindPressureSetsTheHundredYearValue) {
  auto d = Open("风压数据");
  CTableGrid& g = d->Grid();
  const int row = RowOf(g, "北京市");
  g.OnEndEditCell(row, 2, "0.45");  // the stored value: nothing changes
  EXPECT_FALSE(g.IsModified());
  g.OnEndEditCell(row, 2, "0.5");
  EXPECT_EQ(g.GetCellText(row, 2), "0.5");
  EXPECT_EQ(g.GetCellText(row, 6), "0.6");  // 1.2 × 0.5
  g.OnEndEditCell(row, 6, "0.62");          // the 100-year value alone
  EXPECT_EQ(g.GetCellText(row, 2), "0.5");
  EXPECT_EQ(g.GetCellText(row, 6), "0.62");

  // A new city is appended once its name and a positive pressure are typed.
  const int n = g.RecordCount();
  g.OnEndEditCell(n + 1, 1, "新城");
  EXPECT_EQ(g.RecordCount(), n);
  EXPECT_EQ(g.NewRecordProblem(), "「基本风压(kN/m^2)」必须大于0");
  g.OnEndEditCell(n + 1, 2, "0.45");
  ASSERT_EQ(g.RecordCount(), n + 1);
  EXPECT_TRUE(d->SaveTable());
  EXPECT_EQ(Scalar("SELECT 百年风压 FROM 风压数据 WHERE 城市 = ?", {"新城"}), "0.54");
  EXPECT_EQ(Scalar("SELECT 年温差 || ' ' || 雪荷载分区 || ' ' || 气候分布 FROM 风压数据 WHERE 城市 = ?", {"新城"}),
            "80.0 2 ⅡA");
}

// The thickness bands of one grade: a band holds the thicknesses above its minimum up to its
// maximum (the kernel's lookup), so bands that meet at one end do not overlap.
TEST_F(TableEditor, SteelBandsOfOneGradeMustNotOverlap) {
  auto d = Open("钢材强度表");
  CTableGrid& g = d->Grid();
  auto add = [&](const char* grade, const char* min, const char* max) {
    const int row = NewRow(g);
    g.OnEndEditCell(row, 3, max);
    g.OnEndEditCell(row, 2, min);
    g.OnEndEditCell(row, 1, grade);
  };
  const int n = g.RecordCount();
  add("Q999", "0", "16");
  ASSERT_EQ(g.RecordCount(), n + 1);
  add("Q999", "16", "40");  // begins where the first ends
  EXPECT_EQ(g.RecordCount(), n + 2);
  add("Q999", "16.5", "40");  // inside the second
  EXPECT_EQ(g.RecordCount(), n + 2);
  EXPECT_NE(g.NewRecordProblem().find("厚度范围16.5~40与第"), std::string::npos) << g.NewRecordProblem();
  g.ResetNewRecord();
  add("Q999", "0", "60");  // encloses both
  EXPECT_EQ(g.RecordCount(), n + 2);
  EXPECT_NE(g.NewRecordProblem().find("重叠"), std::string::npos);
  g.ResetNewRecord();
  add("Q998", "0", "60");  // another grade
  EXPECT_EQ(g.RecordCount(), n + 3);

  // Stored rows: the edited band with the row's other end.
  const int first = n + 1, second = n + 2;
  g.OnEndEditCell(second, 2, "10");  // 10~40 meets 0~16
  EXPECT_NE(g.Refusal().find("重叠"), std::string::npos);
  g.OnEndEditCell(second, 2, "40");
  EXPECT_EQ(g.Refusal(), "「最小厚度」必须小于最大厚度40");
  g.OnEndEditCell(first, 3, "0");
  EXPECT_EQ(g.Refusal(), "「最大厚度」必须大于0");
  g.OnEndEditCell(second, 3, "35");
  EXPECT_EQ(g.Refusal(), "");
  EXPECT_EQ(g.GetCellText(second, 3), "35");
  g.OnEndEditCell(first, 2, "-1");
  EXPECT_EQ(g.Refusal(), "「最小厚度」不能小于0");
  g.OnEndEditCell(first, 1, "Q998");  // 0~16 inside Q998's 0~60
  EXPECT_NE(g.Refusal().find("Q998"), std::string::npos);
  // The shipped bands of Q235 meet end to end; each stays editable.
  const int q235 = RowOf(g, "Q235");
  g.OnEndEditCell(q235, 4, "216");
  EXPECT_EQ(g.Refusal(), "");
}

TEST_F(TableEditor, AluminiumStatesOfOneGradeMayShareABand) {
  auto d = Open("铝材强度表");
  CTableGrid& g = d->Grid();
  auto add = [&](const char* state) {
    const int row = NewRow(g);
    g.OnEndEditCell(row, 2, state);
    g.OnEndEditCell(row, 1, "铝-9999");
  };
  const int n = g.RecordCount();
  add("T5");
  add("T6");
  EXPECT_EQ(g.RecordCount(), n + 2);
  add("T5");
  EXPECT_EQ(g.RecordCount(), n + 2);
  EXPECT_NE(g.NewRecordProblem().find("铝-9999 T5 (0~100, GB 50429-2007)重叠"), std::string::npos) << g.NewRecordProblem();
  // Renaming the T6 record's state to T5 meets the first band as well.
  g.OnEndEditCell(n + 2, 2, "T5");
  EXPECT_NE(g.Refusal().find("重叠"), std::string::npos);
}

// Each aluminium row shows the code it belongs to and where its values come from; bands meet only
// bands of their own code (a row of no code holds for every code); an edit makes the row's values
// the user's, kept with the row in the database for the books to cite.
TEST_F(TableEditor, AluminiumRowsShowTheirCodeAndOriginAndBandsMeetOnlyTheirOwnCode) {
  auto d = Open("铝材强度表");
  CTableGrid& g = d->Grid();
  const int code = 13, origin = 14;
  EXPECT_EQ(g.GetCellText(0, code), "规范");
  EXPECT_EQ(g.GetCellText(0, origin), "来源");
  // The two 6063-T6 rows (0~100): 140 of JGJ 102-2003 and 150 of GB 50429-2007.
  int jgj = -1, gb = -1;
  for (int r = 1; r <= g.RecordCount(); ++r)
    if (g.GetCellText(r, 1) == "铝-6063" && g.GetCellText(r, 2) == "T6")
      (g.GetCellText(r, code) == "JGJ 102-2003" ? jgj : gb) = r;
  ASSERT_GT(jgj, 0);
  ASSERT_GT(gb, 0);
  EXPECT_EQ(g.GetCellText(jgj, 5), "140");
  EXPECT_EQ(g.GetCellText(gb, 5), "150");
  EXPECT_EQ(g.GetCellText(gb, code), "GB 50429-2007");
  EXPECT_EQ(g.GetCellText(jgj, origin), "规范值");
  EXPECT_FALSE(g.OnEditCell(jgj, origin));

  // Splitting the JGJ band at 10 mm meets only JGJ rows: 0~10, then a new 10~100 of the same code.
  g.OnEndEditCell(jgj, 4, "10");
  EXPECT_EQ(g.Refusal(), "");
  const int row = NewRow(g);
  g.OnEndEditCell(row, code, "JGJ 102-2003");
  g.OnEndEditCell(row, 3, "10");
  g.OnEndEditCell(row, 2, "T6");
  g.OnEndEditCell(row, 1, "铝-6063");
  ASSERT_EQ(g.GetCellText(row, 1), "铝-6063") << g.NewRecordProblem();
  EXPECT_EQ(g.GetCellText(row, origin), "用户添加");
  // A third JGJ band 5~20 meets both of its code; the GB row is never named.
  const int third = NewRow(g);
  g.OnEndEditCell(third, code, "JGJ 102-2003");
  g.OnEndEditCell(third, 4, "20");
  g.OnEndEditCell(third, 3, "5");
  g.OnEndEditCell(third, 2, "T6");
  g.OnEndEditCell(third, 1, "铝-6063");
  EXPECT_NE(g.NewRecordProblem().find("JGJ 102-2003)重叠"), std::string::npos) << g.NewRecordProblem();
  g.ResetNewRecord();
  // Filing a row under no code makes it hold for every code: it then meets the GB row too.
  g.OnEndEditCell(jgj, code, "");
  EXPECT_NE(g.Refusal().find("GB 50429-2007)重叠"), std::string::npos) << g.Refusal();
  g.OnEndEditCell(jgj, code, "GB 99999");
  EXPECT_EQ(g.Refusal(), "「规范」必须是规范表中的标准号: 「GB 99999」");

  // The edited row is the user's now, in the grid and, after OK, in the database.
  EXPECT_EQ(g.GetCellText(jgj, origin), "用户修改");
  EXPECT_EQ(g.GetCellText(gb, origin), "规范值");
  d->OnOK();
  EXPECT_EQ(Scalar("SELECT 来源 FROM 铝材强度表 WHERE 牌号 = '铝-6063' AND 状态 = 'T6' AND 最大厚度 = 10"), "用户修改");
  EXPECT_EQ(Scalar("SELECT 来源 || ',' || CODEID FROM 铝材强度表 WHERE 牌号 = '铝-6063' AND 状态 = 'T6' AND 最小厚度 = 10"),
            "用户添加,1");
  EXPECT_EQ(Scalar("SELECT IFNULL(来源, '') FROM 铝材强度表 WHERE 牌号 = '铝-6063' AND 状态 = 'T6' AND CODEID = 2"), "");
}

// A main database from before the origin column gets it when its steel table is opened; its rows
// are the code's.
TEST_F(TableEditor, AnOlderDatabaseGainsTheOriginColumn) {
  ASSERT_TRUE(db.Execute("ALTER TABLE 钢材强度表 DROP COLUMN 来源"));
  auto d = Open("钢材强度表");
  EXPECT_EQ(d->Grid().GetCellText(1, 12), "规范值");
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM 钢材强度表 WHERE 来源 IS NULL"), std::to_string(Count("钢材强度表")));
}

TEST_F(TableEditor, NewRecordsFollowTheirTablesRules) {
  {  // Concrete: a stored row may hold fc 0, a new record may not.
    auto d = Open("混凝土强度表");
    CTableGrid& g = d->Grid();
    const int n = g.RecordCount();
    g.OnEndEditCell(n + 1, 2, "0");
    g.OnEndEditCell(n + 1, 1, "C99");
    EXPECT_EQ(g.RecordCount(), n);
    EXPECT_EQ(g.NewRecordProblem(), "「抗压强度」必须大于0");
    g.OnEndEditCell(n + 1, 2, "abc");
    EXPECT_NE(g.Refusal().find("必须是数字"), std::string::npos);
    EXPECT_EQ(g.GetCellText(n + 1, 2), "0");  // the refused text did not replace the value
    g.OnEndEditCell(n + 1, 1, "C30");
    g.OnEndEditCell(n + 1, 2, "14.3");
    EXPECT_EQ(g.RecordCount(), n);
    EXPECT_NE(g.NewRecordProblem().find("已有「名称」为「C30」"), std::string::npos);
  }
  {  // Plate: the name alone completes a record; the defaults are written.
    auto d = Open("板材分析数据表");
    const int n = d->Grid().RecordCount();
    d->Grid().OnEndEditCell(n + 1, 1, "蜂窝铝板");
    EXPECT_EQ(d->Grid().RecordCount(), n + 1);
    ASSERT_TRUE(d->SaveTable());
    EXPECT_EQ(Scalar("SELECT E || ' ' || NU || ' ' || RHO || ' ' || ALPHA FROM 板材分析数据表 WHERE NAME = ?", {"蜂窝铝板"}),
              "80000.0 0.125 28.0 1.0");
  }
  {  // Tie rods: one empty national number at most; the expansion coefficient kept exactly.
    auto d = Open("拉杆参数表");
    CTableGrid& g = d->Grid();
    const int n = g.RecordCount();
    for (auto [col, text] : std::vector<std::pair<int, const char*>>{{5, "0.000017"}, {7, "205"}, {8, "515"}, {9, "118.9"}, {1, "X1"}})
      g.OnEndEditCell(n + 1, col, text);
    ASSERT_EQ(g.RecordCount(), n + 1);
    EXPECT_EQ(g.GetCellText(n + 1, 5), "0.000017");
    for (auto [col, text] : std::vector<std::pair<int, const char*>>{{7, "205"}, {8, "515"}, {9, "118.9"}, {1, "X2"}})
      g.OnEndEditCell(n + 2, col, text);
    EXPECT_EQ(g.RecordCount(), n + 1);
    EXPECT_NE(g.NewRecordProblem().find("「国标号」为「」"), std::string::npos) << g.NewRecordProblem();
    g.OnEndEditCell(n + 2, 3, "304");
    g.OnEndEditCell(n + 2, 2, "Y2");
    EXPECT_NE(g.NewRecordProblem().find("「美标号」为「304」"), std::string::npos);
    g.OnEndEditCell(n + 2, 3, "");
    EXPECT_EQ(g.RecordCount(), n + 2);
    ASSERT_TRUE(d->SaveTable());
    EXPECT_EQ(Scalar("SELECT 膨胀系数 FROM 拉杆参数表 WHERE 名称 = ?", {"X1"}), "1.7e-05");
  }
  {  // Gas: -10 and 0 are temperatures like others; a gas repeats only at another temperature.
    auto d = Open("气体特性表");
    CTableGrid& g = d->Grid();
    const int n = g.RecordCount();
    g.OnEndEditCell(n + 1, 2, "-10");
    g.OnEndEditCell(n + 1, 1, "空气");
    EXPECT_EQ(g.RecordCount(), n);
    g.OnEndEditCell(n + 1, 2, "-20");
    EXPECT_EQ(g.RecordCount(), n + 1);
  }
  {  // Cable: safety factor below 1 keeps the new record pending.
    auto d = Open("拉索参数表");
    CTableGrid& g = d->Grid();
    const int n = g.RecordCount();
    for (auto [col, text] : std::vector<std::pair<int, const char*>>{{5, "0.9"}, {6, "98.7"}, {7, "0.5"}, {8, "12.7"}, {9, "184"}, {1, "A-索"}})
      g.OnEndEditCell(n + 1, col, text);
    EXPECT_EQ(g.NewRecordProblem(), "「安全系数」不能小于1");
    g.OnEndEditCell(n + 1, 5, "1");
    EXPECT_EQ(g.RecordCount(), n + 1);
    // Loaded in name order; appended records come last until the next load.
    EXPECT_EQ(g.GetCellText(n + 1, 1), "A-索");
    ASSERT_TRUE(d->SaveTable());
    auto again = Open("拉索参数表");
    EXPECT_EQ(again->Grid().GetCellText(1, 1), "A-索");
  }
}

TEST_F(TableEditor, DeletingTakesOnlyRecordRowsAndReachesTheDatabaseOnOk) {
  const long before = Count("混凝土强度表");
  auto d = Open("混凝土强度表");
  CTableGrid& g = d->Grid();
  EXPECT_FALSE(d->CanDelete());
  g.SetSelectedRange(static_cast<int>(before) + 1, 0, static_cast<int>(before) + 1, 8);  // the new-entry row
  EXPECT_FALSE(d->CanDelete());  // the first selected row must be a record row
  g.SetSelectedRange(static_cast<int>(before) - 1, 0, static_cast<int>(before) + 1, 8);
  EXPECT_TRUE(d->CanDelete());
  const std::string last = g.GetCellText(static_cast<int>(before), 1);
  d->OnDelete();
  EXPECT_EQ(g.RecordCount(), before - 2);
  EXPECT_EQ(g.GetRowCount(), before);
  EXPECT_EQ(g.GetSelectedCellRange().maxRow, 0);
  EXPECT_EQ(Count("混凝土强度表"), before);  // nothing written yet
  EXPECT_TRUE(d->CanOK());
  d->OnOK();
  EXPECT_EQ(Count("混凝土强度表"), before - 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM 混凝土强度表 WHERE 名称 = ?", {last}), "0");
}

TEST_F(TableEditor, CancelLeavesTheDatabaseAsItWas) {
  const std::string before = Scalar("SELECT group_concat(名称 || fc, ',') FROM 混凝土强度表");
  {
    auto d = Open("混凝土强度表");
    CTableGrid& g = d->Grid();
    g.OnEndEditCell(RowOf(g, "C30"), 2, "15");
    g.OnEndEditCell(g.RecordCount() + 1, 1, "C99");
    g.SetSelectedRange(1, 0, 1, 8);
    d->OnDelete();
    EXPECT_TRUE(d->CanOK());
  }  // closed without OK
  EXPECT_EQ(Scalar("SELECT group_concat(名称 || fc, ',') FROM 混凝土强度表"), before);
}

TEST_F(TableEditor, OkWritesEveryChangeInOneTransactionOrNone) {
  // The database refuses new sealants: the edit made in the same run must not reach it either.
  ASSERT_TRUE(db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON 结构胶参数 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  auto d = Open("结构胶参数");
  CTableGrid& g = d->Grid();
  g.OnEndEditCell(1, 2, "0.1");
  g.OnEndEditCell(g.RecordCount() + 1, 1, "新胶");
  ASSERT_EQ(g.RecordCount(), 2);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(d->SaveTable());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, std::string(kSaveError) + "\n");  // told once
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(Scalar("SELECT 温差变位 FROM 结构胶参数 WHERE 名称 = ?", {"硅酮结构密封胶"}), "0.125");
  EXPECT_EQ(Count("结构胶参数"), 1);

  // Without the obstacle the same run saves both.
  ASSERT_TRUE(db.Execute("DROP TRIGGER refuse"));
  EXPECT_TRUE(d->SaveTable());
  EXPECT_EQ(Scalar("SELECT 温差变位 FROM 结构胶参数 WHERE 名称 = ?", {"硅酮结构密封胶"}), "0.1");
  EXPECT_EQ(Count("结构胶参数"), 2);
}

// The mechanical anchors' product values are the engineer's to enter with their source: a kind the
// calculation reads, one row per kind, diameter and depth; a changed row no longer cites the
// shipped source unless the engineer typed one; a new row is the user's until a source is typed.
TEST_F(TableEditor, MechanicalAnchorProductsAreEnteredWithTheirSource) {
  auto d = Open("机械锚栓拔出承载力表");
  CTableGrid& g = d->Grid();
  ASSERT_EQ(g.RecordCount(), Count("机械锚栓拔出承载力表"));
  const int first = 1, second = 2, source = 8;
  EXPECT_EQ(g.GetCellText(first, 1), "膨胀型");
  EXPECT_EQ(g.GetCellText(first, source), "典型值，非产品认证值，应按所用产品的认证报告核对");
  // The kind is one the calculation reads; a kind, diameter and depth once.
  g.OnEndEditCell(first, 1, "楔形");
  EXPECT_EQ(g.Refusal(), "「类型」必须是膨胀型、扩孔型之一: 「楔形」");
  g.OnEndEditCell(first, 3, g.GetCellText(second, 3));
  g.OnEndEditCell(first, 2, g.GetCellText(second, 2));
  EXPECT_NE(g.Refusal().find("已有膨胀型 「直径(mm)」10、「有效锚固深度(mm)」60的记录(第2行)"), std::string::npos)
      << g.Refusal();
  // A value changed: the row is the user's; a source typed stays over later edits.
  g.OnEndEditCell(first, 4, "7.5");
  EXPECT_EQ(g.Refusal(), "");
  EXPECT_EQ(g.GetCellText(first, source), "用户修改");
  g.OnEndEditCell(second, source, "某产品认证报告 M10×60");
  g.OnEndEditCell(second, 4, "11");
  EXPECT_EQ(g.GetCellText(second, source), "某产品认证报告 M10×60");
  g.OnEndEditCell(second, source, " ");
  EXPECT_EQ(g.Refusal(), "「来源」不能为空");
  // A new product row: 用户添加 unless its source is typed.
  const int row = NewRow(g);
  g.OnEndEditCell(row, 1, "扩孔型");
  g.OnEndEditCell(row, 2, "20");
  g.OnEndEditCell(row, 3, "200");
  for (int col = 4; col <= 7; ++col) g.OnEndEditCell(row, col, "60");
  ASSERT_EQ(g.RecordCount(), Count("机械锚栓拔出承载力表") + 1) << g.NewRecordProblem();
  EXPECT_EQ(g.GetCellText(row, source), "用户添加");
  d->OnOK();
  EXPECT_EQ(Scalar("SELECT 开裂 || ',' || 来源 FROM 机械锚栓拔出承载力表 WHERE 类型 = '扩孔型' AND 直径 = 20"),
            "60.0,用户添加");
  EXPECT_EQ(Scalar("SELECT 来源 FROM 机械锚栓拔出承载力表 WHERE 类型 = '膨胀型' AND 直径 = 10"),
            "某产品认证报告 M10×60");
}

// Each table command opens the dialog of its own table, whose grid is that table's grid class.
TEST_F(TableEditor, EveryTableCommandOpensTheDialogOfItsTable) {
  int tables = 0;
  for (const LibraryCommand& c : LibraryCommands()) {
    if (c.kind != EditorKind::kTable) continue;
    ++tables;
    std::unique_ptr<CTableDialog> d = CreateTableDialog(c.table, &db);
    ASSERT_NE(d, nullptr) << c.table;
    EXPECT_EQ(d->Desc().table, c.table);
    EXPECT_TRUE(d->OnInitDialog()) << c.table;
    EXPECT_EQ(d->Grid().GetRowCount(), d->Grid().RecordCount() + 2) << c.table;  // header, new entry
  }
  EXPECT_EQ(tables, 13);
  EXPECT_NE(dynamic_cast<CDlg_FeMaterial*>(CreateTableDialog("钢材强度表", &db).get()), nullptr);
  EXPECT_NE(dynamic_cast<CGridkitAlMaterial*>(&CreateTableDialog("铝材强度表", &db)->Grid()), nullptr);
  EXPECT_NE(dynamic_cast<CGridkitCityInfo*>(&CreateTableDialog("风压数据", &db)->Grid()), nullptr);
  EXPECT_NE(dynamic_cast<CDlg_MaterialLS*>(CreateTableDialog("拉索参数表", &db).get()), nullptr);
  EXPECT_EQ(CreateTableDialog("标准规范表", &db), nullptr);
  EXPECT_EQ(CreateTableDialog("材料导热系数表", &db), nullptr);
}

}  // namespace
