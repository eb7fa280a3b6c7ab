#pragma once
// Conversion between the percent codes a single-line text carries in its string and the
// formatted characters the multi-line text editor shows. Each editor line becomes one text.
#include <string>
#include <vector>

namespace linewright::text {

enum class HeightClass { Smaller = -1, Normal = 0, Larger = 1 };

// One character of the editor with its format. Symbol-face characters are the stand-ins the
// symbol font draws as plus-minus, degree, diameter and the reinforcing-bar grades.
struct RichChar {
  std::string ch;  // one UTF-8 character
  bool symbol = false;
  HeightClass height = HeightClass::Normal;
  bool underline = false;
  bool superscript = false;
  bool subscript = false;
  bool overline = false;  // %%o; kept so that editing a text does not lose it
  // A percent sign the text held as "%%%": never part of a control code typed after it.
  bool literal = false;
  bool operator==(const RichChar&) const = default;
};
using RichLine = std::vector<RichChar>;

// The face name of the symbol font.
inline constexpr const char* kSymbolFace = "小符号";

// Reads one coded text string into editor characters; every line starts plain.
RichLine readCodedLine(const std::string& coded);
std::vector<RichLine> readCodedLines(const std::vector<std::string>& coded);
// The coded string of one editor line; runs that reach the end of the line are not closed. A
// control code typed as its characters ("%%c12") is kept as typed, as TEXT takes it; other
// percent signs are written as such ("%%%").
std::string LineToCodes(const RichLine& line);
// The codes of one character after |prev| (a plain character at the start of a line): its
// format changes, then the character itself.
std::string CharToCodes(const RichChar& c, const RichChar& prev);

}  // namespace linewright::text
