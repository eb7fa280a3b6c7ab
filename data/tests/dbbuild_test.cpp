// The database builder: a source fault fails the build and names the file and line; a good
// source gives typed values and the template rows.
#include <gtest/gtest.h>

#include <sketchlib/ADO.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The builder reads this as schema.sql. The tables cover REAL, INTEGER, TEXT and BLOB columns, so
// each kind of cell check has a column to fail on. No source row gives IID; as an INTEGER PRIMARY
// KEY, SQLite numbers it on insert, which is why the good build can order by it.
const char* kSchema =
    "CREATE TABLE 钢材强度表 (IID INTEGER PRIMARY KEY, 牌号 TEXT, 最小厚度 REAL, 最大厚度 REAL, "
    "压弯拉强度 REAL);\n"
    "CREATE TABLE 预拉力 (IID INTEGER PRIMARY KEY, 等级 TEXT, 直径 INTEGER, 图 BLOB);\n"
    "CREATE TABLE 计算模板 (IID INTEGER PRIMARY KEY, SYMBOL TEXT, TITLE TEXT, CONTEXT TEXT);\n";

const char* kSteelHead =
    "# 钢材 source comment\n"
    "#! key: 牌号, 最小厚度\n"
    "#! range: 最小厚度, 最大厚度\n"
    "牌号,最小厚度,最大厚度,压弯拉强度\n";

// status is what pclose returns, a wait status and not the plain exit code: only zero or nonzero
// is meaningful here.
struct Result {
  int status;
  std::string output;
};

// Gives each test its own source, template and output tree and runs the real builder script on it
// as a child process.
class DbBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes that run side by side out of each other's
    // files.
    dir_ = fs::temp_directory_path() /
           ("dbbuild_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier call left under the same name; the loop over the fault cases depends
    // on this.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "src");
    fs::create_directories(dir_ / "tpl");
    Write("src/schema.sql", kSchema);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode keeps line ends and control bytes as given. The temporary stream closes at the end
  // of the statement, so the file is complete before Run starts. The folder must already exist.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_ / rel, std::ios::binary) << text;
  }

  Result Run() {
    // The quotes hold paths with spaces together, and 2>&1 brings the error stream into the output
    // that the tests search.
    const std::string cmd = std::string(LUMORA_PYTHON) + " " + LUMORA_DBBUILD + " --source '" +
                            (dir_ / "src").string() + "' --templates '" + (dir_ / "tpl").string() +
                            "' --output '" + Output().string() + "' 2>&1";
    Result r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    r.status = pclose(p);
    return r;
  }
  // SetUp does not make "out"; the builder has to create it.
  fs::path Output() const { return dir_ / "out" / "Test.lib"; }

  fs::path dir_;
};

TEST_F(DbBuild, SourceFaultsFailNamingFileAndLine) {
  struct Case {
    const char* file;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"src/钢材强度表.csv", std::string(kSteelHead) + "Q235,0,16,215\nQ235,16,40,205\nQ235,0,16,210\n",
       "钢材强度表.csv:7: duplicate key (牌号=Q235, 最小厚度=0), first at line 5"},
      {"src/钢材强度表.csv", std::string(kSteelHead) + "Q235,0,16,215\nQ235,40,100,200\nQ235,16,40,205\n",
       "钢材强度表.csv:7: range 16-40 out of order: line 6 already reaches 100"},
      {"src/钢材强度表.csv", std::string(kSteelHead) + "Q235,16,16,215\n",
       "钢材强度表.csv:5: 最小厚度 16 is not below 最大厚度 16"},
      {"src/钢材强度表.csv", std::string(kSteelHead) + "Q235,0,16,215\nQ235,16,40,\"205 \"x\n",
       "钢材强度表.csv:6:"},
      {"src/钢材强度表.csv", std::string(kSteelHead) + "Q235,0,16,二一五\n",
       "钢材强度表.csv:5: column 压弯拉强度: '二一五' is not a number"},
      {"src/钢材强度表.csv", std::string(kSteelHead) + "Q235,0,16\n",
       "钢材强度表.csv:5: 3 cells, the header has 4"},
      {"src/预拉力.csv", "等级,直径\n8.8,16.5\n", "预拉力.csv:2: column 直径: '16.5' is not an integer"},
      {"src/预拉力.csv", "等级,直径,孔径\n", "预拉力.csv:1: table 预拉力 has no column 孔径"},
      {"src/预拉力.csv", "等级,直径,图\n8.8,16,missing.sld\n", "预拉力.csv:2: column 图: no file 'missing.sld'"},
      {"src/无此表.csv", "a\n1\n", "无此表.csv:1: no table 无此表 in the schema"},
      {"tpl/glass.txt", "== GS | 玻璃强度\nσ = ${s}\n== GS | 又一次\nx\n",
       "glass.txt:3: symbol GS already defined at glass.txt:1"},
      {"tpl/glass.txt", "== GS | 玻璃强度\nx\n== GD, GS | 又一次\ny\n",
       "glass.txt:3: symbol GS already defined at glass.txt:1"},
      {"tpl/glass.txt", "开头的文字\n== GS | 玻璃强度\nx\n", "glass.txt:1: text before the first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Called again by hand so that the faulty file of the previous case is gone and cannot cause
    // this case's failure.
    SetUp();
    Write(c.file, c.text);
    const Result r = Run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    // A failed build must leave neither a database nor its temporary file.
    EXPECT_FALSE(fs::exists(Output()));
    EXPECT_FALSE(fs::exists(Output().string() + ".tmp"));
  }
}

TEST_F(DbBuild, GoodSourcesGiveNumbersAndTemplates) {
  Write("src/钢材强度表.csv", std::string(kSteelHead) +
                                  "Q235,0,16,215\n"
                                  "# a comment between rows\n\n"
                                  "Q235,16,40,205\n"
                                  "Q345,0,16,305\n");
  // 16 bytes: 13 characters of text, CR, LF and 0x1A, which would show any text conversion on the
  // way into the BLOB.
  Write("src/pic.sld", std::string("AutoCAD Slide\r\n\x1a\0", 16));
  Write("src/预拉力.csv", "等级,直径,图\n\"10.9\",16,pic.sld\n8.8,20,\n");
  Write("tpl/a.txt",
        "# family comment\n"
        "== GS | 玻璃强度计算\n"
        "σ = ${s} N/mm²\n"
        "\\# not a comment\n"
        "\n"
        "== GD, MG_GD | 玻璃挠度\n"
        "df = ${d}\n\n\n"
        "== GJ | 末行以连接符结尾\n"
        "x = ${x}\n"
        "${let ok = 1}$\n"
        "== GP | 末行以美元符结尾\n"
        "p = 5$$\n");
  const Result r = Run();
  // Stops here on failure, since the rest reads the built database.
  ASSERT_EQ(r.status, 0) << r.output;

  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(Output().c_str()));
  CADOStatement s(db, "Select 牌号, 最大厚度, 压弯拉强度 From 钢材强度表 Order by IID");
  std::vector<std::string> grades;
  while (s.Step()) {
    grades.push_back(s.GetColumn(0).AsText());
    // The source writes 16 and 215 without a decimal point, yet a REAL column must hold them as
    // Real.
    EXPECT_EQ(s.GetColumn(1).GetType(), CADOValue::Real);
    EXPECT_EQ(s.GetColumn(2).GetType(), CADOValue::Real);
  }
  // Three rows in source order: the comment and the blank line between them give none.
  EXPECT_EQ(grades, (std::vector<std::string>{"Q235", "Q235", "Q345"}));

  CADOStatement p(db, "Select 等级, 直径, 图 From 预拉力 Order by IID");
  ASSERT_TRUE(p.Step());
  EXPECT_EQ(p.GetColumn(0).GetType(), CADOValue::Text);  // a grade stays a text even if it looks like a number
  EXPECT_EQ(p.GetColumn(0).AsText(), "10.9");
  EXPECT_EQ(p.GetColumn(1).GetType(), CADOValue::Integer);
  EXPECT_EQ(p.GetColumn(2).Bytes().size(), 16u);
  ASSERT_TRUE(p.Step());
  // The empty last cell of the 8.8 row becomes NULL, not an empty picture.
  EXPECT_TRUE(p.GetColumn(2).IsNull());

  std::map<std::string, std::pair<std::string, std::string>> rows;
  CADOStatement t(db, "Select SYMBOL, TITLE, CONTEXT From 计算模板");
  while (t.Step()) rows[t.GetColumn(0).AsText()] = {t.GetColumn(1).AsText(), t.GetColumn(2).AsText()};
  // Four headers give five rows, because "GD, MG_GD" names two symbols.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows["GS"].first, "玻璃强度计算");
  // The escaped "\#" loses its backslash and stays as text, and the blank line before the next
  // header is dropped.
  EXPECT_EQ(rows["GS"].second, "σ = ${s} N/mm²\n# not a comment");
  EXPECT_EQ(rows["GD"].second, "df = ${d}");
  EXPECT_EQ(rows["MG_GD"], rows["GD"]);  // variants listed on one header share the text
  // A joining `$` at the very end joins nothing, so it is not stored to be printed.
  EXPECT_EQ(rows["GJ"].second, "x = ${x}\n${let ok = 1}");
  // A doubled $ at the end is kept whole, unlike the single one that closes GJ.
  EXPECT_EQ(rows["GP"].second, "p = 5$$");
}

}  // namespace
