#include "pylex/MainDataUpgrade.h"

#include <sketchlib/ADO.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>

#include <cctype>
#include <set>
#include <utility>
#include <stdexcept>

namespace pylex {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Q(const std::string& name) { return CADOEXDatabase::QuoteIdentifier(name); }

// What main data databases of earlier versions of ours may lack: the tables and columns the
// schema (data/databases/PylexTem/schema.sql) gained after its first version. A file that lacks
// anything else is damaged or no database of ours, and is left to the start-up's check, which
// names what it lacks. A table or column added to the schema is added here too.
constexpr const char* kAddedTables[] = {
    "化学锚栓类别表", "台风地区省份表", "宽厚比限值表", "机械锚栓拔出承载力表", "植筋粘结强度表",      "水密性能地区表",
    "焊缝强度表",     "焊缝计算系数表", "玻璃参数",     "稳定系数分组表",       "螺栓孔径表",          "螺栓孔距边距表",
    "螺栓材料表",     "螺纹螺距表",     "设计常数表",   "铆钉强度表",           "高强度螺栓孔型系数表"};
constexpr std::pair<const char*, const char*> kAddedColumns[] = {
    {"钢材强度表", "来源"},          {"铝材强度表", "来源"}, {"混凝土强度表", "fcuk"},
    {"材料导热系数表", "Frequency"}, {"钢材强度表", "fy"},   {"钢筋强度表", "表面形状"}};

// The program's own content: the calculation templates, the design constants they cite and the
// tables of code values they look up. No editor of the program offers them; a copy made by an
// earlier version holds that version's texts and values, which a book of this version must not
// print (a template of a check since corrected, a constant since added). They follow the
// program's copy whenever they differ from it, the original kept in the backup.
constexpr const char* kProgramTables[] = {"计算模板",       "设计常数表",     "螺栓材料表",           "螺纹螺距表",
                                          "螺栓孔径表",     "植筋粘结强度表", "高强度螺栓孔型系数表", "焊缝强度表",
                                          "焊缝计算系数表", "稳定系数分组表", "宽厚比限值表",         "水密性能地区表",
                                          "台风地区省份表", "化学锚栓类别表", "铆钉强度表",           "螺栓孔距边距表"};

bool ProgramTable(const std::string& table) {
  for (const char* t : kProgramTables)
    if (table == t) return true;
  return false;
}

bool Added(const std::string& table, const std::string* column = nullptr) {
  if (!column) {
    for (const char* t : kAddedTables)
      if (table == t) return true;
    return false;
  }
  for (const auto& [t, c] : kAddedColumns)
    if (table == t && Lower(*column) == Lower(c)) return true;
  return Added(table);  // every column of a table added later
}

struct Column {
  std::string name, type, defaultValue;
  bool notNull = false, key = false, hasDefault = false;
};

std::vector<Column> ColumnsOf(CADOEXDatabase& db, const std::string& table, const char* schema) {
  std::vector<Column> out;
  CADOStatement st(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?, ?)");
  st.Bind(1, CADOValue(table));
  st.Bind(2, CADOValue(std::string(schema)));
  while (st.Step()) {
    Column c;
    c.name = st.GetColumn(0).AsText();
    c.type = st.GetColumn(1).AsText();
    c.notNull = st.GetColumn(2).AsInteger() != 0;
    c.hasDefault = !st.GetColumn(3).IsNull();
    c.defaultValue = st.GetColumn(3).AsText();
    c.key = st.GetColumn(4).AsInteger() == 1;
    out.push_back(std::move(c));
  }
  return out;
}

long long Integer(CADOEXDatabase& db, const std::string& sql) {
  CADOStatement st(db, sql.c_str());
  return st.Step() ? st.GetColumn(0).AsInteger() : 0;
}

// A table of the program's copy and what the user's file lacks of it.
struct TablePlan {
  std::string name, sql;
  bool missing = false;
  std::vector<Column> shipped;
  std::vector<Column> newColumns;
  std::vector<std::string> common;  // columns both have
  std::string key;                  // the integer key both have
  std::string nameColumn;           // the first text column both have: with the key, a row's identity
  bool stale = false;               // program content that differs from the program's copy
};

// How a row of the user's table and one of the program's copy are the same row: the same key and
// the same name (a key alone may be one the user's own row took after deleting the program's).
std::string SameRow(const TablePlan& t) {
  std::string on = "s." + Q(t.key) + " = u." + Q(t.key);
  if (!t.nameColumn.empty()) on += " AND s." + Q(t.nameColumn) + " IS u." + Q(t.nameColumn);
  return on;
}

std::string RowName(const TablePlan& t, CADOStatement& st) {
  std::string text = t.nameColumn.empty() ? std::string() : st.GetColumn(1).AsText();
  const std::string key = t.key + " " + st.GetColumn(0).AsText();
  return text.empty() ? key : text + " (" + key + ")";
}

// The user's rows of a table that gains columns and differ from the program's copy: rows it does
// not have (the new columns stay empty for them) and rows whose values differ (they keep theirs).
std::vector<std::string> KeptRows(CADOEXDatabase& db, const TablePlan& t) {
  constexpr std::size_t kShown = 10;
  std::vector<std::string> out;
  const std::string select = "SELECT u." + Q(t.key) + (t.nameColumn.empty() ? "" : ", u." + Q(t.nameColumn)) +
                             " FROM main." + Q(t.name) + " u WHERE ";
  std::string differs;
  for (const std::string& c : t.common) differs += (differs.empty() ? "" : " AND ") + ("s." + Q(c) + " IS u." + Q(c));
  std::string newColumns;
  for (const Column& c : t.newColumns) newColumns += (newColumns.empty() ? "" : ", ") + c.name;
  const struct {
    std::string where, said;
  } kinds[] = {
      {"NOT EXISTS (SELECT 1 FROM shipped." + Q(t.name) + " s WHERE " + SameRow(t) + ")",
       "本版出厂数据中没有的行 (新列 " + newColumns + " 为空, 请填写)"},
      {"EXISTS (SELECT 1 FROM shipped." + Q(t.name) + " s WHERE " + SameRow(t) + " AND NOT (" + differs + "))",
       "与本版出厂数据不同的行 (保留原值)"},
  };
  for (const auto& kind : kinds) {
    CADOStatement st(db, (select + kind.where + " ORDER BY u." + Q(t.key)).c_str());
    std::vector<std::string> rows;
    std::size_t count = 0;
    while (st.Step())
      if (++count <= kShown) rows.push_back(RowName(t, st));
    if (count == 0) continue;
    std::string line = t.name + " " + kind.said + ": ";
    for (std::size_t i = 0; i < rows.size(); ++i) line += (i ? ", " : "") + rows[i];
    if (count > kShown) line += " 等 " + std::to_string(count) + " 行";
    out.push_back(line);
  }
  return out;
}

std::string ColumnList(const std::vector<Column>& columns) {
  std::string list;
  for (const Column& c : columns) list += (list.empty() ? "" : ", ") + Q(c.name);
  return list;
}

// The rows of one copy of a program table that the other lacks, as the text of their first text
// column (the symbol of a template), each once.
std::vector<std::string> RowsOnlyIn(CADOEXDatabase& db, const TablePlan& t, const char* in, const char* other) {
  const std::string columns = ColumnList(t.shipped);
  const std::string name = t.nameColumn.empty() ? std::string("NULL") : Q(t.nameColumn);
  CADOStatement st(db, ("SELECT DISTINCT " + name + " FROM (SELECT " + columns + " FROM " + in + "." + Q(t.name) +
                        " EXCEPT SELECT " + columns + " FROM " + other + "." + Q(t.name) + ")")
                           .c_str());
  std::vector<std::string> out;
  while (st.Step()) out.push_back(st.GetColumn(0).AsText());
  return out;
}

// What a program table's refresh changes, said by the rows' names: added, changed, taken out.
std::string Refreshed(CADOEXDatabase& db, const TablePlan& t) {
  constexpr std::size_t kShown = 10;
  const std::vector<std::string> ours = RowsOnlyIn(db, t, "shipped", "main");
  const std::vector<std::string> theirs = RowsOnlyIn(db, t, "main", "shipped");
  const std::set<std::string> before(theirs.begin(), theirs.end()), after(ours.begin(), ours.end());
  std::vector<std::string> added, changed, removed;
  for (const std::string& n : ours) (before.count(n) ? changed : added).push_back(n);
  for (const std::string& n : theirs)
    if (!after.count(n)) removed.push_back(n);
  std::string text = t.name + " 已换为本版:";
  auto list = [&](const char* said, const std::vector<std::string>& names) {
    if (names.empty()) return;
    text += std::string(" ") + said + " ";
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) text += (i ? ", " : "") + names[i];
    if (names.size() > kShown) text += " 等 " + std::to_string(names.size()) + " 项";
    text += ";";
  };
  list("新增", added);
  list("更改", changed);
  list("去掉", removed);
  if (text.back() == ';') text.pop_back();
  return text;
}

fs::path FreeBackupName(const fs::path& file) {
  std::error_code ec;
  fs::path backup = file.string() + ".bak";
  for (int n = 2; fs::exists(backup, ec) || fs::is_symlink(fs::symlink_status(backup, ec)); ++n)
    backup = file.string() + "." + std::to_string(n) + ".bak";
  return backup;
}

// What the user's file lacks of the program's copy: a plan for each of the program's tables, and
// the CREATE INDEX statements of the indexes it lacks. False for a file with a table of ours
// without its key (none of ours).
bool PlanUpgrade(CADOEXDatabase& db, std::vector<TablePlan>& plans, std::vector<std::string>& indexes) {
  std::set<std::string> have;
  {
    CADOStatement st(db, "SELECT lower(name) FROM main.sqlite_master WHERE type IN ('table', 'index')");
    while (st.Step()) have.insert(st.GetColumn(0).AsText());
  }
  CADOStatement tables(db,
                       "SELECT name, sql FROM shipped.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                       "ORDER BY rowid");
  while (tables.Step()) {
    TablePlan t;
    t.name = tables.GetColumn(0).AsText();
    t.sql = tables.GetColumn(1).AsText();
    t.shipped = ColumnsOf(db, t.name, "shipped");
    t.missing = !have.count(Lower(t.name));
    if (!t.missing) {
      std::set<std::string> userColumns;
      for (const Column& c : ColumnsOf(db, t.name, "main")) userColumns.insert(Lower(c.name));
      for (const Column& c : t.shipped) {
        if (!userColumns.count(Lower(c.name))) {
          if (c.key) return false;  // a table of ours without its key is none of ours
          t.newColumns.push_back(c);
          continue;
        }
        t.common.push_back(c.name);
        if (c.key && Lower(c.type) == "integer") t.key = c.name;
        if (t.nameColumn.empty() && Lower(c.type) == "text") t.nameColumn = c.name;
      }
      if (!t.newColumns.empty() && t.key.empty()) t.key = "rowid";
    }
    plans.push_back(std::move(t));
  }
  CADOStatement idx(db, "SELECT name, sql FROM shipped.sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
  while (idx.Step())
    if (!have.count(Lower(idx.GetColumn(0).AsText()))) indexes.push_back(idx.GetColumn(1).AsText());
  return true;
}

// Whether all the file lacks is what an earlier schema of ours lacks.
bool EarlierSchema(const std::vector<TablePlan>& plans) {
  for (const TablePlan& t : plans) {
    if (t.missing && !Added(t.name)) return false;
    for (const Column& c : t.newColumns)
      if (!Added(t.name, &c.name)) return false;
  }
  return true;
}

// Whether the file lacks tables, columns or indexes of the program's copy.
bool Needed(const std::vector<TablePlan>& plans, const std::vector<std::string>& indexes) {
  bool needed = !indexes.empty();
  for (const TablePlan& t : plans) needed = needed || t.missing || !t.newColumns.empty();
  return needed;
}

// Marks the program tables of the file whose rows differ from the program's copy (none where the
// file's content id is the copy's); whether any does.
bool MarkStaleTables(CADOEXDatabase& db, std::vector<TablePlan>& plans, long long content, long long ourContent) {
  bool any = false;
  for (TablePlan& t : plans) {
    if (content == ourContent && ourContent != 0) break;
    if (t.missing || !t.newColumns.empty() || !ProgramTable(t.name)) continue;
    const std::string columns = ColumnList(t.shipped);
    const std::string differ = "SELECT 1 FROM (SELECT " + columns + " FROM shipped." + Q(t.name) + " EXCEPT SELECT " +
                               columns + " FROM main." + Q(t.name) + ") UNION ALL SELECT 1 FROM (SELECT " + columns +
                               " FROM main." + Q(t.name) + " EXCEPT SELECT " + columns + " FROM shipped." + Q(t.name) +
                               ") LIMIT 1";
    t.stale = Integer(db, differ) != 0;
    any = any || t.stale;
  }
  return any;
}

// The plans carried out on the user's file, in the transaction the caller holds: the tables and
// columns it lacks added, the stale program tables refreshed, the indexes made, the versions
// set; throws at the first statement that fails.
void ApplyUpgrade(CADOEXDatabase& db, const std::vector<TablePlan>& plans, const std::vector<std::string>& indexes,
                  long long version, long long content, std::vector<std::string>& added) {
  auto run = [&](const std::string& sql) {
    if (!db.Execute(sql.c_str())) throw std::runtime_error(db.GetLastErrorString());
  };
  for (const TablePlan& t : plans) {
    if (t.missing) {
      // The program's own table as it declares it, with the program's rows.
      run(t.sql);
      run("INSERT INTO main." + Q(t.name) + " SELECT * FROM shipped." + Q(t.name));
      added.push_back("表 " + t.name + " (" + std::to_string(Integer(db, "SELECT count(*) FROM main." + Q(t.name))) +
                      " 行)");
      continue;
    }
    for (const Column& c : t.newColumns) {
      std::string add = "ALTER TABLE main." + Q(t.name) + " ADD COLUMN " + Q(c.name) + " " + c.type;
      if (c.notNull) add += " NOT NULL";
      if (c.hasDefault) add += " DEFAULT " + c.defaultValue;
      run(add);
      // The program's value of the same row; a row of the user's own keeps the column's default.
      run("UPDATE main." + Q(t.name) + " AS u SET " + Q(c.name) + " = s." + Q(c.name) + " FROM shipped." + Q(t.name) +
          " AS s WHERE " + SameRow(t));
      added.push_back(t.name + "." + c.name);
    }
  }
  for (const TablePlan& t : plans) {
    if (!t.stale) continue;
    const std::string columns = ColumnList(t.shipped);
    run("DELETE FROM main." + Q(t.name));
    run("INSERT INTO main." + Q(t.name) + " (" + columns + ") SELECT " + columns + " FROM shipped." + Q(t.name));
  }
  for (const std::string& sql : indexes) run(sql);
  run("PRAGMA main.user_version = " + std::to_string(version));
  run("PRAGMA main.application_id = " + std::to_string(content));
}

}  // namespace

std::string MainDataUpgrade::Describe(const fs::path& file) const {
  if (outcome == Outcome::kRefused) return "数据库文件 " + file.string() + " 不能升级: " + reason;
  if (outcome == Outcome::kCurrent) return {};
  std::string text = "数据库文件 " + file.string() +
                     (added.empty() ? " 中本程序的计算模板和规范数据是较早版本的, 已更新为本版"
                                    : " 是本程序较早版本的结构, 已升级到本版") +
                     "; 原文件备份为 " + backup.string() + "。";
  if (!added.empty()) text += "\n新增:";
  for (std::size_t i = 0; i < added.size(); ++i) text += (i ? ", " : " ") + added[i];
  for (const std::string& line : refreshed) text += "\n" + line;
  if (!kept.empty()) {
    text += "\n保留了您的数据:";
    for (const std::string& k : kept) text += "\n  " + k;
  }
  return text;
}

MainDataUpgrade UpgradeMainData(const fs::path& user, const fs::path& shipped) {
  MainDataUpgrade r;
  std::error_code ec;
  if (!fs::is_regular_file(shipped, ec) || !fs::is_regular_file(user, ec)) return r;
  auto refuse = [&](const std::string& why) {
    r = MainDataUpgrade{};
    r.outcome = MainDataUpgrade::Outcome::kRefused;
    r.reason = why;
    return r;
  };
  CADOEXDatabase db;
  if (!db.Open(user.c_str())) return r;  // no database: the start-up says so when it opens it
  std::vector<TablePlan> plans;
  std::vector<std::string> indexes;  // the CREATE INDEX statements of the indexes it lacks
  long long version = 0, ours = 0;
  try {
    if (!db.Execute("ATTACH DATABASE ? AS shipped", {shipped.string()}))
      return refuse("不能读取本程序的数据库 " + shipped.string() + ": " + db.GetLastErrorString());
    version = Integer(db, "PRAGMA main.user_version");
    ours = Integer(db, "PRAGMA shipped.user_version");
    if (version > ours)
      return refuse("它的结构版本 " + std::to_string(version) + " 比本程序的 " + std::to_string(ours) +
                    " 新, 是较新版本的程序建立的; 请使用新版程序");
    if (!PlanUpgrade(db, plans, indexes)) return r;
  } catch (const std::exception& e) {
    return refuse(std::string("数据库不能读取: ") + e.what());
  }
  if (!EarlierSchema(plans)) return r;
  bool needed = Needed(plans, indexes);
  // The program's copy carries a digest of its content as its application id, which a copy made
  // from it keeps: the same id, the same content, and the tables need not be compared.
  long long content = 0, ourContent = 0;
  try {
    content = Integer(db, "PRAGMA main.application_id");
    ourContent = Integer(db, "PRAGMA shipped.application_id");
    if (MarkStaleTables(db, plans, content, ourContent)) needed = true;
  } catch (const std::exception& e) {
    return refuse(std::string("数据库不能读取: ") + e.what());
  }
  if (!needed) {
    // The same content under another id (a copy of an earlier build whose content did not change):
    // noted, so that the next start does not compare again.
    if (content != ourContent && ourContent != 0)
      db.Execute(("PRAGMA main.application_id = " + std::to_string(ourContent)).c_str());
    return r;
  }

  try {
    // A damaged file is not built upon: what it holds is for the user to recover from.
    CADOStatement check(db, "PRAGMA main.quick_check");
    const std::string verdict = check.Step() ? check.GetColumn(0).AsText() : std::string("?");
    if (verdict != "ok") return refuse("数据库已损坏 (" + verdict + ")");
    for (const TablePlan& t : plans) {
      if (!t.newColumns.empty())
        for (std::string& k : KeptRows(db, t)) r.kept.push_back(std::move(k));
      if (t.stale) r.refreshed.push_back(Refreshed(db, t));
    }
  } catch (const std::exception& e) {
    return refuse(std::string("数据库不能读取: ") + e.what());
  }

  // The original, whole, beside it: copied while a read keeps every writer out of the file.
  r.backup = FreeBackupName(user);
  int number = 0;
  bool copied = false;
  try {
    db.BeginTransaction();
    Integer(db, "SELECT count(*) FROM main.sqlite_master");
    copied = toolbase::copyFileAtomic(user, r.backup, nullptr, &number);
    db.RollbackTransaction();
  } catch (const std::exception& e) {
    return refuse(std::string("数据库不能读取: ") + e.what());
  }
  if (!copied) return refuse("不能建立备份文件 " + r.backup.string() + ": " + toolbase::ErrorText(number));
  std::string failed;
  try {
    if (!db.Execute("BEGIN IMMEDIATE")) throw std::runtime_error(db.GetLastErrorString());
    ApplyUpgrade(db, plans, indexes, ours, ourContent, r.added);
    if (!db.Execute("COMMIT")) throw std::runtime_error(db.GetLastErrorString());
  } catch (const std::exception& e) {
    failed = e.what();
    db.Execute("ROLLBACK");
  }
  db.Execute("DETACH DATABASE shipped");
  db.Close();
  if (!failed.empty()) {
    fs::remove(r.backup, ec);  // the file is as it was
    return refuse("升级失败, 文件保持原样: " + failed);
  }
  r.outcome = MainDataUpgrade::Outcome::kUpgraded;
  return r;
}

}  // namespace pylex
