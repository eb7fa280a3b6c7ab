#pragma once
// The finite-element model of one panel and its Newton solution.
//
// The global tangent is kept sparse (lower triangle, SymmetricSparseMatrix) and solved by the
// sparse LDL^T of platform/dss; no dense n x n matrix is ever formed.
#include <numkit/numkit.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platefem/Material.h"
#include "platefem/ShellElement.h"
#include "platefem/StructNode.h"

class SymmetricSparseMatrix;
class DSSolver;

// Owning vector of pointers; copies hold clones.
template <class T>
class PtrVector {
 public:
  PtrVector() = default;
  PtrVector(const PtrVector& o) {
    for (const auto& p : o.items_) items_.emplace_back(p ? p->Clone() : nullptr);
  }
  PtrVector& operator=(const PtrVector& o) {
    if (this != &o) {
      PtrVector copy(o);
      items_.swap(copy.items_);
    }
    return *this;
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* operator[](std::size_t i) const { return items_[i].get(); }
  void push_back(T* p) { items_.emplace_back(p); }
  void resize(std::size_t n) { items_.resize(n); }
  void set(std::size_t i, T* p) { items_[i].reset(p); }
  void clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

// Outcome of a solution, beyond the plain numbers.
enum class SolveStatus { Converged, NotConverged, Singular, Failed };

class EfObject {
 public:
  explicit EfObject(unsigned logLevel = 0);
  EfObject(const std::string& fileName, const std::string& secondName, unsigned logLevel);
  EfObject(const EfObject& o);
  EfObject& operator=(const EfObject&) = delete;
  virtual ~EfObject();

  std::vector<StructNode>& GetNodes() { return nodes_; }
  std::vector<StructBoundCon>& GetBoundaryConditions() { return boundaries_; }
  PtrVector<CShellElement>& GetElements() { return elements_; }
  PtrVector<Material>& GetMaterials() { return materials_; }
  std::map<std::string, double>& GetParameters() { return parameters_; }
  math_Vector& GetDofSolution() { return dofSolution_; }
  unsigned GetDofCount() const { return static_cast<unsigned>(dofCount_); }
  bool GetDoneStatus() const { return done_; }
  unsigned GetIteerStep() const { return iterStep_; }
  void SetIterCount(unsigned n) { iterCount_ = n; }
  unsigned GetIterCount() const { return iterCount_; }

  int CalDofCount();
  // 0 on success, -1 when the system is singular or the solver fails.
  int DSSolve(const SymmetricSparseMatrix& K, const math_Vector& b, math_Vector& x);
  static bool IsSolutionReached(const math_Vector& d, const math_Vector& r, double tol);
  void GetTangetMatrixAndForce(SymmetricSparseMatrix& K, math_Vector& F);
  // F as GetTangetMatrixAndForce gives it (loads less internal forces), without the tangent.
  void GetInternalForceBalance(math_Vector& F);
  // The Newton solution used by the panel calculation; reports how it ended. An iteration count
  // of 0 makes it a linear analysis (small strains), whose stresses are proportional to the load.
  SolveStatus CalNonLinearInfoX();
  // Globally convergent Newton with line search.
  void CalNonLinearInfo();
  SolveStatus LastStatus() const { return status_; }
  // Wall time spent in the sparse solver (loading, factorising, solving) since the model was made.
  double LinearSolveSeconds() const { return solveSeconds_; }
  unsigned LastCorrections() const { return corrections_; }

  void StoreNodalDeformations(const math_Vector& u);
  void CalNodeStress(double z);
  void CalNEqualForce(const math_Vector& x, math_Vector& F);
  void GetMaxDeformation(math_Vector& max, math_Vector& min);
  void GetMaxStressInfo(double& max, double& min, int kind);
  void info();

 protected:
  // Large deflection for a Newton solution, small strains for an iteration count of 0; the
  // elements keep the mode for the stresses recovered after the solution.
  void SetAnalysisMode();
  // F = nodal loads - internal (over the model's equations); clears the stored solution.
  void NetForce(const math_Vector& internal, math_Vector& F);
  void LineSearch(const math_Vector& xold, double fold, const math_Vector& g, math_Vector& p, math_Vector& x, double& f,
                  double stpmax, int& check);
  // The equations in a fill-reducing order for the solver: the nodes by nested dissection of
  // their places, each node's equations together.
  std::vector<long> EquationOrder() const;
  unsigned logLevel_;
  long startTime_;
  std::vector<StructNode> nodes_;
  std::vector<StructBoundCon> boundaries_;
  PtrVector<CShellElement> elements_;
  PtrVector<Material> materials_;
  std::map<std::string, double> parameters_;
  int dofCount_ = 0;
  math_Vector dofSolution_{0, 0, 0.0};
  bool done_ = false;
  unsigned iterStep_ = 0;
  unsigned iterCount_ = 300;
  SolveStatus status_ = SolveStatus::Converged;
  unsigned corrections_ = 0;
  // Kept across the linear solutions of one model, so that the ordering and the symbolic
  // factorisation are made once per matrix pattern, not once per Newton correction. Not copied.
  std::unique_ptr<DSSolver> solver_;
  double solveSeconds_ = 0.0;
};

// Adapter of the model to Numkit's equation-set interface.
class EfObjectEquationSet : public math_FunctionSetWithDerivatives {
 public:
  EfObjectEquationSet() = default;
  explicit EfObjectEquationSet(EfObject* model) : model_(model) {}
  Standard_Integer NbVariables() const override { return model_ ? static_cast<Standard_Integer>(model_->GetDofCount()) : 0; }
  Standard_Integer NbEquations() const override { return model_ ? model_->GetDofSolution().Length() : 0; }
  Standard_Boolean Value(const math_Vector& x, math_Vector& F) override;
  Standard_Boolean Derivatives(const math_Vector&, math_Matrix&) override { return Standard_False; }
  Standard_Boolean Values(const math_Vector& x, math_Vector& F, math_Matrix& D) override;
  // Sparse form of Values used by the solver itself.
  bool Values(const math_Vector& x, math_Vector& F, SymmetricSparseMatrix& K);

 private:
  EfObject* model_ = nullptr;
};

double MaxNodalDeformation(const std::vector<StructNode>& nodes);
