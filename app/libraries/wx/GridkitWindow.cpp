/*
 * Shows a CGridCtrl model in a wxGrid through a table adapter that holds no cell data of its own.
 * Painting pulls texts, check states and attributes from the model, while typed values, check
 * clicks and the selection are pushed back to it. Changes in the model return through onRefresh,
 * which queues Sync to correct the row count, selection, widths and scroll position. The window
 * keeps only a reference, and even its destructor writes to the model, so the model must outlive
 * it.
 */
#include "GridkitWindow.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace pylex::lib {

namespace {
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }
}  // namespace

// The model seen through wxGrid's table interface: grid cell (r, c) is model cell (r + 1, c + 1).
class CGridkitWindow::Table : public wxGridTableBase {
 public:
  explicit Table(CGridCtrl& model) : model_(model) {}
  // A model with 0 rows and 1 fixed row gives 0 here, not -1.
  int GetNumberRows() override { return std::max(0, model_.GetRowCount() - model_.GetFixedRowCount()); }
  int GetNumberCols() override { return std::max(0, model_.GetColumnCount() - model_.GetFixedColumnCount()); }
  // The offset is read on each call, so a model without fixed rows maps grid row 0 to model row 0.
  int R(int row) const { return row + model_.GetFixedRowCount(); }
  int C(int col) const { return col + model_.GetFixedColumnCount(); }

  wxString GetValue(int row, int col) override {
    if (model_.IsCheckCell(R(row), C(col))) return model_.GetCheck(R(row), C(col)) ? "1" : "";
    return W(model_.GetCellText(R(row), C(col)));
  }
  void SetValue(int row, int col, const wxString& value) override {
    model_.OnEndEditCell(R(row), C(col), U(value));
  }
  wxString GetTypeName(int row, int col) override {
    return model_.IsCheckCell(R(row), C(col)) ? wxString(wxGRID_VALUE_BOOL) : wxString(wxGRID_VALUE_STRING);
  }
  // Answering yes for the bool type makes wxGrid's check renderer use GetValueAsBool instead of
  // parsing the text.
  bool CanGetValueAs(int row, int col, const wxString& type) override { return type == GetTypeName(row, col); }
  bool GetValueAsBool(int row, int col) override { return model_.GetCheck(R(row), C(col)); }
  wxString GetRowLabelValue(int row) override {
    return model_.GetFixedColumnCount() ? W(model_.GetCellText(R(row), 0)) : wxString();
  }
  wxString GetColLabelValue(int col) override {
    return model_.GetFixedRowCount() ? W(model_.GetCellText(0, C(col))) : wxString();
  }
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
    // The new attribute's single reference passes to the grid, which releases it; it must not be
    // deleted or shared here.
    auto* attr = new wxGridCellAttr;
    const unsigned format = model_.GetCellFormat(R(row), C(col));
    attr->SetAlignment((format & 1u) ? wxALIGN_CENTRE : wxALIGN_LEFT, wxALIGN_CENTRE);
    // Check cells change by a click, not through an editor.
    if (model_.IsCheckCell(R(row), C(col)) || !model_.OnEditCell(R(row), C(col))) attr->SetReadOnly(true);
    return attr;
  }
  // The grid may not change the shape of the table: rows come and go in the model, and Sync
  // reports them.
  bool InsertRows(size_t, size_t) override { return false; }
  bool AppendRows(size_t) override { return false; }
  bool DeleteRows(size_t, size_t) override { return false; }

 private:
  CGridCtrl& model_;
};

CGridkitWindow::CGridkitWindow(wxWindow* parent, CGridCtrl& model, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_SUNKEN), model_(model) {
  model_.m_maxCharWidth = std::max(1, GetCharWidth() * 2);
  model_.m_clientWidth = GetClientSize().GetWidth();
  table_ = new Table(model_);
  // True hands the table to wxGrid, which deletes it; table_ is only a borrowed pointer.
  SetTable(table_, true, model_.m_bSingleRowSelection ? wxGridSelectRows : wxGridSelectCells);
  EnableDragRowSize(false);
  SetColLabelSize(GetCharHeight() + 8);
  SetDefaultRowSize(GetCharHeight() + 6);
  HideCellEditControl();
  model_.onRefresh = [this] {
    // Edits arrive from inside the grid's own editing: repaint when it is done.
    CallAfter([this] { Sync(); });
  };
  // A toggled check cell returns without Skip, so wxGrid neither moves its cursor nor changes the
  // selection for that click.
  Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
    const int r = e.GetRow() + model_.GetFixedRowCount(), c = e.GetCol() + model_.GetFixedColumnCount();
    if (model_.IsCheckCell(r, c) && model_.m_bEditable) {
      model_.OnCheckCell(r, c, !model_.GetCheck(r, c));
      ForceRefresh();
      if (onChanged) onChanged();
      return;
    }
    e.Skip();
  });
  auto selected = [this](wxEvent& e) {
    e.Skip();
    if (syncing_) return;
    // wxGrid sends the cell event before it moves the cursor, so the position is read only after
    // the event is finished.
    CallAfter([this] {
      if (syncing_) return;
      const int fr = model_.GetFixedRowCount(), fc = model_.GetFixedColumnCount();
      wxGridBlocks blocks = GetSelectedBlocks();
      // The model takes one rectangle, so separate blocks are merged into their bounds, with -1
      // meaning none yet. Blocks on rows 2-3 and 6 give 2-6, which with one fixed row is 3-7 in
      // the model.
      int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
      for (const wxGridBlockCoords& b : blocks) {
        minRow = minRow < 0 ? b.GetTopRow() : std::min(minRow, b.GetTopRow());
        minCol = minCol < 0 ? b.GetLeftCol() : std::min(minCol, b.GetLeftCol());
        maxRow = std::max(maxRow, b.GetBottomRow());
        maxCol = std::max(maxCol, b.GetRightCol());
      }
      // Without a selected block, the cursor's cell counts as a range of one cell.
      if (minRow < 0) {
        const int r = GetGridCursorRow(), c = GetGridCursorCol();
        if (r >= 0 && c >= 0) minRow = maxRow = r, minCol = maxCol = c;
      }
      if (minRow >= 0) model_.SetSelectedRange(minRow + fr, minCol + fc, maxRow + fr, maxCol + fc);
      else model_.ResetSelectedRange();
      if (onChanged) onChanged();
    });
  };
  Bind(wxEVT_GRID_SELECT_CELL, [selected](wxGridEvent& e) { selected(e); });
  Bind(wxEVT_GRID_RANGE_SELECTED, [selected](wxGridRangeSelectEvent& e) { selected(e); });
  Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
    e.Skip();
    if (onChanged) CallAfter([this] { if (onChanged) onChanged(); });
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // Queued so that wxGrid has laid itself out and FitColumns reads the new client width.
    CallAfter([this] { FitColumns(); });
  });
  Sync();
}

// The callback captures this window, so it must not stay in a model that lives longer.
CGridkitWindow::~CGridkitWindow() { model_.onRefresh = nullptr; }

void CGridkitWindow::FitColumns() {
  SetRowLabelSize(std::max(model_.GetColumnWidth(0), GetCharWidth() * 4));
  const int n = GetNumberCols();
  // Also protects the division by n below.
  if (n <= 0) return;
  if (!model_.ExpandsColumns()) {
    for (int c = 0; c < n; ++c) SetColSize(c, model_.GetColumnWidth(c + model_.GetFixedColumnCount()));
    return;
  }
  // Each column as wide as its header and the texts of the first rows, then the spare width
  // shared out.
  std::vector<int> widths(static_cast<std::size_t>(n));
  int total = 0;
  wxClientDC dc(GetGridColLabelWindow());
  // Only the first 40 rows are measured, which bounds the work on a long table; a wider text
  // further down may be cut.
  const int rows = std::min(GetNumberRows(), 40);
  for (int c = 0; c < n; ++c) {
    dc.SetFont(GetLabelFont());
    int w = dc.GetTextExtent(GetColLabelValue(c)).GetWidth();
    dc.SetFont(GetDefaultCellFont());
    for (int r = 0; r < rows; ++r) w = std::max(w, dc.GetTextExtent(GetCellValue(r, c)).GetWidth());
    widths[static_cast<std::size_t>(c)] = std::min(w, GetCharWidth() * 40) + 16;
    total += widths[static_cast<std::size_t>(c)];
  }
  const int client = GetGridWindow()->GetClientSize().GetWidth();
  // With 500 pixels of client width, a total of 440 and 4 columns, each gets 15 more. When the
  // texts need more than the window has, the spare is 0 and the grid scrolls.
  const int spare = std::max(0, client - total) / n;
  BeginBatch();
  for (int c = 0; c < n; ++c) SetColSize(c, widths[static_cast<std::size_t>(c)] + spare);
  EndBatch();
}

void CGridkitWindow::Sync() {
  // While this is set, selection events caused by the steps below are not written back to the
  // model.
  syncing_ = true;
  // wxGrid keeps its own row count: tell it what the model has now.
  const int rows = table_->GetNumberRows();
  const int shown = wxGrid::GetNumberRows();
  BeginBatch();
  if (rows > shown) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - shown);
    ProcessTableMessage(m);
  } else if (rows < shown) {
    // With 8 rows in the model and 10 shown, 2 are removed at position 8. Cutting at the end is
    // enough whichever record went, because the cells are read anew when repainted.
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, shown - rows);
    ProcessTableMessage(m);
  }
  EndBatch();
  const CCellRange sel = model_.GetSelectedCellRange();
  // A selection lying wholly in model row 0 has no counterpart among the grid's cells when that
  // row is the header.
  if (!sel.IsValid() || (sel.minRow == 0 && sel.maxRow == 0)) ClearSelection();
  FitColumns();
  // A row the model asked to be seen (a new code appended at the bottom) is scrolled to.
  const auto [row, col] = model_.TakeVisibleRequest();
  // The row count was corrected above, so a row just appended already exists in the grid; fixed
  // rows and rows past the end are ignored.
  if (row >= model_.GetFixedRowCount() && row < model_.GetRowCount())
    MakeCellVisible(row - model_.GetFixedRowCount(), std::max(0, col - model_.GetFixedColumnCount()));
  ForceRefresh();
  syncing_ = false;
}

}  // namespace pylex::lib
