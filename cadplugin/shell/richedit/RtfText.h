#pragma once
// Rich text files as the toolkit's text dialogs exchange them: a reader for what the editor writes
// and for the common run formats word processors write (fonts, sizes, bold, italic, underline,
// strike-out, raised and lowered text, colours, \uN characters and \'xx bytes of the file's code
// page, GBK for Chinese), and a writer of the same. Pictures, tables, fields and styles are not
// kept: their text comes through as plain runs, their other content is skipped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace linewright::richedit {

struct RunFormat {
  std::string face;       // the run's font name, UTF-8; empty when the file names none
  int halfPoints = 24;    // \fsN: RTF's default size is 12 points
  bool bold = false, italic = false, underline = false, strike = false;
  bool superscript = false, subscript = false;
  bool hasColour = false;
  std::uint32_t colour = 0;  // 0xRRGGBB when hasColour
  bool operator==(const RunFormat&) const = default;
};

// A run of characters in one format; '\n' ends a paragraph, '\t' is a tab.
struct TextRun {
  std::string text;  // UTF-8
  RunFormat format;
  bool operator==(const TextRun&) const = default;
};

// What a document may hold. The defaults are those of a file the editors import: what their rich
// text control lays out in a few seconds, in memory a small multiple of the file. Reading stops at
// the first limit passed, so a larger document costs no more than one at the limits. Within the
// content limits writeRtf writes less than maxBytes, so whatever was read writes and reads back
// under the same limits.
struct RtfLimits {
  std::size_t maxBytes = 16u << 20;         // larger files are refused, not read in part
  std::size_t maxParagraphs = 5000;
  std::size_t maxRuns = 20000;              // pieces of text of one format, after joining
  std::size_t maxCharacters = 1000000;      // in UTF-16 units, as the control counts them
  int maxDepth = 200;                       // group nesting
  std::size_t maxFonts = 1024, maxColours = 4096;
  // No limit but nesting, fonts and colours: for RTF a control wrote itself.
  static RtfLimits unbounded();
};

// Reads RTF bytes into runs (adjacent runs of one format joined). Empty with |error| set, naming
// the limit, when the bytes are not RTF ("{\rtf" first), too large, hold more paragraphs, runs
// or characters than the limits allow or are nested too deep; unbalanced closing braces end the
// document where they close it, a missing final brace is forgiven.
std::optional<std::vector<TextRun>> readRtf(std::string_view bytes, std::string* error = nullptr,
                                        const RtfLimits& limits = {});

// Writes runs as RTF 1 that readRtf reads back to the same runs: ASCII only, characters outside
// ASCII as \uN with a '?' for readers that do not know it, faces in the font table, each run
// with the control words of what changed from the run before.
std::string writeRtf(const std::vector<TextRun>& runs);

// Joins adjacent runs of one format and drops empty ones.
std::vector<TextRun> joinRuns(std::vector<TextRun> runs);

}  // namespace linewright::richedit
