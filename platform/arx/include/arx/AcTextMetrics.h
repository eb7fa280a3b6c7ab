// Text metrics of the host: the advance of each character as a fraction of the text height.
// A text style's shape fonts give exact advances: the font's own advance of each glyph over the
// font's height; big fonts take the characters outside ASCII by their GBK codes. Characters
// no font holds, and text without a font found, take the fixed advances: wide (CJK) characters
// are square, the others take the narrow advance of the stroke font.
#pragma once

#include <string>
#include <utility>
#include <vector>

class AcDbDatabase;
class AcDbObjectId;

namespace arxtext {
// A single-line text as it is drawn: the control codes "%%c", "%%d", "%%p" and "%%%" become
// Ø, ° , ± and %; "%%u" and "%%o" switch a line under or over the text on and off. Other
// "%%" sequences stay as they are. A tab, as drawing files write it ("^I") or as it stands,
// is a tab ('\t'), and "^ " a caret.
struct Shown {
    std::string text;
    std::vector<std::pair<size_t, size_t>> underlined, overlined;  // byte ranges [from, to) of text
};
Shown shownText(const std::string& utf8);

// A line cut at its tabs: each piece between them, where it starts in the line's text (bytes)
// and along the line (in the units of advance()). A tab steps to the next tab stop after what
// comes before it: to the next of `stops` (ascending), then every kTabStep after the last.
struct TabPiece {
    std::string text;
    size_t from = 0;
    double at = 0;
};
constexpr double kTabStep = 4;  // text heights, as CAD's default tab stops stand
// The first stop after `at` (units of advance()).
double nextTabStop(double at, const std::vector<double>& stops = {});
std::vector<TabPiece> tabPieces(const std::string& line, const AcDbObjectId& textStyle,
                                const std::vector<double>& stops = {});
// Where the line's last piece ends.
double tabbedAdvance(const std::string& line, const AcDbObjectId& textStyle, const std::vector<double>& stops = {});

constexpr double kNarrowAdvance = 2.0 / 3.0;
constexpr double kWideAdvance = 1.0;
// Width of a UTF-8 string at height 1 and width factor 1, in the fixed advances.
double advance(const std::string& utf8);
// The same with the style's fonts (file names as the style stores them: "txt", "gbcbig.shx").
// Fonts are looked for as acedFindFile does, then in Fonts/ beside the program.
double advance(const std::string& utf8, const std::string& fontFile, const std::string& bigFontFile);
// With the fonts of a text style record; the fixed advances for a null or stale id.
double advance(const std::string& utf8, const AcDbObjectId& textStyle);
// Forgets the fonts read so far (after fonts were changed on disk).
void clearFontCache();

// The pen strokes of a string in the style's shape fonts, at height 1 and width factor 1, from
// the insertion point (y up): each stroke a run of points. Characters no font holds advance as
// in advance() and draw nothing. False, and nothing, when neither font is found.
struct Stroke {
    std::vector<std::pair<double, double>> points;
};
bool strokes(const std::string& utf8, const AcDbObjectId& textStyle, std::vector<Stroke>& out);
}  // namespace arxtext
