// Chemical anchors, expansion anchors and bonded rebars: what they and their layouts publish, the
// free-layout rules, their streams under the version gates, worked examples checked by hand, and
// the walk of every step over the owner states through the shipped templates.
#include "ShippedTemplatesFixture.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLink.h>
#include <sketchlib/XPlot.h>

#include <calccore/StepCatalogue.h>

#include <algorithm>
#include <functional>

namespace {

using Statements = std::vector<std::string>;

using AnchorBolt = ShippedTemplatesFixture;

std::vector<double> Items(const QUNDoubleArray& a) {
  std::vector<double> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}

TEST_F(AnchorBolt, NewAnchorsPublishLayoutThenDataAndForcesLater) {
  StatementLog log;
  auto* chm = new QUNChemAnchorBolt(check);
  Statements s = log.Of(check);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s.front(), "CHMBOLT_Layout=[[50,150,50,150],[50,50,150,150],[1,1,1,1],[1,1,1,1],[100,100],[100,100]]");
  for (const char* statement : {"CHMBOLT_ANCHORTYPE='化学锚栓(缺省粘结强度)'", "CHMBOLT_FORCET=0.000", "CHMBOLT_C3=75",
                                "CHMBOLT_C4=100", "CHMBOLT_DEDUCTDIST=10", "CHMBOLT_SIDECONTYPE=0",
                                "CHMBOLT_SIDECONTYPEDESC='边缘为无筋的开裂混凝土'", "CHMBOLT_STRUCT=1"})
    EXPECT_NE(std::find(s.begin(), s.end(), statement), s.end()) << statement;
  for (const std::string& t : s) EXPECT_EQ(t.find("CHMBOLT_Nv"), std::string::npos) << t;
  EXPECT_EQ(s.back(), "CHMBOLT_C4=100");
  EXPECT_EQ(chm->GetResultGeneratorCount(), 10);
  EXPECT_EQ(chm->GetChmABoltLayout()->GetDescString(), "共4个,X方向承受剪力数目4,Y方向承受剪力数目4");
  EXPECT_EQ(chm->GetCalcTitle(), "化学锚栓计算");

  StatementLog log2;
  auto* exa = new QUNExpandAnchorBolt(check);
  s = log2.Of(check);
  EXPECT_EQ(s.front(), "EXABOLT_Layout=[[50,200,50,200],[50,50,200,200],[1,1,1,1],[1,1,1,1],[125,125],[125,125]]");
  for (const char* statement : {"EXABOLT_ANCHORTYPE=0", "EXABOLT_WIDTH=250", "EXABOLT_LENGTH=250", "EXABOLT_C3=120",
                                "EXABOLT_C4=120"})
    EXPECT_NE(std::find(s.begin(), s.end(), statement), s.end()) << statement;
  EXPECT_EQ(exa->GetCalcTitle(), "膨胀锚栓计算");

  StatementLog log3;
  auto* reb = new QUNChemicalBolt(check);
  s = log3.Of(check);
  EXPECT_EQ(s.front(), "CHEMBOLT_Layout=[[50,50],[2,2],[100,100],0]");
  for (const char* statement : {"CHEMBOLT_NX=4", "CHEMBOLT_NY=4", "CHEMBOLT_GLUE='DJR-PTM'",
                                "CHEMBOLT_STEELLEVEL='钢-Q235'", "CHEMBOLT_H=150"})
    EXPECT_NE(std::find(s.begin(), s.end(), statement), s.end()) << statement;
  EXPECT_EQ(reb->GetResultGeneratorCount(), 7);

  const struct {
    std::function<void()> run;
    Statements statements;
  } cases[] = {
      {[&] { chm->PreProcessInfo(); }, {"CHMBOLT_Nv=10", "CHMBOLT_Qv=10", "CHMBOLT_FORCEGM=10"}},
      {[&] { reb->PreProcessInfo(); }, {"CHEMBOLT_FORCEGM=10", "CHEMBOLT_Nv=10", "CHEMBOLT_Qv=10"}},
      {[&] { chm->SetForceT(1.5); }, {"CHMBOLT_FORCET=1500000.000"}},
      {[&] { chm->SetSideConcreteType(3); }, {"CHMBOLT_SIDECONTYPE=3", "CHMBOLT_SIDECONTYPEDESC=''"}},
      {[&] { exa->SetAnchorType(1); }, {"EXABOLT_ANCHORTYPE=1"}},
      {[&] { exa->SetDeductOfMDist(15); }, {"EXABOLT_DEDUCTDIST=15"}},
      {[&] { reb->SetForceT(0.5); }, {"CHEMBOLT_FORCET=500000.000"}},
      {[&] { reb->SetNy(2); }, {"CHEMBOLT_NY=2"}},
      {[&] { reb->SetLinkedStruct(false); }, {"CHEMBOLT_STRUCT=0"}},
  };
  for (const auto& c : cases) {
    StatementLog one;
    c.run();
    EXPECT_EQ(one.Of(check), c.statements);
  }
  // The pull-out test value is read back with its unit.
  check->Process("CHMBOLT_LBFORCE=12.5", false);
  EXPECT_EQ(chm->GetBoltLBForce(), "12.5kN");
}

TEST_F(AnchorBolt, FreeLayoutResetAndGrid) {
  auto* chm = new QUNChemAnchorBolt(check);
  QUNChmABoltLayout* l = chm->GetChmABoltLayout();
  chm->SetLength(100);
  chm->SetWidth(100);
  l->ResetInfo();  // exactly 100 × 100: four anchors, all at (50, 50)
  EXPECT_EQ(Items(l->GetPositionXArray()), (std::vector<double>{50, 50, 50, 50}));
  EXPECT_EQ(l->GetForceNPosX(), 50);
  chm->SetLength(99.9);
  chm->SetWidth(200);
  StatementLog log;
  l->ResetInfo();
  EXPECT_EQ(log.Of(check), Statements{"CHMBOLT_Layout=[[49.95],[100],[1],[1],[49.95,100],[49.95,100]]"});

  chm->SetLength(200);
  StatementLog quiet;
  EXPECT_TRUE(l->SetInfo(2, 3, 50, 50, 100, 50));
  EXPECT_TRUE(quiet.Of(check).empty());  // SetInfo publishes nothing
  EXPECT_EQ(Items(l->GetPositionXArray()), (std::vector<double>{50, 100, 150, 50, 100, 150}));
  EXPECT_EQ(Items(l->GetPositionYArray()), (std::vector<double>{50, 50, 50, 150, 150, 150}));
  EXPECT_EQ(l->GetBoltCanHasLoadVY().length(), 6);
  EXPECT_TRUE(l->SetInfo(1, 4, 50, 50, 0, 50));       // (4 − 1)·50 + 50 = 200: fits exactly
  EXPECT_FALSE(l->SetInfo(1, 4, 50.001, 50, 0, 50));  // 0.001 beyond the plate
  EXPECT_EQ(l->GetPositionXArray().length(), 4);

  l->SetPositionXArray(QUNDoubleArray());
  l->SetPositionYArray(QUNDoubleArray());
  l->SetBoltCanHasLoadVX(QUNIntArray());
  l->SetBoltCanHasLoadVY(QUNIntArray());
  StatementLog log2;
  l->Process_All();
  EXPECT_EQ(log2.Of(check), Statements{"CHMBOLT_Layout=[[],[],[],[],[100,100],[100,100]]"});

  auto* reb = new QUNChemicalBolt(check);
  QUNChemicalBoltLayout* g = reb->GetChemicalBoltLayout();
  EXPECT_EQ(g->GetDescString(), "2行2列螺栓排列");
  int cols = 0, rows = 0;
  g->CalcColsAndRows(50, 50, 100, 100, 0, cols, rows);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(rows, 2);
}

TEST_F(AnchorBolt, StreamsGatesDefaultsAndDamagedChoices) {
  QUNExpandAnchorBolt a(check);
  a.SetLinkedStruct(false);
  a.SetSafeRatio(3);
  a.SetC3(90);
  a.SetDeductOfMDist(12);
  QUNExpandAnchorBolt b294, b293, b461;
  StreamAt(a, b294, 294);
  EXPECT_FALSE(b294.GetLinkedStruct());
  EXPECT_EQ(b294.GetSafeRatio(), 2.0);
  StreamAt(a, b293, 293);
  EXPECT_TRUE(b293.GetLinkedStruct());
  StreamAt(a, b461, 461);
  EXPECT_EQ(b461.GetDeductOfMDist(), 12);
  EXPECT_EQ(b461.GetC3(), 120);
  EXPECT_EQ(b461.GetC4(), 120);

  QUNChemAnchorBolt c(check);
  c.SetC3(60);
  c.SetDeductOfMDist(20);
  QUNChemAnchorBolt c461;
  StreamAt(c, c461, 461);
  EXPECT_EQ(c461.GetDeductOfMDist(), 20);
  EXPECT_EQ(c461.GetC3(), 75);

  QUNChemicalBolt r(check);
  r.SetAngle(30);
  r.SetGlue("胶-A");
  r.SetOrientations2(1);
  QUNChemicalBolt r284, r285;
  StreamAt(r, r284, 284);
  EXPECT_EQ(r284.GetAngle(), 30);
  EXPECT_EQ(r284.GetGlue(), "DJR-PTM");
  EXPECT_EQ(r284.GetOrientations2(), 0);
  StreamAt(r, r285, 285);
  EXPECT_EQ(r285.GetGlue(), "胶-A");

  // A stored choice past its list is no value this program wrote: the stream is refused, with the
  // value and the list's range, rather than read into a calculation.
  c.SetSideConcreteType(7);
  ExpectStreamRefused(c, "边缘配筋类别的取值 7 超出范围 0 至 2");
  c.SetSideConcreteType(0);
  c.SetAnchorAreaReinType(-2);
  ExpectStreamRefused(c, "锚固区配筋类别的取值 -2 超出范围 0 至 2");
  c.SetAnchorAreaReinType(0);
  c.SetConcreteOpenState(4);
  ExpectStreamRefused(c, "混凝土状态的取值 4 超出范围 0 至 1");
  r.SetAnchorFixedMode(5);
  ExpectStreamRefused(r, "安装位置的取值 5 超出范围 0 至 2");
  a.SetAnchorType(3);
  ExpectStreamRefused(a, "锚栓类型的取值 3 超出范围 0 至 1");

  // Layout streams: gates 299 (chemical), 291 (expansion).
  QUNChmABoltLayout* l = c.GetChmABoltLayout();
  QUNChmABoltLayout l298, l299;
  StreamAt(*l, l298, 298);
  StreamAt(*l, l299, 299);
  EXPECT_EQ(l298.GetPositionXArray().length(), 0);
  EXPECT_EQ(l299.GetPositionXArray().length(), 4);
  EXPECT_EQ(l299.GetName(), "CHMBOLT_Layout");
  QUNCommonBoltLayout e290;
  StreamAt(*a.GetCommonBoltLayout(), e290, 290);
  EXPECT_EQ(e290.GetName(), "EXABOLT_Layout");  // the load construction's name
  EXPECT_EQ(e290.GetPositionXArray().length(), 0);
}

TEST_F(AnchorBolt, ProjectStreamRelinksLayoutsAndCopiesTakeThemOver) {
  auto* chm = new QUNChemAnchorBolt(check);
  chm->GetChmABoltLayout()->SetInfo(1, 2, 50, 100, 0, 100);
  auto* reb = new QUNChemicalBolt(check);
  reb->GetChemicalBoltLayout()->SetRows(3);
  new QUNExpandAnchorBolt(check);
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  auto* chm2 = dynamic_cast<QUNChemAnchorBolt*>(c->GetTheObject(QUNChemAnchorBolt::Desc(), ""));
  auto* reb2 = dynamic_cast<QUNChemicalBolt*>(c->GetTheObject(QUNChemicalBolt::Desc(), ""));
  auto* exa2 = dynamic_cast<QUNExpandAnchorBolt*>(c->GetTheObject(QUNExpandAnchorBolt::Desc(), ""));
  ASSERT_TRUE(chm2 && reb2 && exa2);
  EXPECT_EQ(chm2->GetChmABoltLayout()->GetChemAnchorBolt(), chm2);
  EXPECT_EQ(chm2->GetChmABoltLayout()->GetPositionXArray().length(), 2);
  EXPECT_EQ(reb2->GetChemicalBoltLayout()->GetRows(), 3);
  EXPECT_EQ(exa2->GetCommonBoltLayout()->GetExpandAnchorBolt(), exa2);
  EXPECT_EQ(chm2->GetResultGeneratorCount(), 10);
  EXPECT_EQ(reb2->GetResultGeneratorCount(), 7);
  EXPECT_EQ(Value(c, "CHMBOLT_Layout"), "[[50,150],[100,100],[1,1],[1,1],[100,100],[100,100]]");

  QUNChemAnchorBolt copy(chm2);  // takes the source's place and its layout
  EXPECT_EQ(chm2->GetChmABoltLayout(), nullptr);
  delete chm2;
  ASSERT_TRUE(copy.GetChmABoltLayout());
  EXPECT_EQ(copy.GetChmABoltLayout()->GetChemAnchorBolt(), &copy);
}

}  // namespace
namespace {

// One chemical anchor M12 (A2-70, f_stk 700, f_yk 450), h_ef = 110 mm, in cracked C30 concrete
// 250 mm thick, 80 mm above the lower edge and far (200 mm) from the others; structural member.
// The forces are taken γ0 = 1.1 times (JGJ 145-2013 4.3.3), every design resistance is the smaller
// of R_k/γ_R and 0.5·R_k (JGJ 102-2003 5.5.7 item 7). JGJ 145-2013 as in 设计常数表, by hand:
// steel: A_s = π(12 − 0.9382 × 1.75)²/4 = 84.3 mm², N_Rk,s = 84.27 × 700 = 58 986 N,
//   min(58 986/1.867, 0.5 × 58 986) = min(31 600, 29 493) = 29 493 N: the half governs (it was 31 600).
// cone: N⁰ = 7.0 √30 × 110^1.5 = 44 233 N; s_cr = 330, c_cr = 165; A = (165 + 165)(80 + 165) =
//   80 850 of 108 900 mm² (0.742); ψ_s = 0.7 + 0.3 × 80/165 = 0.845; N_Rk,c = 27 765 N,
//   min(27 765/3.0, 13 882) = 9255 N.
// bond: N⁰ = π × 12 × 110 × 5.0 = 20 735 N; s_cr,Np = 20 × 12 × √(10/7.5) = 277.1, c_cr,Np = 138.6;
//   A = 277.1 × (80 + 138.6) = 60 570 of 76 800 mm² (0.789); ψ_s = 0.7 + 0.3 × 80/138.6 = 0.873;
//   one anchor, ψ_g,Np = 1; N_Rk,p = 14 279 N, min(14 279/3.0, 7140) = 4760 N (governs the tension).
// edge, shear towards the lower edge c1 = 80: l_f = min(120, h_ef, 8d) = 96, α = 0.1(96/80)^0.5 = 0.1095,
//   β = 0.1(12/80)^0.2 = 0.0684; V⁰ = 1.35 × 12^α × 96^β × √30 × 80^1.5 = 9493 N; A_c,V = 4.5c1²,
//   every ψ 1.0; min(9493/2.5, 4746) = 3797 N.
// N = 3 kN, V = 1.5 kN: γ0·N = 3300 ≤ 4760; β_N = max(3300/9255, 3300/4760) = 0.693, β_V = 1650/3797
// = 0.435, 0.693^1.5 + 0.435^1.5 = 0.577 + 0.287 = 0.864 ≤ 1: passes. N = 4.5 kN: 4500 N alone would
// pass, γ0·N = 4950 > 4760: the bond fails. One anchor: JGJ 102-2003 5.5.7 item 4 asks two, so the
// detailing fails whatever the loads.
TEST_F(AnchorBolt, ChemicalAnchorM12NearAnEdgeWorkedExample) {
  auto* a = new QUNChemAnchorBolt(check);
  a->SetD(12);
  a->SetHef(110);
  a->SetH(250);
  a->SetConcreteLevel("混凝土-C30");
  a->SetC1(200);
  a->SetC2(80);
  a->SetC3(200);
  a->SetC4(200);
  a->SetE2(0);
  a->SetForceM(0);
  a->SetForceV(3);    // published as Qv: the force normal to the plate
  a->SetForceN(1.5);  // published as Nv: the shear force
  ASSERT_TRUE(a->GetChmABoltLayout()->SetInfo(1, 1, 100, 100, 0, 0));
  a->GetChmABoltLayout()->Process_All();
  std::string text = Listing(a);
  ExpectLines(text, {"锚固连接重要性系数 γ0 = 1.1 (JGJ 145-2013 第4.3.3条", "N = 1.1×3 = 3.300 kN",
                     "N_Rk,s = A_s·f_stk = 84.3×700 = 58986 N",
                     "N_Rd,s = min(N_Rk,s/γ_Rs,N, 0.5·N_Rk,s) = min(58986/1.867, 0.5×58986) = min(31600, 29493) = 29493 N "
                     "(JGJ 102-2003 第5.5.7条第7款: 锚栓承载力设计值不应大于其极限承载力的 50%, 起控制)",
                     "N_Rk,c^0 = 7√f_cu,k·h_ef^1.5 = 7×√30×110^1.5 = 44233 N", "= 80850 mm^2",
                     "min(0.7 + 0.3×80/165, 1) = 0.845", "ψ_re,N = min(0.5 + h_ef/200, 1) = min(0.5 + 110/200, 1) = 1.000",
                     "N_Rd,c = min(N_Rk,c/γ_Rc,N, 0.5·N_Rk,c) = min(27765/3.000, 0.5×27765) = min(9255, 13882) = 9255 N "
                     "(N_Rk,c/γ_Rc,N 起控制)",
                     "N_Rk,p^0 = π·d·h_ef·τ_Rk = π×12×110×5 = 20735 N", "= min(14279/3.000, 0.5×14279) = min(4760, 7140) = 4760 N",
                     "N_sd^g = 3300 N ≤ N_Rd,p = 4760 N, 粘结破坏承载力满足要求.",
                     "V_Rd,c = min(V_Rk,c/γ_Rc,V, 0.5·V_Rk,c) = min(9493/2.500, 0.5×9493) = min(3797, 4746) = 3797 N",
                     "β_N^1.5 + β_V^1.5 = 0.693^1.5 + 0.435^1.5 = 0.864 ≤ 1",
                     "每个连接点的锚栓数 n = 1 < 2 (JGJ 102-2003 第5.5.7条第4款)", "锚栓构造要求不满足."});
  EXPECT_FALSE(a->GetCalcFailed());
  for (auto ok : {&QUNChemAnchorBolt::GetBoltPullOK, &QUNChemAnchorBolt::GetBoltShearOK,
                  &QUNChemAnchorBolt::GetBoltCompOK, &QUNChemAnchorBolt::GetMBThicknessOK})
    EXPECT_EQ((a->*ok)(), "满足");
  EXPECT_EQ(a->GetBoltBaseCheckOK(), "不满足");
  EXPECT_EQ(a->GetBoltLBForce(), "6.6kN");  // 2.0 × γ0 × 3 kN

  a->SetForceV(4.5);
  text = Listing(a);
  ExpectLines(text, {"N_sd^g = 4950 N > N_Rd,p = 4760 N, 粘结破坏承载力不满足要求.", "锚栓受拉承载力不满足要求."});
  EXPECT_EQ(a->GetBoltPullOK(), "不满足");
  EXPECT_EQ(a->GetBoltCompOK(), "不满足");
  EXPECT_EQ(a->GetBoltShearOK(), "满足");
}

// The group effect of bonded anchors (ψ_g,Np, the bonded-anchor model of TR 029 5.2.2.3): four M12
// (A2-70) 2 × 2 at 80 mm, h_ef = 120 mm, cracked C25 (f_cu,k 25), τ_Rk = 5.0 N/mm² (τ_Rk,ucr 10.0),
// every edge 300 mm (beyond c_cr), structural member. By hand:
// N⁰_Rk,p = π × 12 × 120 × 5 = 22 619 N; s_cr,Np = min(20 × 12 × √(10/7.5), 360) = 277.1, c_cr,Np = 138.6 mm;
// A_p,N = (138.56 + 80 + 138.56)² = 127 541 of 76 800 mm² (1.6607); ψ_s = ψ_re = ψ_ec = 1.
// The bond stress at which bond and cone failure meet: τ_Rk,c = k·√(h_ef·f_cu,k)/(π·d) = 2.3 × √3000/
// (π × 12) = 2.3 × 54.772/37.699 = 3.342 N/mm². τ_Rk = 5.0 lies above it (5/3.342 = 1.496, ^1.5 =
// 1.830): ψ⁰_g = max(2 − 1.830, 1) = 1, no group effect; N_Rk,p = 22 619 × 1.6607 = 37 564 N,
// N_Rd,p = min(37 564/3.0, 18 782) = 12 521 N. The formula without π·d (d·τ/(k√(h_ef f_cu,k)) = 0.476)
// gave ψ⁰_g 1.671, ψ_g 1.311 and 16 411 N, 31 % over, and passed N = 13 kN: γ0·N = 14 300 > 12 521 N
// fails; N = 11 kN: 12 100 ≤ 12 521 passes. The cone (h_ef 120): 46 009 × 193 600/129 600 = 68 729 N,
// 22 910 N, holds either way.
TEST_F(AnchorBolt, ChemicalAnchorsCloseTogetherGetTheGroupEffectOfTheBondOnlyBelowTheConesBondStrength) {
  auto* a = new QUNChemAnchorBolt(check);
  a->SetD(12);
  a->SetHef(120);
  for (auto set : {&QUNChemAnchorBolt::SetC1, &QUNChemAnchorBolt::SetC2, &QUNChemAnchorBolt::SetC3,
                   &QUNChemAnchorBolt::SetC4})
    (a->*set)(300);
  a->SetE2(0);
  a->SetForceM(0);
  a->SetForceN(0);
  a->SetForceV(13);
  ASSERT_TRUE(a->GetChmABoltLayout()->SetInfo(2, 2, 60, 60, 80, 80));
  a->GetChmABoltLayout()->Process_All();
  std::string text = Listing(a);
  ExpectLines(text, {"s_cr,Np = min(20d·√(τ_Rk,ucr/7.5), 3h_ef) = min(20×12×√(10.0/7.5), 3×120) = 277.1 mm",
                     "锚栓群效应 (受拉锚栓 n = 4 个, 平均间距 s = 80.0 mm)",
                     "τ_Rk,c = k·√(h_ef·f_cu,k)/(π·d) = 2.3×√(120×25)/(π×12) = 3.342 N/mm^2",
                     "ψ^0_g,Np = max(√n - (√n - 1)·(τ_Rk/τ_Rk,c)^1.5, 1) = max(√4 - (√4 - 1)×(5/3.342)^1.5, 1) = 1.000",
                     "= max(1.000 - (80.0/277.1)^0.5×(1.000 - 1), 1) = 1.000",
                     "= 22619×1.661×1.000×1.000×1.000×1.000 = 37564 N", "= min(12521, 18782) = 12521 N",
                     "N_sd^g = 14300 N > N_Rd,p = 12521 N, 粘结破坏承载力不满足要求.", "N_sd^g = 14300 N ≤ N_Rd,c = 22910 N"});
  EXPECT_EQ(text.find("1.311"), std::string::npos);
  EXPECT_EQ(a->GetBoltPullOK(), "不满足");
  a->SetForceV(11);
  text = Listing(a);
  ExpectLines(text, {"N_sd^g = 12100 N ≤ N_Rd,p = 12521 N, 粘结破坏承载力满足要求."});
  EXPECT_EQ(a->GetBoltPullOK(), "满足");
  EXPECT_EQ(a->GetBoltBaseCheckOK(), "满足");
}

// The half of the characteristic value caps the steel in shear: four M12 grade 5.8 (f_stk 500,
// f_yk 400) chemical anchors 1500 mm from every edge under pure shear. V_Rk,s = 0.5 × 84.27 × 500
// = 21 067 N; γ_Rs,V = max(1.2 × 500/400, 1.25) = 1.5: V_Rk,s/γ = 14 044 N, but 0.5·V_Rk,s = 10 533 N
// governs. V = 48 kN: V_sd^h = 1.1 × 48 000/4 = 13 200 N > 10 533 N, fails (it passed against
// 14 044 N without γ0 and the cap); V = 36 kN: 1.1 × 9000 = 9900 N ≤ 10 533 N, passes.
TEST_F(AnchorBolt, HalfTheCharacteristicResistanceCapsAnAnchorsSteelInShear) {
  auto* a = new QUNChemAnchorBolt(check);
  a->SetD(12);
  a->SetHef(120);
  a->SetAnchorLevel("碳钢锚栓-5.8级");
  for (auto set : {&QUNChemAnchorBolt::SetC1, &QUNChemAnchorBolt::SetC2, &QUNChemAnchorBolt::SetC3,
                   &QUNChemAnchorBolt::SetC4})
    (a->*set)(1500);
  a->SetE2(0);
  a->SetForceM(0);
  a->SetForceV(0);
  a->SetForceN(48);
  std::string text = Listing(a);
  ExpectLines(text, {"V_Rk,s = 0.5A_s·f_stk = 0.5×84.3×500 = 21067 N",
                     "V_Rd,s = min(V_Rk,s/γ_Rs,V, 0.5·V_Rk,s) = min(21067/1.500, 0.5×21067) = min(14044, 10533) = 10533 N",
                     "V_sd^h = 13200 N > V_Rd,s = 10533 N, 锚栓钢材受剪承载力不满足要求."});
  EXPECT_EQ(a->GetBoltShearOK(), "不满足");
  a->SetForceN(36);
  text = Listing(a);
  ExpectLines(text, {"V_sd^h = 9900 N ≤ V_Rd,s = 10533 N, 锚栓钢材受剪承载力满足要求.", "锚栓受剪承载力满足要求."});
  EXPECT_EQ(a->GetBoltShearOK(), "满足");
}

// The default chemical anchor names no product: a kind of 化学锚栓类别表 whose bond strength the
// book takes (τ_Rk 5.0 N/mm² cracked), an M10 of 60 mm depth for a 10 mm fixture, and the book
// prints the row it used. Its length in shear l_f is not more than h_ef
// (JGJ 145-2013: l_f ≤ h_ef and ≤ 8d), although the data holds 120 mm. Its edge c1 = 120 mm:
// l_f = 60, α = 0.1(60/120)^0.5 = 0.0707, β = 0.1(10/120)^0.2 = 0.0608;
// V⁰ = 1.35 × 10^0.0707 × 60^0.0608 × √25 × 120^1.5 = 1.35 × 1.1768 × 1.2829 × 5 × 1314.5 = 13 396 N
// (with l_f = 80 it would be 13 980 N). The parameters print the l_f the steps use, not the 120 given.
TEST_F(AnchorBolt, TheDefaultChemicalAnchorIsCalculatedAsItsKindSays) {
  auto* a = new QUNChemAnchorBolt(check);
  EXPECT_EQ(a->GetD(), 10);
  EXPECT_EQ(a->GetHef(), 60);
  EXPECT_EQ(a->GetBoardThickness(), 10);
  a->PreProcessInfo();
  const std::string text = Listing(a);
  ExpectLines(text, {"锚栓: 化学锚栓(缺省粘结强度), 钢材 不锈钢锚栓-A2-70, 直径 d = 10 mm, 有效锚固深度 h_ef = 60 mm",
                     "受剪计算的锚栓有效长度 l_f = min(给定值, h_ef, 8d) = min(120, 60, 8×10) = 60 mm",
                     "τ_Rk = 5.0 N/mm^2 (化学锚栓类别表, 化学锚栓(缺省粘结强度): 缺省取值 (C20/25 "
                     "混凝土中注射式化学锚栓的典型粘结强度)，JGJ 145-2013 未规定此值",
                     "N_Rk,p^0 = π·d·h_ef·τ_Rk = π×10×60×5", "l_f = min(给定值, h_ef, 8d) = min(120, 60, 8×10) = 60 mm",
                     "V_Rk,c^0 = 1.35·d^α·l_f^β·√f_cu,k·c_1^1.5 = 1.35×10^0.0707×60^0.0608×√25×120^1.5 = 13396 N"});
  EXPECT_EQ(text.find("l_f = 120 mm"), std::string::npos) << text;
  EXPECT_EQ(text.find("JGJ 145-2013 缺省取值"), std::string::npos) << text;  // the code gives no τ_Rk
  // With s_2 along the plate's width the edge checked is the nearer of C1 = 120 and C3 = 75:
  // c_1 = 75, c_2 = min(C2, C4) = min(120, 100) = 100; α = 0.1(60/75)^0.5 = 0.0894, β =
  // 0.1(10/75)^0.2 = 0.0668.
  a->SetOrientations2(1);
  ExpectLines(Listing(a), {"参数 s_2 沿底板宽度方向: 验算右边缘, c_1 = min(C1, C3) = 75 mm, 垂直方向边距 c_2 = min(C2, "
                           "C4) = 100 mm",
                           "α = 0.1(l_f/c_1)^0.5 = 0.0894, β = 0.1(d/c_1)^0.2 = 0.0668"});
}

// Four expansion anchors M12 grade 5.8 (f_stk 500, f_yk 400) 2 × 2 at 150 mm on the 250 mm plate,
// h_ef = 80 mm, cracked C30 200 mm thick, 250 mm from every edge, anchorage zone without the
// reinforcement that waives ψ_re,N. γ0 = 1.1 on the forces. By hand:
// steel: N_Rk,s = 84.27 × 500 = 42 133 N, min(42 133/1.5, 21 067) = 21 067 N per anchor.
// cone of the group: N⁰ = 7.0 √30 × 80^1.5 = 27 434 N; s_cr = 240, c_cr = 120;
//   A = (120 + 150 + 120)² = 152 100 of 57 600 mm² (2.641); ψ_s = 1, ψ_re = 0.5 + 80/200 = 0.9,
//   ψ_ec = 1 (centric); N_Rk,c = 65 199 N, min(65 199/3.0, 32 600) = 21 733 N.
// pull-out: the table's typical M12/80 value in cracked concrete N_Rk,p = 16 kN, min(16 000/3.0,
//   8000) = 5333 N per anchor; splitting: c = 250 ≥ 1.2 c_cr,sp = 1.2 × 200 = 240 mm, h = 200 ≥
//   h_min = 160 mm: no splitting check needed.
// edge c1 = 250: l_f = min(120, h_ef, 8d) = 80, α = 0.1(80/250)^0.5 = 0.0566, β = 0.1(12/250)^0.2 =
//   0.0545, V⁰ = 1.35 × 12^α × 80^β × √30 × 250^1.5 = 1.35 × 1.1509 × 1.2696 × 5.477 × 3952.8 = 42 711 N
//   (96 mm, past h_ef, would give 43 720 N); A_c,V = (250 + 150 + 250) × 200 = 130 000 of 281 250 mm²;
//   ψ_s,V = 0.7 + 0.3 × 250/375 = 0.9, ψ_h,V = (375/200)^0.5 = 1.369; V_Rk,c = 24 329 N,
//   min(24 329/2.5, 12 165) = 9732 N.
// N = 12 kN, V = 4 kN: N_sd^h = 3300 N ≤ 5333, N_sd^g = 13 200 ≤ 21 733; β_N = max(13 200/21 733,
// 3300/5333) = 0.619, β_V = 4400/9732 = 0.452: 0.619^1.5 + 0.452^1.5 = 0.487 + 0.304 = 0.791 ≤ 1,
// passes. N = 24 kN: 26 400 > 21 733 N (the cone) and 6600 > 5333 N (the pull-out): fails.
// The group of the worked example below: four M12 5.8 at 150 mm, h_ef 80, cracked C30 200 mm thick,
// every edge 250 mm, no moment; the forces are the test's.
QUNExpandAnchorBolt* Group2x2(QUNWallCheck* check, double normal, double shear) {
  auto* e = new QUNExpandAnchorBolt(check);
  e->SetHef(80);
  e->SetH(200);
  e->SetConcreteLevel("混凝土-C30");
  e->SetAnchorLevel("碳钢锚栓-5.8级");
  for (auto set : {&QUNExpandAnchorBolt::SetC1, &QUNExpandAnchorBolt::SetC2, &QUNExpandAnchorBolt::SetC3,
                   &QUNExpandAnchorBolt::SetC4})
    (e->*set)(250);
  e->SetE2(0);
  e->SetForceM(0);
  e->SetForceV(normal);
  e->SetForceN(shear);
  return e;
}

TEST_F(AnchorBolt, ExpansionAnchorGroup2x2WorkedExample) {
  auto* e = Group2x2(check, 12, 4);
  std::string text = Listing(e);
  ExpectLines(text, {"N_1 = 3300 N, N_2 = 3300 N, N_3 = 3300 N, N_4 = 3300 N",
                     "= min(42133/1.500, 0.5×42133) = min(28089, 21067) = 21067 N",
                     "N_Rk,c^0 = 7√f_cu,k·h_ef^1.5 = 7×√30×80^1.5 = 27434 N", "= 152100 mm^2",
                     "N_Rk,c = N_Rk,c^0·(A_c,N/A_c,N^0)·ψ_s,N·ψ_re,N·ψ_ec,N = 27434×2.641×1.000×0.900×1.000 = 65199 N",
                     "N_sd^g = 13200 N ≤ N_Rd,c = 21733 N",
                     "膨胀型锚栓 d = 12 mm, h_ef = 80 mm, 开裂混凝土: N_Rk,p = 16000 N (机械锚栓拔出承载力表: 典型值，非产品认证值",
                     "N_Rd,p = min(N_Rk,p/γ_Rp, 0.5·N_Rk,p) = min(16000/3.000, 0.5×16000) = min(5333, 8000) = 5333 N",
                     "N_sd^h = 3300 N ≤ N_Rd,p = 5333 N, 拔出破坏承载力满足要求.",
                     "c = min(C1, C2, C3, C4) = 250 mm ≥ 1.2×200 = 240 mm; h = 200 mm ≥ h_min = 160 mm", "满足不验算劈裂破坏的条件.",
                     "V_Rd,c = min(V_Rk,c/γ_Rc,V, 0.5·V_Rk,c) = min(24329/2.500, 0.5×24329) = min(9732, 12165) = 9732 N",
                     "β_N^1.5 + β_V^1.5 = 0.619^1.5 + 0.452^1.5 = 0.791 ≤ 1", "锚栓构造要求满足."});
  EXPECT_EQ(text.find("粘结破坏"), std::string::npos);  // mechanical anchors: no bond check
  EXPECT_EQ(e->GetBoltPullOK(), "满足");
  EXPECT_EQ(e->GetBoltCompOK(), "满足");
  e->SetForceV(24);
  text = Listing(e);
  ExpectLines(text, {"N_sd^g = 26400 N > N_Rd,c = 21733 N, 混凝土锥体受拉承载力不满足要求.",
                     "N_sd^h = 6600 N > N_Rd,p = 5333 N, 拔出破坏承载力不满足要求."});
  EXPECT_EQ(e->GetBoltPullOK(), "不满足");
  EXPECT_EQ(e->GetBoltCompOK(), "不满足");
}

// A mechanical anchor's pull-out and splitting need its product values: where the table has none,
// or the edges are closer than the splitting rule allows, the book says so and does not conclude
// 满足; where a value is missing the tension and combined steps print no utilisation and name the
// value the engineer must supply. The defaults (M12, h_ef 120, in tension: no row); then M12/80 200
// mm from the edges: c = 200 < 1.2 × 200 = 240 mm; then an M8 anchor, below the 10 mm of JGJ
// 102-2003 5.5.7 item 5.
TEST_F(AnchorBolt, AMechanicalAnchorWithoutItsProductValuesIsNotPassed) {
  auto* e = new QUNExpandAnchorBolt(check);
  e->PreProcessInfo();
  std::string text = Listing(e);
  ExpectLines(text, {"机械锚栓拔出承载力表中没有膨胀型锚栓 d = 12 mm、h_ef = 120 mm 的产品值: 拔出破坏和劈裂破坏不能验算",
                     "锚栓受拉承载力不能验算: 缺少所用产品的拔出承载力标准值 N_Rk,p、劈裂临界边距 c_cr,sp 和最小基材厚度 h_min",
                     "混凝土破坏的拉剪复合受力不能验算",
                     "锚栓拉剪复合受力不能验算: 缺少所用产品的拔出承载力标准值 N_Rk,p (应按产品认证报告给出), 不满足要求."});
  EXPECT_EQ(text.find("β_N ="), std::string::npos) << text;  // no utilisation of a resistance not known
  EXPECT_EQ(text.find("β_N^1.5"), std::string::npos) << text;
  EXPECT_EQ(text.find("2.000"), std::string::npos) << text;
  EXPECT_EQ(e->GetBoltPullOK(), "不满足");
  EXPECT_EQ(e->GetBoltCompOK(), "不满足");
  e->SetHef(80);
  for (auto set : {&QUNExpandAnchorBolt::SetC1, &QUNExpandAnchorBolt::SetC2, &QUNExpandAnchorBolt::SetC3,
                   &QUNExpandAnchorBolt::SetC4})
    (e->*set)(200);
  text = Listing(e);
  ExpectLines(text, {"c = min(C1, C2, C3, C4) = 200 mm < 1.2×200 = 240 mm", "本计算未进行劈裂承载力计算, 劈裂破坏不满足要求."});
  EXPECT_EQ(e->GetBoltPullOK(), "不满足");
  e->SetD(8);
  text = Listing(e);
  ExpectLines(text, {"锚栓直径 d = 8 mm < 10 mm (第5.5.7条第5款)", "锚栓构造要求不满足."});
  EXPECT_EQ(e->GetBoltBaseCheckOK(), "不满足");
}

// A group without tension has nothing to check in tension, whether or not its product values are
// known: the undercut anchors of the 2 × 2 example at h_ef 80 (no row of the table) under the shear
// alone, V = 4 kN: γ0·V = 4400 N on the four, V_sd^h = 1100 N ≤ V_Rd,s = min(21 067/1.5, 10 533) =
// 10 533 N; the edge V_Rd,c = 9732 N of the example: β_V = 4400/9732 = 0.452, β_N = 0:
// 0^1.5 + 0.452^1.5 = 0.304 ≤ 1; the steel (1100/10 533)² = 0.011 ≤ 1. No tension gives no site
// test load (the book printed 2 × 0 = 0 kN). With N = 12 kN the same anchors are in tension and
// their pull-out cannot be checked: the cone holds (13 200 ≤ 21 733 N) but neither the tension nor
// the combined step passes; the test load is 2 × 13 200/4 = 6.6 kN.
TEST_F(AnchorBolt, AGroupWithoutTensionIsNotCheckedInTension) {
  auto* e = Group2x2(check, 0, 4);
  e->SetAnchorType(1);
  std::string text = Listing(e);
  ExpectLines(text, {"锚栓不受拉 (N_sd^h = 0), 不需验算钢材受拉破坏.",
                     "锚栓群中没有受拉锚栓 (N_sd^h = N_sd^g = 0): 不需验算混凝土锥体、拔出和劈裂破坏.", "锚栓受拉承载力满足要求.",
                     "V_sd^g = 4400 N ≤ V_Rd,c = 9732 N", "钢材破坏: (N_sd^h/N_Rd,s)^2 + (V_sd^h/V_Rd,s)^2 = (0/21067)^2 + (1100/10533)^2 = 0.011 ≤ 1",
                     "混凝土破坏: 锚栓群不受拉, β_N = 0", "β_N^1.5 + β_V^1.5 = 0.000^1.5 + 0.452^1.5 = 0.304 ≤ 1",
                     "锚栓拉剪复合受力满足要求.", "锚栓不受拉 (N_sd^h = 0): 现场拉拔试验荷载不能由锚栓拉力确定"});
  EXPECT_EQ(text.find("不能验算"), std::string::npos) << text;
  EXPECT_EQ(text.find("2×0.00"), std::string::npos) << text;
  EXPECT_EQ(e->GetBoltPullOK(), "满足");
  EXPECT_EQ(e->GetBoltCompOK(), "满足");
  e->SetForceV(12);
  text = Listing(e);
  ExpectLines(text, {"N_sd^g = 13200 N ≤ N_Rd,c = 21733 N", "机械锚栓拔出承载力表中没有扩孔型锚栓 d = 12 mm、h_ef = 80 mm 的产品值",
                     "锚栓受拉承载力不能验算", "锚栓拉剪复合受力不能验算", "现场拉拔试验荷载 N = 2×N_sd^h = 2×3.30 = 6.6 kN"});
  EXPECT_EQ(e->GetBoltPullOK(), "不满足");
  EXPECT_EQ(e->GetBoltCompOK(), "不满足");
}

// Four bonded rebars HRB400 d = 16 (2 × 2 at 100 mm) in C30 300 mm thick, holes of 20 mm, in the
// fixture's 8-degree project; f_bd = 3.7 N/mm² (植筋粘结强度表, to be checked). The forces are taken
// γ0 = 1.1 times (JGJ 145-2013 4.3.3, which holds for bonded rebars as for anchors). By hand, per bar:
// steel f_y·A_s = 360 × π × 16²/4 = 72 382 N; N = 40 kN centric: 1.1 × 40 000/4 = 11 000 N,
// V = 10 kN on four bars: 2750 N ≤ f_y/√3 × A_s = 41 790 N.
// The bar's bond, GB 50367-2013 15.2.3-15.2.5: d ≤ 20 mm, α_spt = 1.0; l_s = 0.2 × 1.0 × 16 × 360/3.7
// = 311.4 mm; ψ_br = ψ_w = ψ_T = 1.0 (a facade connection, dry holes, below 60 °C), ψ_N = 1.0;
// C30 is not above C30 and the site lies in 8 degrees: ψ_ae = 1.25; l_d = 1.25 × 311.4 = 389.2 mm.
// h_ef = 160 mm < 389.2 mm fails (π × 16 × 160 × 3.7 = 29 757 N ≥ 11 000 N passed it before);
// h_ef = 400 mm (base 500 mm) passes, the hole wall π × 20 × 400 × 3.7 = 92 991 N, and
// (11 000/72 382)² + (2750/41 790)² = 0.0231 + 0.0043 = 0.027 ≤ 1. Its edges 300 mm away hold the
// 11 kN of shear (JGJ 145-2013 6.2, cracked, l_f = 120): α = 0.1 × (120/300)^0.5 = 0.0632, β = 0.1 ×
// (16/300)^0.2 = 0.0556, V⁰ = 1.35 × 1.1917 × 1.3052 × √30 × 300^1.5 = 59 761 N; A_c,V = (300 + 100 +
// 300) × 450 = 315 000 over 405 000, ψ_s,V = 0.7 + 0.3 × 300/450 = 0.9: V_Rk,c = 41 833, V_Rd,c =
// 41 833/2.5 = 16 733 N; combined with the hole wall, (11 000/92 991)^1.5 + (11 000/16 733)^1.5 =
// 0.041 + 0.533 = 0.574 ≤ 1.
// C40 (f_bd 4.0) is above C30: ψ_ae = 1.0, l_d = l_s = 0.2 × 16 × 360/4.0 = 288.0 mm ≤ 300 mm.
// d = 25 (in C40) between the table's 20 and 32 takes α_spt = 1.10: l_s = 0.2 × 1.10 × 25 × 360/4.0 = 495.0 mm.
// A plain bar has no f_bd in GB 50367-2013 and is not passed.
TEST_F(AnchorBolt, BondedRebarBondWorkedExample) {
  auto* r = new QUNChemicalBolt(check);
  r->SetSteelLevel("钢筋-HRB400");
  r->SetD(16);
  r->SetDH(20);
  r->SetHef(160);
  r->SetH(300);
  r->SetConcreteLevel("混凝土-C30");
  r->SetE2(0);
  r->SetForceM(0);
  r->SetForceV(40);  // Qv: normal to the plate
  r->SetForceN(10);  // Nv: the shear force
  std::string text = Listing(r);
  ExpectLines(text,
              {"锚固连接重要性系数 γ0 = 1.1 (JGJ 145-2013 第4.3.3条, 植筋与锚栓同为后锚固连接",
               "V = 1.1×10 = 11.000 kN, N = 1.1×40 = 44.000 kN", "N_Rd,s = f_y·A_s = 72382 N ≥ N_sd^h = 11000 N",
               "π×20×160×3.7 = 37196 N ≥ N_sd^h", "α_spt = 1.00 (表15.2.4-1: d = 16 mm ≤ 20 mm",
               "l_s = 0.2·α_spt·d·f_y/f_bd = 0.2×1.00×16×360/3.7 = 311.4 mm (第15.2.4条",
               "ψ_N = ψ_br·ψ_w·ψ_T = 1.00 (第15.2.5条)", "ψ_ae = 1.25 (第15.2.3条: 混凝土 C30, 不高于 C30, 8 度及以上)",
               "l_d = ψ_N·ψ_ae·l_s = 1.00×1.25×311.4 = 389.2 mm; h_ef = 160 mm < l_d, 不满足",
               "植筋受拉承载力不满足要求.", "V_sd^h = 2750 N ≤ V_Rd,s = 41790 N"});
  EXPECT_EQ(r->GetGlueSteelOK(), "不满足");
  EXPECT_EQ(r->GetGlueConcreteOK(), "满足");
  EXPECT_EQ(r->GetChemicalBoltPullOK(), "不满足");
  r->SetH(500);
  r->SetHef(400);
  r->SetC1(300);  // far enough from every edge for the concrete edge to hold the shear
  r->SetC2(300);
  r->SetC3(300);
  r->SetC4(300);
  text = Listing(r);
  ExpectLines(text, {"h_ef = 400 mm ≥ l_d, 满足", "植筋受拉承载力满足要求.", "= 59761 N", "= 315000 mm^2",
                     "V_Rd,c = V_Rk,c/γ_Rc,V = 41833/2.5 = 16733 N", "β_V = V_sd^g/V_Rd,c = 11000/16733 = 0.657",
                     "= 0.574 ≤ 1", "(11000/72382)^2 + (2750/41790)^2 = 0.027 ≤ 1", "植筋构造要求满足."});
  EXPECT_EQ(r->GetGlueSteelOK(), "满足");
  EXPECT_EQ(r->GetChemicalBoltPullOK(), "满足");
  EXPECT_EQ(r->GetChemicalBoltCompOK(), "满足");
  EXPECT_EQ(r->GetChemicalBoltLBForce(), "22kN");  // 2.0 × 11.0 kN
  r->SetConcreteLevel("混凝土-C40");
  r->SetHef(300);
  ExpectLines(Listing(r), {"ψ_ae = 1.00 (第15.2.3条: 混凝土 C40, 高于 C30)",
                           "= 1.00×1.00×288.0 = 288.0 mm; h_ef = 300 mm ≥ l_d, 满足"});
  EXPECT_EQ(r->GetGlueSteelOK(), "满足");
  r->SetD(25);
  r->SetDH(32);
  ExpectLines(Listing(r), {"α_spt = 1.10 (表15.2.4-1: 按保护层厚度 25 mm、不计箍筋的最不利一栏, 按直径线性插值)",
                           "= 0.2×1.10×25×360/4 = 495.0 mm"});
  r->SetSteelLevel("钢筋-HPB300");
  ExpectLines(Listing(r), {"HPB300 为光圆钢筋: GB 50367-2013 表15.2.4 的 f_bd 只适用于带肋钢筋和全螺纹螺杆"});
  EXPECT_EQ(r->GetGlueSteelOK(), "不满足");
  // Plain as its row of 钢筋强度表 says, not as its grade is spelt: a user's plain grade of another
  // name is not passed either; one spelt HPB whose row says 带肋 takes its l_s (f_y 360, as above).
  const std::filesystem::path copy = std::filesystem::path(::testing::TempDir()) / "bonded_rebar_form_rows.lib";
  ASSERT_TRUE(UseShippedTemplatesCopy(copy));
  ASSERT_TRUE(
      g_pDataBase->Execute("INSERT INTO 钢筋强度表 (牌号, fy, fyc, E, 表面形状) VALUES "
                           "('冷轧光圆300', 270, 270, 210000, '光圆'), ('HPB400R', 360, 360, 200000, '带肋')"))
      << g_pDataBase->GetLastErrorString();
  r->SetSteelLevel("钢筋-冷轧光圆300");
  ExpectLines(Listing(r), {"冷轧光圆300 为光圆钢筋: GB 50367-2013 表15.2.4 的 f_bd 只适用于带肋钢筋和全螺纹螺杆"});
  EXPECT_EQ(r->GetGlueSteelOK(), "不满足");
  r->SetSteelLevel("钢筋-HPB400R");
  text = Listing(r);
  ExpectLines(text, {"= 0.2×1.10×25×360/4 = 495.0 mm"});
  EXPECT_EQ(text.find("为光圆钢筋"), std::string::npos) << text;
  std::filesystem::remove(copy);
}

// Every symbol the steps of these families can ask for (book output or not, check index or not)
// has a row, and every row expands without an error in every state of its owner that chooses a
// branch of it, with and without drawing output.
TEST_F(AnchorBolt, StepRulesWalkEveryOwnerStateAndSymbol) {
  const char* families[] = {"QUNCalc_BoltAnchorBase", "QUNCalc_BoltLinkBase", "QUNCalc_ChemBoltBase",
                            "QUNCalc_ChmABoltBase", "QUNCalc_ExpaBoltBase"};
  int symbols = 0;
  for (const calccore::StepClassInfo& step : calccore::StepClasses()) {
    if (std::find_if(std::begin(families), std::end(families), [&](const char* f) {
          return std::string(f) == step.family;
        }) == std::end(families))
      continue;
    for (bool book : {false, true})
      for (int index : {0, 1}) {
        calccore::StepSituation s;
        s.bookOutput = book;
        s.checkIndex = index;
        const auto symbol = calccore::StepSymbol(step.className, s);
        ASSERT_TRUE(symbol) << step.className;
        CADOStatement q(*g_pDataBase, "SELECT COUNT(*) FROM 计算模板 WHERE SYMBOL = ?");
        q.Bind(1, CADOValue(*symbol));
        ASSERT_TRUE(q.Step());
        EXPECT_EQ(q.GetColumn(0).AsInteger(), 1) << *symbol;
        ++symbols;
      }
  }
  EXPECT_EQ(symbols, 4 * (3 + 10 + 7 + 10 + 10));

  auto* chm = new QUNChemAnchorBolt(check);
  auto* exa = new QUNExpandAnchorBolt(check);
  auto* reb = new QUNChemicalBolt(check);
  auto* anr = new QUNBoltAnchorNMV(check);
  anr->SetForceNv(5);
  anr->SetForceQv(8);
  auto* jln = new QUNBoltLinkJL_N(check);
  auto* jlnm = new QUNBoltLinkJL_NM(check);
  auto* lln = new QUNBoltLinkLL_N(check);
  auto* llnm = new QUNBoltLinkLL_NM(check);
  auto* nmv = new QUNBoltLinkNMV(check);
  auto* dbl = new QUNBoltLinkDblNMV(check);
  for (QUNInfoBase* o : std::initializer_list<QUNInfoBase*>{chm, exa, reb, nmv, dbl}) o->PreProcessInfo();
  QUNInfoBase* all[] = {chm, exa, reb, anr, jln, jlnm, lln, llnm, nmv, dbl};
  QUNBoltLinkBase* groups[] = {jln, jlnm, lln, llnm, nmv, dbl};
  const char* materials[] = {"C级普通螺栓-4.6级", "承压型高强度螺栓-10.9级", "摩擦型高强度螺栓-8.8级"};
  int listings = 0;
  for (bool emf : {false, true}) {
    XPlot::g_bEmfOut = emf;
    for (int state = 0; state < 3; ++state) {
      // Fixing mode, concrete, member kind, edge reinforcement, anchorage zone and bolt kind all
      // step through their choices together; the moment is zero in one state.
      chm->SetAnchorFixedMode(state);
      exa->SetAnchorFixedMode(state);
      reb->SetAnchorFixedMode(state);
      anr->SetAnchorFixedMode(state);
      chm->SetConcreteOpenState(state % 2);
      exa->SetConcreteOpenState(state % 2);
      chm->SetLinkedStruct(state != 1);
      exa->SetAnchorType(state % 2);
      chm->SetSideConcreteType(state);
      exa->SetAnchorAreaReinType(state);
      reb->SetSteelLevel(state == 2 ? "钢筋-HRB400" : "钢-Q235");
      chm->SetForceM(state == 1 ? 0 : 2);
      if (state == 2) {  // a staggered 3 × 3 grid: five bolts
        for (QUNBoltLinkBase* g : {static_cast<QUNBoltLinkBase*>(jln), static_cast<QUNBoltLinkBase*>(jlnm)}) {
          g->GetBoltLayout()->SetRows(3);
          g->GetBoltLayout()->SetCols(3);
          g->GetBoltLayout()->SetInterleaving(1);
          g->GetBoltLayout()->Process_All();
        }
        // Two of the four chemical anchors take no shear.
        QUNIntArray flags;
        for (int f : {1, 0, 1, 0}) flags.append(f);
        chm->GetChmABoltLayout()->SetBoltCanHasLoadVY(flags);
        chm->GetChmABoltLayout()->Process_All();
      }
      for (QUNBoltLinkBase* g : groups) {
        g->SetBoltMaterial(materials[state]);
        g->SetD(16);
        g->SetSimpleShear(state == 1 ? 0 : 1);
      }
      for (QUNInfoBase* o : all) {
        const std::string text = Listing(o);
        EXPECT_FALSE(o->GetCalcFailed()) << o->GetCalcTitle() << " state " << state << "\n" << text;
        EXPECT_NE(text.find("满足"), std::string::npos) << text;
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        if (o == chm && state == 2) {  // the shear goes to the two anchors flagged for it
          EXPECT_NE(text.find("V_sd^h = V/n_v + T·r_max/Σr^2 = 11.000×10^3/2 + 0 = 5500 N"), std::string::npos) << text;
        }
        ++listings;
      }
    }
  }
  EXPECT_EQ(listings, 2 * 3 * 10);
}

}  // namespace
