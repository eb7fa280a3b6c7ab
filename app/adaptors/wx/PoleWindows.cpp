// The mullion's support model editor: the nodes and the elements in two grids, the segment
// input that rebuilds them, and the reason of a refused value under the grids.
#include "PoleWindows.h"

#include <calccore/QUNMembers.h>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pylex::adaptors {

using namespace modelgrid;

// ---- segment input ---------------------------------------------------------------------------

CPoleLengthDialogWx::CPoleLengthDialogWx(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W("杆件信息快捷输入对话框")) {
  confirm = [this](const std::string& text) {
    return wxMessageBox(W(text), GetTitle(), wxOK | wxCANCEL | wxICON_QUESTION, this) == wxOK;
  };
  text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(300, -1));
  status_ = new wxStaticText(this, wxID_ANY, W(SegmentMessages()[10]));
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(text_, 0, wxEXPAND | wxALL, 6);
  all->Add(new wxStaticText(this, wxID_ANY,
                            W("说明：\n    (1).单位为mm;\n    (2).可以使用*来重复前面的数字一定次数;\n"
                              "    (3).如1200*3  或 (1200+1100)*3等等;")),
           0, wxALL, 6);
  all->Add(status_, 0, wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Parse(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Parse() != 0) return;
    if (confirm && confirm(SegmentConfirmation(segments_, total_))) EndDialog(wxID_OK);
  }, wxID_OK);
  Parse();
  Centre();
}

int CPoleLengthDialogWx::Parse() {
  const int status = ParseSegments(U(text_->GetValue()), segments_);
  status_->SetLabel(W(SegmentMessages()[static_cast<std::size_t>(status)]));
  FindWindow(wxID_OK)->Enable(status == 0);
  return status;
}

// ---- the model editor ------------------------------------------------------------------------

CPoleModelDialogWx::CPoleModelDialogWx(wxWindow* parent, CPoleInfoEditDlg& model)
    : wxDialog(parent, wxID_ANY, W(CPoleInfoEditDlg::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  message_ = new wxStaticText(this, wxID_ANY, "");
  message_->SetForegroundColour(*wxRED);
  grids_ = std::make_unique<CMemberModelGridsWx>(this, model_, message_);
  auto* segments = new wxButton(this, wxID_ANY, W("杆件数据输入"));
  segmentButton_ = segments;

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(new wxStaticText(this, wxID_ANY, W("支座属性编辑")), 0, wxLEFT | wxTOP, 6);
  all->Add(grids_->Nodes(), 1, wxEXPAND | wxALL, 6);
  all->Add(grids_->Elements(), 1, wxEXPAND | wxALL, 6);
  all->Add(message_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(segments, 0, wxALL, 6);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);

  segments->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    CPoleLengthDialogWx input(this);
    if (input.ShowModal() != wxID_OK) return;
    model_.SetSegments(input.Segments());
    grids_->ShowModel();
  });
  grids_->ShowModel();
  Centre();
}

}  // namespace pylex::adaptors
