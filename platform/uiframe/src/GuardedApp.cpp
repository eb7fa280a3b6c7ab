/*
 * Runs event handlers inside RunUserAction and reports an exception that still reaches the main
 * loop, then keeps the loop going.
 */
#include "uiframe/GuardedApp.h"

#include "infobridge/UserAction.h"

namespace uiframe {

void GuardedApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const {
  infobridge::RunUserAction([&] {
    wxApp::CallEventHandler(handler, functor, event);
    return true;
  });
}

bool GuardedApp::OnExceptionInMainLoop() {
  infobridge::ReportCurrentException();
  return true;
}

}  // namespace uiframe
