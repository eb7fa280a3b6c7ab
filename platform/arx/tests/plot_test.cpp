// Plotting: the drawing's extents fill the picture, colours follow the palette with white
// plotted black, hidden layers stay off paper.
#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "arx/AcDbPlot.h"
#include "arx/AcPlot.h"
#include "arx/AcTextFaces.h"
#include "arx_test_support.h"
#include "sheet_fixture.h"
#include "testsupport/Process.h"

namespace fs = std::filesystem;

namespace {


unsigned pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST(Plot, ExtentsFillThePictureWithPaletteColours) {
    fs::path dir = fs::temp_directory_path() / ("arx_plot_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    AcDbDatabase db;
    ArxPlotSettings s;
    s.widthPx = 200;
    s.heightPx = 100;
    s.margin = 0;
    std::string png = (dir / "a.png").string();
    EXPECT_EQ(arxPlotPng(&db, png, s), Acad::eInvalidExtents);

    // A 200 × 100 frame in white (plotted black) and a red line through its middle.
    auto* frame = new AcDbPolyline;
    frame->addVertexAt(0, {0, 0});
    frame->addVertexAt(1, {200, 0});
    frame->addVertexAt(2, {200, 100});
    frame->addVertexAt(3, {0, 100});
    frame->setClosed(true);
    frame->setColorIndex(7);
    addToModelSpace(db, frame);
    auto* red = new AcDbLine({0, 50.5, 0}, {200, 50.5, 0});
    red->setColorIndex(1);
    addToModelSpace(db, red);
    ASSERT_EQ(arxPlotPng(&db, png, s), Acad::eOk);
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(img), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(img), 200);
    EXPECT_EQ(pixel(img, 100, 49), 0xFF0000u);  // drawing Y 50.5 is picture row 49.5
    EXPECT_EQ(pixel(img, 100, 25), 0xFFFFFFu);
    EXPECT_LT(pixel(img, 100, 99) & 0xFF, 0x80u);  // the frame's bottom edge, dark
    cairo_surface_destroy(img);

    // A window away from the drawing plots an empty sheet; a PDF page is written too.
    s.useWindow = true;
    s.windowMin = {1000, 1000, 0};
    s.windowMax = {1200, 1100, 0};
    ASSERT_EQ(arxPlotPng(&db, png, s), Acad::eOk);
    img = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_EQ(pixel(img, 100, 49), 0xFFFFFFu);
    cairo_surface_destroy(img);
    std::string pdf = (dir / "a.pdf").string();
    ASSERT_EQ(arxPlotPdf(&db, pdf, ArxPlotSettings{}), Acad::eOk);
    std::ifstream f(pdf, std::ios::binary);
    std::string head(4, '\0');
    f.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_EQ(arxPlotPng(&db, (dir / "no" / "such" / "dir.png").string(), ArxPlotSettings{}), Acad::eFileAccessErr);
    fs::remove_all(dir);
}

// The window's toolkit asks cairo for its Latin face as a fontconfig match. A plot of several
// open drawings, one of them a window on a text 100000 units tall (its glyphs far beyond what
// FreeType scales), draws every text and leaves that face, and the host's own, working: cairo
// keeps a face that once failed to scale failed for good, and the toolkit's face was the
// host's before, so every menu and tab lost its Latin text after such a plot.
TEST(Plot, PlotsOfSeveralDrawingsLeaveTheWindowsFacesWorking) {
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=en"));
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    ASSERT_NE(match, nullptr);
    std::unique_ptr<cairo_font_face_t, decltype(&cairo_font_face_destroy)> toolkit(
        cairo_ft_font_face_create_for_pattern(match), cairo_font_face_destroy);
    FcPatternDestroy(match);
    auto toolkitDraws = [&] {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 200, 40);
        cairo_t* cr = cairo_create(s);
        cairo_set_font_face(cr, toolkit.get());
        cairo_set_font_size(cr, 13);
        cairo_move_to(cr, 2, 20);
        cairo_show_text(cr, "File Edit 123");
        cairo_status_t st = cairo_status(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return st;
    };
    ASSERT_EQ(toolkitDraws(), CAIRO_STATUS_SUCCESS);
    EXPECT_NE(arxtext::faceRuns("F")[0].face, toolkit.get());

    fs::path dir = fs::temp_directory_path() / ("arx_plot_faces_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    AcDbDatabase a, b, c;
    for (AcDbDatabase* db : {&a, &b, &c}) {
        addToModelSpace(*db, new AcDbLine({0, 0, 0}, {400, 300, 0}));
        addToModelSpace(*db, new AcDbText({10, 10, 0}, "Latin 立柱 12", AcDbObjectId(), 20));
    }
    addToModelSpace(b, new AcDbText({0, 0, 0}, "HUGE", AcDbObjectId(), 100000));
    ArxPlotSettings huge;
    huge.widthPx = 400;
    huge.heightPx = 300;
    huge.margin = 0;
    huge.useWindow = true;  // on the H's left stem: ink across the whole picture
    huge.windowMin = {15000, 20000, 0};
    huge.windowMax = {15400, 20300, 0};
    for (int round = 0; round < 2; ++round)
        for (AcDbDatabase* db : {&a, &b, &c}) {
            ArxPlotReport report;
            std::string pdf = (dir / ("p" + std::to_string(round) + ".pdf")).string();
            EXPECT_EQ(arxPlotPdf(db, pdf, db == &b ? huge : ArxPlotSettings{}, &report), Acad::eOk) << report.error;
        }
    std::string png = (dir / "huge.png").string();
    ASSERT_EQ(arxPlotPng(&b, png, huge), Acad::eOk);
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    EXPECT_LT(pixel(img, 200, 150), 0x808080u);
    cairo_surface_destroy(img);

    EXPECT_EQ(toolkitDraws(), CAIRO_STATUS_SUCCESS);
    for (const auto& run : arxtext::faceRuns("Latin 立柱"))
        EXPECT_EQ(cairo_font_face_status(run.face), CAIRO_STATUS_SUCCESS) << run.text;
    ASSERT_EQ(arxPlotPng(&a, png, ArxPlotSettings{}), Acad::eOk);
    fs::remove_all(dir);
}

// A layout plots its sheet at 1:1: the A3 paper is the page, a sheet unit a millimetre from the
// printable area's corner (10 mm in from the paper's edges), and a viewport shows model space at
// its scale there.
TEST(Plot, ALayoutPlotsItsSheetAtOneToOne) {
    LUMORA_SKIP_UNLESS_PROGRAM("pdftotext");
    LUMORA_SKIP_UNLESS_PROGRAM("pdfinfo");
    fs::path dir = fs::temp_directory_path() / ("arx_plot_sheet_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    AcDbDatabase db;
    // Model space's (20, 10) at twice its size on the sheet's (250, 150).
    const AcDbObjectId layoutId = addSheetWithViewport(db);
    ASSERT_FALSE(layoutId.isNull());
    AcDbLayout* layout = nullptr;
    ASSERT_EQ(acdbOpenObject(layout, layoutId, AcDb::kForWrite), Acad::eOk);
    auto* v = acdbHostApplicationServices()->plotSettingsValidator();
    ASSERT_EQ(v->setPlotCfgName(layout, "PDF file", "A3"), Acad::eOk);
    ASSERT_EQ(v->setPlotType(layout, AcDbPlotSettings::kLayout), Acad::eOk);
    layout->close();
    acdbOpenObject(layout, layoutId, AcDb::kForRead);
    const std::string pdf = (dir / "sheet.pdf").string();
    ArxPlotReport report;
    ASSERT_EQ(arxPlotToFile(&db, layout, pdf, &report), Acad::eOk) << report.error;
    layout->close();
    EXPECT_EQ(pdfPageSize(pdf), "1191 x 842");
    const double mm = 72 / 25.4;
    EXPECT_NEAR(pdfWordLeft(pdf, "SHEET"), (10 + 100) * mm, 2);
    EXPECT_NEAR(pdfWordLeft(pdf, "MODEL"), (10 + 250) * mm, 2);  // the view's centre at the viewport's
    fs::remove_all(dir);
}

}  // namespace
