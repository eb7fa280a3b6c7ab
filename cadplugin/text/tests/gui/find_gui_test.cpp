// XFINDTEXT in the host's window on a virtual display: the dialog greys Find out until a text
// is typed, the bar then steps to each hit, and the screen shows the hit in the middle of the
// drawing, large and highlighted, while the other text is out of sight; leaving the bar brings
// the view back.
#include <gtest/gtest.h>
#include <testsupport/WxScript.h>
#include <testsupport/WxTestEnvironment.h>

#include <wx/button.h>
#include <wx/combobox.h>

#include <filesystem>
#include <functional>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include "CadWindow.h"
#include "FindReplaceDialog.h"
#include "TextTool.h"
#include "arx/AcAp.h"
#include "arx/AcEdModule.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"
#include "winapi/Profile.h"

namespace fs = std::filesystem;

namespace {

using lumora::testing::GrabScreen;
using lumora::testing::Script;
using lumora::testing::WaitFor;

wxWindow* ModuleDialog(const char* child) {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->GetName() == "module-dialog" && w->IsShown() && w->FindWindow(child)) return w;
  return nullptr;
}

void Press(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->ProcessWindowEvent(e);
}

// The X server's test extension: a press and release of the pointer's first button, a key.
Display* X() { return static_cast<Display*>(wxGetDisplay()); }
void ClickAt(const wxPoint& at) {
  XTestFakeMotionEvent(X(), -1, at.x, at.y, CurrentTime);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  XFlush(X());
}
void Type(KeySym key) {
  const KeyCode code = XKeysymToKeycode(X(), key);
  XTestFakeKeyEvent(X(), code, True, CurrentTime);
  XTestFakeKeyEvent(X(), code, False, CurrentTime);
  XFlush(X());
}

int Brightness(const wxImage& im, int x, int y) {
  if (x < 0 || y < 0 || x >= im.GetWidth() || y >= im.GetHeight()) return 0;
  return (im.GetRed(x, y) + im.GetGreen(x, y) + im.GetBlue(x, y)) / 3;
}

class FindInWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = fs::temp_directory_path() / ("find_gui_profile_" + std::to_string(::getpid()));
    fs::remove(profile);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(profile), "Lumora", "cadhost"));
    ArxEditor::instance().clearTranscript();
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
    for (auto* t : {new AcDbText({0, 0, 0}, "LZ-1", db.textstyle(), 2.5), new AcDbText({400, 300, 0}, "LZ-2", db.textstyle(), 2.5),
                    new AcDbText({0, 300, 0}, "GZ-1", db.textstyle(), 2.5)}) {
      AcDbObjectId id;
      ms->appendAcDbEntity(id, t);
      texts.push_back(id);
      t->close();
    }
    ms->close();
    acedRegCmds()->addCommand("FIND_GUI_TEST", "XFINDTEXT", "XFINDTEXT", 0, linewright::CTextTool::FindReplaceText);
    frame = new CadFrame(&db);
    ASSERT_TRUE(lumora::testing::ShowAndWait(frame));
    frame->Canvas()->View().setView({200, 150, 0}, 400);
    frame->Canvas()->StoreView();
    ASSERT_TRUE(lumora::testing::Repaint(frame->Canvas()));
  }
  void TearDown() override {
    acedRegCmds()->removeGroup("FIND_GUI_TEST");
    lumora::testing::DestroyAndWait(frame);
    ArxEditor::instance().setDatabase(nullptr);
    arxSetAppProfile(nullptr);
    fs::remove(profile);
  }
  AcGePoint3d viewCentre() {
    resbuf rb;
    acedGetVar("VIEWCTR", &rb);
    return {rb.resval.rpoint[0], rb.resval.rpoint[1], 0};
  }
  // Light pixels of the drawing inside a text's box as the screen shows it, and the box's size
  // in pixels.
  struct Shown {
    int lit = 0, width = 0, height = 0;
    int below = 0;  // light pixels in the rows just under the baseline: the frame of a highlight
  };
  // (The canvas has painted since the view changed: a step's action must not run the event
  // loop itself, or the next steps would run inside it.)
  Shown shownText(const AcDbObjectId& id) {
    wxImage im = GrabScreen(frame->Canvas());
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    AcDbExtents x;
    e->getGeomExtents(x);
    e->close();
    int x0, y0, x1, y1;
    frame->Canvas()->ScreenPoint(x.minPoint(), x0, y1);
    frame->Canvas()->ScreenPoint(x.maxPoint(), x1, y0);
    Shown s;
    s.width = x1 - x0, s.height = y1 - y0;
    for (int y = y0; y <= y1; ++y)
      for (int px = x0; px <= x1; ++px) s.lit += Brightness(im, px, y) > 120;
    for (int y = y1 + 2; y <= y1 + 4; ++y)
      for (int px = x0; px <= x1; ++px) s.below += Brightness(im, px, y) > 120;
    return s;
  }
  // Ready once the window has had a few rounds to paint the new view.
  std::function<bool()> painted() {
    return [this, rounds = 0]() mutable {
      if (rounds++ == 0) frame->Canvas()->Refresh();
      return rounds > 10;
    };
  }
  fs::path profile;
  AcDbDatabase db;
  std::vector<AcDbObjectId> texts;
  CadFrame* frame = nullptr;
};

TEST_F(FindInWindow, TheDialogAndTheBarFindAndZoomToEachHit) {
  bool greyedBeforeTyping = true, findableAfter = false, replaceGreyed = false;
  AcGePoint3d firstCentre, secondCentre;
  Shown first, second, otherWhileFirst, after;
  Script s({
      {[] { return true; }, [this] { frame->Submit("XFINDTEXT"); }},
      {[] { return ModuleDialog("find") != nullptr; },
       [&] {
         wxWindow* d = ModuleDialog("find");
         greyedBeforeTyping = !d->FindWindow(wxID_OK)->IsEnabled();
         dynamic_cast<wxComboBox*>(d->FindWindow("find"))->SetValue("lz");  // typed: Find comes alive
         findableAfter = d->FindWindow(wxID_OK)->IsEnabled();
         Press(d->FindWindow(wxID_OK));
       }},
      {[] { return ModuleDialog("Next") != nullptr; },
       [&] {
         replaceGreyed = !ModuleDialog("Next")->FindWindow("Replace")->IsEnabled();
         Press(ModuleDialog("Next")->FindWindow("Next"));
       }},
      {painted(),
       [&] {
         firstCentre = viewCentre();
         first = shownText(texts[0]);
         otherWhileFirst = shownText(texts[1]);
         Press(ModuleDialog("Next")->FindWindow("Next"));
       }},
      {painted(),
       [&] {
         secondCentre = viewCentre();
         second = shownText(texts[1]);
         Press(ModuleDialog("Next")->FindWindow(wxID_OK));  // 退出
       }},
      {[] { return ModuleDialog("Next") == nullptr; }, [] {}},
      {painted(), [&] { after = shownText(texts[1]); }},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_TRUE(greyedBeforeTyping);
  EXPECT_TRUE(findableAfter);
  EXPECT_TRUE(replaceGreyed);
  // Each hit in the middle of the view: "LZ-1" from (0,0) and "LZ-2" from (400,300), 2.5 high.
  EXPECT_NEAR(firstCentre.y, 1.25, 0.01);
  EXPECT_NEAR(secondCentre.x - firstCentre.x, 400, 0.01);
  EXPECT_NEAR(secondCentre.y, 301.25, 0.01);
  // Zoomed: 2.5 units shown across tens of pixels (the whole view is 2.5 + 30 × 2.5 = 77.5 at
  // least), and drawn there; the other text lies outside the window.
  EXPECT_GT(first.height, 10);
  EXPECT_GT(first.lit, 20);
  EXPECT_EQ(otherWhileFirst.lit, 0);
  EXPECT_GT(second.lit, 20);
  // The hit in hand is framed (dashed) as highlighted entities are; the frame goes with the bar.
  EXPECT_GT(first.below, 5);
  EXPECT_GT(second.below, 5);
  EXPECT_GT(after.lit, 0);
  EXPECT_EQ(after.below, 0);
  // Leaving the bar brings the first view back.
  AcGePoint3d back = viewCentre();
  EXPECT_NEAR(back.x, 200, 1e-6);
  EXPECT_NEAR(back.y, 150, 1e-6);
  EXPECT_TRUE(frame->IsEnabled());
  for (const auto& id : texts) {
    AcDbEntity* e = nullptr;
    acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    EXPECT_FALSE(e->isHighlighted());
    e->close();
  }
}

// The replace field comes back with the last run's text; a click into it selects that text, so
// what the user types replaces it instead of being added to it.
TEST_F(FindInWindow, AClickIntoTheReplaceFieldSelectsItsTextAndTypingReplacesIt) {
  std::string typed;
  wxComboBox* replace = nullptr;
  int rounds = 0;
  Script s({
      {[] { return true; }, [this] { frame->Submit("XFINDTEXT"); }},
      {[] { return ModuleDialog("replace") != nullptr; },
       [&] {
         replace = dynamic_cast<wxComboBox*>(ModuleDialog("replace")->FindWindow("replace"));
         replace->SetValue(wxString::FromUTF8("上次的替换文字"));
         // Into the text, clear of the drop-down button at its right end.
         const wxRect r = replace->GetScreenRect();
         ClickAt({r.x + r.width / 4, r.y + r.height / 2});
       }},
      {[&] { return replace->HasFocus() && ++rounds > 10; }, [] { Type(XK_n); }},
      {[&] { return replace->GetValue() != wxString::FromUTF8("上次的替换文字"); },
       [&] {
         typed = replace->GetValue().utf8_string();
         Press(ModuleDialog("replace")->FindWindow(wxID_CANCEL));
       }},
      {[] { return ModuleDialog("replace") == nullptr; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_EQ(typed, "n");
}

}  // namespace
