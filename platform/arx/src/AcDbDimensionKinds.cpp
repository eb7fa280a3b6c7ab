// The dimensions beside the linear ones: radius, diameter, angles by two lines and by three
// points, ordinates and arc lengths. What they measure and how they move; their picture is the
// block their file gave them until they change.
#include <cmath>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcTextMetrics.h"

// Five of these classes register the DXF name DIMENSION, so that name alone does not tell them
// apart; the arc length has a name of its own.
ACRX_DXF_DEFINE_MEMBERS(AcDbRadialDimension, AcDbDimension, "DIMENSION", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbDiametricDimension, AcDbDimension, "DIMENSION", "")
ACRX_DXF_DEFINE_MEMBERS(AcDb2LineAngularDimension, AcDbDimension, "DIMENSION", "")
ACRX_DXF_DEFINE_MEMBERS(AcDb3PointAngularDimension, AcDbDimension, "DIMENSION", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbOrdinateDimension, AcDbDimension, "DIMENSION", "")
ACRX_DXF_DEFINE_MEMBERS(AcDbArcDimension, AcDbDimension, "ARC_DIMENSION", "")

namespace {

// Flattens v to the XY plane before scaling it to unit length. A vector with no XY extent, such as
// that between two coinciding points, gives dflt, so direction() has a unit vector to return for
// degenerate points too.
AcGeVector3d unitOr(const AcGeVector3d& v, const AcGeVector3d& dflt = AcGeVector3d::kXAxis) {
    AcGeVector3d f(v.x, v.y, 0);
    return f.isZeroLength() ? dflt : f.normal();
}

// The user's text position, or the one held as the file gave it, moved with the dimension.
void moveText(AcDbDimension* d, const AcGeMatrix3d& m) {
    // The held text moves whether or not the user placed the text. A user position is then read,
    // transformed and set back; with the default position there is none to carry along.
    d->moveHeldText(m);
    if (d->isUsingDefaultTextPosition()) return;
    AcGePoint3d t = d->textPosition();
    d->setTextPosition(t.transformBy(m));
}

double angleOf(const AcGeVector3d& v) { return std::atan2(v.y, v.x); }

// The sweep from a to b counter-clockwise that holds the direction c, or its complement turned
// the other way: the start angle and the sweep (positive) of the measured angle.
void sweepHolding(double a, double b, double c, double& start, double& sweep) {
    // Both angles are taken relative to a, so the comparison works across the zero direction. With
    // a at 0 and b at 90 degrees, c at 45 gives start 0 and sweep 90; c at 180 lies outside, so
    // the start becomes b at 90 and the sweep 270.
    double ab = acge::normalizeAngle(b - a), ac = acge::normalizeAngle(c - a);
    if (ac <= ab) {
        start = a;
        sweep = ab;
    } else {
        start = b;
        sweep = acge::k2Pi - ab;
    }
}

}  // namespace

// ---- radius ----

AcDbRadialDimension::AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chordPoint, double leaderLength,
                                         const ACHAR* text, AcDbObjectId style)
    : m_center(center), m_chord(chordPoint), m_leader(leaderLength) {
    // A null text is held as an empty one.
    m_text = text ? text : "";
    m_style = style;
}

ARX_ENT_SETTER(AcDbRadialDimension, setCenter, const AcGePoint3d&, m_center)
ARX_ENT_SETTER(AcDbRadialDimension, setChordPoint, const AcGePoint3d&, m_chord)
ARX_ENT_SETTER(AcDbRadialDimension, setLeaderLength, double, m_leader)

AcGeVector3d AcDbRadialDimension::direction() const { return unitOr(m_chord - m_center); }

Acad::ErrorStatus AcDbRadialDimension::measurement(double& value) const {
    value = m_center.distanceTo(m_chord);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRadialDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Needed before the points move: the leader length is a plain number the matrix cannot act on,
    // so it is scaled by how much the radius grew. A radius going from 5 to 10 turns a leader of 2
    // into 4.
    double before = m_center.distanceTo(m_chord);
    m_center.transformBy(m);
    m_chord.transformBy(m);
    // A zero radius gives no ratio to scale by, so the leader then stays as it was.
    if (before > 0) m_leader *= m_center.distanceTo(m_chord) / before;
    moveText(this, m);
    return Acad::eOk;
}

// ---- diameter ----

AcDbDiametricDimension::AcDbDiametricDimension(const AcGePoint3d& chordPoint, const AcGePoint3d& farChordPoint,
                                               double leaderLength, const ACHAR* text, AcDbObjectId style)
    : m_chord(chordPoint), m_far(farChordPoint), m_leader(leaderLength) {
    m_text = text ? text : "";
    m_style = style;
}

ARX_ENT_SETTER(AcDbDiametricDimension, setChordPoint, const AcGePoint3d&, m_chord)
ARX_ENT_SETTER(AcDbDiametricDimension, setFarChordPoint, const AcGePoint3d&, m_far)
ARX_ENT_SETTER(AcDbDiametricDimension, setLeaderLength, double, m_leader)

AcGeVector3d AcDbDiametricDimension::direction() const { return unitOr(m_chord - m_far); }

Acad::ErrorStatus AcDbDiametricDimension::measurement(double& value) const {
    value = m_chord.distanceTo(m_far);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDiametricDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The distance between the chord points is the yardstick for the leader here, and has to be
    // taken before either point moves.
    double before = m_chord.distanceTo(m_far);
    m_chord.transformBy(m);
    m_far.transformBy(m);
    if (before > 0) m_leader *= m_chord.distanceTo(m_far) / before;
    moveText(this, m);
    return Acad::eOk;
}

// ---- angle between two lines ----

AcDb2LineAngularDimension::AcDb2LineAngularDimension(const AcGePoint3d& s1, const AcGePoint3d& e1,
                                                     const AcGePoint3d& s2, const AcGePoint3d& e2,
                                                     const AcGePoint3d& arcPoint, const ACHAR* text,
                                                     AcDbObjectId style)
    : m_s1(s1), m_e1(e1), m_s2(s2), m_e2(e2), m_arc(arcPoint) {
    m_text = text ? text : "";
    m_style = style;
}

ARX_ENT_SETTER(AcDb2LineAngularDimension, setXLine1Start, const AcGePoint3d&, m_s1)
ARX_ENT_SETTER(AcDb2LineAngularDimension, setXLine1End, const AcGePoint3d&, m_e1)
ARX_ENT_SETTER(AcDb2LineAngularDimension, setXLine2Start, const AcGePoint3d&, m_s2)
ARX_ENT_SETTER(AcDb2LineAngularDimension, setXLine2End, const AcGePoint3d&, m_e2)
ARX_ENT_SETTER(AcDb2LineAngularDimension, setArcPoint, const AcGePoint3d&, m_arc)

bool AcDb2LineAngularDimension::vertex(AcGePoint3d& p) const {
    // Solves m_s1 + d1 * t for the point on the second line, in XY. Nothing limits t to 0..1, so
    // lines that would meet if prolonged have a vertex too. For (0,0)-(2,0) and (5,-1)-(5,1), den
    // is 4, t is 10 / 4 = 2.5 and the vertex is (5,0).
    AcGeVector3d d1 = m_e1 - m_s1, d2 = m_e2 - m_s2;
    double den = d1.x * d2.y - d1.y * d2.x;
    // The bound grows with the product of the lengths, so long lines are judged by their angle
    // rather than their size. A zero-length line has den 0 and is refused here as well.
    if (std::fabs(den) < 1e-12 * std::max(1.0, d1.length() * d2.length())) return false;
    AcGeVector3d w = m_s2 - m_s1;
    double t = (w.x * d2.y - w.y * d2.x) / den;
    p = m_s1 + d1 * t;
    p.z = m_s1.z;
    return true;
}

AcGeVector3d AcDb2LineAngularDimension::direction() const { return unitOr(m_e1 - m_s1); }

bool AcDb2LineAngularDimension::arcSweep(double& start, double& sweep, bool& firstLineStarts) const {
    AcGePoint3d c;
    if (!vertex(c)) return false;
    // The arc lies between a ray of one line and the next ray counter-clockwise, which is one of
    // the other line's: from the first line's to the second's, or from the second's to the first's.
    const double a1 = angleOf(m_e1 - m_s1), a2 = angleOf(m_e2 - m_s2), at = angleOf(m_arc - c);
    // Each line gives two rays, half a turn apart; x runs over the rays of the starting line and y
    // over those of the other. With the lines at 0 and 60 degrees and the arc point at 90, no pair
    // starting on the first line holds it; x = 60, y = 180 does, so start is 60, sweep 120 and
    // firstLineStarts false.
    for (const bool first : {true, false})
        for (double x : {first ? a1 : a2, (first ? a1 : a2) + acge::kPi})
            for (double y : {first ? a2 : a1, (first ? a2 : a1) + acge::kPi}) {
                const double ab = acge::normalizeAngle(y - x), ac = acge::normalizeAngle(at - x);
                // The upper bound drops pairs that are not neighbours, whose turn is over half a
                // circle. The small margin on ac lets an arc point on the closing ray count as
                // inside despite rounding; the first pair that fits wins.
                if (ab > 0 && ab < acge::kPi + 1e-12 && ac <= ab + 1e-12) {
                    start = acge::normalizeAngle(x), sweep = ab, firstLineStarts = first;
                    return true;
                }
            }
    return false;
}

// Of the four angles the lines make, the one the arc point lies in.
Acad::ErrorStatus AcDb2LineAngularDimension::measurement(double& value) const {
    double start = 0;
    bool first = true;
    // value receives the sweep directly. Lines without a vertex, such as parallel ones, measure 0
    // and still report success.
    if (!arcSweep(start, value, first)) value = 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb2LineAngularDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The angle is not stored: it follows from the moved points at the next measurement, so a
    // matrix that stretches one axis more than the other can change it.
    for (AcGePoint3d* p : {&m_s1, &m_e1, &m_s2, &m_e2, &m_arc}) p->transformBy(m);
    moveText(this, m);
    return Acad::eOk;
}

// Its picture is made as every dimension's is (AcDimensionFormat.h).
Acad::ErrorStatus AcDb2LineAngularDimension::explode(AcDbVoidPtrArray& entities) const { return AcDbDimension::explode(entities); }

// ---- angle by three points ----

AcDb3PointAngularDimension::AcDb3PointAngularDimension(const AcGePoint3d& center, const AcGePoint3d& x1,
                                                       const AcGePoint3d& x2, const AcGePoint3d& arcPoint,
                                                       const ACHAR* text, AcDbObjectId style)
    : m_center(center), m_x1(x1), m_x2(x2), m_arc(arcPoint) {
    m_text = text ? text : "";
    m_style = style;
}

ARX_ENT_SETTER(AcDb3PointAngularDimension, setCenterPoint, const AcGePoint3d&, m_center)
ARX_ENT_SETTER(AcDb3PointAngularDimension, setArcPoint, const AcGePoint3d&, m_arc)
ARX_ENT_SETTER(AcDb3PointAngularDimension, setXLine1Point, const AcGePoint3d&, m_x1)
ARX_ENT_SETTER(AcDb3PointAngularDimension, setXLine2Point, const AcGePoint3d&, m_x2)

AcGeVector3d AcDb3PointAngularDimension::direction() const { return unitOr(m_x1 - m_center); }

Acad::ErrorStatus AcDb3PointAngularDimension::measurement(double& value) const {
    double start, sweep;
    // Unlike the angle between two lines, this one can pass 180 degrees: with the points at 0 and
    // 90 degrees and the arc point at 200, the result is 270.
    sweepHolding(angleOf(m_x1 - m_center), angleOf(m_x2 - m_center), angleOf(m_arc - m_center), start, sweep);
    value = sweep;
    return Acad::eOk;
}

Acad::ErrorStatus AcDb3PointAngularDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    for (AcGePoint3d* p : {&m_center, &m_x1, &m_x2, &m_arc}) p->transformBy(m);
    moveText(this, m);
    return Acad::eOk;
}

// Its picture is made as every dimension's is (AcDimensionFormat.h).
Acad::ErrorStatus AcDb3PointAngularDimension::explode(AcDbVoidPtrArray& entities) const { return AcDbDimension::explode(entities); }

// ---- ordinate ----

AcDbOrdinateDimension::AcDbOrdinateDimension(bool useXAxis, const AcGePoint3d& definingPoint,
                                             const AcGePoint3d& leaderEndPoint, const ACHAR* text, AcDbObjectId style)
    : m_xAxis(useXAxis), m_feature(definingPoint), m_leaderEnd(leaderEndPoint) {
    m_text = text ? text : "";
    m_style = style;
}

Acad::ErrorStatus AcDbOrdinateDimension::useXAxis() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_xAxis = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbOrdinateDimension::useYAxis() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_xAxis = false;
    return Acad::eOk;
}

ARX_ENT_SETTER(AcDbOrdinateDimension, setOrigin, const AcGePoint3d&, m_origin)
ARX_ENT_SETTER(AcDbOrdinateDimension, setDefiningPoint, const AcGePoint3d&, m_feature)
ARX_ENT_SETTER(AcDbOrdinateDimension, setLeaderEndPoint, const AcGePoint3d&, m_leaderEnd)

// The leader runs across the measured axis: vertical for an X ordinate.
AcGeVector3d AcDbOrdinateDimension::direction() const { return m_xAxis ? AcGeVector3d::kYAxis : AcGeVector3d::kXAxis; }

Acad::ErrorStatus AcDbOrdinateDimension::measurement(double& value) const {
    // The sign is dropped: a feature at x = 3 with the origin at x = 10 reads 7.
    value = std::fabs(m_xAxis ? m_feature.x - m_origin.x : m_feature.y - m_origin.y);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbOrdinateDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The origin moves with the feature, so a shift of the whole dimension leaves the value as it
    // was.
    for (AcGePoint3d* p : {&m_origin, &m_feature, &m_leaderEnd}) p->transformBy(m);
    moveText(this, m);
    return Acad::eOk;
}

// ---- arc length ----

AcDbArcDimension::AcDbArcDimension(const AcGePoint3d& center, const AcGePoint3d& x1, const AcGePoint3d& x2,
                                   const AcGePoint3d& arcPoint, const ACHAR* text, AcDbObjectId style)
    : m_center(center), m_x1(x1), m_x2(x2), m_arc(arcPoint) {
    m_text = text ? text : "";
    m_style = style;
    // These are the angles as atan2 gives them, so they may be negative. measurement() does not
    // read them; it works from the points.
    m_start = angleOf(x1 - center);
    m_end = angleOf(x2 - center);
}

ARX_ENT_SETTER(AcDbArcDimension, setCenterPoint, const AcGePoint3d&, m_center)
ARX_ENT_SETTER(AcDbArcDimension, setArcPoint, const AcGePoint3d&, m_arc)
ARX_ENT_SETTER(AcDbArcDimension, setXLine1Point, const AcGePoint3d&, m_x1)
ARX_ENT_SETTER(AcDbArcDimension, setXLine2Point, const AcGePoint3d&, m_x2)
ARX_ENT_SETTER(AcDbArcDimension, setIsPartial, bool, m_partial)
ARX_ENT_SETTER(AcDbArcDimension, setHasLeader, bool, m_hasLeader)
ARX_ENT_SETTER(AcDbArcDimension, setLeader1Point, const AcGePoint3d&, m_leader1)
ARX_ENT_SETTER(AcDbArcDimension, setLeader2Point, const AcGePoint3d&, m_leader2)
ARX_ENT_SETTER(AcDbArcDimension, setArcStartParam, double, m_start)
ARX_ENT_SETTER(AcDbArcDimension, setArcEndParam, double, m_end)

AcGeVector3d AcDbArcDimension::direction() const { return unitOr(m_x2 - m_x1); }

// The radius of the arc through the two points times the angle they span on the arc point's side.
Acad::ErrorStatus AcDbArcDimension::measurement(double& value) const {
    double start, sweep;
    sweepHolding(angleOf(m_x1 - m_center), angleOf(m_x2 - m_center), angleOf(m_arc - m_center), start, sweep);
    // The radius comes from the first point alone; the second point and the arc point lend just
    // their directions. A radius of 2 over a sweep of 90 degrees gives 2 * pi / 2, about 3.14.
    value = m_center.distanceTo(m_x1) * sweep;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArcDimension::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The leader points move even when m_hasLeader is false, so they are in place if the leader is
    // switched on later.
    for (AcGePoint3d* p : {&m_center, &m_x1, &m_x2, &m_arc, &m_leader1, &m_leader2}) p->transformBy(m);
    // Taken anew from the moved points, hence after the loop; values given through
    // setArcStartParam and setArcEndParam are replaced.
    m_start = angleOf(m_x1 - m_center);
    m_end = angleOf(m_x2 - m_center);
    moveText(this, m);
    return Acad::eOk;
}

// Its picture is made as every dimension's is (AcDimensionFormat.h).
Acad::ErrorStatus AcDbArcDimension::explode(AcDbVoidPtrArray& entities) const { return AcDbDimension::explode(entities); }
