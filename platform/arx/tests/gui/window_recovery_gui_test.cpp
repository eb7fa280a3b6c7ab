// The host's window told to end (SIGTERM, SIGHUP: a logout, a closed terminal) with an unsaved
// edit and the recovery timer's next tick far off: its main loop writes a last recovery and the
// host ends with the signal's status; the next start opens the edit. The test waits for the
// module's word that the edit is made and for the host's end, never for a time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../HostRun.h"
#include "arx/AcInstall.h"
#include "testsupport/Process.h"
#include "winapi/Registry.h"

namespace fs = std::filesystem;
using lumora::testing::WaitForExit;
using lumora::testing::WaitInFolder;

namespace {

std::string linesOf(const fs::path& file) { return arxTestLinesOf(file); }

// The host with the test's display, or with |display|, or none when it is not |window|.
pid_t host(const fs::path& dir, const std::vector<std::string>& args, bool window, const std::string& display = "") {
    return arxTestStartHost(CADHOST, dir, args, -1, window ? (display.empty() ? "-" : display) : "",
                            {{"LUMORA_EDIT_DONE", (dir / "edited.txt").string()}});
}

TEST(WindowRecovery, ATerminatedWindowWritesALastRecoveryAndEndsWithTheSignal) {
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        const fs::path dir = fs::temp_directory_path() / ("arx_window_recovery_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "machine");
        winapi::Registry user(dir / "config" / "Lumora" / "registry.txt");
        ASSERT_TRUE(
            user.setValue(arxThisInstallation().keyPath(), "RecoverySeconds", winapi::RegistryValue::dword(3600)));
        const fs::path drawing = dir / "a.dxf";
        std::ofstream(drawing)
            << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n";

        const pid_t window = host(dir, {"--open", drawing.string(), "--load", WINDOW_EDIT}, true);
        ASSERT_TRUE(WaitInFolder(
            dir, [&] { return fs::exists(dir / "edited.txt"); }, window));
        ::kill(window, sig);
        const int ws = WaitForExit(window);
        std::ifstream err(dir / "err.txt");
        const std::string said((std::istreambuf_iterator<char>(err)), {});
        EXPECT_TRUE(WIFSIGNALED(ws) && WTERMSIG(ws) == sig) << ws << "\n" << said;

        const fs::path out = dir / "recovered.dxf";
        const int next = WaitForExit(host(dir, {"--quiet", "--recovery", "open", "--save", out.string()}, false));
        EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << next;
        EXPECT_EQ(linesOf(out), "5,0 0,40 ");
        fs::remove_all(dir);
    }
}

// The X server gone under the window (its server ended): the host writes its drawings and ends
// with status 1, saying why. The test's own server tells its display when it is ready.
TEST(WindowRecovery, ALostDisplayLeavesARecovery) {
    const fs::path dir = fs::temp_directory_path() / ("arx_display_lost_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "machine");
    const fs::path drawing = dir / "a.dxf";
    std::ofstream(drawing) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n0\n0\nENDSEC\n0\nEOF\n";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1024x768x24",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    for (char c; ::read(ready[0], &c, 1) == 1 && c != '\n';) number += c;
    ::close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";

    const pid_t window = host(dir, {"--open", drawing.string(), "--load", WINDOW_EDIT}, true, ":" + number);
    ASSERT_TRUE(WaitInFolder(
        dir, [&] { return fs::exists(dir / "edited.txt"); }, window));
    ::kill(server, SIGKILL);
    WaitForExit(server);
    const int ws = WaitForExit(window);
    std::ifstream err(dir / "err.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), {});
    EXPECT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 1) << ws << "\n" << said;
    EXPECT_NE(said.find("与图形显示的连接已断开"), std::string::npos) << said;

    const fs::path out = dir / "recovered.dxf";
    const int next = WaitForExit(host(dir, {"--quiet", "--recovery", "open", "--save", out.string()}, false));
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0) << next;
    EXPECT_EQ(linesOf(out), "5,0 0,40 ");
    fs::remove_all(dir);
}

}  // namespace
