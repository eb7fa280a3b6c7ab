/*
 * Stores a grid as rows of cells, or, in virtual mode, asks a callback for the text and format of
 * a cell whenever they are read. The row and column counts size the stored cells; writes outside
 * them are ignored and reads outside them give defaults. Check states live in the stored cells in
 * both modes. Derived grids override the two edit hooks at the end to decide what may be edited
 * and where the text goes.
 */
#include "pylexlib/GridCtrl.h"

#include <algorithm>

namespace pylex::lib {

// Each row is cut or extended to the current column count, so the two counts may be set in either
// order. SetItemText and SetCellCheck index cells_ on the strength of this after testing the
// counts alone.
void CGridCtrl::SetRowCount(int rows) {
  rows_ = std::max(0, rows);
  cells_.resize(static_cast<std::size_t>(rows_));
  for (auto& r : cells_) r.resize(static_cast<std::size_t>(columns_));
}

void CGridCtrl::SetColumnCount(int columns) {
  columns_ = std::max(0, columns);
  for (auto& r : cells_) r.resize(static_cast<std::size_t>(columns_));
}

void CGridCtrl::SetColumnWidth(int column, int pixels) { widths_[column] = pixels; }

int CGridCtrl::GetColumnWidth(int column) const {
  auto it = widths_.find(column);
  return it == widths_.end() ? defWidth_ : it->second;
}

// Counts and widths go too, so a grid being rebuilt must set its counts again before it stores a
// text.
void CGridCtrl::DeleteAllItems() {
  cells_.clear();
  rows_ = columns_ = fixedRows_ = fixedColumns_ = 0;
  widths_.clear();
  selection_ = {};
  focus_ = {-1, -1};
}

// The pointer leads into cells_ and is good only until rows or columns change.
const CGridCtrl::Cell* CGridCtrl::Find(int row, int col) const {
  if (row < 0 || col < 0 || row >= static_cast<int>(cells_.size())) return nullptr;
  const auto& r = cells_[static_cast<std::size_t>(row)];
  return col < static_cast<int>(r.size()) ? &r[static_cast<std::size_t>(col)] : nullptr;
}

std::string CGridCtrl::GetCellText(int row, int col) const {
  if (row < 0 || col < 0 || row >= rows_ || col >= columns_) return {};
  if (virtual_) {
    GV_ITEM item;
    item.row = row;
    item.col = col;
    // A callback that returns false leaves the cell empty, even if it has already filled the item.
    if (callback_ && callback_(item)) return item.text;
    return {};
  }
  const Cell* c = Find(row, col);
  return c ? c->text : std::string();
}

unsigned CGridCtrl::GetCellFormat(int row, int col) const {
  if (virtual_) {
    GV_ITEM item;
    item.row = row;
    item.col = col;
    if (callback_ && callback_(item)) return item.format;
    return kFormatCentre;
  }
  const Cell* c = Find(row, col);
  return c ? c->format : kFormatCentre;
}

void CGridCtrl::SetItemText(int row, int col, const std::string& text, unsigned format) {
  if (row < 0 || col < 0 || row >= rows_ || col >= columns_) return;
  Cell& c = cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
  c.text = text;
  c.format = format;
}

void CGridCtrl::SetCellCheck(int row, int col, bool check) {
  if (row < 0 || col < 0 || row >= rows_ || col >= columns_) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].check = check;
}

const CGridCell* CGridCtrl::GetCell(int row, int col) const { return virtual_ ? nullptr : Find(row, col); }

bool CGridCtrl::IsCheckCell(int row, int col) const {
  const Cell* c = Find(row, col);
  return c && c->check;
}

// Has no effect until SetCellCheck has made the cell a check cell.
void CGridCtrl::SetCheck(int row, int col, bool on) {
  if (!IsCheckCell(row, col)) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].on = on;
}

bool CGridCtrl::GetCheck(int row, int col) const {
  const Cell* c = Find(row, col);
  return c && c->check && c->on;
}

// Appends at the bottom; without columns the heading is dropped, but the row is still counted.
int CGridCtrl::InsertRow(const std::string& heading) {
  SetRowCount(rows_ + 1);
  SetItemText(rows_ - 1, 0, heading);
  return rows_ - 1;
}

// Later rows move up by one, so several rows must be deleted from the bottom upwards.
void CGridCtrl::DeleteRow(int row) {
  if (row < 0 || row >= rows_) return;
  cells_.erase(cells_.begin() + row);
  --rows_;
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint, bool) {
  selection_ = {minRow, minCol, maxRow, maxCol};
  if (forceRepaint) Refresh();
}

int CGridCtrl::GetSelectedCount() const {
  if (!selection_.IsValid()) return 0;
  // Both ends are included: rows 2 to 4 and columns 1 to 3 give 3 * 3 = 9 cells.
  return (selection_.maxRow - selection_.minRow + 1) * (selection_.maxCol - selection_.minCol + 1);
}

bool CGridCtrl::OnEditCell(int row, int col) { return m_bEditable && !IsFixed(row, col) && !IsCheckCell(row, col); }

void CGridCtrl::OnEndEditCell(int, int, const std::string&) {}

}  // namespace pylex::lib
