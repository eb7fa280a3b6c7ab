/*
 * Takes a splash window down, hiding it before its deferred destruction.
 */
#include "Startup.h"

#include <wx/splash.h>

namespace pylex {

void HideSplashScreen(wxSplashScreen* splash) {
  if (!splash) return;
  splash->Hide();
  splash->Destroy();
}

}  // namespace pylex
