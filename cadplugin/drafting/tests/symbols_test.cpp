// The cushion, rock wool, section and weld symbols run by the host from a script on the facade
// detail: the saved drawing against its golden, the geometry read back, and a plot of each
// symbol checked for the strokes it must show.
#include <gtest/gtest.h>

#include <array>

#include "arx/AcDbDxf.h"
#include "facade_detail.h"
#include "host_run.h"
#include "plotted.h"

namespace {

using namespace drafting_test;

constexpr const char* kScript =
    "DCUSH\n0,0\n100,0\n100,20\n"                // 100 × 20 above the base line
    "DCUSH\n0,40\n100,40\n130,60\n"              // height √(30² + 20²) = 36.056, square to the base
    "DCUSH\n0,-60\n100,-60\n100,-60\n"           // no height
    "DFHM\n0,100\n100,100\n100,125\n"            // 20 modules of 5 × 25
    "DFHM\n0,-40\n12,-40\n12,-15\n"              // 2 modules, each 6 wide
    "DFHM\n150,-40\n153,-40\n153,-15\n"          // one module squeezed to 3
    "DFHM\n0,-100\n100,-100\n100,-125\n"         // height point below: the band below
    "DSSY1\n0,150\n100,150\n50,160\n1\n"
    "DSSY1\n0,160\n100,160\n50,170\n\n"          // no label: nothing
    "DWELD\n0,200\n100,200\n100,210\n"           // 9 arcs above
    "DWELD\n0,-200\n100,-200\n100,-210\n"        // 9 arcs below
    "DWELD\n0,-250\n15,-250\n15,-240\n"          // 15 / 10 − 1 < 1
    "DWELD\n0,-300\n20,-300\n20,-290\n"          // the half circle only
    "LINE\n0,-400\n100,-400\n\n"
    "DWELD\n\n330,0\n50,-400\n100,-390\n"        // Enter: pick; the mullion refused, then the line
    "ARC\nC\n0,-500\n50,-500\n0,-450\n"
    "DWELD\nO\n35.35533906,-464.64466094\n0,-445\n";  // along the quarter arc, h 5

struct Drawn {
  AcDbDatabase db;
  std::vector<AcDbPolyline*> polylines;
  std::vector<AcDbLine*> lines;
  std::vector<AcDbArc*> arcs;
  std::vector<AcDbText*> texts;
  explicit Drawn(const fs::path& file) {
    arxDxfIn(&db, file.string());
    // The fixture's nine outlines come first.
    polylines = all<AcDbPolyline>(db);
    polylines.erase(polylines.begin(), polylines.begin() + std::min<size_t>(9, polylines.size()));
    lines = all<AcDbLine>(db);
    arcs = all<AcDbArc>(db);
    texts = all<AcDbText>(db);
  }
};

AcGePoint3d vertex(AcDbPolyline* p, unsigned i) {
  AcGePoint3d v;
  p->getPointAt(i, v);
  return v;
}

// The point half way along an arc (kept counter-clockwise, its end angle maybe below its start).
AcGePoint3d arcMiddle(const AcDbArc* a) {
  double end = a->endAngle();
  if (end < a->startAngle()) end += 2 * acge::kPi;
  const double m = (a->startAngle() + end) / 2;
  return a->center() + AcGeVector3d(std::cos(m), std::sin(m), 0) * a->radius();
}

bool near(const AcGePoint3d& p, double x, double y, double tol = 1e-6) {
  return std::fabs(p.x - x) < tol && std::fabs(p.y - y) < tol;
}

TEST(Symbols, ScriptDrawsTheSymbolsIntoTheDetail) {
  LUMORA_SKIP_UNLESS_PROGRAM("pdftoppm");     // the plots are read as pictures
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_symbols", facadeDetail);
  const fs::path saved = run.dir / "symbols.dxf";
  const std::string out = run.host(kScript, saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "垫块高度太小,无法绘制")) << out;
  EXPECT_TRUE(contains(out, "焊缝长度太小,无法绘制")) << out;
  EXPECT_TRUE(contains(out, "所选不是直线/圆弧")) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "symbols_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;

  Drawn d(saved);
  // Two cushions, four wool bands, two strokes.
  ASSERT_EQ(d.polylines.size(), 8u);
  AcDbPolyline* cushion = d.polylines[0];
  EXPECT_TRUE(cushion->isClosed());
  EXPECT_TRUE(near(vertex(cushion, 2), 100, 20));
  EXPECT_TRUE(near(vertex(cushion, 3), 0, 20));
  // P3 = (130,60) is 36.056 from P2; the height stands square to the base: (100, 76.056).
  EXPECT_TRUE(near(vertex(d.polylines[1], 2), 100, 40 + std::sqrt(1300.0)));
  // The diagonals of both cushions, grouped with their outline under numbers 1 and 2.
  ASSERT_GE(d.lines.size(), 4u);
  EXPECT_TRUE(near(d.lines[0]->startPoint(), 0, 0) && near(d.lines[0]->endPoint(), 100, 20));
  EXPECT_TRUE(near(d.lines[1]->startPoint(), 100, 0) && near(d.lines[1]->endPoint(), 0, 20));
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(d.db.getGroupDictionary(groups, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(groups->has("QUN_GROUPNAME_1000_1"));
  EXPECT_TRUE(groups->has("QUN_GROUPNAME_1000_2"));
  EXPECT_FALSE(groups->has("QUN_GROUPNAME_1000_3"));
  groups->close();

  // Wool: 100 long, 25 high → s 1, 20 modules, 6·20 + 1 vertices; 12 long → 2 modules of 6;
  // 3 long → one module 0.6 wide; below the line the first top is at (2.5, −125).
  AcDbPolyline *wool = d.polylines[2], *two = d.polylines[3], *one = d.polylines[4], *below = d.polylines[5];
  EXPECT_EQ(wool->numVerts(), 121u);
  EXPECT_TRUE(near(vertex(wool, 120), 100, 100));
  EXPECT_TRUE(near(vertex(wool, 3), 2.5, 125));
  double bulge = 0;
  wool->getBulgeAt(0, bulge);
  EXPECT_DOUBLE_EQ(bulge, 0.451718);
  EXPECT_EQ(two->numVerts(), 13u);
  EXPECT_TRUE(near(vertex(two, 6), 6, -40));  // 5 × 1.2
  EXPECT_EQ(one->numVerts(), 7u);
  EXPECT_TRUE(near(vertex(one, 3), 151.5, -15));
  EXPECT_TRUE(near(vertex(below, 3), 2.5, -125));
  below->getBulgeAt(0, bulge);
  EXPECT_DOUBLE_EQ(bulge, -0.451718);  // mirrored, the arcs turn the other way

  // Section mark: strokes 9 long and 0.6 wide at both ends, labels at their middles, −90°.
  AcDbPolyline *s1 = d.polylines[6], *s2 = d.polylines[7];
  EXPECT_TRUE(near(vertex(s1, 0), 0, 150) && near(vertex(s1, 1), 9, 150));
  EXPECT_TRUE(near(vertex(s2, 0), 91, 150) && near(vertex(s2, 1), 100, 150));
  double w0 = 0, w1 = 0;
  s2->getWidthsAt(1, w0, w1);
  EXPECT_DOUBLE_EQ(w0, 0.6);
  EXPECT_DOUBLE_EQ(w1, 0.6);
  ASSERT_EQ(d.texts.size(), 2u);
  for (auto [t, x] : {std::pair{d.texts[0], 4.5}, std::pair{d.texts[1], 95.5}}) {
    EXPECT_STREQ(t->textString(), "1");
    EXPECT_TRUE(near(t->alignmentPoint(), x, 150));
    EXPECT_DOUBLE_EQ(t->height(), 3);
    EXPECT_NEAR(t->rotation(), 3 * acge::kPi / 2, 1e-12);  // −90°, kept in [0, 2π)
    EXPECT_STREQ(t->layer(), "STANDARD");
  }

  // Welds: 9 + 9 + 1 + 9 straight arcs, then 13 along the quarter arc (length 25π = 78.54,
  // h 5: n = 14, step 5.61, n − 1 arcs).
  ASSERT_EQ(d.arcs.size(), 1u + 9 + 9 + 1 + 9 + 13);
  std::vector<AcDbArc*> seam(d.arcs.begin(), d.arcs.begin() + 9);
  EXPECT_TRUE(near(seam[0]->center(), 10, 200));
  EXPECT_DOUBLE_EQ(seam[0]->endAngle(), acge::kPi);
  AcGePoint3d last;
  seam[8]->getStartPoint(last);
  EXPECT_TRUE(near(seam[8]->center(), 90, 200));
  EXPECT_TRUE(near(last, 100, 200));
  // Each 120° arc ends on the one before: (k·10 − 5, 8.66) is 10 from (k·10 − 10, 200).
  for (int k = 1; k < 9; ++k) {
    AcGePoint3d end;
    seam[k]->getEndPoint(end);
    EXPECT_NEAR(end.distanceTo(seam[k - 1]->center()), 10, 1e-9) << k;
  }
  for (size_t i = 9; i < 18; ++i) EXPECT_LT(arcMiddle(d.arcs[i]).y, -200) << i;  // mirrored: below its line
  EXPECT_TRUE(near(d.arcs[18]->center(), 10, -300));
  EXPECT_TRUE(near(d.arcs[19]->center(), 10, -400));  // along the picked line
  for (size_t i = 29; i < d.arcs.size(); ++i) {
    EXPECT_GT(arcMiddle(d.arcs[i]).distanceTo(AcGePoint3d(0, -500, 0)), 50) << "outside the picked arc " << i;
  }

  // The plot shows each symbol's shape.
  {
    Plotted p(d.db, run.dir, "cushion", AcGePoint3d(-10, -10, 0), AcGePoint3d(110, 30, 0), 600, 200);
    ASSERT_TRUE(p.ok());
    for (auto [x, y] : {std::pair{50.0, 0.0}, {100.0, 10.0}, {50.0, 20.0}, {0.0, 10.0}, {25.0, 5.0}, {25.0, 15.0}, {50.0, 10.0}})
      EXPECT_TRUE(p.dark(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{50.0, 4.0}, {10.0, 10.0}, {90.0, 10.0}, {50.0, 16.0}})
      EXPECT_FALSE(p.dark(x, y)) << x << "," << y;
  }
  {
    // Across the middle of the band every module is crossed twice.
    Plotted p(d.db, run.dir, "wool", AcGePoint3d(-5, 90, 0), AcGePoint3d(105, 135, 0), 1100, 450);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.darkRuns(AcGePoint3d(0, 112.5, 0), AcGePoint3d(100, 112.5, 0)), 40);
    EXPECT_TRUE(p.dark(2.5, 125));
    EXPECT_FALSE(p.dark(50, 130, 2));
  }
  {
    Plotted p(d.db, run.dir, "section", AcGePoint3d(-5, 140, 0), AcGePoint3d(105, 160, 0), 1100, 200);
    ASSERT_TRUE(p.ok());
    // Thick strokes at the ends (0.6 wide: dark 0.2 off the line), nothing between them.
    EXPECT_TRUE(p.dark(7, 150.2, 0) && p.dark(7, 149.8, 0) && p.dark(93, 150.2, 0));
    EXPECT_FALSE(p.dark(50, 150, 2));
  }
  {
    Plotted p(d.db, run.dir, "weld", AcGePoint3d(-5, 185, 0), AcGePoint3d(105, 215, 0), 1100, 300);
    ASSERT_TRUE(p.ok());
    for (int k = 1; k <= 9; ++k) EXPECT_TRUE(p.dark(10 * k, 210)) << k;
    EXPECT_FALSE(p.dark(50, 205, 2));
    EXPECT_FALSE(p.dark(50, 195, 2));  // nothing on the other side of the seam line
  }
}

// Escape at each prompt (and Enter where it ends the command) leaves the drawing as it was.
TEST(Symbols, CancelAtEachPromptLeavesTheDrawingAsItWas) {
  HostRun run("lw_symbols", facadeDetail);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  const std::string out = run.host(
      "DCUSH\n*CANCEL*\n"
      "DCUSH\n0,0\n*CANCEL*\n"
      "DCUSH\n0,0\n100,0\n*CANCEL*\n"
      "DFHM\n*CANCEL*\n"
      "DFHM\n0,0\n*CANCEL*\n"
      "DFHM\n0,0\n100,0\n*CANCEL*\n"
      "DFHM\n0,0\n100,0\n100,0\n"
      "DSSY1\n*CANCEL*\n"
      "DSSY1\n0,0\n*CANCEL*\n"
      "DSSY1\n0,0\n100,0\n*CANCEL*\n"
      "DSSY1\n0,0\n100,0\n50,10\n*CANCEL*\n"
      "DWELD\n*CANCEL*\n"
      "DWELD\n0,0\n*CANCEL*\n"
      "DWELD\n0,0\n100,0\n*CANCEL*\n"
      "DWELD\n0,0\n100,0\n100,0\n"
      "DWELD\nO\n*CANCEL*\n",
      cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "防火棉高度太小,无法绘制")) << out;
  EXPECT_TRUE(contains(out, "焊缝高度太小,无法绘制")) << out;
  EXPECT_EQ(readFile(cancelled), readFile(untouched));
}

}  // namespace
