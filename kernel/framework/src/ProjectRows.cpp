/*
 * Keeps table rows with a project, finds them again by key columns, and turns them into text and
 * back. Find, Keep, Empty, Store and Load take the object's own mutex, so they may be called from
 * different threads. A separate registry lists the live ProjectRows objects, and LookUpRows hands
 * out the one added last. Load accepts what Store writes, line by line, and replaces the rows only
 * if the whole text is good.
 */
#include <calccore/ProjectRows.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace calccore {

namespace {

bool Same(const CADOValue& a, const CADOValue& b) {
  const bool an = a.GetType() == CADOValue::Integer || a.GetType() == CADOValue::Real;
  const bool bn = b.GetType() == CADOValue::Integer || b.GetType() == CADOValue::Real;
  // Numbers compare by value whatever their kind, so Integer 3 equals Real 3.0, but a number never
  // equals a text: 3 and "3" differ.
  if (an || bn) return an && bn && a.AsReal() == b.AsReal();
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.AsText() == b.AsText();
}

// Each key column must be present in the row, even when the wanted value is null. With no keys,
// the first row of the table matches.
bool Holds(const ProjectRows::Row& row, const std::string& table, const ProjectRows::Values& keys) {
  if (row.table != table) return false;
  for (const auto& key : keys) {
    const auto it =
        std::find_if(row.values.begin(), row.values.end(), [&](const auto& v) { return v.first == key.first; });
    if (it == row.values.end() || !Same(it->second, key.second)) return false;
  }
  return true;
}

// Escaping tabs and line ends lets Load split on the raw characters before it undoes the escapes.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end has nothing to escape, so the text is refused, as it is for an
    // unknown escape such as "\q".
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

std::mutex g_registryGuard;
// Weak pointers, so being listed does not keep a ProjectRows alive.
std::vector<std::weak_ptr<ProjectRows>> g_registry;

}  // namespace

bool ProjectRows::Kept(const std::string& table) {
  return table == "机械锚栓拔出承载力表" || table == "化学锚栓类别表";
}

std::optional<ProjectRows::Row> ProjectRows::Find(const std::string& table, const Values& keys) const {
  std::lock_guard<std::mutex> lock(guard_);
  for (const Row& r : rows_)
    if (Holds(r, table, keys)) return r;
  return std::nullopt;
}

void ProjectRows::Keep(Row row, const Values& keys) {
  std::lock_guard<std::mutex> lock(guard_);
  for (const Row& r : rows_)
    if (Holds(r, row.table, keys)) return;
  rows_.push_back(std::move(row));
}

bool ProjectRows::Empty() const {
  std::lock_guard<std::mutex> lock(guard_);
  return rows_.empty();
}

// One row a line: the table, then "column=value" for each column, tab-separated; a value is
// "n" and a number, "t" and a text, or "-" (none).
std::string ProjectRows::Store() const {
  std::lock_guard<std::mutex> lock(guard_);
  std::string out;
  for (const Row& r : rows_) {
    out += Escaped(r.table);
    for (const auto& [column, value] : r.values) {
      out += '\t' + Escaped(column) + '=';
      if (value.GetType() == CADOValue::Integer || value.GetType() == CADOValue::Real) {
        char digits[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, which fit in 32 characters. Integers go through AsReal too, so the text does not
        // record which kind a number was.
        const auto end = std::to_chars(digits, digits + sizeof digits, value.AsReal()).ptr;
        out += 'n' + std::string(digits, end);
      } else if (value.IsNull()) {
        out += '-';
      } else {
        out += 't' + Escaped(value.AsText());
      }
    }
    out += '\n';
  }
  return out;
}

bool ProjectRows::Load(const std::string& text) {
  std::vector<Row> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // Every row must end in a line feed, so a text cut off in its last line is refused. An empty
    // text is valid and leaves no rows.
    if (end == std::string::npos) return false;
    const std::string_view line(text.data() + start, end - start);
    start = end + 1;
    std::vector<std::string_view> parts;
    // A line with n tabs gives n + 1 parts, so parts[0] exists even for an empty line, which then
    // fails on its empty table name.
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      parts.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    Row row;
    const auto table = Unescaped(parts[0]);
    if (!table || table->empty() || !Kept(*table)) return false;
    row.table = *table;
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::size_t eq = parts[i].find('=');
      // At least one character must follow the '=', which makes value[0] below valid. An empty
      // text is stored as "t" alone and passes.
      if (eq == std::string_view::npos || eq + 1 >= parts[i].size()) return false;
      const auto column = Unescaped(parts[i].substr(0, eq));
      const std::string_view value = parts[i].substr(eq + 1);
      if (!column) return false;
      if (value[0] == '-' && value.size() == 1) {
        row.values.emplace_back(*column, CADOValue());
      } else if (value[0] == 'n') {
        double v = 0;
        const auto r = std::from_chars(value.data() + 1, value.data() + value.size(), v);
        // The number must use up the whole value, so "n12x" fails. from_chars also reads "inf" and
        // "nan", hence the test for a finite result.
        if (r.ec != std::errc() || r.ptr != value.data() + value.size() || !std::isfinite(v)) return false;
        row.values.emplace_back(*column, CADOValue(v));
      } else if (value[0] == 't') {
        const auto t = Unescaped(value.substr(1));
        if (!t) return false;
        row.values.emplace_back(*column, CADOValue(*t));
      } else {
        return false;
      }
    }
    rows.push_back(std::move(row));
  }
  // The lock is taken only now, with all rows parsed, so a refused text leaves the old rows
  // untouched.
  std::lock_guard<std::mutex> lock(guard_);
  rows_ = std::move(rows);
  return true;
}

std::shared_ptr<ProjectRows> LookUpRows() {
  std::lock_guard<std::mutex> lock(g_registryGuard);
  // Searched from the back, so the newest object still alive is used, and an older one takes over
  // when it goes.
  for (auto it = g_registry.rbegin(); it != g_registry.rend(); ++it)
    if (auto rows = it->lock()) return rows;
  return nullptr;
}

void AddLookUpRows(const std::shared_ptr<ProjectRows>& rows) {
  std::lock_guard<std::mutex> lock(g_registryGuard);
  // Dropping an existing entry for |rows| before the push avoids duplicates and moves it to the
  // newest place.
  std::erase_if(g_registry, [&](const std::weak_ptr<ProjectRows>& w) { return w.expired() || w.lock() == rows; });
  g_registry.push_back(rows);
}

void RemoveLookUpRows(const ProjectRows* rows) {
  std::lock_guard<std::mutex> lock(g_registryGuard);
  std::erase_if(g_registry, [&](const std::weak_ptr<ProjectRows>& w) {
    const auto r = w.lock();
    return !r || r.get() == rows;
  });
}

}  // namespace calccore
