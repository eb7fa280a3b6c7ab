#pragma once
// A top-level frame whose panes dock with wxAUI: panes are added by name with their caption
// and side, and the layout is committed once they are all there.
#include <wx/aui/aui.h>
#include <wx/frame.h>

class CQUNPMDIFrameWnd : public wxFrame {
 public:
  CQUNPMDIFrameWnd(wxWindow* parent, const wxString& title, const wxSize& size);
  ~CQUNPMDIFrameWnd() override;

  enum Side { kLeft, kRight, kBottom, kCentre };
  void AddPane(wxWindow* window, const wxString& name, const wxString& caption, Side side, int width = 260);
  wxAuiManager& Manager() { return manager_; }
  // Lets go of the manager and destroys the panes now: a derived frame calls it first in its
  // destructor when its panes observe members of its own, which die before this base does.
  void ReleasePanes();

 private:
  wxAuiManager manager_;
  bool released_ = false;
};
