/*
 * Holds a table of panel labels between a drawing and its exports. Extraction parses label texts
 * with the format that open loads, so open comes first; grid row n then shows records[n - 1], with
 * the headings in row 0. Edits, renumbering and format changes rebuild a record's text and raise
 * its changed flag, which decides what the write-back sends to the drawing. A merged record keeps
 * the ids of the labels it absorbed, so highlighting, finding and writing reach those too.
 */
#include "PanelStat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <xlsxwriter.h>

#include "CheckUtil.h"
#include "toolbase/AtomicFile.h"
#include "toolbase/SystemError.h"
#include "arx/AcDbEntities.h"
#include "toolbase/Trim.h"

namespace linewright::checks {

namespace {

constexpr double kSame = 0.001;  // lengths and widths closer than this are one panel size

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Each pass skips one character or consumes a whole run: A12B3.5 gives 12 and 3.5. A run may hold
// more than strtod takes, so 3-4 is one run and reads as 3.
std::vector<double> numbersIn(const std::string& s) {
  std::vector<double> v;
  for (size_t i = 0; i < s.size();) {
    if (!isNumberChar(s[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && isNumberChar(s[j])) ++j;
    v.push_back(std::strtod(s.substr(i, j - i).c_str(), nullptr));
    i = j;
  }
  return v;
}

// Right-aligned in a field of n characters (not bytes: numbers may hold Chinese characters).
std::string rightAligned(const std::string& s, size_t n) {
  // UTF-8 continuation bytes start with the bits 10 and are not counted: 板1 is four bytes but two
  // characters and gets 13 spaces in a field of 15. Longer strings are returned uncut.
  size_t chars = 0;
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  return chars >= n ? s : std::string(n - chars, ' ') + s;
}

}  // namespace

// Values are compared pair by pair, then the shorter list comes first, so LB2 precedes both LB10
// and LB2A1. Equal values, as in 1 and 01, or a side without values leave the decision to the
// plain text.
int compareNumbers(const std::string& a, const std::string& b) {
  std::vector<double> x = numbersIn(a), y = numbersIn(b);
  if (!x.empty() && !y.empty()) {
    for (size_t k = 0; k < x.size() && k < y.size(); ++k)
      if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  }
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Sizes 1000 x 1200 and 1000.0004 x 1200 count as the same, so the number decides between them. It
// is compared as plain text here, which puts LB10 before LB2. MergeOrSplit takes a result of 0 as
// the same panel.
int comparePanels(const PlateInfo& a, const PlateInfo& b) {
  const double dl = a.length - b.length, dw = a.width - b.width;
  const bool sameL = std::fabs(dl) < kSame, sameW = std::fabs(dw) < kSame;
  if (sameL && sameW && a.number == b.number) return 0;
  if (dl > kSame || (sameL && dw > kSame) || (sameL && sameW && a.number.compare(b.number) > 0)) return 1;
  return -1;
}

const char* PanelStatController::header(int column) {
  static const char* const h[kColumns] = {"序号", "长(mm)", "宽(mm)", "编号", "数量", "面积", "板块文本"};
  return column >= 0 && column < kColumns ? h[column] : "";
}

void PanelStatController::open() {
  keepGrips = profileInt(kSection, "SELAFTEREXIT", 0) != 0;
  format.SetLabelFormat(boardFormat());
  records.clear();
  merged = modified = false;
}

// Entities that fail to open, are no text or do not parse are passed over, so the result can be 0
// with the old table gone. The former highlight and selection go with it.
int PanelStatController::extract(const AcDbObjectIdArray& ids) {
  HighlightSelectedRows(false);
  records.clear();
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    std::string text;
    bool isText = false;
    if (auto* t = AcDbText::cast(e)) text = t->textString(), isText = true;
    else if (auto* mt = AcDbMText::cast(e)) text = mt->contents(), isText = true;
    e->close();
    PlateInfo p;
    if (isText && format.ParsePlateLabel(text, p)) {
      p.label = id;
      records.push_back(std::move(p));
    }
  }
  merged = false;
  modified = false;
  selection = {};
  return int(records.size());
}

std::string PanelStatController::nothingFound() const {
  return "没有找到符合格式\"" + format.format() + "\"的板材标注文字。";
}

// A missing database or unreadable model space still runs extract with no ids, which empties the
// table instead of leaving stale records.
int PanelStatController::ExtractFromModelSpace(AcDbDatabase* db) {
  AcDbBlockTableRecord* ms = nullptr;
  if (!db || acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return extract({});
  AcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  return extract(ids);
}

std::string PanelStatController::cellText(int row, int column) const {
  if (row == 0) return header(column);
  if (row < 1 || row > int(records.size())) return {};
  const PlateInfo& p = records[size_t(row - 1)];
  switch (column) {
    case 0: return std::to_string(row);
    case 1: return fmtG(p.length);
    case 2: return fmtG(p.width);
    case 3: return p.number;
    case 4: return std::to_string(p.count);
    case 5: return fmtG(p.area);
    case 6: return p.text;
    default: return {};
  }
}

bool PanelStatController::canEdit(int row, int column) const {
  return column >= 1 && column < 4 && row >= 1 && row <= int(records.size());
}

// Raises the changed flag but never lowers it, so a record edited back to its former text is still
// written. Call it after changing a field or the format.
void PanelStatController::FormatPlateLabel(PlateInfo& p) {
  std::string t = format.build(p);
  if (t != p.text) p.changed = true;
  p.text = t;
}

bool PanelStatController::CommitCellEdit(int row, int column, const std::string& text) {
  if (!canEdit(row, column)) return false;
  PlateInfo& p = records[size_t(row - 1)];
  if (column == 3) {
    std::string n(toolbase::Trim(text));
    if (n == p.number) return false;
    p.number = n;
  } else {
    // Text that starts with no number reads as 0 and is refused along with negative values and
    // NaN. Trailing text is ignored: 1200mm gives 1200.
    double v = std::strtod(text.c_str(), nullptr);
    double& old = column == 1 ? p.length : p.width;
    if (!(v > 0) || v == old) return false;
    column == 1 ? p.setSize(v, p.width) : p.setSize(p.length, v);
  }
  p.changed = true;
  FormatPlateLabel(p);
  modified = true;
  return true;
}

// Being stable, a sort by width followed by one by length leaves equal lengths ordered by width.
// Column 6 uses the panel order, not the text; an unlisted column keeps the order as it is.
void PanelStatController::SortByColumn(int column) {
  auto less = [column](const PlateInfo& a, const PlateInfo& b) {
    switch (column) {
      case 1: return a.length < b.length;
      case 2: return a.width < b.width;
      case 3: return compareNumbers(a.number, b.number) < 0;
      case 4: return a.count < b.count;
      case 5: return a.area < b.area;
      case 6: return comparePanels(a, b) < 0;
      default: return false;
    }
  };
  std::stable_sort(records.begin(), records.end(), less);
}

// The merged flag chooses the direction. Merging compares neighbours, hence the sort first; that
// new order stays even when nothing was equal and false is returned.
bool PanelStatController::MergeOrSplit() {
  bool done = false;
  if (!merged) {
    std::stable_sort(records.begin(), records.end(),
                     [](const PlateInfo& a, const PlateInfo& b) { return comparePanels(a, b) < 0; });
    // Going backwards, a record has already absorbed its followers when the one before it is
    // compared. For equal a, b, c of count 1, b takes c and counts 2, then a takes b, counts 3 and
    // holds the ids of b and c.
    for (size_t i = records.size() >= 2 ? records.size() - 1 : 0; i-- > 0;) {
      if (comparePanels(records[i], records[i + 1]) != 0) continue;
      PlateInfo& p = records[i];
      const PlateInfo& next = records[i + 1];
      p.count += next.count;
      p.merged.push_back(next.label);
      p.merged.insert(p.merged.end(), next.merged.begin(), next.merged.end());
      p.changed = p.changed || next.changed;
      records.erase(records.begin() + long(i) + 1);
      done = true;
    }
    if (done) merged = true;
  } else {
    for (size_t i = records.size(); i-- > 0;) {
      if (records[i].merged.empty()) continue;
      // A copy, because the insertions below can move the vector's storage and leave a reference
      // dangling.
      PlateInfo base = records[i];
      for (const auto& id : base.merged) {
        PlateInfo copy = base;
        copy.count = 1;
        copy.label = id;
        copy.merged.clear();
        records.insert(records.begin() + long(i) + 1, copy);
      }
      // Each absorbed id takes one off: count 3 with two ids returns to 1.
      records[i].count -= int(base.merged.size());
      records[i].merged.clear();
      done = true;
    }
    if (done) merged = false;
  }
  return done;
}

// Splits the numbers of rows r and r + 1 into common prefix, numeric run and common suffix: LB01A
// and LB03A give LB, start 1, step 2, width 2 and A. A third record must follow. The learnt fields
// are overwritten even when the result is false.
bool PanelStatController::LearnNumbering(int r) {
  if (r < 1 || r + 1 >= int(records.size())) return false;
  const std::string& a = records[size_t(r - 1)].number;
  const std::string& b = records[size_t(r)].number;
  // The prefix stops at the first digit even where digits agree, so 11 and 12 are read whole. A
  // shared minus sign falls into the prefix: A-1 and A-2 start at 1.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i] && !(a[i] >= '0' && a[i] <= '9')) ++i;
  m_prefix = a.substr(0, i);
  size_t ea = i, eb = i;
  while (ea < a.size() && isNumberChar(a[ea])) ++ea;
  while (eb < b.size() && isNumberChar(b[eb])) ++eb;
  m_width = int(ea - i);
  m_start = std::strtod(a.substr(i, ea - i).c_str(), nullptr);
  m_step = std::strtod(b.substr(i, eb - i).c_str(), nullptr) - m_start;
  size_t ja = ea, jb = eb;
  while (ja < a.size() && jb < b.size() && a[ja] == b[jb]) ++ja, ++jb;
  m_suffix = a.substr(ea, ja - ea);
  return ja == a.size() && jb == b.size();
}

// k counts from the first learnt row: start 1, step 2 and width 2 give 05 for k = 2. Values wider
// than the width are not cut.
std::string PanelStatController::MakeNumber(int k) const {
  if (m_start == 0 && m_step == 0) return m_prefix + m_suffix;
  std::string v = fmtG(m_start + k * m_step);
  if (int(v.size()) < m_width) v.insert(0, size_t(m_width) - v.size(), '0');
  return m_prefix + v + m_suffix;
}

bool PanelStatController::canNumber() const {
  return selection.valid() && selection.top > 0 && selection.left > 0 && selection.left == selection.right &&
         selection.bottom - selection.top > 1;
}

bool PanelStatController::ApplyNumbering() {
  if (!canNumber() || !LearnNumbering(selection.top)) return false;
  const int r = selection.top;
  // The two rows learnt from stay as they are; numbering begins at offset 2 and ends at the last
  // record if the selection reaches further.
  for (int i = r + 2; i <= selection.bottom && i <= int(records.size()); ++i) {
    PlateInfo& p = records[size_t(i - 1)];
    p.number = MakeNumber(i - r);
    FormatPlateLabel(p);
  }
  modified = true;
  return true;
}

void PanelStatController::ChangeFormat(const std::string& newFormat) {
  format.SetLabelFormat(newFormat);
  SetBoardFormat(newFormat);
  for (auto& p : records) FormatPlateLabel(p);
  modified = true;
}

void PanelStatController::HighlightSelectedRows(bool on) {
  if (!on) {
    gripHighlight(highlight, false);
    highlight.clear();
    return;
  }
  // The list is rebuilt only when empty. A caller that changes the selection must pass false
  // first, or the former labels are highlighted again.
  if (highlight.empty() && selection.valid()) {
    for (int row = selection.top; row <= selection.bottom; ++row) {
      if (row < 1 || row > int(records.size())) continue;
      const PlateInfo& p = records[size_t(row - 1)];
      highlight.push_back(p.label);
      highlight.insert(highlight.end(), p.merged.begin(), p.merged.end());
    }
  }
  gripHighlight(highlight, true);
}

void PanelStatController::ZoomToHighlighted() const { ZoomToEntities(highlight, highlight.size() == 1 ? 2.0 : 0.0); }

void PanelStatController::showRecord(int record) {
  HighlightSelectedRows(false);
  const PlateInfo& p = records[size_t(record)];
  highlight = {p.label};
  highlight.insert(highlight.end(), p.merged.begin(), p.merged.end());
  gripHighlight(highlight, true);
  ZoomToHighlighted();
  // Starting at column 0 makes canSort and canNumber false until other cells are selected.
  selection = {record + 1, 0, record + 1, kColumns - 1};
}

int PanelStatController::recordOfLabel(const AcDbObjectId& id) const {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].label == id || std::find(records[i].merged.begin(), records[i].merged.end(), id) != records[i].merged.end())
      return int(i);
  return -1;
}

void PanelStatController::SetLabelText(AcDbTransactionManager* tm, const AcDbObjectId& id, const std::string& text) {
  AcDbObject* o = nullptr;
  if (id.isNull() || tm->getObject(o, id, AcDb::kForWrite) != Acad::eOk) return;
  if (auto* t = AcDbText::cast(o)) t->setTextString(text.c_str());
  else if (auto* mt = AcDbMText::cast(o)) mt->setContents(text.c_str());
}

bool PanelStatController::WriteChangedLabels(AcDbDatabase* db) {
  if (!db) return false;
  AcDbTransactionManager* tm = db->transactionManager();
  tm->startTransaction();
  try {
    for (auto& p : records) {
      if (!p.changed) continue;
      SetLabelText(tm, p.label, p.text);
      for (const auto& id : p.merged) SetLabelText(tm, id, p.text);
    }
  } catch (...) {
    // The changed flags are still set at this point, so a later call tries the same records again.
    tm->abortTransaction();
    return false;
  }
  tm->endTransaction();
  for (auto& p : records) p.changed = false;
  modified = false;
  return true;
}

bool PanelStatController::accept(AcDbDatabase* db) {
  writeProfileInt(kSection, "SELAFTEREXIT", keepGrips ? 1 : 0);
  if (!keepGrips) HighlightSelectedRows(false);
  if (WriteChangedLabels(db)) return true;
  say("\n修改文本过程中发生错误!没有文本被修改!");
  return false;
}

void PanelStatController::cancel() {
  writeProfileInt(kSection, "SELAFTEREXIT", keepGrips ? 1 : 0);
  if (!keepGrips) HighlightSelectedRows(false);
}

// Each record gives three lines: its fields, the area of one panel, and that area times the count,
// so area 1.5 with count 2 ends in 1.5 and 3.
std::string PanelStatController::ExportText() const {
  std::string s;
  for (const auto& p : records) {
    s += rightAligned(p.number, 15) + rightAligned(fmtG(p.length), 15) + rightAligned(fmtG(p.width), 15) +
         rightAligned(std::to_string(p.count), 15) + "\r\n";
    s += fmtG(p.area) + "\r\n";
    s += fmtG(p.count * p.area) + "\r\n";
  }
  if (s.size() >= 2) s.resize(s.size() - 2);  // no line end after the last line
  return s;
}

bool PanelStatController::exportTextFile(const std::string& path, std::string* error) const {
  if (records.empty()) {
    if (error) *error = "没有板材数据可导出";
    return false;
  }
  if (path.empty()) {
    if (error) *error = "没有文件名";
    return false;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = path + " 是一个文件夹";
    return false;
  }
  int number = 0;
  if (toolbase::writeFileAtomic(path, ExportText(), nullptr, &number)) return true;
  if (error) *error = path + ": " + toolbase::ErrorText(number);
  return false;
}

bool PanelStatController::ExportWorkbook(const std::string& path, std::string* error) const {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (records.empty()) return fail("没有板材数据可导出");
  // The 2 stands for the heading row and the total row around the records.
  if (records.size() + 2 > LXW_ROW_MAX) return fail("板材记录超过一张工作表能容纳的行数");
  std::error_code ec;
  if (path.empty() || fs::is_directory(path, ec)) return fail(path + ": 不是可写的文件");
  // Refused before the workbook is made beside it: a read-only file or folder takes none.
  if (const int refused = toolbase::SaveRefusal(path)) return fail(path + ": " + toolbase::ErrorText(refused));
  // Built in the target's folder so that it can replace the target there; the process id keeps two
  // running programs off the same name.
  fs::path tmp = fs::path(path).parent_path() / (".~" + fs::path(path).filename().string() + "." + std::to_string(::getpid()) + ".xlsx");

  lxw_workbook* wb = workbook_new(tmp.c_str());
  if (!wb) return fail(path + ": 无法创建文件");
  lxw_worksheet* ws = workbook_add_worksheet(wb, "铝板信息表");
  lxw_format* f = workbook_add_format(wb);
  format_set_align(f, LXW_ALIGN_CENTER);
  format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
  worksheet_set_row(ws, 0, 15, f);
  const char* head[6] = {"铝板编号", "长(mm)", "宽(mm)", "数量", "单块面积(m^2)", "总面积(m^2)"};
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(ws, 0, c, head[c], f);
  int totalCount = 0;
  double totalArea = 0;
  lxw_row_t row = 1;
  for (const auto& p : records) {
    worksheet_write_string(ws, row, 0, p.number.c_str(), f);
    worksheet_write_number(ws, row, 1, p.length, f);
    worksheet_write_number(ws, row, 2, p.width, f);
    worksheet_write_number(ws, row, 3, p.count, f);
    worksheet_write_number(ws, row, 4, p.area, f);
    worksheet_write_number(ws, row, 5, p.count * p.area, f);
    totalCount += p.count;
    totalArea += p.count * p.area;
    ++row;
  }
  worksheet_write_string(ws, row, 0, "汇总", f);
  worksheet_write_string(ws, row, 1, "", f);
  worksheet_write_string(ws, row, 2, "", f);
  worksheet_write_number(ws, row, 3, totalCount, f);
  worksheet_write_string(ws, row, 4, "", f);
  worksheet_write_number(ws, row, 5, totalArea, f);
  const double widths[6] = {4000, 3000, 3000, 3000, 5000, 5000};  // 1/256 of a character
  for (lxw_col_t c = 0; c < 6; ++c) worksheet_set_column(ws, c, c, widths[c] / 256.0, nullptr);
  lxw_doc_properties props{};
  props.title = const_cast<char*>("卢摩拉幕墙工具包 板材下料单");
  props.author = const_cast<char*>("Lumora");
  props.company = const_cast<char*>("卢摩拉幕墙软件");
  workbook_set_properties(wb, &props);
  // libxlsxwriter writes the file in this call and frees the workbook even on failure, so wb, ws
  // and f must not be used afterwards.
  lxw_error rc = workbook_close(wb);
  if (rc != LXW_NO_ERROR) {
    fs::remove(tmp, ec);
    return fail(path + ": " + lxw_strerror(rc));
  }
  int number = 0;
  if (toolbase::replaceFileAtomic(tmp, path, nullptr, &number)) return true;
  return fail(path + ": " + toolbase::ErrorText(number));
}

}  // namespace linewright::checks
