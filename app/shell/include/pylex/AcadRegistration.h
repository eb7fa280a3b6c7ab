#pragma once
// Finding the installed CAD host products and registering the CAD plug-in Linewright for
// demand loading in one of them. The host's installer records each product in the machine
// store under "SOFTWARE\Autodesk\AutoCAD\<release>\<product>\"; the plug-in's demand-load
// entries go to the current user's copy of that product key, and every entry, including the
// path the entries point to for older releases, lies in that one store.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <winapi/Registry.h>

namespace pylex {

class CPRegistry;

inline constexpr const char* kAcadRootKey = "SOFTWARE\\Autodesk\\AutoCAD\\";

struct ACADINFO {
  std::string Release;
  std::string ProductName;
  std::string KeyPath;  // kAcadRootKey + release key + "\" + product key + "\"
};

struct ACADAPPINFO {
  std::string GroupName;
  std::string AppName;
  std::string LoaderPath;
  std::vector<std::string> Commands;
};

// The major release of a "Release" text: R17.2 -> 17, 17.2.54.0 -> 17, .5 -> 0, "" -> 0.
int GetReleaseMajor(const std::string& release);

// The system's text for a registry result code (CPRegistry::GetLastResult); empty for success
// and for a code the system has no text for.
std::string SystemErrorText(std::int32_t code);
// Shows the system's text for the code in an information box: through |show| when given (the
// toolkit's and the installer's own boxes), else through the kernel's messages. Nothing is
// shown when the system has no text for the code.
void ReportSystemError(std::int32_t code, const std::function<void(const std::string&)>& show = {});

// Appends every installed product; false (array unchanged) when the host's key is missing.
// |machine| reads the machine store (null: the real one). A release key that cannot be opened is
// reported with the system's text (ReportSystemError through |show|) and skipped.
bool EnumAcadInstallations(std::vector<ACADINFO>& products, const winapi::Registry* machine = nullptr,
                           const std::function<void(const std::string&)>& show = {});
// The same over keys that |openMachine| gives: each call a read-only key of the machine's store.
bool EnumAcadInstallations(std::vector<ACADINFO>& products,
                           const std::function<std::unique_ptr<CPRegistry>()>& openMachine,
                           const std::function<void(const std::string&)>& show);
// The plug-in's description for a product; false for a major release below 15 or above
// |highestRelease|. The desktop registers releases up to 18; the toolkit's own QUNAUTOLOAD has no
// upper bound, since one module serves every later release of the host.
bool BuildDemandLoadInfo(ACADAPPINFO& info, const ACADINFO& product, const std::string& programFolder,
                         int highestRelease = 18);
// Replaces the product's demand-load entries of the application. True only when every entry was
// written; |user| writes the current user's store (null: the real one).
bool WriteDemandLoadKeys(const ACADAPPINFO& app, const ACADINFO& product, const winapi::Registry* user = nullptr);
// Removes them; true when nothing of them is left.
bool RemoveDemandLoadKeys(const std::string& appName, const ACADINFO& product,
                          const winapi::Registry* user = nullptr);

}  // namespace pylex
