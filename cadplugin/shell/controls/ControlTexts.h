#pragma once
// The small state of the shared controls that needs no window: the status bar's scrolling
// message, and the texts of a string table whose entries hold a status text and, after a line
// break, a short tooltip ("复制当前选择到剪贴板\n复制").
#include <map>
#include <string>

namespace linewright::controls {

// Control and command ids to their string-table entries.
using StringTable = std::map<int, std::string>;

// The tooltip of an entry: the part after its first line break, or the whole entry when that
// part is empty. maxChars > 0 cuts it to that many characters (UTF-8 characters, not bytes).
std::string toolTipText(const std::string& entry, int maxChars = 0);
// The first n UTF-8 characters of s.
std::string firstChars(const std::string& s, int n);
// The status text of an entry: the part before its first line break.
std::string statusText(const std::string& entry);
// The longest tooltip a tool bar hands over: 80 characters with the terminator.
inline constexpr int kToolBarTipChars = 79;
// The most of a string resource that is read.
inline constexpr int kResourceChars = 256;

// Pane 0's message, either still or moving left one pixel per tick and wrapping after one pane
// width.
class ScrollingMessage {
 public:
  static constexpr int kTickMs = 200;
  void setScrollingText(const std::string& text) {
    m_text = text;
    m_scrolling = true;
    m_offset = 1;
  }
  void setText(const std::string& text) {
    m_text = text;
    m_scrolling = false;
  }
  // One tick of the timer: the offset grows, back to 1 past the pane's width.
  void AdvanceScroll(int paneWidth) {
    if (!m_scrolling) return;
    if (++m_offset > paneWidth) m_offset = 1;
  }
  bool scrolling() const { return m_scrolling; }
  int offset() const { return m_scrolling ? m_offset : 0; }
  const std::string& text() const { return m_text; }
  // Where the copies of the text start in a pane from left to right: the first one offset
  // pixels left of the pane's edge, then every pane width further until the right edge.
  template <class F>
  void forEachCopy(int left, int right, F draw) const {
    const int width = right - left;
    if (!m_scrolling || width <= 0) {
      draw(left);
      return;
    }
    for (int x = left - m_offset; x < right; x += width) draw(x);
  }

 private:
  std::string m_text;
  bool m_scrolling = false;
  int m_offset = 0;
};

}  // namespace linewright::controls
