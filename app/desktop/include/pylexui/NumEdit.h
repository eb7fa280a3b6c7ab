#pragma once
// The numeric edit box without its window: limits, a step, the decimals of the fixed-point
// display, and the keystroke rule that refuses text which is neither a number in range nor a
// lone sign. A refused keystroke brings back the last valid value the box showed (the text
// before the keystroke when that was valid, else the value before it), never the lower limit.
#include <string>

namespace pylex {

class CNumEdit {
 public:
  enum Check : int { kValid = 0, kOutOfRange = 1, kNotNumber = 2, kLoneSign = 3 };
  static constexpr double kLimit = 3.4028234663852886e38;

  void SetLimits(double lower, double upper) { lower_ = lower, upper_ = upper; }
  void GetLimits(double& lower, double& upper) const { lower = lower_, upper = upper_; }
  void SetStep(double step) { step_ = step; }
  double GetStep() const { return step_; }
  void SetShowErrors(bool show) { showErrors_ = show; }
  bool GetShowErrors() const { return showErrors_; }
  int GetDecimals() const { return decimals_; }

  // The check code of a text; codes 1 and 2 are shown in a message box with show errors set.
  int CheckText(const std::string& text) const;
  int CheckWindowText() const { return CheckText(text_); }
  // The value of the box: its number, or the last valid value when the text is not one.
  double ReadValue() const;
  // Shows a value within the limits; false (text unchanged) outside them.
  bool ShowValue(double value);
  bool StepValue(int steps);
  std::string DisplayFormat(double value);

  // A typed character at the caret (replacing the selection); blanks are dropped. True when the
  // keystroke stayed.
  bool TypeChar(char c);

  const std::string& GetText() const { return text_; }
  // Sets the text as the program does (the box's window text).
  void SetText(const std::string& text);
  void SetSel(std::size_t start, std::size_t end) { selStart_ = start, selEnd_ = end; }
  std::size_t SelStart() const { return selStart_; }
  std::size_t SelEnd() const { return selEnd_; }

 private:
  void Remember();
  unsigned char decimals_ = 3;
  bool showErrors_ = false;
  double step_ = 1.0;
  double lower_ = -kLimit;
  double upper_ = kLimit;
  std::string text_;
  std::size_t selStart_ = 0, selEnd_ = 0;
  std::string lastValidText_;
};

}  // namespace pylex
