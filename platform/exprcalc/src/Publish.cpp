#include <exprcalc/Publish.h>

#include <charconv>

namespace QZUtil {

namespace {
// What printf's "%.Ng" writes, which the precision form of to_chars is defined to write, without
// printf's format parsing and locale: every published number passes here.
std::string print(double v, int precision) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string quoteText(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '\'';
  for (char c : text) {
    if (c == '\'') s += '\'';
    s += c;
  }
  s += '\'';
  return s;
}

std::string formatNumber6(double value) { return print(value, 6); }
std::string formatNumberExact(double value) { return print(value, 17); }

std::string formatNumberStatement(std::string_view prefix, std::string_view name, double value) {
  std::string s(prefix);
  s.append(name);
  s += '=';
  s += formatNumber6(value);
  return s;
}

std::string formatIntStatement(std::string_view prefix, std::string_view name, long long value) {
  std::string s(prefix);
  s.append(name);
  s += '=';
  s += std::to_string(value);
  return s;
}

std::string formatTextStatement(std::string_view prefix, std::string_view name, std::string_view text) {
  std::string s(prefix);
  s.append(name);
  s += '=';
  s += quoteText(text);
  return s;
}

}  // namespace QZUtil
