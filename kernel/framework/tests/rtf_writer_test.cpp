#include "calccore/QUNRTFWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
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
      // The project's rule raises letters too, as the codes print strengths and resistances.
      {"f_c^b = 305, N_sd^g2 > 0", true, {{"f", 0}, {"c", 3}, {"", 1}, {"b", 2}, {" = 305, N", 1}, {"sd", 3}, {"", 1}, {"g2", 2}, {" > 0", 1}}},
      {"f_c^b", false, {{"f", 0}, {"c", 3}, {"^b", 1}}},
      {"d^α·l_f^β", true, {{"d", 0}, {"α", 2}, {"·l", 1}, {"f", 3}, {"", 1}, {"β", 2}}},
      // ... and lowers Greek and Chinese letters and the comma groups of the anchor codes' names;
      // a comma before a blank ends the subscript.
      {"N_Rk,c^0·ψ_α,V + c_左, s_1, x", true,
       {{"N", 0}, {"Rk,c", 3}, {"", 1}, {"0", 2}, {"·ψ", 1}, {"α,V", 3}, {" + c", 1}, {"左", 3}, {", s", 1}, {"1", 3}, {", x", 1}}},
      {"N_Rk,c", false, {{"N", 0}, {"Rk", 3}, {",c", 1}}},
      {"^2", false, {{"^2", 0}}},
      {"ab^", false, {{"ab", 0}}},
      {"", false, {}},
      {"l1\r\nl2\r\n", false, {{"l1", 0}, {"l2", 0}}},
      {"m^2\r\nnext", false, {{"m", 0}, {"2", 2}, {"next", 0}}},
      {"x^1.5 y", false, {{"x", 0}, {"1.5", 2}, {" y", 1}}},
      {"a^(b(c)d) e", false, {{"a", 0}, {"(b(c)d)", 2}, {" e", 1}}},
      {"a^(open", false, {{"a", 0}, {"(open", 2}}},
      {"\r\nab", false, {{"", 0}, {"ab", 0}}},
      {"\nab", false, {{"", 0}, {"ab", 0}}},
      // Escapes: the next character stands for itself; an escaped line end stays in the line.
      {"a\\^2 \\|x\\\\", false, {{"a^2 |x\\", 0}}},
      {"a\\\r\nb\r\n", false, {{"a\nb", 0}}},
      {"x^y^2", false, {{"x^y", 0}, {"2", 2}}},
      // Subscripts: the letters and digits after "_", or a group without its parentheses; "_"
      // first, before a space or a non-ASCII letter, or escaped, is text.
      {"β_gz = 1.69", false, {{"β", 0}, {"gz", 3}, {" = 1.69", 1}}},
      {"t_1^3 + d_(f,lim)", false, {{"t", 0}, {"1", 3}, {"", 1}, {"3", 2}, {" + d", 1}, {"f,lim", 3}}},
      {"q_Ek\r\nnext", false, {{"q", 0}, {"Ek", 3}, {"next", 0}}},
      {"_a b_ c_中 a\\_b", false, {{"_a b_ c_中 a_b", 0}}},
      // Table rows: a line that opens with "|", kept whole with its escapes for the cells.
      {"| A | m^2 |\r\n|\\| |\r\nafter", false, {{" A | m^2 |", -1}, {"\\| |", -1}, {"after", 0}}},
      {"{\\trowd \\cell}\r\n", false, {{"{\\trowd \\cell}", 0}}},
      // Text runs up to each character that may mean something, and on when it does not.
      {"plain a\\b c\\{d\\", false, {{"plain a\\b c\\{d\\", 0}}},
      {"x_ y__z", false, {{"x_ y_", 0}, {"z", 3}}},
      {"|a|\nb^2|c", false, {{"a|", -1}, {"b", 0}, {"2", 2}, {"|c", 1}}},
      {"a longer line of text than any short string holds^2 and a longer tail after it\r\n", false,
       {{"a longer line of text than any short string holds", 0}, {"2", 2}, {" and a longer tail after it", 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text, c.projectRules), c.expected) << c.text;
}

// Segments go after those the arrays already hold, and a "^" that raises nothing takes back only
// the segment it split, whatever the arrays held before.
TEST(RtfWriterParser, SegmentsFollowWhatTheArraysHold) {
  for (const auto& [text, expected] : std::vector<std::pair<std::string, Segments>>{
           {"a^2", {{"held", 5}, {"a", 0}, {"2", 2}}},
           {"ab^", {{"held", 5}, {"ab", 0}}},
           {"x^y", {{"held", 5}, {"x^y", 0}}},
           {"^", {{"held", 5}, {"^", 0}}},
           {"", {{"held", 5}}},
       }) {
    QUNStringArray texts(0, 8);
    QUNIntArray kinds(0, 8);
    texts.append("held");
    kinds.append(5);
    QUNRTFWriter::ParseSegments(text, false, texts, kinds);
    Segments got;
    for (int i = 0; i < texts.length(); ++i) got.emplace_back(std::string(texts[i]), kinds[i]);
    EXPECT_EQ(got, expected) << text;
    EXPECT_EQ(kinds.length(), texts.length());
  }
}

TEST(RtfWriterRender, ParagraphsRunsSuperscriptsAndRows) {
  std::ostringstream out;
  QUNRTFWriter::WriteRTF("M=1^2\r\n", "\\s1 ", "\\f17 ", out);
  EXPECT_EQ(out.str(), "\n\\par \\pard\\plain \\s1 {\\f17 M=1}{\\super \\f17 2}\n");

  QUNMemFile mem(0, 0);
  mem.Open();
  QUNRTFWriter::WriteRTF("σ=3", "\\s2 ", "\\f1 ", mem);
  const std::string view(static_cast<const char*>(mem.GetBuffer()), mem.GetLength());
  EXPECT_EQ(view, "\n \\par \\pard\\plain \\s2 {\\f1 σ=3}\n");
}

TEST(RtfWriterRender, SubscriptsAsTheBookAndTheViewWriteThem) {
  std::ostringstream out;
  QUNRTFWriter::WriteRTF("β_gz = 1\r\n", "", "\\f17 ", out);
  EXPECT_EQ(out.str(), "\n\\par \\pard\\plain {\\f17 \\u946?}{\\sub \\f17 gz}{\\f17  = 1}\n");
}

// A superscript in a table cell stays in its cell: one row, two cells, no paragraph between.
TEST(RtfWriterRender, SuperscriptInsideATableCell) {
  std::ostringstream out;
  QUNRTFWriter::WriteRTF("|面积|A = 2 m^2|\r\n", "\\s0 ", "\\f17 ", out);
  const std::string rtf = out.str();
  EXPECT_NE(rtf.find("{{\\f17 A = 2 m}{\\super \\f17 2}}\\cell"), std::string::npos) << rtf;
  auto count = [&](const std::string& s) {
    std::size_t n = 0;
    for (auto p = rtf.find(s); p != std::string::npos; p = rtf.find(s, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\\cell\n"), 2u);
  EXPECT_EQ(count("\\row"), 1u);
  EXPECT_EQ(count("\\par "), 1u);  // only the one that closes the paragraph before the table
  EXPECT_NE(rtf.find("\\cellx4677"), std::string::npos);
  EXPECT_NE(rtf.find("\\cellx9354"), std::string::npos);
}

// Text is literal: braces and backslashes are escaped, a style still holding a name is left out.
TEST(RtfWriterRender, TextIsLiteralAndStyleNamesAreNotPrinted) {
  std::ostringstream out;
  QUNRTFWriter::WriteRTF("}{\\page \\\\x", "heading 1", "\\f17 ", out);
  EXPECT_EQ(out.str(), "\n\\par \\pard\\plain {\\f17 \\}\\{\\\\page \\\\x}\n");
  EXPECT_EQ(QUNRTFWriter::LiteralResultText("a^2|b\\c\r\nd"), "a\\^2\\|b\\\\c\\\nd");
  // A name with "_" from a value stays a name.
  EXPECT_EQ(QUNRTFWriter::LiteralResultText("立柱_1"), "立柱\\_1");
}

// The defaults are style names; the template's style sheet gives their definitions.
TEST(RtfWriterStyles, DefaultsTakeTheTemplateStyles) {
  const std::string sheet =
      "{\\rtf1{\\stylesheet{\\s0\\ql\\f17\\fs21 Normal;}{\\s1\\ql\\b\\f21\\fs30\\sbasedon0\\snext0 heading 1;}"
      "{\\*\\cs10 \\additive Default Paragraph Font;}{\\s2\\b\\fs28{\\*\\x y} Heading 2;}}}";
  const auto styles = QUNRTFWriter::StyleSheet(sheet);
  ASSERT_EQ(styles.size(), 4u);
  EXPECT_EQ(styles.at("heading 1"), "\\s1\\ql\\b\\f21\\fs30 ");
  EXPECT_EQ(styles.at("default paragraph font"), "\\cs10 ");  // character styles too
  QUNRTFWriter w;
  w.SetStyleCalCheck("\\s7 ");
  w.UseTemplateStyles(sheet);
  EXPECT_EQ(w.GetStyleText(), "\\s0\\ql\\f17\\fs21 ");
  EXPECT_EQ(w.GetStyleCalItem(), "\\s1\\ql\\b\\f21\\fs30 ");
  EXPECT_EQ(w.GetStyleSubItem(), "\\s2\\b\\fs28 ");
  EXPECT_EQ(w.GetStyleSubItemC2(), "");  // "heading 3" is not in this sheet
  EXPECT_EQ(w.GetStyleCalCheck(), "\\s7 ");  // control words already: kept
}

// A failed verdict is a run of its own in the failed style, wherever it stands in the text (a
// line, a cell), so the book shows it as the report view does: red and bold.
TEST(RtfWriterRender, FailedVerdictsTakeTheFailedStyle) {
  QUNStringArray texts(0, 8);
  QUNIntArray kinds(0, 8);
  QUNRTFWriter::ParseSegments("σ > f，不满足要求；δ不满足\r\n|挠度|不满足|\r\n", true, texts, kinds);
  std::string rtf;
  QUNRTFWriter::RenderSegments(texts, kinds, "\\s0 ", "\\f17 ", true, true, rtf, "\\cs20\\b\\cf2 ");
  const std::string failed = "{\\f17 \\cs20\\b\\cf2 " + QUNRTFWriter::EscapeText("不满足") + "}";
  EXPECT_NE(rtf.find("{\\f17 " + QUNRTFWriter::EscapeText("σ > f，") + "}" + failed + "{\\f17 " +
                     QUNRTFWriter::EscapeText("要求；δ") + "}" + failed + "\n"),
            std::string::npos)
      << rtf;
  EXPECT_NE(rtf.find("{" + failed + "}\\cell"), std::string::npos) << rtf;
  // Without a failed style (or with one still a name) the text is the same, unmarked.
  std::string plain, named;
  QUNRTFWriter::RenderSegments(texts, kinds, "\\s0 ", "\\f17 ", true, true, plain);
  QUNRTFWriter::RenderSegments(texts, kinds, "\\s0 ", "\\f17 ", true, true, named, "Failed Check");
  EXPECT_EQ(plain.find("\\cf2"), std::string::npos);
  EXPECT_EQ(named, plain);
}

// A text rendered as it is parsed is the text parsed and then rendered, byte for byte: the book
// takes the one path, the report view the other.
TEST(RtfWriterRender, RenderingWhileParsingWritesWhatTheSegmentsWrite) {
  const char* const texts[] = {
      "",
      "M=1^2\r\n",
      "σ > f，不满足要求；δ不满足\r\n|挠度|不满足|\r\n",
      "f_c^b = 305, N_sd^g2 > 0 x^y^2 ab^",
      "N_Rk,c^0·ψ_α,V + c_左, s_1, x\r\n\r\nnext",
      "|面积|A = 2 m^2|\r\n|\\| |\r\nafter\r\n|a|b|",
      "a\\^2 \\|x\\\\ a\\\r\nb}{\\page^",
      "t_1^3 + d_(f,lim) a^(open",
      "\nab\r\n|不满足|\r\n不满足",
      "^2 x^n d^α·l_f^β\tq_Ek\r\nend",
  };
  for (const char* text : texts) {
    for (const bool book : {true, false}) {
      for (const bool superscriptN : {true, false}) {
        for (const std::string failed : {"", "\\cs20\\b\\cf2 "}) {
          QUNStringArray segments(0, 8);
          QUNIntArray kinds(0, 8);
          QUNRTFWriter::ParseSegments(text, superscriptN, segments, kinds);
          std::string rendered = "held";
          QUNRTFWriter::RenderSegments(segments, kinds, "\\s1 ", "\\f17 ", book, superscriptN, rendered, failed);
          std::string direct = "held";
          QUNRTFWriter::RenderText(text, superscriptN, "\\s1 ", "\\f17 ", book, direct, failed);
          EXPECT_EQ(direct, rendered) << text << " book " << book << " superscriptN " << superscriptN;
        }
      }
    }
  }
}

// The same for any bytes: random texts drawn mostly from those where the one-pass renderer and
// the segments could part (the markup, escapes, line ends, braces, controls, the failed verdict,
// lead and continuation bytes of Chinese and of invalid UTF-8).
TEST(RtfWriterRender, RenderingWhileParsingWritesWhatTheSegmentsWriteForAnyText) {
  std::vector<std::string> pieces = {
      "\\",           "^",    "_",   "|",   "\r",   "\n", "\r\n", "{",    "}",    "\t",   "\x01",
      "\x7f",         "(",    ")",   ",",   "-",    ".",  " ",    "a",    "Z",    "7",    "不满足",
      "不满",         "满足", "中",  "σ",   "α",    "，", "𝛼",    "\xe4", "\xb8", "\x80", "\xff",
      "\xed\xa0\x80", "\xc3", "x_1", "m^2", "d_(f", "^(", "a"};
  pieces.emplace_back(1, '\0');
  // Superscripts and subscripts as the book's formulas write them, what may follow one, and runs
  // of text longer than a step of the copy.
  for (const char* piece : {"f_cu", "N_Rk,c", "x^-1.5", "x^2.5e", "^12.", "_αβ", "^αx", "c_左", "x_a,", "~", "]", "@",
                            "`", "abcdefghijklmnopqrstuvwxyz", "0123456789ABCDEF0", "中文字符",
                            // What a subscript's letters may meet: Chinese at both ends of the leads that
                            // continue it, and characters past them and of two bytes that do not.
                            "x_a一", "x_a雨", "x_aꀀ", "f_y·", "f_y×", "x^nσ", "x^nд"})
    pieces.emplace_back(piece);
  std::mt19937 random(88);
  for (int n = 0; n < 4000; ++n) {
    std::string text;
    for (std::size_t k = random() % 16; k > 0; --k) text += pieces[random() % pieces.size()];
    for (const bool book : {true, false})
      for (const bool superscriptN : {true, false})
        for (const std::string failed : {"", "\\cs20\\b\\cf2 "}) {
          QUNStringArray segments(0, 8);
          QUNIntArray kinds(0, 8);
          QUNRTFWriter::ParseSegments(text, superscriptN, segments, kinds);
          std::string rendered;
          QUNRTFWriter::RenderSegments(segments, kinds, "\\s1 ", "\\f17 ", book, superscriptN, rendered, failed);
          std::string direct;
          QUNRTFWriter::RenderText(text, superscriptN, "\\s1 ", "\\f17 ", book, direct, failed);
          ASSERT_EQ(direct, rendered) << "case " << n << " book " << book << " superscriptN " << superscriptN;
        }
  }
}

// Every byte between and at the edges of runs of text as long as the writer's steps of copying.
TEST(RtfWriterRender, RenderingWhileParsingWritesWhatTheSegmentsWriteForEveryByte) {
  const std::string run = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int c = 0; c < 256; ++c)
    for (const std::size_t before : {0, 1, 7, 15, 16, 17, 31, 32, 33})
      for (const std::size_t after : {0, 1, 15, 16, 17}) {
        const std::string text =
            "x" + run.substr(0, before) + std::string(1, static_cast<char>(c)) + run.substr(0, after) + "x^2 f_c";
        for (const bool book : {true, false})
          for (const bool superscriptN : {true, false}) {
            QUNStringArray segments(0, 8);
            QUNIntArray kinds(0, 8);
            QUNRTFWriter::ParseSegments(text, superscriptN, segments, kinds);
            std::string rendered;
            QUNRTFWriter::RenderSegments(segments, kinds, "\\s1 ", "\\f17 ", book, superscriptN, rendered, "");
            std::string direct;
            QUNRTFWriter::RenderText(text, superscriptN, "\\s1 ", "\\f17 ", book, direct, "");
            ASSERT_EQ(direct, rendered) << "byte " << c << " after " << before << " book " << book;
          }
      }
}

// A book hands each text to the renderer again for every check point, and what it rendered
// before is given back: it must be what rendering the text writes under exactly these settings,
// however the calls interleave, when the held texts overflow and for a text too long to hold.
TEST(RtfWriterRender, RenderedAgainIsRenderedUnderTheSameSettings) {
  struct Settings {
    bool superscriptN, book;
    std::string style, font, failed;
  };
  const Settings settings[] = {
      {true, true, "\\s1 ", "\\f17 ", ""},          {true, true, "\\s1 ", "\\f17 ", "\\cs20\\b\\cf2 "},
      {false, true, "\\s1 ", "\\f17 ", ""},         {true, false, "\\s1 ", "\\f17 ", ""},
      {true, true, "\\s2 ", "\\f17 ", ""},          {true, true, "\\s1 ", "\\fs21 \\f17 ", ""},
      {true, true, "Normal", "\\f17 ", "Failed Check"},
  };
  const std::vector<std::string> held = {"", "x^n = 2 不满足\r\n|a|b|\r\n", "x^n", "标题", "标题 "};
  // Distinct texts, more than is held: given twice each, so that holding them pays, then a
  // text too long to hold, then texts given once each, so that holding them does not pay.
  std::vector<std::string> overflowing;
  for (int k = 0; k < 80; ++k) {
    if (k == 40) overflowing.push_back(std::string(std::size_t{2200} << 10, 'a'));
    overflowing.push_back(std::to_string(k) + std::string(std::size_t{16} << 10, '_') + "x_1");
    if (k < 40) overflowing.push_back(overflowing.back());
  }
  // Held, given again, pushed out by texts that do not pay, and rendered again after them.
  for (const std::vector<std::string>* texts : {&held, &held, static_cast<const std::vector<std::string>*>(&overflowing), &held}) {
    for (const std::string& text : *texts) {
      for (const Settings& s : settings) {
        std::string expected;
        QUNRTFWriter::RenderText(text, s.superscriptN, s.style, s.font, s.book, expected, s.failed);
        const std::string_view rendered =
            QUNRTFWriter::Rendered(text, s.superscriptN, s.style, s.font, s.book, s.failed);
        ASSERT_EQ(rendered, expected) << text.substr(0, 40);
        ASSERT_EQ(rendered.data()[rendered.size()], '\0') << "a C string for the memory file's fputs";
      }
    }
  }
}

// A book's check points repeat most lines of their texts among lines that differ, and a line met
// again takes the RTF it gave before: every text must still be what rendering it whole writes,
// with lines between and around tables, empty lines, escaped line ends, and the forms that read
// across a line end (a line opening with "^" or "_", one ending in "^", an unclosed group, a lone
// CR) wherever they stand.
TEST(RtfWriterRender, TextsOfRepeatedLinesAreRenderedAsWhole) {
  const std::vector<std::string> lines = {
      "标题：立柱强度验算",
      "|面积|A = 2 m^2|",
      "|a|b|c|",
      "",
      "σ = N/A = 12.5 N/mm^2 ≤ f = 90 N/mm^2，满足要求",
      "δ不满足",
      "a\\",
      "x\\\r\nnext half",
      "a\\\\",
      "^2 at the start",
      "_1 at the start",
      "ends in ^",
      "ends in x^",
      "d_(f,lim) closed",
      "d_(f,lim open",
      "still open) here",
      "lone\rCR",
      "β_gz·μ_z·w_0 = 0.45 kN/m^2",
      "\\|not a row",
      "t_1^3 + N_Rk,c^0·ψ_α,V",
      "|x_1|y^2|不满足|",
      "esc\\\rlone CR",
  };
  // Texts of five of those lines, each line in turn first, before and after its neighbours and
  // others, with CR LF and with LF, with and without a line end after the last.
  std::vector<std::string> texts;
  for (std::size_t k = 0; k < lines.size(); ++k)
    for (const std::size_t step : {1, 7})
      for (const char* eol : {"\r\n", "\n"})
        for (const bool last : {true, false}) {
          std::string text;
          for (std::size_t j = 0; j < 5; ++j) {
            if (j > 0) text += eol;
            text += lines[(k + j * step) % lines.size()];
          }
          if (last) text += eol;
          texts.push_back(text);
        }
  // The same with the first line lengthened, so that every line end, escape and group stands at
  // each place of the scan's sixteen-byte steps.
  for (std::size_t pad = 1; pad <= 17; ++pad)
    for (std::size_t k = 0; k < lines.size(); ++k) {
      std::string text = lines[k] + std::string(pad, 'x');
      for (std::size_t j = 1; j < 5; ++j) text += "\r\n" + lines[(k + j) % lines.size()];
      texts.push_back(text);
    }
  texts.push_back("");
  texts.push_back("\r\n");
  texts.push_back("\n\n|a|\n");
  for (int round = 0; round < 3; ++round)
    for (const std::string& text : texts)
      for (const bool book : {true, false})
        for (const bool superscriptN : {true, false})
          for (const std::string failed : {"", "\\cs20\\b\\cf2 "}) {
            // A number that differs every time keeps the text itself from being held whole.
            const std::string numbered = text + "\r\n第" + std::to_string(round) + "次";
            std::string expected;
            QUNRTFWriter::RenderText(numbered, superscriptN, "\\s1 ", "\\f17 ", book, expected, failed);
            ASSERT_EQ(QUNRTFWriter::Rendered(numbered, superscriptN, "\\s1 ", "\\f17 ", book, failed), expected)
                << numbered << " book " << book << " superscriptN " << superscriptN;
          }
  // Long lines, each given three times under two settings in turn, hold far more than is kept:
  // what is let go of is rendered again, and nothing held is given for another line.
  for (int k = 0; k < 300; ++k)
    for (int again = 0; again < 3; ++again)
      for (const bool book : {true, false}) {
        const std::string text = "第" + std::to_string(k) + "行" + std::string(std::size_t{12} << 10, 'x') +
                                 "\r\nx_1 = " + std::to_string(again) + "\r\n";
        std::string expected;
        QUNRTFWriter::RenderText(text, true, "\\s1 ", "\\f17 ", book, expected);
        ASSERT_EQ(QUNRTFWriter::Rendered(text, true, "\\s1 ", "\\f17 ", book), expected) << k;
      }
}

// Check points of a kind give texts that differ in their digits alone, and a text takes the RTF
// of an earlier one of the same shape with its own digits put in: it must be what rendering it
// writes, wherever the digits stand (indices, groups, the comma groups of a subscript, cells,
// escapes, beside Chinese, the failed verdict and invalid bytes), whatever the order the texts
// come in, and where a digit that stayed the same changes. Each "#" of a text is a digit.
TEST(RtfWriterRender, TextsDifferingInTheirDigitsAreRenderedAsEachAlone) {
  const std::vector<std::string> pieces = {"#",
                                           "##",
                                           "#.#",
                                           "-#",
                                           "x_#",
                                           "x_##a",
                                           "^#",
                                           "^-#.#",
                                           "m^#",
                                           "N_Rk,#",
                                           "f_c,#k",
                                           "d_(#,",
                                           "^(#",
                                           ")",
                                           "|#|",
                                           "|a#|#|",
                                           "\\\\#",
                                           "\\#",
                                           "\\^#",
                                           "_#",
                                           "中#",
                                           "#不满足",
                                           "不满#",
                                           "σ_#",
                                           "α^#",
                                           "\r\n",
                                           "\n",
                                           " ",
                                           "\t",
                                           "{#}",
                                           "\x01#",
                                           "\xe4#",
                                           "#\xb8",
                                           "ab",
                                           "= ",
                                           "，",
                                           "^",
                                           "_",
                                           "(",
                                           "|",
                                           "\r\n|#",
                                           "𝛼#",
                                           "标题：立柱强度验算 ",
                                           "abcdefghijklmnopqrstuvwxyz"};
  std::mt19937 random(1988);
  std::vector<std::string> shapes;
  for (int n = 0; n < 240; ++n) {
    std::string shape;
    for (std::size_t k = 1 + random() % 24; k > 0; --k) shape += pieces[random() % pieces.size()];
    shapes.push_back(shape);
  }
  std::vector<std::size_t> order(shapes.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  for (int point = 0; point < 8; ++point) {
    if (point == 5) std::shuffle(order.begin(), order.end(), random);  // not in the order seen before
    for (const std::size_t k : order) {
      // Every third digit stays as it was for the first check points, then changes.
      std::string text = shapes[k];
      for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == '#')
          text[at] =
              point < 3 && at % 3 == 0 ? static_cast<char>('0' + at % 2 * 7) : static_cast<char>('0' + random() % 10);
      for (const bool book : {true, false})
        for (const bool superscriptN : {true, false})
          for (const std::string failed : {"", "\\cs20\\b\\cf2 "}) {
            std::string expected;
            QUNRTFWriter::RenderText(text, superscriptN, "\\s1 ", "\\f17 ", book, expected, failed);
            ASSERT_EQ(QUNRTFWriter::Rendered(text, superscriptN, "\\s1 ", "\\f17 ", book, failed), expected)
                << text << " point " << point << " book " << book << " superscriptN " << superscriptN;
          }
    }
  }
  // Texts of one length whose shapes differ in one byte, anywhere (a digit's place taken by the
  // bytes just above the digits too), each after the same text: the shape that came after it
  // last time is not this one's.
  for (const std::string base : {"σ = N/A = ##.# N/mm^# ≤ f = ## N/mm^#，满足要求；x_## = #.## ≤ [x] = ###.# mm "
                                 "β_gz = #.##, μ_z·w_# = #.### kN/m^#",
                                 "x^# = #{#"}) {
    std::vector<std::string> siblings;
    for (std::size_t at = 0; at<base.size(); at += base.size()> 16 ? 7 : 1) {
      std::string sibling = base;
      sibling[at] = base[at] == '#' ? ':' : base[at] == '{' ? '}' : '{';
      siblings.push_back(sibling);
    }
    for (int point = 0; point < 4; ++point)
      for (const std::string& sibling : siblings)
        for (const std::string* shape : {&base, &sibling}) {
          std::string text = *shape;
          for (char& c : text)
            if (c == '#') c = static_cast<char>('0' + random() % 10);
          std::string expected;
          QUNRTFWriter::RenderText(text, true, "\\s1 ", "\\f17 ", true, expected);
          ASSERT_EQ(QUNRTFWriter::Rendered(text, true, "\\s1 ", "\\f17 ", true), expected) << text;
        }
  }
}

// The failed style comes from the template: its character style "Failed Check", else bold in
// the red of its colour table, else bold alone; a style given as control words stays.
TEST(RtfWriterStyles, FailedStyleFromTheTemplate) {
  const std::string head = "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}";
  const struct {
    std::string tmpl, given, expected;
  } cases[] = {
      {head + "{\\stylesheet{\\s0 Normal;}{\\*\\cs20 \\additive\\b\\cf2 Failed Check;}}}", "Failed Check", "\\cs20\\b\\cf2 "},
      {head + "{\\stylesheet{\\s0 Normal;}}}", "Failed Check", "\\b\\cf2 "},
      {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}}", "Failed Check", "\\b\\cf1 "},
      {"{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}}", "Failed Check", "\\b "},
      {head + "}", "\\b\\i ", "\\b\\i "},
  };
  for (const auto& c : cases) {
    QUNRTFWriter w;
    w.SetStyleFailed(c.given);
    w.UseTemplateStyles(c.tmpl);
    EXPECT_EQ(w.GetStyleFailed(), c.expected) << c.tmpl;
  }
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
  // Line breaks, other control characters and bytes that are no UTF-8 text become '#' as well;
  // the project's own characters stay.
  EXPECT_EQ(w.GetNewOutFile("北\r\n立\t面\x7f\xc2\x85_\xff\xe6\x9c"), "/tmp/books/北##立#面##_###.rtf");
  // An overlong form, a surrogate and a cut character are no text, whatever byte leads them; the
  // characters of two and four bytes are kept.
  EXPECT_EQ(w.GetNewOutFile("\xe0\x80\xaf|\xed\xa0\x80|\xe9\xbe|é𝐀\xef\xbf\xbd"), "/tmp/books/###########é𝐀\xef\xbf\xbd.rtf");
  // A name beyond the file system's limit is cut on a character boundary, NUL left out.
  std::string longName = std::string("x\0y", 3);
  for (int i = 0; i < 2000; ++i) longName += "楼";
  const std::string file = std::filesystem::path(w.GetNewOutFile(longName)).filename().string();
  EXPECT_LE(file.size(), 255u);
  EXPECT_GE(file.size(), 250u);
  EXPECT_TRUE(file.starts_with("xy楼"));
  EXPECT_TRUE(file.ends_with("楼.rtf"));

  QUNRTFWriter copy(&w);
  EXPECT_EQ(copy.GetOutFile(), "/tmp/books/Test.rtf");
  EXPECT_EQ(copy.GetCompanyName(), "");
  EXPECT_EQ(copy.GetCheckOK(), 1);
}
