#pragma once
// The editors of the material and climate tables of the main database, without windows. One
// grid class serves every table: a table description names the loading statement, the columns
// (field, format, the rule a stored value must keep, the rule of the new-entry row, default) and
// the key test. The grid shows the record set loaded whole and detached; every edit stays in it
// until OK writes all of them in one transaction; Cancel writes nothing.
//
// Every value is checked before it is stored: a number column takes numbers only, a key must not
// be empty nor repeat another record's, thickness bands of one grade must not overlap. A refused
// value keeps the stored one; Refusal() says why, for the window to show.
#include "pylexlib/GridCtrl.h"

#include <sketchlib/ADO.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pylex::lib {

// kCode: the design code a row belongs to (CODEID, an IID of 规范表), shown and typed as the
// code's standard number; empty when the row holds for every code. kOrigin: where a row's values
// come from (see TableDesc::originField), shown and never typed. kSource: where a row's values
// come from, as the user types it (a product's approval report); an edit of another value of a
// row whose source was not typed since the table was opened marks it 用户修改, a new row without
// one 用户添加, so that no book cites the shipped source for values the user changed.
enum class ColumnKind { kText, kNumber, kInteger, kCode, kOrigin, kSource };

// What a number must be.
enum class ValueRule {
  kPositive,      // > 0
  kNonNegative,   // >= 0
  kAny,           // any number
  kAtLeastOne,    // >= 1
  kFraction,      // > 0 and <= 1
  kAboveThirty,   // > 30
  kZone,          // 1 to 3
  kEmissivity,    // >= 0 and < 1
  kMinThickness,  // >= 0 and below the band's maximum
  kMaxThickness,  // > 0 and above the band's minimum
};

// What a text must be.
enum class TextRule {
  kKey,         // trimmed, not empty
  kKeyOrEmpty,  // trimmed, may be empty
  kNotEmpty,    // trimmed, not empty, may repeat
  kAsTyped,     // the text as typed
  kOneOf,       // trimmed, one of ColumnDesc::choices (a kind the calculations read)
};

struct ColumnDesc {
  std::string header;
  std::string field;
  ColumnKind kind = ColumnKind::kNumber;
  std::string format = "%g";
  std::string newFormat;  // of the new-entry row; empty: as |format|
  ValueRule stored = ValueRule::kPositive;
  ValueRule added = ValueRule::kPositive;
  TextRule text = TextRule::kKey;
  double def = 0;
  std::string defText;
  // A key column: an edit (and a new record) must not repeat another record's value.
  bool unique = false;
  // The new record may leave this key empty (an empty key is still tested for repeats).
  bool newMayBeEmpty = false;
  // An accepted value also sets column |drives| to |drivesFactor| times the value.
  int drives = 0;
  double drivesFactor = 1;
  bool centred = false;  // a text column shown centred
  std::vector<std::string> choices;  // what a kOneOf text may be
};

// How the key of a record is tested against the others.
enum class ConflictKind {
  kColumns,         // each unique column on its own
  kThickness,       // grade (col 1) and thickness band (cols 2, 3): bands must not overlap
  kStateThickness,  // grade (col 1), state (col 2), band (cols 3, 4)
  kGasTemperature,  // gas name (col 1) at a temperature (col 2)
  kKindSize,        // a product by its kind (col 1), diameter (col 2) and depth (col 3)
};

struct TableDesc {
  std::string table;
  std::string caption;
  std::string statement;  // names the columns and the order; no outside text
  int width = 400, height = 240;  // dialog units
  std::string deleteLabel = "删除", okLabel = "确定", cancelLabel = "取消";
  double factor = 3;      // width of the row-number column in maximum character widths
  std::vector<ColumnDesc> columns;  // grid columns 1..n
  ConflictKind conflict = ConflictKind::kColumns;
  // The new-entry row keeps a value only when it passes the column's rule (else: kept as
  // typed and tested when the row is complete).
  bool newKeepsOnlyValid = false;
  // The column that keeps a row's origin: an edit of a stored row marks it kEditedOrigin, a new
  // row kAddedOrigin; the shipped rows leave it empty (the code's values). Empty: none.
  std::string originField;
  // The column of 规范表 that says a code applies to this table's rows ("ALUM"), for a kCode column.
  std::string codeUse;
};
inline constexpr const char* kEditedOrigin = "用户修改";
inline constexpr const char* kAddedOrigin = "用户添加";

// The descriptions of the tables; null for an unknown table name.
const TableDesc* FindTableDesc(const std::string& table);
const std::vector<TableDesc>& TableDescs();

// Reads |text| as a number: the whole trimmed text must be one. Empty when it is not.
std::optional<double> ReadNumber(const std::string& text);
std::string FormatNumber(const std::string& format, double value);

class CTableGrid : public CGridCtrl {
 public:
  explicit CTableGrid(const TableDesc& desc);
  const TableDesc& Desc() const { return desc_; }

  void InitGrid();
  // Attaches a loaded record set; the modified flag is cleared unless |keepModified|.
  void BindRecordset(CADOEXRecordset* rs, bool editable, bool keepModified = false);
  CADOEXRecordset* Recordset() const { return rs_; }
  // Records shown (the record set's count under its filter).
  int RecordCount() const;
  bool GridCallback(GV_ITEM& item) const;

  bool OnEditCell(int row, int col) override;
  void OnEndEditCell(int row, int col, const std::string& text) override;
  // Deletes the selected record rows from the record set; false when the record set failed.
  bool DeleteSelectedRows();
  bool IsModified() const { return modified_; }

  // The new record, by grid column (texts of text columns, values of number columns).
  std::vector<std::string> newText;
  std::vector<double> newValue;
  void ResetNewRecord();
  // Why the new record is not appended yet; empty when it may be.
  std::string NewRecordProblem() const;
  bool IsValidNewRecord() const { return NewRecordProblem().empty(); }
  void WriteNewRecord();

  // Why the last edit was refused; empty after an accepted or unchanged one.
  const std::string& Refusal() const { return refusal_; }

  // The codes a kCode column offers: IID of 规范表 and its standard number; the one a new row
  // is filed under until the user types another.
  std::vector<std::pair<long, std::string>> codes;
  std::string newCode;
  // The grid column of the code (kCode), 0 when the table has none.
  int CodeColumn() const;

  // Hooks of the thermal tables: more fields written with a new record, and the defaults a reset
  // gives on top of the table's.
  std::function<void(CADOEXRecordset&)> writeExtra;
  std::function<void()> afterReset;

 private:
  // The record's values by grid column.
  std::vector<CADOValue> RecordValues(long position) const;
  std::vector<CADOValue> NewValues() const;
  // The conflict of a candidate key with the records other than |exclude|; the text that says
  // which record it meets, empty when none. |column| is the edited column, 0 for a new record.
  std::string FindConflict(const std::vector<CADOValue>& candidate, long exclude, int column) const;
  std::string RuleProblem(int col, double value, ValueRule rule, const std::vector<CADOValue>& row) const;
  void EditStoredRow(int row, int col, const std::string& text);
  void EditNewRow(int col, const std::string& text);
  std::string FormatCell(int col, const CADOValue& value, bool newRow) const;
  // The code id of a standard number typed into a kCode column: null for an empty text, nothing
  // for a number 规范表 does not offer.
  std::optional<CADOValue> CodeOf(const std::string& text) const;

  // The grid column of the typed source (kSource), 0 when the table has none.
  int SourceColumn() const;

  const TableDesc& desc_;
  CADOEXRecordset* rs_ = nullptr;
  bool modified_ = false;
  std::string refusal_;
  std::set<long> typedSource_;  // stored rows whose source the user typed since they were loaded
};

// One modal run of an editor: load, edit, OK (save in one transaction) or Cancel (nothing).
class CTableDialog {
 public:
  explicit CTableDialog(const TableDesc& desc, CADOEXDatabase* db = nullptr);
  virtual ~CTableDialog();
  const TableDesc& Desc() const { return grid_->Desc(); }
  CTableGrid& Grid() { return *grid_; }

  bool OnInitDialog() { return LoadTable(); }
  // Loads the table; false (reported) when it cannot be read.
  bool LoadTable();
  // Writes every change in one transaction; false (reported, rolled back) when it failed.
  bool SaveTable();
  // OK: saves; the dialog closes either way.
  void OnOK() { SaveTable(); }
  void OnDelete() { grid_->DeleteSelectedRows(); }
  bool CanOK() const { return grid_->IsModified(); }
  bool CanDelete() const;

 protected:
  // A dialog of a table's own grid class (pylexlib/MaterialEditors.h).
  CTableDialog(std::unique_ptr<CTableGrid> grid, CADOEXDatabase* db);

 private:
  CADOEXDatabase* db_;
  std::unique_ptr<CADOEXRecordset> rs_;
  std::unique_ptr<CTableGrid> grid_;
};

// Saves a detached record set: attach, one transaction, detach again on failure. The error text
// is shown to the user.
bool SaveRecordset(CADOEXDatabase& db, CADOEXRecordset& rs);
// Rolls back what a failed save began and tells the user once.
void ReportFailedSave(CADOEXDatabase& db);
// The rows of |statement| in a record set detached from the database; null (reported, naming the
// table |what|) when they cannot be read.
std::unique_ptr<CADOEXRecordset> OpenDetached(CADOEXDatabase* db, const std::string& statement, const std::string& what);
inline constexpr const char* kSaveError = "保存数据过程中发生错误！";

}  // namespace pylex::lib
