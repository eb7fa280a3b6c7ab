#include <gtest/gtest.h>

#include <cutplan/BarSolver.h>
#include <cutplan/GeneProblem.h>
#include <cutplan/PatternLp.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

#include "TestSupport.h"

using cutplan::DoubleArray;
using cutplan::DoubleRows;
using cutplan::IntArray;

namespace {

// A job as the solvers take it: lengths longest first, each once, with their counts.
struct Job {
  DoubleArray lengths;
  IntArray counts;
};
Job jobOf(const std::map<double, int>& pieces) {
  Job j;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
    j.lengths.push_back(it->first);
    j.counts.push_back(it->second);
  }
  return j;
}
// The same as piece rows [length, count].
DoubleRows rowsOf(const std::map<double, int>& pieces) {
  DoubleRows rows;
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
    rows.push_back({it->first, static_cast<double>(it->second)});
  return rows;
}

// Pieces made three by three to fill a 6000 bar with its two 5 mm kerfs exactly; no four fit in
// a bar, so n pieces need n / 3 bars, and first fit needs far more.
std::map<double, int> triplets(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::map<double, int> pieces;
  for (int t = 0; t < n / 3; ++t) {
    const int a = 2277 + static_cast<int>(rng() % 659);
    const int b = 1498 + static_cast<int>(rng() % static_cast<unsigned>((5990 - a) / 2 - 1498 + 1));
    ++pieces[a];
    ++pieces[b];
    ++pieces[5990 - a - b];
  }
  return pieces;
}

// Every bar holds its pieces by the fit rule, and the bars cut exactly the pieces asked.
void expectSoundPlan(const DoubleRows& bars, const std::map<double, int>& pieces, double kerf, double tolerance) {
  std::map<double, int> cut;
  for (const DoubleArray& bar : bars) {
    ASSERT_FALSE(bar.empty());
    EXPECT_TRUE(std::is_sorted(bar.rbegin(), bar.rend())) << "a bar's pieces longest first";
    EXPECT_TRUE(cutplan::PatternFits(bar, 6000, kerf, tolerance)) << bar.size() << " pieces from " << bar[0];
    for (double p : bar) ++cut[p];
  }
  EXPECT_EQ(cut, pieces);
  // The bars in the order of their longest pieces: each starts with the longest piece left.
  for (std::size_t b = 1; b < bars.size(); ++b) EXPECT_GE(bars[b - 1][0], bars[b][0]);
}

}  // namespace

TEST(PatternFits, FollowsTheFitRule) {
  const struct {
    DoubleArray pattern;
    double kerf, tolerance;
    bool fits;
  } cases[] = {
      {{6000}, 5, 0, true},        // a piece as long as the bar
      {{3000, 2995}, 5, 0, true},  // the kerf between them, none after the last
      {{3000, 2996}, 5, 0, false},
      {{3000, 3000}, 5, 5, true},        // the tolerance lets the kerf go
      {{2000, 2000, 1990}, 5, 0, true},  // two kerfs
      {{2000, 2000, 1991}, 5, 0, false},
      {{}, 5, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cutplan::PatternFits(c.pattern, 6000, c.kerf, c.tolerance), c.fits)
        << c.pattern.size() << " pieces, kerf " << c.kerf << ", tolerance " << c.tolerance;
}

TEST(MaterialBound, CountsAKerfPerPieceAndOnePerBar) {
  // 12 pieces of 1995 with a 5 mm kerf: three to a bar (3 × 2000 = 6000 + 5 for the last piece's
  // kerf the bar does not need), so four bars.
  EXPECT_EQ(cutplan::MaterialBound({1995}, {12}, 6000, 5, 0), 4);
  // 2000s: 12 × 2005 is a little more than four bars' 4 × 6005 (the bars then hold two each; the
  // material does not see that), and the tolerance makes up for it.
  EXPECT_EQ(cutplan::MaterialBound({2000}, {12}, 6000, 5, 0), 5);
  EXPECT_EQ(cutplan::MaterialBound({2000}, {12}, 6000, 5, 10), 4);
  EXPECT_EQ(cutplan::MaterialBound({}, {}, 6000, 5, 0), 0);
}

// The programme's plan on jobs the greedy passes leave bars above their bound on: pieces that
// only fill a bar three by three (first fit takes a fifth more bars), and pieces longer than
// half a bar, where the programme's bound is above the material's.
TEST(PlanFromPatternLp, PlansWithinABarOfItsBound) {
  cutplan::test::FakeClock clock;  // a clock that never runs out
  cutplan::SetClock(&clock);
  const struct {
    const char* job;
    std::map<double, int> pieces;
    int bound;
  } cases[] = {
      {"60 triplets", triplets(60, 7), 20},
      {"120 triplets", triplets(120, 8), 40},
      // No two 3100s fit in a bar: 10 bars, where the material needs 6.
      {"long pieces", {{3100, 10}, {1000, 4}}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    const Job j = jobOf(c.pieces);
    const double kerf = std::string(c.job) == "long pieces" ? 0 : 5;
    const cutplan::PatternLpPlan plan =
        cutplan::PlanFromPatternLp(j.lengths, j.counts, 6000, kerf, 0, {}, 0, 1000000, nullptr);
    expectSoundPlan(plan.bars, c.pieces, kerf, 0);
    EXPECT_TRUE(plan.boundProven);
    EXPECT_EQ(plan.lowerBound, c.bound);
    EXPECT_LE(static_cast<int>(plan.bars.size()), c.bound + 1);
  }
  cutplan::SetClock(nullptr);
}

// Out of time at once (every reading of the clock is a second later), or given a plan to start
// from, the plan is whole all the same; a stop request ends the run.
TEST(PlanFromPatternLp, AnyBudgetGivesAWholePlanAndAStopEndsIt) {
  const std::map<double, int> pieces = triplets(60, 9);
  const Job j = jobOf(pieces);
  {
    cutplan::test::FakeClock clock;
    clock.cpuStep = 1000;
    cutplan::SetClock(&clock);
    const auto plan = cutplan::PlanFromPatternLp(j.lengths, j.counts, 6000, 5, 0, {}, 0, 500, nullptr);
    expectSoundPlan(plan.bars, pieces, 5, 0);
    EXPECT_FALSE(plan.boundProven);
    EXPECT_EQ(plan.lowerBound, 20);  // the material's
    cutplan::SetClock(nullptr);
  }
  {
    cutplan::test::FakeClock clock;
    cutplan::SetClock(&clock);
    DoubleRows uncut;
    const DoubleRows start = cutplan::FirstFitDecreasing(j.lengths, j.counts, 6000, -1, 5, 0, uncut);
    const auto plan = cutplan::PlanFromPatternLp(j.lengths, j.counts, 6000, 5, 0, start, 0, 1000000, nullptr);
    expectSoundPlan(plan.bars, pieces, 5, 0);
    EXPECT_LE(plan.bars.size(), 21u);
    cutplan::test::FakeStep step;
    step.stopAfterPolls = 50;
    EXPECT_THROW(cutplan::PlanFromPatternLp(j.lengths, j.counts, 6000, 5, 0, start, 0, 1000000, &step),
                 cutplan::RunStopped);
    cutplan::SetClock(nullptr);
  }
}

// The single-stock run: a job whose passes end above the bound takes the programme's plan; one
// whose first pass meets the material's bound ends its passes there, its progress run to the end.
TEST(SingleStockSolver, TakesTheProgrammesPlanAndEndsAtTheBound) {
  {
    cutplan::test::Reproducible fixed;
    const std::map<double, int> pieces = triplets(120, 8);
    cutplan::SingleStockSolver solver;
    solver.Setup({6000, 1, -1}, 5, rowsOf(pieces), 50, 0);
    solver.Run(nullptr);
    expectSoundPlan(solver.BestPlan(), pieces, 5, 0);
    EXPECT_LE(solver.BestPlan().size(), 41u);
    EXPECT_EQ(solver.LowerBound(), 40);
  }
  {
    cutplan::test::Reproducible fixed;
    cutplan::SingleStockSolver solver;
    solver.Setup({6000, 1, -1}, 5, {{3000, 4}}, 50, 5);
    cutplan::test::FakeStep step;
    solver.Run(&step);
    EXPECT_EQ(solver.BestPlan(), (DoubleRows{{3000, 3000}, {3000, 3000}}));
    EXPECT_EQ(solver.PlanSource(), cutplan::SingleStockSolver::Source::Search);
    EXPECT_EQ(step.steps, 50);
  }
}

// With fewer bars in stock than the plan needs, the bars that hold most are cut and the rest of
// the pieces stay uncut; no plan has more bars than the stock.
TEST(SingleStockSolver, ALimitedStockKeepsTheFullestBars) {
  cutplan::test::Reproducible fixed;
  const std::map<double, int> pieces = triplets(60, 7);
  cutplan::SingleStockSolver solver;
  solver.Setup({6000, 1, 15}, 5, rowsOf(pieces), 50, 0);
  solver.Run(nullptr);
  EXPECT_LE(solver.BestPlan().size(), 15u);
  std::map<double, int> all;
  for (const DoubleArray& bar : solver.BestPlan()) {
    EXPECT_TRUE(cutplan::PatternFits(bar, 6000, 5, 0));
    for (double p : bar) ++all[p];
  }
  for (const auto& row : solver.Uncut()) all[row[0]] += static_cast<int>(row[1]);
  EXPECT_EQ(all, pieces);
  EXPECT_FALSE(solver.Uncut().empty());
}
