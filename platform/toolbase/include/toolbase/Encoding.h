#pragma once
// Text encodings at the edges of the program. Everything inside is UTF-8; files whose format is
// fixed for an outside reader in GBK (code page 936) are converted here. Conversions never drop
// or truncate silently: invalid input gives an empty optional.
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

}  // namespace toolbase
