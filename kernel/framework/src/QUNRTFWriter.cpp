#include "calccore/QUNRTFWriter.h"

#include <toolbase/Encoding.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Shapes compared 32 bytes at a time where the processor can (chosen when the library loads).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LUMORA_WIDE_SHAPES 1
#include <immintrin.h>
#else
#define LUMORA_WIDE_SHAPES 0
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

#include <sketchlib/QUNMemFile.h>
#include <sketchlib/ValueArrays.h>
#include <toolbase/RegExp.h>
#include <toolbase/Rtf.h>
#include <toolbase/Trim.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The longest path and file name (in bytes) the file system takes.
constexpr std::size_t kMaxPath = 4095;
constexpr std::size_t kMaxFileName = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string FirstMatch(const char* pattern, const std::string& text) {
  QZUtil::RegExp re(pattern, QZUtil::RegExp::kNone);
  QZUtil::RegExp::Match m;
  if (!re.search(text, m)) return std::string();
  return std::string(toolbase::Trim(m.str()));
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
      m_CompanyName(""),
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
      m_BRefreshDir(1),
      m_StyleFailed("Failed Check") {}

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

namespace {

// The ASCII characters a file name may not hold on this system or the others its books go to.
constexpr std::array<bool, 128> kRefusedInName = [] {
  std::array<bool, 128> refused{};
  for (const char c : std::string_view("/\\:?*<>|\"")) refused[static_cast<unsigned char>(c)] = true;
  return refused;
}();

}  // namespace

std::string QUNRTFWriter::GetNewOutFile(const std::string& name) {
  namespace fs = std::filesystem;
  const bool absolute = !m_OutFile.empty() && m_OutFile[0] == '/';  // a relative one follows the current folder
  if (!absolute || m_OutFile != m_outFolderFor) {
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(m_OutFile), ec);
    if (ec) return std::string();
    std::string path = full.string();
    if (path.size() > kMaxPath) return std::string();
    const auto cut = path.find_last_of('/');
    if (cut == std::string::npos) return std::string();
    m_outFolder = path.substr(0, cut + 1);
    m_outFolderFor = absolute ? m_OutFile : std::string();
  }
  const std::string& folder = m_outFolder;
  // A character no file name should hold becomes '#': the separators and the characters other
  // systems refuse, control characters (a line break would break every line that prints the
  // path), and a byte that is no UTF-8 text; NUL is left out.
  // The characters kept go in a run at a time (a print names a book for each check point).
  std::string file;
  file.reserve(name.size());
  std::size_t kept = 0;  // start of the run of characters kept
  for (std::size_t i = 0; i < name.size();) {
    // A printable ASCII character that no system refuses, and a three-byte character led by
    // E1-EC or EE-EF (no overlong form and no surrogate can be written so: most Chinese), are
    // kept without decoding them; anything else is decoded and judged.
    const auto b0 = static_cast<unsigned char>(name[i]);
    if (b0 >= 0x20 && b0 < 0x7F) {
      if (!kRefusedInName[b0]) {
        ++i;
        continue;
      }
    } else if (b0 >= 0xE1 && b0 <= 0xEF && b0 != 0xED && i + 2 < name.size() &&
               (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80 &&
               (static_cast<unsigned char>(name[i + 2]) & 0xC0) == 0x80) {
      i += 3;
      continue;
    }
    const std::size_t at = i;
    const long c = toolbase::decodeUtf8(name, i);
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);  // -1, no UTF-8, is one too
    if (c != 0 && !control &&
        !(c < 0x80 && kRefusedInName[static_cast<std::size_t>(c)]))
      continue;
    file.append(name, kept, at - kept);
    if (c != 0) file += '#';
    kept = i;
  }
  file.append(name, kept, name.size() - kept);
  // A file name longer than the file system takes gives no book at all: cut it, on a character
  // boundary, so that the name and its extension fit.
  const std::string extension = m_DocType != OUTDOC_RTF ? ".doc" : ".rtf";
  if (file.size() + extension.size() > kMaxFileName) {
    std::size_t keep = kMaxFileName - extension.size();
    while (keep > 0 && (static_cast<unsigned char>(file[keep]) & 0xC0) == 0x80) --keep;
    file.resize(keep);
  }
  return folder + file + extension;
}

namespace {

// The characters a "\\" makes literal; before any other character a backslash is itself.
bool Escapable(char c) { return c == '\\' || c == '^' || c == '_' || c == '|' || c == '\r' || c == '\n'; }

bool IsSubscriptChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes of a Greek (UTF-8 lead 0xCE, 0xCF) or CJK (lead 0xE4 to 0xE9) letter at |i|; 0 for
// anything else.
std::size_t LetterLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const auto follows = [&](std::size_t n) {
    for (std::size_t k = 1; k <= n; ++k)
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    return true;
  };
  if ((lead == 0xCE || lead == 0xCF) && follows(1)) return 2;
  if (lead >= 0xE4 && lead <= 0xE9 && follows(2)) return 3;
  return 0;
}

// The bytes of the letter or digit at |i| that a "^" of the project's rule raises: an ASCII letter
// or digit, or a Greek letter (UTF-8 lead byte 0xCE or 0xCF); 0 for anything else.
std::size_t ExponentCharLength(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (IsSubscriptChar(text[i])) return 1;
  const std::size_t n = LetterLength(text, i);
  return n == 2 ? n : 0;
}

// The end of a group "(…)" that opens at |i|, after its closing parenthesis; the text's end when
// it never closes.
std::size_t GroupEnd(std::string_view text, std::size_t i) {
  int depth = 0;
  for (std::size_t j = i; j < text.size(); ++j) {
    if (text[j] == '(') ++depth;
    if (text[j] == ')' && --depth == 0) return j + 1;
  }
  return text.size();
}

// Where a line of the result text ends: the first CR or LF that no "\" escapes.
std::size_t LineEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && text[i] != '\r' && text[i] != '\n') {
    if (text[i] == '\\' && i + 1 < text.size() && Escapable(text[i + 1])) {
      const bool crlf = text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n';
      i += crlf ? 3 : 2;
      continue;
    }
    ++i;
  }
  return i;
}

std::size_t SkipLineEnd(std::string_view text, std::size_t i) {
  if (i < text.size() && text[i] == '\r') ++i;
  if (i < text.size() && text[i] == '\n') ++i;
  return i;
}

// The cells of a table row (the line after its leading "|"), split at every "|" that no "\"
// escapes; escapes stay for the cell's own parse. A closing "|" opens no further cell.
std::vector<std::string> SplitCells(std::string_view row) {
  std::vector<std::string> cells(1);
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && Escapable(row[i + 1])) {
      cells.back() += row[i];
      cells.back() += row[++i];
      continue;
    }
    if (row[i] == '|') {
      cells.emplace_back();
      continue;
    }
    cells.back() += row[i];
  }
  if (cells.size() > 1 && toolbase::Trim(cells.back()).empty()) cells.pop_back();
  for (std::string& c : cells) c = toolbase::Trim(std::move(c));
  return cells;
}

// The characters at which the segment parser may do more than copy: escapes, line ends,
// superscripts and subscripts.
constexpr std::array<bool, 256> kMaySignify = [] {
  std::array<bool, 256> may{};
  for (unsigned char c : {'\\', '\r', '\n', '^', '_'}) may[c] = true;
  return may;
}();
bool MaySignify(char c) { return kMaySignify[static_cast<unsigned char>(c)]; }

// Text width of the shipped templates' pages (A4 less the margins), in twips.
constexpr int kTableWidth = 9354;

bool IsControlWords(const std::string& style) { return !style.empty() && style[0] == '\\'; }

// The length of the character at text[k] that a subscript takes (0 for none). The project's rule
// also lowers Greek and Chinese letters ("ψ_α", "c_左").
[[gnu::always_inline]] inline std::size_t SubscriptLength(std::string_view text, std::size_t k, bool superscriptN) {
  if (k >= text.size()) return 0;
  if (IsSubscriptChar(text[k])) return 1;
  return superscriptN ? LetterLength(text, k) : 0;
}

// The subscript after the "_" at text[i], and where it ends: "β_gz", "t_1^3": the letters and
// digits after "_"; "d_(f,lim)": the group, written without its parentheses. The comma groups of
// the anchor codes' names ("N_Rk,c", "f_cu,k"): a comma directly followed by a letter or digit
// continues the subscript.
std::size_t SubscriptRun(std::string_view text, std::size_t i, bool superscriptN, std::string_view& sub) {
  std::size_t j = i + 1;
  if (text[j] == '(') {
    j = GroupEnd(text, j);
    const std::size_t inner = j - (i + 2) - (text[j - 1] == ')' ? 1 : 0);
    sub = text.substr(i + 2, inner);
    return j;
  }
  while (SubscriptLength(text, j, superscriptN) > 0) j += SubscriptLength(text, j, superscriptN);
  while (superscriptN && j + 1 < text.size() && text[j] == ',' && SubscriptLength(text, j + 1, superscriptN) > 0)
    for (++j; SubscriptLength(text, j, superscriptN) > 0;) j += SubscriptLength(text, j, superscriptN);
  sub = text.substr(i + 1, j - (i + 1));
  return j;
}

// Where the superscript after the "^" at text[i] (not the last character) ends: digits, a
// group, or under the project's rule letters and digits; i where "^" raises nothing.
std::size_t SuperscriptEnd(std::string_view text, std::size_t i, bool superscriptN) {
  const char next = text[i + 1];
  std::size_t j = i + 1;
  if (IsDigit(next) || next == '-') {
    ++j;
    while (j < text.size() && (IsDigit(text[j]) || text[j] == '.')) ++j;
    return j;
  }
  if (next == '(') return GroupEnd(text, j);
  if (superscriptN && ExponentCharLength(text, j) > 0) {
    // The project's rule: "^" raises the letters and digits after it, as "_" lowers them, so
    // that a strength or a resistance reads as the codes print it ("f_c^b", "N_sd^g", "x^n"),
    // Greek letters included ("d^α·l_f^β").
    while (j < text.size() && ExponentCharLength(text, j) > 0) j += ExponentCharLength(text, j);
    return j;
  }
  return i;
}

// The segment parser. Each segment goes to |emit| (text, kind) as soon as it is complete; the
// text it is given lives only for the call. A book renders its segments as they come, so
// nothing of a text is held beyond the segment being read.
template <class Emit>
void ForEachSegment(std::string_view text, bool superscriptN, Emit&& emit) {
  std::string segment;
  int kind = QUNRTFWriter::kParagraph;
  std::size_t i = 0;
  bool lineStart = true;
  const auto store = [&](int storedKind) {
    emit(std::string_view(segment), storedKind);
    segment.clear();
  };
  // A superscript or subscript run that ends at |end|; when the line ends with it, no empty run
  // follows it.
  const auto storeIndex = [&](std::string_view run, int runKind, std::size_t end) {
    emit(run, runKind);
    i = end;
    if (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
      segment.clear();
      kind = QUNRTFWriter::kParagraph;
      i = SkipLineEnd(text, i);
      lineStart = true;
    }
  };
  while (i < text.size()) {
    if (lineStart) {
      lineStart = false;
      if (text[i] == '|') {
        // A table row: kept whole, its cells are parsed when the row is written.
        const std::size_t end = LineEnd(text, i);
        emit(text.substr(i + 1, end - i - 1), QUNRTFWriter::kTableRow);
        i = SkipLineEnd(text, end);
        lineStart = true;
        continue;
      }
    }
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size() && Escapable(text[i + 1])) {
      // An escaped character stands for itself; an escaped line end is a line break inside
      // the paragraph.
      const char d = text[i + 1];
      if (d == '\r' || d == '\n') {
        segment += '\n';
        i = SkipLineEnd(text, i + 1);
      } else {
        segment += d;
        i += 2;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      store(kind);
      kind = QUNRTFWriter::kParagraph;
      i = SkipLineEnd(text, i);
      lineStart = true;
      continue;
    }
    // The first character of a text is never special.
    const bool subscript = c == '_' && i > 0 && i + 1 < text.size() &&
                           (SubscriptLength(text, i + 1, superscriptN) > 0 || text[i + 1] == '(');
    if ((c != '^' && !subscript) || i == 0) {
      // What follows up to the next character that can mean anything is text as well.
      std::size_t j = i + 1;
      while (j < text.size() && !MaySignify(text[j])) ++j;
      segment.append(text.data() + i, j - i);
      i = j;
      continue;
    }
    if (subscript) {
      store(kind);
      kind = QUNRTFWriter::kRun;
      std::string_view sub;
      const std::size_t j = SubscriptRun(text, i, superscriptN, sub);
      storeIndex(sub, QUNRTFWriter::kSubscript, j);
      continue;
    }
    if (i + 1 >= text.size()) {  // a trailing "^" ends the text
      store(kind);
      return;
    }
    const std::size_t j = SuperscriptEnd(text, i, superscriptN);
    if (j == i) {
      // Not a superscript: "^" stays as text, and the segment it stands in goes on.
      segment += '^';
      i += 1;
      continue;
    }
    store(kind);
    kind = QUNRTFWriter::kRun;
    storeIndex(text.substr(i + 1, j - (i + 1)), QUNRTFWriter::kSuperscript, j);
  }
  if (!segment.empty()) store(kind);
}

// Writes segments as RTF as they come, in the order the parser gives them.
class SegmentWriter {
 public:
  SegmentWriter(const std::string& style, const std::string& font, bool book, bool superscriptN, std::string& out,
                const std::string& failed)
      : literal_{book, false},
        book_(book),
        superscriptN_(superscriptN),
        font_(font),
        // A style that is still a name (not control words) is never written: it would print as text.
        paragraphStyle_(IsControlWords(style) ? std::string_view(style) : std::string_view()),
        failedWords_(IsControlWords(failed) ? std::string_view(failed) : std::string_view()),
        out_(&out) {}

  // What opens a table after a paragraph and what closes it before the next paragraph.
  static constexpr std::string_view kTableOpenBook = "\n\\par \\pard\\plain\n";
  static constexpr std::string_view kTableOpenView = "\n \\par \\pard\\plain\n";
  static constexpr std::string_view kTableClose = "\\pard\\plain ";

  void operator()(std::string_view segment, int kind) {
    if (kind == QUNRTFWriter::kTableRow) {
      if (!inTable_) *out_ += book_ ? kTableOpenBook : kTableOpenView;
      inTable_ = true;
      Row(segment);
      return;
    }
    if (inTable_) {
      *out_ += kTableClose;
      inTable_ = false;
    }
    if (kind == QUNRTFWriter::kParagraph) {
      *out_ += book_ ? "\n\\par \\pard\\plain " : "\n \\par \\pard\\plain ";
      *out_ += paragraphStyle_;
    }
    Run(kind, segment);
  }

  void Finish() {
    if (inTable_) *out_ += kTableClose;
    *out_ += "\n";
  }

 private:
  void PlainRun(int kind, std::string_view segment, std::string_view extra) {
    std::string& out = *out_;
    out += kind == QUNRTFWriter::kSuperscript ? "{\\super " : kind == QUNRTFWriter::kSubscript ? "{\\sub " : "{";
    out += font_;
    out += extra;
    toolbase::rtf::appendText(out, segment, literal_);
    out += "}";
  }

  // A failed verdict stands out as the report view shows it: its own run in the failed style.
  void Run(int kind, std::string_view segment) {
    static constexpr std::string_view kVerdict = "不满足";
    std::string_view rest = segment;
    for (std::size_t at; !failedWords_.empty() && (at = rest.find(kVerdict)) != std::string_view::npos;) {
      if (at > 0) PlainRun(kind, rest.substr(0, at), {});
      PlainRun(kind, kVerdict, failedWords_);
      rest.remove_prefix(at + kVerdict.size());
    }
    if (!rest.empty() || segment.empty()) PlainRun(kind, rest, {});
  }

 public:
  // A table row's RTF (its cells after the leading "|"), without the table's opening: each cell
  // is parsed as a text of its own and written as its runs.
  void Row(std::string_view rowText) {
    toolbase::rtf::Row row;
    std::string* const outer = out_;
    for (const std::string& cellText : SplitCells(rowText)) {
      std::string cell;
      out_ = &cell;
      ForEachSegment(cellText, superscriptN_, [this](std::string_view text, int kind) { Run(kind, text); });
      row.cells.push_back(std::move(cell));
    }
    out_ = outer;
    row.rightEdges = toolbase::rtf::equalColumns(static_cast<int>(row.cells.size()), kTableWidth);
    toolbase::rtf::appendRow(*out_, row);
  }

 private:
  const toolbase::rtf::TextOptions literal_;
  const bool book_;
  const bool superscriptN_;
  const std::string& font_;
  const std::string_view paragraphStyle_;
  const std::string_view failedWords_;
  std::string* out_;
  bool inTable_ = false;
};

// A short piece of RTF kept with room after it, so that it is copied with a few fixed moves;
// a longer one is copied as it is.
struct Piece {
  static constexpr std::size_t kRoom = 48;
  explicit Piece(std::string text) : text(std::move(text)) {
    if (this->text.size() <= kRoom) std::memcpy(bytes.data(), this->text.data(), this->text.size());
  }
  // At |w|, with room for kRoom bytes, when the piece is no longer; returns the end.
  char* PutAt(char* w) const {
    std::memcpy(w, bytes.data(), kRoom);
    return w + text.size();
  }
  void PutTo(toolbase::rtf::StringSink& sink) const {
    if (text.size() > kRoom) return sink.put(text);
    sink.room(kRoom);
    std::memcpy(sink.at(), bytes.data(), kRoom);
    sink.at() += text.size();
  }
  std::string text;
  std::array<char, kRoom> bytes{};
};

// What a rendering's settings make of each part of the RTF, put together once.
struct RenderForms {
  RenderForms(const std::string& style, const std::string& font, bool book, bool superscriptN,
              const std::string& failed)
      : style(style),
        font(font),
        failed(failed),
        book(book),
        superscriptN(superscriptN),
        marksVerdict(IsControlWords(failed)),
        paragraph(std::string(book ? "\n\\par \\pard\\plain " : "\n \\par \\pard\\plain ") +
                  (IsControlWords(style) ? style : std::string())),
        open{Piece("{" + font), Piece("{" + font), Piece("{\\super " + font), Piece("{\\sub " + font)},
        failedOpen{Piece(open[0].text + Failed()), Piece(open[1].text + Failed()), Piece(open[2].text + Failed()),
                   Piece(open[3].text + Failed())},
        verdict(toolbase::rtf::text(kVerdict, {book, false}) + "}"),
        quickIndex(open[2].text.size() <= Piece::kRoom && open[3].text.size() <= Piece::kRoom),
        quickOpen(paragraph.text.size() <= Piece::kRoom &&
                  std::all_of(std::begin(open), std::end(open),
                              [](const Piece& p) { return p.text.size() <= Piece::kRoom; })) {}

  static constexpr std::string_view kVerdict = "不满足";
  const std::string &style, &font, &failed;  // as SegmentWriter takes them, for table rows
  const bool book, superscriptN, marksVerdict;
  const Piece paragraph;      // what opens a paragraph, its style included
  const Piece open[4];        // what opens a run, by segment kind
  const Piece failedOpen[4];  // the same for a failed verdict's run
  const Piece verdict;        // the failed verdict's text and the run's close
  const bool quickIndex;      // the openings of superscripts and subscripts are short Pieces
  const bool quickOpen;       // so are the openings of paragraphs and of every run

 private:
  std::string Failed() const { return marksVerdict ? failed : std::string(); }
};

// The segment parser and SegmentWriter in one pass: each byte of a text is read once and its RTF
// written straight into the output, a run's opening written when its first byte comes. It writes
// what ForEachSegment gives a SegmentWriter, byte for byte.
class TextWriter {
 public:
  // |inTable|: the output already has a table open, which a row goes on.
  TextWriter(const RenderForms& forms, toolbase::rtf::StringSink& sink, bool inTable = false)
      : forms_(forms), sink_(sink), inTable_(inTable) {}
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // What ForEachSegment(text, superscriptN, writer) writes. One loop over the bytes: text is
  // escaped here with the output pointer in a register; what the parser reads (escapes, line
  // ends, superscripts, subscripts), table rows and failed verdicts are handed to the sink's
  // own functions.
  void Text(std::string_view text) {
    const char* const b = text.data();
    const char* const end = b + text.size();
    const bool book = forms_.book, marksVerdict = forms_.marksVerdict;
    std::atomic<const toolbase::rtf::UnitEscape*>* const pages = toolbase::rtf::detail::unitEscapePages;
    const ByteClass* const classes = marksVerdict ? kClassesMarkingVerdicts.data() : kClasses.data();
    const char* const stop3 = text.size() >= 4 ? end - 3 : b;  // before it, four bytes are left
    kind_ = QUNRTFWriter::kParagraph;
    ended_ = false;
    const char* p = b < end && *b == '|' ? Rows(text, b) : b;
    // Out-of-line work writes through the sink: the pointer is handed over (sink_.at() = w) and
    // taken back after. No lambda takes it by reference, which would keep it out of a register.
    char* w = sink_.at();
    char* limit = sink_.limit();
    toolbase::rtf::Written written;
    while (p < end) {
      const unsigned char c = static_cast<unsigned char>(*p);
      ByteClass kind = classes[c];
      if (kind == kParsed) {
        // Most superscripts and subscripts are a few letters or digits after a run of text
        // ("x^2", "f_c", "m^-1.5"): the run closed, the index's own run written, here.
        if (const char* q = runOpen_ && p > b ? IndexEnd(p, end) : nullptr) {
          if (limit - w < static_cast<std::ptrdiff_t>(kItemRoom)) [[unlikely]] {
            sink_.at() = w;
            sink_.room(kItemRoom);
            w = sink_.at();
            limit = sink_.limit();
          }
          const Piece& open = forms_.open[c == '_' ? QUNRTFWriter::kSubscript : QUNRTFWriter::kSuperscript];
          *w++ = '}';
          std::memcpy(w, open.bytes.data(), Piece::kRoom);
          w += open.text.size();
          const std::ptrdiff_t size = q - (p + 1);
          if (end - (p + 1) >= 16) std::memcpy(w, p + 1, 16);  // the room holds it
          else std::memcpy(w, p + 1, static_cast<std::size_t>(size));
          w += size;
          *w++ = '}';
          started_ = runOpen_ = segmentBytes_ = false;
          kind_ = QUNRTFWriter::kRun;
          p = q;
          continue;
        }
        sink_.at() = w;
        p = Parsed(text, p);
        w = sink_.at();
        limit = sink_.limit();
        continue;
      }
      if (kind == kMaybeVerdict) {
        if (VerdictAt(p, end)) {
          sink_.at() = w;
          Verdict();
          w = sink_.at();
          limit = sink_.limit();
          p += kVerdictSize;
          continue;
        }
        kind = kLead3;
      }
      // Text: the run open, room for one item.
      if (limit - w < static_cast<std::ptrdiff_t>(kItemRoom + 2 * Piece::kRoom)) [[unlikely]] {
        sink_.at() = w;
        sink_.room(kItemRoom + 2 * Piece::kRoom);
        w = sink_.at();
        limit = sink_.limit();
      }
      if (!runOpen_) [[unlikely]] {
        if (forms_.quickOpen && !inTable_) {
          // What OpenContent writes, here: the segment's opening when it is its first text, the
          // run's.
          if (!started_ && kind_ == QUNRTFWriter::kParagraph) w = forms_.paragraph.PutAt(w);
          w = forms_.open[kind_].PutAt(w);
          started_ = segmentBytes_ = runOpen_ = true;
        } else {
          sink_.at() = w;
          OpenContent();
          w = sink_.at();
          limit = sink_.limit();
          if (limit - w < static_cast<std::ptrdiff_t>(kItemRoom)) {
            sink_.at() = w;
            sink_.room(kItemRoom);
            w = sink_.at();
            limit = sink_.limit();
          }
        }
      }
      // The most frequent first, without a switch's table.
      if (kind == kCopy) {
#if defined(__SSE2__)
        if (end - p >= 16) {
          // Sixteen bytes a step, each step's bytes copied whole (the room holds them) and as
          // many of them taken as are text that stands as it is.
          const char* q = p;
          for (int steps = 0;;) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w + (q - p)), bytes);
            if (const unsigned other = NotCopied(bytes)) {
              q += std::countr_zero(other);
              break;
            }
            q += 16;
            if (++steps == kRun / 16 || end - q < 16) break;
          }
          w += q - p;
          p = q;
          continue;
        }
        if (end - b >= 16) {
          // Fewer than sixteen bytes left: the sixteen that end the text, those from p on taken
          // through a buffer (nothing past the text is read).
          const std::ptrdiff_t left = end - p;
          alignas(16) char last[32];
          const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
          _mm_store_si128(reinterpret_cast<__m128i*>(last), bytes);
          _mm_store_si128(reinterpret_cast<__m128i*>(last + 16), _mm_setzero_si128());
          const int size = std::countr_zero((NotCopied(bytes) >> (16 - left)) | (1u << left));
          std::memcpy(w, last + 16 - left, 16);  // the room holds it
          w += size;
          p += size;
          continue;
        }
#endif
        const char* const stop = end - p > kRun ? p + kRun : end;
        const char* q = p + 1;
        while (q < stop && ClassOf(*q) == kCopy) ++q;
        const std::ptrdiff_t size = q - p;
        if (size <= 16 && end - p >= 16) std::memcpy(w, p, 16);  // the room holds it
        else std::memcpy(w, p, static_cast<std::size_t>(size));
        w += size;
        p = q;
        continue;
      }
      if (kind == kLead3) {
        // Chinese comes in runs: the characters after the first are taken here while room lasts,
        // four bytes read at a time (a character and the next one's lead).
        for (;;) {
          if (p >= stop3) {
            written = toolbase::rtf::writeLead3(p, end, book, w, pages);
            p = written.next;
            w = written.w;
            break;
          }
          std::uint32_t x;
          std::memcpy(&x, p, 4);
          if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap32(x);
          if ((x & 0x00C0C000u) != 0x00808000u || (x & 0xC0000000u) == 0x80000000u) {
            written = toolbase::rtf::writeSequence(p, end, book, w);  // no well-formed character
            p = written.next;
            w = written.w;
            break;
          }
          if (book) {
            w = toolbase::rtf::putLead3(x, w, pages);
          } else {
            std::memcpy(w, p, 4);  // the room holds the next byte too
            w += 3;
          }
          p += 3;
          const ByteClass next = classes[x >> 24];  // *p's
          if ((next == kMaybeVerdict ? VerdictAt(p, end) : next != kLead3) ||
              limit - w < static_cast<std::ptrdiff_t>(kItemRoom))
            break;
        }
        continue;
      }
      switch (kind) {
        case kLead2:
          written = toolbase::rtf::writeLead2(p, end, book, w, pages);
          p = written.next;
          w = written.w;
          break;
        case kHigh:
          written = toolbase::rtf::writeSequence(p, end, book, w);
          p = written.next;
          w = written.w;
          break;
        case kEscaped:
          w[0] = '\\';
          w[1] = static_cast<char>(c);
          w += 2;
          ++p;
          break;
        case kTab:
          std::memcpy(w, "\\tab ", 5);
          w += 5;
          ++p;
          break;
        case kDropped:  // other control characters have no place in a document (the run opens all the same)
          ++p;
          break;
        default:  // read above
          break;
      }
    }
    if (!ended_ && segmentBytes_ && runOpen_ && w < limit) {  // what Store writes: the run closed
      *w++ = '}';
      started_ = runOpen_ = segmentBytes_ = false;
    }
    sink_.at() = w;
    if (!ended_ && segmentBytes_) Store();
  }

  // What a SegmentWriter writes for an empty paragraph.
  void EmptyParagraph() {
    kind_ = QUNRTFWriter::kParagraph;
    Store();
  }

  // What SegmentWriter::Finish writes.
  void Finish() {
    if (inTable_) sink_.put(SegmentWriter::kTableClose);
    sink_.put('\n');
  }

 private:
  // The most bytes of text copied as one item, and the room one item takes at most (a copy
  // moves 16 bytes at least, a character's RTF is at most kMaxCharRtf).
  static constexpr std::ptrdiff_t kRun = 64;
  static constexpr std::size_t kItemRoom = kRun + toolbase::rtf::kMaxCharRtf;
  static constexpr std::size_t kVerdictSize = RenderForms::kVerdict.size();
  static constexpr unsigned char kVerdictLead = static_cast<unsigned char>(RenderForms::kVerdict[0]);

  // What the writer does with each byte: copy it, leave it to the parser, escape it, write a tab,
  // drop it, or decode the character it leads; with failed verdicts marked, the verdict's lead
  // byte is looked at first.
  enum ByteClass : unsigned char { kCopy, kParsed, kEscaped, kTab, kDropped, kLead2, kLead3, kHigh, kMaybeVerdict };
  static constexpr std::array<ByteClass, 256> kClasses = [] {
    std::array<ByteClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
      const auto b = static_cast<unsigned char>(c);
      classes[c] = toolbase::rtf::isLead3(b)   ? kLead3
                   : toolbase::rtf::isLead2(b) ? kLead2
                   : c >= 0x80                 ? kHigh
                   : c == '\t'                 ? kTab
                   : c < 0x20 || c == 0x7F     ? kDropped
                                               : kCopy;
    }
    for (unsigned char c : {'\\', '\r', '\n', '^', '_'}) classes[c] = kParsed;
    for (unsigned char c : {'{', '}'}) classes[c] = kEscaped;
    return classes;
  }();
  static constexpr std::array<ByteClass, 256> kClassesMarkingVerdicts = [] {
    std::array<ByteClass, 256> classes = kClasses;
    classes[kVerdictLead] = kMaybeVerdict;
    return classes;
  }();
  static ByteClass ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }
#if defined(__SSE2__)
  // The bits of the bytes among sixteen that are not kCopy: below 0x20 or from 0x80 on (signed,
  // below 0x20), DEL, "\\", "^", "_", "{" and "}".
  static unsigned NotCopied(__m128i b) {
    const auto is = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
    const __m128i low = _mm_cmplt_epi8(b, _mm_set1_epi8(0x20));
    const __m128i carets = is(_mm_or_si128(b, _mm_set1_epi8(0x01)), '_');   // "^" and "_"
    const __m128i closes = is(_mm_or_si128(b, _mm_set1_epi8(0x02)), 0x7F);  // "}" and DEL
    const __m128i marks = _mm_or_si128(_mm_or_si128(is(b, '\\'), is(b, '{')), _mm_or_si128(carets, closes));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, marks)));
  }
#endif

  // Where the superscript or subscript of the "^" or "_" at |p| (not a text's first byte) ends
  // when it is one that the loop writes itself: at most sixteen ASCII letters or digits (or
  // digits, "-" and "." after "^"), after which the text ends or goes on with a byte that does
  // not continue it nor end the line; else null, and Parsed decides.
  const char* IndexEnd(const char* p, const char* end) const {
    if (!forms_.quickIndex || end - p < 2) return nullptr;
    const char* q = p + 1;
    if (*p != '^' && *p != '_') return nullptr;
    if (*p == '^' && (IsDigit(*q) || *q == '-')) {
      for (++q; q < end && (IsDigit(*q) || *q == '.');) ++q;
    } else if (*p == '_' || forms_.superscriptN) {
      while (q < end && IsSubscriptChar(*q)) ++q;
      // Under the project's rule Greek letters (leads 0xCE, 0xCF) continue it, in a subscript
      // Chinese ones (0xE4 to 0xE9) and a comma group ("N_Rk,c") too.
      if (q < end && forms_.superscriptN) {
        const auto next = static_cast<unsigned char>(*q);
        if (next == 0xCE || next == 0xCF || (*p == '_' && ((next >= 0xE4 && next <= 0xE9) || next == ',')))
          return nullptr;
      }
    }
    if (q == p + 1 || q - p > 17) return nullptr;
    if (q < end && (*q == '\r' || *q == '\n')) return nullptr;
    return q;
  }

  bool VerdictAt(const char* p, const char* end) const {
    static_assert(kVerdictSize == 9);
    static constexpr std::array<char, 8> kFirst8 = [] {
      std::array<char, 8> first{};
      for (std::size_t k = 0; k < 8; ++k) first[k] = RenderForms::kVerdict[k];
      return first;
    }();
    return forms_.marksVerdict && end - p >= static_cast<std::ptrdiff_t>(kVerdictSize) &&
           std::memcmp(p, kFirst8.data(), 8) == 0 && p[8] == RenderForms::kVerdict[8];
  }

  // The segment's opening, when it is the first thing of it written.
  void Start() {
    if (started_) return;
    started_ = true;
    if (inTable_) {
      sink_.put(SegmentWriter::kTableClose);
      inTable_ = false;
    }
    if (kind_ == QUNRTFWriter::kParagraph) forms_.paragraph.PutTo(sink_);
  }
  void OpenRun() {
    forms_.open[kind_].PutTo(sink_);
    runOpen_ = true;
  }
  // Text that is certainly no failed verdict.
  void Literal(std::string_view rtf) {
    Start();
    segmentBytes_ = true;
    if (!runOpen_) OpenRun();
    sink_.put(rtf);
  }
  // The end of a segment: the run closed, or an empty run for an empty segment.
  void Store() {
    Start();
    if (runOpen_) {
      sink_.put('}');
    } else if (!segmentBytes_) {
      forms_.open[kind_].PutTo(sink_);
      sink_.put('}');
    }
    started_ = runOpen_ = segmentBytes_ = false;
  }
  // What the parser makes of the byte at |p| (one it reads: "\\", a line end, "^", "_"); returns
  // where the text goes on.
  const char* Parsed(std::string_view text, const char* p) {
    const char* const b = text.data();
    const std::size_t n = text.size(), i = static_cast<std::size_t>(p - b);
    const char c = b[i];
    if (c == '\\' && i + 1 < n && Escapable(b[i + 1])) {
      const char d = b[i + 1];
      if (d == '\r' || d == '\n') {
        Literal("\\line ");
        return b + SkipLineEnd(text, i + 1);
      }
      Literal(d == '\\' ? std::string_view("\\\\") : std::string_view(&b[i + 1], 1));
      return p + 2;
    }
    if (c == '\r' || c == '\n') {
      Store();
      kind_ = QUNRTFWriter::kParagraph;
      return Rows(text, b + SkipLineEnd(text, i));
    }
    const bool subscript =
        c == '_' && i > 0 && i + 1 < n && (SubscriptLength(text, i + 1, forms_.superscriptN) > 0 || b[i + 1] == '(');
    if ((c != '^' && !subscript) || i == 0) {
      // A character that means nothing here is text.
      Literal(c == '\\' ? std::string_view("\\\\") : std::string_view(&b[i], 1));
      return p + 1;
    }
    std::size_t j;
    if (subscript) {
      Store();
      std::string_view sub;
      j = SubscriptRun(text, i, forms_.superscriptN, sub);
      Index(sub, QUNRTFWriter::kSubscript, b + n);
    } else {
      if (i + 1 >= n) {  // a trailing "^" ends the text
        Store();
        ended_ = true;
        return b + n;
      }
      j = SuperscriptEnd(text, i, forms_.superscriptN);
      if (j == i) {
        Literal("^");  // not a superscript: the segment goes on
        return p + 1;
      }
      Store();
      Index(text.substr(i + 1, j - (i + 1)), QUNRTFWriter::kSuperscript, b + n);
    }
    kind_ = QUNRTFWriter::kRun;
    if (j < n && (b[j] == '\r' || b[j] == '\n')) {  // the line ends with the index: no empty run
      kind_ = QUNRTFWriter::kParagraph;
      return Rows(text, b + SkipLineEnd(text, j));
    }
    return b + j;
  }

  // The table rows of the lines from |p|, a line's start; returns where the first other line
  // starts.
  const char* Rows(std::string_view text, const char* p) {
    const char* const b = text.data();
    while (p < b + text.size() && *p == '|') {
      const std::size_t i = static_cast<std::size_t>(p - b), end = LineEnd(text, i);
      Row(text.substr(i + 1, end - i - 1));
      p = b + SkipLineEnd(text, end);
    }
    return p;
  }

  // The first byte of text of a run (a failed verdict aside): the segment's opening and the
  // run's.
  void OpenContent() {
    Start();
    segmentBytes_ = true;
    OpenRun();
  }

  void Verdict() {
    Start();
    segmentBytes_ = true;
    if (runOpen_) sink_.put('}');
    runOpen_ = false;
    forms_.failedOpen[kind_].PutTo(sink_);
    forms_.verdict.PutTo(sink_);
  }

  // A superscript or subscript: its text as it stands, escapes included.
  // |textEnd|: the end of the text the run lies in, up to which it may be read.
  void Index(std::string_view run, int kind, const char* textEnd) {
    kind_ = kind;
    // Most are a few letters or digits ("2", "gz", "Rk,c"): their run written at once.
    if (!run.empty() && run.size() <= kRun &&
        std::all_of(run.begin(), run.end(), [](char c) { return ClassOf(c) == kCopy; })) {
      Start();
      forms_.open[kind].PutTo(sink_);
      sink_.room(kRun + 1);
      char*& w = sink_.at();
      if (run.size() <= 16 && textEnd - run.data() >= 16) std::memcpy(w, run.data(), 16);  // the room holds it
      else std::memcpy(w, run.data(), run.size());
      w += run.size();
      *w++ = '}';
      started_ = runOpen_ = segmentBytes_ = false;
      return;
    }
    // Else as the segments' writer writes it.
    Start();
    std::string& out = sink_.done();
    SegmentWriter(forms_.style, forms_.font, forms_.book, forms_.superscriptN, out, forms_.failed)(run, kind);
    sink_.resume();
    started_ = runOpen_ = segmentBytes_ = false;
  }

  void Row(std::string_view rowText) {
    if (!inTable_) sink_.put(forms_.book ? SegmentWriter::kTableOpenBook : SegmentWriter::kTableOpenView);
    inTable_ = true;
    std::string& out = sink_.done();
    SegmentWriter(forms_.style, forms_.font, forms_.book, forms_.superscriptN, out, forms_.failed).Row(rowText);
    sink_.resume();
  }

  const RenderForms& forms_;
  toolbase::rtf::StringSink& sink_;
  int kind_ = QUNRTFWriter::kParagraph;
  bool started_ = false;       // the segment's opening is written
  bool runOpen_ = false;       // a run of the segment is open
  bool segmentBytes_ = false;  // the segment has text
  bool inTable_;
  bool ended_ = false;  // a trailing "^" ended the text
};

}  // namespace

void QUNRTFWriter::ParseSegments(std::string_view text, bool superscriptN, QUNStringArray& texts,
                                 QUNIntArray& kinds) {
  // The segments are gathered here and handed over once: the arrays grow by a fixed step, so
  // appending a book's segments one by one to them would move every earlier one again and again.
  std::vector<std::string> parsedTexts;
  std::vector<int> parsedKinds;
  ForEachSegment(text, superscriptN, [&](std::string_view segment, int kind) {
    parsedTexts.emplace_back(segment);
    parsedKinds.push_back(kind);
  });
  const int first = texts.length();
  const int count = static_cast<int>(parsedTexts.size());
  if (count == 0) return;
  texts.setLogicalLength(first + count);
  kinds.setLogicalLength(first + count);
  for (int k = 0; k < count; ++k) {
    texts[first + k] = std::move(parsedTexts[k]);
    kinds[first + k] = parsedKinds[k];
  }
}

void QUNRTFWriter::DoParser(const std::string& text, QUNStringArray& texts, QUNIntArray& kinds) {
  ParseSegments(text, false, texts, kinds);
}

void QUNRTFWriter::RenderSegments(const QUNStringArray& texts, const QUNIntArray& kinds,
                                  const std::string& style, const std::string& font, bool book,
                                  bool superscriptN, std::string& out, const std::string& failed) {
  SegmentWriter writer(style, font, book, superscriptN, out, failed);
  for (int i = 0; i < texts.length(); ++i) writer(texts[i], kinds[i]);
  writer.Finish();
}

void QUNRTFWriter::RenderText(std::string_view text, bool superscriptN, const std::string& style,
                              const std::string& font, bool book, std::string& out, const std::string& failed) {
  const RenderForms forms(style, font, book, superscriptN, failed);
  toolbase::rtf::StringSink sink(out);
  TextWriter writer(forms, sink);
  writer.Text(text);
  writer.Finish();
  sink.done();
}

namespace {

// A book's texts are its templates expanded: a check point's numbers differ from the next one's,
// but most of its lines (captions, explanations, the clauses cited, formulas before their values)
// are the same in every check point. A line is rendered the same wherever it stands, but for the
// table around it and a few forms that read across a line end, so a text whose lines are all of
// the other kind is rendered a line at a time, and a line met again takes the RTF it gave before.

// A hash of bytes, sixteen at a time in two lanes, their count mixed in last (so that a scan can
// hash bytes before it knows how many there are): a book hashes every text it renders, and every
// line of a text not held whole. Equal hashes are only a hint; the bytes are compared.
constexpr std::uint64_t kMultiply = 0x9E3779B97F4A7C15ull;
class ByteHash {
 public:
  // Sixteen bytes from |p|.
  void Block(const char* p) {
    a_ = Step(a_, Word(p));
    b_ = Step(b_, Word(p + 8));
  }
  // The hash of the |n| bytes hashed, the last of them [p, end) (fewer than sixteen, not yet
  // hashed).
  std::uint64_t Finish(const char* p, const char* end, std::size_t n) {
    if (end - p >= 8) {
      a_ = Step(a_, Word(p));
      p += 8;
    }
    if (p < end) {
      // The last bytes: the word that ends with them when there are that many, else byte by byte.
      std::uint64_t w = 0;
      if (n >= 8) {
        w = Word(end - 8);
      } else {
        for (; p < end; ++p) w = (w << 8) | static_cast<unsigned char>(*p);
      }
      b_ = Step(b_, w);
    }
    std::uint64_t h = a_ ^ std::rotl(b_, 32) ^ (n * kMultiply);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

 private:
  static std::uint64_t Word(const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  }
  static std::uint64_t Step(std::uint64_t h, std::uint64_t w) { return std::rotl(h ^ w, 29) * kMultiply; }
  std::uint64_t a_ = kMultiply, b_ = ~kMultiply;
};

std::uint64_t HashBytes(const char* p, std::size_t n) {
  ByteHash hash;
  const char* const end = p + n;
  for (; end - p >= 16; p += 16) hash.Block(p);
  return hash.Finish(p, end, n);
}

// A line of a text: where it starts, its bytes without its line end, and their hash.
struct LineSpan {
  std::size_t start, size;
  std::uint64_t hash;
};

// The bits of the bytes among sixteen from |p| that a line scan stops at: CR, LF and "(".
[[gnu::always_inline]] inline unsigned LineMarks16(const char* p) {
#if defined(__SSE2__)
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\r')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, _mm_cmpeq_epi8(b, _mm_set1_epi8('(')))));
#else
  unsigned marks = 0;
  for (unsigned k = 0; k < 16; ++k)
    if (p[k] == '\n' || p[k] == '\r' || p[k] == '(') marks |= 1u << k;
  return marks;
#endif
}
// The same of the last |n| (< 16) bytes of a text of |size| bytes from |data|.
[[gnu::always_inline]] inline unsigned LineMarksOfLast(const char* data, std::size_t size, std::size_t n) {
  if (n == 0) return 0;
  if (size >= 16) return LineMarks16(data + size - 16) >> (16 - n);  // the bytes before them shifted out
  char bytes[16] = {};
  std::memcpy(bytes, data + size - n, n);
  return LineMarks16(bytes);
}

// The lines of a text as the segment parser meets them, or false when one of them could render
// otherwise in the text than alone: a lone CR; a line after the first that opens with "^" or "_"
// (special only after the text's first character); a line ending in a "^" (which a line end
// after it leaves as text); a "_(" or "^(" group that does not close in its line (it runs on to
// the next). One scan, sixteen bytes a step, finds each line's end and hashes its bytes.
bool SplitRenderLines(std::string_view text, std::vector<LineSpan>& lines) {
  lines.clear();
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t start = 0;
  while (start < size) {
    // The line's end: the first line end that no "\" escapes (LineEnd's). A line end is escaped
    // when an odd number of backslashes stands before it: each backslash of the run escapes the
    // next, and what stands before the run is no escape.
    ByteHash hash;
    std::size_t end = size, next = size;  // the line's end, and where the next line starts
    std::size_t k = start;                // the bytes before k are hashed
    std::size_t skip = start;             // a line end before it is an escaped CR LF's
    std::size_t group = size;             // the first "(" after "_" or "^" in the line
    for (bool ended = false; !ended;) {
      unsigned marks;
      std::size_t n = 16;
      if (size - k >= 16) {
        marks = LineMarks16(data + k);
        if (marks == 0) {  // most steps: nothing but text
          hash.Block(data + k);
          k += 16;
          continue;
        }
      } else {
        n = size - k;
        marks = LineMarksOfLast(data, size, n);
      }
      for (; marks != 0; marks &= marks - 1) {
        const std::size_t at = k + static_cast<std::size_t>(std::countr_zero(marks));
        if (data[at] == '(') {
          if (group == size && at > start && (data[at - 1] == '_' || data[at - 1] == '^')) group = at;
          continue;
        }
        if (at < skip) continue;
        std::size_t after = at + 1;  // after the line end
        if (data[at] == '\r' && after < size) {
          if (data[after] != '\n') return false;  // a CR that is not a CR LF's
          ++after;
        }
        std::size_t slashes = 0;
        while (at - slashes > start && data[at - slashes - 1] == '\\') ++slashes;
        if (slashes % 2 != 0) {
          skip = after;  // an escaped line end: the line goes on after it
          continue;
        }
        end = at;
        next = after;
        ended = true;
        break;
      }
      if (ended || n < 16) break;
      hash.Block(data + k);
      k += 16;
    }
    const std::string_view one = text.substr(start, end - start);
    if (!one.empty() && one[0] != '|') {
      if (start > 0 && (one[0] == '^' || one[0] == '_')) return false;
      if (end < size && one.back() == '^') return false;
      // A group of the line must close in it.
      for (std::size_t p = group - start; p < one.size(); ++p) {
        if (one[p] != '(' || (one[p - 1] != '_' && one[p - 1] != '^')) continue;
        int depth = 0;
        std::size_t j = p;
        for (; j < one.size(); ++j) {
          if (one[j] == '(') ++depth;
          if (one[j] == ')' && --depth == 0) break;
        }
        if (j == one.size()) return false;
      }
    }
    lines.push_back(LineSpan{start, one.size(), hash.Finish(data + k, data + end, one.size())});
    start = next;
  }
  return true;
}

// Entries found by a hash (their member |hash|) and then by what the finder compares. An entry
// stays where it is until the table is cleared: the slots point at it.
template <class Entry>
class HashedEntries {
 public:
  template <class Same>
  Entry* Find(std::uint64_t hash, Same&& same) const {
    if (table_.empty()) return nullptr;
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t k = hash & (table_.size() - 1);; k = (k + 1) & (table_.size() - 1)) {
      const Slot slot = table_[k];
      if (slot.entry == nullptr) return nullptr;
      if (slot.check != check) continue;
      if (slot.entry->hash == hash && same(*slot.entry)) return slot.entry;
    }
  }
  Entry& Add(Entry entry) {
    if (4 * (count_ + 1) > table_.size()) Grow();
    entries_.push_back(std::move(entry));
    ++count_;
    Place(table_, &entries_.back());
    return entries_.back();
  }
  void Clear() {
    entries_.clear();
    count_ = 0;
    std::fill(table_.begin(), table_.end(), Slot{});
  }
  std::size_t size() const { return count_; }

 private:
  // An entry (none where null) and the high bits of its hash, so that a probe passes most other
  // entries without reading them.
  struct Slot {
    Entry* entry = nullptr;
    std::uint32_t check = 0;
  };
  static void Place(std::vector<Slot>& table, Entry* entry) {
    std::size_t k = entry->hash & (table.size() - 1);
    while (table[k].entry != nullptr) k = (k + 1) & (table.size() - 1);
    table[k] = Slot{entry, static_cast<std::uint32_t>(entry->hash >> 32)};
  }
  void Grow() {
    std::vector<Slot> table(table_.empty() ? 1024 : 2 * table_.size());
    for (Entry& entry : entries_) Place(table, &entry);
    table_ = std::move(table);
  }

  std::deque<Entry> entries_;
  std::size_t count_ = 0;    // of entries_, which a deque counts slowly
  std::vector<Slot> table_;  // by hash; a power of two
};

// Texts and their RTF, found by the hash of a text and then its bytes.
class HeldTexts {
 public:
  const std::string* Find(std::uint64_t hash, std::string_view text) {
    return Found(entries_.Find(hash, [text](const Entry& e) { return e.text == text; }));
  }
  const std::string& Add(std::uint64_t hash, std::string_view text, std::string_view rtf) {
    const Entry& entry = entries_.Add(Entry{hash, std::string(text), std::string(rtf)});
    if (entries_.size() <= kFew) few_.push_back(FewEntry{text.size(), &entry});
    return *Found(&entry);
  }
  void Clear() {
    entries_.Clear();
    few_.clear();
    last_ = nullptr;
  }
  // A few entries are looked through without a hash: their sizes tell most apart.
  static constexpr std::size_t kFew = 16;
  bool Few() const { return entries_.size() <= kFew; }
  const std::string* Scan(std::string_view text) {
    for (const FewEntry& few : few_)
      if (few.size == text.size() && std::memcmp(few.entry->text.data(), text.data(), text.size()) == 0)
        return Found(few.entry);
    return nullptr;
  }
  // The RTF of |text| when it is the text that followed the one found last, the last time that
  // one was found: a book gives a settings' texts in the order of its templates, check point
  // after check point.
  const std::string* Next(std::string_view text) {
    if (last_ == nullptr) return nullptr;
    const Entry* next = last_->next;
    if (next == nullptr || next->text.size() != text.size() ||
        std::memcmp(next->text.data(), text.data(), text.size()) != 0)
      return nullptr;
    last_ = next;
    return &next->rtf;
  }

 private:
  struct Entry {
    std::uint64_t hash;
    std::string text, rtf;
    mutable const Entry* next = nullptr;  // the entry found after this one last
  };
  struct FewEntry {
    std::size_t size;
    const Entry* entry;
  };
  const std::string* Found(const Entry* entry) {
    if (entry == nullptr) return nullptr;
    if (last_ != nullptr) last_->next = entry;
    last_ = entry;
    return &entry->rtf;
  }
  HashedEntries<Entry> entries_;
  std::vector<FewEntry> few_;  // the first kFew entries, by the size of their text
  const Entry* last_ = nullptr;
};

// The RTF of the lines met more than once under one rendering's settings.
class LineMemo {
 public:
  LineMemo() = default;
  LineMemo(const LineMemo&) = delete;
  LineMemo& operator=(const LineMemo&) = delete;
  ~LineMemo() { HeldByAll() -= held_; }

  // The RTF of |line| (whose hash is |hash|) as a writer outside a table writes it (a table row
  // with the table's opening), when it is held.
  const std::string* Find(std::string_view line, std::uint64_t hash) { return held_lines_.Find(hash, line); }

  // After a line not held was rendered to |rtf|: a line is held from its second time on, as the
  // lines that carry a check point's numbers come once, and holding them would only push out
  // those that come again.
  void Rendered(std::string_view line, std::uint64_t hash, std::string_view rtf) {
    std::uint64_t& seen = seen_[hash & (kSeen - 1)];
    if (seen != hash) {
      seen = hash;
      return;
    }
    const std::size_t size = line.size() + rtf.size();
    if (size > kBudget / 64) return;
    if (HeldByAll() + size > kBudget) Clear();
    if (HeldByAll() + size > kBudget) return;  // the other settings' lines fill it
    held_ += size;
    HeldByAll() += size;
    held_lines_.Add(hash, line, rtf);
  }

 private:
  // The bytes of lines and their RTF held by all the settings of a thread: the lines of every
  // template of a print fit.
  static constexpr std::size_t kBudget = std::size_t{4} << 20;
  static std::size_t& HeldByAll() {
    thread_local std::size_t held = 0;
    return held;
  }
  static constexpr std::size_t kSeen = 4096;

  void Clear() {
    held_lines_.Clear();
    HeldByAll() -= held_;
    held_ = 0;
  }

  HeldTexts held_lines_;
  std::vector<std::uint64_t> seen_ = std::vector<std::uint64_t>(kSeen, 0);
  std::size_t held_ = 0;
};

// Check points of one kind differ mostly in their numbers: a template expanded for another
// check point gives the same text but for its digits. A digit is written into the RTF as it
// stands, once, wherever it is, and every rule of the markup reads any digit as it reads another
// ("x_1", "^2", "N_Rk,1", a table's cell), so a text whose digits differ from another's only in
// value renders as the other's RTF with its own digits in their places. Such texts share a
// shape: the text with every digit written as '0'.

// Sixteen bytes as their shape.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
[[gnu::always_inline]] inline Bytes16 Load16(const char* p) {
  Bytes16 b;
  std::memcpy(&b, p, 16);
  return b;
}
[[gnu::always_inline]] inline Bytes16 Shape16(Bytes16 b) {
  const auto digits = reinterpret_cast<Bytes16>(static_cast<Bytes16>(b - '0') < 10);  // all ones at a digit
  return b & ~(digits & 0x0F);
}
char ShapeOf(char c) { return IsDigit(c) ? '0' : c; }

// The hash of a text's shape, sixteen bytes a step as HashBytes.
std::uint64_t ShapeHash(const char* p, std::size_t n) {
  const auto step = [](std::uint64_t h, std::uint64_t w) { return std::rotl(h ^ w, 29) * kMultiply; };
  std::uint64_t a = n * kMultiply, b = ~n;
  const auto mix = [&](Bytes16 shape) {
    std::uint64_t w[2];
    std::memcpy(w, &shape, 16);
    a = step(a, w[0]);
    b = step(b, w[1]);
  };
  if (n >= 16) {
    const char* const last = p + n - 16;
    for (; p < last; p += 16) mix(Shape16(Load16(p)));
    mix(Shape16(Load16(last)));  // the last sixteen, with bytes of the step before when they overlap
  } else {
    char bytes[16] = {};
    for (std::size_t k = 0; k < n; ++k) bytes[k] = p[k];
    mix(Shape16(Load16(bytes)));
  }
  std::uint64_t h = a ^ std::rotl(b, 32);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
}

// How far above each byte of |shape| a text's byte may lie: 9 at a digit's place ('0'), else 0.
std::string LimitsOf(std::string_view shape) {
  std::string limits(shape.size(), '\0');
  for (std::size_t k = 0; k < shape.size(); ++k)
    if (shape[k] == '0') limits[k] = 9;
  return limits;
}

#if LUMORA_WIDE_SHAPES
// Thirty-two bytes at a time where the processor has them (AVX2).
[[gnu::target("avx2")]] inline __m256i Outside32(const char* text, const char* shape, const char* limits,
                                                 std::size_t k) {
  const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + k));
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shape + k));
  const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(limits + k));
  return _mm256_subs_epu8(_mm256_xor_si256(t, s), l);
}
[[gnu::target("avx2")]] bool HasShape32(const char* text, const char* shape, const char* limits, std::size_t n) {
  __m256i off = Outside32(text, shape, limits, n - 32);
  std::size_t k = 0;
  for (; k + 128 <= n; k += 128) {
    off = _mm256_or_si256(
        off, _mm256_or_si256(
                 _mm256_or_si256(Outside32(text, shape, limits, k), Outside32(text, shape, limits, k + 32)),
                 _mm256_or_si256(Outside32(text, shape, limits, k + 64), Outside32(text, shape, limits, k + 96))));
    if (!_mm256_testz_si256(off, off)) return false;
  }
  for (; k + 32 <= n; k += 32) off = _mm256_or_si256(off, Outside32(text, shape, limits, k));
  return _mm256_testz_si256(off, off) != 0;
}
bool HaveWideShapes() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool kWideShapes = HaveWideShapes();
#endif

// Whether the |n| bytes of |text| have the shape |shape| (of n bytes, with its limits): each byte
// of the text lies at most its limit above the shape's (a digit where the shape has '0').
bool HasShape(const char* text, const char* shape, const char* limits, std::size_t n) {
#if LUMORA_WIDE_SHAPES
  if (n >= 32 && kWideShapes) return HasShape32(text, shape, limits, n);
#endif
  if (n < 16) {
    for (std::size_t k = 0; k < n; ++k)
      if (static_cast<unsigned char>(text[k] ^ shape[k]) > static_cast<unsigned char>(limits[k])) return false;
    return true;
  }
  // Nonzero where the text leaves the shape: the text's byte less the shape's above the limit.
#if defined(__SSE2__)
  using Block = __m128i;
  const auto outside = [=](std::size_t k) {
    const auto at = [k](const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
    return _mm_subs_epu8(_mm_xor_si128(at(text), at(shape)), at(limits));
  };
  const auto none = [](__m128i b) { return _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_setzero_si128())) == 0xFFFF; };
  const auto either = [](Block a, Block b) { return _mm_or_si128(a, b); };
#else
  using Block = Bytes16;
  const auto outside = [=](std::size_t k) {
    return reinterpret_cast<Bytes16>((Load16(text + k) ^ Load16(shape + k)) > Load16(limits + k));
  };
  const auto none = [](Bytes16 b) {
    std::uint64_t w[2];
    std::memcpy(w, &b, 16);
    return (w[0] | w[1]) == 0;
  };
  const auto either = [](Block a, Block b) { return a | b; };
#endif
  Block off = outside(n - 16);
  std::size_t k = 0;
  for (; k + 64 <= n; k += 64) {
    off = either(off, either(either(outside(k), outside(k + 16)), either(outside(k + 32), outside(k + 48))));
    if (!none(off)) return false;
  }
  for (; k + 16 <= n; k += 16) off = either(off, outside(k));
  return none(off);
}

// The RTF of texts by their shape under one rendering's settings: the RTF of one text of the
// shape, and where the bytes that every text of the shape writes as they stand (its digits and
// what lies between them) are in it. Most digits of a template's text are the same in every
// check point (clauses, factors, exponents): only those seen to differ are put in.
class ShapeMemo {
 public:
  ShapeMemo() = default;
  ShapeMemo(const ShapeMemo&) = delete;
  ShapeMemo& operator=(const ShapeMemo&) = delete;
  ~ShapeMemo() { HeldByAll() -= held_bytes_; }

  struct Entry;
  // What is held of |text|'s shape, or null; |hash| is set to the shape's hash.
  Entry* Find(std::string_view text, std::uint64_t& hash) {
    hash = ShapeHash(text.data(), text.size());
    Entry* entry = held_.Find(hash, [text](const Entry& e) { return e.Shapes(text); });
    if (entry != nullptr && entry->splices && !entry->Holds(text)) Widen(*entry, text);
    return Found(entry);
  }
  // The shape that followed the one found last, when it is |text|'s: of the last two that
  // followed it (a text whose template takes one branch or another).
  Entry* Next(std::string_view text) {
    if (last_ == nullptr) return nullptr;
    for (Entry* next : {last_->next, last_->before}) {
      if (next == nullptr || !next->splices || next->shape.size() != text.size()) continue;
      if (!next->Holds(text)) {
        if (!next->Shapes(text)) continue;
        Widen(*next, text);
      }
      return Found(next);
    }
    return nullptr;
  }

  // The RTF of |text|: the held RTF with the text's digits put in its spans that vary, in place
  // (it is the last text's of the shape; what the spans do not cover is the same for all).
  std::string& Splice(Entry& entry, std::string_view text) {
    ++hits_;
    char* const w = entry.rtf.data();
    const char* const t = text.data();
    for (const Span& span : entry.blended) {
      // Sixteen bytes of the RTF with the span's bytes taken from the text.
      const Bytes16 mask = Load16(reinterpret_cast<const char*>(kFirst.data()) + 16 - span.size);
      const Bytes16 blend = (Load16(w + span.rtf) & ~mask) | (Load16(t + span.text) & mask);
      std::memcpy(w + span.rtf, &blend, 16);
    }
    for (const Span& span : entry.copied) std::memcpy(w + span.rtf, t + span.text, span.size);
    return entry.rtf;
  }

  // After |text|, whose shape is not held, was rendered to |rtf|: a shape is held from its second
  // time on, as are the lines. |hash|: the shape's hash.
  void Rendered(std::string_view text, std::uint64_t hash, std::string_view rtf, const RenderForms& forms) {
    std::uint64_t& seen = seen_[hash & (kSeen - 1)];
    if (seen != hash) {
      seen = hash;
      return;
    }
    const std::size_t size = 5 * text.size() + rtf.size();
    if (size > kBudget / 64) return;
    // Making a shape's entry renders its text once more: when few texts come again in a shape
    // held, only a few more are made.
    if (made_ >= kFreeMakes && made_ > 2 * hits_ && (++refused_ & 63) != 0) return;
    ++made_;
    if (HeldByAll() + size > kBudget) Clear();
    if (HeldByAll() + size > kBudget) return;  // the other settings' shapes fill it
    Entry entry;
    entry.hash = hash;
    entry.shape = entry.fixed = text;
    for (char& c : entry.shape) c = ShapeOf(c);
    entry.shapeLimits = LimitsOf(entry.shape);
    entry.fixedLimits.assign(text.size(), '\0');  // no digit seen to change yet
    entry.splices = FindSpans(text, rtf, forms, entry.spans);
    if (entry.splices) {
      entry.rtf = rtf;
      Sort(entry);
    }
    const std::size_t held = 5 * text.size() + entry.rtf.size() + 2 * entry.spans.size() * sizeof(Span);
    held_bytes_ += held;
    HeldByAll() += held;
    Found(&held_.Add(std::move(entry)));
  }

  // Bytes of a text written to the RTF as they stand.
  struct Span {
    std::uint32_t text, rtf, size;
    bool varies = false;  // its digits differ between texts of the shape: put in
  };
  struct Entry {
    std::uint64_t hash;
    std::string shape;  // every digit as '0'
    std::string fixed;  // the text the RTF is of, the digits of the spans that vary as '0'
    std::string shapeLimits;  // LimitsOf(shape)
    std::string fixedLimits;  // 9 at the digits of the spans that vary, else 0
    std::string rtf;
    std::vector<Span> spans;    // every digit of the text lies in one, in the order of the text
    std::vector<Span> blended;  // of those that vary, the spans with 16 bytes of text and of RTF
    std::vector<Span> copied;   // and the others
    bool splices;               // false: the texts of the shape are rendered
    Entry* next = nullptr;      // the shape found after this one last
    Entry* before = nullptr;    // and the other one before it
    bool Shapes(std::string_view text) const {
      return shape.size() == text.size() && HasShape(text.data(), shape.data(), shapeLimits.data(), text.size());
    }
    // Of the shape, with the digits the RTF holds where no span is put in.
    bool Holds(std::string_view text) const {
      return fixed.size() == text.size() && HasShape(text.data(), fixed.data(), fixedLimits.data(), text.size());
    }
  };

 private:
  static constexpr std::size_t kBudget = std::size_t{4} << 20;  // of all settings of a thread
  static std::size_t& HeldByAll() {
    thread_local std::size_t held = 0;
    return held;
  }
  static constexpr std::size_t kSeen = 1024;
  static constexpr unsigned kFreeMakes = 64;
  static constexpr std::size_t kJoin = 16;  // the most bytes a span that joins digits takes
  // Sixteen bytes set and sixteen clear: from 16 - n on, the mask of n bytes.
  static constexpr std::array<unsigned char, 32> kFirst = [] {
    std::array<unsigned char, 32> first{};
    for (std::size_t k = 0; k < 16; ++k) first[k] = 0xFF;
    return first;
  }();

  Entry* Found(Entry* entry) {
    if (entry == nullptr) return nullptr;
    if (last_ != nullptr && last_->next != entry) {
      last_->before = last_->next;
      last_->next = entry;
    }
    return last_ = entry;
  }

  // The spans that vary, in the lists a splice goes through.
  static void Sort(Entry& entry) {
    entry.blended.clear();
    entry.copied.clear();
    for (const Span& span : entry.spans)
      if (span.varies)
        (span.text + 16 <= entry.fixed.size() && span.rtf + 16 <= entry.rtf.size() ? entry.blended : entry.copied)
            .push_back(span);
  }

  // |text| has the entry's shape but other digits in spans taken to be the same in every text:
  // those spans vary from now on.
  static void Widen(Entry& entry, std::string_view text) {
    for (Span& span : entry.spans)
      if (!span.varies && std::memcmp(text.data() + span.text, entry.fixed.data() + span.text, span.size) != 0)
        Vary(entry, span);
    Sort(entry);
  }
  static void Vary(Entry& entry, Span& span) {
    span.varies = true;
    for (std::size_t k = span.text; k < span.text + span.size; ++k) {
      entry.fixed[k] = ShapeOf(entry.fixed[k]);
      if (entry.fixed[k] == '0') entry.fixedLimits[k] = 9;
    }
  }

  // The first byte from |r| on where |a| and |b| (of one size) differ, or their size.
  static std::size_t Mismatch(std::string_view a, std::string_view b, std::size_t r) {
    for (; r + 8 <= a.size(); r += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a.data() + r, 8);
      std::memcpy(&y, b.data() + r, 8);
      if (x == y) continue;
      if constexpr (std::endian::native == std::endian::little) return r + std::countr_zero(x ^ y) / 8;
      return r + std::countl_zero(x ^ y) / 8;
    }
    while (r < a.size() && a[r] == b[r]) ++r;
    return r;
  }

  // Where the digits of |text| are in its RTF |rtf|: the text is rendered again with each digit
  // another, and the bytes that differ are the digits, in the order of the text. False where
  // the RTF does not take the digits as they stand (the spans would then be wrong).
  static bool FindSpans(std::string_view text, std::string_view rtf, const RenderForms& forms,
                        std::vector<Span>& spans) {
    if (text.size() > UINT32_MAX || rtf.size() > UINT32_MAX) return false;
    std::string turned(text);
    for (char& c : turned)
      if (IsDigit(c)) c = c == '9' ? '0' : static_cast<char>(c + 1);
    std::string other;
    toolbase::rtf::StringSink sink(other);
    TextWriter writer(forms, sink);
    writer.Text(turned);
    writer.Finish();
    sink.done();
    if (other.size() != rtf.size()) return false;
    std::size_t r = 0;
    for (std::size_t t = 0; t < text.size(); ++t) {
      if (!IsDigit(text[t])) continue;
      r = Mismatch(rtf, other, r);
      if (r == rtf.size() || rtf[r] != text[t] || other[r] != turned[t]) return false;
      // A digit after a span, with the same bytes between them in the text and in the RTF,
      // lengthens the span.
      if (!spans.empty()) {
        Span& last = spans.back();
        const std::size_t textGap = t - (last.text + last.size), rtfGap = r - (last.rtf + last.size);
        if (textGap == rtfGap && t + 1 - last.text <= kJoin &&
            text.substr(last.text + last.size, textGap) == rtf.substr(last.rtf + last.size, rtfGap)) {
          last.size = static_cast<std::uint32_t>(t + 1 - last.text);
          ++r;
          continue;
        }
      }
      spans.push_back(Span{static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(r), 1});
      ++r;
    }
    return Mismatch(rtf, other, r) == rtf.size();
  }

  void Clear() {
    held_.Clear();
    last_ = nullptr;
    HeldByAll() -= held_bytes_;
    held_bytes_ = 0;
  }

  HashedEntries<Entry> held_;
  Entry* last_ = nullptr;  // the shape found or held last
  std::vector<std::uint64_t> seen_ = std::vector<std::uint64_t>(kSeen, 0);
  std::size_t held_bytes_ = 0;
  std::size_t made_ = 0, hits_ = 0, refused_ = 0;
};

// What RenderText writes, put together from the lines' RTF; the lines' RTF from |memo|, or
// rendered straight into |out| when it holds none.
void RenderByLines(std::string_view text, const std::vector<LineSpan>& lines, const RenderForms& forms, LineMemo& memo,
                   toolbase::rtf::StringSink& out) {
  const std::string_view open = forms.book ? SegmentWriter::kTableOpenBook : SegmentWriter::kTableOpenView;
  bool inTable = false;
  for (const LineSpan& span : lines) {
    const std::string_view line = text.substr(span.start, span.size);
    const bool row = !line.empty() && line[0] == '|';
    if (inTable && !row) out.put(SegmentWriter::kTableClose);
    if (const std::string* rtf = memo.Find(line, span.hash)) {
      out.put(std::string_view(*rtf).substr(row && inTable ? open.size() : 0));
    } else {
      const std::size_t begin = out.size();
      TextWriter writer(forms, out, row && inTable);  // a row goes on the table open before it
      if (line.empty()) writer.EmptyParagraph();      // an empty line is an empty paragraph
      else writer.Text(line);
      // What is held is what a writer outside a table writes.
      if (row && inTable) memo.Rendered(line, span.hash, std::string(open) + std::string(out.since(begin)));
      else memo.Rendered(line, span.hash, out.since(begin));
    }
    inTable = row;
  }
  if (inTable) out.put(SegmentWriter::kTableClose);
  out.put('\n');
}

// A print renders the same texts again and again: every check point of a book repeats the
// captions, titles and fixed lines of its templates, and check points of one wall under one load
// repeat whole results. The rendering is a function of the text and the rendering's settings
// alone, so each text is rendered once per settings and its RTF copied from then on: finding a
// text costs a hash and a comparison of its bytes, a fraction of parsing and escaping them.
class RenderMemo {
  // A measuring build may leave the shapes out, to show what rendering anew costs where no text
  // of a book is another's with other digits.
#ifdef LUMORA_RTF_WITHOUT_SHAPES
  static constexpr bool kShapes = false;
#else
  static constexpr bool kShapes = true;
#endif

 public:
  // The RTF of |text| under the settings, rendered now when it is not held yet.
  std::string_view Rendered(std::string_view text, bool superscriptN, const std::string& style, const std::string& font,
                            bool book, const std::string& failed) {
    Settings& settings = SettingsFor(superscriptN, style, font, book, failed);
    // |split|: lines_ holds the text's lines (splits: they render alone), from its hash.
    const auto render = [&](bool split, bool splits) -> std::string_view {
      std::uint64_t shape = 0;
      ShapeMemo::Entry* like = kShapes ? settings.shapes.Find(text, shape) : nullptr;
      if (like != nullptr && like->splices) return settings.shapes.Splice(*like, text);
      // Written over the text before: its bytes are room made already, and the string keeps
      // them (it is handed out as far as this text's RTF goes), so that room is not made again.
      toolbase::rtf::StringSink sink(scratch_, 0);
      // A text whose lines all render as they do alone is put together from them.
      if (split ? splits : SplitRenderLines(text, lines_)) {
        RenderByLines(text, lines_, settings.forms, settings.lines, sink);
      } else {
        TextWriter writer(settings.forms, sink);
        writer.Text(text);
        writer.Finish();
      }
      const std::size_t written = sink.size();
      sink.put('\0');  // after the RTF, as a string has it
      const std::string_view rtf(scratch_.data(), written);
      if (kShapes && like == nullptr) settings.shapes.Rendered(text, shape, rtf, settings.forms);
      return rtf;
    };
    if (settings.skip > 0) {
      --settings.skip;
      return render(false, false);
    }
    // The text or the shape that came after the one before, the last time: no hash.
    if (const std::string* rtf = settings.rendered.Next(text)) {
      settings.hitBytes += text.size();
      return *rtf;
    }
    if (ShapeMemo::Entry* like = kShapes ? settings.shapes.Next(text) : nullptr)
      return settings.shapes.Splice(*like, text);
    const bool few = settings.rendered.Few();
    bool splits = false;
    std::uint64_t hash = few ? 0 : HashOfText(text, splits);
    if (const std::string* rtf = few ? settings.rendered.Scan(text) : settings.rendered.Find(hash, text)) {
      settings.hitBytes += text.size();
      return *rtf;
    }
    if (few) hash = HashOfText(text, splits);
    const std::string_view rtf = render(true, splits);
    const std::size_t size = text.size() + rtf.size();
    if (size > kBudget) return rtf;  // a text too long to hold is rendered each time
    if (!Pays(settings, text.size())) return rtf;
    // Beyond the first few, a text is held from its second time on: most texts of a book whose
    // check points differ come once, and copying them in only to let them go again costs more
    // than rendering them.
    std::uint64_t& seen = settings.seen[hash & (kSeen - 1)];
    if (!settings.rendered.Few() && seen != hash) {
      seen = hash;
      return rtf;
    }
    // Texts that do not come again (every number differs) must not pile up: the memo is
    // emptied when full, and the texts that do repeat are soon held again.
    if (held_ + size > kBudget) {
      for (const auto& s : settings_) {
        s->rendered.Clear();
        s->held = 0;
      }
      held_ = 0;
    }
    held_ += size;
    settings.held += size;
    return settings.rendered.Add(hash, text, rtf);
  }

 private:
  // The bytes of texts and their RTF held at most: far above what the distinct texts of a book
  // of repeated check points take, and little beside the book itself.
  static constexpr std::size_t kBudget = std::size_t{4} << 20;
  // Settings are few in any print; a caller cycling through many only loses what it held.
  static constexpr std::size_t kMaxSettings = 32;
  // How many bytes of text a settings' misses take before the memo judges whether it pays, and
  // how long it then renders without it at most (in texts).
  static constexpr std::size_t kJudgeBytes = std::size_t{256} << 10;
  static constexpr unsigned kMaxSkip = 1u << 16;
  static constexpr std::size_t kSeen = 4096;  // the hashes of texts met once, by their low bits

  struct Settings {
    Settings(bool superscriptN, const std::string& style, const std::string& font, bool book, const std::string& failed)
        : superscriptN(superscriptN),
          book(book),
          style(style),
          font(font),
          failed(failed),
          forms(this->style, this->font, book, superscriptN, this->failed) {}
    const bool superscriptN, book;
    const std::string style, font, failed;
    const RenderForms forms;
    HeldTexts rendered;
    std::vector<std::uint64_t> seen = std::vector<std::uint64_t>(kSeen, 0);
    LineMemo lines;
    ShapeMemo shapes;
    std::size_t held = 0, hitBytes = 0, missBytes = 0;
    unsigned skip = 0, backOff = 0;
  };

  // Whether a miss of |bytes| is worth holding. A miss costs the hash and the copies, a hit
  // saves the rendering, some ten times as much: settings whose texts come back less than that
  // (results whose every number differs) render without the memo for a while, twice as long
  // each time it does not pay, so a print of distinct texts costs little more than without it.
  bool Pays(Settings& settings, std::size_t bytes) {
    settings.missBytes += bytes;
    if (settings.missBytes < kJudgeBytes) return true;
    const bool pays = settings.hitBytes * 8 >= settings.missBytes;
    settings.hitBytes = settings.missBytes = 0;
    if (pays) {
      settings.backOff = 0;
      return true;
    }
    settings.backOff = settings.backOff == 0 ? 256 : std::min(settings.backOff * 2, kMaxSkip);
    settings.skip = settings.backOff;
    settings.rendered.Clear();
    held_ -= settings.held;
    settings.held = 0;
    return false;
  }

  Settings& SettingsFor(bool superscriptN, const std::string& style, const std::string& font, bool book,
                        const std::string& failed) {
    for (const auto& s : settings_)
      if (s->superscriptN == superscriptN && s->book == book && s->style == style && s->font == font &&
          s->failed == failed)
        return *s;
    if (settings_.size() >= kMaxSettings) {
      settings_.clear();
      held_ = 0;
    }
    // Made in place: its line memo and forms do not move.
    settings_.push_back(std::make_unique<Settings>(superscriptN, style, font, book, failed));
    return *settings_.back();
  }

  // The hash of a text not found by its place: made from its lines' hashes when its lines render
  // alone (splits; lines_ holds them), as a text missed is put together from its lines, else
  // of its bytes.
  std::uint64_t HashOfText(std::string_view text, bool& splits) {
    splits = SplitRenderLines(text, lines_);
    if (!splits) return HashBytes(text.data(), text.size());
    std::uint64_t h = text.size() * kMultiply;
    for (const LineSpan& line : lines_) h = std::rotl(h ^ line.hash, 29) * kMultiply;
    h ^= h >> 33;
    return h;
  }

  std::vector<std::unique_ptr<Settings>> settings_;
  std::size_t held_ = 0;
  std::vector<LineSpan> lines_;  // the lines of the text being rendered
  std::string scratch_;          // what a text not held renders into, reused by every call
};

}  // namespace

std::string_view QUNRTFWriter::Rendered(std::string_view text, bool superscriptN, const std::string& style,
                                        const std::string& font, bool book, const std::string& failed) {
  thread_local RenderMemo memo;
  return memo.Rendered(text, superscriptN, style, font, book, failed);
}

void QUNRTFWriter::WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                            std::ostream& out) {
  out << Rendered(text, false, style, font, true);
  out.flush();
}

void QUNRTFWriter::WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                            QUNMemFile& out) {
  out.fputs(Rendered(text, false, style, font, false).data());
}

std::string QUNRTFWriter::EscapeText(std::string_view text) { return toolbase::rtf::text(text); }

namespace {
// The characters LiteralResultText changes: line ends and the result text's markup.
constexpr std::array<bool, 256> kResultMarkup = [] {
  std::array<bool, 256> markup{};
  for (unsigned char c : {'\r', '\n', '\\', '^', '_', '|'}) markup[c] = true;
  return markup;
}();
}  // namespace

void QUNRTFWriter::AppendLiteralResultText(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Most values hold no markup at all: what lies before the next such character goes at once.
    std::size_t j = i;
    while (j < text.size() && !kResultMarkup[static_cast<unsigned char>(text[j])]) ++j;
    out.append(text.data() + i, j - i);
    if (j >= text.size()) break;
    const char c = text[j];
    i = j + 1;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      out += "\\\n";
      continue;
    }
    out += '\\';
    out += c;
  }
}

std::string QUNRTFWriter::LiteralResultText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  AppendLiteralResultText(out, text);
  return out;
}

namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Control words that describe the style sheet itself, not a paragraph's formatting.
bool SheetOnlyWord(std::string_view word) {
  for (const char* w : {"sbasedon", "snext", "slink", "styrsid", "sqformat", "spriority", "ssemihidden",
                        "sunhideused", "additive", "sautoupd", "shidden", "slocked", "spersonal",
                        "scompose", "sreply"})
    if (word == w) return true;
  return false;
}

// One entry of a style sheet ("\s1\ql\b\fs30 heading 1;"): its control words and its name.
bool ParseStyleEntry(std::string_view entry, std::string& words, std::string& name) {
  std::size_t i = 0;
  words.clear();
  while (i < entry.size()) {
    if (entry[i] == ' ' || entry[i] == '\r' || entry[i] == '\n') {
      ++i;
      continue;
    }
    if (entry[i] != '\\') break;
    if (i + 1 < entry.size() && entry[i + 1] == '*') {  // "\\*": kept only for a character style
      const std::size_t k = entry.find_first_not_of(' ', i + 2);
      if (k == std::string_view::npos || entry.compare(k, 3, "\\cs") != 0) return false;
      i = k;
      continue;
    }
    std::size_t j = i + 1;
    while (j < entry.size() && std::isalpha(static_cast<unsigned char>(entry[j]))) ++j;
    const std::string_view word = entry.substr(i + 1, j - i - 1);
    if (j < entry.size() && (entry[j] == '-' || IsDigit(entry[j]))) {
      ++j;
      while (j < entry.size() && IsDigit(entry[j])) ++j;
    }
    if (word.empty()) return false;
    if (word == "ds" || word == "ts") return false;  // section and table styles
    if (!SheetOnlyWord(word)) words.append(entry.substr(i, j - i));
    if (j < entry.size() && entry[j] == ' ') ++j;
    i = j;
  }
  const std::size_t semicolon = entry.find(';', i);
  name = toolbase::Trim(entry.substr(i, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - i));
  if (name.empty()) return false;
  words += ' ';
  return true;
}

}  // namespace

std::map<std::string, std::string> QUNRTFWriter::StyleSheet(std::string_view t) {
  std::map<std::string, std::string> sheet;
  const std::size_t start = t.find("{\\stylesheet");
  if (start == std::string_view::npos) return sheet;
  int depth = 0;
  std::string entry;
  for (std::size_t i = start; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '\\' && i + 1 < t.size() && (t[i + 1] == '{' || t[i + 1] == '}' || t[i + 1] == '\\')) {
      if (depth == 2) entry.append(t.substr(i, 2));
      ++i;
      continue;
    }
    if (c == '{') {
      if (++depth == 2) {
        entry.clear();
      }
      continue;
    }
    if (c == '}') {
      if (depth == 2) {
        std::string words, name;
        if (ParseStyleEntry(entry, words, name)) sheet.emplace(LowerAscii(name), words);
      }
      if (--depth == 0) break;
      continue;
    }
    if (depth == 2) entry += c;  // nested groups of an entry are left out
  }
  return sheet;
}

void QUNRTFWriter::UseTemplateStyles(std::string_view templateText) {
  // A print of a book per check point takes the styles of the same template for every book.
  thread_local std::string lastText;
  thread_local std::map<std::string, std::string> lastSheet;
  if (templateText != lastText) {
    lastSheet = StyleSheet(templateText);
    lastText = templateText;
  }
  const auto& sheet = lastSheet;
  if (!IsControlWords(m_StyleFailed)) {
    const auto it = sheet.find(LowerAscii(std::string(toolbase::Trim(m_StyleFailed))));
    const int red = RedColourIndex(templateText);
    m_StyleFailed = it != sheet.end() ? it->second : red > 0 ? "\\b\\cf" + std::to_string(red) + " " : "\\b ";
  }
  for (std::string* style :
       {&m_StyleTextD, &m_StyleTextC, &m_StyleText, &m_StyleSubItemD, &m_StyleSubItemC, &m_StyleSubItem,
        &m_StyleCalItemC, &m_StyleCalItem, &m_StyleCalCheck, &m_StyleCalItemC2, &m_StyleSubItemC2,
        &m_StyleTextC2, &m_StyleProjectC2}) {
    if (IsControlWords(*style)) continue;
    const auto it = sheet.find(LowerAscii(std::string(toolbase::Trim(*style))));
    *style = it == sheet.end() ? std::string() : it->second;
  }
}

int QUNRTFWriter::RedColourIndex(std::string_view t) {
  const std::size_t start = t.find("{\\colortbl");
  if (start == std::string_view::npos) return 0;
  const std::size_t end = t.find('}', start);
  if (end == std::string_view::npos) return 0;
  std::string_view table = t.substr(start + 10, end - start - 10);
  int index = 0;
  for (std::size_t semicolon; (semicolon = table.find(';')) != std::string_view::npos; ++index) {
    std::string entry;
    for (char c : table.substr(0, semicolon))
      if (c != ' ' && c != '\r' && c != '\n') entry += c;
    if (entry == "\\red255\\green0\\blue0") return index;
    table.remove_prefix(semicolon + 1);
  }
  return 0;
}
