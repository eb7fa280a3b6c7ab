#pragma once
// The RTF output primitives every report writer shares (calculation books, the optimiser's result
// files, the shell solver's tables): literal text, whatever it holds, and simple bordered table
// rows. A text written through these can never open or close a group or start a control word.
#include <string>
#include <string_view>
#include <vector>

namespace toolbase::rtf {

struct TextOptions {
  // Non-ASCII characters as \uN? escapes, so that any RTF reader shows them whatever its code
  // page; off for the report view, whose rich-edit control takes UTF-8 as it is.
  bool unicodeEscapes = true;
  // What a line end in the text becomes: "\line " keeps it inside the paragraph, "\par\n" ends
  // the paragraph.
  bool lineEndEndsParagraph = false;
};

// Appends |text| as literal RTF text: "\", "{" and "}" escaped, line ends as the options say
// (CR LF counts once), other control characters dropped.
void appendText(std::string& out, std::string_view text, TextOptions options = {});
std::string text(std::string_view text, TextOptions options = {});

// One table row with single borders. Each cell holds formed RTF (text through appendText, runs,
// superscripts); |rightEdges| are the cells' right boundaries in twips, one per cell.
struct Row {
  std::vector<int> rightEdges;
  std::vector<std::string> cells;
};
void appendRow(std::string& out, const Row& row);

// Right boundaries of |columns| equal cells across |width| twips.
std::vector<int> equalColumns(int columns, int width);

}  // namespace toolbase::rtf
