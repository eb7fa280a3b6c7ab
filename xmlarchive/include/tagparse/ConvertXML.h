#pragma once
// Text conversions between the archive's XML and text in memory (UTF-8).
//
// XML 1.0 cannot carry control characters other than tab, line feed and carriage return, not
// even as references, and the archive also has to keep bytes that are not valid UTF-8. Such a
// byte b is written as the private-use character U+E000 + b and turned back into the byte on
// reading; a private-use character of that block in the text itself is written byte by byte
// the same way, so every byte string survives the round trip.
#include <cstddef>
#include <string>

class CConvertXML {
 public:
  virtual ~CConvertXML() = default;

  // Text from the parser (UTF-8) as text in memory; the second argument is not used.
  static std::string CsUTF8toASCII(const std::string& text, unsigned char unused = 0);
  // The value escaped for an attribute: the five predefined entities, every other character
  // outside printable ASCII as a hexadecimal character reference. The result is 7-bit ASCII.
  static std::string CsAsciiToXML(const std::string& text);

 private:
  // The escaping's steps. The index of the first byte from |from| on below 0x20 or above 0x7E,
  // or -1; every occurrence of one byte replaced by a text (the replacement is not scanned
  // again); the five predefined entities; the character references of everything outside
  // printable ASCII.
  static std::ptrdiff_t FindSpecial(const std::string& text, std::size_t from = 0);
  static void ReplaceSpecialChar(std::string& text, char c, const char* replacement);
  static void ReplaceSpecialChars(std::string& text);
  static void ReplaceSpecialCharRange(std::string& text);
};
