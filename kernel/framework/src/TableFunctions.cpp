#include <calccore/TableFunctions.h>

#include <exprcalc/Interpreter.h>
#include <sketchlib/ADO.h>

#include <string>
#include <vector>

namespace calccore {
namespace {

using QZUtil::CXInterpreter;
using QZUtil::ExprError;
using QZUtil::Value;

std::string TextArgument(const Value& v, const char* what) {
  if (!v.isText()) throw ExprError(std::string("tableValue: the ") + what + " must be a text");
  return v.toText();
}

// A name reaches the statement only after the database has confirmed it, and then quoted.
std::string Quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::vector<std::string> ColumnsOf(CADOEXDatabase* db, const std::string& table) {
  std::vector<std::string> columns;
  CADOEXRecordset rs(db);
  rs.Open("SELECT name FROM pragma_table_info(?)", {CADOValue(table)});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string name;
    rs.GetFieldValue(0, name);
    columns.push_back(name);
  }
  return columns;
}

Value TableValue(CXInterpreter::Args a) {
  if (a.size() % 2 != 0) throw ExprError("tableValue: every key column needs its key");
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db) throw ExprError("tableValue: no data database is open");
  const std::string table = TextArgument(a[0], "table name");
  const std::string column = TextArgument(a[1], "column name");
  std::vector<std::string> columns;
  try {
    columns = ColumnsOf(db, table);
  } catch (const std::exception& e) {
    throw ExprError("tableValue: " + std::string(e.what()));
  }
  if (columns.empty()) throw ExprError("tableValue: no table " + table);
  auto known = [&](const std::string& c) {
    for (const std::string& k : columns)
      if (k == c) return;
    throw ExprError("tableValue: table " + table + " has no column " + c);
  };
  known(column);
  std::string sql = "SELECT " + Quoted(column) + " FROM " + Quoted(table);
  std::string where;
  CADOParams params;
  for (std::size_t i = 2; i < a.size(); i += 2) {
    const std::string key = TextArgument(a[i], "key column");
    known(key);
    where += (where.empty() ? " WHERE " : " AND ") + Quoted(key) + " = ?";
    params.push_back(a[i + 1].isNumber() ? CADOValue(a[i + 1].number()) : CADOValue(a[i + 1].toText()));
  }
  sql += where + " ORDER BY rowid LIMIT 1";
  CADOEXRecordset rs(db);
  try {
    rs.Open(sql.c_str(), params);
  } catch (const std::exception& e) {
    throw ExprError("tableValue: " + std::string(e.what()));
  }
  if (rs.IsEOF()) throw ExprError("tableValue: no row of " + table + " has these keys");
  CADOValue v;
  rs.GetFieldValue(0, v);
  if (v.GetType() == CADOValue::Integer || v.GetType() == CADOValue::Real) return Value(v.AsReal());
  if (v.IsNull()) throw ExprError("tableValue: " + table + "." + column + " is empty in that row");
  return Value::text(v.AsText());
}

}  // namespace

void InitTableFunctions(CXInterpreter* interpreter) {
  interpreter->addFunction("tableValue", 2, CXInterpreter::kVariadic, TableValue);
}

}  // namespace calccore
