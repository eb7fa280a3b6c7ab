#include "ProEditWindow.h"

#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibraryEdit.h>

#include <wx/tglbtn.h>
#include <wx/textdlg.h>

namespace profilelib {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
}  // namespace

ProEditWindow::ProEditWindow(wxWindow* parent, const std::string& library, winapi::Profile profile)
    : wxDialog(parent, wxID_ANY, W(kProEditTitle), wxDefaultPosition, wxSize(900, 620),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      commands_(std::move(profile)) {
  // The tool bar: text buttons in the order of the menu's commands that this window carries out.
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  using C = ProEditCommand;
  for (C c : {C::AddFolder, C::EditFolder, C::DeleteFolder, C::EditItem, C::DeleteItem, C::InsertAsBlock,
              C::ExitAfterInsert, C::ServerLibrary}) {
    wxControl* b;
    if (c == C::InsertAsBlock || c == C::ExitAfterInsert) {
      auto* t = new wxToggleButton(this, WindowId(c), W(ProEditCommands::ButtonText(c, "")));
      t->SetValue(commands_.Checked(c));
      t->Bind(wxEVT_TOGGLEBUTTON, [this, c](wxCommandEvent&) { Run(c); });
      b = t;
    } else {
      b = new wxButton(this, WindowId(c), W(ProEditCommands::ButtonText(c, "")));
      b->Bind(wxEVT_BUTTON, [this, c](wxCommandEvent&) { Run(c); });
    }
    b->SetToolTip(W(ProEditCommands::Prompt(c)));
    b->Bind(wxEVT_UPDATE_UI, [this, c](wxUpdateUIEvent& e) {
      const ProEditSelection s = Selection();
      e.Enable(commands_.Enabled(c, s));
      if (c == C::EditItem || c == C::DeleteItem) e.SetText(W(ProEditCommands::ButtonText(c, s.topFolderName)));
    });
    bar->Add(b, 0, wxRIGHT, 4);
  }
  askFolderName = [this]() {
    wxTextEntryDialog dlg(this, W("目录名称:"), W(ProEditCommands::MenuText(ProEditCommand::AddFolder)));
    return dlg.ShowModal() == wxID_OK ? dlg.GetValue().Trim(true).Trim(false).utf8_string() : std::string();
  };
  auto* outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  auto* inner = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  panel_ = std::make_unique<LibraryPanel>(outer, inner);
  info_ = new wxTextCtrl(inner, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY);
  inner->SplitHorizontally(panel_->List(), info_, 400);
  inner->SetSashGravity(1.0);
  outer->SplitVertically(panel_->Tree(), inner, 250);
  prompt_ = new wxStaticText(this, wxID_ANY, W("欢迎使用卢摩拉图库管理工具"));
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(bar, 0, wxEXPAND | wxALL, 4);
  top->Add(outer, 1, wxEXPAND);
  top->Add(prompt_, 0, wxEXPAND | wxALL, 4);
  SetSizer(top);

  panel_->message = [this](const std::string& text) { wxMessageBox(W(text), W(kProEditTitle), wxOK, this); };
  panel_->confirm = [this](const std::string& text) {
    return wxMessageBox(W(text), W(kProEditTitle), wxYES_NO, this) == wxYES;
  };
  panel_->onItem = [this](int drawing) { info_->SetValue(W(ItemInfo(panel_->Db(), drawing))); };
  panel_->Tree()->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    info_->Clear();
    e.Skip();
  });
  panel_->Open(library, error_);
  CentreOnParent();
}

ProEditWindow::~ProEditWindow() { panel_->StopLoader(); }

ProEditSelection ProEditWindow::Selection() {
  ProEditSelection s;
  s.folder = panel_->SelectedFolder();
  s.listCount = panel_->List()->GetItemCount();
  s.selectedItems = panel_->List()->GetSelectedItemCount();
  if (s.folder < 0) return s;
  s.folderHasChildren = !ChildFolders(panel_->Db(), s.folder).empty();
  s.topFolderName = TopFolderName(panel_->Db(), s.folder);
  CADOStatement st(panel_->Db(), "SELECT CANDEL FROM 图库目录表 WHERE IID = ?");
  st.Bind(1, s.folder);
  s.folderCandel = st.Step() ? static_cast<int>(st.GetColumn(0).AsInteger()) : 0;
  return s;
}

void ProEditWindow::Run(ProEditCommand c) {
  const ProEditSelection s = Selection();
  if (!commands_.Enabled(c, s)) return;
  wxTreeCtrl* tree = panel_->Tree();
  wxListCtrl* list = panel_->List();
  switch (c) {
    case ProEditCommand::AddFolder: {
      const std::string name = askFolderName ? askFolderName() : std::string();
      if (name.empty()) return;
      const wxTreeItemId parent = tree->GetSelection();
      if (AddFolder(panel_->Db(), s.folder, name) > 0) panel_->ReloadChildren(parent);
      return;
    }
    case ProEditCommand::EditFolder:
      tree->EditLabel(tree->GetSelection());
      return;
    case ProEditCommand::DeleteFolder: {
      const wxTreeItemId item = tree->GetSelection();
      if (DeleteFolderBranch(panel_->Db(), s.folder)) tree->Delete(item);
      return;
    }
    case ProEditCommand::EditItem:
      list->EditLabel(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
      return;
    case ProEditCommand::DeleteItem:
      if (DeleteDrawing(panel_->Db(), panel_->SelectedDrawing())) {
        info_->Clear();
        panel_->LoadFolder(s.folder);
      }
      return;
    case ProEditCommand::InsertAsBlock:
    case ProEditCommand::ExitAfterInsert:
      commands_.Toggle(c);
      return;
    default:
      return;
  }
}

}  // namespace profilelib
