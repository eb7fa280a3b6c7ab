#pragma once
// What the settings stores (the registry store, INI files) have to tell the user of their own: a
// file that could not be read kept aside before a new one was made. The program shows it in its
// own way (a message box, the command line); until it says how, the notice goes to the standard
// error.
#include <filesystem>
#include <functional>
#include <string>

namespace winapi {

void setStoreNotice(std::function<void(const std::string& text)> show);
void storeNotice(const std::string& text);

// Moves |file|, a settings file that cannot be read (|why|), aside under a name of its own
// ("<name>.unreadable-<date>-<time>", numbered when taken) and tells the user where; true when it
// is aside, so that a new file can take its name. |what| names the file for the user ("设置存储文件").
bool keepUnreadableAside(const std::filesystem::path& file, const std::string& what, const std::string& why,
                         std::string* error = nullptr);

}  // namespace winapi
