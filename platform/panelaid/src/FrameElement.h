#pragma once
// The straight prismatic plane-frame element both member solvers assemble from: local
// stiffness, consistent loads and the rotation to global axes. Local dofs: u, v, θ at the
// start, then at the end; v across the element (left of its direction), θ counter-clockwise.
#include <Eigen/Dense>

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

}  // namespace panelaid::frame
