/*
 * Gives the calculation code its window services: program paths, questions, messages, progress and
 * the wait cursor. Each question or message goes to a handler when one is set and otherwise gets a
 * default answer, so the code also runs without an interface. CDlg_AskFileName holds the state of
 * a file name dialog apart from its display.
 */
#include "pylex/GlobalWinFunc.h"

#include "pylex/Messages.h"
#include "pylex/Office.h"
#include <toolbase/Trim.h>

#include <cctype>
#include <cstdio>

namespace pylex {

namespace fs = std::filesystem;

namespace {
std::string WithSlash(std::string s) {
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}
}  // namespace

QUNGlobalWinFunc::QUNGlobalWinFunc(fs::path programFolder) : program_(std::move(programFolder)) {}

void QUNGlobalWinFunc::EnableProgress(int pane, int total, bool showText, int, int, int, int, bool) {
  statusBar_.EnableProgress(pane, total, showText);
}

// Folders count too; the error_code form makes a failed lookup answer false instead of throwing.
bool QUNGlobalWinFunc::FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}

std::string QUNGlobalWinFunc::GetAppPath() { return WithSlash(program_.string()); }
std::string QUNGlobalWinFunc::GetCustomPath() { return GetAppPath() + "Custom/"; }
std::string QUNGlobalWinFunc::GetTemplatePath() { return GetAppPath() + "Template/"; }

std::string QUNGlobalWinFunc::AskFileName(const std::string& name) {
  return onAskFileName ? onAskFileName(std::string(toolbase::Trim(name))) : std::string(toolbase::Trim(name));
}

std::string QUNGlobalWinFunc::AskReportFileName(const std::string& title, const std::string& proposed) {
  return onAskReportFileName ? onAskReportFileName(title, proposed) : proposed;
}

// The low four bits of |type| select the buttons. With no handler the text goes to stderr, and a
// Yes/No/Cancel question is answered Yes, anything else OK.
int QUNGlobalWinFunc::MessageBox(const std::string& text, unsigned type, unsigned) {
  if (onMessage) return onMessage(text, type);
  std::fprintf(stderr, "%s\n", text.c_str());
  return (type & 0xF) == kMbYesNoCancel ? kIdYes : kIdOk;
}

int QUNGlobalWinFunc::RefreshWordTOC(const std::string& path) {
  // The tables of contents are filled when LibreOffice converts the book into a Word document.
  const fs::path docx = fs::path(path).replace_extension(".docx");
  std::string why;
  if (!ConvertToDocx(path, docx, &why)) {
    MessageBox("刷新目录失败! " + why, kMbIconError, 0);
    return 0;
  }
  return 1;
}

int QUNGlobalWinFunc::SetStatusText(int pane, const std::string& text) {
  statusBar_.SetPaneText(pane, text);
  return 1;
}

// Calls nest: on, on, off, off takes the depth through 1, 2, 1, 0. The handler hears each counted
// call, not just the outermost pair.
void QUNGlobalWinFunc::WaitCursor(bool on) {
  if (!on && waitDepth_ == 0) return;  // an unmatched end changes nothing
  waitDepth_ += on ? 1 : -1;
  if (onWaitCursor) onWaitCursor(on);
}

int QUNGlobalWinFunc::StepProgress() { return statusBar_.Step(); }

CDlg_AskFileName::CDlg_AskFileName(const std::string& name) : name_(toolbase::Trim(name)) {}

namespace {
// The last three characters of a name (bytes: the extensions it tells apart are ASCII).
std::string LastThree(const std::string& name) { return name.size() > 3 ? name.substr(name.size() - 3) : name; }
}  // namespace

// Letter case does not matter: "book.Rtf" gets the RTF filter, and every other ending the DOC
// filter.
std::string CDlg_AskFileName::BrowseFilter() const {
  std::string last = LastThree(name_);
  for (char& c : last) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return last == "RTF" ? "RTF文件 (*.rtf)|*.rtf|所有文件 (*.*)|*.*||" : "DOC文件 (*.doc)|*.doc|所有文件 (*.*)|*.*||";
}

std::string CDlg_AskFileName::BrowseExtension() const {
  std::string last = LastThree(name_);
  for (char& c : last) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return last;
}

// The path is kept untrimmed; an existing target makes the OK state kOverwrite, a new one
// kConfirm.
void CDlg_AskFileName::OnBrowsed(const std::string& path) {
  name_ = path;
  std::error_code ec;
  ok_ = fs::exists(path, ec) ? kOverwrite : kConfirm;
}

// A name of blanks alone is refused, which matches the trimming in OnOK.
bool CDlg_AskFileName::CanOK() const { return !toolbase::Trim(std::string_view(name_)).empty(); }

std::string CDlg_AskFileName::OnOK() const { return std::string(toolbase::Trim(std::string_view(name_))); }

}  // namespace pylex
