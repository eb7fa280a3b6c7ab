#pragma once
// A top-level frame whose panes dock with wxAUI: panes are added by name with their caption
// and side, and the layout is committed once they are all there.
#include <wx/aui/aui.h>
#include <wx/frame.h>

class CQUNPDockFrame : public wxFrame {
 public:
  CQUNPDockFrame(wxWindow* parent, const wxString& title, const wxSize& size);
  ~CQUNPDockFrame() override;

  enum Side { kLeft, kRight, kBottom, kCentre };
  void AddPane(wxWindow* window, const wxString& name, const wxString& caption, Side side, int width = 260);
  wxAuiManager& Manager() { return manager_; }

 private:
  wxAuiManager manager_;
};
