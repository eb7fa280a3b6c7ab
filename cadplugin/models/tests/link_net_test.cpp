// Line networks: splitting at crossings, the cell search, and the cable-net and shell input files
// of three small nets (a rectangle with a diagonal, a 2 × 2 cable grid, a 3 × 3 grid) against
// files worked out by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "LinkNetModel.h"
#include "ModelCommands.h"
#include "ModelTestKit.h"
#include "arx/AcDbEntities.h"
#include "fixtures.h"
#include "toolbase/Encoding.h"

namespace fs = std::filesystem;
using namespace linewright::models;
using modeltest::crlf;

namespace {

// A 3000 × 1500 pane drawn as a closed polyline from (0,0) counter-clockwise, cut by the
// diagonal (0,0)-(3000,1500). By hand: the boundary walk from (0,0) runs bottom, right, top,
// left; the cell search finds (0,0)(3000,0)(3000,1500) from the bottom side (its right walk
// round the whole rectangle is cut by the diagonal) and (0,0)(3000,1500)(0,1500) from the left
// side, both counter-clockwise: 2 walks, 2 cells. (3000,0) and (0,1500) hold two segments
// each; the outer points are (0,0) and (3000,1500).
void paneWithDiagonal(AcDbDatabase& db) {
  auto* pane = new AcDbPolyline;
  const double corners[4][2] = {{0, 0}, {3000, 0}, {3000, 1500}, {0, 1500}};
  for (unsigned i = 0; i < 4; ++i) pane->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
  pane->setClosed(true);
  fixtures::add(db, pane);
  fixtures::line(db, {0, 0, 0}, {3000, 1500, 0});
}

// A 2000 × 2000 square of four lines with one cable across and one up, through (1000,1000):
// the sides are split where the cables end on them, the cables at their crossing. By hand the
// boundary phase finds all four cells: lower left from the bottom side, upper left from the
// left side (its right walk), lower right, upper right (right walk): 4 walks, 4 cells.
// Outer points in boundary order: (1000,0) (0,1000) (1000,2000) (2000,1000); inner point
// (1000,1000); the corners hold two segments each.
void cableCross(AcDbDatabase& db) {
  fixtures::line(db, {0, 0, 0}, {2000, 0, 0});
  fixtures::line(db, {2000, 0, 0}, {2000, 2000, 0});
  fixtures::line(db, {2000, 2000, 0}, {0, 2000, 0});
  fixtures::line(db, {0, 2000, 0}, {0, 0, 0});
  fixtures::line(db, {0, 1000, 0}, {2000, 1000, 0});
  fixtures::line(db, {1000, 0, 0}, {1000, 2000, 0});
}

const std::string kCableCrossNet = crlf(
    "#This is a simple Pylex Model\n#current version\nversion 16\n# analysis type\n"
    "analysis type: 'nonlinear linknet'\n# NodeNb X Y Z TYPE\nnodelist\n"
    "0 1000 0 0 1\n1 0 1000 0 1\n2 1000 2000 0 1\n3 2000 1000 0 1\n4 1000 1000 0 1\n"
    "5 0 0 0 0\n6 2000 0 0 0\n7 2000 2000 0 0\n8 0 2000 0 0\n"
    "# GlassElementNb NodeCount Node1 Node2 ... TYPE\nelementlist\n"
    "0 4 5 0 4 1 1\n1 4 1 4 2 8 1\n2 4 0 6 3 4 1\n3 4 2 4 3 7 1\n"
    "# LinkNetElement Node1 Node2 TYPE\nnetelementlist\n"
    "0 1 4 1\n1 0 4 1\n2 4 3 1\n3 4 2 1\n"
    "# BoundaryElement Node1 Node2\nboundarylist\n"
    "0 5 0\n1 5 1\n2 1 8\n3 8 2\n4 0 6\n5 2 7\n6 6 3\n7 3 7\n"
    "#nodesupportinfo X Y Z\nsupportnode\n0 1 1 1\n1 1 1 1\n2 1 1 1\n3 1 1 1\n"
    "#NodeNb  ForceX ForceY  ForceZ\nnode_loadlist\n"
    "#MaterialNb  databaseID type name E u maxstress safetyfactor\nmateriallist\n" +
    *toolbase::utf8ToGbk("0 1 0 '钢索6*19+1ws' 165000 0.3 1750 1.8") +
    "\n#SecNb Area Dia\nsectionproplist\n0 201.062 16\n"
    "#Element Material SecProp preforce\nelement_matid_secid_preforce\n"
    "0 0 0 10000\n1 0 0 10000\n2 0 0 10000\n3 0 0 10000\n#End of file\n");

// The pane with its diagonal in the cable-net form: outer points first, then the two-segment
// corners with type 0 and no support; the diagonal is the only net element.
const std::string kPaneNet = crlf(
    "#This is a simple Pylex Model\n#current version\nversion 16\n# analysis type\n"
    "analysis type: 'nonlinear linknet'\n# NodeNb X Y Z TYPE\nnodelist\n"
    "0 0 0 0 1\n1 3000 1500 0 1\n2 3000 0 0 0\n3 0 1500 0 0\n"
    "# GlassElementNb NodeCount Node1 Node2 ... TYPE\nelementlist\n0 3 0 2 1 1\n1 3 0 1 3 1\n"
    "# LinkNetElement Node1 Node2 TYPE\nnetelementlist\n0 0 1 1\n"
    "# BoundaryElement Node1 Node2\nboundarylist\n0 0 2\n1 0 3\n2 3 1\n3 2 1\n"
    "#nodesupportinfo X Y Z\nsupportnode\n0 1 1 1\n1 1 1 1\n"
    "#NodeNb  ForceX ForceY  ForceZ\nnode_loadlist\n"
    "#MaterialNb  databaseID type name E u maxstress safetyfactor\nmateriallist\n" +
    *toolbase::utf8ToGbk("0 1 0 '钢索6*19+1ws' 165000 0.3 1750 1.8") +
    "\n#SecNb Area Dia\nsectionproplist\n0 201.062 16\n"
    "#Element Material SecProp preforce\nelement_matid_secid_preforce\n0 0 0 10000\n#End of file\n");

std::string oofemFile(const std::string& counts, const std::string& nodes, const std::string& elements) {
  return crlf("qunshell.out\nGlass net shell model exported by Lumora Linewright\n#one board on the Cantilever\n"
              "LinearStatic nsteps 1\ndomain 3dShell\nOutputManager tstep_all dofman_all element_all\n" +
              counts + " ncrosssect 1 nmat 1 nbc 2 nic 0 nltf 1\n#nodes list\n" + nodes + "#shell element\n" +
              elements +
              "SimpleCS 1 thick 0.01 width 0.01\nIsoLE 1 d 100 E 0.72e8 n 0.2 tAlpha 1.0e-5\n"
              "BoundaryCondition 1 loadtimefunction 1 d 0.0\n"
              "DeadWeight 2 loadTimeFunction 1 Components 6 0. 0. -1 0.0 0.0 0.0 valtype 2\n"
              "ConstantFunction 1 f(t) 1.0 \n#End of file\n");
}

const std::string kHeld = " bc 6 1 1 1 0 0 1\n";

// OODATA3 on the pane: metres (3000 → 3, 1500 → 1.5), nodes numbered from 1 (no inner points;
// outer, then two-segment corners, all held).
const std::string kPaneTriangles = oofemFile(
    "ndofman 4 nelem 2",
    "node 1 coords 3\t0\t0\t0" + kHeld + "node 2 coords 3\t3\t1.5\t0" + kHeld + "node 3 coords 3\t3\t0\t0" + kHeld +
        "node 4 coords 3\t0\t1.5\t0" + kHeld,
    "rershell 1 nodes 3\t1\t3\t2 mat 1 crosssect 1 bodyLoads 1 2 \n"
    "rershell 2 nodes 3\t1\t2\t4 mat 1 crosssect 1 bodyLoads 1 2 \n");

// OODATA4 on the pane: every four-corner walk is cut by the diagonal, so no element.
const std::string kPaneQuads = oofemFile(
    "ndofman 4 nelem 0",
    "node 1 coords 3\t0\t0\t0" + kHeld + "node 2 coords 3\t3\t1.5\t0" + kHeld + "node 3 coords 3\t3\t0\t0" + kHeld +
        "node 4 coords 3\t0\t1.5\t0" + kHeld,
    "");

// OODATA4 on the cable cross: the inner point first (free, with the blank before the tab), then
// the outer points and the corners.
const std::string kCrossQuads = oofemFile(
    "ndofman 9 nelem 4",
    "node 1 coords 3 \t1\t1\t0 bc 6 0 0 0 0 0 1\n"
    "node 2 coords 3\t1\t0\t0" + kHeld + "node 3 coords 3\t0\t1\t0" + kHeld + "node 4 coords 3\t1\t2\t0" + kHeld +
        "node 5 coords 3\t2\t1\t0" + kHeld + "node 6 coords 3\t0\t0\t0" + kHeld + "node 7 coords 3\t2\t0\t0" + kHeld +
        "node 8 coords 3\t2\t2\t0" + kHeld + "node 9 coords 3\t0\t2\t0" + kHeld,
    "rershell 1 nodes 4\t6\t2\t1\t3 mat 1 crosssect 1 bodyLoads 1 2 \n"
    "rershell 2 nodes 4\t3\t1\t4\t9 mat 1 crosssect 1 bodyLoads 1 2 \n"
    "rershell 3 nodes 4\t2\t7\t5\t1 mat 1 crosssect 1 bodyLoads 1 2 \n"
    "rershell 4 nodes 4\t4\t1\t5\t8 mat 1 crosssect 1 bodyLoads 1 2 \n");

struct NetFileCase {
  const char* name;
  void (*draw)(AcDbDatabase&);
  void (*command)();
  const char* commandName;  // its name on the host's command line
  const std::string* expected;
  const char* transcript;  // what the command line must show
};

class NetFileTest : public modeltest::DrawingCase, public ::testing::WithParamInterface<NetFileCase> {};

TEST_P(NetFileTest, WritesTheHandWorkedFile) {
  const NetFileCase& c = GetParam();
  c.draw(db);
  const fs::path file = dir / "net.txt";
  ed.clearTranscript();
  ed.queueAnswers({"ALL", "", file.string()});
  c.command();
  EXPECT_EQ(modeltest::readFile(file), *c.expected);
  EXPECT_NE(ed.transcript().find(c.transcript), std::string::npos) << ed.transcript();
}

// The same drawing saved as a drawing file and the command run by name in the host.
TEST_P(NetFileTest, HostScriptOnTheDrawingFileWritesTheSameFile) {
  const NetFileCase& c = GetParam();
  c.draw(db);
  const fs::path drawing = dir / "net.dxf", script = dir / "run.scr", file = dir / "net.txt";
  ASSERT_EQ(db.dxfOut(drawing.c_str()), Acad::eOk);
  modeltest::writeFile(script, std::string(c.commandName) + "\nALL\n\n" + file.string() + "\n");
  const std::string out = modeltest::runHost(dir, drawing, script);
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_NE(out.find(c.transcript), std::string::npos) << out;
  EXPECT_EQ(modeltest::readFile(file), *c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Nets, NetFileTest,
    ::testing::Values(
        NetFileCase{"PaneCableNet", paneWithDiagonal, linewright::cmdLinkNet, "DLNS", &kPaneNet, "共操作2个,实际单元2个"},
        NetFileCase{"CrossCableNet", cableCross, linewright::cmdLinkNet, "DLNS", &kCableCrossNet, "共操作4个,实际单元4个"},
        NetFileCase{"PaneTriangles", paneWithDiagonal, linewright::cmdOofem3, "OODATA3", &kPaneTriangles, "点有4个."},
        NetFileCase{"PaneQuads", paneWithDiagonal, linewright::cmdOofem4, "OODATA4", &kPaneQuads, "实际单元0个"},
        NetFileCase{"CrossQuads", cableCross, linewright::cmdOofem4, "OODATA4", &kCrossQuads, "点有9个."}),
    [](const auto& info) { return std::string(info.param.name); });

using NetCommand = modeltest::DrawingCase;

TEST_F(NetCommand, NothingPickedOrCancelledWritesNoFile) {
  const fs::path file = dir / "net.txt";
  ed.queueAnswers({"ALL", "", file.string()});  // an empty drawing
  linewright::cmdOofem3();
  EXPECT_NE(ed.transcript().find("没有找到三角化线条"), std::string::npos) << ed.transcript();
  cableCross(db);
  ed.clearAnswers();
  ed.queueAnswers({"ALL", "", "*cancel*"});
  linewright::cmdLinkNet();
  ed.clearAnswers();
  ed.queueAnswers({"*cancel*", file.string()});
  linewright::cmdLinkNet();
  EXPECT_FALSE(fs::exists(file));
}

// Headless nets from plain lines.
struct Net {
  std::vector<std::unique_ptr<AcDbLine>> lines;
  CLinkNetModel model;
  void line(double x0, double y0, double x1, double y1) {
    lines.push_back(std::make_unique<AcDbLine>(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)));
  }
  int build() {
    std::vector<const AcDbCurve*> curves;
    for (const auto& l : lines) curves.push_back(l.get());
    return model.BuildNetwork(curves);
  }
  // n × n cells of size 1000 from n + 1 lines each way.
  void grid(int n) {
    for (int i = 0; i <= n; ++i) {
      line(0, i * 1000, n * 1000, i * 1000);
      line(i * 1000, 0, i * 1000, n * 1000);
    }
  }
};

TEST(LinkNet, CrossingLinesSplitIntoFourSegmentsAtOneNode) {
  Net net;
  net.line(0, 0, 1000, 1000);
  net.line(0, 1000, 1000, 0);
  ASSERT_EQ(net.build(), 4);
  const auto& nodes = net.model.Nodes();
  ASSERT_EQ(nodes.size(), 5u);
  const auto centre = std::find_if(nodes.begin(), nodes.end(),
                                   [](const NetNode& n) { return n.point.isEqualTo({500, 500, 0}); });
  ASSERT_NE(centre, nodes.end());
  EXPECT_EQ(centre->segments.size(), 4u);
  // Every segment starts at its lower-left end.
  for (const NetSegment& s : net.model.Segments()) EXPECT_LE(s.start.x, s.end.x);
}

TEST(LinkNet, ThreeByThreeGridGivesNineCellsAndTypeZeroCorners) {
  Net net;
  net.grid(3);
  ASSERT_EQ(net.build(), 24);
  ASSERT_TRUE(net.model.FindCells(10));
  EXPECT_EQ(net.model.Cells().size(), 9u);
  for (const NetCell& c : net.model.Cells()) EXPECT_EQ(c.size(), 5u);
  // The centre cell is the only one without a boundary side: found last, in the interior phase.
  const NetCell& last = net.model.Cells().back();
  for (const auto& p : last) EXPECT_TRUE(p.x >= 1000 && p.x <= 2000 && p.y >= 1000 && p.y <= 2000) << p.x << "," << p.y;
  net.model.PrepareExport();
  // Corners: two segments each, so not outer points; the other 8 boundary points are.
  EXPECT_EQ(net.model.TwoSegmentPoints().size(), 4u);
  EXPECT_EQ(net.model.OuterPoints().size(), 8u);
  EXPECT_EQ(net.model.InnerPoints().size(), 4u);
  EXPECT_EQ(net.model.Segments().size(), 12u);  // the interior ones
  const std::string text = net.model.FormatNetModel();
  EXPECT_NE(text.find("\r\n12 0 0 0 0\r\n"), std::string::npos);  // corners end the node table
  EXPECT_NE(text.find("\r\n7 1 1 1\r\n"), std::string::npos);    // the outer points are held,
  EXPECT_EQ(text.find("\r\n8 1 1 1\r\n"), std::string::npos);    // nothing after them
}

TEST(LinkNet, CellsTooBigForTheirPhaseAreNotFound) {
  // An octagon ring: eight corners are more than a boundary cell may have (seven).
  Net ring;
  const double pts[8][2] = {{1000, 0}, {2000, 0}, {3000, 1000}, {3000, 2000}, {2000, 3000}, {1000, 3000}, {0, 2000}, {0, 1000}};
  for (int i = 0; i < 8; ++i) ring.line(pts[i][0], pts[i][1], pts[(i + 1) % 8][0], pts[(i + 1) % 8][1]);
  ring.build();
  ring.model.FindCells(10);
  EXPECT_TRUE(ring.model.Cells().empty());
  // A heptagon is still found.
  Net seven;
  const double hp[7][2] = {{1000, 0}, {2000, 0}, {3000, 1000}, {2000, 3000}, {1000, 3000}, {0, 2000}, {0, 1000}};
  for (int i = 0; i < 7; ++i) seven.line(hp[i][0], hp[i][1], hp[(i + 1) % 7][0], hp[(i + 1) % 7][1]);
  seven.build();
  seven.model.FindCells(10);
  ASSERT_EQ(seven.model.Cells().size(), 1u);
  EXPECT_EQ(seven.model.Cells()[0].size(), 8u);
}

// The shell input runs in the finite-element program it is written for, where that program is
// installed (the distribution has no package of it today).
TEST_F(NetCommand, ShellInputRunsInItsSolverWhenInstalled) {
  if (!lumora::testing::HaveProgram("oofem"))
    GTEST_SKIP() << "oofem is not installed (no Debian package provides it); the input is checked against the hand file only";
  paneWithDiagonal(db);
  const fs::path file = dir / "pane.in";
  ed.queueAnswers({"ALL", "", file.string()});
  linewright::cmdOofem3();
  ASSERT_TRUE(fs::exists(file));
  const std::string run = "cd '" + dir.string() + "' && oofem -f pane.in >oofem.log 2>&1";
  EXPECT_EQ(std::system(run.c_str()), 0) << modeltest::readFile(dir / "oofem.log");
}

}  // namespace
