/*
 * Checks how UTF-8 text becomes RTF and how table rows are laid out. Fixed cases spell out the
 * exact output for escapes, line ends and controls. A plain reference encoder then judges the
 * library's output on chosen edge cases and on random bytes, under each combination of the two
 * options. That reference decodes through toolbase's own UTF-8 functions, so its expected text
 * follows them, while the fixed cases do not.
 */
#include <toolbase/Rtf.h>

#include <toolbase/Encoding.h>

#include <random>
#include <string>
#include <vector>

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
  // The values are running right edges, not widths, and the last lands on the full width: the
  // columns are 33, 33 and 34 wide.
  EXPECT_EQ(rtf::equalColumns(3, 100), (std::vector<int>{33, 66, 100}));
  EXPECT_TRUE(rtf::equalColumns(0, 100).empty());
  std::string out;
  // Cell contents go in as finished RTF: the braces of {\super 2} must come out unescaped.
  rtf::appendRow(out, {{50, 100}, {"a", "{\\super 2}"}});
  EXPECT_TRUE(out.starts_with("\\trowd"));
  EXPECT_NE(out.find("\\cellx50"), std::string::npos);
  EXPECT_NE(out.find("\\intbl\\qc {a}\\cell\n\\pard\\plain\\intbl\\qc {{\\super 2}}\\cell\n\\row\n"), std::string::npos) << out;
}

namespace {

// The byte-at-a-time form the run-based writer replaced, kept as the reference its output must
// match byte for byte.
std::string ByteAtATime(std::string_view text, rtf::TextOptions options) {
  std::string out;
  const auto unit = [&](unsigned u) {
    const int v = u > 32767 ? static_cast<int>(u) - 65536 : static_cast<int>(u);
    out += "\\u" + std::to_string(v) + "?";
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      if (c == '\r' || c == '\n') {
        // The index already stands past the CR, so a following LF is swallowed and the pair gives
        // one break; "\n\r" gives two.
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        out += options.lineEndEndsParagraph ? "\\par\n" : "\\line ";
      } else if (c == '\t') {
        out += "\\tab ";
      } else if (c >= 0x20 && c != 0x7F) {
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += static_cast<char>(c);
      }
      continue;
    }
    // Groups the first byte with at most three continuation bytes, whatever length the lead byte
    // calls for. E4 B8 AD 80 80 splits into E4 B8 AD 80 and a lone 80, so the valid character in
    // front is not copied raw.
    std::size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80 && j - i < 4) ++j;
    const std::string_view sequence = text.substr(i, j - i);
    i = j;
    // An invalid sequence falls through to the escapes even with unicodeEscapes off, so no broken
    // bytes reach the output.
    if (!options.unicodeEscapes && toolbase::isValidUtf8(sequence)) {
      out.append(sequence);
      continue;
    }
    for (char16_t u : toolbase::utf8ToUtf16(sequence)) unit(u);
  }
  return out;
}

std::vector<rtf::TextOptions> AllOptions() {
  std::vector<rtf::TextOptions> all;
  for (bool escapes : {true, false})
    for (bool paragraphs : {false, true}) all.push_back({escapes, paragraphs});
  return all;
}

}  // namespace

TEST(ToolbaseRtf, RunsWriteWhatTheByteAtATimeFormWrote) {
  const std::vector<std::string> texts = {
      "",
      "plain ASCII text, digits 0123456789 and punctuation !\"#$%&'()*+,-./:;<=>?@[]^_`~",
      "{", "}", "\\", "\\\\{{}}", "a{b}c\\d", "{start", "end}", "\\par not a control word",
      std::string("nul\0inside", 10), "\x01\x02\x1f\x7f", "tab\tand\ttabs\t", "\r", "\n", "\r\n",
      "\n\r", "a\r\r\nb\n\nc", "a\r", "trailing\n",
      "α β γ σ ψ", "工程 计算书 不满足", "混合mixed文本{括号}\\反斜杠", "ä ö ü ß é",
      "\xEF\xBF\xBD", "\xEF\xBF\xBF",                  // U+FFFD, U+FFFF
      "\xE2\x82\xAC 1\xC2\xB0", "\xED\x9F\xBF", "\xEE\x80\x80",  // U+20AC, U+D7FF, U+E000
      "😀", "a𝛼b", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",   // astral, the first and last
      "\xff", "a\xfe" "b", "\x80", "\x80\x80\x80\x80\x80\x80", "\xBF" "x",  // lone bytes
      "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xF0\x80\x80\x80",            // overlong
      "\xED\xA0\x80", "\xED\xBF\xBF",                                        // surrogates
      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80",        // past U+10FFFF
      "\xE4\xB8", "\xE4\xB8" "a", "\xE4", "a\xF0\x9F\x98",                   // truncated
      "\xC3\xA4\x80", "\xE4\xB8\xAD\x80\x80", "\xF0\x9F\x98\x80\x80",        // extra continuation
      "\xC3" "\xE4\xB8\xAD", "\xE4\xB8\xAD\xE6\x96\x87{x}\r\n\xF0\x9F\x98\x80\\",
  };
  for (const rtf::TextOptions& options : AllOptions())
    for (const std::string& t : texts)
      EXPECT_EQ(rtf::text(t, options), ByteAtATime(t, options))
          << "text of " << t.size() << " bytes, escapes " << options.unicodeEscapes;
}

TEST(ToolbaseRtf, RunsWriteWhatTheByteAtATimeFormWroteForAnyBytes) {
  // Random texts drawn mostly from the bytes where the forms could part: the specials, controls,
  // lead and continuation bytes.
  const std::string alphabet = std::string("a Z0{}\\\t\r\n\x01\x7f\0", 13) +
                               "\x80\x8f\xbf\xc0\xc2\xc3\xdf\xe0\xe4\xed\xef\xf0\xf4\xf5\xf8\xff";
  // The fixed seed repeats the same texts on each run, so the case number in a failure is enough
  // to find its input again.
  std::mt19937 random(57);
  for (int n = 0; n < 20000; ++n) {
    std::string t(random() % 24, ' ');
    for (char& c : t) c = alphabet[random() % alphabet.size()];
    for (const rtf::TextOptions& options : AllOptions())
      ASSERT_EQ(rtf::text(t, options), ByteAtATime(t, options)) << "case " << n;
  }
}

// The brace already in the buffer must stay bare while those passed in are escaped.
TEST(ToolbaseRtf, AppendingKeepsWhatIsAlreadyWritten) {
  std::string out = "{\\rtf1 ";
  rtf::appendText(out, "工{x}");
  rtf::appendText(out, "\\");
  EXPECT_EQ(out, "{\\rtf1 \\u24037?\\{x\\}\\\\");
}
