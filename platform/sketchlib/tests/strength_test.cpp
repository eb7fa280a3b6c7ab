// Strength tables read from a small main-database fixture: names in table order, appended to
// the caller's list; groups; thickness ranges; the code filter of the glass and aluminium tables.
#include <sketchlib/ADO.h>
#include <sketchlib/MaterialStrength.h>
#include <sketchlib/XPlot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Copies the array into a vector, which the tests can compare with a literal list and print on
// failure.
std::vector<std::string> Items(const QUNStringArray& a) {
  std::vector<std::string> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}

// Builds a new database file for each test and points the global g_pDataBase at it. The tests call
// Initialize themselves, after the rows and the code globals are in place.
class SketchlibStrengthTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time from sharing a file.
    path_ = std::filesystem::temp_directory_path() / ("strength_" + std::to_string(::getpid()) + ".lib");
    // A file left by an earlier run would already contain the tables, and CREATE TABLE would fail.
    std::filesystem::remove(path_);
    auto* db = new CADOEXDatabase();
    ASSERT_TRUE(db->Create(path_.c_str()));
    // The rows cover the cases tested below: names that repeat, adjoining thickness ranges, and
    // code ids that match, differ or are NULL.
    const char* const sql[] = {
        "CREATE TABLE 铝材强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, 状态 TEXT, 最小厚度 REAL, 最大厚度 REAL,"
        " f REAL, fv REAL, fce REAL, E REAL, G REAL, midu REAL, v REAL, a REAL, CODEID INTEGER)",
        "INSERT INTO 铝材强度表 VALUES (1,'铝-6063','T5',0,10,90,55,185,70000,27000,28,0.3,0.000023,2)",
        "INSERT INTO 铝材强度表 VALUES (2,'铝-6063','T5',10,100,85,49,175,70000,27000,28,0.3,0.000023,2)",
        "INSERT INTO 铝材强度表 VALUES (3,'铝-6061','T6',0,100,200,115,305,70000,27000,28,0.3,0.000023,NULL)",
        "INSERT INTO 铝材强度表 VALUES (4,'铝-6063A','T5',0,100,99,50,135,70000,27000,28,0.3,0.000023,1)",
        "CREATE TABLE 玻璃强度表 (IID INTEGER PRIMARY KEY, 名称 TEXT, CODEID INTEGER, 最小厚度 REAL, 最大厚度 REAL,"
        " fg REAL, fe REAL, E REAL, midu REAL, v REAL, a REAL)",
        "INSERT INTO 玻璃强度表 VALUES (1,'玻璃',1,0,12,28,19.5,72000,25.6,0.2,0.00001)",
        "INSERT INTO 玻璃强度表 VALUES (2,'钢化玻璃',1,0,12,84,58.8,72000,25.6,0.2,0.00001)",
        "INSERT INTO 玻璃强度表 VALUES (3,'玻璃',2,0,12,30,20,72000,25.0,0.2,0.00001)",
        "CREATE TABLE 钢材强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, 最小厚度 REAL, 最大厚度 REAL, 压弯拉强度 REAL,"
        " 抗剪强度 REAL, 端面承压 REAL, E REAL, G REAL, midu REAL, v REAL, a REAL)",
        "INSERT INTO 钢材强度表 VALUES (1,'Q235',0,16,215,125,325,206000,79000,78.5,0.3,0.000012)",
        "INSERT INTO 钢材强度表 VALUES (2,'Q235',16,40,205,120,325,206000,79000,78.5,0.3,0.000012)",
        "CREATE TABLE 螺栓强度表 (IID INTEGER PRIMARY KEY, 类型 TEXT, 等级 TEXT, ft REAL, fv REAL, fc REAL)",
        "INSERT INTO 螺栓强度表 VALUES (1,'普通螺栓','4.6级',170,140,305)",
        "INSERT INTO 螺栓强度表 VALUES (2,'高强度螺栓','8.8级',400,250,470)",
        "INSERT INTO 螺栓强度表 VALUES (3,'高强度螺栓','10.9级',500,310,470)",
        "INSERT INTO 螺栓强度表 VALUES (4,'普通螺栓','4.8级',170,140,305)",
        "CREATE TABLE 高强度螺栓预拉力表 (IID INTEGER PRIMARY KEY, 等级 TEXT, 直径 REAL, P REAL)",
        "INSERT INTO 高强度螺栓预拉力表 VALUES (1,'8.8级',16,80)",
        "INSERT INTO 高强度螺栓预拉力表 VALUES (2,'8.8级',20,125)",
        "CREATE TABLE 抗滑移系数表 (IID INTEGER PRIMARY KEY, 钢材牌号 TEXT, 处理方法 TEXT, 系数 REAL)",
        "INSERT INTO 抗滑移系数表 VALUES (1,'Q235','喷砂',0.45)",
        "INSERT INTO 抗滑移系数表 VALUES (2,'Q235','钢丝刷',0.3)",
        "INSERT INTO 抗滑移系数表 VALUES (3,'Q345','喷砂',0.5)",
    };
    // Runs in array order, since each table must exist before its rows. A failure prints the
    // statement and ends SetUp before the global is set.
    for (const char* s : sql) ASSERT_TRUE(db->Execute(s)) << s << ": " << db->GetLastErrorString();
    g_pDataBase = db;
    // Set for every test, because one of them changes the glass code and the globals outlive the
    // fixture.
    XPlot::g_nAlumStrengthCodeID = 2;
    XPlot::g_nGlassStrengthCodeID = 1;
  }
  void TearDown() override {
    // The tables are released while the database pointer is still set; only then is the pointer
    // cleared and the file removed.
    MaterialStrength::UnInitialize();
    g_pDataBase = nullptr;
    std::filesystem::remove(path_);
  }
  std::filesystem::path path_;
};

TEST_F(SketchlibStrengthTables, InitializeReadsEveryTableThatExists) {
  EXPECT_EQ(MaterialStrength::Initialize(), 6);  // the fixture holds six of the tables
  // Counts rows, not names: both steel rows are Q235.
  EXPECT_EQ(g_FeStrength.GetCount(), 2);
  EXPECT_EQ(g_ConcreteStrength.GetCount(), 0);   // missing table: empty, no error
  MaterialStrength::UnInitialize();
  EXPECT_EQ(g_FeStrength.GetCount(), 0);
}

TEST_F(SketchlibStrengthTables, NameListsAppendDistinctNamesInTableOrder) {
  MaterialStrength::Initialize();
  QUNStringArray list(0, 8);
  list.append("先有");
  // The result is the number of names added, not the length of the list. The two Q235 rows add one
  // name to the entry already there.
  EXPECT_EQ(g_FeStrength.GetNameList(list), 1);
  EXPECT_EQ(g_BoltStrength.GetNameList(list), 4);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"先有", "Q235", "4.6级", "8.8级", "10.9级", "4.8级"}));
}

TEST_F(SketchlibStrengthTables, GroupsOfBoltsAndSlipSurfaces) {
  MaterialStrength::Initialize();
  QUNStringArray types(0, 8), levels(0, 8), treatments(0, 8), diameters(0, 8);
  // The first type appears in rows 1 and 4 with the other type between them, yet it is listed
  // once, at its first position.
  EXPECT_EQ(g_BoltStrength.GetTypeList(types), 2);
  EXPECT_EQ(Items(types), (std::vector<std::string>{"普通螺栓", "高强度螺栓"}));
  EXPECT_EQ(g_BoltStrength.GetLevelList("高强度螺栓", levels), 2);
  EXPECT_EQ(Items(levels), (std::vector<std::string>{"8.8级", "10.9级"}));
  // The Q345 row is left out, so two treatments remain.
  EXPECT_EQ(g_AntiSlipRatio.GetTreatmentList("Q235", treatments), 2);
  EXPECT_EQ(g_FBoltPForce.GetDiameterList("8.8级", diameters), 2);
  // The diameters are stored as REAL but listed without a decimal part.
  EXPECT_EQ(Items(diameters), (std::vector<std::string>{"16", "20"}));
}

TEST_F(SketchlibStrengthTables, ThicknessRangesAreHalfOpenBelow) {
  MaterialStrength::Initialize();
  struct Case {
    double thickness;
    double strength;
  };
  // A range includes its upper bound but not its lower one: 16 still belongs to the row 0 to 16
  // and gives 215, while 16.5 falls in 16 to 40 and gives 205. Above the last range, 41 gives 0.
  // Thicknesses of 0 and -1 get the first row's value, although neither lies above its minimum.
  const Case cases[] = {{0, 215}, {8, 215}, {16, 215}, {16.5, 205}, {40, 205}, {41, 0}, {-1, 215}};
  for (const Case& c : cases)
    EXPECT_EQ(g_FeStrength.GetValue("Q235", "压弯拉强度", c.thickness), c.strength) << c.thickness;
}

TEST_F(SketchlibStrengthTables, GlassAndAluminiumFollowTheCodeGlobals) {
  MaterialStrength::Initialize();
  QUNStringArray alum(0, 8);
  // Rows 1 and 2 carry code 2 and share a name, and row 3 has a NULL code. Row 4 has code 1 and is
  // left out.
  g_AlumStrength.GetNameList(alum);
  EXPECT_EQ(Items(alum), (std::vector<std::string>{"铝-6063", "铝-6061"}));  // code 2 and code-free rows
  EXPECT_DOUBLE_EQ(g_GlassStrength.GetMidu("玻璃"), 25.6);

  XPlot::g_nGlassStrengthCodeID = 2;
  // Loading again under code 2 replaces the two rows of code 1 with the single row 3, so the same
  // name now gives 25.0.
  ASSERT_TRUE(g_GlassStrength.ReLoad());
  EXPECT_DOUBLE_EQ(g_GlassStrength.GetMidu("玻璃"), 25.0);
  EXPECT_EQ(g_GlassStrength.GetCount(), 1);
}

// Uses no fixture, so it clears the global itself. Without a database ReLoad returns false and
// Initialize reports no tables read.
TEST(SketchlibStrengthTablesWithoutDatabase, ReLoadFailsQuietly) {
  g_pDataBase = nullptr;
  EXPECT_FALSE(g_AlumStrength.ReLoad());
  EXPECT_EQ(MaterialStrength::Initialize(), 0);
}

}  // namespace
