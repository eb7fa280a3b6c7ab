#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <array>
#include <cmath>

#include "dss/SymmetricSparseMatrix.h"
#include "platefem/EfObject.h"
#include "platefem/ShellElement.h"
#include "platefem/ShellMath.h"

namespace {

struct Fixture {
  std::array<StructNode, 4> nodes;
  IsotropicMaterial material;
  CShellElement element;
  Fixture(const std::array<std::array<double, 3>, 4>& x, double t, double E = 70000, double nu = 0.3) {
    material.SetAll(E, nu, 0, 0, 0);
    for (unsigned i = 0; i < 4; ++i) {
      nodes[i].SetCoordinates(x[i][0], x[i][1], x[i][2]);
      element.SetNode(i, &nodes[i]);
    }
    element.SetMaterial(&material);
    element.SetThickness(t);
  }
  static Fixture square(double a, double t) { return Fixture({{{0, 0, 0}, {a, 0, 0}, {a, a, 0}, {0, a, 0}}}, t); }
  // Internal force (24 global components) and tangent at the nodes' current deformation.
  void evaluate(Eigen::VectorXd& f, Eigen::MatrixXd& K) {
    math_Vector local(0, 19, 0.0);
    math_Matrix tangent(0, 23, 0, 23, 0.0);
    element.EvalElementTangent(local, tangent);
    const math_Vector g = element.ScatterLocalForce(local);
    f.resize(24);
    K.resize(24, 24);
    for (int i = 0; i < 24; ++i) {
      f(i) = g(i);
      for (int j = 0; j < 24; ++j) K(i, j) = tangent(i, j);
    }
  }
  void setDeformation(const Eigen::VectorXd& u) {
    for (int i = 0; i < 4; ++i)
      for (int c = 0; c < 6; ++c) nodes[i].Deformation()(c) = u(6 * i + c);
  }
};

}  // namespace

TEST(ShellElement, SquareGeometryJacobianVolumeAndFrames) {
  Fixture fx = Fixture::square(100, 10);
  const math_Matrix pts = *MakeIntegrationPoints(8);
  const math_Matrix Dn = fx.element.NodalDirectors();
  for (int i = 0; i < 4; ++i)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(Dn(3 * i + r, c), r == c ? 1.0 : 0.0, 1e-15);
  for (int p : {0, 7, 14}) {
    const math_Matrix J = fx.element.Jacobian(CShellElement::ShapeDerivatives(math_Vector(0, 2, 0.0)), Dn, pts, p);
    EXPECT_NEAR(J(0, 0), 50, 1e-12);
    EXPECT_NEAR(J(1, 1), 50, 1e-12);
    EXPECT_NEAR(J(2, 2), 5, 1e-12);
    EXPECT_NEAR(J(0, 1), 0, 1e-12);
    const math_Matrix E = fx.element.EdgeFrameAt(pts, p);
    EXPECT_NEAR(E(0, 0), 1.0, 1e-15);
    EXPECT_NEAR(E(2, 2), 1.0, 1e-15);
  }
  EXPECT_NEAR(fx.element.GetVolume(), 1e5, 1e-7);
  EXPECT_NEAR(fx.element.GetArea(), 1e4, 1e-9);
  EXPECT_FALSE(fx.element.SetNode(4, &fx.nodes[0]));

  // A plate whose normal is X takes Y as the candidate of its director frame.
  Fixture wall({{{0, 0, 0}, {0, 100, 0}, {0, 100, 100}, {0, 0, 100}}}, 10);
  const math_Matrix d = wall.element.DirectorFrameAt(pts, 0);
  EXPECT_NEAR(d(2, 0), 1.0, 1e-15);  // V3 = X
  EXPECT_NEAR(d(1, 2), 1.0, 1e-15);  // V2 = X x Y = Z
}

TEST(ShellElement, TransverseShearFactorAndDrillingStiffness) {
  // Tangent of the nodal w at zero deformation comes from the shear only, f = max(1 + 0.008 A / t^2,
  // 1.2). On a square the assumed shear of node 1's w is dw/dx = -(1 - eta) / (2a) (and its mirror
  // in y), so K_ww = t G / f * 2 * integral of (1 - eta)^2 / (4 a^2) over the square = 2 t G / (3 f).
  const struct {
    double a, f;
  } cases[] = {{1000, 81}, {100, 1.8}, {10, 1.2}};
  for (const auto& c : cases) {
    Fixture fx = Fixture::square(c.a, 10);
    Eigen::VectorXd f;
    Eigen::MatrixXd K;
    fx.evaluate(f, K);
    const double G = 70000 / 2.6;
    EXPECT_NEAR(K(2, 2), 2 * 10 * G / (3 * c.f), 1e-9 * K(2, 2)) << c.a;
    EXPECT_NEAR(f.norm(), 0.0, 1e-12);
    EXPECT_NEAR((K - K.transpose()).norm(), 0.0, 1e-9 * K.norm());
  }
  // Drilling: E V 1e-5 on each node's own rotation about the normal, -1/7 of it between nodes.
  Fixture fx = Fixture::square(1000, 10);
  Eigen::VectorXd f;
  Eigen::MatrixXd K;
  fx.evaluate(f, K);
  EXPECT_NEAR(K(5, 5), 7e6, 1e-3);
  EXPECT_NEAR(K(11, 5), -1e6, 1e-3);
  EXPECT_NEAR(fx.element.Volume(), 1e7, 1e-3);
}

TEST(ShellElement, RigidBodyMotionsCarryNoForce) {
  // A skewed element in a tilted plane; the normal rotation is held by the drilling spring only.
  const double s = std::sqrt(0.5);
  auto tilt = [&](double x, double y) { return std::array<double, 3>{x, y * s, y * s}; };
  Fixture fx({{tilt(0, 0), tilt(120, 10), tilt(140, 90), tilt(-10, 100)}}, 8);
  Eigen::VectorXd f;
  Eigen::MatrixXd K;
  fx.evaluate(f, K);
  const Eigen::Vector3d normal(0, -s, s);
  const Eigen::Vector3d axes[5] = {Eigen::Vector3d::UnitX(), Eigen::Vector3d::UnitY(), Eigen::Vector3d::UnitZ(),
                                   Eigen::Vector3d::UnitX(), Eigen::Vector3d(0, s, s)};
  for (int m = 0; m < 5; ++m) {
    Eigen::VectorXd u(24);
    for (int i = 0; i < 4; ++i) {
      const Eigen::Vector3d x(fx.nodes[i].x(), fx.nodes[i].y(), fx.nodes[i].z());
      const Eigen::Vector3d d = m < 3 ? axes[m] : Eigen::Vector3d(axes[m].cross(x));
      const Eigen::Vector3d r = m < 3 ? Eigen::Vector3d::Zero() : axes[m];
      u.segment<3>(6 * i) = d;
      u.segment<3>(6 * i + 3) = r;
    }
    EXPECT_LT((K * u).norm(), 1e-9 * K.norm() * u.norm()) << "mode " << m;
  }
  EXPECT_NEAR(normal.dot(axes[4]), 0.0, 1e-15);
}

TEST(ShellElement, TangentIsSymmetricAndTheDerivativeOfTheInternalForce) {
  Fixture fx({{{0, 0, 0}, {200, 0, 0}, {210, 180, 0}, {-5, 190, 0}}}, 6);
  Eigen::VectorXd u(24);
  for (int i = 0; i < 24; ++i) u(i) = (i % 6 == 5) ? 0.0 : 0.05 * std::sin(1.7 * i + 0.3);
  for (int i = 0; i < 4; ++i) u(6 * i + 2) = 4.0 * std::cos(i + 0.5);  // deflections near the thickness
  fx.setDeformation(u);
  Eigen::VectorXd f0;
  Eigen::MatrixXd K;
  fx.evaluate(f0, K);
  EXPECT_LT((K - K.transpose()).norm(), 1e-10 * K.norm());
  // Central differences of the internal force; the drilling spring has no internal force, so
  // the normal rotations are left out.
  const double h = 1e-6;
  for (int j = 0; j < 24; ++j) {
    if (j % 6 == 5) continue;
    Eigen::VectorXd up = u, um = u, fp, fm;
    Eigen::MatrixXd unused;
    up(j) += h;
    um(j) -= h;
    fx.setDeformation(up);
    fx.evaluate(fp, unused);
    fx.setDeformation(um);
    fx.evaluate(fm, unused);
    const Eigen::VectorXd column = (fp - fm) / (2 * h);
    for (int i = 0; i < 24; ++i) {
      if (i % 6 == 5) continue;
      EXPECT_NEAR(K(i, j), column(i), 1e-5 * K.diagonal().cwiseAbs().maxCoeff()) << i << "," << j;
    }
  }
}

// Through a flat element the coupling of stretching and bending is odd in the thickness
// coordinate, and the normal rotation takes only the drilling spring: unloaded, a skewed flat
// element off the XY plane has exact zeros between its in-plane translations, its bending
// components (Dz, Rx, Ry) and its normal rotations, so a flat panel's system falls apart into
// three. Deflected, stretching and bending couple.
TEST(ShellElement, AFlatElementKeepsStretchingBendingAndDrillingApart) {
  Fixture fx({{{0, 0, 350}, {200, 0, 350}, {210, 180, 350}, {-5, 190, 350}}}, 6);
  const auto kind = [](int i) { return i % 6 < 2 ? 0 : i % 6 < 5 ? 1 : 2; };
  Eigen::VectorXd f;
  Eigen::MatrixXd K;
  fx.evaluate(f, K);
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j)
      if (kind(i) != kind(j)) {
        ASSERT_EQ(K(i, j), 0.0) << i << ", " << j;
      }
  Eigen::VectorXd u = Eigen::VectorXd::Zero(24);
  u(8) = 3.0;  // node 2 deflected
  fx.setDeformation(u);
  fx.evaluate(f, K);
  const double coupling = K.block<2, 1>(6, 8).cwiseAbs().maxCoeff();
  EXPECT_GT(coupling, 1e-6 * K(8, 8));
}

TEST(ShellElement, MembranePatchTestOnADistortedMesh) {
  // Four distorted elements around the inner node 4; a linear displacement field is
  // reproduced: no out-of-balance force at the inner node and one stress everywhere.
  EfObject model;
  auto& nodes = model.GetNodes();
  const double xy[9][2] = {{0, 0}, {100, 0}, {200, 0}, {0, 100}, {85, 115}, {200, 100}, {0, 200}, {100, 200}, {200, 200}};
  nodes.resize(9);
  for (int i = 0; i < 9; ++i) nodes[static_cast<std::size_t>(i)].SetCoordinates(xy[i][0], xy[i][1], 0);
  auto* m = new IsotropicMaterial();
  m->SetAll(70000, 0.3, 0, 0, 0);
  model.GetMaterials().push_back(m);
  const int quads[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
  for (const auto& q : quads) {
    auto* e = new CShellElement();
    for (unsigned k = 0; k < 4; ++k) e->SetNode(k, &nodes[static_cast<std::size_t>(q[k])]);
    e->SetMaterial(m);
    e->SetThickness(5);
    model.GetElements().push_back(e);
  }
  const int n = model.CalDofCount();
  ASSERT_EQ(n, 54);
  math_Vector u(0, n - 1, 0.0);
  for (auto& node : nodes) {
    u(node.DofIndex(0)) = 1e-3 * node.x() + 2e-4 * node.y();
    u(node.DofIndex(1)) = -3e-4 * node.x() + 5e-4 * node.y();
  }
  model.StoreNodalDeformations(u);
  SymmetricSparseMatrix K;
  math_Vector F(0, n - 1, 0.0);
  model.GetTangetMatrixAndForce(K, F);
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(F(nodes[4].DofIndex(c)), 0.0, 1e-8) << c;
  const double exx = 1e-3, eyy = 5e-4, gxy = -1e-4, k = 70000 / (1 - 0.09);
  for (std::size_t e = 0; e < 4; ++e)
    for (int p = 0; p < 12; ++p) {
      const math_Vector s = model.GetElements()[e]->GetPointStressRow(p);
      EXPECT_NEAR(s(0), k * (exx + 0.3 * eyy), 1e-8);
      EXPECT_NEAR(s(1), k * (eyy + 0.3 * exx), 1e-8);
      EXPECT_NEAR(s(3), 70000 / 2.6 * gxy, 1e-8);
    }
  model.CalNodeStress(1.0);
  EXPECT_NEAR(nodes[4].GetAveragedStress()(0), k * (exx + 0.3 * eyy), 1e-8);
  EXPECT_EQ(nodes[4].StressCount(), 4);
}

TEST(ShellElement, MaterialDirectionStressesNeedATransverselyIsotropicMaterial) {
  Fixture fx = Fixture::square(100, 10);
  const math_Matrix pts = *MakeIntegrationPoints(2);
  try {
    fx.element.evalElementDirectionStresses(pts, &fx.material, 0.0);
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("no implementation for isotropic materials yet"), std::string::npos);
  }
  OrthotropicMaterial ortho;
  EXPECT_THROW(fx.element.evalElementDirectionStresses(pts, &ortho, 0.0), std::logic_error);
  // Uniform stretch along X: the material-direction stress at 90 degrees is the stress along Y.
  TransverseIsotropicMaterial23 t;
  t.SetAll(72000, 72000, 30000, 30000, 0.2, 0, 0, 0, 0);
  for (int i = 0; i < 4; ++i) fx.nodes[i].Deformation()(0) = 1e-3 * fx.nodes[i].x();
  const math_Matrix along = fx.element.evalElementDirectionStresses(pts, &t, 0.0);
  const math_Matrix across = fx.element.evalElementDirectionStresses(pts, &t, M_PI / 2);
  EXPECT_NEAR(along(0, 0), 75.0, 1e-9);
  EXPECT_NEAR(across(0, 1), 75.0, 1e-9);
  const math_Matrix back = fx.element.GetElementStresses(pts, &t, M_PI / 2);
  EXPECT_NEAR(back(0, 0), 75.0, 1e-9);
}

// The transverse shear is of the assumed natural strain kind, not integrated at the element centre
// as selective reduced integration would have it. The centre rule admits two zero-energy modes
// besides the six rigid motions, both without shear at the centre and without membrane or bending
// strain at the full points: the w "hourglass" +1, -1, +1, -1 at the corners, and the rotations
// alpha = xi, beta = eta at the corners. The assumed shear strains both, so that a mesh of
// point-held panels has no mechanism and the element keeps exactly the six rigid motions.
TEST(ShellElement, TransverseShearAdmitsNoZeroEnergyModeWhereCentreShearWould) {
  Fixture fx = Fixture::square(100, 10);
  Eigen::VectorXd f;
  Eigen::MatrixXd K24;
  fx.evaluate(f, K24);
  // The flat element's directors are the global axes: its local dofs (u, v, w, alpha, beta) are
  // the global ones without the rotation about the normal, which only the drilling spring holds.
  Eigen::MatrixXd ours(20, 20);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) ours(i, j) = K24(6 * (i / 5) + i % 5, 6 * (j / 5) + j % 5);

  // The same element with the shear taken at the centre points (the last three rows of the table)
  // from the plain strain operator, membrane and bending at the twelve full points. The shear
  // factor only scales the shear, so it is left out.
  math_Matrix C = fx.material.Get(PlaneStressShell);
  Eigen::MatrixXd Cb(6, 6), Cs(6, 6);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double c = C(C.LowerRow() + i, C.LowerCol() + j);
      Cb(i, j) = (i >= 4 && j >= 4) ? 0.0 : c;
      Cs(i, j) = i >= 4 ? c : 0.0;
    }
  const math_Matrix pts = CShellElement::ShellIntegrationPoints();
  const math_Matrix Dn = fx.element.NodalDirectors();
  const math_Matrix D = CShellElement::ShapeDerivatives(math_Vector(0, 2, 0.0));
  Eigen::MatrixXd centre = Eigen::MatrixXd::Zero(20, 20);
  for (int p = 0; p < pts.RowNumber(); ++p) {
    const math_Matrix J = fx.element.Jacobian(D, Dn, pts, p);
    math_Matrix G = fx.element.DisplacementGradientOperator(Dn, D, pts, p);
    fx.element.stCoord2globalCoordShell(J, G);
    math_Matrix Bm(0, 5, 0, 19, 0.0);
    fx.element.SetBMatrix(G, Bm, 1);
    Eigen::MatrixXd B(6, 20);
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 20; ++j) B(i, j) = Bm(i, j);
    Eigen::Matrix3d Je;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) Je(i, j) = J(J.LowerRow() + i, J.LowerCol() + j);
    const double weight = std::abs(Je.determinant()) * pts(pts.LowerRow() + p, pts.UpperCol());
    centre += weight * B.transpose() * (p < pts.RowNumber() - 3 ? Cb : Cs) * B;
  }

  const auto zeroModes = [](const Eigen::MatrixXd& K) {
    const Eigen::VectorXd ev = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(K).eigenvalues();
    return (ev.array().abs() < 1e-9 * ev.cwiseAbs().maxCoeff()).count();
  };
  EXPECT_EQ(zeroModes(ours), 6) << "the rigid motions only";
  EXPECT_EQ(zeroModes(centre), 8) << "the rigid motions and two spurious modes";

  const double xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
  Eigen::VectorXd hourglass = Eigen::VectorXd::Zero(20), rotations = Eigen::VectorXd::Zero(20);
  for (int i = 0; i < 4; ++i) {
    hourglass(5 * i + 2) = xi[i] * eta[i];
    rotations(5 * i + 3) = xi[i];
    rotations(5 * i + 4) = eta[i];
  }
  const double scale = ours.diagonal().maxCoeff();
  for (const Eigen::VectorXd* mode : {&hourglass, &rotations}) {
    EXPECT_LT(mode->dot(centre * *mode), 1e-12 * scale);
    EXPECT_GT(mode->dot(ours * *mode), 1e-3 * scale) << "the assumed shear strains it";
  }
}
