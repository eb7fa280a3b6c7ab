// The bolt layout dialog on a virtual display: it opens on an anchor plate, draws its bolts, and
// an edit in its grid followed by OK changes the plate's layout; Cancel leaves it.
#include "ShippedKernel.h"

#include <testsupport/WxTestEnvironment.h>

#include "LayoutWindows.h"

#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>
#include <uiframe/PropGrid.h>

using namespace pylex::adaptors;

namespace {

void Settle(int rounds = 10) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(10);
  }
}

int DarkPixels(const wxImage& image) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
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
  const int oneBolt = DarkPixels(lumora::testing::GrabScreen(dialog->Canvas()));

  auto& list = model.PropList();
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kStartX), "50"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kStartY), "50"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kCols), "3"));
  ASSERT_TRUE(list.EditValue(*list.FindItemByData(CBoltLayoutPropList::kRows), "2"));
  Settle();
  EXPECT_GT(DarkPixels(lumora::testing::GrabScreen(dialog->Canvas())), oneBolt) << "six bolts drawn";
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

}  // namespace
