// The program pylex run as a user runs it: first start on an empty home folder, fatal start-up
// errors, "/uninstall", and the print verb on a project built through the kernel.
#include "ShellTestKit.h"

#include <pylex/ProjectDocument.h>
#include <pylex/UserData.h>

#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <sketchlib/ADO.h>
#include <winapi/SingleInstance.h>

#include <testsupport/SaveFaults.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>

extern char** environ;

using namespace pylex;

namespace {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    // A program folder of its own: the program, its shipped files and the glass database.
    fs::create_directories(prog);
    fs::copy_file(fs::path(LUMORA_BIN_DIR) / "pylex", prog / "pylex");
    fs::copy(fs::path(LUMORA_BIN_DIR) / "Template", prog / "Template", fs::copy_options::recursive);
    fs::create_directories(prog / kCommonFilesFolder);
    fs::copy_file(fs::path(LUMORA_BIN_DIR) / kCommonFilesFolder / kMainDataFile, prog / kCommonFilesFolder / kMainDataFile);
    CADOEXDatabase glass;
    ASSERT_TRUE(glass.Create((prog / kGlassFile).c_str()));
    glass.Close();
    // An older (version 1) profile library to be copied and upgraded on the first start.
    CADOEXDatabase lib;
    ASSERT_TRUE(lib.Create((prog / kLibraryFile).c_str()));
    ASSERT_TRUE(lib.Execute("CREATE TABLE 版本描述表 (主版本 INTEGER); INSERT INTO 版本描述表 VALUES (1);"
                            "CREATE TABLE 型材参数表 (IID INTEGER PRIMARY KEY, 图形ID INTEGER);"));
    lib.Close();
    home.emplace(tmp.path());
  }

  // Runs pylex; its exit status, its output (both streams) in |output|.
  int Run(const std::vector<std::string>& args) { return RunHeadless(prog / "pylex", args, output); }

  // A project with one wall structure and one check point, saved through the document.
  fs::path SaveProject(int checkPoints = 1) {
    QUNWallStruct::InitRuntimeClassMap();
    QUNWallStruct::InitWallSchemasForWriteXML();
    CPylexDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    doc.GetProject()->SetName("东方大厦");
    auto* s = new QUNWallStruct(doc.GetProject(), "北立面");
    for (int i = 1; i <= checkPoints; ++i) new QUNWallCheck(s, "计算点" + std::to_string(i));
    const fs::path file = tmp / "projects" / "东方大厦.cwx";
    fs::create_directories(file.parent_path());
    EXPECT_TRUE(doc.OnSaveDocument(file));
    doc.DeleteContents();
    QUNWallStruct::UnInitialize();
    return file;
  }

  fs::path User() const { return tmp / "home/.local/share/Lumora/Pylex"; }

  TempFolder tmp;
  fs::path prog = tmp / "prog";
  std::string output;
  std::optional<PrivateHome> home;
};

}  // namespace

TEST_F(Program, FirstStartFillsTheUserFolderAndPrintsABook) {
  const fs::path project = SaveProject();
  ASSERT_EQ(Run({"/p", project.string()}), 0) << output;
  // The common files were copied and the older library upgraded.
  EXPECT_TRUE(fs::exists(User() / kMainDataFile));
  CADOEXDatabase lib;
  ASSERT_TRUE(lib.Open((User() / kLibraryFile).c_str()));
  CADOStatement version(lib, "SELECT 主版本 FROM 版本描述表");
  ASSERT_TRUE(version.Step());
  EXPECT_EQ(version.GetColumn(0).AsInteger(), 2);

  // The book lies beside the project, named after project, check point and structure, joined.
  const fs::path book = project.parent_path() / "东方大厦_计算点1_北立面.rtf";
  ASSERT_TRUE(fs::exists(book)) << output;
  const std::string rtf = ReadFile(book);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_EQ(rtf.back(), '}');
  EXPECT_NE(rtf.find(QUNRTFWriter::EscapeText("东方大厦")), std::string::npos);
  EXPECT_NE(rtf.find(QUNRTFWriter::EscapeText("计算点1")), std::string::npos);
  EXPECT_EQ(rtf.find(QUNRTFWriter::EscapeText("XXX装饰工程公司")), std::string::npos);
  EXPECT_EQ(rtf.find("[%"), std::string::npos);

  // OUT naming a file takes the book; OUT naming a folder takes it under its own name.
  ASSERT_EQ(Run({"/p", project.string(), (tmp / "out.rtf").string()}), 0) << output;
  EXPECT_TRUE(fs::exists(tmp / "out.rtf"));
  fs::create_directories(tmp / "books");
  ASSERT_EQ(Run({"/P", project.string(), (tmp / "books").string()}), 0) << output;
  EXPECT_TRUE(fs::exists(tmp / "books" / book.filename()));
  // A folder named with a trailing slash is made when it is not there yet, as a batch expects.
  ASSERT_EQ(Run({"/p", project.string(), (tmp / "新的" / "计算书").string() + "/"}), 0) << output;
  EXPECT_TRUE(fs::exists(tmp / "新的" / "计算书" / book.filename()));
}

TEST_F(Program, FailuresExitWithAStatusAndAMessage) {
  const fs::path project = SaveProject();
  WriteFile(tmp / "bad.cwx", "not a project");
  EXPECT_EQ(Run({"/p", (tmp / "bad.cwx").string()}), 2);
  EXPECT_NE(output.find(kDamagedProjectMessage), std::string::npos) << output;
  EXPECT_EQ(Run({"/p", (tmp / "missing.cwx").string()}), 2);
  EXPECT_EQ(Run({"/p", project.string(), (tmp / "no-such-folder" / "x.rtf").string()}), 3);
  EXPECT_NE(output.find("不能打开输出文件"), std::string::npos) << output;
  EXPECT_NE(output.find("没有那个文件或目录"), std::string::npos) << output;  // Chinese whatever the locale
  {
    // A disk that fills while the book is written: the message gives the system's reason. The
    // program runs under a file-size limit (as `ulimit -f`), which fails the write as a full
    // disk would.
    const rlimit saved = [] {
      rlimit r{};
      ::getrlimit(RLIMIT_FSIZE, &r);
      return r;
    }();
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);  // inherited: the write fails, not the program
    const rlimit small{1024, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int status = Run({"/p", project.string(), (tmp / "full.rtf").string()});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(status, 3) << output;
    EXPECT_NE(output.find("不能写入输出文件 '" + (tmp / "full.rtf").string() + "': 文件过大"),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(tmp / "full.rtf"));
  }
  // A folder given as the project is named a folder, not a damaged project.
  EXPECT_EQ(Run({"/p", tmp.path().string()}), 2);
  EXPECT_NE(output.find("这是一个文件夹"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(tmp / "no-such-folder"));
  EXPECT_EQ(Run({"/p"}), 64);
  {
    // A start while another one is starting is refused.
    winapi::SingleInstance starting("Global\\Pylex", tmp / "run");
    ASSERT_TRUE(starting.acquired());
    EXPECT_EQ(Run({project.string()}), 1);
    EXPECT_NE(output.find("程序已经运行,请耐心等待！"), std::string::npos) << output;
  }
  EXPECT_EQ(Run({project.string()}), 0) << output;

  // A missing glass database is fatal: non-zero, with the message.
  fs::remove(prog / kGlassFile);
  EXPECT_EQ(Run({project.string()}), 1);
  EXPECT_NE(output.find("严重错误: 找不到数据库文件！请重新安装本软件!"), std::string::npos) << output;
}

// What the print finds beside it is kept and named: a settings store that is no store is kept
// aside (the print says where) before the new one is made, and a link that points nowhere as the
// output folder is named a broken link.
TEST_F(Program, PrintingKeepsAnUnreadableStoreAsideAndNamesABrokenOutputLink) {
  const fs::path project = SaveProject();
  const fs::path store = tmp / "home/.config/Lumora/registry.txt";
  const std::string garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  WriteFile(store, garbage);
  ASSERT_EQ(Run({"/p", project.string()}), 0) << output;
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(store.parent_path()))
    if (e.path().filename().string().rfind("registry.txt.unreadable-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u) << output;
  EXPECT_TRUE(ReadFile(aside[0]) == garbage);
  EXPECT_NE(output.find("已改名保存为 " + aside[0].string()), std::string::npos) << output;
  EXPECT_EQ(ReadFile(store).rfind("LumoraRegistry 1\n", 0), 0u);

  fs::create_symlink(tmp / "gone", tmp / "dangling");
  EXPECT_EQ(Run({"/p", project.string(), (tmp / "dangling").string() + "/"}), 3);
  EXPECT_NE(output.find("断开的链接"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(tmp / "gone"));
}

// A user library whose version is no version number, although its tables are those of a current
// one: the start says why it stops and leaves the file as it was.
TEST_F(Program, ALibraryWithoutAVersionNumberIsRefusedWithTheReason) {
  const fs::path project = SaveProject();
  struct Case {
    const char* stored;
    const char* named;
  };
  for (const Case& c : {Case{"NULL", "主版本为 空 (NULL)"}, Case{"'八'", "主版本为 文字 \"八\""}, Case{"0", "主版本为 0,"},
                        Case{"-1", "主版本为 -1,"}}) {
    SCOPED_TRACE(c.stored);
    fs::create_directories(User());
    fs::copy_file(fs::path(LUMORA_BIN_DIR) / kLibraryFile, User() / kLibraryFile, fs::copy_options::overwrite_existing);
    {
      CADOEXDatabase lib;
      ASSERT_TRUE(lib.Open((User() / kLibraryFile).c_str()));
      ASSERT_TRUE(lib.Execute((std::string("UPDATE 版本描述表 SET 主版本 = ") + c.stored).c_str()));
    }
    const std::string before = ReadFile(User() / kLibraryFile);
    EXPECT_EQ(Run({"/p", project.string()}), 1);
    EXPECT_NE(output.find("的版本号无效: 版本描述表的" + std::string(c.named)), std::string::npos) << output;
    EXPECT_TRUE(ReadFile(User() / kLibraryFile) == before);
  }
}

// The clean-up verb is the whole first argument. Paths holding the word are projects and books,
// and never cost the user the tables edited in PylexTem.lib.
TEST_F(Program, PathsThatHoldTheVerbsAreOnlyPaths) {
  const fs::path saved = SaveProject();
  ASSERT_EQ(Run({"/p", saved.string()}), 0) << output;  // the user's copies exist from here on
  const std::string edited = ReadFile(User() / kMainDataFile);
  for (const char* folder : {"install", "Uninstaller-notes", "x/uninstall"}) {
    SCOPED_TRACE(folder);
    const fs::path project = tmp / folder / "p.cwx";
    fs::create_directories(project.parent_path());
    fs::copy_file(saved, project, fs::copy_options::overwrite_existing);
    const fs::path book = tmp / folder / "book.rtf";
    EXPECT_EQ(Run({"/p", project.string(), book.string()}), 0) << output;
    EXPECT_TRUE(fs::exists(book)) << output;
    EXPECT_EQ(Run({project.string()}), 0) << output;  // the program started with such a file
    ASSERT_TRUE(fs::exists(User() / kMainDataFile));
    EXPECT_TRUE(ReadFile(User() / kMainDataFile) == edited);
  }
  // A verb-like word in another position, or a longer word, is a file name like any other.
  EXPECT_EQ(Run({(tmp / "x").string(), "/install"}), 64) << output;
  EXPECT_EQ(Run({"/installer"}), 2) << output;
  EXPECT_NE(output.find("文件不存在，请检查！"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(User() / kMainDataFile));
}

// Printing opens no window: neither a desktop starting nor other prints refuse it.
TEST_F(Program, PrintingIsNotRefusedByAStartingDesktop) {
  const fs::path project = SaveProject();
  winapi::SingleInstance starting("Global\\Pylex", tmp / "run");
  ASSERT_TRUE(starting.acquired());
  EXPECT_EQ(Run({"/p", project.string(), (tmp / "out.rtf").string()}), 0) << output;
  EXPECT_TRUE(fs::exists(tmp / "out.rtf"));
}

TEST_F(Program, UninstallCleansOnlyTheUsersCopies) {
  WriteFile(User() / kMainDataFile, "edited");
  WriteFile(User() / kLibraryFile, "library");
  fs::remove(prog / kGlassFile);  // nothing but the clean-up may run
  EXPECT_EQ(Run({"/UNINSTALL"}), 0) << output;
  EXPECT_FALSE(fs::exists(User() / kMainDataFile));
  EXPECT_TRUE(fs::exists(User() / kLibraryFile));
}

namespace {

// Starts pylex headless with its output going to |log|, the termination signals as a user's
// terminal leaves them (not ignored, not blocked); the child's pid.
pid_t StartHeadless(const fs::path& program, const std::vector<std::string>& args, const fs::path& log) {
  std::vector<std::string> owned{program.string()};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
  env.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, program.c_str(), &files, &attr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : -1;
}

}  // namespace

// A book, or the folder of the books, that is read-only is not replaced: the print says why, with
// the project save's reason, and fails; the old book stays as it was. As the administrator too.
TEST_F(Program, AReadOnlyBookOrFolderIsRefused) {
  const fs::path project = SaveProject();
  const fs::path book = tmp / "old.rtf";
  WriteFile(book, "the signed book");
  fs::permissions(book, fs::perms(0444));
  EXPECT_EQ(Run({"/p", project.string(), book.string()}), 3) << output;
  EXPECT_NE(output.find("'" + book.string() + "': 文件是只读的。请另存为其他文件。"), std::string::npos) << output;
  EXPECT_EQ(ReadFile(book), "the signed book");
  fs::create_directories(tmp / "locked");
  fs::permissions(tmp / "locked", fs::perms(0555));
  EXPECT_EQ(Run({"/p", project.string(), (tmp / "locked").string() + "/"}), 3) << output;
  EXPECT_NE(output.find("所在文件夹是只读的。请另存为其他文件。"), std::string::npos) << output;
  EXPECT_TRUE(fs::is_empty(tmp / "locked"));
  fs::permissions(tmp / "locked", fs::perms(0755));
}

// A print of a book per check point that is killed leaves the books it had not put in place; the
// next print into that folder removes them and says so. A print that is told to end (SIGTERM,
// SIGINT) removes its own before it ends. Each run is ended when it made its first temporary;
// one that finished first (on a machine faster than the books are many) is run again.
TEST_F(Program, APrintThatIsEndedLeavesNoTemporariesBehind) {
  const fs::path project = SaveProject(400);
  const fs::path books = tmp / "books";
  fs::create_directories(books);
  ASSERT_EQ(Run({"/p", project.string(), books.string() + "/"}), 0) << output;  // the user's files are set up
  for (const int sig : {SIGKILL, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    bool ended = false;
    for (int attempt = 0; attempt < 20 && !ended; ++attempt) {
      const pid_t child = StartHeadless(prog / "pylex", {"/p", project.string(), books.string() + "/"}, tmp / "log");
      ASSERT_GT(child, 0);
      const bool made = testsupport::WaitForATemporary(books, child);
      if (made) ::kill(child, sig);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ended = made && WIFSIGNALED(status) && WTERMSIG(status) == sig;
      if (!ended) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(tmp / "log");
      }
    }
    ASSERT_TRUE(ended) << "no print could be ended before it finished";
    if (sig == SIGKILL) {
      const std::vector<std::string> left = testsupport::TemporariesIn(books);
      ASSERT_FALSE(left.empty());
      ASSERT_EQ(Run({"/p", project.string(), books.string() + "/"}), 0) << output;
      EXPECT_NE(output.find("已删除被中断的运行留下的临时文件"), std::string::npos) << output;
      if (left.size() > 1) {
        EXPECT_NE(output.find(std::to_string(left.size()) + " 个"), std::string::npos) << output;
      }
      bool named = false;
      for (const std::string& l : left) named = named || output.find((books / l).string()) != std::string::npos;
      EXPECT_TRUE(named) << output;
    }
    EXPECT_EQ(testsupport::TemporariesIn(books), std::vector<std::string>{}) << ReadFile(tmp / "log");
  }
}

// A per-user main data database made from an earlier build's program copy prints the book of the
// program's templates once the program is upgraded; a template the user edited is kept, and the
// start says so. A copy made before the program recorded what it shipped prints the new book too.
TEST_F(Program, AnUpgradePrintsTheProgramsNewTemplatesAndKeepsTheUsersOwn) {
  const fs::path project = tmp / "立柱计算示例.cwx";
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "示例" / "立柱计算示例.cwx", project);
  for (const char* folder : {"SchemaData", "Support"})
    fs::copy(fs::path(LUMORA_BIN_DIR) / folder, prog / folder, fs::copy_options::recursive);
  const fs::path shipped = prog / kCommonFilesFolder / kMainDataFile;
  const fs::path current = tmp / "current.lib";
  fs::copy_file(shipped, current);
  auto makeEarlier = [&](const fs::path& file) {
    fs::copy_file(current, file, fs::copy_options::overwrite_existing);
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(file.c_str()));
    ASSERT_TRUE(
        db.Execute("PRAGMA application_id = 7; "
                   "UPDATE 计算模板 SET CONTEXT = '旧版模板 ' || CONTEXT WHERE SYMBOL LIKE 'MG_POLE%'"))
        << db.GetLastErrorString();
  };
  const fs::path out = tmp / "books";
  // The books' text, as RTF escapes it.
  auto books = [&] {
    std::string all;
    for (const auto& e : fs::directory_iterator(out)) all += ReadFile(e.path());
    return all;
  };
  auto has = [&](const std::string& all, const char* text) {
    return all.find(QUNRTFWriter::EscapeText(text)) != std::string::npos;
  };
  auto print = [&] {
    fs::remove_all(out);
    return Run({"/p", project.string(), out.string() + "/"});
  };

  // The earlier build: its first start copies its templates and prints them.
  makeEarlier(shipped);
  ASSERT_EQ(print(), 0) << output;
  ASSERT_TRUE(has(books(), "旧版模板")) << output;
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open((User() / kMainDataFile).c_str()));
    ASSERT_TRUE(db.Execute("UPDATE 计算模板 SET CONTEXT = '我的立柱荷载' WHERE SYMBOL LIKE 'MG_POLEPRECALC%'"));
  }
  // This build: the templates the user did not edit are the program's, the ones the user edited stay.
  fs::copy_file(current, shipped, fs::copy_options::overwrite_existing);
  ASSERT_EQ(print(), 0) << output;
  std::string text = books();
  EXPECT_FALSE(has(text, "旧版模板"));
  EXPECT_TRUE(has(text, "我的立柱荷载"));
  EXPECT_NE(output.find("计算模板 中您修改过的行保留了您的内容, 本版的内容放在表 计算模板_本版 中: MG_POLEPRECALC"),
            std::string::npos)
      << output;
  // Said once: the next start has nothing to say.
  ASSERT_EQ(print(), 0) << output;
  EXPECT_EQ(output.find("计算模板"), std::string::npos) << output;

  // A copy an earlier version made, which recorded nothing of what it was shipped with.
  makeEarlier(User() / kMainDataFile);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open((User() / kMainDataFile).c_str()));
    ASSERT_TRUE(db.Execute("DROP TABLE IF EXISTS 出厂数据基准"));
  }
  ASSERT_EQ(print(), 0) << output;
  text = books();
  EXPECT_FALSE(has(text, "旧版模板"));
  EXPECT_FALSE(has(text, "我的立柱荷载"));
  EXPECT_NE(output.find("计算模板 已换为本版"), std::string::npos) << output;
}
