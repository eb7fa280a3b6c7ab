#pragma once
// A pane's own tool bar: flat and horizontal, inside the pane, so its buttons' commands and
// their enabled states go to the pane that owns it rather than to the main frame.
#include <wx/toolbar.h>

class CQUNPToolBar : public wxToolBar {
 public:
  explicit CQUNPToolBar(wxWindow* pane)
      : wxToolBar(pane, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL) {}
};
