/*
 * Runs the two editor commands: each builds a form, lets the user edit it, and writes the form's
 * output into the drawing only when the editor answers OK. The window registered through
 * reditWindow gets the first try; without one, the scripted dialog edits the same form, so both
 * routes end in the same write step. The scripted route turns its text field into rich paragraphs,
 * wraps them, and hands the coded lines to the form's accept, which makes the final check.
 */
#include "ReditCommand.h"

#include "MaskText.h"
#include "arx/AcEdModule.h"

namespace linewright {

namespace text {

ReditWindow& reditWindow() {
  static ReditWindow w;
  return w;
}

std::vector<std::string> codedOutput(const std::vector<RichLine>& paragraphs, int perLine) {
  std::vector<std::string> out;
  // An empty TEXT field reaches this point as one empty paragraph, since splitLines returns one
  // piece even for empty text. The empty result is what the write functions take as "nothing
  // entered".
  if (paragraphs.empty() || (paragraphs.size() == 1 && paragraphs[0].empty())) return out;
  for (const RichLine& p : paragraphs)
    for (const RichLine& line : wrapLine(p, perLine)) out.push_back(LineToCodes(line));
  return out;
}

namespace {

// Gives one piece more than there are separators, so "A\PB\P" becomes "A", "B" and "", and
// joinLines restores the same text.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find(kScriptLineBreak, from);
    out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 2;
  }
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? kScriptLineBreak : "") + lines[i];
  return s;
}

// to_string writes six decimals: 2.5 goes from "2.500000" to "2.5", and 100 from "100.000000"
// through "100." to "100". The point stops the erasing before the zeros of the whole part.
std::string shortNumber(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

class ScriptedEditor : public AcEdModalDialog {
 public:
  explicit ScriptedEditor(ReditForm& f) : AcEdModalDialog("多格式文字输入"), m_form(f) {
    m_spacing.setMask(ReditForm::kSpacingMask);
    m_spacing.setData(f.spacingDigits);
    addField("HEIGHT", "当前字高(mm):", shortNumber(f.height));
    addField("SPACING", "行间距:", m_spacing.shown());
    addField("PERLINE", "每行字符数:", std::to_string(f.perLine));
    addField("STYLE", "字体样式:", f.style);
    addField("TEXT", "文字:", joinLines(f.lines));
  }

 protected:
  bool onOk() override {
    std::string message;
    const std::string style = m_form.styleEntry(field("STYLE"));
    if (style.empty()) {
      arxMessageBox("没有这个字体样式: " + field("STYLE"), "多格式文字输入");
      return false;
    }
    if (m_form.mode == ReditForm::kNew) {
      // The masked field keeps its digits: whatever is typed fills them left to right.
      std::string digits;
      for (char c : field("SPACING"))
        if (c >= '0' && c <= '9') digits += c;
      m_spacing.setData(digits);
      m_form.spacingDigits = m_spacing.data();
    }
    std::vector<RichLine> paragraphs;
    for (const std::string& l : splitLines(field("TEXT"))) paragraphs.push_back(readCodedLine(l));
    // Wrapping starts from the form's own count, which only a whole number from 1 to kMaxPerLine
    // replaces. Unreadable text leaves it alone here and is then refused by accept.
    int perLine = m_form.perLine;
    ReditForm::perLineOnLeave(field("PERLINE"), perLine, nullptr);
    if (!m_form.accept(field("HEIGHT"), field("PERLINE"), codedOutput(paragraphs, perLine), &message)) {
      arxMessageBox(message, "多格式文字输入");
      return false;
    }
    // Stored only after accept has agreed, so a refused OK leaves the form's style as it was.
    m_form.style = style;
    return true;
  }

 private:
  ReditForm& m_form;
  controls::MaskText m_spacing;
};

bool runEditor(ReditForm& form) {
  if (reditWindow().run) {
    // Starts as true, so a window function only has to clear it when it cannot show the editor;
    // its answer is then ignored and the scripted dialog runs.
    bool shown = true;
    const bool ok = reditWindow().run(form, shown);
    if (shown) return ok;
  }
  return runScriptedEditor(form);
}

}  // namespace

bool runScriptedEditor(ReditForm& form) {
  ScriptedEditor d(form);
  return d.doModal() == kArxIdOk;
}

}  // namespace text

void cmdRichEdit() {
  text::ReditForm form(text::ReditForm::kNew);
  form.initialise();
  if (!text::runEditor(form)) return;
  text::WriteNewTexts(form.output, form.height, form.spacing(), form.style);
}

void cmdMultiRichEdit() {
  text::EditSource source;
  if (!text::pickForEdit(source)) return;
  text::ReditForm form(text::ReditForm::kEdit);
  form.initialise(&source);
  if (!text::runEditor(form)) return;
  text::WriteEditedTexts(source, form.output, form.height, form.style);
}

}  // namespace linewright
