#pragma once
// Known folders. The XDG variables are honoured when they hold absolute paths (the standard says
// to ignore relative ones); otherwise the standard defaults under the home folder apply.
#include <filesystem>
#include <string>
#include <string_view>

namespace winapi {

// The folder of the running program (from /proc/self/exe).
std::filesystem::path programFolder();
// $HOME, or the password database's entry.
std::filesystem::path homeFolder();
// $XDG_CONFIG_HOME/Lumora (default ~/.config/Lumora): per-user settings.
std::filesystem::path userConfigFolder();
// $XDG_DATA_HOME (default ~/.local/share), the per-user data folder, with |relative| appended.
std::filesystem::path GetLocalAppDataPath(const std::filesystem::path& relative);
// $XDG_DATA_HOME/Lumora/Pylex (default ~/.local/share/Lumora/Pylex): per-user data such as
// the profile library and the main database.
std::filesystem::path userDataFolder();
// $LUMORA_MACHINE_CONFIG, or /etc/xdg/Lumora: settings shared by every user of the machine.
std::filesystem::path machineConfigFolder();
// $XDG_RUNTIME_DIR, or the temporary folder: locks and other per-session files.
std::filesystem::path runtimeFolder();

// Creates the folder and its parents; false when it does not exist afterwards.
bool ensureFolder(const std::filesystem::path& folder);

// Creates a new empty file with a unique name "<prefix>XXXXXX.tmp" in |folder| and answers its
// path, or an empty path on failure.
std::filesystem::path createTempFile(const std::filesystem::path& folder, std::string_view prefix);

}  // namespace winapi
