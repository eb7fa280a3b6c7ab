// The host's saves of drawings, plots and slides as the durable save makes them: a read-only
// target refused with the reason, what a killed save left removed and named by the next one, a
// drawing of several names told, and every failing call of a save keeping the old files.
#include <gtest/gtest.h>

#include <testsupport/SaveFaults.h>

#include "arx/AcHost.h"
#include "arx/AcPlot.h"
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
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(::inotify_add_watch(watch, f.path.c_str(), IN_CREATE), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AcDbDatabase db;
            for (int i = 0; i < 20000; ++i) addToModelSpace(db, new AcDbLine({0, double(i), 0}, {100, double(i), 0}));
            std::string why;
            ::_exit(arxSaveDrawing(&db, target.string(), why) ? 0 : 1);
        }
        const int ended = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
        ASSERT_GE(ended, 0);
        bool made = false;
        for (bool gone = false; !made && !gone;) {
            pollfd fds[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[0].revents & POLLIN) {
                alignas(inotify_event) char events[4096];
                const ssize_t n = ::read(watch, events, sizeof events);
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    if (e->len && std::string(e->name).rfind("facade.dxf.tmp", 0) == 0) made = true;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            gone = !made && (fds[1].revents & POLLIN);
        }
        if (made) ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(watch);
        ::close(ended);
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
