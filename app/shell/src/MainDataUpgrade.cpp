#include "pylex/MainDataUpgrade.h"

#include <sketchlib/ADO.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace pylex {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Q(const std::string& name) { return CADOEXDatabase::QuoteIdentifier(name); }

// The first schema of ours (user_version 0), as it was released: what a main data database of
// any version of ours holds at least. Whatever the program's copy has beyond it (data/databases/
// PylexTem/schema.sql) came later and may be missing from a user's copy, which the upgrade adds;
// a file that lacks any of this is damaged or no database of ours, and is left to the start-up's
// check, which names what it lacks. It never changes: later tables and columns need not be
// listed anywhere but in the schema.
constexpr std::pair<const char*, const char*> kFirstSchema[] = {
    {"钢材强度表", "IID 牌号 最小厚度 最大厚度 压弯拉强度 抗剪强度 端面承压 E G midu v a"},
    {"铝材强度表", "IID 牌号 状态 最小厚度 最大厚度 f fv fce E G midu v a CODEID"},
    {"混凝土强度表", "IID 名称 fc ft E G midu v a"},
    {"花岗石板强度表", "IID 名称 ft fv E density v a"},
    {"木材强度表", "IID 名称 fls flh fy fv E midu v a G"},
    {"塑料强度表", "IID 名称 f fv fce E midu v a G"},
    {"玻璃强度表", "IID 名称 CODEID 最小厚度 最大厚度 fg fe E midu v a"},
    {"钢筋强度表", "IID 牌号 fy fyc E"},
    {"结构胶强度表", "IID 名称 f1 f2"},
    {"锚栓强度表", "IID 牌号 fut fyt fud"},
    {"后切底锚栓强度表", "IID 牌号 fut fyt fud"},
    {"不锈钢螺栓强度表", "IID 牌号 ft fv fc"},
    {"螺栓强度表", "IID 类型 等级 ft fv fc"},
    {"高强度螺栓预拉力表", "IID 等级 直径 P"},
    {"抗滑移系数表", "IID 钢材牌号 处理方法 系数"},
    {"省表", "IID 省名"},
    {"风压数据",
     "IID SID 城市 海拔 十年风压 基本风压 百年风压 十年雪压 雪荷载 百年雪压 最低气温 最高气温 年温差 雪荷载分区 "
     "气候分布"},
    {"规范表", "IID 名称 标准号 ALUM GLASS"},
    {"标准规范表", "IID CODENAME CODENUMBER CODEYEAR OPERWORD REMARK"},
    {"气体特性表", "IID 气体 温度 密度 动态黏度 热导率 比热"},
    {"材料类别表", "ID 名称 备注"},
    {"材料导热系数表", "ID 名称 导热系数 表面发射率 目录ID"},
    {"板材分析数据表", "ID NAME E NU RHO ALPHA"},
    {"结构胶参数", "IID 名称 温差变位 地震变位"},
    {"拉杆参数表", "IID 名称 GBNUM ASTM 弹性模量 膨胀系数 泊松比 屈服强度 抗拉强度 抗剪强度 安全系数"},
    {"拉索参数表", "IID 名称 弹性模量 膨胀系数 泊松比 安全系数 金属面积 钢丝直径 绞线直径 破断拉力"},
    {"计算模板", "IID SYMBOL TITLE CONTEXT"},
};

const char* FirstColumns(const std::string& table) {
  for (const auto& [t, columns] : kFirstSchema)
    if (table == t) return columns;
  return nullptr;
}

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

// Whether a table, or a column of it, came after the first schema.
bool Added(const std::string& table, const std::string* column = nullptr) {
  const char* first = FirstColumns(table);
  if (!first || !column) return !first;
  const std::string columns = " " + Lower(first) + " ";
  return columns.find(" " + Lower(*column) + " ") == std::string::npos;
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
// not have (the new columns stay empty for them) and, unless the row merge says them, rows whose
// values differ (they keep theirs).
std::vector<std::string> KeptRows(CADOEXDatabase& db, const TablePlan& t, bool differing) {
  constexpr std::size_t kShown = 10;
  std::vector<std::string> out;
  std::string differs;
  for (const std::string& c : t.common) differs += (differs.empty() ? "" : " AND ") + ("s." + Q(c) + " IS u." + Q(c));
  const std::string select = "SELECT u." + Q(t.key) + (t.nameColumn.empty() ? "" : ", u." + Q(t.nameColumn)) +
                             " FROM main." + Q(t.name) + " u WHERE ";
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
    if (!differing && &kind != &kinds[0]) break;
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

// What a table's refresh changed, said by the rows' names: added, changed, taken out.
std::string RefreshedText(const std::string& table, const std::vector<std::string>& added,
                          const std::vector<std::string>& changed, const std::vector<std::string>& removed) {
  constexpr std::size_t kShown = 10;
  std::string text = table + " 已换为本版:";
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

// What a program table's wholesale refresh changes (a copy of an earlier version that recorded
// nothing of what it was shipped with), by the rows' names.
std::string Refreshed(CADOEXDatabase& db, const TablePlan& t) {
  const std::vector<std::string> ours = RowsOnlyIn(db, t, "shipped", "main");
  const std::vector<std::string> theirs = RowsOnlyIn(db, t, "main", "shipped");
  const std::set<std::string> before(theirs.begin(), theirs.end()), after(ours.begin(), ours.end());
  std::vector<std::string> added, changed, removed;
  for (const std::string& n : ours) (before.count(n) ? changed : added).push_back(n);
  for (const std::string& n : theirs)
    if (!after.count(n)) removed.push_back(n);
  return RefreshedText(t.name, added, changed, removed);
}

// What each row of the program's copy was when the user's copy last took the program's content:
// a digest of its values by its identity (its key and name). With it an upgrade tells a row the
// user edited (it differs from what was shipped) from one an earlier version shipped otherwise.
constexpr const char* kShippedRows = "出厂数据基准";
const std::string kShippedRowsTable = std::string("CREATE TABLE IF NOT EXISTS main.") + kShippedRows +
                                      " (表 TEXT NOT NULL, 行 TEXT NOT NULL, 摘要 INTEGER NOT NULL, "
                                      "PRIMARY KEY (表, 行)) WITHOUT ROWID";

// Where the program's version of the rows the user edited is offered, beside the user's table.
std::string OfferTable(const std::string& table) { return table + "_本版"; }

std::string KeyOf(const TablePlan& t) { return t.key.empty() ? std::string("rowid") : t.key; }

struct Row {
  CADOValue key, name;
  std::string label;  // as the user is told of it
  std::uint64_t digest = 0;
};
using Rows = std::map<std::string, Row>;  // by identity

std::uint64_t Digest(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Whether the program's copy names each row of a table by its name alone (a template by its
// symbol): then a row is the same row whatever key a build gave it (the keys of the templates
// follow their order in the build), else it is its key and its name.
bool ByName(CADOEXDatabase& db, const TablePlan& t) {
  if (t.nameColumn.empty()) return false;
  const std::string n = Q(t.nameColumn);
  return Integer(db, "SELECT count(*) = count(DISTINCT " + n + ") FROM shipped." + Q(t.name)) != 0;
}

// The rows of a table of the file (|schema| main or shipped) with the digest of |columns|.
Rows ReadRows(CADOEXDatabase& db, const TablePlan& t, const char* schema, const std::vector<std::string>& columns,
              bool byName) {
  const std::string key = KeyOf(t);
  const std::string name = t.nameColumn.empty() ? std::string("NULL") : Q(t.nameColumn);
  std::string values = "''";
  for (const std::string& c : columns)
    if (!byName || Lower(c) != Lower(key)) values += "||char(31)||quote(" + Q(c) + ")";  // a key that is no name
  const std::string identity = byName ? "quote(" + name + ")" : "quote(" + Q(key) + ")||char(31)||quote(" + name + ")";
  CADOStatement st(db, "SELECT " + Q(key) + ", " + name + ", " + identity + ", " + values + " FROM " + schema + "." +
                           Q(t.name) + " ORDER BY rowid DESC");
  Rows rows;
  while (st.Step()) {
    Row r;
    r.key = st.GetColumn(0);
    r.name = st.GetColumn(1);
    const std::string text = r.name.IsNull() ? std::string() : r.name.AsText();
    r.label = text.empty() ? key + " " + r.key.AsText() : text + " (" + key + " " + r.key.AsText() + ")";
    r.digest = Digest(st.GetColumn(3).AsText());
    rows[st.GetColumn(2).AsText()] = std::move(r);  // of rows named alike, the first
  }
  return rows;
}

std::vector<std::string> Names(const TablePlan& t) {
  std::vector<std::string> out;
  for (const Column& c : t.shipped) out.push_back(c.name);
  return out;
}

// The digests of the rows as shipped, per table, that the file recorded; none for a file that
// recorded none (an earlier version's copy).
std::optional<std::map<std::string, std::map<std::string, std::uint64_t>>> ShippedRows(CADOEXDatabase& db) {
  if (Integer(db, std::string("SELECT count(*) FROM main.sqlite_master WHERE name = '") + kShippedRows + "'") == 0)
    return std::nullopt;
  std::map<std::string, std::map<std::string, std::uint64_t>> out;
  CADOStatement st(db, std::string("SELECT 表, 行, 摘要 FROM main.") + kShippedRows);
  while (st.Step())
    out[st.GetColumn(0).AsText()][st.GetColumn(1).AsText()] = static_cast<std::uint64_t>(st.GetColumn(2).AsInteger());
  return out;
}

// What the upgrade does with the rows of one table both files have.
struct RowMerge {
  std::vector<const Row*> take;    // the user's row replaced by (or added as) the program's
  std::vector<const Row*> remove;  // the program no longer ships it and the user did not edit it
  std::vector<const Row*> offer;   // the user's edit kept; the program's row offered beside it
  std::vector<std::string> added, changed, removed, kept;
  Rows user, shipped;
  bool byName = false;
  bool Changes() const { return !take.empty() || !remove.empty() || !offer.empty(); }
};

// A row the user did not edit (its values are those the program shipped when the copy last took
// the program's content) takes the program's version, a row the program no longer ships goes, and
// a row the program added comes. A row the user edited, or added, is kept; where the program's
// version differs it is offered beside it. Without a record of what was shipped (a copy made by
// an earlier version) every row that differs is the user's, but for the tables of the program's
// own content, which are refreshed whole.
RowMerge MergeRows(CADOEXDatabase& db, const TablePlan& t, const std::map<std::string, std::uint64_t>* before) {
  RowMerge m;
  m.byName = ByName(db, t);
  m.user = ReadRows(db, t, "main", t.common, m.byName);
  m.shipped = ReadRows(db, t, "shipped", t.common, m.byName);
  for (const auto& [id, s] : m.shipped) {
    const auto u = m.user.find(id);
    const std::uint64_t* b = nullptr;
    if (before)
      if (const auto it = before->find(id); it != before->end()) b = &it->second;
    if (u == m.user.end()) {
      if (before && !b) {  // a row the program added since
        m.take.push_back(&s);
        m.added.push_back(s.label);
      }
      continue;  // else one the user took out
    }
    // The same, or the user's edit of a row the program did not change since.
    if (u->second.digest == s.digest || (b && s.digest == *b)) continue;
    if (b && u->second.digest == *b) {
      m.take.push_back(&s);
      m.changed.push_back(s.label);
    } else {
      m.offer.push_back(&s);
      m.kept.push_back(s.label);
    }
  }
  if (before)
    for (const auto& [id, u] : m.user) {
      const auto b = before->find(id);
      if (!m.shipped.count(id) && b != before->end() && b->second == u.digest) {
        m.remove.push_back(&u);
        m.removed.push_back(u.label);
      }
    }
  return m;
}

std::string KeptText(const std::string& table, const RowMerge& m, bool recorded) {
  constexpr std::size_t kShown = 10;
  std::string text = table + (recorded ? " 中您修改过的行保留了您的内容" : " 中与本版出厂数据不同的行保留了原值") +
                     ", 本版的内容放在表 " + OfferTable(table) + " 中: ";
  for (std::size_t i = 0; i < m.kept.size() && i < kShown; ++i) text += (i ? ", " : "") + m.kept[i];
  if (m.kept.size() > kShown) text += " 等 " + std::to_string(m.kept.size()) + " 行";
  return text;
}

// Carries out a table's merge in the caller's transaction.
void ApplyMerge(CADOEXDatabase& db, const TablePlan& t, const RowMerge& m,
                const std::function<void(const std::string&, const CADOParams&)>& run) {
  const std::string key = KeyOf(t);
  const std::string same =
      m.byName ? " WHERE " + Q(t.nameColumn) + " IS ?"
               : " WHERE " + Q(key) + " = ?" + (t.nameColumn.empty() ? std::string() : " AND " + Q(t.nameColumn) + " IS ?");
  auto params = [&](const Row& r) {
    if (m.byName) return CADOParams{r.name};
    CADOParams p{r.key};
    if (!t.nameColumn.empty()) p.push_back(r.name);
    return p;
  };
  const std::string all = ColumnList(t.shipped);
  std::string others;  // every column but the key, for a row whose key the user's own row took
  for (const Column& c : t.shipped)
    if (Lower(c.name) != Lower(key)) others += (others.empty() ? "" : ", ") + Q(c.name);
  for (const Row* r : m.remove) run("DELETE FROM main." + Q(t.name) + same, params(*r));
  for (const Row* r : m.take) {
    run("DELETE FROM main." + Q(t.name) + same, params(*r));
    CADOStatement owner(db, "SELECT 1 FROM main." + Q(t.name) + " WHERE " + Q(key) + " = ?");
    owner.Bind(1, r->key);
    const bool taken = owner.Step();
    const std::string columns = taken || key == "rowid" ? others : all;
    run("INSERT INTO main." + Q(t.name) + " (" + columns + ") SELECT " + columns + " FROM shipped." + Q(t.name) + same,
        params(*r));
  }
  run("DROP TABLE IF EXISTS main." + Q(OfferTable(t.name)), {});
  if (m.offer.empty()) return;
  run("CREATE TABLE main." + Q(OfferTable(t.name)) + " AS SELECT " + all + " FROM shipped." + Q(t.name) + " WHERE 0",
      {});
  for (const Row* r : m.offer)
    run("INSERT INTO main." + Q(OfferTable(t.name)) + " SELECT " + all + " FROM shipped." + Q(t.name) + same,
        params(*r));
}

// Records what every row of the program's copy is, as the file now holds the program's content.
void RecordShippedRows(CADOEXDatabase& db, const std::vector<TablePlan>& plans) {
  auto run = [&](const std::string& sql) {
    if (!db.Execute(sql.c_str())) throw std::runtime_error(db.GetLastErrorString());
  };
  run(kShippedRowsTable);
  run(std::string("DELETE FROM main.") + kShippedRows);
  CADOStatement insert(db, std::string("INSERT INTO main.") + kShippedRows + " (表, 行, 摘要) VALUES (?, ?, ?)");
  for (const TablePlan& t : plans) {
    TablePlan all = t;
    if (all.key.empty())
      for (const Column& c : t.shipped)
        if (c.key && Lower(c.type) == "integer") all.key = c.name;
    if (all.nameColumn.empty())
      for (const Column& c : t.shipped)
        if (Lower(c.type) == "text") {
          all.nameColumn = c.name;
          break;
        }
    for (const auto& [id, r] : ReadRows(db, all, "shipped", Names(t), ByName(db, all))) {
      insert.Bind(1, CADOValue(t.name)).Bind(2, CADOValue(id)).Bind(3, CADOValue(static_cast<long long>(r.digest)));
      insert.Execute();
      insert.Reset();
    }
  }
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
                  const std::map<std::string, RowMerge>& merges, long long version, long long content,
                  std::vector<std::string>& added) {
  auto run = [&](const std::string& sql) {
    if (!db.Execute(sql.c_str())) throw std::runtime_error(db.GetLastErrorString());
  };
  auto runWith = [&](const std::string& sql, const CADOParams& params) {
    if (!db.Execute(sql.c_str(), params)) throw std::runtime_error(db.GetLastErrorString());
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
  for (const TablePlan& t : plans) {
    if (const auto m = merges.find(t.name); m != merges.end()) ApplyMerge(db, t, m->second, runWith);
    else  // an earlier offer the user took, or one this version no longer makes
      run("DROP TABLE IF EXISTS main." + Q(OfferTable(t.name)));
  }
  for (const std::string& sql : indexes) run(sql);
  RecordShippedRows(db, plans);
  run("PRAGMA main.user_version = " + std::to_string(version));
  run("PRAGMA main.application_id = " + std::to_string(content));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> FirstMainDataSchema() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [table, columns] : kFirstSchema) out.emplace_back(table, columns);
  return out;
}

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
  long long version = 0, ours = 0, content = 0, ourContent = 0;
  try {
    if (!db.Execute("ATTACH DATABASE ? AS shipped", {shipped.string()}))
      return refuse("不能读取本程序的数据库 " + shipped.string() + ": " + db.GetLastErrorString());
    version = Integer(db, "PRAGMA main.user_version");
    ours = Integer(db, "PRAGMA shipped.user_version");
    if (version > ours)
      return refuse("它的结构版本 " + std::to_string(version) + " 比本程序的 " + std::to_string(ours) +
                    " 新, 是较新版本的程序建立的; 请使用新版程序");
    // The program's copy carries a digest of its content (rows and schema) as its application
    // id, which a copy made from it keeps and an upgrade sets: a file of the same schema version
    // and content id that recorded its rows as shipped was brought to this content before, and
    // nothing need be compared at this start.
    content = Integer(db, "PRAGMA main.application_id");
    ourContent = Integer(db, "PRAGMA shipped.application_id");
    if (version == ours && content == ourContent && ourContent != 0 &&
        Integer(db, std::string("SELECT count(*) FROM main.sqlite_master WHERE name = '") + kShippedRows + "'") != 0)
      return r;
    if (!PlanUpgrade(db, plans, indexes)) return r;
  } catch (const std::exception& e) {
    return refuse(std::string("数据库不能读取: ") + e.what());
  }
  if (!EarlierSchema(plans)) return r;
  bool needed = Needed(plans, indexes);
  std::map<std::string, RowMerge> merges;
  bool recorded = false;
  try {
    const auto before = ShippedRows(db);
    recorded = before.has_value();
    // A copy that recorded nothing of what it was shipped with: the program's own tables follow
    // the program's copy whole, unless its content is the program's.
    if (!recorded && MarkStaleTables(db, plans, content, ourContent)) needed = true;
    // Where the content is the program's, what differs is the user's and nothing is offered.
    if (content != ourContent || ourContent == 0)
      for (const TablePlan& t : plans) {
        if (t.missing || t.stale || (!recorded && ProgramTable(t.name))) continue;
        const auto b = recorded ? before->find(t.name) : before->end();
        static const std::map<std::string, std::uint64_t> kNone;
        RowMerge m = MergeRows(db, t, recorded ? (b == before->end() ? &kNone : &b->second) : nullptr);
        if (m.Changes()) merges.emplace(t.name, std::move(m));
      }
    if (!merges.empty()) needed = true;
  } catch (const std::exception& e) {
    return refuse(std::string("数据库不能读取: ") + e.what());
  }
  if (!needed) {
    // Nothing to change but the record of what was shipped (a copy made just now, or of an
    // earlier build whose content did not change): noted, so that the next start compares
    // nothing. A file that cannot be written is read as it is.
    if (db.Execute("BEGIN IMMEDIATE")) {
      try {
        RecordShippedRows(db, plans);
        if (!db.Execute(("PRAGMA main.application_id = " + std::to_string(ourContent)).c_str()) ||
            !db.Execute("COMMIT"))
          throw std::runtime_error(db.GetLastErrorString());
      } catch (const std::exception&) {
        db.Execute("ROLLBACK");
      }
    }
    return r;
  }

  try {
    // A damaged file is not built upon: what it holds is for the user to recover from.
    CADOStatement check(db, "PRAGMA main.quick_check");
    const std::string verdict = check.Step() ? check.GetColumn(0).AsText() : std::string("?");
    if (verdict != "ok") return refuse("数据库已损坏 (" + verdict + ")");
    for (const TablePlan& t : plans) {
      if (!t.newColumns.empty())
        for (std::string& k : KeptRows(db, t, !merges.count(t.name))) r.kept.push_back(std::move(k));
      if (t.stale) r.refreshed.push_back(Refreshed(db, t));
      if (const auto m = merges.find(t.name); m != merges.end()) {
        const RowMerge& merge = m->second;
        if (!merge.added.empty() || !merge.changed.empty() || !merge.removed.empty())
          r.refreshed.push_back(RefreshedText(t.name, merge.added, merge.changed, merge.removed));
        if (!merge.kept.empty()) r.kept.push_back(KeptText(t.name, merge, recorded));
      }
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
    ApplyUpgrade(db, plans, indexes, merges, ours, ourContent, r.added);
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
