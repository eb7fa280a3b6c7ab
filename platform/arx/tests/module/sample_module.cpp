// A small module as the toolkit is one: entered through acrxEntryPoint, it registers a command
// group, draws with prompts and leaves cleanly when unloaded.
#include <cstdio>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

namespace {

const char* const kGroup = "SAMPLE_COMMANDS";
int g_drawingsSeen = 0;

void appendToModelSpace(AcDbEntity* e) {
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete e;
        return;
    }
    if (ms->appendAcDbEntity(e) == Acad::eOk) e->close();
    else delete e;
    ms->close();
}

// BOX: a corner, then a size (or the keyword Square for a 10 × 10 box), drawn as a closed polyline
// with its size written in the middle.
void drawBox() {
    ads_point p;
    if (acedGetPoint(nullptr, "\n指定角点: ", p) != RTNORM) return;
    acedInitGet(RSG_NONULL | RSG_NOZERO | RSG_NONEG, "Square");
    double size = 0;
    int rc = acedGetDist(p, "\n指定边长或 [正方形(S)]: ", &size);
    if (rc == RTKWORD) size = 10;
    else if (rc != RTNORM) return;
    auto* pl = new AcDbPolyline;
    pl->addVertexAt(0, {p[0], p[1]});
    pl->addVertexAt(1, {p[0] + size, p[1]});
    pl->addVertexAt(2, {p[0] + size, p[1] + size});
    pl->addVertexAt(3, {p[0], p[1] + size});
    pl->setClosed(true);
    appendToModelSpace(pl);
    char label[32];
    std::snprintf(label, sizeof label, "%g", size);
    appendToModelSpace(new AcDbText({p[0] + size / 2, p[1] + size / 2, 0}, label, AcDbObjectId(), size / 10));
    acutPrintf("\n边长 %g", size);
}

// COUNT: prints how many entities a selection holds.
void countSelection() {
    ads_name ss;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) {
        acutPrintf("\n没有选择。");
        return;
    }
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    acedSSFree(ss);
    acutPrintf("\n共 %d 个实体", (int)n);
}

}  // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
    switch (msg) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker()->unlockApplication(appId);
        acrxDynamicLinker()->registerAppMDIAware(appId);
        acedRegCmds()->addCommand(kGroup, "BOX", "方框", ACRX_CMD::kModal, drawBox);
        acedRegCmds()->addCommand(kGroup, "COUNT", "计数", ACRX_CMD::kModal | ACRX_CMD::kUsePickSet, countSelection);
        break;
    case AcRx::kLoadDwgMsg: ++g_drawingsSeen; break;
    case AcRx::kUnloadAppMsg: acedRegCmds()->removeGroup(kGroup); break;
    default: break;
    }
    return AcRx::kRetOK;
}
