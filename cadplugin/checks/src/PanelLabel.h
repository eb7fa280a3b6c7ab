#pragma once
// Panel labels such as 1000x1200(LB01): the record a label stands for, the user's label format
// (长 length, 宽 width, 编号 number, every other character itself), reading a label with it and
// writing one back.
#include <array>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "arx/AcDb.h"

namespace linewright::checks {

inline constexpr const char* kDefaultLabelFormat = "长x宽(编号)";

struct PlateInfo {
  int count = 0;
  AcDbObjectId label;             // the text the record was read from
  double length = 1000, width = 1000;
  double area = 1;                // of one panel, m²
  std::string number = "LB1";
  std::string text;               // the whole label text
  AcDbObjectIdArray merged;       // labels of records merged into this one
  bool changed = false;           // the text differs from the drawing's

  void setSize(double l, double w) {
    length = l, width = w;
    area = l * w / 1000000;
  }
};

// The format cut into literal runs and field words; the default gives "", 长, x, 宽, (, 编号, ).
std::vector<std::string> SplitFormat(const std::string& format);
// The matching pattern of a format, in the label pattern language: braces capture, \b a blank,
// \d a digit, * and + repeat, [..] a class, a backslash makes the next character literal.
std::string labelPattern(const std::string& format);
// Whether the format dialog accepts a format: neither 长 nor 宽 twice.
bool IsFormatAcceptable(const std::string& format);
// Matches a whole text against a pattern of that language; up to three captures, in order.
bool patternMatch(const std::string& text, const std::string& pattern, std::array<std::string, 3>& captures);

class LabelFormat {
 public:
  // Makes a format current; nothing happens when it already is.
  void SetLabelFormat(const std::string& format);
  const std::string& format() const { return m_format; }
  const std::string& pattern() const { return m_pattern; }
  const std::vector<std::string>& tokens() const { return m_tokens; }
  // Index of the first 长, 宽 and 编号 (−1 for a missing length or width, the format's length
  // for a missing number, which so counts as standing last).
  const std::array<int, 3>& positions() const { return m_positions; }
  // Reads a label; false when the text is no label of this format.
  bool ParsePlateLabel(const std::string& text, PlateInfo& out) const;
  // The label text of a record.
  std::string build(const PlateInfo& p) const;

 private:
  bool m_known = false;
  std::string m_format, m_pattern;
  std::vector<std::string> m_tokens;
  std::array<int, 3> m_positions{-1, -1, 0};
  std::shared_ptr<const std::regex> m_re;  // null for a pattern the language cannot read
};

// Widths of the panel table's columns, the row-number column first, from the widest character of
// the grid's font and the grid's inner width: the numbers get room for their digits, the label
// column what is left.
std::vector<int> panelColumnWidths(int charWidth, int clientWidth);

// The format dialog without its window.
class FormatSettingController {
 public:
  explicit FormatSettingController(std::string format) : m_original(std::move(format)), edit(m_original) {}
  static const char* hint();
  bool canAccept() const { return edit != m_original && IsFormatAcceptable(edit); }

 private:
  std::string m_original;

 public:
  std::string edit;
};

}  // namespace linewright::checks
