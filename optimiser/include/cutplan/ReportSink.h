#pragma once
// What the optimiser's reports need of the application: the report view (a caption or body block
// appended by index, the whole text replaced) and the message box of the installed application
// callback. The main program implements both over its own view and window functions.
#include <string>

namespace cutplan {

class ReportView {
 public:
  virtual ~ReportView() = default;
  // Replaces the whole text of the view; an empty text clears it.
  virtual void SetWndText(const std::string& text) = 0;
  // Appends a block: an even index renders as a caption, an odd one as body text.
  virtual void AddResultText(const std::string& text, int block) = 0;
};

class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // type 48: exclamation, 64: information; helpId -1 for none.
  virtual int MessageBox(const std::string& text, int type, int helpId) = 0;
};

// The message box in use: the one installed here, else the kernel's application callback while
// one is installed, else null (then no message is shown). Not owned.
MessageSink* GetMessageSink();
void SetMessageSink(MessageSink* sink);
MessageSink* KernelMessageSink();

// Report text (UTF-8, "\r\n" line ends, embedded "{\pict ...}" pictures) as an RTF fragment.
std::string ReportTextToRtf(const std::string& text);

}  // namespace cutplan
