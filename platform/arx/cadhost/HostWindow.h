#pragma once
// How the program enters its window, a module of its own (libcadhostwindow.so beside it): only a
// run that opens the window loads it and, with it, the window toolkit's libraries. A script, a
// save or a plot starts without them.
#include <atomic>
#include <string>
#include <vector>

class AcDbDatabase;

namespace cadhost {

inline constexpr const char kWindowModule[] = "libcadhostwindow.so";
inline constexpr const char kRunWindowSymbol[] = "cadhost_run_window";

// What the window takes from the program when it starts.
struct WindowStart {
    AcDbDatabase* db = nullptr;
    std::string open;                  // the drawing to read, if any, once the modules are loaded
    std::vector<std::string> modules;  // loaded when the window shows
    bool (*openDrawing)(AcDbDatabase& db, const std::string& path) = nullptr;  // the reasons said
    void (*endSession)() = nullptr;  // the drawings, then the modules, as the window ends
    bool openFailed = false;         // the drawing could not be read: the window did not stay
    // A termination signal (SIGTERM, SIGHUP, SIGINT) arrived: the window's main loop then calls
    // endBySignal, which writes a last recovery and ends the process with the signal's status.
    // The window sets |wake| (called from the thread that heard the signal) to reach its loop.
    void (*endBySignal)() = nullptr;
    std::atomic<void (*)()>* wake = nullptr;
    bool (*signalPending)() = nullptr;  // one arrived before the window set |wake|
    // The display was lost: a last recovery, then the process ends (status 1).
    void (*displayLost)() = nullptr;
};

// Runs the window until it closes; returns the toolkit's exit status.
using RunWindowFunction = int (*)(int argc, char** argv, WindowStart& start);

}  // namespace cadhost

extern "C" int cadhost_run_window(int argc, char** argv, cadhost::WindowStart& start);
