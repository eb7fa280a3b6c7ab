#include <toolbase/Rtf.h>

#include <gtest/gtest.h>

namespace rtf = toolbase::rtf;

TEST(ToolbaseRtf, LiteralText) {
  rtf::TextOptions utf8;
  utf8.unicodeEscapes = false;
  rtf::TextOptions paragraphs;
  paragraphs.lineEndEndsParagraph = true;
  struct Case { const char* text; rtf::TextOptions options; const char* rtf; };
  const Case cases[] = {
      {"a{b}\\c", {}, "a\\{b\\}\\\\c"},
      {"工程 σ", {}, "\\u24037?\\u31243? \\u963?"},
      {"工程", utf8, "工程"},
      {"😀", {}, "\\u-10179?\\u-8704?"},          // a surrogate pair, signed
      {"a\xff" "b", utf8, "a\\u-3?b"},             // invalid UTF-8 as U+FFFD (signed)
      {"a\r\nb\nc\rd", {}, "a\\line b\\line c\\line d"},
      {"a\r\nb", paragraphs, "a\\par\nb"},
      {"a\tb\x01\x7f", {}, "a\\tab b"},
  };
  for (const Case& c : cases) EXPECT_EQ(rtf::text(c.text, c.options), c.rtf) << c.text;
}

TEST(ToolbaseRtf, TableRow) {
  EXPECT_EQ(rtf::equalColumns(3, 100), (std::vector<int>{33, 66, 100}));
  EXPECT_TRUE(rtf::equalColumns(0, 100).empty());
  std::string out;
  rtf::appendRow(out, {{50, 100}, {"a", "{\\super 2}"}});
  EXPECT_TRUE(out.starts_with("\\trowd"));
  EXPECT_NE(out.find("\\cellx50"), std::string::npos);
  EXPECT_NE(out.find("\\intbl\\qc {a}\\cell\n\\pard\\plain\\intbl\\qc {{\\super 2}}\\cell\n\\row\n"), std::string::npos) << out;
}
