/*
 * Keeps a wxTextCtrl in step with a numeric mask that holds the number's text, caret and
 * selection. Typing, clicks and clipboard actions first copy the window's selection into the mask
 * with pullSelection(), then let the mask act; show() writes the result back after a change. The
 * arrow and editing keys skip that first step and work from the mask's own caret, so every path
 * that moves the window's caret has to bring the mask up to date.
 */
#include "NumericEdit.h"

#include <wx/clipbrd.h>
#include <wx/settings.h>

CXNumericEdit::CXNumericEdit(wxWindow* parent, wxWindowID id, int decimals, const std::string& value)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT) {
    // Grouping and decimals are set before the text, so the initial value is already taken under
    // them.
    m_mask.setGrouping(0);
    m_mask.setDecimalDigits(decimals);
    if (!value.empty()) m_mask.setText(value);
    Bind(wxEVT_CHAR, &CXNumericEdit::onChar, this);
    Bind(wxEVT_KEY_DOWN, &CXNumericEdit::onKeyDown, this);
    Bind(wxEVT_LEFT_UP, &CXNumericEdit::onClick, this);
    Bind(wxEVT_LEFT_DCLICK, &CXNumericEdit::onDoubleClick, this);
    Bind(wxEVT_TEXT_COPY, &CXNumericEdit::onCopy, this);
    Bind(wxEVT_TEXT_CUT, &CXNumericEdit::onCut, this);
    Bind(wxEVT_TEXT_PASTE, &CXNumericEdit::onPaste, this);
    show();
}

bool CXNumericEdit::SetNumericText(const std::string& text) {
    const bool ok = m_mask.setText(text);
    // Runs for refused text too, putting the mask's own text back in the window.
    show();
    return ok;
}

void CXNumericEdit::SetDecimalDigits(int digits) {
    m_mask.setDecimalDigits(digits);
    show();
}

void CXNumericEdit::SetGrouping(int groupSize) {
    m_mask.setGrouping(groupSize);
    show();
}

void CXNumericEdit::SetFormatFlags(int leadingZero) {
    m_mask.setFormatFlags(leadingZero);
    show();
}

// The mask's text and selection into the window, recoloured for a negative value.
void CXNumericEdit::show() {
    const wxString text = wxString::FromUTF8(m_mask.displayText().c_str());
    // ChangeValue() sends no text event, unlike SetValue(). It also moves the caret, so the
    // selection is set after it.
    if (GetValue() != text) ChangeValue(text);
    SetForegroundColour(m_mask.showsNegative() ? wxColour(255, 0, 0) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    if (m_mask.selectionStart() == m_mask.selectionEnd()) SetInsertionPoint(m_mask.caret());
    else SetSelection(m_mask.selectionStart(), m_mask.selectionEnd());
    Refresh();
}

void CXNumericEdit::pullSelection() {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // An empty range such as 3,3 is a caret and goes in as a click at 3; 1,4 goes in as a
    // selection.
    if (from == to) m_mask.clickAt((int)GetInsertionPoint());
    else m_mask.setSelection((int)from, (int)to);
}

void CXNumericEdit::onChar(wxKeyEvent& e) {
    const int key = e.GetKeyCode();
    // Tab and Enter move on in the dialog; everything else typed goes through the mask.
    if (key == WXK_TAB || key == WXK_RETURN || key == WXK_ESCAPE || e.ControlDown()) {
        e.Skip();
        return;
    }
    pullSelection();
    // Codes from 128 up are dropped.
    if (key == WXK_BACK) m_mask.onChar('\b');
    else if (key > 0 && key < 128) m_mask.onChar((char)key);
    show();
}

void CXNumericEdit::onKeyDown(wxKeyEvent& e) {
    CXNumericMask::Key k;
    switch (e.GetKeyCode()) {
    case WXK_LEFT: k = CXNumericMask::kLeft; break;
    case WXK_UP: k = CXNumericMask::kUp; break;
    case WXK_RIGHT: k = CXNumericMask::kRight; break;
    case WXK_DOWN: k = CXNumericMask::kDown; break;
    case WXK_HOME: k = CXNumericMask::kHome; break;
    case WXK_END: k = CXNumericMask::kEnd; break;
    case WXK_INSERT: k = CXNumericMask::kInsert; break;
    case WXK_DELETE: k = CXNumericMask::kDelete; break;
    default:
        e.Skip();  // characters come as wxEVT_CHAR
        return;
    }
    // Without Skip() the native control neither moves its own caret nor sends wxEVT_CHAR for this
    // key.
    m_mask.onKey(k, e.ShiftDown());
    show();
}

void CXNumericEdit::onClick(wxMouseEvent& e) {
    e.Skip();
    // Deferred until the native control has handled the click, since only then is its caret final.
    CallAfter([this] {
        pullSelection();
        show();
    });
}

void CXNumericEdit::onDoubleClick(wxMouseEvent&) {
    m_mask.selectAll();
    show();
}

void CXNumericEdit::onCopy(wxClipboardTextEvent&) {
    pullSelection();
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(m_mask.copySelection().c_str())));
        wxTheClipboard->Close();
    }
}

void CXNumericEdit::onCut(wxClipboardTextEvent&) {
    pullSelection();
    const std::string cut = m_mask.cutSelection();
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(cut.c_str())));
        wxTheClipboard->Close();
    }
    show();
}

void CXNumericEdit::onPaste(wxClipboardTextEvent&) {
    pullSelection();
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = data.GetText();
        wxTheClipboard->Close();
    }
    m_mask.paste(std::string(text.utf8_str()));
    show();
}
