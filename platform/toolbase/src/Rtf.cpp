#include "toolbase/Rtf.h"

#include "toolbase/Encoding.h"

namespace toolbase::rtf {

namespace {

void appendUnit(std::string& out, unsigned unit) {
  // RTF reads \u as a signed 16-bit number.
  const int v = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
  out += "\\u";
  out += std::to_string(v);
  out += '?';
}

}  // namespace

void appendText(std::string& out, std::string_view text, TextOptions options) {
  out.reserve(out.size() + text.size() + text.size() / 4);
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      if (c == '\r' || c == '\n') {
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        out += options.lineEndEndsParagraph ? "\\par\n" : "\\line ";
      } else if (c == '\t') {
        out += "\\tab ";
      } else if (c < 0x20 || c == 0x7F) {
        // Other control characters have no place in a document.
      } else {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += static_cast<char>(c);
      }
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80 && j - i < 4) ++j;
    const std::string_view sequence = text.substr(i, j - i);
    i = j;
    if (!options.unicodeEscapes && isValidUtf8(sequence)) {
      out.append(sequence);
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
