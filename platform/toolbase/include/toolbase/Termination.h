#pragma once
// How a program with a main loop ends at SIGTERM, SIGHUP or SIGINT (a logout, a closed terminal,
// a shutdown) after keeping the user's work: the signal is not handled in a signal handler, where
// nothing that allocates or takes a lock is safe, but heard by a thread of its own, which wakes
// the main loop; the loop writes what it keeps and ends the process with the signal's status.
// (A program without such a loop takes RemoveTemporariesOnTermination, toolbase/AtomicFile.h.)
#include <functional>

namespace toolbase {

// The first of these signals (those the process was not started to ignore) is handed to
// |arrived| on the thread that heard it; a second one ends the process at once, its temporaries
// removed. Called before the process starts any thread: the signals are taken from every thread.
void TakeTerminationSignals(std::function<void(int signal)> arrived);
// Ends the process as |signal| ends it by default (status 128 + signal to a shell), after its
// temporaries are removed.
[[noreturn]] void EndBySignal(int signal);
// When process |pid| of this boot started (clock ticks since the boot), 0 when there is none: a
// process is known by its number together with its start, since numbers are used again.
unsigned long long ProcessStartTime(long pid);

}  // namespace toolbase
