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
      {"plateM(500, 1000)", 0.1000},   {"plateM(1000, 500)", 0.1000},    // sides in any order
      {"plateM(1, 1e9)", 0.1250},      {"plateMu(1, 1e9)", 0.01302},     // a strip
      {"plateM(525, 1000)", (0.1000 + 0.0934) / 2},
      {"plateMu(1200, 1600)", 0.00663},
      // Where the printed table differs from the Levy series (0.1119, 0.1183) the book cites the
      // table, so the printed value: a/b = 0.4 → 0.1115; 1/3 (printed "0.33") → 0.1180; 0.3
      // between 0.25 and 1/3: 0.1230 - 0.05/0.08333 × 0.0050 = 0.1200.
      {"plateM(400, 1000)", 0.1115},   {"plateM(1000, 3000)", 0.1180},   {"plateM(300, 1000)", 0.1200},
      {"plateMu(200, 1000)", 0.01297}, {"plateMu(400, 1000)", 0.01223 + 0.4 * (0.01013 - 0.01223)},
  };
  for (const Case& c : cases) EXPECT_NEAR(eval(c.expr), c.value, 1e-9) << c.expr;
  EXPECT_THROW(eval("plateM(0, 1000)"), QZUtil::ExprError);
}

TEST_F(PanelaidFunctionsTest, PlateCoefficientsBySupportCase) {
  struct Case { const char* expr; double value; };
  const Case cases[] = {
      {"plateM(1500, 2500, 0)", 0.0868},  // a/b = 0.6, as without sup
      {"plateM(1500, 2500, 1)", 0.1250},   {"plateMu(1500, 2500, 2)", 0.01302},
      // a: the short side on four edges, the height between top and bottom supports, the
      // width between the left and right ones.
      {"plateA(1500, 2500)", 1500},        {"plateA(2500, 1500, 0)", 1500},
      {"plateA(1500, 2500, 1)", 2500},     {"plateA(1500, 2500, 2)", 1500},
  };
  for (const Case& c : cases) EXPECT_NEAR(eval(c.expr), c.value, 1e-9) << c.expr;
  for (const char* bad : {"plateM(1000, 1000, 3)", "plateMu(1000, 1000, -1)", "plateA(0, 1000, 1)",
                          "plateM(1000, 1000, 0.5)"})
    EXPECT_THROW(eval(bad), QZUtil::ExprError) << bad;
}

// JGJ 102-2003 Table 6.1.2-2 and the interpolation between its rows.
TEST_F(PanelaidFunctionsTest, LargeDeflectionReduction) {
  struct Case { double theta, eta; };
  const Case cases[] = {
      {0, 1.00},   {5, 1.00},    {7.5, 0.98},  {10, 0.96},  {30, 0.88},   {100, 0.68},
      {135, 0.63}, {375, 0.505}, {400, 0.50},  {1e4, 0.50},
  };
  for (const Case& c : cases) {
    in.setValue("th", c.theta);
    EXPECT_NEAR(eval("plateEta(th)"), c.eta, 1e-12) << c.theta;
  }
  // The insulating pane of the worked example: w_k 1.0 kN/m2 on 6 mm, a = 1500 mm:
  // theta = 1.0e-3 x 1500^4 / (0.72e5 x 6^4) = 54.25, between 40 (0.84) and 60 (0.78):
  // eta = 0.84 - 14.25/20 x 0.06 = 0.7973.
  EXPECT_NEAR(eval("plateEta(1.0e-3 * 1500^4 / (0.72e5 * 6^4))"), 0.7973, 1e-4);
  EXPECT_THROW(eval("plateEta(-1)"), QZUtil::ExprError);
}

TEST_F(PanelaidFunctionsTest, BeamFormulas) {
  EXPECT_DOUBLE_EQ(eval("ssbM(2.5, 6000)"), 11.25e6);
  EXPECT_NEAR(eval("ssbF(2.5, 6000, 206000, 1.2e7)"), 17.0661, 1e-4);
  // Equal spans: the support moment of a two-span beam is qL^2/8.
  EXPECT_DOUBLE_EQ(eval("twoSpanMB(2, 3000, 3000)"), 2 * 3000.0 * 3000 / 8);
  EXPECT_NEAR(eval("twoSpanMB(1, 4000, 1000)"), (64e9 + 1e9) / (8 * 5000.0), 1e-6);
  // Equal spans: the largest deflection is 0.005416·qL^4/EI (qL^4/185EI) at 0.4215L from the end,
  // in either span. 4 m and 1 m: M_B = (64e9 + 1e9)/(8 × 5000) = 1.625e6; the long span's slope
  // vanishes at x = 1778.8 mm: w = (1778.8 × (64e9 − 8000 × 1778.8² + 1778.8³)/24 − 1.625e6 ×
  // 1778.8 × (16e6 − 1778.8²)/24 000)/EI = (3.2845e12 − 1.5459e12)/EI = 1.7386e12/EI.
  EXPECT_NEAR(eval("twoSpanF(1, 1000, 1000, 1, 1, 2)") / 1e12, 0.0054161, 1e-6);
  EXPECT_NEAR(eval("twoSpanF(1, 4000, 1000, 1, 1, 1)") / 1e12, 1.7386, 1e-4);
  EXPECT_THROW(eval("twoSpanF(1, 1000, 0, 1, 1, 1)"), QZUtil::ExprError);
  EXPECT_THROW(eval("twoSpanF(1, 1000, 1000, 1, 1, 3)"), QZUtil::ExprError);
  EXPECT_THROW(eval("ssbF(1, 1000, 0, 1)"), QZUtil::ExprError);
}

}  // namespace
