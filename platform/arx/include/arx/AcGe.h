// Geometry of the CAD host: points, vectors, matrices and the tolerance every comparison uses.
#pragma once

#include <cmath>
#include <vector>

class AcGeTol {
public:
    AcGeTol() = default;
    AcGeTol(double point, double vector) : m_point(point), m_vector(vector) {}
    double equalPoint() const { return m_point; }
    double equalVector() const { return m_vector; }
    void setEqualPoint(double t) { m_point = t; }
    void setEqualVector(double t) { m_vector = t; }

private:
    double m_point = 1e-10;
    double m_vector = 1e-12;
};

// The process-wide tolerance; modules may tighten or loosen it at start-up.
struct AcGeContext {
    static AcGeTol gTol;
};

class AcGeMatrix3d;
class AcGeMatrix2d;

class AcGeVector2d {
public:
    double x = 0, y = 0;
    AcGeVector2d() = default;
    AcGeVector2d(double ax, double ay) : x(ax), y(ay) {}
    static const AcGeVector2d kXAxis, kYAxis;
    double length() const { return std::hypot(x, y); }
    double angle() const;  // angle from the X axis, [0, 2π)
    AcGeVector2d normal() const;
    double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
    double crossProduct(const AcGeVector2d& v) const { return x * v.y - y * v.x; }
    AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-() const { return {-x, -y}; }
    AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
    bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
};

class AcGePoint2d {
public:
    double x = 0, y = 0;
    AcGePoint2d() = default;
    AcGePoint2d(double ax, double ay) : x(ax), y(ay) {}
    static const AcGePoint2d kOrigin;
    double distanceTo(const AcGePoint2d& p) const { return std::hypot(p.x - x, p.y - y); }
    AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
    AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
    AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
};

class AcGeVector3d {
public:
    double x = 0, y = 0, z = 0;
    AcGeVector3d() = default;
    AcGeVector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    static const AcGeVector3d kIdentity, kXAxis, kYAxis, kZAxis;

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    double lengthSqrd() const { return x * x + y * y + z * z; }
    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
    AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol) { return *this = normal(tol); }
    double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
    AcGeVector3d crossProduct(const AcGeVector3d& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // Angle in [0, π] between the two vectors.
    double angleTo(const AcGeVector3d& v) const;
    // Angle in [0, 2π) turning this vector onto v counter-clockwise about the reference axis.
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
    // The part of the vector lying in the plane with the given normal.
    AcGeVector3d orthoProject(const AcGeVector3d& planeNormal) const;
    AcGeVector3d perpVector() const;
    AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis);
    AcGeVector3d& transformBy(const AcGeMatrix3d& m);
    bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
    AcGeVector2d convert2d() const { return {x, y}; }

    AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-() const { return {-x, -y, -z}; }
    AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
    AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
    AcGeVector3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
    AcGeVector3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }
    AcGeVector3d& operator*=(double s) { return *this = *this * s; }
    bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};
inline AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }

class AcGePoint3d {
public:
    double x = 0, y = 0, z = 0;
    AcGePoint3d() = default;
    AcGePoint3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    AcGePoint3d(const AcGePoint2d& p) : x(p.x), y(p.y) {}
    static const AcGePoint3d kOrigin;

    double distanceTo(const AcGePoint3d& p) const { return (p - *this).length(); }
    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const {
        return distanceTo(p) <= tol.equalPoint();
    }
    AcGePoint3d& transformBy(const AcGeMatrix3d& m);
    AcGePoint2d convert2d() const { return {x, y}; }
    AcGeVector3d asVector() const { return {x, y, z}; }

    AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    AcGePoint3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
    AcGePoint3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }
    bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
    bool operator!=(const AcGePoint3d& p) const { return !isEqualTo(p); }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
};

using AcGePoint3dArray = std::vector<AcGePoint3d>;
using AcGePoint2dArray = std::vector<AcGePoint2d>;
using AcGeDoubleArray = std::vector<double>;

// A 4×4 affine matrix acting on column vectors.
class AcGeMatrix3d {
public:
    double entry[4][4];
    AcGeMatrix3d();  // identity
    static const AcGeMatrix3d kIdentity;

    AcGeMatrix3d& setToIdentity();
    AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin);
    AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
    AcGeMatrix3d& setToMirroring(const AcGePoint3d& point);
    // Mirror in the plane through the point with the given normal.
    AcGeMatrix3d& setToMirroring(const AcGePoint3d& point, const AcGeVector3d& normal);
    // Coordinate system with the given origin and axes to world.
    AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                 const AcGeVector3d& yAxis, const AcGeVector3d& zAxis);
    static AcGeMatrix3d translation(const AcGeVector3d& v) { return AcGeMatrix3d().setToTranslation(v); }
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin) {
        return AcGeMatrix3d().setToRotation(angle, axis, center);
    }
    static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin) {
        return AcGeMatrix3d().setToScaling(scale, center);
    }
    // World-to-plane matrix for an object coordinate system given by its normal (arbitrary axis rule).
    static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
    static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);

    AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
    AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left) { return *this = left * *this; }
    AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right) { return *this = *this * right; }
    double det() const;
    AcGeMatrix3d inverse() const;  // identity when singular
    AcGeMatrix3d& invert() { return *this = inverse(); }
    bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
    bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const;
    // Uniform scale with orthogonal axes: what arcs and texts can follow without distortion.
    bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
    double scale() const;  // largest axis scale
    AcGeVector3d translationPart() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
    double operator()(int r, int c) const { return entry[r][c]; }
    double& operator()(int r, int c) { return entry[r][c]; }
};

class AcGeScale3d {
public:
    double sx = 1, sy = 1, sz = 1;
    AcGeScale3d() = default;
    explicit AcGeScale3d(double s) : sx(s), sy(s), sz(s) {}
    AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
    double operator[](int i) const { return i == 0 ? sx : i == 1 ? sy : sz; }
    // Takes the axis scales out of the matrix, leaving its rotation and translation.
    AcGeScale3d& removeScale(AcGeMatrix3d& m);
    void getMatrix(AcGeMatrix3d& m) const;
    bool isEqualTo(const AcGeScale3d& s, const AcGeTol& tol = AcGeContext::gTol) const;
};

// A circular arc in space, enough to find the circle through three points.
class AcGeCircArc3d {
public:
    AcGeCircArc3d() = default;
    AcGeCircArc3d(const AcGePoint3d& start, const AcGePoint3d& mid, const AcGePoint3d& end);
    AcGeCircArc3d(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& refVec,
                  double radius, double startAngle, double endAngle);
    bool isValid() const { return m_valid; }
    AcGePoint3d center() const { return m_center; }
    AcGeVector3d normal() const { return m_normal; }
    AcGeVector3d refVec() const { return m_ref; }
    double radius() const { return m_radius; }
    double startAng() const { return m_start; }
    double endAng() const { return m_end; }
    AcGePoint3d startPoint() const;
    AcGePoint3d endPoint() const;

private:
    bool m_valid = false;
    AcGePoint3d m_center;
    AcGeVector3d m_normal = AcGeVector3d::kZAxis;
    AcGeVector3d m_ref = AcGeVector3d::kXAxis;
    double m_radius = 0, m_start = 0, m_end = 0;
};

// Two-dimensional pieces every curve is made of: what intersections, closest points, offsets,
// lengths and extents are computed on. Arcs run counter-clockwise from a0 by sweep > 0.
namespace acge {

constexpr double kPi = 3.14159265358979323846;
constexpr double k2Pi = 2 * kPi;

double normalizeAngle(double a);  // into [0, 2π)

struct Seg {
    bool arc = false;
    AcGePoint2d p0, p1;      // line ends, or arc start and end
    AcGePoint2d c;           // arc centre
    double r = 0;            // arc radius
    double a0 = 0, sweep = 0;  // arc start angle and swept angle (negative: clockwise)

    static Seg line(const AcGePoint2d& a, const AcGePoint2d& b);
    static Seg arcOf(const AcGePoint2d& centre, double radius, double start, double sweep);
    // The segment from a to b with the polyline bulge (tan of a quarter of the swept angle).
    static Seg fromBulge(const AcGePoint2d& a, const AcGePoint2d& b, double bulge);
    double length() const;
    AcGePoint2d pointAt(double t) const;  // t in [0, 1] along the segment
    AcGeVector2d tangentAt(double t) const;
    double paramOf(const AcGePoint2d& p) const;  // nearest t, unclamped for lines
    double bulge() const;
    bool containsAngle(double angle, double tol) const;
};

enum class Extend { kNone, kThis, kArg, kBoth };

// Intersections of two segments; a segment extended is its whole line or circle.
void intersect(const Seg& a, const Seg& b, bool extendA, bool extendB, std::vector<AcGePoint2d>& out,
               double tol);
// The closest point on the segment (on its line or circle when extended).
AcGePoint2d closestPoint(const Seg& s, const AcGePoint2d& p, bool extend);
void extents(const Seg& s, AcGePoint2d& lo, AcGePoint2d& hi);
// Offsets a chain of joined segments to its right by d (left when d < 0), joining the pieces at
// the intersections of their neighbours; false when a piece collapses.
bool offsetChain(const std::vector<Seg>& chain, bool closed, double d, std::vector<Seg>& out);

}  // namespace acge
