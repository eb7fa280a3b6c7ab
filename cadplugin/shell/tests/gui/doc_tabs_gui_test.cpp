// The document tab bar in the host's window on a virtual display: three open drawings give three
// tabs, a click (through XTest) on one makes its drawing current and the bar shows it selected;
// CFGTLB's dialog moves the bar below the drawing, and the settings dialog opens with its values.
#include <gtest/gtest.h>
#include <testsupport/WxTestEnvironment.h>

#include <X11/extensions/XTest.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "CadWindow.h"
#include "DocTabBar.h"
#include "PlotSettingsFile.h"
#include "SettingsDialogs.h"
#include "arx/AcAp.h"
#include "arx/AcEdModule.h"
#include "winapi/Profile.h"
#include "winapi/Registry.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

wxWindow* TopLevel(const char* name) {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->GetName() == name && w->IsShown()) return w;
  return nullptr;
}

struct Segment {
  int from, to;
  bool white;
};

// The tabs as they are on the screen: runs of the bar's middle row that are not the bar's grey
// background; a tab filled white is the selected one.
std::vector<Segment> TabsOnScreen(wxWindow* pane) {
  wxImage shot = lumora::testing::GrabScreen(pane);
  int y = shot.GetHeight() / 2 + 4;  // below the text's middle, on the tab's fill
  std::vector<Segment> tabs;
  auto background = [&](int x) { return shot.GetRed(x, y) == 160 && shot.GetGreen(x, y) == 160; };
  for (int x = 0; x < shot.GetWidth();) {
    if (background(x)) {
      ++x;
      continue;
    }
    int start = x, white = 0;
    for (; x < shot.GetWidth() && !background(x); ++x) white += shot.GetRed(x, y) == 255 && shot.GetBlue(x, y) == 255;
    tabs.push_back({start, x, white > (x - start) / 2});
  }
  return tabs;
}

void ClickScreen(int x, int y) {
  auto* d = static_cast<Display*>(wxGetDisplay());
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
}

// Runs a modal command and, once its dialog shows, looks at it and ends it.
void WithDialog(const std::function<void()>& command, const std::function<void(wxWindow*)>& inspect) {
  bool looked = false, finished = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxWindow* d = TopLevel("module-dialog");
    if (looked || !d) return;
    looked = true;
    EXPECT_TRUE(lumora::testing::WaitShown(d));
    inspect(d);
  });
  timer.Start(50);
  wxTheApp->CallAfter([&] {
    command();
    finished = true;
  });
  EXPECT_TRUE(WaitFor([&] { return finished; }));
  timer.Stop();
  EXPECT_TRUE(looked);
}

void Press(wxWindow* button) {
  ASSERT_NE(button, nullptr);
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->ProcessWindowEvent(e);
}

void Choose(wxRadioBox* radio, int index) {
  radio->SetSelection(index);
  wxCommandEvent e(wxEVT_RADIOBOX, radio->GetId());
  e.SetEventObject(radio);
  e.SetInt(index);
  radio->ProcessWindowEvent(e);
}

// Ink on the dialog: its captions and controls drew something darker than the face.
int DarkPixels(wxWindow* w) {
  wxImage shot = lumora::testing::GrabScreen(w);
  int dark = 0;
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x) dark += shot.GetRed(x, y) + shot.GetGreen(x, y) + shot.GetBlue(x, y) < 200;
  return dark;
}

class DocTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(dir / "profile.reg"), "Lumora", "cadhost"));
    for (const char* name : {"立面一.dxf", "立面二.dxf", "立面三.dxf"}) {
      std::string path = (dir / name).string();
      AcDbDatabase db;
      ASSERT_EQ(db.dxfOut(path.c_str()), Acad::eOk);
      ASSERT_EQ(acDocManager->appContextOpenDocument(path.c_str()), Acad::eOk);
      docs.push_back(acDocManager->curDocument());
    }
    frame = new CadFrame();
    ASSERT_TRUE(lumora::testing::ShowAndWait(frame));
    startDocumentTabs();
    frame->Raise();
    ASSERT_TRUE(WaitIdle());
  }
  void TearDown() override {
    stopDocumentTabs();
    lumora::testing::DestroyAndWait(frame);
    acDocManager->closeAll();
    arxSetAppProfile(nullptr);
    fs::remove_all(dir);
  }
  wxWindow* Pane() { return frame->FindWindow(wxString("document-tabs")); }
  fs::path dir = fs::temp_directory_path() / ("linewright_tabs_gui_" + std::to_string(::getpid()));
  std::vector<AcApDocument*> docs;
  CadFrame* frame = nullptr;
};

TEST_F(DocTabs, ThreeDrawingsThreeTabsAndAClickSwitchesTheDrawing) {
  wxWindow* pane = Pane();
  ASSERT_NE(pane, nullptr);
  // Along the top edge of the drawing.
  EXPECT_LT(pane->GetScreenRect().GetBottom(), frame->Canvas()->GetScreenRect().GetTop() + 1);
  std::vector<Segment> tabs = TabsOnScreen(pane);
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_TRUE(tabs[0].white);  // at start-up the first tab
  EXPECT_FALSE(tabs[1].white);
  EXPECT_FALSE(tabs[2].white);

  wxPoint at = pane->GetScreenPosition();
  ClickScreen(at.x + (tabs[2].from + tabs[2].to) / 2, at.y + pane->GetSize().y / 2);
  ASSERT_TRUE(WaitFor([&] { return acDocManager->curDocument() == docs[2]; }));
  EXPECT_EQ(frame->Database(), docs[2]->database());
  ASSERT_TRUE(lumora::testing::Repaint(pane));
  tabs = TabsOnScreen(pane);
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_FALSE(tabs[0].white);
  EXPECT_TRUE(tabs[2].white);

  ClickScreen(at.x + (tabs[1].from + tabs[1].to) / 2, at.y + pane->GetSize().y / 2);
  ASSERT_TRUE(WaitFor([&] { return acDocManager->curDocument() == docs[1]; }));
}

TEST_F(DocTabs, TheTabBarDialogMovesTheBarBelowTheDrawing) {
  bool okBefore = true, okAfter = false;
  int ink = 0;
  WithDialog(ShowConfigDialog, [&](wxWindow* d) {
    EXPECT_EQ(d->GetLabel(), wxString::FromUTF8("文档切换配置"));
    okBefore = d->FindWindow(wxID_OK)->IsEnabled();
    // Both settings are radio buttons.
    auto* place = dynamic_cast<wxRadioBox*>(d->FindWindow(wxString("place")));
    ASSERT_TRUE(place && dynamic_cast<wxRadioBox*>(d->FindWindow(wxString("start"))));
    EXPECT_EQ(place->GetStringSelection(), wxString::FromUTF8("框架上部"));
    Choose(place, 1);
    okAfter = d->FindWindow(wxID_OK)->IsEnabled();
    ink = DarkPixels(d);
    Press(d->FindWindow(wxID_OK));
  });
  EXPECT_FALSE(okBefore);  // nothing changed yet
  EXPECT_TRUE(okAfter);
  EXPECT_GT(ink, 50);
  ASSERT_TRUE(WaitIdle());
  wxWindow* pane = Pane();
  ASSERT_NE(pane, nullptr);
  EXPECT_GT(pane->GetScreenRect().GetTop() + 1, frame->Canvas()->GetScreenRect().GetBottom());
  EXPECT_EQ(TabsOnScreen(pane).size(), 3u);
}

TEST_F(DocTabs, TheSettingsDialogOpensWithItsValuesAndRefusesAZeroTolerance) {
  fs::path ini = dir / "linewright.ini";
  std::ofstream(ini) << "[PrintInfo]\nCurrentPrinter=PDF file\n[PointCoinControl]\nEpsilon=0.001\n[SymbolInfo]\nCount=0\n";
  std::string epsilon, printer;
  bool okAfterZero = true;
  int ink = 0;
  WithDialog(
      [&] {
        CRWPlotIni settings(ini.string());
        CDlg_CfgInfoSet dialog(settings, offeredPlotDevices(), offeredPlotStyleTables());
        dialog.doModal();
      },
      [&](wxWindow* d) {
        auto* field = dynamic_cast<wxTextCtrl*>(d->FindWindow(wxString("epsilon")));
        auto* choice = dynamic_cast<wxChoice*>(d->FindWindow(wxString("printer")));
        ASSERT_TRUE(field && choice);
        epsilon = field->GetValue().utf8_str();
        printer = choice->GetStringSelection().utf8_str();
        ink = DarkPixels(d);
        field->SetValue("0.000000");  // typed: the dialog hears of it
        okAfterZero = d->FindWindow(wxID_OK)->IsEnabled();
        Press(d->FindWindow(wxID_CANCEL));
      });
  EXPECT_EQ(epsilon, "0.001000");
  EXPECT_EQ(printer, "PDF file");
  EXPECT_FALSE(okAfterZero);
  EXPECT_GT(ink, 50);
}

}  // namespace
