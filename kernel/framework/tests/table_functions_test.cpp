// tableValue: templates read code constants from the main data database; names are checked
// against the database and keys are bound, so no argument can change the query.
#include "KernelTestKit.h"

#include <calccore/LibraryReads.h>
#include <calccore/TableFunctions.h>
#include <exprcalc/Interpreter.h>
#include <exprcalc/Value.h>

namespace {

class TableFunctions : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(g_pDataBase->Execute("CREATE TABLE 系数 (IID INTEGER PRIMARY KEY, 符号 TEXT, 组 INTEGER, 值 REAL, 出处 TEXT)"));
    ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 系数 (符号, 组, 值, 出处) VALUES ('βf', 1, 1.22, '第11.2.2条'), "
                                     "('βf', 2, 1.0, NULL), ('x''y', 1, 7, 'q')"));
    project = std::make_unique<QUNWallContext>("工程");
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
  }
  void TearDown() override {
    project.reset();
    KernelFixture::TearDown();
  }
  std::string Run(const std::string& expression) {
    try {
      QZUtil::String v;
      check->Process(expression, v);
      return v.str();
    } catch (const QZUtil::ExprError& e) {
      return std::string("error: ") + e.what();
    }
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
};

TEST_F(TableFunctions, ReadsTheFirstMatchingRowAndRefusesWhatTheDatabaseLacks) {
  const struct {
    const char* expression;
    const char* result;
  } cases[] = {
      {"tableValue('系数', '值', '符号', 'βf')", "1.22"},  // the first row in row order
      {"tableValue('系数', '值', '符号', 'βf', '组', 2)", "1"},
      {"tableValue('系数', '出处', '符号', 'βf')", "第11.2.2条"},
      {"tableValue('系数', '值', '符号', 'x''y')", "7"},  // a key is a value, whatever it holds
      {"tableValue('系数', '值')", "1.22"},
      {"tableValue('系数', '值', '符号', 'βf'' OR 1=1 --')", "no row of 系数"},
      {"tableValue('系数', '出处', '组', 2)", "is empty in that row"},
      {"tableValue('无此表', '值')", "no table 无此表"},
      {"tableValue('系数', '值\" FROM 系数; --', '符号', 'βf')", "has no column"},
      {"tableValue('系数', '值', '符号')", "needs its key"},
      {"tableValue(1, '值')", "must be a text"},
      // tableHas: whether a row has the keys; an empty cell matches no key.
      {"tableHas('系数', '符号', 'βf', '值', 1.22)", "1"},
      {"tableHas('系数', '符号', 'βf', '值', 1.23)", "0"},
      {"tableHas('系数', '组', 2, '出处', '')", "0"},
      {"tableHas('系数', '符号', 'βf'' OR 1=1 --')", "0"},
      {"tableHas('系数', '无此列', 1)", "has no column"},
  };
  for (const auto& c : cases) {
    const std::string r = Run(c.expression);
    EXPECT_NE(r.find(c.result), std::string::npos) << c.expression << " gave " << r;
  }
  EXPECT_EQ(Run("tableValue('系数', '值', '符号', 'βf') * 2"), "2.44");
}

TEST_F(TableFunctions, DesignConstantsAreNumbersOrListsAndNothingElse) {
  ASSERT_TRUE(g_pDataBase->Execute("CREATE TABLE 设计常数表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 数值 TEXT)"));
  ASSERT_TRUE(g_pDataBase->Execute(
      "INSERT INTO 设计常数表 (名称, 数值) VALUES ('DC_GAMMAW', '1.4'), ('DC_PHIL', '[20, 40,60]'), "
      "('DC_X', '1; Y=2'), ('DC_H', '0x10'), ('DC_I', 'inf'), ('DC_E', '[1,,2]'), ('GAMMA', '1'), "
      "('DC_A; B', '1'), ('DC_N', NULL), ('DC_T', char(9) || '1.5　')"));  // a tab and an ideographic space
  QZUtil::CXInterpreter in;
  QZUtil::InitBaseFunction(&in);
  std::vector<std::string> refused;
  EXPECT_EQ(calccore::DefineDesignConstants(&in, &refused), 3);
  EXPECT_EQ(refused, (std::vector<std::string>{"DC_X", "DC_H", "DC_I", "DC_E", "GAMMA", "DC_A; B", "DC_N"}));
  QZUtil::String v;
  in.process("DC_GAMMAW * DC_PHIL[2]", v);
  EXPECT_EQ(v.str(), "56");
  in.process("DC_T * 2", v);
  EXPECT_EQ(v.str(), "3");
  EXPECT_FALSE(in.isDefined("Y"));
  // Another check point's interpreter shares the list rather than holding a copy of its own.
  QZUtil::CXInterpreter other;
  EXPECT_EQ(calccore::DefineDesignConstants(&other), 3);
  EXPECT_EQ(&other.value("DC_PHIL").items(), &in.value("DC_PHIL").items());
  other.process("DC_PHIL[3]", v);
  EXPECT_EQ(v.str(), "60");
  // A check point defines them when it sets up its interpreter.
  auto* point = new QUNWallCheck(check->GetQUNWallStruct(), "点2");
  EXPECT_EQ(Value(point, "DC_GAMMAW"), "1.4");
}

// Within a book the library is read once per look-up and per template; outside a book, and in
// the next book, it is read anew. Values that differ in any digit are different look-ups.
TEST_F(TableFunctions, LookUpsAreKeptForOneBookOnly) {
  // Strength by thickness, ranges low < t <= high as in the code tables.
  ASSERT_TRUE(g_pDataBase->Execute("CREATE TABLE 强度 (IID INTEGER PRIMARY KEY, 牌号 TEXT, 厚下 REAL, 厚上 REAL, f REAL)"));
  ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 强度 (牌号, 厚下, 厚上, f) VALUES ('Q235', 0, 16, 215), ('Q235', 16, 40, 205)"));
  const std::string f16 = "tableValueIn('强度', 'f', 16, '厚下', '厚上', '牌号', 'Q235')";
  const std::string justOver = "tableValueIn('强度', 'f', 16.000000000001, '厚下', '厚上', '牌号', 'Q235')";
  {
    const calccore::LibraryReadScope book;
    EXPECT_EQ(Run(f16), "215");       // 0 < 16 <= 16
    EXPECT_EQ(Run(justOver), "205");  // 16 < t <= 40: not the look-up of 16
    EXPECT_EQ(Run("tableHas('强度', '牌号', 'Q345')"), "0");
    EXPECT_NE(Run("tableValue('强度', 'f', '牌号', 'Q345')").find("no row of 强度"), std::string::npos);
    ASSERT_TRUE(g_pDataBase->Execute("UPDATE 强度 SET f = 999"));
    ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 强度 (牌号, 厚下, 厚上, f) VALUES ('Q345', 0, 16, 305)"));
    EXPECT_EQ(Run(f16), "215");  // as first read in this book
    EXPECT_EQ(Run("tableHas('强度', '牌号', 'Q345')"), "0");
    // A failed look-up is not kept: the row now there is found.
    EXPECT_EQ(Run("tableValue('强度', 'f', '牌号', 'Q345')"), "305");
    {
      const calccore::LibraryReadScope nested;
    }
    EXPECT_EQ(Run(justOver), "205");  // the inner scope's end does not let go of the book's reads
  }
  EXPECT_EQ(Run(f16), "999");  // after the book: read anew
  const calccore::LibraryReadScope next;
  EXPECT_EQ(Run(justOver), "999");
  EXPECT_EQ(Run("tableHas('强度', '牌号', 'Q345')"), "1");
}

// While a project is read (a read scope) every new check point takes the design constants read
// for the first; outside one, a check point made after an edit of the table sees the edit.
TEST_F(TableFunctions, DesignConstantsAreReadOncePerScope) {
  ASSERT_TRUE(g_pDataBase->Execute("CREATE TABLE 设计常数表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 数值 TEXT)"));
  ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 设计常数表 (名称, 数值) VALUES ('DC_GAMMAW', '1.4')"));
  {
    const calccore::LibraryReadScope reading;
    auto* first = new QUNWallCheck(check->GetQUNWallStruct(), "点2");
    ASSERT_TRUE(g_pDataBase->Execute("UPDATE 设计常数表 SET 数值 = '1.5'"));
    auto* second = new QUNWallCheck(check->GetQUNWallStruct(), "点3");
    EXPECT_EQ(Value(first, "DC_GAMMAW"), "1.4");
    EXPECT_EQ(Value(second, "DC_GAMMAW"), "1.4");
  }
  auto* after = new QUNWallCheck(check->GetQUNWallStruct(), "点4");
  EXPECT_EQ(Value(after, "DC_GAMMAW"), "1.5");
}

TEST_F(TableFunctions, TemplatesAreReadOncePerBook) {
  AddTemplate("T_A7", "标题甲", "第一版");
  auto* item = new TestItem(check);
  item->symbol = "T_A";
  TestStep step(item, 7);
  auto solved = [&] {
    EXPECT_EQ(step.Solve(), 1);
    const QUNStringArray result = step.GetResult();
    return step.GetCaption() + "|" + (result.length() > 0 ? result.at(0) : std::string());
  };
  {
    const calccore::LibraryReadScope book;
    EXPECT_EQ(solved(), "标题甲|第一版\r\n");
    ASSERT_TRUE(g_pDataBase->Execute("UPDATE 计算模板 SET TITLE = '标题乙', CONTEXT = '第二版'"));
    EXPECT_EQ(solved(), "标题甲|第一版\r\n");
  }
  EXPECT_EQ(solved(), "标题乙|第二版\r\n");
  // A symbol without a template is not kept either: added later in the same book, it is found.
  const calccore::LibraryReadScope next;
  item->symbol = "T_B";
  EXPECT_EQ(solved(), "标题乙|");  // no row: the caption stays, nothing is written
  AddTemplate("T_B7", "标题丙", "第三版");
  EXPECT_EQ(solved(), "标题丙|第三版\r\n");
}

}  // namespace
