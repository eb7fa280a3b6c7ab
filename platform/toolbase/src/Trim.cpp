#include "toolbase/Trim.h"

#include "toolbase/Encoding.h"

namespace toolbase {

namespace {

bool IsBlank(long c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');  // tab, LF, VT, FF, CR
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// The length of the blank that starts at |i|, 0 for none.
std::size_t BlankAt(std::string_view s, std::size_t i) {
  std::size_t next = i;
  return IsBlank(decodeUtf8(s, next)) ? next - i : 0;
}

// The length of the blank that ends at |e|, 0 for none. A character is at most four bytes, its
// first one no continuation byte.
std::size_t BlankBefore(std::string_view s, std::size_t b, std::size_t e) {
  std::size_t start = e - 1;
  while (start > b && e - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t next = start;
  return IsBlank(decodeUtf8(s, next)) && next == e ? e - start : 0;
}

}  // namespace

std::string_view Trim(std::string_view text, TrimEnds ends) {
  std::size_t b = 0, e = text.size();
  if (ends != TrimEnds::kBack) {
    while (b < e) {
      const std::size_t n = BlankAt(text, b);
      if (n == 0) break;
      b += n;
    }
  }
  if (ends != TrimEnds::kFront) {
    while (e > b) {
      const std::size_t n = BlankBefore(text, b, e);
      if (n == 0) break;
      e -= n;
    }
  }
  return text.substr(b, e - b);
}

}  // namespace toolbase
