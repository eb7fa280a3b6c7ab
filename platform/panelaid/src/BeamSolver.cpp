#include <panelaid/BeamSolver.h>

#include "FrameElement.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace panelaid {

namespace {

using frame::Mat6;
using frame::Vec6;
using frame::equivalentLoads;
using frame::localStiffness;
using frame::rotation;

constexpr int kDivisions = 16;     // sub-elements per element, besides the load breakpoints
constexpr int kMaxElements = 2000;  // keeps one interpreter call bounded
constexpr int kMaxLoads = 1000;

std::string fmt(const char* f, double v) {
  char b[96];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

struct SubNode {
  double x, y, s;
  int model = -1;  // the model node it is, or -1
};

struct SubElement {
  int p, q;
  unsigned releases = 0;  // bits of the local dofs 0..5 that carry nothing
  double s0, s1;          // axis coordinates of its ends
  double factor = 1;      // the model element's load factor
};

// Intensity of a distributed term at s, on the linear piece that holds `mid`.
double intensity(const BeamLoad& l, double s, double mid) {
  if (!(mid > l.a && mid < l.b)) return 0;
  const double c = std::min(l.c, (l.b - l.a) / 2);
  if (c > 0 && mid < l.a + c) return l.w * (s - l.a) / c;
  if (c > 0 && mid > l.b - c) return l.w * (l.b - s) / c;
  return l.w;
}

}  // namespace

void LoadComponents(const CXPoleDataIOInfo& model, const CXPoleDataIOInfo::Load& load, double& transverse,
                    double& axial) {
  const bool vertical = model.poleDirect == 1;
  // The member axis: +y for a standing member, +x for a lying one.
  const double ax = vertical ? 0 : 1, ay = vertical ? 1 : 0;
  double dx = 1, dy = 0;
  switch (load.direction) {
    case 2: dx = 0, dy = 1; break;
    case 3: dx = ax, dy = ay; break;
    case 4: dx = -ay, dy = ax; break;
    default: break;
  }
  const double fx = load.value * dx, fy = load.value * dy;
  transverse = vertical ? fx : fy;
  axial = vertical ? fy : fx;
}

std::string CheckBeamModel(const CXPoleDataIOInfo& model) {
  try {
    const BeamSolver solver(model, 70000, 1e6, 1000);
    double lo = INFINITY, hi = -INFINITY;
    for (const auto& e : model.elements)
      for (int n : {e.start, e.end}) lo = std::min(lo, solver.Axis(n)), hi = std::max(hi, solver.Axis(n));
    if (!(hi > lo)) return "计算模型中有长度为零的单元";
    solver.Solve({{BeamLoad::Kind::Transverse, 1, lo, hi, 0}, {BeamLoad::Kind::Axial, -1, lo, hi, 0}});
  } catch (const BeamError& e) {
    return e.what();
  }
  return "";
}

BeamSolver::BeamSolver(const CXPoleDataIOInfo& model, double E, double I, double A)
    : model_(model), EI_(E * I * 1e-9), EA_(E * A * 1e-3) {
  if (model_.elements.empty()) throw BeamError("计算模型中没有单元");
  if (static_cast<int>(model_.elements.size()) > kMaxElements) throw BeamError("计算模型的单元过多");
  if (!(EI_ > 0) || !(EA_ > 0) || !std::isfinite(EI_) || !std::isfinite(EA_))
    throw BeamError("截面刚度 EI、EA 必须为正");
  for (const auto& e : model_.elements) {
    if (e.kind != 0 && e.kind != 1 && e.kind != 2 && e.kind != 3 && e.kind != 5)
      throw BeamError("计算模型中的单元类型 " + std::to_string(e.kind) + " 无定义");
    if (!(e.factor >= 0) || !std::isfinite(e.factor)) throw BeamError("单元的荷载因子应为非负的有限数");
  }
}

double BeamSolver::Axis(int node) const {
  const auto& n = model_.nodes.at(static_cast<std::size_t>(node));
  return model_.poleDirect == 1 ? n.y : n.x;
}

namespace {

// The member cut into sub-elements: the model nodes the elements use, then the points inside
// each element (its divisions and the loads' ends); the member's extent along its axis.
struct Mesh {
  std::vector<SubNode> nodes;
  std::vector<int> subOf;  // the sub-node of each model node, -1 for one no element uses
  std::vector<SubElement> elems;
  double sMin = INFINITY, sMax = -INFINITY;
};

struct ElemData {
  Mat6 k, T;
  Vec6 feq;
  double L, a1, a2, p1, p2;
};

// The sub-nodes of the model nodes; the loads checked against the member's extent.
void meshNodes(const BeamSolver& solver, const CXPoleDataIOInfo& model, const std::vector<BeamLoad>& loads,
               bool vertical, Mesh& mesh) {
  const auto axisOf = [&](double x, double y) { return vertical ? y : x; };
  mesh.subOf.assign(model.nodes.size(), -1);
  const auto useNode = [&](int m) {
    if (mesh.subOf[m] < 0) {
      const auto& n = model.nodes[m];
      mesh.subOf[m] = static_cast<int>(mesh.nodes.size());
      mesh.nodes.push_back({n.x, n.y, axisOf(n.x, n.y), m});
    }
    return mesh.subOf[m];
  };
  for (const auto& e : model.elements)
    for (int m : {e.start, e.end}) {
      useNode(m);
      mesh.sMin = std::min(mesh.sMin, solver.Axis(m));
      mesh.sMax = std::max(mesh.sMax, solver.Axis(m));
    }
  for (const auto& l : loads) {
    if (!std::isfinite(l.w) || !std::isfinite(l.a) || !std::isfinite(l.b) || !std::isfinite(l.c) ||
        l.b < l.a || l.c < 0)
      throw BeamError("荷载的数值或范围无效");
    if (l.point() && (l.a < mesh.sMin - 1e-9 || l.a > mesh.sMax + 1e-9))
      throw BeamError(fmt("集中荷载的位置 %g m 不在杆件上", l.a));
  }
}

// Each element cut at its divisions and at the loads' ends, its releases on its end pieces.
void meshElements(const BeamSolver& solver, const CXPoleDataIOInfo& model, const std::vector<BeamLoad>& loads,
                  bool vertical, Mesh& mesh) {
  const auto axisOf = [&](double x, double y) { return vertical ? y : x; };
  for (const auto& e : model.elements) {
    const auto& A = model.nodes[e.start];
    const auto& B = model.nodes[e.end];
    const double s0 = solver.Axis(e.start), s1 = solver.Axis(e.end);
    std::vector<double> ts;
    for (int k = 1; k < kDivisions; ++k) ts.push_back(static_cast<double>(k) / kDivisions);
    if (s1 != s0) {
      for (const auto& l : loads) {
        const double c = std::min(l.c, (l.b - l.a) / 2);
        for (double s : {l.a, l.b, l.a + c, l.b - c}) {
          const double t = (s - s0) / (s1 - s0);
          if (t > 1e-9 && t < 1 - 1e-9) ts.push_back(t);
        }
      }
    }
    std::sort(ts.begin(), ts.end());
    std::vector<double> unique;
    for (double t : ts)
      if (unique.empty() || t - unique.back() > 1e-9) unique.push_back(t);
    int prev = mesh.subOf[e.start];
    const unsigned startRel = e.kind == 1 || e.kind == 3 ? 1u << 2 : e.kind == 5 ? (1u << 0) | (1u << 2) : 0u;
    const unsigned endRel = e.kind == 2 || e.kind == 3 ? 1u << 5 : 0u;
    for (std::size_t k = 0; k <= unique.size(); ++k) {
      int next;
      if (k == unique.size()) {
        next = mesh.subOf[e.end];
      } else {
        const double t = unique[k];
        next = static_cast<int>(mesh.nodes.size());
        const double x = A.x + t * (B.x - A.x), y = A.y + t * (B.y - A.y);
        mesh.nodes.push_back({x, y, axisOf(x, y), -1});
      }
      SubElement se{prev, next, 0, mesh.nodes[prev].s, mesh.nodes[next].s, e.factor};
      if (k == 0) se.releases |= startRel;
      if (k == unique.size()) se.releases |= endRel;
      mesh.elems.push_back(se);
      prev = next;
    }
  }
}

// A sub-element's stiffness and distributed loads, its released ends condensed, into the
// global system.
void assembleElement(const Mesh& mesh, const SubElement& se, const std::vector<BeamLoad>& loads,
                     const std::array<double, 2>& dirT, const std::array<double, 2>& dirA, double EA, double EI,
                     ElemData& d, std::vector<Eigen::Triplet<double>>& trip, Eigen::VectorXd& F,
                     std::vector<double>& diag, double& transverseTotal) {
  const SubNode &P = mesh.nodes[se.p], &Q = mesh.nodes[se.q];
  const double dx = Q.x - P.x, dy = Q.y - P.y, L = std::hypot(dx, dy);
  if (!(L > 1e-9)) throw BeamError("计算模型中有长度为零的单元");
  const double c = dx / L, s = dy / L;
  d.L = L;
  d.T = rotation(c, s);
  d.k = localStiffness(EA, EI, L);
  // Distributed loads, per length of the element.
  const double per = std::fabs(se.s1 - se.s0) / L, mid = (se.s0 + se.s1) / 2;
  double gT[2] = {0, 0}, gA[2] = {0, 0};  // global transverse and axial intensities at p, q
  if (per > 0) {
    for (const auto& l : loads) {
      if (l.point()) continue;
      double* g = l.kind == BeamLoad::Kind::Transverse ? gT : gA;
      g[0] += intensity(l, se.s0, mid) * per * se.factor;
      g[1] += intensity(l, se.s1, mid) * per * se.factor;
    }
  }
  transverseTotal += (gT[0] + gT[1]) / 2 * L;
  // Local components: along the element (t) and across it (n).
  const double tT = dirT[0] * c + dirT[1] * s, nT = -dirT[0] * s + dirT[1] * c;
  const double tA = dirA[0] * c + dirA[1] * s, nA = -dirA[0] * s + dirA[1] * c;
  d.a1 = gT[0] * tT + gA[0] * tA;
  d.a2 = gT[1] * tT + gA[1] * tA;
  d.p1 = gT[0] * nT + gA[0] * nA;
  d.p2 = gT[1] * nT + gA[1] * nA;
  d.feq = equivalentLoads(L, d.a1, d.a2, d.p1, d.p2);
  // Released ends: static condensation of stiffness and loads.
  Mat6 kc = d.k;
  Vec6 fc = d.feq;
  for (int r = 0; r < 6; ++r) {
    if (!(se.releases & (1u << r))) continue;
    const double krr = kc(r, r);
    if (krr == 0) continue;
    const Vec6 col = kc.col(r);
    const Mat6 outer = col * col.transpose() / krr;
    fc -= col * (fc(r) / krr);
    kc -= outer;
    kc.row(r).setZero();
    kc.col(r).setZero();
    fc(r) = 0;
  }
  const Mat6 kg = d.T.transpose() * kc * d.T;
  const Vec6 fg = d.T.transpose() * fc;
  const int dof[6] = {3 * se.p, 3 * se.p + 1, 3 * se.p + 2, 3 * se.q, 3 * se.q + 1, 3 * se.q + 2};
  for (int a = 0; a < 6; ++a) {
    F(dof[a]) += fg(a);
    diag[dof[a]] += std::fabs(kg(a, a));
    for (int b = 0; b < 6; ++b)
      if (kg(a, b) != 0) trip.emplace_back(dof[a], dof[b], kg(a, b));
  }
}

// Point loads at the sub-node on their position, scaled by the factor of the element they lie
// on; at a node between two elements by the larger of their factors.
void addPointLoads(const Mesh& mesh, const std::vector<BeamLoad>& loads, const std::array<double, 2>& dirT,
                   const std::array<double, 2>& dirA, Eigen::VectorXd& F, double& transverseTotal) {
  std::vector<double> nodeFactor(mesh.nodes.size(), -1);
  for (const SubElement& se : mesh.elems)
    for (int n : {se.p, se.q}) nodeFactor[n] = std::max(nodeFactor[n], se.factor);
  for (const auto& l : loads) {
    if (!l.point()) continue;
    int at = -1;
    for (std::size_t n = 0; n < mesh.nodes.size() && at < 0; ++n)
      if (std::fabs(mesh.nodes[n].s - l.a) < 1e-9) at = static_cast<int>(n);
    if (at < 0) throw BeamError(fmt("集中荷载的位置 %g m 不在杆件上", l.a));
    const auto& dir = l.kind == BeamLoad::Kind::Transverse ? dirT : dirA;
    const double w = l.w * nodeFactor[at];
    F(3 * at) += w * dir[0];
    F(3 * at + 1) += w * dir[1];
    if (l.kind == BeamLoad::Kind::Transverse) transverseTotal += w;
  }
}

// The model's supports and the springs; a degree of freedom nothing holds (the rotation of a
// node between two hinges, the axial movement of a splice's free node) carries nothing and is
// held too.
void holdDofs(const Mesh& mesh, const CXPoleDataIOInfo& model, const std::vector<BeamSpring>& springs, int nDof,
              std::vector<double>& diag, std::vector<Eigen::Triplet<double>>& trip, std::vector<char>& fixed,
              std::vector<double>& springK) {
  fixed.assign(nDof, 0);
  for (const auto& n : mesh.nodes) {
    if (n.model < 0) continue;
    const auto& mn = model.nodes[n.model];
    const int base = 3 * mesh.subOf[n.model];
    fixed[base] = static_cast<char>(mn.fixX);
    fixed[base + 1] = static_cast<char>(mn.fixY);
    fixed[base + 2] = static_cast<char>(mn.fixR);
  }
  springK.assign(nDof, 0.0);
  for (const auto& sp : springs) {
    if (sp.node < 0 || sp.node >= static_cast<int>(model.nodes.size()) || mesh.subOf[sp.node] < 0)
      throw BeamError("弹簧支座的节点 " + std::to_string(sp.node) + " 不在杆件上");
    if (sp.dof < 0 || sp.dof > 2 || !(sp.k >= 0) || !std::isfinite(sp.k)) throw BeamError("弹簧支座的刚度无效");
    const int d = 3 * mesh.subOf[sp.node] + sp.dof;
    springK[d] += sp.k;
    diag[d] += sp.k;
    trip.emplace_back(d, d, sp.k);
  }
  for (int d = 0; d < nDof; ++d)
    if (diag[d] == 0) fixed[d] = 1;
}

// Spans between transverse supports, each with the largest deflection found in it.
struct Span {
  double lo, hi, factor, defl = 0;
};

// The spans between transverse supports (supports or springs across the member), cantilevers
// counted twice their length.
std::vector<Span> spansOf(const BeamSolver& solver, const CXPoleDataIOInfo& model, const Mesh& mesh,
                          const std::vector<double>& springK, bool vertical) {
  std::vector<double> supports;
  for (std::size_t m = 0; m < model.nodes.size(); ++m) {
    if (mesh.subOf[m] < 0) continue;
    const int d = 3 * mesh.subOf[m] + (vertical ? 0 : 1);
    if (model.nodes[m].fixX * (vertical ? 1 : 0) + model.nodes[m].fixY * (vertical ? 0 : 1) || springK[d] > 0)
      supports.push_back(solver.Axis(static_cast<int>(m)));
  }
  std::sort(supports.begin(), supports.end());
  std::vector<Span> spans;
  if (supports.empty()) {
    spans.push_back({mesh.sMin, mesh.sMax, 1});
  } else {
    if (supports.front() > mesh.sMin + 1e-9) spans.push_back({mesh.sMin, supports.front(), 2});
    for (std::size_t k = 1; k < supports.size(); ++k)
      if (supports[k] > supports[k - 1] + 1e-9) spans.push_back({supports[k - 1], supports[k], 1});
    if (supports.back() < mesh.sMax - 1e-9) spans.push_back({supports.back(), mesh.sMax, 2});
  }
  return spans;
}

// A sub-element's section forces and deflections at its sample points into the result and its
// span; released end displacements follow from the element's own equilibrium.
void sampleElement(const SubElement& se, const ElemData& d, const Eigen::VectorXd& u, double EI,
                   const std::array<double, 2>& dirT, BeamResult& r, std::vector<Span>& spans) {
  constexpr int kSamples = 8;
  const auto deflectionAt = [&](double s, double v) {
    const double a = std::fabs(v) * 1000;
    r.maxDeflection = std::max(r.maxDeflection, a);
    for (Span& sp : spans)
      if (s >= sp.lo - 1e-9 && s <= sp.hi + 1e-9) sp.defl = std::max(sp.defl, a);
  };
  Vec6 ug;
  ug << u(3 * se.p), u(3 * se.p + 1), u(3 * se.p + 2), u(3 * se.q), u(3 * se.q + 1), u(3 * se.q + 2);
  Vec6 ul = d.T * ug;
  // Released end displacements follow from the element's own equilibrium (no end force there).
  if (se.releases) {
    std::vector<int> rel;
    for (int rr = 0; rr < 6; ++rr)
      if (se.releases & (1u << rr)) rel.push_back(rr);
    const int n = static_cast<int>(rel.size());
    Eigen::MatrixXd krr(n, n);
    Eigen::VectorXd rhs(n);
    for (int a = 0; a < n; ++a) {
      rhs(a) = d.feq(rel[a]);
      for (int c = 0; c < 6; ++c)
        if (!(se.releases & (1u << c))) rhs(a) -= d.k(rel[a], c) * ul(c);
      for (int b = 0; b < n; ++b) krr(a, b) = d.k(rel[a], rel[b]);
    }
    const Eigen::VectorXd ur = krr.fullPivLu().solve(rhs);
    for (int a = 0; a < n; ++a) ul(rel[a]) = ur(a);
  }
  const Vec6 end = d.k * ul - d.feq;
  const double L = d.L;
  const double c = d.T(0, 0), s = d.T(0, 1);
  for (int k = 0; k <= kSamples; ++k) {
    const double x = L * k / kSamples, xi = x / L;
    const auto [N, V, M] = frame::sectionForces(end, L, x, d.a1, d.a2, d.p1, d.p2);
    const double sx = se.s0 + xi * (se.s1 - se.s0);
    if (std::fabs(M) > r.maxMoment + 1e-12) {
      r.maxMoment = std::fabs(M);
      r.momentAt = sx;
      r.axialAtMaxMoment = N;
    }
    r.maxShear = std::max(r.maxShear, std::fabs(V));
    r.maxAxial = std::max(r.maxAxial, std::fabs(N));
    // Deflection: cubic between the ends plus the fixed-end part of the element's load.
    const double v = frame::crossDisplacement(ul, L, x, (d.p1 + d.p2) / 2, EI);
    const double ua = (1 - xi) * ul(0) + xi * ul(3);
    const double gx = ua * c - v * s, gy = ua * s + v * c;
    deflectionAt(sx, gx * dirT[0] + gy * dirT[1]);
  }
}

// The span of the largest deflection over its length.
void spanDeflection(const std::vector<Span>& spans, BeamResult& r) {
  double best = -1;
  for (const Span& sp : spans) {
    const double len = (sp.hi - sp.lo) * sp.factor * 1000;
    if (len <= 0) continue;
    if (sp.defl / len > best) {
      best = sp.defl / len;
      r.spanDeflection = sp.defl;
      r.spanLength = len;
    }
  }
}

}  // namespace

BeamResult BeamSolver::Solve(const std::vector<BeamLoad>& loads, const std::vector<BeamSpring>& springs) const {
  if (static_cast<int>(loads.size()) > kMaxLoads) throw BeamError("荷载项过多");
  const bool vertical = model_.poleDirect == 1;
  const std::array<double, 2> dirT = vertical ? std::array<double, 2>{1, 0} : std::array<double, 2>{0, 1};
  const std::array<double, 2> dirA = vertical ? std::array<double, 2>{0, 1} : std::array<double, 2>{1, 0};
  Mesh mesh;
  meshNodes(*this, model_, loads, vertical, mesh);
  meshElements(*this, model_, loads, vertical, mesh);

  const int nDof = 3 * static_cast<int>(mesh.nodes.size());
  std::vector<Eigen::Triplet<double>> trip;
  Eigen::VectorXd F = Eigen::VectorXd::Zero(nDof);
  std::vector<double> diag(nDof, 0.0);
  std::vector<ElemData> data(mesh.elems.size());
  BeamResult r;
  for (std::size_t i = 0; i < mesh.elems.size(); ++i)
    assembleElement(mesh, mesh.elems[i], loads, dirT, dirA, EA_, EI_, data[i], trip, F, diag, r.transverseTotal);
  addPointLoads(mesh, loads, dirT, dirA, F, r.transverseTotal);
  std::vector<char> fixed;
  std::vector<double> springK;
  holdDofs(mesh, model_, springs, nDof, diag, trip, fixed, springK);

  frame::FreeSolve solved;
  if (!frame::solveFree(trip, F, fixed, 1e-11, solved)) throw BeamError("计算模型为几何可变体系（支座或铰接不足）");
  const Eigen::VectorXd& u = solved.u;

  // Reactions: what the supports and springs give the member.
  Eigen::VectorXd Ku = Eigen::VectorXd::Zero(nDof);
  for (const auto& t : trip) Ku(t.row()) += t.value() * u(t.col());
  r.reactionT.assign(model_.nodes.size(), 0);
  r.reactionA.assign(model_.nodes.size(), 0);
  r.reactionM.assign(model_.nodes.size(), 0);
  for (std::size_t m = 0; m < model_.nodes.size(); ++m) {
    if (mesh.subOf[m] < 0) continue;
    const int base = 3 * mesh.subOf[m];
    double R[3];
    for (int k = 0; k < 3; ++k) {
      const int d = base + k;
      R[k] = fixed[d] ? Ku(d) - F(d) : -springK[d] * u(d);
    }
    r.reactionT[m] = R[0] * dirT[0] + R[1] * dirT[1];
    r.reactionA[m] = R[0] * dirA[0] + R[1] * dirA[1];
    r.reactionM[m] = R[2];
  }

  std::vector<Span> spans = spansOf(*this, model_, mesh, springK, vertical);
  for (std::size_t i = 0; i < mesh.elems.size(); ++i) sampleElement(mesh.elems[i], data[i], u, EI_, dirT, r, spans);
  spanDeflection(spans, r);
  return r;
}

}  // namespace panelaid
