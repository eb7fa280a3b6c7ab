// Shading of the drawing: regions show filled in their colour while SHADEMODE is flat, as
// outlines in the 2-D wireframe view.
#include <cstring>

#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcHost.h"

namespace {

void setShadeMode(int mode) {
    resbuf v{};
    v.restype = RTSHORT;
    v.resval.rint = short(mode);
    acedSetVar("SHADEMODE", &v);
    if (arxWindowHooks().redraw) arxWindowHooks().redraw();
}

void shadeModeCommand() {
    acedInitGet(0, "2D Flat");
    char word[64] = "";
    const char* current = arxShadeMode() ? "平面着色(F)" : "二维线框(2D)";
    int rc = acedGetKword((std::string("\n输入选项 [二维线框(2D)/平面着色(F)] <") + current + ">: ").c_str(), word, sizeof word);
    if (rc == RTNONE) return;
    if (rc != RTNORM) return;
    setShadeMode(std::strcmp(word, "Flat") == 0 ? 1 : 0);
}

}  // namespace

int arxShadeMode() {
    resbuf v{};
    if (acedGetVar("SHADEMODE", &v) != RTNORM) return 0;
    return v.resval.rint;
}

void arxRegisterShadeCommands(AcEdCommandStack* s) {
    s->addBuiltin("SHADEMODE", shadeModeCommand);
    s->addBuiltin("SHADE", [] { setShadeMode(1); });
}
