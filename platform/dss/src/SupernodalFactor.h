#pragma once
// The numeric supernodal Cholesky factorisation on CHOLMOD's symbolic analysis, on several threads.
//
// CHOLMOD's own numeric factorisation takes its parallelism from the BLAS alone: every update
// between two supernodes splits among the BLAS threads, which meet at its end. Most updates are
// small, and on a machine whose cores are busy a thread that waits for a core holds up all the
// others at every one of them, so four threads there factor slower than one. Here a thread takes
// a whole supernode: supernodes of disjoint subtrees of the elimination tree are independent, so
// each thread works on its own until the subtrees join, and only the few large supernodes near the
// root share their rows among the threads. The BLAS itself stays on one thread.
//
// The factor is CHOLMOD's supernodal layout (L->x, L->super, L->pi, L->px, L->s), so CHOLMOD
// solves with it as with its own.
#include <suitesparse/cholmod.h>

#include <cstdint>
#include <vector>

namespace dss {

class SupernodalFactor {
 public:
  // Prepares the factorisation of matrices of A's pattern (upper triangle, stype 1, sorted
  // columns) on the symbolic supernodal analysis L of that pattern. false where the sizes exceed
  // the BLAS's integers; CHOLMOD's own factorisation then serves.
  bool prepare(const cholmod_factor* L, const cholmod_sparse* A);
  bool prepared() const { return prepared_; }
  void clear() { *this = SupernodalFactor(); }

  // Factorises A (of the prepared pattern) into L, allocating L's values on first use, with up to
  // |threads| threads. false when A is not positive definite (L->minor is then the failing column)
  // or memory runs out.
  bool factorize(const cholmod_sparse* A, cholmod_factor* L, int threads, cholmod_common* common);

 private:
  struct Update {
    std::int64_t from;    // the supernode whose columns update
    std::int64_t k1, k2;  // its rows (positions in its row list) in the updated supernode's columns
  };
  struct Work;

  bool prepared_ = false;
  std::int64_t n_ = 0, nsuper_ = 0;
  std::vector<std::int64_t> parent_;       // supernodal elimination tree, -1 at a root
  std::vector<std::int64_t> updateStart_;  // updates_ of supernode s: [updateStart_[s], updateStart_[s + 1])
  std::vector<Update> updates_;
  // A's entries by the supernode they fall in: A->x[entrySource_[k]] goes to L->x[px[s] + entryTarget_[k]]
  // for k in [entryStart_[s], entryStart_[s + 1]).
  std::vector<std::int64_t> entryStart_;
  std::vector<std::uint32_t> entrySource_, entryTarget_;
  std::vector<double> flops_;   // each supernode's work, for sharing the large ones
  std::int64_t maxUpdate_ = 0;  // the largest update block (rows x columns)
};

}  // namespace dss
