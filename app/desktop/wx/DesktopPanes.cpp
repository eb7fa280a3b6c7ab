// The smaller wx windows of Pylex: the check-box tree, the status bar with its gauge, the help
// pane, the book dialog and the data console. Each binds a model of libpylexui.
#include "PylexWindows.h"

#include <AdaptorImages.h>
#include <infobridge/UserAction.h>
#include <pylex/Settings.h>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/evtloop.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/thread.h>
#include <wx/statbox.h>
#include <wx/tipwin.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cctype>
#include <filesystem>

namespace pylex {

namespace {

// Texts in the models are UTF-8 std::strings while wx keeps its own string type, so what crosses
// between them here goes through W or, on the way back, U. W hands over a C string, so a text ends
// at its first zero byte.
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

// The four state images: none, unchecked, partly checked, checked.
wxImageList* CheckImages(wxWindow* window) {
  // A picture's place in this list is the check value itself: CXTreeCtrl::Sync passes item->check
  // straight to SetItemState. The four pictures must therefore stay in the numeric order of the
  // check states. State 0 adds a blank picture, so the later ones keep their index. The caller
  // takes over the list.
  auto* list = new wxImageList(13, 13, true);
  for (int state = 0; state < 4; ++state) {
    wxBitmap bmp(13, 13);
    {
      // The drawing context lives in its own block because a bitmap must be released from it
      // before it is copied into the list.
      wxMemoryDC dc(bmp);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      if (state) {
        const int flags = state == kChecked ? int(wxCONTROL_CHECKED) : state == kPartial ? int(wxCONTROL_UNDETERMINED) : 0;
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(0, 0, 13, 13), flags);
      }
    }
    list->Add(bmp);
  }
  return list;
}

}  // namespace

COleRichEditCtrlWord::COleRichEditCtrlWord(wxWindow* parent, wxWindowID id)
    : wxRichTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize, wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL) {}

void COleRichEditCtrlWord::ShowText(const ReportDocument& doc) { ShowReportDocument(*this, doc); }

// Replaces the whole content of the control by writing the document at the insertion point,
// paragraph by paragraph and run by run. The control stays frozen meanwhile, so that the reader
// sees one change, and the caret ends at the start. An empty document leaves an empty control.
void ShowReportDocument(wxRichTextCtrl& control, const ReportDocument& doc, const ReportLook& look) {
  control.Freeze();
  control.Clear();
  // Every run carries its whole look, so nothing of a caption carries over into the next body.
  control.SetDefaultStyle(wxRichTextAttr());
  const int size = control.GetFont().GetPointSize();
  // Gives the base look of a caption or a body paragraph. Without a template look it is the
  // control's own point size, with captions bold and two points larger. With one, weight, slant,
  // size, face, indent and spacing come from the matching half of the look, and an empty face name
  // leaves the face unset.
  auto paragraphStyle = [&](bool caption) {
    wxRichTextAttr attr;
    if (!look.fromTemplate) {
      attr.SetFontWeight(caption ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
      attr.SetFontSize(caption ? size + 2 : size);
      return attr;
    }
    const StyleLook& s = caption ? look.caption : look.body;
    const std::string& face = caption ? look.captionFace : look.bodyFace;
    attr.SetFontWeight(s.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    attr.SetFontStyle(s.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    // Rounds to whole points, so 10.5 becomes 11. A size of zero or less means none was given, and
    // the control's own size is used.
    attr.SetFontPointSize(s.points > 0 ? static_cast<int>(s.points + 0.5) : size);
    if (!face.empty()) attr.SetFontFaceName(W(face));
    // A point is 1/72 inch and an inch is 254 tenths of a millimetre: an indent of 36 points gives
    // 36 * 254 / 72 = 127, that is 12.7 mm. The fraction is cut off.
    attr.SetLeftIndent(static_cast<int>(s.indent * 254 / 72));  // tenths of a millimetre
    attr.SetParagraphSpacingBefore(static_cast<int>(s.spaceBefore * 254 / 72));
    return attr;
  };
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const ReportParagraph& p = doc[i];
    const wxRichTextAttr base = paragraphStyle(p.caption);
    // A new paragraph takes the paragraph style in force when it is begun.
    control.BeginStyle(base);
    if (i > 0) control.Newline();
    const long first = control.GetInsertionPoint();
    for (const ReportRun& r : p.runs) {
      // A run with picture data is shown as a picture only; its text is not written. Data that
      // does not decode as PNG is passed over and the paragraph goes on with the next run.
      if (!r.picture.empty()) {
        wxMemoryInputStream in(r.picture.data(), r.picture.size());
        wxImage image(in, wxBITMAP_TYPE_PNG);
        if (image.IsOk()) control.WriteImage(image, wxBITMAP_TYPE_PNG);
        continue;
      }
      wxRichTextAttr attr = base;
      if (r.failed) attr.SetFontWeight(wxFONTWEIGHT_BOLD);
      attr.SetTextColour(r.failed ? *wxRED : *wxBLACK);
      // The flags name the effects this run decides on, the next call gives their values. Both are
      // named for every text run, so that a plain run after "W=1^2" states explicitly that it is
      // not raised. If a run has both marks, superscript wins.
      attr.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_SUPERSCRIPT | wxTEXT_ATTR_EFFECT_SUBSCRIPT);
      attr.SetTextEffects(r.superscript ? wxTEXT_ATTR_EFFECT_SUPERSCRIPT
                          : r.subscript ? wxTEXT_ATTR_EFFECT_SUBSCRIPT
                                        : 0);
      control.BeginStyle(attr);
      control.WriteText(W(r.text));
      control.EndStyle();
    }
    control.EndStyle();
    // The first paragraph already exists after Clear and is not begun by Newline, so it has not
    // taken the indent and spacing of its style. They are set here afterwards, on paragraph level
    // only, which leaves the colours and effects of its runs as written.
    if (i == 0) control.SetStyleEx(wxRichTextRange(first, control.GetInsertionPoint()), base,
                                   wxRICHTEXT_SETSTYLE_PARAGRAPHS_ONLY);
  }
  control.SetInsertionPoint(0);
  control.Thaw();
}

// ---------------------------------------------------------------------------------------------
CXTreeCtrl::CXTreeCtrl(wxWindow* parent, wxWindowID id, CXTreeModel& model)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE),
      model_(model) {
  // Assign, unlike Set, hands the list to the tree, which deletes it.
  AssignStateImageList(CheckImages(this));
  // A click changes the model only, and Sync then copies the states back. All items are refreshed
  // because one toggle can change the ancestors and the descendants of the item as well.
  Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& e) {
    model_.ToggleCheck(ItemOf(e.GetItem()));
    Sync();
  });
  // Space toggles the selected item as a click on its box does. Other keys are skipped, so that
  // the tree's own keyboard navigation still gets them.
  Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& e) {
    if (e.GetKeyCode() != WXK_SPACE) {
      e.Skip();
      return;
    }
    model_.ToggleCheck(ItemOf(GetSelection()));
    Sync();
  });
  Sync();
}

// The first call builds the wx items from the model; once ids_ is filled, later calls only refresh
// the check states. Items must therefore be in the model before this control is made, and must
// stay there while it lives, since ids_ is keyed by their bare addresses.
void CXTreeCtrl::Sync() {
  Freeze();
  if (ids_.empty()) {
    DeleteAllItems();
    // The model can have several roots but a wxTreeCtrl has one, so they hang below an extra root
    // that the window style hides. It gets no entry in ids_.
    wxTreeItemId hidden = AddRoot("");
    std::function<void(const CXTreeItem*, wxTreeItemId)> add = [&](const CXTreeItem* item, wxTreeItemId parent) {
      wxTreeItemId id = AppendItem(parent, W(item->text), item->image, item->image);
      ids_[item] = id;
      for (auto& c : item->children) add(c.get(), id);
    };
    for (auto& r : model_.Roots()) add(r.get(), hidden);
    // Expanding waits until the whole tree stands, because an item can only be opened once its
    // children have been appended.
    for (auto& [item, id] : ids_)
      if (item->expanded && ItemHasChildren(id)) Expand(id);
  }
  for (auto& [item, id] : ids_) SetItemState(id, item->check);
  Thaw();
}

wxTreeItemId CXTreeCtrl::IdOf(const CXTreeItem* item) const {
  auto it = ids_.find(item);
  return it == ids_.end() ? wxTreeItemId() : it->second;
}

CXTreeItem* CXTreeCtrl::ItemOf(const wxTreeItemId& id) const {
  // The map runs from model item to wx id, so the way back is a linear search. The const_cast only
  // undoes the const of the key type; the items belong to model_, which this control holds as
  // non-const. An id without a model item gives null.
  for (auto& [item, i] : ids_)
    if (i == id) return const_cast<CXTreeItem*>(item);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
CQUNPStatusBar::CQUNPStatusBar(wxWindow* parent, XProgressBar& model)
    : wxStatusBar(parent, wxID_ANY), model_(model) {
  SetFieldsCount(XProgressBar::kPanes);
  // Negative widths share what the fixed panes leave over: the first pane, which also carries the
  // gauge, takes all the space beyond the 300 pixels of the other five.
  const int widths[XProgressBar::kPanes] = {-1, 40, 140, 40, 40, 40};
  SetStatusWidths(XProgressBar::kPanes, widths);
  SetStatusText(W("就绪"), 0);
  SetStatusText(W("正交"), 1);
  SetStatusText(W("-000.000,-000.000"), 2);
  gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
  gauge_->Hide();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    Place();
    e.Skip();
  });
  // Only the interface thread touches the window; a change made elsewhere is shown after.
  model_.onChange = [this](int pane) {
    if (wxIsMainThread()) ShowPane(pane);
    else CallAfter([this, pane] { ShowPane(pane); });
  };
  // The model may have been written to before this window existed. Panes with a text or a running
  // progress are shown now; the others keep the default texts set above.
  for (int i = 0; i < XProgressBar::kPanes; ++i)
    if (!model_.GetPane(i).text.empty() || model_.GetPane(i).total >= 0) ShowPane(i);
}

// The handler captures this window, and the model is only referred to, so it can outlive the
// window. It must not keep a handler that points here.
CQUNPStatusBar::~CQUNPStatusBar() { model_.onChange = nullptr; }

void CQUNPStatusBar::Place() {
  wxRect r;
  if (!GetFieldRect(0, r)) return;
  // The text keeps the left part; the gauge takes the rest of the pane.
  const int textWidth = std::min(r.width / 2, 160);
  // In a pane 500 wide the text keeps 160 and the gauge gets 500 - 160 - 2 = 338. In one 20 wide
  // the text keeps 10, and the remaining 8 are raised to the least width of 10.
  gauge_->SetSize(r.x + textWidth, r.y + 1, std::max(r.width - textWidth - 2, 10), r.height - 2);
}

void CQUNPStatusBar::ShowPane(int pane) {
  const XProgressBar::Pane& p = model_.GetPane(pane);
  std::string text = p.text;
  // Position 30 of 120 shows as 25%, and 2 of 3 as 66%, since the fraction is cut off. A position
  // past the total stays at 100%. A total of zero shows no percentage, which also keeps the
  // division valid.
  if (pane == 0 && p.total > 0 && p.showText)
    text += std::to_string(static_cast<int>(100.0 * std::min(p.position, p.total) / p.total)) + "%";
  SetStatusText(W(text), pane);
  if (pane == 0) {
    // A negative total means that no progress is running. Zero does count as running, so the range
    // is raised to at least 1 and the position is held inside it.
    if (p.total < 0) {
      gauge_->Hide();
    } else {
      gauge_->SetRange(std::max(p.total, 1));
      gauge_->SetValue(std::clamp(p.position, 0, std::max(p.total, 1)));
      Place();
      gauge_->Show();
    }
  }
  // The pane shows at once, even while the interface thread keeps computing.
  Update();
}

// ---------------------------------------------------------------------------------------------
CHelpToolBar::CHelpToolBar(wxWindow* pane) : CQUNPToolBar(pane) {
  // Tool ids are the command numbers less this base; CHelpPane adds the same base again before it
  // passes a command to the bar. Both sides must use the same constant.
  constexpr int kBase = kCommandBase;
  AddTool(kCmdHelpContents - kBase, W("目录"), wxArtProvider::GetBitmap(wxART_HELP_BOOK, wxART_TOOLBAR), W("目录"));
  AddTool(kCmdHelpIndex - kBase, W("帮助索引"), wxArtProvider::GetBitmap(wxART_HELP_PAGE, wxART_TOOLBAR), W("帮助索引"));
  AddTool(kCmdHelpSearch - kBase, W("查找"), wxArtProvider::GetBitmap(wxART_FIND, wxART_TOOLBAR), W("查找"));
  Realize();
}

CHelpPane::CHelpPane(wxWindow* parent, CDynamicHelpViewBar& bar) : wxPanel(parent), bar_(bar) {
  SetName(W("动态帮助"));
  auto* tools = new CHelpToolBar(this);
  tools->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { bar_.OnCommand(e.GetId() + CHelpToolBar::kCommandBase); });
  tree_ = new wxTreeCtrl(this, 1, wxDefaultPosition, wxDefaultSize,
                         wxTR_NO_LINES | wxTR_NO_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE);
  tree_->SetForegroundColour(wxColour(0, 0, 255));
  auto* images = new wxImageList(16, 16, true);
  // HelpRecord's image and selectedImage are indexes into this array, so its order matters and
  // repeated pictures must keep their places.
  const wxArtID arts[] = {wxART_FOLDER, wxART_FOLDER, wxART_FOLDER_OPEN, wxART_FOLDER_OPEN, wxART_NORMAL_FILE,
                          wxART_TIP, wxART_TIP, wxART_TIP};
  for (const auto& a : arts) images->Add(wxArtProvider::GetBitmap(a, wxART_OTHER, wxSize(16, 16)));
  tree_->AssignImageList(images);
  wxTreeItemId root = tree_->AddRoot("");
  std::function<void(const HelpRecord&, wxTreeItemId)> add = [&](const HelpRecord& r, wxTreeItemId parent) {
    wxTreeItemId id = tree_->AppendItem(parent, W(r.caption), r.image, r.selectedImage);
    // The map keeps the addresses of the bar's records, not copies. The records must stay where
    // they are for as long as the pane can receive a selection.
    records_[id] = &r;
    for (const auto& c : r.children) add(c, id);
  };
  for (const auto& r : bar_.Items()) add(r, root);
  tree_->Expand(Find("工程示例"));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tools, 0, wxEXPAND);
  sizer->Add(tree_, 1, wxEXPAND | wxALL, 1);
  SetSizer(sizer);
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    auto it = records_.find(e.GetItem());
    if (it == records_.end()) return;
    // The event ends with this handler, so the record is looked up now and only its pointer goes
    // into the deferred call.
    const HelpRecord* record = it->second;
    // Opening a document rebuilds windows: not inside the tree's own notification.
    CallAfter([this, record] {
      infobridge::RunUserAction([&] { return bar_.OnSelect(*record); });
    });
  });
  bar_.showHint = [this](const std::string& text) {
    auto* tip = new wxTipWindow(this, W(text), 240);
    tip->SetBackgroundColour(wxColour(255, 255, 208));
    tip->SetForegroundColour(*wxBLACK);
  };
}

wxTreeItemId CHelpPane::Find(const std::string& caption) const {
  for (auto& [id, r] : records_)
    if (r->caption == caption) return id;
  return {};
}

// ---------------------------------------------------------------------------------------------
CBookDialog::CBookDialog(wxWindow* parent, Settings& settings, QUNWallContext* project,
                         const std::filesystem::path& file, const std::filesystem::path& programFolder)
    : wxDialog(parent, wxID_ANY, W("输出设置对话框"), wxDefaultPosition, wxSize(520, 560),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(settings, project, file, programFolder) {
  auto group = [&](const char* caption) { return new wxStaticBoxSizer(wxVERTICAL, this, W(caption)); };
  auto* type = group("文档类型");
  // wxRB_GROUP starts a new group and the following radio buttons join it until the next one that
  // carries the flag. The order in which these buttons are created therefore decides which of them
  // exclude each other.
  auto* rtf = new wxRadioButton(this, kDocRtf, W("RTF文档(&R)"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  auto* doc = new wxRadioButton(this, kDocDoc, W("DOC文档(&D)"));
  type->Add(rtf);
  type->Add(doc);
  auto* control = group("输出控制");
  auto* full = new wxRadioButton(this, kFullOutput, W("完全输出(输出所有详细符号说明,适用于投标文件)(&T)"),
                                 wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  auto* simple = new wxRadioButton(this, kSimpleOutput, W("简化输出(输出部分必需符号说明)(&S)"));
  control->Add(full);
  control->Add(simple);
  auto* choice = group("文档控制");
  auto* single = new wxRadioButton(this, kChoiceSingle, W("每一个计算点以一个独立文档输出(&M)"), wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
  auto* merged = new wxRadioButton(this, kChoiceMerged, W("多个计算点合并输出控制(&Z)"));
  auto* merged2 = new wxRadioButton(this, kChoiceMerged2, W("合并输出样式2(&X)"));
  merged->Disable();
  choice->Add(single);
  choice->Add(merged);
  choice->Add(merged2);
  auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
  auto* browse = new wxButton(this, kBrowseFolder, W("文件保存路径(&P)"));
  folder_ = new wxStaticText(this, kFolderLabel, W(model_.Folder()));
  folderRow->Add(browse, 0, wxRIGHT, 6);
  folderRow->Add(folder_, 1, wxALIGN_CENTER_VERTICAL);
  auto* refresh = new wxCheckBox(this, kRefreshToc, W("生成后刷新目录"));
  auto* points = group("选择需要输出的计算信息点");
  tree_ = new CXTreeCtrl(this, kBookTree, model_.Tree());
  // Set, unlike Assign above, leaves the ownership of the list with the adaptors, so closing the
  // dialog does not delete it.
  tree_->SetImageList(adaptors::AdaptorImageList());
  points->Add(tree_, 1, wxEXPAND);

  (model_.docType == 1 ? doc : rtf)->SetValue(true);
  (model_.outputControl == 1 ? simple : full)->SetValue(true);
  (model_.OutputChoice() == 2 ? merged2 : single)->SetValue(true);
  refresh->SetValue(model_.refreshToc != 0);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  for (wxSizer* g : {static_cast<wxSizer*>(type), static_cast<wxSizer*>(control), static_cast<wxSizer*>(choice)})
    sizer->Add(g, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  sizer->Add(folderRow, 0, wxEXPAND | wxALL, 6);
  sizer->Add(refresh, 0, wxLEFT | wxRIGHT, 6);
  sizer->Add(points, 1, wxEXPAND | wxALL, 6);
  AddOkCancel(this, sizer);
  SetSizer(sizer);

  // Radio events of all three groups arrive here and are told apart by id. For the last group the
  // id's distance from kChoiceSingle is the stored choice, so its ids must run on without gaps:
  // kChoiceMerged2 gives 2, the value that selects that button when the dialog opens.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
    switch (e.GetId()) {
      case kDocRtf: model_.docType = 0; break;
      case kDocDoc: model_.docType = 1; break;
      case kFullOutput: model_.outputControl = 0; break;
      case kSimpleOutput: model_.outputControl = 1; break;
      default: model_.SetOutputChoice(e.GetId() - kChoiceSingle); break;
    }
  });
  refresh->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { model_.refreshToc = e.IsChecked() ? 1 : 0; });
  browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxDirDialog dlg(this, W("选择计算书保存目录"), W(model_.Folder()));
    if (dlg.ShowModal() != wxID_OK) return;
    model_.SetFolder(U(dlg.GetPath()));
    // The label is read back from the model, so it shows the folder as the model holds it and not
    // the raw answer of the dialog.
    folder_->SetLabel(W(model_.Folder()));
  });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(model_.IsOkEnabled()); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // When the model refuses, the handler returns without skipping the event, so wx's own OK
    // handling does not close the dialog either.
    if (!model_.OnOK()) return;
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
  }, wxID_OK);
  CentreOnParent();
}

// ---------------------------------------------------------------------------------------------
namespace {

// A console window: every key goes through the console model, which the text then shows.
void BindConsole(wxTextCtrl* view, CConsoleEdit& edit) {
  view->SetFont(wxFont(wxFontInfo(11).FaceName(W("宋体"))));
  // Copies the model into the view. ChangeValue raises no text event but loses the caret, so the
  // caret is put back from the model.
  auto show = [view, &edit] {
    view->ChangeValue(W(edit.Text()));
    view->SetSelection(static_cast<long>(edit.SelEnd()), static_cast<long>(edit.SelEnd()));
    view->ShowPosition(view->GetLastPosition());
  };
  edit.onChanged = show;
  show();
  // The mouse and the arrow keys move the caret in the view alone. Its selection has to reach the
  // model before a key is judged or typed, or the edit would land at an old position.
  auto takeSelection = [view, &edit] {
    long a = 0, b = 0;
    view->GetSelection(&a, &b);
    edit.SetSel(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
  };
  view->Bind(wxEVT_KEY_DOWN, [view, &edit, takeSelection, show](wxKeyEvent& e) {
    takeSelection();
    const int code = e.GetKeyCode();
    if (e.ControlDown() && code == 'V') {
      if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) edit.Paste(U(data.GetText()));
        wxTheClipboard->Close();
      }
      return;
    }
    if (e.ControlDown() && (code == 'X' || code == 'Z')) return;  // nothing before the prompt may go
    if (code == WXK_BACK) {
      edit.TypeChar("\b");
      show();
      return;
    }
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
      edit.TypeChar("\n");
      return;
    }
    // The model tells apart only Delete, Left and the rest, and decides by its own selection
    // whether the key may pass. A refused key ends here, and without Skip the control does not act
    // on it.
    const int key = code == WXK_DELETE ? CConsoleEdit::kDelete : code == WXK_LEFT ? CConsoleEdit::kLeft
                                                                                  : CConsoleEdit::kOther;
    if (!edit.AllowKey(key)) return;
    if (code == WXK_DELETE) {
      // Delete removes the selection, or the character after the caret, as a backspace would.
      if (edit.SelStart() == edit.SelEnd() && edit.SelEnd() < edit.Length())
        edit.SetSel(edit.SelStart(), edit.SelEnd() + 1);
      // With the caret at 5 in a text of 9, the selection has become 5 to 6 and the backspace
      // removes that character. At the end of the text it is still empty and nothing is typed.
      if (edit.SelStart() != edit.SelEnd()) edit.TypeChar("\b");
      return;
    }
    e.Skip();
  });
  // Printable characters go into the model and are not skipped, so the control does not insert
  // them a second time. Control characters and Ctrl combinations are left to wx.
  view->Bind(wxEVT_CHAR, [&edit, takeSelection](wxKeyEvent& e) {
    const wxChar c = e.GetUnicodeKey();
    if (c == WXK_NONE || c < 32 || e.ControlDown()) {
      e.Skip();
      return;
    }
    takeSelection();
    edit.TypeChar(U(wxString(c)));
  });
}

}  // namespace

CDataConsoleFrame::CDataConsoleFrame(wxWindow* owner, QZUtil::CXInterpreter* interpreter)
    : wxFrame(owner, wxID_ANY, W(kConsoleTitle), wxDefaultPosition, wxSize(900, 620),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      model_(interpreter) {
  auto* file = new wxMenu;
  // 33029 lies above 32767, the upper limit of wx ids, so the menu carries 3029. The Bind below
  // must subtract the same number.
  file->Append(33029 - 30000, W("退出"));
  auto* bar = new wxMenuBar;
  bar->Append(file, W("文件"));
  SetMenuBar(bar);
  CreateStatusBar(4);
  auto* outer = columns_ = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  auto* inner = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE);
  expand_ = new wxTextCtrl(inner, wxID_ANY, "", wxDefaultPosition, wxSize(300, 300),
                           wxTE_MULTILINE | wxTE_RICH2 | wxTE_PROCESS_ENTER);
  command_ = new wxTextCtrl(inner, wxID_ANY, "", wxDefaultPosition, wxSize(300, 400),
                            wxTE_MULTILINE | wxTE_RICH2 | wxTE_PROCESS_ENTER);
  result_ = new COleRichEditCtrlWord(outer, 1000);
  inner->SplitHorizontally(expand_, command_, 300);
  outer->SplitVertically(inner, result_, kConsoleColumnWidth);
  // With a minimum above zero the splitter cannot be dragged or double-clicked into a single pane.
  outer->SetMinimumPaneSize(1);
  // The consoles' column keeps its least width; the result pane may shrink to nothing.
  outer->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [](wxSplitterEvent& e) {
    if (e.GetSashPosition() < kConsoleColumnMinWidth) e.SetSashPosition(kConsoleColumnMinWidth);
  });
  inner->SetMinimumPaneSize(1);
  // With gravity 0 the consoles keep their width when the frame is resized and the result pane
  // takes the whole difference.
  outer->SetSashGravity(0);
  BindConsole(expand_, model_.Expand());
  BindConsole(command_, model_.Command());
  model_.onResultChanged = [this] { result_->ShowText(model_.Result()); };
  // The end is deferred so that the model call which raised the exit has returned before the
  // window hides or is destroyed.
  model_.onExit = [this] { CallAfter([this] { EndConsole(); }); };
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { EndConsole(); }, 33029 - 30000);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndConsole(); });
  command_->SetFocus();
  CentreOnParent();
}

CDataConsoleFrame::~CDataConsoleFrame() {
  // These handlers capture the frame or its text views. They are dropped first, so that nothing
  // the model still does during teardown calls into windows that are going.
  model_.Expand().onChanged = nullptr;
  model_.Command().onChanged = nullptr;
  model_.onResultChanged = nullptr;
  model_.onExit = nullptr;
}

// Shows the frame as if it were modal: the other top-level windows stay disabled and a nested
// event loop runs until EndConsole leaves it. The frame is then hidden but still exists, so
// disposing of it is left to the caller. loop_ points to a local and must be cleared before the
// return.
void CDataConsoleFrame::RunModal() {
  wxWindowDisabler disable(this);
  Show();
  Raise();
  wxGUIEventLoop loop;
  loop_ = &loop;
  loop.Run();
  loop_ = nullptr;
}

// Menu, close box and the model's exit all end here. Inside RunModal the nested loop is stopped
// and the frame survives; shown without it, the frame destroys itself.
void CDataConsoleFrame::EndConsole() {
  Hide();
  if (loop_) loop_->Exit(-1);
  else Destroy();
}

// ---- the file questions of the books ----

namespace {

// The file a save dialog ended on. GTK's chooser reports the path only once it was shown; its
// folder and name are known either way.
std::string ChosenPath(const wxFileDialog& dlg) {
  const wxString path = dlg.GetPath();
  if (!path.empty()) return U(path);
  if (dlg.GetFilename().empty()) return {};
  return (std::filesystem::path(U(dlg.GetDirectory())) / U(dlg.GetFilename())).string();
}

// A filter of the prompts in wx's form: the same pairs without the closing "||".
wxString Wildcard(const std::string& filter) {
  // "A|*.a||" becomes "A|*.a". All closing bars go, since wx expects plain pairs of description
  // and pattern.
  std::string f = filter;
  while (!f.empty() && f.back() == '|') f.pop_back();
  return W(f);
}

}  // namespace

CAskFileNameDialog::CAskFileNameDialog(wxWindow* parent, CDlg_AskFileName& model)
    : wxDialog(parent, wxID_ANY, W(CDlg_AskFileName::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  edit_ = new wxTextCtrl(this, kEdit, W(model_.GetFileName()), wxDefaultPosition, wxSize(420, -1));
  ok_ = new wxButton(this, wxID_OK, W(model_.OkCaption()));
  ok_->SetDefault();
  auto* browse = new wxButton(this, kBrowse, W(CDlg_AskFileName::kBrowse));
  auto* cancel = new wxButton(this, wxID_CANCEL, W(CDlg_AskFileName::kCancel));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(browse, 0, wxRIGHT, 6);
  buttons->AddStretchSpacer();
  buttons->Add(ok_, 0, wxRIGHT, 6);
  buttons->Add(cancel);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(edit_, 0, wxEXPAND | wxALL, 10);
  all->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(all);
  edit_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model_.SetFileName(U(edit_->GetValue())); });
  ok_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(model_.CanOK()); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, kBrowse);
  SetIcon(wxArtProvider::GetIcon(wxART_QUESTION, wxART_FRAME_ICON));
  CentreOnParent();
}

void CAskFileNameDialog::Browse() {
  const std::filesystem::path name(model_.GetFileName());
  wxFileDialog dlg(this, wxFileSelectorPromptStr, W(name.parent_path().string()), W(name.filename().string()),
                   Wildcard(model_.BrowseFilter()), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (dlg.ShowModal() != wxID_OK) return;
  std::string path = ChosenPath(dlg);
  if (path.empty()) return;
  const std::string extension = model_.BrowseExtension();
  // "out" with the extension "rtf" becomes "out.rtf", while "out.v2" stays, because ".v2" already
  // counts as an extension.
  if (std::filesystem::path(path).extension().empty() && !extension.empty()) path += "." + extension;
  model_.OnBrowsed(path);
  // ChangeValue raises no wxEVT_TEXT, so the edit handler does not run and SetFileName is not
  // called over what OnBrowsed has just recorded. The button's caption and state are therefore
  // brought up to date here.
  edit_->ChangeValue(W(model_.GetFileName()));
  ok_->SetLabel(W(model_.OkCaption()));
  ok_->Enable(model_.CanOK());
}

// The model lives on this stack and the dialog only refers to it, so the name can be read after
// the dialog has closed. An empty result means that no name was given.
std::string AskOutputFileName(wxWindow* parent, const std::string& name) {
  CDlg_AskFileName model(name);
  CAskFileNameDialog dlg(parent, model);
  if (dlg.ShowModal() != wxID_OK || !model.CanOK()) return {};
  return model.OnOK();
}

std::string AskBookFileName(wxWindow* parent, const std::string& title, const std::string& proposed) {
  namespace fs = std::filesystem;
  const fs::path at(proposed);
  // No overwrite prompt is asked of wx here: whether a file would be replaced is settled below,
  // where the finished name is known and the .docx beside it is looked at too.
  wxFileDialog dlg(parent, W(title), W(at.parent_path().string()), W(at.filename().string()), Wildcard(kReportFilter),
                   wxFD_SAVE);
  std::string extension = at.extension().string();
  // Lower case makes ".RTF" select the RTF filter as well. The cast is needed because tolower is
  // undefined for negative char values, which the bytes of a UTF-8 name can be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  dlg.SetFilterIndex(extension == ".rtf" ? 1 : 0);
  if (dlg.ShowModal() != wxID_OK) return {};
  std::string path = ChosenPath(dlg);
  if (path.empty()) return {};
  // A name typed without an extension takes the chosen filter's ("doc" for all documents).
  if (fs::path(path).extension().empty()) path += dlg.GetFilterIndex() == 1 ? ".rtf" : ".doc";
  // An earlier book there, or the Word document made from it, goes only when the user says so.
  std::error_code ec;
  // For "book.doc" both book.doc and book.docx are looked for. If the file system reports an error
  // instead of an answer, exists gives false and the name counts as free.
  const bool taken = fs::exists(path, ec) || fs::exists(fs::path(path).replace_extension(".docx"), ec);
  return taken ? AskOutputFileName(parent, path) : path;
}

void BindFileQuestions(QUNGlobalWinFunc& window, wxWindow* parent) {
  // The handlers keep the bare window pointer, so they must be withdrawn by a call with null once
  // that window is no longer to be used, as PylexDesktop::OnExit does.
  if (!parent) {
    window.onAskReportFileName = nullptr;
    window.onAskFileName = nullptr;
    return;
  }
  window.onAskReportFileName = [parent](const std::string& title, const std::string& proposed) {
    return AskBookFileName(parent, title, proposed);
  };
  window.onAskFileName = [parent](const std::string& name) { return AskOutputFileName(parent, name); };
}

}  // namespace pylex
