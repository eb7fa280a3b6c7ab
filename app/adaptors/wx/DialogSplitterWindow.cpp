/*
 * Draws a collapse button on the bar of a two-pane splitter and moves the bar when the button is
 * clicked. The model keeps the first pane's size, the extent and the collapsed state, while the
 * window knows the real bar position. Toggle therefore takes the position into the model, changes
 * the model's state and shows the result, in that order. The mouse handlers and the drawing share
 * ButtonRect, so the spot that reacts is the spot that is painted.
 */
#include "DialogSplitterWindow.h"

#include <wx/dc.h>
#include <wx/sizer.h>

#include <algorithm>
#include <wx/settings.h>

namespace pylex::adaptors {

CDialogSplitterWindow::CDialogSplitterWindow(wxWindow* parent, CDialogSplitterWnd& model)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE),
      model_(model) {
  // Clicks on the button are the button's, not the start of a drag.
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    // An event that is not skipped never reaches wxSplitterWindow, which would start a drag with
    // it.
    if (model_.GetMode() == CDialogSplitterWnd::kNone || !ButtonRect().Contains(e.GetPosition())) e.Skip();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    // A drag holds the mouse capture, so letting go over the button at its end belongs to the base
    // class and toggles nothing.
    if (model_.GetMode() == CDialogSplitterWnd::kNone || !ButtonRect().Contains(e.GetPosition()) || HasCapture()) {
      e.Skip();
      return;
    }
    Toggle();
  });
  Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    model_.OnRightButtonUp();
    Refresh();
  });
  Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    e.Skip();
    const bool hot = model_.GetMode() != CDialogSplitterWnd::kNone && ButtonRect().Contains(e.GetPosition());
    // Redraws only when the mouse enters or leaves the button, not on every movement.
    if (hot != hot_) {
      hot_ = hot;
      Refresh();
    }
  });
  // No motion event follows once the mouse is outside, so the red arrow has to be reset here.
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& e) {
    e.Skip();
    if (hot_) {
      hot_ = false;
      Refresh();
    }
  });
}

// The size along which the bar travels: the width when the panes stand side by side.
int CDialogSplitterWindow::Extent() const {
  const wxSize s = GetClientSize();
  return GetSplitMode() == wxSPLIT_VERTICAL ? s.GetWidth() : s.GetHeight();
}

wxRect CDialogSplitterWindow::ButtonRect() const {
  // On the bar, 50 pixels long, in the middle of the window's side.
  const wxSize s = GetClientSize();
  // The button is at least 4 pixels thick even on a thinner bar. In a window 400 high with a
  // vertical bar it runs from y = 175 for 50 pixels.
  const int at = GetSashPosition(), thick = std::max(GetSashSize(), 4);
  return GetSplitMode() == wxSPLIT_VERTICAL ? wxRect(at, s.GetHeight() / 2 - 25, thick, 50)
                                            : wxRect(s.GetWidth() / 2 - 25, at, 50, thick);
}

void CDialogSplitterWindow::TakePosition() {
  // The bar of a collapsed pane sits at the window's edge; storing that would lose the size to
  // expand to.
  if (!model_.IsCollapsed()) model_.firstSize = GetSashPosition();
  model_.extent = Extent();
}

void CDialogSplitterWindow::ShowModel() {
  model_.extent = Extent();
  // A collapsed pane is squeezed to nothing, the bar stays where its button can be clicked.
  SetMinimumPaneSize(model_.IsCollapsed() ? 0 : 40);
  // With the first pane collapsed the bar goes to 0, with the second to the far end: 595 for an
  // extent of 600 and a bar of 5.
  int at = model_.firstSize;
  if (model_.IsCollapsed())
    at = model_.GetMode() == CDialogSplitterWnd::kFirstColumn || model_.GetMode() == CDialogSplitterWnd::kFirstRow
             ? 0
             : Extent() - GetSashSize();
  SetSashPosition(at);
  Refresh();
}

void CDialogSplitterWindow::Toggle() {
  // Has to come before Collapse, after which TakePosition no longer records the first size.
  TakePosition();
  if (model_.IsCollapsed()) model_.Expand();
  else model_.Collapse();
  ShowModel();
}

void CDialogSplitterWindow::DrawSash(wxDC& dc) {
  wxSplitterWindow::DrawSash(dc);
  if (model_.GetMode() == CDialogSplitterWnd::kNone || !IsSplit()) return;
  // The inequality below flips the direction when collapsed: an open first pane gives an arrow to
  // the start, a collapsed one an arrow to the end, and the second pane the reverse.
  const wxRect r = ButtonRect();
  // The arrow points where the bar will move: green, red while the mouse rests on it.
  const bool towardsStart = (model_.GetMode() == CDialogSplitterWnd::kFirstColumn ||
                             model_.GetMode() == CDialogSplitterWnd::kFirstRow) != model_.IsCollapsed();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  dc.DrawRectangle(r);
  dc.SetBrush(hot_ ? *wxRED_BRUSH : *wxGREEN_BRUSH);
  wxPoint p[3];
  if (GetSplitMode() == wxSPLIT_VERTICAL) {
    const int x0 = r.GetLeft(), x1 = r.GetRight(), ym = r.GetTop() + r.GetHeight() / 2;
    if (towardsStart) p[0] = {x0, ym}, p[1] = {x1, ym - 6}, p[2] = {x1, ym + 6};
    else p[0] = {x1, ym}, p[1] = {x0, ym - 6}, p[2] = {x0, ym + 6};
  } else {
    const int y0 = r.GetTop(), y1 = r.GetBottom(), xm = r.GetLeft() + r.GetWidth() / 2;
    if (towardsStart) p[0] = {xm, y0}, p[1] = {xm - 6, y1}, p[2] = {xm + 6, y1};
    else p[0] = {xm, y1}, p[1] = {xm - 6, y0}, p[2] = {xm + 6, y0};
  }
  dc.DrawPolygon(3, p);
}

CDialogSplitterView::CDialogSplitterView(wxWindow* splitter)
    : wxPanel(splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL) {}

bool CDialogSplitterView::AttachControl(wxWindow* control, int margin) {
  // Deletes the old sizer but not the control it laid out, which remains a child window.
  SetSizer(nullptr);
  control_ = control;
  if (!control) return true;
  // A sizer may only manage children of its own window, so the control moves here before it is
  // added.
  if (control->GetParent() != this) control->Reparent(this);
  auto* fill = new wxBoxSizer(wxVERTICAL);
  fill->Add(control, 1, wxEXPAND | wxALL, margin);
  SetSizer(fill);
  Layout();
  return true;
}

}  // namespace pylex::adaptors
