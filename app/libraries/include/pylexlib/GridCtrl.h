#pragma once
// The table grid without a window: shape, fixed header row and column, cells (kept, or asked
// from a callback in virtual mode), check-box cells, selection and the focus cell, and the
// editing hooks the table editors override. The wx binding (GridkitWindow) draws it and feeds
// the user's edits back through OnEditCell / OnEndEditCell.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pylex::lib {

// Cell formats as DrawText flag sets: centred, or left-aligned.
inline constexpr unsigned kFormatCentre = 0x8005;
inline constexpr unsigned kFormatLeft = 0x8004;

// What the virtual-mode callback fills for one cell.
struct GV_ITEM {
  int row = 0;
  int col = 0;
  unsigned format = kFormatCentre;
  std::string text;
};

// A kept cell: its text and format, and whether it is a check box and checked.
struct CGridCell {
  std::string text;
  unsigned format = kFormatCentre;
  bool check = false;
  bool on = false;
};

struct CCellRange {
  int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
  bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
};

class CGridCtrl {
 public:
  CGridCtrl() = default;
  CGridCtrl(const CGridCtrl&) = delete;
  CGridCtrl& operator=(const CGridCtrl&) = delete;
  virtual ~CGridCtrl() = default;

  // Virtual mode: the grid keeps no texts and asks the callback for each cell it shows; the
  // callback answers true when it served the cell.
  using Callback = std::function<bool(GV_ITEM&)>;
  void SetVirtualMode(bool on) { virtual_ = on; }
  bool GetVirtualMode() const { return virtual_; }
  void SetCallbackFunc(Callback callback) { callback_ = std::move(callback); }

  void SetRowCount(int rows);
  void SetColumnCount(int columns);
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  void SetFixedRowCount(int n) { fixedRows_ = n; }
  void SetFixedColumnCount(int n) { fixedColumns_ = n; }
  int GetFixedRowCount() const { return fixedRows_; }
  int GetFixedColumnCount() const { return fixedColumns_; }
  void SetGridLines(int lines) { gridLines_ = lines; }
  void SetColumnWidth(int column, int pixels);
  int GetColumnWidth(int column) const;
  void SetDefCellWidth(int pixels) { defWidth_ = pixels; }
  // Widening to the window's width is the window's job; the flag tells it to.
  void ExpandColumnsToFit(bool expand = true) { expand_ = expand; }
  bool ExpandsColumns() const { return expand_; }

  void DeleteAllItems();
  void ResetScrollBars() {}
  void ResetSelectedRange() { selection_ = {}; }
  // The window repaints (and re-reads the shape); nothing without a window.
  void Refresh() { if (onRefresh) onRefresh(); }

  // The cell as the window shows it.
  std::string GetCellText(int row, int col) const;
  unsigned GetCellFormat(int row, int col) const;
  bool IsFixed(int row, int col) const { return row < fixedRows_ || col < fixedColumns_; }

  // Kept cells (outside virtual mode).
  void SetItemText(int row, int col, const std::string& text, unsigned format = kFormatCentre);
  void SetCellCheck(int row, int col, bool check);  // makes the cell a check box
  bool IsCheckCell(int row, int col) const;
  // The kept cell, or null (virtual mode, or a cell nothing was written to).
  const CGridCell* GetCell(int row, int col) const;
  void SetCheck(int row, int col, bool on);
  bool GetCheck(int row, int col) const;
  int InsertRow(const std::string& heading);  // appended last; answers its index
  void DeleteRow(int row);

  CCellRange GetSelectedCellRange() const { return selection_; }
  void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, bool forceRepaint = false,
                        bool selectCells = true);
  int GetSelectedCount() const;
  void SetFocusCell(int row, int col) { focus_ = {row, col}; }
  std::pair<int, int> GetFocusCell() const { return focus_; }
  // Scrolls the cell into view; the window does it once it shows the grid's current shape.
  void EnsureVisible(int row, int col) { visibleRequest_ = {row, col}; }
  // The cell EnsureVisible asked for ({-1, -1}: none), handed to the window once.
  std::pair<int, int> TakeVisibleRequest() { return std::exchange(visibleRequest_, {-1, -1}); }

  // The in-place editor may open on the cell (the window asks before it opens one).
  virtual bool OnEditCell(int row, int col);
  // An in-place edit ended with |text|; the base only repaints.
  virtual void OnEndEditCell(int row, int col, const std::string& text);
  // A check cell was clicked to |on|; the base sets it.
  virtual void OnCheckCell(int row, int col, bool on) { SetCheck(row, col, on); }

  // Members the program sets directly.
  bool m_bEditable = true;
  bool m_bSingleRowSelection = false;
  bool m_bEnableSelection = true;
  bool m_bListMode = false;
  // Maximum character width of the grid's font; the window sets it from its font.
  int m_maxCharWidth = 8;
  int m_clientWidth = 600;

  std::function<void()> onRefresh;

 private:
  using Cell = CGridCell;
  const Cell* Find(int row, int col) const;
  bool virtual_ = false;
  Callback callback_;
  int rows_ = 0, columns_ = 0, fixedRows_ = 0, fixedColumns_ = 0, gridLines_ = 0, defWidth_ = 60;
  bool expand_ = false;
  std::map<int, int> widths_;
  std::vector<std::vector<Cell>> cells_;  // kept cells by row
  CCellRange selection_;
  std::pair<int, int> focus_{-1, -1};
  std::pair<int, int> visibleRequest_{-1, -1};
};

}  // namespace pylex::lib
