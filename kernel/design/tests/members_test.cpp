// The mullion and the transom: what they publish (new, per setter, after loading), their steps
// and listing rules, their streams under the version gates, and worked examples in both
// calculation modes expanded through the shipped templates, strength tables and profile library.
#include "KernelTestKit.h"

#include <calccore/QUNLoadInfo.h>
#include <calccore/LibraryReads.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>
#include <sketchlib/MaterialStrength.h>
#include <sketchlib/XPlot.h>

#include <calccore/QUNSchema.h>
#include <calccore/StepCatalogue.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace {

using Statements = std::vector<std::string>;

class Members : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UseShippedTemplates());
    savedAlumCode_ = XPlot::g_nAlumStrengthCodeID;
    MaterialStrength::Initialize();
    ASSERT_TRUE(UseShippedLibrary());
    project = std::make_unique<QUNWallContext>("工程");
    // The aluminium strengths of JGJ 102-2003 (code 1 of 规范表), as the worked examples take.
    project->SetAlumCodeID(1);
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
  }
  void TearDown() override {
    XPlot::g_bEmfOut = false;
    project.reset();
    g_pCurrentDwgDatabase = nullptr;
    MaterialStrength::UnInitialize();
    XPlot::g_nAlumStrengthCodeID = savedAlumCode_;
    std::filesystem::remove(EditedCopy());
    KernelFixture::TearDown();
  }
  // Where a test edits the template database: a copy of its own, removed with the test.
  std::filesystem::path EditedCopy() const { return dbPath_.string() + ".edited"; }
  // Every result line of the object's listing, one string.
  static std::string Listing(QUNInfoBase* o, std::vector<std::string>* captions = nullptr) {
    QUNStringArray texts;
    QUNIntArray indices;
    o->GetResultText(texts, indices, 1, 1);
    std::string all;
    for (int i = 0; i < texts.length(); ++i) {
      all += texts[i];
      if (captions && indices[i] == -1) captions->push_back(texts[i]);
    }
    return all;
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  // The worked examples' mullion: 3.6 m between 1.2 m panels, 6063-T5, A = 12 cm², I = 400 cm⁴,
  // W = 60 cm³, S = 35 cm³, t = 3 mm; γ0 is the load object's, which this check point lacks.
  QUNPole* ExampleMullion(double wk) {
    auto* pole = new QUNPole(check);
    pole->SetCalcLength(3.6);
    pole->SetLeftWidth(1.2);
    pole->SetRightWidth(1.2);
    pole->SetWk(wk);
    pole->SetImportantCoef(1.0);
    QUNProfileBase* p = pole->GetProfileBase();
    p->SetProfileDesc("立柱 A");
    p->SetArea(12);
    p->SetIz(400);
    p->SetWz1(60);
    p->SetWz2(60);
    p->SetSs(35);
    p->SetThickness(3);
    pole->SetSecMaterial("铝-6063-T5");
    return pole;
  }
  // The worked examples' transom: 1.5 m between 1.2 m panels, the section of the comment above
  // TransomWorkedExamplesInBothModes.
  QUNBeamInfo* ExampleTransom(double wk) {
    auto* beam = new QUNBeamInfo(check);
    beam->SetCalcLength(1.5);
    beam->SetUpHeight(1.2);
    beam->SetDownHeight(1.2);
    beam->SetWk(wk);
    beam->SetImportantCoef(1.0);
    QUNProfileBase* p = beam->GetProfileBase();
    p->SetProfileDesc("横梁 B");
    p->SetArea(6);
    p->SetIz(30);
    p->SetIy(60);
    p->SetWz1(8);
    p->SetWz2(8);
    p->SetWy1(12);
    p->SetWy2(12);
    p->SetSs(5);
    p->SetSsy(7);
    p->SetThickness(2.5);
    check->GetQUNWallStruct()->SetMaterialHorizontal("铝-6063-T5");
    return beam;
  }
  // The statements that a change runs.
  // The statements that a change runs (string defines left out).
  Statements Run(const std::function<void()>& change) {
    StatementLog log;
    change();
    return Assignments(log.Of(check));
  }
  static Statements Assignments(Statements s) {
    s.erase(std::remove_if(s.begin(), s.end(), [](const std::string& t) { return t.rfind("#define ", 0) == 0; }), s.end());
    return s;
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
  int savedAlumCode_ = 0;
};

TEST_F(Members, NewMullionPublishesItsDefaultsAndOwnsItsParts) {
  StatementLog log;
  auto* pole = new QUNPole(check);
  const Statements s = Assignments(log.Of(check));
  // The mullion's own statements follow its two profiles' (POLE_ and POLE_D).
  const auto own = std::find(s.begin(), s.end(), "POLE_Hvcal=4");
  ASSERT_NE(own, s.end());
  EXPECT_EQ(Statements(own, s.end()), (Statements{"POLE_Hvcal=4",
                                                  "POLE_CONBEAM=0",
                                                  "POLE_GAKVL=0.5",
                                                  "POLE_Bl=1",
                                                  "POLE_GAKVR=0.5",
                                                  "POLE_Br=1",
                                                  "POLE_FIXEDMODEV=0",
                                                  "POLE_MVDH='钢-Q235'",
                                                  "POLE_f=85.5",
                                                  "POLE_fv=49.6",
                                                  "POLE_E=70000",
                                                  "POLE_fSRC='铝材强度表，JGJ 102-2003 表5.2.2'",
                                                  "POLE_MATKIND='铝'",
                                                  "POLE_MATNAME='铝-6063-T5'",
                                                  "POLE_MQVSECT=0",
                                                  "POLE_DRAWSIZE=130",
                                                  "POLE_Hreal=4",
                                                  "POLE_RID='支座最大反力组合'",
                                                  "POLE_NEEDCALCSTAB=0",
                                                  "POLE_LNKRID='支座最大反力组合'",
                                                  "POLE_CALWEAKAXISSTAB=0",
                                                  "POLE_STLAYERHIGH=4",
                                                  "POLE_TRUESBEAM=1",
                                                  "POLE_CALCONSTRESS=1"}));
  EXPECT_EQ(s.front(), "POLE_Av=10");
  EXPECT_TRUE(std::count(s.begin(), s.end(), "POLE_DPRODESCV='未定义立柱辅助型材'"));
  EXPECT_EQ(Value(check, "POLE_MQVSECTHEORYDESC"), "计算截面类型为单一截面");
  EXPECT_EQ(Value(check, "POLE_INFO").substr(0, 10), "version 16");
  EXPECT_EQ(pole->GetResultGeneratorCount(), 6);
  EXPECT_EQ(pole->GetProfileBase()->GetProfileDesc(), "未定义型材");
  EXPECT_TRUE(pole->GetDrawing1());
  EXPECT_EQ(Items(pole->GetSupports()), (std::vector<std::string>{"支座最大反力组合"}));
  EXPECT_EQ(std::find(s.begin(), s.end(), "POLE_WK=1"), s.end());  // left to PreProcessInfo
  EXPECT_EQ(Run([&] { pole->PreProcessInfo(); }), (Statements{"POLE_WK=1", "POLE_IMPORTANTCOEF=1"}));
}

TEST_F(Members, MullionSettersPublishTheirStatements) {
  auto* pole = new QUNPole(check);
  const std::vector<std::pair<std::function<void()>, Statements>> cases{
      {[&] { pole->SetRealCalLength(3.3); }, {"POLE_Hreal=3.3"}},
      {[&] { pole->SetDrawingSize(150); }, {"POLE_DRAWSIZE=150"}},
      // The second section's material names that section only: the strengths are the main one's.
      {[&] { pole->SetSecMaterial("铝-6063-T5"); }, {"POLE_MVDH='铝-6063-T5'"}},
      {[&] { pole->SetSecMaterial("Q235';POLE_f=999"); }, {"POLE_MVDH='Q235'';POLE_f=999'"}},
      {[&] { pole->SetRightMaterialWeight(0.6); }, {"POLE_GAKVR=0.6"}},
      {[&] { pole->SetLeftMaterialWeight(0.7); }, {"POLE_GAKVL=0.7"}},
      {[&] { pole->SetRightMaterial("石材"); }, {}},
      {[&] { pole->SetLeftMaterial("石材"); }, {}},
      {[&] { pole->SetPoleFixedMode(1); }, {"POLE_FIXEDMODEV=1"}},
      {[&] { pole->SetWk(1.75); }, {"POLE_WK=1.75"}},
      {[&] { pole->SetImportantCoef(1.1); }, {"POLE_IMPORTANTCOEF=1.1"}},
      {[&] { pole->SetReactionID("n1"); }, {"POLE_RID='n1'"}},
      {[&] { pole->SetNeedCalcStability(true); }, {"POLE_NEEDCALCSTAB=1"}},
      {[&] { pole->SetLinkRID("n0"); }, {"POLE_LNKRID='n0'"}},
      {[&] { pole->SetCalWeakAxisStab(true); }, {"POLE_CALWEAKAXISSTAB=1"}},
      {[&] { pole->SetTrueSimpleBeam(false); }, {"POLE_TRUESBEAM=0"}},
      {[&] { pole->SetCalConversionStress(false); }, {"POLE_CALCONSTRESS=0"}},
      {[&] { pole->SetLeftWidth(1.2); }, {"POLE_Bl=1.2"}},
      {[&] { pole->SetRightWidth(1.3); }, {"POLE_Br=1.3"}},
      {[&] { pole->SetHighOfStandLayer(3.9); }, {"POLE_STLAYERHIGH=3.9"}},
      {[&] { pole->SetLength(3.6); }, {"POLE_Hvcal=3.6", "POLE_Hreal=3.6"}},
      {[&] { pole->SetCalcLength(3.5); }, {"POLE_Hvcal=3.5", "POLE_Hreal=3.5"}},
      {[&] { pole->SetSecType(2); }, {"POLE_MQVSECT=2"}},
      // The main section is calculated in the wall's mullion material.
      {[&] { check->GetQUNWallStruct()->SetMaterialVertical("钢-Q235"); },
       {"GLOB_MV='钢-Q235'", "POLE_f=215", "POLE_fv=125", "POLE_E=206000",
        "POLE_fSRC='钢材强度表，GB 50017-2017 表4.4.1'", "POLE_MATKIND='钢'", "POLE_MATNAME='钢-Q235'"}},
      // A grade without its kind is the same steel: the kind is the table's, not the spelling's.
      {[&] { check->GetQUNWallStruct()->SetMaterialVertical("Q235"); },
       {"GLOB_MV='Q235'", "POLE_f=215", "POLE_fv=125", "POLE_E=206000", "POLE_fSRC='钢材强度表，GB 50017-2017 表4.4.1'",
        "POLE_MATKIND='钢'", "POLE_MATNAME='钢-Q235'"}},
      // The strengths follow the wall thickness (Q235 above 16 mm: GB 50017-2017 表4.4.1).
      {[&] { pole->GetProfileBase()->SetThickness(20); },
       {"POLE_tv=20", "POLE_f=205", "POLE_fv=120", "POLE_E=206000", "POLE_fSRC='钢材强度表，GB 50017-2017 表4.4.1'",
        "POLE_MATKIND='钢'", "POLE_MATNAME='钢-Q235'"}},
  };
  for (const auto& [change, expected] : cases) EXPECT_EQ(Run(change), expected) << (expected.empty() ? "" : expected[0]);
  // A material the strength tables do not hold leaves no strength behind.
  check->GetQUNWallStruct()->SetMaterialVertical("不锈钢");
  EXPECT_EQ(Value(check, "POLE_f"), "");
  EXPECT_EQ(Value(check, "POLE_fSRC"), "");
  EXPECT_EQ(Value(check, "POLE_MATKIND"), "");
  // The aluminium strengths and the code the book names follow the project's choice: 6063-T5 is
  // 85.5 N/mm² in JGJ 102-2003 表5.2.2 and 90 N/mm² in GB 50429-2007 表4.3.4.
  project->SetAlumCodeID(2);
  EXPECT_EQ(
      Run([&] { check->GetQUNWallStruct()->SetMaterialVertical("铝-6063-T5"); }),
      (Statements{"GLOB_MV='铝-6063-T5'", "POLE_f=90", "POLE_fv=55", "POLE_E=70000",
                  "POLE_fSRC='铝材强度表，GB 50429-2007 表4.3.4'", "POLE_MATKIND='铝'", "POLE_MATNAME='铝-6063-T5'"}));
}

TEST_F(Members, MullionModesModelAndSectionType) {
  auto* pole = new QUNPole(check);
  pole->PreProcessInfo();
  pole->SetSecType(1);
  // The finite-element mode rebuilds the model from the length and resets the section type.
  EXPECT_EQ(Run([&] { pole->SetCalcMode(1); }),
            (Statements{"POLE_CONBEAM=1", "POLE_NEEDCALCSTAB=0", "POLE_MQVSECT=0"}));
  EXPECT_EQ(pole->GetSecType(), 0);
  EXPECT_EQ(Items(pole->GetSupports()), (std::vector<std::string>{"支座最大反力组合", "n0", "n1"}));
  // An edited model (standing, held along at the foot) needs the stability check.
  QUNPoleDivInfo standing;
  standing.SetContext("version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 4 1 0 0\nelementlist\n"
                      "0 0 1 0\nforcetype 0\n#End of file\n");
  pole->SetPoleDivInfo(standing);
  EXPECT_TRUE(pole->GetNeedCalcStability());
  std::vector<std::string> captions;
  const std::string listed = Listing(pole, &captions);
  EXPECT_EQ(captions.size(), 6u) << listed;
  EXPECT_EQ(pole->GetPoleFixedMode(), 1);  // the model stands: so does the mullion
  // SetCalcLength in this mode replaces the edited model by the default of the new length, held
  // as the mullion is fixed; hanging, the stability step is left out.
  pole->SetCalcLength(3.6);
  EXPECT_TRUE(pole->GetNeedCalcStability());
  EXPECT_TRUE(Has(Value(check, "POLE_INFO"), "\n0 0 0 1 1 0\n1 0 3.6 1 0 0\n"));
  pole->SetPoleFixedMode(0);
  EXPECT_TRUE(Has(Value(check, "POLE_INFO"), "\n1 0 3.6 1 1 0\n"));
  captions.clear();
  Listing(pole, &captions);
  EXPECT_EQ(captions.size(), 5u);
  // Back in the formula mode: one reaction choice; a hanging mullion lists five steps, a
  // standing one six.
  pole->SetCalcMode(0);
  EXPECT_EQ(Items(pole->GetSupports()), (std::vector<std::string>{"支座最大反力组合"}));
  captions.clear();
  Listing(pole, &captions);
  EXPECT_EQ(captions.size(), 5u);
  pole->SetPoleFixedMode(1);
  captions.clear();
  Listing(pole, &captions);
  EXPECT_EQ(captions.size(), 6u);
  // The section type creates the auxiliary profile only coming from the single section.
  pole->RemoveCompoundProfileBase(pole->GetCompoundProfileBase());
  pole->SetSecType(2);
  ASSERT_TRUE(pole->GetCompoundProfileBase());
  EXPECT_EQ(Value(check, "POLE_MQVSECTHEORYDESC").substr(0, 12), "组合截面");
}

TEST_F(Members, NewTransomPublishesItsDefaults) {
  StatementLog log;
  auto* beam = new QUNBeamInfo(check);
  const Statements s = Assignments(log.Of(check));
  const auto own = std::find(s.begin(), s.end(), "BEAM_Bh=1");
  ASSERT_NE(own, s.end());
  EXPECT_EQ(
      Statements(own, s.end()),
      (Statements{"BEAM_Bh=1", "BEAM_HBEAM=0", "BEAM_Hhd=2", "BEAM_GAKHD=0.5", "BEAM_Hhu=2", "BEAM_GAKHU=0.5",
                  "BEAM_INFOCALTYPE=0", "BEAM_D='钢-Q235'", "BEAM_f=85.5", "BEAM_fv=49.6", "BEAM_E=70000",
                  "BEAM_fSRC='铝材强度表，JGJ 102-2003 表5.2.2'", "BEAM_MATKIND='铝'", "BEAM_MATNAME='铝-6063-T5'",
                  "BEAM_SECT=0", "BEAM_CALCWTRATIO=0", "BEAM_BEAMOUTTYPE=0", "BEAM_B0=35", "BEAM_CALCONSTRESS=1",
                  // the drawings publish after the transom
                  "BEAM_INFODRAWID=0", "BEAM_INFODRAWDESC='示意图'",
                  "BEAM_INFODRAWSLD=" + Value(check, "BEAM_INFODRAWSLD"), "BEAM_ALLDPROID=0",
                  "BEAM_ALLDPRODRAWDESC='示意图'", "BEAM_DRAWSLD=" + Value(check, "BEAM_DRAWSLD")}));
  // The transom profile publishes no centroid; its composite partner publishes under BEAM_X.
  EXPECT_FALSE(std::count(s.begin(), s.end(), "BEAM_Cx=0"));
  EXPECT_TRUE(std::count(s.begin(), s.end(), "BEAM_XPRODESC='未定义叠合型材'"));
  EXPECT_EQ(beam->GetResultGeneratorCount(), 5);
  beam->PreProcessInfo();
  std::vector<std::string> captions;
  Listing(beam, &captions);
  EXPECT_EQ(captions.size(), 4u);
  beam->SetCalcWTRatio(true);
  captions.clear();
  Listing(beam, &captions);
  EXPECT_EQ(captions.size(), 5u);
}

TEST_F(Members, TransomSettersPublishTheirStatements) {
  auto* beam = new QUNBeamInfo(check);
  const std::vector<std::pair<std::function<void()>, Statements>> cases{
      {[&] { beam->SetUpWeight(0.4); }, {"BEAM_GAKHU=0.4"}},
      {[&] { beam->SetDownWeight(0.45); }, {"BEAM_GAKHD=0.45"}},
      {[&] { beam->SetUpMaterial("石材"); }, {}},
      {[&] { beam->SetDownMaterial("石材"); }, {}},
      {[&] { beam->SetUpHeight(1.2); }, {"BEAM_Hhu=1.2"}},
      {[&] { beam->SetDownHeight(1.1); }, {"BEAM_Hhd=1.1"}},
      {[&] { beam->SetImportantCoef(1.1); }, {"BEAM_IMPORTANTCOEF=1.1"}},
      {[&] { beam->SetWk(2); }, {"BEAM_WK=2"}},
      {[&] { beam->SetSecMaterial("钢-Q235"); }, {"BEAM_D='钢-Q235'"}},
      // The main section is calculated in the wall's transom material.
      {[&] { check->GetQUNWallStruct()->SetMaterialHorizontal("铝-6061-T6"); },
       {"GLOB_MH='铝-6061-T6'", "BEAM_f=190.5", "BEAM_fv=110.5", "BEAM_E=70000",
        "BEAM_fSRC='铝材强度表，JGJ 102-2003 表5.2.2'", "BEAM_MATKIND='铝'", "BEAM_MATNAME='铝-6061-T6'"}},
      {[&] { beam->SetBeamOutType(2); }, {"BEAM_BEAMOUTTYPE=2"}},
      {[&] { beam->SetCalcWTRatio(true); }, {"BEAM_CALCWTRATIO=1"}},
      {[&] { beam->SetB0(40); }, {"BEAM_B0=40"}},
      {[&] { beam->SetCalConversionStress(false); }, {"BEAM_CALCONSTRESS=0"}},
      {[&] { beam->SetCalcLength(1.5); }, {"BEAM_Bh=1.5"}},
      {[&] { beam->SetSecType(1); }, {"BEAM_SECT=1"}},
      // Unlike the mullion the section type stays; the model is rebuilt.
      {[&] { beam->SetCalcMode(1); }, {"BEAM_HBEAM=1", "BEAM_INFOCALTYPE=0"}},
      {[&] { beam->SetCalcLength(1.8); }, {"BEAM_Bh=1.8", "BEAM_INFOCALTYPE=0"}},
      {[&] { beam->SetBeamDivInfo(QUNWinBeamDivInfo(4, 2, 0, 0, 1)); }, {"BEAM_INFOCALTYPE=1"}},
  };
  for (const auto& [change, expected] : cases) EXPECT_EQ(Run(change), expected) << (expected.empty() ? "" : expected[0]);
  EXPECT_EQ(beam->GetSecType(), 1);
  beam->PreProcessInfo();
  // Any mode but the formula mode lists the width-to-thickness step.
  beam->SetCalcWTRatio(false);
  std::vector<std::string> captions;
  Listing(beam, &captions);
  EXPECT_EQ(captions.size(), 5u);
}

// The fixing mode in the finite-element mode: the model is held along the member where the mode
// says, so a seated mullion is compressed and its stability checked, as in the formula mode. The
// mullion of the worked examples below (3.6 m, A = 1200 mm², I = 4e6 mm⁴, W = 60000 mm³, 6063-T5,
// f = 85.5, E = 70000, no earthquake), standing on its foot:
// N = 1.2 × 2.16 = 2.592 kN (the whole dead load), M = 2.52 × 3.6²/8 = 4.082 kN·m;
// i = √(4e6/1200) = 57.74 mm, λ = 3600/57.74 = 62.4, φ = 0.81 − (62.35 − 60)/20 × 0.11 = 0.797
// (JGJ 102-2003 表6.3.8, 6063-T5); NE = π² × 70000 × 1200/(1.1 × 62.35²) = 193.87 kN;
// 2592/(0.797 × 1200) + 4.082e6/(1.05 × 60000 × (1 − 0.8 × 2.592/193.87)) = 2.71 + 65.50 = 68.21
// ≤ 85.5 passes; with wk = 2.2 (M = 5.988 kN·m): 2.71 + 96.07 = 98.78 > 85.5 fails.
// Hanging from its top, the same mullion has no stability step. A model the user gives says how
// the mullion is fixed, and a stored finite-element mullion reads its mode from its model.
TEST_F(Members, FixingModeSetsTheFiniteElementModelsSupportAlongTheMullion) {
  project->SetEquakeAmax(0);
  QUNPole* pole = ExampleMullion(1.5);
  pole->SetPoleFixedMode(1);
  pole->SetCalcMode(1);
  EXPECT_TRUE(Has(Value(check, "POLE_INFO"), "\n0 0 0 1 1 0\n1 0 3.6 1 0 0\n")) << Value(check, "POLE_INFO");
  EXPECT_TRUE(pole->GetNeedCalcStability());
  std::vector<std::string> captions;
  std::string out = Listing(pole, &captions);
  EXPECT_EQ(captions.size(), 6u) << out;
  EXPECT_TRUE(Has(out, "|0|0.000|有|有|—|")) << out;
  EXPECT_TRUE(Has(out, "立柱为座立式（计算模型沿立柱的竖向支座在其下部），面板自重使立柱受压")) << out;
  EXPECT_TRUE(Has(out, "= 68.21 N/mm^2")) << out;
  EXPECT_EQ(pole->GetStabilityOK(), "满足");
  pole->SetWk(2.2);
  out = Listing(pole);
  EXPECT_TRUE(Has(out, "= 98.78 N/mm^2")) << out;
  EXPECT_EQ(pole->GetStabilityOK(), "不满足");
  // Hanging: held along at the top, in tension, no stability step.
  pole->SetPoleFixedMode(0);
  EXPECT_TRUE(Has(Value(check, "POLE_INFO"), "\n0 0 0 1 0 0\n1 0 3.6 1 1 0\n"));
  EXPECT_FALSE(pole->GetNeedCalcStability());
  captions.clear();
  Listing(pole, &captions);
  EXPECT_EQ(captions.size(), 5u);
  // A model held along at its foot makes the mullion a seated one.
  QUNPoleDivInfo standing;
  standing.SetContext(
      "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 3.6 1 0 0\nelementlist\n"
      "0 0 1 0\nforcetype 0\n#End of file\n");
  pole->SetPoleDivInfo(standing);
  EXPECT_EQ(pole->GetPoleFixedMode(), 1);
  EXPECT_EQ(Value(check, "POLE_FIXEDMODEV"), "1");
  // Stored with a fixing mode its model does not hold (the mode was once ignored here): read as
  // the model has it.
  pole->SetPoleDivInfo(QUNPoleDivInfo());  // the default model hangs
  pole->SetPoleDivInfo(standing);
  {
    auto loaded = RoundTrip(*project);
    auto* l = dynamic_cast<QUNPole*>(
        loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck()->GetTheObject(QUNPole::Desc(), ""));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetPoleFixedMode(), 1);
  }
}

// Enumerated modes outside their lists are refused where they are read, with the range: the
// listing stops at its first step, and a stream holding one is refused.
TEST_F(Members, ModesOutsideTheirListsAreRefused) {
  auto* pole = new QUNPole(check);
  auto* beam = new QUNBeamInfo(check);
  const struct {
    std::function<void(int)> set;
    QUNInfoBase* object;
    const char* what;
    int low, high;
  } modes[] = {
      {[&](int v) { pole->SetPoleFixedMode(v); }, pole, "固定方式", 0, 1},
      {[&](int v) { pole->SetCalcMode(v); }, pole, "计算模型", 0, 1},
      {[&](int v) { beam->SetCalcMode(v); }, beam, "计算模型", 0, 1},
  };
  for (const auto& m : modes)
    for (int v : {-1, m.high + 1, std::numeric_limits<int>::max()}) {
      SCOPED_TRACE(std::string(m.what) + " " + std::to_string(v));
      m.set(v);
      const std::string why = std::string(m.what) + "的取值 " + std::to_string(v) + " 超出范围 " +
                              std::to_string(m.low) + " 至 " + std::to_string(m.high);
      EXPECT_EQ(m.object->RefusedInputs(), std::vector<std::string>{why});
      const std::string out = Listing(m.object);
      EXPECT_TRUE(Has(out, "输入数据不能用于计算: " + why)) << out;
      EXPECT_FALSE(Has(out, "2. ")) << out;
      const bool streamRefused = [&] {
        try {
          return RoundTrip(*project) == nullptr;
        } catch (const std::exception&) {
          return true;
        }
      }();
      EXPECT_TRUE(streamRefused);
      m.set(m.low);
      EXPECT_TRUE(m.object->RefusedInputs().empty());
    }
}

TEST_F(Members, StreamsRoundTripAndOlderVersionsKeepTheirDefaults) {
  auto* pole = new QUNPole(check);
  pole->SetCalcMode(1);
  pole->SetLinkRID("n1");
  pole->SetHighOfStandLayer(3.3);
  pole->SetTrueSimpleBeam(false);
  auto* beam = new QUNBeamInfo(check);
  beam->SetB0(42);
  beam->SetCalConversionStress(false);
  beam->SetBeamDivInfo(QUNWinBeamDivInfo(4, 2, 0, 0, 1));
  {
    StatementLog log;
    auto loaded = RoundTrip(*project);
    ASSERT_TRUE(loaded);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    auto* p = dynamic_cast<QUNPole*>(c->GetTheObject(QUNPole::Desc(), ""));
    auto* b = dynamic_cast<QUNBeamInfo*>(c->GetTheObject(QUNBeamInfo::Desc(), ""));
    ASSERT_TRUE(p && b);
    EXPECT_EQ(p->GetCalcMode(), 1);
    EXPECT_EQ(p->GetLinkRID(), "n1");
    EXPECT_EQ(Items(p->GetSupports()), (std::vector<std::string>{"支座最大反力组合", "n0", "n1"}));
    EXPECT_EQ(p->GetPoleDivInfo().GetContext(), pole->GetPoleDivInfo().GetContext());
    EXPECT_EQ(p->GetResultGeneratorCount(), 6);
    EXPECT_TRUE(p->GetProfileBase() && p->GetCompoundProfileBase() && p->GetDrawing1());
    EXPECT_EQ(b->GetB0(), 42);
    EXPECT_FALSE(b->GetCalConversionStress());
    EXPECT_EQ(b->GetBeamDivInfo().GetContext(), beam->GetBeamDivInfo().GetContext());
    EXPECT_TRUE(b->GetProfileBase() && b->GetCompoundProfileBase() && b->GetDrawing2());
    EXPECT_EQ(Value(c, "POLE_LNKRID"), "n1");  // republished after loading
    EXPECT_EQ(Value(c, "BEAM_INFOCALTYPE"), "1");
    EXPECT_EQ(Value(c, "POLE_Ivz"), "120");
  }
  {
    // Version 290: LinkRID and the weak-axis flag are read, the later fields keep their
    // defaults; the transom of 290 reads B0 but not the conversion flag.
    calccore::ScopedStoreVersion older(290);
    auto loaded = RoundTrip(*project);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    auto* p = dynamic_cast<QUNPole*>(c->GetTheObject(QUNPole::Desc(), ""));
    auto* b = dynamic_cast<QUNBeamInfo*>(c->GetTheObject(QUNBeamInfo::Desc(), ""));
    ASSERT_TRUE(p && b);
    EXPECT_EQ(p->GetLinkRID(), "支座最大反力组合");
    EXPECT_EQ(p->GetHighOfStandLayer(), 4.0);
    EXPECT_TRUE(p->GetTrueSimpleBeam());
    EXPECT_EQ(b->GetB0(), 35.0);
    EXPECT_TRUE(b->GetCalConversionStress());
  }
  {
    calccore::ScopedStoreVersion older(291);
    auto loaded = RoundTrip(*project);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    auto* p = dynamic_cast<QUNPole*>(c->GetTheObject(QUNPole::Desc(), ""));
    auto* b = dynamic_cast<QUNBeamInfo*>(c->GetTheObject(QUNBeamInfo::Desc(), ""));
    EXPECT_EQ(p->GetLinkRID(), "n1");
    EXPECT_EQ(p->GetHighOfStandLayer(), 4.0);
    EXPECT_EQ(b->GetB0(), 35.0);
  }
  {
    calccore::ScopedStoreVersion older(295);
    auto loaded = RoundTrip(*project);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    auto* b = dynamic_cast<QUNBeamInfo*>(c->GetTheObject(QUNBeamInfo::Desc(), ""));
    EXPECT_EQ(b->GetB0(), 42);
    EXPECT_TRUE(b->GetCalConversionStress());
  }
}

// The worked examples of the shipped templates' test, now through the real objects on a check
// point: the mullion of 3.6 m between floors with 1.2 m panels on both sides, 6063-T5 aluminium,
// A = 12 cm², Iz = 400 cm⁴, Wz = 60 cm³, Sz = 35 cm³, t = 3 mm, wk = 1.5 kN/m².
// By hand: B = 1.2 m; qwk = 1.5 x 1.2 = 1.8 kN/m; qw = 1.4 x 1.8 = 2.52 kN/m;
// Gk = (0.5 x 1.2 + 0.5 x 1.2)/2 x 3.6 = 2.16 kN, N = 1.2 x 2.16 = 2.592 kN;
// M = 2.52 x 3.6^2/8 = 4.0824 kN·m; σ = 2592/1200 + 4.0824e6/(1.05 x 60000) = 2.16 + 64.80 =
// 66.96 <= 85.5 N/mm² (JGJ 102-2003 表5.2.2, 6063-T5); df = 5 x 1.8 x 3600^4/(384 x 70000 x 4e6)
// = 14.06 mm <= min(3600/180, 20) = 20 mm; V = 2.52 x 3.6/2 = 4.536 kN,
// τ = 4536 x 35000/(4e6 x 3) = 13.23 <= 49.6 N/mm².
// Failing: wk = 2.2 gives qw = 3.696, M = 5.98752 kN·m, σ = 2.16 + 95.04 = 97.20 > 85.5 and
// df = 14.06 x 2.64/1.8 = 20.62 > 20 mm.
// Finite elements on the default (hanging) model: N at mid-height is half the weight, 1.296 kN:
// σ = 1.08 + 64.80 = 65.88; with wk = 2.2, 1.08 + 95.04 = 96.12 > 85.5.
// These are the figures without earthquake (α_max = 0). The project's α_max = 0.16 adds
// qEk = 5.0 × 0.16 × 0.6 = 0.48 kN/m, 0.5 × 1.3 × 0.48 = 0.312 kN/m to the 2.52: q = 2.832 kN/m,
// M = 4.588 kN·m, σ = 2.16 + 72.82 = 74.98, and the reaction handed on R = 5.098 kN.
TEST_F(Members, MullionWorkedExamplesInBothModes) {
  project->SetEquakeAmax(0);
  QUNPole* pole = ExampleMullion(1.5);
  std::string out = Listing(pole);
  EXPECT_TRUE(Has(out, "M = q·L^2/8 = 2.520×3.600^2/8 = 4.082 kN·m")) << out;
  EXPECT_TRUE(Has(out, "= 66.96 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003 表5.2.2），立柱强度满足要求")) << out;
  EXPECT_TRUE(Has(out, "df = 14.06 mm ≤ 20.00 mm，立柱挠度满足要求"));
  EXPECT_TRUE(Has(out, "= 13.23 N/mm^2"));
  EXPECT_EQ(pole->GetStrengthOK(), "满足");
  EXPECT_EQ(pole->GetDispOK(), "满足");
  EXPECT_EQ(pole->GetTStrOK(), "满足");
  EXPECT_EQ(pole->GetCalcInertia(), 4e6);
  pole->SetWk(2.2);
  out = Listing(pole);
  EXPECT_TRUE(Has(
      out, "γ0·σ = 1×97.20 = 97.20 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003 表5.2.2），立柱强度不满足要求"));
  EXPECT_TRUE(Has(out, "df = 20.62 mm > 20.00 mm"));
  EXPECT_EQ(pole->GetStrengthOK(), "不满足");
  EXPECT_EQ(pole->GetDispOK(), "不满足");

  pole->SetCalcMode(1);
  pole->SetWk(1.5);
  out = Listing(pole);
  EXPECT_TRUE(Has(out, "最大弯矩设计值 M = 4.082 kN·m（位置 1.800 m）")) << out;
  EXPECT_TRUE(Has(out, "= 65.88 N/mm^2 ≤ f"));
  EXPECT_TRUE(Has(out, "df = 14.06 mm ≤ 20.00 mm"));
  EXPECT_EQ(pole->GetStrengthOK(), "满足");
  EXPECT_EQ(pole->GetDispOK(), "满足");
  pole->SetWk(2.2);
  out = Listing(pole);
  EXPECT_TRUE(Has(out, "= 96.12 N/mm^2 > f"));
  EXPECT_EQ(pole->GetStrengthOK(), "不满足");

  pole->SetCalcMode(0);
  pole->SetWk(1.5);
  project->SetEquakeAmax(0.16);
  out = Listing(pole);
  EXPECT_TRUE(Has(out, "q = ψw·γw·qwk + ψE·γE·qEk = 2.520 + 0.312 = 2.832 kN/m")) << out;
  EXPECT_TRUE(Has(out, "= 74.98 N/mm^2 ≤ f = 85.5")) << out;
  EXPECT_TRUE(Has(out, "水平反力 R = q·L/2 = 2.832×3.600/2 = 5.098 kN")) << out;
}

// The transom of 1.5 m between 1.2 m panels, 6063-T5, A = 6 cm², its section as the library gives
// it (depth along y): IZ = 30 cm⁴, WZ = 8 cm³, SZ = 5 cm³ against the wind, IY = 60 cm⁴,
// WY = 12 cm³, SY = 7 cm³ against the panels' weight, t = 2.5 mm, wk = 1.5 kN/m². By hand:
// c = 0.6 m; Mx = 1.2 x 0.6 x 1.5^2/8 = 0.2025 kN·m; My = 1.4 x 2 x 0.9 x (3 x 2.25 - 4 x 0.36)/24
// = 0.5576 kN·m; σ = 202500/(1.05 x 12000) + 557550/(1.05 x 8000) = 16.07 + 66.38 = 82.45 <= 85.5;
// dfy = 1.8 x (3.125 - 0.8 + 0.0512) x 1500^4/(240 x 70000 x 3e5) = 4.30 mm,
// dfx = 5 x 0.6 x 1500^4/(384 x 70000 x 6e5) = 0.94 mm <= 1500/180 = 8.33 mm;
// Vy = 1.4 x 2 x 0.9 x 0.9/2 = 1.134 kN, τy = 1134 x 5000/(3e5 x 2.5) = 7.56 N/mm²; the vertical
// Vx = 1.2 x 0.6 x 1.5/2 = 0.54 kN, τx = 540 x 7000/(6e5 x 2.5) = 2.52 N/mm².
// Failing: wk = 3.0 doubles My, σ = 16.07 + 132.75 = 148.82 > 85.5 N/mm².
// Figures without earthquake (α_max = 0); the seismic share of a transom is worked in
// data/tests/member_templates_test.cpp.
TEST_F(Members, TransomWorkedExamplesInBothModes) {
  project->SetEquakeAmax(0);
  QUNBeamInfo* beam = ExampleTransom(1.5);
  beam->SetCalcWTRatio(true);
  beam->SetBeamOutType(1);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    beam->SetCalcMode(mode);
    beam->SetWk(1.5);
    std::string out = Listing(beam);
    EXPECT_TRUE(Has(out, "Mx = 0.202 kN·m，水平弯矩设计值 My = 0.558 kN·m")) << out;
    EXPECT_TRUE(Has(out, "= 82.45 N/mm^2 ≤ f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003 表5.2.2），横梁强度满足要求")) << out;
    EXPECT_TRUE(Has(out, "dfy = 4.30 mm（绕竖轴，E·Iy），竖向挠度 dfx = 0.94 mm")) << out;
    EXPECT_EQ(beam->GetStrengthOK(), "满足");
    EXPECT_EQ(beam->GetDispOK(), "满足");
    beam->SetWk(3.0);
    out = Listing(beam);
    EXPECT_TRUE(Has(
        out,
        "γ0·σ = 1×148.82 = 148.82 N/mm^2 > f = 85.5 N/mm^2（铝材强度表，JGJ 102-2003 表5.2.2），横梁强度不满足要求"));
    EXPECT_EQ(beam->GetStrengthOK(), "不满足");
  }
  beam->SetCalcMode(0);
  beam->SetWk(1.5);
  const std::string out = Listing(beam);
  EXPECT_TRUE(Has(out, "γ0·max(τy, τx) = 1×7.56 = 7.56 N/mm^2 ≤ fv"));
  EXPECT_TRUE(Has(out, "= 14.00 ≤ 50"));
  EXPECT_EQ(beam->GetTStrOK(), "满足");
  EXPECT_EQ(beam->GetBeamWTRatioOK(), "满足");
  EXPECT_EQ(beam->GetBeamConstructOK(), "满足");
  // Under GB 50429-2007 the same 6063-T5 has f = 90, fv = 55 (its 表4.3.4 row): the verdicts cite
  // that code, σ = 16.07 + 66.38 = 82.45 ≤ 90.
  project->SetAlumCodeID(2);
  check->GetQUNWallStruct()->SetMaterialHorizontal("铝-6063-T5");  // the strengths are read when the material is given
  const std::string gb = Listing(beam);
  EXPECT_TRUE(Has(gb, "= 82.45 N/mm^2 ≤ f = 90 N/mm^2（铝材强度表，GB 50429-2007 表4.3.4），横梁强度满足要求")) << gb;
  EXPECT_TRUE(Has(gb, "≤ fv = 55 N/mm^2（铝材强度表，GB 50429-2007 表4.3.4），横梁抗剪满足要求")) << gb;
  EXPECT_FALSE(Has(gb, "JGJ 102-2003）")) << gb;
}

// A strength the user changed in the table editor is the user's: the book says so and cites no
// code for it. (The edit is made as the editor stores it, in a transaction rolled back after.)
// A steel mullion's limits are the steel row's whatever the spelling of its material. By hand, the
// cold-formed RHS 120×60×4 (A = 1333.8 mm², I = 2 404 148 mm⁴, W = 40 069 mm³), L = 4.6 m,
// Bl = Br = 1.6 m, wk = 1.0 kN/m²: qwk = 1.6 kN/m, df = 5 × 1.6 × 4600⁴/(384 × 206 000 × 2 404 148)
// = 18.83 mm > l/250 = 18.40 mm (JGJ 102-2003 6.3.10, steel): fails, spelt "Q235" as "钢-Q235"
// (the aluminium limit min(l/180, 20) = 20.00 mm passed it). Its end-connected bracket of "Q345"
// is a steel one too: 2L/250.
TEST_F(Members, ASteelMemberTakesTheSteelLimitsHoweverItsMaterialIsSpelt) {
  project->SetEquakeAmax(0);
  auto* pole = new QUNPole(check);
  pole->SetCalcLength(4.6);
  pole->SetLeftWidth(1.6);
  pole->SetRightWidth(1.6);
  pole->SetWk(1.0);
  pole->SetImportantCoef(1.0);
  QUNProfileBase* p = pole->GetProfileBase();
  p->SetArea(13.338294);
  p->SetIz(240.41485);
  p->SetWz1(40.069142);
  p->SetWz2(40.069142);
  p->SetSs(25.215361);
  p->SetThickness(4);
  for (const char* material : {"钢-Q235", "Q235"}) {
    SCOPED_TRACE(material);
    check->GetQUNWallStruct()->SetMaterialVertical(material);
    const std::string out = Listing(pole);
    EXPECT_TRUE(Has(out, "f = 215 N/mm^2")) << out;
    EXPECT_TRUE(Has(out, "限值 df,lim = min(l/250, 20 mm) = min(4600/250, 20) = 18.40 mm")) << out;
    EXPECT_TRUE(Has(out, "df = 18.83 mm > 18.40 mm，立柱挠度不满足要求")) << out;
    EXPECT_EQ(pole->GetDispOK(), "不满足");
  }
  auto* link = new QUNLinkPole(check);
  link->SetMaterial("Q345");
  link->PreProcessInfo();
  EXPECT_TRUE(Has(Listing(link), "限值 2L/250 = 2.40 mm")) << Listing(link);
}

// γ0·S ≤ R (JGJ 102-2003 5.1.6). The 6063-T5 mullion of the worked example (f = 85.5 N/mm²) at
// wk = 1.9: qw = 1.4 × 1.9 × 1.2 = 3.192 kN/m, M = 3.192 × 3.6²/8 = 5.171 kN·m, σ = 2592/1200 +
// 5.171e6/(1.05 × 60 000) = 2.16 + 82.08 = 84.24; γ0 = 1.0: 84.24 ≤ 85.5 passes; γ0 = 1.1:
// 1.1 × 84.24 = 92.66 > 85.5 fails. The shear, τ = 5745.6 × 35 000/(4e6 × 3) = 16.76, becomes 18.43
// and passes. The deflection takes no γ0. A stored γ0 below 1.0 is taken as 1.0 and said so.
// The transom of the worked example at wk = 1.5: σ = 16.071 + 66.375 = 82.45 ≤ 85.5; 1.1 × 82.446 = 90.69 > 85.5.
TEST_F(Members, TheImportanceCoefficientMultipliesTheMembersLoadEffects) {
  project->SetEquakeAmax(0);
  QUNPole* pole = ExampleMullion(1.9);
  QUNBeamInfo* beam = ExampleTransom(1.5);
  struct Case {
    double gamma0;
    const char* shown;
    const char* pole;
    const char* shear;
    const char* beam;
    const char* verdict;
  };
  for (const Case& c :
       {Case{1.0, "结构重要性系数 γ0 = 1（", "γ0·σ = 1×84.24 = 84.24 N/mm^2 ≤ f", "γ0·τ = 1×16.76 = 16.76 N/mm^2 ≤ fv",
             "γ0·σ = 1×82.45 = 82.45 N/mm^2 ≤ f", "满足"},
        Case{1.1, "结构重要性系数 γ0 = 1.1（", "γ0·σ = 1.1×84.24 = 92.66 N/mm^2 > f",
             "γ0·τ = 1.1×16.76 = 18.43 N/mm^2 ≤ fv", "γ0·σ = 1.1×82.45 = 90.69 N/mm^2 > f", "不满足"},
        Case{0.9, "给定的重要性系数 0.9 小于 1.0，按 γ0 = 1.0 验算", "γ0·σ = 1×84.24 = 84.24 N/mm^2 ≤ f",
             "γ0·τ = 1×16.76 = 16.76 N/mm^2 ≤ fv", "γ0·σ = 1×82.45 = 82.45 N/mm^2 ≤ f", "满足"}}) {
    SCOPED_TRACE(c.gamma0);
    pole->SetImportantCoef(c.gamma0);
    beam->SetImportantCoef(c.gamma0);
    const std::string out = Listing(pole);
    for (const char* line : {c.shown, c.pole, c.shear, "df = 17.81 mm"})
      EXPECT_TRUE(Has(out, line)) << line << "\n" << out;
    EXPECT_EQ(pole->GetStrengthOK(), c.verdict);
    EXPECT_EQ(pole->GetTStrOK(), "满足");
    const std::string transom = Listing(beam);
    EXPECT_TRUE(Has(transom, c.shown)) << transom;
    EXPECT_TRUE(Has(transom, c.beam)) << transom;
    EXPECT_EQ(beam->GetStrengthOK(), c.verdict);
  }
}

TEST_F(Members, AStrengthTheUserChangedIsCitedAsTheUsers) {
  auto* beam = new QUNBeamInfo(check);
  beam->GetProfileBase()->SetThickness(2.5);
  ASSERT_TRUE(UseShippedTemplatesCopy(EditedCopy()));
  ASSERT_TRUE(g_pDataBase->BeginTransaction());
  ASSERT_TRUE(g_pDataBase->Execute("UPDATE 铝材强度表 SET f = 100, 来源 = '用户修改' "
                                   "WHERE 牌号 = '铝-6063' AND 状态 = 'T5' AND CODEID = 1"));
  g_AlumStrength.ReLoad();
  check->GetQUNWallStruct()->SetMaterialHorizontal("铝-6063-T5");
  const std::string edited = Value(beam->GetQUNWallCheck(), "BEAM_fSRC");
  const double f = std::stod(Value(beam->GetQUNWallCheck(), "BEAM_f"));
  g_pDataBase->RollbackTransaction();
  g_AlumStrength.ReLoad();
  EXPECT_EQ(f, 100);
  EXPECT_EQ(edited, "铝材强度表中用户修改的值，非规范规定值");
  check->GetQUNWallStruct()->SetMaterialHorizontal("铝-6063-T5");
  EXPECT_EQ(Value(beam->GetQUNWallCheck(), "BEAM_fSRC"), "铝材强度表，JGJ 102-2003 表5.2.2");
}

// A code change and a table edit reach the members already published: 6063-T6 is f = 150 under
// GB 50429-2007 (表4.3.4) and 140 under JGJ 102-2003 (表5.2.2); after the table editor writes 120
// into the JGJ 102 row and the table is read again, the project publishes 120, the user's value.
// So also while the library's reads are kept (a book being written), which keeps the members'
// strength rows as well; an emptied table leaves the strengths undefined.
TEST_F(Members, ACodeChangeOrATableEditReachesThePublishedStrengths) {
  auto* beam = new QUNBeamInfo(check);
  beam->GetProfileBase()->SetThickness(2.5);
  check->GetQUNWallStruct()->SetMaterialHorizontal("铝-6063-T6");
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "reads kept" : "reads not kept");
    std::optional<calccore::LibraryReadScope> reads;
    if (kept) reads.emplace();
    project->SetAlumCodeID(2);
    EXPECT_EQ(Value(check, "BEAM_f"), "150");
    project->SetAlumCodeID(1);
    EXPECT_EQ(Value(check, "BEAM_f"), "140");
    EXPECT_EQ(Value(check, "BEAM_fSRC"), "铝材强度表，JGJ 102-2003 表5.2.2");
    ASSERT_TRUE(UseShippedTemplatesCopy(EditedCopy()));
    ASSERT_TRUE(g_pDataBase->BeginTransaction());
    ASSERT_TRUE(
        g_pDataBase->Execute("UPDATE 铝材强度表 SET f = 120, 来源 = '用户修改' "
                             "WHERE 牌号 = '铝-6063' AND 状态 = 'T6' AND CODEID = 1"));
    QUNGlobalInfos::ReloadStrengthTable(g_AlumStrength);
    project->PublishAll();
    const std::string f = Value(check, "BEAM_f"), source = Value(check, "BEAM_fSRC");
    g_pDataBase->RollbackTransaction();
    QUNGlobalInfos::ReloadStrengthTable(g_AlumStrength);
    EXPECT_EQ(f, "120");
    EXPECT_EQ(source, "铝材强度表中用户修改的值，非规范规定值");
    g_AlumStrength.Clear();
    project->PublishAll();
    EXPECT_FALSE(check->GetInterpreter()->isDefined("BEAM_f"));
    QUNGlobalInfos::ReloadStrengthTable(g_AlumStrength);
    project->PublishAll();
    EXPECT_EQ(Value(check, "BEAM_f"), "140");
  }
}

TEST_F(Members, PanelDivisionPublishesAndStreams) {
  QUNWinDivideInfo d;
  EXPECT_EQ(Run([&] { d.ProcessInfo(check); }),
            (Statements{"MCV_INFO=[1,1,1,1]", "MCV_FGINFO=[[1],[1]]", "MCV_FGLEFT=[[1]]", "MCV_FGRIGHT=[[1]]"}));
  EXPECT_EQ(d.GetMCString(), "左宽:1m,右宽:1m,高:1m");
  QUNDoubleArray mc;
  for (double v : {1.2, 0.0, 1.5, 3.6}) mc.append(v);
  d.SetMcInfo(mc);
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    d.Serialize(out);
  }
  mem.Seek(0, 0);
  QUNWinDivideInfo back;
  back.SetMcInfo(QUNDoubleArray());
  {
    CbArchive in(mem, false);
    back.Serialize(in);
  }
  EXPECT_EQ(back.GetMCString(), "左宽:1.2m,右宽:1.5m,高:3.6m");
  // A stored version of 0 carries no arrays.
  QUNMemFile zero;
  {
    CbArchive out(zero, true);
    out << 0;
  }
  zero.Seek(0, 0);
  CbArchive in(zero, false);
  back.Serialize(in);
  EXPECT_EQ(back.GetVersion(), 0);
  EXPECT_EQ(back.GetMCString(), "左宽:1.2m,右宽:1.5m,高:3.6m");
}

TEST(WindowHorizontalDivision, KeepsItsValuesAndCopiesThem) {
  QUNWinHDivInfo d;
  EXPECT_EQ(d.GetVersion(), 1);
  EXPECT_EQ(d.GetMcInfo().length(), 4);
  EXPECT_EQ(QUNWinDivideInfo::GetADArrayString(d.GetMcfgInfo()), "[[1],[1]]");
  QUNDoubleArray mc;
  for (double v : {0.9, 0.0, 0.9, 2.4}) mc.append(v);
  QUNADoubleArray rows;
  rows.append(mc);
  d.SetMcInfo(mc);
  d.SetMcfgInfo(rows);
  QUNWinHDivInfo copy(d), fromPointer(&d), assigned;
  assigned = d;
  d.SetMcInfo(QUNDoubleArray());  // the copies keep their own arrays
  for (const QUNWinHDivInfo* c : {&copy, &fromPointer, &assigned}) {
    EXPECT_EQ(c->GetMcInfo().length(), 4);
    EXPECT_DOUBLE_EQ(c->GetMcInfo()[3], 2.4);
    EXPECT_EQ(QUNWinDivideInfo::GetADArrayString(c->GetMcfgInfo()), "[[0.9,0,0.9,2.4]]");
  }
}

TEST_F(Members, EndMemberWeldAndStabilityFactorPublishAndStream) {
  StatementLog log;
  auto* link = new QUNLinkPole(check);
  auto* weld = new QUNLinkPoleWeld(check);
  auto* stab = new QUNStabilityFactor(check);
  const Statements s = log.Of(check);
  auto has = [&](const std::string& t) { return std::count(s.begin(), s.end(), t) == 1; };
  EXPECT_TRUE(has("LINKPOLE_LengthVY=0.3") && has("LINKPOLE_LengthVX=0.3") && has("LINKPOLE_Length=0.3"));
  EXPECT_TRUE(has("LINKPOLE_MATERIAL='钢-Q235'") && has("LINKPOLE_f=215"));
  EXPECT_FALSE(has("LINKPOLE_N=10"));  // forces wait for the pre-processing
  EXPECT_TRUE(has("LPWELD_Hf=7") && has("LPWELD_LengthVX=180") && has("LPWELD_LengthVY=180"));
  EXPECT_TRUE(has("LINKPOLE_PRODESC='端接构件断面图'") && has("LPWELD_PRODESC='焊缝断面图'"));
  // The factor's inputs come before its section.
  const auto lx = std::find(s.begin(), s.end(), "STABFACTOR_LX=4");
  const auto sec = std::find(s.begin(), s.end(), "STABFACTOR_SEC='b类'");
  const auto area = std::find(s.begin(), s.end(), "STABFACTOR_Area=10");
  EXPECT_TRUE(lx < sec && sec < area && area != s.end());
  EXPECT_EQ(Run([&] { link->PreProcessInfo(); }),
            (Statements{"LINKPOLE_MX=0", "LINKPOLE_MY=0", "LINKPOLE_VY=10", "LINKPOLE_VX=10", "LINKPOLE_N=10"}));
  EXPECT_EQ(Run([&] { weld->PreProcessInfo(); }),
            (Statements{"LPWELD_MX=1", "LPWELD_MY=1", "LPWELD_VY=10", "LPWELD_VX=10", "LPWELD_N=10"}));
  const std::vector<std::pair<std::function<void()>, Statements>> cases{
      {[&] { link->SetVX(11); }, {"LINKPOLE_VX=11"}},
      {[&] { link->SetVY(12); }, {"LINKPOLE_VY=12"}},
      {[&] { link->SetMX(1.5); }, {"LINKPOLE_MX=1.5"}},
      {[&] { link->SetMY(2.5); }, {"LINKPOLE_MY=2.5"}},
      {[&] { link->SetDistOfVX(0.25); }, {"LINKPOLE_LengthVX=0.25"}},
      {[&] { link->SetDistOfVY(0.35); }, {"LINKPOLE_LengthVY=0.35"}},
      {[&] { link->SetLength(0.5); }, {"LINKPOLE_Length=0.5"}},
      {[&] { link->SetN(12); }, {"LINKPOLE_N=12"}},
      {[&] { weld->SetVX(9); }, {"LPWELD_VX=9"}},
      {[&] { weld->SetVY(8); }, {"LPWELD_VY=8"}},
      {[&] { weld->SetMX(3); }, {"LPWELD_MX=3"}},
      {[&] { weld->SetN(7); }, {"LPWELD_N=7"}},
      {[&] { weld->SetLengthVX(150); }, {"LPWELD_LengthVX=150"}},
      {[&] { weld->SetLengthVY(160); }, {"LPWELD_LengthVY=160"}},
      {[&] { stab->SetLy(3.5); }, {"STABFACTOR_LY=3.5"}},
      {[&] { link->SetMaterial("Q345"); },
       {"LINKPOLE_MATERIAL='Q345'", "LINKPOLE_f=305", "LINKPOLE_fv=175", "LINKPOLE_E=206000",
        "LINKPOLE_fSRC='钢材强度表，GB 50017-2017 表4.4.1'", "LINKPOLE_MATKIND='钢'", "LINKPOLE_MATNAME='钢-Q345'"}},
      {[&] { weld->SetHf(8); }, {"LPWELD_Hf=8"}},
      {[&] { weld->SetMY(2); }, {"LPWELD_MY=2"}},
      {[&] { stab->SetLx(3); }, {"STABFACTOR_LX=3"}},
      {[&] { stab->SetSecType("c类"); }, {"STABFACTOR_SEC='c类'"}},
      // The factor's own steel, its yield strength read by its step from the row named here.
      {[&] { stab->SetMaterial("Q345"); },
       {"STABFACTOR_MATERIAL='Q345'", "STABFACTOR_f=305", "STABFACTOR_fv=175", "STABFACTOR_E=206000",
        "STABFACTOR_fSRC='钢材强度表，GB 50017-2017 表4.4.1'", "STABFACTOR_MATKIND='钢'",
        "STABFACTOR_MATNAME='钢-Q345'"}},
  };
  for (const auto& [change, expected] : cases) EXPECT_EQ(Run(change), expected) << expected[0];
  EXPECT_EQ(link->GetResultGeneratorCount(), 3);
  EXPECT_EQ(weld->GetResultGeneratorCount(), 2);
  EXPECT_EQ(stab->GetResultGeneratorCount(), 2);
  // 353: the member's length is not yet stored; 231: the section class is not.
  calccore::ScopedStoreVersion older(353);
  auto loaded = RoundTrip(*project);
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  auto* link2 = dynamic_cast<QUNLinkPole*>(c->GetTheObject(QUNLinkPole::Desc(), ""));
  auto* stab2 = dynamic_cast<QUNStabilityFactor*>(c->GetTheObject(QUNStabilityFactor::Desc(), ""));
  ASSERT_TRUE(link2 && stab2);
  EXPECT_EQ(stab2->GetMaterial(), "钢-Q235");  // before 480 a factor was Q235's
  EXPECT_EQ(link2->GetLength(), 0.3);
  EXPECT_EQ(link2->GetDistOfVX(), 0.25);
  EXPECT_EQ(link2->GetMaterial(), "Q345");
  EXPECT_EQ(stab2->GetSecType(), "c类");
  // 352: the weld keeps every default.
  {
    calccore::ScopedStoreVersion older352(352);
    auto loaded352 = RoundTrip(*project);
    QUNWallCheck* c352 = loaded352->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    auto* weld2 = dynamic_cast<QUNLinkPoleWeld*>(c352->GetTheObject(QUNLinkPoleWeld::Desc(), ""));
    ASSERT_TRUE(weld2);
    EXPECT_EQ(weld2->GetHf(), 7);
    EXPECT_EQ(weld2->GetLengthVX(), 180);
    EXPECT_EQ(weld2->GetMX(), 1);
  }
  {
    calccore::ScopedStoreVersion current(480);
    auto loaded480 = RoundTrip(*project);
    auto* stab480 = dynamic_cast<QUNStabilityFactor*>(
        loaded480->GetFirstQUNWallStruct()->GetFirstQUNWallCheck()->GetTheObject(QUNStabilityFactor::Desc(), ""));
    ASSERT_TRUE(stab480);
    EXPECT_EQ(stab480->GetMaterial(), "Q345");
  }
  calccore::ScopedStoreVersion older231(231);
  auto loaded231 = RoundTrip(*project);
  c = loaded231->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  stab2 = dynamic_cast<QUNStabilityFactor*>(c->GetTheObject(QUNStabilityFactor::Desc(), ""));
  EXPECT_EQ(stab2->GetLx(), 3);
  EXPECT_EQ(stab2->GetSecType(), "b类");
}

// On a framed curtain wall the members give the load object their subordinate areas.
TEST_F(Members, WidthsHeightsAndSpansSetTheLoadObjectsAreas) {
  auto* load = new QUNLoadInfoPHB(check);
  auto* pole = new QUNPole(check);
  auto* beam = new QUNBeamInfo(check);
  pole->SetLeftWidth(1.2);
  pole->SetRightWidth(1.4);
  pole->SetHighOfStandLayer(3.6);
  EXPECT_DOUBLE_EQ(load->GetSubordinationAreaPole(), (1.2 + 1.4) * 3.6 * 0.5);
  beam->SetUpHeight(1.5);
  beam->SetCalcLength(1.2);
  EXPECT_DOUBLE_EQ(load->GetSubordinationAreaBeam(), (1.5 + 2.0) * 1.2 * 0.5);
  // Another kind of wall: the member changes only itself.
  auto* other = new QUNWallStruct(project.get(), "杂项");
  other->LoadSchema(QUNSchema_SingleCalc::Desc());
  auto* c = new QUNWallCheck(other, "点");
  auto* load2 = new QUNLoadInfoPHB(c);
  const double before = load2->GetSubordinationAreaPole();
  (new QUNPole(c))->SetLeftWidth(3);
  EXPECT_EQ(load2->GetSubordinationAreaPole(), before);
}

// Every owner state of the real objects on a realistic check point (library sections, the
// shipped templates): every symbol the step rules of these families can produce is met, has a
// row and expands without an error.
TEST_F(Members, TheStepRulesFindAndExpandARowForEverySymbolInEveryOwnerState) {
  auto* pole = new QUNPole(check);
  pole->SetCalcLength(3.6);
  pole->SetSecMaterial("铝-6063-T5");
  ASSERT_TRUE(pole->GetProfileBase()->SetProID(5));
  ASSERT_TRUE(pole->GetCompoundProfileBase()->SetProID(22));
  auto* beam = new QUNBeamInfo(check);
  beam->SetCalcLength(1.5);
  beam->SetSecMaterial("铝-6063-T5");
  ASSERT_TRUE(beam->GetProfileBase()->SetProID(14));
  ASSERT_TRUE(beam->GetCompoundProfileBase()->SetProID(11));
  auto* link = new QUNLinkPole(check);
  ASSERT_TRUE(link->GetProfileBase()->SetProID(22));
  auto* weld = new QUNLinkPoleWeld(check);
  auto* stab = new QUNStabilityFactor(check);
  ASSERT_TRUE(stab->GetProfileBase()->SetProID(21));
  auto* insu = new QUNInsulationProfileProp(check);
  for (QUNInfoBase* o : std::vector<QUNInfoBase*>{pole, beam, link, weld, stab, insu}) o->PreProcessInfo();
  QUNPoleDivInfo standing;
  standing.SetContext("version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 3.6 1 0 0\nelementlist\n"
                      "0 0 1 0\nforcetype 0\n#End of file\n");
  std::set<std::string> met;
  auto solveAll = [&](const std::string& state) {
    for (QUNInfoBase* o : std::vector<QUNInfoBase*>{pole, beam, link, weld, stab, insu})
      for (QUNResultGenerator* step = o->GetFirstResultGenerator(); step; step = o->GetNextResultGenerator(step)) {
        const std::string name = step->GetClassRegistration()->GetClassName();
        const auto symbol = calccore::StepSymbol(name, calccore::StepSituationOf(*step));
        ASSERT_TRUE(symbol) << name;
        met.insert(*symbol);
        EXPECT_EQ(step->Solve(), 1) << state << " " << *symbol;
        EXPECT_EQ(step->GetError(), "") << state << " " << *symbol;
      }
  };
  for (int book : {0, 1})
    for (int index : {0, 1})
      for (int mode : {0, 1})
        for (int sec : {0, 1, 2})
          for (int variant : {0, 1}) {
            XPlot::g_bEmfOut = book;
            check->SetCalcIndex(index);
            pole->SetCalcMode(mode);
            pole->SetSecType(sec);
            pole->SetPoleFixedMode(variant);
            if (mode == 1 && variant) pole->SetPoleDivInfo(standing);
            beam->SetCalcMode(mode);
            beam->SetSecType(sec);
            beam->SetBeamDivInfo(variant ? QUNWinBeamDivInfo(1.5, 2, 0, 0, 1) : QUNWinBeamDivInfo(1.5, 0, 0, 0, 1));
            beam->SetCalcWTRatio(variant);
            insu->GetProfileBase()->SetProID(variant ? 28 : 1);
            solveAll("book " + std::to_string(book) + " index " + std::to_string(index) + " mode " +
                     std::to_string(mode) + " section " + std::to_string(sec) + " variant " + std::to_string(variant));
          }
  // The factor reads back as the interpreter writes it.
  EXPECT_EQ(stab->GetCalcStabFactor(), Value(check, "STABFACTOR_fai"));
  EXPECT_NE(stab->GetCalcStabFactor().find("0."), std::string::npos);
  // Every symbol the catalogue gives these families was met.
  std::ifstream inc(std::string(LUMORA_SOURCE_DIR) + "/kernel/framework/src/StepCatalogueData.inc");
  std::stringstream text;
  text << inc.rdbuf();
  const std::string all = text.str();
  const std::regex row(
      R"(\{"QUNCalc_(Pole|Beam|LinkPole|Stability|InsulationProfileProp)[A-Za-z]*", StepCase::\w+, \{([^}]*)\}\})");
  const std::regex sym("\"([^\"]+)\"");
  std::set<std::string> listed;
  for (auto r = std::sregex_iterator(all.begin(), all.end(), row); r != std::sregex_iterator(); ++r) {
    const std::string list = (*r)[2];
    for (auto m = std::sregex_iterator(list.begin(), list.end(), sym); m != std::sregex_iterator(); ++m)
      listed.insert((*m)[1]);
  }
  ASSERT_GT(listed.size(), 60u);
  for (const std::string& s : listed) EXPECT_TRUE(met.count(s)) << "never produced: " << s;
}

}  // namespace
