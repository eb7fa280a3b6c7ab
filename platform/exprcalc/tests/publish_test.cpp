#include <exprcalc/Interpreter.h>
#include <exprcalc/Publish.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Whatever a user types into a name or description reaches the interpreter as that exact text
// and as nothing else: no statement of its own, no other name assigned.
TEST(ExprcalcPublishTest, HostileTextsStayInsideTheirLiteral) {
  const std::string hostile[] = {
      "",
      "'",
      "''",
      "O'Brien",
      "'; EVIL=1; X='",
      "a'+EVIL+'b",
      "\\'; EVIL=1 --",
      "'''EVIL=1",
      "line1\r\nEVIL=1\n",
      "${EVIL=1}",
      "东方'大厦';EVIL=2",
      std::string("nul\0inside'EVIL=1", 18),
      std::string(5000, '\''),
  };
  for (const std::string& t : hostile) {
    SCOPED_TRACE(t);
    QZUtil::CXInterpreter in;
    in.setFlagEvaluateFunctions(false);
    in.define(QZUtil::formatTextStatement("GLOB_", "PROVINCE", t));
    EXPECT_FALSE(in.isDefined("EVIL"));
    EXPECT_FALSE(in.isDefined("X"));
    EXPECT_EQ(in.value("GLOB_PROVINCE").text(), t);
  }
}

TEST(ExprcalcPublishTest, NumberAndIntegerStatements) {
  EXPECT_EQ(QZUtil::quoteText("it's"), "'it''s'");
  EXPECT_EQ(QZUtil::formatNumberStatement("POLE_", "Av", 12.5), "POLE_Av=12.5");
  EXPECT_EQ(QZUtil::formatNumberStatement("", "ω0", 1.0 / 3), "ω0=0.333333");
  EXPECT_EQ(QZUtil::formatNumberStatement("", "X", 1e-5), "X=1e-05");
  EXPECT_EQ(QZUtil::formatIntStatement("BEAM_", "SECT", -3), "BEAM_SECT=-3");
  EXPECT_EQ(QZUtil::formatNumberExact(0.1), "0.10000000000000001");

  QZUtil::CXInterpreter in;
  const double values[] = {0.0, -0.0, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 123456789.0};
  for (double v : values) {
    SCOPED_TRACE(v);
    in.define(QZUtil::formatNumberStatement("", "V", v));
    EXPECT_DOUBLE_EQ(in.value("V").number(), std::stod(QZUtil::formatNumber6(v)));
    in.define("E=" + QZUtil::formatNumberExact(v));
    EXPECT_EQ(in.value("E").number(), v);
  }
  in.define(QZUtil::formatNumberStatement("", "N", std::numeric_limits<double>::quiet_NaN()));
  EXPECT_TRUE(std::isnan(in.value("N").number()));
}

}  // namespace
