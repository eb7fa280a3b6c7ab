// The bolt layout dialog on a virtual display: it opens on an anchor plate, draws its bolts, and
// an edit in its grid followed by OK changes the plate's layout; Cancel leaves it.
#include "ShippedKernel.h"

#include <testsupport/WxTestEnvironment.h>

#include "AnchorWindows.h"
#include "LayoutWindows.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNWallCheck.h>
#include <uiframe/PropGrid.h>

#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>

using namespace pylex::adaptors;

namespace {

using lumora::testing::DestroyAndWait;
using lumora::testing::GrabScreen;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

// Counts pixels whose three channels are all below 60, so black strokes count while pure red (255,
// 0, 0) or blue lines do not.
int DarkPixels(const wxImage& image) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
  return n;
}

// The bolt grid picture draws its markers white on black.
int WhitePixels(const wxImage& image) {
  // All three channels must be above 200, which keeps grey and coloured pixels out of the count.
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
  return n;
}

// Gives each test a fresh 300 × 200 anchor plate on the kernel's check point, with its layout
// reset to a known start.
class LayoutGui : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this test the
    // lines below would run on a half-built kernel.
    if (HasFatalFailure()) return;
    plate = new QUNBoltAnchorNMV(check);
    plate->SetLength(300);
    plate->SetWidth(200);
    layout = plate->GetBoltAnchorLayoutNMV();
    layout->ResetInfo();  // one bolt at the centre
  }
  // Both stay null when the base SetUp failed. The fixture never deletes them.
  QUNBoltAnchorNMV* plate = nullptr;
  QUNBoltAnchorLayoutNMV* layout = nullptr;
};

TEST_F(LayoutGui, OpensOnAPlateAndOkChangesItsLayout) {
  // The model lives on the stack and is handed to the dialog, so it has to outlive it:
  // DestroyAndWait comes before the end of each test.
  CDlg_BoltLayoutInfo model(layout);
  model.OnInitDialog();
  auto* dialog = new CBoltLayoutDialogWx(nullptr, model);
  ASSERT_TRUE(ShowAndWait(dialog));
  EXPECT_NE(dialog->Grid()->RowOf(model.PropList().FindItemByData(CBoltLayoutPropList::kCols)), nullptr);
  ASSERT_TRUE(Repaint(dialog->Canvas()));
  // The count for one bolt is the yardstick for the later picture, so the test does not depend on
  // the size of a marker in pixels.
  const int oneBolt = WhitePixels(GrabScreen(dialog->Canvas()));
  EXPECT_GT(oneBolt, 0) << "the centre bolt drawn";

  // The edits go through the model's list rather than the keyboard, and the canvas has to follow
  // them: 3 columns × 2 rows make six markers where one was.
  auto& list = model.PropList();
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kStartX), "50"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kStartY), "50"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kCols), "3"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kRows), "2"));
  ASSERT_TRUE(Repaint(dialog->Canvas()));
  EXPECT_GT(WhitePixels(GrabScreen(dialog->Canvas())), oneBolt) << "six bolts drawn";
  EXPECT_EQ(layout->GetDescString(), "1行1列螺栓排列") << "nothing written before OK";

  // ProcessEvent runs the handlers before it returns, so the layout can be checked on the next
  // line. A command event the button does not handle itself climbs to the dialog.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  EXPECT_EQ(layout->GetDescString(), "2行3列螺栓排列");
  DestroyAndWait(dialog);
}

TEST_F(LayoutGui, CancelLeavesTheLayout) {
  CDlg_BoltLayoutInfo model(layout);
  model.OnInitDialog();
  auto* dialog = new CBoltLayoutDialogWx(nullptr, model);
  ASSERT_TRUE(ShowAndWait(dialog));
  // The edit must be accepted first, otherwise the unchanged layout after Cancel would prove
  // nothing.
  ASSERT_TRUE(model.PropList().EditValue(*model.PropList().FindItemByData(CBoltLayoutPropList::kArrangement),
                                         "不规则排列1"));
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
  EXPECT_EQ(layout->GetInterleaving(), 0);
  DestroyAndWait(dialog);
}

// Sends a button event to the child with this id, which must exist in the dialog. It returns when
// the handler is done, so a button that opens a modal dialog holds the caller until that dialog
// closes.
void Press(wxWindow* dialog, int id) {
  wxCommandEvent e(wxEVT_BUTTON, id);
  dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
}

// Pixels matching |match| in the square of half side |half| about |p|.
int Around(const wxImage& image, wxPoint p, int half, const std::function<bool(int, int, int)>& match) {
  int n = 0;
  // The square is cut off at the picture's borders: with p.x = 1 and half = 3 the columns run from
  // 0 to 4. A point well outside gives an empty range and a count of 0.
  for (int y = std::max(p.y - half, 0); y <= std::min(p.y + half, image.GetHeight() - 1); ++y)
    for (int x = std::max(p.x - half, 0); x <= std::min(p.x + half, image.GetWidth() - 1); ++x)
      n += match(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  return n;
}
bool Red(int r, int g, int b) { return r > 200 && g < 60 && b < 60; }
// The open range 120 to 200 shuts out black and white, and the near-equal channels shut out
// colours: (160, 160, 160) passes, (160, 100, 100) does not.
bool Grey(int r, int g, int b) { return r > 120 && r < 200 && std::abs(r - g) < 20 && std::abs(g - b) < 20; }

// The free editor on a 300 × 200 plate with four anchors 50 mm from the edges: the canvas shows the
// red plate and a grey circle at each anchor on black; the list follows a pick; a pointer click
// (XTest) after 增加 places a fifth anchor there; a pan moves the picture and 全图缩放 brings it back;
// OK writes the layout and publishes it.
TEST_F(LayoutGui, FreeEditorShowsThePlateAndTakesAnAnchorByAClick) {
  auto* anchor = new QUNExpandAnchorBolt(check);
  anchor->SetLength(300);
  anchor->SetWidth(200);
  QUNCommonBoltLayout* free = anchor->GetCommonBoltLayout();
  free->ResetInfo();
  CDlg_CommonBoltLayoutInfo model(free);
  model.OnInitDialog();
  auto* dialog = new CCommonBoltLayoutDialogWx(nullptr, model);
  ASSERT_TRUE(ShowAndWait(dialog));
  dialog->Raise();
  CDrawAlboardPanel* canvas = dialog->Canvas();
  ASSERT_EQ(dialog->ToolBar()->GetToolsCount(), 4u);
  EXPECT_EQ(dialog->ToolBar()->GetToolShortHelp(CDlg_CommonBoltLayoutInfo::kPan), wxString::FromUTF8("平移视口图形"));

  ASSERT_TRUE(Repaint(canvas));
  wxImage shot = GrabScreen(canvas);
  const auto black = [](int r, int g, int b) { return r + g + b == 0; };
  // Half side 3 gives 7 × 7 = 49 pixels, and at least 41 of them must be pure black.
  EXPECT_GT(Around(shot, canvas->ToScreen(150, 150), 3, black), 40) << "black inside the plate";
  EXPECT_GT(Around(shot, canvas->ToScreen(0, 100), 1, Red), 0) << "the plate's left edge";
  // Plate coordinates have y pointing up, so y = 200 is the top edge. Half side 1 allows for a
  // pixel of rounding in ToScreen.
  EXPECT_GT(Around(shot, canvas->ToScreen(150, 200), 1, Red), 0) << "the plate's top edge";
  EXPECT_EQ(Around(shot, canvas->ToScreen(150, 150), 4, Red), 0);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{50, 50}, {250, 50}, {50, 150}, {250, 150}}) {
    // The outline is looked for 5 mm to the right of the anchor's centre, and the centre itself
    // must hold no grey.
    EXPECT_GT(Around(shot, canvas->ToScreen(x + 5, y), 1, Grey), 0) << "the circle of the anchor at " << x << "," << y;
    EXPECT_EQ(Around(shot, canvas->ToScreen(x, y), 1, Grey), 0) << "a circle, not a disc";
  }
  // Taken before the click, so that grey found near this spot later can only come from the new
  // anchor.
  EXPECT_EQ(Around(shot, canvas->ToScreen(110, 60), 6, Grey), 0) << "no anchor there yet";

  wxUIActionSimulator mouse;
  const auto click = [&](double x, double y) {
    // ToScreen gives pixels within the canvas and ClientToScreen turns them into display
    // coordinates, which the simulator needs. Waiting after the move lets the canvas handle it
    // before the button goes down.
    mouse.MouseMove(canvas->ClientToScreen(canvas->ToScreen(x, y)));
    WaitIdle();
    mouse.MouseClick();
    WaitIdle();
  };
  click(50, 150);
  EXPECT_EQ(model.PropList().GetPropertyCount(), 2) << "the picked anchor's values";
  EXPECT_NE(dialog->Grid()->RowOf(model.PropList().FindItemByData(CCommonBoltLayoutPropList::kBoltX)), nullptr);

  Press(dialog, CCommonBoltLayoutDialogWx::kAdd);
  click(110, 60);
  // One click places one anchor and ends the adding mode.
  EXPECT_FALSE(model.IsAdding());
  ASSERT_TRUE(Repaint(canvas));
  shot = GrabScreen(canvas);
  EXPECT_GT(Around(shot, canvas->ToScreen(115, 60), 2, Grey), 0) << "the new anchor drawn where the click was";
  EXPECT_EQ(free->GetPositionXArray().length(), 4) << "nothing written before OK";

  const wxPoint before = canvas->ToScreen(150, 100);
  auto tool = [&](int id) {
    wxCommandEvent e(wxEVT_TOOL, id);
    dialog->GetEventHandler()->ProcessEvent(e);
  };
  tool(CDlg_CommonBoltLayoutInfo::kPan);
  // This point is in canvas pixels, not plate millimetres, since the pan is measured in pixels.
  const wxPoint grab = canvas->ClientToScreen(wxPoint(100, 100));
  mouse.MouseMove(grab);
  WaitIdle();
  mouse.MouseDown();
  WaitIdle();
  mouse.MouseMove(grab + wxPoint(20, 10));
  WaitIdle();
  // Both moves are counted from the grab point, so the whole drag is (40, 20) and not the sum (60,
  // 30).
  mouse.MouseMove(grab + wxPoint(40, 20));
  WaitIdle();
  mouse.MouseUp();
  WaitIdle();
  const wxPoint moved = canvas->ToScreen(150, 100);
  EXPECT_NEAR(moved.x - before.x, 40, 1) << "the picture follows the pointer";
  EXPECT_NEAR(moved.y - before.y, 20, 1);
  tool(CDlg_CommonBoltLayoutInfo::kZoomAll);
  // The view must return exactly, not just within a pixel, and the zoom also has to end the pan
  // mode.
  EXPECT_EQ(canvas->ToScreen(150, 100), before);
  EXPECT_EQ(model.Canvas().GetMode(), ::CDrawAlboardWnd::kIdle);

  Press(dialog, wxID_OK);
  const QUNDoubleArray xs = free->GetPositionXArray(), ys = free->GetPositionYArray();
  ASSERT_EQ(xs.length(), 5);
  // The new anchor is appended after the four old ones, hence index 4. The click falls on a whole
  // pixel, so its position in millimetres is only near 110 and 60.
  EXPECT_NEAR(xs[4], 110, 2) << "where the click was";
  EXPECT_NEAR(ys[4], 60, 2);
  EXPECT_EQ(free->GetBoltCanHasLoadVX()[4], 1);
  const std::string published = check->Evaluate("EXABOLT_Layout").toText();
  // A prefix test: rfind from position 0 gives 0 only if the text starts this way. The closing
  // comma shows that a fifth x follows, whose exact value depends on the pixel clicked.
  EXPECT_EQ(published.rfind("[[50,250,50,250,", 0), 0u) << published;
  DestroyAndWait(dialog);
}

// 快速布置 opens the quick dialog over the editor; its edits take digits only (a typed "x" is
// dropped), OK is enabled while the grid fits, and OK lays out 3 columns × 2 rows at 100 mm centred
// on 300 × 200: x0 = (300 − 2 × 100) / 2 = 50, y0 = (200 − 100) / 2 = 50.
TEST_F(LayoutGui, QuickLayoutDialogTakesDigitsAndCentresTheGrid) {
  auto* anchor = new QUNExpandAnchorBolt(check);
  anchor->SetLength(300);
  anchor->SetWidth(200);
  anchor->GetCommonBoltLayout()->ResetInfo();
  CDlg_CommonBoltLayoutInfo model(anchor->GetCommonBoltLayout());
  model.OnInitDialog();
  auto* dialog = new CCommonBoltLayoutDialogWx(nullptr, model);
  ASSERT_TRUE(ShowAndWait(dialog));
  // A failed ASSERT inside the lambda only leaves the lambda, so this flag shows that the script
  // ran to its end.
  bool driven = false;
  // Queued before the button is pressed, because Press does not return while the quick dialog is
  // modal. The dialog's own event loop runs this call, and the locals it captures by reference are
  // still alive then.
  wxTheApp->CallAfter([&] {
    wxDialog* quick = nullptr;
    // The editor was shown without being modal, so IsModal picks out the quick dialog among the
    // open windows.
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) quick = d;
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->GetTitle(), wxString::FromUTF8("锚栓快速布置参数信息"));
    ASSERT_TRUE(lumora::testing::WaitShown(quick));
    auto* cols = dynamic_cast<wxTextCtrl*>(quick->FindWindow(CDlg_BoltQuickParam::kCols));
    ASSERT_NE(cols, nullptr);
    wxUIActionSimulator keys;
    keys.MouseMove(cols->ClientToScreen(wxPoint(5, cols->GetClientSize().y / 2)));
    WaitIdle();
    keys.MouseClick();
    WaitIdle();
    quick->Raise();
    cols->SetFocus();
    // The keys go where the server has put the focus.
    ASSERT_TRUE(WaitFor([cols] { return wxWindow::FindFocus() == cols; }));
    // With everything selected, the typed keys replace the old number instead of being added to
    // it.
    cols->SelectAll();
    keys.Text("x4");
    WaitIdle();
    EXPECT_EQ(cols->GetValue(), "4") << "digits only";
    // 4 columns span 3 × 100 = 300, the whole plate length, which leaves nothing at the edges. 3
    // columns span 200 and leave 50 on each side.
    EXPECT_FALSE(quick->FindWindow(wxID_OK)->IsEnabled()) << "4 columns at 100 do not fit in 300";
    cols->SelectAll();
    keys.Text("3");
    WaitIdle();
    EXPECT_TRUE(quick->FindWindow(wxID_OK)->IsEnabled());
    driven = true;
    // Ends the modal loop with the OK code, after which the editor lays out the grid and Press
    // returns.
    quick->EndModal(wxID_OK);
  });
  Press(dialog, CCommonBoltLayoutDialogWx::kQuick);
  WaitIdle();
  EXPECT_TRUE(driven);
  std::vector<std::pair<double, double>> bolts;
  // The result is read from the editor's canvas, as OK has not been pressed in the editor itself.
  // Objects that are not circle bolts are passed over, and the expected order is row by row from y
  // = 50.
  for (const auto& [id, o] : model.Canvas().Objects())
    if (const auto* b = CGCircleBolt::Cast(o.get())) bolts.emplace_back(b->Centre().x, b->Centre().y);
  EXPECT_EQ(bolts, (std::vector<std::pair<double, double>>{{50, 50}, {150, 50}, {250, 50}, {50, 150}, {150, 150}, {250, 150}}));
  DestroyAndWait(dialog);
}

// Counts pixels whose channels are not all equal, so black, white and pure greys are left out and
// the slightest tint counts.
int Coloured(const wxImage& image) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += image.GetRed(x, y) != image.GetGreen(x, y) || image.GetGreen(x, y) != image.GetBlue(x, y);
  return n;
}

// The chooser opened on mode 1: its picture framed and its caption blue; a click on the bottom
// picture moves both; OK gives the bottom mode.
TEST(AnchorWindowsGui, ChooserShowsTheCheckedPictureAndTurnsItsCaptionBlue) {
  CAnchorFixModeSelDlg model;
  // Set before the dialog is built, so that it opens with this choice already marked.
  model.SetMode(1);
  auto* dialog = new CAnchorFixModeSelDlgWx(nullptr, model);
  ASSERT_TRUE(ShowAndWait(dialog));
  const wxColour blue(0, 0, 255);
  EXPECT_EQ(dialog->Caption(1)->GetForegroundColour(), blue);
  EXPECT_NE(dialog->Caption(2)->GetForegroundColour(), blue);
  EXPECT_EQ(dialog->Caption(0)->GetLabel(), wxString::FromUTF8("侧埋:受剪力、法向拉力和弯矩"));
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_TRUE(Repaint(dialog->Picture(mode)));
    EXPECT_GT(DarkPixels(GrabScreen(dialog->Picture(mode))), 50) << "picture " << mode << " drawn";
  }
  // The event goes straight to the picture's handler, without moving the pointer.
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  dialog->Picture(2)->GetEventHandler()->ProcessEvent(click);
  WaitIdle();
  EXPECT_EQ(dialog->Caption(2)->GetForegroundColour(), blue);
  EXPECT_NE(dialog->Caption(1)->GetForegroundColour(), blue);
  // Asks the model for its answer directly, which shows that the click on the picture reached the
  // model and not only the captions.
  EXPECT_EQ(model.OnOK(), 2);
  DestroyAndWait(dialog);
}

TEST(AnchorWindowsGui, ParameterPictureIsDrawnWithItsExitButton) {
  auto* dialog = new CDlg_BoltParamWx(nullptr);
  ASSERT_TRUE(ShowAndWait(dialog));
  EXPECT_EQ(dialog->GetTitle(), wxString::FromUTF8("参数示意图"));
  ASSERT_NE(dialog->FindWindow(wxID_OK), nullptr);
  EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), wxString::FromUTF8("退出"));
  ASSERT_TRUE(Repaint(dialog->Picture()));
  const wxImage picture = GrabScreen(dialog->Picture());
  // Two separate counts: a picture in black alone would pass this one and fail the next.
  EXPECT_GT(DarkPixels(picture), 200) << "section and plan drawn";
  EXPECT_GT(Coloured(picture), 200) << "dimensions and forces in colour";
  DestroyAndWait(dialog);
}

}  // namespace
