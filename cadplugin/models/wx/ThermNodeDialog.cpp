/*
 * Shows the areas of a ThermNodeInfo as grid rows and hands the user's edits, selections and
 * button presses back to it. An edited cell goes to endEdit and the whole row is then written
 * again from the model, so the grid holds no data of its own. Grid rows count from 0 and
 * ThermNodeInfo's from 1, hence the + 1 wherever the two meet. The pick and the file prompt run
 * between StepAside and ComeBack. Grid and dialog hold the info by reference, so it must outlive
 * both.
 */
#include "ThermNodeDialog.h"

#include <algorithm>
#include <cstdlib>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ThermCommands.h"
#include "arx/AcEdModule.h"

namespace linewright::models {

namespace {

// Expects UTF-8; wxString::FromUTF8 gives an empty string for bytes that are not valid UTF-8, so
// such a text shows blank.
wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

wxArrayString choices(const std::vector<std::string>& names) {
  wxArrayString a;
  for (const std::string& n : names) a.Add(U(n));
  return a;
}

}  // namespace

CXMaterialAreaInfo::CXMaterialAreaInfo(wxWindow* parent, int id, ThermNodeInfo& info)
    : wxGrid(parent, id), m_info(info) {
  // Whole rows are selected, not single cells, so the top and bottom row of a selection are enough
  // to name areas.
  CreateGrid(0, ThermNodeInfo::kColumns, wxGrid::wxGridSelectRows);
  HideRowLabels();  // the row number is the first column
  for (int c = 0; c < ThermNodeInfo::kColumns; ++c) SetColLabelValue(c, U(ThermNodeInfo::kHeaders[c]));
  SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
  SetDefaultCellFitMode(wxGridFitMode::Ellipsize());
}

CDlg_ThermStructInfo::CDlg_ThermStructInfo(wxWindow* parent, ThermNodeInfo& info)
    : wxDialog(parent, wxID_ANY, U("热工节点信息设定"), wxDefaultPosition, wxSize(640, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_modal(this),
      m_info(info) {
  m_grid = new CXMaterialAreaInfo(this, kGrid, m_info);

  auto* side = new wxBoxSizer(wxVERTICAL);
  // The side column stacks its controls in the order of these calls; the button is returned so
  // that the caller can set its state.
  auto button = [&](int id, const char* label) {
    auto* b = new wxButton(this, id, U(label));
    side->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    return b;
  };
  auto check = [&](int id, const char* label) { side->Add(new wxCheckBox(this, id, U(label)), 0, wxBOTTOM, 6); };
  button(kExit, "退出(&X)")->SetDefault();
  side->AddSpacer(8);
  check(kShowCutLines, "高显绘图边界");
  check(kShowSurfaces, "高显节点边界");
  check(kShowAll, "显示所有区域");
  side->AddSpacer(8);
  button(kDelete, "删除区域(&D)");
  button(kPick, "选材区域(&A)");
  button(kSave, "保存模型(&S)");
  button(kMerge, "合并选择(&U)")->Disable();

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(m_grid, 1, wxEXPAND | wxALL, 6);
  body->Add(side, 0, wxALL, 6);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  top->Add(new wxStaticText(this, wxID_ANY, U("提示:可以将玻璃区域的所有材料设置为替代面板来生成替代面板模型文件!")), 0,
           wxALL, 6);
  SetSizer(top);

  // The check box handlers capture this reference, which names the model itself and not the local,
  // so they stay usable after the constructor returns.
  CPlaneFEModel& m = m_info.model();
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(kExit); }, kExit);
  // Not skipped, so the default close handling does not run: Finish ends the loop and
  // showThermNodeDialog destroys the dialog.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(kExit); });
  // Enter in the grid confirms the cell being edited and leaves the dialog open: the default
  // button would end it and take the areas' materials with it.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    const int k = e.GetKeyCode();
    if ((k != WXK_RETURN && k != WXK_NUMPAD_ENTER) || !InGrid(wxWindow::FindFocus())) {
      e.Skip();
      return;
    }
    // Ending the edit stores the value in the cell, and a changed value raises
    // wxEVT_GRID_CELL_CHANGED, which takes it to endEdit.
    if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
  });
  // A choice made in a cell's drop-down list with the pointer ends the edit with the keys' focus in
  // the list, which is no window of the dialog's: the Enter that follows would reach the default
  // button unseen. The grid takes the focus back, so that Enter stays with it.
  m_grid->Bind(wxEVT_GRID_EDITOR_HIDDEN, [this](wxGridEvent& e) {
    e.Skip();
    // The event comes before the editor is gone, so the test is put off until it has been handled.
    // By then the next cell's editor may be showing, and that one must keep the focus.
    CallAfter([this] {
      if (!m_grid->IsCellEditControlShown() && IsShown()) m_grid->SetFocus();
    });
  });
  Bind(wxEVT_CHECKBOX, [&m](wxCommandEvent& e) { m.ShowCutLines(e.IsChecked()); }, kShowCutLines);
  Bind(wxEVT_CHECKBOX, [&m](wxCommandEvent& e) { m.ShowSurfaces(e.IsChecked()); }, kShowSurfaces);
  Bind(wxEVT_CHECKBOX, [&m](wxCommandEvent& e) { m.ShowAllAreas(e.IsChecked()); }, kShowAll);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteArea(); }, kDelete);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnPickArea(); }, kPick);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveModel(); }, kSave);
  Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    const int row = e.GetRow() + 1, col = e.GetCol();
    m_info.endEdit(row, col, m_grid->GetCellValue(e.GetRow(), col).utf8_string());
    // The material list depends on the row's category, so a changed category needs a new list.
    // Setting cell values from code raises no change event, so this does not call itself again.
    m_grid->SetRow(e.GetRow());
    m_grid->ForceRefresh();
  });
  // Only a selected row makes an area current: the cursor the grid places when it opens does not.
  Bind(wxEVT_GRID_RANGE_SELECTED, &CDlg_ThermStructInfo::OnGridSelChanged, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // The skipped event lets the sizer lay out the grid first; the column widths need the client
    // width that results.
    CallAfter([this] { m_grid->InitColumns(); });
  });

  m_grid->SetAreaArray();
  UpdateControls();
  CentreOnParent();
}

void CDlg_ThermStructInfo::OnDeleteArea() { DeleteSelectedRows(); }

void CDlg_ThermStructInfo::OnPickArea() {
  StepAside();
  const bool added = m_info.pickArea();
  ComeBack();
  // A picked area is expected at the end of the model's list: with 3 areas after the pick, the row
  // for index 2 is added and the other rows stay as they are.
  if (added) m_grid->AppendAreaRow(int(m_info.model().areas.size()) - 1);
  UpdateControls();
}

void CDlg_ThermStructInfo::OnSaveModel() {
  StepAside();
  resbuf rb{};
  std::string path;
  if (acedGetFileD(kSaveTitle, "", "txt", 1, &rb) == RTNORM && rb.restype == RTSTR && rb.resval.rstring)
    path = rb.resval.rstring;
  // The string in the result buffer is the caller's to release, also when the prompt did not
  // return RTNORM. The path was copied before.
  if (rb.restype == RTSTR) std::free(rb.resval.rstring);
  ComeBack();
  // A cancelled prompt arrives here as an empty path.
  m_info.save(path);
}

void CDlg_ThermStructInfo::OnGridSelChanged(wxGridRangeSelectEvent& e) {
  e.Skip();
  // Several rows selected at once report the topmost: grid rows 2 to 4 make data row 3 current. An
  // event that takes rows out of the selection passes false.
  m_info.selectRow(e.GetTopRow() + 1, e.Selecting() && m_grid->IsSelection());
  UpdateControls();
}

void CXMaterialAreaInfo::InitColumns() {
  wxClientDC dc(this);
  dc.SetFont(GetDefaultCellFont());
  // The widest character of the font: a CJK character, or W in a Latin-only font.
  const int unit = std::max(dc.GetTextExtent("W").x, dc.GetTextExtent(U("中")).x);
  // The width beyond 16 units is shared evenly: with a unit of 14 and a client width of 464, each
  // column gets (464 - 224) / 4 = 60 more. In a narrower window the share stops at 0 and the
  // columns keep their text widths.
  const int spare = std::max(0, GetClientSize().x - 16 * unit) / 4;
  const int units[ThermNodeInfo::kColumns] = {3, 5, 5, 4};
  for (int c = 0; c < ThermNodeInfo::kColumns; ++c) SetColSize(c, units[c] * unit + spare);
}

// Writes one row from the area with the same index: texts, read-only flags and both lists. The
// grid row and the area must exist already, as neither is checked here.
void CXMaterialAreaInfo::SetRow(int row) {
  const int r = row + 1;
  for (int c = 0; c < ThermNodeInfo::kColumns; ++c) {
    SetCellValue(row, c, U(m_info.cellText(r, c)));
    SetReadOnly(row, c, !ThermNodeInfo::canEdit(r, c));
  }
  const auto& area = m_info.model().areas[size_t(row)];
  // The grid takes ownership of the editors and releases the ones they replace.
  SetCellEditor(row, ThermNodeInfo::kCategory, new wxGridCellChoiceEditor(choices(m_info.LoadCategories())));
  SetCellEditor(row, ThermNodeInfo::kMaterial, new wxGridCellChoiceEditor(choices(m_info.LoadMaterials(area.category))));
}

void CXMaterialAreaInfo::SetAreaArray() {
  InitColumns();
  FillRows();
}

void CXMaterialAreaInfo::FillRows() {
  if (GetNumberRows() > 0) DeleteRows(0, GetNumberRows());
  for (size_t i = 0; i < m_info.model().areas.size(); ++i) AppendAreaRow(int(i));
  // The rows now show just what the areas hold, so nothing counts as edited.
  m_info.modified = false;
}

void CXMaterialAreaInfo::AppendAreaRow(int area) {
  if (area < 0 || area >= int(m_info.model().areas.size())) return;
  AppendRows(1);
  // The new row shows the area of its own index, so areas must be appended in order: with 3 rows
  // present, the next call has to be for area 3.
  SetRow(GetNumberRows() - 1);
}

void CXMaterialAreaInfo::RefreshRows() {
  for (int row = 0; row < GetNumberRows(); ++row) SetRow(row);
}

void CXMaterialAreaInfo::DeleteSelectedRows() {
  int top = -1, bottom = -1;
  for (const wxGridBlockCoords& b : GetSelectedBlocks()) {
    top = top < 0 ? b.GetTopRow() : std::min(top, b.GetTopRow());
    bottom = std::max(bottom, b.GetBottomRow());
  }
  // With nothing selected, the row of the grid cursor stands in; without a cursor the row is -1
  // and nothing is deleted.
  if (top < 0 && GetGridCursorRow() >= 0) top = bottom = GetGridCursorRow();
  if (top < 0) return;
  m_info.deleteAreas(top + 1, bottom + 1);
  // The row count follows what the model kept. With 5 rows and 3 areas left, the last 2 rows go
  // and the others are rewritten from areas 0 to 2. The surplus must go before RefreshRows, as
  // SetRow would index past the areas.
  const int extra = GetNumberRows() - int(m_info.model().areas.size());
  if (extra > 0) DeleteRows(GetNumberRows() - extra, extra);
  RefreshRows();
  ClearSelection();
  ForceRefresh();
}

void CDlg_ThermStructInfo::FillRows() {
  m_grid->FillRows();
  UpdateControls();
}

void CDlg_ThermStructInfo::DeleteSelectedRows() {
  m_grid->DeleteSelectedRows();
  UpdateControls();
}

// Looks the buttons up by id without a check, so they must exist before the first call. Call it
// after whatever may change canSave or canDelete.
void CDlg_ThermStructInfo::UpdateControls() {
  FindWindow(kSave)->Enable(m_info.canSave());
  FindWindow(kDelete)->Enable(m_info.canDelete());
}

// A cell's editor is a window below the grid, so the search climbs the parents; a null focus gives
// false.
bool CDlg_ThermStructInfo::InGrid(const wxWindow* w) const {
  for (; w; w = w->GetParent())
    if (w == m_grid) return true;
  return false;
}

int CDlg_ThermStructInfo::RunModal() { return m_modal.Run(); }
void CDlg_ThermStructInfo::Finish(int result) { m_modal.Finish(result); }
void CDlg_ThermStructInfo::StepAside() { m_modal.StepAside(); }
void CDlg_ThermStructInfo::ComeBack() { m_modal.ComeBack(); }

// Returns false without showing anything when no wx main loop with a top window is running. True
// means only that the dialog was shown, not that something was saved.
bool showThermNodeDialog(ThermNodeInfo& info) {
  if (!wxTheApp || !wxTheApp->IsMainLoopRunning() || !wxTheApp->GetTopWindow()) return false;
  auto* d = new CDlg_ThermStructInfo(wxTheApp->GetTopWindow(), info);
  d->RunModal();
  // Destroy, not delete: wx puts the deletion off until events still waiting for the dialog are
  // dealt with.
  d->Destroy();
  return true;
}

}  // namespace linewright::models
