// The transom's model editor on its canvas.
#include "BeamWindows.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace pylex::adaptors {

using namespace modeltext;

// Fills the side column from top to bottom, with the load type box above the four command buttons,
// then passes it to Finish.
CDlg_BeamInfoEditWx::CDlg_BeamInfoEditWx(wxWindow* parent, CDlg_BeamInfoEdit& model)
    : CModelCanvasDialogWx(parent, CDlg_BeamInfoEdit::kCaption, model, wxSize(560, 360)), model_(model) {
  CDrawWndBaseH& canvas = model_.Canvas();
  auto* side = new wxBoxSizer(wxVERTICAL);
  auto* type = new wxStaticBoxSizer(wxHORIZONTAL, this, W("荷载类型"));
  const auto& names = CDlg_BeamInfoEdit::LoadTypeNames();
  // wxRB_GROUP on the first button starts the group the second one joins, so checking either
  // clears the other.
  uniform_ = new wxRadioButton(type->GetStaticBox(), wxID_ANY, W(names[0]), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  concentrated_ = new wxRadioButton(type->GetStaticBox(), wxID_ANY, W(names[1]));
  auto* symmetric = new wxCheckBox(type->GetStaticBox(), wxID_ANY, W("左右对称"));
  // The casts give the braced list one element type; the three pointers differ and the loop could
  // not deduce it.
  for (wxWindow* w : {static_cast<wxWindow*>(uniform_), static_cast<wxWindow*>(concentrated_), static_cast<wxWindow*>(symmetric)})
    type->Add(w, 0, wxALL, 4);
  side->Add(type, 0, wxEXPAND);
  controls_[names[0]] = uniform_;
  controls_[names[1]] = concentrated_;
  controls_["左右对称"] = symmetric;
  // Any load type but kConcentrated checks the first button. SetValue sends no event, so switchTo
  // does not run here.
  LoadTypeRadio(model_.GetLoadType() == CDlg_BeamInfoEdit::kConcentrated ? 1 : 0)->SetValue(true);

  auto* grid = new wxGridSizer(2, 4, 4);
  // Asks the model at each call, so the answer follows a later switch of load type.
  const auto concentrated = [this] { return model_.GetLoadType() == CDlg_BeamInfoEdit::kConcentrated; };
  AddButton(grid, "增加板线", [&canvas] { canvas.BeginAddPanelLine(true); }, concentrated);
  AddButton(grid, "增加支座(&A)", [&canvas] { canvas.BeginAddNode(); }, [] { return true; });
  AddButton(grid, "删除(&D)", [this] { model_.DeletePicked(); }, [this] { return model_.CanDeletePicked(); });
  AddButton(grid, "增加荷载", [this] { model_.BeginAddLoad(); }, [this] { return model_.CanAddLoad(); });
  side->Add(grid, 0, wxEXPAND | wxTOP, 6);

  // The model changes first, because the property list and the redraw both show its new state. The
  // handlers copy this lambda, as the local one ends with the constructor.
  const auto switchTo = [this](int loadType) {
    model_.SetLoadType(loadType);
    ShowProperties(0);
    canvas_->Refresh(false);
  };
  uniform_->Bind(wxEVT_RADIOBUTTON, [switchTo](wxCommandEvent&) { switchTo(CDlg_BeamInfoEdit::kUniform); });
  concentrated_->Bind(wxEVT_RADIOBUTTON, [switchTo](wxCommandEvent&) { switchTo(CDlg_BeamInfoEdit::kConcentrated); });
  symmetric->Bind(wxEVT_CHECKBOX, [this, symmetric](wxCommandEvent&) { model_.Canvas().SetSymmetric(symmetric->GetValue()); });
  symmetric->Bind(wxEVT_UPDATE_UI, [this, concentrated](wxUpdateUIEvent& e) {
    e.Enable(concentrated());
    // The check mark is read back from the canvas, so it stays right when something other than
    // this box changes the symmetry.
    e.Check(model_.Canvas().IsSymmetric());
  });
  Finish(side);
}

}  // namespace pylex::adaptors
