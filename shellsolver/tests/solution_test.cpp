#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "platefem/MyStructObject.h"

namespace {
// Centre node of an n x n panel.
std::size_t centre(int n) { return static_cast<std::size_t>((n / 2) * (n + 1) + n / 2); }
}  // namespace

TEST(PlateSolution, SimplySupportedSquarePlateMatchesNavierSeries) {
  const double a = 1000, t = 10, E = 72000, nu = 0.2, q = 0.0002;  // 0.2 kN/m2: w/t about 0.01
  const int n = 20;
  CFeInfoDocument doc;
  MakePanel(doc, a, a, n, n, EdgeSupport::Immovable, E, nu);
  MyStructObject model;
  ASSERT_TRUE(model.CreateFEModel(&doc));
  model.SetLoadsInfo(&doc, 0, 0, q * 1000, t);
  ASSERT_EQ(model.CalNonLinearInfoX(), SolveStatus::Converged);
  double w, mx;
  NavierCentre(a, a, t, E, nu, q, w, mx);
  const StructNode& c = model.GetNodes()[centre(n)];
  EXPECT_NEAR(c.Deformation()(2) / w, 1.0, 0.02) << c.Deformation()(2) << " vs " << w;
  model.CalNodeStress(1.0);
  const double sx = c.GetAveragedStress()(0);
  EXPECT_NEAR(std::abs(sx) * t * t / 6 / mx, 1.0, 0.02) << sx << " vs " << mx * 6 / (t * t);
}

TEST(PlateSolution, LargeDeflectionFollowsMembraneStiffening) {
  // Simply supported square plate, 1000 x 1000 x 10 mm, E 72000, nu 0.316, under P = q a^4/(E t^4).
  // Reference centre deflections w/t from CalculiX (S4 shells, geometric nonlinearity, 32 x 32
  // elements): edges held in plane, and edges free to move in plane.
  const struct {
    EdgeSupport support;
    double P, reference;
  } cases[] = {
      {EdgeSupport::Immovable, 66.0, 1.0598},
      {EdgeSupport::Immovable, 370.0, 2.0299},
      {EdgeSupport::Movable, 66.0, 1.8417},
      {EdgeSupport::Movable, 370.0, 4.4899},
  };
  const double a = 1000, t = 10, E = 72000, nu = 0.316;
  const int n = 12;
  for (const auto& c : cases) {
    const double q = c.P * E * std::pow(t / a, 4);
    CFeInfoDocument doc;
    MakePanel(doc, a, a, n, n, c.support, E, nu);
    MyStructObject model;
    ASSERT_TRUE(model.CreateFEModel(&doc));
    model.SetLoadsInfo(&doc, 0, 0, q * 1000, t);
    ASSERT_EQ(model.CalNonLinearInfoX(), SolveStatus::Converged) << c.P;
    const double w = model.GetNodes()[centre(n)].Deformation()(2) / t;
    EXPECT_NEAR(w / c.reference, 1.0, 0.02) << "P " << c.P << " w/t " << w;
    double linear, mx;
    NavierCentre(a, a, t, E, nu, q, linear, mx);
    EXPECT_LT(w, 0.7 * linear / t);  // far below the linear answer
  }
}

TEST(StructuralModel, AreaLoadsAreSharedAmongNodesAndGrouped) {
  CFeInfoDocument doc;
  MakePanel(doc, 1000, 1000, 2, 2, EdgeSupport::Movable);
  // Only the centre is free, but every node's share forms the groups (three of them).
  MyStructObject model;
  ASSERT_TRUE(model.CreateFEModel(&doc));
  model.SetLoadsInfo(&doc, 0, 0, 1.0, 10);
  // 1 kN/m2 on elements of 250000 mm2: 62.5 N per element corner; the centre node has four.
  const StructBoundCon* centreLoad = model.GetNodes()[4].GetBoundaryCondition();
  ASSERT_NE(centreLoad, nullptr);
  EXPECT_NEAR(centreLoad->Value(8), 250.0, 1e-9);
  // Supported nodes keep their support and take their share as well: one record for each pair of
  // support and load group (pin + corner, roller + corner, edge + corner, edge + edge midpoint).
  EXPECT_EQ(model.GetBoundaryConditions().size(), static_cast<std::size_t>(doc.GetBoundaryCount()) + 3 + 4);
  const StructBoundCon* pin = model.GetNodes()[0].GetBoundaryCondition();
  EXPECT_EQ(pin->FreeMask(), model.GetBoundaryConditions()[1].FreeMask());
  EXPECT_NEAR(pin->Value(8), 62.5, 1e-9);
  EXPECT_NEAR(model.GetNodes()[1].GetBoundaryCondition()->Value(8), 125.0, 1e-9);

  // Without supports every node carries its share: corners 62.5, edges 125, centre 250 N in
  // three groups; equal loads within 1e-6 share one.
  CFeInfoDocument free;
  MakePanel(free, 1000, 1000, 2, 2, EdgeSupport::Movable);
  for (CNodeInfo* node = free.GetFirstNodeInfo(); node; node = free.GetNextNodeInfo(node)) node->m_nBoundary = -1;
  MyStructObject loaded;
  ASSERT_TRUE(loaded.CreateFEModel(&free));
  loaded.SetLoadsInfo(&free, 0, 0, 1.0, 10);
  EXPECT_EQ(loaded.GetBoundaryConditions().size(), static_cast<std::size_t>(free.GetBoundaryCount()) + 3);
  EXPECT_NEAR(loaded.GetNodes()[0].GetBoundaryCondition()->Value(8), 62.5, 1e-9);
  EXPECT_NEAR(loaded.GetNodes()[1].GetBoundaryCondition()->Value(8), 125.0, 1e-9);
  EXPECT_NEAR(loaded.GetNodes()[4].GetBoundaryCondition()->Value(8), 250.0, 1e-9);
  loaded.SetLoadsInfo(&free, 0, 0, 0.0, 10);
  EXPECT_EQ(loaded.GetBoundaryConditions().size(), static_cast<std::size_t>(free.GetBoundaryCount()) + 1);
}

TEST(StructuralModel, MoreLoadGroupsThanSpareRecordsKeepEveryLinkValid) {
  // A graded mesh: every column of nodes has its own load, far more than 50 groups.
  CFeInfoDocument doc;
  const int nx = 80, ny = 2;
  double width = 0;
  for (int j = 0; j <= ny; ++j) {
    double x = 0;
    for (int i = 0; i <= nx; ++i) {
      doc.AddNode(x, 100.0 * j, 0, -1);
      width = x;
      x += 10 + i;
    }
  }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n0 = j * (nx + 1) + i;
      doc.AddElement({n0, n0 + 1, n0 + nx + 2, n0 + nx + 1});
    }
  MyStructObject model;
  ASSERT_TRUE(model.CreateFEModel(&doc));
  model.SetLoadsInfo(&doc, 0, 0, 1.0, 6);
  auto& records = model.GetBoundaryConditions();
  EXPECT_GT(records.size(), 150u);
  double total = 0;
  for (auto& node : model.GetNodes()) {
    const StructBoundCon* b = node.GetBoundaryCondition();
    ASSERT_TRUE(b >= records.data() && b < records.data() + records.size());
    total += b->Value(8);
  }
  EXPECT_NEAR(total, 0.001 * width * 200, 1e-6);  // all of the pressure arrives at the nodes
}

TEST(StructuralModel, DocumentsTheModelCannotRepresentAreRefused) {
  CFeInfoDocument doc;
  MakePanel(doc, 100, 100, 1, 1, EdgeSupport::Immovable);
  MyStructObject model;
  EXPECT_FALSE(model.CreateFEModel(nullptr));
  CFeInfoDocument empty;
  EXPECT_FALSE(model.CreateFEModel(&empty));
  CFeInfoDocument other = doc;
  other.AddElement({0, 1, 2}, "181");
  EXPECT_FALSE(model.CreateFEModel(&other));
  other = doc;
  other.AddElement({0, 1, 2, 3}, "63");
  EXPECT_FALSE(model.CreateFEModel(&other));
  other = doc;
  other.AddElement({0, 1, 2, 9});
  EXPECT_FALSE(model.CreateFEModel(&other));
  other = doc;
  other.NodeAt(0).m_nBoundary = 7;
  EXPECT_FALSE(model.CreateFEModel(&other));
  EXPECT_TRUE(model.GetNodes().empty());
  EXPECT_TRUE(model.CreateFEModel(&doc));
  // No material in the document: glass constants.
  CFeInfoDocument bare;
  bare.AddNode(0, 0, 0);
  MyStructObject glass;
  ASSERT_TRUE(glass.CreateFEModel(&bare));
  EXPECT_EQ(glass.GetMaterials()[0]->Get("E"), 72000.0);
  EXPECT_EQ(glass.GetMaterials()[0]->Get("nu"), 0.2);
}

TEST(StructuralModel, DofNumberingFollowsSupportsAndSingularModelsAreReported) {
  CFeInfoDocument doc;
  MakePanel(doc, 100, 100, 1, 1, EdgeSupport::Immovable);
  doc.AddNode(500, 500, 0);  // used by no element: no dofs
  doc.AddBoundary({0, 0, 1}, {0, 0, 2.5});
  doc.NodeAt(0).m_nBoundary = doc.GetBoundaryCount() - 1;  // Dz flagged with 2.5 stays free
  MyStructObject model;
  ASSERT_TRUE(model.CreateFEModel(&doc));
  EXPECT_EQ(model.CalDofCount(), 6 + 3 * 3);
  EXPECT_EQ(model.GetNodes()[0].DofIndex(2), 2);
  EXPECT_EQ(model.GetNodes()[1].DofIndex(2), -1);
  EXPECT_EQ(model.GetNodes()[1].DofIndex(3), 6);
  EXPECT_EQ(model.GetNodes()[4].DofCount(), 0);

  // A panel held nowhere is a mechanism.
  CFeInfoDocument loose;
  MakePanel(loose, 100, 100, 2, 2, EdgeSupport::Immovable);
  for (CNodeInfo* n = loose.GetFirstNodeInfo(); n; n = loose.GetNextNodeInfo(n)) n->m_nBoundary = -1;
  MyStructObject free;
  ASSERT_TRUE(free.CreateFEModel(&loose));
  free.SetLoadsInfo(&loose, 0, 0, 1.0, 6);
  EXPECT_EQ(free.CalNonLinearInfoX(), SolveStatus::Singular);
}

TEST(StructuralModel, IterationLimitIsReportedAndZeroMeansOneLinearSolution) {
  CFeInfoDocument doc;
  MakePanel(doc, 1000, 1000, 6, 6, EdgeSupport::Immovable);
  MyStructObject model;
  ASSERT_TRUE(model.CreateFEModel(&doc));
  model.SetLoadsInfo(&doc, 0, 0, 20.0, 6);  // large deflection
  model.SetIterCount(1);
  EXPECT_EQ(model.CalNonLinearInfoX(), SolveStatus::NotConverged);
  MyStructObject linear;
  ASSERT_TRUE(linear.CreateFEModel(&doc));
  linear.SetLoadsInfo(&doc, 0, 0, 20.0, 6);
  linear.SetIterCount(0);
  EXPECT_EQ(linear.CalNonLinearInfoX(), SolveStatus::Converged);
  EXPECT_EQ(linear.LastCorrections(), 0u);
  // Solving again continues from the nodes' deformation and reaches the same state.
  model.SetIterCount(300);
  ASSERT_EQ(model.CalNonLinearInfoX(), SolveStatus::Converged);
  const double w1 = model.GetNodes()[centre(6)].Deformation()(2);
  ASSERT_EQ(model.CalNonLinearInfoX(), SolveStatus::Converged);
  EXPECT_NEAR(model.GetNodes()[centre(6)].Deformation()(2), w1, 1e-3);
}

TEST(StructuralModel, LineSearchNewtonEndsWithinItsIterationCount) {
  CFeInfoDocument doc;
  MakePanel(doc, 600, 600, 4, 4, EdgeSupport::Immovable);
  MyStructObject model;
  ASSERT_TRUE(model.CreateFEModel(&doc));
  model.SetLoadsInfo(&doc, 0, 0, 1.0, 6);
  model.SetIterCount(5);
  model.CalNonLinearInfo();
  EXPECT_GE(model.GetIteerStep(), 1u);
  EXPECT_LE(model.GetIteerStep(), 6u);
  EXPECT_EQ(model.GetDofSolution().Length(), static_cast<int>(model.GetDofCount()));
}

namespace {
// 1200 x 1200 x 8 mm glass in n x n elements, held at the four corner nodes only, under 1 kN/m2.
void SolveCornerHeldPanel(MyStructObject& model, int n, unsigned iterations) {
  CFeInfoDocument doc;
  MakePanel(doc, 1200, 1200, n, n, EdgeSupport::Movable);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      if (!((i == 0 || i == n) && (j == 0 || j == n))) doc.NodeAt(j * (n + 1) + i).m_nBoundary = -1;
  ASSERT_TRUE(model.CreateFEModel(&doc));
  model.SetLoadsInfo(&doc, 0, 0, 1.0, 8);
  model.SetIterCount(iterations);
  ASSERT_EQ(model.CalNonLinearInfoX(), SolveStatus::Converged);
}
}  // namespace

TEST(PlateSolution, PanelHeldAtItsCornersOnlyIsNoMechanism) {
  // Reference: CalculiX, S4 shells with geometric nonlinearity, 40 x 40 elements: 15.40 mm at the
  // centre.
  const int n = 12;
  MyStructObject model;
  SolveCornerHeldPanel(model, n, 300);
  EXPECT_NEAR(model.GetNodes()[centre(n)].Deformation()(2) / 15.40, 1.0, 0.02);
}

TEST(PlateSolution, CoarseMeshesOfPointHeldPanelsErrOnTheStiffSide) {
  // The corner-held panel, linear. The deflected surface is smooth at every mesh (no checkerboard:
  // the centre's neighbour deflects a little less than the centre), and coarse meshes deflect less
  // than fine ones.
  auto solve = [](int n, double& centreW, double& besideW) {
    MyStructObject model;
    SolveCornerHeldPanel(model, n, 0);
    centreW = model.GetNodes()[centre(n)].Deformation()(2);
    besideW = model.GetNodes()[centre(n) + 1].Deformation()(2);
  };
  double fine, unused;
  solve(24, fine, unused);
  double previous = 0;
  for (int n : {4, 8, 12}) {
    double w, beside;
    solve(n, w, beside);
    EXPECT_LT(w, fine) << n;
    EXPECT_GT(w, previous) << n;  // approaching the fine mesh from below
    EXPECT_LT(beside, w) << n;
    EXPECT_GT(beside, 0.85 * w) << n;
    previous = w;
  }
  EXPECT_GT(previous, 0.97 * fine);
}

TEST(StructuralModel, ARestrainedNodeStillCarriesItsLoad) {
  // Every inner node held in plane (Dx, Dy fixed, Dz free): the plate bends exactly as without
  // those supports, so each of them must carry its share of the pressure.
  const int n = 4;
  CFeInfoDocument plain;
  MakePanel(plain, 800, 800, n, n, EdgeSupport::Immovable);
  CFeInfoDocument held = plain;
  held.AddBoundary({1, 1, 0}, {0, 0, 0});
  for (int j = 1; j < n; ++j)
    for (int i = 1; i < n; ++i) held.NodeAt(j * (n + 1) + i).m_nBoundary = held.GetBoundaryCount() - 1;
  double w[2];
  int k = 0;
  for (CFeInfoDocument* doc : {&plain, &held}) {
    MyStructObject model;
    ASSERT_TRUE(model.CreateFEModel(doc));
    model.SetLoadsInfo(doc, 0, 0, 1.0, 6);
    model.SetIterCount(0);
    ASSERT_EQ(model.CalNonLinearInfoX(), SolveStatus::Converged);
    const StructBoundCon* b = model.GetNodes()[centre(n)].GetBoundaryCondition();
    EXPECT_NEAR(b->Value(8), 1.0 * 200 * 200 * 0.001, 1e-9);  // four quarters of 200 x 200 mm
    w[k++] = model.GetNodes()[centre(n)].Deformation()(2);
  }
  EXPECT_GT(w[0], 0.0);
  EXPECT_NEAR(w[1], w[0], 1e-9 * w[0]);
}
