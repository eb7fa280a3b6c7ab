#pragma once
// The data console "卢摩拉数据处理器" without its windows: two text consoles working with the
// interpreter of one check point, and a result pane. The expansion console ("Expand > ")
// expands a line as calculation templates are expanded, its values evaluated in that
// interpreter; the command console ("Command > ") runs a line as a statement. Text before the
// current prompt cannot be changed; typing inside old output goes to the end.
//
// Positions are in characters (code points), as the text control counts them.
#include <functional>
#include <string>

#include "pylexui/ReportView.h"

namespace QZUtil {
class CXInterpreter;
}

namespace pylex {

inline constexpr const char* kConsoleTitle = "卢摩拉数据处理器";
inline constexpr const char* kExpandPrompt = "Expand > ";
inline constexpr const char* kCommandPrompt = "Command > ";
// The consoles' column: its width at the start and the least it can be made.
inline constexpr int kConsoleColumnWidth = 450;
inline constexpr int kConsoleColumnMinWidth = 400;

class CConsoleEdit {
 public:
  enum Key : int { kDelete = 1, kLeft = 2, kOther = 3 };
  explicit CConsoleEdit(std::string prompt);
  virtual ~CConsoleEdit() = default;

  // Whether a key press reaches the text: Delete and Left only after the input start.
  bool AllowKey(int key) const;
  // A typed character (UTF-8 of one character, "\b" backspace, "\n" Enter) at the selection.
  void TypeChar(const std::string& c);
  // Pasted text goes to the end.
  void Paste(const std::string& text);
  // Appends text at the end; the caret follows it.
  void Write(const std::string& text);
  void SetSel(std::size_t start, std::size_t end) { selStart_ = start, selEnd_ = end; }

  std::string Text() const;
  std::size_t Length() const { return text_.size(); }
  std::size_t InputStart() const { return inputStart_; }
  std::size_t SelStart() const { return selStart_; }
  std::size_t SelEnd() const { return selEnd_; }
  const std::string& Prompt() const { return prompt_; }

  // "exit" typed: the console ends.
  std::function<void()> onExit;
  std::function<void()> onChanged;

 protected:
  // Runs a line (trimmed, without its line break, never "exit" or "cls"); the console then
  // writes the prompt.
  virtual void RunLine(const std::string& line) = 0;
  void WritePrompt();

 private:
  void Insert(const std::u32string& s);
  std::string prompt_;
  std::u32string text_;
  std::size_t inputStart_ = 0;
  std::size_t selStart_ = 0, selEnd_ = 0;
};

class CDataConsole;

class CInterpreterView : public CConsoleEdit {
 public:
  explicit CInterpreterView(CDataConsole& console);
 protected:
  void RunLine(const std::string& line) override;
 private:
  CDataConsole& console_;
};

class CExpandView : public CConsoleEdit {
 public:
  explicit CExpandView(CDataConsole& console);
 protected:
  void RunLine(const std::string& line) override;
 private:
  CDataConsole& console_;
};

class CDataConsole {
 public:
  // The interpreter is the check point's; the console never owns it. Null: every line fails.
  explicit CDataConsole(QZUtil::CXInterpreter* interpreter);
  CExpandView& Expand() { return expand_; }
  CInterpreterView& Command() { return command_; }
  QZUtil::CXInterpreter* Interpreter() const { return ip_; }

  // The result pane: the last expansion rendered, or a message.
  const ReportDocument& Result() const { return result_; }
  void ShowResult(const std::string& expanded);
  void ShowResultMessage(const std::string& text);
  std::function<void()> onResultChanged;
  // The console ends ("exit" in either console, the menu, the close box).
  std::function<void()> onExit;

 private:
  QZUtil::CXInterpreter* ip_;
  CExpandView expand_;
  CInterpreterView command_;
  ReportDocument result_;
};

}  // namespace pylex
