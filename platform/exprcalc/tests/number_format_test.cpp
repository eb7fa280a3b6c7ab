// formatFixed writes a book's formatted numbers from the double's exact value in integers. Its
// text must be what the fixed form of std::to_chars gives (then without the sign of a value
// that rounds to zero), to the byte, or books would change.
#include <exprcalc/Value.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string ToCharsFixed(double value, int decimals) {
  char buf[400];
  const auto w = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(decimals, 0, 15));
  std::string s(buf, w.ec == std::errc() ? w.ptr : buf);
  if (s.starts_with('-') && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// What appendFixedTrimmed must append: the fixed text without its decimals' trailing zeros and a
// point left bare, and no sign on what is then zero.
std::string Trimmed(std::string s) {
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string AppendedTrimmed(double value, int decimals) {
  std::string s = "x";
  QZUtil::appendFixedTrimmed(s, value, decimals);
  return s.substr(1);
}

double Bits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

TEST(ExprcalcNumberFormat, TableOfEdgesMatchesToChars) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double table[] = {
      0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.125, 0.005, 0.015, 0.025, 1.005,
      2.675, 1.0 / 3, -2.0 / 3, 93.75, 11250000, 17.0703125, 0.1 + 0.2, 0.49999999999999994,
      std::nextafter(0.5, 1.0), std::nextafter(0.5, 0.0), 1e-16, 1e-300, 5e-324, -5e-324,
      2.2250738585072014e-308, 4503599627370496.5, 9007199254740993.0, 1e15, 1e15 + 0.5, 1e16,
      9.2e18, 9.3e18, 1.8446744073709552e19, 1e300, -1e300, std::numeric_limits<double>::max(),
      inf, -inf, nan, -nan, Bits(0x7FF0000000000001ull)};
  for (const double v : table)
    for (int d = 0; d <= 15; ++d) {
      EXPECT_EQ(QZUtil::formatFixed(v, d), ToCharsFixed(v, d)) << v << " #" << d;
      EXPECT_EQ(AppendedTrimmed(v, d), Trimmed(ToCharsFixed(v, d))) << v << " #" << d;
    }
  // Out-of-range decimals are clamped as before.
  EXPECT_EQ(QZUtil::formatFixed(2.0 / 3, 20), ToCharsFixed(2.0 / 3, 15));
  EXPECT_EQ(QZUtil::formatFixed(2.0 / 3, -3), "1");
  // Spot checks of the rules themselves: ties of exact halves go to even, the rest to nearest,
  // and a value that rounds to zero has no sign.
  EXPECT_EQ(QZUtil::formatFixed(0.125, 2), "0.12");
  EXPECT_EQ(QZUtil::formatFixed(0.375, 2), "0.38");
  EXPECT_EQ(QZUtil::formatFixed(2.5, 0), "2");
  EXPECT_EQ(QZUtil::formatFixed(1.005, 2), "1.00");  // 1.00499999999999989...
  EXPECT_EQ(QZUtil::formatFixed(-0.004, 2), "0.00");
  EXPECT_EQ(QZUtil::formatFixed(-0.005001, 2), "-0.01");
}

TEST(ExprcalcNumberFormat, RandomValuesMatchToChars) {
  std::mt19937_64 random(57);
  for (int i = 0; i < 400000; ++i) {
    const int d = static_cast<int>(random() % 16);
    double v = 0;
    switch (i % 4) {
      case 0: v = Bits(random()); break;  // any bit pattern
      case 1: v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 120); break;
      case 2: {  // near decimal halves, where rounding decides
        const long k = static_cast<long>(random() % 2000000) - 1000000;
        v = (static_cast<double>(k) + 0.5) / std::pow(10.0, static_cast<double>(random() % 7));
        break;
      }
      default: v = static_cast<double>(static_cast<long>(random() % 100000000) - 50000000) / 1000.0; break;
    }
    ASSERT_EQ(QZUtil::formatFixed(v, d), ToCharsFixed(v, d)) << std::hexfloat << v << " #" << d;
    ASSERT_EQ(AppendedTrimmed(v, d), Trimmed(ToCharsFixed(v, d))) << std::hexfloat << v << " #" << d;
  }
}

}  // namespace

// readBackNumber puts a result back as the number its text reads as, without the text; a bit's
// difference from the text's reading would change the values a book calculates with.
double ReadBackOfText(double value) {
  const std::string text = QZUtil::formatNumber(value);
  double read = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), read);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == text.data() + text.size()) << text;
  return read;
}

// True when it told the number (then exactly the text's), false where the caller must read the text.
bool ReadBackAgrees(double value) {
  double told = 12345;
  if (!QZUtil::readBackNumber(value, told)) return false;
  const double read = ReadBackOfText(value);
  EXPECT_EQ(std::memcmp(&told, &read, sizeof told), 0)
      << std::hexfloat << value << ": " << QZUtil::formatNumber(value) << " reads " << read << ", told " << told;
  return true;
}

TEST(ExprcalcNumberFormat, ReadBackNumberIsWhatItsTextReadsAs) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> told = {
      {0.0, -0.0, 1.0, -7.0, 999999999999999.0, 1e15, -1000000000000002.0},  // zeros (no sign), whole numbers
      {1234567890.5, 1234567891.5, -1234567892.5, 0.5, -2.5e-5, 3.0517578125e-05, 6103515625e-14},  // ties
      {9999999999.5, 9999999999.4, 0.99999999995, 0.999999999949},  // up to the next power of ten, or not
      {0.3333333333333333, -0.6666666666666666, 0.30000000000000004, 1000000000000000.5, 4503599627370495.5},
      {9007199254740993.0, 12345678901234567890.0, 1.2345678905e-13},
      {1e-13, -1e-13, 9.999999999e31, 1e31, 1.7976931348623157e31}};  // the ends of the range
  for (const std::vector<double>& group : told)
    for (const double v : group) EXPECT_TRUE(ReadBackAgrees(v)) << std::hexfloat << v;
  // Left to the text: beyond the range, not finite.
  for (const double v : {9.99e-14, 5e-324, 1e32, -1e300, std::numeric_limits<double>::max(), inf, -inf,
                         std::numeric_limits<double>::quiet_NaN()}) {
    double out = 0;
    EXPECT_FALSE(QZUtil::readBackNumber(v, out)) << v;
  }
  // Many values of every kind: any bits in the range, ten- and eleven-digit decimals and their
  // halves (where the tenth digit's rounding decides), small and large magnitudes.
  std::mt19937_64 random(88);
  int taken = 0;
  const int n = 600000;
  for (int i = 0; i < n; ++i) {
    double v = 0;
    switch (i % 4) {
      case 0: v = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 150) - 95); break;
      case 1: {
        const double k = static_cast<double>(random() % 100000000000ull) + ((random() & 1) ? 0.5 : 0.0);
        v = k / std::pow(10.0, static_cast<double>(random() % 23));
        break;
      }
      case 2: v = static_cast<double>(static_cast<long>(random() % 20000000000) - 10000000000) / 8192.0; break;
      default: v = Bits(random()); break;
    }
    if (random() & 1) v = -v;
    const bool inRange = std::isfinite(v) && (v == 0 || (std::fabs(v) >= 1e-13 && std::fabs(v) < 1e31));
    const bool agreed = ReadBackAgrees(v);
    if (inRange) {
      ASSERT_TRUE(agreed) << std::hexfloat << v;
    }
    taken += agreed;
  }
  EXPECT_GT(taken, n / 2);
}
