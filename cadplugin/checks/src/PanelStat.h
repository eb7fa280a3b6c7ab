#pragma once
// The panel statistics table: labels read back from a drawing into records, sorted, merged,
// renumbered and edited, written back into the drawing, and exported as text or workbook.
#include <string>
#include <vector>

#include "PanelLabel.h"

namespace linewright::checks {

// Natural order of panel numbers: by the numbers their digit runs hold, then by text.
int compareNumbers(const std::string& a, const std::string& b);
// Panel order: length, then width (each within 0.001), then number; −1, 0 or 1.
int comparePanels(const PlateInfo& a, const PlateInfo& b);

// A cell range of the table (rows and columns of the grid, row 0 and column 0 the headers).
struct CellRange {
  int top = -1, left = -1, bottom = -1, right = -1;
  bool valid() const { return top >= 0 && left >= 0 && bottom >= top && right >= left; }
};

class PanelStatController {
 public:
  static constexpr const char* kSection = "CDlg_LBInfoStat";
  static constexpr int kColumns = 7;
  static const char* header(int column);

  std::vector<PlateInfo> records;
  LabelFormat format;
  bool merged = false;
  bool modified = false;        // the table differs from the drawing; OK writes it back
  bool keepGrips = false;       // "保持夹点"
  CellRange selection;          // the grid's selected cells
  AcDbObjectIdArray highlight;  // labels shown with grips

  // Reads the settings (label format) and the profile (keep-grips flag).
  void open();
  // Replaces the records by the labels among the entities (texts and paragraph texts).
  int extract(const AcDbObjectIdArray& ids);
  int ExtractFromModelSpace(AcDbDatabase* db);
  // What an extraction that found nothing says: what it looked for.
  std::string nothingFound() const;

  int rowCount() const { return int(records.size()) + 1; }
  std::string cellText(int row, int column) const;
  bool canEdit(int row, int column) const;
  // A new length, width or number; values that are no positive number or unchanged are refused.
  bool CommitCellEdit(int row, int column, const std::string& text);

  bool canSort() const { return selection.valid() && selection.left > 0; }
  void SortByColumn(int column);
  const char* mergeCaption() const { return merged ? "拆分" : "合并"; }
  const char* extractCaption() const { return records.empty() ? "提取" : "重新提取"; }
  bool MergeOrSplit();  // true when something was merged or split

  // Renumbering from the two top rows of the selection down to its bottom row.
  bool canNumber() const;
  bool ApplyNumbering();

  // A new format: every record's label text follows it.
  void ChangeFormat(const std::string& newFormat);
  bool canExport() const { return !records.empty(); }
  bool canAccept() const { return modified; }

  // Highlight of the selected rows' labels; the first record whose label is the entity.
  void HighlightSelectedRows(bool on);
  // The view on the highlighted labels (a single one with a wide margin).
  void ZoomToHighlighted() const;
  // A record found by a pick: its label and merged labels highlighted and in view, its row the
  // selection.
  void showRecord(int record);
  int recordOfLabel(const AcDbObjectId& id) const;

  // Writes every changed label into the drawing in one transaction: all or none.
  bool WriteChangedLabels(AcDbDatabase* db);
  // OK and Cancel: the keep-grips flag stored, grips cleared unless kept; OK writes back.
  bool accept(AcDbDatabase* db);
  void cancel();

  // Exports: a text file and a workbook (.xlsx). The previous file is kept when one cannot
  // be written; false with the reason in *error.
  std::string ExportText() const;
  bool exportTextFile(const std::string& path, std::string* error) const;
  bool ExportWorkbook(const std::string& path, std::string* error) const;

  // ---- numbering learnt from two numbers ----
  bool LearnNumbering(int topRow);
  std::string MakeNumber(int offset) const;

 private:
  void FormatPlateLabel(PlateInfo& p);
  // A label entity given its new text in the transaction (a TEXT its string, an MTEXT its contents).
  static void SetLabelText(AcDbTransactionManager* tm, const AcDbObjectId& id, const std::string& text);
  std::string m_prefix, m_suffix;
  double m_start = 0, m_step = 0;
  int m_width = 0;
};

void panelStatCommand();  // STATLBWORD

}  // namespace linewright::checks
