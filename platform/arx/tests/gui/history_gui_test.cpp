// The command line's history and the host's own dialogs as a draughtsman uses them, with keys
// sent through XTest on a virtual display: keys typed while the history (docked or in its F2
// text window) has the focus go to the command line; Enter and Space on an empty line repeat
// the last command, Space inside a text is a blank; the history is as high as its sash is
// dragged; PLOT's dialog plots and DDEDIT's box edits.
#include <gtest/gtest.h>
#include <testsupport/WxScript.h>
#include <testsupport/WxTestEnvironment.h>
#include <wx/choice.h>
#include <wx/splitter.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CadWindow.h"
#include "cad_window_keys.h"
#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcMenu.h"

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

using cadkeys::Idle;
using cadkeys::Key;
using cadkeys::Type;
using cadkeys::TypeKeys;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

wxWindow* Shown(const char* name) {
    for (wxWindow* w : wxTopLevelWindows)
        if (w->GetName() == name && w->IsShown()) return w;
    return nullptr;
}

void Press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(button);
    button->ProcessWindowEvent(e);
}

class History : public ::testing::Test {
protected:
    void SetUp() override {
        ArxEditor::instance().clearTranscript();
        acDocManager->adoptDatabase(&db, "");
        frame = new CadFrame(&db);
        ASSERT_TRUE(ShowAndWait(frame));
        frame->Raise();
    }
    void TearDown() override {
        DestroyAndWait(frame);
        acDocManager->closeAll();
        ArxMenuBar::instance().clear();
        ArxEditor::instance().setDatabase(nullptr);
    }
    // Puts the focus on the window and waits until the server has given it there.
    void Focus(wxWindow* w) {
        w->GetParent()->Raise();
        w->SetFocus();
        ASSERT_TRUE(WaitFor([w] { return wxWindow::FindFocus() == w; }));
    }
    const std::string& Said() { return ArxEditor::instance().transcript(); }
    AcDbDatabase db;
    CadFrame* frame = nullptr;
};

TEST_F(History, KeysTypedInTheHistoryGoToTheCommandLine) {
    Focus(frame->History());
    if (HasFatalFailure()) return;
    TypeKeys("regen\n");
    ASSERT_TRUE(WaitFor([this] { return Said().find("命令: regen") != std::string::npos; })) << Said();
    EXPECT_EQ(wxWindow::FindFocus(), frame->Input());
    EXPECT_EQ(frame->Input()->GetValue(), "");
}

// F2 shows the whole history in a window of its own; keys typed there reach the command line,
// and F2 hides it again.
TEST_F(History, TheTextWindowShowsTheHistoryAndPassesKeysOn) {
    Type(frame, {"REDRAW"});
    ASSERT_TRUE(WaitFor(Idle));
    Focus(frame->Input());
    if (HasFatalFailure()) return;
    Key(XK_F2);
    ASSERT_TRUE(WaitFor([this] { return frame->TextWindow() && frame->TextWindow()->IsShown(); }));
    auto* text = dynamic_cast<wxTextCtrl*>(frame->TextWindow()->GetChildren().GetFirst()->GetData());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text->GetValue().utf8_str()).find("命令: REDRAW"), std::string::npos);
    ASSERT_TRUE(WaitFor([text] { return wxWindow::FindFocus() == text; }));
    TypeKeys("regen\n");
    ASSERT_TRUE(WaitFor([this] { return Said().find("命令: regen") != std::string::npos; })) << Said();
    // What the command printed shows in the text window as well.
    EXPECT_TRUE(WaitFor([text] { return std::string(text->GetValue().utf8_str()).find("命令: regen") != std::string::npos; }));
    Focus(frame->Input());
    if (HasFatalFailure()) return;
    Key(XK_F2);
    EXPECT_TRUE(WaitFor([this] { return !frame->TextWindow()->IsShown(); }));
}

// Enter and Space on an empty command line run the last command again; a blank typed into a
// text's answer stays in the text.
TEST_F(History, EnterAndSpaceOnAnEmptyLineRepeatTheLastCommand) {
    Type(frame, {"REGEN"});
    ASSERT_TRUE(WaitFor(Idle));
    Focus(frame->Input());
    if (HasFatalFailure()) return;
    TypeKeys("\n");
    ASSERT_TRUE(WaitFor([this] { return Count(Said(), "命令: REGEN") == 2; })) << Said();
    TypeKeys(" ");
    ASSERT_TRUE(WaitFor([this] { return Count(Said(), "命令: REGEN") == 3; })) << Said();
    // TEXT (ended by the space) at (0,0), the height and turn offered, then a text of two words
    // and an empty line, which ends it.
    // The keys go while the command waits, from the script's timer.
    lumora::testing::Script script({
        {[] { return true; }, [] { TypeKeys("text 0,0\n\n\n"); }},
        {[this] { return Said().find("输入文字:") != std::string::npos; }, [] { TypeKeys("a b\n\n"); }},
    });
    ASSERT_TRUE(WaitFor(
        [&] { return script.done() && Said().find("输入文字: a b") != std::string::npos && !ArxEditor::instance().busy(); }))
        << Said();
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    auto* t = AcDbText::cast(db.peek(ms->entityIds().back().handle()));
    ms->close();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->textString(), "a b");
}

// Dragging the sash gives the history the lines the user wants; it keeps them when the window
// grows.
TEST_F(History, TheHistoryIsAsHighAsItsSashLeavesIt) {
    wxSplitterWindow* split = frame->Split();
    const int before = frame->History()->GetSize().y;
    split->SetSashPosition(split->GetSashPosition() - 100);
    WaitIdle();
    EXPECT_EQ(frame->History()->GetSize().y, before + 100);
    // The window grows once the server has resized it and the toolkit laid it out anew.
    const int splitBefore = split->GetSize().y;
    frame->SetSize(frame->GetSize() + wxSize(0, 150));
    ASSERT_TRUE(WaitFor([&] { return split->GetSize().y == splitBefore + 150; })) << split->GetSize().y;
    WaitIdle();
    EXPECT_EQ(frame->History()->GetSize().y, before + 100);
}

// PLOT opens its dialog; a PDF chosen and the dialog's plot pressed make the file.
TEST_F(History, PlotFromItsDialog) {
    const std::string pdf =
        (std::filesystem::temp_directory_path() / ("arx_plot_dialog_" + std::to_string(::getpid()) + ".pdf")).string();
    std::filesystem::remove(pdf);
    Type(frame, {"RECTANG", "0,0", "100,50"});
    ASSERT_TRUE(WaitFor(Idle));
    lumora::testing::Script script({
        {[] { return true; }, [this] { Type(frame, {"PLOT"}); }},
        {[] { return Shown("plot-dialog") != nullptr; },
         [pdf] {
             wxWindow* d = Shown("plot-dialog");
             auto* device = dynamic_cast<wxChoice*>(d->FindWindowByName("device"));
             device->SetStringSelection("PDF file");
             wxCommandEvent chosen(wxEVT_CHOICE, device->GetId());
             chosen.SetEventObject(device);
             device->ProcessWindowEvent(chosen);
             dynamic_cast<wxTextCtrl*>(d->FindWindowByName("file"))->ChangeValue(wxString::FromUTF8(pdf.c_str()));
             Press(d, wxID_OK);
         }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && !ArxEditor::instance().busy() && !Shown("plot-dialog"); })) << Said();
    EXPECT_TRUE(std::filesystem::exists(pdf)) << Said();
    EXPECT_NE(Said().find("已打印到 " + pdf), std::string::npos) << Said();
    std::filesystem::remove(pdf);
}

// DDEDIT on a text opens its box with the old text selected; the new one typed over it is the
// text's.
TEST_F(History, DdeditEditsATextInItsBox) {
    Type(frame, {"TEXT", "J", "BL", "0,0", "5", "0", "旧文字", ""});
    ASSERT_TRUE(WaitFor(Idle));
    std::string old;
    lumora::testing::Script script({
        {[] { return true; }, [this] { Type(frame, {"ED", "2,2"}); }},
        {[] { return Shown("text-edit-dialog") != nullptr; },
         [&old] {
             wxWindow* d = Shown("text-edit-dialog");
             wxTextCtrl* edit = nullptr;
             for (wxWindow* w : d->GetChildren())
                 if ((edit = dynamic_cast<wxTextCtrl*>(w))) break;
             long from = 0, to = 0;
             edit->GetSelection(&from, &to);
             old = std::string(edit->GetStringSelection().utf8_str());
             edit->ChangeValue(wxString::FromUTF8("新文字"));
             Press(d, wxID_OK);
         }},
        {[] { return !Shown("text-edit-dialog") && ArxEditor::instance().busy(); }, [this] { Type(frame, {""}); }},
    });
    ASSERT_TRUE(WaitFor([&] { return script.done() && Idle(); })) << Said();
    EXPECT_EQ(old, "旧文字") << "the old text is selected, so that typing replaces it";
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    auto* t = AcDbText::cast(db.peek(ms->entityIds().back().handle()));
    ms->close();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->textString(), "新文字");
}

}  // namespace
