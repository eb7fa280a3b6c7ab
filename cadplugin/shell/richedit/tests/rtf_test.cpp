// The RTF reader and writer and the drawing texts' model, without a window.
#include <gtest/gtest.h>

#include "RichTextModel.h"
#include "RtfText.h"

#include <cstdint>

using namespace linewright::richedit;

namespace {

std::vector<TextRun> read(const std::string& rtf) {
  std::string error;
  auto runs = readRtf(rtf, &error);
  EXPECT_TRUE(runs) << error;
  return runs ? *runs : std::vector<TextRun>{};
}

std::string textOf(const std::vector<TextRun>& runs) {
  std::string t;
  for (const TextRun& r : runs) t += r.text;
  return t;
}

TEST(Rtf, WordProcessorRunsComeThroughWithTheirFormats) {
  // As a word processor writes it: a font table with a Chinese face in GBK bytes, a colour
  // table, a style sheet and an info block that are not text, a field whose result is text.
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
      "{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2 Times New Roman;}"
      "{\\f1\\fnil\\fcharset134\\fprq2{\\*\\panose 02010600030101010101}\\'cb\\'ce\\'cc\\'e5;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;}"
      "{\\stylesheet{\\s0 Normal;}}{\\info{\\author someone}}"
      "{\\*\\generator Writer}\\viewkind4\\uc1\\pard\\f0\\fs24 Plain "
      "{\\b bold}{\\i  it}\\ul  under\\ulnone , x\\super 2\\nosupersub  H\\sub 2\\nosupersub O\\par\n"
      "\\f1\\fs20\\'c1\\'a2\\'d6\\'f9 \\cf1\\u27178?\\cf0\\strike  s\\strike0  "
      "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}\\tab end\\par\n}";
  const std::vector<TextRun> runs = read(rtf);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(textOf(runs), "Plain bold it under, x2 H2O\n立柱 横 s link\tend\n");
  auto runWith = [&](const std::string& text) {
    for (const TextRun& r : runs)
      if (r.text == text) return r.format;
    ADD_FAILURE() << "no run " << text;
    return RunFormat{};
  };
  EXPECT_EQ(runs.front().format.face, "Times New Roman");
  EXPECT_EQ(runs.front().format.halfPoints, 24);
  EXPECT_TRUE(runWith("bold").bold);
  EXPECT_FALSE(runWith(" it").bold);
  EXPECT_TRUE(runWith(" it").italic);
  EXPECT_TRUE(runWith(" under").underline);
  EXPECT_TRUE(runWith("2").superscript || runWith("2").subscript);
  EXPECT_EQ(runWith("立柱 ").face, "宋体");
  EXPECT_EQ(runWith("立柱 ").halfPoints, 20);
  EXPECT_TRUE(runWith("横").hasColour);
  EXPECT_EQ(runWith("横").colour, 0xFF0000u);
  EXPECT_TRUE(runWith(" s").strike);
  EXPECT_FALSE(runWith(" s").hasColour);  // \cf0 is the automatic colour
}

TEST(Rtf, UnicodeCharactersAndEscapes) {
  struct Case {
    const char* rtf;
    const char* text;
  } cases[] = {
      {"{\\rtf1 \\u-28671?}", "\xe9\x80\x81"},                      // negative \u: 65536 - 28671 = U+9001 送
      {"{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}", "中x"},                   // two fallback bytes skipped
      {"{\\rtf1\\uc0 \\u20013 x}", "中x"},                            // none skipped
      {"{\\rtf1 \\u-10179?\\u-8704?}", "\xf0\x9f\x98\x80"},          // a surrogate pair: U+1F600
      {"{\\rtf1 \\u-10179? x}", "\xef\xbf\xbd x"},                   // an unpaired half
      {"{\\rtf1 a\\\\b\\{c\\}d\\~e}", "a\\b{c}d e"},
      {"{\\rtf1\\ansi \\'e9t\\'e9 \\'80}", "été €"},                   // Windows-1252
      {"{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", "中文"},
      {"{\\rtf1\\ansi\\ansicpg936 \\'d6x}", "\xef\xbf\xbdx"},        // half a GBK pair
      {"{\\rtf1\\ansi\\ansicpg950 \\'a4\\'a4}", "\xef\xbf\xbd\xef\xbf\xbd"},  // a code page not known
      {"{\\rtf1 {\\*\\unknown hidden}{\\pict\\bin4 {}}}} shown}", " shown"},
      {"{\\rtf1 a\\line b\\par c}", "a\nb\nc"},
      {"{\\rtf1 no end brace", "no end brace"},
      {"{\\rtf1 closed} after", "closed"},
  };
  for (const Case& c : cases) EXPECT_EQ(textOf(read(c.rtf)), c.text) << c.rtf;
}

TEST(Rtf, WhatIsNotRtfOrTooDeepIsRefused) {
  std::string error;
  EXPECT_FALSE(readRtf("plain text", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(readRtf("", &error));
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 300; ++i) deep += "{";
  EXPECT_FALSE(readRtf(deep, &error));
  RtfLimits small;
  small.maxBytes = 10;
  EXPECT_FALSE(readRtf("{\\rtf1 0123456789}", &error, small));
}

TEST(Rtf, WrittenRunsReadBackTheSame) {
  RunFormat plain;
  plain.face = "宋体";
  plain.halfPoints = 20;
  RunFormat symbol = plain;
  symbol.face = "小符号";
  symbol.hasColour = true;
  symbol.colour = 0x0000FF;
  RunFormat raised = plain;
  raised.superscript = true;
  raised.underline = true;
  RunFormat odd;
  odd.face = "A;B{x}\\y";
  odd.halfPoints = 25;
  odd.bold = odd.italic = odd.strike = odd.subscript = true;
  const std::vector<TextRun> runs = {
      {"立柱 M12\\{}", plain}, {"!\"#", symbol}, {"2", raised}, {"\n\t😀 x", odd}, {"末", plain}};
  const std::string rtf = writeRtf(runs);
  for (unsigned char c : rtf) EXPECT_LT(c, 0x80);
  EXPECT_EQ(read(rtf), runs);
}

// A document beyond the limits is refused as soon as it passes one, naming it; one at the limits
// is read whole.
TEST(Rtf, PastALimitADocumentIsRefusedNamingIt) {
  RtfLimits small;
  small.maxParagraphs = 3;
  small.maxRuns = 4;
  small.maxCharacters = 10;
  struct Case {
    std::string body;
    const char* refused;  // null: read
  } cases[] = {
      {"a\\par b\\par c", nullptr},
      {"a\\par b\\par c\\par ", "段落超过 3 段的上限"},
      {"{\\b a}b{\\b c}d", nullptr},
      {"{\\b a}b{\\b c}d{\\b e}", "不同格式的文字段超过 4 段的上限"},
      {"0123456789", nullptr},
      {"0123456789x", "文字超过 10 个字符的上限"},
      {"012345678\\u-10179?\\u-8704?", "文字超过 10 个字符的上限"},  // a character beyond the BMP is two units
  };
  for (const Case& c : cases) {
    std::string error;
    const auto runs = readRtf("{\\rtf1 " + c.body + "}", &error, small);
    EXPECT_EQ(!runs, c.refused != nullptr) << c.body;
    if (c.refused) {
      EXPECT_EQ(error, c.refused) << c.body;
    }
  }
  std::string error;
  RtfLimits tiny;
  tiny.maxBytes = 1u << 20;
  EXPECT_FALSE(readRtf("{\\rtf1 " + std::string(1u << 20, 'x') + "}", &error, tiny));
  EXPECT_EQ(error, "文件过大, 超过 1 MB 的上限");
}

// Files of 15 MB as a hostile sender makes them, under the limits of a file the editors import:
// each is either refused, naming the limit, or what was read writes out and reads back the same
// under the same limits (the editors' own text of any size comes back whole).
TEST(Rtf, HostileLargeFilesAreRefusedOrComeBackWhole) {
  const std::size_t size = 15u << 20;
  auto filled = [&](const std::string& piece) {
    std::string rtf = "{\\rtf1\\ansi ";
    rtf.reserve(size + piece.size() + 16);
    while (rtf.size() < size) rtf += piece;
    return rtf + "}";
  };
  const struct {
    const char* what;
    std::string rtf;
    const char* limit;
  } cases[] = {
      {"one line", filled("word "), "个字符的上限"},
      {"short paragraphs", filled("ab\\par "), "段的上限"},
      {"short runs", filled("{\\b a}{\\i b}"), "不同格式的文字段超过"},
      {"characters as escapes", filled("\\u27178?"), "个字符的上限"},
      {"GBK bytes", filled("{\\fs20 \\'c1\\'a2\\'d6\\'f9}"), "个字符的上限"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto runs = readRtf(c.rtf, &error);
    if (!runs) {
      EXPECT_NE(c.limit, nullptr) << error;
      if (c.limit) {
        EXPECT_NE(error.find(c.limit), std::string::npos) << error;
      }
      continue;
    }
    EXPECT_EQ(readRtf(writeRtf(*runs), &error), runs) << error;
  }

  // A document at every limit at once, in many faces and colours and with what RTF must escape:
  // its RTF stays within the byte limit and reads back the same.
  const RtfLimits limits;
  std::vector<TextRun> runs;
  std::size_t units = 0;
  for (std::size_t i = 0; i < limits.maxRuns; ++i) {
    RunFormat f;
    const std::size_t face = i % limits.maxFonts;
    f.face = "面" + std::to_string(face) + std::string(face % 7 == 0 ? 200 : 0, ';');
    f.halfPoints = 10 + static_cast<int>(i % 50);
    f.bold = i % 2;
    f.superscript = i % 3 == 1;
    f.hasColour = i % 5 != 0;
    f.colour = f.hasColour ? static_cast<std::uint32_t>(i % (limits.maxColours - 1)) : 0;  // entry 0 is the automatic colour
    std::string text = i % 4 == 0 && i / 4 + 1 < limits.maxParagraphs ? "\n" : "";
    while (units + 25 < (i + 1) * limits.maxCharacters / limits.maxRuns) text += "幕墙{\\}\t😀", units += 7 + 1;
    units += text.size() && text[0] == '\n';
    runs.push_back({text, f});
  }
  runs = joinRuns(std::move(runs));
  const std::string rtf = writeRtf(runs);
  EXPECT_LE(rtf.size(), limits.maxBytes);
  std::string error;
  const auto back = readRtf(rtf, &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ASSERT_EQ((*back)[i].text, runs[i].text) << i;
    ASSERT_EQ((*back)[i].format.face, runs[i].format.face) << i;
    ASSERT_TRUE((*back)[i].format == runs[i].format) << i;
  }
  // It is at each limit: a tenth less of any refuses it.
  for (std::size_t RtfLimits::*limit : {&RtfLimits::maxParagraphs, &RtfLimits::maxRuns, &RtfLimits::maxCharacters}) {
    RtfLimits less;
    less.*limit = less.*limit / 10 * 9;
    EXPECT_FALSE(readRtf(rtf, &error, less));
  }
}

TEST(RichTextModel, HeightClassesFacesAndEffects) {
  // Default 200 twips: above it 1.25 × 200 = 250, below 0.8 × 200 = 160.
  struct {
    int twips, expected;
  } heights[] = {{260, 250}, {250, 250}, {201, 250}, {200, 200}, {199, 160}, {100, 160}, {20, 160}};
  for (auto h : heights) EXPECT_EQ(normalisedTwips(h.twips), h.expected) << h.twips;
  EXPECT_EQ(enlargedTwips(210), 262);  // 262.5 truncated
  EXPECT_EQ(reducedTwips(210), 168);

  EXPECT_EQ(normalisedFace("Arial"), "宋体");
  EXPECT_EQ(normalisedFace("小符号"), "小符号");
  EXPECT_EQ(normalisedFace("宋体"), "宋体");

  RunFormat f;
  f.face = "Arial";
  f.halfPoints = 26;
  f.bold = f.italic = f.strike = f.underline = true;
  f.superscript = f.subscript = true;
  const RunFormat n = normalised(f);
  EXPECT_EQ(n.face, "宋体");
  EXPECT_EQ(n.halfPoints, 25);
  EXPECT_FALSE(n.bold || n.italic);
  EXPECT_TRUE(n.underline && n.superscript && n.strike);
  EXPECT_FALSE(n.subscript);  // raised wins over lowered
  EXPECT_TRUE(n.hasColour);
  EXPECT_EQ(n.colour, 0x0000FFu);
}

TEST(RichTextModel, LineWidthAndCaretSuperscripts) {
  EXPECT_EQ(lineWidthForChars(20, 5000), 2702);  // 20 × 5000 / 37 = 2702.7
  struct {
    std::u32string in, out;
    std::vector<size_t> raised;
  } cases[] = {
      {U"x^2", U"x2", {1}},
      {U"cm^4 cm^3", U"cm4 cm3", {2, 6}},
      {U"a^^b", U"a^b", {1}},  // two carets leave one raised caret
      {U"end^", U"end", {}},
      {U"none", U"none", {}},
  };
  for (const auto& c : cases) {
    const auto [text, raised] = caretSuperscripts(c.in);
    EXPECT_EQ(text, c.out);
    EXPECT_EQ(raised, c.raised);
  }
}

}  // namespace
