// The elevation mark in the host's window on a virtual display: the dialog opens and is filled,
// the point is clicked, the mark follows the real pointer (moved through XTest) below and to the
// left, and the picture shows it there; a dialog's number field refuses what is no number typed
// on the keyboard.
#include <wx/combobox.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <wx/choice.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <unistd.h>

#include "CadWindow.h"
#include "ElevationMark.h"
#include "GuiScript.h"
#include "NumericEdit.h"
#include "arx/AcAp.h"
#include "arx/AcEdModule.h"

namespace fs = std::filesystem;

namespace {

using lumora::testing::WaitFor;

using guiscript::ClickAt;
using guiscript::PointerTo;
using guiscript::Script;

Display* display() { return static_cast<Display*>(wxGetDisplay()); }

void TypeKeys(const std::vector<KeySym>& keys) {
  for (KeySym k : keys) {
    const KeyCode code = XKeysymToKeycode(display(), k);
    XTestFakeKeyEvent(display(), code, True, 0);
    XTestFakeKeyEvent(display(), code, False, 0);
  }
  XFlush(display());
}

wxWindow* ModuleDialog() {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->GetName() == "module-dialog" && w->IsShown()) return w;
  return nullptr;
}

wxWindow* Child(const char* name) { return ModuleDialog() ? ModuleDialog()->FindWindow(wxString(name)) : nullptr; }

void Press(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->ProcessWindowEvent(e);
}

class ElevationWindow : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("lw_elev_gui_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ArxEditor::instance().clearTranscript();
    acDocManager->adoptDatabase(&db, "");
    frame = new CadFrame(&db);
    ASSERT_TRUE(lumora::testing::ShowAndWait(frame));
    frame->Canvas()->View().setView({0, 0, 0}, 160);
    frame->Canvas()->StoreView();
    ASSERT_TRUE(lumora::testing::Repaint(frame->Canvas()));
    acedRegCmds()->addCommand("ELEV_TEST", "DELEV", "DELEV", 0, linewright::cmdElevation);
  }
  void TearDown() override {
    acedRegCmds()->removeGroup("ELEV_TEST");
    lumora::testing::DestroyAndWait(frame);
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    fs::remove_all(dir);
  }
  fs::path dir;
  AcDbDatabase db;
  CadFrame* frame = nullptr;
};

// Pixels of the canvas's picture that differ from its background along the segment a–b.
double inkAlong(CadFrame* f, const wxImage& shot, const AcGePoint3d& a, const AcGePoint3d& b) {
  const wxColour bg(shot.GetRed(2, 2), shot.GetGreen(2, 2), shot.GetBlue(2, 2));
  int hit = 0, n = 0;
  for (double t = 0.05; t <= 0.95; t += 0.05, ++n) {
    int x, y;
    f->Canvas()->ScreenPoint(a + (b - a) * t, x, y);
    bool ink = false;
    for (int dy = -1; dy <= 1 && !ink; ++dy)
      for (int dx = -1; dx <= 1 && !ink; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= shot.GetWidth() || py >= shot.GetHeight()) continue;
        ink = shot.GetRed(px, py) != bg.Red() || shot.GetGreen(px, py) != bg.Green() || shot.GetBlue(px, py) != bg.Blue();
      }
    hit += ink;
  }
  return double(hit) / n;
}

TEST_F(ElevationWindow, TheMarkFollowsThePointerBelowAndLeft) {
  bool dialogHadLists = false, commandDone = false;
  double inkBelow = 0, inkAbove = 0;
  AcGePoint3d topStart, topEnd;
  const AcGePoint3d b(20, 10, 0), cursor(-40, -20, 0);
  CElevDraw::Placement& st = CElevDraw::placement();
  Script s({
      {[] { return true; }, [this] { frame->Submit("DELEV"); }},
      {[] { return Child("text") != nullptr; },
       [&] {
         auto* styles = dynamic_cast<wxChoice*>(Child("textStyle"));
         dialogHadLists = styles && styles->GetSelection() != wxNOT_FOUND && Child("dimStyle");
         dynamic_cast<wxTextCtrl*>(Child("text"))->SetValue(wxString::FromUTF8("-0.060\n型材底"));
         Press(ModuleDialog()->FindWindow(wxID_OK));
       }},
      {[this] { return frame->Waiting() && !ModuleDialog(); }, [&] { ClickAt(frame, b); }},
      {[&] { return st.entities.size() == 8 && frame->Waiting(); }, [&] { PointerTo(frame, cursor); }},
      {[&] { return (st.flags & CElevDraw::kBelow) && (st.flags & CElevDraw::kLeft); }, [this] { frame->Raise(); }},
      // The move and the raise handled, and the drawing drawn since.
      {lumora::testing::Handled(),
       [&] {
         // The top line now runs below the point, 3s under the apex, and ends under the cursor.
         auto* top = AcDbLine::cast(st.entities[2]);
         topStart = top->startPoint();
         topEnd = top->endPoint();
         const wxImage shot = lumora::testing::GrabScreen(frame->Canvas());
         inkBelow = inkAlong(frame, shot, topStart, topEnd);
         // Where the first form had it, above the point, nothing is drawn any more.
         inkAbove = inkAlong(frame, shot, b + AcGeVector3d(-9, 9, 0), b + AcGeVector3d(9, 9, 0));
         ClickAt(frame, cursor);
       }},
      {[this] { return !frame->Waiting(); }, [&] { commandDone = true; }},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_TRUE(dialogHadLists);
  EXPECT_NEAR(topStart.y, b.y - 9, 0.5);
  EXPECT_NEAR(topEnd.x, cursor.x, 0.5);
  EXPECT_GT(inkBelow, 0.8);
  EXPECT_LT(inkAbove, 0.3);
  EXPECT_TRUE(commandDone);
  // The mark stayed as a group of the drawing.
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForRead), Acad::eOk);
  EXPECT_TRUE(groups->has("LUMORA_VOSK_ELEV_TEXT_1000_1"));
  groups->close();
}

// A number field as the drafting dialogs use it: letters typed are refused, digits and the
// decimal point go in, and the dialog hands back the number.
class RateDialog : public AcEdModalDialog {
public:
  RateDialog() : AcEdModalDialog("螺钉间距") { addNumber("pitch", "间距(mm):", 1); }
};

std::string g_pitch;
int g_result = 0;
void rateCommand() {
  RateDialog d;
  g_result = d.doModal();
  g_pitch = d.field("pitch");
}

TEST_F(ElevationWindow, ANumberFieldRefusesWhatIsNoNumber) {
  acedRegCmds()->addCommand("ELEV_TEST", "RATE", "RATE", 0, rateCommand);
  g_result = 0;
  std::string shown;
  Script s({
      {[] { return true; }, [this] { frame->Submit("RATE"); }},
      {[] { return Child("pitch") != nullptr; },
       [] {
         ModuleDialog()->Raise();
         Child("pitch")->SetFocus();
       }},
      {[] { return Child("pitch") && Child("pitch")->HasFocus(); },
       [] { TypeKeys({XK_a, XK_1, XK_x, XK_5, XK_period, XK_5, XK_minus}); }},
      {[] {
         auto* edit = dynamic_cast<CXNumericEdit*>(Child("pitch"));
         return edit && edit->GetNumericText() == "-15.5";
       },
       [&] {
         shown = std::string(dynamic_cast<wxTextCtrl*>(Child("pitch"))->GetValue().utf8_str());
         TypeKeys({XK_minus});
       }},
      {[] {
         auto* edit = dynamic_cast<CXNumericEdit*>(Child("pitch"));
         return edit && edit->GetNumericText() == "15.5";
       },
       [] { Press(ModuleDialog()->FindWindow(wxID_OK)); }},
      {[] { return g_result != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_EQ(shown, "-15.5");
  EXPECT_EQ(g_result, kArxIdOk);
  EXPECT_EQ(g_pitch, "15.5");
}

// A number field with recent entries (the bolt dialog's length, scale and angle): what is typed
// goes in only while it can still be a number of the field's places; letters, a second point
// or a third decimal are refused as they come.
class RecentRateDialog : public AcEdModalDialog {
 public:
  RecentRateDialog() : AcEdModalDialog("螺钉间距") { addNumberHistory("pitch", "间距(mm):", 1, {"10", "x", "7.5"}); }
};

std::vector<std::string> g_offered;
void recentRateCommand() {
  RecentRateDialog d;
  for (const auto& c : d.controls())
    if (c.name == "pitch") g_offered = c.entries;
  g_result = d.doModal();
  g_pitch = d.field("pitch");
}

TEST_F(ElevationWindow, ANumberFieldWithRecentEntriesTakesOnlyWhatCanBeANumber) {
  acedRegCmds()->addCommand("ELEV_TEST", "RECENTRATE", "RECENTRATE", 0, recentRateCommand);
  g_result = 0;
  std::string typed;
  Script s({
      {[] { return true; }, [this] { frame->Submit("RECENTRATE"); }},
      {[] { return Child("pitch") != nullptr; },
       [] {
         ModuleDialog()->Raise();
         Child("pitch")->SetFocus();
       }},
      {[] { return Child("pitch") && (Child("pitch")->HasFocus() || wxWindow::FindFocus() == Child("pitch")); },
       [] {
         TypeKeys({XK_a, XK_1, XK_2, XK_x, XK_period, XK_5, XK_period, XK_5});
       }},
      {[] {
         auto* box = dynamic_cast<wxComboBox*>(Child("pitch"));
         return box && box->GetValue() == "12.5";
       },
       [&] {
         typed = std::string(dynamic_cast<wxComboBox*>(Child("pitch"))->GetValue().utf8_str());
         Press(ModuleDialog()->FindWindow(wxID_OK));
       }},
      {[] { return g_result != 0; }, [] {}},
  });
  ASSERT_TRUE(WaitFor([&] { return s.done(); })) << ArxEditor::instance().transcript();
  EXPECT_EQ(typed, "12.5");
  EXPECT_EQ(g_result, kArxIdOk);
  EXPECT_EQ(g_pitch, "12.5");
  EXPECT_EQ(g_offered, (std::vector<std::string>{"10.0", "7.5"}));  // what is no number is not offered
}

}  // namespace
