// Material strength tables: loading from the main data database and the name lookups.
#include "sketchlib/MaterialStrength.h"

#include <sketchlib/ADO.h>
#include <sketchlib/XPlot.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>

// ReLoad stores an entry for each number column of the layout, so the fallback answers for columns
// the layout does not list. A stored 0 is returned as 0.
double QUNStrengthRecord::Value(const std::string& column, double fallback) const {
  auto it = values.find(column);
  return it == values.end() ? fallback : it->second;
}

namespace {

// One counter serves all tables, so two tables do not share a number, and each Clear or successful
// ReLoad gives a table a new one. The first number handed out is 1.
std::uint64_t NextGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

// Every column: the code (CODEID) and the origin (来源) of a row are read where the table has
// them, which an older database may not.
std::string SelectStatement(const QUNStrengthLayout& l, bool withCode) {
  std::string sql = "Select * From ";
  sql += l.table;
  // Rows with a null CODEID belong to every code and are kept. The single parameter is bound in
  // ReLoad; the unfiltered statement has none.
  if (withCode) sql += " Where CODEID IS NULL Or CODEID = ?";
  // This order decides which row Find meets first and the order in which names and groups are
  // listed.
  sql += " Order by IID";
  return sql;
}

// The argument is the layout's codeGlobal: 1 for the glass table, 2 for the aluminium table. The
// setting is read at the time of the call, so a changed code reaches the records at the next
// ReLoad.
int CodeOf(int codeGlobal) {
  if (codeGlobal == 1) return XPlot::g_nGlassStrengthCodeID;
  if (codeGlobal == 2) return XPlot::g_nAlumStrengthCodeID;
  return 0;
}

}  // namespace

QUNStrengthTable::QUNStrengthTable(QUNStrengthLayout layout)
    : m_layout(std::move(layout)), m_generation(NextGeneration()) {}
QUNStrengthTable::~QUNStrengthTable() = default;

// Frees the rows, so pointers obtained from Find must not be used afterwards. The new generation
// is taken even if the table was already empty.
void QUNStrengthTable::Clear() {
  m_records.clear();
  m_generation = NextGeneration();
}

// Tries the filtered statement first if the layout follows a code, then the whole table. Rows
// collect in a local list that replaces m_records after the last one is read, so a failure halfway
// leaves the table empty instead of half filled.
bool QUNStrengthTable::ReLoad() {
  Clear();
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db || !db->IsOpen()) return false;
  // A table that follows a code global filters on its CODEID column; tables without the column
  // (older databases, rows added by the editors) are read whole.
  for (bool withCode : {m_layout.codeGlobal != 0, false}) {
    // Declared inside the loop so that the second attempt does not inherit rows from a failed
    // first one.
    std::vector<QUNStrengthRecord> records;
    try {
      CADOEXRecordset rs(db);
      if (withCode) rs.Open(SelectStatement(m_layout, true).c_str(), {CADOValue(CodeOf(m_layout.codeGlobal))});
      else rs.Open(SelectStatement(m_layout, false).c_str(), 0);
      bool hasCode = false, hasOrigin = false;
      std::vector<std::string> fields;
      for (int i = 0; i < rs.GetFieldCount(); ++i) fields.push_back(rs.GetFieldName(i));
      auto has = [&](const char* c) { return std::find(fields.begin(), fields.end(), c) != fields.end(); };
      hasCode = has("CODEID"), hasOrigin = has(kOriginColumn);
      // A table without a column the layout keeps cannot be read, as a statement naming it fails.
      std::vector<const char*> needed{m_layout.nameColumn};
      if (m_layout.groupColumn) needed.push_back(m_layout.groupColumn);
      if (m_layout.minColumn) needed.push_back(m_layout.minColumn), needed.push_back(m_layout.maxColumn);
      needed.insert(needed.end(), m_layout.numbers.begin(), m_layout.numbers.end());
      // Checked before the first row is read, so a missing column is noticed even when the table
      // has no rows.
      for (const char* c : needed)
        if (!has(c)) throw CADOException(std::string("no column ") + c);
      while (!rs.IsEof()) {
        QUNStrengthRecord r;
        rs.GetFieldValue(m_layout.nameColumn, r.name, "");
        if (hasCode) {
          // Read as a variant so that a null or text cell can be told from a number; such a cell
          // leaves r.code at its default. A real is cut to an integer, so 2.0 becomes 2.
          CADOValue code;
          rs.GetFieldValue("CODEID", code);
          if (code.GetType() == CADOValue::Integer || code.GetType() == CADOValue::Real)
            r.code = static_cast<int>(code.AsReal());
        }
        if (hasOrigin) rs.GetFieldValue(kOriginColumn, r.origin, "");
        if (m_layout.groupColumn) rs.GetFieldValue(m_layout.groupColumn, r.group, "");
        // The two thickness columns go together: a layout that names the minimum must name the
        // maximum too. Without them Find ignores the thickness.
        if (m_layout.minColumn) {
          rs.GetFieldValue(m_layout.minColumn, r.minThickness);
          rs.GetFieldValue(m_layout.maxColumn, r.maxThickness);
        }
        for (const char* c : m_layout.numbers) {
          double v = 0;
          rs.GetFieldValue(c, v);
          r.values[c] = v;
        }
        records.push_back(std::move(r));
        rs.MoveNext();
      }
      rs.Close();
    } catch (const std::exception&) {
      // A failed filtered attempt goes on to the unfiltered one; a failure there is final and
      // leaves the table as Clear left it.
      if (withCode) continue;
      return false;
    }
    m_records = std::move(records);
    // Clear already took a number for the empty state, so the filled state needs one of its own.
    m_generation = NextGeneration();
    return true;
  }
  return false;
}

// Adds each different text once, in record order, to whatever the list already holds, and returns
// how many were added. The flag groups picks the text to list and filterByGroup the text to
// compare with the filter; a null filter admits every row. Names A, B, A add A and B and return 2.
int QUNStrengthTable::AppendDistinct(QUNStringArray& list, bool groups, const std::string* filter,
                                     bool filterByGroup) const {
  // Pointers into m_records are enough here, since the records do not change during the call.
  std::vector<const std::string*> seen;
  for (const auto& r : m_records) {
    if (filter && (filterByGroup ? r.group : r.name) != *filter) continue;
    const std::string& v = groups ? r.group : r.name;
    bool known = false;
    for (const std::string* s : seen) known = known || *s == v;
    if (known) continue;
    seen.push_back(&v);
    list.append(v.c_str());
  }
  return static_cast<int>(seen.size());
}

int QUNStrengthTable::GetNameList(QUNStringArray& list) const {
  return AppendDistinct(list, false, nullptr, false);
}

// Returns the first matching row in IID order, or null. The pointer refers into the table and
// holds until the next Clear or ReLoad. A null group accepts any group, and a negative thickness
// any range.
const QUNStrengthRecord* QUNStrengthTable::Find(const std::string& name, double thickness,
                                                const std::string* group) const {
  for (const auto& r : m_records) {
    if (r.name != name) continue;
    if (group && r.group != *group) continue;
    // A range excludes its minimum and includes its maximum: with ranges 0 to 6 and 6 to 12, a
    // thickness of 6 takes the first. Thickness 0 would then match nothing, so it is accepted
    // where the range starts at 0.
    if (thickness >= 0 && m_layout.minColumn &&
        !(thickness > r.minThickness && thickness <= r.maxThickness) &&
        !(thickness == 0 && r.minThickness == 0))
      continue;
    return &r;
  }
  return nullptr;
}

// No group is passed, so in a table with groups the first row of that name and thickness answers.
double QUNStrengthTable::GetValue(const std::string& name, const std::string& column,
                                  double thickness, double fallback) const {
  const QUNStrengthRecord* r = Find(name, thickness);
  return r ? r->Value(column, fallback) : fallback;
}

// The density column stands in where the layout has no midu, as in the stone table. An unknown
// name gives 0.
double QUNStrengthTable::GetMidu(const std::string& name) const {
  const QUNStrengthRecord* r = Find(name);
  if (!r) return 0;
  return r->Value("midu", r->Value("density", 0));
}

// Layouts (documented in docs/strength-tables.md).
QUNFeStrengthMap::QUNFeStrengthMap()
    : QUNStrengthTable({"钢材强度表", "牌号", nullptr, "最小厚度", "最大厚度",
                        {"压弯拉强度", "抗剪强度", "端面承压", "E", "G", "midu", "v", "a"}}) {}
// The last number ties the table to the aluminium code through CodeOf; the glass layout below uses
// 1 in the same way.
QUNAlumStrengthMap::QUNAlumStrengthMap()
    : QUNStrengthTable({"铝材强度表", "牌号", "状态", "最小厚度", "最大厚度",
                        {"f", "fv", "fce", "E", "G", "midu", "v", "a"}, 2}) {}
QUNGlassStrengthMap::QUNGlassStrengthMap()
    : QUNStrengthTable({"玻璃强度表", "名称", nullptr, "最小厚度", "最大厚度",
                        {"fg", "fe", "E", "midu", "v", "a"}, 1}) {}
QUNConcreteStrength::QUNConcreteStrength()
    : QUNStrengthTable(
          {"混凝土强度表", "名称", nullptr, nullptr, nullptr, {"fc", "ft", "E", "G", "midu", "v", "a", "fcuk"}}) {}
QUNStoneBoardStrength::QUNStoneBoardStrength()
    : QUNStrengthTable({"花岗石板强度表", "名称", nullptr, nullptr, nullptr,
                        {"ft", "fv", "E", "density", "v", "a"}}) {}
QUNWoodStrengthMap::QUNWoodStrengthMap()
    : QUNStrengthTable({"木材强度表", "名称", nullptr, nullptr, nullptr,
                        {"fls", "flh", "fy", "fv", "E", "midu", "v", "a", "G"}}) {}
QUNPlasticStrengthMap::QUNPlasticStrengthMap()
    : QUNStrengthTable({"塑料强度表", "名称", nullptr, nullptr, nullptr,
                        {"f", "fv", "fce", "E", "midu", "v", "a", "G"}}) {}
QUNHRBFeStrength::QUNHRBFeStrength()
    : QUNStrengthTable({"钢筋强度表", "牌号", nullptr, nullptr, nullptr, {"fy", "fyc", "E"}}) {}
QUNStructGlueStrength::QUNStructGlueStrength()
    : QUNStrengthTable({"结构胶强度表", "名称", nullptr, nullptr, nullptr, {"f1", "f2"}}) {}
QUNStAnchorStrength::QUNStAnchorStrength()
    : QUNStrengthTable({"锚栓强度表", "牌号", nullptr, nullptr, nullptr, {"fut", "fyt", "fud"}}) {}
QUNTSAnchorStrength::QUNTSAnchorStrength()
    : QUNStrengthTable({"后切底锚栓强度表", "牌号", nullptr, nullptr, nullptr, {"fut", "fyt", "fud"}}) {}
QUNStBoltStrength::QUNStBoltStrength()
    : QUNStrengthTable({"不锈钢螺栓强度表", "牌号", nullptr, nullptr, nullptr, {"ft", "fv", "fc"}}) {}
// Here a record's name is the level and its group the type, which GetLevelList and GetTypeList
// rely on.
QUNBoltStrengthMap::QUNBoltStrengthMap()
    : QUNStrengthTable({"螺栓强度表", "等级", "类型", nullptr, nullptr, {"ft", "fv", "fc"}}) {}
// The diameter is kept as a number column, so one grade has a row for each diameter.
QUNFBoltPForceMap::QUNFBoltPForceMap()
    : QUNStrengthTable({"高强度螺栓预拉力表", "等级", nullptr, nullptr, nullptr, {"直径", "P"}}) {}
QUNAntiSlipRatioMap::QUNAntiSlipRatioMap()
    : QUNStrengthTable({"抗滑移系数表", "钢材牌号", "处理方法", nullptr, nullptr, {"系数"}}) {}

int QUNBoltStrengthMap::GetTypeList(QUNStringArray& list) const {
  return AppendDistinct(list, true, nullptr, false);
}
// Filters on the group and lists names; GetTreatmentList does the reverse, filtering on the name
// and listing groups.
int QUNBoltStrengthMap::GetLevelList(const std::string& type, QUNStringArray& list) const {
  return AppendDistinct(list, false, &type, true);
}
int QUNAntiSlipRatioMap::GetTreatmentList(const std::string& steelGrade, QUNStringArray& list) const {
  return AppendDistinct(list, true, &steelGrade, false);
}
// Adds one entry per row of the grade, without removing repeats. The %g format writes 20 as "20",
// with no trailing zeros.
int QUNFBoltPForceMap::GetDiameterList(const std::string& grade, QUNStringArray& list) const {
  int n = 0;
  for (const auto& r : Records()) {
    if (r.name != grade) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%g", r.Value("直径"));
    list.append(text);
    ++n;
  }
  return n;
}

// The tables start empty; their rows arrive with Initialize.
QUNFeStrengthMap g_FeStrength;
QUNAlumStrengthMap g_AlumStrength;
QUNGlassStrengthMap g_GlassStrength;
QUNConcreteStrength g_ConcreteStrength;
QUNStoneBoardStrength g_StoneBoardStrength;
QUNWoodStrengthMap g_WoodStrength;
QUNPlasticStrengthMap g_PlasticStrength;
QUNHRBFeStrength g_HRBFeStrength;
QUNStructGlueStrength g_StructGlueStrength;
QUNStAnchorStrength g_StAnchorStrength;
QUNTSAnchorStrength g_TSAnchorStrength;
QUNStBoltStrength g_StBoltStrength;
QUNBoltStrengthMap g_BoltStrength;
QUNFBoltPForceMap g_FBoltPForce;
QUNAntiSlipRatioMap g_AntiSlipRatio;

namespace {
// Loading, clearing and listing all go through this array, so a new table must be entered here as
// well as defined above.
QUNStrengthTable* const kAllTables[] = {
    &g_FeStrength,     &g_AlumStrength,      &g_GlassStrength,    &g_ConcreteStrength,
    &g_StoneBoardStrength, &g_WoodStrength,  &g_PlasticStrength,  &g_HRBFeStrength,
    &g_StructGlueStrength, &g_StAnchorStrength, &g_TSAnchorStrength, &g_StBoltStrength,
    &g_BoltStrength,   &g_FBoltPForce,       &g_AntiSlipRatio};
}

// Returns the number of tables read, 15 when all succeed. A table that fails does not stop the
// ones after it.
int MaterialStrength::Initialize() {
  int read = 0;
  for (QUNStrengthTable* t : kAllTables) read += t->ReLoad() ? 1 : 0;
  return read;
}

// Drops the rows but keeps the table objects, so Initialize can fill them again.
void MaterialStrength::UnInitialize() {
  for (QUNStrengthTable* t : kAllTables) t->Clear();
}

std::vector<const QUNStrengthTable*> MaterialStrength::Tables() {
  return {std::begin(kAllTables), std::end(kAllTables)};
}
