#include "LibraryCommands.h"
#include "LibraryItems.h"

#include <filesystem>
#include <string>

#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>
#include <winapi/Profile.h>

#include <arx/AcEdModule.h>

#include <wx/app.h>
#include <wx/dirdlg.h>

#include "ModalFrame.h"
#include "LibraryStore.h"
#include "ProEditWindow.h"

#include "Linewright.h"

namespace linewright {

namespace {

ManagerHooks stepAside(profilelib::CProEditFrame& window) {
  return {[&window] { profilelib::SuspendModalFrame(&window); }, [&window] { profilelib::ResumeModalFrame(&window); }};
}

// The manager's commands that work on the drawing: the window steps aside while the user picks
// or places, and shows what was stored when it comes back.
void OnAddItem(profilelib::CProEditFrame& window, const profilelib::ProEditSelection& s) {
  if (AddLibraryItem(window.Panel().Db(), s.folder, stepAside(window))) window.Panel().LoadFolder(s.folder);
}

void OnBatchAdd(profilelib::CProEditFrame& window, const profilelib::ProEditSelection& s) {
  wxDirDialog dialog(&window, wxString::FromUTF8("选择图形所在目录"), wxString::FromUTF8(arxDrawingFolder()),
                     wxDD_DIR_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  const wxTreeItemId chosen = window.Panel().Tree()->GetSelection();
  AddFolderFiles(window.Panel().Db(), s.folder, dialog.GetPath().utf8_string());
  window.Panel().ShowAfterFolderAdded(chosen);
}

void OnInsertIntoCad(profilelib::CProEditFrame& window) {
  using C = profilelib::ProEditCommand;
  const int item = window.Panel().SelectedDrawing();
  if (item <= 0) return;
  // The window steps aside for the placement only; a failure before it leaves the window up.
  const ManagerHooks aside{stepAside(window).suspend, {}};
  switch (InsertLibraryItem(window.Panel().Db(), item, window.Checked(C::InsertAsBlock), aside)) {
    case Placement::kPlaced:
      if (window.Checked(C::ExitAfterInsert)) profilelib::EndModalFrame(&window, -1);
      else profilelib::ResumeModalFrame(&window);
      break;
    case Placement::kCancelled: profilelib::CloseModalFrame(&window); break;
    case Placement::kFailed: break;
  }
  window.Refresh();
}

void runWindowCommand(profilelib::CProEditFrame& window, profilelib::ProEditCommand c,
                      const profilelib::ProEditSelection& s) {
  using C = profilelib::ProEditCommand;
  if (c == C::AddItem) OnAddItem(window, s);
  else if (c == C::BatchAdd) OnBatchAdd(window, s);
  else if (c == C::InsertIntoCad) OnInsertIntoCad(window);
}

}  // namespace

void cmdProEdit() {
  const std::filesystem::path library = CurrentLibraryPath();
  if (!CheckLibraryBeforeUse(library)) return;
  // With the host's window the manager opens over it, modal, and steps aside when one of its
  // commands needs the drawing; a script gets the listing.
  if (auto* main = static_cast<wxWindow*>(adsw_acadMainWnd())) {
    const int result = profilelib::DoModalFrame(
        [&](wxWindow* parent) -> wxFrame* {
          // The insertion options live in the host's application profile.
          auto* window = new profilelib::CProEditFrame(parent, library.string(), winapi::Profile("Lumora", "cadhost"));
          window->onDrawingCommand = [window](profilelib::ProEditCommand c, const profilelib::ProEditSelection& s) {
            runWindowCommand(*window, c, s);
          };
          window->onCompositeLength = [window](int item, double length) {
            profilelib::UpdateComposite(window->Panel().Db(), item, length, [](const std::string& text) { print(text); });
          };
          if (window->IsOpen()) return window;
          window->Destroy();
          return nullptr;
        },
        main);
    if (result == -2) arxMessageBox("创建对话框窗口错误!", "", kArxMbOk | kArxMbIconError);
    return;
  }
  CADOEXDatabase db;
  if (!db.Open(library.c_str())) {
    print("\n图库文件不能打开: " + db.GetLastErrorString());
    return;
  }
  print("\n卢摩拉图库管理工具 " + library.string() + "\n" + profilelib::ListLibrary(db));
  runManagerScript(db);
}

}  // namespace linewright
