/*
 * Stateless helpers bring a character format down to two faces, three heights and blue, with
 * normalised combining the face and height steps, while the rest work out wrap widths, raised
 * characters and whole points.
 */
#include "RichTextModel.h"

namespace linewright::richedit {

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

}  // namespace

int enlargedTwips(int defaultTwips) { return int(defaultTwips * 1.25); }
int reducedTwips(int defaultTwips) { return int(defaultTwips * 0.8); }

int normalisedTwips(int twips, int defaultTwips) {
  if (twips > defaultTwips) return enlargedTwips(defaultTwips);
  if (twips < defaultTwips) return reducedTwips(defaultTwips);
  return defaultTwips;
}

std::string normalisedFace(const std::string& face) {
  const std::string l = lower(face);
  if (l == lower(kDefaultFace) || l == lower(kSymbolFace)) return face;
  return kDefaultFace;
}

RunFormat normalised(const RunFormat& f, int defaultTwips) {
  RunFormat n;
  n.face = normalisedFace(f.face);
  // Half-points times 10 are twips: with a default of 200, 24 becomes 240, is enlarged to 250 and
  // returns as 25.
  n.halfPoints = normalisedTwips(f.halfPoints * 10, defaultTwips) / 10;
  n.superscript = f.superscript;
  // Raised wins when both flags are set.
  n.subscript = !f.superscript && f.subscript;
  n.underline = f.underline;
  // Struck-out characters stand for the overline code of drawing texts (%%o): kept.
  n.strike = f.strike;
  n.hasColour = true;
  n.colour = kBlue;
  return n;
}

int lineWidthForChars(int chars, double sampleHimetric) { return int(chars * sampleHimetric / 37.0); }

std::pair<std::u32string, std::vector<size_t>> caretSuperscripts(const std::u32string& text) {
  std::u32string t = text;
  std::vector<size_t> raised;
  size_t at = t.find(U'^');
  while (at != std::u32string::npos) {
    t.erase(at, 1);
    if (at < t.size()) raised.push_back(at);
    // The search resumes past the raised character, so "a^^b" gives "a^b" with only position 1
    // raised.
    at = t.find(U'^', at + 1);
  }
  return {t, raised};
}

// Half a point rounds up: 250 twips give 13.
int pointsOfTwips(int twips) { return (twips + 10) / 20; }

}  // namespace linewright::richedit
