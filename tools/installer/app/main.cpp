// kitstart: prepares the user's profile library, then registers the CAD toolkit for loading in
// a CAD host chosen in its dialog, or, given arguments, does the same from the command line:
//   kitstart --list | --install "<产品名称>" | --uninstall "<产品名称>"
#include <cstdlib>
#include <iostream>
#include <string>

#include <wx/wx.h>

#include <infobridge/LastResort.h>
#include <uiframe/ChineseTexts.h>
#include <uiframe/GuardedApp.h>

#include "CKitstartDlg.h"
#include "kitstart/Kitstart.h"

namespace {

int Usage() {
  std::cerr << "用法: kitstart [--list | --install 产品名称 | --uninstall 产品名称]\n"
               "  不带参数时打开设置窗口\n"
               "  --list              列出已安装的CAD程序, 已加载工具包的标有 [已加载]\n"
               "  --install 名称      在该CAD程序中设置自动加载工具包\n"
               "  --uninstall 名称    取消该CAD程序中的自动加载设置\n";
  return 2;
}

bool HasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

class CKitstartApp : public uiframe::GuardedApp {
 public:
  bool OnInit() override { return InitInstance(); }

  // The start-up: the library made ready, then the one dialog. Always false: the program ends
  // when the dialog closes.
  bool InitInstance() {
    uiframe::UseChineseTexts();  // the boxes' buttons speak Chinese as the rest of the window
    kitstart::Kitstart logic(kitstart::Environment::Current());
    logic.message = [](const std::string& text) { wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(kitstart::kTitle)); };
    if (!logic.PrepareLibrary()) return false;
    kitstart::CKitstartDlg dialog(nullptr, logic);
    SetTopWindow(&dialog);
    dialog.ShowModal();
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  infobridge::InstallLastResort();
  if (argc == 1) {
    if (!HasDisplay()) {
      std::cerr << "kitstart: 设置窗口需要图形显示; 不开窗口请用 --list、--install 或 --uninstall。\n";
      return Usage();
    }
    wxApp::SetInstance(new CKitstartApp);
    return wxEntry(argc, argv);
  }
  const std::string verb = argv[1];
  const bool list = verb == "--list" && argc == 2;
  const bool install = verb == "--install" && argc == 3;
  const bool uninstall = verb == "--uninstall" && argc == 3;
  if (!list && !install && !uninstall) return Usage();

  kitstart::Kitstart logic(kitstart::Environment::Current());
  logic.message = [](const std::string& text) { std::cerr << text << "\n"; };
  if (!logic.PrepareLibrary()) return 1;
  logic.Load();
  if (list) {
    if (logic.Products().empty()) std::cout << "没有找到已安装的CAD程序\n";
    for (const auto& p : logic.Products())
      std::cout << p.ProductName << "\t" << p.Release << (logic.IsRegistered(p) ? "\t[已加载]" : "") << "\n";
    return 0;
  }
  const std::string name = argv[2];
  bool known = false;
  for (const auto& p : logic.Products()) known = known || p.ProductName == name;
  if (!known) {
    std::cerr << "kitstart: 没有安装名为 \"" << name << "\" 的CAD程序 (kitstart --list 列出已安装的)\n";
    return 1;
  }
  if (install) {
    if (!logic.Install(name)) return 1;
    std::cout << "已设置 " << name << " 启动时自动加载工具包\n";
  } else {
    if (!logic.Uninstall(name)) return 1;
    std::cout << "已取消 " << name << " 的自动加载设置\n";
  }
  return 0;
}
