#pragma once
// Fakes shared by the optimiser tests: a clock that only moves when told, and a step interface
// that counts progress and can ask for a stop after a number of polls.
#include <cutplan/Environment.h>
#include <cutplan/GlassData.h>
#include <cutplan/Random.h>

#include <initializer_list>

namespace cutplan::test {

// Glass records {width, height, count, price} as the problems take them.
inline QUNGlassDataArray records(std::initializer_list<GLASSDATA> list) {
  QUNGlassDataArray a;
  for (auto& r : list) a.append(r);
  return a;
}

class FakeClock : public Clock {
 public:
  std::int64_t seconds = 1700000000;
  std::uint32_t tick = 0;
  std::uint32_t tickStep = 0;  // added to the tick count on every read
  std::uint32_t process = 1000;
  std::uint32_t cpu = 0;
  std::uint32_t cpuStep = 0;  // added to the thread's CPU time on every read
  std::int64_t Seconds() override { return seconds; }
  std::uint32_t TickMs() override { return tick += tickStep; }
  std::uint32_t ProcessMs() override { return process += 7; }
  std::uint32_t ThreadCpuMs() override { return cpu += cpuStep; }
};

class FakeStep : public CXStepInterface {
 public:
  int steps = 0;
  int polls = 0;
  int stopAfterPolls = -1;  // -1: never
  int cancel = 0;
  int Step() override { return ++steps; }
  void SetCancel(int c) override { cancel = c; }
  int IsCancelled() override {
    ++polls;
    if (stopAfterPolls >= 0 && polls > stopAfterPolls) cancel = 1;
    return cancel;
  }
};

// Installs a fake clock and fixes both random generators for the life of the object.
class Reproducible {
 public:
  explicit Reproducible(int seed = 12345) {
    SetClock(&clock);
    SharedTwister().SetSeed(seed);
    // Through Ran2Reseed, so that the seed it keeps is this one whatever ran before (a reseed with
    // the seed it keeps would continue the earlier sequence).
    Ran2Reseed(seed == 1 ? 2 : 1);
    Ran2Reseed(seed);
  }
  ~Reproducible() { SetClock(nullptr); }
  FakeClock clock;
};

}  // namespace cutplan::test
