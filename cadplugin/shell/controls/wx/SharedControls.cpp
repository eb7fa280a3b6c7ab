/*
 * Puts wx windows around models that hold the state. The masked field reports keys and text
 * changes to its MaskText and writes back what that shows; the status bar's timer moves a
 * ScrollingMessage, drawn in pane 0, while the other panes show plain texts. The tool bar and the
 * dialog look up ids in a string table they hold by reference, so the table must outlive them.
 */
#include "SharedControls.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

namespace linewright::controls {

namespace {
wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
}  // namespace

// ---- MaskEdit ----

MaskEdit::MaskEdit(wxWindow* parent, wxWindowID id, const wxSize& size) : wxTextCtrl(parent, id, "", wxDefaultPosition, size) {
  Bind(wxEVT_KEY_DOWN, &MaskEdit::OnKeyDown, this);
  Bind(wxEVT_TEXT, &MaskEdit::OnUpdate, this);
}

// The key press arrives before the text change it causes, so update() finds the key recorded here.
// Skip() lets the control handle the key itself; without it nothing could be typed.
void MaskEdit::OnKeyDown(wxKeyEvent& e) {
  const int k = e.GetKeyCode();
  m_text.keyDown(k == WXK_DELETE || k == WXK_NUMPAD_DELETE ? MaskText::Key::Delete
                 : k == WXK_BACK                           ? MaskText::Key::Backspace
                                                           : MaskText::Key::Other);
  e.Skip();
}

void MaskEdit::OnUpdate(wxCommandEvent& e) {
  e.Skip();
  long from = 0, to = 0;
  GetSelection(&from, &to);
  const int caret = m_text.update(GetValue().utf8_string(), int(from));
  // ChangeValue() sends no text event, whereas SetValue() would call this handler again. Replacing
  // the text moves the caret, so it is read before and placed after.
  if (GetValue().utf8_string() != m_text.shown()) ChangeValue(U(m_text.shown()));
  SetSelection(caret, caret);
  ShowPosition(caret);
}

void MaskEdit::SetMask(const std::string& mask, char32_t prompt) {
  m_text.setMask(mask, prompt);
  Show();
}

void MaskEdit::SetData(const std::string& text) {
  m_text.setData(text);
  Show();
}

void MaskEdit::Show() { ChangeValue(U(m_text.shown())); }

// ---- CMyStatusBar ----

CMyStatusBar::CMyStatusBar(wxWindow* parent, wxWindowID id, const std::vector<int>& widths)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_widths(widths),
      m_texts(widths.size()),
      m_timer(this) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);  // painted whole from a memory bitmap
  SetMinSize(wxSize(-1, GetCharHeight() + 10));
  Bind(wxEVT_PAINT, &CMyStatusBar::OnPaint, this);
  Bind(wxEVT_TIMER, &CMyStatusBar::OnTimer, this);
}

CMyStatusBar::~CMyStatusBar() { m_timer.Stop(); }

void CMyStatusBar::SetScrollingText(const std::string& text) {
  m_message.setScrollingText(text);
  m_timer.Start(ScrollingMessage::kTickMs);
  Refresh();
}

void CMyStatusBar::SetText(const std::string& text) {
  // The scrolling state has to be asked before setText(), which ends the scrolling.
  if (m_message.scrolling()) m_timer.Stop();
  m_message.setText(text);
  Refresh();
}

void CMyStatusBar::SetPaneText(int pane, const std::string& text) {
  // Pane 0 is refused because its text lives in m_message; an unchanged text costs no repaint.
  if (pane <= 0 || pane >= int(m_texts.size()) || m_texts[pane] == text) return;
  m_texts[pane] = text;
  RefreshRect(PaneRect(pane));
}

std::string CMyStatusBar::PaneText(int pane) const {
  if (pane == 0) return m_message.text();
  return pane < int(m_texts.size()) ? m_texts[pane] : std::string();
}

void CMyStatusBar::AdvanceScroll() {
  if (!m_message.scrolling()) return;
  m_message.AdvanceScroll(PaneRect(0).width);
  Refresh();
}

// Panes stand 2 pixels apart, and negative widths share equally what the fixed panes and gaps
// leave. With a client width of 600 and widths {-1, 90, 40, 40, 50}, fixed is 220 and rest is 600
// - 220 - 10 = 370, so pane 0 is 370 wide and pane 1 starts at 372. A pane number out of range
// gives an empty rectangle.
wxRect CMyStatusBar::PaneRect(int pane) const {
  const wxSize size = GetClientSize();
  int fixed = 0, stretching = 0;
  for (int w : m_widths) (w < 0 ? stretching : fixed) += (w < 0 ? 1 : w);
  const int rest = std::max(0, size.x - fixed - 2 * int(m_widths.size()));
  int x = 0;
  for (int i = 0; i < int(m_widths.size()); ++i) {
    const int w = m_widths[i] < 0 ? rest / std::max(1, stretching) : m_widths[i];
    if (i == pane) return wxRect(x, 1, w, size.y - 2);
    x += w + 2;
  }
  return wxRect();
}

void CMyStatusBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  PaintPanes(dc);
}

void CMyStatusBar::PaintPanes(wxDC& dc) {
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  const wxPen shadow(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
  const wxPen light(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT));
  for (int i = 0; i < int(m_widths.size()); ++i) {
    wxRect r = PaneRect(i);
    // Sunken frame: shadow at the top and left, highlight at the bottom and right.
    dc.SetPen(shadow);
    dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
    dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
    dc.SetPen(light);
    dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
    dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft(), r.GetBottom());
    // The text area lies inside the frame lines. The clipper keeps long texts, and scrolling
    // copies that start left of the pane, off the frame and the neighbours; it ends with each turn
    // of the loop.
    r.Deflate(1);
    wxDCClipper clip(dc, r);
    DrawPane(dc, i, r);
  }
}

void CMyStatusBar::DrawPane(wxDC& dc, int pane, const wxRect& r) {
  dc.SetFont(GetFont());
  dc.SetBackgroundMode(wxTRANSPARENT);
  dc.SetTextForeground(*wxBLACK);
  const std::string& text = pane == 0 ? m_message.text() : m_texts[pane];
  const wxString t = U(text);
  const int y = r.y + (r.height - dc.GetCharHeight()) / 2;
  if (pane != 0) {
    dc.DrawText(t, r.x + 2, y);
    return;
  }
  // GetRight() is the last column inside r, so + 1 makes the distance between the two bounds equal
  // to its width.
  m_message.forEachCopy(r.GetLeft(), r.GetRight() + 1, [&](int x) { dc.DrawText(t, x, y); });
}

// ---- CMyToolBar ----

CMyToolBar::CMyToolBar(wxWindow* parent, wxWindowID id, const StringTable& strings)
    : wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxTB_FLAT), m_strings(strings) {}

std::string CMyToolBar::OnToolTipText(int id) const {
  auto it = m_strings.find(id);
  if (it == m_strings.end()) return "";
  // The entry is cut to kResourceChars before it is split, so a line break beyond that limit does
  // not count.
  return toolTipText(firstChars(it->second, kResourceChars), kToolBarTipChars);
}

wxToolBarToolBase* CMyToolBar::AddButton(int id, const wxBitmap& bitmap, wxItemKind kind) {
  auto it = m_strings.find(id);
  wxToolBarToolBase* tool = AddTool(id, "", bitmap, U(OnToolTipText(id)), kind);
  if (tool && it != m_strings.end()) tool->SetLongHelp(U(statusText(it->second)));
  return tool;
}

// ---- CToolTipDialog ----

CToolTipDialog::CToolTipDialog(wxWindow* parent, const wxString& title, const StringTable& strings, long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style), m_strings(strings) {
  wxToolTip::Enable(true);
}

// Only direct children are visited; a control nested in a panel gets no tooltip here.
void CToolTipDialog::AddToolTips() {
  for (wxWindow* child : GetChildren()) {
    auto it = m_strings.find(child->GetId());
    if (it != m_strings.end()) child->SetToolTip(U(toolTipText(it->second)));
  }
}

}  // namespace linewright::controls
