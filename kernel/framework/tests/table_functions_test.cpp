// tableValue: templates read code constants from the main data database; names are checked
// against the database and keys are bound, so no argument can change the query.
#include "KernelTestKit.h"

#include <exprcalc/Value.h>

namespace {

class TableFunctions : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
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
  };
  for (const auto& c : cases) {
    const std::string r = Run(c.expression);
    EXPECT_NE(r.find(c.result), std::string::npos) << c.expression << " gave " << r;
  }
  EXPECT_EQ(Run("tableValue('系数', '值', '符号', 'βf') * 2"), "2.44");
}

}  // namespace
