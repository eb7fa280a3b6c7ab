// Printing frames on a printer of a private print server, and PINFO listing that printer.
#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PrinterInfo.h"
#include "SettingPlotter.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "cups_fixture.h"
#include "plot_test_support.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

const auto* g_env = ::testing::AddGlobalTestEnvironment(new arxtest::CupsServer);

// The host run as a draughtsman runs it, with the toolkit loaded, its settings file naming the
// test printer and the frame symbol "DRAWING NO." (plus `moreSettings`), on the script; what it
// printed.
std::string runHost(const fs::path& dir, const std::string& moreSettings, const std::string& script) {
  fs::create_directories(dir / "data" / "Lumora" / "Pylex");
  std::ofstream(dir / "data" / "Lumora" / "Pylex" / "linewright.ini")
      << "[PrintInfo]\nCurrentPrinter=LumoraTestPdf\n[PlotStyleTable]\nCurrentCTBFile=acad.ctb\n" << moreSettings
      << "[SymbolInfo]\nCount=1\nSymbol1=\"DRAWING NO.\"\nDist1=3.995\nOrient1=Y\n";
  std::ofstream(dir / "s.scr") << script;
  std::string env = "XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() +
                    "' LUMORA_MACHINE_CONFIG='" + (dir / "machine").string() + "' ";
  std::string cmd = env + CADHOST + " --load " + LINEWRIGHT_MODULE + " '" + (dir / "s.scr").string() + "' > '" +
                    (dir / "out.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dir / "out.txt");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#define NEED_CUPS()                                                                      \
  if (!arxtest::CupsServer::skip().empty()) GTEST_SKIP() << arxtest::CupsServer::skip(); \
  arxtest::CupsServer::clearJobs()

TEST(Printer, PinfoListsTheDefaultAndEveryPrinter) {
  NEED_CUPS();
  auto& ed = ArxEditor::instance();
  ed.clearTranscript();
  cmdPrinterInfo();
  const std::string& t = ed.transcript();
  EXPECT_NE(t.find("\n您的机器为 Linux"), std::string::npos) << t;
  EXPECT_NE(t.find("\n缺省打印机为 [LumoraTestPdf]"), std::string::npos) << t;
  EXPECT_NE(t.find("\n您的机器安装了 1 台打印机!\n\t 打印机名称 [LumoraTestPdf]"), std::string::npos) << t;
}

TEST(Printer, AFrameWindowGoesToThePrinterAsOneJob) {
  NEED_CUPS();
  AcDbDatabase db;
  rectangle(db, 0, 0, 297, 420);

  fs::path drawing = fs::path(arxtest::CupsServer::dir()) / "立面.dwg";
  CSettingPlotter plotter("LumoraTestPdf", "acad.ctb", &db, drawing.string());
  ASSERT_TRUE(plotter.SetMedia("A3"));
  std::string error;
  ASSERT_TRUE(plotter.PlotWindow({0, 0, 0}, {297, 420, 0}, true, &error)) << error;
  EXPECT_TRUE(plotter.files().empty());  // no plot file beside the drawing
  std::string job = arxtest::CupsServer::firstJob();
  ASSERT_FALSE(job.empty()) << "the print job never reached the printer";
  lumora::testing::OutsideChecks outside;
  if (outside.program("pdfinfo")) {
    EXPECT_TRUE(
        lumora::testing::ShellRun("pdfinfo " + lumora::testing::Quoted(job) + " | grep -q 'Page size: *842 x 1191 pts'")
            .ok())
        << "the portrait frame's job is not an A3 portrait page";
  }
}

// DOPRN as a draughtsman runs it: the host with the toolkit loaded, a frame with its symbol, the
// frame dialog answered "A3, to the printer"; the printer gets one job, nothing lands beside the
// drawing.
TEST(Printer, DoprnFromTheHostPrintsTheFrameOnThePrinter) {
  NEED_CUPS();
  fs::path dir = fs::path(arxtest::CupsServer::dir()) / "host";
  std::string out = runHost(dir, "[PlotBlockControl]\nCheckBlock=Y\n",
                            "PLINE\n0,0\n297,0\n297,420\n0,420\nC\nTEXT\n250,10\n2.5\n0\nDRAWING NO.\n\n"
                            "DOPRN\npaper=A3\noutput=输出到打印机\n\n");
  EXPECT_NE(out.find("[打印控制对话框]"), std::string::npos) << out;
  EXPECT_NE(out.find("1. 1 |  |  | 0.000,0.000 | 297.000,420.000"), std::string::npos) << out;
  EXPECT_NE(out.find(" 打印了 1 张图!"), std::string::npos) << out;
  EXPECT_FALSE(arxtest::CupsServer::firstJob().empty()) << "the print job never reached the printer";
}

}  // namespace

namespace {

// DMFPRN over two drawing files with the output "输出到打印机": each frame is a print job on the
// configured printer, on the paper chosen in the list, and nothing lands beside the drawings.
TEST(Printer, DmfprnSendsEveryTickedFrameToThePrinter) {
  NEED_CUPS();
  fs::path dir = fs::path(arxtest::CupsServer::dir()) / "many";
  fs::create_directories(dir);
  std::vector<fs::path> drawings{dir / "立面1.dxf", dir / "立面2.dxf"};
  for (const auto& path : drawings) {
    AcDbDatabase db;
    rectangle(db, 0, 0, 420, 297);
    // The symbol 2.5 high, (3.995 + 0.005) x 2.5 = 10 above the frame's bottom edge.
    auto* symbol = new AcDbText({350, 10, 0}, "DRAWING NO.", AcDbObjectId(), 2.5);
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
    ms->appendAcDbEntity(symbol);
    symbol->close();
    ms->close();
    ASSERT_EQ(db.dxfOut(path.c_str()), Acad::eOk);
  }
  std::string out = runHost(dir, "", "DMFPRN\n" + drawings[0].string() + "\n" + drawings[1].string() + "\n\n" +
                                        "frames.row=1,2\nframes[1,4]=A3\noutput=输出到打印机\n\n");
  EXPECT_NE(out.find("[多文件批打印]"), std::string::npos) << out;
  EXPECT_NE(out.find(" 打印了 2 张图!"), std::string::npos) << out;
  std::vector<std::string> jobs = arxtest::CupsServer::jobs();
  ASSERT_EQ(jobs.size(), 2u) << out;
  lumora::testing::OutsideChecks outside;
  if (outside.program("pdfinfo")) {
    for (const auto& job : jobs)
      EXPECT_TRUE(lumora::testing::ShellRun("pdfinfo " + lumora::testing::Quoted(job) +
                                            " | grep -q 'Page size: *1191 x 842 pts'")
                      .ok())
          << job << " is not an A3 landscape page";
  }
  for (const auto& path : drawings) {
    fs::path pdf = path.parent_path() / (path.stem().string() + "-0.pdf");
    EXPECT_FALSE(fs::exists(pdf)) << pdf;
  }
}

}  // namespace
