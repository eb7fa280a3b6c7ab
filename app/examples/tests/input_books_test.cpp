// Books printed by `pylex /p` from project descriptions, on what the book takes from its inputs:
// no figure in place of a test, product or site value nobody gave; the mullion's fixing mode in
// the finite-element model; the cover in the anchorage length; values outside their tables or
// lists refused where they are read. The figures are checked by hand in the comments.
#include "PrintedBook.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/ADO.h>

#include <regex>
#include <stdexcept>

namespace {

class InputBooks : public PrintedBooks {};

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

// Values nobody gave, stand-alone (独立计算条目); the book text as the RTF reads (N_ct is "Nct"):
// - The channel's reduction ψ of the anchor bars' strength is the product's: without it the bars
//   are not checked; with ψ = 0.6: √(100² + 3 × 16.67²) = 104.08 ≤ 0.6 × 215 = 129.0 N/mm².
// - The anchor-bolt group (2 × 2 M8, rows 100 apart, N = 10 kN, V = 10 kN, M = 10 kN·m): N_t =
//   10×10³/4 + 10×10⁶ × 50/10 000 = 52 500 N; the plate's compressed edge takes C = 2 × 52 500 −
//   10 000 = 95 000 N over 200 × 50 mm²: σ_c = 9.50 ≤ 11.9 N/mm² (C25). Without N_ct the
//   anchorage is not checked, the concrete still is; N_ct = 20 kN: 52 500 > 20 000 N fails;
//   60 kN: 52 500 ≤ 60 000 N passes.
// - The through-bolt plate under V = 5 kN, N = 3 kN (its default 2 × 2 M8 layout): the top bolts
//   take N_t = 2250 N each. Without a tested pull-out force its pull-out is not checked, and the
//   conclusion says so; N_test = 4 kN: N_t,lim = 0.5 × 4 × 10³ = 2000 N < 2250 N fails;
//   N_test = 5 kN: 2500 N ≥ 2250 N passes.
TEST_F(InputBooks, NoBookRestsOnATestOrProductValueNobodyGave) {
  const std::string text = Book(std::string(kSite) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 未试验]
calculate = QUNBoltAnchorNMV QUNBoltLinkNMV QUNTroughEmbeddedInfo

[QUNBoltAnchorNMV]
ForceNv = 5
ForceQv = 3

[check 试验4]
calculate = QUNBoltAnchorNMV QUNBoltLinkNMV QUNTroughEmbeddedInfo

[QUNBoltAnchorNMV]
ForceNv = 5
ForceQv = 3
Nt = 4

[QUNBoltLinkNMV]
Nt = 20

[QUNTroughEmbeddedInfo]
AnchorDiscountRatio = 0.6

[check 试验5]
calculate = QUNBoltAnchorNMV QUNBoltLinkNMV

[QUNBoltAnchorNMV]
ForceNv = 5
ForceQv = 3
Nt = 5

[QUNBoltLinkNMV]
Nt = 60
)",
                                "未给定");
  EXPECT_EQ(text.find("计算出错"), std::string::npos) << text;
  ExpectInOrder(
      text, "计算部位： 未试验",
      {"锚筋共同工作折减系数 ψ 未给出", "折算应力 √(σ2 + 3τ2) = 104.08 N/mm2",
       "锚筋强度不能验算: 缺少锚筋共同工作折减系数 ψ", "单个锚栓锚固受拉承载力设计值 Nct 未给出",
       "最大锚栓拉力 Nt = 52500 N\n", "σc = C/Ac = 9.50 N/mm2 ≤ fc = 11.9 N/mm2",
       "锚栓锚固不能验算: 缺少单个锚栓锚固受拉承载力设计值 Nct", "最大拉力锚栓 Nt = 2250 N",
       "锚栓拉拔承载力不能验算: 未给出试验拉拔力 Ntest", "锚栓拉拔承载力: 不能验算 (未给出试验拉拔力 Ntest), 不满足",
       "对穿锚栓连接不满足要求: 锚栓拉拔承载力不能验算, 应给出试验拉拔力 Ntest."});
  for (const char* given : {"Ntest = 50", "Nct = 50", "ψ = 0.6 (设计给定"})
    EXPECT_EQ(text.substr(0, text.find("计算部位： 试验")).find(given), std::string::npos) << given;
  ExpectInOrder(text, "计算部位： 试验4",
                {"锚筋共同工作折减系数 ψ = 0.6 (设计给定", "≤ ψf = 0.6×215 = 129.0 N/mm2", "锚筋强度满足要求.",
                 "Nct = 20 kN (设计给定)", "最大锚栓拉力 Nt = 52500 N > Nct = 20000 N",
                 "锚栓锚固或混凝土承压不满足要求.", "Ntest = 4 kN", "Nt,lim = 0.5×4×103 = 2000 N",
                 "Nt = 2250 N > Nt,lim = 2000 N, 锚栓拉拔承载力不满足要求.", "对穿锚栓连接不满足要求."});
  ExpectInOrder(text, "计算部位： 试验5",
                {"Nct = 60 kN (设计给定)", "最大锚栓拉力 Nt = 52500 N ≤ Nct = 60000 N", "锚栓锚固及混凝土承压满足要求.",
                 "Ntest = 5 kN", "Nt = 2250 N ≤ Nt,lim = 2500 N, 锚栓拉拔承载力满足要求.",
                 "对穿锚栓的锚栓、底板厚度及底板下混凝土承压满足要求"});
}

// Four expansion anchors M12 h_ef 90 in cracked C30, 300 mm from every edge, 8 kN on the plate.
std::string MechanicalAnchorProject() {
  return std::string(kSite) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 膨胀锚栓]
calculate = QUNExpandAnchorBolt

[QUNExpandAnchorBolt]
AnchorType = 0
AnchorLevel = 不锈钢锚栓-A2-70
D = 12
Hef = 90
H = 300
C1 = 300
C2 = 300
C3 = 300
C4 = 300
E2 = 0
ConcreteLevel = 混凝土-C30
ForceN = 0
ForceV = 8
ForceM = 0
)";
}

// The product values of a mechanical anchor are the engineer's, entered in the table editor of
// 机械锚栓拔出承载力表 with their source (here the rows it writes, in the user's copy of the data).
// Four expansion anchors M12 h_ef 90 (no typical row has that depth) in cracked C30, 300 mm from
// every edge, N = 8 kN on the plate's centre: γ0·N = 1.1 × 8 = 8.8 kN, N_sd^h = 8800/4 = 2200 N.
// Without a row of that size the pull-out is not checked and the book says what to give. With the
// certified N_Rk,p = 6.0 kN: N_Rd,p = min(6000/3.0, 0.5 × 6000) = min(2000, 3000) = 2000 N < 2200 N
// fails; with 7.5 kN: min(2500, 3750) = 2500 N ≥ 2200 N passes; each prints the source typed.
TEST_F(InputBooks, AMechanicalAnchorTakesTheProductValuesTheEngineerEntered) {
  const std::string description = MechanicalAnchorProject();
  const fs::path user = tmp / "home/.local/share/Lumora/Pylex";
  fs::create_directories(user);
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "PylexCommonFiles" / "PylexTem.lib", user / "PylexTem.lib");
  const std::string without = Book(description, "无产品值");
  ExpectInOrder(without, "膨胀锚栓计算",
                {"机械锚栓拔出承载力表中没有膨胀型锚栓 d = 12 mm、hef = 90 mm 的产品值",
                 "锚栓受拉承载力不能验算: 缺少所用产品的拔出承载力标准值"});
  const auto enter = [&](const char* cracked) {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open((user / "PylexTem.lib").c_str()));
    ASSERT_TRUE(db.Execute((std::string("DELETE FROM 机械锚栓拔出承载力表 WHERE 类型 = '膨胀型' AND 直径 = 12 AND 有效锚固深度 = 90; "
                                        "INSERT INTO 机械锚栓拔出承载力表 (类型, 直径, 有效锚固深度, 开裂, 不开裂, 劈裂临界边距, 最小厚度, 来源) "
                                        "VALUES ('膨胀型', 12, 90, ") + cracked + ", 12, 180, 180, '某产品认证报告 M12×90')").c_str()))
        << db.GetLastErrorString();
  };
  enter("6.0");
  ExpectInOrder(Book(description, "产品值6"), "膨胀锚栓计算",
                {"NRk,p = 6000 N (机械锚栓拔出承载力表: 某产品认证报告 M12×90)",
                 "NRd,p = min(NRk,p/γRp, 0.5·NRk,p) = min(6000/3.000, 0.5×6000) = min(2000, 3000) = 2000 N",
                 "Nsdh = 2200 N > NRd,p = 2000 N, 拔出破坏承载力不满足要求.", "锚栓受拉承载力不满足要求."});
  enter("7.5");
  ExpectInOrder(Book(description, "产品值7.5"), "膨胀锚栓计算",
                {"NRk,p = 7500 N (机械锚栓拔出承载力表: 某产品认证报告 M12×90)",
                 "min(2500, 3750) = 2500 N", "Nsdh = 2200 N ≤ NRd,p = 2500 N, 拔出破坏承载力满足要求.",
                 "锚栓受拉承载力满足要求."});
}

// The product row a check took travels with the project: the engineer who entered N_Rk,p = 7.5 kN
// for the M12 h_ef 90 anchor above calculates and saves; the same file prints the same book
// (N_Rd,p = 2500 N ≥ 2200 N passes) for a checker whose table has no such row, where it said "不能
// 验算", and for one whose row says 6.0 kN (2000 N < 2200 N would fail), each book saying that the
// project's row was taken and what the account's own table holds. A file of the format before
// kept no row: it prints from the account's table as before.
TEST_F(InputBooks, TheProductRowACheckTookTravelsWithTheProject) {
  const std::string description = MechanicalAnchorProject();
  const fs::path shipped = fs::path(LUMORA_BIN_DIR) / "PylexCommonFiles" / "PylexTem.lib";
  // An account's main data, with its own row for the anchor when |cracked| is given.
  const auto account = [&](const fs::path& root, const char* cracked) {
    const fs::path user = root / "home/.local/share/Lumora/Pylex";
    fs::create_directories(user);
    fs::copy_file(shipped, user / "PylexTem.lib", fs::copy_options::overwrite_existing);
    CADOEXDatabase db;
    EXPECT_TRUE(db.Open((user / "PylexTem.lib").c_str()));
    EXPECT_TRUE(
        db.Execute("DELETE FROM 机械锚栓拔出承载力表 WHERE 类型 = '膨胀型' AND 直径 = 12 AND 有效锚固深度 = 90"));
    if (cracked) {
      EXPECT_TRUE(db.Execute((std::string("INSERT INTO 机械锚栓拔出承载力表 (类型, 直径, 有效锚固深度, 开裂, 不开裂, "
                                          "劈裂临界边距, 最小厚度, 来源) VALUES ('膨胀型', 12, 90, ") +
                              cracked + ", 12, 180, 180, '某产品认证报告 M12×90')")
                                 .c_str()))
          << db.GetLastErrorString();
    }
    return user / "PylexTem.lib";
  };
  const fs::path mine = account(tmp.path(), "7.5");
  // The engineer's session: the check calculated on the engineer's data, then the project saved.
  const auto calculated = [&](QUNWallContext& project) {
    const std::string kernelData = g_pDataBase->GetConnectionString();
    g_pDataBase->Close();
    ASSERT_TRUE(g_pDataBase->Open(mine.c_str()));
    QUNWallCheck* check = project.GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    QUNInfoBase* anchor = check->GetTheObject(QUNExpandAnchorBolt::Desc(), "");
    ASSERT_NE(anchor, nullptr);
    QUNStringArray texts(0, 8);
    QUNIntArray indices(0, 8);
    anchor->GetResultTextEX(texts, indices, 0, 1);
    g_pDataBase->Close();
    ASSERT_TRUE(g_pDataBase->Open(kernelData.c_str()));
  };
  const char* const kPasses[] = {"NRk,p = 7500 N (机械锚栓拔出承载力表: 某产品认证报告 M12×90",
                                 "Nsdh = 2200 N ≤ NRd,p = 2500 N, 拔出破坏承载力满足要求.", "锚栓受拉承载力满足要求."};
  const std::string own = Book(description, "工程", calculated);
  ExpectInOrder(own, "膨胀锚栓计算", {kPasses[0], kPasses[1], kPasses[2]});
  EXPECT_EQ(own.find("本计算取工程文件中保存的产品值"), std::string::npos) << own;

  const auto printAs = [&](const char* who, const char* cracked, const fs::path& file) {
    const fs::path root = tmp / who;
    PrivateHome other{root};
    account(root, cracked);
    std::string output;
    EXPECT_EQ(
        RunHeadless(fs::path(LUMORA_BIN_DIR) / "pylex", {"/p", file.string(), (root / "books").string() + "/"}, output),
        0)
        << output;
    std::string text;
    for (const auto& e : fs::directory_iterator(root / "books")) text += pylex::RtfToText(ReadFile(e.path()));
    return text;
  };
  const std::string none = printAs("无此行", nullptr, tmp / "工程.cwx");
  ExpectInOrder(none, "膨胀锚栓计算",
                {"NRk,p = 7500 N (机械锚栓拔出承载力表: 某产品认证报告 M12×90; 本计算取工程文件中保存的产品值 "
                 "(本机机械锚栓拔出承载力表中没有该行))",
                 kPasses[1], kPasses[2]});
  const std::string other = printAs("另一值", "6.0", tmp / "工程.cwx");
  ExpectInOrder(other, "膨胀锚栓计算",
                {"NRk,p = 7500 N (机械锚栓拔出承载力表: 某产品认证报告 M12×90; 本计算取工程文件中保存的产品值 "
                 "(本机机械锚栓拔出承载力表中该行为 开裂 = 6, 未采用))",
                 kPasses[1], kPasses[2]});

  // The format before keeps no product row: the account's own table is taken. Its intensity is
  // another than a new project's 8度(0.2g), which a file of that format cannot tell from the
  // default nobody gave.
  {
    const calccore::ScopedStoreVersion before(480);
    std::string older = description;
    const std::string level = "EarthQuakeLevel = 3\nEquakeAmax = 0.16";
    ASSERT_NE(older.find(level), std::string::npos);
    older.replace(older.find(level), level.size(), "EarthQuakeLevel = 2\nEquakeAmax = 0.12");
    Book(older, "旧格式", calculated);
  }
  ExpectInOrder(printAs("旧格式", nullptr, tmp / "旧格式.cwx"), "膨胀锚栓计算",
                {"机械锚栓拔出承载力表中没有膨胀型锚栓 d = 12 mm、hef = 90 mm 的产品值"});
}

// The framed wall of the Beijing office (terrain C, 48 m, α_max 0.16) with its mullion in the
// finite-element mode, seated and hung; the plate that anchors it, its anchorage length with two
// covers. Figures in the comments of the checks below, from the book's own load values.
std::string FixedWall(int fixing, double cover, double drawing, double width = 1.5) {
  return std::string(kSite) + R"(
[structure 南立面明框玻璃幕墙]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = 铝-6063-T6
MaterialHorizontal = 铝-6063-T6

[check 标准层]
calculate = QUNProjectInfo QUNLoadInfoPHB QUNGlass QUNPole QUNEmbeddingAnchorArea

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
PoleFixedMode = )" +
         std::to_string(fixing) + R"(
DrawingSize = )" +
         std::to_string(drawing) + R"(

[QUNEmbeddingAnchorArea]
AnchorSteelLevel = 锚筋-HRB400
AnchorDiameter = 12
ConcreteLevel = 混凝土-C30
CalSteelAnchorLength = 1
AnchorStyle = 0
SteelAnchorLength = 330
ConcreteAnchorThickness = )" +
         std::to_string(cover) + "\n";
}

// The mullion of 3.9 m (box 60 × 150 × 3.0: A = 1385.6 mm², I = 4 406 970 mm⁴, W = 52 098 mm³;
// 6063-T6, f = 140, E = 70 000) between 1.5 m panels, wk = 1.000 kN/m²: q = 1.4 × 1.5 + 0.65 × 5 ×
// 0.16 × 0.4 × 1.5 = 2.100 + 0.312 = 2.412 kN/m, M = 2.412 × 3.9²/8 = 4.586 kN·m. Seated on its
// foot (the model held along at node 0), it carries the whole dead load there, N = 1.2 × 0.4 ×
// 1.5 × 3.9 = 2.808 kN, and its stability is checked: i = √(4 406 970/1385.6) = 56.40 mm, λ =
// 3900/56.40 = 69.2, φ = 0.75 − (69.15 − 60)/20 × 0.17 = 0.672 (表6.3.8, 6063-T6), NE = π² × 70 000
// × 1385.6/(1.1 × 69.15²) = 181.98 kN; 2808/(0.672 × 1385.6) + 4.586e6/(1.05 × 52 098 × (1 − 0.8 ×
// 2.808/181.98)) = 3.02 + 84.88 = 87.89 ≤ 140 passes. Panels of 4.5 m triple q, M = 13.757 kN·m,
// N = 8.424 kN: 8424/(0.672 × 1385.6) + 13.757e6/(1.05 × 52 098 × (1 − 0.8 × 8.424/181.98)) = 9.05 +
// 261.16 = 270.21 > 140 fails. Hung from its top, the same mullion has no stability step (it was the
// book of either mode before). The sketch of the model is printed as high as 图形绘制尺寸 says.
// The plate's HRB400 bars d = 12 in C30, straight, 330 mm given: l_ab = 0.14 × 360 × 12/1.43 =
// 422.9 mm; a cover of 48 mm (4d) corrects it by 0.80 + (4 − 3) × (0.70 − 0.80)/2 = 0.750 to
// 317.2 mm ≤ 330, passes; 30 mm (2.5d) takes none, 422.9 > 330 mm, fails.
TEST_F(InputBooks, TheFixingModeTheCoverAndTheDrawingSizeActWhereTheBookSaysTheyDo) {
  const std::string seated = Book(FixedWall(1, 48, 180), "座立");
  EXPECT_EQ(seated.find("计算出错"), std::string::npos) << seated;
  const std::string hung = Book(FixedWall(0, 30, 130), "吊挂");
  EXPECT_EQ(hung.find("计算出错"), std::string::npos) << hung;
  ExpectInOrder(
      seated, "立柱计算",
      {"图高 180 mm，按图形绘制尺寸", "0\t0.000\t有\t有\t—", "M = 4.586 kN·m", "立柱稳定性验算（有限元）",
       "立柱为座立式", "l0 = 3.900 m（立柱长度 L = 3.900 m）", "λ = l0/i = 3900/56.40 = 69.2", "φ = 0.672",
       "NE = π2·E·A/(1.1·λ2) = 181.98 kN", "= 87.89 N/mm2", "87.89 N/mm2 ≤ f = 140 N/mm2", "立柱稳定性满足要求"});
  const std::string wide = Book(FixedWall(1, 48, 180, 4.5), "座立宽");
  ExpectInOrder(wide, "立柱稳定性验算（有限元）", {"= 270.21 N/mm2", "立柱稳定性不满足要求"});
  ExpectInOrder(hung, "立柱计算", {"图高 130 mm，按图形绘制尺寸"});
  // The pictures are printed as high as their captions say: 180 and 130 mm in twips (× 1440/25.4).
  const auto printedAt = [&](const char* book, const char* twips) {
    std::string rtf;
    for (const auto& e : fs::directory_iterator(tmp / book)) rtf += ReadFile(e.path());
    EXPECT_NE(rtf.find(std::string("\\pichgoal") + twips + "\r\n"), std::string::npos) << book;
  };
  printedAt("座立", "10205");
  printedAt("吊挂", "7370");
  EXPECT_EQ(hung.find("立柱稳定性验算"), std::string::npos) << hung;
  ExpectInOrder(seated, "锚筋锚固长度计算",
                {"c = 48 mm = 4.00d", "= 0.750 (第5款)", "= 317.2 mm", "锚筋锚固长度满足要求."});
  ExpectInOrder(hung, "锚筋锚固长度计算", {"c = 30 mm = 2.50d", "ζc = 1", "= 422.9 mm", "锚筋锚固长度不满足要求."});
}

// Bonded rebars near an edge: the concrete edge in shear (JGJ 145-2013 6.2, as the anchors take it).
// 2 × 2 rods M12 (100 apart) with h_ef = l_f = 120 in cracked C30, h = 300, 100 mm above the lower
// edge and 300 from the others, V = 7 kN, no tension: γ0·V = 1.1 × 7 = 7700 N on the edge.
// s_2 along the plate's length, the lower edge: c_1 = 100, c_2 = 300, l_f = min(120, 120, 8 × 12) =
// 96; α = 0.1 × (96/100)^0.5 = 0.0980, β = 0.1 × (12/100)^0.2 = 0.0654; V⁰ = 1.35 × 12^0.0980 ×
// 96^0.0654 × √30 × 100^1.5 = 1.35 × 1.2757 × 1.3481 × 5.4772 × 1000 = 12716 N; A_c,V = (150 + 100
// + 150) × 150 = 60 000 over 4.5 × 100² = 45 000; ψ_s,V = min(0.7 + 0.3 × 300/150, 1) = 1, ψ_h,V =
// ψ_α,V = ψ_ec,V = 1. Unreinforced edge (ψ_re,V = 1.0): V_Rk,c = 12716 × 1.333 = 16955, V_Rd,c =
// 16955/2.5 = 6782 < 7700 N fails, and so does the combined β_V^1.5 = (7700/6782)^1.5 = 1.210 > 1;
// an edge with bars and stirrups (ψ_re,V = 1.4): 16 954.6 × 1.4 = 23 736, /2.5 = 9495 ≥ 7700 passes (β_V^1.5 = 0.730).
// s_2 along the width, the left edge: c_1 = 300, c_2 = min(100, 300) = 100; α = 0.0566, β = 0.0525,
// V⁰ = 1.35 × 1.1509 × 1.2709 × 5.4772 × 5196.2 = 56 202 N; A_c,V = (100 + 100 + 300) × 300 =
// 150 000 over 405 000, ψ_s,V = 0.7 + 0.3 × 100/450 = 0.767, ψ_h,V = (450/300)^0.5 = 1.225:
// V_Rk,c = 56 202 × 0.3704 × 0.767 × 1.225 = 19 545, V_Rd,c = 7818 ≥ 7700 passes. At 60° to that
// edge's normal ψ_α,V = √(1/(0.25 + (0.866/2.5)²)) = 1.644: 19 545 × 1.644 = 32 132, /2.5 = 12 853. The plate's holes:
// 13 mm ≤ 14 mm for M12 (JGJ 145-2013 表5.3.1) lets the rods share the shear; 15 mm does not.
std::string EdgeRebars(int side, int s2, double angle, double hole) {
  return std::string(kSite) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 植筋]
calculate = QUNChemicalBolt

[QUNChemicalBolt]
D = 12
Df = )" + std::to_string(hole) +
         R"(
Hef = 120
Lf = 120
H = 300
C1 = 300
C2 = 100
C3 = 300
C4 = 300
Ev = 0
E2 = 0
ConcreteLevel = 混凝土-C30
ConcreteOpenState = 1
SideConcreteType = )" +
         std::to_string(side) + R"(
Orientations2 = )" +
         std::to_string(s2) + R"(
Angle = )" +
         std::to_string(angle) + R"(
ForceN = 7
ForceV = 0
ForceM = 0
)";
}

TEST_F(InputBooks, BondedRebarsNearAnEdgeAreCheckedForTheConcreteEdgeInShear) {
  const std::string bare = Book(EdgeRebars(0, 0, 0, 13), "无筋边缘");
  EXPECT_EQ(bare.find("计算出错"), std::string::npos) << bare;
  ExpectInOrder(bare, "化学植筋受剪承载力验算",
                {"Vsdg = γ0·V = 7700 N",
                 "参数 s2 沿底板长度方向: 剪力指向下边缘, c1 = C2 = 100 mm",
                 "c2 = min(C1, C3) = 300 mm",
                 "lf = min(给定值, hef, 8d) = min(120, 120, 8×12) = 96 mm",
                 "α = 0.1(lf/c1)0.5 = 0.0980",
                 "β = 0.1(d/c1)0.2 = 0.0654",
                 "= 12716 N",
                 "Ac,V0 = 4.5c12 = 45000 mm2",
                 "= 60000 mm2",
                 "ψs,V = min(0.7 + 0.3c2/(1.5c1), 1) = 1.000",
                 "θ = 0°",
                 "ψre,V = 1 (边缘为无筋的开裂混凝土)",
                 "= 16955 N",
                 "VRd,c = VRk,c/γRc,V = 16955/2.5 = 6782 N",
                 "Vsdg = 7700 N > VRd,c = 6782 N, 混凝土边缘受剪承载力不满足要求",
                 "植筋受剪承载力不满足要求.",
                 "βV = Vsdg/VRd,c = 7700/6782 = 1.135",
                 "= 1.210 > 1",
                 "植筋拉剪复合受力不满足要求.",
                 "底板孔径 df = 13 mm ≤ [df] = 14 mm (d = 12 mm, JGJ 145-2013 表5.3.1",
                 "植筋构造要求满足."});
  ExpectInOrder(Book(EdgeRebars(2, 0, 0, 13), "箍筋边缘"), "化学植筋受剪承载力验算",
                {"ψre,V = 1.4 (未裂混凝土,或边缘配有ф≥12mm直筋及а≤100mm箍筋的开裂混凝土)", "= 23736 N",
                 "23736/2.5 = 9495 N", "Vsdg = 7700 N ≤ VRd,c = 9495 N, 混凝土边缘受剪承载力满足要求",
                 "植筋受剪承载力满足要求.", "= 0.730 ≤ 1", "植筋拉剪复合受力满足要求."});
  ExpectInOrder(Book(EdgeRebars(0, 1, 0, 15), "宽度方向"), "化学植筋受剪承载力验算",
                {"参数 s2 沿底板宽度方向: 验算左边缘, c1 = min(C1, C3) = 300 mm", "c2 = min(C2, C4) = 100 mm",
                 "α = 0.1(lf/c1)0.5 = 0.0566", "β = 0.1(d/c1)0.2 = 0.0525", "= 56202 N", "Ac,V0 = 4.5c12 = 405000 mm2",
                 "= 150000 mm2", "ψs,V = min(0.7 + 0.3c2/(1.5c1), 1) = 0.767", "ψh,V = max((1.5c1/h)0.5, 1) = 1.225",
                 "= 19545 N", "19545/2.5 = 7818 N", "Vsdg = 7700 N ≤ VRd,c = 7818 N", "植筋受剪承载力满足要求.",
                 "底板孔径 df = 15 mm > [df] = 14 mm", "孔径过大, 植筋不能共同受剪", "植筋构造要求不满足."});
  ExpectInOrder(Book(EdgeRebars(0, 1, 60, 13), "斜向剪力"), "化学植筋受剪承载力验算",
                {"= 1.644 (剪力与垂直于该边缘方向的夹角 θ = 60°)", "= 32132 N", "32132/2.5 = 12853 N"});
}

// The city's annual temperature range (城市年温差) is the ΔT of the expansion gap between mullions
// (JGJ 102-2003 6.3.3): a 6063-T6 mullion of 4.2 m, α = 2.35 × 10⁻⁵ /°C (表5.2.10), construction
// error 2 mm, shortening of the structure 3 mm, half the gap free to move, 20 mm built. ΔT = 80 °C:
// d_1 = 2.35 × 10⁻⁵ × 80 × 4200 = 7.90 mm, d = (7.90 + 2 + 3)/0.5 = 25.79 mm > 20 fails; ΔT = 40 °C:
// d_1 = 3.95 mm, d = 17.90 mm ≤ 20 passes.
TEST_F(InputBooks, TheCitysTemperatureRangeWidensTheExpansionGap) {
  const auto gap = [&](int range) {
    return Book(std::string(kSite) + "TemperatureDiff = " + std::to_string(range) + R"(

[structure 南立面明框玻璃幕墙]
StructType = 幕墙
WallType = 明框幕墙
MaterialVertical = 铝-6063-T6

[check 伸缩缝]
calculate = QUNRetractileGap

[QUNRetractileGap]
PoleLength = 4.2
ConstructError = 2
BuildingError = 3
AdjustRatio = 0.5
RealGap = 20
)",
                "年温差" + std::to_string(range));
  };
  ExpectInOrder(
      gap(80), "伸缩缝计算",
      {"α = 2.35×10-5 /°C (JGJ 102-2003 表5.2.10), 温度变化 ΔT = 80 °C", "d1 = α·ΔT·L = 2.35×10-5×80×4200 = 7.90 mm",
       "= (7.90 + 2 + 3)/0.5 = 25.79 mm", "实际缝宽 20 mm < 25.79 mm, 伸缩缝不满足要求."});
  ExpectInOrder(gap(40), "伸缩缝计算",
                {"温度变化 ΔT = 40 °C", "= 3.95 mm", "= 17.90 mm", "实际缝宽 20 mm ≥ 17.90 mm, 伸缩缝满足要求."});
}

// Where the user keeps his own subordinate area or panel weight over what the members or the glass
// give, the load step says the figure is his: otherwise the mullion's storey of 4.0 m × its
// panel width of 1.5 m = 6.0 m².
TEST_F(InputBooks, TheLoadStepSaysWhichAreaIsTheUsers) {
  const std::string computed = Book(FixedWall(1, 48, 180), "按构件");
  ExpectInOrder(computed, "风荷载标准值计算", {"立柱: 从属面积 A = 6.000 m2, 折减系数"});
  EXPECT_EQ(computed.find("输入值, 不按"), std::string::npos) << computed;
  const std::string kept =
      Book(FixedWall(1, 48, 180) + "\n[QUNLoadInfoPHB]\nAutoChangeArea = 0\nSubordinationAreaPole = 8\n", "输入面积");
  ExpectInOrder(kept, "风荷载标准值计算", {"立柱: 从属面积 A = 8.000 m2 (输入值, 不按立柱、横梁尺寸计算), 折减系数"});
}

// Values outside their tables or lists are refused where they are read, naming the value and the
// table or range: a description at its line; a stored project when `pylex /p` opens it (the
// fixing mode 2 printed mode 1's book; a calculation mode outside 0/1 was taken as one of them;
// "不锈钢锚栓-8.8级" was calculated with 8.8's strengths; an unknown city's pressure was called
// the user's).
TEST_F(InputBooks, ValuesOutsideTheirTablesOrListsAreRefusedWhereTheyAreRead) {
  const std::string framed = std::string(kSite) + R"(
[structure 幕墙]
StructType = 幕墙
WallType = 明框幕墙

[check 点]
calculate = QUNProjectInfo QUNLoadInfoPHB QUNPole QUNBeamInfo
)";
  const std::string alone = std::string(kSite) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 点]
calculate = QUNExpandAnchorBolt
)";
  const struct {
    std::string description;
    const char* line;
    const char* why;
  } cases[] = {
      {framed + "\n[QUNPole]\nPoleFixedMode = 2\n", "PoleFixedMode", "固定方式的取值 2 超出范围 0 至 1"},
      {framed + "\n[QUNPole]\nPoleFixedMode = -1\n", "PoleFixedMode", "固定方式的取值 -1 超出范围 0 至 1"},
      {framed + "\n[QUNPole]\nPoleFixedMode = 2147483647\n", "PoleFixedMode",
       "固定方式的取值 2147483647 超出范围 0 至 1"},
      {framed + "\n[QUNPole]\nCalcMode = 2\n", "CalcMode", "计算模型的取值 2 超出范围 0 至 1"},
      {framed + "\n[QUNBeamInfo]\nCalcMode = -1\n", "CalcMode", "计算模型的取值 -1 超出范围 0 至 1"},
      {alone + "\n[QUNExpandAnchorBolt]\nAnchorLevel = 不锈钢锚栓-8.8级\n", "AnchorLevel",
       "锚栓级别 '不锈钢锚栓-8.8级' 不在锚栓强度表中"},
      {std::regex_replace(alone, std::regex("City = 北京市"), "City = 某新区"), "City", "城市 '某新区' 不在风压数据中"},
      {std::regex_replace(alone, std::regex("Province = 北京"), "Province = 火星"), "Province",
       "省直辖市 '火星' 不在省表中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    pylex::examples::KernelSession kernel{fs::path(LUMORA_BIN_DIR)};
    try {
      pylex::examples::BuildProject(pylex::examples::ReadDescription(c.description, "拒绝.txt"));
      ADD_FAILURE() << "taken";
    } catch (const pylex::examples::DescriptionError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(std::string(c.line) + ": " + c.why), std::string::npos) << what;
    }
  }
  // A project file holding such a value is refused when it is opened, with the reason: no book.
  {
    pylex::examples::KernelSession kernel{fs::path(LUMORA_BIN_DIR)};
    std::unique_ptr<QUNWallContext> project =
        pylex::examples::BuildProject(pylex::examples::ReadDescription(framed, "拒绝.txt"));
    QUNWallCheck* c = project->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    dynamic_cast<QUNPole*>(c->GetTheObject(QUNPole::Desc(), ""))->SetPoleFixedMode(2);
    WriteFile(tmp / "拒绝.cwx", pylex::StoreProjectFile(*project, nullptr));
  }
  fs::create_directories(tmp / "拒绝");
  std::string output;
  EXPECT_NE(RunHeadless(fs::path(LUMORA_BIN_DIR) / "pylex",
                        {"/p", (tmp / "拒绝.cwx").string(), (tmp / "拒绝").string() + "/"}, output),
            0);
  EXPECT_NE(output.find("固定方式的取值 2 超出范围 0 至 1"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_empty(tmp / "拒绝"));
}

// A refused stored value is told when a project opens only where a calculation of its check point
// reads it, naming the pane item where it is chosen again: an anchor the check point does not
// calculate is no calculation's input.
TEST_F(InputBooks, ARefusedValueIsToldOnlyWhereACalculationReadsIt) {
  pylex::examples::KernelSession kernel{fs::path(LUMORA_BIN_DIR)};
  std::unique_ptr<QUNWallContext> project =
      pylex::examples::BuildProject(pylex::examples::ReadDescription(std::string(kSite) + R"(
[structure 独立计算]
StructType = 幕墙
WallType = 独立计算条目

[check 算锚栓]
calculate = QUNExpandAnchorBolt

[check 不算锚栓]
calculate = QUNChemAnchorBolt
)",
                                                                     "告知.txt"));
  QUNWallStruct* s = project->GetFirstQUNWallStruct();
  for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) {
    auto* anchor = dynamic_cast<QUNExpandAnchorBolt*>(c->GetTheObject(QUNExpandAnchorBolt::Desc(), ""));
    if (!anchor) anchor = new QUNExpandAnchorBolt(c);
    anchor->SetAnchorLevel("不锈钢锚栓-8.8级");
  }
  const std::vector<std::string> told = project->DescribeRefusedInputs();
  ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
  EXPECT_EQ(told.front().rfind("独立计算 / 算锚栓 / ", 0), 0u) << told.front();
  EXPECT_NE(told.front().find("锚栓级别 '不锈钢锚栓-8.8级' 不在锚栓强度表中 (属性栏「"), std::string::npos)
      << told.front();
  EXPECT_NE(told.front().find("」中的「锚栓级别」)"), std::string::npos) << told.front();
}

}  // namespace
