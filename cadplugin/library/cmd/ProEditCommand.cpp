#include "LibraryCommands.h"

#include <filesystem>
#include <string>

#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>
#include <winapi/Profile.h>

#include <arx/AcEdModule.h>

#include <wx/app.h>

#include "ModalFrame.h"
#include "ProEditWindow.h"

#include "Linewright.h"

namespace linewright {

void cmdProEdit() {
  App* a = app();
  if (!a) return;
  const std::filesystem::path library =
      a->customLibraryPath.empty() ? a->defaultLibraryPath() : std::filesystem::path(a->customLibraryPath);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(library, ec)) {
    print("\n找不到图库文件: " + library.string());
    return;
  }
  // Every open of the library brings it to the current version first.
  profilelib::UpgradeOutput out;
  out.print = [](const std::string& text) { print(text); };
  out.box = [](const std::string& text) { print("\n" + text); };
  if (!profilelib::UpgradeLibraryDatabase(library, out)) {
    print("\n图库文件不能打开或不能升级: " + library.string());
    return;
  }
  // With the host's window the manager opens over it, modal, and steps aside when one of its
  // commands needs the drawing; a script gets the listing.
  if (auto* main = static_cast<wxWindow*>(adsw_acadMainWnd())) {
    std::string error;
    const int result = profilelib::DoModalFrame(
        [&](wxWindow* parent) -> wxFrame* {
          // The insertion options live in the host's application profile.
          auto* window = new profilelib::ProEditWindow(parent, library.string(), winapi::Profile("Lumora", "cadhost"));
          if (window->IsOpen()) return window;
          error = window->OpenError();
          window->Destroy();
          return nullptr;
        },
        main);
    if (result == -2) print("\n图库文件不能打开: " + error);
    return;
  }
  CADOEXDatabase db;
  if (!db.Open(library.c_str())) {
    print("\n图库文件不能打开: " + db.GetLastErrorString());
    return;
  }
  print("\n卢摩拉图库管理工具 " + library.string() + "\n" + profilelib::ListLibrary(db));
}

}  // namespace linewright
