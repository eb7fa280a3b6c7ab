#pragma once
// The tables whose rows a stored value selects: a material grade, a class, a product. A design
// object keeps such a value as text ("混凝土-C30", "C级普通螺栓-4.8级"); its calculation looks the
// row up and never reads anything out of the text itself. What the table lacks is refused where
// the value is read: in the project file and the example descriptions (RefusedInputs of the
// objects), in the property pane (the choices are the table's rows) and in the calculation (its
// first step stops, naming the value and the table).
#include <string>
#include <vector>

namespace calccore {

enum class RowList {
  kConcrete,      // 混凝土强度表 by 名称, stored "混凝土-C30" (or "C30")
  kSteel,         // 钢材强度表 by 牌号, stored "钢-Q235" (or "Q235")
  kAluminium,     // 铝材强度表 by 牌号 and 状态 of the project's aluminium code, "铝-6063-T5"
  kSlotMaterial,  // aluminium or steel, as above
  kRebar,         // 钢筋强度表 by 牌号, stored "锚筋-HRB400" (the old names 一级, 二级 taken)
  kRodOrRebar,    // a bonded bar: 钢材强度表 "钢-Q235" or 钢筋强度表 "锚筋-HRB400", by the grade alone
  kBondConcrete,  // 植筋粘结强度表 by 混凝土, stored "混凝土-C30"
  kBoltMaterial,  // 螺栓材料表 by 名称 (bolt groups and anchor plates)
  kBolt,  // 螺栓强度表 by type and grade, or 不锈钢螺栓强度表: "C级普通螺栓-4.8级", "不锈钢螺栓-A2-70"
  kAnchorSteel,    // 锚栓强度表 by 牌号, stored "碳钢锚栓-5.8级", "不锈钢锚栓-A2-70"
  kGlass,          // 玻璃强度表 by 名称
  kSealant,        // 结构胶强度表 by 名称
  kRivet,          // 铆钉强度表 by 名称
  kChemAnchor,     // 化学锚栓类别表 by 名称
  kFrictionGrade,  // 螺栓材料表's friction-grip bolts by grade, stored "8.8级"
  kSlipSteel,      // 抗滑移系数表 by 钢材牌号
  kSlipTreatment,  // 抗滑移系数表 by 处理方法
  kGlassCode,      // 规范表 by IID, a code that gives glass strengths
  kAlumCode,       // 规范表 by IID, a code that gives aluminium strengths
  kProvince,       // 省表 by 省名
  kCity,           // 风压数据 by 城市 (the site whose wind, snow and temperature the project takes)
};

// The table (or tables) a list's values select rows of, as the messages name it.
std::string RowTable(RowList list);
// Every value that selects a row, in the form the objects store it, in table order, each once.
std::vector<std::string> RowNames(RowList list);
// Whether the value selects a row. A list whose table the open database does not hold at all (a
// test's database; start-up refuses a main database without it) does not judge: true.
bool HasRow(RowList list, const std::string& value);
// "<what> 'C150' 不在混凝土强度表中" when the value selects no row; empty when it does.
std::string RowRefusal(RowList list, const std::string& what, const std::string& value);
// "城市 '天津市' 不属于省直辖市 '北京' (风压数据中为 天津)" when the site's city is a row of another
// province's; empty when it is one of the province's, or the tables cannot judge (a city no row
// holds is RowRefusal's).
std::string CityProvinceRefusal(const std::string& city, const std::string& province);
// The provinces (省表.省名) whose rows of 风压数据 name the city, in table order; empty when none
// does or the tables cannot be read.
std::vector<std::string> ProvincesOfCity(const std::string& city);

}  // namespace calccore
