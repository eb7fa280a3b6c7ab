#pragma once
// A frame's commands, each declared once as a row: its id, where it stands (a menu, tool bars,
// the project tree's context menu), its texts and accelerator, when it is enabled or checked, and
// what it does. The window makes its menus, tool bars and update handlers from the rows and runs
// every command through the frame's command boundary.
#include <functional>
#include <string>
#include <vector>

namespace pylex {

// The tool bars a command can stand on.
enum CommandToolBar : unsigned {
  kNoTools = 0,
  kMainTools = 1,       // the frame's standard tool bar
  kTreeTools = 2,       // the project tree pane's
  kLinOptimTools = 4,   // the bar-optimisation pane's
  kGlassOptimTools = 8, // the glass-optimisation pane's
};

struct CommandRow {
  int id = 0;                // 0: a separator
  // The menu it stands in: a top menu's text, or a path to a sub-menu ("优化(&O)/线材优化(&L)");
  // empty: in no menu. Menus and sub-menus stand in the order their first row does.
  std::string menu;
  std::string text;          // the menu text, "&" before its mnemonic
  std::string accelerator;   // "Ctrl+N", "F5"; empty: none
  std::string prompt;        // what the status bar says of it
  unsigned tools = kNoTools; // the tool bars it stands on
  int toolOrder = 0;         // its place on the standard tool bar (1 first)
  bool toolBreak = false;    // a separator before it on a tool bar
  std::string toolText;      // its button's short label
  std::string icon;          // its button's picture, by name ("new", "open", "copy", ...)
  bool inTreeMenu = false;   // also in the project tree's context menu (a separator too)
  bool checkable = false;
  std::function<bool()> enabled;  // null: always
  std::function<bool()> checked;  // for a checkable one
  // What it does: true when it did it. Null until the window binds what only it can do (its
  // dialogs, panes, printing).
  std::function<bool()> run;
};

// The commands of a tool bar in their order: the standard one by toolOrder, the panes' in the
// order of the table.
std::vector<const CommandRow*> ToolBarRows(const std::vector<CommandRow>& rows, CommandToolBar bar);

}  // namespace pylex
