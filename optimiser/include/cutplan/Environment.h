#pragma once
// The optimiser's outside world: the progress and cancel interface of a run, and the clocks the
// solvers read. Tests and tools replace the clock to make runs reproducible.
#include <cstdint>
#include <stdexcept>
#include <string>

// Progress and cancel interface that the main program's status bar implements. The solvers call
// Step once per pass (bars) or per placed piece (glass) and poll IsCancelled at their
// checkpoints; a stop request ends a run by throwing cutplan::RunStopped.
class CXStepInterface {
 public:
  virtual ~CXStepInterface() = default;
  virtual int Step() = 0;
  virtual void SetCancel(int cancel) = 0;
  virtual int IsCancelled() = 0;
};

namespace cutplan {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1 January 1970.
  virtual std::int64_t Seconds() = 0;
  // A millisecond tick count (wraps around like a 32-bit tick counter).
  virtual std::uint32_t TickMs() = 0;
  // Milliseconds since the process started.
  virtual std::uint32_t ProcessMs() = 0;
  // Milliseconds of CPU time the calling thread has used (wraps around like TickMs). A limit on
  // a run's own work counts this, so that a busy machine does not shorten it.
  virtual std::uint32_t ThreadCpuMs() = 0;
};

// The clock in use; the system clock unless one was installed. SetClock(nullptr) restores the
// system clock. The installed clock is not owned.
Clock& GetClock();
void SetClock(Clock* clock);

// Data a run refuses before it starts: a length or size that is not a positive number, a
// negative kerf or gap, a value that is no number. The message (shown to the user as it is)
// names the list and the row. Rows may hold such values while they are edited or stored; only
// a run refuses them, so that no plan ever breaks a bar, a sheet or a gap.
class InvalidInput : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The text of a number in such a message ("nan" and "inf" included).
std::string InputNumber(double value);

// A run the user stopped through the step interface, thrown from wherever the run sees it.
class RunStopped : public std::runtime_error {
 public:
  RunStopped() : std::runtime_error("用户取消！") {}
};

// The bar pattern search of a single stock length used up its share of the run's time limit;
// the single-stock solver catches it and plans by its fallback (it never leaves the solver).
class SearchTimedOut : public std::runtime_error {
 public:
  SearchTimedOut() : std::runtime_error("单材料单步优化时间太长") {}
};

// Checkpoint of a run: throws RunStopped when the step interface reports a stop.
inline void Checkpoint(CXStepInterface* step) {
  if (step && step->IsCancelled()) throw RunStopped();
}

}  // namespace cutplan
