// Archivist's window under the virtual display: both libraries with their thumbnails, and a
// folder dragged with the real pointer (the X server's test extension) from the source tree
// into the target tree, copied with its drawings.
#include "LibraryFixtures.h"

#include <ArchivistDialog.h>
#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibraryEdit.h>
#include <winapi/Folders.h>

#include <testsupport/PointerDrive.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <wx/stockitem.h>

#include <libintl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace libfixture;
using lumora::testing::DestroyAndWait;
using lumora::testing::GrabScreen;
using lumora::testing::Repaint;
using lumora::testing::ShowAndWait;
using lumora::testing::WaitFor;
using lumora::testing::WaitIdle;
using pointer::Button;
using pointer::CentreOf;
using pointer::Drag;
using pointer::MoveTo;

namespace {

// Pixels of the picture that are the frame's red, and that are neither red nor black (drawn).
std::pair<int, int> RedAndDrawn(const wxImage& image) {
  int red = 0, drawn = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (r > 200 && g < 40 && b < 40) ++red;
      else if (r + g + b > 150 && !(r > 200 && g < 40 && b < 40) && (r != g || g != b || r < 250)) ++drawn;
    }
  return {red, drawn};
}

// The window at a known place on a copy of the shipped library (source) and a new, empty target;
// its messages go to |shown|.
archivist::CArchivistDlg* ShowWithBothLibraries(const TempDir& tmp, std::vector<std::string>& shown) {
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", tmp / "source.lib");
  auto* dialog = new archivist::CArchivistDlg(nullptr, winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "Archivist"));
  dialog->message = [&shown](const std::string& t, bool) { shown.push_back(t); };
  dialog->SetSize(1000, 700);
  dialog->Move(10, 10);
  EXPECT_TRUE(ShowAndWait(dialog));
  EXPECT_TRUE(dialog->OpenSourceLibrary((tmp / "source.lib").string()));
  EXPECT_TRUE(dialog->CreateEmptyTargetLibrary((tmp / "target.lib").string()));
  return dialog;
}

}  // namespace

TEST(ArchivistWindow, DragCopiesAFolderWithItsDrawings) {
  TempDir tmp;
  const fs::path source = tmp / "source.lib", target = tmp / "target.lib";
  std::vector<std::string> shown;
  auto* dialog = ShowWithBothLibraries(tmp, shown);
  ASSERT_TRUE(dialog->Source().IsOpen() && dialog->Target().IsOpen());

  auto& src = dialog->Source();
  auto& dst = dialog->Target();
  // The new target shows its roots, the source its roots and their folders.
  const wxTreeItemId profiles = dst.FindFolder(1);
  ASSERT_TRUE(profiles.IsOk());
  EXPECT_EQ(dst.Tree()->GetItemText(profiles), wxString::FromUTF8("型材目录"));
  const wxTreeItemId columns = src.FindFolder(4);
  ASSERT_TRUE(columns.IsOk());
  const std::string name = src.Tree()->GetItemText(columns).utf8_string();

  // Selecting the folder lists its drawings; the loader renders their slides.
  src.Tree()->SelectItem(columns);
  ASSERT_TRUE(WaitFor([&] { return !src.LoaderRunning(); }));
  ASSERT_TRUE(Repaint(src.List()));
  const int count = src.List()->GetItemCount();
  ASSERT_GT(count, 0);
  const auto [red, drawn] = RedAndDrawn(GrabScreen(src.List()));
  EXPECT_GE(red, count * 300) << "every thumbnail has its frame";
  EXPECT_GT(drawn, count * 50) << "and a drawn slide inside";

  // Press on the folder, move past the drag threshold, carry it onto the target's root, let go.
  const wxPoint from = CentreOf(src.Tree(), columns);
  const wxPoint to = CentreOf(dst.Tree(), profiles);
  Drag(from, to);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown.front());

  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(target.c_str()));
  const long long copied =
      Scalar(db, "SELECT IID FROM 图库目录表 WHERE PARENTIID = 1 AND 名称 = ?", {name});
  ASSERT_GT(copied, 0) << "the folder arrived under the target's profile root";
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = ?", {copied}), count);
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 型材参数表 p JOIN 图库数据表 d ON d.IID = p.图形ID WHERE d.目录ID = ?", {copied}),
            count);

  // The target tree shows the copy; selected, it shows the copied drawings with their pictures.
  const wxTreeItemId arrived = dst.FindFolder(static_cast<int>(copied));
  ASSERT_TRUE(arrived.IsOk());
  dst.Tree()->SelectItem(arrived);
  ASSERT_TRUE(WaitFor([&] { return !dst.LoaderRunning(); }));
  ASSERT_TRUE(Repaint(dst.List()));
  EXPECT_EQ(dst.List()->GetItemCount(), count);
  EXPECT_GT(RedAndDrawn(GrabScreen(dst.List())).second, count * 50);
  GrabScreen(dialog).SaveFile(wxString::FromUTF8((fs::temp_directory_path() / "archivist-window.png").string()),
                              wxBITMAP_TYPE_PNG);

  // The built-in roots are not dragged: nothing changes.
  const long long folders = Scalar(db, "SELECT COUNT(*) FROM 图库目录表");
  const wxPoint root = CentreOf(src.Tree(), src.FindFolder(1));
  MoveTo(root);
  Button(true);
  for (int i = 1; i <= 10; ++i) MoveTo(root + (to - root) * i / 10);
  Button(false);
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM 图库目录表"), folders);
  DestroyAndWait(dialog);
}

// Splitter positions left by 确定 come back at the next start; closing otherwise keeps the old.
TEST(ArchivistWindow, SplitterPositionsAreRemembered) {
  TempDir tmp;
  const auto profile = [&] { return winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "Archivist"); };
  auto* first = new archivist::CArchivistDlg(nullptr, profile());
  first->SetSize(1000, 700);
  ASSERT_TRUE(ShowAndWait(first));
  auto* rows = static_cast<wxSplitterWindow*>(first->FindWindow(1000));
  ASSERT_NE(rows, nullptr);
  rows->SetSashPosition(200);
  first->SavePositions();
  rows->SetSashPosition(260);  // not saved: the window is closed another way
  DestroyAndWait(first);
  auto* second = new archivist::CArchivistDlg(nullptr, profile());
  second->SetSize(1000, 700);
  ASSERT_TRUE(ShowAndWait(second));
  EXPECT_EQ(static_cast<wxSplitterWindow*>(second->FindWindow(1000))->GetSashPosition(), 200);
  EXPECT_EQ(profile().getInt("splt\\init_v1000", "VertSplitPos", -1), 250);
  DestroyAndWait(second);
}

// The about box from its button, and the usage on the command line instead of a window.
TEST(ArchivistWindow, AboutBoxAndUsage) {
  TempDir tmp;
  auto* dialog = new archivist::CArchivistDlg(nullptr, winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "Archivist"));
  std::string about;
  dialog->about = [&](const std::string& text) { about = text; };
  wxWindow* button = dialog->FindWindow(wxID_ABOUT);
  ASSERT_NE(button, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, wxID_ABOUT);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(about, "卢摩拉图库备份工具 1.0 版");
  DestroyAndWait(dialog);

  const std::string out = (tmp / "out.txt").string();
  EXPECT_EQ(std::system(("DISPLAY= WAYLAND_DISPLAY= '" + std::string(ARCHIVIST) + "' --help > '" + out + "' 2>&1").c_str()), 0);
  EXPECT_EQ(ReadBytes(out).rfind("用法: archivist [源库.lib [目标库.lib]]", 0), 0u) << ReadBytes(out);
  EXPECT_NE(std::system(("DISPLAY= '" + std::string(ARCHIVIST) + "' --bogus > '" + out + "' 2>&1").c_str()), 0);
}

// With Shift a drawing dragged onto the other library's list is copied and leaves the source
// list, while it stays in the source library. During a drag the cursor shows where a drop is
// refused, and a tree scrolls while the pointer is held at its lower edge.
TEST(ArchivistWindow, ShiftMovesAcrossRefusalsShowAndTreesScroll) {
  TempDir tmp;
  const fs::path source = tmp / "source.lib", target = tmp / "target.lib";
  std::vector<std::string> shown;
  auto* dialog = ShowWithBothLibraries(tmp, shown);
  ASSERT_TRUE(dialog->Source().IsOpen() && dialog->Target().IsOpen());
  auto& src = dialog->Source();
  auto& dst = dialog->Target();
  // Enough folders under the target's profile root that its tree scrolls.
  for (int i = 0; i < 40; ++i) ASSERT_GT(profilelib::AddNamedDirectory(dst.Db(), 1, "目录" + std::to_string(i)), 0);
  dst.ReloadChildren(dst.FindFolder(1));
  dst.Tree()->SelectItem(dst.FindFolder(1));
  dst.Tree()->ScrollTo(dst.FindFolder(1));
  src.Tree()->SelectItem(src.FindFolder(4));
  ASSERT_TRUE(WaitFor([&] { return !src.LoaderRunning() && !dst.LoaderRunning(); }));
  ASSERT_TRUE(WaitIdle());
  const int count = src.List()->GetItemCount();
  ASSERT_GT(count, 0);
  src.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  const int drawing = static_cast<int>(src.List()->GetItemData(0));
  wxRect r;
  ASSERT_TRUE(src.List()->GetItemRect(0, r, wxLIST_RECT_ICON));
  const wxPoint item = src.List()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));

  // Over its own list the drop is refused; over the other library's list it is taken; held at
  // the lower edge of the target tree, the tree scrolls.
  MoveTo(item);
  Button(true);
  for (int i = 1; i <= 10; ++i) MoveTo(item + wxPoint(i * 2, i * 2));
  EXPECT_TRUE(dialog->Drag().Active());
  EXPECT_TRUE(dialog->Drag().ShowsNoDrop()) << "a list does not take its own drawing";
  const wxTreeItemId firstBefore = dst.Tree()->GetFirstVisibleItem();
  const wxPoint edge = dst.Tree()->ClientToScreen(wxPoint(40, dst.Tree()->GetClientSize().y - 3));
  for (int i = 0; i < 6; ++i) MoveTo(edge + wxPoint(i % 2, 0));
  EXPECT_NE(dst.Tree()->GetFirstVisibleItem(), firstBefore) << "the tree scrolled";
  const wxPoint list = dst.List()->ClientToScreen(wxPoint(dst.List()->GetClientSize().x / 2, dst.List()->GetClientSize().y / 2));
  MoveTo(list);
  MoveTo(list + wxPoint(2, 2));
  EXPECT_FALSE(dialog->Drag().ShowsNoDrop());
  Display* x = pointer::X();
  const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
  XTestFakeKeyEvent(x, shift, True, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(WaitIdle());
  Button(false);
  XTestFakeKeyEvent(x, shift, False, CurrentTime);
  XFlush(x);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown.front());
  EXPECT_EQ(src.List()->GetItemCount(), count - 1) << "the entry left the source list";
  EXPECT_EQ(Scalar(source, "SELECT COUNT(*) FROM 图库数据表 WHERE IID = ?", {drawing}), 1) << "and stays in its library";
  EXPECT_EQ(Scalar(target, "SELECT COUNT(*) FROM 图库数据表 WHERE 目录ID = 1"), 1);
  DestroyAndWait(dialog);
}

// A file that opens as no library is said with the error icon, and the buttons stay for another
// try; the window carries the program's icon.
TEST(ArchivistWindow, AnOpenFailureIsAnErrorAndTheWindowHasItsIcon) {
  TempDir tmp;
  const fs::path notes = tmp / "notes.lib";
  std::ofstream(notes) << "not a library";
  auto* dialog = new archivist::CArchivistDlg(nullptr, winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "Archivist"));
  std::vector<std::pair<std::string, bool>> shown;
  dialog->message = [&shown](const std::string& t, bool error) { shown.emplace_back(t, error); };
  EXPECT_TRUE(dialog->GetIcon().IsOk());
  EXPECT_FALSE(dialog->OpenSourceLibrary(notes.string()));
  EXPECT_FALSE(dialog->OpenTargetLibrary(notes.string()));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first.rfind("打不开源库文件,严重错误: ", 0), 0u) << shown[0].first;
  EXPECT_EQ(shown[1].first.rfind("打不开目标库文件,严重错误: ", 0), 0u) << shown[1].first;
  EXPECT_TRUE(shown[0].second && shown[1].second) << "shown with the error icon";
  EXPECT_TRUE(dialog->FindWindow(1006)->IsEnabled());
  DestroyAndWait(dialog);
}

// The file dialogs speak Chinese as the host's do (GTK's own buttons and columns too), and each
// button goes straight to its question, which starts in the folder of the library opened last.
TEST(ArchivistWindow, TheFileQuestionsAreChineseAndComeAtOnce) {
  TempDir tmp;
  auto* dialog = new archivist::CArchivistDlg(nullptr, winapi::Profile(winapi::Registry(tmp / "profile.txt"), "Lumora", "Archivist"));
  EXPECT_EQ(std::string(dgettext("gtk30", "_Save")), "保存(_S)");
  EXPECT_EQ(std::string(dgettext("gtk30", "_Cancel")), "取消(_C)");
  EXPECT_EQ(std::string(dgettext("gtk30", "Name")), "名称");
  EXPECT_EQ(std::string(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS).utf8_str()), "取消");

  std::vector<archivist::CArchivistDlg::FileQuestion> asked;
  std::string answer;
  std::vector<std::string> later;  // the answers to the questions after this one
  dialog->askFile = [&](const archivist::CArchivistDlg::FileQuestion& q, std::string& path) {
    asked.push_back(q);
    path = answer;
    if (!later.empty()) {
      answer = later.front();
      later.erase(later.begin());
    }
    return !path.empty();
  };
  auto press = [&](int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  };
  // Cancelled: asked at once, in the home folder before any library was opened; nothing changes.
  press(1008);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].title, "请指定空图库文件名称");
  EXPECT_EQ(asked[0].filter, "图库文件 (*.lib)|*.lib");
  EXPECT_EQ(fs::path(asked[0].folder), winapi::homeFolder());
  EXPECT_FALSE(dialog->Target().IsOpen());

  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", tmp / "source.lib");
  answer = (tmp / "source.lib").string();
  press(1006);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked[1].save);
  EXPECT_EQ(asked[1].title, "请选择原图库文件");
  ASSERT_TRUE(dialog->Source().IsOpen());
  // A read-only library of the name given (with its extension) is not replaced: the reason is
  // told and the name asked again; cancelled there, no target.
  std::vector<std::string> shown;
  dialog->message = [&shown](const std::string& t, bool) { shown.push_back(t); };
  const fs::path locked = tmp / "只读.lib";
  std::ofstream(locked) << "kept";
  fs::permissions(locked, fs::perms(0444));
  answer = (tmp / "只读").string();
  later = {""};
  press(1008);
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_TRUE(asked[3].save);
  EXPECT_EQ(shown, std::vector<std::string>{"不能写入文件 " + locked.string() + ": 文件是只读的。请另存为其他文件。"});
  EXPECT_FALSE(dialog->Target().IsOpen());
  std::stringstream kept;
  kept << std::ifstream(locked).rdbuf();
  EXPECT_EQ(kept.str(), "kept");
  // The new library gets its extension and is the target, with its two empty roots.
  answer = (tmp / "空库").string();
  press(1008);
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(fs::path(asked[4].folder), tmp.path());
  ASSERT_TRUE(dialog->Target().IsOpen());
  EXPECT_TRUE(fs::exists(tmp / "空库.lib"));
  EXPECT_FALSE(dialog->FindWindow(1007)->IsEnabled());
  EXPECT_TRUE(dialog->Target().FindFolder(1).IsOk() && dialog->Target().FindFolder(2).IsOk());
  DestroyAndWait(dialog);
}
