#include "dss/DSSolver.h"

#include <omp.h>
#include <suitesparse/cholmod.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "LargeBlocks.h"

SparseMatrixF::SparseMatrixF(unsigned long neq, const double* values, const unsigned long* rowIndex,
                             const unsigned long* columnStart, int rowShift, int columnShift, bool symmetric,
                             bool borrowed, int orientation)
    : neq_(neq), values_(values), rowIndex_(rowIndex), columnStart_(columnStart), rowShift_(rowShift),
      columnShift_(columnShift), symmetric_(symmetric), borrowed_(borrowed), orientation_(orientation) {}

unsigned long SparseMatrixF::nonZeros() const {
  if (!columnStart_) return 0;
  return columnStart_[neq_] - static_cast<unsigned long>(columnShift_);
}

// The factorisation is CHOLMOD's: a fill-reducing ordering (AMD, or METIS nested dissection when
// that fills less), then a supernodal Cholesky factor. A matrix that is not positive definite is
// analysed and factorised again as a simplicial LDL^T, which takes negative pivots. The symbolic
// analysis is kept as long as the loaded pattern does not change, so a Newton iteration pays for
// it once.
// OpenBLAS (under CHOLMOD's supernodal kernels) keeps its own thread pool.
extern "C" {
void openblas_set_num_threads(int threads);
int openblas_get_num_threads(void);
int blas_thread_shutdown_(void);
}

namespace {

// Below this order CHOLMOD's own ordering of the whole matrix is quick enough.
constexpr long kBlockOrderingFrom = 20000;

int g_threads = 0;  // set by DSSolver::SetThreads; 0: the environment decides

// CHOLMOD's supernodal kernels open OpenMP regions of a fixed thread count for every large
// supernode, and call OpenBLAS, whose threads would take every core. On a machine whose cores are
// busy such threads wait on each other far longer than the work takes, and OpenMP threads that
// each start OpenBLAS threads take more cores than there are. So CHOLMOD's own regions run on the
// caller's thread and only the dense kernels in OpenBLAS use the threads the user allows, one
// unless told otherwise; the process's own settings are given back afterwards.
// Setting OpenBLAS's thread count starts its threads when they are stopped (as below), so the
// count is set only where it changes.
class ThreadScope {
 public:
  explicit ThreadScope(int threads) : levels_(omp_get_max_active_levels()), blasThreads_(openblas_get_num_threads()) {
    omp_set_max_active_levels(0);
    if (threads != blasThreads_) openblas_set_num_threads(threads);
  }
  ~ThreadScope() {
    if (openblas_get_num_threads() != blasThreads_) openblas_set_num_threads(blasThreads_);
    omp_set_max_active_levels(levels_);
  }
  ThreadScope(const ThreadScope&) = delete;
  ThreadScope& operator=(const ThreadScope&) = delete;

 private:
  int levels_, blasThreads_;
};
}  // namespace

// OpenBLAS starts a thread for every core as it loads, and each spins for a while waiting for
// work: a twentieth of a second of CPU time apiece for nothing where the solver runs on one
// thread, as it does unless allowed more. They are stopped as soon as this library loads, and
// one thread is OpenBLAS's count; a factorisation allowed more starts them again.
const bool g_blasThreadsStopped = [] {
  openblas_set_num_threads(1);
  blas_thread_shutdown_();
  return true;
}();

// The threads a factorisation takes: those allowed, but no more than the processors this thread
// may run on (its CPU affinity: what `taskset`, a container's CPU set or a batch system gives the
// run). The machine's load is no guide: a run given four free cores on a busy machine would
// factor on one. OpenBLAS splits every large update of the factor among its threads and waits for
// all of them, so threads beyond the processors the run has would only wait on each other.
int DSSolver::ThreadsForFactor() {
  const int allowed = Threads();
  if (allowed <= 1) return 1;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return allowed;
  return std::clamp(CPU_COUNT(&cpus), 1, allowed);
}

void DSSolver::SetThreads(int threads) { g_threads = std::max(threads, 0); }

int DSSolver::Threads() {
  if (g_threads > 0) return g_threads;
  const char* text = std::getenv("LUMORA_SOLVER_THREADS");
  if (!text || !*text) return 1;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < 1) return 1;
  return static_cast<int>(std::min<long>(n, 256));
}

struct DSSolver::Impl {
  cholmod_common common;
  cholmod_sparse* upper = nullptr;  // the loaded matrix, upper triangle, stype = 1
  cholmod_factor* factor = nullptr;
  bool analysedLdlt = false;        // the analysis held in factor is the simplicial LDL^T one
  std::vector<SuiteSparse_long> analysedStart, analysedRows;  // pattern of that analysis
  bool initialised = false, loaded = false, factorised = false;

  Impl() {
    dss::UseLargeBlocksForSuiteSparse();
    dss::HoldLargeBlocks();
    cholmod_l_start(&common);
    common.print = 0;
    common.error_handler = nullptr;
  }
  ~Impl() {
    freeMatrix();
    freeFactor();
    cholmod_l_finish(&common);
    dss::ReleaseLargeBlocks();
  }
  void freeMatrix() {
    if (upper) cholmod_l_free_sparse(&upper, &common);
  }
  void freeFactor() {
    if (factor) cholmod_l_free_factor(&factor, &common);
    analysedStart.clear();
    analysedRows.clear();
  }
  bool samePattern() const {
    const auto n = static_cast<std::size_t>(upper->ncol);
    if (analysedStart.size() != n + 1) return false;
    const auto* p = static_cast<const SuiteSparse_long*>(upper->p);
    const auto* i = static_cast<const SuiteSparse_long*>(upper->i);
    return std::equal(analysedStart.begin(), analysedStart.end(), p) &&
           std::equal(analysedRows.begin(), analysedRows.end(), i);
  }
  bool analyse(bool ldlt) {
    freeFactor();
    common.supernodal = ldlt ? CHOLMOD_SIMPLICIAL : CHOLMOD_AUTO;
    common.final_ll = ldlt ? 0 : 1;
    std::vector<SuiteSparse_long> perm;
    if (blockOrdering(perm)) {
      const int methods = common.nmethods, ordering = common.method[0].ordering;
      common.nmethods = 1;
      common.method[0].ordering = CHOLMOD_GIVEN;
      factor = cholmod_l_analyze_p(upper, perm.data(), nullptr, 0, &common);
      common.nmethods = methods;
      common.method[0].ordering = ordering;
    } else {
      factor = cholmod_l_analyze(upper, &common);
    }
    if (!factor || common.status < CHOLMOD_OK) {
      freeFactor();
      return false;
    }
    analysedLdlt = ldlt;
    const auto n = static_cast<std::size_t>(upper->ncol);
    const auto* p = static_cast<const SuiteSparse_long*>(upper->p);
    const auto* i = static_cast<const SuiteSparse_long*>(upper->i);
    analysedStart.assign(p, p + n + 1);
    analysedRows.assign(i, i + p[n]);
    return true;
  }
  // A finite-element matrix has a column for every component of a node, and the columns of one
  // node have one pattern. Ordered column by column, the fill-reducing ordering spends most of the
  // analysis on a graph that many times larger than the nodes' (seconds for 240,000 equations):
  // so runs of neighbouring columns with one pattern are taken as one vertex, the nodes' graph is
  // ordered by nested dissection (METIS, as CHOLMOD itself would choose for such a matrix) and
  // each vertex gives back its columns in turn. false where that does not pay (small matrices,
  // no such runs) or fails; CHOLMOD's own choice of ordering then stands.
  bool blockOrdering(std::vector<SuiteSparse_long>& perm) {
    const auto n = static_cast<SuiteSparse_long>(upper->ncol);
    if (n < kBlockOrderingFrom) return false;
    const auto* p = static_cast<const SuiteSparse_long*>(upper->p);
    const auto* i = static_cast<const SuiteSparse_long*>(upper->i);
    const auto at = [](SuiteSparse_long k) { return static_cast<std::size_t>(k); };
    // Columns c and c + 1 have one pattern when the upper part of c + 1 is that of c and the pair
    // itself, and their parts below the diagonal agree (c + 1 left out of c's). Those lower parts
    // are compared by a count and a sum of mixed row numbers: a rare false match only joins two
    // columns that should not be, which makes the ordering a little worse, never wrong, as every
    // column still comes back exactly once.
    std::vector<std::uint64_t> lowerSum(at(n), 0);
    std::vector<SuiteSparse_long> lowerCount(at(n), 0);
    const auto mix = [](SuiteSparse_long r) {
      auto x = static_cast<std::uint64_t>(r) + 0x9E3779B97F4A7C15ull;
      x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
      x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
      return x ^ (x >> 31);
    };
    for (SuiteSparse_long c = 0; c < n; ++c)
      for (SuiteSparse_long k = p[c]; k < p[c + 1]; ++k)
        if (i[k] < c) {
          lowerSum[at(i[k])] += mix(c);
          ++lowerCount[at(i[k])];
        }
    std::vector<SuiteSparse_long> first{0}, groupOf(at(n), 0);
    for (SuiteSparse_long c = 1; c < n; ++c) {
      const SuiteSparse_long a0 = p[c - 1], a1 = p[c], b0 = p[c], b1 = p[c + 1];
      // Column c's upper rows: column c - 1's, then c - 1 is already among them, then c.
      bool same = b1 - b0 == a1 - a0 + 1 && i[b1 - 1] == c && std::equal(i + a0, i + a1, i + b0);
      same = same && lowerCount[at(c - 1)] == lowerCount[at(c)] + 1 && lowerSum[at(c - 1)] - mix(c) == lowerSum[at(c)];
      if (!same) first.push_back(c);
      groupOf[at(c)] = static_cast<SuiteSparse_long>(first.size()) - 1;
    }
    lowerSum = {};
    lowerCount = {};
    const auto groups = static_cast<SuiteSparse_long>(first.size());
    first.push_back(n);
    if (groups * 2 > n) return false;
    // The groups' graph, upper triangle by columns: a group's last column holds in its upper part
    // every row at or above it that the group touches.
    std::vector<SuiteSparse_long> gp(at(groups) + 1, 0), gi;
    gi.reserve(at(p[n]) / 4 + 1);
    for (SuiteSparse_long g = 0; g < groups; ++g) {
      const SuiteSparse_long c = first[at(g) + 1] - 1;
      for (SuiteSparse_long k = p[c]; k < p[c + 1]; ++k) {
        const SuiteSparse_long h = groupOf[at(i[k])];
        if (gi.size() > at(gp[at(g)]) && gi.back() == h) continue;
        gi.push_back(h);
      }
      gp[at(g) + 1] = static_cast<SuiteSparse_long>(gi.size());
    }
    cholmod_sparse* graph = cholmod_l_allocate_sparse(at(groups), at(groups), std::max<std::size_t>(gi.size(), 1), 1, 1, 1,
                                                      CHOLMOD_PATTERN, &common);
    if (!graph) return false;
    std::copy(gp.begin(), gp.end(), static_cast<SuiteSparse_long*>(graph->p));
    std::copy(gi.begin(), gi.end(), static_cast<SuiteSparse_long*>(graph->i));
    gi = {};
    std::vector<SuiteSparse_long> groupPerm(at(groups));
    const int ok = cholmod_l_metis(graph, nullptr, 0, 1, groupPerm.data(), &common);
    cholmod_l_free_sparse(&graph, &common);
    if (!ok || common.status < CHOLMOD_OK) {
      common.status = CHOLMOD_OK;
      return false;
    }
    perm.clear();
    perm.reserve(at(n));
    for (SuiteSparse_long g : groupPerm)
      for (SuiteSparse_long c = first[at(g)]; c < first[at(g) + 1]; ++c) perm.push_back(c);
    return true;
  }
  // Numeric factorisation on the current analysis; false when a pivot fails.
  bool numeric() {
    if (!cholmod_l_factorize(upper, factor, &common)) return false;
    return common.status == CHOLMOD_OK && factor->minor == factor->n;
  }
};

DSSolver::DSSolver(void*) : impl_(std::make_unique<Impl>()) {}
DSSolver::~DSSolver() = default;

bool DSSolver::Initialize(int, int solverType, int matrixType) {
  impl_->initialised = (solverType == eDSSFactorizationLDLT || solverType == eDSSFactorizationLLT) &&
                       matrixType == eDSSSymmetric;
  return impl_->initialised;
}

bool DSSolver::LoadMatrix(const SparseMatrixF* m, int) {
  impl_->loaded = impl_->factorised = false;
  impl_->freeMatrix();
  if (!impl_->initialised || !m || !m->symmetric() || m->orientation() != 1) return false;
  const unsigned long n = m->neq();
  if (n > 0 && (!m->columnStart() || !m->values() || !m->rowIndex())) return false;
  const unsigned long nnz = m->nonZeros();
  // Written straight into CHOLMOD's arrays, checked on the way (rows stay in the upper triangle)
  // and made canonical: rows ascending in each column, repeated rows summed.
  impl_->upper = cholmod_l_allocate_sparse(n, n, std::max(nnz, 1ul), 1, 1, 1, CHOLMOD_REAL, &impl_->common);
  if (!impl_->upper) return false;
  auto reject = [this] {
    impl_->freeMatrix();
    return false;
  };
  auto* start = static_cast<SuiteSparse_long*>(impl_->upper->p);
  auto* rows = static_cast<SuiteSparse_long*>(impl_->upper->i);
  auto* values = static_cast<double*>(impl_->upper->x);
  std::vector<std::pair<SuiteSparse_long, double>> column;
  const auto cshift = static_cast<unsigned long>(m->columnShift());
  SuiteSparse_long written = 0;
  for (unsigned long c = 0; c < n; ++c) {
    const unsigned long first = m->columnStart()[c] - cshift;
    const unsigned long last = m->columnStart()[c + 1] - cshift;
    if (last < first || last > nnz) return reject();
    start[c] = written;
    bool ascending = true;
    for (unsigned long k = first; k < last; ++k) {
      const long r = static_cast<long>(m->rowIndex()[k]) - m->rowShift();
      if (r < 0 || r > static_cast<long>(c)) return reject();  // the upper triangle read by columns
      if (written > start[c] && r <= rows[written - 1]) ascending = false;
      rows[written] = r;
      values[written++] = m->values()[k];
    }
    if (ascending) continue;
    column.clear();
    for (SuiteSparse_long k = start[c]; k < written; ++k) column.emplace_back(rows[k], values[k]);
    std::stable_sort(column.begin(), column.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    written = start[c];
    for (const auto& [r, v] : column) {
      if (written > start[c] && rows[written - 1] == r) {
        values[written - 1] += v;
        continue;
      }
      rows[written] = r;
      values[written++] = v;
    }
  }
  start[n] = written;
  impl_->loaded = true;
  return true;
}

bool DSSolver::Factorize() {
  Impl& s = *impl_;
  s.factorised = false;
  if (!s.loaded) return false;
  const ThreadScope threads(ThreadsForFactor());
  if (s.upper->ncol == 0) return s.factorised = true;
  bool ok = false;
  if (s.factor && s.samePattern()) ok = s.numeric();
  if (!ok && (!s.factor || !s.samePattern() || s.analysedLdlt)) {
    // No usable analysis yet (or the last one was the LDL^T fallback: try the faster factor again).
    if (s.analyse(false)) ok = s.numeric();
  }
  if (!ok && !s.analysedLdlt) {
    // Not positive definite (or singular): the same ordering as an LDL^T, which takes negative
    // pivots; a zero one still fails below.
    if (s.analyse(true)) ok = s.numeric();
  }
  if (!ok) return false;
  // A pivot that vanishes against the largest one marks a mechanism of the model: the estimate is
  // (min/max of |D|) for LDL^T and of L_jj^2 for Cholesky, the same measure in both forms.
  const double rcond = cholmod_l_rcond(s.factor, &s.common);
  if (!std::isfinite(rcond) || rcond <= 1e-13) return false;
  s.factorised = true;
  return true;
}

int DSSolver::Solve(double* rhs) {
  Impl& s = *impl_;
  if (!s.factorised || !rhs) return 0;
  const std::size_t n = s.upper->ncol;
  if (n == 0) return 1;
  const ThreadScope threads(ThreadsForFactor());
  cholmod_dense b;
  b.nrow = n;
  b.ncol = 1;
  b.nzmax = n;
  b.d = n;
  b.x = rhs;
  b.z = nullptr;
  b.xtype = CHOLMOD_REAL;
  b.dtype = CHOLMOD_DOUBLE;
  cholmod_dense* x = cholmod_l_solve(CHOLMOD_A, s.factor, &b, &s.common);
  if (!x) return 0;
  const double* xv = static_cast<const double*>(x->x);
  const bool finite = std::all_of(xv, xv + n, [](double v) { return std::isfinite(v); });
  if (finite) std::copy(xv, xv + n, rhs);
  cholmod_l_free_dense(&x, &s.common);
  return finite ? 1 : 0;
}

void DSSolver::Close() {
  impl_ = std::make_unique<Impl>();
}

unsigned long DSSolver::neq() const { return impl_->upper ? static_cast<unsigned long>(impl_->upper->nrow) : 0; }
