#include <exprcalc/Interpreter.h>
#include <exprcalc/Publish.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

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

// Published numbers are written as printf's "%g" and "%.17g" write them; the statements of a
// project, and so its books, must not change by a byte.
TEST(ExprcalcPublishTest, NumbersReadAsPrintfWritesThem) {
  const auto printf = [](const char* format, double v) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format, v);
    return std::string(buf, static_cast<std::size_t>(n));
  };
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 1.0 / 3, 12.5, 1e-5, 1e-4, 123456.0,
                                999999.5, 1234567.0, 999999.0, -999999.0, 100000.0, 1000000.0, 10.0, -7.0,
                                1e15, 1e16, 1e300, -1e-300, 5e-324, 2.5e-308,
                                0.1 + 0.2, 9007199254740993.0, std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(57);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(i % 2 ? v : std::ldexp(static_cast<double>(bits >> 40), static_cast<int>(bits % 60) - 40));
  }
  // The numbers a project holds: decimals of a few digits, and values at a hair from the powers
  // of ten and from the six-digit roundings that carry into the next power.
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    values.push_back(static_cast<double>(static_cast<std::int64_t>(bits % 20000000) - 10000000) /
                     std::pow(10.0, static_cast<double>((bits >> 32) % 12)));
  }
  for (int p = -6; p <= 7; ++p)
    for (const double f : {1.0, 1 - 5e-7, 1 - 4.9e-7, 1 - 5.1e-7, 1 + 5e-6, 0.9999995, 9.999995, 9.9999949})
      for (const double w : {std::pow(10.0, p) * f, -std::pow(10.0, p) * f})
        for (const double d : {std::nextafter(w, 0.0), w, std::nextafter(w, 2 * w)}) values.push_back(d);
  for (const double v : values) {
    ASSERT_EQ(QZUtil::formatNumber6(v), printf("%g", v)) << std::hexfloat << v;
    ASSERT_EQ(QZUtil::formatNumberExact(v), printf("%.17g", v)) << std::hexfloat << v;
  }
  // Written again, each right after itself and after the others: what was kept of the last ones
  // written gives the same text.
  for (std::size_t i = 0; i < values.size(); i += 97) {
    ASSERT_EQ(QZUtil::formatNumber6(values[i]), printf("%g", values[i])) << std::hexfloat << values[i];
    ASSERT_EQ(QZUtil::formatNumber6(values[i]), printf("%g", values[i])) << std::hexfloat << values[i];
  }
}

// Publishing a value without its statement leaves the interpreter as the statement does: the
// name's value and the last value (its text too), and whatever the typed way refuses (a name the
// language does not take, a number that is not finite) the statement then gives.
TEST(ExprcalcPublishTest, ALiteralAssignedWithoutItsTextHasTheStatementsEffect) {
  const auto same = [](QZUtil::CXInterpreter& byText, QZUtil::CXInterpreter& typed, const std::string& name) {
    ASSERT_EQ(byText.isDefined(name), typed.isDefined(name)) << name;
    EXPECT_STREQ(byText.result(), typed.result()) << name;
    if (!byText.isDefined(name)) return;
    const QZUtil::Value a = byText.value(name), b = typed.value(name);
    ASSERT_EQ(a.kind(), b.kind()) << name;
    if (a.isNumber()) {
      std::uint64_t x, y;
      const double na = a.number(), nb = b.number();
      std::memcpy(&x, &na, sizeof x);
      std::memcpy(&y, &nb, sizeof y);
      EXPECT_EQ(x, y) << name << " " << std::hexfloat << na << " " << nb;
    } else {
      EXPECT_EQ(a.text(), b.text()) << name;
    }
  };
  QZUtil::CXInterpreter byText, typed;
  byText.setFlagEvaluateFunctions(false);
  typed.setFlagEvaluateFunctions(false);

  // Numbers: the value "%lg" reads back as, rounded to six digits; a whole number below a
  // million exactly; what is not finite only by its statement.
  std::vector<double> numbers = {0.0,
                                 -0.0,
                                 1.0,
                                 -1.0,
                                 999999.0,
                                 1e6,
                                 1234567.0,
                                 0.1 + 0.2,
                                 123.4567891,
                                 -0.000123456789,
                                 9.9999995,
                                 1e-5,
                                 4.9e-324,
                                 1e300,
                                 std::numeric_limits<double>::max(),
                                 1.2,
                                 -0.45,
                                 3.9,
                                 99999.9,
                                 0.000123,
                                 1.0000001,
                                 123456.5,
                                 0.30000000000000004,
                                 std::nextafter(3.9, 4.0),
                                 std::nextafter(0.7, 1.0),
                                 std::nextafter(0.45, 0.0),
                                 std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 random(78);
  for (int i = 0; i < 2000; ++i) {
    const std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    numbers.push_back(
        i % 2 ? v : static_cast<double>(static_cast<std::int64_t>(bits % 2000000) - 1000000) / (i % 4 ? 1000.0 : 1e7));
  }
  // Twice: check points publish the same numbers again, which are then read back from memory.
  const std::size_t distinct = numbers.size();
  for (std::size_t i = 0; i < distinct; ++i) numbers.push_back(numbers[i]);
  for (const double v : numbers) {
    double read = 0;
    byText.define(QZUtil::formatNumberStatement("P_", "N", v));
    if (QZUtil::readBackNumber6(v, read)) ASSERT_TRUE(typed.assignLiteral("P_N", read));
    else typed.define(QZUtil::formatNumberStatement("P_", "N", v));
    // Only what is not finite, or beyond the range of normal numbers, keeps to its statement.
    if (!std::isfinite(v)) {
      EXPECT_FALSE(QZUtil::readBackNumber6(v, read));
    } else if (v == 0 || (std::isnormal(v) && std::fabs(v) < 1e308)) {
      EXPECT_TRUE(QZUtil::readBackNumber6(v, read)) << v;
    }
    same(byText, typed, "P_N");
  }

  // Texts, with quotes, line ends and a NUL inside; one beyond a value's limit is refused.
  for (const std::string& t : {std::string(), std::string("O'Brien"), std::string("'; EVIL=1; X='"),
                               std::string("东方\r\n大厦"), std::string("a\0b", 3)}) {
    byText.define(QZUtil::formatTextStatement("", "T", t));
    ASSERT_TRUE(typed.assignLiteral("T", t));
    same(byText, typed, "T");
  }
  EXPECT_FALSE(typed.assignLiteral("T", std::string(QZUtil::Value::kMaxText + 1, 'x')));

  // Names no plain assignment takes are refused, and nothing is assigned.
  for (const char* name : {"", "1X", "A B", "A=B", "and", "nan", "X;Y"}) {
    EXPECT_FALSE(typed.assignLiteral(name, 1.0)) << name;
    EXPECT_FALSE(typed.assignLiteral(name, "t")) << name;
  }
  EXPECT_FALSE(typed.isDefined("A"));
  // Copies that keep to their siblings' order of names, where a known name is not scanned again,
  // refuse them alike.
  {
    auto first = typed.copy();
    auto second = typed.copy();
    for (auto* in : {first.get(), second.get()}) {
      EXPECT_TRUE(in->assignLiteral("K_1", 1.0));
      for (const char* name : {"", "1X", "A B", "and", "nan", "X;Y", "K_1 "}) {
        EXPECT_FALSE(in->assignLiteral(name, 1.0)) << name;
        EXPECT_FALSE(in->assignLiteral(name, "t")) << name;
      }
      EXPECT_TRUE(in->assignLiteral("K_2", "t"));
      EXPECT_TRUE(in->assignLiteral("K_1", 3.0));
      EXPECT_EQ(in->value("K_1").number(), 3.0);
    }
  }
  // A name given as prefix and name is the joined name, however it is split, in copies that keep
  // to their order and in those that do not; texts that look alike to the table of recent texts
  // (same length, first and last bytes) each keep their own.
  {
    const std::string a = "abcdefgh-1-12345678", b = "abcdefgh-2-12345678";
    auto first = typed.copy();
    ASSERT_TRUE(first->assignLiteral("S_X", 1.5));
    ASSERT_TRUE(first->assignLiteral("S_T", a));
    ASSERT_TRUE(first->assignLiteral("S_Y", 2.0));
    for (int round = 0; round < 2; ++round) {
      auto copy = typed.copy();
      if (round == 1) {
        ASSERT_TRUE(copy->assignLiteral("S_Z", 0.0));  // parts from the order at once
      }
      ASSERT_TRUE(copy->assignLiteral("S", "_X", 1.5));
      ASSERT_TRUE(copy->assignLiteral("S_", "T", b));
      ASSERT_TRUE(copy->assignLiteral("", "S_Y", 2.0));
      ASSERT_TRUE(copy->assignLiteral("S_", "", 3.0));    // shorter than the order's next name
      ASSERT_TRUE(copy->assignLiteral("S_", "XX", 4.0));  // longer
      EXPECT_FALSE(copy->assignLiteral("S ", "X", 5.0));  // a name the language refuses
      EXPECT_FALSE(copy->assignLiteral("", "", "t"));
      ASSERT_TRUE(copy->assignLiteral("S_", "X", 6.0));  // known now
      EXPECT_EQ(copy->value("S_X").number(), 6.0);
      EXPECT_EQ(copy->value("S_T").text(), b);
      EXPECT_EQ(copy->value("S_Y").number(), 2.0);
      EXPECT_EQ(copy->value("S_").number(), 3.0);
      EXPECT_EQ(copy->value("S_XX").number(), 4.0);
      EXPECT_STREQ(copy->result(), "6");
      EXPECT_EQ(first->value("S_T").text(), a);
    }
  }
  // A name published again (the copy's own, or its prepared interpreter's) is found where copies of
  // one kind found it before, and never where another name of the same length and letters at
  // its ends stands: each copy reads what it was given.
  {
    QZUtil::CXInterpreter prepared, other;
    ASSERT_TRUE(prepared.assignLiteral("R_PX1", 1.0));
    ASSERT_TRUE(prepared.assignLiteral("R_PY1", 2.0));
    ASSERT_TRUE(other.assignLiteral("R_PY1", 5.0));
    ASSERT_TRUE(other.assignLiteral("R_PX1", 6.0));
    for (int round = 0; round < 6; ++round) {
      auto copy = (round < 4 ? prepared : other).copy();
      const bool second = (round / 2) % 2 == 1 || round >= 4;  // each twice in a row, then the other family
      const char* again = second ? "AY1" : "AX1";
      const char* shared = second ? "PY1" : "PX1";
      ASSERT_TRUE(copy->assignLiteral("H_", "AX1", 1.0));
      ASSERT_TRUE(copy->assignLiteral("H_", "AY1", 2.0));
      ASSERT_TRUE(copy->assignLiteral("H_", again, 3.0 + round));
      ASSERT_TRUE(copy->assignLiteral("R_", shared, 10.0 + round));
      EXPECT_EQ(copy->value("H_AX1").number(), second ? 1.0 : 3.0 + round) << round;
      EXPECT_EQ(copy->value("H_AY1").number(), second ? 3.0 + round : 2.0) << round;
      const double p = round < 4 ? 1.0 : 6.0, q = round < 4 ? 2.0 : 5.0;
      EXPECT_EQ(copy->value("R_PX1").number(), second ? p : 10.0 + round) << round;
      EXPECT_EQ(copy->value("R_PY1").number(), second ? 10.0 + round : q) << round;
    }
  }
  EXPECT_TRUE(typed.assignLiteral("名称_1", 2.0));
  byText.define("名称_1=2");
  same(byText, typed, "名称_1");

  // A literal replaces a formula the name held, as the statement does.
  byText.define("F=P_N*2");
  typed.define("F=P_N*2");
  byText.define("F=3");
  ASSERT_TRUE(typed.assignLiteral("F", 3.0));
  byText.define("P_N=10");
  typed.define("P_N=10");
  same(byText, typed, "F");
}

}  // namespace
