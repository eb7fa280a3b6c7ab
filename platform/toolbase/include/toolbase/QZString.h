#pragma once
// QZUtil::String: the utility library's text class. It holds bytes; by convention UTF-8 text,
// but it may also carry binary data (rendered pictures travel inside one), so it never assumes
// zero termination of its content.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace QZUtil {

class String;
using StringPointer = std::unique_ptr<String>;

class String {
 public:
  // Encoding numbers accepted by decode (the IANA MIB enum numbers).
  static constexpr int kUtf8 = 106;

  String() = default;
  String(const char* text) : s_(text ? text : "") {}
  String(const char* bytes, std::size_t n) : s_(bytes ? std::string(bytes, n) : std::string()) {}
  String(std::string text) : s_(std::move(text)) {}
  String(std::string_view text) : s_(text) {}

  const char* c_str() const { return s_.c_str(); }
  const char* data() const { return s_.data(); }
  std::size_t length() const { return s_.size(); }
  std::size_t size() const { return s_.size(); }
  bool isEmpty() const { return s_.empty(); }
  void clear() { s_.clear(); }

  const std::string& str() const { return s_; }
  std::string& str() { return s_; }
  operator std::string_view() const { return s_; }

  String& operator+=(const String& o) { s_ += o.s_; return *this; }
  String& operator+=(std::string_view o) { s_ += o; return *this; }
  String& operator+=(char c) { s_ += c; return *this; }
  String& append(const char* bytes, std::size_t n) { s_.append(bytes, n); return *this; }
  friend String operator+(String a, const String& b) { a += b; return a; }
  friend bool operator==(const String& a, const String& b) { return a.s_ == b.s_; }
  friend bool operator==(const String& a, const char* b) { return a.s_ == (b ? b : ""); }
  friend bool operator<(const String& a, const String& b) { return a.s_ < b.s_; }

  // Qt-style placeholder substitution: replaces every occurrence of the lowest-numbered
  // "%N" marker (N in 1..99) with the formatted number. A string without markers gets the
  // number appended. Format letters are printf's 'f', 'e', 'E', 'g', 'G'; a negative
  // precision means 6. The field is right-aligned to |fieldWidth| (left for a negative width)
  // with the fill character.
  String arg(double value, int fieldWidth = 0, char format = 'g', int precision = -1,
             char fill = ' ') const;
  String arg(long long value, int fieldWidth = 0, char fill = ' ') const;
  String arg(int value, int fieldWidth = 0, char fill = ' ') const { return arg(static_cast<long long>(value), fieldWidth, fill); }
  String arg(const String& text, int fieldWidth = 0, char fill = ' ') const;
  String arg(const char* text, int fieldWidth = 0, char fill = ' ') const { return arg(String(text), fieldWidth, fill); }

  // Decodes bytes of the given encoding into a new string (UTF-8 inside). Only UTF-8 (106)
  // and GBK (2025) are known; an unknown encoding or invalid input gives null.
  static StringPointer decode(const char* bytes, int encoding);
  // The text as UTF-16 (invalid UTF-8 sequences become U+FFFD).
  std::u16string getString() const;

 private:
  String substitute(const std::string& replacement) const;
  std::string s_;
};

}  // namespace QZUtil
