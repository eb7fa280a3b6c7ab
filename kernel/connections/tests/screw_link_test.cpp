// The screw connection: its layout of one centred screw, what it publishes, its stream, and its
// steps through the shipped templates.
#include "ShippedTemplatesFixture.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNScrewLinkInfo.h>

namespace {

using Statements = std::vector<std::string>;
using ScrewLink = ShippedTemplatesFixture;

TEST_F(ScrewLink, NewConnectionPublishesLayoutDrawingAndFields) {
  StatementLog log;
  auto* s = new QUNScrewLinkInfo(check);
  Statements st = log.Of(check);
  ASSERT_EQ(st.size(), 2u + 3u + 10u);
  const std::string matrix = "SCRBOLT_Layout=[[100],[100],[1],[1],[100,100],[100,100]]";
  EXPECT_EQ(st[0], matrix);  // by the reset, then by the layout's constructor
  EXPECT_EQ(st[1], matrix);
  EXPECT_EQ(st[2], "SCRBOLT_DRAWID=0");
  EXPECT_EQ(st[3], "SCRBOLT_DRAWDESC='示意图'");
  EXPECT_EQ(Statements(st.begin() + 5, st.end()),
            (Statements{"SCRBOLT_Wu=1", "SCRBOLT_Material='C级普通螺栓-4.8级'", "SCRBOLT_Fu=1", "SCRBOLT_Fd=1",
                        "SCRBOLT_Wd=10", "SCRBOLT_Du=20", "SCRBOLT_Dd=20", "SCRBOLT_D=6", "SCRBOLT_WIDTH=200",
                        "SCRBOLT_LENGTH=200"}));
  EXPECT_EQ(s->GetScrewBoltLayoutInfo()->GetDescString(), "共1个,X方向承受剪力数目1,Y方向承受剪力数目1");
  EXPECT_EQ(s->GetResultGeneratorCount(), 3);

  // A new length: the one screw the program centred moves to the new centre, then the length.
  QUNScrewBoltLayoutInfo* layout = s->GetScrewBoltLayoutInfo();
  StatementLog log2;
  EXPECT_TRUE(s->SetLength(300));
  EXPECT_EQ(log2.Of(check), (Statements{"SCRBOLT_Layout=[[150],[100],[1],[1],[150,100],[150,100]]", "SCRBOLT_LENGTH=300"}));
  EXPECT_FALSE(layout->SetInfo(3, 3, 50, 50, 100, 100));  // does not fit 300 × 200
  ASSERT_TRUE(layout->SetInfo(2, 2, 50, 50, 100, 100));
  layout->Process_All();
  auto values = [](const QUNDoubleArray& a) {
    std::vector<double> v;
    for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
    return v;
  };
  EXPECT_EQ(values(layout->GetPositionXArray()), (std::vector<double>{50, 150, 50, 150}));
  EXPECT_EQ(values(layout->GetPositionYArray()), (std::vector<double>{50, 50, 150, 150}));
  EXPECT_EQ(layout->GetBoltCanHasLoadVY().length(), 4);
  // The user's four screws stay over a plate edit (they fell back to one centred screw, which
  // cannot take the torque, and both checks failed); a plate they no longer fit on is refused,
  // naming the screw, and changes nothing.
  EXPECT_EQ(Value(check, "SCRBOLT_Layout"), "[[50,150,50,150],[50,50,150,150],[1,1,1,1],[1,1,1,1],[150,100],[150,100]]");
  StatementLog log4;
  EXPECT_TRUE(s->SetLength(150));
  EXPECT_TRUE(s->SetWidth(150));
  EXPECT_EQ(log4.Of(check), (Statements{"SCRBOLT_LENGTH=150", "SCRBOLT_WIDTH=150"}));
  EXPECT_EQ(layout->GetPositionXArray().length(), 4);
  const struct { bool length; double v; const char* why; } refused[] = {
      {true, 149, "连接板长度 149 mm 放不下第2个螺钉（X = 150 mm）"},
      {false, 120, "连接板宽度 120 mm 放不下第3个螺钉（Y = 150 mm）"},
      {true, -1, "连接板长度 -1 mm 放不下第1个螺钉（X = 50 mm）"},
  };
  for (const auto& r : refused) {
    StatementLog quiet;
    EXPECT_FALSE(r.length ? s->SetLength(r.v) : s->SetWidth(r.v)) << r.v;
    EXPECT_EQ(r.length ? s->PlateMisfit(r.v, 150) : s->PlateMisfit(150, r.v), r.why);
    EXPECT_EQ(quiet.Of(check), Statements{}) << r.v;
  }
  EXPECT_EQ(s->GetLength(), 150);
  EXPECT_EQ(s->GetWidth(), 150);
  StatementLog log3;
  s->PreProcessInfo();
  s->SetMaterial("不锈钢螺栓-A2-70");
  s->SetForceHorizonOfUpBoard(2);
  s->SetForceHorizonOfDownBoard(3);
  s->SetDistOfUpBoard(25);
  s->SetDistOfDownBoard(30);
  s->SetWeightOfUpBoard(0.5);
  s->SetDistOfWeight(12);
  s->SetDiameter(8);
  s->SetThickOfPole(4);
  EXPECT_EQ(log3.Of(check), (Statements{"SCRBOLT_PoleT=3", "SCRBOLT_Material='不锈钢螺栓-A2-70'", "SCRBOLT_Fu=2",
                                        "SCRBOLT_Fd=3", "SCRBOLT_Du=25", "SCRBOLT_Dd=30", "SCRBOLT_Wu=0.5",
                                        "SCRBOLT_Wd=12", "SCRBOLT_D=8", "SCRBOLT_PoleT=4"}));
}

TEST_F(ScrewLink, StreamKeepsTheLayoutAndOlderStreamsThePlate) {
  auto* s = new QUNScrewLinkInfo(check);
  s->SetWidth(160);
  ASSERT_TRUE(s->GetScrewBoltLayoutInfo()->SetInfo(1, 2, 40, 80, 0, 120));
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  auto* s2 = dynamic_cast<QUNScrewLinkInfo*>(c->GetTheObject(QUNScrewLinkInfo::Desc(), ""));
  ASSERT_NE(s2, nullptr);
  ASSERT_NE(s2->GetScrewBoltLayoutInfo(), nullptr);
  EXPECT_EQ(s2->GetScrewBoltLayoutInfo()->GetScrewLinkInfo(), s2);
  EXPECT_EQ(s2->GetScrewBoltLayoutInfo()->GetPositionXArray().length(), 2);
  EXPECT_EQ(s2->GetWidth(), 160);
  EXPECT_EQ(Value(c, "SCRBOLT_Layout"), "[[40,160],[80,80],[1,1],[1,1],[100,80],[100,80]]");

  QUNScrewLinkInfo old;
  StreamAt(*s, old, 462);  // before 463 the plate keeps 200 × 200
  EXPECT_EQ(old.GetWidth(), 200);
}

// One screw carries the group's resultant, V = √(V_x² + V_y²), and no torque. The default M6 4.8
// screw (N_v^b = π × 6²/4 × 140 = 3.958 kN; mullion wall 6063-T5 3 mm, f_ce 120 of JGJ 102-2003
// 表5.2.2: N_c^b = 6 × 3 × 120 = 2.160 kN) under F_u = F_d = 1 kN and W_u = 1 kN: V_x = 2, V_y = 1,
// N_1 = √5 = 2.236 kN. With the default lever arms T = 1 × 20 + 1 × 20 + 1 × 10 = 50 kN·mm: one
// screw cannot take it, both checks fail (the force printed is the resultant 2.236 kN, not N_v^b + 1
// = 4.958). Without lever arms T = 0 and W_u = 0.5 kN: N_1 = √(2² + 0.5²) = 2.062 ≤ 3.958 and ≤
// 2.160, both pass; F_u = F_d = 2 kN: N_1 = √(4² + 0.5²) = 4.031 > 3.958 and > 2.160, both fail.
TEST_F(ScrewLink, OneScrewTakesTheResultantOfTheLoadsAndNoTorque) {
  auto* s = new QUNScrewLinkInfo(check);
  s->PreProcessInfo();
  std::string text = Listing(s);
  ExpectLines(text, {"只有 1 个螺钉, 各螺钉剪力为螺钉群承受的合力: N_1 = √(V_x^2 + V_y^2)/n = √(2.000^2 + 1.000^2)/1 = 2.236 kN",
                     "1 个螺钉不能承受面内扭矩 T = 50.000 kN·mm", "螺钉剪力 N_1 = 2.236 kN, 但螺钉布置不能承受",
                     "立柱壁局部承压不满足要求."});
  EXPECT_EQ(text.find("4.958"), std::string::npos) << text;
  EXPECT_EQ(s->GetBoltShearOK(), "不满足");
  EXPECT_EQ(s->GetPolePartialStrengthOK(), "不满足");
  s->SetDistOfUpBoard(0);
  s->SetDistOfDownBoard(0);
  s->SetDistOfWeight(0);
  s->SetWeightOfUpBoard(0.5);
  text = Listing(s);
  ExpectLines(text, {"= 2.062 kN", "N_1 = 2.062 kN ≤ N_v^b = 3.958 kN", "N_1 = 2.062 kN ≤ N_c^b = 2.160 kN",
                     "(铝材强度表，JGJ 102-2003 表5.2.2, 局部承压)"});
  EXPECT_EQ(text.find("不能承受面内扭矩"), std::string::npos) << text;
  EXPECT_EQ(s->GetBoltShearOK(), "满足");
  EXPECT_EQ(s->GetPolePartialStrengthOK(), "满足");
  s->SetForceHorizonOfUpBoard(2);
  s->SetForceHorizonOfDownBoard(2);
  text = Listing(s);
  ExpectLines(text, {"N_1 = 4.031 kN > N_v^b = 3.958 kN", "N_1 = 4.031 kN > N_c^b = 2.160 kN"});
  EXPECT_EQ(s->GetBoltShearOK(), "不满足");
  EXPECT_EQ(s->GetPolePartialStrengthOK(), "不满足");
}

// Four screws 2 × 2 at 100 on the 200 × 200 plate:
// V_x = 1 + 1 = 2 kN, V_y = 1 kN, T = 1 × 20 + 1 × 20 + 1 × 10 = 50 kN·mm, Σr² = 4 × (50² + 50²)
// = 20000 mm²; the screw at (150, 50): (2/4 + 50 × 50/20000, 1/4 + 50 × 50/20000) = (0.625, 0.375),
// N_1 = 0.729 kN ≤ N_v^b = π × 6² / 4 × 140 = 3.958 kN; mullion wall 6063-T5 3 mm (f_ce 120, JGJ
// 102-2003 表5.2.2): N_c^b = 6 × 3 × 120 = 2.160 kN. F_u = F_d = 10 kN: V_x = 20, T = 410: (5 + 1.025,
// 0.25 + 1.025), N_1 = √(6.025² + 1.275²) = 6.158 kN > 3.958 and > 2.160.
TEST_F(ScrewLink, ScrewShearWorkedExample) {
  auto* s = new QUNScrewLinkInfo(check);
  s->PreProcessInfo();
  QUNScrewBoltLayoutInfo* layout = s->GetScrewBoltLayoutInfo();
  ASSERT_TRUE(layout->SetInfo(2, 2, 50, 50, 100, 100));
  layout->Process_All();
  std::string text = Listing(s);
  ExpectLines(text, {"V_x = F_u + F_d = 2.000 kN", "T = F_u·D_u + F_d·D_d + W_u·W_d = 50.000 kN·mm", "= 20000.0 mm^2",
                     "= 0.729 kN ≤ N_v^b = 3.958 kN", "N_c^b = d·t·f_c^b = 6×3×120/10^3 = 2.160 kN"});
  EXPECT_EQ(s->GetBoltShearOK(), "满足");
  EXPECT_EQ(s->GetPolePartialStrengthOK(), "满足");
  s->SetForceHorizonOfUpBoard(10);
  s->SetForceHorizonOfDownBoard(10);
  text = Listing(s);
  ExpectLines(text, {"= 6.158 kN > N_v^b = 3.958 kN", "6.158 kN > N_c^b = 2.160 kN"});
  EXPECT_EQ(s->GetBoltShearOK(), "不满足");
  EXPECT_EQ(s->GetPolePartialStrengthOK(), "不满足");
  for (bool emf : {false, true}) {  // every symbol of the steps has a row that expands
    XPlot::g_bEmfOut = emf;
    Listing(s);
    EXPECT_FALSE(s->GetCalcFailed());
  }
}

}  // namespace
