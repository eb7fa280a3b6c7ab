#pragma once
// Sparse direct solution of symmetric systems K x = b.
//
// SparseMatrixF describes a matrix in compressed column form over arrays that its caller owns;
// DSSolver factorises it (fill-reducing ordering, supernodal Cholesky, LDL^T for a matrix that is not
// positive definite) and solves right-hand sides in place. Stored entries between independent
// systems of the matrix (all exact zeros) are left out of the factorised matrix. One solver loaded
// again with a matrix whose non-zeros lie within those it analysed keeps its ordering and symbolic
// factorisation and only factorises the new values.
#include <memory>
#include <vector>

class SparseMatrixF {
 public:
  // neq: order of the matrix. values/rowIndex: the stored entries column by column;
  // columnStart: neq + 1 offsets into them. rowShift/columnShift: the base of the row indices and
  // of the column offsets (1 for 1-based arrays). symmetric: only one triangle is stored.
  // borrowed: the arrays stay owned by the caller and must outlive this object.
  // orientation: 1 = compressed columns (the only form accepted), anything else is rejected by
  // DSSolver::LoadMatrix.
  SparseMatrixF(unsigned long neq, const double* values, const unsigned long* rowIndex,
                const unsigned long* columnStart, int rowShift, int columnShift, bool symmetric,
                bool borrowed, int orientation);

  unsigned long neq() const { return neq_; }
  unsigned long nonZeros() const;
  const double* values() const { return values_; }
  const unsigned long* rowIndex() const { return rowIndex_; }
  const unsigned long* columnStart() const { return columnStart_; }
  int rowShift() const { return rowShift_; }
  int columnShift() const { return columnShift_; }
  bool symmetric() const { return symmetric_; }
  bool borrowed() const { return borrowed_; }
  int orientation() const { return orientation_; }

 private:
  unsigned long neq_;
  const double* values_;
  const unsigned long* rowIndex_;
  const unsigned long* columnStart_;
  int rowShift_, columnShift_;
  bool symmetric_, borrowed_;
  int orientation_;
};

class DSSolver {
 public:
  enum SolverType { eDSSFactorizationLDLT = 0, eDSSFactorizationLLT = 1 };
  enum MatrixType { eDSSSymmetric = 0 };

  explicit DSSolver(void* tracer = nullptr);
  ~DSSolver();
  DSSolver(const DSSolver&) = delete;
  DSSolver& operator=(const DSSolver&) = delete;

  // runCode is kept for the callers' sake; both factorisation types give the factorisation above.
  bool Initialize(int runCode, int solverType, int matrixType);
  // Copies the stored triangle (upper when read as columns) into the solver; entries repeated in a
  // column are summed. false for a matrix that is not symmetric, not column oriented, or whose
  // indices leave the matrix.
  bool LoadMatrix(const SparseMatrixF* matrix, int copy);
  // false when the matrix is singular: a zero or relatively vanishing pivot, or a non-finite one.
  bool Factorize();
  // A fill-reducing order the caller knows better than the matrix shows (from a mesh's geometry):
  // order[k] is the equation eliminated k-th. The next analysis of a matrix of as many equations
  // takes it; false (and the solver's own choice) when it is not a permutation.
  bool SetOrdering(const std::vector<long>& order);
  // Solves in place; returns 1 on success, 0 when nothing is factorised or the result is not finite.
  int Solve(double* rhs);
  void Close();

  unsigned long neq() const;

  // The threads factorisations and solutions may use: those set here (the program's setting; 0
  // goes back to the environment), else the environment variable LUMORA_SOLVER_THREADS, else one.
  static void SetThreads(int threads);
  static int Threads();
  // The threads the next factorisation takes: Threads(), but no more than the processors the
  // calling thread may run on (its CPU affinity; at least one).
  static int ThreadsForFactor();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
