#pragma once
// Small controls the toolkit's dialogs share: an edit field with a fixed input mask, a status bar
// that can scroll its message, a tool bar and a dialog that take their tooltips from a string
// table.
#include <vector>

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include "ControlTexts.h"
#include "MaskText.h"

namespace linewright::controls {

class MaskEdit : public wxTextCtrl {
 public:
  MaskEdit(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);
  void SetMask(const std::string& mask, char32_t prompt = U'_');
  void SetData(const std::string& text);
  std::string GetData() const { return m_text.data(); }
  const MaskText& Model() const { return m_text; }

 private:
  void OnKeyDown(wxKeyEvent& e);
  void OnUpdate(wxCommandEvent& e);  // after the control changed its own text
  void Show();
  MaskText m_text;
};

class CMyStatusBar : public wxWindow {
 public:
  // widths: one per pane in pixels, -1 for the pane that stretches.
  CMyStatusBar(wxWindow* parent, wxWindowID id, const std::vector<int>& widths);
  ~CMyStatusBar() override;
  void SetScrollingText(const std::string& text);
  void SetText(const std::string& text);
  void SetPaneText(int pane, const std::string& text);
  std::string PaneText(int pane) const;
  const ScrollingMessage& Message() const { return m_message; }
  bool TimerRunning() const { return m_timer.IsRunning(); }
  wxRect PaneRect(int pane) const;
  // One tick of the scrolling, as the timer gives it.
  void AdvanceScroll();

 private:
  void OnTimer(wxTimerEvent&) { AdvanceScroll(); }
  void OnPaint(wxPaintEvent&);
  // The panes in their sunken frames, into the double buffer.
  void PaintPanes(wxDC& dc);
  void DrawPane(wxDC& dc, int pane, const wxRect& r);
  ScrollingMessage m_message;
  std::vector<int> m_widths;
  std::vector<std::string> m_texts;
  wxTimer m_timer;
};

// A tool bar whose tools take their tooltips and status texts from a string table entry of
// their command id.
class CMyToolBar : public wxToolBar {
 public:
  CMyToolBar(wxWindow* parent, wxWindowID id, const StringTable& strings);
  wxToolBarToolBase* AddButton(int id, const wxBitmap& bitmap, wxItemKind kind = wxITEM_NORMAL);
  // The tooltip of a command: its entry (at most 256 characters) after the line break, cut to 79.
  std::string OnToolTipText(int id) const;

 private:
  const StringTable& m_strings;
};

// A dialog whose child controls show the tooltip of their string table entry.
class CToolTipDialog : public wxDialog {
 public:
  CToolTipDialog(wxWindow* parent, const wxString& title, const StringTable& strings,
                 long style = wxDEFAULT_DIALOG_STYLE);
  // Gives every child with an entry its tooltip; called once the children exist.
  void AddToolTips();
  const StringTable& Strings() const { return m_strings; }

 private:
  const StringTable& m_strings;
};

}  // namespace linewright::controls
