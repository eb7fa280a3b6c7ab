#include "toolbase/Rtf.h"

#include "toolbase/Encoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <mutex>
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

// Printable ASCII that RTF reads as itself. A book is mostly such text, so it is copied a run at a
// time rather than byte by byte.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '\\' && c != '{' && c != '}';
  return plain;
}();

// The code point of |sequence| (a lead byte and the continuation bytes after it) when it is
// exactly one well-formed UTF-8 character, as a book's text nearly always is; -1 otherwise, and
// the general decoder decides what it becomes.
long singleCodePoint(std::string_view sequence) {
  if (static_cast<unsigned char>(sequence[0]) < 0x80) return -1;
  std::size_t i = 0;
  const long cp = decodeUtf8(sequence, i);
  return i == sequence.size() ? cp : -1;
}

// The input bytes written between two checks for room: their RTF (6 bytes a byte at most, a
// line end's "\\line ") stays below the size whose zero fill the C library does byte by byte.
constexpr std::size_t kBlock = 128;

}  // namespace

namespace detail {

std::atomic<const UnitEscape*> unitEscapePages[65536 / kUnitsPerPage];

const UnitEscape* makeUnitEscapePage(unsigned page) {
  static std::mutex making;
  const std::lock_guard<std::mutex> lock(making);
  if (const UnitEscape* made = unitEscapePages[page].load(std::memory_order_acquire)) return made;
  auto* escapes = new UnitEscape[kUnitsPerPage];  // kept as long as the process runs
  for (unsigned k = 0; k < kUnitsPerPage; ++k)
    escapes[k].length =
        static_cast<unsigned char>(writeUnit(escapes[k].bytes, page * kUnitsPerPage + k) - escapes[k].bytes);
  unitEscapePages[page].store(escapes, std::memory_order_release);
  return escapes;
}

}  // namespace detail

Written writeSequence(const char* p, const char* end, bool unicodeEscapes, char* w) {
  const char* q = p + 1;
  while (q < end && (static_cast<unsigned char>(*q) & 0xC0) == 0x80 && q - p < 4) ++q;
  const std::string_view sequence(p, static_cast<std::size_t>(q - p));
  const long cp = singleCodePoint(sequence);
  if (cp >= 0) {
    if (!unicodeEscapes) {
      std::memcpy(w, sequence.data(), sequence.size());
      w += sequence.size();
    } else if (cp >= 0x10000) {
      w = writeUnit(w, static_cast<unsigned>(0xD800 + ((cp - 0x10000) >> 10)));
      w = writeUnit(w, static_cast<unsigned>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      w = writeUnit(w, static_cast<unsigned>(cp));
    }
    return {q, w};
  }
  // Invalid bytes come out as U+FFFD.
  for (char16_t unit : utf8ToUtf16(sequence)) w = writeUnit(w, unit);
  return {q, w};
}

void StringSink::grow(std::size_t n) {
  const std::size_t used = static_cast<std::size_t>(w_ - s_->data());
  // Room ahead in proportion to the string's capacity: a string made for a short text stays short.
  s_->resize(std::max(s_->size(), used + n) + std::min(kGrowStep, s_->capacity()));
  w_ = s_->data() + used;
  end_ = s_->data() + s_->size();
}

void appendText(std::string& out, std::string_view text, TextOptions options) {
  // Written straight into |out|: a book's text is mostly Chinese, a \uN? escape per character.
  const std::string_view lineEnd = options.lineEndEndsParagraph ? "\\par\n" : "\\line ";
  StringSink sink(out);
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* const stop = end - p > static_cast<std::ptrdiff_t>(kBlock) ? p + kBlock : end;
    sink.room(6 * static_cast<std::size_t>(stop - p) + kMaxCharRtf);
    char* w = sink.at();
    while (p < stop) {
      if (kPlain[static_cast<unsigned char>(*p)]) {
        const char* q = p + 1;
        while (q < stop && kPlain[static_cast<unsigned char>(*q)]) ++q;
        std::memcpy(w, p, static_cast<std::size_t>(q - p));
        w += q - p;
        p = q;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c >= 0x80) {
        const Written written = writeNonAscii(p, end, options.unicodeEscapes, w);
        p = written.next;
        w = written.w;
        continue;
      }
      ++p;
      if (c == '\r' || c == '\n') {
        if (c == '\r' && p < end && *p == '\n') ++p;
        std::memcpy(w, lineEnd.data(), lineEnd.size());
        w += lineEnd.size();
      } else if (c == '\t') {
        std::memcpy(w, "\\tab ", 5);
        w += 5;
      } else if (c == '\\' || c == '{' || c == '}') {
        w[0] = '\\';
        w[1] = static_cast<char>(c);
        w += 2;
      }
      // Other control characters have no place in a document.
    }
    sink.at() = w;
  }
  sink.done();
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
