#pragma once
// How the program enters the desktop module (a library it loads only when it opens windows).
#include <string>
#include <vector>

namespace pylex {
class CPylexApp;

inline constexpr const char kDesktopModule[] = "libpylexdesktop.so";
inline constexpr const char kRunDesktopSymbol[] = "pylex_run_desktop";
// Runs the desktop on the started application object; returns the program's exit status.
using RunDesktopFunction = int (*)(CPylexApp& app, int argc, char** argv, const std::vector<std::string>& args);
}  // namespace pylex

extern "C" int pylex_run_desktop(pylex::CPylexApp& app, int argc, char** argv, const std::vector<std::string>& args);
