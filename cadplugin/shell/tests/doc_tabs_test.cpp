// The document tab bar without a window: its tabs follow drawings opened, activated, saved under
// another name and closed; a click switches drawings; CFGTLB's dialog hides, shows and moves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DocTabBar.h"
#include "arx/AcDbEntities.h"
#include "arx/AcRecovery.h"
#include "winapi/Profile.h"
#include "winapi/Registry.h"

namespace fs = std::filesystem;
using namespace linewright;

namespace {

struct Tabs : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("linewright_tabs_" + std::to_string(::getpid()));
  ArxEditor& ed = ArxEditor::instance();
  void SetUp() override {
    fs::create_directories(dir);
    arxSetAppProfile(std::make_unique<winapi::Profile>(winapi::Registry(dir / "profile.reg"), "Lumora", "cadhost"));
    arxWindowHooks() = {};
    arxTabBarHooks() = {};
    ed.clearAnswers();
    ed.clearTranscript();
  }
  void TearDown() override {
    stopDocumentTabs();
    acDocManager->closeAll();
    ed.clearAnswers();
    arxSetAppProfile(nullptr);
    fs::remove_all(dir);
  }
  AcApDocument* newDrawing() {
    EXPECT_EQ(acDocManager->appContextNewDocument(), Acad::eOk);
    return acDocManager->curDocument();
  }
  AcApDocument* openDrawing(const std::string& name) {
    std::string path = (dir / name).string();
    AcDbDatabase db;
    EXPECT_EQ(db.dxfOut(path.c_str()), Acad::eOk);
    EXPECT_EQ(acDocManager->appContextOpenDocument(path.c_str()), Acad::eOk);
    return acDocManager->curDocument();
  }
  std::vector<std::string> texts() {
    std::vector<std::string> t;
    for (int i = 0; i < g_pTabCtrl()->count(); ++i) t.push_back(g_pTabCtrl()->text(i));
    return t;
  }
};

TEST_F(Tabs, TheTabsFollowTheDrawingsAndAClickMakesItsDrawingCurrent) {
  AcApDocument* a = openDrawing("立面一.dxf");
  AcApDocument* b = openDrawing("立面二.dxf");
  startDocumentTabs();
  CRTabCtrl& bar = *g_pTabCtrl();
  ASSERT_TRUE(bar.exists());
  EXPECT_EQ(texts(), (std::vector<std::string>{"立面一.dxf", "立面二.dxf"}));
  EXPECT_EQ(bar.selected(), 0);  // at start-up the first tab
  EXPECT_EQ(bar.tip(1), (dir / "立面二.dxf").string());

  // A new drawing gets a tab at the end, selected as it becomes the active drawing.
  AcApDocument* c = openDrawing("立面三.dxf");
  EXPECT_EQ(bar.count(), 3);
  EXPECT_EQ(bar.selected(), 2);
  bar.click(0);
  EXPECT_EQ(acDocManager->curDocument(), a);
  acDocManager->setCurDocument(b, AcAp::kNone, true);  // the host's own switch
  EXPECT_EQ(bar.selected(), 1);

  // A title of 30 characters gets no tab; the others stay.
  AcApDocument* longOne = openDrawing("幕墙立面图第一版本修改稿最终确认版本二零二六年十二月.dxf");
  EXPECT_EQ(bar.count(), 3);
  acDocManager->appContextCloseDocument(longOne);
  EXPECT_EQ(bar.count(), 3);

  // Saved under another name: the selected tab takes the new title and path.
  acDocManager->setCurDocument(c, AcAp::kNone, true);
  std::string renamed = (dir / "立面三改.dxf").string();
  acDocManager->documentSavedAs(c->database(), renamed);
  for (auto* r : acedEditor->reactors()) r->commandEnded("SAVEAS");
  EXPECT_EQ(bar.text(2), "立面三改.dxf");
  EXPECT_EQ(bar.tip(2), renamed);

  // The bar goes with the last drawing and comes back with the next one.
  acDocManager->appContextCloseDocument(a);
  acDocManager->appContextCloseDocument(b);
  EXPECT_EQ(texts(), (std::vector<std::string>{"立面三改.dxf"}));
  acDocManager->appContextCloseDocument(c);
  EXPECT_FALSE(bar.exists());
  newDrawing();
  ASSERT_TRUE(bar.exists());
  EXPECT_EQ(bar.count(), 1);
}

// The drawings a recovery opens come on the bar beside those open, each by the name of the
// drawing it belongs to: a recovery file's name is too long for a tab.
TEST_F(Tabs, AfterARecoveryTheBarShowsEveryOpenDrawing) {
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  AcApDocument* lost = openDrawing("剖面.dxf");
  AcApDocument* fresh = newDrawing();
  const std::string freshTitle = fresh->docTitle();
  for (AcApDocument* d : {lost, fresh}) d->database()->markModified();
  ASSERT_EQ(arxSaveRecoveryFiles(), 2);
  acDocManager->closeAll();
  openDrawing("立面一.dxf");
  startDocumentTabs();
  EXPECT_EQ(arxOfferRecovery([](const std::string&) { return ArxRecoveryAnswer::kOpen; }), 2);
  EXPECT_EQ(acDocManager->documentCount(), 3);
  std::vector<std::string> titles;
  AcApDocumentIterator* it = acDocManager->newAcApDocumentIterator();
  for (; !it->done(); it->step()) titles.push_back(CRTabCtrl::tabText(it->document()));
  delete it;
  EXPECT_EQ(texts(), titles);
  std::sort(titles.begin(), titles.end());
  std::vector<std::string> want{"立面一.dxf", "剖面.dxf", freshTitle};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(titles, want);
  EXPECT_EQ(g_pTabCtrl()->selected(), g_pTabCtrl()->find(acDocManager->curDocument()));
  unsetenv("XDG_DATA_HOME");
}

TEST_F(Tabs, TheDialogHidesShowsAndMovesTheBarAndKeepsTheChoiceForTheNextStart) {
  newDrawing();
  newDrawing();
  startDocumentTabs();
  CRTabCtrl& bar = *g_pTabCtrl();
  // Nothing changed: OK refuses. Then hidden at once.
  ed.queueAnswers({"", "start=隐藏", ""});
  ShowConfigDialog();
  EXPECT_NE(ed.transcript().find("“确定”不可用。"), std::string::npos) << ed.transcript();
  EXPECT_FALSE(bar.exists());
  EXPECT_EQ(arxAppProfile().getInt("CDlg_KJConfig", "自动加载", 1), 0);
  newDrawing();  // the reactors do nothing while hidden
  EXPECT_FALSE(bar.exists());

  // The next start reads the choice.
  stopDocumentTabs();
  startDocumentTabs();
  EXPECT_FALSE(g_pTabCtrl()->exists());

  // Shown again from the bar's own menu is not possible without it: the command brings it back.
  ed.queueAnswers({"start=显示", ""});
  ShowConfigDialog();
  ASSERT_TRUE(g_pTabCtrl()->exists());
  EXPECT_EQ(g_pTabCtrl()->count(), 3);
  EXPECT_TRUE(g_pTabCtrl()->top());

  // To the bottom edge without making the bar again: the tabs stay as they are. A right click
  // between the tabs offers the dialog.
  g_pTabCtrl()->select(1);
  ed.queueAnswers({"place=框架下部", ""});
  g_pTabCtrl()->rightClick(AcEdTabBar::kNowhere, 0);
  EXPECT_FALSE(g_pTabCtrl()->top());
  EXPECT_EQ(g_pTabCtrl()->selected(), 1);
  EXPECT_EQ(arxAppProfile().getInt("CDlg_KJConfig", "停靠位置", 1), 0);
  EXPECT_TRUE(g_pTabCtrl()->menuAt(0).empty());  // on a tab: no menu of the bar's
}

}  // namespace
