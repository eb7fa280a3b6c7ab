#pragma once
// The multi-line text editor's window: a rich text control showing the editor's characters with
// their formats (the symbol font draws the engineering symbols), the format and symbol tool bar,
// the fields of the form and a status bar. What OK writes is decided by ReditForm.
#include <memory>
#include <string>
#include <vector>

#include <wx/fdrepdlg.h>
#include <wx/richtext/richtextctrl.h>

#include "NewRichEditCtrl.h"
#include "ReditForm.h"
#include "SharedControls.h"

class wxChoice;
class wxTimer;

namespace linewright::text {

class CReditDlg : public controls::CToolTipDialog {
 public:
  // Control and command ids (wx numbers its commands below 0x7FFF).
  enum {
    kHeight = 1005, kSpacing = 1006, kPerLine = 1013, kStyle = 220, kFind = 1002, kImport = 1003, kPrint = 1007,
    kWordLibrary = 1004, kHelp = 1008, kEditor = 1032, kStatus = 1033,
    kSuperscript = wxID_HIGHEST + 100, kSubscript, kUnderline, kLarger, kSmaller,
    kGradeI, kGradeII, kGradeIII, kGradeIV, kPlusMinus, kDegree, kDiameter, kSelectLine
  };
  static constexpr int kDefaultPoints = 10;  // 200 twips
  static constexpr const char* kDefaultFace = "宋体";
  // The character style of a percent sign read as such (RichChar::literal).
  static constexpr const char* kLiteralPercent = "literal-percent";

  CReditDlg(wxWindow* parent, ReditForm& form);
  ~CReditDlg() override;

  richedit::CNewRichEditCtrl* Editor() const { return m_editor; }
  controls::CMyToolBar* Tools() const { return m_tools; }
  controls::CMyStatusBar* StatusPanes() const { return m_status; }
  controls::MaskEdit* SpacingField() const { return m_spacing; }

  // The editor's content as characters with formats, one entry per paragraph.
  std::vector<RichLine> Paragraphs() const;
  // Replaces the content by the coded lines (edit mode's reading).
  void LoadLines(const std::vector<std::string>& coded);
  // A format button pressed (its check state already toggled), as the tool bar does it.
  void PressFormat(FormatButton b);
  void InsertSymbol(int command);
  // The tool bar follows the format at the selection.
  void FollowSelection();
  // OK: false keeps the dialog open (a field out of range, told in a message box).
  bool Accept();
  // Find and replace as the find dialog's notifications ask; the number replaced by Replace All.
  int ReplaceAll(const wxString& what, const wxString& with, bool matchCase, bool wholeWord);
  bool FindNext(const wxString& what, bool matchCase, bool wholeWord);
  // Inserts a text file at the selection; false with the message when it cannot be read.
  bool ImportTextFile(const std::string& path);
  // Inserts an RTF file at the selection, brought to the editor's model; false with the message
  // when it cannot be read.
  bool ImportRtfFile(const std::string& path);
  // The import button's choice: RTF by the extension ".rtf" (any case), text otherwise.
  bool ImportFile(const std::string& path);
  // Sets the pane texts: caret line and column, caps lock, insert mode, clock.
  void UpdatePanes();
  // How message boxes are shown (replaced by tests).
  std::function<void(const std::string&)> tell;
  // The import button's file: the file dialog's choice, empty when it is cancelled (replaced by
  // benchmarks that drive the window).
  std::function<std::string()> chooseImportFile;

 private:
  wxRichTextAttr AttrOf(const RichChar& c) const;
  RichChar CharAt(long pos) const;
  static RichChar CharOf(const wxRichTextAttr& a);
  void ApplyChange(const FormatChange& c);
  void SetWrapWidth();
  void OnFind(wxFindDialogEvent& e);
  ReditForm& m_form;
  richedit::CNewRichEditCtrl* m_editor = nullptr;
  wxTextCtrl* m_height = nullptr;
  wxTextCtrl* m_perLine = nullptr;
  controls::MaskEdit* m_spacing = nullptr;
  wxChoice* m_style = nullptr;
  controls::CMyToolBar* m_tools = nullptr;
  controls::CMyStatusBar* m_status = nullptr;
  wxFindReplaceDialog* m_findDialog = nullptr;
  wxFindReplaceData m_findData{wxFR_DOWN};
  std::unique_ptr<wxTimer> m_clock;
  std::string m_goodHeight, m_goodPerLine;
};

// Registers the symbol font "小符号" with the toolkit (once per process); false when its file
// cannot be found or registered.
bool InstallSymbolFont();
// The symbol font's file, where the build puts it beside the host.
std::string SymbolFontFile();
inline constexpr const char* kSymbolFontFileName = "redit_symbols.ttf";

}  // namespace linewright::text
