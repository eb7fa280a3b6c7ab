// What a fatal error of the host leaves of the drawings that had unsaved edits, and the offer of
// them at the next start. The drawings' own files are not touched: each drawing of the open
// documents with unsaved edits is written as DXF into the user's recovery folder
// ($XDG_DATA_HOME/Lumora/cadhost/recovery), beside a note of the file it belongs to (none for a
// drawing never saved) and its title.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

std::filesystem::path arxRecoveryFolder();

// For the last resort: writes every open drawing with unsaved edits; how many were written. It
// writes what the writer makes of each drawing as it stands, without the save's read-back.
int arxSaveRecoveryFiles();

struct ArxRecoveryFile {
    std::filesystem::path drawing, note;  // the recovered DXF and its note
    std::string original;                 // the file the drawing belongs to; empty: never saved
    std::string title;                    // as the window's title showed it
};
// What the last fatal errors left, oldest first.
std::vector<ArxRecoveryFile> arxRecoveryFiles();

// What the next start answers for each recovery file.
enum class ArxRecoveryAnswer { kOpen, kDiscard, kKeep };
// The offer of each file left: `ask` is given the question and answers kOpen (the drawing opens
// as the one it belongs to, with its unsaved edits, and the file goes), kDiscard (the file goes)
// or kKeep. Without `ask` (a run without a window) the files are named on standard error and kept
// for the next start with a window. How many drawings were opened.
int arxOfferRecovery(const std::function<ArxRecoveryAnswer(const std::string& question)>& ask);
