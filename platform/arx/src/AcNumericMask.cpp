/*
 * Edits a number held as cells for digits, the decimal point and unfilled places, and derives from
 * them the shown text with its group separators and negative marks. The selection and caret are
 * kept as display positions, while edits work on value indexes, so a key press converts one to the
 * other, changes the value and converts back. Edits of the digits pass through SetValueText, which
 * parses a whole text again and leaves the caret at 0. A caller therefore takes its indexes before
 * the edit and places the caret after it.
 */
#include "arx/AcNumericMask.h"

#include <algorithm>
#include <clocale>
#include <climits>

CXNumericMask::CXNumericMask() {
    // The user's number format where the locale states it; the program runs in the "C" locale
    // unless the user's was taken, whose empty items leave the defaults.
    if (const lconv* lc = std::localeconv()) {
        if (lc->decimal_point && lc->decimal_point[0]) m_decimal = lc->decimal_point[0];
        if (lc->thousands_sep && lc->thousands_sep[0]) m_groupSep = lc->thousands_sep;
        // The locale's first grouping item is the size of the group next to the decimal point, and
        // CHAR_MAX there means no grouping. That one size then serves for all groups.
        if (lc->grouping && lc->grouping[0] && lc->grouping[0] != CHAR_MAX) m_groupSize = lc->grouping[0];
        if (lc->negative_sign && lc->negative_sign[0]) m_negSign = lc->negative_sign[0];
    }
    resetMask(m_digits > 0);
}

// Lets readText drop the sign of a zero: a negated 0.00 reads as 0.00.
bool CXNumericMask::hasNonZeroDigit() const {
    for (const Cell& c : m_value)
        if (c.type == kDigit && c.ch != '0') return true;
    return false;
}

std::string CXNumericMask::displayText() const {
    std::string s;
    for (const Cell& c : m_display) s += c.ch;
    return s;
}

// With '#' the text can go back through SetValueText and its unfilled places stay unfilled; with
// '0' they become ordinary zeros.
std::string CXNumericMask::valueText(bool unfilledAsHash) const {
    std::string s;
    for (const Cell& c : m_value) s += c.type == kUnfilled ? (unfilledAsHash ? '#' : '0') : c.ch;
    return s;
}

std::string CXNumericMask::readText(size_t bufferSize) const {
    std::string s;
    if (m_negative && hasNonZeroDigit()) s += '-';
    // Without a leading zero the value can begin with its decimal point, so .50 is read as 0.50.
    if (!m_value.empty() && m_value.front().type == kDecimal) s += '0';
    s += valueText(false);
    // bufferSize counts a terminating null, so 4 cuts 12.50 to "12.". Zero has to leave here, as
    // bufferSize - 1 would wrap round to a huge size and cut nothing.
    if (bufferSize == 0) return {};
    if (bufferSize != std::string::npos && s.size() > bufferSize - 1) s.resize(bufferSize - 1);
    return s;
}

bool CXNumericMask::setText(const std::string& text) {
    // Setting the text already shown changes nothing, so the caret, the selection and the unfilled
    // places stay as they are.
    if (text == displayText()) return true;
    return SetValueText(text, false, true);
}

// Replaces the whole value by the parsed text, or returns false and changes nothing. With keepSign
// the present sign stays and a leading '-' is not taken as one; otherwise the sign comes from the
// text alone.
bool CXNumericMask::SetValueText(const std::string& text, bool keepSign, bool fillAtHead) {
    size_t i = 0;
    bool negative = keepSign && m_negative;
    if (!keepSign && !text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // All checks come before the first change to the members, which is what keeps the old value
    // whole when a text is refused.
    int points = 0;
    for (size_t k = i; k < text.size(); ++k) {
        if (!editable(text[k])) return false;
        if (text[k] == m_decimal && ++points > 1) return false;
    }
    m_value.clear();
    m_display.clear();
    m_negative = negative;
    while (i < text.size() && text[i] == '0') ++i;
    // Gives an integer part without cells the one unfilled place that shows as the leading zero.
    // With two decimal places, "0.5" loses its zero above, gets the place here and ends as "#.5#",
    // shown as 0.50.
    auto fillInteger = [&](int integerCount) {
        if (integerCount == 0 && m_leadingZero == kLeadingZero) {
            const Cell place{kUnfilled, '#'};
            if (fillAtHead) m_value.insert(m_value.begin(), place);
            else m_value.push_back(place);
        }
    };
    // Counts the cells of the part being read, first the integer part and then, from 0 again, the
    // fraction.
    int count = 0;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == m_decimal) {
            fillInteger(count);
            if (m_digits > 0) m_value.push_back({kDecimal, m_decimal});
            inFraction = true;
            count = 0;
            continue;
        }
        // Digits are cut, not rounded: with two places 1.239 becomes 1.23, and with none 12.7
        // becomes 12.
        if (inFraction && count >= m_digits) continue;  // beyond the decimal places
        m_value.push_back(c == '#' ? Cell{kUnfilled, '#'} : Cell{kDigit, c});
        ++count;
    }
    if (!inFraction) {
        fillInteger(count);
        if (m_digits > 0) m_value.push_back({kDecimal, m_decimal});
        count = 0;
    }
    for (; count < m_digits; ++count) m_value.push_back({kUnfilled, '#'});
    // Unfilled places at the head go, except the one before the decimal point a leading zero shows.
    while (!m_value.empty() && m_value.front().type == kUnfilled && m_value.size() > 1 &&
           (m_value[1].type != kDecimal || m_leadingZero == kNoLeadingZero))
        m_value.erase(m_value.begin());
    // Only reached with no decimal places, no leading zero and no digits in the text; the mask
    // then supplies one unfilled place.
    if (m_value.empty()) resetMask(m_digits > 0);
    // A zero can come to the head when the unfilled place before it goes, as in "#0.5". Made
    // unfilled, it is overwritten by the next digit typed there instead of staying in front of it.
    if (!m_value.empty() && m_value.front().type == kDigit && m_value.front().ch == '0') m_value.front() = {kUnfilled, '#'};
    rebuildDisplay();
    caretTo(0);
    return true;
}

// Empties the number but keeps its sign and the selection. Two decimal places with a leading zero
// give "#.##", shown as 0.00.
void CXNumericMask::resetMask(bool withDecimal) {
    m_value.clear();
    m_display.clear();
    if (m_leadingZero == kLeadingZero) m_value.push_back({kUnfilled, '#'});
    if (withDecimal) {
        m_value.push_back({kDecimal, m_decimal});
        for (int k = 0; k < m_digits; ++k) m_value.push_back({kUnfilled, '#'});
    }
    // The value keeps at least one cell, so there is a place to type into.
    if (m_value.empty()) m_value.push_back({kUnfilled, '#'});
    rebuildDisplay();
}

void CXNumericMask::rebuildDisplay() {
    m_display.clear();
    int integers = 0;
    while (integers < (int)m_value.size() && m_value[integers].type != kDecimal) ++integers;
    std::vector<Cell> number;
    const int g = m_groupSize;
    // Starting the counter part way makes the first group the short one. Four integer cells in
    // groups of 3 start it at 2, so the separator follows the first cell: 1,234.
    int counter = g != 0 && integers % g != 0 ? g - integers % g : 0;
    for (int k = 0; k < (int)m_value.size(); ++k) {
        const Cell& c = m_value[k];
        // An unfilled place shows as '0' but keeps its type.
        number.push_back(c.type == kUnfilled ? Cell{kUnfilled, '0'} : c.type == kDecimal ? Cell{kDecimal, m_decimal} : c);
        ++counter;
        // The bound on k keeps separators out of the fraction and from standing right before the
        // decimal point.
        if (g != 0 && counter == g && k < integers - 1) {
            for (char s : m_groupSep) number.push_back({kGroup, s});
            counter = 0;
        }
    }
    if (showsNegative()) {
        // Format 0 shows minus five as (5.00), 6 as 5.00- and any other as -5.00.
        if (m_negFormat == 0) {
            m_display.push_back({kMark, '('});
            m_display.insert(m_display.end(), number.begin(), number.end());
            m_display.push_back({kMark, ')'});
        } else if (m_negFormat == 6) {
            m_display = number;
            m_display.push_back({kMark, m_negSign});
        } else {
            m_display.push_back({kMark, m_negSign});
            m_display.insert(m_display.end(), number.begin(), number.end());
        }
    } else {
        m_display = number;
    }
}

// Counts the value cells before a display position, or gives -1 beyond the display's end. In
// 1,234.50 positions 1 and 2, on either side of the separator, both give 1.
int CXNumericMask::DisplayToValue(int displayPos) const {
    if (displayPos > (int)m_display.size()) return -1;
    int v = 0;
    for (int k = 0; k < displayPos; ++k)
        if (editable(m_display[k].ch) && m_display[k].type != kGroup && m_display[k].type != kMark) ++v;
    return v;
}

// The reverse of DisplayToValue, skipping separators and marks: in (1,234.50) index 1 gives
// position 3. An index past the last cell gives the position after it, before a closing mark; a
// negative index matches nothing and gives that end too.
int CXNumericMask::ValueToDisplay(int valueIndex) const {
    int v = 0, after = 0;
    for (int k = 0; k < (int)m_display.size(); ++k) {
        const Cell& c = m_display[k];
        if (!editable(c.ch) || c.type == kGroup || c.type == kMark) continue;
        if (v == valueIndex) return k;
        ++v;
        after = k + 1;
    }
    return after;
}

// Moves a position forward to the nearest one where a value cell starts: in 1,234.00 position 1,
// before the separator, becomes 2.
int CXNumericMask::snap(int displayPos) const {
    const int count = valueCount();
    for (int v = 0; v <= count; ++v)
        if (ValueToDisplay(v) >= displayPos) return ValueToDisplay(v);
    return lastEditablePosition();
}

void CXNumericMask::caretTo(int displayPos) {
    m_selStart = m_selEnd = displayPos;
    m_caretAtStart = false;
}

void CXNumericMask::setSelection(int start, int end) {
    if (start < 0) start = 0;
    const int last = lastEditablePosition();
    // A negative end means up to the last position, so 0 and -1 select everything.
    if (end < 0 || end > last) end = last;
    m_selStart = snap(start);
    m_selEnd = snap(end);
    if (m_selEnd < m_selStart) std::swap(m_selStart, m_selEnd);
    m_caretAtStart = false;
}

void CXNumericMask::clickAt(int displayPos) { caretTo(snap(std::max(0, displayPos))); }

void CXNumericMask::selectAll() {
    m_selStart = ValueToDisplay(0);
    m_selEnd = lastEditablePosition();
    m_caretAtStart = false;
}

// Removes the cells from `from` up to but not including `to`, and returns how many went. The
// decimal point always stays: removing cells 1 to 3 of 12.50 leaves "1.0", padded to "1.0#". When
// nothing is removed the value and caret are left alone.
int CXNumericMask::deleteCells(int from, int to) {
    std::string text;
    int left = 0;
    for (int k = 0; k < (int)m_value.size(); ++k) {
        const Cell& c = m_value[k];
        if (k >= from && k < to && c.type != kDecimal) {
            ++left;
            continue;
        }
        text += c.type == kUnfilled ? '#' : c.ch;
    }
    if (left > 0) SetValueText(text, true, false);
    return left;
}

int CXNumericMask::insertAt(int valueIndex, char c) {
    const std::string old = valueText(true);
    std::string text = old;
    // An index past the end, or a negative one turned huge by the conversion, inserts at the end.
    // A digit put into a full fraction pushes the last one out: 9 at index 2 of 1.25 gives 1.92.
    text.insert(std::min<size_t>(valueIndex, text.size()), 1, c);
    if (SetValueText(text, true, true)) return valueIndex;
    SetValueText(old, true, true);
    return -1;
}

int CXNumericMask::replaceAt(int valueIndex, char c) {
    const std::string old = valueText(true);
    if (valueIndex < 0 || valueIndex >= (int)old.size()) return -1;
    std::string text = old;
    text[valueIndex] = c;
    if (SetValueText(text, true, true)) return valueIndex;
    SetValueText(old, true, true);
    return -1;
}

void CXNumericMask::typeDigit(char c) {
    const int s = DisplayToValue(m_selStart), e = DisplayToValue(m_selEnd);
    if (s == e) {
        // Null when the caret stands after the last cell. An unfilled place is filled even in
        // insert mode, so 5 typed at the start of "#.##" gives "5.##" and not an extra place.
        const Cell* at = s >= 0 && s < valueCount() ? &m_value[s] : nullptr;
        if (m_insert && !(at && at->type == kUnfilled)) insertAt(s, c);
        else if (at && (at->type == kDigit || at->type == kUnfilled)) replaceAt(s, c);
        // Also when nothing could be typed, so that the caret steps over the decimal point.
        caretTo(ValueToDisplay(s + 1));
        return;
    }
    // The new digit goes in first, which moves the selected cells up by one, hence s + 1 and e + 1
    // below. With the 2 of 123 selected, 9 gives 1923 and then 193.
    if (insertAt(s, c) < 0) return;
    if (deleteCells(s + 1, e + 1) > 0) caretTo(ValueToDisplay(s + 1));
}

void CXNumericMask::onChar(char c) {
    // Taken before any edit, because SetValueText collapses the selection to 0.
    const int s = DisplayToValue(m_selStart), e = DisplayToValue(m_selEnd);
    if (c >= '0' && c <= '9') {
        typeDigit(c);
    } else if (c == '\b') {
        if (s != e) {
            deleteCells(s, e);
            caretTo(ValueToDisplay(s));
        } else if (s > 0) {
            // Before the caret may stand the decimal point, which is not removed; the caret then
            // just steps over it.
            deleteCells(s - 1, s);
            caretTo(ValueToDisplay(s - 1));
        }
    } else if (c == '+' || c == '-') {
        m_negative = c == '-' ? !m_negative : false;
        rebuildDisplay();
        // The sign's mark can shift the whole display, so the position is worked out again from
        // the value index.
        caretTo(ValueToDisplay(s));
    } else if (c == m_decimal || c == '.') {
        // The decimal key types nothing but moves the caret to the first decimal place. '.' works
        // too when the separator is another character.
        for (int k = 0; k < valueCount(); ++k)
            if (m_value[k].type == kDecimal) caretTo(ValueToDisplay(k + 1));
    }
}

void CXNumericMask::onKey(Key key, bool shift) {
    // Moves count in value indexes, so one arrow press passes a digit and any separator beside it.
    const int caretValue = DisplayToValue(caret());
    const int count = valueCount();
    auto moveTo = [&](int v) {
        v = std::clamp(v, 0, count);
        const int p = ValueToDisplay(v);
        if (!shift) {
            caretTo(p);
            return;
        }
        // The selection's moving end follows the caret; the other end stays.
        const int fixed = m_caretAtStart ? m_selEnd : m_selStart;
        // From a caret at 4, a shifted move left to 3 selects 3 to 4 with the caret at the start,
        // so the next move again holds 4 fixed.
        m_selStart = std::min(fixed, p);
        m_selEnd = std::max(fixed, p);
        m_caretAtStart = p < fixed;
    };
    switch (key) {
    case kLeft:
    case kUp:
        moveTo(caretValue - 1);
        break;
    case kRight:
    case kDown:
        moveTo(caretValue + 1);
        break;
    case kHome:
        moveTo(0);
        break;
    case kEnd:
        moveTo(count);
        break;
    case kInsert:
        m_insert = !m_insert;
        break;
    case kDelete: {
        const int s = DisplayToValue(m_selStart), e = DisplayToValue(m_selEnd);
        // Without a selection the cell after the caret goes; on the decimal point or at the end
        // nothing does.
        if (deleteCells(s, s == e ? s + 1 : e) > 0) caretTo(ValueToDisplay(s));
        break;
    }
    }
}

// Copies without sign or separators, unfilled places as zeros.
std::string CXNumericMask::copySelection() const {
    const int s = DisplayToValue(m_selStart), e = DisplayToValue(m_selEnd);
    const std::string t = valueText(false);
    if (s < 0 || e <= s) return {};
    return t.substr(s, e - s);
}

std::string CXNumericMask::cutSelection() {
    const std::string out = copySelection();
    const int s = DisplayToValue(m_selStart), e = DisplayToValue(m_selEnd);
    if (e > s) deleteCells(s, e);
    // A start of -1 is raised to 0, since ValueToDisplay would take it to the end.
    caretTo(ValueToDisplay(std::max(0, s)));
    return out;
}

void CXNumericMask::paste(const std::string& clip) {
    if (clip.empty()) return;
    const int s = std::max(0, DisplayToValue(m_selStart)), e = std::max(s, DisplayToValue(m_selEnd));
    // Read with zeros for unfilled places, so decimals not yet typed count as typed zeros after a
    // paste.
    const std::string t = valueText(false);
    std::string text = t.substr(0, s) + clip + t.substr(std::min<size_t>(e, t.size()));
    // Replacing only part of the number keeps its sign; replacing all of it takes the sign from
    // the pasted text.
    if ((s > 0 || e < (int)t.size()) && m_negative) text = "-" + text;
    if (!SetValueText(text, false, true)) SetValueText(t, true, true);
    caretTo(ValueToDisplay(s));
}

void CXNumericMask::setGrouping(int groupSize) {
    // Zero, which also stands for negative sizes, turns grouping off.
    m_groupSize = std::max(0, groupSize);
    rebuildDisplay();
    caretTo(0);
}

void CXNumericMask::setGroupSeparator(const std::string& sep) {
    m_groupSep = sep;
    rebuildDisplay();
}

void CXNumericMask::setDecimalDigits(int digits) {
    m_digits = std::max(0, digits);
    // The text is taken before resetMask clears it and then parsed for the new places: 1.25
    // becomes 1.2 with one place and "1.25#" with three.
    const std::string text = valueText(true);
    resetMask(m_digits > 0);
    SetValueText(text, true, true);
}

void CXNumericMask::setFormatFlags(int leadingZero) {
    // Any value other than kNoLeadingZero counts as kLeadingZero.
    m_leadingZero = leadingZero == kNoLeadingZero ? kNoLeadingZero : kLeadingZero;
    const std::string text = valueText(true);
    resetMask(m_digits > 0);
    SetValueText(text, true, true);
}

void CXNumericMask::setNegativeFormat(int format) {
    m_negFormat = format;
    rebuildDisplay();
}

void CXNumericMask::setDecimalSeparator(char c) {
    const std::string text = valueText(true);
    for (Cell& cell : m_value)
        if (cell.type == kDecimal) cell.ch = c;
    // The point is converted while m_decimal still holds the old character, since SetValueText
    // recognises only the new one: 12.50 is parsed again as 12,50.
    std::string converted = text;
    for (char& ch : converted)
        if (ch == m_decimal) ch = c;
    m_decimal = c;
    SetValueText(converted, true, true);
}
