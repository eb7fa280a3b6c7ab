#include <dss/DSSolver.h>
#include <dss/SymmetricSparseMatrix.h>
#include <gtest/gtest.h>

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
  }
  ::unsetenv("LUMORA_SOLVER_THREADS");
  DSSolver::SetThreads(0);
}

// A system large enough for the supernodal factor (a 5-point grid operator plus the identity)
// solved on one thread and on four: the same solution, and the process's BLAS thread count as
// it was before.
TEST(DSSolver, FourThreadsSolveAsOneAndGiveTheBlasSettingBack) {
  constexpr unsigned long side = 60, n = side * side;
  std::vector<double> values;
  std::vector<unsigned long> rows, starts{0};
  for (unsigned long c = 0; c < n; ++c) {
    if (c >= side) rows.push_back(c - side), values.push_back(-1.0);
    if (c % side) rows.push_back(c - 1), values.push_back(-1.0);
    rows.push_back(c), values.push_back(5.0);
    starts.push_back(rows.size());
  }
  SparseMatrixF m(n, values.data(), rows.data(), starts.data(), 0, 0, true, true, 1);
  const int blasBefore = openblas_get_num_threads();
  std::vector<std::vector<double>> solutions;
  for (int threads : {1, 4}) {
    DSSolver::SetThreads(threads);
    DSSolver solver;
    solver.Initialize(1, DSSolver::eDSSFactorizationLLT, DSSolver::eDSSSymmetric);
    ASSERT_TRUE(solver.LoadMatrix(&m, 1));
    ASSERT_TRUE(solver.Factorize());
    std::vector<double> x(n, 1.0);
    ASSERT_EQ(solver.Solve(x.data()), 1);
    solutions.push_back(x);
  }
  DSSolver::SetThreads(0);
  EXPECT_EQ(openblas_get_num_threads(), blasBefore);
  for (unsigned long i = 0; i < n; ++i) ASSERT_NEAR(solutions[0][i], solutions[1][i], 1e-12) << i;
}
