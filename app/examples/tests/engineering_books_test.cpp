// Calculation books printed by `pylex /p` from project descriptions: a framed wall's transom under
// heavy panels, its clips, the mullion's expansion anchors and the wall's water tightness; and
// stand-alone items: chemical anchors, a glass holding block and a screw connection. Each book
// is read as the engineer reads it, the figures checked by hand in the comments.
#include "PrintedBook.h"

#include <pylexexamples/ExampleProject.h>
#include <pylexui/ReportView.h>
#include <pylex/ProjectDocument.h>

#include <calccore/QUNConnectors.h>
#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>

#include <functional>
#include <initializer_list>

using namespace pylex::examples;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

class EngineeringBooks : public PrintedBooks {};

const char* const kProject = R"([project]
Name = 北京某办公楼幕墙工程
Province = 北京
City = 北京市
BaseWindPressure = 0.45
WindYears = 50
BuildingArea = 2
EarthQuakeLevel = 3
EquakeAmax = 0.16
)";

// The framed wall of a Beijing office at 48 m (w0 0.45, terrain C, 8 degrees α_max 0.16), its
// aluminium to JGJ 102-2003 (6063-T6: f = 140, fv = 81.2 N/mm²).
std::string FramedWall(double blockWeight) {
  return std::string(kProject) + "AlumCodeID = 1\n" + R"(
[structure 南立面明框玻璃幕墙]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = 铝-6063-T6
MaterialHorizontal = 铝-6063-T6

[check 标准层]
calculate = QUNProjectInfo QUNLoadInfoPHB QUNGlass QUNPole QUNBeamInfo QUNConnectorOfBeam QUNConnectorOfStruct QUNExpandAnchorBolt QUNWaterSealInfo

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
CalcMode = 0
CalcLength = 3.9
LeftWidth = 1.5
RightWidth = 1.5
LeftMaterialWeight = 0.4
RightMaterialWeight = 0.4

[QUNBeamInfo]
Profile = 11
CalcMode = 1
CalcLength = 1.5
UpHeight = 0.3
DownHeight = 0.3
UpWeight = 0.5
DownWeight = 0.5
BeamDivInfo = <<END
version 16
symmetry 1
poledirect 0
nodelist
0 0 0 0 1 0
1 1.5 0 1 1 0
elementlist
0 0 1 0
forcetype 1
forcelist
0 1 0.3 )" +
         std::to_string(blockWeight) + R"(
1 1 1.2 )" +
         std::to_string(blockWeight) + R"(
boardlist
borderlist
0 1 0 0
1 0 0 0
2 1 1.5 0
3 0 1.5 0
#End of file
END

[QUNConnectorOfStruct]
BoltNumber = 2
BoltDiameter = 12

[QUNExpandAnchorBolt]
AnchorType = 0
AnchorLevel = 不锈钢锚栓-A2-70
D = 12
Hef = 80
Lf = 60
Length = 220
Width = 220
BoardThickness = 12
ConcreteLevel = 混凝土-C30
ConcreteOpenState = 1
H = 300
E2 = 80
C1 = 300
C2 = 300
C3 = 300
C4 = 300
Anchors = 50,50 170,50 50,170 170,170
ForcePoint = 110,110

[QUNWaterSealInfo]
RatioC = 1.2
)";
}

// A transom of 1.5 m (box 60 × 50 × 2.0, library item 11: W about the weight axis WY = 7677.4 mm³,
// about the wind's WZ = 8732 mm³) carries its pane on two setting blocks of Pk at 0.3 m from each
// end, between 0.3 m high panels: a = 0.3 m, Mk = Pk·a. The wind (wk = 1.060 kN/m², c = 0.15 m)
// and the seismic action (qEk = 5 × 0.16 × 0.5 = 0.40 kN/m²) bend it the other way:
// My,wk = 2 × 1.060 × 0.15 × (3 × 1.5² − 4 × 0.15²)/24 = 0.0882, My,Ek = 2 × 0.40 × 0.15 × 6.66/24
// = 0.0333 kN·m. Combination B of JGJ 102-2003 5.4.2 (1.35G) takes the vertical loads only.
// Pk = 2.85 kN: combination A (1.2G + 1.4W + 0.65E): Mx = 1.2 × 2.85 × 0.3 = 1.026, My = 1.4 × 0.0882
// + 0.65 × 0.0333 = 0.145 kN·m: σA = 1.026e6/(1.05 × 7677.4) + 0.145e6/(1.05 × 8732) = 127.28 + 15.83
// = 143.11; combination B: MxB = 1.35 × 2.85 × 0.3 = 1.154 kN·m, σB = 1.154e6/8061.3 = 143.18 > 140,
// B governs, fails.
// Pk = 2.75 kN: σA = 1.2 × 2.75 × 0.3e6/8061.3 + 15.83 = 122.81 + 15.83 = 138.65, σB = 1.35 × 2.75 ×
// 0.3e6/8061.3 = 138.16: A governs and passes (B with the wind at 0.6 × 1.4, as the book had it, gave
// 138.16 + 8.09 = 146.25 and failed).
// The clip takes the larger end reactions: R_G = 1.35 × 2.85 = 3.848 kN.
TEST_F(EngineeringBooks, AFramedWallsTransomClipsAnchorsAndWaterTightness) {
  // The clip holds one bolt into the mullion: the pane, and so a description, asks for two (JGJ
  // 102-2003 6.3.12), but an older project may hold one, and its book says the clip fails.
  const std::string text = Book(FramedWall(2.85), "框式", [](QUNWallContext& p) {
    for (QUNWallStruct* s = p.GetFirstQUNWallStruct(); s; s = p.GetNextQUNWallStruct(s))
      for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
        for (QUNInfoBase* o = c->GetFirstQUNInfoBase(); o; o = c->GetNextQUNInfoBase(o))
          if (auto* clip = dynamic_cast<QUNConnectorOfBeam*>(o)) clip->SetPoleBoltNum(1);
  });
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  // Transom: both combinations, the one that governs, the factors the load table uses.
  ExpectInOrder(
      text, "横梁强度验算",
      {"风荷载 wk\t水平\t1.060 kN/m2\tψw·γw = 1.40；不参与\t", "面板自重 ΣPk\t竖向\t5.700 kN\tγG = 1.2；γG = 1.35\t",
       "竖向弯矩设计值 Mx = 1.026 kN·m，水平弯矩设计值 My = 0.145 kN·m", "参与组合的可变荷载效应仅限于竖向荷载效应",
       "竖向弯矩设计值 MxB = 1.154 kN·m，水平弯矩设计值 MyB = 0", "= 143.11 N/mm2",
       "σB = MxB/(γ·Wx) = 1.154×106/(1.05×7677) = 143.18 N/mm2（JGJ 102-2003 第6.2.4条）",
       "由永久荷载效应控制的组合 B 起控制：σ = max(σA, σB) = max(143.11, 143.18) = 143.18 N/mm2",
       "γ0·σ = 1×143.18 = 143.18 N/mm2 > f = 140 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2），横梁强度不满足要求",
       "分项系数均取 1.0：水平 wk，竖向 qGk"});
  EXPECT_EQ(text.find("ψc"), std::string::npos);
  // Mullion: its strengths cite the code's table; its shear takes both webs of the box
  // (60 × 150 × 3.0): V = 4.703 kN, τ = 4703 × 34927/(4406970 × 6) = 6.21 N/mm².
  ExpectInOrder(text, "立柱抗剪验算",
                {"tw = 2×3 = 6 mm", "τ = V·S/(I·tw) = 4.703×103×34927/(4406970×6) = 6.21 N/mm2",
                 "fv = 81.2 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2），立柱抗剪满足要求"});
  // The transom's clip: one bolt into the mullion cannot take the torque; what the clip does not
  // hold is named; the clauses are 6.3.11 and 6.3.12.
  ExpectInOrder(text, "横梁与角码连接计算",
                {"竖向力 GH = 3.848 kN", "(铝材强度表，JGJ 102-2003 表5.2.2, 局部承压)", "只有 1 个螺栓, 不能承受扭矩",
                 "角码自身的受剪承载力本计算未验算", "角码厚度 t = 4 mm ≥ 3 mm (JGJ 102-2003 第6.3.11条)",
                 "连接螺栓数量不满足要求.", "立柱与主体结构连接计算", "(JGJ 102-2003 第6.3.12条): n = 2 ≥ 2",
                 "螺栓直径 d = 12 mm ≥ 10 mm (JGJ 102-2003 第6.3.12条)", "连接构造满足要求."});
  EXPECT_EQ(text.find("第6.2.5条)"), std::string::npos);  // the clip's 3 mm is 6.3.11, not the transom's shear clause
  EXPECT_EQ(text.find("第6.3.9条"), std::string::npos);
  // Expansion anchors M12 h_ef 80 under the mullion's reactions (V = 2.808, N = 4.703 kN) times γ0 =
  // 1.1: V = 3.089, N = 5.174 kN; M = 1.1 × 2.808 × 80 = 247 kN·mm: the top row 2323 N, the group
  // 5174 N. Steel min(58986/1.867, 29493) = 29493 N (the half governs); cone (e_N = 47.8 mm):
  // 27434 × 2.25 × 0.9 × 1/(1 + 2 × 47.8/240) = 39671 N... as printed; pull-out the table's typical
  // 16 kN: min(5333, 8000) = 5333 N ≥ 2323 N; splitting: 300 ≥ 1.2 × 200 and 300 ≥ 160 mm.
  ExpectInOrder(text, "膨胀锚栓计算",
                {"锚固连接重要性系数 γ0 = 1.1 (JGJ 145-2013 第4.3.3条", "V = 1.1×2.808 = 3.089 kN, N = 1.1×4.703 = 5.174 kN",
                 "Nsdh = 2323 N", "min(31600, 29493) = 29493 N (JGJ 102-2003 第5.5.7条第7款",
                 "NRk,p = 16000 N (机械锚栓拔出承载力表: 典型值，非产品认证值，应按所用产品的认证报告核对)",
                 "Nsdh = 2323 N ≤ NRd,p = 5333 N, 拔出破坏承载力满足要求.", "满足不验算劈裂破坏的条件.", "锚栓受拉承载力满足要求.",
                 "每个连接点的锚栓数 n = 4 ≥ 2 (JGJ 102-2003 第5.5.7条第4款)", "锚栓构造要求满足."});
  // Water tightness at 48 m: μz = 1.080, P = 1000 × 1.080 × 1.2 × 0.45 = 583 Pa; Beijing in the
  // project's zone ⅡA (a new project's, which no city row confirms), in a province without a typhoon
  // zone, not a typhoon region: 0.75 × 583 = 437 Pa, not below 700 Pa (grade 2).
  ExpectInOrder(text, "幕墙水密性能指标值计算",
                {"P = 1000×1.080×1.2×0.45 = 583 Pa", "工程设置的气候区域为 ⅡA 区 (风压数据中没有 北京市 的气候分布, 未经城市数据核实), 不属于",
                 "工程所在省份 北京 没有 GB 50178 的ⅢA、ⅣA 区 (台风地区省份表), 不属于热带风暴和台风多发地区: 按其他地区取值",
                 "Pd = max(0.75P, 700) = max(437, 700) = 700 Pa", "幕墙固定部分水密性能应不低于 700 Pa, 不低于 2 级"});
  EXPECT_EQ(text.find("热带风暴和台风多发地区取值"), std::string::npos);
  EXPECT_EQ(text.find("(1 级)"), std::string::npos);
  // The design basis names the code of the aluminium strengths and lists no other aluminium code.
  ExpectInOrder(text, "设计依据", {"铝合金型材的强度设计值按本工程选用的铝材强度规范取用: 铝材强度表，JGJ 102-2003 表5.2.2"});
  EXPECT_EQ(text.find("GB 50429"), std::string::npos);

  const std::string lighter = Book(FramedWall(2.75), "框式2");
  ExpectInOrder(
      lighter, "横梁强度验算",
      {"= 138.65 N/mm2", "= 138.16 N/mm2（JGJ 102-2003 第6.2.4条）",
       "由可变荷载效应控制的组合 A 起控制：σ = max(σA, σB) = max(138.65, 138.16) = 138.65 N/mm2",
       "γ0·σ = 1×138.65 = 138.65 N/mm2 ≤ f = 140 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2），横梁强度满足要求"});
}

// Stand-alone items (独立计算条目), each with its own forces:
// chemical anchors 4 × M12 (A2-70) at 80 mm, h_ef 120, cracked C25, N = 13 kN: γ0·N = 14.3 kN; the
// bond strength 5.0 lies above τ_Rk,c = 2.3 × √(120 × 25)/(π × 12) = 3.342 N/mm², so the bond has no
// group effect (ψ_g,Np = 1) and N_Rd,p = 12521 N < 14300 N fails (the hand figures of the anchor
// tests; the group factor without π·d, 1.311, passed it at 16411 N); the default anchor is the M10 × 60 its name says, its l_f in shear printed as
// the min(120, 60, 80) = 60 mm the steps use; the holding block under a
// 2.4 kN pane (1.35 × 2.4/2 = 1.620 kN) fails its rivets in shear and tension together (1.028 > 1)
// while each alone passes; the single screw carries the resultant √(2² + 1²) = 2.236 kN and cannot
// take T = 50 kN·mm.
TEST_F(EngineeringBooks, StandAloneAnchorsHoldingBlockAndScrew) {
  const std::string text = Book(std::string(kProject) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 连接]
calculate = QUNChemAnchorBolt QUNHoldingBlock QUNScrewLinkInfo

[QUNChemAnchorBolt]
D = 12
Hef = 120
C1 = 300
C2 = 300
C3 = 300
C4 = 300
E2 = 0
ForceM = 0
ForceN = 0
ForceV = 13
Anchors = 60,60 140,60 60,140 140,140
ForcePoint = 100,100

[QUNHoldingBlock]
t = 8
G = 2.4

[QUNScrewLinkInfo]
ForceHorizonOfUpBoard = 1
ForceHorizonOfDownBoard = 1
WeightOfUpBoard = 1

[check 缺省化学锚栓]
calculate = QUNChemAnchorBolt
)",
                                "独立");
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  ExpectInOrder(text, "化学锚栓计算",
                {"N = 1.1×13 = 14.300 kN", "锚栓群效应 (受拉锚栓 n = 4 个, 平均间距 s = 80.0 mm)",
                 "τRk,c = k·√(hef·fcu,k)/(π·d) = 2.3×√(120×25)/(π×12) = 3.342 N/mm2", "×(5/3.342)1.5, 1) = 1.000",
                 "NRd,p = min(NRk,p/γRp, 0.5·NRk,p) = min(37564/3.000, 0.5×37564) = min(12521, 18782) = 12521 N",
                 "Nsdg = 14300 N > NRd,p = 12521 N, 粘结破坏承载力不满足要求.", "锚栓受拉承载力不满足要求.",
                 "锚栓构造要求满足."});
  EXPECT_NE(text.find("锚栓: 化学锚栓(缺省粘结强度), 钢材 不锈钢锚栓-A2-70, 直径 d = 10 mm, 有效锚固深度 hef = 60 mm, "
                      "受剪计算的锚栓有效长度 lf = min(给定值, hef, 8d) = min(120, 60, 8×10) = 60 mm"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("lf = 120 mm"), std::string::npos);
  ExpectInOrder(
      text, "玻璃托块计算",
      {"取较大者 γG = 1.35", "G = γG·Gk/2 = 1.35×2.4/2 = 1.620 kN",
       "Nt = 0.900 kN ≤ Ntr = 0.965 kN, 铆钉抗拉强度满足要求.", "(铆钉强度表, BL2 铆钉, Ⅱ类孔, GB 50017-2017 表4.4.7)",
       "= √((0.540/1.247)2 + (0.900/0.965)2) = 1.028 > 1 (式11.4.1-10)", "铆钉拉剪共同作用不满足要求."});
  EXPECT_EQ(text.find("表4.4.6)", text.find("玻璃托块计算")), std::string::npos);
  ExpectInOrder(text, "螺钉连接强度计算",
                {"N1 = √(Vx2 + Vy2)/n = √(2.0002 + 1.0002)/1 = 2.236 kN", "1 个螺钉不能承受面内扭矩 T = 50.000 kN·mm",
                 "螺钉抗剪强度不满足要求.", "立柱壁局部承压不满足要求."});
  EXPECT_EQ(text.find("4.958"), std::string::npos);
}

// A Shenzhen office (w0 0.75, terrain C, 7 degrees α_max 0.08), its aluminium strengths to
// GB 50429-2007 and its site in the building climate zone ⅣA, a tropical-storm and typhoon region;
// the items of the round stand alone beside its framed wall. By hand:
// - Design basis: GB 50429-2007 listed and named with its table as the source of the aluminium
//   strengths (6063-T6: f = 150, fv = 85).
// - Water tightness at 30 m: μz = 0.880, P = 1000 × 0.880 × 1.2 × 0.75 = 792 Pa; ⅣA is a typhoon
//   region: P_d = max(792, 1000) = 1000 Pa (Beijing's ⅡA gave 700 Pa in the book above).
// - The mullion of 7.8 m, not single-span, over two storeys of 3.9 m: wk = 1.9 × 1.0904 × 0.880 ×
//   0.75 = 1.367 kN/m², q = 1.4 × 1.367 × 1.5 + 0.65 × 5 × 0.08 × 0.4 = 2.871 + 0.156 = 3.027 kN/m;
//   M_B = 3.027 × (3.9³ + 3.9³)/(8 × 7.8) = 5.756 kN·m (one span of 7.8 m: qL²/8 = 23.02); R_A = R_C =
//   3.027 × 3.9/2 − 5.756/3.9 = 4.428, R_B = 3.027 × 7.8 − 8.856 = 14.759 kN; M_1 = 4.428²/(2 ×
//   3.027) = 3.238 kN·m; σ = 5616/1385.6 + 5.756e6/(1.05 × 52 098) = 4.05 + 105.22 = 109.28 ≤ 150
//   (23.02 kN·m gave 424.9); V = 3.027 × 3.9 − 4.428 = 7.379 kN, τ = 7379 × 34 927/(4 406 970 × 6) =
//   9.75; df = 0.005416 × 2.051 × 3900⁴/(70 000 × 4 406 970) = 8.33 mm ≤ 20 in each span.
// - The clamp (6063-T5, f = 90; t = 4.2) on the 2.0 × 1.5 m pane under q = 1.4 kN/m², 10 clamps:
//   P = 1.4 × 2 × 1.5/10 = 0.420 kN, M = 8.400 kN·mm; the gross section 50 × 4.2²/6 = 147.0 mm³
//   would give 1.5 × 8400/147.0 = 85.71 ≤ 90, the net one at the M6 hole (50 − 6.6) × 4.2²/6 =
//   127.6 mm³ gives 98.75 > 90: fails.
// - Undercut anchors M12/80 (no product row) under the shear alone, V = 4 kN: nothing in tension,
//   β_V = 4400/9732 = 0.452, 0.452^1.5 = 0.304 ≤ 1 (the hand figures of the anchor tests); no site test
//   load follows from a tension of 0.
// - Bonded rebars 4 × HRB400 d16, N = 40, V = 10 kN times γ0 = 1.1: 11 000 N a bar; GB 50367-2013's
//   anchorage depth l_s = 0.2 × 1.0 × 16 × 360/3.7 = 311.4 mm, C30 in 7 degrees without a site class
//   ψ_ae = 1.25: l_d = 389.2 mm > h_ef = 160 mm fails (the bond force π × 16 × 160 × 3.7 = 29 757 N
//   passed it); the hole wall 37 196 N governs the interaction, (11 000/37 196)² + (2750/41 790)² = 0.092.
// - The end-connected RHS 100 × 50 × 4 (Q235, fv = 125; Iz = 1 339 160 mm⁴, Sz = 17 026 mm³) under
//   VY = 40 kN: both webs, τ = 40 000 × 17 026/(1 339 160 × 8) = 63.57 ≤ 125 (one wall: 127.14 > 125).
// - The transom's all-round weld under M = 20 kN·m each way: 159.06 ≤ 160 (the weld test's figures;
//   2h_f off every side gave 174.69).
// - The channel says what no code gives for it (its bars' reduction ψ = 0.6 given); the through
//   bolt's back plate carries the two top bolts' 2 × 2250 = 4500 N, and its concrete is said not to
//   be checked; its tested pull-out force of 5 kN bounds a bolt to 2500 N ≥ 2250 N.
const char* const kShenzhen = R"([project]
Name = 深圳某办公楼幕墙工程
Province = 广东
City = 深圳市
BaseWindPressure = 0.75
WindYears = 50
BuildingArea = 2
EarthQuakeLevel = 1
EquakeAmax = 0.08
AlumCodeID = 2
ClimateDistribution = ⅣA

[structure 南立面明框玻璃幕墙]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = 铝-6063-T6
MaterialHorizontal = 铝-6063-T6

[check 标准层]
calculate = QUNProjectInfo QUNLoadInfoPHB QUNGlass QUNPole QUNWaterSealInfo

[QUNLoadInfoPHB]
Elevation = 30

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
CalcMode = 0
CalcLength = 7.8
HighOfStandLayer = 3.9
TrueSimpleBeam = 0
LeftWidth = 1.5
RightWidth = 1.5
LeftMaterialWeight = 0.4
RightMaterialWeight = 0.4

[QUNWaterSealInfo]
RatioC = 1.2

[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 连接]
calculate = QUNGlass QUNFixedBlock QUNExpandAnchorBolt QUNChemicalBolt QUNLinkPole QUNWeldingNMV QUNTroughEmbeddedInfo QUNBoltAnchorNMV

[QUNGlass]
Width = 1.5
Height = 2.0

[QUNFixedBlock]
Thickness = 4.2

[QUNExpandAnchorBolt]
AnchorType = 1
AnchorLevel = 碳钢锚栓-5.8级
D = 12
Hef = 80
Length = 250
Width = 250
ConcreteLevel = 混凝土-C30
ConcreteOpenState = 1
H = 200
E2 = 0
C1 = 250
C2 = 250
C3 = 250
C4 = 250
ForceM = 0
ForceV = 0
ForceN = 4
Anchors = 50,50 200,50 50,200 200,200
ForcePoint = 125,125

[QUNChemicalBolt]
SteelLevel = 钢筋-HRB400
D = 16
DH = 20
Hef = 160
H = 300
ConcreteLevel = 混凝土-C30
E2 = 0
ForceM = 0
ForceV = 40
ForceN = 10

[QUNLinkPole]
Profile = 21
Material = 钢-Q235
Length = 0.3
VX = 0
VY = 40
DistOfVY = 0.05
MX = 0
MY = 0
N = 0

[QUNWeldingNMV]
VX = 10
VY = 10
MX = 20
MY = 20

[QUNTroughEmbeddedInfo]
AnchorDiscountRatio = 0.6

[QUNBoltAnchorNMV]
ForceNv = 5
ForceQv = 3
Nt = 5
)";

TEST_F(EngineeringBooks, AShenzhenProjectAndTheItemsOfTheRound) {
  const std::string text = Book(kShenzhen, "深圳");
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  ExpectInOrder(text, "设计依据",
                {"《铝合金结构设计规范》GB 50429-2007", "铝合金型材的强度设计值按本工程选用的铝材强度规范取用: 铝材强度表，GB 50429-2007 表4.3.4"});
  ExpectInOrder(text, "幕墙水密性能指标值计算",
                {"P = 1000×0.880×1.2×0.75 = 792 Pa", "工程所在地 深圳市 的建筑气候区划为 ⅣA 区 (工程设置的气候区域), 属于",
                 "Pd = max(P, 1000) = max(792, 1000) = 1000 Pa", "不低于 3 级"});
  ExpectInOrder(
      text, "立柱荷载计算",
      {"立柱按双跨连续梁计算（是否单跨：否）：立柱长度 L = 7.800 m，支承于两端及距一端标准层高处，第一跨 L1 = 标准层高 "
       "= 3.900 m，第二跨 L2 = L - L1 = 3.900 m",
       "MB = q·(L13 + L23)/(8(L1 + L2)) = 3.027×(3.9003 + 3.9003)/(8×7.800) = 5.756 kN·m（三弯矩方程）",
       "RA = q·L1/2 - MB/L1 = 4.428 kN，RC = q·L2/2 - MB/L2 = 4.428 kN，中间支座 RB = q·L - RA - RC = 3.027×7.800 - "
       "4.428 - 4.428 = 14.759 kN",
       "M1 = RA2/(2q) = 3.238 kN·m", "水平反力 R = max(|RA|, |RB|, |RC|) = 14.759 kN",
       "σ = N/A + M/(γ·W) = 5.616×103/1385.6 + 5.756×106/(1.05×52098) = 109.28 N/mm2",
       "γ0·σ = 1×109.28 = 109.28 N/mm2 ≤ f = 150 N/mm2（铝材强度表，GB 50429-2007 表4.3.4），立柱强度满足要求",
       "第一跨 df1 = 8.33 mm，限值 min(L1/180, 20 mm) = min(3900/180, 20) = 20.00 mm；第二跨 df2 = 8.33 mm",
       "立柱挠度满足要求", "剪力设计值 V = 7.379 kN", "= 9.75 N/mm2"});
  EXPECT_EQ(text.find("立柱按简支梁计算"), std::string::npos);
  ExpectInOrder(text, "压块强度计算",
                {"孔径 d0 = 6.6 mm (螺栓孔径表, GB/T 5277-1985 中等装配通孔)",
                 "螺栓孔处净截面模量 Wn = r·(L - n·d0)·t2/6 = 1×(50 - 1×6.6)×4.22/6 = 127.6 mm3",
                 "σ = K·M/Wn = 1.5×8.400×103/127.6 = 98.75 N/mm2 > f = 90 N/mm2", "压块强度不满足要求."});
  ExpectInOrder(text, "膨胀锚栓计算",
                {"锚栓不受拉 (Nsdh = 0), 不需验算钢材受拉破坏.",
                 "锚栓群中没有受拉锚栓 (Nsdh = Nsdg = 0): 不需验算混凝土锥体、拔出和劈裂破坏.", "锚栓受拉承载力满足要求.",
                 "βN1.5 + βV1.5 = 0.0001.5 + 0.4521.5 = 0.304 ≤ 1", "锚栓拉剪复合受力满足要求.",
                 "锚栓不受拉 (Nsdh = 0): 现场拉拔试验荷载不能由锚栓拉力确定"});
  ExpectInOrder(text, "化学植筋计算",
                {"锚固连接重要性系数 γ0 = 1.1 (JGJ 145-2013 第4.3.3条, 植筋与锚栓同为后锚固连接",
                 "V = 1.1×10 = 11.000 kN, N = 1.1×40 = 44.000 kN", "最大植筋拉力 Nsdh = 11000 N",
                 "ψae = 1.25 (第15.2.3条: 混凝土 C30, 不高于 C30, 7 度区, 未给出场地类别, 按三、四类场地取)",
                 "ld = ψN·ψae·ls = 1.00×1.25×311.4 = 389.2 mm; hef = 160 mm < ld, 不满足", "植筋受拉承载力不满足要求.",
                 "(11000/37196)2 + (2750/41790)2 = 0.092 ≤ 1"});
  ExpectInOrder(text, "端接构件强度及挠度验算",
                {"VY 方向 twy = 2×4 = 8 mm，VX 方向 twx = 2×4 = 8 mm",
                 "τ = max(VY·Sx/(Ix·twy), VX·Sy/(Iy·twx)) = max(40×103×17026/(1339160×8), 0×103×10453/(448979×8)) = 63.57 N/mm2 ≤ fv = 125 N/mm2"});
  ExpectInOrder(text, "横梁连接焊缝强度验算",
                {"计算长度只在该焊缝扣除 2hf (GB 50017-2017 第11.2.2条", "lwy1 = ly - 2hf = 180 - 2×7 = 166.0 mm (有起落弧)",
                 "159.06 N/mm2 ≤ ffw = 160 N/mm2, 横梁连接焊缝强度满足要求."});
  ExpectInOrder(text, "槽式埋件计算",
                {"槽式埋件的产品承载力 (槽身卷边受弯、锚筋与槽身的连接、螺栓头与槽口的连接) 由生产厂家的产品认证给出, 本计算未验算",
                 "锚筋共同工作折减系数 ψ = 0.6 (设计给定: 规范对槽式埋件的锚筋没有规定此系数",
                 "锚筋端部的冲切锥体借用 GB 50010-2010 第6.5.1条板的受冲切承载力公式近似验算"});
  ExpectInOrder(text, "对穿锚栓计算结论",
                {"背板承受的锚栓拉力 Fl = ΣNt = 4.500 kN; 本项未给出背板尺寸", "本计算未验算, 应另行验算.",
                 "对穿锚栓的锚栓、底板厚度及底板下混凝土承压满足要求; 背板下混凝土的局部受压未验算."});
  EXPECT_EQ(text.find("对穿锚栓连接满足要求"), std::string::npos);
}

// The members' and welds' items of this round, in one project with a given wind load (w_k = 1.0
// kN/m² for every member) and no earthquake (α_max = 0). By hand:
// - The steel mullion, its material named "Q235" without its kind: the cold-formed RHS 120×60×4
//   (A = 1333.8 mm², I = 2 404 148 mm⁴, W = 40 069 mm³, S = 25 215 mm³, t = 4: f = 215, E = 206 000),
//   L = 4.6 m. With Bl = Br = 2.3 m: q = 1.4 × 1.0 × 2.3 = 3.22 kN/m, M = 3.22 × 4.6²/8 = 8.517 kN·m,
//   N = 1.2 × 0.4 × 2.3 × 4.6 = 5.078 kN; σ = 5078/1333.8 + 8.517e6/(1.05 × 40 069) = 3.81 + 202.43
//   = 206.24 N/mm²: γ0 = 1.0 passes (≤ 215), γ0 = 1.1: 1.1 × 206.241 = 226.87 > 215 fails.
//   With Bl = Br = 1.6 m: df = 5 × 1.6 × 4600⁴/(384 × 206 000 × 2 404 148) = 18.83 mm > l/250 = 18.40 mm
//   (steel, JGJ 102-2003 6.3.10): fails; the spelling "Q235" took min(l/180, 20) = 20 mm and passed.
// - Two side welds h_f = 6, l = 500 (l_w = 488) along F = 600 kN: τ_f = 600 000/(2 × 4.2 × 488) =
//   146.37 ≤ 160 passed; α_f = 1.5 − 488/720 = 0.822, α_f·f_f^w = 131.56: fails. F = 500 kN: 121.98 passes.
// - The end weld h_f = 6 round the default weld section (I = 120 cm⁴, W = 34 cm³ both ways): outline
//   l_x = l_y = 2 × 120/34 cm = 70.6 mm; one start and stop in a vertical side: l_wy1 = 58.6 mm;
//   A_w = 4.2 × (141.2 + 58.6 + 70.6) = 1135.5 mm² (the section's 10 cm² was taken before), x_0 = 1.57 mm,
//   W_wx = 984 211/35.29 = 27 886 mm³, W_wy = 919 247/36.86 = 24 938 mm³; Mx = My = 1 + 10 × 0.18 =
//   2.8 kN·m: σ_f = 8.81 + 100.41 + 112.28 = 221.49; VX by the horizontal welds τ_x = 10 000/(2 × 4.2 ×
//   70.6) = 16.87, VY by the vertical ones τ_y = 10 000/(4.2 × 129.2) = 18.43, τ_f = 24.98;
//   √((221.49/1.22)² + 24.98²) = 183.26 > 160: fails (the whole ring of 1000 mm² and 34 000 mm³ gave
//   √((174.71/1.22)² + 14.14²) = 143.9 and passed).
// - The stability factor of the RHS 120×60×4 in Q345, l_0 = 3 m both ways: i_y = √(811 712/1333.8) =
//   24.67 mm, λ = 121.61; λn = 121.61/π × √(345/206 000) = 1.5842, b class: φ = 0.317 (Q235's f_y gave
//   λn = 1.3074 and 0.428).
// - The end-connected bracket of "Q235" is held to the steel limit 2L/250 = 2.40 mm.
// A check point of the steel mullion, its panels |width| m wide each side, under the load object's
// importance coefficient.
std::string SteelMullionCheck(const std::string& name, const char* importance, const char* width) {
  return "\n[check " + name +
         "]\ncalculate = QUNLoadInfoPHB QUNPole\n\n[QUNLoadInfoPHB]\nElevation = 10\nImportantCoef = " + importance +
         "\n\n[QUNPole]\nProfile = 22\nCalcMode = 0\nCalcLength = 4.6\nLeftWidth = " + width +
         "\nRightWidth = " + width + "\nLeftMaterialWeight = 0.4\nRightMaterialWeight = 0.4\n";
}

// A framed wall's pane and mullion connector at the check point's γ0.
std::string PaneAndConnectorCheck(const std::string& name, const char* importance) {
  return "\n[check " + name +
         "]\ncalculate = QUNLoadInfoPHB QUNGlass QUNPole QUNConnectorOfStruct\n\n[QUNLoadInfoPHB]\nElevation = 10\n"
         "ImportantCoef = " +
         importance +
         "\n\n[QUNGlass]\nWidth = 1.6\nHeight = 2.7\nGlassStructure = 0\nThicknessOfOuter = 8\nGlassTypeOfOuter = "
         "浮法玻璃\n"
         "\n[QUNPole]\nProfile = 22\nCalcMode = 0\nCalcLength = 4.6\nLeftWidth = 1.5\nRightWidth = 1.5\n"
         "LeftMaterialWeight = 0.4\nRightMaterialWeight = 0.4\n\n[QUNConnectorOfStruct]\nBoltNumber = 2\nBoltDiameter "
         "= 12\n";
}

// A framed wall's through-bolt plate on the mullion's support at the check point's γ0, its tested
// pull-out force 4.6 kN.
std::string ThroughBoltCheck(const std::string& name, const char* importance) {
  return "\n[check " + name +
         "]\ncalculate = QUNLoadInfoPHB QUNPole QUNBoltAnchorNMV\n\n[QUNLoadInfoPHB]\nElevation = 10\nImportantCoef "
         "= " +
         importance +
         "\n\n[QUNPole]\nProfile = 22\nCalcMode = 0\nCalcLength = 4.6\nLeftWidth = 1.5\nRightWidth = 1.5\n"
         "LeftMaterialWeight = 0.4\nRightMaterialWeight = 0.4\n\n[QUNBoltAnchorNMV]\nNt = 4.6\n";
}

// The steel mullion standing in the finite-element mode (held along at its foot, across at both
// ends), |length| m, 1.2 m panels each side, its weak axis checked.
std::string WeakAxisCheck(const std::string& name, const char* length) {
  return "\n[check " + name +
         "]\ncalculate = QUNLoadInfoPHB QUNPole\n\n[QUNLoadInfoPHB]\nElevation = 10\n\n[QUNPole]\n"
         "Profile = 22\nCalcMode = 1\nCalcLength = " +
         length + "\nHighOfStandLayer = " + length +
         "\nLeftWidth = 1.2\nRightWidth = 1.2\nLeftMaterialWeight = 0.4\nRightMaterialWeight = 0.4\n"
         "PoleDivInfo = <<END\nversion 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 " +
         length +
         " 1 0 0\nelementlist\n0 0 1 0\nforcetype 0\n#End of file\nEND\nPoleFixedMode = 1\nCalWeakAxisStab = 1\n";
}

const std::string kMembersRound =
    std::string(R"([project]
Name = 北京某办公楼幕墙工程
Province = 北京
City = 北京市
BaseWindPressure = 0.45
WindYears = 50
BuildingArea = 2
AntiWindLevel = 5
DesignWindPress = 1.0
EarthQuakeLevel = 0
EquakeAmax = 0
AlumCodeID = 1

[structure 大堂钢立柱幕墙]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = Q235
MaterialHorizontal = 铝-6063-T5
)") +
    SteelMullionCheck("一般部位", "1.0", "2.3") + SteelMullionCheck("重要部位", "1.1", "2.3") +
    SteelMullionCheck("窄分格", "1.0", "1.6") + PaneAndConnectorCheck("面板一般部位", "1.0") +
    PaneAndConnectorCheck("面板重要部位", "1.1") + ThroughBoltCheck("锚栓一般部位", "1.0") +
    ThroughBoltCheck("锚栓重要部位", "1.1") + WeakAxisCheck("弱轴", "3.6") + WeakAxisCheck("弱轴过长", "3.8") +
    R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 长焊缝]
calculate = QUNWeldingAngle_NV QUNLinkPoleWeld QUNStabilityFactor QUNLinkPole

[QUNWeldingAngle_NV]
Hf = 6
Length = 500
Angle = 0
Force = 600

[QUNLinkPoleWeld]
Hf = 6

[QUNStabilityFactor]
Profile = 22
Material = 钢-Q345
Lx = 3
Ly = 3

[QUNLinkPole]
Profile = 21
Material = Q235

[check 长焊缝轻载]
calculate = QUNWeldingAngle_NV

[QUNWeldingAngle_NV]
Hf = 6
Length = 500
Angle = 0
Force = 500
)";

TEST_F(EngineeringBooks, LongWeldsASteelMembersOwnLimitsAndTheImportanceCoefficient) {
  const std::string text = Book(kMembersRound, "构件");
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  ExpectInOrder(
      text, "计算部位： 一般部位",
      {"结构重要性系数 γ0 = 1 (JGJ 102-2003 第5.1.6条", "结构重要性系数 γ0 = 1（JGJ 102-2003 第5.1.6条",
       "型材：钢矩形管 120×60×4，材料：Q235，E = 206000 N/mm2，f = 215 N/mm2",
       "= 206.24 N/mm2（JGJ 102-2003 第6.3.7条）",
       "γ0·σ = 1×206.24 = 206.24 N/mm2 ≤ f = 215 N/mm2（钢材强度表，GB 50017-2017 表4.4.1），立柱强度满足要求"});
  ExpectInOrder(
      text, "计算部位： 重要部位",
      {"结构重要性系数 γ0 = 1.1 (JGJ 102-2003 第5.1.6条", "= 206.24 N/mm2（JGJ 102-2003 第6.3.7条）",
       "γ0·σ = 1.1×206.24 = 226.87 N/mm2 > f = 215 N/mm2（钢材强度表，GB 50017-2017 表4.4.1），立柱强度不满足要求"});
  ExpectInOrder(text, "计算部位： 窄分格",
                {"限值 df,lim = min(l/250, 20 mm) = min(4600/250, 20) = 18.40 mm",
                 "df = 18.83 mm > 18.40 mm，立柱挠度不满足要求"});
  EXPECT_EQ(text.find("min(l/180"), std::string::npos) << "a steel named by its grade is still steel";
  ExpectInOrder(
      text, "计算部位： 长焊缝",
      {"端接构件长度 L = 0.3 m，材料 Q235", "限值 2L/250 = 2.40 mm",
       "宽 lx = Iy/Wy1 + Iy/Wy2 = 70.6 mm，高 ly = Iz/Wz1 + Iz/Wz2 = 70.6 mm",
       "剪力 VX 由两条水平焊缝承受，VY 由两条竖向焊缝承受",
       "Aw = he·(2lwx + lwy1 + lwy2) = 4.20×(2×70.6 + 58.6 + 70.6) = 1135.5 mm2",
       "σf = N/Aw + Mx/Wwx + My/Wwy = 10×103/1135.5 + 2.800×106/27886 + 2.800×106/24938 = 221.49 N/mm2",
       "τy = VY/(he·(lwy1 + lwy2)) = 10×103/(4.20×(58.6 + 70.6)) = 18.43 N/mm2", "= 183.26 N/mm2 > ffw = 160 N/mm2",
       "焊缝强度不满足要求", "屈服强度 fy = 345 N/mm2", "λn = (λ/π)·√(fy/E) = 121.61/π×√(345/206000) = 1.5842",
       "φ = 0.317", "αf = 1.5 - lw/(120hf) = 1.5 - 488.0/(120×6) = 0.822, αf·ffw = 0.822×160 = 131.56 N/mm2",
       "τf = Ny/(n·he·lw) = 600.00×103/(2×4.20×488.0) = 146.37 N/mm2",
       "146.37 N/mm2 > αf·ffw = 131.56 N/mm2, 角焊缝强度不满足要求."});
  ExpectInOrder(text, "计算部位： 长焊缝轻载", {"121.98 N/mm2 ≤ αf·ffw = 131.56 N/mm2, 角焊缝强度满足要求."});
  // The pane and the mullion's connector take the load object's γ0 with its load. Float glass 8 mm,
  // 1.6 × 2.7 m, q = 1.4 × 1.0 = 1.400 kN/m² (the project's given w_k): σ1 = 6 × 0.0878 × 1.400
  // × 10^-3 × 1600² × 0.911/8² = 26.87 N/mm²; 26.87 ≤ 28 at γ0 = 1.0, 1.1 × 26.87 = 29.56 > 28 at 1.1.
  // The connector's R = √(3.312² + 4.83²) = 5.856 kN becomes 1.1 × 5.856 = 6.442 kN.
  ExpectInOrder(text, "计算部位： 面板一般部位",
                {"玻璃面板的强度、立柱和横梁的强度、稳定性和抗剪以及横梁、立柱连接件、预埋件和对穿锚栓的验算",
                 "σ1 = 6×0.0878×1.400×10-3×16002×0.911/82 = 26.87 N/mm2, γ0·σ1 = 1×26.87 = 26.87 N/mm2 ≤ fg = 28 N/mm2",
                 "玻璃强度满足要求.", "合力 R = γ0·√(N2 + Q2) = 1×√(3.3122 + 4.832) = 5.856 kN"});
  ExpectInOrder(text, "计算部位： 面板重要部位",
                {"结构重要性系数 γ0 = 1.1 (JGJ 102-2003 第5.1.6条",
                 "γ0·σ1 = 1.1×26.87 = 29.56 N/mm2 > fg = 28 N/mm2 (表5.2.1大面强度, 浮法玻璃)", "玻璃强度不满足要求.",
                 "合力 R = γ0·√(N2 + Q2) = 1.1×√(3.3122 + 4.832) = 6.442 kN"});
  // The through-bolt plate takes the mullion's reactions (V = N_v = 3.312 kN along it, N = R = 4.83
  // kN pulling it; 2 × 2 M8, rows 100 apart, e_2 = 60 mm: M = 3.312 × 0.06 = 0.199 kN·m) with the
  // load object's γ0. The top bolts: N_t = 4830/4 + 0.19872e6 × 50/(4 × 50²) = 1207.5 + 993.6 =
  // 2201 N ≤ 0.5 × 4.6 × 10³ = 2300 N at γ0 = 1.0; 1.1 × 2201.1 = 2421 N > 2300 N at 1.1.
  ExpectInOrder(text, "计算部位： 锚栓一般部位",
                {"剪力设计值 V = 3.312 kN, 法向力设计值 N = 4.83 kN", "结构重要性系数 γ0 = 1 (JGJ 102-2003 第5.1.6条",
                 "最大拉力锚栓 Nt = 2201 N", "Nt = 2201 N ≤ Nt,lim = 2300 N, 锚栓拉拔承载力满足要求."});
  ExpectInOrder(text, "计算部位： 锚栓重要部位",
                {"剪力设计值 V = 3.312 kN, 法向力设计值 N = 4.83 kN", "结构重要性系数 γ0 = 1.1 (JGJ 102-2003 第5.1.6条",
                 "γ0·V = 1.1×3.312 = 3.643 kN, γ0·N = 1.1×4.83 = 5.313 kN", "最大拉力锚栓 Nt = 2421 N",
                 "荷载效应取 γ0 倍 (结构重要性系数 γ0 = 1.1",
                 "Nt = 2421 N > Nt,lim = 2300 N, 锚栓拉拔承载力不满足要求.", "对穿锚栓连接不满足要求."});
  // The standing steel mullion's weak axis (RHS 120×60×4 on its side: I_y = 811 712 mm⁴, A = 1333.8
  // mm², W = 40 069 mm³; Q235, f = 215): L = 3.6 m, q = 1.4 × 1.0 × 1.2 = 1.68 kN/m, M = 1.68 × 3.6²/8
  // = 2.722 kN·m, N = 1.2 × 0.4 × 1.2 × 3.6 = 2.074 kN; i_y = √(811 712/1333.8) = 24.67 mm, λ_y =
  // 3600/24.67 = 145.9 ≤ 150, φ_y = 0.35 − 0.04 × 0.593 = 0.326 (Q235 column): 2073.6/(0.326 × 1333.8)
  // + 2.7216e6/40 069 = 4.77 + 67.92 = 72.69 ≤ 215 passes. L = 3.8 m: λ_y = 3800/24.67 = 154.0 > 150
  // fails although 5.29 + 75.68 = 80.97 ≤ 215.
  ExpectInOrder(text, "计算部位： 弱轴",
                {"弱轴（绕 y 轴）稳定性验算", "Iy = 811712 mm4，回转半径 iy = √(Iy/A) = 24.67 mm",
                 "长细比 λy = l0y/iy = 3600/24.67 = 145.9 ≤ [λ] = 150（JGJ 102-2003 第6.3.9条）", "φy = 0.326",
                 "GB 50017-2017 第8.2.1条式(8.2.1-3)", "= 72.69 N/mm2", "立柱弱轴稳定性满足要求"});
  ExpectInOrder(text, "计算部位： 弱轴过长",
                {"长细比 λy = l0y/iy = 3800/24.67 = 154.0 > [λ] = 150", "= 80.97 N/mm2",
                 "λy = 154.0 > [λ] = 150（φy = 0.310），立柱弱轴稳定性不满足要求"});
}

// A Xiamen site (福建, w_0 = 0.80 kN/m², terrain B) left at a new project's climate zone ⅡA, at
// 7度(0.15g) as the user sets it:
// - the window at 30 m takes the typhoon region from the site, as the curtain wall does: μ_z = 1.39,
//   ΔP = 1000 × 0.5 × 1.39 × 0.80 = 556 Pa (C = 0.4 gave 445 Pa);
// - the thermal-break transom 60×80×2.5 of 1.8 m takes its section at its span with the c of its
//   library row: γ = 1/(1 + π² × 70000 × 257.63/(80 × 1800²)) = 0.5929, I_ef = 645 164 mm⁴, which
//   its checks use (the row, made for 4.0 m, holds 852 051);
// - the intensity is printed with who gave it. Without it no check point calculates; a city of
//   another province is refused where the description gives it.
const char* const kXiamen = R"([project]
Name = 厦门某办公楼幕墙工程
Province = 福建
City = 厦门市
BaseWindPressure = 0.8
WindYears = 50
BuildingArea = 1
EarthQuakeLevel = 2

[structure 南立面明框玻璃幕墙]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = 铝-6063-T6
MaterialHorizontal = 铝-6063-T6

[check 标准层]
calculate = QUNProjectInfo QUNLoadInfoPHB QUNBeamInfo

[QUNLoadInfoPHB]
Elevation = 30

[QUNBeamInfo]
Profile = 40
CalcMode = 0
CalcLength = 1.8
UpHeight = 1.2
DownHeight = 1.2

[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 门窗]
calculate = QUNWatertightOfWindow

[QUNWatertightOfWindow]
Elevation = 30
)";

TEST_F(EngineeringBooks, AXiamenSiteItsWindowsAThermalBreakTransomAndItsIntensity) {
  const std::string text = Book(kXiamen, "厦门");
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  ExpectInOrder(text, "工程概况", {"抗震设防烈度 7度(0.15g) (用户设定), 水平地震影响系数最大值 αmax = 0.12"});
  ExpectInOrder(text, "横梁型材截面特性",
                {"Iy = IZ = 645164 mm4", "隔热条弹性值 c = 80 N/mm2（型材库示例值",
                 "按横梁跨度 L = 1800 mm 计算组合截面", "(80×18002)) = 0.5929",
                 "Ief = I1 + I2 + γ·A1·A2·a2/(A1 + A2) = 89937 + 124926 + 0.5929×257.6×53.082 = 645164 mm4"});
  ExpectInOrder(text, "门窗水密性能计算",
                {"工程所在省份 福建 有 GB 50178 的 ⅢA、ⅣA 区 (台风地区省份表): 偏于安全按热带风暴和台风多发地区取值",
                 "热带风暴和台风地区, 系数 C = 0.5 (JGJ 214-2010 第4.2.3条)",
                 "ΔP = 1000·C·μz·w0 = 1000×0.5×1.390×0.800 = 556 Pa"});

  std::string unset = kXiamen;
  unset.erase(unset.find("EarthQuakeLevel = 2\n"), std::string("EarthQuakeLevel = 2\n").size());
  // No book is written: the print says why, check point by check point, and fails.
  const Printed refused = Print(unset, "厦门未设烈度");
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(
      refused.output.find("横梁计算 第 1 步 横梁型材截面特性: 输入数据不能用于计算: 抗震设防烈度未经用户设定 (现为 "
                          "8度(0.2g)"),
      std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.text.find("= 556 Pa"), std::string::npos) << refused.text;

  std::string tianjin = kXiamen;
  tianjin.replace(tianjin.find("Province = 福建\nCity = 厦门市"), std::string("Province = 福建\nCity = 厦门市").size(),
                  "Province = 北京\nCity = 天津市");
  pylex::examples::KernelSession kernel{kBin};
  try {
    pylex::examples::BuildProject(pylex::examples::ReadDescription(tianjin, "天津.txt"));
    ADD_FAILURE() << "a city of another province was taken";
  } catch (const pylex::examples::DescriptionError& e) {
    EXPECT_NE(std::string(e.what()).find("City: 城市 '天津市' 不属于省直辖市 '北京' (风压数据中为 天津)"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
