#include <gtest/gtest.h>
#include <iobase/PoleDataIOInfo.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(LUMORA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The twelve standard transom models (L = 3 m; kinds 3/4 b = 1.5; 5/6 b = 1.2; 7 c = 2, n = 2;
// 8 c = L = 3, n = 2; 9 b = 1.5, 10 b = 2, 11/12 b = 0.5, all c = 2, n = 2). Each row is what
// the generator's rules give by hand: the node positions in order (the reference line last
// for kinds 9 to 12, its y holding the reference), node 0 fixed or pinned, and the loads.
struct KindCase {
  const char* file;
  bool fixed;
  std::vector<double> x;
  double refY;  // y of the last node (the reference for kinds 9-12, else 0)
  int elements;
  bool loads;
};

TEST(PoleDataIOInfo, StandardTransomModels) {
  const KindCase cases[] = {
      {"transom_kind01.txt", true, {0, 3}, 0, 1, false},
      {"transom_kind02.txt", true, {0, 3}, 0, 1, true},
      {"transom_kind03.txt", true, {0, 1.5, 3}, 0, 2, false},
      {"transom_kind04.txt", true, {0, 1.5, 3}, 0, 2, true},
      {"transom_kind05.txt", false, {0, 1.2, 3}, 0, 2, false},
      {"transom_kind06.txt", false, {0, 1.2, 3}, 0, 2, true},
      // K = L - c = 1, P = c/n = 1: nodes at K, K + P and L.
      {"transom_kind07.txt", true, {0, 1, 2, 3}, 0, 3, false},
      // c = L: no node at K = 0; P = 1.5.
      {"transom_kind08.txt", true, {0, 1.5, 3}, 0, 2, true},
      // b = 1.5 lies inside the part from 1 to 2 (0.5 beyond X - P): inserted as node 2, and the
      // reference is -2.
      {"transom_kind09.txt", true, {0, 1, 1.5, 2, 3, 1.5}, -2, 4, false},
      // b = 2 falls on the division node 2: nothing inserted, reference 2.
      {"transom_kind10.txt", true, {0, 1, 2, 3, 2}, 2, 3, true},
      // b = 0.5 before K: node 1 at b first, reference -1.
      {"transom_kind11.txt", false, {0, 0.5, 1, 2, 3, 0.5}, -1, 4, false},
      {"transom_kind12.txt", false, {0, 0.5, 1, 2, 3, 0.5}, -1, 4, true},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = fixture(c.file);
    CXPoleDataIOInfo m;
    ASSERT_TRUE(m.ReadData(text)) << m.ErrorText();
    EXPECT_EQ(m.poleDirect, 0);
    ASSERT_EQ(m.nodes.size(), c.x.size());
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_DOUBLE_EQ(m.nodes[i].x, c.x[i]);
    EXPECT_DOUBLE_EQ(m.nodes.back().y, c.refY);
    EXPECT_EQ(m.nodes[0], (CXPoleDataIOInfo::Node{0, 0, 1, 1, c.fixed ? 1 : 0}));
    ASSERT_EQ(static_cast<int>(m.elements.size()), c.elements);
    for (int k = 0; k < c.elements; ++k)
      EXPECT_EQ(m.elements[k], (CXPoleDataIOInfo::Element{k, k + 1, 0}));
    EXPECT_EQ(m.GetForceType(), c.loads ? 1 : 0);
    if (c.loads) {
      using Mark = CXPoleDataIOInfo::Mark;
      EXPECT_EQ(m.forces, (std::vector<Mark>{{1, 1.5, 0}, {0, 1.5, 0}}));
      EXPECT_TRUE(m.boards.empty());
      EXPECT_EQ(m.borders, (std::vector<Mark>{{1, 0, 0}, {0, 0, 0}, {1, 3, 0}, {0, 3, 0}}));
    }
    EXPECT_EQ(m.WriteData(), text);
  }
}

TEST(PoleDataIOInfo, DefaultMullionModel) {
  CXPoleDataIOInfo m;
  ASSERT_TRUE(m.ReadData(fixture("mullion_default.txt")));
  EXPECT_EQ(m.poleDirect, 1);
  EXPECT_EQ(m.nodes, (std::vector<CXPoleDataIOInfo::Node>{{0, 0, 1, 0, 0}, {0, 4, 1, 1, 0}}));
  EXPECT_EQ(m.WriteData(), fixture("mullion_default.txt"));
}

// A model edited in the mullion editor: an element load factor and concentrated loads. The text
// of a model without either is the one earlier versions wrote, byte for byte.
TEST(PoleDataIOInfo, LoadFactorsAndEditorLoads) {
  const std::string text =
      "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 0 0\n1 0 1.5 1 0 0\n2 0 4 1 1 0\n"
      "elementlist\n0 0 1 0 1.25\n1 1 2 2\nforcetype 0\nloadlist\n0 1 1 2.5 -3\n1 1 4 0.75 1.5\n#End of file\n";
  CXPoleDataIOInfo m;
  ASSERT_TRUE(m.ReadData(text)) << m.ErrorText();
  EXPECT_EQ(m.elements, (std::vector<CXPoleDataIOInfo::Element>{{0, 1, 0, 1.25}, {1, 2, 2, 1}}));
  EXPECT_EQ(m.loads, (std::vector<CXPoleDataIOInfo::Load>{{1, 1, 2.5, -3}, {1, 4, 0.75, 1.5}}));
  EXPECT_EQ(m.WriteData(), text);
  // The load list follows the panel sections of a concentrated-load model.
  m.forceType = 1;
  m.boards = {{1, 2, 0}};
  const std::string withPanels = m.WriteData();
  EXPECT_NE(withPanels.find("boardlist\n0 1 2 0\nborderlist\nloadlist\n0 1 1 2.5 -3\n"), std::string::npos);
  CXPoleDataIOInfo back;
  ASSERT_TRUE(back.ReadData(withPanels)) << back.ErrorText();
  EXPECT_EQ(back, m);
  // Old texts: factor 1, no loads, the same bytes back.
  ASSERT_TRUE(m.ReadData(fixture("mullion_default.txt")));
  EXPECT_EQ(m.elements[0].factor, 1);
  EXPECT_TRUE(m.loads.empty());
  EXPECT_EQ(m.WriteData(), fixture("mullion_default.txt"));
  // Refused: a direction outside 1..4, a short load line, a factor that is no number, six items.
  const CXPoleDataIOInfo before = m;
  for (const auto& [from, to] : {std::pair{"0 1 1 2.5 -3", "0 1 5 2.5 -3"}, {"0 1 1 2.5 -3", "0 1 1 2.5"},
                                 {"0 0 1 0 1.25", "0 0 1 0 x"}, {"0 0 1 0 1.25", "0 0 1 0 1.25 1"}}) {
    std::string bad = text;
    bad.replace(bad.find(from), std::string(from).size(), to);
    EXPECT_FALSE(m.ReadData(bad)) << to;
    EXPECT_EQ(m, before);
  }
}

TEST(PoleDataIOInfo, NumbersWriteAsADefaultStreamDoes) {
  const std::pair<double, const char*> cases[] = {
      {4, "4"}, {3.25, "3.25"}, {1.0 / 3, "0.333333"}, {1e-5, "1e-05"}, {123456, "123456"},
      {1.5e6, "1.5e+06"}, {-0.5, "-0.5"}, {0.0001, "0.0001"},
  };
  for (const auto& [v, text] : cases) {
    // 1/3 is widened to read back exactly; the rest keep the stream's form.
    if (v == 1.0 / 3) {
      EXPECT_EQ(CXPoleDataIOInfo::FormatNumber(v), "0.3333333333333333");
      EXPECT_EQ(CXPoleDataIOInfo::FormatNumber(0.333333), text);
    } else {
      EXPECT_EQ(CXPoleDataIOInfo::FormatNumber(v), text);
    }
  }
  // A model with values of more digits than six still reads back as itself.
  CXPoleDataIOInfo m, back;
  m.nodes = {{0, 0, 1, 1, 1}, {0, 3.14159265358979, 0, 1, 0}, {1e-7, 1234567.5, 0, 0, 0}};
  m.elements = {{0, 1, 0}, {1, 2, 3}};
  m.forceType = 1;
  m.boards = {{1, 2.0 / 3, 0.1}};
  ASSERT_TRUE(back.ReadData(m.WriteData())) << back.ErrorText();
  EXPECT_EQ(back, m);
}

TEST(PoleDataIOInfo, BadTextsAreRejectedWithTheirLineAndNothingHalfRead) {
  const std::string good = fixture("transom_kind02.txt");
  CXPoleDataIOInfo m;
  ASSERT_TRUE(m.ReadData(good));
  const CXPoleDataIOInfo before = m;
  const auto replaceLine = [&](int line, const std::string& with) {
    std::string t = good;
    std::size_t p = 0;
    for (int i = 1; i < line; ++i) p = t.find('\n', p) + 1;
    return t.replace(p, t.find('\n', p) - p, with);
  };
  struct Bad { std::string text; int line; };
  const Bad cases[] = {
      {"", 1},
      {"version 15\n", 1},
      {replaceLine(2, "symmetry"), 2},
      {replaceLine(3, "poledirect 2"), 3},
      {replaceLine(4, "nodes"), 4},
      {replaceLine(5, "0 0 0 1 1 2"), 5},          // restraint outside 0/1
      {replaceLine(5, "0 0 0 1 1"), 5},            // too few items
      {replaceLine(5, "0  0 0 1 1 1"), 5},         // two spaces
      {replaceLine(5, "0 0 0 1 1 1 "), 5},         // trailing space
      {replaceLine(6, "2 3 0 0 0 0"), 6},          // numbering
      {replaceLine(6, "1 nan 0 0 0 0"), 6},
      {replaceLine(6, "1 1e999 0 0 0 0"), 6},      // not finite
      {replaceLine(6, "1 0x3 0 0 0 0"), 6},
      {replaceLine(6, "1 3 0 0 0 0\r"), 6},        // CR LF line end
      {replaceLine(8, "0 0 2 0"), 8},              // no node 2
      {replaceLine(8, "0 1 1 0"), 8},              // an element on one node
      {replaceLine(8, "0 0 1 -1"), 8},
      {replaceLine(9, "forcetype 3"), 9},
      {replaceLine(12, "1 0 1.5"), 12},            // force line short
      {replaceLine(13, "board"), 13},
      {replaceLine(15, "0 2 0 0"), 15},            // side flag
      {good.substr(0, good.size() - 1), 19},       // last line without its line feed
      {good + "extra\n", 20},
      {good.substr(0, good.find("#End")), 19},     // no end line
      {replaceLine(9, "forcetype 0"), 10},         // load sections without force type 1
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.text);
    EXPECT_FALSE(m.ReadData(b.text));
    EXPECT_EQ(m.ErrorLine(), b.line) << m.ErrorText();
    EXPECT_EQ(m.ErrorText().rfind("第 " + std::to_string(b.line) + " 行：", 0), 0u);
    EXPECT_EQ(m, before);
  }
  EXPECT_FALSE(m.ReadData(nullptr, 5));
}

}  // namespace
