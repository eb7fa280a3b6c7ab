#pragma once
// Loads the plug-in modules of a folder (the function sets "*.zdl" with the entry
// "InitFunction", the adaptors "*.zda" with "AdaptorFunctionEntry") and keeps them loaded until
// UnloadAll. Every entry takes one pointer argument: the interpreter for function sets.
#include <string>
#include <string_view>
#include <vector>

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
  // Walks the loaded plug-ins in file-name order: for (auto it = m.GetPluginIter(); it.More();
  // it.Next()) it.Value().Call(interpreter);
  class Iterator {
   public:
    explicit Iterator(const std::vector<QUNPluginInfo>* list) : list_(list) {}
    bool More() const { return list_ && pos_ < list_->size(); }
    void Next() { ++pos_; }
    const QUNPluginInfo& Value() const { return (*list_)[pos_]; }

   private:
    const std::vector<QUNPluginInfo>* list_;
    std::size_t pos_ = 0;
  };

  PluginManager() = default;
  ~PluginManager();
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // Unloads what was loaded before, then loads every file of the folder whose name matches
  // the pattern ('*' and '?' wildcards) and that exports the entry. A module that cannot be
  // loaded or lacks the entry is skipped (and released); its reason is kept in errors().
  // Returns the number of plug-ins loaded. A folder that does not exist loads nothing.
  int SetInfo(std::string_view folder, std::string_view pattern, std::string_view entry);
  Iterator GetPluginIter() const { return Iterator(&plugins_); }
  int GetCount() const { return static_cast<int>(plugins_.size()); }
  void UnloadAll();
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<QUNPluginInfo> plugins_;
  std::vector<std::string> errors_;
};
