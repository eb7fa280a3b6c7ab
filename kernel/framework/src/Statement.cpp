#include "calccore/Statement.h"

#include <exprcalc/Publish.h>

namespace calccore {

std::string FormatNumber(double value) { return QZUtil::formatNumber6(value); }
std::string QuoteText(std::string_view text) { return QZUtil::quoteText(text); }

std::string AssignNumber(std::string_view name, double value) {
  return QZUtil::formatNumberStatement("", name, value);
}
std::string AssignExactNumber(std::string_view name, double value) {
  std::string s(name);
  s += '=';
  s += QZUtil::formatNumberExact(value);
  return s;
}
std::string AssignInt(std::string_view name, long value) {
  return QZUtil::formatIntStatement("", name, value);
}
std::string AssignText(std::string_view name, std::string_view text) {
  return QZUtil::formatTextStatement("", name, text);
}

}  // namespace calccore
