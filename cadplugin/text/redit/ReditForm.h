#pragma once
// The multi-line text editor's state without a window: its fields and their rules, the format
// buttons, the find-and-replace search over the editor's text, and the text groups its OK writes
// into the drawing. The window (or, in a host script, a module dialog) binds it.
#include <functional>
#include <string>
#include <vector>

#include "TextCodes.h"
#include "arx/AcDb.h"

namespace linewright::text {

// ---- the text groups ----

// Groups whose names carry this are the editor's text groups.
inline constexpr const char* kReditGroupMark = "LUMORA_VOSK_REDIT_TEXT_";
inline constexpr const char* kReditGroupPrefix = "LUMORA_VOSK_REDIT_TEXT_1000";
inline constexpr const char* kReditGroupDescription = "Lumora@REDITGROUP";
// The layer the editor's new texts go on when the drawing has it.
inline constexpr const char* kReditLayer = "TEXT";
// The line spacing of edit mode, a multiple of the text height.
inline constexpr double kEditSpacing = 0.67;

// What MRICHEDIT picked: a text group or a single text, with the lines, height and style read
// back from it.
struct EditSource {
  AcDbObjectId groupId, textId;
  std::vector<std::string> lines;
  double height = 0;
  std::string style;
};

// Asks for a text; a text of an editor group stands for its group. False when cancelled or the
// group cannot be read.
bool pickForEdit(EditSource& source);

// New texts: one per line at the editor's height and style, laid out under each other, dragged
// into place and grouped. Leading blank lines are dropped; an empty line takes the room of the
// line above it. The texts written (empty when nothing was written or the drag was left).
AcDbObjectIdArray WriteNewTexts(const std::vector<std::string>& lines, double height, double spacing,
                                const std::string& style);
// Edit mode: the group rewritten in place, or the single text replaced by a new group.
void WriteEditedTexts(const EditSource& source, const std::vector<std::string>& lines, double height,
                      const std::string& style);
// Rewrites a group's members to the lines: surplus members erased, extra lines cloned from the
// last member one pitch further down in its own axes. The group is open for read.
Acad::ErrorStatus UpdateGroupTexts(AcDbGroup* group, const std::vector<std::string>& lines, double height,
                                   double pitch, const std::string& styleName);

// ---- the fields ----

struct ReditForm {
  enum Mode { kEdit = 0, kNew = 1 };
  static constexpr int kMaxPerLine = 200;
  static constexpr double kMinHeight = 0.1, kMaxHeight = 1000000;
  static constexpr const char* kSpacingMask = "#.##倍字高";
  static constexpr const char* kNewStyle = "qunstyle";

  explicit ReditForm(Mode m) : mode(m) {}
  // Initialisation: the height (profile or given), characters per line, the style list and its
  // choice; new mode makes sure the editor's own text style exists.
  void initialise(const EditSource* source = nullptr);

  Mode mode;
  double height = 3.0;
  int perLine = 40;
  std::string spacingDigits = "067";  // the masked field's three digits: hundredths
  std::vector<std::string> styles;
  std::string style;
  std::vector<std::string> lines;  // edit mode: the coded lines handed in
  std::vector<std::string> output;  // filled by accept()

  double spacing() const;
  // The style list's entry chosen for a name: the first beginning with it, case ignored;
  // empty when none.
  std::string styleEntry(const std::string& prefix) const;

  // Field rules. Characters per line while typing: a number up to 200 is taken (true), a larger
  // one is reset (false). On leaving the field: a whole number 1-200 is taken; otherwise the
  // field is reset, with *message set for a number out of range.
  static bool perLineWhileTyping(const std::string& text, int& value);
  static bool perLineOnLeave(const std::string& text, int& value, std::string* message);
  // The height while typing: digits with at most one decimal point are taken.
  static bool heightWhileTyping(const std::string& text);

  // OK: the fields checked (a message and false when out of range), the height remembered in
  // the profile, the output lines taken.
  bool accept(const std::string& heightText, const std::string& perLineText, std::vector<std::string> codedLines,
              std::string* message);
};

// Height remembered for new texts in the application profile.
inline constexpr const char* kReditSection = "REdit";
inline constexpr const char* kReditHeightKey = "REDIT_TEXTHEIGHT";

// ---- the format buttons ----

enum class FormatButton { Superscript, Subscript, Underline, Larger, Smaller };
struct FormatState {
  bool superscript = false, subscript = false, underline = false, larger = false, smaller = false;
  bool& operator[](FormatButton b);
  bool operator==(const FormatState&) const = default;
};
// A format change for the editor's selection.
struct FormatChange {
  enum Kind { Superscript, Subscript, Underline, Height } kind;
  int value;  // on (1) / off (0), or the height class (-1, 0, 1)
  bool operator==(const FormatChange&) const = default;
};
// A button was pressed; its check state has already been toggled in buttons. The exclusive
// buttons are unchecked as needed and the changes to apply are returned in order.
std::vector<FormatChange> pressFormatButton(FormatState& buttons, FormatButton pressed);
// The buttons as they follow the format at the selection.
FormatState buttonsFor(const RichChar& c);

// ---- the lines the editor shows ----

// A paragraph split into the lines of at most perLine columns (a wide character takes two);
// a line breaks after its last blank where it has one.
std::vector<RichLine> wrapLine(const RichLine& paragraph, int perLine);

// ---- find and replace in the editor's text ----

// A search over the editor's plain text (UTF-32, one element per character position).
struct EditorSearch {
  bool matchCase = false, wholeWord = false;
  // The first hit of what in text[from, to); -1 when none.
  long find(const std::u32string& text, const std::u32string& what, long from, long to) const;
};
// Find next from the selection [selFrom, selTo): the hit after the selection start (skipping the
// selection itself when it is the hit), wrapping to the start; -1 when there is none.
long findNext(const EditorSearch& s, const std::u32string& text, const std::u32string& what, long selFrom, long selTo);

}  // namespace linewright::text
