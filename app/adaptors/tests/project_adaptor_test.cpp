// The project adaptor: its items, the validation table, the design-data edits, and the site data
// and design codes read from the tables (with bound names; the return period ruling both the
// wind pressure and the snow load; a failed read applying nothing).
#include "AdaptorTestKit.h"

#include "KernelTestKit.h"

#include <calccore/QUNGlassKValue.h>

using namespace pylex::adaptors;
using A = CWContextAdaptor;

namespace {

class ProjectAdaptor : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    QUNGlobalInfos::Initialize();
    RegisterAdaptors();
    for (const char* sql : {
             "CREATE TABLE 省表 (IID INTEGER PRIMARY KEY, 省名 TEXT)",
             "CREATE TABLE 风压数据 (IID INTEGER PRIMARY KEY, SID INTEGER, 城市 TEXT, 基本风压 REAL, 百年风压 REAL, "
             "雪荷载 REAL, 百年雪压 REAL, 年温差 REAL, 雪荷载分区 TEXT, 气候分布 TEXT)",
             "CREATE TABLE 规范表 (IID INTEGER PRIMARY KEY, 名称 TEXT, 标准号 TEXT, ALUM INTEGER, GLASS INTEGER)",
             "INSERT INTO 省表 VALUES (1, '北京市'), (2, '河北省'), (3, '空省')",
             "INSERT INTO 风压数据 VALUES (1, 1, '北京', 0.45, 0.50, 0.40, 0.45, 49, 'Ⅱ', 'ⅡA'),"
             " (3, 2, '石家庄', 0.35, 0.40, 0.30, 0.35, 51, '2', '火星'),"
             " (2, 2, '保定', 0.40, 0.45, 0.35, 0.40, 50, '', 'ⅡB')",
             "INSERT INTO 规范表 VALUES (1, '玻璃幕墙工程技术规范', 'JGJ 102-2003', 1, 1),"
             " (2, '铝合金结构设计规范', 'GB 50429-2007', 1, 0), (3, '某规程', 'X 1', 0, 0)"})
      ASSERT_TRUE(g_pDataBase->Execute(sql)) << sql;
    project = std::make_unique<QUNWallContext>("工程");
    project->SetProvince("北京市");
    project->SetCity("北京");
    project->SetModified(false);
    Hooks().showError = [this](const std::string& m) { errors.push_back(m); };
  }
  void TearDown() override {
    Hooks() = {};
    project.reset();
    KernelFixture::TearDown();
  }
  std::unique_ptr<QUNWallContext> project;
  RecordingList list;
  std::vector<std::string> errors;
};

TEST_F(ProjectAdaptor, ShowsFourGroupsWithTheTablesChoices) {
  ASSERT_NE(list.Show(project.get()), nullptr);
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"工程信息", "城市基本信息", "其它设计信息", "使用规范信息"}));
  EXPECT_EQ(list.Labels("城市基本信息"),
            (std::vector<std::string>{"省直辖市", "城市", "风压设计年限", "城市基本风压", "城市基本雪压", "城市雪压区域",
                                      "城市年温差", "日照量", "气候区域"}));
  EXPECT_EQ(list.Item(A::kProvince).GetOptions(), (std::vector<std::string>{"北京市", "河北省", "空省"}));
  EXPECT_TRUE(list.Item(A::kProvince).IsAllowEdit());
  EXPECT_EQ(list.Item(A::kCity).GetOptions(), (std::vector<std::string>{"北京"}));
  EXPECT_FALSE(list.Item(A::kWindYears).IsAllowEdit());
  EXPECT_EQ(list.Value(A::kWindYears), "50年");
  // Codes: "名称(标准号)"; one marked for neither list is offered in neither.
  EXPECT_EQ(list.Item(A::kAlumCode).GetOptions(),
            (std::vector<std::string>{"玻璃幕墙工程技术规范(JGJ 102-2003)", "铝合金结构设计规范(GB 50429-2007)"}));
  EXPECT_EQ(list.Item(A::kGlassCode).GetOptions(), (std::vector<std::string>{"玻璃幕墙工程技术规范(JGJ 102-2003)"}));
  EXPECT_EQ(list.GetComboDescription(), "工程(工程名称)");
  EXPECT_FALSE(list.Item(A::kDesignWind).IsEnabled()) << "only a given design pressure is typed";
}

TEST_F(ProjectAdaptor, ValidationTable) {
  list.Show(project.get());
  project->SetTemperatureDiff(40);
  struct Case {
    std::uintptr_t id;
    std::string text;
    bool ok;
  } cases[] = {{A::kName, "  新工程 ", true}, {A::kName, "   ", false},    {A::kBaseWind, "0", false},
               {A::kBaseWind, "0.5", true},   {A::kTempDiff, "-5", true},  {A::kEquakeAmax, "0", true},
               {A::kEquakeAmax, "-1", false}, {A::kDesignWind, "0", false}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.ok) << c.id << " " << c.text;
  EXPECT_EQ(project->GetName(), "新工程") << "stored trimmed";
  EXPECT_EQ(list.GetComboDescription(), "新工程(工程名称)");
  EXPECT_EQ(project->GetTemperatureDiff(), -5);
  EXPECT_TRUE(project->GetModified());
}

TEST_F(ProjectAdaptor, GradeIntensityAndRegionEdits) {
  list.Show(project.get());
  const auto& grades = project->GetAntiWindStringList();
  ASSERT_TRUE(list.Edit(A::kAntiWind, grades[9]));  // 给定数据
  EXPECT_TRUE(list.Item(A::kDesignWind).IsEnabled());
  ASSERT_TRUE(list.Edit(A::kDesignWind, "2.7"));
  ASSERT_TRUE(list.Edit(A::kAntiWind, "五级3kPa≤P3<3.5kPa"));
  EXPECT_FALSE(list.Item(A::kDesignWind).IsEnabled());
  EXPECT_EQ(list.Item(A::kDesignWind).GetNumber(), 3.0);
  ASSERT_TRUE(list.Edit(A::kAntiWind, grades[10]));  // 待计算 keeps the stored pressure
  EXPECT_EQ(list.Item(A::kDesignWind).GetNumber(), project->GetDesignWindPress());

  ASSERT_TRUE(list.Edit(A::kEarthquake, "8度(0.3g)"));
  EXPECT_EQ(project->GetEarthQuakeLevel(), 4);
  EXPECT_EQ(list.Item(A::kEquakeAmax).GetNumber(), 0.24);
  // The city's snow and sunshine are shown as its row gives them: no calculation reads them.
  for (const std::uintptr_t id : {A::kSnow, A::kSnowRegion, A::kSunLight}) {
    EXPECT_FALSE(list.Edit(id, "0")) << id;
    EXPECT_NE(list.Item(id).GetDescription().find("（不参与计算："), std::string::npos) << id;
  }
  ASSERT_TRUE(list.Edit(A::kLoadCodeYear, "2012"));
  EXPECT_EQ(project->GetLoadCodeYear(), 2012);
}

// The temperature range reaches the check points' books when it is typed and when a city brings
// its own (the expansion gap and the structural glue read it).
TEST_F(ProjectAdaptor, TheTemperatureRangeReachesTheCheckPointsAtOnce) {
  auto* c = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
  list.Show(project.get());
  ASSERT_TRUE(list.Edit(A::kTempDiff, "80"));
  EXPECT_EQ(Value(c, "GLOB_TEMPDIFF"), "80");
  ASSERT_TRUE(list.Edit(A::kCity, "北京"));
  EXPECT_EQ(Value(c, "GLOB_TEMPDIFF"), "49");
}

// 北京: 50-year wind 0.45, snow 0.40; 100-year wind 0.50, snow 0.45.
TEST_F(ProjectAdaptor, CityAndReturnPeriodTakeBothValuesOfThePeriodInForce) {
  list.Show(project.get());
  ASSERT_TRUE(list.Edit(A::kWindYears, "100年"));
  EXPECT_EQ(project->GetBaseWindPressure(), 0.50);
  EXPECT_EQ(project->GetSnowPressure(), 0.45);
  // Picking the city again with 100 years in force gives the same two values, not the 50-year snow.
  ASSERT_TRUE(list.Edit(A::kCity, "北京"));
  EXPECT_EQ(project->GetBaseWindPressure(), 0.50);
  EXPECT_EQ(project->GetSnowPressure(), 0.45);
  EXPECT_EQ(list.Item(A::kSnow).GetNumber(), 0.45);
  EXPECT_EQ(project->GetSnowRegion(), 2);
  EXPECT_EQ(project->GetClimateDistribution(), "ⅡA");
  EXPECT_EQ(project->GetTemperatureDiff(), 49);
  ASSERT_TRUE(list.Edit(A::kWindYears, "50年"));
  EXPECT_EQ(project->GetBaseWindPressure(), 0.45);
  EXPECT_EQ(project->GetSnowPressure(), 0.40);
}

TEST_F(ProjectAdaptor, ProvincePicksItsFirstCityAndUnknownNamesChangeNothingElse) {
  list.Show(project.get());
  ASSERT_TRUE(list.Edit(A::kProvince, "河北省"));
  EXPECT_EQ(project->GetProvince(), "河北省");
  EXPECT_EQ(project->GetCity(), "保定") << "the first by the table's order";
  EXPECT_EQ(list.Item(A::kCity).GetOptions(), (std::vector<std::string>{"保定", "石家庄"}));
  EXPECT_EQ(project->GetSnowRegion(), 0);
  EXPECT_EQ(list.Value(A::kSnowRegion), "") << "the empty region as read";
  EXPECT_EQ(project->GetBaseWindPressure(), 0.40);
  // The shipped table keeps the region as its number; a climate zone it does not know leaves the
  // project's zone as it was (never the list's first).
  EXPECT_EQ(project->GetClimateDistribution(), "ⅡB");
  ASSERT_TRUE(list.Edit(A::kCity, "石家庄"));
  EXPECT_EQ(project->GetSnowRegion(), 2);
  EXPECT_EQ(list.Value(A::kSnowRegion), "Ⅱ");
  EXPECT_EQ(project->GetClimateDistribution(), "ⅡB");
  EXPECT_EQ(list.Value(A::kClimate), "ⅡB");

  // A site the tables lack is refused, saying which table: its wind pressure would be nobody's.
  const double wind = project->GetBaseWindPressure();
  EXPECT_FALSE(list.Edit(A::kCity, "无此城"));
  EXPECT_EQ(list.GetRefusal(), "城市 '无此城' 不在风压数据中，请从列表中选择");
  EXPECT_EQ(project->GetCity(), "石家庄");
  EXPECT_EQ(project->GetBaseWindPressure(), wind);
  EXPECT_FALSE(list.Edit(A::kProvince, "无此省"));
  EXPECT_EQ(project->GetProvince(), "河北省");
  // A province of the table without cities is taken; its city and site data stay.
  ASSERT_TRUE(list.Edit(A::kProvince, "空省"));
  EXPECT_EQ(project->GetProvince(), "空省");
  EXPECT_EQ(project->GetCity(), "石家庄");
  // A name with a quote is a value like any other.
  EXPECT_FALSE(list.Edit(A::kCity, "x' OR '1'='1"));
  EXPECT_EQ(project->GetBaseWindPressure(), wind);
  EXPECT_TRUE(errors.empty());
}

// A city is one of its province's: 石家庄 (河北省) under 北京市 is refused, naming its province. A new
// site's intensity is the user's to confirm: the item stands out and says so, and no check point
// calculates, until an intensity is chosen; the same city picked again is no new site.
TEST_F(ProjectAdaptor, ACityOfAnotherProvinceIsRefusedAndANewSiteAsksForItsIntensity) {
  list.Show(project.get());
  EXPECT_FALSE(list.Item(A::kEarthquake).IsAlert());
  EXPECT_FALSE(list.Edit(A::kCity, "石家庄"));
  EXPECT_EQ(list.GetRefusal(), "城市 '石家庄' 不属于省直辖市 '北京市' (风压数据中为 河北省), 请从该省的城市中选择");
  EXPECT_EQ(project->GetCity(), "北京");
  ASSERT_TRUE(list.Edit(A::kProvince, "河北省"));
  EXPECT_EQ(project->GetCity(), "保定");
  EXPECT_TRUE(project->RefusedInputs().empty());
  EXPECT_FALSE(project->IsEarthQuakeGiven());
  EXPECT_TRUE(list.Item(A::kEarthquake).IsAlert());
  EXPECT_NE(list.Item(A::kEarthquake).GetDescription().find("待确认"), std::string::npos);
  ASSERT_EQ(project->UngivenInputs().size(), 1u);
  ASSERT_TRUE(list.Edit(A::kEarthquake, "7度(0.1g)"));
  EXPECT_FALSE(list.Item(A::kEarthquake).IsAlert());
  EXPECT_TRUE(project->UngivenInputs().empty());
  ASSERT_TRUE(list.Edit(A::kCity, "保定"));
  EXPECT_TRUE(project->IsEarthQuakeGiven());
  ASSERT_TRUE(list.Edit(A::kCity, "石家庄"));
  EXPECT_FALSE(project->IsEarthQuakeGiven());
}

TEST_F(ProjectAdaptor, DesignCodesByText) {
  list.Show(project.get());
  ASSERT_TRUE(list.Edit(A::kAlumCode, "铝合金结构设计规范(GB 50429-2007)"));
  EXPECT_EQ(project->GetAlumCodeID(), 2);
  EXPECT_FALSE(list.Edit(A::kGlassCode, "某规程(X 1)")) << "offered in neither list";
  list.Show(project.get());
  EXPECT_EQ(list.Value(A::kAlumCode), "铝合金结构设计规范(GB 50429-2007)");
}

TEST_F(ProjectAdaptor, DatabaseFaultsShowAMessageAndApplyNothing) {
  // A code table with a repeated display text: a clear message and an empty pane, no crash.
  ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 规范表 VALUES (4, '玻璃幕墙工程技术规范', 'JGJ 102-2003', 1, 1)"));
  list.Show(project.get());
  EXPECT_EQ(list.GetPropertyCount(), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("规范表"), std::string::npos) << errors[0];
  ASSERT_TRUE(g_pDataBase->Execute("DELETE FROM 规范表 WHERE IID = 4"));
  list.Show(project.get());
  ASSERT_GT(list.GetPropertyCount(), 0);

  // The site table gone: the province edit reports it and leaves the project as it was.
  ASSERT_TRUE(g_pDataBase->Execute("DROP TABLE 风压数据"));
  errors.clear();
  list.Edit(A::kProvince, "河北省");
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(project->GetProvince(), "北京市");
  EXPECT_EQ(list.Value(A::kProvince), "北京市");
  list.Edit(A::kWindYears, "100年");
  EXPECT_EQ(project->GetWindYears(), 50);
  EXPECT_EQ(list.Value(A::kWindYears), "50年");
}

// The coatings come from the thermal-conductivity table (catalogue 9); a chosen coating brings its
// emissivity into the item and the object.
TEST_F(ProjectAdaptor, CoatingBringsItsEmissivity) {
  ASSERT_TRUE(g_pDataBase->Execute("CREATE TABLE 材料导热系数表 (ID INTEGER PRIMARY KEY, 目录ID INTEGER, 名称 TEXT, "
                                   "导热系数 REAL, 表面发射率 REAL)"));
  ASSERT_TRUE(g_pDataBase->Execute("INSERT INTO 材料导热系数表 VALUES (1, 9, '无镀膜', 0, 0.84), (2, 9, 'Low-E', 0, 0.1)"));
  auto* u = new QUNGlassKValue(new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点"));
  ASSERT_NE(list.Show(u), nullptr);
  using K = CWallKValueAdaptor;
  EXPECT_EQ(list.Item(K::kFilm).GetOptions(), (std::vector<std::string>{"无镀膜", "Low-E"}));
  ASSERT_TRUE(list.Edit(K::kFilm, "Low-E"));
  EXPECT_EQ(u->GetGlassFilmType(), "Low-E");
  EXPECT_EQ(u->GetGlassLowECheckRatio(), 0.1);
  EXPECT_EQ(list.Item(K::kEmissivity).GetNumber(), 0.1);
}

TEST_F(ProjectAdaptor, OtherObjectsLeaveTheListEmpty) {
  CWContextAdaptor a;
  QUNSchemaCalcInfo other;
  a.SetObject(&other);
  a.FillPropList(list, 1);
  EXPECT_EQ(list.GetPropertyCount(), 0);
  EXPECT_TRUE(list.refreshes.empty());
}

}  // namespace
