// The program's command line as a user meets it: its help, and what it does without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs cadhost in a child process with no display (unless `env` gives one) and standard input
// empty; its two output streams are kept apart.
Outcome cadhost(const std::string& args, const std::string& env = "") {
    fs::path dir = fs::temp_directory_path() / ("arx_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string cmd = "cd " + dir.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY " + env + " " + CADHOST + " " +
                      args + " </dev/null >out.txt 2>err.txt";
    Outcome r;
    int ws = std::system(cmd.c_str());
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    r.out = readFile(dir / "out.txt");
    r.err = readFile(dir / "err.txt");
    fs::remove_all(dir);
    return r;
}

TEST(CadhostCommandLine, WithoutADisplayOnlyTheWindowIsRefused) {
    struct Case {
        const char* args;
        const char* env;
        int status;
    } cases[] = {
        {"", "", 3},
        {"--open a.dxf --load m.so --quiet", "", 3},  // still the window: refused before opening
        {"", "WAYLAND_DISPLAY=", 3},                 // set but empty is no display
        {"", "DISPLAY=:9876", 3},                    // an X display nobody serves
        {"--quiet -", "", 0},                        // script mode needs none
        {"--quiet --save out.dxf", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("args: ") + c.args + " env: " + c.env);
        Outcome r = cadhost(c.args, c.env);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 3) {
            EXPECT_NE(r.err.find("需要图形显示"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("--help"), std::string::npos);
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(CadhostCommandLine, HelpListsEveryModeAndOption) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        Outcome r = cadhost(flag);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const char* word : {"窗口", "脚本", "登记", "--open", "--load", "--save", "--plot", "--quiet", "--register",
                                 "--unregister", "--help", "DISPLAY", "LUMORA_MACHINE_CONFIG", "退出状态"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
    // A wrong argument gets the short form on standard error, not the help.
    Outcome bad = cadhost("--no-such-option");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("用法"), std::string::npos);
}

// --register writes the machine's store wherever the user runs it from (a private HOME changes
// nothing): it says which file it wrote and how another folder is chosen; a store it cannot
// write is named with the same advice.
TEST(CadhostCommandLine, RegisterSaysWhereItWroteAndHowToWriteElsewhere) {
    const fs::path dir = fs::temp_directory_path() / ("arx_cli_register_" + std::to_string(::getpid()));
    fs::create_directories(dir / "home");
    const std::string env = "HOME=" + (dir / "home").string() + " LUMORA_MACHINE_CONFIG=" + (dir / "machine").string();
    const std::string store = (dir / "machine" / "registry.txt").string();
    Outcome r = cadhost("--register", env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("已写入安装记录: " + store), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("LUMORA_MACHINE_CONFIG"), std::string::npos) << r.out;
    EXPECT_NE(readFile(store).find("cadhost"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir / "home"));
    r = cadhost("--unregister", env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("已删除安装记录: " + store), std::string::npos) << r.out;

    // A folder that cannot be made (its parent is a file).
    std::ofstream(dir / "file") << "x";
    r = cadhost("--register", "LUMORA_MACHINE_CONFIG=" + (dir / "file" / "machine").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("无法修改安装记录"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find((dir / "file" / "machine" / "registry.txt").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("LUMORA_MACHINE_CONFIG"), std::string::npos) << r.err;
    fs::remove_all(dir);
}

// MENULOAD that refuses its file (nested deeper than the reader allows, or missing) ends the
// script with a failing status and says why on standard error under --quiet; a menu it can
// read leaves the status at 0.
TEST(CadhostCommandLine, AScriptWhoseMenuIsRefusedFails) {
    fs::path dir = fs::temp_directory_path() / ("arx_cli_menu_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto menu = [](int depth) {
        std::string text = "***MENUGROUP=Deep\n***POP1\n[深]\n";
        for (int i = 0; i < depth; ++i) text += "ID_S" + std::to_string(i) + " [->层" + std::to_string(i) + "]\n";
        return text + "ID_LEAF [叶]^C^CLINE\n";
    };
    struct Case {
        int depth;  // -1: no menu file at all
        int status;
        std::string reason;
    } cases[] = {
        {65, 1, "菜单文件的子菜单嵌套超过 64 层: "},
        {-1, 1, "无法打开菜单文件: "},
        {64, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const fs::path mnu = dir / ("deep" + std::to_string(c.depth) + ".mnu");
        if (c.depth >= 0) std::ofstream(mnu, std::ios::binary) << menu(c.depth);
        const fs::path script = dir / "menu.scr";
        std::ofstream(script, std::ios::binary | std::ios::trunc) << "MENULOAD\n" << mnu.string() << "\n";
        Outcome r = cadhost("--quiet " + script.string());
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.reason.empty()) EXPECT_EQ(r.err, "");
        else EXPECT_NE(r.err.find(c.reason + mnu.string()), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

}  // namespace
