/*
 * Ties a docking manager to a frame and detaches it once, in ReleasePanes or in the destructor,
 * with released_ telling the destructor which came first.
 */
#include "uiframe/DockFrame.h"

CQUNPMDIFrameWnd::CQUNPMDIFrameWnd(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, size) {
  manager_.SetManagedWindow(this);
}

CQUNPMDIFrameWnd::~CQUNPMDIFrameWnd() {
  if (!released_) manager_.UnInit();
}

void CQUNPMDIFrameWnd::ReleasePanes() {
  if (released_) return;
  // The manager lets go before DestroyChildren, so it holds no pane whose window is gone.
  manager_.UnInit();
  released_ = true;
  DestroyChildren();
}

void CQUNPMDIFrameWnd::AddPane(wxWindow* window, const wxString& name, const wxString& caption, Side side, int width) {
  wxAuiPaneInfo info;
  info.Name(name).Caption(caption).BestSize(width, 300).MinSize(120, 80).CloseButton(false);
  switch (side) {
    case kLeft: info.Left(); break;
    case kRight: info.Right(); break;
    case kBottom: info.Bottom(); break;
    case kCentre: info.CenterPane(); break;
  }
  manager_.AddPane(window, info);
}
