// Printing frames on a printer of a private print server, and PINFO listing that printer.
#include <gtest/gtest.h>

#include <filesystem>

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

#define NEED_CUPS() \
  if (!arxtest::CupsServer::skip().empty()) GTEST_SKIP() << arxtest::CupsServer::skip()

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
  SettingPlotter plotter("LumoraTestPdf", "acad.ctb", &db, drawing.string());
  ASSERT_TRUE(plotter.setMedia("A3"));
  std::string error;
  ASSERT_TRUE(plotter.plotWindow({0, 0, 0}, {297, 420, 0}, true, &error)) << error;
  EXPECT_TRUE(plotter.files().empty());  // no plot file beside the drawing
  std::string job = arxtest::CupsServer::firstJob();
  ASSERT_FALSE(job.empty()) << "the print job never reached the printer";
  std::string pdfinfo = "pdfinfo '" + job + "' 2>/dev/null | grep -c 'Page size: *842 x 1191 pts'";
  if (std::system("pdfinfo -v >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(pdfinfo.c_str()), 0) << "the portrait frame's job is not an A3 portrait page";
  }
}

}  // namespace
