// The host's drawing, edit and view commands: what a draughtsman needs to work on a drawing
// without any module loaded. Each asks through the same prompts a module uses, so scripts and
// the window drive them alike; Escape ends a command keeping what it has finished.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HostCommon.h"

using namespace arxhost;

namespace {

// The circle through three points; false when they lie on one line.
bool circleThrough(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGePoint3d& centre,
                   double& radius) {
    // Twice the cross product of two sides, so its sign is the turn's and its size grows with the
    // triangle's area. For (0,0), (2,0), (0,2) it is 8, and the centre below comes out as (1,1).
    double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    double size = std::max({a.distanceTo(b), b.distanceTo(c), c.distanceTo(a)});
    // The limit scales with the square of the longest side because d is an area, so small and
    // large drawings are judged alike.
    if (std::fabs(d) <= 1e-12 * size * size || size == 0) return false;
    double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    centre = {(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
              (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, a.z};
    // A centre on an axis is written 0, not -0.
    centre.x += 0.0, centre.y += 0.0;
    radius = centre.distanceTo(a);
    return true;
}

// In (-pi, pi], with Z ignored. Coincident points give no real direction, so arcCommand turns
// those away before calling.
double angleOf(const AcGePoint3d& centre, const AcGePoint3d& p) { return std::atan2(p.y - centre.y, p.x - centre.x); }

// The entities of a chain being drawn show while the next point is asked for.
struct Preview {
    // The points are held by reference: later pushes and pops show without further calls, but the
    // vector must outlive this object.
    explicit Preview(const std::vector<AcGePoint3d>& pts) {
        ed().transient = [&pts](AcGiPrimitives& gi) {
            if (pts.size() > 1) gi.polyline(AcGePoint3dArray(pts.begin(), pts.end()), 7);
        };
    }
    // Clears the callback before the vector it refers to can go away, whichever way the prompt
    // loop ends.
    ~Preview() { ed().transient = nullptr; }
};

// Each segment joins the drawing as soon as its end is given, so leaving at any prompt keeps what
// is drawn; Undo has to erase a real entity.
void lineCommand() {
    ads_point a;
    if (acedGetPoint(nullptr, "\n指定第一个点: ", a) != RTNORM) return;
    const AcGePoint3d first = P(a);
    std::vector<std::pair<AcDbObjectId, AcGePoint3d>> drawn;  // each segment with its start
    AcGePoint3d from = first;
    while (true) {
        // With a single segment, closing would only draw the same line back over itself.
        bool canClose = drawn.size() >= 2;
        // Keywords hold for one prompt only, so they are set again on each pass.
        acedInitGet(0, canClose ? "Close Undo" : "Undo");
        ads_point base, q;
        put(base, from);
        int rc = acedGetPoint(base, canClose ? "\n指定下一点或 [闭合(C)/放弃(U)]: " : "\n指定下一点或 [放弃(U)]: ", q);
        AcGePoint3d to;
        if (rc == RTKWORD && keyword() == "Undo") {
            if (drawn.empty()) {
                ed().print("所有线段都已放弃。\n");
                continue;
            }
            AcDbEntity* e = nullptr;
            if (acdbOpenAcDbEntity(e, drawn.back().first, AcDb::kForWrite) == Acad::eOk) {
                e->erase();
                e->close();
            }
            // The start stored with the segment is where the chain continues once that segment is
            // gone.
            from = drawn.back().second;
            drawn.pop_back();
            ed().lastPoint = from;
            continue;
        }
        if (rc == RTKWORD) to = first;  // Close
        else if (rc == RTNORM) to = P(q);
        else return;
        // Also met on Close when the last point already lies on the first: nothing is added, and
        // the command still ends below.
        if (to.isEqualTo(from)) {
            ed().print("线段长度为零, 未画出。\n");
        } else {
            drawn.push_back({arxAppendToCurrentSpace(new AcDbLine(from, to)), from});
            from = to;
        }
        if (rc == RTKWORD) return;
    }
}

// Unlike LINE, nothing enters the drawing until the loop ends; the points are gathered, shown by
// the preview, and then made into one entity.
void plineCommand() {
    ads_point a;
    if (acedGetPoint(nullptr, "\n指定起点: ", a) != RTNORM) return;
    std::vector<AcGePoint3d> pts{P(a)};
    bool closed = false;
    {
        // The inner block ends the preview before the finished polyline is appended.
        Preview preview(pts);
        while (true) {
            bool canClose = pts.size() >= 3;
            acedInitGet(0, canClose ? "Close Undo" : "Undo");
            ads_point base, q;
            put(base, pts.back());
            int rc = acedGetPoint(base, canClose ? "\n指定下一个点或 [闭合(C)/放弃(U)]: " : "\n指定下一个点或 [放弃(U)]: ", q);
            if (rc == RTKWORD && keyword() == "Undo") {
                // The first point is never removed, so pts.back() stays valid here and at the next
                // prompt.
                if (pts.size() > 1) pts.pop_back();
                else ed().print("所有线段都已放弃。\n");
                ed().lastPoint = pts.back();
                continue;
            }
            if (rc == RTKWORD) closed = true;
            if (rc != RTNORM) break;
            if (P(q).isEqualTo(pts.back())) ed().print("线段长度为零, 未画出。\n");
            else pts.push_back(P(q));
        }
    }
    // Escape, Enter and Close all keep the segments given so far.
    if (pts.size() < 2) return;
    auto* pl = new AcDbPolyline((unsigned)pts.size());
    // Vertices carry X and Y only; the whole polyline lies at the height of its first point.
    for (unsigned i = 0; i < pts.size(); ++i) pl->addVertexAt(i, {pts[i].x, pts[i].y});
    pl->setElevation(pts.front().z);
    // Closing is a flag, so the first point is not repeated as a last vertex.
    pl->setClosed(closed);
    arxAppendToCurrentSpace(pl);
}

void circleCommand() {
    // Kept between runs as the default radius; 0 means no circle has been made yet. Every way of
    // giving the circle updates it, and a cancelled command leaves it alone.
    static double lastRadius = 0;
    acedInitGet(0, "3P 2P");
    ads_point a;
    int rc = acedGetPoint(nullptr, "\n指定圆的圆心或 [三点(3P)/两点(2P)]: ", a);
    AcGePoint3d centre;
    double r = 0;
    if (rc == RTKWORD) {
        const bool three = keyword() == "3P";
        ads_point p1, p2, p3;
        if (acedGetPoint(nullptr, three ? "\n指定圆上的第一个点: " : "\n指定圆直径的第一个端点: ", p1) != RTNORM) return;
        if (acedGetPoint(p1, three ? "\n指定圆上的第二个点: " : "\n指定圆直径的第二个端点: ", p2) != RTNORM) return;
        if (!three) {
            // The two points are the ends of a diameter: (0,0) and (4,0) give centre (2,0) and
            // radius 2.
            centre = P(p1) + (P(p2) - P(p1)) / 2;
            r = P(p1).distanceTo(P(p2)) / 2;
        } else {
            if (acedGetPoint(p2, "\n指定圆上的第三个点: ", p3) != RTNORM) return;
            if (!circleThrough(P(p1), P(p2), P(p3), centre, r)) {
                ed().print("三点在一条直线上, 不能作圆。\n");
                return;
            }
        }
        if (r <= 0) {
            ed().print("两点重合, 不能作圆。\n");
            return;
        }
    } else if (rc == RTNORM) {
        centre = P(a);
        std::string def = lastRadius > 0 ? " <" + num(lastRadius) + ">" : "";
        // Enter is refused while there is no earlier radius, so the RTNONE branch below always has
        // a positive value to take.
        acedInitGet(RSG_NOZERO | RSG_NONEG | (lastRadius > 0 ? 0 : RSG_NONULL), "Diameter");
        rc = acedGetDist(a, ("\n指定圆的半径或 [直径(D)]" + def + ": ").c_str(), &r);
        if (rc == RTKWORD) {
            double d = 0;
            acedInitGet(RSG_NOZERO | RSG_NONEG | RSG_NONULL, nullptr);
            if (acedGetDist(a, "\n指定圆的直径: ", &d) != RTNORM) return;
            r = d / 2;
        } else if (rc == RTNONE) {
            r = lastRadius;
        } else if (rc != RTNORM) {
            return;
        }
    } else {
        return;
    }
    lastRadius = r;
    arxAppendToCurrentSpace(new AcDbCircle(centre, AcGeVector3d::kZAxis, r));
}

// Three routes lead here: centre first, start then centre, or three points. The first two share
// the ending under byCentre, which needs centre and start set.
void arcCommand() {
    acedInitGet(0, "Center");
    ads_point a, b, c;
    int rc = acedGetPoint(nullptr, "\n指定圆弧的起点或 [圆心(C)]: ", a);
    AcGePoint3d centre, start;
    bool byCentre = false;
    if (rc == RTKWORD) {
        // Centre, start, end: counter-clockwise from the start.
        if (acedGetPoint(nullptr, "\n指定圆弧的圆心: ", c) != RTNORM) return;
        centre = P(c);
        if (acedGetPoint(c, "\n指定圆弧的起点: ", a) != RTNORM) return;
        start = P(a);
        byCentre = true;
    } else if (rc == RTNORM) {
        start = P(a);
        acedInitGet(0, "Center");
        rc = acedGetPoint(a, "\n指定圆弧的第二个点或 [圆心(C)]: ", b);
        if (rc == RTKWORD) {
            if (acedGetPoint(a, "\n指定圆弧的圆心: ", c) != RTNORM) return;
            centre = P(c);
            byCentre = true;
        } else if (rc != RTNORM) {
            return;
        }
    } else {
        return;
    }
    ads_point e;
    if (byCentre) {
        // The start alone fixes the radius; the end gives only a direction. With centre (0,0),
        // start (2,0) and end (0,5), the arc has radius 2 and stops at (0,2).
        double r = centre.distanceTo(start);
        if (r <= 0) {
            ed().print("起点与圆心重合, 不能作圆弧。\n");
            return;
        }
        ads_point cp;
        put(cp, centre);
        if (acedGetPoint(cp, "\n指定圆弧的端点: ", e) != RTNORM) return;
        if (P(e).isEqualTo(centre)) {
            ed().print("端点与圆心重合, 不能作圆弧。\n");
            return;
        }
        arxAppendToCurrentSpace(new AcDbArc(centre, r, angleOf(centre, start), angleOf(centre, P(e))));
        return;
    }
    if (acedGetPoint(b, "\n指定圆弧的端点: ", e) != RTNORM) return;
    AcGePoint3d mid = P(b), end = P(e);
    double r;
    if (!circleThrough(start, mid, end, centre, r)) {
        ed().print("三点在一条直线上, 不能作圆弧。\n");
        return;
    }
    // Arcs run counter-clockwise: a clockwise pick runs from the end to the start.
    AcGeVector3d d1 = mid - start, d2 = end - mid;
    // Positive for a left turn: (1,0), (0,1), (-1,0) gives 2, an arc from 0 to pi. Picked in
    // reverse order it gives -2, and swapping the angles yields the same arc. Zero was ruled out
    // by circleThrough.
    bool ccw = d1.x * d2.y - d1.y * d2.x > 0;
    arxAppendToCurrentSpace(ccw ? new AcDbArc(centre, r, angleOf(centre, start), angleOf(centre, end))
                                : new AcDbArc(centre, r, angleOf(centre, end), angleOf(centre, start)));
}

void panCommand() {
    ads_point a, b;
    if (acedGetPoint(nullptr, "\n指定基点或位移: ", a) != RTNORM) return;
    if (acedGetPoint(a, "\n指定第二点: ", b) != RTNORM) return;
    resbuf v{};
    if (acedGetVar("VIEWCTR", &v) != RTNORM) return;
    // The drawing moves with the cursor: the view's centre goes the other way.
    for (int i = 0; i < 2; ++i) v.resval.rpoint[i] -= b[i] - a[i];
    acedSetVar("VIEWCTR", &v);
}

void redoCommand() {
    AcDbDatabase* d = db();
    // The command's own (empty) group is still open while it runs.
    d->endUndoGroup();
    ed().print(d->redo() ? "重做一个命令\n" : "没有可重做的操作。\n");
    // Opens a group again in place of the one ended above, so that the command finishes with a
    // group open, as it started.
    d->beginUndoGroup();
}

}  // namespace

// Takes ownership of the entity, which must not be null. On success the drawing holds it, already
// closed; on failure it is deleted, so callers must go on with the returned id and not the
// pointer.
AcDbObjectId arxAppendToCurrentSpace(AcDbEntity* e, bool defaults) {
    std::unique_ptr<AcDbEntity> owned(e);
    AcDbBlockTableRecord* ms = nullptr;
    if (!db() || acdbOpenObject(ms, db()->currentSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
    // Callers that have already copied properties from another entity pass false, or this would
    // overwrite them.
    if (defaults) e->setDatabaseDefaults(db());
    AcDbObjectId id;
    if (ms->appendAcDbEntity(id, e) == Acad::eOk) {
        // Released only once the append succeeded; from then on the entity is closed, not deleted.
        owned.release();
        e->close();
    }
    ms->close();
    return id;
}

// Turns a selection set into ids and frees it, so the caller must not use the set afterwards.
// Names that give no id are skipped, which can make the result shorter than the set.
std::vector<AcDbObjectId> arxTakeSelection(ads_name ss) {
    std::vector<AcDbObjectId> ids;
    Adesk::Int32 n = 0;
    acedSSLength(ss, &n);
    for (Adesk::Int32 i = 0; i < n; ++i) {
        ads_name en;
        AcDbObjectId id;
        if (acedSSName(ss, i, en) == RTNORM && acdbGetObjectId(id, en) == Acad::eOk) ids.push_back(id);
    }
    acedSSFree(ss);
    return ids;
}

// With a null selectPrompt the standard prompts appear and removePrompt is ignored. A cancelled
// and an empty selection both return an empty list, so callers cannot tell them apart.
std::vector<AcDbObjectId> arxSelectObjects(const char* selectPrompt, const char* removePrompt) {
    ads_name ss;
    const ACHAR* prompts[2] = {selectPrompt, removePrompt};
    // The ":$" mode makes acedSSGet read the two prompts from the array.
    const int rc = selectPrompt ? acedSSGet(":$", prompts, nullptr, nullptr, ss) : acedSSGet(nullptr, nullptr, nullptr, nullptr, ss);
    return rc == RTNORM ? arxTakeSelection(ss) : std::vector<AcDbObjectId>{};
}

// Mode "X" searches the drawing without asking the user; EXTEND falls back on this when no edges
// are chosen.
std::vector<AcDbObjectId> arxAllObjects() {
    ads_name all;
    return acedSSGet("X", nullptr, nullptr, nullptr, all) == RTNORM ? arxTakeSelection(all) : std::vector<AcDbObjectId>{};
}

// ORTHO: points picked and dragged from a base point held to the X and Y axes (F8 in the window).
static void orthoCommand() {
    resbuf v{};
    // A variable that cannot be read counts as off.
    const bool on = acedGetVar("ORTHOMODE", &v) == RTNORM && v.resval.rint != 0;
    acedInitGet(0, "ON OFF");
    char word[8] = "";
    // Enter and Escape both leave the mode as it is, which matches the default shown in the
    // brackets.
    if (acedGetKword((std::string("\n输入模式 [开(ON)/关(OFF)] <") + (on ? "开" : "关") + ">: ").c_str(), word, sizeof word) != RTNORM)
        return;
    v.restype = RTSHORT;
    v.resval.rint = std::string(word) == "ON" ? 1 : 0;
    acedSetVar("ORTHOMODE", &v);
}

void arxRegisterDrawingCommands(AcEdCommandStack* s) {
    // Registered without onDrawing, so it also runs when no drawing is open; the commands below
    // need one.
    s->addBuiltin("ORTHO", orthoCommand);
    s->addBuiltin("LINE", onDrawing(lineCommand));
    s->addBuiltin("PLINE", onDrawing(plineCommand));
    s->addBuiltin("CIRCLE", onDrawing(circleCommand));
    s->addBuiltin("ARC", onDrawing(arcCommand));
    s->addBuiltin("REDO", onDrawing(redoCommand));
    s->addBuiltin("PAN", onDrawing(panCommand));
}
