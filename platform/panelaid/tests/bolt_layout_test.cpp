#include <cmath>
#include <string>

#include <exprcalc/Interpreter.h>
#include <gtest/gtest.h>
#include <panelaid/Panelaid.h>

namespace {

struct BoltLayoutTest : ::testing::Test {
  BoltLayoutTest() {
    QZUtil::InitBaseFunction(&in);
    QZUtil::InitNewFunction(&in);  // what every check point gets
  }
  double eval(const std::string& e) { return in.evaluate(e).number(); }
  std::string text(const std::string& e) { return in.evaluate(e).toText(); }
  std::string error(const std::string& e) {
    try {
      in.evaluate(e);
    } catch (const QZUtil::ExprError& x) {
      return x.what();
    }
    return "no error";
  }
  QZUtil::CXInterpreter in;
};

TEST_F(BoltLayoutTest, CoordinatesOfGridAndFreeLayouts) {
  // The statements the layouts publish, read back the way a template reads them.
  in.define("BOLTLKJLN_Layout=[[50,50],[2,2],[100,100],0]");
  in.define("CHMBOLT_Layout=[[50,150,50,150],[50,50,150,150],[1,1,1,1],[1,1,1,1],[100,100],[100,100]]");
  struct Case { const char* layout; const char* x; const char* y; };
  const Case cases[] = {
      {"BOLTLKJLN_Layout", "[50,150,50,150]", "[50,50,150,150]"},
      {"CHMBOLT_Layout", "[50,150,50,150]", "[50,50,150,150]"},
      // 3 x 3 chequers: arrangement 1 keeps (i + j) even, the first bolt included; 2 the others.
      {"[[50,50],[3,3],[100,100],1]", "[50,250,150,50,250]", "[50,50,150,250,250]"},
      {"[[50,50],[3,3],[100,100],2]", "[150,50,250,150]", "[50,150,150,250]"},
      // Rows follow RowDist across the width (Y), columns ColDist along the length (X).
      {"[[40,30],[2,3],[200,70],0]", "[40,110,180,40,110,180]", "[30,30,30,230,230,230]"},
      // The reset layout of an anchor plate 300 x 200: one bolt at the centre; a single row or
      // column needs no spacing.
      {"[[150,100],[1,1],[100,100],0]", "[150]", "[100]"},
      {"[[150,100],[1,2],[0,100],0]", "[150,250]", "[100,100]"},
      {"[[50,50],[1,1],[100,100],2]", "[]", "[]"},
      {"[[50,50],[0,2],[100,100],0]", "[]", "[]"},
      {"[[50,50],[-2,2],[100,100],0]", "[]", "[]"},
      {"[[],[],[],[],[100,100],[100,100]]", "[]", "[]"},
  };
  for (const Case& c : cases) {
    const std::string l = c.layout;
    EXPECT_EQ(text("boltX(" + l + ")"), c.x) << l;
    EXPECT_EQ(text("boltY(" + l + ")"), c.y) << l;
    EXPECT_EQ(eval("boltCount(" + l + ")"), eval("len(boltX(" + l + "))")) << l;
  }
}

TEST_F(BoltLayoutTest, CentroidMomentsSpansAndDistances) {
  // Three anchors (30,40), (150,40), (30,130) on a 200 x 160 plate. Centroid x = 210/3 = 70,
  // y = 210/3 = 70; dx = -40, 80, -40; dy = -30, -30, 60.
  in.define("L=[[30,150,30],[40,40,130],[1,1,1],[1,1,1],[100,80],[100,80]]");
  EXPECT_DOUBLE_EQ(eval("boltXc(L)"), 70);
  EXPECT_DOUBLE_EQ(eval("boltYc(L)"), 70);
  EXPECT_DOUBLE_EQ(eval("boltIy(L)"), 1600 + 6400 + 1600);  // Σdx² = 9600 mm²
  EXPECT_DOUBLE_EQ(eval("boltIx(L)"), 900 + 900 + 3600);    // Σdy² = 5400 mm²
  EXPECT_DOUBLE_EQ(eval("boltIp(L)"), 15000);               // Σr² = 9600 + 5400
  EXPECT_NEAR(eval("boltR(L)[1]"), 50, 1e-12);              // √(40² + 30²)
  EXPECT_NEAR(eval("boltR(L)[2]"), std::sqrt(7300.0), 1e-12);
  EXPECT_NEAR(eval("boltR(L)[3]"), std::sqrt(5200.0), 1e-12);
  EXPECT_DOUBLE_EQ(eval("boltSpanX(L)"), 120);
  EXPECT_DOUBLE_EQ(eval("boltSpanY(L)"), 90);
  EXPECT_DOUBLE_EQ(eval("boltMinSpacing(L)"), 90);  // 90 vertically, 120 across, 150 diagonally
  EXPECT_DOUBLE_EQ(eval("boltEdgeX(L, 200)"), 30);  // 30 from the left; 200 − 150 = 50 right
  EXPECT_DOUBLE_EQ(eval("boltEdgeY(L, 160)"), 30);  // 160 − 130 = 30 at the top

  // A 3-row, 4-column grid at 80 mm: rows at dy = ±80, 0 (4 bolts each), columns at
  // dx = ±120, ±40 (3 bolts each).
  in.define("G=[[60,60],[3,4],[80,80],0]");
  EXPECT_DOUBLE_EQ(eval("boltIx(G)"), 4 * 2 * 6400.0);                      // 51200 mm²
  EXPECT_DOUBLE_EQ(eval("boltIy(G)"), 3 * 2 * (14400.0 + 1600.0));          // 96000 mm²
  EXPECT_DOUBLE_EQ(eval("boltIp(G)"), 147200);
  // A chequer's nearest bolts are diagonal: 80·√2.
  EXPECT_NEAR(eval("boltMinSpacing([[60,60],[3,4],[80,80],1])"), 80 * std::sqrt(2.0), 1e-9);
}

TEST_F(BoltLayoutTest, FourBoltGroupUnderShearAndMoment) {
  // Four M12 grade 4.6 C-grade bolts, 2 x 2 at 80 mm, single shear through an 8 mm plate,
  // V = 20 kN along X and M = 1.5 kN·m in the plane of the plate.
  //   n = 4, Σr² = 4 × (40² + 40²) = 12800 mm²
  //   N1x = V/n + M·y1/Σr² = 20000/4 + 1.5e6 × 40/12800 = 5000 + 4687.5 = 9687.5 N
  //   N1y = M·x1/Σr² = 1.5e6 × 40/12800 = 4687.5 N
  //   N1 = √(9687.5² + 4687.5²) = 10762.0 N
  //   N_v^b = n_v·πd²/4·f_v^b = 1 × 113.1 × 140 = 15834 N (GB 50017-2017 11.4.1, 表4.4.6)
  //   N1 = 10762 N ≤ 15834 N: 满足
  in.define("L=[[40,40],[2,2],[80,80],0]; Nvb=1*pi*12^2/4*140");
  EXPECT_DOUBLE_EQ(eval("boltIp(L)"), 12800);
  EXPECT_NEAR(eval("boltShearMax(L, 20000, 0, 1.5e6)"), std::hypot(9687.5, 4687.5), 1e-9);
  EXPECT_NEAR(eval("boltShearMax(L, 20000, 0, 1.5e6)"), 10762.0, 0.05);
  EXPECT_NEAR(eval("Nvb"), 15834, 0.5);
  EXPECT_EQ(eval("boltShearMax(L, 20000, 0, 1.5e6) <= Nvb"), 1);
  // The lower row (dy = −40) adds the moment to V; bolts 1 and 2 are equally loaded and the
  // first is named.
  EXPECT_EQ(eval("boltShearIdx(L, 20000, 0, 1.5e6)"), 1);
  // Failing case, M = 3 kN·m: N1x = 5000 + 9375 = 14375 N, N1y = 9375 N,
  // N1 = √(14375² + 9375²) = 17161.9 N > 15834 N: 不满足
  EXPECT_NEAR(eval("boltShearMax(L, 20000, 0, 3e6)"), 17161.9, 0.05);
  EXPECT_EQ(eval("boltShearMax(L, 20000, 0, 3e6) <= Nvb"), 0);

  // Shear along Y with a clockwise moment: the same magnitude by symmetry.
  EXPECT_NEAR(eval("boltShearMax(L, 0, 20000, -1.5e6)"), 10762.0, 0.05);
  // Without a moment every bolt takes V/n, also a single bolt.
  EXPECT_DOUBLE_EQ(eval("boltShearMax(L, 3000, 4000, 0)"), 1250);  // √(3000² + 4000²)/4
  EXPECT_DOUBLE_EQ(eval("boltShearMax([[100,100],[1,1],[100,100],0], 3000, 4000, 0)"), 5000);
}

TEST_F(BoltLayoutTest, MostLoadedBoltInTension) {
  // Four anchors (50,50), (150,50), (50,250), (150,250): yc = 150, Σy² = 4 × 100² = 40000 mm²,
  // the rows 200 apart. JGJ 145-2013 5.2.2 with N at the centroid:
  in.define("L=[[50,50],[2,2],[200,100],0]");
  struct Case { const char* call; double value; };
  const Case cases[] = {
      // N/n − M·y1/Σy² = 2500 − 0.5e6 × 100/40000 = 1250 ≥ 0: N_h = 2500 + 1250 = 3750 N
      {"boltTensionMax(L, 10000, 0.5e6)", 3750},
      // 2500 − 2e6 × 100/40000 = −2500 < 0: about the compressed row, L = 100, y1' = 200,
      // Σy'² = 2 × 200² = 80000: N_h = (10000 × 100 + 2e6) × 200/80000 = 7500 N
      {"boltTensionMax(L, 10000, 2e6)", 7500},
      {"boltTensionMax(L, 10000, -2e6)", 7500},  // the other side in tension
      // Compression with a moment: (−10000 × 100 + 2e6) × 200/80000 = 2500 N
      {"boltTensionMax(L, -10000, 2e6)", 2500},
      // (−10000 × 100 + 0.5e6) × 200/80000 < 0: no anchor in tension
      {"boltTensionMax(L, -10000, 0.5e6)", 0},
      {"boltTensionMax(L, 10000, 0)", 2500},
      {"boltTensionMax(L, -10000, 0)", 0},
      // Lever arms along X: Σx² = 4 × 50² = 10000; 2500 − 0.5e6 × 50/10000 = 0, the boundary
      // where both rules give 2500 + 2500 = (10000 × 50 + 0.5e6) × 100/20000 = 5000 N.
      {"boltTensionMax(L, 10000, 0.5e6, 1)", 5000},
      // A single row along Y still takes a moment whose lever arms run along X.
      {"boltTensionMax([[50,50],[1,2],[0,100],0], 10000, 0.25e6, 1)", 7500},  // 5000 + 0.25e6·50/5000
  };
  for (const Case& c : cases) EXPECT_NEAR(eval(c.call), c.value, 1e-9) << c.call;

  // An unsymmetric group (50,50), (150,50), (100,250): yc = 350/3, dy = −200/3, −200/3, 400/3,
  // Σy² = 80000/3. The compressed side decides the rule, the tension side gives y1.
  in.define("F=[[50,150,100],[50,50,250],[1,1,1],[1,1,1],[100,100],[100,100]]");
  // M > 0, top in tension: 10000 − 1e6 × (200/3)/(80000/3) = 7500 ≥ 0, N_h = 10000 + 5000
  EXPECT_NEAR(eval("boltTensionMax(F, 30000, 1e6)"), 15000, 1e-9);
  // M < 0, bottom in tension: 10000 − 1e6 × (400/3)/(80000/3) = 5000 ≥ 0, N_h = 10000 + 2500
  EXPECT_NEAR(eval("boltTensionMax(F, 30000, -1e6)"), 12500, 1e-9);
}

// Every bolt's tension, the eccentricity of the tension resultant and the extent of the bolts in
// tension, on the 2 × 2 group above (rows at y 50 and 250, yc = 150).
TEST_F(BoltLayoutTest, TensionsOfTheGroupForConeChecks) {
  in.define("L=[[50,50],[2,2],[200,100],0]");
  // About the centroid: 2500 ∓ 1250 on the bottom and top rows.
  EXPECT_EQ(text("boltTensions(L, 10000, 0.5e6)"), "[1250,1250,3750,3750]");
  // About the compressed row: the bottom row carries nothing, the top (10000·100 + 2e6)·200/80000.
  EXPECT_EQ(text("boltTensions(L, 10000, 2e6)"), "[0,0,7500,7500]");
  EXPECT_EQ(text("boltTensions(L, -10000, 0)"), "[0,0,0,0]");
  // Resultant of 1250, 1250 at y 50 and 3750, 3750 at 250: (2500·50 + 7500·250)/10000 = 200,
  // 50 above the centroid 150 of the four tensioned bolts.
  EXPECT_DOUBLE_EQ(eval("boltTensionEcc(L, 10000, 0.5e6)"), 50);
  EXPECT_DOUBLE_EQ(eval("boltTensionEcc(L, 10000, 2e6)"), 0);  // the top row alone, centric
  EXPECT_DOUBLE_EQ(eval("boltTensionEcc(L, -10000, 0)"), 0);
  EXPECT_EQ(text("boltTensionBox(L, 10000, 2e6)"), "[50,150,250,250]");
  EXPECT_EQ(text("boltTensionBox(L, 10000, 0)"), "[50,150,50,250]");
  EXPECT_EQ(text("boltTensionBox(L, -10000, 0)"), "[50,150,50,250]");  // none: every bolt
  EXPECT_DOUBLE_EQ(eval("sum(boltTensions(L, 10000, 2e6)) - boltTensionMax(L, 10000, 2e6)"), 7500);
}

TEST_F(BoltLayoutTest, GradesOfMaterialNames) {
  EXPECT_EQ(text("gradeName('混凝土-C30')"), "C30");
  EXPECT_EQ(text("gradeName('不锈钢锚栓-A2-70')"), "A2-70");
  EXPECT_EQ(text("gradeName('C25')"), "C25");
  // A grade's figures are its table's: no function reads them out of its name (C150 once gave a
  // cube strength of 150).
  EXPECT_NE(error("gradeNumber('混凝土-C30')").find("gradeNumber"), std::string::npos);
  EXPECT_NE(error("gradeName(30)").find("材料名称"), std::string::npos);
}

TEST_F(BoltLayoutTest, ZeroDivisorsAndBadLayoutsAreErrorsWithTheirReason) {
  struct Case { const char* expr; const char* says; };
  const Case cases[] = {
      {"boltX([[50,50],[2,2],[0,100],0])", "螺栓行距应大于0"},
      {"boltShearMax([[50,50],[2,2],[100,0],0], 1, 0, 0)", "螺栓列距应大于0"},
      {"boltCount([[50,50],[2,2],[-100,100],0])", "螺栓行距应大于0"},
      {"boltCount([[50,50],[2.5,2],[100,100],0])", "应为整数"},
      {"boltCount([[50,50],[2,2],[100,100],3])", "排列方式"},
      {"boltCount([[50,50],[1000,1000],[100,100],0])", "超过10000"},
      {"boltCount([[50,50],[2,2],[100,100],nan])", "不是有限数"},
      {"boltCount([[50,50],[2,2],[100,100]])", "不是螺栓布置"},
      {"boltCount(12)", "不是螺栓布置"},
      {"boltCount([[50,'a'],[2,2],[100,100],0])", "needs a number"},
      {"boltCount([[1,2],[1],[],[],[0,0],[0,0]])", "个数应相同"},
      {"boltCount([[50,150,50],[50,80,50],[1,1,1],[1,1,1],[0,0],[0,0]])", "锚栓1与锚栓3位置重合"},
      {"boltXc([[50,50],[1,1],[100,100],2])", "没有螺栓"},
      {"boltTensionMax([[],[],[],[],[0,0],[0,0]], 1, 0)", "没有螺栓"},
      {"boltMinSpacing([[50,50],[1,1],[100,100],0])", "只有1个螺栓"},
      {"boltShearMax([[50,50],[1,1],[100,100],0], 1000, 0, 1e5)", "单个螺栓不能承受面内弯矩"},
      {"boltTensionMax([[50,50],[1,2],[0,100],0], 10000, 1e6)", "沿Y向只有一排"},
      {"boltTensionMax([[50,50],[2,1],[100,0],0], 10000, 1e6, 1)", "沿X向只有一排"},
      {"boltTensionMax([[50,50],[2,2],[100,100],0], 1, 1, 2)", "力臂方向"},
  };
  for (const Case& c : cases) {
    const std::string what = error(c.expr);
    EXPECT_NE(what.find(c.says), std::string::npos) << c.expr << ": " << what;
  }
}

}  // namespace
