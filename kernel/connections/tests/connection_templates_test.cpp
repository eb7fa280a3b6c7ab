// The connector, embedded-plate and channel-embedment steps expanded through the shipped
// templates and tables: worked examples checked by hand, and a walk over every owner state.
#include "ShippedTemplatesFixture.h"

#include <calccore/QUNBoltLink.h>
#include <calccore/QUNConnectors.h>
#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNHoldingBlock.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <calccore/StepCatalogue.h>

namespace {

using ConnectionTemplates = ShippedTemplatesFixture;

// The embedded plate of the worked examples: four HRB400 bars of 12 mm in C30, a 16 mm plate
// 250 × 200 mm, bars 300 mm long, under the given shear V and normal force N (kN).
QUNEmbeddingAnchorArea* FourBarPlate(QUNWallCheck* check, double v, double n) {
  auto* a = new QUNEmbeddingAnchorArea(check);
  a->PreProcessInfo();
  a->SetAnchorSteelLevel("锚筋-HRB400");
  a->SetConcreteLevel("混凝土-C30");
  a->SetAnchorDiameter(12);
  a->SetAnchorThickness(16);
  a->SetAnchorLength(250);
  a->SetAnchorWidth(200);
  a->SetSteelAnchorLength(300);
  a->SetPoleN(v);
  a->SetPoleQ(n);
  return a;
}

// The mullion fixed to the slab edge by two steel angles (Q235, t_j = 5) either side of it, two
// M12 C-grade 4.8 bolts through both (two shear planes each); mullion 6063-T5, wall 3 mm.
// f_v^b = 140, N_v^b = 2 × π × 12² / 4 × 140 = 31.667 kN; mullion bearing f_ce = 120 (JGJ 102-2003
// 表5.2.2, the project's aluminium code): 12 × 2 × 3 × 120 = 8.640 kN; angles f_c^b = 305: 12 × 2 × 5 ×
// 305 = 36.600 kN. N = 10, Q = 5 kN: R = √125 = 11.180 kN, 11.180 / 31.667 = 0.35 bolts needed, 5.590
// kN a bolt: passes. N = 25, Q = 15 kN: R = √850 = 29.155 kN, 14.577 kN a bolt > 8.640: the mullion
// wall fails in bearing (0.92 bolts needed and the angles' 36.600 kN still hold).
TEST_F(ConnectionTemplates, MullionToStructureConnectorWithTwoBolts) {
  auto* c = new QUNConnectorOfStruct(check);
  c->PreProcessInfo();  // the mullion values, as the check point publishes them when it sets up
  c->SetPoleN(10);
  c->SetPoleQv(5);
  std::string text = Listing(c);
  ExpectLines(text, {"1. ", "R = γ_0·√(N^2 + Q^2) = 1×√(10^2 + 5^2) = 11.180 kN",
                     "N_v^b = n_v·πd^2/4·f_v^b = 2×π×12^2/4×140/10^3 = 31.667 kN",
                     "N_c^b = d·2t_v·f_c^b = 12×2×3×120/10^3 = 8.640 kN", "= 12×2×5×305/10^3 = 36.600 kN",
                     "R/N_v^b = 11.180/31.667 = 0.35 ≤ n = 2", "R/n = 11.180/2 = 5.590 kN", "立柱孔壁局部承压满足要求.",
                     "连接构造满足要求."});
  EXPECT_EQ(c->GetLZPFOK(), "满足");
  EXPECT_EQ(c->GetJMPFOK(), "满足");
  EXPECT_EQ(c->GetBoltNumOK(), "满足");
  EXPECT_EQ(c->GetGZOK(), "满足");

  c->SetPoleN(25);
  c->SetPoleQv(15);
  text = Listing(c);
  ExpectLines(text, {"= 29.155 kN", "= 0.92 ≤ n = 2", "立柱局部承压: 14.577 kN > 8.640 kN", "立柱孔壁局部承压不满足要求."});
  EXPECT_EQ(c->GetLZPFOK(), "不满足");
  EXPECT_EQ(c->GetJMPFOK(), "满足");
  c->SetBoltDiameter(8);  // below the 10 mm of the detailing rule
  text = Listing(c);
  ExpectLines(text, {"螺栓直径 d = 8 mm < 10 mm (JGJ 102-2003 第6.3.12条)"});
  EXPECT_EQ(c->GetGZOK(), "不满足");
  // One M12 bolt: the calculation needs 11.180/31.667 = 0.35 of one, but the clause asks two a
  // connection: the bolt count and the detailing both fail, the book says so once, not "满足" then
  // "不满足".
  c->SetBoltDiameter(12);
  c->SetPoleN(10);
  c->SetPoleQv(5);
  c->SetBoltNumber(1);
  text = Listing(c);
  ExpectLines(text, {"每个连接部位不少于 2 个螺栓 (JGJ 102-2003 第6.3.12条): n = 1 < 2", "螺栓数量不满足要求.",
                     "连接构造不满足要求.", "角码的受剪承载力: 连接件未给出角码的截面尺寸"});
  EXPECT_EQ(text.find("螺栓数量满足要求"), std::string::npos) << text;
  EXPECT_EQ(text.find("第6.3.9条"), std::string::npos) << text;
  EXPECT_EQ(c->GetBoltNumOK(), "不满足");
  EXPECT_EQ(c->GetGZOK(), "不满足");
}

// The transom's clip: the reaction Q_H = G_H = 1 kN (the defaults), N = √2 = 1.414 kN. Two M6 4.8
// bolts each way, f_v^b = 140: N_v^b = π × 6²/4 × 140 = 3.958 kN; the transom 6063-T5, 3 mm (f_ce 120
// under JGJ 102-2003 表5.2.2): N_c^b = 6 × 3 × 120 = 2.160 kN; the clip 6061-T4, 4 mm (f_ce 133): 3.192 kN;
// 1.414/3.958 = 0.36 bolts needed, 0.707 kN a bolt: passes, the clip 4 ≥ 3 mm (JGJ 102-2003
// 6.3.11). The bolt group's torsion and the clip's own shear need the layout and the clip's size,
// which the object does not hold: the book says they are not checked. One bolt into the mullion
// cannot take the torque of the eccentric reaction, and a 2.5 mm clip is below 3 mm: both fail.
TEST_F(ConnectionTemplates, TransomClipWithItsUncheckedPartsNamed) {
  check->Process("GLOB_MH='铝-6063-T5'", false);
  auto* b = new QUNConnectorOfBeam(check);
  b->PreProcessInfo();
  std::string text = Listing(b);
  ExpectLines(text,
              {"合力 N = γ_0·√(Q_H^2 + G_H^2) = 1×√(1^2 + 1^2) = 1.414 kN",
               "N_v^b = πd^2/4·f_v^b = π×6^2/4×140/10^3 = 3.958 kN (GB 50017-2017 式11.4.1-1)",
               "N_c^b = d·t·f_c^b = 6×3×120/10^3 = 2.160 kN", "N_c^b = d·t·f_c^b = 6×4×133/10^3 = 3.192 kN",
               "(铝材强度表，JGJ 102-2003 表5.2.2, 局部承压)", "(螺栓强度表，GB 50017-2017 表4.4.6)",
               "螺栓群的抗扭承载力本计算未验算", "角码自身的受剪承载力本计算未验算",
               "角码厚度 t = 4 mm ≥ 3 mm (JGJ 102-2003 第6.3.11条)", "连接螺栓数量满足要求.", "角码构造满足要求."});
  EXPECT_EQ(text.find("第6.2.5条"), std::string::npos) << text;
  for (auto ok : {&QUNConnectorOfBeam::GetBeamPOK, &QUNConnectorOfBeam::GetPolePOK, &QUNConnectorOfBeam::GetBoltNumOK,
                  &QUNConnectorOfBeam::GetGZOK})
    EXPECT_EQ((b->*ok)(), "满足");
  b->SetPoleBoltNum(1);
  b->SetJMThickness(2.5);
  text = Listing(b);
  ExpectLines(text, {"只有 1 个螺栓, 不能承受扭矩", "角码厚度 t = 2.5 mm < 3 mm (JGJ 102-2003 第6.3.11条)",
                     "连接螺栓数量不满足要求.", "角码构造不满足要求."});
  EXPECT_EQ(b->GetBoltNumOK(), "不满足");
  EXPECT_EQ(b->GetGZOK(), "不满足");
}

// JGJ 102-2003 5.1.6: a connector's load effect is γ0 times the reaction it takes, with the γ0 of
// the load object the framed wall's schema binds (…_IMPORTANTCOEF, …_IMPORTANTLOAD = 1). The mullion fixed by two M12
// through its 3 mm 6063-T5 wall (N_c^b = 8.640 kN, as above), N = 15, Q = 6 kN: R = √261 = 16.155 kN, 8.078 kN a bolt
// ≤ 8.640 at γ0 = 1.0; at 1.1, R = 1.1 × 16.155 = 17.771 kN, 8.886 kN a bolt > 8.640: the wall fails in bearing. The
// transom's clip on the 3 mm transom wall (N_c^b = 2.160 kN), Q_H = 3, G_H = 2.8 kN: N = √16.84 =
// 4.104 kN, 2.052 kN a bolt ≤ 2.160 at 1.0; at 1.1, 4.514 kN and 2.257 kN a bolt > 2.160. Without
// that binding the connector's loads are its own and it takes γ0 = 1.0, saying so.
TEST_F(ConnectionTemplates, ConnectorsTakeTheImportanceCoefficientOfTheirLoadObject) {
  check->Process("GLOB_MH='铝-6063-T5'", false);
  auto* c = new QUNConnectorOfStruct(check);
  auto* b = new QUNConnectorOfBeam(check);
  c->SetPoleN(15);
  c->SetPoleQv(6);
  b->SetBeamQH(3);
  b->SetBeamGH(2.8);
  c->PreProcessInfo();
  b->PreProcessInfo();
  ExpectLines(Listing(c), {"荷载由本条目给定, 校核点没有给出 γ_0 的荷载计算条目, 取 γ_0 = 1.0",
                           "R = γ_0·√(N^2 + Q^2) = 1×√(15^2 + 6^2) = 16.155 kN"});
  const struct {
    std::string gamma0;
    std::initializer_list<const char*> mullion, transom;
    const char* ok;
  } cases[] = {
      {"1",
       {"结构重要性系数 γ_0 = 1 (JGJ 102-2003 第5.1.6条", "R = γ_0·√(N^2 + Q^2) = 1×√(15^2 + 6^2) = 16.155 kN",
        "R/n = 16.155/2 = 8.078 kN", "立柱局部承压: 8.078 kN ≤ 8.640 kN", "立柱孔壁局部承压满足要求."},
       {"合力 N = γ_0·√(Q_H^2 + G_H^2) = 1×√(3^2 + 2.8^2) = 4.104 kN", "N/n = 4.104/2 = 2.052 kN ≤ N_c^b = 2.160 kN",
        "横梁孔壁局部承压满足要求."},
       "满足"},
      {"1.1",
       {"结构重要性系数 γ_0 = 1.1 (JGJ 102-2003 第5.1.6条", "R = γ_0·√(N^2 + Q^2) = 1.1×√(15^2 + 6^2) = 17.771 kN",
        "R/n = 17.771/2 = 8.886 kN", "立柱局部承压: 8.886 kN > 8.640 kN", "立柱孔壁局部承压不满足要求."},
       {"合力 N = γ_0·√(Q_H^2 + G_H^2) = 1.1×√(3^2 + 2.8^2) = 4.514 kN", "N/n = 4.514/2 = 2.257 kN > N_c^b = 2.160 kN",
        "横梁孔壁局部承压不满足要求."},
       "不满足"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.gamma0);
    check->Process("STRCON_IMPORTANTCOEF=" + k.gamma0 + "; STRCON_IMPORTANTLOAD=1", false);
    check->Process("BEAMCON_IMPORTANTCOEF=" + k.gamma0 + "; BEAMCON_IMPORTANTLOAD=1", false);
    const std::string mullion = Listing(c), transom = Listing(b);
    for (const char* line : k.mullion) EXPECT_NE(mullion.find(line), std::string::npos) << line << "\n" << mullion;
    for (const char* line : k.transom) EXPECT_NE(transom.find(line), std::string::npos) << line << "\n" << transom;
    EXPECT_EQ(c->GetLZPFOK(), k.ok);
    EXPECT_EQ(b->GetBeamPOK(), k.ok);
  }
}

// Four HRB400 bars d = 12 in two layers, z = 120, on the side of a C30 slab; plate 250 × 200 × 16.
// f_y = min(360, 300) = 300, f_c = 14.3; α_r = 1.0; α_v = (4.0 − 0.96) × √(14.3 / 300) = 0.664;
// α_b = 0.6 + 0.25 × 16 / 12 = 0.933; A_s = 4 × π × 12² / 4 = 452.4 mm².
// V = 15 kN (the mullion's dead load), N = 10 kN (wind suction), e_2 = 60: M = 15 × 0.06 = 0.900 kN·m.
// A_s1 = 15000 / (0.664 × 300) + 10000 / (0.8 × 0.933 × 300) + 0.9e6 / (1.3 × 0.933 × 300 × 120)
//      = 75.33 + 44.64 + 20.60 = 140.6 mm² ≤ 452.4; A_s2 = 44.64 + 0.9e6 / 13440 = 111.6 mm².
// Weld 2 × h_f 8, l 100: h_e 5.6, l_w 84, A_w 940.8, W_w 13171; σ_f = 10.63 + 68.33 = 78.96,
// τ_f = 15.94, √((78.96 / 1.22)² + 15.94²) = 66.66 ≤ 160. Anchorage (135° hook): l_ab = 0.14 × 360 ×
// 12 / 1.43 = 422.9, 0.6 l_ab = 253.8 ≤ 300 given. Plate: 16 ≥ 0.6 × 12 and ≥ 120 / 8 = 15.
// V = 40, N = 60, M_0 = 2: M = 4.400; A_s1 = 200.89 + 267.86 + 100.73 = 569.5 > 452.4,
// A_s2 = 267.86 + 327.38 = 595.2; the weld: σ_f = 397.84, τ_f = 42.52, 328.86 > 160.
TEST_F(ConnectionTemplates, EmbeddedPlateWithFourBarsUnderShearTensionAndMoment) {
  auto* a = FourBarPlate(check, 15, 10);
  std::string text = Listing(a);
  ExpectLines(
      text,
      {"剪力 V = N_v = 15 kN", "法向拉力 N = Q_v = 10 kN", "= 0.900 kN·m", "f_y = 300 N/mm^2 (钢筋 360 N/mm^2",
       "α_v = (4.0 - 0.08d)√(f_c/f_y) = (4.0 - 0.08×12)×√(14.3/300) = 0.664",
       "α_b = 0.6 + 0.25t/d = 0.6 + 0.25×16/12 = 0.933", "A_s = n·πd^2/4 = 4×π×12^2/4 = 452.4 mm^2",
       "= 140.6 mm^2 ≤ A_s = 452.4 mm^2", "= 111.6 mm^2 ≤ A_s",
       "σ_f = N/A_w + M/W_w = 10×10^3/940.8 + 0.900×10^6/13171 = 78.96", "66.66 N/mm^2 ≤ f_f^w = 160 N/mm^2",
       "l_ab = α·f_y·d/f_t = 0.14×360×12/1.43 = 422.9 mm", "0.6×422.9 = 253.8 mm",
       // The outer layer pulls T_1 = 10/2 + 0.9e3 × 60/7200 = 12.5 kN on the plate at
       // a = z/2 − 10 = 50 mm: σ = 625e3/(200 × 16²/6) = 73.24 ≤ 215 N/mm².
       "T_1 = N/n_r + M·(z/2)/Σy_i^2 = 10/2 + 0.900×10^3×60.0/7200.0 = 12.500 kN", "a = z/2 - Δ = 60.0 - 10 = 50.0 mm",
       "σ = M_p/W_p = 625.000×10^3/8533.3 = 73.24 N/mm^2 ≤ f = 215", "锚板厚度满足要求."});
  // The distance given instead, 80 mm: σ = 12.5 × 80e3/8533.3 = 117.19 N/mm²; the deduction no longer counts.
  a->SetAutoCalBoardMDist(false);
  a->SetDistOfBoardM(80);
  a->SetDeductOfMDist(30);
  ExpectLines(Listing(a), {"弯矩作用距离 (转动中心至支撑边) 给定: a = 80.0 mm", "= 117.19 N/mm^2 ≤ f = 215"});
  a->SetAutoCalBoardMDist(true);
  ExpectLines(Listing(a), {"a = z/2 - Δ = 60.0 - 30 = 30.0 mm", "= 43.95 N/mm^2 ≤ f = 215"});
  a->SetDeductOfMDist(10);
  for (auto ok : {&QUNEmbeddingAnchorArea::GetArea1OK, &QUNEmbeddingAnchorArea::GetArea2OK, &QUNEmbeddingAnchorArea::GetMJPFOK,
                  &QUNEmbeddingAnchorArea::GetHFSOK, &QUNEmbeddingAnchorArea::GetStAnchorLengthOK,
                  &QUNEmbeddingAnchorArea::GetMBThicknessOK})
    EXPECT_EQ((a->*ok)(), "满足");

  a->SetPoleN(40);
  a->SetPoleQ(60);
  a->SetPoleM(2);
  text = Listing(a);
  ExpectLines(text, {"= 4.400 kN·m", "= 569.5 mm^2 > A_s = 452.4 mm^2", "= 595.2 mm^2 > A_s", "328.86 N/mm^2 > f_f^w",
                     "锚筋面积不满足要求."});
  EXPECT_EQ(a->GetArea1OK(), "不满足");
  EXPECT_EQ(a->GetArea2OK(), "不满足");
  EXPECT_EQ(a->GetHFSOK(), "不满足");
  // The plate bends under the outer layer's pull: T_1 = 60/2 + 4.4e3 × 60/7200 = 66.667 kN at
  // a = 60 − 10 = 50 mm, σ = 3333.3e3/8533.3 = 390.62 > 215 N/mm² (Q235, t = 16).
  ExpectLines(text, {"T_1 = N/n_r + M·(z/2)/Σy_i^2 = 60/2 + 4.400×10^3×60.0/7200.0 = 66.667 kN",
                     "σ = M_p/W_p = 3333.333×10^3/8533.3 = 390.62 N/mm^2 > f = 215 N/mm^2", "锚板厚度不满足要求."});
  EXPECT_EQ(a->GetMBThicknessOK(), "不满足");
}

// The anchorage length in high-strength concrete: GB 50010-2010 8.3.1 takes f_t of a grade above C60
// as C60's. HRB400 bars d = 12, straight, in C80: l_ab = α·f_y·d/f_t = 0.14 × 360 × 12/2.04 = 604.8/2.04
// = 296.5 mm (with C80's own f_t = 2.22 it was 604.8/2.22 = 272.4 mm, 8 % short). A given 280 mm falls
// short of 296.5 and fails, where it passed against 272.4; 300 mm passes. C60 itself keeps its f_t.
TEST_F(ConnectionTemplates, AnchorageLengthTakesTheTensileStrengthOfC60AboveC60) {
  auto* a = new QUNEmbeddingAnchorArea(check);
  a->PreProcessInfo();
  a->SetAnchorSteelLevel("锚筋-HRB400");
  a->SetConcreteLevel("混凝土-C80");
  a->SetAnchorDiameter(12);
  a->SetAnchorStyle(0);
  a->SetSteelAnchorLength(280);
  std::string text = Listing(a);
  ExpectLines(text, {"f_t = 2.22 N/mm^2", "强度等级高于 C60, 基本锚固长度中的 f_t 按 C60 取 f_t = 2.04 N/mm^2 (GB 50010-2010 第8.3.1条)",
                     "l_ab = α·f_y·d/f_t = 0.14×360×12/2.04 = 296.5 mm", "给定锚固长度 280 mm < 296.5 mm",
                     "锚筋锚固长度不满足要求."});
  EXPECT_EQ(a->GetStAnchorLengthOK(), "不满足");
  a->SetSteelAnchorLength(300);
  ExpectLines(Listing(a), {"给定锚固长度 300 mm ≥ 296.5 mm"});
  EXPECT_EQ(a->GetStAnchorLengthOK(), "满足");
  a->SetConcreteLevel("混凝土-C60");
  text = Listing(a);
  ExpectLines(text, {"l_ab = α·f_y·d/f_t = 0.14×360×12/2.04 = 296.5 mm"});
  EXPECT_EQ(text.find("强度等级高于"), std::string::npos) << text;
}

// The cover corrects a straight bar's anchorage length (GB 50010-2010 8.3.2 item 5: 0.80 at a
// cover of 3d, 0.70 at 5d, interpolated between; no correction below 3d). HRB400 d = 12 in C30
// (f_t = 1.43): l_ab = 0.14 × 360 × 12/1.43 = 604.8/1.43 = 422.9 mm. Cover 30 mm = 2.50d: ζ_a = 1,
// l_a = 422.9 mm > the given 330 mm, fails. Cover 48 mm = 4.00d: ζ_c = 0.80 + (4 − 3) × (0.70 −
// 0.80)/2 = 0.750, l_a = 0.750 × 422.9 = 317.2 mm ≤ 330, passes. Cover 60 = 5d: 0.70 × 422.9 =
// 296.1 mm. A bar of d = 28 (ribbed, above 25 mm) takes 1.10 with it: l_ab = 604.8 × 28/12/1.43 =
// 986.9 mm, cover 60 mm = 2.14d, l_a = 1.10 × 986.85 = 1085.5 mm. A hooked end takes 0.6 l_ab
// whatever the cover (8.3.3): 0.6 × 422.9 = 253.8 mm.
TEST_F(ConnectionTemplates, TheCoverCorrectsAStraightBarsAnchorageLength) {
  auto* a = new QUNEmbeddingAnchorArea(check);
  a->PreProcessInfo();
  a->SetAnchorSteelLevel("锚筋-HRB400");
  a->SetConcreteLevel("混凝土-C30");
  a->SetAnchorDiameter(12);
  a->SetAnchorStyle(0);
  a->SetSteelAnchorLength(330);
  a->SetConcreteAnchorThickness(30);
  ExpectLines(Listing(a), {"l_ab = α·f_y·d/f_t = 0.14×360×12/1.43 = 422.9 mm",
                           "锚固钢筋的保护层厚度 c = 30 mm = 2.50d: c < 3d, 不作保护层厚度修正 (第5款), ζ_c = 1",
                           "l_a = ζ_a·l_ab = 1.000×422.9 = 422.9 mm (式8.3.1-3)", "给定锚固长度 330 mm < 422.9 mm",
                           "锚筋锚固长度不满足要求."});
  EXPECT_EQ(a->GetStAnchorLengthOK(), "不满足");
  a->SetConcreteAnchorThickness(48);
  ExpectLines(Listing(a), {"锚固钢筋的保护层厚度 c = 48 mm = 4.00d: 3d ≤ c < 5d, 按 3d 时 0.8、5d 时 0.7 内插: "
                           "ζ_c = 0.8 + (4.00 - 3)×(0.7 - 0.8)/(5 - 3) = 0.750 (第5款)",
                           "l_a = ζ_a·l_ab = 0.750×422.9 = 317.2 mm (式8.3.1-3)", "给定锚固长度 330 mm ≥ 317.2 mm",
                           "锚筋锚固长度满足要求."});
  EXPECT_EQ(a->GetStAnchorLengthOK(), "满足");
  a->SetConcreteAnchorThickness(60);
  ExpectLines(Listing(a), {"c ≥ 5d, ζ_c = 0.7 (第5款)", "= 296.1 mm (式8.3.1-3)"});
  a->SetAnchorDiameter(28);
  ExpectLines(Listing(a), {"带肋钢筋公称直径 d = 28 mm > 25 mm, ζ_d = 1.1 (第1款)", "= 986.9 mm (式8.3.1-1)",
                           "l_a = ζ_a·l_ab = 1.100×986.9 = 1085.5 mm"});
  a->SetAnchorDiameter(12);
  a->SetAnchorStyle(1);
  ExpectLines(Listing(a), {"l_a = 0.6×422.9 = 253.8 mm (第8.3.3条按基本锚固长度 l_ab 取值"});
}

// A bar is plain or ribbed as its row of 钢筋强度表 says, whatever its grade is called. Side plate,
// N = Q_v = 10 kN in tension, d = 12 in C30 (f_t = 1.43), cover 30 mm = 2.5d < 3d (ζ_a = 1), straight
// bars 430 mm long. A user's grade "冷轧光圆300" whose row says 光圆 (f_y 270): α = 0.16, l_ab = 0.16 ×
// 270 × 12/1.43 = 362.5 mm ≤ 430, yet a plain bar needs its 180° hook (GB 50010-2010 9.7.4, 表8.3.1
// 注): fails on its end form. A grade "HPB400R" whose row says 带肋 (f_y 360): α = 0.14, l_ab = 0.14 ×
// 360 × 12/1.43 = 422.9 mm ≤ 430 and no hook asked: passes. A row without a surface form, as one
// added to an earlier version's table, is refused with the grade and the table named.
TEST_F(ConnectionTemplates, ABarIsPlainOrRibbedAsItsTableRowSays) {
  const std::filesystem::path copy = std::filesystem::path(::testing::TempDir()) / "rebar_form_rows.lib";
  ASSERT_TRUE(UseShippedTemplatesCopy(copy));
  ASSERT_TRUE(g_pDataBase->Execute(
      "INSERT INTO 钢筋强度表 (牌号, fy, fyc, E, 表面形状) VALUES ('冷轧光圆300', 270, 270, 210000, '光圆'), "
      "('HPB400R', 360, 360, 200000, '带肋'), ('无形状400', 360, 360, 200000, NULL)"))
      << g_pDataBase->GetLastErrorString();
  auto* a = new QUNEmbeddingAnchorArea(check);
  a->PreProcessInfo();
  a->SetConcreteLevel("混凝土-C30");
  a->SetAnchorDiameter(12);
  a->SetAnchorFixedMode(0);
  a->SetPoleN(15);
  a->SetPoleQ(10);
  a->SetPoleM(0);
  a->SetE1(0);
  a->SetE2(0);
  a->SetCalSteelAnchorLength(true);
  a->SetAnchorStyle(0);
  a->SetSteelAnchorLength(430);
  a->SetConcreteAnchorThickness(30);
  a->SetAnchorSteelLevel("锚筋-冷轧光圆300");
  std::string text = Listing(a);
  ExpectLines(text, {"锚筋 锚筋-冷轧光圆300 (光圆钢筋), d = 12 mm, 末端: 直锚筋", "末端为直锚筋, 不符合",
                     "l_ab = α·f_y·d/f_t = 0.16×270×12/1.43 = 362.5 mm", "给定锚固长度 430 mm ≥ 362.5 mm",
                     "锚筋末端形式不符合 GB 50010-2010 第9.7.4条, 锚筋锚固长度不满足要求."});
  EXPECT_EQ(a->GetStAnchorLengthOK(), "不满足");
  a->SetAnchorSteelLevel("锚筋-HPB400R");
  text = Listing(a);
  ExpectLines(text, {"锚筋 锚筋-HPB400R (带肋钢筋)", "l_ab = α·f_y·d/f_t = 0.14×360×12/1.43 = 422.9 mm",
                     "给定锚固长度 430 mm ≥ 422.9 mm", "锚筋锚固长度满足要求."});
  EXPECT_EQ(text.find("末端形式"), std::string::npos) << text;
  EXPECT_EQ(a->GetStAnchorLengthOK(), "满足");
  a->SetAnchorSteelLevel("锚筋-无形状400");
  ExpectLines(Listing(a), {"钢筋强度表.表面形状 of 锚筋-无形状400 is empty, neither 光圆 nor 带肋"});
  EXPECT_EQ(a->GetStAnchorLengthOK(), "计算出错");
  std::filesystem::remove(copy);
}

// JGJ 102-2003 5.1.6 on the embedded plate, with the γ0 the framed wall binds: the four-bar plate
// above, N_v = 45, Q_v = 30 kN (V = 45, N = 30, M = 45 × 0.06 = 2.700 kN·m): A_s1 = 45e3/(1.0 ×
// 0.6637 × 300) + 30e3/(0.8 × 0.9333 × 300) + 2.7e6/(1.3 × 1.0 × 0.9333 × 300 × 120) = 226.00 +
// 133.93 + 61.81 = 421.7 ≤ 452.4 mm² at γ0 = 1.0; at 1.1 every effect is 1.1 times as large:
// 248.60 + 147.32 + 67.99 = 463.9 > 452.4, the bars fail (A_s2 = 133.93 + 200.89 = 334.8, at 1.1
// 368.3: holds).
TEST_F(ConnectionTemplates, TheEmbeddedPlateTakesTheImportanceCoefficientWithItsLoads) {
  auto* a = FourBarPlate(check, 45, 30);
  ExpectLines(Listing(a), {"荷载由本条目给定, 校核点没有给出 γ_0 的荷载计算条目, 取 γ_0 = 1.0",
                           "γ_0·V = 1×45 = 45.000 kN", "= 421.7 mm^2 ≤ A_s = 452.4 mm^2"});
  EXPECT_EQ(a->GetArea1OK(), "满足");
  check->Process("AMJ_IMPORTANTCOEF=1.1; AMJ_IMPORTANTLOAD=1", false);
  ExpectLines(Listing(a), {"结构重要性系数 γ_0 = 1.1 (JGJ 102-2003 第5.1.6条",
                           "γ_0·V = 1.1×45 = 49.500 kN, γ_0·N = 1.1×30 = 33.000 kN, γ_0·M = 1.1×2.700 = 2.970 kN·m",
                           "= 463.9 mm^2 > A_s = 452.4 mm^2", "= 368.3 mm^2 ≤ A_s", "锚筋面积不满足要求."});
  EXPECT_EQ(a->GetArea1OK(), "不满足");
  EXPECT_EQ(a->GetArea2OK(), "满足");
}

// JGJ 102-2003 5.1.6 on the through-bolt plate: its default 2 × 2 M8 bolts, rows 100 mm apart, on
// the side of the slab, V = 5 kN along it 60 mm off the concrete, N = 3 kN pulling it: M = 5 × 0.06
// = 0.300 kN·m, the top bolts take N_t = 3000/4 + 0.300e6 × 50/(4 × 50²) = 750 + 1500 = 2250 N. The
// tested pull-out force 4.8 kN allows 0.5 × 4.8 × 10³ = 2400 N: holds at γ0 = 1.0. At γ0 = 1.1 every
// force is 1.1 times as large: 1.1 × 2250 = 825 + 1650 = 2475 N > 2400 N, the pull-out fails; the
// bolt itself (N_t^b = 36.6 × 170 = 6223 N) still holds.
TEST_F(ConnectionTemplates, TheThroughBoltPlateTakesTheImportanceCoefficientWithItsLoads) {
  auto* a = new QUNBoltAnchorNMV(check);
  a->SetForceNv(5);
  a->SetForceQv(3);
  a->SetNt(4.8);
  ExpectLines(Listing(a), {"剪力设计值 V = 5 kN, 法向力设计值 N = 3 kN", "= 0.300 kN·m",
                           "荷载由本条目给定, 校核点没有给出 γ_0 的荷载计算条目, 取 γ_0 = 1.0",
                           "γ_0·V = 1×5 = 5.000 kN, γ_0·N = 1×3 = 3.000 kN, γ_0·M = 1×0.300 = 0.300 kN·m",
                           "最大拉力锚栓 N_t = 2250 N", "N_t = 2250 N ≤ N_t,lim = 2400 N, 锚栓拉拔承载力满足要求."});
  EXPECT_EQ(a->GetStrengthVOK(), "满足");
  EXPECT_EQ(a->GetStrengthOK(), "满足");
  check->Process("BOLTANR_IMPORTANTCOEF=1.1; BOLTANR_IMPORTANTLOAD=1", false);
  ExpectLines(Listing(a), {"结构重要性系数 γ_0 = 1.1 (JGJ 102-2003 第5.1.6条",
                           "γ_0·V = 1.1×5 = 5.500 kN, γ_0·N = 1.1×3 = 3.300 kN, γ_0·M = 1.1×0.300 = 0.330 kN·m",
                           "最大拉力锚栓 N_t = 2475 N", "荷载效应取 γ_0 倍 (结构重要性系数 γ_0 = 1.1",
                           "N_t = 2475 N > N_t,lim = 2400 N, 锚栓拉拔承载力不满足要求.", "对穿锚栓连接不满足要求."});
  EXPECT_EQ(a->GetStrengthVOK(), "不满足");
  EXPECT_EQ(a->GetStrengthOK(), "满足");
  // A load object's γ0 below the code's floor is taken as 1.0, and the book says so.
  check->Process("BOLTANR_IMPORTANTCOEF=0.9", false);
  ExpectLines(Listing(a), {"荷载计算给定的重要性系数 0.9 小于 1.0, 按 γ_0 = 1.0 验算", "最大拉力锚栓 N_t = 2250 N"});
  EXPECT_EQ(a->GetStrengthVOK(), "满足");
}

// A plate on top of the slab (the mullion stands on it): the dead load N_v = 15 kN presses it, the
// wind Q_v = 10 kN shears it, e_2 = 60 mm, so it carries M = 10 × 0.06 = 0.600 kN·m and is a plate
// in bending although its normal force is compression. Four bars d = 12 in two layers, z = 120:
// b = 120/(2 - 1) = 120 mm, GB 50010-2010 9.7.1 advises t > b/8 = 15.0 mm and t ≥ 0.6d = 7.2 mm.
// t = 16 follows both; t = 12 is below b/8 and the plate's thickness is reported as not meeting it.
TEST_F(ConnectionTemplates, APlateInBendingUnderCompressionGetsTheSpacingRuleForItsThickness) {
  auto* a = new QUNEmbeddingAnchorArea(check);
  a->PreProcessInfo();
  a->SetAnchorFixedMode(1);
  a->SetAnchorSteelLevel("锚筋-HRB400");
  a->SetConcreteLevel("混凝土-C30");
  a->SetAnchorDiameter(12);
  a->SetAnchorThickness(16);
  a->SetPoleN(15);
  a->SetPoleQ(10);
  std::string text = Listing(a);
  ExpectLines(text, {"法向压力 N = N_v = 15 kN", "= 0.600 kN·m",
                     "锚板厚度不宜小于锚筋直径的 60% (GB 50010-2010 第9.7.1条): t = 16 mm ≥ 0.6d = 7.2 mm",
                     "受弯预埋件的锚板厚度尚宜大于 b/8 (GB 50010-2010 第9.7.1条), b 为锚筋间距 b = z/(层数 - 1) = "
                     "120/1 = 120.0 mm: t = 16 mm ≥ b/8 = 15.0 mm",
                     "锚板厚度满足要求."});
  EXPECT_EQ(a->GetMBThicknessOK(), "满足");
  a->SetAnchorThickness(12);
  text = Listing(a);
  ExpectLines(text, {"t = 12 mm < b/8 = 15.0 mm, 不符合该条要求", "锚板厚度不满足要求."});
  EXPECT_EQ(a->GetMBThicknessOK(), "不满足");
  // With γ0 = 1.1 the shear and the moment grow, the pressing dead load's favourable part does not:
  // V − 0.3N = 1.1 × 10 − 0.3 × 15 = 6.500 kN; M − 0.4Nz = 1.1 × 0.600 − 0.4 × 15 × 0.120 < 0: 0.
  check->Process("AMJ_IMPORTANTCOEF=1.1; AMJ_IMPORTANTLOAD=1", false);
  ExpectLines(Listing(a), {"法向压力的有利作用取未乘 γ_0 的 N = 15 kN: V - 0.3N = 11.000 - 0.3×15 = 6.500 kN",
                           "M - 0.4Nz = 0.660 - 0.4×15×120/10^3 = 0.000 kN·m"});
}

// Every symbol the steps of these objects can ask for has a row, and each expands without an
// error for every owner state (position, switches, anchorage forms, materials), in the normal
// and the brief book, with and without drawing output.
TEST_F(ConnectionTemplates, EveryStepRuleSymbolHasARowThatExpands) {
  for (const char* cls : {"QUNCalc_SubConnectorBeam", "QUNCalc_SubConnectorPole", "QUNCalc_ConnectorOfPole",
                          "QUNCalc_AnchorLoad", "QUNCalc_AnchorArea", "QUNCalc_AnchorWeld", "QUNCalc_AnchorLeng",
                          "QUNCalc_AnchorThickness", "QUNCalc_TrEmbDesc", "QUNCalc_TrEmbBoltStrength",
                          "QUNCalc_TrEmbTroughStrength", "QUNCalc_TrEmbConcreteStrength", "QUNCalc_FixedBlockInfo",
                          "QUNCalc_FixedBlockStrength", "QUNCalc_FixedBlockHardness", "QUNCalc_FixedBlockBoltStrength",
                          "QUNCalc_HoldingBlockDesc", "QUNCalc_HoldingBlockJMStrength", "QUNCalc_HoldingBlockJMFPStrength",
                          "QUNCalc_HoldingBlockMDStrength", "QUNCalc_HoldingBlockMDShear", "QUNCalc_ScrewLinkLoadInfo",
                          "QUNCalc_ScrewLinkBoltShear", "QUNCalc_ScrewLinkPolePartialStress"})
    for (bool book : {false, true})
      for (int index : {0, 1})
        for (bool mode1 : {false, true}) {
          calccore::StepSituation s;
          s.bookOutput = book;
          s.checkIndex = index;
          s.anchorFixedMode1 = mode1;
          const auto symbol = calccore::StepSymbol(cls, s);
          ASSERT_TRUE(symbol) << cls;
          CADOEXRecordset rs(g_pDataBase.get());
          rs.Open("SELECT COUNT(*) FROM 计算模板 WHERE SYMBOL = ?", {CADOValue(*symbol)});
          long long rows = 0;
          rs.GetFieldValue(0, rows);
          EXPECT_EQ(rows, 1) << *symbol;
        }
  // The panel the clamps hold, as the glass pane of the check point publishes it.
  check->Process("GLS_Hw=2.0", false);
  check->Process("GLS_Bw=1.5", false);
  check->Process("GLS_COMP=2.0", false);

  auto* beam = new QUNConnectorOfBeam(check);
  auto* pole = new QUNConnectorOfStruct(check);
  auto* plate = new QUNEmbeddingAnchorArea(check);
  auto* trough = new QUNTroughEmbeddedInfo(check);
  auto* clamp = new QUNFixedBlock(check);
  auto* setting = new QUNHoldingBlock(check);
  const std::initializer_list<QUNInfoBase*> objects{beam, pole, plate, trough, clamp, setting};
  for (QUNInfoBase* o : objects) o->PreProcessInfo();
  auto expands = [&](const std::string& state) {
    for (QUNInfoBase* o : objects) {
      const std::string text = Listing(o);
      EXPECT_FALSE(o->GetCalcFailed()) << state << "\n" << text;
      EXPECT_NE(text.find("满足"), std::string::npos) << state << "\n" << text;
    }
  };
  int states = 0;
  for (bool emf : {false, true})
    for (int index : {0, 1}) {
      XPlot::g_bEmfOut = emf;
      check->SetCalcIndex(index);
      for (const char* clip : {"铝-6061-T4", "钢-Q235"}) {
        beam->SetJMMaterial(clip);
        pole->SetMaterialAngleIron(clip);
        for (const char* bolt : {"C级普通螺栓-4.8级", "不锈钢螺栓-A2-70"}) {
          beam->SetBoltMaterial(bolt);
          beam->SetBoltPoleMaterial(bolt);
          pole->SetBoltMaterial(bolt);
          clamp->SetMaterial(clip);
          clamp->SetBoltMaterial(bolt);
          clamp->SetDoubleForce(std::string(clip) != "钢-Q235");  // one side for the steel clamp
          setting->SetMaterial(clip);
          expands(std::string(clip) + bolt), ++states;
        }
      }
      for (int mode = 0; mode < 3; ++mode)
        for (int style = 0; style < QUNEmbeddingAnchorArea::kAnchorStyles; ++style)
          for (int switches = 0; switches < 8; ++switches) {
            plate->SetAnchorFixedMode(mode);
            plate->SetAnchorStyle(style);
            plate->SetCalWeld(switches & 1);
            plate->SetCalSteelAnchorLength(switches & 2);
            plate->SetConcludeFullStrength(switches & 4);
            plate->SetAnchorSteelLevel(style % 2 ? "锚筋-一级" : "锚筋-HRB400");
            plate->SetAnchorLayers(1 + style % 4);
            expands("mode " + std::to_string(mode) + " style " + std::to_string(style)), ++states;
          }
    }
  EXPECT_EQ(states, 4 * (4 + 3 * QUNEmbeddingAnchorArea::kAnchorStyles * 8));
}

// The channel embedment with its defaults: 2 M16 8.8 friction bolts (P = 80 kN, μ = 0.30, k = 1.0,
// one friction surface): N_v^b = 0.9 × 0.30 × 80 = 21.600 kN, N_t^b = 64.000 kN; V = 5 kN, N = 30 kN:
// 2.5 / 21.6 + 15 / 64 = 0.116 + 0.234 = 0.350 ≤ 1. Bars 3 × 100 mm², Q235 f = 215, ψ = 0.6:
// σ = 100, τ = 16.67, √(100² + 3 × 16.67²) = 104.08 ≤ 129. Concrete C30 f_t = 1.43, h_0 = 100,
// s = 120: u_m = 314.16 + 2 × min(240, 314.16) = 794.16 mm, F = 0.7 × 1.43 × 794.16 × 100 / 1000 = 79.495 kN ≥ 30.
// N = 90 kN: 45 / 64 + 0.116 = 0.819; bars σ = 300, 301.39 > 129: fail. ψ is the product's: a new
// channel has none, and its bars are not checked until it is given.
TEST_F(ConnectionTemplates, ChannelEmbedmentWorkedExample) {
  auto* t = new QUNTroughEmbeddedInfo(check);
  t->PreProcessInfo();
  std::string text = Listing(t);
  ExpectLines(text, {"锚筋共同工作折减系数 ψ 未给出", "折算应力 √(σ^2 + 3τ^2) = 104.08 N/mm^2",
                     "锚筋强度不能验算: 缺少锚筋共同工作折减系数 ψ (应按所用产品的资料给出), 不满足要求."});
  EXPECT_EQ(text.find("ψf"), std::string::npos) << text;
  EXPECT_EQ(t->GetAnchorSteelStrength(), "不满足");
  t->SetAnchorDiscountRatio(0.6);
  text = Listing(t);
  ExpectLines(text, {"N_v^b = 0.9k·n_f·μ·P = 0.9×1×1×0.3×80 = 21.600 kN", "N_t^b = 0.8P = 0.8×80 = 64.000 kN",
                     "= 0.350 ≤ 1.0", "√(σ^2 + 3τ^2) = 104.08 N/mm^2 ≤ ψf = 0.6×215 = 129.0",
                     "= 794.2 mm", "= 79.495 kN"});
  // What no code gives for channels is said so, and the maker's resistances are named as not checked.
  ExpectLines(text, {"槽式埋件的产品承载力 (槽身卷边受弯、锚筋与槽身的连接、螺栓头与槽口的连接) 由生产厂家的产品认证给出, 本计算未验算",
                     "锚筋共同工作折减系数 ψ = 0.6 (设计给定: 规范对槽式埋件的锚筋没有规定此系数",
                     "(GB 50017-2017 第6.1.5条的折算应力形式, β_1 取 1.0)",
                     "锚筋端部的冲切锥体借用 GB 50010-2010 第6.5.1条板的受冲切承载力公式近似验算"});
  for (auto ok : {&QUNTroughEmbeddedInfo::GetBoltStrength, &QUNTroughEmbeddedInfo::GetPartialForceStrength,
                  &QUNTroughEmbeddedInfo::GetAnchorSteelStrength, &QUNTroughEmbeddedInfo::GetConcreteStrength})
    EXPECT_EQ((t->*ok)(), "满足");
  t->SetLoadN(90000);
  text = Listing(t);
  ExpectLines(text, {"= 0.819 ≤ 1.0", "= 301.39 N/mm^2 > ψf"});
  EXPECT_EQ(t->GetAnchorSteelStrength(), "不满足");
}

// Clamps (aluminium 6063-T5, JGJ 102-2003 表5.2.2: f = 85.5, E = 70000; 50 long, 6.5 thick, load 20
// from the bolt, K = 1.5, both sides, one M6 bolt in a 6.6 mm hole of GB/T 5277) on a 2.0 × 1.5 m
// panel under q = 2.0 kN/m²: at 350 mm spacing 2 × (trunc(1950 / 350 + 1) + trunc(1450 / 350 + 1))
// = 2 × (6 + 5) = 22 clamps; P = 2 × 2 × 1.5 / 22 = 0.273 kN, T = 0.545 kN; M = 0.273 × 20 = 5.455
// kN·mm; at the hole W_n = (50 − 6.6) × 6.5² / 6 = 305.6 mm³, σ = 1.5 × 5455 / 305.6 = 26.77 ≤ 85.5;
// I = 50 × 6.5³ / 12 = 1144.3 mm⁴, δ = 272.7 × 20³ / (3 × 70000 × 1144.3) = 0.009 mm ≤ 40 / 180 =
// 0.222; A2-70 M6 (p = 1.0): d_e = 6 − 0.9382 = 5.062, A_e = 20.123, N_t^b = 20.123 × 320 = 6.439 kN
// ≥ 0.545.
// t = 2.5 under q = 1.0: P = 1 × 2 × 1.5 / 22 = 0.136 kN, M = 2.727 kN·mm; the gross section
// 50 × 2.5² / 6 = 52.08 mm³ would give 1.5 × 2727 / 52.08 = 78.55 ≤ 85.5, the net one at the hole
// (50 − 6.6) × 2.5² / 6 = 45.2 mm³ gives 1.5 × 2727 / 45.21 = 90.49 > 85.5: fails. t = 2 under
// q = 2.0: W_n = 43.4 × 2² / 6 = 28.9 mm³, σ = 1.5 × 5455 / 28.93 = 282.78 and δ = 0.312 > 0.222.
// Setting blocks: G_k = 0.35 kN on two blocks, the dead load alone: G = 1.35 × 0.35 / 2 = 0.236 kN;
// M = 0.23625 × 25 = 5.906, W = 50 × 3² / 6 = 75.0, σ = 78.75 ≤ 85.5; rivets: 0.23625 × 25 / (3 × 15)
// = 0.131 kN ≤ π × 3.2² / 4 × 120 = 0.965 kN, 0.079 kN ≤ 1.247 kN. G_k = 0.6: G = 0.405, σ = 135.00 > 85.5.
TEST_F(ConnectionTemplates, ClampAndSettingBlockWorkedExamples) {
  check->Process("GLS_Hw=2.0", false);
  check->Process("GLS_Bw=1.5", false);
  check->Process("GLS_COMP=2.0", false);
  auto* clamp = new QUNFixedBlock(check);
  std::string text = Listing(clamp);  // the first listing takes the panel size from the pane
  clamp->SetBlockDist(350);           // and the count follows it
  EXPECT_EQ(clamp->GetBlockNumber(), 22);
  text = Listing(clamp);
  ExpectLines(text, {"P = qHB/n = 2×2×1.5/22 = 0.273 kN", "T = 2P = 0.545 kN", "孔径 d_0 = 6.6 mm (螺栓孔径表, GB/T 5277-1985 中等装配通孔)",
                     "W_n = r·(L - n·d_0)·t^2/6 = 1×(50 - 1×6.6)×6.5^2/6 = 305.6 mm^3", "= 26.77 N/mm^2 ≤ f = 85.5 N/mm^2", "0.009 mm ≤ 0.222 mm", "A_e = πd_e^2/4 = 20.12 mm^2",
                     "= 6.439 kN"});
  EXPECT_EQ(clamp->GetFixedBlkStrengthOK(), "满足");
  EXPECT_EQ(clamp->GetFixedBlkHardnessOK(), "满足");
  EXPECT_EQ(clamp->GetFixedBlkBoltOK(), "满足");
  clamp->SetThickness(2.5);
  check->Process("GLS_COMP=1.0", false);
  text = Listing(clamp);
  ExpectLines(text, {"M = P·a = 0.136×20 = 2.727 kN·mm", "= 1×(50 - 1×6.6)×2.5^2/6 = 45.2 mm^3",
                     "σ = K·M/W_n = 1.5×2.727×10^3/45.2 = 90.49 N/mm^2 > f = 85.5 N/mm^2", "压块强度不满足要求."});
  EXPECT_EQ(clamp->GetFixedBlkStrengthOK(), "不满足");
  EXPECT_EQ(clamp->GetFixedBlkHardnessOK(), "满足");
  clamp->SetThickness(2);
  check->Process("GLS_COMP=2.0", false);
  text = Listing(clamp);
  ExpectLines(text, {"= 282.78 N/mm^2 > f = 85.5 N/mm^2", "0.312 mm > 0.222 mm"});
  EXPECT_EQ(clamp->GetFixedBlkStrengthOK(), "不满足");
  EXPECT_EQ(clamp->GetFixedBlkHardnessOK(), "不满足");

  auto* block = new QUNHoldingBlock(check);
  block->PreProcessInfo();
  text = Listing(block);
  ExpectLines(text, {"G = γG·G_k/2 = 1.35×0.35/2 = 0.236 kN", "σ = M/W = 5.906×10^3/75.0 = 78.75 N/mm^2 ≤ f = 85.5",
                     "0.131 kN ≤ N_t^r = 0.965 kN", "N_v = G/n = 0.236/3 = 0.079 kN"});
  for (auto ok : {&QUNHoldingBlock::GetStrengthOK, &QUNHoldingBlock::GetPartialForceStrengthOK,
                  &QUNHoldingBlock::GetMDPullStrengthOK, &QUNHoldingBlock::GetMDShearOK})
    EXPECT_EQ((block->*ok)(), "满足");
  block->SetG(0.6);
  text = Listing(block);
  ExpectLines(text, {"= 135.00 N/mm^2 > f = 85.5"});
  EXPECT_EQ(block->GetStrengthOK(), "不满足");
}

}  // namespace
