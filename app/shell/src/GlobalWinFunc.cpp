#include "pylex/GlobalWinFunc.h"

#include "pylex/Messages.h"
#include "pylex/Office.h"
#include <toolbase/Trim.h>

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

void QUNGlobalWinFunc::WaitCursor(bool on) {
  if (!on && waitDepth_ == 0) return;  // an unmatched end changes nothing
  waitDepth_ += on ? 1 : -1;
  if (onWaitCursor) onWaitCursor(on);
}

int QUNGlobalWinFunc::StepProgress() { return statusBar_.Step(); }

}  // namespace pylex
