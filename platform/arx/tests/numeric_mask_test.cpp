// The numeric masked edit's rules: what typing, keys, pasting and setting text make of the value
// and what the control shows.
#include <gtest/gtest.h>

#include "arx/AcNumericMask.h"

namespace {

CXNumericMask mask(int digits, int negFormat = 5) {
  CXNumericMask m;
  m.setDecimalSeparator('.');
  m.setGroupSeparator(",");
  m.setGrouping(0);
  m.setNegativeFormat(negFormat);
  m.setDecimalDigits(digits);
  return m;
}

void type(CXNumericMask& m, const std::string& chars) {
  for (char c : chars) m.onChar(c);
}

// Characters typed from the caret at the start of a fresh control: what it shows and what a
// caller reading it gets.
TEST(NumericMask, TypingFromAnEmptyControl) {
  struct Case {
    int digits, negFormat;
    std::string typed, shown, read;
  };
  const Case cases[] = {
      {3, 5, "", "0.000", "0.000"},
      {3, 5, "123", "123.000", "123.000"},
      {3, 5, "123.4", "123.400", "123.400"},
      {3, 5, "1.23456", "1.234", "1.234"},   // places beyond three are dropped
      {3, 5, "-", "0.000", "0.000"},          // negative zero shows no sign
      {3, 4, "-5", "-5.000", "-5.000"},
      {3, 0, "-5", "(5.000)", "-5.000"},
      {3, 6, "-5", "5.000-", "-5.000"},
      {3, 5, "-5+", "5.000", "5.000"},
      {1, 5, "12a,x 3", "123.0", "123.0"},    // letters, commas and blanks are ignored
      {0, 5, "1200", "1200", "1200"},
      {0, 5, "007", "7", "7"},                // leading zeros do not stay
      {2, 5, "\b", "0.00", "0.00"},           // backspace at the start deletes nothing
      {2, 5, "12\b", "1.00", "1.00"},
  };
  for (const Case& c : cases) {
    CXNumericMask m = mask(c.digits, c.negFormat);
    type(m, c.typed);
    EXPECT_EQ(m.displayText(), c.shown) << c.typed;
    EXPECT_EQ(m.readText(), c.read) << c.typed;
  }
  CXNumericMask m = mask(3, 4);
  type(m, "-5");
  EXPECT_TRUE(m.showsNegative());  // drawn red
  m.onChar('\b');
  EXPECT_EQ(m.caret(), 0);
}

// Text set from outside is parsed as a value; what is no number is refused and changes nothing.
TEST(NumericMask, SettingTextAndReadingIntoASmallBuffer) {
  CXNumericMask m = mask(2);
  EXPECT_TRUE(m.setText("-12.5"));
  EXPECT_EQ(m.displayText(), "-12.50");
  EXPECT_EQ(m.readText(4), "-12");
  for (const char* bad : {"abc", "1.2.3", "1,5", "12 ", "+3", "1e3"}) {
    EXPECT_FALSE(m.setText(bad)) << bad;
    EXPECT_EQ(m.displayText(), "-12.50") << bad;
  }
  EXPECT_TRUE(m.setText(".5"));
  EXPECT_EQ(m.displayText(), "0.50");
  EXPECT_EQ(m.readText(), "0.50");
  m.setFormatFlags(CXNumericMask::kNoLeadingZero);
  EXPECT_EQ(m.displayText(), ".50");
  EXPECT_EQ(m.readText(), "0.50");
}

TEST(NumericMask, GroupingShowsSeparatorsBetweenThousands) {
  CXNumericMask m = mask(0);
  m.setText("1234567");
  m.setGrouping(3);
  EXPECT_EQ(m.displayText(), "1,234,567");
  EXPECT_EQ(m.readText(), "1234567");
  m.setText("123456");
  EXPECT_EQ(m.displayText(), "123,456");
  m.setGrouping(0);
  EXPECT_EQ(m.displayText(), "123456");
  // The caret skips the separators: value index 2 of "1,234" is display position 3.
  m.setGrouping(3);
  m.setText("1234");
  EXPECT_EQ(m.ValueToDisplay(2), 3);
  EXPECT_EQ(m.DisplayToValue(3), 2);
}

// Pasting over the whole value takes what fits; what is no number leaves the value alone.
TEST(NumericMask, PasteCopyAndCut) {
  CXNumericMask m = mask(3);
  m.selectAll();
  m.paste("12.3456");
  EXPECT_EQ(m.displayText(), "12.345");
  for (const char* bad : {"1.2.3", "abc"}) {
    m.selectAll();
    m.paste(bad);
    EXPECT_EQ(m.displayText(), "12.345") << bad;
  }
  m.setSelection(0, 2);  // "12"
  EXPECT_EQ(m.copySelection(), "12");
  EXPECT_EQ(m.cutSelection(), "12");
  EXPECT_EQ(m.displayText(), "0.345");
  // Pasting inside a negative value keeps it negative.
  m.setText("-5.000");
  m.setSelection(2, 2);  // after the 5
  m.paste("7");
  EXPECT_EQ(m.displayText(), "-57.000");
}

TEST(NumericMask, KeysMoveOverEditablePlacesOnly) {
  CXNumericMask m = mask(3);
  m.setText("123.4");
  m.onKey(CXNumericMask::kEnd, false);
  EXPECT_EQ(m.caret(), 7);
  m.onKey(CXNumericMask::kHome, false);
  m.onKey(CXNumericMask::kRight, true);
  m.onKey(CXNumericMask::kRight, true);
  EXPECT_EQ(m.copySelection(), "12");
  m.onKey(CXNumericMask::kDelete, false);
  EXPECT_EQ(m.displayText(), "3.400");
  // Overwrite mode at the decimal point: the caret steps over it, the value stays.
  m.onKey(CXNumericMask::kInsert, false);
  EXPECT_FALSE(m.insertMode());
  m.setSelection(1, 1);
  m.onChar('9');
  EXPECT_EQ(m.displayText(), "3.400");
  EXPECT_EQ(m.caret(), 2);
  m.onChar('9');
  EXPECT_EQ(m.displayText(), "3.900");
  // '.' jumps behind the decimal point.
  m.setSelection(0, 0);
  m.onChar('.');
  EXPECT_EQ(m.caret(), 2);
  // A selection request is snapped to editable places: from the sign to the end.
  m.setText("-8.5");
  m.setSelection(-1, -1);
  EXPECT_EQ(m.selectionStart(), 1);
  EXPECT_EQ(m.selectionEnd(), 6);
}

}  // namespace
