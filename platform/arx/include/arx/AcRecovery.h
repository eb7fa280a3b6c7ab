// The drawings' unsaved edits kept while the host is well, and the offer of them at the next
// start. A recovery timer writes each open drawing touched since its last recovery file into the
// user's recovery folder ($XDG_DATA_HOME/Lumora/cadhost/recovery) through the durable save, as
// DXF beside a note: what it is (the drawing's title), when it was written, the file it belongs
// to (none for a drawing never saved), its writer and the size and mark of the DXF, by which a
// damaged recovery file is told. A drawing's recovery file goes when it is saved or closed
// without unsaved edits, and every one of the host's own at its ordinary end; what a killed or
// failed host left stays for the next start. The drawings' own files are never touched.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

std::filesystem::path arxRecoveryFolder();

// The recovery timer's period in seconds: the value "RecoverySeconds" under the host's key in the
// user's registry store, 300 (five minutes) when it is not set; 0 turns the timer off.
unsigned arxRecoveryPeriod();

// Writes now a recovery file for every open drawing touched since its last one, and removes those
// of drawings saved since; how many were written. For the timer, and for a last write at a
// termination signal in the main loop; never from a signal handler.
int arxSaveRecoveryFiles();
// The timer's tick: arxSaveRecoveryFiles when the period has passed since the last write (or the
// first tick); how many were written. Seconds until the next write are left in |nextIn| (-1: the
// timer is off).
int arxRecoveryTick(double* nextIn = nullptr);
// Removes every recovery file this process wrote: the host ends as its user asked.
void arxRemoveOwnRecoveryFiles();

struct ArxRecoveryFile {
    std::filesystem::path drawing, note;  // the recovered DXF and its note
    std::string original;                 // the file the drawing belongs to; empty: never saved
    std::string title;                    // as the window's title showed it
    std::string written;                  // when it was written, local time
    std::string damaged;                  // why it cannot be opened; empty when it can
};
// What earlier runs left (not those of another host still running), oldest first.
std::vector<ArxRecoveryFile> arxRecoveryFiles();

// What the next start answers for each recovery file.
enum class ArxRecoveryAnswer { kOpen, kDiscard, kKeep };
// The offer of each file left: `ask` is given the question and answers kOpen (the drawing opens
// as the one it belongs to, with its unsaved edits, and the file goes), kDiscard (the file goes)
// or kKeep. A damaged one is not opened: the question says why, and kOpen keeps it. Without `ask`
// (a run without a window) the files are named on standard error and kept for the next start with
// a window. How many drawings were opened.
int arxOfferRecovery(const std::function<ArxRecoveryAnswer(const std::string& question)>& ask);
