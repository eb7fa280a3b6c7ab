// The keyboard and the mouse of the host's window as a draughtsman uses them, driven through
// XTest on a virtual display: keys typed after a click in the drawing or after a module's
// dialog closes reach the command line; selection windows are dragged or clicked, a window to
// the right and a crossing to the left, with their box drawn while the pointer moves.
#include <gtest/gtest.h>
#include <testsupport/WxScript.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <libintl.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CadWindow.h"
#include "cad_window_keys.h"
#include "ModuleWindows.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcMenu.h"

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::WaitFor;

using cadkeys::display;
using cadkeys::Idle;
using cadkeys::Type;
using cadkeys::TypeKeys;
using cadkeys::typed;

// A loaded machine may hold back the server's events for seconds; every wait below ends on the
// state it waits for.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        ArxEditor::instance().clearTranscript();
        acDocManager->adoptDatabase(&db, "");
        frame = new CadFrame(&db);
        // Noted ahead of the drawing's own handlers (bound later, called first), so that a step
        // can wait until the pointer it moved or the button it sent has reached the drawing.
        for (auto t : {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
            frame->Canvas()->Bind(t, [this](wxMouseEvent& e) {
                seen = e.GetPosition();
                presses += e.GetEventType() == wxEVT_LEFT_DOWN;
                releases += e.GetEventType() == wxEVT_LEFT_UP;
                e.Skip();
            });
        frame->Canvas()->Bind(wxEVT_PAINT, [this](wxPaintEvent& e) {
            ++paints;
            e.Skip();
        });
        frame->Show();
        frame->Raise();
        // The first repaint follows the layout: before it the drawing's place and size on the
        // screen, which the pointer's targets are computed from, may still change.
        ASSERT_TRUE(WaitFor([this] { return paints > 0; }));
        // Inside (20..30, 10), through the boxes' right side (20..60, 20), and far off.
        Type(frame, {"LINE", "20,10", "30,10", "", "LINE", "20,20", "60,20", "", "LINE", "80,80", "90,90", "", "ZOOM",
                     "W", "-10,-10", "100,100"});
        ASSERT_TRUE(WaitFor(Idle));
        ids = Live();
        ASSERT_EQ(ids.size(), 3u) << ArxEditor::instance().transcript();
        ArxEditor::instance().clearTranscript();
    }
    void TearDown() override {
        XTestFakeButtonEvent(display(), 1, False, 0);
        DestroyAndWait(frame);
        acDocManager->closeAll();
        ArxMenuBar::instance().clear();
        ArxEditor::instance().setDatabase(nullptr);
    }
    std::vector<AcDbObjectId> Live() {
        std::vector<AcDbObjectId> out;
        AcDbBlockTableRecord* ms = nullptr;
        if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return out;
        for (const auto& id : ms->entityIds())
            if (!id.isErased()) out.push_back(id);
        ms->close();
        return out;
    }
    // Where in the window a click on the point lands. A click is read in the view the drawing
    // holds, which the window takes up for itself only at its next repaint: on a busy machine a
    // zoom just made is not painted yet, and the point would be placed in the view before it.
    wxPoint Client(const AcGePoint3d& p) {
        frame->Canvas()->LoadView();
        int x, y;
        frame->Canvas()->ScreenPoint(p, x, y);
        return {x, y};
    }
    wxPoint OnScreen(const AcGePoint3d& p) { return frame->Canvas()->ClientToScreen(Client(p)); }
    // XTest actions for the steps of a Script: they only send; the event loop running the
    // steps delivers them.
    void Send(const AcGePoint3d& p) {
        const wxPoint s = OnScreen(p);
        XTestFakeMotionEvent(display(), -1, s.x, s.y, 0);
        XFlush(display());
        sent = s;
    }
    // Whether the drawing has seen the pointer over the point, the last place it was sent to.
    // The toolkit asks the server where the pointer is on each move it hears of and drops the
    // moves that come in before the answer, so on a busy server the last one may never arrive;
    // a move to where the pointer already is arrives neither. Until it is seen the move is sent
    // again, by way of the pixel beside.
    std::function<bool()> Seen(const AcGePoint3d& p) {
        return [this, p] {
            const wxPoint s = OnScreen(p);
            if (seen == Client(p) && sent == s) return true;
            const wxPoint next = sent == s ? s + wxPoint(1, 0) : s;
            XTestFakeMotionEvent(display(), -1, next.x, next.y, 0);
            XFlush(display());
            sent = next;
            return false;
        };
    }
    std::function<bool()> Pressed(int n) {
        return [this, n] { return presses >= n; };
    }
    std::function<bool()> Released(int n) {
        return [this, n] { return releases >= n; };
    }
    std::string Told(const AcGePoint3d& p) {
        const wxPoint c = Client(p);
        const int x = c.x, y = c.y;
        return "drawing saw the pointer at " + std::to_string(seen.x) + "," + std::to_string(seen.y) + " not " +
               std::to_string(x) + "," + std::to_string(y) + "; presses " + std::to_string(presses) + ", releases " +
               std::to_string(releases);
    }
    static void SendButton(bool down) {
        XTestFakeButtonEvent(display(), 1, down ? True : False, 0);
        XFlush(display());
    }
    void MoveTo(const AcGePoint3d& p) {
        Send(p);
        ASSERT_TRUE(WaitFor(Seen(p))) << Told(p);
    }
    void Button(bool down) {
        const int n = (down ? presses : releases) + 1;
        SendButton(down);
        ASSERT_TRUE(WaitFor(down ? Pressed(n) : Released(n))) << Told({0, 0, 0});
    }
    void ClickAt(const AcGePoint3d& p) {
        MoveTo(p);
        if (HasFatalFailure()) return;
        Button(true);
        if (HasFatalFailure()) return;
        Button(false);
    }
    // A press at one point dragged in steps to another and let go there.
    void DragFromTo(const AcGePoint3d& a, const AcGePoint3d& b) {
        MoveTo(a);
        if (HasFatalFailure()) return;
        Button(true);
        for (int i = 1; i <= 4 && !HasFatalFailure(); ++i) MoveTo(a + (b - a) * (i / 4.0));
        if (HasFatalFailure()) return;
        Button(false);
    }
    // How many pixels along the segment show the colour (red, green, blue each above or below 128).
    int Coloured(const AcGePoint3d& a, const AcGePoint3d& b, bool r, bool g, bool bl) {
        frame->Canvas()->Refresh();
        frame->Canvas()->Update();
        wxImage im = lumora::testing::GrabScreen(frame->Canvas());
        int n = 0;
        for (int i = 0; i <= 40; ++i) {
            int x, y;
            frame->Canvas()->ScreenPoint(a + (b - a) * (i / 40.0), x, y);
            if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) continue;
            n += (im.GetRed(x, y) > 128) == r && (im.GetGreen(x, y) > 128) == g && (im.GetBlue(x, y) > 128) == bl;
        }
        return n;
    }
    AcDbDatabase db;
    CadFrame* frame = nullptr;
    std::vector<AcDbObjectId> ids;
    // What the drawing has received: where the pointer was last, the left button's presses
    // and releases, its repaints.
    wxPoint seen{-1, -1};
    wxPoint sent{-1, -1};  // on the screen, where the pointer was last sent
    int presses = 0, releases = 0, paints = 0;
};

TEST_F(Input, KeysTypedAfterAClickInTheDrawingRunTheCommand) {
    // The click picks the first line; LIST typed on the drawing lists it.
    lumora::testing::Script script({
        {lumora::testing::Handled(), [this] { Send({25, 10, 0}); }},
        {Seen({25, 10, 0}), [] { SendButton(true); }},
        {Pressed(1), [] { SendButton(false); }},
        {[this] { return releases >= 1 && frame->Highlighted().size() == 1; }, [] { TypeKeys("list\n"); }},
    });
    ASSERT_TRUE(WaitFor(
        [&] { return script.done() && ArxEditor::instance().transcript().find("句柄") != std::string::npos; }))
        << ArxEditor::instance().transcript() << Told({25, 10, 0});
    const std::string& t = ArxEditor::instance().transcript();
    EXPECT_NE(t.find("X=30.0000"), std::string::npos) << t;
    EXPECT_EQ(frame->Input()->GetValue(), "");
}

class OkDialog : public AcEdModalDialog {
public:
    OkDialog() : AcEdModalDialog("对话框") { addField("NAME", "名称:", ""); }
};

void dialogCommand() {
    OkDialog d;
    d.doModal();
}

wxWindow* ShownDialog() {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == "module-dialog" && w->IsShown()) return w;
    return nullptr;
}

TEST_F(Input, AClosedModuleDialogGivesTheKeysBackToTheDrawing) {
    acedRegCmds()->addCommand("INPUT_TEST", "ONEDIALOG", "ONEDIALOG", 0, dialogCommand);
    // The dialog's own event loop runs while it shows: its OK is pressed from a timer.
    lumora::testing::Script script({
        {[] { return true; }, [this] { Type(frame, {"ONEDIALOG"}); }},
        {[] { return ShownDialog() != nullptr; },
         [] {
             wxWindow* button = ShownDialog()->FindWindow(wxID_OK);
             wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
             ok.SetEventObject(button);
             button->ProcessWindowEvent(ok);
         }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && !ArxEditor::instance().busy() && !ShownDialog(); }));
    // The window's activation, which may move the focus again, comes when the server says so.
    EXPECT_TRUE(WaitFor([this] { return wxWindow::FindFocus() == frame->Canvas(); }));
    EXPECT_EQ(wxWindow::FindFocus(), frame->Canvas());
    MoveTo({50, 50, 0});
    // A command that asks nothing, so that the typing does not wait in its prompt.
    TypeKeys("regen\n");
    EXPECT_TRUE(WaitFor([] { return ArxEditor::instance().transcript().find("regen") != std::string::npos; }))
        << ArxEditor::instance().transcript();
    acedRegCmds()->removeGroup("INPUT_TEST");
}

// A grid of frames: the number column is fixed, the tick is a check box, the paper a list.
class GridDialog : public AcEdModalDialog {
public:
    GridDialog() : AcEdModalDialog("网格") {
        using C = GridColumn;
        addGrid("g", "", {{C::kText, "序号", {}, false}, {C::kText, "名称", {}, true}, {C::kCheck, "打印", {}, true},
                          {C::kChoice, "纸张", {"A3", "A4"}, true}});
        setRows("g", {{"1", "立面", "1", "A3"}, {"2", "节点", "0", "A3"}, {"3", "大样", "1", "A3"}});
    }
    std::vector<std::string> edits;

protected:
    void onCellEdited(const std::string&, int row, int column, const std::string& text) override {
        edits.push_back(std::to_string(row) + "," + std::to_string(column) + "=" + text);
    }
};
GridDialog* g_grid = nullptr;
void gridCommand() { g_grid->doModal(); }

wxGrid* GridOf(wxWindow* w) {
    if (!w) return nullptr;
    if (auto* g = dynamic_cast<wxGrid*>(w)) return g;
    for (wxWindow* c : w->GetChildren())
        if (wxGrid* g = GridOf(c)) return g;
    return nullptr;
}

// In the window a module's grid is a real grid: its columns' headings, check boxes and lists as
// cell editors, the fixed column closed to typing; a click on a cell selects its row for the
// dialog, and what a cell's editor leaves reaches the dialog as the cell's value.
TEST_F(Input, AModuleGridTakesClicksAndCellEdits) {
    GridDialog d;
    g_grid = &d;
    acedRegCmds()->addCommand("INPUT_TEST", "GRIDDIALOG", "GRIDDIALOG", 0, gridCommand);
    bool boolEditor = false, choiceEditor = false, fixed = false;
    wxString heading;
    int clickedRow = -1, gridReleases = 0;
    const auto hang = std::chrono::steady_clock::now() + lumora::testing::kHang;
    lumora::testing::Script script({
        {[] { return true; }, [this] { Type(frame, {"GRIDDIALOG"}); }},
        {[] { return GridOf(ShownDialog()) != nullptr; },
         [&] {
             wxGrid* g = GridOf(ShownDialog());
             heading = g->GetColLabelValue(3);
             wxGridCellEditor* check = g->GetCellEditor(0, 2);
             wxGridCellEditor* list = g->GetCellEditor(0, 3);
             boolEditor = dynamic_cast<wxGridCellBoolEditor*>(check) != nullptr;
             choiceEditor = dynamic_cast<wxGridCellChoiceEditor*>(list) != nullptr;
             check->DecRef();
             list->DecRef();
             fixed = g->IsReadOnly(1, 0) && !g->IsReadOnly(1, 1);
             // A click in the middle of the third row's name.
             wxRect cell = g->CellToRect(2, 1);
             wxPoint at = g->GetGridWindow()->ClientToScreen(g->CalcScrolledPosition(cell.GetPosition())) +
                          wxPoint(cell.width / 2, cell.height / 2);
             g->GetGridWindow()->Bind(wxEVT_LEFT_UP, [&](wxMouseEvent& e) {
                 ++gridReleases;
                 e.Skip();
             });
             XTestFakeMotionEvent(display(), -1, at.x, at.y, 0);
             SendButton(true);
             SendButton(false);
         }},
        // The whole click first: a release coming after the edit would move the selection the
        // edit gave. The dialog waits modally, so a click that never arrives must still end it.
        {[&] {
             return (d.focusRow("g") == 2 && gridReleases > 0) || std::chrono::steady_clock::now() > hang;
         },
         [&] {
             clickedRow = d.selectedRow("g");
             // The first row's tick taken away in its editor, which leaves an empty text.
             wxGrid* g = GridOf(ShownDialog());
             g->SetCellValue(0, 2, "");
             wxGridEvent e(g->GetId(), wxEVT_GRID_CELL_CHANGED, g, 0, 2);
             g->ProcessWindowEvent(e);
         }},
        {lumora::testing::Handled(),
         [] {
             wxWindow* button = ShownDialog()->FindWindow(wxID_OK);
             wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
             ok.SetEventObject(button);
             button->ProcessWindowEvent(ok);
         }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && !ArxEditor::instance().busy() && !ShownDialog(); }));
    EXPECT_EQ(heading, wxString::FromUTF8("纸张"));
    EXPECT_TRUE(boolEditor);
    EXPECT_TRUE(choiceEditor);
    EXPECT_TRUE(fixed);
    EXPECT_EQ(clickedRow, 2);
    EXPECT_EQ(d.edits, (std::vector<std::string>{"0,2=0"}));
    EXPECT_EQ(d.rows("g")[0][2], "0");
    EXPECT_EQ(d.selectedRows("g"), (std::vector<int>{0}));  // the edited row took the selection
    acedRegCmds()->removeGroup("INPUT_TEST");
}

// The steps run inside the waiting command's event loop.
// A drop-down cell worked as a user does: its arrow clicked, the next entry chosen with the keys
// in the list that drops down; the Enter after it stays with the grid and does not press OK, so
// the dialog stays open with the choice made.
TEST_F(Input, EnterAfterChoosingInADropDownCellKeepsTheDialog) {
    GridDialog d;
    g_grid = &d;
    acedRegCmds()->addCommand("INPUT_TEST", "GRIDDIALOG", "GRIDDIALOG", 0, gridCommand);
    bool dropped = false, shown = false;
    int enters = 0;
    wxWindow *dialog = nullptr, *arrow = nullptr;
    lumora::testing::Script script({
        {[] { return true; }, [this] { Type(frame, {"GRIDDIALOG"}); }},
        {[] { return GridOf(ShownDialog()) != nullptr; },
         [&] {
             dialog = ShownDialog();
             // The Enters the dialog sees; one it does not see goes to OK.
             dialog->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
                 enters += e.GetKeyCode() == WXK_RETURN;
                 e.Skip();
             });
             wxGrid* g = GridOf(dialog);
             g->SetFocus();
             g->SetGridCursor(1, 3);
             g->EnableCellEditControl();
         }},
        {[] { return GridOf(ShownDialog()) && GridOf(ShownDialog())->IsCellEditControlShown(); },
         [&] {
             wxGrid* g = GridOf(ShownDialog());
             wxGridCellEditor* e = g->GetCellEditor(1, 3);
             wxWindow* list = e->GetWindow();
             e->DecRef();
             list->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent& ev) {
                 dropped = true;
                 ev.Skip();
             });
             // To its arrow, at the right end of the list's box.
             arrow = list;
             const wxRect r = list->GetScreenRect();
             XTestFakeMotionEvent(display(), -1, r.GetRight() - r.height / 2, r.y + r.height / 2, 0);
             XFlush(display());
         }},
        // The server has the pointer over the arrow, and the list shows there.
        {[&] { return arrow->IsShownOnScreen() && arrow->GetScreenRect().Contains(wxGetMousePosition()); },
         [] {
             SendButton(true);
             SendButton(false);
         }},
        {[&] { return dropped; },
         [] {
             cadkeys::Key(XK_Down);
             cadkeys::Key(XK_Return);
         }},
        {[&] { return !d.edits.empty(); }, [] { cadkeys::Key(XK_Return); }},
        {[&] { return enters >= 1 || !ShownDialog(); },
         [&] {
             shown = ShownDialog() != nullptr;
             if (!shown) return;
             wxWindow* button = ShownDialog()->FindWindow(wxID_OK);
             wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
             ok.SetEventObject(button);
             button->ProcessWindowEvent(ok);
         }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && !ArxEditor::instance().busy() && !ShownDialog(); }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(d.edits, (std::vector<std::string>{"1,3=A4"}));
    EXPECT_EQ(d.rows("g")[1][3], "A4");
    acedRegCmds()->removeGroup("INPUT_TEST");
}

TEST_F(Input, ADragToTheLeftSelectsByCrossingAndShowsItsBox) {
    int green = -1;
    lumora::testing::Script script({
        {lumora::testing::Handled(), [this] { Type(frame, {"ERASE"}); }},
        {[this] { return frame->Waiting(); }, [this] { Send({40, 30, 0}); }},
        {Seen({40, 30, 0}), [] { SendButton(true); }},
        {[] { return ArxEditor::instance().cornerBox != ArxEditor::Box::kNone; }, [this] { Send({25, 15, 0}); }},
        {Seen({25, 15, 0}), [this] { Send({15, 0, 0}); }},
        // While the button is held the crossing's box shows green along its top side.
        {Seen({15, 0, 0}), [&] { green = Coloured({17, 30, 0}, {38, 30, 0}, false, true, false); }},
        {lumora::testing::Handled(), [] { SendButton(false); }},
        {[] { return ArxEditor::instance().cornerBox == ArxEditor::Box::kNone; }, [this] { Type(frame, {""}); }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && Idle(); }))
        << ArxEditor::instance().transcript() << Told({15, 0, 0});
    EXPECT_GT(green, 5);
    EXPECT_EQ(Live(), std::vector<AcDbObjectId>{ids[2]}) << ArxEditor::instance().transcript();
}

TEST_F(Input, EraseWindowByTwoClicksTakesOnlyWhatLiesInside) {
    int blue = -1;
    auto asking = [](const char* prompt) {
        return [prompt] {
            const std::string& t = ArxEditor::instance().transcript();
            return ArxEditor::instance().pendingAnswers() == 0 && t.size() >= std::strlen(prompt) &&
                   t.compare(t.size() - std::strlen(prompt), std::string::npos, prompt) == 0;
        };
    };
    lumora::testing::Script script({
        {lumora::testing::Handled(), [this] { Type(frame, {"ERASE", "W"}); }},
        {asking("指定第一个角点: "), [this] { Send({15, 0, 0}); }},
        {Seen({15, 0, 0}), [] { SendButton(true); }},
        {Pressed(1), [] { SendButton(false); }},
        {[&] { return releases >= 1 && asking("指定对角点: ")(); }, [this] { Send({40, 30, 0}); }},
        {Seen({40, 30, 0}), [&] { blue = Coloured({17, 30, 0}, {38, 30, 0}, false, false, true); }},
        {lumora::testing::Handled(), [] { SendButton(true); }},
        {Pressed(2), [] { SendButton(false); }},
        {[&] { return releases >= 2 && asking("选择对象: ")(); }, [this] { Type(frame, {""}); }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && Idle(); }))
        << ArxEditor::instance().transcript() << Told({40, 30, 0});
    EXPECT_GT(blue, 30);
    EXPECT_EQ(Live(), (std::vector<AcDbObjectId>{ids[1], ids[2]})) << ArxEditor::instance().transcript();
}

// At the command prompt a drag to the right over empty space selects what lies inside into the
// pick-first set, which the next command takes.
TEST_F(Input, ADragAtTheCommandPromptSelectsForTheNextCommand) {
    DragFromTo({15, 0, 0}, {65, 30, 0});
    ASSERT_FALSE(HasFatalFailure());
    // The server may hand the drag over after the last settle on a busy machine: wait for the
    // selection itself, or ERASE would ask for objects that no answer follows.
    const std::set<AcDbObjectId> inside{ids[0], ids[1]};
    ASSERT_TRUE(WaitFor([&] { return frame->Highlighted() == inside; }))
        << frame->Highlighted().size() << "; " << Told({65, 30, 0});
    Type(frame, {"ERASE"});
    ASSERT_TRUE(WaitFor(Idle));
    EXPECT_EQ(Live(), std::vector<AcDbObjectId>{ids[2]}) << ArxEditor::instance().transcript();
}

// A click on empty space at the command prompt opens a selection window; a command typed before
// its second corner takes the clicks from then on, and the window's box goes with it.
TEST_F(Input, ASelectionWindowLeftOpenGoesWithTheCommandTypedNext) {
    ClickAt({40, 30, 0});
    ASSERT_FALSE(HasFatalFailure());
    MoveTo({15, 0, 0});
    ASSERT_FALSE(HasFatalFailure());
    // The crossing's box shows green along its top side, following the pointer.
    ASSERT_TRUE(WaitFor([this] { return Coloured({17, 30, 0}, {38, 30, 0}, false, true, false) > 5; }));
    Type(frame, {"REDRAW"});
    ASSERT_TRUE(WaitFor(Idle));
    MoveTo({16, 1, 0});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Coloured({17, 30, 0}, {38, 30, 0}, false, true, false), 0);
    // The next click on empty space opens a new window rather than closing the old one.
    ClickAt({65, 0, 0});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(frame->Highlighted().empty());
}

// While a point is asked, the running snap under the pointer shows its marker before the click
// (a yellow square at an end) and the click takes the end; F8 switches ORTHO on, and the next
// point clicked is held to the X axis from the last one.
TEST_F(Input, TheSnapMarkerShowsBeforeTheClickAndF8HoldsPointsToTheAxes) {
    frame->Canvas()->LoadView();
    const double pixel = 1 / frame->Canvas()->View().scale();
    const AcGePoint3d nearEnd(30 + 2 * pixel, 10 - 2 * pixel, 0), far(60, 35, 0);
    // The square's top side, 6 pixels above the end.
    const AcGePoint3d left(30 - 4 * pixel, 10 + 6 * pixel, 0), right(30 + 4 * pixel, 10 + 6 * pixel, 0);
    int yellow = -1;
    auto said = [](const char* text) {
        return [text] { return ArxEditor::instance().transcript().find(text) != std::string::npos; };
    };
    lumora::testing::Script script({
        {lumora::testing::Handled(), [this] { Type(frame, {"SETVAR", "OSMODE", "1", "LINE"}); }},
        {[this] { return typed() && frame->Waiting(); }, [&] { Send(nearEnd); }},
        {[&] { return Seen(nearEnd)() && frame->Canvas()->Pointer().marker().has_value(); },
         [&] {
             yellow = Coloured(left, right, true, true, false);
             SendButton(true);
         }},
        {Pressed(1), [] { SendButton(false); }},
        {[&] { return releases >= 1 && said("指定下一点")(); }, [] { cadkeys::Key(XK_F8); }},
        {said("<正交 开>"), [&] { Send(far); }},
        {Seen(far), [] { SendButton(true); }},
        {Pressed(2), [] { SendButton(false); }},
        {[this] { return releases >= 2 && Live().size() == 4; }, [this] { Type(frame, {"", "ORTHO", "OFF", "SETVAR", "OSMODE", "0"}); }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && Idle(); }))
        << ArxEditor::instance().transcript() << Told(far);
    EXPECT_GT(yellow, 20);
    const std::vector<AcDbObjectId> now = Live();
    ASSERT_EQ(now.size(), 4u) << ArxEditor::instance().transcript();
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, now.back(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(line->startPoint().isEqualTo({30, 10, 0})) << ArxEditor::instance().transcript();
    EXPECT_DOUBLE_EQ(line->endPoint().y, 10) << ArxEditor::instance().transcript();
    EXPECT_NEAR(line->endPoint().x, 60, 2 * pixel);
    line->close();
}

// Under the C locale the tests run in, the stock buttons and GTK's file dialogs speak Chinese;
// a file dialog with a bare proposed name starts in the drawing's folder.
TEST_F(Input, DialogsSpeakChineseAndStartInTheDrawingsFolder) {
    EXPECT_EQ(std::string(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS).utf8_str()), "取消");
    EXPECT_EQ(std::string(wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS).utf8_str()), "确认");
    EXPECT_EQ(std::string(dgettext("gtk30", "_Open")), "打开(_O)");
    db.setFileName("/srv/工程/立面/A1.dxf");
    std::string folder, name;
    FileDialogStart("统计.xlsx", folder, name);
    EXPECT_EQ(folder, "/srv/工程/立面");
    EXPECT_EQ(name, "统计.xlsx");
    FileDialogStart("/tmp/x/统计.xlsx", folder, name);
    EXPECT_EQ(folder, "/tmp/x");
    // The modules' own choosers (the panel export, text import, batch add) start there too.
    EXPECT_EQ(arxDrawingFolder(), "/srv/工程/立面");
    db.setFileName("");
    EXPECT_EQ(arxDrawingFolder(), "");
}

}  // namespace
