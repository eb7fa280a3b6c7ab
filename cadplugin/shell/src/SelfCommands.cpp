#include "SelfCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Linewright.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"
#include "pylex/AcadRegistration.h"
#include "pylex/Settings.h"
#include "winapi/Ini.h"

namespace linewright {

namespace {

constexpr const char* kPlotBlockSection = "PlotBlockControl";
constexpr const char* kCheckBlockKey = "CheckBlock";

// The default settings file, written when the user has none.
constexpr const char* kDefaultSettings =
    "[PrintInfo]\r\nCurrentPrinter=DWF ePlot.pc3\r\n[PlotStyleTable]\r\nCurrentCTBFile=acad.ctb\r\n"
    "[PlotBlockControl]\r\nCheckBlock=Y\r\n[PointCoinControl]\r\nEpsilon=0.001\r\n[SymbolInfo]\r\nCount=1\r\n"
    "Symbol1=DRAWING NO.\r\nDist1=1.62018\r\nOrient1=Y\r\n";

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The running host among the installed products: its key as the desktop lists keys.
std::string runningProductKey() { return lower(std::string(acrxProductKey()) + "\\"); }

void saveLibraryPath(const std::string& path) {
  pylex::Settings settings;
  settings.writeString(pylex::kSystemSection, pylex::key::kDrawingLibraryPath, path);
}

}  // namespace

void readCheckBlockFlag(App& a) {
  const auto path = a.settingsPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::filesystem::create_directories(a.settingsFolder, ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fputs(kDefaultSettings, f);
      std::fclose(f);
    }
    if (!std::filesystem::exists(path, ec)) return;  // the flag stays off
  }
  a.checkBlock = winapi::Ini(path).getBool(kPlotBlockSection, kCheckBlockKey, a.checkBlock);
}

void writeCheckBlockFlag(const App& a) {
  winapi::Ini(a.settingsPath()).writeBool(kPlotBlockSection, kCheckBlockKey, a.checkBlock);
}

// Which library file is in use. Opening and upgrading the library belongs to the profile
// library; here the shell decides between the user's file and the default one.
void openCustomLibrary(App& a) {
  pylex::Settings settings;
  std::string path = settings.sys(pylex::key::kDrawingLibraryPath, "");
  path.erase(0, path.find_first_not_of(" \t\r\n"));
  path.erase(path.find_last_not_of(" \t\r\n") + 1);
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    a.customLibraryPath = path;
    return;
  }
  if (!path.empty())
    message("自定义图库不存在！软件将尝试打开系统自带图库!\n自定义图库位置:" + path);
  a.customLibraryPath.clear();
  saveLibraryPath("");
}

void cmdReshowMenu() {
  if (App* a = app(); a && a->reshowMenu()) a->buildMenu();
}

void cmdTogglePlotBlockCheck() {
  App* a = app();
  if (!a || !a->popup) return;
  a->checkBlock = !a->checkBlock;
  ArxMenuBar::instance().checkItem(kPlotBlockItem, a->checkBlock);
}

void cmdRegisterAutoLoad() {
  App* a = app();
  std::vector<pylex::ACADINFO> products;
  pylex::EnumAcadInstallations(products);
  if (products.empty()) return;
  const std::string running = runningProductKey();
  const pylex::ACADINFO* match = nullptr;
  for (const auto& p : products) {
    pylex::RemoveDemandLoadKeys(kAppName, p);
    if (lower(p.KeyPath) == running) match = &p;
  }
  if (!match) return;
  pylex::ACADAPPINFO info;
  if (!pylex::BuildDemandLoadInfo(info, *match, a->moduleFolder.string() + "/")) {
    print("\n对不起，不支持您的ACAD版本!");
    return;
  }
  // One module serves every release of this host: the entry names the module itself.
  info.LoaderPath = a->modulePath.string();
  if (pylex::WriteDemandLoadKeys(info, *match)) print("\n自动加载工具包设置成功!");
  else print("\n无法写入自动加载设置!");
}

void cmdUnregisterAutoLoad() {
  std::vector<pylex::ACADINFO> products;
  pylex::EnumAcadInstallations(products);
  const std::string running = runningProductKey();
  for (const auto& p : products) {
    if (lower(p.KeyPath) != running) continue;
    if (pylex::RemoveDemandLoadKeys(kAppName, p)) print("\n成功取消自动加载工具包设置!");
    else print("\n无法取消自动加载设置!");
    return;
  }
}

void cmdWhereIsLibrary() {
  const App* a = app();
  const std::string text =
      a->customLibraryPath.empty() ? "图库文件位置: " + a->defaultLibraryPath().string() : a->customLibraryPath;
  arxMessageBox(text, "", kArxMbOk | kArxMbIconInformation);
}

// The library file from the host's file dialog (a script answers it with a line); the dialog
// accepts only a file that exists.
void cmdChangeLibraryPath() {
  App* a = app();
  resbuf chosen{};
  if (acedGetFileD("选择图库数据文件", "", "lib", 0, &chosen) != RTNORM) return;
  std::string path = chosen.resval.rstring ? chosen.resval.rstring : "";
  std::free(chosen.resval.rstring);
  std::error_code ec;
  a->customLibraryPath = std::filesystem::absolute(path, ec).string();
  saveLibraryPath(a->customLibraryPath);
  cmdWhereIsLibrary();
}

}  // namespace linewright
