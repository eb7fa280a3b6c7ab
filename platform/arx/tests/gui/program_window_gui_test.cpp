// The program as a user starts it: its window comes from its window module, and only a run that
// opens the window has the window toolkit's libraries in the process. Two small modules tell: one
// writes whether the toolkit is there when the drawing is loaded, the other closes the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/Process.h"

namespace fs = std::filesystem;
using lumora::testing::Quoted;
using lumora::testing::ShellRun;

namespace {

std::string firstLine(const fs::path& p) {
    std::ifstream f(p);
    std::string line;
    std::getline(f, line);
    return line;
}

TEST(ProgramWindow, TheToolkitIsLoadedOnlyWhenTheWindowOpens) {
    const fs::path dir = fs::temp_directory_path() / ("arx_program_window_" + std::to_string(::getpid()));
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "machine");
    std::ofstream(dir / "a.dxf")
        << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDSEC\n0\nEOF\n";
    // No toolkit module the user registered is loaded at the start: the settings are the test's own.
    const std::string env = "HOME=" + Quoted(dir / "home") + " XDG_CONFIG_HOME=" + Quoted(dir / "home" / ".config") +
                            " XDG_DATA_HOME=" + Quoted(dir / "home" / ".local") +
                            " LUMORA_MACHINE_CONFIG=" + Quoted(dir / "machine");
    const std::string open = std::string(" --open ") + Quoted(dir / "a.dxf") + " --load " + Quoted(TOOLKIT_PROBE);

    const auto script =
        ShellRun("env -u DISPLAY -u WAYLAND_DISPLAY " + env + " LUMORA_TOOLKIT_PROBE=" + Quoted(dir / "script.txt") +
                 " " + CADHOST + " --quiet" + open + " - </dev/null");
    EXPECT_TRUE(script.ok()) << script.said();
    EXPECT_EQ(firstLine(dir / "script.txt"), "no toolkit");

    const auto window = ShellRun("env " + env + " LUMORA_TOOLKIT_PROBE=" + Quoted(dir / "window.txt") + " " + CADHOST +
                                 open + " --load " + Quoted(WINDOW_CLOSER) + " </dev/null");
    EXPECT_TRUE(window.ok()) << window.said();
    EXPECT_EQ(firstLine(dir / "window.txt"), "toolkit");
    fs::remove_all(dir);
}

}  // namespace
