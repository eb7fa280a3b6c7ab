#include "ProEditWindow.h"

#include <profilelib/LibraryBrowser.h>

namespace profilelib {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
}  // namespace

ProEditWindow::ProEditWindow(wxWindow* parent, const std::string& library)
    : wxDialog(parent, wxID_ANY, W(kProEditTitle), wxDefaultPosition, wxSize(900, 620),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX) {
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

}  // namespace profilelib
