#pragma once
// Walks a save through every failure of the durable save's calls: the save runs once for each
// n-th write, fsync, rename and close it makes, with that call failing (EIO), until a run makes
// fewer calls of the kind than n. After each run the caller checks its files; this checks what
// holds for every save: a failed call is never a success, a failure says the call's reason, and
// no temporary is left in the folders the save writes in.
#include <gtest/gtest.h>
#include <toolbase/SaveFaults.h>
#include <toolbase/SystemError.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

struct SaveAttempt {
  bool saved = false;
  std::string said;  // what the save told the user (or its caller) when it failed
};

struct SaveFault {
  toolbase::faults::Call call;
  long n;
  std::string Label() const { return std::string(toolbase::faults::Name(call)) + " #" + std::to_string(n); }
};

// The names in |folder| that are a save's temporaries.
inline std::vector<std::string> TemporariesIn(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().find(".tmp") != std::string::npos) found.push_back(it->path().filename());
  return found;
}

// Waits until a save's temporary whose name starts with |prefix| is made in |folder|, or the
// process |pid| ends, whichever comes first: true for the temporary (the caller then kills the
// process at that point of its save). Waits for the events, never for a time.
inline bool WaitForATemporary(const std::filesystem::path& folder, pid_t pid, const std::string& prefix = {}) {
  auto isOne = [&](const std::string& name) {
    return name.rfind(prefix, 0) == 0 && name.find(".tmp") != std::string::npos;
  };
  const int watch = ::inotify_init1(IN_CLOEXEC);
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  bool made = false;
  if (watch >= 0 && ended >= 0 && ::inotify_add_watch(watch, folder.c_str(), IN_CREATE) >= 0) {
    // Made before the watch began.
    for (const std::string& name : TemporariesIn(folder)) made = made || isOne(name);
    while (!made) {
      pollfd fds[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[0].revents & POLLIN) {
        alignas(inotify_event) char events[8192];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(events + at);
          if (e->len && isOne(e->name)) made = true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      }
      if (!made && (fds[1].revents & POLLIN)) break;
    }
  }
  if (watch >= 0) ::close(watch);
  if (ended >= 0) ::close(ended);
  return made;
}

// |save| does the save and returns its outcome; |check| then looks at the files (the original
// whole after a failure, the new content after a success). |folders| are searched for temporaries.
// Returns how many runs failed a call.
inline int ForEverySaveFault(const std::function<SaveAttempt()>& save,
                             const std::function<void(const SaveFault&, const SaveAttempt&)>& check,
                             const std::vector<std::filesystem::path>& folders) {
  int runs = 0;
  const std::string reason = toolbase::ErrorText(EIO);
  for (const toolbase::faults::Call call : toolbase::faults::kCalls) {
    for (long n = 1; n < 100000; ++n) {
      const SaveFault fault{call, n};
      SCOPED_TRACE(fault.Label());
      const bool failedBefore = ::testing::Test::HasFailure();
      SaveAttempt attempt;
      bool fired = false;
      {
        const toolbase::faults::Injection injection(call, n, EIO);
        attempt = save();
        fired = injection.fired();
      }
      if (fired) {
        ++runs;
        EXPECT_FALSE(attempt.saved) << "a failed " << fault.Label() << " was taken for a success";
        EXPECT_NE(attempt.said.find(reason), std::string::npos) << attempt.said;
      }
      for (const auto& folder : folders) EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{}) << folder;
      check(fault, attempt);
      // One failing run of a kind says enough; the next kinds still run.
      if (!fired || (!failedBefore && ::testing::Test::HasFailure())) break;
    }
  }
  return runs;
}

// The common case, one file saved over: before each run |file| holds "previous"; after a failed
// one it still does, after a saved one it holds something else.
inline int ForEverySaveFaultOf(const std::filesystem::path& file, const std::function<SaveAttempt()>& save,
                               const std::vector<std::filesystem::path>& folders) {
  const auto previous = [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << "previous"; };
  const auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  previous();
  return ForEverySaveFault(
      save,
      [&](const SaveFault&, const SaveAttempt& a) {
        EXPECT_EQ(read() == "previous", !a.saved) << file;
        previous();
      },
      folders);
}

}  // namespace testsupport
