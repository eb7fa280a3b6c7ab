// A module that draws a line in the host's window as soon as its drawing is loaded, as a user's
// first edit, and then writes the file LUMORA_EDIT_DONE names: the drawing has unsaved edits.
#include <wx/app.h>

#include <cstdlib>
#include <fstream>

#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
    if (msg == AcRx::kInitAppMsg) {
        acrxDynamicLinker()->unlockApplication(appId);
        acrxDynamicLinker()->registerAppMDIAware(appId);
    } else if (msg == AcRx::kLoadDwgMsg && wxTheApp) {
        wxTheApp->CallAfter([] {
            ArxEditor::instance().sendToCommandLine({"LINE", "0,0", "0,40", ""});
            if (const char* done = std::getenv("LUMORA_EDIT_DONE")) std::ofstream(done) << "edited\n";
        });
    }
    return AcRx::kRetOK;
}
