// The shared controls' state without a window: the masked field's text and caret, the status
// bar's scrolling message, tooltips from string-table entries and the word library's tree.
#include <gtest/gtest.h>

#include "ControlTexts.h"
#include "MaskText.h"
#include "WordLibrary.h"

using namespace linewright::controls;

namespace {

// What the field shows after the user's edit: the window's text once the control has changed it
// (a character typed before the caret, or one removed), then the mask's answer.
struct Field {
  MaskText m;
  int caret = 0;
  // Typing c with the caret at pos (insert mode: the character goes in before pos).
  void type(const std::string& c, int pos) {
    std::u32string shown = utf32(m.shown());
    shown.insert(size_t(pos), utf32(c));
    m.keyDown(MaskText::Key::Other);
    caret = m.update(utf8(shown), pos + 1);
  }
  void backspace(int pos) {  // the character before pos goes
    std::u32string shown = utf32(m.shown());
    shown.erase(size_t(pos - 1), 1);
    m.keyDown(MaskText::Key::Backspace);
    caret = m.update(utf8(shown), pos - 1);
  }
  void del(int pos) {  // the character at pos goes
    std::u32string shown = utf32(m.shown());
    shown.erase(size_t(pos), 1);
    m.keyDown(MaskText::Key::Delete);
    caret = m.update(utf8(shown), pos);
  }
};

TEST(MaskEdit, ShowsDataThroughTheMaskAndGivesOnlyTheInputBack) {
  struct Case {
    const char* mask;
    const char* data;
    const char* shown;
    const char* back;
  } cases[] = {
      {"#.##", "12", "1.20", "120"},               // the prompt '0' fills what the data leaves
      {"#.######", "0001000", "0.001000", "0001000"},  // the settings dialog's precision 0.001
      {"#.##倍字高", "067", "0.67倍字高", "067"},     // the editor's line spacing
      {"?" "?-##", "AB12", "AB-12", "AB12"},
      {"倍字高", "123", "倍字高", ""},               // no input positions: nothing comes back
  };
  for (const auto& c : cases) {
    MaskText m;
    m.setMask(c.mask, U'_');  // the prompt argument has no effect
    m.setData(c.data);
    EXPECT_EQ(m.shown(), c.shown) << c.mask;
    EXPECT_EQ(m.data(), c.back) << c.mask;
  }
  MaskText fresh;
  fresh.setMask("#.##", U'_');
  EXPECT_EQ(fresh.shown(), "0.00");
}

TEST(MaskEdit, TypingDeletingAndBackspaceKeepTheMask) {
  Field f;
  f.m.setMask("#.##");
  f.m.setData("12");
  // A letter is refused anywhere: the text stays 1.20.
  for (int pos : {0, 2, 3}) {
    f.type("x", pos);
    EXPECT_EQ(f.m.shown(), "1.20") << pos;
  }
  // A digit overwrites the input position it was typed at; the caret moves on past the '.'.
  f.type("7", 0);
  EXPECT_EQ(f.m.shown(), "7.20");
  EXPECT_EQ(f.caret, 2);
  // Typing over the literal keeps it and moves on to the next input position.
  f.type("5", 1);
  EXPECT_EQ(f.m.shown(), "7.20");
  EXPECT_EQ(f.caret, 2);
  // Backspace over the digit right after the '.' puts '0' there and leaves the caret in front
  // of the '.'.
  f.backspace(3);
  EXPECT_EQ(f.m.shown(), "7.00");
  EXPECT_EQ(f.caret, 1);
  // Delete on the last digit blanks it; the caret goes past the end.
  f.m.setData("123");
  f.del(3);
  EXPECT_EQ(f.m.shown(), "1.20");
  EXPECT_EQ(f.caret, 4);
  // A character typed beyond the mask is refused.
  f.type("9", 4);
  EXPECT_EQ(f.m.shown(), "1.20");
  // Chinese literals count as one position each.
  Field g;
  g.m.setMask("#.##倍字高");
  g.m.setData("067");
  g.type("8", 3);
  EXPECT_EQ(g.m.shown(), "0.68倍字高");
  EXPECT_EQ(g.m.data(), "068");
  EXPECT_EQ(g.caret, 7);  // no input position after it: the end of the mask
}

TEST(StatusBar, AScrollingMessageMovesAndWrapsAndSetTextStopsIt) {
  ScrollingMessage m;
  m.setScrollingText("欢迎使用多行文字编辑");
  ASSERT_TRUE(m.scrolling());
  EXPECT_EQ(m.offset(), 1);
  for (int i = 0; i < 9; ++i) m.AdvanceScroll(10);
  EXPECT_EQ(m.offset(), 10);
  m.AdvanceScroll(10);  // past the pane width: back to 1
  EXPECT_EQ(m.offset(), 1);
  // The text is drawn offset pixels left of the pane and again every pane width to the right.
  std::vector<int> xs;
  m.AdvanceScroll(100);
  m.forEachCopy(50, 150, [&](int x) { xs.push_back(x); });
  EXPECT_EQ(xs, (std::vector<int>{48, 148}));

  m.setText("就绪");
  EXPECT_FALSE(m.scrolling());
  EXPECT_EQ(m.text(), "就绪");
  m.AdvanceScroll(100);
  xs.clear();
  m.forEachCopy(50, 150, [&](int x) { xs.push_back(x); });
  EXPECT_EQ(xs, std::vector<int>{50});  // still, at the pane's edge
}

TEST(ToolTips, TheShortPartAfterTheLineBreakOrTheWholeEntryCutToTheBuffer) {
  EXPECT_EQ(toolTipText("复制当前选择到剪贴板\n复制"), "复制");
  EXPECT_EQ(statusText("复制当前选择到剪贴板\n复制"), "复制当前选择到剪贴板");
  EXPECT_EQ(toolTipText("撤消"), "撤消");  // no line break: shown whole
  EXPECT_EQ(toolTipText("状态\n"), "状态\n");  // an empty short part: the whole entry
  const std::string longTip(100, 'x');
  EXPECT_EQ(toolTipText("s\n" + longTip, kToolBarTipChars), std::string(79, 'x'));
  std::string chinese;
  for (int i = 0; i < 90; ++i) chinese += "字";
  EXPECT_EQ(toolTipText(chinese, kToolBarTipChars).size(), 79u * 3);  // characters, not bytes
  EXPECT_EQ(firstChars("ab字c", 3), "ab字");
}

TEST(WordLibrary, TheRootKeepsItsNameAndCategoriesLiveOnlyWhileTheDialogIsOpen) {
  WordLibrary w;
  ASSERT_EQ(w.items().size(), 1u);
  EXPECT_EQ(w.items()[0].text, "词库目录");
  EXPECT_TRUE(w.words().empty());
  // The root selected: only "add" is enabled; a double click or in-place edit is refused.
  w.select(0);
  EXPECT_TRUE(w.menuEnabled(WordLibrary::kAddCategory));
  EXPECT_FALSE(w.menuEnabled(WordLibrary::kDeleteCategory));
  EXPECT_FALSE(w.menuEnabled(WordLibrary::kEditCategory));
  w.doubleClick(0);
  EXPECT_EQ(w.editing(), -1);
  EXPECT_FALSE(w.beginEdit(0));
  w.command(WordLibrary::kEditCategory);
  EXPECT_EQ(w.editing(), -1);

  // A new category is selected and edited at once; its name is trimmed.
  w.command(WordLibrary::kAddCategory);
  ASSERT_EQ(w.items().size(), 2u);
  EXPECT_EQ(w.selected(), 1);
  EXPECT_EQ(w.editing(), 1);
  EXPECT_EQ(w.items()[1].image, 1);
  EXPECT_EQ(w.items()[1].selectedImage, 2);
  w.endEdit("  铝型材  ", false);
  EXPECT_EQ(w.items()[1].text, "铝型材");
  EXPECT_TRUE(w.menuEnabled(WordLibrary::kEditCategory));
  // A cancelled or blank rename keeps the name; a new category left unnamed stays empty.
  w.doubleClick(1);
  w.endEdit("玻璃", true);
  w.command(WordLibrary::kEditCategory);
  w.endEdit("   ", false);
  EXPECT_EQ(w.items()[1].text, "铝型材");
  w.command(WordLibrary::kAddCategory);
  w.endEdit("", false);
  EXPECT_EQ(w.items()[2].text, "");
  // Deleting does nothing.
  w.command(WordLibrary::kDeleteCategory);
  EXPECT_EQ(w.items().size(), 3u);

  EXPECT_EQ(WordLibrary().items().size(), 1u);  // opened again: only the root
  EXPECT_EQ(WordLibrary::wordImage(2, false), 0);
  EXPECT_EQ(WordLibrary::wordImage(0, true), 1);
  EXPECT_EQ(WordLibrary::wordImage(0, false), -1);
}

}  // namespace
