/*
 * Runs the loaded adaptor plug-ins, each path once per process, and returns the messages for those
 * that failed to load or were not found. An empty result means there is nothing to report.
 */
#include "pylexada/PlugIns.h"

#include <calccore/QUNGlobalInfos.h>
#include <exprcalc/PluginManager.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace pylex::adaptors {

const std::vector<std::string>& ShippedPlugIns() {
  static const std::vector<std::string> files{"Seamplug.zda"};
  return files;
}

std::vector<std::string> CallAdaptorPlugIns() {
  // Static, so a later call builds the report afresh but does not run a plug-in again.
  static std::set<std::string> called;
  std::vector<std::string> report;
  std::set<std::string> loaded;
  PluginManager& manager = QUNGlobalInfos::GetAdapPluginManager();
  for (auto it = manager.GetPluginIter(); it.More(); it.Next()) {
    const QUNPluginInfo& p = it.Value();
    loaded.insert(std::filesystem::path(p.path).filename().string());
    if (called.insert(p.path).second) p.Call(nullptr);
  }
  for (const std::string& e : manager.errors()) report.push_back("插件文件无法加载: " + e);
  // A shipped file already named in a load error is not also reported as missing.
  for (const std::string& f : ShippedPlugIns())
    if (!loaded.count(f) && std::none_of(report.begin(), report.end(),
                                         [&](const std::string& r) { return r.find(f) != std::string::npos; }))
      report.push_back("没有找到插件文件 " + f + ",相应对象将没有属性项");
  return report;
}

}  // namespace pylex::adaptors
