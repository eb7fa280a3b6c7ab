#pragma once
// The small typographic model of texts that end up in drawings: one default face, one symbol
// face, one default character height and three height classes (reduced 0.8, normal, enlarged
// 1.25 of the default), underline, lowered and raised characters, all in blue. The shared rich
// text control applies it; here it is without a window.
#include <string>
#include <utility>
#include <vector>

#include "RtfText.h"

namespace linewright::richedit {

inline constexpr const char* kDefaultFace = "宋体";
inline constexpr const char* kSymbolFace = "小符号";
inline constexpr int kDefaultTwips = 200;  // 10 points
inline constexpr std::uint32_t kBlue = 0x0000FF;

// The height of a class, truncated to whole twips.
int enlargedTwips(int defaultTwips = kDefaultTwips);
int reducedTwips(int defaultTwips = kDefaultTwips);
// The class a height falls in: above the default enlarged, below it reduced.
int normalisedTwips(int twips, int defaultTwips = kDefaultTwips);
// The default face, unless |face| is the default or the symbol face (ASCII case ignored).
std::string normalisedFace(const std::string& face);
// One character's format brought to the model: the face and height above, blue, and of the
// effects only raised, else lowered, underline and strike-out (the overline code) kept.
RunFormat normalised(const RunFormat& f, int defaultTwips = kDefaultTwips);

// The wrap width for |chars| characters per line, from the width of the 20-character sample
// "abcdefghijABCDEFGHIJ" in hundredths of a millimetre: chars × sample / 37, truncated.
int lineWidthForChars(int chars, double sampleHimetric);

// The text with each "^" removed and the character after it raised: the positions (in
// characters of the result) that are raised. A "^" after a "^" is itself raised; a last "^"
// simply goes.
std::pair<std::u32string, std::vector<size_t>> caretSuperscripts(const std::u32string& text);

// Points of a height in twips as the rich text control takes them (whole points, rounded).
int pointsOfTwips(int twips);

}  // namespace linewright::richedit
