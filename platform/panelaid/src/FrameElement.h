#pragma once
// The straight prismatic plane-frame element both member solvers assemble from: local
// stiffness, consistent loads and the rotation to global axes. Local dofs: u, v, θ at the
// start, then at the end; v across the element (left of its direction), θ counter-clockwise.
#include <Eigen/Dense>
#include <Eigen/Sparse>

#include <vector>

namespace panelaid::frame {

using Mat6 = Eigen::Matrix<double, 6, 6>;
using Vec6 = Eigen::Matrix<double, 6, 1>;

inline Mat6 localStiffness(double EA, double EI, double L) {
  Mat6 k = Mat6::Zero();
  const double a = EA / L, b = EI / (L * L * L);
  k(0, 0) = k(3, 3) = a;
  k(0, 3) = k(3, 0) = -a;
  const double v[4][4] = {{12, 6 * L, -12, 6 * L},
                          {6 * L, 4 * L * L, -6 * L, 2 * L * L},
                          {-12, -6 * L, 12, -6 * L},
                          {6 * L, 2 * L * L, -6 * L, 4 * L * L}};
  const int idx[4] = {1, 2, 4, 5};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) k(idx[i], idx[j]) = b * v[i][j];
  return k;
}

// Consistent geometric stiffness of an element under the axial force N (tension positive).
inline Mat6 geometricStiffness(double N, double L) {
  Mat6 g = Mat6::Zero();
  const double c = N / (30 * L);
  const double v[4][4] = {{36, 3 * L, -36, 3 * L},
                          {3 * L, 4 * L * L, -3 * L, -L * L},
                          {-36, -3 * L, 36, -3 * L},
                          {3 * L, -L * L, -3 * L, 4 * L * L}};
  const int idx[4] = {1, 2, 4, 5};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) g(idx[i], idx[j]) = c * v[i][j];
  return g;
}

// Equivalent nodal loads of linear local loads: axial a1..a2, transverse p1..p2.
inline Vec6 equivalentLoads(double L, double a1, double a2, double p1, double p2) {
  Vec6 f;
  f << L * (2 * a1 + a2) / 6, L * (7 * p1 + 3 * p2) / 20, L * L * (3 * p1 + 2 * p2) / 60,
      L * (a1 + 2 * a2) / 6, L * (3 * p1 + 7 * p2) / 20, -L * L * (2 * p1 + 3 * p2) / 60;
  return f;
}

// Section forces at x along an element from its end forces (k·u - feq) and its linear loads:
// N (tension positive), V and M.
struct SectionForces {
  double N, V, M;
};
inline SectionForces sectionForces(const Vec6& end, double L, double x, double a1, double a2, double p1, double p2) {
  return {-end(0) - (a1 * x + (a2 - a1) * x * x / (2 * L)), end(1) + p1 * x + (p2 - p1) * x * x / (2 * L),
          -end(2) + x * end(1) + p1 * x * x / 2 + (p2 - p1) * x * x * x / (6 * L)};
}

// Displacement across an element at x: the cubic between its ends plus the fixed-end deflection
// of its own (mean) transverse load p.
inline double crossDisplacement(const Vec6& ul, double L, double x, double p, double EI) {
  const double xi = x / L;
  const double h1 = 1 - 3 * xi * xi + 2 * xi * xi * xi, h2 = x * (1 - xi) * (1 - xi);
  const double h3 = 3 * xi * xi - 2 * xi * xi * xi, h4 = x * (xi * xi - xi);
  return h1 * ul(1) + h2 * ul(2) + h3 * ul(4) + h4 * ul(5) + p * x * x * (L - x) * (L - x) / (24 * EI);
}

// Global to local for an element of direction (c, s).
inline Mat6 rotation(double c, double s) {
  Mat6 T = Mat6::Zero();
  for (int o : {0, 3}) {
    T(o, o) = c;
    T(o, o + 1) = s;
    T(o + 1, o) = -s;
    T(o + 1, o + 1) = c;
    T(o + 2, o + 2) = 1;
  }
  return T;
}

// The stiffness (triplets over all dofs) solved for the loads F with the fixed dofs held at zero.
struct FreeSolve {
  std::vector<int> freeIndex;  // a dof's row among the free ones, -1 when fixed
  int nFree = 0;
  std::vector<Eigen::Triplet<double>> reduced;  // the stiffness of the free dofs
  Eigen::VectorXd u;                            // every dof's displacement
};
// False for a mechanism: the factorisation fails or a pivot is below `singular` times the largest.
inline bool solveFree(const std::vector<Eigen::Triplet<double>>& trip, const Eigen::VectorXd& F,
                      const std::vector<char>& fixed, double singular, FreeSolve& out) {
  const int nDof = static_cast<int>(fixed.size());
  out.freeIndex.assign(nDof, -1);
  out.nFree = 0;
  for (int d = 0; d < nDof; ++d)
    if (!fixed[d]) out.freeIndex[d] = out.nFree++;
  out.u = Eigen::VectorXd::Zero(nDof);
  out.reduced.clear();
  if (out.nFree == 0) return true;
  for (const auto& t : trip)
    if (out.freeIndex[t.row()] >= 0 && out.freeIndex[t.col()] >= 0)
      out.reduced.emplace_back(out.freeIndex[t.row()], out.freeIndex[t.col()], t.value());
  Eigen::SparseMatrix<double> K(out.nFree, out.nFree);
  K.setFromTriplets(out.reduced.begin(), out.reduced.end());
  Eigen::VectorXd f(out.nFree);
  for (int d = 0; d < nDof; ++d)
    if (out.freeIndex[d] >= 0) f(out.freeIndex[d]) = F(d);
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(K);
  if (ldlt.info() != Eigen::Success) return false;
  const Eigen::VectorXd D = ldlt.vectorD();
  const double big = D.cwiseAbs().maxCoeff();
  if (!(big > 0 && D.cwiseAbs().minCoeff() > big * singular)) return false;
  const Eigen::VectorXd x = ldlt.solve(f);
  for (int d = 0; d < nDof; ++d)
    if (out.freeIndex[d] >= 0) out.u(d) = x(out.freeIndex[d]);
  return true;
}

}  // namespace panelaid::frame
