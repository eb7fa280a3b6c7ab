/*
 * Keeps a number box valid while it is typed in: a character goes in at the selection, and unless
 * the text is then a number within the limits or a lone sign, the last valid text comes back.
 * Accepted texts are remembered, and reading the value falls back on them. Stepping and showing a
 * value obey the same limits and share one number format.
 */
#include "pylexui/NumEdit.h"

#include <pylex/Messages.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pylex {

namespace {

// One number read in single precision with nothing but blanks after it.
bool ReadNumber(const std::string& text, double& value) {
  const char* s = text.c_str();
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(s, &end);
  if (end == s) return false;
  while (*end == ' ') ++end;
  if (*end) return false;
  value = v;
  return true;
}

}  // namespace

// A lone sign has its own code and no message, because "-5" can only be typed by way of "-".
int CNumEdit::CheckText(const std::string& text) const {
  if (text == "+" || text == "-") return kLoneSign;
  double v = 0;
  int code = kValid;
  if (!ReadNumber(text, v)) code = kNotNumber;
  else if (v > upper_ || v < lower_) code = kOutOfRange;
  if (showErrors_ && code == kOutOfRange) ShowMessage("Given value is out of range.\n", kMbIconError);
  if (showErrors_ && code == kNotNumber) ShowMessage("Characters must be a number.\n", kMbIconError);
  return code;
}

double CNumEdit::ReadValue() const {
  double v = 0;
  if (ReadNumber(text_, v) && v <= upper_ && v >= lower_) return v;
  if (ReadNumber(lastValidText_, v)) return v;
  // The value nearest to zero within the limits: 2 for 2 to 9, -2 for -9 to -2, and 0 for -1 to 1.
  return lower_ > 0 ? lower_ : (upper_ < 0 ? upper_ : 0);
}

// For 1234567, %g gives 1.23457e+06, so a fixed format with at least three decimals is returned
// instead. decimals_ only ever grows here.
std::string CNumEdit::DisplayFormat(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", value);
  if (!std::strchr(buf, 'e')) return "%g";
  std::snprintf(buf, sizeof buf, "%.3f", value);
  const char* dot = std::strchr(buf, '.');
  const int shown = dot ? static_cast<int>(std::strlen(dot + 1)) : 0;
  if (shown > decimals_) decimals_ = static_cast<unsigned char>(shown);
  std::snprintf(buf, sizeof buf, "%%.%df", decimals_);
  return buf;
}

bool CNumEdit::ShowValue(double value) {
  if (value > upper_ || value < lower_) return false;
  char buf[128];
  std::snprintf(buf, sizeof buf, DisplayFormat(value).c_str(), value);
  SetText(buf);
  return true;
}

bool CNumEdit::StepValue(int steps) {
  double v = ReadValue() + steps * step_;
  if (v > upper_) v = upper_;
  if (v < lower_) v = lower_;
  return ShowValue(v);
}

void CNumEdit::SetText(const std::string& text) {
  text_ = text;
  selStart_ = selEnd_ = text_.size();
  Remember();
}

void CNumEdit::Remember() {
  double v = 0;
  if (ReadNumber(text_, v) && v <= upper_ && v >= lower_) lastValidText_ = text_;
}

bool CNumEdit::TypeChar(char c) {
  if (c == ' ') return false;
  // Both ends are clamped to the text, since substr throws for a start past the end.
  const std::size_t a = std::min(selStart_, text_.size()), b = std::min(std::max(selEnd_, a), text_.size());
  text_ = text_.substr(0, a) + c + text_.substr(b);
  selStart_ = selEnd_ = a + 1;
  switch (CheckWindowText()) {
    case kValid:
      Remember();
      // Called for its effect on decimals_; the format itself is not used.
      DisplayFormat(ReadValue());
      return true;
    case kLoneSign: return true;
    default:
      // The last valid value the box held; an empty box that never held one stays empty.
      text_ = lastValidText_;
      selStart_ = 0;
      selEnd_ = text_.size();
      return false;
  }
}

}  // namespace pylex
