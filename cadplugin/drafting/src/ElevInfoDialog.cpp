/*
 * Asks for the text lines, text style and dimension style of a mark, and provides the transaction
 * bracket a command puts around its changes. The style lists are read from the working database
 * when the dialog opens, with the styles used last preselected from the profile. An accepted OK
 * copies the fields into the public members, which callers read afterwards.
 */
#include "ElevInfoDialog.h"

#include <algorithm>
#include <cctype>

#include "DimensionTool.h"
#include "LineKit.h"
#include "winapi/Profile.h"

namespace {

constexpr const char* kSection = "CDlg_ElevInfo";
constexpr size_t kMaxLineChars = 260;

std::string lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// The first n characters of a UTF-8 text.
std::string firstChars(const std::string& s, size_t n) {
  // Steps from lead byte to lead byte: "标高" is two characters in six bytes. A sequence cut short
  // at the end can carry i past the size, hence the limit on return.
  size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    const unsigned char c = (unsigned char)s[i];
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++count;
  }
  return s.substr(0, std::min(i, s.size()));
}

bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

CDlg_ElevInfo::CDlg_ElevInfo(const std::string& caption) : AcEdModalDialog(caption.empty() ? "标高参数设置" : caption) {}

// "a\r\n\r\nb" gives "a", "" and "b"; empty text gives one empty line, and a closing line break
// adds an empty last one.
std::vector<std::string> CDlg_ElevInfo::EditorLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    std::string line = firstChars(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                                  kMaxLineChars);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::string CDlg_ElevInfo::SelectByName(const std::vector<std::string>& entries, const std::string& name) {
  const std::string want = lower(name);
  // The style chosen last by its whole name, before another whose name begins with it
  // ("ISO-25" before "ISO-25 大样").
  for (const auto& e : entries)
    if (lower(e) == want) return e;
  // An empty name fits the first entry here, as every text begins with it.
  for (const auto& e : entries)
    if (lower(e).compare(0, want.size(), want) == 0) return e;
  return {};
}

void CDlg_ElevInfo::onInitDialog() {
  winapi::Profile& profile = arxAppProfile();
  const std::string dimStyle = profile.getString(kSection, "default dim style", "ISO-25");
  // Comes before the lists are read, so the new style can be chosen.
  LWRAPI::CreateTextStyle("qunstyle", "quneng.shx", "qunchn.shx", 1, 3.0, 0.75, 0, 0);
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  LWRAPI::StringArray textStyles, dimStyles;
  LWRAPI::GetAllTextStyle(textStyles, db);
  LWRAPI::GetAllDimStyle(dimStyles, db);
  std::sort(textStyles.begin(), textStyles.end());  // the style list is sorted
  std::string textStyle = SelectByName(textStyles, profile.getString(kSection, "TextStyle", "STANDARD"));
  if (textStyle.empty()) textStyle = SelectByName(textStyles, "STANDARD");
  std::string chosenDim = SelectByName(dimStyles, dimStyle);
  if (chosenDim.empty() && !dimStyles.empty()) chosenDim = dimStyles.front();
  addText("text", "标注文字");
  addGroup("文字参数");
  addChoice("textStyle", "字体样式:", textStyles, textStyle);
  addChoice("dimStyle", "标注样式:", dimStyles, chosenDim);
  addGroup("");
}

// One visible character in the whole text is enough; single lines may be empty.
bool CDlg_ElevInfo::canOk() const {
  return !field("textStyle").empty() && !field("dimStyle").empty() && !blank(field("text"));
}

bool CDlg_ElevInfo::onOk() {
  m_textStyle = field("textStyle");
  m_dimStyle = field("dimStyle");
  winapi::Profile& profile = arxAppProfile();
  profile.writeString(kSection, "TextStyle", m_textStyle);
  profile.writeString(kSection, "default dim style", m_dimStyle);
  m_lines = EditorLines(field("text"));
  return true;
}

CommandStep::CommandStep() : m_tm(GetCurDocTransactionManager()) {
  if (m_tm) m_tm->startTransaction();
}

// Without a transaction manager keep() has no effect. Otherwise leaving the scope decides: ended
// when kept, aborted when not, so the object must outlive the changes it covers.
CommandStep::~CommandStep() {
  if (!m_tm) return;
  if (m_keep) m_tm->endTransaction();
  else m_tm->abortTransaction();
}
