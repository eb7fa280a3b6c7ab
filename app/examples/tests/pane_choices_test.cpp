// The property pane shows what was calculated: every choice item of every adaptor, over the
// shipped example projects and over fresh check points with every calculation item on, shows the
// value its object stores (never another entry of its list), and taking any item's own value
// again leaves every other choice as it was, so no edit rewrites another item's value.
#include "../../shell/tests/ShellTestKit.h"

#include <pylexexamples/ExampleProject.h>
#include <pylex/ProjectDocument.h>
#include <pylexada/Adaptors.h>
#include <pylexada/KernelAdaptors.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNConnectors.h>
#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlassKValue.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace pylex::adaptors;

namespace {

const fs::path kBin = LUMORA_BIN_DIR;

// The stored names behind the choice items that name a material, a grade or a table entry, by
// kernel class and item label.
using Getter = std::function<std::string(CbObject&)>;
template <class T, class R>
std::pair<std::pair<std::string, std::string>, Getter> Row(const char* cls, const char* label, R (T::*get)() const) {
  return {{cls, label}, [get](CbObject& o) {
            T* t = dynamic_cast<T*>(&o);
            return t ? std::string((t->*get)()) : std::string("<another class>");
          }};
}

const std::map<std::pair<std::string, std::string>, Getter>& StoredNames() {
  static const std::map<std::pair<std::string, std::string>, Getter> rows{
      Row("QUNWallContext", "省直辖市", &QUNWallContext::GetProvince),
      Row("QUNWallContext", "城市", &QUNWallContext::GetCity),
      Row("QUNWallContext", "气候区域", &QUNWallContext::GetClimateDistribution),
      Row("QUNWallStruct", "产品类别", &QUNWallStruct::GetStructType),
      Row("QUNWallStruct", "产品结构", &QUNWallStruct::GetWallType),
      Row("QUNWallStruct", "立柱材料", &QUNWallStruct::GetMaterialVertical),
      Row("QUNWallStruct", "横梁材料", &QUNWallStruct::GetMaterialHorizontal),
      Row("QUNPole", "左边材料", &QUNPole::GetLeftMaterial),
      Row("QUNPole", "右边材料", &QUNPole::GetRightMaterial),
      Row("QUNPole", "校核支座", &QUNPole::GetReactionID),
      Row("QUNPole", "校核主结构连接", &QUNPole::GetLinkRID),
      Row("QUNBeamInfo", "上部面板材料", &QUNBeamInfo::GetUpMaterial),
      Row("QUNBeamInfo", "下部面板材料", &QUNBeamInfo::GetDownMaterial),
      Row("QUNGlass", "内层玻璃特性", &QUNGlass::GetGlassTypeOfInner),
      Row("QUNGlass", "外层玻璃特性", &QUNGlass::GetGlassTypeOfOuter),
      Row("QUNConnectorOfStruct", "角码材料", &QUNConnectorOfStruct::GetMaterialAngleIron),
      Row("QUNConnectorOfStruct", "螺栓材料", &QUNConnectorOfStruct::GetBoltMaterial),
      Row("QUNConnectorOfBeam", "角码材料", &QUNConnectorOfBeam::GetJMMaterial),
      Row("QUNConnectorOfBeam", "横梁螺栓材料", &QUNConnectorOfBeam::GetBoltMaterial),
      Row("QUNConnectorOfBeam", "立柱螺栓材料", &QUNConnectorOfBeam::GetBoltPoleMaterial),
      Row("QUNBoltAnchorNMV", "混凝土级别", &QUNBoltAnchorNMV::GetConcreteLevel),
      Row("QUNEmbeddingAnchorArea", "混凝土级别", &QUNEmbeddingAnchorArea::GetConcreteLevel),
      Row("QUNEmbeddingAnchorArea", "锚筋级别", &QUNEmbeddingAnchorArea::GetAnchorSteelLevel),
      Row("QUNExpandAnchorBolt", "混凝土级别", &QUNExpandAnchorBolt::GetConcreteLevel),
      Row("QUNExpandAnchorBolt", "锚栓级别", &QUNExpandAnchorBolt::GetAnchorLevel),
      Row("QUNChemAnchorBolt", "混凝土级别", &QUNChemAnchorBolt::GetConcreteLevel),
      Row("QUNChemAnchorBolt", "锚栓级别", &QUNChemAnchorBolt::GetAnchorLevel),
      Row("QUNChemicalBolt", "混凝土级别", &QUNChemicalBolt::GetConcreteLevel),
      Row("QUNChemicalBolt", "化学植筋类别", &QUNChemicalBolt::GetSteelLevel),
      Row("QUNFixedBlock", "压块材料", &QUNFixedBlock::GetMaterial),
      Row("QUNFixedBlock", "连接螺栓材质", &QUNFixedBlock::GetBoltMaterial),
      Row("QUNLinkPole", "构件材料", &QUNLinkPole::GetMaterial),
      Row("QUNTroughEmbeddedInfo", "混凝土等级", &QUNTroughEmbeddedInfo::GetConcreteLevel),
      Row("QUNTroughEmbeddedInfo", "螺栓等级", &QUNTroughEmbeddedInfo::GetBoltLevel),
      Row("QUNTroughEmbeddedInfo", "锚筋等级", &QUNTroughEmbeddedInfo::GetAnchorSteelLevel),
      Row("QUNTroughEmbeddedInfo", "构件钢号", &QUNTroughEmbeddedInfo::GetComponentMaterial),
      Row("QUNTroughEmbeddedInfo", "接触面处理", &QUNTroughEmbeddedInfo::GetContactsTreatment),
  };
  return rows;
}

bool IsChoice(const CQUNPProp& item) { return item.GetKind() == CQUNPProp::kChoice && !item.GetOptions().empty(); }

class PaneChoices : public ::testing::Test {
 protected:
  void SetUp() override { RegisterAdaptors(); }
  void TearDown() override {
    list.RemoveAll();
    list.ClearAdapDataMap();
  }

  // The objects the pane shows, in tree order: the project, its structures, their check points
  // and the design objects.
  static std::vector<CbObject*> Objects(QUNWallContext& project) {
    std::vector<CbObject*> out{&project};
    for (QUNWallStruct* s = project.GetFirstQUNWallStruct(); s; s = project.GetNextQUNWallStruct(s)) {
      out.push_back(s);
      for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c)) {
        out.push_back(c);
        for (QUNInfoBase* o = c->GetFirstQUNInfoBase(); o; o = c->GetNextQUNInfoBase(o)) out.push_back(o);
      }
    }
    return out;
  }

  void Show(CbObject* o) {
    list.RemoveAll();
    list.GetInfoAdaptor(o);
    list.FillCWInfo(1);
  }

  // Walks the pane over every object of the project.
  void Walk(QUNWallContext& project, const std::string& where) {
    // Shown once each first: the pane solves what it shows, and what a solution stores is no edit.
    for (CbObject* o : Objects(project)) Show(o);
    for (CbObject* o : Objects(project)) {
      Show(o);
      if (!list.GetCurrentInfoAdaptor()) continue;
      const std::string cls = o->IsA()->GetClassName();
      for (CQUNPProp* item : list.GetDisplayItems()) {
        if (!IsChoice(*item)) continue;
        SCOPED_TRACE(where + " " + cls + " " + item->GetName() + " = " + item->GetValueText());
        ++choices;
        EXPECT_FALSE(item->IsValueOffList()) << "a shipped or fresh value is one of its list's";
        for (const CXRuntimeClass* c = o->IsA(); c; c = c->GetBaseClass())
          if (auto row = StoredNames().find({c->GetClassName(), item->GetName()}); row != StoredNames().end()) {
            EXPECT_EQ(item->GetValueText(), row->second(*o)) << "the item shows the stored name";
            met.insert(row->first);
            break;
          }
      }
      // Each item taking its own value again leaves every choice of the object as it was: no edit
      // rewrites another item's value.
      const auto choicesNow = [&] {
        std::vector<std::string> v;
        for (CQUNPProp* item : list.GetDisplayItems())
          if (IsChoice(*item)) v.push_back(item->GetName() + " = " + item->GetValueText());
        return v;
      };
      std::vector<std::string> before = choicesNow();
      const int count = static_cast<int>(list.GetDisplayItems().size());
      for (int i = 0; i < count; ++i) {
        Show(o);
        const auto items = list.GetDisplayItems();
        if (i >= static_cast<int>(items.size())) break;
        CQUNPProp& item = *items[static_cast<std::size_t>(i)];
        if (!item.IsEnabled() || item.HasButton() || item.GetKind() == CQUNPProp::kColour) continue;
        SCOPED_TRACE(where + " " + cls + " " + item.GetName() + " = " + item.GetValueText());
        list.EditValue(item, item.GetValueText());
        Show(o);
        const std::vector<std::string> after = choicesNow();
        std::string changed;
        for (std::size_t k = 0; k < std::max(before.size(), after.size()); ++k)
          if (k >= before.size() || k >= after.size() || before[k] != after[k])
            changed += (k < before.size() ? before[k] : "-") + " -> " + (k < after.size() ? after[k] : "-") + "; ";
        EXPECT_EQ(changed, "") << "another item's value was rewritten";
        before = after;
      }
    }
  }

  pylex::examples::KernelSession kernel{kBin};
  QUNWPropListEx list;
  int choices = 0;
  std::set<std::pair<std::string, std::string>> met;
};

TEST_F(PaneChoices, ShippedExamplesAndFreshCheckPointsShowTheStoredValues) {
  int examples = 0;
  for (const auto& e : fs::directory_iterator(kBin / "示例")) {
    if (e.path().extension() != ".cwx") continue;
    ++examples;
    std::unique_ptr<QUNWallContext> project;
    std::unique_ptr<CXOptimDoc> optim;
    std::string error;
    ASSERT_TRUE(pylex::LoadProjectFile(ReadFile(e.path()), project, optim, &error)) << error;
    Walk(*project, e.path().stem().string());
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  EXPECT_GE(examples, 7);
  // A new check point under each schema, every calculation item switched on as the user does.
  for (const char* wall : {"明框幕墙", "独立计算条目"}) {
    auto project = std::make_unique<QUNWallContext>("新工程");
    auto* s = new QUNWallStruct(project.get(), "新结构");
    if (std::string(wall) == "独立计算条目") s->SetStructType("杂项计算");
    s->SetWallType(wall);
    auto* c = new QUNWallCheck(s, "新计算点");
    Show(c);
    for (CQUNPProp* item : list.GetDisplayItems())
      if (item->GetData() > CWCheckPointAdaptor::kFirstItem) EXPECT_TRUE(list.EditValue(*item, "计算"));
    Walk(*project, std::string("新计算点 ") + wall);
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  EXPECT_GT(choices, 200);
  for (const auto& [key, get] : StoredNames()) EXPECT_TRUE(met.count(key)) << key.first << " " << key.second << " never met";
}

// A stored name no list holds (a file from a build whose tables named it otherwise) is shown as it
// stands and marked, and choosing another item leaves it as it is.
TEST_F(PaneChoices, AStoredNameNoListHoldsIsShownAsItStands) {
  auto project = std::make_unique<QUNWallContext>("工程");
  auto* s = new QUNWallStruct(project.get(), "结构");
  s->SetWallType("明框幕墙");
  auto* c = new QUNWallCheck(s, "点");
  auto* anchor = QUNExpandAnchorBolt::Cast(c->GetTheObject(QUNExpandAnchorBolt::Desc(), ""));
  ASSERT_NE(anchor, nullptr);
  anchor->SetAnchorLevel("A2-70");
  anchor->SetConcreteLevel("C30");
  Show(anchor);
  CQUNPProp* grade = list.FindItemByName("锚栓级别");
  CQUNPProp* concrete = list.FindItemByName("混凝土级别");
  ASSERT_TRUE(grade && concrete);
  EXPECT_EQ(grade->GetValueText(), "A2-70");
  EXPECT_TRUE(grade->IsValueOffList());
  EXPECT_EQ(concrete->GetValueText(), "C30");
  EXPECT_TRUE(concrete->IsValueOffList());
  // The listed form of the same grade is offered, and choosing it is an ordinary edit.
  const auto& options = grade->GetOptions();
  EXPECT_NE(std::find(options.begin(), options.end(), "不锈钢锚栓-A2-70"), options.end());
  EXPECT_NE(std::find(options.begin(), options.end(), "碳钢锚栓-4.6级"), options.end());
  EXPECT_TRUE(list.EditValue(*list.FindItemByName("混凝土状态"), "未开裂混凝土"));
  Show(anchor);
  EXPECT_EQ(anchor->GetAnchorLevel(), "A2-70");
  EXPECT_EQ(list.FindItemByName("锚栓级别")->GetValueText(), "A2-70");
  EXPECT_EQ(anchor->GetConcreteLevel(), "C30");
}

}  // namespace
