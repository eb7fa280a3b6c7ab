// Per-user data set-up: common files, the profile library (copy, unpacking, upgrade), the
// "/install" clean-up, and the library merge and compaction.
#include "ShellTestKit.h"

#include <pylex/LibraryMaintenance.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/UserData.h>

#include <sketchlib/ADO.h>
#include <testsupport/SaveFaults.h>

#include <bzlib.h>

using namespace pylex;

namespace {

// Packs data into one complete bzip2 stream, so two results joined together make a two-stream
// file. Failures are recorded with EXPECT because gtest's ASSERT macros need a function that
// returns void.
std::string Bz2(const std::string& data) {
  // bzlib asks for room of 1% plus 600 bytes above the input, as data that does not compress grows
  // a little. 200000 bytes of input get 200000 + 2000 + 700 = 202700.
  std::string out(data.size() + data.size() / 100 + 700, '\0');
  // Goes in as the capacity of the buffer and comes back as the length written, which the resize
  // below relies on.
  unsigned int n = static_cast<unsigned int>(out.size());
  EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &n, const_cast<char*>(data.data()),
                                     static_cast<unsigned int>(data.size()), 9, 0, 0),
            BZ_OK);
  out.resize(n);
  return out;
}

// A version-1 profile library: the base tables without the centroid columns.
void MakeLibrary(const fs::path& path, int version = 1) {
  CADOEXDatabase db;
  ASSERT_TRUE(db.Create(path.c_str()));
  // The two root catalogues get the fixed ids 1 and 2, which the merge tests use as parents. The
  // next catalogue added without an id becomes 3.
  ASSERT_TRUE(db.Execute(
      "CREATE TABLE 版本描述表 (主版本 INTEGER);"
      "CREATE TABLE 图库目录表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, PARENTIID INTEGER, NAME TEXT);"
      "CREATE TABLE 图库数据表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, 目录ID INTEGER, NAME TEXT);"
      "CREATE TABLE 型材参数表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, 图形ID INTEGER, AREA REAL);"
      "INSERT INTO 图库目录表 (IID, PARENTIID, NAME) VALUES (1, 0, '型材'), (2, 0, '图块');"));
  // A negative version leaves the version table without a row, which is how the damaged library is
  // made.
  if (version >= 0) {
    ASSERT_TRUE(db.Execute("INSERT INTO 版本描述表 VALUES (?)", {version}));
  }
}

// Reads one integer through a connection of its own, so it sees what is in the file and not the
// uncommitted state of a test's connection. No row gives -1, a value no test here expects, so an
// empty result cannot pass for a count of 0.
long long Scalar(const fs::path& db, const char* sql) {
  CADOEXDatabase d;
  EXPECT_TRUE(d.Open(db.c_str()));
  CADOStatement st(d, sql);
  return st.Step() ? st.GetColumn(0).AsInteger() : -1;
}

struct Sandbox {
  TempFolder tmp;
  // Initialised from tmp, so tmp must stay declared before it: members are built in order of
  // declaration.
  Folders folders{tmp / "prog", tmp / "home/.local/share/Lumora/Pylex"};
  Sandbox() {
    fs::create_directories(folders.program);
    fs::create_directories(folders.user);
  }
};

}  // namespace

// The main file is missing from the user folder at first, so the copy runs. The three files that
// already have an older user copy show the rule for existing ones: readme.txt and data.lib keep
// "old", while QUN.DLL is overwritten.
TEST(UserData, CommonFilesCopyRules) {
  Sandbox s;
  const fs::path common = s.folders.program / kCommonFilesFolder;
  WriteFile(common / "PylexTem.lib", "main");
  WriteFile(common / "readme.txt", "new");
  WriteFile(common / "data.lib", "new");
  WriteFile(common / "QUN.DLL", "new");
  WriteFile(s.folders.user / "readme.txt", "old");
  WriteFile(s.folders.user / "data.lib", "old");
  WriteFile(s.folders.user / "QUN.DLL", "old");
  EXPECT_TRUE(CopyCommonFiles(s.folders.user / kMainDataFile, s.folders));
  EXPECT_EQ(ReadFile(s.folders.user / "PylexTem.lib"), "main");
  EXPECT_EQ(ReadFile(s.folders.user / "readme.txt"), "old");
  EXPECT_EQ(ReadFile(s.folders.user / "data.lib"), "old");  // lower-case .lib is not forced
  EXPECT_EQ(ReadFile(s.folders.user / "QUN.DLL"), "new");
  // Once the main data file is there nothing is copied again.
  WriteFile(common / "other.txt", "x");
  // The presence of the main file stands for the whole set, so the call succeeds without looking
  // for newcomers such as other.txt.
  EXPECT_TRUE(CopyCommonFiles(s.folders.user / kMainDataFile, s.folders));
  EXPECT_FALSE(fs::exists(s.folders.user / "other.txt"));
}

// Runs the preparation twice. The first run has to copy the program's library and raise the copy
// from version 1 to 2; the second finds a user library with a row of its own and must leave that
// row in place.
TEST(UserData, LibraryIsCopiedNeverOverAnExistingOneAndUpgraded) {
  Sandbox s;
  MakeLibrary(s.folders.program / kLibraryFile);
  const fs::path lib = s.folders.user / kLibraryFile;
  ASSERT_EQ(PrepareProfileLibrary(1000, lib, s.folders), 1);
  EXPECT_EQ(Scalar(lib, "SELECT 主版本 FROM 版本描述表"), 2);
  // The base table has neither column, so a count of 2 means the upgrade added both.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM pragma_table_info('型材参数表') WHERE name IN ('CX','CY')"), 2);
  // The program's library still says version 1, so the upgrade worked on the user's copy and not
  // on its source.
  EXPECT_EQ(Scalar(s.folders.program / kLibraryFile, "SELECT 主版本 FROM 版本描述表"), 1);
  // An existing per-user library is kept (and only upgraded).
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(lib.c_str()));
  ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 (目录ID, NAME) VALUES (1, 'mine')"));
  db.Close();
  ASSERT_EQ(PrepareProfileLibrary(1000, lib, s.folders), 1);
  // The program's library has no items, so a second copy over the user's file would give 0 here.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表"), 1);
}

// Each failing write, flush, rename and close of the first start's copies (the library, the
// common files, the unpacked resource) and of a compaction leaves the user's file as it was (or
// absent), no temporary, and the reason said.
TEST(UserData, EveryFailingCallOfACopyLeavesTheUsersFileAsItWas) {
  Sandbox s;
  CaughtMessages caught(s.folders.program);
  MakeLibrary(s.folders.program / kLibraryFile);
  const fs::path lib = s.folders.user / kLibraryFile;
  // The first function makes one attempt and reports success and reason; the second checks the
  // outcome and puts the starting state back, so that each attempt begins alike.
  testsupport::ForEverySaveFault(
      [&] {
        // PrepareProfileLibrary has no parameter for the reason, so it is taken from the messages
        // shown. Without the clear, a message from an earlier attempt could pass for this one's.
        caught.shown.clear();
        const bool ok = PrepareProfileLibrary(1000, lib, s.folders) == 1;
        return testsupport::SaveAttempt{ok, caught.shown.empty() ? "" : caught.shown.back()};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        EXPECT_EQ(fs::exists(lib), a.saved);
        // A library left by a successful attempt would be kept by the next one, and the copy would
        // not be exercised again.
        fs::remove(lib);
      },
      {s.folders.user});

  WriteFile(s.folders.program / kCommonFilesFolder / kMainDataFile, "main data");
  const fs::path main = s.folders.user / kMainDataFile;
  testsupport::ForEverySaveFault(
      [&] {
        std::string why;
        const bool ok = CopyCommonFiles(main, s.folders, &why);
        return testsupport::SaveAttempt{ok, why};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        EXPECT_EQ(fs::exists(main), a.saved);
        // With the main file in place CopyCommonFiles returns at once, so it has to go before the
        // next attempt.
        fs::remove(main);
      },
      {s.folders.user});

  const fs::path packed = s.tmp / "unpacked.lib.bz";
  WriteFile(s.tmp / "unpacked.lib", "previous");
  testsupport::ForEverySaveFault(
      [&] {
        // Written anew for every attempt because a successful unpacking deletes the packed file.
        // The target is the packed name without ".bz", here unpacked.lib, which already holds
        // "previous".
        WriteFile(packed, Bz2(std::string(200000, 'L')));
        std::string why;
        const bool ok = DecompressBz2File(packed, &why);
        return testsupport::SaveAttempt{ok, why};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        // Both sides are truth values: the old content must be there exactly when the attempt
        // failed.
        EXPECT_EQ(ReadFile(s.tmp / "unpacked.lib") == "previous", !a.saved);
        EXPECT_EQ(fs::exists(packed), !a.saved);  // the packed file goes only once unpacked
        WriteFile(s.tmp / "unpacked.lib", "previous");
      },
      {s.tmp.path()});

  // The copy checks above removed this file, so the library is created from nothing, already at
  // version 2.
  MakeLibrary(lib, 2);
  std::string whole;
  CADOEXDatabase open;
  ASSERT_TRUE(open.Open(lib.c_str()));
  testsupport::ForEverySaveFault(
      [&] {
        // Taken before each attempt, since a successful compaction may change the bytes that a
        // later failure has to preserve.
        whole = ReadFile(lib);
        std::string why;
        const bool ok = CompactProfileLibrary(open, s.folders.user, &why);
        return testsupport::SaveAttempt{ok, why};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        EXPECT_TRUE(open.IsOpen());
        // Only a failed attempt must leave the file byte for byte the same. The checks around it
        // hold for both outcomes: the connection is open and the file is a readable library.
        EXPECT_TRUE(a.saved || ReadFile(lib) == whole);
        EXPECT_EQ(Scalar(lib, "SELECT 主版本 FROM 版本描述表"), 2);
      },
      {s.folders.user});
}

// A result of 0 stands for refusal in three cases: no version row, a step that fails part of the
// way, and a file that does not exist.
TEST(UserData, UpgradeRefusesDamagedLibraries) {
  Sandbox s;
  CaughtMessages caught(s.folders.program);
  auto& shown = caught.shown;
  MakeLibrary(s.tmp / "empty.lib", -1);
  EXPECT_EQ(UpgradeLibraryFile(s.tmp / "empty.lib"), 0);
  EXPECT_EQ(shown, std::vector<std::string>{"库文件毁坏！不能更新！"});
  // A failing step rolls back: the library keeps version 1 and its columns.
  MakeLibrary(s.tmp / "noparams.lib");
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open((s.tmp / "noparams.lib").c_str()));
  // With CY already there, the upgrade's own adding of CY fails as a duplicate column. CX must
  // then be absent too, even if it was added before the failure.
  ASSERT_TRUE(db.Execute("ALTER TABLE 型材参数表 ADD COLUMN CY REAL"));
  db.Close();
  EXPECT_EQ(UpgradeLibraryFile(s.tmp / "noparams.lib"), 0);
  EXPECT_EQ(Scalar(s.tmp / "noparams.lib", "SELECT 主版本 FROM 版本描述表"), 1);
  EXPECT_EQ(Scalar(s.tmp / "noparams.lib", "SELECT COUNT(*) FROM pragma_table_info('型材参数表') WHERE name = 'CX'"), 0);
  EXPECT_EQ(UpgradeLibraryFile(s.tmp / "missing.lib"), 0);
}

TEST(UserData, LibraryIsUnpackedFromTheResourceAndFailuresAreReported) {
  Sandbox s;
  CaughtMessages caught(s.folders.program);
  auto& shown = caught.shown;
  const fs::path lib = s.folders.user / kLibraryFile;
  // There is neither a library in the program folder nor a packed resource yet, so both sources
  // fail.
  EXPECT_EQ(PrepareProfileLibrary(1000, lib, s.folders), 0);
  EXPECT_EQ(shown.back(), "找不到资源文件动态库！请联系软件开发商！");

  // Two concatenated streams decode into both parts.
  const fs::path resource = s.folders.program / kResourceFolder / "RESOURCEFILE" / "1000";
  // The decoder has to start afresh at the end of the first stream; stopping there would yield
  // just "first part;".
  WriteFile(resource, Bz2("first part;") + Bz2("second part"));
  ASSERT_EQ(PrepareProfileLibrary(1000, lib, s.folders), 1);
  // The unpacked text is no database, yet the call above returns 1, so on this path the result
  // does not vouch for a usable library.
  EXPECT_EQ(ReadFile(lib), "first part;second part");
  EXPECT_FALSE(fs::exists(lib.string() + ".bz"));

  // A damaged or cut stream fails: no partial library, the packed file kept, the reason shown.
  fs::remove(lib);
  const std::string packed = Bz2(std::string(20000, 'a'));
  // The two inputs fail at different points: the first starts as a valid stream and runs out of
  // data, the second is wrong from its first bytes.
  for (const std::string& bad : {packed.substr(0, packed.size() / 2), std::string("not bzip2 at all")}) {
    WriteFile(resource, bad);
    shown.clear();
    EXPECT_EQ(PrepareProfileLibrary(1000, lib, s.folders), 0);
    EXPECT_FALSE(fs::exists(lib));
    EXPECT_TRUE(fs::exists(lib.string() + ".bz"));
    // rfind(name, 0) tests for a prefix. Any entry whose name begins with the library's name must
    // be the packed file, which catches a leftover such as the library name with a temporary
    // suffix.
    for (const auto& e : fs::directory_iterator(lib.parent_path()))  // nor a part of it under another name
      EXPECT_TRUE(e.path().filename() == lib.filename().string() + ".bz" ||
                  e.path().filename().string().rfind(lib.filename().string(), 0) != 0)
          << e.path();
    ASSERT_EQ(shown.size(), 1u);
    // Only the start is compared, as the rest of the message may vary with the reason.
    EXPECT_EQ(shown[0].rfind("解压缩型材库失败", 0), 0u) << shown[0];
  }
  // Bytes after a complete stream end the file.
  WriteFile(s.tmp / "tail.bz", Bz2("ok") + "trailing junk");
  // Unlike a second stream, bytes that do not form one are ignored here and are no error.
  EXPECT_TRUE(DecompressBz2File(s.tmp / "tail.bz"));
  EXPECT_EQ(ReadFile(s.tmp / "tail"), "ok");
}

// Sets up copies for the calling user, a neighbouring Casemate folder and a second home, then
// checks that near misses of the verb delete nothing before the real verb is tried.
TEST(UserData, UninstallCleansTheCallingUsersCopiesOnly) {
  Sandbox s;
  const fs::path other = s.tmp / "otherhome/.local/share/Lumora/Pylex";
  for (const fs::path& f : {s.folders.user / "PylexTem.lib", s.folders.user / "QUN.dll",
                            s.folders.user / "Pylex.lib", s.folders.user.parent_path() / "Casemate/Casemate.dll",
                            other / "PylexTem.lib"})
    WriteFile(f, "x");
  // Only the whole first argument is the verb, in any letter case.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {},
           {"a.cwx"},
           {"/home/u/install/p.cwx"},
           {"/home/u/Uninstaller-notes/p.cwx"},
           {"/p", "/home/u/install/p.cwx"},
           {"a.cwx", "/uninstall"},
           {"/installer"},
           {"install"}}) {
    // The list covers no arguments, paths that merely contain the word, the verb in second place,
    // a longer word and the word without its slash. The message tests for an empty list because
    // args[0] would not exist there.
    EXPECT_FALSE(CleanUpUserCopies(args, s.folders)) << (args.empty() ? "" : args[0]);
    EXPECT_TRUE(fs::exists(s.folders.user / "PylexTem.lib"));
  }
  EXPECT_TRUE(IsCleanUpVerb("/Install"));
  EXPECT_TRUE(CleanUpUserCopies({"/UnInstall"}, s.folders));
  EXPECT_FALSE(fs::exists(s.folders.user / "PylexTem.lib"));
  EXPECT_FALSE(fs::exists(s.folders.user / "QUN.dll"));
  EXPECT_FALSE(fs::exists(s.folders.user.parent_path() / "Casemate/Casemate.dll"));
  // The user's own library survives the clean-up, though it lies in the same folder as the deleted
  // copies.
  EXPECT_TRUE(fs::exists(s.folders.user / "Pylex.lib"));
  EXPECT_TRUE(fs::exists(other / "PylexTem.lib"));
}

namespace {

// An old library: catalogue 1 > A > B > C with one item each (C's with two parameter rows),
// and catalogue 2 > D with an item and a parameter row.
void MakeOldLibrary(const fs::path& path) {
  MakeLibrary(path, 2);
  CADOEXDatabase db;
  ASSERT_TRUE(db.Open(path.c_str()));
  // The ids are set high on purpose: 10 to 20 and 100 to 200 lie clear of those the current
  // library hands out, so a copied row that kept its old id can be told apart.
  ASSERT_TRUE(db.Execute(
      "INSERT INTO 图库目录表 (IID, PARENTIID, NAME) VALUES (10, 1, 'A'), (11, 10, 'B'), (12, 11, 'C'), (20, 2, 'D');"
      "INSERT INTO 图库数据表 (IID, 目录ID, NAME) VALUES (100, 10, 'a'), (101, 11, 'b'), (102, 12, 'c'), (200, 20, 'd');"
      "INSERT INTO 型材参数表 (图形ID, AREA) VALUES (102, 1.5), (102, 9.9), (200, 7.0);"));
}

}  // namespace

// A merge replaces what the current library holds below its two roots with the old library's tree.
// Parent links and item links have to follow the rows to their new ids.
TEST(LibraryMaintenance, MergeKeepsTheTreeAndRenumbers) {
  Sandbox s;
  const fs::path lib = s.folders.user / kLibraryFile;
  MakeLibrary(lib, 2);
  CADOEXDatabase current;
  ASSERT_TRUE(current.Open(lib.c_str()));
  // The new catalogue gets id 3, after the roots 1 and 2, and the four items hang below it. None
  // of these rows may outlive the merge.
  ASSERT_TRUE(current.Execute("INSERT INTO 图库目录表 (PARENTIID, NAME) VALUES (1, 'gone');"
                              "INSERT INTO 图库数据表 (目录ID, NAME) VALUES (3, 'gone'), (3, 'gone2'), (3, 'x'), (3, 'y');"));
  MakeOldLibrary(s.tmp / "old.lib");
  CaughtMessages caught(s.folders.program);
  auto& shown = caught.shown;
  auto& window = caught.window;
  ASSERT_TRUE(MergeProfileLibrary(current, s.tmp / "old.lib", &window));
  EXPECT_EQ(shown.back(), "图形库合并成功,请使用压缩命令对数据库进行压缩");
  EXPECT_EQ(window.StatusBar().GetPane(0).text, "就绪");
  EXPECT_EQ(window.StatusBar().GetPane(0).total, -1);
  current.Close();
  // Every copied catalogue's parent is the copy of its old parent.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库目录表 c JOIN 图库目录表 p ON c.PARENTIID = p.IID "
                        "WHERE (c.NAME, p.NAME) IN (VALUES ('A', '型材'), ('B', 'A'), ('C', 'B'), ('D', '图块'))"),
            4);
  // Two roots plus A, B, C and D make 6; the 'gone' catalogue would make it 7.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库目录表"), 6);
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表 i JOIN 图库目录表 c ON i.目录ID = c.IID "
                        "WHERE (i.NAME, c.NAME) IN (VALUES ('a','A'), ('b','B'), ('c','C'), ('d','D'))"),
            4);
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表"), 4);
  // Root 1's items carry at most one parameter row, root 2's none; ids are new.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 型材参数表"), 1);
  // Scalar returns an integer, so the area is scaled: 1.5 * 10 = 15. Had the second parameter row
  // been taken, 9.9 would give 99.
  EXPECT_EQ(Scalar(lib, "SELECT p.AREA * 10 FROM 型材参数表 p JOIN 图库数据表 i ON p.图形ID = i.IID WHERE i.NAME = 'c'"), 15);
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表 WHERE IID IN (100, 101, 102, 200)"), 0);
}

TEST(LibraryMaintenance, MergeCopiesColumnsByName) {
  // An old file keeps the drawing before the slide and the area before the centroid; the
  // current one the other way round. Each value must land in the column of its name.
  Sandbox s;
  const fs::path lib = s.folders.user / kLibraryFile;
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Create(lib.c_str()));
    // This library has CX, which the old one lacks, and its SLD comes before DWG. A copy by
    // position would put 'drawing' into SLD.
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE 版本描述表 (主版本 INTEGER); INSERT INTO 版本描述表 VALUES (2);"
        "CREATE TABLE 图库目录表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT, PARENTIID INTEGER);"
        "CREATE TABLE 图库数据表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, NAME TEXT, SLD BLOB, DWG BLOB, 目录ID INTEGER);"
        "CREATE TABLE 型材参数表 (IID INTEGER PRIMARY KEY AUTOINCREMENT, CX REAL, AREA REAL, 图形ID INTEGER);"
        "INSERT INTO 图库目录表 (IID, NAME, PARENTIID) VALUES (1, '型材', 0), (2, '图块', 0);"));
  }
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Create((s.tmp / "old.lib").c_str()));
    ASSERT_TRUE(db.Execute(
        "CREATE TABLE 版本描述表 (主版本 INTEGER); INSERT INTO 版本描述表 VALUES (1);"
        "CREATE TABLE 图库目录表 (IID INTEGER PRIMARY KEY, PARENTIID INTEGER, NAME TEXT);"
        "CREATE TABLE 图库数据表 (IID INTEGER PRIMARY KEY, 目录ID INTEGER, NAME TEXT, DWG BLOB, SLD BLOB);"
        "CREATE TABLE 型材参数表 (IID INTEGER PRIMARY KEY, 图形ID INTEGER, AREA REAL);"
        "INSERT INTO 图库目录表 VALUES (1, 0, '型材'), (2, 0, '图块'), (10, 1, 'A');"
        "INSERT INTO 图库数据表 VALUES (100, 10, 'a', 'drawing', 'slide');"
        "INSERT INTO 型材参数表 VALUES (1, 100, 4.5);"));
  }
  CADOEXDatabase current;
  ASSERT_TRUE(current.Open(lib.c_str()));
  CaughtMessages caught(s.folders.program);
  ASSERT_TRUE(MergeProfileLibrary(current, s.tmp / "old.lib", &caught.window));
  current.Close();
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库目录表 c JOIN 图库目录表 p ON c.PARENTIID = p.IID "
                        "WHERE c.NAME = 'A' AND p.NAME = '型材'"),
            1);
  // The casts are needed because SQLite never treats a blob as equal to a text, even with the same
  // bytes.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表 i JOIN 图库目录表 c ON i.目录ID = c.IID "
                        "WHERE i.NAME = 'a' AND c.NAME = 'A' AND CAST(i.DWG AS TEXT) = 'drawing' AND CAST(i.SLD AS TEXT) = 'slide'"),
            1);
  // The old table has no CX to copy, so the column must stay NULL and must not pick up the area.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 型材参数表 p JOIN 图库数据表 i ON p.图形ID = i.IID "
                        "WHERE i.NAME = 'a' AND p.AREA = 4.5 AND p.CX IS NULL"),
            1);
}

// Covers two refusals: the source is the current library itself, and the source breaks after the
// merge has begun. Both must leave the 'kept' item and the two roots untouched.
TEST(LibraryMaintenance, MergeRefusesTheSameFileAndRollsBackOnError) {
  Sandbox s;
  const fs::path lib = s.folders.user / kLibraryFile;
  MakeLibrary(lib, 2);
  CADOEXDatabase current;
  ASSERT_TRUE(current.Open(lib.c_str()));
  ASSERT_TRUE(current.Execute("INSERT INTO 图库数据表 (目录ID, NAME) VALUES (1, 'kept')"));
  CaughtMessages caught(s.folders.program);
  auto& shown = caught.shown;
  auto& window = caught.window;
  // The same file reached through a link is the same file.
  fs::create_symlink(lib, s.tmp / "alias.lib");
  // The two paths differ as text, so comparing names would not find that they lead to one file.
  EXPECT_FALSE(MergeProfileLibrary(current, s.tmp / "alias.lib", &window));
  EXPECT_EQ(shown.back(), "不能选择同一文件,请检查");
  // An old library without item table fails half-way: nothing changes.
  CADOEXDatabase broken;
  ASSERT_TRUE(broken.Create((s.tmp / "broken.lib").c_str()));
  // Catalogue E can be read and copied, but the item table that should follow is absent, so the
  // failure comes after work that has to be undone.
  ASSERT_TRUE(broken.Execute("CREATE TABLE 图库目录表 (IID INTEGER PRIMARY KEY, PARENTIID INTEGER, NAME TEXT);"
                             "INSERT INTO 图库目录表 VALUES (5, 1, 'E');"));
  broken.Close();
  EXPECT_FALSE(MergeProfileLibrary(current, s.tmp / "broken.lib", &window));
  EXPECT_EQ(shown.back(), "数据库复制过程中发生错误，请咨询软件开发商");
  EXPECT_EQ(window.StatusBar().GetPane(0).text, "就绪");
  // A transaction left open would keep the half-done merge pending on a connection the caller goes
  // on using.
  EXPECT_FALSE(current.InTransaction());
  current.Close();
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库数据表 WHERE NAME = 'kept'"), 1);
  // Just the two roots remain, so E was rolled back.
  EXPECT_EQ(Scalar(lib, "SELECT COUNT(*) FROM 图库目录表"), 2);
}

TEST(LibraryMaintenance, CompactionReplacesTheLibraryOnlyWhenComplete) {
  Sandbox s;
  const fs::path lib = s.folders.user / kLibraryFile;
  MakeLibrary(lib, 2);
  {
    CADOEXDatabase db;
    ASSERT_TRUE(db.Open(lib.c_str()));
    // The random bytes become 400000 hex characters, and dropping the table leaves their pages
    // free inside the file. That gives the compaction something to shed.
    ASSERT_TRUE(db.Execute("CREATE TABLE big (x TEXT); INSERT INTO big VALUES (hex(randomblob(200000))); DROP TABLE big;"));
  }
  const auto before = fs::file_size(lib);
  CADOEXDatabase open;
  ASSERT_TRUE(open.Open(lib.c_str()));
  ASSERT_TRUE(CompactProfileLibrary(open, s.folders.user));
  // The caller's connection must still be usable although the file beneath it was replaced.
  EXPECT_TRUE(open.IsOpen());
  EXPECT_LT(fs::file_size(lib), before);
  EXPECT_EQ(Scalar(lib, "SELECT 主版本 FROM 版本描述表"), 2);
  // A library that is no database cannot be compacted: it stays as it was, no temporary file.
  WriteFile(lib, "not a database");
  // The connection is still open from the successful run, while the file's content has been
  // overwritten beneath it.
  EXPECT_FALSE(CompactProfileLibrary(open, s.folders.user));
  EXPECT_EQ(ReadFile(lib), "not a database");
  std::size_t files = 0;
  // The bool adds 1 for each regular file, so a total of 1 means that the library is alone and no
  // temporary was left beside it.
  for (const auto& e : fs::directory_iterator(s.folders.user)) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}
