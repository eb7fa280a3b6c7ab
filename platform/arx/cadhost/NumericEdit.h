// The numeric masked edit as a window control: a text control whose keystrokes, clicks and
// clipboard actions go through the mask's rules (arx/AcNumericMask.h), so that it only ever
// holds a number; negative values are drawn in red.
#pragma once

#include <wx/textctrl.h>

#include <string>

#include "arx/AcNumericMask.h"

class CXNumericEdit : public wxTextCtrl {
public:
    CXNumericEdit(wxWindow* parent, wxWindowID id, int decimals, const std::string& value = "");

    // The value as a caller reads it ("-12.50"), and setting it from a text; false, and nothing
    // changed, for what is no number.
    std::string GetNumericText() const { return m_mask.readText(); }
    bool SetNumericText(const std::string& text);
    // Each reformats the shown value: digits after the decimal separator, digits per group (0
    // for none), and whether a zero stands before the separator (21) or not (20).
    void SetDecimalDigits(int digits);
    void SetGrouping(int groupSize);
    void SetFormatFlags(int leadingZero);
    CXNumericMask& mask() { return m_mask; }
    const CXNumericMask& mask() const { return m_mask; }

private:
    void show();
    void pullSelection();
    void onChar(wxKeyEvent& e);
    void onKeyDown(wxKeyEvent& e);
    void onClick(wxMouseEvent& e);
    void onDoubleClick(wxMouseEvent& e);
    void onCopy(wxClipboardTextEvent& e);
    void onCut(wxClipboardTextEvent& e);
    void onPaste(wxClipboardTextEvent& e);

    CXNumericMask m_mask;
};
