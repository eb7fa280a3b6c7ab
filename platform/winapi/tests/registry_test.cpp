// The file-backed registry store.
#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "winapi/Profile.h"
#include "winapi/Registry.h"
#include "winapi/StoreNotice.h"

namespace fs = std::filesystem;
using winapi::Registry;
using winapi::RegistryValue;

namespace {

// Gives each test a folder of its own, named after the process and the test, so that parallel runs
// do not share a store. SetUp clears leftovers but does not create the folder: a test that goes
// through Registry relies on the save to make it, and one that writes the file directly has to
// create it first.
class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("registry-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = dir_ / "registry.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, file_;
};

// The last part is not ASCII, so every test using this key also takes UTF-8 through the section
// header. The profile test reaches the same key from company, application and section.
const char* kSettings = "Software\\Lumora\\Pylex\\系统设定";

// Covers each value type together with its awkward cases: empty text, empty binary, the unnamed
// default value, and text holding quotes, backslashes, line ends and characters that mean
// something in the file format.
TEST_F(RegistryStore, TypedValuesSurviveAReload) {
  // The length is given because the first byte is zero; without it the string would be built from
  // a C string and come out empty.
  const std::string binary("\x00\x01\xff\"\\\n", 6);
  const struct {
    const char* name;
    RegistryValue value;
  } cases[] = {
      {"Company Name", RegistryValue::string("XXX装饰工程公司")},
      {"Tricky", RegistryValue::string("a \"quoted\" \\ path\r\n\t\x01 ;[x]=")},
      {"Empty", RegistryValue::string("")},
      {"Drawing Fill Mode", RegistryValue::dword(0xFFFFFFFFu)},
      {"Big", RegistryValue::qword(0x0123456789ABCDEFull)},
      {"Rect", RegistryValue::binary(binary)},
      {"NoBytes", RegistryValue::binary("")},
      {"", RegistryValue::string("default value")},
  };
  {
    // The first handle is gone before the second one opens, so what is compared below can only
    // come from the file.
    Registry reg(file_);
    for (const auto& c : cases) ASSERT_TRUE(reg.setValue(kSettings, c.name, c.value)) << reg.lastError();
  }
  Registry again(file_);
  for (const auto& c : cases) {
    auto v = again.value(kSettings, c.name);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(*v, c.value) << c.name;
  }
  EXPECT_EQ(again.getDword(kSettings, "drawing fill mode"), 0xFFFFFFFFu);  // names ignore case
  EXPECT_FALSE(again.getString(kSettings, "Drawing Fill Mode"));            // wrong type
  EXPECT_FALSE(again.getDword(kSettings, "Missing"));
  EXPECT_EQ(again.getBinary(kSettings, "Rect"), binary);
  EXPECT_EQ(again.getQword(kSettings, "BIG"), 0x0123456789ABCDEFull);
}

TEST_F(RegistryStore, KeysAreCaseInsensitivePathsWithOptionalTrailingBackslash) {
  Registry reg(file_);
  ASSERT_TRUE(reg.createKey("SOFTWARE\\Autodesk\\AutoCAD\\R17.2\\ACAD-7001:804\\Applications"));
  EXPECT_TRUE(reg.keyExists("SOFTWARE\\Autodesk\\AutoCAD\\"));
  EXPECT_TRUE(reg.keyExists("software\\autodesk\\autocad"));
  // Path parts are compared whole: AutoCA is a prefix of an existing key's name but not a key
  // itself.
  EXPECT_FALSE(reg.keyExists("SOFTWARE\\Autodesk\\AutoCA"));
  // A doubled backslash means an empty part in the middle, which neither finds a key nor, as the
  // setString below shows, creates one. Only a single backslash at the end is tolerated.
  EXPECT_FALSE(reg.keyExists("SOFTWARE\\\\Autodesk"));
  EXPECT_FALSE(reg.createKey(""));
  EXPECT_FALSE(reg.setString("a\\\\b", "x", "y"));
  ASSERT_TRUE(reg.setString("software\\AUTODESK\\AutoCAD\\R18.0", "CurVer", "ACAD-8001:804"));
  // The write above used another spelling of the path, and still R18.0 landed beside R17.2 under
  // the one existing key.
  EXPECT_EQ(reg.subKeyNames("Software\\Autodesk\\AutoCAD"), (std::vector<std::string>{"R17.2", "R18.0"}));
  EXPECT_EQ(reg.subKeyNames("SOFTWARE"), std::vector<std::string>{"Autodesk"});  // first spelling kept
}

TEST_F(RegistryStore, EnumerationAndDeletion) {
  Registry reg(file_);
  const std::string base = "Software\\Lumora\\Linewright";
  ASSERT_TRUE(reg.setDword(base + "\\A", "b", 1));
  ASSERT_TRUE(reg.setDword(base + "\\A", "a", 2));
  ASSERT_TRUE(reg.setString(base + "\\A\\Deep\\Deeper\\Deepest", "x", "1"));
  ASSERT_TRUE(reg.createKey(base + "\\B"));
  // The value b was written first, so the order is by name and not by time of writing.
  EXPECT_EQ(reg.valueNames(base + "\\A"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(reg.subKeyNames(base), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(reg.valueNames(base + "\\B").empty());
  EXPECT_TRUE(reg.subKeyNames("No\\Such").empty());

  // Deleting ignores case as reading does. The same call again answers false, which tells a caller
  // that nothing was there to delete.
  ASSERT_TRUE(reg.deleteValue(base + "\\A", "B"));
  EXPECT_FALSE(reg.deleteValue(base + "\\A", "B"));
  EXPECT_EQ(reg.valueNames(base + "\\A"), std::vector<std::string>{"a"});
  // The path differs in case and ends in a backslash, yet it names the same key as A.
  ASSERT_TRUE(reg.deleteKey(base + "\\a\\"));  // the whole tree below it
  EXPECT_FALSE(reg.keyExists(base + "\\A\\Deep\\Deeper"));
  EXPECT_FALSE(reg.deleteKey(base + "\\A"));
  EXPECT_EQ(Registry(file_).subKeyNames(base), std::vector<std::string>{"B"});  // the empty key persists
}

// Several handles may be open on one file at once, so a handle must neither answer from a stale
// copy nor write one back over the changes of another.
TEST_F(RegistryStore, TwoHandlesOnOneFileSeeEachOthersChanges) {
  Registry first(file_), second(file_);
  ASSERT_TRUE(first.setDword(kSettings, "Refresh AutoRegerate preview text", 0));
  // This handle was opened before the write. The stored 0 is also distinct from a missing value,
  // which would compare unequal to 0u.
  EXPECT_EQ(second.getDword(kSettings, "Refresh AutoRegerate preview text"), 0u);
  ASSERT_TRUE(second.setDword(kSettings, "Auto backup current file while save file", 1));
  ASSERT_TRUE(first.setString(kSettings, "Drawing Font Name", "宋体"));
  Registry third(file_);
  // The three values were written by first, second and first again. Had either handle saved only
  // what it knew from its own writes, fewer than three would remain.
  EXPECT_EQ(third.valueNames(kSettings).size(), 3u);  // no change was lost
}

TEST_F(RegistryStore, DamagedLinesAreSkippedAndTheRestKept) {
  // Line ends are mixed on purpose: the CRLF lines have to parse like the others, without the
  // carriage return becoming part of a name or value.
  const std::string text =
      "LumoraRegistry 1\n"
      "\"orphan\"=dword:00000001\n"
      "[Software\\Good]\r\n"
      "\"ok\"=dword:0000002a\r\n"
      "\"short\"=dword:2a\n"
      "\"bad hex\"=hex:0g\n"
      "\"open=sz:\"x\n"
      "\"type\"=float:1\n"
      "[Bad%zz]\n"
      "\"lost\"=sz:\"x\"\n"
      "[Software\\%5BBracket%5D]\n"
      "@=sz:\"d\"\n";
  std::size_t skipped = 0;
  const auto tree = winapi::RegistryTree::parse(text, &skipped);
  // The seven are the orphan value before any section, the dword with two digits instead of eight,
  // the bad hex digit, the name without its closing quote, the unknown type float, the header with
  // a broken escape, and the value below that header.
  EXPECT_EQ(skipped, 7u);
  fs::create_directories(dir_);
  std::ofstream(file_) << text;
  Registry reg(file_);
  // 0x2a is 42. The damaged lines that follow it in the section do not affect it.
  EXPECT_EQ(reg.getDword("Software\\Good", "ok"), 42u);
  // %5B and %5D in a header stand for brackets that belong to the key name, and @ marks the
  // default value, which is read by the empty name.
  EXPECT_EQ(reg.getString("Software\\[Bracket]", ""), "d");
  EXPECT_EQ(reg.valueNames("Software\\Good").size(), 1u);
  // Writing the tree out and reading it again gives the same tree.
  EXPECT_EQ(winapi::RegistryTree::parse(tree.serialize()).serialize(), tree.serialize());
}

// A rewrite keeps what it does not understand: comments and damaged lines stay in their section,
// a damaged header keeps its lines, values of a type a later program added stay as they were.
// A store of a later format is read but never rewritten.
TEST_F(RegistryStore, ARewriteKeepsWhatItDoesNotUnderstandAndALaterFormatIsNotRewritten) {
  // One sample of each thing to be kept: a comment before the first section, one inside a section,
  // a value of unknown type, and a damaged header with a value below it.
  const std::string text =
      "LumoraRegistry 1\n"
      "; 本机的设置\n"
      "[Software\\Lumora\\Pylex\\系统设定]\n"
      "; 由安装程序写入\n"
      "\"Company Name\"=sz:\"东方幕墙\"\n"
      "\"Paths\"=multi_sz:\"a\",\"b\"\n"
      "[Damaged%zz]\n"
      "\"kept\"=sz:\"x\"\n";
  fs::create_directories(dir_);
  std::ofstream(file_) << text;
  Registry reg(file_);
  // A single new value is enough to have the whole file written again, which is what puts the
  // other lines at risk.
  ASSERT_TRUE(reg.setDword(kSettings, "Drawing Fill Mode", 0)) << reg.lastError();
  std::ifstream in(file_);
  std::stringstream written;
  written << in.rdbuf();
  // The damaged header and its value are searched as one string, so they must also stay next to
  // each other.
  for (const char* line : {"; 本机的设置\n", "; 由安装程序写入\n", "\"Paths\"=multi_sz:\"a\",\"b\"\n", "[Damaged%zz]\n\"kept\"=sz:\"x\"\n",
                           "\"Company Name\"=sz:\"东方幕墙\"\n", "\"Drawing Fill Mode\"=dword:00000000\n"})
    EXPECT_NE(written.str().find(line), std::string::npos) << line << "\n---\n" << written.str();
  // The comment and the unknown value stay in their section, not elsewhere.
  EXPECT_LT(written.str().find("[Software\\Lumora\\Pylex\\系统设定]"), written.str().find("; 由安装程序写入"));

  // The format number is now 2. The temporary stream closes at the end of the statement, so the
  // text is on disk before the next handle opens it.
  std::ofstream(file_) << "LumoraRegistry 2\n[Software\\Lumora\\Pylex\\系统设定]\n\"Company Name\"=sz:\"新版\"\n"
                          "\"New\"=utf16:\"x\"\n";
  Registry later(file_);
  EXPECT_EQ(later.getString(kSettings, "Company Name"), "新版");
  // The write must fail with a reason naming the newer version, and the checks below confirm that
  // the file still has its format line and old value.
  EXPECT_FALSE(later.setString(kSettings, "Company Name", "旧版"));
  EXPECT_NE(later.lastError().find("较新版本"), std::string::npos) << later.lastError();
  std::ifstream again(file_);
  std::stringstream untouched;
  untouched << again.rdbuf();
  EXPECT_EQ(untouched.str().rfind("LumoraRegistry 2\n", 0), 0u);
  EXPECT_NE(untouched.str().find("\"新版\""), std::string::npos);
}

// A file that is no store (not text, an unknown format line) reads as empty; the first change keeps
// it aside under a name the user is told, and makes a new store beside it.
TEST_F(RegistryStore, AnUnreadableStoreIsKeptAsideBeforeANewOneIsMade) {
  std::vector<std::string> told;
  winapi::setStoreNotice([&](const std::string& t) { told.push_back(t); });
  // The literal is split because E is a hex digit and would otherwise be read as part of \x7f. The
  // explicit length carries the string past its zero bytes.
  const std::string garbage("\x7f" "ELF\0\0\x01binary", 13);
  // Two ways of being no store: binary data, and readable text whose format line has no number for
  // its version.
  for (const std::string& content : {garbage, std::string("LumoraRegistry x.y\n[A]\n")}) {
    // Each round starts from an empty folder and an empty list, so that exactly one kept file and
    // one notice can be expected.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(file_, std::ios::binary) << content;
    told.clear();
    Registry reg(file_);
    EXPECT_FALSE(reg.getString(kSettings, "Company Name"));
    ASSERT_TRUE(reg.setString(kSettings, "Company Name", "东方幕墙")) << reg.lastError();
    EXPECT_EQ(Registry(file_).getString(kSettings, "Company Name"), "东方幕墙");
    std::vector<fs::path> aside;
    // Only the start of the name is compared, since keepUnreadableAside ends it with the local
    // time and, if needed, a counter.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("registry.txt.unreadable-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream in(aside[0], std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), content);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(aside[0].string()), std::string::npos) << told[0];
  }
  // The handler refers to the local vector, so it is taken out before that vector goes away; a
  // later notice then goes to stderr.
  winapi::setStoreNotice(nullptr);
}

TEST_F(RegistryStore, AFileThatCannotBeWrittenIsReported) {
  fs::create_directories(dir_);
  const fs::path blocked = dir_ / "plain-file" / "registry.txt";
  std::ofstream(dir_ / "plain-file") << "x";  // the parent is a file, not a folder
  Registry reg(blocked);
  EXPECT_FALSE(reg.setDword("A", "b", 1));
  EXPECT_FALSE(reg.lastError().empty());
  // The refused value must not linger in memory either, or the program would work with a setting
  // that is lost at the next start.
  EXPECT_FALSE(reg.getDword("A", "b"));
}

// Each failing write, flush, rename and close of a store's save keeps the store as it was (the
// value not taken, in the file and in memory), leaves nothing beside it and tells the reason.
TEST_F(RegistryStore, EveryFailingCallOfASaveKeepsTheStore) {
  fs::create_directories(dir_);
  Registry reg(file_);
  ASSERT_TRUE(reg.setString(kSettings, "工程", "东方大厦"));
  std::ifstream in(file_, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), {});
  int value = 0;
  testsupport::ForEverySaveFault(
      [&] {
        // The number grows with every attempt, so no two attempts store the same value.
        const bool saved = reg.setDword(kSettings, "次数", ++value);
        return testsupport::SaveAttempt{saved, reg.lastError()};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        // The value may be visible exactly when the save succeeded. This holds for every attempt
        // because a successful one is undone below.
        EXPECT_EQ(reg.getDword(kSettings, "次数").has_value(), a.saved);
        std::ifstream now(file_, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(now)), {});
        EXPECT_EQ(after == before, !a.saved);
        // After a success the value is deleted again, which brings the file back to the text in
        // before; the next attempt is compared against that same text.
        EXPECT_TRUE(!a.saved || reg.deleteValue(kSettings, "次数"));
      },
      {dir_});
}

TEST_F(RegistryStore, RootsLiveInTheConfiguredFolders) {
  // Remembered so that the end of the test can restore the setting for other tests in this
  // process.
  const char* machine = std::getenv("LUMORA_MACHINE_CONFIG");
  ::setenv("LUMORA_MACHINE_CONFIG", (dir_ / "machine").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir_ / "user").c_str(), 1);
  // The machine folder is used as configured, while the user's store lies in a Lumora folder below
  // the configured one.
  EXPECT_EQ(Registry::defaultFile(winapi::RegistryRoot::LocalMachine), dir_ / "machine" / "registry.txt");
  EXPECT_EQ(Registry::defaultFile(winapi::RegistryRoot::CurrentUser), dir_ / "user" / "Lumora" / "registry.txt");
  Registry hklm(winapi::RegistryRoot::LocalMachine);
  ASSERT_TRUE(hklm.setString("SOFTWARE\\Autodesk\\AutoCAD", "CurVer", "R17.2"));
  EXPECT_TRUE(fs::exists(dir_ / "machine" / "registry.txt"));
  // The two roots are separate files, so a key written for the machine does not show up for the
  // user.
  EXPECT_FALSE(Registry(winapi::RegistryRoot::CurrentUser).keyExists("SOFTWARE\\Autodesk"));
  ::unsetenv("XDG_CONFIG_HOME");
  // A variable that was not set before is removed, as setting it to an empty text would not be the
  // same state.
  if (machine) ::setenv("LUMORA_MACHINE_CONFIG", machine, 1);
  else ::unsetenv("LUMORA_MACHINE_CONFIG");
}

TEST_F(RegistryStore, ProfileEntriesReadTheirDefaultsUntilWritten) {
  winapi::Profile profile(Registry(file_), "Lumora", "Pylex");
  const char* section = "系统设定";
  EXPECT_EQ(profile.getInt(section, "Refresh AutoRegerate preview text", 1), 1);
  EXPECT_EQ(profile.getString(section, "Company Name", "XXX装饰工程公司"), "XXX装饰工程公司");
  ASSERT_TRUE(profile.writeInt(section, "Drawing Fill Mode", 0));
  // A negative number has to come back with its sign, although the store's dword is unsigned.
  ASSERT_TRUE(profile.writeInt(section, "Office Version", -1));
  ASSERT_TRUE(profile.writeString(section, "Drawing Font Size", "12"));
  ASSERT_TRUE(profile.writeString(section, "Drawing Library Path", ""));
  winapi::Profile again(Registry(file_), "Lumora", "Pylex");
  EXPECT_EQ(again.getInt(section, "drawing fill mode", 1), 0);
  EXPECT_EQ(again.getInt(section, "Office Version", 2003), -1);
  EXPECT_EQ(again.getInt(section, "Drawing Font Size", 7), 7);  // a text is not an integer
  // An empty text that was written counts as a value, so the default is not given.
  EXPECT_EQ(again.getString(section, "Drawing Library Path", "x"), "");
  // Reading past the profile pins down where it stores: Software, company, application, section,
  // with integers as dwords.
  EXPECT_EQ(Registry(file_).getDword("Software\\Lumora\\Pylex\\系统设定", "Drawing Fill Mode"), 0u);
  ASSERT_TRUE(again.deleteEntry(section, "Drawing Fill Mode"));
  EXPECT_EQ(again.getInt(section, "Drawing Fill Mode", 1), 1);
  // Removing the section takes the remaining entries with it, so the font size written earlier
  // falls back to the default.
  ASSERT_TRUE(again.deleteSection(section));
  EXPECT_EQ(again.getString(section, "Drawing Font Size", "11"), "11");
}

}  // namespace
