#include "toolbase/Rtf.h"

#include "toolbase/Encoding.h"

#include <array>
#include <charconv>

namespace toolbase::rtf {

namespace {

void appendUnit(std::string& out, unsigned unit) {
  // RTF reads \u as a signed 16-bit number.
  const int v = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
  char word[12] = {'\\', 'u'};
  char* end = std::to_chars(word + 2, word + sizeof word - 1, v).ptr;
  *end++ = '?';
  out.append(word, static_cast<std::size_t>(end - word));
}

// Printable ASCII that RTF reads as itself. A book is mostly such text, so it is copied a run at a
// time rather than byte by byte.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '\\' && c != '{' && c != '}';
  return plain;
}();

bool isPlain(char c) { return kPlain[static_cast<unsigned char>(c)]; }

// The code point of |sequence| (a lead byte and the continuation bytes after it) when it is
// exactly one well-formed UTF-8 character, as a book's text nearly always is; -1 otherwise, and
// the general decoder decides what it becomes.
long singleCodePoint(std::string_view sequence) {
  if (static_cast<unsigned char>(sequence[0]) < 0x80) return -1;
  std::size_t i = 0;
  const long cp = decodeUtf8(sequence, i);
  return i == sequence.size() ? cp : -1;
}

}  // namespace

void appendText(std::string& out, std::string_view text, TextOptions options) {
  out.reserve(out.size() + text.size() + text.size() / 4);
  std::size_t i = 0;
  while (i < text.size()) {
    if (isPlain(text[i])) {
      std::size_t j = i + 1;
      while (j < text.size() && isPlain(text[j])) ++j;
      out.append(text.data() + i, j - i);
      i = j;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      if (c == '\r' || c == '\n') {
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        out += options.lineEndEndsParagraph ? "\\par\n" : "\\line ";
      } else if (c == '\t') {
        out += "\\tab ";
      } else if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
      }
      // Other control characters have no place in a document.
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80 && j - i < 4) ++j;
    const std::string_view sequence = text.substr(i, j - i);
    i = j;
    const long cp = singleCodePoint(sequence);
    if (cp >= 0) {
      if (!options.unicodeEscapes) {
        out.append(sequence);
      } else if (cp >= 0x10000) {
        appendUnit(out, 0xD800 + ((cp - 0x10000) >> 10));
        appendUnit(out, 0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        appendUnit(out, static_cast<unsigned>(cp));
      }
      continue;
    }
    // Invalid bytes come out as U+FFFD.
    for (char16_t unit : utf8ToUtf16(sequence)) appendUnit(out, unit);
  }
}

std::string text(std::string_view t, TextOptions options) {
  std::string out;
  appendText(out, t, options);
  return out;
}

void appendRow(std::string& out, const Row& row) {
  const char* border = "\\brdrs\\brdrw10 ";
  out += "\\trowd\\trgaph108\\trleft0";
  for (const char* side : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"})
    out += std::string(side) + border;
  for (int edge : row.rightEdges) {
    for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) out += std::string(side) + border;
    out += "\\cellx" + std::to_string(edge);
  }
  out += "\n";
  for (std::size_t k = 0; k < row.rightEdges.size(); ++k) {
    out += "\\pard\\plain\\intbl\\qc {";
    if (k < row.cells.size()) out += row.cells[k];
    out += "}\\cell\n";
  }
  out += "\\row\n";
}

std::vector<int> equalColumns(int columns, int width) {
  std::vector<int> edges;
  if (columns <= 0) return edges;
  for (int k = 1; k <= columns; ++k) edges.push_back(static_cast<int>(static_cast<long long>(width) * k / columns));
  return edges;
}

}  // namespace toolbase::rtf
