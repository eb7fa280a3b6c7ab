/*
 * Copies a table row into another database by matching column names, so the two tables may order
 * their columns differently. ColumnNames() supplies the target's columns, and InsertRowByName()
 * builds one INSERT from the row and the caller's replacement values.
 */
#include "profilelib/RowCopy.h"

#include <algorithm>
#include <cctype>

namespace profilelib {

namespace {

std::string Lower(std::string s) {
  // The cast keeps the bytes of non-ASCII names from reaching tolower as negative values, which it
  // does not accept.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// SQLite returns no rows for an unknown table, so the result is then empty.
std::vector<std::string> ColumnNames(CADOEXDatabase& db, const std::string& table) {
  std::vector<std::string> names;
  CADOStatement st(db, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
  st.Bind(1, table);
  while (st.Step()) names.push_back(st.GetColumn(0).AsText());
  return names;
}

// Returns the new row's id. Throws before inserting anything if the row holds a value the target
// has no column for; a NULL there is dropped, as nothing is lost.
int InsertRowByName(CADOEXDatabase& target, const std::string& table, const std::vector<std::string>& targetColumns,
                    const CADOEXRecordset& row, const std::vector<std::pair<std::string, CADOValue>>& set) {
  std::vector<std::string> names;
  CADOParams values;
  // A name already present, in any letter case, has its value replaced in place, so names and
  // values stay parallel and no column is listed twice.
  auto put = [&](const std::string& name, const CADOValue& value) {
    const std::string key = Lower(name);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (Lower(names[i]) == key) {
        values[i] = value;
        return;
      }
    names.push_back(name);
    values.push_back(value);
  };
  for (int i = 0; i < row.GetFieldCount(); ++i) {
    const std::string name = row.GetFieldName(i);
    // The source's key is left out so that the target assigns its own.
    if (Lower(name) == "iid") continue;
    CADOValue value;
    row.GetFieldValue(i, value);
    const bool known = std::any_of(targetColumns.begin(), targetColumns.end(),
                                   [&](const std::string& c) { return Lower(c) == Lower(name); });
    if (!known) {
      if (!value.IsNull()) throw CADOException("目标库的" + table + "没有列 " + name);
      continue;
    }
    put(name, value);
  }
  // Runs after the row's values so that these win: a row with 目录ID 10 and a set entry of 42
  // inserts 42. These names are not checked against targetColumns.
  for (const auto& [name, value] : set) put(name, value);
  std::string sql = "INSERT INTO " + CADOEXDatabase::QuoteIdentifier(table) + " (";
  std::string marks;
  for (std::size_t i = 0; i < names.size(); ++i) {
    sql += (i ? ", " : "") + CADOEXDatabase::QuoteIdentifier(names[i]);
    marks += i ? ", ?" : "?";
  }
  sql += ") VALUES (" + marks + ")";
  CADOStatement st(target, sql);
  st.BindAll(values);
  st.Execute();
  return static_cast<int>(target.GetLastInsertId());
}

}  // namespace profilelib
