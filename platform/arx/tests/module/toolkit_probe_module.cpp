// A module that writes, when a drawing is loaded, whether the window toolkit's libraries are in
// the process, to the file named by LUMORA_TOOLKIT_PROBE: "toolkit" or "no toolkit".
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "arx/AcEd.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
    if (msg == AcRx::kInitAppMsg) {
        acrxDynamicLinker()->unlockApplication(appId);
        acrxDynamicLinker()->registerAppMDIAware(appId);
    } else if (msg == AcRx::kLoadDwgMsg) {
        std::ifstream maps("/proc/self/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
        if (const char* file = std::getenv("LUMORA_TOOLKIT_PROBE"))
            std::ofstream(file) << (text.find("libwx_") != std::string::npos ? "toolkit" : "no toolkit") << "\n";
    }
    return AcRx::kRetOK;
}
