// The transom's model editor. The load types are those the model can store; concentrated loads
// and division lines exist under concentrated loading only, so their buttons follow the type.
#include "BeamWindows.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace pylex::adaptors {

using namespace modelgrid;

namespace {

wxGrid* NewGrid(wxWindow* parent, const std::vector<const char*>& heads, int height) {
  auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(420, height));
  grid->CreateGrid(0, static_cast<int>(heads.size()));
  for (int c = 0; c < static_cast<int>(heads.size()); ++c) grid->SetColLabelValue(c, W(heads[static_cast<std::size_t>(c)]));
  return grid;
}

bool ReadNumber(const wxString& text, double& v) { return text.ToDouble(&v); }

}  // namespace

CBeamModelDialogWx::CBeamModelDialogWx(wxWindow* parent, CDlg_BeamInfoEdit& model)
    : wxDialog(parent, wxID_ANY, W(CDlg_BeamInfoEdit::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  auto* typeBox = new wxStaticBoxSizer(wxHORIZONTAL, this, W("荷载类型"));
  const auto& typeNames = CDlg_BeamInfoEdit::LoadTypeNames();
  for (int t = 0; t < 2; ++t) {
    types_[t] = new wxRadioButton(typeBox->GetStaticBox(), wxID_ANY, W(typeNames[static_cast<std::size_t>(t)]),
                                  wxDefaultPosition, wxDefaultSize, t == 0 ? wxRB_GROUP : 0);
    typeBox->Add(types_[t], 0, wxALL, 4);
    types_[t]->Bind(wxEVT_RADIOBUTTON, [this, t](wxCommandEvent&) {
      model_.SetLoadType(t);
      ShowModel();
    });
  }
  grids_ = std::make_unique<CMemberModelGridsWx>(this, model_, nullptr);
  loads_ = NewGrid(this, {"X坐标(m)", "大小(kN)", "方向"}, 100);
  lines_ = NewGrid(this, {"分格线", "面板", "X坐标(m)"}, 120);
  addSupport_ = new wxButton(this, wxID_ANY, W("增加支座(&A)"));
  addLoad_ = new wxButton(this, wxID_ANY, W("增加荷载"));
  addLine_ = new wxButton(this, wxID_ANY, W("增加板线"));
  delete_ = new wxButton(this, wxID_ANY, W("删除(&D)"));

  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(typeBox, 0, wxEXPAND | wxALL, 6);
  all->Add(new wxStaticText(this, wxID_ANY, W("支座属性编辑")), 0, wxLEFT | wxTOP, 6);
  all->Add(grids_->Nodes(), 1, wxEXPAND | wxALL, 6);
  all->Add(grids_->Elements(), 1, wxEXPAND | wxALL, 6);
  all->Add(new wxStaticText(this, wxID_ANY, W("集中荷载")), 0, wxLEFT, 6);
  all->Add(loads_, 1, wxEXPAND | wxALL, 6);
  all->Add(new wxStaticText(this, wxID_ANY, W("幕墙面板分格线")), 0, wxLEFT, 6);
  all->Add(lines_, 1, wxEXPAND | wxALL, 6);
  message_ = new wxStaticText(this, wxID_ANY, "");
  message_->SetForegroundColour(*wxRED);
  all->Add(message_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* b : {addSupport_, addLoad_, addLine_, delete_}) buttons->Add(b, 0, wxALL, 6);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  // OK writes only a model the beam calculation can take; otherwise the reason stays on screen.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    const std::string why = model_.Check();
    if (why.empty())
      EndModal(wxID_OK);
    else
      message_->SetLabel(W(why));
  }, wxID_OK);

  loads_->Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
    const int row = e.GetRow();
    double v = 0;
    bool ok = false;
    switch (e.GetCol()) {
      case 0: ok = ReadNumber(e.GetString(), v) && model_.SetLoadPosition(row, v); break;
      case 1: ok = ReadNumber(e.GetString(), v) && model_.SetLoadValue(row, v); break;
      default: ok = model_.SetLoadDirection(row, IndexOf(CDlg_BeamInfoEdit::DirectionNames(), e.GetString()));
    }
    Answer(ok, model_, nullptr, e);
  });
  lines_->Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
    const int borders = static_cast<int>(model_.Model().borders.size());
    const int row = e.GetRow();
    double v = 0;
    bool ok = false;
    if (e.GetCol() == 1) ok = model_.SetBoardSide(row - borders, IndexOf(CDlg_BeamInfoEdit::SideNames(), e.GetString()));
    else if (ReadNumber(e.GetString(), v))
      ok = row < borders ? model_.SetBorderPosition(row, v) : model_.SetBoardPosition(row - borders, v);
    Answer(ok, model_, nullptr, e);
  });
  for (wxGrid* g : {grids_->Nodes(), grids_->Elements(), loads_, lines_})
    g->Bind(wxEVT_GRID_SELECT_CELL, [this, g](wxGridEvent& e) {
      picked_ = g;
      pickedRow_ = e.GetRow();
      UpdateButtons();
      e.Skip();
    });
  // A new support halves the longest element.
  addSupport_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    double from = 0, to = 0;
    for (const auto& e : model_.Model().elements)
      if (model_.Position(e.end) - model_.Position(e.start) > to - from) {
        from = model_.Position(e.start);
        to = model_.Position(e.end);
      }
    if (model_.AddSupport((from + to) / 2)) ShowModel();
  });
  addLoad_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.AddLoad()) ShowModel();
  });
  addLine_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.AddBoard(CDlg_BeamInfoEdit::kAbove)) ShowModel();
  });
  delete_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (DeletePicked()) ShowModel();
  });
  ShowModel();
  Centre();
}

bool CBeamModelDialogWx::DeletePicked() {
  const int borders = static_cast<int>(model_.Model().borders.size());
  if (picked_ == grids_->Nodes()) return model_.DeleteSupport(pickedRow_);
  if (picked_ == loads_) return model_.DeleteLoad(pickedRow_);
  if (picked_ == lines_ && pickedRow_ >= borders) return model_.DeleteBoard(pickedRow_ - borders);
  return false;
}

void CBeamModelDialogWx::UpdateButtons() {
  const bool concentrated = model_.GetLoadType() == CDlg_BeamInfoEdit::kConcentrated;
  addLoad_->Enable(concentrated);
  addLine_->Enable(concentrated);
  const int borders = static_cast<int>(model_.Model().borders.size());
  const bool deletable = (picked_ == grids_->Nodes() && model_.CanDeleteSupport(pickedRow_)) ||
                         (picked_ == loads_ && pickedRow_ >= 0 && pickedRow_ < loads_->GetNumberRows()) ||
                         (picked_ == lines_ && pickedRow_ >= borders && pickedRow_ < lines_->GetNumberRows());
  delete_->Enable(deletable);
}

void CBeamModelDialogWx::ShowModel() {
  const auto& m = model_.Model();
  for (int t = 0; t < 2; ++t) types_[t]->SetValue(t == model_.GetLoadType());
  grids_->ShowModel();
  ClearRows(loads_, static_cast<int>(m.forces.size()));
  const auto& directions = CDlg_BeamInfoEdit::DirectionNames();
  for (int r = 0; r < static_cast<int>(m.forces.size()); ++r) {
    const auto& f = m.forces[static_cast<std::size_t>(r)];
    loads_->SetRowLabelValue(r, wxString::Format("P%d", r));
    loads_->SetCellValue(r, 0, wxString::Format("%g", f.position));
    loads_->SetCellValue(r, 1, wxString::Format("%g", f.value));
    loads_->SetCellEditor(r, 2, new wxGridCellChoiceEditor(Choices(directions)));
    loads_->SetCellValue(r, 2, W(directions[f.flag ? 1 : 0]));
  }
  const int borders = static_cast<int>(m.borders.size());
  ClearRows(lines_, borders + static_cast<int>(m.boards.size()));
  const auto& sides = CDlg_BeamInfoEdit::SideNames();
  for (int r = 0; r < lines_->GetNumberRows(); ++r) {
    const bool outer = r < borders;
    const auto& line = outer ? m.borders[static_cast<std::size_t>(r)] : m.boards[static_cast<std::size_t>(r - borders)];
    lines_->SetCellValue(r, 0, W(outer ? "最外侧" : "内侧"));
    MarkReadOnly(lines_, r, 0);
    lines_->SetCellValue(r, 1, W(sides[line.flag ? 1 : 0]));
    if (outer) MarkReadOnly(lines_, r, 1);
    else lines_->SetCellEditor(r, 1, new wxGridCellChoiceEditor(Choices(sides)));
    lines_->SetCellValue(r, 2, wxString::Format("%g", line.position));
  }
  picked_ = nullptr;
  pickedRow_ = -1;
  UpdateButtons();
}

}  // namespace pylex::adaptors
