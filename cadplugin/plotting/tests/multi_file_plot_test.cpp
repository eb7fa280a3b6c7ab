// Plotting the frames of several drawing files: five files of which one is damaged, the list's
// order of drawing numbers, and the run's pause (which must not use the processor), stop and
// return to the list.
#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "MultiFilePlot.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdWindowLock.h"
#include "winapi/Profile.h"
#include "winapi/Registry.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

TEST(DrawingNumbers, CompareAsNumbersThenAsTexts) {
  struct {
    const char *a, *b;
    int want;
  } cases[] = {
      {"JS2", "JS10", -1},       // numbers compare as numbers, not as texts
      {"JS-10", "JS-2", -1},     // a hyphen belongs to the number after it: -10 < -2
      {"JS-01-02", "JS-1", -1},  // "-01-02" reads as -1: equal numbers, then the texts ('0' < '1')
      {"A3", "B3", -1},          // equal numbers: the texts decide
      {"JS1", "JS1.A2", -1},     // the one that runs out of numbers first sorts first
      {"总图", "JS1", 1},        // without numbers on one side: texts
      {"JS5.000001", "JS5", 1},  // 0.000001 apart is still equal, then the texts
      {"JS2", "JS2", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(ComparePlotFramesByNumber(c.a, c.b), c.want);
    EXPECT_EQ(ComparePlotFramesByNumber(c.b, c.a), -c.want);
  }
}

// The list's columns from the font's widest character c and the list's inner width.
TEST(MultiFileList, ColumnsShareTheWidthLeftAfterThirtyThreeCharacters) {
  struct {
    int c, width;
    std::vector<int> want;
  } cases[] = {
      // s = (800 - 264) / 6 = 89: 20+89, 48+89, 32+89, 44+89, 32+89, 80+89.
      {8, 800, {109, 137, 121, 133, 121, 169}},
      // s = (1000 - 297) / 6 = 117 (117.2): 22.5+117 = 139.5 and 49.5+117 = 166.5 lose their halves.
      {9, 1000, {139, 171, 153, 166, 153, 207}},
      // narrower than 33 characters: s = 0, the columns keep their character widths.
      {7, 100, {17, 42, 28, 38, 28, 70}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.c) + " / " + std::to_string(k.width));
    EXPECT_EQ(CDlg_MultiFilePrint::columnWidths(k.c, k.width), k.want);
  }
}

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

std::vector<PlotFrameInfo> threeFrames() {
  std::vector<PlotFrameInfo> frames(3);
  for (int i = 0; i < 3; ++i) frames[i].drawingNumber = "JS-0" + std::to_string(i + 1);
  return frames;
}

// A drawing file of one A3 frame with `text` 2.5 high in its title block: as the symbol "图号",
// its bottom edge 3.995 + 0.005 heights = 10 below it.
bool writeA3Frame(const std::string& path, const char* text) {
  AcDbDatabase db;
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
  auto* frame = new AcDbPolyline;
  AcGePoint2d v[] = {{0, 0}, {420, 0}, {420, 297}, {0, 297}};
  for (unsigned k = 0; k < 4; ++k) frame->addVertexAt(k, v[k]);
  frame->setClosed(true);
  auto* symbol = new AcDbText({350, 10, 0}, text, AcDbObjectId(), 2.5);
  for (AcDbEntity* e : std::initializer_list<AcDbEntity*>{frame, symbol}) {
    ms->appendAcDbEntity(e);
    e->close();
  }
  ms->close();
  return db.dxfOut(path.c_str()) == Acad::eOk;
}

struct Run : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("linewright_mfp_" + std::to_string(::getpid()));
  ArxEditor& ed = ArxEditor::instance();
  void SetUp() override {
    fs::create_directories(dir);
    arxWindowHooks() = {};
    arxProgressHooks() = {};
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(dir / "profile.reg"), "Lumora", "cadhost"));
    ed.clearAnswers();
    ed.clearTranscript();
  }
  void TearDown() override {
    ed.clearAnswers();
    arxSetAppProfile(nullptr);
    fs::remove_all(dir);
  }
};

TEST_F(Run, APauseWaitsWithoutUsingTheProcessorUntilItIsResumed) {
  auto frames = threeFrames();
  CDlg_PrintControl progress;
  std::thread user;
  std::vector<std::string> plotted;
  auto plot = [&](PlotFrameInfo& f, bool) {
    plotted.push_back(f.drawingNumber);
    if (plotted.size() == 1) {
      // The user pauses during the first plot and resumes 0.4 s later from the window.
      EXPECT_TRUE(progress.press("暂停"));
      user = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        progress.press("继续");
      });
    }
    return true;
  };
  auto wall = std::chrono::steady_clock::now();
  double cpu = threadSeconds();
  EXPECT_EQ(plotTickedFrames(frames, progress, plot), kRunPlotting);
  cpu = threadSeconds() - cpu;
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  user.join();
  EXPECT_EQ(plotted, (std::vector<std::string>{"JS-01", "JS-02", "JS-03"}));
  EXPECT_GE(waited, 0.4);
  // A waiting loop that polls would have used most of the 0.4 s; a wait uses next to nothing.
  EXPECT_LT(cpu, 0.1) << "the pause used " << cpu << " s of processor time in " << waited << " s";
  EXPECT_EQ(progress.position(), 3);
  for (const auto& f : frames) EXPECT_EQ(f.print, 0);
}

TEST_F(Run, StopEndsTheRunBeforeTheNextFrameAndLeavesTheRestTicked) {
  auto frames = threeFrames();
  frames[0].print = 0;  // not ticked: skipped, not counted
  CDlg_PrintControl progress;
  int calls = 0;
  auto plot = [&](PlotFrameInfo&, bool) {
    if (++calls == 1) progress.press("stop");
    return true;
  };
  EXPECT_EQ(plotTickedFrames(frames, progress, plot), kRunStop);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(progress.range(), 2);
  EXPECT_EQ(frames[1].print, 0);
  EXPECT_EQ(frames[2].print, 1);
  // A failed plot keeps its tick.
  auto again = threeFrames();
  CDlg_PrintControl p2;
  EXPECT_EQ(plotTickedFrames(again, p2, [](PlotFrameInfo& f, bool) { return f.drawingNumber != "JS-02"; }), kRunPlotting);
  EXPECT_EQ(again[1].print, 1);
  EXPECT_EQ(p2.position(), 3);
}

TEST_F(Run, BackToTheListThenASecondRunPlotsWhatIsStillTicked) {
  auto frames = threeFrames();
  std::vector<std::string> plotted;
  CDlg_PrintControl* running = nullptr;
  CDlg_MultiFilePrint d({"A4", "A3"}, frames, [&](PlotFrameInfo& f, bool) {
    plotted.push_back(f.drawingNumber);
    if (plotted.size() == 1) running->press("回对话框(&B)");
    return true;
  });
  d.onRunStart = [&](CDlg_PrintControl& p) { running = &p; };
  ed.queueAnswers({"", "frames.row=1", "up", "frames.row=2", "down", "", "after"});
  EXPECT_EQ(d.doModal(), kArxIdOk);
  // The first run came back after one frame; the second plotted the other two in the order
  // the list had then.
  EXPECT_EQ(plotted, (std::vector<std::string>{"JS-01", "JS-03", "JS-02"}));
  EXPECT_EQ(ed.pendingAnswers(), 1u);
  for (const auto& f : frames) EXPECT_EQ(f.print, 0);
  const std::string& t = ed.transcript();
  EXPECT_NE(t.find("“上移(&U)”不可用。"), std::string::npos) << t;  // the first row cannot move up
  // No paper in the profile: every frame gets the device's first.
  EXPECT_NE(t.find("1. 1 |  | JS-01 | A4 | [x]打印 | "), std::string::npos) << t;
}

TEST_F(Run, SortingTwiceOrdersTheDrawingNumbersDescending) {
  std::vector<PlotFrameInfo> frames(4);
  const char* numbers[] = {"JS10", "JS-2", "JS2", "JS-10"};
  for (int i = 0; i < 4; ++i) frames[i].drawingNumber = numbers[i];
  auto order = [&] {
    std::vector<std::string> o;
    for (const auto& f : frames) o.push_back(f.drawingNumber);
    return o;
  };
  CDlg_MultiFilePrint d({"A3"}, frames, [](PlotFrameInfo&, bool) { return true; });
  ed.queueAnswers({"sort", "*cancel*"});
  d.doModal();
  EXPECT_EQ(order(), (std::vector<std::string>{"JS-10", "JS-2", "JS2", "JS10"}));
  CDlg_MultiFilePrint again({"A3"}, frames, [](PlotFrameInfo&, bool) { return true; });
  ed.queueAnswers({"sort", "sort", "*cancel*"});
  again.doModal();
  EXPECT_EQ(order(), (std::vector<std::string>{"JS10", "JS2", "JS-2", "JS-10"}));
}

TEST_F(Run, ATickOrAPaperGoesToEverySelectedFrame) {
  auto frames = threeFrames();
  CDlg_MultiFilePrint d({"A4", "A3"}, frames, [](PlotFrameInfo&, bool) { return true; });
  ed.queueAnswers({"frames.row=1,3", "frames[1,5]=0", "frames[3,打印纸张]=A3", "frames.row=2", "up", "*cancel*"});
  d.doModal();
  // JS-02, not selected, kept its tick and paper and then moved up above JS-01.
  EXPECT_EQ(frames[0].drawingNumber, "JS-02");
  EXPECT_EQ(frames[0].print, 1);
  EXPECT_EQ(frames[0].paper, "A4");
  for (int i : {1, 2}) {
    EXPECT_EQ(frames[i].print, 0);
    EXPECT_EQ(frames[i].paper, "A3");
  }
}

// The output choice reaches every plot; showing the drawing being plotted lets documents
// activate for the run (when the host had that switched off) and leaves the switch as it was.
TEST_F(Run, TheOutputAndTheShownDrawingHoldForTheRunOnly) {
  struct Case {
    const char* what;
    bool toDevice, showView, activationBefore, activationDuring;
  } cases[] = {
      {"to the printer, activation off, drawing shown", true, true, false, true},
      {"to files, activation off, drawing not shown", false, false, false, false},
      {"activation already on", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.activationBefore ? acDocManager->enableDocumentActivation() : acDocManager->disableDocumentActivation();
    auto frames = threeFrames();
    std::vector<bool> outputs, activation;
    CDlg_MultiFilePrint d({"A3"}, frames, [&](PlotFrameInfo&, bool toDevice) {
      outputs.push_back(toDevice);
      activation.push_back(acDocManager->isDocumentActivationEnabled());
      return true;
    });
    ed.queueAnswers({std::string("output=") + (c.toDevice ? "输出到打印机" : "输出到文件"),
                     std::string("showView=") + (c.showView ? "1" : "0"), ""});
    EXPECT_EQ(d.doModal(), kArxIdOk);
    EXPECT_EQ(outputs, std::vector<bool>(3, c.toDevice));
    EXPECT_EQ(activation, std::vector<bool>(3, c.activationDuring));
    EXPECT_EQ(acDocManager->isDocumentActivationEnabled(), c.activationBefore);
  }
  acDocManager->enableDocumentActivation();
}

TEST_F(Run, ARenamedDrawingIsWrittenIntoItsTextAtOnceAndABlankNameIsIgnored) {
  AcDbDatabase db;
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
  auto* name = new AcDbText({10, 10, 0}, "旧名", AcDbObjectId(), 5);
  auto* number = new AcDbAttributeDefinition;
  number->setTag("JS-01");
  auto frames = threeFrames();
  ms->appendAcDbEntity(frames[1].nameTextId, name);
  ms->appendAcDbEntity(frames[1].numberTextId, number);
  name->close();
  number->close();
  ms->close();
  CDlg_MultiFilePrint d({"A3"}, frames, [](PlotFrameInfo&, bool) { return true; });
  ed.queueAnswers({"frames[2,1]=9", "frames[2,2]=立柱大样", "frames[2,3]=JS-09", "frames[2,2]=   ", "*cancel*"});
  d.doModal();
  EXPECT_NE(ed.transcript().find("“frames[2,1]”不能修改。"), std::string::npos);  // the running number
  EXPECT_EQ(frames[1].drawingName, "立柱大样");
  EXPECT_EQ(frames[1].drawingNumber, "JS-09");
  AcDbText* t = nullptr;
  ASSERT_EQ(acdbOpenObject(t, frames[1].nameTextId, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(t->textString(), "立柱大样");
  t->close();
  AcDbAttributeDefinition* a = nullptr;
  ASSERT_EQ(acdbOpenObject(a, frames[1].numberTextId, AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(a->tag(), "JS-09");
  a->close();
}

// Files whose frames carry none of the symbols, or settings that name none: the job says what
// it looked for instead of offering a list with nothing to tick, and closes what it opened.
TEST_F(Run, FilesWithoutAMarkedFrameAreSaidAndNothingIsPlotted) {
  const std::string path = (dir / "立面.dxf").string();
  ASSERT_TRUE(writeA3Frame(path, "DRAWING NO."));
  struct {
    const char* symbols;
    const char* said;
    bool collected;  // false: no symbol to look for
  } cases[] = {
      {"Count=1\nSymbol1=\"图号\"\nDist1=3.995\nOrient1=Y\n", "所选的图形文件中没有带图框标志 \"图号\" 的图框。", true},
      {"Count=0\n", "设置中没有图框标志, 无从查找图框。", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbols);
    std::ofstream(dir / "linewright.ini") << "[PrintInfo]\nCurrentPrinter=PDF file\n[SymbolInfo]\n" << c.symbols;
    ed.clearTranscript();
    const int docsBefore = acDocManager->documentCount();
    ed.queueAnswers({path, ""});
    EXPECT_EQ(plotManyFiles(false, (dir / "linewright.ini").string()), c.collected);
    const std::string& t = ed.transcript();
    EXPECT_NE(t.find("没有图可打印!"), std::string::npos) << t;
    EXPECT_NE(t.find(c.said), std::string::npos) << t;
    EXPECT_NE(t.find("ANADF"), std::string::npos) << t;
    EXPECT_EQ(acDocManager->documentCount(), docsBefore);
    EXPECT_FALSE(fs::exists(dir / "立面-0.pdf"));
  }
}

TEST_F(Run, FiveFilesOneDamagedGiveFourPlotsAndTheFifthIsReported) {
  std::ofstream(dir / "linewright.ini")
      << "[PrintInfo]\nCurrentPrinter=PDF file\n[SymbolInfo]\nCount=1\nSymbol1=\"图号\"\nDist1=3.995\nOrient1=Y\n";
  std::vector<std::string> paths;
  for (int i = 1; i <= 5; ++i) {
    std::string path = (dir / ("立面" + std::to_string(i) + ".dxf")).string();
    paths.push_back(path);
    if (i == 3) {
      std::ofstream(path) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\nnot a number\n";  // damaged
      continue;
    }
    ASSERT_TRUE(writeA3Frame(path, "图号"));
  }
  int docsBefore = acDocManager->documentCount();
  // The window is held still while each file opens and the drawing before comes back.
  struct Still {
    bool lock;
    AcApDocument* current;
  };
  std::vector<Still> still;
  arxWindowUpdateHook() = [&](bool lock) { still.push_back({lock, acDocManager->curDocument()}); };
  std::vector<std::string> script = paths;
  script.push_back("");
  script.push_back("files=全部关闭");
  script.push_back("");
  ed.queueAnswers(script);
  EXPECT_TRUE(plotManyFiles(false, (dir / "linewright.ini").string()));
  const std::string& t = ed.transcript();
  EXPECT_NE(t.find("图形文件“" + paths[2] + "”打不开"), std::string::npos) << t;
  EXPECT_NE(t.find("打印了 4 张图!"), std::string::npos) << t;
  EXPECT_NE(t.find("1 个图形文件打不开, 未打印。"), std::string::npos) << t;
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fs::exists(dir / ("立面" + std::to_string(i) + "-0.pdf")), i != 3);
  }
  // The job closed what it opened ("全部关闭").
  EXPECT_EQ(acDocManager->documentCount(), docsBefore);
  arxWindowUpdateHook() = nullptr;
  ASSERT_EQ(still.size(), 10u);  // a lock and its unlock for each of the five files
  for (size_t i = 0; i < still.size(); i += 2) {
    SCOPED_TRACE(i / 2 + 1);
    EXPECT_TRUE(still[i].lock);
    EXPECT_FALSE(still[i + 1].lock);
    if (still[i].current) {
      EXPECT_EQ(still[i + 1].current, still[i].current);
    }
  }
  EXPECT_EQ(arxWindowUpdateLocks(), 0);
}

}  // namespace
