// What the library's browsers show: live folders and items, the manager's button word and the
// item information; and PROEDIT listing the shipped library from a host script.
#include "LibraryFixtures.h"

#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibrarySchema.h>
#include <profilelib/ProEditCommands.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

using namespace libfixture;
using namespace profilelib;

namespace {

// A version 5 library with its fixture folders and items.
struct Library {
  // Members are destroyed in reverse order, so the connection goes before the folder that holds
  // its file.
  TempDir tmp;
  CADOEXDatabase db;
  Library() {
    CreateLibraryAtVersion(tmp / "lib.lib", 5);
    // EXPECT is used because ASSERT returns from the enclosing function, which a constructor does
    // not allow.
    EXPECT_TRUE(db.Open((tmp / "lib.lib").c_str()));
  }
};

}  // namespace

TEST(LibraryBrowser, ShowsLiveFoldersAndItemsOnly) {
  Library library;
  CADOEXDatabase& db = library.db;
  // Two of these rows must stay out of the listing: 乙, marked ISDEL = 1, and the folder 其他种类,
  // which is not deleted but has TYPE 2.
  ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 (名称, 目录ID, ISDEL, CANDEL) VALUES ('甲', 10, 0, 1), ('乙', 10, 1, 1), ('A', 10, 0, 1);"
                         "INSERT INTO 图库目录表 (名称, PARENTIID, CANDEL, ISDEL, TYPE) VALUES ('其他种类', 1, 1, 0, 2);"
                         "UPDATE 图库数据表 SET REMARK = '6063-T5' WHERE IID = 20"));
  // Each level is indented by two spaces. 甲 is inserted before A but expected after it, so items
  // come by name and not in the order they were added.
  EXPECT_EQ(ListLibrary(db),
            "[目录] 型材目录\n"
            "  [目录] 明框立柱\n"
            "    A\n"
            "    甲\n"
            "    立柱150\n"
            "[目录] 图形目录\n"
            "  简图\n");
  const auto items = FolderItems(db, 10);
  ASSERT_EQ(items.size(), 3u);
  // By the order above, items[2] is the fixture's 立柱150; the rows added here were given no slide.
  // An unknown id gives an empty string.
  EXPECT_EQ(ItemSlide(db, items[2].id), "SLD-a");
  EXPECT_EQ(ItemSlide(db, 999), "");
  // Folder 10 is 明框立柱, one level down, so the answer is the name of the folder above it and not
  // its own.
  EXPECT_EQ(GetTopDirectory(db, 10), "型材目录");
  EXPECT_EQ(GetTopDirectory(db, 999), "");
  // The item pane: remark, then the sections with units (values as stored).
  const std::string info = ItemInfo(db, 20);
  EXPECT_NE(info.find("备注: 6063-T5\n"), std::string::npos) << info;
  EXPECT_NE(info.find("截面面积 A = 14.600 cm²\n"), std::string::npos) << info;
  EXPECT_NE(info.find("惯性矩 Ix = 512.300 cm⁴, Iy = 120.500 cm⁴\n"), std::string::npos) << info;
  EXPECT_EQ(ItemInfo(db, 21).find("截面面积"), std::string::npos) << "a drawing has no sections";
}

TEST(LibraryBrowser, ListsNamesWithoutReadingSlides) {
  // Slides larger than this connection may read: a list that read them would fail on the first.
  Library library;
  CADOEXDatabase& db = library.db;
  const std::string big(3000000, 'S');
  for (const char* name : {"大图一", "大图二"})
    ASSERT_TRUE(db.Execute("INSERT INTO 图库数据表 (名称, 目录ID, ISDEL, CANDEL, SLD) VALUES (?, 10, 0, 1, ?)",
                           {name, CADOValue::Blob(big.data(), big.size())}));
  // Set only after the inserts, because the limit holds for the whole connection and would refuse
  // the 3,000,000-byte slides there too.
  sqlite3_limit(db.GetHandle(), SQLITE_LIMIT_LENGTH, 1000000);
  const auto items = FolderItems(db, 10);
  // The two large items and the one the fixture put in folder 10.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].name, "大图一");
  EXPECT_NE(ListLibrary(db).find("    大图二\n"), std::string::npos);
  EXPECT_EQ(ItemSlide(db, items[0].id), "") << "too large for this connection";
}

TEST(LibraryBrowser, TopFolderWordDropsEveryFolderMark) {
  // 目录型材目录 loses the mark at both ends, 目录 alone leaves nothing, and 隔热型材 has no mark to lose.
  const std::pair<const char*, const char*> cases[] = {
      {"型材目录", "型材"}, {"图形目录", "图形"}, {"隔热型材", "隔热型材"}, {"目录", ""}, {"目录型材目录", "型材"}};
  for (const auto& [name, word] : cases) EXPECT_EQ(TopFolderWord(name), word) << name;
}

TEST(ProEditCommands, EnablingFollowsTheSelection) {
  using C = ProEditCommand;
  TempDir tmp;
  const fs::path store = tmp / "profile.txt";
  ProEditCommands commands(winapi::Profile(winapi::Registry(store), "Lumora", "cadhost"));
  ProEditSelection none;
  ProEditSelection empty{7, false, 1, "图形目录", 0, 0};
  ProEditSelection full{4, false, 1, "型材目录", 3, 1};
  struct Case {
    C command;
    // A reference, so the selections must outlive the table of cases.
    const ProEditSelection& s;
    bool enabled;
  };
  // InsertAsBlock is an option and stays enabled with nothing selected; the folder and item
  // commands depend on what is selected.
  const Case cases[] = {
      {C::AddFolder, none, false},       {C::AddFolder, empty, true},     {C::DeleteFolder, empty, true},
      {C::DeleteFolder, full, false},    {C::EditItem, empty, false},     {C::DeleteItem, full, true},
      {C::BatchAdd, empty, true},        {C::BatchAdd, full, false},      {C::BatchAdd, none, false},
      {C::ServerLibrary, full, false},   {C::InsertAsBlock, none, true},
  };
  for (const Case& c : cases) EXPECT_EQ(commands.Enabled(c.command, c.s), c.enabled) << static_cast<int>(c.command);
  // Both start as copies of a selection whose folder may be deleted and change one field each, so
  // each refusal comes from that field alone.
  ProEditSelection parent = empty, root = empty;
  parent.folderHasChildren = true;
  root.folderCandel = 0;
  EXPECT_FALSE(commands.Enabled(C::DeleteFolder, parent));
  EXPECT_FALSE(commands.Enabled(C::DeleteFolder, root));

  // Both options start on; a toggle writes at once, twice leaves the setting as it was.
  EXPECT_TRUE(commands.Checked(C::InsertAsBlock));
  EXPECT_TRUE(commands.Checked(C::ExitAfterInsert));
  // A second profile on the same file shows what a toggle really stored. The default of -1 tells a
  // missing entry from a stored 0.
  winapi::Profile profile(winapi::Registry(store), "Lumora", "cadhost");
  commands.Toggle(C::InsertAsBlock);
  EXPECT_EQ(profile.getInt(kProEditSection, "InsertAsBlock", -1), 0);
  commands.Toggle(C::InsertAsBlock);
  EXPECT_EQ(profile.getInt(kProEditSection, "InsertAsBlock", -1), 1);
  // This option is never toggled here, yet 0 and not the default -1 comes back, so the entry has
  // been written.
  EXPECT_EQ(profile.getInt(kProEditSection, "UseServerDrawingLibrary", -1), 0);
  // The button's word is the top folder's name without its mark; with no top folder it falls back
  // to 型材.
  EXPECT_EQ(ProEditCommands::ButtonText(C::DeleteItem, "图形目录"), "删除图形");
  EXPECT_EQ(ProEditCommands::ButtonText(C::AddItem, ""), "增加型材");
}

// The toolkit in the host, on the user's copy of the shipped library.
TEST(ProEdit, HostScriptListsTheShippedLibrary) {
  TempDir tmp;
  ::setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
  ::setenv("LUMORA_MACHINE_CONFIG", (tmp / "machine").c_str(), 1);
  const fs::path user = tmp / "data" / "Lumora" / "Pylex";
  fs::create_directories(user);
  // The host works on a copy under the data folder set above, so the shipped file stays unchanged.
  fs::copy_file(fs::path(LUMORA_BIN_DIR) / "Pylex.lib", user / "Pylex.lib");
  // The temporary stream closes at the end of this statement, so the script is complete before the
  // host reads it.
  std::ofstream(tmp / "s.scr") << "PROEDIT\n";
  const std::string cmd = std::string(CADHOST) + " --load " + LINEWRIGHT_MODULE + " " + (tmp / "s.scr").string() + " > " +
                          (tmp / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string out = ReadBytes(tmp / "out.txt");
  // The leading newline pins a top folder to the start of its line; the first text also pins the
  // sub-folder and item directly below it.
  for (const char* line : {"\n[目录] 型材目录\n  [目录] 明框幕墙立柱\n    明框立柱 60×100×2.5\n", "\n[目录] 图形目录\n",
                           "\n[目录] 隔热型材\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

  // A library the toolkit has not opened yet is upgraded before it is shown.
  CreateLibraryAtVersion(user / "Pylex.lib", 4);
  // The same command runs again; its redirection truncates out.txt, so the text read next is from
  // this run alone.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string upgraded = ReadBytes(tmp / "out.txt");
  EXPECT_NE(upgraded.find(kUpgradeDone), std::string::npos) << upgraded;
  EXPECT_NE(upgraded.find("    立柱150\n"), std::string::npos) << upgraded;
  // Read from the file itself: the upgrade from 4 to 8 was saved, not just applied for the
  // listing.
  EXPECT_EQ(Scalar(user / "Pylex.lib", "SELECT 主版本 FROM 版本描述表"), 8);
}
