/*
 * Runs a dialog in which multi-line formatted text is typed or edited, and converts it from and to
 * coded lines. On edit, LoadLines turns the form's coded lines into styled runs through AttrOf. On
 * OK, Accept has Paragraphs read the editor back through CharAt and CharOf, and passes the coded
 * result with the field values to the form. In between, the formats live in the editor's own
 * attributes, so AttrOf and CharOf must stay each other's inverse. The tool buttons change those
 * attributes through PressFormat and ApplyChange, and FollowSelection sets the buttons again from
 * the text at the caret.
 */
#include "ReditDialog.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/richtext/richtextprint.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "ReditCommand.h"
#include "WordLibDlg.h"
#include "arx/AcEdModule.h"
#include "toolbase/Encoding.h"

namespace linewright::text {

namespace {

// FromUTF8 gives an empty string when the bytes are not valid UTF-8, so text from outside has to
// be converted before it comes here. c_str() also ends the text at the first null character.
wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Tooltips of the controls and tools: a status text, then after the line break the tooltip.
const controls::StringTable& strings() {
  // Built on the first call and kept for the rest of the process, so the reference handed out
  // stays valid. The constructor can pass it to its base class because it needs nothing from the
  // dialog object.
  static const controls::StringTable t = {
      {wxID_OK, "确 定"},
      {wxID_CANCEL, "取 消"},
      {CReditDlg::kHeight, "文字字高"},
      {CReditDlg::kSpacing, "文字间距,按字高的倍数确定"},
      {CReditDlg::kPerLine, "编辑器中每行的字符数"},
      {CReditDlg::kFind, "查找/替换"},
      {CReditDlg::kImport, "导入文件"},
      {CReditDlg::kPrint, "打 印"},
      {CReditDlg::kWordLibrary, "从词库中取出文本\n词库输入"},
      {CReditDlg::kHelp, "帮 助"},
      {CReditDlg::kEditor, "多行文字编辑区"},
      {CReditDlg::kSuperscript, "上  标"},
      {CReditDlg::kSubscript, "下  标"},
      {CReditDlg::kUnderline, "下划线"},
      {CReditDlg::kLarger, "放大一级字高"},
      {CReditDlg::kSmaller, "缩小一级字高"},
      {CReditDlg::kGradeI, "Ⅰ级钢筋符号"},
      {CReditDlg::kGradeII, "Ⅱ级钢筋符号"},
      {CReditDlg::kGradeIII, "Ⅲ级钢筋符号"},
      {CReditDlg::kGradeIV, "Ⅳ级钢筋符号"},
      {CReditDlg::kPlusMinus, "±符号"},
      {CReditDlg::kDegree, "°符号"},
      {CReditDlg::kDiameter, "直径符号"},
      {wxID_CUT, "剪切当前选择到剪贴板\n剪  切"},
      {wxID_COPY, "复制当前选择到剪贴板\n复制"},
      {wxID_PASTE, "粘贴剪贴板内容\n粘  贴"},
      {wxID_UNDO, "撤消上一次操作\n撤  消"},
  };
  return t;
}

// The symbol commands and the character the symbol font draws for each.
struct Symbol {
  // Serves both as the tool's id in the tool bar and as the key InsertSymbol searches by.
  int command;
  // An ordinary ASCII character that becomes the symbol only in the symbol face. The ± command
  // writes "%", for example; in the default face the same character would show as a percent sign,
  // so the face has to travel with it.
  const char* ch;
};
constexpr Symbol kSymbols[] = {
    {CReditDlg::kGradeI, "!"},   {CReditDlg::kGradeII, "\""}, {CReditDlg::kGradeIII, "#"},
    {CReditDlg::kGradeIV, "$"},  {CReditDlg::kPlusMinus, "%"}, {CReditDlg::kDegree, "&"},
    {CReditDlg::kDiameter, "'"},
};

// A 16 x 16 tool picture: a short text drawn in a face, or the symbol font's character.
wxBitmap toolPicture(const wxString& text, const wxFont& font, bool underline = false) {
  // The text is centred by its measured size: 10 pixels wide starts at (16 - 10) / 2 = 3. A text
  // 20 pixels wide starts at -2 and is clipped on both sides.
  wxBitmap b(16, 16);
  wxMemoryDC dc(b);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  wxFont f = font;
  f.SetUnderlined(underline);
  dc.SetFont(f);
  dc.SetTextForeground(*wxBLACK);
  const wxSize s = dc.GetTextExtent(text);
  dc.DrawText(text, (16 - s.x) / 2, (16 - s.y) / 2);
  // The bitmap must be released from the memory DC before it is handed on; while selected there it
  // may not be used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return b;
}

// Gives one element per character that iterating the string yields. The search functions work on
// this form, and the offsets they return are used directly as editor positions.
std::u32string u32(const wxString& s) {
  std::u32string out;
  for (wxUniChar c : s) out += char32_t(c.GetValue());
  return out;
}

}  // namespace

std::string SymbolFontFile() { return (std::filesystem::path(arxSupportFolder()) / kSymbolFontFileName).string(); }

// Returns whether the symbol face can be used, doing the work on the first call only.
bool InstallSymbolFont() {
  // -1 means not tried yet, 0 failed, 1 registered. A failure is remembered too: a font file that
  // turns up later is not picked up until the process starts again.
  static int installed = -1;
  if (installed < 0) {
    // wx cannot take a private font back: it is registered once and stays for the process.
    const std::string file = SymbolFontFile();
    // The file test comes first, so AddPrivateFont is not called for a missing file.
    installed = std::filesystem::is_regular_file(file) && wxFont::AddPrivateFont(U(file)) ? 1 : 0;
  }
  return installed == 1;
}

CReditDlg::CReditDlg(wxWindow* parent, ReditForm& form)
    : controls::CToolTipDialog(parent, U("多格式文字输入"), strings(), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_form(form) {
  // Set before anything else in the body, because the font check on the next line already reports
  // through it. A missing symbol font is reported but does not keep the dialog from opening.
  tell = [this](const std::string& m) { wxMessageBox(U(m), U("多格式文字输入"), wxOK | wxICON_WARNING, this); };
  if (!InstallSymbolFont()) tell("Font Create Error!");
  SetFont(wxFont(wxFontInfo(9).FaceName(U(kDefaultFace))));

  // The tool bar: five format check buttons, the symbols, the editing commands.
  m_tools = new controls::CMyToolBar(this, wxID_ANY, strings());
  const wxFont pictureFont(wxFontInfo(9).Bold());
  m_tools->AddButton(kSuperscript, toolPicture(U("x²"), pictureFont), wxITEM_CHECK);
  m_tools->AddButton(kSubscript, toolPicture(U("x₂"), pictureFont), wxITEM_CHECK);
  m_tools->AddButton(kUnderline, toolPicture("U", pictureFont, true), wxITEM_CHECK);
  m_tools->AddButton(kLarger, toolPicture("A+", wxFont(wxFontInfo(8).Bold())), wxITEM_CHECK);
  m_tools->AddButton(kSmaller, toolPicture("A-", wxFont(wxFontInfo(7))), wxITEM_CHECK);
  m_tools->AddSeparator();
  // Needs InstallSymbolFont to have run: the face is looked up by name, and without the
  // registration another font would draw the plain characters "!", "#" and so on.
  const wxFont symbolFont(wxFontInfo(10).FaceName(U(kSymbolFace)));
  for (const Symbol& s : kSymbols) m_tools->AddButton(s.command, toolPicture(U(s.ch), symbolFont));
  m_tools->AddSeparator();
  m_tools->AddButton(wxID_CUT, wxArtProvider::GetBitmap(wxART_CUT, wxART_TOOLBAR, wxSize(16, 16)));
  m_tools->AddButton(wxID_COPY, wxArtProvider::GetBitmap(wxART_COPY, wxART_TOOLBAR, wxSize(16, 16)));
  m_tools->AddButton(wxID_PASTE, wxArtProvider::GetBitmap(wxART_PASTE, wxART_TOOLBAR, wxSize(16, 16)));
  m_tools->AddButton(wxID_UNDO, wxArtProvider::GetBitmap(wxART_UNDO, wxART_TOOLBAR, wxSize(16, 16)));
  m_tools->Realize();

  // The fields.
  auto* fields = new wxBoxSizer(wxHORIZONTAL);
  auto label = [&](const char* text) {
    fields->Add(new wxStaticText(this, wxID_ANY, U(text)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  };
  label("当前字高(mm):");
  m_height = new wxTextCtrl(this, kHeight, "", wxDefaultPosition, wxSize(70, -1));
  fields->Add(m_height, 0, wxRIGHT, 8);
  label("行间距:");
  m_spacing = new controls::MaskEdit(this, kSpacing, wxSize(100, -1));
  fields->Add(m_spacing, 0, wxRIGHT, 8);
  label("每行字符数:");
  m_perLine = new wxTextCtrl(this, kPerLine, "", wxDefaultPosition, wxSize(50, -1));
  fields->Add(m_perLine, 0, wxRIGHT, 8);
  label("字体样式:");
  m_style = new wxChoice(this, kStyle, wxDefaultPosition, wxSize(140, -1));
  fields->Add(m_style, 0);

  m_editor = new richedit::CNewRichEditCtrl(this, kEditor, wxSize(560, 260));
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto button = [&](int id, const char* caption) {
    auto* b = new wxButton(this, id, U(caption));
    buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 5);
    return b;
  };
  button(wxID_OK, "确  定(&O)")->SetDefault();
  button(wxID_CANCEL, "取  消(&C)");
  buttons->AddSpacer(10);
  button(kFind, "查找/替换(&F)");
  button(kImport, "文件导入(&I)");
  button(kPrint, "打  印(&P)");
  button(kWordLibrary, "词  库(&L)");
  button(kHelp, "帮  助(&H)");

  // Five panes, the first taking the width left over. UpdatePanes fills panes 1 to 4 by index with
  // position, capitals state, insert mode and clock, so the two must change together.
  m_status = new controls::CMyStatusBar(this, kStatus, {-1, 100, 40, 40, 50});
  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  middle->Add(m_editor, 1, wxEXPAND | wxRIGHT, 6);
  middle->Add(buttons, 0);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_tools, 0, wxEXPAND);
  top->Add(fields, 0, wxALL, 6);
  top->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  top->Add(m_status, 0, wxEXPAND);
  SetSizerAndFit(top);
  AddToolTips();

  // The editor's default: 宋体 10 points, blue.
  m_editor->SetDefaultCharFormat();
  // The context menu's items tell what they do in the status bar; closed, the welcome.
  m_editor->onMenuHighlight = [this](int id) {
    const auto entry = strings().find(id);
    m_status->SetText(id == 0 ? std::string("欢迎使用卢摩拉幕墙工具包")
                              : entry == strings().end() ? std::string() : controls::statusText(entry->second));
  };

  // The form's values into the fields.
  m_goodHeight = std::to_string(m_form.height);
  m_goodHeight.erase(m_goodHeight.find_last_not_of('0') + 1);
  if (!m_goodHeight.empty() && m_goodHeight.back() == '.') m_goodHeight.pop_back();
  // ChangeValue, unlike SetValue, sends no wxEVT_TEXT. The typing handlers below rely on this when
  // they put an earlier value back, as they would otherwise call themselves.
  m_height->ChangeValue(U(m_goodHeight));
  m_goodPerLine = std::to_string(m_form.perLine);
  m_perLine->ChangeValue(U(m_goodPerLine));
  m_spacing->SetMask(ReditForm::kSpacingMask, U'_');
  m_spacing->SetData(m_form.spacingDigits);
  for (const auto& s : m_form.styles) m_style->Append(U(s));
  // Has to follow the Append calls, since only a name already in the list can be selected. If the
  // form's style is not among them nothing is selected, and Accept then reads an empty name.
  m_style->SetStringSelection(U(m_form.style));
  if (m_form.mode == ReditForm::kEdit) {
    m_spacing->Disable();
    LoadLines(m_form.lines);
  }
  // The loaded text counts as the starting point: without clearing the command history, Undo could
  // take away the lines LoadLines has just put in.
  m_editor->DiscardEdits();
  m_editor->GetCommandProcessor()->ClearCommands();
  m_status->SetScrollingText("欢迎使用多行文字编辑");

  // Tool bar and accelerators.
  for (auto [id, b] : {std::pair{kSuperscript, FormatButton::Superscript}, {kSubscript, FormatButton::Subscript},
                       {kUnderline, FormatButton::Underline}, {kLarger, FormatButton::Larger}, {kSmaller, FormatButton::Smaller}})
    Bind(wxEVT_TOOL, [this, b = b](wxCommandEvent&) { PressFormat(b); }, id);
  for (const Symbol& s : kSymbols) Bind(wxEVT_TOOL, [this, c = s.command](wxCommandEvent&) { InsertSymbol(c); }, s.command);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { m_editor->Cut(); }, wxID_CUT);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { m_editor->Copy(); }, wxID_COPY);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { m_editor->Paste(); }, wxID_PASTE);
  Bind(wxEVT_TOOL, [this](wxCommandEvent&) { m_editor->Undo(); }, wxID_UNDO);
  // wx asks for these states again and again while idle, so the tools follow the undo history, the
  // clipboard and the selection without any call from the editing code.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_editor->CanUndo()); }, wxID_UNDO);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_editor->CanPaste()); }, wxID_PASTE);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_editor->HasSelection()); }, wxID_CUT);
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(m_editor->HasSelection()); }, wxID_COPY);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_editor->SelectAll(); }, wxID_SELECTALL);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_editor->SelectLine(); }, kSelectLine);
  // An accelerator arrives as a menu event, which is why the two commands above are bound to
  // wxEVT_MENU. The count passed to the table must match the entries of this array.
  wxAcceleratorEntry keys[] = {{wxACCEL_CTRL, 'A', wxID_SELECTALL}, {wxACCEL_CTRL, 'L', kSelectLine}};
  SetAcceleratorTable(wxAcceleratorTable(2, keys));

  // The editor reports its selection; the panes follow the caret and the clock.
  m_editor->Bind(wxEVT_RICHTEXT_SELECTION_CHANGED, [this](wxRichTextEvent& e) {
    // Skip lets the control's own handling go on; without it this handler would swallow the event.
    e.Skip();
    FollowSelection();
  });
  m_editor->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    e.Skip();
    FollowSelection();
    UpdatePanes();
  });
  m_editor->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    // This handler runs before the control's own mouse handling. Waiting until the event is done
    // lets FollowSelection and UpdatePanes see the final caret and selection.
    CallAfter([this] {
      FollowSelection();
      UpdatePanes();
    });
  });
  m_clock = std::make_unique<wxTimer>(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdatePanes(); }, m_clock->GetId());
  m_clock->Start(1000);

  // The fields' rules while typing and on leaving.
  m_height->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    const std::string v = m_height->GetValue().utf8_string();
    // m_goodHeight is the last text that passed the check. A rejected keystroke puts it back, so
    // the field does not keep a text the form refuses while typing.
    if (ReditForm::heightWhileTyping(v)) m_goodHeight = v;
    else m_height->ChangeValue(U(m_goodHeight));
  });
  m_perLine->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    int n = m_form.perLine;
    if (!ReditForm::perLineWhileTyping(m_perLine->GetValue().utf8_string(), n)) {
      // m_goodPerLine changes only when the field is left with an accepted value, so a rejected
      // keystroke goes back to that value and not to the text just before the key.
      m_perLine->ChangeValue(U(m_goodPerLine));
      return;
    }
    // Taken over while typing, so the editor wraps at the new width at once.
    m_form.perLine = n;
    SetWrapWidth();
  });
  m_perLine->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    int n = m_form.perLine;
    std::string message;
    if (ReditForm::perLineOnLeave(m_perLine->GetValue().utf8_string(), n, &message)) {
      m_form.perLine = n;
      m_goodPerLine = std::to_string(n);
      SetWrapWidth();
      return;
    }
    m_perLine->ChangeValue(U(m_goodPerLine));
    // Put off until the focus change is over: a message box or SetFocus inside the kill-focus
    // event would interfere with the move still in progress. The user then lands back in the field
    // with the restored value selected.
    CallAfter([this, message] {
      if (!message.empty()) tell(message);
      m_perLine->SetFocus();
      m_perLine->SelectAll();
    });
  });

  // Buttons.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The event is not skipped, so a refused Accept leaves the dialog open. Cancel has no handler
    // here and gets wxDialog's usual closing.
    if (Accept()) EndModal(wxID_OK);
  }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The find dialog is modeless and made on first use; while it is open, the button only brings
    // it to the front. m_findData is kept by this dialog because the find dialog works on it
    // through the pointer for as long as it lives.
    if (!m_findDialog) {
      m_findDialog = new wxFindReplaceDialog(this, &m_findData, U("查找/替换"), wxFR_REPLACEDIALOG);
      m_findDialog->Bind(wxEVT_FIND, &CReditDlg::OnFind, this);
      m_findDialog->Bind(wxEVT_FIND_NEXT, &CReditDlg::OnFind, this);
      m_findDialog->Bind(wxEVT_FIND_REPLACE, &CReditDlg::OnFind, this);
      m_findDialog->Bind(wxEVT_FIND_REPLACE_ALL, &CReditDlg::OnFind, this);
      m_findDialog->Bind(wxEVT_FIND_CLOSE, &CReditDlg::OnFind, this);
    }
    m_findDialog->Show();
    m_findDialog->Raise();
  }, kFind);
  // An empty result means the user cancelled, and the import button then does nothing.
  chooseImportFile = [this] {
    wxFileDialog d(this, U("文件导入"), U(arxDrawingFolder()), "", "Txt Files (*.txt)|*.txt|RTF Files (*.rtf)|*.rtf",
                   wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return d.ShowModal() == wxID_OK ? d.GetPath().utf8_string() : std::string();
  };
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        const std::string file = chooseImportFile();
        if (!file.empty()) ImportFile(file);
      },
      kImport);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxRichTextPrinting printing(U("(小工具打印)"), this);
    printing.GetPageSetupData()->SetMarginTopLeft(wxPoint(25, 25));  // one inch inside the page
    printing.GetPageSetupData()->SetMarginBottomRight(wxPoint(25, 25));
    printing.PrintBuffer(m_editor->GetBuffer());
  }, kPrint);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    controls::CWordLibDlg d(nullptr);
    d.ShowModal();
  }, kWordLibrary);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, kHelp);  // no help is bound

  SetWrapWidth();
  UpdatePanes();
  m_editor->SetFocus();
  // The caret goes to the end first, so that FollowSelection sets the buttons from the last
  // character of the loaded text.
  m_editor->SetInsertionPointEnd();
  FollowSelection();
  CentreOnParent();
}

// The timer sends its events to this window and so is stopped first. The find dialog can still be
// open here, being modeless; once it has been closed, OnFind has set the pointer to null.
CReditDlg::~CReditDlg() {
  if (m_clock) m_clock->Stop();
  if (m_findDialog) m_findDialog->Destroy();
}

// Translates one character's format into editor attributes. The height class becomes a point size,
// the symbol flag a face, and the overline is carried as strikethrough; CharOf reads each of them
// back from there.
wxRichTextAttr CReditDlg::AttrOf(const RichChar& c) const {
  wxRichTextAttr a;
  a.SetFontFaceName(U(c.symbol ? kSymbolFace : kDefaultFace));
  a.SetFontPointSize(c.height == HeightClass::Larger ? 13 : c.height == HeightClass::Smaller ? 8 : kDefaultPoints);
  a.SetFontUnderlined(c.underline);
  a.SetTextColour(*wxBLUE);
  int effects = 0;
  if (c.superscript) effects |= wxTEXT_ATTR_EFFECT_SUPERSCRIPT;
  if (c.subscript) effects |= wxTEXT_ATTR_EFFECT_SUBSCRIPT;
  if (c.overline) effects |= wxTEXT_ATTR_EFFECT_STRIKETHROUGH;
  // All three flags are given even where the effect is off. A flag says that the attribute decides
  // about the effect, so a flag with its value bit at zero switches the effect off instead of
  // leaving it as it was.
  a.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_SUPERSCRIPT | wxTEXT_ATTR_EFFECT_SUBSCRIPT | wxTEXT_ATTR_EFFECT_STRIKETHROUGH);
  a.SetTextEffects(effects);
  // A percent sign the text held as such stays one; typed ones may make a control code.
  if (c.literal) a.SetCharacterStyleName(kLiteralPercent);
  return a;
}

// Returns the format only; ch is left for the caller to fill. Where the editor has no style for
// the position, the result is a default RichChar.
RichChar CReditDlg::CharAt(long pos) const {
  wxRichTextAttr a;
  if (!m_editor->GetStyle(pos, a)) return RichChar();
  return CharOf(a);
}

RichChar CReditDlg::CharOf(const wxRichTextAttr& a) {
  RichChar c;
  c.symbol = a.HasFontFaceName() && a.GetFontFaceName().utf8_string() == kSymbolFace;
  const int effects = a.HasTextEffects() ? a.GetTextEffects() : 0;
  c.superscript = effects & wxTEXT_ATTR_EFFECT_SUPERSCRIPT;
  // Superscript wins when both bits are set, so a character is never reported as both.
  c.subscript = !c.superscript && (effects & wxTEXT_ATTR_EFFECT_SUBSCRIPT);
  c.overline = effects & wxTEXT_ATTR_EFFECT_STRIKETHROUGH;
  c.underline = a.HasFontUnderlined() && a.GetFontUnderlined();
  c.literal = a.HasCharacterStyleName() && a.GetCharacterStyleName() == kLiteralPercent;
  // The size counts only for characters on the base line; a superscript or subscript keeps
  // RichChar's initial height class whatever its point size.
  if (a.HasFontPointSize() && !c.superscript && !c.subscript) {
    const int size = a.GetFontSize();
    c.height = size > kDefaultPoints ? HeightClass::Larger : size < kDefaultPoints ? HeightClass::Smaller : HeightClass::Normal;
  }
  return c;
}

std::vector<RichLine> CReditDlg::Paragraphs() const {
  // Starts with one line, so an empty editor gives one empty line and not none. "ab", a line break
  // and "c" give two lines, and a break at the very end adds an empty last one.
  std::vector<RichLine> out(1);
  const wxString text = m_editor->GetValue();
  long pos = 0;
  for (wxUniChar ch : text) {
    if (ch == '\n') {
      out.emplace_back();
    } else {
      RichChar c = CharAt(pos);
      c.ch = wxString(ch).utf8_string();
      out.back().push_back(c);
    }
    // Counts the line break as well, since it takes up a position in the editor; otherwise every
    // format after the first line would be read from the wrong character.
    ++pos;
  }
  return out;
}

// Replaces the whole content of the editor, which is frozen meanwhile so that it does not repaint
// for each run.
void CReditDlg::LoadLines(const std::vector<std::string>& coded) {
  m_editor->Freeze();
  m_editor->Clear();
  const std::vector<RichLine> lines = readCodedLines(coded);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Runs of the same format go in together.
    for (size_t k = 0; k < lines[i].size();) {
      size_t end = k;
      wxString run;
      RichChar f = lines[i][k];
      while (end < lines[i].size()) {
        RichChar g = lines[i][end];
        // Making the characters equal leaves only the format to compare. With plain "ab" followed
        // by a superscript "c", the first run is "ab" and the second "c". The first character
        // always matches itself, so each pass moves on by at least one.
        g.ch = f.ch;
        if (!(g == f)) break;
        run += U(lines[i][end].ch);
        ++end;
      }
      m_editor->BeginStyle(AttrOf(f));
      m_editor->WriteText(run);
      m_editor->EndStyle();
      k = end;
    }
    // Every line but the last ends here; the next starts plain.
    if (i + 1 < lines.size()) m_editor->Newline();
  }
  m_editor->Thaw();
}

// Carries out one change: on the selection if there is one, otherwise on the default style for the
// text typed next. Only the attributes that the change concerns are set in a.
void CReditDlg::ApplyChange(const FormatChange& c) {
  wxRichTextAttr a;
  switch (c.kind) {
    case FormatChange::Superscript:
    case FormatChange::Subscript: {
      const int bit = c.kind == FormatChange::Superscript ? wxTEXT_ATTR_EFFECT_SUPERSCRIPT : wxTEXT_ATTR_EFFECT_SUBSCRIPT;
      a.SetTextEffectFlags(bit);
      a.SetTextEffects(c.value ? bit : 0);
      break;
    }
    case FormatChange::Underline: a.SetFontUnderlined(c.value != 0); break;
    // The same sizes as in AttrOf. CharOf tells the classes apart by comparing with
    // kDefaultPoints, so any new size must stay on its side of that value.
    case FormatChange::Height: a.SetFontPointSize(c.value > 0 ? 13 : c.value < 0 ? 8 : kDefaultPoints); break;
  }
  if (m_editor->HasSelection()) {
    // Goes through the undo history, and sets character attributes only, leaving the paragraphs'
    // own alone.
    m_editor->SetStyleEx(m_editor->GetSelectionRange(), a,
                         wxRICHTEXT_SETSTYLE_WITH_UNDO | wxRICHTEXT_SETSTYLE_CHARACTERS_ONLY);
    return;
  }
  // No selection: what is typed next takes the format.
  wxRichTextAttr d = m_editor->GetDefaultStyleEx();
  d.Apply(a);
  if (c.kind == FormatChange::Superscript || c.kind == FormatChange::Subscript) {
    const int bit = c.kind == FormatChange::Superscript ? wxTEXT_ATTR_EFFECT_SUPERSCRIPT : wxTEXT_ATTR_EFFECT_SUBSCRIPT;
    // The flag stays set when the effect is turned off as well; only the value bit is cleared,
    // which makes the default style say "off" explicitly.
    d.SetTextEffectFlags(d.GetTextEffectFlags() | bit);
    d.SetTextEffects(c.value ? (d.GetTextEffects() | bit) : (d.GetTextEffects() & ~bit));
  }
  m_editor->SetDefaultStyle(d);
}

void CReditDlg::PressFormat(FormatButton b) {
  // Runs parallel to order below: entry i of both stands for the same button. A new format button
  // needs an entry in each, a state read here and a higher loop count.
  const int ids[] = {kSuperscript, kSubscript, kUnderline, kLarger, kSmaller};
  FormatState s;
  s.superscript = m_tools->GetToolState(kSuperscript);
  s.subscript = m_tools->GetToolState(kSubscript);
  s.underline = m_tools->GetToolState(kUnderline);
  s.larger = m_tools->GetToolState(kLarger);
  s.smaller = m_tools->GetToolState(kSmaller);
  for (const FormatChange& c : pressFormatButton(s, b)) ApplyChange(c);
  const FormatButton order[] = {FormatButton::Superscript, FormatButton::Subscript, FormatButton::Underline,
                                FormatButton::Larger, FormatButton::Smaller};
  for (int i = 0; i < 5; ++i) m_tools->ToggleTool(ids[i], s[order[i]]);
  // The click took the focus to the tool bar; typing should go on in the editor.
  m_editor->SetFocus();
}

void CReditDlg::InsertSymbol(int command) {
  for (const Symbol& s : kSymbols) {
    if (s.command != command) continue;
    // The symbol takes the format text typed here would take, in the symbol face.
    RichChar c = CharOf(m_editor->GetDefaultStyleEx());
    c.symbol = true;
    if (m_editor->HasSelection()) m_editor->DeleteSelection();
    m_editor->BeginStyle(AttrOf(c));
    m_editor->WriteText(s.ch);
    m_editor->EndStyle();
    // What follows the symbol is in the default face again.
    wxRichTextAttr d = m_editor->GetDefaultStyleEx();
    d.SetFontFaceName(U(kDefaultFace));
    m_editor->SetDefaultStyle(d);
  }
  m_editor->SetFocus();
}

void CReditDlg::FollowSelection() {
  long from = 0, to = 0;
  m_editor->GetSelection(&from, &to);
  // With a selection its first character decides, otherwise the one before the caret: a caret at 5
  // looks at position 4. At the start of the text, max keeps the position at 0 instead of -1.
  const long pos = from < to ? from : std::max(0L, m_editor->GetInsertionPoint() - 1);
  const FormatState s = buttonsFor(CharAt(pos));
  m_tools->ToggleTool(kSuperscript, s.superscript);
  m_tools->ToggleTool(kSubscript, s.subscript);
  m_tools->ToggleTool(kUnderline, s.underline);
  m_tools->ToggleTool(kLarger, s.larger);
  m_tools->ToggleTool(kSmaller, s.smaller);
}

void CReditDlg::SetWrapWidth() { m_editor->SetCharsPerLine(m_form.perLine); }

// Collects the fields and the coded text and lets the form judge them. On refusal the form's
// message is shown and false keeps the dialog open.
bool CReditDlg::Accept() {
  m_form.spacingDigits = m_spacing->GetData();
  m_form.style = m_style->GetStringSelection().utf8_string();
  int perLine = m_form.perLine;
  // The result is ignored on purpose of the null message: nothing is shown here, and the raw field
  // text goes to accept, which has the last word.
  ReditForm::perLineOnLeave(m_perLine->GetValue().utf8_string(), perLine, nullptr);
  std::string message;
  wxBusyCursor wait;
  if (m_form.accept(m_height->GetValue().utf8_string(), m_perLine->GetValue().utf8_string(),
                    codedOutput(Paragraphs(), perLine), &message))
    return true;
  tell(message);
  return false;
}

int CReditDlg::ReplaceAll(const wxString& what, const wxString& with, bool matchCase, bool wholeWord) {
  EditorSearch s{matchCase, wholeWord};
  const std::u32string w = u32(what);
  int count = 0;
  long from = 0;
  for (;;) {
    // Read again on each pass, because every replacement can shift the positions behind it.
    const std::u32string text = u32(m_editor->GetValue());
    const long hit = s.find(text, w, from, long(text.size()));
    if (hit < 0) break;
    m_editor->Replace(hit, hit + long(w.size()), with);
    // The search goes on behind the inserted text, so a replacement containing the searched text
    // is not replaced again. Changing "a" to "aa" in "aba" hits at 0, goes on from 2, hits at 3
    // and ends with "aabaa" and a count of 2.
    from = hit + long(with.length());
    ++count;
  }
  if (count > 0) tell("共替换 " + std::to_string(count) + " 处文字!");
  return count;
}

bool CReditDlg::FindNext(const wxString& what, bool matchCase, bool wholeWord) {
  long from = 0, to = 0;
  m_editor->GetSelection(&from, &to);
  // Without a selection both bounds become the caret, so the search starts from there.
  if (from >= to) from = to = m_editor->GetInsertionPoint();
  const long hit = findNext(EditorSearch{matchCase, wholeWord}, u32(m_editor->GetValue()), u32(what), from, to);
  if (hit < 0) {
    tell("没有找到待查文字!");
    return false;
  }
  m_editor->SetSelection(hit, hit + long(what.length()));
  m_editor->ShowPosition(hit);
  return true;
}

void CReditDlg::OnFind(wxFindDialogEvent& e) {
  const wxEventType t = e.GetEventType();
  const bool matchCase = e.GetFlags() & wxFR_MATCHCASE, whole = e.GetFlags() & wxFR_WHOLEWORD;
  // Close destroys the window and clears the pointer, so that the find button makes a new one and
  // the destructor does not touch the old.
  if (t == wxEVT_FIND_CLOSE) {
    m_findDialog->Destroy();
    m_findDialog = nullptr;
    m_editor->SetFocus();
  } else if (t == wxEVT_FIND_REPLACE_ALL) {
    ReplaceAll(e.GetFindString(), e.GetReplaceString(), matchCase, whole);
  } else if (t == wxEVT_FIND_REPLACE) {
    long from = 0, to = 0;
    m_editor->GetSelection(&from, &to);
    EditorSearch s{matchCase, whole};
    const std::u32string what = u32(e.GetFindString());
    const std::u32string text = u32(m_editor->GetValue());
    // Only a match inside the selection is replaced. With nothing selected, or something else, the
    // button just moves to the next match, so the user sees a hit before it is changed.
    long hit = from < to ? s.find(text, what, from, to) : -1;
    if (hit >= 0) {
      m_editor->Replace(hit, hit + long(what.size()), e.GetReplaceString());
      // The replacement may differ in length: "ab" at 3 replaced by "xyz" puts the next search at
      // 6. The text is read anew for it, as the earlier copy no longer fits the positions.
      to = hit + long(e.GetReplaceString().length());
      const std::u32string after = u32(m_editor->GetValue());
      hit = s.find(after, what, to, long(after.size()));
    } else {
      hit = s.find(text, what, from < to ? to : m_editor->GetInsertionPoint(), long(text.size()));
    }
    if (hit < 0) tell("没有找到待查文字!");
    else m_editor->SetSelection(hit, hit + long(what.size()));
  } else {
    FindNext(e.GetFindString(), matchCase, whole);
  }
}

bool CReditDlg::ImportFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Lower case makes ".RTF" count as ".rtf"; any other extension, or none, is read as plain text.
  // The cast is needed because tolower is undefined for negative char values.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".rtf" ? ImportRtfFile(path) : ImportTextFile(path);
}

bool CReditDlg::ImportRtfFile(const std::string& path) {
  m_editor->Freeze();
  std::string why;
  const bool read = m_editor->StreamInFile(path, &why, true);
  // Thawed before the result is looked at, so the editor is not left frozen behind the message or
  // after the early return.
  m_editor->Thaw();
  if (!read) {
    tell(why.empty() ? "文件打开失败!" : "文件打开失败:" + why + "!");
    return false;
  }
  const long end = m_editor->GetInsertionPoint();
  m_editor->SetSelection(end, end);
  FollowSelection();
  return true;
}

bool CReditDlg::ImportTextFile(const std::string& path) {
  // Binary mode leaves the line ends untouched; the loop below removes the carriage return itself,
  // so files with either kind of line end give the same text.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    tell("文件打开失败!");
    return false;
  }
  std::string all, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each line gets a line break, the last one too, even if the file does not end with one.
    all += line + "\n";
  }
  // An empty file counts as success and leaves the editor and its selection as they are.
  if (all.empty()) return true;
  // Not UTF-8: a Chinese ANSI (GBK) file.
  if (!toolbase::isValidUtf8(all)) {
    if (auto converted = toolbase::gbkToUtf8(all)) all = *converted;
  }
  const wxString text = U(all);
  if (m_editor->HasSelection()) m_editor->DeleteSelection();
  m_editor->WriteText(text);
  return true;
}

// Called after keys and clicks and once a second by the timer, so a change of Caps Lock or of the
// minute shows without any input in the editor.
void CReditDlg::UpdatePanes() {
  long x = 0, y = 0;
  m_editor->PositionToXY(m_editor->GetInsertionPoint(), &x, &y);
  m_status->SetPaneText(1, "行 " + std::to_string(y + 1) + " 列 " + std::to_string(x + 1));
  m_status->SetPaneText(2, wxGetKeyState(WXK_CAPITAL) ? "大写" : "小写");
  m_status->SetPaneText(3, "插入");  // the rich text control has no overwrite mode
  const wxDateTime now = wxDateTime::Now();
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02i:%02i", now.GetHour(), now.GetMinute());
  m_status->SetPaneText(4, clock);
}

namespace {

// RICHEDIT and MRICHEDIT in the host's window.
bool runInWindow(ReditForm& form, bool& shown) {
  auto* main = static_cast<wxWindow*>(adsw_acadMainWnd());
  shown = main != nullptr;
  if (!shown) return false;
  CReditDlg d(form.mode == ReditForm::kEdit ? main : nullptr, form);
  return d.ShowModal() == wxID_OK;
}

// Set up during static initialisation: the comma expression stores the function and then yields
// true. The constant itself carries no information; it exists so that the assignment runs.
const bool registered = (reditWindow().run = runInWindow, true);

}  // namespace

}  // namespace linewright::text
