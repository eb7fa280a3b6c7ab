#pragma once
// Starting other programs. Arguments travel as a list straight to the new program; no shell
// ever sees them, so no argument can change what is run.
#include <filesystem>
#include <string>
#include <vector>

namespace winapi {

// Starts |program| with |args| (not counting the program itself) and returns at once; the
// child is reaped in the background. False with a reason in |error| when it cannot start.
bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                  std::string* error = nullptr);

// Runs |program| and waits for it: its exit code, 128 + the signal when a signal ended it, or
// -1 when it could not start (reason in |error|).
int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               std::string* error = nullptr);

}  // namespace winapi
