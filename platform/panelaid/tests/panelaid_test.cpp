#include <exprcalc/Interpreter.h>
#include <gtest/gtest.h>
#include <panelaid/Panelaid.h>

namespace {

struct PanelaidFunctionsTest : ::testing::Test {
  PanelaidFunctionsTest() {
    QZUtil::InitNewFunction(&in);
    QZUtil::InitMyFEFunction(&in);
  }
  double eval(const char* e) { return in.evaluate(e).number(); }
  QZUtil::CXInterpreter in;
};

TEST_F(PanelaidFunctionsTest, PlateCoefficients) {
  struct Case { const char* expr; double value; };
  const Case cases[] = {
      {"plateM(1000, 1000)", 0.0442},  {"plateMu(1000, 1000)", 0.00406},
      {"plateM(500, 1000)", 0.0999},   {"plateM(1000, 500)", 0.0999},    // sides in any order
      {"plateM(1, 1e9)", 0.1250},      {"plateMu(1, 1e9)", 0.01302},     // a strip
      {"plateM(525, 1000)", (0.0999 + 0.0934) / 2},
      {"plateMu(1200, 1600)", 0.00663},
  };
  for (const Case& c : cases) EXPECT_NEAR(eval(c.expr), c.value, 1e-9) << c.expr;
  EXPECT_THROW(eval("plateM(0, 1000)"), QZUtil::ExprError);
}

TEST_F(PanelaidFunctionsTest, BeamFormulas) {
  EXPECT_DOUBLE_EQ(eval("ssbM(2.5, 6000)"), 11.25e6);
  EXPECT_NEAR(eval("ssbF(2.5, 6000, 206000, 1.2e7)"), 17.0661, 1e-4);
  // Equal spans: the support moment of a two-span beam is qL^2/8.
  EXPECT_DOUBLE_EQ(eval("twoSpanMB(2, 3000, 3000)"), 2 * 3000.0 * 3000 / 8);
  EXPECT_NEAR(eval("twoSpanMB(1, 4000, 1000)"), (64e9 + 1e9) / (8 * 5000.0), 1e-6);
  EXPECT_THROW(eval("ssbF(1, 1000, 0, 1)"), QZUtil::ExprError);
}

}  // namespace
