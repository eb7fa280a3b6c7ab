// Splitting dimensions, switching the text side of overlapping ones and drawing parallel chains,
// run by the host from a script on the dimensioned section of a mullion with its glass.
#include <gtest/gtest.h>

#include <algorithm>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx_test_support.h"
#include "host_run.h"

namespace {

using namespace drafting_test;

AcGePoint3d pt(double x, double y) { return AcGePoint3d(x, y, 0); }

// A 150 × 60 mullion section with a 6 mm glass pane 20 in front of it; below it four copies of
// the 0–100 dimension to the glazing pocket (y −20, −40, −60, −80), and the section's depth
// dimensioned twice on its right side (F on x 180, G on x 200).
void fixture(AcDbDatabase& db) {
  addMullionAndGlass(db);
  for (double y : {-20.0, -40.0, -60.0, -80.0})
    addToModelSpace(db, new AcDbRotatedDimension(0, pt(0, 0), pt(100, 0), pt(50, y), nullptr, db.dimstyle()));
  const double up = acge::kPi / 2;
  addToModelSpace(db, new AcDbRotatedDimension(up, pt(150, 0), pt(150, 60), pt(180, 30), nullptr, db.dimstyle()));
  addToModelSpace(db, new AcDbRotatedDimension(up, pt(150, 0), pt(150, 60), pt(200, 30), nullptr, db.dimstyle()));
}

struct Span {
  double from, to, y;
  bool operator<(const Span& o) const { return y != o.y ? y > o.y : from < o.from; }
  bool operator==(const Span& o) const {
    return std::fabs(from - o.from) < 1e-9 && std::fabs(to - o.to) < 1e-9 && std::fabs(y - o.y) < 1e-9;
  }
};

// The horizontal dimensions below the section as spans along x, by line from the top.
std::vector<Span> horizontalSpans(AcDbDatabase& db) {
  std::vector<Span> out;
  for (auto* d : all<AcDbRotatedDimension>(db))
    if (d->rotation() == 0 && d->dimLinePoint().y < 0)
      out.push_back({std::min(d->xLine1Point().x, d->xLine2Point().x), std::max(d->xLine1Point().x, d->xLine2Point().x),
                     d->dimLinePoint().y});
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DimensionChain, ScriptBreaksSwitchesAndChainsIntoTheGoldenDrawing) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_dimchain", fixture);
  const fs::path saved = run.dir / "chained.dxf";
  const std::string out = run.host(
      "BREAKDIM\n20,-20\n100,-20\n40,-20\n"        // the far end refused, then cut at 40
      "BREAKDIM\n90,-40\nL\n30\n"                  // picked near 100: 30 from there is x 70
      "BREAKDIM\n10,-60\nN\n1\n4\n"                // one part refused, then four
      "BREAKDIM\n10,-80\nL\n100\nL\n130\n"         // the full length refused, then past the end
      "COINDIM\n180,30\n200,30\nU\n180,30\n\n"     // F 1→2, G 1→2 taken back, F 2→1
      "DPARADIM\n\n75,130\n0,86\n50,86\n100,86\nU\n150,86\n\n"  // horizontal chain along the glass
      "DPARADIM\n150,30\n230,30\n150,0\n150,60\n\n",            // parallel to the section's edge
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "*不能选择原有尺寸的起点或终点*")) << out;
  EXPECT_TRUE(contains(out, "*分段数不能小于2*")) << out;
  EXPECT_TRUE(contains(out, "*输入长度不能等于尺寸线长度*")) << out;
  // U is offered only once a step can be taken back.
  EXPECT_TRUE(contains(out, "请选择尺寸线 <退出>: 180,30")) << out;
  EXPECT_TRUE(contains(out, "请选择尺寸线 [U回退] <退出>: 200,30")) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "dimension_chain_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  // y −20: 0–40 kept by the picked one, 40–100 new. y −40: cut 30 from the picked 100 end.
  // y −60: four parts of 25. y −80: 130 from the 0 end lands 30 past 100: the picked one stays
  // 0–100 and a new one measures 100–130.
  const std::vector<Span> expected = {{0, 40, -20},  {40, 100, -20}, {0, 70, -40},  {70, 100, -40},
                                      {0, 25, -60},  {25, 50, -60},  {50, 75, -60}, {75, 100, -60},
                                      {0, 100, -80}, {100, 130, -80}};
  const std::vector<Span> spans = horizontalSpans(db);
  std::vector<Span> want = expected;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(spans, want);

  // COINDIM: F ends at 1 (overridden), G's step was taken back (no override, the style's 1).
  std::vector<AcDbRotatedDimension*> vertical;
  for (auto* d : all<AcDbRotatedDimension>(db))
    if (std::fabs(d->rotation() - acge::kPi / 2) < 1e-9) vertical.push_back(d);
  ASSERT_EQ(vertical.size(), 3u);
  EXPECT_TRUE(vertical[0]->hasDimtadOverride());
  EXPECT_EQ(vertical[0]->dimtad(), 1);
  EXPECT_FALSE(vertical[1]->hasDimtadOverride());
  // DPARADIM along the section's edge: rotation π/2 from the edge's direction, 0–60 on x 230.
  EXPECT_TRUE(at(vertical[2]->dimLinePoint(), 230, 30));
  double measured = 0;
  vertical[2]->measurement(measured);
  EXPECT_DOUBLE_EQ(measured, 60);

  // The glass chain: 0–50 and, after U dropped 100, 50–150, both on the line through 75,130.
  std::vector<Span> chain;
  for (auto* d : all<AcDbRotatedDimension>(db))
    if (d->rotation() == 0 && d->dimLinePoint().y > 100) {
      EXPECT_TRUE(at(d->dimLinePoint(), 75, 130));
      chain.push_back({d->xLine1Point().x, d->xLine2Point().x, 130});
    }
  std::sort(chain.begin(), chain.end());
  EXPECT_EQ(chain, (std::vector<Span>{{0, 50, 130}, {50, 150, 130}}));
}

// Escape at each prompt before a change leaves the drawing as the host saves it untouched; a
// COINDIM or DPARADIM whose only step was taken back by U leaves it so too, but for the handle a
// taken-back dimension used up.
TEST(DimensionChain, CancelAtEachPromptChangesNothing) {
  HostRun run("lw_dimchain_cancel", fixture);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf",
                 undone = run.dir / "undone.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  std::string out = run.host(
      "BREAKDIM\n*CANCEL*\n"
      "BREAKDIM\n20,-20\n*CANCEL*\n"
      "BREAKDIM\n20,-20\nL\n*CANCEL*\n"
      "BREAKDIM\n20,-20\nN\n*CANCEL*\n"
      "COINDIM\n*CANCEL*\n"
      "DPARADIM\n*CANCEL*\n"
      "DPARADIM\nA\n*CANCEL*\n"
      "DPARADIM\n\n*CANCEL*\n"
      "DPARADIM\n\n75,130\n*CANCEL*\n",
      cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(readFile(cancelled) == readFile(untouched));
  out = run.host("COINDIM\n180,30\nU\n*CANCEL*\nDPARADIM\n\n75,130\n0,86\n50,86\nU\n*CANCEL*\n", undone);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(withoutHandles(readFile(undone)) == withoutHandles(readFile(untouched)));
}

}  // namespace
