// Page setups: the validator keeps plot settings to what the devices offer, layouts, and a page
// plotted to a PDF file and to a printer of a private print server the test runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "arx/AcDbPlot.h"
#include "arx_test_support.h"
#include "cups_fixture.h"

namespace fs = std::filesystem;

namespace {

// The initializer is what matters: it registers the environment before main runs the tests, so the
// print server is set up ahead of the first test. GoogleTest owns and deletes the object, and the
// pointer is not read again.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new arxtest::CupsServer);

AcDbPlotSettingsValidator* validator() { return acdbHostApplicationServices()->plotSettingsValidator(); }

// Puts a closed w by h rectangle with its lower left corner at the origin into model space. Four
// vertices are enough, because setClosed supplies the side from (0, h) back to (0, 0).
void addFrame(AcDbDatabase& db, double w, double h) {
    auto* pl = new AcDbPolyline;
    pl->addVertexAt(0, {0, 0});
    pl->addVertexAt(1, {w, 0});
    pl->addVertexAt(2, {w, h});
    pl->addVertexAt(3, {0, h});
    pl->setClosed(true);
    addToModelSpace(db, pl);
}

}  // namespace

// Walks one settings object through accepted and refused values. The steps build on each other:
// the A4 chosen first is still expected after the refusals and after the device is set again
// without a paper.
TEST(PageSetup, ValidatorTakesOnlyWhatTheDevicesOffer) {
    auto* v = validator();
    std::vector<std::string> devices, sheets, media;
    v->refreshLists(nullptr);
    v->plotDeviceList(devices);
    // At least two, not exactly two, because printers of the print server may follow the built-in
    // devices.
    ASSERT_GE(devices.size(), 2u);
    EXPECT_EQ(devices[0], "None");
    EXPECT_EQ(devices[1], "PDF file");

    AcDbPlotSettings ps(true);
    ASSERT_EQ(v->setPlotCfgName(&ps, "PDF file", "A4"), Acad::eOk);
    double w, h, l, b, r, t;
    ps.getPlotPaperSize(w, h);
    ps.getPlotPaperMargins(l, b, r, t);
    // One comparison covers paper and margins: A4 is held long side across, 297 wide and 210 high,
    // with 5 on each side.
    EXPECT_EQ(std::vector<double>({w, h, l, b, r, t}), std::vector<double>({297, 210, 5, 5, 5, 5}));
    v->canonicalMediaNameList(&ps, media);
    EXPECT_EQ(std::vector<std::string>(media.begin(), media.begin() + 5),
              std::vector<std::string>({"A0", "A1", "A2", "A3", "A4"}));

    // Refusals leave the settings as they were.
    const AcDbPlotSettings::Data before = ps.data();
    EXPECT_EQ(v->setPlotCfgName(&ps, "No such printer"), Acad::eInvalidInput);
    EXPECT_EQ(v->setPlotCfgName(&ps, "pdf file"), Acad::eInvalidInput);  // device names keep their case
    EXPECT_EQ(v->setCanonicalMediaName(&ps, "B5"), Acad::eInvalidInput);
    EXPECT_EQ(v->setCurrentStyleSheet(&ps, "screen.ctb"), Acad::eInvalidInput);
    // The corners (0, 0) and (100, 0) span a width but no height, so there is no area to plot.
    EXPECT_EQ(v->setPlotWindowArea(&ps, 0, 0, 100, 0), Acad::eInvalidInput);
    // Quarter turns are numbered from 0, with 90 degrees as 1, so 4 is one past 270 degrees.
    EXPECT_EQ(v->setPlotRotation(&ps, AcDbPlotSettings::PlotRotation(4)), Acad::eInvalidInput);
    // Comparing the whole data catches a refused call that changed some fields before it failed.
    EXPECT_TRUE(ps.data() == before);

    // A style sheet differing only in case is the listed one.
    EXPECT_EQ(v->setCurrentStyleSheet(&ps, "MONOCHROME.CTB"), Acad::eOk);
    EXPECT_STREQ(ps.currentStyleSheet(), "monochrome.ctb");
    // A device given without a paper keeps the paper it offers too.
    EXPECT_EQ(v->setPlotCfgName(&ps, "PDF file"), Acad::eOk);
    EXPECT_STREQ(ps.canonicalMediaName(), "A4");
    // Corners in any order give the same window.
    EXPECT_EQ(v->setPlotWindowArea(&ps, 50, 40, 10, 20), Acad::eOk);
    double x0, y0, x1, y1;
    ps.getPlotWindowArea(x0, y0, x1, y1);
    // The corners (50, 40) and (10, 20) come back as the lowest x and y, then the highest: 10, 20,
    // 50, 40.
    EXPECT_EQ(std::vector<double>({x0, y0, x1, y1}), std::vector<double>({10, 20, 50, 40}));
}

TEST(PageSetup, SettingsInTheDrawingChangeOnlyOpenForWrite) {
    AcDbDatabase db;
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(arxGetPlotSettingsDictionary(&db, dict, AcDb::kForWrite), Acad::eOk);
    auto* ps = new AcDbPlotSettings(true);
    ps->setPlotSettingsName("MINE");
    AcDbObjectId id;
    ASSERT_EQ(dict->setAt("MINE", ps, id), Acad::eOk);
    // Closing the setup and its dictionary ends the write access, so the pointer below holds the
    // setup for reading only.
    ps->close();
    dict->close();

    AcDbObjectPointer<AcDbPlotSettings> rd(id, AcDb::kForRead);
    ASSERT_TRUE(rd);
    EXPECT_EQ(validator()->setPlotType(rd.object(), AcDbPlotSettings::kWindow), Acad::eNotOpenForWrite);
    EXPECT_EQ(validator()->setPlotCfgName(rd.object(), "PDF file", "A1"), Acad::eNotOpenForWrite);
    // Nothing set a plot type before, so extents is the initial value and shows that the refused
    // call left it alone.
    EXPECT_EQ(rd->plotType(), AcDbPlotSettings::kExtents);
}

TEST(PageSetup, LayoutsAreMadeOnceAndTakeAPageSetupButNotItsName) {
    AcDbDatabase db;
    auto* lm = acdbHostApplicationServices()->layoutManager();
    AcDbObjectId model = lm->findLayoutNamed("model", &db);  // names without case
    ASSERT_FALSE(model.isNull());
    // The same id for another spelling shows that a repeated lookup finds the first layout instead
    // of making a second.
    EXPECT_EQ(lm->findLayoutNamed("Model", &db), model);
    EXPECT_FALSE(lm->findLayoutNamed("Layout1", &db).isNull());
    EXPECT_TRUE(lm->findLayoutNamed("Layout9", &db).isNull());
    EXPECT_EQ(lm->setCurrentLayout("Layout9", &db), Acad::eKeyNotFound);
    ASSERT_EQ(lm->setCurrentLayout("LAYOUT1", &db), Acad::eOk);
    std::string active;
    lm->getActiveLayoutName(active, &db);
    // The active name is the layout's own spelling, not the "LAYOUT1" it was asked for by.
    EXPECT_EQ(active, "Layout1");

    AcDbPlotSettings ps(true);
    ps.setPlotSettingsName("ZQPLOT");
    validator()->setPlotCfgName(&ps, "PDF file", "A1");
    AcDbObjectPointer<AcDbLayout> l(model, AcDb::kForWrite);
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->modelType());
    EXPECT_EQ(l->getBlockTableRecordId(), db.modelSpaceId());
    ASSERT_EQ(l->copyFrom(&ps), Acad::eOk);
    EXPECT_STREQ(l->layoutName(), "Model");
    EXPECT_STREQ(l->plotSettingsName(), "");
    // The paper proves that the copy took place, while the two checks above show that the layout
    // kept its name and did not take "ZQPLOT".
    EXPECT_STREQ(l->canonicalMediaName(), "A1");
}

TEST(PageSetup, PlotToFileTurnsThePaperAndRefusesNonPrinters) {
    LUMORA_SKIP_UNLESS_PROGRAM("pdfinfo");
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("arx_pagesetup_" + std::to_string(getpid()));
    fs::create_directories(dir);
    AcDbDatabase db;
    addFrame(db, 200, 400);
    AcDbPlotSettings ps(true);
    auto* v = validator();
    ASSERT_EQ(v->setPlotCfgName(&ps, "PDF file", "A3"), Acad::eOk);
    v->setPlotWindowArea(&ps, 0, 0, 200, 400);
    v->setPlotType(&ps, AcDbPlotSettings::kWindow);
    std::string pdf = (dir / "a.pdf").string();
    ASSERT_EQ(arxPlotToFile(&db, &ps, pdf), Acad::eOk);
    // Page sizes are in points, 72 to an inch: 420 mm * 72 / 25.4 is 1190.6 and 297 mm gives
    // 841.9, rounded to 1191 x 842.
    EXPECT_EQ(pdfPageSize(pdf), "1191 x 842");  // A3 as stored, long side across
    v->setPlotRotation(&ps, AcDbPlotSettings::k90degrees);
    ASSERT_EQ(arxPlotToFile(&db, &ps, pdf), Acad::eOk);
    EXPECT_EQ(pdfPageSize(pdf), "842 x 1191");  // turned for the portrait window

    ArxPlotReport report;
    // The settings still name "PDF file", which writes files and is no printer, so plotting to a
    // device is refused and the report says why.
    EXPECT_EQ(arxPlotToDevice(&db, &ps, "t", &report), Acad::eInvalidInput);
    EXPECT_FALSE(report.error.empty());
    fs::remove_all(dir);
}

TEST(PageSetup, PrintsThroughCups) {
    // A non-empty skip text is the reason the print server cannot be used, and it becomes the skip
    // message.
    if (!arxtest::CupsServer::skip().empty()) GTEST_SKIP() << arxtest::CupsServer::skip();
    std::string error;
    std::vector<ArxPrinter> printers = arxPrinters(&error);
    ASSERT_EQ(printers.size(), 1u) << error;
    EXPECT_EQ(printers[0].name, "LumoraTestPdf");
    EXPECT_TRUE(printers[0].isDefault);
    EXPECT_FALSE(printers[0].remote);

    auto* v = validator();
    // Reads the devices anew, so that the list includes the test server's queue after the two
    // built-in ones.
    v->refreshLists(nullptr);
    std::vector<std::string> devices;
    v->plotDeviceList(devices);
    EXPECT_EQ(devices, std::vector<std::string>({"None", "PDF file", "LumoraTestPdf"}));

    AcDbDatabase db;
    addFrame(db, 400, 200);
    AcDbPlotSettings ps(true);
    // The test queue describes no papers: the ISO table stands in.
    ASSERT_EQ(v->setPlotCfgName(&ps, "LumoraTestPdf", "A3"), Acad::eOk);
    ArxPlotReport report;
    ASSERT_EQ(arxPlotToDevice(&db, &ps, "frame", &report), Acad::eOk) << report.error;
    // An eOk from the plot does not show that anything was printed, so the test looks for the job
    // on the printer's side.
    std::string job = arxtest::CupsServer::firstJob();
    ASSERT_FALSE(job.empty()) << "the print job never reached the printer";
    lumora::testing::OutsideChecks outside;
    // Only the page size needs pdfinfo; the checks above hold without it. The frame is wider than
    // high, so A3 stays long side across without a rotation.
    if (outside.program("pdfinfo")) {
        EXPECT_EQ(pdfPageSize(job), "1191 x 842");
    }
}
