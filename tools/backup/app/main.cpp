// archivist: copies folders and drawings between two profile libraries.
//   archivist [源库.lib [目标库.lib]]   opens the libraries given at start
#include <cstdlib>
#include <iostream>

#include <wx/wx.h>

#include "ArchivistDialog.h"

namespace {

class ArchivistApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    archivist::ArchivistDialog dialog(nullptr, winapi::Profile("Lumora", "Archivist"));
    SetTopWindow(&dialog);
    if (argc > 1) dialog.OpenSource(argv[1].utf8_string());
    if (argc > 2) dialog.OpenTarget(argv[2].utf8_string());
    dialog.ShowModal();
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if (!((d && *d) || (w && *w))) {
    std::cerr << "archivist: 图库备份工具需要图形显示。\n";
    return 1;
  }
  wxApp::SetInstance(new ArchivistApp);
  return wxEntry(argc, argv);
}
