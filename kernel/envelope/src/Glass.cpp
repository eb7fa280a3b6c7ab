/*
 * Models one glass unit of a wall check, from its input fields to its published statements and
 * results. A field table ties each stored value to a file version and, where it has them, to a
 * variable name and an input pane; construction and loading both end up running Process_All over
 * the object. The thickness and structure setters pass a new base weight to the load object, which
 * the user's own weight can block. Four result generators are attached at construction, and the
 * result getters read figures back by variable name. CalculatedGlass lets other objects find the
 * glass that the check point calculates.
 */
#include <calccore/QUNGlass.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNSchema.h>
#include <calccore/Statement.h>

#include <sketchlib/ADO.h>
#include <sketchlib/MaterialStrength.h>

#include "ReadBack.h"

#include <functional>
#include <string>
#include <vector>

using calccore::Field;

QUN_IMPLEMENT_RUNTIME(QUNGlassBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNGlass, QUNGlassBase)
QUN_IMPLEMENT_REGISTRATION(QUNGlass)

QUNGlass* QUNCalc_GlassBase::GetGlassInfo() const { return QUNGlass::Cast(GetInfoBase()); }

namespace {

using Items = calccore::GlassItems;
using GlassPane = calccore::Pane<QUNGlass>;
using Shown = std::function<bool(const QUNGlass&)>;
constexpr const char* kTypeGroup = "玻璃特性";
constexpr const char* kSizeGroup = "玻璃产品的物理特性";
constexpr const char* kLoadGroup = "玻璃计算荷载信息";

using calccore::ListEntries;
// The thicknesses a glass type is made in, and the interlayers the build-up takes.
std::vector<std::string> Thicknesses(const std::string& type) {
  // A type without rows in the database gives an empty list; the pane still accepts a typed
  // number, because Thickness turns typing on.
  QUNStringArray a(0, 8);
  QUNGlass::GetGlassThicknessArray(type, a);
  return ListEntries(a);
}
std::vector<std::string> Interlayers(const QUNGlass& o) {
  QUNStringArray a(0, 8);
  QUNGlass::GetGlassMidThicknessArray(o.GetGlassStructure(), a);
  return ListEntries(a);
}
// Structure 0 is the outer layer alone. Structures 1 and 2 add one interlayer and an inner layer,
// and 3 adds a middle glass and a second interlayer as well.
bool Layered(const QUNGlass& o) { return o.GetGlassStructure() != 0; }
bool ThreeLayers(const QUNGlass& o) { return o.GetGlassStructure() == 3; }

// A layer's thickness, offered from its list, a typed value taken too. A layer the build-up
// lacks (not shown) keeps whatever it stores, 0 in a new glass: its bound holds while it is there.
GlassPane Thickness(std::uintptr_t id, int at, calccore::Wording words,
                    std::function<std::vector<std::string>(const QUNGlass&)> offered, calccore::Rule rule = {},
                    Shown shown = {}) {
  // The shown predicate is copied into the pane rather than moved, because the lines below still
  // test it and capture it.
  GlassPane p{.id = id,
              .group = kSizeGroup,
              .at = at,
              .label = words.label,
              .unit = "mm",
              .describe = words.describe,
              .choices = {.of = std::move(offered)},
              .typing = true,
              .shown = shown};
  // A layer that is always present takes the rule directly. One that can be absent gets a check
  // that looks at the object first, or the 0 stored in an unused layer would be refused.
  if (!shown) p.rule = rule;
  else if (rule.Any())
    p.check = [rule, shown](const QUNGlass& o, double v) {
      // With AtLeast(3) on the inner layer, structure 0 and a stored 0 give an empty text, so no
      // complaint. Structure 1 and a typed 2 give the rule's text.
      return shown(o) && !rule.Holds(v) ? rule.Text("mm") : std::string();
    };
  return p;
}
// A layer's glass type, one of the glass strength table's.
GlassPane GlassType(std::uintptr_t id, int at, const char* label, const char* describe, Shown shown = {}) {
  // The strength list is fetched inside the lambda, so it is read when the pane asks for its
  // choices and not when the static field table is built.
  return {.id = id,
          .group = kTypeGroup,
          .at = at,
          .label = label,
          .describe = describe,
          .choices = {.of = [](const QUNGlass&) { return ListEntries(QUNGlobalInfos::GetGlassStrengthList()); }},
          .shown = std::move(shown)};
}
// The first interlayer and the inner layer are named as the three-layer build-up counts them.
GlassPane MidThickness() {
  // No rule is passed here: a lower bound of 3, as the glass layers have, would refuse the offered
  // 0.38 mm interlayer.
  GlassPane p =
      Thickness(Items::kMidThickness, 33, {"中间厚度(mm)", "夹胶厚度或中空厚度(mm)"}, Interlayers, {}, Layered);
  // The wording depends on the object, so the label follows a change of structure. The fixed words
  // given above equal those of the two-layer case.
  p.wording = [](const QUNGlass& o) {
    return ThreeLayers(o) ? calccore::Wording{"第一夹层厚度(mm)", "第一个夹胶厚度或中空厚度(mm)"}
                          : calccore::Wording{"中间厚度(mm)", "夹胶厚度或中空厚度(mm)"};
  };
  return p;
}
GlassPane InnerThickness() {
  // The choices follow the inner layer's own glass type, so changing that type changes the
  // thicknesses offered. The bound of 3 mm applies while the structure is not 0.
  GlassPane p = Thickness(
      Items::kInnerThickness, 36, {"内层厚度(mm)", "内层玻璃厚度(mm)"},
      [](const QUNGlass& o) { return Thicknesses(o.GetGlassTypeOfInner()); }, calccore::Rule::AtLeast(3), Layered);
  p.wording = [](const QUNGlass& o) {
    return calccore::Wording{ThreeLayers(o) ? "内层玻璃厚度(mm)" : "内层厚度(mm)", "内层玻璃厚度(mm)"};
  };
  return p;
}

}  // namespace

// Rows chain what the framework needs to know about a member. Since gives the file version that
// brought the field in, PublishAt its place in the publishing order, and BeforeCalculation marks
// values that must be fetched again just before use. The PublishAt numbers 1 to 15 are each used
// once and are independent of the row order, so a new row needs a free number.
const calccore::FieldTable<QUNGlass>& QUNGlass::Fields() {
  using C = QUNGlass;
  using Sink = calccore::StatementSink;
  // The table is built once, on the first call, and shared by all glass objects. That is why the
  // lambdas receive the object as an argument and must not capture one.
  static const calccore::FieldTable<C> table{
      Field("Height", &C::m_dHeight)
          .Since(29)
          .Publish("Hw")
          .PublishAt(1)
          .Pane({.id = Items::kHeight,
                 .group = kSizeGroup,
                 .at = 30,
                 .label = "玻璃高(m)",
                 .unit = "m",
                 .describe = "当前计算的玻璃产品的高度(m)",
                 .rule = calccore::Rule::Between(0, 13, true)}),
      Field("ThicknessMin", &C::m_dThicknessMin).Since(29),
      Field("ThicknessOfInner", &C::m_dThicknessOfInner)
          .Since(29)
          .Publish("ti")
          .Setter(&C::SetThicknessOfInner)
          .PublishAt(3)
          .Pane(InnerThickness()),
      Field("ThicknessOfMGlass", &C::m_dThicknessOfMGlass)
          .Since(29)
          .Publish("tmg")
          .PublishAt(6)
          .Pane(Thickness(
              Items::kMGlassThickness, 34, {"中间玻璃厚度(mm)", "中间玻璃层厚度(mm)"},
              [](const QUNGlass& o) { return Thicknesses(o.GetGlassTypeOfMid()); }, calccore::Rule::AtLeast(3),
              ThreeLayers)),
      Field("ThicknessOfMid", &C::m_dThicknessOfMid).Since(29).Publish("tm").PublishAt(5).Pane(MidThickness()),
      Field("ThicknessOfMLast", &C::m_dThicknessOfMLast)
          .Since(29)
          .Publish("tml")
          .PublishAt(7)
          .Pane(Thickness(Items::kMLastThickness, 35, {"第二夹层厚度(mm)", "第二个夹胶厚度或中空厚度(mm)"}, Interlayers,
                          {}, ThreeLayers)),
      Field("ThicknessOfOuter", &C::m_dThicknessOfOuter)
          .Since(29)
          .Publish("to")
          .Setter(&C::SetThicknessOfOuter)
          .PublishAt(4)
          .Pane(Thickness(
              Items::kOuterThickness, 32, {"外层厚度(mm)", "厚度或夹胶/中空玻璃的外层厚度(mm)"},
              [](const QUNGlass& o) { return Thicknesses(o.GetGlassTypeOfOuter()); }, calccore::Rule::AtLeast(3))),
      Field("Width", &C::m_dWidth)
          .Since(29)
          .Publish("Bw")
          .PublishAt(2)
          .Pane({.id = Items::kWidth,
                 .group = kSizeGroup,
                 .at = 31,
                 .label = "玻璃宽(m)",
                 .unit = "m",
                 .describe = "当前计算的玻璃产品的宽度(m)",
                 .rule = calccore::Rule::Between(0, 13, true)}),
      // The build-up, and the layers it does not use as zero thicknesses.
      Field("GlassStructure", &C::m_nGlassStructure)
          .Since(29)
          .Range(0, 3, "结构类型")
          .PublishWith([](C& o, const Sink& run) {
            run(calccore::Assignment::Integer("", "GLS_STRUCT", o.m_nGlassStructure));
            const int s = o.m_nGlassStructure;
            // Structure 1 or 2 sends the inner glass and the first interlayer, and 3 sends all
            // four values. If a unit goes from structure 3 back to 1, a middle glass of 6 mm stays
            // stored but GLS_tmg goes out as 0. The outer layer is not handled here, since every
            // structure has it.
            const bool two = s == 1 || s == 2, three = s == 3;
            run(calccore::Assignment::Number("", "GLS_ti", two || three ? o.m_dThicknessOfInner : 0));
            run(calccore::Assignment::Number("", "GLS_tm", two || three ? o.m_dThicknessOfMid : 0));
            run(calccore::Assignment::Number("", "GLS_tmg", three ? o.m_dThicknessOfMGlass : 0));
            run(calccore::Assignment::Number("", "GLS_tml", three ? o.m_dThicknessOfMLast : 0));
          })
          .Setter(&C::SetGlassStructure)
          .PublishAt(8)
          .Pane({.id = Items::kStructure,
                 .group = kTypeGroup,
                 .at = 23,
                 .label = "结构类型",
                 .describe = "玻璃产品的结构类型",
                 .choices = {.of = [](const C&) { return ListEntries(QUNGlobalInfos::GetGlassStructList()); }}}),
      Field("GlassStrength", &C::m_nGlassStrength).Since(29).Setter(&C::SetGlassStrength),
      Field("GlassMidStrength", &C::m_nGlassMidStrength).Since(29).Setter(&C::SetGlassMidStrength),
      Field("GlassInnerStrength", &C::m_nGlassInnerStrength).Since(29).Setter(&C::SetGlassInnerStrength),
      // The combined load comes from the load object's steps (the schema's formula overrides), so
      // it is published just before a calculation.
      // At least 1 kN/m² once rounded to a whole number, halves rounded up: 0.5 counts as 1.
      Field("CompoundLoad", &C::m_dCompoundLoad)
          .Since(172)
          .Publish("COMP")
          .PublishAt(13)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(Items::kLoad, kLoadGroup, 10, "组合荷载设计值(kN/m^2)", "kN/m^2",
                                     "组合荷载设计值(kN/m^2)", calccore::Rule::AtLeast(0.5))),
      Field("CompoundLoadK", &C::m_dCompoundLoadK)
          .Since(172)
          .Publish("COMPK")
          .PublishAt(14)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(Items::kLoadK, kLoadGroup, 11, "组合荷载标准值(kN/m^2)", "kN/m^2",
                                     "组合荷载标准值(kN/m^2)", calccore::Rule::AtLeast(0.5))),
      // γ0 goes with the combined load: the framed wall binds both to the load object's.
      calccore::Published<C>("Importance",
                             [](C& o, const Sink& run) { QUNLoadInfo::PublishOwnLoadsImportance(o, run); })
          .PublishAt(15),
      Field("SupportSide", &C::m_nSupportSide)
          .Since(270)
          .Publish("SUPSIDE")
          .PublishAt(9)
          .Range(0, 2, "连接模式")
          .Pane({.id = Items::kSupport,
                 .group = "玻璃连接模式",
                 .at = 40,
                 .label = "连接模式",
                 .describe = "玻璃与支撑边框的连接模式",
                 .choices = {.of =
                                 [](const C&) {
                                   // The list has three entries, one for each value of the 0 to 2
                                   // range above. A further mode needs both places changed.
                                   QUNStringArray sides(0, 8);
                                   QUNGlass::GetGlassSupportSideArray(sides);
                                   return ListEntries(sides);
                                 }}}),
      Field("GlassTypeOfInner", &C::m_strGlassTypeOfInner)
          .Since(430)
          .Publish("NAMEI")
          .PublishAt(11)
          .SelectsRow(calccore::RowList::kGlass, "内层玻璃特性")
          .Pane(GlassType(Items::kInnerType, 21, "内层玻璃特性", "内层玻璃产品的类型", Layered)),
      Field("GlassTypeOfOuter", &C::m_strGlassTypeOfOuter)
          .Since(430)
          .Publish("NAMEO")
          .PublishAt(10)
          .SelectsRow(calccore::RowList::kGlass, "外层玻璃特性")
          .Pane(GlassType(Items::kOuterType, 20, "外层玻璃特性", "外层玻璃产品的类型")),
      Field("GlassTypeOfMid", &C::m_strGlassTypeOfMid)
          .Since(430)
          .Publish("NAMEM")
          .PublishAt(12)
          .SelectsRow(calccore::RowList::kGlass, "中间层玻璃特性")
          .Pane(GlassType(Items::kMidType, 22, "中间层玻璃特性", "中间层玻璃产品的类型", ThreeLayers)),
  };
  return table;
}

QUNGlass::QUNGlass(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("玻璃信息");
  SetCalcDesc("确定是否计算校核点的玻璃强度");
  Process_All();
  // The pointer is not kept here: the drawing is tied to this object through the constructor
  // argument. The test keeps a second drawing from being added.
  if (!GetDrawing1()) new QUNGlassDrawing(this);
  InitCalcInfo();
}

QUNGlass& QUNGlass::operator=(const QUNGlass& other) {
  if (this != &other) CopyFields(other);
  return *this;
}

// Returns null when the parent is not a wall check, so callers have to test the result.
CbObject* QUNGlass::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNGlass(check) : nullptr;
}

void QUNGlass::InitCalcInfo() {
  // One existing generator is taken to mean that the whole set is there, so a repeated call adds
  // no duplicates.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_GlassArea(this);
  new QUNCalc_GlassWeight(this);
  new QUNCalc_GlassStrength(this);
  new QUNCalc_GlassDisp(this);
}

void QUNGlass::PostProcessLoad() {
  // Older files kept the glass kinds as indices into this fixed list.
  static const char* const kKinds[] = {"浮法玻璃", "钢化玻璃", "夹丝磨光玻璃", "夹丝压花玻璃", "压花玻璃", "半钢化玻璃"};
  // An index outside the six kinds leaves the text as it was. Index 1 gives 钢化玻璃; index 6 or -1
  // changes nothing. The order of the list is part of the old file format and must stay.
  auto kind = [](EN_GLASS_STRENGTH index, std::string& text) {
    if (index >= 0 && index < static_cast<int>(std::size(kKinds))) text = kKinds[index];
  };
  // The type names entered the file format with version 430, as the Since values in the table
  // show. From then on the stored names count and the indices must not overwrite them.
  // m_nGlassStrength is the outer layer's index.
  if (m_nFormatVersion < 430) {
    kind(m_nGlassInnerStrength, m_strGlassTypeOfInner);
    kind(m_nGlassStrength, m_strGlassTypeOfOuter);
    kind(m_nGlassMidStrength, m_strGlassTypeOfMid);
  }
  // Comes after the conversion, so that the names taken from old indices are the ones processed.
  Process_All();
}

// The value is stored first because the weight is worked out from the members. The other thickness
// setters and SetGlassStructure keep the same order.
void QUNGlass::SetThicknessOfInner(double v) {
  SetField(&QUNGlass::m_dThicknessOfInner, v);
  CalcGlassWeight();
}
void QUNGlass::SetThicknessOfMGlass(double v) {
  SetField(&QUNGlass::m_dThicknessOfMGlass, v);
  CalcGlassWeight();
}
void QUNGlass::SetThicknessOfOuter(double v) {
  SetField(&QUNGlass::m_dThicknessOfOuter, v);
  CalcGlassWeight();
}
// The structure decides which layers count. With 6 mm outer and 6 mm inner glass, going from 1 to
// 0 takes GetGlassThickness from 12 to 6 although no thickness was edited.
void QUNGlass::SetGlassStructure(EN_GLASS_STRUCTURE v) {
  SetField(&QUNGlass::m_nGlassStructure, v);
  CalcGlassWeight();
}
void QUNGlass::SetGlassStrength(EN_GLASS_STRENGTH v) {
  m_nGlassStrength = v;
  Process_StrengthO();
}
void QUNGlass::SetGlassMidStrength(EN_GLASS_STRENGTH v) {
  m_nGlassMidStrength = v;
  Process_StrengthM();
}
void QUNGlass::SetGlassInnerStrength(EN_GLASS_STRENGTH v) {
  m_nGlassInnerStrength = v;
  Process_StrengthI();
}

// An index outside the list names no glass: nothing is published.
void QUNGlass::ProcessStrength(const char* variable, EN_GLASS_STRENGTH index) {
  // The index is looked up in the global strength list here, while PostProcessLoad uses its own
  // fixed list for old files. The two are maintained separately.
  const QUNStringArray& list = QUNGlobalInfos::GetGlassStrengthList();
  if (index < 0 || index >= list.length()) return;
  Publish(calccore::Assignment::Text("", variable, list[index]));
}

// Sums the glass only, in mm; interlayers and cavities are left out. Structure 3 with 6 mm outer,
// middle and inner glass and a 12 mm cavity gives 18. Structure 0 gives the outer layer alone,
// whatever the other members still hold.
double QUNGlass::GetGlassThickness() const {
  double t = m_dThicknessOfOuter;
  if (m_nGlassStructure == 1 || m_nGlassStructure == 2) t += m_dThicknessOfInner;
  else if (m_nGlassStructure == 3) t += m_dThicknessOfMGlass + m_dThicknessOfInner;
  return t;
}

double QUNGlass::GlassUnitWeight() {
  // Unit weight of glass, JGJ 102-2003 表5.3.1, unless the strength table gives its own.
  const double midu = g_GlassStrength.GetMidu("玻璃");
  // A table figure of zero or below counts as not given.
  return midu > 0 ? midu : 25.6;
}

// Gives the first glass, in the check's own order, that the schema is set to calculate. The result
// is null without a check, without schema calculation info, or when no glass is calculated. The
// glass still belongs to the check, so callers must not delete it.
QUNGlass* QUNGlass::CalculatedGlass(QUNWallCheck* check) {
  QUNSchemaCalcInfo* calc = check ? check->GetQUNSchemaCalcInfo() : nullptr;
  if (!calc) return nullptr;
  for (QUNInfoBase* i = check->GetFirstQUNInfoBase(); i; i = check->GetNextQUNInfoBase(i))
    if (auto* glass = QUNGlass::Cast(i); glass && calc->GetHasClass(QUNGlass::Desc(), glass->GetName())) return glass;
  return nullptr;
}

void QUNGlass::CalcGlassWeight() {
  // Without a load object to write to, the weight is simply not passed on.
  QUNLoadInfo* load = QUNLoadInfo::WriteTarget(GetQUNWallCheck());
  if (!load || load->GetGivenBaseWeight()) return;  // the user's weight stays
  load->SetBaseWeight(GetAreaWeight());
}

double QUNGlass::GetCalDisplacement() { return calccore::envelope::ResultNumber(*this, "GLS_dfw"); }

// The stress the book compares with the strength, γ0·σ: the pane shows that figure, not σ.
double QUNGlass::GetCalStrength(int pane) {
  // Pane 1 is the outer glass and 2 the middle one. Every other number reads the inner glass, so
  // an out-of-range pane is not reported.
  return calccore::envelope::ResultNumber(*this, pane == 1 ? "GLS_GSWO" : pane == 2 ? "GLS_GSWM" : "GLS_GSWI");
}

// The list is emptied before anything can fail, so entries of an earlier glass type never survive.
// A missing database or a failed query leaves it empty. Rows come in IID order, not sorted by
// thickness.
void QUNGlass::GetGlassThicknessArray(const std::string& glassName, QUNStringArray& list) {
  list.setLogicalLength(0);
  if (!g_pDataBase) return;
  try {
    CADOEXRecordset rs(g_pDataBase.get());
    // The name is bound as a parameter, so quotes in a glass name cannot break the statement.
    if (!rs.Open("SELECT 厚度 FROM 玻璃参数 WHERE 名称 = ? ORDER BY IID", {CADOValue(glassName)})) return;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      double t = 0;
      rs.GetFieldValue(0, t);
      list.append(calccore::FormatNumber(t));
    }
  } catch (const std::exception&) {
    // The rows read so far stay in the list.
  }
}

// Structure 2 gets the four interlayer films, 1 the five cavities, and 3 all nine with the films
// first, since either of its gaps can be of either kind. Structure 0 has no gap and gets an empty
// list.
void QUNGlass::GetGlassMidThicknessArray(EN_GLASS_STRUCTURE structure, QUNStringArray& list) {
  list.setLogicalLength(0);
  static const char* const kCavities[] = {"6", "9", "12", "15", "18"};
  static const char* const kInterlayers[] = {"0.38", "0.76", "1.14", "1.52"};
  if (structure == 2 || structure == 3)
    for (const char* t : kInterlayers) list.append(t);
  if (structure == 1 || structure == 3)
    for (const char* t : kCavities) list.append(t);
}

// The position in this list corresponds to the support side value 0 to 2, so the order must not
// change. The count is returned as well.
int QUNGlass::GetGlassSupportSideArray(QUNStringArray& list) {
  list.setLogicalLength(0);
  for (const char* s : {"四边简支", "上下边对边简支", "左右边对边简支"}) list.append(s);
  return list.length();
}
