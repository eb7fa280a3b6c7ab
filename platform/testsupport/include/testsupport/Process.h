// What a shell command line printed, for tests that run the programs they check (the CAD host
// with a script, a Python reader of a written file).
#pragma once

#include <cstdio>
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

}  // namespace lumora::testing
