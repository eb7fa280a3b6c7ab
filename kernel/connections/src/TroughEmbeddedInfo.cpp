/*
 * Describes a channel embedment to the calculation and to the input pane. One static field table
 * gives each member its archive version, its published variable and position, and, for nearly
 * every member, a pane entry with label, limits or choices. Some choice lists are looked up from
 * the object's current values, so the steel decides the treatments and the bolt grade decides the
 * diameters. Construction makes the drawings, processes the data and then adds the calculations,
 * and both creation steps can be repeated without adding duplicates.
 */
#include <calccore/QUNTroughEmbeddedInfo.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Statement.h>
#include <calccore/Steps.h>

#include <sketchlib/MaterialStrength.h>

#include <cmath>
#include <cstdlib>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNTroughEmbeddedInfo, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNTroughEmbeddedInfo)

namespace {

// The bolt diameter is kept as text and read by the templates as a number: the text of a number
// goes out as that number, any other text as a quoted text, so it can never add a statement.
std::string BoltDiameterStatement(const std::string& text) {
  // This variable name has to stay in step with the templates that read it, because the diameter
  // is published through this function and not through a plain Publish entry.
  const std::string name = "TROEMB_BOLTDIAM";
  const char* begin = text.c_str();
  while (*begin == ' ') ++begin;
  char* end = nullptr;
  // The end pointer tells how much was read. Trailing spaces are skipped after it, so " 16 " still
  // counts as the number 16, while "M16" stops at its first letter and "16mm" leaves a rest.
  const double v = std::strtod(begin, &end);
  while (end && *end == ' ') ++end;
  // The whole text must be one finite decimal number. strtod also accepts hexadecimal, so "0x10"
  // would pass as 16 without the letter check; "nan" and "inf" are refused as well, and "1e400"
  // overflows to infinity and goes out as text. An empty text reads nothing, leaves end at begin
  // and is text too.
  const bool number = end != begin && end && *end == '\0' && std::isfinite(v) &&
                      std::string(begin).find_first_of("xXnN") == std::string::npos;
  // The text branch passes the original string, with its leading spaces, not the trimmed start.
  return number ? calccore::AssignNumber(name, v) : calccore::AssignText(name, text);
}

std::vector<std::string> Names(const QUNStringArray& list, int count) {
  std::vector<std::string> out;
  // Bounded by the count the lookup returned and by the array's own length, so neither a count
  // that is too large nor leftover entries behind the count get through. A zero or negative count
  // gives an empty list.
  for (int i = 0; i < list.length() && i < count; ++i) out.push_back(list[i]);
  return out;
}

// The grade as the shipped bolt tables key it: a new channel's grade reads "8.8级" while the tables
// say "8.8"; the calculation reads the number either way.
std::string TableGrade(std::string grade) {
  const std::string suffix = "级";
  // The sizes are in bytes, and the suffix takes more than one in UTF-8, so its own size is used
  // instead of 1. A text that is nothing but the suffix is left as it is, since the test asks for
  // something in front of it.
  if (grade.size() > suffix.size() && grade.compare(grade.size() - suffix.size(), suffix.size(), suffix) == 0)
    grade.erase(grade.size() - suffix.size());
  return grade;
}

template <class C>
calccore::Pane<C> Item(std::uintptr_t id, const char* group, int at, const char* label, const char* describe) {
  // Designated initializers must follow the order in which Pane declares its members, so a new one
  // has to be put in at its place, not simply at the end.
  return {.id = id, .group = group, .at = at, .label = label, .describe = describe};
}

}  // namespace

std::vector<std::string> QUNTroughEmbeddedInfo::ContactTreatments(const std::string& steelGrade) {
  QUNStringArray list(0, 8);
  // The lookup fills the list and returns how many names it found; Names then cuts the list to
  // that count. The pane calls this with the component's steel, so its choices follow that field.
  const int n = g_AntiSlipRatio.GetTreatmentList(steelGrade, list);
  return Names(list, n);
}

const calccore::FieldTable<QUNTroughEmbeddedInfo>& QUNTroughEmbeddedInfo::Fields() {
  using C = QUNTroughEmbeddedInfo;
  using calccore::Rule;
  // These headings are constexpr so that the lambdas below can use them without a capture, as mm
  // does with kEmbed. Entries with the same heading share a group, and their places run in blocks:
  // bolts from 10, contact from 110, bars from 210, embedment from 310, concrete from 410.
  constexpr const char* kBolts = "摩擦型高强螺栓性能参数";
  constexpr const char* kContact = "摩擦型高强螺栓与构件接触面参数";
  constexpr const char* kBars = "锚筋参数";
  constexpr const char* kEmbed = "埋件参数";
  constexpr const char* kConcrete = "混凝土参数";
  // The object keeps its loads in N; the pane speaks kN. They stand first, where the schema
  // brings none.
  auto load = [](std::uintptr_t id, int at, const char* label) {
    // The scale turns the typed value into the stored one: 12.5 kN becomes 12500 N. The places 1
    // and 2 put both loads ahead of the bolt entries, which begin at 10.
    return calccore::Pane<C>{.id = id,
                             .group = "槽式埋件荷载信息",
                             .at = at,
                             .label = label,
                             .unit = "kN",
                             .describe = label,
                             .scale = 1000,
                             .shown = &QUNInfoBase::LoadsTyped};
  };
  auto reduction = [](std::uintptr_t id, const char* group, int at, const char* label, const char* describe) {
    // Shared by the concrete factor and the anchor factor, so both get the same range of 0 to 1.
    return calccore::Pane<C>{
        .id = id, .group = group, .at = at, .label = label, .describe = describe, .rule = Rule::Between(0, 1, true)};
  };
  auto mm = [](std::uintptr_t id, int at, const char* label, const char* describe) {
    // The group is fixed here, so this helper suits lengths of the embedment alone; the bar
    // distance sits in another group and uses Item.
    return calccore::Pane<C>{.id = id, .group = kEmbed, .at = at, .label = label, .unit = "mm", .describe = describe};
  };
  // Built once, on the first call, and shared by all objects, so nothing in it may depend on one
  // object; lambdas that need values receive the object as an argument. The publish positions run
  // from 1 to 19 without a gap or repeat and are independent of the row order: the bolt count
  // stands first here but is published fourth. A new field needs an unused position and the
  // archive version that first stores it, as the three contact fields do with 269 beside 267.
  static const calccore::FieldTable<C> table{
      Field("BoltNum", &C::m_nBoltNum)
          .Since(267)
          .Publish("BOLTNUM")
          .PublishAt(4)
          .Pane(Item<C>(213, kBolts, 20, "螺栓数量", "槽式埋件上面摩擦型高强度连接螺栓的数量")),
      // The diameters the friction bolt table lists for the grade.
      Field("BoltDiam", &C::m_strBoltDiam)
          .Since(267)
          .PublishWith([](C& o, const calccore::StatementSink& run) { run(BoltDiameterStatement(o.m_strBoltDiam)); })
          .PublishAt(6)
          .Pane({.id = 215,
                 .group = kBolts,
                 .at = 30,
                 .label = "螺栓直径",
                 .describe = "摩擦型高强度连接螺栓的直径",
                 .choices = {.of =
                                 [](const C& o) {
                                   // The list is looked up for the grade the object holds now. A
                                   // stored "8.8级" has to lose its suffix first, because the table
                                   // is keyed by "8.8" and would not find the longer text.
                                   QUNStringArray work(0, 8);
                                   const int n = g_FBoltPForce.GetDiameterList(TableGrade(o.m_strBoltLevel), work);
                                   return Names(work, n);
                                 }}}),
      // The friction-grip bolts of 螺栓材料表 by grade, stored with their "级" ("8.8级"): the table's rows.
      Field("BoltLevel", &C::m_strBoltLevel)
          .Since(267)
          .Publish("BOLTLEVEL")
          .PublishAt(5)
          .SelectsRow(calccore::RowList::kFrictionGrade, "螺栓等级")
          .Pane({.id = 214, .group = kBolts, .at = 10, .label = "螺栓等级", .describe = "摩擦型高强度连接螺栓的等级"}),
      Field("BoltType", &C::m_strBoltType).Since(267).Publish("BOLTTYPE").PublishAt(3),
      Field("AnchorSteelNum", &C::m_nAnchorSteelNum)
          .Since(267)
          .Publish("ANSTNUM")
          .PublishAt(7)
          .Pane(Item<C>(216, kBars, 220, "锚筋数量", "槽式埋件连接的锚筋数量")),
      Field("AnchorSteelArea", &C::m_dAnchorSteelArea)
          .Since(267)
          .Publish("ANSTAREA")
          .PublishAt(9)
          .Pane(Item<C>(218, kBars, 230, "锚筋面积", "槽式埋件连接的单根锚筋面积")),
      Field("AnchorSteelLevel", &C::m_strAnchorSteelLevel)
          .Since(267)
          .Publish("ANSTLEVEL")
          .PublishAt(8)
          .SelectsRow(calccore::RowList::kSteel, "锚筋等级")
          .Pane({.id = 217,
                 .group = kBars,
                 .at = 210,
                 .label = "锚筋等级",
                 .describe = "槽式埋件连接的锚筋强度等级",
                 .choices = {.table = calccore::kSteelList}}),
      Field("AnchorBoardThickness", &C::m_dAnchorBoardThickness)
          .Since(267)
          .Publish("ANBDTHICK")
          .PublishAt(14)
          .Pane(mm(223, 320, "锚板厚度", "槽式埋件锚板厚度(mm)")),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(267)
          .Publish("CONCRETELEVEL")
          .PublishAt(1)
          .SelectsRow(calccore::RowList::kConcrete, "混凝土等级")
          .Pane({.id = 210,
                 .group = kConcrete,
                 .at = 410,
                 .label = "混凝土等级",
                 .describe = "混凝土等级)",
                 .choices = {.table = calccore::kConcreteList}}),
      Field("ConcreteDiscount", &C::m_dConcreteDiscount)
          .Since(267)
          .Publish("CONCRETEDISCOUNT")
          .PublishAt(2)
          .Pane(reduction(211, kConcrete, 420, "混凝土折减系数", "混凝土等级强度折减系数")),
      Field("AnchorDepth", &C::m_dAnchorDepth)
          .Since(267)
          .Publish("ANDEPTH")
          .PublishAt(13)
          .Pane(mm(222, 310, "埋件深度", "槽式埋件有效埋置深度(mm)")),
      // A product's value: 0 until the engineer gives it (files before 480 held 0.6 in its place).
      Field("AnchorDiscountRatio", &C::m_dAnchorDiscountRatio)
          .Since(267)
          .Publish("ANDISCOUNT")
          .PublishAt(11)
          .NotGivenBefore(480, 0.6)
          .Pane(reduction(220, kEmbed, 330, "强度折减系数", "槽式埋件锚筋相互作用强度折减系数")),
      Field("AnchorDistance", &C::m_dAnchorDistance)
          .Since(267)
          .Publish("ANDIST")
          .PublishAt(10)
          .Pane(Item<C>(219, kBars, 240, "锚筋距离", "槽式埋件上面的锚筋之间距离")),
      Field("AnchorDescription", &C::m_strAnchorDescription)
          .Since(267)
          .Publish("ANDESC")
          .PublishAt(12)
          .Pane(Item<C>(221, kBars, 250, "锚筋文字描述", "锚筋的文本描述")),
      Field("LoadV", &C::m_dLoadV)
          .Since(267)
          .Publish("LOADV")
          .PublishAt(18)
          .BeforeCalculation()
          .Pane(load(225, 2, "剪力设计值(kN)")),
      Field("LoadN", &C::m_dLoadN)
          .Since(267)
          .Publish("LOADN")
          .PublishAt(19)
          .BeforeCalculation()
          .Pane(load(224, 1, "轴力设计值(kN)")),
      Field("ComponentMaterial", &C::m_strComponentMaterial)
          .Since(269)
          .Publish("COMPMATERIAL")
          .PublishAt(17)
          .SelectsRow(calccore::RowList::kSlipSteel, "连接件材料")
          .Pane({.id = 234,
                 .group = kContact,
                 .at = 110,
                 .label = "构件钢号",
                 .describe = "与螺栓连接的构件钢号",
                 .choices = {.of =
                                 [](const C&) {
                                   // The steels do not depend on the object, so the argument is
                                   // unnamed. The name chosen here is what ContactTreatments later
                                   // looks up.
                                   QUNStringArray work(0, 8);
                                   const int n = g_AntiSlipRatio.GetFeLevelList(work);
                                   return Names(work, n);
                                 }}}),
      // The treatments of the steel.
      Field("ContactsTreatment", &C::m_strContactsTreatment)
          .Since(269)
          .Publish("CONTATREAT")
          .PublishAt(16)
          .SelectsRow(calccore::RowList::kSlipTreatment, "接触面处理方法")
          .Pane({.id = 233,
                 .group = kContact,
                 .at = 120,
                 .label = "接触面处理",
                 .describe = "与螺栓连接的构件接触面处理方式",
                 .choices = {.of = [](const C& o) { return ContactTreatments(o.m_strComponentMaterial); }}}),
      Field("FrictionContacts", &C::m_nFrictionContacts)
          .Since(269)
          .Publish("FRICCONTACT")
          .PublishAt(15)
          .Pane({.id = 232,
                 .group = kContact,
                 .at = 130,
                 .label = "摩擦面数量",
                 .describe = "摩擦型高强度连接螺栓与构件的摩擦面数量",
                 .rule = Rule::AtLeast(1).Whole()}),
  };
  return table;
}

QUNTroughEmbeddedInfo::QUNTroughEmbeddedInfo(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("槽式埋件计算");
  SetCalcDesc("确定是否计算槽式埋件相关强度");
  // The drawings are made before the data is processed, and the calculations are added last.
  EnsureDrawings();
  Process_All();
  InitCalcInfo();
}

CbObject* QUNTroughEmbeddedInfo::CreateMyObject(CbObject* parent) {
  // A parent that is not a wall check gives a null pointer here, and the caller then gets null
  // instead of an object.
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNTroughEmbeddedInfo(check) : nullptr;
}

void QUNTroughEmbeddedInfo::EnsureDrawings() {
  // Each drawing is tested on its own, so if one is missing it is added while the other stays.
  if (!GetDrawing1()) new QUNTroughAnchorModelDrawing(this);
  if (!GetDrawing2()) new QUNTroughAnchorDimDrawing(this);
}

void QUNTroughEmbeddedInfo::InitCalcInfo() {
  // The first generator stands for the whole set of four: if it exists, none is added. A
  // calculation added to the list below therefore does not reach an object that already has its
  // generators.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_TrEmbDesc(this);
  new QUNCalc_TrEmbBoltStrength(this);
  new QUNCalc_TrEmbTroughStrength(this);
  new QUNCalc_TrEmbConcreteStrength(this);
}
