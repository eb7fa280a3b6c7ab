#include <calccore/MemberModelSketch.h>
#include <calccore/QUNMemberModels.h>
#include <gtest/gtest.h>
#include <iobase/PoleDataIOInfo.h>
#include <sketchlib/CbArchive.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(LUMORA_SOURCE_DIR) + "/platform/iobase/tests/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> strings(const QUNStringArray& a) { return {a.begin(), a.end()}; }

TEST(QUNPoleDivInfo, DefaultModelAndStabilityRule) {
  QUNPoleDivInfo m;
  EXPECT_EQ(m.GetContext(), fixture("mullion_default.txt"));
  m.SetToLength(3.5);
  EXPECT_NE(m.GetContext().find("\n1 0 3.5 1 1 0\n"), std::string::npos);
  QUNStringArray s;
  s.append("old");
  EXPECT_FALSE(QUNPoleDivInfo::CheckNeedCalcStability(m.GetContext(), s));
  EXPECT_EQ(strings(s), (std::vector<std::string>{"支座最大反力组合", "n0", "n1"}));
  const auto text = [](const char* nodes, const char* elements) {
    return std::string("version 16\nsymmetry 1\npoledirect 1\nnodelist\n") + nodes + "elementlist\n" + elements +
           "forcetype 0\n#End of file\n";
  };
  // Standing: held along the member at its foot only.
  EXPECT_TRUE(QUNPoleDivInfo::CheckNeedCalcStability(text("0 0 0 1 1 0\n1 0 4 1 0 0\n", "0 0 1 0\n"), s));
  // The foot is a splice (kind 5): its support does not count.
  EXPECT_FALSE(QUNPoleDivInfo::CheckNeedCalcStability(text("0 0 0 1 1 0\n1 0 4 1 0 0\n", "0 0 1 5\n"), s));
  // No support along the member.
  EXPECT_FALSE(QUNPoleDivInfo::CheckNeedCalcStability(text("0 0 0 1 0 0\n1 0 4 1 0 0\n", "0 0 1 0\n"), s));
  // A text the reader rejects leaves the list alone.
  s.removeAll();
  s.append("x");
  EXPECT_FALSE(QUNPoleDivInfo::CheckNeedCalcStability("version 15\n", s));
  EXPECT_EQ(strings(s), std::vector<std::string>{"x"});
  QUNDoubleArray d;
  EXPECT_EQ(m.GetArrayString(d), "[]");
  d.append(1.5);
  d.append(2);
  EXPECT_EQ(m.GetArrayString(d), "[1.5,2]");
}

// The fixing mode sets where each piece of the member is held along it: hanging, at its highest
// support across it; standing, at its lowest. A sleeve splice (kind 5) starts a piece of its own,
// which is held by itself; a piece without a support across takes its end node.
TEST(QUNPoleDivInfo, FixingModeHoldsEachPieceAtItsTopOrFoot) {
  const auto text = [](const char* nodes, const char* elements) {
    return std::string("version 16\nsymmetry 1\npoledirect 1\nnodelist\n") + nodes + "elementlist\n" + elements +
           "forcetype 0\n#End of file\n";
  };
  const struct {
    const char* nodes;
    const char* elements;
    int mode;
    const char* expected;  // the node list after
    bool stability;
  } cases[] = {
      // One piece over three supports: the top or the foot holds it along.
      {"0 0 0 1 0 0\n1 0 2 1 0 0\n2 0 4 1 1 0\n", "0 0 1 0\n1 1 2 0\n", 1, "0 0 0 1 1 0\n1 0 2 1 0 0\n2 0 4 1 0 0\n",
       true},
      {"0 0 0 1 1 0\n1 0 2 1 1 0\n2 0 4 1 0 0\n", "0 0 1 0\n1 1 2 0\n", 0, "0 0 0 1 0 0\n1 0 2 1 0 0\n2 0 4 1 1 0\n",
       false},
      // A free end above the top support: hanging takes the support, not the end.
      {"0 0 0 1 0 0\n1 0 3.6 1 0 0\n2 0 4 0 0 0\n", "0 0 1 0\n1 1 2 0\n", 0,
       "0 0 0 1 0 0\n1 0 3.6 1 1 0\n2 0 4 0 0 0\n", true},
      // Two pieces joined by a sleeve at node 2 (element 1 starts there): each hangs from its
      // top, or each stands on its foot (the upper piece's foot is node 3, above the sleeve).
      // The stub above the lower piece's bracket is above its support along: the stability rule
      // counts it.
      {"0 0 0 1 0 0\n1 0 3.9 1 0 0\n2 0 4 0 0 0\n3 0 4.1 0 0 0\n4 0 7.8 1 0 0\n",
       "0 0 1 0\n1 1 2 0\n2 2 3 5\n3 3 4 0\n", 0,
       "0 0 0 1 0 0\n1 0 3.9 1 1 0\n2 0 4 0 0 0\n3 0 4.1 0 0 0\n4 0 7.8 1 1 0\n", true},
      // Standing: the lower piece on its foot; the upper one has its only bracket at its top.
      {"0 0 0 1 0 0\n1 0 3.9 1 0 0\n2 0 4 0 0 0\n3 0 4.1 0 0 0\n4 0 7.8 1 0 0\n",
       "0 0 1 0\n1 1 2 0\n2 2 3 5\n3 3 4 0\n", 1,
       "0 0 0 1 1 0\n1 0 3.9 1 0 0\n2 0 4 0 0 0\n3 0 4.1 0 0 0\n4 0 7.8 1 1 0\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.nodes) + " mode " + std::to_string(c.mode));
    QUNPoleDivInfo m;
    m.SetContext(text(c.nodes, c.elements));
    ASSERT_TRUE(m.SetFixingMode(c.mode));
    EXPECT_EQ(m.GetContext(), text(c.expected, c.elements));
    QUNStringArray s;
    EXPECT_EQ(QUNPoleDivInfo::CheckNeedCalcStability(m.GetContext(), s), c.stability);
    EXPECT_EQ(QUNPoleDivInfo::FixingModeOf(m.GetContext()), c.mode);
  }
  // A model that holds the mode keeps its text as written; one the reader rejects is left alone.
  QUNPoleDivInfo m;
  const std::string asWritten = text("0 0 0 1 0 0\n1 0 4.00 1 1 0\n", "0 0 1 0\n");
  m.SetContext(asWritten);
  EXPECT_TRUE(m.SetFixingMode(0));
  EXPECT_EQ(m.GetContext(), asWritten);
  m.SetContext("version 15\n");
  EXPECT_EQ(QUNPoleDivInfo::FixingModeOf(m.GetContext()), -1);
  EXPECT_FALSE(m.SetFixingMode(1));
  EXPECT_EQ(m.GetContext(), "version 15\n");
}

// The generator against the fixtures of the member-model codec, each written by hand from the
// generation rules (L = 3; the b, c, n of each kind as the codec test lists them).
TEST(QUNWinBeamDivInfo, GeneratedModelsAreTheStandardFixtures) {
  struct Case { int kind; double b, c; int n; const char* file; };
  const Case cases[] = {
      {1, 0, 0, 1, "transom_kind01.txt"}, {2, 0, 0, 1, "transom_kind02.txt"},
      {3, 1.5, 0, 1, "transom_kind03.txt"}, {4, 1.5, 0, 1, "transom_kind04.txt"},
      {5, 1.2, 0, 1, "transom_kind05.txt"}, {6, 1.2, 0, 1, "transom_kind06.txt"},
      {7, 0, 2, 2, "transom_kind07.txt"}, {8, 0, 3, 2, "transom_kind08.txt"},
      {9, 1.5, 2, 2, "transom_kind09.txt"}, {10, 2, 2, 2, "transom_kind10.txt"},
      {11, 0.5, 2, 2, "transom_kind11.txt"}, {12, 0.5, 2, 2, "transom_kind12.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QUNWinBeamDivInfo(3, c.kind, c.b, c.c, c.n).GetContext(), fixture(c.file)) << c.file;
  }
  // Kind 9 with b = 0: reference 0; with c = L = 3 and b = 1.5: the division node 1.
  EXPECT_NE(QUNWinBeamDivInfo(3, 9, 0, 2, 2).GetContext().find("\n4 0 0 0 0 0\n"), std::string::npos);
  EXPECT_NE(QUNWinBeamDivInfo(3, 9, 1.5, 3, 2).GetContext().find("\n3 1.5 1 0 0 0\n"), std::string::npos);
  EXPECT_EQ(QUNWinBeamDivInfo(3, 13, 0, 0, 1).GetContext(), "");
  QUNWinBeamDivInfo d;
  EXPECT_NE(d.GetContext().find("\n0 0 0 0 1 0\n1 1 0 1 1 0\n"), std::string::npos);
  const std::string before = d.GetContext();
  d.SetToOwnLength(3, 0, 0, 0, 1);
  EXPECT_EQ(d.GetContext(), before);
  CXPoleDataIOInfo reader;
  ASSERT_TRUE(reader.ReadData(QUNWinBeamDivInfo(4, 2, 0, 0, 1).GetContext()));
  EXPECT_EQ(reader.GetForceType(), 1);
  EXPECT_DOUBLE_EQ(reader.forces[0].position, 2);
}

// Storing always writes version 1 and the text; loading keeps the version read.
TEST(QUNPoleDivInfo, StreamWritesVersionOneWhateverWasLoaded) {
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    out << 7 << std::string("text a");
  }
  mem.Seek(0, 0);
  QUNPoleDivInfo m;
  QUNWinBeamDivInfo b;
  {
    CbArchive in(mem, false);
    m.Serialize(in);
  }
  EXPECT_EQ(m.GetVersion(), 7);
  EXPECT_EQ(m.GetContext(), "text a");
  QUNMemFile again;
  {
    CbArchive out(again, true);
    m.Serialize(out);
  }
  again.Seek(0, 0);
  {
    CbArchive in(again, false);
    b.Serialize(in);
  }
  EXPECT_EQ(b.GetVersion(), 1);
  EXPECT_EQ(b.GetContext(), "text a");
}

}  // namespace

// The book's sketch of a mullion draws the loads the calculation takes and no other.
TEST(MullionModelSketch, DrawsTheCalculatedLoadsOnly) {
  const std::string plain =
      "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 0 0\n1 0 4 1 1 0\nelementlist\n0 0 1 0\nforcetype 0\n";
  const std::string bare = calccore::MullionModelSketch(plain + "#End of file\n", "q");
  ASSERT_FALSE(bare.empty());
  EXPECT_NE(calccore::MullionModelSketch(plain + "loadlist\n0 1 1 2 1.5\n#End of file\n", "q"), bare);
  // A load of another kind is kept in the text but not calculated, so not drawn.
  EXPECT_EQ(calccore::MullionModelSketch(plain + "loadlist\n0 2 1 2 1.5\n#End of file\n", "q"), bare);
}

// The sketch is printed as high as the mullion's 图形绘制尺寸 asks, also for a short member and
// a tall setting; a height the paper's width cannot take is drawn as high as it can.
TEST(MullionModelSketch, IsPrintedAtTheHeightAsked) {
  const std::string model =
      "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 1.2 1 0 0\n2 0 3.9 1 0 0\nelementlist\n0 0 1 "
      "0\n1 1 2 0\nforcetype 0\n#End of file\n";
  for (const double height : {80.0, 130.0, 180.0}) {
    SCOPED_TRACE(height);
    const std::string picture = calccore::MullionModelSketch(model, "水平荷载 q", height);
    ASSERT_FALSE(picture.empty());
    // \pichgoal in twips: 130 mm = 130 × 1440/25.4 = 7370.
    EXPECT_NE(picture.find("\\pichgoal" + std::to_string(std::lround(height * 1440 / 25.4)) + "\r\n"),
              std::string::npos);
    EXPECT_NEAR(calccore::PictureHeightMm(picture), height, 0.05);
  }
  EXPECT_LT(calccore::PictureHeightMm(calccore::MullionModelSketch(model, "q", 2000)), 2000);
}
