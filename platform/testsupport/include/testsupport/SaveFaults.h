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
#include <functional>
#include <string>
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

}  // namespace testsupport
