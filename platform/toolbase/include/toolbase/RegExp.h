#pragma once
// QZUtil::RegExp: Perl-compatible regular expressions over UTF-8 text, with the word-boundary
// anchors "\<" (start of a word) and "\>" (end of a word) that the kernel's patterns use.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolbase/QZString.h"

namespace QZUtil {

class RegExp {
 public:
  enum Flags { kNone = 0, kIgnoreCase = 1, kMultiline = 2 };

  // One match: the whole match at 0, then the capture groups. A group that took no part in
  // the match is empty and reports position npos.
  struct Match {
    std::vector<std::string> groups;
    std::vector<std::size_t> positions;
    const std::string& str(std::size_t i = 0) const { return groups.at(i); }
    std::size_t position(std::size_t i = 0) const { return positions.at(i); }
    std::size_t length(std::size_t i = 0) const { return groups.at(i).size(); }
  };

  explicit RegExp(std::string_view pattern, int flags = kNone);
  RegExp(const RegExp&) = delete;
  RegExp& operator=(const RegExp&) = delete;
  RegExp(RegExp&&) noexcept;
  RegExp& operator=(RegExp&&) noexcept;
  ~RegExp();

  // False when the pattern did not compile; errorText() then says why.
  bool isValid() const;
  const std::string& errorText() const { return error_; }

  // True when the whole text matches.
  bool match(std::string_view text) const;
  // The first match at or after |start|; false when there is none.
  bool search(std::string_view text, Match& out, std::size_t start = 0) const;
  // Every non-overlapping match, in order.
  std::vector<Match> searchAll(std::string_view text) const;
  // Replaces every match. In the replacement "$n" or "${n}" inserts group n and "$$" a dollar.
  // Returns the text unchanged when the pattern is invalid or the replacement is malformed.
  std::string replaceAll(std::string_view text, std::string_view replacement) const;

  // The pattern with "\<" and "\>" rewritten to PCRE lookarounds.
  static std::string translate(std::string_view pattern);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace QZUtil
