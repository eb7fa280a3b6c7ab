// The directory table in the host's window on a virtual display: its outline and rules show
// light on the dark ground where the table's fields put them, and follow a palette edit; picked
// with the pointer it shows its grips and the property palette, a grip dragged with the pointer
// and a value changed in the palette change its rows, and U takes each back.
#include <gtest/gtest.h>
#include <testsupport/WxScript.h>
#include <testsupport/WxTestEnvironment.h>

#include "CadWindow.h"
#include "PropertyPane.h"
#include "DirectoryDialogs.h"
#include "DirectoryTable.h"
#include "arx/AcEd.h"
#include "arx/AcPlot.h"
#include "arx/AcPropertyPalette.h"
#include "arx_test_support.h"

#include <wx/grid.h>

#include <set>

// Last: the X headers define names (None, Status) that the others use.
#include "GuiScript.h"

namespace {

using lumora::testing::WaitIdle;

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

// A default table (4 x 50 wide, two blocks 5 apart, 30 rows of 7: 405 x 210) in the window,
// the view on it as ZOOM leaves it in the drawing.
struct DirectoryWindow : ::testing::Test {
    AcDbDatabase db;
    AcDbObjectId id;
    CadFrame* frame = nullptr;
    void SetUp() override {
        ASSERT_TRUE(VoskCDirectoryTable::rxInit());
        auto* t = new VoskCDirectoryTable;
        t->setColorIndex(7);
        id = addToModelSpace(db, t);
        ArxEditor::instance().pickFirst.clear();  // nothing selected from a drawing gone before
        frame = new CadFrame(&db);
        ASSERT_TRUE(lumora::testing::ShowAndWait(frame));
        view(240);
    }
    void TearDown() override {
        ArxEditor::instance().pickFirst.clear();
        lumora::testing::DestroyAndWait(frame);
        ArxEditor::instance().setDatabase(nullptr);
    }
    void view(double height) {
        frame->Canvas()->View().setView({202.5, -105, 0}, height);
        frame->Canvas()->StoreView();
    }
    wxImage screen() {
        EXPECT_TRUE(lumora::testing::Repaint(frame->Canvas()));
        return lumora::testing::GrabScreen(frame->Canvas());
    }
    int rows() {
        AcDbObjectPointer<VoskCDirectoryTable> open(id, AcDb::kForRead);
        return (int)open->GetRowsPerBlock();
    }
};

TEST_F(DirectoryWindow, TheTableIsDrawnAndFollowsAPaletteEdit) {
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
}

// What the grip test looks at: blue (a grip) and the lit or dark ground around a point.
bool BlueAt(CadFrame* f, const wxImage& im, const AcGePoint3d& p) {
    int x, y;
    f->Canvas()->ScreenPoint(p, x, y);
    if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) return false;
    return im.GetBlue(x, y) > 150 && im.GetRed(x, y) < 80 && im.GetGreen(x, y) < 80;
}

void Pointer(CadFrame* f, const AcGePoint3d& p) {
    guiscript::PointerTo(f, p);
    WaitIdle();
}

void Button(bool down) {
    auto* d = static_cast<Display*>(wxGetDisplay());
    XTestFakeButtonEvent(d, 1, down ? True : False, 0);
    XFlush(d);
    WaitIdle();
}

TEST_F(DirectoryWindow, AGripDraggedAndAPaletteEditChangeTheRowsAndUTakesThemBack) {
    ASSERT_FALSE(frame->Properties()->IsShown());

    // Picked on its top edge: the palette shows beside the drawing, the five grips in blue.
    Pointer(frame, {100, 0, 0});
    Button(true);
    Button(false);
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return frame->Properties()->IsShown(); }));
    ASSERT_TRUE(WaitIdle());
    // The drawing is narrower beside the palette: the whole table brought into view again.
    const wxSize px = frame->Canvas()->GetClientSize();
    view(std::max(240.0, 440.0 * px.y / px.x));
    wxImage im = screen();
    for (AcGePoint3d g : {AcGePoint3d(202.5, -105, 0), AcGePoint3d(0, 0, 0), AcGePoint3d(405, 0, 0),
                          AcGePoint3d(405, -210, 0), AcGePoint3d(0, -210, 0)})
        EXPECT_TRUE(BlueAt(frame, im, g)) << g.x << "," << g.y;
    wxPropertyGrid* grid = frame->Properties()->Grid();
    ASSERT_NE(grid->GetProperty("row6"), nullptr);
    EXPECT_EQ(grid->GetProperty("row6")->GetLabel(), wxString::FromUTF8("行数"));
    EXPECT_EQ(grid->GetPropertyValueAsString("row6"), "30");
    // The pane is drawn: its texts make more than one colour on its ground.
    wxImage pane = lumora::testing::GrabScreen(frame->Properties());
    std::set<unsigned> colours;
    for (int y = 0; y < pane.GetHeight(); y += 2)
        for (int x = 0; x < pane.GetWidth(); x += 2)
            colours.insert(pane.GetRed(x, y) << 16 | pane.GetGreen(x, y) << 8 | pane.GetBlue(x, y));
    EXPECT_GT(colours.size(), 5u);

    // The bottom right grip pressed and dragged 70 up, through a few moves: 20 rows, the
    // bottom edge at y = -140.
    Pointer(frame, {405, -210, 0});
    Button(true);
    for (double y : {-200.0, -180.0, -160.0, -140.0}) Pointer(frame, {405, y, 0});
    Button(false);
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return rows() == 20; })) << rows();
    im = screen();
    EXPECT_GT(BrightnessAt(frame, im, {100, -140, 0}), 120);
    EXPECT_LT(BrightnessAt(frame, im, {100, -210, 0}), 80);
    EXPECT_EQ(grid->GetPropertyValueAsString("row6"), "20");

    frame->Submit("U");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(rows(), 30);

    // Picked again, the rows typed into the palette as a user does: 25, the bottom edge at -175.
    Pointer(frame, {100, 0, 0});
    Button(true);
    Button(false);
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return frame->Properties()->IsShown(); }));
    grid = frame->Properties()->Grid();
    grid->ChangePropertyValue("row6", wxString("25"));
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return rows() == 25; })) << rows();
    im = screen();
    EXPECT_GT(BrightnessAt(frame, im, {100, -175, 0}), 120);
    EXPECT_LT(BrightnessAt(frame, im, {100, -210, 0}), 80);
    // A value the table refuses shows what it kept.
    grid->ChangePropertyValue("row6", wxString("3"));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(rows(), 25);
    EXPECT_EQ(frame->Properties()->Grid()->GetPropertyValueAsString("row6"), "25");

    frame->Submit("U");
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(rows(), 30);
    EXPECT_FALSE(frame->Properties()->IsShown());  // the command ended the selection
}

TEST_F(DirectoryWindow, ThePalettesBasePointButtonPicksAPointInTheDrawing) {
    guiscript::ClickAt(frame, {100, 0, 0});
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return frame->Properties()->IsShown(); }));
    auto base = [&] {
        AcDbObjectPointer<VoskCDirectoryTable> open(id, AcDb::kForRead);
        return open->GetBasePoint();
    };
    // Row 0 is the base point; its button asks for a point, clicked in the drawing 12 above the
    // table's top edge, beyond the reach of the snaps.
    lumora::testing::Script s({
        {[] { return true; }, [&] { frame->Properties()->PressButton(0); }},
        {[&] { return frame->Waiting(); }, [&] { guiscript::ClickAt(frame, {175, 12, 0}); }},
        {[&] { return !frame->Waiting(); }, [] {}},
    });
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
    EXPECT_NEAR(base().x, 175, 0.5);
    EXPECT_NEAR(base().y, 12, 0.5);
    frame->Submit("U");
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(base().isEqualTo(AcGePoint3d::kOrigin));
}

wxWindow* ModuleDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == "module-dialog" && w->IsShown()) return w;
    return nullptr;
}

wxGrid* GridIn(wxWindow* w) {
    if (!w) return nullptr;
    if (auto* g = dynamic_cast<wxGrid*>(w)) return g;
    for (wxWindow* c : w->GetChildren())
        if (wxGrid* g = GridIn(c)) return g;
    return nullptr;
}

// A control of the dialog used as the user does: the event its window sends.
void Send(wxWindow* w, wxEventType type) {
    wxCommandEvent e(type, w->GetId());
    e.SetEventObject(w);
    w->ProcessWindowEvent(e);
}

// What a cell's editor leaves when the user has typed into it.
void Type(wxGrid* g, int row, int col, const char* text) {
    g->SetCellValue(row, col, wxString::FromUTF8(text));
    wxGridEvent e(g->GetId(), wxEVT_GRID_CELL_CHANGED, g, row, col);
    g->ProcessWindowEvent(e);
}

// The grid has no headings: its first row holds the titles, shaded, and is typed into like the
// entries; typing into the last row makes an entry and a new last row; a column inserted at the
// focus cell shows at once.
TEST_F(DirectoryWindow, TheDirectoryGridTakesTitlesAndEntriesAndShowsAColumnInsertedWhileItIsOpen) {
    linewright::CDlg_DrawingDirInfo d;
    wxGrid* grid = nullptr;
    int ticks = 0;
    bool labels = true, shaded = false, numberLocked = false;
    int rowsBefore = 0, rowsAfter = 0;
    lumora::testing::Script s({
        {[] { return true; }, [&] { d.doModal(); }},
        {[&] { return (grid = GridIn(ModuleDialog())) != nullptr; },
         [&] {
             // 序号 and four untitled columns; a fifth inserted in front of the first.
             EXPECT_EQ(grid->GetNumberCols(), 5);
             labels = grid->GetColLabelSize() > 0;
             shaded = grid->GetCellBackgroundColour(0, 1) == wxColour(192, 192, 192);
             numberLocked = grid->IsReadOnly(1, 0) && !grid->IsReadOnly(0, 1) && !grid->IsReadOnly(1, 1);
             rowsBefore = grid->GetNumberRows();
             Type(grid, 0, 1, "图纸名称");
             Type(grid, 1, 1, " 幕墙立面图 ");
             rowsAfter = grid->GetNumberRows();
             grid->SetGridCursor(0, 1);
         }},
        {[&] { return ModuleDialog()->FindWindow("insertColumn")->IsEnabled() || ++ticks > 250; },
         [&] { Send(ModuleDialog()->FindWindow("insertColumn"), wxEVT_BUTTON); }},
        // Closed after at most five seconds either way, so that a grid that stays as it was fails
        // instead of waiting for ever.
        {[&] { return grid->GetNumberCols() == 6 || ++ticks > 250; },
         [&] {
             EXPECT_EQ(grid->GetNumberCols(), 6);
             Send(ModuleDialog()->FindWindow(wxID_CANCEL), wxEVT_BUTTON);
         }},
    });
    ASSERT_TRUE(lumora::testing::WaitFor([&] { return s.done() && !d.isRunning(); }));
    EXPECT_FALSE(labels);
    EXPECT_TRUE(shaded);
    EXPECT_TRUE(numberLocked);
    EXPECT_EQ(rowsBefore, 2);  // the titles and the append row
    EXPECT_EQ(rowsAfter, 3);
    EXPECT_EQ(d.directory().dataColumns(), 5);
    EXPECT_EQ(d.GetRows(), (dirtable::Rows{{"", "图纸名称", "", "", ""}, {"", "幕墙立面图", "", "", ""}}));
}

}  // namespace
