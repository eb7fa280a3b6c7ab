// The glass pane, the U-value and the smaller items: what they publish when new and before a
// calculation, their streams with older versions, their choice lists and the steps they leave out.
#include "KernelTestKit.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNGLayer.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNGlassKValue.h>
#include <calccore/QUNMembers.h>

#include <functional>

namespace {

using Statements = std::vector<std::string>;
using EnvelopeItems = CheckPointFixture;

template <class T>
T* Find(QUNWallContext& p) {
  QUNWallCheck* c = p.GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  return dynamic_cast<T*>(c->GetTheObject(T::Desc(), ""));
}

TEST_F(EnvelopeItems, NewObjectsPublishTheirStatements) {
  const struct {
    std::function<QUNInfoBase*()> make;
    Statements statements;
    int steps;
  } cases[] = {
      {[&] { return new QUNProjectInfo(check); }, {"PROJ_DESC='' "}, 3},
      {[&] { return new QUNRetractileGap(check); },
       {"PGAP_MATERIAL='铝-6063-T5'", "PGAP_ADRATIO=1", "PGAP_BUILD=3", "PGAP_CONERROR=3", "PGAP_LENGTH=4",
        "PGAP_REAL=20"},
       1},
      {[&] { return new QUNWaterSealInfo(check); }, {"WSEAL_RATIOC=1.2"}, 1},
      {[&] { return new QUNWatertightOfWindow(check); },
       {"WATERTIGHT_WLEVEL=8", "WATERTIGHT_METEDATA=0", "WATERTIGHT_AWSPEED=19", "WATERTIGHT_REGION=2"},
       1},
      {[&] { return new QUNMidGlassGlue(check); },
       {"MGGLUE_RADTMP=0.125", "MGGLUE_TS=7", "MGGLUE_CS=7", "MGGLUE_CALCCS2=1", "MGGLUE_GNAME='硅酮结构密封胶'"},
       3},
      {[&] { return new QUNAntiNoise(check); },
       {"ANTINOISE_GLASSAREA=3", "ANTINOISE_WALLAREA=8", "ANTINOISE_CALCWNTYPE=1", "ANTINOISE_WALLTHICK=240",
        "ANTINOISE_WANGIVEN=30", "ANTINOISE_WMATERIAL='加气混凝土'"},
       4},
      {[&] { return new QUNGlass(check); },
       {"GLS_Hw=1", "GLS_Bw=1", "GLS_ti=6", "GLS_to=6", "GLS_tm=9", "GLS_tmg=0", "GLS_tml=0", "GLS_STRUCT=1",
        "GLS_ti=6", "GLS_tm=9", "GLS_tmg=0", "GLS_tml=0", "GLS_SUPSIDE=0", "GLS_NAMEO='浮法玻璃'",
        "GLS_NAMEI='浮法玻璃'", "GLS_NAMEM='浮法玻璃'", "GLS_IMPORTANTCOEF=0", "GLS_IMPORTANTLOAD=0"},
       4},
  };
  for (const auto& c : cases) {
    StatementLog log;
    QUNInfoBase* item = c.make();
    SCOPED_TRACE(item->GetCalcTitle());
    // Drawings publish their own statements; only the object's own prefix is compared.
    Statements own;
    const std::string prefix = item->GetPrefixText();
    for (const std::string& s : log.Of(check))
      if (s.compare(0, prefix.size(), prefix) == 0 && s.find("DRAW") == std::string::npos) own.push_back(s);
    EXPECT_EQ(own, c.statements);
    EXPECT_EQ(item->GetResultGeneratorCount(), c.steps);
    StatementLog pre;
    item->PreProcessInfo();
    delete item;
  }
}

// The expansion gap expands with the mullion it separates: the wall's mullion material, the one
// the mullion is calculated in, whether or not the check point has a mullion; a new pick of the
// wall's material reaches it at once.
TEST_F(EnvelopeItems, TheExpansionGapTakesTheWallsMullionMaterial) {
  auto* gap = new QUNRetractileGap(check);
  EXPECT_EQ(gap->GetMemberMaterial(), "铝-6063-T5");
  auto* pole = new QUNPole(check);
  pole->SetSecMaterial("钢-Q235");
  EXPECT_EQ(gap->GetMemberMaterial(), "铝-6063-T5") << "the second section's material is not the mullion's";
  StatementLog log;
  check->GetQUNWallStruct()->SetMaterialVertical("钢-Q235");
  EXPECT_EQ(log.Of(check), (Statements{"GLOB_MV='钢-Q235'", "PGAP_MATERIAL='钢-Q235'"}));
}

// Every step of a pane finds it; a glass step on another object finds none.
TEST_F(EnvelopeItems, GlassStepsFindTheirPane) {
  auto* glass = new QUNGlass(check);
  int steps = 0;
  for (QUNResultGenerator* s = glass->GetFirstResultGenerator(); s; s = glass->GetNextResultGenerator(s), ++steps) {
    const auto* step = dynamic_cast<QUNCalc_GlassBase*>(s);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetGlassInfo(), glass);
  }
  EXPECT_GT(steps, 0);
  EXPECT_EQ(QUNCalc_GlassArea(new QUNRetractileGap(check)).GetGlassInfo(), nullptr);
}

TEST_F(EnvelopeItems, PreCalculationPublishingAndSetters) {
  auto* seal = new QUNWaterSealInfo(check);
  auto* glue = new QUNMidGlassGlue(check);
  auto* noise = new QUNAntiNoise(check);
  auto* glass = new QUNGlass(check);
  StatementLog log;
  seal->PreProcessInfo();
  glue->PreProcessInfo();
  noise->PreProcessInfo();
  glass->PreProcessInfo();
  // The sound item's glazing is its own while the check point calculates no glass.
  EXPECT_EQ(log.Of(check), (Statements{"WSEAL_ELEVATION=10", "MGGLUE_GTS=6", "MGGLUE_COMP=1.4", "MGGLUE_Bw=1",
                                       "MGGLUE_Hw=1", "ANTINOISE_GLASSSOURCE=0", "ANTINOISE_GLASSSTRUCT=1",
                                       "ANTINOISE_ti=6", "ANTINOISE_tmg=0", "ANTINOISE_tm=9", "ANTINOISE_tml=0",
                                       "ANTINOISE_to=6", "ANTINOISE_GLASSAREA=3", "GLS_COMP=1.4", "GLS_COMPK=1"}));
  // With the glass calculated it is the check point's pane: 1.5 m × 3 m of 8 + 8 is 4.5 m² (the
  // item kept 3 m²).
  glass->SetWidth(1.5);
  glass->SetHeight(3);
  glass->SetThicknessOfOuter(8);
  glass->SetThicknessOfInner(8);
  check->GetQUNSchemaCalcInfo()->SetClassCalcInfo(QUNGlass::Desc(), glass->GetName(), 1);
  EXPECT_TRUE(noise->IsGlassFromCheckPoint());
  StatementLog fromGlass;
  noise->PreProcessInfo();
  EXPECT_EQ(fromGlass.Of(check), (Statements{"ANTINOISE_GLASSSOURCE=1", "ANTINOISE_GLASSSTRUCT=1", "ANTINOISE_to=8",
                                            "ANTINOISE_ti=8", "ANTINOISE_tm=9", "ANTINOISE_tmg=0", "ANTINOISE_tml=0",
                                            "ANTINOISE_GA=1.5", "ANTINOISE_GB=3", "ANTINOISE_GLASSAREA=4.5"}));
  check->GetQUNSchemaCalcInfo()->SetClassCalcInfo(QUNGlass::Desc(), glass->GetName(), 0);
  // A single pane zeroes the unused layers; texts are quoted.
  StatementLog one;
  glass->SetThicknessOfOuter(8);
  glass->SetGlassStructure(0);
  glass->SetGlassTypeOfOuter("钢化玻璃'");
  EXPECT_EQ(one.Of(check), (Statements{"GLS_to=8", "GLS_STRUCT=0", "GLS_ti=0", "GLS_tm=0", "GLS_tmg=0", "GLS_tml=0",
                                       "GLS_NAMEO='钢化玻璃'''"}));
  // Pass flags read their leading integer.
  check->Process("PGAP_LESS=0.9", false);
  auto* gap = new QUNRetractileGap(check);
  EXPECT_EQ(gap->GetGapOK(), "不满足");
  check->Process("PGAP_LESS=1", false);
  EXPECT_EQ(gap->GetGapOK(), "满足");
  check->Process("GLS_FWLESS=0.9", false);
  EXPECT_EQ(glass->GetCalStrengthOK(), "不满足");
  check->Process("ANTINOISE_GANOISE=35.2", false);
  EXPECT_EQ(noise->GetGlassAntiNoiseParam(), "35.2dB");
}

TEST_F(EnvelopeItems, WaterTightnessCopiesTakeValuesNotPlaces) {
  auto* seal = new QUNWaterSealInfo(check);
  auto* window = new QUNWatertightOfWindow(check);
  seal->SetName("水密一");
  seal->SetElevation(48.0);
  seal->SetRatioC(1.5);
  window->SetElevation(36.0);
  window->SetWindLevel(4);
  window->SetRegionType(2);
  const int objects = check->GetQUNInfoBaseCount();

  // A plain copy has the values and belongs to no check point, so it publishes nothing.
  StatementLog log;
  QUNWaterSealInfo sealCopy(*seal);
  QUNWatertightOfWindow windowCopy(*window);
  sealCopy.SetRatioC(1.6);
  EXPECT_TRUE(log.Of(check).empty());
  EXPECT_EQ(sealCopy.GetQUNWallCheck(), nullptr);
  EXPECT_EQ(sealCopy.GetName(), "水密一");
  EXPECT_EQ(sealCopy.GetElevation(), 48.0);
  EXPECT_EQ(windowCopy.GetWindLevel(), 4);
  EXPECT_EQ(windowCopy.GetRegionType(), 2);
  EXPECT_EQ(windowCopy.GetElevation(), 36.0);

  // Assignment between objects of one check point: the values move, the objects stay where
  // they are with their own steps, and the source is unchanged.
  auto* other = new QUNWaterSealInfo(check);
  *other = *seal;
  EXPECT_EQ(other->GetQUNWallCheck(), check);
  EXPECT_EQ(other->GetElevation(), 48.0);
  EXPECT_EQ(other->GetRatioC(), 1.5);
  EXPECT_EQ(other->GetResultGeneratorCount(), 1);
  EXPECT_EQ(seal->GetResultGeneratorCount(), 1);
  EXPECT_EQ(check->GetQUNInfoBaseCount(), objects + 1);
  *seal = sealCopy;  // from a copy that lives outside the project
  EXPECT_EQ(seal->GetRatioC(), 1.6);
  EXPECT_EQ(seal->GetQUNWallCheck(), check);
}

TEST_F(EnvelopeItems, ChoiceListsAreFilledOnceEach) {
  QUNStringArray list;
  EXPECT_EQ(QUNWatertightOfWindow::GetWindLevelStringArray(list), 9);
  EXPECT_EQ(QUNWatertightOfWindow::GetWindLevelStringArray(list), 9);  // cleared, not appended
  EXPECT_EQ(list[8], "十二级风");
  EXPECT_EQ(QUNWatertightOfWindow::GetMeteorologicalDataStringArray(list), 3);
  EXPECT_EQ(QUNWatertightOfWindow::GetMeteorologicalDataStringArray(list), 3);
  EXPECT_EQ(QUNWatertightOfWindow::GetRegionTypeStringArray(list), 3);
  QUNGlass::GetGlassMidThicknessArray(3, list);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"0.38", "0.76", "1.14", "1.52", "6", "9", "12", "15", "18"}));
  QUNGlass::GetGlassMidThicknessArray(0, list);
  EXPECT_EQ(list.length(), 0);
  EXPECT_EQ(QUNGlass::GetGlassSupportSideArray(list), 3);
  EXPECT_EQ(QUNAntiNoise::GetWallNoiseString(list), 3);
  std::unique_ptr<QUNStringArray> angles(QUNGlassKValue::GetWallAngleList());
  EXPECT_EQ(angles->length(), 3);
  // The test database has no glass table: the list stays empty, without an error.
  QUNGlass::GetGlassThicknessArray("浮法玻璃", list);
  EXPECT_EQ(list.length(), 0);
}

TEST_F(EnvelopeItems, StreamsAndOlderVersions) {
  auto* glass = new QUNGlass(check);
  glass->SetSupportSide(2);
  glass->SetGlassInnerStrength(1);
  glass->SetGlassTypeOfOuter("半钢化玻璃");
  auto* noise = new QUNAntiNoise(check);
  noise->SetWallMaterial("实心砖");
  auto* glue = new QUNMidGlassGlue(check);
  glue->SetGlueName("硅酮");
  auto* gap = new QUNRetractileGap(check);
  gap->SetRealGap(25);
  auto* info = new QUNProjectInfo(check);
  info->SetDescription("说明");
  auto* window = new QUNWatertightOfWindow(check);
  window->SetRegionType(0);
  window->SetWindLevel(3);
  {
    auto loaded = RoundTrip(*project);
    EXPECT_EQ(Find<QUNGlass>(*loaded)->GetSupportSide(), 2);
    EXPECT_EQ(Find<QUNGlass>(*loaded)->GetGlassTypeOfOuter(), "半钢化玻璃");
    EXPECT_EQ(Find<QUNGlass>(*loaded)->GetGlassTypeOfInner(), "浮法玻璃");  // the stored text stays
    EXPECT_EQ(Find<QUNAntiNoise>(*loaded)->GetWallMaterial(), "实心砖");
    EXPECT_EQ(Find<QUNMidGlassGlue>(*loaded)->GetGlueName(), "硅酮");
    EXPECT_EQ(Find<QUNRetractileGap>(*loaded)->GetRealGap(), 25);
    EXPECT_EQ(Find<QUNProjectInfo>(*loaded)->GetDescription(), "说明");
    EXPECT_EQ(Find<QUNWatertightOfWindow>(*loaded)->GetRegionType(), 0);
  }
  {
    calccore::ScopedStoreVersion v(410);  // the region came with 411
    auto loaded = RoundTrip(*project);
    EXPECT_EQ(Find<QUNWatertightOfWindow>(*loaded)->GetWindLevel(), 3);
    EXPECT_EQ(Find<QUNWatertightOfWindow>(*loaded)->GetRegionType(), 2);
  }
  {
    calccore::ScopedStoreVersion v(420);
    auto loaded = RoundTrip(*project);
    QUNGlass* g = Find<QUNGlass>(*loaded);
    EXPECT_EQ(g->GetSupportSide(), 2);
    EXPECT_EQ(g->GetGlassTypeOfInner(), "钢化玻璃");  // from the index of older files
    EXPECT_EQ(g->GetGlassTypeOfOuter(), "浮法玻璃");
  }
  {
    calccore::ScopedStoreVersion v(82);
    auto loaded = RoundTrip(*project);
    EXPECT_EQ(Find<QUNRetractileGap>(*loaded)->GetRealGap(), 20);
    EXPECT_EQ(Find<QUNAntiNoise>(*loaded)->GetWallMaterial(), "加气混凝土");
    EXPECT_EQ(Find<QUNMidGlassGlue>(*loaded)->GetGlueName(), "硅酮结构密封胶");
    EXPECT_EQ(Find<QUNProjectInfo>(*loaded)->GetDescription(), "说明");
    EXPECT_EQ(Find<QUNGlass>(*loaded)->GetSupportSide(), 0);
  }
  {
    calccore::ScopedStoreVersion v(40);
    auto loaded = RoundTrip(*project);
    EXPECT_EQ(Find<QUNProjectInfo>(*loaded)->GetDescription(), "");
  }
  // A clone keeps the support and the glass kinds.
  QUNGlass copy(glass);
  EXPECT_EQ(copy.GetSupportSide(), 2);
  delete glass;  // the copy took its place in the check point, so it is the caller's to delete
  EXPECT_EQ(copy.GetGlassTypeOfOuter(), "半钢化玻璃");
}

TEST_F(EnvelopeItems, UValueObjectPublishesItsListsAndSkipsTheWallStep) {
  StatementLog log;
  auto* k = new QUNGlassKValue(check);
  const Statements s = log.Of(check);
  auto has = [&](const std::string& st) { return std::find(s.begin(), s.end(), st) != s.end(); };
  EXPECT_TRUE(has("KVALUE_GlassLayers=[[0,'普通玻璃',6]]"));
  EXPECT_TRUE(has("KVALUE_AREAS=[4]"));
  EXPECT_TRUE(has("KVALUE_KVALUES=[3.2]"));
  EXPECT_TRUE(has("KVALUE_DESCS=['型材']"));
  EXPECT_TRUE(has("KVALUE_SEASON=1"));
  EXPECT_TRUE(has("KVALUE_GlassFileType='镀膜玻璃'"));
  StatementLog season;
  k->SetSeason(0);
  EXPECT_EQ(season.Of(check), (Statements{"KVALUE_SEASON=0", "KVALUE_Inter=2.5"}));
  QUNDoubleArray areas;
  areas.append(1.5);
  areas.append(2);
  StatementLog lists;
  k->SetAreas(areas);
  EXPECT_EQ(lists.Of(check), Statements{"KVALUE_AREAS=[1.5,2]"});
  // Older files held one profile.
  k->SetPoleArea(5.5);
  k->SetPoleTransferHeat(2.8);
  {
    calccore::ScopedStoreVersion v(250);
    auto loaded = RoundTrip(*project);
    QUNGlassKValue* l = Find<QUNGlassKValue>(*loaded);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetAreas().length(), 1);
    EXPECT_EQ(l->GetAreas()[0], 5.5);
    EXPECT_EQ(l->GetKvalues()[0], 2.8);
    EXPECT_EQ(l->GetProfileDescs()[0], "型材");
  }
  // Without the wall's U-value the listing has three steps, with it four.
  for (int all : {0, 1}) {
    k->SetCalTotalK(all);
    QUNStringArray lines;
    QUNIntArray indices;
    k->GetResultText(lines, indices, 1, 1);
    EXPECT_EQ(std::count(indices.begin(), indices.end(), -1), all ? 4 : 3);
  }
  // Sound insulation without the wall stops after the glass.
  auto* noise = new QUNAntiNoise(check);
  for (int type : {0, 2}) {
    noise->SetCalcWallNoise(type);
    QUNStringArray lines;
    QUNIntArray indices;
    noise->GetResultText(lines, indices, 1, 1);
    EXPECT_EQ(std::count(indices.begin(), indices.end(), -1), type ? 4 : 2);
  }
}

TEST(GlazingLayers, StacksCheckTheirNeighboursAndStream) {
  QUNGLayerStruct glass(0, 6, "普通玻璃"), gas(1, 12, "空气"), pvb(2, 0.76, "---");
  auto stack = [](std::initializer_list<QUNGLayerStruct> l) {
    QUNGLayerStructs s;
    for (const auto& x : l) s.Add(x);
    return s;
  };
  EXPECT_TRUE(stack({glass, gas, glass}).IsValid());
  EXPECT_TRUE(stack({glass}).IsValid());
  EXPECT_FALSE(stack({}).IsValid());
  EXPECT_FALSE(stack({glass, gas, pvb, glass}).IsValid());
  EXPECT_FALSE(stack({gas, glass}).IsValid());
  EXPECT_FALSE(stack({glass, glass}).IsValid());
  QUNGLayerStruct l;
  l.SetType(1);
  EXPECT_EQ(l.GetThickness(), 9);
  EXPECT_EQ(l.GetDetailMaterial(), "空气");
  EXPECT_EQ(l.GetAirTemp(), -1);
  EXPECT_EQ(l.GetAirStepTemp(), 10);
  EXPECT_EQ(stack({glass, gas, glass}).GetDescString(), "共3层结构");

  QUNGLayerStructs s = stack({glass, gas, pvb});
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    s.Serialize(out);
    out << 0;  // a layer stored with version 0
  }
  mem.Seek(0, 0);
  CbArchive in(mem, false);
  QUNGLayerStructs back;
  back.Serialize(in);
  EXPECT_EQ(back, s);
  QUNGLayerStruct kept(0, 10, "LOWE膜在外层");
  kept.Serialize(in);
  EXPECT_EQ(kept, QUNGLayerStruct(0, 10, "LOWE膜在外层"));
}

TEST(GlazingLayers, DamagedCountsFailClearly) {
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    out << 1 << 2000000000;
  }
  mem.Seek(0, 0);
  CbArchive in(mem, false);
  QUNGLayerStructs s;
  EXPECT_THROW(s.Serialize(in), std::exception);
}

TEST(GasProperties, InterpolateAndExtrapolateByTemperature) {
  const QUNAirPropInfo r0("空气", 0, 1.0, 2.0, 3.0, 4.0), r10("空气", 10, 2.0, 3.0, 4.0, 5.0),
      r20("空气", 20, 4.0, 5.0, 6.0, 7.0);
  QUNAirPropInfo at("空气", 15, 0, 0, 0, 0);
  at.GetNewAirPropInfo(r10, r20);
  EXPECT_DOUBLE_EQ(at.GetMidu(), 3.0);
  EXPECT_DOUBLE_EQ(at.GetBirec(), 6.0);
  QUNAirPropInfo above("空气", 25, 0, 0, 0, 0);
  above.GetNewAirPropInfo(r10, r20);
  EXPECT_DOUBLE_EQ(above.GetMidu(), 5.0);
  QUNAirPropInfo below("空气", -5, 0, 0, 0, 0);
  below.GetNewAirPropInfo(r0, r10);
  EXPECT_DOUBLE_EQ(below.GetMidu(), 0.5);
  QUNAirPropInfo same("空气", 10, 0, 0, 0, 0);
  same.GetNewAirPropInfo(r10, r10);
  EXPECT_DOUBLE_EQ(same.GetDratio(), 4.0);
  EXPECT_TRUE(r0 < r10);
  EXPECT_TRUE(QUNAirPropInfo("氩气", 10, 9, 9, 9, 9) == r10);  // by temperature only
}

}  // namespace
