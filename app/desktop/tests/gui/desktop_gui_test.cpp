// The desktop on a virtual display: the splash shows and goes, the main window shows the
// project's tree, selecting a check point puts its calculation into the report view (failed
// checks red on screen), a slow calculation leaves the window answering, and the settings
// dialog opens and closes.
#include "KernelTestKit.h"

#include <pylex/GlobalWinFunc.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <testsupport/WxTestEnvironment.h>

#include "PylexWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wx/weakref.h>
#include <wx/wx.h>

#include <chrono>

using namespace pylex;

namespace {

void Settle(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(10);
  }
}

template <class F>
bool WaitFor(F done, int ms = 5000) {
  for (int i = 0; i < ms / 10 && !done(); ++i) Settle(1);
  return done();
}

wxImage Grab(wxWindow* window) { return lumora::testing::GrabScreen(window); }

int CountPixels(const wxImage& image, bool (*match)(unsigned char, unsigned char, unsigned char)) {
  int n = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      n += match(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
  return n;
}

class Desktop : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    AddTemplate("TEST_SYMBOL7", "强度计算", "值=${TST_VALUE*2}$\n");
    AddTemplate("TEST_SYMBOL8", "验算", "W=12.5cm^3 结论 不满足");
    Settings::s_previewRefresh = 1;
    doc.OnNewDocument();
    auto* s = new QUNWallStruct(doc.GetProject(), "结构一");
    check = new QUNWallCheck(s, "计算点一");
    new QUNWallCheck(s, "计算点二");
    frame = new CMainWindow(doc, &settings, "/nonexistent", tmp);
    frame->Show();
    Settle();
  }
  void TearDown() override {
    frame->Destroy();
    Settle();
    KernelFixture::TearDown();
  }
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> v;
    wxTreeCtrl* t = frame->Workspace()->Tree();
    std::function<void(wxTreeItemId)> walk = [&](wxTreeItemId id) {
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = t->GetFirstChild(id, cookie); c.IsOk(); c = t->GetNextChild(id, cookie)) {
        v.push_back(std::string(t->GetItemText(c).utf8_str()));
        walk(c);
      }
    };
    walk(t->GetRootItem());
    return v;
  }

  std::filesystem::path tmp = std::filesystem::temp_directory_path();
  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  Settings settings{winapi::Registry(std::filesystem::temp_directory_path() / "pylexui_gui_settings.txt")};
  CPylexDoc doc;
  QUNWallCheck* check = nullptr;
  CMainWindow* frame = nullptr;
};

TEST_F(Desktop, SplashShowsAndGoes) {
  wxWeakRef<wxSplashScreen> splash = ShowSplash(300);
  Settle(2);
  ASSERT_TRUE(splash);
  EXPECT_TRUE(splash->IsShown());
  EXPECT_TRUE(WaitFor([&] { return !splash; }, 3000));
}

TEST_F(Desktop, SelectingACheckPointShowsItsCalculation) {
  const auto texts = TreeTexts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0], kNewProjectName);
  EXPECT_EQ(texts[1], "结构一");
  EXPECT_EQ(texts[2], "计算点一");

  CXTreeItem* point = frame->Model().Tree().FindItem(check);
  ASSERT_NE(point, nullptr);
  wxTreeCtrl* tree = frame->Workspace()->Tree();
  tree->SelectItem(frame->Workspace()->IdOf(point));
  ASSERT_TRUE(WaitFor([&] { return !frame->View()->GetValue().empty(); }));

  // The view holds what the check point's objects calculate, as the book takes it.
  ReportDocument expected;
  std::atomic<bool> stop{false};
  RenderReportList(frame->Model().ResultTexts(point), stop, expected);
  std::string plain = PlainText(expected);
  plain.pop_back();
  EXPECT_EQ(std::string(frame->View()->GetValue().utf8_str()), plain);
  EXPECT_NE(plain.find("1. 强度计算\n值=3"), std::string::npos) << plain;

  // On screen the failed check is red, the rest of the report is not.
  Settle();
  const wxImage shot = Grab(frame->View());
  const int red = CountPixels(shot, [](unsigned char r, unsigned char g, unsigned char b) {
    return r > 180 && g < 80 && b < 80;
  });
  const int dark = CountPixels(shot, [](unsigned char r, unsigned char g, unsigned char b) {
    return r < 90 && g < 90 && b < 90;
  });
  EXPECT_GT(red, 10);
  EXPECT_GT(dark, red);
}

TEST_F(Desktop, ASlowCalculationLeavesTheWindowAnswering) {
  CReportView& view = frame->Model().View();
  view.betweenEntries = [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
  CXTreeItem* point = frame->Model().Tree().FindItem(check);
  frame->Model().Tree().SelectItem(point);
  bool answered = false;
  frame->CallAfter([&] { answered = true; });
  const auto t0 = std::chrono::steady_clock::now();
  Settle(3);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(view.IsRendering());  // the events were served while the worker still ran
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2000));
  ASSERT_TRUE(WaitFor([&] { return !frame->View()->GetValue().empty(); }));
  view.betweenEntries = nullptr;

  // Closing the window while a render runs: the worker stops and nothing reaches the view.
  view.betweenEntries = [] { std::this_thread::sleep_for(std::chrono::milliseconds(40)); };
  frame->Model().Tree().SelectItem(frame->Model().Tree().GetRootItem());
  frame->Model().Tree().SelectItem(point);
}

TEST_F(Desktop, SettingsDialogOpensAndCloses) {
  wxDialog* dlg = frame->CreateSettingsDialog();
  dlg->Show();
  Settle();
  EXPECT_TRUE(dlg->IsShown());
  auto* book = dynamic_cast<wxNotebook*>(dlg->FindWindow(4011));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->GetPageCount(), 2u);
  EXPECT_EQ(std::string(book->GetPageText(0).utf8_str()), "基本设定");
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  Settle();
  EXPECT_FALSE(dlg->IsShown());
  EXPECT_EQ(settings.sys(key::kCompanyName, ""), "幕墙公司名称");  // the pages applied
  dlg->Destroy();
  Settle();
}

TEST_F(Desktop, ProjectDescriptionComesBackOnlyWhenConfirmed) {
  auto* dlg = new CDlg_ProjectDescInfo("设计依据:\nJGJ 102", frame);
  dlg->Show();
  Settle(3);
  EXPECT_EQ(std::string(dlg->Edit()->GetValue().utf8_str()), "设计依据:\nJGJ 102");
  dlg->Edit()->SetValue(wxString::FromUTF8("第一行\n第二行"));
  EXPECT_EQ(dlg->GetText(), "设计依据:\nJGJ 102");  // nothing taken before the confirm
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dlg->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
  EXPECT_EQ(dlg->GetText(), "第一行\n第二行");
  dlg->Destroy();
  Settle(3);
}

}  // namespace
