// The pieces of the profile browser on a small library: the folder tree (read level by level,
// renamed in place), the splitters' positions and the dialog's placement kept in the settings,
// and the drawing database the dialog puts in use.
#include <pylexada/ProfileBrowser.h>
#include <sketchlib/ADO.h>
#include <winapi/Profile.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace pylex::adaptors;

namespace {

// Gives each test its own folder with a small library and a settings file, and points the
// browser's shared settings at that file while the test runs.
class LibraryBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() /
          ("pylexada_browser_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(db.Create((dir / "Pylex.lib").c_str()));
    // Folders 1 to 3 are roots with parent 0. Under folder 1, folder 4 is ordinary, 5 is marked
    // deleted and 6 is of another type; folder 7 lies under 4.
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE 图库目录表 (IID INTEGER PRIMARY KEY, 名称 TEXT, PARENTIID INTEGER, ISDEL INTEGER, CANDEL INTEGER, TYPE INTEGER);"
        "INSERT INTO 图库目录表 VALUES (1,'型材目录',0,0,0,1),(2,'图形目录',0,0,0,1),(3,'隔热型材',0,0,0,1),"
        "(4,'立柱',1,0,1,1),(5,'已删除',1,1,1,1),(6,'别类',1,0,1,2),(7,'铝立柱',4,0,1,1);"));
    profile = std::make_unique<winapi::Profile>(winapi::Registry(dir / "registry.txt"), "Lumora", "Pylex");
    CProfileSecectDlg::SettingsProfile() = profile.get();
  }
  void TearDown() override {
    // The shared pointer is cleared before the settings object it refers to is destroyed, and the
    // database is closed before its folder is removed.
    CProfileSecectDlg::SettingsProfile() = nullptr;
    profile.reset();
    db.Close();
    std::filesystem::remove_all(dir);
  }
  static std::vector<std::string> Names(const std::vector<std::unique_ptr<CLibDirTreeCtrl::Item>>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i->text);
    return out;
  }

  std::filesystem::path dir;
  CADOEXDatabase db;
  std::unique_ptr<winapi::Profile> profile;
};

// Reset takes the kind of browser and replaces the roots: kind 2 shows folders 1 and 2, kind 1
// shows 1 and 3.
TEST_F(LibraryBrowser, TheTreeReadsEachFolderOnceAndHidesDeletedAndForeignFolders) {
  CLibDirTreeCtrl tree(&db);
  tree.Reset(2);
  EXPECT_EQ(Names(tree.Roots()), (std::vector<std::string>{"型材目录", "图形目录"}));
  tree.Reset(1);
  EXPECT_EQ(Names(tree.Roots()), (std::vector<std::string>{"型材目录", "隔热型材"}));
  // With a null parent FindChild searches the roots.
  CLibDirTreeCtrl::Item* profiles = tree.FindChild(nullptr, 1);
  ASSERT_NE(profiles, nullptr);
  EXPECT_TRUE(profiles->HasButton());
  tree.OnItemExpanding(*profiles);
  EXPECT_EQ(Names(profiles->children), (std::vector<std::string>{"立柱"}));  // not 已删除, not 别类
  // State 2 marks a folder that was read and has subfolders; state 1, seen below, one that was
  // read and has none.
  EXPECT_EQ(profiles->record.state, 2);
  tree.OnItemExpanding(*profiles);  // read once
  EXPECT_EQ(profiles->children.size(), 1u);
  CLibDirTreeCtrl::Item* insulated = tree.FindChild(nullptr, 3);
  tree.OnItemExpanding(*insulated);
  EXPECT_EQ(insulated->record.state, 1);
  EXPECT_FALSE(insulated->HasButton());  // no subfolders: the plus button goes

  int shown = -1;
  tree.onFolderSelected = [&](int id) { shown = id; };
  tree.OnSelChanged(tree.FindChild(profiles, 4));
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(tree.SelectedFolder(), 4);
}

// Root folder 1 refuses a new name, while its subfolder 4 takes one.
TEST_F(LibraryBrowser, OnlySubfoldersAreRenamedAndBlanksKeepTheName) {
  CLibDirTreeCtrl tree(&db);
  tree.Reset(1);
  CLibDirTreeCtrl::Item* root = tree.FindChild(nullptr, 1);
  tree.OnItemExpanding(*root);
  CLibDirTreeCtrl::Item* sub = tree.FindChild(root, 4);
  EXPECT_FALSE(tree.OnEndLabelEdit(*root, "别的名字"));
  EXPECT_EQ(root->text, "型材目录");
  EXPECT_FALSE(tree.OnEndLabelEdit(*sub, "   "));
  EXPECT_EQ(sub->text, "立柱");
  // The blanks around the name are trimmed, and the apostrophe must reach the table unharmed,
  // although it would end a plain SQL string.
  EXPECT_TRUE(tree.OnEndLabelEdit(*sub, " 隐框立柱's "));
  EXPECT_EQ(sub->text, "隐框立柱's");
  // Reads the name back from the database, since the text of the tree item alone would not prove
  // that it was stored.
  CADOStatement st(db, "SELECT 名称 FROM 图库目录表 WHERE IID = 4");
  ASSERT_TRUE(st.Step());
  EXPECT_EQ(st.GetColumn(0).AsText(), "隐框立柱's");
}

// A folder the library cannot read and a rename it refuses are told with the library's reason;
// the folders read so far and the old name stay.
TEST_F(LibraryBrowser, AnUnreadableFolderAndARefusedRenameSayWhy) {
  CLibDirTreeCtrl tree(&db);
  std::vector<std::string> told;
  tree.onError = [&](const std::string& why) { told.push_back(why); };
  tree.Reset(1);
  CLibDirTreeCtrl::Item* root = tree.FindChild(nullptr, 1);
  tree.OnItemExpanding(*root);
  CLibDirTreeCtrl::Item* sub = tree.FindChild(root, 4);
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(told.empty()) << told[0];

  // The trigger makes any update of the folder table fail with a known text, which must turn up in
  // the message.
  ASSERT_TRUE(
      db.Execute("CREATE TRIGGER locked BEFORE UPDATE ON 图库目录表 BEGIN SELECT RAISE(ABORT, '目录已锁定'); END"));
  EXPECT_FALSE(tree.OnEndLabelEdit(*sub, "新名字"));
  EXPECT_EQ(sub->text, "立柱");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("不能把图库目录“立柱”改名为“新名字”: "), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("目录已锁定"), std::string::npos) << told[0];

  ASSERT_TRUE(db.Execute("DROP TRIGGER locked"));
  // With its table renamed the library can no longer be read. The roots are already in memory, so
  // folder 3 is still found and the failure comes when it is expanded.
  ASSERT_TRUE(db.Execute("ALTER TABLE 图库目录表 RENAME TO 旧的目录表"));
  CLibDirTreeCtrl::Item* insulated = tree.FindChild(nullptr, 3);
  tree.OnItemExpanding(*insulated);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[1].find("不能读取图库目录“" + insulated->text + "”的子目录: "), std::string::npos) << told[1];
  EXPECT_EQ(tree.LastError(), told[1]);
  EXPECT_FALSE(tree.LoadRoots(1));
  EXPECT_NE(told.back().find("不能读取图库的根目录: "), std::string::npos) << told.back();
}

// Collapsing the second row gives the first the whole extent of 400, and this is stored as -400,
// the minus sign marking the collapse. The restored splitter expands to 400 / 2 = 200, not to the
// earlier 260.
TEST_F(LibraryBrowser, ACollapsedSplitterReopensCollapsedAndExpandsToHalfItsSize) {
  CDialogSplitterWnd inner;
  inner.CreateStatic(2, 1, CDialogSplitterWnd::kSecondRow, 0xE901);
  inner.extent = 400;
  inner.firstSize = 260;
  inner.Collapse();
  EXPECT_EQ(inner.firstSize, 400);  // the lower pane squeezed to nothing
  inner.SavePositions(*profile);
  EXPECT_EQ(profile->getInt("splt\\init_h59649", "HorizSplitPos", 0), -400);

  CDialogSplitterWnd again;
  again.CreateStatic(2, 1, CDialogSplitterWnd::kSecondRow, 0xE901);
  again.RestorePositions(*profile);
  EXPECT_TRUE(again.IsCollapsed());
  again.Expand();
  EXPECT_EQ(again.firstSize, 200);

  // A right click makes the button collapse the other row.
  again.OnRightButtonUp();
  EXPECT_EQ(again.GetMode(), CDialogSplitterWnd::kFirstRow);
  again.Collapse();
  EXPECT_EQ(again.firstSize, again.minSize);

  // One row and two columns store their position under the vertical key, and without a collapse
  // the value stays positive.
  CDialogSplitterWnd outer;
  outer.CreateStatic(1, 2, CDialogSplitterWnd::kNone, 0xE900);
  outer.firstSize = 180;
  outer.SavePositions(*profile);
  EXPECT_EQ(profile->getInt("splt\\init_v59648", "VertSplitPos", 0), 180);
}

TEST_F(LibraryBrowser, TheDialogPutsTheLibraryInUseAndKeepsPlacementAndSplittersThroughOk) {
  CXPointer<CADOEXDatabase> library = new CADOEXDatabase();
  ASSERT_TRUE(library->Open((dir / "Pylex.lib").c_str()));
  // The two databases in use are global, so they are saved here and put back at the end for the
  // tests that follow.
  const auto savedLibrary = g_pDwgDataBase;
  const auto savedCurrent = g_pCurrentDwgDatabase;
  g_pDwgDataBase = library;
  g_pCurrentDwgDatabase = nullptr;
  {
    CProfileSecectDlg dialog(1, library.get());
    int x, y, w, h;
    // No placement has been stored yet, so there is nothing to restore.
    EXPECT_FALSE(dialog.RestorePlacement(x, y, w, h));
    dialog.Outer().firstSize = 150;
    dialog.OnInitDialog();
    EXPECT_EQ(g_pCurrentDwgDatabase.get(), library.get());
    EXPECT_EQ(Names(dialog.Tree().Roots()), (std::vector<std::string>{"型材目录", "隔热型材"}));
    dialog.SavePlacement(10, 20, 640, 480);
    // The size 222 must not reach the settings, because OnOK refuses without a chosen profile. The
    // next dialog sets 150 before OnInitDialog and still has 150 after it, which shows that no
    // stored position was read.
    dialog.Outer().firstSize = 222;
    EXPECT_FALSE(dialog.OnOK());  // nothing chosen: the positions are not kept either
  }
  CProfileSecectDlg next(1, library.get());
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(next.RestorePlacement(x, y, w, h));
  EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{10, 20, 640, 480}));
  next.Outer().firstSize = 150;
  next.OnInitDialog();
  EXPECT_EQ(next.Outer().firstSize, 150);
  g_pDwgDataBase = savedLibrary;
  g_pCurrentDwgDatabase = savedCurrent;
}

}  // namespace
