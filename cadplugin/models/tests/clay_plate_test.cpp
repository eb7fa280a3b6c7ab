// The clay-plate section model: a plate 300 x 30 with one round hole, drawn with its lower-left
// corner at (1000,500), against a file written by hand; the closure check; the prompts' refusals.
#include <gtest/gtest.h>

#include "ClayPlate.h"
#include "ModelCommands.h"
#include "ModelTestKit.h"
#include "fixtures.h"

namespace fs = std::filesystem;
using namespace linewright::models;
using modeltest::crlf;

namespace {

// Picked in the order bottom (0), right (1), left (2), hole (3), top (4); moved by (-1000,-500).
// Nodes of the lines in that order: (0,0) 0, (300,0) 1, (300,30) 2, (0,30) 3; the circle has
// none. Outer contour head to tail from the bottom: 0 1 4 2, turned to begin with the top, the
// wind-load curve: 4 2 0 1. Slots (Enter: three) on the bottom, the right and the left side.
const char* const kZ = "0.0000000000000000e+000";
const std::string kPlateFile = crlf(
    std::string("#This is a simple Pylex ClayPlate Finite Element Analysis Model\n#current version\nversion 28\n"
                "# analysis type\nanalysis type: 'ClayPlate Data'\n# NodeNb X Y Z\nnodelist\n") +
    "0 " + kZ + " " + kZ + " " + kZ + " \n"
    "1 3.0000000000000000e+002 " + kZ + " " + kZ + " \n"
    "2 3.0000000000000000e+002 3.0000000000000000e+001 " + kZ + " \n"
    "3 " + kZ + " 3.0000000000000000e+001 " + kZ + " \n"
    "# Segment Type Node1 Node2 \nelementlist\n0 L 0 1\n1 L 1 2\n2 L 3 0\n"
    "3 C 1.0000000000000000e+001 1.5000000000000000e+002 1.5000000000000000e+001 " + kZ + "\n4 L 2 3\n"
    "#Section curves\nsectioncurves\n4 4 2 0 1\n#holeinfo ind Nb segind ...\nholelist\n0 1 3\n"
    "#load surface NB segind ...\nloadcurves\n1 4\n#boundaryinfo ind Nb segind ...\nboundarylist\n"
    "0 1 0\n1 1 1\n2 1 2\n#End of file\n");

struct Plate : modeltest::DrawingCase {
  void SetUp() override {
    DrawingCase::SetUp();
    fixtures::line(db, {1000, 500, 0}, {1300, 500, 0});
    fixtures::line(db, {1300, 500, 0}, {1300, 530, 0});
    fixtures::line(db, {1000, 530, 0}, {1000, 500, 0});
    fixtures::add(db, new AcDbCircle({1150, 515, 0}, AcGeVector3d::kZAxis, 10));
    fixtures::line(db, {1300, 530, 0}, {1000, 530, 0});
    fixtures::line(db, {2000, 0, 0}, {2100, 0, 0});  // not part of the plate
  }
  const std::vector<std::string> section = {"1150,500", "1300,515", "1000,515", "1160,515", "1150,530", ""};
};

TEST_F(Plate, SectionWithAHoleGivesTheHandWrittenFile) {
  const fs::path file = dir / "plate.txt";
  ed.queueAnswers(section);
  ed.queueAnswers({"2050,0", "", "R", "1150,530", "",  // a line off the plate, retried
                   "6", "",                              // six slots refused; Enter: three
                   "1150,500", "", "1300,515", "", "1000,515", "", "1", "1160,515", "", file.string()});
  linewright::cmdClayPlate();
  EXPECT_EQ(ed.pendingAnswers(), 0u) << ed.transcript();
  EXPECT_NE(ed.transcript().find("挂码槽口数量太多,检查是否输入有误!"), std::string::npos);
  EXPECT_EQ(modeltest::readFile(file), kPlateFile) << ed.transcript();
}

TEST_F(Plate, CancelOrAnOpenSectionWritesNothing) {
  const fs::path file = dir / "plate.txt";
  // Cancel at the retry box; a negative hole count cancelled; an open section (the top left out).
  for (const auto& answers : {std::vector<std::string>{"2050,0", "", "C"},
                              std::vector<std::string>{"1150,530", "", "", "1150,500", "", "1300,515", "", "1000,515",
                                                       "", "-1", "C"}}) {
    ed.clearAnswers();
    ed.queueAnswers(section);
    ed.queueAnswers(answers);
    ed.queueAnswers({file.string()});
    linewright::cmdClayPlate();
    EXPECT_EQ(ed.pendingAnswers(), 1u) << ed.transcript();
    EXPECT_FALSE(fs::exists(file));
  }
  ed.clearAnswers();
  ed.clearTranscript();
  ed.queueAnswers({"1150,500", "1300,515", "1000,515", "", file.string()});
  linewright::cmdClayPlate();
  EXPECT_NE(ed.transcript().find("当前选择的陶板断面不闭合,有2个不闭合点,请检查!"), std::string::npos)
      << ed.transcript();
  EXPECT_FALSE(fs::exists(file));
}

TEST(ClayPlateSection, ZeroHolesAndAContourWhoseWindCurveIsOnAHole) {
  // A 10 x 10 square of lines and a circle; the wind-load curve is the circle, the hole, so the
  // contour stays as ordered from its first curve; then the same without holes.
  CCeramicplate m;
  auto line = [](AcGePoint3d a, AcGePoint3d b) {
    ShellSegment s;
    s.start = a;
    s.end = b;
    return s;
  };
  m.curves = {line({10, 0, 0}, {10, 10, 0}), line({0, 0, 0}, {10, 0, 0}), line({0, 10, 0}, {0, 0, 0}),
              line({10, 10, 0}, {0, 10, 0})};
  ShellSegment circle;
  circle.kind = ShellSegment::kCircle;
  circle.center = {5, 5, 0};
  circle.radius = 2;
  m.curves.push_back(circle);
  EXPECT_EQ(openEnds(m.curves), 0);
  m.wind = {4};
  m.holes = {{4}};
  std::string text = formatClayPlate(m);
  EXPECT_NE(text.find("sectioncurves\r\n4 0 3 2 1\r\n"), std::string::npos) << text;
  m.holes.clear();
  text = formatClayPlate(m);
  EXPECT_NE(text.find("holelist\r\n#load"), std::string::npos) << text;
  m.curves[0].end = {10, 9.99, 0};  // a gap at one corner: two open ends
  EXPECT_EQ(openEnds(m.curves), 2);
}

}  // namespace
