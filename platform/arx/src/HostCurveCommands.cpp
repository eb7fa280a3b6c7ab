// The host's commands that reshape curves at their ends and joins: EXTEND, FILLET, CHAMFER,
// BREAK and JOIN. Each runs as one step U takes back; inside a command that works on one object
// after another, its Undo keyword takes back the last of them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "HostCommon.h"
#include "arx/AcDbInternal.h"

using namespace arxhost;
using acge::Seg;

namespace {

constexpr double kTol = 1e-9;

double tolFor(double size) { return kTol * std::max(1.0, size); }

AcGePoint3d at(const AcGePoint2d& p, double z) { return {p.x, p.y, z}; }

// ---- EXTEND ----

// How far past the segment's end (or its start) the point lies along its extension, the line
// beyond its end or the circle onwards in the arc's sense; negative when it is not past it.
double beyond(const Seg& s, bool atStart, const AcGePoint2d& q) {
    if (!s.arc) {
        const double len = s.length(), t = s.paramOf(q);
        const double d = atStart ? -t * len : (t - 1) * len;
        return d > tolFor(len) ? d : -1;
    }
    const double sense = s.sweep >= 0 ? 1 : -1;
    const double a = std::atan2(q.y - s.c.y, q.x - s.c.x), from = atStart ? s.a0 : s.a0 + s.sweep;
    const double d = acge::normalizeAngle(atStart ? sense * (from - a) : sense * (a - from));
    if (d * s.r <= tolFor(s.r) || d >= acge::k2Pi - std::fabs(s.sweep) - kTol) return -1;
    return d * s.r;
}

// The end of an open curve nearer the pick along the curve, with its end segment.
bool pickedEnd(const AcDbCurve* c, const AcGePoint3d& pick, bool& atStart, Seg& seg) {
    std::vector<Seg> segs;
    c->segments(segs);
    AcGePoint3d q;
    double along = 0;
    if (segs.empty() || c->isClosed() || c->getClosestPointTo(pick, q) != Acad::eOk || c->getDistAtPoint(q, along) != Acad::eOk)
        return false;
    atStart = along < c->length() / 2;
    seg = atStart ? segs.front() : segs.back();
    return true;
}

// The nearest point on the extension of the curve's end where it meets an edge.
std::optional<AcGePoint2d> meetingPoint(const Seg& end, bool atStart, const std::vector<AcDbObjectId>& edges,
                                        const AcDbObjectId& self) {
    std::optional<AcGePoint2d> best;
    double nearest = HUGE_VAL;
    for (const auto& id : edges) {
        const AcDbEntity* e = peekEntity(id);
        if (!e || e->isErased() || id == self) continue;
        std::vector<Seg> segs;
        e->segments(segs);
        for (const Seg& s : segs) {
            std::vector<AcGePoint2d> pts;
            acge::intersect(end, s, true, false, pts, 1e-9);
            for (const auto& p : pts) {
                const double d = beyond(end, atStart, p);
                if (d > 0 && d < nearest) nearest = d, best = p;
            }
        }
    }
    return best;
}

void extendCommand() {
    ed().print("当前设置: 投影=UCS, 边=无\n选择边界的边...\n");
    std::vector<AcDbObjectId> edges = arxSelectObjects();
    // None chosen: every object of the drawing is an edge.
    if (edges.empty()) edges = arxAllObjects();
    SubSteps steps;
    while (true) {
        AcDbObjectId id;
        AcGePoint3d pick;
        if (pickOrUndo("\n选择要延伸的对象，或 [放弃(U)]: ", steps, "没有可放弃的延伸。\n", id, pick) != RTNORM) return;
        auto* c = AcDbCurve::cast(peekEntity(id));
        bool atStart = false;
        Seg end;
        if (!c || !pickedEnd(c, pick, atStart, end)) {
            ed().print("无法延伸该对象。\n");
            continue;
        }
        std::optional<AcGePoint2d> to = meetingPoint(end, atStart, edges, id);
        if (!to) {
            ed().print("对象未与边相交。\n");
            continue;
        }
        steps.begin();
        AcDbCurve* w = nullptr;
        AcGePoint3d endPoint;
        c->getStartPoint(endPoint);
        Acad::ErrorStatus es = acdbOpenObject(w, id, AcDb::kForWrite);
        if (es == Acad::eOk) {
            es = w->extend(atStart, at(*to, endPoint.z));
            w->close();
        }
        if (es != Acad::eOk) {
            steps.undo();
            ed().print("无法延伸该对象。\n");
        }
    }
}

// ---- FILLET and CHAMFER ----

// A straight piece a corner is made at: a line, or the first or last segment of an open
// polyline. The fixed point stays where it is; the loose one moves to the corner.
struct Straight {
    AcDbObjectId id;
    AcDbPolyline* polyline = nullptr;  // null for a line
    bool polylineStart = false;        // which end of the polyline
    AcGePoint3d a, b;                  // the piece's two ends
    double z = 0;
};

bool straightAt(const AcDbObjectId& id, const AcGePoint3d& pick, Straight& s) {
    AcDbEntity* e = peekEntity(id);
    s = Straight{};
    s.id = id;
    if (auto* l = AcDbLine::cast(e)) {
        s.a = l->startPoint(), s.b = l->endPoint(), s.z = l->startPoint().z;
        return !s.a.isEqualTo(s.b);
    }
    auto* pl = AcDbPolyline::cast(e);
    if (!pl || pl->isClosed() || pl->numVerts() < 2) return false;
    bool atStart = false;
    Seg end;
    if (!pickedEnd(pl, pick, atStart, end) || end.arc) return false;
    s.polyline = pl;
    s.polylineStart = atStart;
    s.z = pl->elevation();
    // The polyline's own end is the loose one.
    s.a = at(atStart ? end.p1 : end.p0, s.z);
    s.b = at(atStart ? end.p0 : end.p1, s.z);
    return true;
}

// Where the two pieces' lines meet, and the directions from there along the part of each that
// is kept: towards where it was picked.
struct Corner {
    AcGePoint3d x;
    AcGeVector3d u1, u2;
    double keep1 = 0, keep2 = 0;  // how far the kept parts reach from x
};

bool cornerOf(const Straight& s1, const AcGePoint3d& pick1, const Straight& s2, const AcGePoint3d& pick2, Corner& c) {
    const AcGeVector3d d1 = s1.b - s1.a, d2 = s2.b - s2.a;
    const double den = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(den) <= 1e-12 * d1.length() * d2.length()) return false;
    const AcGeVector3d w = s2.a - s1.a;
    const double t = (w.x * d2.y - w.y * d2.x) / den;
    c.x = s1.a + d1 * t;
    c.x.z = s1.z;
    auto direction = [&](const Straight& s, const AcGePoint3d& pick, AcGeVector3d& u, double& keep) {
        u = (s.b - s.a).normal();
        // A polyline keeps its inner vertex; a line the side it was picked on.
        AcGeVector3d towards = s.polyline ? s.a - c.x : pick - c.x;
        towards.z = 0;
        if (towards.dotProduct(u) < 0) u = -u;
        keep = std::max((s.a - c.x).dotProduct(u), (s.b - c.x).dotProduct(u));
        return keep > tolFor(keep);
    };
    return direction(s1, pick1, c.u1, c.keep1) && direction(s2, pick2, c.u2, c.keep2);
}

// The corner made: each piece's loose end moved to its new end, and what connects them (a
// line or an arc by its bulge, none when they meet). With trimming off the pieces stay as they
// are and the connection is drawn alone; a polyline takes in the other piece and the
// connection, as it does in CAD programs.
struct Cut {
    AcGePoint3d t1, t2;
    bool connect = false;
    double bulge = 0;
};

void setLoose(AcDbObjectId id, const Corner& c, bool first, const AcGePoint3d& to) {
    AcDbLine* l = nullptr;
    if (acdbOpenObject(l, id, AcDb::kForWrite) != Acad::eOk) return;
    const AcGeVector3d& u = first ? c.u1 : c.u2;
    // The end further along the kept direction stays.
    const bool startStays = (l->startPoint() - c.x).dotProduct(u) >= (l->endPoint() - c.x).dotProduct(u);
    startStays ? l->setEndPoint(to) : l->setStartPoint(to);
    l->close();
}

// The points of a piece as a polyline runs through them, ending at its loose end.
std::vector<std::pair<AcGePoint2d, double>> runTo(const Straight& s, const Corner& c, bool first, const AcGePoint3d& loose) {
    std::vector<std::pair<AcGePoint2d, double>> v;
    if (!s.polyline) {
        const AcGeVector3d& u = first ? c.u1 : c.u2;
        const AcGePoint3d stays = (s.a - c.x).dotProduct(u) >= (s.b - c.x).dotProduct(u) ? s.a : s.b;
        v.push_back({stays.convert2d(), 0});
    } else {
        const unsigned n = s.polyline->numVerts();
        for (unsigned k = 0; k + 1 < n; ++k) {
            const unsigned i = s.polylineStart ? n - 1 - k : k;
            AcGePoint2d p;
            double b = 0;
            s.polyline->getPointAt(i, p);
            // Run backwards, a segment's bulge is the one before the vertex, turned round.
            if (s.polylineStart) s.polyline->getBulgeAt(i - 1, b), b = -b;
            else s.polyline->getBulgeAt(i, b);
            v.push_back({p, b});
        }
    }
    v.push_back({loose.convert2d(), 0});
    return v;
}

void applyCorner(const Straight& s1, const Straight& s2, const Corner& c, const Cut& cut, bool trim) {
    auto connector = [&]() -> AcDbEntity* {
        if (!cut.connect) return nullptr;
        if (cut.bulge == 0) return new AcDbLine(cut.t1, cut.t2);
        Seg g = Seg::fromBulge(cut.t1.convert2d(), cut.t2.convert2d(), cut.bulge);
        const double from = g.sweep > 0 ? g.a0 : g.a0 + g.sweep;
        return new AcDbArc(at(g.c, c.x.z), g.r, from, from + std::fabs(g.sweep));
    };
    if (!trim || (!s1.polyline && !s2.polyline)) {
        if (trim) {
            setLoose(s1.id, c, true, cut.t1);
            setLoose(s2.id, c, false, cut.t2);
        }
        if (AcDbEntity* e = connector()) {
            AcDbEntity* like = peekEntity(s1.id);
            if (like) e->setPropertiesFrom(like);
            arxAppendToCurrentSpace(e, false);
        }
        return;
    }
    // One polyline through the first piece, the connection and the second piece.
    auto first = runTo(s1, c, true, cut.t1);
    auto second = runTo(s2, c, false, cut.t2);
    std::reverse(second.begin(), second.end());
    // Reversed, each bulge belongs to the vertex before it.
    for (size_t i = 0; i + 1 < second.size(); ++i) second[i].second = -second[i + 1].second;
    second.back().second = 0;
    if (cut.connect) first.back().second = cut.bulge;
    else second.erase(second.begin());
    const bool same = s1.id == s2.id;
    if (same) {
        // The two ends of one polyline meet: it closes, its other end moved as well.
        first.front().first = cut.t2.convert2d();
        first.back().second = cut.connect ? cut.bulge : 0;
        if (!cut.connect) first.pop_back(), first.back().second = 0;
    } else {
        first.insert(first.end(), second.begin(), second.end());
    }
    const Straight& host = s1.polyline ? s1 : s2;
    auto* pl = new AcDbPolyline((unsigned)first.size());
    for (unsigned i = 0; i < first.size(); ++i) pl->addVertexAt(i, first[i].first, first[i].second);
    pl->setElevation(host.z);
    pl->setClosed(same);
    if (AcDbEntity* like = peekEntity(host.id)) pl->setPropertiesFrom(like);
    // The polyline keeps the place (and handle) of the one it grew from.
    AcDbEntity* old = nullptr;
    if (acdbOpenAcDbEntity(old, host.id, AcDb::kForWrite) != Acad::eOk) {
        delete pl;
        return;
    }
    if (old->handOverTo(pl) == Acad::eObjectToBeDeleted) delete old;
    pl->close();
    if (!same) eraseEntity(s1.polyline ? s2.id : s1.id);
}

// The corner of a polyline's vertex between two straight segments; false where either is an arc
// or the segments lie on one line.
bool vertexCorner(const AcDbPolyline* pl, unsigned i, Corner& c) {
    const unsigned n = pl->numVerts();
    const bool closed = pl->isClosed();
    if (!closed && (i == 0 || i + 1 >= n)) return false;
    const unsigned prev = (i + n - 1) % n, next = (i + 1) % n;
    if (pl->segType(prev) != AcDb::kLine || pl->segType(i) != AcDb::kLine) return false;
    AcGePoint3d a, v, b;
    pl->getPointAt(prev, a);
    pl->getPointAt(i, v);
    pl->getPointAt(next, b);
    c.x = v;
    c.u1 = (a - v).normal();
    c.u2 = (b - v).normal();
    c.keep1 = a.distanceTo(v), c.keep2 = b.distanceTo(v);
    return c.keep1 > 0 && c.keep2 > 0 && std::fabs(c.u1.x * c.u2.y - c.u1.y * c.u2.x) > 1e-9;
}

// The two points and bulge that replace a polyline's vertex; false when the cut does not fit.
using CutOf = std::function<bool(const Corner&, Cut&)>;

int cutPolylineVertices(const AcDbObjectId& id, const CutOf& cutOf) {
    AcDbPolyline* pl = nullptr;
    if (acdbOpenObject(pl, id, AcDb::kForWrite) != Acad::eOk) return 0;
    const unsigned n = pl->numVerts();
    std::vector<std::pair<AcGePoint2d, double>> out;
    std::vector<Cut> cuts(n);
    std::vector<bool> has(n, false);
    for (unsigned i = 0; i < n; ++i) {
        Corner c;
        if (vertexCorner(pl, i, c) && cutOf(c, cuts[i]) && cuts[i].connect) has[i] = true;
    }
    // A segment must hold both cuts at its ends.
    for (unsigned i = 0; i < n; ++i) {
        const unsigned next = (i + 1) % n;
        if (!has[i] || !has[next] || (next == 0 && !pl->isClosed())) continue;
        AcGePoint3d a, b;
        pl->getPointAt(i, a);
        pl->getPointAt(next, b);
        if (a.distanceTo(cuts[i].t2) + b.distanceTo(cuts[next].t1) > a.distanceTo(b) + 1e-9) has[next] = false;
    }
    int made = 0;
    for (unsigned i = 0; i < n; ++i) {
        AcGePoint2d p;
        double bulge = 0;
        pl->getPointAt(i, p);
        pl->getBulgeAt(i, bulge);
        if (!has[i]) {
            out.push_back({p, bulge});
            continue;
        }
        out.push_back({cuts[i].t1.convert2d(), cuts[i].bulge});
        out.push_back({cuts[i].t2.convert2d(), bulge});
        ++made;
    }
    if (made) {
        while (pl->numVerts() > 0) pl->removeVertexAt(pl->numVerts() - 1);
        for (unsigned i = 0; i < out.size(); ++i) pl->addVertexAt(i, out[i].first, out[i].second);
    }
    pl->close();
    return made;
}

// What FILLET and CHAMFER share: the two picks, the polyline option, the trim mode and the
// Undo of a multiple run; each keeps its own values and its own cut.
struct CornerCommand {
    const char* firstPrompt;
    const char* firstKeywords;
    const char* secondPrompt;
    const char* what;  // "圆角" or "倒角"
    bool* trim;
    CutOf cut;
    // Its own keywords at the first prompt (distances, radius, method): true when handled.
    std::function<bool(const std::string&)> option;
    // What it makes of two parallel lines; false where it makes nothing.
    std::function<bool(const Straight&, const AcGePoint3d&, const Straight&)> parallel = {};
};

// Two parallel lines filleted: a half circle from the first line's end nearer its pick to the
// second line, whose end is brought level with it, as CAD programs fillet them whatever the radius.
bool filletParallel(const Straight& s1, const AcGePoint3d& pick1, const Straight& s2, bool trim) {
    if (s1.polyline || s2.polyline) return false;
    const AcGePoint3d end = pick1.distanceTo(s1.a) < pick1.distanceTo(s1.b) ? s1.a : s1.b;
    const AcGePoint3d other = end == s1.a ? s1.b : s1.a;
    const AcGeVector3d along = (end - other).normal();
    // The second line's point level with the first line's end.
    const AcGeVector3d d2 = (s2.b - s2.a).normal();
    const AcGePoint3d level = s2.a + d2 * (end - s2.a).dotProduct(d2);
    const double gap = end.distanceTo(level);
    if (gap <= tolFor(gap) || std::fabs((level - end).dotProduct(along)) > tolFor(gap)) return false;
    if (trim) {
        AcDbLine* l = nullptr;
        if (acdbOpenObject(l, s2.id, AcDb::kForWrite) != Acad::eOk) return false;
        // Its end on the side the first line's end points to moves level with it.
        const bool startMoves = (l->startPoint() - level).dotProduct(along) > (l->endPoint() - level).dotProduct(along);
        startMoves ? l->setStartPoint(level) : l->setEndPoint(level);
        l->close();
    }
    // The half circle bulging out past the lines' ends.
    const AcGePoint3d centre = end + (level - end) / 2;
    const double a = std::atan2(end.y - centre.y, end.x - centre.x);
    const double turn = (level - end).crossProduct(along).z;
    auto* arc = turn < 0 ? new AcDbArc(centre, gap / 2, a, a + acge::kPi) : new AcDbArc(centre, gap / 2, a - acge::kPi, a);
    if (AcDbEntity* like = peekEntity(s1.id)) arc->setPropertiesFrom(like);
    arxAppendToCurrentSpace(arc, false);
    return true;
}

void runCorner(const CornerCommand& cmd) {
    SubSteps steps;
    bool multiple = false;
    while (true) {
        acedInitGet(0, cmd.firstKeywords);
        AcDbObjectId id1;
        AcGePoint3d pick1;
        int rc = pickEntity(cmd.firstPrompt, id1, pick1);
        if (rc == RTKWORD) {
            const std::string k = keyword();
            if (k == "Undo") {
                if (!steps.undo()) ed().print("没有可放弃的" + std::string(cmd.what) + "。\n");
            } else if (k == "Multiple") {
                multiple = true;
            } else if (k == "Trim") {
                acedInitGet(0, "Trim No");
                char kw[16] = "";
                int r = acedGetKword(*cmd.trim ? "\n输入修剪模式选项 [修剪(T)/不修剪(N)] <修剪>: " : "\n输入修剪模式选项 [修剪(T)/不修剪(N)] <不修剪>: ",
                                     kw, sizeof kw);
                if (r == RTCAN) return;
                if (r == RTNORM) *cmd.trim = std::string(kw) == "Trim";
            } else if (k == "Polyline") {
                AcDbObjectId pid;
                AcGePoint3d p;
                int r = pickEntity("\n选择二维多段线: ", pid, p);
                if (r == RTCAN) return;
                if (r == RTNORM && AcDbPolyline::cast(peekEntity(pid))) {
                    steps.begin();
                    int n = cutPolylineVertices(pid, cmd.cut);
                    ed().print(std::to_string(n) + " 条直线已被" + cmd.what + "\n");
                    if (!n) steps.undo();
                    if (!multiple) return;
                } else if (r == RTNORM) {
                    ed().print("所选对象不是二维多段线。\n");
                }
            } else if (!cmd.option(k)) {
                return;
            }
            continue;
        }
        if (rc == RTCAN) return;
        if (rc != RTNORM) {
            if (enterAnswered()) return;
            continue;
        }
        Straight s1, s2;
        if (!straightAt(id1, pick1, s1)) {
            ed().print("只能对直线和多段线端部的直线段" + std::string(cmd.what) + "。\n");
            continue;
        }
        AcDbObjectId id2;
        AcGePoint3d pick2;
        while ((rc = pickEntity(cmd.secondPrompt, id2, pick2)) == RTERROR && !enterAnswered()) {
        }
        if (rc != RTNORM) return;
        if (!straightAt(id2, pick2, s2) || (id1 == id2 && (!s1.polyline || s1.polylineStart == s2.polylineStart))) {
            ed().print("无法对这两个对象" + std::string(cmd.what) + "。\n");
            if (!multiple) return;
            continue;
        }
        Corner c;
        Cut cut;
        if (!cornerOf(s1, pick1, s2, pick2, c)) {
            steps.begin();
            if (!cmd.parallel || !cmd.parallel(s1, pick1, s2)) {
                steps.undo();
                ed().print("直线平行, 无法" + std::string(cmd.what) + "。\n");
            }
        } else if (!cmd.cut(c, cut)) {
            ed().print(std::string(cmd.what) + "太大, 无法" + cmd.what + "。\n");
        } else {
            steps.begin();
            applyCorner(s1, s2, c, cut, *cmd.trim);
        }
        if (!multiple) return;
    }
}

void filletCommand() {
    static double radius = 0;
    static bool trim = true;
    ed().print(std::string("当前设置: 模式 = ") + (trim ? "修剪" : "不修剪") + ", 半径 = " + num(radius) + "\n");
    CornerCommand cmd{"\n选择第一个对象或 [放弃(U)/多段线(P)/半径(R)/修剪(T)/多个(M)]: ",
                      "Undo Polyline Radius Trim Multiple",
                      "\n选择第二个对象: ",
                      "圆角",
                      &trim,
                      [](const Corner& c, Cut& cut) {
                          // Radius 0 meets at the corner; otherwise the arc touches both lines.
                          const double theta = std::acos(std::clamp(c.u1.dotProduct(c.u2), -1.0, 1.0));
                          const double tangent = radius / std::tan(theta / 2);
                          if (tangent > c.keep1 + 1e-9 || tangent > c.keep2 + 1e-9) return false;
                          cut.t1 = c.x + c.u1 * tangent;
                          cut.t2 = c.x + c.u2 * tangent;
                          cut.connect = radius > 0;
                          // Coming in along -u1 and leaving along u2: the turn's sense is the bulge's sign.
                          const double turn = (-c.u1).crossProduct(c.u2).z;
                          cut.bulge = (turn > 0 ? 1 : -1) * std::tan((acge::kPi - theta) / 4);
                          return true;
                      },
                      [](const std::string& k) {
                          if (k != "Radius") return false;
                          double r = radius;
                          acedInitGet(RSG_NONEG, nullptr);
                          int rc = acedGetDist(nullptr, ("\n指定圆角半径 <" + num(radius) + ">: ").c_str(), &r);
                          if (rc == RTCAN) return false;
                          if (rc == RTNORM) radius = r;
                          return true;
                      },
                      [](const Straight& s1, const AcGePoint3d& pick1, const Straight& s2) {
                          return filletParallel(s1, pick1, s2, trim);
                      }};
    runCorner(cmd);
}

void chamferCommand() {
    static double d1 = 0, d2 = 0, length = 0, angle = 0;
    static bool trim = true, byAngle = false;
    ed().print(std::string("(“") + (trim ? "修剪" : "不修剪") + "”模式) 当前倒角" +
               (byAngle ? "长度 = " + num(length) + ", 角度 = " + shortNum(angle * 180 / acge::kPi)
                        : "距离 1 = " + num(d1) + ", 距离 2 = " + num(d2)) +
               "\n");
    CornerCommand cmd{"\n选择第一条直线或 [放弃(U)/多段线(P)/距离(D)/角度(A)/修剪(T)/方式(E)/多个(M)]: ",
                      "Undo Polyline Distance Angle Trim mEthod Multiple",
                      "\n选择第二条直线: ",
                      "倒角",
                      &trim,
                      [](const Corner& c, Cut& cut) {
                          double a = d1, b = d2;
                          if (byAngle) {
                              // Along the first line, then at the angle to it: by the law of sines.
                              const double theta = std::acos(std::clamp(c.u1.dotProduct(c.u2), -1.0, 1.0));
                              if (theta + angle >= acge::kPi) return false;
                              a = length;
                              b = length * std::sin(angle) / std::sin(theta + angle);
                          }
                          if (a > c.keep1 + 1e-9 || b > c.keep2 + 1e-9) return false;
                          cut.t1 = c.x + c.u1 * a;
                          cut.t2 = c.x + c.u2 * b;
                          cut.connect = !cut.t1.isEqualTo(cut.t2);
                          cut.bulge = 0;
                          return true;
                      },
                      [](const std::string& k) {
                          if (k == "Distance") {
                              double v = d1;
                              acedInitGet(RSG_NONEG, nullptr);
                              int rc = acedGetDist(nullptr, ("\n指定第一个倒角距离 <" + num(d1) + ">: ").c_str(), &v);
                              if (rc == RTCAN) return false;
                              if (rc == RTNORM) d1 = v, d2 = v;
                              v = d2;
                              acedInitGet(RSG_NONEG, nullptr);
                              rc = acedGetDist(nullptr, ("\n指定第二个倒角距离 <" + num(d2) + ">: ").c_str(), &v);
                              if (rc == RTCAN) return false;
                              if (rc == RTNORM) d2 = v;
                              byAngle = false;
                          } else if (k == "Angle") {
                              double v = length;
                              acedInitGet(RSG_NONEG, nullptr);
                              int rc = acedGetDist(nullptr, ("\n指定第一条直线的倒角长度 <" + num(length) + ">: ").c_str(), &v);
                              if (rc == RTCAN) return false;
                              if (rc == RTNORM) length = v;
                              v = angle;
                              rc = acedGetAngle(nullptr, ("\n指定第一条直线的倒角角度 <" + shortNum(angle * 180 / acge::kPi) + ">: ").c_str(), &v);
                              if (rc == RTCAN) return false;
                              if (rc == RTNORM) angle = v;
                              byAngle = true;
                          } else if (k == "mEthod") {
                              acedInitGet(0, "Distance Angle");
                              char kw[16] = "";
                              int rc = acedGetKword(byAngle ? "\n输入修剪方法 [距离(D)/角度(A)] <角度>: " : "\n输入修剪方法 [距离(D)/角度(A)] <距离>: ", kw, sizeof kw);
                              if (rc == RTCAN) return false;
                              if (rc == RTNORM) byAngle = std::string(kw) == "Angle";
                          } else {
                              return false;
                          }
                          return true;
                      }};
    runCorner(cmd);
}

// ---- BREAK ----

bool paramNear(const AcDbCurve* c, const AcGePoint3d& p, double& t) {
    AcGePoint3d q;
    return c->getClosestPointTo(p, q) == Acad::eOk && c->getParamAtPoint(q, t) == Acad::eOk;
}

// The curve without its part from the first point to the second (the same point splits it in
// two there). A circle loses the arc counter-clockwise from the first point to the second; a
// closed polyline the part from the first to the second in its own direction.
bool broken(const AcDbCurve* c, double t1, double t2, std::vector<AcDbEntity*>& kept) {
    double start = 0, end = 0;
    c->getStartParam(start);
    c->getEndParam(end);
    AcDbVoidPtrArray pieces;
    auto take = [&](std::initializer_list<size_t> keep) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            auto* e = static_cast<AcDbEntity*>(pieces[i]);
            if (std::find(keep.begin(), keep.end(), i) != keep.end()) kept.push_back(e);
            else delete e;
        }
        return !kept.empty();
    };
    if (auto* circle = AcDbCircle::cast(c)) {
        if (std::fabs(t1 - t2) < 1e-12) return false;  // a whole circle cannot open at one point
        auto* arc = new AcDbArc(circle->center(), circle->radius(), t2, t1);
        arc->setPropertiesFrom(c);
        kept.push_back(arc);
        return true;
    }
    if (c->isClosed()) {
        if (std::fabs(t1 - t2) < 1e-12) return false;
        if (c->getSplitCurves(AcGeDoubleArray{std::min(t1, t2), std::max(t1, t2)}, pieces) != Acad::eOk || pieces.size() != 2)
            return take({});
        return take({t1 < t2 ? size_t(1) : size_t(0)});
    }
    if (t1 > t2) std::swap(t1, t2);
    const bool atStart = t1 <= start + 1e-9, atEnd = t2 >= end - 1e-9;
    if (atStart && atEnd) return false;
    if (std::fabs(t2 - t1) < 1e-12) {
        if (atStart || atEnd) return false;
        if (c->getSplitCurves(AcGeDoubleArray{t1}, pieces) != Acad::eOk) return take({});
        return take({0, 1});
    }
    AcGeDoubleArray at;
    if (!atStart) at.push_back(t1);
    if (!atEnd) at.push_back(t2);
    if (c->getSplitCurves(at, pieces) != Acad::eOk) return take({});
    if (atStart) return take({1});
    if (atEnd) return take({0});
    return take({0, 2});
}

void breakCommand() {
    AcDbObjectId id;
    AcGePoint3d first;
    int rc;
    while ((rc = pickEntity("\n选择对象: ", id, first)) != RTNORM)
        if (rc == RTCAN || enterAnswered()) return;
    auto* c = AcDbCurve::cast(peekEntity(id));
    if (!c) {
        ed().print("只能打断直线、圆弧、圆、多段线等曲线。\n");
        return;
    }
    ed().lastPoint = first;
    acedInitGet(0, "First");
    ads_point p2;
    rc = acedGetPoint(nullptr, "\n指定第二个打断点 或 [第一点(F)]: ", p2);
    if (rc == RTKWORD) {
        ads_point p1;
        if (acedGetPoint(nullptr, "\n指定第一个打断点: ", p1) != RTNORM) return;
        first = P(p1);
        if (acedGetPoint(p1, "\n指定第二个打断点: ", p2) != RTNORM) return;
    } else if (rc != RTNORM) {
        return;
    }
    double t1 = 0, t2 = 0;
    std::vector<AcDbEntity*> kept;
    if (!paramNear(c, first, t1) || !paramNear(c, P(p2), t2) || !broken(c, t1, t2, kept)) {
        for (AcDbEntity* e : kept) delete e;
        ed().print(c->isClosed() && std::fabs(t1 - t2) < 1e-12 ? "圆弧不能是 360 度。\n" : "无法在此打断该对象。\n");
        return;
    }
    // The first piece takes the object's place and handle; the others are new.
    AcDbEntity* old = nullptr;
    if (acdbOpenAcDbEntity(old, id, AcDb::kForWrite) != Acad::eOk) {
        for (AcDbEntity* e : kept) delete e;
        return;
    }
    if (old->handOverTo(kept[0]) == Acad::eObjectToBeDeleted) delete old;
    kept[0]->close();
    for (size_t i = 1; i < kept.size(); ++i) arxAppendToCurrentSpace(kept[i], false);
}

// ---- JOIN ----

Seg reversed(Seg s) {
    std::swap(s.p0, s.p1);
    if (s.arc) s.a0 += s.sweep, s.sweep = -s.sweep;
    return s;
}

// Collinear lines become one line over all of them (gaps between them filled).
void joinLines(std::vector<AcDbLine*>& lines, std::vector<AcDbObjectId>& gone, int& joined) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]) continue;
        AcGePoint3d a = lines[i]->startPoint(), b = lines[i]->endPoint();
        const AcGeVector3d u = (b - a).normal();
        double lo = 0, hi = a.distanceTo(b);
        std::vector<size_t> with;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (!lines[j]) continue;
            const AcGePoint3d c = lines[j]->startPoint(), d = lines[j]->endPoint();
            auto off = [&](const AcGePoint3d& p) {
                const AcGeVector3d v = p - a;
                return std::fabs(v.x * u.y - v.y * u.x);
            };
            const double size = std::max(hi, c.distanceTo(d));
            if (off(c) > tolFor(size) * 10 || off(d) > tolFor(size) * 10) continue;
            lo = std::min({lo, (c - a).dotProduct(u), (d - a).dotProduct(u)});
            hi = std::max({hi, (c - a).dotProduct(u), (d - a).dotProduct(u)});
            with.push_back(j);
        }
        if (with.empty()) continue;
        AcDbLine* w = nullptr;
        if (acdbOpenObject(w, lines[i]->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
        w->setStartPoint(a + u * lo);
        w->setEndPoint(a + u * hi);
        w->close();
        for (size_t j : with) {
            gone.push_back(lines[j]->objectId());
            lines[j] = nullptr;
        }
        joined += (int)with.size();
    }
}

// Arcs of one circle become one arc, from the first one's start counter-clockwise over all the
// others (the gaps between them filled), or the whole circle when they go all round.
void joinArcs(std::vector<AcDbArc*>& arcs, std::vector<AcDbObjectId>& gone, int& joined) {
    for (size_t i = 0; i < arcs.size(); ++i) {
        if (!arcs[i]) continue;
        std::vector<size_t> group{i};
        for (size_t j = i + 1; j < arcs.size(); ++j)
            if (arcs[j] && arcs[j]->center().isEqualTo(arcs[i]->center(), AcGeTol(tolFor(arcs[i]->radius()) * 10, 1e-12)) &&
                std::fabs(arcs[j]->radius() - arcs[i]->radius()) <= tolFor(arcs[i]->radius()) * 10)
                group.push_back(j);
        if (group.size() < 2) continue;
        const double base = arcs[i]->startAngle();
        double reach = 0;
        for (size_t k : group) reach = std::max(reach, acge::normalizeAngle(arcs[k]->startAngle() - base) + arcs[k]->totalAngle());
        const bool round = reach >= acge::k2Pi - 1e-9;
        AcDbObjectId keep = arcs[i]->objectId();
        AcDbArc* w = nullptr;
        if (round) {
            auto* circle = new AcDbCircle(arcs[i]->center(), AcGeVector3d::kZAxis, arcs[i]->radius());
            circle->setPropertiesFrom(arcs[i]);
            AcDbEntity* old = nullptr;
            if (acdbOpenAcDbEntity(old, keep, AcDb::kForWrite) == Acad::eOk) {
                if (old->handOverTo(circle) == Acad::eObjectToBeDeleted) delete old;
                circle->close();
            } else {
                delete circle;
            }
        } else if (acdbOpenObject(w, keep, AcDb::kForWrite) == Acad::eOk) {
            w->setEndAngle(base + reach);
            w->close();
        }
        for (size_t k = 1; k < group.size(); ++k) {
            gone.push_back(arcs[group[k]]->objectId());
            arcs[group[k]] = nullptr;
        }
        arcs[i] = nullptr;
        joined += (int)group.size() - 1;
    }
}

// Lines, arcs and open polylines meeting end to end become one polyline each chain.
void joinChains(const std::vector<AcDbObjectId>& ids, std::vector<AcDbObjectId>& gone, int& joined) {
    struct Piece {
        AcDbObjectId id;
        std::vector<Seg> segs;
        double z;
        bool used = false;
    };
    std::vector<Piece> pieces;
    for (const auto& id : ids) {
        AcDbEntity* e = peekEntity(id);
        if (!e || e->isErased()) continue;
        if (AcDbLine::cast(e) || AcDbArc::cast(e) || (AcDbPolyline::cast(e) && !AcDbPolyline::cast(e)->isClosed())) {
            Piece p{id, {}, 0};
            e->segments(p.segs);
            if (auto* l = AcDbLine::cast(e)) p.z = l->startPoint().z;
            else if (auto* a = AcDbArc::cast(e)) p.z = a->center().z;
            else p.z = AcDbPolyline::cast(e)->elevation();
            if (!p.segs.empty()) pieces.push_back(std::move(p));
        }
    }
    // The tolerance of meeting ends: a little more than the ends' own rounding.
    auto meets = [](const AcGePoint2d& a, const AcGePoint2d& b) { return a.distanceTo(b) <= 1e-6 * std::max(1.0, std::hypot(a.x, a.y)); };
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].used) continue;
        std::vector<Seg> chain = pieces[i].segs;
        std::vector<size_t> members{i};
        pieces[i].used = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t j = 0; j < pieces.size(); ++j) {
                if (pieces[j].used) continue;
                const std::vector<Seg>& s = pieces[j].segs;
                std::vector<Seg> r;
                for (auto it = s.rbegin(); it != s.rend(); ++it) r.push_back(reversed(*it));
                if (meets(chain.back().p1, s.front().p0)) chain.insert(chain.end(), s.begin(), s.end());
                else if (meets(chain.back().p1, r.front().p0)) chain.insert(chain.end(), r.begin(), r.end());
                else if (meets(chain.front().p0, s.back().p1)) chain.insert(chain.begin(), s.begin(), s.end());
                else if (meets(chain.front().p0, r.back().p1)) chain.insert(chain.begin(), r.begin(), r.end());
                else continue;
                pieces[j].used = true;
                members.push_back(j);
                grew = true;
            }
        }
        if (members.size() < 2) continue;
        const bool closed = chain.size() > 1 && meets(chain.back().p1, chain.front().p0);
        AcDbPolyline* pl = AcDbPolyline::fromSegments(chain, closed, pieces[i].z);
        if (AcDbEntity* like = peekEntity(pieces[i].id)) pl->setPropertiesFrom(like);
        AcDbEntity* old = nullptr;
        if (acdbOpenAcDbEntity(old, pieces[i].id, AcDb::kForWrite) != Acad::eOk) {
            delete pl;
            continue;
        }
        if (old->handOverTo(pl) == Acad::eObjectToBeDeleted) delete old;
        pl->close();
        for (size_t k = 1; k < members.size(); ++k) gone.push_back(pieces[members[k]].id);
        joined += (int)members.size() - 1;
    }
}

void joinCommand() {
    const std::vector<AcDbObjectId> ids = arxSelectObjects("\n选择源对象或要一次合并的多个对象: ", "\n删除对象: ");
    std::vector<AcDbLine*> lines;
    std::vector<AcDbArc*> arcs;
    for (const auto& id : ids) {
        if (auto* l = AcDbLine::cast(peekEntity(id))) lines.push_back(l);
        if (auto* a = AcDbArc::cast(peekEntity(id))) arcs.push_back(a);
    }
    if (ids.empty()) return;
    std::vector<AcDbObjectId> gone;
    int joined = 0;
    // Lines alone join along their line, arcs alone round their circle, over the gaps between
    // them; what else meets end to end becomes a polyline.
    if (lines.size() == ids.size()) joinLines(lines, gone, joined);
    if (arcs.size() == ids.size()) joinArcs(arcs, gone, joined);
    for (const auto& id : gone) eraseEntity(id);
    std::vector<AcDbObjectId> left;
    for (const auto& id : ids)
        if (std::find(gone.begin(), gone.end(), id) == gone.end()) left.push_back(id);
    std::vector<AcDbObjectId> chained;
    joinChains(left, chained, joined);
    for (const auto& id : chained) eraseEntity(id);
    if (joined == 0) ed().print("没有可合并的对象。\n");
    else ed().print("已将 " + std::to_string(joined) + " 个对象合并到源对象中。\n");
}

}  // namespace

void arxRegisterCurveCommands(AcEdCommandStack* s) {
    s->addBuiltin("EXTEND", onDrawing(extendCommand));
    s->addBuiltin("FILLET", onDrawing(filletCommand));
    s->addBuiltin("CHAMFER", onDrawing(chamferCommand));
    s->addBuiltin("BREAK", onDrawing(breakCommand));
    s->addBuiltin("JOIN", onDrawing(joinCommand));
}
