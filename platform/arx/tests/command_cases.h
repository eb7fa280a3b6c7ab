// What the tests of the host's commands share: a case is a drawing set up by script lines (and
// code, for what no command draws), a command with its answers, and the lines ezdxf must read
// in the saved drawing afterwards. Each command must be one step: U brings the drawing back as
// it was set up, REDO as the command left it.
#pragma once

#include <gtest/gtest.h>
#include <testsupport/Process.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

namespace cases {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    std::vector<std::string> setup;    // drawn first
    std::vector<std::string> command;  // the command and its answers
    std::vector<std::string> facts;    // each a part of one line ezdxf reads (ezdxf_facts.py)
    std::vector<std::string> absent = {};  // parts no line may hold
    std::function<void(AcDbDatabase&)> prepare = {};  // before the setup
};

inline void type(const std::vector<std::string>& lines) {
    ArxEditor::instance().queueAnswers(lines);
    ArxEditor::instance().runScript();
}

// The drawing as its file holds it, but for handles and the header: the writer numbers what the
// database does not hold (table heads, block ends) from the handle seed, which undo does not
// take back, nor the header's current values a command sets (TEXT's TEXTSIZE).
inline std::string drawing(AcDbDatabase& db) {
    std::string dxf;
    arxDxfWrite(&db, dxf);
    const size_t classes = dxf.find("\n  0\nSECTION\n  2\nCLASSES");
    if (classes != std::string::npos) dxf.erase(0, classes + 1);
    std::istringstream in(dxf);
    std::string out, code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        const std::string c = code.substr(code.find_first_not_of(' ') == std::string::npos ? 0 : code.find_first_not_of(' '));
        if (c == "5" || c == "105" || c == "330" || c == "340" || c == "350" || c == "360") value = "#";
        out += c + "\n" + value + "\n";
    }
    return out;
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("arx_cmd_" + std::to_string(::getpid()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// ezdxf's lines for each file, read in one run.
inline std::map<std::string, std::vector<std::string>> ezdxfFacts(const std::vector<std::string>& files) {
    std::string args = LUMORA_TEST_DATA_DIR "/ezdxf_facts.py";
    for (const auto& f : files) args += " " + lumora::testing::Quoted(f);
    const auto read = lumora::testing::RunPython(args);
    EXPECT_TRUE(read.ok()) << read.said();
    std::istringstream out(read.out);
    std::map<std::string, std::vector<std::string>> facts;
    std::string current;
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("== ", 0) == 0) current = line.substr(3);
        else facts[current].push_back(line);
    }
    return facts;
}

// Runs every case on a drawing of its own, checks that its command is one step U and REDO
// take back and put back, saves it and checks what ezdxf reads there.
inline void run(const std::vector<Case>& list) {
    TempDir dir;
    ArxEditor& ed = ArxEditor::instance();
    std::vector<std::string> files;
    std::vector<std::string> transcripts;
    for (size_t i = 0; i < list.size(); ++i) {
        const Case& c = list[i];
        AcDbDatabase db;
        ed.setDatabase(&db);
        ed.clearFailures();
        if (c.prepare) c.prepare(db);
        type(c.setup);
        const std::string before = drawing(db);
        const int steps = db.numUndoGroups();
        const size_t from = ed.transcript().size();
        type(c.command);
        transcripts.push_back(ed.transcript().substr(from));
        EXPECT_EQ(ed.pendingAnswers(), 0u) << c.what << "\n" << transcripts.back();
        ed.clearAnswers();
        const std::string after = drawing(db);
        EXPECT_NE(after, before) << c.what << ": the command changed nothing\n" << transcripts.back();
        EXPECT_EQ(db.numUndoGroups(), steps + 1) << c.what << ": not one step";
        type({"U"});
        EXPECT_EQ(drawing(db), before) << c.what << ": U did not bring the drawing back";
        type({"REDO"});
        EXPECT_EQ(drawing(db), after) << c.what << ": REDO did not put the command's work back";
        const fs::path file = dir.path / ("case" + std::to_string(i) + ".dxf");
        EXPECT_EQ(db.dxfOut(file.string().c_str()), Acad::eOk);
        files.push_back(file.string());
        ed.setDatabase(nullptr);
    }
    lumora::testing::OutsideChecks outside;
    if (!outside.pythonModule("ezdxf")) return;
    auto facts = ezdxfFacts(files);
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& lines = facts[files[i]];
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        EXPECT_NE(std::find(lines.begin(), lines.end(), "errors 0"), lines.end()) << list[i].what << "\n" << all;
        for (const auto& f : list[i].facts)
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(f) != std::string::npos; }))
                << list[i].what << ": no line with\n  " << f << "\nezdxf reads:\n" << all << "command line:\n" << transcripts[i];
        for (const auto& f : list[i].absent)
            EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(f) != std::string::npos; }))
                << list[i].what << ": a line with " << f << "\n" << all;
    }
}

}  // namespace cases
