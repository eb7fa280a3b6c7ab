#pragma once
// The adaptor plug-ins ("*.zda" of the program's Support/ folder, loaded by the kernel's global
// initialisation): their entries are called once, after the program registered its own adaptors.
#include <string>
#include <vector>

namespace pylex::adaptors {

// The plug-in files the program is delivered with.
const std::vector<std::string>& ShippedPlugIns();

// Calls the entry of every loaded adaptor plug-in that was not called yet, and returns what the
// user should be told: files that could not be loaded (damaged, no entry) and shipped plug-ins
// that are missing. The program goes on without them.
std::vector<std::string> CallAdaptorPlugIns();

}  // namespace pylex::adaptors
