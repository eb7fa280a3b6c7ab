// The shared controls in windows on a virtual display: the status bar's message moves as it
// scrolls and stands still once set, the word library's tree refuses to rename its root and
// names a new category, the masked field shows its mask.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "SharedControls.h"
#include "WordLibDlg.h"

using namespace linewright::controls;
using lumora::testing::DestroyAndWait;
using lumora::testing::GrabScreen;
using lumora::testing::Repaint;
using lumora::testing::WaitIdle;

namespace {

// Until a timer of the scrolling message's own period has ticked |ticks| times: had the bar's
// timer gone on, it would have moved the message meanwhile, however slow the machine.
void WaitTicks(int ticks) {
  wxTimer timer;
  int ticked = 0;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticked; });
  timer.Start(ScrollingMessage::kTickMs);
  EXPECT_TRUE(lumora::testing::WaitFor([&] { return ticked >= ticks; }));
}

// The rightmost column in the left half of pane 0 that holds a dark (text) pixel: the end of
// the message's first copy.
int firstDarkColumn(const wxImage& image, const wxRect& pane) {
  for (int x = pane.x + pane.width / 2; x > pane.x; --x)
    for (int y = pane.y + 1; y < pane.GetBottom(); ++y)
      if (image.GetRed(x, y) < 80 && image.GetGreen(x, y) < 80 && image.GetBlue(x, y) < 80) return x;
  return -1;
}

TEST(SharedControls, TheStatusMessageMovesLeftWhileScrollingAndStopsWhenSet) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "status", wxDefaultPosition, wxSize(600, 80));
  auto* bar = new CMyStatusBar(frame, wxID_ANY, {-1, 90, 40, 40, 50});
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(bar, 1, wxEXPAND);
  frame->SetSizer(sizer);
  frame->Show();
  bar->SetPaneText(1, "行 1 列 1");
  bar->SetScrollingText("欢迎使用多行文字编辑");
  ASSERT_TRUE(lumora::testing::WaitShown(frame));
  ASSERT_TRUE(bar->TimerRunning());
  const wxRect pane0 = bar->PaneRect(0);
  ASSERT_GT(pane0.width, 100);
  for (int i = 0; i < 30; ++i) bar->AdvanceScroll();
  ASSERT_TRUE(Repaint(bar));
  const int before = firstDarkColumn(GrabScreen(bar), pane0);
  const int offset = bar->Message().offset();
  for (int i = 0; i < 20; ++i) bar->AdvanceScroll();
  ASSERT_TRUE(Repaint(bar));
  const int after = firstDarkColumn(GrabScreen(bar), pane0);
  ASSERT_GE(before, 0);
  // Twenty ticks: twenty pixels further left, give or take the ticks the timer added meanwhile.
  EXPECT_NEAR(before - after, bar->Message().offset() - offset, 1);
  EXPECT_GE(before - after, 20);

  bar->SetText("就绪");
  EXPECT_FALSE(bar->TimerRunning());
  ASSERT_TRUE(Repaint(bar));
  const wxImage a = GrabScreen(bar);
  WaitTicks(3);  // nothing moves
  ASSERT_TRUE(Repaint(bar));
  const wxImage b = GrabScreen(bar);
  EXPECT_EQ(firstDarkColumn(a, pane0), firstDarkColumn(b, pane0));
  EXPECT_EQ(bar->PaneText(1), "行 1 列 1");
  DestroyAndWait(frame);
}

TEST(SharedControls, TheWordLibraryRenamesCategoriesButNeverItsRoot) {
  for (int round = 0; round < 2; ++round) {
    CWordLibDlg d(nullptr);
    ASSERT_TRUE(lumora::testing::ShowAndWait(&d));
    // One column, no words, only the root.
    EXPECT_EQ(d.List()->GetColumnCount(), 1);
    wxListItem col;
    col.SetMask(wxLIST_MASK_TEXT);
    d.List()->GetColumn(0, col);
    EXPECT_EQ(col.GetText().utf8_string(), "词 条");
    EXPECT_EQ(d.List()->GetItemCount(), 0);
    const wxTreeItemId root = d.Tree()->GetRootItem();
    EXPECT_EQ(d.Tree()->GetItemText(root).utf8_string(), "词库目录");
    EXPECT_EQ(d.Tree()->GetChildrenCount(root), 0u);  // what the last round added is gone

    d.Tree()->SelectItem(root);
    wxMenu* menu = d.ContextMenu();
    EXPECT_TRUE(menu->IsEnabled(CWordLibDlg::MenuId(WordLibrary::kAddCategory)));
    EXPECT_FALSE(menu->IsEnabled(CWordLibDlg::MenuId(WordLibrary::kEditCategory)));
    EXPECT_FALSE(menu->IsEnabled(CWordLibDlg::MenuId(WordLibrary::kDeleteCategory)));
    d.DoubleClick(root);
    d.Tree()->EditLabel(root);  // in place, too
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(d.Tree()->GetEditControl(), nullptr);

    d.Command(WordLibrary::kAddCategory);
    ASSERT_TRUE(WaitIdle());
    wxTextCtrl* edit = d.Tree()->GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetValue(wxString::FromUTF8("  玻璃幕墙  "));
    d.Tree()->EndEditLabel(d.ItemOf(1), false);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(d.Tree()->GetItemText(d.ItemOf(1)).utf8_string(), "玻璃幕墙");
    EXPECT_TRUE(d.ContextMenu()->IsEnabled(CWordLibDlg::MenuId(WordLibrary::kEditCategory)));
    d.Hide();
  }
}

TEST(SharedControls, TheMaskedFieldShowsTheLineSpacing) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "mask");
  auto* edit = new MaskEdit(frame, wxID_ANY);
  edit->SetMask("#.##倍字高", U'_');
  edit->SetData("067");
  EXPECT_EQ(edit->GetValue().utf8_string(), "0.67倍字高");
  EXPECT_EQ(edit->GetData(), "067");
  DestroyAndWait(frame);
}

}  // namespace
