#include "platefem/ShellElement.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <iostream>
#include <stdexcept>

#include "dss/SymmetricSparseMatrix.h"
#include "platefem/ShellMath.h"

namespace {

using Vec3 = Eigen::Vector3d;
using Mat3 = Eigen::Matrix3d;
using Mat6 = Eigen::Matrix<double, 6, 6>;
using Vec20 = Eigen::Matrix<double, 20, 1>;
using Mat20 = Eigen::Matrix<double, 20, 20>;
using Mat9x20 = Eigen::Matrix<double, 9, 20>;
using Mat6x20 = Eigen::Matrix<double, 6, 20>;
using Mat24 = Eigen::Matrix<double, 24, 24>;

const double kNodeXi[4] = {-1, 1, 1, -1};
const double kNodeEta[4] = {-1, -1, 1, 1};
constexpr unsigned kShellDofMask = 0x3Fu;  // "111111"

struct Shapes {
  double N[4], dXi[4], dEta[4];
};

Shapes shapes(double xi, double eta) {
  Shapes s;
  for (int i = 0; i < 4; ++i) {
    s.N[i] = (1 + xi * kNodeXi[i]) * (1 + eta * kNodeEta[i]) / 4;
    s.dXi[i] = kNodeXi[i] * (1 + eta * kNodeEta[i]) / 4;
    s.dEta[i] = kNodeEta[i] * (1 + xi * kNodeXi[i]) / 4;
  }
  return s;
}

math_Matrix toMathM(const Eigen::MatrixXd& m) {
  math_Matrix r(0, static_cast<int>(m.rows()) - 1, 0, static_cast<int>(m.cols()) - 1, 0.0);
  for (int i = 0; i < m.rows(); ++i)
    for (int j = 0; j < m.cols(); ++j) r(i, j) = m(i, j);
  return r;
}

Eigen::MatrixXd fromMath(const math_Matrix& m) {
  Eigen::MatrixXd r(m.RowNumber(), m.ColNumber());
  for (int i = 0; i < m.RowNumber(); ++i)
    for (int j = 0; j < m.ColNumber(); ++j) r(i, j) = m(m.LowerRow() + i, m.LowerCol() + j);
  return r;
}

Eigen::VectorXd fromMath(const math_Vector& v) {
  Eigen::VectorXd r(v.Length());
  for (int i = 0; i < v.Length(); ++i) r(i) = v(v.Lower() + i);
  return r;
}

math_Vector toMathV(const Eigen::VectorXd& v) {
  math_Vector r(0, static_cast<int>(v.size()) - 1, 0.0);
  for (int i = 0; i < v.size(); ++i) r(i) = v(i);
  return r;
}

Mat3 frameFromNormal(const Vec3& n, Vec3 first, const Vec3& second, double tol) {
  Vec3 c = n.cross(first);
  if (c.norm() < tol) c = n.cross(second);
  c.normalize();
  Mat3 f;
  f.row(0) = c.cross(n);
  f.row(1) = c;
  f.row(2) = n;
  return f;
}

Mat6 strainTransformation(const Mat3& R) {
  Mat6 T = Mat6::Zero();
  for (int a = 0; a < 3; ++a)
    for (int i = 0; i < 3; ++i) {
      const int ap = (a + 1) % 3, ip = (i + 1) % 3;
      T(a, i) = R(a, i) * R(a, i);
      T(a, i + 3) = R(a, i) * R(a, ip);
      T(a + 3, i) = 2 * R(ap, i) * R(a, i);
      T(a + 3, i + 3) = R(ap, ip) * R(a, i) + R(ap, i) * R(a, ip);
    }
  return T;
}

Mat6 toMat6(const math_Matrix& m) {
  Mat6 r;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) r(i, j) = m(m.LowerRow() + i, m.LowerCol() + j);
  return r;
}

// Everything the element needs at one point, in global axes.
struct PointOps {
  Mat3 J;
  double detJ;
  Mat9x20 G;  // rows 3c + a: d(u_c)/d(X_a)
  Mat6x20 B;
};

// The element's geometry, frozen for one evaluation.
struct Geometry {
  Eigen::Matrix<double, 4, 3> x;
  Mat3 dir[4];  // rows V1, V2, V3 per node
  double t;

  // The derivatives of a bilinear field of nodal points p along xi and eta, from differences of the
  // points: a component the four points share (the height of a panel level in Z) then gives an
  // exact zero, where summing the shape derivatives' products leaves the rounding of the sum.
  static Vec3 alongXi(const Vec3 p[4], double eta) {
    return 0.25 * ((1 - eta) * (p[1] - p[0]) + (1 + eta) * (p[2] - p[3]));
  }
  static Vec3 alongEta(const Vec3 p[4], double xi) {
    return 0.25 * ((1 - xi) * (p[3] - p[0]) + (1 + xi) * (p[2] - p[1]));
  }
  Vec3 normal(double xi, double eta) const {
    Vec3 p[4];
    for (int i = 0; i < 4; ++i) p[i] = x.row(i).transpose();
    return alongXi(p, eta).cross(alongEta(p, xi)).normalized();
  }
  Mat3 directorFrame(double xi, double eta) const {
    return frameFromNormal(normal(xi, eta), Vec3::UnitX(), Vec3::UnitY(), 0.1);
  }
  Mat3 edgeFrame(double xi, double eta) const {
    const Vec3 r0 = (x.row(1) - x.row(0)).transpose(), r1 = (x.row(3) - x.row(0)).transpose();
    return frameFromNormal(normal(xi, eta), r0, r1, 0.0);
  }
  Mat3 jacobian(double xi, double eta, double zeta) const {
    const Shapes s = shapes(xi, eta);
    Mat3 J = Mat3::Zero();
    Vec3 p[4];
    for (int i = 0; i < 4; ++i) {
      p[i] = x.row(i).transpose() + zeta * t / 2 * dir[i].row(2).transpose();
      J.row(2) += t / 2 * s.N[i] * dir[i].row(2);
    }
    J.row(0) = alongXi(p, eta).transpose();
    J.row(1) = alongEta(p, xi).transpose();
    return J;
  }
  Mat9x20 naturalGradient(double xi, double eta, double zeta) const {
    const Shapes s = shapes(xi, eta);
    Mat9x20 G = Mat9x20::Zero();
    for (int i = 0; i < 4; ++i) {
      const int k = 5 * i;
      const Vec3 v1 = dir[i].row(0).transpose(), v2 = dir[i].row(1).transpose();
      for (int c = 0; c < 3; ++c) {
        G(3 * c, k + c) = s.dXi[i];
        G(3 * c + 1, k + c) = s.dEta[i];
        G(3 * c, k + 3) = -0.5 * t * zeta * s.dXi[i] * v2(c);
        G(3 * c, k + 4) = 0.5 * t * zeta * s.dXi[i] * v1(c);
        G(3 * c + 1, k + 3) = -0.5 * t * zeta * s.dEta[i] * v2(c);
        G(3 * c + 1, k + 4) = 0.5 * t * zeta * s.dEta[i] * v1(c);
        G(3 * c + 2, k + 3) = -0.5 * t * s.N[i] * v2(c);
        G(3 * c + 2, k + 4) = 0.5 * t * s.N[i] * v1(c);
      }
    }
    return G;
  }
  // The covariant transverse shear rows at the four edge midpoints of one thickness coordinate:
  // e_xi,zeta at (0, -1) and (0, 1), e_eta,zeta at (-1, 0) and (1, 0). They do not depend on the
  // point inside the element, so an element evaluates them once per thickness coordinate.
  struct TiedShear {
    double zeta;
    Eigen::Matrix<double, 1, 20> xz0, xz1, yz0, yz1;
  };
  TiedShear tiedShear(double zeta) const {
    auto tied = [&](double x, double e, int i) {
      return covariant(jacobian(x, e, zeta), naturalGradient(x, e, zeta), i, 2);
    };
    return {zeta, tied(0, -1, 0), tied(0, 1, 0), tied(-1, 0, 1), tied(1, 0, 1)};
  }
  PointOps ops(double xi, double eta, double zeta) const { return ops(xi, eta, zeta, tiedShear(zeta)); }
  PointOps ops(double xi, double eta, double zeta, const TiedShear& tied) const {
    PointOps o;
    o.J = jacobian(xi, eta, zeta);
    o.detJ = o.J.determinant();
    if (!(std::abs(o.detJ) > 0.0) || !std::isfinite(o.detJ))
      throw std::runtime_error("CShellElement: degenerate element (singular Jacobian)");
    const Mat3 Ji = o.J.inverse();
    const Mat9x20 Gn = naturalGradient(xi, eta, zeta);
    for (int c = 0; c < 3; ++c) o.G.middleRows<3>(3 * c) = Ji * Gn.middleRows<3>(3 * c);
    o.B.row(0) = o.G.row(0);
    o.B.row(1) = o.G.row(4);
    o.B.row(2) = o.G.row(8);
    o.B.row(3) = o.G.row(1) + o.G.row(3);
    assumedShear(xi, eta, tied, o.J, Ji, Gn, o.B);
    return o;
  }
  // Covariant strain rows at a point: 2 e_ij = g_i . du/dxi_j + g_j . du/dxi_i, g_i the rows of J.
  static Eigen::Matrix<double, 1, 20> covariant(const Mat3& J, const Mat9x20& Gn, int i, int j) {
    Eigen::Matrix<double, 1, 20> r = Eigen::Matrix<double, 1, 20>::Zero();
    for (int c = 0; c < 3; ++c) r += J(i, c) * Gn.row(3 * c + j) + J(j, c) * Gn.row(3 * c + i);
    return r;
  }
  // Transverse shear of the assumed natural strain kind (Bathe-Dvorkin): the covariant shear
  // e_xi,zeta is taken at the edge midpoints (0, -1) and (0, 1) and interpolated along eta,
  // e_eta,zeta at (-1, 0) and (1, 0) along xi. A bending field then has no spurious shear (no
  // locking), and the checkerboard mode of w keeps its shear energy (no mechanism of point-held
  // panels), so the full 2 x 2 rule serves the shear as it does the bending.
  static void assumedShear(double xi, double eta, const TiedShear& tied, const Mat3& J, const Mat3& Ji,
                           const Mat9x20& Gn, Mat6x20& B) {
    const Eigen::Matrix<double, 1, 20> exz = 0.5 * (1 - eta) * tied.xz0 + 0.5 * (1 + eta) * tied.xz1;
    const Eigen::Matrix<double, 1, 20> eyz = 0.5 * (1 - xi) * tied.yz0 + 0.5 * (1 + xi) * tied.yz1;
    // Covariant tensor (halved off the diagonal, as the rows hold 2 e_ij), then Cartesian
    // E = J^-1 e J^-T; its yz and zx entries, doubled, are the engineering shears.
    Eigen::Matrix<double, 1, 20> e[3][3];
    for (int i = 0; i < 3; ++i) e[i][i] = 0.5 * covariant(J, Gn, i, i);
    e[0][1] = e[1][0] = 0.5 * covariant(J, Gn, 0, 1);
    e[0][2] = e[2][0] = 0.5 * exz;
    e[1][2] = e[2][1] = 0.5 * eyz;
    auto cartesian = [&](int a, int b) {
      Eigen::Matrix<double, 1, 20> r = Eigen::Matrix<double, 1, 20>::Zero();
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r += Ji(a, i) * Ji(b, j) * e[i][j];
      return r;
    };
    B.row(4) = 2 * cartesian(1, 2);
    B.row(5) = 2 * cartesian(2, 0);
  }
};

// Von Karman strain and virtual-strain operator at a point for the local dofs q.
struct Strain {
  Eigen::Matrix<double, 6, 1> E;
  Mat6x20 Bv;  // d E / d q
  Eigen::Matrix<double, 1, 20> g6, g7;
};

// largeDeflection false gives the small-strain measure: E = B q, and B as the virtual strain.
// g6 and g7 are the operators of dw/dX and dw/dY.
Strain strain(const Mat6x20& B, const Eigen::Matrix<double, 1, 20>& g6, const Eigen::Matrix<double, 1, 20>& g7,
              const Vec20& q, bool largeDeflection) {
  Strain s;
  s.g6 = g6;
  s.g7 = g7;
  s.E = B * q;
  s.Bv = B;
  if (!largeDeflection) return s;
  const double a = s.g6.dot(q), b = s.g7.dot(q);
  s.E(0) += 0.5 * a * a;
  s.E(1) += 0.5 * b * b;
  s.E(3) += a * b;
  s.Bv.row(0) += a * s.g6;
  s.Bv.row(1) += b * s.g7;
  s.Bv.row(3) += b * s.g6 + a * s.g7;
  return s;
}

Strain strain(const PointOps& o, const Vec20& q, bool largeDeflection) {
  return strain(o.B, o.G.row(6), o.G.row(7), q, largeDeflection);
}

// Local dof map of node k: rows u, v, w, alpha, beta over Dx..Rz.
Eigen::Matrix<double, 5, 6> lambda(const Mat3& dir) {
  Eigen::Matrix<double, 5, 6> L = Eigen::Matrix<double, 5, 6>::Zero();
  L(0, 0) = L(1, 1) = L(2, 2) = 1.0;
  L.block<1, 3>(3, 3) = dir.row(0);
  L.block<1, 3>(4, 3) = dir.row(1);
  return L;
}

void writeNotShell(const char* where) {
  (void)where;
  std::cerr << std::endl
            << "####         Error in NumIntElem::ShellIntegration           ####" << std::endl
            << "#### The Element calling ShellIntegration is not a Shell! ####" << std::endl
            << "#### It is a " << " number " << " ##### " << std::endl;
}

void writeBadScheme() {
  std::cerr << std::endl
            << "####         Error in BaseShell::SetBMatrix          ####" << std::endl
            << "#### The selected integration scheme is not implemented! ####" << std::endl;
}

}  // namespace

// ---------------------------------------------------------------- element object

const math_Matrix& CShellElement::ShellIntegrationPoints() {
  static const math_Matrix table = *MakeIntegrationPoints(8);
  return table;
}

CShellElement::CShellElement()
    : nodes_(4, nullptr),
      pointStress_(0, ShellIntegrationPoints().RowNumber() - 1, 0, MaskBitCount(kShellDofMask) - 1, 0.0) {}

unsigned CShellElement::GetDofMask() const { return kShellDofMask; }

math_Matrix CShellElement::GetIntegrationPoints() const { return ShellIntegrationPoints(); }

bool CShellElement::SetNode(unsigned index, StructNode* node) {
  if (nodes_.empty() || index >= 4) return false;
  nodes_[index] = node;
  return true;
}

void CShellElement::MarkNodeDofs() {
  for (StructNode* n : nodes_)
    if (n) n->ActiveMask() |= GetDofMask();
}

bool CShellElement::IsShell(unsigned mask) { return MaskBitCount(mask) == 6; }

namespace {
Geometry geometryOf(const std::vector<StructNode*>& nodes, double t) {
  Geometry g;
  g.t = t;
  for (int i = 0; i < 4; ++i) {
    if (!nodes[i]) throw std::runtime_error("CShellElement: element node missing");
    g.x(i, 0) = nodes[i]->x();
    g.x(i, 1) = nodes[i]->y();
    g.x(i, 2) = nodes[i]->z();
  }
  for (int i = 0; i < 4; ++i) g.dir[i] = g.directorFrame(kNodeXi[i], kNodeEta[i]);
  return g;
}
}  // namespace

double CShellElement::GetVolume() const {
  const Geometry g = geometryOf(nodes_, thickness_);
  const math_Matrix pts = *MakeIntegrationPoints(2);
  double v = 0.0;
  for (int p = 0; p < pts.RowNumber(); ++p) v += pts(p, 3) * g.jacobian(pts(p, 0), pts(p, 1), pts(p, 2)).determinant();
  return v;
}

// ---------------------------------------------------------------- geometry and strain operators

void CShellElement::ShapeFunctions(const math_Vector& p, math_Vector& N) {
  if (p.Length() != 3) return;
  const Shapes s = shapes(p(p.Lower()), p(p.Lower() + 1));
  for (int i = 0; i < 4; ++i) N(N.Lower() + i) = s.N[i];
}

math_Matrix CShellElement::ShapeDerivatives(const math_Vector& p) {
  const Shapes s = shapes(p(p.Lower()), p(p.Lower() + 1));
  math_Matrix D(0, 3, 0, 2, 0.0);
  for (int i = 0; i < 4; ++i) {
    D(i, 0) = s.dXi[i];
    D(i, 1) = s.dEta[i];
    D(i, 2) = s.N[i];
  }
  return D;
}

math_Vector CShellElement::NormalAt(const math_Matrix& pts, int row) const {
  const Geometry g = geometryOf(nodes_, thickness_);
  const Vec3 n = g.normal(pts(pts.LowerRow() + row, pts.LowerCol()), pts(pts.LowerRow() + row, pts.LowerCol() + 1));
  return toMathV(Eigen::VectorXd(n));
}

math_Matrix CShellElement::DirectorFrameAt(const math_Matrix& pts, int row) const {
  const Geometry g = geometryOf(nodes_, thickness_);
  return toMathM(g.directorFrame(pts(pts.LowerRow() + row, pts.LowerCol()), pts(pts.LowerRow() + row, pts.LowerCol() + 1)));
}

math_Matrix CShellElement::NodalDirectors() const {
  const Geometry g = geometryOf(nodes_, thickness_);
  math_Matrix Dn(0, 11, 0, 2, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Dn(3 * i + r, c) = g.dir[i](r, c);
  return Dn;
}

math_Matrix CShellElement::EdgeFrameAt(const math_Matrix& pts, int row) const {
  const Geometry g = geometryOf(nodes_, thickness_);
  return toMathM(g.edgeFrame(pts(pts.LowerRow() + row, pts.LowerCol()), pts(pts.LowerRow() + row, pts.LowerCol() + 1)));
}

namespace {
// Geometry whose directors are the given nodal director table.
Geometry withDirectors(const std::vector<StructNode*>& nodes, double t, const math_Matrix& Dn) {
  Geometry g = geometryOf(nodes, t);
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) g.dir[i](r, c) = Dn(Dn.LowerRow() + 3 * i + r, Dn.LowerCol() + c);
  return g;
}
}  // namespace

math_Matrix CShellElement::Jacobian(const math_Matrix&, const math_Matrix& Dn, const math_Matrix& pts, int row) const {
  const Geometry g = withDirectors(nodes_, thickness_, Dn);
  const int r = pts.LowerRow() + row, c = pts.LowerCol();
  return toMathM(g.jacobian(pts(r, c), pts(r, c + 1), pts(r, c + 2)));
}

double CShellElement::PointJacobians(const math_Matrix& Dn, const math_Matrix& pts, std::vector<math_Matrix>& jacobians,
                                     std::vector<double>& determinants) {
  const Geometry g = withDirectors(nodes_, thickness_, Dn);
  jacobians.clear();
  determinants.clear();
  double v = 0.0;
  for (int p = 0; p < pts.RowNumber(); ++p) {
    const int r = pts.LowerRow() + p, c = pts.LowerCol();
    const Mat3 J = g.jacobian(pts(r, c), pts(r, c + 1), pts(r, c + 2));
    jacobians.push_back(toMathM(J));
    determinants.push_back(J.determinant());
    v += pts(r, pts.UpperCol()) * determinants.back();
  }
  volume_ = v;
  return v;
}

math_Matrix CShellElement::DisplacementGradientOperator(const math_Matrix& Dn, const math_Matrix&, const math_Matrix& pts,
                                                        int row) const {
  const Geometry g = withDirectors(nodes_, thickness_, Dn);
  const int r = pts.LowerRow() + row, c = pts.LowerCol();
  return toMathM(g.naturalGradient(pts(r, c), pts(r, c + 1), pts(r, c + 2)));
}

void CShellElement::stCoord2globalCoordShell(const math_Matrix& J, math_Matrix& G) const {
  if (!IsShell(GetDofMask())) {
    std::cerr << std::endl << "#####################################################" << std::endl
              << "ERROR: in fe_base::Element::stCoord2globalCoordShell: " << std::endl
              << "ERROR: The Element is not a Shell." << std::endl
              << "#####################################################";
    return;
  }
  const Eigen::MatrixXd Ji = fromMath(J).inverse();
  Eigen::MatrixXd g = fromMath(G);
  for (int c = 0; c < 3; ++c) g.middleRows(3 * c, 3) = (Ji * g.middleRows(3 * c, 3)).eval();
  G = toMathM(g);
}

void CShellElement::SetBMatrix(const math_Matrix& G, math_Matrix& B, int scheme) const {
  if (scheme != 1) return writeBadScheme();
  if (!IsShell(GetDofMask())) return writeNotShell("SetBMatrix");
  const int r0 = G.LowerRow(), c0 = G.LowerCol();
  static const int pick[6][2] = {{0, -1}, {4, -1}, {8, -1}, {1, 3}, {5, 7}, {2, 6}};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 20; ++j)
      B(B.LowerRow() + i, B.LowerCol() + j) =
          G(r0 + pick[i][0], c0 + j) + (pick[i][1] >= 0 ? G(r0 + pick[i][1], c0 + j) : 0.0);
}

math_Matrix CShellElement::NonlinearStrainMatrices(const math_Matrix& G) {
  const Eigen::MatrixXd g = fromMath(G);
  const Eigen::MatrixXd a = g.row(6).transpose() * g.row(7) + g.row(7).transpose() * g.row(6);
  return toMathM(a);
}

math_Matrix CShellElement::NonlinearStrainRows(const math_Matrix& G, const math_Vector& q) {
  const Eigen::MatrixXd g = fromMath(G);
  const Eigen::VectorXd qq = fromMath(q);
  const double a = g.row(6).dot(qq), b = g.row(7).dot(qq);
  Eigen::MatrixXd bn = Eigen::MatrixXd::Zero(6, 20);
  bn.row(0) = 0.5 * a * g.row(6);
  bn.row(1) = 0.5 * b * g.row(7);
  bn.row(3) = 0.5 * (b * g.row(6) + a * g.row(7));
  return toMathM(bn);
}

void CShellElement::SetNonlinearBMatrix(const math_Matrix& G, const math_Vector& q, math_Matrix& BN, int scheme) const {
  BN.Init(0.0);
  if (scheme != 1) return writeBadScheme();
  if (!IsShell(GetDofMask())) return writeNotShell("SetNonlinearBMatrix");
  BN = NonlinearStrainRows(G, q);
}

void CShellElement::SetGeometricMatrix(const math_Matrix& G, const math_Matrix& stress, int row, math_Matrix& KG,
                                       int scheme) const {
  KG.Init(0.0);
  if (scheme != 1) return writeBadScheme();
  if (!IsShell(GetDofMask())) return writeNotShell("SetGeometricMatrix");
  const Eigen::MatrixXd g = fromMath(G);
  const int r = stress.LowerRow() + row, c = stress.LowerCol();
  const Eigen::MatrixXd k = stress(r, c) * g.row(6).transpose() * g.row(6) + stress(r, c + 1) * g.row(7).transpose() * g.row(7) +
                            stress(r, c + 3) * (g.row(6).transpose() * g.row(7) + g.row(7).transpose() * g.row(6));
  KG = toMathM(k);
}

// ---------------------------------------------------------------- stiffness and internal force

namespace {
Vec20 gather(const std::vector<StructNode*>& nodes, const Geometry& g) {
  Vec20 q;
  for (int i = 0; i < 4; ++i) {
    const NodeComponents& d = nodes[i]->Deformation();
    Eigen::Matrix<double, 6, 1> u;
    for (int c = 0; c < 6; ++c) u(c) = d(c);
    q.segment<5>(5 * i) = lambda(g.dir[i]) * u;
  }
  return q;
}

Mat6 shellMatrix(Material* m) {
  if (!m) throw std::runtime_error("CShellElement: element without material");
  return toMat6(m->Get(PlaneStressShell));
}

double drillingStiffness(Material* m, double volume) {
  const std::string name = m->GetName();
  if (name == "IsotropicMaterial") return m->Get("E") * volume * 1e-5;
  if (name == "TransverseIsotropicMaterial23" || name == "OrthotropicMaterial")
    return (2 * m->Get("E1") + m->Get("E2")) * 3.3333333333333333e-6 * volume;
  std::cerr << std::endl << std::flush << " The requested material is not implemented " << std::endl << std::flush;
  return 0.0;
}
}  // namespace

math_Vector CShellElement::GatherLocalDofs() const {
  const Geometry g = geometryOf(nodes_, thickness_);
  return toMathV(Eigen::VectorXd(gather(nodes_, g)));
}

math_Vector CShellElement::ScatterLocalForce(const math_Vector& local) const {
  const Geometry g = geometryOf(nodes_, thickness_);
  math_Vector out(0, 23, 0.0);
  for (int i = 0; i < 4; ++i) {
    Eigen::Matrix<double, 5, 1> f;
    for (int k = 0; k < 5; ++k) f(k) = local(local.Lower() + 5 * i + k);
    const Eigen::Matrix<double, 6, 1> F = lambda(g.dir[i]).transpose() * f;
    for (int c = 0; c < 6; ++c) out(6 * i + c) = F(c);
  }
  return out;
}

namespace {
// What one row of an integration table gives the element, from its shape alone: the small-strain
// operator, the operators of the slopes dw/dX and dw/dY (the large-deflection terms), the matrix
// that turns strains into the row's point stress and the row's weight times its Jacobian
// (0 for the centre rows, which give only the volume and the listed point stresses).
struct Row {
  Mat6x20 B;
  Eigen::Matrix<double, 1, 20> g6, g7;
  Mat6 stress;
  double weight;
  double xi, eta, zeta;
};
struct Rows {
  std::vector<Row> rows;
  double reducedVolume = 0;  // the centre rows' volume: the drilling stiffness's measure
};

// The rows of the integration table pts for the element's geometry and material, the material
// direction turned by angle. Membrane, bending and the assumed transverse shear all take the full
// 2 x 2 x 3 rule; the table's last three rows are its centre points.
Rows rowsOf(const Geometry& g, Material* m, const math_Matrix& pts, double angle) {
  const int rows = pts.RowNumber(), fullRows = rows - 3;
  const int r0 = pts.LowerRow(), c0 = pts.LowerCol(), wc = pts.UpperCol();
  const double t = g.t;

  // The table has few thickness coordinates (three in the shell rule): the tied shear rows are
  // made once for each.
  std::vector<Geometry::TiedShear> tied;
  auto tiedAt = [&](double zeta) -> const Geometry::TiedShear& {
    for (const auto& s : tied)
      if (s.zeta == zeta) return s;
    tied.push_back(g.tiedShear(zeta));
    return tied.back();
  };
  std::vector<PointOps> ops;
  ops.reserve(static_cast<std::size_t>(rows));
  tied.reserve(static_cast<std::size_t>(rows));
  double fullVolume = 0.0;
  for (int p = 0; p < rows; ++p) {
    const double zeta = pts(r0 + p, c0 + 2);
    ops.push_back(g.ops(pts(r0 + p, c0), pts(r0 + p, c0 + 1), zeta, tiedAt(zeta)));
    if (p < fullRows) fullVolume += pts(r0 + p, wc) * ops.back().detJ;
  }

  Mat6 C = shellMatrix(m);
  const double f = std::max(1.0 + 0.008 * fullVolume / (t * t * t), 1.2);
  C(4, 4) /= f;
  C(5, 5) /= f;
  const std::string name = m->GetName();
  if ((name == "TransverseIsotropicMaterial23" || name == "OrthotropicMaterial") && std::abs(angle) > 0.01) {
    const Mat6 T = toMat6(StrainTransformation(RotationMatrix(0, 0, angle)));
    C = (T.transpose() * C * T).eval();
  }
  Mat6 Cs = C;
  Cs.topRows<4>().setZero();

  Rows out;
  out.rows.resize(static_cast<std::size_t>(rows));
  for (int p = 0; p < rows; ++p) {
    const PointOps& o = ops[static_cast<std::size_t>(p)];
    Row& r = out.rows[static_cast<std::size_t>(p)];
    r.xi = pts(r0 + p, c0);
    r.eta = pts(r0 + p, c0 + 1);
    r.zeta = pts(r0 + p, c0 + 2);
    const double cp = o.detJ * pts(r0 + p, wc);
    const Mat6 T = strainTransformation(g.edgeFrame(r.xi, r.eta));
    r.B = o.B;
    r.g6 = o.G.row(6);
    r.g7 = o.G.row(7);
    const bool full = p < fullRows;
    r.stress = T.transpose() * (full ? C : Cs) * T;
    r.weight = full ? cp : 0.0;
    if (!full) out.reducedVolume += cp;
  }
  return out;
}

// One evaluation of the element at its local dofs q: the internal force, the point stresses of
// the rows and, when KL is given, the local tangent (its node blocks on and below the diagonal).
void evaluate(const Rows& shape, const Vec20& q, bool largeDeflection, math_Matrix& pointStress, Vec20& fint,
              Mat20* KL) {
  if (KL) KL->setZero();
  fint.setZero();
  // A row's tangent waits for the row of the same in-plane point on the other side of the
  // mid-surface, and the two go into KL as one sum. Through a flat element the membrane-bending
  // coupling is odd in zeta, so the pair's coupling cancels to an exact zero rather than the
  // rounding that adding the rows one by one leaves: the solver then sees the stretching, bending
  // and drilling of a flat panel as the separate systems they are.
  struct Waiting {
    double xi, eta, zeta;
    Mat20 K;
  };
  std::vector<Waiting> waiting;
  Mat20 Kp;
  for (std::size_t p = 0; p < shape.rows.size(); ++p) {
    const Row& r = shape.rows[p];
    const Strain s = strain(r.B, r.g6, r.g7, q, largeDeflection);
    const Eigen::Matrix<double, 6, 1> sigma = r.stress * s.E;
    for (int k = 0; k < 6; ++k) pointStress(static_cast<int>(p), k) = sigma(k);
    if (r.weight == 0) continue;
    const double cp = r.weight;
    fint += cp * s.Bv.transpose() * sigma;
    if (!KL) continue;
    // Only the node blocks on and below the diagonal: expand() reads no others.
    Kp.setZero();
    if (!largeDeflection) {
      const Mat6x20 CB = cp * (r.stress * s.Bv);
      for (int h = 0; h < 4; ++h)
        for (int k = 0; k <= h; ++k)
          Kp.block<5, 5>(5 * h, 5 * k).noalias() =
              s.Bv.middleCols<5>(5 * h).transpose().lazyProduct(CB.middleCols<5>(5 * k));
    } else {
      // The material and the geometric stiffness in one product: the slopes' operators stacked
      // under the virtual strains, with the stresses that act on them,
      // Bv^T (cp C) Bv + cp [g6; g7]^T [[sxx, sxy], [sxy, syy]] [g6; g7].
      Eigen::Matrix<double, 8, 20> E8, CE8;
      E8.topRows<6>() = s.Bv;
      E8.row(6) = s.g6;
      E8.row(7) = s.g7;
      CE8.topRows<6>() = cp * (r.stress * s.Bv);
      CE8.row(6) = cp * (sigma(0) * s.g6 + sigma(3) * s.g7);
      CE8.row(7) = cp * (sigma(3) * s.g6 + sigma(1) * s.g7);
      for (int h = 0; h < 4; ++h)
        for (int k = 0; k <= h; ++k)
          Kp.block<5, 5>(5 * h, 5 * k).noalias() =
              E8.middleCols<5>(5 * h).transpose().lazyProduct(CE8.middleCols<5>(5 * k));
    }
    if (r.zeta == 0.0) {
      *KL += Kp;
      continue;
    }
    const auto partner = std::find_if(waiting.begin(), waiting.end(), [&](const Waiting& w) {
      return w.xi == r.xi && w.eta == r.eta && w.zeta == -r.zeta;
    });
    if (partner == waiting.end()) {
      waiting.push_back({r.xi, r.eta, r.zeta, Kp});
      continue;
    }
    partner->K += Kp;
    *KL += partner->K;
    waiting.erase(partner);
  }
  if (KL)
    for (const Waiting& w : waiting) *KL += w.K;
}

// The local tangent over the six nodal dofs, with the drilling stiffness kd about the directors.
Mat24 expand(const Mat20& KL, const Mat3 dir[4], double kd) {
  Mat24 K;
  for (int h = 0; h < 4; ++h) {
    const Eigen::Matrix<double, 5, 6> Lh = lambda(dir[h]);
    for (int k = 0; k <= h; ++k) {
      Eigen::Matrix<double, 6, 6> block = Lh.transpose() * KL.block<5, 5>(5 * h, 5 * k) * lambda(dir[k]);
      const double d = (h == k) ? kd : kd * (-0.14285714285714285);
      block.block<3, 3>(3, 3) += d * dir[h].row(2).transpose() * dir[k].row(2);
      K.block<6, 6>(6 * h, 6 * k) = block;
    }
  }
  for (int i = 0; i < 24; ++i)
    for (int j = i + 1; j < 24; ++j) K(i, j) = K(j, i);
  return K;
}

// The local force's 24 global components: node i's five local entries through its dof map.
Eigen::Matrix<double, 24, 1> scatterForce(const Geometry& g, const Vec20& local) {
  Eigen::Matrix<double, 24, 1> out;
  for (int i = 0; i < 4; ++i) out.segment<6>(6 * i) = lambda(g.dir[i]).transpose() * local.segment<5>(5 * i);
  return out;
}

// What an evaluation of an element takes from its shape alone, made once for all the elements of
// one shape: the panels the solver meets are meshed as grids of equal cells, whose operators
// differ only in where the cells stand. Elements have one shape when their nodes' offsets from
// the first node, their directors, their thickness and their material matrix agree to 2^-40 of
// each value (what a grid's rounding leaves); their operators then agree to about as much, far
// beyond the digits any table prints.
struct ElementShape {
  std::vector<double> key;
  Rows rows;
  double drilling = 0;
  bool hasStiffness = false;
  Mat24 K;  // the small-strain stiffness over the nodal dofs, made when first asked for
  // The node stresses of a face (zeta -1 or 1): strain operator and stress matrix at each node.
  struct Face {
    bool ready = false;
    Mat6x20 B[4];
    Mat6 S[4];
  } faces[2];
};

double keyed(double v, double scale) {
  if (std::abs(v) <= scale * 0x1p-40) return 0.0;  // a zero the arithmetic left a trace of
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = (bits + (std::uint64_t{1} << 11)) & ~((std::uint64_t{1} << 12) - 1);  // 40 bits of the mantissa
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::vector<double> shapeKey(const Geometry& g, const Mat6& C) {
  std::vector<double> key;
  key.reserve(9 + 36 + 1 + 36);
  double size = 0;
  for (int i = 1; i < 4; ++i) size = std::max(size, (g.x.row(i) - g.x.row(0)).cwiseAbs().maxCoeff());
  for (int i = 1; i < 4; ++i)
    for (int c = 0; c < 3; ++c) key.push_back(keyed(g.x(i, c) - g.x(0, c), size));
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 9; ++k) key.push_back(keyed(g.dir[i](k / 3, k % 3), 1.0));
  key.push_back(keyed(g.t, g.t));
  const double stiff = C.cwiseAbs().maxCoeff();
  for (int k = 0; k < 36; ++k) key.push_back(keyed(C(k / 6, k % 6), stiff));
  return key;
}

// The shape of |key| among those met last on this thread (the latest first), or a new one to be
// made (|known| false). A shape is a function of its key alone, so one kept from an earlier model
// still holds; a shape stays where it is until eight others have been met after it.
ElementShape& shapeFor(const std::vector<double>& key, bool& known) {
  thread_local std::vector<std::unique_ptr<ElementShape>> shapes;
  for (std::size_t k = 0; k < shapes.size(); ++k)
    if (shapes[k]->key == key) {
      std::rotate(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(k),
                  shapes.begin() + static_cast<std::ptrdiff_t>(k) + 1);
      known = true;
      return *shapes.front();
    }
  constexpr std::size_t kShapes = 8;
  if (shapes.size() >= kShapes) shapes.pop_back();
  auto fresh = std::make_unique<ElementShape>();
  fresh->key = key;
  shapes.insert(shapes.begin(), std::move(fresh));
  known = false;
  return *shapes.front();
}

// The operators of the element's shape, made from this element where its shape is new (or a
// material of the same matrix has another drilling stiffness).
ElementShape& shapeOf(const Geometry& g, Material* m) {
  bool known = false;
  ElementShape& shape = shapeFor(shapeKey(g, shellMatrix(m)), known);
  if (known && drillingStiffness(m, shape.rows.reducedVolume) == shape.drilling) return shape;
  shape.rows = rowsOf(g, m, CShellElement::ShellIntegrationPoints(), 0.0);
  shape.drilling = drillingStiffness(m, shape.rows.reducedVolume);
  shape.hasStiffness = false;
  shape.faces[0] = shape.faces[1] = ElementShape::Face{};
  return shape;
}

// The shape's small-strain stiffness over the nodal dofs (the tangent at rest, large deflection
// or not).
const Mat24& stiffnessOf(ElementShape& shape, const Geometry& g) {
  if (!shape.hasStiffness) {
    math_Matrix scratch(0, static_cast<int>(shape.rows.rows.size()) - 1, 0, 5, 0.0);
    Vec20 fint;
    Mat20 KL;
    evaluate(shape.rows, Vec20::Zero(), false, scratch, fint, &KL);
    shape.K = expand(KL, g.dir, shape.drilling);
    shape.hasStiffness = true;
  }
  return shape.K;
}
}  // namespace

void CShellElement::EvalElementTangent(math_Vector& force, math_Matrix& tangent) {
  EvalTangentAndForce(material_, ShellIntegrationPoints(), 0.0, GetThickness(), force, tangent);
}

void CShellElement::EvalTangentAndForce(Material* m, math_Matrix pts, double angle, double t, math_Vector& force,
                                        math_Matrix& tangent) {
  const Geometry g = geometryOf(nodes_, t);
  const Rows rows = rowsOf(g, m, pts, angle);
  Vec20 fint;
  Mat20 KL;
  evaluate(rows, gather(nodes_, g), largeDeflection_, pointStress_, fint, &KL);
  volume_ = rows.reducedVolume;
  for (int i = 0; i < 20; ++i) force(force.Lower() + i) += fint(i);
  const Mat24 K = expand(KL, g.dir, drillingStiffness(m, volume_));
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j) tangent(tangent.LowerRow() + i, tangent.LowerCol() + j) = K(i, j);
}

void CShellElement::ExpandToNodalDofs(math_Matrix& out, const math_Matrix& KLm, const math_Matrix& Dn, Material* m,
                                      double volume) const {
  Mat20 KL;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) KL(i, j) = KLm(KLm.LowerRow() + i, KLm.LowerCol() + j);
  Mat3 dir[4];
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) dir[i](r, c) = Dn(Dn.LowerRow() + 3 * i + r, Dn.LowerCol() + c);
  const Mat24 K = expand(KL, dir, drillingStiffness(m, volume));
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j) out(out.LowerRow() + i, out.LowerCol() + j) = K(i, j);
}

void CShellElement::ElementEquations(int eq[24]) const {
  for (int i = 0; i < 24; ++i) eq[i] = nodes_[static_cast<std::size_t>(i / 6)]->DofIndex(i % 6);
}

void CShellElement::AssembleTangentAndForce(SymmetricSparseMatrix& K, math_Vector& F) {
  const Geometry g = geometryOf(nodes_, thickness_);
  ElementShape& shape = shapeOf(g, material_);
  const Vec20 q = gather(nodes_, g);
  Vec20 fint;
  const Mat24* Ke = nullptr;
  Mat24 tangent;
  if (!largeDeflection_ || q.isZero(0.0)) {
    // Small strains, or at rest: the tangent is the shape's stiffness.
    evaluate(shape.rows, q, false, pointStress_, fint, nullptr);
    Ke = &stiffnessOf(shape, g);
  } else {
    Mat20 KL;
    evaluate(shape.rows, q, true, pointStress_, fint, &KL);
    tangent = expand(KL, g.dir, shape.drilling);
    Ke = &tangent;
  }
  volume_ = shape.rows.reducedVolume;
  int eq[24];
  ElementEquations(eq);
  // Ke is symmetric to the last bit, so its column-major storage reads as row-major.
  K.addBlock(eq, 24, Ke->data());
  const Eigen::Matrix<double, 24, 1> f24 = scatterForce(g, fint);
  for (int i = 0; i < 24; ++i)
    if (eq[i] >= 0) F(F.Lower() + eq[i]) += f24(i);
}

void CShellElement::AssembleForce(math_Vector& F) {
  const Geometry g = geometryOf(nodes_, thickness_);
  const ElementShape& shape = shapeOf(g, material_);
  Vec20 fint;
  evaluate(shape.rows, gather(nodes_, g), largeDeflection_, pointStress_, fint, nullptr);
  volume_ = shape.rows.reducedVolume;
  int eq[24];
  ElementEquations(eq);
  const Eigen::Matrix<double, 24, 1> f24 = scatterForce(g, fint);
  for (int i = 0; i < 24; ++i)
    if (eq[i] >= 0) F(F.Lower() + eq[i]) += f24(i);
}

void CShellElement::EvalNodalForce(const math_Vector& qm, math_Vector& force) const {
  const Geometry g = geometryOf(nodes_, thickness_);
  Vec20 q;
  for (int i = 0; i < 20; ++i) q(i) = qm(qm.Lower() + i);
  Mat6 Cb = shellMatrix(material_);
  Cb(4, 4) = Cb(4, 5) = Cb(5, 4) = Cb(5, 5) = 0.0;
  const Geometry::TiedShear tied = g.tiedShear(1.0);
  for (int i = 0; i < 4; ++i) {
    const PointOps o = g.ops(kNodeXi[i], kNodeEta[i], 1.0, tied);
    const Mat6 T = strainTransformation(g.edgeFrame(kNodeXi[i], kNodeEta[i]));
    const Strain s = strain(o, q, largeDeflection_);
    const Eigen::Matrix<double, 6, 1> sigma = T.transpose() * Cb * T * s.E;
    const Vec20 add = s.Bv.transpose() * sigma;
    for (int k = 0; k < 20; ++k) force(force.Lower() + k) += add(k);
  }
}

// ---------------------------------------------------------------- stresses and point results

void CShellElement::AccumulateNodeStress(double zeta) {
  const Geometry g = geometryOf(nodes_, thickness_);
  const Vec20 q = gather(nodes_, g);
  Mat6 Cb = shellMatrix(material_);
  Cb(4, 4) = Cb(4, 5) = Cb(5, 4) = Cb(5, 5) = 0.0;
  // On a face, small strains take the node operators of the element's shape.
  if (!largeDeflection_ && (zeta == 1.0 || zeta == -1.0)) {
    ElementShape::Face& face = shapeOf(g, material_).faces[zeta > 0 ? 1 : 0];
    if (!face.ready) {
      const Geometry::TiedShear tied = g.tiedShear(zeta);
      for (int i = 0; i < 4; ++i) {
        face.B[i] = g.ops(kNodeXi[i], kNodeEta[i], zeta, tied).B;
        const Mat6 T = strainTransformation(g.edgeFrame(kNodeXi[i], kNodeEta[i]));
        face.S[i] = T.transpose() * Cb * T;
      }
      face.ready = true;
    }
    for (int i = 0; i < 4; ++i) {
      const Eigen::Matrix<double, 6, 1> sigma = face.S[i] * (face.B[i] * q);
      for (int k = 0; k < 6; ++k) nodes_[i]->StressSum()(k) += sigma(k);
      nodes_[i]->StressCount() += 1;
    }
    return;
  }
  const Geometry::TiedShear tied = g.tiedShear(zeta);
  for (int i = 0; i < 4; ++i) {
    const PointOps o = g.ops(kNodeXi[i], kNodeEta[i], zeta, tied);
    const Mat6 T = strainTransformation(g.edgeFrame(kNodeXi[i], kNodeEta[i]));
    const Eigen::Matrix<double, 6, 1> sigma = T.transpose() * Cb * T * strain(o, q, largeDeflection_).E;
    for (int k = 0; k < 6; ++k) nodes_[i]->StressSum()(k) += sigma(k);
    nodes_[i]->StressCount() += 1;
  }
}

math_Vector CShellElement::GetPointStressRow(int p) const {
  math_Vector r(0, 5, 0.0);
  for (int k = 0; k < 6; ++k) r(k) = pointStress_(p, k);
  return r;
}

math_Vector CShellElement::GetPointDisplacement(const math_Vector& p) const {
  const Shapes s = shapes(p(p.Lower()), p(p.Lower() + 1));
  math_Vector r(0, 5, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 6; ++c) r(c) += s.N[i] * nodes_[i]->Deformation()(c);
  return r;
}

void CShellElement::GetPointStress(const math_Vector& p, math_Vector& r) const {
  r.Init(0.0);
  const Shapes sh = shapes(p(p.Lower()), p(p.Lower() + 1));
  math_Vector s(0, 5, 0.0);
  for (int i = 0; i < 4; ++i) s += sh.N[i] * nodes_[i]->GetAveragedStress();
  for (int k = 0; k < 6; ++k) r(r.Lower() + k) = s(k);
  double s1, s2;
  EvalPrinStress(s, s1, s2);
  r(r.Lower() + 6) = s1;
  r(r.Lower() + 7) = s2;
  r(r.Lower() + 8) = MaxShearStress(s);
}

void CShellElement::GetPointCoordinates(const math_Vector& p, double& x, double& y, double& z) const {
  const Shapes s = shapes(p(p.Lower()), p(p.Lower() + 1));
  x = y = z = 0.0;
  for (int i = 0; i < 4; ++i) {
    x += s.N[i] * nodes_[i]->x();
    y += s.N[i] * nodes_[i]->y();
    z += s.N[i] * nodes_[i]->z();
  }
}

double CShellElement::GetPointDistance(const math_Vector& a, const math_Vector& b) const {
  double x1, y1, z1, x2, y2, z2;
  GetPointCoordinates(a, x1, y1, z1);
  GetPointCoordinates(b, x2, y2, z2);
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

math_Matrix CShellElement::GetGlobalStrains(const math_Matrix& pts) const {
  const Geometry g = geometryOf(nodes_, thickness_);
  const Vec20 q = gather(nodes_, g);
  math_Matrix out(0, pts.RowNumber() - 1, 0, 5, 0.0);
  for (int p = 0; p < pts.RowNumber(); ++p) {
    const int r = pts.LowerRow() + p, c = pts.LowerCol();
    const Strain s = strain(g.ops(pts(r, c), pts(r, c + 1), pts(r, c + 2)), q, largeDeflection_);
    for (int k = 0; k < 6; ++k) out(p, k) = s.E(k);
  }
  return out;
}

math_Matrix CShellElement::GetLocalStrains(const math_Matrix& pts) const {
  const Geometry g = geometryOf(nodes_, thickness_);
  const Eigen::MatrixXd e = fromMath(GetGlobalStrains(pts));
  Eigen::MatrixXd out(e.rows(), 6);
  for (int p = 0; p < e.rows(); ++p) {
    const int r = pts.LowerRow() + p, c = pts.LowerCol();
    out.row(p) = (strainTransformation(g.edgeFrame(pts(r, c), pts(r, c + 1))) * e.row(p).transpose()).transpose();
  }
  return toMathM(out);
}

math_Matrix CShellElement::GetMaterialStrains(const math_Matrix& pts, double angle) const {
  const Eigen::MatrixXd e = fromMath(GetLocalStrains(pts));
  const Mat6 T = toMat6(StrainTransformation(RotationMatrix(0, 0, angle)));
  return toMathM(Eigen::MatrixXd((T * e.transpose()).transpose()));
}

math_Matrix CShellElement::evalElementDirectionStresses(const math_Matrix& pts, Material* m, double angle) {
  const std::string name = m ? m->GetName() : std::string();
  if (name == "IsotropicMaterial")
    throw std::logic_error(
        "BaseShell::evalElementDirectionStresses: no implementation for isotropic materials yet, use transverse "
        "isotropic material instead!");
  if (name != "TransverseIsotropicMaterial23")
    throw std::logic_error("BaseShell::evalElementDirectionStresses: not implemented for this material type");
  Mat6 C = shellMatrix(m);
  std::vector<math_Matrix> js;
  std::vector<double> dets;
  const double savedVolume = volume_;
  const double V = PointJacobians(NodalDirectors(), pts, js, dets);
  volume_ = savedVolume;
  const double t = GetThickness();
  const double f = std::max(1.0 + 0.008 * V / (t * t * t), 1.2);
  C(4, 4) /= f;
  C(5, 5) /= f;
  const Eigen::MatrixXd e = fromMath(GetMaterialStrains(pts, angle));
  return toMathM(Eigen::MatrixXd((C * e.transpose()).transpose()));
}

math_Matrix CShellElement::GetElementStresses(const math_Matrix& pts, Material* m, double angle) {
  const Eigen::MatrixXd s = fromMath(evalElementDirectionStresses(pts, m, angle));
  const Mat6 R = toMat6(ShellRotation(-angle));
  return toMathM(Eigen::MatrixXd((R * s.transpose()).transpose()));
}

math_Matrix CShellElement::GetEdgeFrameStresses(const math_Matrix& pts, Material* m, double angle) {
  const Geometry g = geometryOf(nodes_, thickness_);
  const Eigen::MatrixXd s = fromMath(GetElementStresses(pts, m, angle));
  Eigen::MatrixXd out(s.rows(), 6);
  for (int p = 0; p < s.rows(); ++p) {
    const int r = pts.LowerRow() + p, c = pts.LowerCol();
    // Stresses transform with the inverse transpose of the engineering-strain transformation.
    const Mat6 Ts = strainTransformation(g.edgeFrame(pts(r, c), pts(r, c + 1))).transpose().inverse();
    out.row(p) = (Ts * s.row(p).transpose()).transpose();
  }
  return toMathM(out);
}
