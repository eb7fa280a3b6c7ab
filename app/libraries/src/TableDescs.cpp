// The tables the editors maintain: statements, columns, rules and defaults.
#include "pylexlib/TableEditor.h"

#include <sketchlib/MaterialStrength.h>

namespace pylex::lib {

namespace {

using K = ColumnKind;
using R = ValueRule;
using T = TextRule;

ColumnDesc Key(const char* header, const char* field) {
  ColumnDesc c;
  c.header = header;
  c.field = field;
  c.kind = K::kText;
  c.unique = true;
  return c;
}

ColumnDesc Num(const char* header, const char* field, double def, R stored = R::kPositive, R added = R::kPositive,
               const char* format = "%g") {
  ColumnDesc c;
  c.header = header;
  c.field = field;
  c.def = def;
  c.stored = stored;
  c.added = added;
  c.format = format;
  return c;
}

// A centred column shown from its own kind: the code a row belongs to, or where its values come
// from (the code as shipped, or the user; shown, never typed).
ColumnDesc Shown(const char* header, const char* field, K kind) {
  ColumnDesc c;
  c.header = header;
  c.field = field;
  c.kind = kind;
  c.centred = true;
  return c;
}
ColumnDesc Code() { return Shown("规范", "CODEID", K::kCode); }
ColumnDesc Origin() { return Shown("来源", kOriginColumn, K::kOrigin); }

TableDesc Steel() {
  TableDesc t;
  t.table = "钢材强度表";
  t.caption = "钢材特性编辑对话框";
  t.statement = "Select 牌号,最小厚度,最大厚度,压弯拉强度,抗剪强度,端面承压,E,G,midu,v,a,来源,IID From 钢材强度表 Order by IID";
  t.width = 399, t.height = 232;
  t.okLabel = "确定(&O)", t.cancelLabel = "取消(&C)";
  t.conflict = ConflictKind::kThickness;
  ColumnDesc grade = Key("牌号", "牌号");
  grade.unique = false;  // a grade repeats, one record per thickness band
  t.columns = {grade,
               Num("最小厚度", "最小厚度", 0, R::kMinThickness, R::kMinThickness),
               Num("最大厚度", "最大厚度", 100, R::kMaxThickness, R::kMaxThickness),
               Num("强度F", "压弯拉强度", 215),
               Num("强度Fv", "抗剪强度", 125),
               Num("强度Fce", "端面承压", 325),
               Num("弹性模量", "E", 206000),
               Num("剪切模量", "G", 79000),
               Num("密度", "midu", 78.5),
               Num("泊松比", "v", 0.3),
               Num("膨胀率", "a", 0.000012, R::kPositive, R::kPositive, "%.6f"),
               Origin()};
  t.originField = kOriginColumn;
  return t;
}

TableDesc Aluminium() {
  TableDesc t;
  t.table = "铝材强度表";
  t.caption = "铝材特性管理对话框";
  t.statement = "Select 牌号,状态,最小厚度,最大厚度,f,fv,fce,E,G,midu,v,a,CODEID,来源,IID From 铝材强度表 Order by IID";
  t.width = 431, t.height = 254;
  t.okLabel = "确定(&O)", t.cancelLabel = "取消(&C)";
  t.conflict = ConflictKind::kStateThickness;
  ColumnDesc grade = Key("牌号", "牌号"), state = Key("状态", "状态");
  grade.unique = state.unique = false;
  t.columns = {grade,
               state,
               Num("最小厚度", "最小厚度", 0, R::kMinThickness, R::kMinThickness),
               Num("最大厚度", "最大厚度", 100, R::kMaxThickness, R::kMaxThickness),
               Num("强度F", "f", 99),
               Num("强度Fv", "fv", 50),
               Num("强度Fce", "fce", 135),
               Num("弹性模量", "E", 70000),
               Num("剪切模量", "G", 27000),
               Num("密度", "midu", 28),
               Num("泊松比", "v", 0.3),
               Num("膨胀率", "a", 0.000023, R::kPositive, R::kPositive, "%.6f"),
               Code(),
               Origin()};
  // Each row belongs to the code whose table it copies; its bands meet only that code's rows.
  t.codeUse = "ALUM";
  t.originField = kOriginColumn;
  return t;
}

TableDesc Concrete() {
  TableDesc t;
  t.table = "混凝土强度表";
  t.caption = "混凝土特性管理对话框";
  t.statement = "Select 名称,fc,ft,E,G,midu,v,a,fcuk,IID From 混凝土强度表 Order by IID";
  t.width = 431, t.height = 254;
  t.okLabel = "确定(&O)", t.cancelLabel = "取消(&C)";
  t.columns = {Key("名称", "名称"), Num("抗压强度", "fc", 14.3, R::kNonNegative), Num("抗拉强度", "ft", 1.43),
               Num("弹性模量", "E", 30000), Num("剪切模量", "G", 12000), Num("密度", "midu", 25.6),
               Num("泊松比", "v", 0.2), Num("膨胀率", "a", 0.00001, R::kPositive, R::kPositive, "%.6f"),
               // The grade's cube strength, which the anchor checks read: never taken from its name.
               Num("立方体抗压强度标准值", "fcuk", 30, R::kPositive)};
  return t;
}

TableDesc Granite() {
  TableDesc t;
  t.table = "花岗石板强度表";
  t.caption = "花岗石特性管理";
  t.statement = "Select 名称,ft,fv,E,density,v,a,IID From 花岗石板强度表 Order by IID";
  t.width = 431, t.height = 254;
  t.okLabel = "确定(&O)", t.cancelLabel = "取消(&C)";
  t.columns = {Key("名称", "名称"),
               Num("抗拉强度", "ft", 4.2, R::kNonNegative),
               Num("抗剪强度", "fv", 2.1),
               // JGJ 133-2001 5.2.7: E = 8.0 × 10^4 N/mm², the modulus of every shipped row.
               Num("弹性模量", "E", 80000),
               Num("密度", "density", 28),
               Num("泊松比", "v", 0.125),
               Num("膨胀率", "a", 0.000008, R::kPositive, R::kPositive, "%.6f")};
  return t;
}

TableDesc Timber() {
  TableDesc t;
  t.table = "木材强度表";
  t.caption = "木材强度管理对话框";
  t.statement = "Select 名称,fls,flh,fy,fv,E,midu,v,a,G,IID From 木材强度表 Order by IID";
  t.width = 431, t.height = 255;
  ColumnDesc e = Num("弹性模量", "E", 0, R::kPositive, R::kPositive, "%.1f");
  e.newFormat = "%g";
  t.columns = {Key("名称", "名称"),
               Num("顺纹抗拉强度", "fls", 0, R::kNonNegative),
               Num("横纹抗拉强度", "flh", 0),
               Num("抗弯强度", "fy", 0),
               Num("抗剪强度", "fv", 0),
               e,
               Num("密度", "midu", 0),
               Num("泊松比", "v", 0.125),
               Num("膨胀率", "a", 0.000008, R::kPositive, R::kPositive, "%.6f")};
  return t;
}

TableDesc Plastics() {
  TableDesc t;
  t.table = "塑料强度表";
  t.caption = "塑料强度管理对话框";
  t.statement = "Select 名称,f,fv,fce,E,midu,v,a,G,IID From 塑料强度表 Order by IID";
  t.width = 431, t.height = 255;
  t.columns = {Key("名称", "名称"),
               Num("抗拉强度", "f", 0, R::kNonNegative),
               Num("抗剪强度", "fv", 0),
               Num("端面承压强度", "fce", 0),
               Num("弹性模量", "E", 0),
               Num("密度", "midu", 0),
               Num("泊松比", "v", 0.125),
               Num("膨胀率", "a", 0.000008, R::kPositive, R::kPositive, "%.6f")};
  return t;
}

TableDesc Gas() {
  TableDesc t;
  t.table = "气体特性表";
  t.caption = "气体特性参数管理";
  t.statement = "Select 气体,温度,密度,动态黏度,热导率,比热,IID From 气体特性表 Order by IID";
  t.width = 337, t.height = 241;
  t.deleteLabel = "删除(&D)";
  t.factor = 3.5;
  t.conflict = ConflictKind::kGasTemperature;
  ColumnDesc gas = Key("气体", "气体");
  gas.unique = false;  // one record per gas and temperature
  t.columns = {gas,
               Num("温度T", "温度", 0, R::kAny, R::kAny),
               Num("密度ρ", "密度", 1.277, R::kPositive, R::kPositive, "%.3f"),
               Num("动态黏度μ", "动态黏度", 1.711, R::kPositive, R::kPositive, "%.3f"),
               Num("热导率λ", "热导率", 2.336, R::kPositive, R::kPositive, "%.3f"),
               Num("比热c", "比热", 1.008, R::kPositive, R::kPositive, "%.3f")};
  return t;
}

TableDesc Plate() {
  TableDesc t;
  t.table = "板材分析数据表";
  t.caption = "板材特性管理";
  t.statement = "Select NAME,E,NU,RHO,ALPHA,ID From 板材分析数据表 Order by ID";
  t.width = 337, t.height = 241;
  t.deleteLabel = "删除(&D)";
  t.factor = 3.5;
  t.columns = {Key("名称", "NAME"),
               Num("弹性模量(N/mm^2)", "E", 80000, R::kAny, R::kAny),
               Num("泊松比", "NU", 0.125, R::kPositive, R::kPositive, "%.3f"),
               Num("密度(kN/m^3)", "RHO", 28, R::kPositive, R::kPositive, "%.3f"),
               Num("膨胀系数(*1e-5)", "ALPHA", 1)};
  return t;
}

TableDesc Sealant() {
  TableDesc t;
  t.table = "结构胶参数";
  t.caption = "结构胶参数管理";
  t.statement = "Select 名称,温差变位,地震变位,IID From 结构胶参数 Order by 名称";
  t.width = 311, t.height = 209;
  t.deleteLabel = "删除(&D)";
  t.factor = 4;
  t.columns = {Key("名称", "名称"),
               Num("温差变位", "温差变位", 0.125, R::kFraction, R::kFraction),
               Num("地震变为", "地震变位", 1, R::kFraction, R::kFraction)};
  return t;
}

TableDesc TieRod() {
  TableDesc t;
  t.table = "拉杆参数表";
  t.caption = "不锈钢拉杆材料管理";
  t.statement = "Select 名称,GBNUM,ASTM,弹性模量,膨胀系数,泊松比,屈服强度,抗拉强度,抗剪强度,安全系数,IID From 拉杆参数表 Order by IID";
  t.width = 373, t.height = 231;
  t.deleteLabel = "删除(&D)", t.okLabel = "确定(&O)", t.cancelLabel = "取消(&C)";
  t.factor = 4;
  ColumnDesc gb = Key("国标号", "GBNUM");
  gb.newMayBeEmpty = true;
  ColumnDesc astm = Key("美标号", "ASTM");
  astm.text = T::kKeyOrEmpty;
  t.columns = {Key("牌号", "名称"),
               gb,
               astm,
               Num("弹性模量", "弹性模量", 206000),
               Num("膨胀系数", "膨胀系数", 0.000018, R::kPositive, R::kPositive, "%.6f"),
               Num("泊松比", "泊松比", 0.3),
               Num("屈服强度", "屈服强度", 0),
               Num("抗拉强度", "抗拉强度", 0),
               Num("抗剪强度", "抗剪强度", 0),
               Num("安全系数", "安全系数", 1.4, R::kAtLeastOne, R::kAtLeastOne)};
  return t;
}

TableDesc Cable() {
  TableDesc t;
  t.table = "拉索参数表";
  t.caption = "拉索材料管理";
  t.statement = "Select 名称,弹性模量,膨胀系数,泊松比,安全系数,金属面积,钢丝直径,绞线直径,破断拉力,IID From 拉索参数表 Order by 名称";
  t.width = 373, t.height = 231;
  t.okLabel = "确定(&O)", t.cancelLabel = "取消(&C)";
  t.factor = 4;
  t.columns = {Key("名称", "名称"),
               Num("弹性模量", "弹性模量", 206000),
               Num("膨胀系数", "膨胀系数", 0.000018, R::kPositive, R::kPositive, "%.6f"),
               Num("泊松比", "泊松比", 0.3),
               Num("安全系数", "安全系数", 1.8, R::kAtLeastOne, R::kAtLeastOne),
               Num("有效面积", "金属面积", 0),
               Num("钢丝直径", "钢丝直径", 0),
               Num("绞线直径", "绞线直径", 0),
               Num("破断拉力", "破断拉力", 0)};
  return t;
}

TableDesc City() {
  TableDesc t;
  t.table = "风压数据";
  t.caption = "城市基本信息管理";
  t.statement = "Select 城市,基本风压,年温差,雪荷载,雪荷载分区,百年风压,气候分布,IID From 风压数据 Order by 城市";
  t.width = 373, t.height = 233;
  t.deleteLabel = "删除(&D)";
  t.factor = 4;
  ColumnDesc w0 = Num("基本风压(kN/m^2)", "基本风压", 0);
  w0.drives = 6, w0.drivesFactor = 1.2;  // 百年风压
  ColumnDesc zone = Num("雪荷载分区", "雪荷载分区", 2, R::kZone, R::kZone, "%d");
  zone.kind = K::kInteger;
  ColumnDesc climate = Key("气候分布", "气候分布");
  climate.unique = false;
  climate.text = T::kNotEmpty;
  climate.defText = "ⅡA";
  t.columns = {Key("城市名称", "城市"),
               w0,
               Num("年温差", "年温差", 80.0, R::kAboveThirty, R::kAboveThirty),
               Num("基本雪压(kN/m^2)", "雪荷载", 0, R::kNonNegative, R::kNonNegative),
               zone,
               Num("百年风压(kN/m^2)", "百年风压", 0),
               climate};
  return t;
}

// The product values of mechanical anchors the expansion anchors' pull-out and splitting checks
// read (JGJ 145-2013 leaves them to the product's approval): the shipped rows are typical values,
// an engineer enters the certified values of the product the drawings name, with their source.
TableDesc MechanicalAnchors() {
  TableDesc t;
  t.table = "机械锚栓拔出承载力表";
  t.caption = "机械锚栓产品参数管理";
  t.statement =
      "Select 类型,直径,有效锚固深度,开裂,不开裂,劈裂临界边距,最小厚度,来源,IID From 机械锚栓拔出承载力表 Order by IID";
  t.width = 431, t.height = 254;
  t.deleteLabel = "删除(&D)", t.okLabel = "确定(&O)", t.cancelLabel = "取消(&C)";
  t.conflict = ConflictKind::kKindSize;
  ColumnDesc kind = Key("类型", "类型");
  kind.unique = false;  // one record per kind, diameter and depth
  kind.text = T::kOneOf;
  kind.choices = {"膨胀型", "扩孔型"};
  kind.defText = "膨胀型";
  ColumnDesc source = Shown("来源", "来源", K::kSource);
  source.centred = false;
  t.columns = {kind,
               Num("直径(mm)", "直径", 12),
               Num("有效锚固深度(mm)", "有效锚固深度", 80),
               Num("开裂混凝土NRk,p(kN)", "开裂", 0),
               Num("不开裂混凝土NRk,p(kN)", "不开裂", 0),
               Num("劈裂临界边距ccr,sp(mm)", "劈裂临界边距", 0),
               Num("最小基材厚度hmin(mm)", "最小厚度", 0),
               source};
  return t;
}

}  // namespace

const std::vector<TableDesc>& TableDescs() {
  static const std::vector<TableDesc> tables = {
      Steel(), Aluminium(), Concrete(), Granite(), Timber(), Plastics(),         Gas(),
      Plate(), Sealant(),   TieRod(),   Cable(),   City(),   MechanicalAnchors()};
  return tables;
}

const TableDesc* FindTableDesc(const std::string& table) {
  for (const auto& t : TableDescs())
    if (t.table == table) return &t;
  return nullptr;
}

}  // namespace pylex::lib
