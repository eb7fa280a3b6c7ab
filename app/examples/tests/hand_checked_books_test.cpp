// Books printed by `pylex /p` from project descriptions, each check with a passing and a failing
// case whose figures are worked by hand in the comments: the end form of plain anchor bars and the
// anchorage of bars in shear, the stability factor of the steels JGJ 102-2003 has no column for,
// the buckling length of a mullion held by brackets, the sum of squares a bolt group turning about
// its compressed row uses, and the glass stress the pane shows.
#include "PrintedBook.h"

#include <pylexada/Adaptors.h>
#include <pylexada/KernelAdaptors.h>

#include <calccore/QUNGlass.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>

#include <cmath>

namespace {

class HandCheckedBooks : public PrintedBooks {};

const char* const kSite = R"([project]
Name = 北京某办公楼幕墙工程
Province = 北京
City = 北京市
BaseWindPressure = 0.45
WindYears = 50
BuildingArea = 2
EarthQuakeLevel = 3
EquakeAmax = 0.16
AlumCodeID = 1
)";

// An embedded plate on its own: bars d = 12 in C30 (f_t = 1.43 N/mm², GB 50010-2010 表4.1.4-2), the
// plate on the side of the slab (V = N_v, N = Q_v) or on top of it (N = N_v in compression, V = Q_v),
// e1 = e2 = 0 and no moment of its own.
std::string Plate(const char* grade, int style, double given, int mode, double nv, double qv, double cover) {
  return std::string(kSite) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 预埋件]
calculate = QUNEmbeddingAnchorArea

[QUNEmbeddingAnchorArea]
AnchorSteelLevel = )" +
         grade + R"(
AnchorDiameter = 12
ConcreteLevel = 混凝土-C30
AnchorFixedMode = )" +
         std::to_string(mode) + R"(
PoleN = )" +
         std::to_string(nv) + R"(
PoleQ = )" +
         std::to_string(qv) + R"(
PoleM = 0
E1 = 0
E2 = 0
CalSteelAnchorLength = 1
AnchorStyle = )" +
         std::to_string(style) + R"(
SteelAnchorLength = )" +
         std::to_string(given) + R"(
ConcreteAnchorThickness = )" +
         std::to_string(cover) + "\n";
}

// Plain HPB300 bars in tension (side plate, N = Q_v = 10 kN normal to it): f_y = 270, α = 0.16 (表8.3.1),
// l_ab = 0.16 × 270 × 12/1.43 = 518.4/1.43 = 362.5 mm; cover 30 mm = 2.5d < 3d, ζ_a = 1, l_a = 362.5 mm
// ≥ 200, and 400 mm are given. Straight, the bar has no end hook: GB 50010-2010 9.7.4 asks one of an
// HPB300 bar, 表8.3.1's note the 180° hook with a 3d straight end, so the anchorage fails though its
// length holds (it passed before). A 90° hook is a ribbed bar's form of 表8.3.3, not that hook: fails
// too. With the 180° hook the plain bar passes: l_a = ζ_a·l_ab = 362.5 ≤ 400 mm (a plain bar's l_ab
// is that of the hooked bar, 8.3.3's 0.6 is not taken), and 3d = 36 mm is printed; 350 mm < 362.5
// fails.
TEST_F(HandCheckedBooks, APlainTensionBarNeedsItsHookAndTheBookSaysWhichClauseAsksIt) {
  const std::string straight = Book(Plate("锚筋-HPB300", 0, 400, 0, 15, 10, 30), "光圆直锚筋");
  EXPECT_EQ(straight.find("计算出错"), std::string::npos) << straight;
  ExpectInOrder(straight, "锚筋锚固长度计算",
                {"锚筋 锚筋-HPB300 (光圆钢筋), d = 12 mm, 末端: 直锚筋", "法向拉力 γ0·N = 10.000 kN",
                 "GB 50010-2010 第9.7.4条要求锚筋采用 HPB300 钢筋时末端还应有弯钩", "末端为直锚筋, 不符合",
                 "lab = α·fy·d/ft = 0.16×270×12/1.43 = 362.5 mm", "给定锚固长度 400 mm ≥ 362.5 mm",
                 "锚筋末端形式不符合 GB 50010-2010 第9.7.4条, 锚筋锚固长度不满足要求."});
  const std::string bent90 = Book(Plate("锚筋-HPB300", 1, 400, 0, 15, 10, 30), "光圆90度弯钩");
  ExpectInOrder(bent90, "锚筋锚固长度计算",
                {"末端为90度弯钩, 不符合", "la = ζa·lab = 1.000×362.5 = 362.5 mm",
                 "锚筋末端形式不符合 GB 50010-2010 第9.7.4条, 锚筋锚固长度不满足要求."});
  const std::string hooked = Book(Plate("锚筋-HPB300", 7, 400, 0, 15, 10, 30), "光圆180度弯钩");
  ExpectInOrder(hooked, "锚筋锚固长度计算",
                {"末端: 末端180度弯钩,弯后平直段长度3d", "光圆钢筋末端做 180° 弯钩, 弯后平直段长度 3d = 36.0 mm",
                 "不按第8.3.3条折减: la = ζa·lab = 1.000×362.5 = 362.5 mm", "给定锚固长度 400 mm ≥ 362.5 mm",
                 "锚筋锚固长度满足要求."});
  const std::string short_ = Book(Plate("锚筋-HPB300", 7, 350, 0, 15, 10, 30), "光圆180度弯钩短");
  ExpectInOrder(short_, "锚筋锚固长度计算", {"给定锚固长度 350 mm < 362.5 mm", "锚筋锚固长度不满足要求."});
  EXPECT_EQ(short_.find("锚筋末端形式不符合"), std::string::npos) << short_;
}

// Bars in shear alone (plate on top, N = N_v = 10 kN compression, V = Q_v = 15 kN, e1 = e2 = 0, no
// moment): GB 50010-2010 9.7.4 asks 15d = 15 × 12 = 180 mm of straight bars in shear and compression,
// not the tension l_a: HRB400 with a cover of 60 mm (5d) would take 0.70 × 0.14 × 360 × 12/1.43 =
// 296.1 mm, which a 190 mm bar failed. Now 190 ≥ 180 passes, 170 < 180 fails. The same bars in tension
// (side plate, N = Q_v = 10 kN) keep the tension length: 296.1 > 190 fails.
TEST_F(HandCheckedBooks, StraightBarsInShearTakeFifteenDiametersNotTheTensionLength) {
  const std::string pass = Book(Plate("锚筋-HRB400", 0, 190, 1, 10, 15, 60), "受剪直锚筋");
  EXPECT_EQ(pass.find("计算出错"), std::string::npos) << pass;
  ExpectInOrder(pass, "锚筋锚固长度计算",
                {"锚筋受力: 只受剪和受压 (法向压力 γ0·N = 10.000 kN)", "不应小于 15d (GB 50010-2010 第9.7.4条)",
                 "所需锚固长度 15d = 15×12 = 180.0 mm (GB 50010-2010 第9.7.4条", "给定锚固长度 190 mm ≥ 180.0 mm",
                 "锚筋锚固长度满足要求."});
  EXPECT_EQ(pass.find("296.1"), std::string::npos) << pass;
  const std::string fail = Book(Plate("锚筋-HRB400", 0, 170, 1, 10, 15, 60), "受剪直锚筋短");
  ExpectInOrder(fail, "锚筋锚固长度计算", {"给定锚固长度 170 mm < 180.0 mm", "锚筋锚固长度不满足要求."});
  const std::string tension = Book(Plate("锚筋-HRB400", 0, 190, 0, 15, 10, 60), "受拉直锚筋");
  ExpectInOrder(tension, "锚筋锚固长度计算",
                {"法向拉力 γ0·N = 10.000 kN", "la = ζa·lab = 0.700×422.9 = 296.1 mm", "给定锚固长度 190 mm < 296.1 mm",
                 "锚筋锚固长度不满足要求."});
}

// A steel mullion of Q390 (or Q420), for which JGJ 102-2003 表6.3.8 has no column: φ by GB 50017-2017
// 附录D with the steel's own f_y and the class-b curve the table's steel columns follow. The seated
// 3.9 m mullion of 60 × 150 × 3.0 (A = 1385.6 mm², I = 4 406 970 mm⁴, W = 52 098 mm³) in the
// finite-element mode, between 1.5 m panels: q = 2.412 kN/m, M = 2.412 × 3.9²/8 = 4.586 kN·m, N =
// 2.808 kN (the figures of the aluminium mullion of input_books_test, which the steel does not
// change). i = √(4 406 970/1385.6) = 56.40 mm, λ = 3900/56.40 = 69.2. Q390 of t = 3.0 mm: f_y = 390,
// f = 345 N/mm² (GB 50017-2017 表4.4.1), E = 206 000: λn = 69.15/π × √(390/206 000) = 0.9578 > 0.215,
// α2 = 0.965, α3 = 0.300 (表D.0.5, b): S = 0.965 + 0.300 × 0.9578 + 0.9578² = 2.1697, φ = (2.1697 −
// √(2.1697² − 4 × 0.9173))/(2 × 0.9173) = 0.627 (式D.0.5-2). NE = π² × 206 000 × 1385.6/(1.1 × 69.15²)
// = 535.53 kN: 2808/(0.627 × 1385.6) + 4.586e6/(1.05 × 52 098 × (1 − 0.8 × 2.808/535.53)) = 3.23 +
// 84.18 = 87.42 ≤ 345 passes. Panels of 6.0 m take four times q and N: M = 18.343 kN·m, N = 11.232 kN:
// 12.92 + 341.05 = 353.97 > 345 fails. Q420 (f_y = 420): λn = 0.9939, φ = 0.605.
std::string SteelMullion(const char* steel, double width) {
  return std::string(kSite) + R"(
[structure 南立面明框玻璃幕墙]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = )" +
         steel + R"(
MaterialHorizontal = 铝-6063-T6

[check 标准层]
calculate = QUNProjectInfo QUNLoadInfoPHB QUNGlass QUNPole

[QUNLoadInfoPHB]
Elevation = 48

[QUNGlass]
Width = 1.5
Height = 1.8
GlassStructure = 1
ThicknessOfOuter = 6
ThicknessOfInner = 6
ThicknessOfMid = 12
GlassTypeOfOuter = 钢化玻璃
GlassTypeOfInner = 钢化玻璃

[QUNPole]
Profile = 4
CalcMode = 1
CalcLength = 3.9
LeftWidth = )" +
         std::to_string(width) + R"(
RightWidth = )" +
         std::to_string(width) + R"(
LeftMaterialWeight = 0.4
RightMaterialWeight = 0.4
PoleFixedMode = 1
)";
}

TEST_F(HandCheckedBooks, AQ390MullionTakesItsStabilityFactorFromGB50017) {
  const std::string pass = Book(SteelMullion("钢-Q390", 1.5), "Q390立柱");
  EXPECT_EQ(pass.find("计算出错"), std::string::npos) << pass;
  ExpectInOrder(pass, "立柱稳定性验算（有限元）",
                {"λ = l0/i = 3900/56.40 = 69.2",
                 "JGJ 102-2003 表6.3.8 没有 钢-Q390 的一栏，按 GB 50017-2017 附录D 计算，截面分类 b类",
                 "fy = 390 N/mm2（壁厚 t = 3 mm 所在厚度组", "λn = (λ/π)·√(fy/E) = 69.2/π×√(390/206000) = 0.9578",
                 "= 0.627（GB 50017-2017 式D.0.5-2，α2 = 0.965，α3 = 0.3，表D.0.5）",
                 "NE = π2·E·A/(1.1·λ2) = 535.53 kN", "= 87.42 N/mm2", "≤ f = 345 N/mm2", "立柱稳定性满足要求"});
  const std::string fail = Book(SteelMullion("钢-Q390", 6.0), "Q390立柱宽");
  ExpectInOrder(fail, "立柱稳定性验算（有限元）",
                {"= 0.627（GB 50017-2017 式D.0.5-2", "= 353.97 N/mm2 > f = 345 N/mm2", "立柱稳定性不满足要求"});
  const std::string q420 = Book(SteelMullion("钢-Q420", 1.5), "Q420立柱");
  ExpectInOrder(q420, "立柱稳定性验算（有限元）",
                {"没有 钢-Q420 的一栏", "fy = 420 N/mm2", "= 0.9939", "= 0.605（GB 50017-2017 式D.0.5-2"});
}

// The mullion of 立柱计算示例3 seated (座立) on its brackets: nodes at 0, 3.7 and 4.2 m, all three
// held across, so it buckles over the longest span between them, l0 = 3.7 m, not its length 4.2 m.
// Section 60 × 180 × 3.5 (A = 1978.1 mm², I = 7 698 465 mm⁴, W = 78 510 mm³), 6063-T6 (f = 140,
// E = 70 000): i = √(7 698 465/1978.1) = 62.38 mm, λ = 3700/62.38 = 59.3 (it was 4200/62.38 = 67.3),
// φ = 0.84 − (59.31 − 40)/20 × (0.84 − 0.75) = 0.753 (JGJ 102-2003 表6.3.8; 0.688 at 67.3), NE =
// π² × 70 000 × 1978.1/(1.1 × 59.31²) = 353.19 kN (274.10 at 67.3). With the book's q = 2.268 kN/m
// of 1.2 m panels, the two spans 3.7 and 0.5 m give M_B = q(3.7³ + 0.5³)/(8 × 4.2) = 1.51125q =
// 3.427 kN·m over the bracket, N = 1.2 × 0.5 × 1.2 × 4.2 = 3.024 kN: 3024/(0.753 × 1978.1) + 3.427e6/
// (1.05 × 78 510 × (1 − 0.8 × 3.024/353.19)) = 2.03 + 41.86 = 43.89 ≤ 140. Wider panels change the
// wind of the tributary area, so the larger cases take q from their books: 3.95 m, q = 7.033 kN/m,
// M = 1.51125 × 7.033 = 10.629 kN·m, N = 1.2 × 0.5 × 3.95 × 4.2 = 9.954 kN: 9954/(0.753 × 1978.1) +
// 10.629e6/(1.05 × 78 510 × (1 − 0.8 × 9.954/353.19)) = 6.68 + 131.91 = 138.59 ≤ 140 passes, where
// l0 = 4.2 m failed it (7.32 + 132.79 = 140.11 > 140); 4.4 m, q = 7.790, M = 11.773, N = 11.088:
// 7.44 + 146.49 = 153.93 > 140 fails.
std::string BracketMullion(double width) {
  return std::string(kSite) + R"(
[structure 南立面明框玻璃幕墙(高区)]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = 铝-6063-T6
MaterialHorizontal = 铝-6063-T6

[check 高区立柱]
calculate = QUNProjectInfo QUNLoadInfoPHB QUNGlass QUNPole

[QUNLoadInfoPHB]
Elevation = 80

[QUNGlass]
Width = 1.2
Height = 2.1
GlassStructure = 1
ThicknessOfOuter = 8
ThicknessOfInner = 8
ThicknessOfMid = 12
GlassTypeOfOuter = 钢化玻璃
GlassTypeOfInner = 钢化玻璃

[QUNPole]
Profile = 6
PoleFixedMode = 1
CalcMode = 1
CalcLength = 4.2
HighOfStandLayer = 4.2
LeftWidth = )" +
         std::to_string(width) + R"(
RightWidth = )" +
         std::to_string(width) + R"(
LeftMaterialWeight = 0.5
RightMaterialWeight = 0.5
PoleDivInfo = <<END
version 16
symmetry 1
poledirect 1
nodelist
0 0 0 1 0 0
1 0 3.7 1 1 0
2 0 4.2 1 0 0
elementlist
0 0 1 0
1 1 2 0
forcetype 0
#End of file
END
)";
}

TEST_F(HandCheckedBooks, AMullionOnBracketsBucklesBetweenThemNotOverItsLength) {
  const std::string pass = Book(BracketMullion(1.2), "座立双支点");
  EXPECT_EQ(pass.find("计算出错"), std::string::npos) << pass;
  ExpectInOrder(pass, "立柱稳定性验算（有限元）",
                {"立柱为座立式", "l0 = 3.700 m（立柱长度 L = 4.200 m）", "λ = l0/i = 3700/62.38 = 59.3", "φ = 0.753",
                 "NE = π2·E·A/(1.1·λ2) = 353.19 kN", "= 3.024×103/(0.753×1978.1) + 3.427×106/", "= 43.89 N/mm2",
                 "立柱稳定性满足要求"});
  const std::string wide = Book(BracketMullion(3.95), "座立双支点宽");
  ExpectInOrder(wide, "立柱计算",
                {"q = qw + qE = 6.006 + 1.027 = 7.033 kN/m", "最大弯矩设计值 M = 10.628 kN·m",
                 "立柱稳定性验算（有限元）", "l0 = 3.700 m", "= 9.954×103/(0.753×1978.1) + 10.628×106/",
                 "= 138.58 N/mm2 ≤ f = 140 N/mm2", "立柱稳定性满足要求"});
  const std::string wider = Book(BracketMullion(4.4), "座立双支点更宽");
  ExpectInOrder(
      wider, "立柱计算",
      {"q = qw + qE = 6.646 + 1.144 = 7.790 kN/m", "最大弯矩设计值 M = 11.773 kN·m", "立柱稳定性验算（有限元）",
       "= 11.088×103/(0.753×1978.1) + 11.773×106/", "= 153.94 N/mm2 > f = 140 N/mm2", "立柱稳定性不满足要求"});
}

// The anchor-bolt group of two load sets with its default layout, 2 × 2 bolts, rows 100 mm apart
// (y = ±50 about the centroid: Σy² = 4 × 50² = 10 000 mm²). Set one, N = 10 kN, M = 10 kN·m: the
// compressed row would carry 10 000/4 − 10e6 × 50/10 000 = −47 500 N < 0, so the group turns about
// that row: L = 50, y1' = 100, Σy'² = 2 × 100² = 20 000 mm² (the sum used, printed as such):
// N_t = (10 × 10³ × 50 + 10 × 10⁶) × 100/20 000 = 52 500 N. Set two, N = 10 kN, M = 0.4 kN·m:
// 2500 − 0.4e6 × 50/10 000 = 500 ≥ 0, about the centroid with Σy² = 10 000: N_t = 2500 + 0.4e6 ×
// 50/10 000 = 4500 N. The default bolts, C-grade 4.8 M8: A_e = π × (8 − 0.9382 × 1.25)²/4 = 36.6 mm²,
// N_t^b = 36.6 × 170 = 6223 N (GB 50017-2017 表4.4.6): 52 500 > 6223 fails, 4500 ≤ 6223 passes.
TEST_F(HandCheckedBooks, ABoltGroupTurningAboutItsCompressedRowPrintsTheSumItUses) {
  const std::string text = Book(std::string(kSite) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 锚栓群]
calculate = QUNBoltLinkDblNMV

[QUNBoltLinkDblNMV]
ForceN = 10
ForceV = 0
ForceM = 10
ForceNF = 10
ForceVF = 0
ForceMF = 0.4
Nt = 60
)",
                                "双组锚栓群");
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  ExpectInOrder(text, "第一组荷载作用下锚栓群的锚栓强度验算",
                {"改为绕受压最外排锚栓转动", "Σyi'2 = 20000 mm2", "y1' = 100.0 mm",
                 "Nt = (N·L + M)·y1'/Σyi'2 = (10×103×50.0 + 10×106)×100.0/20000 = 52500 N",
                 "Nt = 52500 N > Ntb = 6223 N", "螺栓受拉或拉剪共同作用不满足要求"});
  ExpectInOrder(text, "第二组荷载作用下锚栓群的锚栓强度验算",
                {"绕锚栓群形心转动", "Σyi2 = 10000 mm2", "y1 = 50.0 mm",
                 "Nt = N/n + M·y1/Σyi2 = 10×103/4 + 0.4×106×50.0/10000 = 4500 N", "Nt = 4500 N ≤ Ntb = 6223 N",
                 "螺栓受拉及拉剪共同作用满足要求"});
  EXPECT_EQ(text.find("Σyi2 = 10000 mm2", text.find("第一组荷载作用下锚栓群的锚栓强度验算")),
            text.find("Σyi2 = 10000 mm2", text.find("第二组荷载作用下锚栓群的锚栓强度验算")))
      << "the first set prints no centroid sum it does not use";
}

}  // namespace
