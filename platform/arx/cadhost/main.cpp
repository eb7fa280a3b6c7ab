// cadhost: the CAD host. With a script, or asked to save or plot, it works without a window:
// opens a drawing, loads modules, runs the script of commands and answers, and saves the drawing
// current at its end (the script may open, make and close drawings):
//   cadhost [--open in.dxf] [--load module.so]... [--save out.dxf] [--plot out.png|out.pdf]
//           [--quiet] [script.scr | -]
// The script is read from the file, or from standard input for "-". The command line goes to
// standard output unless --quiet; warnings (text read with replacements, a plot drawn only in
// part) go to standard error. Exit status: 0 done, 1 a drawing or module could not be opened,
// loaded or saved, a plot could not be made or is not complete, or a command of the script
// could not write its file or failed, 2 wrong arguments, 3 the window was asked for without a
// display, 70 a fatal error (the drawings' unsaved edits kept in recovery files).
// Otherwise it opens its window on the drawing with the modules loaded, and those registered to
// load when the host starts; the window and the toolkit under it are a module that only this
// loads (HostWindow.h).
//   cadhost --register | --unregister
// writes or removes the host's installation record in the machine's registry store, where the
// toolkit's installer and the desktop look for installed CAD hosts.
// Every user action runs through the programs' one boundary; a fatal error saves each drawing
// with unsaved edits to a recovery file, which the next start with a window offers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "arx/AcAp.h"
#include "arx/AcDbDxf.h"
#include "arx/AcEd.h"
#include "arx/AcHost.h"
#include "arx/AcInstall.h"
#include "arx/AcMenu.h"
#include "arx/AcPlot.h"
#include "arx/AcRecovery.h"
#include "HostWindow.h"
#include "infobridge/LastResort.h"
#include "infobridge/UserAction.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <malloc.h>

namespace {

const char kUsage[] =
    "用法: cadhost [--open 图形.dxf] [--load 模块.so]... [--save 图形.dxf] [--plot 图纸.png|图纸.pdf] "
    "[--quiet] [脚本.scr | -]\n"
    "      cadhost --register | --unregister\n"
    "      cadhost --help\n";

// Where the machine-wide store lives and how to point it elsewhere (the help and --register),
// each line after the indent.
std::string machineStoreNote(const std::string& indent) {
    return indent + "本机注册表在文件夹 $LUMORA_MACHINE_CONFIG 中 (未设置时为 /etc/xdg/Lumora), 本机所有用户共用;\n" +
           indent + "不能写入那里时, 设置 LUMORA_MACHINE_CONFIG 指向可写的文件夹, 并对 kitstart 和 pylex 设置同一值。\n";
}

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int help() {
    std::fputs(kUsage, stdout);
    std::fputs("\n"
               "运行方式:\n"
               "  窗口     不给脚本、--save 和 --plot 时打开窗口: 图形、命令行及其历史、菜单;\n"
               "           在注册表中登记为启动时加载的模块一并加载。需要图形显示 (DISPLAY 或 WAYLAND_DISPLAY)。\n"
               "  脚本     给出脚本、--save 或 --plot 时不开窗口, 无需显示: 打开图形, 加载模块,\n"
               "           逐行执行脚本中的命令和应答, 然后保存或打印。\n"
               "  登记     --register / --unregister 写入或删除本程序在本机注册表中的安装记录\n"
               "           (工具包的安装程序 kitstart 和桌面程序 pylex 在那里查找 CAD 程序), 并说明写在哪里。\n",
               stdout);
    std::fputs(machineStoreNote("           ").c_str(), stdout);
    std::fputs(
        "\n"
        "选项:\n"
        "  --open 图形.dxf      打开的图形\n"
        "  --load 模块.so       加载的模块, 可多次给出\n"
        "  --save 图形.dxf      执行后保存图形 (原文件留作 .bak)\n"
        "  --plot 图纸.png|.pdf 执行后打印图形\n"
        "  --quiet              不向标准输出写命令行\n"
        "  脚本.scr | -         脚本文件, \"-\" 为标准输入\n"
        "  --register           登记安装记录\n"
        "  --unregister         删除安装记录\n"
        "  -h, --help           显示本说明\n"
        "\n"
        "退出状态: 0 完成; 1 图形或模块无法打开、加载或保存, 打印失败或不完整, 或脚本中的命令\n"
        "无法写出文件或出错; 2 参数错误; 3 要开窗口却没有图形显示; 70 严重错误 (未保存的修改已存入\n"
        "恢复文件, 下次打开窗口时询问是否恢复)。\n",
        stdout);
    return 0;
}

// The window needs an X or Wayland display; without one, or with an X display nobody serves,
// the toolkit would abort the process. Empty when there is one, else why not.
std::string displayMissing() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return {};
    if (!x || !*x) return "未设置 DISPLAY 或 WAYLAND_DISPLAY";
    Display* d = XOpenDisplay(nullptr);
    if (!d) return std::string("无法连接 DISPLAY=") + x;
    XCloseDisplay(d);
    return {};
}

// Reads the drawing into |db|; false, with the reasons on standard error, when it cannot be read.
bool openDrawing(AcDbDatabase& db, const std::string& path) {
    ArxDxfReport report;
    Acad::ErrorStatus es = arxDxfIn(&db, path, &report);
    for (const auto& w : report.warnings) std::fprintf(stderr, "%s: %s\n", path.c_str(), w.c_str());
    // What of the file the host could not keep: saving over the file asks first.
    for (const auto& l : report.lost)
        if (std::find(report.warnings.begin(), report.warnings.end(), l) == report.warnings.end())
            std::fprintf(stderr, "%s: %s\n", path.c_str(), l.c_str());
    if (es == Acad::eOk && !report.lost.empty())
        std::fprintf(stderr, "%s: 图形中有不能按原样保留的内容, 保存覆盖此文件前将先询问。\n", path.c_str());
    if (es == Acad::eOk) return true;
    std::fprintf(stderr, "无法打开图形: %s (%s)\n", path.c_str(),
                 report.error.empty() ? Acad::errorString(es) : report.error.c_str());
    return false;
}

// The drawing given on the command line; the others are the document manager's own.
std::unique_ptr<AcDbDatabase> g_db;

// The drawings go before the modules do: an object of a module's class must not outlive the
// module's code.
void endSession() {
    acrxDynamicLinker()->sendToAll(AcRx::kUnloadDwgMsg);
    acDocManager->closeAll();
    g_db.reset();
    acrxDynamicLinker()->quitAll();
}

// The window module lies beside the program; the path is made here rather than left to the
// loader's search, whose run path a sanitizer's dlopen would take from its own library.
int runWindow(int argc, char** argv, cadhost::WindowStart& start) {
    std::error_code ec;
    const std::filesystem::path beside =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / cadhost::kWindowModule;
    const bool there = !ec && std::filesystem::exists(beside, ec);
    void* handle = ::dlopen(there ? beside.c_str() : cadhost::kWindowModule, RTLD_NOW | RTLD_LOCAL);
    auto* run = handle ? reinterpret_cast<cadhost::RunWindowFunction>(::dlsym(handle, cadhost::kRunWindowSymbol))
                       : nullptr;
    if (!run) {
        std::fprintf(stderr, "cadhost: 无法加载窗口模块: %s\n", ::dlerror());
        return 1;
    }
    // The module stays loaded until the process ends: the toolkit's clean-up at exit runs in it.
    return run(argc, argv, start);
}

// What the command line asks.
struct Options {
    std::string open, save, plot, script;
    std::vector<std::string> modules;
    bool quiet = false;
};

// The installation's record in the machine's store written or removed.
int registerInstallation(bool registering) {
    winapi::Registry machine(winapi::RegistryRoot::LocalMachine);
    std::string error;
    bool ok = registering ? arxRegisterInstallation(machine, arxThisInstallation(), &error)
                          : arxUnregisterInstallation(machine, arxThisInstallation(), &error);
    // The store is the machine's, whoever runs this: say which file, and how to choose another.
    const std::string file = machine.file().string();
    if (ok)
        std::printf("%s安装记录: %s\n  键: %s\n", registering ? "已写入" : "已删除", file.c_str(),
                    arxThisInstallation().keyPath().c_str());
    else std::fprintf(stderr, "无法修改安装记录: %s\n  本机注册表: %s\n", error.c_str(), file.c_str());
    std::fputs(machineStoreNote("  ").c_str(), ok ? stdout : stderr);
    return ok ? 0 : 1;
}

// The options into |o|; -1 to go on, else the status to end with (usage, help, registration).
int readOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--open") {
            if (!value(o.open)) return usage();
        } else if (a == "--save") {
            if (!value(o.save)) return usage();
        } else if (a == "--plot") {
            if (!value(o.plot)) return usage();
        } else if (a == "--load") {
            std::string m;
            if (!value(m)) return usage();
            o.modules.push_back(m);
        } else if (a == "--register" || a == "--unregister") {
            return registerInstallation(a == "--register");
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--help" || a == "-h") {
            return help();
        } else if (o.script.empty() && (a == "-" || a[0] != '-')) {
            o.script = a;
        } else {
            return usage();
        }
    }
    return -1;
}

// The window with the drawing and the modules, those of the demand-load registrations too.
int runInWindow(int argc, char** argv, AcDbDatabase& db, Options& o) {
    ArxEditor& ed = ArxEditor::instance();
    acDocManager->adoptDatabase(&db, o.open);
    winapi::Registry user(winapi::RegistryRoot::CurrentUser);
    for (const auto& app : arxDemandLoadApps(user, arxThisInstallation()))
        if ((app.loadCtrls & 2) && !app.loader.empty()) o.modules.push_back(app.loader);
    cadhost::WindowStart start;
    start.db = &db;
    start.open = o.open;
    start.modules = o.modules;
    start.openDrawing = openDrawing;
    start.endSession = endSession;
    int rc = runWindow(argc, argv, start);
    if (start.openFailed) rc = 1;
    endSession();
    ed.setDatabase(nullptr);
    return rc;
}

// The script's lines answered in turn ("-": standard input); false where it cannot be read.
bool runScriptFile(ArxEditor& ed, const std::string& script) {
    if (script == "-") {
        ed.queueAnswers(arxScriptLines(std::cin));
    } else {
        std::ifstream f(script);
        if (!f) {
            std::fprintf(stderr, "无法打开脚本: %s\n", script.c_str());
            return false;
        }
        ed.queueAnswers(arxScriptLines(f));
    }
    ed.runScript();
    return true;
}

// Over the drawing's own file, what the host could not keep of it is asked about first, as
// SAVE asks; with the script's answers spent, the answer is no.
bool saveAtEnd(AcDbDatabase* current, const std::string& save) {
    std::string why, note;
    if (arxSaveDrawing(current, save, why, &note)) {
        if (!note.empty()) std::fprintf(stderr, "%s: %s\n", save.c_str(), note.c_str());
    } else {
        std::fprintf(
            stderr, "无法保存图形: %s (%s)\n", save.c_str(),
            why.empty() ? "打开时有不能按原样保留的内容, 覆盖原文件须经确认: 在脚本中用 SAVE 并回答 Y" : why.c_str());
        return false;
    }
    return true;
}

// A PDF or a PNG by the file's extension; false where it is not whole.
bool plotAtEnd(AcDbDatabase* current, const std::string& plot) {
    bool pdf = plot.size() > 4 && plot.compare(plot.size() - 4, 4, ".pdf") == 0;
    ArxPlotReport report;
    Acad::ErrorStatus es = pdf ? arxPlotPdf(current, plot, {}, &report) : arxPlotPng(current, plot, {}, &report);
    for (const auto& w : report.warnings) std::fprintf(stderr, "%s: %s\n", plot.c_str(), w.c_str());
    if (es != Acad::eOk) {
        // An empty drawing has nothing to plot: said so, not by the code of the extents.
        std::string why = !report.error.empty()         ? report.error
                          : es == Acad::eInvalidExtents ? "图形中没有可打印的对象"
                                                        : Acad::errorString(es);
        std::fprintf(stderr, "无法打印图形: %s (%s)\n", plot.c_str(), why.c_str());
        return false;
    }
    return !report.incomplete;
}

}  // namespace

int main(int argc, char** argv) {
    // The reader's and the save's large buffers (a drawing's text, its groups, the read-back's
    // index) are mapped and given back whole when freed: else the allocator raises the bound
    // after the first is freed and keeps the next ones in its heap, and a save's peak exceeds
    // its open's by what the heap keeps.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    Options o;
    if (const int rc = readOptions(argc, argv, o); rc >= 0) return rc;
    const std::string &open = o.open, &save = o.save, &plot = o.plot, &script = o.script;

    bool window = script.empty() && save.empty() && plot.empty();
    if (std::string why; window && !(why = displayMissing()).empty()) {
        std::fprintf(stderr,
                     "cadhost: 窗口需要图形显示, 但%s。\n"
                     "不开窗口运行请给出脚本 (或 \"-\" 从标准输入读)、--save 或 --plot; 参见 cadhost --help。\n",
                     why.c_str());
        return 3;
    }

    // The last resort keeps the drawings' unsaved edits; what an action outside a command throws
    // (a palette's edit, a window's event) is said on the command line, as a command's failure is.
    infobridge::InstallLastResort([] { arxSaveRecoveryFiles(); });
    infobridge::SetActionReporter(
        [](const std::string& why) { ArxEditor::instance().reportFailure("\n操作出错而中止: " + why + "\n"); });
    g_db = std::make_unique<AcDbDatabase>();
    AcDbDatabase& db = *g_db;
    ArxEditor& ed = ArxEditor::instance();
    ed.setEcho(!o.quiet);
    // Modules are loaded before the drawing is read, whatever the order of the options: a drawing
    // read first would keep their objects as proxies.
    if (window) return runInWindow(argc, argv, db, o);
    for (const auto& m : o.modules) {
        if (!acrxDynamicLinker()->loadModule(m)) {
            std::fprintf(stderr, "无法加载模块: %s\n", acrxDynamicLinker()->lastError().c_str());
            acrxDynamicLinker()->quitAll();
            return 1;
        }
    }
    if (!open.empty() && !openDrawing(db, open)) {
        g_db.reset();
        acrxDynamicLinker()->quitAll();
        return 1;
    }
    acDocManager->adoptDatabase(&db, open);
    acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
    // Without a window nobody answers: what a fatal error left is named, and kept.
    arxOfferRecovery(nullptr);

    if (!script.empty() && !runScriptFile(ed, script)) {
        // The drawing and the modules go as at every end: the drawing, adopted by the
        // document manager, must not be left to two owners at exit.
        endSession();
        ed.setDatabase(nullptr);
        return 1;
    }
    int rc = ed.failures() > 0 ? 1 : 0;
    // The script may have opened, made or closed drawings: the one current at its end is saved
    // and plotted.
    AcDbDatabase* current = ed.database();
    if ((!save.empty() || !plot.empty()) && !current) {
        std::fprintf(stderr, "没有打开的图形可保存或打印。\n");
        rc = 1;
    }
    if (!save.empty() && current && !saveAtEnd(current, save)) rc = 1;
    if (!plot.empty() && current && !plotAtEnd(current, plot)) rc = 1;
    endSession();
    ed.setDatabase(nullptr);
    return rc;
}
