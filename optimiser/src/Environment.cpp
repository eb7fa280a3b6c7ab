/*
 * Supplies the optimiser's time through one replaceable clock pointer, which starts at the system
 * clock, and turns numbers into text through toolbase.
 */
#include "cutplan/Environment.h"

#include <toolbase/Format.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace cutplan {
namespace {

// Taken while the library's statics initialise, so ProcessMs counts from then.
const auto g_processStart = std::chrono::steady_clock::now();

class SystemClock : public Clock {
 public:
  std::int64_t Seconds() override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  std::uint32_t TickMs() override {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }
  std::uint32_t ProcessMs() override {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - g_processStart)
                                          .count());
  }
  // Counts CPU time of the calling thread only, so waiting adds nothing and two readings compare
  // only within one thread.
  std::uint32_t ThreadCpuMs() override {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // 2 s and 345678901 ns give 2345; the result wraps after about 49.7 days, which unsigned
    // subtraction of two readings absorbs.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(t.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(t.tv_nsec) / 1000000u);
  }
};

// Ready before any other part of the library reads the time while it loads.
constinit SystemClock g_systemClock;
constinit Clock* g_clock = &g_systemClock;

}  // namespace

Clock& GetClock() { return *g_clock; }
// Null restores the system clock, so GetClock can always dereference; the caller keeps ownership
// of its clock.
void SetClock(Clock* clock) { g_clock = clock ? clock : &g_systemClock; }

std::string InputNumber(double value) { return toolbase::formatDouble(value); }

}  // namespace cutplan
