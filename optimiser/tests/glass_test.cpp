#include <gtest/gtest.h>
#include <cmath>

#include <sketchlib/XPlot.h>

#include <cutplan/GlassDrawing.h>
#include <cutplan/GlassProblem.h>
#include <cutplan/OptimDoc.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

using cutplan::test::records;

TEST(GlassDataArray, RecordsFindAndSort) {
  GLASSDATA d;
  EXPECT_EQ(d, (GLASSDATA{1.0, 1.0, 0, 0.0}));
  auto a = records({{1200, 600, 1, 0}, {800, 800, 1, 0}, {600, 1300, 1, 0}});
  int index = 7;
  EXPECT_FALSE(a.find({800, 800, 1, 5}, index));  // differs in price only
  EXPECT_EQ(index, -1);
  QUNGlassDataArray::Sort(a);
  EXPECT_EQ(a[0].width, 800);
  EXPECT_EQ(a[1].width, 1200);
  EXPECT_EQ(a[2].width, 600);
}

TEST(GlassDataArray, GrowthAndRemoval) {
  QUNGlassDataArray a;
  a.setLogicalLength(20);
  EXPECT_EQ(a.physicalLength(), 20);
  a.insertAt(0, {5, 5, 1, 0});
  EXPECT_EQ(a.physicalLength(), 28);
  EXPECT_EQ(a.length(), 21);
  auto b = records({{1, 1, 1, 0}, {2, 2, 1, 0}, {3, 3, 1, 0}, {4, 4, 1, 0}, {5, 5, 1, 0}});
  b.removeSubArray(2, 99);
  EXPECT_EQ(b.length(), 2);
  EXPECT_EQ(b[1].width, 2);
}

TEST(GlassResult, LayoutsAddCombineAndList) {
  LayoutResult r{10, 20, 30, 40};
  RotateLayoutPiece(r);
  EXPECT_EQ(r, (LayoutResult{-60, 10, 40, 30}));

  CXSingleGlassOptimResult a;
  a.Init({{0, 0, 1000, 500}}, 2440, 3660, 3, 500000, 100);
  CXGlassOptimResult result;
  result.AddGlassLayout(a);
  EXPECT_EQ(result.GetTotalCount(), 3);
  EXPECT_NEAR(result.GetPrice(), 2679.12, 1e-9);
  CXSingleGlassOptimResult same = a;
  same.m_count = 2;
  same.m_usedArea += 1e-7;  // within 1e-6: the same layout
  result.AddGlassLayout(same);
  result.SortAndCombineResult();
  ASSERT_EQ(result.GetResult().size(), 1u);
  EXPECT_EQ(result.GetResult()[0].m_count, 5);
  EXPECT_EQ(result.GetTotalCount(), 5);  // combining keeps the totals

  CXSingleGlassOptimResult otherSheet = a;
  otherSheet.m_width = 2000;
  CXSingleGlassOptimResult otherPieces = a;
  otherPieces.m_layouts[0].x = 1;
  result.AddGlassLayout(otherSheet);
  result.AddGlassLayout(otherPieces);
  result.SortAndCombineResult();
  EXPECT_EQ(result.GetResult().size(), 3u);
  // The two layouts on 2440 x 3660 sheets make one entry with their counts added.
  QUNGlassDataArray used;
  ASSERT_EQ(result.GetUsedOrigionGlassArray(used), 2);
  EXPECT_EQ(used[0].width, 2000);
  EXPECT_EQ(used[1].count, 8);
  EXPECT_THROW(result.Layout(4), std::out_of_range);
  EXPECT_THROW(result.Layout(0), std::out_of_range);
}

TEST(GlassResult, DumpOfAnEmptyResultIsTheSummaryLine) {
  CXGlassOptimResult result;
  std::ostringstream out;
  result.DumpGlassLayoutResult(out);
  EXPECT_EQ(out.str(), "需要板材:0片    利用率:0\n");
  QUNGlassDataArray used;
  EXPECT_EQ(result.GetUsedOrigionGlassArray(used), 0);
}

// A registry with the given plain piece types on a 2440 x 3660 first sheet.
struct Types {
  GlassTypeMap pieces, sheets;
  std::vector<int> ids;
  Types(std::initializer_list<CXGlassType> list, double minLong = 0, double minShort = 0) {
    for (auto& t : list) {
      auto p = std::make_shared<CXGlassType>(t.m_width, t.m_height, t.m_count, t.m_price, t.m_orientation);
      pieces[p->GetHandleId()] = p;
      ids.push_back(p->GetHandleId());
    }
    SetLayoutContext(&pieces, 3660, 2440, minLong, minShort);
    SetSheetTypeRegistry(&sheets);
  }
  CXGlassType& operator[](int i) { return *pieces[ids[i]]; }
  std::vector<CXCompositeGlassType*> composites() {
    std::vector<CXCompositeGlassType*> out;
    for (auto& [id, t] : pieces)
      if (t->IsComposite()) out.push_back(static_cast<CXCompositeGlassType*>(t.get()));
    return out;
  }
};

TEST(GlassTypes, NearlyEqualSides) {
  EXPECT_FALSE(IsNearlyEqual(0, 1000));
  EXPECT_TRUE(IsNearlyEqual(950, 1000));
  EXPECT_FALSE(IsNearlyEqual(949, 1000));
  EXPECT_TRUE(IsNearlyEqual(1000, 950));
}

TEST(GlassTypes, RowAndColumnRepeats) {
  Types t({{500, 700, 3, 10, 0}, {600, 900, 1, 10, 0}, {2500, 500, 4, 10, 0}});
  EXPECT_EQ(t[0].MakeRepeatTypes(5), 4);
  EXPECT_EQ(t[1].MakeRepeatTypes(5), 0);  // one piece: no repeat
  EXPECT_EQ(t[2].MakeRepeatTypes(5), 0);  // longer than the sheet's short side
  std::vector<std::pair<double, double>> sizes;
  for (auto* c : t.composites()) {
    sizes.push_back({c->m_width, c->m_height});
    c->BuildMemberCounts();
  }
  EXPECT_EQ(sizes, (std::vector<std::pair<double, double>>{{1005, 700}, {1510, 700}, {500, 1405}, {500, 2110}}));
  EXPECT_DOUBLE_EQ(t.composites()[0]->GetArea(), 700000);  // glass only, no gap
}

TEST(GlassTypes, PairsByNearlyEqualSides) {
  Types t({{600, 1000, 1, 10, 0}, {590, 1000, 1, 20, 0}});
  EXPECT_EQ(t[0].MakePairTypes(t[1], 4), 2);
  auto c = t.composites();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0]->m_arrangement, 4);
  EXPECT_EQ(c[0]->m_width, 600);
  EXPECT_EQ(c[0]->m_height, 2004);
  EXPECT_EQ(c[1]->m_arrangement, 2);
  EXPECT_EQ(c[1]->m_width, 1194);
  EXPECT_EQ(c[1]->m_price, 30);
  std::vector<LayoutResult> rects;
  EXPECT_EQ(c[1]->ExpandLayout(rects, 4), 2);
  EXPECT_EQ(rects[1], (LayoutResult{604, 0, 590, 1000}));
}

TEST(GlassTypes, OrientationCodesLimitPairs) {
  Types t({{600, 1000, 1, 10, 1}, {1000, 610, 1, 10, 1}, {600, 1000, 1, 10, 2}});
  EXPECT_EQ(t[0].MakePairTypes(t[1], 4), 0);  // turned pairs need a free code
  EXPECT_EQ(t[0].MakePairTypes(t[2], 4), 0);  // unequal codes: nothing at all
}

TEST(GlassTypes, CompositeMembersAndRepeatsOfItself) {
  Types t({{500, 700, 2, 10, 0}, {1000, 700, 1, 10, 0}});
  t[0].MakeRepeatTypes(5);  // row of two (1005 x 700) and column of two
  auto row = t.composites()[0];
  EXPECT_EQ(row->MakePairTypes(t[0], 5), 0);  // same base type
  EXPECT_GT(row->MakePairTypes(t[1], 5), 0);
  auto all = t.composites();
  auto* pair = all.back();
  pair->BuildMemberCounts();
  ASSERT_EQ(pair->m_members.size(), 2u);
  EXPECT_EQ(pair->m_members[0].typeId, t.ids[0]);
  EXPECT_EQ(pair->m_members[0].count, 2);
  EXPECT_EQ(pair->m_members[1].count, 1);
  EXPECT_DOUBLE_EQ(pair->GetArea(), 2 * 350000 + 700000);
}

TEST(GlassSearch, CutModesAndRemainders) {
  Types t({{950, 500, 1, 0, 0}, {949, 1900, 1, 0, 0}, {949, 500, 1, 0, 0}}, 500, 300);
  CXGlassStock stock(0, 0, 300, 10);
  const RestGlass rest{0, 0, 1000, 2000, 0};
  struct Case {
    int type;
    bool rotated;
    bool fits;
    int mode;
  } cases[] = {{0, false, true, 0}, {1, false, true, 1}, {2, false, true, 2}, {1, true, false, 2}};
  for (auto& c : cases) {
    int mode = -1;
    EXPECT_EQ(stock.TestFit(t.ids[c.type], rest, c.rotated, mode), c.fits) << c.type;
    if (c.fits) {
      EXPECT_EQ(mode, c.mode) << c.type;
    }
  }
  std::vector<RestGlass> rests{rest};
  ASSERT_TRUE(stock.SplitRest(t.ids[2], rest, false, 0, rests));
  // Right remainder 51 wide is below the smallest short side (300): only the lower one.
  ASSERT_EQ(rests.size(), 1u);
  EXPECT_EQ(rests[0].y, 510);
  EXPECT_EQ(rests[0].width, 1000);
  EXPECT_EQ(rests[0].height, 1490);
}

TEST(GlassSearch, TooSmallRests) {
  Types t({}, 500, 300);
  EXPECT_FALSE(IsRestTooSmall({0, 0, 500, 300, 0}));
  EXPECT_TRUE(IsRestTooSmall({0, 0, 499, 300, 0}));
  EXPECT_TRUE(IsRestTooSmall({0, 0, 300, 499, 0}));
  EXPECT_FALSE(IsRestTooSmall({0, 0, 300, 500, 0}));
}

TEST(GlassSearch, SheetRepeatsFollowUtilisation) {
  cutplan::test::Reproducible fixed;
  EXPECT_EQ(SheetRepeats(12, 0.95), 12);
  EXPECT_EQ(SheetRepeats(12, 0.85), 8);
  EXPECT_EQ(SheetRepeats(12, 0.75), 7);
  EXPECT_EQ(SheetRepeats(1, 0.3), 1);
  for (int i = 0; i < 200; ++i) {
    int r = SheetRepeats(12, 0.65);
    EXPECT_TRUE(r >= 2 && r <= 6) << r;
    r = SheetRepeats(12, 0.5);
    EXPECT_TRUE(r >= 1 && r <= 5) << r;
  }
}

// Every rectangle lies on its sheet and no two overlap.
void expectSoundLayouts(const CXGlassOptimResult& result) {
  for (auto& layout : result.GetResult()) {
    const auto& r = layout.m_layouts;
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_GE(r[i].x, 0);
      EXPECT_GE(r[i].y, 0);
      EXPECT_LE(r[i].x + r[i].width, layout.m_width + 1e-9);
      EXPECT_LE(r[i].y + r[i].height, layout.m_height + 1e-9);
      for (std::size_t j = i + 1; j < r.size(); ++j) {
        bool apart = r[i].x + r[i].width <= r[j].x || r[j].x + r[j].width <= r[i].x ||
                     r[i].y + r[i].height <= r[j].y || r[j].y + r[j].height <= r[i].y;
        EXPECT_TRUE(apart) << i << " " << j;
      }
    }
  }
}

// Pieces per size (smaller side, larger side) over all layouts and their sheet counts.
std::map<std::pair<double, double>, int> placedPieces(const CXGlassOptimResult& result) {
  std::map<std::pair<double, double>, int> n;
  for (auto& layout : result.GetResult())
    for (auto& r : layout.m_layouts)
      n[{std::min(r.width, r.height), std::max(r.width, r.height)}] += layout.m_count;
  return n;
}

TEST(GlassProblem, DataHandling) {
  CXGlassProblem p;
  cutplan::test::FakeStep step;
  EXPECT_FALSE(p.DoEvolve(&step));  // no sheets
  EXPECT_EQ(step.steps, 3);
  p.SetElementData(records({{600, 1200, 3, 0}, {700, 800, 4, 0}}));
  EXPECT_EQ(p.GetElementTotalNumber(), 9);
  EXPECT_EQ(p.GetGapData(), 0);
  EXPECT_TRUE(p.SetGapData(5));
  EXPECT_FALSE(p.SetGapData(5));
  EXPECT_FALSE(p.SetHasOrient(false));
}

TEST(GlassProblem, SeededRunPlacesEveryPieceSoundly) {
  auto run = [] {
    cutplan::test::Reproducible fixed(7);
    CXGlassProblem p(1);
    p.SetGapData(4);
    p.SetOriData(records({{2440, 3660, -1, 80}}));
    p.SetElementData(records({{600, 1200, 2, 0}, {600, 1200, 3, 0}, {1200, 600, 2, 0},
                              {900, 1500, 4, 0}, {450, 700, 9, 0}, {2000, 1100, 2, 0}}));
    cutplan::test::FakeStep step;
    EXPECT_TRUE(p.DoEvolve(&step));
    EXPECT_EQ(step.steps, 3 + 22);  // three before the search, one per piece placed
    return std::make_pair(p.GetResult(), p.GetUnplacedData().length());
  };
  auto [result, unplaced] = run();
  EXPECT_EQ(unplaced, 0);
  expectSoundLayouts(result);
  auto n = placedPieces(result);
  EXPECT_EQ((n[{600, 1200}]), 7);
  EXPECT_EQ((n[{900, 1500}]), 4);
  EXPECT_EQ((n[{450, 700}]), 9);
  EXPECT_EQ((n[{1100, 2000}]), 2);
  EXPECT_GT(result.GetFitness(), 0.3);
  EXPECT_LE(result.GetFitness(), 1.0);
  auto [again, unplacedAgain] = run();
  ASSERT_EQ(again.GetResult().size(), result.GetResult().size());
  for (std::size_t i = 0; i < again.GetResult().size(); ++i)
    EXPECT_EQ(again.GetResult()[i].m_layouts, result.GetResult()[i].m_layouts);
}

// Data that no layout can be made from is refused before the run, naming the row.
TEST(GlassProblem, BadDataIsRefusedNamingTheRow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    QUNGlassDataArray sheets, pieces;
    double gap;
    const char* says;
    bool orient = false;
  } cases[] = {
      {records({{2440, 3660, -1, 80}, {-2440, 3660, -1, 80}}), records({{600, 1200, 2, 0}}), 4,
       "原片第2行：宽度和高度必须大于0（现为-2440 × 3660）"},
      {records({{2440, 3660, -1, -80}}), records({{600, 1200, 2, 0}}), 4, "原片第1行：单价必须是不小于0的数（现为-80）"},
      {records({{2440, 3660, -1, 80}}), records({{600, 1200, 2, 0}, {0, 0, 5, 0}}), 4,
       "玻璃第2行：宽度和高度必须大于0（现为0 × 0）"},
      {records({{2440, 3660, -1, 80}}), records({{-600, 1200, 2, 0}}), 4, "玻璃第1行：宽度和高度必须大于0（现为-600 × 1200）"},
      {records({{2440, 3660, -1, 80}}), records({{nan, 1200, 2, 0}}), 4, "玻璃第1行：宽度和高度必须大于0（现为nan × 1200）"},
      {records({{2440, 3660, -1, 80}}), records({{600, 1200, -2, 0}}), 4, "玻璃第1行：数量不能为负数（现为-2）"},
      {records({{2440, 3660, -1, 80}}), records({{600, 1200, 2, 0}}), -4, "玻璃间隙必须是不小于0的数（现为-4）"},
      // A piece no sheet holds, turned or not; turned only when the glass has no direction.
      {records({{2440, 3660, -1, 80}, {2000, 3000, 4, 60}}), records({{600, 1200, 2, 0}, {2500, 1000, 1, 0}}), 4,
       "玻璃第2行：尺寸2500 × 1000大于所有原片（考虑方向，不能旋转），无法下料", true},
      {records({{2440, 3660, -1, 80}}), records({{3700, 1000, 1, 0}}), 4, "玻璃第1行：尺寸3700 × 1000大于所有原片，无法下料"},
      {records({{2440, 3660, -1, 80}}), records({{2500, 2500, 1, 0}}), 4, "玻璃第1行：尺寸2500 × 2500大于所有原片，无法下料"},
  };
  for (const auto& c : cases) {
    CXGlassProblem p;
    p.SetOriData(c.sheets);
    p.SetElementData(c.pieces);
    p.SetGapDirect(c.gap);
    p.SetHasOrient(c.orient);
    try {
      p.DoEvolve(nullptr);
      ADD_FAILURE() << "no refusal: " << c.says;
    } catch (const cutplan::InvalidInput& e) {
      EXPECT_EQ(std::string(e.what()), c.says);
    }
    EXPECT_EQ(p.GetResult().GetTotalCount(), 0) << c.says;
  }
  // Turned, the piece of the first refusal fits: glass without a direction is cut.
  cutplan::test::Reproducible fixed;
  CXGlassProblem turned;
  turned.SetOriData(records({{2440, 3660, -1, 80}}));
  turned.SetElementData(records({{2500, 1000, 1, 0}}));
  turned.SetGapDirect(4);
  ASSERT_TRUE(turned.DoEvolve(nullptr));
  EXPECT_EQ(turned.GetResult().GetTotalCount(), 1);
  EXPECT_EQ(turned.GetUnplacedData().length(), 0);
}

// Generated jobs: every piece placed once, on its sheet, apart from the others by the gap.
TEST(GlassProblem, GeneratedJobsGiveSoundLayouts) {
  cutplan::test::Reproducible fixed(11);
  std::mt19937 gen(77);
  for (int job = 0; job < 8; ++job) {
    const double gap = static_cast<double>(gen() % 7);
    QUNGlassDataArray pieces;
    std::map<std::pair<double, double>, int> wanted;
    const int kinds = 2 + static_cast<int>(gen() % 4);
    for (int k = 0; k < kinds; ++k) {
      const GLASSDATA r{static_cast<double>(200 + gen() % 1800), static_cast<double>(200 + gen() % 1800),
                        1 + static_cast<int>(gen() % 5), 0};
      pieces.append(r);
      wanted[{std::min(r.width, r.height), std::max(r.width, r.height)}] += r.count;
    }
    CXGlassProblem p;
    p.SetGapData(gap);
    p.SetOriData(records({{2440, 3660, -1, 80}}));
    p.SetElementData(pieces);
    ASSERT_TRUE(p.DoEvolve(nullptr));
    EXPECT_EQ(p.GetUnplacedData().length(), 0) << "job " << job;
    expectSoundLayouts(p.GetResult());
    EXPECT_EQ(placedPieces(p.GetResult()), wanted) << "job " << job;
    for (auto& layout : p.GetResult().GetResult()) {
      const auto& r = layout.m_layouts;
      for (std::size_t i = 0; i < r.size(); ++i)
        for (std::size_t j = i + 1; j < r.size(); ++j) {
          const bool apart = r[i].x + r[i].width + gap <= r[j].x + 1e-9 || r[j].x + r[j].width + gap <= r[i].x + 1e-9 ||
                             r[i].y + r[i].height + gap <= r[j].y + 1e-9 || r[j].y + r[j].height + gap <= r[i].y + 1e-9;
          EXPECT_TRUE(apart) << "job " << job << " pieces " << i << ", " << j << " closer than the gap " << gap;
        }
    }
  }
}

TEST(GlassProblem, SheetCountsAreRespectedAndLeftoversReported) {
  cutplan::test::Reproducible fixed(3);
  CXGlassProblem p;
  p.SetGapData(5);
  // Two usable sheets, a sheet type without sheets, and a piece no sheet can take.
  p.SetOriData(records({{2000, 2000, 2, 50}, {3000, 3000, 0, 10}}));
  p.SetElementData(records({{1900, 1900, 5, 0}, {2500, 800, 1, 0}}));
  ASSERT_TRUE(p.DoEvolve(nullptr));
  EXPECT_EQ(p.GetResult().GetTotalCount(), 2);
  for (auto& layout : p.GetResult().GetResult()) EXPECT_EQ(layout.m_width, 2000);
  const QUNGlassDataArray& left = p.GetUnplacedData();
  std::map<double, int> byWidth;
  for (int i = 0; i < left.length(); ++i) byWidth[left[i].width] += left[i].count;
  EXPECT_EQ(byWidth[1900], 3);
  EXPECT_EQ(byWidth[2500], 1);
}

// A facade job whose search alone cut 81 sheets. Four of the large pieces fit a sheet
// (2990 + 5 + 2990 <= 6000, 1490 + 5 + 1490 <= 3300), ten of the middle ones (two columns, five
// rows: 5 x 1190 + 4 x 5 = 5970) and eight of the narrow (four columns: 4 x 740 + 3 x 5 = 2975,
// two rows): 60 + 12 + 6 = 78 sheets by size alone, the most the plan may take.
TEST(GlassProblem, NoWorseThanEachSizeInItsOwnGrid) {
  cutplan::test::Reproducible fixed(2026);
  CXGlassProblem p;
  p.SetGapData(5);
  p.SetOriData(records({{3300, 6000, -1, 60}}));
  p.SetElementData(records({{1490, 2990, 240, 0}, {1490, 1190, 120, 0}, {740, 2990, 48, 0}}));
  ASSERT_TRUE(p.DoEvolve(nullptr));
  EXPECT_LE(p.GetResult().GetTotalCount(), 78);
  EXPECT_LE(p.GetResult().GetPrice(), 78 * 3.3 * 6 * 60 + 1e-6);
  EXPECT_EQ(p.GetUnplacedData().length(), 0);
  expectSoundLayouts(p.GetResult());
  const auto n = placedPieces(p.GetResult());
  EXPECT_EQ((n.at({1490, 2990})), 240);
  EXPECT_EQ((n.at({1190, 1490})), 120);
  EXPECT_EQ((n.at({740, 2990})), 48);

  // With three sheets only, the grids place twelve large pieces; the rest is reported.
  CXGlassProblem few;
  few.SetGapData(5);
  few.SetOriData(records({{3300, 6000, 3, 60}}));
  few.SetElementData(records({{1490, 2990, 20, 0}}));
  ASSERT_TRUE(few.DoEvolve(nullptr));
  EXPECT_EQ(few.GetResult().GetTotalCount(), 3);
  ASSERT_EQ(few.GetUnplacedData().length(), 1);
  EXPECT_EQ(few.GetUnplacedData()[0].count, 8);
}

TEST(GlassProblem, UnpricedSheetsStillRankByUse) {
  cutplan::test::Reproducible fixed(5);
  CXGlassStock stock(0, 0, 300, 0);
  Types t({{1000, 1000, 4, 0, 0}}, 1000, 1000);
  auto sheet = std::make_shared<CXGlassType>(2000, 2000, -1, 0, 0);
  t.sheets[sheet->GetHandleId()] = sheet;
  CXGlassStock search(sheet->GetHandleId(), 0, 300, 0);
  std::vector<CXGlassGroup> groups{CXGlassGroup(t.ids[0], 1e6)};
  GlassCountMap counts{{t.ids[0], 4}};
  search.SearchLayout(&groups, counts, nullptr);
  EXPECT_EQ(search.m_sheetCount, 1);
  EXPECT_GT(search.m_score, 0);  // a free sheet must not make every layout score 0
  EXPECT_EQ(counts[t.ids[0]], 0);
}

TEST(GlassProblem, StopDuringTheSearchEndsTheRun) {
  cutplan::test::Reproducible fixed;
  CXGlassProblem p;
  p.SetOriData(records({{2440, 3660, -1, 80}}));
  p.SetElementData(records({{600, 1200, 20, 0}, {500, 500, 20, 0}}));
  cutplan::test::FakeStep step;
  step.stopAfterPolls = 30;
  try {
    bool finished = p.DoEvolve(&step);
    EXPECT_FALSE(finished);
  } catch (const cutplan::RunStopped&) {
  }
}

TEST(GlassDrawing, NormalisingTransposesPieces) {
  std::vector<LayoutResult> rects{{0, 0, 600, 400}, {600, 0, 300, 200}};
  NormaliseLayoutPieces(rects);
  EXPECT_EQ(rects[0], (LayoutResult{0, 0, 400, 600}));
  EXPECT_EQ(rects[1], (LayoutResult{0, 600, 200, 300}));
}

// Narrow pieces side by side: each size label is drawn small enough to stay inside its own piece
// (no "590590590" run across the pieces), and none runs below the sheet into its own labels.
TEST(GlassDrawing, SizeLabelsThatDoNotFitAreDrawnSmallerInsideTheirPieces) {
  XPlot plot;
  plot.SetFrameScale(1.0, 0.85);
  plot.reset();
  plot.SetRange(0, 0, 7320, 2440, 1.5, 2.5, 2.0, 0.5);
  plot.start_plot();
  auto piece = [&](double x, double w, double h) {
    plot.linetype(0, 0xff00ff);  // as the layout draws them: outlines magenta, labels black
    DrawPieceWithSizes(plot, x, 0, w, h);
  };
  for (int i = 0; i < 5; ++i) piece(590.0 * i, 590, 1190);
  piece(3000, 300, 200);  // too small for two labels: one, "300×200"
  piece(3600, 40, 40);    // too small for any: outside, at the end of a leader
  const double c = plot.vchar();
  plot.end_plot();
  ASSERT_GT(3 * c, 590) << "the pieces are narrower than their labels at the character height";
  auto dark = [&](double x, double y) {
    const std::uint32_t p = plot.PixelAt(x, y);
    const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    return r < 160 && g < 160 && b < 160 && std::abs(r - b) < 60;  // text, not the magenta outline
  };
  int inside = 0, across = 0, below = 0;
  for (double x = 0; x <= 3300; x += 2)
    for (double y = -0.8 * c; y <= 1190; y += 2) {
      if (!dark(x, y) || (y < 0 && y > -0.15 * c)) continue;  // the outline's own width
      if (y < 0) ++below;
      else if (x < 2950 && std::fmod(x, 590.0) < 12) ++across;  // at a boundary between pieces
      else ++inside;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(across, 0);
  EXPECT_EQ(below, 0);
  int leader = 0;  // the tiny piece's label, beyond its upper right corner
  for (double x = 3640 + 0.5 * c; x <= 3640 + 4 * c; x += 2)
    for (double y = 40 + 0.5 * c; y <= 40 + 1.2 * c; y += 2) leader += dark(x, y);
  EXPECT_GT(leader, 10);
}

TEST(GlassDrawing, LayoutsRenderAsPictureText) {
  CXGlassOptimResult result;
  CXSingleGlassOptimResult a, b;
  a.Init({{0, 0, 1000, 1500}, {1005, 0, 300, 200}}, 2440, 3660, 5, 1.56e6, 80);
  b.Init({{0, 0, 1000, 1000}}, 1500, 2000, 1, 1e6, 80);
  result.AddGlassLayout(a);
  result.AddGlassLayout(b);
  QZUtil::String one, two;
  EXPECT_EQ(DrawGlassLayouts(one, result, 1, 0), 1);
  EXPECT_EQ(one.str().rfind("{\\pict\\pngblip", 0), 0u);
  EXPECT_EQ(one.str().substr(one.length() - 3), "}\r\n");
  DrawGlassLayouts(two, result, 1, 2);
  EXPECT_NE(one, two);
  EXPECT_THROW(DrawGlassLayouts(one, result, 3, 0), std::out_of_range);
}

}  // namespace

namespace {

// Identifiers handed out by a call: a rebuild of the types takes new ones, a skipped one none.
template <class F>
int identifiersTaken(F&& f) {
  const int before = CXHandle().GetHandleId();
  f();
  return CXHandle().GetHandleId() - before - 1;
}

TEST(GlassProblem, RebuildsTypesOnlyWhenTheDataChanged) {
  cutplan::test::Reproducible fixed;
  CXGlassProblem p;
  p.SetOriData(records({{2440, 3660, -1, 80}}));
  p.SetElementData(records({{600, 1200, 2, 0}, {600, 1200, 3, 0}, {1200, 600, 2, 0}}));
  // Equal size and price merge into one type of 5; the turned record stays a type of its own.
  EXPECT_GT(identifiersTaken([&] { p.ResetData(nullptr); }), 3);
  EXPECT_EQ(identifiersTaken([&] { p.ResetData(nullptr); }), 0);
  QUNGlassDataArray& edit = p.GetElementData();  // taken for editing, given back unchanged
  (void)edit;
  EXPECT_EQ(identifiersTaken([&] { p.ResetData(nullptr); }), 0);
  EXPECT_FALSE(p.SetGapData(0));
  EXPECT_EQ(identifiersTaken([&] { p.ResetData(nullptr); }), 0);
  EXPECT_TRUE(p.SetGapData(3));
  EXPECT_GT(identifiersTaken([&] { p.ResetData(nullptr); }), 0);
}

TEST(GlassItem, HistoricalBestByUtilisation) {
  cutplan::test::Reproducible fixed;
  CXOptimDoc doc;
  auto* item = new CXGlassOptim(&doc);
  item->m_problem.SetOriData(records({{2440, 3660, -1, 80}, {1500, 2000, -1, 20}}));
  item->m_problem.SetElementData(records({{900, 1400, 4, 0}, {700, 500, 6, 0}}));
  item->DoSolve(nullptr);
  ASSERT_TRUE(item->GetOptimGlassCurResult());
  EXPECT_FALSE(item->GetOptimGlassBestResult());
  const double firstFitness = item->GetOptimGlassCurResult()->GetDFitness();
  EXPECT_GT(firstFitness, 0);
  item->DoSolve(nullptr);
  ASSERT_TRUE(item->GetOptimGlassBestResult());
  EXPECT_DOUBLE_EQ(item->GetOptimGlassBestResult()->GetDFitness(), firstFitness);
  // A cheaper but less used plan does not become the historical best.
  item->GetOptimGlassCurResult()->SetDFitness(firstFitness / 2);
  item->GetOptimGlassCurResult()->SetPrice(1);
  item->DoSolve(nullptr);
  EXPECT_DOUBLE_EQ(item->GetOptimGlassBestResult()->GetDFitness(), firstFitness);
  // The summary reads the run figures of both results.
  QUNStringArray lines;
  QUNIntArray styles;
  item->GetResultText(lines, styles, 0, 1);
  ASSERT_EQ(lines.length(), 2);
  EXPECT_NE(lines[1].find("历史最优需要玻璃总数:"), std::string::npos);
}

}  // namespace
