#pragma once
// Kitstart: prepares the user's profile library and registers the CAD toolkit Linewright for
// loading in one of the installed CAD hosts (or removes that registration). The logic of its
// dialog, without a window: the window and the command line both drive this class.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <pylex/AcadRegistration.h>
#include <winapi/Profile.h>
#include <winapi/Registry.h>

namespace kitstart {

namespace fs = std::filesystem;

inline constexpr const char* kAppName = "Linewright";
inline constexpr const char* kSection = "CKitstartDlg";
inline constexpr const char* kRememberedKey = "AutoCAD Version";
inline constexpr const char* kDefaultProduct = "AutoCAD 2000";
inline constexpr const char* kTitle = "卢摩拉CAD工具包自动加载设置";

// Where Kitstart works: the program folder (the shipped library and Linewright.so), the user's
// data folder (the library in use, the toolkit's menu files), the machine's store (installed
// hosts), the user's store (demand-load entries) and Kitstart's own profile.
struct Environment {
  fs::path programFolder;
  fs::path userFolder;
  winapi::Registry machine;
  winapi::Registry user;
  winapi::Profile profile;

  // The real folders and stores of this machine and user.
  static Environment Current();
};

// The toolkit's demand-load description for a product: every release from 15 on; false (nothing
// to register) for an older one.
bool BuildToolkitAppInfo(pylex::ACADAPPINFO& info, const pylex::ACADINFO& product, const fs::path& programFolder);

class Kitstart {
 public:
  explicit Kitstart(Environment env);

  // Texts the program shows in a message box.
  std::function<void(const std::string&)> message;

  // Every start: the user's library exists (copied from the program folder on first use) and
  // is upgraded; false (reported) when the program cannot go on.
  bool PrepareLibrary();
  fs::path LibraryPath() const { return env_.userFolder / "Pylex.lib"; }

  // The dialog's start: the installed hosts and the one remembered from the last load.
  void Load();
  const std::vector<pylex::ACADINFO>& Products() const { return products_; }
  // The product to preselect (the remembered one, else the first); empty without products.
  std::string Preselected() const;
  // True when the product carries Linewright's demand-load entries.
  bool IsRegistered(const pylex::ACADINFO& product) const;

  // "加载": removes the registration of the product loaded last time, then registers the toolkit
  // in |productName|. False when the product is unknown or refused (reported); a refusal changes
  // nothing.
  bool Install(const std::string& productName);
  // "卸载": removes the registration from the remembered product and from |productName|.
  bool Uninstall(const std::string& productName);

  static std::string HelpText();

 private:
  void Show(const std::string& text) const;
  void RemoveMenuFiles() const;
  // Why the last change of the user's registry store failed.
  std::string RegistryError() const;
  int Find(const std::string& name) const;

  Environment env_;
  std::vector<pylex::ACADINFO> products_;
  int remembered_ = -1;
};

}  // namespace kitstart
