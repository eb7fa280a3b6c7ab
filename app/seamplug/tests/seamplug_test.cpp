// Seamplug: the module loads through the adaptor plug-in hook from a Support/ folder and edits a
// glass-glue object; a damaged or missing plug-in file is reported and the program goes on.
#include "AdaptorTestKit.h"
#include "ShippedKernel.h"

#include <pylexada/PlugIns.h>

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNSchema.h>
#include <exprcalc/PluginManager.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace pylex::adaptors;

namespace {

enum : std::uintptr_t {
  kGlueName = 150, kTemperaturePos = 151, kWidthOfCal = 155, kWidth = 157, kThickness = 158, kCSOK = 159,
  kCheckOK = 160, kDSOK = 161, kWidthGls = 164, kHeightGls = 165, kThicknessGls = 166, kCompoundLoad = 167,
  kNeedCs2 = 168
};

class SeamplugTest : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    // A folder per test: a module stays loaded under its path for the rest of the process.
    support = fs::path(testing::TempDir()) / testing::UnitTest::GetInstance()->current_test_info()->name() / "Support";
    fs::remove_all(support);
    fs::create_directories(support);
  }
  void TearDown() override {
    QUNGlobalInfos::GetAdapPluginManager().UnloadAll();
    ShippedKernel::TearDown();
  }
  std::vector<std::string> Load() {
    QUNGlobalInfos::GetAdapPluginManager().SetInfo(support.string() + "/", "*.zda", "AdaptorFunctionEntry");
    return CallAdaptorPlugIns();
  }
  void Install() { fs::copy_file(SEAMPLUG_MODULE, support / "Seamplug.zda", fs::copy_options::overwrite_existing); }
  fs::path support;
};

TEST_F(SeamplugTest, LoadsFromSupportAndEditsAGlassGlue) {
  Install();
  EXPECT_TRUE(Load().empty());
  ASSERT_NE(QUNAdaRC::Find(QUNMidGlassGlue::Desc()), nullptr);
  // The framework learns of it after the program's own, with the module that holds its icon.
  const AdaptorInfo& last = RegisteredAdaptors().back();
  EXPECT_EQ(last.kernelClass, QUNMidGlassGlue::Desc());
  EXPECT_EQ(last.module, "Seamplug");
  EXPECT_EQ(last.iconId, 178);

  auto* glue = new QUNMidGlassGlue(check);
  project->SetModified(false);
  RecordingList list;
  QUNInfoAdaptor* a = list.Show(glue);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetDescription(), "结构胶信息");
  // The check point's schema is limited: the load and panel come from it, not from the pane.
  ASSERT_TRUE(structure->GetQUNSchemaBase() && structure->GetQUNSchemaBase()->IsLimited());
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"结构胶特性", "胶缝特性选定值", "胶缝强度设计"}));
  EXPECT_EQ(list.Labels("胶缝强度设计"), (std::vector<std::string>{"计算最小胶缝宽度(mm)", "计算最小胶缝厚度(mm)",
                                                                "短期强度要求", "长期强度要求", "构造要求"}));
  // A new unit's sealant is a row of the sealant strengths' table (it was a product code the
  // list did not hold), and the book prints the row whose strengths it takes.
  EXPECT_EQ(list.Item(kGlueName).GetOptions(), (std::vector<std::string>{"硅酮结构密封胶"}));
  EXPECT_EQ(list.Value(kGlueName), "硅酮结构密封胶");
  EXPECT_EQ(list.refreshes.size(), 1u);

  // Accepted values reach the kernel, mark the project modified and refresh the verdicts.
  ASSERT_TRUE(list.Edit(kWidth, "12"));
  EXPECT_EQ(glue->GetWidth(), 12);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.Value(kDSOK), glue->GetCalDSOK());
  EXPECT_EQ(list.Item(kWidthOfCal).GetNumber(), glue->GetWidthOfCal());
  EXPECT_EQ(list.refreshes.size(), 2u);

  // Choosing a sealant copies its movement capability from 结构胶参数.
  ASSERT_TRUE(list.Edit(kTemperaturePos, "0.5"));
  ASSERT_TRUE(list.Edit(kGlueName, "硅酮结构密封胶"));
  EXPECT_EQ(glue->GetGlueName(), "硅酮结构密封胶");
  EXPECT_DOUBLE_EQ(glue->GetTemperaturePos(), 0.125);
  EXPECT_EQ(list.Item(kTemperaturePos).GetNumber(), 0.125);

  // Long-term strength off removes its verdict; on puts it back right after the short-term one.
  ASSERT_TRUE(list.Edit(kNeedCs2, "否"));
  EXPECT_FALSE(glue->GetNeedCalcCs2());
  EXPECT_EQ(list.FindItemByData(kCSOK), nullptr);
  ASSERT_TRUE(list.Edit(kNeedCs2, "是"));
  EXPECT_EQ(list.Labels("胶缝强度设计")[3], "长期强度要求");
}

TEST_F(SeamplugTest, ValidationTableAndNonNumericEntries) {
  Install();
  Load();
  auto* glue = new QUNMidGlassGlue(check);
  RecordingList list;
  list.Show(glue);
  struct Case { std::uintptr_t id; const char* text; bool accepted; };
  const Case cases[] = {
      {kTemperaturePos, "1.5", true}, {kTemperaturePos, "0", false}, {kTemperaturePos, "1.6", false},
      {kWidth, "7", true}, {kWidth, "6.9", false}, {kThickness, "6", true}, {kThickness, "5.9", false},
      // Text that is no number is refused and the object keeps its value; nothing is thrown.
      {kWidth, "abc", false}, {kTemperaturePos, "", false}, {kThickness, "7mm", false},
  };
  for (const Case& c : cases) {
    const std::string before = list.Value(c.id);
    bool accepted = false;
    EXPECT_NO_THROW(accepted = list.Edit(c.id, c.text)) << c.id << " " << c.text;
    EXPECT_EQ(accepted, c.accepted) << c.id << " " << c.text;
    if (!c.accepted) {
      EXPECT_EQ(list.Value(c.id), before) << c.id << " " << c.text;
    }
  }
  EXPECT_EQ(glue->GetWidth(), 7);
  EXPECT_EQ(glue->GetThickness(), 6);

  // The conditions a schema that is not limited lets the user type.
  const struct { std::uintptr_t id; double value; bool accepted; } given[] = {
      {kThicknessGls, 3, true}, {kThicknessGls, 2.9, false}, {kCompoundLoad, 0, true}, {kCompoundLoad, -0.1, false},
      {kWidthGls, 0, false}, {kHeightGls, 0, false}, {kHeightGls, 2, true}};
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  for (const auto& c : given) {
    CQUNPProp item("", c.value, "", c.id);
    EXPECT_EQ(a->ValidateItemData(list, item), c.accepted) << c.id << " " << c.value;
  }
}

// The pane's verdicts are the ones the book prints, each named for what it checks. A 1500 × 3000
// unit of 8 mm outer glass under w = 4.285 kN/m² on a 7 mm joint, by hand (JGJ 102-2003 5.6.3):
// c_s1 = 4.285 × 1500/(2000 × 0.2) = 16.07 mm > 7 and σ = 4.285 × 1500/(2000 × 7) = 0.459 > 0.2,
// so the short-term strength fails; under the weight q_G = 1.2 × 25.6 × 8 × 10^-3 = 0.2458 kN/m²,
// c_s2 = 0.24576 × 1500 × 3000/(2000 × 4500 × 0.01) = 12.29 mm > 7 fails too; 7 mm wide and 8 mm
// thick meet the detailing rules of 5.6.1. The pane said 短期强度要求 满足 (it showed the thickness).
TEST_F(SeamplugTest, EachVerdictIsTheOneTheBookPrintsForIt) {
  Install();
  Load();
  QUNWallStruct::UnInitialize();
  QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_BIN_DIR) + "/SchemaData/");
  QUNWallStruct::InitRuntimeClassMap();
  ASSERT_TRUE(QUNWallStruct::LoadWallSchemas(std::string(LUMORA_BIN_DIR) + "/Support/QUNSchemaList.xml"));
  auto* single = new QUNWallStruct(project.get(), "杂项");
  single->SetStructType("杂项计算");
  single->SetWallType("独立计算条目");
  auto* c = new QUNWallCheck(single, "托块");
  auto* glue = QUNMidGlassGlue::Cast(c->GetTheObject(QUNMidGlassGlue::Desc(), ""));
  ASSERT_NE(glue, nullptr);
  RecordingList list;
  list.Show(glue);
  for (const auto& [id, text] : std::vector<std::pair<std::uintptr_t, const char*>>{
           {kCompoundLoad, "4.285"}, {kWidthGls, "1.5"}, {kHeightGls, "3"}, {kThicknessGls, "8"},
           {kThickness, "8"}, {kWidth, "7"}, {kNeedCs2, "是"}})
    ASSERT_TRUE(list.Edit(id, text)) << id;
  const std::string report = Joined(list.refreshes.back());
  EXPECT_NE(report.find("结构胶 硅酮结构密封胶, 强度设计值 f_1 = 0.2 N/mm^2, f_2 = 0.01 N/mm^2 (结构胶强度表"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("c_s1 = w·a/(2000f_1) = 4.285×1500/(2000×0.2) = 16.07 mm"), std::string::npos) << report;
  EXPECT_NE(report.find("c_s = 7 mm < c_s1 = 16.07 mm, 短期强度不满足要求"), std::string::npos) << report;
  EXPECT_NE(report.find("= 0.459 N/mm^2 > f_1 = 0.2 N/mm^2"), std::string::npos) << report;
  EXPECT_NE(report.find("c_s = 7 mm < c_s2 = 13.82 mm, 长期强度不满足要求"), std::string::npos) << report;
  EXPECT_NE(report.find("结构胶粘接宽度和厚度满足构造要求"), std::string::npos) << report;
  EXPECT_NE(report.find("中空玻璃结构胶不满足要求"), std::string::npos) << report;
  EXPECT_EQ(list.Value(kDSOK), "不满足");
  EXPECT_EQ(list.Value(kCSOK), "不满足");
  EXPECT_EQ(list.Value(kCheckOK), "满足");
  // A joint 17 mm wide holds both (16.07 and 13.82 mm: the pane's weight alone, γG = 1.35).
  ASSERT_TRUE(list.Edit(kWidth, "17"));
  EXPECT_EQ(list.Value(kDSOK), "满足");
  EXPECT_EQ(list.Value(kCSOK), "满足");
}

TEST_F(SeamplugTest, DamagedOrMissingPlugInIsReportedAndTheProgramGoesOn) {
  const auto missing = Load();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0], "没有找到插件文件 Seamplug.zda,相应对象将没有属性项");

  std::ofstream(support / "Seamplug.zda") << "not a module";
  const auto damaged = Load();
  ASSERT_EQ(damaged.size(), 1u);
  EXPECT_EQ(damaged[0].rfind("插件文件无法加载: ", 0), 0u) << damaged[0];
  EXPECT_NE(damaged[0].find("Seamplug.zda"), std::string::npos);

  // The other adaptors still work.
  RecordingList list;
  EXPECT_NE(list.Show(project.get()), nullptr);
}

}  // namespace
