#pragma once
// The rich text control of the toolkit's text dialogs (the multi-line text editor, the section
// property reports) and the plain rich text view of the library manager. The control keeps
// pasted and imported text to the drawing texts' model (RichTextModel.h), exchanges its
// selection as RTF, offers the edit commands in a context menu and wraps at a number of
// characters per line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/richtext/richtextctrl.h>

#include "RichTextModel.h"

namespace linewright::richedit {

// The rich text library's own start-up (its renderer, its default tab stops, its file
// handlers), as AfxInitRichEdit is: the library comes with the toolkit's module, which the host
// loads after its window toolkit started, too late for the library's start-up to run by
// itself; without it a tab draws nothing of the text before it. Runs once, when the start-up
// has not run; true when the library is ready.
bool InitRichEdit();
// Undoes what InitRichEdit did, when the module that did it goes.
void EndRichEdit();

// Lays out a paragraph of many pieces of text as the toolkit does, a few hundred pieces at a
// time: the toolkit walks the paragraph's pieces from its first for every line it makes, so a
// long paragraph of many runs took the square of its length (45 s for 20,000 runs). Each batch
// is laid out by the toolkit, its lines but the last are kept, and the next batch starts where
// that last line starts, a piece split there; a line depends only on what it holds, so the lines
// are the toolkit's. False (nothing laid out) for a paragraph of fewer than twice |pieces|, or
// one with anything but text or with a bullet or a hanging indent.
bool LayoutInBatches(wxRichTextParagraph& para, wxDC& dc, wxRichTextDrawingContext& context, const wxRect& rect,
                     const wxRect& parentRect, int style, size_t pieces);

class CNewRichEditCtrl : public wxRichTextCtrl {
 public:
  // Commands of the context menu (wx numbers commands below 0x7FFF: the standard ids stand for
  // undo, cut, copy, paste and select all).
  enum { kSelectLine = wxID_HIGHEST + 300, kGoTo };
  struct MenuItem {
    int id;
    std::string text;
    bool enabled;
  };

  CNewRichEditCtrl(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize,
                   long style = wxRE_MULTILINE | wxVSCROLL | wxBORDER_SUNKEN);

  // The selection's format (the character after the caret when nothing is selected).
  RunFormat SelFormat() const;
  bool IsSelUnderline() const { return SelFormat().underline; }
  bool IsSelSubscript() const { return SelFormat().subscript; }
  bool IsSelSuperscript() const { return SelFormat().superscript; }
  bool IsSelEnlarged() const { return SelFormat().halfPoints * 10 > m_defaultTwips; }
  bool IsSelReduced() const;
  void SetSelUnderline(bool on);
  void SetSelSubscript(bool on);
  void SetSelSuperscript(bool on);
  void SetSelStrikeOut();
  void SetSelEnlarged(bool on);
  void SetSelReduced(bool on);
  void SetSelFontName(const std::string& face);
  void SetSelFontSize(int points);
  std::string GetSelFontName() const { return SelFormat().face; }
  // The default format of the model for what is typed: default face and height, blue.
  void SetDefaultCharFormat();
  // Left aligned, no indents but a right one of the default height.
  void ResetParaFormat();
  void SetCharsPerLine(int chars);
  int LineWidthPixels() const { return m_lineWidth; }
  // Every character of [from, to) brought to the model; the selection ends on the last one.
  void NormalizeRange(long from, long to);
  void ReplaceSelText(const wxString& text, bool canUndo = true);
  std::string GetSelRTF() const;
  // The selection replaced by the RTF's text and formats; false (nothing changed) when it is not
  // RTF, with the reason in |why|. Whatever GetSelRTF wrote is read back, however large.
  bool ReplaceSelRTF(const std::string& rtf, std::string* why = nullptr);
  // A file's RTF over the selection, its formats brought to the model (NormalizeRange) when
  // |toModel|; false when it cannot be read, is not RTF, is too large or nested too deep, with
  // the reason in |why|.
  bool StreamInFile(const std::string& path, std::string* why = nullptr, bool toModel = false);
  // Paste keeps only the plain text when the clipboard offers text, and brings what was pasted
  // to the model.
  void Paste() override;
  // Undo when there is something to take back, else the undo history is dropped.
  void Undo() override;
  void SelectLine();
  // Removes every "^" and raises the character after it; the caret goes to the start.
  int ConvertCaretSuperscripts();
  // The context menu's items and their states, as it opens now.
  std::vector<MenuItem> ContextMenuItems() const;
  // Called with the id of the item the pointer is on in the context menu (0 when it closes).
  std::function<void(int)> onMenuHighlight;
  bool MenuOpen() const { return m_menuOpen; }

  int DefaultTwips() const { return m_defaultTwips; }

  // A format of the model as the control's attributes, and back.
  static wxRichTextAttr AttrOf(const RunFormat& f);
  static RunFormat FormatOf(const wxRichTextAttr& a);

  // The display's resolution, asked of the display once (and again when it changes).
  wxSize GetDPI() const override;

 protected:
  void DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context, const wxRect& rect,
                      const wxRect& parentRect, int flags) override;

 private:
  RunFormat FormatAt(long pos) const;
  void SetSelEffect(int mask, int effect, bool on);
  void SetSelAttr(const wxRichTextAttr& a);
  void OnContextMenu(wxContextMenuEvent& e);
  void InsertRuns(const std::vector<TextRun>& runs, bool toModel = false);
  int m_defaultTwips = kDefaultTwips;
  int m_lineWidth = 0;
  int m_chars = 0;
  bool m_menuOpen = false;
  mutable wxSize m_dpi;
  // Long paragraphs the layout replaced, kept until the event that laid them out is handled.
  std::vector<std::unique_ptr<wxRichTextObject>> m_replaced;
};

// The plain view the library manager shows an item's description in; its text is set by its
// users (ShowProfileInfo).
class CNewRichEditView : public CNewRichEditCtrl {
 public:
  CNewRichEditView(wxWindow* parent, wxWindowID id = wxID_ANY)
      : CNewRichEditCtrl(parent, id, wxDefaultSize, wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL | wxBORDER_SUNKEN) {}
  // Replaces the text by |text| and raises the character after each "^".
  void ShowText(const std::string& text);
};

}  // namespace linewright::richedit
