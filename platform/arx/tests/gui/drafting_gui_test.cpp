// The host's own commands in its window on a virtual display: a line and a circle typed on the
// command line show where they must; a click snaps to an end point; the File menu makes a new
// drawing and lists the open ones.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <functional>

#include "CadWindow.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcMenu.h"

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

bool g_done = false;

// Steps run from the event loop one after the other, as a user types and clicks while a
// command waits; each line typed ends with Enter.
void Do(CadFrame* f, const std::vector<std::function<void()>>& steps) {
    g_done = false;
    for (const auto& s : steps) f->CallAfter(s);
    f->CallAfter([] { g_done = true; });
}

std::function<void()> Typed(CadFrame* f, const std::string& line) {
    return [f, line] {
        f->Input()->ChangeValue(wxString::FromUTF8(line.c_str()));
        wxCommandEvent e(wxEVT_TEXT_ENTER, f->Input()->GetId());
        e.SetEventObject(f->Input());
        f->Input()->ProcessWindowEvent(e);
    };
}

void Type(CadFrame* f, const std::vector<std::string>& lines) {
    std::vector<std::function<void()>> steps;
    for (const auto& l : lines) steps.push_back(Typed(f, l));
    Do(f, steps);
}

bool Idle() { return g_done && !ArxEditor::instance().busy() && ArxEditor::instance().pendingAnswers() == 0; }

int Brightness(const wxImage& im, int x, int y) {
    if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) return 0;
    return (im.GetRed(x, y) + im.GetGreen(x, y) + im.GetBlue(x, y)) / 3;
}

class Drafting : public ::testing::Test {
protected:
    void SetUp() override {
        ArxEditor::instance().clearTranscript();
        acDocManager->adoptDatabase(&db, "");
        frame = new CadFrame(&db);
        ASSERT_TRUE(ShowAndWait(frame));
    }
    void TearDown() override {
        DestroyAndWait(frame);
        acDocManager->closeAll();
        ArxMenuBar::instance().clear();
        ArxEditor::instance().setDatabase(nullptr);
        resbuf off{};
        off.restype = RTSHORT;
        acedSetVar("OSMODE", &off);
    }
    wxImage Screen() {
        EXPECT_TRUE(Repaint(frame->Canvas()));
        return lumora::testing::GrabScreen(frame->Canvas());
    }
    // The brightest pixel within a pixel of where a drawing point shows.
    int BrightnessAt(const wxImage& im, const AcGePoint3d& p) {
        int x, y, best = 0;
        frame->Canvas()->ScreenPoint(p, x, y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) best = std::max(best, Brightness(im, x + dx, y + dy));
        return best;
    }
    std::vector<AcDbEntity*> Entities() {
        std::vector<AcDbEntity*> out;
        AcDbDatabase* d = ArxEditor::instance().database();
        AcDbBlockTableRecord* ms = nullptr;
        if (!d || acdbOpenObject(ms, d->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return out;
        for (const auto& id : ms->entityIds())
            if (auto* e = AcDbEntity::cast(d->peek(id.handle())); e && !e->isErased()) out.push_back(e);
        ms->close();
        return out;
    }
    AcDbDatabase db;
    CadFrame* frame = nullptr;
};

TEST_F(Drafting, LineAndCircleTypedOnTheCommandLineShowWhereTheyAre) {
    Type(frame, {"LINE", "0,0", "40,0", "40,30", "", "CIRCLE", "70,15", "10", "ZOOM", "W", "-10,-10", "90,40"});
    ASSERT_TRUE(WaitFor(Idle));
    ASSERT_EQ(Entities().size(), 3u) << ArxEditor::instance().transcript();
    wxImage im = Screen();
    // Along both segments and round the circle (its four quadrant points and one at 45°) the
    // lines show light on the dark ground; the circle's centre and the open side stay dark.
    const double d = 10 * std::sqrt(0.5);
    // A line between two pixel columns, and a curve's smoothed edge, share their light between
    // neighbouring pixels: lit means well above the ground.
    for (AcGePoint3d p : {AcGePoint3d(10, 0, 0), AcGePoint3d(30, 0, 0), AcGePoint3d(40, 10, 0), AcGePoint3d(40, 25, 0),
                          AcGePoint3d(80, 15, 0), AcGePoint3d(70, 25, 0), AcGePoint3d(60, 15, 0), AcGePoint3d(70, 5, 0),
                          AcGePoint3d(70 + d, 15 + d, 0)})
        EXPECT_GT(BrightnessAt(im, p), 120) << p.x << "," << p.y;
    for (AcGePoint3d p : {AcGePoint3d(70, 15, 0), AcGePoint3d(20, 15, 0), AcGePoint3d(20, 30, 0)})
        EXPECT_LT(BrightnessAt(im, p), 80) << p.x << "," << p.y;

    // U takes the circle back off the screen; REDO brings it again.
    Type(frame, {"U"});
    ASSERT_TRUE(WaitFor(Idle));
    EXPECT_LT(BrightnessAt(Screen(), {80, 15, 0}), 80);
    Type(frame, {"REDO"});
    ASSERT_TRUE(WaitFor(Idle));
    EXPECT_GT(BrightnessAt(Screen(), {80, 15, 0}), 120);
}

// With OSMODE's end-point bit a click a few pixels off a line's end starts the next line at
// that end exactly; a click far from any end stays where it was.
TEST_F(Drafting, AClickSnapsToAnEndPointWithinTheAperture) {
    Type(frame, {"LINE", "0,0", "40,0", "", "ZOOM", "W", "-10,-10", "90,40", "SETVAR", "OSMODE", "1"});
    ASSERT_TRUE(WaitFor(Idle));
    Do(frame, {Typed(frame, "LINE"),
               [this] {
                   // Three pixels right and two up of the end, in the view ZOOM set.
                   frame->Canvas()->LoadView();
                   const double pixel = 1 / frame->Canvas()->View().scale();
                   frame->SubmitPoint({40 + 3 * pixel, 2 * pixel, 0});
               },
               [this] { frame->SubmitPoint({60.25, 20.5, 0}); }, Typed(frame, "")});
    ASSERT_TRUE(WaitFor(Idle));
    std::vector<AcDbEntity*> all = Entities();
    ASSERT_EQ(all.size(), 2u) << ArxEditor::instance().transcript();
    auto* l = AcDbLine::cast(all[1]);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->startPoint().isEqualTo({40, 0, 0}, AcGeTol())) << l->startPoint().x << "," << l->startPoint().y;
    EXPECT_NEAR(l->endPoint().x, 60.25, 1e-9);
    EXPECT_NEAR(l->endPoint().y, 20.5, 1e-9);
}

TEST_F(Drafting, FileMenuMakesANewDrawingAndListsTheOpenOnes) {
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const wxString file = wxString::FromUTF8("文件(&F)");
    wxMenu* menu = bar->GetMenu(bar->FindMenu(file));
    std::string labels;
    for (wxMenuItem* i : menu->GetMenuItems()) labels += std::string(i->GetItemLabelText().utf8_str()) + "|";
    for (const char* item : {"新建|", "打开(O)...|", "关闭|", "保存|", "另存为(A)...|", "退出|"})
        EXPECT_NE(labels.find(item), std::string::npos) << item << " in " << labels;
    Type(frame, {"LINE", "0,0", "1,1", ""});
    ASSERT_TRUE(WaitFor(Idle));
    // Unsaved edits show in the title.
    EXPECT_TRUE(frame->GetTitle().EndsWith(" *")) << frame->GetTitle();

    int newId = bar->FindMenuItem(file, wxString::FromUTF8("新建"));
    wxCommandEvent click(wxEVT_MENU, newId);
    frame->ProcessWindowEvent(click);
    ASSERT_TRUE(WaitFor([] { return acDocManager->documentCount() == 2 && !ArxEditor::instance().busy(); }));
    WaitIdle();  // the title and the menus follow from the event loop
    AcApDocument* second = acDocManager->curDocument();
    EXPECT_NE(second->database(), &db);
    EXPECT_TRUE(frame->GetTitle().Contains(wxString::FromUTF8(second->docTitle()))) << frame->GetTitle();
    EXPECT_TRUE(frame->GetTitle().Contains(wxString::FromUTF8("(2 个图形)"))) << frame->GetTitle();
    EXPECT_TRUE(Entities().empty());

    // The first drawing, chosen in the menu's list, comes up again with its line.
    bar = frame->GetMenuBar();
    std::string firstTitle = std::string("1 ") + acDocManager->document(&db)->docTitle();
    int firstId = bar->FindMenuItem(file, wxString::FromUTF8(firstTitle));
    ASSERT_NE(firstId, wxNOT_FOUND) << firstTitle;
    ASSERT_NE(bar->FindMenuItem(file, wxString::FromUTF8(std::string("2 ") + second->docTitle())), wxNOT_FOUND);
    wxCommandEvent pick(wxEVT_MENU, firstId);
    frame->ProcessWindowEvent(pick);  // at the prompt the drawing comes up at once
    EXPECT_EQ(acDocManager->curDocument()->database(), &db);
    EXPECT_EQ(Entities().size(), 1u);

    // Made current by another chooser (a module's drawing tabs): each drawing shows at its own
    // view and is named in the title without waiting for a command.
    Type(frame, {"ZOOM", "480,480", "520,520"});
    ASSERT_TRUE(WaitFor(Idle));
    WaitIdle();
    const AcGePoint3d zoomed = frame->Canvas()->View().center();
    const double height = frame->Canvas()->View().height();
    ASSERT_TRUE(zoomed.isEqualTo({500, 500, 0}, AcGeTol())) << zoomed.x << "," << zoomed.y;
    acDocManager->setCurDocument(second, AcAp::kNone, true);
    WaitIdle();
    EXPECT_TRUE(frame->GetTitle().Contains(wxString::FromUTF8(second->docTitle()))) << frame->GetTitle();
    EXPECT_GT(frame->Canvas()->View().center().distanceTo(zoomed), 1) << "the second drawing's own view";
    acDocManager->setCurDocument(acDocManager->document(&db), AcAp::kNone, true);
    WaitIdle();
    EXPECT_TRUE(frame->GetTitle().Contains(wxString::FromUTF8(acDocManager->document(&db)->docTitle())))
        << frame->GetTitle();
    EXPECT_TRUE(frame->Canvas()->View().center().isEqualTo(zoomed, AcGeTol()));
    EXPECT_NEAR(frame->Canvas()->View().height(), height, 1e-9);
}

}  // namespace
