// Self-tapping screws: the outlines from the size tables checked in-process, the DSCRW and
// DSCRWC commands run by the host from a script on the facade detail.
#include <gtest/gtest.h>

#include <memory>

#include "ScrewUnit.h"
#include "arx/AcDbDxf.h"
#include "facade_detail.h"
#include "host_run.h"
#include "plotted.h"

namespace {

using namespace drafting_test;

struct Outline {
  std::vector<AcDbEntity*> list;
  AcDbDatabase db;
  Outline(bool pan, int size, double length) {
    acdbSetCurDwg(&db);
    CScrewUnit unit;
    pan ? unit.BuildPanHead(list, length, size) : unit.BuildCountersunk(list, length, size);
  }
  ~Outline() {
    for (AcDbEntity* e : list) delete e;
    acdbSetCurDwg(nullptr);
  }
  AcDbLine* line(size_t i) const { return AcDbLine::cast(list.at(i)); }
  AcDbPolyline* outline(size_t i) const { return AcDbPolyline::cast(list.at(i)); }
};

bool near(const AcGePoint3d& p, double x, double y) { return std::fabs(p.x - x) < 1e-6 && std::fabs(p.y - y) < 1e-6; }

// Counts: the tip is 3 pieces of 5 (outline, two crest lines, two root lines), a tooth 5, a half
// tooth 4; then the head, two shank root lines, for a countersunk head two cone lines, and the
// centre line.
TEST(ScrewOutline, ToothCountFollowsTheLength) {
  struct Case {
    bool pan;
    int size;
    double length;
    size_t entities;
  } cases[] = {
      // ST2.2 pan, L 9.5: upper-right root after the tip 1.77391 + 2·0.176092 + 0.1 + 0.4 = 2.626094;
      // 8 teeth reach 9.026094 (9.5 − 8.226 > 0.8 allowed the 8th); the left root 8.626094 is
      // 0.874 > 0.8 below L: a half tooth. 15 + 40 + 4 + 4 = 63.
      {true, 1, 9.5, 63},
      {true, 1, 4.5, 29},     // 2 teeth, no half: 15 + 10 + 4
      {false, 1, 4.5, 25},    // E = 4.4 − (1.9 − 0.815) = 3.315: a half tooth only: 15 + 4 + 6
      {false, 9, 16, 21},     // E = 15.9 − (9.15 − 3.925) = 10.675: nothing fits: 15 + 6
      {true, 8, 50, 114},     // 19 teeth: 15 + 95 + 4
      {true, 0, 5, 0},
      {true, 10, 5, 0},
      {false, 0, 5, 0},
  };
  for (const auto& c : cases) {
    Outline o(c.pan, c.size, c.length);
    EXPECT_EQ(o.list.size(), c.entities) << (c.pan ? "pan " : "countersunk ") << c.size << " L " << c.length;
  }
}

TEST(ScrewOutline, RootLinesRunFromTheLastToothToTheHead) {
  {
    // Pan ST2.2, L 4.5: the second tooth's root points 3.826094 (left) and 4.226094 (right).
    Outline o(true, 1, 4.5);
    ASSERT_EQ(o.list.size(), 29u);
    ASSERT_TRUE(o.outline(25) && o.line(26) && o.line(27) && o.line(28));
    EXPECT_TRUE(near(o.line(26)->startPoint(), -0.815, 3.826094));
    EXPECT_TRUE(near(o.line(26)->endPoint(), -0.815, 4.5));
    EXPECT_TRUE(near(o.line(27)->startPoint(), 0.815, 4.226094));
    EXPECT_TRUE(near(o.line(27)->endPoint(), 0.815, 4.5));
    // The head stands on y = L, 2 × 2 wide; its dome arcs bow away from the axis: the mid point
    // of the arc from (2, 5.398) to (0.18, 6.095) lies right of and above its chord.
    AcDbPolyline* head = o.outline(25);
    EXPECT_EQ(head->numVerts(), 8u);
    AcGePoint3d onArc, a, b;
    head->getPointAt(2, a);
    head->getPointAt(3, b);
    ASSERT_EQ(head->getPointAtParam(2.5, onArc), Acad::eOk);
    const AcGeVector3d chord = b - a, out = onArc - (a + chord / 2);
    EXPECT_LT(chord.x * out.y - chord.y * out.x, 0);  // right of the chord from a to b
    EXPECT_GT(out.x, 0);
    // The centre line: from 3.5 below the tip to 3.7 above the underside, CENTER, colour 9.
    EXPECT_TRUE(near(o.line(28)->startPoint(), 0, -3.5));
    EXPECT_TRUE(near(o.line(28)->endPoint(), 0, 8.2));
    EXPECT_STREQ(o.line(28)->linetype(), "CENTER");
    EXPECT_EQ(o.line(28)->colorIndex(), 9);
    EXPECT_DOUBLE_EQ(o.line(28)->linetypeScale(), 0.1);
  }
  {
    // Countersunk ST2.2, L 4.5: the half tooth moved the left joint only; the right root line
    // starts at the tip's upper-right root point; both end at E = 3.315, from where the 45°
    // cone lines reach the head's underside corners (±1.9, 4.4): 1.9 − 0.815 = 4.4 − 3.315.
    Outline o(false, 1, 4.5);
    ASSERT_EQ(o.list.size(), 25u);
    AcDbPolyline* half = o.outline(15);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->numVerts(), 6u);
    AcGePoint3d m;
    half->getPointAt(4, m);
    EXPECT_NEAR(m.x, 0, 1e-9);  // cut at the axis
    EXPECT_TRUE(near(o.line(21)->startPoint(), 0.815, 2.626094));
    EXPECT_TRUE(near(o.line(21)->endPoint(), 0.815, 3.315));
    EXPECT_TRUE(near(o.line(22)->startPoint(), -0.815, 3.315));
    EXPECT_TRUE(near(o.line(22)->endPoint(), -1.9, 4.4));
    EXPECT_TRUE(near(o.line(23)->endPoint(), 1.9, 4.4));
    EXPECT_TRUE(near(o.line(24)->endPoint(), 0, 8));
  }
  {
    // Pan ST8, L 50: 19 teeth one pitch (2.1) apart, every left root point at −W/2 = −3.1.
    Outline o(true, 8, 50);
    for (int k = 0; k < 19; ++k) {
      AcGePoint3d p0;
      o.outline(15 + 5 * k)->getPointAt(0, p0);
      EXPECT_TRUE(near(p0, -3.1, 6.90538 + 2.1 * (k + 1))) << k;
    }
  }
  {
    // Shorter than the tip: the whole tip, the root lines running down to L.
    Outline o(true, 1, 1);
    ASSERT_EQ(o.list.size(), 19u);
    EXPECT_TRUE(near(o.line(16)->startPoint(), -0.815, 2.226094));
    EXPECT_TRUE(near(o.line(16)->endPoint(), -0.815, 1));
  }
}

struct Inserted {
  AcDbBlockReference* ref;
  AcDbBlockTableRecord* block;
};

std::vector<Inserted> inserts(AcDbDatabase& db) {
  std::vector<Inserted> out;
  for (AcDbBlockReference* r : all<AcDbBlockReference>(db))
    out.push_back({r, AcDbBlockTableRecord::cast(db.peek(r->blockTableRecord().handle()))});
  return out;
}

TEST(ScrewCommands, ScriptInsertsScrewsByTheirHeads) {
  LUMORA_SKIP_UNLESS_PROGRAM("pdftoppm");     // the plots are read as pictures
  LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");  // the save is audited by ezdxf
  HostRun run("lw_screws", facadeDetail);
  const fs::path saved = run.dir / "screws.dxf";
  const std::string out = run.host(
      "DSCRW\n1\n4.5\n150,-50\n"          // pan head: the underside of the head at the pick
      "DSCRWC\n9\n16\nR\n0,30\n"          // countersunk turned 90° about its head (0,16)
      "DSCRW\n8\n50\nS\n0,0\n100,-100\n"  // placed by its tip
      "DSCRW\n2\n10\n50,-50\nU\n",        // U takes the whole screw back, its block too
      saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;

  bool same = false;
  const std::string audit = run.compareWithGolden(saved, "screws_golden.dxf", same);
  EXPECT_TRUE(same);
  EXPECT_TRUE(contains(audit, "INSERT 3\n")) << audit;
  EXPECT_TRUE(contains(audit, "errors 0")) << audit;

  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  std::vector<Inserted> screws = inserts(db);
  ASSERT_EQ(screws.size(), 3u);
  for (const auto& s : screws) ASSERT_TRUE(s.block && s.block->isAnonymous());
  EXPECT_STREQ(screws[0].block->name(), "*U1");
  EXPECT_EQ(screws[0].block->entityIds().size(), 29u);
  EXPECT_TRUE(at(screws[0].ref->position(), 150, -54.5));
  EXPECT_EQ(screws[1].block->entityIds().size(), 21u);
  // (0,0) turned 90° about (0,16) lands on (16,16).
  EXPECT_NEAR(screws[1].ref->position().x, 16, 1e-9);
  EXPECT_NEAR(screws[1].ref->position().y, 16, 1e-9);
  EXPECT_NEAR(screws[1].ref->rotation(), acge::kPi / 2, 1e-12);
  EXPECT_TRUE(at(screws[2].ref->position(), 100, -100));
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(db.getBlockTable(table, AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(table->has("*U4"));
  table->close();

  // The ST8 × 50 pan head screw as plotted, its tip at (100,−100): the head's underside 2 × 8
  // wide at y = −50, the root lines 3.1 off the axis between the 8th and 9th teeth (the 8th
  // tooth's origin 6.90538 + 9 · 2.1 = 25.80538 above the tip; left root line from 2a + f =
  // 1.18923 to P = 2.1 above it, right one from 2a + f + h = 2.27099 to P + h = 3.18176), and
  // nothing beyond the crests (3.1 + 0.9).
  Plotted p(db, run.dir, "screw", AcGePoint3d(85, -105, 0), AcGePoint3d(115, -35, 0), 300, 700);
  ASSERT_TRUE(p.ok());
  for (auto [x, y] : {std::pair{92.0, -50.0}, {108.0, -50.0}, {100.0, -100.0}, {96.9, -100 + 25.80538 + 1.645},
                      {103.1, -100 + 25.80538 + 2.726}})
    EXPECT_TRUE(p.dark(x, y)) << x << "," << y;
  for (auto [x, y] : {std::pair{105.5, -80.0}, {94.5, -80.0}, {110.0, -45.0}})
    EXPECT_FALSE(p.dark(x, y)) << x << "," << y;
}

// While the screw turns, S and R stay offered: S picks a new point to turn about.
TEST(ScrewCommands, WhileTurningANewBasePointCanBeSet) {
  HostRun run("lw_screw_turn", facadeDetail);
  const fs::path saved = run.dir / "turned.dxf";
  const std::string out = run.host("DSCRWC\n9\n16\nR\nS\n0,16\n0,30\n", saved);
  ASSERT_TRUE(contains(out, "status=0")) << out;
  EXPECT_FALSE(contains(out, "非法关键字")) << out;
  AcDbDatabase db;
  ASSERT_EQ(arxDxfIn(&db, saved.string()), Acad::eOk);
  std::vector<Inserted> screws = inserts(db);
  ASSERT_EQ(screws.size(), 1u);
  // Turned 90° about the point picked after S, (0,16): the block's (0,0) lands on (16,16).
  EXPECT_NEAR(screws[0].ref->position().x, 16, 1e-9);
  EXPECT_NEAR(screws[0].ref->position().y, 16, 1e-9);
  EXPECT_NEAR(screws[0].ref->rotation(), acge::kPi / 2, 1e-12);
}

// Escape or Enter at each prompt, and a size the tables lack, leave the drawing as it was: no
// block definition, no line type, the same handles.
TEST(ScrewCommands, CancelAtEachPromptLeavesTheDrawingAsItWas) {
  HostRun run("lw_screws", facadeDetail);
  const fs::path untouched = run.dir / "untouched.dxf", cancelled = run.dir / "cancelled.dxf";
  ASSERT_TRUE(contains(run.host("", untouched), "status=0"));
  const std::string out = run.host(
      "DSCRW\n\n"
      "DSCRW\n*CANCEL*\n"
      "DSCRW\n1\n*CANCEL*\n"
      "DSCRW\n1\n4.5\n*CANCEL*\n"
      "DSCRW\n1\n4.5\n\n"
      "DSCRW\n1\n4.5\nS\n*CANCEL*\n"
      "DSCRWC\n3\n20\nR\n*CANCEL*\n"
      "DSCRWC\n10\n20\n",
      cancelled);
  EXPECT_TRUE(contains(out, "status=0")) << out;
  EXPECT_TRUE(contains(out, "螺钉规格序号应为1~9")) << out;
  EXPECT_EQ(readFile(cancelled), readFile(untouched));
}

}  // namespace
