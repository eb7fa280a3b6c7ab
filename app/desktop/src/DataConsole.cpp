/*
 * Runs two text consoles on one shared interpreter: one defines or evaluates expressions, the
 * other expands templates. CConsoleEdit holds the whole text as UTF-32, so positions count code
 * points and not bytes, and inputStart_ marks where the editable input begins behind the latest
 * prompt. Enter in TypeChar hands that input to RunLine of the derived view, which writes its
 * answer before a new prompt follows. Expansion results also go to CDataConsole, which keeps them
 * in result_ and signals each change through onResultChanged.
 */
#include "pylexui/DataConsole.h"

#include <exprcalc/ExpRex.h>
#include <exprcalc/Interpreter.h>
#include <toolbase/Trim.h>

#include <algorithm>
#include <stdexcept>

namespace pylex {

namespace {

// The lead byte gives the length and the top bits, and each further byte adds six: E4 B8 AD starts
// with 4, becomes 0x138 and ends as U+4E2D. A sequence cut off at the end of the string stops
// there without reading past it.
std::u32string U32(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += v;
    i += static_cast<std::size_t>(n);
  }
  return out;
}

std::string U8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

const char* kRuleResult = "-------------------------RESULT-------------------------\n";
const char* kRuleError = "-------------------------ERROR--------------------------\n";
const char* kRuleEnd = "--------------------------------------------------------\n";

// The expander of the console: every value is evaluated in the check point's interpreter.
class CWindExp : public QZUtil::CXExpRex {
 public:
  explicit CWindExp(QZUtil::CXInterpreter* ip) : ip_(ip) {}
  void GetValue(std::string_view expression, QZUtil::String& result) override {
    // Without an interpreter the result stays as it was, whereas CInterpreterView reports an error
    // in that case.
    if (!ip_) return;
    ip_->setFlagEvaluateFunctions(true);
    ip_->process(expression, result);
  }
  // This overload appends to |result| and does not replace it.
  void GetValue(std::string_view expression, std::string& result) override {
    QZUtil::String value;
    GetValue(expression, value);
    result += value.c_str();
  }

 private:
  QZUtil::CXInterpreter* ip_;
};

}  // namespace

CConsoleEdit::CConsoleEdit(std::string prompt) : prompt_(std::move(prompt)) { WritePrompt(); }

std::string CConsoleEdit::Text() const { return U8(text_); }

void CConsoleEdit::WritePrompt() {
  Write(prompt_);
  inputStart_ = text_.size();
}

void CConsoleEdit::Write(const std::string& text) {
  text_ += U32(text);
  selStart_ = selEnd_ = text_.size();
  if (onChanged) onChanged();
}

bool CConsoleEdit::AllowKey(int key) const {
  if (key == kDelete || key == kLeft) return selStart_ > inputStart_;
  return true;
}

// Replaces the selection and leaves the caret behind the new text. Both ends are clamped to the
// text, and an end before the start counts as an empty selection.
void CConsoleEdit::Insert(const std::u32string& s) {
  const std::size_t a = std::min(selStart_, text_.size()), b = std::min(std::max(selEnd_, a), text_.size());
  text_.replace(a, b - a, s);
  selStart_ = selEnd_ = a + s.size();
}

void CConsoleEdit::TypeChar(const std::string& c) {
  if (c == "\b") {
    // Backspace must not eat the prompt. A selection that reaches back over it is cut to the part
    // after inputStart_, and one that lies wholly before it is ignored.
    if (selStart_ <= inputStart_) {
      if (selEnd_ <= inputStart_) return;
      selStart_ = inputStart_;
    }
    if (selStart_ == selEnd_) --selStart_;
    Insert({});
    if (onChanged) onChanged();
    return;
  }
  // Typing inside older output moves the caret to the end, so that the history stays unchanged.
  if (selStart_ < inputStart_) selStart_ = selEnd_ = text_.size();
  Insert(U32(c));
  if (c != "\n") {
    if (onChanged) onChanged();
    return;
  }
  // Insert has left the caret behind the newline, so the range includes it; Trim has to drop it
  // for the comparisons with "exit" and "cls" to match.
  const std::string line = toolbase::Trim(U8(text_.substr(inputStart_, selEnd_ - inputStart_)));
  if (line == "exit") {
    if (onExit) onExit();
    return;
  }
  if (line == "cls") {
    text_.clear();
    // Also resets inputStart_, which would otherwise point past the end of the emptied text.
    WritePrompt();
    return;
  }
  RunLine(line);
  WritePrompt();
}

// Pasted text goes to the end wherever the caret is. A newline in it runs nothing, because only
// TypeChar calls RunLine.
void CConsoleEdit::Paste(const std::string& text) {
  selStart_ = selEnd_ = text_.size();
  Insert(U32(text));
  if (onChanged) onChanged();
}

CInterpreterView::CInterpreterView(CDataConsole& console) : CConsoleEdit(kCommandPrompt), console_(console) {}

void CInterpreterView::RunLine(const std::string& line) {
  if (line.empty()) return;
  QZUtil::CXInterpreter* ip = console_.Interpreter();
  try {
    if (!ip) throw std::runtime_error("no interpreter");
    // An equals sign anywhere makes the line a definition: "a=3" goes to define, while "a*2" is
    // evaluated and its result printed.
    if (line.find('=') != std::string::npos) {
      ip->define(line);
      Write(line + "\n");
    } else {
      ip->setFlagEvaluateFunctions(true);
      QZUtil::String result;
      ip->process(line, result);
      Write(line + "\n");
      Write(std::string(result.c_str()) + "\n");
    }
  } catch (const std::exception& e) {
    Write(std::string("Error! ") + e.what() + "\n");
  }
}

CExpandView::CExpandView(CDataConsole& console) : CConsoleEdit(kExpandPrompt), console_(console) {}

void CExpandView::RunLine(const std::string& line) {
  CWindExp exp(console_.Interpreter());
  try {
    QZUtil::String unescaped, expanded;
    exp.Unescape(line, unescaped, false);
    exp.Expand(unescaped.c_str(), expanded);
    const std::string text = std::string(expanded.c_str()) + "\n";
    Write(kRuleResult);
    Write(text);
    Write(kRuleEnd);
    // The expansion is already printed here, so a failure to render it gets its own message and
    // does not add an error block to the console.
    try {
      console_.ShowResult(text);
    } catch (const std::exception& e) {
      console_.ShowResultMessage(std::string("不明错误！") + e.what());
    }
  } catch (const std::exception& e) {
    Write(kRuleError);
    Write(std::string(e.what()) + "\n");
    Write(kRuleEnd);
    console_.ShowResultMessage("解析错误,请仔细检查！");
  }
}

CDataConsole::CDataConsole(QZUtil::CXInterpreter* interpreter) : ip_(interpreter), expand_(*this), command_(*this) {
  auto exit = [this] {
    if (onExit) onExit();
  };
  expand_.onExit = exit;
  command_.onExit = exit;
}

void CDataConsole::ShowResult(const std::string& expanded) {
  // Emptied first, since the rendering adds to it; if that throws, CExpandView replaces whatever
  // is there through ShowResultMessage.
  result_.clear();
  RenderReportText(expanded, false, true, result_);
  if (onResultChanged) onResultChanged();
}

void CDataConsole::ShowResultMessage(const std::string& text) {
  result_.clear();
  result_.push_back({false, {{text}}});
  if (onResultChanged) onResultChanged();
}

}  // namespace pylex
