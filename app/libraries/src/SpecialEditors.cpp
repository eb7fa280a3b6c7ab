/*
 * Edits two things in record sets detached from the database: the design codes, and the thermal
 * materials grouped by category. The code grid copies records into stored cells, writes each
 * accepted edit to the record set and keeps a new-entry row at the bottom. In the thermal dialog
 * the selected category filters the materials, and categories not saved yet carry negative ids
 * that saving replaces. Loading must come before editing, and nothing reaches the database until a
 * save writes it in one transaction.
 */
#include "pylexlib/SpecialEditors.h"

#include <pylex/Messages.h>
#include <toolbase/Trim.h>

#include <cmath>
#include <ctime>

namespace pylex::lib {

// ---------------------------------------------------------------------------------------------
const char* const CGridkitCodeStandard::kHeaders[kColumns] = {
    "序号",     "标准名",   "标准号",   "发布年份", "框式幕墙", "石材幕墙", "金属幕墙", "全玻幕墙",
    "点式幕墙", "索网",     "索桁架",   "门窗",     "雨篷",     "采光顶",   "百叶",     "热工"};

namespace {

// Gives -1 when the clock cannot be read; NewRecordProblem then holds the new row back until a
// year is typed.
int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local)) return -1;
  return local.tm_year + 1900;
}

std::string Field(CADOEXRecordset& rs, const char* name) {
  std::string v;
  rs.GetFieldValue(name, v);
  return v;
}

unsigned long Word(CADOEXRecordset& rs) {
  unsigned long v = 0;
  rs.GetFieldValue("OPERWORD", v);
  return v;
}

}  // namespace

CGridkitCodeStandard::CGridkitCodeStandard() {
  InitGrid();
  ResetNewRecord();
  modified_ = false;
}

// The full word starts a new code with its kinds of work all ticked, so the user clears those that
// do not apply.
void CGridkitCodeStandard::ResetNewRecord() {
  newName.clear();
  newNumber.clear();
  newYear = CurrentYear();
  newWord = 0xFFFF;
}

void CGridkitCodeStandard::InitGrid() {
  DeleteAllItems();
  SetVirtualMode(false);
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  SetRowCount(1);
  SetColumnCount(kColumns);
  static const double factors[kColumns] = {2.5, 18, 8, 4, 4, 4, 4, 4, 4, 2.5, 3.5, 2.5, 2.5, 3.5, 2.5, 2.5};
  const int w = m_maxCharWidth;
  // The factors below add up to 72 character widths; what the window has beyond that is shared
  // equally among the columns. With w = 8, a client width of 736 and 16 columns, spare is (736 -
  // 576) / 16 = 10, and the name column gets 10 + 18 * 8 = 154 pixels.
  const int spare = std::max(0, m_clientWidth - 72 * w) / kColumns;
  SetDefCellWidth(spare + 3 * w);
  for (int c = 0; c < kColumns; ++c) {
    SetColumnWidth(c, static_cast<int>(spare + factors[c] * w));
    SetItemText(0, c, kHeaders[c]);
  }
  ExpandColumnsToFit(true);
  m_bListMode = false;
  m_bSingleRowSelection = false;
  m_bEnableSelection = true;
}

// Bit 0 belongs to column kFirstKind, bit 1 to the next: a word of 5 ticks the first and third
// kinds. The cell must become a check cell first, or SetCheck would ignore it.
void CGridkitCodeStandard::SetRowChecks(int row, unsigned word) {
  for (int c = kFirstKind; c < kColumns; ++c) {
    SetCellCheck(row, c, true);
    SetCheck(row, c, (word >> (c - kFirstKind)) & 1u);
  }
}

// The grid keeps the bare pointer, so the record set must be unbound with null before it is
// destroyed. Binding rebuilds the rows and clears the modified flag.
void CGridkitCodeStandard::BindRecordset(CADOEXRecordset* rs, bool editable) {
  rs_ = rs;
  m_bEditable = editable;
  if (!rs) {
    SetRowCount(1);
    SetColumnCount(kColumns);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    SetGridLines(3);
    modified_ = false;
    return;
  }
  InitGrid();
  SetGridLines(3);
  FillRows();
  SetColumnWidth(0, 3 * m_maxCharWidth);
  modified_ = false;
}

// Expects the grid to hold only its header row, as InitGrid leaves it, so that record i lands in
// row i + 1.
void CGridkitCodeStandard::FillRows() {
  const int n = RecordCount();
  for (int i = 0; i < n; ++i) {
    rs_->GotoRecord(i);
    const int row = InsertRow(std::to_string(i + 1));
    SetItemText(row, 1, Field(*rs_, "CODENAME"), kFormatLeft);
    SetItemText(row, 2, Field(*rs_, "CODENUMBER"), kFormatLeft);
    SetItemText(row, 3, Field(*rs_, "CODEYEAR"));
    SetRowChecks(row, static_cast<unsigned>(Word(*rs_)));
  }
  if (m_bEditable) AppendRow();
}

// The heading is taken before the row is inserted: a header and three records give the count 4,
// which is the number of the new row. Selection and focus are put back at the end, so the user
// keeps his place.
void CGridkitCodeStandard::AppendRow() {
  const CCellRange selection = GetSelectedCellRange();
  const auto focus = GetFocusCell();
  const int row = InsertRow(std::to_string(GetRowCount()));
  SetItemText(row, 1, newName, kFormatLeft);
  SetItemText(row, 2, newNumber, kFormatLeft);
  SetItemText(row, 3, std::to_string(newYear));
  SetRowChecks(row, newWord);
  EnsureVisible(row, 0);
  SetSelectedRange(selection.minRow, selection.minCol, selection.maxRow, selection.maxCol);
  SetFocusCell(focus.first, focus.second);
}

void CGridkitCodeStandard::RefreshRows() {
  const int n = RecordCount();
  // Besides the records there are the header and, when editable, the new-entry row. With any other
  // count records and rows would not correspond, so nothing is rewritten.
  if (GetRowCount() != n + (m_bEditable ? 2 : 1)) return;
  for (int i = 0; i < n; ++i) {
    rs_->GotoRecord(i);
    SetItemText(i + 1, 1, Field(*rs_, "CODENAME"), kFormatLeft);
    SetItemText(i + 1, 2, Field(*rs_, "CODENUMBER"), kFormatLeft);
    SetItemText(i + 1, 3, Field(*rs_, "CODEYEAR"));
    SetRowChecks(i + 1, static_cast<unsigned>(Word(*rs_)));
  }
  Refresh();
}

// The check columns are not typed into; their changes come through OnCheckCell.
bool CGridkitCodeStandard::OnEditCell(int row, int col) { return m_bEditable && rs_ && row > 0 && col >= 1 && col <= 3; }

// Looks for an exact match in all records, including the one being edited, so a caller must first
// rule out that the text is unchanged. The current record is restored afterwards because callers
// are in the middle of working on it.
std::string CGridkitCodeStandard::FindConflict(const std::string& text, int column) const {
  if (!rs_ || (column != 1 && column != 2)) return {};
  const char* field = column == 1 ? "CODENAME" : "CODENUMBER";
  const long keep = rs_->GetAbsolutePosition();
  std::string found;
  for (long i = 0; i < rs_->GetRecordCount() && found.empty(); ++i) {
    rs_->GotoRecord(i);
    if (Field(*rs_, field) == text)
      found = std::string("已有") + (column == 1 ? "「标准名」" : "「标准号」") + "为「" + text + "」的规范(第" +
              std::to_string(i + 1) + "行)";
  }
  if (keep >= 0) rs_->GotoRecord(keep);
  return found;
}

// Reports the first problem only, in column order. The earliest year accepted is 1981.
std::string CGridkitCodeStandard::NewRecordProblem() const {
  if (newName.empty()) return "「标准名」不能为空";
  if (auto c = FindConflict(newName, 1); !c.empty()) return c;
  if (newNumber.empty()) return "「标准号」不能为空";
  if (auto c = FindConflict(newNumber, 2); !c.empty()) return c;
  if (newYear <= 1980) return "「发布年份」必须晚于1980年";
  return {};
}

// Rows 1 to n are records and row n + 1 is the new entry: with three records, row 4 is the new
// one. A refused value leaves the stored one alone and puts the reason in refusal_, as does a
// database error.
void CGridkitCodeStandard::OnEndEditCell(int row, int col, const std::string& text) {
  refusal_.clear();
  const int n = RecordCount();
  try {
    if (rs_ && m_bEditable && row >= 1 && row <= n && rs_->GotoRecord(row - 1)) {
      if (col == 1 || col == 2) {
        const char* field = col == 1 ? "CODENAME" : "CODENUMBER";
        const std::string t(toolbase::Trim(text));
        if (t.empty()) {
          refusal_ = col == 1 ? "「标准名」不能为空" : "「标准号」不能为空";
        } else if (t != Field(*rs_, field)) {
          refusal_ = FindConflict(t, col);
          // The search has moved through the record set, so the edited record is made current
          // again before it is written.
          if (refusal_.empty() && rs_->GotoRecord(row - 1)) {
            rs_->Edit();
            rs_->SetFieldValue(field, CADOValue(t));
            rs_->Update();
            modified_ = true;
          }
        }
      } else if (col == 3) {
        const auto year = ReadNumber(text);
        if (!year || *year != std::trunc(*year)) {
          refusal_ = "「发布年份」必须是整数年份: 「" + text + "」";
        } else {
          int stored = 0;
          rs_->GetFieldValue("CODEYEAR", stored);
          // Retyping the same year must not mark the table as modified.
          if (static_cast<int>(*year) != stored) {
            rs_->Edit();
            rs_->SetFieldValue("CODEYEAR", CADOValue(static_cast<int>(*year)));
            rs_->Update();
            modified_ = true;
          }
        }
      }
      // Reads the cells back from the record, so a refused text gives way to the stored value.
      if (rs_->GotoRecord(row - 1)) {
        SetItemText(row, 1, Field(*rs_, "CODENAME"), kFormatLeft);
        SetItemText(row, 2, Field(*rs_, "CODENUMBER"), kFormatLeft);
        SetItemText(row, 3, Field(*rs_, "CODEYEAR"));
      }
    } else if (rs_ && m_bEditable && row == n + 1 && col >= 1 && col <= 3) {
      if (col == 1) newName = toolbase::Trim(text);
      if (col == 2) newNumber = toolbase::Trim(text);
      if (col == 3) {
        const auto year = ReadNumber(text);
        if (!year || *year != std::trunc(*year)) refusal_ = "「发布年份」必须是整数年份: 「" + text + "」";
        else newYear = static_cast<int>(*year);
      }
      SetItemText(row, 1, newName, kFormatLeft);
      SetItemText(row, 2, newNumber, kFormatLeft);
      SetItemText(row, 3, std::to_string(newYear));
      // The record is appended as soon as its last missing value arrives, whatever the order of
      // typing. Until then the row stays as typed, without a refusal for what is still missing.
      if (refusal_.empty() && NewRecordProblem().empty()) {
        rs_->AddNew();
        rs_->SetFieldValue("CODENAME", CADOValue(newName));
        rs_->SetFieldValue("CODENUMBER", CADOValue(newNumber));
        rs_->SetFieldValue("CODEYEAR", CADOValue(newYear));
        rs_->SetFieldValue("OPERWORD", CADOValue(static_cast<long long>(newWord)));
        rs_->SetFieldValue("REMARK", CADOValue(""));
        rs_->Update();
        // The reset must come first, since AppendRow shows the new-entry members. The row just
        // completed stays in place as the row of the stored record, and a fresh one is added below
        // it.
        ResetNewRecord();
        AppendRow();
        modified_ = true;
      }
    }
  } catch (const CADOException& e) {
    refusal_ = std::string("数据库错误: ") + e.what();
  }
  CGridCtrl::OnEndEditCell(row, col, text);
  Refresh();
}

void CGridkitCodeStandard::OnCheckCell(int row, int col, bool on) {
  const CGridCell* cell = GetCell(row, col);
  if (!m_bEditable || !rs_ || col < kFirstKind || !cell || !cell->check) return;
  const CCellRange r = GetSelectedCellRange();
  // A click inside the selection applies to all of it; a click outside first moves the selection
  // to the clicked cell.
  if (!r.IsValid() || row < r.minRow || row > r.maxRow || col < r.minCol || col > r.maxCol) SetSelectedRange(row, col, row, col);
  ApplyCheckToSelection(on);
}

// Collects the changes of a row in one word and writes it once, after the columns are done. The
// word of the new-entry row goes to newWord and reaches the record set when that row is appended.
void CGridkitCodeStandard::ApplyCheckToSelection(bool on) {
  const CCellRange r = GetSelectedCellRange();
  if (!r.IsValid() || !rs_) return;
  const int n = RecordCount();
  try {
    for (int row = r.minRow; row <= r.maxRow; ++row) {
      if (row == 0 || row > n + 1) continue;
      const bool record = row <= n;
      if (record && !rs_->GotoRecord(row - 1)) continue;
      const unsigned before = record ? static_cast<unsigned>(Word(*rs_)) : newWord;
      unsigned word = before;
      // Clips the selection to the check columns, so selecting a whole row leaves name, number and
      // year alone.
      for (int col = std::max(r.minCol, kFirstKind); col <= r.maxCol && col < kColumns; ++col) {
        const unsigned bit = 1u << (col - kFirstKind);
        // Ticking the second kind in a word of 5 gives 5 | 2 = 7; clearing it again gives 7 & ~2 =
        // 5.
        word = on ? (word | bit) : (word & ~bit);
        SetCheck(row, col, on);
      }
      if (word == before) continue;
      if (record) {
        rs_->Edit();
        rs_->SetFieldValue("OPERWORD", CADOValue(static_cast<long long>(word)));
        rs_->Update();
      } else {
        newWord = word;
      }
    }
  } catch (const CADOException& e) {
    refusal_ = std::string("数据库错误: ") + e.what();
  }
  modified_ = true;
  Refresh();
}

bool CGridkitCodeStandard::DeleteSelectedRows() {
  const CCellRange r = GetSelectedCellRange();
  if (rs_ && r.IsValid()) {
    // Goes from the bottom up, because each deletion shifts the records and rows after it. For
    // rows 2 to 4 the order is 4, 3, 2, and row - 1 remains the right record position throughout.
    for (int row = r.maxRow; row >= r.minRow && row > 0; --row) {
      // Passes over the new-entry row, which has no record. The count is read afresh since it
      // shrinks with each deletion.
      if (row > RecordCount()) continue;
      try {
        if (!rs_->GotoRecord(row - 1)) return false;
        rs_->Delete();
      } catch (const CADOException&) {
        return false;
      }
      DeleteRow(row);
      modified_ = true;
    }
  }
  RefreshRows();
  SetSelectedRange(0, 0, 0, 0);
  SetFocusCell(0, 0);
  Refresh();
  return true;
}

CDlg_CodesManage::CDlg_CodesManage(CADOEXDatabase* db) : db_(db ? db : g_pDataBase.get()) {}

// The grid must let go of the record set before the members are destroyed.
CDlg_CodesManage::~CDlg_CodesManage() { grid_.BindRecordset(nullptr, false); }

bool CDlg_CodesManage::LoadTable() {
  // Unbound first, because assigning rs_ destroys the record set the grid may still point to.
  grid_.BindRecordset(nullptr, false);
  rs_ = OpenDetached(db_, kStatement, "标准规范表");
  if (!rs_) return false;
  try {
    grid_.BindRecordset(rs_.get(), true);
  } catch (const CADOException& e) {
    ShowMessage(std::string("不能读取数据表标准规范表: ") + e.what(), kMbIconError);
    rs_.reset();
    grid_.BindRecordset(nullptr, false);
    return false;
  }
  grid_.Refresh();
  return true;
}

bool CDlg_CodesManage::SaveTable() { return rs_ && db_ && SaveRecordset(*db_, *rs_); }

// The last row is the new entry, so a selection that reaches it cannot be deleted. With three
// records the rows run from 0 to 4, and only a selection within 1 to 3 passes.
bool CDlg_CodesManage::CanDelete() const {
  const CCellRange r = grid_.GetSelectedCellRange();
  return grid_.m_bEditable && grid_.GetRowCount() > 1 && r.IsValid() && r.minRow > 0 && r.maxRow < grid_.GetRowCount() - 1;
}

// ---------------------------------------------------------------------------------------------
namespace {

// Counts downwards, so that SaveAll can tell unsaved categories from stored ones by the sign of
// the id.
int g_nextCategoryId = -1;  // temporary ids of categories not saved yet, one series per run

TableDesc MakeCategoryDesc() {
  TableDesc t;
  t.table = "材料类别表";
  t.caption = "材料类别表";
  // ID is loaded though no column shows it: the filter on the materials needs it.
  t.statement = "Select ID,名称,备注 From 材料类别表 Order by 名称";
  t.factor = 3.5;
  ColumnDesc name;
  name.header = "类别";
  name.field = "名称";
  name.kind = ColumnKind::kText;
  name.unique = true;
  name.centred = true;
  ColumnDesc remark;
  remark.header = "描述";
  remark.field = "备注";
  remark.kind = ColumnKind::kText;
  remark.text = TextRule::kAsTyped;
  t.columns = {name, remark};
  return t;
}

TableDesc MakeMaterialDesc() {
  TableDesc t;
  t.table = "材料导热系数表";
  t.caption = "材料名称表";
  t.statement = "Select ID,名称,导热系数,表面发射率,目录ID From 材料导热系数表 Order by 名称";
  t.factor = 3.5;
  t.newKeepsOnlyValid = true;
  ColumnDesc name;
  name.header = "名称";
  name.field = "名称";
  name.kind = ColumnKind::kText;
  name.unique = true;
  ColumnDesc lambda;
  lambda.header = "导热系数";
  lambda.field = "导热系数";
  lambda.def = 1.0;
  ColumnDesc eps;
  eps.header = "表面发射率";
  eps.field = "表面发射率";
  eps.def = 0.9;
  eps.added = ValueRule::kEmissivity;
  t.columns = {name, lambda, eps};
  return t;
}

}  // namespace

// The grid keeps a reference to its description, so the description has to outlive every grid; a
// function static does.
const TableDesc& ThermalCategoryDesc() {
  static const TableDesc d = MakeCategoryDesc();
  return d;
}

const TableDesc& ThermalMaterialDesc() {
  static const TableDesc d = MakeMaterialDesc();
  return d;
}

CDlg_ThermMaterialManage::CDlg_ThermMaterialManage(CADOEXDatabase* db)
    : db_(db ? db : g_pDataBase.get()) {
  // Must be set before the reset below, which draws the first temporary id through it. Each later
  // reset draws another, so no two new categories share one. The hooks capture this, so the dialog
  // must stay at its address.
  categories_.afterReset = [this] { pendingId_ = g_nextCategoryId--; };
  categories_.writeExtra = [this](CADOEXRecordset& rs) { rs.SetFieldValue("ID", CADOValue(pendingId_)); };
  categories_.ResetNewRecord();
  materials_.writeExtra = [this](CADOEXRecordset& rs) { rs.SetFieldValue("目录ID", CADOValue(shown_)); };
}

CDlg_ThermMaterialManage::~CDlg_ThermMaterialManage() {
  categories_.BindRecordset(nullptr, false);
  materials_.BindRecordset(nullptr, false);
}

bool CDlg_ThermMaterialManage::LoadTables() {
  categories_.BindRecordset(nullptr, false);
  materials_.BindRecordset(nullptr, false);
  categoryRs_ = OpenDetached(db_, ThermalCategoryDesc().statement, ThermalCategoryDesc().table);
  // Skipped when the categories failed to load, so the user gets one message rather than two.
  materialRs_ = categoryRs_ ? OpenDetached(db_, ThermalMaterialDesc().statement, ThermalMaterialDesc().table) : nullptr;
  if (!categoryRs_ || !materialRs_) {
    categoryRs_.reset();
    return false;
  }
  categories_.BindRecordset(categoryRs_.get(), true);
  ShowCategory(0, false);
  categories_.Refresh();
  materials_.Refresh();
  return true;
}

// The name and conductivity typed for the previous category are dropped, so they are not filed
// under this one. The modified flag is kept while rebinding, because edits made under another
// category still wait to be saved.
void CDlg_ThermMaterialManage::ShowCategory(int id, bool editable) {
  shown_ = id;
  materials_.newText[1].clear();
  materials_.newValue[2] = 1.0;
  if (materialRs_) materialRs_->SetFilter(("目录ID = " + std::to_string(id)).c_str());
  materials_.BindRecordset(materialRs_.get(), editable, true);
}

void CDlg_ThermMaterialManage::ShowMaterialsOf(int row) {
  if (!categoryRs_) return;
  const int n = categories_.RecordCount();
  const CCellRange sel = categories_.GetSelectedCellRange();
  if (sel.IsValid() && row > 0 && row <= n && categoryRs_->GotoRecord(row - 1)) {
    int id = 0;
    categoryRs_->GetFieldValue("ID", id);
    ShowCategory(id, true);
  } else if (sel.IsValid() && row == n + 1) {
    // Materials may be entered before their category is complete. They are filed under the
    // temporary id that the category itself receives when it is appended, so they stay together.
    ShowCategory(pendingId_, true);
  } else {
    // Id 0 with editing off is the state in which no category is chosen.
    ShowCategory(0, false);
  }
  materials_.Refresh();
}

void CDlg_ThermMaterialManage::OnDeleteCategory() {
  categories_.DeleteSelectedRows();
  ShowMaterialsOf(categories_.GetSelectedCellRange().minRow);
}

// Allows one category at a time, and only an empty one. The material count stands for that
// category because the material grid is filtered to the one selected.
bool CDlg_ThermMaterialManage::CanDeleteCategory() const {
  const CCellRange r = categories_.GetSelectedCellRange();
  return categories_.m_bEditable && categories_.GetRowCount() > 1 && r.IsValid() && r.minRow == r.maxRow &&
         r.minRow > 0 && r.minRow <= categories_.RecordCount() && materials_.RecordCount() == 0;
}

bool CDlg_ThermMaterialManage::CanDeleteMaterial() const {
  const CCellRange r = materials_.GetSelectedCellRange();
  return materials_.m_bEditable && materials_.GetRowCount() > 1 && r.IsValid() && r.minRow > 0 &&
         r.minRow < materials_.GetRowCount() - 1;
}

// Categories are written first because materials refer to them by id, and the id of a new category
// is known only after its insertion.
bool CDlg_ThermMaterialManage::SaveAll() {
  if (!db_ || !categoryRs_ || !materialRs_) return false;
  // Everything in one transaction: a failure anywhere leaves both tables as they were.
  try {
    db_->BeginTransaction();
    std::map<int, int> assigned;  // temporary id -> id given by the database
    categoryRs_->SetFilter("ID < 0");
    // Runs backwards because each pass deletes its record, which would shift those still to come.
    for (long i = categoryRs_->GetRecordCount() - 1; i >= 0; --i) {
      categoryRs_->GotoRecord(i);
      int temp = 0;
      std::string name, remark;
      categoryRs_->GetFieldValue("ID", temp);
      categoryRs_->GetFieldValue("名称", name);
      categoryRs_->GetFieldValue("备注", remark);
      // Inserted one by one rather than in the batch, since the given id has to be read after each
      // insertion.
      if (!db_->Execute("INSERT INTO 材料类别表 (名称, 备注) VALUES (?, ?)", {name, remark}))
        throw CADOException(db_->GetLastErrorString());
      assigned[temp] = static_cast<int>(db_->GetLastInsertId());
      // Already in the database at this point; left in the record set, it would be written again
      // by the batch.
      categoryRs_->Delete();
    }
    categoryRs_->SetFilter("");
    categoryRs_->SetDisconnected(0);
    categoryRs_->UpdateBatch();
    // The filter still shows one category only, while materials of any category may carry a
    // temporary id.
    materialRs_->SetFilter("");
    for (long i = materialRs_->GetRecordCount() - 1; i >= 0; --i) {
      materialRs_->GotoRecord(i);
      int category = 0;
      materialRs_->GetFieldValue("目录ID", category);
      // Zero and above are no temporary ids, so these records keep their category.
      if (category >= 0) continue;
      // If the category entered as -1 was given id 42, its materials change from -1 to 42 here.
      if (auto it = assigned.find(category); it != assigned.end()) {
        materialRs_->Edit();
        materialRs_->SetFieldValue("目录ID", CADOValue(it->second));
        materialRs_->Update();
      } else {
        // Entered for a category that was given up before it was saved: nothing to belong to.
        materialRs_->Delete();
      }
    }
    materialRs_->SetDisconnected(0);
    materialRs_->UpdateBatch();
    db_->CommitTransaction();
    return true;
  } catch (const std::exception&) {
    // Both sets are detached again, so that later edits stay in memory as before the attempt.
    categoryRs_->SetDisconnected(1);
    materialRs_->SetDisconnected(1);
    ReportFailedSave(*db_);
    return false;
  }
}

}  // namespace pylex::lib
