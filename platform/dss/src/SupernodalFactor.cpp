#include "SupernodalFactor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

// The BLAS and LAPACK kernels, from OpenBLAS (Fortran calling convention, 32-bit integers).
extern "C" {
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha, const double* a,
            const int* lda, const double* beta, double* c, const int* ldc);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
            const int* ldc);
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info);
}

namespace dss {
namespace {

using Index = std::int64_t;
constexpr Index kBlasMax = std::numeric_limits<int>::max();

// A supernode of more work than this shares its rows among the threads (about a millisecond on
// one core); below it the bookkeeping would cost more than the sharing brings.
constexpr double kShareFrom = 4e6;
constexpr Index kRowsPerShare = 96;  // the fewest rows a share of a supernode takes

int blas(Index v) { return static_cast<int>(v); }

}  // namespace

// What one thread needs for its supernodes: the position of each row of the supernode at hand,
// the positions of an update's rows in it, and the update block.
struct SupernodalFactor::Work {
  std::vector<int> map, rel;
  std::vector<double> block;
  Work(Index n, Index maxRows, Index maxBlock)
      : map(static_cast<std::size_t>(n)),
        rel(static_cast<std::size_t>(maxRows)),
        block(static_cast<std::size_t>(std::max<Index>(maxBlock, 1))) {}
};

bool SupernodalFactor::prepare(const cholmod_factor* L, const cholmod_sparse* A) {
  clear();
  if (!L || !A || !L->is_super || L->itype != CHOLMOD_LONG || A->stype <= 0 || !A->packed || !A->sorted) return false;
  const auto* super = static_cast<const Index*>(L->super);
  const auto* pi = static_cast<const Index*>(L->pi);
  const auto* Ls = static_cast<const Index*>(L->s);
  const auto* perm = static_cast<const Index*>(L->Perm);
  const auto* Ap = static_cast<const Index*>(A->p);
  const auto* Ai = static_cast<const Index*>(A->i);
  n_ = static_cast<Index>(L->n);
  nsuper_ = static_cast<Index>(L->nsuper);
  if (static_cast<Index>(A->ncol) != n_ || Ap[n_] >= std::numeric_limits<std::uint32_t>::max()) return false;
  const auto at = [](Index k) { return static_cast<std::size_t>(k); };
  std::vector<Index> superOf(at(n_));
  for (Index s = 0; s < nsuper_; ++s) {
    const Index cols = super[s + 1] - super[s], rows = pi[s + 1] - pi[s];
    if (rows > kBlasMax || rows * cols >= static_cast<Index>(std::numeric_limits<std::uint32_t>::max())) return false;
    for (Index j = super[s]; j < super[s + 1]; ++j) superOf[at(j)] = s;
  }

  // The supernodal tree and, for every supernode, the earlier ones that update it: a supernode's
  // rows below its own columns fall into the columns of later supernodes in runs.
  parent_.assign(at(nsuper_), -1);
  updateStart_.assign(at(nsuper_) + 1, 0);
  flops_.assign(at(nsuper_), 0.0);
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<Index> next;
    if (pass == 1) {
      for (Index s = 0; s < nsuper_; ++s) updateStart_[at(s) + 1] += updateStart_[at(s)];
      updates_.resize(at(updateStart_[at(nsuper_)]));
      next.assign(updateStart_.begin(), updateStart_.end() - 1);
    }
    for (Index d = 0; d < nsuper_; ++d) {
      const Index cols = super[d + 1] - super[d], rows = pi[d + 1] - pi[d];
      const Index* r = Ls + pi[d];
      if (pass == 0) {
        flops_[at(d)] += static_cast<double>(cols) * cols * cols / 3 + static_cast<double>(rows - cols) * cols * cols;
        if (rows > cols) parent_[at(d)] = superOf[at(r[cols])];
      }
      for (Index k = cols; k < rows;) {
        const Index t = superOf[at(r[k])];
        Index k2 = k;
        while (k2 < rows && r[k2] < super[t + 1]) ++k2;
        if (pass == 0) {
          ++updateStart_[at(t) + 1];
          flops_[at(t)] += 2.0 * static_cast<double>(rows - k) * static_cast<double>(k2 - k) * cols;
          maxUpdate_ = std::max(maxUpdate_, (rows - k) * (k2 - k));
        } else {
          updates_[at(next[at(t)]++)] = {d, k, k2};
        }
        k = k2;
      }
    }
  }

  // Where each entry of A lands in the factor: (row, column) of the permuted matrix's lower
  // triangle, in the supernode of the column.
  std::vector<Index> inverse(at(n_));
  for (Index k = 0; k < n_; ++k) inverse[at(perm ? perm[k] : k)] = k;
  entryStart_.assign(at(nsuper_) + 1, 0);
  const auto place = [&](Index k, Index c, Index& s, Index& i, Index& j) {
    const Index a = inverse[at(Ai[k])], b = inverse[at(c)];
    i = std::max(a, b);
    j = std::min(a, b);
    s = superOf[at(j)];
  };
  for (Index c = 0; c < n_; ++c)
    for (Index k = Ap[c]; k < Ap[c + 1]; ++k) {
      Index s, i, j;
      place(k, c, s, i, j);
      ++entryStart_[at(s) + 1];
    }
  for (Index s = 0; s < nsuper_; ++s) entryStart_[at(s) + 1] += entryStart_[at(s)];
  entrySource_.resize(at(Ap[n_]));
  entryTarget_.resize(at(Ap[n_]));
  std::vector<Index> next(entryStart_.begin(), entryStart_.end() - 1);
  for (Index c = 0; c < n_; ++c)
    for (Index k = Ap[c]; k < Ap[c + 1]; ++k) {
      Index s, i, j;
      place(k, c, s, i, j);
      const Index cols = super[s + 1] - super[s], rows = pi[s + 1] - pi[s];
      Index row = i - super[s];
      if (i >= super[s + 1]) {
        const Index* first = Ls + pi[s] + cols;
        const Index* last = Ls + pi[s + 1];
        const Index* it = std::lower_bound(first, last, i);
        if (it == last || *it != i) return false;  // not in the analysed pattern
        row = cols + (it - first);
      }
      entrySource_[at(next[at(s)])] = static_cast<std::uint32_t>(k);
      entryTarget_[at(next[at(s)]++)] = static_cast<std::uint32_t>((j - super[s]) * rows + row);
    }
  prepared_ = true;
  return true;
}

bool SupernodalFactor::factorize(const cholmod_sparse* A, cholmod_factor* L, int threads, cholmod_common* common) {
  if (!prepared_ || static_cast<Index>(L->n) != n_) return false;
  if (L->xtype == CHOLMOD_PATTERN) {
    L->is_ll = 1;
    if (!cholmod_l_change_factor(CHOLMOD_REAL, 1, 1, 1, 1, L, common)) return false;
  }
  const auto at = [](Index k) { return static_cast<std::size_t>(k); };
  const auto* super = static_cast<const Index*>(L->super);
  const auto* pi = static_cast<const Index*>(L->pi);
  const auto* px = static_cast<const Index*>(L->px);
  const auto* Ls = static_cast<const Index*>(L->s);
  auto* Lx = static_cast<double*>(L->x);
  const auto* Ax = static_cast<const double*>(A->x);
  Index maxRows = 0;
  for (Index s = 0; s < nsuper_; ++s) maxRows = std::max(maxRows, pi[s + 1] - pi[s]);

  // The rows [r0, r1) of supernode s (its own columns' rows first) take the updates of the
  // supernodes below it.
  const auto update = [&](Index s, Index r0, Index r1, Work& w) {
    const Index rows = pi[s + 1] - pi[s];
    double* X = Lx + px[s];
    const Index* sr = Ls + pi[s];
    for (Index r = 0; r < rows; ++r) w.map[at(sr[r])] = static_cast<int>(r);
    const Index g0 = sr[r0], g1 = r1 < rows ? sr[r1] : std::numeric_limits<Index>::max();
    for (Index u = updateStart_[at(s)]; u < updateStart_[at(s) + 1]; ++u) {
      const Update& up = updates_[at(u)];
      const Index d = up.from, dcols = super[d + 1] - super[d], drows = pi[d + 1] - pi[d];
      const Index* dr = Ls + pi[d];
      const double* Ld = Lx + px[d];
      const Index width = up.k2 - up.k1;
      // The update's rows in [r0, r1): a run, as both row lists ascend.
      const Index i0 = std::lower_bound(dr + up.k1, dr + drows, g0) - dr - up.k1;
      const Index i1 = std::lower_bound(dr + up.k1, dr + drows, g1) - dr - up.k1;
      if (i1 <= i0) continue;
      const Index m = i1 - i0;
      const int bm = blas(m), bw = blas(width), bk = blas(dcols), ld = blas(drows);
      const double one = 1.0, zero = 0.0;
      double* C = w.block.data();
      if (i0 == 0 && i1 >= width) {
        dsyrk_("L", "N", &bw, &bk, &one, Ld + up.k1, &ld, &zero, C, &bm);
        if (m > width) {
          const int below = blas(m - width);
          dgemm_("N", "T", &below, &bw, &bk, &one, Ld + up.k2, &ld, Ld + up.k1, &ld, &zero, C + width, &bm);
        }
      } else {
        // A share of the rows: only the columns at or left of its last row are wanted.
        const int bn = blas(std::min(width, i1));
        dgemm_("N", "T", &bm, &bn, &bk, &one, Ld + up.k1 + i0, &ld, Ld + up.k1, &ld, &zero, C, &bm);
      }
      for (Index ii = i0; ii < i1; ++ii) w.rel[at(ii - i0)] = w.map[at(dr[up.k1 + ii])];
      for (Index jj = 0; jj < std::min(width, i1); ++jj) {
        double* column = X + static_cast<Index>(w.map[at(dr[up.k1 + jj])]) * rows;
        const double* c = C + jj * m;
        for (Index ii = std::max(i0, jj); ii < i1; ++ii) column[w.rel[at(ii - i0)]] -= c[ii - i0];
      }
    }
  };
  // Zeroes supernode s and puts A's entries in it.
  const auto assemble = [&](Index s) {
    const Index rows = pi[s + 1] - pi[s], cols = super[s + 1] - super[s];
    double* X = Lx + px[s];
    std::memset(X, 0, static_cast<std::size_t>(rows * cols) * sizeof(double));
    for (Index k = entryStart_[at(s)]; k < entryStart_[at(s) + 1]; ++k)
      X[entryTarget_[at(k)]] += Ax[entrySource_[at(k)]];
  };
  // The diagonal block's Cholesky factor; false (and the failing column) where it is not positive definite.
  std::atomic<Index> failedColumn{-1};
  const auto pivot = [&](Index s) {
    const Index rows = pi[s + 1] - pi[s], cols = super[s + 1] - super[s];
    const int bc = blas(cols), ld = blas(rows);
    int info = 0;
    dpotrf_("L", &bc, Lx + px[s], &ld, &info);
    if (info == 0) return true;
    Index expected = -1;
    failedColumn.compare_exchange_strong(expected, super[s] + info - 1);
    return false;
  };
  // The rows [r0, r1) below the diagonal block: L21 = A21 L11^-T.
  const auto solveRows = [&](Index s, Index r0, Index r1) {
    const Index rows = pi[s + 1] - pi[s], cols = super[s + 1] - super[s];
    r0 = std::max(r0, cols);
    if (r1 <= r0) return;
    const int bm = blas(r1 - r0), bc = blas(cols), ld = blas(rows);
    const double one = 1.0;
    double* X = Lx + px[s];
    dtrsm_("R", "L", "T", "N", &bm, &bc, &one, X, &ld, X + r0, &ld);
  };

  // All of supernode s on one thread; false where its pivot fails.
  const auto whole = [&](Index s, Work& w) {
    const Index rows = pi[s + 1] - pi[s];
    assemble(s);
    update(s, 0, rows, w);
    if (!pivot(s)) return false;
    solveRows(s, 0, rows);
    return true;
  };

  threads = std::max(threads, 1);
  if (threads == 1 || nsuper_ < 2) {
    Work w(n_, maxRows, maxUpdate_);
    for (Index s = 0; s < nsuper_ && whole(s, w);) ++s;
  } else {
    // Tasks: a supernode whose children are done starts (assembly, and for a small one all its
    // work); a large one's shares of rows take their updates, the last share to finish factors
    // the diagonal block, then the shares solve their rows below it, and the last one finishes
    // the node.
    enum Phase : int { kStart, kUpdate, kSolve, kSubtree };
    struct Task {
      Index s;
      Phase phase;
      Index share;
    };
    std::vector<std::atomic<Index>> pendingChildren(at(nsuper_));
    std::vector<std::atomic<Index>> pendingShares(at(nsuper_));
    for (Index s = 0; s < nsuper_; ++s) pendingChildren[at(s)].store(0, std::memory_order_relaxed);
    for (Index s = 0; s < nsuper_; ++s)
      if (parent_[at(s)] >= 0) pendingChildren[at(parent_[at(s)])].fetch_add(1, std::memory_order_relaxed);
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Task> ready;
    Index finished = 0;
    bool stop = false;
    // The bottom of the tree as whole subtrees, each a task of its own, on one thread: a subtree
    // is its root and the supernodes just before it (the analysis numbers them in postorder).
    // Above them the supernodes go one by one.
    std::vector<Index> size(at(nsuper_), 1);
    std::vector<double> work(flops_);
    for (Index s = 0; s < nsuper_; ++s)
      if (const Index p = parent_[at(s)]; p >= 0) {
        size[at(p)] += size[at(s)];
        work[at(p)] += work[at(s)];
      }
    double total = 0;
    for (Index s = 0; s < nsuper_; ++s)
      if (parent_[at(s)] < 0) total += work[at(s)];
    const double subtreeWork = total / (8.0 * threads);
    std::vector<Task> subtrees;
    for (Index s = 0; s < nsuper_; ++s) {
      const Index p = parent_[at(s)];
      const bool bottom = work[at(s)] <= subtreeWork, parentBottom = p >= 0 && work[at(p)] <= subtreeWork;
      if (bottom && !parentBottom) subtrees.push_back({s, kSubtree, 0});
      else if (!bottom && pendingChildren[at(s)].load(std::memory_order_relaxed) == 0)
        subtrees.push_back({s, kStart, 0});
    }
    // The largest last, so that they are taken first.
    std::sort(subtrees.begin(), subtrees.end(),
              [&](const Task& a, const Task& b) { return work[at(a.s)] < work[at(b.s)]; });
    ready = subtrees;
    const auto runSubtree = [&](Index root, Work& w) {
      for (Index s = root - size[at(root)] + 1; s <= root; ++s)
        if (failedColumn.load(std::memory_order_relaxed) >= 0 || !whole(s, w)) return;
    };

    const auto shares = [&](Index s) {
      const Index rows = pi[s + 1] - pi[s];
      const auto byWork = static_cast<Index>(flops_[at(s)] / kShareFrom);
      return std::clamp<Index>(std::min(byWork, rows / kRowsPerShare), 1, 4 * static_cast<Index>(threads));
    };
    const auto shareRows = [&](Index s, Index k, Index count, Index& r0, Index& r1) {
      const Index rows = pi[s + 1] - pi[s];
      r0 = rows * k / count;
      r1 = rows * (k + 1) / count;
    };
    const auto push = [&](std::vector<Task>& tasks) {
      if (tasks.empty()) return;
      {
        const std::lock_guard lock(mutex);
        ready.insert(ready.end(), tasks.begin(), tasks.end());
      }
      if (tasks.size() == 1) wake.notify_one();
      else wake.notify_all();
      tasks.clear();
    };
    // Hands shares 1 ... count - 1 of the phase to the others; share 0 is the caller's.
    const auto share = [&](Index s, Phase phase, Index count, std::vector<Task>& spawned) {
      pendingShares[at(s)].store(count);
      for (Index k = 1; k < count; ++k) spawned.push_back({s, phase, k});
      push(spawned);
      return Task{s, phase, 0};
    };
    const auto worker = [&] {
      Work w(n_, maxRows, maxUpdate_);
      std::vector<Task> spawned;
      for (;;) {
        Task task;
        {
          std::unique_lock lock(mutex);
          wake.wait(lock, [&] { return !ready.empty() || stop; });
          if (stop) return;
          task = ready.back();
          ready.pop_back();
        }
        // Runs the task and what it makes ready on this thread, handing the rest to the others.
        for (bool more = true; more;) {
          more = false;
          const Index s = task.s;
          const Index count = shares(s);
          bool nodeDone = false;
          if (task.phase == kSubtree) {
            runSubtree(s, w);
            nodeDone = true;
          } else if (failedColumn.load(std::memory_order_relaxed) >= 0) {
            nodeDone = task.phase == kStart || pendingShares[at(s)].fetch_sub(1) == 1;
          } else if (task.phase == kStart && count == 1) {
            whole(s, w);
            nodeDone = true;
          } else if (task.phase == kStart) {
            assemble(s);
            task = share(s, kUpdate, count, spawned);
            more = true;
            continue;
          } else {
            Index r0, r1;
            shareRows(s, task.share, count, r0, r1);
            if (task.phase == kUpdate) update(s, r0, r1, w);
            else solveRows(s, r0, r1);
            if (pendingShares[at(s)].fetch_sub(1) == 1) {
              if (task.phase == kUpdate) {
                if (pivot(s)) {
                  task = share(s, kSolve, count, spawned);
                  more = true;
                  continue;
                }
              }
              nodeDone = true;
            }
          }
          if (!nodeDone) continue;
          const Index nodes = task.phase == kSubtree ? size[at(s)] : 1;
          const Index p = parent_[at(s)];
          if (p >= 0 && pendingChildren[at(p)].fetch_sub(1) == 1) {
            task = {p, kStart, 0};
            more = true;
          }
          const std::lock_guard lock(mutex);
          finished += nodes;
          if (finished == nsuper_) {
            stop = true;
            wake.notify_all();
          }
        }
      }
    };
    std::vector<std::thread> pool;
    const int helpers = static_cast<int>(std::min<Index>(threads, nsuper_)) - 1;
    pool.reserve(static_cast<std::size_t>(helpers));
    for (int t = 0; t < helpers; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
  }
  const Index failed = failedColumn.load();
  L->minor = static_cast<std::size_t>(failed >= 0 ? failed : n_);
  common->status = failed >= 0 ? CHOLMOD_NOT_POSDEF : CHOLMOD_OK;
  return failed < 0;
}

}  // namespace dss
