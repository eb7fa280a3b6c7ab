// Reads arbitrary bytes as a cadhost script and runs it on an empty drawing, as `cadhost
// script.scr` does: every line is either a command or the answer to a prompt, and the run ends
// with every line taken. Commands that reach outside the drawing (files, modules, menus, other
// drawings) are left out, so a generated script cannot write or load anything.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "arx/AcDb.h"
#include "arx/AcEd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool confined = [] {
        for (const char* name : {"MSLIDE", "NEW", "OPEN", "CLOSE", "SAVEAS", "QSAVE", "SAVE", "ARXLOAD", "ARXUNLOAD",
                                 "MENULOAD", "MENUUNLOAD"})
            acedRegCmds()->removeCmd("ACAD_MAIN", name);
        return true;
    }();
    (void)confined;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> lines = arxScriptLines(in);
    // One line per line end, and a last line without one.
    size_t ends = 0;
    for (size_t i = 0; i < size; ++i) ends += data[i] == '\n';
    if (lines.size() != ends + (size > 0 && data[size - 1] != '\n')) std::abort();

    AcDbDatabase db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setDatabase(&db);
    ed.clearTranscript();
    ed.clearFailures();
    ed.clearAnswers();
    ed.queueAnswers(lines);
    ed.runScript();
    // A prompt that returned without taking its answer, or a command left running, would make
    // the next script's lines answer the wrong questions.
    if (ed.pendingAnswers() != 0 || ed.busy() || ed.commandActive()) std::abort();
    ed.setDatabase(nullptr);
    ed.clearTranscript();
    return 0;
}
