/*
 * Two wxGrid tables for the nodes and the elements of one member model, with every edit judged by
 * a shared CMemberModelEditor. The constructor makes the grids with columns and handlers but no
 * rows; ShowModel fills the rows, so it has to run before anything shows and again when nodes or
 * elements are added or removed. An edit is caught before the cell takes it, handed to the editor,
 * and then kept or vetoed. The handlers hold this object and the editor by address, so both must
 * live as long as the grids can send events.
 */
#include "MemberModelGrids.h"

#include <wx/grid.h>
#include <wx/stattext.h>

namespace pylex::adaptors {

namespace modelgrid {

wxArrayString Choices(const std::vector<std::string>& names) {
  wxArrayString out;
  for (const auto& n : names) out.Add(W(n));
  return out;
}

int IndexOf(const std::vector<std::string>& names, const wxString& text) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (W(names[i]) == text) return static_cast<int>(i);
  return 0;
}

void ClearRows(wxGrid* grid, int rows) {
  // Deleting the rows also drops their editors, read-only marks and colours, so a lock on an old
  // row cannot carry over to a new one.
  if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
  grid->AppendRows(rows);
}

void MarkReadOnly(wxGrid* grid, int row, int col) {
  grid->SetReadOnly(row, col);
  grid->SetCellBackgroundColour(row, col, wxColour(235, 235, 235));
}

void Answer(bool ok, const CMemberModelEditor& model, wxStaticText* message, wxGridEvent& e) {
  if (message) message->SetLabel(ok ? wxString() : W(model.Message()));
  if (!ok) e.Veto();
}

}  // namespace modelgrid

using namespace modelgrid;

CMemberModelGridsWx::CMemberModelGridsWx(wxWindow* parent, CMemberModelEditor& model, wxStaticText* message)
    : model_(model), message_(message) {
  nodes_ = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(420, 200));
  nodes_->CreateGrid(0, 4);
  const char* nodeHeads[] = {"位置(m)", "X方向", "Y方向", "转动方向"};
  for (int c = 0; c < 4; ++c) nodes_->SetColLabelValue(c, W(nodeHeads[c]));
  elements_ = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxSize(420, 160));
  elements_->CreateGrid(0, 3);
  const char* elementHeads[] = {"起点", "终点", "杆件类型"};
  for (int c = 0; c < 3; ++c) elements_->SetColLabelValue(c, W(elementHeads[c]));
  elements_->SetColSize(2, 180);

  // The CHANGING event carries the new text while the cell still holds the old one, so a veto is
  // enough to keep the old value.
  nodes_->Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
    const int row = e.GetRow();
    const wxString text = e.GetString();
    bool ok = true;
    if (e.GetCol() == 0) {
      double at = 0;
      ok = text.ToDouble(&at) && model_.SetNodePosition(row, at);
    } else {
      // Columns 1 to 3 are restraints 0 to 2, so an edit in column 3 sets restraint 2. Name 1
      // means fixed, as in ShowModel.
      ok = model_.SetRestraint(row, e.GetCol() - 1, IndexOf(CMemberModelEditor::FixNames(), text) == 1);
    }
    Answer(ok, model_, message_, e);
  });
  elements_->Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
    // The index comes from the full name list, not from the offered choices, because ShowModel
    // reads a kind as an index into that same list.
    const bool ok = model_.SetElementKind(e.GetRow(), IndexOf(CMemberModelEditor::ElementTypeNames(), e.GetString()));
    Answer(ok, model_, message_, e);
  });
}

void CMemberModelGridsWx::ShowModel() {
  const auto& m = model_.Model();
  ClearRows(nodes_, static_cast<int>(m.nodes.size()));
  const auto& fix = CMemberModelEditor::FixNames();
  for (int r = 0; r < static_cast<int>(m.nodes.size()); ++r) {
    const auto& n = m.nodes[static_cast<std::size_t>(r)];
    nodes_->SetRowLabelValue(r, wxString::Format("n%d", r));
    nodes_->SetCellValue(r, 0, wxString::Format("%g", model_.Position(r)));
    if (!model_.CanMoveNode(r)) MarkReadOnly(nodes_, r, 0);
    const int flags[] = {n.fixX, n.fixY, n.fixR};
    for (int c = 0; c < 3; ++c) {
      // The grid takes ownership of the editor it is given, so each cell gets a new one.
      nodes_->SetCellEditor(r, c + 1, new wxGridCellChoiceEditor(Choices(fix)));
      nodes_->SetCellValue(r, c + 1, W(fix[flags[c] ? 1 : 0]));
    }
  }
  ClearRows(elements_, static_cast<int>(m.elements.size()));
  const auto& kinds = CMemberModelEditor::ElementTypeNames();
  const wxArrayString offered = Choices(model_.ElementChoices());
  for (int r = 0; r < static_cast<int>(m.elements.size()); ++r) {
    const auto& e = m.elements[static_cast<std::size_t>(r)];
    elements_->SetCellValue(r, 0, wxString::Format("n%d", e.start));
    elements_->SetCellValue(r, 1, wxString::Format("n%d", e.end));
    for (int c = 0; c < 2; ++c) MarkReadOnly(elements_, r, c);
    elements_->SetCellEditor(r, 2, new wxGridCellChoiceEditor(offered));
    // A kind outside the name list shows as its bare number instead of reading past the end.
    const bool known = e.kind >= 0 && e.kind < static_cast<int>(kinds.size());
    elements_->SetCellValue(r, 2, known ? W(kinds[static_cast<std::size_t>(e.kind)]) : wxString::Format("%d", e.kind));
  }
  if (message_) message_->SetLabel("");
}

}  // namespace pylex::adaptors
