// A module that closes the host's main window as soon as its drawing is loaded, as a user
// closing it at once would.
#include <wx/app.h>
#include <wx/window.h>

#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
    if (msg == AcRx::kInitAppMsg) {
        acrxDynamicLinker()->unlockApplication(appId);
        acrxDynamicLinker()->registerAppMDIAware(appId);
    } else if (msg == AcRx::kLoadDwgMsg && wxTheApp) {
        wxTheApp->CallAfter([] {
            if (auto* w = static_cast<wxWindow*>(adsw_acadMainWnd())) w->Close(true);
        });
    }
    return AcRx::kRetOK;
}
