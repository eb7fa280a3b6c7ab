// archivist: copies folders and drawings between two profile libraries.
//   archivist [源库.lib [目标库.lib]]   opens the libraries given at start
//   archivist --help                     prints the usage
#include <cstdlib>
#include <iostream>
#include <string>

#include <wx/wx.h>

#include "ArchivistDialog.h"
#include "infobridge/LastResort.h"
#include "uiframe/GuardedApp.h"

namespace {

// Every event through the one boundary; a copy runs in its own transaction, so a fatal error
// leaves no work of the user to keep.
class CArchivistApp : public uiframe::GuardedApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    archivist::CArchivistDlg dialog(nullptr, winapi::Profile("Lumora", "Archivist"));
    SetTopWindow(&dialog);
    if (argc > 1) dialog.OpenSourceLibrary(argv[1].utf8_string());
    if (argc > 2) dialog.OpenTargetLibrary(argv[2].utf8_string());
    dialog.ShowModal();
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  infobridge::InstallLastResort();
  // An option is never a library file: the usage instead of a window that cannot open "--help".
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.empty() || a[0] != '-') continue;
    const bool asked = a == "--help" || a == "-h";
    (asked ? std::cout : std::cerr) << "用法: archivist [源库.lib [目标库.lib]]\n"
                                       "  在两个图库之间复制目录和图形; 给出的图库在启动时打开\n"
                                       "  -h, --help   显示本说明\n";
    return asked ? 0 : 2;
  }
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if (!((d && *d) || (w && *w))) {
    std::cerr << "archivist: 图库备份工具需要图形显示。\n";
    return 1;
  }
  wxApp::SetInstance(new CArchivistApp);
  return wxEntry(argc, argv);
}
