// The drawing's sheets in the host's window on a virtual display: a tab for model space and
// one for each layout; a sheet shows its paper with its viewports' views of model space at their
// scale, and model space comes back as it was left.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include "CadWindow.h"
#include "arx/AcDbEntities.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx/AcPlot.h"
#include "arx_test_support.h"

#include <filesystem>
#include <unistd.h>

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;

struct Rgb {
    int r, g, b;
};
Rgb At(const wxImage& im, int x, int y) { return {im.GetRed(x, y), im.GetGreen(x, y), im.GetBlue(x, y)}; }

// The reddest pixel within two pixels of a point of the view.
bool RedNear(const wxImage& im, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            if (x + dx < 0 || y + dy < 0 || x + dx >= im.GetWidth() || y + dy >= im.GetHeight()) continue;
            Rgb c = At(im, x + dx, y + dy);
            if (c.r > 180 && c.g < 120 && c.b < 120) return true;
        }
    return false;
}

TEST(LayoutTabs, ASheetShowsItsViewportsAtTheirScale) {
    AcDbDatabase db;
    // A red circle of radius 5 at the origin, seen on the sheet 10 times its size through a
    // viewport centred at (200, 140).
    auto* circle = new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 5);
    circle->setColorIndex(1);
    addToModelSpace(db, circle);
    AcDbDictionary* layouts = nullptr;
    ASSERT_EQ(arxGetLayoutDictionary(&db, layouts, AcDb::kForRead), Acad::eOk);
    layouts->close();
    auto* vp = new AcDbViewport;
    vp->setCenterPoint({200, 140, 0});
    vp->setWidth(200);
    vp->setHeight(150);
    vp->setViewCenter({0, 0});
    vp->setViewHeight(15);
    AcDbBlockTableRecord* ps = nullptr;
    ASSERT_EQ(acdbOpenObject(ps, db.paperSpaceId(), AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(ps->appendAcDbEntity(vp), Acad::eOk);
    vp->close();
    ps->close();

    auto* frame = new CadFrame(&db);
    ASSERT_TRUE(ShowAndWait(frame));
    EXPECT_EQ(frame->LayoutTabs(), (std::vector<std::string>{"模型", "Layout1"}));
    const AcGePoint3d modelCentre = frame->Canvas()->View().center();
    const double modelHeight = frame->Canvas()->View().height();

    ASSERT_TRUE(frame->ShowLayout("Layout1"));
    std::string ctab;
    resbuf v{};
    ASSERT_EQ(acedGetVar("CTAB", &v), RTNORM);
    ctab = v.resval.rstring;
    std::free(v.resval.rstring);
    EXPECT_EQ(ctab, "Layout1");
    ASSERT_TRUE(Repaint(frame->Canvas()));
    wxImage im = lumora::testing::GrabScreen(frame->Canvas());
    int x, y;
    // The circle's rightmost point: 50 sheet units right of the viewport's centre.
    frame->Canvas()->ScreenPoint({250, 140, 0}, x, y);
    EXPECT_TRUE(RedNear(im, x, y)) << x << "," << y;
    // Paper is white inside and beside the viewport, and grey off the A3 sheet.
    frame->Canvas()->ScreenPoint({200, 140, 0}, x, y);
    Rgb paper = At(im, x, y);
    EXPECT_GT(paper.r + paper.g + paper.b, 3 * 240);
    frame->Canvas()->ScreenPoint({-30, 140, 0}, x, y);
    Rgb off = At(im, std::max(x, 0), y);
    EXPECT_LT(off.r + off.g + off.b, 3 * 200);

    // Back on the model tab the view is as it was.
    ASSERT_TRUE(frame->ShowLayout("模型"));
    EXPECT_TRUE(frame->Canvas()->View().center().isEqualTo(modelCentre));
    EXPECT_DOUBLE_EQ(frame->Canvas()->View().height(), modelHeight);
    EXPECT_TRUE(frame->Canvas()->Space().isNull());
    DestroyAndWait(frame);
    ArxEditor::instance().setDatabase(nullptr);
}

// The window keeps its Latin text after plots of several drawings, one of them a window on a
// text far larger than FreeType scales: the tab "Layout1" shows its letters before and after.
TEST(LayoutTabs, TheWindowKeepsItsTextAfterAHugeTextIsPlotted) {
    AcDbDatabase db, other;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {100, 100, 0}));
    AcDbDictionary* layouts = nullptr;
    ASSERT_EQ(arxGetLayoutDictionary(&db, layouts, AcDb::kForRead), Acad::eOk);
    layouts->close();
    addToModelSpace(other, new AcDbText({0, 0, 0}, "HUGE", AcDbObjectId(), 100000));
    auto* frame = new CadFrame(&db);
    ASSERT_TRUE(ShowAndWait(frame));
    wxWindow* tab = wxWindow::FindWindowByLabel("Layout1", frame);
    ASSERT_NE(tab, nullptr);
    auto ink = [&] {
        EXPECT_TRUE(Repaint(tab));
        wxImage im = lumora::testing::GrabScreen(tab);
        int dark = 0;
        for (int y = 0; y < im.GetHeight(); ++y)
            for (int x = 0; x < im.GetWidth(); ++x) dark += im.GetRed(x, y) + im.GetGreen(x, y) + im.GetBlue(x, y) < 3 * 110;
        return dark;
    };
    const int before = ink();
    ASSERT_GT(before, 10);
    ArxPlotSettings huge;
    huge.useWindow = true;
    huge.windowMin = {15000, 20000, 0};
    huge.windowMax = {15400, 20300, 0};
    const std::string pdf =
        (std::filesystem::temp_directory_path() / ("arx_layout_gui_" + std::to_string(::getpid()) + ".pdf")).string();
    for (AcDbDatabase* d : {&other, &db, &other}) EXPECT_EQ(arxPlotPdf(d, pdf, d == &other ? huge : ArxPlotSettings{}), Acad::eOk);
    std::filesystem::remove(pdf);
    EXPECT_GT(ink(), before / 2);
    DestroyAndWait(frame);
    ArxEditor::instance().setDatabase(nullptr);
}

}  // namespace
