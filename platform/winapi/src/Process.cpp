/*
 * Starts other programs through posix_spawn, either left to run or waited for. Both public
 * functions go through spawn, which gives a process id, or -1 with a message; waitFor then reaps
 * the child, on a detached thread or on the caller's own.
 */
#include "winapi/Process.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace winapi {
namespace {

pid_t spawn(const std::filesystem::path& program, const std::vector<std::string>& args, std::string* error) {
  std::vector<std::string> owned;
  owned.reserve(args.size() + 1);
  owned.push_back(program.string());
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into owned, which must stay unchanged until posix_spawn has returned.
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // A program starts with no signal blocked, whatever this process blocks (a print takes its
  // termination signals on one thread of its own).
  posix_spawnattr_t attr;
  ::posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attr, &none);
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  ::posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself instead of setting errno.
  if (rc != 0) {
    if (error) *error = "cannot start " + program.string() + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Death by a signal reads as in a shell: SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args, std::string* error) {
  const pid_t pid = spawn(program, args, error);
  if (pid < 0) return false;
  // Someone must wait for the child, or it stays a zombie once it ends.
  std::thread([pid] { waitFor(pid); }).detach();
  return true;
}

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args, std::string* error) {
  const pid_t pid = spawn(program, args, error);
  return pid < 0 ? -1 : waitFor(pid);
}

}  // namespace winapi
