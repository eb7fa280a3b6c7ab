#include <calccore/TableFunctions.h>

#include <calccore/LibraryReads.h>
#include <calccore/ProjectRows.h>
#include <calccore/QUNDrawingBase.h>

#include <exprcalc/Interpreter.h>
#include <sketchlib/ADO.h>
#include <toolbase/Trim.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <functional>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace calccore {
namespace {

using calccore::ProjectRows;
using QZUtil::CXInterpreter;
using QZUtil::ExprError;
using QZUtil::Value;

std::string TextArgument(const Value& v, const char* what) {
  if (!v.isText()) throw ExprError(std::string("tableValue: the ") + what + " must be a text");
  return v.toText();
}

// A name reaches a statement only quoted as an identifier, and the lookup itself only after the
// database has confirmed the name.
std::string Quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The table's columns (none when the database has no such table), from the schema's own list:
// the database layer keeps the statement prepared, so a book that looks up one table at every
// check point does not compile its column query each time, and a look-up reads no column it
// does not name.
std::vector<std::string> ColumnsOf(CADOEXDatabase* db, const std::string& table) {
  std::vector<std::string> columns;
  CADOEXRecordset rs(db);
  rs.Open("SELECT name FROM pragma_table_info(?) ORDER BY cid", {CADOValue(table)});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    std::string name;
    rs.GetFieldValue(0, name);
    columns.push_back(std::move(name));
  }
  return columns;
}

std::string NumberText(double v) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  return std::string(digits, end);
}

std::string ValueText(const CADOValue& v) {
  if (v.GetType() == CADOValue::Integer || v.GetType() == CADOValue::Real) return NumberText(v.AsReal());
  return v.IsNull() ? std::string("(空)") : v.AsText();
}

bool SameValue(const CADOValue& a, const CADOValue& b) {
  const bool an = a.GetType() == CADOValue::Integer || a.GetType() == CADOValue::Real;
  const bool bn = b.GetType() == CADOValue::Integer || b.GetType() == CADOValue::Real;
  if (an || bn) return an && bn && a.AsReal() == b.AsReal();
  return a.IsNull() == b.IsNull() && a.AsText() == b.AsText();
}

// A product table's look-up (calccore::ProjectRows): the row the project keeps for the keys when
// it keeps one, whatever the user's table holds; else nothing, and the user's row, which the
// look-up then takes, is kept by the project. The row's 来源 says that the project's row was
// taken where the user's table holds another row for the keys, or none.
std::optional<Value> KeptLookUp(CADOEXDatabase* db, ProjectRows& kept, const std::string& table,
                                const std::string& column, bool exists, const std::vector<std::string>& columns,
                                const ProjectRows::Values& keys, const std::string& where, const CADOParams& params) {
  std::vector<std::string> stored;
  for (const std::string& c : columns)
    if (c != "IID" && c != "ID") stored.push_back(c);
  std::string list;
  for (const std::string& c : stored) list += (list.empty() ? "" : ", ") + Quoted(c);
  std::optional<ProjectRows::Row> user;
  {
    CADOEXRecordset rs(db);
    rs.Open(("SELECT " + list + " FROM " + Quoted(table) + where + " ORDER BY rowid LIMIT 1").c_str(), params);
    if (!rs.IsEOF()) {
      user.emplace();
      user->table = table;
      for (std::size_t i = 0; i < stored.size(); ++i) {
        CADOValue v;
        rs.GetFieldValue(static_cast<int>(i), v);
        user->values.emplace_back(stored[i], std::move(v));
      }
    }
  }
  const std::optional<ProjectRows::Row> row = kept.Find(table, keys);
  if (!row) {
    if (user) kept.Keep(*user, keys);
    return std::nullopt;
  }
  if (exists) return Value(1.0);
  const auto at =
      std::find_if(row->values.begin(), row->values.end(), [&](const auto& v) { return v.first == column; });
  if (at == row->values.end()) return std::nullopt;  // a column the project's row predates
  const CADOValue& v = at->second;
  if (v.IsNull()) throw ExprError("tableValue: " + table + "." + column + " is empty in that row");
  if (v.GetType() == CADOValue::Integer || v.GetType() == CADOValue::Real) return Value(v.AsReal());
  std::string text = v.AsText();
  if (column != "来源") return Value::text(std::move(text));
  std::string differs;
  if (user)
    for (const auto& kept : row->values) {
      const auto theirs = std::find_if(user->values.begin(), user->values.end(),
                                       [&](const auto& u) { return u.first == kept.first; });
      if (theirs != user->values.end() && !SameValue(kept.second, theirs->second))
        differs += (differs.empty() ? "" : ", ") + kept.first + " = " + ValueText(theirs->second);
    }
  if (user && differs.empty()) return Value::text(std::move(text));
  text += (text.empty() ? "" : "; ") + std::string("本计算取工程文件中保存的产品值") +
          (user ? " (本机" + table + "中该行为 " + differs + ", 未采用)" : " (本机" + table + "中没有该行)");
  return Value::text(std::move(text));
}

// The column of the first row (row order) whose key columns equal the keys of a[first...] and,
// when a range is given, whose range columns hold the value: low < value <= high. With |exists|
// a[1] is the first key column and the answer is 1 when such a row exists, else 0.
Value LookUp(CXInterpreter::Args a, std::size_t first, const char* range[2], const Value* value, bool exists = false) {
  if ((a.size() - first) % 2 != 0) throw ExprError("tableValue: every key column needs its key");
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db) throw ExprError("tableValue: no data database is open");
  const std::string table = TextArgument(a[0], "table name");
  const std::string column = exists ? std::string() : TextArgument(a[1], "column name");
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
  if (!exists) known(column);
  std::string sql = "SELECT " + (exists ? std::string("1") : Quoted(column)) + " FROM " + Quoted(table);
  std::string where;
  CADOParams params;
  if (range) {
    if (!value->isNumber()) throw ExprError("tableValueIn: the value must be a number");
    known(range[0]);
    known(range[1]);
    where = " WHERE " + Quoted(range[0]) + " < ? AND ? <= " + Quoted(range[1]);
    params.push_back(CADOValue(value->number()));
    params.push_back(CADOValue(value->number()));
  }
  ProjectRows::Values keys;
  for (std::size_t i = first; i < a.size(); i += 2) {
    const std::string key = TextArgument(a[i], "key column");
    known(key);
    where += (where.empty() ? " WHERE " : " AND ") + Quoted(key) + " = ?";
    params.push_back(a[i + 1].isNumber() ? CADOValue(a[i + 1].number()) : CADOValue(a[i + 1].toText()));
    keys.emplace_back(key, params.back());
  }
  if (!range && ProjectRows::Kept(table))
    if (const std::shared_ptr<ProjectRows> kept = LookUpRows()) {
      std::optional<Value> v;
      try {
        v = KeptLookUp(db, *kept, table, column, exists, columns, keys, where, params);
      } catch (const ExprError&) {
        throw;
      } catch (const std::exception& e) {
        throw ExprError("tableValue: " + std::string(e.what()));
      }
      if (v) return *v;
    }
  sql += where + " ORDER BY rowid LIMIT 1";
  CADOEXRecordset rs(db);
  try {
    rs.Open(sql.c_str(), params);
  } catch (const std::exception& e) {
    throw ExprError("tableValue: " + std::string(e.what()));
  }
  if (exists) return Value(rs.IsEOF() ? 0.0 : 1.0);
  if (rs.IsEOF()) {
    // The keys go into the message, so that a book names what it looked for (a member's material
    // that a table lacks) rather than only the table.
    std::string keys;
    for (std::size_t i = first; i < a.size(); i += 2)
      keys += (keys.empty() ? "" : ", ") + a[i].toText() + " = " + a[i + 1].toText();
    throw ExprError("tableValue: no row of " + table + " has " + (keys.empty() ? std::string("these keys") : keys));
  }
  CADOValue v;
  rs.GetFieldValue(0, v);
  if (v.GetType() == CADOValue::Integer || v.GetType() == CADOValue::Real) return Value(v.AsReal());
  if (v.IsNull()) throw ExprError("tableValue: " + table + "." + column + " is empty in that row");
  return Value::text(v.AsText());
}

// Within a book a look-up with the same arguments gives what it gave the first time (the library
// does not change meanwhile); errors are not kept and are met anew.
template <class Read>
Value ReadByKey(const char* function, CXInterpreter::Args a, Read read) {
  // The key's room is taken at once: a book looks up tens of thousands of times.
  std::size_t room = std::strlen(function);
  for (const Value& v : a) room += v.isText() ? v.text().size() + 24 : 26;
  std::string key;
  key.reserve(room);
  key += function;
  for (const Value& v : a) {
    key += '\x1f';
    if (v.isNumber()) {
      char digits[32];
      // The shortest text that reads back as the same number: values apart stay apart.
      const auto r = std::to_chars(digits, digits + sizeof digits, v.number());
      key.append(digits, r.ptr);
    } else if (v.isText()) {
      key += 't';
      key += std::to_string(v.text().size());
      key += ':';
      key += v.text();
    } else {
      return read();  // a list: not a table argument; the look-up says what is wrong
    }
  }
  if (std::optional<Value> known = RememberedLookUp(key)) return *known;
  Value v = read();
  RememberLookUp(key, v);
  return v;
}

// The same look-ups kept by their arguments' values as well, so that a look-up asked again in
// the scope costs a hash and a comparison of the values rather than writing its key: a book asks
// the same few look-ups for every check point. A number is told by its bits, which tells apart at
// least what the key tells apart; a look-up with a list among its arguments is not kept here.
class KeptLookUps {
 public:
  // |keepable| tells whether Keep may keep what the look-up gives (with |hash|).
  const Value* Find(const char* function, CXInterpreter::Args a, std::size_t& hash, bool& keepable) {
    keepable = false;
    const std::uint64_t serial = LibraryReadSerial();
    if (serial == 0) return nullptr;
    if (serial != serial_) {
      kept_.clear();
      serial_ = serial;
    }
    if (!HashOf(function, a, hash)) return nullptr;
    keepable = true;
    const auto it = kept_.find(hash);
    if (it == kept_.end()) return nullptr;
    for (const Entry& e : it->second)
      if (e.function == function && Same(e.args, a)) return &e.value;
    return nullptr;
  }
  void Keep(const char* function, CXInterpreter::Args a, std::size_t hash, const Value& value) {
    if (LibraryReadSerial() != serial_ || serial_ == 0) return;
    if (kept_.size() >= kMaxKept) kept_.clear();
    kept_[hash].push_back(Entry{function, std::vector<Value>(a.begin(), a.end()), value});
  }

 private:
  static constexpr std::size_t kMaxKept = 4096;
  struct Entry {
    const char* function;
    std::vector<Value> args;
    Value value;
  };
  static bool HashOf(const char* function, CXInterpreter::Args a, std::size_t& hash) {
    hash = std::hash<const void*>{}(function);
    for (const Value& v : a) {
      std::size_t h;
      if (v.isNumber()) {
        std::uint64_t bits;
        const double d = v.number();
        std::memcpy(&bits, &d, sizeof bits);
        h = std::hash<std::uint64_t>{}(bits);
      } else if (v.isText()) {
        h = std::hash<std::string_view>{}(v.text()) ^ 0x5bd1e995u;
      } else {
        return false;
      }
      hash = hash * 1099511628211u ^ h;
    }
    return true;
  }
  static bool Same(const std::vector<Value>& kept, CXInterpreter::Args a) {
    if (kept.size() != a.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
      const Value& x = kept[k];
      const Value& y = a[k];
      if (x.isNumber() != y.isNumber()) return false;
      if (x.isNumber()) {
        const double dx = x.number(), dy = y.number();
        if (std::memcmp(&dx, &dy, sizeof dx) != 0) return false;
      } else if (x.text() != y.text()) {
        return false;
      }
    }
    return true;
  }
  std::uint64_t serial_ = 0;
  std::unordered_map<std::size_t, std::vector<Entry>> kept_;
};

template <class Read>
Value ReadOnce(const char* function, CXInterpreter::Args a, Read read) {
  thread_local KeptLookUps keptLookUps;
  std::size_t hash = 0;
  bool keepable = false;
  if (const Value* known = keptLookUps.Find(function, a, hash, keepable)) return *known;
  Value v = ReadByKey(function, a, read);
  if (keepable) keptLookUps.Keep(function, a, hash, v);
  return v;
}

Value TableValue(CXInterpreter::Args a) {
  return ReadOnce("tableValue", a, [&] { return LookUp(a, 2, nullptr, nullptr); });
}
Value TableHas(CXInterpreter::Args a) {
  return ReadOnce("tableHas", a, [&] { return LookUp(a, 1, nullptr, nullptr, true); });
}

// tableValueIn(table, column, value, lowColumn, highColumn, keyColumn, key, ...): strengths by
// thickness, where a row holds a range of thicknesses.
Value TableValueIn(CXInterpreter::Args a) {
  if (a.size() < 5) throw ExprError("tableValueIn: table, column, value and the two range columns are needed");
  std::string low = TextArgument(a[3], "range column"), high = TextArgument(a[4], "range column");
  const char* range[2] = {low.c_str(), high.c_str()};
  return ReadOnce("tableValueIn", a, [&] { return LookUp(a, 5, range, &a[2]); });
}

bool IsConstantName(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "DC_") != 0) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::optional<double> Number(std::string text) {
  text = toolbase::Trim(std::move(text));
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  // strtod also reads hex and inf; the calculation language does not.
  if (text.find_first_of("xXnN") != std::string::npos) return std::nullopt;
  return v;
}

std::optional<Value> ConstantValue(const std::string& text) {
  if (auto v = Number(text)) return Value(*v);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  std::vector<Value> items;
  std::string body = text.substr(1, text.size() - 2);
  std::size_t start = 0;
  while (start <= body.size()) {
    const std::size_t comma = body.find(',', start);
    const std::string item = body.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    auto v = Number(item);
    if (!v) return std::nullopt;
    items.emplace_back(*v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return Value::list(std::move(items));
}

// Every check point defines the same constants; their lists are immutable and shared, so one
// copy of each serves all check points instead of one per check point.
std::optional<Value> SharedConstantValue(const std::string& text) {
  static std::mutex guard;
  static std::unordered_map<std::string, Value> lists;
  std::lock_guard<std::mutex> lock(guard);
  if (auto it = lists.find(text); it != lists.end()) return it->second;
  std::optional<Value> value = ConstantValue(text);
  if (value && value->isList()) {
    if (lists.size() >= 4096) lists.clear();  // a library is tens of constants; this only bounds it
    lists.emplace(text, *value);
  }
  return value;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> DesignConstantRows() {
  if (std::optional<ConstantRows> kept = RememberedDesignConstants()) return std::move(*kept);
  std::vector<std::pair<std::string, std::string>> rows;
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db) return rows;
  try {
    CADOEXRecordset rs(db);
    rs.Open("SELECT 名称, 数值 FROM 设计常数表 ORDER BY IID");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      auto& [name, text] = rows.emplace_back();
      rs.GetFieldValue(0, name);
      rs.GetFieldValue(1, text);
    }
  } catch (const std::exception&) {
    // A library without the table (an old user copy) defines nothing; the templates then name
    // the missing constant in their own error.
    rows.clear();
  }
  RememberDesignConstants(rows);
  return rows;
}

int DefineDesignConstants(CXInterpreter* interpreter, std::vector<std::string>* refused) {
  if (!interpreter) return 0;
  int defined = 0;
  for (const auto& [name, text] : DesignConstantRows()) {
    std::optional<Value> value;
    if (IsConstantName(name)) value = SharedConstantValue(text);
    if (!value) {
      if (refused) refused->push_back(name);
      continue;
    }
    interpreter->setValue(name, *value);
    ++defined;
  }
  return defined;
}

namespace {

// sectionWalls(slide, axis, Wlow, Whigh): the walls a cut through the centroid crosses, the cut
// running across axis 'x' or 'y' of the section's slide. Wlow and Whigh are the section's moduli
// to its outline on the low and the high side along that axis: the centroid lies at
// (I/Wlow)/(I/Wlow + I/Whigh) = Whigh/(Wlow + Whigh) of the extent. 0 when unknown.
Value SectionWalls(CXInterpreter::Args a) {
  const QUNMemFile* sld = FindSlideOfHandle(static_cast<std::int32_t>(a[0].toNumber("slide")));
  const std::string axis = TextArgument(a[1], "axis");
  const double low = a[2].toNumber("Wlow"), high = a[3].toNumber("Whigh");
  if (!sld || (axis != "x" && axis != "y") || !(low > 0 && high > 0)) return Value(0.0);
  return Value(static_cast<double>(SlideWallsCut(*sld, axis == "x", high / (low + high))));
}

}  // namespace

void InitTableFunctions(CXInterpreter* interpreter) {
  interpreter->addFunction("sectionWalls", 4, 4, SectionWalls);
  interpreter->addFunction("tableValue", 2, CXInterpreter::kVariadic, TableValue);
  interpreter->addFunction("tableValueIn", 5, CXInterpreter::kVariadic, TableValueIn);
  interpreter->addFunction("tableHas", 3, CXInterpreter::kVariadic, TableHas);
}

}  // namespace calccore
