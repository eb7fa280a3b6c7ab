// The remark dialogs and the information view on a virtual display: each dialog opens on the
// item's stored values, OK follows the changes, and what OK stores reads back; the view shows the
// description with the units' exponents raised.
#include <gtest/gtest.h>

// Before the X headers, whose macros clash with the database's names.
#include "RemarkDialogs.h"
#include "RemarkFixture.h"

#include <testsupport/WxScript.h>
#include <testsupport/WxTestEnvironment.h>

#include <wx/button.h>
#include <wx/frame.h>

using namespace profilelib;
using lumora::testing::GrabScreen;
using lumora::testing::Script;

namespace {

bool okEnabled(wxDialog& d) { return d.FindWindow(wxID_OK)->IsEnabled(); }

void pressOk(wxDialog& d) {
  wxCommandEvent e(wxEVT_BUTTON, wxID_OK);
  e.SetEventObject(d.FindWindow(wxID_OK));
  d.GetEventHandler()->ProcessEvent(e);
}

// Dark pixels in a window's picture: its text is drawn.
int inkIn(wxWindow* w) {
  const wxImage image = GrabScreen(w);
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) n += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200;
  return n;
}

TEST(RemarkDialogs, TheProfileRemarkDialogShowsAndStoresTheRemark) {
  RemarkLibrary lib;
  CDlg_ProfileRemarkEdit d(lib.db, 7, nullptr);
  const std::string typed = "60立柱 'quoted' \"双引号\"";
  Script s({
      {[&] { return d.IsShown(); },
       [&] {
         EXPECT_EQ(d.GetTitle().utf8_string(), "型材备注输入");
         EXPECT_EQ(d.RemarkField()->GetValue().utf8_string(), "60立柱");  // stored right-trimmed
         EXPECT_FALSE(okEnabled(d));
         EXPECT_GT(inkIn(d.RemarkField()), 20);
         d.RemarkField()->AppendText("x");
         EXPECT_TRUE(okEnabled(d));
         d.RemarkField()->Remove(d.RemarkField()->GetLastPosition() - 1, d.RemarkField()->GetLastPosition());
         EXPECT_FALSE(okEnabled(d));  // undone by hand
         pressOk(d);                  // greyed: nothing happens
         d.RemarkField()->SetValue(wxString::FromUTF8(typed));
         pressOk(d);
       }},
  });
  EXPECT_EQ(d.ShowModal(), wxID_OK);
  EXPECT_TRUE(s.done());
  EXPECT_EQ(ReadItemRemark(lib.db, 7), typed);
}

TEST(RemarkDialogs, TheThermalBreakDialogTakesALengthAboveFiveCentimetres) {
  RemarkLibrary lib;
  CDlg_ComposedProRemarkInfo d(lib.db, 8, nullptr);
  EXPECT_EQ(d.GetLength(), 4.5);
  Script s({
      {[&] { return d.IsShown(); },
       [&] {
         EXPECT_EQ(d.RemarkField()->GetValue().utf8_string(), "隔热立柱");
         EXPECT_EQ(d.LengthField()->GetValue().utf8_string(), "4.500");
         EXPECT_GT(inkIn(d.LengthField()), 10);
         EXPECT_FALSE(okEnabled(d));
         d.LengthField()->SetValue("0.05");
         EXPECT_FALSE(okEnabled(d));
         d.LengthField()->SetValue("0.06");
         EXPECT_TRUE(okEnabled(d));
         pressOk(d);
       }},
  });
  EXPECT_EQ(d.ShowModal(), wxID_OK);
  EXPECT_TRUE(s.done());
  EXPECT_DOUBLE_EQ(d.GetLength(), 0.06);
  EXPECT_EQ(ReadItemRemark(lib.db, 8), "隔热立柱");
}

TEST(RemarkDialogs, TheInformationViewRaisesTheUnitsExponents) {
  RemarkLibrary lib;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "info", wxDefaultPosition, wxSize(700, 240));
  auto* view = new linewright::richedit::CNewRichEditView(frame);
  frame->Show();
  auto raised = [&](long p) {
    wxRichTextAttr a;
    view->GetStyle(p, a);
    return linewright::richedit::CNewRichEditCtrl::FormatOf(a).superscript;
  };
  ShowProfileInfo(*view, lib.db, 7);
  const wxString text = view->GetValue();
  EXPECT_EQ(text.Find('^'), wxNOT_FOUND);
  const int cm4 = text.Find("cm4");
  ASSERT_NE(cm4, wxNOT_FOUND);
  EXPECT_TRUE(raised(cm4 + 2));
  EXPECT_FALSE(raised(cm4 + 1));
  // A caret typed in a remark goes too and raises what follows it.
  ASSERT_TRUE(WriteItemRemark(lib.db, 9, "M^2"));
  ShowProfileInfo(*view, lib.db, 9);
  EXPECT_EQ(view->GetValue().utf8_string(), "型材描述:M2\n没有截面信息");
  EXPECT_TRUE(raised(6));
  ShowProfileInfo(*view, lib.db, std::nullopt);
  EXPECT_EQ(view->GetValue().utf8_string(), "当前没有选择图形");
  frame->Destroy();
}

}  // namespace
