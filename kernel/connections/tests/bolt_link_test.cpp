// Bolt groups and the through-bolt anchor plate: what they and their layouts publish, the layout
// rules, their streams under the version gates, and their steps expanded through the shipped
// templates with worked examples checked by hand.
#include "ShippedTemplatesFixture.h"

#include <calccore/FormatVersion.h>
#include <calccore/QUNBoltLink.h>
#include <sketchlib/XPlot.h>

#include <functional>

namespace {

using Statements = std::vector<std::string>;

using BoltLink = ShippedTemplatesFixture;

TEST_F(BoltLink, NewGroupsPublishLayoutThenDataInOrder) {
  StatementLog log;
  auto* jln = new QUNBoltLinkJL_N(check);
  EXPECT_EQ(log.Of(check), (Statements{"BOLTLKJLN_Layout=[[50,50],[2,2],[100,100],0]", "BOLTLKJLN_BT=8",
                                       "BOLTLKJLN_TT=8", "BOLTLKJLN_MT=8", "BOLTLKJLN_Length=200", "BOLTLKJLN_D0=9",
                                       "BOLTLKJLN_D=8", "BOLTLKJLN_Width=200", "BOLTLKJLN_Simple=1",
                                       "BOLTLKJLN_ForceN=10", "BOLTLKJLN_BOLTM='C级普通螺栓-4.8级'"}));
  EXPECT_EQ(jln->GetResultGeneratorCount(), 2);
  EXPECT_EQ(jln->GetFirstResultGenerator()->GetCalcIndex(), 0);  // JLN before JLN1

  StatementLog log2;
  new QUNBoltLinkLL_NM(check);
  const Statements ll = log2.Of(check);
  ASSERT_EQ(ll.size(), 13u);
  EXPECT_EQ(Statements(ll.begin() + 8, ll.end()),
            (Statements{"BOLTLKLLNM_Simple=1", "BOLTLKLLNM_ForceN=10", "BOLTLKLLNM_ForceV=10", "BOLTLKLLNM_ForceM=10",
                        "BOLTLKLLNM_BOLTM='C级普通螺栓-4.8级'", }));

  StatementLog log3;
  new QUNBoltLinkNMV(check);
  EXPECT_EQ(log3.Of(check),
            (Statements{"BOLTLKNMV_Layout=[[50,50],[2,2],[100,100],0]", "BOLTLKNMV_TT=8", "BOLTLKNMV_Length=200",
                        "BOLTLKNMV_D0=9", "BOLTLKNMV_D=8", "BOLTLKNMV_Width=200", "BOLTLKNMV_CLevel='混凝土-C25'",
                        "BOLTLKNMV_NCT=0", "BOLTLKNMV_BOLTM='C级普通螺栓-4.8级'"}));

  auto* dbl = new QUNBoltLinkDblNMV(check);
  StatementLog log4;
  dbl->PreProcessInfo();
  EXPECT_EQ(log4.Of(check), (Statements{"BOLTLKDNMV_ForceN=10", "BOLTLKDNMV_ForceV=10", "BOLTLKDNMV_ForceM=10",
                                        "BOLTLKDNMV_ForceNF=0", "BOLTLKDNMV_ForceVF=-10", "BOLTLKDNMV_ForceMF=-10"}));
  EXPECT_EQ(dbl->GetResultGeneratorCount(), 3);
  EXPECT_EQ(dbl->IsBoltLinkNMV(), 0);  // not an N-M-V group by type
  EXPECT_EQ(jln->IsBoltLinkJL_N(), 1);
  EXPECT_EQ(jln->IsBoltLinkLL_N(), 0);

  // The abstract bases have a runtime class only; the layouts a class registration only.
  EXPECT_EQ(QUNBoltLinkJL_N::Desc()->GetBaseClass(), QUNBoltLinkJLBase::Desc());
  EXPECT_EQ(QUNBoltLinkLLBase::Desc()->GetBaseClass(), QUNBoltLinkBase::Desc());
  EXPECT_EQ(QUNBoltLinkNMV::Desc()->GetBaseClass(), QUNBoltLinkBase::Desc());
  for (const char* name : {"QUNBoltLinkBase", "QUNBoltLinkJLBase", "QUNBoltLinkLLBase", "QUNBoltLayout"})
    EXPECT_EQ(CbClassRegistration::Find(name), nullptr) << name;
  for (const char* name : {"QUNBoltLayoutJL_N", "QUNBoltLayoutDblNMV", "QUNBoltAnchorLayoutNMV", "QUNChmABoltLayout",
                           "QUNCommonBoltLayout", "QUNChemicalBoltLayout", "QUNBoltLinkDblNMV", "QUNBoltAnchorNMV"})
    EXPECT_NE(CbClassRegistration::Find(name), nullptr) << name;
  EXPECT_EQ(QUNBoltLinkJL_N::CreateMyObject(check->GetQUNWallStruct()), nullptr);
  EXPECT_EQ(jln->GetBoltLayout()->IsA(), QUNWallContextObject::Desc());
}

TEST_F(BoltLink, SettersPublishTheirOwnStatementOnly) {
  auto* jln = new QUNBoltLinkJL_N(check);
  auto* jlnm = new QUNBoltLinkJL_NM(check);
  auto* lln = new QUNBoltLinkLL_N(check);
  auto* nmv = new QUNBoltLinkNMV(check);
  auto* dbl = new QUNBoltLinkDblNMV(check);
  const struct {
    std::function<void()> set;
    Statements statements;
  } cases[] = {
      {[&] { jln->SetLength(300); }, {"BOLTLKJLN_Length=300"}},  // the layout is not touched
      {[&] { jln->SetSimpleShear(0); }, {"BOLTLKJLN_Simple=0"}},
      {[&] { jln->SetBoltMaterial("承压型高强度螺栓-8.8级"); }, {"BOLTLKJLN_BOLTM='承压型高强度螺栓-8.8级'"}},
      {[&] { jlnm->SetForceM(25.5); }, {"BOLTLKJLNM_ForceM=25.5"}},
      {[&] { jlnm->SetForceV(3); }, {"BOLTLKJLNM_ForceV=3"}},
      {[&] { lln->SetForceV(7); }, {"BOLTLKLLN_ForceV=7"}},
      {[&] { nmv->SetSimpleShear(0); }, {}},  // stored, not published
      {[&] { nmv->SetMidThickness(12); }, {}},
      {[&] { nmv->SetNt(40); }, {"BOLTLKNMV_NCT=40"}},
      {[&] { nmv->SetConcreteLevel("混凝土-C30"); }, {"BOLTLKNMV_CLevel='混凝土-C30'"}},
      {[&] { nmv->SetForceN(5); }, {"BOLTLKNMV_ForceN=5"}},
      {[&] { dbl->SetForceMF(-3); }, {"BOLTLKDNMV_ForceMF=-3"}},
  };
  for (const auto& c : cases) {
    StatementLog log;
    c.set();
    EXPECT_EQ(log.Of(check), c.statements);
  }
  EXPECT_EQ(nmv->GetSimpleShear(), 0);
  QUNStringArray list;
  list.append("x");
  EXPECT_EQ(QUNBoltLinkBase::GetBoltDiameterList(list), 24);
  EXPECT_EQ(list[0], "1.6");
  EXPECT_EQ(list[23], "48");
}

TEST_F(BoltLink, LayoutRulesFitResetAndDescribe) {
  auto* anchor = new QUNBoltAnchorNMV(check);
  QUNBoltAnchorLayoutNMV* layout = anchor->GetBoltAnchorLayoutNMV();
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->GetDescString(), "2行2列螺栓排列");
  layout->SetCols(3);
  layout->SetInterleaving(2);
  EXPECT_EQ(layout->GetDescString(), "2行3列螺栓交错排列");

  // Setters only store; Process_All publishes.
  StatementLog quiet;
  layout->SetRowDist(80);
  EXPECT_TRUE(quiet.Of(check).empty());
  layout->Process_All();
  EXPECT_EQ(quiet.Of(check), Statements{"BOLTANR_Layout=[[50,50],[2,3],[80,100],2]"});

  const struct {
    double length, width, edge, spacing;
    int cols, rows;
  } fits[] = {
      {200, 300, 50, 100, 2, 3},   // 2.4 and 3.4 truncated
      {50, 200, 50, 100, 0, 2},    // 0.9 truncated
      {20, 200, 50, 100, 0, 2},    // −0.4 truncated toward zero
      {-200, 200, 50, 100, -1, 2}, // no clamping
      {200, 200, 50, 0, 1, 1},     // no spacing: room for the first bolt only
      {40, 200, 50, 0, 0, 1},
  };
  for (const auto& f : fits) {
    QUNBoltLinkJL_N group(check);
    group.SetLength(f.length);
    group.SetWidth(f.width);
    int cols = -99, rows = -99;
    group.GetBoltLayout()->CalcColsAndRows(f.edge, f.edge, f.spacing, f.spacing, 1, cols, rows);
    EXPECT_EQ(cols, f.cols) << f.length << " " << f.spacing;
    EXPECT_EQ(rows, f.rows) << f.width << " " << f.spacing;
  }

  // A new plate size keeps the anchor plate's layout (it was reset to one bolt at the centre,
  // and the check then failed). Three columns from X = 50 at 100 reach X = 250, which needs a
  // plate 260 long; two rows from Y = 50 at 80 reach Y = 130, 140 wide.
  StatementLog log;
  anchor->SetLength(300);
  EXPECT_EQ(log.Of(check), Statements{"BOLTANR_Length=300"});
  EXPECT_EQ(layout->GetDescString(), "2行3列螺栓交错排列");
  EXPECT_EQ(layout->Misfit(260, 140), "");
  EXPECT_EQ(layout->Misfit(259, 140), "底板长度 259 mm 放不下第3列锚栓（X = 250 mm，距板边应留 10 mm）");
  EXPECT_EQ(layout->Misfit(300, 120), "底板宽度 120 mm 放不下第2行锚栓（Y = 130 mm，距板边应留 10 mm）");
}

TEST_F(BoltLink, AnchorPlatePublishesAndConvertsItsTorque) {
  StatementLog log;
  auto* a = new QUNBoltAnchorNMV(check);
  const Statements s = log.Of(check);
  const Statements tail(s.end() - 16, s.end());
  // The forces last, then γ0 of loads that are its own: where a schema brings the mullion's
  // reactions, its formulas replace them all.
  EXPECT_EQ(tail, (Statements{"BOLTANR_TT=8", "BOLTANR_Length=200", "BOLTANR_D0=9", "BOLTANR_D=8", "BOLTANR_Width=200",
                              "BOLTANR_CLevel='混凝土-C25'", "BOLTANR_NCT=0", "BOLTANR_em1=0", "BOLTANR_em2=60",
                              "BOLTANR_TYPE=0", "BOLTANR_BOLTM='C级普通螺栓-4.8级'", "BOLTANR_FORCET=0", "BOLTANR_Nv=1",
                              "BOLTANR_Qv=1", "BOLTANR_IMPORTANTCOEF=0", "BOLTANR_IMPORTANTLOAD=0"}));
  EXPECT_EQ(s.front(), "BOLTANR_Layout=[[50,50],[2,2],[100,100],0]");
  EXPECT_EQ(a->GetResultGeneratorCount(), 3);
  StatementLog log2;
  a->SetForceT(0.25);
  EXPECT_EQ(log2.Of(check), Statements{"BOLTANR_FORCET=250000"});
  QUNBoltAnchorNMV copy(a);  // takes the source's place and its layout
  EXPECT_EQ(copy.GetForceT(), 0.25);
  EXPECT_EQ(a->GetBoltAnchorLayoutNMV(), nullptr);
  delete a;
  EXPECT_EQ(copy.GetBoltAnchorLayoutNMV()->GetBoltAnchorNMV(), &copy);
}

// Old streams read only what their version holds; stored choices past their lists are clamped.
TEST_F(BoltLink, OlderStreamsAndDamagedChoices) {
  QUNBoltLinkDblNMV a(check);
  a.SetWidth(321);
  a.SetBoltMaterial("承压型高强度螺栓-8.8级");
  a.SetForceVF(-4);
  QUNBoltLinkDblNMV b;
  StreamAt(a, b, 208);  // base numbers (> 64), no material (≤ 290), none of its own (≤ 208)
  EXPECT_EQ(b.GetWidth(), 321);
  EXPECT_EQ(b.GetBoltMaterial(), "C级普通螺栓-4.8级");
  EXPECT_EQ(b.GetForceVF(), -10);
  QUNBoltLinkDblNMV c;
  StreamAt(a, c, 300);
  EXPECT_EQ(c.GetBoltMaterial(), "承压型高强度螺栓-8.8级");
  EXPECT_EQ(c.GetForceVF(), -4);

  QUNBoltAnchorNMV anchor(check);
  anchor.SetForceT(2);
  anchor.SetE2(80);
  anchor.SetForceNv(5);
  anchor.SetForceQv(8);
  QUNBoltAnchorNMV older, before, newer;
  StreamAt(anchor, older, 300);
  EXPECT_EQ(older.GetE2(), 80);
  EXPECT_EQ(older.GetForceT(), 0);  // from 456 on
  StreamAt(anchor, before, 478);
  EXPECT_EQ(before.GetForceT(), 2);
  EXPECT_EQ(before.GetForceNv(), 1);  // the forces from 479 on
  EXPECT_EQ(before.GetForceQv(), 1);
  StreamAt(anchor, newer, 479);
  EXPECT_EQ(newer.GetForceNv(), 5);
  EXPECT_EQ(newer.GetForceQv(), 8);

  QUNBoltLayoutJL_N layout(new QUNBoltLinkJL_N(check));
  layout.SetRows(5);
  QUNBoltLayoutJL_N l64, l65;
  StreamAt(layout, l64, 64);
  StreamAt(layout, l65, 65);
  EXPECT_EQ(l64.GetRows(), 2);
  EXPECT_EQ(l65.GetRows(), 5);
  EXPECT_EQ(l65.GetName(), "BOLTLKJLN_Layout");

  // A damaged arrangement, fixing mode or shear flag is refused with its value and range.
  layout.SetInterleaving(7);
  ExpectStreamRefused(layout, "螺栓排列方式的取值 7 超出范围 0 至 2");
  anchor.SetAnchorFixedMode(9);
  ExpectStreamRefused(anchor, "安装位置的取值 9 超出范围 0 至 2");
  QUNBoltLinkJL_N group(check);
  group.SetSimpleShear(5);
  ExpectStreamRefused(group, "单剪/双剪的取值 5 超出范围 0 至 1");
}

TEST_F(BoltLink, ProjectStreamRelinksLayoutsAndRepublishes) {
  auto* g = new QUNBoltLinkLL_NM(check);
  g->GetBoltLayout()->SetCols(3);
  g->SetForceM(4);
  auto* a = new QUNBoltAnchorNMV(check);
  a->SetLength(260);
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  auto* g2 = dynamic_cast<QUNBoltLinkLL_NM*>(c->GetTheObject(QUNBoltLinkLL_NM::Desc(), ""));
  auto* a2 = dynamic_cast<QUNBoltAnchorNMV*>(c->GetTheObject(QUNBoltAnchorNMV::Desc(), ""));
  ASSERT_TRUE(g2 && a2);
  ASSERT_TRUE(g2->GetBoltLayout());
  EXPECT_EQ(g2->GetBoltLayout()->GetBoltLinkBase(), g2);
  EXPECT_EQ(g2->GetBoltLayout()->GetCols(), 3);
  EXPECT_EQ(g2->GetForceM(), 4);
  EXPECT_EQ(g2->GetResultGeneratorCount(), 1);
  EXPECT_EQ(a2->GetBoltAnchorLayoutNMV()->GetPositionX(), 50) << "the layout kept over the plate edit";
  EXPECT_EQ(Value(c, "BOLTLKLLNM_Layout"), "[[50,50],[2,3],[100,100],0]");
  EXPECT_EQ(Value(c, "BOLTANR_Length"), "260");
}

// The owner's layout index: 0 links nothing, an index naming another class links nothing, and a
// group that has a layout already keeps it.
TEST_F(BoltLink, StoredLayoutIndexLinksOnlyALayoutOfItsClass) {
  auto relink = [](QUNBoltLinkBase& into, const QUNObjectTable& table, int index) {
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      out << index;
    }
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    QUNObjectTable t = table;
    calccore::LayoutLink<QUNBoltLinkBase, QUNBoltLayout>::Serialize(in, &t, &into, kQUNFormatVersion, 65);
  };
  QUNBoltLinkJL_N owner(check);
  QUNBoltLayoutJL_N* free = new QUNBoltLayoutJL_N(&owner);  // takes the owner's link from its first layout
  QUNBoltLinkJL_N loaded;
  QUNBoltAnchorNMV other(check);
  const QUNObjectTable table{nullptr, free, &other};
  relink(loaded, table, 0);
  EXPECT_EQ(loaded.GetBoltLayout(), nullptr);
  relink(loaded, table, 2);  // an anchor plate, not a layout
  EXPECT_EQ(loaded.GetBoltLayout(), nullptr);
  owner.RemoveBoltLayout(free);
  relink(loaded, table, 1);
  EXPECT_EQ(loaded.GetBoltLayout(), free);
  EXPECT_EQ(free->GetBoltLinkBase(), &loaded);
  QUNBoltLayoutJL_N second;
  const QUNObjectTable table2{nullptr, &second};
  relink(loaded, table2, 1);
  EXPECT_EQ(loaded.GetBoltLayout(), free);  // kept
  EXPECT_EQ(second.GetBoltLinkBase(), nullptr);
  loaded.RemoveBoltLayout(free);
  delete free;
}

// Four M12 grade 4.6 bolts 2 × 2 at 80 mm (GB 50017-2017 11.4.1), single shear, plates 8 mm:
// N_v^b = 1 × π × 12²/4 × 140 = 15 834 N, N_c^b = 12 × 8 × 305 = 29 280 N, so N_min^b = 15 834 N.
// V = 20 kN across, M = 1.5 kN·m: Σr² = 4 × (40² + 40²) = 12 800 mm²; the far corner bolt takes
// V/n = 5000 N and M·r/Σr² components 1.5e6 × 40/12 800 = 4687.5 N each way:
// √(4687.5² + (5000 + 4687.5)²) = 10 762 N ≤ 15 834 N: passes.
// M = 3 kN·m: components 9375 N, √(9375² + 14 375²) = 17 162 N > 15 834 N: fails.
TEST_F(BoltLink, FourM12BoltsUnderShearAndMomentWorkedExample) {
  auto* g = new QUNBoltLinkJL_NM(check);
  g->SetBoltMaterial("C级普通螺栓-4.6级");
  g->SetD(12);
  g->SetD0(13);
  g->SetForceN(0);
  g->SetForceV(20);
  g->SetForceM(1.5);
  QUNBoltLayout* l = g->GetBoltLayout();
  l->SetPositionX(60);
  l->SetPositionY(60);
  l->SetRowDist(80);
  l->SetColDist(80);
  l->Process_All();
  std::string text = Listing(g);
  ExpectLines(text, {"普通螺栓(C级) 4.6 级: f_v^b = 140 N/mm^2, f_c^b = 305 N/mm^2",
                     "N_v^b = n_v·πd^2/4·f_v^b = 1×π×12^2/4×140 = 15834 N",
                     "N_c^b = d·Σt·f_c^b = 12×8×305 = 29280 N", "Σr^2 = Σx^2 + Σy^2 = 6400 + 6400 = 12800 mm^2",
                     "= 10762 N", "N_v = 10762 N ≤ N_min^b = 15834 N, 螺栓强度满足要求."});
  EXPECT_EQ(g->GetStrengthOK(), "满足");
  g->SetForceM(3);
  text = Listing(g);
  ExpectLines(text, {"N_v = 17162 N > N_min^b = 15834 N, 螺栓强度不满足要求."});
  EXPECT_EQ(g->GetStrengthOK(), "不满足");
}

// Four slip-critical M16 grade 8.8 bolts 2 × 2 (GB 50017-2017 11.4.2), standard holes, one faying
// surface of shot-blasted Q235: N_v^b = 0.9 × 1.0 × 1 × 0.40 × 80 kN = 28.8 kN per bolt.
// N = 100 kN: 25 kN per bolt ≤ 28.8 kN: passes; N = 120 kN: 30 kN > 28.8 kN: fails.
// In tension with shear: N_t^b = 0.8 × 80 = 64 kN; N = 40 kN, V = 60 kN on four bolts:
// 15/28.8 + 10/64 = 0.521 + 0.156 = 0.677 ≤ 1: passes; V = 100 kN: 25/28.8 + 0.156 = 1.024: fails.
TEST_F(BoltLink, SlipCriticalM16GroupWorkedExample) {
  auto* g = new QUNBoltLinkJL_N(check);
  g->SetBoltMaterial("摩擦型高强度螺栓-8.8级");
  g->SetD(16);
  g->SetD0(17.5);
  g->SetForceN(100);
  std::string text = Listing(g);
  ExpectLines(text, {"预拉力 P = 80 kN", "μ = 0.4", "N_v^b = 0.9k·n_f·μ·P = 0.9×1×1×0.4×80 = 28800 N",
                     "N_v = N/n = 100×10^3/4 = 25000 N", "N_v = 25000 N ≤ N_min^b = 28800 N, 螺栓强度满足要求."});
  EXPECT_EQ(g->GetStrengthOK(), "满足");
  g->SetForceN(120);
  text = Listing(g);
  ExpectLines(text, {"N_v = 30000 N > N_min^b = 28800 N, 螺栓强度不满足要求."});
  EXPECT_EQ(g->GetStrengthOK(), "不满足");

  auto* t = new QUNBoltLinkLL_N(check);
  t->SetBoltMaterial("摩擦型高强度螺栓-8.8级");
  t->SetD(16);
  t->SetForceN(40);
  t->SetForceV(60);
  text = Listing(t);
  ExpectLines(text, {"N_t^b = 0.8P = 0.8×80 = 64000 N", "N_v/N_v^b + N_t/N_t^b = 15000/28800 + 10000/64000 = 0.677"});
  EXPECT_EQ(t->GetStrengthOK(), "满足");
  EXPECT_EQ(t->GetStrengthVOK(), "满足");
  t->SetForceV(100);
  text = Listing(t);
  ExpectLines(text, {"= 1.024"});
  EXPECT_EQ(t->GetStrengthOK(), "不满足");
}

// A grid with a zero spacing is an error with its reason in the book, never inf or nan; a
// single row asked to carry a moment is a clear failing verdict.
TEST_F(BoltLink, ZeroSpacingAndSingleRowGiveAClearVerdict) {
  auto* g = new QUNBoltLinkLL_NM(check);
  g->GetBoltLayout()->SetRows(1);
  g->GetBoltLayout()->Process_All();
  std::string text = Listing(g);
  EXPECT_NE(text.find("螺栓沿 Y 向只有一排, 不能承受弯矩, 螺栓强度不满足要求."), std::string::npos) << text;
  EXPECT_EQ(g->GetStrengthOK(), "不满足");
  g->GetBoltLayout()->SetRows(2);
  g->GetBoltLayout()->SetRowDist(0);
  g->GetBoltLayout()->Process_All();
  text = Listing(g);
  EXPECT_NE(text.find("螺栓行距应大于0"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos);
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_NE(g->GetStrengthOK(), "满足");
}

}  // namespace

