#pragma once
// The last resort of every program (the desktop, the CAD host, the tools): what ends a program
// past every boundary of its own (a fault the processor raises, an exception nothing catches,
// std::terminate) is told to the user, the program's hook keeps the user's unsaved work once,
// and the program ends with kFatalExitStatus. An action that fails with an exception never gets
// here: the boundary (UserAction.h) reports it and the program goes on.
#include <functional>

namespace infobridge {

inline constexpr int kFatalExitStatus = 70;

// Installs the handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT on a stack of their own, and
// std::terminate); a later call replaces the hook. The hook runs in whatever state the fault left
// the program in: it writes what it must keep and nothing more, and a fault inside it ends the
// program at once.
void InstallLastResort(std::function<void()> keepWork = {});

// What the last resort tells: the fault's kind (as the desktop has always said it) and the
// apology after it, for a signal; for any other end `signal` is 0.
const char* FatalMessage(int signal);

}  // namespace infobridge
