/*
 * Finds the AutoCAD products in the machine's registry and writes or removes, in the user's
 * registry, the keys that name an application, its commands and its loader for one product.
 * EnumAcadInstallations supplies each KeyPath, BuildDemandLoadInfo checks the release and fills in
 * the application's data, and WriteDemandLoadKeys writes below that same KeyPath in the user's
 * store. Releases 14 and 15 use a second tree under "Lumora", so writing and removal must both ask
 * OlderRelease.
 */
#include "pylex/AcadRegistration.h"

#include "pylex/CPRegistry.h"
#include "pylex/Messages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace pylex {

namespace {

// Opened read-only, so the search cannot change the machine's keys; a given store takes the place
// of the local machine root.
CPRegistry Machine(const winapi::Registry* store) {
  return store ? CPRegistry(*store, true) : CPRegistry(1, true);
}
CPRegistry User(const winapi::Registry* store) {
  return store ? CPRegistry(*store, false) : CPRegistry(0, false);
}

// Chooses the key layout: 14 and 15 keep commands and loader in a tree of their own that REGPATH
// names, other releases keep them under Applications.
bool OlderRelease(const ACADINFO& product) {
  const int major = GetReleaseMajor(product.Release);
  return major == 14 || major == 15;
}

// Creates |path| (below the root) and writes one string value per name, the name as data.
bool WriteNames(const winapi::Registry* store, const std::string& path, const std::vector<std::string>& names) {
  CPRegistry reg = User(store);
  if (!reg.CreateKey(path)) return false;
  bool ok = true;
  for (const std::string& n : names) ok = reg.WriteString(n, n) && ok;
  return ok;
}

}  // namespace

// "R17.2" loses its letter, is cut at the point and gives 17; text with no leading number gives 0.
int GetReleaseMajor(const std::string& release) {
  std::string text = release;
  // A leading letter ("R17.2") is dropped; ".5" keeps its point and reads as 0.
  if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) text.erase(0, 1);
  const auto dot = text.find('.');
  if (dot != std::string::npos && dot > 0) text = text.substr(0, dot);
  return std::atoi(text.c_str());
}

std::string SystemErrorText(std::int32_t code) {
  switch (code) {
    case CPRegistry::kNotFound: return "系统找不到指定的文件。";
    case CPRegistry::kAccessDenied: return "拒绝访问。";
    case CPRegistry::kInvalidHandle: return "句柄无效。";
    case CPRegistry::kNoData: return "数据无效。";
    default: return {};
  }
}

void ReportSystemError(std::int32_t code, const std::function<void(const std::string&)>& show) {
  const std::string text = SystemErrorText(code);
  if (text.empty()) return;
  if (show) show(text);
  else ShowMessage(text, kMbOk | kMbIconInformation);
}

bool EnumAcadInstallations(std::vector<ACADINFO>& products, const winapi::Registry* machine,
                           const std::function<void(const std::string&)>& show) {
  return EnumAcadInstallations(
      products, [machine] { return std::make_unique<CPRegistry>(Machine(machine)); }, show);
}

// Products are appended to what the vector already holds. False means only that the root key did
// not open; a root without products still answers true.
bool EnumAcadInstallations(std::vector<ACADINFO>& products,
                           const std::function<std::unique_ptr<CPRegistry>()>& openMachine,
                           const std::function<void(const std::string&)>& show) {
  const std::unique_ptr<CPRegistry> top = openMachine();
  if (!top->Open(kAcadRootKey)) return false;
  std::vector<std::string> releases;
  top->GetSubKeyNames(releases);
  for (const std::string& r : releases) {
    // Open goes down from the key already reached, so each path counted from the root needs a
    // fresh object.
    const std::unique_ptr<CPRegistry> rel = openMachine();
    if (!rel->Open(kAcadRootKey + r)) {
      ReportSystemError(rel->GetLastResult(), show);
      continue;
    }
    std::vector<std::string> items;
    rel->GetSubKeyNames(items);
    for (const std::string& q : items) {
      const std::unique_ptr<CPRegistry> prod = openMachine();
      const std::string path = kAcadRootKey + r + "\\" + q;
      if (!prod->Open(path)) continue;
      ACADINFO info;
      prod->ReadString("ProductName", info.ProductName);
      prod->ReadString("Release", info.Release);
      // The end backslash lets the key writers append "Applications\\" directly.
      info.KeyPath = path + "\\";
      products.push_back(info);
    }
  }
  return true;
}

// Group, name and commands are filled in even when the release is refused; LoaderPath is set only
// on true. The folder must end with a separator, since the file name is appended as is: "C:\P\"
// and major 17 give "C:\P\Linewright17.arx".
bool BuildDemandLoadInfo(ACADAPPINFO& info, const ACADINFO& product, const std::string& programFolder,
                         int highestRelease) {
  info.GroupName = "QZZUTILAPITOOLS";
  info.AppName = "Linewright";
  info.Commands = {"FEDIT", "GROUPSWITCH", "JSGXJ", "PLOTD3", "PLOTD4",
                   "PLOTF3", "PLOTF4", "PINFO", "PRNSET", "PROEDIT"};
  const int major = GetReleaseMajor(product.Release);
  if (major < 15 || major > highestRelease) return false;
  char name[64];
  std::snprintf(name, sizeof name, "Linewright%d.arx", major);
  info.LoaderPath = programFolder + name;
  return true;
}

bool WriteDemandLoadKeys(const ACADAPPINFO& app, const ACADINFO& product, const winapi::Registry* user) {
  const std::string apps = product.KeyPath + "Applications\\" + app.AppName;
  const std::string own = product.KeyPath + "Lumora\\" + app.AppName;
  // The old trees go first, so a command no longer in the list leaves no value behind.
  RemoveDemandLoadKeys(app.AppName, product, user);
  bool ok = true;
  {
    CPRegistry reg = User(user);
    ok = reg.CreateKey(apps) && reg.WriteDword("LOADCTRLS", 2);
    if (OlderRelease(product)) {
      // The entries this path names are written below, in the same store.
      ok = reg.WriteString("REGPATH", "\\\\HKEY_CURRENT_USER\\" + own) && ok;
    } else {
      // The write stands before "&& ok" so that it still runs after an earlier failure, while ok
      // stays false.
      ok = reg.WriteString("DESCRIPTION", app.AppName + " Command Module") && ok;
      ok = reg.WriteString("LOADER", app.LoaderPath) && ok;
    }
  }
  if (!OlderRelease(product)) {
    ok = WriteNames(user, apps + "\\Commands", app.Commands) && ok;
    ok = WriteNames(user, apps + "\\Groups", {app.GroupName}) && ok;
    return ok;
  }
  ok = WriteNames(user, own + "\\Commands", app.Commands) && ok;
  ok = WriteNames(user, own + "\\Groups", {app.GroupName}) && ok;
  {
    CPRegistry reg = User(user);
    ok = reg.CreateKey(own + "\\Loader") && reg.WriteString("MODULE", app.LoaderPath) && ok;
  }
  ok = WriteNames(user, own + "\\Name", {app.AppName}) && ok;
  return ok;
}

bool RemoveDemandLoadKeys(const std::string& appName, const ACADINFO& product, const winapi::Registry* user) {
  const std::string apps = product.KeyPath + "Applications\\" + appName;
  const std::string own = product.KeyPath + "Lumora\\" + appName;
  CPRegistry reg = User(user);
  reg.DeleteKey(apps, 0);
  if (OlderRelease(product)) reg.DeleteKey(own, 0);
  // A missing tree is what removal wants; only a tree still present is a failure.
  return !reg.KeyExists(apps) && !(OlderRelease(product) && reg.KeyExists(own));
}

}  // namespace pylex
