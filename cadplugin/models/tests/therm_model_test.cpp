// The thermal model of a node drawing. The main case is a thermally broken mullion (horizontal
// section, mm) drawn in tests/data/mullion.dxf, outdoor below:
//   outer cap    bottom: open polyline (0,0)(25,0)(25,3)(35,3)(35,0)(60,0) with a drip groove,
//                top: line (0,10)-(60,10)
//   polyamide    strip sides: lines x = 22 and x = 40 from y 10 to 24
//   inner tube   bottom line y = 24, top line y = 84, cavity: closed polyline (4,28)-(56,80),
//                screw port: circle (30,50) r 3
//   cut lines    x = 0 and x = 60 from y 0 to 84, closing cap, gaps and tube at both sides.
// The expected file is worked out below by hand from the rules of the node model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "LineKit.h"
#include "ModelTestKit.h"
#include "ThermTestKit.h"
#include "PlaneFEModel.h"
#include "ThermCommands.h"
#include "ThermNodeInfo.h"
#include "fixtures.h"
#include "sketchlib/ADO.h"
#include "toolbase/Encoding.h"

namespace fs = std::filesystem;
using namespace linewright::models;
using modeltest::crlf;
using namespace thermtest;

namespace {

// Segments, in model order: the collected pieces taken from the last picked curve back to the
// first (selection order is the file's order): right cut line split at y 10 and 24 (0..2, top
// piece first), left cut line (3..5), strip sides 40 (6) and 22 (7), the screw port (8), the
// cavity's four sides (9..12), tube top (13), tube bottom split at 22 and 40 (14..16, right piece
// first), cap top likewise (17..19), the cap bottom's five polyline sides (20..24).
// Nodes: the segments' start and end points in that order, first come first numbered:
//   0 (60,24) 1 (60,84) 2 (60,10) 3 (60,0) 4 (0,24) 5 (0,84) 6 (0,10) 7 (0,0) 8 (40,10)
//   9 (40,24) 10 (22,10) 11 (22,24) 12 (33,50) the circle's start, 13 (4,28) 14 (56,28)
//   15 (56,80) 16 (4,80) 17 (25,0) 18 (25,3) 19 (35,3) 20 (35,0); lower-left corner (0,0).
// Cut lines: left 5, 4, 3 and right 2, 1, 0, from their start points up.
// Ray x = 30 upwards from (30,-20): first hit the groove bottom (22), last the tube top (13).
// Outdoor walk: from the groove bottom the smallest-angle step turns down the groove's left side
// (21), along the cap bottom (20) to the left cut line; the largest-angle step up the groove's
// right side (23), along (24) to the right cut line: 20 21 22 23 24. Indoor: the tube top meets
// the cut lines at both ends: 13 alone.
// Regions, largest first: tube 3600, cavity 2704, cap 600 - 30 = 570, left gap 22*14 = 308,
// right gap 20*14 = 280, polyamide 18*14 = 252, screw port 9*pi = 28.3. The tube does not
// hold the cap (their union is larger), so it is no envelope and every region is an area; the
// tube holds cavity and port, the cavity holds the port. Loops run counter-clockwise, each
// from the edge where the host's explosion of the region begins it.
const char* const kZ = "0.000000000000e+000";
std::string p(const char* x, const char* y) { return std::string(x) + " " + y + " " + kZ + " "; }
const std::string kMullionFile = crlf(
    "#This is a simple Pylex Thermal Finite Element Analysis Model\n#current version\nversion 25\n"
    "# analysis type\nanalysis type: 'therm drawingdata'\n# NodeNb X Y Z\nnodelist\n"
    "0 " + p("6.000000000000e+001", "2.400000000000e+001") + "\n"
    "1 " + p("6.000000000000e+001", "8.400000000000e+001") + "\n"
    "2 " + p("6.000000000000e+001", "1.000000000000e+001") + "\n"
    "3 " + p("6.000000000000e+001", kZ) + "\n"
    "4 " + p(kZ, "2.400000000000e+001") + "\n"
    "5 " + p(kZ, "8.400000000000e+001") + "\n"
    "6 " + p(kZ, "1.000000000000e+001") + "\n"
    "7 " + p(kZ, kZ) + "\n"
    "8 " + p("4.000000000000e+001", "1.000000000000e+001") + "\n"
    "9 " + p("4.000000000000e+001", "2.400000000000e+001") + "\n"
    "10 " + p("2.200000000000e+001", "1.000000000000e+001") + "\n"
    "11 " + p("2.200000000000e+001", "2.400000000000e+001") + "\n"
    "12 " + p("3.300000000000e+001", "5.000000000000e+001") + "\n"
    "13 " + p("4.000000000000e+000", "2.800000000000e+001") + "\n"
    "14 " + p("5.600000000000e+001", "2.800000000000e+001") + "\n"
    "15 " + p("5.600000000000e+001", "8.000000000000e+001") + "\n"
    "16 " + p("4.000000000000e+000", "8.000000000000e+001") + "\n"
    "17 " + p("2.500000000000e+001", kZ) + "\n"
    "18 " + p("2.500000000000e+001", "3.000000000000e+000") + "\n"
    "19 " + p("3.500000000000e+001", "3.000000000000e+000") + "\n"
    "20 " + p("3.500000000000e+001", kZ) + "\n"
    "# Segment Type Node1 Node2 \nelementlist\n"
    "0 L 0 1\n1 L 2 0\n2 L 3 2\n3 L 4 5\n4 L 6 4\n5 L 7 6\n6 L 8 9\n7 L 10 11\n"
    "8 C 3.000000000000e+000 3.000000000000e+001 5.000000000000e+001 " + kZ + "\n"
    "9 L 13 14\n10 L 14 15\n11 L 15 16\n12 L 16 13\n13 L 5 1\n14 L 9 0\n15 L 11 9\n16 L 4 11\n"
    "17 L 8 2\n18 L 10 8\n19 L 6 10\n20 L 7 17\n21 L 17 18\n22 L 18 19\n23 L 19 20\n24 L 20 3\n"
    "#RangeSegmentList Nums segInd1 SegInd2 ... \nrangelist\n3 5 4 3\n3 2 1 0\n"
    "#BoundarySegment Nums segInd1 segInd2 ...\nboundarylist\n1 13\n5 20 21 22 23 24\n"
    "#materialinfo ind Nb segind ... Nb segind ... dirname material\nareamaterial\n"
    "0 3 6 0 13 3 16 15 14 4 9 10 11 12 1 8 '金属' '铝合金型材(粉末喷涂或氟碳喷涂)'\n"
    "1 2 4 9 10 11 12 1 8 '气体' '空气'\n"
    "2 1 10 2 17 18 19 5 20 21 22 23 24 '金属' '铝合金型材(阳极氧化)'\n"
    "3 1 4 4 19 7 16 '气体' '空气'\n"
    "4 1 4 1 14 6 17 '气体' '空气'\n"
    "5 1 4 6 15 7 18 '隔热材料' '聚酰胺66加25%玻璃纤维(PA66GF25)'\n"
    "6 1 1 8 '气体' '空气'\n"
    "#End of file\n");

struct Mullion : modeltest::DrawingCase {
  void SetUp() override {
    DrawingCase::SetUp();
    ASSERT_EQ(db.dxfIn(THERM_DATA "/mullion.dxf"), Acad::eOk) << db.fileError();
  }
};

TEST_F(Mullion, ThermalModelFileAsWorkedOutByHand) {
  CADOEXDatabase tem;
  makeTemplate(dir / "PylexTem.lib", tem);
  const fs::path file = dir / "mullion.txt", again = dir / "again.txt";
  ed.queueAnswers({"ALL", "", "0,50", "", "60,50", "", "30,-20", "30,100",
                   // the tube and the cap are aluminium; the strip's category first offers the
                   // most used material (nylon), then the strip is set to PA66 GF25
                   "C", "1", "金属", "C", "3", "金属", "M", "3", "铝合金型材(阳极氧化)", "C", "6", "隔热材料", "M", "6",
                   "聚酰胺66加25%玻璃纤维(PA66GF25)", "S", file.string(), "S", again.string(), "X"});
  CPlaneFEModel m;
  ASSERT_TRUE(WriteThermInfo(m, &tem)) << ed.transcript();
  EXPECT_EQ(ed.pendingAnswers(), 0u) << ed.transcript();
  EXPECT_EQ(modeltest::readFile(file), toolbase::utf8ToGbk(kMullionFile).value()) << ed.transcript();
  EXPECT_EQ(modeltest::readFile(again), modeltest::readFile(file));
  // The strip's category offered nylon first (it was used 4 times before).
  EXPECT_NE(ed.transcript().find("6: 隔热材料 / 聚酰胺(尼龙)"), std::string::npos) << ed.transcript();
  // Two saves: each ages every used material by 1 and adds 3 per area using it. Powder-coated,
  // anodized and PA66: 0 -> 3 -> 5; nylon 4 -> 3 -> 2, so PA66 now heads the strip's list.
  EXPECT_EQ(frequencies(tem), (std::vector<long long>{5, 5, 5, 2}));
  ThermNodeInfo info(m, &tem);
  EXPECT_EQ(info.LoadMaterials("隔热材料"),
            (std::vector<std::string>{"聚酰胺66加25%玻璃纤维(PA66GF25)", "聚酰胺(尼龙)"}));
  // The picked drawing stays as it was.
  EXPECT_EQ(modelSpaceCount(db), 10);
}

TEST_F(Mullion, EndingBeforeTheDialogLeavesTheDrawing) {
  // Escape at the right cut line, and at the outdoor point: no file, nothing erased.
  for (const auto& answers : {std::vector<std::string>{"ALL", "", "0,50", "", "*cancel*"},
                              std::vector<std::string>{"ALL", "", "0,50", "", "60,50", "", "*cancel*"}}) {
    ed.clearAnswers();
    ed.queueAnswers(answers);
    {
      CPlaneFEModel m;
      EXPECT_FALSE(WriteThermInfo(m, nullptr));
    }
    EXPECT_EQ(modelSpaceCount(db), 10) << answers.size();
  }
}

TEST_F(Mullion, RayTowardsACutLineOrIntoNothingTracesNoSurface) {
  struct Case {
    AcGePoint3d from;
    AcGeVector3d direction;
    const char* message;
  } cases[] = {
      {{-20, 50, 0}, {1, 0, 0}, "箭头不能指向节点分界线！"},      // first hit: the left cut line
      {{30, -20, 0}, {0, -1, 0}, "箭头所指方向应该为从室外向室内！"},  // away from the drawing
  };
  for (const Case& c : cases) {
    CPlaneFEModel m;
    AcDbObjectIdArray all;
    ed.clearAnswers();
    ed.queueAnswers({"ALL", ""});
    ASSERT_TRUE(m.SelectNodeDrawing());
    m.BuildSegments();
    m.BuildModelRegions();
    ed.queueAnswers({"0,50", "", "60,50", ""});
    ASSERT_TRUE(m.SelectCutLines());
    ed.clearTranscript();
    EXPECT_FALSE(m.TraceSurfaces(c.from, c.direction));
    EXPECT_NE(ed.transcript().find(c.message), std::string::npos) << ed.transcript();
    EXPECT_TRUE(m.outdoor().empty());
  }
}

// ---- the node model on small drawings ----

struct Node : modeltest::DrawingCase {
  AcDbObjectIdArray ids;
  AcDbObjectId line(AcGePoint3d a, AcGePoint3d b) {
    ids.push_back(fixtures::line(db, a, b));
    return ids.back();
  }
  AcDbObjectId add(AcDbEntity* e) {
    ids.push_back(fixtures::add(db, e));
    return ids.back();
  }
  // A closed polyline rectangle.
  AcDbObjectId rectangle(double x0, double y0, double x1, double y1) {
    auto* r = new AcDbPolyline;
    const double c[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (unsigned i = 0; i < 4; ++i) r->addVertexAt(i, AcGePoint2d(c[i][0], c[i][1]));
    r->setClosed(true);
    return add(r);
  }
  void build(CPlaneFEModel& m) {
    m.SetNodeDrawing(ids);
    m.BuildSegments();
    m.BuildModelRegions();
    m.BuildNodes();
  }
};

TEST_F(Node, CrossingAndTouchingLinesMeetOnlyAtSegmentEnds) {
  struct Case {
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lines;
    size_t segments, nodes;
  } cases[] = {
      {{{{0, 0, 0}, {10, 10, 0}}, {{0, 10, 0}, {10, 0, 0}}}, 4, 5},  // an X: the crossing is shared
      {{{{0, 0, 0}, {10, 0, 0}}, {{5, 0, 0}, {5, 8, 0}}}, 3, 4},     // a T: the bar splits in two
      {{{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 8, 0}}}, 2, 3},   // an L: nothing to split
  };
  for (const Case& c : cases) {
    ids.clear();
    for (const auto& [a, b] : c.lines) line(a, b);
    CPlaneFEModel m;
    build(m);
    EXPECT_EQ(m.segments().size(), c.segments);
    EXPECT_EQ(m.nodes().size(), c.nodes);
  }
}

TEST(NodeModel, ShortSegmentsGoAndPositionsFollowTheirCurves) {
  std::vector<AcDbCurve*> curves = {new AcDbLine({0, 0, 0}, {1, 0, 0}), new AcDbLine({0, 0, 0}, {0.0001, 0, 0}),
                                    new AcDbLine({0, 0, 0}, {0.00011, 0, 0}), new AcDbLine({0, 0, 0}, {0, 2, 0})};
  std::vector<int> positions = {3, 1, 0};
  EXPECT_EQ(RemoveShortSegments(curves, &positions), 3);
  EXPECT_NEAR(curves[1]->length(), 0.00011, 1e-12);
  EXPECT_EQ(positions, (std::vector<int>{2, 0}));  // the removed curve's entry goes, later ones shift
  for (AcDbCurve* c : curves) delete c;
}

TEST(NodeModel, LoopsAreMatchedWhicheverWayTheirCurvesRun) {
  const AcGePoint3d a(0, 0, 0), b(10, 0, 0), c(10, 10, 0);
  std::vector<AcDbCurve*> all = {new AcDbLine(a, b), new AcDbLine(b, c), new AcDbLine(c, a)};
  const std::vector<ModelSegment> table = describeSegments(all);
  // The loop: c->b reversed, a->c reversed, a->b as stored, plus a curve of no segment.
  std::vector<AcDbCurve*> loop = {new AcDbLine(c, b), new AcDbLine(a, c), new AcDbLine(a, b)};
  std::vector<int> positions;
  MapLoopToSegments(loop, table, positions);
  EXPECT_EQ(positions, (std::vector<int>{1, 0, 2}));  // head to tail from c->b: b->a, then a->c
  loop.push_back(new AcDbLine({20, 0, 0}, {30, 0, 0}));
  MapLoopToSegments(loop, table, positions);
  EXPECT_EQ(positions.back(), -1);
  for (AcDbCurve* x : all) delete x;
  for (AcDbCurve* x : loop) delete x;
}

TEST_F(Node, RectangleHoldingACircleIsTheEnvelope) {
  rectangle(0, 0, 100, 50);
  add(new AcDbCircle({50, 25, 0}, AcGeVector3d::kZAxis, 10));
  CPlaneFEModel m;
  build(m);
  ASSERT_EQ(m.regions().size(), 2u);
  EXPECT_TRUE(m.IsEnvelopeFirst());
  AcDbRegion *rect = m.regions()[0], *circle = m.regions()[1];
  struct Case {
    int first;
    AcGePoint3d at;
    std::vector<AcDbRegion*> found;
  } cases[] = {
      {0, {10, 10, 0}, {rect, circle}}, {0, {50, 25, 0}, {circle}}, {1, {10, 10, 0}, {}}, {1, {52, 25, 0}, {circle}},
      {0, {200, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    m.firstRegion = c.first;
    std::vector<AcDbRegion*> found;
    EXPECT_EQ(m.FindRegionsAt(c.at, found), !c.found.empty());
    EXPECT_EQ(found, c.found) << c.first << " " << c.at.x;
  }
  // The same region picked twice is refused and asked for again.
  m.firstRegion = 1;
  ed.queueAnswers({"50,25", "55,25", "*cancel*"});
  EXPECT_TRUE(m.PickMaterialArea());
  EXPECT_FALSE(m.PickMaterialArea());  // refused at 55,25, then Escape
  EXPECT_NE(ed.transcript().find("该材料已经在选择列表中！"), std::string::npos);
  EXPECT_EQ(m.areas.size(), 1u);
}

TEST_F(Node, CutLineNotStartingAtANodeYieldsNoSegments) {
  rectangle(0, 0, 100, 50);
  CPlaneFEModel m;
  build(m);
  AcDbLine fromNode({0, 0, 0}, {0, 50, 0}), offNode({100, -10, 0}, {100, 60, 0});
  ed.clearTranscript();
  m.SetCutLines({&fromNode}, {&offNode});
  EXPECT_EQ(m.leftCut().size(), 1u);
  EXPECT_TRUE(m.rightCut().empty());
  EXPECT_TRUE(ed.transcript().empty()) << ed.transcript();
}

TEST_F(Node, FilletTakesTheWalkTurningToItsSide) {
  // Along (-10,0)-(0,0) eastwards into the node (0,0): a line goes straight on, a fillet of
  // radius 5 (centre (0,5)) leaves along the same tangent and curves up, to the left.
  line({-10, 0, 0}, {0, 0, 0});
  line({0, 0, 0}, {10, 0, 0});
  add(new AcDbArc({0, 5, 0}, 5, -M_PI / 2, 0));
  for (bool smallest : {true, false}) {
    CPlaneFEModel m;
    build(m);
    AcDbCurve* current = m.segments().back();  // the arriving line, collected first, last in model order
    ASSERT_TRUE(AcDbLine::cast(current));
    AcGePoint3d at(0, 0, 0);
    AcGeVector3d back(-1, 0, 0);
    ASSERT_TRUE(smallest ? m.NextBySmallestAngle(current, at, back) : m.NextByLargestAngle(current, at, back));
    // The smallest-angle step sweeps counter-clockwise from the way back, up side first.
    EXPECT_EQ(AcDbArc::cast(current) != nullptr, smallest);
    EXPECT_TRUE(at.isEqualTo(smallest ? AcGePoint3d(5, 5, 0) : AcGePoint3d(10, 0, 0)));
  }
}

// ---- the region check and the line breaking ----

TEST_F(Node, BreakingReplacesTheDrawingByItsPieces) {
  struct Case {
    std::function<void(Node&)> draw;
    int lines;
  } cases[] = {
      {[](Node& n) { n.line({0, 0, 0}, {10, 10, 0}), n.line({0, 10, 0}, {10, 0, 0}); }, 4},
      {[](Node& n) { n.line({0, 0, 0}, {10, 0, 0}), n.line({10, 0, 0}, {10, 10, 0}); }, 2},
      // A rectangle crossed by a line: four edges, two of them split, and the line in three.
      {[](Node& n) { n.rectangle(0, 0, 100, 50), n.line({50, -10, 0}, {50, 60, 0}); }, 9},
  };
  for (const Case& c : cases) {
    LWRAPI::DeleteObjectIdArr(ids);
    c.draw(*this);
    ed.clearAnswers();
    ed.queueAnswers({"ALL", ""});
    CPlaneFEModel m;
    AcDbObjectIdArray made;
    BreakThermLines(m, made);
    EXPECT_EQ(int(made.size()), c.lines);
    EXPECT_EQ(modelSpaceCount(db, "LINE"), c.lines);
    EXPECT_EQ(modelSpaceCount(db, "LWPOLYLINE"), 0);
    ids = made;  // erased before the next case
  }
}

TEST_F(Node, RegionCheckShowsTheRegionAndTheRegionsInsideIt) {
  // A large rectangle beside a frame holding two small rectangles; the envelope test fails (the
  // two outer rectangles are apart), so every region can be shown.
  rectangle(0, 0, 100, 100);
  rectangle(10, 10, 30, 30);
  rectangle(60, 10, 80, 30);
  rectangle(200, 0, 250, 50);
  {
    CPlaneFEModel m;
    ed.queueAnswers({"ALL", "", "50,50", "500,500", "220,20", ""});
    CheckThermAreas(m);
    // Three picks: the frame with both small ones, nothing, the lone rectangle.
    ASSERT_EQ(m.areas.size(), 2u);
    EXPECT_EQ(m.areas[0].inner.size(), 2u);
    EXPECT_TRUE(m.areas[1].inner.empty());
    EXPECT_EQ(m.GetShownArea(), 1);
    EXPECT_EQ(m.areaDisplayIds().size(), 1u);  // only the current area is shown
    EXPECT_EQ(modelSpaceCount(db, "REGION"), 1);
    AcDbEntity* shown = nullptr;
    ASSERT_EQ(acdbOpenObject(shown, m.areaDisplayIds()[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(shown->colorIndex(), 1);
    shown->close();
    m.SetShownArea(0);
    EXPECT_EQ(modelSpaceCount(db, "REGION"), 3);
  }
  // The red copies go with the model; the drawing keeps its four rectangles.
  EXPECT_EQ(modelSpaceCount(db, "REGION"), 0);
  EXPECT_EQ(modelSpaceCount(db), 4);
}

// ---- in the host, from a script ----

// Runs the script on the mullion drawing in cadhost with the toolkit loaded; the drawing saved.
std::string runHost(const fs::path& dir, const std::string& script, const fs::path& saved) {
  modeltest::writeFile(dir / "run.scr", script);
  return modeltest::runHost(dir, THERM_DATA "/mullion.dxf", dir / "run.scr", saved);
}

TEST_F(Mullion, HostRunsTheCommandsFromAScript) {
  const fs::path file = dir / "mullion.txt", saved = dir / "saved.dxf";
  const std::string dtrm = "DTRM\nALL\n\n0,50\n\n60,50\n\n30,-20\n30,100\nS\n" + file.string() + "\nX\n";
  // On the user's template database the file is written (every area air: the dialog's defaults).
  fs::create_directories(dir / "data" / "Lumora" / "Pylex");
  {
    CADOEXDatabase tem;
    makeTemplate(dir / "data" / "Lumora" / "Pylex" / "PylexTem.lib", tem);
  }
  std::string out = runHost(dir, dtrm + "BREAKTHERM\nALL\n\n", saved);
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  const std::string text = modeltest::readFile(file);
  EXPECT_NE(text.find("rangelist\r\n3 5 4 3\r\n3 2 1 0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("6 1 1 8 '" + *toolbase::utf8ToGbk("气体") + "'"), std::string::npos) << text;
  // BREAKTHERM then left the drawing as the model's segments: 24 lines and the whole circle.
  AcDbDatabase broken(false);
  ASSERT_EQ(broken.dxfIn(saved.c_str()), Acad::eOk);
  EXPECT_EQ(modelSpaceCount(broken, "LINE"), 24);
  EXPECT_EQ(modelSpaceCount(broken, "CIRCLE"), 1);
  EXPECT_EQ(modelSpaceCount(broken, "LWPOLYLINE"), 0);
}

TEST_F(Mullion, AllAreasShadedWithoutTheirInnerRegions) {
  ed.queueAnswers({"ALL", ""});
  CPlaneFEModel m;
  ASSERT_TRUE(m.SelectNodeDrawing());
  m.BuildSegments();
  m.BuildModelRegions();
  m.ClearNodeDrawingIds();
  m.MakeAreasOfAllRegions();
  auto shadeMode = [] {
    resbuf v{};
    acedGetVar("SHADEMODE", &v);
    return v.resval.rint;
  };
  m.ShowAllAreas(true);
  ASSERT_EQ(m.shadedIds().size(), 7u);
  EXPECT_EQ(shadeMode(), 1);  // shown filled
  // The tube less its cavity (which holds the port): 60*60 - 52*52 = 896.
  AcDbRegion* tube = nullptr;
  ASSERT_EQ(acdbOpenObject(tube, m.shadedIds()[0], AcDb::kForRead), Acad::eOk);
  double area = 0;
  tube->getArea(area);
  tube->close();
  EXPECT_NEAR(area, 896, 1e-6);
  m.ShowAllAreas(false);
  EXPECT_TRUE(m.shadedIds().empty());
  EXPECT_EQ(modelSpaceCount(db, "REGION"), 0);
  EXPECT_EQ(shadeMode(), 0);  // the wireframe view again
}

TEST_F(Node, BulgeBecomesAnArcInRadians) {
  // A square 10 x 10 whose bottom side bulges down into a half circle about (5,0); the corner
  // of the node coordinates is taken from segment ends only, so it stays at (0,0).
  auto* pl = new AcDbPolyline;
  pl->addVertexAt(0, AcGePoint2d(0, 0), -1);
  pl->addVertexAt(1, AcGePoint2d(10, 0));
  pl->addVertexAt(2, AcGePoint2d(10, 10));
  pl->addVertexAt(3, AcGePoint2d(0, 10));
  pl->setClosed(true);
  add(pl);
  CPlaneFEModel m;
  build(m);
  const std::string text = m.FormatThermFile();
  // Clockwise from (0,0) to (10,0) is the arc counter-clockwise from 0 to pi: it starts at
  // (10,0), node 0, and ends at (0,0), node 1.
  EXPECT_NE(text.find("0 A 0 1 0.000000000000e+000 3.141592653590e+000 5.000000000000e+000 "
                      "0.000000000000e+000 0.000000000000e+000\r\n"),
            std::string::npos)
      << text;
}

TEST_F(Node, SurfacesSharingASegmentAreReportedAfterTheyShow) {
  // One line between two cut lines: the ray crosses only it, so it is both surfaces.
  line({0, 0, 0}, {10, 0, 0});
  const AcDbObjectId left = line({0, -5, 0}, {0, 5, 0}), right = line({10, -5, 0}, {10, 5, 0});
  auto owned = std::make_unique<CPlaneFEModel>();
  CPlaneFEModel& m = *owned;
  build(m);
  AcDbLine* l = nullptr;
  AcDbLine* r = nullptr;
  ASSERT_EQ(acdbOpenObject(l, left, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenObject(r, right, AcDb::kForRead), Acad::eOk);
  m.SetCutLines({l}, {r});
  l->close();
  r->close();
  ASSERT_EQ(m.leftCut().size(), 2u);  // each cut line split in two by the line's ends
  ASSERT_TRUE(m.TraceSurfaces({5, -5, 0}, {0, 1, 0}));
  ed.clearTranscript();
  m.ShowSurfaces(true);
  EXPECT_EQ(m.surfaceDisplayIds().size(), 2u);
  EXPECT_NE(ed.transcript().find("边界检查存在重复的线条"), std::string::npos) << ed.transcript();
  EXPECT_EQ(m.outdoor(), m.indoor());
  m.ShowCutLines(true);
  EXPECT_EQ(m.cutDisplayIds().size(), 4u);
  m.ShowCutLines(false);
  EXPECT_TRUE(m.cutDisplayIds().empty());
  // Surfaces left on: their copies go with the model, the drawing keeps its three lines.
  EXPECT_EQ(modelSpaceCount(db, "LINE"), 5);
  owned.reset();
  EXPECT_EQ(modelSpaceCount(db, "LINE"), 3);
}

}  // namespace

// A mullion box with two chambers (2430 and 2376) and a pane on its outer face: the pane's edge lies on the box's
// and is one segment of both. The box less its chambers is the aluminium, each chamber air, the
// pane glass; a pick in each finds its area.
TEST_F(Node, TouchingProfilesShareTheirEdgeAndEachIsAnArea) {
  rectangle(0, 0, 60, 100);
  rectangle(3, 3, 57, 48);
  rectangle(3, 52, 57, 96);
  rectangle(60, 10, 66, 90);
  CPlaneFEModel m;
  build(m);
  // Box 4 edges, its right edge in 3 pieces (6), chambers 8, pane 3 more (its left edge is the box's).
  EXPECT_EQ(m.segments().size(), 17u);
  ASSERT_EQ(m.regions().size(), 4u);
  EXPECT_FALSE(m.IsEnvelopeFirst());
  AcDbRegion *box = m.regions()[0], *pane = m.regions()[3];
  double a = 0;
  pane->getArea(a);
  EXPECT_NEAR(a, 6 * 80, 1e-6);
  struct Case {
    AcGePoint3d at;
    size_t loops;
    AcDbRegion* region;
  } cases[] = {{{1, 50, 0}, 3, box}, {{30, 20, 0}, 1, m.regions()[1]}, {{30, 80, 0}, 1, m.regions()[2]}, {{63, 50, 0}, 1, pane}};
  for (const Case& c : cases) {
    std::vector<AcDbRegion*> found;
    ASSERT_TRUE(m.FindRegionsAt(c.at, found)) << c.at.x << "," << c.at.y;
    EXPECT_EQ(found.size(), c.loops);
    EXPECT_EQ(found.front(), c.region);
  }
  m.MakeAreasOfAllRegions();
  EXPECT_EQ(m.areas.size(), 4u);
}
