#include "toolbase/Rtf.h"

#include "toolbase/Encoding.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

namespace toolbase::rtf {

namespace {

// Writes one UTF-16 unit as its escape at |p| (at most 9 bytes: "\u-32768?"); RTF reads \u as a
// signed 16-bit number. Returns the end.
char* writeUnit(char* p, unsigned unit) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  int v = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
  *p++ = '\\';
  *p++ = 'u';
  if (v < 0) {
    *p++ = '-';
    v = -v;
  }
  const auto pair = [&p](int twoDigits) {
    std::memcpy(p, kPairs + 2 * twoDigits, 2);
    p += 2;
  };
  if (v >= 10000) {
    // Five digits: every Chinese character (U+4E00 to U+9FFF reads as 19968 to 32767, or as
    // -32768 to -24577).
    const int rest = v % 10000;
    *p++ = static_cast<char>('0' + v / 10000);
    pair(rest / 100);
    pair(rest % 100);
  } else if (v >= 1000) {
    pair(v / 100);
    pair(v % 100);
  } else if (v >= 100) {
    *p++ = static_cast<char>('0' + v / 100);
    pair(v % 100);
  } else if (v >= 10) {
    pair(v);
  } else {
    *p++ = static_cast<char>('0' + v);
  }
  *p++ = '?';
  return p;
}

// The escapes of the Chinese characters (U+4E00 to U+9FFF), made once: a book is mostly
// Chinese, and copying a character's escape costs a fraction of making it.
constexpr unsigned kHanFirst = 0x4E00, kHanCount = 0xA000 - 0x4E00;
struct HanEscape {
  char bytes[15];  // the escape, at most 9 bytes, copied whole
  unsigned char length;
};
const HanEscape* HanEscapes() {
  static const std::vector<HanEscape> escapes = [] {
    std::vector<HanEscape> all(kHanCount);
    for (unsigned k = 0; k < kHanCount; ++k)
      all[k].length = static_cast<unsigned char>(writeUnit(all[k].bytes, kHanFirst + k) - all[k].bytes);
    return all;
  }();
  return escapes.data();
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
  // Written through a buffer of its own and appended a block at a time: a book's text is mostly
  // Chinese, a \uN? escape per character, and appending each one costs more than making it.
  char buffer[2048];
  constexpr std::size_t kRoom = 40;  // the most one character writes (an invalid sequence: 4 escapes)
  char* p = buffer;
  const auto flush = [&] {
    out.append(buffer, static_cast<std::size_t>(p - buffer));
    p = buffer;
  };
  const auto room = [&] { return static_cast<std::size_t>(buffer + sizeof buffer - p); };
  // Fetched once: the table's guard would otherwise be checked for every Chinese character.
  const HanEscape* const han = options.unicodeEscapes ? HanEscapes() : nullptr;
  std::size_t i = 0;
  while (i < text.size()) {
    if (room() < kRoom) flush();
    if (isPlain(text[i])) {
      std::size_t j = i + 1;
      while (j < text.size() && isPlain(text[j])) ++j;
      const std::size_t n = j - i;
      if (n > room()) {
        flush();
        out.append(text.data() + i, n);
      } else {
        std::memcpy(p, text.data() + i, n);
        p += n;
      }
      i = j;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      const auto put = [&](std::string_view s) {
        std::memcpy(p, s.data(), s.size());
        p += s.size();
      };
      if (c == '\r' || c == '\n') {
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        put(options.lineEndEndsParagraph ? "\\par\n" : "\\line ");
      } else if (c == '\t') {
        put("\\tab ");
      } else if (c == '\\' || c == '{' || c == '}') {
        *p++ = '\\';
        *p++ = static_cast<char>(c);
      }
      // Other control characters have no place in a document.
      continue;
    }
    // A character of three bytes that can be neither overlong nor a surrogate, followed by no
    // stray continuation byte: the Chinese of a book, decoded here at once.
    if (c >= 0xE1 && c != 0xED && i + 2 < text.size()) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]), b2 = static_cast<unsigned char>(text[i + 2]);
      if (c <= 0xEF && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 &&
          (i + 3 >= text.size() || (static_cast<unsigned char>(text[i + 3]) & 0xC0) != 0x80)) {
        if (options.unicodeEscapes) {
          const unsigned unit = ((c & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
          if (unit - kHanFirst < kHanCount) {
            const HanEscape& e = han[unit - kHanFirst];
            std::memcpy(p, e.bytes, sizeof e.bytes);
            p += e.length;
          } else {
            p = writeUnit(p, unit);
          }
        } else {
          std::memcpy(p, text.data() + i, 3);
          p += 3;
        }
        i += 3;
        continue;
      }
    }
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80 && j - i < 4) ++j;
    const std::string_view sequence = text.substr(i, j - i);
    i = j;
    const long cp = singleCodePoint(sequence);
    if (cp >= 0) {
      if (!options.unicodeEscapes) {
        std::memcpy(p, sequence.data(), sequence.size());
        p += sequence.size();
      } else if (cp >= 0x10000) {
        p = writeUnit(p, static_cast<unsigned>(0xD800 + ((cp - 0x10000) >> 10)));
        p = writeUnit(p, static_cast<unsigned>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      } else {
        p = writeUnit(p, static_cast<unsigned>(cp));
      }
      continue;
    }
    // Invalid bytes come out as U+FFFD.
    for (char16_t unit : utf8ToUtf16(sequence)) p = writeUnit(p, unit);
  }
  flush();
}

std::string text(std::string_view t, TextOptions options) {
  std::string out;
  appendText(out, t, options);
  return out;
}

void appendRow(std::string& out, const Row& row) {
  // The fixed words of a row are put together once: a book writes thousands of rows.
  static const auto [rowStart, cellBorders] = [] {
    const std::string border = "\\brdrs\\brdrw10 ";
    std::string start = "\\trowd\\trgaph108\\trleft0", cell;
    for (const char* side : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr", "\\trbrdrh", "\\trbrdrv"})
      start += side + border;
    for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) cell += side + border;
    cell += "\\cellx";
    return std::pair{start, cell};
  }();
  out += rowStart;
  for (int edge : row.rightEdges) {
    out += cellBorders;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, edge).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
  }
  out += '\n';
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
