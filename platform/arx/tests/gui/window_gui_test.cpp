// The host's window on a virtual display: the sample module is loaded and its command typed on
// the command line, the screen shows the box drawn; a pick highlights it; a menu file loaded
// with MENULOAD puts its pull-down and toolbar up, and its items run their macros.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <cmath>
#include <functional>
#include <memory>

#include <unistd.h>
#include <wx/filename.h>

#include "CadWindow.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdWindowLock.h"
#include "arx/AcMenu.h"

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

bool g_typed = false;

// Lines typed on the command line one after the other, each ended with Enter. They are typed
// from the event loop, as a user would while a command waits.
void Type(CadFrame* f, const std::vector<std::string>& lines) {
    g_typed = false;
    for (const auto& l : lines)
        f->CallAfter([f, l] {
            f->Input()->ChangeValue(wxString::FromUTF8(l.c_str()));
            wxCommandEvent e(wxEVT_TEXT_ENTER, f->Input()->GetId());
            e.SetEventObject(f->Input());
            f->Input()->ProcessWindowEvent(e);
        });
    f->CallAfter([] { g_typed = true; });
}

// Everything typed is done with.
bool Idle() { return g_typed && !ArxEditor::instance().busy() && ArxEditor::instance().pendingAnswers() == 0; }

int Brightness(const wxImage& im, int x, int y) {
    if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) return 0;
    return (im.GetRed(x, y) + im.GetGreen(x, y) + im.GetBlue(x, y)) / 3;
}

// The brightest pixel within a pixel of where a drawing point shows.
int BrightnessAt(CadFrame* f, const wxImage& im, const AcGePoint3d& p) {
    int x, y, best = 0;
    f->Canvas()->ScreenPoint(p, x, y);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) best = std::max(best, Brightness(im, x + dx, y + dy));
    return best;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        ArxEditor::instance().clearTranscript();
        frame = new CadFrame(&db);
        ASSERT_TRUE(ShowAndWait(frame));
    }
    void TearDown() override {
        DestroyAndWait(frame);
        acrxDynamicLinker()->quitAll();
        ArxMenuBar::instance().clear();
        ArxEditor::instance().setDatabase(nullptr);
    }
    wxImage Screen() {
        EXPECT_TRUE(Repaint(frame->Canvas()));
        return lumora::testing::GrabScreen(frame->Canvas());
    }
    AcDbDatabase db;
    CadFrame* frame = nullptr;
};

TEST_F(Window, RunsATypedCommandOfALoadedModuleAndShowsTheDrawing) {
    Type(frame, {"ARXLOAD", ARX_SAMPLE_MODULE, "BOX", "0,0", "20", "ZOOM", "W", "-10,-10", "30,30"});
    ASSERT_TRUE(WaitFor(Idle));
    const std::string& t = ArxEditor::instance().transcript();
    EXPECT_NE(t.find("边长 20"), std::string::npos) << t;
    EXPECT_NE(std::string(frame->History()->GetValue().utf8_str()).find("命令: BOX"), std::string::npos);

    wxImage im = Screen();
    // The box's four sides show light on the dark ground; inside it stays dark.
    for (AcGePoint3d p : {AcGePoint3d(5, 0, 0), AcGePoint3d(15, 0, 0), AcGePoint3d(0, 5, 0), AcGePoint3d(20, 15, 0),
                          AcGePoint3d(10, 20, 0)})
        EXPECT_GT(BrightnessAt(frame, im, p), 200) << p.x << "," << p.y;
    EXPECT_LT(BrightnessAt(frame, im, {5, 5, 0}), 80);
    EXPECT_LT(BrightnessAt(frame, im, {-5, -5, 0}), 80);

    // A click on the bottom side picks the box: it is highlighted, drawn dashed.
    auto litAlongBottom = [&](const wxImage& image) {
        int lit = 0, x0, x1, y;
        frame->Canvas()->ScreenPoint({2, 0, 0}, x0, y);
        frame->Canvas()->ScreenPoint({18, 0, 0}, x1, y);
        for (int x = x0; x <= x1; ++x) lit += std::max({Brightness(image, x, y - 1), Brightness(image, x, y), Brightness(image, x, y + 1)}) > 200;
        return std::make_pair(lit, x1 - x0 + 1);
    };
    auto before = litAlongBottom(im);
    EXPECT_EQ(before.first, before.second);
    frame->Pick({10, 0.1, 0});
    ASSERT_EQ(frame->Highlighted().size(), 1u);
    auto after = litAlongBottom(Screen());
    EXPECT_LT(after.first, after.second * 9 / 10);
    EXPECT_GT(after.first, after.second / 3);
    frame->Escape();
    EXPECT_TRUE(frame->Highlighted().empty());

    // Zooming about a point keeps that point under the cursor.
    ArxView& v = frame->Canvas()->View();
    AcGePoint3d under = v.toWorld(100, 100);
    v.zoomAt(100, 100, 2);
    EXPECT_NEAR(v.toWorld(100, 100).x, under.x, 1e-9);
    EXPECT_NEAR(v.toWorld(100, 100).y, under.y, 1e-9);
}

TEST_F(Window, MenuFileLoadedWithMenuloadShowsItsMenuAndRunsItsMacros) {
    Type(frame, {"ARXLOAD", ARX_SAMPLE_MODULE, "BOX", "0,0", "S", "MENULOAD", LUMORA_TEST_DATA_DIR "/sample.mnu"});
    ASSERT_TRUE(WaitFor(Idle));
    WaitIdle();  // the menus are rebuilt from the event loop
    EXPECT_TRUE(acedIsMenuGroupLoaded("samplemenu"));
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    int index = bar->FindMenu(wxString::FromUTF8("样例(&S)"));
    ASSERT_NE(index, wxNOT_FOUND) << bar->GetMenuCount();
    int countId = bar->FindMenuItem(wxString::FromUTF8("样例(&S)"), wxString::FromUTF8("计数"));
    ASSERT_NE(countId, wxNOT_FOUND);
    EXPECT_EQ(frame->Toolbar()->GetChildren().size(), 2u);

    // The item's macro cancels, then starts COUNT; the selection is answered on the command line.
    g_typed = false;
    frame->CallAfter([this, countId] { frame->Click(frame->ArxId(countId)); });
    Type(frame, {"ALL", ""});
    ASSERT_TRUE(WaitFor(Idle));
    EXPECT_NE(ArxEditor::instance().transcript().find("共 2 个实体"), std::string::npos) << ArxEditor::instance().transcript();

    Type(frame, {"MENUUNLOAD", "SampleMenu"});
    ASSERT_TRUE(WaitFor(Idle));
    WaitIdle();
    EXPECT_FALSE(acedIsMenuGroupLoaded("SampleMenu"));
    EXPECT_EQ(frame->GetMenuBar()->FindMenu(wxString::FromUTF8("样例(&S)")), wxNOT_FOUND);
    EXPECT_TRUE(frame->Toolbar()->GetChildren().empty());
}

// Records where a drag draws its text.
struct TextSpy : AcGiPrimitives {
    std::vector<AcGePoint3d> texts;
    int lines = 0;
    void polyline(const AcGePoint3dArray&, int) override { ++lines; }
    void text(const AcGePoint3d& pos, const AcGeVector3d&, double, double, const std::string&, int) override {
        texts.push_back(pos);
    }
};

// Steps run one by one, each when the host has taken everything before it: a prompt waits with
// nothing typed ahead, or no command runs. A timer looks; a step that starts a command returns
// only when the command has ended, and the timer keeps looking in the command's wait.
struct Stepper : wxEvtHandler {
    Stepper(CadFrame* frame, std::vector<std::function<void()>> list) : f(frame), steps(std::move(list)), timer(this) {
        Bind(wxEVT_TIMER, &Stepper::OnTimer, this);
        g_typed = false;
        timer.Start(5);
    }
    void OnTimer(wxTimerEvent&) {
        if (i >= steps.size()) {
            timer.Stop();
            g_typed = true;
            return;
        }
        ArxEditor& ed = ArxEditor::instance();
        if (scheduled || ed.pendingAnswers() != 0 || (ed.busy() && !f->Waiting())) return;
        // Run from the event loop, not in the timer's own call, which would hold the timer.
        scheduled = true;
        f->CallAfter([this, k = i++] {
            scheduled = false;
            steps[k]();
        });
    }
    CadFrame* f;
    std::vector<std::function<void()>> steps;
    size_t i = 0;
    bool scheduled = false;
    wxTimer timer;
};

TEST_F(Window, DragsAndRubberBandsFollowTheCursor) {
    auto type = [this](const std::string& l) {
        return [this, l] {
            frame->Input()->ChangeValue(wxString::FromUTF8(l.c_str()));
            wxCommandEvent e(wxEVT_TEXT_ENTER, frame->Input()->GetId());
            e.SetEventObject(frame->Input());
            frame->Input()->ProcessWindowEvent(e);
        };
    };
    auto moveTo = [this](const AcGePoint3d& p) {
        return [this, p] {
            int x, y;
            frame->Canvas()->ScreenPoint(p, x, y);
            wxMouseEvent e(wxEVT_MOTION);
            e.SetPosition({x, y});
            e.SetEventObject(frame->Canvas());
            frame->Canvas()->ProcessWindowEvent(e);
        };
    };
    bool banded = false;
    TextSpy spy;
    std::vector<std::function<void()>> steps;
    for (const char* l : {"ARXLOAD", ARX_SAMPLE_MODULE, "ZOOM", "W", "-10,-10", "30,30", "BOX", "0,0"}) steps.push_back(type(l));
    steps.push_back(moveTo({12, 7, 0}));
    steps.push_back([&] { banded = ArxEditor::instance().rubberBand && ArxEditor::instance().rubberBase.isEqualTo({0, 0, 0}); });
    for (const char* l : {"20", "LABEL", "甲"}) steps.push_back(type(l));
    steps.push_back(moveTo({12, 7, 0}));
    steps.push_back([&] {
        if (ArxEditor::instance().transient) ArxEditor::instance().transient(spy);
    });
    steps.push_back(type("*cancel*"));
    Stepper stepper(frame, std::move(steps));
    ASSERT_TRUE(WaitFor(Idle));
    EXPECT_TRUE(banded);
    EXPECT_FALSE(ArxEditor::instance().rubberBand);
    ASSERT_EQ(spy.texts.size(), 1u);
    // The text under the cursor, within a pixel.
    EXPECT_NEAR(spy.texts[0].x, 12, 0.2);
    EXPECT_NEAR(spy.texts[0].y, 7, 0.2);
    EXPECT_FALSE(ArxEditor::instance().transient);
}

// After more commands than the history has lines, the newest line shows at its bottom, also
// when the user had scrolled back; the title follows the drawing saved under a new name.
TEST_F(Window, HistoryShowsItsLastLineAndTheTitleTheSavedName) {
    acDocManager->adoptDatabase(&db, "");
    wxTextCtrl* h = frame->History();
    // The text scrolls in the toolkit's own idle time.
    auto bottomRow = [h] {
        long col = 0, row = -1;
        h->HitTest(wxPoint(4, h->GetClientSize().y - 8), &col, &row);
        return row;
    };
    // The transcript ends with a line break, so the last line with text is the one before.
    auto lastLineShows = [&] { return bottomRow() >= h->GetNumberOfLines() - 2; };
    Type(frame, std::vector<std::string>(40, "REDRAW"));
    ASSERT_TRUE(WaitFor(Idle));
    EXPECT_TRUE(WaitFor(lastLineShows)) << bottomRow() << " of " << h->GetNumberOfLines();
    h->ShowPosition(0);
    ASSERT_TRUE(WaitFor([&] { return bottomRow() < 20; })) << bottomRow();
    std::string file = (wxFileName::GetTempDir() + "/arx_title_" + std::to_string(::getpid()) + ".dxf").utf8_string();
    // The name on the command line, not in a file dialog.
    Type(frame, {"SETVAR", "FILEDIA", "0", "SAVEAS", file, "SETVAR", "FILEDIA", "1"});
    ASSERT_TRUE(WaitFor(Idle));
    EXPECT_TRUE(WaitFor(lastLineShows)) << bottomRow() << " of " << h->GetNumberOfLines();
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxFileName(wxString::FromUTF8(file)).GetFullName())) << frame->GetTitle();
    acDocManager->closeAll();
    wxRemoveFile(wxString::FromUTF8(file));
}

// While a job holds the window still (DMFPRN opening a drawing and going back to the one
// before), what changes meanwhile does not show; locks nest, and when the last goes the window
// paints the drawing as it is then.
TEST_F(Window, AWindowHeldStillShowsNothingUntilTheLastLockGoes) {
    Type(frame, {"ZOOM", "W", "-10,-10", "30,30"});
    ASSERT_TRUE(WaitFor(Idle));
    ASSERT_LT(BrightnessAt(frame, Screen(), {10, 10, 0}), 80);
    arxLockWindowUpdate();
    arxLockWindowUpdate();
    EXPECT_TRUE(frame->IsFrozen());
    auto* line = new AcDbLine(AcGePoint3d(0, 10, 0), AcGePoint3d(20, 10, 0));
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    ms->appendAcDbEntity(line);
    line->close();
    ms->close();
    // A held window is not drawn: once the event loop has handled the refresh, nothing of it shows.
    const long draws = lumora::testing::Draws(frame->Canvas());
    frame->Canvas()->Refresh();
    WaitIdle();
    EXPECT_EQ(lumora::testing::Draws(frame->Canvas()), draws);
    EXPECT_LT(BrightnessAt(frame, lumora::testing::GrabScreen(frame->Canvas()), {10, 10, 0}), 80);
    arxUnlockWindowUpdate();
    EXPECT_TRUE(frame->IsFrozen());
    arxUnlockWindowUpdate();
    EXPECT_FALSE(frame->IsFrozen());
    EXPECT_EQ(arxWindowUpdateLocks(), 0);
    EXPECT_GT(BrightnessAt(frame, Screen(), {10, 10, 0}), 200);
}

}  // namespace
