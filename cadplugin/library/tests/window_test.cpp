// The library manager window under the virtual display: the tree, the thumbnails rendered from
// the slides, and the remark pane of the drawing picked with the real pointer.
#include "LibraryFixtures.h"

#include <ProEditWindow.h>
#include <profilelib/LibraryEdit.h>

#include "PointerDrive.h"
#include <gtest/gtest.h>

using namespace libfixture;
using lumora::testing::GrabScreen;
using lumora::testing::Settle;
using lumora::testing::WaitFor;

namespace {

void Click(const wxPoint& p) {
  pointer::MoveTo(p);
  pointer::Button(true);
  pointer::Button(false);
  Settle(10);
}

// The manager on a copy (|tmp|/Pylex.lib) of the shipped library, shown at a known place.
profilelib::ProEditWindow* ShowManager(const TempDir& tmp) {
  const fs::path lib = tmp / "Pylex.lib";
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", lib);
  auto* window = new profilelib::ProEditWindow(nullptr, lib.string(),
                                               winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "cadhost"));
  window->SetSize(900, 620);
  window->Move(10, 10);
  window->Show();
  Settle();
  return window;
}

}  // namespace

TEST(ProEditWindow, ShowsTreeThumbnailsAndRemark) {
  TempDir tmp;
  const fs::path lib = tmp / "Pylex.lib";
  profilelib::ProEditWindow* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  const wxTreeItemId columns = panel.FindFolder(4);
  ASSERT_TRUE(columns.IsOk());
  EXPECT_EQ(panel.Tree()->GetItemText(panel.FindFolder(3)), wxString::FromUTF8("隔热型材"));
  panel.Tree()->SelectItem(columns);
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  Settle(20);
  ASSERT_GT(panel.List()->GetItemCount(), 0);

  // Every thumbnail on screen has its red frame and a drawn slide.
  const wxImage shot = GrabScreen(panel.List());
  int red = 0;
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x) {
      const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
      red += r > 200 && g < 40 && b < 40;
    }
  EXPECT_GE(red, panel.List()->GetItemCount() * 300);

  // A click on the first picture shows the drawing's remark and sections.
  wxRect r;
  ASSERT_TRUE(panel.List()->GetItemRect(0, r, wxLIST_RECT_ICON));
  Click(panel.List()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
  ASSERT_TRUE(WaitFor([&] { return window->Info()->GetValue().StartsWith(wxString::FromUTF8("型材描述")); }));
  const std::string info = window->Info()->GetValue().utf8_string();
  EXPECT_EQ(info.rfind("型材描述:6063-T5/T6 铝合金闭口立柱", 0), 0u) << info;
  EXPECT_NE(info.find("(ID:"), std::string::npos) << info;
  EXPECT_NE(info.find("型材面积: "), std::string::npos) << info;
  EXPECT_NE(info.find("cm2"), std::string::npos) << info;
  // The item buttons carry the top folder's word.
  Settle();
  EXPECT_EQ(window->Button(profilelib::ProEditCommand::DeleteItem)->GetLabel(), wxString::FromUTF8("删除型材"));
  EXPECT_TRUE(window->Button(profilelib::ProEditCommand::DeleteItem)->IsEnabled());
  EXPECT_FALSE(window->Button(profilelib::ProEditCommand::DeleteFolder)->IsEnabled()) << "the folder holds drawings";

  // 增加目录 under the selected folder, then 删除目录 on the new, empty folder.
  window->askFolderName = [] { return std::string("新目录"); };
  window->Run(profilelib::ProEditCommand::AddFolder);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(lib.c_str()));
  const long long added = Scalar(db, "SELECT IID FROM 图库目录表 WHERE PARENTIID = 4 AND 名称 = '新目录' AND CANDEL = 1");
  ASSERT_GT(added, 0);
  const wxTreeItemId item = panel.FindFolder(static_cast<int>(added));
  ASSERT_TRUE(item.IsOk());
  panel.Tree()->SelectItem(item);
  Settle();
  EXPECT_TRUE(window->Button(profilelib::ProEditCommand::DeleteFolder)->IsEnabled());
  window->Run(profilelib::ProEditCommand::DeleteFolder);
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 图库目录表 WHERE IID = ?", {added}), 0);
  EXPECT_FALSE(panel.FindFolder(static_cast<int>(added)).IsOk());
  panel.Tree()->SelectItem(columns);
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  Settle(20);

  GrabScreen(window).SaveFile(wxString::FromUTF8((fs::temp_directory_path() / "proedit-window.png").string()),
                              wxBITMAP_TYPE_PNG);
  window->Destroy();
  Settle();
}

TEST(ProEditWindow, DragsMoveFoldersAndDrawingsWithinTheirTopFolder) {
  using profilelib::ProEditWindow;
  TempDir tmp;
  ProEditWindow* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  auto& db = panel.Db();
  auto parentOf = [&](int folder) { return Scalar(db, "SELECT PARENTIID FROM 图库目录表 WHERE IID = ?", {folder}); };
  // 明框幕墙立柱 (4) gets a subfolder; 计算简图 (7) lies under the other top folder.
  const int sub = profilelib::AddFolder(db, 4, "子目录");
  ASSERT_GT(sub, 0);
  panel.ReloadChildren(panel.FindFolder(4));
  struct Refused {
    const char* why;
    int folder, target;
  };
  for (const Refused& r : {Refused{"a top folder", 1, 5}, Refused{"onto itself", 4, 4},
                           Refused{"into its own branch", 4, sub}, Refused{"under another top folder", 4, 7},
                           Refused{"onto no folder", 4, -1}}) {
    EXPECT_FALSE(panel.MoveFolderTo(panel.FindFolder(r.folder), r.target < 0 ? wxTreeItemId() : panel.FindFolder(r.target)))
        << r.why;
    EXPECT_EQ(parentOf(r.folder), r.folder == 1 ? 0 : 1) << r.why;
  }

  // 钢立柱 (6) dragged with the pointer onto 明框幕墙横梁 (5).
  pointer::Drag(pointer::CentreOf(panel.Tree(), panel.FindFolder(6)), pointer::CentreOf(panel.Tree(), panel.FindFolder(5)));
  Settle(10);
  EXPECT_EQ(parentOf(6), 5);
  const wxTreeItemId moved = panel.FindFolder(6);
  ASSERT_TRUE(moved.IsOk()) << "the tree shows it in its new place";
  EXPECT_EQ(panel.Tree()->GetItemParent(moved), panel.FindFolder(5));

  // A drawing of 明框幕墙立柱 dragged from the list onto 明框幕墙横梁.
  panel.Tree()->SelectItem(panel.FindFolder(4));
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  Settle(10);
  const int count = panel.List()->GetItemCount();
  ASSERT_GT(count, 0);
  const int drawing = static_cast<int>(panel.List()->GetItemData(0));
  EXPECT_FALSE(panel.MoveDrawingTo(drawing, panel.FindFolder(7))) << "under another top folder";
  EXPECT_FALSE(panel.MoveDrawingTo(drawing, panel.FindFolder(4))) << "the folder it is in";
  wxRect r;
  ASSERT_TRUE(panel.List()->GetItemRect(0, r, wxLIST_RECT_ICON));
  panel.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  pointer::Drag(panel.List()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)),
                pointer::CentreOf(panel.Tree(), panel.FindFolder(5)));
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  Settle(10);
  EXPECT_EQ(Scalar(db, "SELECT 目录ID FROM 图库数据表 WHERE IID = ?", {drawing}), 5);
  EXPECT_EQ(panel.List()->GetItemCount(), count - 1);
  window->Destroy();
  Settle();
}
