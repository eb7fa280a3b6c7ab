#pragma once
// Calculation-book settings and the RTF renderer of result text.
//
// Result text is plain text with three marks, the only markup a template has (docs/templates.md):
// every line is a paragraph (CR LF), "^" writes a superscript (m^2, 10^-3, x^(n+1)), "_" after a
// character writes a subscript of the letters and digits that follow (β_gz, t_1^3) or of a group
// without its parentheses (d_(f,lim)), and a line that begins with "|" is a table row whose cells
// are separated by "|". A "\" makes the next character literal ("\^", "\_", "\|", "\\"; before
// a line end, a line break inside the paragraph);
// before any other character it is a plain backslash. Everything else is literal text: "{", "}" and "\" reach the RTF escaped, so no text can change
// the document's structure.
#include <cstdint>
#include <map>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

#include <basekit/CXArray.h>

class QUNWallCheck;
class QUNMemFile;
class QUNStringArray;
class QUNIntArray;

enum EN_OUTDOC_TYPE : std::int32_t { OUTDOC_RTF = 0, OUTDOC_DOC = 1 };

class QUNRTFWriter {
 public:
  using CheckPointList = CXArray<QUNWallCheck*, CXArrayMemCopyReallocator<QUNWallCheck*>>;

  // Segment kinds of the parser.
  enum SegmentKind { kTableRow = -1, kParagraph = 0, kRun = 1, kSuperscript = 2, kSubscript = 3 };

  QUNRTFWriter();
  QUNRTFWriter(const QUNRTFWriter& other);
  explicit QUNRTFWriter(const QUNRTFWriter* other);
  QUNRTFWriter& operator=(const QUNRTFWriter& other);

 protected:
  // The run font of one paragraph style; returns the length of |font|, which is never empty.
  virtual int GetSpFontString(const std::string& style, std::string& font);

 public:
  virtual ~QUNRTFWriter();
  // Today's local date in Chinese numerals, e.g. "二〇二四年三月十二日".
  virtual std::string GetDateString();
  // The path of a book called |name| in the folder of OutFile; empty when that folder is unknown.
  virtual std::string GetNewOutFile(const std::string& name);

  // Fills the run fonts of the active style set from the styles.
  void GetFontString();

  static std::string ChineseDate(int year, int month, int day);

  // The segment parser. |superscriptN| adds the project's rule that "^" followed by ASCII
  // letters (and digits) raises them: "x^n", "f_c^b".
  static void DoParser(const std::string& text, QUNStringArray& texts, QUNIntArray& kinds);
  static void ParseSegments(std::string_view text, bool superscriptN, QUNStringArray& texts,
                            QUNIntArray& kinds);

  // Renders one text as RTF paragraphs with the given paragraph style and run font.
  static void WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                       std::ostream& out);
  static void WriteRTF(const std::string& text, const std::string& style, const std::string& font,
                       QUNMemFile& out);
  // Shared renderer: |book| selects the file form (non-ASCII written as \uN? escapes so that any
  // RTF reader shows it), otherwise the memory-file form of the report view.
  // |superscriptN| is the project parser's rule, also inside table cells. A style that is still
  // a style name is left out.
  // |failed| holds the run control words of a failed verdict ("不满足"); empty leaves verdicts
  // as plain text.
  static void RenderSegments(const QUNStringArray& texts, const QUNIntArray& kinds,
                             const std::string& style, const std::string& font, bool book,
                             bool superscriptN, std::string& out, const std::string& failed = {});
  // Parses |text| and renders its segments as they come: what ParseSegments and then
  // RenderSegments write, appended to |out|, without holding the segments.
  static void RenderText(std::string_view text, bool superscriptN, const std::string& style,
                         const std::string& font, bool book, std::string& out, const std::string& failed = {});
  // What RenderText writes, held by the calling thread until its next call and followed by a NUL:
  // a book writes tens of thousands of texts, most of them again and again, so each text is
  // rendered once for each settings and what it gave is handed out again (within a bounded memory).
  static std::string_view Rendered(std::string_view text, bool superscriptN, const std::string& style,
                                   const std::string& font, bool book, const std::string& failed = {});

  // A user text (a name, a description) made literal for RTF: "\", "{" and "}" are escaped and
  // non-ASCII characters become \uN? escapes, so the text cannot change the document.
  static std::string EscapeText(std::string_view text);
  // A text made literal inside result text: its "\", "^", "_" and "|" escaped and its line ends
  // turned into line breaks, so an interpreter value can add no superscript, subscript, cell or
  // paragraph.
  static void AppendLiteralResultText(std::string& out, std::string_view text);
  static std::string LiteralResultText(std::string_view text);

  // The paragraph styles of an RTF template's style sheet: name -> the control words that open a
  // paragraph of that style ("heading 1" -> "\s1\ql...\fs30 ").
  static std::map<std::string, std::string> StyleSheet(std::string_view templateText);
  // Every style field that still holds a style name (the defaults: "Normal", "heading 1", ...)
  // takes the definition of that name from the template's style sheet, or nothing when the
  // sheet lacks it. Fields already holding control words are kept.
  // The failed-verdict run takes the template's character style "Failed Check"; a template
  // without it gives bold in the colour table's red (bold alone when it has no red).
  void UseTemplateStyles(std::string_view templateText);
  // The index of pure red in a template's colour table, 0 when it has none.
  static int RedColourIndex(std::string_view templateText);

#define QUN_RTF_TEXT_FIELD(name)                                   \
 public:                                                           \
  const std::string& Get##name() const { return m_##name; }        \
  void Set##name(const std::string& value) { m_##name = value; }   \
                                                                   \
 private:                                                          \
  std::string m_##name;
#define QUN_RTF_VALUE_FIELD(type, name)               \
 public:                                              \
  type Get##name() const { return m_##name; }         \
  void Set##name(type value) { m_##name = value; }    \
                                                      \
 private:                                             \
  type m_##name;

  QUN_RTF_TEXT_FIELD(StyleTextD)
  QUN_RTF_TEXT_FIELD(StyleTextC)
  QUN_RTF_TEXT_FIELD(StyleText)
  QUN_RTF_TEXT_FIELD(StyleSubItemD)
  QUN_RTF_TEXT_FIELD(StyleSubItemC)
  QUN_RTF_TEXT_FIELD(StyleSubItem)
  QUN_RTF_TEXT_FIELD(StyleCalItemC)
  QUN_RTF_TEXT_FIELD(StyleCalItem)
  QUN_RTF_TEXT_FIELD(StyleCalCheck)
  QUN_RTF_TEXT_FIELD(OutFile)
  QUN_RTF_VALUE_FIELD(std::uint32_t, OutStyle)
  QUN_RTF_VALUE_FIELD(std::int32_t, FullOut)
  QUN_RTF_TEXT_FIELD(FontTextD)
  QUN_RTF_TEXT_FIELD(FontTextC)
  QUN_RTF_TEXT_FIELD(FontText)
  QUN_RTF_TEXT_FIELD(FontSubItemD)
  QUN_RTF_TEXT_FIELD(FontSubItemC)
  QUN_RTF_TEXT_FIELD(FontSubItem)
  QUN_RTF_TEXT_FIELD(FontCalItemC)
  QUN_RTF_TEXT_FIELD(FontCalItem)
  QUN_RTF_TEXT_FIELD(FontCalCheck)
  QUN_RTF_TEXT_FIELD(FileTemplate2)
  QUN_RTF_TEXT_FIELD(FileTemplate1)
  QUN_RTF_VALUE_FIELD(EN_OUTDOC_TYPE, DocType)
  QUN_RTF_TEXT_FIELD(DisplayTemplate)
  QUN_RTF_TEXT_FIELD(CompanyName)

 public:
  std::int32_t GetCheckOK() const { return m_CheckOK; }

 private:
  std::int32_t m_CheckOK;

  QUN_RTF_VALUE_FIELD(bool, BDisplay)

 public:
  const CheckPointList& GetCheckPointArray() const { return m_CheckPointArray; }
  CheckPointList& GetCheckPointArray() { return m_CheckPointArray; }
  void SetCheckPointArray(const CheckPointList& list) { m_CheckPointArray = list; }

 private:
  CheckPointList m_CheckPointArray;

  QUN_RTF_TEXT_FIELD(FileTemplate3)
  QUN_RTF_TEXT_FIELD(FontCalItemC2)
  QUN_RTF_TEXT_FIELD(FontSubItemC2)
  QUN_RTF_TEXT_FIELD(FontTextC2)
  QUN_RTF_TEXT_FIELD(StyleCalItemC2)
  QUN_RTF_TEXT_FIELD(StyleSubItemC2)
  QUN_RTF_TEXT_FIELD(StyleTextC2)
  QUN_RTF_TEXT_FIELD(StyleProjectC2)
  QUN_RTF_TEXT_FIELD(FontProjectC2)
  QUN_RTF_VALUE_FIELD(std::int32_t, BRefreshDir)
  // Run control words of a failed verdict in a book, or the name of a character style.
  QUN_RTF_TEXT_FIELD(StyleFailed)

#undef QUN_RTF_TEXT_FIELD
#undef QUN_RTF_VALUE_FIELD

  // The folder GetNewOutFile found for an absolute OutFile, and that OutFile: a print asks it for
  // every book.
  mutable std::string m_outFolderFor, m_outFolder;
};
