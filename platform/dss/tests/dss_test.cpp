#include <dss/DSSolver.h>
#include <dss/SymmetricSparseMatrix.h>
#include <gtest/gtest.h>
#include <sched.h>

#include "../src/LargeBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

TEST(SymmetricSparseMatrix, AddsIntoTheLowerTriangleAndKeepsThePattern) {
  SymmetricSparseMatrix k(3);
  k.add(0, 0, 4.0);
  k.add(0, 1, 1.0);  // mirrored to (1, 0)
  k.add(1, 0, 1.0);
  k.add(2, 2, 3.0);
  EXPECT_DOUBLE_EQ(k.value(1, 0), 2.0);
  EXPECT_DOUBLE_EQ(k.value(0, 1), 2.0);
  EXPECT_DOUBLE_EQ(k.value(2, 0), 0.0);
  ASSERT_EQ(k.columns().size(), 3u);
  k.setZero();
  k.add(1, 1, 5.0);  // a new entry after the pattern exists
  k.add(2, 2, 1.0);
  EXPECT_DOUBLE_EQ(k.value(1, 1), 5.0);
  EXPECT_DOUBLE_EQ(k.value(2, 2), 1.0);
  EXPECT_DOUBLE_EQ(k.value(1, 0), 0.0);
  const double x[3] = {1, 2, 3};
  double y[3];
  k.multiply(x, y);
  EXPECT_DOUBLE_EQ(y[0], 0.0);
  EXPECT_DOUBLE_EQ(y[1], 10.0);
  EXPECT_DOUBLE_EQ(y[2], 3.0);
  EXPECT_THROW(k.add(3, 0, 1.0), std::out_of_range);
}

namespace {
// Upper triangle of [[4, 1, 0], [1, 3, 1], [0, 1, d]] by columns, 1-based.
struct Small {
  std::vector<double> values;
  std::vector<unsigned long> rows{1, 1, 2, 2, 3}, starts{1, 2, 4, 6};
  explicit Small(double d) : values{4, 1, 3, 1, d} {}
};
}  // namespace

TEST(DSSolver, SolvesASymmetricSystemInPlace) {
  Small s(2.0);
  SparseMatrixF m(3, s.values.data(), s.rows.data(), s.starts.data(), 1, 1, true, true, 1);
  DSSolver solver;
  ASSERT_TRUE(solver.Initialize(1, DSSolver::eDSSFactorizationLDLT, DSSolver::eDSSSymmetric));
  ASSERT_TRUE(solver.LoadMatrix(&m, 1));
  ASSERT_TRUE(solver.Factorize());
  double rhs[3] = {5, 5, 3};  // x = (1, 1, 1)
  ASSERT_EQ(solver.Solve(rhs), 1);
  for (double v : rhs) EXPECT_NEAR(v, 1.0, 1e-12);

  // The same matrix with columns 2 and 3 unordered and the diagonal of column 2 in two parts.
  const double values[] = {4, 1.5, 1, 1.5, 2, 1};
  const unsigned long rows[] = {1, 2, 1, 2, 3, 2}, starts[] = {1, 2, 5, 7};
  SparseMatrixF loose(3, values, rows, starts, 1, 1, true, true, 1);
  ASSERT_TRUE(solver.LoadMatrix(&loose, 1));
  ASSERT_TRUE(solver.Factorize());
  double again[3] = {5, 5, 3};
  ASSERT_EQ(solver.Solve(again), 1);
  for (double v : again) EXPECT_NEAR(v, 1.0, 1e-12);
}

TEST(DSSolver, ReportsSingularAndMalformedMatrices) {
  // d = 1/3 makes the matrix singular: 4(3d - 1) - d = 0 for d = 4/11.
  Small singular(4.0 / 11.0);
  SparseMatrixF m(3, singular.values.data(), singular.rows.data(), singular.starts.data(), 1, 1, true, true, 1);
  DSSolver solver;
  solver.Initialize(1, 0, 0);
  ASSERT_TRUE(solver.LoadMatrix(&m, 1));
  EXPECT_FALSE(solver.Factorize());
  double rhs[3] = {1, 1, 1};
  EXPECT_EQ(solver.Solve(rhs), 0);

  Small bad(2.0);
  bad.rows[1] = 3;  // below the diagonal in column 2: not the upper triangle
  SparseMatrixF wrong(3, bad.values.data(), bad.rows.data(), bad.starts.data(), 1, 1, true, true, 1);
  EXPECT_FALSE(solver.LoadMatrix(&wrong, 1));
  SparseMatrixF rowWise(3, bad.values.data(), bad.rows.data(), bad.starts.data(), 1, 1, true, true, 0);
  EXPECT_FALSE(solver.LoadMatrix(&rowWise, 1));
}

TEST(DSSolver, RefactorisesNewValuesOfOnePatternAndTakesIndefiniteMatrices) {
  // One solver, the same pattern three times: positive definite, then indefinite (d = -2: pivots
  // 4, 11/4, -2 - 4/11), then positive definite again; each solution must be that of its values.
  DSSolver solver;
  solver.Initialize(1, DSSolver::eDSSFactorizationLDLT, DSSolver::eDSSSymmetric);
  for (double d : {2.0, -2.0, 5.0}) {
    Small s(d);
    SparseMatrixF m(3, s.values.data(), s.rows.data(), s.starts.data(), 1, 1, true, true, 1);
    ASSERT_TRUE(solver.LoadMatrix(&m, 1));
    ASSERT_TRUE(solver.Factorize()) << d;
    double rhs[3] = {5, 5, 1 + d};  // x = (1, 1, 1)
    ASSERT_EQ(solver.Solve(rhs), 1);
    for (double v : rhs) EXPECT_NEAR(v, 1.0, 1e-12) << d;
  }
}

extern "C" int openblas_get_num_threads(void);

// The threads the solver may use: the program's setting first, then LUMORA_SOLVER_THREADS, and
// one core when neither says otherwise or the variable is no positive count.
TEST(DSSolver, ThreadsComeFromTheSettingThenTheEnvironmentElseOne) {
  struct Case {
    const char* variable;  // nullptr: unset
    int setting, expected;
  };
  for (const Case c : {Case{nullptr, 0, 1}, Case{"", 0, 1}, Case{"4", 0, 4}, Case{"0", 0, 1}, Case{"-2", 0, 1},
                       Case{"3x", 0, 1}, Case{"4", 2, 2}, Case{nullptr, 3, 3}}) {
    SCOPED_TRACE(::testing::Message() << (c.variable ? c.variable : "(unset)") << ", setting " << c.setting);
    if (c.variable) ::setenv("LUMORA_SOLVER_THREADS", c.variable, 1);
    else ::unsetenv("LUMORA_SOLVER_THREADS");
    DSSolver::SetThreads(c.setting);
    EXPECT_EQ(DSSolver::Threads(), c.expected);
    // The factorisation takes no more than allowed, nor more than the processors the run has.
    EXPECT_GE(DSSolver::ThreadsForFactor(), 1);
    EXPECT_LE(DSSolver::ThreadsForFactor(), c.expected);
  }
  ::unsetenv("LUMORA_SOLVER_THREADS");
  DSSolver::SetThreads(0);
}

// The factorisation's threads follow the processors the run may use (its CPU affinity), whatever
// else the machine runs: four allowed on one processor factor on one, on two processors on two,
// on all of them on four; one allowed stays one.
TEST(DSSolver, FactorThreadsFollowTheProcessorsTheRunHas) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  std::vector<int> mine;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) mine.push_back(c);
  ASSERT_FALSE(mine.empty());
  const auto runOn = [&](std::size_t count) {
    cpu_set_t some;
    CPU_ZERO(&some);
    for (std::size_t k = 0; k < count; ++k) CPU_SET(mine[k], &some);
    ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
  };
  DSSolver::SetThreads(4);
  runOn(1);
  EXPECT_EQ(DSSolver::ThreadsForFactor(), 1);
  if (mine.size() >= 2) {
    runOn(2);
    EXPECT_EQ(DSSolver::ThreadsForFactor(), 2);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(DSSolver::ThreadsForFactor(), std::min<int>(4, static_cast<int>(mine.size())));
  DSSolver::SetThreads(1);
  EXPECT_EQ(DSSolver::ThreadsForFactor(), 1);
  DSSolver::SetThreads(0);
}

// Two four-equation elements sharing equations 2 and 3, one component without an equation (-1):
// the pattern made from the elements and the blocks added into it give what add() gives entry by
// entry, and an entry outside the pattern still lands.
TEST(SymmetricSparseMatrix, PatternFromElementsAndBlocksMatchEntryByEntry) {
  const int equations[2][4] = {{0, 1, 2, 3}, {3, 2, -1, 4}};
  auto block = [](int e, int i, int j) { return 1.0 + e + 0.5 * (i + j) + (i == j ? 10.0 : 0.0); };
  SymmetricSparseMatrix byBlocks(5), byEntries(5);
  byBlocks.setPattern(&equations[0][0], 2, 4);
  EXPECT_EQ(byBlocks.nonZeros(), 10u + 3u);  // the first element's 10, then (4, 2), (4, 3) and (4, 4)
  for (int e = 0; e < 2; ++e) {
    double b[16];
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) b[4 * i + j] = block(e, i, j);
    byBlocks.addBlock(equations[e], 4, b);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j <= i; ++j)
        if (equations[e][i] >= 0 && equations[e][j] >= 0)
          byEntries.add(static_cast<std::size_t>(equations[e][i]), static_cast<std::size_t>(equations[e][j]), block(e, i, j));
  }
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t c = 0; c <= r; ++c) EXPECT_DOUBLE_EQ(byBlocks.value(r, c), byEntries.value(r, c)) << r << ", " << c;
  const int outside[2] = {0, 4};
  const double b[4] = {0.0, 7.0, 7.0, 0.0};
  byBlocks.addBlock(outside, 2, b);
  EXPECT_DOUBLE_EQ(byBlocks.value(4, 0), 7.0);
  EXPECT_DOUBLE_EQ(byBlocks.value(3, 3), byEntries.value(3, 3));
  const int beyond[1] = {5};
  EXPECT_THROW(byBlocks.setPattern(beyond, 1, 1), std::out_of_range);
}

namespace {
// A finite-element system on a 90 x 90 grid of nodes, three components a node (24,300 equations):
// every pair of an element's twelve equations stored, components of one kind coupled, of different
// kinds by |coupling| (0: stored zeros), the diagonal of equation |weak| (when given) made |weakValue|.
// The right-hand side is that of a known solution.
struct GridSystem {
  static constexpr int side = 90, comps = 3, n = side * side * comps;
  SymmetricSparseMatrix k{n};
  std::vector<double> expected, rhs;
  std::vector<unsigned long> starts, rows;

  explicit GridSystem(double coupling, int weak = -1, double weakValue = 0.0) : expected(n), rhs(n) {
    std::vector<int> equations;
    for (int j = 0; j + 1 < side; ++j)
      for (int i = 0; i + 1 < side; ++i)
        for (int node : {j * side + i, j * side + i + 1, (j + 1) * side + i, (j + 1) * side + i + 1})
          for (int c = 0; c < comps; ++c) equations.push_back(node * comps + c);
    k.setPattern(equations.data(), equations.size() / 12, 12);
    for (std::size_t e = 0; e < equations.size() / 12; ++e) {
      double b[144];
      for (int a = 0; a < 12; ++a)
        for (int c = 0; c < 12; ++c)
          b[12 * a + c] = a == c ? 12.0 : (a % comps == c % comps ? -1.0 : -coupling) / (1 + (a + c) % 5);
      k.addBlock(&equations[12 * e], 12, b);
    }
    if (weak >= 0)
      k.add(static_cast<std::size_t>(weak), static_cast<std::size_t>(weak), weakValue - k.value(weak, weak));
    for (int i = 0; i < n; ++i) expected[static_cast<std::size_t>(i)] = std::sin(0.01 * i) + (i % 3);
    k.multiply(expected.data(), rhs.data());
    starts.assign(k.rowStart().begin(), k.rowStart().end());
    rows.assign(k.columns().begin(), k.columns().end());
  }
  SparseMatrixF matrix() const {
    return SparseMatrixF(n, k.values().data(), rows.data(), starts.data(), 0, 0, true, true, 1);
  }
  // Loads, factorises and solves on |solver|; the solution, or nothing where a step failed.
  std::vector<double> solve(DSSolver& solver) const {
    const SparseMatrixF m = matrix();
    std::vector<double> x = rhs;
    if (!solver.LoadMatrix(&m, 1) || !solver.Factorize() || solver.Solve(x.data()) != 1) return {};
    return x;
  }
  double worstError(const std::vector<double>& x) const {
    double worst = x.size() == expected.size() ? 0.0 : INFINITY;
    for (std::size_t i = 0; i < x.size() && i < expected.size(); ++i)
      worst = std::max(worst, std::abs(x[i] - expected[i]));
    return worst;
  }
};
}  // namespace

// Large enough for the ordering of the nodes' graph: the solution is the one the right-hand side
// was made from, so the ordering of the nodes gave back every equation once.
TEST(DSSolver, BlocksOfOneNodeAreOrderedTogetherAndSolveExactly) {
  const GridSystem grid(1.0);
  DSSolver solver;
  solver.Initialize(1, DSSolver::eDSSFactorizationLLT, DSSolver::eDSSSymmetric);
  EXPECT_LT(grid.worstError(grid.solve(solver)), 1e-9);
}

// An ordering the caller gives is taken when it is a permutation of the equations (here the
// nodes from the last to the first), and refused, the solver ordering as before, when not.
TEST(DSSolver, AGivenOrderingIsTakenWhenItIsAPermutation) {
  const GridSystem grid(0.5);
  std::vector<long> order;
  for (long node = GridSystem::side * GridSystem::side - 1; node >= 0; --node)
    for (long c = 0; c < GridSystem::comps; ++c) order.push_back(node * GridSystem::comps + c);
  DSSolver solver;
  solver.Initialize(1, DSSolver::eDSSFactorizationLLT, DSSolver::eDSSSymmetric);
  ASSERT_TRUE(solver.SetOrdering(order));
  EXPECT_LT(grid.worstError(grid.solve(solver)), 1e-9);
  order[5] = order[6];
  DSSolver refusing;
  refusing.Initialize(1, DSSolver::eDSSFactorizationLLT, DSSolver::eDSSSymmetric);
  EXPECT_FALSE(refusing.SetOrdering(order));
  EXPECT_FALSE(refusing.SetOrdering({0, 1, 7}));
  EXPECT_LT(grid.worstError(grid.solve(refusing)), 1e-9);
}

// One solver loaded three times: first the components of different kinds coupled only by stored
// zeros (the solver orders and factors the three systems apart), then coupled (the same stored
// pattern, more non-zeros: analysed again), then apart once more (the non-zeros within the last
// analysis). Each solution is the one its right-hand side was made from.
TEST(DSSolver, ZeroCouplingsKeepSystemsApartUntilTheyBecomeNonZero) {
  DSSolver solver;
  solver.Initialize(1, DSSolver::eDSSFactorizationLLT, DSSolver::eDSSSymmetric);
  for (double coupling : {0.0, 0.3, 0.0}) {
    const GridSystem grid(coupling);
    EXPECT_LT(grid.worstError(grid.solve(solver)), 1e-9) << coupling;
  }
}

// The supernodal factor on one thread and on four (the large supernodes near the root shared among
// the threads): the same solutions; a matrix with a negative pivot (one diagonal made -40) is
// factorised again as an LDL^T and solved, and so is the next positive definite one; the process's
// BLAS thread count is as it was before.
TEST(DSSolver, FourThreadsSolveAsOneAndGiveTheBlasSettingBack) {
  const GridSystem definite(0.5), indefinite(0.5, 12345, -40.0);
  const int blasBefore = openblas_get_num_threads();
  std::vector<std::vector<double>> solutions;
  for (int threads : {1, 4}) {
    DSSolver::SetThreads(threads);
    DSSolver solver;
    solver.Initialize(1, DSSolver::eDSSFactorizationLLT, DSSolver::eDSSSymmetric);
    solutions.push_back(definite.solve(solver));
    EXPECT_LT(definite.worstError(solutions.back()), 1e-9) << threads;
    EXPECT_LT(indefinite.worstError(indefinite.solve(solver)), 1e-8) << threads;
    EXPECT_LT(definite.worstError(definite.solve(solver)), 1e-9) << threads;
  }
  DSSolver::SetThreads(0);
  EXPECT_EQ(openblas_get_num_threads(), blasBefore);
  ASSERT_EQ(solutions[0].size(), solutions[1].size());
  for (std::size_t i = 0; i < solutions[0].size(); ++i) ASSERT_NEAR(solutions[0][i], solutions[1][i], 1e-12) << i;
}

// The solver's allocator: blocks keep their contents when they grow past the size taken from the
// system's pages and when they shrink back, large zeroed blocks are zero, and a block malloc made
// is freed by malloc.
TEST(LargeBlocks, ContentsSurviveEveryChangeOfSize) {
  constexpr std::size_t small = 1000, large = 3u << 20;
  auto* p = static_cast<unsigned char*>(dss::LargeMalloc(small));
  ASSERT_NE(p, nullptr);
  for (std::size_t i = 0; i < small; ++i) p[i] = static_cast<unsigned char>(i * 7);
  p = static_cast<unsigned char*>(dss::LargeRealloc(p, large));
  ASSERT_NE(p, nullptr);
  for (std::size_t i = 0; i < small; ++i) ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7)) << i;
  p[large - 1] = 42;
  p = static_cast<unsigned char*>(dss::LargeRealloc(p, 2 * large));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[large - 1], 42);
  p = static_cast<unsigned char*>(dss::LargeRealloc(p, small / 2));
  ASSERT_NE(p, nullptr);
  for (std::size_t i = 0; i < small / 2; ++i) ASSERT_EQ(p[i], static_cast<unsigned char>(i * 7)) << i;
  dss::LargeFree(p);
  auto* z = static_cast<double*>(dss::LargeCalloc(large / sizeof(double), sizeof(double)));
  ASSERT_NE(z, nullptr);
  for (std::size_t i = 0; i < large / sizeof(double); i += 4096) ASSERT_EQ(z[i], 0.0);
  dss::LargeFree(z);
  EXPECT_EQ(dss::LargeCalloc(static_cast<std::size_t>(-1) / 2, 4), nullptr);
  dss::LargeFree(std::malloc(64));
  dss::LargeFree(nullptr);
}
