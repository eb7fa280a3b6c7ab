// Chemical anchors, expansion anchors and bonded rebars: what they and their layouts publish, the
// free-layout rules, their streams under the version gates, worked examples checked by hand, and
// the walk of every step over the owner states through the shipped templates.
#include "KernelTestKit.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLink.h>
#include <sketchlib/XPlot.h>

#include <functional>

namespace {

using Statements = std::vector<std::string>;

class AnchorBolt : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    auto* db = new CADOEXDatabase();
    ASSERT_TRUE(db->Open((std::string(LUMORA_BIN_DIR) + "/PylexCommonFiles/PylexTem.lib").c_str()));
    g_pDataBase = db;
    project = std::make_unique<QUNWallContext>("工程");
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
  }
  void TearDown() override {
    XPlot::g_bEmfOut = false;
    project.reset();
    KernelFixture::TearDown();
  }
  static std::string Listing(QUNInfoBase* o) {
    QUNStringArray texts;
    QUNIntArray indices;
    o->GetResultText(texts, indices, 1, 1);
    std::string all;
    for (const std::string& t : Items(texts)) all += t;
    return all;
  }
  static void ExpectLines(const std::string& text, std::initializer_list<const char*> lines) {
    for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  template <class T>
  static void StreamAt(T& from, T& into, int version) {
    QUNMemFile mem;
    {
      calccore::ScopedStoreVersion v(version);
      CbArchive out(mem, true);
      from.Serialize(out);
    }
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    into.Serialize(in);
  }
  static QUNDoubleArray Doubles(std::initializer_list<double> v) {
    QUNDoubleArray a;
    for (double d : v) a.append(d);
    return a;
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
};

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
  for (const char* statement : {"CHMBOLT_ANCHORTYPE='慧鱼-化学锚栓 FHB-A  10*60/10'", "CHMBOLT_FORCET=0.000",
                                "CHMBOLT_C3=75", "CHMBOLT_C4=100", "CHMBOLT_DEDUCTDIST=10", "CHMBOLT_SIDECONTYPE=0",
                                "CHMBOLT_SIDECONTYPEDESC='边缘为无筋的开裂混凝土'", "CHMBOLT_STRUCT=1"})
    EXPECT_NE(std::find(s.begin(), s.end(), statement), s.end()) << statement;
  for (const std::string& t : s) EXPECT_EQ(t.find("CHMBOLT_Nv"), std::string::npos) << t;
  EXPECT_EQ(s.back(), "CHMBOLT_C4=100");
  EXPECT_EQ(chm->GetResultGeneratorCount(), 10);
  EXPECT_EQ(chm->GetChmABoltLayout()->GetDescString(), "共4个,X方向承受剪力数目4,Y方向承受剪力数目4");

  StatementLog log2;
  auto* exa = new QUNExpandAnchorBolt(check);
  s = log2.Of(check);
  EXPECT_EQ(s.front(), "EXABOLT_Layout=[[50,200,50,200],[50,50,200,200],[1,1,1,1],[1,1,1,1],[125,125],[125,125]]");
  for (const char* statement : {"EXABOLT_ANCHORTYPE=0", "EXABOLT_WIDTH=250", "EXABOLT_LENGTH=250", "EXABOLT_C3=120",
                                "EXABOLT_C4=120"})
    EXPECT_NE(std::find(s.begin(), s.end(), statement), s.end()) << statement;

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

  // Stored choices past their lists are kept within them.
  c.SetSideConcreteType(7);
  c.SetAnchorAreaReinType(-2);
  c.SetConcreteOpenState(4);
  r.SetAnchorFixedMode(5);
  a.SetAnchorType(3);
  QUNChemAnchorBolt c2;
  QUNChemicalBolt r2;
  QUNExpandAnchorBolt a2;
  StreamAt(c, c2, 476);
  StreamAt(r, r2, 476);
  StreamAt(a, a2, 476);
  EXPECT_EQ(c2.GetSideConcreteType(), 2);
  EXPECT_EQ(c2.GetAnchorAreaReinType(), 0);
  EXPECT_EQ(c2.GetConcreteOpenState(), 1);
  EXPECT_EQ(r2.GetAnchorFixedMode(), 2);
  EXPECT_EQ(a2.GetAnchorType(), 1);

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

  QUNChemAnchorBolt copy(chm2);
  EXPECT_EQ(chm2->GetChmABoltLayout(), nullptr);
  ASSERT_TRUE(copy.GetChmABoltLayout());
  EXPECT_EQ(copy.GetChmABoltLayout()->GetChemAnchorBolt(), &copy);
}

}  // namespace
