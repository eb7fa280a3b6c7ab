/*
 * Works out the geometry of ellipses, splines and leaders: points, parameters, lengths, transforms
 * and the flat segments that stand for them. Ellipses and splines share a sampling table of points
 * and running lengths, which serves the nearest-point searches, the spline lengths and the chord
 * output. It is rebuilt for each query, so an edit leaves nothing stale behind. A spline made from
 * fit points derives its knots and control points from them, while editing control points drops
 * the fit points. Leaders are plain vertex lists with an optional arrowhead.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "arx/AcDbEntities.h"
#include "arx/AcDbInternal.h"
#include "arx/AcDimensionFormat.h"
#include "arx/AcGiTraits.h"

using acge::k2Pi;
using acge::kPi;
using acge::Seg;

namespace {

// Shared by the curves drawn through chords: where the parameter lies along sampled points.
struct Sampled {
    // The three vectors run in parallel: entry i of each belongs to the same sample. The binary
    // searches below need t and dist in ascending order.
    std::vector<double> t;
    std::vector<AcGePoint3d> p;
    std::vector<double> dist;  // running length
};

// Takes n + 1 samples, both ends included: t0 = 0, t1 = 2 and n = 4 give 0, 0.5, 1, 1.5, 2.
// Lengths are summed over chords, so on a bend they fall slightly short of the true arc.
template <class Eval>
Sampled sample(double t0, double t1, int n, Eval eval) {
    Sampled s;
    for (int i = 0; i <= n; ++i) {
        double t = t0 + (t1 - t0) * i / n;
        s.t.push_back(t);
        s.p.push_back(eval(t));
        s.dist.push_back(i ? s.dist.back() + s.p[i].distanceTo(s.p[i - 1]) : 0);
    }
    return s;
}

double distAt(const Sampled& s, double t) {
    if (s.t.size() < 2) return 0;
    auto it = std::upper_bound(s.t.begin(), s.t.end(), t);
    // Keeps both i - 1 and i valid: at the last sample upper_bound returns end(), and the clamp
    // brings that back to the last interval.
    size_t i = std::clamp<size_t>(it - s.t.begin(), 1, s.t.size() - 1);
    double f = (t - s.t[i - 1]) / (s.t[i] - s.t[i - 1]);
    // Clamping f makes a parameter just outside the range, which callers tolerate to 1e-9, read as
    // the length at that end.
    return s.dist[i - 1] + (s.dist[i] - s.dist[i - 1]) * std::clamp(f, 0.0, 1.0);
}

// The inverse of distAt. With lengths 0, 2, 6 at t = 0, 1, 2, a distance of 3 falls in the second
// interval with f = 0.25 and gives t = 1.25.
double paramAtDist(const Sampled& s, double d) {
    auto it = std::lower_bound(s.dist.begin(), s.dist.end(), d);
    size_t i = std::clamp<size_t>(it - s.dist.begin(), 1, s.dist.size() - 1);
    double span = s.dist[i] - s.dist[i - 1];
    // Coinciding samples have no span between them; the interval's start is taken instead of
    // dividing by zero.
    double f = span > 0 ? (d - s.dist[i - 1]) / span : 0;
    return s.t[i - 1] + (s.t[i] - s.t[i - 1]) * std::clamp(f, 0.0, 1.0);
}

// The parameter of the nearest sample, refined by halving around it.
template <class Eval>
double nearestParam(const Sampled& s, const AcGePoint3d& p, Eval eval) {
    size_t best = 0;
    for (size_t i = 1; i < s.p.size(); ++i)
        if (s.p[i].distanceTo(p) < s.p[best].distanceTo(p)) best = i;
    // The bracket reaches one sample to either side of the best one, and is one-sided at an end of
    // the range.
    double lo = s.t[best > 0 ? best - 1 : 0], hi = s.t[std::min(best + 1, s.t.size() - 1)];
    // Each round drops a third of the bracket, so 60 rounds shrink it to about 3e-11 of its width.
    // This relies on the distance having a single minimum inside it.
    for (int k = 0; k < 60; ++k) {
        double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (eval(a).distanceTo(p) < eval(b).distanceTo(p)) hi = b;
        else lo = a;
    }
    return (lo + hi) / 2;
}

// Appends to out without clearing it; n + 1 samples give n segments, and z is dropped.
void chords(const Sampled& s, std::vector<Seg>& out) {
    for (size_t i = 1; i < s.p.size(); ++i) out.push_back(Seg::line(s.p[i - 1].convert2d(), s.p[i].convert2d()));
}

constexpr int kSamples = 256;

}  // namespace

// ---- ellipse ----

ACRX_DXF_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, "ELLIPSE", "")

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                         double radiusRatio, double startParam, double endParam) {
    set(center, normal, majorAxis, radiusRatio, startParam, endParam);
}

ARX_ENT_SETTER(AcDbEllipse, setCenter, const AcGePoint3d&, m_center)

Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGeVector3d& majorAxis,
                                   double radiusRatio, double startParam, double endParam) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // The negated comparison refuses a NaN ratio too. The slack above 1 admits a circle whose
    // ratio was rounded up; it is cut back to 1 below. All checks come before the first write, so
    // a refused call changes nothing.
    if (majorAxis.isZeroLength() || normal.isZeroLength() || !(radiusRatio > 0) || radiusRatio > 1 + 1e-12)
        return Acad::eInvalidInput;
    m_center = center;
    m_normal = normal.normal();
    m_major = majorAxis;
    m_ratio = std::min(radiusRatio, 1.0);
    // The start is normalised and the end runs on from it, so m_t1 may pass 2π: 3π/2 to π/2 is
    // stored as 3π/2 to 5π/2. A difference of a whole turn is caught first, since normalising it
    // would give 0.
    m_t0 = acge::normalizeAngle(startParam);
    m_t1 = m_t0 + (std::fabs(endParam - startParam) >= k2Pi - 1e-12 ? k2Pi : acge::normalizeAngle(endParam - startParam));
    // Equal parameters mean the whole ellipse, not an empty one.
    if (m_t1 == m_t0) m_t1 = m_t0 + k2Pi;
    return Acad::eOk;
}

// Derived, not stored, so it follows the other axis fields. Normal (0, 0, 1), major axis (4, 0, 0)
// and ratio 0.5 give (0, 2, 0).
AcGeVector3d AcDbEllipse::minorAxis() const { return m_normal.crossProduct(m_major) * m_ratio; }
bool AcDbEllipse::isClosed() const { return m_t1 - m_t0 >= k2Pi - 1e-12; }

Acad::ErrorStatus AcDbEllipse::getStartParam(double& p) const {
    p = m_t0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getEndParam(double& p) const {
    p = m_t1;
    return Acad::eOk;
}

// The parameter is not wrapped: on an arc stored from 3π/2 to 5π/2, π/2 is refused although 5π/2
// names the same point.
Acad::ErrorStatus AcDbEllipse::getPointAtParam(double t, AcGePoint3d& p) const {
    if (t < m_t0 - 1e-9 || t > m_t1 + 1e-9) return Acad::eInvalidInput;
    p = m_center + m_major * std::cos(t) + minorAxis() * std::sin(t);
    return Acad::eOk;
}

static Sampled ellipseSamples(const AcDbEllipse& e) {
    return sample(e.startParam(), e.endParam(), kSamples, [&](double t) {
        return e.center() + e.majorAxis() * std::cos(t) + e.minorAxis() * std::sin(t);
    });
}

Acad::ErrorStatus AcDbEllipse::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    auto eval = [&](double t) { return m_center + m_major * std::cos(t) + minorAxis() * std::sin(t); };
    double t = nearestParam(ellipseSamples(*this), p, eval);
    // The nearest point is accepted only if p really lies on the curve, within a tolerance that
    // grows with the major radius above 1.
    if (eval(t).distanceTo(p) > std::max(AcGeContext::gTol.equalPoint(), 1e-9) * std::max(1.0, m_major.length()))
        return Acad::eInvalidInput;
    param = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getDistAtParam(double param, double& dist) const {
    if (param < m_t0 - 1e-9 || param > m_t1 + 1e-9) return Acad::eInvalidInput;
    // Finer than the chords: Simpson's rule on the speed |p'(t)|.
    int n = 2 * kSamples;
    // Simpson's rule needs an even number of intervals, which doubling kSamples ensures.
    double h = (param - m_t0) / n, s = 0;
    auto speed = [&](double t) { return (m_major * -std::sin(t) + minorAxis() * std::cos(t)).length(); };
    for (int i = 0; i <= n; ++i) s += speed(m_t0 + i * h) * (i == 0 || i == n ? 1 : i % 2 ? 4 : 2);
    // On a circle of radius 2 the speed is 2 throughout and the weights add up to 3n, so this
    // gives twice the swept angle.
    dist = s * h / 3;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getParamAtDist(double dist, double& param) const {
    double total;
    getDistAtParam(m_t1, total);
    if (dist < -1e-9 || dist > total + 1e-9) return Acad::eInvalidInput;
    // Length does not fall as the parameter grows, so bisection works. Each of the 60 steps runs
    // the whole integral again, which makes this far dearer than getDistAtParam.
    double lo = m_t0, hi = m_t1;
    for (int k = 0; k < 60; ++k) {
        double mid = (lo + hi) / 2, d;
        getDistAtParam(mid, d);
        (d < dist ? lo : hi) = mid;
    }
    param = (lo + hi) / 2;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getArea(double& area) const {
    double a = m_major.length(), b = a * m_ratio;
    // A closed ellipse is π a b; an elliptical arc is closed by its chord.
    double dt = m_t1 - m_t0;
    // Sector less triangle: a = 2, b = 1 and a quarter turn give π/2 - 1, about 0.571. At a full
    // turn the sine vanishes and π a b is left.
    area = a * b * (dt - std::sin(dt)) / 2;
    return Acad::eOk;
}

// Turns two conjugate half-axes, which need not be at right angles, into a true major and minor
// pair. Returns false when they collapse to a line or a point, or when set() refuses the result.
bool arxEllipseThrough(const AcGePoint3d& c, const AcGeVector3d& u, const AcGeVector3d& v, double t0, double t1,
                       AcDbEllipse& out) {
    // The major axis is the longest of the points c + u cos t + v sin t, where tan 2t = 2 u.v / (u.u - v.v);
    // there the curve runs at right angles to it, so the minor axis lies a quarter turn on.
    const double phase = 0.5 * std::atan2(2 * u.dotProduct(v), u.lengthSqrd() - v.lengthSqrd());
    // For u = (1, 0, 0) and v = (1, 1, 0) the phase is about 58.3 degrees and the half-axes come
    // out near 1.618 and 0.618.
    const AcGeVector3d major = u * std::cos(phase) + v * std::sin(phase);
    const AcGeVector3d minor = v * std::cos(phase) - u * std::sin(phase);
    const double a = major.length(), b = minor.length();
    if (!(a > 0) || !(b > 1e-12 * a)) return false;
    // The normal turns the major axis onto the minor one, so the parameters keep their points
    // (a mirror gives the opposite normal, as an ellipse mirrored here has).
    const AcGeVector3d normal = major.crossProduct(minor).normal();
    const bool whole = t1 - t0 >= acge::k2Pi - 1e-12;
    // The point at t on u and v lies at t - phase on the new axes, hence the shift. A whole
    // ellipse has no ends to keep, so it starts at 0.
    return out.set(c, normal, major, std::min(1.0, b / a), whole ? 0 : t0 - phase, whole ? acge::k2Pi : t1 - phase) ==
           Acad::eOk;
}

// Gives the ellipse that a circle or arc parallel to the XY plane becomes under m. The caller owns
// the result; null means its image is no ellipse.
AcDbEntity* arxEllipseCopy(const AcDbEntity& from, const AcGePoint3d& center, double radius, double t0, double t1,
                           const AcGeMatrix3d& m) {
    AcGeVector3d u(radius, 0, 0), v(0, radius, 0);
    AcGePoint3d c = center;
    u.transformBy(m);
    v.transformBy(m);
    c.transformBy(m);
    auto* e = new AcDbEllipse();
    if (!arxEllipseThrough(c, u, v, t0, t1, *e)) {
        delete e;
        return nullptr;
    }
    e->setPropertiesFrom(&from);
    return e;
}

Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // Taken before any field changes, because minorAxis() is computed from m_major and m_normal.
    AcGeVector3d minor = minorAxis();
    if (!m.isUniScaledOrtho()) {
        // Its axes stay conjugate under the map, though no longer at right angles.
        AcGeVector3d major = m_major;
        // The work is done on copies, so a refused result leaves this ellipse as it was.
        AcGePoint3d c = m_center;
        major.transformBy(m);
        minor.transformBy(m);
        c.transformBy(m);
        return arxEllipseThrough(c, major, minor, m_t0, m_t1, *this) ? Acad::eOk : Acad::eCannotScaleNonUniformly;
    }
    // A uniform scale keeps the ratio and the parameters, so only centre, major axis and normal
    // change.
    m_center.transformBy(m);
    m_major.transformBy(m);
    minor.transformBy(m);
    // A mirror turns the minor axis round: the normal follows so the parameters keep their points.
    m_normal = m_major.crossProduct(minor).normal();
    return Acad::eOk;
}

void AcDbEllipse::segments(std::vector<Seg>& out) const { chords(ellipseSamples(*this), out); }

// ---- spline ----

ACRX_DXF_DEFINE_MEMBERS(AcDbSpline, AcDbCurve, "SPLINE", "")

AcDbSpline::AcDbSpline(int degree, bool, bool, bool, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                       const AcGeDoubleArray& weights, double, double) {
    setNurbsData(degree, controlPoints, knots, weights);
}

// Order is degree plus one, so order 4 asks for a cubic. fit() may lower the degree further when
// points are few.
AcDbSpline::AcDbSpline(const AcGePoint3dArray& fitPoints, int order, double) : m_degree(std::clamp(order - 1, 1, 3)) {
    m_fit = fitPoints;
    fit();
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, const AcGePoint3dArray& ctrl, const AcGeDoubleArray& knots,
                                           const AcGeDoubleArray& weights) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // A spline of degree p on n control points has n + p + 1 knots: 4 points at degree 3 take 8.
    // Weights are either absent, counting as 1, or one per control point.
    if (degree < 1 || degree > 25 || ctrl.size() < (size_t)degree + 1 || knots.size() != ctrl.size() + degree + 1 ||
        (!weights.empty() && weights.size() != ctrl.size()))
        return Acad::eInvalidInput;
    // Knots may repeat but not fall; the negated test also refuses NaN.
    for (size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1])) return Acad::eInvalidInput;
    // The curve is defined between these two knots, so they must enclose a real range.
    if (!(knots[ctrl.size()] > knots[degree])) return Acad::eInvalidInput;
    // Positive weights keep the final division in evaluate() away from zero.
    for (double w : weights)
        if (!(w > 0)) return Acad::eInvalidInput;
    m_degree = degree;
    m_ctrl = ctrl;
    m_knots = knots;
    m_weights = weights;
    m_fit.clear();
    return Acad::eOk;
}

// Global interpolation through the fit points with chord-length parameters and averaged knots.
void AcDbSpline::fit() {
    size_t n = m_fit.size();
    m_weights.clear();
    // Fewer than two points make no curve. Without knots, evaluate() returns the single point, or
    // the origin when there is none.
    if (n < 2) {
        m_ctrl = m_fit;
        m_knots.clear();
        return;
    }
    // Past a few hundred points the dense solve costs too much; the points are joined straight.
    int p = n > 200 ? 1 : std::min<int>(m_degree, (int)n - 1);
    // Stored because the knot count and evaluate() depend on it; later refits start from this
    // lowered degree.
    m_degree = p;
    std::vector<double> u(n, 0);
    double total = 0;
    for (size_t i = 1; i < n; ++i) total += m_fit[i].distanceTo(m_fit[i - 1]);
    // Points at x = 0, 1, 4 give u = 0, 0.25, 1. If all points coincide, even spacing avoids
    // dividing by zero.
    for (size_t i = 1; i < n; ++i) u[i] = total > 0 ? u[i - 1] + m_fit[i].distanceTo(m_fit[i - 1]) / total : double(i) / (n - 1);
    // Set exactly, because basis() compares t with 1.0 and a rounded sum could miss it.
    u[n - 1] = 1;
    // The p + 1 zeros in front and p + 1 ones behind tie the curve to its end points. Between them
    // each knot averages p parameters: u = 0, 0.25, 0.5, 1 at p = 2 gives 0, 0, 0, 0.375, 1, 1, 1.
    m_knots.assign(n + p + 1, 0);
    for (size_t j = 1; j + p < n; ++j) {
        double s = 0;
        for (size_t i = j; i < j + p; ++i) s += u[i];
        m_knots[j + p] = s / p;
    }
    for (size_t j = n; j < n + p + 1; ++j) m_knots[j] = 1;
    // Also the fallback if the solve below gives up: m_ctrl is overwritten only once the
    // elimination has finished.
    m_ctrl = m_fit;
    if (p == 1) return;  // the knots above make the points themselves the control points
    // Basis matrix N(u_i) and solve N · P = Q for each coordinate (dense, small n).
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0));
    // The Cox-de Boor recursion for basis function i of degree k. The lambda is handed itself as
    // self in order to recurse, and terms over an empty knot span count as zero.
    auto basis = [&](size_t i, int k, double t, auto&& self) -> double {
        if (k == 0) {
            // Spans are half-open, so t = 1 would belong to none; the last non-empty span takes
            // it.
            if (t == 1.0) return i + 1 < m_knots.size() && m_knots[i] < 1 && m_knots[i + 1] == 1 ? 1 : 0;
            return m_knots[i] <= t && t < m_knots[i + 1] ? 1 : 0;
        }
        double l = m_knots[i + k] - m_knots[i], r = m_knots[i + k + 1] - m_knots[i + 1];
        double v = 0;
        if (l > 0) v += (t - m_knots[i]) / l * self(i, k - 1, t, self);
        if (r > 0) v += (m_knots[i + k + 1] - t) / r * self(i + 1, k - 1, t, self);
        return v;
    };
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c) a[r][c] = basis(c, p, u[r], basis);
    std::vector<std::vector<double>> b(n, std::vector<double>(3));
    for (size_t r = 0; r < n; ++r) b[r] = {m_fit[r].x, m_fit[r].y, m_fit[r].z};
    // Gauss-Jordan elimination with row pivoting: each column is cleared above and below its
    // pivot, so only the diagonal is left to divide by.
    for (size_t c = 0; c < n; ++c) {
        size_t piv = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
        std::swap(a[c], a[piv]);
        std::swap(b[c], b[piv]);
        if (std::fabs(a[c][c]) < 1e-14) return;  // coincident points: keep them as control points
        for (size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            double f = a[r][c] / a[c][c];
            if (f == 0) continue;
            for (size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
            for (int k = 0; k < 3; ++k) b[r][k] -= f * b[c][k];
        }
    }
    for (size_t r = 0; r < n; ++r) m_ctrl[r] = AcGePoint3d(b[r][0] / a[r][r], b[r][1] / a[r][r], b[r][2] / a[r][r]);
}

AcGePoint3d AcDbSpline::evaluate(double t) const {
    size_t n = m_ctrl.size();
    int p = m_degree;
    if (n == 0) return AcGePoint3d::kOrigin;
    // Knots that do not match the control points, as with a single fit point, give no span to
    // search.
    if (m_knots.size() != n + p + 1) return m_ctrl.front();
    t = std::clamp(t, m_knots[p], m_knots[n]);
    // Finds the knot span holding t; stopping at n - 1 lets the end of the range use the last
    // span. Only control points k - p to k affect the result.
    size_t k = p;
    while (k + 1 < n && t >= m_knots[k + 1]) ++k;
    // de Boor in homogeneous coordinates.
    std::vector<double> x(p + 1), y(p + 1), z(p + 1), w(p + 1);
    for (int j = 0; j <= p; ++j) {
        size_t i = k - p + j;
        double wt = m_weights.empty() ? 1 : m_weights[i];
        x[j] = m_ctrl[i].x * wt;
        y[j] = m_ctrl[i].y * wt;
        z[j] = m_ctrl[i].z * wt;
        w[j] = wt;
    }
    // j runs downwards because each step needs x[j - 1] from the previous round. For degree 1 with
    // values 0 and 10, knots 0, 0, 1, 1 and t = 0.3, a is 0.3 and the result 3.
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            size_t i = k - p + j;
            double den = m_knots[i + p - r + 1] - m_knots[i];
            double a = den > 0 ? (t - m_knots[i]) / den : 0;
            x[j] = (1 - a) * x[j - 1] + a * x[j];
            y[j] = (1 - a) * y[j - 1] + a * y[j];
            z[j] = (1 - a) * z[j - 1] + a * z[j];
            w[j] = (1 - a) * w[j - 1] + a * w[j];
        }
    return {x[p] / w[p], y[p] / w[p], z[p] / w[p]};
}

bool AcDbSpline::isClosed() const {
    // Judged by whether the ends meet, not by a flag. The outermost knots may lie beyond the
    // curve's range, but evaluate() clamps them into it.
    return m_ctrl.size() > 2 && evaluate(m_knots.empty() ? 0 : m_knots.front()).isEqualTo(evaluate(m_knots.empty() ? 0 : m_knots.back()));
}

Acad::ErrorStatus AcDbSpline::getControlPointAt(int i, AcGePoint3d& p) const {
    if (i < 0 || i >= numControlPoints()) return Acad::eInvalidIndex;
    p = m_ctrl[i];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setControlPointAt(int i, const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i < 0 || i >= numControlPoints()) return Acad::eInvalidIndex;
    m_ctrl[i] = p;
    m_fit.clear();  // the curve no longer passes through them
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getFitPointAt(int i, AcGePoint3d& p) const {
    if (i < 0 || i >= numFitPoints()) return Acad::eInvalidIndex;
    p = m_fit[i];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setFitPointAt(int i, const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i < 0 || i >= numFitPoints()) return Acad::eInvalidIndex;
    m_fit[i] = p;
    // Rebuilds all knots and control points, so moving one fit point can alter the curve well away
    // from it.
    fit();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getStartParam(double& p) const {
    // The range starts at the knot with index degree, not at the first knot; without knots it is
    // 0.
    p = m_knots.size() > (size_t)m_degree ? m_knots[m_degree] : 0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getEndParam(double& p) const {
    p = m_knots.size() > m_ctrl.size() ? m_knots[m_ctrl.size()] : 0;
    return Acad::eOk;
}

static Sampled splineSamples(const AcDbSpline& s, const std::function<AcGePoint3d(double)>& eval) {
    double a, b;
    s.getStartParam(a);
    s.getEndParam(b);
    return sample(a, b, kSamples, eval);
}

Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& p) const {
    double a, b;
    getStartParam(a);
    getEndParam(b);
    if (m_ctrl.empty() || param < a - 1e-9 || param > b + 1e-9) return Acad::eInvalidInput;
    p = evaluate(param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getParamAtPoint(const AcGePoint3d& p, double& param) const {
    if (m_ctrl.empty()) return Acad::eDegenerateGeometry;
    auto eval = [&](double t) { return evaluate(t); };
    double t = nearestParam(splineSamples(*this, eval), p, eval);
    // This tolerance is absolute, unlike the ellipse's, which grows with size.
    if (evaluate(t).distanceTo(p) > 1e-6) return Acad::eInvalidInput;
    param = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getDistAtParam(double param, double& dist) const {
    double a, b;
    getStartParam(a);
    getEndParam(b);
    if (param < a - 1e-9 || param > b + 1e-9) return Acad::eInvalidInput;
    // Measured along the chords, as in getParamAtDist, so the two stay inverse to each other.
    dist = distAt(splineSamples(*this, [&](double t) { return evaluate(t); }), param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getParamAtDist(double dist, double& param) const {
    Sampled s = splineSamples(*this, [&](double t) { return evaluate(t); });
    if (dist < -1e-9 || dist > s.dist.back() + 1e-9) return Acad::eInvalidInput;
    param = paramAtDist(s, dist);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    // An affine map of the control points maps the whole curve, so knots and weights stay. The fit
    // points move along to remain on it.
    for (auto& p : m_ctrl) p.transformBy(m);
    for (auto& p : m_fit) p.transformBy(m);
    return Acad::eOk;
}

void AcDbSpline::segments(std::vector<Seg>& out) const {
    // A lone control point would otherwise yield 256 segments of zero length.
    if (m_ctrl.size() < 2) return;
    chords(splineSamples(*this, [&](double t) { return evaluate(t); }), out);
}

// ---- leader ----

ACRX_DXF_DEFINE_MEMBERS(AcDbLeader, AcDbCurve, "LEADER", "")

Acad::ErrorStatus AcDbLeader::appendVertex(const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_v.push_back(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::setVertexAt(int i, const AcGePoint3d& p) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (i < 0 || i >= numVertices()) return Acad::eInvalidIndex;
    m_v[i] = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::removeLastVertex() {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (m_v.empty()) return Acad::eInvalidIndex;
    m_v.pop_back();
    return Acad::eOk;
}

AcGePoint3d AcDbLeader::vertexAt(int i) const {
    // A bad index yields the origin, which can also be a real vertex, so callers needing the
    // difference must check the index first.
    return i >= 0 && i < numVertices() ? m_v[i] : AcGePoint3d::kOrigin;
}

ARX_ENT_SETTER(AcDbLeader, setDimensionStyle, const AcDbObjectId&, m_style)

Acad::ErrorStatus AcDbLeader::enableArrowHead() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_arrow = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::disableArrowHead() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_arrow = false;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::attachAnnotation(const AcDbObjectId& id) {
    if (!writable()) return Acad::eNotOpenForWrite;
    if (id.isNull()) return Acad::eNullObjectId;
    // A leader outside any database takes an id from any; once it is in one, the two must match.
    if (database() && id.database() != database()) return Acad::eWrongDatabase;
    m_annotation = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::detachAnnotation() {
    if (!writable()) return Acad::eNotOpenForWrite;
    m_annotation.setNull();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLeader::transformBy(const AcGeMatrix3d& m) {
    if (!writable()) return Acad::eNotOpenForWrite;
    for (auto& p : m_v) p.transformBy(m);
    return Acad::eOk;
}

void AcDbLeader::segments(std::vector<Seg>& out) const {
    for (size_t i = 1; i < m_v.size(); ++i) out.push_back(Seg::line(m_v[i - 1].convert2d(), m_v[i].convert2d()));
}

// The path, and at its first vertex the style's leader arrowhead (DIMLDRBLK) of arrow size.
void AcDbLeader::draw(AcGiPrimitives& gi) const {
    AcDbEntity::draw(gi);
    if (!m_arrow || m_v.size() < 2) return;
    // Runs from the second vertex to the first, so the head points outward along the first leg. If
    // the two coincide there is no direction and no head is drawn.
    const AcGeVector3d pointing = m_v[0] - m_v[1];
    if (pointing.isZeroLength()) return;
    const AcDbDimStyleTableRecord* s = styleRecord();
    AcDbVoidPtrArray parts;
    // Without a style record the block name is passed empty. The size is the product of both
    // settings: 2.5 at scale 2 gives 5.
    arxArrowParts(database(), s ? s->dimldrblk : std::string(), m_v[0], pointing, dimasz() * dimscale(), 0, parts);
    ArxDrawScope scope = arxBlockScope(*this);
    ArxDrawScopeUse use(scope);
    // The parts are heap objects that this loop owns, so each is deleted once drawn.
    for (void* p : parts) {
        auto* e = static_cast<AcDbEntity*>(p);
        arxDrawEntity(gi, *e);
        delete e;
    }
}
