// Running the programs a test checks (the CAD host with a script) and the outside programs it
// compares against (Debian's python3 with ezdxf, matplotlib and openpyxl, LibreCAD, poppler's
// pdftotext / pdfinfo / pdftoppm / pdffonts, LibreOffice, CalculiX, CUPS): the one place tests find
// and run them.
//
// An outside program is judged by its exit status and the files it writes, never by what it
// printed: a plotting library's font look-up or a deprecation notice goes to its standard error,
// which depends on what else the machine has installed. Where a comparison needs a program or
// module the machine lacks, the case skips with LUMORA_SKIP_UNLESS_*; the test program then ends
// with the skip status (the main of lumora_test), which CTest shows as a skipped test.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace lumora::testing {

// What a command printed on its standard output, whatever its status. For the programs under test
// whose transcript is what the test reads (`cadhost … 2>&1; echo status=$?`); an outside program
// goes through ShellRun.
inline std::string ShellOutput(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Waits for child |pid| to end and returns its wait status. The wait is for the event (the
// process's descriptor becoming readable), not for a time; a child that has not ended after
// |giveUpSeconds| (a program that hangs) is killed, which its status then shows as SIGKILL.
inline int WaitForExit(pid_t pid, int giveUpSeconds = 120) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, giveUpSeconds * 1000) < 0 && errno == EINTR) {
    }
    if (p.revents == 0) ::kill(pid, SIGKILL);
    ::close(fd);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Waits until |ready| holds of folder |folder| (made first when missing), told by the system
// of each change in it; false when child |pid| (when given) ended first, or after |giveUpSeconds|.
inline bool WaitInFolder(const std::filesystem::path& folder, const std::function<bool()>& ready, pid_t pid = -1,
                         int giveUpSeconds = 120) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const int in = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (in < 0) return false;
  ::inotify_add_watch(in, folder.c_str(),
                      IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM);
  const int child = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
  bool done = false;
  for (;;) {
    if ((done = ready())) break;
    pollfd p[2] = {{in, POLLIN, 0}, {child, POLLIN, 0}};
    const int n = ::poll(p, child >= 0 ? 2 : 1, giveUpSeconds * 1000);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (p[0].revents) {
      char events[4096];
      while (::read(in, events, sizeof events) > 0) {
      }
    }
    if (child >= 0 && p[1].revents) {
      done = ready();
      break;
    }
  }
  if (child >= 0) ::close(child);
  ::close(in);
  return done;
}

// A command's exit status, what it wrote and what it warned of, apart.
struct ShellResult {
  int status = -1;
  std::string out, err;
  bool ok() const { return status == 0; }
  // For a failed expectation's message: everything the command said.
  std::string said() const { return "status " + std::to_string(status) + "\n" + out + err; }
};

inline ShellResult ShellRun(const std::string& cmd) {
  const std::filesystem::path errFile =
      std::filesystem::temp_directory_path() / ("shellrun_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(reinterpret_cast<std::uintptr_t>(&cmd)) + ".err");
  ShellResult r;
  FILE* p = ::popen(("{ " + cmd + "\n} 2>'" + errFile.string() + "'").c_str(), "r");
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

// A path as one word of a shell command line.
inline std::string Quoted(const std::filesystem::path& p) {
  std::string q = "'";
  for (char c : p.string()) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Debian's python3, where python3-ezdxf, -matplotlib and -openpyxl are installed (a python3 of
// another installation earlier on PATH lacks them).
inline const std::string& Python() {
  static const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  return python;
}

inline ShellResult RunPython(const std::string& args) { return ShellRun(Python() + " " + args); }

inline bool HaveProgram(const std::string& name) {
  static std::map<std::string, bool> known;
  auto [it, added] = known.try_emplace(name, false);
  if (added) it->second = ShellRun("command -v " + name + " >/dev/null").ok();
  return it->second;
}

// `module` as Python imports it ("ezdxf", "ezdxf.addons.drawing.matplotlib", "openpyxl").
inline bool HavePythonModule(const std::string& module) {
  static std::map<std::string, bool> known;
  auto [it, added] = known.try_emplace(module, false);
  if (added) it->second = RunPython("-c 'import " + module + "'").ok();
  return it->second;
}

// The comparisons with outside programs inside a case that checks more besides: where the machine
// lacks one, the case does the rest and ends skipped, naming what it did not compare, rather than
// passed. Failures of the rest still fail it.
class OutsideChecks {
 public:
  OutsideChecks() = default;
  OutsideChecks(const OutsideChecks&) = delete;
  OutsideChecks& operator=(const OutsideChecks&) = delete;
  bool program(const std::string& name) { return note(HaveProgram(name), name); }
  bool pythonModule(const std::string& module) { return note(HavePythonModule(module), "Python's " + module); }
  ~OutsideChecks() {
    if (!missing_.empty())
      [this] { GTEST_SKIP() << "not compared, for want of " << missing_ << " (scripts/install-deps installs it)"; }();
  }

 private:
  bool note(bool present, const std::string& what) {
    if (!present && missing_.find(what) == std::string::npos) missing_ += (missing_.empty() ? "" : ", ") + what;
    return present;
  }
  std::string missing_;
};

}  // namespace lumora::testing

// In a test body (or a fixture's SetUp): skip the case, with the reason, where the machine lacks
// what it compares against.
#define LUMORA_SKIP_UNLESS_PROGRAM(name)      \
  if (::lumora::testing::HaveProgram(name)) { \
  } else GTEST_SKIP() << (name) << " is not installed (scripts/install-deps installs it)"
#define LUMORA_SKIP_UNLESS_PYTHON_MODULE(module)     \
  if (::lumora::testing::HavePythonModule(module)) { \
  } else GTEST_SKIP() << "Python's " << (module) << " is not installed (scripts/install-deps installs it)"
