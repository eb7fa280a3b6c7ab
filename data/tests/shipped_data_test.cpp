// The databases and wall schemas the build lays into the program folder: each opens with the
// program's own layers, holds the tables and columns its readers name, and its engineering values
// agree with a check by hand.
#include <calccore/QUNInfoBase.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/ADO.h>

#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kBin = LUMORA_BIN_DIR;

// Every column of the table, in order, from a query that returns none of its rows.
std::vector<std::string> Columns(CADOEXDatabase& db, const std::string& table) {
  CADOEXRecordset rs(&db);
  rs.Open(("Select * From " + table + " Where 1 = 0").c_str());
  std::vector<std::string> names;
  for (int i = 0; i < rs.GetFieldCount(); ++i) names.push_back(rs.GetFieldName(i));
  return names;
}

// The one row the query returns, as values by column name.
std::map<std::string, CADOValue> Row(CADOEXDatabase& db, const std::string& sql, const CADOParams& params = {}) {
  CADOEXRecordset rs(&db);
  rs.Open(sql.c_str(), params);
  std::map<std::string, CADOValue> row;
  EXPECT_FALSE(rs.IsEOF()) << sql;
  if (rs.IsEOF()) return row;
  for (int i = 0; i < rs.GetFieldCount(); ++i) rs.GetFieldValue(i, row[rs.GetFieldName(i)]);
  return row;
}

double Real(const std::map<std::string, CADOValue>& row, const std::string& column) {
  auto it = row.find(column);
  EXPECT_NE(it, row.end()) << column;
  if (it == row.end()) return NAN;
  // Numbers are stored as numbers, never as texts that parse differently later.
  EXPECT_TRUE(it->second.GetType() == CADOValue::Real || it->second.GetType() == CADOValue::Integer) << column;
  return it->second.AsReal();
}

class ShippedDatabase : public ::testing::Test {
 protected:
  void OpenFile(const std::string& path) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ASSERT_TRUE(db.Open(path.c_str())) << db.GetLastErrorString();
  }
  CADOEXDatabase db;
};

// ---------------------------------------------------------------- the glass database

using GlassDatabase = ShippedDatabase;

TEST_F(GlassDatabase, TablesAndColumns) {
  OpenFile(kBin + "/UserGlazing.mdb");
  EXPECT_EQ(Columns(db, "玻璃原片表"),
            (std::vector<std::string>{"IID", "名称", "玻璃种类", "厚度", "可见光透射比", "可见光反射比",
                                      "太阳光直接透射比", "太阳光直接反射比", "表面发射率", "导热系数", "重力密度",
                                      "依据"}));
  EXPECT_EQ(Columns(db, "镀膜表"), (std::vector<std::string>{"IID", "名称", "膜系", "镀膜方式", "膜面发射率", "依据"}));
  EXPECT_EQ(Columns(db, "玻璃构造表"),
            (std::vector<std::string>{"IID", "名称", "构造类型", "外片厚度", "中间层厚度", "中片厚度", "末中间层厚度",
                                      "内片厚度", "外片种类", "中片种类", "内片种类", "中间层材料", "末中间层材料",
                                      "镀膜ID", "镀膜面", "传热系数", "可见光透射比", "太阳能总透射比", "遮阳系数",
                                      "依据"}));
  // Every build-up of the four structures is there, and each names a coating that exists.
  CADOEXRecordset rs(&db);
  rs.Open("Select 构造类型, Count(*) As N From 玻璃构造表 Group By 构造类型 Order By 构造类型");
  std::vector<int> kinds;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    int k = -1;
    rs.GetFieldValue("构造类型", k);
    kinds.push_back(k);
  }
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 3}));
  rs.Open("Select Count(*) As N From 玻璃构造表 Where 镀膜ID <> 0 And 镀膜ID Not In (Select IID From 镀膜表)");
  long orphans = -1;
  rs.GetFieldValue("N", orphans);
  EXPECT_EQ(orphans, 0);
}

// The 6+12A+6 clear insulating unit, winter conditions of EN 673 (GB/T 22476): ΔT = 15 K,
// Tm = 283 K, he = 25, uncoated glass ε = 0.837, air at 10 °C by the ISO 15099 coefficients
// (ρ = 1.2469 kg/m³, μ = 1.7711e-5 kg/(m·s), λ = 0.02485 W/(m·K), c = 1006.23 J/(kg·K)).
TEST_F(GlassDatabase, InsulatingUnitUValueByHand) {
  OpenFile(kBin + "/UserGlazing.mdb");
  const auto row = Row(db, "Select * From 玻璃构造表 Where 名称 = ?", {CADOValue("6+12A+6 透明中空")});
  EXPECT_EQ(Real(row, "构造类型"), 1);
  EXPECT_EQ(Real(row, "外片厚度"), 6);
  EXPECT_EQ(Real(row, "中间层厚度"), 12);
  EXPECT_EQ(Real(row, "内片厚度"), 6);
  // Radiation: hr = 4σ·Tm³ / (1/ε1 + 1/ε2 − 1) = 4 × 5.67e-8 × 283³ / 1.3895 = 3.700
  const double hr = 4 * 5.67e-8 * std::pow(283.0, 3) / (2 / 0.837 - 1);
  EXPECT_NEAR(hr, 3.700, 0.001);
  // Gas: Gr = 9.81·s³·ΔT·ρ² / (Tm·μ²) = 4453, Pr = μc/λ = 0.717, Nu = 0.035(Gr·Pr)^0.38 = 0.74 < 1,
  // so Nu = 1 and hg = λ/s = 0.02485 / 0.012 = 2.071
  const double gr = 9.81 * std::pow(0.012, 3) * 15 * 1.2469 * 1.2469 / (283 * 1.7711e-5 * 1.7711e-5);
  const double pr = 1.7711e-5 * 1006.23 / 0.02485;
  EXPECT_NEAR(gr, 4453, 5);
  EXPECT_LT(0.035 * std::pow(gr * pr, 0.38), 1.0);
  const double hg = 0.02485 / 0.012;
  // hi = 3.6 + 4.1 × 0.837/0.837 = 7.7; 1/U = 1/25 + 1/7.7 + 1/(3.700 + 2.071) + 2 × 0.006/1.0 = 0.3552
  const double u = 1 / (1 / 25.0 + 1 / 7.7 + 1 / (hr + hg) + 0.012);
  EXPECT_NEAR(u, 2.815, 0.005);
  EXPECT_NEAR(Real(row, "传热系数"), u, 0.005);
  // SC = g / 0.87
  EXPECT_NEAR(Real(row, "遮阳系数"), Real(row, "太阳能总透射比") / 0.87, 0.005);
}

// ---------------------------------------------------------------- the profile library

using ProfileLibrary = ShippedDatabase;

TEST_F(ProfileLibrary, SchemaAtVersionEight) {
  OpenFile(kBin + "/Pylex.lib");
  EXPECT_EQ(Columns(db, "图库目录表"), (std::vector<std::string>{"IID", "名称", "PARENTIID", "CANDEL", "ISDEL", "TYPE"}));
  EXPECT_EQ(Columns(db, "图库数据表"), (std::vector<std::string>{"IID", "名称", "目录ID", "SLD", "DWG", "BREP", "CANDEL",
                                                            "ISDEL", "REMARK"}));
  const std::vector<std::string> props{"IZ", "IY", "WZ1", "WZ2", "WY1", "WY2", "SZ",
                                       "SY", "AREA", "T", "CX", "CY", "PERIM"};
  std::vector<std::string> expected{"IID", "图形ID", "标志"};
  expected.insert(expected.end(), props.begin(), props.end());
  EXPECT_EQ(Columns(db, "型材参数表"), expected);
  expected = {"IID", "MAINID", "SUBID1", "SUBID2", "SUBID3", "LENGTH"};
  expected.insert(expected.end(), props.begin(), props.end());
  // The strip's elastic constant c with its source, which the members' composite sections take.
  expected.insert(expected.end(), {"REMARK", "C", "CSOURCE"});
  EXPECT_EQ(Columns(db, "复合型材参数表"), expected);
  EXPECT_EQ(Columns(db, "材料特性表"), (std::vector<std::string>{"IID", "NAME", "DENSITY", "REMARK"}));
  EXPECT_EQ(Columns(db, "版本描述表"), (std::vector<std::string>{"ID", "主版本", "版本字串", "版本描述"}));

  EXPECT_EQ(Real(Row(db, "Select TOP 1 主版本 From 版本描述表"), "主版本"), 8);
  CADOEXRecordset rs(&db);
  rs.Open("Select * From 图库目录表 Where PARENTIID = 0 And ISDEL = 0 AND TYPE=1 Order By IID");
  std::vector<std::string> roots;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CADOValue v;
    rs.GetFieldValue("名称", v);
    roots.push_back(v.AsText());
  }
  EXPECT_EQ(roots, (std::vector<std::string>{"型材目录", "图形目录", "隔热型材"}));
  const auto third = Row(db, "Select CANDEL, ISDEL From 图库目录表 Where IID = 3");
  EXPECT_EQ(Real(third, "CANDEL"), 0);
  rs.Open("Select NAME, DENSITY From 材料特性表 Order By IID");
  std::vector<std::pair<std::string, double>> materials;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    CADOValue n;
    double d = 0;
    rs.GetFieldValue("NAME", n);
    rs.GetFieldValue("DENSITY", d);
    materials.emplace_back(n.AsText(), d);
  }
  EXPECT_EQ(materials, (std::vector<std::pair<std::string, double>>{
                           {"铝合金", 28.0}, {"钢材", 78.5}, {"玻璃", 25.6}, {"混凝土", 25.6}, {"花岗石", 28.0}}));
  // Remarks are texts, empty where there is nothing to say, never NULL.
  EXPECT_EQ(Real(Row(db, "Select Count(*) As N From 图库数据表 Where REMARK Is Null"), "N"), 0);
  EXPECT_EQ(Real(Row(db, "Select Count(*) As N From 复合型材参数表 Where REMARK Is Null Or REMARK <> ''"), "N"), 0);
  // The engine refuses a material without a name and a composite row without its parts.
  EXPECT_FALSE(db.Execute("Insert Into 材料特性表 (NAME) Values ('')"));
  EXPECT_FALSE(db.Execute("Insert Into 复合型材参数表 (MAINID, SUBID1, SUBID2) Values (1, 2, 3)"));
}

// Every profile item has its section row, a slide the thumbnails can draw and a drawing; the
// folders of the tree hold what the browsers list.
TEST_F(ProfileLibrary, ItemsSlidesAndDrawings) {
  OpenFile(kBin + "/Pylex.lib");
  CADOEXRecordset rs(&db);
  rs.Open("Select Count(*) As N From 图库数据表 A Where 目录ID In (Select IID From 图库目录表 Where PARENTIID = 1)"
          " And Not Exists (Select * From 型材参数表 B Where B.图形ID = A.IID And B.标志 = 'HL')");
  long missing = -1;
  rs.GetFieldValue("N", missing);
  EXPECT_EQ(missing, 0);
  for (const char* folder : {"明框幕墙立柱", "明框幕墙横梁", "钢立柱"}) {
    const auto row = Row(db,
                         "Select Count(*) As N From 图库数据表 Where ISDEL = 0 And 目录ID = "
                         "(Select IID From 图库目录表 Where 名称 = ? And PARENTIID = 1)",
                         {CADOValue(folder)});
    EXPECT_GE(Real(row, "N"), 7) << folder;
  }

  rs.Open("Select IID, 名称, SLD, DWG From 图库数据表 Order By IID");
  int items = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++items) {
    CADOValue name;
    rs.GetFieldValue("名称", name);
    SCOPED_TRACE(name.AsText());
    std::string sld(static_cast<std::size_t>(rs.GetChunk("SLD", nullptr)), '\0');
    ASSERT_GT(sld.size(), 31u);
    rs.GetChunk("SLD", sld.data());
    // Header of a level-2 slide: screen 1000 × 900, little-endian.
    ASSERT_EQ(sld.compare(0, 17, std::string("AutoCAD Slide\r\n\x1a\0", 17)), 0);
    const auto* b = reinterpret_cast<const unsigned char*>(sld.data());
    auto word = [b](std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
    EXPECT_EQ(b[17], 0x56);
    EXPECT_EQ(b[18], 2);
    const unsigned hx = word(19), hy = word(21);
    EXPECT_EQ(word(29), 0x1234u);
    // Vectors inside the screen, colours, and the end mark last.
    std::size_t at = 31, vectors = 0;
    bool ended = false;
    while (at + 2 <= sld.size() && !ended) {
      const unsigned w = word(at);
      if (w == 0xFC00) {
        ended = true;
        at += 2;
      } else if ((w >> 8) == 0xFF) {
        at += 2;
      } else {
        ASSERT_LT(w >> 8, 0x80u) << "record at " << at;
        ASSERT_LE(at + 8, sld.size());
        EXPECT_TRUE(word(at) <= hx && word(at + 4) <= hx && word(at + 2) <= hy && word(at + 6) <= hy);
        at += 8;
        ++vectors;
      }
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(at, sld.size());
    EXPECT_GE(vectors, 3u);
    // The drawing: a bzip2-compressed DXF.
    std::string dwg(static_cast<std::size_t>(rs.GetChunk("DWG", nullptr)), '\0');
    ASSERT_FALSE(dwg.empty());
    rs.GetChunk("DWG", dwg.data());
    std::string dxf(1 << 20, '\0');
    unsigned int size = static_cast<unsigned int>(dxf.size());
    ASSERT_EQ(BZ2_bzBuffToBuffDecompress(dxf.data(), &size, dwg.data(), static_cast<unsigned int>(dwg.size()), 0, 0),
              BZ_OK);
    dxf.resize(size);
    EXPECT_EQ(dxf.rfind("0\r\nSECTION\r\n", 0), 0u);
    EXPECT_NE(dxf.find("0\r\nEOF\r\n"), std::string::npos);
  }
  EXPECT_GE(items, 40);
}

// The transom 60×50×2.0, by hand from its four rectangles (mm): the box 60 × 50 (y 0..50) less
// its hollow 56 × 46 (y 2..48), the screw port 14 × 16 on top (y 50..66) less its slot
// 5.2 × 12 (y 54..66); everything symmetric about x = 30.
TEST_F(ProfileLibrary, TransomSectionByHand) {
  OpenFile(kBin + "/Pylex.lib");
  const auto row = Row(db,
                       "Select B.* From 图库数据表 A, 型材参数表 B Where A.名称 = ? And B.图形ID = A.IID",
                       {CADOValue("明框横梁 60×50×2.0")});
  struct Rect {
    double b, h, yc, sign;
  };
  const Rect parts[] = {{60, 50, 25, 1}, {56, 46, 25, -1}, {14, 16, 58, 1}, {5.2, 12, 60, -1}};
  // A = 3000 − 2576 + 224 − 62.4 = 585.6 mm²
  double area = 0, first = 0;
  for (const Rect& r : parts) {
    area += r.sign * r.b * r.h;
    first += r.sign * r.b * r.h * r.yc;
  }
  EXPECT_NEAR(area, 585.6, 1e-9);
  // yc = (75000 − 64400 + 12992 − 3744) / 585.6 = 19848 / 585.6 = 33.893 mm
  const double yc = first / area;
  EXPECT_NEAR(yc, 33.893, 0.001);
  // Iz = Σ (b·h³/12 + A·(y − yc)²), Iy = Σ h·b³/12 (all centred on x = 30)
  double iz = 0, iy = 0;
  for (const Rect& r : parts) {
    iz += r.sign * (r.b * r.h * r.h * r.h / 12 + r.b * r.h * (r.yc - yc) * (r.yc - yc));
    iy += r.sign * r.h * r.b * r.b * r.b / 12;
  }
  EXPECT_NEAR(iz / 1e4, 29.597, 0.001);  // cm⁴
  EXPECT_NEAR(iy / 1e4, 23.032, 0.001);
  // S of the part above the axis: the box from yc to 50 less the hollow from yc to 48, plus the
  // port less its slot.
  const double sz = 60 * (50 - yc) * (50 - yc) / 2 - 56 * (48 - yc) * (48 - yc) / 2 + 224 * (58 - yc) - 62.4 * (60 - yc);
  // S of the left half about x = 30: box less hollow, port less slot (each half's centroid at b/4).
  const double sy = 50 * 30 * 15 - 46 * 28 * 14 + 16 * 7 * 3.5 - 12 * 2.6 * 1.3;

  EXPECT_NEAR(Real(row, "AREA"), area / 100, 1e-6);
  EXPECT_NEAR(Real(row, "CX"), 30.0, 1e-6);
  EXPECT_NEAR(Real(row, "CY"), yc, 1e-6);
  EXPECT_NEAR(Real(row, "IZ"), iz / 1e4, 1e-6);
  EXPECT_NEAR(Real(row, "IY"), iy / 1e4, 1e-6);
  EXPECT_NEAR(Real(row, "WZ1"), iz / (66 - yc) / 1e3, 1e-6);  // top fibre: the port, y = 66
  EXPECT_NEAR(Real(row, "WZ2"), iz / yc / 1e3, 1e-6);
  EXPECT_NEAR(Real(row, "WY1"), iy / 30 / 1e3, 1e-6);
  EXPECT_NEAR(Real(row, "WY2"), iy / 30 / 1e3, 1e-6);
  EXPECT_NEAR(Real(row, "SZ"), sz / 1e3, 1e-6);
  EXPECT_NEAR(Real(row, "SY"), sy / 1e3, 1e-6);
  EXPECT_EQ(Real(row, "T"), 2.0);
  // The contours: box 220, hollow 204, port and slot 2 × 16 + 14 − 5.2 + 2 × 12 + 5.2 = 70.
  EXPECT_NEAR(Real(row, "PERIM"), 220 + 204 + 70 - 14, 1e-6);  // the port's 14 mm foot lies on the box
  EXPECT_EQ(Row(db, "Select 标志 From 型材参数表 Where 图形ID = (Select IID From 图库数据表 Where 名称 = ?)",
                {CADOValue("明框横梁 60×50×2.0")})
                .at("标志")
                .AsText(),
            "HL");
}

// A thermally broken mullion: its composite row ties the whole to its parts, and its effective
// second moment follows from the two aluminium parts joined by the strip (c = 80, E = 70000,
// L = 4 m).
TEST_F(ProfileLibrary, CompositeEffectiveInertia) {
  OpenFile(kBin + "/Pylex.lib");
  CADOEXRecordset rs(&db);
  rs.Open("Select Count(*) As N From 复合型材参数表");
  long composites = 0;
  rs.GetFieldValue("N", composites);
  EXPECT_GE(composites, 3);
  const auto c = Row(db, "Select A.* From 复合型材参数表 A, 图库数据表 B Where B.IID = A.MAINID And B.名称 = ?",
                     {CADOValue("隔热立柱 60×150×3.0")});
  const int main = static_cast<int>(Real(c, "MAINID"));
  auto part = [&](const char* column) {
    return Row(db, "Select A.名称, A.目录ID, B.* From 图库数据表 A, 型材参数表 B Where A.IID = ? And B.图形ID = A.IID",
               {CADOValue(static_cast<int>(Real(c, column)))});
  };
  const auto whole = part("MAINID"), up = part("SUBID1"), mid = part("SUBID2"), down = part("SUBID3");
  EXPECT_EQ(whole.at("标志").AsText(), "GRXC");
  EXPECT_EQ(Real(whole, "目录ID"), 3);
  EXPECT_EQ(up.at("名称").AsText(), "隔热立柱 60×150×3.0UP");
  EXPECT_EQ(down.at("名称").AsText(), "隔热立柱 60×150×3.0DOWN");
  EXPECT_EQ(mid.at("名称").AsText(), "隔热立柱 60×150×3.0MID");
  for (const auto* p : {&up, &mid, &down}) {
    EXPECT_EQ(p->at("标志").AsText(), "SUB");
    EXPECT_EQ(Real(*p, "目录ID"), 0);  // parts belong to no folder
  }
  EXPECT_NE(main, 0);
  // The whole is the sum of its parts.
  EXPECT_NEAR(Real(whole, "AREA"), Real(up, "AREA") + Real(mid, "AREA") + Real(down, "AREA"), 1e-5);
  EXPECT_EQ(Real(c, "AREA"), Real(whole, "AREA"));
  EXPECT_EQ(Real(c, "LENGTH"), 4.0);

  // S = A1·d1² + A2·d2² (cm), Is = I1 + I2 + S, ν = S/Is, λ² = c·a²·l²/(E·Is·ν(1 − ν)),
  // I = Is(1 − ν)/(1 − ν·λ²/(π² + λ²)).
  const double d1 = 0.1 * std::fabs(Real(up, "CY") - Real(whole, "CY"));
  const double d2 = 0.1 * std::fabs(Real(down, "CY") - Real(whole, "CY"));
  const double s = Real(up, "AREA") * d1 * d1 + Real(down, "AREA") * d2 * d2;
  const double is = Real(up, "IZ") + Real(down, "IZ") + s;
  const double nu = s / is, a = d1 + d2, l = 400.0;
  const double lambda2 = 80.0 * a * a * l * l / (70000.0 * is * nu * (1 - nu));
  const double iz = is * (1 - nu) / (1 - nu * lambda2 / (9.869604401089358 + lambda2));
  EXPECT_NEAR(Real(c, "IZ"), iz, 1e-5);
  EXPECT_LT(iz, is);                      // an elastic strip never joins rigidly
  EXPECT_GT(iz, Real(up, "IZ") + Real(down, "IZ"));  // nor not at all
  EXPECT_NEAR(Real(c, "WZ1"), iz / (Real(whole, "IZ") / Real(whole, "WZ1")), 1e-5);
  // Both aluminium parts on the vertical axis: no composite action about it.
  EXPECT_NEAR(Real(c, "IY"), Real(up, "IY") + Real(down, "IY"), 1e-5);
}

// ---------------------------------------------------------------- the wall schemas

// Stand-in records for the design-check classes the schema files name that this process does not
// register, so that the reader keeps their items.
class ShippedSchemas : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kItemClasses)
      if (!CXRuntimeClass::FromName(name))
        standIns.push_back(std::make_unique<CXRuntimeClass>(name, 0, 0, QUNInfoBase::Desc(), &Refuse));
    QUNWallStruct::InitRuntimeClassMap();
    QUNSchemaBase::SetSchemaFolder(kBin + "/SchemaData/");
    ASSERT_TRUE(QUNWallStruct::LoadWallSchemas(kBin + "/Support/QUNSchemaList.xml"));
  }
  void TearDown() override {
    QUNWallStruct::UnInitialize();
    QUNSchemaBase::SetSchemaFolder("");
  }
  static CbObject* Refuse(CbObject*) { return nullptr; }
  static std::vector<std::string> Names(const QUNSchemaBase* schema) {
    std::vector<std::string> names;
    for (const CXRuntimeClass* cls : schema->GetClassSequence()) names.emplace_back(cls->GetClassName());
    return names;
  }

  static constexpr const char* kItemClasses[] = {
      "QUNProjectInfo", "QUNLoadInfo", "QUNLoadInfoPHB", "QUNGlass", "QUNMidGlassGlue", "QUNPole", "QUNBeamInfo",
      "QUNConnectorOfBeam", "QUNConnectorOfStruct", "QUNEmbeddingAnchorArea", "QUNBoltAnchorNMV", "QUNRetractileGap",
      "QUNGlassKValue", "QUNAntiNoise", "QUNWaterSealInfo", "QUNWatertightOfWindow", "QUNLinkPole", "QUNLinkPoleWeld",
      "QUNScrewLinkInfo", "QUNFixedBlock", "QUNHoldingBlock", "QUNChemAnchorBolt", "QUNExpandAnchorBolt",
      "QUNChemicalBolt", "QUNTroughEmbeddedInfo", "QUNStabilityFactor", "QUNInsulationProfileProp", "QUNWeldingNMV",
      "QUNWeldingAngle_NV", "QUNWeldingAngle_NAS", "QUNWeldingAngle_NMV1", "QUNBoltLinkJL_N", "QUNBoltLinkJL_NM",
      "QUNBoltLinkLL_N", "QUNBoltLinkLL_NM", "QUNBoltLinkNMV", "QUNBoltLinkDblNMV"};
  std::vector<std::unique_ptr<CXRuntimeClass>> standIns;
};

TEST_F(ShippedSchemas, CatalogueListsBothSchemas) {
  QUNStringArray list(0, 8);
  EXPECT_EQ(QUNWallStruct::GetStructList(list), 2);
  EXPECT_EQ(list[0], "幕墙");
  EXPECT_EQ(list[1], "杂项计算");
  EXPECT_EQ(QUNWallStruct::GetWallTypeList("幕墙", list), 1);
  EXPECT_EQ(list[0], "明框幕墙");
  EXPECT_EQ(QUNWallStruct::GetWallTypeList("杂项计算", list), 1);
  EXPECT_EQ(list[0], "独立计算条目");
  EXPECT_EQ(QUNWallStruct::m_gMapOfWallType.FindKey(1).GetSchemaClass(), QUNSchema_MKMQ::Desc());
  EXPECT_EQ(QUNWallStruct::m_gMapOfWallType.FindKey(2).GetSchemaClass(), QUNSchema_SingleCalc::Desc());
}

TEST_F(ShippedSchemas, FramedWallItemsAndFormulas) {
  QUNWallContext project("工程");
  auto* s = new QUNWallStruct(&project, "明框");
  QUNSchemaBase* schema = s->GetQUNSchemaBase();
  ASSERT_NE(schema, nullptr);
  EXPECT_EQ(Names(schema), (std::vector<std::string>{
                               "QUNProjectInfo", "QUNLoadInfoPHB", "QUNGlass", "QUNMidGlassGlue", "QUNPole",
                               "QUNBeamInfo", "QUNConnectorOfBeam", "QUNConnectorOfStruct", "QUNEmbeddingAnchorArea",
                               "QUNBoltAnchorNMV", "QUNExpandAnchorBolt", "QUNRetractileGap", "QUNGlassKValue",
                               "QUNAntiNoise", "QUNWaterSealInfo"}));
  const std::vector<int> shows(schema->GetShowSequence().begin(), schema->GetShowSequence().end());
  EXPECT_EQ(shows, (std::vector<int>{1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  // The file's overrides are exactly the schema's own table.
  const auto fromFile = schema->GetMapOfFormula();
  EXPECT_EQ(fromFile.Find("BEAMCON_th"), "BEAM_th");
  EXPECT_EQ(fromFile.Find("GLS_COMP"), "LOAD_COMP");
  schema->DoConstructForXML();
  const auto& builtIn = schema->GetMapOfFormula();
  EXPECT_EQ(fromFile.Extent(), 41);
  EXPECT_EQ(builtIn.Extent(), fromFile.Extent());
  for (TCollection_DataMapIterator<std::string, std::string> it(builtIn); it.More(); it.Next()) {
    ASSERT_TRUE(fromFile.IsBound(it.Key())) << it.Key();
    EXPECT_EQ(fromFile.Find(it.Key()), it.Value()) << it.Key();
    EXPECT_TRUE(QUNSchemaBase::IsUsableOverride(it.Key(), it.Value())) << it.Key();
  }
}

TEST_F(ShippedSchemas, SingleCalculationItems) {
  QUNWallContext project("工程");
  auto* s = new QUNWallStruct(&project, "杂项");
  s->LoadSchema(QUNSchema_SingleCalc::Desc());
  QUNSchemaBase* schema = s->GetQUNSchemaBase();
  ASSERT_NE(schema, nullptr);
  EXPECT_FALSE(schema->IsLimited());
  const auto names = Names(schema);
  ASSERT_GE(names.size(), 20u);
  EXPECT_EQ(names.front(), "QUNProjectInfo");
  const std::vector<int> shows(schema->GetShowSequence().begin(), schema->GetShowSequence().end());
  EXPECT_EQ(shows.front(), 1);
  EXPECT_EQ(std::count(shows.begin(), shows.end(), 1), 1);  // the user picks the rest
  EXPECT_TRUE(schema->GetMapOfFormula().IsEmpty());
}

}  // namespace
