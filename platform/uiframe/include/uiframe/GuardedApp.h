#pragma once
// The application object of every program with windows (the desktop, the CAD host, the tools):
// every event handler runs through the one boundary (infobridge::RunUserAction), which tells
// the user why an action failed and goes on, the window as the action left it; what escapes a
// handler anyway is told as the boundary tells it. A fatal error is the last resort's
// (infobridge/LastResort.h), installed by the program's main.
#include <wx/app.h>

namespace uiframe {

class GuardedApp : public wxApp {
 public:
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
  bool OnExceptionInMainLoop() override;
};

}  // namespace uiframe
