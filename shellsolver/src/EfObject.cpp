/*
 * Solves the shell's finite-element model: numbers the equations, assembles the tangent matrix and
 * out-of-balance force, solves the sparse system and repeats this towards equilibrium. CalDofCount
 * has to run first, since dofCount_ and the nodes' equation numbers size the matrix and vectors. A
 * trial solution travels through the nodes: StoreNodalDeformations writes it there, the elements
 * are assembled from that state, and DSSolve turns the net force into the next correction.
 * CalNonLinearInfoX reports its outcome as a SolveStatus, CalNonLinearInfo through done_ and
 * iterStep_. Node stresses must be filled, as CalNodeStress does, before GetMaxStressInfo reads
 * them.
 */
#include "platefem/EfObject.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <iostream>
#include <type_traits>
#include <vector>

#include "dss/DSSolver.h"
#include "dss/SymmetricSparseMatrix.h"
#include "platefem/ShellMath.h"
#include "NestedDissection.h"

EfObject::EfObject(unsigned logLevel) : logLevel_(logLevel), startTime_(static_cast<long>(std::clock())) {
  if (logLevel_) std::cout << "Start time logging" << std::endl;
}

// Neither string is used: no file is opened here.
EfObject::EfObject(const std::string&, const std::string&, unsigned logLevel)
    : logLevel_(logLevel), startTime_(static_cast<long>(std::clock())) {
  if (logLevel_) std::cout << "File Constructor of FelyxObject got called; start time logging" << std::endl;
}

// The solver and its accumulated time are not carried over, so the copy orders and factorises
// afresh at its first solve. The copied nodes start with zero results, although dofSolution_ comes
// along.
EfObject::EfObject(const EfObject& o)
    : logLevel_(o.logLevel_),
      startTime_(o.startTime_),
      nodes_(o.nodes_),
      boundaries_(o.boundaries_),
      elements_(o.elements_),
      materials_(o.materials_),
      parameters_(o.parameters_),
      dofCount_(o.dofCount_),
      dofSolution_(o.dofSolution_),
      done_(o.done_),
      iterStep_(o.iterStep_),
      iterCount_(o.iterCount_),
      status_(o.status_),
      corrections_(o.corrections_) {}

EfObject::~EfObject() = default;

// Equation numbers follow the node order. Nodes with 6, 3, 0 and 6 components in use get first
// equations 0, 6, 9 and 9, and the total is 15. The masks are cleared first, or a node would keep
// equations from an element that has since become inactive.
int EfObject::CalDofCount() {
  for (StructNode& n : nodes_) {
    n.ActiveMask() = 0;
    n.FirstDof() = 0;
  }
  for (std::size_t e = 0; e < elements_.size(); ++e)
    if (elements_[e] && elements_[e]->GetActive()) elements_[e]->MarkNodeDofs();
  int counter = 0;
  for (StructNode& n : nodes_) {
    n.FirstDof() = counter;
    counter += n.DofCount();
  }
  dofCount_ = counter;
  return dofCount_;
}

// Returns 0, or -1 when the sizes disagree or the solver fails; x is written only on success. The
// length of x sets the number of equations.
int EfObject::DSSolve(const SymmetricSparseMatrix& K, const math_Vector& b, math_Vector& x) {
  const std::size_t n = static_cast<std::size_t>(x.Length());
  if (n == 0) return 0;
  if (K.rows() != n || static_cast<std::size_t>(b.Length()) < n) return -1;
  // The lower triangle row by row is the upper triangle column by column, handed over as it is
  // stored (0-based). Every stored entry goes over, zeros included: the assembled pattern is the
  // same in every Newton correction, so the solver keeps its ordering and symbolic factorisation
  // from the first one.
  static_assert(std::is_same_v<std::size_t, unsigned long>, "the matrix's indices are the solver's");
  const auto& start = K.rowStart();
  const auto& cols = K.columns();
  const auto& vals = K.values();
  std::vector<double> rhs(n);
  for (std::size_t i = 0; i < n; ++i) rhs[i] = b(b.Lower() + static_cast<int>(i));

  const auto t0 = std::chrono::steady_clock::now();
  SparseMatrixF matrix(n, vals.data(), cols.data(), start.data(), 0, 0, true, true, 1);
  // The solver is set up again only when the equation count changes. The elimination order is
  // handed over here, ahead of the first matrix.
  if (!solver_ || solver_->neq() != n) {
    solver_ = std::make_unique<DSSolver>(nullptr);
    solver_->Initialize(1, DSSolver::eDSSFactorizationLDLT, DSSolver::eDSSSymmetric);
    solver_->SetOrdering(EquationOrder());
  }
  int solved = 0;
  if (solver_->LoadMatrix(&matrix, 1) && solver_->Factorize()) solved = solver_->Solve(rhs.data());
  solveSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!solved) return -1;
  for (std::size_t i = 0; i < n; ++i) x(x.Lower() + static_cast<int>(i)) = rhs[i];
  return 0;
}

std::vector<long> EfObject::EquationOrder() const {
  // The nodes' neighbours through the active elements. An element whose nodes are not this
  // model's (a copy's elements keep their source's) leaves the order to the solver.
  const auto indexOf = [&](const StructNode* node) {
    // A plain < between pointers into different arrays has no guaranteed result; std::less gives a
    // total order, so the range test also works for foreign nodes.
    const std::less<const StructNode*> before;
    const bool own = node && !before(node, nodes_.data()) && before(node, nodes_.data() + nodes_.size());
    return own ? static_cast<int>(node - nodes_.data()) : -1;
  };
  std::vector<std::vector<int>> around(nodes_.size());
  for (std::size_t e = 0; e < elements_.size(); ++e) {
    const CShellElement* el = elements_[e];
    if (!el || !el->GetActive()) continue;
    for (unsigned a = 0; a < el->GetNodeCount(); ++a)
      for (unsigned b = 0; b < el->GetNodeCount(); ++b) {
        const int i = indexOf(el->GetNode(a)), j = indexOf(el->GetNode(b));
        if (i < 0 || j < 0) return {};
        if (i != j) around[static_cast<std::size_t>(i)].push_back(j);
      }
  }
  // Compressed adjacency: the neighbours of node i stand in adjacency from start[i] up to start[i
  // + 1]. If node 0 has three neighbours and node 1 five, start begins 0, 3, 8.
  std::vector<int> start{0}, adjacency;
  std::vector<std::array<double, 3>> points;
  points.reserve(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    std::sort(around[i].begin(), around[i].end());
    around[i].erase(std::unique(around[i].begin(), around[i].end()), around[i].end());
    adjacency.insert(adjacency.end(), around[i].begin(), around[i].end());
    start.push_back(static_cast<int>(adjacency.size()));
    points.push_back({nodes_[i].x(), nodes_[i].y(), nodes_[i].z()});
    // A place that is no number orders nothing: the solver then orders the matrix itself.
    for (double v : points.back())
      if (!std::isfinite(v)) return {};
  }
  std::vector<long> order;
  order.reserve(static_cast<std::size_t>(dofCount_));
  // The dissection orders nodes, and a node's equations stay together: first equation 12 with
  // three components adds 12, 13, 14. A node without equations adds nothing.
  for (int node : NestedDissectionOrder(points, start, adjacency)) {
    const StructNode& n = nodes_[static_cast<std::size_t>(node)];
    for (int k = 0; k < n.DofCount(); ++k) order.push_back(n.FirstDof() + k);
  }
  return order;
}

bool EfObject::IsSolutionReached(const math_Vector& d, const math_Vector& r, double tol) {
  for (int i = 0; i < d.Length(); ++i) {
    if (std::abs(d(d.Lower() + i)) > tol) return false;
    if (i < r.Length() && std::abs(r(r.Lower() + i)) > tol) return false;
    // NaN > tol is false, so without this test a NaN correction would count as converged.
    if (!std::isfinite(d(d.Lower() + i))) return false;
  }
  return true;
}

// Leaves in K the tangent and in F the loads minus the internal forces, both for the deformations
// the nodes hold now. A caller that changes the solution must store it in the nodes first.
void EfObject::GetTangetMatrixAndForce(SymmetricSparseMatrix& K, math_Vector& F) {
  const int n = dofCount_;
  math_Vector internal(0, std::max(n, 1) - 1, 0.0);
  if (K.rows() != static_cast<std::size_t>(n) || K.nonZeros() == 0) {
    // The pattern straight from the elements' equations, so that assembly only adds into it.
    K.resize(static_cast<std::size_t>(n));
    std::vector<int> equations;
    equations.reserve(24 * elements_.size());
    int eq[24];
    for (std::size_t e = 0; e < elements_.size(); ++e)
      if (elements_[e] && elements_[e]->GetActive()) {
        elements_[e]->ElementEquations(eq);
        equations.insert(equations.end(), eq, eq + 24);
      }
    K.setPattern(equations.data(), equations.size() / 24, 24);
  } else {
    K.setZero();
  }
  for (std::size_t e = 0; e < elements_.size(); ++e)
    if (elements_[e] && elements_[e]->GetActive()) elements_[e]->AssembleTangentAndForce(K, internal);
  NetForce(internal, F);
}

void EfObject::GetInternalForceBalance(math_Vector& F) {
  const int n = dofCount_;
  math_Vector internal(0, std::max(n, 1) - 1, 0.0);
  for (std::size_t e = 0; e < elements_.size(); ++e)
    if (elements_[e] && elements_[e]->GetActive()) elements_[e]->AssembleForce(internal);
  NetForce(internal, F);
}

// F becomes applied loads minus internal forces: a load of 500 against an internal 480 leaves 20.
// dofSolution_ is cleared as well, so a caller that wants its solution kept there must assign it
// after the last evaluation.
void EfObject::NetForce(const math_Vector& internal, math_Vector& F) {
  const int n = dofCount_;
  dofSolution_.Init(0.0);
  F.Init(0.0);
  math_Vector entries(0, 11, 0.0);
  for (StructNode& node : nodes_) {
    if (!node.HasBoundaryCondition()) continue;
    node.GetBoundaryCondition()->GetValues(entries, 0, 12);
    for (int c = 0; c < 6; ++c) {
      const int k = node.DofIndex(c);
      // Entries 6 to 11 are the nodal loads, hence c + 6; a load on a component without an
      // equation is dropped.
      if (k >= 0 && entries(c + 6) != 0.0) F(F.Lower() + k) += entries(c + 6);
    }
  }
  for (int i = 0; i < n; ++i) F(F.Lower() + i) -= internal(i);
}

namespace {
math_Vector zeros(int n) { return math_Vector(0, std::max(n, 1) - 1, 0.0); }

bool allFinite(const math_Vector& v) {
  for (int i = v.Lower(); i <= v.Upper(); ++i)
    if (!std::isfinite(v(i))) return false;
  return true;
}
}  // namespace

void EfObject::SetAnalysisMode() {
  // An iteration count of 0 asks for a linear analysis: small strains throughout, so that the
  // stresses recovered afterwards are those of the linear theory too.
  const bool largeDeflection = iterCount_ != 0;
  for (std::size_t e = 0; e < elements_.size(); ++e)
    if (elements_[e]) elements_[e]->SetLargeDeflection(largeDeflection);
}

// Newton iteration from the deformations the nodes hold. The first solve is not counted in
// corrections_; up to iterCount_ corrections follow, so iterCount_ = 5 means at most six solves.
// The result stays in the nodes, and on Singular they keep the last deformation stored.
SolveStatus EfObject::CalNonLinearInfoX() {
  SetAnalysisMode();
  const int n = CalDofCount();
  corrections_ = 0;
  Reassign(dofSolution_, zeros(n));
  if (n == 0) return status_ = SolveStatus::Converged;
  SymmetricSparseMatrix K(static_cast<std::size_t>(n));
  math_Vector F = zeros(n), u = zeros(n), d = zeros(n);
  // Start from what the nodes hold (zero for a new model, the previous solution otherwise).
  for (StructNode& node : nodes_)
    for (int c = 0; c < 6; ++c)
      if (const int k = node.DofIndex(c); k >= 0) u(k) = node.Deformation()(c);

  GetTangetMatrixAndForce(K, F);
  if (DSSolve(K, F, d) != 0) return status_ = SolveStatus::Singular;
  u += d;
  StoreNodalDeformations(u);
  // A linear analysis by request needs no second tangent: the balance only shows that the
  // solution is finite, and the elements' point stresses come with it.
  if (iterCount_ == 0) {
    GetInternalForceBalance(F);
    return status_ = (allFinite(u) && allFinite(F)) ? SolveStatus::Converged : SolveStatus::Failed;
  }
  GetTangetMatrixAndForce(K, F);
  if (!allFinite(u) || !allFinite(F)) return status_ = SolveStatus::Failed;

  for (unsigned it = 0; it < iterCount_; ++it) {
    if (DSSolve(K, F, d) != 0) return status_ = SolveStatus::Singular;
    ++corrections_;
    u += d;
    StoreNodalDeformations(u);
    // The test needs the out-of-balance force alone; the tangent only where another correction follows.
    GetInternalForceBalance(F);
    if (!allFinite(u) || !allFinite(F)) return status_ = SolveStatus::Failed;
    if (IsSolutionReached(d, F, 0.1)) return status_ = SolveStatus::Converged;
    if (it + 1 < iterCount_) GetTangetMatrixAndForce(K, F);
  }
  return status_ = SolveStatus::NotConverged;
}

// done_ becomes true only for a model without equations or a converged solution; a failed solve,
// the iteration limit and the linear case iterCount_ = 0 return with it false. The tolerance is
// 1.0, against 0.1 in CalNonLinearInfoX.
void EfObject::CalNonLinearInfo() {
  done_ = false;
  iterStep_ = 0;
  EfObjectEquationSet equations(this);
  SetAnalysisMode();
  const int n = CalDofCount();
  Reassign(dofSolution_, zeros(n));
  if (n == 0) {
    done_ = true;
    return;
  }
  SymmetricSparseMatrix K(static_cast<std::size_t>(n));
  math_Vector F = zeros(n), x = zeros(n), p = zeros(n);
  GetTangetMatrixAndForce(K, F);
  if (DSSolve(K, F, x) != 0) return;
  equations.Values(x, F, K);
  double f = F * F;
  const double stpmax = static_cast<double>(iterCount_) * n;
  iterStep_ = 1;
  if (iterCount_ == 0) {
    dofSolution_ = x;
    return;
  }
  for (;;) {
    p = F;
    math_Vector g = zeros(n);
    K.multiply(&F(0), &g(0));
    const math_Vector xold = x;
    if (DSSolve(K, F, p) != 0) return;
    math_Vector s = p;
    x += p;
    int check = 0;
    LineSearch(xold, f, g, s, x, f, stpmax, check);
    equations.Values(x, F, K);
    if (IsSolutionReached(p, F, 1.0)) {
      done_ = true;
      dofSolution_ = x;
      return;
    }
    ++iterStep_;
    // iterStep_ starts at 1 and rises after each unconverged pass, so iterCount_ = 5 allows five
    // passes; the fifth raises it to 6 and the last x is kept.
    if (iterStep_ > iterCount_) {
      dofSolution_ = x;
      return;
    }
  }
}

// check = 1 marks two exits: a slope that is not negative, where x and f stay as passed in, and a
// step cut below alamin, where x returns to xold. Value stores its trial points in the nodes, so
// the caller must evaluate again at the x it goes on with.
void EfObject::LineSearch(const math_Vector& xold, double fold, const math_Vector& g, math_Vector& p, math_Vector& x,
                          double& f, double stpmax, int& check) {
  const double ALF = 1e-4, TOLX = 1e-7;
  EfObjectEquationSet equations(this);
  check = 0;
  const double norm = p.Norm();
  if (norm > stpmax) p *= stpmax / norm;
  const double slope = g * p;
  if (slope >= 0) {
    check = 1;
    return;
  }
  double test = 0.0;
  for (int i = p.Lower(); i <= p.Upper(); ++i) test = std::max(test, std::abs(p(i)) / std::max(std::abs(xold(i)), 1.0));
  const double alamin = TOLX / test;
  double alam = 1.0, alam2 = 0.0, f2 = 0.0;
  math_Vector F = zeros(p.Length());
  x = xold + alam * p;
  equations.Value(x, F);
  f = F * F;
  for (;;) {
    if (alam < alamin) {
      x = xold;
      check = 1;
      return;
    }
    if (f <= fold + ALF * alam * slope) return;
    double tmplam;
    // The first cut minimises a parabola through fold, slope and f: fold 10, slope -20 and f 30
    // give 20 / 80 = 0.25. Later cuts fit a cubic, which also needs the previous trial in alam2
    // and f2.
    if (alam == 1.0) {
      tmplam = -slope / (2 * (f - fold - slope));
    } else {
      const double rhs1 = f - fold - alam * slope, rhs2 = f2 - fold - alam2 * slope;
      const double a = (rhs1 / (alam * alam) - rhs2 / (alam2 * alam2)) / (alam - alam2);
      const double b = (-alam2 * rhs1 / (alam * alam) + alam * rhs2 / (alam2 * alam2)) / (alam - alam2);
      if (a == 0.0) {
        tmplam = -slope / (2 * b);
      } else {
        const double disc = b * b - 3 * a * slope;
        if (disc < 0) tmplam = 0.5 * alam;
        else if (b < 0) tmplam = (-b + std::sqrt(disc)) / (3 * a);
        else tmplam = -slope / (b + std::sqrt(disc));
      }
      tmplam = std::min(tmplam, 0.5 * alam);
    }
    alam2 = alam;
    f2 = f;
    alam = std::max(tmplam, 0.1 * alam);
    x = xold + alam * p;
    equations.Value(x, F);
    f = F * F;
  }
}

void EfObject::StoreNodalDeformations(const math_Vector& u) {
  for (StructNode& n : nodes_) n.TakeDeformation(u);
}

// The sums are cleared first; otherwise a second call, say for another z, would average in the
// stresses of the first.
void EfObject::CalNodeStress(double z) {
  for (StructNode& n : nodes_) n.ClearStress();
  for (std::size_t e = 0; e < elements_.size(); ++e)
    if (elements_[e]) elements_[e]->AccumulateNodeStress(z);
}

void EfObject::CalNEqualForce(const math_Vector& x, math_Vector& F) {
  // The forces are evaluated at the trial point x: the nodes take it first.
  F.Init(0.0);
  StoreNodalDeformations(x);
  for (std::size_t e = 0; e < elements_.size(); ++e) {
    CShellElement* el = elements_[e];
    if (!el) continue;
    math_Vector f(0, 19, 0.0);
    el->EvalNodalForce(el->GatherLocalDofs(), f);
    const math_Vector f24 = el->ScatterLocalForce(f);
    for (int i = 0; i < 24; ++i) {
      // Entry i belongs to node i / 6 and component i % 6 of the element: i = 15 is Rx of its
      // third node. Components without an equation have index -1 and are left out.
      const int k = el->GetNode(static_cast<unsigned>(i / 6))->DofIndex(i % 6);
      if (k >= 0) F(F.Lower() + k) += f24(i);
    }
  }
}

// Widens the extremes passed in and does not reset them, so the caller must start max very low and
// min very high, as the displacement drawing does with -1e10 and 1e10.
void EfObject::GetMaxDeformation(math_Vector& max, math_Vector& min) {
  for (const StructNode& n : nodes_)
    for (int c = 0; c < 6; ++c) {
      max(max.Lower() + c) = std::max(max(max.Lower() + c), n.Deformation()(c));
      min(min.Lower() + c) = std::min(min(min.Lower() + c), n.Deformation()(c));
    }
}

// Extremes of the node averages, not of points inside elements. Kinds 0 to 5 pick a stress
// component, 6 and 7 the principal stresses s1 and s2; a kind out of range or a model without
// nodes leaves max at -1e10 and min at 1e10.
void EfObject::GetMaxStressInfo(double& max, double& min, int kind) {
  max = -1e10;
  min = 1e10;
  if (kind < 0 || kind > 8) return;
  for (const StructNode& n : nodes_) {
    const math_Vector s = n.GetAveragedStress();
    double v;
    if (kind <= 5) {
      v = s(kind);
    } else if (kind <= 7) {
      double s1, s2;
      EvalPrinStress(s, s1, s2);
      v = kind == 6 ? s1 : s2;
    } else {
      v = MaxShearStress(s);
    }
    max = std::max(max, v);
    min = std::min(min, v);
  }
}

void EfObject::info() {
  std::cout << " The present finite element model contains: " << std::endl
            << "\t-> " << nodes_.size() << " nodes " << std::endl
            << "\t-> " << boundaries_.size() << " boundary conditions " << std::endl
            << "\t-> " << elements_.size() << " elements " << std::endl
            << "\t-> " << materials_.size() << " materials " << std::endl;
}

Standard_Boolean EfObjectEquationSet::Value(const math_Vector& x, math_Vector& F) {
  F.Init(0.0);
  if (!model_) return Standard_False;
  model_->CalNEqualForce(x, F);
  return Standard_True;
}

bool EfObjectEquationSet::Values(const math_Vector& x, math_Vector& F, SymmetricSparseMatrix& K) {
  if (!model_) return false;
  model_->StoreNodalDeformations(x);
  model_->GetTangetMatrixAndForce(K, F);
  return true;
}

Standard_Boolean EfObjectEquationSet::Values(const math_Vector& x, math_Vector& F, math_Matrix& D) {
  if (!model_) return Standard_False;
  SymmetricSparseMatrix K;
  Values(x, F, K);
  D.Init(0.0);
  // K is stored by rows: entries start[r] up to start[r + 1] belong to row r. Places K does not
  // store stay zero in D.
  const auto& start = K.rowStart();
  const auto& cols = K.columns();
  const auto& vals = K.values();
  for (std::size_t r = 0; r < K.rows(); ++r)
    for (std::size_t k = start[r]; k < start[r + 1]; ++k)
      D(D.LowerRow() + static_cast<int>(r), D.LowerCol() + static_cast<int>(cols[k])) = vals[k];
  return Standard_True;
}

double MaxNodalDeformation(const std::vector<StructNode>& nodes) {
  double m = 0.0;
  for (const StructNode& n : nodes) m = std::max(m, n.Deformation().Norm());
  return m;
}
