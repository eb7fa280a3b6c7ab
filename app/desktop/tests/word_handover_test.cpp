// Handing report text to a word processor: the template header rule, the document written to a
// new file the user chose, and a document the word processor holds open left alone.
#include <pylexui/WordHandOver.h>

#include <gtest/gtest.h>
#include <testsupport/SaveFaults.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace pylex;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WordHandOver, TemplateHeaderStopsAtTheOutermostCloseOnly) {
  EXPECT_EQ(CopyTemplateHeader("{\\rtf1{\\fonttbl{\\f0 宋体;}}\\pard text}"), "{\\rtf1{\\fonttbl{\\f0 宋体;}}\\pard text");
  // Escaped braces are text and do not end the header.
  EXPECT_EQ(CopyTemplateHeader("{\\rtf1 a\\}b\\{c}tail"), "{\\rtf1 a\\}b\\{c");
  const std::string doc = RenderRtfDocument("{\\rtf1", {"W=1^2"}, "\\s1 ", "\\f0 ");
  EXPECT_EQ(doc.substr(0, 7), "{\\rtf1\n");
  EXPECT_NE(doc.find("{\\super \\f0 2}"), std::string::npos);
  EXPECT_EQ(doc.back(), '}');
}

TEST(WordHandOver, WritesANewFileAndNeverTheOpenDocument) {
  const fs::path dir = fs::temp_directory_path() / ("pylexui_word_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<fs::path> opened;
  auto open = [&](const fs::path& p) {
    opened.push_back(p);
    return true;
  };
  std::string error;
  ASSERT_TRUE(HandOverToWordProcessor("{\\rtf1 新}", dir / "out.rtf", &error, open)) << error;
  EXPECT_EQ(Read(dir / "out.rtf"), "{\\rtf1 新}");
  EXPECT_EQ(opened, std::vector<fs::path>{dir / "out.rtf"});

  // The user's document, held open by the word processor (its lock file beside it), stays.
  std::ofstream(dir / "mine.rtf") << "user text";
  std::ofstream(dir / ".~lock.mine.rtf#") << "lock";
  EXPECT_FALSE(HandOverToWordProcessor("{\\rtf1 x}", dir / "mine.rtf", &error, open));
  EXPECT_NE(error.find("mine.rtf"), std::string::npos);
  EXPECT_EQ(Read(dir / "mine.rtf"), "user text");
  EXPECT_EQ(opened.size(), 1u);

  EXPECT_FALSE(HandOverToWordProcessor("{\\rtf1 x}", dir / "no-such" / "a.rtf", &error, open));

  // As every save: a read-only file is refused with the reason; each failing write, flush, rename
  // and close keeps the previous file, leaves nothing beside it, opens nothing and says why.
  const fs::path chosen = dir / "chosen.rtf";
  std::ofstream(chosen) << "previous";
  opened.clear();
  testsupport::ForEverySaveFault(
      [&] {
        std::string why;
        const bool done = HandOverToWordProcessor("{\\rtf1 新}", chosen, &why, open);
        return testsupport::SaveAttempt{done, why};
      },
      [&](const testsupport::SaveFault&, const testsupport::SaveAttempt& a) {
        EXPECT_EQ(Read(chosen) == "previous", !a.saved);
        EXPECT_EQ(opened.size(), a.saved ? 1u : 0u);
        opened.clear();
        std::ofstream(chosen, std::ios::trunc) << "previous";
      },
      {dir});
  fs::permissions(chosen, fs::perms(0444));
  EXPECT_FALSE(HandOverToWordProcessor("{\\rtf1 x}", chosen, &error, open));
  EXPECT_NE(error.find("文件是只读的。请另存为其他文件。"), std::string::npos) << error;
  EXPECT_EQ(Read(chosen), "previous");
  fs::remove_all(dir);
}

}  // namespace
