#pragma once
// Loads the plug-in modules of a folder (the function sets "*.zdl" with the entry
// "InitFunction", the adaptors "*.zda" with "AdaptorFunctionEntry") and keeps them loaded until
// UnloadAll. Every entry takes one pointer argument: the interpreter for function sets.
#include <string>
#include <string_view>
#include <vector>

#include <basekit/TCollection.h>

struct QUNPluginInfo {
  using Entry = void (*)(void*);

  std::string path;       // the module file
  void* handle = nullptr; // the loaded module
  Entry entry = nullptr;  // the resolved entry

  void Call(void* argument) const {
    if (entry) entry(argument);
  }
};

class PluginManager {
 public:
  PluginManager() = default;
  ~PluginManager();
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // Unloads what was loaded before, then loads every file of the folder whose name matches
  // the pattern ('*' and '?' wildcards), in file-name order, that exports the entry. A module
  // that cannot be loaded or lacks the entry is skipped (and released); the reason is kept in
  // errors(). Returns the number of plug-ins loaded. A missing folder loads nothing.
  int SetInfo(std::string_view folder, std::string_view pattern, std::string_view entry);
  // for (auto it = m.GetPluginIter(); it.More(); it.Next()) it.Value().Call(interpreter);
  TCollection_ListIterator<QUNPluginInfo> GetPluginIter() const {
    return TCollection_ListIterator<QUNPluginInfo>(plugins_);
  }
  int GetCount() const { return plugins_.Extent(); }
  void UnloadAll();
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  TCollection_List<QUNPluginInfo> plugins_;
  std::vector<std::string> errors_;
};
