#pragma once
// The text of an edit field that shows and takes its value through a fixed mask: '#' holds a
// digit, '?' a letter, every other mask character is shown as it stands. The field's window only
// reports what the user changed; this decides what the field shows and where the caret goes.
#include <string>

namespace linewright::controls {

// UTF-8 and UTF-32 (the mask counts positions in characters).
std::u32string utf32(const std::string& s);
std::string utf8(const std::u32string& s);

class MaskText {
 public:
  enum class Key { Other, Delete, Backspace };

  // The prompt argument is taken for the callers' sake and has no effect: empty input
  // positions always show '0'.
  void setMask(const std::string& mask, char32_t prompt = U'_');
  // Fills the input positions left to right; the rest show the prompt character.
  void setData(const std::string& text);
  // The characters at the input positions, the literals left out.
  std::string data() const;
  // What the field shows.
  std::string shown() const;
  const std::u32string& mask() const { return m_mask; }

  // The key pressed before the change (set at every key press).
  void keyDown(Key key) { m_key = key; }
  // The field's own text after a change and its caret (in characters); gives the caret to
  // place. shown() is what the field is to show again.
  int update(const std::string& windowText, int caret);

  bool isLiteral(int pos) const;
  // The first input position at or after pos (the end of the mask when there is none).
  int nextInput(int pos) const;
  // pos moved left over the literal positions before it.
  int NextCaretPos(int pos) const;

 private:
  bool AcceptChar(int pos, char32_t& c) const;
  void blank(int pos);
  std::u32string m_mask, m_data;
  char32_t m_prompt = U'0';
  Key m_key = Key::Other;
};

}  // namespace linewright::controls
