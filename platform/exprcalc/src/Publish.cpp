#include <exprcalc/Publish.h>

#include <cstdio>

namespace QZUtil {

namespace {
std::string print(const char* fmt, double v) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, fmt, v);
  return std::string(buf, static_cast<std::size_t>(n));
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

std::string formatNumber6(double value) { return print("%g", value); }
std::string formatNumberExact(double value) { return print("%.17g", value); }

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
