// Snapping curve ends, making curves meet and breaking them where they cross: run by the host
// from a script on a transom/mullion line detail, the saved drawing compared with its golden.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "CurveEnds.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx_test_support.h"
#include "host_run.h"

namespace {

using namespace drafting_test;

AcDbObjectId add(AcDbDatabase& db, AcDbEntity* e) { return addToModelSpace(db, e); }

AcDbLine* line(double x0, double y0, double x1, double y1) {
  return new AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0));
}

// The line work as a draughtsman leaves it before tidying: ends that nearly meet, a mullion
// short of its transom, a transom short of its mullion, crossing lines and a bent profile edge.
void fixture(AcDbDatabase& db) {
  add(db, line(0, 0, 100, 0));               // L1: its end 0.05 short of L2's start
  add(db, line(100.05, 0, 100.05, 60));      // L2
  add(db, line(150, 0, 200, 0));             // M1: three lines meeting near 200,0
  add(db, line(200.03, 0.02, 200.03, 50));   // M2
  add(db, line(250, 0, 200.02, -0.04));      // M3
  add(db, new AcDbArc(AcGePoint3d(0, 200, 0), 50, 0, acge::kPi / 2));  // A1: 50,200 → 0,250
  add(db, line(-0.05, 250, -60, 250));       // L3: its start 0.05 short of A1's end
  add(db, line(300, 0, 400, 0));             // T1: transom
  add(db, line(350, 5, 350, 60));            // T2: mullion 5 short of it
  add(db, line(450, 0, 500, 0));             // U1: 20 short of U2
  add(db, line(520, -20, 520, 30));          // U2
  add(db, line(450, 100, 500, 100));         // V1 ∥ V2
  add(db, line(450, 110, 500, 110));         // V2
  add(db, line(600, 0, 700, 0));             // W1
  add(db, line(650, -50, 650, 50));          // W2 crosses W1 at 650,0
  add(db, line(700, 0, 700, 50));            // W3 starts at W1's end
  auto* bent = new AcDbPolyline;             // P: straight, then a half circle bulging to +x
  bent->addVertexAt(0, AcGePoint2d(600, 100));
  bent->addVertexAt(1, AcGePoint2d(700, 100), 1);
  bent->addVertexAt(2, AcGePoint2d(700, 150));
  add(db, bent);
  add(db, line(650, 80, 650, 120));          // X crosses P's straight part at 650,100
}

AcDbLine* lineFrom(AcDbDatabase& db, double x, double y) {
  for (AcDbLine* l : all<AcDbLine>(db))
    if (at(l->startPoint(), x, y)) return l;
  return nullptr;
}

TEST(CurveEnds, ScriptTidiesTheDetailIntoTheGoldenDrawing) {
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_curve_ends", fixture);
  const fs::path saved = run.dir / "tidied.dxf";
  const std::string out = run.host(
      "DDHB\n\n50,0\n100.05,30\n\n"                 // Enter keeps 0.1; L1 then L2
      "DXDDHB\n0.2\nW 145,-10 255,60\n\n"        // 0.2 typed, kept for the next run
      "DDHB\n\n35.35533906,235.35533906\n-30,250\n\n"  // A1 then L3
      "QUNLXXJ\n320,0\n350,40\n"
      "QUNYCXJ\n470,0\n520,20\n"
      "QUNYCXJ\n470,0\n520,20\n"                   // now they meet
      "QUNYCXJ\n470,100\n470,110\n"                // parallel
      "BREAKINTERPOINT\nW 590,-60 760,200\n\n",
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "输入端点合并的误差范围<0.1>")) << out;
  EXPECT_TRUE(contains(out, "输入端点合并的误差范围<0.2>")) << out;
  EXPECT_TRUE(contains(out, "两线已经相交!无需处理!")) << out;
  EXPECT_TRUE(contains(out, "两线无法相交!请检查!")) << out;
  EXPECT_TRUE(contains(out, "处理完成!")) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "curve_ends_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;
  // 16 lines of the fixture, the breaking turning W1, W2, X and P's straight part into two each.
  EXPECT_TRUE(contains(audit, "ARC 2\nLINE 21\n")) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  // L1's end (a line first) moved onto L2's start, 0.05 ≤ 0.1 away.
  ASSERT_TRUE(lineFrom(db, 0, 0));
  EXPECT_TRUE(at(lineFrom(db, 0, 0)->endPoint(), 100.05, 0));
  // The first seen end 200,0 took M2's start (0.036 away) and M3's end (0.045 away).
  ASSERT_TRUE(lineFrom(db, 200, 0) && lineFrom(db, 250, 0));
  EXPECT_TRUE(at(lineFrom(db, 250, 0)->endPoint(), 200, 0));
  // With the arc first, the line's start moved onto the arc's end 0,250; the arc kept its shape.
  EXPECT_TRUE(lineFrom(db, 0, 250));
  ASSERT_FALSE(all<AcDbArc>(db).empty());
  EXPECT_TRUE(at(all<AcDbArc>(db)[0]->center(), 0, 200));
  EXPECT_DOUBLE_EQ(all<AcDbArc>(db)[0]->radius(), 50);
  // Mullion start 350,5 is nearest its transom (5, against 50.2 of the transom's ends): it
  // moved onto its foot 350,0.
  EXPECT_TRUE(lineFrom(db, 350, 0));
  // U1 reaches U2 only when U1 is extended: its end went on to 520,0.
  ASSERT_TRUE(lineFrom(db, 450, 0));
  EXPECT_TRUE(at(lineFrom(db, 450, 0)->endPoint(), 520, 0));
  // Broken at 650,0 and 650,100; W3's start on W1's end split nothing.
  for (auto [x, y, ex, ey] : {std::array<double, 4>{600, 0, 650, 0}, {650, 0, 700, 0}, {650, -50, 650, 0},
                              {650, 0, 650, 50}, {700, 0, 700, 50}, {600, 100, 650, 100}, {650, 100, 700, 100},
                              {650, 80, 650, 100}, {650, 100, 650, 120}}) {
    bool found = false;
    for (AcDbLine* l : all<AcDbLine>(db)) found = found || (at(l->startPoint(), x, y) && at(l->endPoint(), ex, ey));
    EXPECT_TRUE(found) << x << "," << y << " → " << ex << "," << ey;
  }
  EXPECT_TRUE(all<AcDbPolyline>(db).empty());
}

// Escape at each prompt before anything changed leaves the drawing as the host saves it untouched.
TEST(CurveEnds, CancelAtEachPromptChangesNothing) {
  HostRun run("lw_curve_ends", fixture);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  const std::string out = run.host(
      "DDHB\n*CANCEL*\n"
      "DDHB\n\n*CANCEL*\n"
      "DXDDHB\n\n*CANCEL*\n"
      "QUNLXXJ\n*CANCEL*\n"
      "QUNLXXJ\n320,0\n*CANCEL*\n"
      "QUNYCXJ\n470,0\n*CANCEL*\n"
      "BREAKINTERPOINT\n*CANCEL*\n",
      cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_EQ(readFile(cancelled), readFile(untouched));
}

// Moving an arc's end keeps it through its old start and its mid point: 10,0 → 0,10.05 through
// (10·cos45°, 10·sin45°) = (7.0711, 7.0711) gives the circle through those three points.
TEST(CurveEnds, ArcEndMovesThroughItsMidPoint) {
  AcDbArc arc(AcGePoint3d(0, 0, 0), 10, 0, acge::kPi / 2);
  const AcGePoint3d mid(10 * std::cos(acge::kPi / 4), 10 * std::sin(acge::kPi / 4), 0);
  CPolyFunction::SetCurveEndPoint(&arc, AcGePoint3d(0, 10.05, 0), 0);
  AcGePoint3d s, e;
  arc.getStartPoint(s);
  arc.getEndPoint(e);
  EXPECT_NEAR(s.distanceTo(AcGePoint3d(10, 0, 0)), 0, 1e-9);
  EXPECT_NEAR(e.distanceTo(AcGePoint3d(0, 10.05, 0)), 0, 1e-9);
  EXPECT_NEAR(arc.center().distanceTo(mid), arc.radius(), 1e-9);
}

// A closed outline has no free ends: bringing ends together must leave it whole, and an open
// curve ending near its corner still joins it.
TEST(CurveEnds, ClosedOutlinesKeepTheirShapeWhenEndsAreBroughtTogether) {
  AcDbPolyline box;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 50.0}, {0.0, 50.0}})
    box.addVertexAt(box.numVerts(), AcGePoint2d(x, y));
  box.setClosed(true);
  AcDbLine stub(AcGePoint3d(0.05, 0, 0), AcGePoint3d(-40, 0, 0));
  std::vector<AcDbCurve*> curves{&box, &stub};
  CPolyFunction::MergeEndpoints(curves, 0.1);
  ASSERT_EQ(box.numVerts(), 4u);
  EXPECT_TRUE(box.isClosed());
  AcGePoint2d last;
  box.getPointAt(3, last);
  EXPECT_EQ(last, AcGePoint2d(0, 50));  // before: moved onto the first vertex
  EXPECT_EQ(stub.startPoint(), AcGePoint3d(0, 0, 0));
}

}  // namespace
