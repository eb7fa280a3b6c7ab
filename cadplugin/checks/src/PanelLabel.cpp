#include "PanelLabel.h"

#include <algorithm>
#include <cstdlib>

#include "CheckUtil.h"

namespace linewright::checks {

namespace {

const std::string kLength = "长", kWidth = "宽", kNumber = "编号";
constexpr size_t kMaxCapture = 255;  // characters a capture may hold
// Bytes a label may have: three captures of at most 255 characters, the format's own text and
// some blanks. The matcher recurses once per character, so a text of a few hundred thousand
// characters (a drawing may hold one) would exhaust the stack; such a text is no label.
constexpr size_t kMaxLabelBytes = 4096;

size_t codePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

bool isRegexSpecial(char c) { return std::string_view("\\^$.|?*+()[]{}/-").find(c) != std::string_view::npos; }

// The label pattern language in the form of the standard library's regular expressions. Only
// the language's own operators keep a meaning; everything else is literal.
std::string toRegex(const std::string& p) {
  std::string r;
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '\\' && i + 1 < p.size()) {
      char n = p[++i];
      if (n == 'b') r += "[ \\t]";
      else if (n == 'd') r += "[0-9]";
      else r += isRegexSpecial(n) ? std::string("\\") + n : std::string(1, n);
    } else if (c == '{') {
      r += '(';
    } else if (c == '}') {
      r += ')';
    } else if (c == '*' || c == '+') {
      r += c;
    } else if (c == '[') {
      size_t end = p.find(']', i + 1);
      if (end == std::string::npos) {
        r += "\\[";
        continue;
      }
      r += '[';
      size_t k = i + 1;
      if (k < end && p[k] == '^') r += '^', ++k;
      for (; k < end; ++k) r += (p[k] == '\\' || p[k] == '[' || p[k] == '^') ? std::string("\\") + p[k] : std::string(1, p[k]);
      r += ']';
      i = end;
    } else {
      r += isRegexSpecial(c) ? std::string("\\") + c : std::string(1, c);
    }
  }
  return r;
}

}  // namespace

std::vector<std::string> SplitFormat(const std::string& format) {
  std::vector<std::string> tokens;
  std::string run;
  for (size_t i = 0; i < format.size();) {
    auto at = [&](const std::string& w) { return format.compare(i, w.size(), w) == 0; };
    const std::string* field = at(kLength) ? &kLength : at(kWidth) ? &kWidth : at(kNumber) ? &kNumber : nullptr;
    if (field) {
      tokens.push_back(run);
      tokens.push_back(*field);
      run.clear();
      i += field->size();
    } else {
      run += format[i++];
    }
  }
  tokens.push_back(run);
  return tokens;
}

std::string labelPattern(const std::string& format) {
  std::string p = format;
  replaceAll(p, "(", "\\(");
  replaceAll(p, ")", "\\)");
  replaceAll(p, "[", "\\[");
  replaceAll(p, "]", "\\]");
  replaceAll(p, kLength, "\\b*{\\d+\\.*\\d*}\\b*");
  replaceAll(p, kWidth, "\\b*{\\d+\\.*\\d*}\\b*");
  replaceAll(p, kNumber, "\\b*{[^ ]*}\\b*");
  return p;
}

bool IsFormatAcceptable(const std::string& format) {
  for (const std::string& w : {kLength, kWidth}) {
    size_t first = format.find(w);
    if (first != std::string::npos && format.find(w, first + w.size()) != std::string::npos) return false;
  }
  return true;
}

namespace {

std::shared_ptr<const std::regex> compile(const std::string& pattern) {
  try {
    return std::make_shared<const std::regex>(toRegex(pattern));
  } catch (const std::regex_error&) {
    return nullptr;  // a format the language cannot read accepts no label
  }
}

bool matchCompiled(const std::string& text, const std::regex* re, std::array<std::string, 3>& captures) {
  for (auto& c : captures) c.clear();
  std::smatch m;
  if (!re || text.size() > kMaxLabelBytes || !std::regex_match(text, m, *re)) return false;
  for (size_t g = 1; g < m.size() && g <= 3; ++g) {
    if (codePoints(m[g].str()) > kMaxCapture) return false;
    captures[g - 1] = m[g].str();
  }
  return true;
}

}  // namespace

bool patternMatch(const std::string& text, const std::string& pattern, std::array<std::string, 3>& captures) {
  auto re = compile(pattern);
  return matchCompiled(text, re.get(), captures);
}

void LabelFormat::SetLabelFormat(const std::string& format) {
  if (m_known && format == m_format) return;
  m_format = format;
  m_pattern = labelPattern(format);
  auto pos = [&](const std::string& w, int missing) {
    size_t p = format.find(w);
    return p == std::string::npos ? missing : int(p);
  };
  m_positions = {pos(kLength, -1), pos(kWidth, -1), pos(kNumber, int(format.size()))};
  m_tokens = SplitFormat(format);
  m_re = compile(m_pattern);
  m_known = true;
}

bool LabelFormat::ParsePlateLabel(const std::string& text, PlateInfo& out) const {
  if (text.empty() || text.find_first_of("0123456789") == std::string::npos) return false;
  std::array<std::string, 3> cap;
  if (!matchCompiled(text, m_re.get(), cap)) return false;
  // The field standing first in the format takes the first capture, and so on.
  std::array<int, 3> field{0, 1, 2};
  std::stable_sort(field.begin(), field.end(), [&](int a, int b) { return m_positions[a] < m_positions[b]; });
  std::array<std::string, 3> value;
  for (int k = 0; k < 3; ++k) value[field[k]] = cap[k];
  PlateInfo p;
  p.setSize(std::strtod(value[0].c_str(), nullptr), std::strtod(value[1].c_str(), nullptr));
  p.number = value[2];
  p.count = 1;
  p.text = text;
  out = p;
  return true;
}

std::string LabelFormat::build(const PlateInfo& p) const {
  std::string s;
  for (const auto& t : m_tokens) {
    if (t == kLength) s += fmtG(p.length);
    else if (t == kWidth) s += fmtG(p.width);
    else if (t == kNumber) s += p.number;
    else s += t;
  }
  return s;
}

std::vector<int> panelColumnWidths(int charWidth, int clientWidth) {
  const int even = clientWidth / 7;
  return {4 * charWidth, 5 * charWidth, 5 * charWidth, 5 * charWidth, 5 * charWidth, 5 * charWidth,
          // A grid narrower than the other columns still shows the label column's start.
          std::max(7 * even - 30 * charWidth, 5 * charWidth)};
}

const char* FormatSettingController::hint() {
  return "提示:\n   1.必须包含'长''宽'字符,'长':代表长度,'宽':代表宽度,编号:代表板块编号"
         "\n   2.缺省为'长x宽(编号)',系统自动提取出长度宽度以及编号等信息";
}

}  // namespace linewright::checks
