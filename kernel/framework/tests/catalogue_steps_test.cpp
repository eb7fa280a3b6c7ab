// The catalogue's step classes on real design objects: registrations, calc types through the
// stream's version gates, and the template each Solve loads for its owner's state.
#include "KernelTestKit.h"

#include <calccore/Steps.h>
#include <sketchlib/XPlot.h>

namespace {

// A design object answering the state the member, glass and anchor steps read.
class StateItem : public TestItemB, public QUNStepOwnerState {
 public:
  // Each getter returns a public field the test can change between two Solve calls on the same
  // step. All fields start at 0, and only IsEmbeddedPlate is fixed.
  explicit StateItem(QUNWallCheck* check) : TestItemB(check) {}
  int GetCalcMode() const override { return calcMode; }
  int GetSecType() const override { return secType; }
  int GetSupportSide() const override { return supportSide; }
  int GetGlassStructure() const override { return glassStructure; }
  bool IsEmbeddedPlate() const override { return true; }
  int GetAnchorFixedMode() const override { return fixedMode; }
  int calcMode = 0, secType = 0, supportSide = 0, glassStructure = 0, fixedMode = 0;
};

// The fixture deletes only project. The check, its structure and the owner are created with plain
// new under their parents, so a test must not use check or owner after project is reset.
class CatalogueSteps : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // objects below would be built on a half-prepared kernel.
    if (HasFatalFailure()) return;
    project = std::make_unique<QUNWallContext>("工程");
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
    owner = new StateItem(check);
  }
  void TearDown() override {
    // The flag is static and outlives the test. Clearing it here keeps a test that stops early
    // from leaving it on for the next one.
    XPlot::g_bEmfOut = false;
    project.reset();
    KernelFixture::TearDown();
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
  StateItem* owner = nullptr;
};

}  // namespace

TEST_F(CatalogueSteps, EveryStepClassIsRegisteredWithItsCalcType) {
  for (const auto& info : calccore::StepClasses()) {
    const CbClassRegistration* r = CbClassRegistration::Find(info.className);
    ASSERT_NE(r, nullptr) << info.className;
    std::unique_ptr<CbObject> o(r->CreateObject());
    auto* step = dynamic_cast<QUNResultGenerator*>(o.get());
    ASSERT_NE(step, nullptr) << info.className;
    EXPECT_EQ(step->GetCalcIndex(), info.calcType) << info.className;
    EXPECT_EQ(step->IsA(), QUNResultGenerator::Desc()) << info.className;  // no record of their own
  }
  // Steps on the stack end with the test body, before TearDown destroys their owner.
  QUNCalc_BoltLink_JLN1 jln1(owner);
  EXPECT_EQ(jln1.IsAdaptorJL_N(), 1);
  EXPECT_EQ(jln1.IsAdaptorNMV() + jln1.IsAdaptorJL_NM() + jln1.IsAdaptorLL_N() + jln1.IsAdaptorLL_NM(), 0);
  QUNCalc_BoltLink_DbNMVP dbl(owner);
  EXPECT_EQ(dbl.IsAdaptorJL_N() + dbl.IsAdaptorJL_NM() + dbl.IsAdaptorLL_N() + dbl.IsAdaptorLL_NM() + dbl.IsAdaptorNMV(), 0);
  EXPECT_EQ(QUNCalc_PolePreCalc(owner).IsCalc_PolePreCalc(), 1);
  EXPECT_EQ(QUNCalc_PoleStrength(owner).IsCalc_PolePreCalc(), 0);
  EXPECT_EQ(QUNCalc_GlassArea(owner).GetMaxCalCount(), 8);
}

TEST_F(CatalogueSteps, CalcTypeReadOnlyWhenTheVersionHoldsIt) {
  struct Case {
    int version;
    int expected;  // calc type read back after SetCalcType(9)
  };
  // 69 and 68 stand on either side of the gate: the stored 9 comes back at 69, while at 68 the
  // loaded step reports 0.
  for (const Case c : {Case{476, 9}, Case{69, 9}, Case{68, 0}}) {
    auto* weld = new QUNCalc_WeldingAngleNV(owner);
    weld->SetCalcType(9);
    std::unique_ptr<QUNWallContext> loaded;
    {
      // The forced version must cover both the writing and the reading inside RoundTrip, and it
      // ends with this block so that it does not reach the next pass.
      calccore::ScopedStoreVersion forced(c.version);
      loaded = RoundTrip(*project);
    }
    ASSERT_NE(loaded, nullptr);
    // -1 matches no expected value, so a step lost in the round trip fails even where 0 is
    // expected.
    int found = -1;
    QUNWallContext::QUNWallContextObjectIterator it(loaded.get());
    while (QUNWallContextObject* o = ++it)
      if (auto* w = dynamic_cast<QUNCalc_WeldingAngleNV*>(o)) found = w->GetCalcIndex();
    EXPECT_EQ(found, c.expected) << c.version;
    // Left in place, this step would be stored again in the next pass, and found would come from
    // whichever one the iterator visits last.
    delete weld;
  }
  // Bonded-rebar steps never store a calc type.
  new QUNCalc_ChemBoltShear(owner);
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_NE(loaded, nullptr);
  QUNWallContext::QUNWallContextObjectIterator it(loaded.get());
  int found = -1;
  while (QUNWallContextObject* o = ++it)
    if (auto* s = dynamic_cast<QUNCalc_ChemBoltShear*>(o)) found = s->GetCalcIndex();
  // Nothing here sets a calc type on the step, so the 2 is the class's own value.
  EXPECT_EQ(found, 2);
}

TEST_F(CatalogueSteps, SolveLoadsTheTemplateOfTheOwnersState) {
  // Each template's caption is its own symbol, so the caption after Solve tells which template was
  // loaded.
  for (const char* symbol : {"POLESTRENGTH", "POLEDHSTRENGTH", "MG_POLEDHSTRENGTH", "ANCHORAREAY",
                             "MG_ANCHORAREALJD", "LOAD_WINDSTANDCALC2006", "WSTRENGTHTWOSIDETHREELAYER"})
    AddTemplate(symbol, symbol, std::string("row ") + symbol);
  auto solved = [](QUNResultGenerator& step) {
    // The lambda returns a value, which rules out ASSERT_EQ, as that macro needs a void function.
    EXPECT_EQ(step.Solve(), 1);
    return step.GetCaption();
  };
  QUNCalc_PoleStrength pole(owner);
  EXPECT_EQ(solved(pole), "POLESTRENGTH");
  owner->calcMode = 1;
  owner->secType = 2;
  EXPECT_EQ(solved(pole), "POLEDHSTRENGTH");
  XPlot::g_bEmfOut = true;
  EXPECT_EQ(solved(pole), "MG_POLEDHSTRENGTH");

  QUNCalc_AnchorArea area(owner);
  // The EMF flag is still on from the pole case, hence the MG_ prefix in the expected symbol.
  check->SetCalcIndex(1);
  EXPECT_EQ(solved(area), "MG_ANCHORAREALJD");
  XPlot::g_bEmfOut = false;
  check->SetCalcIndex(0);
  owner->fixedMode = 1;
  EXPECT_EQ(solved(area), "ANCHORAREAY");

  QUNCalc_GlassStrength glass(owner);
  owner->supportSide = 2;
  owner->glassStructure = 3;
  EXPECT_EQ(solved(glass), "WSTRENGTHTWOSIDETHREELAYER");

  project->SetLoadCodeYear(2006);
  QUNCalc_LoadWinStand wind(owner);
  EXPECT_EQ(solved(wind), "LOAD_WINDSTANDCALC2006");
}

TEST_F(CatalogueSteps, ProjectDescriptionKeepsItsTextInBriefMode) {
  AddTemplate("PROJECTDESCOTHERS", "其他说明", "说明");
  QUNCalc_ProjectDescOthers step(owner);
  EXPECT_EQ(step.Solve(), 1);
  EXPECT_EQ(step.GetCaption(), "其他说明");
  check->SetCalcIndex(1);
  // The same symbol gets a new caption after the first Solve. The old caption below shows that
  // Solve at calc index 1 still returns 1 but leaves the step's text alone.
  AddTemplate("PROJECTDESCOTHERS", "changed", "changed");
  EXPECT_EQ(step.Solve(), 1);
  EXPECT_EQ(step.GetCaption(), "其他说明");
}
