// DIMRADIUS, DIMDIAMETER and DIMANGULAR: the radius or diameter of a circle or arc picked, and
// the angle between two lines, of an arc, at a circle between two of its points, or at a vertex
// given by three points. Each runs as one step U takes back; the text and its angle can be
// given before the dimension is placed.
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "HostCommon.h"

using namespace arxhost;

namespace {

// A circle or arc picked: its centre and radius, and for an arc its ends.
struct Round {
    AcGePoint3d centre;
    double radius = 0;
    bool arc = false;
    AcGePoint3d start, end;
};

int pickRound(const char* prompt, Round& r, AcGePoint3d& at) {
    while (true) {
        AcDbObjectId id;
        int rc = pickEntity(prompt, id, at);
        if (rc == RTCAN) return rc;
        if (rc != RTNORM) {
            if (enterAnswered()) return RTNONE;
            continue;
        }
        AcDbEntity* e = peekEntity(id);
        if (auto* c = AcDbCircle::cast(e)) {
            r = {c->center(), c->radius(), false, {}, {}};
            return RTNORM;
        }
        if (auto* a = AcDbArc::cast(e)) {
            r = {a->center(), a->radius(), true, {}, {}};
            a->getStartPoint(r.start);
            a->getEndPoint(r.end);
            return RTNORM;
        }
        ed().print("对象不是圆弧或圆。\n");
    }
}

// The point of the circle on the way from its centre to the place.
AcGePoint3d towards(const Round& r, const AcGePoint3d& place) {
    AcGeVector3d u = place - r.centre;
    if (u.isZeroLength()) u = AcGeVector3d::kXAxis;
    return r.centre + u.normal() * r.radius;
}

void radiusOrDiameter(bool diameter) {
    Round r;
    AcGePoint3d at;
    if (pickRound("\n选择圆弧或圆: ", r, at) != RTNORM) return;
    const AcGePoint3d chord = towards(r, at);
    std::unique_ptr<AcDbDimension> dim;
    if (diameter) dim = std::make_unique<AcDbDiametricDimension>(chord, r.centre + (r.centre - chord), 0, nullptr, db()->dimstyle());
    else dim = std::make_unique<AcDbRadialDimension>(r.centre, chord, 0, nullptr, db()->dimstyle());
    AcGePoint3d place;
    if (arxPlaceDimension(dim.get(), "\n指定尺寸线位置或 [文字(T)/角度(A)]: ", "Text Angle", place) != RTNORM) return;
    // The dimension line runs through the place; the text stands there, outside the circle on
    // a leader from the curve when it is placed outside.
    const AcGePoint3d c = towards(r, place);
    const double leader = std::max(0.0, place.distanceTo(r.centre) - r.radius);
    if (auto* d = AcDbDiametricDimension::cast(dim.get())) {
        d->setChordPoint(c);
        d->setFarChordPoint(r.centre + (r.centre - c));
        d->setLeaderLength(leader);
    } else if (auto* rd = AcDbRadialDimension::cast(dim.get())) {
        rd->setChordPoint(c);
        rd->setLeaderLength(leader);
    }
    if (!place.isEqualTo(r.centre)) dim->setTextPosition(place);
    arxAddDimension(dim.release());
}

void dimRadiusCommand() { radiusOrDiameter(false); }
void dimDiameterCommand() { radiusOrDiameter(true); }

// ---- DIMANGULAR ----

// Two points seen from a vertex in one direction make no angle.
bool oneDirection(const AcGePoint3d& vertex, const AcGePoint3d& a, const AcGePoint3d& b) {
    const AcGeVector3d u = a - vertex, v = b - vertex;
    return std::fabs(u.x * v.y - u.y * v.x) <= 1e-12 * u.length() * v.length() && u.dotProduct(v) > 0;
}

int askPoint(const char* prompt, const AcGePoint3d* base, AcGePoint3d& p) {
    ads_point b, q;
    if (base) put(b, *base);
    int rc = acedGetPoint(base ? b : nullptr, prompt, q);
    if (rc == RTNORM) p = P(q);
    return rc;
}

// The lines as other programs read the angle from them: the first the one whose ray starts the
// angle counter-clockwise, the second the one it ends at, each from its point nearer the
// vertex outwards along its ray.
void orderByArc(AcDb2LineAngularDimension& d) {
    double start = 0, sweep = 0;
    bool firstStarts = true;
    if (!d.arcSweep(start, sweep, firstStarts)) return;
    auto outwards = [](AcGePoint3d a, AcGePoint3d b, double angle) {
        if ((b - a).dotProduct(AcGeVector3d(std::cos(angle), std::sin(angle), 0)) < 0) std::swap(a, b);
        return std::pair{a, b};
    };
    auto one = outwards(d.xLine1Start(), d.xLine1End(), firstStarts ? start : start + sweep);
    auto two = outwards(d.xLine2Start(), d.xLine2End(), firstStarts ? start + sweep : start);
    if (!firstStarts) std::swap(one, two);
    d.setXLine1Start(one.first);
    d.setXLine1End(one.second);
    d.setXLine2Start(two.first);
    d.setXLine2End(two.second);
}

void dimAngularCommand() {
    std::unique_ptr<AcDbDimension> dim;
    while (!dim) {
        AcDbObjectId id;
        AcGePoint3d at;
        int rc = pickEntity("\n选择圆弧、圆、直线或 <指定顶点>: ", id, at);
        if (rc == RTCAN) return;
        if (rc != RTNORM && !enterAnswered()) continue;
        if (rc != RTNORM) {
            // Three points: the vertex and a point on each side of the angle.
            AcGePoint3d vertex, p1, p2;
            if (askPoint("\n指定角的顶点: ", nullptr, vertex) != RTNORM) return;
            if (askPoint("\n指定角的第一个端点: ", &vertex, p1) != RTNORM) return;
            if (askPoint("\n指定角的第二个端点: ", &vertex, p2) != RTNORM) return;
            if (p1.isEqualTo(vertex) || p2.isEqualTo(vertex)) return ed().print("端点不能与顶点重合。\n");
            if (oneDirection(vertex, p1, p2)) return ed().print("两个端点在顶点的同一方向上, 没有角度。\n");
            dim = std::make_unique<AcDb3PointAngularDimension>(vertex, p1, p2, p1 + (p2 - p1) / 2, nullptr, db()->dimstyle());
            break;
        }
        AcDbEntity* e = peekEntity(id);
        if (auto* a = AcDbArc::cast(e)) {
            // The arc's own angle, from its start to its end about its centre.
            AcGePoint3d s, t;
            a->getStartPoint(s);
            a->getEndPoint(t);
            AcGePoint3d mid;
            a->getPointAtParam(a->startAngle() + a->totalAngle() / 2, mid);
            dim = std::make_unique<AcDb3PointAngularDimension>(a->center(), s, t, mid, nullptr, db()->dimstyle());
        } else if (auto* c = AcDbCircle::cast(e)) {
            // At the centre, from the point picked on the circle to a second point.
            AcGePoint3d first = c->center() + (at - c->center()).normal() * c->radius(), second;
            if (askPoint("\n指定角的第二个端点: ", &first, second) != RTNORM) return;
            if (second.isEqualTo(c->center())) return ed().print("端点不能与圆心重合。\n");
            if (oneDirection(c->center(), first, second)) return ed().print("两个端点在圆心的同一方向上, 没有角度。\n");
            dim = std::make_unique<AcDb3PointAngularDimension>(c->center(), first, second, first + (second - first) / 2, nullptr,
                                                               db()->dimstyle());
        } else if (auto* l = AcDbLine::cast(e)) {
            AcDbObjectId id2;
            AcGePoint3d at2;
            AcDbLine* l2 = nullptr;
            while (!l2) {
                rc = pickEntity("\n选择第二条直线: ", id2, at2);
                if (rc == RTCAN) return;
                if (rc != RTNORM) {
                    if (enterAnswered()) return;
                    continue;
                }
                l2 = AcDbLine::cast(peekEntity(id2));
                if (!l2 || id2 == id) ed().print("需要另一条直线。\n"), l2 = nullptr;
            }
            auto* two = new AcDb2LineAngularDimension(l->startPoint(), l->endPoint(), l2->startPoint(), l2->endPoint(), at,
                                                      nullptr, db()->dimstyle());
            dim.reset(two);
            AcGePoint3d vertex;
            if (!two->vertex(vertex)) return ed().print("直线平行, 不能标注角度。\n");
        } else {
            ed().print("只能标注圆弧、圆或直线的角度。\n");
        }
    }
    AcGePoint3d place;
    if (arxPlaceDimension(dim.get(), "\n指定标注弧线位置或 [文字(T)/角度(A)]: ", "Text Angle", place) != RTNORM) return;
    // The arc point places the arc and says which of the angles is meant.
    if (auto* d = AcDb2LineAngularDimension::cast(dim.get())) {
        d->setArcPoint(place);
        orderByArc(*d);
    } else if (auto* d3 = AcDb3PointAngularDimension::cast(dim.get())) {
        d3->setArcPoint(place);
    }
    arxAddDimension(dim.release());
}

}  // namespace

void arxRegisterDimRadialCommands(AcEdCommandStack* s) {
    s->addBuiltin("DIMRADIUS", onDrawing(dimRadiusCommand));
    s->addBuiltin("DIMDIAMETER", onDrawing(dimDiameterCommand));
    s->addBuiltin("DIMANGULAR", onDrawing(dimAngularCommand));
}
