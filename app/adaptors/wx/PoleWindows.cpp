// The mullion's model editor on its canvas, and the segment input that rebuilds the model.
#include "PoleWindows.h"

#include <calccore/QUNMembers.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pylex::adaptors {

using namespace modeltext;

// ---- segment input ---------------------------------------------------------------------------

CDialog_PoleLength::CDialog_PoleLength(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W("杆件信息快捷输入对话框")) {
  // A public member, so a caller can put another question in its place; if it is emptied, OK no
  // longer closes the dialog.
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
  all->Add(OkCancelRow(this), 0, wxEXPAND);
  SetSizerAndFit(all);
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Parse(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // Parsing again makes segments_ match the text as it stands when OK is pressed; a status other
    // than 0 keeps the dialog open.
    if (Parse() != 0) return;
    if (confirm && confirm(SegmentConfirmation(segments_, total_))) EndDialog(wxID_OK);
  }, wxID_OK);
  // Setting up the box sends no text event, so this first call brings the status line and the OK
  // button in step with the still empty input.
  Parse();
  Centre();
}

// The parser fills segments_ and returns a status that is also the index of its message; 0 alone
// enables OK. The OK button must already exist, which is why the row is added before the first
// call.
int CDialog_PoleLength::Parse() {
  const int status = ParseSegments(U(text_->GetValue()), segments_);
  status_->SetLabel(W(SegmentMessages()[static_cast<std::size_t>(status)]));
  FindWindow(wxID_OK)->Enable(status == 0);
  return status;
}

// ---- the model editor ------------------------------------------------------------------------

CPoleInfoEditDlgWx::CPoleInfoEditDlgWx(wxWindow* parent, CPoleInfoEditDlg& model)
    : CModelCanvasDialogWx(parent, CPoleInfoEditDlg::kCaption, model, wxSize(380, 460)), model_(model) {
  CDrawWndBase& canvas = model_.Canvas();
  auto* side = new wxBoxSizer(wxVERTICAL);
  auto* type = new wxStaticBoxSizer(wxHORIZONTAL, this, W("荷载类型"));
  // wxRB_GROUP starts the group and the next radio button joins it, so choosing one clears the
  // other.
  auto* uniform = new wxRadioButton(type->GetStaticBox(), wxID_ANY, W("均布"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  auto* concentrated = new wxRadioButton(type->GetStaticBox(), wxID_ANY, W("集中力"));
  type->Add(uniform, 0, wxALL, 4);
  type->Add(concentrated, 0, wxALL, 4);
  auto* symmetric = new wxCheckBox(type->GetStaticBox(), wxID_ANY, W("左右对称"));
  type->Add(symmetric, 0, wxALL, 4);
  side->Add(type, 0, wxEXPAND);
  // These three are not made by AddButton, so they are registered by hand for Control to find.
  controls_["均布"] = uniform;
  controls_["集中力"] = concentrated;
  controls_["左右对称"] = symmetric;
  (canvas.IsConcentrated() ? concentrated : uniform)->SetValue(true);

  // Two columns with gaps of 4: the six buttons below fill three rows in the order they are added.
  auto* grid = new wxGridSizer(2, 4, 4);
  // Evaluated at each update event rather than once, so the buttons follow a change of load type
  // without further calls.
  const auto inConcentrated = [&canvas] { return canvas.IsConcentrated(); };
  const auto always = [] { return true; };
  AddButton(grid, "增加板线", [&canvas] { canvas.BeginAddPanelLine(true); }, inConcentrated);
  AddButton(grid, "增加作用点", [&canvas] { canvas.BeginAddApplicationLine(true); }, inConcentrated);
  AddButton(grid, "增加节点(&A)", [&canvas] { canvas.BeginAddNode(); }, always);
  AddButton(grid, "增加荷载", [&canvas] { canvas.BeginAddLoad(true); }, always);
  AddButton(grid, "删除(&D)", [this] { model_.DeletePicked(); }, [this] { return model_.CanDeletePicked(); });
  // Cancelling returns before the model is touched. After new segments are set, ShowProperties(0)
  // drops the items of the object picked before, and the canvas is redrawn.
  segmentButton_ = AddButton(grid, "杆件数据输入", [this] {
    CDialog_PoleLength input(this);
    if (input.ShowModal() != wxID_OK) return;
    model_.SetSegments(input.Segments());
    ShowProperties(0);
    canvas_->Refresh(false);
  }, always);
  side->Add(grid, 0, wxEXPAND | wxTOP, 6);

  // Marking the initial type with SetValue above sends no event, so opening the dialog does not
  // run these handlers; a click by the user does.
  uniform->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    model_.SetUniform();
    ShowProperties(0);
    canvas_->Refresh(false);
  });
  concentrated->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    model_.SetConcentrated();
    canvas_->Refresh(false);
  });
  symmetric->Bind(wxEVT_CHECKBOX, [this, symmetric](wxCommandEvent&) { model_.Canvas().SetSymmetric(symmetric->GetValue()); });
  // The canvas holds the symmetric state and the box mirrors it: a click writes to the canvas, and
  // each update reads it back, so a change made elsewhere shows too.
  symmetric->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    e.Enable(model_.Canvas().IsConcentrated());
    e.Check(model_.Canvas().IsSymmetric());
  });
  Finish(side);
}

}  // namespace pylex::adaptors
