// The bolt layout dialog on a virtual display: it opens on an anchor plate, draws its bolts, and
// an edit in its grid followed by OK changes the plate's layout; Cancel leaves it.
#include "ShippedKernel.h"

#include <testsupport/WxTestEnvironment.h>

#include "AnchorWindows.h"
#include "LayoutWindows.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <uiframe/PropGrid.h>

using namespace pylex::adaptors;

namespace {

using lumora::testing::Settle;

int DarkPixels(const wxImage& image) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
  return n;
}

// The bolt grid picture draws its markers white on black.
int WhitePixels(const wxImage& image) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
  return n;
}

class LayoutGui : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    plate = new QUNBoltAnchorNMV(check);
    plate->SetLength(300);
    plate->SetWidth(200);  // one bolt at the centre
    layout = plate->GetBoltAnchorLayoutNMV();
  }
  QUNBoltAnchorNMV* plate = nullptr;
  QUNBoltAnchorLayoutNMV* layout = nullptr;
};

TEST_F(LayoutGui, OpensOnAPlateAndOkChangesItsLayout) {
  CDlg_BoltLayoutInfo model(layout);
  model.OnInitDialog();
  auto* dialog = new CBoltLayoutDialogWx(nullptr, model);
  dialog->Show();
  Settle();
  EXPECT_NE(dialog->Grid()->RowOf(model.PropList().FindItemByData(CBoltLayoutPropList::kCols)), nullptr);
  const int oneBolt = WhitePixels(lumora::testing::GrabScreen(dialog->Canvas()));
  EXPECT_GT(oneBolt, 0) << "the centre bolt drawn";

  auto& list = model.PropList();
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kStartX), "50"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kStartY), "50"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kCols), "3"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kRows), "2"));
  Settle();
  EXPECT_GT(WhitePixels(lumora::testing::GrabScreen(dialog->Canvas())), oneBolt) << "six bolts drawn";
  EXPECT_EQ(layout->GetDescString(), "1行1列螺栓排列") << "nothing written before OK";

  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  EXPECT_EQ(layout->GetDescString(), "2行3列螺栓排列");
  dialog->Destroy();
  Settle(3);
}

TEST_F(LayoutGui, CancelLeavesTheLayout) {
  CDlg_BoltLayoutInfo model(layout);
  model.OnInitDialog();
  auto* dialog = new CBoltLayoutDialogWx(nullptr, model);
  dialog->Show();
  Settle(3);
  ASSERT_TRUE(model.PropList().EditValue(*model.PropList().FindItemByData(CBoltLayoutPropList::kArrangement),
                                         "不规则排列1"));
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
  EXPECT_EQ(layout->GetInterleaving(), 0);
  dialog->Destroy();
  Settle(3);
}

void Press(wxWindow* dialog, int id) {
  wxCommandEvent e(wxEVT_BUTTON, id);
  dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(e);
}

void ClickAt(CDrawAlboardWnd* canvas, double x, double y) {
  wxMouseEvent e(wxEVT_LEFT_DOWN);
  const wxPoint p = canvas->ToScreen(x, y);
  e.SetPosition(p);
  e.m_x = p.x, e.m_y = p.y;
  canvas->GetEventHandler()->ProcessEvent(e);
}

TEST_F(LayoutGui, FreeEditorPicksDeletesAddsAndWritesTheLayout) {
  auto* anchor = new QUNExpandAnchorBolt(check);
  anchor->SetLength(300);
  anchor->SetWidth(200);
  QUNCommonBoltLayout* free = anchor->GetCommonBoltLayout();
  free->ResetInfo();  // four anchors 50 mm from the edges
  CDlg_CommonBoltLayoutInfo model(free);
  model.OnInitDialog();
  auto* dialog = new CCommonBoltLayoutDialogWx(nullptr, model);
  dialog->Show();
  Settle();
  EXPECT_GT(DarkPixels(lumora::testing::GrabScreen(dialog->Canvas())), 0) << "plate and anchors drawn";

  ClickAt(dialog->Canvas(), 50, 50);
  ASSERT_NE(model.Selected(), 0);
  EXPECT_EQ(model.PropList().GetPropertyCount(), 2);
  Press(dialog, CCommonBoltLayoutDialogWx::kDelete);
  Press(dialog, CCommonBoltLayoutDialogWx::kAdd);
  ClickAt(dialog->Canvas(), 150, 40);
  Settle(3);
  // The tool bar: a pan drags the picture with the mouse; ZoomAll puts it back and ends the mode.
  const wxPoint before = dialog->Canvas()->ToScreen(150, 100);
  auto tool = [&](int id) {
    wxCommandEvent e(wxEVT_TOOL, id);
    dialog->GetEventHandler()->ProcessEvent(e);
  };
  auto mouse = [&](wxEventType type, int x, int y) {
    wxMouseEvent e(type);
    e.SetPosition(wxPoint(x, y));
    dialog->Canvas()->GetEventHandler()->ProcessEvent(e);
  };
  tool(CCommonBoltLayoutDialogWx::kPan);
  mouse(wxEVT_LEFT_DOWN, 100, 100);
  mouse(wxEVT_MOTION, 130, 110);
  mouse(wxEVT_LEFT_UP, 140, 120);
  EXPECT_EQ(dialog->Canvas()->ToScreen(150, 100), before + wxPoint(40, 20));
  EXPECT_EQ(free->GetPositionXArray().length(), 4) << "a pan adds no anchor";
  tool(CCommonBoltLayoutDialogWx::kZoomAll);
  EXPECT_EQ(dialog->Canvas()->ToScreen(150, 100), before);
  EXPECT_EQ(model.View().GetMode(), CDrawAlboardView::kSelect);
  Settle(3);

  Press(dialog, wxID_OK);
  const QUNDoubleArray xs = free->GetPositionXArray();
  ASSERT_EQ(xs.length(), 4);
  EXPECT_NEAR(xs[3], 150, 2) << "the added anchor, where the click was";
  EXPECT_EQ(xs[0], 250) << "the one at (50, 50) was deleted";
  dialog->Destroy();
  Settle(3);
}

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
  model.SetMode(1);
  auto* dialog = new CAnchorFixModeSelDlgWx(nullptr, model);
  dialog->Show();
  Settle();
  const wxColour blue(0, 0, 255);
  EXPECT_EQ(dialog->Caption(1)->GetForegroundColour(), blue);
  EXPECT_NE(dialog->Caption(2)->GetForegroundColour(), blue);
  EXPECT_EQ(dialog->Caption(0)->GetLabel(), wxString::FromUTF8("侧埋:受剪力、法向拉力和弯矩"));
  for (int mode = 0; mode < 3; ++mode)
    EXPECT_GT(DarkPixels(lumora::testing::GrabScreen(dialog->Picture(mode))), 50) << "picture " << mode << " drawn";
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  dialog->Picture(2)->GetEventHandler()->ProcessEvent(click);
  Settle();
  EXPECT_EQ(dialog->Caption(2)->GetForegroundColour(), blue);
  EXPECT_NE(dialog->Caption(1)->GetForegroundColour(), blue);
  EXPECT_EQ(model.OnOK(), 2);
  dialog->Destroy();
  Settle(3);
}

TEST(AnchorWindowsGui, ParameterPictureIsDrawnWithItsExitButton) {
  auto* dialog = new CDlg_BoltParamWx(nullptr);
  dialog->Show();
  Settle();
  EXPECT_EQ(dialog->GetTitle(), wxString::FromUTF8("参数示意图"));
  ASSERT_NE(dialog->FindWindow(wxID_OK), nullptr);
  EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), wxString::FromUTF8("退出"));
  const wxImage picture = lumora::testing::GrabScreen(dialog->Picture());
  EXPECT_GT(DarkPixels(picture), 200) << "section and plan drawn";
  EXPECT_GT(Coloured(picture), 200) << "dimensions and forces in colour";
  dialog->Destroy();
  Settle(3);
}

}  // namespace
