#include <calccore/MaterialFunctions.h>
#include <calccore/QUNMembers.h>

#include <exprcalc/Interpreter.h>
#include <sketchlib/ADO.h>
#include <sketchlib/XPlot.h>

#include <map>
#include <string>
#include <vector>

namespace calccore {
namespace {

using QZUtil::CXInterpreter;
using QZUtil::ExprError;
using QZUtil::Value;

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The kind of a bar until its row has told plain from ribbed (RebarKind).
constexpr const char* kRebarKind = "钢筋";

// Where a material name is found: the table, the SQL after SELECT <column> FROM <table>, its
// parameters, the kind the templates branch on and the columns the templates may ask for (the
// generic name and the table's column).
struct Lookup {
  std::string kind;
  std::string table;
  std::string where;
  CADOParams params;
  std::map<std::string, std::string> columns;
  bool thickness = false;
};

Lookup Resolve(const std::string& name) {
  Lookup l;
  if (StartsWith(name, "铝-")) {
    const std::size_t dash = name.rfind('-');
    if (dash <= 3) throw ExprError("materialValue: " + name + " names no temper (铝-牌号-状态)");
    l.kind = "铝";
    l.table = "铝材强度表";
    // The rows of the aluminium code in use; without one, the first code's.
    const int code = XPlot::g_nAlumStrengthCodeID;
    l.where = "牌号 = ? AND 状态 = ? AND (CODEID IS NULL OR CODEID = ? OR ? = 0)";
    l.params = {CADOValue(name.substr(0, dash)), CADOValue(name.substr(dash + 1)), CADOValue(code), CADOValue(code)};
    l.columns = {{"f", "f"}, {"fv", "fv"}, {"fce", "fce"}, {"E", "E"}, {"a", "a"}};
    l.thickness = true;
  } else if (StartsWith(name, "不锈钢螺栓-")) {
    l.kind = "螺栓";
    l.table = "不锈钢螺栓强度表";
    l.where = "牌号 = ?";
    l.params = {CADOValue(name.substr(std::string("不锈钢螺栓-").size()))};
    l.columns = {{"ft", "ft"}, {"fv", "fv"}};
  } else if (name.find("螺栓-") != std::string::npos) {
    // "C级普通螺栓-4.8级": the type of 螺栓强度表 and the grade without 级.
    const std::size_t dash = name.find("螺栓-") + std::string("螺栓").size();
    std::string type = name.substr(0, dash);
    std::string grade = name.substr(dash + 1);
    if (EndsWith(grade, "级")) grade.resize(grade.size() - std::string("级").size());
    if (type == "C级普通螺栓") type = "普通螺栓(C级)";
    else if (type == "A级普通螺栓" || type == "B级普通螺栓") type = "普通螺栓(A级、B级)";
    l.kind = "螺栓";
    l.table = "螺栓强度表";
    l.where = "类型 = ? AND 等级 = ?";
    l.params = {CADOValue(type), CADOValue(grade)};
    l.columns = {{"ft", "ft"}, {"fv", "fv"}, {"fc", "fc"}};
  } else if (StartsWith(name, "锚筋-")) {
    // The old grade names: grade I is the plain round bar (HPB300 since GB 1499.1-2008 replaced
    // HPB235), grade II the ribbed HRB335; HRBF335 has the HRB335 strengths (GB 50010-2010
    // Table 4.2.3-1).
    std::string grade = name.substr(std::string("锚筋-").size());
    if (grade == "一级") grade = "HPB300";
    else if (grade == "二级" || grade == "HRBF335") grade = "HRB335";
    // Plain or ribbed is the row's 表面形状 (RebarKind), never the grade's spelling.
    l.kind = kRebarKind;
    l.table = "钢筋强度表";
    l.where = "牌号 = ?";
    l.params = {CADOValue(grade)};
    l.columns = {{"fy", "fy"}, {"fyc", "fyc"}, {"E", "E"}};
  } else if (StartsWith(name, "钢-") || StartsWith(name, "Q")) {
    l.kind = "钢";
    l.table = "钢材强度表";
    l.where = "牌号 = ?";
    l.params = {CADOValue(StartsWith(name, "钢-") ? name.substr(4) : name)};
    l.columns = {{"f", "压弯拉强度"}, {"fv", "抗剪强度"}, {"fce", "端面承压"}, {"E", "E"}, {"a", "a"}, {"fy", "fy"}};
    l.thickness = true;
  } else if (StartsWith(name, "混凝土-") || StartsWith(name, "C")) {
    l.kind = "混凝土";
    l.table = "混凝土强度表";
    l.where = "名称 = ?";
    l.params = {CADOValue(StartsWith(name, "混凝土-") ? name.substr(std::string("混凝土-").size()) : name)};
    l.columns = {{"fc", "fc"}, {"ft", "ft"}, {"E", "E"}};
  } else {
    throw ExprError("materialValue: no strength table for the material " + name);
  }
  return l;
}

// Opens on `columns` the first row of the material's table that applies at thickness t (t < 0:
// any), a row applying to 最小厚度 < t <= 最大厚度 and a thickness of 0 also to a range from 0;
// whether there is one. `fn` names the template function in an error.
bool OpenMaterialRow(CADOEXRecordset& rs, const char* fn, Lookup& l, const std::string& columns, double t) {
  std::string sql = "SELECT " + columns + " FROM \"" + l.table + "\" WHERE " + l.where;
  if (t >= 0) {
    sql += " AND (最小厚度 < ? OR 最小厚度 = 0) AND 最大厚度 >= ?";
    l.params.push_back(CADOValue(t));
    l.params.push_back(CADOValue(t));
  }
  sql += " ORDER BY rowid LIMIT 1";
  try {
    rs.Open(sql.c_str(), l.params);
  } catch (const std::exception& e) {
    throw ExprError(std::string(fn) + ": " + e.what());
  }
  return !rs.IsEOF();
}

// A bar's kind from its row's 表面形状: "光圆钢筋" or "带肋钢筋". Its hook, α and bond rest on it,
// so a row that says neither, as one a user added to an earlier version's table may, is refused.
std::string RebarKind(CADOEXDatabase* db, const char* fn, Lookup l, const std::string& name) {
  CADOEXRecordset rs(db);
  if (!OpenMaterialRow(rs, fn, l, "表面形状", -1))
    throw ExprError(std::string(fn) + ": " + l.table + " has no row for " + name);
  CADOValue v;
  rs.GetFieldValue(0, v);
  const std::string form = v.GetType() == CADOValue::Text ? v.AsText() : std::string();
  if (form == "光圆" || form == "带肋") return form + "钢筋";
  throw ExprError(std::string(fn) + ": " + l.table + ".表面形状 of " + name + " is " +
                  (v.IsNull() ? std::string("empty") : "'" + v.AsText() + "'") + ", neither 光圆 nor 带肋");
}

Value MaterialValue(CXInterpreter::Args a) {
  if (!a[0].isText() || !a[1].isText()) throw ExprError("materialValue: the material and the column are texts");
  if (a.size() > 2 && !a[2].isNumber()) throw ExprError("materialValue: the thickness is a number");
  const std::string name = a[0].toText();
  const std::string column = a[1].toText();
  Lookup l = Resolve(name);
  if (column == "类别" && l.kind != kRebarKind) return Value::text(l.kind);
  auto c = l.columns.find(column);
  if (column != "类别" && c == l.columns.end())
    throw ExprError("materialValue: " + l.table + " gives no " + column + " for " + name);
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db) throw ExprError("materialValue: no data database is open");
  if (column == "类别") return Value::text(RebarKind(db, "materialValue", l, name));
  const double t = a.size() > 2 ? a[2].number() : -1;
  CADOEXRecordset rs(db);
  if (!OpenMaterialRow(rs, "materialValue", l, "\"" + c->second + "\"", l.thickness ? t : -1)) {
    std::string why = "materialValue: " + l.table + " has no row for " + name;
    if (l.thickness && t >= 0) why += " at a thickness of " + Value(t).toText() + " mm";
    throw ExprError(why);
  }
  CADOValue v;
  rs.GetFieldValue(0, v);
  if (v.GetType() != CADOValue::Integer && v.GetType() != CADOValue::Real)
    throw ExprError("materialValue: " + l.table + "." + c->second + " is empty for " + name);
  return Value(v.AsReal());
}

// The table and code a material's strengths come from, as a book prints it beside them: the
// aluminium and steel rows as the members cite them (the code's table, or the user's value), the
// other tables by the code table their rows copy.
Value MaterialSource(CXInterpreter::Args a) {
  if (!a[0].isText()) throw ExprError("materialSource: the material is a text");
  if (a.size() > 1 && !a[1].isNumber()) throw ExprError("materialSource: the thickness is a number");
  const std::string name = a[0].toText();
  Lookup l = Resolve(name);
  if (l.kind != "铝" && l.kind != "钢") {
    static const std::map<std::string, std::string> cited{
        {"螺栓强度表", "螺栓强度表，GB 50017-2017 表4.4.6"},
        {"不锈钢螺栓强度表", "不锈钢螺栓强度表，JGJ 102-2003 表B.0.3"},
        {"钢筋强度表", "钢筋强度表，GB 50010-2010 表4.2.3-1"},
        {"混凝土强度表", "混凝土强度表，GB 50010-2010 表4.1.4"},
    };
    const auto c = cited.find(l.table);
    return Value::text(c != cited.end() ? c->second : l.table);
  }
  // The row materialValue reads, for its origin and code.
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db) throw ExprError("materialSource: no data database is open");
  const bool alum = l.kind == "铝";
  const double t = a.size() > 1 ? a[1].number() : -1;
  CADOEXRecordset rs(db);
  if (!OpenMaterialRow(rs, "materialSource", l, std::string("来源, ") + (alum ? "CODEID" : "0"), t)) throw ExprError("materialSource: " + l.table + " has no row for " + name);
  CADOValue origin, code;
  rs.GetFieldValue(0, origin);
  rs.GetFieldValue(1, code);
  const bool given = origin.GetType() == CADOValue::Text;
  return Value::text(StrengthSourceText(l.table, code.GetType() == CADOValue::Integer ? static_cast<int>(code.AsInteger()) : 0,
                                        given ? origin.AsText() : std::string()));
}

}  // namespace

bool MaterialHasRow(const std::string& name, std::string* kind) {
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db) return false;
  try {
    Lookup l = Resolve(name);
    CADOEXRecordset rs(db);
    if (!OpenMaterialRow(rs, "materialValue", l, "1", -1)) return false;
    if (kind) *kind = l.kind;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void InitMaterialFunctions(CXInterpreter* interpreter) {
  if (!interpreter) return;
  interpreter->addFunction("materialValue", 2, 3, MaterialValue);
  interpreter->addFunction("materialSource", 1, 2, MaterialSource);
}

}  // namespace calccore
