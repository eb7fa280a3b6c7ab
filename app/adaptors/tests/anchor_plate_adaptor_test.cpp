// The post-installed anchor plate adaptor with its installation-mode and layout items: the items,
// the rules of the bolt and plate values, edits reaching the plate, and the layout dialog and the
// mode chooser run from the items' buttons.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"
#include "SlidePicker.h"

#include <pylexada/AnchorItems.h>
#include <pylexada/ConnectionAdaptors.h>

#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNGlobalInfos.h>

using namespace pylex::adaptors;
using A = CBoltAnchorAdaptor;

class AnchorPlateAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    plate = new QUNBoltAnchorNMV(check);
    project->SetModified(false);
    ASSERT_NE(list.Show(plate), nullptr);
  }
  QUNBoltAnchorNMV* plate = nullptr;
  RecordingList list;
};

TEST_F(AnchorPlateAdaptor, GroupsItemsAndOptions) {
  EXPECT_EQ(list.GetComboDescription(), "后置埋件信息");
  EXPECT_EQ(list.Groups(),
            (std::vector<std::string>{"锚栓特性", "受力及连接板特性", "安装及锚栓排布", "锚栓拉拔承载力", "锚栓强度"}));
  EXPECT_EQ(list.Item(A::kD).GetOptions().size(), static_cast<std::size_t>(QUNGlobalInfos::GetBoltDiameterArray().length()));
  EXPECT_TRUE(list.Item(A::kD).IsAllowEdit()) << "a diameter outside the list may be typed";
  EXPECT_FALSE(list.Item(A::kConcrete).IsAllowEdit());
  EXPECT_EQ(list.Value(A::kFixedMode), CAnchorFixModeSelDlg::ItemTexts()[static_cast<std::size_t>(plate->GetAnchorFixedMode())]);
  EXPECT_EQ(list.Item(A::kE1).IsEnabled(), plate->GetAnchorFixedMode() != 0);
  EXPECT_EQ(list.Value(A::kLayout), plate->GetBoltAnchorLayoutNMV()->GetDescString());
  EXPECT_EQ(list.Value(A::kStrength), plate->GetStrengthOK());
  EXPECT_EQ(list.Value(A::kStrengthV), plate->GetStrengthVOK());
}

TEST_F(AnchorPlateAdaptor, ValidationTable) {
  ASSERT_TRUE(list.Edit(A::kD0, "14"));
  ASSERT_TRUE(list.Edit(A::kD, "12"));
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {A::kD, "2.5", false}, {A::kD, "14", true}, {A::kD, "16", false},    // at most the hole
      {A::kD0, "13.9", false}, {A::kD0, "14", true}, {A::kD0, "2.9", false},  // at least the bolt
      {A::kLength, "49.9", false}, {A::kLength, "160", true}, {A::kWidth, "49.9", false},
      {A::kTopThickness, "4.9", false}, {A::kTopThickness, "5", true},
      {A::kNt, "0.5", false}, {A::kNt, "1", true}, {A::kE2, "-1", false}, {A::kE2, "0", true},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  // A refusal says why (the grid said only "你输入了无效值"): a Φ16 bolt in a 14 mm hole.
  EXPECT_FALSE(list.Edit(A::kD, "16"));
  EXPECT_EQ(list.GetRefusal(), "锚栓直径 16 mm 大于锚栓孔径 14 mm，锚栓放不进孔内");
  EXPECT_FALSE(list.Edit(A::kTopThickness, "4.9"));
  EXPECT_EQ(list.GetRefusal(), "「埋板厚(mm)」应不小于5 mm，4.9 不可用");
}

TEST_F(AnchorPlateAdaptor, EditsReachThePlateMarkTheProjectAndRefreshTheVerdicts) {
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(A::kTopThickness, "12"));
  EXPECT_EQ(plate->GetTopThickness(), 12);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  const std::string grade = ConcreteNames()[2];
  EXPECT_EQ(grade, "混凝土-C25") << "offered as the plate stores it";
  ASSERT_TRUE(list.Edit(A::kConcrete, grade));
  EXPECT_EQ(plate->GetConcreteLevel(), grade);
  ASSERT_TRUE(list.Edit(A::kNt, "80"));
  EXPECT_EQ(plate->GetNt(), 80);
  EXPECT_EQ(list.Value(A::kStrength), plate->GetStrengthOK());
  EXPECT_EQ(list.Value(A::kStrengthV), plate->GetStrengthVOK());
  // 对穿锚栓信息 → 锚栓排布设置 2×2 at 200/200 → 底板长度 300 → 350: the layout stays (it became one
  // bolt in the middle and the check failed). A plate the layout no longer fits on is refused,
  // saying which bolt: the second column at X = 50 + 200 = 250 needs a plate 260 long.
  ASSERT_TRUE(list.Edit(A::kWidth, "300"));
  ASSERT_TRUE(list.Edit(A::kLength, "300"));
  QUNBoltAnchorLayoutNMV* layout = plate->GetBoltAnchorLayoutNMV();
  layout->SetRows(2);
  layout->SetCols(2);
  layout->SetRowDist(200);
  layout->SetColDist(200);
  layout->SetPositionX(50);
  layout->SetPositionY(50);
  layout->Process_All();
  ASSERT_TRUE(list.Edit(A::kLength, "350"));
  EXPECT_EQ(plate->GetLength(), 350);
  EXPECT_EQ(list.Value(A::kLayout), "2行2列螺栓排列");
  EXPECT_EQ(Value(check, "BOLTANR_Layout"), "[[50,50],[2,2],[200,200],0]");
  EXPECT_FALSE(list.Edit(A::kLength, "250"));
  EXPECT_EQ(list.GetRefusal(), "底板长度 250 mm 放不下第2列锚栓（X = 250 mm，距板边应留 10 mm），请先修改锚栓排布");
  EXPECT_EQ(plate->GetLength(), 350);
}

// In 独立计算条目 no schema formula brings the mullion's reactions, so the pane asks for the forces
// and the project keeps them; the book stopped at "unknown name BOLTANR_Nv" before. By hand, the
// default plate (2 × 2 M8 4.8 bolts at 50 + 100 mm, e_2 = 60, side-fixed) under V = 5 kN and
// N = 3 kN: M = 5 × 60/10^3 = 0.300 kN·m; N/n − M·50/Σy² = 750 − 3e5 × 50/10000 < 0, so the plate
// turns about its lower row: N_t = (3000 × 50 + 3e5) × 100/(2 × 100²) = 2250 N ≤ N_t^b = 6223 N
// (d_e = 8 − 0.9382 × 1.25 = 6.827 mm, A_e = 36.61 mm², f_t^b = 170); N_v = 5000/4 = 1250 N ≤
// N_v^b = π × 8²/4 × 140 = 7037 N. Under N = 20 kN every bolt stays in tension: 20000/4 +
// 3e5 × 50/10000 = 6500 N > 6223 N fails.
TEST_F(AnchorPlateAdaptor, StandAloneThePlateCalculatesWithTheForcesOfItsPane) {
  auto* own = new QUNWallStruct(project.get(), "杂项");
  own->SetStructType("杂项计算");
  own->SetWallType("独立计算条目");
  ASSERT_FALSE(own->GetQUNSchemaBase()->IsLimited());
  auto* c = new QUNWallCheck(own, "单项");
  auto* alone = new QUNBoltAnchorNMV(c);
  ASSERT_NE(list.Show(alone), nullptr);
  EXPECT_EQ(list.Labels("相关必需信息"), (std::vector<std::string>{"竖向集中力(kN)", "水平集中力(kN)"}));
  EXPECT_FALSE(list.Edit(A::kForceNv, "-1"));
  ASSERT_TRUE(list.Edit(A::kForceNv, "5"));
  ASSERT_TRUE(list.Edit(A::kForceQv, "3"));
  EXPECT_EQ(Value(c, "BOLTANR_Nv"), "5");
  EXPECT_EQ(Value(c, "BOLTANR_Qv"), "3");
  std::string book = Joined(list.refreshes.back());
  EXPECT_EQ(book.find("unknown name"), std::string::npos) << book;
  EXPECT_EQ(book.find("尚未算出"), std::string::npos) << book;
  for (const char* line :
       {"剪力设计值 V = 5 kN, 法向力设计值 N = 3 kN", "= 0.300 kN·m",
        "最大拉力锚栓 N_t = 2250 N; 最大剪力锚栓 N_v = 1250 N", "对穿锚栓连接不满足要求: 锚栓拉拔承载力不能验算"})
    EXPECT_NE(book.find(line), std::string::npos) << line << "\n" << book;
  EXPECT_EQ(list.Value(A::kStrength), "满足");
  ASSERT_TRUE(list.Edit(A::kForceQv, "20"));
  book = Joined(list.refreshes.back());
  EXPECT_NE(book.find("受拉: N_t = 6500 N > N_t^b = 6223 N"), std::string::npos) << book;
  EXPECT_EQ(list.Value(A::kStrength), "不满足");

  // The project keeps them.
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallStruct* s2 = loaded->GetFirstQUNWallStruct();
  ASSERT_NE(s2, nullptr);
  s2 = loaded->GetNextQUNWallStruct(s2);
  ASSERT_NE(s2, nullptr);
  auto* again = dynamic_cast<QUNBoltAnchorNMV*>(s2->GetFirstQUNWallCheck()->GetTheObject(QUNBoltAnchorNMV::Desc(), ""));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetForceNv(), 5);
  EXPECT_EQ(again->GetForceQv(), 20);

  // Under the framed wall's schema the forces are the mullion's reactions: no such items.
  list.Show(plate);
  EXPECT_EQ(list.FindItemByData(A::kForceNv), nullptr);
}

// The pane's 锚栓拉拔承载力 is the book's check of the tested pull-out force: the most loaded bolt's
// design tension may not exceed half of it (JGJ 102-2003 5.5.7). The plate above under V = 5 kN,
// N = 3 kN: before a test value is given the check is not made and the pane says it fails; with
// 50 kN tested, N_t = 2250 N ≤ 0.5 × 50 kN = 25 000 N; with 1 kN, 2250 > 500 N fails, and the
// pane says so. The concrete grade's check: the compressed lower row takes C = 2 × 2250 − 3000 =
// 1500 N over 200 × 50 mm², σ_c = 0.15 ≤ f_c = 11.9 N/mm² (C25).
TEST_F(AnchorPlateAdaptor, ThePullOutVerdictIsTheTestedForceTheBookChecks) {
  auto* alone = new QUNBoltAnchorNMV(StandAloneCheck());
  ASSERT_NE(list.Show(alone), nullptr);
  ASSERT_TRUE(list.Edit(A::kForceNv, "5"));
  ASSERT_TRUE(list.Edit(A::kForceQv, "3"));
  std::string book = Joined(list.refreshes.back());
  EXPECT_NE(book.find("锚栓拉拔承载力不能验算: 未给出试验拉拔力 N_test"), std::string::npos) << book;
  EXPECT_EQ(book.find("N_t,lim"), std::string::npos) << book;
  EXPECT_EQ(list.Value(A::kStrengthV), "不满足");
  ASSERT_TRUE(list.Edit(A::kNt, "50"));
  book = Joined(list.refreshes.back());
  for (const char* line : {"试验拉拔力 (单个锚栓的极限拉拔力) N_test = 50 kN", "N_t,lim = 0.5×50×10^3 = 25000 N",
                           "N_t = 2250 N ≤ N_t,lim = 25000 N, 锚栓拉拔承载力满足要求.", "混凝土 C25: f_c = 11.9 N/mm^2",
                           "σ_c = C/A_c = 0.15 N/mm^2 ≤ f_c = 11.9 N/mm^2"})
    EXPECT_NE(book.find(line), std::string::npos) << line << "\n" << book;
  EXPECT_EQ(list.Value(A::kStrengthV), "满足");
  EXPECT_EQ(list.Value(A::kConcreteOK), "满足");
  ASSERT_TRUE(list.Edit(A::kNt, "1"));
  book = Joined(list.refreshes.back());
  EXPECT_NE(book.find("N_t = 2250 N > N_t,lim = 500 N, 锚栓拉拔承载力不满足要求."), std::string::npos) << book;
  EXPECT_NE(book.find("锚栓拉拔承载力: 不满足"), std::string::npos) << book;
  EXPECT_EQ(list.Value(A::kStrengthV), "不满足");
  EXPECT_EQ(list.Value(A::kStrength), "满足") << "the bolts' steel is not what the test force bounds";
}

TEST_F(AnchorPlateAdaptor, InstallationModeChooserSwitchesE1) {
  ScriptedDialogs dialogs;
  auto press = [&](int m, bool ok) {
    dialogs->anchorMode = [m, ok](CAnchorFixModeSelDlg& d) {
      d.OnClickImage(m);
      return ok;
    };
    list.Item(A::kFixedMode).OnClickButton();
  };
  EXPECT_TRUE(list.Item(A::kFixedMode).HasButton());
  EXPECT_FALSE(list.Item(A::kFixedMode).IsAllowEdit());
  const std::size_t refreshes = list.refreshes.size();
  press(1, true);
  EXPECT_EQ(plate->GetAnchorFixedMode(), 1);
  EXPECT_EQ(list.Value(A::kFixedMode), "结构上部");
  EXPECT_TRUE(list.Item(A::kE1).IsEnabled());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  press(1, true);  // the same mode tells nobody
  press(0, false);  // Cancel
  EXPECT_EQ(plate->GetAnchorFixedMode(), 1);
  EXPECT_EQ(list.Value(A::kFixedMode), "结构上部");
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  press(0, true);
  EXPECT_FALSE(list.Item(A::kE1).IsEnabled());
  EXPECT_EQ(dynamic_cast<CAnchorProp&>(list.Item(A::kFixedMode)).GetMode(), 0);
  // Without a chooser installed the button opens nothing.
  dialogs->anchorMode = nullptr;
  list.Item(A::kFixedMode).OnClickButton();
  EXPECT_EQ(list.refreshes.size(), refreshes + 2);
  // The chooser itself: the checked picture's caption is blue; none checked gives the bottom.
  CAnchorFixModeSelDlg d;
  d.SetMode(1);
  EXPECT_EQ(d.BlueCaption(), 1);
  d.OnClickImage(2);
  EXPECT_EQ(d.BlueCaption(), 2);
  d.SetMode(7);
  EXPECT_EQ(d.Checked(), -1);
  EXPECT_EQ(d.OnOK(), 2);
}

TEST_F(AnchorPlateAdaptor, LayoutDialogFromTheItemWritesTheLayoutAndKeepsTheEdit) {
  ASSERT_TRUE(list.Edit(A::kLength, "300"));
  EXPECT_TRUE(list.Item(A::kLayout).HasButton());
  const std::size_t refreshes = list.refreshes.size();
  project->SetModified(false);
  ScriptedDialogs dialogs;
  dialogs->boltLayout = [](CDlg_BoltLayoutInfo& d) {
    auto& l = d.PropList();
    bool ok = l.EditValue(*l.FindItemByData(CBoltLayoutPropList::kStartX), "50") &&
              l.EditValue(*l.FindItemByData(CBoltLayoutPropList::kStartY), "50") &&
              l.EditValue(*l.FindItemByData(CBoltLayoutPropList::kColDist), "100") &&
              l.EditValue(*l.FindItemByData(CBoltLayoutPropList::kCols), "3") &&
              l.EditValue(*l.FindItemByData(CBoltLayoutPropList::kRows), "1");
    if (ok) d.OnOK();
    return ok;
  };
  list.Item(A::kLayout).OnClickButton();
  EXPECT_EQ(plate->GetBoltAnchorLayoutNMV()->GetDescString(), "1行3列螺栓排列");
  EXPECT_EQ(list.Value(A::kLayout), "1行3列螺栓排列") << "the item keeps the new layout";
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1) << "the adaptor was told once and refreshed";
  EXPECT_FALSE(list.Item(A::kLayout).IsAllowEdit());

  // OK without a change still tells the adaptor once; Cancel tells nobody.
  dialogs->boltLayout = [](CDlg_BoltLayoutInfo& d) { d.OnOK(); return true; };
  list.Item(A::kLayout).OnClickButton();
  EXPECT_EQ(list.Value(A::kLayout), "1行3列螺栓排列");
  EXPECT_EQ(list.refreshes.size(), refreshes + 2);
  dialogs->boltLayout = [](CDlg_BoltLayoutInfo&) { return false; };
  list.Item(A::kLayout).OnClickButton();
  EXPECT_EQ(list.Value(A::kLayout), "1行3列螺栓排列");
  EXPECT_EQ(list.refreshes.size(), refreshes + 2);
  // The item reads the kernel's description whenever it is asked.
  plate->SetLength(200);
  EXPECT_EQ(dynamic_cast<CLayoutPropBase&>(list.Item(A::kLayout)).FormatProperty(),
            plate->GetBoltAnchorLayoutNMV()->GetDescString());
}

TEST_F(AnchorPlateAdaptor, SketchIsPickedInTheLibrary) {
  ExpectSlidePicker({plate, A::kDrawing, 1, typeid(QUNBoltAnchorDrawing), "BOLTANR_DRAWID"}, list, *project, check);
}
