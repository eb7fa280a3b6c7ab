// Record sets: rows of a query held locally, positions, filters, searches and write-back.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <toolbase/CrlfWriter.h>

#include "sketchlib/ADO.h"
#include "ado_internal.h"

namespace {

// A query's schema check, column probes and rows read in one read transaction: the database
// file's shared lock is taken and its change counter read once per record set rather than once
// per statement (a book reads the shipped tables thousands of times). Only for a SELECT outside
// a transaction the caller began; everything is read before the record set is handed back.
class ReadTransaction {
 public:
  // Only text whose first word is SELECT followed by white space starts a transaction. Leading
  // blanks are skipped and case is ignored, so "  select Id" qualifies while "SELECT*" or "WITH
  // ..." runs without one.
  ReadTransaction(CADOEXDatabase& db, std::string_view query) : db_(db) {
    std::size_t b = 0;
    while (b < query.size() && std::isspace(static_cast<unsigned char>(query[b]))) ++b;
    const std::string_view word = query.substr(b, 7);
    const bool select = word.size() == 7 && std::isspace(static_cast<unsigned char>(word[6])) &&
                        std::equal(word.begin(), word.begin() + 6, "SELECT", [](char x, char y) {
                          return std::toupper(static_cast<unsigned char>(x)) == y;
                        });
    // Autocommit is on only when no transaction is open. A BEGIN inside the caller's transaction
    // would fail, and a COMMIT in the destructor would end work that is not ours, so active_
    // records whether this object's own BEGIN succeeded.
    if (select && sqlite3_get_autocommit(db.GetHandle())) active_ = run("BEGIN");
  }
  // SQLite may already have rolled the transaction back after an error, so autocommit is asked
  // again before COMMIT. If the COMMIT fails, ROLLBACK keeps the connection from being left inside
  // a transaction.
  ~ReadTransaction() {
    if (active_ && !sqlite3_get_autocommit(db_.GetHandle()) && !run("COMMIT")) run("ROLLBACK");
  }
  // A copy would end the same transaction a second time.
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;

 private:
  // Reports failure as false instead of throwing, because the destructor calls it too. Passing
  // null as the last argument makes a statement that cannot be prepared come back as null, which
  // counts as not done.
  bool run(const char* statement) noexcept {
    try {
      sqlite3_stmt* st = ado_internal::takeStatement(db_, statement, nullptr);
      const bool done = st && sqlite3_step(st) == SQLITE_DONE;
      ado_internal::giveBackStatement(db_, st);
      return done;
    } catch (...) {
      return false;
    }
  }
  CADOEXDatabase& db_;
  bool active_ = false;
};

// SQLite's column affinity from a declared type: I integer, R real, N numeric, T text, B none.
char affinityOf(const char* declared) {
  // SQLite gives no declared type for an expression, so computed columns get B and their values
  // are left as they are.
  if (!declared || !*declared) return 'B';
  std::string t(declared);
  for (auto& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The order of these tests decides for types that match several of them, as in SQLite's own
  // rules: "FLOATING POINT" contains "INT" and is therefore I, not R. Names that match none, such
  // as DECIMAL or DATE, end as N.
  if (t.find("INT") != std::string::npos) return 'I';
  if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
      t.find("TEXT") != std::string::npos)
    return 'T';
  if (t.find("BLOB") != std::string::npos) return 'B';
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
      t.find("DOUB") != std::string::npos)
    return 'R';
  return 'N';
}

// A text that reads completely as a number becomes that number in a numeric column, as the
// database itself would store it.
CADOValue applyAffinity(const CADOValue& v, char affinity) {
  // Only text is converted. Nulls, numbers and blobs pass through unchanged, which AppendChunk
  // relies on for its binary data.
  if (v.GetType() != CADOValue::Text || affinity == 'T' || affinity == 'B') return v;
  const std::string& s = v.Bytes();
  // strtoll skips leading blanks and reads empty text as 0 with nothing left over, so without this
  // check "" would turn into the number 0 and " 5" into 5.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front())) ||
      std::isspace(static_cast<unsigned char>(s.back())))
    return v;
  char* end = nullptr;
  const long long i = std::strtoll(s.c_str(), &end, 10);
  if (end && *end == '\0' && affinity != 'R') return CADOValue(i);
  const double d = std::strtod(s.c_str(), &end);
  if (!end || *end != '\0') return v;
  // A whole number written as a real is stored as an integer outside R columns: "12.0" and "1.2e1"
  // both give 12, while "12.5" stays real. The bound lies just below 2^53, up to which a double
  // holds each integer exactly.
  if (affinity != 'R' && d == static_cast<double>(static_cast<long long>(d)) && std::abs(d) < 9e15)
    return CADOValue(static_cast<long long>(d));
  return CADOValue(d);
}

using ado_internal::iequals;

std::string quoteIdentifier(const std::string& name) { return CADOEXDatabase::QuoteIdentifier(name); }

// ---- criteria ----

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, NotNull };

// The column is an index into Row::values, already checked when the criterion was parsed. For
// IsNull and NotNull the literal stays null and is not looked at.
struct Condition {
  int column;
  Op op;
  CADOValue literal;
};
using Criteria = std::vector<std::vector<Condition>>;  // OR of ANDs

// Reads a filter or search text from left to right into an OR of AND groups, without parentheses.
// "A = 1 AND B = 2 OR C = 3" gives two groups, {A, B} and {C}. The parser keeps only a view of the
// text and a reference to the column lookup, so both must outlive it; callers therefore hold the
// lookup in a named variable.
class CriteriaParser {
 public:
  CriteriaParser(std::string_view text, const std::function<int(const std::string&)>& column)
      : s_(text), column_(column) {}

  // At least one condition is demanded, so empty text throws. AND adds to the last group and OR
  // opens a new one, which makes AND bind tighter.
  Criteria parse() {
    Criteria out;
    out.emplace_back();
    while (true) {
      out.back().push_back(condition());
      skipSpace();
      if (atEnd()) break;
      const std::string word = bareWord();
      if (iequals(word, "AND")) continue;
      if (iequals(word, "OR")) {
        out.emplace_back();
        continue;
      }
      fail("AND or OR expected");
    }
    return out;
  }

 private:
  // Being noreturn lets condition() leave op unset and value() end without a return on the failing
  // paths.
  [[noreturn]] void fail(const std::string& what) const {
    throw CADOException("invalid criterion \"" + std::string(s_) + "\": " + what);
  }
  bool atEnd() const { return i_ >= s_.size(); }
  void skipSpace() {
    while (!atEnd() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  static bool isOpChar(char c) { return c == '=' || c == '<' || c == '>' || c == '\''; }
  // Stops at a blank or an operator character, so "Price>=5" yields "Price" with the position at
  // ">=". The result is empty, and nothing but blanks is consumed, when an operator character or
  // the end comes next; the callers treat that as an error.
  std::string bareWord() {
    skipSpace();
    const std::size_t b = i_;
    while (!atEnd() && !std::isspace(static_cast<unsigned char>(s_[i_])) && !isOpChar(s_[i_])) ++i_;
    return std::string(s_.substr(b, i_ - b));
  }

  Condition condition() {
    skipSpace();
    std::string name;
    // Brackets allow names with blanks or operator characters, such as [Part No]. The name ends at
    // the first closing bracket; there is no way to escape one.
    if (!atEnd() && s_[i_] == '[') {
      const std::size_t end = s_.find(']', i_);
      if (end == std::string_view::npos) fail("']' missing");
      name = std::string(s_.substr(i_ + 1, end - i_ - 1));
      i_ = end + 1;
    } else {
      name = bareWord();
    }
    if (name.empty()) fail("column name expected");
    const int column = column_(name);
    // Rejecting unknown names here is what lets the row tests index the values by column without a
    // check of their own.
    if (column < 0) fail("no column " + name);
    skipSpace();
    Op op;
    // The two-character operators must be tried first: otherwise "<=5" would be taken as "<" and
    // leave "=5" where a value is expected. At the end of the text substr gives an empty view, and
    // the word branch then reports the missing operator.
    if (s_.substr(i_, 2) == "<>") op = Op::Ne, i_ += 2;
    else if (s_.substr(i_, 2) == "<=") op = Op::Le, i_ += 2;
    else if (s_.substr(i_, 2) == ">=") op = Op::Ge, i_ += 2;
    else if (s_.substr(i_, 1) == "=") op = Op::Eq, i_ += 1;
    else if (s_.substr(i_, 1) == "<") op = Op::Lt, i_ += 1;
    else if (s_.substr(i_, 1) == ">") op = Op::Gt, i_ += 1;
    else {
      const std::string word = bareWord();
      if (iequals(word, "LIKE")) {
        op = Op::Like;
      } else if (iequals(word, "IS")) {
        std::string next = bareWord();
        op = Op::IsNull;
        if (iequals(next, "NOT")) op = Op::NotNull, next = bareWord();
        if (!iequals(next, "NULL")) fail("NULL expected");
        return {column, op, CADOValue()};
      } else {
        fail("operator expected");
      }
    }
    CADOValue literal = value();
    // An ordinary comparison fails for a null field, so "= NULL" and "<> NULL" are turned into the
    // null tests. The other operators, LIKE included, refuse NULL.
    if (literal.IsNull()) {
      if (op == Op::Eq) op = Op::IsNull;
      else if (op == Op::Ne) op = Op::NotNull;
      else fail("NULL compares only with = or <>");
    }
    return {column, op, std::move(literal)};
  }

  CADOValue value() {
    skipSpace();
    if (atEnd()) fail("value expected");
    // Text may stand between apostrophes or between # signs, and both give a plain text literal
    // without the delimiters. Only the apostrophe can be doubled to stand for itself: 'O''Brien'
    // reads as O'Brien.
    if (s_[i_] == '\'' || s_[i_] == '#') {
      const char quote = s_[i_++];
      std::string text;
      while (true) {
        if (atEnd()) fail("unterminated text");
        if (s_[i_] == quote) {
          if (quote == '\'' && i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
            text += '\'';
            i_ += 2;
            continue;
          }
          ++i_;
          break;
        }
        text += s_[i_++];
      }
      return CADOValue(std::move(text));
    }
    const std::string word = bareWord();
    if (iequals(word, "NULL")) return CADOValue();
    char* end = nullptr;
    // Integer first, then real: for "1.5" strtoll stops at the point, so strtod gets its turn. An
    // empty word would also leave end at the terminator, hence the extra check. Unquoted text
    // other than NULL is an error.
    const long long i = std::strtoll(word.c_str(), &end, 10);
    if (!word.empty() && *end == '\0') return CADOValue(i);
    const double d = std::strtod(word.c_str(), &end);
    if (!word.empty() && *end == '\0') return CADOValue(d);
    fail("value expected at \"" + word + "\"");
  }

  std::string_view s_;
  const std::function<int(const std::string&)>& column_;
  std::size_t i_ = 0;
};

// LIKE with * or % for any run and _ or ? for one character; case-insensitive for ASCII.
bool likeMatch(std::string_view text, std::string_view pattern) {
  // star remembers the last run wildcard seen in the pattern, and mark the place in the text up to
  // which that wildcard currently reaches.
  std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  while (t < text.size()) {
    // Wildcards are tested before literal characters, so * and % in a pattern stand for a run even
    // when the text holds the same character. There is no escape for them.
    if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == '?' || lower(pattern[p]) == lower(text[t]))) {
      ++p, ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last wildcard swallows one more character and matching resumes behind
      // it. With "abcbd" against "a*bd", the first "b" matches but "c" is not "d"; the wildcard
      // grows to "b", then "bc", after which "bd" fits. Earlier wildcards need no retry, as the
      // last one can absorb any further text.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) ++p;
  // The text is used up, so what remains of the pattern may only be run wildcards, which match
  // nothing at all.
  return p == pattern.size();
}

// Tests one field value against one condition. As in SQL, a null field fails each comparison, even
// <>, so "Colour <> 'red'" leaves out records without a colour; only the two null tests look at
// null itself.
bool holds(const CADOValue& v, const Condition& c) {
  if (c.op == Op::IsNull) return v.IsNull();
  if (c.op == Op::NotNull) return !v.IsNull();
  if (v.IsNull()) return false;
  if (c.op == Op::Like) return likeMatch(v.AsText(), c.literal.AsText());
  int cmp;
  // The literal's type, not the field's, chooses the comparison. Against the number 9 a field
  // holding 10 is greater; against the text '9' it is smaller, because "10" sorts before "9". Text
  // is compared byte by byte and with regard to case, unlike LIKE.
  const bool numericLiteral = c.literal.GetType() == CADOValue::Integer || c.literal.GetType() == CADOValue::Real;
  if (numericLiteral) {
    const double a = v.AsReal(), b = c.literal.AsReal();
    cmp = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    const std::string a = v.AsText();
    const int r = a.compare(c.literal.Bytes());
    cmp = r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  switch (c.op) {
    case Op::Eq: return cmp == 0;
    case Op::Ne: return cmp != 0;
    case Op::Lt: return cmp < 0;
    case Op::Gt: return cmp > 0;
    case Op::Le: return cmp <= 0;
    case Op::Ge: return cmp >= 0;
    default: return false;
  }
}

}  // namespace

CADOEXRecordset::~CADOEXRecordset() = default;

void CADOEXRecordset::RequireOpen() const {
  if (!m_open) throw CADOException("the record set is not open");
}

void CADOEXRecordset::RequireConnection() const {
  if (!m_pDb || !m_pDb->IsOpen()) throw CADOException("the database is not open");
  if (m_disconnected) throw CADOException("the record set is disconnected");
}

bool CADOEXRecordset::Open(const char* sql, int /*option*/) { return OpenImpl(sql, {}, false); }

bool CADOEXRecordset::Open(const char* sql, const CADOParams& params) { return OpenImpl(sql, params, false); }

// A null connection keeps the one set before. In batch mode Update and Delete change only the
// local rows until UpdateBatch writes them.
bool CADOEXRecordset::OpenBatch(CADOEXDatabase* connection, const char* sql, int /*option*/) {
  if (connection) m_pDb = connection;
  return OpenImpl(sql, {}, true);
}

// Probes the columns, tries to add the rowid, then reads all rows into locals. The members are
// filled only once everything has been read, so a throw at any stage leaves the record set closed
// rather than half loaded.
bool CADOEXRecordset::OpenImpl(const char* sql, const CADOParams& params, bool batch) {
  Close();
  // Cleared before the connection check, which would otherwise refuse to reopen a set that had
  // been disconnected.
  m_disconnected = false;
  RequireConnection();
  if (!sql || !*sql) throw CADOException("no query");
  const std::string text = CADOEXDatabase::TranslateSql(sql);
  // Lives until the function returns. The row statement below is declared later and so destroyed
  // earlier, which puts the COMMIT after the end of reading.
  const ReadTransaction reading(*m_pDb, text);
  ado_internal::dropStatementsOfAnOldSchema(*m_pDb);

  std::vector<Column> columns;
  std::string table;
  {
    sqlite3_stmt* st = ado_internal::takeStatement(*m_pDb, text, "cannot prepare the query");
    const int n = sqlite3_column_count(st);
    bool single = n > 0;
    for (int i = 0; i < n; ++i) {
      Column c;
      c.name = sqlite3_column_name(st, i) ? sqlite3_column_name(st, i) : "";
      // The origin is the real column name behind an alias: "SELECT Name AS N" has the name N and
      // the origin Name. Fields are looked up by name, while writing and reloading use the origin.
      const char* origin = sqlite3_column_origin_name(st, i);
      const char* tab = sqlite3_column_table_name(st, i);
      const char* dbName = sqlite3_column_database_name(st, i);
      c.origin = origin ? origin : "";
      c.affinity = affinityOf(sqlite3_column_decltype(st, i));
      // The query counts as single-table only if each column comes from the same table of the main
      // database. One computed column, a joined table or an attached database is enough to make
      // the set read-only.
      if (!tab || !dbName || std::strcmp(dbName, "main") != 0) single = false;
      else if (table.empty()) table = tab;
      else if (table != tab) single = false;
      columns.push_back(std::move(c));
    }
    ado_internal::giveBackStatement(*m_pDb, st);
    if (!single) table.clear();
  }

  // An editable query also reads each row's rowid; a query where that is not possible (joins,
  // grouping over several tables, views) stays read-only.
  std::string query = text;
  bool withRowid = false;
  if (!table.empty()) {
    std::size_t b = 0;
    while (b < text.size() && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    if (iequals(std::string_view(text).substr(b, 6), "SELECT") && b + 6 < text.size() &&
        std::isspace(static_cast<unsigned char>(text[b + 6]))) {
      std::size_t r = b + 6;
      while (r < text.size() && std::isspace(static_cast<unsigned char>(text[r]))) ++r;
      // With the rowid added each row would be distinct, and DISTINCT would no longer remove
      // duplicates.
      if (!iequals(std::string_view(text).substr(r, 8), "DISTINCT")) {
        // "SELECT Id, Name FROM Parts" becomes "SELECT rowid, Id, Name FROM Parts". A null third
        // argument below makes a failed preparation no error: "SELECT rowid, ALL Id ..." is not
        // valid SQL, for example, and that query simply stays read-only.
        const std::string candidate = text.substr(0, b) + "SELECT rowid, " + text.substr(r);
        sqlite3_stmt* st = ado_internal::takeStatement(*m_pDb, candidate, nullptr);
        // The extra column must be the only difference and must belong to the table found above,
        // since WriteRow later addresses records in that table by this number.
        if (st && sqlite3_column_count(st) == static_cast<int>(columns.size()) + 1 &&
            sqlite3_column_table_name(st, 0) && table == sqlite3_column_table_name(st, 0)) {
          query = candidate;
          withRowid = true;
        }
        ado_internal::giveBackStatement(*m_pDb, st);
      }
    }
    if (!withRowid) table.clear();
  }

  CADOStatement stmt(*m_pDb, query);
  stmt.BindAll(params);
  std::vector<Row> rows;
  // Skips the added rowid, so that values[i] belongs to m_columns[i].
  const int offset = withRowid ? 1 : 0;
  while (stmt.Step()) {
    Row row;
    // Marks a row that exists in the database. Rows without this mark need no DELETE when they are
    // removed.
    row.stored = true;
    if (withRowid) row.rowid = stmt.GetColumn(0).AsInteger();
    row.values.reserve(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) row.values.push_back(stmt.GetColumn(static_cast<int>(i) + offset));
    row.changed.assign(columns.size(), false);
    rows.push_back(std::move(row));
  }
  m_columns = std::move(columns);
  m_table = std::move(table);
  m_rows = std::move(rows);
  m_batch = batch;
  m_open = true;
  m_filter.clear();
  RebuildVisible();
  // Position 0 is the first record, or EOF and BOF together when there are none.
  SetPosition(0);
  return true;
}

// Drops pending changes without writing them. The connection pointer is kept, so the set can be
// opened again.
void CADOEXRecordset::Close() {
  m_open = false;
  m_batch = false;
  m_table.clear();
  m_columns.clear();
  m_rows.clear();
  m_visible.clear();
  m_filter.clear();
  m_pos = 0;
  m_edit = EditMode::None;
  m_deletedCurrent = false;
}

// Fills m_visible with the indices, in row order, of the rows that are not deleted and match the
// filter. It does not touch m_pos, so callers set the position afterwards. The list is cleared
// before parsing, so it is empty if the filter text proves invalid.
void CADOEXRecordset::RebuildVisible() {
  m_visible.clear();
  std::vector<std::vector<Condition>> criteria;
  if (!m_filter.empty()) {
    const std::function<int(const std::string&)> column = [this](const std::string& n) { return ColumnIndex(n.c_str()); };
    criteria = CriteriaParser(m_filter, column).parse();
  }
  for (std::size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].state == RowState::Deleted) continue;
    bool ok = criteria.empty();
    for (const auto& all : criteria) {
      ok = std::all_of(all.begin(), all.end(), [&](const Condition& c) { return holds(m_rows[i].values[c.column], c); });
      if (ok) break;
    }
    if (ok) m_visible.push_back(i);
  }
}

// Positions run from -1 (before the first) to the number of visible records (after the last);
// others are clamped. This also clears the mark left by Delete, which therefore sets it only after
// calling here.
void CADOEXRecordset::SetPosition(long pos) {
  m_deletedCurrent = false;
  const long n = static_cast<long>(m_visible.size());
  m_pos = std::clamp(pos, -1L, n);
}

bool CADOEXRecordset::IsEOF() const {
  RequireOpen();
  return m_pos >= static_cast<long>(m_visible.size());
}

bool CADOEXRecordset::IsBOF() const {
  RequireOpen();
  return m_pos < 0 || m_visible.empty();
}

// Moving away from a record saves it. If the write throws, the move does not happen and the edit
// stays open.
void CADOEXRecordset::CommitPendingEdit() {
  if (m_edit != EditMode::None) Update();
}

void CADOEXRecordset::MoveFirst() {
  RequireOpen();
  CommitPendingEdit();
  SetPosition(0);
}

void CADOEXRecordset::MoveNext() {
  RequireOpen();
  CommitPendingEdit();
  // Lets a loop delete and still call MoveNext: after record 2 of 0 to 4 is deleted, old record 3
  // stands at position 2, and stepping on would skip it. After deleting the last record this
  // leaves the set at EOF without throwing.
  if (m_deletedCurrent) {  // the next record already moved up into the deleted one's place
    m_deletedCurrent = false;
    return;
  }
  if (m_pos >= static_cast<long>(m_visible.size())) throw CADOException("the record set is at EOF");
  SetPosition(m_pos + 1);
}

void CADOEXRecordset::MovePrevious() {
  RequireOpen();
  CommitPendingEdit();
  if (m_pos < 0) throw CADOException("the record set is at BOF");
  SetPosition(m_pos - 1);
}

void CADOEXRecordset::MoveLast() {
  RequireOpen();
  CommitPendingEdit();
  SetPosition(m_visible.empty() ? 0 : static_cast<long>(m_visible.size()) - 1);
}

long CADOEXRecordset::GetRecordCount() const {
  RequireOpen();
  return static_cast<long>(m_visible.size());
}

// Positions count from 0 among the visible records. One out of range returns false and leaves the
// position alone, though a pending edit has been saved by then.
bool CADOEXRecordset::GotoRecord(long position) {
  RequireOpen();
  CommitPendingEdit();
  if (position < 0 || position >= static_cast<long>(m_visible.size())) return false;
  SetPosition(position);
  return true;
}

long CADOEXRecordset::GetAbsolutePosition() const {
  RequireOpen();
  return (m_pos < 0 || m_pos >= static_cast<long>(m_visible.size())) ? -1 : m_pos;
}

// Goes through m_visible, so m_pos is an index into the filtered list and not into m_rows. The
// reference is good only until rows are added or removed.
const CADOEXRecordset::Row& CADOEXRecordset::CurrentRow() const {
  RequireOpen();
  if (m_pos < 0 || m_pos >= static_cast<long>(m_visible.size()))
    throw CADOException("no current record (BOF or EOF)");
  return m_rows[m_visible[static_cast<std::size_t>(m_pos)]];
}

CADOEXRecordset::Row& CADOEXRecordset::CurrentRow() {
  return const_cast<Row&>(static_cast<const CADOEXRecordset*>(this)->CurrentRow());
}

// Names compare without regard to case, and with duplicate names the first column wins; later ones
// can be reached by index only.
int CADOEXRecordset::ColumnIndex(const char* name) const {
  if (!name) return -1;
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (iequals(m_columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

void CADOEXRecordset::CheckIndex(int index) const {
  RequireOpen();
  if (index < 0 || index >= static_cast<int>(m_columns.size()))
    throw CADOException("no field " + std::to_string(index));
}

int CADOEXRecordset::GetFieldCount() const {
  RequireOpen();
  return static_cast<int>(m_columns.size());
}

std::string CADOEXRecordset::GetFieldName(int index) const {
  CheckIndex(index);
  return m_columns[static_cast<std::size_t>(index)].name;
}

// The result tells whether the field has a value: false means null, not an error. A bad index or a
// missing current record throws.
bool CADOEXRecordset::GetFieldValue(int index, CADOValue& value) const {
  CheckIndex(index);
  value = CurrentRow().values[static_cast<std::size_t>(index)];
  return !value.IsNull();
}

bool CADOEXRecordset::GetFieldValue(const char* name, CADOValue& value) const {
  RequireOpen();
  const int index = ColumnIndex(name);
  if (index < 0) throw CADOException(std::string("no field ") + (name ? name : "(null)"));
  return GetFieldValue(index, value);
}

bool CADOEXRecordset::IsFieldNull(int index) const {
  CADOValue v;
  return !GetFieldValue(index, v);
}

bool CADOEXRecordset::IsFieldNull(const char* name) const {
  CADOValue v;
  return !GetFieldValue(name, v);
}

// Generates the index and name overloads for one type. The value is assigned even when the field
// is null, so callers who must tell null from a real value need the returned flag.
#define LUMORA_TYPED_GET(Type, Expr)                                            \
  bool CADOEXRecordset::GetFieldValue(int index, Type& value) const {           \
    CADOValue v;                                                                \
    const bool present = GetFieldValue(index, v);                               \
    value = (Expr);                                                             \
    return present;                                                             \
  }                                                                             \
  bool CADOEXRecordset::GetFieldValue(const char* name, Type& value) const {    \
    CADOValue v;                                                                \
    const bool present = GetFieldValue(name, v);                                \
    value = (Expr);                                                             \
    return present;                                                             \
  }

LUMORA_TYPED_GET(int, static_cast<int>(v.AsInteger()))
LUMORA_TYPED_GET(long, static_cast<long>(v.AsInteger()))
LUMORA_TYPED_GET(unsigned long, static_cast<unsigned long>(v.AsInteger()))
LUMORA_TYPED_GET(long long, v.AsInteger())
LUMORA_TYPED_GET(double, v.AsReal())
LUMORA_TYPED_GET(bool, v.GetType() == CADOValue::Text ? (v.AsReal() != 0.0 || iequals(v.Bytes(), "true"))
                                                      : v.AsReal() != 0.0)
#undef LUMORA_TYPED_GET

bool CADOEXRecordset::GetFieldValue(int index, std::string& value, const char* def) const {
  CADOValue v;
  const bool present = GetFieldValue(index, v);
  // The default replaces null only; stored empty text is returned as it is, with true.
  value = present ? v.AsText() : std::string(def ? def : "");
  return present;
}

bool CADOEXRecordset::GetFieldValue(const char* name, std::string& value, const char* def) const {
  CADOValue v;
  const bool present = GetFieldValue(name, v);
  value = present ? v.AsText() : std::string(def ? def : "");
  return present;
}

void CADOEXRecordset::SetFieldValue(int index, const CADOValue& value) {
  CheckIndex(index);
  Row& row = CurrentRow();
  // Starts an edit if none is open. This has to precede the assignment, because Edit saves the
  // copy that CancelUpdate restores.
  if (m_edit == EditMode::None) Edit();
  const auto i = static_cast<std::size_t>(index);
  // Converted as the database would store it, so that local filters and searches see the same type
  // as after a reload: "12" in an INTEGER column is held as the number 12.
  row.values[i] = applyAffinity(value, m_columns[i].affinity);
  row.changed[i] = true;
}

void CADOEXRecordset::SetFieldValue(const char* name, const CADOValue& value) {
  RequireOpen();
  const int index = ColumnIndex(name);
  if (index < 0) throw CADOException(std::string("no field ") + (name ? name : "(null)"));
  SetFieldValue(index, value);
}

void CADOEXRecordset::Edit() {
  const Row& row = CurrentRow();
  // A second call keeps the first copy, so cancelling goes back to the state before all changes of
  // this edit.
  if (m_edit != EditMode::None) return;
  m_saved = row;
  m_edit = EditMode::Edit;
}

// Appends the new record last to both lists, without regard to the filter, and makes it current.
// CancelUpdate and Clone count on it being the last one.
void CADOEXRecordset::AddNew() {
  RequireOpen();
  CommitPendingEdit();
  Row row;
  row.values.resize(m_columns.size());
  row.changed.assign(m_columns.size(), false);
  row.state = RowState::New;
  m_rows.push_back(std::move(row));
  m_visible.push_back(m_rows.size() - 1);
  SetPosition(static_cast<long>(m_visible.size()) - 1);
  m_edit = EditMode::AddNew;
}

void CADOEXRecordset::CancelUpdate() {
  RequireOpen();
  if (m_edit == EditMode::AddNew) {
    const std::size_t last = m_rows.size() - 1;
    m_rows.pop_back();
    m_visible.erase(std::remove(m_visible.begin(), m_visible.end(), last), m_visible.end());
    // The abandoned record was the current one, so the set ends at EOF.
    SetPosition(static_cast<long>(m_visible.size()));
  } else if (m_edit == EditMode::Edit) {
    // The saved copy brings back the change marks and the state along with the values, so changes
    // pending from an earlier Update in a batch survive.
    CurrentRow() = m_saved;
  }
  m_edit = EditMode::None;
}

void CADOEXRecordset::Update() {
  RequireOpen();
  if (m_edit == EditMode::None) return;
  Row& row = CurrentRow();
  const bool any = std::find(row.changed.begin(), row.changed.end(), true) != row.changed.end();
  const EditMode mode = m_edit;
  m_edit = EditMode::None;
  // An edit that changed nothing writes nothing. A new record goes on even without values, as it
  // may consist of defaults alone.
  if (mode == EditMode::Edit && !any) return;
  // A new record edited again before the batch is written stays New, so that it is inserted and
  // not updated.
  if (mode == EditMode::Edit && row.state == RowState::Unchanged) row.state = RowState::Modified;
  if (m_batch || m_disconnected) return;  // written by UpdateBatch
  try {
    WriteRow(row);
  } catch (...) {
    // The record keeps its edit so the caller may correct or cancel it.
    m_edit = mode;
    throw;
  }
}

void CADOEXRecordset::Delete() {
  RequireOpen();
  if (m_edit == EditMode::AddNew) {
    CancelUpdate();
    return;
  }
  // Undoes the open edit first, so that a failed deletion falls back to the record's state before
  // that edit.
  if (m_edit == EditMode::Edit) CancelUpdate();
  Row& row = CurrentRow();
  const RowState before = row.state;
  row.state = RowState::Deleted;
  // A record that was added in a batch and not yet written is only marked here; the database knows
  // nothing of it.
  if (!m_batch && !m_disconnected && row.stored) {
    try {
      WriteRow(row);
    } catch (...) {
      row.state = before;
      throw;
    }
  }
  const long pos = m_pos;
  // Only the visible list shrinks. The row stays in m_rows for UpdateBatch, which also keeps
  // bookmarks to other records valid.
  m_visible.erase(m_visible.begin() + pos);
  SetPosition(pos);
  m_deletedCurrent = true;
}

// Writes one pending row to the database: insert, update of the changed columns, or delete.
void CADOEXRecordset::WriteRow(Row& row) {
  RequireConnection();
  if (!IsUpdatable()) throw CADOException("the record set cannot be updated (not a query over one table)");
  const std::string table = quoteIdentifier(m_table);
  if (row.state == RowState::Deleted) {
    CADOStatement st(*m_pDb, "DELETE FROM " + table + " WHERE rowid = ?");
    st.Bind(1, CADOValue(row.rowid));
    st.Execute();
    // Keeps UpdateBatch from deleting the row a second time.
    row.stored = false;
    return;
  }
  std::vector<std::string> names;
  CADOParams values;
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    if (!row.changed[i]) continue;
    if (m_columns[i].origin.empty())
      throw CADOException("the field " + m_columns[i].name + " is not a column of " + m_table);
    names.push_back(quoteIdentifier(m_columns[i].origin));
    values.push_back(row.values[i]);
  }
  if (row.state == RowState::New) {
    std::string sql = "INSERT INTO " + table;
    // Without changed fields the column list would be empty, which is not valid SQL. With Name and
    // Price changed the text reads INSERT INTO Parts (Name, Price) VALUES (?, ?), with the
    // identifiers quoted.
    if (names.empty()) {
      sql += " DEFAULT VALUES";
    } else {
      sql += " (";
      for (std::size_t i = 0; i < names.size(); ++i) sql += (i ? ", " : "") + names[i];
      sql += ") VALUES (";
      for (std::size_t i = 0; i < names.size(); ++i) sql += i ? ", ?" : "?";
      sql += ")";
    }
    CADOStatement st(*m_pDb, sql);
    st.BindAll(values);
    st.Execute();
    // Must be read before another insert on this connection replaces it; the reload and later
    // updates find the record by it.
    row.rowid = m_pDb->GetLastInsertId();
    row.stored = true;
  } else if (!names.empty()) {
    std::string sql = "UPDATE " + table + " SET ";
    for (std::size_t i = 0; i < names.size(); ++i) sql += (i ? ", " : "") + names[i] + " = ?";
    sql += " WHERE rowid = ?";
    // Appended last, because the rowid's placeholder follows those of the changed columns.
    values.push_back(CADOValue(row.rowid));
    CADOStatement st(*m_pDb, sql);
    st.BindAll(values);
    st.Execute();
  }
  row.state = RowState::Unchanged;
  row.changed.assign(m_columns.size(), false);
  ReloadRow(row);
}

// Reads the stored row back, so defaults, automatic numbers and conversions show locally.
void CADOEXRecordset::ReloadRow(Row& row) {
  std::vector<std::size_t> which;
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < m_columns.size(); ++i) {
    if (m_columns[i].origin.empty()) continue;
    sql += (which.empty() ? "" : ", ") + quoteIdentifier(m_columns[i].origin);
    // Maps result columns back to fields: if field 1 had no origin, which would hold 0 and 2, and
    // result column 1 would go to field 2.
    which.push_back(i);
  }
  if (which.empty()) return;
  sql += " FROM " + quoteIdentifier(m_table) + " WHERE rowid = ?";
  CADOStatement st(*m_pDb, sql);
  st.Bind(1, CADOValue(row.rowid));
  // If no such row is found, the local values stay as they are.
  if (!st.Step()) return;
  for (std::size_t k = 0; k < which.size(); ++k) row.values[which[k]] = st.GetColumn(static_cast<int>(k));
}

bool CADOEXRecordset::UpdateBatch() {
  RequireOpen();
  CommitPendingEdit();
  // New records deleted before they were written do not count. With nothing to write the call
  // succeeds even without a connection.
  const bool pending = std::any_of(m_rows.begin(), m_rows.end(), [](const Row& r) {
    return r.state == RowState::New || r.state == RowState::Modified || (r.state == RowState::Deleted && r.stored);
  });
  if (!pending) return true;
  RequireConnection();
  // Unlike BEGIN, a savepoint also works inside a transaction the caller has open.
  if (!m_pDb->Execute("SAVEPOINT lumora_batch")) m_pDb->Throw("cannot start the batch");
  // Work on a copy so that a failure leaves every pending change in place for another try.
  std::vector<Row> rows = m_rows;
  try {
    // Deletions first, then changes, then insertions, so that a record may take over the key
    // of one removed or renamed in the same batch.
    for (const RowState pass : {RowState::Deleted, RowState::Modified, RowState::New})
      for (auto& row : rows)
        if (row.state == pass && (pass != RowState::Deleted || row.stored)) WriteRow(row);
  } catch (const std::exception& e) {
    const std::string text = e.what();
    m_pDb->Execute("ROLLBACK TO lumora_batch");
    // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE removes it. The error
    // text was copied beforehand and is set again afterwards, as these calls may change it.
    m_pDb->Execute("RELEASE lumora_batch");
    m_pDb->SetError(text);
    throw CADOException("the batch update failed, nothing was written: " + text);
  }
  // Outside a transaction this release is the actual commit and can still fail, so it too is
  // followed by a full rollback. The error text is fetched before the next call can replace it.
  if (!m_pDb->Execute("RELEASE lumora_batch")) {
    const std::string text = m_pDb->GetLastErrorString();
    m_pDb->Execute("ROLLBACK TO lumora_batch");
    m_pDb->Execute("RELEASE lumora_batch");
    throw CADOException("the batch update failed, nothing was written: " + text);
  }
  // Drop the deleted rows; keep the current record where it was.
  const long pos = m_pos;
  // Removing rows shifts the indices behind them. m_visible has to be rebuilt, and bookmarks taken
  // earlier may then point to other records.
  rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row& r) { return r.state == RowState::Deleted; }),
             rows.end());
  m_rows = std::move(rows);
  // Applies the filter to the new values, so a changed record may drop out; the position is then
  // clamped to the shorter list.
  RebuildVisible();
  SetPosition(pos);
  return true;
}

// Starts with the current record itself, so a caller looking for the next match has to move on
// first. A search forward from BOF begins at the first record, and one backward from EOF at the
// last. Without a match the set ends at EOF or BOF, depending on the direction.
bool CADOEXRecordset::Search(const std::function<bool(const Row&)>& test, int direction) {
  RequireOpen();
  CommitPendingEdit();
  const long n = static_cast<long>(m_visible.size());
  if (direction >= 0) {
    for (long i = std::max(m_pos, 0L); i < n; ++i)
      if (test(m_rows[m_visible[static_cast<std::size_t>(i)]])) {
        SetPosition(i);
        return true;
      }
    SetPosition(n);
  } else {
    for (long i = std::min(m_pos, n - 1); i >= 0; --i)
      if (test(m_rows[m_visible[static_cast<std::size_t>(i)]])) {
        SetPosition(i);
        return true;
      }
    SetPosition(-1);
  }
  return false;
}

bool CADOEXRecordset::Find(const char* criterion, int direction) {
  RequireOpen();
  const std::function<int(const std::string&)> column = [this](const std::string& n) { return ColumnIndex(n.c_str()); };
  // Parsed before Search saves a pending edit, so an invalid criterion throws with the edit still
  // open. A null criterion is read as empty text and throws as well.
  const Criteria criteria = CriteriaParser(criterion ? criterion : "", column).parse();
  return Search(
      [&](const Row& row) {
        for (const auto& all : criteria)
          if (std::all_of(all.begin(), all.end(), [&](const Condition& c) { return holds(row.values[c.column], c); }))
            return true;
        return false;
      },
      direction);
}

// All pairs must match; an empty list matches the first record tried. The wanted values are
// converted like stored ones, so the text "12" finds the number 12 in an INTEGER column.
bool CADOEXRecordset::Find(const std::vector<std::pair<std::string, CADOValue>>& equals, int direction) {
  RequireOpen();
  std::vector<std::pair<int, CADOValue>> wanted;
  for (const auto& [name, value] : equals) {
    const int index = ColumnIndex(name.c_str());
    if (index < 0) throw CADOException("no field " + name);
    wanted.emplace_back(index, applyAffinity(value, m_columns[static_cast<std::size_t>(index)].affinity));
  }
  return Search(
      [&](const Row& row) {
        return std::all_of(wanted.begin(), wanted.end(), [&](const auto& w) {
          const CADOValue& v = row.values[static_cast<std::size_t>(w.first)];
          // Null equals null here, unlike in a text criterion with an ordinary comparison.
          if (v.IsNull() || w.second.IsNull()) return v.IsNull() && w.second.IsNull();
          const bool numeric = w.second.GetType() == CADOValue::Integer || w.second.GetType() == CADOValue::Real;
          return numeric ? v.AsReal() == w.second.AsReal() : v.AsText() == w.second.AsText();
        });
      },
      direction);
}

void CADOEXRecordset::SetFilter(const char* criterion) {
  RequireOpen();
  CommitPendingEdit();
  const std::string previous = m_filter;
  m_filter = criterion ? criterion : "";
  try {
    RebuildVisible();
  } catch (...) {
    // The old filter must be back in place before rebuilding, since the failed attempt left no
    // visible records. The position was not changed, so the caller is still on the same record.
    m_filter = previous;
    RebuildVisible();
    throw;
  }
  SetPosition(0);
}

// A bookmark is the index in m_rows, not the position, and so stays good when a filter changes the
// visible list.
CADOEXRecordset::Bookmark CADOEXRecordset::GetBookmark() const {
  RequireOpen();
  if (m_pos < 0 || m_pos >= static_cast<long>(m_visible.size())) return -1;
  return static_cast<Bookmark>(m_visible[static_cast<std::size_t>(m_pos)]);
}

bool CADOEXRecordset::SetBookmark(Bookmark bookmark) {
  RequireOpen();
  CommitPendingEdit();
  if (bookmark < 0) return false;
  // A record that is deleted or hidden by the filter is not found, and the position stays where it
  // was.
  const auto it = std::find(m_visible.begin(), m_visible.end(), static_cast<std::size_t>(bookmark));
  if (it == m_visible.end()) return false;
  SetPosition(static_cast<long>(it - m_visible.begin()));
  return true;
}

// Copies rows, filter and pending batch changes; the connection is shared. Cloning onto itself is
// refused, because closing the target would wipe the source.
bool CADOEXRecordset::Clone(CADOEXRecordset& target) const {
  RequireOpen();
  if (&target == this) return false;
  target.Close();
  target.m_pDb = m_pDb;
  target.m_open = true;
  target.m_batch = m_batch;
  target.m_disconnected = m_disconnected;
  target.m_table = m_table;
  target.m_columns = m_columns;
  target.m_rows = m_rows;
  if (m_edit != EditMode::None && m_pos >= 0 && m_pos < static_cast<long>(m_visible.size())) {
    // The clone sees the record as it was before the unfinished edit.
    const std::size_t r = m_visible[static_cast<std::size_t>(m_pos)];
    if (m_edit == EditMode::Edit) target.m_rows[r] = m_saved;
  }
  target.m_filter = m_filter;
  target.m_visible = m_visible;
  if (m_edit == EditMode::AddNew) {
    // The unfinished new record is last in both lists, so one removal from each leaves the clone
    // without it.
    target.m_rows.pop_back();
    target.m_visible.pop_back();
  }
  target.SetPosition(0);
  return true;
}

// Returns the size in bytes, 0 for null. Callers can pass a null buffer to learn the size and then
// one of at least that many bytes.
long CADOEXRecordset::GetChunk(int index, void* buffer) const {
  CADOValue v;
  GetFieldValue(index, v);
  const std::string bytes = v.IsNull() ? std::string() : v.AsText();
  if (buffer && !bytes.empty()) std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<long>(bytes.size());
}

long CADOEXRecordset::GetChunk(const char* name, void* buffer) const {
  RequireOpen();
  const int index = ColumnIndex(name);
  if (index < 0) throw CADOException(std::string("no field ") + (name ? name : "(null)"));
  return GetChunk(index, buffer);
}

long CADOEXRecordset::GetChunk(const char* name, void* buffer, std::size_t capacity) const {
  CADOValue v;
  GetFieldValue(name, v);
  const std::string bytes = v.IsNull() ? std::string() : v.AsText();
  if (buffer) std::memcpy(buffer, bytes.data(), std::min(capacity, bytes.size()));
  // The full size, even if only capacity bytes were copied; a result above capacity tells the
  // caller that the data was cut.
  return static_cast<long>(bytes.size());
}

bool CADOEXRecordset::GetChunk(const char* name, const std::filesystem::path& file, std::string* error) const {
  CADOValue v;
  GetFieldValue(name, v);
  // A null field gives an empty file. The error text concerns the writing only; an unknown field
  // or a missing record throws.
  return toolbase::writeFileAtomic(file, v.IsNull() ? std::string() : v.AsText(), error);
}

void CADOEXRecordset::AppendChunk(int index, const void* data, std::size_t size) {
  CheckIndex(index);
  const CADOValue& old = CurrentRow().values[static_cast<std::size_t>(index)];
  // Works on a copy of the present bytes, as SetFieldValue replaces the field. Each call rebuilds
  // the whole value, and the result becomes a blob whatever the type was before.
  std::string bytes = old.IsNull() ? std::string() : old.AsText();
  if (size) bytes.append(static_cast<const char*>(data), size);
  SetFieldValue(index, CADOValue::Blob(bytes.data(), bytes.size()));
}

void CADOEXRecordset::AppendChunk(const char* name, const void* data, std::size_t size) {
  RequireOpen();
  const int index = ColumnIndex(name);
  if (index < 0) throw CADOException(std::string("no field ") + (name ? name : "(null)"));
  AppendChunk(index, data, size);
}

// ---- CADORecordset ----

bool CADORecordset::Open(const char* sql, int option) {
  // Turns the exception of the base class into false, with the text left on the connection if
  // there is one. The record set is closed then. Other kinds of exception pass through.
  try {
    return CADOEXRecordset::Open(sql, option);
  } catch (const CADOException& e) {
    if (GetDatabase()) GetDatabase()->SetError(e.what());
    return false;
  }
}

bool CADORecordset::Open(const char* sql, const CADOParams& params) {
  try {
    return CADOEXRecordset::Open(sql, params);
  } catch (const CADOException& e) {
    if (GetDatabase()) GetDatabase()->SetError(e.what());
    return false;
  }
}
