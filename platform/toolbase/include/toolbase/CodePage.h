#pragma once
// Text in a Windows ANSI code page (a drawing's $DWGCODEPAGE, such as "ANSI_936" for GBK), read
// into UTF-8 at the edge of the program.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolbase {

// The iconv name of a code page named as drawings name it ("ANSI_936" → "CP936"); empty when
// the name is of another form.
std::string codePageCharset(std::string_view name);
// Converts from the iconv character set; a sequence it does not hold (or one cut at the end)
// becomes U+FFFD and counts in |replaced|. Empty when iconv does not know the set.
std::optional<std::string> fromCharset(std::string_view bytes, const std::string& charset, size_t* replaced = nullptr);

}  // namespace toolbase
