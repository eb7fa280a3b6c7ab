// Lengthening a curve at one of its ends, as the trimming and joining tools of modules need it.
#include <algorithm>
#include <cmath>

#include "arx/AcDbEntities.h"

namespace {

constexpr double kOnCurve = 1e-8;

double onTolerance(double size) { return kOnCurve * std::max(1.0, size); }

// Where p lies along the segment from a to b (0 at a, 1 at b), or NaN when it is off its line.
double alongSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p) {
    const AcGeVector3d d = b - a;
    const double len2 = d.dotProduct(d);
    if (len2 <= 0) return std::nan("");
    const double t = (p - a).dotProduct(d) / len2;
    return (a + d * t).distanceTo(p) <= onTolerance(std::sqrt(len2)) ? t : std::nan("");
}

// The counter-clockwise angle from `from` to `to` about the centre, in [0, 2π).
double sweepTo(const AcGePoint3d& c, const AcGePoint3d& from, const AcGePoint3d& to) {
    return acge::normalizeAngle(std::atan2(to.y - c.y, to.x - c.x) - std::atan2(from.y - c.y, from.x - c.x));
}

Acad::ErrorStatus extendPolyline(AcDbPolyline* pl, bool atStart, const AcGePoint3d& to) {
    const unsigned n = pl->numVerts();
    if (n < 2) return Acad::eInvalidInput;
    const unsigned seg = atStart ? 0 : n - 2;
    const unsigned moved = atStart ? 0 : n - 1;
    const AcGePoint2d to2(to.x, to.y);
    if (pl->segType(seg) == AcDb::kLine) {
        AcGePoint3d p0, p1;
        pl->getLineSegAt(seg, p0, p1);
        const double t = alongSegment(p0, p1, AcGePoint3d(to.x, to.y, p0.z));
        if ((atStart && t < 0) || (!atStart && t > 1)) return pl->setPointAt(moved, to2);
        return Acad::eInvalidInput;
    }
    if (pl->segType(seg) != AcDb::kArc) return Acad::eInvalidInput;
    double bulge = 0;
    pl->getBulgeAt(seg, bulge);
    AcGeCircArc3d arc;
    pl->getArcSegAt(seg, arc);
    const AcGePoint3d c = arc.center();
    const AcGePoint3d target(to.x, to.y, c.z);
    if (std::fabs(c.distanceTo(target) - arc.radius()) > onTolerance(arc.radius())) return Acad::eInvalidInput;
    AcGePoint3d p0, p1;
    pl->getPointAt(seg, p0);
    pl->getPointAt(seg + 1, p1);
    p0.z = p1.z = c.z;
    // The sweep of the segment from its fixed end, in the segment's own turning sense.
    const bool ccw = bulge > 0;
    const AcGePoint3d& fixed = atStart ? p1 : p0;
    // Running from the fixed end towards the moved one: forwards at the end, backwards at the start.
    const bool turnsCcw = atStart ? !ccw : ccw;
    const double oldSweep = 4 * std::atan(std::fabs(bulge));
    const double newSweep = turnsCcw ? sweepTo(c, fixed, target) : sweepTo(c, target, fixed);
    if (newSweep <= oldSweep) return Acad::eInvalidInput;
    const Acad::ErrorStatus es = pl->setPointAt(moved, to2);
    if (es != Acad::eOk) return es;
    return pl->setBulgeAt(seg, (ccw ? 1 : -1) * std::tan(newSweep / 4));
}

}  // namespace

Acad::ErrorStatus AcDbCurve::extend(bool extendStart, const AcGePoint3d& to) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (isClosed()) return Acad::eNotApplicable;
    if (auto* line = AcDbLine::cast(this)) {
        const double t = alongSegment(line->startPoint(), line->endPoint(), to);
        if (extendStart && t < 0) return line->setStartPoint(to);
        if (!extendStart && t > 1) return line->setEndPoint(to);
        return Acad::eInvalidInput;
    }
    if (auto* arc = AcDbArc::cast(this)) {
        const AcGePoint3d c = arc->center();
        if (std::fabs(c.distanceTo(to) - arc->radius()) > onTolerance(arc->radius())) return Acad::eInvalidInput;
        const double a = acge::normalizeAngle(std::atan2(to.y - c.y, to.x - c.x));
        // Lengthening only: the new end lies past the old one, outside the swept angle.
        if (acge::normalizeAngle(a - arc->startAngle()) <= arc->totalAngle()) return Acad::eInvalidInput;
        return extendStart ? arc->setStartAngle(a) : arc->setEndAngle(a);
    }
    if (auto* pl = AcDbPolyline::cast(this)) return extendPolyline(pl, extendStart, to);
    return Acad::eNotApplicable;
}
