/*
 * Builds the installer's window and passes its choices on to the Kitstart logic, which does the
 * actual work. The constructor lays out the controls, has the logic load the installed hosts,
 * fills the list and preselects one, and only then binds the buttons. Loading and unloading hand
 * over the selected product name, then close the dialog.
 */
#include "CKitstartDlg.h"

#include <wx/statbox.h>

namespace kitstart {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
}  // namespace

CKitstartDlg::CKitstartDlg(wxWindow* parent, Kitstart& logic)
    : wxDialog(parent, wxID_ANY, W(kTitle)), logic_(logic) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, W("AutoCAD版本:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // The list sorts itself, so a row's position need not match the index in Products(); selections
  // therefore travel by name.
  products_ = new wxComboBox(this, 1001, wxEmptyString, wxDefaultPosition, wxSize(260, -1), 0, nullptr,
                             wxCB_READONLY | wxCB_SORT);
  row->Add(products_, 1, wxEXPAND);
  top->Add(row, 0, wxEXPAND | wxALL, 10);

  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, W("说明:"));
  box->Add(new wxStaticText(box->GetStaticBox(), 1002, W(Kitstart::HelpText())), 0, wxALL, 6);
  top->Add(box, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* aboutButton = new wxButton(this, wxID_ABOUT, W("关于 Kitstart(&A)..."));
  about = [this](const std::string& text) { wxMessageBox(W(text), W("关于 Kitstart"), wxOK | wxICON_INFORMATION, this); };
  // The member is looked up at each click, so replacing or clearing it after construction takes
  // effect.
  aboutButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (about) about(kAboutText);
  });
  buttons->Add(aboutButton);
  buttons->AddStretchSpacer();
  buttons->AddSpacer(24);
  load_ = new wxButton(this, wxID_OK, W("加载(&O)"));
  unload_ = new wxButton(this, 1003, W("卸载(&U)"));
  buttons->Add(load_, 0, wxRIGHT, 6);
  buttons->Add(unload_, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")));
  top->Add(buttons, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(top);
  load_->SetDefault();

  logic_.Load();
  for (const auto& p : logic_.Products()) products_->Append(W(p.ProductName));
  if (!(products_->GetCount() == 0)) products_->SetStringSelection(W(logic_.Preselected()));

  load_->Bind(wxEVT_BUTTON, &CKitstartDlg::OnLoad, this);
  unload_->Bind(wxEVT_BUTTON, &CKitstartDlg::OnUnload, this);
  load_->Bind(wxEVT_UPDATE_UI, &CKitstartDlg::OnUpdateButtons, this);
  unload_->Bind(wxEVT_UPDATE_UI, &CKitstartDlg::OnUpdateButtons, this);
  CentreOnScreen();
}

// EndModal is valid only while ShowModal runs; a dialog opened with Show is hidden instead.
void CKitstartDlg::Finish(int code) {
  if (IsModal()) EndModal(code);
  else Hide();
}

// With no host in the list there is no name to pass on, so both buttons stay disabled.
void CKitstartDlg::OnUpdateButtons(wxUpdateUIEvent& e) { e.Enable(!(products_->GetCount() == 0)); }

void CKitstartDlg::OnLoad(wxCommandEvent&) {
  logic_.Install(products_->GetStringSelection().utf8_string());
  Finish(wxID_OK);
}

void CKitstartDlg::OnUnload(wxCommandEvent&) {
  logic_.Uninstall(products_->GetStringSelection().utf8_string());
  Finish(wxID_CANCEL);
}

}  // namespace kitstart
