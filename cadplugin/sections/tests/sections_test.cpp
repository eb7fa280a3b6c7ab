// Section properties of profiles drawn in the host: checked by hand on simple shapes (rectangles
// added and taken away by the parallel-axis rule), and against the values the shipped profile
// library holds for its profiles, computed independently from their contours.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "CompositeSection.h"
#include "DensityTable.h"
#include "SectionCalc.h"
#include "ThermalBreak.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcPlot.h"
#include "fixtures.h"
#include "pylex/UserData.h"

#include <cairo.h>

namespace fs = std::filesystem;
using namespace linewright::sections;

namespace {

// Rectangles added (+1) or taken away (−1): the hand check of a section made of them.
struct Rect {
  double x0, y0, x1, y1, sign = 1;
  double a() const { return sign * (x1 - x0) * (y1 - y0); }
  double cx() const { return (x0 + x1) / 2; }
  double cy() const { return (y0 + y1) / 2; }
};
struct Hand {
  double area, cx, cy, ix, iy;  // mm², mm, mm⁴
};
Hand byRectangles(const std::vector<Rect>& rs) {
  Hand h{};
  for (const auto& r : rs) {
    h.area += r.a();
    h.cx += r.a() * r.cx();
    h.cy += r.a() * r.cy();
  }
  h.cx /= h.area;
  h.cy /= h.area;
  for (const auto& r : rs) {
    const double b = r.x1 - r.x0, d = r.y1 - r.y0;
    h.ix += r.sign * (b * d * d * d / 12) + r.a() * (r.cy() - h.cy) * (r.cy() - h.cy);
    h.iy += r.sign * (d * b * b * b / 12) + r.a() * (r.cx() - h.cx) * (r.cx() - h.cx);
  }
  return h;
}

AcDbPolyline* closedPolyline(const std::vector<AcGePoint2d>& pts) {
  auto* pl = new AcDbPolyline;
  for (unsigned i = 0; i < pts.size(); ++i) pl->addVertexAt(i, pts[i]);
  pl->setClosed(true);
  return pl;
}
AcDbPolyline* rectangle(double x0, double y0, double x1, double y1) {
  return closedPolyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

struct Sections : ::testing::Test {
  AcDbDatabase db;

  void SetUp() override {
    acDocManager->adoptDatabase(&db, "");
    ArxEditor::instance().setDatabase(&db);
    ArxEditor::instance().clearAnswers();
    ArxEditor::instance().clearTranscript();
  }
  void TearDown() override {
    ArxEditor::instance().clearAnswers();
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
  }
  AcDbObjectId add(AcDbEntity* e) { return fixtures::add(db, e); }
  AcDbObjectIdArray addAll(const std::vector<AcDbEntity*>& es) {
    AcDbObjectIdArray ids;
    for (auto* e : es) ids.push_back(add(e));
    return ids;
  }
  size_t modelSpaceCount() {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead);
    size_t n = 0;
    for (const auto& id : ms->entityIds()) {
      AcDbEntity* e = nullptr;
      if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) == Acad::eOk) {
        ++n;
        e->close();
      }
    }
    ms->close();
    return n;
  }
  // The section of the entities, confirmed with Yes.
  bool calc(CGxjCalc& c, const AcDbObjectIdArray& ids) {
    ArxEditor::instance().queueAnswers({"Y"});
    return c.CalcSelection(ids);
  }
};

void expectRel(double actual, double expected, double rel, const char* what) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * rel + 1e-9) << what;
}

TEST_F(Sections, ASolidRectangleGivesTheHandValues) {
  // 100 wide, 50 high: A = 50 cm²; Ix = 100·50³/12 = 104.167 cm⁴, Iy = 50·100³/12 = 416.667;
  // W = I / (h/2): 41.667 and 83.333 cm³; S of the half: 100·25·12.5 = 31.25 cm³, 50·50·25 = 62.5.
  CGxjCalc c;
  ASSERT_TRUE(calc(c, addAll({rectangle(0, 0, 100, 50)})));
  EXPECT_NEAR(c.area, 50.0, 1e-6);
  EXPECT_NEAR(c.ix, 104.1667, 1e-4);
  EXPECT_NEAR(c.iy, 416.6667, 1e-4);
  EXPECT_NEAR(c.prinX, 104.1667, 1e-4);
  EXPECT_NEAR(c.prinY, 416.6667, 1e-4);
  EXPECT_NEAR(c.wxTop, 41.6667, 1e-4);
  EXPECT_NEAR(c.wxBottom, 41.6667, 1e-4);
  EXPECT_NEAR(c.wyLeft, 83.3333, 1e-4);
  EXPECT_NEAR(c.wyRight, 83.3333, 1e-4);
  EXPECT_NEAR(c.sx, 31.25, 1e-6);
  EXPECT_NEAR(c.sy, 62.5, 1e-6);
  EXPECT_NEAR(c.perimeter, 300, 1e-9);
  EXPECT_NEAR(c.centroid.x, 50, 1e-9);
  EXPECT_NEAR(c.centroid.y, 25, 1e-9);
  // Confirmed and measured: the shaded copy is gone, the drawing holds the outline only.
  EXPECT_EQ(modelSpaceCount(), 1u);
  resbuf v{};
  acedGetVar("SHADEMODE", &v);
  EXPECT_EQ(v.resval.rint, 0);
  ProfileParams p;
  c.GetSectionProps(p);
  EXPECT_NEAR(p.area, 50, 1e-6);
  EXPECT_NEAR(p.cx, 50, 1e-9);
  EXPECT_NEAR(p.perimeter, 300, 1e-9);

  // The report: thirteen value lines, the material and the weight per metre.
  const std::string r = c.FormatReport("铝合金", {{28.0, "铝合金", ""}, {78.5, "钢材", ""}});
  EXPECT_NE(r.find("型材X轴主惯性距: \t104.167cm^4\n"), std::string::npos) << r;
  EXPECT_NE(r.find("       喷涂周长: \t30.000cm\n"), std::string::npos) << r;
  EXPECT_NE(r.find("           中心: 50.000mm,25.000mm\n"), std::string::npos) << r;
  // 28 kN/m³ · 50 cm² · 10⁻⁴ = 0.14 kN/m, 14 kg/m.
  EXPECT_NE(r.find("当前断面米重为: \t0.140kN/m合14.000公斤/米\n"), std::string::npos) << r;
}

TEST_F(Sections, HollowAndOpenProfilesAgreeWithRectanglesAddedAndTakenAway) {
  struct Case {
    const char* name;
    std::vector<AcDbEntity*> outlines;
    std::vector<Rect> hand;
    double outerPerimeter;
  };
  std::vector<Case> cases;
  // Tube 60 × 100 × 3: the ring of two rectangles; the perimeter is the outer one's, 320 mm.
  cases.push_back({"tube", {rectangle(0, 0, 60, 100), rectangle(3, 3, 57, 97)}, {{0, 0, 60, 100}, {3, 3, 57, 97, -1}}, 320});
  // Channel 50 × 100, walls 5, open to the right: web and two flanges, one polyline.
  cases.push_back({"channel",
                   {closedPolyline({{0, 0}, {50, 0}, {50, 5}, {5, 5}, {5, 95}, {50, 95}, {50, 100}, {0, 100}})},
                   {{0, 0, 5, 100}, {5, 0, 50, 5}, {5, 95, 50, 100}},
                   2 * (50 + 100) + 2 * 45});
  // Box with a hole and an island in the hole, the island drawn with lines: the island counts.
  {
    std::vector<AcDbEntity*> island = {new AcDbLine({40, 40, 0}, {60, 40, 0}), new AcDbLine({60, 40, 0}, {60, 60, 0}),
                                       new AcDbLine({60, 60, 0}, {40, 60, 0}), new AcDbLine({40, 60, 0}, {40, 40, 0})};
    std::vector<AcDbEntity*> all = {rectangle(0, 0, 100, 100), rectangle(20, 20, 80, 80)};
    all.insert(all.end(), island.begin(), island.end());
    cases.push_back({"island", all, {{0, 0, 100, 100}, {20, 20, 80, 80, -1}, {40, 40, 60, 60}}, 400});
  }
  // Two boxes sharing an edge are united (the perimeter is the first loop's).
  cases.push_back({"touching", {rectangle(0, 0, 50, 50), rectangle(50, 0, 100, 50)}, {{0, 0, 100, 50}}, 200});

  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    CGxjCalc c;
    ASSERT_TRUE(calc(c, addAll(k.outlines)));
    const Hand h = byRectangles(k.hand);
    expectRel(c.area, h.area / 100, 1e-9, "area");
    expectRel(c.centroid.x, h.cx, 1e-9, "cx");
    expectRel(c.centroid.y, h.cy, 1e-9, "cy");
    expectRel(c.ix, h.ix / 1e4, 1e-9, "Ix");
    expectRel(c.iy, h.iy / 1e4, 1e-9, "Iy");
    EXPECT_NEAR(c.perimeter, k.outerPerimeter, 1e-6);
    // The extreme fibres: the bounding box of all the rectangles.
    double xmin = 1e9, xmax = -1e9, ymin = 1e9, ymax = -1e9;
    for (const auto& r : k.hand)
      xmin = std::min(xmin, r.x0), xmax = std::max(xmax, r.x1), ymin = std::min(ymin, r.y0), ymax = std::max(ymax, r.y1);
    expectRel(c.wxTop, h.ix / (ymax - h.cy) / 1e3, 1e-9, "Wx top");
    expectRel(c.wxBottom, h.ix / (h.cy - ymin) / 1e3, 1e-9, "Wx bottom");
    expectRel(c.wyLeft, h.iy / (h.cx - xmin) / 1e3, 1e-9, "Wy left");
    expectRel(c.wyRight, h.iy / (xmax - h.cx) / 1e3, 1e-9, "Wy right");
    ArxEditor::instance().clearAnswers();
  }
}

TEST_F(Sections, FirstMomentsOfTheHalfSectionsByHand) {
  // Tube 60 × 100 × 3 above its centroid (y = 50): 60·50·25 − 54·47·23.5 = 15 357 mm³.
  // Channel 50 × 100 × 5: centroid x = (500·2.5 + 2·225·27.5)/950 = 14.342; right of it only
  // the flanges, 2·5·(50 − x̄) at lever (50 − x̄)/2.
  CGxjCalc tube, channel;
  ASSERT_TRUE(calc(tube, addAll({rectangle(0, 0, 60, 100), rectangle(3, 3, 57, 97)})));
  EXPECT_NEAR(tube.sx, 15.357, 1e-9);
  ASSERT_TRUE(calc(channel, addAll({closedPolyline({{0, 0}, {50, 0}, {50, 5}, {5, 5}, {5, 95}, {50, 95}, {50, 100}, {0, 100}})})));
  const double xbar = (500 * 2.5 + 2 * 225 * 27.5) / 950, right = 50 - xbar;
  EXPECT_NEAR(channel.sy, 2 * 5 * right * right / 2 / 1000, 1e-9);
}

TEST_F(Sections, ArcsAndCirclesAreFollowedExactly) {
  // 100 × 50 with a round hole of radius 10 in the middle: A = 5000 − 100π,
  // Ix = 100·50³/12 − π·10⁴/4.
  CGxjCalc c;
  ASSERT_TRUE(calc(c, addAll({rectangle(0, 0, 100, 50), new AcDbCircle({50, 25, 0}, AcGeVector3d::kZAxis, 10)})));
  EXPECT_NEAR(c.area, (5000 - 100 * M_PI) / 100, 1e-6);
  EXPECT_NEAR(c.ix, (100 * 50.0 * 50 * 50 / 12 - M_PI * 1e4 / 4) / 1e4, 1e-6);
}

TEST_F(Sections, PrincipalMomentsOfATurnedSection) {
  // A 100 × 50 rectangle turned by 30°: the principal moments stay 104.167 and 416.667 with
  // X belonging to the axis nearer X; Ix = Ix'cos² + Iy'sin² = 104.167·0.75 + 416.667·0.25.
  // Turned by exactly 45° the principal axes are equally near both: no exchange.
  for (double deg : {30.0, 45.0, 60.0}) {
    SCOPED_TRACE(deg);
    const double a = deg * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
    auto p = [&](double x, double y) { return AcGePoint2d(x * ca - y * sa, x * sa + y * ca); };
    CGxjCalc c;
    ASSERT_TRUE(calc(c, addAll({closedPolyline({p(0, 0), p(100, 0), p(100, 50), p(0, 50)})})));
    EXPECT_NEAR(c.ix, 104.1667 * ca * ca + 416.6667 * sa * sa, 1e-3);
    const double smaller = std::min(c.prinX, c.prinY), larger = std::max(c.prinX, c.prinY);
    EXPECT_NEAR(smaller, 104.1667, 1e-3);
    EXPECT_NEAR(larger, 416.6667, 1e-3);
    // The long side (smaller moment about it) lies nearer X below 45°, nearer Y above.
    if (deg < 45) {
      EXPECT_NEAR(c.prinX, 104.1667, 1e-3);
    }
    if (deg > 45) {
      EXPECT_NEAR(c.prinX, 416.6667, 1e-3);
    }
    ArxEditor::instance().clearAnswers();
  }
}

TEST_F(Sections, RefusedSectionsLeaveTheDrawingAsItWas) {
  // Crossing outlines: no result and no message. No: nothing computed, the copy gone, the view
  // back where it was. A drawn region counts as its outlines.
  {
    CGxjCalc c;
    EXPECT_FALSE(calc(c, addAll({rectangle(0, 0, 50, 50), rectangle(25, 25, 75, 75)})));
    EXPECT_EQ(ArxEditor::instance().transcript().find("没有选择"), std::string::npos);
  }
  ArxEditor::instance().clearAnswers();
  resbuf ctr{}, size{};
  acedGetVar("VIEWCTR", &ctr);
  acedGetVar("VIEWSIZE", &size);
  const size_t before = modelSpaceCount();
  {
    CGxjCalc c;
    ArxEditor::instance().queueAnswers({"N"});
    EXPECT_FALSE(c.CalcSelection(addAll({rectangle(200, 0, 300, 50)})));
  }
  EXPECT_EQ(modelSpaceCount(), before + 1);
  resbuf ctr2{}, size2{};
  acedGetVar("VIEWCTR", &ctr2);
  acedGetVar("VIEWSIZE", &size2);
  EXPECT_NEAR(ctr2.resval.rpoint[0], ctr.resval.rpoint[0], 1e-6);
  EXPECT_NEAR(size2.resval.rreal, size.resval.rreal, 1e-6);
  {
    AcDbVoidPtrArray curves = {rectangle(0, 0, 60, 100), rectangle(3, 3, 57, 97)}, regions;
    ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
    for (void* p : curves) delete static_cast<AcDbEntity*>(p);
    auto* outer = static_cast<AcDbRegion*>(regions[0]);
    auto* inner = static_cast<AcDbRegion*>(regions[1]);
    outer->booleanOper(AcDb::kBoolSubtract, inner);
    delete inner;
    CGxjCalc c;
    ASSERT_TRUE(calc(c, {add(outer)}));
    EXPECT_NEAR(c.ix, 126.2372, 1e-4);  // (60·100³ − 54·94³)/12 mm⁴
  }
  CGxjCalc none;
  EXPECT_FALSE(none.CalcSelection({}));
}

TEST_F(Sections, OutlinesThatEncloseNothingAreSaid) {
  // Two lines meeting at a corner and a text: no closed outline among them. Both commands say
  // what they looked for and found nothing, and leave the drawing as it was.
  fixtures::line(db, {0, 0, 0}, {100, 0, 0});
  fixtures::line(db, {100, 0, 0}, {100, 50, 0});
  add(new AcDbText({0, 60, 0}, "截面", AcDbObjectId(), 5));
  const size_t before = modelSpaceCount();
  {
    CGxjCalc c;
    ArxEditor::instance().queueAnswers({"ALL", ""});
    EXPECT_FALSE(c.DoCalc());
  }
  EXPECT_NE(ArxEditor::instance().transcript().find("所选的实体中没有找到闭合的截面。"), std::string::npos)
      << ArxEditor::instance().transcript();
  ArxEditor::instance().clearTranscript();
  {
    CCompSectionGXJ c;
    ArxEditor::instance().queueAnswers({"ALL", ""});
    c.DoCalc();
    EXPECT_TRUE(c.areas.empty());
  }
  EXPECT_NE(ArxEditor::instance().transcript().find("所选的组合截面中没有找到闭合的区域。"), std::string::npos)
      << ArxEditor::instance().transcript();
  EXPECT_EQ(modelSpaceCount(), before);
}

TEST_F(Sections, FlatShadingFillsRegionsAndLeavesTheirHoles) {
  // The tube 60 × 100 × 3 as a region, drawn 200 px high over 120 mm: the wall (x 0..3 mm)
  // spans pixels 50..55 left of the centre; the hole's middle is the centre pixel.
  AcDbVoidPtrArray curves = {rectangle(0, 0, 60, 100), rectangle(3, 3, 57, 97)}, regions;
  ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
  for (void* p : curves) delete static_cast<AcDbEntity*>(p);
  auto* outer = static_cast<AcDbRegion*>(regions[0]);
  outer->booleanOper(AcDb::kBoolSubtract, static_cast<AcDbRegion*>(regions[1]));
  delete static_cast<AcDbRegion*>(regions[1]);
  add(outer);
  ArxView view;
  view.resize(200, 200);
  view.setView({30, 50, 0}, 120);
  auto pixel = [&](int x, int y) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 200);
    cairo_t* cr = cairo_create(s);
    arxDrawView(&db, cr, view, {});
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const unsigned v = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return v;
  };
  auto run = [](std::vector<std::string> lines) {
    ArxEditor::instance().queueAnswers(lines);
    ArxEditor::instance().runScript();
  };
  const unsigned background = pixel(100, 100);
  EXPECT_EQ(pixel(52, 100), background);  // outlines only
  run({"SHADEMODE", "F"});
  EXPECT_EQ(pixel(52, 100), 0xFFFFFFu);    // the wall filled in the region's colour (white)
  EXPECT_EQ(pixel(100, 100), background);  // the hole open
  run({"SHADEMODE", "2D"});
  EXPECT_EQ(pixel(52, 100), background);
  run({"SHADE"});
  EXPECT_EQ(pixel(52, 100), 0xFFFFFFu);
  run({"SHADEMODE", "2D"});
}

// ---- the shipped profiles ----

std::vector<std::map<std::string, std::string>> readCsv(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (char ch : l) {
      if (ch == '"') quoted = !quoted;
      else if (ch == ',' && !quoted) cells.push_back(cell), cell.clear();
      else cell += ch;
    }
    cells.push_back(cell);
    return cells;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    auto cells = split(line);
    if (header.empty()) {
      header = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

struct Shipped : Sections {
  fs::path dir = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                 ("sections_" + std::to_string(::getpid()));
  std::map<std::string, std::map<std::string, std::string>> items;  // by IID
  void SetUp() override {
    Sections::SetUp();
    fs::create_directories(dir);
    for (auto& r : readCsv(fs::path(SHIPPED_LIBRARY_DIR) / "图库数据表.csv")) items[r["IID"]] = r;
  }
  void TearDown() override {
    Sections::TearDown();
    fs::remove_all(dir);
  }
  // The item's drawing read into a fresh database; its entities' ids.
  AcDbObjectIdArray open(AcDbDatabase& into, const std::string& iid) {
    const fs::path packed = dir / (iid + ".dxf.bz2");
    fs::copy_file(fs::path(SHIPPED_LIBRARY_DIR) / items[iid]["DWG"], packed, fs::copy_options::overwrite_existing);
    std::string error;
    EXPECT_TRUE(pylex::DecompressBz2File(packed, &error)) << error;
    EXPECT_EQ(into.dxfIn((dir / (iid + ".dxf")).c_str()), Acad::eOk);
    ArxEditor::instance().setDatabase(&into);
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, into.modelSpaceId(), AcDb::kForRead);
    AcDbObjectIdArray ids = ms->entityIds();
    ms->close();
    return ids;
  }
};

double num(const std::map<std::string, std::string>& row, const char* key) { return std::stod(row.at(key)); }

TEST_F(Shipped, EveryPlainProfileAgreesWithTheLibraryWithinAThousandth) {
  // The library's SY is the part left of the axis, ours the part right of it: the two are equal
  // (the first moment of the whole about its centroidal axis is zero). Its PERIM counts every
  // contour; the coated perimeter here is the outer one's, so it is not compared.
  int checked = 0;
  for (auto& row : readCsv(fs::path(SHIPPED_LIBRARY_DIR) / "型材参数表.csv")) {
    if (row["标志"] != "HL" && row["标志"] != "GRXC") continue;
    SCOPED_TRACE(items[row["图形ID"]]["名称"]);
    AcDbDatabase drawing;
    AcDbObjectIdArray ids = open(drawing, row["图形ID"]);
    CGxjCalc c;
    ArxEditor::instance().queueAnswers({"Y"});
    ASSERT_TRUE(c.CalcSelection(ids)) << ids.size() << ArxEditor::instance().transcript();
    expectRel(c.ix, num(row, "IZ"), 1e-3, "IZ");
    expectRel(c.iy, num(row, "IY"), 1e-3, "IY");
    expectRel(c.wxTop, num(row, "WZ1"), 1e-3, "WZ1");
    expectRel(c.wxBottom, num(row, "WZ2"), 1e-3, "WZ2");
    expectRel(c.wyLeft, num(row, "WY1"), 1e-3, "WY1");
    expectRel(c.wyRight, num(row, "WY2"), 1e-3, "WY2");
    expectRel(c.sx, num(row, "SZ"), 1e-3, "SZ");
    expectRel(c.sy, num(row, "SY"), 1e-3, "SY");
    expectRel(c.area, num(row, "AREA"), 1e-3, "AREA");
    expectRel(c.centroid.x, num(row, "CX"), 1e-3, "CX");
    expectRel(c.centroid.y, num(row, "CY"), 1e-3, "CY");
    ArxEditor::instance().setDatabase(&db);
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

}  // namespace

namespace {

TEST(SectionReport, WeightPerMetreFromTheDensityTable) {
  // 10 cm² of aluminium at 28 kN/m³: 28·10·10⁻⁴ = 0.028 kN/m, 2.8 kg/m. A material that is not
  // in the table takes the first row's density while naming the material asked for.
  CGxjCalc c;
  c.area = 10;
  const DensityTable t = {{28.0, "铝合金", ""}, {78.5, "钢材", ""}, {25.6, "玻璃", ""}};
  EXPECT_NE(c.FormatReport("铝合金", t).find("\t0.028kN/m合2.800公斤/米\n"), std::string::npos);
  EXPECT_NE(c.FormatReport("钢材", t).find("\t0.079kN/m合7.850公斤/米\n"), std::string::npos);
  const std::string other = c.FormatReport("铜", t);
  EXPECT_NE(other.find("当前材料为: 铜\n"), std::string::npos);
  EXPECT_NE(other.find("\t0.028kN/m合2.800公斤/米\n"), std::string::npos);
  EXPECT_EQ(FindMaterial(DensityTable{{1, "PVC", ""}}, "pvc"), 0);
}

// ---- thermally broken profiles ----

TEST(ThermalBreak, EffectiveInertiaByTheShearTransferModel) {
  // I₁ = I₂ = 10 cm⁴, A₁ = A₂ = 5 cm², a₁ = a₂ = 20 mm, L = 4 m: I_s = 20 + 2·5·2² = 60 cm⁴,
  // ν = 40/60; λ² = 4²·80·4²·10⁴/(70000·60·(2/3)(1/3)) = 219.43; C = λ²/(π² + λ²) = 0.95696;
  // I_ef = (1/3)·60/(1 − (2/3)·0.95696) = 55.24 cm⁴.
  EXPECT_NEAR(EffectiveInertia(10, 10, 5, 5, 20, 20, 80, 70000, 4), 55.24, 0.005);
  // No lever arms: ν = 0, the rigid value I₁ + I₂. No length: the parts act alone (I₁ + I₂).
  // A very long span: C → 1 and I_ef → I_s.
  EXPECT_DOUBLE_EQ(EffectiveInertia(10, 12, 5, 5, 0, 0, 80, 70000, 4), 22);
  EXPECT_NEAR(EffectiveInertia(10, 10, 5, 5, 20, 20, 80, 70000, 0), 20, 1e-9);
  EXPECT_NEAR(EffectiveInertia(10, 10, 5, 5, 20, 20, 80, 70000, 1e4), 60, 1e-3);
}

TEST_F(Sections, ADrawnThermalBreakProfileByHand) {
  // Upper and lower aluminium 60 × 40 (y 60..100 and 0..40), one strip 40 × 20 between them
  // touching both. Whole centroid y = 50; each part: I = 60·40³/12 = 32 cm⁴, A = 24 cm²,
  // a = 30 mm. I_s = 2·32 + 2·24·3² = 496 cm⁴, ν = 432/496; for L = 4 m
  // λ² = 6²·80·4²·10⁴/(70000·496·ν(1 − ν)), C = λ²/(π² + λ²), I_ef = (1 − ν)·496/(1 − ν·C).
  const AcDbObjectIdArray up = addAll({rectangle(0, 60, 60, 100)}), low = addAll({rectangle(0, 0, 60, 40)}),
                          strip = addAll({rectangle(10, 40, 50, 60)});
  CComplexGxjCalc c;
  ArxEditor::instance().queueAnswers({"Y"});
  ASSERT_TRUE(c.CalcParts(up, low, strip));
  EXPECT_NEAR(c.centroid.y, 50, 1e-9);
  EXPECT_NEAR(c.upperIx, 32, 1e-9);
  EXPECT_NEAR(c.upperArea, 24, 1e-9);
  EXPECT_NEAR(c.area, (2 * 2400 + 800) / 100.0, 1e-9);
  const double nu = 432.0 / 496, lambda2 = 36 * 80 * 16 * 1e4 / (70000 * 496 * nu * (1 - nu));
  const double share = lambda2 / (M_PI * M_PI + lambda2), ief = (1 - nu) * 496 / (1 - nu * share);
  c.SetLength(4);
  EXPECT_NEAR(c.ix, ief, 1e-6);
  EXPECT_NEAR(ief, 326.19, 0.01);
  // The extreme fibre 50 mm (5 cm) from the centroid: W = I_ef / 5.
  EXPECT_NEAR(c.wxTop, ief / 5, 1e-6);
  EXPECT_NEAR(c.wxBottom, ief / 5, 1e-6);
  // Both centroids on the vertical centroidal axis: no lever arm about Y, the parts' own sum.
  EXPECT_NEAR(c.iy, 2 * 40 * 60.0 * 60 * 60 / 12 / 1e4, 1e-6);
  const std::string r = c.FormatReport();
  EXPECT_NE(r.find(strprintf("    X轴的惯性距: \t%.3fcm^4\n", ief)), std::string::npos) << r;
  EXPECT_EQ(r.back(), 'm');  // ends with the centroid line, no line break

  // A strip overlapping the aluminium rather than touching it is refused.
  CComplexGxjCalc refused;
  ArxEditor::instance().clearTranscript();
  EXPECT_FALSE(refused.CalcParts(addAll({rectangle(100, 60, 160, 100)}), addAll({rectangle(100, 0, 160, 40)}),
                                 addAll({rectangle(110, 35, 150, 60)}), false));
  EXPECT_NE(ArxEditor::instance().transcript().find("构造相互关系错误!请检查是否重叠!"), std::string::npos);
  // A part whose outline is open gives no region.
  CComplexGxjCalc open;
  EXPECT_FALSE(open.CalcParts(addAll({new AcDbLine({0, 200, 0}, {50, 200, 0})}), low, strip, false));
  EXPECT_NE(ArxEditor::instance().transcript().find("构造各部分错误!请检查每个部分是否闭合!"), std::string::npos);
}

TEST_F(Shipped, ThermalBreakProfilesAgreeWithTheLibrary) {
  // The library's composite rows hold the effective values for 4 m. In each drawing the strips
  // lie on their own layer; the aluminium outlines above them are the upper profile.
  int checked = 0;
  for (auto& row : readCsv(fs::path(SHIPPED_LIBRARY_DIR) / "复合型材参数表.csv")) {
    SCOPED_TRACE(items[row["MAINID"]]["名称"]);
    AcDbDatabase drawing;
    const AcDbObjectIdArray ids = open(drawing, row["MAINID"]);
    AcDbObjectIdArray up, low, strip;
    double stripTop = -1e9;
    for (const auto& id : ids) {
      AcDbEntity* e = nullptr;
      ASSERT_EQ(acdbOpenAcDbEntity(e, id, AcDb::kForRead), Acad::eOk);
      AcDbExtents x;
      e->getGeomExtents(x);
      if (std::string(e->layer()) == "隔热条") strip.push_back(id), stripTop = std::max(stripTop, x.maxPoint().y);
      e->close();
    }
    for (const auto& id : ids) {
      AcDbEntity* e = nullptr;
      acdbOpenAcDbEntity(e, id, AcDb::kForRead);
      AcDbExtents x;
      e->getGeomExtents(x);
      if (std::string(e->layer()) != "隔热条") (x.minPoint().y >= stripTop - 1e-6 ? up : low).push_back(id);
      e->close();
    }
    CComplexGxjCalc c;
    ASSERT_TRUE(c.CalcParts(up, low, strip, false));
    c.SetLength(std::stod(row["LENGTH"]));
    expectRel(c.ix, num(row, "IZ"), 1e-3, "IZ");
    expectRel(c.iy, num(row, "IY"), 1e-3, "IY");
    expectRel(c.wxTop, num(row, "WZ1"), 1e-3, "WZ1");
    expectRel(c.wxBottom, num(row, "WZ2"), 1e-3, "WZ2");
    expectRel(c.wyLeft, num(row, "WY1"), 1e-3, "WY1");
    expectRel(c.wyRight, num(row, "WY2"), 1e-3, "WY2");
    expectRel(c.area, num(row, "AREA"), 1e-3, "AREA");
    expectRel(c.sx, num(row, "SZ"), 1e-3, "SZ");
    ArxEditor::instance().setDatabase(&db);
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

// ---- composite sections ----

struct Composite : Sections {
  // The outlines cut into cells and material areas.
  std::unique_ptr<CCompSectionGXJ> cells(const std::vector<AcDbEntity*>& outlines) {
    auto c = std::make_unique<CCompSectionGXJ>();
    c->TakeOutlines(addAll(outlines));
    return c;
  }
};

TEST_F(Composite, ARingWithItsCoreLeftAsAirIsThePlainTube) {
  // Tube 60 × 100 × 3 in aluminium: the values of the plain section (by hand above):
  // Ix = (60·100³ − 54·94³)/12 = 126.2372 cm⁴, W = Ix/5 cm, S = 15.357 cm³, A = 9.24 cm².
  auto c = cells({rectangle(0, 0, 60, 100), rectangle(3, 3, 57, 97)});
  ASSERT_EQ(c->areas.size(), 2u);
  c->SetAreaMaterial(0, "铝合金");
  EXPECT_EQ(c->areas[0].modulus, 70000);
  c->SelectArea(0);
  ASSERT_TRUE(c->Calculate());
  const CompositeResult& r = c->results.front();
  EXPECT_NEAR(r.ix, 126.2372, 1e-4);
  EXPECT_NEAR(r.iy, 56.6532, 1e-4);
  EXPECT_NEAR(r.wxTop, 126.2372 / 5, 1e-4);
  EXPECT_NEAR(r.wyRight, 56.6532 / 3, 1e-4);
  EXPECT_NEAR(r.sx, 15.357, 1e-6);
  EXPECT_NEAR(r.area, 9.24, 1e-9);
  EXPECT_NEAR(r.centroid.x, 30, 1e-9);
  const std::string report = c->FormatReport();
  EXPECT_NE(report.find(" \t材料1: \t铝合金,弹性模量:\t70000N/mm^2 \n"), std::string::npos) << report;
  EXPECT_EQ(report.find("其它材料"), std::string::npos) << report;
  // The red marking of the current area is erased with the calculator.
  const size_t withMarks = modelSpaceCount();
  EXPECT_GT(withMarks, 2u);
  c.reset();
  EXPECT_EQ(modelSpaceCount(), 2u);
}

TEST_F(Composite, SteelInAnAluminiumTubeCountsByTheModulusRatio) {
  // n = 206000/70000. Referred to aluminium: Ix = I_ring + n·54·94³/12, W = Ix/5 cm (the
  // aluminium's extreme fibre); S = S_ring + n·54·47·23.5. Referred to steel: moments ÷ n, the
  // steel's fibre 47 mm from the axis, S = S_ring/n + 54·47·23.5.
  auto c = cells({rectangle(0, 0, 60, 100), rectangle(3, 3, 57, 97)});
  c->SetAreaMaterial(0, "铝合金");
  c->SetAreaMaterial(1, "碳素钢");
  c->SelectArea(0);
  ASSERT_TRUE(c->Calculate());
  ASSERT_EQ(c->results.size(), 2u);
  const double n = 206000.0 / 70000, ring = 15148464.0 / 12, core = 54 * 94.0 * 94 * 94 / 12;
  const double sRing = 60 * 50 * 25 - 54 * 47 * 23.5, sCore = 54 * 47 * 23.5;
  const CompositeResult &al = c->results[0], &st = c->results[1];
  EXPECT_NEAR(al.ix, (ring + n * core) / 1e4, 1e-6);
  EXPECT_NEAR(al.wxTop, (ring + n * core) / 1e4 / 5, 1e-6);
  EXPECT_NEAR(al.sx, (sRing + n * sCore) / 1000, 1e-6);
  EXPECT_NEAR(al.area, (924 + n * 5076) / 100, 1e-6);
  EXPECT_EQ(st.material, "碳素钢");
  EXPECT_NEAR(st.ix, (ring + n * core) / 1e4 / n, 1e-6);
  EXPECT_NEAR(st.wxTop, (ring + n * core) / 1e4 / n / 4.7, 1e-6);
  EXPECT_NEAR(st.sx, (sRing / n + sCore) / 1000, 1e-6);
  const std::string report = c->FormatReport();
  EXPECT_NE(report.find(" \t 换算截面对材料: \t碳素钢 \t的抵抗矩特性如下:\n"), std::string::npos) << report;

  // The steel cell chosen as the base: everything referred to steel first.
  c->SelectArea(1);
  EXPECT_EQ(c->baseMaterial, 1);
  ASSERT_TRUE(c->Calculate());
  EXPECT_EQ(c->results[0].material, "碳素钢");
  EXPECT_NEAR(c->results[0].ix, (ring + n * core) / 1e4 / n, 1e-6);
  // An air row selected keeps the base; an index outside the areas is no area.
  c->SetAreaMaterial(1, "空气");
  c->SelectArea(-1);
  EXPECT_EQ(c->baseMaterial, 1);
  EXPECT_EQ(c->currentArea, -1);
}

TEST_F(Composite, AnAreaWhollyBelowTheCentroidAddsNoFirstMoment) {
  // Aluminium 100 × 10 at y 50..60 and steel 100 × 10 at y 0..10 (apart):
  // ȳ = (1000·55 + n·1000·5)/(1000 + n·1000); above the axis only the aluminium:
  // S = 1000·(55 − ȳ).
  auto c = cells({rectangle(0, 50, 100, 60), rectangle(0, 0, 100, 10)});
  ASSERT_EQ(c->areas.size(), 2u);
  c->SetAreaMaterial(0, "铝合金");
  c->SetAreaMaterial(1, "碳素钢");
  c->SelectArea(0);
  ASSERT_TRUE(c->Calculate());
  const double n = 206000.0 / 70000, ybar = (1000 * 55 + n * 1000 * 5) / (1000 + n * 1000);
  EXPECT_NEAR(c->results[0].centroid.y, ybar, 1e-9);
  EXPECT_NEAR(c->results[0].sx, 1000 * (55 - ybar) / 1000, 1e-6);
  EXPECT_EQ(c->partAreaAbove[1], 0);
}

TEST_F(Composite, CrossingOutlinesAreCutIntoCellsThatDoNotOverlap) {
  // Two rectangles 60 × 40 crossing over 30 × 20: three cells, 1800 + 1800 + 600 = the union's
  // 4200 mm²; an outline ending a hair's breadth past a crossing leaves no sliver cell.
  auto c = cells({rectangle(0, 0, 60, 40), rectangle(30, 20, 90, 60)});
  ASSERT_EQ(c->cells.size(), 3u);
  double sum = 0;
  for (auto* r : c->cells) {
    double a = 0;
    r->getArea(a);
    sum += a;
  }
  EXPECT_NEAR(sum, 4200, 1e-6);
  for (size_t i = 0; i < c->cells.size(); ++i)
    for (size_t j = i + 1; j < c->cells.size(); ++j) {
      std::unique_ptr<AcDbRegion> a(static_cast<AcDbRegion*>(c->cells[i]->clone())),
          b(static_cast<AcDbRegion*>(c->cells[j]->clone()));
      a->booleanOper(AcDb::kBoolIntersect, b.get());
      EXPECT_TRUE(a->isNull()) << i << " " << j;
    }
  std::vector<AcDbCurve*> pieces = {new AcDbLine({0, 0, 0}, {0.00005, 0, 0}), new AcDbLine({0, 0, 0}, {1, 0, 0})};
  EXPECT_EQ(CCompSectionGXJ::RemoveShortCurves(pieces), 1);
  for (auto* p : pieces) delete p;
  // Nothing but air: no calculation.
  auto air = cells({rectangle(200, 0, 260, 40)});
  EXPECT_FALSE(air->Calculate());
  EXPECT_EQ(air->FormatReport(), "没有截面数据");
}

}  // namespace

// ---- the material density table ----

#include <profilelib/LibrarySchema.h>

namespace {

struct Densities : ::testing::Test {
  fs::path path = fs::path(std::getenv("TEST_TMPDIR") ? std::getenv("TEST_TMPDIR") : "/tmp") /
                  ("densities_" + std::to_string(::getpid()) + ".lib");
  CADOEXDatabase db;
  void SetUp() override {
    ASSERT_TRUE(profilelib::WriteEmptyLibrary(path));
    ASSERT_TRUE(db.Open(path.c_str()));
  }
  void TearDown() override {
    db.Close();
    fs::remove(path);
  }
  std::vector<std::string> namesStored() {
    CADOEXDatabase other;
    other.Open(path.c_str());
    DensityTable t;
    LoadMaterialTable(other, t);
    std::vector<std::string> names;
    for (const auto& m : t) names.push_back(m.name + " " + strprintf("%g", m.density));
    return names;
  }
};

TEST_F(Densities, TheShippedMaterialsAndANewRow) {
  DensityEditor e;
  ASSERT_TRUE(e.LoadDensityTable(db));
  // Rows 1–5 in IID order, "%g" densities, and the new row offering 78.5.
  ASSERT_EQ(e.rowCount(), 7);
  EXPECT_EQ(e.cellText(0, 2), "密度");
  EXPECT_EQ(e.cellText(1, 1), "铝合金");
  EXPECT_EQ(e.cellText(1, 2), "28");
  EXPECT_EQ(e.cellText(2, 2), "78.5");
  EXPECT_EQ(e.cellText(3, 2), "25.6");
  EXPECT_EQ(e.cellText(6, 1), "");
  EXPECT_EQ(e.cellText(6, 2), "78.5");
  EXPECT_FALSE(e.IsModified());

  // A unique name in the new row makes the material at once; the next new row offers 0.
  e.OnEndEditCell(6, 1, " 不锈钢 ");
  ASSERT_EQ(e.rowCount(), 8);
  EXPECT_EQ(e.cellText(6, 1), "不锈钢");
  EXPECT_EQ(e.cellText(6, 2), "78.5");
  EXPECT_EQ(e.cellText(7, 2), "0");
  EXPECT_TRUE(e.IsModified());
  // A name alone while the density is 0 makes nothing; the density then completes the row.
  e.OnEndEditCell(7, 1, "铜");
  EXPECT_EQ(e.rowCount(), 8);
  e.OnEndEditCell(7, 2, "89");
  ASSERT_EQ(e.rowCount(), 9);
  EXPECT_EQ(e.cellText(7, 1), "铜");

  // Renaming to another material's name is ignored; blanks around a name are dropped.
  e.OnEndEditCell(3, 1, "钢材");
  EXPECT_EQ(e.cellText(3, 1), "玻璃");
  e.OnEndEditCell(3, 1, "  夹层玻璃 ");
  EXPECT_EQ(e.cellText(3, 1), "夹层玻璃");
  // A density that is no number leaves the stored one.
  e.OnEndEditCell(1, 2, "abc");
  EXPECT_EQ(e.cellText(1, 2), "28");
  e.OnEndEditCell(1, 2, "27");
  EXPECT_EQ(e.cellText(1, 2), "27");

  // Nothing reaches the library before the save.
  EXPECT_EQ(namesStored().size(), 5u);
  ASSERT_TRUE(e.SaveDensityTable(db));
  EXPECT_EQ(namesStored(), (std::vector<std::string>{"铝合金 27", "钢材 78.5", "夹层玻璃 25.6", "混凝土 25.6",
                                                      "花岗石 28", "不锈钢 78.5", "铜 89"}));
}

TEST_F(Densities, DeletingRowsAndAFailedSave) {
  DensityEditor e;
  ASSERT_TRUE(e.LoadDensityTable(db));
  // The header and the new row are never deleted.
  EXPECT_FALSE(e.CanDelete(0));
  EXPECT_FALSE(e.CanDelete(6));
  EXPECT_TRUE(e.CanDelete(2));
  EXPECT_EQ(e.DeleteSelectedRows(2, 4), 3);
  EXPECT_EQ(e.rowCount(), 4);
  EXPECT_EQ(e.cellText(2, 1), "花岗石");
  // The library refuses the batch: nothing stored, the message given, and every edit still
  // there for the next try, which stores them once the library takes them.
  e.OnEndEditCell(3, 1, "不锈钢");
  ASSERT_EQ(e.rowCount(), 5);
  ASSERT_TRUE(db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON 材料特性表 BEGIN SELECT RAISE(ABORT, 'no'); END"));
  std::string error;
  EXPECT_FALSE(e.SaveDensityTable(db, &error));
  EXPECT_EQ(error, "保存数据过程中发生错误！");
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(namesStored().size(), 5u);
  EXPECT_TRUE(e.IsModified());
  EXPECT_EQ(e.rowCount(), 5);
  EXPECT_EQ(e.cellText(2, 1), "花岗石");
  EXPECT_EQ(e.cellText(3, 1), "不锈钢");
  ASSERT_TRUE(db.Execute("DROP TRIGGER refuse"));
  ASSERT_TRUE(e.SaveDensityTable(db, &error));
  EXPECT_EQ(namesStored(), (std::vector<std::string>{"铝合金 28", "花岗石 28", "不锈钢 78.5"}));
  // A library whose table has gone refuses the batch as well, and changes nothing.
  e.OnEndEditCell(1, 2, "27");
  ASSERT_TRUE(db.Execute("DROP TABLE 材料特性表"));
  EXPECT_FALSE(e.SaveDensityTable(db, &error));
  EXPECT_EQ(e.cellText(1, 2), "27");
  EXPECT_FALSE(db.InTransaction());
}

}  // namespace

// ---- the commands in the host, from a script ----

#include "host_run.h"

namespace {

// A 100 × 50 rectangle; two 60 × 40 boxes with a 40 × 20 strip between them, 200 to the right;
// a tube 60 × 100 × 3, 400 to the right.
void commandDrawing(AcDbDatabase& db) {
  auto add = [&](AcDbEntity* e) { fixtures::add(db, e); };
  add(rectangle(0, 0, 100, 50));
  add(rectangle(200, 60, 260, 100));
  add(rectangle(200, 0, 260, 40));
  add(rectangle(210, 40, 250, 60));
  add(rectangle(400, 0, 460, 100));
  add(rectangle(403, 3, 457, 97));
}

TEST(SectionCommands, EachCommandRunsFromAHostScript) {
  // JSGXJ on the rectangle; GRGXJJS on the boxes and the strip (the 4 m kept by default, by
  // hand above); QUNCOMPGXJJS on the tube with a steel core, its materials given as the dialog's
  // fields. Picks are points on the outlines.
  drafting_test::HostRun run("sections_host", commandDrawing);
  const std::string out = run.host("JSGXJ\n50,0\n\nY\n"
                                   "GRGXJJS\n230,100\n\n230,0\n\n210,50\n\nY\n"
                                   "QUNCOMPGXJJS\n430,0\n430,3\n\narea1=铝合金\narea2=碳素钢\ncalc\n\n",
                                   run.dir / "out.dxf");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_NE(out.find("型材X轴主惯性距: \t104.167cm^4"), std::string::npos) << out;
  const double nu = 432.0 / 496, lambda2 = 36 * 80 * 16 * 1e4 / (70000 * 496 * nu * (1 - nu));
  const double share = lambda2 / (M_PI * M_PI + lambda2);
  EXPECT_NE(out.find(strprintf("    X轴的惯性距: \t%.3fcm^4", (1 - nu) * 496 / (1 - nu * share))), std::string::npos) << out;
  const double n = 206000.0 / 70000, ix = (15148464.0 / 12 + n * 54 * 94.0 * 94 * 94 / 12) / 1e4;
  EXPECT_NE(out.find(strprintf("组合截面型材X轴惯 性 距: \t%.3fcm^4", ix)), std::string::npos) << out;
  EXPECT_NE(out.find("换算截面对材料: \t碳素钢"), std::string::npos) << out;
  // The shaded copies and red markings are gone: the saved drawing holds the six outlines.
  AcDbDatabase saved(false);
  ASSERT_EQ(saved.dxfIn((run.dir / "out.dxf").c_str()), Acad::eOk);
  EXPECT_EQ(drafting_test::all<AcDbEntity>(saved).size(), 6u);
}

}  // namespace
