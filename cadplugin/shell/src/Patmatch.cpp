// The two pattern-matching entries of the module's export table. The regular-expression engine is
// the C++ library's (ECMAScript grammar); the module only passes the pattern and the text on.
// Tools look the wide entry up by name in the module itself.
#include <regex>

namespace {

template <class Char>
int patmatch(const Char* pattern, const Char* text) {
  if (!pattern || !text) return -1;
  try {
    return std::regex_search(text, std::basic_regex<Char>(pattern)) ? 1 : 0;
  } catch (const std::regex_error&) {
    return -1;
  }
}

}  // namespace

// 1 when |text| holds a match of |pattern|, 0 when not, -1 for a pattern that is no regular
// expression (or a null argument).
extern "C" __attribute__((visibility("default"))) int PatmatchA(const char* pattern, const char* text) {
  return patmatch(pattern, text);
}

extern "C" __attribute__((visibility("default"))) int PatmatchW(const wchar_t* pattern, const wchar_t* text) {
  return patmatch(pattern, text);
}
