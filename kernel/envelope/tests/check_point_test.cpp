// A framed glass wall's check point built from the shipped schema and calculated with the shipped
// templates: the load object's steps give the combined load that the schema's formula overrides
// hand to the glass pane, whose dead weight went into the load object first.
#include "KernelTestKit.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNGLayer.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNLoadInfo.h>

#include <map>
#include <utility>

namespace {

class FramedWallCheckPoint : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UseShippedTemplates());
    // The strength tables are read at start-up, as the program does, from the shipped database.
    QUNGlobalInfos::Initialize();
    QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_SOURCE_DIR) + "/data/SchemaData/");
    project = std::make_unique<QUNWallContext>("上海某办公楼");
    project->SetProvince("上海");
    project->SetCity("上海市");
    project->SetBaseWindPressure(0.55);
    project->SetBuildingArea(2);  // C
    project->SetEquakeAmax(0.08);
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "A");
  }
  void TearDown() override {
    project.reset();
    QUNGlobalInfos::UnInitialize();
    KernelFixture::TearDown();
  }
  static std::string Listing(QUNInfoBase* o) {
    QUNStringArray texts;
    QUNIntArray indices;
    o->GetResultTextEX(texts, indices, 1, 1);
    std::string all;
    for (const std::string& t : Items(texts)) all += t;
    return all;
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
};

// The numbers of the worked example in data/tests/envelope_templates_test.cpp: wk = 1.559,
// q = 2.262 kN/m²; the outer pane's stress 33.27 N/mm², the deflection 24.72 mm ≤ 25 mm.
TEST_F(FramedWallCheckPoint, LoadsReachTheGlassPane) {
  auto* load = dynamic_cast<QUNLoadInfo*>(check->GetTheObject(QUNLoadInfoPHB::Desc(), ""));
  auto* glass = dynamic_cast<QUNGlass*>(check->GetTheObject(QUNGlass::Desc(), ""));
  ASSERT_NE(load, nullptr);
  ASSERT_NE(glass, nullptr);
  ASSERT_NE(check->GetTheObject(QUNProjectInfo::Desc(), ""), nullptr);
  load->SetElevation(100);
  load->SetSubordinationArea(3.75);
  glass->SetWidth(1.5);
  glass->SetHeight(2.5);
  glass->SetThicknessOfMid(12);
  glass->SetGlassTypeOfOuter("钢化玻璃");
  glass->SetGlassTypeOfInner("钢化玻璃");
  glass->SetGlassStructure(1);
  EXPECT_DOUBLE_EQ(load->GetBaseWeight(), 25.6 * 12 * 0.001);

  // The pane, loaded directly, takes μs = -(1.0 + 0.2) without area reduction: wk = 1.69 × 1.2 ×
  // 1.50 × 0.55 = 1.673, q = 1.4 × 1.6731 + 0.65 × 0.1229 = 2.422 kN/m² (the worked example of
  // data/tests/envelope_templates_test.cpp): σ1 = 35.03 ≤ 84, df = 26.24 > 25 mm.
  const std::string loads = Listing(load);
  EXPECT_NE(loads.find("= 2.422 kN/m^2"), std::string::npos) << loads;
  EXPECT_NEAR(load->GetCurrentShapeCoefN(), -1.2, 1e-12);
  const std::string pane = Listing(glass);
  EXPECT_NE(pane.find("γ_0·σ_1 = 1×35.03 = 35.03 N/mm^2 ≤ f_g = 84 N/mm^2"), std::string::npos) << pane;
  EXPECT_EQ(glass->GetCalStrengthOK(), "满足");
  EXPECT_EQ(glass->GetCalDispOK(), "不满足");
  EXPECT_NEAR(glass->GetCalDisplacement(), 26.24, 5e-3);
  EXPECT_NEAR(glass->GetCalStrength(1), 35.03, 5e-3);
  // The load object's γ0 reaches the pane with its load: 1.1 × 35.03 = 38.53 N/mm².
  load->SetImportantCoef(1.1);
  const std::string important = Listing(glass);
  EXPECT_NE(important.find("结构重要性系数 γ_0 = 1.1 (JGJ 102-2003 第5.1.6条"), std::string::npos) << important;
  EXPECT_NE(important.find("γ_0·σ_1 = 1.1×35.03 = 38.53 N/mm^2 ≤ f_g = 84 N/mm^2"), std::string::npos) << important;
  // What the pane shows is the figure compared with f_g, γ0·σ, not σ.
  EXPECT_NEAR(glass->GetCalStrength(1), 38.53, 5e-3);
  load->SetImportantCoef(1.0);

  // Float glass fails its strength: the verdict follows the next calculation.
  glass->SetGlassTypeOfOuter("浮法玻璃");
  glass->SetGlassTypeOfInner("浮法玻璃");
  Listing(glass);
  EXPECT_EQ(glass->GetCalStrengthOK(), "不满足");
  // The steps follow the pane's support: on its left and right edges it is a strip.
  glass->SetSupportSide(2);
  EXPECT_NE(Listing(glass).find("对边简支 (左右边)中空玻璃"), std::string::npos);
}

// 气体特性表 holds air at -10, 0, 10 and 20 °C: 15 °C is the mean of the 10 and 20 °C rows,
// 25 °C extrapolates from them, a tabulated temperature gives its row.
TEST_F(FramedWallCheckPoint, GlassThicknessesAndGasPropertiesComeFromTheTables) {
  QUNGLayerStruct layer(1, 12, "空气");
  QUNAirPropInfo air;
  air.SetTemperature(15);
  ASSERT_EQ(layer.GetAirPropInfo(air), 1);
  EXPECT_NEAR(air.GetDratio(), (2.485 + 2.562) / 2, 1e-12);
  air.SetTemperature(25);
  layer.GetAirPropInfo(air);
  EXPECT_NEAR(air.GetDratio(), 2.562 + (2.562 - 2.485) / 2, 1e-12);
  air.SetTemperature(0);
  layer.GetAirPropInfo(air);
  EXPECT_DOUBLE_EQ(air.GetMidu(), 1.2925);
  QUNAirPropInfo none;
  none.SetName("六氟化硫");
  EXPECT_EQ(layer.GetAirPropInfo(none), 0);
  EXPECT_DOUBLE_EQ(none.GetMidu(), 1.277);  // unchanged
  QUNStringArray list;
  QUNGlass::GetGlassThicknessArray("钢化玻璃", list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"3", "4", "5", "6", "8", "10", "12", "15", "19"}));
  QUNGlass::GetGlassThicknessArray("钢化玻璃' OR 1=1 --", list);
  EXPECT_EQ(list.length(), 0);  // a name is a bound value, never SQL
  QUNStringArray gases;
  EXPECT_EQ(QUNGLayerStruct::GetAirList(gases), 4);
  // The cavity at -1 °C in the matrix the U-value object publishes.
  QUNGLayerStructs stack;
  stack.Add(QUNGLayerStruct(0, 6, "普通玻璃"));
  stack.Add(layer);
  stack.Add(QUNGLayerStruct(0, 6, "普通玻璃"));
  EXPECT_EQ(stack.GetMatrixString(),
            "[[0,'普通玻璃',6],[1,'空气',12,-1,10,1.29741,1.71676,2.3992,1.00609],[0,'普通玻璃',6]]");
}

// A check point just added to a framed glass wall, every item of its schema switched on and
// nothing edited: each object calculates from its defaults and the schema's formulas, to verdicts
// or to a message naming what to enter, never to an interpreter error.
TEST_F(FramedWallCheckPoint, EveryItemOfAFreshCheckPointCalculates) {
  QUNSchemaBase* schema = check->GetQUNWallStruct()->GetQUNSchemaBase();
  ASSERT_NE(schema, nullptr);
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  ASSERT_EQ(classes.Length(), 15);
  for (int i = 1; i <= classes.Length(); ++i)
    check->GetQUNSchemaCalcInfo()->SetClassCalcInfo(classes.Value(i), names.Value(i), 1);
  std::map<std::string, std::string> texts;
  for (int i = 1; i <= classes.Length(); ++i) {
    QUNInfoBase* o = check->GetTheObject(classes.Value(i), names.Value(i));
    ASSERT_NE(o, nullptr) << classes.Value(i)->GetClassName();
    const std::string text = texts[classes.Value(i)->GetClassName()] = Listing(o);
    EXPECT_FALSE(o->GetCalcFailed()) << classes.Value(i)->GetClassName() << ":\n" << text;
    EXPECT_EQ(text.find("计算出错"), std::string::npos) << classes.Value(i)->GetClassName() << ":\n" << text;
    EXPECT_FALSE(text.empty()) << classes.Value(i)->GetClassName();
  }
  // The sealant checks the pane under its load: the default 1 × 1 m pane at w = 1.530 kN/m² needs
  // c_s1 = 1.530×1000/(2000×0.2) = 3.83 mm, less than the 7 mm minimum the default joint has.
  // The water tightness is taken at the load's height.
  EXPECT_NE(texts["QUNMidGlassGlue"].find("= 1.530×1000/(2000×0.2) = 3.83 mm"), std::string::npos)
      << texts["QUNMidGlassGlue"];
  EXPECT_NE(texts["QUNMidGlassGlue"].find("中空玻璃结构胶满足要求"), std::string::npos) << texts["QUNMidGlassGlue"];
  EXPECT_NE(texts["QUNWaterSealInfo"].find("计算高度 z = "), std::string::npos) << texts["QUNWaterSealInfo"];
  // The pane's default 6 + 12A + 6 build-up: m = 25.6×12/9.8 = 31.35 kg/m², 13.5·lg 31.35 + 13 = 33.2 dB.
  EXPECT_NE(texts["QUNAntiNoise"].find("R_g = 13.5lg31.35 + 13 = 33.2 dB"), std::string::npos) << texts["QUNAntiNoise"];
  // The mullion hands its support forces to the connections: the default 4 m span, 1 m wide bays,
  // wk = 1.0 kN/m², panels of 0.5 kN/m² and the project's α_max = 0.08 give N = γG·Gk =
  // 1.2×(0.5×1 + 0.5×1)/2×4 = 2.400 kN and, with q = ψw·γw·wk·B + ψE·γE·βE·α_max·GAk·B =
  // 1.4×1.0 + 0.5×1.3×5.0×0.08×0.5 = 1.400 + 0.130 = 1.530 kN/m, R = q·L/2 = 1.53×4/2 = 3.060 kN
  // (2.800 by the wind alone).
  // The transom's end reactions under its uniform panel weight and its two triangular horizontal
  // loads (L = 1 m, Hu = Hd = 2 m, so c = L/2): R_G = γG·qGk·L/2 = 1.35×(0.5×2)×1/2 = 0.675 kN (the
  // panels' weight alone acts vertically, so the permanent-load combination, γG = 1.35, governs);
  // peaks h = 1.4×1.0×0.5 + 0.5×1.3×(5.0×0.08×0.5)×0.5 = 0.700 + 0.065 = 0.765 kN/m,
  // R_H = Σ h·(L - c)/2 = 2×0.765×0.5/2 = 0.3825 kN (0.350 by the wind alone).
  const std::pair<const char*, const char*> handedOn[] = {
      {"QUNPole", "轴力 N = 2.400 kN，水平反力 R = q·L/2 = 1.530×4.000/2 = 3.060 kN"},
      {"QUNConnectorOfStruct", "轴力 N = 2.4 kN, 水平力 Q = 3.06 kN"},
      {"QUNEmbeddingAnchorArea", "竖向力 N_v = 2.4 kN, 水平力 Q_v = 3.06 kN"},
      {"QUNBoltAnchorNMV", "剪力设计值 V = 2.4 kN, 法向力设计值 N = 3.06 kN"},
      {"QUNExpandAnchorBolt", "剪力 V = 2.4 kN, 法向力 N = 3.06 kN (拉为正), 弯矩 M = 0 kN·m"},
      {"QUNBeamInfo", "竖向 R_G = γG·qGk·L/2 = 1.35×1.000×1.000/2 = 0.675 kN"},
      {"QUNBeamInfo", "上侧 hu = 1×1.4×0.500 + 0.5×1.3×0.100 = 0.765 kN/m"},
      {"QUNConnectorOfBeam", "水平力 Q_H = 0.3825 kN, 竖向力 G_H = 0.675 kN"}};
  for (const auto& [cls, line] : handedOn)
    EXPECT_NE(texts[cls].find(line), std::string::npos) << cls << ":\n" << texts[cls];
}

// With the members switched off their forces are never worked out: the connections fed by them say
// so and which calculation to finish first, and count as not satisfied, instead of failing.
TEST_F(FramedWallCheckPoint, ConnectionsOfMembersNotCalculatedAskForThem) {
  QUNSchemaBase* schema = check->GetQUNWallStruct()->GetQUNSchemaBase();
  ASSERT_NE(schema, nullptr);
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  for (int i = 1; i <= classes.Length(); ++i) {
    const std::string name = classes.Value(i)->GetClassName();
    check->GetQUNSchemaCalcInfo()->SetClassCalcInfo(classes.Value(i), names.Value(i),
                                                    name == "QUNPole" || name == "QUNBeamInfo" ? 0 : 1);
  }
  const std::map<std::string, std::string> asked = {{"QUNConnectorOfBeam", "请先完成横梁计算"},
                                                    {"QUNConnectorOfStruct", "请先完成立柱计算"},
                                                    {"QUNEmbeddingAnchorArea", "请先完成立柱计算"},
                                                    {"QUNBoltAnchorNMV", "请先完成立柱计算"},
                                                    {"QUNExpandAnchorBolt", "请先完成立柱计算"}};
  for (int i = 1; i <= classes.Length(); ++i) {
    const auto it = asked.find(classes.Value(i)->GetClassName());
    if (it == asked.end()) continue;
    QUNInfoBase* o = check->GetTheObject(classes.Value(i), names.Value(i));
    ASSERT_NE(o, nullptr) << it->first;
    const std::string text = Listing(o);
    EXPECT_FALSE(o->GetCalcFailed()) << it->first << ":\n" << text;
    EXPECT_EQ(text.find("计算出错"), std::string::npos) << it->first << ":\n" << text;
    EXPECT_NE(text.find(it->second), std::string::npos) << it->first << ":\n" << text;
    EXPECT_NE(text.find("不满足要求"), std::string::npos) << it->first << ":\n" << text;
  }
}

}  // namespace
