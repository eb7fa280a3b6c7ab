// Text metrics of the host: the advance of each character as a fraction of the text height.
// Wide (CJK) characters are square; the others take the narrow advance of the stroke font.
#pragma once

#include <string>

namespace arxtext {
constexpr double kNarrowAdvance = 2.0 / 3.0;
constexpr double kWideAdvance = 1.0;
// Width of a UTF-8 string at height 1 and width factor 1.
double advance(const std::string& utf8);
}  // namespace arxtext
