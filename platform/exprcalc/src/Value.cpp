#include <exprcalc/Value.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace QZUtil {

namespace {
[[noreturn]] void tooLong() { throw ExprError("text longer than 4 MB"); }
}  // namespace

Value Value::text(std::string text) {
  if (text.size() > kMaxText) tooLong();
  return Value::text(std::make_shared<const std::string>(std::move(text)));
}

Value Value::text(std::shared_ptr<const std::string> text) {
  Value v;
  v.kind_ = Kind::Text;
  v.data_ = std::move(text);
  return v;
}

Value Value::list(std::vector<Value> items) {
  int depth = 0;
  for (const Value& item : items) depth = std::max(depth, static_cast<int>(item.depth_));
  if (depth + 1 > kMaxNesting) throw ExprError("lists nested too deeply");
  Value v;
  v.kind_ = Kind::List;
  v.depth_ = static_cast<std::uint8_t>(depth + 1);
  v.data_ = std::make_shared<const std::vector<Value>>(std::move(items));
  return v;
}

double Value::toNumber(std::string_view what) const {
  if (kind_ == Kind::Number) return num_;
  throw ExprError(std::string(what) + " needs a number, got " +
                  (kind_ == Kind::Text ? "a text" : "a list"));
}

bool Value::truthy() const {
  switch (kind_) {
    case Kind::Number: return num_ != 0.0 && !std::isnan(num_);
    case Kind::Text: return !text().empty();
    case Kind::List: return !items().empty();
  }
  return false;
}

void appendNumber(std::string& out, double value) {
  if (value == 0.0) {
    out += '0';
    return;
  }
  char buf[40];
  std::to_chars_result r;
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
  else
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 10);
  out.append(buf, r.ptr);
}

bool readBackNumber(double value, double& out) {
  if (value == 0.0) {  // "0", whatever the sign
    out = 0.0;
    return true;
  }
  if (!std::isfinite(value)) return false;
  const double a = std::fabs(value);
  if (a < 1e15 && value == std::trunc(value)) {  // every digit written: the value itself
    out = value;
    return true;
  }
  // Otherwise "%.10g": D, the ten digits rounded from the double's exact value (ties to even, as
  // to_chars rounds them), over a power of ten, which reads back as the number nearest to
  // D * 10^(E-9). With D below 2^53 and the power's exponent within 22 (where 10^n is exact),
  // one division or multiplication rounds to that same nearest number.
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal: far below the range
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int e = biased - 1075;  // a = m * 2^e
  using U128 = unsigned __int128;
  static constexpr auto kPow10 = [] {
    std::array<U128, 23> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  static constexpr double kPow10d[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  int exponent = static_cast<int>(std::floor(std::log10(a)));  // E, or one off: set right below
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (exponent < -13 || exponent > 31) return false;
    const int p = 9 - exponent;  // the ten digits are floor or ceiling of a * 10^p
    U128 whole;
    int beyondHalf;  // the rest against one half: -1, 0, 1
    if (p >= 0) {
      if (e >= 0) return false;  // a >= 2^52 has exponent 15 and more
      const int k = -e;
      if (k >= 127) return false;
      const U128 scaled = static_cast<U128>(m) * kPow10[static_cast<std::size_t>(p)];  // < 2^127
      whole = scaled >> k;
      const U128 rest = scaled & ((static_cast<U128>(1) << k) - 1);
      const U128 half = static_cast<U128>(1) << (k - 1);
      beyondHalf = rest > half ? 1 : rest == half ? 0 : -1;
    } else {
      U128 numerator = m, denominator = kPow10[static_cast<std::size_t>(-p)];
      if (e >= 0) {
        if (e > 73) return false;
        numerator <<= e;  // < 2^127
      } else {
        if (-e > 50) return false;
        denominator <<= -e;  // 10^22 * 2^50 < 2^124
      }
      whole = numerator / denominator;
      const U128 rest = numerator % denominator;
      beyondHalf = 2 * rest > denominator ? 1 : 2 * rest == denominator ? 0 : -1;
    }
    if (whole < 1000000000u) {
      --exponent;
      continue;
    }
    if (whole >= 10000000000u) {
      ++exponent;
      continue;
    }
    if (beyondHalf > 0 || (beyondHalf == 0 && (whole & 1))) ++whole;  // 10^10 at most: still exact
    const double digits = static_cast<double>(static_cast<std::uint64_t>(whole));
    const double read = p >= 0 ? digits / kPow10d[p] : digits * kPow10d[-p];
    out = value < 0 ? -read : read;
    return true;
  }
  return false;
}

namespace {
// Every value a book writes with a format goes through here; to_chars' fixed form spends most of
// its time on the general case (any magnitude, any precision). A double is m * 2^e exactly, so
// for the magnitudes books hold, m * 10^decimals fits in 128 bits and the rounded digits come from
// one shift, with ties (an exact half) to even as to_chars rounds them. Null for what does not
// fit (infinities, NaN, values of 2^63 and beyond), which to_chars then writes. The text ends at
// |end| (64 bytes hold the longest); returns where it starts.
char* fixedDigits(double value, int decimals, char* const end) {
  static constexpr std::uint64_t kPow10[16] = {1,           10,           100,           1000,
                                               10000,       100000,       1000000,       10000000,
                                               100000000,   1000000000,   10000000000,   100000000000,
                                               1000000000000, 10000000000000, 100000000000000,
                                               1000000000000000};
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) return nullptr;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int e = biased == 0 ? -1074 : biased - 1075;
  unsigned __int128 q;
  if (e >= 0) {
    if (e > 10) return nullptr;
    q = static_cast<unsigned __int128>(m << e) * kPow10[decimals];
  } else {
    const int k = -e;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * kPow10[decimals];  // < 2^103
    if (decimals <= 3 && k < 64) {
      // What books write most (up to three decimals, magnitudes from 2^-11): m < 2^53 and
      // 10^3 < 2^10, so the same rounding takes 64-bit shifts, which 128-bit ones are not.
      const std::uint64_t small = m * kPow10[decimals];
      std::uint64_t whole = small >> k;
      const std::uint64_t rest = small & ((std::uint64_t{1} << k) - 1);
      const std::uint64_t half = std::uint64_t{1} << (k - 1);
      if (rest > half || (rest == half && (whole & 1))) ++whole;
      q = whole;
    } else if (k >= 128) {
      q = 0;  // scaled < 2^103 < half of 2^k
    } else {
      q = scaled >> k;
      const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << k) - 1);
      const unsigned __int128 half = static_cast<unsigned __int128>(1) << (k - 1);
      if (rest > half || (rest == half && (q & 1))) ++q;
    }
  }
  // Written from the right: the decimals (with their leading zeros), the point, the whole part.
  char* d = end;
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const auto writeWhole = [&](std::uint64_t v) {  // at least one digit
    while (v >= 100) {
      const auto pair = static_cast<std::size_t>(v % 100) * 2;
      v /= 100;
      *--d = kPairs[pair + 1];
      *--d = kPairs[pair];
    }
    if (v >= 10) {
      *--d = kPairs[v * 2 + 1];
      *--d = kPairs[v * 2];
    } else {
      *--d = static_cast<char>('0' + v);
    }
  };
  // The decimals first; division by a constant is a multiplication, by 10^decimals it would not be.
  const auto writeFraction = [&](auto& v) {
    if (decimals == 0) return;
    int left = decimals;
    for (; left >= 2; left -= 2) {  // two digits a division, as the whole part
      const auto pair = static_cast<std::size_t>(v % 100) * 2;
      v /= 100;
      *--d = kPairs[pair + 1];
      *--d = kPairs[pair];
    }
    if (left == 1) {
      *--d = static_cast<char>('0' + static_cast<int>(v % 10));
      v /= 10;
    }
    *--d = '.';
  };
  if (q <= std::numeric_limits<std::uint64_t>::max()) {
    auto v = static_cast<std::uint64_t>(q);
    writeFraction(v);
    writeWhole(v);
  } else {
    // 128-bit division is a library call; only values beyond 2^64 take it.
    writeFraction(q);
    while (q > std::numeric_limits<std::uint64_t>::max()) {
      *--d = static_cast<char>('0' + static_cast<int>(q % 10));
      q /= 10;
    }
    writeWhole(static_cast<std::uint64_t>(q));
  }
  if (bits >> 63) *--d = '-';
  return d;
}
}  // namespace

void appendFixed(std::string& out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 15);
  char buf[400];  // the widest double with 15 decimals fits
  char* end = buf + sizeof buf;
  char* from = fixedDigits(value, decimals, end);
  if (!from) {
    auto w = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    from = buf;
    end = w.ec == std::errc() ? w.ptr : buf;
  }
  // "-0.00" is a sign without a value.
  if (from != end && *from == '-' && std::all_of(from + 1, end, [](char c) { return c == '0' || c == '.'; })) ++from;
  out.append(from, static_cast<std::size_t>(end - from));
}

void appendFixedTrimmed(std::string& out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 15);
  char buf[64];
  char* const end = buf + sizeof buf;
  const char* from = fixedDigits(value, decimals, end);
  const char* stop = end;
  if (from && decimals > 0) {  // the text has a point
    while (stop[-1] == '0') --stop;
    if (stop[-1] == '.') --stop;
  }
  if (!from) {
    // Infinities, NaN and values beyond 2^63, whose decimals are all zeros.
    const std::size_t start = out.size();
    appendFixed(out, value, decimals);
    if (out.find('.', start) != std::string::npos) {
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
    }
    return;
  }
  if (*from == '-' && stop - from == 2 && from[1] == '0') ++from;  // "-0" is a sign without a value
  out.append(from, static_cast<std::size_t>(stop - from));
}

std::string formatFixed(double value, int decimals) {
  std::string s;
  appendFixed(s, value, decimals);
  return s;
}

std::string formatNumber(double value) {
  std::string s;
  appendNumber(s, value);
  return s;
}

// Appended a run at a time rather than a byte at a time: most texts hold no quote at all.
void appendQuoted(std::string& out, std::string_view text) {
  out += '\'';
  for (std::size_t at = 0;;) {
    const std::size_t q = text.find('\'', at);
    if (q == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, q + 1 - at));
    out += '\'';
    at = q + 1;
  }
  out += '\'';
}

void Value::appendLiteral(std::string& out) const {
  switch (kind_) {
    case Kind::Number: appendNumber(out, num_); break;
    case Kind::Text: appendQuoted(out, text()); break;
    case Kind::List: {
      out += '[';
      bool first = true;
      for (const Value& item : items()) {
        if (!first) out += ',';
        first = false;
        item.appendLiteral(out);
        if (out.size() > kMaxText) tooLong();
      }
      out += ']';
      break;
    }
  }
}

std::string Value::toText() const {
  if (kind_ == Kind::Text) return text();
  std::string s;
  appendLiteral(s);
  return s;
}

namespace {
bool equal(const Value& a, const Value& b, long& budget) {
  if (--budget < 0) throw ExprError("comparison of lists too large");
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Value::Kind::Number: return a.number() == b.number();
    case Value::Kind::Text: return a.text() == b.text();
    case Value::Kind::List: {
      const auto& x = a.items();
      const auto& y = b.items();
      if (&x == &y) return true;
      if (x.size() != y.size()) return false;
      for (std::size_t k = 0; k < x.size(); ++k)
        if (!equal(x[k], y[k], budget)) return false;
      return true;
    }
  }
  return false;
}
}  // namespace

bool operator==(const Value& a, const Value& b) {
  long budget = 1'000'000;
  return equal(a, b, budget);
}

}  // namespace QZUtil
