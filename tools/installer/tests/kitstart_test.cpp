// Kitstart on a machine of its own (temporary stores and folders): the user's library, the
// registration in the chosen host, the remembered choice, and the command line; the host then
// loads the toolkit from what was registered.
#include "LibraryFixtures.h"

#include <kitstart/Kitstart.h>

#include <arx/AcInstall.h>
#include <profilelib/LibrarySchema.h>

#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

using namespace libfixture;

namespace {

struct Machine : ::testing::Test {
  TempDir dir;
  fs::path program = dir / "program";
  std::vector<std::string> shown;
  ArxInstallation host = arxThisInstallation(), older = host, ancient = host, newer = host;

  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("LUMORA_MACHINE_CONFIG", (dir / "machine").c_str(), 1);
    fs::create_directories(program);
    older.releaseKey = "R16.2", older.productKey = "ACAD-4001:804", older.productName = "AutoCAD 2006", older.release = "16.2";
    ancient.releaseKey = "R14.0", ancient.productKey = "ACAD-1:804", ancient.productName = "AutoCAD R14", ancient.release = "14.0";
    winapi::Registry machine(winapi::RegistryRoot::LocalMachine);
    newer.releaseKey = "R19.0", newer.productKey = "ACAD-B001:804", newer.productName = "AutoCAD 2013", newer.release = "19.0";
    for (const auto* inst : {&host, &older, &ancient, &newer}) ASSERT_TRUE(arxRegisterInstallation(machine, *inst));
  }

  kitstart::Kitstart Make() {
    kitstart::Environment env = kitstart::Environment::Current();
    env.programFolder = program;
    kitstart::Kitstart k(std::move(env));
    k.message = [this](const std::string& t) { shown.push_back(t); };
    return k;
  }

  static std::vector<ArxDemandLoadApp> Registered(const ArxInstallation& inst) {
    return arxDemandLoadApps(winapi::Registry(winapi::RegistryRoot::CurrentUser), inst);
  }
};

std::string Shell(const std::string& command, const fs::path& out) {
  EXPECT_EQ(std::system((command + " > " + out.string() + " 2>&1").c_str()), 0) << command;
  return ReadBytes(out);
}

}  // namespace

TEST_F(Machine, LibraryIsCopiedOnceAndUpgraded) {
  auto k = Make();
  EXPECT_FALSE(k.PrepareLibrary());
  EXPECT_EQ(shown, std::vector<std::string>{"严重错误: 找不到数据库文件！请重新安装本软件!"});

  CreateLibraryAtVersion(program / "Pylex.lib", 3);
  ASSERT_TRUE(k.PrepareLibrary());
  EXPECT_EQ(Scalar(k.LibraryPath(), "SELECT 主版本 FROM 版本描述表"), 8);
  EXPECT_EQ(Scalar(program / "Pylex.lib", "SELECT 主版本 FROM 版本描述表"), 3) << "the shipped copy stays as shipped";
  // The user's own work survives the next start: the library is not copied again.
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(k.LibraryPath().c_str()));
    ASSERT_TRUE(db.Execute("INSERT INTO 图库目录表 (名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES ('我的', 1, 1, 0, 1)"));
  }
  ASSERT_TRUE(k.PrepareLibrary());
  EXPECT_EQ(Scalar(k.LibraryPath(), "SELECT COUNT(*) FROM 图库目录表 WHERE 名称 = '我的'"), 1);

  // A library without a version row stops the program with both messages.
  shown.clear();
  CreateLibraryAtVersion(k.LibraryPath(), 3, /*withVersionRow=*/false);
  EXPECT_FALSE(k.PrepareLibrary());
  EXPECT_EQ(shown, (std::vector<std::string>{profilelib::kLibraryDamaged, "数据库更新错误!请联系开发商--卢摩拉软件解决问题!"}));

  // A step that fails says what it met.
  shown.clear();
  CreateLibraryAtVersion(k.LibraryPath(), 5);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(k.LibraryPath().c_str()));
    ASSERT_TRUE(db.Execute("CREATE TABLE 复合型材参数表 (IID INTEGER PRIMARY KEY)"));
  }
  EXPECT_FALSE(k.PrepareLibrary());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("数据库更新错误!请联系开发商--卢摩拉软件解决问题!\n原因: ", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("复合型材参数表"), std::string::npos) << shown[0];
}

// Each failing write, flush, rename and close of the first start's copy of the library leaves no
// library and no temporary, and says why; the start after copies it whole.
TEST_F(Machine, EveryFailingCallOfTheLibraryCopyLeavesNoPartOfIt) {
  CreateLibraryAtVersion(program / "Pylex.lib", 3);
  auto k = Make();
  testsupport::ForEverySaveFault(
      [&] {
        shown.clear();
        const bool copied = k.PrepareLibrary();
        return testsupport::SaveAttempt{copied, shown.empty() ? "" : shown.back()};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        EXPECT_EQ(fs::exists(k.LibraryPath()), a.saved);
        if (a.saved) {
          EXPECT_EQ(Scalar(k.LibraryPath(), "SELECT 主版本 FROM 版本描述表"), 8);
          fs::remove(k.LibraryPath());
        }
      },
      {k.LibraryPath().parent_path()});
}

TEST_F(Machine, LoadingMovesTheRegistrationAndUnloadingClearsIt) {
  winapi::Registry user(winapi::RegistryRoot::CurrentUser);
  auto k = Make();
  k.Load();
  ASSERT_EQ(k.Products().size(), 4u);
  const std::string first = k.Products().front().ProductName;
  EXPECT_EQ(k.Preselected(), first) << "nothing remembered: the first product";
  // A registration left in the first product goes when another one is loaded.
  const pylex::ACADINFO firstProduct = k.Products().front();
  ASSERT_TRUE(user.createKey(firstProduct.KeyPath + "Applications\\Linewright"));
  fs::create_directories(dir / "data" / "Lumora" / "Pylex");
  std::ofstream(dir / "data" / "Lumora" / "Pylex" / "QUN.mnc") << "old";

  ASSERT_TRUE(k.Install(host.productName));
  auto apps = Registered(host);
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(apps[0].loader, (program / "Linewright.so").string());
  EXPECT_EQ(apps[0].loadCtrls, 2u);
  if (first != host.productName) {
    EXPECT_FALSE(user.keyExists(firstProduct.KeyPath + "Applications\\Linewright"));
  }
  EXPECT_FALSE(fs::exists(dir / "data" / "Lumora" / "Pylex" / "QUN.mnc"));

  // The next start remembers it; a release older than 15 is refused before anything changes:
  // the remembered product keeps its registration and stays remembered.
  auto again = Make();
  again.Load();
  EXPECT_EQ(again.Preselected(), host.productName);
  std::ofstream(dir / "data" / "Lumora" / "Pylex" / "QUN.mnc") << "kept";
  EXPECT_FALSE(again.Install(ancient.productName));
  EXPECT_EQ(shown, std::vector<std::string>{"对不起，当前版本不支持您的ACAD版本!"});
  EXPECT_TRUE(Registered(ancient).empty());
  EXPECT_EQ(Registered(host).size(), 1u);
  EXPECT_TRUE(fs::exists(dir / "data" / "Lumora" / "Pylex" / "QUN.mnc"));
  {
    auto next = Make();
    next.Load();
    EXPECT_EQ(next.Preselected(), host.productName);
  }
  // Release 19, the newest the help names, is registered like any from 15 on.
  ASSERT_TRUE(again.Install(newer.productName));
  EXPECT_EQ(Registered(newer).size(), 1u);
  EXPECT_TRUE(Registered(host).empty());

  ASSERT_TRUE(again.Install(older.productName));
  EXPECT_EQ(Registered(older).size(), 1u);
  ASSERT_TRUE(again.Uninstall(older.productName));
  EXPECT_TRUE(Registered(older).empty());
  auto third = Make();
  third.Load();
  EXPECT_EQ(third.Preselected(), first) << "unloading forgets the product";
}

// The command line as a user runs it, then the host loading the module it registered.
TEST_F(Machine, CommandLineRegistersWhatTheHostLoads) {
  const fs::path out = dir / "out.txt";
  std::string text = Shell(std::string(KITSTART) + " --list", out);
  EXPECT_NE(text.find(host.productName + "\t" + host.release + "\n"), std::string::npos) << text;
  // The host lists as itself, and the help names it and its own commands only.
  EXPECT_EQ(arxThisInstallation().productName, "cadhost");
  const std::string help = kitstart::Kitstart::HelpText();
  EXPECT_NE(help.find("cadhost"), std::string::npos);
  EXPECT_NE(help.find("MENULOAD"), std::string::npos);
  for (const char* foreign : {"MENUBAR", "Acad20", "CAD2010", "shx", "toolbar"})
    EXPECT_EQ(help.find(foreign), std::string::npos) << foreign;
  EXPECT_TRUE(fs::exists(dir / "data" / "Lumora" / "Pylex" / "Pylex.lib")) << "the user's library is prepared first";

  text = Shell(std::string(KITSTART) + " --install '" + host.productName + "'", out);
  EXPECT_NE(text.find("已设置"), std::string::npos) << text;
  text = Shell(std::string(KITSTART) + " --list", out);
  EXPECT_NE(text.find(host.productName + "\t" + host.release + "\t[已加载]\n"), std::string::npos) << text;
  auto apps = Registered(host);
  ASSERT_EQ(apps.size(), 1u);
  EXPECT_EQ(fs::canonical(apps[0].loader), fs::canonical(LINEWRIGHT_MODULE));

  // The host starts with what the entry names, as its window does at start-up.
  std::ofstream(dir / "s.scr") << "HELP\n";
  text = Shell(std::string(CADHOST) + " --load " + apps[0].loader + " " + (dir / "s.scr").string(), out);
  EXPECT_NE(text.find("命令组 QZZUTILAPITOOLS:"), std::string::npos) << text;

  text = Shell(std::string(KITSTART) + " --uninstall '" + host.productName + "'", out);
  EXPECT_TRUE(Registered(host).empty()) << text;
  EXPECT_NE(std::system((std::string(KITSTART) + " --install 'AutoCAD 1999' > /dev/null 2>&1").c_str()), 0);
  EXPECT_NE(std::system((std::string(KITSTART) + " --bogus > /dev/null 2>&1").c_str()), 0);
}
