#pragma once
// The one trim of the programs: text a user typed, pasted or a file holds, stripped of blanks at
// its ends before it is read or compared. Inline: the drawing reader trims every value it reads.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "toolbase/Encoding.h"

namespace toolbase {

enum class TrimEnds { kBoth, kFront, kBack };

namespace trim_detail {

inline bool IsBlank(long c) {
  if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r');  // tab, LF, VT, FF, CR
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Whether a character starting with byte |c| can be a blank: an ASCII blank, or the first byte of
// U+0085 or U+00A0 (C2), U+1680 (E1), U+2000-U+205F (E2) or U+3000 (E3). Any other text (a Chinese
// one's ends, mostly) is told from its first byte, without decoding it.
inline bool MayStartBlank(unsigned char c) {
  return c < 0x80 ? c == ' ' || (c >= '\t' && c <= '\r') : c == 0xC2 || (c >= 0xE1 && c <= 0xE3);
}

// The length of the blank that starts at |i|, 0 for none.
inline std::size_t BlankAt(std::string_view s, std::size_t i) {
  if (!MayStartBlank(static_cast<unsigned char>(s[i]))) return 0;
  std::size_t next = i;
  return IsBlank(decodeUtf8(s, next)) ? next - i : 0;
}

// The length of the blank that ends at |e| (after |b|), 0 for none. A character is at most four
// bytes, its first one no continuation byte.
inline std::size_t BlankBefore(std::string_view s, std::size_t b, std::size_t e) {
  std::size_t start = e - 1;
  while (start > b && e - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  if (!MayStartBlank(static_cast<unsigned char>(s[start]))) return 0;
  std::size_t next = start;
  return IsBlank(decodeUtf8(s, next)) && next == e ? e - start : 0;
}

template <class S>
concept Temporary = !std::is_lvalue_reference_v<S> && std::is_same_v<std::remove_cv_t<S>, std::string>;

}  // namespace trim_detail

// |text| without the blanks at its ends (both, or only the front or the back). Blanks are the
// ASCII white space (space, tab, CR, LF, VT, FF) and the Unicode spaces a user's text brings:
// what an input method types (the ideographic space U+3000 of a Chinese one, the no-break space
// U+00A0) and what pasting from other programs brings (U+0085, U+1680, U+2000-U+200A, U+2028,
// U+2029, U+202F, U+205F). Text is UTF-8; a byte that starts no valid character ends the trim
// there. The view points into |text|.
inline std::string_view Trim(std::string_view text, TrimEnds ends = TrimEnds::kBoth) {
  std::size_t b = 0, e = text.size();
  if (ends != TrimEnds::kBack) {
    while (b < e) {
      const std::size_t n = trim_detail::BlankAt(text, b);
      if (n == 0) break;
      b += n;
    }
  }
  if (ends != TrimEnds::kFront) {
    while (e > b) {
      const std::size_t n = trim_detail::BlankBefore(text, b, e);
      if (n == 0) break;
      e -= n;
    }
  }
  return text.substr(b, e - b);
}

// A temporary string is trimmed into a string of its own, as a view into it would dangle once
// the statement ends.
template <trim_detail::Temporary S>
std::string Trim(S&& text, TrimEnds ends = TrimEnds::kBoth) {
  std::string owned(std::move(text));
  const std::string_view kept = Trim(std::string_view(owned), ends);
  owned.erase(static_cast<std::size_t>(kept.data() - owned.data()) + kept.size());
  owned.erase(0, static_cast<std::size_t>(kept.data() - owned.data()));
  return owned;
}

}  // namespace toolbase
