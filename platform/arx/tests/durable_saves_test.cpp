// The host's saves of drawings, plots and slides as the durable save makes them: a read-only
// target refused with the reason, what a killed save left removed and named by the next one, a
// drawing of several names told, and every failing call of a save keeping the old files.
#include <gtest/gtest.h>

#include <testsupport/SaveFaults.h>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "arx/AcHost.h"
#include "arx/AcPlot.h"
#include "arx/AcPlotJob.h"
#include "arx/AcSlide.h"
#include "arx_test_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("arx_durable_" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() {
        for (const auto& e : fs::recursive_directory_iterator(path))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms(0755));
        fs::remove_all(path);
    }
};

const char kDrawing[] =
    "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n100\n 21\n50\n 31\n0\n"
    "  0\nENDSEC\n  0\nEOF\n";

// cadhost without a display, run on a script file; its exit status and what it printed.
int cadhost(const std::string& args, const fs::path& dir, std::string& err) {
    const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + CADHOST + " " + args +
                            " </dev/null >out.txt 2>err.txt";
    const int ws = std::system(cmd.c_str());
    err = readAll(dir / "err.txt") + readAll(dir / "out.txt");
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
}

}  // namespace

// A drawing, a plot or a slide whose file (or folder) is read-only is not replaced: the save
// fails with the reason the project save gives, the file stays as it was. As the administrator
// too, whom the system would let write it.
TEST(DurableSaves, ReadOnlyTargetsAreRefusedWithTheReason) {
    Folder f;
    const fs::path drawing = f.path / "d.dxf", locked = f.path / "locked";
    fs::create_directories(locked);
    std::ofstream(drawing, std::ios::binary) << kDrawing;
    std::ofstream(f.path / "plot.png") << "old plot";
    struct Case {
        const char* name;
        std::string args;
        fs::path target;
        const char* reason;
    };
    const Case cases[] = {
        {"drawing over itself", "--quiet --open d.dxf --save d.dxf", drawing, "文件是只读的。请另存为其他文件。"},
        {"drawing into a read-only folder", "--quiet --open d.dxf --save locked/new.dxf", locked / "new.dxf",
         "所在文件夹是只读的。请另存为其他文件。"},
        {"picture", "--quiet --open d.dxf --plot plot.png", f.path / "plot.png", "文件是只读的。请另存为其他文件。"},
        {"PDF into a read-only folder", "--quiet --open d.dxf --plot locked/p.pdf", locked / "p.pdf",
         "所在文件夹是只读的。请另存为其他文件。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(drawing, fs::perms(0444));
        fs::permissions(f.path / "plot.png", fs::perms(0444));
        fs::permissions(locked, fs::perms(0555));
        const std::string before = fs::exists(c.target) ? readAll(c.target) : "";
        std::string err;
        EXPECT_EQ(cadhost(c.args, f.path, err), 1) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_EQ(fs::exists(c.target) ? readAll(c.target) : "", before);
        EXPECT_TRUE(fs::is_empty(locked));
    }
    fs::permissions(locked, fs::perms(0755));
    // In the host, a slide and a drawing saved by a command say the same.
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    std::string why;
    EXPECT_FALSE(arxSaveDrawing(&db, drawing.string(), why));
    EXPECT_EQ(why, "文件是只读的。请另存为其他文件。");
    std::ofstream(f.path / "s.sld") << "old slide";
    fs::permissions(f.path / "s.sld", fs::perms(0444));
    EXPECT_EQ(arxWriteSlideFile(ArxSlide{}, (f.path / "s.sld").string(), &why), Acad::eFileAccessErr);
    EXPECT_EQ(why, "文件是只读的。请另存为其他文件。");
    EXPECT_EQ(readAll(f.path / "s.sld"), "old slide");
}

// A drawing save killed before it put its file in place leaves its temporary beside the drawing;
// the next save there removes it and says so. The child is killed when it has made its
// temporary; one that finished first is run again.
TEST(DurableSaves, AKilledSavesTemporaryIsRemovedByTheNextSave) {
    Folder f;
    const fs::path target = f.path / "facade.dxf";
    std::ofstream(target, std::ios::binary) << kDrawing;
    bool killed = false;
    for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AcDbDatabase db;
            for (int i = 0; i < 20000; ++i) addToModelSpace(db, new AcDbLine({0, double(i), 0}, {100, double(i), 0}));
            std::string why;
            ::_exit(arxSaveDrawing(&db, target.string(), why) ? 0 : 1);
        }
        const bool made = testsupport::WaitForATemporary(f.path, child, "facade.dxf");
        if (made) ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killed = made && WIFSIGNALED(status);
        if (!killed) std::ofstream(target, std::ios::binary | std::ios::trunc) << kDrawing;
    }
    ASSERT_TRUE(killed) << "no save could be killed before it finished";
    const std::vector<std::string> left = testsupport::TemporariesIn(f.path);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(readAll(target), kDrawing);

    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    std::string why, note;
    ASSERT_TRUE(arxSaveDrawing(&db, (f.path / "other.dxf").string(), why, &note)) << why;
    EXPECT_NE(note.find("已删除被中断的运行留下的临时文件"), std::string::npos) << note;
    EXPECT_NE(note.find(left[0]), std::string::npos) << note;
    EXPECT_EQ(testsupport::TemporariesIn(f.path), std::vector<std::string>{});
}

// Two saves of one drawing at once end as each would alone: the second, which removes what killed
// saves left, takes the first's temporary for a running writer's, though the first's memory grows
// while it writes, and both put a whole drawing in place.
TEST(DurableSaves, TwoSavesOfOneDrawingAtOnceBothEndAsAlone) {
    Folder f;
    const fs::path target = f.path / "facade.dxf";
    std::ofstream(target, std::ios::binary) << kDrawing;
    bool overlapped = false;
    for (int attempt = 0; attempt < 20 && !overlapped; ++attempt) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AcDbDatabase db;
            for (int i = 0; i < 20000; ++i) addToModelSpace(db, new AcDbLine({0, double(i), 0}, {100, double(i), 0}));
            std::string why;
            ::_exit(arxSaveDrawing(&db, target.string(), why) ? 0 : 1);
        }
        const bool made = testsupport::WaitForATemporary(f.path, child, "facade.dxf");
        AcDbDatabase db;
        addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
        std::string why, note;
        EXPECT_TRUE(arxSaveDrawing(&db, target.string(), why, &note)) << why;
        EXPECT_EQ(note.find("已删除被中断的运行留下的临时文件"), std::string::npos) << note;
        // Overlapped when the first was still writing as the second had saved.
        int status = 0;
        overlapped = made && ::waitpid(child, &status, WNOHANG) == 0;
        if (overlapped) {
            ASSERT_EQ(::waitpid(child, &status, 0), child);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        AcDbDatabase back(false);
        EXPECT_EQ(arxDxfIn(&back, target.string(), nullptr), Acad::eOk);
    }
    EXPECT_TRUE(overlapped);
    EXPECT_EQ(testsupport::TemporariesIn(f.path), std::vector<std::string>{});
}

// A drawing of two names (a hard link) is saved under the one it was saved by: the other keeps
// the drawing as it was, and the save says so.
TEST(DurableSaves, ASaveThroughOneOfTwoNamesSaysTheOtherKeepsThePreviousDrawing) {
    Folder f;
    const fs::path one = f.path / "one.dxf", two = f.path / "two.dxf";
    std::ofstream(one, std::ios::binary) << kDrawing;
    fs::create_hard_link(one, two);
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    std::string why, note;
    ASSERT_TRUE(arxSaveDrawing(&db, one.string(), why, &note)) << why;
    EXPECT_NE(note.find("另有 1 个文件名 (硬链接)"), std::string::npos) << note;
    EXPECT_EQ(readAll(two), kDrawing);
    EXPECT_NE(readAll(one), kDrawing);
    ASSERT_TRUE(arxSaveDrawing(&db, one.string(), why, &note)) << why;
    EXPECT_EQ(note.find("硬链接"), std::string::npos) << note;  // one file of one name now
}

// Every write, flush, rename and close of a drawing save (its file and its backup), of a plot and
// of a slide fails in turn: the old files stay whole, no temporary is left, the reason is said.
TEST(DurableSaves, EveryFailingCallOfASaveKeepsTheOldFiles) {
    Folder f;
    AcDbDatabase db;
    for (int i = 0; i < 2000; ++i) addToModelSpace(db, new AcDbLine({0, double(i), 0}, {100, double(i), 0}));
    const fs::path drawing = f.path / "d.dxf", bak = f.path / "d.bak";
    const auto reset = [&] {
        std::ofstream(drawing, std::ios::binary | std::ios::trunc) << kDrawing;
        std::ofstream(bak, std::ios::binary | std::ios::trunc) << "older backup";
    };
    reset();
    testsupport::ForEverySaveFault(
        [&] {
            std::string why;
            const bool saved = arxSaveDrawing(&db, drawing.string(), why);
            return testsupport::SaveAttempt{saved, why};
        },
        [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
            if (a.saved) {
                EXPECT_EQ(readAll(bak), kDrawing);
                EXPECT_NE(readAll(drawing).find("AcDbLine"), std::string::npos);
            } else {
                EXPECT_EQ(readAll(drawing), kDrawing);
                const std::string b = readAll(bak);
                EXPECT_TRUE(b == "older backup" || b == kDrawing) << b;  // a new backup only of the old drawing
            }
            reset();
        },
        {f.path});
    for (const char* picture : {"p.png", "p.pdf"}) {
        SCOPED_TRACE(picture);
        const fs::path target = f.path / picture;
        std::ofstream(target) << "old";
        testsupport::ForEverySaveFault(
            [&] {
                ArxPlotReport report;
                const bool pdf = fs::path(picture).extension() == ".pdf";
                const Acad::ErrorStatus es =
                    pdf ? arxPlotPdf(&db, target.string(), {}, &report) : arxPlotPng(&db, target.string(), {}, &report);
                return testsupport::SaveAttempt{es == Acad::eOk, report.error};
            },
            [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
                EXPECT_EQ(readAll(target) == "old", !a.saved);
                std::ofstream(target, std::ios::trunc) << "old";
            },
            {f.path});
    }
    const fs::path slide = f.path / "s.sld";
    std::ofstream(slide) << "old";
    testsupport::ForEverySaveFault(
        [&] {
            std::string why;
            const bool saved = arxWriteSlideFile(ArxSlide{}, slide.string(), &why) == Acad::eOk;
            return testsupport::SaveAttempt{saved, why};
        },
        [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
            EXPECT_EQ(readAll(slide) == "old", !a.saved);
            std::ofstream(slide, std::ios::trunc) << "old";
        },
        {f.path});
}

// A new backup that does not read back as the drawing it keeps replaces neither the drawing nor
// the older backup, which stays byte for byte, and the user is told both are kept.
TEST(DurableSaves, ABackupThatDoesNotReadBackKeepsTheOlderBackup) {
    Folder f;
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    const fs::path drawing = f.path / "d.dxf", bak = f.path / "d.bak";
    std::ofstream(drawing, std::ios::binary) << kDrawing;
    const std::string older("older backup\r\n\0\xff", 16);
    std::ofstream(bak, std::ios::binary) << older;
    arxDxfSetBackupSeam([](const std::string& temporary) { std::ofstream(temporary, std::ios::app) << "x"; });
    std::string why;
    const bool saved = arxSaveDrawing(&db, drawing.string(), why);
    arxDxfSetBackupSeam({});
    EXPECT_FALSE(saved);
    EXPECT_NE(why.find("原文件和原有的备份保持不变"), std::string::npos) << why;
    EXPECT_EQ(readAll(bak), older);
    EXPECT_EQ(readAll(drawing), kDrawing);
    EXPECT_TRUE(testsupport::TemporariesIn(f.path).empty());
    // Without the fault the save makes the backup of the previous drawing.
    ASSERT_TRUE(arxSaveDrawing(&db, drawing.string(), why)) << why;
    EXPECT_EQ(readAll(bak), kDrawing);
}

// The user's own alias file, made from the shipped one on first use: each failing call leaves
// none (the next use makes it) and says why.
TEST(DurableSaves, EveryFailingCallOfTheAliasFileLeavesNone) {
    Folder f;
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", f.path.c_str(), 1);
    testsupport::ForEverySaveFault(
        [&] {
            std::string why;
            const bool made = arxProvideUserAliasFile(&why);
            return testsupport::SaveAttempt{made, why};
        },
        [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
            EXPECT_EQ(fs::exists(arxUserAliasFile()), a.saved);
            fs::remove(arxUserAliasFile());
        },
        {arxUserAliasFile().parent_path()});
    if (before) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

// SAVE over a read-only drawing where the window lends its file dialogs says why and asks for
// another name: the drawing goes there and takes that name; the read-only file stays as it was.
TEST(DurableSaves, SaveOverAReadOnlyDrawingAsksForAnotherName) {
    Folder f;
    const fs::path locked = f.path / "只读.dxf", other = f.path / "另存.dxf";
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    AcApDocument* doc = acDocManager->adoptDatabase(&db, "");
    ASSERT_NE(doc, nullptr);
    ArxEditor& ed = ArxEditor::instance();
    ed.queueAnswers({"SAVEAS", locked.string()});
    ed.runScript();
    ASSERT_EQ(std::string(doc->fileName()), locked.string());
    const std::string before = readAll(locked);
    fs::permissions(locked, fs::perms(0444));
    std::string proposed;
    arxHostUi().chooseFile = [&](const std::string&, bool save, const std::string& name) {
        EXPECT_TRUE(save);
        proposed = name;
        return other.string();
    };
    resbuf dialogs{};
    dialogs.restype = RTSHORT;
    dialogs.resval.rint = 1;
    acedSetVar("FILEDIA", &dialogs);
    ed.clearTranscript();
    ed.queueAnswers({"QSAVE"});
    ed.runScript();
    dialogs.resval.rint = 0;
    acedSetVar("FILEDIA", &dialogs);
    arxHostUi().chooseFile = nullptr;
    EXPECT_NE(ed.transcript().find("文件是只读的。请另存为其他文件。"), std::string::npos) << ed.transcript();
    EXPECT_EQ(proposed, locked.string());
    EXPECT_EQ(std::string(doc->fileName()), other.string());
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(readAll(locked), before);
    acDocManager->closeAll();
}

// Where the window lends its dialogs, every save the user names there insists on a name that may
// be written, as the window's own file dialog does: a module's save dialog, SAVEAS, CLOSE of a
// drawing whose file is read-only, and PLOT to a read-only file each say why and ask again. The
// read-only files stay as they were; a close cancelled there leaves the drawing open and says so.
TEST(DurableSaves, TheWindowAsksAgainForEveryReadOnlyTarget) {
    Folder f;
    const fs::path locked = f.path / "只读.dxf", lockedPlot = f.path / "只读.pdf";
    std::ofstream(locked, std::ios::binary) << kDrawing;
    std::ofstream(lockedPlot, std::ios::binary) << "old plot";
    fs::permissions(locked, fs::perms(0444));
    fs::permissions(lockedPlot, fs::perms(0444));
    std::vector<std::string> told;
    arxWindowHooks().messageBox = [&](const std::string& text, const std::string&, unsigned) {
        told.push_back(text);
        return kArxIdOk;
    };
    // What the dialogs answer, in turn, and what they proposed.
    std::vector<std::string> answers, proposed;
    auto answer = [&](const std::string& p) {
        proposed.push_back(p);
        std::string a = answers.empty() ? std::string() : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return a;
    };
    arxWindowHooks().fileDialog = [&](bool save, const std::string&, const std::string& def, const std::string&,
                                      std::string& chosen) {
        EXPECT_TRUE(save);
        chosen = answer(def);
        return !chosen.empty();
    };
    arxHostUi().chooseFile = [&](const std::string&, bool save, const std::string& name) {
        EXPECT_TRUE(save);
        return answer(name);
    };
    resbuf dialogs{};
    dialogs.restype = RTSHORT;
    dialogs.resval.rint = 1;
    acedSetVar("FILEDIA", &dialogs);
    const std::string readOnly = "文件是只读的。请另存为其他文件。";
    auto toldOf = [&](const fs::path& p) {
        return told.size() == 1 && told[0] == "无法保存到 " + p.string() + ": " + readOnly;
    };

    // A module's save dialog (the toolkit's model files, exports).
    const fs::path model = f.path / "模型.txt";
    answers = {locked.string(), model.string()};
    resbuf rb{};
    ASSERT_EQ(acedGetFileD("保存模型数据文件", "模型", "txt", 1, &rb), RTNORM);
    EXPECT_EQ(std::string(rb.resval.rstring), model.string());
    std::free(rb.resval.rstring);
    EXPECT_EQ(proposed, (std::vector<std::string>{"模型", locked.string()}));
    EXPECT_TRUE(toldOf(locked)) << (told.empty() ? "" : told[0]);

    // SAVEAS.
    AcDbDatabase db;
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {10, 0, 0}));
    AcApDocument* doc = acDocManager->adoptDatabase(&db, "");
    ASSERT_NE(doc, nullptr);
    ArxEditor& ed = ArxEditor::instance();
    const fs::path saved = f.path / "另存.dxf";
    told.clear();
    proposed.clear();
    answers = {locked.string(), saved.string()};
    ed.queueAnswers({"SAVEAS"});
    ed.runScript();
    EXPECT_EQ(std::string(doc->fileName()), saved.string());
    EXPECT_TRUE(toldOf(locked));
    EXPECT_EQ(proposed.at(1), locked.string());

    // PLOT to a read-only file: the dialog comes back, and the plot goes to the name given there.
    const fs::path plotted = f.path / "图.pdf";
    std::vector<std::string> plotFiles = {lockedPlot.string(), plotted.string()};
    int shown = 0;
    arxHostUi().plotDialog = [&](ArxPlotJob& job) {
        if (plotFiles.empty()) return ArxPlotDialogAnswer::kCancel;
        ++shown;
        job.setDevice("PDF file");
        job.choice().file = plotFiles.front();
        plotFiles.erase(plotFiles.begin());
        return ArxPlotDialogAnswer::kPlot;
    };
    told.clear();
    ed.queueAnswers({"PLOT"});
    ed.runScript();
    arxHostUi().plotDialog = nullptr;
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(toldOf(lockedPlot));
    EXPECT_EQ(readAll(plotted).rfind("%PDF", 0), 0u);
    EXPECT_EQ(readAll(lockedPlot), "old plot");

    // CLOSE, saving, of a drawing whose file became read-only: cancelled at the dialog, the
    // drawing stays open and the close says why; then saved under another name, and closed.
    addToModelSpace(db, new AcDbLine({0, 0, 0}, {0, 10, 0}));
    ASSERT_TRUE(db.isModified());
    const std::string before = readAll(saved);
    fs::permissions(saved, fs::perms(0444));
    arxHostUi().askSave = [](const std::string&) { return ArxCloseAnswer::kSave; };
    told.clear();
    answers = {};
    ed.clearTranscript();
    ed.queueAnswers({"CLOSE"});
    ed.runScript();
    EXPECT_TRUE(toldOf(saved));
    EXPECT_EQ(acDocManager->document(&db), doc);
    EXPECT_NE(ed.transcript().find("无法保存: " + saved.string() + " (" + readOnly + ")"), std::string::npos)
        << ed.transcript();
    const fs::path closed = f.path / "关闭前.dxf";
    told.clear();
    answers = {locked.string(), closed.string()};
    ed.queueAnswers({"CLOSE"});
    ed.runScript();
    EXPECT_EQ(told.size(), 2u);  // its own file, then the read-only name given
    EXPECT_EQ(acDocManager->document(&db), nullptr);
    EXPECT_TRUE(fs::exists(closed));
    EXPECT_EQ(readAll(saved), before);
    EXPECT_EQ(readAll(locked), kDrawing);

    dialogs.resval.rint = 0;
    acedSetVar("FILEDIA", &dialogs);
    arxHostUi() = ArxHostUi();
    arxWindowHooks().messageBox = nullptr;
    arxWindowHooks().fileDialog = nullptr;
    acDocManager->closeAll();
}
