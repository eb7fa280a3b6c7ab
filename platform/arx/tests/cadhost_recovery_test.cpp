// What the host keeps of a user's unsaved edits when it ends badly, as the faults come: killed
// (SIGKILL) after an edit and a tick of the recovery timer, a heap fault inside malloc with
// threads running, a termination signal (SIGTERM, SIGHUP), and a recovery file that is itself
// damaged. The host reads its script from a pipe, a line at a time, as a user types; the test
// waits for the files the host writes and for its end, never for a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "arx/AcInstall.h"
#include "testsupport/Faults.h"
#include "testsupport/Process.h"
#include "winapi/Registry.h"

namespace {

namespace fs = std::filesystem;
using lumora::testing::WaitForExit;
using lumora::testing::WaitInFolder;

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string linesOf(const fs::path& file) { return arxTestLinesOf(file); }

class HostRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("arx_recovery_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        recovery = dir / "data" / "Lumora" / "cadhost" / "recovery";
        drawing = dir / "立面.dxf";
        setPeriod(1);
        ASSERT_EQ(run({"--quiet", "--save", drawing.string()}, "LINE\n0,0\n10,0\n\n"), 0) << said();
        saved = readFile(drawing);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The recovery timer's period, the user's setting.
    void setPeriod(unsigned seconds) {
        winapi::Registry user(dir / "config" / "Lumora" / "registry.txt");
        ASSERT_TRUE(
            user.setValue(arxThisInstallation().keyPath(), "RecoverySeconds", winapi::RegistryValue::dword(seconds)));
    }

    // Starts the host with the sample module and the drawing, its script on a pipe (script "-").
    pid_t start(std::vector<std::string> args) {
        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return -1;
        args.insert(args.begin(), {"--quiet", "--load", ARX_SAMPLE_MODULE, "--open", drawing.string()});
        args.push_back("-");
        const pid_t pid = spawn(args, in[0]);
        ::close(in[0]);
        script = in[1];
        return pid;
    }
    void send(const std::string& lines) {
        ASSERT_EQ(::write(script, lines.data(), lines.size()), ssize_t(lines.size()));
    }
    // Runs the host to its end with |lines| as its script; its exit status (128 + n: signal n).
    int run(std::vector<std::string> args, const std::string& lines) {
        int in[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return -1;
        args.push_back("-");
        const pid_t pid = spawn(args, in[0]);
        ::close(in[0]);
        if (::write(in[1], lines.data(), lines.size()) != ssize_t(lines.size())) return -1;
        ::close(in[1]);
        return statusOf(WaitForExit(pid));
    }
    static int statusOf(int ws) { return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws); }
    std::string said() const { return readFile(dir / "err.txt"); }

    // The recovery notes the host left.
    std::vector<fs::path> notes() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(recovery, ec))
            if (e.path().extension() == ".txt") out.push_back(e.path());
        return out;
    }
    // Waits until a recovery file holds |lines| (the host writes it on its timer).
    bool recoveryHolds(const std::string& lines, pid_t pid) {
        return WaitInFolder(
            recovery,
            [&] {
                for (const fs::path& n : notes())
                    if (linesOf(fs::path(n).replace_extension(".dxf")) == lines) return true;
                return false;
            },
            pid);
    }
    // The next start takes the offer: the recovered drawing is saved to |out|.
    int openRecovered(const fs::path& out) {
        return run({"--quiet", "--recovery", "open", "--save", out.string()}, "");
    }

    fs::path dir, recovery, drawing;
    std::string saved;
    int script = -1;

private:
    pid_t spawn(const std::vector<std::string>& args, int stdinFd) {
        return arxTestStartHost(CADHOST, dir, args, stdinFd, "");
    }
};

// Killed after an edit and a tick of the timer: the next start offers the edit, and opened it is
// the drawing with its edit, saved where asked; the drawing's own file was never touched.
TEST_F(HostRecovery, AKilledHostLeavesTheEditOfTheLastTick) {
    const pid_t host = start({});
    ASSERT_GT(host, 0);
    send("LINE\n0,0\n0,50\n\n");
    ASSERT_TRUE(recoveryHolds("10,0 0,50 ", host)) << said();
    ::kill(host, SIGKILL);
    EXPECT_EQ(statusOf(WaitForExit(host)), 128 + SIGKILL);
    ::close(script);
    EXPECT_EQ(readFile(drawing), saved);

    const std::vector<fs::path> left = notes();
    ASSERT_EQ(left.size(), 1u);
    const std::string note = readFile(left[0]);
    for (const std::string& says :
         {std::string("\ntitle=立面.dxf\n"), "\nfile=" + drawing.string() + "\n", std::string("\nwritten=20")})
        EXPECT_NE(note.find(says), std::string::npos) << says << "\n" << note;
    // Without an answer the next start names the file and keeps it.
    EXPECT_EQ(run({"--quiet"}, ""), 0) << said();
    EXPECT_NE(said().find(fs::path(left[0]).replace_extension(".dxf").string()), std::string::npos) << said();
    EXPECT_EQ(notes().size(), 1u);
    const fs::path out = dir / "recovered.dxf";
    EXPECT_EQ(openRecovered(out), 0) << said();
    EXPECT_EQ(linesOf(out), "10,0 0,50 ");
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(readFile(drawing), saved);
}

// A heap fault inside malloc, with the module's threads and the host's running: the host ends at
// once with its status 70 (the wait for its end gives up on a host that hangs, and kills it), and
// the edit of the last tick is offered; an edit after it was never written.
TEST_F(HostRecovery, AHeapFaultInAThreadedHostEndsItAndTheLastTickIsOffered) {
    if (!lumora::testing::kHeapFaultReachesMalloc) GTEST_SKIP() << "the sanitizer's allocator serves this build";
    const pid_t host = start({});
    ASSERT_GT(host, 0);
    send("LINE\n0,0\n0,60\n\n");
    ASSERT_TRUE(recoveryHolds("10,0 0,60 ", host)) << said();
    setPeriod(0);  // no tick more: what the fault finds is the last tick's
    send("LINE\n0,0\n70,0\n\nHEAPFAULT\n");
    EXPECT_EQ(statusOf(WaitForExit(host)), 70) << said();
    ::close(script);
    EXPECT_NE(said().find("非常对不起！程序发生未知严重错误！"), std::string::npos) << said();
    EXPECT_EQ(readFile(drawing), saved);
    setPeriod(1);
    const fs::path out = dir / "recovered.dxf";
    EXPECT_EQ(openRecovered(out), 0) << said();
    EXPECT_EQ(linesOf(out), "10,0 0,60 ");
}

// SIGTERM or SIGHUP (a logout, a closed terminal) with the timer's next tick far off: the main
// loop writes a last recovery with every edit, and the host ends with the signal's status.
TEST_F(HostRecovery, ATerminatedHostWritesALastRecoveryAndEndsWithTheSignal) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        setPeriod(3600);
        const pid_t host = start({});
        ASSERT_GT(host, 0);
        // An unknown command is said on standard error under --quiet: the edit before it is done.
        send("LINE\n0,0\n0,80\n\nEDITED\n");
        ASSERT_TRUE(WaitInFolder(
            dir, [&] { return said().find("EDITED") != std::string::npos; }, host))
            << said();
        EXPECT_TRUE(notes().empty());
        ::kill(host, sig);
        EXPECT_EQ(statusOf(WaitForExit(host)), 128 + sig) << said();
        ::close(script);
        EXPECT_EQ(readFile(drawing), saved);
        const fs::path out = dir / "recovered.dxf";
        EXPECT_EQ(openRecovered(out), 0) << said();
        EXPECT_EQ(linesOf(out), "10,0 0,80 ");
        fs::remove(dir / "err.txt");
    }
}

// A recovery file damaged since it was written (cut short, changed) is refused with the reason
// and kept until the user discards it; the drawing's own file is untouched. An ordinary end
// removes the host's own recovery files.
TEST_F(HostRecovery, ADamagedRecoveryFileIsRefusedWithTheReason) {
    const pid_t host = start({});
    ASSERT_GT(host, 0);
    send("LINE\n0,0\n0,90\n\n");
    ASSERT_TRUE(recoveryHolds("10,0 0,90 ", host)) << said();
    ::kill(host, SIGKILL);
    WaitForExit(host);
    ::close(script);
    const fs::path note = notes().at(0), dxf = fs::path(note).replace_extension(".dxf");
    const std::string whole = readFile(dxf);
    struct Case {
        std::string bytes, reason;
    } cases[] = {
        {whole.substr(0, whole.size() / 2), "与写入时的 " + std::to_string(whole.size()) + " 字节不符"},
        {std::string(whole).replace(whole.find("AcDbLine"), 8, "AcDbLin_"), "文件内容与写入时不符"},
    };
    for (const auto& c : cases) {
        std::ofstream(dxf, std::ios::binary | std::ios::trunc) << c.bytes;
        fs::remove(dir / "err.txt");
        EXPECT_EQ(openRecovered(dir / "out.dxf"), 0) << said();
        EXPECT_NE(said().find("已损坏, 不能打开: "), std::string::npos) << said();
        EXPECT_NE(said().find(c.reason), std::string::npos) << said();
        EXPECT_TRUE(fs::exists(dxf) && fs::exists(note));
        EXPECT_EQ(readFile(drawing), saved);
    }
    EXPECT_EQ(run({"--quiet", "--recovery", "discard"}, ""), 0) << said();
    EXPECT_TRUE(notes().empty());

    // An ordinary end after a tick leaves nothing behind.
    const pid_t ends = start({});
    send("LINE\n0,0\n0,95\n\n");
    ASSERT_TRUE(recoveryHolds("10,0 0,95 ", ends)) << said();
    ::close(script);
    EXPECT_EQ(statusOf(WaitForExit(ends)), 0) << said();
    EXPECT_TRUE(notes().empty());
}

}  // namespace
