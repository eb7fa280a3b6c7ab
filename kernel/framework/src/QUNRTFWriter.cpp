#include "calccore/QUNRTFWriter.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include <sketchlib/QUNMemFile.h>
#include <sketchlib/ValueArrays.h>
#include <toolbase/Encoding.h>
#include <toolbase/RegExp.h>

namespace {

constexpr std::size_t kMaxPath = 260;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trim(std::string s) {
  const char* ws = " \t\r\n";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return std::string();
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::string FirstMatch(const char* pattern, const std::string& text) {
  QZUtil::RegExp re(pattern, QZUtil::RegExp::kNone);
  QZUtil::RegExp::Match m;
  if (!re.search(text, m)) return std::string();
  return Trim(m.str());
}

void Store(std::string& segment, int kind, QUNStringArray& texts, QUNIntArray& kinds) {
  texts.append(segment);
  kinds.append(kind);
  segment.clear();
}

// Unicode scalar values of a UTF-8 text; bytes that are not valid UTF-8 come out as U+FFFD.
void AppendUnicodeEscape(char32_t cp, std::string& out) {
  auto unit = [&out](unsigned u) {
    // RTF reads \u as a signed 16-bit number.
    const int v = u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u);
    out += "\\u" + std::to_string(v) + "?";
  };
  if (cp > 0xFFFF) {
    cp -= 0x10000;
    unit(0xD800 + static_cast<unsigned>(cp >> 10));
    unit(0xDC00 + static_cast<unsigned>(cp & 0x3FF));
  } else {
    unit(static_cast<unsigned>(cp));
  }
}

template <typename AsciiFn>
std::string MapUtf8(std::string_view text, AsciiFn ascii) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ascii(static_cast<char>(c), out);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80 && j - i < 4) ++j;
    const std::u16string units = toolbase::utf8ToUtf16(text.substr(i, j - i));
    std::size_t k = 0;
    while (k < units.size()) {
      char32_t cp = units[k];
      if (cp >= 0xD800 && cp < 0xDC00 && k + 1 < units.size()) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[k + 1] - 0xDC00);
        ++k;
      }
      AppendUnicodeEscape(cp, out);
      ++k;
    }
    i = j;
  }
  return out;
}

}  // namespace

QUNRTFWriter::QUNRTFWriter()
    : m_StyleTextD("Plain Text"),
      m_StyleTextC("Normal"),
      m_StyleText("Normal"),
      m_StyleSubItemD("heading 2"),
      m_StyleSubItemC("heading 2"),
      m_StyleSubItem("heading 2"),
      m_StyleCalItemC("heading 1"),
      m_StyleCalItem("heading 1"),
      m_StyleCalCheck("heading 3"),
      m_OutFile("Test.rtf"),
      m_OutStyle(0),
      m_FullOut(1),
      m_FontTextD("\\fs18 \\f17 "),
      m_FontTextC("\\f17 "),
      m_FontText("\\f17 "),
      m_FontSubItemD("\\fs21 "),
      m_FontSubItemC("\\f21 "),
      m_FontSubItem("\\f21 "),
      m_FontCalItemC("\\f21 "),
      m_FontCalItem("\\f21 "),
      m_FontCalCheck("\\f17 "),
      m_FileTemplate2("PylexTemplate2.RTF"),
      m_FileTemplate1("PylexTemplate1.rtf"),
      m_DocType(OUTDOC_DOC),
      m_DisplayTemplate("PylexTemplate.rtf"),
      m_CompanyName("XXX装饰工程公司"),
      m_CheckOK(1),
      m_BDisplay(false),
      m_CheckPointArray(0, 8),
      m_FileTemplate3("PylexTemplate3.RTF"),
      m_FontCalItemC2("\\f21 "),
      m_FontSubItemC2("\\f21 "),
      m_FontTextC2("\\f17 "),
      m_StyleCalItemC2("heading 2"),
      m_StyleSubItemC2("heading 3"),
      m_StyleTextC2("Normal"),
      m_StyleProjectC2("heading 1"),
      m_FontProjectC2("\\f23 "),
      m_BRefreshDir(1) {}

QUNRTFWriter::QUNRTFWriter(const QUNRTFWriter& other) = default;
QUNRTFWriter::QUNRTFWriter(const QUNRTFWriter* other) : QUNRTFWriter(*other) {}
QUNRTFWriter& QUNRTFWriter::operator=(const QUNRTFWriter& other) = default;
QUNRTFWriter::~QUNRTFWriter() = default;

int QUNRTFWriter::GetSpFontString(const std::string& style, std::string& font) {
  // Only two-digit numbers are taken: that is how the templates' style sheets write them.
  const std::string size = FirstMatch("(?:\\<fs\\d\\d\\>)", style);
  const std::string face = FirstMatch("(?:\\<f\\d\\d\\>)", style);
  font.clear();
  if (!size.empty()) font += "\\" + size + " ";
  if (!face.empty()) {
    font += "\\" + face + " ";
  } else {
    std::string asian = FirstMatch("(?:\\<af\\d\\d\\>)", style);
    if (!asian.empty() && asian[0] == 'a') asian.erase(0, 1);
    font += asian.empty() ? std::string("\\f17 ") : "\\" + asian + " ";
  }
  return static_cast<int>(font.size());
}

void QUNRTFWriter::GetFontString() {
  auto derive = [this](const std::string& style, std::string& font) {
    std::string derived;
    if (GetSpFontString(style, derived) != 0) font = derived;
  };
  if (m_BDisplay) {
    derive(m_StyleSubItemD, m_FontSubItemD);
    derive(m_StyleTextD, m_FontTextD);
  }
  switch (m_OutStyle) {
    case 1:
      derive(m_StyleCalItemC, m_FontCalItemC);
      derive(m_StyleSubItemC, m_FontSubItemC);
      derive(m_StyleTextC, m_FontTextC);
      derive(m_StyleCalCheck, m_FontCalCheck);
      break;
    case 2:
      derive(m_StyleCalItemC2, m_FontCalItemC2);
      derive(m_StyleSubItemC2, m_FontSubItemC2);
      derive(m_StyleTextC2, m_FontTextC2);
      derive(m_StyleProjectC2, m_FontProjectC2);
      break;
    default:
      derive(m_StyleCalItem, m_FontCalItem);
      derive(m_StyleSubItem, m_FontSubItem);
      derive(m_StyleText, m_FontText);
      break;
  }
}

std::string QUNRTFWriter::ChineseDate(int year, int month, int day) {
  static const char* const kDigits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  std::string out;
  for (char c : std::to_string(year))
    if (IsDigit(c)) out += kDigits[c - '0'];
  auto small = [&](int n) {
    const int tens = n / 10, units = n % 10;
    if (tens > 1) out += kDigits[tens];
    if (n >= 10) out += "十";
    if (units != 0) out += kDigits[units];
  };
  out += "年";
  small(month);
  out += "月";
  small(day);
  out += "日";
  return out;
}

std::string QUNRTFWriter::GetDateString() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return ChineseDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string QUNRTFWriter::GetNewOutFile(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path full = fs::absolute(fs::path(m_OutFile), ec);
  if (ec) return std::string();
  std::string path = full.string();
  if (path.size() > kMaxPath) return std::string();
  const auto cut = path.find_last_of('/');
  if (cut == std::string::npos) return std::string();
  std::string folder = path.substr(0, cut + 1);
  std::string file = name;
  for (char& c : file)
    if (std::string_view("/\\:?*<>|\"").find(c) != std::string_view::npos) c = '#';
  return folder + file + (m_DocType != OUTDOC_RTF ? ".doc" : ".rtf");
}

void QUNRTFWriter::ParseSegments(std::string_view text, bool superscriptN, QUNStringArray& texts,
                                 QUNIntArray& kinds) {
  if (text.empty()) return;
  // The first character is never special, except that a text opening with an empty line
  // (CR LF) must not swallow the first character of its second line.
  const bool emptyFirstLine = text.size() >= 2 && text[0] == '\r' && text[1] == '\n';
  std::string segment = emptyFirstLine ? std::string() : std::string(1, text[0]);
  int kind = kParagraph;
  std::size_t i = 1;
  if (emptyFirstLine) {
    Store(segment, kParagraph, texts, kinds);
    i = 2;
  }
  auto endLine = [&](bool store) {
    if (store) {
      const int k = (kind == kParagraph && segment.find("\\trowd", 1) != std::string::npos) ? kTableRow : kind;
      Store(segment, k, texts, kinds);
    }
    segment.clear();
    kind = kParagraph;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      endLine(true);
      i += 2;  // the other half of CR LF goes with it
      continue;
    }
    if (c != '^') {
      segment += c;
      ++i;
      continue;
    }
    const int kindBefore = kind;
    Store(segment, kind, texts, kinds);
    kind = kRun;
    if (i + 1 >= text.size()) return;  // a trailing "^" ends the text
    const char next = text[i + 1];
    std::size_t j = i + 1;
    bool superscript = false;
    if (IsDigit(next) || next == '-') {
      ++j;
      while (j < text.size() && (IsDigit(text[j]) || text[j] == '.')) ++j;
      superscript = true;
    } else if (next == '(') {
      int depth = 0;
      while (j < text.size()) {
        if (text[j] == '(') ++depth;
        if (text[j] == ')' && --depth == 0) {
          ++j;
          break;
        }
        ++j;
      }
      superscript = true;
    } else if (next == 'n' && superscriptN) {
      std::string n("n");
      Store(n, kSuperscript, texts, kinds);
      i += 2;
      continue;
    }
    if (!superscript) {
      // Not a superscript: take the stored segment back, with its kind, so that a line whose
      // first segment it was keeps its paragraph break; "^" stays as text.
      segment = texts[texts.length() - 1];
      texts.removeLast();
      kinds.removeLast();
      kind = kindBefore;
      segment += '^';
      segment += next;
      i += 2;
      continue;
    }
    std::string sup(text.substr(i + 1, j - (i + 1)));
    Store(sup, kSuperscript, texts, kinds);
    i = j;
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
      endLine(false);
      i += 2;
    }
  }
  if (!segment.empty()) Store(segment, kind, texts, kinds);
}

void QUNRTFWriter::DoParser(const std::string& text, QUNStringArray& texts, QUNIntArray& kinds) {
  ParseSegments(text, false, texts, kinds);
}

void QUNRTFWriter::RenderSegments(const QUNStringArray& texts, const QUNIntArray& kinds,
                                  const std::string& style, const std::string& font, bool book,
                                  std::string& out) {
  for (int i = 0; i < texts.length(); ++i) {
    const std::string segment = book ? EscapeNonAscii(texts[i]) : std::string(texts[i]);
    switch (kinds[i]) {
      case kParagraph:
        out += book ? "\n\\par \\pard\\plain " : "\n \\par \\pard\\plain ";
        out += style + "{" + font + segment + "}";
        break;
      case kRun:
        out += "{" + font + segment + "}";
        break;
      case kSuperscript:
        out += "{\\super " + font + segment + "}";
        break;
      default:
        out += book ? "\n" : "\n ";
        out += segment;
        break;
    }
  }
  out += "\n";
}

void QUNRTFWriter::WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                            std::ostream& out) {
  QUNStringArray texts(0, 8);
  QUNIntArray kinds(0, 8);
  DoParser(text, texts, kinds);
  std::string rtf;
  RenderSegments(texts, kinds, style, font, true, rtf);
  out << rtf;
  out.flush();
}

void QUNRTFWriter::WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                            QUNMemFile& out) {
  QUNStringArray texts(0, 8);
  QUNIntArray kinds(0, 8);
  DoParser(text, texts, kinds);
  std::string rtf;
  RenderSegments(texts, kinds, style, font, false, rtf);
  out.fputs(rtf.c_str());
}

std::string QUNRTFWriter::EscapeText(std::string_view text) {
  return MapUtf8(text, [](char c, std::string& out) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    if (c == '\r') return;
    if (c == '\n') {
      out += "\\line ";
      return;
    }
    out += c;
  });
}

std::string QUNRTFWriter::EscapeNonAscii(std::string_view rtf) {
  return MapUtf8(rtf, [](char c, std::string& out) { out += c; });
}
