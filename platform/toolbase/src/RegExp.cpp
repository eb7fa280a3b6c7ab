/*
 * Wraps PCRE2 for UTF-8 text, accepting the word markers \< and \> that PCRE2 lacks. The
 * constructor translates and compiles the pattern once into impl_; a failure leaves error_ set and
 * isValid false, and the operations then report no match or return the text unchanged. search
 * finds one match from a given offset, searchAll repeats it, match demands the whole text, and
 * replaceAll leaves the work to PCRE2. Positions count bytes.
 */
#include "toolbase/RegExp.h"

// Must come before the include: it makes the generic pcre2_ names stand for the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace QZUtil {

struct RegExp::Impl {
  pcre2_code* code = nullptr;
  // Also runs when compiling failed; pcre2_code_free accepts null.
  ~Impl() { pcre2_code_free(code); }
};

std::string RegExp::translate(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 16);
  bool inClass = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      const char n = pattern[i + 1];
      if (!inClass && n == '<') {
        // A word start is a boundary with a word character ahead; for \> below, one behind.
        out += "\\b(?=\\w)";
      } else if (!inClass && n == '>') {
        out += "\\b(?<=\\w)";
      } else {
        // Copying both characters together keeps an escaped bracket from opening or closing a
        // class here. A single backslash at the end is copied alone, and PCRE2 rejects it.
        out += c;
        out += n;
      }
      ++i;
      continue;
    }
    if (!inClass && c == '[') {
      inClass = true;
      out += c;
      // A ']' right after '[' or '[^' is a literal member of the class.
      if (i + 1 < pattern.size() && pattern[i + 1] == '^') out += pattern[++i];
      // Without this the ']' in "[]a]" would end the class too early, and a later \< inside it
      // would be rewritten.
      if (i + 1 < pattern.size() && pattern[i + 1] == ']') out += pattern[++i];
      continue;
    }
    if (inClass && c == ']') inClass = false;
    out += c;
  }
  return out;
}

RegExp::RegExp(std::string_view pattern, int flags) : impl_(std::make_unique<Impl>()) {
  const std::string translated = translate(pattern);
  // UCP makes \w and \b follow Unicode, so word markers work beyond ASCII. MATCH_INVALID_UTF lets
  // malformed text be searched instead of failing the call.
  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (flags & kIgnoreCase) options |= PCRE2_CASELESS;
  if (flags & kMultiline) options |= PCRE2_MULTILINE;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                              options, &errorCode, &errorOffset, nullptr);
  if (!impl_->code) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(errorCode, buffer, sizeof buffer);
    error_ = reinterpret_cast<const char*>(buffer);
    // The offset counts in the translated pattern, where each \< before it has become eight
    // characters.
    error_ += " at offset " + std::to_string(errorOffset);
  }
}

// Defaulted here, where Impl is complete, since unique_ptr needs that to delete it.
RegExp::RegExp(RegExp&&) noexcept = default;
RegExp& RegExp::operator=(RegExp&&) noexcept = default;
RegExp::~RegExp() = default;

bool RegExp::isValid() const { return impl_ && impl_->code; }

bool RegExp::search(std::string_view text, Match& out, std::size_t start) const {
  out.groups.clear();
  out.positions.clear();
  if (!isValid() || start > text.size()) return false;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
  // The whole text is passed along with start, so \b and lookbehind can see what comes before it.
  const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                             start, 0, md, nullptr);
  if (rc <= 0) {
    pcre2_match_data_free(md);
    return false;
  }
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
  const uint32_t pairs = pcre2_get_ovector_count(md);
  for (uint32_t i = 0; i < pairs; ++i) {
    // rc is one more than the highest group that matched. For (a)|(b) on "a" it is 2 of 3 pairs,
    // so group 2 is stored as empty at npos, and group numbers stay valid indexes.
    if (ov[2 * i] == PCRE2_UNSET || static_cast<int>(i) >= rc) {
      out.groups.emplace_back();
      out.positions.push_back(std::string::npos);
    } else {
      out.groups.emplace_back(text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]));
      out.positions.push_back(ov[2 * i]);
    }
  }
  pcre2_match_data_free(md);
  return true;
}

bool RegExp::match(std::string_view text) const {
  if (!isValid()) return false;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
  const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                             PCRE2_ANCHORED | PCRE2_ENDANCHORED, md, nullptr);
  pcre2_match_data_free(md);
  return rc > 0;
}

std::vector<RegExp::Match> RegExp::searchAll(std::string_view text) const {
  std::vector<Match> all;
  std::size_t start = 0;
  Match m;
  while (start <= text.size() && search(text, m, start)) {
    const std::size_t end = m.position() + m.length();
    all.push_back(m);
    // An empty match must still move on by one or the loop would not end. x* on "ab" gives empty
    // matches at 0, 1 and 2, then start is 3 and the loop stops.
    start = end > m.position() ? end : end + 1;
  }
  return all;
}

std::string RegExp::replaceAll(std::string_view text, std::string_view replacement) const {
  if (!isValid()) return std::string(text);
  std::string out(text.size() + replacement.size() + 64, '\0');
  // If the first guess is too small, OVERFLOW_LENGTH makes PCRE2 report the size needed in outLen,
  // so a second round is enough.
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE outLen = out.size();
    // The replacement follows PCRE2 syntax, so $1 inserts a group; UNSET_EMPTY makes a group that
    // took no part insert nothing instead of raising an error.
    const int rc = pcre2_substitute(
        impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
        PCRE2_SUBSTITUTE_GLOBAL | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY,
        nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &outLen);
    if (rc >= 0) {
      out.resize(outLen);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) break;
    out.assign(outLen + 1, '\0');
  }
  // Other errors, such as a reference to an unknown group, give back the text unchanged.
  return std::string(text);
}

}  // namespace QZUtil
