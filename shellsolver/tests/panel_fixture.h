#pragma once
// Generated rectangular panels for the tests and the benchmark.
#include <femesh/FeInfoDocument.h>

#include "platefem/MyStructObject.h"

#include <cmath>
#include <vector>

enum class EdgeSupport {
  Immovable,  // Dx, Dy, Dz fixed on every edge node
  Movable,    // Dz fixed on every edge node; in-plane only the rigid-body motions are held
};

// a x b mm in nx x ny elements, node (i, j) = j * (nx + 1) + i, E/nu of the material.
inline void MakePanel(CFeInfoDocument& doc, double a, double b, int nx, int ny, EdgeSupport support, double E = 72000.0,
                      double nu = 0.2) {
  doc.Clear();
  CMaterial& m = doc.AddMaterial("glass");
  m.SetPropInfo("E", E);
  m.SetPropInfo("nu", nu);
  m.SetPropInfo("rho", 2.56e-05);
  std::vector<int> flags(12, 0);
  std::vector<double> values(12, 0.0);
  auto fixed = [&](std::initializer_list<int> comps) {
    std::vector<int> f = flags;
    for (int c : comps) f[static_cast<std::size_t>(c)] = 1;
    doc.AddBoundary(f, values);
    return doc.GetBoundaryCount() - 1;
  };
  const int edge = support == EdgeSupport::Immovable ? fixed({0, 1, 2}) : fixed({2});
  const int pin = fixed({0, 1, 2}), roller = fixed({1, 2});
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const bool onEdge = i == 0 || j == 0 || i == nx || j == ny;
      int rec = onEdge ? edge : -1;
      if (support == EdgeSupport::Movable && j == 0 && i == 0) rec = pin;
      if (support == EdgeSupport::Movable && j == 0 && i == nx) rec = roller;
      doc.AddNode(a * i / nx, b * j / ny, 0.0, rec);
    }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n0 = j * (nx + 1) + i;
      doc.AddElement({n0, n0 + 1, n0 + nx + 2, n0 + nx + 1});
    }
}

// Navier series of a simply supported plate a (along x) by b under uniform q (N/mm2): centre
// deflection and centre moments Mx, My (N mm / mm).
inline void NavierCentre(double a, double b, double t, double E, double nu, double q, double& w, double& mx,
                         double* my = nullptr) {
  const double D = E * t * t * t / (12 * (1 - nu * nu));
  const double pi = M_PI;
  w = mx = 0.0;
  if (my) *my = 0.0;
  for (int m = 1; m < 400; m += 2)
    for (int n = 1; n < 400; n += 2) {
      const double k = m * m / (a * a) + n * n / (b * b);
      const double wmn = 16 * q / (std::pow(pi, 6) * D * m * n * k * k);
      const double sign = (((m - 1) / 2 + (n - 1) / 2) % 2) ? -1.0 : 1.0;
      w += wmn * sign;
      mx += D * wmn * pi * pi * (m * m / (a * a) + nu * n * n / (b * b)) * sign;
      if (my) *my += D * wmn * pi * pi * (n * n / (b * b) + nu * m * m / (a * a)) * sign;
    }
}

// Solves the panel under a uniform pressure q (N/mm2) on thickness t (mm) and gives the size of
// the deflection at the node at (x, y); -1 when the model cannot be made or solved, or when no
// node lies there.
inline double SolvedDeflectionAt(const CFeInfoDocument& doc, double q, double t, double x, double y) {
  MyStructObject model;
  if (!model.CreateFEModel(&doc)) return -1;
  model.SetLoadsInfo(&doc, 0, 0, q * 1000, t);
  if (model.CalNonLinearInfoX() != SolveStatus::Converged) return -1;
  for (int i = 0; i < doc.GetNodeInfoCount(); ++i) {
    const CNodeInfo& n = doc.NodeAt(i);
    if (std::fabs(n.X - x) < 1e-6 && std::fabs(n.Y - y) < 1e-6)
      return std::fabs(model.GetNodes()[static_cast<std::size_t>(i)].Deformation()(2));
  }
  return -1;
}

// The solved centre deflection of an a x b panel whose corner is at the origin, over the Navier
// series' (negative when the solve fails).
inline double CentreDeflectionOverNavier(const CFeInfoDocument& doc, double a, double b, double t, double E, double nu,
                                         double q) {
  double w = 0, mx = 0;
  NavierCentre(a, b, t, E, nu, q, w, mx);
  return SolvedDeflectionAt(doc, q, t, a / 2, b / 2) / w;
}
