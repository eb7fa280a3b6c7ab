/*
 * Does the geometry for the drawing code: vectors, points, affine matrices, scales and circular
 * arcs in space, and line or arc segments in the plane. Matrices act on column vectors and hold
 * the translation in their fourth column, so points take it up and vectors don't. Plane segments
 * carry a signed sweep, positive for counter-clockwise, and a parameter that runs from 0 at the
 * start to 1 at the end. Intersection works on whole lines and circles first and then checks the
 * extent of each segment; offsetting a chain builds on that to trim or extend neighbours. Angles
 * are in radians.
 */
#include "arx/AcGe.h"

#include <algorithm>
#include <cstring>

AcGeTol AcGeContext::gTol;

const AcGeVector2d AcGeVector2d::kXAxis{1, 0};
const AcGeVector2d AcGeVector2d::kYAxis{0, 1};
const AcGePoint2d AcGePoint2d::kOrigin{0, 0};
const AcGeVector3d AcGeVector3d::kIdentity{0, 0, 0};
const AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0};
const AcGeVector3d AcGeVector3d::kYAxis{0, 1, 0};
const AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
const AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};
const AcGeMatrix3d AcGeMatrix3d::kIdentity;

using acge::kPi;
using acge::k2Pi;

// Brings an angle into the range from 0 up to, but not including, 2π. fmod keeps the sign, hence
// the addition. A tiny negative such as -1e-20 rounds to exactly 2π when 2π is added, so the last
// test turns it into 0.
double acge::normalizeAngle(double a) {
    a = std::fmod(a, k2Pi);
    if (a < 0) a += k2Pi;
    if (a >= k2Pi) a = 0;
    return a;
}

double AcGeVector2d::angle() const { return acge::normalizeAngle(std::atan2(y, x)); }

AcGeVector2d AcGeVector2d::normal() const {
    double l = length();
    // A zero vector comes back unchanged, which avoids a division by zero; the 3D version applies
    // a tolerance instead.
    return l > 0 ? AcGeVector2d(x / l, y / l) : *this;
}

bool AcGeVector2d::isEqualTo(const AcGeVector2d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
    double l = length();
    return l > tol.equalVector() ? *this / l : AcGeVector3d();
}

double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
    double l = length() * v.length();
    if (l == 0) return 0;
    // atan2 of sine and cosine needs no unit vectors and stays accurate near 0 and π, where an arc
    // cosine loses digits. The result lies between 0 and π.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
    double a = angleTo(v);
    // The reference tells which way round is positive. From X to -Y the plain angle is π/2, but
    // their cross product is -Z, so against reference Z the result is 3π/2.
    if (crossProduct(v).dotProduct(reference) < 0) a = k2Pi - a;
    return acge::normalizeAngle(a);
}

AcGeVector3d AcGeVector3d::orthoProject(const AcGeVector3d& planeNormal) const {
    AcGeVector3d n = planeNormal.normal();
    return *this - n * dotProduct(n);
}

AcGeVector3d AcGeVector3d::perpVector() const {
    // The arbitrary-axis choice of the drawing format keeps the result stable.
    AcGeVector3d n = normal();
    // Near the Z axis the cross product with Z would almost vanish, so Y takes over there. The
    // normal (0, 0, 1) gives (1, 0, 0), and (1, 0, 0) gives (0, 1, 0).
    if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) return kYAxis.crossProduct(n).normal();
    return kZAxis.crossProduct(n).normal();
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) {
    return transformBy(AcGeMatrix3d::rotation(angle, axis));
}

AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) {
    // The result is built apart because each row needs the old x, y and z.
    AcGeVector3d r;
    r.x = m.entry[0][0] * x + m.entry[0][1] * y + m.entry[0][2] * z;
    r.y = m.entry[1][0] * x + m.entry[1][1] * y + m.entry[1][2] * z;
    r.z = m.entry[2][0] * x + m.entry[2][1] * y + m.entry[2][2] * z;
    return *this = r;
}

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    // A vector of zero length has no direction, so it is parallel to nothing. Opposite directions
    // do count as parallel; the cross product of the unit vectors is the sine of the angle between
    // them.
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return normal().crossProduct(v.normal()).length() <= tol.equalVector();
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return isParallelTo(v, tol) && dotProduct(v) > 0;
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}

bool AcGeVector3d::isEqualTo(const AcGeVector3d& v, const AcGeTol& tol) const {
    return (*this - v).length() <= tol.equalVector();
}

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) {
    AcGePoint3d r;
    r.x = m.entry[0][0] * x + m.entry[0][1] * y + m.entry[0][2] * z + m.entry[0][3];
    r.y = m.entry[1][0] * x + m.entry[1][1] * y + m.entry[1][2] * z + m.entry[1][3];
    r.z = m.entry[2][0] * x + m.entry[2][1] * y + m.entry[2][2] * z + m.entry[2][3];
    return *this = r;
}

// ---- matrix ----

AcGeMatrix3d::AcGeMatrix3d() { setToIdentity(); }

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1 : 0;
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
    setToIdentity();
    entry[0][3] = v.x;
    entry[1][3] = v.y;
    entry[2][3] = v.z;
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
    setToIdentity();
    // Rodrigues' formula holds for a unit axis, so the axis is normalized first.
    AcGeVector3d u = axis.normal();
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    entry[0][0] = t * u.x * u.x + c;
    entry[0][1] = t * u.x * u.y - s * u.z;
    entry[0][2] = t * u.x * u.z + s * u.y;
    entry[1][0] = t * u.x * u.y + s * u.z;
    entry[1][1] = t * u.y * u.y + c;
    entry[1][2] = t * u.y * u.z - s * u.x;
    entry[2][0] = t * u.x * u.z - s * u.y;
    entry[2][1] = t * u.y * u.z + s * u.x;
    entry[2][2] = t * u.z * u.z + c;
    AcGePoint3d moved = center;
    // The translation is still zero here, so this turns the centre about the origin; the shift
    // then brings it back to its place. A quarter turn about Z around (1, 0, 0) moves it to (0, 1,
    // 0), so the shift is (1, -1, 0).
    moved.transformBy(*this);
    AcGeVector3d shift = center - moved;
    entry[0][3] = shift.x;
    entry[1][3] = shift.y;
    entry[2][3] = shift.z;
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double scale, const AcGePoint3d& center) {
    setToIdentity();
    for (int i = 0; i < 3; ++i) {
        entry[i][i] = scale;
        // Keeps the centre fixed: with scale 2 and a centre at x = 3, the shift is -3 and 2 · 3 -
        // 3 = 3.
        entry[i][3] = (1 - scale) * center[i];
    }
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point) { return setToScaling(-1, point); }

AcGeMatrix3d& AcGeMatrix3d::setToMirroring(const AcGePoint3d& point, const AcGeVector3d& normal) {
    setToIdentity();
    AcGeVector3d n = normal.normal();
    double nn[3] = {n.x, n.y, n.z};
    // Reflection is I - 2nnᵀ for a unit normal n, which takes away twice the part of a point along
    // n.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) entry[r][c] = (r == c ? 1 : 0) - 2 * nn[r] * nn[c];
    // The plane's signed distance from the origin along n. For the plane x = 3 the shift is 6, so
    // x = 1 goes to -1 + 6 = 5.
    double d = point.asVector().dotProduct(n);
    for (int r = 0; r < 3; ++r) entry[r][3] = 2 * d * nn[r];
    return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) {
    setToIdentity();
    const AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
    // The axes become columns as they are, neither normalized nor checked for right angles. The
    // matrix takes local coordinates to world ones.
    for (int c = 0; c < 3; ++c) {
        entry[0][c] = axes[c]->x;
        entry[1][c] = axes[c]->y;
        entry[2][c] = axes[c]->z;
    }
    entry[0][3] = origin.x;
    entry[1][3] = origin.y;
    entry[2][3] = origin.z;
    return *this;
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal) {
    AcGeVector3d z = normal.normal();
    // A normal too short to have a direction counts as Z, which makes the result the identity.
    if (z.isZeroLength()) z = AcGeVector3d::kZAxis;
    AcGeVector3d x = z.perpVector();
    AcGeVector3d y = z.crossProduct(x).normal();
    return AcGeMatrix3d().setCoordSystem(AcGePoint3d::kOrigin, x, y, z);
}

AcGeMatrix3d AcGeMatrix3d::worldToPlane(const AcGeVector3d& normal) { return planeToWorld(normal).inverse(); }

// With column vectors the right-hand matrix acts first: (A * B) applied to a point is A applied to
// B's result.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
    AcGeMatrix3d r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += entry[i][k] * m.entry[k][j];
            r.entry[i][j] = s;
        }
    return r;
}

double AcGeMatrix3d::det() const {
    const auto& e = entry;
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

// The tolerance here is wider than the test in inverse, which stops at a determinant of exactly 0.
bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const { return std::fabs(det()) <= tol.equalVector(); }

AcGeMatrix3d AcGeMatrix3d::inverse() const {
    // Affine inverse: invert the 3×3 part, then carry the translation through it.
    double d = det();
    AcGeMatrix3d r;
    // Without an inverse the caller gets the identity and no sign of failure, so ask isSingular
    // first where the difference matters.
    if (d == 0) return r;
    const auto& e = entry;
    r.entry[0][0] = (e[1][1] * e[2][2] - e[1][2] * e[2][1]) / d;
    r.entry[0][1] = (e[0][2] * e[2][1] - e[0][1] * e[2][2]) / d;
    r.entry[0][2] = (e[0][1] * e[1][2] - e[0][2] * e[1][1]) / d;
    r.entry[1][0] = (e[1][2] * e[2][0] - e[1][0] * e[2][2]) / d;
    r.entry[1][1] = (e[0][0] * e[2][2] - e[0][2] * e[2][0]) / d;
    r.entry[1][2] = (e[0][2] * e[1][0] - e[0][0] * e[1][2]) / d;
    r.entry[2][0] = (e[1][0] * e[2][1] - e[1][1] * e[2][0]) / d;
    r.entry[2][1] = (e[0][1] * e[2][0] - e[0][0] * e[2][1]) / d;
    r.entry[2][2] = (e[0][0] * e[1][1] - e[0][1] * e[1][0]) / d;
    // Undoing p' = Mp + t gives p = M⁻¹p' - M⁻¹t, so the nine entries above must be in place
    // before this loop.
    for (int i = 0; i < 3; ++i)
        r.entry[i][3] = -(r.entry[i][0] * e[0][3] + r.entry[i][1] * e[1][3] + r.entry[i][2] * e[2][3]);
    return r;
}

bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(entry[i][j] - m.entry[i][j]) > tol.equalVector()) return false;
    return true;
}

bool AcGeMatrix3d::isUniScaledOrtho(const AcGeTol& tol) const {
    AcGeVector3d c[3];
    // The columns are the images of the three axes. They must have equal lengths and be at right
    // angles; a reflection passes too, as the sign of the determinant is not looked at.
    for (int i = 0; i < 3; ++i) c[i] = {entry[0][i], entry[1][i], entry[2][i]};
    double l = c[0].length();
    if (l <= tol.equalVector()) return false;
    for (int i = 0; i < 3; ++i) {
        // The allowance grows with the size of the matrix, by l for lengths and by l² for dot
        // products, but does not fall below the plain tolerance.
        if (std::fabs(c[i].length() - l) > tol.equalVector() * std::max(1.0, l)) return false;
        for (int j = i + 1; j < 3; ++j)
            if (std::fabs(c[i].dotProduct(c[j])) > tol.equalVector() * std::max(1.0, l * l)) return false;
    }
    return true;
}

double AcGeMatrix3d::scale() const {
    double s = 0;
    // Takes the longest column, so an uneven scaling reports its largest factor along an axis.
    for (int i = 0; i < 3; ++i) s = std::max(s, AcGeVector3d(entry[0][i], entry[1][i], entry[2][i]).length());
    return s;
}

AcGeScale3d& AcGeScale3d::removeScale(AcGeMatrix3d& m) {
    double s[3];
    for (int i = 0; i < 3; ++i) {
        // Each column's length is the scale along that axis, and dividing by it leaves a unit
        // column in the caller's matrix. A zero column stays as it is, and the translation is not
        // touched.
        s[i] = AcGeVector3d(m.entry[0][i], m.entry[1][i], m.entry[2][i]).length();
        if (s[i] > 0)
            for (int r = 0; r < 3; ++r) m.entry[r][i] /= s[i];
    }
    // A reflection stays with the scale so that what remains is a rotation.
    if (m.det() < 0) {
        // Flipping one axis is enough to make the determinant positive. A mirror in Y, diag(1, -1,
        // 1), becomes the scale (-1, 1, 1) and diag(-1, -1, 1), a half turn about Z.
        s[0] = -s[0];
        for (int r = 0; r < 3; ++r) m.entry[r][0] = -m.entry[r][0];
    }
    sx = s[0];
    sy = s[1];
    sz = s[2];
    return *this;
}

void AcGeScale3d::getMatrix(AcGeMatrix3d& m) const {
    m.setToIdentity();
    m.entry[0][0] = sx;
    m.entry[1][1] = sy;
    m.entry[2][2] = sz;
}

bool AcGeScale3d::isEqualTo(const AcGeScale3d& s, const AcGeTol& tol) const {
    return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector() &&
           std::fabs(sz - s.sz) <= tol.equalVector();
}

// ---- circular arc ----

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
    AcGeVector3d u = b - a, v = c - a;
    AcGeVector3d n = u.crossProduct(v);
    double nl2 = n.lengthSqrd();
    // Points on one line, or coinciding, have no circle: the constructor leaves before m_valid is
    // set. The value compared is a squared length, so the limit on the cross product is 1e-12.
    if (nl2 <= 1e-24) return;
    // Circumcentre of the triangle.
    m_center = a + (v * u.lengthSqrd() - u * v.lengthSqrd()).crossProduct(n) / (2 * nl2);
    m_radius = m_center.distanceTo(a);
    m_normal = n.normal();
    // Angles are measured from the first point, so the start is 0. The normal comes from the turn
    // a, b, c, so the arc runs through b on its way to c: (1, 0), (0, 1), (-1, 0) give centre (0,
    // 0), normal +Z and end π.
    m_ref = (a - m_center).normal();
    m_start = 0;
    m_end = m_ref.angleTo(c - m_center, m_normal);
    m_valid = true;
}

AcGeCircArc3d::AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                             double radius, double startAngle, double endAngle)
    : m_valid(radius > 0), m_center(center), m_normal(normal.normal()), m_ref(refVec.normal()), m_radius(radius),
      m_start(startAngle), m_end(endAngle) {}

AcGePoint3d AcGeCircArc3d::startPoint() const {
    // rotateBy changes the vector it is called on, hence the copy.
    AcGeVector3d v = m_ref;
    return m_center + v.rotateBy(m_start, m_normal) * m_radius;
}

AcGePoint3d AcGeCircArc3d::endPoint() const {
    AcGeVector3d v = m_ref;
    return m_center + v.rotateBy(m_end, m_normal) * m_radius;
}

// ---- segments ----

namespace acge {

static AcGePoint2d polar(const AcGePoint2d& c, double a, double r) {
    return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

Seg Seg::line(const AcGePoint2d& a, const AcGePoint2d& b) {
    Seg s;
    s.p0 = a;
    s.p1 = b;
    return s;
}

Seg Seg::arcOf(const AcGePoint2d& centre, double radius, double start, double sw) {
    Seg s;
    s.arc = true;
    s.c = centre;
    s.r = radius;
    s.a0 = start;
    s.sweep = sw;
    // The end points repeat what centre, radius and angles say, so an arc is changed by building
    // it anew, as setStart and setEnd do.
    s.p0 = polar(centre, start, radius);
    s.p1 = polar(centre, start + sw, radius);
    return s;
}

Seg Seg::fromBulge(const AcGePoint2d& a, const AcGePoint2d& b, double bulge) {
    double chord = a.distanceTo(b);
    // An almost flat arc would have an enormous radius, so it becomes a line.
    if (std::fabs(bulge) < 1e-12 || chord == 0) return line(a, b);
    // The bulge is the tangent of a quarter of the sweep, positive for counter-clockwise. From (0,
    // 0) to (2, 0) a bulge of 1 gives sweep π, radius 1 and centre (1, 0), and the arc passes
    // through (1, -1).
    double sweep = 4 * std::atan(bulge);
    double r = chord / (2 * std::fabs(std::sin(sweep / 2)));
    AcGePoint2d mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    AcGeVector2d dir = (b - a).normal();
    AcGeVector2d left{-dir.y, dir.x};
    // Distance from the chord's middle to the centre, signed towards the left of a→b.
    double h = r * std::cos(sweep / 2);
    // Beyond a half circle the cosine turns negative, so h changes sign and the centre moves
    // across the chord without a case of its own.
    AcGePoint2d c = mid + left * (sweep > 0 ? h : -h);
    Seg s = arcOf(c, r, std::atan2(a.y - c.y, a.x - c.x), sweep);
    s.p0 = a;  // keep the vertices exact
    s.p1 = b;
    return s;
}

double Seg::length() const { return arc ? r * std::fabs(sweep) : p0.distanceTo(p1); }

AcGePoint2d Seg::pointAt(double t) const {
    if (arc) return polar(c, a0 + sweep * t, r);
    return p0 + (p1 - p0) * t;
}

AcGeVector2d Seg::tangentAt(double t) const {
    if (!arc) return (p1 - p0).normal();
    double a = a0 + sweep * t;
    AcGeVector2d v{-std::sin(a), std::cos(a)};
    // The derivative by angle points counter-clockwise, so a clockwise arc needs it reversed to
    // give the direction of travel.
    return sweep >= 0 ? v : -v;
}

double Seg::paramOf(const AcGePoint2d& p) const {
    if (!arc) {
        AcGeVector2d d = p1 - p0;
        double l2 = d.dotProduct(d);
        return l2 > 0 ? (p - p0).dotProduct(d) / l2 : 0;
    }
    double a = std::atan2(p.y - c.y, p.x - c.x);
    // The angle travelled from the start, in the segment's own direction. On a quarter arc
    // starting at 0, a point at 350° is 260° past the end but only 10° before the start, so it
    // becomes -10° and the parameter -1/9.
    double rel = sweep >= 0 ? normalizeAngle(a - a0) : normalizeAngle(a0 - a);
    double sw = std::fabs(sweep);
    // Past the end: take whichever end is nearer around the circle.
    if (rel > sw && rel - sw > k2Pi - rel) rel -= k2Pi;
    return sw > 0 ? rel / sw : 0;
}

double Seg::bulge() const { return arc ? std::tan(sweep / 4) : 0; }

bool Seg::containsAngle(double angle, double tol) const {
    double rel = sweep >= 0 ? normalizeAngle(angle - a0) : normalizeAngle(a0 - angle);
    // Turns a distance along the circle into an angle: 0.01 at radius 10 is 0.001 radians. The
    // second test below catches angles just before the start, which wrap round to nearly 2π.
    double angTol = r > 0 ? tol / r : 0;
    return rel <= std::fabs(sweep) + angTol || rel >= k2Pi - angTol;
}

static bool onSeg(const Seg& s, const AcGePoint2d& p, double tol) {
    // Checks extent alone: the point must already lie on the segment's line or circle, as the
    // intersection candidates do.
    if (s.arc) return s.containsAngle(std::atan2(p.y - s.c.y, p.x - s.c.x), tol);
    double len = s.length();
    double t = s.paramOf(p);
    double slack = len > 0 ? tol / len : 0;
    return t >= -slack && t <= 1 + slack;
}

static void addUnique(std::vector<AcGePoint2d>& out, const AcGePoint2d& p, double tol) {
    // Also compares with points from earlier calls, since intersect adds to the caller's list
    // without clearing it.
    for (const auto& q : out)
        if (q.distanceTo(p) <= tol) return;
    out.push_back(p);
}

static void circleCircle(const AcGePoint2d& c1, double r1, const AcGePoint2d& c2, double r2,
                         std::vector<AcGePoint2d>& pts, double tol) {
    double d = c1.distanceTo(c2);
    if (d <= tol) return;  // concentric: none or infinitely many
    // The circles are too far apart, or one lies inside the other.
    if (d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol) return;
    // The distance from the first centre to the line through both crossings; h is half their
    // separation. Two radii of 5 with centres 8 apart give a = 4 and h = 3.
    double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    double h2 = r1 * r1 - a * a;
    AcGeVector2d u = (c2 - c1) * (1 / d);
    AcGePoint2d m = c1 + u * a;
    // Circles that touch give one point. Rounding can make h2 slightly negative here, so this must
    // come before the square root.
    if (h2 <= tol * tol) {
        pts.push_back(m);
        return;
    }
    double h = std::sqrt(h2);
    pts.push_back(m + AcGeVector2d(-u.y, u.x) * h);
    pts.push_back(m - AcGeVector2d(-u.y, u.x) * h);
}

static void lineCircle(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, double r,
                       std::vector<AcGePoint2d>& pts, double tol) {
    AcGeVector2d d = b - a;
    double l = d.length();
    if (l == 0) return;
    AcGeVector2d u = d * (1 / l);
    // Drops a perpendicular from the centre to the line; the crossings lie equally far on either
    // side of its foot.
    double t = (c - a).dotProduct(u);
    AcGePoint2d foot = a + u * t;
    double dist = foot.distanceTo(c);
    if (dist > r + tol) return;
    double h2 = r * r - dist * dist;
    if (h2 <= tol * tol) {
        pts.push_back(foot);
        return;
    }
    double h = std::sqrt(h2);
    pts.push_back(foot + u * h);
    pts.push_back(foot - u * h);
}

void intersect(const Seg& a, const Seg& b, bool extendA, bool extendB, std::vector<AcGePoint2d>& out, double tol) {
    std::vector<AcGePoint2d> pts;
    if (!a.arc && !b.arc) {
        AcGeVector2d da = a.p1 - a.p0, db = b.p1 - b.p0;
        double den = da.crossProduct(db);
        double la = da.length(), lb = db.length();
        // The cross product is la · lb · sin(angle), so dividing out the lengths makes this a test
        // of direction alone. Overlapping collinear lines give no points either.
        if (la == 0 || lb == 0 || std::fabs(den) <= 1e-12 * la * lb) return;  // parallel
        double t = (b.p0 - a.p0).crossProduct(db) / den;
        pts.push_back(a.p0 + da * t);
    } else if (a.arc && b.arc) {
        circleCircle(a.c, a.r, b.c, b.r, pts, tol);
    } else if (a.arc) {
        lineCircle(b.p0, b.p1, a.c, a.r, pts, tol);
    } else {
        lineCircle(a.p0, a.p1, b.c, b.r, pts, tol);
    }
    for (const auto& p : pts)
        if ((extendA || onSeg(a, p, tol)) && (extendB || onSeg(b, p, tol))) addUnique(out, p, tol);
}

AcGePoint2d closestPoint(const Seg& s, const AcGePoint2d& p, bool extend) {
    if (!s.arc) {
        double t = s.paramOf(p);
        if (!extend) t = std::clamp(t, 0.0, 1.0);
        return s.pointAt(t);
    }
    double d = p.distanceTo(s.c);
    // From the centre every point of the arc is equally near, so its start angle is taken.
    double a = d > 0 ? std::atan2(p.y - s.c.y, p.x - s.c.x) : s.a0;
    if (extend || s.containsAngle(a, 0)) return polar(s.c, a, s.r);
    return p.distanceTo(s.p0) <= p.distanceTo(s.p1) ? s.p0 : s.p1;
}

void extents(const Seg& s, AcGePoint2d& lo, AcGePoint2d& hi) {
    // Only widens the box, so the caller must set lo and hi beforehand.
    auto add = [&](const AcGePoint2d& p) {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
    };
    add(s.p0);
    add(s.p1);
    if (s.arc)
        for (int q = 0; q < 4; ++q) {
            // Besides its ends, an arc can reach furthest only at 0, 90, 180 and 270 degrees, and
            // those count only where it passes them.
            double a = q * kPi / 2;
            if (s.containsAngle(a, 0)) add(polar(s.c, a, s.r));
        }
}

static Seg offsetSeg(const Seg& s, double d) {
    if (!s.arc) {
        AcGeVector2d t = (s.p1 - s.p0).normal();
        AcGeVector2d right{t.y, -t.x};
        return Seg::line(s.p0 + right * d, s.p1 + right * d);
    }
    // Right of travel is outward on a counter-clockwise arc and inward on a clockwise one.
    double r = s.sweep >= 0 ? s.r + d : s.r - d;
    // The radius may come out zero or negative when the offset is larger than the arc allows;
    // offsetChain checks for that.
    return Seg::arcOf(s.c, r, s.a0, s.sweep);
}

static void setStart(Seg& s, const AcGePoint2d& p) {
    if (!s.arc) {
        s.p0 = p;
        return;
    }
    double a = std::atan2(p.y - s.c.y, p.x - s.c.x);
    // The end angle and the direction of travel stay fixed; the sweep is worked out again from the
    // new start.
    double end = s.a0 + s.sweep;
    double sw = s.sweep >= 0 ? normalizeAngle(end - a) : -normalizeAngle(a - end);
    // Normalizing turns a full turn into 0. If the arc swept more than a half circle before, the 0
    // is read as a whole circle, not as an empty arc.
    if (std::fabs(sw) < 1e-12 && std::fabs(s.sweep) > kPi) sw = s.sweep >= 0 ? k2Pi : -k2Pi;
    s = Seg::arcOf(s.c, s.r, a, sw);
}

static void setEnd(Seg& s, const AcGePoint2d& p) {
    if (!s.arc) {
        s.p1 = p;
        return;
    }
    double a = std::atan2(p.y - s.c.y, p.x - s.c.x);
    double sw = s.sweep >= 0 ? normalizeAngle(a - s.a0) : -normalizeAngle(s.a0 - a);
    if (std::fabs(sw) < 1e-12 && std::fabs(s.sweep) > kPi) sw = s.sweep >= 0 ? k2Pi : -k2Pi;
    s = Seg::arcOf(s.c, s.r, s.a0, sw);
}

bool offsetChain(const std::vector<Seg>& chain, bool closed, double d, std::vector<Seg>& out) {
    // Clearing comes first, so chain and out must not be the same vector. A positive d moves to
    // the right of travel. A false return means an arc shrank to nothing, which may leave some
    // pieces in out, or that no piece had any length.
    out.clear();
    for (const auto& s : chain) {
        // A piece without length has no direction to offset along.
        if (s.length() <= 0) continue;
        Seg o = offsetSeg(s, d);
        if (o.arc && o.r <= 0) return false;
        out.push_back(o);
    }
    if (out.empty()) return false;
    size_t n = out.size();
    // A closed chain has one more joint, from the last piece back to the first.
    size_t joints = closed ? n : n - 1;
    const double tol = AcGeContext::gTol.equalPoint();
    for (size_t i = 0; i < joints; ++i) {
        Seg& a = out[i];
        Seg& b = out[(i + 1) % n];
        if (a.p1.distanceTo(b.p0) <= tol) continue;
        std::vector<AcGePoint2d> pts;
        // Both pieces are extended, so one call trims overlaps and fills gaps. For (0, 0), (10,
        // 0), (10, 10) with d = 1 the pieces end at (10, -1) and start at (11, 0), and they meet
        // at (11, -1).
        intersect(a, b, true, true, pts, tol);
        if (pts.empty()) {
            // Tangent neighbours moved apart: bridge them with a straight piece.
            setEnd(a, a.p1);
            continue;
        }
        // An arc can cross its neighbour twice; the crossing nearest the old end keeps the corner
        // where it was.
        AcGePoint2d best = pts.front();
        for (const auto& p : pts)
            if (p.distanceTo(a.p1) < best.distanceTo(a.p1)) best = p;
        setEnd(a, best);
        setStart(b, best);
    }
    // Pieces that did not meet are joined by straight bridges.
    std::vector<Seg> joined;
    for (size_t i = 0; i < n; ++i) {
        joined.push_back(out[i]);
        // This runs after every joint is settled, because the last joint of a closed chain still
        // moves the start of the first piece.
        if (i + 1 < n || closed) {
            const Seg& next = out[(i + 1) % n];
            if (out[i].p1.distanceTo(next.p0) > tol) joined.push_back(Seg::line(out[i].p1, next.p0));
        }
    }
    out.swap(joined);
    return true;
}

}  // namespace acge
