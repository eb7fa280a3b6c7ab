#pragma once
// Text encodings at the edges of the program. Everything inside is UTF-8; files whose format is
// fixed for an outside reader in GBK (code page 936) are converted here. Conversions never drop
// or truncate silently: invalid input gives an empty optional.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolbase {

// UTF-8 to GBK. Empty when the input is not valid UTF-8 or holds a character GBK lacks.
std::optional<std::string> utf8ToGbk(std::string_view utf8);
// GBK to UTF-8. Empty when the input is not valid GBK.
std::optional<std::string> gbkToUtf8(std::string_view gbk);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// UTF-8 to UTF-16. Invalid sequences become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// The code point at |i|, advancing past it; -1 for an invalid sequence (overlong, surrogate, beyond
// U+10FFFF, cut or with a wrong continuation byte), advancing by one byte. Inline: the book's RTF
// writer decodes every non-ASCII character of every book with it.
inline long decodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len;
  long cp;
  long min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return -1;
  }
  if (i + len > s.size()) {
    ++i;
    return -1;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += len;
  return cp;
}

}  // namespace toolbase
