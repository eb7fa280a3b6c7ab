/*
 * Converts text between memory and XML attribute values. On the way out, CsAsciiToXML turns markup
 * characters into entities and bytes outside 0x20 to 0x7E into numeric references, so its result
 * is printable ASCII. A byte that XML cannot carry travels as U+E000 plus its value; on the way
 * in, CsUTF8toASCII folds such characters back into single bytes. Byte 0x01 goes out as &#xE001;
 * and returns as 0x01.
 */
#include <tagparse/ConvertXML.h>

#include <cstdio>
#include <string_view>

#include <toolbase/Encoding.h>
#include <toolbase/QZString.h>

namespace {

// Bytes that XML cannot carry travel as characters of this private-use block.
constexpr char32_t kByteBlock = 0xE000;

bool inByteBlock(char32_t c) { return c >= kByteBlock && c <= kByteBlock + 0xFF; }

void appendReference(std::string& out, char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "&#x%X;", static_cast<unsigned>(c));
  out += buf;
}

// Decodes the well-formed UTF-8 sequence of two to four bytes at text[i]; 0 when there is none.
std::size_t decodeSequence(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len;
  char32_t min;
  // Bytes C0, C1 and F5 upwards cannot begin a well-formed sequence. C3 A9 gives the parts 0x03
  // and 0x29, so 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, min = 0x80, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, min = 0x800, cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, min = 0x10000, cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 gives 0, below 0x800), values past the Unicode range and
  // surrogates. cp is not to be used when 0 is returned.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Characters above 0x7F that XML 1.0 allows and the reader keeps as they are.
bool isPlainXmlChar(char32_t c) {
  // A real character of the block would be folded into one byte on reading, so its bytes are sent
  // singly: U+E041 goes out as &#xE0EE;&#xE081;&#xE081; and comes back whole.
  if (inByteBlock(c)) return false;
  return c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

}  // namespace

std::string CConvertXML::CsUTF8toASCII(const std::string& text, unsigned char) {
  // Text in memory is UTF-8 too: only characters of the byte block (lead byte 0xEE) change.
  if (text.find('\xEE') == std::string::npos) return text;
  QZUtil::StringPointer decoded = QZUtil::String::decode(text.c_str(), QZUtil::String::kUtf8);
  if (!decoded) return text;
  const std::u16string wide = decoded->getString();
  std::u16string_view view(wide);
  std::string out;
  out.reserve(text.size());
  // Start of the text not yet copied; the run before each block character is converted in one go.
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < view.size(); ++i) {
    if (!inByteBlock(view[i])) continue;
    out += toolbase::utf16ToUtf8(view.substr(runStart, i - runStart));
    out += static_cast<char>(view[i] - kByteBlock);
    runStart = i + 1;
  }
  out += toolbase::utf16ToUtf8(view.substr(runStart));
  return out;
}

std::ptrdiff_t CConvertXML::FindSpecial(const std::string& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b > 0x7E) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void CConvertXML::ReplaceSpecialChar(std::string& text, char c, const char* replacement) {
  const std::string_view with(replacement);
  // Searching on after the replacement keeps the ampersand of "&amp;" from being replaced again
  // without end.
  for (std::size_t at = text.find(c); at != std::string::npos; at = text.find(c, at + with.size()))
    text.replace(at, 1, with);
}

void CConvertXML::ReplaceSpecialChars(std::string& text) {
  ReplaceSpecialChar(text, '&', "&amp;");  // first: the other entities bring ampersands of their own
  ReplaceSpecialChar(text, '<', "&lt;");
  ReplaceSpecialChar(text, '>', "&gt;");
  ReplaceSpecialChar(text, '\'', "&apos;");
  ReplaceSpecialChar(text, '"', "&quot;");
}

void CConvertXML::ReplaceSpecialCharRange(std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t done = 0;
  for (std::ptrdiff_t found = FindSpecial(text); found >= 0; found = FindSpecial(text, done)) {
    const auto i = static_cast<std::size_t>(found);
    out.append(text, done, i - done);
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    // A parser turns literal tabs and line breaks in an attribute value into spaces, so they go
    // out as references.
    if (b == '\t' || b == '\n' || b == '\r' || b == 0x7F) {
      appendReference(out, b);
    } else if (b < 0x80) {
      appendReference(out, kByteBlock + b);
    } else {
      char32_t cp = 0;
      const std::size_t n = decodeSequence(text, i, cp);
      if (n && isPlainXmlChar(cp)) {
        appendReference(out, cp);
        len = n;
      } else {
        // One byte is consumed, so decoding starts afresh at the next: a stray 0xE9 becomes
        // &#xE0E9;.
        appendReference(out, kByteBlock + b);
      }
    }
    done = i + len;
  }
  out.append(text, done, std::string::npos);
  text.swap(out);
}

std::string CConvertXML::CsAsciiToXML(const std::string& text) {
  std::string out = text;
  // The order matters: the second step writes references with ampersands, which the first would
  // escape.
  ReplaceSpecialChars(out);
  ReplaceSpecialCharRange(out);
  return out;
}
