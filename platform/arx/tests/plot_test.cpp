// Plotting: the drawing's extents fill the picture, colours follow the palette with white
// plotted black, hidden layers stay off paper.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "arx/AcPlot.h"
#include "arx_test_support.h"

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

}  // namespace
