#pragma once
// The RTF output primitives every report writer shares (calculation books, the optimiser's result
// files, the shell solver's tables): literal text, whatever it holds, and simple bordered table
// rows. A text written through these can never open or close a group or start a control word.
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace toolbase::rtf {

struct TextOptions {
  // Non-ASCII characters as \uN? escapes, so that any RTF reader shows them whatever its code
  // page; off for the report view, whose rich-edit control takes UTF-8 as it is.
  bool unicodeEscapes = true;
  // What a line end in the text becomes: "\line " keeps it inside the paragraph, "\par\n" ends
  // the paragraph.
  bool lineEndEndsParagraph = false;
};

// Appends |text| as literal RTF text: "\", "{" and "}" escaped, line ends as the options say
// (CR LF counts once), other control characters dropped.
void appendText(std::string& out, std::string_view text, TextOptions options = {});
std::string text(std::string_view text, TextOptions options = {});

// Writes straight into the end of a string. Room is made ahead of the writing a small step at a
// time (a large zero fill would cost more than the writing), and done() cuts the string to what
// was written; until then the string holds the room made as well.
class StringSink {
 public:
  explicit StringSink(std::string& s) : s_(&s), w_(s.data() + s.size()), end_(w_) {}
  // Writes over what |s| holds from |from| on: those bytes are the first room, made already.
  StringSink(std::string& s, std::size_t from) : s_(&s), w_(s.data() + from), end_(s.data() + s.size()) {}
  StringSink(const StringSink&) = delete;
  StringSink& operator=(const StringSink&) = delete;

  // Room for |n| more bytes at at().
  void room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - w_) < n) grow(n);
  }
  char*& at() { return w_; }
  char* limit() const { return end_; }  // the end of the room made
  // How many bytes the string holds before at(), and those written from |begin| on.
  std::size_t size() const { return static_cast<std::size_t>(w_ - s_->data()); }
  std::string_view since(std::size_t begin) const { return {s_->data() + begin, size() - begin}; }
  void put(std::string_view bytes) {
    while (bytes.size() > kGrowStep) {  // in steps, so that no zero fill is large
      put(bytes.substr(0, kGrowStep));
      bytes.remove_prefix(kGrowStep);
    }
    room(bytes.size());
    std::memcpy(w_, bytes.data(), bytes.size());
    w_ += bytes.size();
  }
  void put(char c) {
    room(1);
    *w_++ = c;
  }
  std::string& done() {
    s_->resize(static_cast<std::size_t>(w_ - s_->data()));
    end_ = w_;
    return *s_;
  }
  // Writes on after what others appended to the string since done().
  void resume() { w_ = end_ = s_->data() + s_->size(); }

 private:
  static constexpr std::size_t kGrowStep = 1024;
  void grow(std::size_t n);

  std::string* s_;
  char* w_;
  char* end_;
};

// For a writer that puts escaped text together with markup of its own in one pass (a
// calculation book's renderer): one character of non-ASCII text as appendText writes it.
struct UnitEscape {
  char bytes[15];  // the escape \uN?, at most 9 bytes; copied whole
  unsigned char length;
};
// The most bytes one character of text writes: an invalid sequence of four bytes, an escape each.
inline constexpr std::size_t kMaxCharRtf = 40;

namespace detail {
// The escapes of the UTF-16 units, 64 to a page, each page made when a text first needs it: a
// book is mostly Chinese, and copying an escape costs a fraction of making it. A page holds the
// units of one lead byte and one continuation byte of UTF-8 (or of one lead of two bytes), so
// that a character's bytes find their escape without its code point being put together.
inline constexpr unsigned kUnitsPerPage = 64;
extern std::atomic<const UnitEscape*> unitEscapePages[65536 / kUnitsPerPage];
const UnitEscape* makeUnitEscapePage(unsigned page);
[[gnu::always_inline]] inline const UnitEscape& unitEscape(unsigned page, unsigned k,
                                                           std::atomic<const UnitEscape*>* pages) {
  const UnitEscape* escapes = pages[page].load(std::memory_order_acquire);
  if (escapes == nullptr) [[unlikely]]
    escapes = makeUnitEscapePage(page);
  return escapes[k];
}
[[gnu::always_inline]] inline char* putEscape(const UnitEscape& e, char* w) {
  std::memcpy(w, &e, sizeof e);
  return w + e.length;
}
}  // namespace detail

// Where a writer of one character stopped: the next character of the text, the next byte of
// the output. Returned by value, so that a writer's pointers stay in registers.
struct Written {
  const char* next;
  char* w;
};

// The escape of a UTF-16 unit written at |w|, from |pages| (detail::unitEscapePages); returns the
// end of what it wrote.
[[gnu::always_inline]] inline char* putUnit(unsigned unit, char* w, std::atomic<const UnitEscape*>* pages) {
  return detail::putEscape(detail::unitEscape(unit / detail::kUnitsPerPage, unit % detail::kUnitsPerPage, pages), w);
}
// The same of the character of three bytes whose bytes are the low three of |x| (the first
// lowest), and of the one of two bytes.
[[gnu::always_inline]] inline char* putLead3(std::uint32_t x, char* w, std::atomic<const UnitEscape*>* pages) {
  return detail::putEscape(detail::unitEscape(((x & 0x0Fu) << 6) | ((x >> 8) & 0x3Fu), (x >> 16) & 0x3Fu, pages), w);
}
[[gnu::always_inline]] inline char* putLead2(std::uint32_t x, char* w, std::atomic<const UnitEscape*>* pages) {
  return detail::putEscape(detail::unitEscape(x & 0x1Fu, (x >> 8) & 0x3Fu, pages), w);
}

// What the general decoder makes of the bytes at |p| (a byte of 0x80 or above), written at |w|.
Written writeSequence(const char* p, const char* end, bool unicodeEscapes, char* w);

// The lead bytes of the characters decoded at once: of two bytes (U+0080 to U+07FF), and of three
// that can be neither overlong nor a surrogate (E1 to EC, EE, EF). A book's Chinese, Greek and
// signs are such characters.
constexpr bool isLead2(unsigned char c) { return c >= 0xC2 && c <= 0xDF; }
constexpr bool isLead3(unsigned char c) { return c >= 0xE1 && c <= 0xEF && c != 0xED; }

// The bytes from |p| on, the first in the lowest eight bits; bytes past |end| read as zero.
[[gnu::always_inline]] inline std::uint32_t loadFour(const char* p, const char* end) {
  if (end - p >= 4) {
    std::uint32_t x;
    std::memcpy(&x, p, 4);
    if constexpr (std::endian::native == std::endian::big)
      x = (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
    return x;
  }
  std::uint32_t x = 0;
  for (std::ptrdiff_t k = 0; k < end - p; ++k) x |= std::uint32_t{static_cast<unsigned char>(p[k])} << (8 * k);
  return x;
}

// The character whose lead byte |p| holds (isLead3, isLead2), written at |w| (room for
// kMaxCharRtf bytes) as appendText writes it. Followed by its continuation bytes and no stray
// one it is decoded here at once; anything else goes to the general decoder.
[[gnu::always_inline]] inline Written writeLead3(const char* p, const char* end, bool unicodeEscapes, char* w,
                                                 std::atomic<const UnitEscape*>* pages) {
  const std::uint32_t x = loadFour(p, end);
  if ((x & 0x00C0C000u) != 0x00808000u || (x & 0xC0000000u) == 0x80000000u || end - p < 3)
    return writeSequence(p, end, unicodeEscapes, w);
  if (!unicodeEscapes) {
    std::memcpy(w, p, 3);
    return {p + 3, w + 3};
  }
  return {p + 3, putLead3(x, w, pages)};
}
[[gnu::always_inline]] inline Written writeLead2(const char* p, const char* end, bool unicodeEscapes, char* w,
                                                 std::atomic<const UnitEscape*>* pages) {
  const std::uint32_t x = loadFour(p, end);
  if ((x & 0xC000u) != 0x8000u || (x & 0xC00000u) == 0x800000u || end - p < 2)
    return writeSequence(p, end, unicodeEscapes, w);
  if (!unicodeEscapes) {
    std::memcpy(w, p, 2);
    return {p + 2, w + 2};
  }
  return {p + 2, putLead2(x, w, pages)};
}
inline Written writeNonAscii(const char* p, const char* end, bool unicodeEscapes, char* w) {
  const auto c = static_cast<unsigned char>(*p);
  if (isLead3(c)) return writeLead3(p, end, unicodeEscapes, w, detail::unitEscapePages);
  if (isLead2(c)) return writeLead2(p, end, unicodeEscapes, w, detail::unitEscapePages);
  return writeSequence(p, end, unicodeEscapes, w);
}

// One table row with single borders. Each cell holds formed RTF (text through appendText, runs,
// superscripts); |rightEdges| are the cells' right boundaries in twips, one per cell.
struct Row {
  std::vector<int> rightEdges;
  std::vector<std::string> cells;
};
void appendRow(std::string& out, const Row& row);

// Right boundaries of |columns| equal cells across |width| twips.
std::vector<int> equalColumns(int columns, int width);

}  // namespace toolbase::rtf
