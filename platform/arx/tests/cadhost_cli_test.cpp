// The program's command line as a user meets it: its help, and what it does without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"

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

// A missing script is the script's failure, said once, every time (it used to end in a double
// free as the drawing went at exit).
TEST(CadhostCommandLine, AMissingScriptFailsWithItsMessage) {
    for (int i = 0; i < 5; ++i) {
        Outcome r = cadhost("nosuch.scr");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "无法打开脚本: nosuch.scr\n");
    }
}

// --save says when it writes another version than the one read (R12, which it writes as 2007),
// as SAVE does; an empty drawing
// has nothing to plot, in words.
TEST(CadhostCommandLine, SaveNamesTheVersionWrittenAndAnEmptyPlotSaysWhy) {
    fs::path dir = fs::temp_directory_path() / ("arx_cli_save_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path r12 = dir / "r12.dxf";
    std::ofstream(r12, std::ios::binary)
        << "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nEOF\n";
    Outcome r = cadhost("--quiet --open " + r12.string() + " --save " + (dir / "out.dxf").string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("图形以 R2007 (AC1021) 格式保存, 打开时为 R12 (AC1009)"), std::string::npos) << r.err;
    Outcome plot = cadhost("--quiet --plot " + (dir / "empty.pdf").string());
    EXPECT_EQ(plot.status, 1);
    EXPECT_NE(plot.err.find("图形中没有可打印的对象"), std::string::npos) << plot.err;
    EXPECT_EQ(plot.err.find("eInvalid"), std::string::npos) << plot.err;
    fs::remove_all(dir);
}

// A drawing the host cannot keep whole (here two objects of one handle: one of them gets a new
// handle) says so on opening, and its file is replaced only once the user said yes: --save over
// it is refused with the reason, a script's SAVE asks and takes its answer.
TEST(CadhostCommandLine, ADrawingThatCannotBeKeptWholeIsSavedOverOnlyWhenTheUserSaysSo) {
    fs::path dir = fs::temp_directory_path() / ("arx_cli_lost_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "twice.dxf";
    const std::string text =
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1024\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
        "  0\nLINE\n  5\n2A\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
        "  0\nLINE\n  5\n2A\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n1\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    auto reset = [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << text; };
    reset();
    Outcome refused = cadhost("--quiet --open " + file.string() + " --save " + file.string());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("1 个对象的句柄缺失或重复"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("覆盖原文件须经确认"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(file), text);
    // Saved elsewhere it goes ahead.
    Outcome elsewhere = cadhost("--quiet --open " + file.string() + " --save " + (dir / "other.dxf").string());
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
    EXPECT_TRUE(fs::exists(dir / "other.dxf"));

    struct Case {
        const char* answer;
        bool replaced;
    } cases[] = {{"N", false}, {"", false}, {"Y", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        reset();
        const fs::path script = dir / "save.scr";
        std::ofstream(script, std::ios::binary | std::ios::trunc) << "SAVE\n" << c.answer << "\n";
        Outcome r = cadhost("--open " + file.string() + " " + script.string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("仍要保存并覆盖原文件吗? [是(Y)/否(N)] <否>"), std::string::npos) << r.out;
        EXPECT_EQ(readFile(file) != text, c.replaced);
        if (!c.replaced) {
            EXPECT_NE(r.out.find("未保存, 原文件保持不变"), std::string::npos) << r.out;
        }
    }
    fs::remove_all(dir);
}

std::string linesOf(const fs::path& file) { return arxTestLinesOf(file); }

// A module's command that throws ends there, said with its name, and the script goes on (its
// status 1 for the failure). One that faults ends the host at once with status 70, in the
// desktop's words, the drawing's file untouched (what the recovery timer keeps of the edits is
// cadhost_recovery_test's).
TEST(CadhostCommandLine, AFailedCommandIsSaidAndAFatalErrorEndsTheHost) {
    const fs::path dir = fs::temp_directory_path() / ("arx_cli_fatal_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string env = "HOME=" + dir.string() + " XDG_DATA_HOME=" + (dir / "data").string() +
                            " XDG_CONFIG_HOME=" + (dir / "config").string();
    const fs::path drawing = dir / "a.dxf", script = dir / "run.scr";
    auto run = [&](const std::string& lines, const std::string& more = "") {
        std::ofstream(script, std::ios::binary | std::ios::trunc) << lines;
        return cadhost("--load " ARX_SAMPLE_MODULE " " + more + " " + script.string(), env);
    };
    ASSERT_EQ(run("LINE\n0,0\n10,0\n\n", "--save " + drawing.string()).status, 0);

    Outcome failed = run("LINE\n0,0\n0,20\n\nFAIL\nLINE\n0,0\n30,0\n\nQSAVE\n", "--open " + drawing.string());
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_NE(failed.out.find("命令 FAIL 出错而中止: 样例模块的命令失败"), std::string::npos) << failed.out;
    EXPECT_EQ(linesOf(drawing), "10,0 0,20 30,0 ");

    const std::string saved = readFile(drawing);
    Outcome fatal = run("LINE\n0,0\n0,50\n\nFAULT\nLINE\n0,0\n60,0\n\n", "--quiet --open " + drawing.string());
    EXPECT_EQ(fatal.status, 70) << fatal.err;
    EXPECT_NE(fatal.err.find("非常对不起！程序发生违规读取内存的错误！"), std::string::npos) << fatal.err;
    EXPECT_EQ(readFile(drawing), saved);
    fs::remove_all(dir);
}

}  // namespace
