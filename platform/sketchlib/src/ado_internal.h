#pragma once
// Small text helpers shared by the database layer's sources.
#include <cctype>
#include <string>
#include <string_view>

struct sqlite3_stmt;
class CADOEXDatabase;

namespace ado_internal {

// Equality without regard to ASCII case, as the database compares names.
inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Prepared statements are kept per connection and statement text, so that a query run again
// (the same table read for every check point of a book) is not compiled again. takeStatement
// hands out one that no one else uses, ready to bind and step, preparing it when none is kept
// (throws with |what| when it cannot be prepared, or answers null when |what| is null);
// giveBackStatement keeps it for the next taker of the same text. |text| is already translated.
sqlite3_stmt* takeStatement(CADOEXDatabase& db, const std::string& text, const char* what);
void giveBackStatement(const CADOEXDatabase& db, sqlite3_stmt* statement) noexcept;
// A kept statement reports the columns its tables had when it was prepared until it next runs:
// before column details are read from kept statements, this drops them all when the schema has
// changed since they were kept (by this connection or another).
void dropStatementsOfAnOldSchema(CADOEXDatabase& db);
// Finalizes the statements kept for a connection about to close.
void dropStatements(const CADOEXDatabase& db) noexcept;

}  // namespace ado_internal
