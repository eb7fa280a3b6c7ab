// What the desktop's optimisation panes do with a document: create items, list them, run them
// with progress and a stop, delete them; and that an item's run gives the solver's own plan.
#include <gtest/gtest.h>

#include <cutplan/OptimDoc.h>

#include <memory>

#include "TestSupport.h"

namespace {

using cutplan::DoubleRows;

using cutplan::test::records;

void setBarData(CGeneProblem& p) {
  p.SetOriData({{6000, -1, 12.5}});
  p.SetElementData({{2150, 4}, {1730, 5}, {860, 6}});
}

void setGlassData(CXGlassProblem& p) {
  p.SetGapData(6);
  p.SetCalDeep(1);
  p.SetOriData(records({{2440, 3660, -1, 85}}));
  p.SetElementData(records({{900, 1500, 5, 0}, {600, 800, 7, 0}}));
}

TEST(OptimCommands, NewRunStopDeleteOnOneBarAndOneGlassItem) {
  cutplan::test::Reproducible fixed;
  // The project document allocates the document with the class's own allocator.
  std::unique_ptr<CXOptimDoc> doc(new CXOptimDoc);
  auto* bar = new CXLinearOptim(doc.get());
  auto* glass = new CXGlassOptim(doc.get());

  // The two trees: one item each, with the default text and no results yet.
  CXOptimDoc::XLinearOptimIterator bars(*doc);
  EXPECT_EQ(++bars, bar);
  EXPECT_EQ(++bars, nullptr);
  CXOptimDoc::XGlassOptimIterator glasses(*doc);
  EXPECT_EQ(++glasses, glass);
  EXPECT_EQ(++glasses, nullptr);
  EXPECT_EQ(bar->GetDesc(), "[优化项目]");
  EXPECT_EQ(glass->GetDesc(), "[优化项目]");
  EXPECT_FALSE(bar->GetOptimLinCurResult() || bar->GetOptimLinBestResult());
  EXPECT_FALSE(glass->GetOptimGlassCurResult() || glass->GetOptimGlassBestResult());
  // Tree items are told apart by their run-time class.
  EXPECT_EQ(CXLinearOptim::Cast(bar), bar);
  EXPECT_EQ(CXLinearOptim::Cast(glass), nullptr);
  EXPECT_EQ(CXGlassOptim::Cast(bar), nullptr);

  // Run is offered only once stock and pieces are entered.
  EXPECT_FALSE(bar->m_problem.CanRunProblem());
  EXPECT_FALSE(glass->m_problem.CanRunProblem());
  setBarData(bar->m_problem);
  setGlassData(glass->m_problem);
  ASSERT_TRUE(bar->m_problem.CanRunProblem());
  ASSERT_TRUE(glass->m_problem.CanRunProblem());

  // Runs: one progress step per pass for bars; glass progress stays within its total.
  cutplan::test::FakeStep barSteps;
  EXPECT_EQ(bar->m_problem.GetPassCount(), 50);
  bar->DoSolve(&barSteps);
  EXPECT_EQ(barSteps.steps, bar->m_problem.GetPassCount());
  cutplan::test::FakeStep glassSteps;
  glass->DoSolve(&glassSteps);
  EXPECT_GT(glassSteps.steps, 0);
  EXPECT_LE(glassSteps.steps, glass->m_problem.GetElementTotalNumber() + 1);

  COptimLinCurResult* barCur = bar->GetOptimLinCurResult();
  COptimGlassCurResult* glassCur = glass->GetOptimGlassCurResult();
  ASSERT_TRUE(barCur && glassCur);
  EXPECT_EQ(barCur->GetDesc(), "当前最优");
  EXPECT_EQ(COptimResult::Cast(barCur), barCur);
  EXPECT_EQ(COptimLinResult::Cast(barCur), barCur);
  EXPECT_EQ(COptimGlassResult::Cast(barCur), nullptr);
  EXPECT_EQ(COptimLinBestResult::Cast(barCur), nullptr);
  EXPECT_EQ(COptimGlassResult::Cast(glassCur), glassCur);
  EXPECT_EQ(doc->GetXOptimDocObjectCount(), 4);

  // A stop ends either run with the integer 0 and leaves the results as they were, whether it
  // comes at the first poll or later inside the run.
  auto expectStopped = [](auto* item, int polls) {
    cutplan::test::FakeStep stop;
    stop.stopAfterPolls = polls;
    EXPECT_THROW(item->DoSolve(&stop), cutplan::RunStopped) << "run not stopped after " << polls << " polls";
  };
  for (int polls : {0, 1, 3}) {
    SCOPED_TRACE(polls);
    const DoubleRows barPlan = barCur->GetResult();
    expectStopped(bar, polls);
    EXPECT_EQ(bar->GetOptimLinCurResult(), barCur);
    EXPECT_EQ(barCur->GetResult(), barPlan);
    EXPECT_FALSE(bar->GetOptimLinBestResult());

    const int sheets = glassCur->GetResult().GetTotalCount();
    expectStopped(glass, polls);
    EXPECT_EQ(glass->GetOptimGlassCurResult(), glassCur);
    EXPECT_EQ(glassCur->GetResult().GetTotalCount(), sheets);
    EXPECT_FALSE(glass->GetOptimGlassBestResult());
  }

  // Data no plan can be made from is refused with the row named, and the results stay.
  const DoubleRows barPlan = barCur->GetResult();
  bar->m_problem.SetElementData({{7000, 1}});
  EXPECT_THROW(bar->DoSolve(nullptr), cutplan::InvalidInput);
  EXPECT_EQ(bar->GetOptimLinCurResult(), barCur);
  EXPECT_EQ(barCur->GetResult(), barPlan);
  glass->m_problem.SetElementData(records({{0, 800, 2, 0}}));
  EXPECT_THROW(glass->DoSolve(nullptr), cutplan::InvalidInput);
  EXPECT_EQ(glass->GetOptimGlassCurResult(), glassCur);

  // Delete: the item goes with its results; the other kind stays.
  delete bar;
  EXPECT_EQ(doc->GetXLinearOptimCount(), 0);
  EXPECT_EQ(doc->GetXGlassOptimCount(), 1);
  EXPECT_EQ(doc->GetXOptimDocObjectCount(), 2);
  doc->DeleteAllXOptimDocObject();
  EXPECT_EQ(doc->GetXGlassOptimCount(), 0);
  EXPECT_EQ(doc->GetXOptimDocObjectCount(), 0);
}

TEST(OptimCommands, ItemRunsGiveTheSolversOwnPlans) {
  DoubleRows direct[2];
  double fitness[2] = {};
  CXGlassOptimResult glassDirect;
  {
    cutplan::test::Reproducible fixed;
    CGeneProblem p;
    setBarData(p);
    for (int run = 0; run < 2; ++run) {
      ASSERT_TRUE(p.Begin(nullptr));
      double cost = 0;
      p.GetResult(direct[run], fitness[run], cost);
    }
    CXGlassProblem g;
    setGlassData(g);
    ASSERT_TRUE(g.DoEvolve(nullptr));
    g.GetResult(glassDirect);
  }

  cutplan::test::Reproducible fixed;
  CXOptimDoc doc;
  auto* bar = new CXLinearOptim(&doc);
  setBarData(bar->m_problem);
  bar->DoSolve(nullptr);
  bar->DoSolve(nullptr);
  auto* glass = new CXGlassOptim(&doc);
  setGlassData(glass->m_problem);
  glass->DoSolve(nullptr);

  // After two runs the current result is the second plan and the historical best the first,
  // each with its rows sorted longest piece first as results keep them.
  COptimLinResult expect0(nullptr, ""), expect1(nullptr, "");
  expect0.SetResult(direct[0]);
  expect1.SetResult(direct[1]);
  ASSERT_TRUE(bar->GetOptimLinCurResult() && bar->GetOptimLinBestResult());
  EXPECT_EQ(bar->GetOptimLinCurResult()->GetResult(), expect1.GetResult());
  EXPECT_DOUBLE_EQ(bar->GetOptimLinCurResult()->GetDFitness(), fitness[1]);
  EXPECT_EQ(bar->GetOptimLinBestResult()->GetResult(), expect0.GetResult());
  EXPECT_DOUBLE_EQ(bar->GetOptimLinBestResult()->GetDFitness(), fitness[0]);

  const CXGlassOptimResult& run = glass->GetOptimGlassCurResult()->GetResult();
  EXPECT_EQ(run.GetTotalCount(), glassDirect.GetTotalCount());
  EXPECT_DOUBLE_EQ(run.GetFitness(), glassDirect.GetFitness());
  ASSERT_EQ(run.GetResult().size(), glassDirect.GetResult().size());
  for (std::size_t i = 0; i < run.GetResult().size(); ++i)
    EXPECT_EQ(run.GetResult()[i].m_layouts, glassDirect.GetResult()[i].m_layouts);
}

}  // namespace
