// The property pane shows what was calculated: every choice item of every adaptor, over the
// shipped example projects and over fresh check points with every calculation item on, shows the
// value its object stores (never another entry of its list), and taking any item's own value
// again leaves every other choice as it was, so no edit rewrites another item's value.
#include "../../shell/tests/ShellTestKit.h"
#include "PaneWalk.h"

#include <pylexexamples/ExampleProject.h>
#include <pylex/ProjectDocument.h>
#include <pylexada/Adaptors.h>
#include <pylexada/KernelAdaptors.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNConnectors.h>
#include <calccore/QUNEnvelopeItems.h>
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
#include <sketchlib/XPlot.h>

#include <algorithm>
#include <functional>
#include <regex>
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

  void Show(CbObject* o) { ShowInPane(list, o); }

  // Walks the pane over every object of the project.
  void Walk(QUNWallContext& project, const std::string& where) {
    // Shown once each first: the pane solves what it shows, and what a solution stores is no edit.
    for (CbObject* o : PaneObjects(project)) Show(o);
    for (CbObject* o : PaneObjects(project)) {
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
  for (const auto& [name, project] : ShippedExamples(kBin)) {
    ++examples;
    Walk(*project, name);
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
    for (CQUNPProp* item : list.GetDisplayItems()) {
      if (item->GetData() > CWCheckPointAdaptor::kFirstItem) {
        EXPECT_TRUE(list.EditValue(*item, "计算"));
      }
    }
    Walk(*project, std::string("新计算点 ") + wall);
    list.RemoveAll();
    list.ClearAdapDataMap();
  }
  EXPECT_GT(choices, 200);
  for (const auto& [key, get] : StoredNames()) EXPECT_TRUE(met.count(key)) << key.first << " " << key.second << " never met";
}

double NumberAfter(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(pattern))) return -1;
  return std::stod(m[1].str());
}

// Every member is calculated in the material the user chose for it: the wall's mullion and
// transom materials, the ones its connections are calculated in. The shipped examples print the
// wall's material in the member's section, and with the strengths of that material.
TEST_F(PaneChoices, EveryMemberOfTheExamplesIsCalculatedInItsWallsMaterial) {
  int members = 0;
  for (const auto& [name, project] : ShippedExamples(kBin)) {
    for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s; s = project->GetNextQUNWallStruct(s))
      for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
        for (QUNInfoBase* o = c->GetFirstQUNInfoBase(); o; o = c->GetNextQUNInfoBase(o)) {
          const bool pole = dynamic_cast<QUNPole*>(o) != nullptr;
          if (!pole && !dynamic_cast<QUNBeamInfo*>(o)) continue;
          SCOPED_TRACE(name + " " + o->GetDesc());
          ++members;
          const std::string material = pole ? s->GetMaterialVertical() : s->GetMaterialHorizontal();
          double f = 0, fv = 0, E = 0;
          ASSERT_TRUE(calccore::MemberMaterialStrength(material, o->GetProfileBase()->GetThickness(), f, fv, E));
          char line[160];
          std::snprintf(line, sizeof line, "材料：%s，E = %s N/mm^2，f = %s N/mm^2", material.c_str(),
                        CQUNPProp::FormatDouble(E).c_str(), CQUNPProp::FormatDouble(f).c_str());
          const std::string book = BookOf(*o);
          EXPECT_NE(book.find(line), std::string::npos) << line << "\n" << book.substr(0, 1500);
        }
  }
  EXPECT_GE(members, 7);
}

// A new mullion and transom are calculated in the wall's materials and follow them when the user
// picks another; the second section's material changes nothing of the main section. By hand (a new
// project takes JGJ 102-2003 for aluminium): 6063-T6 has f = 140 N/mm² (表5.2.2) and E = 70000,
// Q235 f = 215 (GB 50017-2017 表4.4.1) and E = 206000 (表4.4.8). The 4 m mullion under qwk = 1.0
// kN/m with I = 400 cm⁴ bends df = 5 × 1.0 × 4000⁴/(384 × 70000 × 4000000) = 11.905 mm in 6063-T6
// and 206000/70000 = 2.94 times less, 4.045 mm, in Q235.
TEST_F(PaneChoices, NewMembersTakeTheWallsMaterials) {
  auto project = std::make_unique<QUNWallContext>("工程");
  auto* s = new QUNWallStruct(project.get(), "结构");
  s->SetWallType("明框幕墙");
  s->SetMaterialVertical("铝-6063-T6");
  s->SetMaterialHorizontal("铝-6063-T6");
  auto* c = new QUNWallCheck(s, "点");
  auto* pole = QUNPole::Cast(c->GetTheObject(QUNPole::Desc(), ""));
  auto* beam = QUNBeamInfo::Cast(c->GetTheObject(QUNBeamInfo::Desc(), ""));
  ASSERT_TRUE(pole && beam);
  for (QUNInfoBase* o = c->GetFirstQUNInfoBase(); o; o = c->GetNextQUNInfoBase(o)) o->PreProcessInfo();
  QUNProfileBase* p = pole->GetProfileBase();
  p->SetArea(12);
  p->SetIz(400);
  p->SetWz1(60);
  p->SetWz2(60);
  p->SetSs(35);
  p->SetThickness(3);
  pole->SetSecMaterial("钢-Q345");
  const std::string aluminium = BookOf(*pole);
  EXPECT_NE(aluminium.find("材料：铝-6063-T6，E = 70000 N/mm^2，f = 140 N/mm^2"), std::string::npos) << aluminium;
  EXPECT_NE(BookOf(*beam).find("材料：铝-6063-T6，E = 70000 N/mm^2"), std::string::npos) << BookOf(*beam);
  const double dfAluminium = NumberAfter(aluminium, "df = ([0-9.]+) mm");
  EXPECT_EQ(dfAluminium, 11.90);
  s->SetMaterialVertical("钢-Q235");
  const std::string steel = BookOf(*pole);
  EXPECT_NE(steel.find("材料：钢-Q235，E = 206000 N/mm^2，f = 215 N/mm^2"), std::string::npos) << steel;
  EXPECT_NE(BookOf(*beam).find("材料：铝-6063-T6"), std::string::npos) << "the transom keeps its own material";
  const double dfSteel = NumberAfter(steel, "df = ([0-9.]+) mm");
  EXPECT_EQ(dfSteel, 4.05) << steel;
  EXPECT_NEAR(dfAluminium / dfSteel, 206000.0 / 70000.0, 0.01);
}

// The expansion gap of a check point without a mullion expands with the wall's mullion material.
// By hand, a 6 m mullion, ΔT = 80 °C, construction error and axial shortening 3 mm each: 6063-T6
// (α = 2.35e-5 /°C, JGJ 102-2003 表5.2.10) d1 = 2.35e-5 × 80 × 6000 = 11.28 mm, the gap needs
// 11.28 + 3 + 3 = 17.28 mm and 16 mm fails; in Q235 (α = 1.2e-5, GB 50017-2017 表4.4.8)
// d1 = 5.76 mm, 11.76 mm and at least 15 mm, which 16 mm meets.
TEST_F(PaneChoices, TheExpansionGapTakesTheWallsMullionMaterial) {
  auto project = std::make_unique<QUNWallContext>("工程");
  project->SetTemperatureDiff(80);
  auto* s = new QUNWallStruct(project.get(), "结构");
  s->SetWallType("明框幕墙");
  s->SetMaterialVertical("铝-6063-T6");
  auto* c = new QUNWallCheck(s, "点");
  project->Process_TempDiff(nullptr);
  auto* gap = new QUNRetractileGap(c);
  gap->SetPoleLength(6);
  gap->SetRealGap(16);
  std::string book = BookOf(*gap);
  EXPECT_NE(book.find("= 11.28 mm"), std::string::npos) << book;
  EXPECT_NE(book.find("= 17.28 mm"), std::string::npos) << book;
  EXPECT_NE(book.find("伸缩缝不满足要求"), std::string::npos) << book;
  s->SetMaterialVertical("钢-Q235");
  book = BookOf(*gap);
  EXPECT_NE(book.find("= 5.76 mm"), std::string::npos) << book;
  EXPECT_NE(book.find("伸缩缝满足要求"), std::string::npos) << book;
}

// A new project offers the glass kinds of its glass code's strength table from the start, as a
// saved and reopened one does, whatever code the program started with.
TEST_F(PaneChoices, ANewProjectOffersTheGlassKindsOfItsCode) {
  const int started = XPlot::g_nGlassStrengthCodeID;
  XPlot::g_nGlassStrengthCodeID = 0;
  QUNGlobalInfos::InitGlassStrength();
  auto project = std::make_unique<QUNWallContext>("新工程");
  auto* glass = NewFramedWallGlass(*project);
  ASSERT_NE(glass, nullptr);
  Show(glass);
  CQUNPProp* kind = list.FindItemByName("外层玻璃特性");
  ASSERT_NE(kind, nullptr);
  const auto& options = kind->GetOptions();
  for (const char* k : {"浮法玻璃", "钢化玻璃", "半钢化玻璃"})
    EXPECT_NE(std::find(options.begin(), options.end(), k), options.end()) << k;
  XPlot::g_nGlassStrengthCodeID = started;
  QUNGlobalInfos::InitGlassStrength();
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
