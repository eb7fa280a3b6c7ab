// The wall-structure, check-point, project-information and expansion-gap adaptors.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNLoadInfo.h>

using namespace pylex::adaptors;

namespace {

using Struct = CWBaseStructAdaptor;
using Check = CWCheckPointAdaptor;

// Runs each test on the project, structure and check point inherited from ShippedKernel. Edits go
// through list, which applies them as the pane would and keeps every refresh; renamed collects the
// names handed to the rename hook.
class StructAdaptors : public ShippedKernel {
 protected:
  RecordingList list;
  std::vector<std::string> renamed;
  void SetUp() override {
    ShippedKernel::SetUp();
    // A fatal assertion only leaves the function it stands in, so a failure in the base SetUp
    // comes back here and has to be tested before going on.
    if (HasFatalFailure()) return;
    // The lambda holds this, so the hook may only be called while the fixture lives.
    Hooks().renameSelected = [this](const std::string& n) { renamed.push_back(n); };
  }
};

TEST_F(StructAdaptors, StructureItemsAndNames) {
  structure->SetStructType("幕墙");
  structure->SetWallType("明框幕墙");
  ASSERT_NE(list.Show(structure), nullptr);
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"产品信息", "产品结构信息", "材料信息"}));
  EXPECT_EQ(list.GetComboDescription(), "幕墙(产品信息)");
  EXPECT_EQ(list.Item(Struct::kStructType).GetOptions(), (std::vector<std::string>{"幕墙", "杂项计算"}));
  EXPECT_FALSE(list.Item(Struct::kWallType).IsAllowEdit());
  const auto materials = Struct::Materials(*structure);
  ASSERT_FALSE(materials.empty());
  EXPECT_EQ(list.Item(Struct::kMaterialV).GetOptions(), materials);
  // One fill gives exactly one refresh, and for a structure that refresh is empty.
  EXPECT_EQ(list.refreshes.size(), 1u);
  EXPECT_TRUE(list.refreshes[0].empty()) << "a structure lists no results";

  // The bytes are the UTF-8 form of the full-width space U+3000. A name of ordinary and full-width
  // blanks counts as empty and is refused, so the old name stays.
  EXPECT_FALSE(list.Edit(Struct::kName, " \xE3\x80\x80 "));
  EXPECT_EQ(structure->GetName(), "幕墙");
  // Blanks at both ends are cut, the one inside the name is kept.
  EXPECT_TRUE(list.Edit(Struct::kName, " A 区幕墙 "));
  EXPECT_EQ(structure->GetName(), "A 区幕墙");
  // A single entry shows that the refused blank name never reached the rename hook.
  EXPECT_EQ(renamed, (std::vector<std::string>{"A 区幕墙"}));
  EXPECT_EQ(list.GetComboDescription(), "A 区幕墙(产品信息)");
  EXPECT_TRUE(project->GetModified());
}

// A change of structure type pulls the wall type, both materials, the check point's objects and
// the tree along in one edit. The starting state is chosen so that each of these has something to
// change.
TEST_F(StructAdaptors, StructureTypeCascadeAndMaterials) {
  structure->SetStructType("幕墙");
  structure->SetWallType("明框幕墙");
  structure->SetMaterialVertical("不在表中的材料");
  // The constructor attaches the object to the check point. After the type edit the test looks it
  // up through GetTheObject and does not touch this pointer again.
  auto* load = new QUNLoadInfo(check);  // the test schemas list no load object
  (void)load;
  int rebuilt = 0;
  // Counts by reference into a local, so the hook is good only while this test body runs. The
  // count must end at 1: one rebuild for the whole cascade, not one per changed value.
  Hooks().rebuildCheckNodes = [&] { ++rebuilt; };
  list.Show(structure);
  ASSERT_TRUE(list.Edit(Struct::kStructType, "杂项计算"));
  EXPECT_EQ(structure->GetWallType(), "独立计算条目");
  EXPECT_EQ(list.Value(Struct::kWallType), "独立计算条目");
  EXPECT_EQ(list.Item(Struct::kWallType).GetOptions(), (std::vector<std::string>{"独立计算条目"}));
  // Read again after the edit, because the list is made from the structure, whose type has just
  // changed.
  const auto materials = Struct::Materials(*structure);
  EXPECT_EQ(structure->GetMaterialVertical(), materials.front()) << "an unlisted material becomes the first";
  EXPECT_EQ(structure->GetMaterialHorizontal(), structure->GetMaterialVertical());
  EXPECT_EQ(check->GetTheObject(QUNLoadInfo::Desc(), ""), nullptr) << "the unlisted load object is gone";
  EXPECT_EQ(rebuilt, 1);

  // "铝" as the mullion material also sets the transom; another material leaves it.
  ASSERT_TRUE(list.Edit(Struct::kMaterialH, materials.back()));
  // With a single material the first one is used, which keeps index 1 from being read past the
  // end.
  const std::string other = materials.size() > 1 ? materials[1] : materials[0];
  ASSERT_TRUE(list.Edit(Struct::kMaterialV, other));
  EXPECT_EQ(structure->GetMaterialHorizontal(), materials.back());
}

// Each class of the schema has one switch in the pane. Switching writes the check point's
// calculation info and reports class name, item name and 0 or 1 to the node hook.
TEST_F(StructAdaptors, CheckPointSwitchesPerSchemaItem) {
  structure->SetStructType("幕墙");
  structure->SetWallType("明框幕墙");
  std::vector<std::tuple<std::string, std::string, int>> nodes;
  Hooks().updateCalcItemNode = [&](const CXRuntimeClass* c, const std::string& n, int v) {
    nodes.emplace_back(c->GetClassName(), n, v);
  };
  ASSERT_NE(list.Show(check), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "点(强度计算信息)");
  const auto& classes = structure->GetQUNSchemaBase()->GetClassSequence();
  const auto labels = list.Labels("计算信息");
  ASSERT_EQ(static_cast<int>(labels.size()), classes.Length());
  // The switch edited below is the second one, so the schema must list at least two classes.
  ASSERT_GE(classes.Length(), 2);
  // Schema sequences count from 1, and the item id is kFirstItem plus that index: k = 2 is the
  // item kFirstItem + 2.
  for (int k = 1; k <= classes.Length(); ++k) {
    CQUNPProp& item = list.Item(Check::kFirstItem + static_cast<std::uintptr_t>(k));
    EXPECT_EQ(item.GetOptions(), (std::vector<std::string>{"不计算", "计算"}));
    EXPECT_FALSE(item.IsAllowEdit());
  }
  // Counted after the first fill, so that the second fill alone is measured.
  const int objects = QUNWallCheck::QUNInfoBaseRelation::count(check);
  list.Show(check);
  EXPECT_EQ(QUNWallCheck::QUNInfoBaseRelation::count(check), objects) << "showing again creates nothing";

  // The name and class sequences run in parallel; the same index 2 gives the pair that identifies
  // one switch.
  const std::string name2 = structure->GetQUNSchemaBase()->GetClassnameSequence().Value(2);
  const CXRuntimeClass* class2 = classes.Value(2);
  ASSERT_TRUE(list.Edit(Check::kFirstItem + 2, "不计算"));
  EXPECT_FALSE(check->GetQUNSchemaCalcInfo()->GetHasClass(class2, name2));
  ASSERT_TRUE(list.Edit(Check::kFirstItem + 2, "计算"));
  EXPECT_TRUE(check->GetQUNSchemaCalcInfo()->GetHasClass(class2, name2));
  // Off comes first, then on, and no other call is recorded: filling the pane twice does not touch
  // the nodes.
  EXPECT_EQ(nodes, (std::vector<std::tuple<std::string, std::string, int>>{{class2->GetClassName(), name2, 0},
                                                                            {class2->GetClassName(), name2, 1}}));
  EXPECT_FALSE(list.Edit(Check::kName, "  "));
  EXPECT_TRUE(list.Edit(Check::kName, " 标准层 "));
  EXPECT_EQ(check->GetName(), "标准层");
  for (const auto& r : list.refreshes) EXPECT_TRUE(r.empty());
}

TEST_F(StructAdaptors, ProjectInformationKeepsTheWholeText) {
  ScriptedDialogs dialogs;
  auto* info = new QUNProjectInfo(check);
  const std::string text = "一、计算依据\n《玻璃幕墙工程技术规范》JGJ 102-2003\n二、工程概况";
  info->SetDescription(text);
  ASSERT_NE(list.Show(info, 0), nullptr);
  EXPECT_TRUE(list.refreshes.empty()) << "a fill without refresh leaves the report";
  EXPECT_EQ(list.GetComboDescription(), "计算依据及工程说明");
  CQUNPProp& item = list.Item(CProjectInfoAdaptor::kDescription);
  EXPECT_EQ(item.GetValueText(), text);
  EXPECT_TRUE(item.HasButton());
  EXPECT_FALSE(list.Edit(CProjectInfoAdaptor::kDescription, "typed")) << "changed through its dialog only";

  // Cancel, and no dialog at all, change nothing.
  std::string opened;
  // The callback receives the text by reference and returns true for OK, false for cancel. A copy
  // is kept to show what the dialog was opened with.
  dialogs->projectDesc = [&](std::string& t) { opened = t; return false; };
  Press(list.Item(CProjectInfoAdaptor::kDescription));
  EXPECT_EQ(opened, text) << "the dialog edits the whole text";
  dialogs->projectDesc = nullptr;
  Press(list.Item(CProjectInfoAdaptor::kDescription));
  EXPECT_TRUE(list.refreshes.empty());
  EXPECT_FALSE(project->GetModified());

  // OK: the item keeps the new text, line breaks included, and the kernel stores it.
  dialogs->projectDesc = [&](std::string& t) { t += "\n三、附注"; return true; };
  Press(list.Item(CProjectInfoAdaptor::kDescription));
  EXPECT_EQ(info->GetDescription(), text + "\n三、附注");
  EXPECT_EQ(list.Value(CProjectInfoAdaptor::kDescription), text + "\n三、附注");
  // The first refresh of this test, since the fill was made without one and the two presses before
  // changed nothing.
  EXPECT_EQ(list.refreshes.size(), 1u);
  EXPECT_TRUE(project->GetModified());
  // OK with the text unchanged still stores it and refreshes the report.
  project->SetModified(false);
  dialogs->projectDesc = [](std::string&) { return true; };
  Press(list.Item(CProjectInfoAdaptor::kDescription));
  EXPECT_EQ(info->GetDescription(), text + "\n三、附注");
  EXPECT_EQ(list.refreshes.size(), 2u);
  EXPECT_TRUE(project->GetModified());
}

// Gap checks: the joint is wide enough when it holds the building's shortening and the
// tolerance; the rules of the inputs are those of the gap's own table.
TEST_F(StructAdaptors, ExpansionGapIsEditable) {
  auto* gap = new QUNRetractileGap(check);
  ASSERT_NE(list.Show(gap), nullptr) << "registered";
  using G = CRetractileGapAdaptor;
  // The cases run in order on the same gap, so an accepted value stays for the next ones. They sit
  // on the limits: ratio 1 is taken but 1.01 and 0 are not, real gap 15 but not 14.9, pole length
  // 1 but not 0.99.
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{G::kAdjustRatio, "1", true},  {G::kAdjustRatio, "1.01", false}, {G::kAdjustRatio, "0", false},
               {G::kRealGap, "15", true},     {G::kRealGap, "14.9", false},     {G::kPoleLength, "0.99", false},
               {G::kPoleLength, "1", true},   {G::kBuildingError, "0", true},   {G::kConstructError, "-1", false}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  // 15 was taken and the later 14.9 refused, so a refused edit must leave the stored value alone.
  EXPECT_EQ(gap->GetRealGap(), 15);
  EXPECT_EQ(list.Value(G::kGapOK), gap->GetGapOK());
}

TEST_F(StructAdaptors, WaterTightnessRecomputesItsValue) {
  auto* seal = new QUNWaterSealInfo(check);
  ASSERT_NE(list.Show(seal), nullptr);
  using W = CWaterSealInfoAdaptor;
  // The test check point's schema is limited: the elevation comes from elsewhere.
  EXPECT_EQ(list.Labels("性能参数"), std::vector<std::string>{"风力系数"});
  // The coefficient must be above zero: 0 and -1 are refused, 0.001 is taken.
  EXPECT_FALSE(list.Edit(W::kRatioC, "0"));
  EXPECT_FALSE(list.Edit(W::kRatioC, "-1"));
  EXPECT_TRUE(list.Edit(W::kRatioC, "0.001"));
  EXPECT_TRUE(list.Edit(W::kRatioC, "1.5"));
  EXPECT_EQ(seal->GetRatioC(), 1.5);
  // The pane shows the value without decimals, so the kernel's figure is rounded the same way
  // before comparing. It is read after the last edit, with the coefficient at 1.5.
  EXPECT_EQ(list.Value(W::kSealValue), Rounded(seal->GetCalcSealValue(), 0));
}

TEST_F(StructAdaptors, LoadShapeCoefficientsGivenOrDerived) {
  auto* load = new QUNLoadInfo(check);
  load->SetGivenShapeCoef(false);
  ASSERT_NE(list.Show(load), nullptr);
  using L = CLoadInfoAdaptor;
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"结构荷载信息", "体型系数信息", "其它信息"}));
  // With derived coefficients the given value is greyed and the position can be chosen; the end of
  // the test checks the reverse.
  EXPECT_FALSE(list.Item(L::kGivenP).IsEnabled());
  EXPECT_TRUE(list.Item(L::kPosition).IsEnabled());
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{L::kImportant, "1.0", true}, {L::kImportant, "2.0", false}, {L::kImportant, "0.99", false},
               {L::kZoneN, "0", true},       {L::kZoneN, "0.1", false},    {L::kElevation, "0", false},
               {L::kElevation, "30", true}};
  // Importance 1.0 is taken while 0.99 and 2.0 are refused. Elevation 0 is refused, so the final
  // 30 is the one the derived coefficients below rest on.
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  // The derived coefficients the calculation used, read back after it ran.
  EXPECT_EQ(list.Item(L::kGivenP).GetNumber(), load->GetCurrentShapeCoefP());
  // The derived coefficient is also written to the stored one, so both getters agree after the
  // calculation.
  EXPECT_EQ(load->GetShapeCoefP(), load->GetCurrentShapeCoefP());

  ASSERT_TRUE(list.Edit(L::kPosition, "其它部位（放大1.25倍）"));
  // The chosen text is stored as position number 4, and the scale item follows the kernel's factor
  // for it.
  EXPECT_EQ(load->GetLoadpos(), 4);
  EXPECT_EQ(list.Item(L::kScale).GetNumber(), load->GetScalefactor());
  ASSERT_TRUE(list.Edit(L::kGiven, "是"));
  EXPECT_TRUE(list.Item(L::kGivenP).IsEnabled());
  EXPECT_FALSE(list.Item(L::kPosition).IsEnabled());
  EXPECT_FALSE(list.Edit(L::kPosition, "大面区域")) << "derived-only items are greyed";
}

}  // namespace
