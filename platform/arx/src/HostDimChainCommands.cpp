// DIMCONTINUE and DIMBASELINE: chains of linear dimensions from the last one drawn (or one
// picked), each new one from the previous one's second extension line (continued) or from the
// first one's first (baseline, each a DIMDLI further out). One step U takes back the chain;
// the Undo keyword takes back its last dimension.
#include <cmath>
#include <string>
#include <vector>

#include "HostCommon.h"

using namespace arxhost;

namespace {

// A linear dimension as a chain goes on from it: its two extension-line origins, a point on its
// dimension line and the direction it measures along.
struct Linear {
    AcGePoint3d x1, x2, line;
    double angle = 0;
};

bool linearOf(const AcDbEntity* e, Linear& l) {
    if (auto* r = AcDbRotatedDimension::cast(e)) {
        l = {r->xLine1Point(), r->xLine2Point(), r->dimLinePoint(), r->rotation()};
        return true;
    }
    if (auto* a = AcDbAlignedDimension::cast(e)) {
        const AcGeVector3d d = a->xLine2Point() - a->xLine1Point();
        l = {a->xLine1Point(), a->xLine2Point(), a->dimLinePoint(), std::atan2(d.y, d.x)};
        return !d.isZeroLength();
    }
    return false;
}

// The newest linear dimension of the current space.
bool lastLinear(Linear& l) {
    auto* ms = AcDbBlockTableRecord::cast(db()->peek(db()->currentSpaceId().handle()));
    if (!ms) return false;
    for (auto it = ms->entityIds().rbegin(); it != ms->entityIds().rend(); ++it)
        if (const AcDbEntity* e = peekEntity(*it); e && !e->isErased() && linearOf(e, l)) return true;
    return false;
}

// A dimension picked to go on from; its extension line nearer the pick becomes the one the
// chain starts at (the second of a continued one, the first of a baseline).
int pickLinear(const char* prompt, bool nearerIsSecond, Linear& l) {
    while (true) {
        AcDbObjectId id;
        AcGePoint3d at;
        int rc = pickEntity(prompt, id, at);
        if (rc == RTCAN) return RTCAN;
        if (rc != RTNORM) {
            if (enterAnswered()) return RTNONE;
            continue;
        }
        if (!linearOf(peekEntity(id), l)) {
            ed().print("对象不是线性标注。\n");
            continue;
        }
        const bool firstNearer = at.distanceTo(l.x1) < at.distanceTo(l.x2);
        if (firstNearer == nearerIsSecond) std::swap(l.x1, l.x2);
        return RTNORM;
    }
}

void chain(bool baseline) {
    const char* pickPrompt = baseline ? "\n选择基准标注: " : "\n选择连续标注: ";
    Linear from;
    if (!lastLinear(from) && pickLinear(pickPrompt, !baseline, from) != RTNORM) return;
    // The first dimension of a baseline chain keeps its place; each new one goes a DIMDLI
    // (times DIMSCALE) further from the measured points than the one before.
    const ArxDimVars& vars = db()->dimVars();
    const double step = vars.dimdli * (vars.dimscale > 0 ? vars.dimscale : 1);
    std::vector<Linear> made{from};
    SubSteps steps;
    while (true) {
        acedInitGet(0, "Undo Select");
        ads_point p;
        int rc = acedGetPoint(nullptr, "\n指定第二条尺寸界线原点或 [放弃(U)/选择(S)] <选择>: ", p);
        if (rc == RTCAN) return;
        if (rc == RTKWORD && keyword() == "Undo") {
            if (!steps.undo()) {
                ed().print("没有可放弃的标注。\n");
                continue;
            }
            made.pop_back();
            continue;
        }
        if (rc == RTKWORD || rc == RTNONE) {
            Linear picked;
            rc = pickLinear(pickPrompt, !baseline, picked);
            if (rc != RTNORM) return;
            made.push_back(picked);
            steps.begin();  // nothing to take back but the choice
            continue;
        }
        if (rc != RTNORM) return;
        const Linear& prev = made.back();
        const AcGeVector3d along(std::cos(prev.angle), std::sin(prev.angle), 0);
        AcGeVector3d across(-along.y, along.x, 0);
        Linear next{baseline ? prev.x1 : prev.x2, P(p), prev.line, prev.angle};
        if (baseline) {
            // Out from the measured points: the side of the dimension line they are not on.
            if ((prev.line - prev.x1).dotProduct(across) < 0) across = -across;
            next.line = prev.line + across * step;
        }
        steps.begin();
        AcDbObjectId id = arxAddDimension(new AcDbRotatedDimension(prev.angle, next.x1, next.x2, next.line, nullptr, db()->dimstyle()));
        if (id.isNull()) {
            steps.undo();
            continue;
        }
        made.push_back(next);
    }
}

void dimContinueCommand() { chain(false); }
void dimBaselineCommand() { chain(true); }

}  // namespace

void arxRegisterDimChainCommands(AcEdCommandStack* s) {
    s->addBuiltin("DIMCONTINUE", onDrawing(dimContinueCommand));
    s->addBuiltin("DIMBASELINE", onDrawing(dimBaselineCommand));
}
