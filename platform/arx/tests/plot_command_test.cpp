// PLOT from a script: a sheet, a scale, a part of the drawing and pen weights by colour, to a
// PDF, a PNG and a printer of a private print server; the plot changes nothing in the drawing.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcPlotJob.h"
#include "arx_test_support.h"
#include "command_cases.h"
#include "cups_fixture.h"
#include "sheet_fixture.h"
#include "testsupport/Process.h"
#include "winapi/Profile.h"
#include "winapi/Registry.h"

namespace fs = std::filesystem;

namespace {

const auto* g_env = ::testing::AddGlobalTestEnvironment(new arxtest::CupsServer);

// The host's settings in a file of the test's own, so that pen weights are kept there.
struct OwnSettings {
    cases::TempDir dir;
    OwnSettings() {
        arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(dir.path / "registry.txt"), "Lumora", "cadhost"));
    }
    ~OwnSettings() { arxSetAppProfile(nullptr); }
};


// The dark pixels of a picture's row and column through a point.
struct Picture {
    cairo_surface_t* s;
    explicit Picture(const std::string& png) : s(cairo_image_surface_create_from_png(png.c_str())) {}
    ~Picture() { cairo_surface_destroy(s); }
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(s); }
    int height() const { return cairo_image_surface_get_height(s); }
    bool dark(int x, int y) const { return (rgb(x, y) & 0xFF) < 128; }
    unsigned rgb(int x, int y) const {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        return row[x] & 0xFFFFFF;
    }
    // Not the paper's white; blue as a style table's blue plots.
    bool inked(int x, int y) const { return rgb(x, y) != 0xFFFFFF; }
    bool blue(int x, int y) const { return (rgb(x, y) & 0xFF) > 150 && (rgb(x, y) >> 16) < 100; }
    // The first and last dark pixel along the row.
    std::pair<int, int> darkAlongRow(int y) const {
        int first = -1, last = -1;
        for (int x = 0; x < width(); ++x)
            if (dark(x, y)) last = x, first = first < 0 ? x : first;
        return {first, last};
    }
    int darkInColumn(int x) const {
        int n = 0;
        for (int y = 0; y < height(); ++y) n += dark(x, y);
        return n;
    }
};

class PlotCommand : public ::testing::Test {
protected:
    void SetUp() override { ArxEditor::instance().setDatabase(&db); }
    void TearDown() override {
        ArxEditor::instance().clearAnswers();
        ArxEditor::instance().setDatabase(nullptr);
    }
    // PLOT's answers: layout, device, sheet, orientation, area (with the window's corners),
    // scale, style table, pens and, to a file, its name, then yes.
    void plot(const std::vector<std::string>& answers) {
        std::vector<std::string> lines{"PLOT"};
        lines.insert(lines.end(), answers.begin(), answers.end());
        lines.push_back("Y");
        cases::type(lines);
    }
    AcDbDatabase db;
    OwnSettings settings;
    cases::TempDir dir;
};

// A 100-unit square at 1:1 on A4 at 254 dots an inch (10 to a millimetre) is 1000 dots wide,
// at 1:2 half that; a plot changes nothing in the drawing but the page setup it keeps in the
// layout, one step of U each.
TEST_F(PlotCommand, ScalesPlotMillimetresToDrawingUnits) {
    cases::type({"RECTANG", "0,0", "100,100"});
    db.markSaved();
    const int steps = db.numUndoGroups();
    for (const auto& [scale, dots] : std::vector<std::pair<std::string, int>>{{"1:1", 1000}, {"1:2", 500}, {"2:1", 2000}}) {
        const std::string png = (dir.path / ("s" + scale.substr(0, 1) + scale.substr(2) + ".png")).string();
        plot({"Model", "PNG file", "254", "A3", "L", "E", scale, "acad.ctb", ".", png});
        Picture p(png);
        ASSERT_TRUE(p.ok()) << scale << "\n" << ArxEditor::instance().transcript();
        // A3 landscape: 420 × 297 mm.
        EXPECT_EQ(p.width(), 4200);
        EXPECT_EQ(p.height(), 2970);
        auto [left, right] = p.darkAlongRow(p.height() / 2);
        EXPECT_NEAR(right - left, dots, 3) << scale;
    }
    EXPECT_TRUE(db.isModified());
    EXPECT_EQ(db.numUndoGroups(), steps + 3);
    const AcDbObjectId model = acdbHostApplicationServices()->layoutManager()->findLayoutNamed("Model", &db);
    auto* kept = AcDbLayout::cast(db.peek(model.handle()));
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->canonicalMediaName(), "A3");
    EXPECT_EQ(kept->plotType(), AcDbPlotSettings::kWindow) << "2:1 plots the window it gives";
    for (int i = 0; i < 3; ++i) cases::type({"U"});
    EXPECT_EQ(db.numUndoGroups(), steps);
}

// Pen weights by colour: the red line 1 mm, the white one left at the thinnest; kept with the
// style table for the next plot, whose default they are.
TEST_F(PlotCommand, PenWeightsByColour) {
    cases::type({"LINE", "0,0", "100,0", "", "LINE", "0,50", "100,50", "", "SETVAR", "CECOLOR", "1"});
    addToModelSpace(db, [] {
        auto* l = new AcDbLine({0, 100, 0}, {100, 100, 0});
        l->setColorIndex(1);
        return l;
    }());
    const std::string png = (dir.path / "pens.png").string();
    plot({"Model", "PNG file", "254", "A4", "L", "W", "-10,-10", "110,110", "1:1", "acad.ctb", "1=1", png});
    Picture p(png);
    ASSERT_TRUE(p.ok()) << ArxEditor::instance().transcript();
    // Down a column through the middle: the red line 1 mm (10 dots) thick, the others a dot or two.
    const int column = p.width() / 2;
    int runs = 0, thickest = 0, thinnest = 1 << 20, run = 0;
    for (int y = 0; y <= p.height(); ++y) {
        if (y < p.height() && p.dark(column, y)) {
            ++run;
            continue;
        }
        if (run) ++runs, thickest = std::max(thickest, run), thinnest = std::min(thinnest, run);
        run = 0;
    }
    EXPECT_EQ(runs, 3);
    EXPECT_NEAR(thickest, 10, 1);
    EXPECT_LE(thinnest, 2);
    EXPECT_EQ(arxPenWeightsText(arxPenWeights("acad.ctb")), "1=1");
    ArxPlotJob again(&db);
    EXPECT_EQ(arxPenWeightsText(again.choice().pens), "1=1");
}

// To a PDF of the sheet turned as asked, of the limits; and to the print server's printer.
TEST_F(PlotCommand, ToAPdfAndToAPrinter) {
    cases::type({"RECTANG", "0,0", "50,50"});
    const std::string pdf = (dir.path / "图.pdf").string();
    plot({"Model", "PDF file", "A4", "P", "L", "F", "monochrome.ctb", "", pdf});
    ASSERT_TRUE(fs::exists(pdf)) << ArxEditor::instance().transcript();
    lumora::testing::OutsideChecks outside;
    if (outside.program("pdfinfo")) {
        EXPECT_EQ(pdfPageSize(pdf), "595 x 842");
    }
    if (!arxtest::CupsServer::skip().empty()) GTEST_SKIP() << arxtest::CupsServer::skip();
    acdbHostApplicationServices()->plotSettingsValidator()->refreshLists(nullptr);
    arxtest::CupsServer::clearJobs();
    plot({"Model", "LumoraTestPdf", "A3", "L", "E", "F", "acad.ctb", ""});
    EXPECT_NE(ArxEditor::instance().transcript().find("已将打印作业送到打印机 LumoraTestPdf"), std::string::npos)
        << ArxEditor::instance().transcript();
    ASSERT_EQ(arxtest::CupsServer::jobs().size(), 1u);
}

// A layout plots its sheet with the views of model space its viewports show: at 1:1 the A3
// paper is the page, a sheet unit a millimetre from the printable area's corner (10 mm in); at
// another scale round the paper's centre, whatever model space holds; of its extents, round
// what it draws.
TEST_F(PlotCommand, ALayoutPlotsItsSheetWithItsViewports) {
    LUMORA_SKIP_UNLESS_PROGRAM("pdftotext");
    LUMORA_SKIP_UNLESS_PROGRAM("pdfinfo");
    ASSERT_FALSE(addSheetWithViewport(db).isNull());
    const std::string pdf = (dir.path / "sheet.pdf").string();
    plot({"Layout1", "PDF file", "A3", "L", "L", "1:1", "acad.ctb", "", pdf});
    ASSERT_TRUE(fs::exists(pdf)) << ArxEditor::instance().transcript();
    EXPECT_EQ(pdfPageSize(pdf), "1191 x 842");
    const double mm = 72 / 25.4;
    EXPECT_NEAR(pdfWordLeft(pdf, "SHEET"), (10 + 100) * mm, 2);
    EXPECT_NEAR(pdfWordLeft(pdf, "MODEL"), (10 + 250) * mm, 2);
    // At 1:2 round the paper's centre, (200, 138.5) on the sheet, at the page's centre (595.5 pt):
    // the sheet's x 100 is 50 mm left of it, the viewport's centre 25 mm right. Its display is
    // its paper too (the sheet is not the current layout, whose view the view variables are); its
    // extents, the text at x 100 to the viewport's right edge at x 300, have the same centre.
    for (const char* area : {"L", "D", "E"}) {
        const std::string half = (dir.path / (std::string("half") + area + ".pdf")).string();
        plot({"Layout1", "PDF file", "A3", "L", area, "1:2", "acad.ctb", "", half});
        ASSERT_TRUE(fs::exists(half)) << ArxEditor::instance().transcript();
        EXPECT_NEAR(pdfWordLeft(half, "SHEET"), 595.5 - 50 * mm, 2) << area;
        EXPECT_NEAR(pdfWordLeft(half, "MODEL"), 595.5 + 25 * mm, 2) << area;
    }
}

// The pens hold inside a sheet's viewports: model space's red line, seen at twice its size, is
// drawn 1 mm wide on the paper like a red line of the sheet itself.
TEST_F(PlotCommand, PensHoldInsideASheetsViewports) {
    ASSERT_FALSE(addSheetWithViewport(db).isNull());
    auto* red = new AcDbLine({0, 10, 0}, {15, 10, 0});  // the sheet's (210..240, 150)
    red->setColorIndex(1);
    addToModelSpace(db, red);
    const std::string png = (dir.path / "pens.png").string();
    plot({"Layout1", "PNG file", "254", "A3", "L", "E", "1:1", "acad.ctb", "1=1", png});
    Picture p(png);
    ASSERT_TRUE(p.ok()) << ArxEditor::instance().transcript();
    // Down the column of the sheet's x 225 (10 dots a millimetre, 10 mm in): the viewport's thin
    // borders and the red line, 10 dots thick.
    const int column = (10 + 225) * 10;
    int thickest = 0, run = 0;
    for (int y = 0; y <= p.height(); ++y) {
        if (y < p.height() && p.dark(column, y)) ++run;
        else thickest = std::max(thickest, run), run = 0;
    }
    EXPECT_NEAR(thickest, 10, 1);
}

// A sheet offers its own page setup first. Of a drawing of another program (written by ezdxf),
// whose sheet "剖面" CAD did not leave current, on a full-bleed A2 of its own: the job offers that
// paper, landscape, the whole sheet at 1:1, and the plot with the answers as offered is a
// 594 × 420 mm page with the sheet's x 450 (its text) 450 mm from the paper's left edge.
TEST_F(PlotCommand, ASheetOffersItsOwnPageSetupFirst) {
    LUMORA_SKIP_UNLESS_PYTHON_MODULE("ezdxf");
    LUMORA_SKIP_UNLESS_PROGRAM("pdfinfo");
    const auto written =
        lumora::testing::RunPython(LUMORA_TEST_DATA_DIR "/ezdxf_plots.py sheets " + lumora::testing::Quoted(dir.path));
    ASSERT_TRUE(written.ok()) << written.said();
    AcDbDatabase sheets(false);
    ASSERT_EQ(arxDxfIn(&sheets, (dir.path / "sheets.dxf").string()), Acad::eOk);
    ArxEditor::instance().setDatabase(&sheets);
    ArxPlotJob job(&sheets);
    job.setDevice("PDF file");
    job.setLayout("剖面");
    const ArxPlotJob::Choice& c = job.choice();
    EXPECT_EQ(c.media.rfind("ISO_full_bleed_A2_(594.00_x_420.00_MM)", 0), 0u) << c.media;
    EXPECT_EQ(job.papers().front(), c.media);
    EXPECT_TRUE(c.landscape);
    EXPECT_EQ(c.area, ArxPlotJob::Area::kLayout);
    EXPECT_EQ(job.areas().front(), ArxPlotJob::Area::kLayout);
    EXPECT_FALSE(c.fit);
    EXPECT_EQ(ArxPlotJob::scaleText(c.paperMm, c.units), "1:1");
    const std::string pdf = (dir.path / "剖面.pdf").string();
    plot({"剖面", "PDF file", "", "", "", "", "", "", pdf});
    ASSERT_TRUE(fs::exists(pdf)) << ArxEditor::instance().transcript();
    EXPECT_EQ(pdfPageSize(pdf), "1684 x 1191");
    lumora::testing::OutsideChecks outside;
    if (outside.program("pdftotext")) {
        EXPECT_NEAR(pdfWordLeft(pdf, "SECTION"), 450 * 72 / 25.4, 2);
    }
    ArxEditor::instance().setDatabase(&db);
}

// A sheet plots with the style table its page setup names where the drawing's folder has it (of
// another program: ezdxf writes it): model space's red line, seen at 1:1, blue and 1 mm wide on
// the paper; a table that is nowhere is named, and the plot takes a table of the host's.
TEST_F(PlotCommand, ASheetPlotsWithTheDrawingsOwnStyleTable) {
    if (lumora::testing::ShellRun("/usr/bin/python3 -c 'import ezdxf'").status != 0)
        GTEST_SKIP() << "ezdxf is not installed";
    const auto written = lumora::testing::ShellRun("/usr/bin/python3 " LUMORA_TEST_DATA_DIR "/ezdxf_plots.py styles " +
                                                   dir.path.string());
    ASSERT_EQ(written.status, 0) << written.err;
    ArxPlotStyleTable table;
    ASSERT_TRUE(arxReadPlotStyleTable((dir.path / "facade.ctb").string(), table));
    EXPECT_EQ(table.colours, (std::map<int, unsigned>{{1, 0x0000FF}}));
    EXPECT_EQ(table.weights, (std::map<int, double>{{1, 1.0}}));
    for (const char* name : {"own_style", "elsewhere/missing_style"}) {
        SCOPED_TRACE(name);
        AcDbDatabase sheets(false);
        const fs::path file = dir.path / (std::string(name) + ".dxf");
        ASSERT_EQ(arxDxfIn(&sheets, file.string()), Acad::eOk);
        sheets.setFileName(file.string());
        ArxEditor::instance().setDatabase(&sheets);
        ArxEditor::instance().clearTranscript();
        const std::string png = (dir.path / (std::string(name) + ".png")).string();  // beside the drawing
        // The sheet's own page setup as offered: A3, its layout at 1:1, its style table.
        plot({"立面", "PNG file", "254", "", "", "", "", "", "", png});
        const std::string said = ArxEditor::instance().transcript();
        Picture p(png);
        ASSERT_TRUE(p.ok()) << said;
        // Down the column of the sheet's x 200 (10 mm in): the line, from x 100 to 300 at y 100.
        const int column = (10 + 200) * 10;
        int run = 0, blue = 0;
        for (int y = 0; y < p.height(); ++y)
            if (p.inked(column, y)) ++run, blue += p.blue(column, y);
        if (std::string(name) == "own_style") {
            EXPECT_NEAR(run, 10, 2) << said;
            EXPECT_GE(blue, run - 2) << "drawn in the table's blue";
            EXPECT_EQ(said.find("打印样式表 facade.ctb"), std::string::npos) << said;
        } else {
            EXPECT_LE(run, 2);
            EXPECT_NE(said.find("布局 立面 的打印样式表 missing.ctb 在图形所在的文件夹中没有, 按 acad.ctb 打印。"),
                      std::string::npos)
                << said;
        }
    }
    // A table beside the drawing that cannot be read is named with why, and the plot says which
    // table it takes: the red line comes out red, as drawn.
    {
        std::ofstream broken(dir.path / "facade.ctb", std::ios::binary | std::ios::trunc);
        broken << "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec" << std::string(200, 'x');
    }
    AcDbDatabase sheets(false);
    const fs::path file = dir.path / "own_style.dxf";
    ASSERT_EQ(arxDxfIn(&sheets, file.string()), Acad::eOk);
    sheets.setFileName(file.string());
    ArxEditor::instance().setDatabase(&sheets);
    std::string why;
    ArxPlotStyleTable none;
    ASSERT_FALSE(arxReadPlotStyleTable((dir.path / "facade.ctb").string(), none, &why));
    EXPECT_EQ(why, "打印样式表的长度无效");
    const std::string problem =
        "打印样式表 " + (dir.path / "facade.ctb").string() + " 无法读取 (" + why + "), 按 acad.ctb (颜色按图形) 打印。";
    ArxPlotJob job(&sheets);
    job.setLayout("立面");
    EXPECT_EQ(job.styleTableNote(), problem);
    EXPECT_EQ(job.styleSheetProblem(), problem);
    ArxEditor::instance().clearTranscript();
    const std::string png = (dir.path / "unreadable_style.png").string();
    plot({"立面", "PNG file", "254", "", "", "", "", "", "", png});
    const std::string said = ArxEditor::instance().transcript();
    EXPECT_NE(said.find(problem), std::string::npos) << said;
    Picture p(png);
    ASSERT_TRUE(p.ok()) << said;
    int run = 0, blue = 0;
    for (int y = 0; y < p.height(); ++y)
        if (p.inked((10 + 200) * 10, y)) ++run, blue += p.blue((10 + 200) * 10, y);
    EXPECT_GT(run, 0) << said;
    EXPECT_EQ(blue, 0);
    ArxEditor::instance().setDatabase(&db);
}

// The file a plot proposes is named after its drawing and layout: two drawings never saved do
// not share one, and a saved drawing's goes beside it.
TEST_F(PlotCommand, TheProposedFileIsTheDrawingsAndTheLayouts) {
    std::vector<std::string> proposed;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(acDocManager->appContextNewDocument(), Acad::eOk);
        ArxPlotJob job(acDocManager->curDocument()->database());
        job.setDevice("PDF file");
        proposed.push_back(fs::path(job.proposedFile()).filename().string());
        EXPECT_EQ(proposed.back(), fs::path(acDocManager->curDocument()->docTitle()).stem().string() + "-Model.pdf");
    }
    EXPECT_NE(proposed[0], proposed[1]);
    db.setFileName((dir.path / "立面图.dxf").string());
    ArxPlotJob saved(&db);
    saved.setDevice("PNG file");
    EXPECT_EQ(saved.proposedFile(), (dir.path / "立面图-Model.png").string());
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(&db);
}

// What a user types for scales and pens, and what is refused.
TEST(PlotChoices, ScalesAndPensAsTyped) {
    struct {
        const char* typed;
        bool ok;
        double mm, units;
    } scales[] = {{"1:100", true, 1, 100}, {"1=50", true, 1, 50}, {" 2 : 1 ", true, 2, 1}, {"1:0", false, 0, 0},
                  {"100", false, 0, 0},    {"a:b", false, 0, 0},  {"-1:5", false, 0, 0}};
    for (const auto& s : scales) {
        double mm = 0, units = 0;
        EXPECT_EQ(ArxPlotJob::parseScale(s.typed, mm, units), s.ok) << s.typed;
        if (s.ok) {
            EXPECT_EQ(std::make_pair(mm, units), std::make_pair(s.mm, s.units)) << s.typed;
        }
    }
    EXPECT_EQ(ArxPlotJob::scaleText(1, 100), "1:100");
    EXPECT_EQ(ArxPlotJob::scaleText(5, 1), "5:1");
    std::map<int, double> pens;
    EXPECT_TRUE(arxParsePenWeights("1=0.5 7=0.25", pens));
    EXPECT_EQ(arxPenWeightsText(pens), "1=0.5 7=0.25");
    for (const char* bad : {"0=0.5", "256=0.5", "1=0", "1=3", "1=x", "1:0.5", "1=0.5mm"}) {
        std::map<int, double> kept{{2, 0.3}};
        EXPECT_FALSE(arxParsePenWeights(bad, kept)) << bad;
        EXPECT_EQ(kept.size(), 1u) << "a refused list leaves the pens as they were: " << bad;
    }
}

}  // namespace
