// Text class, encodings, formatting and the CR LF writer.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "toolbase/AtomicFile.h"
#include "toolbase/CrlfWriter.h"
#include "toolbase/Encoding.h"
#include "toolbase/Format.h"
#include "toolbase/QZString.h"
#include "toolbase/SystemError.h"
#include "toolbase/Trim.h"

using QZUtil::String;

TEST(QZString, ArgReplacesLowestMarkerEverywhere) {
  struct Case {
    String result;
    const char* expected;
  } cases[] = {
      {String("%2 and %1, again %1").arg(7), "%2 and 7, again 7"},
      {String("%1%2").arg("a").arg("b"), "ab"},
      {String("%10 %9").arg(1), "%10 1"},
      {String("no marker ").arg(3), "no marker 3"},
      {String("[%1]").arg(-3.5, 8, 'f', 2, '0'), "[-0003.50]"},
      {String("[%1]").arg(2.0, -6, 'f', 1, '*'), "[2.0***]"},
      {String("[%1]").arg(1234.5, 0, 'e', 2), "[1.23e+03]"},
      {String("[%1]").arg(0.1), "[0.1]"},
      {String("[%1]").arg("ab", 4), "[  ab]"},
      {String("%0 %1").arg(5), "%0 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result.str(), c.expected);
}

TEST(QZString, DecodeKnowsUtf8AndGbkOnly) {
  auto utf8 = String::decode("幕墙", String::kUtf8);
  ASSERT_TRUE(utf8);
  EXPECT_EQ(utf8->str(), "幕墙");
  auto gbk = String::decode("\xC4\xBB\xC7\xBD", 2025);
  ASSERT_TRUE(gbk);
  EXPECT_EQ(gbk->str(), "幕墙");
  EXPECT_FALSE(String::decode("\xC3\x28", String::kUtf8));  // broken sequence
  EXPECT_FALSE(String::decode("abc", 4));                    // unknown encoding
  EXPECT_FALSE(String::decode(nullptr, String::kUtf8));
  EXPECT_EQ(String("a幕\xF0\x9F\x98\x80").getString(), u"a幕\U0001F600");
  EXPECT_EQ(String("a\xFFz").getString(), u"a\uFFFDz");
}

// A value typed with a Chinese input method or pasted from another program keeps no blank at its
// ends; what is inside, and bytes that are no blank character, stay.
TEST(Trim, StripsAsciiAndUnicodeBlanksAtTheEndsOnly) {
  using toolbase::TrimEnds;
  struct Case {
    const char* text;
    TrimEnds ends;
    const char* expected;
  } cases[] = {
      {" \t\r\n\v\f12.5 \n", TrimEnds::kBoth, "12.5"},
      {"\u3000立柱\u3000", TrimEnds::kBoth, "立柱"},
      {"\u00A0 1 2 \u2003\u202F", TrimEnds::kBoth, "1 2"},
      {"\u200A\u2028x\u2029\u205F\u1680\u0085", TrimEnds::kBoth, "x"},
      {"a\u3000b", TrimEnds::kBoth, "a\u3000b"},                  // inside stays
      {"\u200B1\uFEFF", TrimEnds::kBoth, "\u200B1\uFEFF"},        // zero width: no blank
      {"\u2010立柱\u3001", TrimEnds::kBoth, "\u2010立柱\u3001"},  // first bytes of blanks, no blanks
      {"\u00A9\u1681x\u00B7", TrimEnds::kBoth, "\u00A9\u1681x\u00B7"},
      {"  \u3000 ", TrimEnds::kBoth, ""},
      {"", TrimEnds::kBoth, ""},
      {" \xE3\x80", TrimEnds::kBoth, "\xE3\x80"},  // a cut character is no blank
      {"\x80\x80 x", TrimEnds::kBoth, "\x80\x80 x"},
      {"x\x80\x80\x80\x80 ", TrimEnds::kBoth, "x\x80\x80\x80\x80"},
      {"\u3000 a b \u3000", TrimEnds::kFront, "a b \u3000"},
      {"\u3000 a b \u3000", TrimEnds::kBack, "\u3000 a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(toolbase::Trim(c.text, c.ends), c.expected) << '"' << c.text << '"';
}

TEST(Encoding, GbkRoundTripsChineseText) {
  for (const char* text : {"幕墙计算书", "玻璃面板强度校核", "ASCII 123", "", "满足；不满足（ok）"}) {
    auto gbk = toolbase::utf8ToGbk(text);
    ASSERT_TRUE(gbk) << text;
    auto back = toolbase::gbkToUtf8(*gbk);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, text);
  }
  EXPECT_EQ(*toolbase::utf8ToGbk("计算"), "\xBC\xC6\xCB\xE3");
}

TEST(Encoding, InvalidInputIsReportedNotTruncated) {
  EXPECT_FALSE(toolbase::utf8ToGbk("幕墙\xF0\x9F\x98\x80"));  // an emoji has no GBK form
  EXPECT_FALSE(toolbase::utf8ToGbk("ab\xC0\xAF"));            // overlong UTF-8
  EXPECT_FALSE(toolbase::gbkToUtf8("ab\xC4"));                // lead byte without trail byte
  EXPECT_FALSE(toolbase::gbkToUtf8("\xFF\xFF"));
}

TEST(Encoding, Utf16RoundTripAndUnpairedSurrogate) {
  const std::string text = "面板 \xF0\x9F\x98\x80 x";
  EXPECT_EQ(toolbase::utf16ToUtf8(toolbase::utf8ToUtf16(text)), text);
  EXPECT_EQ(toolbase::utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a\xEF\xBF\xBD" "b");
}

TEST(Format, ThreeDigitExponentsOnlyInFloatingConversions) {
  struct Case {
    std::string result;
    const char* expected;
  } cases[] = {
      {toolbase::format(toolbase::kThreeDigitExponent, "%e", 1500.0), "1.500000e+003"},
      {toolbase::format(toolbase::kThreeDigitExponent, "%.1e", 1500.0), "1.5e+003"},
      {toolbase::format(toolbase::kThreeDigitExponent, "%G", 1.5e-7), "1.5E-007"},
      {toolbase::format(toolbase::kThreeDigitExponent, "%g", 2.5), "2.5"},
      {toolbase::format(toolbase::kThreeDigitExponent, "%12.3e|", 1500.0), "  1.500e+003|"},
      {toolbase::format(toolbase::kThreeDigitExponent, "%-11.1e|", 1500.0), "1.5e+003   |"},
      {toolbase::format(toolbase::kThreeDigitExponent, "e+03 %s %d %*.*e %%", "x", 5, 9, 1, 1e100),
       "e+03 x 5  1.0e+100 %"},
      {toolbase::format(toolbase::kThreeDigitExponent, "%ld %lld %5.2f %c", 7L, 8LL, 1.0, 'z'),
       "7 8  1.00 z"},
      {toolbase::format(toolbase::kThreeDigitExponent, "%ls%lc%hd|%5s|", L"ab", L'x', 7, "ab"), "abx7|   ab|"},
      {toolbase::format("%e", 1500.0), "1.500000e+03"},
      {toolbase::formatDouble(1500.0, "%.1e", true), "1.5e+003"},
      {toolbase::formatDouble(0.25), "0.25"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, c.expected);
}

TEST(CrlfWriter, WritesCrLfAndReplacesAtomically) {
  const auto dir = std::filesystem::temp_directory_path() / ("crlf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "model.txt";
  toolbase::CrlfWriter w;
  w.line("version 16").text("a\nb\r\nc");
  EXPECT_EQ(w.contents(), "version 16\r\na\r\nb\r\nc");
  std::string error;
  ASSERT_TRUE(w.save(file, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), w.contents());
  // A folder that does not exist: reported, and nothing is left behind.
  EXPECT_FALSE(w.save(dir / "missing" / "x.txt", &error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

// A plain path is cut at its last separator; one with a separator doubled or at its end is not plain.
TEST(AtomicFileStream, PlainPathsAreCutAtTheirLastSeparator) {
  const struct {
    const char* path;
    bool plain;
    std::size_t cut;
  } cases[] = {{"", false, std::string::npos},      {"book.rtf", true, std::string::npos},
               {"/book.rtf", true, 0},               {"/tmp/书/计算书.rtf", true, 8},
               {"books/a.rtf", true, 5},             {"/tmp//a.rtf", false, std::string::npos},
               {"//a", false, std::string::npos},    {"/tmp/books/", false, std::string::npos},
               {"/", false, std::string::npos},      {"a/b//", false, std::string::npos}};
  for (const auto& c : cases) {
    bool plain = !c.plain;
    EXPECT_EQ(toolbase::PlainLastSeparator(c.path, plain), c.cut) << c.path;
    EXPECT_EQ(plain, c.plain) << c.path;
  }
}

// Books are written through the stream as they are made: the old file stays whole until the
// new one is complete, also when the writing stops halfway.
TEST(AtomicFileStream, ReplacesOnlyWhenCommitted) {
  const auto dir = std::filesystem::temp_directory_path() / ("atomic-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "book.rtf";
  const auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
  };
  std::ofstream(file, std::ios::binary) << "old";
  std::string expected;
  {
    toolbase::AtomicFileStream out(file);
    for (int i = 0; i < 30000; ++i) {  // several times the stream's buffer, in small and large pieces
      const std::string piece = std::to_string(i) + (i % 1000 == 0 ? std::string(70000, 'x') : "\\par ");
      out << piece;
      out.flush();
      expected += piece;
    }
    EXPECT_EQ(read(), "old");
    // Dropped without commit: the old file stays, the temporary goes.
  }
  EXPECT_EQ(read(), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  {
    // Flushed to disk first (a save then keeps its backup), still not in place until committed.
    toolbase::AtomicFileStream out(file);
    out << expected;
    std::string error;
    ASSERT_TRUE(out.flushToDisk(&error)) << error;
    EXPECT_EQ(read(), "old");
    ASSERT_TRUE(out.commit(&error)) << error;
  }
  EXPECT_EQ(read(), expected);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);
  toolbase::AtomicFileStream nowhere(dir / "missing" / "book.rtf");
  nowhere << "text";
  std::string error;
  int number = 0;
  EXPECT_FALSE(nowhere.flushToDisk(&error, &number));
  EXPECT_EQ(number, ENOENT);
  number = 0;
  EXPECT_FALSE(nowhere.commit(&error, &number));
  EXPECT_NE(error.find("不能建立临时文件以保存"), std::string::npos) << error;
  EXPECT_EQ(number, ENOENT);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::filesystem::remove_all(dir);
}

// A save keeps who may read the file: a private project stays private, a copy is as private as
// its original, a new file gets what the user's umask gives new files.
TEST(AtomicFileStream, SavesKeepThePermissionsOfWhatTheyReplace) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("atomic-mode-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
  };
  const mode_t oldMask = ::umask(027);
  ASSERT_TRUE(toolbase::writeFileAtomic(dir / "new.cwx", "new"));
  EXPECT_EQ(mode(dir / "new.cwx"), fs::perms(0640));
  std::ofstream(dir / "private.cwx") << "old";
  fs::permissions(dir / "private.cwx", fs::perms(0600));
  ASSERT_TRUE(toolbase::writeFileAtomic(dir / "private.cwx", "saved"));
  EXPECT_EQ(mode(dir / "private.cwx"), fs::perms(0600));
  {
    toolbase::AtomicFileStream out(dir / "new.cwx");
    out.setMode(0604);
    out << "chosen";
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(mode(dir / "new.cwx"), fs::perms(0604));
  }
  ASSERT_TRUE(toolbase::copyFileAtomic(dir / "private.cwx", dir / "new.cwx"));
  EXPECT_EQ(read(dir / "new.cwx"), "saved");
  EXPECT_EQ(mode(dir / "new.cwx"), fs::perms(0600));
  {
    // The books of one print: each new one as the umask gives, each replaced one as it was.
    toolbase::AtomicFileBatch batch;
    for (const char* name : {"book1.rtf", "book2.rtf", "private.cwx"}) {
      toolbase::AtomicFileStream out(dir / name);
      out << name;
      ASSERT_TRUE(out.commit());
    }
    for (const auto& o : batch.finish()) EXPECT_TRUE(o.written) << o.error;
  }
  EXPECT_EQ(mode(dir / "book1.rtf"), fs::perms(0640));
  EXPECT_EQ(mode(dir / "book2.rtf"), fs::perms(0640));
  EXPECT_EQ(mode(dir / "private.cwx"), fs::perms(0600));
  ::umask(oldMask);

  // A file another program finished takes the place and the permissions of the old one; one that
  // cannot take it is removed and the old file stays.
  std::ofstream(dir / "compacted.tmp") << "compacted";
  std::string error;
  ASSERT_TRUE(toolbase::replaceFileAtomic(dir / "compacted.tmp", dir / "private.cwx", &error)) << error;
  EXPECT_EQ(read(dir / "private.cwx"), "compacted");
  EXPECT_EQ(mode(dir / "private.cwx"), fs::perms(0600));
  EXPECT_FALSE(fs::exists(dir / "compacted.tmp"));
  fs::create_directories(dir / "taken" / "inside");
  std::ofstream(dir / "second.tmp") << "second";
  int number = 0;
  EXPECT_FALSE(toolbase::replaceFileAtomic(dir / "second.tmp", dir / "taken", &error, &number));
  EXPECT_NE(error.find("不能替换"), std::string::npos) << error;
  EXPECT_NE(number, 0);
  EXPECT_FALSE(fs::exists(dir / "second.tmp"));
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
  fs::remove_all(dir);
}

// A book per check point: the books of one print reach their paths together at the batch's
// end, each whole; one that cannot be put in place is reported with its reason and leaves
// nothing behind, and the others are still placed.
TEST(AtomicFileStream, BatchPlacesTheFilesWhenItFinishes) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("atomic-batch-" + std::to_string(::getpid()));
  fs::create_directories(dir / "taken" / "inside");  // a folder with content cannot be replaced by a file
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
  };
  std::vector<toolbase::AtomicFileBatch::Outcome> outcomes;
  {
    toolbase::AtomicFileBatch batch;
    EXPECT_THROW(toolbase::AtomicFileBatch second, std::logic_error);
    for (const char* name : {"a.rtf", "taken", "b.rtf"}) {
      toolbase::AtomicFileStream out(dir / name);
      out << "book " << name;
      ASSERT_TRUE(out.commit());
    }
    EXPECT_FALSE(fs::exists(dir / "a.rtf"));  // handed over, not yet in place
    outcomes = batch.finish();
    EXPECT_TRUE(batch.finish().empty());
  }
  ASSERT_EQ(outcomes.size(), 3u);
  EXPECT_TRUE(outcomes[0].written);
  EXPECT_FALSE(outcomes[1].written);
  EXPECT_NE(outcomes[1].error.find("不能替换"), std::string::npos) << outcomes[1].error;
  EXPECT_NE(outcomes[1].errorNumber, 0);
  EXPECT_TRUE(outcomes[2].written);
  EXPECT_EQ(read(dir / "a.rtf"), "book a.rtf");
  EXPECT_EQ(read(dir / "b.rtf"), "book b.rtf");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3);  // no temporary left
  {
    // After the batch, a commit puts its file in place at once again.
    toolbase::AtomicFileStream out(dir / "c.rtf");
    out << "c";
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(read(dir / "c.rtf"), "c");
  }
  fs::remove_all(dir);
}

// A save through a symbolic link writes the file the link names: the link stays a link (a chain
// of links, a relative one, one that points nowhere yet), its target gets the new bytes, and no
// temporary is left beside the link.
TEST(AtomicFileStream, SavesThroughALinkIntoTheFileItNames) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / ("atomic-link-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
  };
  std::ofstream(dir / "real" / "p.cwx") << "old";
  fs::create_symlink("../real/p.cwx", dir / "links" / "one.cwx");  // relative, from its folder
  fs::create_symlink(dir / "links" / "one.cwx", dir / "links" / "two.cwx");
  EXPECT_EQ(toolbase::ResolveLinks(dir / "links" / "two.cwx"), dir / "links" / "../real/p.cwx");
  ASSERT_TRUE(toolbase::writeFileAtomic(dir / "links" / "two.cwx", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "one.cwx"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "two.cwx"));
  EXPECT_EQ(read(dir / "real" / "p.cwx"), "new");
  ASSERT_TRUE(toolbase::copyFileAtomic(dir / "real" / "p.cwx", dir / "links" / "one.cwx"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "one.cwx"));
  // A finished file takes the place of the one the link names.
  std::ofstream(dir / "links" / "finished.tmp") << "finished";
  ASSERT_TRUE(toolbase::replaceFileAtomic(dir / "links" / "finished.tmp", dir / "links" / "one.cwx"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "one.cwx"));
  EXPECT_EQ(read(dir / "real" / "p.cwx"), "finished");
  EXPECT_FALSE(fs::exists(dir / "links" / "finished.tmp"));
  fs::create_symlink(dir / "real" / "later.cwx", dir / "links" / "dangling.cwx");
  ASSERT_TRUE(toolbase::writeFileAtomic(dir / "links" / "dangling.cwx", "made"));
  EXPECT_TRUE(fs::is_symlink(dir / "links" / "dangling.cwx"));
  EXPECT_EQ(read(dir / "real" / "later.cwx"), "made");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "links"), {}), 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), {}), 2);
  fs::remove_all(dir);
}

TEST(SystemError, ReasonsAreChineseWhateverTheLocale) {
  EXPECT_EQ(toolbase::ErrorText(EACCES), "权限不够");
  EXPECT_EQ(toolbase::ErrorText(ENOSPC), "设备上没有空间");
  EXPECT_EQ(toolbase::ErrorText(std::make_error_code(std::errc::read_only_file_system)), "只读文件系统");
  EXPECT_EQ(toolbase::ErrorText(99999), "系统错误 99999");
}
