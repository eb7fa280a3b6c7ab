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

#include "arx/AcDbDxf.h"
#include "arx/AcDbEntities.h"
#include "arx/AcInstall.h"
#include "testsupport/Process.h"
#include "winapi/Registry.h"

namespace fs = std::filesystem;
using lumora::testing::WaitForExit;
using lumora::testing::WaitInFolder;

namespace {

std::string linesOf(const fs::path& file) {
    AcDbDatabase db(false);
    if (arxDxfIn(&db, file.string()) != Acad::eOk) return "unreadable";
    std::string out;
    auto* ms = AcDbBlockTableRecord::cast(db.peek(db.modelSpaceId().handle()));
    for (const auto& id : ms->entityIds())
        if (auto* l = AcDbLine::cast(db.peek(id.handle())))
            out += std::to_string(int(l->endPoint().x)) + "," + std::to_string(int(l->endPoint().y)) + " ";
    return out;
}

pid_t host(const fs::path& dir, const std::vector<std::string>& args, bool window, const std::string& display = "") {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_RDONLY);
    const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(null, 0);
    ::dup2(err, 1);
    ::dup2(err, 2);
    if (!window) ::unsetenv("DISPLAY");
    if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("LUMORA_MACHINE_CONFIG", (dir / "machine").c_str(), 1);
    ::setenv("LUMORA_EDIT_DONE", (dir / "edited.txt").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(CADHOST)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(CADHOST, argv.data());
    ::_exit(127);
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
