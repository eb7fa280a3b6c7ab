// The directory table in the host's window on a virtual display: its outline and rules show
// light on the dark ground where the table's fields put them, and follow a palette edit.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include "CadWindow.h"
#include "DirectoryTable.h"
#include "arx/AcEd.h"
#include "arx/AcPlot.h"
#include "arx/AcPropertyPalette.h"
#include "arx_test_support.h"

namespace {

using lumora::testing::Settle;

int BrightnessAt(CadFrame* f, const wxImage& im, const AcGePoint3d& p) {
    int x, y, best = 0;
    f->Canvas()->ScreenPoint(p, x, y);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            int u = x + dx, v = y + dy;
            if (u < 0 || v < 0 || u >= im.GetWidth() || v >= im.GetHeight()) continue;
            best = std::max(best, (im.GetRed(u, v) + im.GetGreen(u, v) + im.GetBlue(u, v)) / 3);
        }
    return best;
}

TEST(DirectoryWindow, TheTableIsDrawnAndFollowsAPaletteEdit) {
    ASSERT_TRUE(VoskCDirectoryTable::rxInit());
    AcDbDatabase db;
    auto* t = new VoskCDirectoryTable;  // 4 x 50 wide, two blocks 5 apart, 30 rows of 7
    t->setColorIndex(7);
    AcDbObjectId id = addToModelSpace(db, t);
    CadFrame* frame = new CadFrame(&db);
    frame->Show();
    Settle();
    frame->Canvas()->View().setView({202.5, -105, 0}, 240);
    frame->Canvas()->StoreView();  // the drawing keeps it, as ZOOM leaves it
    auto screen = [&] {
        frame->Canvas()->Refresh();
        frame->Canvas()->Update();
        Settle();
        return lumora::testing::GrabScreen(frame->Canvas());
    };
    wxImage im = screen();
    // Outline, the rules on both sides of the gap, a row rule (thin, so smoothed below full white);
    // the gap itself and a cell's inside stay dark.
    for (AcGePoint3d p : {AcGePoint3d(100, 0, 0), AcGePoint3d(405, -100, 0), AcGePoint3d(200, -150, 0),
                          AcGePoint3d(205, -150, 0), AcGePoint3d(355, -150, 0), AcGePoint3d(25, -70, 0)})
        EXPECT_GT(BrightnessAt(frame, im, p), 120) << p.x << "," << p.y;
    EXPECT_LT(BrightnessAt(frame, im, {202.5, -150, 0}), 80);
    EXPECT_LT(BrightnessAt(frame, im, {75, -158, 0}), 80);

    // Rows per block 20 through the palette: the bottom edge moves up to y = -140.
    ArxPropertyPalette palette;
    palette.show(id);
    ASSERT_TRUE(palette.edit(6, "20"));
    im = screen();
    EXPECT_GT(BrightnessAt(frame, im, {100, -140, 0}), 120);
    EXPECT_LT(BrightnessAt(frame, im, {100, -210, 0}), 80);
    frame->Destroy();
    Settle();
    ArxEditor::instance().setDatabase(nullptr);
}

}  // namespace
