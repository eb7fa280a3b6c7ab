#include <exprcalc/Publish.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>

#include <exprcalc/Value.h>

namespace QZUtil {

namespace {
// What printf's "%.Ng" writes, which the precision form of to_chars is defined to write, without
// printf's format parsing and locale: every published number passes here.
std::string print(double v, int precision) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
  return std::string(buf, r.ptr);
}

// "%g" of the numbers a project holds (lengths, loads, factors: 1e-4 <= |v| < 1e6), written as
// fixed decimals and cut to six significant digits: the precision form of to_chars spends most
// of its time on what such numbers never need. False where it cannot tell the exponent for sure
// (within a hair of a power of ten, or rounding up to the next one): to_chars writes those.
bool printSix(double v, std::string& out) {
  static constexpr double kPow10[] = {1e-4, 1e-3, 1e-2, 1e-1, 1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (v == 0 && !std::signbit(v)) {
    out += '0';
    return true;
  }
  const double a = std::fabs(v);
  if (!(a >= 1e-4 && a < 1e6)) return false;
  // A whole number below a million ("%g" writes all its digits), as most lengths, counts and
  // codes a project holds are: its digits alone.
  if (const auto whole = static_cast<long long>(v); static_cast<double>(whole) == v) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
    return true;
  }
  // Check points publish the same decimals (layouts, sections, factors) again and again: the last
  // few written are kept by their bits, per thread (a decimal's bits are never all zero).
  struct Kept {
    std::uint64_t bits = 0;
    std::uint8_t size = 0;
    char text[23];
  };
  static constexpr std::size_t kKept = 64;
  thread_local std::array<Kept, kKept> kept{};
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Kept& k = kept[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58)];
  if (k.size != 0 && k.bits == bits) {
    out.append(k.text, k.size);
    return true;
  }
  int i = 0;  // kPow10[i] <= a < kPow10[i + 1]
  while (a >= kPow10[i + 1]) ++i;
  const int x = i - 4;  // the exponent
  const double below = kPow10[i], above = kPow10[i + 1];
  if (a - below <= below * 1e-12 || above - a <= above * 1e-12) return false;
  std::string fixed;
  appendFixed(fixed, v, 5 - x);
  // The whole part must have the digits of 10^x, else the rounding reached 10^(x+1).
  const std::size_t sign = fixed[0] == '-' ? 1 : 0;
  const std::size_t point = fixed.find('.');
  const std::size_t whole = (point == std::string::npos ? fixed.size() : point) - sign;
  if (whole != static_cast<std::size_t>(x >= 0 ? x + 1 : 1) || (x < 0 && fixed[sign] != '0')) return false;
  if (point != std::string::npos) {
    while (fixed.back() == '0') fixed.pop_back();
    if (fixed.back() == '.') fixed.pop_back();
  }
  out += fixed;
  if (fixed.size() <= sizeof k.text) {
    std::memcpy(k.text, fixed.data(), fixed.size());
    k.size = static_cast<std::uint8_t>(fixed.size());
    k.bits = bits;
  }
  return true;
}
}  // namespace

std::string quoteText(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  appendQuoted(s, text);
  return s;
}

std::string formatNumber6(double value) {
  std::string s;
  if (printSix(value, s)) return s;
  return print(value, 6);
}
std::string formatNumberExact(double value) { return print(value, 17); }

bool readBackNumber6(double value, double& out) {
  if (!std::isfinite(value)) return false;
  // A whole number below a million is written with all its digits, which read back as itself;
  // most of what a project publishes is one (lengths, counts, codes).
  // Below a million a conversion to an integer tells a whole number as trunc does, without a call.
  const auto whole = [](double v) { return static_cast<double>(static_cast<std::int64_t>(v)) == v; };
  if (const double a = std::fabs(value); a < 1e6 && whole(value) && (value != 0 || !std::signbit(value))) {
    out = value;
    return true;
  }
  // A short decimal (a length of 1.2, a factor of 0.45) is the number nearest to at most six
  // digits over a power of ten; "%g" writes those digits, which read back as the same number.
  // The division is exact to the nearest number, so it tells whether |value| is that nearest one.
  if (value != 0) {
    static constexpr double kPow10[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    for (const double scale : kPow10) {
      const double digits = value * scale;
      if (std::fabs(digits) >= 1e6) break;
      if (whole(digits)) {
        if (digits / scale != value) break;
        out = value;
        return true;
      }
    }
  }
  // Otherwise the text, read as the statement reads it: from_chars, which is what the
  // interpreter's own reading of plain decimals gives too. The text fits the small buffer of a
  // string, so nothing is allocated. Check points publish the same section values, strengths and
  // factors again and again: the few numbers read back last are kept by their bits.
  struct Kept {
    std::uint64_t bits = 0;
    double out = 0;
    bool valid = false, taken = false;
  };
  static constexpr std::size_t kKept = 64;
  thread_local std::array<Kept, kKept> kept{};
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Kept& k = kept[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58)];
  if (!k.valid || k.bits != bits) {
    std::string text;
    if (!printSix(value, text)) text = print(value, 6);
    double read = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), read);
    k = Kept{bits, read, true, r.ec == std::errc() && r.ptr == text.data() + text.size()};
  }
  out = k.out;
  return k.taken;
}

namespace {
// "prefix name=" in a string with room for |value| more bytes: a statement is allocated once.
std::string assignmentOf(std::string_view prefix, std::string_view name, std::size_t value) {
  std::string s;
  s.reserve(prefix.size() + name.size() + 1 + value);
  s.append(prefix);
  s.append(name);
  s += '=';
  return s;
}
}  // namespace

std::string formatNumberStatement(std::string_view prefix, std::string_view name, double value) {
  std::string s = assignmentOf(prefix, name, 24);  // "%g" writes at most 13 bytes
  if (!printSix(value, s)) s += print(value, 6);
  return s;
}

std::string formatIntStatement(std::string_view prefix, std::string_view name, long long value) {
  std::string s = assignmentOf(prefix, name, 20);
  char digits[24];
  s.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  return s;
}

std::string formatTextStatement(std::string_view prefix, std::string_view name, std::string_view text) {
  std::string s = assignmentOf(prefix, name, text.size() + 2);
  appendQuoted(s, text);
  return s;
}

}  // namespace QZUtil
