#pragma once
// RICHEDIT and MRICHEDIT: the multi-line text editor writes new texts as a text group, or
// rewrites a picked group or text. In the host's window the editor is a rich text window; in a
// host script it is a module dialog whose field TEXT holds the coded lines separated by "\P".
#include <functional>
#include <string>
#include <vector>

#include "ReditForm.h"

namespace linewright {

void cmdRichEdit();
void cmdMultiRichEdit();

namespace text {

// The editor's window, set by the window part of the module: runs the form and answers whether
// OK was pressed.
struct ReditWindow {
  // Sets shown to false when there is no window to show the editor in.
  std::function<bool(ReditForm& form, bool& shown)> run;
};
ReditWindow& reditWindow();

// The editor in a host script: fields HEIGHT, SPACING, PERLINE, STYLE and TEXT.
bool runScriptedEditor(ReditForm& form);

// The coded strings of the editor's paragraphs as its lines show them (wrapped at the
// characters per line). An editor holding nothing gives no lines.
std::vector<std::string> codedOutput(const std::vector<RichLine>& paragraphs, int perLine);
// The script field's separator of lines.
inline constexpr const char* kScriptLineBreak = "\\P";

}  // namespace text
}  // namespace linewright
