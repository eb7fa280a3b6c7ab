/*
 * Prepares the user's library and keeps the toolkit's load entry in the registry of a chosen CAD
 * host. PrepareLibrary copies, upgrades and test-opens the library; Load reads the installed hosts
 * and works out the remembered one. Install and Uninstall depend on that list and index, so Load
 * has to come first. Both store the choice in the profile, clear old entries and menu files, and
 * report failures through the message callback.
 */
#include "kitstart/Kitstart.h"

#include <profilelib/LibrarySchema.h>
#include <sketchlib/ADO.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/CrlfWriter.h>
#include <toolbase/SystemError.h>
#include <winapi/Folders.h>

#include <system_error>

namespace kitstart {

Environment Environment::Current() {
  return {winapi::programFolder(), winapi::userDataFolder(), winapi::Registry(winapi::RegistryRoot::LocalMachine),
          winapi::Registry(winapi::RegistryRoot::CurrentUser), winapi::Profile("Lumora", "Kitstart")};
}

Kitstart::Kitstart(Environment env) : env_(std::move(env)) {}

void Kitstart::Show(const std::string& text) const {
  if (message) message(text);
}

bool Kitstart::PrepareLibrary() {
  std::error_code ec;
  fs::create_directories(env_.userFolder, ec);
  const fs::path library = LibraryPath();
  if (!fs::exists(library, ec)) {
    const fs::path shipped = env_.programFolder / "Pylex.lib";
    if (!fs::is_regular_file(shipped, ec)) {
      Show("严重错误: 找不到数据库文件！请重新安装本软件!");
      return false;
    }
    // Whole or not at all: an interrupted first start must not leave half a library.
    int number = 0;
    if (!toolbase::copyFileAtomic(shipped, library, nullptr, &number)) {
      Show("严重错误: 不能复制数据库文件到 " + library.string() + ": " + toolbase::ErrorText(number));
      return false;
    }
  }
  profilelib::UpgradeOutput out;
  std::string reason;
  out.box = [this](const std::string& text) { Show(text); };
  // Of the printed lines only one starting with the reason mark is kept, without its first
  // character, to be added to the error text below.
  out.print = [&reason](const std::string& text) {
    if (text.rfind(profilelib::kUpgradeReason, 0) == 0) reason = text.substr(1);
  };
  if (!profilelib::UpgradeLibraryDatabase(library, out)) {
    Show("数据库更新错误!请联系开发商--卢摩拉软件解决问题!" + (reason.empty() ? "" : "\n" + reason));
    return false;
  }
  // Opened just to learn whether the upgraded library can be used; nothing is read from it here.
  CADOEXDatabase db;
  if (!db.Open(library.c_str())) {
    Show("严重错误: " + db.GetLastErrorString());
    return false;
  }
  return true;
}

void Kitstart::Load() {
  products_.clear();
  pylex::EnumAcadInstallations(products_, &env_.machine, [this](const std::string& text) { Show(text); });
  const std::string name = env_.profile.getString(kSection, kRememberedKey, kDefaultProduct);
  // Falls back to the first host when the stored name is not installed. With three hosts, a stored
  // name matching the third gives 2, an unknown name 0, and an empty list -1.
  remembered_ = products_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < products_.size(); ++i)
    if (products_[i].ProductName == name) remembered_ = static_cast<int>(i);
}

std::string Kitstart::Preselected() const {
  return remembered_ >= 0 ? products_[static_cast<std::size_t>(remembered_)].ProductName : std::string();
}

bool Kitstart::IsRegistered(const pylex::ACADINFO& product) const {
  // KeyPath must end in a backslash, since the subkey is appended directly.
  return env_.user.keyExists(product.KeyPath + "Applications\\" + kAppName);
}

int Kitstart::Find(const std::string& name) const {
  for (std::size_t i = 0; i < products_.size(); ++i)
    if (products_[i].ProductName == name) return static_cast<int>(i);
  return -1;
}

// The toolkit writes its menu file at load; the compiled and customised copies a host made of
// an older one would hide the new menu, so they go.
void Kitstart::RemoveMenuFiles() const {
  // With the error code overload a missing file is no error and a failed removal does not throw.
  std::error_code ec;
  for (const char* name : {"QUN.mnc", "QUN.mnr", "QUN.mns", "QUN.cui"}) fs::remove(env_.userFolder / name, ec);
}

bool BuildToolkitAppInfo(pylex::ACADAPPINFO& info, const pylex::ACADINFO& product, const fs::path& programFolder) {
  info.GroupName = "QZZUTILAPITOOLS";
  info.AppName = kAppName;
  info.Commands = {"FEDIT", "GROUPSWITCH", "JSGXJ", "PLOTD3", "PLOTD4", "PLOTF3", "PLOTF4", "PINFO", "PRNSET", "PROEDIT"};
  // A false return leaves info partly filled, with no LoaderPath, so callers must test the result
  // before using it.
  if (pylex::GetReleaseMajor(product.Release) < 15) return false;
  // One module serves every release of the host: the entry names the module beside Kitstart.
  info.LoaderPath = (programFolder / "Linewright.so").string();
  return true;
}

bool Kitstart::Install(const std::string& productName) {
  const int found = Find(productName);
  pylex::ACADAPPINFO info;
  // A refused product changes nothing: the previous registration, the menu files and the
  // remembered choice stay as they were.
  if (found >= 0 && !BuildToolkitAppInfo(info, products_[static_cast<std::size_t>(found)], env_.programFolder)) {
    Show("对不起，当前版本不支持您的ACAD版本!");
    return false;
  }
  env_.profile.writeString(kSection, kRememberedKey, productName);
  if (products_.empty()) return false;
  if (remembered_ >= 0) {
    // Removal comes before writing because the remembered host may be the chosen one; the other
    // way round would delete the new entries.
    pylex::RemoveDemandLoadKeys(kAppName, products_[static_cast<std::size_t>(remembered_)], &env_.user);
    RemoveMenuFiles();
  }
  if (found < 0) return false;
  const bool ok = pylex::WriteDemandLoadKeys(info, products_[static_cast<std::size_t>(found)], &env_.user);
  // Set even when writing failed, so the next Install or Uninstall clears this host first.
  remembered_ = found;
  if (!ok) Show("不能写入自动加载设置: " + RegistryError());
  return ok;
}

bool Kitstart::Uninstall(const std::string& productName) {
  env_.profile.writeString(kSection, kRememberedKey, "");
  if (products_.empty()) return false;
  const int found = Find(productName);
  bool ok = true;
  if (remembered_ >= 0) {
    ok = pylex::RemoveDemandLoadKeys(kAppName, products_[static_cast<std::size_t>(remembered_)], &env_.user);
    RemoveMenuFiles();
  }
  // The chosen host is skipped when it is the remembered one, already cleared above.
  if (found >= 0 && found != remembered_) {
    // The call stands left of && so that an earlier failure cannot skip this removal, while ok
    // still remembers that failure.
    ok = pylex::RemoveDemandLoadKeys(kAppName, products_[static_cast<std::size_t>(found)], &env_.user) && ok;
    RemoveMenuFiles();
  }
  if (!ok) Show("不能删除自动加载设置: " + RegistryError());
  // An unknown name gives false even when the remembered host was cleared without error.
  return ok && found >= 0;
}

std::string Kitstart::RegistryError() const {
  // Reads the error from the same store object the key functions were given, so call it before
  // that store is used again.
  const std::string why = env_.user.lastError();
  return why.empty() ? "用户注册表不能写入" : why;
}

std::string Kitstart::HelpText() {
  return "1.选择要自动加载工具包的CAD程序 (本机的 cadhost), 确定退出即可\n"
         "2.关闭正在运行的 cadhost, 再次启动即可看到工具包的菜单和工具条\n"
         "3.菜单或工具条没有出现时, 在 cadhost 的命令行输入 MENULOAD 加载工具包的菜单文件;\n"
         "   在命令行输入 HELP 可列出 cadhost 和工具包的全部命令\n"
         "4.图库文件 Pylex.lib 由本程序放到用户数据文件夹; 模板库 PylexTem.lib 在第一次启动桌面程序 pylex 时建立\n"
         "5.欢迎关注卢摩拉软件, 使用中的意见和建议请发送给我们";
}

}  // namespace kitstart
