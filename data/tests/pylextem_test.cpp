// The shipped main data database: every table the programs read opens with the statements that
// read it, numbers are stored as numbers, and a few values are checked against the printed codes.
#include <gtest/gtest.h>

#include <sketchlib/ADO.h>
#include <sketchlib/MaterialStrength.h>
#include <sketchlib/XPlot.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kPath = std::string(LUMORA_BIN_DIR) + "/PylexCommonFiles/PylexTem.lib";

class PylexTem : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kPath)) << kPath;
    g_pDataBase = new CADOEXDatabase();
    ASSERT_TRUE(g_pDataBase->Open(kPath.c_str())) << g_pDataBase->GetLastErrorString();
  }
  void TearDown() override {
    MaterialStrength::UnInitialize();
    XPlot::g_nGlassStrengthCodeID = 0;
    XPlot::g_nAlumStrengthCodeID = 0;
    g_pDataBase = nullptr;
  }

  long Count(const std::string& sql) {
    CADOStatement s(*g_pDataBase, sql);
    EXPECT_TRUE(s.Step());
    return static_cast<long>(s.GetColumn(0).AsInteger());
  }
};

// The statements the table editors, the adaptors and the kernel run, each with the number of
// rows it must at least find (the plastics and template tables ship without rows).
TEST_F(PylexTem, EveryTableOpensWithItsStatements) {
  struct Read {
    const char* sql;
    long minRows;
  };
  const Read reads[] = {
      {"Select 牌号,最小厚度,最大厚度,压弯拉强度,抗剪强度,端面承压,E,G,midu,v,a,IID From 钢材强度表 Order by IID", 20},
      {"Select 牌号,状态,最小厚度,最大厚度,f,fv,fce,E,G,midu,v,a,IID,CODEID From 铝材强度表 Order by IID", 16},
      {"Select 名称,fc,ft,E,G,midu,v,a,IID From 混凝土强度表 Order by IID", 14},
      {"Select 名称,ft,fv,E,density,v,a,IID From 花岗石板强度表 Order by IID", 3},
      {"Select 名称,fls,flh,fy,fv,E,midu,v,a,G,IID From 木材强度表 Order by IID", 10},
      {"Select 名称,f,fv,fce,E,midu,v,a,G,IID From 塑料强度表 Order by IID", 0},
      {"Select 名称,CODEID,最小厚度,最大厚度,fg,fe,E,midu,v,a,IID From 玻璃强度表 Order by IID", 20},
      {"Select 牌号,fy,fyc,E,IID From 钢筋强度表 Order by IID", 4},
      {"Select 名称,f1,f2,IID From 结构胶强度表 Order by IID", 1},
      {"Select 牌号,fut,fyt,fud,IID From 锚栓强度表 Order by IID", 6},
      {"Select 牌号,fut,fyt,fud,IID From 后切底锚栓强度表 Order by IID", 2},
      {"Select 牌号,ft,fv,fc,IID From 不锈钢螺栓强度表 Order by IID", 6},
      {"Select 类型,等级,ft,fv,fc,IID From 螺栓强度表 Order by IID", 6},
      {"Select 等级,直径,P,IID From 高强度螺栓预拉力表 Order by IID", 12},
      {"Select 钢材牌号,处理方法,系数,IID From 抗滑移系数表 Order by IID", 10},
      {"Select 孔型,k,IID From 高强度螺栓孔型系数表 Order by IID", 4},
      {"Select 气候区,地区,IID From 水密性能地区表 Order by IID", 2},
      {"Select 省名,气候区,IID From 台风地区省份表 Order by IID", 10},
      {"Select 项目,方向,条件,最小d0,最大d0,最大t,IID From 螺栓孔距边距表 Order by IID", 9},
      {"Select 名称,类型,等级,性能等级,连接,IID From 螺栓材料表 Order by IID", 8},
      {"Select 直径,螺距,IID From 螺纹螺距表 Order by IID", 24},
      {"Select 直径,孔径,IID From 螺栓孔径表 Order by IID", 24},
      {"Select 混凝土,fbd,IID From 植筋粘结强度表 Order by IID", 9},
      {"Select IID,气体,温度,密度,动态黏度,热导率,比热 From 气体特性表 Order by IID", 16},
      {"Select 气体 From 气体特性表 GROUP BY 气体", 4},
      {"Select ID,NAME,E,NU,RHO,ALPHA From 板材分析数据表 Order by ID", 4},
      {"Select 名称,温差变位,地震变位,IID From 结构胶参数 Order by 名称", 1},
      {"Select 名称,GBNUM,ASTM,弹性模量,膨胀系数,泊松比,屈服强度,抗拉强度,抗剪强度,安全系数,IID From 拉杆参数表 Order by IID", 4},
      {"Select 名称,弹性模量,膨胀系数,泊松比,安全系数,金属面积,钢丝直径,绞线直径,破断拉力,IID From 拉索参数表 Order by 名称", 8},
      {"Select 城市,基本风压,年温差,雪荷载,雪荷载分区,百年风压,气候分布,IID From 风压数据 Order by 城市", 600},
      {"Select 省名 From 省表 Order by IID", 34},
      {"Select 风压数据.城市 From 风压数据, 省表 Where 风压数据.SID = 省表.IID Order by 风压数据.IID", 600},
      {"SELECT * FROM 规范表 order BY IID", 3},
      {"Select CODENAME,CODENUMBER,CODEYEAR,OPERWORD,REMARK,IID From 标准规范表 Order by IID", 15},
      {"Select ID,名称,备注 From 材料类别表 Order by 名称", 5},
      {"Select ID,名称,导热系数,表面发射率,目录ID,Frequency From 材料导热系数表 Order by Frequency Desc, ID", 30},
      {"Select SYMBOL,TITLE,CONTEXT From 计算模板", 0},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.sql);
    CADOEXRecordset rs(g_pDataBase.get());
    ASSERT_NO_THROW(rs.Open(r.sql));
    EXPECT_GE(rs.GetRecordCount(), r.minRows);
  }
  // Every city belongs to a province, every material to a category.
  EXPECT_EQ(Count("Select count(*) From 风压数据 Where SID Not In (Select IID From 省表)"), 0);
  EXPECT_EQ(Count("Select count(*) From 材料导热系数表 Where 目录ID Not In (Select ID From 材料类别表)"), 0);
  // A thermal model's air chambers are made as 空气 of the category 气体: one row gives their conductivity.
  EXPECT_EQ(Count("Select count(*) From 材料导热系数表 m, 材料类别表 c Where m.目录ID = c.ID And c.名称 = '气体' "
                  "And m.名称 = '空气' And m.导热系数 > 0"),
            1);
  // Every step of a book finds its template by symbol: by the index, not by reading all templates.
  CADOStatement plan(*g_pDataBase, "EXPLAIN QUERY PLAN Select TITLE,CONTEXT From 计算模板 Where SYMBOL = ?");
  ASSERT_TRUE(plan.Step());
  EXPECT_NE(plan.GetColumn(3).AsText().find("USING INDEX"), std::string::npos) << plan.GetColumn(3).AsText();
  // No material counts as used before the first thermal model.
  EXPECT_EQ(Count("Select count(*) From 材料导热系数表 Where Frequency Is Null Or Frequency <> 0"), 0);
}

TEST_F(PylexTem, NumbersAreStoredAsNumbers) {
  CADOStatement tables(*g_pDataBase, "Select name From sqlite_master Where type = 'table'");
  int columns = 0;
  while (tables.Step()) {
    const std::string table = tables.GetColumn(0).AsText();
    const std::string quoted = CADOEXDatabase::QuoteIdentifier(table);
    CADOStatement info(*g_pDataBase, "PRAGMA table_info(" + quoted + ")");
    while (info.Step()) {
      const std::string type = info.GetColumn(2).AsText();
      if (type != "REAL" && type != "INTEGER") continue;
      const std::string column = CADOEXDatabase::QuoteIdentifier(info.GetColumn(1).AsText());
      SCOPED_TRACE(table + "." + info.GetColumn(1).AsText());
      EXPECT_EQ(Count("Select count(*) From " + quoted + " Where typeof(" + column + ") Not In ('" +
                      (type == "REAL" ? "real" : "integer") + "', 'null')"),
                0);
      ++columns;
    }
  }
  EXPECT_GT(columns, 100);
}

TEST_F(PylexTem, StrengthsOfSteelAndAluminiumFollowTheCodes) {
  // A new project's codes: glass JGJ 102-2003 (1), aluminium GB 50429-2007 (2).
  XPlot::g_nGlassStrengthCodeID = 1;
  XPlot::g_nAlumStrengthCodeID = 2;
  EXPECT_EQ(MaterialStrength::Initialize(), 15);

  // GB 50017-2017 表4.4.1, Q235: t <= 16 mm f 215, fv 125, fce 320; 16 < t <= 40 mm f 205, fv 120.
  const QUNStrengthRecord* q235 = g_FeStrength.Find("Q235", 16);
  ASSERT_NE(q235, nullptr);
  EXPECT_DOUBLE_EQ(q235->Value("压弯拉强度"), 215);
  EXPECT_DOUBLE_EQ(q235->Value("抗剪强度"), 125);
  EXPECT_DOUBLE_EQ(q235->Value("端面承压"), 320);
  EXPECT_DOUBLE_EQ(q235->Value("E"), 206000);
  EXPECT_DOUBLE_EQ(g_FeStrength.GetValue("Q235", "压弯拉强度", 16.5), 205);
  EXPECT_DOUBLE_EQ(g_FeStrength.GetValue("Q235", "抗剪强度", 16.5), 120);

  // GB 50429-2007 表4.3.4, 6063-T5: f 90, fv 55, fce 185.
  const std::string t5 = "T5";
  const QUNStrengthRecord* al = g_AlumStrength.Find("铝-6063", 3, &t5);
  ASSERT_NE(al, nullptr);
  EXPECT_DOUBLE_EQ(al->Value("f"), 90);
  EXPECT_DOUBLE_EQ(al->Value("fv"), 55);
  EXPECT_DOUBLE_EQ(al->Value("fce"), 185);
  EXPECT_DOUBLE_EQ(al->Value("midu"), 28);

  // JGJ 102-2003 表5.2.2 under code 1, 6063-T5: fa 85.5, fv 49.6, bearing 120.
  XPlot::g_nAlumStrengthCodeID = 1;
  ASSERT_TRUE(g_AlumStrength.ReLoad());
  al = g_AlumStrength.Find("铝-6063", 3, &t5);
  ASSERT_NE(al, nullptr);
  EXPECT_DOUBLE_EQ(al->Value("f"), 85.5);
  EXPECT_DOUBLE_EQ(al->Value("fv"), 49.6);
  EXPECT_DOUBLE_EQ(al->Value("fce"), 120);

  // JGJ 102-2003 表5.2.1: tempered glass 12 mm fg 84.0, 15 mm 72.0; edge 0.7 x face.
  EXPECT_DOUBLE_EQ(g_GlassStrength.GetValue("钢化玻璃", "fg", 12), 84.0);
  EXPECT_DOUBLE_EQ(g_GlassStrength.GetValue("钢化玻璃", "fg", 15), 72.0);
  EXPECT_DOUBLE_EQ(g_GlassStrength.GetValue("钢化玻璃", "fe", 15), 50.4);

  // The option lists the kernel builds from them.
  QUNStringArray types;
  EXPECT_GT(g_BoltStrength.GetTypeList(types), 0);
  QUNStringArray diameters;
  EXPECT_EQ(g_FBoltPForce.GetDiameterList("10.9", diameters), 6);
  EXPECT_DOUBLE_EQ(g_FBoltPForce.GetValue("10.9", "P"), 100);  // M16, GB 50017-2017 表11.4.2-2
}

TEST_F(PylexTem, SlipCriticalBoltAndBoltSpacingRules) {
  auto value = [&](const std::string& sql) {
    CADOStatement s(*g_pDataBase, sql);
    EXPECT_TRUE(s.Step()) << sql;
    return s.GetColumn(0).AsReal();
  };
  // M16 grade 8.8 friction-type bolt in standard holes, one slip plane, Q235 shot-blasted:
  //   N_v^b = 0.9 k n_f μ P = 0.9 × 1.0 × 1 × 0.40 × 80 = 28.8 kN (GB 50017-2017 11.4.2)
  const double k = value("Select k From 高强度螺栓孔型系数表 Where 孔型 = '标准孔'");
  const double mu = value("Select 系数 From 抗滑移系数表 Where 钢材牌号 = 'Q235' And 处理方法 = '抛丸(喷砂)'");
  const double P = value("Select P From 高强度螺栓预拉力表 Where 等级 = '8.8' And 直径 = 16");
  EXPECT_NEAR(0.9 * k * 1 * mu * P, 28.8, 1e-9);
  EXPECT_DOUBLE_EQ(value("Select k From 高强度螺栓孔型系数表 Where 孔型 = '大圆孔'"), 0.85);

  // 表11.5.2 for d0 = 17.5 mm and an outer plate t = 8 mm: spacing at least 3 × 17.5 = 52.5 mm,
  // in an outer row at most min(8 × 17.5, 12 × 8) = 96 mm; end distance at least 2 × 17.5 = 35 mm.
  const double d0 = 17.5, t = 8;
  const std::string outer = " From 螺栓孔距边距表 Where 方向 = '外排(垂直内力方向或顺内力方向)'";
  EXPECT_DOUBLE_EQ(d0 * value("Select 最小d0" + outer), 52.5);
  EXPECT_DOUBLE_EQ(std::min(d0 * value("Select 最大d0" + outer), t * value("Select 最大t" + outer)), 96);
  EXPECT_DOUBLE_EQ(d0 * value("Select 最小d0 From 螺栓孔距边距表 Where 项目 = '中心至构件边缘距离' And "
                              "方向 = '顺内力方向'"),
                   35);
  EXPECT_EQ(Count("Select count(*) From 螺栓孔距边距表 Where 最大d0 Is Null"), 1);  // the diagonal
}

TEST_F(PylexTem, CityClimateOfBeijingAndShanghai) {
  // GB 50009-2012 附录E 表E.5: 北京 w0 0.45 (R = 50), 0.50 (R = 100), s0 0.40 / 0.45, -13..36 °C;
  // 上海 w0 0.55 / 0.60, s0 0.20 / 0.25, -4..36 °C.
  struct City {
    const char* province;
    const char* city;
    double w50, w100, s50, s100, dt;
    int zone;
  };
  const City cities[] = {{"北京", "北京市", 0.45, 0.50, 0.40, 0.45, 49, 2},
                         {"上海", "上海市", 0.55, 0.60, 0.20, 0.25, 40, 3}};
  for (const City& c : cities) {
    SCOPED_TRACE(c.city);
    CADOEXRecordset rs(g_pDataBase.get());
    rs.Open("Select 风压数据.城市 From 风压数据, 省表 Where 风压数据.SID = 省表.IID And 省表.省名 = ? "
            "Order by 风压数据.IID",
            {CADOValue(c.province)});
    std::string first;
    ASSERT_FALSE(rs.IsEOF());
    rs.GetFieldValue("城市", first);
    EXPECT_EQ(first, c.city);

    rs.Open("Select 基本风压,百年风压,雪荷载,百年雪压,年温差,雪荷载分区 From 风压数据 Where 城市 = ?",
            {CADOValue(c.city)});
    ASSERT_EQ(rs.GetRecordCount(), 1);
    double w50 = 0, w100 = 0, s50 = 0, s100 = 0, dt = 0;
    int zone = 0;
    rs.GetFieldValue("基本风压", w50);
    rs.GetFieldValue("百年风压", w100);
    rs.GetFieldValue("雪荷载", s50);
    rs.GetFieldValue("百年雪压", s100);
    rs.GetFieldValue("年温差", dt);
    rs.GetFieldValue("雪荷载分区", zone);
    EXPECT_DOUBLE_EQ(w50, c.w50);
    EXPECT_DOUBLE_EQ(w100, c.w100);
    EXPECT_DOUBLE_EQ(s50, c.s50);
    EXPECT_DOUBLE_EQ(s100, c.s100);
    EXPECT_DOUBLE_EQ(dt, c.dt);
    EXPECT_EQ(zone, c.zone);
  }
}

}  // namespace
