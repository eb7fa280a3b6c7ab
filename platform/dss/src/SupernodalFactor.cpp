#include "SupernodalFactor.h"

#include <algorithm>
#include <cmath>
#include <new>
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
void dtrsv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a, const int* lda,
            double* x, const int* incx);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            const double* x, const int* incx, const double* beta, double* y, const int* incy);
}

namespace dss {
namespace {

using Index = SupernodalFactor::Index;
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

bool SupernodalFactor::analyse(const cholmod_sparse* A, const std::vector<Index>& order, const std::vector<Index>& runs,
                               const std::vector<Index>& runStart, const std::vector<Index>& runRows,
                               cholmod_common* common) {
  clear();
  if (!A || A->stype <= 0 || !A->packed || !A->sorted || A->itype != CHOLMOD_LONG) return false;
  const auto at = [](Index k) { return static_cast<std::size_t>(k); };
  const auto n = static_cast<Index>(A->ncol);
  const auto groups = static_cast<Index>(runs.size()) - 1;
  if (static_cast<Index>(order.size()) != n || groups < 1 || runs.back() != n || runStart.size() != at(groups) + 1)
    return false;
  // The runs in the order's turn; each must come whole, its columns in turn.
  std::vector<Index> position(at(n)), runOf(at(n));
  for (Index k = 0; k < n; ++k) position[at(order[at(k)])] = k;
  for (Index g = 0; g < groups; ++g)
    for (Index c = runs[at(g)]; c < runs[at(g) + 1]; ++c) {
      runOf[at(c)] = g;
      if (c > runs[at(g)] && position[at(c)] != position[at(c) - 1] + 1) return false;
    }
  std::vector<Index> runOrder;
  runOrder.reserve(at(groups));
  for (Index k = 0; k < n; ++k)
    if (const Index c = order[at(k)]; c == runs[at(runOf[at(c)])]) runOrder.push_back(runOf[at(c)]);

  // CHOLMOD's supernodal analysis of the runs' graph in that order (it adds a postorder).
  cholmod_sparse* graph = cholmod_l_allocate_sparse(at(groups), at(groups), std::max<std::size_t>(runRows.size(), 1), 1,
                                                    1, 1, CHOLMOD_PATTERN, common);
  if (!graph) return false;
  std::copy(runStart.begin(), runStart.end(), static_cast<Index*>(graph->p));
  std::copy(runRows.begin(), runRows.end(), static_cast<Index*>(graph->i));
  // CHOLMOD joins supernodes of few columns with their parents, taking some zeros for the larger
  // dense blocks (relaxed amalgamation); its limits count columns, the runs' graph counts runs.
  const int supernodal = common->supernodal, methods = common->nmethods, ordering = common->method[0].ordering;
  std::size_t relax[3];
  std::copy(common->nrelax, common->nrelax + 3, relax);
  const double meanRun = static_cast<double>(n) / static_cast<double>(groups);
  for (int k = 0; k < 3; ++k)
    common->nrelax[k] =
        std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(relax[k]) / meanRun + 0.5));
  common->supernodal = CHOLMOD_SUPERNODAL;
  common->nmethods = 1;
  common->method[0].ordering = CHOLMOD_GIVEN;
  cholmod_factor* runFactor = cholmod_l_analyze_p(graph, runOrder.data(), nullptr, 0, common);
  common->supernodal = supernodal;
  common->nmethods = methods;
  common->method[0].ordering = ordering;
  std::copy(relax, relax + 3, common->nrelax);
  cholmod_l_free_sparse(&graph, common);
  if (!runFactor || !runFactor->is_super || common->status < CHOLMOD_OK) {
    if (runFactor) cholmod_l_free_factor(&runFactor, common);
    common->status = CHOLMOD_OK;
    return false;
  }

  // Each run gives back its columns, in the runs' final order.
  const auto* runPerm = static_cast<const Index*>(runFactor->Perm);
  const auto* runSuper = static_cast<const Index*>(runFactor->super);
  const auto* runPi = static_cast<const Index*>(runFactor->pi);
  const auto* runRowsOf = static_cast<const Index*>(runFactor->s);
  std::vector<Index> firstColumn(at(groups) + 1, 0);
  order_.reserve(at(n));
  for (Index k = 0; k < groups; ++k) {
    const Index g = runPerm[k];
    firstColumn[at(k) + 1] = firstColumn[at(k)] + runs[at(g) + 1] - runs[at(g)];
    for (Index c = runs[at(g)]; c < runs[at(g) + 1]; ++c) order_.push_back(c);
  }
  n_ = n;
  nsuper_ = static_cast<Index>(runFactor->nsuper);
  super_.resize(at(nsuper_) + 1);
  pi_.assign(at(nsuper_) + 1, 0);
  px_.assign(at(nsuper_) + 1, 0);
  for (Index s = 0; s <= nsuper_; ++s) super_[at(s)] = firstColumn[at(runSuper[s])];
  for (Index s = 0; s < nsuper_; ++s) {
    for (Index e = runPi[s]; e < runPi[s + 1]; ++e)
      for (Index c = firstColumn[at(runRowsOf[e])]; c < firstColumn[at(runRowsOf[e]) + 1]; ++c) rows_.push_back(c);
    pi_[at(s) + 1] = static_cast<Index>(rows_.size());
    px_[at(s) + 1] = px_[at(s)] + (pi_[at(s) + 1] - pi_[at(s)]) * (super_[at(s) + 1] - super_[at(s)]);
  }
  cholmod_l_free_factor(&runFactor, common);
  if (!prepare(A)) {
    clear();
    return false;
  }
  analysed_ = true;
  return true;
}

bool SupernodalFactor::prepare(const cholmod_sparse* A) {
  const Index* super = super_.data();
  const Index* pi = pi_.data();
  const Index* Ls = rows_.data();
  const auto* Ap = static_cast<const Index*>(A->p);
  const auto* Ai = static_cast<const Index*>(A->i);
  if (Ap[n_] >= std::numeric_limits<std::uint32_t>::max() || n_ > kBlasMax) return false;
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
  for (Index k = 0; k < n_; ++k) inverse[at(order_[at(k)])] = k;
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
  // Grouped by supernode with their rows and column offsets, then each supernode's rows looked up
  // in a map of its row list.
  std::vector<Index> next(entryStart_.begin(), entryStart_.end() - 1);
  std::vector<std::uint32_t> columnOffset(at(Ap[n_]));
  for (Index c = 0; c < n_; ++c)
    for (Index k = Ap[c]; k < Ap[c + 1]; ++k) {
      Index s, i, j;
      place(k, c, s, i, j);
      const Index slot = next[at(s)]++;
      entrySource_[at(slot)] = static_cast<std::uint32_t>(k);
      entryTarget_[at(slot)] = static_cast<std::uint32_t>(i);
      columnOffset[at(slot)] = static_cast<std::uint32_t>(j - super[s]);
    }
  std::vector<Index> map(at(n_), -1);
  for (Index s = 0; s < nsuper_; ++s) {
    const Index rows = pi[s + 1] - pi[s];
    for (Index r = 0; r < rows; ++r) map[at(Ls[pi[s] + r])] = r;
    for (Index k = entryStart_[at(s)]; k < entryStart_[at(s) + 1]; ++k) {
      const Index row = map[at(entryTarget_[at(k)])];
      if (row < 0 || row >= rows || Ls[pi[s] + row] != entryTarget_[at(k)])
        return false;  // not in the analysed pattern
      entryTarget_[at(k)] = static_cast<std::uint32_t>(columnOffset[at(k)] * rows + row);
    }
  }
  return true;
}

// The numeric steps on one supernode of the factor: assembly of A's entries, the updates from
// the supernodes below it, the diagonal block's factor and the rows below it.
class SupernodalFactor::Steps {
 public:
  Steps(SupernodalFactor& f, const cholmod_sparse* A)
      : f_(f),
        super(f.super_.data()),
        pi(f.pi_.data()),
        px(f.px_.data()),
        Ls(f.rows_.data()),
        Lx(f.x_.get()),
        Ax(static_cast<const double*>(A->x)) {}

  // The rows [r0, r1) of supernode s (its own columns' rows first) take the updates of the
  // supernodes below it.
  void update(Index s, Index r0, Index r1, Work& w) const {
    const Index rows = pi[s + 1] - pi[s];
    double* X = Lx + px[s];
    const Index* sr = Ls + pi[s];
    for (Index r = 0; r < rows; ++r) w.map[at(sr[r])] = static_cast<int>(r);
    const Index g0 = sr[r0], g1 = r1 < rows ? sr[r1] : std::numeric_limits<Index>::max();
    for (Index u = f_.updateStart_[at(s)]; u < f_.updateStart_[at(s) + 1]; ++u) {
      const Update& up = f_.updates_[at(u)];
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
  }

  // Zeroes supernode s and puts A's entries in it.
  void assemble(Index s) const {
    const Index rows = pi[s + 1] - pi[s], cols = super[s + 1] - super[s];
    double* X = Lx + px[s];
    std::memset(X, 0, static_cast<std::size_t>(rows * cols) * sizeof(double));
    for (Index k = f_.entryStart_[at(s)]; k < f_.entryStart_[at(s) + 1]; ++k)
      X[f_.entryTarget_[at(k)]] += Ax[f_.entrySource_[at(k)]];
  }

  // The diagonal block's Cholesky factor; false (and the failing column) where it is not positive definite.
  bool pivot(Index s) {
    const Index rows = pi[s + 1] - pi[s], cols = super[s + 1] - super[s];
    const int bc = blas(cols), ld = blas(rows);
    int info = 0;
    dpotrf_("L", &bc, Lx + px[s], &ld, &info);
    if (info == 0) return true;
    Index expected = -1;
    failedColumn.compare_exchange_strong(expected, super[s] + info - 1);
    return false;
  }

  // The rows [r0, r1) below the diagonal block: L21 = A21 L11^-T.
  void solveRows(Index s, Index r0, Index r1) const {
    const Index rows = pi[s + 1] - pi[s], cols = super[s + 1] - super[s];
    r0 = std::max(r0, cols);
    if (r1 <= r0) return;
    const int bm = blas(r1 - r0), bc = blas(cols), ld = blas(rows);
    const double one = 1.0;
    double* X = Lx + px[s];
    dtrsm_("R", "L", "T", "N", &bm, &bc, &one, X, &ld, X + r0, &ld);
  }

  // All of supernode s on one thread; false where its pivot fails.
  bool whole(Index s, Work& w) {
    const Index rows = pi[s + 1] - pi[s];
    assemble(s);
    update(s, 0, rows, w);
    if (!pivot(s)) return false;
    solveRows(s, 0, rows);
    return true;
  }

  // The first column whose pivot failed, -1 while none has.
  std::atomic<Index> failedColumn{-1};

 private:
  static std::size_t at(Index k) { return static_cast<std::size_t>(k); }
  SupernodalFactor& f_;
  const Index* super;
  const Index* pi;
  const Index* px;
  const Index* Ls;
  double* Lx;
  const double* Ax;
};

// The factorisation on several threads. Tasks: a supernode whose children are done starts
// (assembly, and for a small one all its work); a large one's shares of rows take their updates,
// the last share to finish factors the diagonal block, then the shares solve their rows below
// it, and the last one finishes the node.
class SupernodalFactor::Scheduler {
 public:
  Scheduler(const SupernodalFactor& f, Steps& steps, int threads, Index maxRows)
      : f_(f),
        steps(steps),
        threads(threads),
        maxRows(maxRows),
        nsuper_(f.nsuper_),
        pi(f.pi_.data()),
        parent_(f.parent_),
        pendingChildren(at(nsuper_)),
        pendingShares(at(nsuper_)),
        size(at(nsuper_), 1) {
    for (Index s = 0; s < nsuper_; ++s) pendingChildren[at(s)].store(0, std::memory_order_relaxed);
    for (Index s = 0; s < nsuper_; ++s)
      if (parent_[at(s)] >= 0) pendingChildren[at(parent_[at(s)])].fetch_add(1, std::memory_order_relaxed);
    ready = firstTasks();
  }

  // The helpers and this thread work until every supernode is done.
  void run() {
    std::vector<std::thread> pool;
    const int helpers = static_cast<int>(std::min<Index>(threads, nsuper_)) - 1;
    pool.reserve(static_cast<std::size_t>(helpers));
    for (int t = 0; t < helpers; ++t) pool.emplace_back([this] { worker(); });
    worker();
    for (std::thread& t : pool) t.join();
  }

 private:
  enum Phase : int { kStart, kUpdate, kSolve, kSubtree };
  struct Task {
    Index s;
    Phase phase;
    Index share;
  };

  static std::size_t at(Index k) { return static_cast<std::size_t>(k); }

  // The bottom of the tree as whole subtrees, each a task of its own, on one thread: a subtree
  // is its root and the supernodes just before it (the analysis numbers them in postorder).
  // Above them the supernodes go one by one.
  std::vector<Task> firstTasks() {
    std::vector<double> work(f_.flops_);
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
    return subtrees;
  }

  void runSubtree(Index root, Work& w) {
    for (Index s = root - size[at(root)] + 1; s <= root; ++s)
      if (steps.failedColumn.load(std::memory_order_relaxed) >= 0 || !steps.whole(s, w)) return;
  }

  Index shares(Index s) const {
    const Index rows = pi[s + 1] - pi[s];
    const auto byWork = static_cast<Index>(f_.flops_[at(s)] / kShareFrom);
    return std::clamp<Index>(std::min(byWork, rows / kRowsPerShare), 1, 4 * static_cast<Index>(threads));
  }

  void shareRows(Index s, Index k, Index count, Index& r0, Index& r1) const {
    const Index rows = pi[s + 1] - pi[s];
    r0 = rows * k / count;
    r1 = rows * (k + 1) / count;
  }

  void push(std::vector<Task>& tasks) {
    if (tasks.empty()) return;
    {
      const std::lock_guard lock(mutex);
      ready.insert(ready.end(), tasks.begin(), tasks.end());
    }
    if (tasks.size() == 1) wake.notify_one();
    else wake.notify_all();
    tasks.clear();
  }

  // Hands shares 1 ... count - 1 of the phase to the others; share 0 is the caller's.
  Task share(Index s, Phase phase, Index count, std::vector<Task>& spawned) {
    pendingShares[at(s)].store(count);
    for (Index k = 1; k < count; ++k) spawned.push_back({s, phase, k});
    push(spawned);
    return Task{s, phase, 0};
  }

  void worker() {
    Work w(f_.n_, maxRows, f_.maxUpdate_);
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
      runChain(task, w, spawned);
    }
  }

  // Runs the task and what it makes ready on this thread, handing the rest to the others.
  void runChain(Task task, Work& w, std::vector<Task>& spawned) {
    for (bool more = true; more;) {
      more = false;
      const Index s = task.s;
      const Index count = shares(s);
      bool nodeDone = false;
      if (task.phase == kSubtree) {
        runSubtree(s, w);
        nodeDone = true;
      } else if (steps.failedColumn.load(std::memory_order_relaxed) >= 0) {
        nodeDone = task.phase == kStart || pendingShares[at(s)].fetch_sub(1) == 1;
      } else if (task.phase == kStart && count == 1) {
        steps.whole(s, w);
        nodeDone = true;
      } else if (task.phase == kStart) {
        steps.assemble(s);
        task = share(s, kUpdate, count, spawned);
        more = true;
        continue;
      } else {
        Index r0, r1;
        shareRows(s, task.share, count, r0, r1);
        if (task.phase == kUpdate) steps.update(s, r0, r1, w);
        else steps.solveRows(s, r0, r1);
        if (pendingShares[at(s)].fetch_sub(1) == 1) {
          if (task.phase == kUpdate) {
            if (steps.pivot(s)) {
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

  const SupernodalFactor& f_;
  Steps& steps;
  const int threads;
  const Index maxRows;
  const Index nsuper_;
  const Index* pi;
  const std::vector<Index>& parent_;
  std::vector<std::atomic<Index>> pendingChildren;
  std::vector<std::atomic<Index>> pendingShares;
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Task> ready;
  Index finished = 0;
  bool stop = false;
  std::vector<Index> size;  // the supernodes of the subtree each supernode is the root of
};

bool SupernodalFactor::factorize(const cholmod_sparse* A, int threads) {
  factorised_ = false;
  failedColumn_ = -1;
  if (!analysed_ || static_cast<Index>(A->ncol) != n_) return false;
  if (!x_) {
    x_.reset(new (std::nothrow) double[static_cast<std::size_t>(std::max<Index>(px_.back(), 1))]);
    if (!x_) return false;
  }
  const Index* pi = pi_.data();
  Index maxRows = 0;
  for (Index s = 0; s < nsuper_; ++s) maxRows = std::max(maxRows, pi[s + 1] - pi[s]);
  Steps steps(*this, A);
  threads = std::max(threads, 1);
  if (threads == 1 || nsuper_ < 2) {
    Work w(n_, maxRows, maxUpdate_);
    for (Index s = 0; s < nsuper_ && steps.whole(s, w);) ++s;
  } else {
    Scheduler(*this, steps, threads, maxRows).run();
  }
  failedColumn_ = steps.failedColumn.load();
  factorised_ = failedColumn_ < 0;
  return factorised_;
}

bool SupernodalFactor::solve(double* b) const {
  if (!factorised_) return false;
  const auto at = [](Index k) { return static_cast<std::size_t>(k); };
  Index below = 0;
  for (Index s = 0; s < nsuper_; ++s)
    below = std::max(below, pi_[at(s) + 1] - pi_[at(s)] - (super_[at(s) + 1] - super_[at(s)]));
  std::vector<double> y(at(n_)), t(at(std::max<Index>(below, 1)));
  for (Index k = 0; k < n_; ++k) y[at(k)] = b[order_[at(k)]];
  const int inc = 1;
  const double one = 1.0, minusOne = -1.0, zero = 0.0;
  // L y = P b, supernode by supernode: the diagonal block, then the rows below.
  for (Index s = 0; s < nsuper_; ++s) {
    const Index cols = super_[at(s) + 1] - super_[at(s)], rows = pi_[at(s) + 1] - pi_[at(s)];
    const double* X = x_.get() + px_[at(s)];
    double* ys = y.data() + super_[at(s)];
    const int bc = blas(cols), ld = blas(rows), bm = blas(rows - cols);
    dtrsv_("L", "N", "N", &bc, X, &ld, ys, &inc);
    if (rows == cols) continue;
    dgemv_("N", &bm, &bc, &one, X + cols, &ld, ys, &inc, &zero, t.data(), &inc);
    const Index* r = rows_.data() + pi_[at(s)] + cols;
    for (Index k = 0; k < rows - cols; ++k) y[at(r[k])] -= t[at(k)];
  }
  // L^T x = y, backwards.
  for (Index s = nsuper_ - 1; s >= 0; --s) {
    const Index cols = super_[at(s) + 1] - super_[at(s)], rows = pi_[at(s) + 1] - pi_[at(s)];
    const double* X = x_.get() + px_[at(s)];
    double* ys = y.data() + super_[at(s)];
    const int bc = blas(cols), ld = blas(rows), bm = blas(rows - cols);
    if (rows > cols) {
      const Index* r = rows_.data() + pi_[at(s)] + cols;
      for (Index k = 0; k < rows - cols; ++k) t[at(k)] = y[at(r[k])];
      dgemv_("T", &bm, &bc, &minusOne, X + cols, &ld, t.data(), &inc, &one, ys, &inc);
    }
    dtrsv_("L", "T", "N", &bc, X, &ld, ys, &inc);
  }
  for (Index k = 0; k < n_; ++k) b[order_[at(k)]] = y[at(k)];
  return true;
}

double SupernodalFactor::rcond() const {
  if (!factorised_ || n_ == 0) return 0.0;
  double low = INFINITY, high = 0.0;
  for (Index s = 0; s < nsuper_; ++s) {
    const Index cols = super_[static_cast<std::size_t>(s) + 1] - super_[static_cast<std::size_t>(s)];
    const Index rows = pi_[static_cast<std::size_t>(s) + 1] - pi_[static_cast<std::size_t>(s)];
    const double* X = x_.get() + px_[static_cast<std::size_t>(s)];
    for (Index j = 0; j < cols; ++j) {
      const double d = std::abs(X[j * rows + j]);
      low = std::min(low, d);
      high = std::max(high, d);
    }
  }
  const double ratio = high > 0 ? low / high : 0.0;
  return ratio * ratio;
}

}  // namespace dss
