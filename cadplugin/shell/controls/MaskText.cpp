/*
 * Keeps the text of a masked edit field, where '#' takes a digit, '?' a letter and any other mask
 * character stands fixed. setMask comes first, since setData and data walk the mask. m_data runs
 * parallel to it as UTF-32, one element per place, so a caret position is an index. After a change
 * in the window, update corrects m_data and returns the new caret.
 */
#include "MaskText.h"

namespace linewright::controls {

std::u32string utf32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The lead byte gives the length; a byte that fits no pattern is taken alone. For 宽 (E5 AE BD)
    // n is 3, the lead keeps 5, and the result is 5BBD.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

std::string utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

void MaskText::setMask(const std::string& mask, char32_t) {
  m_mask = utf32(mask);
  m_data.clear();
  for (char32_t m : m_mask) m_data += (m == U'#' || m == U'?') ? m_prompt : m;
}

void MaskText::setData(const std::string& text) {
  const std::u32string t = utf32(text);
  size_t next = 0;
  m_data.clear();
  for (char32_t m : m_mask) {
    // Only input places use up text: "1234" in "##-##" gives "12-34". Missing characters become
    // prompts, surplus ones are dropped.
    if (m == U'#' || m == U'?') m_data += next < t.size() ? t[next++] : m_prompt;
    else m_data += m;
  }
}

std::string MaskText::data() const {
  std::u32string out;
  for (size_t i = 0; i < m_mask.size() && i < m_data.size(); ++i)
    if (!isLiteral(int(i))) out += m_data[i];
  return utf8(out);
}

std::string MaskText::shown() const { return utf8(m_data); }

bool MaskText::isLiteral(int pos) const {
  return pos >= 0 && pos < int(m_mask.size()) && m_mask[pos] != U'#' && m_mask[pos] != U'?';
}

int MaskText::nextInput(int pos) const {
  while (pos < int(m_mask.size()) && isLiteral(pos)) ++pos;
  return pos;
}

int MaskText::NextCaretPos(int pos) const {
  while (pos > 0 && isLiteral(pos - 1)) --pos;
  return pos;
}

// At a fixed place c is replaced by the mask's own character, so any key is accepted there.
bool MaskText::AcceptChar(int pos, char32_t& c) const {
  if (pos < 0 || pos >= int(m_mask.size())) return false;
  switch (m_mask[pos]) {
    case U'#': return isDigit(c);
    case U'?': return isLetter(c);
    default: c = m_mask[pos]; return true;
  }
}

void MaskText::blank(int pos) {
  if (pos < 0 || pos >= int(m_data.size())) return;
  m_data[pos] = isLiteral(pos) ? m_mask[pos] : m_prompt;
}

int MaskText::update(const std::string& windowText, int caret) {
  const std::u32string text = utf32(windowText);
  if (text == m_data) return caret;
  const Key key = m_key;
  // The key counts for one change only.
  m_key = Key::Other;
  if (key == Key::Backspace) {
    blank(caret);
    return NextCaretPos(caret);
  }
  if (key == Key::Delete) {
    blank(caret);
    return nextInput(caret + 1);
  }
  if (caret >= 1 && caret - 1 < int(text.size())) {
    // The typed character stands just before the caret.
    char32_t c = text[caret - 1];
    if (AcceptChar(caret - 1, c)) {
      if (int(m_data.size()) < caret) m_data.resize(caret, m_prompt);
      m_data[caret - 1] = c;
    }
  }
  return nextInput(caret);
}

}  // namespace linewright::controls
