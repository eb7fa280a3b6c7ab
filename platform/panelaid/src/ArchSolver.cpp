/*
 * Analyses a plane arch, gable or sloped member as a chain of straight frame elements and offers
 * the results to the interpreter as feArch(). The constructor samples the curve and places nodes
 * at equal steps of length; Solve assembles stiffness and loads, solves the free displacements,
 * and recovers reactions, section forces and, on request, a buckling factor from the same element
 * data. feArch() turns interpreter values into shape, supports and loads and keeps its last solve
 * per thread, so that later calls needing the same solve just pick another number from it. Solver
 * failures travel as ArchError and leave feArch() through archError.
 */
#include <panelaid/ArchSolver.h>
#include <panelaid/Panelaid.h>

#include "FrameElement.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace panelaid {

namespace {

using frame::Mat6;
using frame::Vec6;

// At the limit of 1024 elements this still leaves 8 sample steps per element on average, so
// straight interpolation between samples stays close to the curve.
constexpr int kSamples = 8192;      // points along the curve from which the nodes are placed
constexpr int kMaxElements = 1024;  // keeps one interpreter call bounded
constexpr int kMaxLoads = 1000;
constexpr double kDeg = M_PI / 180;

struct Point {
  double x, y;
};

// t runs from 0 at the left support to 1 at the right one, with y measured from the left support.
// It is a parameter, not a fraction of the length: on an ellipse or parabola equal steps of t
// cover unequal lengths, which the constructor evens out. The x origin differs between kinds, so
// callers may use coordinate differences only.
Point curvePoint(const ArchShape& sh, double t) {
  const double* p = sh.p;
  switch (sh.kind) {
    case ArchShape::Kind::Circle: {
      // The angle falls from 180° - θ0 to θ0, which takes the curve left to right over the top. R
      // = 5 with θ0 = 30° starts at x = -4.33 and peaks at y = 5 - 2.5 = 2.5.
      const double th0 = p[1] * kDeg, phi = (M_PI - th0) - t * (M_PI - 2 * th0);
      return {p[0] * std::cos(phi), p[0] * (std::sin(phi) - std::sin(th0))};
    }
    case ArchShape::Kind::Ellipse: {
      const double th0 = p[2] * kDeg, e = (M_PI - th0) - t * (M_PI - 2 * th0);
      const double h = p[3] != 0 ? p[0] : p[1], v = p[3] != 0 ? p[1] : p[0];
      return {h * std::cos(e), v * (std::sin(e) - std::sin(th0))};
    }
    case ArchShape::Kind::Parabola: {
      const double x = -p[0] + 2 * p[0] * t;
      return {x, p[1] * (1 - x * x / (p[0] * p[0]))};
    }
    case ArchShape::Kind::Gable: {
      const double a = p[1] * kDeg;
      // The bracket climbs from 0 to 1 at t = 0.5 and falls back: L = 5 with α = 30° gives a ridge
      // 2.5 high over a span of 8.66.
      return {2 * p[0] * std::cos(a) * t, p[0] * std::sin(a) * (1 - std::fabs(2 * t - 1))};
    }
    case ArchShape::Kind::Slope: {
      const double a = p[1] * kDeg;
      return {p[0] * std::cos(a) * t, p[0] * std::sin(a) * t};
    }
  }
  return {0, 0};
}

void checkShape(const ArchShape& sh) {
  const double* p = sh.p;
  for (double v : sh.p)
    if (!std::isfinite(v)) throw ArchError("构件几何参数应为有限数");
  switch (sh.kind) {
    case ArchShape::Kind::Circle:
      if (!(p[0] > 0)) throw ArchError("圆弧拱的半径应为正");
      // At ±90° both springings would meet in one point. A negative angle puts them below the
      // centre, which gives more than a semicircle.
      if (!(p[1] > -90 && p[1] < 90)) throw ArchError("圆弧拱的拱脚角应在 -90° 与 90° 之间");
      break;
    case ArchShape::Kind::Ellipse:
      if (!(p[0] > 0 && p[1] > 0)) throw ArchError("椭圆拱的长、短半轴应为正");
      if (!(p[2] > -90 && p[2] < 90)) throw ArchError("椭圆拱的拱脚角应在 -90° 与 90° 之间");
      break;
    case ArchShape::Kind::Parabola:
      if (!(p[0] > 0 && p[1] > 0)) throw ArchError("抛物线拱的半跨和矢高应为正");
      break;
    case ArchShape::Kind::Gable:
    case ArchShape::Kind::Slope:
      if (!(p[0] > 0)) throw ArchError("坡面构件的长度应为正");
      if (!(p[1] >= 0 && p[1] < 90)) throw ArchError("坡面构件的倾角应在 0° 与 90° 之间");
      break;
  }
}

// Global displacement of a node from its own dofs: a node sliding along the chord keeps its
// dofs in the chord's directions.
Eigen::Matrix3d nodeFrame(double beta) {
  // The first two columns are the chord direction and its normal in global axes; the rotation is
  // the same in both frames.
  Eigen::Matrix3d q = Eigen::Matrix3d::Identity();
  q(0, 0) = q(1, 1) = std::cos(beta);
  q(0, 1) = -std::sin(beta);
  q(1, 0) = std::sin(beta);
  return q;
}

}  // namespace

// The factor 1e-9 turns N/mm2 · mm4 into kN·m2 and 1e-3 turns N into kN, so with lengths in m the
// solve yields kN, kN·m and displacements in m. A_ stays in mm2 for the stress in considerSection.
ArchSolver::ArchSolver(const ArchShape& shape, ArchSupport support, double E, double I, double A, int elements)
    : shape_(shape), support_(support), EI_(E * I * 1e-9), EA_(E * A * 1e-3), A_(A) {
  checkShape(shape_);
  if (!(EI_ > 0) || !(EA_ > 0) || !std::isfinite(EI_) || !std::isfinite(EA_))
    throw ArchError("截面刚度 EI、EA 必须为正");
  // An even count puts a node at half the length, where a three-hinged arch has its hinge and a
  // gable its ridge.
  if (elements < 4 || elements > kMaxElements || elements % 2) throw ArchError("单元数应为 4 至 1024 之间的偶数");
  // Nodes at equal steps of length along the curve.
  std::vector<Point> pts(kSamples + 1);
  std::vector<double> len(kSamples + 1, 0.0);
  for (int k = 0; k <= kSamples; ++k) {
    pts[k] = curvePoint(shape_, static_cast<double>(k) / kSamples);
    if (k) len[k] = len[k - 1] + std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y);
  }
  geometry_.length = len.back();
  geometry_.span = std::hypot(pts.back().x - pts.front().x, pts.back().y - pts.front().y);
  if (!(geometry_.span > 1e-9)) throw ArchError("构件两端支座重合");
  const double cx = (pts.back().x - pts.front().x) / geometry_.span, cy = (pts.back().y - pts.front().y) / geometry_.span;
  // Heights are taken square to the chord, not vertically, so a single slope has no rise beyond
  // rounding.
  for (const Point& q : pts)
    geometry_.rise = std::max(geometry_.rise, -(q.x - pts.front().x) * cy + (q.y - pts.front().y) * cx);
  // k only moves forward because the targets grow with e, and it stops early enough for k + 1 to
  // remain a valid sample.
  int k = 0;
  for (int e = 0; e <= elements; ++e) {
    const double target = geometry_.length * e / elements;
    while (k < kSamples - 1 && len[k + 1] < target) ++k;
    const double seg = len[k + 1] - len[k];
    const double f = seg > 0 ? std::clamp((target - len[k]) / seg, 0.0, 1.0) : 0.0;
    x_.push_back(pts[k].x + f * (pts[k + 1].x - pts[k].x));
    y_.push_back(pts[k].y + f * (pts[k + 1].y - pts[k].y));
    s_.push_back(static_cast<double>(e) / elements);
  }
  // Puts the last node exactly on the right support, without the rounding of the interpolation;
  // Solve reads the chord direction from it.
  x_.back() = pts.back().x;
  y_.back() = pts.back().y;
}

// The geometry comes from the samples alone, so the unit stiffnesses and the 4 elements merely
// satisfy the constructor's checks. A bad shape still throws ArchError.
ArchGeometry ArchGeometryOf(const ArchShape& shape) {
  return ArchSolver(shape, ArchSupport::TwoHinged, 1, 1, 1, 4).Geometry();
}

namespace {

void checkLoads(const std::vector<ArchLoad>& loads) {
  if (static_cast<int>(loads.size()) > kMaxLoads) throw ArchError("荷载项过多");
  for (const ArchLoad& l : loads)
    if (!std::isfinite(l.w) || !std::isfinite(l.from) || !std::isfinite(l.to) || l.from < 0 || l.to > 1 ||
        !(l.to > l.from))
      throw ArchError("荷载的数值或作用范围无效");
}

// The supports' dofs: the left end always held; the right held, or only across the chord on
// rollers; the rotations too of a fixed arch.
std::vector<char> fixedDofs(ArchSupport support, int n, int nDof) {
  // Each node has three dofs in the order x, y, rotation, so the last node starts at 3n. On
  // rollers its first two lie along and across the chord. The extra rotation of a middle hinge
  // comes after all nodes and stays free.
  std::vector<char> fixed(nDof, 0);
  fixed[0] = fixed[1] = 1;
  if (support == ArchSupport::Fixed) fixed[2] = 1;
  if (support == ArchSupport::Simple) {
    fixed[3 * n + 1] = 1;
  } else {
    fixed[3 * n] = fixed[3 * n + 1] = 1;
    if (support == ArchSupport::Fixed) fixed[3 * n + 2] = 1;
  }
  return fixed;
}

struct ArchElement {
  int dof[6];
  Mat6 k, T;  // T: element dofs (node frames) to local
  Vec6 feq;
  double L, a, p;
  double follow;  // the part of p that turns with the element (pressure on its face)
};

// The loads on the element between s0 and s1 along the arch: along it (a) and across it (p),
// per length of the element, with the part of p that turns with it.
void loadElement(ArchElement& d, const std::vector<ArchLoad>& loads, double s0, double s1, double dx, double c,
                 double s) {
  double gx = 0, gy = 0, pn = 0;
  for (const ArchLoad& l : loads) {
    // A load that covers part of an element is spread over the whole of it with the same total.
    // With 64 elements, a load from 0.25 to 0.26 covers 0.01 / 0.015625 = 0.64 of one element, so
    // w = 2 acts there as 1.28.
    const double part = std::max(0.0, std::min(l.to, s1) - std::max(l.from, s0)) / (s1 - s0);
    if (part <= 0) continue;
    switch (l.kind) {
      case ArchLoad::Kind::Gravity: gy -= l.w * part; break;
      // Converts a load per horizontal metre into one per metre of element: at a 60° slope it
      // halves.
      case ArchLoad::Kind::GravityPlan: gy -= l.w * part * std::fabs(dx) / d.L; break;
      case ArchLoad::Kind::Normal: pn -= l.w * part; break;
      case ArchLoad::Kind::Horizontal: gx += l.w * part; break;
    }
  }
  // Local y is local x turned by +90°, hence upwards for an element running to the right. That is
  // why pressure on the upper face was collected in pn with a minus sign.
  d.a = gx * c + gy * s;
  d.p = -gx * s + gy * c + pn;
  d.follow = pn;
}

// A section's forces into the extremes of the result.
void considerSection(ArchResult& r, double W, double A, double at, double N, double V, double M) {
  // The margin lets the first of several equal sections win, so rounding between the two halves of
  // a symmetric arch does not move the reported position.
  if (std::fabs(M) > r.maxMoment + 1e-12) {
    r.maxMoment = std::fabs(M);
    r.momentAt = at;
    r.axialAtMaxMoment = N;
  }
  r.maxShear = std::max(r.maxShear, std::fabs(V));
  r.maxAxial = std::max(r.maxAxial, std::fabs(N));
  r.maxCompression = std::max(r.maxCompression, -N);
  if (W > 0) {
    // Both terms come out in N/mm2: N = -50 kN on A = 1000 mm2 and M = 2 kN·m on W = 20000 mm3
    // give 50 + 100 = 150.
    const double sig = std::fabs(N) * 1e3 / A + std::fabs(M) * 1e6 / W;
    if (sig > r.maxStress + 1e-12) {
      r.maxStress = sig;
      r.stressAxial = N;
      r.stressMoment = M;
      r.stressAt = at;
    }
  }
}

// The smallest positive factor of the loads at which the arch buckles; |none| where there is
// no such factor.
double bucklingFactor(const std::vector<ArchElement>& el, const std::vector<double>& axial,
                      const frame::FreeSolve& solved, double none) {
  const int n = static_cast<int>(el.size());
  const int nFree = solved.nFree;
  const std::vector<int>& freeIndex = solved.freeIndex;
  // (K + λ·(Kg + Kp))φ = 0 on the free dofs: Kg of the element axial forces, Kp of the pressure
  // that stays normal to the turning face (without it the wind's critical load would be too
  // high). The factors are -1/μ of the real eigenvalues μ of K⁻¹(Kg + Kp); the smallest
  // positive factor comes from the most negative μ.
  Eigen::MatrixXd Kd = Eigen::MatrixXd::Zero(nFree, nFree), Gd = Eigen::MatrixXd::Zero(nFree, nFree);
  for (const auto& t : solved.reduced) Kd(t.row(), t.col()) += t.value();
  for (int e = 0; e < n; ++e) {
    const ArchElement& d = el[e];
    Mat6 local = frame::geometricStiffness(axial[e], d.L);
    // When the element turns by (v2 - v1) / L, its pressure turns too and gains an axial part of
    // size follow · (v2 - v1), half of it at each end. Rows 0 and 3 are the axial dofs of the two
    // ends.
    for (int row : {0, 3}) {
      local(row, 1) -= d.follow / 2;
      local(row, 4) += d.follow / 2;
    }
    const Mat6 g = d.T.transpose() * local * d.T;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        // A negative index marks a supported dof, which has no row in the reduced matrices.
        const int a = freeIndex[d.dof[i]], b = freeIndex[d.dof[j]];
        if (a >= 0 && b >= 0) Gd(a, b) += g(i, j);
      }
  }
  Eigen::LLT<Eigen::MatrixXd> llt(Kd);
  if (llt.info() != Eigen::Success) throw ArchError("计算模型为几何可变体系（支座或铰接不足）");
  const Eigen::MatrixXd C = llt.solve(Gd);
  // The pressure terms can make C unsymmetric, so a general eigenvalue solver is needed and
  // complex pairs may appear; the loop below passes over those whose imaginary part exceeds
  // rounding.
  Eigen::EigenSolver<Eigen::MatrixXd> es(C, false);
  const double scale = std::max(1e-300, es.eigenvalues().cwiseAbs().maxCoeff());
  double mu = 0;
  for (const auto& v : es.eigenvalues())
    if (std::fabs(v.imag()) <= 1e-9 * scale && v.real() < mu) mu = v.real();
  // For example μ = -0.2 and μ = -0.05 stand for factors 5 and 20, and the loop keeps -0.2. A μ
  // that is zero within rounding counts as no buckling.
  return mu < -1e-12 * scale ? -1 / mu : none;
}

}  // namespace

ArchResult ArchSolver::Solve(const std::vector<ArchLoad>& loads, double W, bool buckling) const {
  checkLoads(loads);
  const int n = static_cast<int>(x_.size()) - 1;
  // -1 matches no element index, so without a middle hinge neither the extra dof nor the switch to
  // it below takes effect.
  const int crown = support_ == ArchSupport::ThreeHinged ? n / 2 : -1;
  const int nDof = 3 * (n + 1) + (crown >= 0 ? 1 : 0);
  const double chord = std::atan2(y_[n] - y_[0], x_[n] - x_[0]);
  const double betaRight = support_ == ArchSupport::Simple ? chord : 0.0;

  const std::vector<char> fixed = fixedDofs(support_, n, nDof);
  using Elem = ArchElement;
  std::vector<Elem> el(n);
  std::vector<Eigen::Triplet<double>> trip;
  Eigen::VectorXd F = Eigen::VectorXd::Zero(nDof);
  for (int e = 0; e < n; ++e) {
    Elem& d = el[e];
    const double dx = x_[e + 1] - x_[e], dy = y_[e + 1] - y_[e];
    d.L = std::hypot(dx, dy);
    if (!(d.L > 1e-12)) throw ArchError("计算模型中有长度为零的单元");
    const double c = dx / d.L, s = dy / d.L;
    Mat6 G = Mat6::Zero();
    G.block<3, 3>(0, 0) = nodeFrame(0);
    G.block<3, 3>(3, 3) = nodeFrame(e + 1 == n ? betaRight : 0.0);
    d.T = frame::rotation(c, s) * G;
    d.k = frame::localStiffness(EA_, EI_, d.L);
    const int p = 3 * e, q = 3 * (e + 1);
    // The element starting at the hinge takes the extra rotation while the one before it keeps the
    // node's own. Both still share x and y, so forces pass through the hinge but no moment does.
    const int dof[6] = {p, p + 1, e == crown ? 3 * (n + 1) : p + 2, q, q + 1, q + 2};
    std::copy(dof, dof + 6, d.dof);
    loadElement(d, loads, s_[e], s_[e + 1], dx, c, s);
    d.feq = frame::equivalentLoads(d.L, d.a, d.a, d.p, d.p);
    const Mat6 kg = d.T.transpose() * d.k * d.T;
    const Vec6 fg = d.T.transpose() * d.feq;
    for (int i = 0; i < 6; ++i) {
      F(dof[i]) += fg(i);
      for (int j = 0; j < 6; ++j)
        if (kg(i, j) != 0) trip.emplace_back(dof[i], dof[j], kg(i, j));
    }
  }

  frame::FreeSolve solved;
  if (!frame::solveFree(trip, F, fixed, 1e-13, solved)) throw ArchError("计算模型为几何可变体系（支座或铰接不足）");
  const Eigen::VectorXd& u = solved.u;

  ArchResult r;
  Eigen::VectorXd Ku = Eigen::VectorXd::Zero(nDof);
  for (const auto& t : trip) Ku(t.row()) += t.value() * u(t.col());
  // What the stiffness needs beyond the applied loads is supplied by the supports; on free dofs
  // this difference is zero up to rounding.
  const Eigen::VectorXd R = Ku - F;
  r.thrust = R(0);
  r.reactionLeft = R(1);
  const Eigen::Matrix3d qr = nodeFrame(betaRight);
  // Turns the right reaction from the node's own axes back to the global vertical. With rollers on
  // a 30° chord, 10 kN across the chord gives 8.66 kN.
  r.reactionRight = qr(1, 0) * R(3 * n) + qr(1, 1) * R(3 * n + 1);

  std::vector<double> axial(n);
  r.at = s_;
  r.N.assign(n + 1, 0);
  r.M.assign(n + 1, 0);
  for (int e = 0; e < n; ++e) {
    const Elem& d = el[e];
    Vec6 ue;
    for (int i = 0; i < 6; ++i) ue(i) = u(d.dof[i]);
    const Vec6 ul = d.T * ue;
    // Subtracting the equivalent nodal loads leaves the true forces at the element ends, from
    // which sectionForces works inwards.
    const Vec6 end = d.k * ul - d.feq;
    const double L = d.L;
    // The extremes are read at both ends and the middle of every element.
    for (int k = 0; k <= 2; ++k) {
      const double xl = L * k / 2;
      const auto [N, V, M] = frame::sectionForces(end, L, xl, d.a, d.a, d.p, d.p);
      const double at = s_[e] + (s_[e + 1] - s_[e]) * k / 2;
      considerSection(r, W, A_, at, N, V, M);
      if (k == 0 && e == 0) r.N[0] = N, r.M[0] = M;
      // At an inner node the list keeps the value from the element on its left; where the member
      // bends sharply, as at a ridge, N on the right side can differ.
      if (k == 2) r.N[e + 1] = N, r.M[e + 1] = M;
      r.maxDeflection = std::max(r.maxDeflection, std::fabs(frame::crossDisplacement(ul, L, xl, d.p, EI_)) * 1000);
    }
    // The axial force at the middle of the element: the start force is -end(0), and the load along
    // the axis takes away a · L / 2 by then.
    axial[e] = -end(0) - d.a * L / 2;
  }

  if (buckling) r.bucklingFactor = bucklingFactor(el, axial, solved, r.bucklingFactor);
  return r;
}

}  // namespace panelaid

namespace QZUtil {

namespace {

[[noreturn]] void archError(const std::string& why) { throw ExprError("feArch(): " + why); }

panelaid::ArchShape readShape(const Value& v) {
  if (!v.isList() || v.items().empty() || !v.items()[0].isText()) archError("第一个参数应为构件形状列表");
  const auto& it = v.items();
  const std::string kind = it[0].text();
  using K = panelaid::ArchShape::Kind;
  panelaid::ArchShape sh;
  std::size_t count = 0;
  if (kind == "circle") sh.kind = K::Circle, count = 2;
  else if (kind == "ellipse") sh.kind = K::Ellipse, count = 4;
  else if (kind == "parabola") sh.kind = K::Parabola, count = 2;
  else if (kind == "gable") sh.kind = K::Gable, count = 2;
  else if (kind == "slope") sh.kind = K::Slope, count = 2;
  else archError("未知的构件形状 '" + kind + "'");
  // The count leaves out the name, so a circle is a list of 3 items and an ellipse one of 5.
  // Ranges are left to checkShape.
  if (it.size() != count + 1) archError("构件形状 '" + kind + "' 的参数个数不对");
  for (std::size_t i = 0; i < count; ++i) sh.p[i] = it[i + 1].toNumber("feArch()");
  return sh;
}

// Flattens nested combinations by multiplying the factors on the way down: [1.3, [["g", 2], [0.5,
// [["w", 1]]]]] yields g with 2.6 and w with 0.65. The depth limit bounds the recursion.
void readLoads(const Value& list, double factor, int depth, std::vector<panelaid::ArchLoad>& out) {
  if (!list.isList()) archError("荷载应为列表");
  if (depth > 8) archError("荷载组合嵌套过深");
  for (const Value& t : list.items()) {
    if (!t.isList() || t.items().empty()) archError("每个荷载项应为非空列表");
    const auto& it = t.items();
    if (it[0].isNumber()) {
      if (it.size() != 2) archError("组合项应为 [系数, [荷载项]]");
      readLoads(it[1], factor * it[0].number(), depth + 1, out);
      continue;
    }
    if (!it[0].isText()) archError("荷载项应以其类型名开头");
    const std::string kind = it[0].text();
    using K = panelaid::ArchLoad::Kind;
    panelaid::ArchLoad l;
    if (kind == "g") l.kind = K::Gravity;
    else if (kind == "gh") l.kind = K::GravityPlan;
    else if (kind == "w") l.kind = K::Normal;
    else if (kind == "h") l.kind = K::Horizontal;
    else archError("未知的荷载项 '" + kind + "'");
    if (it.size() != 2 && it.size() != 4) archError("荷载项 '" + kind + "' 的参数个数不对");
    l.w = factor * it[1].toNumber("feArch()");
    if (it.size() == 4) {
      l.from = it[2].toNumber("feArch()");
      l.to = it[3].toNumber("feArch()");
    }
    out.push_back(l);
  }
}

// The arguments exactly (a result text keeps only ten digits), as the key of the last solve.
void appendKey(const Value& v, std::string& key) {
  if (v.isList()) {
    key += '[';
    for (const Value& item : v.items()) {
      appendKey(item, key);
      key += ',';
    }
    key += ']';
  } else if (v.isNumber()) {
    char b[32];
    // Seventeen significant digits tell any two different doubles apart.
    std::snprintf(b, sizeof b, "%.17g", v.number());
    key += b;
  } else {
    const std::string text = v.toText();
    // The length in front keeps a text that contains brackets, commas or bars from imitating the
    // key of other arguments.
    key += std::to_string(text.size()) + ':' + text;
  }
}

// The last solve, so that the many results a template reads of one arch cost one solve.
struct ArchCache {
  std::string key;
  panelaid::ArchResult result;
  panelaid::ArchGeometry geometry;
};

Value feArch(CXInterpreter::Args a) {
  if (!a[6].isText()) archError("第七个参数应为结果名");
  const std::string& what = a[6].text();
  const panelaid::ArchShape shape = readShape(a[0]);
  const double hinge = a[4].toNumber("feArch()");
  // This check must come before the cast to ArchSupport below, whose enumerators have these same
  // numbers.
  if (!(hinge == 0 || hinge == 1 || hinge == 2 || hinge == 3)) archError("支座类型应为 0、1、2 或 3");
  const bool stress = what == "S" || what == "SN" || what == "SM" || what == "Ss";
  const bool at = what == "Mat" || what == "Nat";
  const bool table = what == "Mlist" || what == "Nlist";
  // The eighth argument is required for these results and refused for the others: the section
  // modulus for stresses, the position for Mat and Nat, the number of pieces for the lists.
  if ((stress || at || table) != (a.size() == 8)) archError("结果 '" + what + "' 的参数个数不对");
  const double arg = a.size() == 8 ? a[7].toNumber("feArch()") : 0;
  if (stress && !(arg > 0)) archError("截面抵抗矩应为正");
  if (at && !(arg >= 0 && arg <= 1)) archError("位置应在 0 与 1 之间");
  if (table && !(arg >= 1 && arg <= 1000 && arg == std::floor(arg))) archError("分段数应为 1 至 1000 的整数");
  const bool buckling = what == "lcr";
  // The key holds whatever changes the solve: the first six arguments, the section modulus for
  // stress results and a mark for buckling. Positions and piece counts stay out, so reading Mat at
  // many places reuses one solve.
  std::string key;
  for (std::size_t i = 0; i < 6; ++i) {
    appendKey(a[i], key);
    key += '|';
  }
  if (stress) appendKey(arg, key);
  key += buckling ? "b" : "";
  thread_local ArchCache cache;
  try {
    if (cache.key != key) {
      // A solve that throws after the geometry was stored leaves the key empty. A real key
      // contains bars and cannot be empty, so the half-filled entry is not reused.
      cache.key.clear();
      panelaid::ArchSolver solver(shape, static_cast<panelaid::ArchSupport>(static_cast<int>(hinge)),
                                  a[1].toNumber("feArch()"), a[2].toNumber("feArch()"), a[3].toNumber("feArch()"));
      std::vector<panelaid::ArchLoad> loads;
      readLoads(a[5], 1.0, 0, loads);
      cache.geometry = solver.Geometry();
      cache.result = solver.Solve(loads, stress ? arg : 0, buckling);
      cache.key = key;
    }
  } catch (const panelaid::ArchError& e) {
    archError(e.what());
  }
  const panelaid::ArchResult& r = cache.result;
  // Even the pure geometry results are read after a full solve, so they too need valid loads and a
  // stable model.
  if (what == "span") return cache.geometry.span;
  if (what == "rise") return cache.geometry.rise;
  if (what == "arc") return cache.geometry.length;
  if (what == "M") return r.maxMoment;
  if (what == "Ms") return r.momentAt;
  if (what == "NM") return r.axialAtMaxMoment;
  if (what == "V") return r.maxShear;
  if (what == "N") return r.maxAxial;
  if (what == "Nc") return r.maxCompression;
  if (what == "H") return r.thrust;
  if (what == "RA") return r.reactionLeft;
  if (what == "RB") return r.reactionRight;
  if (what == "f") return r.maxDeflection;
  if (what == "lcr") return r.bucklingFactor;
  if (what == "S") return r.maxStress;
  if (what == "SN") return r.stressAxial;
  if (what == "SM") return r.stressMoment;
  if (what == "Ss") return r.stressAt;
  // M or N at a fraction of the length, between the element ends.
  const auto valueAt = [&](const std::vector<double>& list, double s) {
    // The cap keeps s = 1 inside the last element. With 64 elements s = 0.3 gives 19.2, so k = 19
    // and t = (0.3 - 0.296875) / 0.015625 = 0.2.
    const auto k = std::min<std::size_t>(static_cast<std::size_t>(s * (r.at.size() - 1)), r.at.size() - 2);
    const double t = (s - r.at[k]) / (r.at[k + 1] - r.at[k]);
    return list[k] + t * (list[k + 1] - list[k]);
  };
  if (at) return valueAt(what == "Mat" ? r.M : r.N, arg);
  if (table) {
    std::vector<Value> items;
    const int pieces = static_cast<int>(arg);
    // Both ends are included, so 4 pieces give 5 values, at 0, 0.25, 0.5, 0.75 and 1.
    for (int k = 0; k <= pieces; ++k) items.emplace_back(valueAt(what == "Mlist" ? r.M : r.N, static_cast<double>(k) / pieces));
    return Value::list(std::move(items));
  }
  archError("未知的结果名 '" + what + "'");
}

}  // namespace

void InitArchFunction(CXInterpreter* in) {
  if (!in) return;
  // feArch reads its seventh argument without checking the count first, so it depends on the lower
  // bound given here.
  in->addFunction("feArch", 7, 8, feArch);
}

}  // namespace QZUtil
