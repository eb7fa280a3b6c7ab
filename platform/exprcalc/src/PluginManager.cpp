#include <exprcalc/PluginManager.h>

#include <dlfcn.h>
#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

PluginManager::~PluginManager() { UnloadAll(); }

void PluginManager::UnloadAll() {
  // Released in reverse order of loading: a later plug-in may rely on an earlier one.
  std::vector<void*> handles;
  for (const QUNPluginInfo& p : plugins_) handles.push_back(p.handle);
  plugins_.Clear();
  for (auto it = handles.rbegin(); it != handles.rend(); ++it)
    if (*it) dlclose(*it);
}

int PluginManager::SetInfo(std::string_view folder, std::string_view pattern, std::string_view entry) {
  namespace fs = std::filesystem;
  UnloadAll();
  errors_.clear();
  // Folders configured the Windows way end with a backslash.
  std::string dir(folder);
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  if (dir.empty()) dir.assign(1, folder.empty() ? '.' : '/');
  const std::string pat(pattern), sym(entry);

  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!it->is_regular_file(fe)) continue;
    std::string name = it->path().filename().string();
    if (fnmatch(pat.c_str(), name.c_str(), FNM_PERIOD) == 0) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());

  for (const fs::path& f : files) {
    // RTLD_NODELETE: interpreters may still hold functions a plug-in registered (and their
    // destructors live in its code) when the managers unload at shutdown; the module's code
    // must outlive them.
    void* h = dlopen(f.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h) {
      const char* why = dlerror();
      errors_.push_back(f.string() + ": " + (why ? why : "cannot be loaded"));
      continue;
    }
    dlerror();
    void* symbol = dlsym(h, sym.c_str());
    if (!symbol) {
      errors_.push_back(f.string() + ": no entry '" + sym + "'");
      dlclose(h);
      continue;
    }
    QUNPluginInfo info;
    info.path = f.string();
    info.handle = h;
    info.entry = reinterpret_cast<QUNPluginInfo::Entry>(symbol);
    plugins_.Append(info);
  }
  return plugins_.Extent();
}
