#include "pylexlib/TableEditor.h"

#include <pylex/Messages.h>
#include <toolbase/Trim.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pylex::lib {

namespace {

constexpr long kNoRecord = -1;

std::string Quoted(const std::string& header) { return "「" + header + "」"; }

// Why a text is not one of the kinds its column takes; empty when it is (or the column takes any).
std::string OneOfProblem(const ColumnDesc& c, const std::string& text) {
  if (c.text != TextRule::kOneOf || std::find(c.choices.begin(), c.choices.end(), text) != c.choices.end()) return {};
  std::string listed;
  for (const std::string& k : c.choices) listed += (listed.empty() ? "" : "、") + k;
  return Quoted(c.header) + "必须是" + listed + "之一: 「" + text + "」";
}

// Keeps the record set's current record across a walk of the records.
class KeepPosition {
 public:
  explicit KeepPosition(CADOEXRecordset& rs) : rs_(rs), mark_(rs.GetAbsolutePosition()) {}
  ~KeepPosition() {
    try {
      if (mark_ >= 0) rs_.GotoRecord(mark_);
    } catch (...) {
    }
  }

 private:
  CADOEXRecordset& rs_;
  long mark_;
};

std::string Band(double from, double to) { return FormatNumber("%g", from) + "~" + FormatNumber("%g", to); }

}  // namespace

std::optional<double> ReadNumber(const std::string& text) {
  const std::string t(toolbase::Trim(text));
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string FormatNumber(const std::string& format, double value) {
  char buffer[64];
  if (format == "%d") std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
  else std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  return buffer;
}

// ---------------------------------------------------------------------------------------------
CTableGrid::CTableGrid(const TableDesc& desc) : desc_(desc) {
  InitGrid();
}

void CTableGrid::InitGrid() {
  DeleteAllItems();
  SetVirtualMode(true);
  ResetScrollBars();
  m_bSingleRowSelection = true;
  m_bEnableSelection = true;
  rs_ = nullptr;
  m_bEditable = false;
  SetCallbackFunc([this](GV_ITEM& item) { return GridCallback(item); });
  SetRowCount(1);
  SetColumnCount(static_cast<int>(desc_.columns.size()) + 1);
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  SetGridLines(3);
  ExpandColumnsToFit(true);
  SetColumnWidth(0, static_cast<int>(m_maxCharWidth * desc_.factor));
  ResetNewRecord();
  modified_ = false;
}

void CTableGrid::BindRecordset(CADOEXRecordset* rs, bool editable, bool keepModified) {
  rs_ = rs;
  m_bEditable = editable;
  SetRowCount(rs ? RecordCount() + 1 + (editable ? 1 : 0) : 1);
  SetColumnCount(static_cast<int>(desc_.columns.size()) + 1);
  SetFixedRowCount(1);
  SetFixedColumnCount(1);
  SetGridLines(3);
  if (!keepModified) modified_ = false;
}

int CTableGrid::RecordCount() const { return rs_ && rs_->IsOpen() ? static_cast<int>(rs_->GetRecordCount()) : 0; }

void CTableGrid::ResetNewRecord() {
  const std::size_t n = desc_.columns.size() + 1;
  newText.assign(n, {});
  newValue.assign(n, 0);
  for (std::size_t c = 1; c < n; ++c) {
    newText[c] = desc_.columns[c - 1].defText;
    newValue[c] = desc_.columns[c - 1].def;
  }
  if (const int code = CodeColumn()) newText[static_cast<std::size_t>(code)] = newCode;
  if (afterReset) afterReset();
}

std::string CTableGrid::FormatCell(int col, const CADOValue& value, bool newRow) const {
  const ColumnDesc& c = desc_.columns[static_cast<std::size_t>(col - 1)];
  if (c.kind == ColumnKind::kText || c.kind == ColumnKind::kSource) return value.AsText();
  if (c.kind == ColumnKind::kOrigin) return value.AsText().empty() ? "规范值" : value.AsText();
  if (c.kind == ColumnKind::kCode) {
    if (value.IsNull()) return {};
    for (const auto& [id, name] : codes)
      if (id == value.AsInteger()) return name;
    return "规范" + std::to_string(value.AsInteger());
  }
  const std::string& format = newRow && !c.newFormat.empty() ? c.newFormat : c.format;
  return FormatNumber(format, value.AsReal());
}

bool CTableGrid::GridCallback(GV_ITEM& item) const {
  const int nColumns = static_cast<int>(desc_.columns.size());
  if (item.col < 0 || item.col > nColumns) return false;
  item.format = kFormatCentre;
  if (item.row == 0) {
    item.text = item.col == 0 ? "序号" : desc_.columns[static_cast<std::size_t>(item.col - 1)].header;
    return true;
  }
  const int records = RecordCount();
  if (item.col > 0) {
    const ColumnDesc& c = desc_.columns[static_cast<std::size_t>(item.col - 1)];
    if ((c.kind == ColumnKind::kText || c.kind == ColumnKind::kSource) && !c.centred) item.format = kFormatLeft;
  }
  if (item.col == 0) {
    item.text = std::to_string(item.row);
    return true;
  }
  if (!rs_) {
    item.text.clear();
    return true;
  }
  if (item.row <= records) {
    try {
      if (!rs_->GotoRecord(item.row - 1)) return false;
      CADOValue v;
      rs_->GetFieldValue(desc_.columns[static_cast<std::size_t>(item.col - 1)].field.c_str(), v);
      item.text = FormatCell(item.col, v, false);
    } catch (const CADOException&) {
      return false;
    }
    return true;
  }
  if (item.row == records + 1 && m_bEditable) {
    const ColumnDesc& c = desc_.columns[static_cast<std::size_t>(item.col - 1)];
    item.text = c.kind == ColumnKind::kText || c.kind == ColumnKind::kCode ? newText[static_cast<std::size_t>(item.col)]
                : c.kind == ColumnKind::kSource ? (newText[static_cast<std::size_t>(item.col)].empty()
                                                       ? std::string(kAddedOrigin)
                                                       : newText[static_cast<std::size_t>(item.col)])
                : c.kind == ColumnKind::kOrigin
                    ? std::string(kAddedOrigin)
                    : FormatCell(item.col, CADOValue(newValue[static_cast<std::size_t>(item.col)]), true);
    return true;
  }
  return false;
}

bool CTableGrid::OnEditCell(int row, int col) {
  if (col > 0 && col <= static_cast<int>(desc_.columns.size()) &&
      desc_.columns[static_cast<std::size_t>(col - 1)].kind == ColumnKind::kOrigin)
    return false;
  return rs_ && m_bEditable && row > 0 && col > 0 && row <= RecordCount() + 1;
}

int CTableGrid::CodeColumn() const {
  for (std::size_t c = 0; c < desc_.columns.size(); ++c)
    if (desc_.columns[c].kind == ColumnKind::kCode) return static_cast<int>(c) + 1;
  return 0;
}

std::optional<CADOValue> CTableGrid::CodeOf(const std::string& text) const {
  const std::string t(toolbase::Trim(text));
  if (t.empty()) return CADOValue();
  for (const auto& [id, name] : codes)
    if (name == t) return CADOValue(static_cast<long long>(id));
  return std::nullopt;
}

std::vector<CADOValue> CTableGrid::RecordValues(long position) const {
  std::vector<CADOValue> values(desc_.columns.size() + 1);
  if (!rs_->GotoRecord(position)) throw CADOException("no record at this position");
  for (std::size_t c = 1; c < values.size(); ++c) rs_->GetFieldValue(desc_.columns[c - 1].field.c_str(), values[c]);
  return values;
}

std::vector<CADOValue> CTableGrid::NewValues() const {
  std::vector<CADOValue> values(desc_.columns.size() + 1);
  for (std::size_t c = 1; c < values.size(); ++c) {
    const ColumnKind kind = desc_.columns[c - 1].kind;
    if (kind == ColumnKind::kCode) values[c] = CodeOf(newText[c]).value_or(CADOValue());
    else if (kind == ColumnKind::kOrigin) values[c] = CADOValue(kAddedOrigin);
    else if (kind == ColumnKind::kSource)
      values[c] = CADOValue(newText[c].empty() ? std::string(kAddedOrigin) : newText[c]);
    else values[c] = kind == ColumnKind::kText ? CADOValue(newText[c]) : CADOValue(newValue[c]);
  }
  return values;
}

int CTableGrid::SourceColumn() const {
  for (std::size_t c = 0; c < desc_.columns.size(); ++c)
    if (desc_.columns[c].kind == ColumnKind::kSource) return static_cast<int>(c + 1);
  return 0;
}

std::string CTableGrid::FindConflict(const std::vector<CADOValue>& candidate, long exclude, int column) const {
  if (!rs_ || RecordCount() == 0) return {};
  KeepPosition keep(*rs_);
  const long n = RecordCount();
  auto text = [](const CADOValue& v) { return v.AsText(); };
  switch (desc_.conflict) {
    case ConflictKind::kColumns:
      for (std::size_t c = 1; c < candidate.size(); ++c) {
        const ColumnDesc& d = desc_.columns[c - 1];
        if (!d.unique || (column && column != static_cast<int>(c))) continue;
        const std::string key = text(candidate[c]);
        if (key.empty() && d.text == TextRule::kKeyOrEmpty) continue;
        for (long i = 0; i < n; ++i) {
          if (i == exclude) continue;
          if (text(RecordValues(i)[c]) == key)
            return "已有" + Quoted(d.header) + "为「" + key + "」的记录(第" + std::to_string(i + 1) + "行)";
        }
      }
      return {};
    case ConflictKind::kKindSize: {
      if (column > 3) return {};
      const std::string kind = text(candidate[1]);
      const double d = candidate[2].AsReal(), h = candidate[3].AsReal();
      for (long i = 0; i < n; ++i) {
        if (i == exclude) continue;
        const auto r = RecordValues(i);
        if (text(r[1]) == kind && r[2].AsReal() == d && r[3].AsReal() == h)
          return "已有" + kind + " " + Quoted(desc_.columns[1].header) + FormatNumber("%g", d) + "、" +
                 Quoted(desc_.columns[2].header) + FormatNumber("%g", h) + "的记录(第" + std::to_string(i + 1) + "行)";
      }
      return {};
    }
    case ConflictKind::kGasTemperature: {
      if (column && column != 1) return {};
      const std::string gas = text(candidate[1]);
      const double t = candidate[2].AsReal();
      for (long i = 0; i < n; ++i) {
        if (i == exclude) continue;
        const auto r = RecordValues(i);
        if (text(r[1]) == gas && r[2].AsReal() == t)
          return "已有" + gas + "在温度" + FormatNumber("%g", t) + "的记录(第" + std::to_string(i + 1) + "行)";
      }
      return {};
    }
    case ConflictKind::kThickness:
    case ConflictKind::kStateThickness: {
      const bool state = desc_.conflict == ConflictKind::kStateThickness;
      const std::size_t lo = state ? 3 : 2, hi = lo + 1;
      const double m = candidate[lo].AsReal(), M = candidate[hi].AsReal();
      // Rows of different codes never meet; a row of no code holds for every code and meets all.
      const std::size_t code = static_cast<std::size_t>(CodeColumn());
      if (column && static_cast<std::size_t>(column) != code && column > static_cast<int>(hi)) return {};
      for (long i = 0; i < n; ++i) {
        if (i == exclude) continue;
        const auto r = RecordValues(i);
        if (text(r[1]) != text(candidate[1])) continue;
        if (state && text(r[2]) != text(candidate[2])) continue;
        if (code && !r[code].IsNull() && !candidate[code].IsNull() && r[code].AsInteger() != candidate[code].AsInteger())
          continue;
        const double s = r[lo].AsReal(), S = r[hi].AsReal();
        // A band holds the thicknesses above its minimum up to its maximum, so two bands
        // overlap when each begins below the other's end.
        if (m < S && s < M)
          return "厚度范围" + Band(m, M) + "与第" + std::to_string(i + 1) + "行的" + text(r[1]) +
                 (state ? " " + text(r[2]) : std::string()) + " (" + Band(s, S) +
                 (code ? ", " + (r[code].IsNull() ? std::string("各规范通用") : FormatCell(static_cast<int>(code), r[code], false))
                       : std::string()) +
                 ")重叠";
      }
      return {};
    }
  }
  return {};
}

std::string CTableGrid::RuleProblem(int col, double v, ValueRule rule, const std::vector<CADOValue>& row) const {
  const std::string name = Quoted(desc_.columns[static_cast<std::size_t>(col - 1)].header);
  switch (rule) {
    case ValueRule::kPositive:
      return v > 0 ? "" : name + "必须大于0";
    case ValueRule::kNonNegative:
      return v >= 0 ? "" : name + "不能小于0";
    case ValueRule::kAny:
      return {};
    case ValueRule::kAtLeastOne:
      return v >= 1 ? "" : name + "不能小于1";
    case ValueRule::kFraction:
      return v > 0 && v <= 1 ? "" : name + "必须大于0且不大于1";
    case ValueRule::kAboveThirty:
      return v > 30 ? "" : name + "必须大于30";
    case ValueRule::kZone:
      return v >= 1 && v <= 3 ? "" : name + "必须是1、2或3";
    case ValueRule::kEmissivity:
      return v >= 0 && v < 1 ? "" : name + "必须不小于0且小于1";
    case ValueRule::kMinThickness: {
      const double max = row[static_cast<std::size_t>(col + 1)].AsReal();
      if (v < 0) return name + "不能小于0";
      return v < max ? "" : name + "必须小于最大厚度" + FormatNumber("%g", max);
    }
    case ValueRule::kMaxThickness: {
      const double min = row[static_cast<std::size_t>(col - 1)].AsReal();
      if (v <= 0) return name + "必须大于0";
      return v > min ? "" : name + "必须大于最小厚度" + FormatNumber("%g", min);
    }
  }
  return {};
}

void CTableGrid::EditStoredRow(int row, int col, const std::string& text) {
  const ColumnDesc& c = desc_.columns[static_cast<std::size_t>(col - 1)];
  const long pos = row - 1;
  std::vector<CADOValue> values = RecordValues(pos);
  CADOValue value;
  if (c.kind == ColumnKind::kOrigin) return;
  if (c.kind == ColumnKind::kCode) {
    const auto code = CodeOf(text);
    if (!code) {
      refusal_ = Quoted(c.header) + "必须是规范表中的标准号: 「" + std::string(toolbase::Trim(text)) + "」";
      return;
    }
    if (*code == values[static_cast<std::size_t>(col)]) return;
    values[static_cast<std::size_t>(col)] = *code;
    refusal_ = FindConflict(values, pos, col);
    if (!refusal_.empty()) return;
    value = *code;
  } else if (c.kind == ColumnKind::kSource) {
    const std::string t(toolbase::Trim(text));
    if (t.empty()) {
      refusal_ = Quoted(c.header) + "不能为空";
      return;
    }
    typedSource_.insert(pos);
    if (t == values[static_cast<std::size_t>(col)].AsText()) return;
    value = CADOValue(t);
  } else if (c.kind == ColumnKind::kText) {
    const std::string t = c.text == TextRule::kAsTyped ? text : std::string(toolbase::Trim(text));
    if (t == values[static_cast<std::size_t>(col)].AsText()) return;
    if (t.empty() && (c.text == TextRule::kKey || c.text == TextRule::kNotEmpty || c.text == TextRule::kOneOf)) {
      refusal_ = Quoted(c.header) + "不能为空";
      return;
    }
    if (std::string p = OneOfProblem(c, t); !p.empty()) {
      refusal_ = p;
      return;
    }
    values[static_cast<std::size_t>(col)] = CADOValue(t);
    if (c.unique || c.text == TextRule::kKey || desc_.conflict == ConflictKind::kKindSize) {
      refusal_ = FindConflict(values, pos, col);
      if (!refusal_.empty()) return;
    }
    value = CADOValue(t);
  } else {
    const auto number = ReadNumber(text);
    if (!number) {
      refusal_ = Quoted(c.header) + "必须是数字: 「" + text + "」";
      return;
    }
    double v = *number;
    if (c.kind == ColumnKind::kInteger) {
      if (v != std::trunc(v)) {
        refusal_ = Quoted(c.header) + "必须是整数";
        return;
      }
    }
    if (v == values[static_cast<std::size_t>(col)].AsReal()) return;
    refusal_ = RuleProblem(col, v, c.stored, values);
    if (!refusal_.empty()) return;
    values[static_cast<std::size_t>(col)] = CADOValue(v);
    if (c.stored == ValueRule::kMinThickness || c.stored == ValueRule::kMaxThickness ||
        (desc_.conflict == ConflictKind::kKindSize && col <= 3)) {
      refusal_ = FindConflict(values, pos, col);
      if (!refusal_.empty()) return;
    }
    value = c.kind == ColumnKind::kInteger ? CADOValue(static_cast<long long>(v)) : CADOValue(v);
  }
  if (!rs_->GotoRecord(pos)) return;
  rs_->Edit();
  rs_->SetFieldValue(c.field.c_str(), value);
  // The row's values are now the user's, not the code's (a row the user added stays so).
  if (!desc_.originField.empty()) {
    CADOValue origin;
    rs_->GetFieldValue(desc_.originField.c_str(), origin);
    if (origin.AsText() != kAddedOrigin) rs_->SetFieldValue(desc_.originField.c_str(), CADOValue(kEditedOrigin));
  }
  // A typed source stays; the source the row came with no longer tells where its values are from.
  if (const int source = SourceColumn(); source && source != col && !typedSource_.count(pos)) {
    const std::string& field = desc_.columns[static_cast<std::size_t>(source - 1)].field;
    CADOValue origin;
    rs_->GetFieldValue(field.c_str(), origin);
    if (origin.AsText() != kAddedOrigin) rs_->SetFieldValue(field.c_str(), CADOValue(kEditedOrigin));
  }
  if (c.drives) {
    const ColumnDesc& driven = desc_.columns[static_cast<std::size_t>(c.drives - 1)];
    rs_->SetFieldValue(driven.field.c_str(), CADOValue(value.AsReal() * c.drivesFactor));
  }
  rs_->Update();
  modified_ = true;
}

void CTableGrid::EditNewRow(int col, const std::string& text) {
  const ColumnDesc& c = desc_.columns[static_cast<std::size_t>(col - 1)];
  if (c.kind == ColumnKind::kOrigin) return;
  if (c.kind == ColumnKind::kText || c.kind == ColumnKind::kCode || c.kind == ColumnKind::kSource) {
    newText[static_cast<std::size_t>(col)] = toolbase::Trim(text);
  } else {
    const auto number = ReadNumber(text);
    if (!number) {
      refusal_ = Quoted(c.header) + "必须是数字: 「" + text + "」";
      return;
    }
    if (c.kind == ColumnKind::kInteger && *number != std::trunc(*number)) {
      refusal_ = Quoted(c.header) + "必须是整数";
      return;
    }
    if (desc_.newKeepsOnlyValid) {
      refusal_ = RuleProblem(col, *number, c.added, NewValues());
      if (!refusal_.empty()) return;
    }
    newValue[static_cast<std::size_t>(col)] = *number;
    if (c.drives) newValue[static_cast<std::size_t>(c.drives)] = *number * c.drivesFactor;
  }
  if (!IsValidNewRecord()) return;
  rs_->AddNew();
  WriteNewRecord();
  rs_->Update();
  ResetNewRecord();
  SetRowCount(GetRowCount() + 1);
  modified_ = true;
}

std::string CTableGrid::NewRecordProblem() const {
  const auto values = NewValues();
  for (std::size_t col = 1; col < values.size(); ++col) {
    const ColumnDesc& c = desc_.columns[col - 1];
    if (c.kind == ColumnKind::kOrigin) continue;
    if (c.kind == ColumnKind::kCode) {
      if (!CodeOf(newText[col])) return Quoted(c.header) + "必须是规范表中的标准号: 「" + newText[col] + "」";
    } else if (c.kind == ColumnKind::kSource) {
      continue;  // 用户添加 unless typed
    } else if (c.kind == ColumnKind::kText) {
      if ((c.text == TextRule::kKey || c.text == TextRule::kOneOf) && !c.newMayBeEmpty && newText[col].empty())
        return Quoted(c.header) + "不能为空";
      if (std::string p = OneOfProblem(c, newText[col]); !p.empty()) return p;
    } else if (std::string p = RuleProblem(static_cast<int>(col), newValue[col], c.added, values); !p.empty()) {
      return p;
    }
  }
  return FindConflict(values, kNoRecord, 0);
}

void CTableGrid::WriteNewRecord() {
  for (std::size_t col = 1; col <= desc_.columns.size(); ++col) {
    const ColumnDesc& c = desc_.columns[col - 1];
    if (c.kind == ColumnKind::kCode) {
      rs_->SetFieldValue(c.field.c_str(), CodeOf(newText[col]).value_or(CADOValue()));
      continue;
    }
    if (c.kind == ColumnKind::kOrigin) {
      rs_->SetFieldValue(c.field.c_str(), CADOValue(kAddedOrigin));
      continue;
    }
    if (c.kind == ColumnKind::kSource) {
      rs_->SetFieldValue(c.field.c_str(), CADOValue(newText[col].empty() ? std::string(kAddedOrigin) : newText[col]));
      continue;
    }
    CADOValue v = c.kind == ColumnKind::kText      ? CADOValue(newText[col])
                  : c.kind == ColumnKind::kInteger ? CADOValue(static_cast<long long>(newValue[col]))
                                                   : CADOValue(newValue[col]);
    rs_->SetFieldValue(c.field.c_str(), v);
  }
  if (writeExtra) writeExtra(*rs_);
}

void CTableGrid::OnEndEditCell(int row, int col, const std::string& text) {
  refusal_.clear();
  const int records = RecordCount();
  try {
    if (rs_ && m_bEditable && col > 0 && col <= static_cast<int>(desc_.columns.size())) {
      if (row >= 1 && row <= records) EditStoredRow(row, col, text);
      else if (row == records + 1) EditNewRow(col, text);
    }
  } catch (const CADOException& e) {
    refusal_ = std::string("数据库错误: ") + e.what();
  }
  CGridCtrl::OnEndEditCell(row, col, text);
  Refresh();
}

bool CTableGrid::DeleteSelectedRows() {
  typedSource_.clear();  // the rows move up: a source typed before stays as typed, but is no longer told apart
  const CCellRange range = GetSelectedCellRange();
  if (rs_ && range.IsValid()) {
    for (int row = range.maxRow; row >= range.minRow && row > 0; --row) {
      if (row - 1 >= RecordCount()) continue;
      try {
        if (!rs_->GotoRecord(row - 1)) return false;
        rs_->Delete();
      } catch (const CADOException&) {
        return false;
      }
      modified_ = true;
      SetRowCount(GetRowCount() - 1);
    }
  }
  SetSelectedRange(0, 0, 0, 0, false);
  SetFocusCell(0, 0);
  Refresh();
  return true;
}

// ---------------------------------------------------------------------------------------------
bool SaveRecordset(CADOEXDatabase& db, CADOEXRecordset& rs) {
  try {
    rs.SetDisconnected(0);
    db.BeginTransaction();
    rs.UpdateBatch();
    db.CommitTransaction();
    return true;
  } catch (const std::exception&) {
    rs.SetDisconnected(1);
    ReportFailedSave(db);
    return false;
  }
}

void ReportFailedSave(CADOEXDatabase& db) {
  try {
    if (db.InTransaction()) db.RollbackTransaction();
  } catch (const std::exception&) {
  }
  ShowMessage(kSaveError, kMbOk);
}

std::unique_ptr<CADOEXRecordset> OpenDetached(CADOEXDatabase* db, const std::string& statement, const std::string& what) {
  if (!db || !db->IsOpen()) return nullptr;
  try {
    auto rs = std::make_unique<CADOEXRecordset>(db);
    rs->OpenBatch(db->GetActiveConnection(), statement.c_str(), 0);
    rs->SetDisconnected(1);
    return rs;
  } catch (const CADOException& e) {
    ShowMessage("不能读取数据表" + what + ": " + e.what(), kMbIconError);
    return nullptr;
  }
}

CTableDialog::CTableDialog(const TableDesc& desc, CADOEXDatabase* db)
    : CTableDialog(std::make_unique<CTableGrid>(desc), db) {}

CTableDialog::CTableDialog(std::unique_ptr<CTableGrid> grid, CADOEXDatabase* db)
    : db_(db ? db : g_pDataBase.get()), grid_(std::move(grid)) {}

CTableDialog::~CTableDialog() {
  grid_->SetVirtualMode(false);
  grid_->BindRecordset(nullptr, false);
}

namespace {

// A main database older than the origin and code columns gets them (empty: the code's values, no
// code), in one transaction, before the table is loaded.
void AddMissingColumns(CADOEXDatabase& db, const TableDesc& desc) {
  std::vector<std::pair<std::string, const char*>> wanted;
  for (const ColumnDesc& c : desc.columns)
    if (c.kind == ColumnKind::kCode) wanted.emplace_back(c.field, "INTEGER");
    else if (c.kind == ColumnKind::kOrigin) wanted.emplace_back(c.field, "TEXT");
  if (wanted.empty()) return;
  std::vector<std::string> have;
  {
    CADOEXRecordset rs(&db);
    rs.Open(("SELECT * FROM \"" + desc.table + "\" LIMIT 0").c_str());
    for (int i = 0; i < rs.GetFieldCount(); ++i) have.push_back(rs.GetFieldName(i));
  }
  std::vector<std::string> statements;
  for (const auto& [field, type] : wanted)
    if (std::find(have.begin(), have.end(), field) == have.end())
      statements.push_back("ALTER TABLE \"" + desc.table + "\" ADD COLUMN \"" + field + "\" " + type);
  if (statements.empty()) return;
  db.BeginTransaction();
  try {
    for (const std::string& sql : statements) db.Execute(sql.c_str());
    db.CommitTransaction();
  } catch (...) {
    db.RollbackTransaction();
    throw;
  }
}

std::vector<std::pair<long, std::string>> ReadCodes(CADOEXDatabase& db, const std::string& use) {
  std::vector<std::pair<long, std::string>> codes;
  CADOEXRecordset rs(&db);
  rs.Open(("SELECT IID, 标准号 FROM 规范表 WHERE \"" + use + "\" <> 0 ORDER BY IID").c_str());
  while (!rs.IsEOF()) {
    CADOValue id, name;
    rs.GetFieldValue("IID", id);
    rs.GetFieldValue("标准号", name);
    codes.emplace_back(static_cast<long>(id.AsInteger()), name.AsText());
    rs.MoveNext();
  }
  return codes;
}

}  // namespace

bool CTableDialog::LoadTable() {
  grid_->BindRecordset(nullptr, false);
  if (db_ && db_->IsOpen()) {
    try {
      AddMissingColumns(*db_, Desc());
      if (!Desc().codeUse.empty()) grid_->codes = ReadCodes(*db_, Desc().codeUse);
    } catch (const std::exception& e) {
      ShowMessage("不能读取数据表" + Desc().table + ": " + e.what(), kMbIconError);
      return false;
    }
  }
  rs_ = OpenDetached(db_, Desc().statement, Desc().table);
  if (!rs_) return false;
  grid_->BindRecordset(rs_.get(), true);
  // A new row is filed under the code of the table's last row, or the first code offered.
  if (const int code = grid_->CodeColumn()) {
    std::string name = grid_->codes.empty() ? std::string() : grid_->codes.front().second;
    if (const int n = grid_->RecordCount(); n > 0) {
      GV_ITEM item;
      item.row = n, item.col = code;
      if (grid_->GridCallback(item)) name = item.text;
    }
    grid_->newCode = name;
    grid_->newText[static_cast<std::size_t>(code)] = name;
  }
  grid_->Refresh();
  return true;
}

bool CTableDialog::SaveTable() {
  if (!rs_ || !db_) return false;
  return SaveRecordset(*db_, *rs_);
}

bool CTableDialog::CanDelete() const {
  const CCellRange r = grid_->GetSelectedCellRange();
  return grid_->m_bEditable && grid_->GetRowCount() > 1 && r.IsValid() && r.minRow > 0 &&
         r.minRow < grid_->GetRowCount() - 1;
}

}  // namespace pylex::lib
