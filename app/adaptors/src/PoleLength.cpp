/*
 * Turns a typed span list such as "1200*2+(600+900)*2" into single segment lengths and builds the
 * question that asks the user to confirm them. ParseSegments returns an index into
 * SegmentMessages, where 0 means success, so the codes and the order of the messages must change
 * together.
 */
#include "pylexada/PoleLength.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace pylex::adaptors {

const std::vector<std::string>& SegmentMessages() {
  static const std::vector<std::string> messages{
      "解析正确", "循环次数为0", "循环次数太大,大于10", "间距太小,小于50mm", "多个'*'字符", "')'扩符不匹配",
      "'('扩符不匹配", "多个'+'字符", "'*'后不能直接跟'+'字符", "不允许'()'空扩符", "不允许零长度字符串", "未知错误"};
  return messages;
}

// The example in the overview gives 1200, 1200, 600, 900, 600, 900. On a nonzero return segments
// may hold the part read so far, so use it only after 0.
int ParseSegments(const std::string& text, std::vector<double>& segments) {
  segments.clear();
  if (text.empty()) return 10;
  enum { kNone, kDigit, kPoint, kOpen, kClose, kPlus, kRepeat } last = kNone;
  std::string pending;
  // opens holds brackets not yet closed; groups holds the segment index where each bracket began,
  // which a later '*' needs after the bracket is closed.
  std::vector<std::size_t> opens, groups;
  // A pending 0 stays pending and leads the next number, so "0+1200" reads as 1200.
  auto flush = [&]() -> int {
    if (pending.empty()) return 0;
    const double v = std::atof(pending.c_str());
    if (v > 0) {
      if (v < 50) return 3;
      segments.push_back(v);
      pending.clear();
    }
    return 0;
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      pending += c;
      last = c == '.' ? kPoint : kDigit;
      ++i;
      continue;
    }
    // A space does not end a number: "12 00" reads as 1200.
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == '+') {
      if (const int s = flush()) return s;
      if (last == kPlus) return 7;
      last = kPlus;
    } else if (c == '(') {
      if (const int s = flush()) return s;
      groups.push_back(segments.size());
      opens.push_back(i);
      last = kOpen;
    } else if (c == ')') {
      if (last == kPlus) return 7;
      if (last == kOpen) return 9;
      if (const int s = flush()) return s;
      if (opens.empty()) return 5;
      opens.pop_back();
      last = kClose;
    } else if (c == '*') {
      if (last == kPlus) return 8;
      if (last == kRepeat) return 4;
      if (const int s = flush()) return s;
      std::size_t j = i + 1;
      long n = 0;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        // The cap at 1000 keeps a long run of digits from overflowing while still landing above
        // the limit of 10.
        n = std::min(n * 10 + (text[j] - '0'), 1000L);
        ++j;
      }
      if (n == 0) return 1;
      if (n > 10) return 2;
      std::size_t from;
      if (last == kClose) {
        if (groups.empty()) return 5;
        from = groups.back();
        groups.pop_back();
      } else {
        if (segments.empty()) return 1;  // nothing before the '*' to repeat
        // Without a bracket only the last segment repeats: "600+900*2" gives 600, 900, 900.
        from = segments.size() - 1;
      }
      // The block is copied first because inserting a vector's own range into itself is not
      // allowed; n counts the original, so n - 1 copies are added.
      const std::vector<double> block(segments.begin() + static_cast<long>(from), segments.end());
      for (long k = 1; k < n; ++k) segments.insert(segments.end(), block.begin(), block.end());
      last = kRepeat;
      i = j;
      continue;
    } else {
      return 11;
    }
    ++i;
  }
  if (const int s = flush()) return s;
  return opens.empty() && groups.empty() ? 0 : 6;
}

std::string SegmentConfirmation(const std::vector<double>& segments, double& total) {
  std::string text = "各分段分别为:\n";
  total = 0;
  char buf[64];
  for (double s : segments) {
    // %g shows six significant digits, so the text may be rounded while total keeps the full sum.
    std::snprintf(buf, sizeof buf, "%g,", s);
    text += buf;
    total += s;
  }
  std::snprintf(buf, sizeof buf, "\n总长为: %gmm。", total);
  return text + buf + "\n确定吗?";
}

}  // namespace pylex::adaptors
