// The bonded rebar, chemical anchor and expansion anchor adaptors: groups and options, the rules of diameters, plate
// sizes, angle and safety factor, edits reaching the object (choices mapped to the stored codes,
// the forces of an unlimited schema), the project's flag, the verdicts, and the anchor's layout
// rebuilt for a new plate.
#include "AdaptorTestKit.h"
#include "PlateClicks.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"
#include "SlidePicker.h"

#include <pylexada/AnchorItems.h>
#include <pylexada/ConnectionAdaptors.h>

#include <calccore/FieldPane.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNGlobalInfos.h>
#include <sketchlib/MaterialStrength.h>

#include <algorithm>

using namespace pylex::adaptors;
using B = BondedAnchorItems;

namespace {

struct Case {
  std::uintptr_t id;
  const char* text;
  bool accepted;
};
// The rules both panes share, read against a rod of 12 in a hole of 13.
const Case kSharedRules[] = {
    {B::kD, "2.9", false}, {B::kD, "13", true}, {B::kD, "13.1", false},     // at most the hole
    {B::kDf, "11.9", false}, {B::kDf, "12", true}, {B::kDf, "2.9", false},  // at least the rod
    {B::kLength, "49.9", false}, {B::kLength, "50", true}, {B::kWidth, "49.9", false}, {B::kWidth, "50", true},
    {B::kBoardThickness, "4.9", false}, {B::kBoardThickness, "5", true},
    {B::kE2, "-0.1", false}, {B::kE2, "0", true},
    {B::kAngle, "-1", false}, {B::kAngle, "0", true}, {B::kAngle, "180", true}, {B::kAngle, "181", false},
    {B::kSafeRatio, "0.99", false}, {B::kSafeRatio, "1", true},
    {B::kC1, "-5", true},  // edge distances, forces and depths have no rule here
};

template <class O>
void RunRules(RecordingList& list, O& o) {
  for (const auto& c : kSharedRules) {
    o.SetD(12);
    o.SetDf(13);
    EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  }
  // e1 is switched off at the side of the structure; its rule still holds for the adaptor.
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  CQUNPProp below("", -1.0, "", B::kE1), zero("", 0.0, "", B::kE1);
  EXPECT_FALSE(a->ValidateItemData(list, below));
  EXPECT_TRUE(a->ValidateItemData(list, zero));
}

// The forces an unlimited schema shows are applied by their ids: shear to N, axial to V.
template <class O>
void RunHiddenForces(RecordingList& list, O& o) {
  ASSERT_EQ(list.FindItemByData(B::kForceN), nullptr) << "the limited schema hides them";
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  const struct { std::uintptr_t id; double v; } edits[] = {{B::kForceN, 11}, {B::kForceV, 22}, {B::kForceM, 3}};
  for (const auto& e : edits) {
    CQUNPProp item("", e.v, "", e.id);
    a->OnPropertyChanged(list, item);
  }
  EXPECT_EQ(o.GetForceN(), 11);
  EXPECT_EQ(o.GetForceV(), 22);
  EXPECT_EQ(o.GetForceM(), 3);
}

// The codes the choices store, and the integer of a count.
template <class O>
void RunChoiceCodes(RecordingList& list, O& o) {
  ASSERT_TRUE(list.Edit(B::kOpenState, "未开裂混凝土"));
  EXPECT_EQ(o.GetConcreteOpenState(), 0);
  ASSERT_TRUE(list.Edit(B::kOpenState, "开裂混凝土"));
  EXPECT_EQ(o.GetConcreteOpenState(), 1);
  ASSERT_TRUE(list.Edit(B::kOrientationS2, "沿底板宽度方向"));
  EXPECT_EQ(o.GetOrientations2(), 1);
  ASSERT_TRUE(list.Edit(B::kSideConcrete, B::SideConcreteTypes()[2]));
  EXPECT_EQ(o.GetSideConcreteType(), 2);
  ASSERT_TRUE(list.Edit(B::kLinked, "非结构构件"));
  EXPECT_FALSE(o.GetLinkedStruct());
  ASSERT_TRUE(list.Edit(B::kLinked, "其它"));  // typed: anything but the structural kind
  EXPECT_FALSE(o.GetLinkedStruct());
  ASSERT_TRUE(list.Edit(B::kLinked, "结构构件"));
  EXPECT_TRUE(o.GetLinkedStruct());
  // e1 counts only off the side of the structure.
  ASSERT_EQ(o.GetAnchorFixedMode(), 0);
  EXPECT_FALSE(list.Item(B::kE1).IsEnabled());
  ScriptedDialogs dialogs;
  auto choose = [&](int m) {
    dialogs->anchorMode = [m](CAnchorFixModeSelDlg& d) { d.OnClickImage(m); return true; };
    list.Item(B::kFixedMode).OnClickButton();  // the pane's button
  };
  choose(2);
  EXPECT_EQ(o.GetAnchorFixedMode(), 2);
  EXPECT_TRUE(list.Item(B::kE1).IsEnabled());
  choose(0);
  EXPECT_FALSE(list.Item(B::kE1).IsEnabled());
}

// A plate too small for four anchors 50 mm from its edges keeps one at its centre; the item shows
// the rebuilt layout, and the larger plate gets four again.
template <class O>
void RunLayoutRebuild(RecordingList& list, O& o) {
  ASSERT_TRUE(list.Edit(B::kWidth, "200"));
  ASSERT_TRUE(list.Edit(B::kLength, "80"));
  auto* layout = o.GetLayout();
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->GetPositionXArray().length(), 1);
  EXPECT_EQ(list.Value(B::kLayout), layout->GetDescString());
  ASSERT_TRUE(list.Edit(B::kLength, "200"));
  EXPECT_EQ(layout->GetPositionXArray().length(), 4);
  EXPECT_EQ(list.Value(B::kLayout), layout->GetDescString());
}

}  // namespace

class ChemicalBoltAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    rebar = new QUNChemicalBolt(check);
    project->SetModified(false);
    ASSERT_NE(list.Show(rebar), nullptr);
  }
  QUNChemicalBolt* rebar = nullptr;
  RecordingList list;
};

TEST_F(ChemicalBoltAdaptor, GroupsItemsAndOptions) {
  EXPECT_EQ(list.GetComboDescription(), "化学植筋信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"植筋受力", "植筋特性", "排布特性", "安装位置特性", "受力及其它特性",
                                                     "化学植筋强度"}));
  EXPECT_EQ(list.Labels("植筋受力"), std::vector<std::string>{"扭矩(kN.m)"}) << "a limited schema";
  EXPECT_EQ(
      list.Labels("受力及其它特性"),
      (std::vector<std::string>{"参数示意图", "边距C1(mm)", "边距C2(mm)", "边距C3(mm)", "边距C4(mm)", "剪心距离(mm)",
                                "X向剪力筋数", "Y向剪力筋数", "剪力角度", "参数S2的方向", "边缘配筋类别"}));
  const auto rebarItems = list.Labels("植筋特性");
  ASSERT_GE(rebarItems.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(rebarItems.begin(), rebarItems.begin() + 2),
            (std::vector<std::string>{"植筋直径", "连接结构类别"}));
  EXPECT_EQ(list.Item(B::kD).GetOptions(), B::Diameters());
  EXPECT_EQ(B::Diameters().size(), 15u);
  EXPECT_TRUE(list.Item(B::kD).IsAllowEdit());
  EXPECT_TRUE(list.Item(B::kLinked).IsAllowEdit());
  EXPECT_FALSE(list.Item(B::kGrade).IsAllowEdit());
  // Rebar grades as the rebar stores them: the steel grades less the cold-formed ones, then the
  // hot-rolled rebars.
  QUNStringArray steel(0, 8), rebars(0, 8);
  g_FeStrength.GetNameList(steel);
  g_HRBFeStrength.GetNameList(rebars);
  std::vector<std::string> expected;
  for (const auto& s : steel)
    if (s.find("冷弯") == std::string::npos) expected.push_back("钢-" + s);
  for (const auto& s : rebars) expected.push_back("锚筋-" + s);
  ASSERT_FALSE(rebars.length() == 0);
  EXPECT_EQ(list.Item(B::kGrade).GetOptions(), expected);
  EXPECT_EQ(list.Value(B::kGrade), rebar->GetSteelLevel());
  // The adhesive is named as its maker names it.
  EXPECT_TRUE(list.Item(B::kGlue).IsAllowEdit());
  EXPECT_EQ(list.Value(B::kGlue), rebar->GetGlue());
  EXPECT_EQ(list.Value(B::kOpenState), rebar->GetConcreteOpenState() == 1 ? "开裂混凝土" : "未开裂混凝土");
  EXPECT_EQ(list.Value(B::kSideConcrete), B::SideConcreteTypes()[static_cast<std::size_t>(rebar->GetSideConcreteType())]);
  EXPECT_EQ(list.Value(B::kLayout), rebar->GetChemicalBoltLayout()->GetDescString());
  EXPECT_FALSE(list.Item(B::kLayout).IsAllowEdit());
  EXPECT_EQ(list.Value(B::kPullOK), rebar->GetChemicalBoltPullOK());
  EXPECT_EQ(list.Value(B::kLBForce), TestForce(rebar->GetChemicalBoltLBForce()));
  // Every edge its concrete-edge check reads (C1 to C4) is offered, none left at a hidden default.
  for (const auto& [id, value] : {std::pair{B::kC1, rebar->GetC1()}, std::pair{B::kC2, rebar->GetC2()},
                                  std::pair{B::kC3, rebar->GetC3()}, std::pair{B::kC4, rebar->GetC4()}}) {
    ASSERT_NE(list.FindItemByData(id), nullptr) << id;
    EXPECT_EQ(list.Value(id), CQUNPProp::FormatDouble(value)) << id;
  }
}

TEST_F(ChemicalBoltAdaptor, ValidationTable) { RunRules(list, *rebar); }

TEST_F(ChemicalBoltAdaptor, LayoutItemRunsTheRegularDialogOnTheRebarLayout) {
  const std::size_t refreshes = list.refreshes.size();
  ScriptedDialogs dialogs;
  dialogs->boltLayout = [&](CDlg_BoltLayoutInfo& d) {
    EXPECT_EQ(d.PlateLength(), rebar->GetLength());
    d.OnOK();  // no change
    return true;
  };
  list.Item(B::kLayout).OnClickButton();
  EXPECT_EQ(list.Value(B::kLayout), rebar->GetChemicalBoltLayout()->GetDescString());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1) << "OK tells the adaptor even without a change";
}

TEST_F(ChemicalBoltAdaptor, EditsReachTheRebarMarkTheProjectAndRefreshTheVerdicts) {
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(B::kHef, "200"));
  EXPECT_EQ(rebar->GetHef(), 200);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  ASSERT_TRUE(list.Edit(B::kNx, "3"));
  EXPECT_EQ(rebar->GetNx(), 3);
  ASSERT_TRUE(list.Edit(B::kC3, "260"));
  EXPECT_EQ(rebar->GetC3(), 260);
  ASSERT_TRUE(list.Edit(B::kC4, "280"));
  EXPECT_EQ(rebar->GetC4(), 280);
  const std::string glue = "某品牌植筋胶";
  ASSERT_TRUE(list.Edit(B::kGlue, glue));
  EXPECT_EQ(rebar->GetGlue(), glue);
  const std::string grade = list.Item(B::kGrade).GetOptions().back();
  ASSERT_TRUE(list.Edit(B::kGrade, grade));
  EXPECT_EQ(rebar->GetSteelLevel(), grade);
  ASSERT_TRUE(list.Edit(B::kForceT, "1.5"));
  EXPECT_EQ(rebar->GetForceT(), 1.5);
  // A new plate size leaves the rebar layout and its item as they were.
  const std::string layout = list.Value(B::kLayout);
  ASSERT_TRUE(list.Edit(B::kLength, "300"));
  EXPECT_EQ(rebar->GetLength(), 300);
  EXPECT_EQ(rebar->GetChemicalBoltLayout()->GetDescString(), layout);
  EXPECT_EQ(list.Value(B::kLayout), layout);
  // Every edit rewrote the verdicts and the test value from the new calculation.
  ASSERT_TRUE(list.Edit(B::kHef, "20"));
  EXPECT_EQ(list.Value(B::kPullOK), rebar->GetChemicalBoltPullOK());
  EXPECT_EQ(list.Value(B::kShearOK), rebar->GetChemicalBoltShearOK());
  EXPECT_EQ(list.Value(B::kCompOK), rebar->GetChemicalBoltCompOK());
  EXPECT_EQ(list.Value(B::kBaseCheckOK), rebar->GetChemicalBoltBaseCheckOK());
  EXPECT_EQ(list.Value(B::kLBForce), TestForce(rebar->GetChemicalBoltLBForce()));
  EXPECT_EQ(list.refreshes.size(), refreshes + 9);
}

TEST_F(ChemicalBoltAdaptor, ChoicesStoreTheirCodesAndTheForcesTheirFields) {
  RunChoiceCodes(list, *rebar);
  RunHiddenForces(list, *rebar);
}

class ChmAnchorBoltAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    anchor = new QUNChemAnchorBolt(check);
    project->SetModified(false);
    ASSERT_NE(list.Show(anchor), nullptr);
  }
  QUNChemAnchorBolt* anchor = nullptr;
  RecordingList list;
};

TEST_F(ChmAnchorBoltAdaptor, GroupsItemsAndOptions) {
  EXPECT_EQ(list.GetComboDescription(), "锚栓信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"化学锚栓受力", "锚栓特性", "排布特性", "安装位置特性",
                                                     "受力及其它特性", "化学锚栓强度"}));
  EXPECT_EQ(list.Labels("化学锚栓受力"), std::vector<std::string>{"扭矩(kN.m)"});
  EXPECT_EQ(list.Labels("受力及其它特性"),
            (std::vector<std::string>{"参数示意图", "边距C1(mm)", "边距C2(mm)", "边距C3(mm)", "边距C4(mm)", "剪心距离(mm)",
                                      "剪力角度", "参数S2的方向", "边缘配筋类别", "锚固区配筋类别"}));
  // An anchor's kind and connected structure come before its diameter.
  const auto anchorItems = list.Labels("锚栓特性");
  ASSERT_GE(anchorItems.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(anchorItems.begin(), anchorItems.begin() + 3),
            (std::vector<std::string>{"锚栓类别", "连接结构类别", "锚栓直径"}));
  EXPECT_EQ(list.FindItemByData(B::kNx), nullptr);
  EXPECT_EQ(list.FindItemByData(B::kGlue), nullptr);
  // The grades as the anchor stores them, each the kind and the anchor table's grade.
  EXPECT_EQ(list.Item(B::kGrade).GetOptions(), AnchorNames());
  EXPECT_EQ(list.Value(B::kGrade), anchor->GetAnchorLevel());
  const std::vector<std::string> some{"碳钢锚栓-4.6级", "不锈钢锚栓-A2-70", "后切底锚栓-8.8级", "后切底锚栓-A4-70"};
  for (const auto& name : some)
    EXPECT_NE(std::find(AnchorNames().begin(), AnchorNames().end(), name), AnchorNames().end()) << name;
  EXPECT_EQ(list.Item(B::kAreaRein).GetOptions(), B::AreaReinTypes());
  EXPECT_EQ(list.Value(B::kAreaRein),
            B::AreaReinTypes()[static_cast<std::size_t>(anchor->GetAnchorAreaReinType())]);
  EXPECT_EQ(list.Value(B::kBaseCheckOK), anchor->GetBoltBaseCheckOK());
  EXPECT_EQ(list.Value(B::kLBForce), TestForce(anchor->GetBoltLBForce()));
  // The unit beside the value, the number alone and as the book rounds it ("16.94kN" was the value).
  ASSERT_NE(list.FindItemByName("拉拔试验值"), nullptr);
  EXPECT_EQ(list.FindItemByName("拉拔试验值")->GetUnit(), "kN");
  EXPECT_EQ(TestForce("16.9412kN"), "16.94");
  EXPECT_EQ(TestForce("计算出错"), "计算出错");
}

TEST_F(ChmAnchorBoltAdaptor, ValidationTable) { RunRules(list, *anchor); }

// The anchor's kind is a row of 化学锚栓类别表, whose bond strength the checks take: the pane offers
// the rows (a maker's product name typed once stayed whatever d and h_ef became), and the book
// prints the row it used.
TEST_F(ChmAnchorBoltAdaptor, TheKindIsARowOfTheKindsTable) {
  const CQUNPProp& kind = list.Item(B::kAnchorType);
  EXPECT_EQ(kind.GetOptions(), calccore::ChoiceList(calccore::kChemAnchorList));
  EXPECT_EQ(kind.GetValueText(), "化学锚栓(缺省粘结强度)");
  EXPECT_FALSE(kind.IsAllowEdit());
  EXPECT_FALSE(list.Edit(B::kAnchorType, "某厂-化学锚栓 M10"));
  anchor->PreProcessInfo();
  list.Show(anchor);
  const std::string book = Joined(list.refreshes.back());
  for (const char* line :
       {"锚栓: 化学锚栓(缺省粘结强度), 钢材", "(化学锚栓类别表, 化学锚栓(缺省粘结强度): 缺省取值"})
    EXPECT_NE(book.find(line), std::string::npos) << line << "\n" << book;
}

// The free editor opens on the chemical anchor's own layout; after OK the item shows the anchors
// placed and the adaptor hears of it once. The parameter picture tells nobody.
TEST_F(ChmAnchorBoltAdaptor, LayoutAndParameterItemsRunTheirDialogs) {
  ASSERT_TRUE(list.Edit(B::kLength, "300"));
  ASSERT_TRUE(list.Edit(B::kWidth, "200"));
  const std::size_t refreshes = list.refreshes.size();
  ScriptedDialogs dialogs;
  QUNChmABoltLayout* opened = nullptr;
  dialogs->freeLayout = [&](CDlg_CommonBoltLayoutInfo& editor) {
    opened = anchor->GetChmABoltLayout();
    EXPECT_EQ(editor.PlateLength(), 300);
    editor.BeginAddBolt();
    ClickOnPlate(editor, 150, 100);  // a fifth anchor at the plate's centre
    return editor.OnOK();
  };
  const int before = anchor->GetChmABoltLayout()->GetPositionXArray().length();
  list.Item(B::kLayout).OnClickButton();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(anchor->GetChmABoltLayout()->GetPositionXArray().length(), before + 1);
  EXPECT_EQ(list.Value(B::kLayout), anchor->GetChmABoltLayout()->GetDescString());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  EXPECT_TRUE(project->GetModified());
  dialogs->freeLayout = [](CDlg_CommonBoltLayoutInfo&) { return false; };
  list.Item(B::kLayout).OnClickButton();
  EXPECT_EQ(list.refreshes.size(), refreshes + 1) << "Cancel";

  int pictures = 0;
  dialogs->boltParam = [&] { return ++pictures, true; };
  EXPECT_TRUE(list.Item(B::kParam).HasButton());
  list.Item(B::kParam).OnClickButton();
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(list.Value(B::kParam), "锚栓各参数示意图");
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
}

TEST_F(ChmAnchorBoltAdaptor, EditsReachTheAnchorAndANewPlateRebuildsTheLayout) {
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(B::kC3, "90"));
  EXPECT_EQ(anchor->GetC3(), 90);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  ASSERT_TRUE(list.Edit(B::kC4, "110"));
  EXPECT_EQ(anchor->GetC4(), 110);
  ASSERT_TRUE(list.Edit(B::kAnchorType, "化学锚栓(缺省粘结强度)"));
  EXPECT_EQ(anchor->GetAnchorType(), "化学锚栓(缺省粘结强度)");
  ASSERT_TRUE(list.Edit(B::kAreaRein, "锚固区d≤10mm,钢筋间距s≥100mm"));
  EXPECT_EQ(anchor->GetAnchorAreaReinType(), 1);
  ASSERT_TRUE(list.Edit(B::kAreaRein, "其它情况"));
  EXPECT_EQ(anchor->GetAnchorAreaReinType(), 2);
  const std::string grade = list.Item(B::kGrade).GetOptions().front();
  ASSERT_TRUE(list.Edit(B::kGrade, grade));
  EXPECT_EQ(anchor->GetAnchorLevel(), grade);
  EXPECT_EQ(list.Value(B::kPullOK), anchor->GetBoltPullOK());
  EXPECT_EQ(list.Value(B::kShearOK), anchor->GetBoltShearOK());
  RunLayoutRebuild(list, *anchor);
}

TEST_F(ChmAnchorBoltAdaptor, ChoicesStoreTheirCodesAndTheForcesTheirFields) {
  RunChoiceCodes(list, *anchor);
  RunHiddenForces(list, *anchor);
}

class ExpandAnchorBoltAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    anchor = new QUNExpandAnchorBolt(check);
    project->SetModified(false);
    ASSERT_NE(list.Show(anchor), nullptr);
  }
  QUNExpandAnchorBolt* anchor = nullptr;
  RecordingList list;
};

TEST_F(ExpandAnchorBoltAdaptor, GroupsItemsAndOptions) {
  EXPECT_EQ(list.GetComboDescription(), "锚栓信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"锚栓受力", "锚栓特性", "排布特性", "安装位置特性", "受力及其它特性",
                                                     "锚栓强度"}));
  EXPECT_EQ(list.Labels("锚栓受力"), std::vector<std::string>{"扭矩(kN.m)"});
  EXPECT_EQ(list.Item(B::kAnchorType).GetOptions(), (std::vector<std::string>{"膨胀锚栓", "扩孔锚栓"}));
  EXPECT_TRUE(list.Item(B::kAnchorType).IsAllowEdit());
  EXPECT_EQ(list.Value(B::kAnchorType), anchor->GetAnchorType() != 0 ? "扩孔锚栓" : "膨胀锚栓");
  EXPECT_EQ(list.Value(B::kLayout), anchor->GetCommonBoltLayout()->GetDescString());
  EXPECT_EQ(list.Value(B::kCompOK), anchor->GetBoltCompOK());
}

TEST_F(ExpandAnchorBoltAdaptor, ValidationTable) { RunRules(list, *anchor); }

TEST_F(ExpandAnchorBoltAdaptor, EditsReachTheAnchorAndANewPlateRebuildsTheLayout) {
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(B::kAnchorType, "扩孔锚栓"));
  EXPECT_EQ(anchor->GetAnchorType(), 1);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  ASSERT_TRUE(list.Edit(B::kAnchorType, "膨胀锚栓"));
  EXPECT_EQ(anchor->GetAnchorType(), 0);
  ASSERT_TRUE(list.Edit(B::kAnchorType, "其它锚栓"));
  EXPECT_EQ(anchor->GetAnchorType(), 1) << "a typed kind is the undercut one";
  ASSERT_TRUE(list.Edit(B::kAreaRein, "锚固区钢筋间距s≥150mm"));
  EXPECT_EQ(anchor->GetAnchorAreaReinType(), 0);
  ASSERT_TRUE(list.Edit(B::kHef, "30"));
  EXPECT_EQ(anchor->GetHef(), 30);
  EXPECT_EQ(list.Value(B::kPullOK), anchor->GetBoltPullOK());
  EXPECT_EQ(list.Value(B::kLBForce), TestForce(anchor->GetBoltLBForce()));
  RunLayoutRebuild(list, *anchor);
}

TEST_F(ExpandAnchorBoltAdaptor, ChoicesStoreTheirCodesAndTheForcesTheirFields) {
  RunChoiceCodes(list, *anchor);
  RunHiddenForces(list, *anchor);
}

// Each bonded anchor has its own sketch class, picked in the library alike.
class BondedAnchorSketches : public ShippedKernel {
 protected:
  RecordingList list;
};

TEST_F(BondedAnchorSketches, SketchIsPickedInTheLibrary) {
  const SlidePicker cases[] = {
      {new QUNChemicalBolt(check), B::kDrawing, 1, typeid(QUNChemicalBoltDrawing), "CHEMBOLT_DRAWID"},
      {new QUNChemAnchorBolt(check), B::kDrawing, 1, typeid(QUNChmAnchorDrawing), "CHMABOLT_DRAWID"},
      {new QUNExpandAnchorBolt(check), B::kDrawing, 1, typeid(QUNExpandAnchorDrawing), "EXABOLT_DRAWID"},
  };
  for (const auto& c : cases) ExpectSlidePicker(c, list, *project, check);
}
