#include "calccore/DataTables.h"

#include <sketchlib/ADO.h>
#include <sketchlib/MaterialStrength.h>

#include <algorithm>
#include <exception>
#include <set>

namespace calccore {
namespace {

enum Rows { kRowsNeeded, kMayBeEmpty };

void Add(std::vector<DataTable>& tables, const std::string& name, std::vector<std::string> columns,
         std::vector<std::string> optional = {}, Rows rows = kRowsNeeded) {
  auto it = std::find_if(tables.begin(), tables.end(), [&](const DataTable& t) { return t.name == name; });
  if (it == tables.end()) it = tables.insert(tables.end(), DataTable{name, {}, {}, rows == kRowsNeeded});
  auto merge = [](std::vector<std::string>& into, const std::vector<std::string>& more) {
    for (const std::string& c : more)
      if (std::find(into.begin(), into.end(), c) == into.end()) into.push_back(c);
  };
  merge(it->columns, columns);
  merge(it->optional, optional);
  // A column one reader needs is needed, whatever another reads only where it is there.
  std::erase_if(it->optional, [&](const std::string& c) {
    return std::find(it->columns.begin(), it->columns.end(), c) != it->columns.end();
  });
}

std::vector<DataTable> Build() {
  std::vector<DataTable> t;
  // The strength tables as their layouts read them (all columns, ordered by IID). The code of a
  // row (CODEID) is filtered on where the program follows a code, and the templates look rows
  // up by it there; the origin (来源) is shown where the table has it.
  for (const QUNStrengthTable* table : MaterialStrength::Tables()) {
    const QUNStrengthLayout& l = table->Layout();
    std::vector<std::string> columns{"IID", l.nameColumn};
    if (l.groupColumn) columns.push_back(l.groupColumn);
    if (l.minColumn) columns.insert(columns.end(), {l.minColumn, l.maxColumn});
    columns.insert(columns.end(), l.numbers.begin(), l.numbers.end());
    if (l.codeGlobal != 0) columns.push_back("CODEID");
    // No code gives design strengths of plastics: that table ships empty for the user's values.
    Add(t, l.table, columns, {"CODEID", kOriginColumn},
        std::string(l.table) == "塑料强度表" ? kMayBeEmpty : kRowsNeeded);
  }
  // The calculation templates and the design constants every check point defines.
  Add(t, "计算模板", {"SYMBOL", "TITLE", "CONTEXT"});
  Add(t, "设计常数表", {"IID", "名称", "数值"});
  // Tables the shipped templates look up (tableValue, tableValueIn, tableHas) by these columns.
  Add(t, "螺栓材料表", {"名称", "类型", "等级", "性能等级", "连接"});
  Add(t, "螺纹螺距表", {"直径", "螺距"});
  Add(t, "螺栓孔径表", {"直径", "孔径"});
  Add(t, "植筋粘结强度表", {"混凝土", "fbd"});
  Add(t, "高强度螺栓孔型系数表", {"孔型", "k"});
  Add(t, "焊缝强度表", {"钢材牌号", "焊条型号", "最小厚度", "最大厚度", "fcw", "ftw", "ftw3", "fvw", "ffw"});
  Add(t, "焊缝计算系数表", {"符号", "值"});
  Add(t, "稳定系数分组表", {"材料", "组", "栏"});
  // The yield strength of a steel band, which materialValue gives the stability factor; a copy made
  // before the column came holds the templates of its time, which do not read it.
  Add(t, "钢材强度表", {}, {"fy"});
  // A bar's surface form, which materialValue gives the anchorage checks as its kind: without it
  // no bar is plain or ribbed.
  Add(t, "钢筋强度表", {"表面形状"});
  Add(t, "宽厚比限值表", {"材料", "自由挑出", "两边加劲", "栏"});
  Add(t, "水密性能地区表", {"气候区", "地区"});
  Add(t, "台风地区省份表", {"省名", "气候区"});
  Add(t, "机械锚栓拔出承载力表", {"类型", "直径", "有效锚固深度", "开裂", "不开裂", "劈裂临界边距", "最小厚度", "来源"});
  Add(t, "化学锚栓类别表", {"名称", "开裂", "不开裂", "来源"});
  Add(t, "铆钉强度表", {"名称", "ft", "fv1", "fv2"});
  Add(t, "螺栓孔距边距表", {"项目", "方向", "条件", "最小d0", "最大d0", "最大t"});
  // The codes a project chooses (the project pane, the strength editors, the member texts).
  Add(t, "规范表", {"IID", "名称", "标准号", "ALUM", "GLASS"});
  // Site data of the project pane and the load templates.
  Add(t, "省表", {"IID", "省名"});
  Add(t, "风压数据",
      {"IID", "SID", "城市", "基本风压", "百年风压", "雪荷载", "百年雪压", "年温差", "雪荷载分区", "气候分布"});
  // Glass thicknesses, gas and thermal materials of the glass and U-value objects.
  Add(t, "玻璃参数", {"IID", "名称", "厚度"});
  Add(t, "气体特性表", {"IID", "气体", "温度", "密度", "动态黏度", "热导率", "比热"});
  Add(t, "材料类别表", {"ID", "名称", "备注"});
  Add(t, "材料导热系数表", {"ID", "名称", "导热系数", "表面发射率", "目录ID"});
  // Structural sealants (the sealant adaptor), and the tables only the editors show.
  Add(t, "结构胶参数", {"IID", "名称", "温差变位", "地震变位"});
  Add(t, "标准规范表", {"IID", "CODENAME", "CODENUMBER", "CODEYEAR", "OPERWORD", "REMARK"}, {}, kMayBeEmpty);
  Add(t, "板材分析数据表", {"ID", "NAME", "E", "NU", "RHO", "ALPHA"}, {}, kMayBeEmpty);
  Add(t, "拉杆参数表",
      {"IID", "名称", "GBNUM", "ASTM", "弹性模量", "膨胀系数", "泊松比", "屈服强度", "抗拉强度", "抗剪强度",
       "安全系数"},
      {}, kMayBeEmpty);
  Add(t, "拉索参数表",
      {"IID", "名称", "弹性模量", "膨胀系数", "泊松比", "安全系数", "金属面积", "钢丝直径", "绞线直径", "破断拉力"}, {},
      kMayBeEmpty);
  return t;
}

}  // namespace

const std::vector<DataTable>& MainDataTables() {
  static const std::vector<DataTable> tables = Build();
  return tables;
}

std::vector<std::string> MissingMainData(CADOEXDatabase& db) {
  std::vector<std::string> missing;
  try {
    for (const DataTable& table : MainDataTables()) {
      // The schema's own list of the table's columns (none: no such table); names compare as
      // the database compares them, without regard to the case of Latin letters.
      std::set<std::string> have;
      CADOStatement columns(db, "SELECT lower(name) FROM pragma_table_info(?)");
      columns.Bind(1, CADOValue(table.name));
      while (columns.Step()) have.insert(columns.GetColumn(0).AsText());
      if (have.empty()) {
        missing.push_back("表 " + table.name);
        continue;
      }
      for (const std::string& c : table.columns) {
        std::string lower = c;
        for (char& ch : lower) ch = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
        if (!have.count(lower)) missing.push_back(table.name + "." + c);
      }
    }
    // A table a calculation reads rows of is no table without them: it would be met half-way
    // through a book as "cannot be checked", or as a value the user gave.
    if (missing.empty()) {
      for (const DataTable& table : MainDataTables()) {
        if (!table.needsRows) continue;
        std::string quoted = "\"";
        for (char c : table.name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        CADOStatement rows(db, "SELECT 1 FROM " + quoted + "\" LIMIT 1");
        if (!rows.Step())
          missing.push_back(table.name + (table.name == "计算模板" ? " (表中没有模板)" : " (表中没有数据)"));
      }
    }
  } catch (const std::exception& e) {
    // Not a database (a file of another kind, damaged pages): nothing of it can be read.
    return {std::string("数据库不能读取: ") + e.what()};
  }
  return missing;
}

}  // namespace calccore
