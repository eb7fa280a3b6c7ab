// Connections, values and prepared statements of the database layer.
#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "sketchlib/ADO.h"
#include "ado_internal.h"
#include "toolbase/Trim.h"

CXPointer<CADOEXDatabase> g_pDataBase;
CXPointer<CADOEXDatabase> g_pDwgDataBase;
CXPointer<CADOEXDatabase> g_pCurrentDwgDatabase;
CXPointer<CADOEXDatabase> g_pGlassLibDataBase;
CXPointer<CADOEXDatabase> g_pNetDwgDataBase;
CXPointer<QUNOperatorInfo> g_OperatorInfo;

namespace {

using ado_internal::iequals;

// The file path in a connection text: the "Data Source" entry, or the whole text when it has
// no entries at all.
std::string dataSourceOf(std::string_view connection) {
  // A bare path has no '=' and is taken whole. Otherwise the first matching entry wins: from
  // "Mode=1; Data Source='a.db'" comes a.db, with the blanks and the quotes removed. Entries
  // without a match give an empty string, which the callers treat as a missing source.
  if (connection.find('=') == std::string_view::npos) return std::string(toolbase::Trim(connection));
  std::size_t start = 0;
  // Start may equal the size, for an empty last entry; the step to end + 1 then passes the size
  // and ends the loop.
  while (start <= connection.size()) {
    std::size_t end = connection.find(';', start);
    if (end == std::string_view::npos) end = connection.size();
    const std::string_view entry = connection.substr(start, end - start);
    const std::size_t eq = entry.find('=');
    if (eq != std::string_view::npos && iequals(toolbase::Trim(entry.substr(0, eq)), "Data Source")) {
      std::string value(toolbase::Trim(entry.substr(eq + 1)));
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      return value;
    }
    start = end + 1;
  }
  return {};
}

// SQLite's numeric reading of a text: its leading number, or 0.
double leadingReal(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

void bindValue(sqlite3_stmt* stmt, int index, const CADOValue& v) {
  switch (v.GetType()) {
    case CADOValue::Null: sqlite3_bind_null(stmt, index); break;
    case CADOValue::Integer: sqlite3_bind_int64(stmt, index, v.AsInteger()); break;
    case CADOValue::Real: sqlite3_bind_double(stmt, index, v.AsReal()); break;
    case CADOValue::Text:
      // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the value may be gone
      // before the statement is stepped.
      sqlite3_bind_text(stmt, index, v.Bytes().data(), static_cast<int>(v.Bytes().size()), SQLITE_TRANSIENT);
      break;
    case CADOValue::Binary:
      sqlite3_bind_blob(stmt, index, v.Bytes().data(), static_cast<int>(v.Bytes().size()), SQLITE_TRANSIENT);
      break;
  }
}

}  // namespace

// ---- kept statements ----

namespace {

// A multimap, because two users may hold statements of the same text at once and both are given
// back. A schemaVersion of -1 means that no version has been read yet.
struct KeptStatements {
  std::unordered_multimap<std::string, sqlite3_stmt*> byText;
  int schemaVersion = -1;
};

// Enough for every query of the shipped tables; statement texts built with values in them would
// otherwise grow a connection's share without end.
constexpr std::size_t kKeptPerConnection = 256;

// Never destroyed: connections held in globals close after this file's other globals are gone.
std::mutex& g_keptLock = *new std::mutex;
// Keyed by the raw connection handle and touched only under g_keptLock. dropStatements removes the
// entry before the handle is closed, so a later connection at the same address does not inherit
// it.
std::unordered_map<sqlite3*, KeptStatements>& g_kept = *new std::unordered_map<sqlite3*, KeptStatements>;

// The caller holds g_keptLock.
void finalizeAll(KeptStatements& kept) {
  for (auto& [text, st] : kept.byText) sqlite3_finalize(st);
  kept.byText.clear();
}

}  // namespace

// Hands out a kept statement of the same text or prepares a new one; the caller must return it
// through giveBackStatement. With a null what, a text that cannot be prepared or is empty gives
// nullptr instead of an exception, but a closed database throws in both cases.
sqlite3_stmt* ado_internal::takeStatement(CADOEXDatabase& db, const std::string& text, const char* what) {
  sqlite3* handle = db.GetHandle();
  if (!handle) throw CADOException("the database is not open");
  {
    const std::lock_guard<std::mutex> lock(g_keptLock);
    const auto c = g_kept.find(handle);
    if (c != g_kept.end()) {
      const auto it = c->second.byText.find(text);
      if (it != c->second.byText.end()) {
        sqlite3_stmt* st = it->second;
        // Taking the statement out of the map makes the caller its only user, so two cursors over
        // the same text never share one sqlite3_stmt.
        c->second.byText.erase(it);
        return st;
      }
    }
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(handle, text.c_str(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    if (!what) return nullptr;
    db.Throw(what);
  }
  // SQLite reports success with no statement when the text holds only blanks or comments.
  if (!st) {
    if (!what) return nullptr;
    throw CADOException("empty statement");
  }
  return st;
}

void ado_internal::giveBackStatement(const CADOEXDatabase& db, sqlite3_stmt* statement) noexcept {
  if (!statement) return;
  // A statement of a connection closed (or opened again) meanwhile is not kept.
  sqlite3* handle = db.GetHandle();
  const char* text = sqlite3_sql(statement);
  // Comparing addresses is enough here: Close uses sqlite3_close_v2, which keeps a connection's
  // memory until its last statement is finalized, so a new connection cannot take the old address
  // while this statement exists.
  if (!handle || sqlite3_db_handle(statement) != handle || !text) {
    sqlite3_finalize(statement);
    return;
  }
  // The reset ends the statement's read and lets go of its locks. It keeps the bound values, so
  // these are cleared separately, or the next user would start with them.
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  try {
    const std::lock_guard<std::mutex> lock(g_keptLock);
    KeptStatements& kept = g_kept[handle];
    if (kept.byText.size() < kKeptPerConnection) {
      kept.byText.emplace(text, statement);
      return;
    }
  } catch (...) {
  }
  sqlite3_finalize(statement);
}

// Compares the file's schema version with the one seen last and finalizes the kept statements when
// it differs. The first call on a connection finds -1 against, say, 12 and stores 12; the next
// call finds 12 again and keeps everything. A version that cannot be read counts as a change.
void ado_internal::dropStatementsOfAnOldSchema(CADOEXDatabase& db) {
  sqlite3_stmt* st = takeStatement(db, "PRAGMA schema_version", nullptr);
  const int version = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
  bool changed = false;
  {
    const std::lock_guard<std::mutex> lock(g_keptLock);
    KeptStatements& kept = g_kept[db.GetHandle()];
    changed = version < 0 || version != kept.schemaVersion;
    if (changed) {
      finalizeAll(kept);
      kept.schemaVersion = version;
    }
  }
  // Must stay outside the block above: giveBackStatement takes g_keptLock itself, and the mutex is
  // not recursive.
  giveBackStatement(db, st);
  // A connection prepares against the schema it read last; a table read runs the check that
  // reads it again when another connection changed it, so the next statements see the change.
  if (changed) sqlite3_exec(db.GetHandle(), "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
}

void ado_internal::dropStatements(const CADOEXDatabase& db) noexcept {
  if (!db.GetHandle()) return;
  const std::lock_guard<std::mutex> lock(g_keptLock);
  const auto c = g_kept.find(db.GetHandle());
  if (c == g_kept.end()) return;
  finalizeAll(c->second);
  g_kept.erase(c);
}

// ---- CADOValue ----

CADOValue CADOValue::Blob(const void* data, std::size_t size) {
  CADOValue v;
  v.m_type = Binary;
  // A null pointer is accepted together with size 0, which is how SQLite hands out an empty blob.
  if (size) v.m_bytes.assign(static_cast<const char*>(data), size);
  return v;
}

long long CADOValue::AsInteger() const {
  switch (m_type) {
    case Integer: return m_int;
    case Real:
      // 9.2e18 lies just under 2^63, beyond which the cast would be undefined. The negated
      // comparison also sends NaN to 0. Other values are cut toward zero, so 3.9 gives 3.
      if (!(std::fabs(m_real) < 9.2e18)) return 0;
      return static_cast<long long>(m_real);
    case Text: case Binary: {
      const double d = leadingReal(m_bytes);
      const long long i = std::strtoll(m_bytes.c_str(), nullptr, 10);
      // The text is read both ways, and the integer reading wins when both agree as doubles. "1e3"
      // reads as 1 and 1000.0, so the result is 1000. "9007199254740993" has no exact double, but
      // its integer rounds to the same one, so all digits survive.
      return (std::fabs(d) < 9.2e18 && static_cast<double>(i) != d) ? static_cast<long long>(d) : i;
    }
    default: return 0;
  }
}

double CADOValue::AsReal() const {
  switch (m_type) {
    case Integer: return static_cast<double>(m_int);
    case Real: return m_real;
    case Text: case Binary: return leadingReal(m_bytes);
    default: return 0.0;
  }
}

std::string CADOValue::AsText() const {
  switch (m_type) {
    case Integer: return std::to_string(m_int);
    case Real: {
      char buffer[40];
      // Fifteen digits hide binary rounding, so 0.1 gives "0.1" and 2.0 gives "2", but a value
      // such as 1/3 does not come back exactly from its text.
      std::snprintf(buffer, sizeof buffer, "%.15g", m_real);
      return buffer;
    }
    case Text: case Binary: return m_bytes;
    default: return {};
  }
}

// Types are compared first, so Integer 1 and Real 1.0 differ. Two Nulls are equal here, unlike
// NULL = NULL in SQL.
bool operator==(const CADOValue& a, const CADOValue& b) {
  if (a.m_type != b.m_type) return false;
  switch (a.m_type) {
    case CADOValue::Null: return true;
    case CADOValue::Integer: return a.m_int == b.m_int;
    case CADOValue::Real: return a.m_real == b.m_real;
    default: return a.m_bytes == b.m_bytes;
  }
}

// ---- CADOStatement ----

CADOStatement::CADOStatement(CADOEXDatabase& db, std::string_view sql) : m_db(db) {
  if (!db.IsOpen()) throw CADOException("the database is not open");
  m_stmt = ado_internal::takeStatement(db, CADOEXDatabase::TranslateSql(sql), "cannot prepare the statement");
}

CADOStatement::~CADOStatement() { ado_internal::giveBackStatement(m_db, m_stmt); }

// Parameters count from 1, while GetColumn counts from 0. A statement that has been stepped needs
// Reset before it takes new values, as SQLite refuses bindings until then.
CADOStatement& CADOStatement::Bind(int index, const CADOValue& value) {
  if (index < 1 || index > sqlite3_bind_parameter_count(m_stmt))
    throw CADOException("parameter " + std::to_string(index) + " out of range");
  bindValue(m_stmt, index, value);
  return *this;
}

CADOStatement& CADOStatement::BindAll(const CADOParams& values) {
  // The count must match exactly: a parameter left out would silently be NULL, or keep its value
  // from an earlier run.
  if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(m_stmt))
    throw CADOException("the statement takes " + std::to_string(sqlite3_bind_parameter_count(m_stmt)) +
                        " parameters, " + std::to_string(values.size()) + " given");
  for (std::size_t i = 0; i < values.size(); ++i) bindValue(m_stmt, static_cast<int>(i + 1), values[i]);
  return *this;
}

bool CADOStatement::Step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message is copied before the reset, because SQLite owns the buffer and later calls may
  // overwrite it.
  const std::string text = sqlite3_errmsg(m_db.GetHandle());
  sqlite3_reset(m_stmt);
  m_db.SetError(text);
  throw CADOException(text, rc);
}

int CADOStatement::GetColumnCount() const { return sqlite3_column_count(m_stmt); }

// Reads from the row that the last successful Step delivered. The value owns its bytes, so it
// stays valid after the next Step.
CADOValue CADOStatement::GetColumn(int index) const {
  if (index < 0 || index >= sqlite3_column_count(m_stmt))
    throw CADOException("column " + std::to_string(index) + " out of range");
  switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER: return CADOValue(static_cast<long long>(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT: return CADOValue(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
      // The length comes from SQLite and not from a terminator, so text with zero bytes inside is
      // kept whole. It is asked for after sqlite3_column_text, which may convert the value and
      // change its size.
      return CADOValue(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index))));
    }
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(m_stmt, index);
      return CADOValue::Blob(p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, index)));
    }
    default: return CADOValue();
  }
}

// Runs the statement to its end and discards any rows. The result is the connection's count for
// its latest INSERT, UPDATE or DELETE; a statement of another kind leaves that count as it was.
// The bindings remain, so the statement can be run again.
long CADOStatement::Execute() {
  while (Step()) {
  }
  const long changes = sqlite3_changes(m_db.GetHandle());
  sqlite3_reset(m_stmt);
  return changes;
}

void CADOStatement::Reset() { sqlite3_reset(m_stmt); }

// ---- CADOEXDatabase ----

CADOEXDatabase::~CADOEXDatabase() { Close(); }

std::string CADOEXDatabase::GetDataSource() const { return dataSourceOf(m_connection); }

bool CADOEXDatabase::Open(const char* connection, const char* /*user*/, const char* /*password*/) {
  Close();
  // A null or empty connection reuses the text of the last call; Create relies on this.
  if (connection && *connection) m_connection = connection;
  const std::string path = GetDataSource();
  if (path.empty()) return SetError("no data source given");
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error, so a mistyped path does not leave a new
  // empty database behind.
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails. It carries the message and must
    // still be closed, so the text is copied first.
    const std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return SetError("cannot open " + path + ": " + text);
  }
  // The file is shared with the CAD plug-in, the tools and other programs of the package: a
  // writer's lock is waited for, also by the first read below, rather than taken for a fault.
  sqlite3_busy_timeout(db, 5000);
  // A file that is not a database opens lazily; read its schema now to fail here instead.
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string text = sqlite3_errmsg(db);
    sqlite3_close(db);
    return SetError("cannot open " + path + ": " + text);
  }
  // A library file the user picked may come from anywhere: its schema may not run functions
  // with side effects.
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Set only after the checks above, so a failed Open leaves the object closed.
  m_db = db;
  m_lastError.clear();
  return true;
}

bool CADOEXDatabase::Create(const char* path) {
  Close();
  if (!path || !*path) return SetError("no data source given");
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  // This connection only brings the file into being; the Open below makes the real one with its
  // timeout and checks. An existing database is opened with its content, not emptied.
  sqlite3_close(db);
  if (rc != SQLITE_OK) return SetError(std::string("cannot create ") + path + ": " + sqlite3_errstr(rc));
  m_connection = path;
  return Open();
}

void CADOEXDatabase::Close() {
  // Has to come first, as the kept statements are looked up by the handle that is cleared below.
  ado_internal::dropStatements(*this);
  if (m_db) {
    // Statements still held by a CADOStatement do not block this form of closing: SQLite frees the
    // connection once the last of them is finalized, which giveBackStatement does when it sees
    // that the handle no longer matches.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
  }
}

// Returns false so that a failing method can record the text and leave in one statement.
bool CADOEXDatabase::SetError(const std::string& text) {
  m_lastError = text;
  return false;
}

// Call it right after the failing SQLite call, since the code and message describe the
// connection's most recent one.
void CADOEXDatabase::Throw(const std::string& what) const {
  std::string text = what;
  int code = 0;
  if (m_db) {
    code = sqlite3_extended_errcode(m_db);
    text += ": ";
    text += sqlite3_errmsg(m_db);
  }
  const_cast<CADOEXDatabase*>(this)->m_lastError = text;
  throw CADOException(text, code);
}

std::string CADOEXDatabase::QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

namespace {

// "SELECT TOP n ..." becomes "SELECT ... LIMIT n".
std::string translateTop(std::string out) {
  std::size_t i = 0;
  auto space = [&] {
    const std::size_t b = i;
    while (i < out.size() && std::isspace(static_cast<unsigned char>(out[i]))) ++i;
    return i > b;
  };
  space();
  if (!iequals(std::string_view(out).substr(i, 6), "SELECT")) return out;
  i += 6;
  const std::size_t topStart = i;
  if (!space() || !iequals(std::string_view(out).substr(i, 3), "TOP")) return out;
  i += 3;
  // The blank is required, so a column such as TOPIC is not taken for the keyword.
  if (!space()) return out;
  const std::size_t digits = i;
  while (i < out.size() && std::isdigit(static_cast<unsigned char>(out[i]))) ++i;
  if (i == digits || i - digits > 9) return out;
  const std::string count = out.substr(digits, i - digits);
  if (!space()) return out;
  out.erase(topStart, i - topStart);
  out.insert(topStart, " ");
  // A closing semicolon has to go, or the LIMIT would land behind the end of the statement.
  std::size_t end = out.size();
  while (end > 0 && (std::isspace(static_cast<unsigned char>(out[end - 1])) || out[end - 1] == ';')) --end;
  out.erase(end);
  return out + " LIMIT " + count;
}

}  // namespace

std::string CADOEXDatabase::TranslateSql(std::string_view sql) {
  std::string out = translateTop(std::string(sql));
  static constexpr std::string_view kIdentity = "@@IDENTITY";
  for (std::size_t i = 0; i + kIdentity.size() <= out.size(); ++i) {
    if (out[i] == '\'') {  // leave literals alone
      const std::size_t end = out.find('\'', i + 1);
      if (end == std::string::npos) break;
      // Stops on the closing quote, and the loop moves past it. A doubled quote, as in 'it''s',
      // reads as two literals side by side, which skips the same characters.
      i = end;
      continue;
    }
    if (iequals(std::string_view(out).substr(i, kIdentity.size()), kIdentity)) {
      out.replace(i, kIdentity.size(), "last_insert_rowid()");
      // Moves to the last inserted character, so the scan goes on behind the replacement.
      i += std::strlen("last_insert_rowid()") - 1;
    }
  }
  return out;
}

// The text may hold several statements. SQLite runs them in order and stops at the first failure;
// without an open transaction the earlier ones stay in effect. The affected count is that of the
// last change, and 0 after a failure.
bool CADOEXDatabase::Execute(const char* sql) {
  m_affected = 0;
  if (!m_db) return SetError("the database is not open");
  if (!sql) return SetError("no statement");
  const std::string text = TranslateSql(sql);
  char* error = nullptr;
  if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    SetError(error ? error : sqlite3_errmsg(m_db));
    sqlite3_free(error);
    return false;
  }
  m_affected = sqlite3_changes(m_db);
  return true;
}

bool CADOEXDatabase::Execute(const char* sql, const CADOParams& params) {
  m_affected = 0;
  if (!m_db) return SetError("the database is not open");
  try {
    // A null text becomes an empty one, which the constructor rejects; like the other
    // CADOException failures here it ends as a false result with the text in the last error.
    CADOStatement stmt(*this, sql ? sql : "");
    stmt.BindAll(params);
    m_affected = stmt.Execute();
    return true;
  } catch (const CADOException& e) {
    return SetError(e.what());
  }
}

long long CADOEXDatabase::GetLastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

// The three transaction calls report failure by throwing, unlike Execute. SQLite does not nest
// BEGIN, so a second call before the commit or rollback throws.
bool CADOEXDatabase::BeginTransaction() {
  if (!m_db) throw CADOException("the database is not open");
  if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) Throw("cannot begin a transaction");
  return true;
}

bool CADOEXDatabase::CommitTransaction() {
  if (!m_db) throw CADOException("the database is not open");
  if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) Throw("cannot commit");
  return true;
}

bool CADOEXDatabase::RollbackTransaction() {
  if (!m_db) throw CADOException("the database is not open");
  // Also fails when no transaction is active, for instance after SQLite has rolled back by itself
  // on an error; InTransaction tells the two apart.
  if (sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) Throw("cannot roll back");
  return true;
}

// SQLite leaves autocommit mode from BEGIN until the transaction ends, so this also sees one
// started through Execute.
bool CADOEXDatabase::InTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

// ---- CJetEngine ----

bool CJetEngine::CompactDatabase(const char* source, const char* destination) {
  if (!source || !destination) return false;
  const std::string from = dataSourceOf(source);
  const std::string to = dataSourceOf(destination);
  if (from.empty() || to.empty()) return false;
  std::error_code ec;
  // An existing destination is refused and never overwritten. The error_code form keeps the file
  // system check from throwing.
  if (std::filesystem::exists(to, ec)) return false;
  CADOEXDatabase db;
  if (!db.Open(from.c_str())) return false;
  // VACUUM INTO writes a compacted copy and leaves the source as it is. Binding the path as a
  // parameter means that quotes in it need no escaping.
  return db.Execute("VACUUM INTO ?", {to});
}
