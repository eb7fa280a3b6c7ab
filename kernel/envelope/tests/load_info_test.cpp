// The load objects: what they publish, the positions' shape coefficients by code year, their
// streams, and the dead weight the glass pane writes into them.
#include "KernelTestKit.h"

#include <calccore/QUNGlass.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNSchema.h>
#include <calccore/Steps.h>

#include <functional>

namespace {

using Statements = std::vector<std::string>;
using LoadInfo = CheckPointFixture;

// A new load object publishes exactly these statements in exactly this order, because the vectors
// are compared element by element. A field added to the publishing, or moved within it, needs the
// same change here. The values are also the defaults that later tests rely on, such as
// LOAD_BWEIGHT=0.5 and ψE=0.5.
const Statements kAll{"LOAD_SUBAREA=1",
                      "LOAD_SHAPECOEFPOS=1",
                      "LOAD_SHAPECOEFNEG=-1",
                      "LOAD_INNERCALC=0",
                      "LOAD_IMPORTANTCOEF=1",
                      "LOAD_ELEVATION=10",
                      "LOAD_CLOSED=1",
                      "LOAD_BWEIGHT=0.5",
                      "LOAD_GIVENSHAPECOEF=0",
                      "LOAD_SHAPECOEFP=1.2",
                      "LOAD_SHAPECOEFN=-1.2",
                      "LOAD_SUBAREAPOLE=4",
                      "LOAD_SUBAREABEAM=1",
                      "LOAD_HASBEAMAREA=0",
                      "LOAD_HASPOLEAREA=0",
                      "LOAD_WINDPOS=0",
                      "LOAD_INTERFACTOR=1",
                      "LOAD_SCALEFACTOR=1",
                      "ψE=0.5",
                      "LOAD_AREAKEPT=0",
                      "LOAD_WEIGHTKEPT=0"};

TEST_F(LoadInfo, PublishesEveryFieldButThePositionAndCreatesItsSteps) {
  // The log has to be open before the object is made, since the statements are published during
  // construction.
  StatementLog log;
  auto* load = new QUNLoadInfo(check);
  EXPECT_EQ(log.Of(check), kAll);
  ASSERT_EQ(load->GetResultGeneratorCount(), 4);
  std::vector<int> types;
  for (QUNResultGenerator* s = load->GetFirstResultGenerator(); s; s = load->GetNextResultGenerator(s))
    types.push_back(s->GetCalcIndex());
  EXPECT_EQ(types, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(load->GetCalcTitle(), "荷载计算");
  EXPECT_EQ(load->GetDesc(), "荷载计算");

  // The setters run in turn on the same object, and each must publish exactly one statement.
  // Closed is published as a flag: 0.0 gives 0, while 0.3 gives 1 and not 0.3.
  const struct {
    std::function<void()> set;
    const char* statement;
  } cases[] = {
      {[&] { load->SetClosed(0.0); }, "LOAD_CLOSED=0"},
      {[&] { load->SetClosed(0.3); }, "LOAD_CLOSED=1"},
      {[&] { load->SetElevation(100); }, "LOAD_ELEVATION=100"},
      {[&] { load->SetInnerCalc(true); }, "LOAD_INNERCALC=1"},
      {[&] { load->SetEarthQuakeCombCoef(0.6); }, "ψE=0.6"},
      {[&] { load->SetSubordinationAreaPole(4.32); }, "LOAD_SUBAREAPOLE=4.32"},
      {[&] { load->SetInterferenceFactor(1.1); }, "LOAD_INTERFACTOR=1.1"},
  };
  for (const auto& c : cases) {
    StatementLog one;
    c.set();
    EXPECT_EQ(one.Of(check), Statements{c.statement});
  }
  // The source switches publish whether the book calls the value the user's: only where the
  // members or the glass would write it in (here no member does, so the area is always typed).
  StatementLog kept;
  load->SetAutoChangeArea(false);
  load->SetGivenBaseWeight(true);
  EXPECT_EQ(kept.Of(check), (Statements{"LOAD_AREAKEPT=0", "LOAD_WEIGHTKEPT=0"}));
}

TEST_F(LoadInfo, SubclassesSetTheirAreaFlags) {
  const struct {
    std::function<QUNLoadInfo*(QUNWallCheck*)> make;
    bool pole, beam;
  } cases[] = {
      {[](QUNWallCheck* c) { return new QUNLoadInfoB(c); }, false, false},
      {[](QUNWallCheck* c) { return new QUNLoadInfoPB(c); }, true, false},
      {[](QUNWallCheck* c) { return new QUNLoadInfoPHB(c); }, true, true},
  };
  // The three objects share one check point, so each is deleted before the next is made, and the
  // published flags are read while their object still exists.
  for (const auto& c : cases) {
    QUNLoadInfo* load = c.make(check);
    EXPECT_EQ(load->GetHasPoleArea(), c.pole);
    EXPECT_EQ(load->GetHasBeamArea(), c.beam);
    EXPECT_EQ(Value(check, "LOAD_HASPOLEAREA"), c.pole ? "1" : "0");
    EXPECT_EQ(Value(check, "LOAD_HASBEAMAREA"), c.beam ? "1" : "0");
    delete load;
  }
}

TEST_F(LoadInfo, PositionsSetTheLocalShapeCoefficientsByCodeYear) {
  auto* load = new QUNLoadInfo(check);
  const struct {
    long year;
    int position;
    double pos, neg, scale;
  } cases[] = {
      {2006, 2, 0.8, -2.2, 1.0}, {2012, 2, 1.0, -2.0, 1.0}, {2006, 1, 0.8, -1.8, 1.0},
      {2012, 1, 1.0, -1.4, 1.0}, {2006, 3, 0.2, -2.0, 1.0}, {2012, 3, 0.2, -2.0, 1.0},
      {2012, 0, 1.0, -1.0, 1.0},
  };
  for (const auto& c : cases) {
    // Year and position are packed into one number for the failure message: 2012 with position 3
    // shows as 20123.
    SCOPED_TRACE(c.year * 10 + c.position);
    project->SetLoadCodeYear(c.year);
    StatementLog log;
    load->SetLoadpos(c.position);
    EXPECT_DOUBLE_EQ(load->GetShapeCoefPositiveSurface(), c.pos);
    EXPECT_DOUBLE_EQ(load->GetShapeCoefNegativeSurface(), c.neg);
    EXPECT_DOUBLE_EQ(load->GetScalefactor(), c.scale);
    const Statements s = log.Of(check);
    // The index size() - 2 below is unsigned and would wrap round with fewer than two statements,
    // so the test stops here in that case. Only the last two statements are fixed; what comes
    // before them is left open.
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[s.size() - 2], "LOAD_SCALEFACTOR=1");
    EXPECT_EQ(s.back(), "LOAD_POS=" + std::to_string(c.position));
  }
  // Position 4 keeps the coefficients and magnifies them by 1.25, except by the 2006 code.
  load->SetShapeCoefNegativeSurface(-1.2);
  project->SetLoadCodeYear(2012);
  load->SetLoadpos(4);
  EXPECT_DOUBLE_EQ(load->GetShapeCoefNegativeSurface(), -1.2);
  EXPECT_DOUBLE_EQ(load->GetScalefactor(), 1.25);
  // The factor is still 1.25 from the 2012 call, so this shows that position 4 sets it back to 1.0
  // under the 2006 code and does not just leave it alone.
  project->SetLoadCodeYear(2006);
  load->SetLoadpos(4);
  EXPECT_DOUBLE_EQ(load->GetScalefactor(), 1.0);
  // The older selector does not depend on the year.
  load->SetWindPosition(1);
  // The project is still on 2006, where SetLoadpos(1) gave 0.8 and -1.8. The older selector gives
  // 1.0 and -1.4 all the same, the pair SetLoadpos gives for 2012.
  EXPECT_DOUBLE_EQ(load->GetShapeCoefNegativeSurface(), -1.4);
  EXPECT_DOUBLE_EQ(load->GetShapeCoefPositiveSurface(), 1.0);
  load->SetWindPosition(4);
  EXPECT_DOUBLE_EQ(load->GetScalefactor(), 1.25);
}

TEST_F(LoadInfo, StreamsKeepTheirFieldsAndOlderOnesTheDefaults) {
  auto* load = new QUNLoadInfoPHB(check);
  load->SetElevation(100);
  load->SetScalefactor(1.25);
  load->SetInterferenceFactor(1.1);
  load->SetEarthQuakeCombCoef(0.6);
  load->SetLoadpos(3);
  load->SetAutoChangeArea(false);
  // The object found belongs to the loaded project, so the pointer is good only while that project
  // lives, which is why each block below looks it up afresh.
  auto find = [](QUNWallContext& p) {
    QUNWallCheck* c = p.GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    return dynamic_cast<QUNLoadInfo*>(c->GetTheObject(QUNLoadInfoPHB::Desc(), ""));
  };
  {
    auto loaded = RoundTrip(*project);
    QUNLoadInfo* l = find(*loaded);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetElevation(), 100);
    EXPECT_EQ(l->GetLoadpos(), 3);
    EXPECT_EQ(l->GetInterferenceFactor(), 1.1);
    EXPECT_EQ(l->GetEarthQuakeCombCoef(), 0.6);
    EXPECT_FALSE(l->GetAutoChangeArea());
    EXPECT_TRUE(l->GetHasBeamArea());
    // Loading must leave the four steps of a new object, neither losing them nor adding a second
    // set.
    EXPECT_EQ(l->GetResultGeneratorCount(), 4);
  }
  {
    // The scope must be open before RoundTrip so that the project is streamed as version 300. The
    // position, interference factor and combination coefficient set above (3, 1.1 and 0.6) then
    // come back as the defaults 0, 1.0 and 0.5.
    calccore::ScopedStoreVersion v300(300);
    auto loaded = RoundTrip(*project);
    QUNLoadInfo* l = find(*loaded);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetElevation(), 100);
    EXPECT_FALSE(l->GetAutoChangeArea());  // up to AutoChangeArea
    EXPECT_EQ(l->GetWindPosition(), 0);
    EXPECT_EQ(l->GetLoadpos(), 0);
    EXPECT_EQ(l->GetScalefactor(), 1.0);
    EXPECT_EQ(l->GetInterferenceFactor(), 1.0);
    EXPECT_EQ(l->GetEarthQuakeCombCoef(), 0.5);
  }
  // A clone keeps the coefficients the later versions added.
  QUNLoadInfoPHB copy(static_cast<QUNLoadInfoPHB*>(load));
  EXPECT_EQ(copy.GetScalefactor(), load->GetScalefactor());
  EXPECT_EQ(copy.GetInterferenceFactor(), 1.1);
  EXPECT_EQ(copy.GetEarthQuakeCombCoef(), 0.6);
  delete load;  // the copy took its place in the check point, so it is the caller's to delete
}

TEST(SurfaceLoad, TextAndStream) {
  QUNSurfaceLoad load(1.4, 1.0, 1);
  EXPECT_EQ(load.GetLoadString(), "[1.4,1,1]");
  QUNMemFile mem;
  {
    // The block ends the writing archive before the file is rewound and read.
    CbArchive out(mem, true);
    load.Serialize(out);
    out << 0;  // a stream whose version is 0
  }
  mem.Seek(0, 0);
  CbArchive in(mem, false);
  QUNSurfaceLoad back;
  back.Serialize(in);
  EXPECT_EQ(back, load);
  // The second read starts where the first ended, at the lone 0, so the first must have consumed
  // its own record exactly.
  back.Serialize(in);
  EXPECT_EQ(back, load);  // kept its values
}

// The pane's dead weight reaches the PHB object of a framed glass wall, and nothing else.
class GlassWeight : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // project would be built on a kernel that did not start.
    if (HasFatalFailure()) return;
    project = std::make_unique<QUNWallContext>("工程");
  }
  void TearDown() override {
    // Members are destroyed only after TearDown has run, so the project is released by hand while
    // the base fixture is still up.
    project.reset();
    KernelFixture::TearDown();
  }
  QUNWallCheck* MakeCheck(bool framed) {
    auto* s = new QUNWallStruct(project.get(), framed ? "幕墙" : "杂项");
    // The schema is loaded before the check point is made, so the check point is created in a wall
    // that already has it.
    if (!framed) s->LoadSchema(QUNSchema_SingleCalc::Desc());
    return new QUNWallCheck(s, "点");
  }
  std::unique_ptr<QUNWallContext> project;
};

TEST_F(GlassWeight, GoesToThePhbObjectOfAFramedWallOnly) {
  QUNWallCheck* c = MakeCheck(true);
  auto* b = new QUNLoadInfoB(c);
  auto* phb = new QUNLoadInfoPHB(c);
  auto* pb = new QUNLoadInfoPB(c);
  auto* g = new QUNGlass(c);
  // Three-layer 6 + 5 + 6 mm: 25.6 x 17 x 0.001 = 0.4352 kN/m².
  g->SetThicknessOfMGlass(5);
  g->SetGlassStructure(3);
  // The B object was made first and the PB object last, yet the weight goes to the PHB one: the
  // class decides, not the order of creation.
  EXPECT_DOUBLE_EQ(phb->GetBaseWeight(), 0.4352);
  EXPECT_DOUBLE_EQ(b->GetBaseWeight(), 0.5);
  EXPECT_DOUBLE_EQ(pb->GetBaseWeight(), 0.5);
  // Single pane 8 mm, whatever the inner pane: 25.6 x 8 x 0.001 = 0.2048.
  g->SetThicknessOfOuter(8);
  g->SetGlassStructure(0);
  EXPECT_DOUBLE_EQ(phb->GetBaseWeight(), 0.2048);
  EXPECT_EQ(Value(c, "LOAD_BWEIGHT"), "0.2048");
  // With the PHB object gone, the next change of the pane writes to the B object, although the PB
  // one is still there.
  delete phb;
  g->SetGlassStructure(1);  // 8 + 6 mm into the B object now
  // The inner pane kept its 6 mm through the single-pane setting, so 8 + 6 = 14 mm gives 0.3584
  // kN/m².
  EXPECT_DOUBLE_EQ(b->GetBaseWeight(), 25.6 * 14 * 0.001);

  QUNWallCheck* other = MakeCheck(false);
  auto* l = new QUNLoadInfoPHB(other);
  (new QUNGlass(other))->SetGlassStructure(0);
  // A single 6 mm pane would have written 25.6 x 6 x 0.001 = 0.1536; the default 0.5 shows that
  // nothing was written.
  EXPECT_DOUBLE_EQ(l->GetBaseWeight(), 0.5);
}

}  // namespace
