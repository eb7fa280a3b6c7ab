#pragma once
// The desktop's recovery of a project's unsaved edits, without windows (the desktop's timer and
// its main loop drive it, and so do the tests). While the program is well, a timer writes the
// open project, when it has unsaved edits made since its last recovery file, into the user's
// recovery folder through the durable save, beside a note: what it is (the project's title),
// when it was written, the file it belongs to (none for a project never saved), its writer, and
// the size and mark of the project file, by which a damaged recovery file is told. The file
// goes when the project is saved or closed without unsaved edits, and at the desktop's ordinary
// end; what a killed or failed desktop left is offered at the next start (open / discard /
// keep). The project's own file is never touched.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pylex {

class CPylexDoc;

// The setting of the recovery timer's period in seconds (the system section); 0 turns it off.
inline constexpr const char* kRecoverySecondsKey = "Recovery Seconds";

class ProjectRecovery {
 public:
  // The timer's period when the settings give none: five minutes.
  static constexpr unsigned kDefaultSeconds = 300;
  // |folder|: where the recovery files are ("recovery" in the user's data folder for the desktop).
  explicit ProjectRecovery(std::filesystem::path folder, unsigned periodSeconds = kDefaultSeconds);
  static std::filesystem::path DefaultFolder();
  const std::filesystem::path& Folder() const { return folder_; }

  // The period in seconds (the setting "Recovery Seconds"); 0 turns the timer off.
  void SetPeriod(unsigned seconds) { period_ = seconds; }
  unsigned Period() const { return period_; }

  // Writes now the project of |doc| when it has unsaved edits made since its last recovery file,
  // and removes that file when it has none (saved, or closed unchanged). True when a file was
  // written. For the timer, and for a last write in the main loop at a termination signal.
  bool Write(const CPylexDoc& doc);
  // The timer's tick: Write when the period has passed since the last write (or the start);
  // seconds to the next tick in |nextIn| (-1: the timer is off).
  bool Tick(const CPylexDoc& doc, double* nextIn = nullptr);
  // Removes this process's recovery file: the desktop ends as its user asked.
  void RemoveOwn();

  struct Left {
    std::filesystem::path project, note;  // the recovered project file and its note
    std::string original;                 // the file it belongs to; empty: never saved
    std::string title, written;           // the project's title; when it was written, local time
    std::string damaged;                  // why it cannot be opened; empty when it can
  };
  // What earlier runs left (not those of another desktop still running), oldest first.
  std::vector<Left> Files() const;

  enum class Answer { kOpen, kDiscard, kKeep };
  // The offer of each file left: kOpen makes the recovered project |doc|'s (the file it belongs to
  // opened, the recovered content in place, modified) and removes the file, kDiscard removes it,
  // kKeep keeps it for the next start; a damaged one is not opened: the question says why and
  // kOpen keeps it. Without |ask| the files are named on standard error and kept. Only one project
  // is open at a time: after one is opened, the others are kept. How many were opened.
  int Offer(CPylexDoc& doc, const std::function<Answer(const std::string& question)>& ask);

 private:
  std::filesystem::path folder_;
  unsigned period_;
  std::string base_;           // this process's recovery file, without its extension
  std::uint64_t written_ = 0;  // the mark of what it holds
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The desktop's termination signals (SIGTERM, SIGHUP, SIGINT), taken by main before any thread
// starts, and handed to the window's main loop once it is there: |wake| is called on the thread
// that heard the signal; one that came before it was set is handed over as it is set.
void TakeDesktopTerminationSignals();
void SetTerminationWake(void (*wake)(int signal));

// The desktop's end at a termination signal, in its main loop: a last recovery of the open
// project, its lock released, then the process ends with the signal's status.
[[noreturn]] void EndDesktopBySignal(CPylexDoc& doc, ProjectRecovery& recovery, int signal);

}  // namespace pylex
