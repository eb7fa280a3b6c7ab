#include "calccore/QUNRTFWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sketchlib/QUNMemFile.h>
#include <sketchlib/ValueArrays.h>

namespace {

using Segments = std::vector<std::pair<std::string, int>>;

Segments Parse(const std::string& text, bool projectRules) {
  QUNStringArray texts(0, 8);
  QUNIntArray kinds(0, 8);
  QUNRTFWriter::ParseSegments(text, projectRules, texts, kinds);
  Segments out;
  for (int i = 0; i < texts.length(); ++i) out.emplace_back(std::string(texts[i]), kinds[i]);
  return out;
}

struct FontProbe : QUNRTFWriter {
  std::string FontOf(const std::string& style) {
    std::string font;
    GetSpFontString(style, font);
    return font;
  }
};

}  // namespace

TEST(RtfWriterParser, Segments) {
  struct Case {
    const char* text;
    bool projectRules;
    Segments expected;
  };
  const Case cases[] = {
      {"A^2 + 10^-3 m^(n+1)", false, {{"A", 0}, {"2", 2}, {" + 10", 1}, {"-3", 2}, {" m", 1}, {"(n+1)", 2}}},
      {"x^n", true, {{"x", 0}, {"n", 2}}},
      {"x^n", false, {{"x^n", 0}}},
      {"^2", false, {{"^2", 0}}},
      {"ab^", false, {{"ab", 0}}},
      {"", false, {}},
      {"l1\r\nl2\r\n", false, {{"l1", 0}, {"l2", 0}}},
      {"m^2\r\nnext", false, {{"m", 0}, {"2", 2}, {"next", 0}}},
      {"x^1.5 y", false, {{"x", 0}, {"1.5", 2}, {" y", 1}}},
      {"a^(b(c)d) e", false, {{"a", 0}, {"(b(c)d)", 2}, {" e", 1}}},
      {"a^(open", false, {{"a", 0}, {"(open", 2}}},
      {"{\\trowd \\cell}\r\n", false, {{"{\\trowd \\cell}", -1}}},
      {"\\trowd first\r\n", false, {{"\\trowd first", 0}}},
      {"\r\nab", false, {{"", 0}, {"ab", 0}}},
      {"\nab", false, {{"\nab", 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text, c.projectRules), c.expected) << c.text;
}

TEST(RtfWriterRender, ParagraphsRunsSuperscriptsAndRows) {
  std::ostringstream out;
  QUNRTFWriter::WriteRTF("M=1^2\r\n{\\trowd x}\r\n", "\\s1 ", "\\f17 ", out);
  EXPECT_EQ(out.str(), "\n\\par \\pard\\plain \\s1 {\\f17 M=1}{\\super \\f17 2}\n{\\trowd x}\n");

  QUNMemFile mem(0, 0);
  mem.Open();
  QUNRTFWriter::WriteRTF("σ=3", "\\s2 ", "\\f1 ", mem);
  const std::string view(static_cast<const char*>(mem.GetBuffer()), mem.GetLength());
  EXPECT_EQ(view, "\n \\par \\pard\\plain \\s2 {\\f1 σ=3}\n");
}

TEST(RtfWriterRender, BookFilesEscapeNonAscii) {
  std::ostringstream out;
  QUNRTFWriter::WriteRTF("σ≤f 满足", "", "", out);
  EXPECT_EQ(out.str(), "\n\\par \\pard\\plain {\\u963?\\u8804?f \\u28385?\\u-29261?}\n");
  EXPECT_EQ(QUNRTFWriter::EscapeText("a{b}\\c"), "a\\{b\\}\\\\c");
  EXPECT_EQ(QUNRTFWriter::EscapeText("工程"), "\\u24037?\\u31243?");
}

TEST(RtfWriterFonts, RunFontFromStyle) {
  FontProbe w;
  EXPECT_EQ(w.FontOf("\\fs24\\f3"), "\\fs24 \\f17 ");
  EXPECT_EQ(w.FontOf("\\s1 \\fs28 \\f23 \\lang2052"), "\\fs28 \\f23 ");
  EXPECT_EQ(w.FontOf("\\s2 \\af21 \\fs20"), "\\fs20 \\f21 ");
  EXPECT_EQ(w.FontOf("heading 2"), "\\f17 ");

  QUNRTFWriter writer;
  writer.SetOutStyle(2);
  writer.SetStyleProjectC2("\\s1 \\fs32 \\f05 ");
  writer.GetFontString();
  EXPECT_EQ(writer.GetFontProjectC2(), "\\fs32 \\f05 ");
  EXPECT_EQ(writer.GetFontText(), "\\f17 ");  // layout 0 fonts untouched
}

TEST(RtfWriterSettings, DateAndOutputPath) {
  EXPECT_EQ(QUNRTFWriter::ChineseDate(2024, 3, 12), "二〇二四年三月十二日");
  EXPECT_EQ(QUNRTFWriter::ChineseDate(2026, 10, 20), "二〇二六年十月二十日");
  EXPECT_EQ(QUNRTFWriter::ChineseDate(2031, 12, 31), "二〇三一年十二月三十一日");

  QUNRTFWriter w;
  w.SetOutFile("/tmp/books/Test.rtf");
  EXPECT_EQ(w.GetNewOutFile("PA/BS"), "/tmp/books/PA#BS.doc");
  w.SetDocType(OUTDOC_RTF);
  EXPECT_EQ(w.GetNewOutFile("a:b*c?\"d\"<>|\\"), "/tmp/books/a#b#c##d#####.rtf");

  QUNRTFWriter copy(&w);
  EXPECT_EQ(copy.GetOutFile(), "/tmp/books/Test.rtf");
  EXPECT_EQ(copy.GetCompanyName(), "XXX装饰工程公司");
  EXPECT_EQ(copy.GetCheckOK(), 1);
}
