#pragma once
// The last resort of every program (the desktop, the CAD host, the tools): what ends a program
// past every boundary of its own (a fault the processor raises, an exception nothing catches,
// std::terminate) is told to the user and the program ends with kFatalExitStatus. An action that
// fails with an exception never gets here: the boundary (UserAction.h) reports it and the program
// goes on. The user's unsaved work is not written here, in whatever state the fault left the
// program (inside malloc, another thread holding a lock): the programs write it while they are
// well, on their recovery timers, and offer it at the next start.

namespace infobridge {

inline constexpr int kFatalExitStatus = 70;

// Installs the handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT on a stack of their own, and
// std::terminate). A signal's handler does only what is safe in any state: it writes a fixed
// message with write() and ends with _exit().
void InstallLastResort();

// What the last resort tells: the fault's kind (as the desktop has always said it) and the
// apology after it, for a signal; for any other end `signal` is 0.
const char* FatalMessage(int signal);

}  // namespace infobridge
