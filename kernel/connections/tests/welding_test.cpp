// The weld design objects: what they publish (new, per setter, after loading), their streams
// under the version gates, and their steps expanded through the shipped templates.
#include "ShippedTemplatesFixture.h"

#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNWelding.h>
#include <sketchlib/XPlot.h>

#include <algorithm>
#include <functional>

namespace {

// The worked examples read the shipped templates and tables, not a test database.
using Welding = ShippedTemplatesFixture;

using Statements = std::vector<std::string>;

TEST_F(Welding, NewObjectsPublishTheirFieldsInOrder) {
  StatementLog log;
  new QUNWeldingAngle_NAS(check);
  new QUNWeldingAngle_NMV1(check);
  new QUNWeldingAngle_NV(check);
  new QUNWeldingNMV(check);
  // The transom weld's section profile publishes its values first (WNMV_Area … WNMV_Cy).
  Statements got = log.Of(check);
  const auto first = std::find(got.begin(), got.end(), "WNMV_Area=10");
  const auto last = std::find(got.begin(), got.end(), "WNMV_Cy=0");
  ASSERT_TRUE(first < last && last != got.end());
  got.erase(first, last + 1);
  EXPECT_EQ(got, (Statements{
                               "WELDNAS_B=45", "WELDNAS_Double=0", "WELDNAS_Force=0", "WELDNAS_Hf=6",
                               "WELDNAS_LinkType=0", "WELDNAS_Lw1=90", "WELDNAS_Lw2=75", "WELDNAS_WeldStyle=0",
                               "WELDNMV1_B=400", "WELDNMV1_Hf=6", "WELDNMV1_Len=400", "WELDNMV1_M=1",
                               "WELDNMV1_N=10", "WELDNMV1_V=10",
                               // the number of welds: index 1 ("双肢") plus one
                               "WELDNV_Angle=90", "WELDNV_Force=0", "WELDNV_Hf=6", "WELDNV_Length=100",
                               "WELDNV_Double=2",
                               // the transom weld's loads wait for PreProcessInfo
                               "WNMV_Hf=7", "WNMV_LengthVX=180", "WNMV_LengthVY=180"}));
}

TEST_F(Welding, EverySetterPublishesItsOwnStatement) {
  auto* nas = new QUNWeldingAngle_NAS(check);
  auto* nmv1 = new QUNWeldingAngle_NMV1(check);
  auto* nv = new QUNWeldingAngle_NV(check);
  auto* wnmv = new QUNWeldingNMV(check);
  const struct {
    std::function<void()> set;
    const char* statement;
  } cases[] = {
      {[&] { nas->SetB(50); }, "WELDNAS_B=50"},
      {[&] { nas->SetDouble(1); }, "WELDNAS_Double=1"},
      {[&] { nas->SetForce(120.5); }, "WELDNAS_Force=120.5"},
      {[&] { nas->SetHf(8); }, "WELDNAS_Hf=8"},
      {[&] { nas->SetLinkType(2); }, "WELDNAS_LinkType=2"},
      {[&] { nas->SetLw1(110); }, "WELDNAS_Lw1=110"},
      {[&] { nas->SetLw2(70); }, "WELDNAS_Lw2=70"},
      {[&] { nas->SetWeldingStyle(1); }, "WELDNAS_WeldStyle=1"},
      {[&] { nmv1->SetV(3); }, "WELDNMV1_V=3"},
      {[&] { nmv1->SetN(4); }, "WELDNMV1_N=4"},
      {[&] { nmv1->SetM(0.5); }, "WELDNMV1_M=0.5"},
      {[&] { nmv1->SetLength(150); }, "WELDNMV1_Len=150"},
      {[&] { nmv1->SetHf(5); }, "WELDNMV1_Hf=5"},
      {[&] { nmv1->SetB(120); }, "WELDNMV1_B=120"},
      {[&] { nv->SetLength(80); }, "WELDNV_Length=80"},
      {[&] { nv->SetHf(5); }, "WELDNV_Hf=5"},
      {[&] { nv->SetForce(12); }, "WELDNV_Force=12"},
      {[&] { nv->SetDouble(0); }, "WELDNV_Double=1"},
      {[&] { nv->SetAngle(45); }, "WELDNV_Angle=45"},
      {[&] { wnmv->SetHf(6); }, "WNMV_Hf=6"},
      {[&] { wnmv->SetVY(12); }, "WNMV_VY=12"},
      {[&] { wnmv->SetVX(8); }, "WNMV_VX=8"},
      {[&] { wnmv->SetMX(2.5); }, "WNMV_MX=2.5"},
      {[&] { wnmv->SetLengthVX(160); }, "WNMV_LengthVX=160"},
      {[&] { wnmv->SetLengthVY(140); }, "WNMV_LengthVY=140"},
      {[&] { wnmv->SetMY(1.5); }, "WNMV_MY=1.5"},
  };
  for (const auto& c : cases) {
    StatementLog log;
    c.set();
    EXPECT_EQ(log.Of(check), Statements{c.statement});
  }
  StatementLog log;
  wnmv->PreProcessInfo();
  EXPECT_EQ(log.Of(check), (Statements{"WNMV_MX=2.5", "WNMV_MY=1.5", "WNMV_VY=12", "WNMV_VX=8"}));
}

TEST_F(Welding, ClassesOptionListsAndTypeTests) {
  auto* nas = new QUNWeldingAngle_NAS(check);
  QUNWeldingBase* leaves[] = {nas, new QUNWeldingAngle_NMV1(check), new QUNWeldingAngle_NV(check)};
  for (QUNWeldingBase* w : leaves) {
    EXPECT_EQ(w->IsWeldingAngleBase(), 1);
    EXPECT_EQ(w->GetResultGeneratorCount(), 1);
  }
  EXPECT_EQ(nas->IsWeldingAngle_NAS(), 1);
  EXPECT_EQ(nas->IsWeldingAngle_NV() + nas->IsWeldingAngle_NMV1(), 0);
  EXPECT_EQ(QUNWeldingAngleBase::Desc()->GetBaseClass(), QUNWeldingBase::Desc());
  EXPECT_EQ(CbClassRegistration::Find("QUNWeldingBase"), nullptr);  // the bases are abstract

  QUNStringArray list;
  for (const char* t : {"a", "b", "c", "d", "e"}) list.append(t);
  EXPECT_EQ(QUNWeldingAngle_NAS::GetLinkTypeStrings(list), 3);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"等肢角钢", "不等肢短肢连接", "不等肢长肢连接"}));
  EXPECT_EQ(QUNWeldingAngle_NAS::GetWeldStyleStrings(list), 3);
  EXPECT_EQ(list[2], "L形焊缝");
  EXPECT_EQ(QUNWeldingAngle_NAS::GetAngleNumberStrings(list), 2);

  auto* wnmv = new QUNWeldingNMV(check);
  EXPECT_EQ(wnmv->GetResultGeneratorCount(), 2);
  EXPECT_EQ(wnmv->GetCalcTitle(), "横梁连接焊缝强度计算");
  EXPECT_EQ(wnmv->GetDesc(), "横梁与立柱焊接连接信息");
}

TEST_F(Welding, ProjectStreamRoundTripsAndRepublishes) {
  auto* nas = new QUNWeldingAngle_NAS(check);
  nas->SetLw1(130);
  nas->SetWeldingStyle(2);
  auto* nv = new QUNWeldingAngle_NV(check);
  nv->SetDouble(0);
  auto* wnmv = new QUNWeldingNMV(check);
  wnmv->SetMY(3.5);
  std::unique_ptr<QUNWallContext> loaded;
  StatementLog log;
  loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  ASSERT_TRUE(c);
  auto* nas2 = dynamic_cast<QUNWeldingAngle_NAS*>(c->GetTheObject(QUNWeldingAngle_NAS::Desc(), ""));
  auto* nv2 = dynamic_cast<QUNWeldingAngle_NV*>(c->GetTheObject(QUNWeldingAngle_NV::Desc(), ""));
  auto* wnmv2 = dynamic_cast<QUNWeldingNMV*>(c->GetTheObject(QUNWeldingNMV::Desc(), ""));
  ASSERT_TRUE(nas2 && nv2 && wnmv2);
  EXPECT_EQ(nas2->GetLw1(), 130);
  EXPECT_EQ(nas2->GetWeldingStyle(), 2);
  EXPECT_EQ(nv2->GetDouble(), 0);
  EXPECT_EQ(wnmv2->GetMY(), 3.5);
  EXPECT_EQ(nas2->GetResultGeneratorCount(), 1);  // the steps come back, none is added
  EXPECT_EQ(wnmv2->GetResultGeneratorCount(), 2);
  EXPECT_EQ(Value(c, "WELDNAS_Lw1"), "130");      // republished after loading
  EXPECT_EQ(Value(c, "WELDNV_Double"), "1");
}

// Streams written before a field's gate leave the working constructor's values.
TEST_F(Welding, OlderStreamsKeepTheDefaults) {
  auto store = [](auto& object, int version) {
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      std::remove_reference_t<decltype(object)>::Fields().Serialize(object, out, version);
    }
    return std::string(mem.View());
  };
  auto load = [](auto& object, const std::string& bytes, int version) {
    QUNMemFile mem;
    mem.Write(bytes.data(), bytes.size());
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    std::remove_reference_t<decltype(object)>::Fields().Serialize(object, in, version);
  };
  QUNWeldingNMV a;
  a.SetMY(4);
  a.SetMX(3);
  QUNWeldingNMV b;
  load(b, store(a, 295), 295);  // from 291 to 296: MY is not in the stream
  EXPECT_EQ(b.GetMX(), 3);
  EXPECT_EQ(b.GetMY(), 1.0);
  QUNWeldingNMV c;
  load(c, store(a, 297), 297);
  EXPECT_EQ(c.GetMY(), 4);
  EXPECT_EQ(store(a, 290), "");

  QUNWeldingAngle_NAS nas;
  nas.SetHf(10);
  EXPECT_EQ(store(nas, 68), "");
  QUNWeldingAngle_NAS nas2;
  load(nas2, store(nas, 69), 69);
  EXPECT_EQ(nas2.GetHf(), 10);
  EXPECT_EQ(nas2.GetLw1(), 90);
}

// A plate end welded on both sides under N, M and V (GB 50017-2017 11.2.2), checked by hand:
// h_f = 6, l = 200: h_e = 0.7 × 6 = 4.2 mm, l_w = 200 − 2 × 6 = 188 mm,
// A_w = 2 × 4.2 × 188 = 1579.2 mm², W_w = 2 × 4.2 × 188² / 6 = 49 481.6 mm³.
// N = 20 kN, V = 30 kN, M = 1.5 kN·m: σ_N = 20 000 / 1579.2 = 12.66, σ_M = 1.5e6 / 49 481.6 =
// 30.31, τ_f = 30 000 / 1579.2 = 19.00, σ_f = 42.98 N/mm²;
// √((42.98 / 1.22)² + 19.00²) = √(1241.1 + 360.9) = 40.02 ≤ f_f^w = 160 (Q235, E43): passes.
// M = 9.5 kN·m: σ_M = 9.5e6 / 49 481.6 = 191.99, σ_f = 204.66,
// √((204.66 / 1.22)² + 19.00²) = √(28 141 + 361) = 168.82 > 160: fails.
TEST_F(Welding, FilletWeldUnderNMVWorkedExample) {
  auto* w = new QUNWeldingAngle_NMV1(check);
  w->SetHf(6);
  w->SetLength(200);
  w->SetN(20);
  w->SetV(30);
  w->SetM(1.5);
  std::string text = Listing(w);
  EXPECT_NE(text.find("1. 弯矩、轴力、剪力作用下的角焊缝强度验算"), std::string::npos) << text;
  for (const char* line : {"f_f^w = 160 N/mm^2", "l_w = l - 2h_f = 200 - 2×6 = 188.0 mm",
                           "A_w = 2h_e·l_w = 2×4.20×188.0 = 1579.2 mm^2", "= 49482 mm^3",
                           "σ_N = N/A_w = 20×10^3/1579.2 = 12.66 N/mm^2", "σ_M = M/W_w = 1.5×10^6/49482 = 30.31",
                           "τ_f = V/A_w = 30×10^3/1579.2 = 19.00", "σ_f = σ_N + σ_M = 12.66 + 30.31 = 42.98",
                           "√((42.98/1.22)^2 + 19.00^2) = 40.02 N/mm^2",
                           "40.02 N/mm^2 ≤ f_f^w = 160 N/mm^2, 角焊缝强度满足要求."})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(w->GetStrengthOK(), "满足");

  w->SetM(9.5);
  text = Listing(w);
  EXPECT_NE(text.find("σ_f = σ_N + σ_M = 12.66 + 191.99 = 204.66"), std::string::npos) << text;
  EXPECT_NE(text.find("168.82 N/mm^2 > f_f^w = 160 N/mm^2, 角焊缝强度不满足要求."), std::string::npos) << text;
  EXPECT_EQ(w->GetStrengthOK(), "不满足");
}

// Two welds of l = 100, h_f = 6 (l_w = 88, h_e = 4.2) under F = 60 kN at 90° (a front weld):
// σ_f = 60 000 / (2 × 4.2 × 88) = 81.17, √((81.17 / 1.22)²) = 66.53 ≤ 160. At 45°: both parts
// 42.43 kN, σ_f = τ_f = 57.40, √((57.40 / 1.22)² + 57.40²) = 74.21. F = 250 kN at 90°:
// σ_f = 250 000 / 739.2 = 338.20, / 1.22 = 277.22 > 160.
// An angle pair (n = 2) on side welds, equal legs (K_1 0.70, K_2 0.30), N = 200 kN, l_1 = 120,
// l_2 = 80, h_f = 6: N_1 = 140 kN over l_w1 = 108: τ_1 = 140 000 / (2 × 4.2 × 108) = 154.32 ≤ 160;
// N_2 = 60 kN over l_w2 = 68: τ_2 = 105.04. N = 300 kN: τ_1 = 231.48 > 160.
TEST_F(Welding, AxialWeldsAndAngleConnectionsWorkedExamples) {
  auto* nv = new QUNWeldingAngle_NV(check);
  nv->SetForce(60);
  std::string text = Listing(nv);
  EXPECT_NE(text.find("σ_f = N_x/(n·h_e·l_w) = 60.00×10^3/(2×4.20×88.0) = 81.17 N/mm^2"), std::string::npos) << text;
  EXPECT_NE(text.find("= 66.53 N/mm^2"), std::string::npos) << text;
  EXPECT_EQ(nv->GetStrengthOK(), "满足");
  nv->SetAngle(45);
  text = Listing(nv);
  EXPECT_NE(text.find("τ_f = N_y/(n·h_e·l_w) = 42.43×10^3/(2×4.20×88.0) = 57.40 N/mm^2"), std::string::npos) << text;
  EXPECT_NE(text.find("= 74.21 N/mm^2"), std::string::npos) << text;
  nv->SetAngle(90);
  nv->SetForce(250);
  text = Listing(nv);
  EXPECT_NE(text.find("277.22 N/mm^2 > f_f^w = 160 N/mm^2, 角焊缝强度不满足要求"), std::string::npos) << text;
  EXPECT_EQ(nv->GetStrengthOK(), "不满足");

  auto* nas = new QUNWeldingAngle_NAS(check);
  nas->SetDouble(1);
  nas->SetForce(200);
  nas->SetLw1(120);
  nas->SetLw2(80);
  text = Listing(nas);
  EXPECT_NE(text.find("双肢等肢角钢与节点板两侧焊缝连接"), std::string::npos) << text;
  EXPECT_NE(text.find("τ_1 = N_1/(2h_e·l_w1) = 140.00×10^3/(2×4.20×108.0) = 154.32 N/mm^2 ≤ f_f^w"), std::string::npos) << text;
  EXPECT_NE(text.find("= 105.04 N/mm^2 ≤"), std::string::npos) << text;
  EXPECT_EQ(nas->GetStrengthOK(), "满足");
  nas->SetForce(300);
  text = Listing(nas);
  EXPECT_NE(text.find("= 231.48 N/mm^2 > f_f^w"), std::string::npos) << text;
  EXPECT_EQ(nas->GetStrengthOK(), "不满足");
}

// The transom end welded all round, h_f = 7, l_x = l_y = 180 (the defaults): one closed weld, its
// one start and stop in the middle of a vertical weld, so the calculated length loses 2h_f there
// only (GB 50017-2017 11.2.2). h_e = 4.9; l_wx = 180 (two), l_wy1 = 180 − 14 = 166, l_wy2 = 180;
// A_w = 4.9 × (360 + 346) = 3459.4 mm², x_0 = 4.9 × 14 × 90/3459.4 = 1.78 mm;
// I_x = 2 × 4.9 × 180 × 90² + 4.9 × 180³/12 + 4.9 × (180³ − 14³)/12 = 14 288 400 + 2 381 400 +
// 2 380 280 = 19 050 080 mm⁴, W_x = 211 668 mm³; I_y = 2 × 4.9 × 180³/12 + 4.9 × 346 × 90² − 3459.4 ×
// 1.785² = 4 762 800 + 13 732 740 − 11 019 = 18 484 521 mm⁴, W_y = 18 484 521/91.785 = 201 390 mm³.
// M_x = M_y = 1 kN·m, V_x = V_y = 10 kN: σ_f = 1e6/201 390 + 1e6/211 668 = 4.97 + 4.72 = 9.69;
// τ_x = 10 000/(2 × 4.9 × 180) = 5.67, τ_y = 10 000/(4.9 × 346) = 5.90, τ_f = 8.18;
// √((9.69/1.22)² + 8.18²) = 11.40 ≤ 160 (2h_f off every side gave 12.32). M_x = M_y = 20 kN·m:
// σ_f = 193.80, √((193.80/1.22)² + 8.18²) = 159.06 ≤ 160, which the four deductions failed (174.69);
// 21 kN·m: σ_f = 203.49, 166.99 > 160.
TEST_F(Welding, TransomWeldWorkedExample) {
  auto* w = new QUNWeldingNMV(check);
  w->PreProcessInfo();
  std::string text = Listing(w);
  for (const char* line : {"水平焊缝 (承受水平剪力) 长度 l_x = 180 mm",
                           "l_wx = l_x = 180.0 mm (两条); 竖向焊缝 l_wy1 = l_y - 2h_f = 180 - 2×7 = 166.0 mm (有起落弧), l_wy2 = l_y = 180.0 mm",
                           "A_w = h_e·(2l_wx + l_wy1 + l_wy2) = 4.90×(2×180.0 + 166.0 + 180.0) = 3459.4 mm^2", "= 1.78 mm",
                           "= 19050080 mm^4, W_x = I_x/(l_y/2) = 211668 mm^3", "= 18484521 mm^4, W_y = I_y/(l_x/2 + x_0) = 201390 mm^3",
                           "= 9.69 N/mm^2", "τ_y = V_y/(h_e·(l_wy1 + l_wy2)) = 10×10^3/(4.90×(166.0 + 180.0)) = 5.90 N/mm^2",
                           "τ_f = √(τ_x^2 + τ_y^2) = √(5.67^2 + 5.90^2) = 8.18 N/mm^2",
                           "11.40 N/mm^2 ≤ f_f^w = 160 N/mm^2, 横梁连接焊缝强度满足要求."})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(w->GetStrengthOK(), "满足");
  w->SetMX(20);
  w->SetMY(20);
  text = Listing(w);
  EXPECT_NE(text.find("= 193.80 N/mm^2"), std::string::npos) << text;
  EXPECT_NE(text.find("159.06 N/mm^2 ≤ f_f^w = 160 N/mm^2, 横梁连接焊缝强度满足要求."), std::string::npos) << text;
  EXPECT_EQ(w->GetStrengthOK(), "满足");
  w->SetMX(21);
  w->SetMY(21);
  text = Listing(w);
  EXPECT_NE(text.find("166.99 N/mm^2 > f_f^w = 160 N/mm^2, 横梁连接焊缝强度不满足要求."), std::string::npos) << text;
  EXPECT_EQ(w->GetStrengthOK(), "不满足");
}

// GB 50017-2017 11.3.5: a fillet weld counts only with a calculated length of at least 8h_f and
// 40 mm. Each weld family, by hand, with stresses far below f_f^w so that the length alone decides:
// h_f = 6, l = 50: l_w = 50 − 2 × 6 = 38 mm < max(8 × 6, 40) = 48 mm, fails (it passed before on
// its stress alone); l = 60: l_w = 48 mm, just enough. The transom weld, h_f = 7, l_x = 50 (welded
// round its corners, nothing deducted from it): l_wx = 50 mm < max(56, 40) = 56 mm. The embedded plate's clip weld, h_f = 6, l = 50
// under the mullion's small reactions: l_w = 38 mm < 48 mm.
TEST_F(Welding, AWeldShorterThanItsMinimumCalculatedLengthFails) {
  auto* nv = new QUNWeldingAngle_NV(check);
  nv->SetForce(10);
  auto* nmv1 = new QUNWeldingAngle_NMV1(check);
  nmv1->SetN(1);
  nmv1->SetV(1);
  nmv1->SetM(0.01);
  auto* nas = new QUNWeldingAngle_NAS(check);
  nas->SetForce(10);
  auto* transom = new QUNWeldingNMV(check);
  transom->PreProcessInfo();
  transom->SetMX(0.01);
  transom->SetMY(0.01);
  transom->SetVX(1);
  transom->SetVY(1);
  auto* plate = new QUNEmbeddingAnchorArea(check);
  plate->SetPoleN(0.1);
  plate->SetPoleQ(0.1);
  plate->SetPoleM(0);
  plate->SetWeldingHeight(6);
  const struct {
    QUNInfoBase* object;
    std::function<void(double)> length;
    double l;
    const char* line;
    const char* verdict;
    const char* flag = nullptr;  // the object's pass flag when it is not <prefix>Strength
  } cases[] = {
      {nv, [&](double l) { nv->SetLength(l); }, 50, "max(8×6, 40) = 48.0 mm (GB 50017-2017 第11.3.5条): l_w = 38.0 mm < 48.0 mm, 不满足", "不满足"},
      {nv, [&](double l) { nv->SetLength(l); }, 60, "l_w = 48.0 mm ≥ 48.0 mm, 满足", "满足"},
      {nmv1, [&](double l) { nmv1->SetLength(l); }, 50, "l_w = 38.0 mm < 48.0 mm, 不满足", "不满足"},
      {nas, [&](double l) { nas->SetLw1(l); nas->SetLw2(l); }, 50, "侧面焊缝 l_w1 = 38.0 mm, l_w2 = 38.0 mm, 有焊缝小于 l_w,min, 不满足", "不满足"},
      {nas, [&](double l) { nas->SetLw1(l); nas->SetLw2(l); }, 60, "均不小于 l_w,min, 满足", "满足"},
      {transom, [&](double l) { transom->SetLengthVX(l); }, 50, "max(8×7, 40) = 56.0 mm (GB 50017-2017 第11.3.5条): min(l_wx, l_wy1) = 50.0 mm < 56.0 mm, 不满足", "不满足"},
      {plate, [&](double l) { plate->SetWeldingLength(l); }, 50, "l_w = 38.0 mm < 48.0 mm, 不满足", "不满足", "AMJ_FHFLESS"},
      {plate, [&](double l) { plate->SetWeldingLength(l); }, 60, "l_w = 48.0 mm ≥ 48.0 mm, 满足", "满足", "AMJ_FHFLESS"},
  };
  for (const auto& c : cases) {
    c.length(c.l);
    const std::string text = Listing(c.object);
    EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\n" << text;
    EXPECT_EQ(c.object->GetCheckResult(c.flag ? c.flag : c.object->GetPrefixText() + "Strength"), c.verdict) << text;
    if (std::string(c.verdict) == "不满足") {
      EXPECT_NE(text.find("焊缝计算长度小于最小计算长度"), std::string::npos) << text;
    }
  }
}

// GB 50017-2017 11.2.6: a fillet weld longer than 60h_f has its design strength times
// α_f = 1.5 − l_w/(120h_f), not below 0.5. By hand, h_f = 6 (h_e = 4.2, 60h_f = 360 mm):
// - two side welds of l = 500 (l_w = 488 mm) along F = 600 kN: τ_f = 600 000/(2 × 4.2 × 488) =
//   146.37 N/mm², which f_f^w = 160 passed; α_f = 1.5 − 488/720 = 0.822, α_f·f_f^w = 131.56: fails.
//   F = 500 kN: τ_f = 121.98 ≤ 131.56 passes. l = 360 (l_w = 348 ≤ 360): α_f = 1.0.
// - an angle pair on side welds (K_1 0.70), l_1 = 500, l_2 = 300, N = 800 kN: N_1 = 560 kN,
//   τ_1 = 560 000/(2 × 4.2 × 488) = 136.61 > 131.56 fails (≤ 160 before); τ_2 = 240 000/(2 × 4.2 × 288)
//   = 99.21 ≤ 160 with α_f = 1.0 (l_w2 = 288 ≤ 360). N = 700 kN: τ_1 = 119.54 ≤ 131.56.
// - a plate end welded both sides, l = 500, under V = 500 kN along the welds alone: τ_f = 500 000/4099.2
//   = 121.98 ≤ 131.56; V = 560 kN: 136.61 > 131.56.
// - l = 1000 (l_w = 988): 1.5 − 988/720 = 0.128 < 0.5, α_f = 0.5, α_f·f_f^w = 80.
// - the transom's all-round weld, h_f = 7 (60h_f = 420), l_x = l_y = 500: the longest l_w = 500 mm,
//   α_f = 1.5 − 500/840 = 0.905, α_f·f_f^w = 144.76. A_w = 4.9 × (1000 + 486 + 500) = 9731.4 mm²,
//   x_0 = 4.9 × 14 × 250/9731.4 = 1.76 mm, W_x = 408 332 213/250 = 1 633 329 mm³, W_y = 404 015 609/251.76
//   = 1 604 750 mm³; V_x = V_y = 200 kN: τ_x = 200 000/(2 × 4.9 × 500) = 40.82, τ_y = 200 000/(4.9 × 986)
//   = 41.40, τ_f = 58.13; M_x = M_y = 120 kN·m: σ_f = 74.78 + 73.47 = 148.25, √((148.25/1.22)² + 58.13²)
//   = 134.70 ≤ 144.76; 140 kN·m: σ_f = 172.96, √((172.96/1.22)² + 58.13²) = 153.22 > 144.76 (≤ 160 before).
TEST_F(Welding, WeldsLongerThanSixtyLegSizesTakeTheLongWeldFactor) {
  auto* nv = new QUNWeldingAngle_NV(check);
  nv->SetHf(6);
  nv->SetLength(500);
  nv->SetAngle(0);
  nv->SetForce(600);
  std::string text = Listing(nv);
  ExpectLines(text, {"长焊缝 (GB 50017-2017 第11.2.6条): l_w = 488.0 mm > 60h_f = 360.0 mm, 焊缝强度设计值乘折减系数 "
                     "α_f = 1.5 - l_w/(120h_f) = 1.5 - 488.0/(120×6) = 0.822, α_f·f_f^w = 0.822×160 = 131.56 N/mm^2",
                     "τ_f = N_y/(n·h_e·l_w) = 600.00×10^3/(2×4.20×488.0) = 146.37 N/mm^2",
                     "146.37 N/mm^2 > α_f·f_f^w = 131.56 N/mm^2, 角焊缝强度不满足要求."});
  EXPECT_EQ(nv->GetStrengthOK(), "不满足");
  nv->SetForce(500);
  ExpectLines(Listing(nv), {"121.98 N/mm^2 ≤ α_f·f_f^w = 131.56 N/mm^2, 角焊缝强度满足要求."});
  EXPECT_EQ(nv->GetStrengthOK(), "满足");
  nv->SetLength(1000);
  ExpectLines(Listing(nv), {"= 1.5 - 988.0/(120×6) = 0.500 (不小于 0.5), α_f·f_f^w = 0.500×160 = 80.00 N/mm^2"});
  nv->SetLength(360);
  ExpectLines(Listing(nv), {"长焊缝折减 (GB 50017-2017 第11.2.6条): l_w = 348.0 mm ≤ 60h_f = 360.0 mm, α_f = 1.0"});

  auto* nas = new QUNWeldingAngle_NAS(check);
  nas->SetDouble(1);
  nas->SetLw1(500);
  nas->SetLw2(300);
  nas->SetForce(800);
  text = Listing(nas);
  ExpectLines(text, {"肢背焊缝 l_w1 = 488.0 mm > 60h_f, α_f = 1.5 - l_w1/(120h_f) = 1.5 - 488.0/(120×6) = 0.822; "
                     "肢尖焊缝 l_w2 = 288.0 mm ≤ 60h_f, α_f = 1.0",
                     "τ_1 = N_1/(2h_e·l_w1) = 560.00×10^3/(2×4.20×488.0) = 136.61 N/mm^2 > α_f·f_f^w = 131.56 N/mm^2",
                     "= 99.21 N/mm^2 ≤ f_f^w = 160 N/mm^2", "角钢连接角焊缝强度不满足要求."});
  EXPECT_EQ(nas->GetStrengthOK(), "不满足");
  nas->SetForce(700);
  ExpectLines(Listing(nas), {"= 119.54 N/mm^2 ≤ α_f·f_f^w = 131.56 N/mm^2", "角钢连接角焊缝强度满足要求."});
  EXPECT_EQ(nas->GetStrengthOK(), "满足");

  auto* nmv1 = new QUNWeldingAngle_NMV1(check);
  nmv1->SetLength(500);
  nmv1->SetN(0);
  nmv1->SetM(0);
  nmv1->SetV(500);
  ExpectLines(Listing(nmv1),
              {"l_w = 488.0 mm > 60h_f = 360.0 mm", "121.98 N/mm^2 ≤ α_f·f_f^w = 131.56 N/mm^2, 角焊缝强度满足要求."});
  EXPECT_EQ(nmv1->GetStrengthOK(), "满足");
  nmv1->SetV(560);
  ExpectLines(Listing(nmv1), {"136.61 N/mm^2 > α_f·f_f^w = 131.56 N/mm^2, 角焊缝强度不满足要求."});
  EXPECT_EQ(nmv1->GetStrengthOK(), "不满足");

  auto* transom = new QUNWeldingNMV(check);
  transom->PreProcessInfo();
  transom->SetLengthVX(500);
  transom->SetLengthVY(500);
  transom->SetVX(200);
  transom->SetVY(200);
  transom->SetMX(120);
  transom->SetMY(120);
  text = Listing(transom);
  ExpectLines(text,
              {"最长焊缝的计算长度 max(l_wx, l_wy2) = 500.0 mm > 60h_f = 420.0 mm, 焊缝强度设计值乘折减系数 α_f = 1.5 "
               "- l_w/(120h_f) = 1.5 - 500.0/(120×7) = 0.905",
               "α_f·f_f^w = 0.905×160 = 144.76 N/mm^2", "τ_f = √(τ_x^2 + τ_y^2) = √(40.82^2 + 41.40^2) = 58.13 N/mm^2",
               "134.70 N/mm^2 ≤ α_f·f_f^w = 144.76 N/mm^2, 横梁连接焊缝强度满足要求."});
  EXPECT_EQ(transom->GetStrengthOK(), "满足");
  transom->SetMX(140);
  transom->SetMY(140);
  ExpectLines(Listing(transom), {"153.22 N/mm^2 > α_f·f_f^w = 144.76 N/mm^2, 横梁连接焊缝强度不满足要求."});
  EXPECT_EQ(transom->GetStrengthOK(), "不满足");
  // The default transom weld, 180 mm a side, is short: its α_f is 1 and says why.
  transom->SetLengthVX(180);
  transom->SetLengthVY(180);
  ExpectLines(Listing(transom), {"各焊缝计算长度 max(l_wx, l_wy2) = 180.0 mm ≤ 60h_f = 420.0 mm, α_f = 1.0"});

  // The clip welded to the embedded plate: its two welds of l = 500 take α_f as the side welds do.
  auto* plate = new QUNEmbeddingAnchorArea(check);
  plate->SetPoleN(0.1);
  plate->SetPoleQ(0.1);
  plate->SetPoleM(0);
  plate->SetWeldingHeight(6);
  plate->SetWeldingLength(500);
  ExpectLines(Listing(plate),
              {"长焊缝 (GB 50017-2017 第11.2.6条): l_w = 488.0 mm > 60h_f = 360.0 mm",
               "α_f·f_f^w = 0.822×160 = 131.56 N/mm^2", "N/mm^2 ≤ α_f·f_f^w = 131.56 N/mm^2, 焊缝强度满足要求."});
}

// Every symbol the weld steps can ask for (book and drawing output, brief and full) has
// a row that expands without an error, for every weld style and link type of the angle check.
TEST_F(Welding, EverySymbolHasARowThatExpands) {
  auto* nas = new QUNWeldingAngle_NAS(check);
  auto* transom = new QUNWeldingNMV(check);
  transom->PreProcessInfo();
  QUNInfoBase* objects[] = {nas, new QUNWeldingAngle_NMV1(check), new QUNWeldingAngle_NV(check), transom};
  nas->SetForce(150);
  for (bool emf : {false, true}) {
    XPlot::g_bEmfOut = emf;
    for (int style = 0; style < 3; ++style)
      for (int link = 0; link < 3; ++link) {
        nas->SetWeldingStyle(style);
        nas->SetLinkType(link);
        for (QUNInfoBase* o : objects) {
          const std::string text = Listing(o);
          EXPECT_FALSE(o->GetCalcFailed()) << text;
          EXPECT_NE(text.find("满足"), std::string::npos) << text;  // a row was found and reached its verdict
        }
      }
  }
}

}  // namespace
