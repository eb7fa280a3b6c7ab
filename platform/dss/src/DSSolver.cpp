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
#include "SupernodalFactor.h"

SparseMatrixF::SparseMatrixF(unsigned long neq, const double* values, const unsigned long* rowIndex,
                             const unsigned long* columnStart, int rowShift, int columnShift, bool symmetric,
                             bool borrowed, int orientation)
    : neq_(neq), values_(values), rowIndex_(rowIndex), columnStart_(columnStart), rowShift_(rowShift),
      columnShift_(columnShift), symmetric_(symmetric), borrowed_(borrowed), orientation_(orientation) {}

unsigned long SparseMatrixF::nonZeros() const {
  if (!columnStart_) return 0;
  return columnStart_[neq_] - static_cast<unsigned long>(columnShift_);
}

// A fill-reducing ordering (the caller's, or METIS nested dissection of the nodes' graph, or
// CHOLMOD's own choice for a small matrix), then a supernodal Cholesky factor: a large matrix's is
// the solver's own (SupernodalFactor: analysed on its runs of like columns, factorised on several
// threads), a small one's CHOLMOD's. A matrix that is not positive definite is analysed and
// factorised again as CHOLMOD's simplicial LDL^T, which takes negative pivots. The symbolic
// analysis is kept as long as the loaded non-zeros stay within its pattern, so a Newton iteration
// pays for it once (twice where its first tangent, at rest, keeps apart what later ones couple).
extern "C" {
void openblas_set_num_threads(int threads);
int openblas_get_num_threads(void);
int blas_thread_shutdown_(void);
}

namespace {

// Below this order CHOLMOD's own ordering and factor of the whole matrix are quick enough.
constexpr long kBlockOrderingFrom = 20000;

int g_threads = 0;  // set by DSSolver::SetThreads; 0: the environment decides

// CHOLMOD opens OpenMP regions of a fixed thread count for every large supernode, and OpenBLAS
// splits every large kernel among threads of its own that meet at its end: on a machine whose
// cores are busy such threads wait on each other far longer than the work takes (four made the
// factorisation ten times slower than one). The factorisation's threads are the solver's own
// (SupernodalFactor), each on whole supernodes, so within the solver CHOLMOD's regions and the
// BLAS run on the thread that calls them; the process's own settings are given back afterwards.
// Setting OpenBLAS's thread count starts its threads when they are stopped (as below), so the
// count is set only where it changes.
class ThreadScope {
 public:
  ThreadScope() : levels_(omp_get_max_active_levels()), blasThreads_(openblas_get_num_threads()) {
    omp_set_max_active_levels(0);
    if (blasThreads_ != 1) openblas_set_num_threads(1);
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
// work: a twentieth of a second of CPU time apiece for nothing, as the solver runs the BLAS on
// its own threads. They are stopped as soon as this library loads, and one thread is OpenBLAS's
// count.
const bool g_blasThreadsStopped = [] {
  openblas_set_num_threads(1);
  blas_thread_shutdown_();
  return true;
}();

// The threads a factorisation takes: those allowed, but no more than the processors this thread
// may run on (its CPU affinity: what `taskset`, a container's CPU set or a batch system gives the
// run). The machine's load is no guide: a run given four free cores on a busy machine would
// factor on one. Threads beyond the processors the run has would only take turns.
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
  cholmod_sparse* upper = nullptr;     // the loaded matrix, upper triangle, stype = 1, as given
  cholmod_sparse* analysed = nullptr;  // its non-zeros on the pattern of the analysis held in factor
  cholmod_factor* factor = nullptr;
  bool analysedLdlt = false;  // the analysis held in factor is the simplicial LDL^T one
  std::vector<SuiteSparse_long> givenOrdering;  // SetOrdering's
  // The last ordering of the nodes' graph (blockOrdering), kept with the graph it was made for.
  std::vector<SuiteSparse_long> orderedFirst, orderedStart, orderedRows, orderedPerm;
  dss::SupernodalFactor supernodal;  // the analysis and factor of a large matrix, when it took one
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
    supernodal.clear();
    if (factor) cholmod_l_free_factor(&factor, &common);
    if (analysed) cholmod_l_free_sparse(&analysed, &common);
  }
  // The loaded values on the analysed pattern: false when a non-zero lies outside it. Entries the
  // pattern has and the matrix lacks (or holds as zeros) are zeros of the factorised matrix.
  bool fitToAnalysis() {
    if ((!factor && !supernodal.analysed()) || !analysed || analysed->ncol != upper->ncol) return false;
    const auto n = static_cast<SuiteSparse_long>(upper->ncol);
    const auto* p = static_cast<const SuiteSparse_long*>(upper->p);
    const auto* i = static_cast<const SuiteSparse_long*>(upper->i);
    const auto* x = static_cast<const double*>(upper->x);
    const auto* ap = static_cast<const SuiteSparse_long*>(analysed->p);
    const auto* ai = static_cast<const SuiteSparse_long*>(analysed->i);
    auto* ax = static_cast<double*>(analysed->x);
    for (SuiteSparse_long c = 0; c < n; ++c) {
      SuiteSparse_long a = ap[c];
      const SuiteSparse_long aEnd = ap[c + 1];
      for (SuiteSparse_long k = p[c]; k < p[c + 1]; ++k) {
        if (x[k] == 0.0) continue;
        while (a < aEnd && ai[a] < i[k]) ax[a++] = 0.0;
        if (a == aEnd || ai[a] != i[k]) return false;
        ax[a++] = x[k];
      }
      for (; a < aEnd; ++a) ax[a] = 0.0;
    }
    return true;
  }
  // The loaded matrix without the stored entries between its independent systems: what the
  // analysis orders and factorises. A finite-element assembly stores every pair of equations of an
  // element, and where the physics keeps two sets of components apart (a flat shell's stretching,
  // bending and drilling) the pairs between them are exact zeros. The systems are the connected
  // parts of the non-zeros; the stored entries between two of them are left out (all zeros), those
  // within one are kept, zeros too, so that the components of a node in one system keep one
  // pattern. The factor then treats the systems apart, each far smaller.
  bool compact() {
    if (analysed) cholmod_l_free_sparse(&analysed, &common);
    const auto n = static_cast<SuiteSparse_long>(upper->ncol);
    const auto* p = static_cast<const SuiteSparse_long*>(upper->p);
    const auto* i = static_cast<const SuiteSparse_long*>(upper->i);
    const auto* x = static_cast<const double*>(upper->x);
    const auto at = [](SuiteSparse_long k) { return static_cast<std::size_t>(k); };
    std::vector<SuiteSparse_long> part(at(n));
    for (SuiteSparse_long c = 0; c < n; ++c) part[at(c)] = c;
    const auto root = [&](SuiteSparse_long c) {
      while (part[at(c)] != c) c = part[at(c)] = part[at(part[at(c)])];
      return c;
    };
    for (SuiteSparse_long c = 0; c < n; ++c)
      for (SuiteSparse_long k = p[c]; k < p[c + 1]; ++k)
        if (x[k] != 0.0 && i[k] != c) {
          const SuiteSparse_long a = root(i[k]), b = root(c);
          if (a != b) part[at(std::max(a, b))] = std::min(a, b);
        }
    for (SuiteSparse_long c = 0; c < n; ++c) part[at(c)] = root(c);
    SuiteSparse_long nnz = 0;
    for (SuiteSparse_long c = 0; c < n; ++c)
      for (SuiteSparse_long k = p[c]; k < p[c + 1]; ++k) nnz += part[at(i[k])] == part[at(c)];
    analysed = cholmod_l_allocate_sparse(upper->nrow, upper->ncol,
                                         static_cast<std::size_t>(std::max<SuiteSparse_long>(nnz, 1)), 1, 1, 1,
                                         CHOLMOD_REAL, &common);
    if (!analysed) return false;
    auto* ap = static_cast<SuiteSparse_long*>(analysed->p);
    auto* ai = static_cast<SuiteSparse_long*>(analysed->i);
    auto* ax = static_cast<double*>(analysed->x);
    SuiteSparse_long written = 0;
    for (SuiteSparse_long c = 0; c < n; ++c) {
      ap[c] = written;
      for (SuiteSparse_long k = p[c]; k < p[c + 1]; ++k)
        if (part[at(i[k])] == part[at(c)]) {
          ai[written] = i[k];
          ax[written++] = x[k];
        }
    }
    ap[n] = written;
    return true;
  }
  bool analyse(bool ldlt) {
    supernodal.clear();
    if (factor) cholmod_l_free_factor(&factor, &common);
    if (!compact()) return false;
    analysedLdlt = ldlt;
    common.supernodal = ldlt ? CHOLMOD_SIMPLICIAL : CHOLMOD_AUTO;
    common.final_ll = ldlt ? 0 : 1;
    std::vector<SuiteSparse_long> perm;
    if (givenOrdering.size() == upper->ncol) perm = givenOrdering;
    const bool ordered = !perm.empty() || blockOrdering(perm);
    // A large matrix: the analysis and factor of its runs of like non-zero columns.
    if (ordered && !ldlt) {
      const std::vector<SuiteSparse_long> runs = columnRuns(analysed);
      std::vector<SuiteSparse_long> runStart, runRows;
      runGraph(analysed, runs, runStart, runRows);
      if (supernodal.analyse(analysed, perm, runs, runStart, runRows, &common)) return true;
    }
    if (ordered) {
      const int methods = common.nmethods, ordering = common.method[0].ordering;
      common.nmethods = 1;
      common.method[0].ordering = CHOLMOD_GIVEN;
      factor = cholmod_l_analyze_p(analysed, perm.data(), nullptr, 0, &common);
      common.nmethods = methods;
      common.method[0].ordering = ordering;
    } else {
      factor = cholmod_l_analyze(analysed, &common);
    }
    if (!factor || common.status < CHOLMOD_OK) {
      freeFactor();
      return false;
    }
    return true;
  }
  // Columns c and c + 1 have one pattern when the upper part of c + 1 is that of c and the pair
  // itself, and their parts below the diagonal agree (c + 1 left out of c's). Those lower parts are
  // compared by a count and a sum of mixed row numbers: a rare false match only joins two columns
  // that should not be, which makes an ordering a little worse, never wrong, as every column still
  // comes back exactly once, and which the factor's analysis finds (an entry outside its pattern)
  // and leaves to CHOLMOD. The first column of every run, then n.
  static std::vector<SuiteSparse_long> columnRuns(const cholmod_sparse* A) {
    const auto n = static_cast<SuiteSparse_long>(A->ncol);
    const auto* p = static_cast<const SuiteSparse_long*>(A->p);
    const auto* i = static_cast<const SuiteSparse_long*>(A->i);
    const auto at = [](SuiteSparse_long k) { return static_cast<std::size_t>(k); };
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
    std::vector<SuiteSparse_long> first{0};
    for (SuiteSparse_long c = 1; c < n; ++c) {
      const SuiteSparse_long a0 = p[c - 1], a1 = p[c], b0 = p[c], b1 = p[c + 1];
      // Column c's upper rows: column c - 1's, then c - 1 is already among them, then c.
      bool same = b1 - b0 == a1 - a0 + 1 && i[b1 - 1] == c && std::equal(i + a0, i + a1, i + b0);
      same = same && lowerCount[at(c - 1)] == lowerCount[at(c)] + 1 && lowerSum[at(c - 1)] - mix(c) == lowerSum[at(c)];
      if (!same) first.push_back(c);
    }
    first.push_back(n);
    return first;
  }
  // The runs' graph, upper triangle by columns with the diagonal: a run's last column holds in its
  // upper part every row at or above it that the run touches.
  static void runGraph(const cholmod_sparse* A, const std::vector<SuiteSparse_long>& runs,
                       std::vector<SuiteSparse_long>& start, std::vector<SuiteSparse_long>& rows) {
    const auto n = static_cast<SuiteSparse_long>(A->ncol);
    const auto* p = static_cast<const SuiteSparse_long*>(A->p);
    const auto* i = static_cast<const SuiteSparse_long*>(A->i);
    const auto at = [](SuiteSparse_long k) { return static_cast<std::size_t>(k); };
    const auto groups = static_cast<SuiteSparse_long>(runs.size()) - 1;
    std::vector<SuiteSparse_long> runOf(at(n));
    for (SuiteSparse_long g = 0; g < groups; ++g)
      for (SuiteSparse_long c = runs[at(g)]; c < runs[at(g) + 1]; ++c) runOf[at(c)] = g;
    start.assign(at(groups) + 1, 0);
    rows.clear();
    rows.reserve(at(p[n]) / 4 + 1);
    for (SuiteSparse_long g = 0; g < groups; ++g) {
      const SuiteSparse_long c = runs[at(g) + 1] - 1;
      for (SuiteSparse_long k = p[c]; k < p[c + 1]; ++k) {
        const SuiteSparse_long h = runOf[at(i[k])];
        if (rows.size() > at(start[at(g)]) && rows.back() == h) continue;
        rows.push_back(h);
      }
      start[at(g) + 1] = static_cast<SuiteSparse_long>(rows.size());
    }
  }
  // A fill-reducing ordering of a large matrix the caller gave none for. A finite-element matrix
  // has a column for every component of a node, and ordered column by column the ordering spends
  // most of the analysis on a graph that many times larger than the nodes' (seconds for 240,000
  // equations): so the runs of neighbouring columns with one stored pattern (the nodes) are
  // ordered by nested dissection (METIS, as CHOLMOD itself would choose for such a matrix) and each
  // gives back its columns in turn. false where that does not pay (small matrices, no such runs)
  // or fails; CHOLMOD's own choice of ordering then stands.
  bool blockOrdering(std::vector<SuiteSparse_long>& perm) {
    const auto n = static_cast<SuiteSparse_long>(upper->ncol);
    if (n < kBlockOrderingFrom) return false;
    const auto at = [](SuiteSparse_long k) { return static_cast<std::size_t>(k); };
    std::vector<SuiteSparse_long> first = columnRuns(upper);
    const auto groups = static_cast<SuiteSparse_long>(first.size()) - 1;
    if (groups * 2 > n) return false;
    std::vector<SuiteSparse_long> gp, gi;
    runGraph(upper, first, gp, gi);
    // A Newton iteration whose tangent couples what the first one kept apart is analysed again, on
    // the same nodes' graph: its ordering is the one made before.
    if (gp == orderedStart && gi == orderedRows && first == orderedFirst) {
      perm = orderedPerm;
      return true;
    }
    cholmod_sparse* graph = cholmod_l_allocate_sparse(at(groups), at(groups), std::max<std::size_t>(gi.size(), 1), 1, 1, 1,
                                                      CHOLMOD_PATTERN, &common);
    if (!graph) return false;
    std::copy(gp.begin(), gp.end(), static_cast<SuiteSparse_long*>(graph->p));
    std::copy(gi.begin(), gi.end(), static_cast<SuiteSparse_long*>(graph->i));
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
    orderedFirst = std::move(first);
    orderedStart = std::move(gp);
    orderedRows = std::move(gi);
    orderedPerm = perm;
    return true;
  }
  // Numeric factorisation on the current analysis; false when a pivot fails.
  bool numeric() {
    if (supernodal.analysed()) return supernodal.factorize(analysed, DSSolver::ThreadsForFactor());
    if (!cholmod_l_factorize(analysed, factor, &common)) return false;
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
  const ThreadScope scope;
  if (s.upper->ncol == 0) return s.factorised = true;
  bool ok = false;
  const bool fits = s.fitToAnalysis();
  if (fits) ok = s.numeric();
  if (!ok && (!fits || s.analysedLdlt)) {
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
  const double rcond = s.supernodal.analysed() ? s.supernodal.rcond() : cholmod_l_rcond(s.factor, &s.common);
  if (!std::isfinite(rcond) || rcond <= 1e-13) return false;
  s.factorised = true;
  return true;
}

bool DSSolver::SetOrdering(const std::vector<long>& order) {
  std::vector<bool> seen(order.size(), false);
  for (long k : order) {
    if (k < 0 || static_cast<std::size_t>(k) >= order.size() || seen[static_cast<std::size_t>(k)]) {
      impl_->givenOrdering.clear();
      return false;
    }
    seen[static_cast<std::size_t>(k)] = true;
  }
  impl_->givenOrdering.assign(order.begin(), order.end());
  return true;
}

int DSSolver::Solve(double* rhs) {
  Impl& s = *impl_;
  if (!s.factorised || !rhs) return 0;
  const std::size_t n = s.upper->ncol;
  if (n == 0) return 1;
  const ThreadScope scope;
  if (s.supernodal.analysed()) {
    std::vector<double> x(rhs, rhs + n);
    if (!s.supernodal.solve(x.data()) || !std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }))
      return 0;
    std::copy(x.begin(), x.end(), rhs);
    return 1;
  }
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
