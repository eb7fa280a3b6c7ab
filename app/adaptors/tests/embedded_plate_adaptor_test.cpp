// The cast-in anchor plate adaptor: groups of a limited schema, the rules of plate, bars, weld and
// anchorage, the items switched or shown by the yes/no items, and edits reaching the plate and
// its verdicts.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"
#include "SlidePicker.h"

#include <pylexada/AnchorItems.h>
#include <pylexada/ConnectionAdaptors.h>

#include <calccore/QUNEmbeddingAnchorArea.h>

using namespace pylex::adaptors;
using E = CEmArchorAreaAdaptor;

// Checks the pane of a cast-in plate by filling a RecordingList from the plate, editing items as
// text, and comparing the plate's state and the list's items afterwards. The yes/no switches act
// in two ways: weld and moment distance switches enable or disable items that stay listed, while
// the anchorage switch adds and removes its items, so it must be on before they are edited. Loads
// are absent under the fixture's limited schema and are passed to the adaptor by id. One test uses
// a stand-alone check instead, where loads can be typed, and reads the printed calculation from
// the latest refresh.
class EmbeddedPlateAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    plate = new QUNEmbeddingAnchorArea(check);
    // Set before the fill on purpose: the later check that the flag is false then shows that Show
    // cleared it.
    plate->SetConcludeFullStrength(true);
    project->SetModified(false);
    ASSERT_NE(list.Show(plate), nullptr);
  }
  QUNEmbeddingAnchorArea* plate = nullptr;
  RecordingList list;
};

TEST_F(EmbeddedPlateAdaptor, GroupsItemsAndOptions) {
  EXPECT_EQ(list.GetComboDescription(), "预埋件信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"埋板特性", "锚筋特性", "其它特性", "简易焊缝计算特性",
                                                     "锚板厚度校验(弯矩距离:弯矩作用下的转动中心到支撑边距离)",
                                                     "锚固长度校核", "面积校核"}))
      << "a limited schema: no loads of the main structure";
  EXPECT_EQ(list.FindItemByData(E::kPoleN), nullptr);
  EXPECT_FALSE(plate->GetConcludeFullStrength()) << "every fill clears the flag";
  EXPECT_EQ(list.Item(E::kDiameter).GetOptions(), Options(plate->GetDiameterList()));
  EXPECT_FALSE(list.Item(E::kDiameter).IsAllowEdit());
  EXPECT_EQ(list.Item(E::kSteelLevel).GetOptions(), Options(plate->GetAnchorSteelList()));
  EXPECT_EQ(list.Item(E::kCalWeld).GetOptions(), (std::vector<std::string>{"否", "是"}));
  // The two yes/no lists run in opposite orders, 否 first for the weld and 是 first here, so a
  // position in one list does not mean the same in the other.
  EXPECT_EQ(list.Item(E::kCalAnchorage).GetOptions(), (std::vector<std::string>{"是", "否"}));
  // Enabled states are compared with the plate's own switches rather than with fixed values, so
  // these checks hold whatever a new plate defaults to.
  EXPECT_EQ(list.Item(E::kWeldLength).IsEnabled(), plate->GetCalWeld());
  EXPECT_EQ(list.Item(E::kDeduct).IsEnabled(), plate->GetAutoCalBoardMDist());
  EXPECT_EQ(list.Item(E::kGivenDist).IsEnabled(), !plate->GetAutoCalBoardMDist());
  EXPECT_EQ(list.Item(E::kE1).IsEnabled(), plate->GetAnchorFixedMode() != 0);
  EXPECT_EQ(list.Value(E::kMJPFOK), plate->GetMJPFOK());
  EXPECT_EQ(list.Value(E::kHFSOK), plate->GetHFSOK());
}

TEST_F(EmbeddedPlateAdaptor, ValidationTable) {
  // Switch on everything the rules reach.
  ASSERT_TRUE(list.Edit(E::kCalWeld, "是"));
  // With this off the anchorage items are not in the pane at all, and the rows for anchor length
  // and cover would have nothing to edit.
  ASSERT_TRUE(list.Edit(E::kCalAnchorage, "是"));
  // Rows run in order on one plate, and an accepted value stays for the rows after it. Layers have
  // a bound at both ends, 2 to 6, so both 1 and 7 are refused; the remaining limits tried here are
  // minimums, with the bound itself accepted, such as 8 for the thickness after 7.9 fails.
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {E::kLength, "99.9", false}, {E::kLength, "100", true}, {E::kWidth, "99.9", false},
      {E::kThickness, "7.9", false}, {E::kThickness, "8", true},
      {E::kLayers, "1", false}, {E::kLayers, "2", true}, {E::kLayers, "6", true}, {E::kLayers, "7", false},
      {E::kLayers, "2.5", false},  // a layer is whole
      {E::kSteelNumber, "3", false}, {E::kSteelNumber, "4", true}, {E::kSteelNumber, "4.5", false},
      {E::kE2, "-1", false}, {E::kE2, "0", true},
      {E::kOuterDist, "59.9", false}, {E::kOuterDist, "60", true},
      {E::kWeldLength, "59", false}, {E::kWeldLength, "60", true},
      {E::kWeldHeight, "5.9", false}, {E::kWeldHeight, "6", true},
      {E::kAnchorLength, "79", false}, {E::kAnchorLength, "80", true},
      {E::kCover, "19.9", false}, {E::kCover, "20", true},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  // The items a limited schema or a switch hides keep their rules.
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  // Only validation is asked for here, so nothing is applied to the plate. Zero is a valid load or
  // distance; negative values are refused.
  const struct { std::uintptr_t id; double v; bool accepted; } hidden[] = {
      {E::kPoleN, -0.1, false}, {E::kPoleQ, 0, true}, {E::kPoleM, -1, false}, {E::kE1, -1, false},
      {E::kDeduct, -1, false}, {E::kGivenDist, 0, true}};
  for (const auto& c : hidden) {
    CQUNPProp item("", c.v, "", c.id);
    EXPECT_EQ(a->ValidateItemData(list, item), c.accepted) << c.id << " " << c.v;
  }
}

TEST_F(EmbeddedPlateAdaptor, SwitchesEnableAndShowTheirItems) {
  ASSERT_TRUE(list.Edit(E::kCalWeld, "否"));
  EXPECT_FALSE(plate->GetCalWeld());
  EXPECT_FALSE(list.Item(E::kWeldLength).IsEnabled());
  EXPECT_FALSE(list.Item(E::kWeldHeight).IsEnabled());
  // Show builds the items afresh from the plate, so the disabled state has to come from the stored
  // switch and not from the earlier edit of the list.
  list.Show(plate);
  EXPECT_FALSE(list.Item(E::kWeldHeight).IsEnabled()) << "a refill keeps them off";
  // The two distance items exclude each other: the deduction counts when the distance is computed,
  // the given value when it is typed. Both directions are tried, so the result does not depend on
  // the default.
  ASSERT_TRUE(list.Edit(E::kAutoMDist, "是"));
  EXPECT_TRUE(list.Item(E::kDeduct).IsEnabled());
  EXPECT_FALSE(list.Item(E::kGivenDist).IsEnabled());
  ASSERT_TRUE(list.Edit(E::kAutoMDist, "否"));
  EXPECT_FALSE(list.Item(E::kDeduct).IsEnabled());
  EXPECT_TRUE(list.Item(E::kGivenDist).IsEnabled());

  const std::vector<std::string> all{"计算锚固长度", "保护层厚度(mm)", "弯钩锚固形式", "钢筋锚固长度", "锚固要求"};
  // Unlike the weld items, these are removed instead of greyed out; only the switch itself stays,
  // as otherwise it could not be turned on again.
  ASSERT_TRUE(list.Edit(E::kCalAnchorage, "否"));
  EXPECT_FALSE(plate->GetCalSteelAnchorLength());
  EXPECT_EQ(list.Labels("锚固长度校核"), std::vector<std::string>{"计算锚固长度"});
  list.Show(plate);
  EXPECT_EQ(list.Labels("锚固长度校核"), std::vector<std::string>{"计算锚固长度"});
  ASSERT_TRUE(list.Edit(E::kCalAnchorage, "是"));
  EXPECT_EQ(list.Labels("锚固长度校核"), all);
  EXPECT_TRUE(list.Item(E::kAnchorLength).IsAllowEdit());
  EXPECT_EQ(list.Value(E::kAnchorLengthOK), plate->GetStAnchorLengthOK());

  ScriptedDialogs dialogs;
  // The handler must be in place before the button is pressed, since the press opens the dialog
  // that it answers. It clicks image m in place of the user.
  auto choose = [&](int m) {
    dialogs->anchorMode = [m](CAnchorFixModeSelDlg& d) { d.OnClickImage(m); return true; };
    list.Item(E::kFixedMode).OnClickButton();  // the pane's button
  };
  // Mode 1 comes first so that the following change to 0 has an enabled item to switch off.
  choose(1);
  EXPECT_TRUE(list.Item(E::kE1).IsEnabled());
  choose(0);
  EXPECT_FALSE(list.Item(E::kE1).IsEnabled());
}

TEST_F(EmbeddedPlateAdaptor, EditsReachThePlateMarkTheProjectAndRefreshTheVerdicts) {
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(E::kThickness, "12"));
  EXPECT_EQ(plate->GetAnchorThickness(), 12);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  ASSERT_TRUE(list.Edit(E::kLayers, "3"));
  EXPECT_EQ(plate->GetAnchorLayers(), 3);
  ASSERT_TRUE(list.Edit(E::kSteelNumber, "6"));
  EXPECT_EQ(plate->GetAnchorSteelNumber(), 6);
  const std::string diameter = list.Item(E::kDiameter).GetOptions().back();
  ASSERT_TRUE(list.Edit(E::kDiameter, diameter));
  EXPECT_EQ(plate->GetAnchorDiameter(), std::stod(diameter));
  // The hook style belongs to the anchorage items, which exist in the pane only while this is on.
  ASSERT_TRUE(list.Edit(E::kCalAnchorage, "是"));
  const std::string style = Options(plate->GetAnchorStyleList()).back();
  ASSERT_TRUE(list.Edit(E::kStyle, style));
  // The plate keeps the style as a position in its list, so choosing the last text must store
  // length − 1.
  EXPECT_EQ(plate->GetAnchorStyle(), plate->GetAnchorStyleList().length() - 1);
  ASSERT_TRUE(list.Edit(E::kLength, "100"));
  EXPECT_EQ(plate->GetAnchorLength(), 100);
  // Read after the last edit, so each shown verdict must match the plate as it stands now, not as
  // it was at the fill.
  EXPECT_EQ(list.Value(E::kArea1OK), plate->GetArea1OK());
  EXPECT_EQ(list.Value(E::kArea2OK), plate->GetArea2OK());
  EXPECT_EQ(list.Value(E::kMJPFOK), plate->GetMJPFOK());
  EXPECT_EQ(list.Value(E::kHFSOK), plate->GetHFSOK());
  EXPECT_EQ(list.Value(E::kAnchorLengthOK), plate->GetStAnchorLengthOK());
  // The loads of an unlimited schema are applied by their ids.
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  CQUNPProp n("", 5.0, "", E::kPoleN), q("", 6.0, "", E::kPoleQ), m("", 7.0, "", E::kPoleM);
  // Pointers let the loop pass the three items themselves, since the elements of a braced list are
  // const copies. The loads arrive unscaled: 5.0 is stored as 5.
  for (CQUNPProp* item : {&n, &q, &m}) a->OnPropertyChanged(list, *item);
  EXPECT_EQ(plate->GetPoleN(), 5);
  EXPECT_EQ(plate->GetPoleQ(), 6);
  EXPECT_EQ(plate->GetPoleM(), 7);
}

// The moment distance of the plate-thickness group is read by the plate's bending check and
// printed there. Stand-alone, the default plate (4 bars Φ8 in 2 layers, z = 120, 180 × 120 × 10)
// under V = 5, N = 10 kN on the side of the structure, e_2 = 60: M = 5 × 0.06 = 0.300 kN·m;
// T_1 = 10/2 + 0.3e3 × 60/7200 = 7.500 kN. Given 10 mm: M_p = 75 kN·mm, σ = 75e3/(120 × 10²/6)
// = 37.50 N/mm²; given 50 mm: 187.50 ≤ 215 (Q235); computed, z/2 − 10 = 50 mm again.
TEST_F(EmbeddedPlateAdaptor, TheMomentDistanceIsWhatThePlateBendingCheckReads) {
  // The fixture's plate has no load items, so a second plate on a stand-alone check takes its
  // place in the list; the edits below go to this one.
  auto* alone = new QUNEmbeddingAnchorArea(StandAloneCheck());
  ASSERT_NE(list.Show(alone), nullptr);
  // Here 60 × 60/7200 = 0.5, so both loads enter T_1 by half: 5/2 + 10/2 = 7.5 kN.
  ASSERT_TRUE(list.Edit(E::kPoleN, "5"));
  ASSERT_TRUE(list.Edit(E::kPoleQ, "10"));
  // Must precede the typed distances, because the given distance is enabled only while the
  // automatic one is off.
  ASSERT_TRUE(list.Edit(E::kAutoMDist, "否"));
  const struct {
    const char* distance;
    const char* line;
  } cases[] = {{"10", "σ = M_p/W_p = 75.000×10^3/2000.0 = 37.50 N/mm^2"},
               {"50", "σ = M_p/W_p = 375.000×10^3/2000.0 = 187.50 N/mm^2 ≤ f = 215"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(list.Edit(E::kGivenDist, c.distance));
    // The list keeps every refresh, and only the last holds the calculation for the distance just
    // entered.
    const std::string book = Joined(list.refreshes.back());
    EXPECT_NE(book.find("弯矩作用距离 (转动中心至支撑边) 给定: a = " + std::string(c.distance) + ".0 mm"),
              std::string::npos)
        << book;
    EXPECT_NE(book.find(c.line), std::string::npos) << book;
  }
  // Back to the computed distance: the typed 50 must no longer be printed as given, but as the
  // result of 60 − 10.
  ASSERT_TRUE(list.Edit(E::kAutoMDist, "是"));
  const std::string book = Joined(list.refreshes.back());
  EXPECT_NE(book.find("a = z/2 - Δ = 60.0 - 10 = 50.0 mm"), std::string::npos) << book;
  // The plate bends within its strength, but 10 mm is below b/8 = 120/8 = 15 mm (GB 50010 9.7.1).
  EXPECT_NE(book.find("锚板厚度不满足要求."), std::string::npos) << book;
  EXPECT_EQ(list.Value(E::kThicknessOK), "不满足");
}

TEST_F(EmbeddedPlateAdaptor, SketchIsPickedInTheLibrary) {
  ExpectSlidePicker({plate, E::kDrawing, 1, typeid(QUNEmbeddingAnchorAreaDrawing), "AMJ_DRAWID"}, list, *project, check);
}
