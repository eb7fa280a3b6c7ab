// Frames plotted as PDF sheets: the window fitted to the paper as the plotter does, and the
// sheets read back with the system's PDF tools (page size, orientation, nothing in the margins).
#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "FramePlotter.h"
#include "PlotCommandFrame.h"
#include "PlotCommands.h"
#include "SettingPlotter.h"
#include "plot_test_support.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

TEST(FitWindow, GrowsTowardsThePrintableProportions) {
  // A3 as stored, 420 x 297 with 10 mm margins: printable 400 x 277.
  struct {
    const char* what;
    double x0, y0, x1, y1;
    FittedWindow want;
  } cases[] = {
      // 400/400 = 1 > 200/277: height to 277, 38.5 below and above.
      {"wide landscape window", 0, 0, 400, 200, {0, -38.5, 400, 238.5, false}},
      // portrait: printable taken as 277 wide, 400 high; 200/277 < 400/400: width to 277, 38.5 each side.
      {"portrait window", 0, 0, 200, 400, {-38.5, 0, 238.5, 400, true}},
      // 300/400 < 277/277: width to 400, all of it on the left.
      {"tall landscape window", 0, 0, 300, 277, {-100, 0, 300, 277, false}},
      // 277/277 > 300/400: height to 400, all of it at the top.
      {"wide portrait window", 0, 0, 277, 300, {0, 0, 277, 400, true}},
      // a square grows to landscape: 100/400 = 0.25 < 100/277, width to 144.4 on the left.
      {"square window", 0, 0, 100, 100, {100 - 100.0 / 277 * 400, 0, 100, 100, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FittedWindow f = fitWindow(c.x0, c.y0, c.x1, c.y1, 420, 297, 10);
    EXPECT_NEAR(f.xmin, c.want.xmin, 1e-9);
    EXPECT_NEAR(f.ymin, c.want.ymin, 1e-9);
    EXPECT_NEAR(f.xmax, c.want.xmax, 1e-9);
    EXPECT_NEAR(f.ymax, c.want.ymax, 1e-9);
    EXPECT_EQ(f.rotate, c.want.rotate);
  }
}

std::string run(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// The page as a grey picture at 36 dots per inch (P5 PGM).
struct Grey {
  int w = 0, h = 0;
  std::string px;
  bool read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxv = 0;
    in >> magic >> w >> h >> maxv;
    in.get();
    px.resize(size_t(w) * h);
    in.read(px.data(), px.size());
    return magic == "P5" && in.good();
  }
  unsigned char at(int x, int y) const { return (unsigned char)px[size_t(y) * w + x]; }
};

// While a plotting command runs, every plot is made in the foreground and, for the commands on
// the current drawing, no layer is locked; when it ends, also by an exception, BACKGROUNDPLOT
// and the locks are as the user had them (a layer unlocked before stays unlocked), and a
// drawing that was only plotted has no unsaved edits: closing it asks nothing.
TEST(PlotCommandFrame, HoldsForegroundPlottingAndOpenLayersUntilTheCommandEnds) {
  AcDbDatabase db;
  auto layer = [&](const char* name, bool locked) {
    AcDbLayerTable* layers = nullptr;
    db.getLayerTable(layers, AcDb::kForWrite);
    auto* rec = new AcDbLayerTableRecord;
    rec->setName(name);
    rec->setIsLocked(locked);
    AcDbObjectId id;
    layers->add(id, rec);
    rec->close();
    layers->close();
    return id;
  };
  const AcDbObjectId a = layer("幕墙框", true), b = layer("标注", true), c = layer("辅助", false);
  auto locked = [&](const AcDbObjectId& id) { return AcDbLayerTableRecord::cast(db.peek(id.handle()))->isLocked(); };
  auto backgroundPlot = [] {
    resbuf rb{};
    acedGetVar("BACKGROUNDPLOT", &rb);
    return rb.restype == RTSHORT ? rb.resval.rint : rb.restype == RTREAL ? (int)rb.resval.rreal : -1;
  };
  AcDbDatabase* before = acdbCurDwg();
  acdbSetCurDwg(&db);
  resbuf two{};
  two.restype = RTSHORT;
  two.resval.rint = 2;
  ASSERT_EQ(acedSetVar("BACKGROUNDPLOT", &two), RTNORM);
  struct Case {
    const char* what;
    bool unlockLayers, throws, edits;
  } cases[] = {{"DOPRN ending normally", true, false, false},
               {"DOPRN ended by an exception", true, true, false},
               {"DMFPRN, whose files are not the current drawing", false, false, false},
               {"DOPRN whose frame dialog renamed a frame", true, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    db.markSaved();
    try {
      PlotCommandFrame frame(k.unlockLayers);
      EXPECT_EQ(backgroundPlot(), 0);
      EXPECT_EQ(locked(a), !k.unlockLayers);
      EXPECT_EQ(locked(b), !k.unlockLayers);
      EXPECT_FALSE(locked(c));
      if (k.edits) rectangle(db, 0, 0, 10, 10);
      if (k.throws) throw std::runtime_error("the plot failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(backgroundPlot(), 2);
    EXPECT_TRUE(locked(a) && locked(b));
    EXPECT_FALSE(locked(c));
    EXPECT_EQ(db.isModified(), k.edits);
  }
  acdbSetCurDwg(before);
}

struct Sheets : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("linewright_sheets_" + std::to_string(::getpid()));
  void SetUp() override {
    LUMORA_SKIP_UNLESS_PROGRAM("pdfinfo");
    LUMORA_SKIP_UNLESS_PROGRAM("pdftoppm");
    fs::create_directories(dir);
    // The dialogs' last choices go to a profile of the test's own.
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry((dir / "profile").string()), "Lumora",
                                                       "cadhost"));
  }
  void TearDown() override {
    ArxEditor::instance().clearAnswers();
    fs::remove_all(dir);
  }
};

TEST_F(Sheets, ThreeFramesGiveThreeSheetsOfTheirPaperWithEmptyMargins) {
  AcDbDatabase db;
  std::vector<PlotFrameInfo> frames(3);
  auto frame = [&](PlotFrameInfo& f, double x0, double y0, double x1, double y1, const char* paper) {
    rectangle(db, x0, y0, x1, y1);
    f.corner1 = {x0, y0, 0}, f.corner2 = {x1, y1, 0}, f.corner3 = {x0, y1, 0}, f.corner4 = {x1, y0, 0};
    f.paper = paper;
  };
  frame(frames[0], 0, 0, 420, 297, "A3");
  frame(frames[1], 500, 0, 797, 420, "A3");        // portrait
  frame(frames[2], 1000, 0, 2189, 841, "A1");      // larger drawing, other paper
  std::string drawing = (dir / "立面.dwg").string();
  std::ofstream((dir / "立面-0.pdf").string()) << "an earlier plot stays";

  FramePlotResult r = plotFramesToPdf(&db, frames, drawing);
  EXPECT_EQ(r.plotted, 3);
  EXPECT_EQ(r.failed, 0);
  ASSERT_EQ(r.files, (std::vector<std::string>{(dir / "立面-1.pdf").string(), (dir / "立面-2.pdf").string(),
                                               (dir / "立面-3.pdf").string()}));
  // Points: 420 mm = 1190.55, 297 mm = 841.89, 841 mm = 2383.94, 594 mm = 1683.78.
  const char* sizes[] = {"1191 x 842 pts", "842 x 1191 pts", "2384 x 1684 pts"};
  const double marginMm[] = {10, 10, 10};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(r.files[i]);
    std::string info = run("pdfinfo '" + r.files[i] + "'");
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Page size:       ") + sizes[i]), std::string::npos) << info;
    std::string pgm = (dir / ("page" + std::to_string(i))).string();
    run("pdftoppm -r 36 -gray -singlefile '" + r.files[i] + "' '" + pgm + "'");
    Grey g;
    ASSERT_TRUE(g.read(pgm + ".pgm"));
    // The margin less one dot for smoothing is white; the frame's edge lies just inside it.
    int m = int(marginMm[i] / 25.4 * 36) - 1;
    int dark = 0, outside = 0;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        bool inMargin = x < m || y < m || x >= g.w - m || y >= g.h - m;
        if (g.at(x, y) < 200) (inMargin ? outside : dark)++;
      }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(dark, 100);  // the frame itself was drawn
  }
}

TEST_F(Sheets, DoprnPlotsEveryFrameAndSaysHowMany) {
  std::ofstream(dir / "linewright.ini")
      << "[PrintInfo]\nCurrentPrinter=DWF ePlot.pc3\n[SymbolInfo]\nCount=1\nSymbol1=\"图号\"\nDist1=3.995\nOrient1=Y\n";
  std::string ini = (dir / "linewright.ini").string(), drawing = (dir / "幕墙.dwg").string();
  AcDbDatabase db;
  auto text = [&](double x, double y) {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
    auto* t = new AcDbText({x, y, 0}, "图号", AcDbObjectId(), 2.5);
    ms->appendAcDbEntity(t);
    t->close();
    ms->close();
  };
  auto& ed = ArxEditor::instance();

  ed.clearTranscript();
  rectangle(db, 0, 0, 420, 297);
  EXPECT_TRUE(PlotAllFrames(&db, drawing, false, ini));
  EXPECT_NE(ed.transcript().find("\n 没有图可打印!"), std::string::npos) << ed.transcript();
  // It names the symbol it looked for and the command that takes the user's own.
  EXPECT_NE(ed.transcript().find("图框标志 \"图号\" 的图框。请用 ANADF (图框标志管理)"), std::string::npos)
      << ed.transcript();
  EXPECT_FALSE(fs::exists(dir / "幕墙-0.pdf"));

  text(350, 10);
  rectangle(db, 500, 0, 797, 420);
  text(700, 10);
  rectangle(db, 1000, 0, 1420, 297);
  text(1350, 10);
  // The frame dialog lists the three frames; Cancel plots nothing.
  ed.clearTranscript();
  ed.queueAnswers({"*cancel*"});
  EXPECT_FALSE(PlotAllFrames(&db, drawing, false, ini));
  EXPECT_NE(ed.transcript().find("[打印控制对话框]"), std::string::npos) << ed.transcript();
  EXPECT_NE(ed.transcript().find("2. 2 |  |  | 500.000,0.000 | 797.000,420.000"), std::string::npos) << ed.transcript();
  EXPECT_FALSE(fs::exists(dir / "幕墙-0.pdf"));

  ed.clearTranscript();
  ed.queueAnswers({"paper=A3", "output=输出到文件", ""});
  db.markSaved();
  EXPECT_TRUE(PlotAllFrames(&db, drawing, false, ini));
  EXPECT_NE(ed.transcript().find("\n 打印了 3 张图!"), std::string::npos) << ed.transcript();
  EXPECT_FALSE(db.isModified());  // a plot is no edit
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::exists(dir / ("幕墙-" + std::to_string(i) + ".pdf")));
  EXPECT_NE(run("pdfinfo '" + (dir / "幕墙-1.pdf").string() + "'").find("842 x 1191 pts"), std::string::npos);
  // The device the host does not offer was taken out of the settings for good.
  std::stringstream stored;
  stored << std::ifstream(dir / "linewright.ini").rdbuf();
  EXPECT_NE(stored.str().find("CurrentPrinter=\n"), std::string::npos) << stored.str();

  // Sheets that cannot be written (the drawing's folder is a file here) count as failures, so a
  // script run ends with a failing status.
  std::ofstream(dir / "不是目录") << "";
  ed.clearFailures();
  ed.clearTranscript();
  ed.queueAnswers({"paper=A3", "output=输出到文件", "", "", "", ""});
  PlotAllFrames(&db, (dir / "不是目录" / "幕墙.dwg").string(), false, ini);
  EXPECT_EQ(ed.failures(), 3) << ed.transcript();
  ed.clearFailures();
}

TEST_F(Sheets, AWindowPlotLeavesTheUsersPageSetupsAsTheyWere) {
  AcDbDatabase db;
  rectangle(db, 0, 0, 200, 400);
  auto* v = acdbHostApplicationServices()->plotSettingsValidator();
  auto* lm = acdbHostApplicationServices()->layoutManager();
  // The user's Model page setup: A1, turned, a window of his own, monochrome.
  AcDbObjectId model = lm->findLayoutNamed("Model", &db);
  {
    AcDbObjectPointer<AcDbLayout> l(model, AcDb::kForWrite);
    ASSERT_TRUE(l);
    v->setPlotCfgName(l.object(), "PDF file", "A1");
    v->setPlotRotation(l.object(), AcDbPlotSettings::k90degrees);
    v->setPlotWindowArea(l.object(), -5, -5, 5, 5);
    v->setPlotType(l.object(), AcDbPlotSettings::kWindow);
    v->setCurrentStyleSheet(l.object(), "monochrome.ctb");
  }
  // And a named page setup that happens to carry the plotter's name.
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(arxGetPlotSettingsDictionary(&db, dict, AcDb::kForWrite), Acad::eOk);
  auto* own = new AcDbPlotSettings(true);
  own->setPlotSettingsName("ZQPLOT");
  v->setPlotCfgName(own, "PDF file", "A2");
  AcDbObjectId ownId;
  ASSERT_EQ(dict->setAt("ZQPLOT", own, ownId), Acad::eOk);
  own->close();
  dict->close();
  auto dataOf = [](const AcDbObjectId& id) {
    AcDbObjectPointer<AcDbPlotSettings> ps(id, AcDb::kForRead);
    return ps ? ps->data() : AcDbPlotSettings::Data();
  };
  const auto modelBefore = dataOf(model), ownBefore = dataOf(ownId);

  std::string drawing = (dir / "窗.dwg").string();
  {
    CSettingPlotter plotter("", "acad.ctb", &db, drawing);
    ASSERT_TRUE(plotter.SetMedia("A3"));
    std::string error;
    ASSERT_TRUE(plotter.PlotWindow({0, 0, 0}, {200, 400, 0}, false, &error)) << error;
    // The plotter started from the drawing's page setup of its name.
    EXPECT_STREQ(plotter.settings().canonicalMediaName(), "A3");
    EXPECT_EQ(plotter.settings().plotRotation(), AcDbPlotSettings::k90degrees);
  }
  EXPECT_TRUE(fs::exists(dir / "窗-0.pdf"));
  EXPECT_TRUE(dataOf(model) == modelBefore);
  EXPECT_TRUE(dataOf(ownId) == ownBefore);
  EXPECT_FALSE(ownId.isErased());
}

TEST_F(Sheets, TheDeviceSetUpTakesTheFirstRealDeviceAndTheDialogsRememberTheirChoice) {
  AcDbDatabase db;
  rectangle(db, 0, 0, 420, 297);
  auto entries = [&db] {
    AcDbDictionary* nod = nullptr;
    db.getNamedObjectsDictionary(nod, AcDb::kForRead);
    int n = nod->numEntries();
    nod->close();
    return n;
  };
  const int before = entries();
  CSettingPlotter plotter("", "", &db, (dir / "a.dwg").string());
  std::vector<std::string> papers;
  ASSERT_TRUE(plotter.GetMediaList(papers));
  EXPECT_STREQ(plotter.settings().plotCfgName(), "PDF file");  // after "None"
  EXPECT_STREQ(plotter.settings().currentStyleSheet(), "acad.ctb");
  ASSERT_TRUE(plotter.PlotWindow({0, 0, 0}, {420, 297, 0}, false));
  EXPECT_EQ(entries(), before);  // no page-setup dictionaries were made for the plot

  // First use: output to file and the first paper; the choice is kept for the next time.
  auto& ed = ArxEditor::instance();
  ed.clearTranscript();
  ed.queueAnswers({"paper=A2", "output=输出到打印机", ""});
  bool toDevice = false;
  ASSERT_TRUE(plotter.ShowPrintOutDialog(toDevice));
  EXPECT_TRUE(toDevice);
  EXPECT_NE(ed.transcript().find("paper=A0  (纸张大小: "), std::string::npos) << ed.transcript();
  EXPECT_NE(ed.transcript().find("output=输出到文件"), std::string::npos) << ed.transcript();
  EXPECT_STREQ(plotter.settings().canonicalMediaName(), "A2");
  ed.clearTranscript();
  ed.queueAnswers({"*cancel*"});
  EXPECT_FALSE(plotter.ShowPrintOutDialog(toDevice));
  EXPECT_NE(ed.transcript().find("paper=A2  (纸张大小: "), std::string::npos) << ed.transcript();
  EXPECT_NE(ed.transcript().find("output=输出到打印机"), std::string::npos) << ed.transcript();
}

}  // namespace
