#pragma once
// Material strength tables of the main data database (g_pDataBase), kept in memory.
//
// Every table is a list of records in table order (by IID). A record has a name (the grade or
// material), optionally a group text (the aluminium state, the bolt type, the slip-surface
// treatment), optionally a thickness range, and numeric columns by column name. The tables and
// their columns are listed in docs/strength-tables.md.
//
// MaterialStrength::Initialize loads every table; ReLoad reads one table again (the glass and
// aluminium tables follow XPlot's code globals when they do). A table that cannot be read is
// left empty; nothing here throws.
#include <sketchlib/ValueArrays.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The column of the member strength tables that says where a row's values come from: empty for
// the code's values as shipped, "用户修改" for a row whose values the user changed in the table
// editor, "用户添加" for a row the user added.
inline constexpr const char* kOriginColumn = "来源";

struct QUNStrengthRecord {
  std::string name;
  std::string group;
  int code = 0;        // CODEID (规范表.IID) of the row; 0 when it has none (it holds for every code)
  std::string origin;  // kOriginColumn; empty for a code's value
  double minThickness = 0;
  double maxThickness = 0;
  std::map<std::string, double> values;

  // The column's value, or |fallback| when the record has no such column.
  double Value(const std::string& column, double fallback = 0) const;
};

// Which columns of a table are read.
struct QUNStrengthLayout {
  const char* table;
  const char* nameColumn;
  const char* groupColumn;             // null: no group
  const char* minColumn;               // null: no thickness range
  const char* maxColumn;
  std::vector<const char*> numbers;    // numeric columns kept per record
  int codeGlobal = 0;                  // 0 none; 1 glass code, 2 aluminium code (column CODEID)
};

class QUNStrengthTable {
 public:
  explicit QUNStrengthTable(QUNStrengthLayout layout);
  virtual ~QUNStrengthTable();
  QUNStrengthTable(const QUNStrengthTable&) = delete;
  QUNStrengthTable& operator=(const QUNStrengthTable&) = delete;

  // Reads the table again from g_pDataBase; false (and an empty table) when it cannot be read.
  bool ReLoad();
  void Clear();
  // A number that changes whenever the records do (ReLoad, Clear), and differs from every other
  // table's, before or after: what a caller keeps of a look-up holds while it stays the same.
  std::uint64_t Generation() const { return m_generation; }

  const std::vector<QUNStrengthRecord>& Records() const { return m_records; }
  int GetCount() const { return static_cast<int>(m_records.size()); }
  const QUNStrengthLayout& Layout() const { return m_layout; }

  // Appends the distinct names in table order to |list| (which is not emptied); returns how
  // many names the table has.
  int GetNameList(QUNStringArray& list) const;

  // The first record of the name (and group, when given) whose thickness range holds
  // |thickness|; a negative thickness takes the first record of the name. Null when none.
  const QUNStrengthRecord* Find(const std::string& name, double thickness = -1,
                                const std::string* group = nullptr) const;
  double GetValue(const std::string& name, const std::string& column, double thickness = -1,
                  double fallback = 0) const;
  // Density ("midu" or "density") of the first record of the name; 0 when none.
  double GetMidu(const std::string& name) const;

 protected:
  int AppendDistinct(QUNStringArray& list, bool groups, const std::string* filter,
                     bool filterByGroup) const;

 private:
  QUNStrengthLayout m_layout;
  std::vector<QUNStrengthRecord> m_records;
  std::uint64_t m_generation;
};

// Steel, aluminium, glass, concrete, stone, timber, plastics, rebar, sealant, anchors: name-keyed.
class QUNFeStrengthMap : public QUNStrengthTable { public: QUNFeStrengthMap(); };
class QUNAlumStrengthMap : public QUNStrengthTable { public: QUNAlumStrengthMap(); };
class QUNGlassStrengthMap : public QUNStrengthTable { public: QUNGlassStrengthMap(); };
class QUNConcreteStrength : public QUNStrengthTable { public: QUNConcreteStrength(); };
class QUNStoneBoardStrength : public QUNStrengthTable { public: QUNStoneBoardStrength(); };
class QUNWoodStrengthMap : public QUNStrengthTable { public: QUNWoodStrengthMap(); };
class QUNPlasticStrengthMap : public QUNStrengthTable { public: QUNPlasticStrengthMap(); };
class QUNHRBFeStrength : public QUNStrengthTable { public: QUNHRBFeStrength(); };
class QUNStructGlueStrength : public QUNStrengthTable { public: QUNStructGlueStrength(); };
class QUNStAnchorStrength : public QUNStrengthTable { public: QUNStAnchorStrength(); };
class QUNTSAnchorStrength : public QUNStrengthTable { public: QUNTSAnchorStrength(); };
class QUNStBoltStrength : public QUNStrengthTable { public: QUNStBoltStrength(); };

// Bolts: the grade is the name, the bolt type the group.
class QUNBoltStrengthMap : public QUNStrengthTable {
 public:
  QUNBoltStrengthMap();
  // Appends the distinct bolt types; returns how many the table has.
  int GetTypeList(QUNStringArray& list) const;
  // Appends the grades of one bolt type; returns how many there are.
  int GetLevelList(const std::string& type, QUNStringArray& list) const;
};

// Pretension of friction-grip bolts: grade (name) and diameter.
class QUNFBoltPForceMap : public QUNStrengthTable {
 public:
  QUNFBoltPForceMap();
  // Appends the diameters (by "%g") listed for the grade; returns their count.
  int GetDiameterList(const std::string& grade, QUNStringArray& list) const;
};

// Slip coefficients: steel grade (name) and surface treatment (group).
class QUNAntiSlipRatioMap : public QUNStrengthTable {
 public:
  QUNAntiSlipRatioMap();
  int GetFeLevelList(QUNStringArray& list) const { return GetNameList(list); }
  int GetTreatmentList(const std::string& steelGrade, QUNStringArray& list) const;
};

extern QUNFeStrengthMap g_FeStrength;
extern QUNAlumStrengthMap g_AlumStrength;
extern QUNGlassStrengthMap g_GlassStrength;
extern QUNConcreteStrength g_ConcreteStrength;
extern QUNStoneBoardStrength g_StoneBoardStrength;
extern QUNWoodStrengthMap g_WoodStrength;
extern QUNPlasticStrengthMap g_PlasticStrength;
extern QUNHRBFeStrength g_HRBFeStrength;
extern QUNStructGlueStrength g_StructGlueStrength;
extern QUNStAnchorStrength g_StAnchorStrength;
extern QUNTSAnchorStrength g_TSAnchorStrength;
extern QUNStBoltStrength g_StBoltStrength;
extern QUNBoltStrengthMap g_BoltStrength;
extern QUNFBoltPForceMap g_FBoltPForce;
extern QUNAntiSlipRatioMap g_AntiSlipRatio;

namespace MaterialStrength {
// Loads every table from g_pDataBase; returns the number of tables that could be read.
int Initialize();
// Empties every table.
void UnInitialize();
// Every table, in loading order (their layouts say what each reads).
std::vector<const QUNStrengthTable*> Tables();
}  // namespace MaterialStrength
