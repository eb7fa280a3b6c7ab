/*
 * Drives the viewer's model without a window. A fake user interface answers the model's file and
 * folder questions from queues filled beforehand and records titles, messages, refreshes and busy
 * changes. The tests act through the model's public calls and then compare its state, the recorded
 * traffic and single pixels of the preview. Fonts for the runs are compiled from source shapes
 * into temporary files. The last test covers the text conversion to GBK by itself.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "ShpCompiler.h"
#include "glyphscope/ViewerModel.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

struct FakeUi : ViewerUi {
    // Answers are used up in order, and nullopt stands for a cancelled chooser. Queue one before
    // the model asks, because front() on an empty deque is undefined.
    std::deque<std::optional<std::string>> files, folders;
    std::vector<std::string> titles;
    std::vector<std::pair<std::string, std::string>> messages;
    int refreshes = 0;
    int busy = 0;

    std::optional<std::string> chooseFile(const std::string& title, const std::string&, const std::string&) override {
        titles.push_back(title);
        // Copied before pop_front, which destroys the element.
        auto f = files.front();
        files.pop_front();
        return f;
    }
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string&, const std::string&) override {
        titles.push_back(caption);
        auto f = folders.front();
        folders.pop_front();
        return f;
    }
    void messageBox(const std::string& text, const std::string& caption) override { messages.emplace_back(text, caption); }
    // Adds one for true and takes one off for false, so a run that pairs its calls ends at 0.
    void setBusy(bool b) override { busy += b ? 1 : -1; }
    void refresh() override { ++refreshes; }
};

struct GlyphViewerModel : ::testing::Test {
    // Declared before the model, since members are built in this order and the model's constructor
    // is given the interface.
    FakeUi ui;
    ViewerModel model{ui, 200, 100, "/start"};

    void chooseShx(const std::string& path) {
        ui.files.push_back(path);
        model.chooseShxFile();
    }
};

}  // namespace

TEST_F(GlyphViewerModel, StartsInDecompileMode) {
    const ViewerState& s = model.state();
    EXPECT_EQ(s.mode, ViewerMode::Decompile);
    EXPECT_EQ(s.secondButtonCaption, "SH&P文件...");
    EXPECT_FALSE(s.inputEnabled);
    EXPECT_TRUE(s.messageVisible);
    EXPECT_EQ(s.fileName, "GLYPHSCOPE");
    EXPECT_EQ(s.lastFolder, "/start");
}

TEST_F(GlyphViewerModel, ChoosingTheShxFileProposesTheShpPath) {
    chooseShx("/fonts/txt.shx");
    EXPECT_EQ(model.state().secondPath, "/fonts/txt.shp");
    EXPECT_EQ(model.state().lastFolder, "/fonts");
    EXPECT_EQ(model.state().fileName, "txt.shx");
    EXPECT_EQ(ui.titles.back(), "选择SHX文件");
    // The proposed extension follows the case of the chosen one: ".shx" gives ".shp" and ".SHX"
    // gives ".SHP". Any other ending, such as ".shy", empties the proposal.
    chooseShx("/fonts/TXT.SHX");
    EXPECT_EQ(model.state().secondPath, "/fonts/TXT.SHP");
    chooseShx("/fonts/txt.shy");
    EXPECT_EQ(model.state().secondPath, "");
    // A cancelled chooser leaves the earlier path in place.
    ui.files.push_back(std::nullopt);
    model.chooseShxFile();
    EXPECT_EQ(model.state().shxPath, "/fonts/txt.shy");
}

TEST_F(GlyphViewerModel, ChoosingTheShpFolderAppendsTheFileName) {
    ui.folders.push_back("/out");
    model.chooseSecond();
    // No font is chosen yet, so the initial file name is appended as it stands, without an
    // extension.
    EXPECT_EQ(model.state().secondPath, "/out/GLYPHSCOPE");
    chooseShx("/fonts/ROMANS.SHX");
    // The closing slash must not be doubled in the joined path, yet lastFolder keeps the folder
    // exactly as it was given.
    ui.folders.push_back("/out/");
    model.chooseSecond();
    EXPECT_EQ(model.state().secondPath, "/out/ROMANS.SHP");
    EXPECT_EQ(model.state().lastFolder, "/out/");
    EXPECT_EQ(ui.titles.back(), "选择SHP文件路径");
}

TEST_F(GlyphViewerModel, ModeChanges) {
    model.setInput("41");
    model.enterMode(ViewerMode::CodeView);
    // A reference into the model, so the checks below read the live state after each call.
    const ViewerState& s = model.state();
    EXPECT_EQ(s.secondButtonCaption, "&BIG文件...");
    EXPECT_FALSE(s.secondButtonEnabled);
    EXPECT_TRUE(s.inputEnabled);
    EXPECT_FALSE(s.messageVisible);
    EXPECT_EQ(s.input, "");
    EXPECT_EQ(s.inputLabel, "十六进制代码");
    EXPECT_EQ(s.runCaption, "代码查看");
    // In code view the second button does nothing.
    model.chooseSecond();
    EXPECT_TRUE(ui.titles.empty());

    model.setInput("4e2d");
    // In code view this field holds the listing, which would make no sense as a big font path;
    // entering preview therefore empties it.
    model.setSecondPath("listing");
    model.enterMode(ViewerMode::Preview);
    EXPECT_EQ(s.input, "4e2d");  // kept from code view
    EXPECT_EQ(s.secondPath, "");
    EXPECT_TRUE(s.secondButtonEnabled);
    EXPECT_EQ(s.inputLabel, "预览文字");
    EXPECT_EQ(s.runCaption, "文字预览");
    ui.files.push_back("/fonts/big.shx");
    model.chooseSecond();
    EXPECT_EQ(s.secondPath, "/fonts/big.shx");
    EXPECT_EQ(ui.titles.back(), "请选择大字体SHX文件");

    model.enterMode(ViewerMode::CodeView);
    EXPECT_EQ(s.input, "");  // emptied going to code view
    model.enterMode(ViewerMode::Decompile);
    EXPECT_TRUE(s.messageVisible);
    EXPECT_TRUE(s.secondButtonEnabled);
    EXPECT_FALSE(s.inputEnabled);
    EXPECT_EQ(s.secondButtonCaption, "SH&P文件...");
    EXPECT_EQ(s.runCaption, "反编译");
    // Entering the mode that is already active must not refresh the window again.
    const int refreshes = ui.refreshes;
    model.enterMode(ViewerMode::Decompile);
    EXPECT_EQ(ui.refreshes, refreshes);
}

TEST_F(GlyphViewerModel, CodeCheckInCodeView) {
    EXPECT_TRUE(model.acceptInput("anything goes"));
    model.enterMode(ViewerMode::CodeView);
    for (const char* ok : {"", "a1", "A1A1", "0f"}) EXPECT_TRUE(model.acceptInput(ok)) << ok;
    for (const char* bad : {"A1A1A", "G", "1g", "4 e"}) EXPECT_FALSE(model.acceptInput(bad)) << bad;
}

TEST_F(GlyphViewerModel, RunDecompiles) {
    model.run();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], std::make_pair(std::string("Wrong filename"), std::string("ERROR!")));
    const std::string shx = WriteTempFile("model.shx", CompileShp(kShapesSource));
    chooseShx(shx);
    model.run();
    EXPECT_EQ(model.state().message, "反编译成功！\n谢谢使用！");
    // The output path was not set by hand: chooseShx proposed it by swapping the extension of
    // model.shx.
    EXPECT_TRUE(std::filesystem::exists(TempDir() + "/model.shp"));
    EXPECT_EQ(ui.busy, 0);
}

TEST_F(GlyphViewerModel, RunListsAndDrawsACode) {
    const std::string shx = WriteTempFile("view.shx", CompileShp(kShapesSource));
    model.enterMode(ViewerMode::CodeView);
    // The three failures come in the order of the checks: the file name, then the code text, then
    // the search for the code in the font. Each step below mends one and meets the next.
    model.run();
    EXPECT_EQ(ui.messages.back().first, "Wrong filename");
    model.setShxPath(shx);
    model.run();
    EXPECT_EQ(ui.messages.back().first, "Wrong HEX Code");
    model.setInput("48");
    model.run();
    EXPECT_EQ(ui.messages.back(), std::make_pair("Cannot find code   48 in " + shx + "\n", std::string("ERROR!")));
    const std::size_t shown = ui.messages.size();
    model.setInput("41");
    model.run();
    EXPECT_EQ(ui.messages.size(), shown);
    // Hex 41 is 65. The 8 counts the definition's bytes: 1, 024, 042, 2, 8, -2, 3 and 0.
    EXPECT_EQ(model.state().secondPath, "*65,8,A\n1,024,042,2,8,(-2,3),0");
    EXPECT_GT(model.preview().pixels().count(kWhite), 10u);
    EXPECT_EQ(model.preview().pixels().pixel(150, 75), kRed);
}

TEST_F(GlyphViewerModel, PreviewDrawsText) {
    model.enterMode(ViewerMode::Preview);
    model.setInput("AB");
    model.run();
    EXPECT_EQ(ui.messages.back(), std::make_pair(std::string("错误的文件"), std::string("ERROR!")));

    // With no big font chosen, two-byte characters come from the SHX file itself: here a big
    // font that also holds the Latin letters. 中 is 0xD6D0 in GBK.
    const std::vector<SourceShape> shapes{{0, "b", {6, 2, 0, 0}, false},
                                          {65, "", {0x64, 2, 0x6C, 1, 0x20, 0}, false},
                                          {0xD6D0, "", {0x64, 2, 0x6C, 1, 0x60, 0}, false}};
    const std::string big = WriteTempFile("self.shx", CompileBigFont(shapes, {{0x81, 0xFE}}));
    model.setShxPath(big);
    model.PreviewText("A中");
    const PixelSurface& s = model.preview().pixels();
    // The first glyph starts at x = 3 and the second at 23, so A advances 20 pixels. The second
    // runs 60 further, to 23 + 60 = 83, and at 84 the red baseline shows again.
    EXPECT_EQ(s.pixel(3, 40), kWhite);
    EXPECT_EQ(s.pixel(23, 40), kWhite);   // the second glyph starts where A ended
    EXPECT_EQ(s.pixel(83, 75), kWhite);   // and is 60 pixels wide
    EXPECT_EQ(s.pixel(84, 75), kRed);
    // An empty text leaves only the baseline.
    model.PreviewText("");
    EXPECT_EQ(model.preview().pixels().count(kWhite), 0u);
    // The baseline spans the full 200 pixels of the surface, one red pixel per column, once no
    // glyph covers part of it.
    EXPECT_EQ(model.preview().pixels().count(kRed), 200u);
}

TEST(GlyphViewerText, Utf8ToGbk) {
    // The expected literal is split because a hex escape takes in as many hex digits as follow:
    // "\xD0b" would be read as one escape.
    EXPECT_EQ(Utf8ToGbk("A中b"), "A\xD6\xD0" "b");
    EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "x?y");  // no GBK code for an emoji
    // A byte that is not valid UTF-8 becomes one "?" and the character after it survives.
    EXPECT_EQ(Utf8ToGbk("\xFFz"), "?z");
}
