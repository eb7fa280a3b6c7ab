// The numeric edit box: check codes, the keystroke rule restoring the last valid value, steps
// within the limits and the display format.
#include <pylex/GlobalWinFunc.h>
#include <pylexui/NumEdit.h>

#include <gtest/gtest.h>

using namespace pylex;

namespace {

TEST(NumEdit, CheckCodes) {
  CNumEdit e;
  e.SetLimits(0, 100);
  const struct {
    const char* text;
    int code;
  } cases[] = {{"+", CNumEdit::kLoneSign}, {"-", CNumEdit::kLoneSign}, {"", CNumEdit::kNotNumber},
               {"12a", CNumEdit::kNotNumber}, {" 1e1", CNumEdit::kValid}, {"50  ", CNumEdit::kValid},
               {"100.5", CNumEdit::kOutOfRange}, {"-1", CNumEdit::kOutOfRange}};
  for (const auto& c : cases) EXPECT_EQ(e.CheckText(c.text), c.code) << c.text;
}

TEST(NumEdit, ARefusedKeystrokeRestoresTheLastValidValue) {
  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  std::vector<std::string> shown;
  window.onMessage = [&](const std::string& t, unsigned) {
    shown.push_back(t);
    return 1;
  };
  CNumEdit e;
  e.SetLimits(0, 100);
  EXPECT_TRUE(e.ShowValue(12));
  EXPECT_FALSE(e.TypeChar('x'));  // a letter after a number: the number stays, all selected
  EXPECT_EQ(e.GetText(), "12");
  EXPECT_EQ(e.SelStart(), 0u);
  EXPECT_EQ(e.SelEnd(), 2u);
  e.SetSel(2, 2);
  EXPECT_FALSE(e.TypeChar(' '));  // blanks change nothing
  EXPECT_EQ(e.GetText(), "12");
  e.SetShowErrors(true);
  EXPECT_FALSE(e.TypeChar('5'));  // 125 is above 100
  EXPECT_EQ(e.GetText(), "12");
  EXPECT_EQ(shown, std::vector<std::string>{"Given value is out of range.\n"});

  // A lone sign stays; a letter after it brings back the last valid value, not the lower limit.
  CNumEdit wide;
  wide.SetText("");
  EXPECT_TRUE(wide.TypeChar('-'));
  EXPECT_EQ(wide.GetText(), "-");
  EXPECT_FALSE(wide.TypeChar('a'));
  EXPECT_EQ(wide.GetText(), "");
  EXPECT_TRUE(wide.TypeChar('-'));
  EXPECT_TRUE(wide.TypeChar('3'));
  wide.SetSel(0, 2);
  EXPECT_TRUE(wide.TypeChar('-'));
  EXPECT_FALSE(wide.TypeChar('q'));
  EXPECT_EQ(wide.GetText(), "-3");
  EXPECT_DOUBLE_EQ(wide.ReadValue(), -3);
}

TEST(NumEdit, StepsAndDisplayFormat) {
  CNumEdit e;
  e.SetLimits(-10, 10);
  e.SetStep(2.5);
  e.ShowValue(1);
  EXPECT_TRUE(e.StepValue(1));
  EXPECT_EQ(e.GetText(), "3.5");
  EXPECT_TRUE(e.StepValue(1000));
  EXPECT_EQ(e.GetText(), "10");
  EXPECT_FALSE(e.ShowValue(11));
  EXPECT_EQ(e.GetText(), "10");

  CNumEdit big;
  EXPECT_EQ(big.DisplayFormat(12.5), "%g");
  EXPECT_EQ(big.DisplayFormat(1.5e7), "%.3f");  // an exponent: fixed point, at least 3 decimals
  EXPECT_TRUE(big.ShowValue(1.5e7));
  EXPECT_EQ(big.GetText(), "15000000.000");
  EXPECT_EQ(big.GetDecimals(), 3);
}

}  // namespace
