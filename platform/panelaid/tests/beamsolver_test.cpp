// The beam functions against the closed forms of the handbooks. EI = 70000 N/mm2 x 1e7 mm4
// = 700 kN·m2 throughout, q = 2 kN/m, L = 4 m unless a case says otherwise.
#include <exprcalc/Interpreter.h>
#include <gtest/gtest.h>
#include <iobase/PoleDataIOInfo.h>
#include <panelaid/Panelaid.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kEI = 700;  // kN·m2

struct N { double x, y; int fx, fy, fr; };
struct E { int a, b, kind; };

std::string model(int poleDirect, const std::vector<N>& nodes, const std::vector<E>& elems,
                  const std::string& loadSections = "") {
  CXPoleDataIOInfo m;
  m.poleDirect = poleDirect;
  for (const N& n : nodes) m.nodes.push_back({n.x, n.y, n.fx, n.fy, n.fr});
  for (const E& e : elems) m.elements.push_back({e.a, e.b, e.kind});
  std::string t = m.WriteData();
  if (!loadSections.empty()) t.replace(t.find("forcetype 0\n"), 12, "forcetype 1\n" + loadSections);
  return t;
}

// A horizontal member on supports at the given x (pinned, or fixed where asked).
std::string beam(const std::vector<double>& xs, const std::vector<int>& support) {
  std::vector<N> n;
  std::vector<E> e;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const int s = support[i];  // 0 free, 1 pinned, 2 fixed
    n.push_back({xs[i], 0, s >= 1 && i == 0 ? 1 : 0, s >= 1 ? 1 : 0, s == 2 ? 1 : 0});
    if (i) e.push_back({static_cast<int>(i) - 1, static_cast<int>(i), 0});
  }
  return model(0, n, e);
}

struct FeBeamTest : ::testing::Test {
  FeBeamTest() {
    QZUtil::InitBaseFunction(&in);
    QZUtil::InitMyFEFunction(&in);
  }
  double fe(const std::string& m, const std::string& loads, const std::string& what, int node = -1) {
    in.setValue("MODEL", QZUtil::Value::text(m));
    std::string call = "feBeam(MODEL, 70000, 1e7, 1000, " + loads + ", '" + what + "'";
    if (node >= 0) call += ", " + std::to_string(node);
    return in.evaluate(call + ")").number();
  }
  QZUtil::CXInterpreter in;
};

TEST_F(FeBeamTest, SingleSpansAgainstClosedForms) {
  const double q = 2, L = 4, P = 5;
  struct Case {
    const char* name;
    std::string model, loads;
    double M, V, f, span;
  };
  // Propped cantilever (fixed at 0, pinned at L): w = q x^2 (3L^2 - 5Lx + 2x^2) / (48 EI),
  // largest at x = 0.5785 L.
  double wp = 0;
  for (int i = 0; i <= 100000; ++i) {
    const double x = L * i / 100000;
    wp = std::max(wp, q * x * x * (3 * L * L - 5 * L * x + 2 * x * x) / (48 * kEI));
  }
  const Case cases[] = {
      {"simply supported, uniform", beam({0, L}, {1, 1}), "[['q', -2]]",
       q * L * L / 8, q * L / 2, 5 * q * std::pow(L, 4) / (384 * kEI) * 1000, L * 1000},
      {"simply supported, mid-span load", beam({0, L}, {1, 1}), "[['p', 5, 2]]",
       P * L / 4, P / 2, P * L * L * L / (48 * kEI) * 1000, L * 1000},
      {"fixed-fixed, uniform", beam({0, L}, {2, 2}), "[['q', 2]]",
       q * L * L / 12, q * L / 2, q * std::pow(L, 4) / (384 * kEI) * 1000, L * 1000},
      {"propped cantilever, uniform", beam({0, L}, {2, 1}), "[['q', 2]]",
       q * L * L / 8, 5 * q * L / 8, wp * 1000, L * 1000},
      // A cantilever's limit length is twice its length.
      {"cantilever, tip load", beam({0, L}, {2, 0}), "[['p', 5, 4]]",
       P * L, P, P * L * L * L / (3 * kEI) * 1000, 2 * L * 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(fe(c.model, c.loads, "M"), c.M, c.M * 1e-6);
    EXPECT_NEAR(fe(c.model, c.loads, "V"), c.V, c.V * 1e-6);
    EXPECT_NEAR(fe(c.model, c.loads, "f"), c.f, c.f * 1e-4);
    EXPECT_NEAR(fe(c.model, c.loads, "fs"), c.f, c.f * 1e-4);
    EXPECT_DOUBLE_EQ(fe(c.model, c.loads, "fspan"), c.span);
  }
  // Propped cantilever reactions: 5qL/8 at the fixed end, 3qL/8 at the pin, qL^2/8 at the wall.
  const std::string pc = beam({0, L}, {2, 1});
  EXPECT_NEAR(fe(pc, "[['q', 2]]", "R", 0), -5 * q * L / 8, 1e-9);
  EXPECT_NEAR(fe(pc, "[['q', 2]]", "R", 1), -3 * q * L / 8, 1e-9);
  EXPECT_NEAR(std::fabs(fe(pc, "[['q', 2]]", "RM", 0)), q * L * L / 8, 1e-9);
  EXPECT_NEAR(fe(pc, "[['q', 2]]", "Mx"), 0, 1e-12);
}

TEST_F(FeBeamTest, ContinuousBeams) {
  const double q = 2, L = 4;
  // Two equal spans: support moment qL^2/8, reactions 3qL/8, 10qL/8, 3qL/8, deflection
  // qL^4/(185 EI) (the propped cantilever's, by symmetry).
  const std::string two = beam({0, L, 2 * L}, {1, 1, 1});
  EXPECT_NEAR(fe(two, "[['q', 2]]", "M"), q * L * L / 8, 1e-9);
  EXPECT_NEAR(fe(two, "[['q', 2]]", "Mx"), L, 1e-9);
  EXPECT_NEAR(fe(two, "[['q', 2]]", "R", 1), -10 * q * L / 8, 1e-9);
  EXPECT_NEAR(fe(two, "[['q', 2]]", "R"), 10 * q * L / 8, 1e-9);
  EXPECT_NEAR(fe(two, "[['q', 2]]", "V"), 5 * q * L / 8, 1e-9);
  EXPECT_NEAR(fe(two, "[['q', 2]]", "f"), 0.0054161 * q * std::pow(L, 4) / kEI * 1000, 1e-4);
  // Three equal spans: support moments qL^2/10, reactions 0.4qL and 1.1qL. The end span is a
  // simple span under q and the support moment qL^2/10 at its inner end:
  // w = q x (L^3 - 2Lx^2 + x^3)/(24 EI) - M x (L^2 - x^2)/(6 L EI), 0.00688 qL^4/EI at 0.446 L
  // (0.677 qL^4/(100 EI) is its value at mid-span).
  double w3 = 0;
  for (int i = 0; i <= 100000; ++i) {
    const double x = L * i / 100000, M = q * L * L / 10;
    w3 = std::max(w3, q * x * (L * L * L - 2 * L * x * x + x * x * x) / (24 * kEI) - M * x * (L * L - x * x) / (6 * L * kEI));
  }
  const std::string three = beam({0, L, 2 * L, 3 * L}, {1, 1, 1, 1});
  EXPECT_NEAR(fe(three, "[['q', 2]]", "M"), q * L * L / 10, 1e-9);
  EXPECT_NEAR(fe(three, "[['q', 2]]", "R", 0), -0.4 * q * L, 1e-9);
  EXPECT_NEAR(fe(three, "[['q', 2]]", "R", 1), -1.1 * q * L, 1e-9);
  EXPECT_NEAR(fe(three, "[['q', 2]]", "fs"), w3 * 1000, w3 * 1e-5 * 1000);
  EXPECT_DOUBLE_EQ(fe(three, "[['q', 2]]", "fspan"), L * 1000);
  // Unequal spans of 4 and 2 m: the three-moment equation gives q(L1^3 + L2^3)/(8(L1 + L2)).
  EXPECT_NEAR(fe(beam({0, 4, 6}, {1, 1, 1}), "[['q', 2]]", "M"), 2 * (64.0 + 8) / (8 * 6), 1e-9);
}

TEST_F(FeBeamTest, HingesSpringsAndCombinations) {
  const double L = 4, P = 6;
  // Two cantilevers of L/2 joined by a hinge carrying P: each takes P/2.
  const std::string gerber = model(0, {{0, 0, 1, 1, 1}, {2, 0, 0, 0, 0}, {4, 0, 1, 1, 1}}, {{0, 1, 2}, {1, 2, 0}});
  EXPECT_NEAR(fe(gerber, "[['p', 6, 2]]", "M"), P / 2 * L / 2, 1e-9);
  EXPECT_NEAR(fe(gerber, "[['p', 6, 2]]", "f"), P / 2 * 8 / (3 * kEI) * 1000, 1e-6);
  // A hinge at the start of the second element works the same.
  const std::string gerber2 = model(0, {{0, 0, 1, 1, 1}, {2, 0, 0, 0, 0}, {4, 0, 1, 1, 1}}, {{0, 1, 0}, {1, 2, 1}});
  EXPECT_NEAR(fe(gerber2, "[['p', 6, 2]]", "M"), P / 2 * L / 2, 1e-9);
  // A cantilever whose tip rests on a spring k: tip deflection P / (k + 3EI/L^3).
  const double k = 50;
  const std::string cant = beam({0, L}, {2, 0});
  EXPECT_NEAR(fe(cant, "[['p', 6, 4], ['spring', 1, 'y', 50]]", "f"), P / (k + 3 * kEI / 64) * 1000, 1e-9);
  EXPECT_NEAR(fe(cant, "[['p', 6, 4], ['spring', 1, 'y', 50]]", "R", 1), -k * P / (k + 3 * kEI / 64), 1e-9);
  // Combinations scale their terms: 1.4 x 1 + 1.0 x 0.6 kN/m is 2 kN/m.
  const std::string ss = beam({0, L}, {1, 1});
  EXPECT_NEAR(fe(ss, "[[1.4, [['q', 1]]], [1.0, [['q', 0.6]]]]", "M"), 4, 1e-9);
  // A partial load over the right half: Ra = qc^2/(2L) with c = 2 from the right.
  EXPECT_NEAR(fe(ss, "[['q', 2, 2, 4]]", "R", 0), -2 * 2 * 2 / (2 * L) * 1, 1e-9);
  // Hinges at both ends of both halves of a simply supported beam: a mechanism.
  const std::string mech = model(0, {{0, 0, 1, 1, 0}, {2, 0, 0, 0, 0}, {4, 0, 0, 1, 0}}, {{0, 1, 2}, {1, 2, 0}});
  EXPECT_THROW(fe(mech, "[['q', 1]]", "M"), QZUtil::ExprError);
}

TEST_F(FeBeamTest, MullionAxialLoadAndSplice) {
  // A mullion hanging from its head (the default model) with its own weight 0.1 kN/m along
  // it: tension gL at the head, all of it taken by the head support.
  const std::string hang = model(1, {{0, 0, 1, 0, 0}, {0, 4, 1, 1, 0}}, {{0, 1, 0}});
  EXPECT_NEAR(fe(hang, "[['n', -0.1], ['q', 1.5]]", "N"), 0.4, 1e-9);
  EXPECT_NEAR(fe(hang, "[['n', -0.1], ['q', 1.5]]", "RN", 1), 0.4, 1e-9);
  EXPECT_NEAR(fe(hang, "[['n', -0.1], ['q', 1.5]]", "M"), 1.5 * 16 / 8, 1e-9);
  // The same mullion with its axial force at the section of largest moment: mid-height, gL/2.
  EXPECT_NEAR(fe(hang, "[['n', -0.1], ['q', 1.5]]", "NM"), 0.2, 1e-9);
  // Held at both ends along it, but spliced at the foot: the foot carries nothing along it.
  const std::string splice = model(1, {{0, 0, 1, 1, 0}, {0, 4, 1, 1, 0}}, {{0, 1, 5}});
  EXPECT_NEAR(fe(splice, "[['n', -0.1]]", "RN", 0), 0, 1e-9);
  EXPECT_NEAR(fe(splice, "[['n', -0.1]]", "RN", 1), 0.4, 1e-9);
}

TEST_F(FeBeamTest, PanelEdgesAndForcesOfTheTransomModel) {
  // Cantilevered transom of 3 m (standard kind 2): one panel 3 m wide and 1.2 m high above
  // (side 1) passes a trapezoid of peak q x 0.6 rising over 0.6 m; its resultant
  // 0.6 x (3 - 0.6) = 1.44 kN acts at 1.5 m, so the root moment is 2.16 kN·m at q = 1 kN/m2.
  const std::string kind2 = model(0, {{0, 0, 1, 1, 1}, {3, 0, 0, 0, 0}}, {{0, 1, 0}},
                                   "forcelist\n0 1 1.5 0\n1 0 1.5 0\nboardlist\nborderlist\n"
                                   "0 1 0 0\n1 0 0 0\n2 1 3 0\n3 0 3 0\n");
  EXPECT_NEAR(fe(kind2, "[['edge', 1, 1.2, 1]]", "M"), 2.16, 1e-9);
  EXPECT_NEAR(fe(kind2, "[['edge', 1, 1.2, 1]]", "R", 0), -1.44, 1e-9);
  // A panel lower than wide sends a triangle: 3 m high gives c = 1.5, resultant 2.25 kN.
  EXPECT_NEAR(fe(kind2, "[['edge', 1, 3, 0]]", "R", 0), -2.25, 1e-9);
  // The model's point loads of one direction flag: 5 kN at 1.5 m.
  EXPECT_NEAR(fe(kind2, "[['force', 5, 1]]", "M"), 7.5, 1e-9);
  // beamForces lists the loads a book shows: the generator's zero lines are placeholders, not loads.
  in.setValue("MODEL", QZUtil::Value::text(kind2));
  EXPECT_EQ(in.evaluate("len(beamForces(MODEL, 1))").number(), 0);
  std::string loaded = kind2;
  loaded.replace(loaded.find("0 1 1.5 0\n"), 10, "0 1 1.5 0.54\n");
  in.setValue("MODEL", QZUtil::Value::text(loaded));
  EXPECT_EQ(in.evaluate("beamForces(MODEL, 1) == [[1.5, 0.54]]").number(), 1);
  EXPECT_EQ(in.evaluate("len(beamForces(MODEL, 0))").number(), 0);
  EXPECT_THROW(in.evaluate("beamForces('version 16', 1)"), QZUtil::ExprError);
}

// What a book states of a member model: its nodes with their restraints across and along it, its
// elements, the spans between the supports across it, and every support's reactions.
TEST_F(FeBeamTest, TheModelAndEverySupportReactionForTheBook) {
  // A mullion held at its foot across (a sleeve), at 3.7 m across and along (the main bracket)
  // and at 4.2 m across (the second bracket); a reference node 3 that no element uses.
  const std::string m = model(1, {{0, 0, 1, 0, 0}, {0, 3.7, 1, 1, 0}, {0, 4.2, 1, 0, 0}, {0.5, 9, 1, 1, 1}},
                              {{0, 1, 0}, {1, 2, 1}});
  in.setValue("MODEL", QZUtil::Value::text(m));
  auto is = [&](const std::string& expr) { return in.evaluate(expr).number() == 1; };
  EXPECT_TRUE(is("beamNodes(MODEL) == [[0, 0, 1, 0, 0], [1, 3.7, 1, 1, 0], [2, 4.2, 1, 0, 0]]"));
  EXPECT_TRUE(is("beamElements(MODEL)[2][1] == 1 and beamElements(MODEL)[2][4] == 1"));
  EXPECT_NEAR(in.evaluate("beamElements(MODEL)[2][5]").number(), 0.5, 1e-12);
  EXPECT_TRUE(is("len(beamSpans(MODEL)) == 2 and beamSpans(MODEL)[1][4] == 0"));
  EXPECT_NEAR(in.evaluate("beamSpans(MODEL)[2][3]").number(), 0.5, 1e-12);
  // Supported at 1 m and 3 m of a 4 m member: cantilevers at both ends.
  in.setValue("MODEL", QZUtil::Value::text(beam({0, 1, 3, 4}, {0, 1, 1, 0})));
  EXPECT_TRUE(is("[beamSpans(MODEL)[1][4], beamSpans(MODEL)[2][4], beamSpans(MODEL)[3][4]] == [1, 0, 1]"));
  EXPECT_THROW(in.evaluate("beamNodes('version 16')"), QZUtil::ExprError);

  // By hand, rigid elements under q = 2 kN/m on spans of 3.7 and 0.5 m, by the three-moment
  // equation: MB = q(L1^3 + L2^3)/(8(L1 + L2)) = 2 x 50.778/33.6 = 3.0225 kN·m;
  // RA = qL1/2 - MB/L1 = 3.7 - 0.8169 = 2.8831; RC = qL2/2 - MB/L2 = 0.5 - 6.0450 = -5.5450
  // (pulled back); RB = q(L1 + L2) - RA - RC = 8.4 - 2.8831 + 5.5450 = 11.0619 kN, more than
  // the whole load. Reactions are what the supports give the member (+x with the load: negative);
  // the weight 0.1 kN/m x 4.2 m = 0.42 kN goes to node 1, the only one held along the member.
  const std::string rigid = model(1, {{0, 0, 1, 0, 0}, {0, 3.7, 1, 1, 0}, {0, 4.2, 1, 0, 0}}, {{0, 1, 0}, {1, 2, 0}});
  in.setValue("MODEL", QZUtil::Value::text(rigid));
  const QZUtil::Value all = in.evaluate("feBeam(MODEL, 70000, 1e7, 1000, [['q', 2], ['n', -0.1]], 'Rall')");
  ASSERT_EQ(all.items().size(), 3u);
  const double expected[][4] = {{0, 0, -2.8831, 0}, {1, 3.7, -11.0619, 0.42}, {2, 4.2, 5.5450, 0}};
  for (std::size_t k = 0; k < 3; ++k)
    for (std::size_t j = 0; j < 4; ++j)
      EXPECT_NEAR(all.items()[k].items()[j].number(), expected[k][j], 1e-4) << k << " " << j;
  EXPECT_EQ(fe(rigid, "[['q', 2]]", "Rnode"), 1);
}

// The whole transverse load a book checks the reactions against, from the terms alone: on a
// 4 m beam pinned at both ends, by hand.
TEST_F(FeBeamTest, TheWholeTransverseLoadIsSummedFromTheTerms) {
  const std::string m = beam({0, 4}, {1, 1});
  const struct { const char* loads; double total; } cases[] = {
      {"[['q', 2]]", 8},                            // 2 × 4
      {"[['q', 2, 1, 3], ['p', 1.5, 1]]", 5.5},     // 2 × 2 + 1.5
      {"[['trap', 1, 0, 4, 1]]", 3},                // 1 × (4 - 1)
      {"[['trap', 1, 0, 4, 2]]", 2},                // the triangle 1 × 4/2
      {"[['trap', 1, 0, 2, 2]]", 1},                // ramps longer than half meet at 1 m: 1 × 2/2
      {"[[1.4, [['q', 1]]], ['n', -3]]", 5.6},     // factored; the axial load is no part of it
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(fe(m, c.loads, "Q"), c.total, 1e-9) << c.loads;
    // Two supports carry all of it.
    EXPECT_NEAR(-fe(m, c.loads, "R", 0) - fe(m, c.loads, "R", 1), c.total, 1e-9) << c.loads;
  }
}

// Element load factors scale every load on their element; the editor's concentrated loads enter
// through the term ['model', 'T' | 'A'] by their direction.
TEST_F(FeBeamTest, ElementLoadFactorsAndTheModelsLoads) {
  // A 4 m beam pinned at both ends, split at mid-span by a free node, the left element's loads
  // doubled: q = 2 on [0, 2] counts 4. R0 = (4·2·3 + 2·2·1)/4 = 7, R4 = 12 − 7 = 5; shear zero
  // at x = 7/4 = 1.75, M = 7·1.75 − 4·1.75²/2 = 6.125.
  CXPoleDataIOInfo m;
  m.poleDirect = 0;
  m.nodes = {{0, 0, 1, 1, 0}, {2, 0, 0, 0, 0}, {4, 0, 0, 1, 0}};
  m.elements = {{0, 1, 0, 2}, {1, 2, 0, 1}};
  const std::string split = m.WriteData();
  EXPECT_NEAR(fe(split, "[['q', 2]]", "R", 0), -7, 1e-9);
  EXPECT_NEAR(fe(split, "[['q', 2]]", "R", 2), -5, 1e-9);
  EXPECT_NEAR(fe(split, "[['q', 2]]", "M"), 6.125, 1e-9);
  EXPECT_NEAR(fe(split, "[['q', 2]]", "Q"), 12, 1e-9);
  // A point load on the shared node takes the larger factor: P = 3 at mid-span counts 6, M = 6·4/4.
  EXPECT_NEAR(fe(split, "[['p', 3, 2]]", "M"), 6, 1e-9);
  EXPECT_NEAR(fe(split, "[['p', 3, 1]]", "Q"), 6, 1e-9);
  EXPECT_NEAR(fe(split, "[['p', 3, 3]]", "Q"), 3, 1e-9);

  // The model's loads on a 4 m mullion held across at both ends and along at its head. The
  // arrows the editor draws: global X (+x), global Y (+y), local X along the member (+y),
  // local Y turned +90 degrees from it (−x).
  CXPoleDataIOInfo pole;
  pole.nodes = {{0, 0, 1, 0, 0}, {0, 4, 1, 1, 0}};
  pole.elements = {{0, 1, 0}};
  const struct { int direction; double across, along; } dirs[] = {{1, 5, 0}, {2, 0, 5}, {3, 0, 5}, {4, -5, 0}};
  for (const auto& d : dirs) {
    SCOPED_TRACE(d.direction);
    pole.loads = {{1, d.direction, 1, 5}};
    const std::string t = pole.WriteData();
    // Across at 1 m of 4: M = P·a·b/L = 5·1·3/4 = 3.75, the foot takes 5·3/4.
    EXPECT_NEAR(fe(t, "[['model', 'T']]", "M"), std::fabs(d.across) * 0.75, 1e-9);
    EXPECT_NEAR(fe(t, "[['model', 'T']]", "R", 0), -d.across * 0.75, 1e-9);
    // Along: the head, held along the member, takes it all.
    EXPECT_NEAR(fe(t, "[['model', 'A']]", "RN", 1), -d.along, 1e-9);
    EXPECT_NEAR(fe(t, "[[1.4, [['model', 'T']]]]", "Q"), 1.4 * d.across, 1e-9);
  }
  // Loads of another kind are kept in the text but not calculated.
  pole.loads = {{2, 1, 1, 5}};
  EXPECT_EQ(fe(pole.WriteData(), "[['model', 'T']]", "M"), 0);
  // A negative factor is refused.
  pole.elements[0].factor = -1;
  EXPECT_THROW(fe(pole.WriteData(), "[['q', 1]]", "M"), QZUtil::ExprError);
  EXPECT_THROW(fe(split, "[['model', 'X']]", "M"), QZUtil::ExprError);
}

TEST_F(FeBeamTest, BadCallsAreInterpreterErrors) {
  const std::string ss = beam({0, 4}, {1, 1});
  const char* bad[] = {
      "[['q']]", "[['zz', 1]]", "[['p', 5, 9]]", "[['q', 1, 3, 1]]", "[5]", "[['spring', 7, 'y', 1]]",
      "[['spring', 1, 'z', 1]]", "[[2, 3]]",
  };
  for (const char* b : bad) EXPECT_THROW(fe(ss, b, "M"), QZUtil::ExprError) << b;
  EXPECT_THROW(fe(ss, "[]", "nosuch"), QZUtil::ExprError);
  EXPECT_THROW(fe("version 16\n", "[]", "M"), QZUtil::ExprError);
  EXPECT_THROW(fe(ss, "[]", "R", 5), QZUtil::ExprError);
  EXPECT_THROW(in.evaluate("feBeam('x', 70000, 0, 1000, [], 'M')"), QZUtil::ExprError);
  // No load at all is no error: every result is zero.
  EXPECT_EQ(fe(ss, "[]", "M"), 0);
}

}  // namespace
