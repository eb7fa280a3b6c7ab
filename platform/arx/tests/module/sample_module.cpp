// A small module as the toolkit is one: entered through acrxEntryPoint, it registers a command
// group, draws with prompts and jigs, drags with acedDragGen and leaves cleanly when unloaded.
// Two commands fail as a module's command may: FAIL throws, FAULT faults as a stray pointer does.
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdJig.h"
#include "testsupport/Faults.h"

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

// LABEL: a text dragged into place by a jig; the keyword Big doubles its height while dragging.
class LabelJig : public AcEdJig {
public:
    explicit LabelJig(AcDbText* text) : m_text(text) {}
    DragStatus sampler() override {
        setUserInputControls(UserInputControls(kNullResponseAccepted | kAccept3dCoordinates));
        AcGePoint3d p;
        DragStatus s = acquirePoint(p);
        if (s == kNormal) {
            if (p.isEqualTo(m_text->position())) return kNoChange;
            m_at = p;
        }
        return s;
    }
    bool update() override {
        m_text->setPosition(m_at);
        return true;
    }
    AcDbEntity* entity() const override { return m_text; }

private:
    AcDbText* m_text;
    AcGePoint3d m_at;
};

void placeLabel() {
    char text[128];
    if (acedGetString(1, "\n输入文字: ", text, sizeof text) != RTNORM || !*text) return;
    auto* t = new AcDbText(AcGePoint3d::kOrigin, text, AcDbObjectId(), 2.5);
    LabelJig jig(t);
    jig.setDispPrompt("\n指定文字位置 [加大(B)]: ");
    jig.setKeywordList("Big");
    while (true) {
        AcEdJig::DragStatus s = jig.drag();
        if (s == AcEdJig::kKW1) {
            t->setHeight(t->height() * 2);
            continue;
        }
        if (s == AcEdJig::kNormal) jig.append();
        else delete t;
        return;
    }
}

// SHIFT: a selection dragged by its base point with acedDragGen, then moved where it was picked.
AcGePoint3d g_base, g_to;
int shiftSample(ads_point pt, ads_matrix m) {
    g_to = {pt[0], pt[1], pt[2]};
    m[0][3] = pt[0] - g_base.x;
    m[1][3] = pt[1] - g_base.y;
    m[2][3] = pt[2] - g_base.z;
    return RTNORM;
}

void shiftSelection() {
    ads_name ss;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return;
    ads_point b, to;
    if (acedGetPoint(nullptr, "\n指定基点: ", b) == RTNORM) {
        g_base = {b[0], b[1], b[2]};
        if (acedDragGen(ss, "\n指定第二个点: ", 0, shiftSample, to) == RTNORM) {
            AcGeMatrix3d m = AcGeMatrix3d::translation(g_to - g_base);
            Adesk::Int32 n = 0;
            acedSSLength(ss, &n);
            for (Adesk::Int32 i = 0; i < n; ++i) {
                ads_name en;
                AcDbObjectId id;
                AcDbEntity* e = nullptr;
                acedSSName(ss, i, en);
                if (acdbGetObjectId(id, en) == Acad::eOk && acdbOpenAcDbEntity(e, id, AcDb::kForWrite) == Acad::eOk) {
                    e->transformBy(m);
                    e->close();
                }
            }
        }
    }
    acedSSFree(ss);
}

void fail() { throw std::runtime_error("样例模块的命令失败"); }

void fault() { std::raise(SIGSEGV); }

// A heap fault inside malloc while two more threads of the module wait, as a host with threads
// of its own meets it.
void heapFault() { lumora::testing::HeapFaultWithThreads(); }

}  // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId) {
    switch (msg) {
    case AcRx::kInitAppMsg:
        acrxDynamicLinker()->unlockApplication(appId);
        acrxDynamicLinker()->registerAppMDIAware(appId);
        acedRegCmds()->addCommand(kGroup, "BOX", "方框", ACRX_CMD::kModal, drawBox);
        acedRegCmds()->addCommand(kGroup, "COUNT", "计数", ACRX_CMD::kModal | ACRX_CMD::kUsePickSet, countSelection);
        acedRegCmds()->addCommand(kGroup, "LABEL", "标注", ACRX_CMD::kModal, placeLabel);
        acedRegCmds()->addCommand(kGroup, "SHIFT", "平移", ACRX_CMD::kModal, shiftSelection);
        acedRegCmds()->addCommand(kGroup, "FAIL", "失败", ACRX_CMD::kModal, fail);
        acedRegCmds()->addCommand(kGroup, "FAULT", "故障", ACRX_CMD::kModal, fault);
        acedRegCmds()->addCommand(kGroup, "HEAPFAULT", "堆故障", ACRX_CMD::kModal, heapFault);
        break;
    case AcRx::kLoadDwgMsg: ++g_drawingsSeen; break;
    case AcRx::kUnloadAppMsg: acedRegCmds()->removeGroup(kGroup); break;
    default: break;
    }
    return AcRx::kRetOK;
}
