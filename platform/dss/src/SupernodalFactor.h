#pragma once
// The supernodal Cholesky factor of a large sparse symmetric positive definite matrix: symbolic
// analysis on the matrix's runs of like columns, numeric factorisation on several threads, and the
// solution with the factor.
//
// Analysis. The columns of a finite-element matrix come in runs of one pattern (a node's
// components of one kind). The elimination tree, the column counts and the supernodes are those
// of the runs' graph, which CHOLMOD analyses in a fraction of the time the whole matrix takes, and
// each run gives back its columns.
//
// Factorisation. CHOLMOD's own numeric factorisation takes its parallelism from the BLAS alone:
// every update between two supernodes splits among the BLAS threads, which meet at its end. Most
// updates are small, and on a machine whose cores are busy a thread that waits for a core holds
// up all the others at every one of them, so four threads there factor slower than one. Here a
// thread takes whole subtrees of the elimination tree, which are independent of each other, and
// only the few large supernodes near the root share their rows among the threads. The BLAS
// itself stays on one thread.
#include <suitesparse/cholmod.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace dss {

class SupernodalFactor {
 public:
  using Index = std::int64_t;

  // Analyses A's pattern (upper triangle, stype 1, sorted columns) for the elimination order
  // order[0] ... order[n - 1]. runs: the first column of every run of columns of one pattern,
  // then n; runStart/runRows: the runs' graph, upper triangle by columns, with its diagonal.
  // false where the order splits a run, the sizes exceed the BLAS's integers or CHOLMOD fails;
  // nothing is kept then.
  bool analyse(const cholmod_sparse* A, const std::vector<Index>& order, const std::vector<Index>& runs,
               const std::vector<Index>& runStart, const std::vector<Index>& runRows, cholmod_common* common);
  bool analysed() const { return analysed_; }
  void clear() { *this = SupernodalFactor(); }

  // Factorises A (of the analysed pattern) with up to |threads| threads. false when A is not
  // positive definite (failedColumn() tells where) or memory runs out.
  bool factorize(const cholmod_sparse* A, int threads);
  Index failedColumn() const { return failedColumn_; }
  // Solves A x = b in place with the factor; false when nothing is factorised.
  bool solve(double* b) const;
  // The smallest pivot over the largest, squared: CHOLMOD's estimate for a Cholesky factor.
  double rcond() const;
  Index size() const { return n_; }
  double nonZeros() const { return static_cast<double>(px_.empty() ? 0 : px_.back()); }

 private:
  struct Update {
    Index from;    // the supernode whose columns update
    Index k1, k2;  // its rows (positions in its row list) in the updated supernode's columns
  };
  struct Work;
  class Steps;
  class Scheduler;

  bool prepare(const cholmod_sparse* A);

  bool analysed_ = false, factorised_ = false;
  Index n_ = 0, nsuper_ = 0, failedColumn_ = -1;
  // The factor, in CHOLMOD's supernodal layout: supernode s has the columns
  // [super_[s], super_[s + 1]) and the rows rows_[pi_[s]] ... rows_[pi_[s + 1] - 1] (its own
  // columns first), its values column by column from x_[px_[s]]. order_[k] is the column of A
  // eliminated k-th.
  std::vector<Index> super_, pi_, px_, rows_, order_;
  std::unique_ptr<double[]> x_;
  std::vector<Index> parent_;       // supernodal elimination tree, -1 at a root
  std::vector<Index> updateStart_;  // updates_ of supernode s: [updateStart_[s], updateStart_[s + 1])
  std::vector<Update> updates_;
  // A's entries by the supernode they fall in: A->x[entrySource_[k]] goes to x_[px_[s] + entryTarget_[k]]
  // for k in [entryStart_[s], entryStart_[s + 1]).
  std::vector<Index> entryStart_;
  std::vector<std::uint32_t> entrySource_, entryTarget_;
  std::vector<double> flops_;   // each supernode's work, for sharing the large ones
  Index maxUpdate_ = 0;         // the largest update block (rows x columns)
};

}  // namespace dss
