// The plate-shell model: a square panel drawn as one closed polyline that is also its support,
// with a circular hole and a stray zero-length stroke, against a file written by hand; the
// numbers that must survive the file; and the command's cancel paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "ModelCommands.h"
#include "ShellModel.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "ModelTestKit.h"
#include "fixtures.h"
#include "panel_fixture.h"
#include "platefem/ShellModelFile.h"

namespace fs = std::filesystem;
using namespace linewright::models;
using modeltest::crlf;

namespace {

// Model order is the reverse of the selection (polyline, circle, stroke): the stroke is dropped,
// the circle is element 0 and takes no node, the polyline's four sides follow as 1..4 with the
// corners (0,0) (1000,0) (1000,1000) (0,1000) as nodes 0..3, and all four are supports.
const std::string kZero = "0.0000000000000000e+000", kThousand = "1.0000000000000000e+003",
                  kFiveHundred = "5.0000000000000000e+002", kHundred = "1.0000000000000000e+002";
std::string pt(const std::string& x, const std::string& y) { return x + " " + y + " " + kZero; }
const std::string kSquareFile = crlf(
    "#This is a simple Pylex Shell Finite Element Analysis Model\n#current version\nversion 28\n"
    "# analysis type\nanalysis type: 'shell drawingdata from AutoCAD'\n# NodeNb X Y Z\nnodelist\n"
    "0 " + pt(kZero, kZero) + " \n1 " + pt(kThousand, kZero) + " \n2 " + pt(kThousand, kThousand) + " \n3 " +
    pt(kZero, kThousand) + " \n"
    "# Segment Type Node1 Node2 \nelementlist\n0 C " + kHundred + " " + pt(kFiveHundred, kFiveHundred) +
    "\n1 L 0 1\n2 L 1 2\n3 L 2 3\n4 L 3 0\n"
    "#loadregion ind Nb segind ...\nloadregion\n#holeinfo ind Nb segind ...\nholelist\n0 " +
    pt(kFiveHundred, kFiveHundred) + " \n"
    "#BoundarySegment index element x y z yz zx xy ...\nboundarylist\n"
    "1 1 1 1 1 0 0 0 \n2 2 1 1 1 0 0 0 \n3 3 1 1 1 0 0 0 \n4 4 1 1 1 0 0 0 \n"
    "#End of file") + std::string(1, '\0') + "\r\n";

struct Shell : modeltest::DrawingCase {
  void SetUp() override {
    DrawingCase::SetUp();
    auto* square = new AcDbPolyline;
    const double corners[4][2] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    for (unsigned i = 0; i < 4; ++i) square->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
    square->setClosed(true);
    fixtures::add(db, square);
    fixtures::add(db, new AcDbCircle({500, 500, 0}, AcGeVector3d::kZAxis, 100));
    fixtures::line(db, {200, 200, 0}, {200.00005, 200, 0});
  }
};

TEST_F(Shell, SquarePanelWithHoleGivesTheHandWrittenFile) {
  const fs::path file = dir / "panel.txt";
  // Outline: everything; supports: the polyline, picked on its right side; Enter for the whole
  // panel loaded; one hole point, then Enter.
  ed.queueAnswers({"ALL", "", "1000,500", "", "", "500,500", "", file.string()});
  linewright::cmdShellModel();
  EXPECT_EQ(modeltest::readFile(file), kSquareFile);
}

TEST_F(Shell, CancelledPickingWritesNothingAndKeepsTheDrawing) {
  const fs::path file = dir / "panel.txt";
  for (const auto& answers : {std::vector<std::string>{"ALL", "", "1000,500", "", "*cancel*", file.string()},
                              std::vector<std::string>{"ALL", "", "1000,500", "", "", "*cancel*", file.string()},
                              std::vector<std::string>{"ALL", "", "*cancel*", file.string()}}) {
    ed.clearAnswers();
    ed.queueAnswers(answers);
    linewright::cmdShellModel();
    EXPECT_EQ(ed.pendingAnswers(), 1u) << answers.size();  // the file dialog was never reached
    EXPECT_FALSE(fs::exists(file));
  }
  ed.clearAnswers();
  ed.clearTranscript();
  ed.queueAnswers({"ALL", "", "1000,500", "", "", "", "*cancel*"});
  linewright::cmdShellModel();
  EXPECT_NE(ed.transcript().find("取消!"), std::string::npos) << ed.transcript();
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
  AcDbBlockTableRecordIterator* it = nullptr;
  ms->newIterator(it);
  int n = 0;
  for (; !it->done(); it->step()) ++n;
  delete it;
  ms->close();
  EXPECT_EQ(n, 3);
}

// The panel drawn once and solved by the project's own shell solver from the written file: a
// 1500 × 1000 × 10 glass pane supported on all sides under 0.2 kN/m2 deflects as the Navier series
// says (0.247 mm at the centre by the plate tables: 0.00772·q·b⁴/D, D = 6.25e6 N·mm).
using ShellSolved = modeltest::DrawingCase;

TEST_F(ShellSolved, DrawnPanelSolvedFromTheFileGivesTheNavierDeflection) {
  const double a = 1500, b = 1000, t = 10, E = 72000, nu = 0.2, q = 0.0002;
  auto* pane = new AcDbPolyline;
  const double corners[4][2] = {{0, 0}, {a, 0}, {a, b}, {0, b}};
  for (unsigned i = 0; i < 4; ++i) pane->addVertexAt(i, AcGePoint2d(corners[i][0], corners[i][1]));
  pane->setClosed(true);
  fixtures::add(db, pane);
  const fs::path file = dir / "pane.txt";
  ed.queueAnswers({"ALL", "", "1500,500", "", "", "", file.string()});
  linewright::cmdShellModel();

  ShellModelFile read;
  std::string error;
  ASSERT_TRUE(ReadShellModelFile(file.string(), read, &error)) << error;
  EXPECT_EQ(read.supports.size(), 4u);
  CFeInfoDocument doc;
  ASSERT_TRUE(MeshShellModel(read, doc, 50, {E, nu, 2.56e-05}, &error)) << error;
  EXPECT_NEAR(CentreDeflectionOverNavier(doc, a, b, t, E, nu, q), 1.0, 0.01);
  double w = 0, mx = 0;
  NavierCentre(a, b, t, E, nu, q, w, mx);
  EXPECT_NEAR(w, 0.247, 0.002);
}

TEST(ShellModelFile, ArcsAndLargeCoordinatesKeepEveryDigit) {
  ShellModel m;
  ShellSegment arc;
  arc.kind = ShellSegment::kArc;
  arc.center = {123456.789, 9999999.999, 0};
  arc.radius = 1500;
  arc.startAngle = 0;
  arc.endAngle = M_PI / 2;
  arc.start = arc.center + AcGeVector3d(1500, 0, 0);
  arc.end = arc.center + AcGeVector3d(0, 1500, 0);
  m.segments.push_back(arc);
  const std::string text = formatShellModel(m);
  // Centre and angle read back bit-exact from the element line.
  const auto at = text.find("0 A 0 1 ");
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream row(text.substr(at + 8));
  double a0, a1, cx, cy;
  row >> a0 >> a1 >> cx >> cy;
  EXPECT_EQ(a0, 0.0);
  EXPECT_EQ(a1, M_PI / 2);
  EXPECT_EQ(cx, 123456.789);
  EXPECT_EQ(cy, 9999999.999);
}

// An arc whose two ends are one node is written as any arc, and the developer's trace names it
// with the node in the debug log (asked for with LUMORA_DEBUG_LOG), never on the command line.
TEST(ShellModelFile, AnArcFromANodeBackToItselfIsTracedInTheDebugLog) {
  ShellModel m;
  ShellSegment line;
  line.kind = ShellSegment::kLine;
  line.start = {0, 0, 0};
  line.end = {100, 0, 0};
  ShellSegment round;
  round.kind = ShellSegment::kArc;
  round.center = {50, 0, 0};
  round.radius = 50;
  round.startAngle = 0;
  round.endAngle = 2 * M_PI;
  round.start = round.end = {100, 0, 0};
  m.segments = {line, round};
  const char* tmp = std::getenv("TEST_TMPDIR");
  const std::string log = std::string(tmp ? tmp : "/tmp") + "/shell_debug_" + std::to_string(::getpid()) + ".log";
  std::remove(log.c_str());
  ::setenv("LUMORA_DEBUG_LOG", log.c_str(), 1);
  const std::string text = formatShellModel(m);
  ::unsetenv("LUMORA_DEBUG_LOG");
  EXPECT_NE(text.find("\r\n1 A 1 1 "), std::string::npos) << text;
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Current Index is 1"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("The pt is 100.000000,0.000000,0.000000."), std::string::npos) << lines[1];
  std::remove(log.c_str());
}

}  // namespace
