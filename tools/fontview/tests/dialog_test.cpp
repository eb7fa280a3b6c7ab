// The viewer dialog on a real (virtual) display: its three modes, the code check and a
// screenshot of a sample text.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include "GlyphscopeDialog.h"
#include "ShpCompiler.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

void settle() { lumora::testing::WaitIdle(); }

// Hands the control's command event straight to its handler instead of moving the mouse, so the
// handler has run before settle() is reached. The event carries both the control's id and the
// control itself, for handlers that look at either.
void click(wxWindow* control, wxEventType type) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    // SetValue sends no event in wxWidgets, so the radio button is switched first and the event
    // then reports a state that already holds.
    if (auto* radio = dynamic_cast<wxRadioButton*>(control)) radio->SetValue(true);
    control->GetEventHandler()->ProcessEvent(event);
    settle();
}

// What the display shows of the window once it has drawn what it shows now.
wxImage grab(wxWindow* window) {
    // A non-fatal check, since the ASSERT macros need a function that returns void; the grab
    // follows even when the repaint failed.
    EXPECT_TRUE(lumora::testing::Repaint(window));
    return lumora::testing::GrabScreen(window);
}

// Until the server has given |edit| the keyboard, where the keys go.
void focus(wxWindow* edit) {
    edit->SetFocus();
    EXPECT_TRUE(lumora::testing::WaitFor([edit] { return wxWindow::FindFocus() == edit; }));
}

// One dialog serves all tests, as in the program; each test starts it again in decompile mode.
struct GlyphscopeDialogTest : ::testing::Test {
    // Static because gtest builds a new fixture object for each test, while the window is made
    // once in SetUpTestSuite and must outlive them.
    static inline CGlyphscopeDlg* dialog = nullptr;
    static inline std::vector<std::string> messages;

    static void SetUpTestSuite() {
        dialog = new CGlyphscopeDlg(nullptr);
        dialog->messageHook = [](const std::string& text, const std::string&) { messages.push_back(text); };
        ASSERT_TRUE(lumora::testing::ShowAndWait(dialog));
    }
    static void TearDownTestSuite() { lumora::testing::DestroyAndWait(dialog); }
    void SetUp() override {
        // The mode is set first and the messages are cleared last, so nothing reported during the
        // reset counts against the test. The input field is not reset here; tests that need it set
        // it themselves.
        click(dialog->modeButton(0), wxEVT_RADIOBUTTON);
        dialog->shxEdit()->SetValue("");
        dialog->secondEdit()->SetValue("");
        messages.clear();
    }
};

}  // namespace

TEST_F(GlyphscopeDialogTest, OpensInEachMode) {
    EXPECT_EQ(dialog->GetTitle(), "Glyphscope");
    EXPECT_EQ(dialog->GetDefaultItem(), dialog->exitButton());  // Enter closes the dialog
    const struct {
        int mode;
        const char* run;
        const char* second;
        bool secondEnabled, inputEnabled, canvasShown;
    } modes[] = {
        {1, "代码查看", "&BIG文件...", false, true, true},
        {2, "文字预览", "&BIG文件...", true, true, true},
        {0, "反编译", "SH&P文件...", true, false, false},
    };
    for (const auto& m : modes) {
        click(dialog->modeButton(m.mode), wxEVT_RADIOBUTTON);
        EXPECT_EQ(static_cast<int>(dialog->model().state().mode), m.mode);
        EXPECT_EQ(dialog->runButton()->GetLabel(), wxString::FromUTF8(m.run)) << m.mode;
        EXPECT_EQ(dialog->secondButton()->GetLabel(), wxString::FromUTF8(m.second)) << m.mode;
        EXPECT_EQ(dialog->secondButton()->IsEnabled(), m.secondEnabled) << m.mode;
        EXPECT_EQ(dialog->inputEdit()->IsEnabled(), m.inputEnabled) << m.mode;
        EXPECT_EQ(dialog->previewCanvas()->IsShown(), m.canvasShown) << m.mode;
        EXPECT_EQ(dialog->messageText()->IsShown(), !m.canvasShown) << m.mode;
    }
}

TEST_F(GlyphscopeDialogTest, CodeFieldTakesOnlyFourHexDigits) {
    click(dialog->modeButton(1), wxEVT_RADIOBUTTON);
    wxTextCtrl* edit = dialog->inputEdit();
    // SetValue raises a text event as typing does, so the check sees each value. "a1G" fails on a
    // letter that is no hex digit, "a1b2c" on its fifth digit, and both times the field returns to
    // the last accepted "a1".
    edit->SetValue("a1");
    EXPECT_EQ(edit->GetValue(), "a1");
    edit->SetValue("a1G");
    EXPECT_EQ(edit->GetValue(), "a1");
    edit->SetValue("a1b2c");
    EXPECT_EQ(edit->GetValue(), "a1");
    EXPECT_EQ(dialog->model().state().input, "a1");
}

TEST_F(GlyphscopeDialogTest, DecompileShowsItsMessage) {
    const std::string shx = WriteTempFile("dialog.shx", CompileShp(kShapesSource));
    dialog->shxEdit()->SetValue(wxString::FromUTF8(shx));
    dialog->secondEdit()->SetValue(wxString::FromUTF8(TempDir() + "/dialog.shp"));
    // Success is written into the dialog's own message text and must leave the hook's list empty;
    // the failed run below arrives through the hook instead.
    click(dialog->runButton(), wxEVT_BUTTON);
    EXPECT_EQ(dialog->messageText()->GetLabel(), wxString::FromUTF8("反编译成功！\n谢谢使用！"));
    EXPECT_TRUE(messages.empty());
    dialog->shxEdit()->SetValue("");
    click(dialog->runButton(), wxEVT_BUTTON);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Wrong filename");
}

TEST_F(GlyphscopeDialogTest, ScreenshotShowsSampleText) {
    const std::string shx = WriteTempFile("dialog-sample.shx", SampleFont());
    const std::string big = WriteTempFile("dialog-sample-big.shx", SampleBigFont());
    click(dialog->modeButton(2), wxEVT_RADIOBUTTON);
    dialog->shxEdit()->SetValue(wxString::FromUTF8(shx));
    dialog->secondEdit()->SetValue(wxString::FromUTF8(big));
    dialog->inputEdit()->SetValue(wxString::FromUTF8("HOLD 中"));
    click(dialog->runButton(), wxEVT_BUTTON);

    const wxImage whole = grab(dialog);
    // Kept for a person to look at; no check reads it. It is saved before the comparisons, so it
    // is there when one of them fails.
    whole.SaveFile(wxString::FromUTF8(TempDir() + "/dialog.png"), wxBITMAP_TYPE_PNG);
    const wxImage canvas = grab(dialog->previewCanvas());
    const PixelSurface& preview = dialog->model().preview().pixels();
    // Counts can be compared only when both images have the same width: the baseline alone would
    // give a different red count on a wider canvas.
    ASSERT_EQ(preview.width(), dialog->previewCanvas()->GetClientSize().x);
    // The canvas shows the preview: its white strokes and the red baseline.
    std::size_t white = 0, red = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            // Packs the channels as 0xRRGGBB to match the colour constants; 255, 0, 0 becomes
            // 0xFF0000.
            const std::uint32_t shown = static_cast<std::uint32_t>(canvas.GetRed(x, y)) << 16 |
                                        canvas.GetGreen(x, y) << 8 | canvas.GetBlue(x, y);
            white += shown == kWhite;
            red += shown == kRed;
        }
    // Without a lower bound two blank images would pass the equality below.
    EXPECT_GT(preview.count(kWhite), 150u);
    EXPECT_EQ(white, preview.count(kWhite));
    EXPECT_EQ(red, preview.count(kRed));
}

TEST_F(GlyphscopeDialogTest, CodeViewShowsListingAndGlyph) {
    const std::string shx = WriteTempFile("dialog-code.shx", SampleFont());
    click(dialog->modeButton(1), wxEVT_RADIOBUTTON);
    dialog->shxEdit()->SetValue(wxString::FromUTF8(shx));
    dialog->inputEdit()->SetValue("4f");
    click(dialog->runButton(), wxEVT_BUTTON);
    EXPECT_TRUE(messages.empty());
    // Code 4f is 4*16+15 = 79, the number after the star. The 13 counts the bytes of the
    // definition, closing 0 included: 4 for "2,8,(0,5)", 1 for "1", 3 for "10,(5,040)", 1 for "2",
    // 3 for "8,(12,-5)" and 1 for "0".
    EXPECT_EQ(std::string(dialog->secondEdit()->GetValue().ToUTF8()), "*79,13\n2,8,(0,5),1,10,(5,040),2,8,(12,-5),0");
    const wxImage canvas = grab(dialog->previewCanvas());
    canvas.SaveFile(wxString::FromUTF8(TempDir() + "/code-view.png"), wxBITMAP_TYPE_PNG);
    std::size_t white = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            white += canvas.GetRed(x, y) == 255 && canvas.GetGreen(x, y) == 255 && canvas.GetBlue(x, y) == 255;
    EXPECT_EQ(white, dialog->model().preview().pixels().count(kWhite));
    EXPECT_GT(white, 40u);
}

TEST_F(GlyphscopeDialogTest, EnterInThePreviewTextShowsItAndKeepsTheDialog) {
    const std::string shx = WriteTempFile("dialog-enter.shx", SampleFont());
    click(dialog->modeButton(2), wxEVT_RADIOBUTTON);
    dialog->shxEdit()->SetValue(wxString::FromUTF8(shx));
    dialog->inputEdit()->SetValue("O");
    click(dialog->runButton(), wxEVT_BUTTON);
    // The count for one letter is the reference that shows later whether Enter really redrew the
    // preview.
    const std::size_t one = dialog->model().preview().pixels().count(kWhite);
    ASSERT_GT(one, 0u);
    dialog->Raise();
    focus(dialog->inputEdit());
    // Also drops any selection that came with the focus; typing over a selected "O" would leave
    // "O" instead of "OO".
    dialog->inputEdit()->SetInsertionPointEnd();
    settle();
    wxUIActionSimulator keys;
    keys.Text("O");
    keys.Char(WXK_RETURN);
    settle();
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->inputEdit()->GetValue(), "OO");
    // The preview now shows the two letters, as the run button would.
    const std::size_t two = dialog->model().preview().pixels().count(kWhite);
    click(dialog->runButton(), wxEVT_BUTTON);
    EXPECT_EQ(two, dialog->model().preview().pixels().count(kWhite));
    EXPECT_NE(two, one);
    // The dialog is shared, so if Enter closed it after all, it is shown again for the tests that
    // follow.
    if (!dialog->IsShown()) dialog->Show();
}

TEST_F(GlyphscopeDialogTest, EnterInAnEditClosesTheDialog) {
    dialog->Raise();
    // Enter in a path field reaches the default item, the exit button; the preview text field in
    // the test above handles the key itself.
    focus(dialog->shxEdit());
    settle();
    wxUIActionSimulator keys;
    keys.Char(WXK_RETURN);
    settle();
    EXPECT_FALSE(dialog->IsShown());
    // Reopened for the other tests. The check before it is non-fatal, so this line is reached even
    // when that one fails.
    EXPECT_TRUE(lumora::testing::ShowAndWait(dialog));
}
