// The host's drawing, edit and view commands: what a draughtsman needs to work on a drawing
// without any module loaded. Each asks through the same prompts a module uses, so scripts and
// the window drive them alike; Escape ends a command keeping what it has finished.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"

namespace {

ArxEditor& ed() { return ArxEditor::instance(); }
AcDbDatabase* db() { return ed().database(); }

AcGePoint3d P(const ads_point p) { return {p[0], p[1], p[2]}; }
void put(ads_point p, const AcGePoint3d& q) { p[0] = q.x, p[1] = q.y, p[2] = q.z; }

std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.4f", std::fabs(v) < 5e-5 ? 0.0 : v);
    return b;
}
std::string pt(const AcGePoint3d& p) { return "X=" + num(p.x) + "  Y=" + num(p.y) + "  Z=" + num(p.z); }
std::string deg(double a) { return num(acge::normalizeAngle(a) * 180 / acge::kPi); }

std::string keyword() {
    char kw[64] = "";
    acedGetInput(kw, sizeof kw);
    return kw;
}

void transform(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m) {
    for (const auto& id : ids) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
        e->transformBy(m);
        e->close();
    }
}

// The circle through three points; false when they lie on one line.
bool circleThrough(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGePoint3d& centre,
                   double& radius) {
    double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    double size = std::max({a.distanceTo(b), b.distanceTo(c), c.distanceTo(a)});
    if (std::fabs(d) <= 1e-12 * size * size || size == 0) return false;
    double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    centre = {(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
              (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, a.z};
    // A centre on an axis is written 0, not -0.
    centre.x += 0.0, centre.y += 0.0;
    radius = centre.distanceTo(a);
    return true;
}

double angleOf(const AcGePoint3d& centre, const AcGePoint3d& p) { return std::atan2(p.y - centre.y, p.x - centre.x); }

// The entities of a chain being drawn show while the next point is asked for.
struct Preview {
    explicit Preview(const std::vector<AcGePoint3d>& pts) {
        ed().transient = [&pts](AcGiPrimitives& gi) {
            if (pts.size() > 1) gi.polyline(AcGePoint3dArray(pts.begin(), pts.end()), 7);
        };
    }
    ~Preview() { ed().transient = nullptr; }
};

void lineCommand() {
    ads_point a;
    if (acedGetPoint(nullptr, "\n指定第一个点: ", a) != RTNORM) return;
    const AcGePoint3d first = P(a);
    std::vector<std::pair<AcDbObjectId, AcGePoint3d>> drawn;  // each segment with its start
    AcGePoint3d from = first;
    while (true) {
        bool canClose = drawn.size() >= 2;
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
            from = drawn.back().second;
            drawn.pop_back();
            ed().lastPoint = from;
            continue;
        }
        if (rc == RTKWORD) to = first;  // Close
        else if (rc == RTNORM) to = P(q);
        else return;
        if (to.isEqualTo(from)) {
            ed().print("线段长度为零, 未画出。\n");
        } else {
            drawn.push_back({arxAppendToModelSpace(new AcDbLine(from, to)), from});
            from = to;
        }
        if (rc == RTKWORD) return;
    }
}

void plineCommand() {
    ads_point a;
    if (acedGetPoint(nullptr, "\n指定起点: ", a) != RTNORM) return;
    std::vector<AcGePoint3d> pts{P(a)};
    bool closed = false;
    {
        Preview preview(pts);
        while (true) {
            bool canClose = pts.size() >= 3;
            acedInitGet(0, canClose ? "Close Undo" : "Undo");
            ads_point base, q;
            put(base, pts.back());
            int rc = acedGetPoint(base, canClose ? "\n指定下一个点或 [闭合(C)/放弃(U)]: " : "\n指定下一个点或 [放弃(U)]: ", q);
            if (rc == RTKWORD && keyword() == "Undo") {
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
    for (unsigned i = 0; i < pts.size(); ++i) pl->addVertexAt(i, {pts[i].x, pts[i].y});
    pl->setElevation(pts.front().z);
    pl->setClosed(closed);
    arxAppendToModelSpace(pl);
}

void circleCommand() {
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
    arxAppendToModelSpace(new AcDbCircle(centre, AcGeVector3d::kZAxis, r));
}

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
        arxAppendToModelSpace(new AcDbArc(centre, r, angleOf(centre, start), angleOf(centre, P(e))));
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
    bool ccw = d1.x * d2.y - d1.y * d2.x > 0;
    arxAppendToModelSpace(ccw ? new AcDbArc(centre, r, angleOf(centre, start), angleOf(centre, end))
               : new AcDbArc(centre, r, angleOf(centre, end), angleOf(centre, start)));
}

void textCommand() {
    ads_point p;
    if (acedGetPoint(nullptr, "\n指定文字的起点: ", p) != RTNORM) return;
    double h = db()->textsize(), rot = 0;
    acedInitGet(RSG_NOZERO | RSG_NONEG, nullptr);
    int rc = acedGetDist(p, ("\n指定高度 <" + num(h) + ">: ").c_str(), &h);
    if (rc != RTNORM && rc != RTNONE) return;
    rc = acedGetAngle(p, "\n指定文字的旋转角度 <0>: ", &rot);
    if (rc != RTNORM && rc != RTNONE) return;
    char s[1024];
    if (acedGetString(1, "\n输入文字: ", s, sizeof s) != RTNORM || !*s) return;
    db()->setTextsize(h);
    arxAppendToModelSpace(new AcDbText(P(p), s, db()->textstyle(), h, rot));
}

// The displacement of MOVE and COPY: from a base point to a second point, or the base point
// itself taken as the displacement when Enter answers the second.
int secondPoint(const ads_point base, AcGeVector3d& d, const char* prompt) {
    ads_point q;
    int rc = acedGetPoint(base, prompt, q);
    if (rc == RTNORM) d = P(q) - P(base);
    return rc;
}

void moveCommand() {
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    ads_point base;
    if (acedGetPoint(nullptr, "\n指定基点: ", base) != RTNORM) return;
    AcGeVector3d d;
    int rc = secondPoint(base, d, "\n指定第二个点或 <使用第一个点作为位移>: ");
    if (rc == RTNONE) d = P(base) - AcGePoint3d::kOrigin;
    else if (rc != RTNORM) return;
    transform(ids, AcGeMatrix3d::translation(d));
}

void copyCommand() {
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    ads_point base;
    if (acedGetPoint(nullptr, "\n指定基点: ", base) != RTNORM) return;
    // Copies are made until Enter; the first Enter without any copy takes the base point as
    // the displacement.
    for (bool first = true;; first = false) {
        AcGeVector3d d;
        int rc = secondPoint(base, d, first ? "\n指定第二个点或 <使用第一个点作为位移>: " : "\n指定第二个点或 <退出>: ");
        if (rc == RTNONE && first) d = P(base) - AcGePoint3d::kOrigin;
        else if (rc != RTNORM) return;
        AcGeMatrix3d m = AcGeMatrix3d::translation(d);
        for (const auto& id : ids) {
            AcDbEntity* e = nullptr;
            if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
            AcDbEntity* copy = nullptr;
            Acad::ErrorStatus es = e->getTransformedCopy(m, copy);
            e->close();
            if (es == Acad::eOk && copy) arxAppendToModelSpace(copy, false);
        }
        if (rc == RTNONE) return;
    }
}

void rotateCommand() {
    std::vector<AcDbObjectId> ids = arxSelectObjects();
    if (ids.empty()) return;
    ads_point base;
    if (acedGetPoint(nullptr, "\n指定基点: ", base) != RTNORM) return;
    double a = 0;
    acedInitGet(RSG_NONULL, nullptr);
    if (acedGetAngle(base, "\n指定旋转角度: ", &a) != RTNORM) return;
    transform(ids, AcGeMatrix3d::rotation(a, AcGeVector3d::kZAxis, P(base)));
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

// What LIST says of one entity: its kind, layer and handle, then its geometry.
void describe(const AcDbEntity* e) {
    std::string s = std::string(e->dxfTypeName()) + "  图层: " + e->layer() + "\n  句柄 = " +
                    AcDbHandle(e->objectId().handle()).text() + "\n";
    auto line = [&](const std::string& name, const std::string& value) { s += "  " + name + " " + value + "\n"; };
    if (auto* l = AcDbLine::cast(e)) {
        line("起点", pt(l->startPoint()));
        line("端点", pt(l->endPoint()));
        line("长度 =", num(l->length()) + "  角度 = " + deg(l->angle()));
    } else if (auto* c = AcDbCircle::cast(e)) {
        double area = 0;
        c->getArea(area);
        line("圆心", pt(c->center()));
        line("半径", num(c->radius()));
        line("周长", num(c->circumference()));
        line("面积", num(area));
    } else if (auto* a = AcDbArc::cast(e)) {
        AcGePoint3d p0, p1;
        a->getStartPoint(p0);
        a->getEndPoint(p1);
        line("圆心", pt(a->center()));
        line("半径", num(a->radius()));
        line("起点角度", deg(a->startAngle()));
        line("端点角度", deg(a->endAngle()));
        line("起点", pt(p0));
        line("端点", pt(p1));
        line("长度", num(a->length()));
    } else if (auto* pl = AcDbPolyline::cast(e)) {
        double area = 0;
        pl->getArea(area);
        s += std::string("  ") + (pl->isClosed() ? "闭合" : "打开") + "\n";
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint3d v;
            pl->getPointAt(i, v);
            line("于端点", pt(v));
        }
        line("长度", num(pl->length()));
        if (pl->isClosed()) line("面积", num(area));
    } else if (auto* t = AcDbText::cast(e)) {
        line("文字", t->textString());
        line("起点", pt(t->position()));
        line("高度", num(t->height()));
        line("旋转角度", deg(t->rotation()));
    } else {
        AcDbExtents ext;
        if (e->getGeomExtents(ext) == Acad::eOk && ext.isValid()) {
            line("范围最小点", pt(ext.minPoint()));
            line("范围最大点", pt(ext.maxPoint()));
        }
        s += e->listText();
    }
    ed().print(s);
}

void listCommand() {
    for (const auto& id : arxSelectObjects()) {
        AcDbEntity* e = nullptr;
        if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
        describe(e);
        e->close();
    }
}

void redoCommand() {
    AcDbDatabase* d = db();
    // The command's own (empty) group is still open while it runs.
    d->endUndoGroup();
    ed().print(d->redo() ? "重做一个命令\n" : "没有可重做的操作。\n");
    d->beginUndoGroup();
}

}  // namespace

AcDbObjectId arxAppendToModelSpace(AcDbEntity* e, bool defaults) {
    std::unique_ptr<AcDbEntity> owned(e);
    AcDbBlockTableRecord* ms = nullptr;
    if (!db() || acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
    if (defaults) e->setDatabaseDefaults(db());
    AcDbObjectId id;
    if (ms->appendAcDbEntity(id, e) == Acad::eOk) {
        owned.release();
        e->close();
    }
    ms->close();
    return id;
}

std::vector<AcDbObjectId> arxSelectObjects() {
    ads_name ss;
    std::vector<AcDbObjectId> ids;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, ss) != RTNORM) return ids;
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

std::function<void()> arxOnDrawing(void (*body)()) {
    return [body] {
        if (db()) body();
        else ed().print("没有打开的图形。\n");
    };
}

void arxRegisterDrawingCommands(AcEdCommandStack* s) {
    s->addBuiltin("LINE", arxOnDrawing(lineCommand));
    s->addBuiltin("PLINE", arxOnDrawing(plineCommand));
    s->addBuiltin("CIRCLE", arxOnDrawing(circleCommand));
    s->addBuiltin("ARC", arxOnDrawing(arcCommand));
    s->addBuiltin("TEXT", arxOnDrawing(textCommand));
    s->addBuiltin("MOVE", arxOnDrawing(moveCommand));
    s->addBuiltin("COPY", arxOnDrawing(copyCommand));
    s->addBuiltin("ROTATE", arxOnDrawing(rotateCommand));
    s->addBuiltin("REDO", arxOnDrawing(redoCommand));
    s->addBuiltin("PAN", arxOnDrawing(panCommand));
    s->addBuiltin("LIST", arxOnDrawing(listCommand));
}
