#include "SelfCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Linewright.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"
#include "profilelib/LibrarySchema.h"
#include "sketchlib/ADO.h"
#include "pylex/AcadRegistration.h"
#include "pylex/Settings.h"
#include "pylex/UserData.h"
#include "winapi/Ini.h"
#include "toolbase/Trim.h"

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

void ReadCheckBlockFlag(CUtilApiTools& a) {
  const auto path = a.settingsPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    std::filesystem::create_directories(a.settingsFolder, ec);
    if (!WriteMenuResourceFile(kDefaultSettings, path, false)) return;  // the flag stays off
  }
  a.checkBlock = winapi::CIni(path).GetBool(kPlotBlockSection, kCheckBlockKey, a.checkBlock);
}

void WriteCheckBlockFlag(const CUtilApiTools& a) {
  winapi::CIni(a.settingsPath()).WriteBool(kPlotBlockSection, kCheckBlockKey, a.checkBlock);
}

namespace {

void box(const std::string& text, unsigned icon = 0) { arxMessageBox(text, "", kArxMbOk | icon); }

// Every open of a library brings its file to the current version first; the upgrade's own
// texts go to a message box and the command line.
// |told| says whether the upgrade showed a message box of its own (its reason).
bool upgrade(const std::filesystem::path& file, bool* told = nullptr) {
  profilelib::UpgradeOutput out;
  out.box = [told](const std::string& text) {
    if (told) *told = true;
    box(text);
  };
  out.print = [](const std::string& text) { print(text); };
  return profilelib::UpgradeLibraryDatabase(file, out);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The default library, the fallback of both ways in. Without its file nothing is upgraded or
// opened, and nothing is said here: the load says what is missing and what to do about it.
bool openDefaultLibrary(CUtilApiTools& a, const char* upgradeFailed) {
  a.g_dbLibrary->Close();
  if (!exists(a.defaultLibraryPath().string())) return false;
  // One message for a failed upgrade: the upgrade's own reason when it gave one.
  bool told = false;
  if (!upgrade(a.defaultLibraryPath(), &told) && upgradeFailed && !told) box(upgradeFailed);
  if (!a.g_dbLibrary->Open(a.defaultLibraryPath().c_str())) return false;
  a.g_strCustomLibraryPath.clear();
  return true;
}

}  // namespace

bool OpenCustomLibrary(CUtilApiTools& a) {
  pylex::Settings settings;
  const std::string path = toolbase::Trim(settings.sys(pylex::key::kDrawingLibraryPath, ""));
  if (exists(path)) {
    a.g_dbLibrary->Close();
    if (!upgrade(path)) {
      box("自定义图库更新错误!软件将尝试使用缺省图库运行!");
    } else if (!a.g_dbLibrary->Open(path.c_str())) {
      box("自定义图库打开错误!软件将尝试使用缺省图库运行!\n自定义图库位置:" + path, kArxMbIconError);
    } else {
      a.g_strCustomLibraryPath = path;
      return true;
    }
  } else if (!path.empty()) {
    box("自定义图库不存在！软件将尝试打开系统自带图库!\n自定义图库位置:" + path, kArxMbIconInformation);
  }
  if (!openDefaultLibrary(a, "数据库更新错误!请联系开发商--卢摩拉软件解决问题!软件将尝试接着运行!")) {
    if (exists(a.defaultLibraryPath().string()))
      box("严重错误: " + a.g_dbLibrary->GetLastErrorString(), kArxMbIconError);
    a.g_dbLibrary->Close();
    return false;
  }
  saveLibraryPath("");
  return true;
}

bool ReopenLibraryDatabase(CUtilApiTools& a, const std::string& path) {
  bool opened = false;
  if (exists(path)) {
    a.g_dbLibrary->Close();
    if (!upgrade(path)) {
      box("自定义图库更新错误!软件将尝试使用缺省图库运行!");
    } else if (!a.g_dbLibrary->Open(path.c_str())) {
      box("自定义图库打开错误！软件将尝试打开系统自带图库!", kArxMbIconInformation);
    } else {
      a.g_strCustomLibraryPath = path;
      opened = true;
    }
  } else if (!path.empty()) {
    box("自定义图库不存在！软件将尝试打开系统自带图库!", kArxMbIconInformation);
  }
  if (!opened && !openDefaultLibrary(a, "数据库更新错误!请联系开发商--卢摩拉软件解决问题!软件将尝试接着运行!")) {
    a.g_dbLibrary->Close();
    return false;
  }
  saveLibraryPath(a.g_strCustomLibraryPath);
  return true;
}

bool prepareTemplateDatabase(const CUtilApiTools& a) {
  if (exists(a.templatePath().string())) return true;
  // The desktop's own first-start copy, so that the desktop finds its files as it left them.
  std::error_code ec;
  std::filesystem::create_directories(a.settingsFolder, ec);
  return pylex::CopyCommonFiles(a.templatePath(), {a.moduleFolder, a.settingsFolder});
}

void openTemplateDatabase(CUtilApiTools& a) {
  // A missing database is told by the commands that need it, when they are used.
  if (!prepareTemplateDatabase(a)) return;
  if (!a.g_dbTemplate->Open(a.templatePath().c_str()))
    box("严重错误: \n" + a.g_dbTemplate->GetLastErrorString(), kArxMbIconError);
}

std::string missingTemplateDatabase(const CUtilApiTools& a) {
  if (prepareTemplateDatabase(a)) return {};
  return "找不到数据库: " + a.templatePath().string() + "\n程序文件夹中也没有模板库 " +
         (a.moduleFolder / pylex::kCommonFilesFolder / pylex::kMainDataFile).string() +
         ": 请重新安装本软件, 或启动一次桌面程序 pylex。";
}

bool openLibrary(CADOEXDatabase& db) {
  CUtilApiTools* a = GetUtilApiTools();
  if (!a) return false;
  const std::filesystem::path path = a->libraryPath();
  if (!exists(path.string())) {
    print("\n" + a->missingLibrary());
    return false;
  }
  if (!upgrade(path)) {
    print("\n图库文件不能打开或不能升级: " + path.string());
    return false;
  }
  if (db.Open(path.c_str())) return true;
  print("\n图库文件不能打开: " + db.GetLastErrorString());
  return false;
}

void cmdReshowMenu() {
  if (CUtilApiTools* a = GetUtilApiTools(); a && a->ReshowMenu()) a->BuildMenu();
}

void CUtilApiTools::TogglePlotBlockCheck() {
  if (!menu.IsAttached()) return;
  checkBlock = !checkBlock;
  CAcadMenuAdder::ToggleCheck(kPlotBlockItem);
}

void cmdTogglePlotBlockCheck() {
  if (CUtilApiTools* a = GetUtilApiTools()) a->TogglePlotBlockCheck();
}

void RegisterAutoLoad() {
  CUtilApiTools* a = GetUtilApiTools();
  std::vector<pylex::ACADINFO> products;
  pylex::EnumAcadInstallations(products, nullptr, [](const std::string& text) { box(text, kArxMbIconInformation); });
  if (products.empty()) return;
  const std::string running = runningProductKey();
  const pylex::ACADINFO* match = nullptr;
  for (const auto& p : products) {
    pylex::RemoveDemandLoadKeys(kAppName, p);
    if (lower(p.KeyPath) == running) match = &p;
  }
  if (!match) return;
  pylex::ACADAPPINFO info;
  if (!pylex::BuildDemandLoadInfo(info, *match, a->moduleFolder.string() + "/", std::numeric_limits<int>::max())) {
    print("\n对不起，不支持您的ACAD版本!");
    return;
  }
  // One module serves every release of this host: the entry names the module itself.
  info.LoaderPath = a->modulePath.string();
  if (pylex::WriteDemandLoadKeys(info, *match)) print("\n自动加载工具包设置成功!");
  else print("\n无法写入自动加载设置!");
}

void UnregisterAutoLoad() {
  std::vector<pylex::ACADINFO> products;
  pylex::EnumAcadInstallations(products, nullptr, [](const std::string& text) { box(text, kArxMbIconInformation); });
  const std::string running = runningProductKey();
  for (const auto& p : products) {
    if (lower(p.KeyPath) != running) continue;
    if (pylex::RemoveDemandLoadKeys(kAppName, p)) print("\n成功取消自动加载工具包设置!");
    else print("\n无法取消自动加载设置!");
    return;
  }
}

void WhereIsLibrary() {
  const CUtilApiTools* a = GetUtilApiTools();
  const std::string text = a->g_strCustomLibraryPath.empty() ? "图库文件位置: " + a->defaultLibraryPath().string()
                                                             : a->g_strCustomLibraryPath;
  arxMessageBox(text, "", kArxMbOk | kArxMbIconInformation);
  print("\n" + text);
}

// The library file from the host's file dialog (a script answers it with a line); the dialog
// accepts only a file that exists.
void ChangeLibraryPath() {
  CUtilApiTools* a = GetUtilApiTools();
  resbuf chosen{};
  if (acedGetFileD("选择图库数据文件", "", "lib", 0, &chosen) != RTNORM) return;
  std::string path = chosen.resval.rstring ? chosen.resval.rstring : "";
  std::free(chosen.resval.rstring);
  std::error_code ec;
  ReopenLibraryDatabase(*a, std::filesystem::absolute(path, ec).string());
  WhereIsLibrary();
}

}  // namespace linewright
