// The text of an elevation mark or a leader text: several lines, a text style and a dimension
// style, remembered in the profile between commands. The dialog also makes sure the toolkit's
// text style "qunstyle" is in the drawing.
#pragma once

#include <string>
#include <vector>

#include "arx/AcEdModule.h"

class CDlg_ElevInfo : public AcEdModalDialog {
public:
  explicit CDlg_ElevInfo(const std::string& caption);

  // Valid after OK.
  std::vector<std::string> m_lines;
  std::string m_textStyle, m_dimStyle;

  // The editor's lines in order, empty ones included, each without its line break and cut
  // after 260 characters.
  static std::vector<std::string> EditorLines(const std::string& text);
  // The first entry beginning with the name, case ignored; empty when none does.
  static std::string SelectByName(const std::vector<std::string>& entries, const std::string& name);

  bool canOk() const override;

protected:
  void onInitDialog() override;
  bool onOk() override;
};

// One undoable step of a command on the current document's transactions: kept when the command
// calls keep(), taken back when it ends otherwise.
class CommandStep {
public:
  CommandStep();
  ~CommandStep();
  CommandStep(const CommandStep&) = delete;
  CommandStep& operator=(const CommandStep&) = delete;
  void keep() { m_keep = true; }

private:
  class AcDbTransactionManager* m_tm;
  bool m_keep = false;
};
