// Known folders, the single-instance lock and starting programs.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "winapi/Folders.h"
#include "winapi/Process.h"
#include "winapi/SingleInstance.h"

namespace fs = std::filesystem;

// The variables are set for the whole process, and each expectation depends on the ones set or
// unset just before it.
TEST(Folders, XdgVariablesAndDefaults) {
  ::setenv("HOME", "/home/engineer", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(winapi::userDataFolder(), fs::path("/data/Lumora/Pylex"));
  // A relative path in an XDG variable is not used, as the XDG convention asks; the folder falls
  // back to .config below HOME.
  EXPECT_EQ(winapi::userConfigFolder(), fs::path("/home/engineer/.config/Lumora"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(winapi::userDataFolder(), fs::path("/home/engineer/.local/share/Lumora/Pylex"));
  ::unsetenv("XDG_CONFIG_HOME");
  // The test executable lies in the build's tests folder.
  EXPECT_TRUE(fs::exists(winapi::programFolder() / fs::path(::program_invocation_name).filename()));
}

TEST(Folders, TempFilesAreCreatedUnique) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("folders-" + std::to_string(::getpid()));
  ASSERT_TRUE(winapi::ensureFolder(dir / "a" / "b"));
  // The file is created along with its name, so the second call with the same prefix cannot be
  // given the same one.
  const fs::path one = winapi::createTempFile(dir, "QUN");
  const fs::path two = winapi::createTempFile(dir, "QUN");
  ASSERT_FALSE(one.empty());
  EXPECT_NE(one, two);
  EXPECT_TRUE(fs::exists(one));
  EXPECT_EQ(one.filename().string().rfind("QUN", 0), 0u);
  // The folder has to exist already: it is not created here, and the failure shows as an empty
  // path.
  EXPECT_TRUE(winapi::createTempFile(dir / "missing", "QUN").empty());
  fs::remove_all(dir);
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstReleases) {
  const fs::path dir = fs::path(::testing::TempDir());
  // The name has the form of a Windows global mutex. Its backslash must not reach the lock file's
  // name, which is checked below.
  const std::string name = "Global\\Pylex-test-" + std::to_string(::getpid());
  winapi::SingleInstance first(name, dir);
  ASSERT_TRUE(first.acquired());
  EXPECT_EQ(first.lockFile().filename().string().find('\\'), std::string::npos);
  winapi::SingleInstance second(name, dir);
  // Both holders live in one process, so the lock has to conflict there too. A POSIX fcntl record
  // lock, which belongs to the process, would let the second one in.
  EXPECT_FALSE(second.acquired());
  EXPECT_TRUE(second.alreadyRunning());
  first.release();
  winapi::SingleInstance third(name, dir);
  EXPECT_TRUE(third.acquired());
  winapi::SingleInstance nowhere(name, dir / "no-such-folder");
  EXPECT_FALSE(nowhere.acquired());
  // A lock that could not be tried is no sign of another instance, so a caller can tell an error
  // from a running program.
  EXPECT_FALSE(nowhere.alreadyRunning());
  fs::remove(third.lockFile());
}

TEST(Process, ArgumentsReachTheProgramUnchanged) {
  const fs::path out = fs::path(::testing::TempDir()) / ("process-" + std::to_string(::getpid()) + ".txt");
  // Shell syntax inside an argument stays plain text.
  const std::string tricky = "a b; echo injected > /dev/null | $(id) '\"";
  // With sh -c the first argument after the script becomes $0, here the output file, and the
  // others become $@. printf repeats its format for each, giving both texts with a bar after each.
  EXPECT_EQ(winapi::runProgram("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), tricky, "幕墙"}), 0);
  std::ifstream in(out);
  std::string got;
  std::getline(in, got);
  EXPECT_EQ(got, tricky + "|幕墙|");
  fs::remove(out);

  EXPECT_EQ(winapi::runProgram("/bin/sh", {"-c", "exit 3"}), 3);
  std::string error;
  // -1 lies outside the exit codes 0 to 255, so a program that never ran differs from one that
  // failed.
  EXPECT_EQ(winapi::runProgram("/no/such/program", {}, &error), -1);
  EXPECT_NE(error.find("/no/such/program"), std::string::npos);
  EXPECT_FALSE(winapi::startProgram("/no/such/program", {}, &error));
  // The started program writes into a pipe; opening it for reading waits until the program opens it,
  // however long that takes on a loaded machine.
  const fs::path pipe = fs::path(::testing::TempDir()) / ("started-" + std::to_string(::getpid()));
  fs::remove(pipe);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(winapi::startProgram("/bin/sh", {"-c", "echo 已启动 > \"$0\"", pipe.string()}));
  std::ifstream started(pipe);
  std::string line;
  EXPECT_TRUE(std::getline(started, line));
  EXPECT_EQ(line, "已启动");
  fs::remove(pipe);
}

// The holder a lock names, as its file holds it, is cut when long, on a character boundary: a
// message never ends inside a UTF-8 character.
TEST(DocumentLock, ALongHolderIsCutBetweenCharacters) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("lock-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path document = dir / "工程.cwx";
  std::ofstream(document) << "x";
  {
    winapi::DocumentLock held(document);
    ASSERT_TRUE(held.acquired());
    std::string holder;
    for (int i = 0; i < 100; ++i) holder += "锁";  // 300 bytes, 3 a character
    // Opening for both reading and writing neither truncates nor creates the file, so the text
    // goes into the very file that held has locked.
    std::fstream(winapi::DocumentLock::LockFileOf(document), std::ios::in | std::ios::out | std::ios::binary) << holder;
    winapi::DocumentLock second(document);
    ASSERT_TRUE(second.heldElsewhere());
    // 198 bytes are 66 whole characters; the next boundary would be at 201.
    EXPECT_EQ(second.holder(), holder.substr(0, 198));
  }
  fs::remove_all(dir);
}
