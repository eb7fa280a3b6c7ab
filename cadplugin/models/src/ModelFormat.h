#pragma once
// How the analysis-model files write real numbers.
#include <cstdio>
#include <string>

namespace linewright::models {

// Exponent form with a signed exponent of at least three digits (1.5000000000000000e+003), by
// default with the 17 significant digits that read back to the same double: millimetre
// coordinates of a long façade keep every digit. A format that fixes its digits (the thermal
// model's twelve decimals) passes them. Minus zero is written as zero.
inline std::string sci(double v, int decimals = 16) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", decimals, v == 0 ? 0.0 : v);
  std::string s = buf;
  const auto e = s.find('e');
  std::string digits = s.substr(e + 2);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return s.substr(0, e + 2) + digits;
}

}  // namespace linewright::models
