// The library manager window under the virtual display: the tree, the thumbnails rendered from
// the slides, and the remark pane of the drawing picked with the real pointer.
#include "LibraryFixtures.h"
#include "SlideFixture.h"

#include <ProEditWindow.h>
#include <RemarkDialogs.h>
#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibraryEdit.h>

#include <testsupport/PointerDrive.h>
#include <testsupport/ThumbnailRows.h>
#include <gtest/gtest.h>
#include <testsupport/WxScript.h>

#include <X11/keysym.h>

using namespace libfixture;
using lumora::testing::DestroyAndWait;
using lumora::testing::GrabScreen;
using lumora::testing::Repaint;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;

namespace {

using pointer::Click;

// The manager on a copy (|tmp|/Pylex.lib) of the shipped library, shown at a known place.
profilelib::CProEditFrame* ShowManager(const TempDir& tmp) {
  const fs::path lib = tmp / "Pylex.lib";
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", lib);
  auto* window = new profilelib::CProEditFrame(nullptr, lib.string(),
                                               winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "cadhost"));
  window->SetSize(900, 620);
  window->Move(10, 10);
  EXPECT_TRUE(lumora::testing::ShowAndWait(window));
  return window;
}

}  // namespace

TEST(CProEditFrame, ShowsTreeThumbnailsAndRemark) {
  TempDir tmp;
  const fs::path lib = tmp / "Pylex.lib";
  profilelib::CProEditFrame* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  const wxTreeItemId columns = panel.FindFolder(4);
  ASSERT_TRUE(columns.IsOk());
  EXPECT_EQ(panel.Tree()->GetItemText(panel.FindFolder(3)), wxString::FromUTF8("隔热型材"));
  // Folders are drawn with the folder image, the selected one with the open folder.
  ASSERT_NE(panel.Tree()->GetImageList(), nullptr);
  EXPECT_EQ(panel.Tree()->GetImageList()->GetImageCount(), 2);
  EXPECT_EQ(panel.Tree()->GetItemImage(columns), 0);
  EXPECT_EQ(panel.Tree()->GetItemImage(columns, wxTreeItemIcon_Selected), 1);
  panel.Tree()->SelectItem(columns);
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  ASSERT_GT(panel.List()->GetItemCount(), 0);

  // Every thumbnail on screen has its red frame and a drawn slide (the pictures the loader
  // posted, handled before the repaint).
  ASSERT_TRUE(Repaint(panel.List()));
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
  // The item buttons carry the top folder's word (set in the idle updates).
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(window->Button(profilelib::ProEditCommand::DeleteItem)->GetLabel(), wxString::FromUTF8("删除型材"));
  EXPECT_TRUE(window->Button(profilelib::ProEditCommand::DeleteItem)->IsEnabled());
  EXPECT_FALSE(window->Button(profilelib::ProEditCommand::DeleteFolder)->IsEnabled()) << "the folder holds drawings";

  // 增加目录 puts an empty folder under the selected one and lets the user name it in place:
  // Escape names nothing and the folder goes; a name (trimmed) is stored. Then 删除目录 on the
  // new, empty folder.
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(lib.c_str()));
  const wxTreeItemId four = panel.FindFolder(4);
  const size_t children = panel.Tree()->GetChildrenCount(four, false);
  const long long folders = Scalar(db, "SELECT COUNT(*) FROM 图库目录表");
  auto nameInPlace = [&](const wxString& typed, int key) {
    window->Run(profilelib::ProEditCommand::AddFolder);
    ASSERT_TRUE(WaitFor([&] { return panel.Tree()->GetEditControl() != nullptr; }));
    EXPECT_EQ(panel.Tree()->GetChildrenCount(four, false), children + 1);
    wxTextCtrl* edit = panel.Tree()->GetEditControl();
    edit->SetValue(typed);
    wxKeyEvent press(wxEVT_CHAR);
    press.m_keyCode = key;
    edit->ProcessWindowEvent(press);
    ASSERT_TRUE(WaitFor([&] { return !panel.Tree()->NewDirectoryItem().IsOk(); }));
  };
  nameInPlace(wxString::FromUTF8("没用"), WXK_ESCAPE);
  EXPECT_EQ(panel.Tree()->GetChildrenCount(four, false), children);
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 图库目录表"), folders);
  nameInPlace(wxString::FromUTF8("  新目录 "), WXK_RETURN);
  const long long added = Scalar(db, "SELECT IID FROM 图库目录表 WHERE PARENTIID = 4 AND 名称 = '新目录' AND CANDEL = 1");
  ASSERT_GT(added, 0);
  const wxTreeItemId item = panel.FindFolder(static_cast<int>(added));
  ASSERT_TRUE(item.IsOk());
  EXPECT_EQ(panel.Tree()->GetItemText(item), wxString::FromUTF8("新目录"));
  EXPECT_EQ(panel.Tree()->GetChildrenCount(four, false), children + 1);
  panel.Tree()->SelectItem(item);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(window->Button(profilelib::ProEditCommand::DeleteFolder)->IsEnabled());
  window->Run(profilelib::ProEditCommand::DeleteFolder);
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 图库目录表 WHERE IID = ?", {added}), 0);
  EXPECT_FALSE(panel.FindFolder(static_cast<int>(added)).IsOk());
  panel.Tree()->SelectItem(columns);
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  ASSERT_TRUE(Repaint(window));

  GrabScreen(window).SaveFile(wxString::FromUTF8((fs::temp_directory_path() / "proedit-window.png").string()),
                              wxBITMAP_TYPE_PNG);
  DestroyAndWait(window);
}

// A drawing whose slide fills a square and then draws a line across it shows the line over the
// fill in its thumbnail, drawn by the library's one renderer, which Archivist's lists share.
TEST(CProEditFrame, AThumbnailShowsTheLinesASlideDrawsOverItsFill) {
  TempDir tmp;
  const fs::path lib = tmp / "Pylex.lib";
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", lib);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(lib.c_str()));
    const std::string slide = slidefixture::FillThenLine();
    ASSERT_TRUE(
        db.Execute("UPDATE 图库数据表 SET SLD = ? WHERE 目录ID = 4", {CADOValue::Blob(slide.data(), slide.size())}));
  }
  auto* window = new profilelib::CProEditFrame(
      nullptr, lib.string(), winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "cadhost"));
  window->Show();
  auto& panel = window->Panel();
  panel.Tree()->SelectItem(panel.FindFolder(4));
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning() && panel.List()->GetItemCount() > 0; }));
  const slidefixture::Crossing at = slidefixture::CrossingOf(100, 100);
  auto pixel = [&](int x, int y) {
    const wxImage image = panel.List()->GetImageList(wxIMAGE_LIST_NORMAL)->GetBitmap(0).ConvertToImage();
    return slidefixture::Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
  };
  EXPECT_TRUE(WaitFor([&] { return pixel(at.x, at.y) == slidefixture::kLine; })) << "the line over the fill";
  EXPECT_EQ(pixel(at.x, at.y - 5), slidefixture::kFill);
  DestroyAndWait(window);
}

TEST(CProEditFrame, DragsMoveFoldersAndDrawingsWithinTheirTopFolder) {
  using profilelib::CProEditFrame;
  TempDir tmp;
  CProEditFrame* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  auto& db = panel.Db();
  auto parentOf = [&](int folder) { return Scalar(db, "SELECT PARENTIID FROM 图库目录表 WHERE IID = ?", {folder}); };
  // 明框幕墙立柱 (4) gets a subfolder; 计算简图 (7) lies under the other top folder.
  const int sub = profilelib::AddNamedDirectory(db, 4, "子目录");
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
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(parentOf(6), 5);
  const wxTreeItemId moved = panel.FindFolder(6);
  ASSERT_TRUE(moved.IsOk()) << "the tree shows it in its new place";
  EXPECT_EQ(panel.Tree()->GetItemParent(moved), panel.FindFolder(5));

  // A drawing of 明框幕墙立柱 dragged from the list onto 明框幕墙横梁.
  panel.Tree()->SelectItem(panel.FindFolder(4));
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  ASSERT_TRUE(WaitIdle());
  const int count = panel.List()->GetItemCount();
  ASSERT_GT(count, 0);
  const int drawing = static_cast<int>(panel.List()->GetItemData(0));
  EXPECT_FALSE(panel.DropListItem(drawing, panel.FindFolder(7))) << "under another top folder";
  EXPECT_FALSE(panel.DropListItem(drawing, panel.FindFolder(4))) << "the folder it is in";
  wxRect r;
  ASSERT_TRUE(panel.List()->GetItemRect(0, r, wxLIST_RECT_ICON));
  panel.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  pointer::Drag(panel.List()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)),
                pointer::CentreOf(panel.Tree(), panel.FindFolder(5)));
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Scalar(db, "SELECT 目录ID FROM 图库数据表 WHERE IID = ?", {drawing}), 5);
  EXPECT_EQ(panel.List()->GetItemCount(), count - 1);
  DestroyAndWait(window);
}

// A double click on a thumbnail opens the item's remark dialog: the thermal-break one for a
// composite, whose new length goes to the module to recompute it, the plain one otherwise; the
// information view then shows the item as stored.
TEST(CProEditFrame, ADoubleClickOpensTheItemsRemarkDialog) {
  TempDir tmp;
  const fs::path lib = tmp / "Pylex.lib";
  profilelib::CProEditFrame* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  std::vector<std::pair<int, double>> lengths;
  window->onCompositeLength = [&](int item, double length) { lengths.emplace_back(item, length); };
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(lib.c_str()));

  auto firstItemOf = [&](int folder) {
    panel.Tree()->SelectItem(panel.FindFolder(folder));
    EXPECT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
    EXPECT_TRUE(WaitIdle());
    EXPECT_GT(panel.List()->GetItemCount(), 0);
    return static_cast<int>(panel.List()->GetItemData(0));
  };
  auto doubleClickFirst = [&] {
    wxListEvent e(wxEVT_LIST_ITEM_ACTIVATED, panel.List()->GetId());
    e.m_itemIndex = 0;
    e.SetEventObject(panel.List());
    panel.List()->GetEventHandler()->ProcessEvent(e);
  };
  auto shown = [](auto* type) -> decltype(type) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<decltype(type)>(w); d && d->IsShown()) return d;
    return nullptr;
  };
  auto pressOk = [](wxDialog* d) {
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(d->FindWindow(wxID_OK));
    d->GetEventHandler()->ProcessEvent(ok);
  };

  // 隔热型材: a composite.
  const int composite = firstItemOf(3);
  ASSERT_EQ(Scalar(db, "SELECT COUNT(*) FROM 复合型材参数表 WHERE MAINID = ?", {composite}), 1);
  lumora::testing::Script thermal({{[&] { return shown(static_cast<profilelib::CDlg_ComposedProRemarkInfo*>(nullptr)); },
                                    [&] {
                                      auto* d = shown(static_cast<profilelib::CDlg_ComposedProRemarkInfo*>(nullptr));
                                      d->LengthField()->SetValue("6");
                                      pressOk(d);
                                    }}});
  doubleClickFirst();
  EXPECT_TRUE(thermal.done());
  ASSERT_EQ(lengths.size(), 1u);
  EXPECT_EQ(lengths[0].first, composite);
  EXPECT_DOUBLE_EQ(lengths[0].second, 6.0);

  // 立柱: a plain profile; its new remark is stored and shown.
  const int profile = firstItemOf(4);
  lumora::testing::Script plain({{[&] {
                                    auto* d = shown(static_cast<profilelib::CDlg_ProfileRemarkEdit*>(nullptr));
                                    return d && !dynamic_cast<profilelib::CDlg_ComposedProRemarkInfo*>(d);
                                  },
                                  [&] {
                                    auto* d = shown(static_cast<profilelib::CDlg_ProfileRemarkEdit*>(nullptr));
                                    d->RemarkField()->SetValue(wxString::FromUTF8("新备注"));
                                    pressOk(d);
                                  }}});
  doubleClickFirst();
  EXPECT_TRUE(plain.done());
  EXPECT_EQ(lengths.size(), 1u) << "a plain profile has no length";
  EXPECT_EQ(profilelib::ReadItemRemark(db, profile), "新备注");
  EXPECT_EQ(window->Info()->GetValue().utf8_string().rfind("型材描述:新备注", 0), 0u) << window->Info()->GetValue().utf8_string();
  DestroyAndWait(window);
}

// The Delete key on the tree runs 删除目录 and only where that command is enabled: a folder without
// child folders, with an empty list and with CANDEL not 0. Even a "yes" to any question leaves the
// protected folders and everything in them.
TEST(CProEditFrame, TheDeleteKeyFollowsTheDeleteFolderCommand) {
  TempDir tmp;
  profilelib::CProEditFrame* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  auto& db = panel.Db();
  panel.confirm = [](const std::string&) { return true; };
  // Under 明框幕墙立柱 (4): an empty folder A holding an empty folder B, and an empty folder that
  // may not be deleted.
  const int a = profilelib::AddNamedDirectory(db, 4, "甲");
  const int b = profilelib::AddNamedDirectory(db, a, "乙");
  const int locked = profilelib::AddNamedDirectory(db, 4, "锁定");
  ASSERT_TRUE(db.Execute("UPDATE 图库目录表 SET CANDEL = 0 WHERE IID = ?", {locked}));
  panel.ReloadChildren(panel.FindFolder(4));
  panel.ReloadChildren(panel.FindFolder(a));
  auto pressDelete = [&](int folder) {
    panel.Tree()->SelectItem(panel.FindFolder(folder));
    EXPECT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
    EXPECT_TRUE(WaitIdle());
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    wxTreeEvent e(wxEVT_TREE_KEY_DOWN, panel.Tree());
    e.SetKeyEvent(key);
    panel.Tree()->GetEventHandler()->ProcessEvent(e);
  };
  auto rows = [&](int folder) { return Scalar(db, "SELECT COUNT(*) FROM 图库目录表 WHERE IID = ?", {folder}); };
  const long long thermalItems = Scalar(db, "SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = 3");
  ASSERT_GT(thermalItems, 0);
  struct Kept {
    const char* why;
    int folder;
  };
  for (const Kept& k : {Kept{"隔热型材: protected, holds profiles", 3}, Kept{"a top folder", 2},
                        Kept{"holds drawings", 4}, Kept{"holds a folder", a}, Kept{"CANDEL 0", locked}}) {
    pressDelete(k.folder);
    EXPECT_EQ(rows(k.folder), 1) << k.why;
    EXPECT_TRUE(panel.FindFolder(k.folder).IsOk()) << k.why;
  }
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = 3"), thermalItems);
  // An empty folder that may be deleted goes, and only its own row.
  pressDelete(b);
  EXPECT_EQ(rows(b), 0);
  EXPECT_FALSE(panel.FindFolder(b).IsOk());
  pressDelete(a);
  EXPECT_EQ(rows(a), 0);
  EXPECT_EQ(rows(4), 1);
  DestroyAndWait(window);
}

// The folder's thumbnails lie in rows across the list, left to right and then a row down, as
// many a row as fit and none cut at the right, also after the window is made narrower; 编辑型材
// edits the selected name in place and stores it.
TEST(CProEditFrame, TheThumbnailsWrapIntoRowsAndANameIsEditedInPlace) {
  TempDir tmp;
  profilelib::CProEditFrame* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  panel.Tree()->SelectItem(panel.FindFolder(4));
  ASSERT_TRUE(WaitFor([&] { return !panel.LoaderRunning(); }));
  ASSERT_TRUE(WaitIdle());
  auto* list = panel.List();
  const int count = list->GetItemCount();
  ASSERT_GE(count, 5) << "enough entries for more than one row";
  for (const int width : {900, 640}) {
    SCOPED_TRACE(testing::Message() << "window " << width);
    window->SetSize(width, 620);
    ASSERT_TRUE(WaitIdle());
    lumora::testing::ExpectThumbnailRows(*list);
  }
  window->SetSize(900, 620);
  ASSERT_TRUE(WaitIdle());

  // The second entry clicked, 编辑型材, a new name typed and Enter: stored and shown.
  const int drawing = static_cast<int>(list->GetItemData(1));
  wxRect icon;
  ASSERT_TRUE(list->GetItemRect(1, icon, wxLIST_RECT_ICON));
  Click(list->ClientToScreen(wxPoint(icon.x + icon.width / 2, icon.y + icon.height / 2)));
  ASSERT_TRUE(Repaint(window));
  GrabScreen(window).SaveFile(wxString::FromUTF8((fs::temp_directory_path() / "proedit-thumbnails.png").string()),
                              wxBITMAP_TYPE_PNG);
  window->Run(profilelib::ProEditCommand::EditItem);
  ASSERT_TRUE(WaitIdle());
  wxTextCtrl* editor = list->GetEditControl();
  ASSERT_TRUE(editor && editor->IsShown());
  EXPECT_EQ(editor->GetValue(), list->GetItemText(1));
  pointer::MoveTo(editor->GetScreenRect().GetPosition() + wxPoint(4, 4));
  for (KeySym k : {XK_x, XK_1, XK_Return}) pointer::Key(k);
  EXPECT_FALSE(editor->IsShown());
  EXPECT_EQ(list->GetItemText(1), "x1");
  EXPECT_EQ(profilelib::FolderItems(panel.Db(), 4).size(), static_cast<size_t>(count));
  {
    // The statement goes before the window, whose library it reads.
    CADOStatement st(panel.Db(), "SELECT 名称 FROM 图库数据表 WHERE IID = ?");
    st.Bind(1, drawing);
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.GetColumn(0).AsText(), "x1");
  }
  DestroyAndWait(window);
}

// After a disk folder was added under the chosen folder the selection stands one level above it,
// with that folder's drawings in the list; under a top folder nothing stays selected and the list
// is empty.
TEST(CProEditFrame, AfterAFolderIsAddedTheSelectionClimbsAboveTheChosenFolder) {
  TempDir tmp;
  profilelib::CProEditFrame* window = ShowManager(tmp);
  ASSERT_TRUE(window->IsOpen()) << window->OpenError();
  auto& panel = window->Panel();
  auto& db = panel.Db();
  const int chosen = profilelib::AddNamedDirectory(db, 4, "甲");
  panel.ReloadChildren(panel.FindFolder(4));
  panel.Tree()->SelectItem(panel.FindFolder(chosen));
  // What the batch add stores: a folder under the chosen one.
  const int added = profilelib::AddNamedDirectory(db, chosen, "乙");
  panel.ShowAfterFolderAdded(panel.FindFolder(chosen));
  EXPECT_TRUE(panel.FindFolder(added).IsOk()) << "the new folder shows under the chosen one";
  EXPECT_EQ(panel.SelectedFolder(), 4);
  EXPECT_TRUE(WaitFor([&] { return panel.ShownFolder() == 4 && !panel.LoaderRunning(); }));

  panel.Tree()->SelectItem(panel.FindFolder(2));
  EXPECT_TRUE(WaitFor([&] { return panel.ShownFolder() == 2; }));
  profilelib::AddNamedDirectory(db, 2, "丙");
  panel.ShowAfterFolderAdded(panel.FindFolder(2));
  EXPECT_FALSE(panel.Tree()->GetSelection().IsOk());
  EXPECT_EQ(panel.ShownFolder(), -1);
  DestroyAndWait(window);
}
