#pragma once
// The database layer: connections and record sets over SQLite files.
//
// A record set reads all rows of its query into memory when it opens (a client-side cursor), so
// positions, counts, filters, searches and clones work on that local copy. Rows of a query over
// a single table remember the table's rowid and can be edited: in a record set opened with Open
// every Update and Delete goes to the database at once; in one opened with OpenBatch, or one
// that is disconnected, the changes stay local until UpdateBatch writes all of them in one
// transaction.
//
// Failures: database Open and Execute answer false and keep the error text
// (GetLastErrorString); transactions, record set Open, positioning on no record, field access
// and writes throw CADOException. CADORecordset differs only in that Open answers false.
//
// Text from a user or a file never goes into statement text: pass it as a bound parameter,
// e.g. db.Execute("UPDATE t SET name = ? WHERE id = ?", {name, id}).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <basekit/CXBase.h>
#include <basekit/CXPointer.h>

struct sqlite3;
struct sqlite3_stmt;

class CADOException : public std::runtime_error {
 public:
  explicit CADOException(const std::string& text, int code = 0)
      : std::runtime_error(text), m_code(code) {}
  const char* GetErrorMessage() const noexcept { return what(); }
  int GetError() const noexcept { return m_code; }

 private:
  int m_code;
};

// A field or parameter value: NULL, integer, real, text (UTF-8) or binary.
class CADOValue {
 public:
  enum Type { Null, Integer, Real, Text, Binary };

  CADOValue() = default;
  CADOValue(std::nullptr_t) {}
  CADOValue(bool v) : m_type(Integer), m_int(v ? 1 : 0) {}
  CADOValue(int v) : m_type(Integer), m_int(v) {}
  CADOValue(unsigned v) : m_type(Integer), m_int(v) {}
  CADOValue(long v) : m_type(Integer), m_int(v) {}
  CADOValue(unsigned long v) : m_type(Integer), m_int(static_cast<long long>(v)) {}
  CADOValue(long long v) : m_type(Integer), m_int(v) {}
  CADOValue(float v) : m_type(Real), m_real(v) {}
  CADOValue(double v) : m_type(Real), m_real(v) {}
  CADOValue(const char* v) : m_type(v ? Text : Null), m_bytes(v ? v : "") {}
  CADOValue(std::string v) : m_type(Text), m_bytes(std::move(v)) {}
  CADOValue(std::string_view v) : m_type(Text), m_bytes(v) {}
  static CADOValue Blob(const void* data, std::size_t size);

  Type GetType() const noexcept { return m_type; }
  bool IsNull() const noexcept { return m_type == Null; }
  // Conversions follow SQLite's: a text reads as its leading number (none gives 0), a real
  // converts to an integer by truncation, NULL reads as 0 or "".
  long long AsInteger() const;
  double AsReal() const;
  std::string AsText() const;
  // The bytes of a text or binary value; empty otherwise.
  const std::string& Bytes() const noexcept { return m_bytes; }

  friend bool operator==(const CADOValue& a, const CADOValue& b);

 private:
  Type m_type = Null;
  long long m_int = 0;
  double m_real = 0.0;
  std::string m_bytes;
};

using CADOParams = std::vector<CADOValue>;

class CADOEXDatabase;

// A prepared statement with bound parameters (numbered from 1). Throws CADOException on error.
class CADOStatement {
 public:
  CADOStatement(CADOEXDatabase& db, std::string_view sql);
  CADOStatement(const CADOStatement&) = delete;
  CADOStatement& operator=(const CADOStatement&) = delete;
  ~CADOStatement();

  CADOStatement& Bind(int index, const CADOValue& value);
  CADOStatement& BindAll(const CADOParams& values);
  // Advances to the next result row; false when done.
  bool Step();
  int GetColumnCount() const;
  CADOValue GetColumn(int index) const;
  // Runs the statement to its end and answers the number of rows changed.
  long Execute();
  // Makes the statement ready to run again; the bound values stay.
  void Reset();

 private:
  CADOEXDatabase& m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

class CADOEXDatabase : public CXRefCountBase {
 public:
  CADOEXDatabase() = default;
  CADOEXDatabase(const CADOEXDatabase&) = delete;
  CADOEXDatabase& operator=(const CADOEXDatabase&) = delete;
  ~CADOEXDatabase() override;

  // Opens an existing database file. |connection| is a file path or a connection text with a
  // "Data Source=<path>" entry; empty means the connection text given before. User and password
  // are accepted for the callers' sake and ignored. False on failure (see GetLastErrorString).
  bool Open(const char* connection = "", const char* user = "", const char* password = "");
  // Creates the database file when it is missing, then opens it.
  bool Create(const char* path);
  bool IsOpen() const noexcept { return m_db != nullptr; }
  void Close();

  void SetConnectionString(const char* connection) { m_connection = connection ? connection : ""; }
  const std::string& GetConnectionString() const noexcept { return m_connection; }
  // The file path of the current connection text.
  std::string GetDataSource() const;

  // Runs one or more statements without rows; false on a database error, which is kept.
  bool Execute(const char* sql);
  // Runs one statement with bound parameters; false on a database error, which is kept.
  bool Execute(const char* sql, const CADOParams& params);
  bool Execute(const char* sql, std::initializer_list<CADOValue> params) {
    return Execute(sql, CADOParams(params));
  }
  long GetRecordsAffected() const noexcept { return m_affected; }
  long long GetLastInsertId() const;

  // Transactions; each throws CADOException on failure and otherwise answers true.
  bool BeginTransaction();
  bool CommitTransaction();
  bool RollbackTransaction();
  bool InTransaction() const;

  const std::string& GetLastErrorString() const noexcept { return m_lastError; }
  // The connection to hand to CADOEXRecordset::OpenBatch.
  CADOEXDatabase* GetActiveConnection() noexcept { return this; }
  sqlite3* GetHandle() const noexcept { return m_db; }

  // A table or column name quoted for statement text (for names read from a database).
  static std::string QuoteIdentifier(std::string_view name);
  // Adapts the statements the callers write in the Jet dialect to SQLite ("@@IDENTITY",
  // "SELECT TOP n").
  static std::string TranslateSql(std::string_view sql);

  // Records a failure text and answers false (used by the record sets as well).
  bool SetError(const std::string& text);
  // Throws CADOException with the connection's current error text and |what|.
  [[noreturn]] void Throw(const std::string& what) const;

 private:
  sqlite3* m_db = nullptr;
  std::string m_connection;
  std::string m_lastError;
  long m_affected = 0;
};

using CADODatabase = CADOEXDatabase;

class CADOEXRecordset {
 public:
  enum { adSearchForward = 1, adSearchBackward = -1 };
  using Bookmark = long;

  CADOEXRecordset() = default;
  explicit CADOEXRecordset(CADOEXDatabase* db) : m_pDb(db) {}
  CADOEXRecordset(const CADOEXRecordset&) = delete;
  CADOEXRecordset& operator=(const CADOEXRecordset&) = delete;
  virtual ~CADOEXRecordset();

  // Runs a query and loads its rows; throws CADOException on failure. A record set may be
  // opened again with another query.
  virtual bool Open(const char* sql, int option = 0);
  virtual bool Open(const char* sql, const CADOParams& params);
  bool Open(const char* sql, std::initializer_list<CADOValue> params) { return Open(sql, CADOParams(params)); }
  // Like Open, but edits stay local until UpdateBatch.
  bool OpenBatch(CADOEXDatabase* connection, const char* sql, int option = 0);
  void Close();
  bool IsOpen() const noexcept { return m_open; }

  // Detaching (1) forbids every database access; UpdateBatch needs the record set attached (0).
  void SetDisconnected(int disconnected) { m_disconnected = disconnected != 0; }
  bool IsDisconnected() const noexcept { return m_disconnected; }

  bool IsEOF() const;
  bool IsEof() const { return IsEOF(); }
  bool IsBOF() const;
  bool IsBof() const { return IsBOF(); }
  void MoveFirst();
  void MoveNext();
  void MovePrevious();
  void MoveLast();
  // Number of records visible under the filter.
  long GetRecordCount() const;
  // Makes the record at a zero-based position current; false when there is none.
  bool GotoRecord(long position);
  // The zero-based position of the current record, or -1 at BOF or EOF.
  long GetAbsolutePosition() const;

  int GetFieldCount() const;
  std::string GetFieldName(int index) const;
  bool IsFieldNull(int index) const;
  bool IsFieldNull(const char* name) const;

  // Typed reads of the current record; NULL gives the default (0, false or |def|). Unknown
  // columns, no current record or a closed record set throw. Answer true for a non-NULL value.
  bool GetFieldValue(int index, CADOValue& value) const;
  bool GetFieldValue(const char* name, CADOValue& value) const;
  bool GetFieldValue(int index, int& value) const;
  bool GetFieldValue(const char* name, int& value) const;
  bool GetFieldValue(int index, long& value) const;
  bool GetFieldValue(const char* name, long& value) const;
  bool GetFieldValue(int index, unsigned long& value) const;
  bool GetFieldValue(const char* name, unsigned long& value) const;
  bool GetFieldValue(int index, long long& value) const;
  bool GetFieldValue(const char* name, long long& value) const;
  bool GetFieldValue(int index, double& value) const;
  bool GetFieldValue(const char* name, double& value) const;
  bool GetFieldValue(int index, bool& value) const;
  bool GetFieldValue(const char* name, bool& value) const;
  bool GetFieldValue(int index, std::string& value, const char* def = "") const;
  bool GetFieldValue(const char* name, std::string& value, const char* def = "") const;

  // Writes a field of the current record (starting an edit when none is pending). A text
  // written into a numeric column is stored as a number when it reads as one completely.
  void SetFieldValue(int index, const CADOValue& value);
  void SetFieldValue(const char* name, const CADOValue& value);

  void Edit();
  // Appends an empty record and makes it current.
  void AddNew();
  // Ends the pending edit or new record: written at once, unless the record set was opened as
  // a batch or is disconnected, when it stays pending until UpdateBatch.
  void Update();
  void CancelUpdate();
  // Removes the current record (at once, or pending like Update); the next one becomes current.
  void Delete();
  // Writes every pending insertion, change and deletion in one transaction (a savepoint inside
  // the caller's transaction); when one of them fails nothing is written, the pending changes
  // stay and CADOException is thrown. True on success.
  bool UpdateBatch();

  // Criteria: "<column> <op> <value>" joined by AND / OR (AND binds tighter); op is one of
  // = <> < > <= >= LIKE (wildcards * and %); values are numbers, 'texts' ('' for a quote) or
  // NULL; column names may stand in [brackets].
  // Find searches from the current record in |direction| for a record that meets the
  // criterion; when none does, the record set stands at EOF (or BOF searching backwards).
  bool Find(const char* criterion, int direction = adSearchForward);
  // The same search for a record whose named columns equal the given values.
  bool Find(const std::vector<std::pair<std::string, CADOValue>>& equals, int direction = adSearchForward);
  // Limits the visible records to those meeting the criterion; empty shows all again.
  void SetFilter(const char* criterion);
  const std::string& GetFilter() const noexcept { return m_filter; }

  // The object whose bookmark the callers save around a search: the record set itself.
  // Bookmarks stay valid until the record set is opened again or a batch that deletes records
  // is written.
  CADOEXRecordset* GetRecordset() noexcept { return this; }
  Bookmark GetBookmark() const;
  // False (position unchanged) when the bookmarked record is deleted or filtered out.
  bool SetBookmark(Bookmark bookmark);

  // Makes |target| an independent copy of these rows, filter and pending changes.
  bool Clone(CADOEXRecordset& target) const;

  // Binary (or text) field of the current record. With a null buffer: the size in bytes.
  // Otherwise copies the whole value into |buffer|, which must hold that many bytes.
  long GetChunk(int index, void* buffer) const;
  long GetChunk(const char* name, void* buffer) const;
  // Copies at most |capacity| bytes; answers the full size.
  long GetChunk(const char* name, void* buffer, std::size_t capacity) const;
  // Writes the value to a file (replaced atomically); false when it cannot be written.
  bool GetChunk(const char* name, const std::filesystem::path& file, std::string* error = nullptr) const;
  // Appends bytes to a binary field of the current record (starting an edit when needed).
  void AppendChunk(const char* name, const void* data, std::size_t size);
  void AppendChunk(int index, const void* data, std::size_t size);

  CADOEXDatabase* GetDatabase() const noexcept { return m_pDb; }
  // True when edits of this record set can be written back (a query over one table).
  bool IsUpdatable() const noexcept { return !m_table.empty(); }

 protected:
  bool OpenImpl(const char* sql, const CADOParams& params, bool batch);

 private:
  enum class RowState { Unchanged, New, Modified, Deleted };
  struct Row {
    long long rowid = 0;
    std::vector<CADOValue> values;
    std::vector<bool> changed;
    RowState state = RowState::Unchanged;
    bool stored = false;  // the row exists in the database
  };
  struct Column {
    std::string name;
    std::string origin;  // column of the table, empty for an expression
    char affinity = 'B';
  };
  enum class EditMode { None, Edit, AddNew };

  void RequireOpen() const;
  const Row& CurrentRow() const;
  Row& CurrentRow();
  int ColumnIndex(const char* name) const;
  void CheckIndex(int index) const;
  void RebuildVisible();
  bool Matches(const Row& row, const std::string& criterion) const;
  bool Search(const std::function<bool(const Row&)>& test, int direction);
  void WriteRow(Row& row);
  void ReloadRow(Row& row);
  void RequireConnection() const;
  void CommitPendingEdit();
  void SetPosition(long pos);

  CADOEXDatabase* m_pDb = nullptr;
  bool m_open = false;
  bool m_batch = false;
  bool m_disconnected = false;
  std::string m_table;
  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  std::vector<std::size_t> m_visible;  // indices into m_rows
  long m_pos = 0;                      // index into m_visible; -1 = BOF, size = EOF
  std::string m_filter;
  EditMode m_edit = EditMode::None;
  bool m_deletedCurrent = false;  // MoveNext after Delete stays on the record that moved up
  Row m_saved;  // the row as it was before the pending edit
};

// The record set under the name the CAD plug-in and the tools use; Open answers false on
// failure instead of throwing.
class CADORecordset : public CADOEXRecordset {
 public:
  using CADOEXRecordset::CADOEXRecordset;
  using CADOEXRecordset::Open;
  bool Open(const char* sql, int option = 0) override;
  bool Open(const char* sql, const CADOParams& params) override;
};

class CJetEngine {
 public:
  // Writes a compacted copy of |source| to |destination| (paths or connection texts with
  // "Data Source="). The destination must not exist yet. False on failure.
  static bool CompactDatabase(const char* source, const char* destination);
};

// The operator record the desktop builds on the main data database at start-up and releases
// with the databases; it keeps the database it was built on.
class QUNOperatorInfo : public CXRefCountBase {
 public:
  explicit QUNOperatorInfo(CADOEXDatabase* database) : m_database(database) {}
  CADOEXDatabase* GetDatabase() const { return m_database.get(); }

 private:
  CXPointer<CADOEXDatabase> m_database;
};

// The process-wide database handles.
extern CXPointer<CADOEXDatabase> g_pDataBase;            // main data database
extern CXPointer<CADOEXDatabase> g_pDwgDataBase;         // profile library
extern CXPointer<CADOEXDatabase> g_pCurrentDwgDatabase;  // the profile library in use
extern CXPointer<CADOEXDatabase> g_pGlassLibDataBase;    // glass database
extern CXPointer<CADOEXDatabase> g_pNetDwgDataBase;      // server library, never opened
extern CXPointer<QUNOperatorInfo> g_OperatorInfo;
