/*
 * Implements a string class with numbered placeholders, holding UTF-8 in s_. Each arg overload
 * turns its value into text, pads it and hands it to substitute, which fills the lowest-numbered
 * marker and returns a new String. Chained calls therefore fill %1, %2 and so on in turn. decode
 * brings outside bytes in as UTF-8, and getString gives them out as UTF-16.
 */
#include "toolbase/QZString.h"

#include <cstdio>
#include <vector>

#include "toolbase/Encoding.h"

namespace QZUtil {
namespace {

constexpr int kGbk = 2025;

struct Marker {
  std::size_t pos;
  std::size_t len;
  int number;
};

// Finds every "%N" marker (one or two digits, N in 1..99).
std::vector<Marker> markers(const std::string& s) {
  std::vector<Marker> out;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '%' || s[i + 1] < '0' || s[i + 1] > '9') continue;
    int n = s[i + 1] - '0';
    std::size_t len = 2;
    if (i + 2 < s.size() && s[i + 2] >= '0' && s[i + 2] <= '9') {
      n = n * 10 + (s[i + 2] - '0');
      len = 3;
    }
    // %0 is no marker, while %05 counts as number 5 with length 3.
    if (n < 1) continue;
    out.push_back({i, len, n});
    // Skips the marker's digits; the loop's own ++i covers the last step. Of %123 the marker is
    // %12, and the 3 stays text.
    i += len - 1;
  }
  return out;
}

// Pads |text| to |fieldWidth|; with a zero fill on the right-aligned number the sign stays in front.
std::string pad(std::string text, int fieldWidth, char fill, bool numeric) {
  // A negative width means left-aligned. Widths count bytes, so a Chinese character in UTF-8 uses
  // up three.
  const std::size_t width = static_cast<std::size_t>(fieldWidth < 0 ? -fieldWidth : fieldWidth);
  if (text.size() >= width) return text;
  const std::size_t n = width - text.size();
  if (fieldWidth < 0) return text + std::string(n, fill);
  // "-5" in width 4 becomes "-005", not "0-05".
  if (numeric && fill == '0' && !text.empty() && (text[0] == '-' || text[0] == '+'))
    return text.substr(0, 1) + std::string(n, '0') + text.substr(1);
  return std::string(n, fill) + text;
}

}  // namespace

String String::substitute(const std::string& replacement) const {
  const auto found = markers(s_);
  // With no marker left the value is appended, so it still shows up in the result.
  if (found.empty()) return String(s_ + replacement);
  // Above the largest possible marker, 99.
  int lowest = 100;
  for (const auto& m : found)
    if (m.number < lowest) lowest = m.number;
  std::string out;
  out.reserve(s_.size() + replacement.size());
  std::size_t from = 0;
  for (const auto& m : found) {
    // Every marker with the lowest number is filled: "%2 of %1, %1" with "a" gives "%2 of a, a",
    // leaving %2 for the next call.
    if (m.number != lowest) continue;
    out.append(s_, from, m.pos - from);
    out += replacement;
    from = m.pos + m.len;
  }
  out.append(s_, from, std::string::npos);
  return String(std::move(out));
}

String String::arg(double value, int fieldWidth, char format, int precision, char fill) const {
  switch (format) {
    case 'f': case 'e': case 'E': case 'g': case 'G': break;
    default: format = 'g';
  }
  if (precision < 0) precision = 6;
  // Builds "%.*f" or the like; format was limited above to conversions that take a double.
  char spec[8] = {'%', '.', '*', format, 0};
  const int n = std::snprintf(nullptr, 0, spec, precision, value);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) std::snprintf(text.data(), text.size() + 1, spec, precision, value);
  return substitute(pad(std::move(text), fieldWidth, fill, true));
}

String String::arg(long long value, int fieldWidth, char fill) const {
  return substitute(pad(std::to_string(value), fieldWidth, fill, true));
}

String String::arg(const String& text, int fieldWidth, char fill) const {
  return substitute(pad(text.s_, fieldWidth, fill, false));
}

// Returns null for null bytes, for an encoding other than the two handled, and for input that is
// malformed in the given one. Input ends at its first zero byte.
StringPointer String::decode(const char* bytes, int encoding) {
  if (!bytes) return nullptr;
  const std::string_view in(bytes);
  if (encoding == kUtf8) {
    if (!toolbase::isValidUtf8(in)) return nullptr;
    return std::make_unique<String>(in);
  }
  if (encoding == kGbk) {
    auto out = toolbase::gbkToUtf8(in);
    if (!out) return nullptr;
    return std::make_unique<String>(std::move(*out));
  }
  return nullptr;
}

std::u16string String::getString() const { return toolbase::utf8ToUtf16(s_); }

}  // namespace QZUtil
