// The glass adaptor: layer items by glass structure (each once, whatever the order of choices),
// thickness options that follow the glass type, and the validation table.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlassKValue.h>
#include <calccore/QUNWallCheck.h>
#include <pylexada/MemberItems.h>

#include <regex>

using namespace pylex::adaptors;
using G = CGlassInfoAdaptor;

namespace {

class GlassAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    glass = new QUNGlass(check);
    glass->SetGlassStructure(0);
    structures = Options(QUNGlobalInfos::GetGlassStructList());
  }
  QUNGlass* glass = nullptr;
  std::vector<std::string> structures;
  RecordingList list;
};

TEST_F(GlassAdaptor, LayerItemsFollowTheStructureAndNeverRepeat) {
  ASSERT_NE(list.Show(glass), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "玻璃信息");
  EXPECT_EQ(list.Labels("玻璃特性"), (std::vector<std::string>{"外层玻璃特性", "结构类型", "玻璃结构图示"}));
  EXPECT_EQ(list.Labels("玻璃产品的物理特性"), (std::vector<std::string>{"玻璃高(m)", "玻璃宽(m)", "外层厚度(mm)"}));
  EXPECT_EQ(list.Labels("玻璃产品强度设计"),
            (std::vector<std::string>{"外层玻璃计算强度(N/mm^2)", "玻璃计算挠度(mm)", "强度要求", "挠度要求", "厚度构造要求"}));

  const std::vector<std::string> threeTypes{"外层玻璃特性", "内层玻璃特性", "中间层玻璃特性", "结构类型", "玻璃结构图示"};
  const std::vector<std::string> threeSizes{"玻璃高(m)",        "玻璃宽(m)",        "外层厚度(mm)",    "第一夹层厚度(mm)",
                                            "中间玻璃厚度(mm)", "第二夹层厚度(mm)", "内层玻璃厚度(mm)"};
  const std::vector<std::string> threeDesign{"外层玻璃计算强度(N/mm^2)", "内层玻璃计算强度(N/mm^2)",
                                             "中间层玻璃计算强度(N/mm^2)", "玻璃计算挠度(mm)", "强度要求", "挠度要求",
                                             "厚度构造要求"};
  for (int round = 0; round < 2; ++round) {  // choosing three-layer glass again adds nothing
    ASSERT_TRUE(list.Edit(G::kStructure, structures[3]));
    EXPECT_EQ(glass->GetGlassStructure(), 3);
    EXPECT_EQ(list.Labels("玻璃特性"), threeTypes);
    EXPECT_EQ(list.Labels("玻璃产品的物理特性"), threeSizes);
    EXPECT_EQ(list.Labels("玻璃产品强度设计"), threeDesign);
    EXPECT_EQ(list.Item(G::kMidThickness).GetDescription(), "第一个夹胶厚度或中空厚度(mm)");
  }
  // The middle glass's bound holds while it is there.
  EXPECT_FALSE(list.Edit(G::kMGlassThickness, "2.9"));
  EXPECT_TRUE(list.Edit(G::kMGlassThickness, "3"));
  ASSERT_TRUE(list.Edit(G::kStructure, structures[2]));
  EXPECT_EQ(list.Labels("玻璃产品的物理特性"),
            (std::vector<std::string>{"玻璃高(m)", "玻璃宽(m)", "外层厚度(mm)", "中间厚度(mm)", "内层厚度(mm)"}));
  EXPECT_EQ(list.Item(G::kMidThickness).GetDescription(), "夹胶厚度或中空厚度(mm)");
  EXPECT_EQ(list.Labels("玻璃特性"),
            (std::vector<std::string>{"外层玻璃特性", "内层玻璃特性", "结构类型", "玻璃结构图示"}));
  ASSERT_TRUE(list.Edit(G::kStructure, structures[0]));
  EXPECT_EQ(list.Labels("玻璃产品的物理特性"), (std::vector<std::string>{"玻璃高(m)", "玻璃宽(m)", "外层厚度(mm)"}));
  // The list matches what a fresh fill of the same glass shows.
  RecordingList fresh;
  fresh.Show(glass);
  EXPECT_EQ(fresh.Labels("玻璃产品强度设计"), list.Labels("玻璃产品强度设计"));
}

TEST_F(GlassAdaptor, ThicknessOptionsFollowTheGlassType) {
  list.Show(glass);
  const auto types = list.Item(G::kOuterType).GetOptions();
  ASSERT_FALSE(types.empty());
  for (const auto& type : types) {
    ASSERT_TRUE(list.Edit(G::kOuterType, type));
    QUNStringArray expected(0, 8);
    QUNGlass::GetGlassThicknessArray(type, expected);
    EXPECT_EQ(list.Item(G::kOuterThickness).GetOptions(), Options(expected)) << type;
    if (expected.length() > 0) {
      bool offered = false;
      for (int i = 0; i < expected.length(); ++i)
        offered |= expected[i] == CQUNPProp::FormatDouble(glass->GetThicknessOfOuter());
      EXPECT_TRUE(offered) << type << " " << glass->GetThicknessOfOuter();
    }
  }
}

TEST_F(GlassAdaptor, ValidationTableAndResultsAfterSolving) {
  list.Show(glass);
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{G::kHeight, "13", true}, {G::kHeight, "13.01", false}, {G::kHeight, "0", false},
               {G::kWidth, "1.5", true}, {G::kOuterThickness, "2.9", false}, {G::kOuterThickness, "3", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  // The edits solved the glass before the results were rewritten.
  EXPECT_EQ(list.Item(G::kDisplacement).GetNumber(), glass->GetCalDisplacement());
  EXPECT_EQ(list.Value(G::kStrengthOK), glass->GetCalStrengthOK());
  EXPECT_TRUE(project->GetModified());

  // The compound loads: at least 1 kN/m² as a whole number, a half counting as a whole.
  G adaptor;
  for (auto [v, ok] : std::vector<std::pair<double, bool>>{{0.5, true}, {0.49, false}, {1.5, true}, {2.5, true}}) {
    CQUNPProp load("组合荷载设计值(kN/m^2)", v, "", G::kLoad);
    EXPECT_EQ(adaptor.ValidateItemData(list, load), ok) << v;
  }
}

// The strength rows show the stress the book compares with the strength, γ0·σ (JGJ 102-2003 5.1.6),
// not σ: with γ0 = 1.1 the book prints "γ_0·σ_1 = 1.1×σ1 = 1.1σ1 ≤ f_g" for each
// pane of the insulating unit, and the rows read the 1.1σ figures (44.01 against 48.41 was shown).
TEST_F(GlassAdaptor, StrengthRowsShowTheStressTheBookComparesWithTheStrength) {
  auto* framed = new QUNGlass(StandAloneCheck());
  framed->SetGlassStructure(1);
  framed->SetThicknessOfOuter(6);
  framed->SetThicknessOfInner(6);
  framed->PreProcessInfo();
  // The γ0 a load object of the check point gives its glass (JGJ 102-2003 5.1.6).
  framed->GetQUNWallCheck()->Process("GLS_IMPORTANTCOEF=1.1; GLS_IMPORTANTLOAD=1", false);
  ASSERT_NE(list.Show(framed), nullptr);
  ASSERT_TRUE(list.Edit(G::kLoad, "5"));
  const std::string book = Joined(list.refreshes.back());
  for (const auto& [layer, id] : {std::pair{"1", G::kOuterStrength}, std::pair{"2", G::kInnerStrength}}) {
    std::smatch m;
    const std::regex line(std::string("γ_0·σ_") + layer + " = 1\\.1×([0-9.]+) = ([0-9.]+) N/mm\\^2");
    ASSERT_TRUE(std::regex_search(book, m, line)) << book;
    EXPECT_EQ(list.Value(id), m[2].str()) << layer;
    EXPECT_NE(list.Value(id), m[1].str()) << layer;
  }
}

TEST_F(GlassAdaptor, UValueSeasonCoatingAndWallItems) {
  auto* u = new QUNGlassKValue(check);
  ASSERT_NE(list.Show(u), nullptr);
  using K = CWallKValueAdaptor;
  EXPECT_EQ(list.GetComboDescription(), "玻璃U值计算");
  ASSERT_TRUE(list.Edit(K::kCalcWall, "否"));
  EXPECT_FALSE(list.Item(K::kPoleArea).IsEnabled());
  EXPECT_FALSE(list.Item(K::kWallK).IsEnabled());
  EXPECT_FALSE(list.Item(K::kGlassArea).IsEnabled());  // only the wall's U value weighs it
  ASSERT_TRUE(list.Edit(K::kCalcWall, "是"));
  EXPECT_TRUE(list.Item(K::kPoleHeat).IsEnabled());
  EXPECT_TRUE(list.Item(K::kGlassArea).IsEnabled());
  ASSERT_TRUE(list.Edit(K::kSeason, "冬季"));
  EXPECT_EQ(list.Item(K::kInterK).GetNumber(), 3.6);
  ASSERT_TRUE(list.Edit(K::kSeason, "夏季"));
  EXPECT_EQ(list.Item(K::kInterK).GetNumber(), 2.5);
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{K::kEmissivity, "1", false}, {K::kEmissivity, "0", false}, {K::kEmissivity, "0.999", true},
               {K::kOuterK, "0", false},     {K::kLambdaPVB, "0.2", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  EXPECT_EQ(list.Value(K::kGlassK), Rounded(u->GetGlassKValue(), 3));  // as the book prints it
}

TEST_F(GlassAdaptor, StructureSlideIsPickedInTheLibrary) {
  ScriptedDialogs dialogs;
  list.Show(glass);
  QUNDrawingBase* d = glass->GetDrawing1();
  ASSERT_NE(d, nullptr);
  const std::string before = list.Value(150);
  EXPECT_EQ(before, d->GetDrawDesc() + "(" + std::to_string(d->GetID()) + ")");
  EXPECT_TRUE(list.Item(150).HasButton());
  dialogs->proSld = Cancel;
  Press(list.Item(150));
  EXPECT_EQ(list.Value(150), before);
  EXPECT_FALSE(project->GetModified());
  ProSldSelection opened;
  dialogs->proSld = LibraryPick{46, "玻璃四边简支计算简图", &opened};
  Press(list.Item(150));
  EXPECT_EQ(opened.kind, 0);
  EXPECT_EQ(d->GetID(), 46);
  EXPECT_EQ(d->GetDrawDesc(), "玻璃四边简支计算简图");
  EXPECT_EQ(list.Value(150), "玻璃四边简支计算简图(46)");
  EXPECT_TRUE(project->GetModified());
}

// The glazing: one 6 mm pane, then 6 mm + 12 mm air + 6 mm insulating glass, whose air space
// brings the glass U value down.
TEST_F(GlassAdaptor, UValueLayersAndSlideAreEditedInTheirDialogs) {
  ScriptedDialogs dialogs;
  auto* u = new QUNGlassKValue(check);
  QUNGLayerStructs single;
  single.Reset();
  u->SetGlassLayers(single);
  using K = CWallKValueAdaptor;
  list.Show(u);
  EXPECT_EQ(list.Labels("杂项参数"), (std::vector<std::string>{"透光区高度", "玻璃倾斜角度", "PVB胶片导热", "镀膜类型",
                                                               "表面发射率", "玻璃结构", "玻璃结构图示"}));
  EXPECT_EQ(list.Value(514), "共1层结构");
  EXPECT_TRUE(list.Item(514).HasButton());
  const double singleU = std::stod(u->GetGlassKValue());

  // Cancel, an unchanged stack and no editor change nothing.
  dialogs->glassLayers = [](QUNGLayerStructs& s) {
    s.Add(QUNGLayerStruct(s.GetAt(0)));
    return false;
  };
  Press(list.Item(514));
  dialogs->glassLayers = [](QUNGLayerStructs&) { return true; };
  Press(list.Item(514));
  dialogs->glassLayers = nullptr;
  Press(list.Item(514));
  EXPECT_EQ(u->GetGlassLayers().GetCount(), 1);
  EXPECT_EQ(list.refreshes.size(), 1u);
  EXPECT_FALSE(project->GetModified());

  dialogs->glassLayers = [](QUNGLayerStructs& s) {
    QUNGLayerStruct air;
    air.SetType(1);
    air.SetThickness(12);
    s.Add(air);
    s.Add(QUNGLayerStruct(s.GetAt(0)));
    return true;
  };
  Press(list.Item(514));
  ASSERT_EQ(u->GetGlassLayers().GetCount(), 3);
  EXPECT_EQ(list.Value(514), "共3层结构");
  QUNGLayerStructs kept;
  dynamic_cast<CGLayerStructProp&>(list.Item(514)).GetLayerStructs(kept);
  EXPECT_EQ(kept, u->GetGlassLayers());
  EXPECT_LT(std::stod(u->GetGlassKValue()), singleU);
  EXPECT_EQ(list.Value(K::kGlassK), Rounded(u->GetGlassKValue(), 3));  // as the book prints it
  EXPECT_TRUE(project->GetModified());

  dialogs->proSld = LibraryPick{47, "中空玻璃构造示意"};
  Press(list.Item(515));
  EXPECT_EQ(u->GetDrawing1()->GetID(), 47);
  EXPECT_EQ(list.Value(515), "中空玻璃构造示意(47)");
}

// The sound insulation pane: the glazing is typed while the check point calculates no glass (the
// layers the structure has); once it calculates one, the pane shows that glass's build-up and area,
// not editable, and the insulation is the one its build-up gives.
// A stand-alone insulating unit is checked with the combined design load its pane gives: its
// wind part is what remains after the panes' own earthquake (the project's α_max 0.16: q_Ek1 =
// q_Ek2 = 5 × 0.16 × 25.6 × 6e-3 = 0.1229 kN/m²), w = 5 − 0.5 × 1.3 × 0.2458 = 4.840 kN/m², where
// the calculation once took 1.4 × the standard value whatever the pane said.
TEST_F(GlassAdaptor, AStandAloneUnitTakesTheCombinedDesignLoadOfItsPane) {
  auto* alone = new QUNGlass(StandAloneCheck());
  alone->SetGlassStructure(1);
  alone->SetThicknessOfOuter(6);
  alone->SetThicknessOfInner(6);
  alone->PreProcessInfo();  // as the check point publishes a stand-alone object's loads
  ASSERT_NE(list.Show(alone), nullptr);
  for (const char* given : {"4.308", "5"}) {
    ASSERT_TRUE(list.Edit(G::kLoad, given));
    const std::string book = Joined(list.refreshes.back());
    const std::string q = std::string(given) == "5" ? "5.000" : "4.308";
    EXPECT_NE(
        book.find("组合荷载设计值 q = " + q + " kN/m^2 (第5.4.1条) 中的风荷载设计值 w = q - ψ_E·γ_E·(q_Ek1 + q_Ek2)"),
        std::string::npos)
        << book;
  }
  EXPECT_NE(Joined(list.refreshes.back()).find("= 5.000 - 0.5×1.3×(0.1229 + 0.1229) = 4.840 kN/m^2"), std::string::npos)
      << Joined(list.refreshes.back());
}

TEST_F(GlassAdaptor, SoundInsulationTakesTheCheckPointsGlass) {
  auto* noise = new QUNAntiNoise(check);
  using N = CAntiNoiseAdaptor;
  ASSERT_NE(list.Show(noise), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "隔音计算信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"玻璃构造", "墙体", "隔音计算结果"}));
  EXPECT_EQ(list.Value(N::kGlassSource), "输入值(本计算点未计算玻璃)");
  ASSERT_TRUE(list.Edit(N::kStructure, structures[1]));
  ASSERT_TRUE(list.Edit(N::kOuter, "8"));
  ASSERT_TRUE(list.Edit(N::kInner, "8"));
  EXPECT_FALSE(list.Edit(N::kOuter, "0"));
  const std::string typed = list.Value(N::kGlassNoise);
  ASSERT_FALSE(typed.empty());
  EXPECT_EQ(typed.find("dB"), std::string::npos) << "the unit is in the label";
  ASSERT_TRUE(list.Edit(N::kOuter, "6"));
  const std::string thinner = list.Value(N::kGlassNoise);
  EXPECT_NE(thinner, typed);

  // The check point now calculates an 8 + 8 glass of 1.5 m × 3 m; the typed 6 + 8 no longer counts.
  CalculateGlass(*glass);
  list.Show(noise);
  EXPECT_EQ(list.Value(N::kGlassSource), "本计算点的玻璃");
  EXPECT_FALSE(list.Item(N::kStructure).IsEnabled());
  EXPECT_FALSE(list.Item(N::kOuter).IsEnabled());
  EXPECT_EQ(list.Value(N::kOuter), "16.0");
  EXPECT_EQ(list.Value(N::kGlassArea), "4.500");
  EXPECT_EQ(list.Value(N::kGlassNoise), typed) << thinner;
  EXPECT_NE(Joined(list.refreshes.back()).find("本计算点"), std::string::npos) << Joined(list.refreshes.back());
  EXPECT_EQ(noise->GetThicknessOfOuter(), 6) << "the typed glazing is kept for a check point without the glass";
}

}  // namespace
