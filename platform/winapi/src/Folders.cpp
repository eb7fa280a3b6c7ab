/*
 * Works out per-user, machine-wide and per-session folders on Linux from the environment, with
 * fixed fallbacks, and makes folders and temporary files. The functions keep no state and read the
 * environment on each call. The look-ups create nothing, so a caller that wants to write calls
 * ensureFolder first.
 */
#include "winapi/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace winapi {
namespace {

// Unset, empty and relative values all give an empty path, so callers test only empty():
// XDG_CONFIG_HOME=conf leads to ~/.config/Lumora.
std::filesystem::path absoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return {};
  std::filesystem::path p(v);
  return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

std::filesystem::path programFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

std::filesystem::path homeFolder() {
  if (auto home = absoluteEnv("HOME"); !home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::filesystem::path userConfigFolder() {
  auto base = absoluteEnv("XDG_CONFIG_HOME");
  if (base.empty()) base = homeFolder() / ".config";
  return base / "Lumora";
}

std::filesystem::path GetLocalAppDataPath(const std::filesystem::path& relative) {
  auto base = absoluteEnv("XDG_DATA_HOME");
  if (base.empty()) base = homeFolder() / ".local" / "share";
  // An absolute |relative| would replace the base, since operator/ then drops its left side.
  return base / relative;
}

std::filesystem::path userDataFolder() { return GetLocalAppDataPath(std::filesystem::path("Lumora") / "Pylex"); }

std::filesystem::path machineConfigFolder() {
  if (auto p = absoluteEnv("LUMORA_MACHINE_CONFIG"); !p.empty()) return p;
  return "/etc/xdg/Lumora";
}

std::filesystem::path runtimeFolder() {
  if (auto p = absoluteEnv("XDG_RUNTIME_DIR"); !p.empty()) return p;
  std::error_code ec;
  auto tmp = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : tmp;
}

bool ensureFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories also answers false for a folder that already exists, so the outcome is
  // tested instead.
  return std::filesystem::is_directory(folder, ec);
}

std::filesystem::path createTempFile(const std::filesystem::path& folder, std::string_view prefix) {
  std::string pattern = (folder / (std::string(prefix) + "XXXXXX.tmp")).string();
  // The 4 is the length of ".tmp", which mkstemps leaves alone while it rewrites the six X in
  // place.
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) return {};
  ::close(fd);
  return pattern;
}

}  // namespace winapi
