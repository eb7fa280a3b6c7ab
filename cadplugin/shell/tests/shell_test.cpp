// The toolkit as the host loads it: its command group, pull-down, settings file, menu files,
// library path and demand-load registration, with a fresh user profile in a temporary folder.
#include "arx/AcEdModule.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "arx/AcAp.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcGe.h"
#include "arx/AcInstall.h"
#include "arx/AcMenu.h"
#include "arx/AcRx.h"
#include "pylex/Settings.h"

#include "LibraryFixtures.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

short sysvar(const char* name) {
  resbuf rb{};
  acedGetVar(name, &rb);
  return rb.resval.rint;
}

void setSysvar(const char* name, short v) {
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = v;
  acedSetVar(name, &rb);
}

struct Toolkit : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("linewright_" + std::to_string(::getpid()));
  fs::path plugin = dir / "plugin" / "Linewright.so";  // a folder without the kernel
  fs::path data = dir / "data" / "Lumora" / "Pylex";
  AcDbDatabase db;

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(plugin.parent_path());
    fs::copy_file(LINEWRIGHT_MODULE, plugin);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("LUMORA_MACHINE_CONFIG", (dir / "machine").c_str(), 1);
    acDocManager->adoptDatabase(&db, "");
    ArxEditor::instance().setDatabase(&db);
    ArxEditor::instance().clearTranscript();
  }
  void TearDown() override {
    ArxEditor::instance().setInteractiveSource(nullptr);
    acrxDynamicLinker()->quitAll();
    acDocManager->closeAll();
    ArxEditor::instance().setDatabase(nullptr);
    fs::remove_all(dir);
  }
  std::string run(const std::vector<std::string>& lines) {
    ArxEditor& ed = ArxEditor::instance();
    ed.clearTranscript();
    ed.queueAnswers(lines);
    ed.runScript();
    return ed.transcript();
  }
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(Toolkit, LoadsItsGroupAndMenuRunsItsOwnCommandsAndLeavesNothingBehind) {
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string())) << acrxDynamicLinker()->lastError();
  // This profile has no library yet: the load says where it was looked for and what to do.
  const std::string loaded = ArxEditor::instance().transcript();
  EXPECT_TRUE(contains(loaded, "找不到图库文件: " + (data / "Pylex.lib").string())) << loaded;
  EXPECT_TRUE(contains(loaded, "请运行 kitstart")) << loaded;
  // And only that: a library that is not there was neither upgraded nor opened.
  EXPECT_FALSE(contains(loaded, "数据库更新错误")) << loaded;
  EXPECT_FALSE(contains(loaded, "严重错误")) << loaded;
  // Global and local names of commands whose two names differ, and the group's first and last.
  for (const auto& [global, local] : std::vector<std::pair<const char*, const char*>>{
           {"LUMORA", "LUMORA"}, {"RICHEDIT", "FEDIT"}, {"DELTEXTCOINBOX", "DETB"},
           {"DWRITEOOFEMSTRUCT4", "OODATA4"}, {"QUNWHEREISLIB", "WHEREISLIB"}, {"QUNCONFIGTOOLBAR", "CFGTLB"}}) {
    const AcEdCommand* c = acedRegCmds()->lookupGlobalCmd(global);
    ASSERT_NE(c, nullptr) << global;
    EXPECT_EQ(c->localName, local);
    EXPECT_EQ(c->group, "QZZUTILAPITOOLS");
  }
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd("STATLBWORD")->flags, 7);

  // A fresh profile gets the default settings file, whose plot-block check is on.
  const fs::path ini = data / "linewright.ini";
  EXPECT_EQ(readFile(ini),
            "[PrintInfo]\r\nCurrentPrinter=DWF ePlot.pc3\r\n[PlotStyleTable]\r\nCurrentCTBFile=acad.ctb\r\n"
            "[PlotBlockControl]\r\nCheckBlock=Y\r\n[PointCoinControl]\r\nEpsilon=0.001\r\n[SymbolInfo]\r\n"
            "Count=1\r\nSymbol1=DRAWING NO.\r\nDist1=1.62018\r\nOrient1=Y\r\n");
  ArxMenuBar& bar = ArxMenuBar::instance();
  ASSERT_NE(bar.findItem(59157), nullptr);
  EXPECT_TRUE(bar.isChecked(59157));
  EXPECT_EQ(bar.findItem(59294)->caption, "ST8×22");  // the countersunk ST8 ids out of sequence
  EXPECT_EQ(bar.findItem(59293)->caption, "ST9.6×50");
  EXPECT_EQ(bar.findItem(59233)->caption, "ST9.6×50");

  // Without the kernel beside the module every command says so, then runs.
  std::string out = run({"UPBASE", "PRNBLKSET", "WHEREISLIB"});
  EXPECT_TRUE(contains(out, "欢迎使用卢摩拉幕墙工具包，需要最新幕墙计算软件请访问")) << out;
  EXPECT_TRUE(contains(out, "找不到图库文件")) << out;  // UPBASE ran: this profile has no library
  EXPECT_FALSE(bar.isChecked(59157));
  EXPECT_TRUE(contains(out, "图库文件位置: " + (data / "Pylex.lib").string())) << out;

  // WHEREISLIB shows the path in its box and prints it on the command line as well.
  std::vector<std::string> boxes;
  arxWindowHooks().messageBox = [&](const std::string& t, const std::string&, unsigned) {
    boxes.push_back(t);
    return kArxIdOk;
  };
  out = run({"WHEREISLIB"});
  arxWindowHooks().messageBox = nullptr;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "图库文件位置: " + (data / "Pylex.lib").string());
  EXPECT_TRUE(contains(out, "\n图库文件位置: " + (data / "Pylex.lib").string())) << out;

  // A click on an item sends its command.
  ArxEditor::instance().clearTranscript();
  bar.click(59341);
  EXPECT_TRUE(contains(ArxEditor::instance().transcript(), "图库文件位置: ")) << ArxEditor::instance().transcript();

  // LUMORA brings back a pull-down the host emptied.
  const ArxMenuNode* top = bar.topLevel().front();
  ASSERT_EQ(top->caption, "Lu&mora");
  bar.removePopup(top->handle);
  run({"LUMORA"});
  ASSERT_NE(bar.findItem(59157), nullptr);

  // The pull-down goes with the last drawing closed and comes back, whole, with the next one.
  acDocManager->appContextCloseDocument(acDocManager->curDocument());
  EXPECT_EQ(bar.findItem(59157), nullptr);
  ASSERT_EQ(acDocManager->appContextNewDocument(), Acad::eOk);
  ASSERT_NE(bar.findItem(59157), nullptr);
  EXPECT_EQ(bar.topLevel().front()->caption, "Lu&mora");
  EXPECT_NE(bar.findItem(59341), nullptr);

  ASSERT_TRUE(acrxDynamicLinker()->unloadModule(plugin.string()));
  EXPECT_EQ(acedRegCmds()->lookupGlobalCmd("QUNAUTOLOAD"), nullptr);
  EXPECT_EQ(acedRegCmds()->lookupCmd("WHEREISLIB"), nullptr);
  EXPECT_EQ(bar.findItem(59157), nullptr);
  EXPECT_TRUE(contains(readFile(ini), "CheckBlock=N\r\n"));  // the toggled flag, kept for the next start
}

TEST_F(Toolkit, MenuFilesLoadWithTheUsersFileDialogsAndEchoGivenBack) {
  fs::copy_file(ARX_SAMPLE_MODULE, plugin.parent_path() / "Ribbonkit.so");
  setSysvar("FILEDIA", 1);
  setSysvar("CMDECHO", 1);
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  acrxDynamicLinker()->sendToAll(AcRx::kLoadDwgMsg);
  EXPECT_EQ(sysvar("FILEDIA"), 1);
  EXPECT_EQ(sysvar("CMDECHO"), 1);
  EXPECT_NE(acedRegCmds()->lookupGlobalCmd("BOX"), nullptr);  // the ribbon module came along
  ASSERT_TRUE(acedIsMenuGroupLoaded("Linewright"));
  const auto& groups = ArxMenuBar::instance().groups();
  const auto g = std::find_if(groups.begin(), groups.end(), [](const auto& x) { return x.name == "Linewright"; });
  ASSERT_NE(g, groups.end());
  ASSERT_EQ(g->toolbars.size(), 1u);
  EXPECT_EQ(g->toolbars[0].title, "卢摩拉工具");
  ASSERT_EQ(g->toolbars[0].buttons.size(), 14u);
  EXPECT_EQ(g->toolbars[0].buttons[13].help, "线长统计");
  EXPECT_TRUE(fs::exists(data / "QUN.mnu"));

  ASSERT_TRUE(acrxDynamicLinker()->unloadModule(plugin.string()));
  EXPECT_FALSE(acedIsMenuGroupLoaded("Linewright"));
}

TEST_F(Toolkit, GeometryToleranceIsTheToolkitsWhileLoadedAndTheHostsAfter) {
  AcGeTol host = AcGeContext::gTol;
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-6);
  EXPECT_EQ(AcGeContext::gTol.equalVector(), 1e-6);
  ASSERT_TRUE(acrxDynamicLinker()->unloadModule(plugin.string()));
  EXPECT_EQ(AcGeContext::gTol.equalPoint(), host.equalPoint());
  EXPECT_EQ(AcGeContext::gTol.equalVector(), host.equalVector());
}

// A default library whose version is no version number says so, once: the upgrade's own reason,
// not a second, general message after it.
TEST_F(Toolkit, ALibraryWithAnInvalidVersionSaysOneThing) {
  fs::create_directories(data);
  libfixture::CreateLibraryAtVersion(data / "Pylex.lib", 8);
  {
    CADOEXDatabase lib;
    ASSERT_TRUE(lib.Open((data / "Pylex.lib").c_str()));
    ASSERT_TRUE(lib.Execute("UPDATE 版本描述表 SET 主版本 = 'v8x'"));
  }
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  const std::string out = ArxEditor::instance().transcript();
  EXPECT_TRUE(contains(out, "的版本号无效")) << out;
  EXPECT_FALSE(contains(out, "数据库更新错误")) << out;
}

TEST_F(Toolkit, TheLibraryPathFollowsTheUsersChoiceAndAMissingFileFallsBack) {
  pylex::Settings settings;
  const auto key = pylex::key::kDrawingLibraryPath;
  settings.writeString(pylex::kSystemSection, key, (dir / "gone.lib").string());
  // The default library is an old one: it is upgraded at load.
  fs::create_directories(data);
  libfixture::CreateLibraryAtVersion(data / "Pylex.lib", 3);
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  std::string out = ArxEditor::instance().transcript();
  EXPECT_TRUE(contains(out, "自定义图库不存在！软件将尝试打开系统自带图库!\n自定义图库位置:" + (dir / "gone.lib").string())) << out;
  EXPECT_TRUE(contains(out, "数据库版本更新完成!")) << out;
  EXPECT_EQ(libfixture::Scalar(data / "Pylex.lib", "SELECT 主版本 FROM 版本描述表"), 8);
  EXPECT_EQ(settings.sys(key, "?"), "");

  // The file dialog accepts only a file that exists: it asks again, and the script has ended.
  out = run({"CHANGELIBPATH", (dir / "nothere.lib").string()});
  EXPECT_TRUE(contains(out, "找不到文件“" + (dir / "nothere.lib").string() + "”")) << out;
  EXPECT_EQ(settings.sys(key, "?"), "");
  // A file that is no library is refused: the default library stays in use.
  const fs::path text = dir / "notes.lib";
  std::ofstream(text) << "x";
  out = run({"CHANGELIBPATH", text.string(), "WHEREISLIB"});
  EXPECT_TRUE(contains(out, "格式错误！不是合法的库文件格式！")) << out;
  EXPECT_TRUE(contains(out, "自定义图库更新错误!软件将尝试使用缺省图库运行!")) << out;
  EXPECT_TRUE(contains(out, "图库文件位置: " + (data / "Pylex.lib").string())) << out;
  EXPECT_EQ(settings.sys(key, "?"), "");

  // From the menu item: the command waits for its answer rather than being sent an Enter. An
  // older library is upgraded as it is taken into use.
  const fs::path lib = dir / "mine.lib";
  libfixture::CreateLibraryAtVersion(lib, 6);
  ArxEditor::instance().setInteractiveSource([&](const std::string&, std::string& answer) {
    answer = lib.string();
    return true;
  });
  ArxMenuBar::instance().click(59352);
  ArxEditor::instance().setInteractiveSource(nullptr);
  EXPECT_EQ(settings.sys(key, ""), lib.string()) << ArxEditor::instance().transcript();
  EXPECT_EQ(libfixture::Scalar(lib, "SELECT 主版本 FROM 版本描述表"), 8);
  out = run({"WHEREISLIB"});
  EXPECT_TRUE(contains(out, "\n" + lib.string())) << out;
  EXPECT_FALSE(contains(out, "图库文件位置")) << out;

  // The next start finds a custom file that is no library: it says so and uses the default.
  ASSERT_TRUE(acrxDynamicLinker()->unloadModule(plugin.string()));
  settings.writeString(pylex::kSystemSection, key, text.string());
  ArxEditor::instance().clearTranscript();
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  out = ArxEditor::instance().transcript();
  EXPECT_TRUE(contains(out, "自定义图库更新错误!软件将尝试使用缺省图库运行!")) << out;
  EXPECT_EQ(settings.sys(key, "?"), "");
}

// The reactor of the quick-insert commands is there from load, before any INSBLKCMD: the
// toolkit's pull-down steps aside while MENULOAD rebuilds the menu bar and comes back after it.
TEST_F(Toolkit, ThePullDownStepsAsideAroundMenuLoadFromTheStart) {
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  ArxMenuBar& bar = ArxMenuBar::instance();
  auto toolkitPullDown = [&]() -> unsigned {
    for (const ArxMenuNode* p : bar.topLevel())
      if (p->caption == "Lu&mora") return p->handle;
    return 0;
  };
  const unsigned before = toolkitPullDown();
  ASSERT_NE(before, 0u);
  const fs::path mnu = dir / "other.mnu";
  std::ofstream(mnu) << "***MENUGROUP=OtherMenu\n\n***POP1\n**OTHER\nID_Other   [其它(&O)]\nID_Line    [直线]^C^CLINE\n";
  const std::string out = run({"MENULOAD", mnu.string()});
  // Taken down before the command and put up again, filled, after it.
  const unsigned after = toolkitPullDown();
  EXPECT_NE(after, 0u) << out;
  EXPECT_NE(after, before) << out;
  EXPECT_NE(bar.findItem(59157), nullptr) << "filled again";
}

// Every entry of the pull-down carries its status-bar prompt; "修正型材面积矩" (UPBASE) is there
// only for a library waiting at version 2, and a successful UPBASE greys it.
TEST_F(Toolkit, MenuPromptsAndTheSectionRefreshItem) {
  fs::create_directories(data);
  libfixture::CreateLibraryAtVersion(data / "Pylex.lib", 2);
  {
    CADOEXDatabase lib;
    ASSERT_TRUE(lib.Open((data / "Pylex.lib").c_str()));
    ASSERT_TRUE(lib.Execute("DELETE FROM 型材参数表"));  // nothing to recompute: UPBASE succeeds at once
  }
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  ArxMenuBar& bar = ArxMenuBar::instance();
  const ArxMenuNode* top = bar.topLevel().front();
  ASSERT_EQ(top->caption, "Lu&mora");
  std::vector<std::string> bare;
  std::function<void(const ArxMenuNode&)> walk = [&](const ArxMenuNode& n) {
    for (const ArxMenuNode& i : n.items) {
      if (!i.separator && i.help.empty()) bare.push_back(i.caption);
      walk(i);
    }
  };
  walk(*top);
  EXPECT_TRUE(bare.empty()) << bare.front();
  for (const auto& [id, prompt] : std::vector<std::pair<unsigned, const char*>>{
           {59171, "系统参数设定"},
           {59160, "打开或关闭快捷命令方式,使用\"X\"+图块名插入图块"},
           {59294, "沉头自攻螺钉绘制"},
           {59318, "修正图库中所有型材的面积矩，消除面积矩为0的情况"}}) {
    const ArxMenuNode* n = bar.findItem(id);
    ASSERT_NE(n, nullptr) << id;
    EXPECT_EQ(n->help, prompt) << id;
  }
  EXPECT_TRUE(bar.findItem(59318)->enabled);
  const std::string out = run({"UPBASE"});
  EXPECT_FALSE(bar.findItem(59318)->enabled) << out;
  EXPECT_EQ(libfixture::Scalar(data / "Pylex.lib", "SELECT 主版本 FROM 版本描述表"), 3);

  // At the next start the library is past version 2: no item.
  ASSERT_TRUE(acrxDynamicLinker()->unloadModule(plugin.string()));
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  EXPECT_EQ(bar.findItem(59318), nullptr);
}

// DEDITDIR asks again after Enter and after a pick of anything but a directory; Escape ends it.
TEST_F(Toolkit, EditDirectoryAsksUntilADirectoryIsPicked) {
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0));
  ms->appendAcDbEntity(line);
  line->close();
  ms->close();
  const std::string out = run({"DEDITDIR", "", "50,0", "*cancel*"});
  std::size_t asked = 0;
  for (std::size_t at = out.find("选择目录: "); at != std::string::npos; at = out.find("选择目录: ", at + 1)) ++asked;
  EXPECT_EQ(asked, 3u) << out;
  EXPECT_TRUE(contains(out, "\n所选不是目录实体!")) << out;
}

// The group listed and QUNAUTOLOAD and QUNUNLOAD run from a host script, read back as the desktop and the host read the
// registration. Loaded from its build folder, beside the kernel, the module prints no notice.
TEST_F(Toolkit, AutoLoadRegistrationFromAHostScript) {
  winapi::Registry machine(winapi::RegistryRoot::LocalMachine), user(winapi::RegistryRoot::CurrentUser);
  ArxInstallation running = arxThisInstallation(), other = running;
  other.releaseKey = "R16.2";
  other.productKey = "ACAD-4001:804";
  other.release = "16.2";
  ASSERT_TRUE(arxRegisterInstallation(machine, running));
  ASSERT_TRUE(arxRegisterInstallation(machine, other));
  const std::string otherApps = other.keyPath() + "\\Applications\\Linewright";
  ASSERT_TRUE(user.createKey(otherApps));

  const auto cadhost = [&](const std::string& command) {
    std::ofstream(dir / "s.scr") << command << "\n";
    const std::string cmd = std::string(CADHOST) + " --load " + LINEWRIGHT_MODULE + " " + (dir / "s.scr").string() +
                            " > " + (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return readFile(dir / "out.txt");
  };
  std::string out = cadhost("HELP\nQUNAUTOLOAD");
  // The group as the host lists it: all of its commands, local names where they differ.
  const size_t group = out.find("命令组 QZZUTILAPITOOLS:\n");
  ASSERT_NE(group, std::string::npos) << out;
  std::istringstream listed(out.substr(group));
  std::string line;
  std::getline(listed, line);
  std::vector<std::string> names;
  while (std::getline(listed, line) && line.rfind("  ", 0) == 0) names.push_back(line.substr(2));
  ASSERT_EQ(names.size(), 77u) << out;
  EXPECT_EQ(names.front(), "LUMORA");
  EXPECT_EQ(names[53], "DELTEXTCOINBOX (DETB)");
  EXPECT_EQ(names.back(), "QUNCONFIGTOOLBAR (CFGTLB)");
  EXPECT_TRUE(contains(out, "自动加载工具包设置成功!")) << out;
  EXPECT_FALSE(contains(out, "欢迎使用")) << out;
  EXPECT_FALSE(user.keyExists(otherApps));  // one registration: the running host's
  auto apps = arxDemandLoadApps(user, running);
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0].name, "Linewright");
  EXPECT_EQ(apps[0].loader, fs::absolute(LINEWRIGHT_MODULE).string());
  EXPECT_EQ(apps[0].loadCtrls, 2u);

  out = cadhost("QUNUNLOAD");
  EXPECT_TRUE(contains(out, "成功取消自动加载工具包设置!")) << out;
  EXPECT_TRUE(arxDemandLoadApps(user, running).empty());

  // Releases from 15 on are registered, also those after 18; an older one is refused.
  for (const auto& [release, registered] : {std::pair<std::string, bool>{"24.1", true}, {"14.0", false}}) {
    ArxInstallation host = running;
    host.release = release;
    ASSERT_TRUE(arxRegisterInstallation(machine, host));
    out = cadhost("QUNAUTOLOAD");
    EXPECT_EQ(contains(out, "自动加载工具包设置成功!"), registered) << release << out;
    EXPECT_EQ(contains(out, "对不起，不支持您的ACAD版本!"), !registered) << release << out;
    EXPECT_EQ(arxDemandLoadApps(user, running).size(), registered ? 1u : 0u) << release;
  }
}

TEST_F(Toolkit, TheTemplateDatabaseComesFromTheProgramFolderAndIsAskedForOnlyWhenNeeded) {
  fs::create_directories(data);
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", data / "Pylex.lib");
  const fs::path common = plugin.parent_path() / "PylexCommonFiles";
  const fs::path shipped = fs::path(LUMORA_BIN_DIR) / "PylexCommonFiles" / "PylexTem.lib";

  // Neither the user nor the program folder has one: the start says nothing of it, the thermal
  // commands say what is missing and where it would come from.
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  std::string out = ArxEditor::instance().transcript();
  EXPECT_FALSE(contains(out, "PylexTem")) << out;
  out = run({"CKTRM"});
  EXPECT_TRUE(contains(out, "对不起，需要PylexTem.lib库文件才能使用该功能!\n找不到数据库: " + (data / "PylexTem.lib").string())) << out;
  EXPECT_TRUE(contains(out, (common / "PylexTem.lib").string())) << out;

  // The program folder's copy arrives: the command takes it into the user's folder and runs.
  fs::create_directories(common);
  fs::copy_file(shipped, common / "PylexTem.lib");
  out = run({"CKTRM", "*cancel*"});
  EXPECT_FALSE(contains(out, "对不起")) << out;
  EXPECT_TRUE(contains(out, "选择")) << out;
  EXPECT_EQ(readFile(data / "PylexTem.lib"), readFile(shipped));
  ASSERT_TRUE(acrxDynamicLinker()->unloadModule(plugin.string()));

  // A new user: the start copies it, as the desktop would at its first start, and says nothing.
  fs::remove(data / "PylexTem.lib");
  ArxEditor::instance().clearTranscript();
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string()));
  out = ArxEditor::instance().transcript();
  EXPECT_FALSE(contains(out, "PylexTem")) << out;
  EXPECT_EQ(readFile(data / "PylexTem.lib"), readFile(shipped));
}

}  // namespace

// The module's two pattern-matching entries, found by name in the loaded module.
TEST_F(Toolkit, PatternMatchingEntriesAreExported) {
  void* module = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto* narrow = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(module, "PatmatchA"));
  auto* wide = reinterpret_cast<int (*)(const wchar_t*, const wchar_t*)>(dlsym(module, "PatmatchW"));
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(wide, nullptr);
  struct Case {
    const wchar_t* pattern;
    const wchar_t* text;
    int result;
  };
  for (const Case& c : {Case{L"ST[0-9.]+×\\d+", L"ST4.2×25", 1}, Case{L"^幕墙", L"玻璃幕墙", 0},
                        Case{L"幕墙$", L"玻璃幕墙", 1}, Case{L"(", L"x", -1}})
    EXPECT_EQ(wide(c.pattern, c.text), c.result) << static_cast<int>(c.result);
  EXPECT_EQ(narrow("DRAWING NO\\.", "DRAWING NO. 12"), 1);
  EXPECT_EQ(narrow("[", "x"), -1);
  dlclose(module);
}

// The command wrappers: a command that holds a system variable at 0 gives the user's value back
// after it ends, also when its tool fails; a tool's failure ends its command, never the host, and
// is always said: with "发生错误!" and the reason by the commands whose words those are, by the
// host's boundary with the command's name by the others; each counts as a failure.
TEST_F(Toolkit, CommandWrappersHoldTheirVariablesAndReportAToolsFailure) {
  ASSERT_TRUE(acrxDynamicLinker()->loadModule(plugin.string())) << acrxDynamicLinker()->lastError();
  ArxEditor& ed = ArxEditor::instance();
  setSysvar("CMDECHO", 1);
  short during = -1;
  ed.setInteractiveSource([&](const std::string&, std::string&) {
    during = sysvar("CMDECHO");
    return false;  // the user cancels at the first prompt
  });
  run({"JSGXJ"});
  EXPECT_EQ(during, 0);
  EXPECT_EQ(sysvar("CMDECHO"), 1);
  // A tool that throws at its first prompt.
  ed.setInteractiveSource([](const std::string&, std::string&) -> bool { throw std::runtime_error("tool failed"); });
  setSysvar("CMDECHO", 1);
  ed.clearFailures();
  std::string out = run({"JSGXJ"});
  EXPECT_FALSE(contains(out, "发生错误!")) << out;
  EXPECT_TRUE(contains(out, "命令 JSGXJ 出错而中止: tool failed")) << out;
  EXPECT_EQ(sysvar("CMDECHO"), 1);
  for (const char* says : {"DBOLT", "DDRAWDIR"}) {
    out = run({says});
    EXPECT_TRUE(contains(out, "\n发生错误! tool failed")) << says << out;  // with the reason
  }
  EXPECT_EQ(ed.failures(), 3);
  ed.clearFailures();
}
