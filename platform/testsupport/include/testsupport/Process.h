// What a shell command line printed, for tests that run the programs they check (the CAD host
// with a script, a Python reader of a written file).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lumora::testing {

inline std::string ShellOutput(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

// A command's exit status, what it wrote and what it warned of, apart: a test judges a helper
// script by its status and its output, never by warnings that depend on what else the machine has
// installed (a plotting library's font lookup, a deprecation notice).
struct ShellResult {
  int status = -1;
  std::string out, err;
};

inline ShellResult ShellRun(const std::string& cmd) {
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("shellrun_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(reinterpret_cast<std::uintptr_t>(&cmd)) + ".err");
  ShellResult r;
  FILE* p = ::popen((cmd + " 2>'" + errFile.string() + "'").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream f(errFile, std::ios::binary);
  std::ostringstream e;
  e << f.rdbuf();
  r.err = e.str();
  std::error_code ignored;
  std::filesystem::remove(errFile, ignored);
  return r;
}

}  // namespace lumora::testing
