// The rules of the numeric masked edit: one decimal number with a fixed number of decimal places,
// kept as character cells, shown in the user's number format, changed only by digits, the sign
// and moves between editable characters. The window's control (cadhost) and scripted dialogs
// feed it keystrokes and text; it keeps the caret and selection in display positions.
#pragma once

#include <string>
#include <vector>

class CXNumericMask {
public:
    enum CellType { kDecimal = 0, kGroup = 1, kUnfilled = 2, kDigit = 3, kMark = 7 };
    struct Cell {
        int type = kDigit;
        char ch = '0';
    };
    enum Key { kLeft, kRight, kUp, kDown, kHome, kEnd, kInsert, kDelete };
    enum { kLeadingZero = 21, kNoLeadingZero = 20 };

    // The defaults, then the user's number format (decimal point, grouping, negative sign) where
    // the locale gives one; the mask reset.
    CXNumericMask();

    // Format settings; each re-applies the value.
    void setGrouping(int groupSize);
    void setGroupSeparator(const std::string& sep);
    void setDecimalDigits(int digits);
    void setFormatFlags(int leadingZero);
    void setNegativeFormat(int format);  // 0 "(n)", 4 or 5 "-n", 6 "n-"
    void setDecimalSeparator(char c);
    int decimalDigits() const { return m_digits; }
    bool insertMode() const { return m_insert; }
    bool isNegative() const { return m_negative; }
    // Drawn in red: negative with a non-zero digit.
    bool showsNegative() const { return m_negative && hasNonZeroDigit(); }

    // The text as shown, and the value as text (unfilled places as '#' or '0').
    std::string displayText() const;
    std::string valueText(bool unfilledAsHash) const;
    // The text a caller reading the control gets: '-' when negative and not zero, '0' before a
    // leading decimal point, unfilled places as '0'; at most bufferSize − 1 characters.
    std::string readText(size_t bufferSize = std::string::npos) const;
    // A text from outside (typed into a script, set by a program): the display text shows as it
    // is, anything else is parsed as a value; false when it is no number (nothing changes).
    bool setText(const std::string& text);
    // False when refused: a character that is not a digit, '#' or the decimal point, or a second
    // decimal point.
    bool SetValueText(const std::string& text, bool keepSign, bool fillAtHead);
    void resetMask(bool withDecimal);

    // Positions: display positions count every shown cell; value indexes the editable ones.
    int DisplayToValue(int displayPos) const;
    int ValueToDisplay(int valueIndex) const;
    int valueCount() const { return (int)m_value.size(); }
    int lastEditablePosition() const { return ValueToDisplay(valueCount()); }

    // Caret and selection (display positions); the caret is at selEnd unless it moved left.
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }
    int caret() const { return m_caretAtStart ? m_selStart : m_selEnd; }
    // As a selection request from outside: −1 start means 0, −1 or a too large end the last
    // editable position, both snapped forward to editable positions.
    void setSelection(int start, int end);

    // Keystrokes: characters (digits, backspace '\b', '+', '-', '.'; others ignored) and keys.
    void onChar(char c);
    void onKey(Key key, bool shift);
    // Clipboard: what copy or cut gives, and a paste.
    std::string copySelection() const;
    std::string cutSelection();
    void paste(const std::string& clip);
    // Snaps a click to the first editable position at or after it.
    void clickAt(int displayPos);
    // Selects from the first to after the last editable character.
    void selectAll();

    const std::vector<Cell>& display() const { return m_display; }

private:
    bool editable(char c) const { return (c >= '0' && c <= '9') || c == m_decimal || c == '#'; }
    bool hasNonZeroDigit() const;
    void rebuildDisplay();
    void caretTo(int displayPos);
    int snap(int displayPos) const;
    int deleteCells(int from, int to);
    int insertAt(int valueIndex, char c);
    int replaceAt(int valueIndex, char c);
    void typeDigit(char c);

    std::vector<Cell> m_value, m_display;
    std::string m_groupSep = "'";
    bool m_insert = true, m_negative = false;
    int m_groupSize = 3, m_digits = 0, m_leadingZero = kLeadingZero, m_negFormat = 5;
    char m_negSign = '-', m_decimal = '.';
    int m_selStart = 0, m_selEnd = 0;
    bool m_caretAtStart = false;
};
