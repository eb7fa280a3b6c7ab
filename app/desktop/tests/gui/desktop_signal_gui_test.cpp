// The desktop as a user starts it, on a project, told to end by SIGTERM or SIGHUP (a logout, a
// closed terminal): it ends in its main loop with the signal's status, and the project's lock
// goes with it. The test waits for the lock to be taken and for the desktop's end, never for a
// time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testsupport/Process.h"

namespace fs = std::filesystem;
using lumora::testing::WaitForExit;
using lumora::testing::WaitInFolder;

namespace {

TEST(DesktopSignal, ATerminatedDesktopRemovesItsProjectLockAndEndsWithTheSignal) {
  const fs::path example = fs::path(LUMORA_BIN_DIR) / "示例" / "立柱计算示例2.cwx";
  ASSERT_TRUE(fs::exists(example)) << example;
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    const fs::path dir = fs::temp_directory_path() / ("desktop_signal_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "machine");
    const fs::path project = dir / "工程.cwx";
    fs::copy_file(example, project);
    const fs::path lock = dir / ".~lock.工程.cwx#";
    const pid_t desktop = ::fork();
    if (desktop == 0) {
      ::setenv("HOME", (dir / "home").c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (dir / "home" / ".config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (dir / "home" / ".local").c_str(), 1);
      ::setenv("LUMORA_MACHINE_CONFIG", (dir / "machine").c_str(), 1);
      ::execl(PYLEX, PYLEX, project.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_TRUE(WaitInFolder(
        dir, [&] { return fs::exists(lock); }, desktop));
    ::kill(desktop, sig);
    const int ws = WaitForExit(desktop);
    EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == sig) << ws;
    EXPECT_FALSE(fs::exists(lock));
    fs::remove_all(dir);
  }
}

}  // namespace
