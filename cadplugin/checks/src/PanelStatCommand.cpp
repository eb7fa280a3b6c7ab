// STATLBWORD on the command line: the statistics table's buttons as keywords, so that the
// command runs from a script as well as for a user typing.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CheckUtil.h"
#include "SpaceWalked.h"
#include "PanelStat.h"
#include "arx/AcDbEntities.h"

namespace linewright::checks {

namespace {

// rowCount includes the heading row, so an empty table still prints its headings.
void listTable(const PanelStatController& c) {
  for (int row = 0; row < c.rowCount(); ++row) {
    std::string line = "\n";
    for (int col = 0; col < PanelStatController::kColumns; ++col) line += (col ? "\t" : "") + c.cellText(row, col);
    say(line);
  }
}

void reportExport(bool ok, const std::string& error, const char* failure) {
  if (ok) {
    say("\n数据文件导出完成!");
    return;
  }
  say(std::string("\n") + failure + " " + error);
  ArxEditor::instance().reportFailure(error);
}

// Ends when a listed label is picked or the pick is given up; a text outside the table is asked
// for again. Giving up rebuilds the highlight from the selection, which the first call had
// cleared.
void locate(PanelStatController& c) {
  c.HighlightSelectedRows(false);
  while (true) {
    AcDbObjectId id;
    if (pickText("\n请选择文本: ", "所选不是文本", id) != RTNORM || id.isNull()) {
      c.HighlightSelectedRows(true);
      c.ZoomToHighlighted();
      return;
    }
    int r = c.recordOfLabel(id);
    if (r < 0) {
      say("\n选择文本不在列表中,请重新选择!");
      continue;
    }
    c.showRecord(r);
    say("\n第 " + std::to_string(r + 1) + " 行: " + c.records[size_t(r)].text);
    return;
  }
}

// The texts of the model space, or those the user selects, as the table's records.
void extractRecords(PanelStatController& c, const std::string& k) {
  int n = 0;
  if (k == "Extract") {
    LWRAPI::TellModelSpaceWalked(acdbCurDwg());
    n = c.ExtractFromModelSpace(acdbCurDwg());
  } else {
    // acutRelRb as the deleter releases the filter list on the early return as well.
    std::unique_ptr<resbuf, int (*)(resbuf*)> f(typeFilter({"TEXT", "MTEXT"}), acutRelRb);
    AcDbObjectIdArray ids;
    // Grips go before the user selects. If nothing is selected, the records stay but the highlight
    // remains off.
    c.HighlightSelectedRows(false);
    if (selectEntities("\n请选择文本实体: ", "移出", f.get(), ids) != RTNORM || ids.empty()) {
      say("\n没有选择文本, 表格未变。");
      return;
    }
    n = c.extract(ids);
  }
  if (n == 0) say("\n" + c.nothingFound());
  else say("\n共提取 " + std::to_string(n) + " 条板材记录。");
}

// A range of cells typed as rows and columns, highlighted in the drawing.
void selectCells(PanelStatController& c) {
  std::string s;
  if (!askString("\n选择单元格 上行,左列,下行,右列: ", s)) return;
  CellRange r;
  // All four integers are required, and valid refuses negative values or a bottom or right before
  // its opposite.
  if (std::sscanf(s.c_str(), "%d,%d,%d,%d", &r.top, &r.left, &r.bottom, &r.right) != 4 || !r.valid()) {
    say("\n需要四个以逗号分开的整数。");
    return;
  }
  // Cleared before the selection changes, because HighlightSelectedRows(true) reuses a list that
  // is not empty.
  c.HighlightSelectedRows(false);
  c.selection = r;
  // A range starting in the heading row highlights nothing but still serves to choose a column:
  // 0,1,0,1 followed by Sort orders by length. Rows past the last record are skipped by the
  // highlighting.
  if (r.top >= 1 && r.top <= int(c.records.size())) c.HighlightSelectedRows(true), c.ZoomToHighlighted();
}

// A cell's new value: only lengths, widths and numbers are edited.
void editCell(PanelStatController& c) {
  std::string s, text;
  int row = 0, col = 0;
  if (!askString("\n单元格 行,列: ", s) || std::sscanf(s.c_str(), "%d,%d", &row, &col) != 2) return;
  if (!c.canEdit(row, col)) {
    say("\n只能修改长、宽和编号。");
    return;
  }
  if (!askString("\n新值: ", text)) return;
  if (!c.CommitCellEdit(row, col, text)) say("\n值未改变: " + c.cellText(row, col));
}

// The table to a text file or a workbook.
void exportTable(PanelStatController& c, const std::string& k) {
  if (!c.canExport()) {
    say("\n没有板材数据可导出。");
    return;
  }
  std::string path, error;
  if (!askString(k == "Text" ? "\n保存板材数据文件 <板材数据.txt>: " : "\n保存板材数据文件 <板材数据.xlsx>: ", path))
    return;
  if (path.empty()) path = k == "Text" ? "板材数据.txt" : "板材数据.xlsx";
  // The error string is passed by reference, so reportExport reads the reason the export has just
  // stored in it.
  if (k == "Text") reportExport(c.exportTextFile(path, &error), error, "数据文件创建失败!请检查!");
  else reportExport(c.ExportWorkbook(path, &error), error, "数据EXCEL文件创建失败!请检查!");
}

}  // namespace

void panelStatCommand() {
  PanelStatController c;
  c.open();
  say("\n铝板统计 格式: " + c.format.format());
  while (true) {
    // Built anew on each pass, since the record count, both captions and the grip flag change with
    // the commands.
    std::string prompt = "\n铝板统计 (" + std::to_string(c.records.size()) + " 条) [" + c.extractCaption() +
                         "(F)/选择提取(X)/选择单元格(R)/排序(S)/" + c.mergeCaption() +
                         "(M)/智能编号(I)/修改(E)/设置(N)/导出(O)/导出到Excel(W)/查找定位(L)/列表(T)/保持夹点(K)=" +
                         (c.keepGrips ? "是" : "否") + "/确定(Y)/取消(Q)] <取消>: ";
    std::string k;
    // The letters before the underscore are what the user types, the words after it what the code
    // below compares, paired by position: F is Extract, E is Edit, O is Text and W is Excel.
    if (!askKeyword(prompt, "F X R S M I E N O W L T K Y Q _ Extract Pick Rows Sort Merge Number Edit Format Text Excel "
                            "Locate List Keep OK Cancel", k)) {
      c.cancel();
      return;
    }
    if (k.empty()) k = "Cancel";
    if (k == "Cancel") {
      c.cancel();
      return;
    }
    if (k == "OK") {
      // With nothing modified the loop goes on, so an unchanged table is left through Cancel.
      if (!c.canAccept()) {
        say("\n表格没有修改。");
        continue;
      }
      c.accept(acdbCurDwg());
      return;
    }
    if (k == "Extract" || k == "Pick") {
      extractRecords(c, k);
    } else if (k == "Rows") {
      selectCells(c);
    } else if (k == "Sort") {
      // The leftmost selected column is the sort key, and column 0 is refused because it just
      // shows the row's position.
      if (!c.canSort()) say("\n请先选择排序所依据的列。");
      else c.SortByColumn(c.selection.left);
    } else if (k == "Merge") {
      c.MergeOrSplit();
      say(std::string("\n") + (c.merged ? "已合并" : "未合并") + ", " + std::to_string(c.records.size()) + " 条记录。");
    } else if (k == "Number") {
      if (!c.canNumber()) say("\n请在一列中选择三行以上。");
      else if (!c.ApplyNumbering()) say("\n前两行的编号只能在数字部分不同。");
    } else if (k == "Edit") {
      editCell(c);
    } else if (k == "Format") {
      // Starts from the current format, so canAccept can tell an unchanged answer from a new one.
      FormatSettingController f(c.format.format());
      say(std::string("\n") + FormatSettingController::hint());
      if (!askString("\n格式: ", f.edit)) continue;
      if (!f.canAccept()) say("\n格式未改变或不可接受。");
      else c.ChangeFormat(f.edit);
    } else if (k == "Text" || k == "Excel") {
      exportTable(c, k);
    } else if (k == "Locate") {
      if (c.records.empty()) say("\n没有板材记录。");
      else locate(c);
    } else if (k == "List") {
      listTable(c);
    } else if (k == "Keep") {
      // Changes the flag alone; accept or cancel stores it in the profile and acts on it.
      c.keepGrips = !c.keepGrips;
    }
  }
}

}  // namespace linewright::checks
