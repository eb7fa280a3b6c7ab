#include <calccore/TableRows.h>

#include <calccore/LibraryReads.h>
#include <calccore/MaterialFunctions.h>

#include <exprcalc/Value.h>
#include <sketchlib/ADO.h>
#include <sketchlib/MaterialStrength.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string_view>

namespace calccore {
namespace {

bool StartsWith(const std::string& s, std::string_view head) { return s.compare(0, head.size(), head) == 0; }

// The friction-grip bolts of 螺栓材料表, whose grades ("8.8级") a channel embedment stores.
const std::string kFrictionBolt = "摩擦型高强度螺栓-";

void AddOnce(std::vector<std::string>& out, const std::string& name) {
  if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
}

// The table whose rows the list's values select, and the column they are found by (the
// material lists are found as materialValue finds them: no single column).
struct Source {
  const char* table;
  const char* column;
};

Source SourceOf(RowList list) {
  switch (list) {
    case RowList::kConcrete: return {"混凝土强度表", "名称"};
    case RowList::kSteel: return {"钢材强度表", "牌号"};
    case RowList::kAluminium: return {"铝材强度表", "牌号"};
    case RowList::kSlotMaterial: return {"铝材强度表", "牌号"};
    case RowList::kRebar: return {"钢筋强度表", "牌号"};
    case RowList::kRodOrRebar: return {"钢筋强度表", "牌号"};
    case RowList::kBondConcrete: return {"植筋粘结强度表", "混凝土"};
    case RowList::kBoltMaterial: return {"螺栓材料表", "名称"};
    case RowList::kBolt: return {"螺栓强度表", "等级"};
    case RowList::kAnchorSteel: return {"锚栓强度表", "牌号"};
    case RowList::kGlass: return {"玻璃强度表", "名称"};
    case RowList::kSealant: return {"结构胶强度表", "名称"};
    case RowList::kRivet: return {"铆钉强度表", "名称"};
    case RowList::kChemAnchor: return {"化学锚栓类别表", "名称"};
    case RowList::kFrictionGrade: return {"螺栓材料表", "名称"};
    case RowList::kSlipSteel: return {"抗滑移系数表", "钢材牌号"};
    case RowList::kSlipTreatment: return {"抗滑移系数表", "处理方法"};
    case RowList::kGlassCode: return {"规范表", "IID"};
    case RowList::kAlumCode: return {"规范表", "IID"};
    case RowList::kProvince: return {"省表", "省名"};
    case RowList::kCity: return {"风压数据", "城市"};
  }
  return {"", ""};
}

bool TableExists(CADOEXDatabase& db, const char* table) {
  CADOStatement q(db, "SELECT 1 FROM pragma_table_info(?) LIMIT 1");
  q.Bind(1, CADOValue(std::string(table)));
  return q.Step();
}

std::string Quoted(const char* name) {
  std::string q = "\"";
  for (const char* c = name; *c; ++c) q += *c == '"' ? std::string("\"\"") : std::string(1, *c);
  return q + "\"";
}

// The column's texts in row order, each once; empty when the table cannot be read.
std::vector<std::string> ColumnTexts(const char* table, const char* column) {
  std::vector<std::string> out;
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db) return out;
  try {
    CADOStatement q(*db, "SELECT " + Quoted(column) + " FROM " + Quoted(table) + " ORDER BY rowid");
    while (q.Step()) {
      const CADOValue v = q.GetColumn(0);
      if (v.GetType() == CADOValue::Text) AddOnce(out, v.AsText());
    }
  } catch (const std::exception&) {
    out.clear();
  }
  return out;
}

bool ColumnHas(CADOEXDatabase& db, const char* table, const char* column, const std::string& value) {
  CADOStatement q(db, "SELECT 1 FROM " + Quoted(table) + " WHERE " + Quoted(column) + " = ? LIMIT 1");
  q.Bind(1, CADOValue(value));
  return q.Step();
}

// The grade a template keys its table with (gradeName): what follows the kind ("不锈钢锚栓-A2-70" is
// A2-70, "混凝土-C30" is C30); a name without a kind is a grade already.
std::string AfterKind(const std::string& value) {
  const std::size_t dash = value.find('-');
  return dash == std::string::npos ? value : value.substr(dash + 1);
}

std::vector<std::string> Candidates(RowList list);

// A name of a kind and a grade whose template keys its table by the grade alone (gradeName):
// the grade must be a row, and the kind the one that row is offered under ("不锈钢锚栓-8.8级"
// names a carbon-steel grade under the stainless kind: no row of either).
bool KindAndGradeRow(RowList list, const std::string& value) {
  const std::vector<std::string> names = Candidates(list);
  return std::find(names.begin(), names.end(), value) != names.end();
}

bool Judge(RowList list, const std::string& value, CADOEXDatabase& db) {
  std::string kind;
  switch (list) {
    case RowList::kConcrete: return MaterialHasRow(value, &kind) && kind == "混凝土";
    case RowList::kSteel: return MaterialHasRow(value, &kind) && kind == "钢";
    case RowList::kAluminium: return MaterialHasRow(value, &kind) && kind == "铝";
    case RowList::kSlotMaterial: return MaterialHasRow(value, &kind) && (kind == "铝" || kind == "钢");
    case RowList::kRebar: return MaterialHasRow(value, &kind) && kind == "钢筋";
    case RowList::kBolt: return MaterialHasRow(value, &kind) && kind == "螺栓";
    // The anchors' and bonded bars' templates key their tables by the grade after the kind
    // (gradeName): judged as they read it.
    case RowList::kAnchorSteel:
      return value.find('-') != std::string::npos && ColumnHas(db, "锚栓强度表", "牌号", AfterKind(value)) &&
             KindAndGradeRow(list, value);
    case RowList::kRodOrRebar: {
      // A rod's grade under 钢, a bar's under 锚筋 or 钢筋 (the bonded rebars' own name), or a bare grade.
      const std::string grade = AfterKind(value);
      const std::string kind = grade.size() < value.size() ? value.substr(0, value.size() - grade.size() - 1) : "";
      const bool rod = StartsWith(grade, "Q");
      return (rod ? ColumnHas(db, "钢材强度表", "牌号", grade) : ColumnHas(db, "钢筋强度表", "牌号", grade)) &&
             (kind.empty() || (rod ? kind == "钢" : kind == "锚筋" || kind == "钢筋"));
    }
    case RowList::kBondConcrete:
      return ColumnHas(db, "植筋粘结强度表", "混凝土", AfterKind(value)) &&
             (value.find('-') == std::string::npos || KindAndGradeRow(list, value));
    case RowList::kGlassCode:
    case RowList::kAlumCode: {
      CADOStatement q(db, std::string("SELECT 1 FROM 规范表 WHERE IID = ? AND ") +
                              (list == RowList::kGlassCode ? "GLASS" : "ALUM") + " <> 0 LIMIT 1");
      char* end = nullptr;
      const long long id = std::strtoll(value.c_str(), &end, 10);
      if (value.empty() || *end) return false;
      q.Bind(1, CADOValue(id));
      return q.Step();
    }
    case RowList::kFrictionGrade: return ColumnHas(db, "螺栓材料表", "名称", kFrictionBolt + value);
    default: {
      const Source s = SourceOf(list);
      return ColumnHas(db, s.table, s.column, value);
    }
  }
}

// The lists as the objects store their values, before they are judged.
std::vector<std::string> Candidates(RowList list) {
  std::vector<std::string> out;
  auto prefixed = [&](const char* table, const char* column, const std::string& kind, const std::string& suffix = {}) {
    for (const std::string& n : ColumnTexts(table, column)) AddOnce(out, kind + n + suffix);
  };
  auto aluminium = [&] {
    for (const QUNStrengthRecord& r : g_AlumStrength.Records())
      AddOnce(out, r.group.empty() ? r.name : r.name + "-" + r.group);
  };
  auto steel = [&] {
    for (const std::string& n : ColumnTexts("钢材强度表", "牌号"))
      if (n.find("冷弯") == std::string::npos)
        AddOnce(out, "钢-" + n);  // cold-formed sections are no plate or rod steel
  };
  switch (list) {
    case RowList::kConcrete: prefixed("混凝土强度表", "名称", "混凝土-"); break;
    case RowList::kSteel: steel(); break;
    case RowList::kAluminium: aluminium(); break;
    case RowList::kSlotMaterial:
      aluminium();
      steel();
      break;
    case RowList::kRebar:
      // The grades by their names in the table; the old names of grades I and II stay readable
      // but are not offered.
      prefixed("钢筋强度表", "牌号", "锚筋-");
      break;
    case RowList::kBolt: {
      CADOEXDatabase* db = g_pDataBase.get();
      if (db) {
        try {
          CADOStatement q(*db, "SELECT 类型, 等级 FROM 螺栓强度表 ORDER BY rowid");
          while (q.Step()) {
            std::string type = q.GetColumn(0).AsText();
            if (type == "普通螺栓(C级)") type = "C级普通螺栓";
            else if (type == "普通螺栓(A级、B级)") type = "A级普通螺栓";
            AddOnce(out, type + "-" + q.GetColumn(1).AsText() + "级");
          }
        } catch (const std::exception&) {
        }
      }
      prefixed("不锈钢螺栓强度表", "牌号", "不锈钢螺栓-");
      break;
    }
    case RowList::kAnchorSteel:
      for (const std::string& g : ColumnTexts("锚栓强度表", "牌号"))
        AddOnce(out, (!g.empty() && g[0] >= '0' && g[0] <= '9' ? "碳钢锚栓-" : "不锈钢锚栓-") + g);
      for (const std::string& g : ColumnTexts("后切底锚栓强度表", "牌号"))
        if (StartsWith(g, "后切底")) AddOnce(out, "后切底锚栓-" + g.substr(std::string_view("后切底").size()));
      break;
    case RowList::kGlass: {
      QUNStringArray names(0, 8);
      g_GlassStrength.GetNameList(names);
      for (int i = 0; i < names.length(); ++i) AddOnce(out, names[i]);
      if (out.empty()) prefixed("玻璃强度表", "名称", "");
      break;
    }
    case RowList::kFrictionGrade:
      for (const std::string& n : ColumnTexts("螺栓材料表", "名称"))
        if (StartsWith(n, kFrictionBolt)) AddOnce(out, n.substr(kFrictionBolt.size()));
      break;
    case RowList::kRodOrRebar:
      steel();
      prefixed("钢筋强度表", "牌号", "锚筋-");
      break;
    case RowList::kBondConcrete: prefixed("植筋粘结强度表", "混凝土", "混凝土-"); break;
    case RowList::kGlassCode:
    case RowList::kAlumCode: {
      CADOEXDatabase* db = g_pDataBase.get();
      if (!db) break;
      try {
        CADOStatement q(*db, "SELECT IID FROM 规范表 ORDER BY IID");
        while (q.Step()) AddOnce(out, std::to_string(q.GetColumn(0).AsInteger()));
      } catch (const std::exception&) {
      }
      break;
    }
    default: {
      const Source s = SourceOf(list);
      prefixed(s.table, s.column, "");
      break;
    }
  }
  return out;
}

}  // namespace

std::string RowTable(RowList list) {
  switch (list) {
    case RowList::kSlotMaterial: return "铝材强度表和钢材强度表";
    case RowList::kBolt: return "螺栓强度表和不锈钢螺栓强度表";
    case RowList::kRodOrRebar: return "钢材强度表和钢筋强度表";
    case RowList::kGlassCode: return "规范表的玻璃强度规范";
    case RowList::kAlumCode: return "规范表的铝材强度规范";
    default: return SourceOf(list).table;
  }
}

namespace {
bool HasRowAsked(RowList list, const std::string& value, CADOEXDatabase* db) {
  // Within a book every check point asks for the same few values: each is read once. The key
  // is made in a buffer of this thread's, as every listing asks again for every row it checks.
  thread_local std::string key;
  key.assign("hasRow\x1f");
  char number[16];
  key.append(number, std::to_chars(number, number + sizeof number, static_cast<int>(list)).ptr);
  key += '\x1f';
  key += value;
  if (std::optional<QZUtil::Value> known = RememberedLookUp(key)) return known->isNumber() && known->number() != 0;
  const std::string asked = key;  // reading the table may ask for other rows meanwhile
  bool has = true;
  try {
    if (TableExists(*db, SourceOf(list).table)) has = Judge(list, value, *db);
  } catch (const std::exception&) {
    has = false;  // a table that cannot be read gives no row
  }
  RememberLookUp(asked, QZUtil::Value(has ? 1.0 : 0.0));
  return has;
}
}  // namespace

bool HasRow(RowList list, const std::string& value) {
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db || !db->IsOpen()) return true;
  // The scope's last answers, by the list and the value's bytes, in front of its memo: a book
  // asks the same few values of every check point's objects twice (at its opening and in the
  // listing), and a key written for each question costs more than the answer.
  struct Recent {
    std::uint64_t serial = 0;
    RowList list{};
    bool has = false;
    std::string value;
  };
  thread_local std::array<Recent, 16> recent;
  const std::uint64_t serial = LibraryReadSerial();
  Recent* slot = nullptr;
  if (serial != 0) {
    const std::size_t h = std::hash<std::string_view>{}(value) ^ static_cast<std::size_t>(list);
    slot = &recent[h % recent.size()];
    if (slot->serial == serial && slot->list == list && slot->value == value) return slot->has;
  }
  const bool has = HasRowAsked(list, value, db);
  if (slot && LibraryReadSerial() == serial) {
    slot->serial = serial;
    slot->list = list;
    slot->has = has;
    slot->value.assign(value);
  }
  return has;
}

std::vector<std::string> RowNames(RowList list) {
  std::vector<std::string> out;
  for (const std::string& n : Candidates(list))
    if (HasRow(list, n)) out.push_back(n);
  return out;
}

std::string RowRefusal(RowList list, const std::string& what, const std::string& value) {
  if (HasRow(list, value)) return {};
  std::string why = what + " '" + value + "' 不在" + RowTable(list) + "中";
  // A bare grade whose row is there under its kind's name: the name it is stored by is told.
  for (const std::string& n : RowNames(list))
    if (n.size() > value.size() + 1 && n.compare(n.size() - value.size() - 1, std::string::npos, "-" + value) == 0)
      return why + " (表中的这一行名为 '" + n + "')";
  return why;
}

std::vector<std::string> ProvincesOfCity(const std::string& city) {
  std::vector<std::string> owners;
  CADOEXDatabase* db = g_pDataBase.get();
  if (!db || city.empty() || !TableExists(*db, "风压数据") || !TableExists(*db, "省表")) return owners;
  try {
    CADOStatement q(*db,
                    "SELECT 省表.省名 FROM 风压数据, 省表 WHERE 风压数据.SID = 省表.IID AND 风压数据.城市 = ? "
                    "ORDER BY 风压数据.rowid");
    q.Bind(1, CADOValue(city));
    while (q.Step()) {
      const CADOValue v = q.GetColumn(0);
      if (v.GetType() == CADOValue::Text) AddOnce(owners, v.AsText());
    }
  } catch (const std::exception&) {
    owners.clear();
  }
  return owners;
}

std::string CityProvinceRefusal(const std::string& city, const std::string& province) {
  const std::vector<std::string> owners = ProvincesOfCity(city);
  if (owners.empty() || std::find(owners.begin(), owners.end(), province) != owners.end()) return {};
  std::string of;
  for (const std::string& o : owners) of += (of.empty() ? "" : "、") + o;
  return "城市 '" + city + "' 不属于省直辖市 '" + province + "' (风压数据中为 " + of + "), 请从该省的城市中选择";
}

}  // namespace calccore
