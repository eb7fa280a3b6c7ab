#include <gtest/gtest.h>

#include <cutplan/BarSolver.h>
#include <cutplan/GeneProblem.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <string>

#include <unistd.h>

#include "TestSupport.h"

using cutplan::DoubleArray;
using cutplan::DoubleRows;
using cutplan::IntArray;
using cutplan::PatternContext;

namespace {

// Every piece of the plan rows ([stock, cost, pieces...]) counted by length.
std::map<double, int> piecesOf(const DoubleRows& plan) {
  std::map<double, int> n;
  for (auto& row : plan)
    for (std::size_t i = 2; i < row.size(); ++i) ++n[row[i]];
  return n;
}

// Every bar holds its pieces within its length, kerfs and tolerance included.
void expectBarsHoldTheirPieces(const DoubleRows& plan, double kerf, double tolerance) {
  for (auto& row : plan) {
    double used = 0;
    for (std::size_t i = 2; i < row.size(); ++i) used += row[i];
    used += (row.size() - 3) * kerf;
    EXPECT_LE(used, row[0] + tolerance * (row.size() - 2)) << "bar of " << row[0];
  }
}

TEST(ChoosePattern, ScoresUsedLengthWithShortestPiecePenalty) {
  struct Case {
    DoubleArray pattern;
    double score;
  };
  const PatternContext ctx{6000, 5, 500, false};
  const Case cases[] = {
      {{3000, 2000}, 5005},
      {{3000, 3000, 3000}, 6000},              // capped at the stock length
      {{1000, 500, 500}, 2010},                // two shortest: no penalty
      {{1000, 500, 500, 500}, 2515 - 9},       // three shortest, first not above half: -3 each
      {{3500, 500, 500, 500}, 5015 - 18},      // first above half the stock: -6 each
  };
  for (auto& c : cases) EXPECT_DOUBLE_EQ(cutplan::PatternScore(c.pattern, ctx), c.score);
}

TEST(ChoosePattern, NarrowPhaseTakesTheBestWhenItWastesMoreThan90) {
  cutplan::test::Reproducible fixed;
  const PatternContext ctx{6000, 0, 100, false};
  const DoubleRows patterns{{5000}, {5909}, {5800}};  // best wastes 91
  for (int i = 0; i < 200; ++i) EXPECT_EQ(cutplan::ChoosePattern(patterns, ctx), 1);
}

TEST(ChoosePattern, DrawsAmongTheBestWithRankWeights) {
  cutplan::test::Reproducible fixed;
  // Narrow phase: scores 6000, 5990, 5980 are within 30 of the stock; 5000 stops the walk.
  const PatternContext narrow{6000, 0, 100, false};
  const DoubleRows patterns{{5000}, {5980}, {6000}, {5990}};
  std::map<int, int> hits;
  for (int i = 0; i < 6000; ++i) ++hits[cutplan::ChoosePattern(patterns, narrow)];
  // k = 3 entries passed, count = min(4, 4): weights 4, 3, 2, 1 over ranks 6000, 5990, 5980, 5000.
  EXPECT_NEAR(hits[2] / 6000.0, 0.4, 0.03);
  EXPECT_NEAR(hits[3] / 6000.0, 0.3, 0.03);
  EXPECT_NEAR(hits[1] / 6000.0, 0.2, 0.03);
  EXPECT_NEAR(hits[0] / 6000.0, 0.1, 0.03);
}

TEST(FilterCarriedPatterns, KeepsPatternsThatCanBeCutOnceMore) {
  DoubleRows patterns{{3000, 2000, 2000}, {3000, 1000}, {2000, 2000, 2000}, {2500}};
  const DoubleArray W{3000, 2000, 1000};
  const IntArray C{1, 2, 0};
  EXPECT_TRUE(cutplan::FilterCarriedPatterns(patterns, W, C));
  EXPECT_EQ(patterns, (DoubleRows{{3000, 2000, 2000}}));
  DoubleRows none{{2500}};
  EXPECT_FALSE(cutplan::FilterCarriedPatterns(none, W, C));
}

TEST(SingleStockSolver, EnumeratesMaximalPatterns) {
  cutplan::test::Reproducible fixed;
  cutplan::SingleStockSolver solver;
  solver.Setup({6000, 1, -1}, 5, {}, 1, 0);
  DoubleRows out;
  // After a first piece of 3000: 2000 x 2 and 1000 x 3 left, 3000 remaining.
  solver.Enumerate(3000, {2000, 1000}, {2, 3}, {3000}, 0, out);
  EXPECT_EQ(out, (DoubleRows{{3000, 2000}, {3000, 1000, 1000}}));
  // Nothing fits beside the first piece: the pattern is the first piece alone.
  out.clear();
  solver.Enumerate(0, {6000}, {1}, {6000}, 0, out);
  EXPECT_EQ(out, (DoubleRows{{6000}}));
}

TEST(SingleStockSolver, ToleranceDecidesWhetherTwoHalvesFit) {
  cutplan::test::Reproducible fixed;
  for (auto [tolerance, bars] : {std::pair{0.0, 4}, std::pair{5.0, 2}}) {
    cutplan::SingleStockSolver solver;
    solver.Setup({6000, 1, -1}, 5, {{3000, 4}}, 5, tolerance);
    solver.Run(nullptr);
    EXPECT_EQ(solver.BestPlan().size(), static_cast<std::size_t>(bars)) << tolerance;
  }
}

// Every bar a pass begins leaves its trace in the debug log when one is asked for, and nothing
// else of the solver's goes there.
TEST(SingleStockSolver, EveryBarBegunIsTracedInTheDebugLog) {
  cutplan::test::Reproducible fixed;
  const char* tmp = std::getenv("TEST_TMPDIR");
  const std::string log = std::string(tmp ? tmp : "/tmp") + "/solver_debug_" + std::to_string(::getpid()) + ".log";
  std::remove(log.c_str());
  ::setenv("LUMORA_DEBUG_LOG", log.c_str(), 1);
  cutplan::SingleStockSolver solver;
  const int passes = 5;
  solver.Setup({6000, 1, -1}, 5, {{3000, 4}, {1000, 3}}, passes, 0);
  solver.Run(nullptr);
  ::unsetenv("LUMORA_DEBUG_LOG");
  std::ifstream in(log);
  int lines = 0;
  for (std::string line; std::getline(in, line); ++lines) EXPECT_EQ(line, "DoLineOptim(373) [1] OK2");
  EXPECT_GE(lines, passes);
  std::remove(log.c_str());
}

TEST(SingleStockSolver, RespectsALimitedStockCount) {
  cutplan::test::Reproducible fixed;
  cutplan::SingleStockSolver solver;
  solver.Setup({6000, 1, 3}, 5, {{4000, 5}, {1500, 2}}, 10, 0);
  solver.Run(nullptr);
  EXPECT_EQ(solver.BestPlan().size(), 3u);
  // Three bars take three 4000 and both 1500 pieces: the pass that leaves least uncut wins.
  EXPECT_EQ(solver.Uncut(), (DoubleRows{{4000, 2}}));
}

TEST(SingleStockSolver, NoPassesGiveAnEmptyPlan) {
  cutplan::test::Reproducible fixed;
  cutplan::SingleStockSolver solver;
  solver.Setup({6000, 1, -1}, 5, {{1000, 3}}, 0, 0);
  solver.Run(nullptr);
  EXPECT_TRUE(solver.BestPlan().empty());
}

// The run's time limit counts the solver thread's own CPU time: 6 s of work per read ends the
// search, while wall time running on without work (a loaded machine) does not. Either way the
// run ends with a plan that cuts every piece. The clock is read once per block of nodes; a block
// of one node reads it at every node.
TEST(SingleStockSolver, TimeLimitCountsTheThreadsCpuTimeAndTheRunStillPlans) {
  struct Case {
    std::uint32_t tickStep, cpuStep;
    int nodesPerRead;
    bool timesOut;
  };
  // Short cleats: one bar's enumeration passes many thousand nodes.
  const cutplan::DoubleRows cleats{{310, 30}, {290, 30}, {270, 30}, {250, 30}, {230, 30}};
  for (const Case c : {Case{0, 6000, 1, true}, Case{6000, 0, 1, false},
                       Case{0, 6000, cutplan::SingleStockSolver::kNodesPerClockRead, true},
                       Case{6000, 0, cutplan::SingleStockSolver::kNodesPerClockRead, false}}) {
    SCOPED_TRACE(::testing::Message() << "wall step " << c.tickStep << ", CPU step " << c.cpuStep << ", nodes per read "
                                      << c.nodesPerRead);
    cutplan::test::Reproducible fixed;
    fixed.clock.tickStep = c.tickStep;
    fixed.clock.cpuStep = c.cpuStep;
    cutplan::SingleStockSolver solver;
    solver.SetNodesPerClockRead(c.nodesPerRead);
    solver.Setup({6000, 1, -1}, 0, cleats, 1, 0);
    solver.Run(nullptr);
    EXPECT_EQ(solver.SearchRanOutOfTime(), c.timesOut);
    DoubleRows rows;
    solver.WriteResult(rows);
    EXPECT_EQ(piecesOf(rows), (std::map<double, int>{{230, 30}, {250, 30}, {270, 30}, {290, 30}, {310, 30}}));
    expectBarsHoldTheirPieces(rows, 0, 0);
    EXPECT_TRUE(solver.Uncut().empty());
  }
}

// A job whose search cannot finish in its limit (a short one here, on the real clock) ends with
// a plan all the same: the several-stock solver on the row given twice, or first-fit decreasing
// where that is better, never worse than first-fit decreasing.
TEST(GeneProblem, AJobThatTimesOutReturnsAPlan) {
  std::mt19937 rng(2026);
  DoubleRows pieces;
  std::map<double, int> wanted;
  while (wanted.size() < 24) wanted[100 + 5.0 * (rng() % 61)] = 5 + static_cast<int>(rng() % 26);
  for (auto& [length, count] : wanted) pieces.push_back({length, static_cast<double>(count)});
  CGeneProblem p;
  p.SetOriData({{6000, -1, 10}});
  p.SetElementData(pieces);
  p.SetTimeLimitMs(200);
  cutplan::test::FakeStep step;
  EXPECT_TRUE(p.Begin(&step));
  const DoubleRows& plan = p.GetPlanRows();
  EXPECT_EQ(piecesOf(plan), wanted);
  expectBarsHoldTheirPieces(plan, 5, 0);
  EXPECT_TRUE(p.GetUncutData().empty());
  EXPECT_LE(step.steps, 50);  // the fallback's passes do not run the progress beyond the run's
  DoubleArray lengths;
  IntArray counts;
  for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
    lengths.push_back(it->first);
    counts.push_back(it->second);
  }
  DoubleRows uncut;
  EXPECT_LE(plan.size(), cutplan::FirstFitDecreasing(lengths, counts, 6000, -1, 5, 0, uncut).size());
}

// First-fit decreasing with the solvers' fit rule: a piece fits when it is no longer than what
// is left less a kerf (plus the tolerance).
TEST(FirstFitDecreasing, FillsTheFirstBarThatHoldsEachPiece) {
  const struct {
    double kerf;
    int stock;
    DoubleRows bars, uncut;
  } cases[] = {
      {0, -1, {{4000, 2000}, {4000, 2000}, {3000, 3000}}, {}},
      // With a kerf, neither 2000 beside 4000 nor 3000 beside 3000 fits.
      {5, -1, {{4000}, {4000}, {3000, 2000}, {3000, 2000}}, {}},
      {0, 2, {{4000, 2000}, {4000, 2000}}, {{3000, 2}}},
  };
  for (const auto& c : cases) {
    DoubleRows uncut;
    EXPECT_EQ(cutplan::FirstFitDecreasing({4000, 3000, 2000}, {2, 2, 2}, 6000, c.stock, c.kerf, 0, uncut), c.bars)
        << c.kerf << " " << c.stock;
    EXPECT_EQ(uncut, c.uncut);
  }
}

// Reading the CPU clock is a system call: the search reads it once per block of nodes, not at
// every node, and the plan is the same however often it reads.
TEST(SingleStockSolver, EnumerationReadsTheCpuClockOncePerBlockOfNodes) {
  const cutplan::DoubleRows cleats{{310, 30}, {290, 30}, {270, 30}, {250, 30}, {230, 30}};
  auto run = [&](int nodesPerRead) {
    cutplan::test::Reproducible fixed;
    struct Counting : cutplan::test::FakeClock {
      int reads = 0;
      std::uint32_t ThreadCpuMs() override {
        ++reads;
        return 0;
      }
    } counting;
    cutplan::SetClock(&counting);
    cutplan::SingleStockSolver solver;
    solver.SetNodesPerClockRead(nodesPerRead);
    solver.Setup({6000, 1, -1}, 5, cleats, 3, 0);
    solver.Run(nullptr);
    cutplan::SetClock(nullptr);
    return std::make_pair(counting.reads, solver.BestPlan());
  };
  const auto [everyNode, planEveryNode] = run(1);
  const auto [blocks, plan] = run(cutplan::SingleStockSolver::kNodesPerClockRead);
  EXPECT_EQ(plan, planEveryNode);
  EXPECT_GT(everyNode, 20000);
  EXPECT_LT(blocks * 100, everyNode) << blocks << " reads against " << everyNode;
}

// The system clock's CPU time stands still while the thread waits.
TEST(SystemClock, ThreadCpuTimeDoesNotRunWhileTheThreadSleeps) {
  cutplan::Clock& clock = cutplan::GetClock();
  const std::uint32_t wall = clock.TickMs(), cpu = clock.ThreadCpuMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GE(static_cast<std::uint32_t>(clock.TickMs() - wall), 300u);
  EXPECT_LT(static_cast<std::uint32_t>(clock.ThreadCpuMs() - cpu), 100u);
}

TEST(MultiStockSolver, PatternCapTable) {
  const int expected[] = {90, 90, 40, 18, 11, 8, 6, 5, 4, 3, 20, 20};
  for (int ratio = 0; ratio <= 11; ++ratio)
    EXPECT_EQ(cutplan::MultiStockSolver::PatternCap(ratio), expected[ratio]) << ratio;
}

TEST(MultiStockSolver, BetterStockByPricePerUsedLengthOrWaste) {
  using S = cutplan::MultiStockSolver;
  // 6000 at 10/m using 5900 vs 5000 at 11/m using 4950: 60000/5900 > 55000/4950? 10.17 < 11.11
  EXPECT_FALSE(S::IsBetterStock({6000, 10, -1}, 5900, {5000, 11, -1}, 4950));
  EXPECT_TRUE(S::IsBetterStock({6000, 11, -1}, 5000, {5000, 10, -1}, 4950));
  // No prices: the smaller waste fraction wins; equal is not better.
  EXPECT_TRUE(S::IsBetterStock({6000, 0, -1}, 5000, {5000, 0, -1}, 4950));
  EXPECT_FALSE(S::IsBetterStock({6000, 0, -1}, 6000, {6000, 0, -1}, 6000));
}

TEST(MultiStockSolver, LimitedTypesRunOutAndAreRestoredEachPass) {
  cutplan::test::Reproducible fixed;
  cutplan::MultiStockSolver solver;
  solver.Setup({{6000, 1, 2}, {4000, 1, -1}, {3000, 1, 0}}, 5, {{2900, 6}}, 4, 0);
  solver.Run(nullptr);
  DoubleRows plan;
  solver.WriteResult(plan);
  int long6000 = 0;
  for (auto& row : plan) {
    EXPECT_NE(row[0], 3000) << "a type without bars was used";
    long6000 += row[0] == 6000;
  }
  EXPECT_LE(long6000, 2);
  EXPECT_EQ(piecesOf(plan)[2900], 6);
  EXPECT_TRUE(solver.Uncut().empty());
  expectBarsHoldTheirPieces(plan, 5, 0);
}

TEST(MultiStockSolver, ExhaustedStockReportsTheUncutPieces) {
  cutplan::test::Reproducible fixed;
  cutplan::MultiStockSolver solver;
  solver.Setup({{6000, 1, 1}, {4000, 1, 1}}, 5, {{3500, 3}, {1000, 2}}, 3, 0);
  solver.Run(nullptr);
  DoubleRows plan;
  solver.WriteResult(plan);
  EXPECT_EQ(plan.size(), 2u);
  int uncut = 0;
  for (auto& row : solver.Uncut()) uncut += static_cast<int>(row[1]);
  int cut = 0;
  for (auto& [len, n] : piecesOf(plan)) cut += n;
  EXPECT_EQ(cut + uncut, 5);
  EXPECT_GE(uncut, 1);
}

TEST(MultiStockSolver, ZeroPricesCompareWaste) {
  cutplan::test::Reproducible fixed;
  cutplan::MultiStockSolver solver;
  solver.Setup({{6000, 0, -1}, {2000, 0, -1}}, 0, {{2000, 3}}, 5, 0);
  solver.Run(nullptr);
  DoubleRows plan;
  solver.WriteResult(plan);
  EXPECT_EQ(piecesOf(plan)[2000], 3);
}

// ---------------------------------------------------------------------------------------------

TEST(GeneProblem, ResetDataMergesEqualLengthsLongestFirst) {
  CGeneProblem p;
  p.SetElementData({{1200, 3}, {2500, 1}, {1200, 2}});
  p.SetOriData({{4000, -1, 10}, {6000, -1, 12}});
  p.ResetData();
  DoubleRows pieces, stock;
  p.GetElementData(pieces);
  p.GetOriEleData(stock);
  EXPECT_EQ(pieces, (DoubleRows{{2500, 1}, {1200, 5}}));
  EXPECT_EQ(stock[0][0], 6000);
}

// A piece longer than every bar ends the run before it starts, with a message naming the piece's
// row as the list shows it (not a bare code).
TEST(GeneProblem, APieceLongerThanEveryBarIsNamed) {
  CGeneProblem p;
  EXPECT_TRUE(p.ValidData());
  EXPECT_FALSE(p.CanRunProblem());
  p.SetOriData({{6000, -1, 10}});
  p.SetElementData({{6000, 1}});
  EXPECT_TRUE(p.ValidData());
  p.SetOriData({{4500, -1, 8}, {6000, -1, 10}});
  p.SetElementData({{1200, 4}, {6000.5, 1}});
  cutplan::test::FakeStep step;
  try {
    p.Begin(&step);
    FAIL() << "no throw";
  } catch (const cutplan::InvalidInput& e) {
    EXPECT_STREQ(e.what(), "加工杆件第2行：长度6000.5大于最长的原杆长度6000，无法下料");
  }
  EXPECT_EQ(step.steps, 0);
}

TEST(GeneProblem, EqualRowsKeepThePlan) {
  cutplan::test::Reproducible fixed;
  CGeneProblem p;
  p.SetOriData({{6000, -1, 10}});
  p.SetElementData({{2000, 3}});
  p.Begin(nullptr);
  ASSERT_FALSE(p.GetPlanRows().empty());
  EXPECT_EQ(p.SetElementData({{2000, 3}}), 1);
  p.ResetData();
  EXPECT_FALSE(p.GetPlanRows().empty());
  EXPECT_EQ(p.SetElementData({{2000, 4}}), 0);
  p.ResetData();
  EXPECT_TRUE(p.GetPlanRows().empty());
}

TEST(GeneProblem, UtilisationAndCostOfAPlan) {
  cutplan::test::Reproducible fixed;
  CGeneProblem p;
  p.SetOriData({{6000, -1, 10}});
  p.SetElementData({{3000, 1}, {2000, 1}});
  p.SetPassCount(3);
  p.Begin(nullptr);
  DoubleRows rows;
  double util = 0, cost = 0;
  ASSERT_EQ(p.GetResult(rows, util, cost), 1);
  EXPECT_EQ(rows, (DoubleRows{{6000, 3000, 2000}}));
  EXPECT_DOUBLE_EQ(util, 5005.0 / 6000);
  EXPECT_DOUBLE_EQ(cost, 60);

  CGeneProblem empty;
  EXPECT_EQ(empty.GetResult(rows, util, cost), 0);
  EXPECT_EQ(util, 0);
}

TEST(GeneProblem, SeededRunsGiveTheSamePlan) {
  auto run = [](const DoubleRows& stock) {
    cutplan::test::Reproducible fixed(99);
    CGeneProblem p;
    p.SetOriData(stock);
    p.SetElementData({{2150, 7}, {1730, 11}, {1200, 9}, {860, 14}, {455, 20}});
    cutplan::test::FakeStep step;
    p.Begin(&step);
    EXPECT_EQ(step.steps, 50);  // one per pass
    return p.GetPlanRows();
  };
  for (const DoubleRows& stock : {DoubleRows{{6000, -1, 10}}, DoubleRows{{6000, -1, 10}, {4500, -1, 9}}}) {
    DoubleRows a = run(stock), b = run(stock);
    EXPECT_EQ(a, b);
    auto n = piecesOf(a);
    EXPECT_EQ(n[2150], 7);
    EXPECT_EQ(n[455], 20);
    expectBarsHoldTheirPieces(a, 5, 0);
  }
}

// A second run started in the same second goes on with the draws of the first instead of
// replaying them: with the clock and seed fixed it is no copy of the first plan, and both plans
// cut every piece.
TEST(GeneProblem, ASecondRunInTheSameSecondDrawsAnew) {
  cutplan::test::Reproducible fixed(99);
  CGeneProblem p;
  p.SetOriData({{6000, -1, 10}});
  p.SetElementData({{2150, 7}, {1730, 11}, {1200, 9}, {860, 14}, {455, 20}, {140, 12}});
  p.Begin(nullptr);
  const DoubleRows first = p.GetPlanRows();
  p.Begin(nullptr);
  const DoubleRows second = p.GetPlanRows();
  EXPECT_NE(second, first);
  for (const DoubleRows& plan : {first, second}) {
    auto n = piecesOf(plan);
    EXPECT_EQ(n[2150], 7);
    EXPECT_EQ(n[140], 12);
  }
}

// Data that no plan can be made from is refused before the run, naming the row.
TEST(GeneProblem, BadDataIsRefusedNamingTheRow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    DoubleRows stock, pieces;
    double kerf;
    const char* says;
  } cases[] = {
      {{{6000, -1, 10}}, {{1100, 2}, {0, 3}}, 5, "加工杆件第2行：长度必须大于0（现为0）"},
      {{{6000, -1, 10}}, {{-1100, 3}}, 5, "加工杆件第1行：长度必须大于0（现为-1100）"},
      {{{6000, -1, 10}}, {{1100, 2}, {900, 1}, {nan, 3}}, 5, "加工杆件第3行：长度必须大于0（现为nan）"},
      {{{6000, -1, 10}}, {{1100, -2}}, 5, "加工杆件第1行：数量必须是不小于0的数（现为-2）"},
      {{{6000, -1, 10}}, {{1100, 9}}, -100, "锯缝宽度必须是不小于0的数（现为-100）"},
      {{{6000, -1, 10}}, {{1100, 9}}, nan, "锯缝宽度必须是不小于0的数（现为nan）"},
      {{{6000, -1, 10}, {-4500, -1, 9}}, {{1100, 9}}, 5, "原杆第2行：长度必须大于0（现为-4500）"},
      {{{6000, nan, 10}}, {{1100, 9}}, 5, "原杆第1行：数量必须是数（现为nan）"},
      {{{6000, -1, -10}}, {{1100, 9}}, 5, "原杆第1行：单价必须是不小于0的数（现为-10）"},
      {DoubleRows(1), {{1100, 9}}, 5, "原杆第1行：长度必须大于0（现为空）"},
  };
  for (const auto& c : cases) {
    CGeneProblem p;
    p.SetOriData(c.stock);
    p.SetElementData(c.pieces);
    p.SetKerf(c.kerf);
    try {
      p.Begin(nullptr);
      ADD_FAILURE() << "no refusal: " << c.says;
    } catch (const cutplan::InvalidInput& e) {
      EXPECT_EQ(std::string(e.what()), c.says);
    }
    EXPECT_TRUE(p.GetPlanRows().empty()) << c.says;
  }
}

// Generated jobs of a facade's kind, every plan checked bar by bar and piece by piece.
TEST(GeneProblem, GeneratedJobsGiveSoundPlans) {
  cutplan::test::Reproducible fixed(5);
  std::mt19937 gen(2024);
  for (int job = 0; job < 16; ++job) {
    DoubleRows stock{{6000, -1, 30}};
    if (job % 2) stock = {{6000, -1, 30}, {4500, -1, 28}, {3000, static_cast<double>(job), 25}};
    DoubleRows pieces;
    const int kinds = 2 + static_cast<int>(gen() % 6);
    for (int k = 0; k < kinds; ++k)
      pieces.push_back({static_cast<double>(100 + gen() % 2900), static_cast<double>(1 + gen() % 12)});
    const double kerf = static_cast<double>(gen() % 6);
    CGeneProblem p;
    p.SetOriData(stock);
    p.SetElementData(pieces);
    p.SetKerf(kerf);
    p.SetPassCount(10);
    p.Begin(nullptr);
    const DoubleRows& plan = p.GetPlanRows();
    expectBarsHoldTheirPieces(plan, kerf, 0);
    for (auto& row : plan) {
      ASSERT_GE(row.size(), 3u);
      const bool known = std::any_of(stock.begin(), stock.end(), [&](auto& s) { return s[0] == row[0]; });
      EXPECT_TRUE(known) << "bar of " << row[0];
    }
    std::map<double, int> wanted;
    for (auto& row : pieces) wanted[row[0]] += static_cast<int>(row[1]);
    auto cut = piecesOf(plan);
    for (auto& row : p.GetUncutData()) cut[row[0]] += static_cast<int>(row[1]);
    EXPECT_EQ(cut, wanted) << "job " << job;
  }
}

TEST(GeneProblem, StopRequestThrowsZeroAndKeepsNoPartialPlan) {
  cutplan::test::Reproducible fixed;
  for (int polls : {0, 3, 40}) {
    CGeneProblem p;
    p.SetOriData({{6000, -1, 10}, {5000, -1, 9}});
    p.SetElementData({{1000, 30}, {700, 20}});
    cutplan::test::FakeStep step;
    step.stopAfterPolls = polls;
    EXPECT_THROW(p.Begin(&step), cutplan::RunStopped);
    EXPECT_TRUE(p.GetPlanRows().empty());
  }
}

}  // namespace
