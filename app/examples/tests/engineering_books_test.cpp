// Calculation books printed by `pylex /p` from project descriptions: a framed wall's transom under
// heavy panels, its clips, the mullion's expansion anchors and the wall's water tightness; and
// stand-alone items: chemical anchors, a glass holding block and a screw connection. Each book
// is read as the engineer reads it, the figures checked by hand in the comments.
#include "../../shell/tests/ShellTestKit.h"

#include <pylexexamples/ExampleProject.h>
#include <pylexui/ReportView.h>
#include <pylex/ProjectDocument.h>

#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNWallContext.h>

#include <initializer_list>

using namespace pylex::examples;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

class EngineeringBooks : public ::testing::Test {
 protected:
  // The book `pylex /p` writes of the project the description builds, as text.
  std::string Book(const std::string& description, const std::string& name) {
    {
      KernelSession kernel{kBin};
      WriteFile(tmp / (name + ".cwx"),
                pylex::StoreProjectFile(*BuildProject(ReadDescription(description, name + ".txt")), nullptr));
    }
    const fs::path out = tmp / name;
    fs::create_directories(out);
    std::string output;
    EXPECT_EQ(RunHeadless(kBin / "pylex", {"/p", (tmp / (name + ".cwx")).string(), out.string() + "/"}, output), 0)
        << output;
    std::string text;
    for (const auto& e : fs::directory_iterator(out)) text += pylex::RtfToText(ReadFile(e.path()));
    if (const char* dump = std::getenv("LUMORA_DUMP_BOOKS")) WriteFile(fs::path(dump) / (name + ".txt"), text);
    return text;
  }
  // The lines, in this order, after |from|.
  static void ExpectInOrder(const std::string& text, const std::string& from, std::initializer_list<const char*> lines) {
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << "\n" << text;
    for (const char* line : lines) {
      const std::size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << text.substr(at);
      if (found != std::string::npos) at = found;
    }
  }

  TempFolder tmp;
  PrivateHome home{tmp.path()};
};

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
0 1 0.3 )" + std::to_string(blockWeight) + R"(
1 1 1.2 )" + std::to_string(blockWeight) + R"(
boardlist
borderlist
0 1 0 0
1 0 0 0
2 1 1.5 0
3 0 1.5 0
#End of file
END

[QUNConnectorOfBeam]
PoleBoltNum = 1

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

// A transom of 1.5 m (box 60 × 50 × 2.0, library item 11: W about the weight axis WY = 7677 mm³,
// about the wind's WZ = 8732 mm³) carries its pane on two setting blocks of Pk at 0.3 m from each
// end, between 0.3 m high panels: a = 0.3 m, Mk = Pk·a. The wind (wk = 1.060 kN/m², c = 0.15 m)
// and the seismic action (qEk = 5 × 0.16 × 0.5 = 0.40 kN/m²) bend it the other way:
// My,wk = 2 × 1.060 × 0.15 × (3 × 1.5² − 4 × 0.15²)/24 = 0.0882, My,Ek = 2 × 0.40 × 0.15 × 6.66/24
// = 0.0333 kN·m.
// Pk = 2.85 kN: combination A (1.2G + 1.4W + 0.65E): Mx = 1.2 × 2.85 × 0.3 = 1.026, My = 1.4 × 0.0882
// + 0.65 × 0.0333 = 0.145 kN·m: σA = 1.026e6/(1.05 × 7677) + 0.145e6/(1.05 × 8732) = 127.27 + 15.84
// = 143.11; combination B (1.35G + 0.84W): MxB = 1.35 × 2.85 × 0.3 = 1.154, MyB = 0.84 × 0.0882 =
// 0.074 kN·m: σB = 143.18 + 8.09 = 151.27 > 140, B governs, fails.
// Pk = 2.6 kN: σA = 116.11 + 15.84 = 131.95, σB = 1.35 × 2.6 × 0.3 = 1.053 → 130.62 + 8.09 = 138.71
// ≤ 140: B governs and passes; 1.2G alone would have said 131.95.
// The clip takes the larger end reactions: R_G = 1.35 × 2.85 = 3.848 kN.
TEST_F(EngineeringBooks, AFramedWallsTransomClipsAnchorsAndWaterTightness) {
  const std::string text = Book(FramedWall(2.85), "框式");
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  // Transom: both combinations, the one that governs, the factors the load table uses.
  ExpectInOrder(text, "横梁强度验算",
                {"风荷载 wk\t水平\t1.060 kN/m2\tψw·γw = 1.40；ψc·γw = 0.84\t",
                 "面板自重 ΣPk\t竖向\t5.700 kN\tγG = 1.2；γG = 1.35\t",
                 "竖向弯矩设计值 Mx = 1.026 kN·m，水平弯矩设计值 My = 0.145 kN·m",
                 "竖向弯矩设计值 MxB = 1.154 kN·m，水平弯矩设计值 MyB = 0.074 kN·m", "= 143.11 N/mm2",
                 "= 151.27 N/mm2（JGJ 102-2003 第6.2.4条）", "由永久荷载效应控制的组合 B 起控制：σ = max(σA, σB) = 151.27 N/mm2",
                 "σ = 151.27 N/mm2 > f = 140 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2），横梁强度不满足要求",
                 "两组合的挠度相同"});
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
  // Water tightness at 48 m: μz = 1.080, P = 1000 × 1.080 × 1.2 × 0.45 = 583 Pa; the typhoon
  // region as shipped: not below 1000 Pa (grade 3).
  ExpectInOrder(text, "幕墙水密性能指标值计算",
                {"P = 1000×1.080×1.2×0.45 = 583 Pa", "Pd = max(P, 1000) = max(583, 1000) = 1000 Pa",
                 "幕墙固定部分水密性能应不低于 1000 Pa, 不低于 3 级"});
  EXPECT_EQ(text.find("(1 级)"), std::string::npos);

  const std::string lighter = Book(FramedWall(2.6), "框式2");
  ExpectInOrder(lighter, "横梁强度验算",
                {"= 131.95 N/mm2", "由永久荷载效应控制的组合 B 起控制：σ = max(σA, σB) = 138.71 N/mm2",
                 "σ = 138.71 N/mm2 ≤ f = 140 N/mm2（铝材强度表，JGJ 102-2003 表5.2.2），横梁强度满足要求"});
}

// Stand-alone items (独立计算条目), each with its own forces:
// chemical anchors 4 × M12 (A2-70) at 80 mm, h_ef 120, cracked C25, N = 13 kN: γ0·N = 14.3 kN; the
// bond's group effect ψ_g,Np = 1.311 lifts N_Rd,p from 12521 to 16411 N ≥ 14300 N (the hand figures
// of the anchor tests); the default anchor is the M10 × 60 its name says; the holding block under a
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
T = 8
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
                {"N = 1.1×13 = 14.300 kN", "锚栓群效应 (受拉锚栓 n = 4 个, 平均间距 s = 80.0 mm)", "= 1.311",
                 "NRd,p = min(NRk,p/γRp, 0.5·NRk,p) = min(49232/3.000, 0.5×49232) = min(16411, 24616) = 16411 N",
                 "Nsdg = 14300 N ≤ NRd,p = 16411 N, 粘结破坏承载力满足要求.", "锚栓构造要求满足."});
  EXPECT_NE(text.find("锚栓: 化学锚栓(缺省粘结强度), 钢材 不锈钢锚栓-A2-70, 直径 d = 10 mm, 有效锚固深度 hef = 60 mm"),
            std::string::npos)
      << text;
  ExpectInOrder(text, "玻璃托块计算",
                {"取较大者 γG = 1.35", "G = γG·Gk/2 = 1.35×2.4/2 = 1.620 kN",
                 "Nt = 0.900 kN ≤ Ntr = 0.965 kN, 铆钉抗拉强度满足要求.", "(铆钉强度表, BL2 铆钉, Ⅱ类孔, GB 50017-2017 表4.4.7)",
                 "= √((0.540/1.247)2 + (0.900/0.965)2) = 1.028 > 1 (式11.4.1-10)", "铆钉拉剪共同作用不满足要求."});
  EXPECT_EQ(text.find("表4.4.6)", text.find("玻璃托块计算")), std::string::npos);
  ExpectInOrder(text, "螺钉连接强度计算",
                {"N1 = √(Vx2 + Vy2)/n = √(2.0002 + 1.0002)/1 = 2.236 kN", "1 个螺钉不能承受面内扭矩 T = 50.000 kN·mm",
                 "螺钉抗剪强度不满足要求.", "立柱壁局部承压不满足要求."});
  EXPECT_EQ(text.find("4.958"), std::string::npos);
}

}  // namespace
