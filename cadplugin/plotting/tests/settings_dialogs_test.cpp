// The settings dialog (tolerance in its mask, device and style-table lists) and the frame-symbol
// dialog on a sample frame drawn in memory, both answered by script lines as in cadhost.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlotSettingsFile.h"
#include "SettingsDialogs.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Dialogs : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("linewright_setdlg_" + std::to_string(::getpid()));
  fs::path ini = dir / "linewright.ini";
  ArxEditor& ed = ArxEditor::instance();
  AcDbDatabase db;

  void SetUp() override {
    fs::create_directories(dir);
    writeIni("[PrintInfo]\nCurrentPrinter=DWF ePlot.pc3\n[PlotStyleTable]\nCurrentCTBFile=grey.ctb\n"
             "[PlotBlockControl]\nCheckBlock=Y\n[PointCoinControl]\nEpsilon=0.00001\n"
             "[SymbolInfo]\nCount=1\nSymbol1=\"ZZ图号\"\nDist1=2.5\nOrient1=N\n");
    arxWindowHooks() = {};
    ed.clearAnswers();
    ed.clearTranscript();
    ed.setDatabase(&db);
  }
  void TearDown() override {
    ed.clearAnswers();
    ed.setDatabase(nullptr);
    fs::remove_all(dir);
  }
  void writeIni(const std::string& text) { std::ofstream(ini) << text; }

  AcDbObjectId add(AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    ms->appendAcDbEntity(id, e);
    e->close();
    ms->close();
    return id;
  }
  AcDbObjectId text(const char* s, double x, double y, double height, double rotation = 0) {
    return add(new AcDbText({x, y, 0}, s, AcDbObjectId(), height, rotation));
  }
  // An A3 frame 420 x 297 with its symbol 5 high, 1.625 heights above the bottom edge, the
  // number beside it, the name above it and the scale label written twice.
  AcDbObjectIdArray a3Frame(double symbolRotation = 0, double symbolY = 8.125) {
    auto* frame = new AcDbPolyline;
    AcGePoint2d v[] = {{0, 0}, {420, 0}, {420, 297}, {0, 297}};
    for (unsigned i = 0; i < 4; ++i) frame->addVertexAt(i, v[i]);
    frame->setClosed(true);
    AcDbObjectIdArray ids{add(frame)};
    ids.push_back(text("图号", 300, symbolY, 5, symbolRotation));
    ids.push_back(text("JS-01", 350, 8.125, 5));
    ids.push_back(text("立柱详图", 310, 28.125, 5));
    ids.push_back(text("比例", 250, 8, 3.5));
    ids.push_back(text("比例", 250, 20, 3.5));
    return ids;
  }
};

TEST_F(Dialogs, TheToleranceShowsInItsMaskAndTheListsSelectAsTheListBoxDoes) {
  EXPECT_EQ(CDlg_CfgInfoSet::maskText(0.001), "0.001000");
  EXPECT_EQ(CDlg_CfgInfoSet::maskText(0.00001), "0.000010");
  EXPECT_EQ(CDlg_CfgInfoSet::maskText(0.0000015), "0.000001");  // truncated to millionths
  EXPECT_DOUBLE_EQ(CDlg_CfgInfoSet::maskValue("0.000020"), 0.00002);
  EXPECT_DOUBLE_EQ(CDlg_CfgInfoSet::maskValue("0.00_5__"), 0.0005);  // '_' is an empty place
  EXPECT_EQ(CDlg_CfgInfoSet::maskValue("0.000000"), 0);
  EXPECT_LT(CDlg_CfgInfoSet::maskValue("12.5"), 0);  // two places before the point
  EXPECT_LT(CDlg_CfgInfoSet::maskValue("0.0000001"), 0);
  EXPECT_LT(CDlg_CfgInfoSet::maskValue("abc"), 0);

  std::vector<std::string> devices{"PDF file", "HP LaserJet", "hp DesignJet"};
  EXPECT_EQ(CDlg_CfgInfoSet::selectString(devices, ""), "PDF file");  // emptied printer: first device
  EXPECT_EQ(CDlg_CfgInfoSet::selectString(devices, "HP D"), "hp DesignJet");  // prefix, any case
  EXPECT_EQ(CDlg_CfgInfoSet::selectString(devices, "plotter"), "HP LaserJet");  // no match: second entry
  EXPECT_EQ(CDlg_CfgInfoSet::selectString({"PDF file"}, "plotter"), "");
}

TEST_F(Dialogs, SystemSettingsStoreTheToleranceDeviceAndTableAndRefuseAZeroTolerance) {
  CRWPlotIni settings(ini.string());
  CDlg_CfgInfoSet d(settings, {"PDF file", "HP LaserJet"}, {"monochrome.ctb", "screening.ctb"});
  ed.queueAnswers({"epsilon=0.000000", "OK", "epsilon=0.000020", "printer=HP LaserJet", ""});
  EXPECT_EQ(d.doModal(), kArxIdOk);
  const std::string& t = ed.transcript();
  // The stored device is not installed: emptied, which the list takes as its first device; the
  // stored table is unknown: acad.ctb, which this host does not list either: the second entry.
  EXPECT_NE(t.find("epsilon=0.000010"), std::string::npos) << t;
  EXPECT_NE(t.find("printer=PDF file"), std::string::npos) << t;
  EXPECT_NE(t.find("styleTable=screening.ctb"), std::string::npos) << t;
  EXPECT_NE(t.find("“确定”不可用。"), std::string::npos) << t;
  std::string file = slurp(ini);
  EXPECT_NE(file.find("Epsilon=2e-05"), std::string::npos) << file;
  EXPECT_NE(file.find("CurrentPrinter=HP LaserJet"), std::string::npos) << file;
  EXPECT_NE(file.find("CurrentCTBFile=screening.ctb"), std::string::npos) << file;
  EXPECT_NE(file.find("CheckBlock=Y"), std::string::npos) << file;

  std::string before = slurp(ini);
  CRWPlotIni again(ini.string());
  CDlg_CfgInfoSet c(again, {"PDF file"}, {"acad.ctb"});
  ed.queueAnswers({"epsilon=0.5", "取消"});
  EXPECT_EQ(c.doModal(), kArxIdCancel);
  EXPECT_EQ(slurp(ini), before);
}

TEST_F(Dialogs, ASampleFrameGivesItsBoxAndTheTextsItHoldsOnce) {
  CAnaDrawFrame s;
  ASSERT_TRUE(s.analyse(a3Frame()));
  ASSERT_EQ(s.corners().size(), 4u);
  EXPECT_EQ(s.corners()[0], AcGePoint3d(0, 0, 0));
  EXPECT_EQ(s.corners()[2], AcGePoint3d(420, 297, 0));
  // The scale label twice is no mark of one frame.
  EXPECT_EQ(s.texts(), (std::vector<std::string>{"立柱详图", "JS-01", "图号"}));

  CAnaDrawFrame onlyTexts, onlyLines;
  EXPECT_FALSE(onlyTexts.analyse({text("A", 0, 0, 5), text("B", 0, 10, 5)}));
  EXPECT_NE(ed.transcript().find("没有找到图框线"), std::string::npos);
  EXPECT_FALSE(onlyLines.analyse({add(new AcDbLine({0, 0, 0}, {10, 0, 0}))}));
  EXPECT_NE(ed.transcript().find("没有找到任何图框文本"), std::string::npos);
}

TEST_F(Dialogs, TheSymbolsDistanceAndSideFollowItsNearestEdge) {
  struct {
    const char* what;
    double rotation, y;
    bool ok, orient;
    double dist;
  } cases[] = {
      // 8.125 above the bottom edge / 5 high = 1.625 heights, less 0.005.
      {"upright near the bottom", 0, 8.125, true, true, 1.62},
      // upside down near the top: the top edge lies below it as it reads; 297 - 288.875 = 8.125.
      {"upside down near the top", M_PI, 288.875, true, true, 1.62},
      {"upright near the top", 0, 288.875, true, false, 1.62},
      {"turned 30 degrees", M_PI / 6, 8.125, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAnaDrawFrame s;
    ASSERT_TRUE(s.analyse(a3Frame(c.rotation, c.y)));
    bool orient = false;
    double dist = 0;
    std::string numberRegion, nameRegion;
    ASSERT_EQ(s.GetSymbolInfo("图号", "", "", orient, dist, numberRegion, nameRegion), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(orient, c.orient);
    EXPECT_NEAR(dist, c.dist, 1e-9);
    EXPECT_EQ(numberRegion, "");  // none chosen: the search then finds no number
    EXPECT_EQ(nameRegion, "");
  }
  CAnaDrawFrame s;
  ASSERT_TRUE(s.analyse(a3Frame()));
  bool orient;
  double dist;
  std::string numberRegion, nameRegion;
  ASSERT_TRUE(s.GetSymbolInfo("图号", "立柱详图", "JS-01", orient, dist, numberRegion, nameRegion));
  // The number's box starts (350 - 300) / 5 = 10 heights right of the symbol, on its line; the
  // name's 10 / 5 = 2 heights right and (28.125 - 8.125) / 5 = 4 up.
  EXPECT_EQ(numberRegion.rfind("10.000,0.000,", 0), 0u) << numberRegion;
  EXPECT_EQ(nameRegion.rfind("2.000,4.000,", 0), 0u) << nameRegion;
  EXPECT_FALSE(s.GetSymbolInfo("比例", "", "", orient, dist, numberRegion, nameRegion));
}

TEST_F(Dialogs, TheSymbolDialogAddsSortedRowsAndStoresTheRegionsUnderTheirSwappedKeys) {
  CAnaDrawFrame s;
  ASSERT_TRUE(s.analyse(a3Frame()));
  CRWPlotIni settings(ini.string());
  CDlg_FrameSymbolManager d(settings, s);
  ed.queueAnswers({"symbol=图号", "name=立柱详图", "number=JS-01", "add", "add", "symbols=ZZ图号", "delete",
                   "symbols=1", ""});
  EXPECT_EQ(d.doModal(), kArxIdOk);
  const std::string& t = ed.transcript();
  // After one add the sample's texts are stored: a second add is refused.
  EXPECT_NE(t.find("“增加(&A)”不可用。"), std::string::npos) << t;
  std::string file = slurp(ini);
  EXPECT_NE(file.find("Count=1"), std::string::npos) << file;
  EXPECT_NE(file.find("Symbol1=\"图号\""), std::string::npos) << file;
  EXPECT_NE(file.find("Dist1=1.62"), std::string::npos) << file;
  EXPECT_NE(file.find("Orient1=Y"), std::string::npos) << file;
  EXPECT_NE(file.find("DrawingName1=10.000,0.000,"), std::string::npos) << file;    // the number's region
  EXPECT_NE(file.find("DrawingNumber1=2.000,4.000,"), std::string::npos) << file;  // the name's region
  EXPECT_EQ(file.find("ZZ图号"), std::string::npos) << file;

  // A symbol turned by 30 degrees cannot be taken: the box says so and the text leaves the list.
  writeIni("[SymbolInfo]\nCount=1\nSymbol1=\"ZZ图号\"\nDist1=2.5\nOrient1=N\n");
  std::string before = slurp(ini);
  CAnaDrawFrame turned;
  ASSERT_TRUE(turned.analyse(a3Frame(M_PI / 6)));
  CRWPlotIni again(ini.string());
  CDlg_FrameSymbolManager c(again, turned);
  ed.clearTranscript();
  ed.queueAnswers({"symbol=图号", "add", "*cancel*"});
  EXPECT_EQ(c.doModal(), kArxIdCancel);
  EXPECT_NE(ed.transcript().find("取图框标志信息错误,请选择其它文本作为图框标志"), std::string::npos);
  EXPECT_EQ(c.entries("symbol"), (std::vector<std::string>{"JS-01", "立柱详图"}));
  EXPECT_EQ(c.field("symbol"), "JS-01");
  EXPECT_EQ(slurp(ini), before);  // cancel leaves the file as it was
}

}  // namespace
