/*
 * Defines the members of a check point: mullion, transom, end-connected member and its weld,
 * stability factor and thermally broken section. Except for the last, each class has a static
 * field table that ties a value to its stream version, published name and input pane. Setters keep
 * dependent state in step, which for mullions and transoms means the model text, the support
 * choices and the tributary area in the load object. Strengths are looked up by material and
 * thickness and published under the member's prefix. Constructors create missing sections before
 * the calculation steps.
 */
#include <calccore/AluminiumCodes.h>
#include <calccore/Book.h>
#include <calccore/CastByClass.h>
#include <calccore/EndWeldPane.h>
#include <calccore/LibraryReads.h>
#include <calccore/MemberModelSketch.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/Statement.h>

#include <exprcalc/Interpreter.h>
#include <sketchlib/ADO.h>
#include <sketchlib/MaterialStrength.h>
#include <sketchlib/XPlot.h>
#include <toolbase/Debug.h>
#include <toolbase/Format.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>

using calccore::Field;
using calccore::StatementSink;

QUN_IMPLEMENT_RUNTIME(QUNPoleBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNPole, QUNPoleBase)
QUN_IMPLEMENT_REGISTRATION(QUNPole)
QUN_IMPLEMENT_RUNTIME(QUNBeamBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNBeamInfo, QUNBeamBase)
QUN_IMPLEMENT_REGISTRATION(QUNBeamInfo)

namespace {

// The same text that QUNPoleDivInfo::CheckNeedCalcStability puts first in the list it fills.
// m_Supports starts with it in both calculation modes; changing it in one place alone would give
// the modes different first choices.
constexpr const char* kMaxReaction = "支座最大反力组合";

// A number read back from the interpreter: its leading decimal number, 0 when none.
double ReadNumber(QUNWallCheck* check, const char* name) {
  if (!check) return 0.0;
  std::string text;
  // The answer comes back as text and strtod takes the number in front: 12.5 followed by other
  // characters gives 12.5, and text that starts with no number gives 0.
  check->Process(name, text);
  return std::strtod(text.c_str(), nullptr);
}

// Strength rows depend on thickness, so the main section's value goes into the lookup; a member
// without a section asks with 0.
double ProfileThickness(const QUNInfoBase& owner) {
  const QUNProfileBase* p = owner.GetProfileBase();
  return p ? p->GetThickness() : 0.0;
}

}  // namespace

namespace calccore {

// The origin is tested before the table name, so an edited row cites no code. Table 铝材强度表 with
// origin 用户添加 gives 铝材强度表中用户添加的值，非规范规定值, and any other non-empty origin is worded as 用户修改. The
// code number is used for aluminium rows alone, and a table not named here is returned as its own
// source.
std::string StrengthSourceText(const std::string& table, int code, const std::string& origin) {
  // A value the user changed or added in the table editor is the user's, whatever code its row
  // was filed under: the book says so rather than citing the code.
  if (!origin.empty()) return table + "中" + (origin == "用户添加" ? "用户添加" : "用户修改") + "的值，非规范规定值";
  // The steel table holds one code's values (its rows are GB 50017-2017 表4.4.1).
  if (table == "钢材强度表") return table + "，GB 50017-2017 表4.4.1";
  // An aluminium row cites the code it belongs to; a row filed under no code holds for every code
  // and cites none.
  if (table == "铝材强度表") return calccore::AluminiumStrengthSource(code);
  return table;
}

namespace {
// Finds the strength row for a material name that may carry a 钢- or 铝- prefix, and fills row from
// it. Steel is searched without its prefix, aluminium with it. The row is written after a record
// has been found, so a failed search leaves the caller's row as it was.
bool LookUpMemberMaterial(const std::string& material, double thickness, MemberMaterialRow& row) {
  auto fromSteel = [&](const std::string& grade) {
    const QUNStrengthRecord* r = g_FeStrength.Find(grade, thickness);
    if (!r) return false;
    row.kind = "钢", row.name = "钢-" + r->name;
    row.f = r->Value("压弯拉强度"), row.fv = r->Value("抗剪强度"), row.E = r->Value("E");
    row.source = StrengthSourceText("钢材强度表", 0, r->origin);
    return true;
  };
  auto fromAlum = [&](const std::string& name, const std::string* temper) {
    const QUNStrengthRecord* r = g_AlumStrength.Find(name, thickness, temper);
    if (!r) return false;
    // The group is appended so that the name tells tempers apart: a record named A with group T5
    // is reported as A-T5.
    row.kind = "铝", row.name = r->group.empty() ? r->name : r->name + "-" + r->group;
    row.f = r->Value("f"), row.fv = r->Value("fv"), row.E = r->Value("E");
    row.source = StrengthSourceText("铝材强度表", r->code, r->origin);
    return true;
  };
  const std::string steel = "钢-", alum = "铝-";
  // rfind with position 0 is a starts-with test. A name marked as steel is not tried as aluminium
  // afterwards, and the reverse holds too.
  if (material.rfind(steel, 0) == 0) return fromSteel(material.substr(steel.size()));
  if (material.rfind(alum, 0) == 0) {
    // The whole name is tried first because a record's own name may contain a dash. Only then is
    // the part after the last dash taken as the temper: 铝-6063-T5 is searched again as 铝-6063 with
    // temper T5.
    if (fromAlum(material, nullptr)) return true;
    const std::size_t dash = material.rfind('-');
    // Here the last dash is the one in the prefix itself, so there is no temper to split off.
    if (dash <= alum.size() - 1) return false;
    const std::string temper = material.substr(dash + 1);
    return fromAlum(material.substr(0, dash), &temper);
  }
  // A name without a prefix is looked for among the steels first, so a name present in both tables
  // is taken as steel.
  return fromSteel(material) || fromAlum(material, nullptr);
}

// Every member of every check point asks for its material's row. Within a library read scope the
// library does not change (nor the codes a row cites), and while neither strength table's
// generation changes its rows do not: the last few answers are kept, per thread. Null: no row.
const MemberMaterialRow* KeptMemberMaterial(const std::string& material, double thickness, bool& kept) {
  // One remembered answer together with everything it depended on. A failed search is remembered
  // as well, with found false, so an unknown material is not searched again for every member.
  struct Kept {
    std::uint64_t serial = 0, steel = 0, alum = 0;
    std::string material;
    std::uint64_t thickness = 0;
    bool found = false;
    MemberMaterialRow row;
  };
  static constexpr std::size_t kKept = 4;
  // Four slots per thread, replaced in turn. A returned pointer refers into a slot and stays good
  // until that slot is used again, so callers should use or copy the row at once and not store the
  // pointer.
  thread_local std::array<Kept, kKept> keptRows;
  thread_local std::size_t next = 0;
  kept = false;
  const std::uint64_t serial = LibraryReadSerial();
  // Outside a library read scope nothing guarantees that the tables stay unchanged, so nothing is
  // kept; kept stays false and the caller has to search for itself. This also makes serial 0 a
  // mark for an empty slot.
  if (serial == 0) return nullptr;
  const std::uint64_t steel = g_FeStrength.Generation(), alum = g_AlumStrength.Generation();
  // The thickness is compared by its bits, an exact match: two values that differ in the last
  // digit take separate slots, and even a NaN matches itself.
  const auto bits = std::bit_cast<std::uint64_t>(thickness);
  for (const Kept& k : keptRows)
    if (k.serial == serial && k.steel == steel && k.alum == alum && k.thickness == bits && k.material == material) {
      kept = true;
      return k.found ? &k.row : nullptr;
    }
  Kept& k = keptRows[next];
  next = (next + 1) % kKept;
  // Clearing the slot resets its serial to 0 before the search starts, so if the search throws,
  // the half-filled slot cannot match a later request.
  k = Kept{};
  k.found = LookUpMemberMaterial(material, thickness, k.row);
  k.material = material;
  k.thickness = bits;
  k.serial = serial, k.steel = steel, k.alum = alum;  // set last: a failed copy leaves it unkept
  kept = true;
  return k.found ? &k.row : nullptr;
}
}  // namespace

// A null pointer has two meanings, told apart by kept: with kept true the material has no row,
// with kept false the question was not answered and the tables are searched directly. The row is
// copied out, so the caller does not depend on the slot.
bool FindMemberMaterial(const std::string& material, double thickness, MemberMaterialRow& row) {
  bool kept = false;
  const MemberMaterialRow* found = KeptMemberMaterial(material, thickness, kept);
  if (!kept) return LookUpMemberMaterial(material, thickness, row);
  if (found) row = *found;
  return found != nullptr;
}

bool MemberMaterialStrength(const std::string& material, double thickness, double& f, double& fv, double& E) {
  std::string source;
  return MemberMaterialStrength(material, thickness, f, fv, E, source);
}

bool MemberMaterialStrength(const std::string& material, double thickness, double& f, double& fv, double& E,
                            std::string& source) {
  MemberMaterialRow row;
  // On failure the output arguments keep their earlier values, so callers must test the result
  // before using them.
  if (!FindMemberMaterial(material, thickness, row)) return false;
  f = row.f, fv = row.fv, E = row.E, source = row.source;
  return true;
}

// Publishes the member's strengths, their source and the material's kind and name under the
// owner's prefix, so a mullion's f becomes POLE_f. When no row is found the same six names are
// removed instead.
void PublishMemberStrength(QUNInfoBase& owner, const std::string& material, double thickness) {
  QUNWallCheck* check = owner.GetQUNWallCheck();
  if (!check) return;
  const std::string prefix = owner.GetPrefixText();
  MemberMaterialRow looked;
  bool kept = false;
  const MemberMaterialRow* row = KeptMemberMaterial(material, thickness, kept);
  // The search into the local row is the way taken outside a read scope; looked must live until
  // the assignments below are done, since row may point to it.
  if (!kept && LookUpMemberMaterial(material, thickness, looked)) row = &looked;
  if (row) {
    check->Process(calccore::Assignment::Number(prefix, "f", row->f));
    check->Process(calccore::Assignment::Number(prefix, "fv", row->fv));
    check->Process(calccore::Assignment::Number(prefix, "E", row->E));
    check->Process(calccore::Assignment::Text(prefix, "fSRC", row->source));
    check->Process(calccore::Assignment::Text(prefix, "MATKIND", row->kind));
    check->Process(calccore::Assignment::Text(prefix, "MATNAME", row->name));
    return;
  }
  // With both strength tables empty every material would be missing, so the message is held back
  // until at least one table has rows.
  if (g_FeStrength.GetCount() + g_AlumStrength.GetCount() > 0)
    QZUtil::Debug::log(("强度表中没有材料 " + material + " 的设计强度").c_str(), 1, __FILE__, __LINE__);
  // Without this the values of the previously chosen material would stay defined, and later
  // formulas would calculate with them. The list must name the same six variables as the
  // assignments above.
  if (QZUtil::CXInterpreter* ip = check->GetInterpreter())
    for (const char* v : {"f", "fv", "E", "fSRC", "MATKIND", "MATNAME"}) ip->undefine(prefix + v);
}

// Refreshes the loads that follow from member geometry: the tributary areas of mullions and
// transoms, and the glass weight. Objects of other types are passed over, and without a check
// there is nothing to walk.
void UpdateDerivedLoads(QUNWallCheck* check) {
  if (!check) return;
  for (QUNInfoBase* o = check->GetFirstQUNInfoBase(); o; o = check->GetNextQUNInfoBase(o)) {
    if (auto* pole = dynamic_cast<QUNPole*>(o)) pole->UpdateSubordinateArea();
    else if (auto* beam = dynamic_cast<QUNBeamInfo*>(o)) beam->UpdateSubordinateArea();
    else if (auto* glass = dynamic_cast<QUNGlass*>(o)) glass->CalcGlassWeight();
  }
}

// Wording for the book by section type: 0 a single section, 1 two sections that share the load in
// the ratio of their EI, anything else a composite section bending about one axis. With EI in the
// ratio 3 to 1, type 1 gives the first section three quarters of the load.
const char* SectionTheoryText(int secType) {
  if (secType == 0) return "计算截面类型为单一截面";
  if (secType == 1)
    return "叠合式截面杆件截面之间没有任何约束，此时不能按照\"平截面假定\"条件进行计算，但由于二者有着共同的边界约束条件。"
           "在正常受力下，变形在弹性范围内，两者各自沿自身截面中和轴产生挠曲，二者挠度相等，所以二者分配的荷载与各自截面"
           "刚度(EI)成正比";
  return "组合截面杆件截面结合处设置抗剪连接件，以约束沿杆件结合面的相互错动，二者相当于一体一样，沿统一的中和轴产生挠曲，"
         "符合\"平截面假定\"条件";
}

}  // namespace calccore

// ---- QUNPole ------------------------------------------------------------------------------------

namespace {

using PoleIds = calccore::PoleItems;
using BeamIds = calccore::BeamItems;
// Shortens the pane type for the helpers below, which are templates because the mullion and the
// transom use the same panes on different classes.
template <class C>
using MemberPane = calccore::Pane<C>;

std::vector<std::string> PlateMaterials() {
  QUNStringArray names(0, 8);
  QUNPole::GetPlateMaterialArray(names);
  return calccore::ListEntries(names);
}

// A panel's material, one of the plate-material table's (the pane then takes its weight from it).
template <class C>
MemberPane<C> PanelMaterial(std::uintptr_t id, const char* group, int at, const char* label, const char* describe) {
  // The choices are a function, so the material list is read when the pane asks for it, not frozen
  // when the static field table is built.
  return {.id = id, .group = group, .at = at, .label = label, .describe = describe, .choices = {.of = [](const C&) {
                                                                                      return PlateMaterials();
                                                                                    }}};
}

// A panel's width, height or weight per square metre: 0 is taken, a negative value is not.
template <class C>
MemberPane<C> NotNegative(std::uintptr_t id, const char* group, int at, const char* label, const char* unit,
                          const char* describe) {
  return {.id = id,
          .group = group,
          .at = at,
          .label = label,
          .unit = unit,
          .describe = describe,
          .rule = calccore::Rule::NonNegative()};
}

template <class C>
MemberPane<C> CalcModeChoice(std::uintptr_t id, const char* group, int at, const char* describe) {
  return {.id = id,
          .group = group,
          .at = at,
          .label = "计算模型",
          .describe = describe,
          .choices = {.of = [](const C&) { return calccore::ListEntries(QUNGlobalInfos::GetCalcModeArray()); }}};
}

// The section types of the check point's list, of which the member's mode offers the first
// |offered|; a stored type not offered still shows as what it is.
template <class C>
MemberPane<C> SectionType(std::uintptr_t id, const char* group, int at, const char* describe,
                          std::function<std::size_t(const C&)> offered) {
  // The full list serves to show a stored type, while offered limits what can be chosen now. It
  // receives the member itself, since for a mullion the limit depends on the calculation mode.
  return {.id = id,
          .group = group,
          .at = at,
          .label = "组合类型",
          .describe = describe,
          .choices = {.of =
                          [](const C&) {
                            QUNStringArray types(0, 8);
                            QUNWallCheck::GetSecCombineTypeStringList(types);
                            return calccore::ListEntries(types);
                          },
                      .offered = std::move(offered)}};
}

// The second section's material, while the member has one.
template <class C>
MemberPane<C> SectionMaterial(std::uintptr_t id, const char* group, int at, const char* describe) {
  // The material choice appears only while HasSecondSection is true; the stored material stays in
  // the field when the pane is hidden.
  return {.id = id,
          .group = group,
          .at = at,
          .label = "组合材料",
          .describe = describe,
          .choices = {.table = calccore::kSectionMaterialList},
          .shown = [](const C& o) { return o.HasSecondSection(); }};
}

// The member's own wind load and importance factor, where its schema leaves its loads to it.
template <class C>
MemberPane<C> OwnWindLoad() {
  // The wind load and the importance factor share one pane group and take positions 1 and 2 in it;
  // both fields are marked BeforeCalculation in the tables below.
  return calccore::OwnLoad<C>(calccore::MemberLoadItems::kWk, calccore::MemberLoadItems::kNeededGroup, 1,
                              "风荷载标准值(kN/m^2)", "kN/m^2", "风荷载标准值(kN/m^2)");
}
// γ0·S ≤ R with γ0 not below 1.0 (JGJ 102-2003 5.1.6), as the load object takes it.
template <class C>
MemberPane<C> OwnImportance() {
  return calccore::OwnLoad<C>(calccore::MemberLoadItems::kImportant, calccore::MemberLoadItems::kNeededGroup, 2,
                              "重要性系数", "", "结构重要性系数)", calccore::Rule::AtLeast(1.0));
}

// Used as the visibility test of panes that make sense for the finite-element model alone, such as
// the sketch height and the weak-axis check.
bool PoleInFiniteElements(const QUNPole& o) { return o.GetCalcMode() == 1; }

// The effective stiffness of a thermally broken section holds for one span (the strip's shear
// connection, γ = 1/(1 + π²·E·A1·A2/((A1 + A2)·c·L²))): its sections take the member's own span
// before each calculation, and are computed again with it (a section read from an older file
// holds the values of another span or strip).
void SpanCompositeSections(QUNInfoBase& member, double span) {
  // Written as a negation so that a NaN span is refused along with zero and negative ones; the
  // span is squared in a divisor of the formula above.
  if (!(span > 0)) return;
  // Both the main and the second section are visited. One that is missing, or that has no
  // sub-profile, has no shear-connected strip and keeps its length.
  for (QUNProfileBase* p : {member.GetProfileBase(), member.GetCompoundProfileBase()})
    if (p && p->GetSubProfileOfMain()) p->SetLength(span);
}

}  // namespace

const calccore::FieldTable<QUNPole>& QUNPole::Fields() {
  using C = QUNPole;
  // Built once, on the first call. The order of the entries and the PublishAt numbers are two
  // separate orders: CalcLength stands well down the list but is published first. Numbers 1 to 22
  // are each used once, so a new published entry needs a number of its own. Values with a Setter
  // have side effects such as rebuilding the model or the area, so writing the member directly
  // would skip them.
  static const calccore::FieldTable<C> table{
      // The calculation length as the last full publishing left it; SetRealCalLength changes it
      // until the next.
      Field("RealCalLength", &C::m_dRealCalLength).Since(111).Publish("Hreal").PublishAt(13).RenewedBy([](C& o) {
        // Publishing in full brings the real length back to the calculation length, which undoes
        // an earlier SetRealCalLength.
        o.m_dRealCalLength = o.m_dCalcLength;
      }),
      // The printed height of the model's sketch: no taller than the text of an A4 page.
      Field("DrawingSize", &C::m_dDrawingSize)
          .Since(111)
          .Publish("DRAWSIZE")
          .PublishAt(12)
          .Pane({.id = PoleIds::kDrawingSize,
                 .group = PoleIds::kModelGroup,
                 .at = 32,
                 .label = "图形绘制尺寸(mm)",
                 .unit = "mm",
                 .describe = "立柱内力图形绘制尺寸大小,立柱较复杂时可以调整输出的图形高度",
                 .rule = calccore::Rule::Between(80, 240),
                 .shown = PoleInFiniteElements}),
      Field("SecType", &C::m_nSecType)
          .Since(111)
          .Range(0, 2, "组合类型")
          .PublishWith([](C& o, const StatementSink& run) {
            // The empty prefix means that the name is given in full here. The type and its
            // explanatory text are published together, so the book's wording cannot lag behind the
            // number.
            run(calccore::Assignment::Integer("", "POLE_MQVSECT", o.m_nSecType));
            if (QUNWallCheck* c = o.GetQUNWallCheck())
              c->AddStringDefine("POLE_MQVSECTHEORYDESC", calccore::SectionTheoryText(o.m_nSecType));
          })
          .PublishAt(11)
          .Setter(&C::SetSecType)
          .Pane(SectionType<C>(PoleIds::kSecType, PoleIds::kSecGroup, 60, "立柱型材截面组合类型设置",
                               [](const C& o) -> std::size_t { return PoleInFiniteElements(o) ? 2 : 1; })),
      Field("SecMaterial", &C::m_strSecMaterial)
          .Since(111)
          .Publish("MVDH")
          .PublishAt(9)
          .SelectsRow(calccore::RowList::kSlotMaterial, "组合材料")
          .Pane(SectionMaterial<C>(PoleIds::kSecMaterial, PoleIds::kSecGroup, 61, "门窗立挺型材组合截面材料")),
      Field("RightWidth", &C::m_dRightWidth)
          .Since(111)
          .Publish("Br")
          .Setter(&C::SetRightWidth)
          .PublishAt(6)
          .Pane(NotNegative<C>(PoleIds::kRightWidth, PoleIds::kPhysicalGroup, 13, "右分格宽度(m)", "m",
                               "立柱的右分格宽度(m)")),
      Field("RightMaterialWeight", &C::m_dRightMaterialWeight)
          .Since(111)
          .Publish("GAKVR")
          .PublishAt(5)
          .Pane(NotNegative<C>(PoleIds::kRightWeight, PoleIds::kPhysicalGroup, 17, "右边平米重(kN/m^2)", "kN/m^2",
                               "立柱的右边材料平米重")),
      Field("RightMaterial", &C::m_strRightMaterial)
          .Since(111)
          .Pane(
              PanelMaterial<C>(PoleIds::kRightMaterial, PoleIds::kPhysicalGroup, 15, "右边材料", "立柱的右边平面材料")),
      // 0 吊挂式, 1 座立式 (QUNGlobalInfos::GetPoleFixedModeArray).
      Field("PoleFixedMode", &C::m_nPoleFixedMode)
          .Since(111)
          .Publish("FIXEDMODEV")
          .Setter(&C::SetPoleFixedMode)
          .PublishAt(7)
          .Range(0, 1, "固定方式")
          .Pane({.id = PoleIds::kFixedMode,
                 .group = PoleIds::kFixingGroup,
                 .at = 20,
                 .label = "固定方式",
                 .describe = "立柱的安装固定方式",
                 .choices =
                     {.of = [](const C&) { return calccore::ListEntries(QUNGlobalInfos::GetPoleFixedModeArray()); }}}),
      Field("LeftWidth", &C::m_dLeftWidth)
          .Since(111)
          .Publish("Bl")
          .Setter(&C::SetLeftWidth)
          .PublishAt(4)
          .Pane(NotNegative<C>(PoleIds::kLeftWidth, PoleIds::kPhysicalGroup, 12, "左分格宽度(m)", "m",
                               "立柱的左分格宽度(m)")),
      Field("LeftMaterialWeight", &C::m_dLeftMaterialWeight)
          .Since(111)
          .Publish("GAKVL")
          .PublishAt(3)
          .Pane(NotNegative<C>(PoleIds::kLeftWeight, PoleIds::kPhysicalGroup, 16, "左材平米重(kN/m^2)", "kN/m^2",
                               "立柱的左边材料平米重")),
      Field("LeftMaterial", &C::m_strLeftMaterial)
          .Since(111)
          .Pane(
              PanelMaterial<C>(PoleIds::kLeftMaterial, PoleIds::kPhysicalGroup, 14, "左边材料", "立柱的左边平面材料")),
      // 0 公式模式, 1 有限元模式.
      Field("CalcMode", &C::m_nCalcMode)
          .Since(111)
          .Publish("CONBEAM")
          .Setter(&C::SetCalcMode)
          .PublishAt(2)
          .Range(0, 1, "计算模型")
          .Pane(CalcModeChoice<C>(PoleIds::kCalcMode, PoleIds::kModelGroup, 30,
                                  "确定立柱的计算模型方式或选择已有的图形分析模式")),
      Field("CalcLength", &C::m_dCalcLength)
          .Since(111)
          .Publish("Hvcal")
          .Setter(&C::SetCalcLength)
          .PublishAt(1)
          .Pane({.id = PoleIds::kLength,
                 .group = PoleIds::kPhysicalGroup,
                 .at = 10,
                 .label = "立柱长度",
                 .describe = "立柱的计算长度(m)",
                 .rule = calccore::Rule::Positive()}),
      Field("PoleDivInfo", &C::m_PoleDivInfo)
          .Since(111)
          .PublishWith(
              [](C& o, const StatementSink&) { o.m_PoleDivInfo.ProcessInfo(o.GetQUNWallCheck(), "POLE_INFO"); })
          .PublishAt(8),
      Field("Wk", &C::m_dWk).Since(175).Publish("WK").PublishAt(21).BeforeCalculation().Pane(OwnWindLoad<C>()),
      Field("ImportantCoef", &C::m_dImportantCoef)
          .Since(175)
          .Publish("IMPORTANTCOEF")
          .PublishAt(22)
          .BeforeCalculation()
          .Pane(OwnImportance<C>()),
      // Every check that follows the mullion (the connection to the main structure, the embedded
      // plate, the anchors) takes the support chosen in 校核主结构连接; none reads this one.
      Field("ReactionID", &C::m_strReactionID)
          .Since(286)
          .Publish("RID")
          .PublishAt(14)
          .Pane({.id = PoleIds::kReaction,
                 .group = PoleIds::kFixingGroup,
                 .at = 21,
                 .label = "校核支座",
                 .describe = "确定后面计算需要对哪个支座的荷载进行校核",
                 .choices = {.of = [](const C& o) { return calccore::ListEntries(o.GetSupports()); }},
                 .notRead = "后面的计算均取「校核主结构连接」所选支座的荷载"}),
      Field("NeedCalcStability", &C::m_bNeedCalcStability).Since(287).Publish("NEEDCALCSTAB").PublishAt(15),
      Field("Supports", &C::m_Supports).Since(289),
      Field("LinkRID", &C::m_strLinkRID)
          .Since(291)
          .Publish("LNKRID")
          .PublishAt(16)
          .Pane({.id = PoleIds::kLinkReaction,
                 .group = PoleIds::kFixingGroup,
                 .at = 22,
                 .label = "校核主结构连接",
                 .describe = "确定后面计算需要采用哪个支座的荷载进行连接校核",
                 .choices = {.of = [](const C& o) { return calccore::ListEntries(o.GetSupports()); }}}),
      Field("CalWeakAxisStab", &C::m_bCalWeakAxisStab)
          .Since(291)
          .Publish("CALWEAKAXISSTAB")
          .PublishAt(17)
          .Pane({.id = PoleIds::kWeakAxis,
                 .group = PoleIds::kModelGroup,
                 .at = 33,
                 .label = "是否验算弱轴",
                 .describe = "是否验算弱轴稳定性,长细比",
                 .shown = PoleInFiniteElements}),
      Field("HighOfStandLayer", &C::m_dHighOfStandLayer)
          .Since(401)
          .Publish("STLAYERHIGH")
          .Setter(&C::SetHighOfStandLayer)
          .PublishAt(18)
          .Pane({.id = PoleIds::kStorey,
                 .group = PoleIds::kPhysicalGroup,
                 .at = 11,
                 .label = "标准层高",
                 .unit = "m",
                 .describe = "标准层高,如果为单层则输入单层计算高度,用于计算从属面积(m)",
                 .rule = calccore::Rule::Positive()}),
      Field("TrueSimpleBeam", &C::m_bTrueSimpleBeam)
          .Since(406)
          .Publish("TRUESBEAM")
          .PublishAt(19)
          .Pane({.id = PoleIds::kSimpleBeam,
                 .group = PoleIds::kModelGroup,
                 .at = 34,
                 .label = "是否单跨",
                 .describe = "是否为单跨模式简支梁,仅对支座反力有影响",
                 .shown = [](const C& o) { return !PoleInFiniteElements(o); }}),
      Field("CalConversionStress", &C::m_bCalConversionStress).Since(406).Publish("CALCONSTRESS").PublishAt(20),
      // The main section's strengths (POLE_f, POLE_fv, POLE_E), of the wall's mullion material.
      calccore::Published<C>("Strength", [](C& o, const StatementSink&) { o.Process_Strength(); }).PublishAt(10),
  };
  return table;
}

// For the archive: the values an older stream leaves in place.
QUNPole::QUNPole() {
  // Materials are emptied so that an object about to be filled from an archive shows no default
  // material where an older stream has none to give.
  m_strSecMaterial.clear();
  m_strRightMaterial.clear();
  m_strLeftMaterial.clear();
}

// Makes a complete mullion under a check. Objects created with new are not stored here: they
// receive this as parent and are reached through getters such as GetProfileBase, which is also why
// each is created only if the getter finds none.
QUNPole::QUNPole(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("立柱信息");
  SetCalcDesc("确定是否计算校核点的立柱强度");
  if (!GetProfileBase()) new QUNProfileOfPole(this, "未定义型材");
  if (!GetDrawing1()) new QUNPoleDProfileDrawing(this);
  if (!GetCompoundProfileBase()) new QUNDProfileOfPole(this, "未定义立柱辅助型材");
  // The support choices and the sections must exist before Process_All, which publishes values
  // taken from them, the strengths by section thickness among them.
  ResetSupports();
  Process_All();
  InitCalcInfo();
}

CbObject* QUNPole::CreateMyObject(CbObject* parent) {
  // A parent that is not a check gives null here, and then no mullion is made.
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNPole(check) : nullptr;
}

void QUNPole::InitCalcInfo() {
  // A member that already has steps keeps them, so calling this again adds no duplicates. The
  // stability step is created in every case; StepFilter decides whether it is listed.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_PolePreCalc(this);
  new QUNCalc_PoleSelProfile(this);
  new QUNCalc_PoleStrength(this);
  new QUNCalc_PoleStability(this);
  new QUNCalc_PoleHardness(this);
  new QUNCalc_PoleShearForce(this);
}

// The material comes from the wall's settings and the thickness from the main section, so a change
// to either one calls for this to run again.
void QUNPole::Process_Strength() { calccore::PublishMemberStrength(*this, GetMemberMaterial(), ProfileThickness(*this)); }

// The mullion has no main material of its own: it takes the wall's vertical material. Without a
// check or a wall the name is empty.
std::string QUNPole::GetMemberMaterial() const {
  const QUNWallCheck* check = GetQUNWallCheck();
  const QUNWallStruct* wall = check ? check->GetQUNWallStruct() : nullptr;
  return wall ? wall->GetMaterialVertical() : std::string();
}

// The stability step is listed for a standing mullion in the formula mode, and in the
// finite-element mode when the model needs it.
int QUNPole::StepFilter(QUNResultGenerator* step) {
  if (!calccore::CastByClass<QUNCalc_PoleStability>(step)) return 1;  // asked of every step a book lists
  return HasStabilityStep() ? 1 : 0;
}

// In the formula mode the fixing mode decides: 0 hangs and needs no stability step, any other
// value does. In the finite-element mode the flag worked out from the model text by
// CheckNeedCalcStability decides.
bool QUNPole::HasStabilityStep() const { return m_nCalcMode == 1 ? m_bNeedCalcStability : m_nPoleFixedMode != 0; }

// Inertia and section modulus are not held in the object. They are read from the interpreter's
// variables, so they reflect the last values defined there and are 0 when there is no number to
// read.
double QUNPole::GetCalcInertia() const { return ReadNumber(GetQUNWallCheck(), "POLE_Ical"); }
double QUNPole::GetCalcWz() const { return ReadNumber(GetQUNWallCheck(), "POLE_Wcal"); }

// In the formula mode there are no model nodes to choose from, so the list shrinks to the one
// entry for the largest reaction.
void QUNPole::ResetSupports() {
  m_Supports.setLogicalLength(0);
  m_Supports.append(kMaxReaction);
}

// Both lengths move together, so a real length set apart from the calculation length does not
// survive a new calculation length.
void QUNPole::SetLength(double L) {
  SetField(&QUNPole::m_dCalcLength, L);
  SetField(&QUNPole::m_dRealCalLength, L);
}

// The model's stability need and reaction choices follow the model text.
void QUNPole::ModelChanged() {
  // Must run after each change to the model text. It refills m_Supports as well as the flag, and
  // both are brought up to date before anything is published. If the text cannot be read the flag
  // becomes false and the earlier support choices stay.
  m_bNeedCalcStability = QUNPoleDivInfo::CheckNeedCalcStability(m_PoleDivInfo.GetContext(), m_Supports);
  Process_NeedCalcStability();
  Process_DivInfo();
}

void QUNPole::PreProcessInfo() {
  // The span goes in before the base class runs, so that thermally broken sections are already
  // computed for this member when their values are used.
  SpanCompositeSections(*this, m_dCalcLength);
  QUNDesignObject::PreProcessInfo();
}

void QUNPole::Process_All() {
  // The same order as in PreProcessInfo: a full publishing also has to find the sections computed
  // for the present span.
  SpanCompositeSections(*this, m_dCalcLength);
  QUNDesignObject::Process_All();
}

// Changes the length and whatever depends on it. In the finite-element mode the model is replaced
// by a new two-node one, so intermediate nodes and supports entered by the user are dropped. The
// tributary area is left alone because it uses the storey height, not this length.
void QUNPole::SetCalcLength(double L) {
  SetLength(L);
  SpanCompositeSections(*this, L);
  if (m_nCalcMode == 1) {
    m_PoleDivInfo.SetToLength(L);
    // SetToLength leaves a hanging model, so the fixing mode has to be applied again. For L = 4
    // and mode 1 the axial support moves from node 1 to node 0; ModelChanged then finds 0 below 4,
    // asks for stability and offers n0 and n1 next to the maximum reaction.
    m_PoleDivInfo.SetFixingMode(m_nPoleFixedMode);
    ModelChanged();
  } else {
    ResetSupports();
  }
}

// A model the user gave says how the mullion is fixed: the fixing mode follows its supports
// along the member (hanging when each piece hangs from its top support, else standing).
void QUNPole::SetPoleDivInfo(const QUNPoleDivInfo& model) {
  m_PoleDivInfo = model;
  ModelChanged();
  // The field is set directly, not through SetPoleFixedMode, which would move the supports. A
  // model held along at both ends is recognised as mode 1, and passing that 1 through the setter
  // would take away its upper axial support. An unreadable model (-1) leaves the mode alone.
  if (const int mode = QUNPoleDivInfo::FixingModeOf(m_PoleDivInfo.GetContext()); m_nCalcMode == 1 && mode >= 0)
    SetField(&QUNPole::m_nPoleFixedMode, mode);
}

// Hanging or standing, the model is held along the member where the mode says (the seated
// mullion's dead load then compresses it, and its stability is checked as in the formula mode).
void QUNPole::SetPoleFixedMode(int v) {
  // The model is touched only for modes 0 and 1 in the finite-element mode. If its text cannot be
  // read SetFixingMode returns false, and the flag and the support choices stay as they were.
  SetField(&QUNPole::m_nPoleFixedMode, v);
  if (m_nCalcMode == 1 && (v == 0 || v == 1) && m_PoleDivInfo.SetFixingMode(v)) ModelChanged();
}

void QUNPole::Serialize(CbArchive& ar) {
  // The base class goes first, since the calculation mode and the model text examined below are
  // filled in by it when loading.
  QUNDesignObject::Serialize(ar);
  // The finite-element mode calculated with the model's supports whatever the stored fixing mode
  // said: the mode is what the model holds.
  if (ar.IsLoading() && m_nCalcMode == 1)
    if (const int mode = QUNPoleDivInfo::FixingModeOf(m_PoleDivInfo.GetContext()); mode >= 0) m_nPoleFixedMode = mode;
}

namespace {
// In finite-element mode the mullion's book shows the sketch of its member model.
std::string PoleModelPicture(QUNInfoBase& object, std::string& caption) {
  // The caption is cleared first so that an object without a picture does not hand back the text
  // of the one before it.
  caption.clear();
  auto* pole = calccore::CastByClass<QUNPole>(&object);  // asked of every object a book writes
  if (!pole || pole->GetCalcMode() != 1) return {};
  std::string picture =
      calccore::MullionModelSketch(pole->GetPoleDivInfo().GetContext(), "水平荷载 q", pole->GetDrawingSize());
  if (picture.empty()) return picture;
  // The height the picture is printed at: the one asked for, or what the paper's width leaves.
  const double asked = pole->GetDrawingSize(), drawn = std::round(calccore::PictureHeightMm(picture));
  // The printed height is rounded to whole millimetres and compared with the one asked for. Asked
  // 200 and drawn 199.7 gives 200 and the wording for the requested size; drawn 150 gives a
  // caption that names 150 mm and says that 200 mm exceeds the page width.
  caption = "立柱计算模型简图（节点编号与高度、支座、单元连接、水平荷载；图高 " + toolbase::formatDouble(drawn) +
            " mm，" +
            (std::abs(drawn - asked) < 0.5 ? std::string("按图形绘制尺寸")
                                           : "图形绘制尺寸 " + toolbase::formatDouble(asked) + " mm 超出页宽") +
            "）";
  return picture;
}
// The constant exists for its initialiser, which registers the picture function when the program's
// static objects are set up; its value is not read here.
const bool kPoleModelPicture = calccore::RegisterBookPicture(PoleModelPicture);

// The transom's counterpart of PoleModelPicture. The upper panel height goes into the sketch too,
// and the caption is written only if a picture was made.
std::string BeamModelPicture(QUNInfoBase& object, std::string& caption) {
  caption.clear();
  auto* beam = calccore::CastByClass<QUNBeamInfo>(&object);
  if (!beam || beam->GetCalcMode() != 1) return {};
  std::string picture = calccore::TransomModelSketch(beam->GetBeamDivInfo().GetContext(), beam->GetUpHeight(),
                                                     "水平荷载 h（垂直于幕墙平面）");
  if (!picture.empty()) caption = "横梁计算模型简图（节点编号与位置、支座、单元连接、上侧分格的水平荷载、集中力）";
  return picture;
}
const bool kBeamModelPicture = calccore::RegisterBookPicture(BeamModelPicture);
}  // namespace

// Switching to the finite-element mode starts from a new two-node model of the present length with
// the present fixing mode, and any earlier model text is replaced. Going back to the formula mode
// leaves the text but reduces the support choices to one.
void QUNPole::SetCalcMode(int mode) {
  SetField(&QUNPole::m_nCalcMode, mode);
  if (mode == 1) {
    m_PoleDivInfo.SetToLength(m_dCalcLength);
    m_PoleDivInfo.SetFixingMode(m_nPoleFixedMode);
    Process_DivInfo();
    // CheckNeedCalcStability also refills m_Supports, so this call brings the support choices in
    // line with the new model as well as the flag.
    SetNeedCalcStability(QUNPoleDivInfo::CheckNeedCalcStability(m_PoleDivInfo.GetContext(), m_Supports));
  } else {
    ResetSupports();
  }
  // The two modes offer different section types, one in the formula mode and two in the
  // finite-element mode, so a type chosen in one is not carried into the other.
  SetField(&QUNPole::m_nSecType, 0);
}

void QUNPole::SetSecType(int type) {
  const int previous = m_nSecType;
  m_nSecType = type;
  // Leaving type 0 brings a second section into use, so one is created if it is missing, and
  // before the type is published. Going back to 0 does not delete it.
  if (previous == 0 && !GetCompoundProfileBase()) new QUNDProfileOfPole(this, "未定义立柱辅助型材");
  Process_SecType();
}

// Half of both neighbouring panel widths times the storey height. Widths of 1.2 m and 1.0 m with a
// 3.6 m storey give 2.2 × 3.6 × 0.5 = 3.96 m².
void QUNPole::UpdateSubordinateArea() {
  QUNLoadInfo* load = QUNLoadInfo::WriteTarget(GetQUNWallCheck());
  if (load && load->GetAutoChangeArea())  // otherwise the user's area stays
    load->SetSubordinationAreaPole((m_dLeftWidth + m_dRightWidth) * m_dHighOfStandLayer * 0.5);
}

void QUNPole::SetLeftWidth(double v) {
  // The area is computed from the members, so the new width has to be stored first. The same order
  // holds in the setters of the right width and the storey height.
  SetField(&QUNPole::m_dLeftWidth, v);
  UpdateSubordinateArea();
}
void QUNPole::SetRightWidth(double v) {
  SetField(&QUNPole::m_dRightWidth, v);
  UpdateSubordinateArea();
}
void QUNPole::SetHighOfStandLayer(double v) {
  SetField(&QUNPole::m_dHighOfStandLayer, v);
  UpdateSubordinateArea();
}

void QUNPole::GetCalcModeArray(QUNStringArray& list) { list = QUNGlobalInfos::GetCalcModeArray(); }

// The list is emptied before filling, so entries the caller already had in it are replaced, not
// extended.
void QUNPole::GetPlateMaterialArray(QUNStringArray& list) {
  list.setLogicalLength(0);
  const QUNPlateMaterialArray& materials = QUNGlobalInfos::GetPlateMaterialArray();
  for (int i = 0; i < materials.length(); ++i) list.append(materials[i].GetName());
}

// ---- QUNBeamInfo --------------------------------------------------------------------------------

const calccore::FieldTable<QUNBeamInfo>& QUNBeamInfo::Fields() {
  using C = QUNBeamInfo;
  // Arranged like the mullion's table, with publishing numbers 1 to 16 each used once. The heights
  // and the length have setters because the tributary area follows from them. The panel weights
  // have none, since no other member is derived from them here.
  static const calccore::FieldTable<C> table{
      Field("UpWeight", &C::m_dUpWeight)
          .Since(108)
          .Publish("GAKHU")
          .PublishAt(6)
          .Pane(NotNegative<C>(BeamIds::kUpWeight, BeamIds::kPhysicalGroup, 15, "上部平米重(kN/m^2)", "kN/m^2",
                               "横梁的上部面板材料平米重")),
      Field("UpMaterial", &C::m_strUpMaterial)
          .Since(108)
          .Pane(PanelMaterial<C>(BeamIds::kUpMaterial, BeamIds::kPhysicalGroup, 13, "上部面板材料",
                                 "横梁的上部面板材料")),
      Field("UpHeight", &C::m_dUpHeight)
          .Since(108)
          .Publish("Hhu")
          .Setter(&C::SetUpHeight)
          .PublishAt(5)
          .Pane(NotNegative<C>(BeamIds::kUpHeight, BeamIds::kPhysicalGroup, 11, "上部面板高度(m)", "m",
                               "横梁的上部面板高度(m)")),
      Field("DownWeight", &C::m_dDownWeight)
          .Since(108)
          .Publish("GAKHD")
          .PublishAt(4)
          .Pane(NotNegative<C>(BeamIds::kDownWeight, BeamIds::kPhysicalGroup, 16, "下部平米重(kN/m^2)", "kN/m^2",
                               "横梁的下部面板材料平米重")),
      Field("DownMaterial", &C::m_strDownMaterial)
          .Since(108)
          .Pane(PanelMaterial<C>(BeamIds::kDownMaterial, BeamIds::kPhysicalGroup, 14, "下部面板材料",
                                 "横梁的下部面板材料")),
      Field("DownHeight", &C::m_dDownHeight)
          .Since(108)
          .Publish("Hhd")
          .Setter(&C::SetDownHeight)
          .PublishAt(3)
          .Pane(NotNegative<C>(BeamIds::kDownHeight, BeamIds::kPhysicalGroup, 12, "下部面板高度(m)", "m",
                               "横梁的下部面板材料高度(m)")),
      Field("CalcMode", &C::m_nCalcMode)
          .Since(108)
          .Publish("HBEAM")
          .Setter(&C::SetCalcMode)
          .PublishAt(2)
          .Range(0, 1, "计算模型")
          .Pane(CalcModeChoice<C>(BeamIds::kCalcMode, BeamIds::kModelGroup, 20,
                                  "确定横梁的计算模型方式或选择已有的图形分析模式")),
      Field("CalcLength", &C::m_dCalcLength)
          .Since(108)
          .Publish("Bh")
          .Setter(&C::SetCalcLength)
          .PublishAt(1)
          .Pane({.id = BeamIds::kLength,
                 .group = BeamIds::kPhysicalGroup,
                 .at = 10,
                 .label = "横梁长度(m)",
                 .unit = "m",
                 .describe = "横梁的计算长度(m)",
                 .rule = calccore::Rule::Positive()}),
      Field("BeamDivInfo", &C::m_BeamDivInfo)
          .Since(108)
          .PublishWith(
              [](C& o, const StatementSink&) { o.m_BeamDivInfo.ProcessInfo(o.GetQUNWallCheck(), "BEAM_INFO"); })
          .PublishAt(7),
      Field("ImportantCoef", &C::m_dImportantCoef)
          .Since(175)
          .Publish("IMPORTANTCOEF")
          .PublishAt(16)
          .BeforeCalculation()
          .Pane(OwnImportance<C>()),
      Field("Wk", &C::m_dWk).Since(175).Publish("WK").PublishAt(15).BeforeCalculation().Pane(OwnWindLoad<C>()),
      Field("SecType", &C::m_nSecType)
          .Since(221)
          .Range(0, 2, "组合类型")
          .PublishWith([](C& o, const StatementSink& run) {
            // Mirrors the mullion's entry: the type under a full name, then the sentence that
            // explains it, both from the same stored value.
            run(calccore::Assignment::Integer("", "BEAM_SECT", o.m_nSecType));
            if (QUNWallCheck* c = o.GetQUNWallCheck())
              c->AddStringDefine("BEAM_SECTHEORYDESC", calccore::SectionTheoryText(o.m_nSecType));
          })
          .PublishAt(10)
          .Setter(&C::SetSecType)
          .Pane(SectionType<C>(BeamIds::kSecType, BeamIds::kSecGroup, 40, "横梁型材组合类型设置",
                               [](const C&) -> std::size_t { return 2; })),
      Field("SecMaterial", &C::m_strSecMaterial)
          .Since(221)
          .Publish("D")
          .PublishAt(8)
          .SelectsRow(calccore::RowList::kSlotMaterial, "组合材料")
          .Pane(SectionMaterial<C>(BeamIds::kSecMaterial, BeamIds::kSecGroup, 41, "横梁型材组合截面材料")),
      // Chosen in its picture chooser, the adaptor's own item (CProp_BeamWTRatio).
      Field("BeamOutType", &C::m_nBeamOutType).Since(295).Publish("BEAMOUTTYPE").PublishAt(12),
      // A choice that takes a typed text too: any text but 是 switches the check off.
      Field("CalcWTRatio", &C::m_bCalcWTRatio)
          .Since(295)
          .Publish("CALCWTRATIO")
          .PublishAt(11)
          .Pane({.id = BeamIds::kCalcRatio,
                 .group = BeamIds::kRatioGroup,
                 .at = 60,
                 .label = "验算宽厚比",
                 .describe = "是否验算横梁的截面宽厚比",
                 .typing = true}),
      Field("B0", &C::m_dB0)
          .Since(295)
          .Publish("B0")
          .PublishAt(13)
          .Pane({.id = BeamIds::kB0,
                 .group = BeamIds::kRatioGroup,
                 .at = 62,
                 .label = "B0(mm)",
                 .unit = "mm",
                 .describe = "横梁的截面部位宽度b0(mm)",
                 .shown = [](const C& o) { return o.GetCalcWTRatio(); }}),
      Field("CalConversionStress", &C::m_bCalConversionStress).Since(406).Publish("CALCONSTRESS").PublishAt(14),
      // The main section's strengths (BEAM_f, BEAM_fv, BEAM_E), of the wall's transom material.
      calccore::Published<C>("Strength", [](C& o, const StatementSink&) { o.Process_Strength(); }).PublishAt(9),
  };
  return table;
}

QUNBeamInfo::QUNBeamInfo() {
  m_strUpMaterial.clear();
  m_strDownMaterial.clear();
}

// Builds a complete transom. Both sections are created before Process_All, which passes them the
// span and looks up strengths by thickness; the drawings and the calculation steps follow.
QUNBeamInfo::QUNBeamInfo(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("横梁信息");
  SetCalcDesc("确定是否计算校核点的横梁强度");
  if (!GetProfileBase()) new QUNProfileOfBeam(this, "未定义型材");
  if (!GetCompoundProfileBase()) new QUNProfileOfBeamComp(this, "未定义叠合型材");
  Process_All();
  if (!GetDrawing1()) new QUNBeamInfoDrawing(this);
  if (!GetDrawing2()) new QUNBeamDHInfoDrawing(this);
  InitCalcInfo();
}

CbObject* QUNBeamInfo::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNBeamInfo(check) : nullptr;
}

void QUNBeamInfo::InitCalcInfo() {
  // As for the mullion, existing steps are kept. The width-to-thickness step is made here in every
  // case and filtered when steps are listed.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_BeamProfile(this);
  new QUNCalc_BeamStrength(this);
  new QUNCalc_BeamHardness(this);
  new QUNCalc_BeamShearforce(this);
  new QUNCalc_BeamCheck(this);
}

void QUNBeamInfo::Process_Strength() {
  // The thickness is that of the main section; the second section has its own material field,
  // which this does not use.
  calccore::PublishMemberStrength(*this, GetMemberMaterial(), ProfileThickness(*this));
}

// The transom takes the wall's horizontal material, where the mullion takes the vertical one.
std::string QUNBeamInfo::GetMemberMaterial() const {
  const QUNWallCheck* check = GetQUNWallCheck();
  const QUNWallStruct* wall = check ? check->GetQUNWallStruct() : nullptr;
  return wall ? wall->GetMaterialHorizontal() : std::string();
}

// The width-to-thickness step is listed in the finite-element mode, and in the formula mode
// when the check is asked for.
int QUNBeamInfo::StepFilter(QUNResultGenerator* step) {
  if (!dynamic_cast<QUNCalc_BeamCheck*>(step)) return 1;
  return HasCheckStep() ? 1 : 0;
}

// Any mode other than 0 lists the step whatever the user's switch says; the switch counts in the
// formula mode alone.
bool QUNBeamInfo::HasCheckStep() const { return m_nCalcMode != 0 || m_bCalcWTRatio; }

// Half of both panel heights times the transom length: 1.5 m above and 0.9 m below on a 1.2 m
// transom give 2.4 × 1.2 × 0.5 = 1.44 m². With automatic change switched off, the area in the load
// object is left as entered.
void QUNBeamInfo::UpdateSubordinateArea() {
  QUNLoadInfo* load = QUNLoadInfo::WriteTarget(GetQUNWallCheck());
  if (load && load->GetAutoChangeArea())
    load->SetSubordinationAreaBeam((m_dUpHeight + m_dDownHeight) * m_dCalcLength * 0.5);
}

void QUNBeamInfo::PreProcessInfo() {
  SpanCompositeSections(*this, m_dCalcLength);
  QUNDesignObject::PreProcessInfo();
}

void QUNBeamInfo::Process_All() {
  SpanCompositeSections(*this, m_dCalcLength);
  QUNDesignObject::Process_All();
}

// Differs from the mullion's setter in its last step: the transom's length is a factor of its
// tributary area, so the area has to be renewed. In the finite-element mode the model again
// becomes a plain two-node one of the new length, and any other model is lost.
void QUNBeamInfo::SetCalcLength(double L) {
  SetField(&QUNBeamInfo::m_dCalcLength, L);
  SpanCompositeSections(*this, L);
  if (m_nCalcMode == 1) {
    m_BeamDivInfo.SetToLength(L);
    Process_DivInfo();
  }
  UpdateSubordinateArea();
}

void QUNBeamInfo::SetUpHeight(double v) {
  SetField(&QUNBeamInfo::m_dUpHeight, v);
  UpdateSubordinateArea();
}

void QUNBeamInfo::SetDownHeight(double v) {
  SetField(&QUNBeamInfo::m_dDownHeight, v);
  UpdateSubordinateArea();
}

void QUNBeamInfo::SetCalcMode(int mode) {
  SetField(&QUNBeamInfo::m_nCalcMode, mode);
  // The model is rebuilt only on entering the finite-element mode. There is no fixing mode to
  // apply and no support list to refill, and the section type is kept, unlike in the mullion's
  // setter.
  if (mode == 1) {
    m_BeamDivInfo.SetToLength(m_dCalcLength);
    Process_DivInfo();
  }
}

void QUNBeamInfo::SetSecType(int type) {
  const int previous = m_nSecType;
  m_nSecType = type;
  // The second section is needed once the type leaves 0, and it must be there before the type is
  // published.
  if (previous == 0 && !GetCompoundProfileBase()) new QUNProfileOfBeamComp(this, "未定义叠合型材");
  Process_SecType();
}

// Takes the model as given, with no adjustment of its supports. Publishing it also sends the force
// type read from the new text.
void QUNBeamInfo::SetBeamDivInfo(const QUNWinBeamDivInfo& model) {
  m_BeamDivInfo = model;
  Process_DivInfo();
}

// ---- QUNLinkPole, QUNLinkPoleWeld ---------------------------------------------------------------

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNLinkPole, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNLinkPole)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNLinkPoleWeld, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNLinkPoleWeld)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNStabilityFactor, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNStabilityFactor)
QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNInsulationProfileProp, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNInsulationProfileProp)

namespace {

// The forces at the connected end, typed where the schema brings none.
constexpr const char* kLinkPoleLoads = "端接构件承受荷载";

}  // namespace

const calccore::FieldTable<QUNLinkPole>& QUNLinkPole::Fields() {
  using C = QUNLinkPole;
  // The forces and moments use OwnLoad panes and are marked BeforeCalculation, whereas distances,
  // material and length are the member's own data. The axial force passes a plain Rule of its own,
  // while the shears and moments use OwnLoad's default one. The two distances must be above 0.001
  // m.
  static const calccore::FieldTable<C> table{
      Field("VX", &C::m_dVX)
          .Since(353)
          .Publish("VX")
          .PublishAt(8)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(205, kLinkPoleLoads, 3, "Vx(kN)", "kN", "构件端部承受的水平方向剪力(kN)")),
      Field("VY", &C::m_dVY)
          .Since(353)
          .Publish("VY")
          .PublishAt(7)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(206, kLinkPoleLoads, 4, "Vy(kN)", "kN", "构件端部承受的竖直方向剪力(kN)")),
      Field("MX", &C::m_dMX)
          .Since(353)
          .Publish("MX")
          .PublishAt(5)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(207, kLinkPoleLoads, 1, "弯矩X(kN.m)", "kN.m",
                                     "构件端部承受的水平方向的弯矩(kN.m)")),
      Field("MY", &C::m_dMY)
          .Since(353)
          .Publish("MY")
          .PublishAt(6)
          .BeforeCalculation()
          .Pane(calccore::OwnLoad<C>(208, kLinkPoleLoads, 2, "弯矩Y(kN.m)", "kN.m",
                                     "构件端部承受的竖直方向的弯矩(kN.m)")),
      Field("N", &C::m_dN)
          .Since(353)
          .Publish("N")
          .PublishAt(9)
          .BeforeCalculation()
          .Pane(
              calccore::OwnLoad<C>(209, kLinkPoleLoads, 5, "N(kN)", "kN", "构件端部承受的轴力(kN)", calccore::Rule())),
      Field("DistOfVX", &C::m_dDistOfVX)
          .Since(353)
          .Publish("LengthVX")
          .PublishAt(2)
          .Pane({.id = 200,
                 .group = "相关数据",
                 .at = 30,
                 .label = "VX作用距离(m)",
                 .unit = "m",
                 .describe = "X方向剪力作用点到构件连接端部距离(m)",
                 .rule = calccore::Rule::Above(0.001)}),
      Field("DistOfVY", &C::m_dDistOfVY)
          .Since(353)
          .Publish("LengthVY")
          .PublishAt(1)
          .Pane({.id = 204,
                 .group = "相关数据",
                 .at = 20,
                 .label = "VY作用距离(m)",
                 .unit = "m",
                 .describe = "Y方向剪力作用点到构件连接端部距离(m)",
                 .rule = calccore::Rule::Above(0.001)}),
      Field("Material", &C::m_strMaterial)
          .Since(353)
          .PublishWith([](C& o, const StatementSink& run) {
            // This member has a material of its own, so the strengths are published in the same
            // step as the material and cannot belong to the one chosen before.
            run(calccore::Assignment::Text("", "LINKPOLE_MATERIAL", o.m_strMaterial));
            o.Process_Strength();
          })
          .PublishAt(4)
          .Pane({.id = 210,
                 .group = "相关数据",
                 .at = 10,
                 .label = "构件材料",
                 .describe = "当前连接构件的材料类别",
                 .choices = {.table = calccore::kSectionMaterialList}}),
      Field("Length", &C::m_dLength).Since(354).Publish("Length").PublishAt(3),
  };
  return table;
}

// The section is created before publishing because the strength lookup needs its thickness, and
// the steps come last.
QUNLinkPole::QUNLinkPole(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("端接构件计算信息");
  SetCalcDesc("确定是否输出端接构件计算信息");
  if (!GetProfileBase()) new QUNProfileOfLinkPole(this, "端接构件断面图");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNLinkPole::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNLinkPole(check) : nullptr;
}

void QUNLinkPole::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_LinkPoleDesc(this);
  new QUNCalc_LinkPoleProfile(this);
  new QUNCalc_LinkPoleStrength(this);
}

void QUNLinkPole::Process_Strength() { calccore::PublishMemberStrength(*this, m_strMaterial, ProfileThickness(*this)); }

const calccore::FieldTable<QUNLinkPoleWeld>& QUNLinkPoleWeld::Fields() {
  using C = QUNLinkPoleWeld;
  // The pane texts and rules come from EndWeldPane, selected by number, so an entry and its number
  // must stay together. There is no material entry: this class publishes forces, lengths and the
  // weld size, but no strengths.
  static const calccore::FieldTable<C> table{
      Field("VY", &C::m_dVY)
          .Since(353)
          .Publish("VY")
          .PublishAt(6)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(225)),
      Field("VX", &C::m_dVX)
          .Since(353)
          .Publish("VX")
          .PublishAt(7)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(224)),
      Field("MY", &C::m_dMY)
          .Since(353)
          .Publish("MY")
          .PublishAt(5)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(229)),
      Field("MX", &C::m_dMX)
          .Since(353)
          .Publish("MX")
          .PublishAt(4)
          .BeforeCalculation()
          .Pane(calccore::EndWeldPane<C>(223)),
      Field("LengthVY", &C::m_dLengthVY)
          .Since(353)
          .Publish("LengthVY")
          .PublishAt(3)
          .Pane(calccore::EndWeldPane<C>(222)),
      Field("LengthVX", &C::m_dLengthVX)
          .Since(353)
          .Publish("LengthVX")
          .PublishAt(2)
          .Pane(calccore::EndWeldPane<C>(221)),
      Field("Hf", &C::m_dHf).Since(353).Publish("Hf").PublishAt(1).Pane(calccore::EndWeldPane<C>(220)),
      Field("N", &C::m_dN).Since(353).Publish("N").PublishAt(8).BeforeCalculation().Pane(calccore::EndWeldPane<C>(227)),
  };
  return table;
}

// The weld's outline takes the place of a member section, and is made before the values are
// published.
QUNLinkPoleWeld::QUNLinkPoleWeld(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("端接焊缝计算信息");
  SetCalcDesc("确定是否输出端接焊缝计算信息");
  if (!GetProfileBase()) new QUNProfileOfLPWeld(this, "焊缝断面图");
  Process_All();
  InitCalcInfo();
}

CbObject* QUNLinkPoleWeld::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNLinkPoleWeld(check) : nullptr;
}

void QUNLinkPoleWeld::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_LinkPoleWeldDesc(this);
  new QUNCalc_LinkPoleWeldStrength(this);
}

// ---- QUNStabilityFactor -------------------------------------------------------------------------

const calccore::FieldTable<QUNStabilityFactor>& QUNStabilityFactor::Fields() {
  using C = QUNStabilityFactor;
  // No entry here has a PublishAt number, unlike the tables above. The material came with a later
  // version than the lengths and the section type, hence its default for older streams.
  static const calccore::FieldTable<C> table{
      Field("Lx", &C::m_dLx)
          .Since(231)
          .Publish("LX")
          .Pane({.id = 200,
                 .group = "物理特性",
                 .at = 10,
                 .label = "X计算长度",
                 .unit = "m",
                 .describe = "X方向计算长度(m)",
                 .rule = calccore::Rule::Positive()}),
      Field("Ly", &C::m_dLy)
          .Since(231)
          .Publish("LY")
          .Pane({.id = 201,
                 .group = "物理特性",
                 .at = 20,
                 .label = "Y计算长度",
                 .unit = "m",
                 .describe = "Y方向计算长度(m)",
                 .rule = calccore::Rule::Positive()}),
      Field("SecType", &C::m_strSecType)
          .Since(232)
          .Publish("SEC")
          .Pane({.id = 205,
                 .group = "物理特性",
                 .at = 30,
                 .label = "断面类型",
                 .describe = "截面的类型",
                 .choices = {.of =
                                 [](const C&) {
                                   const QUNStringArray& types = QUNGlobalInfos::GetPoleSectionTypeArray();
                                   std::vector<std::string> out;
                                   // The names are copied into a local list, so the two classes
                                   // added below do not change the shared global list.
                                   for (int i = 0; i < types.length(); ++i) out.push_back(types[i]);
                                   // The classes GB 50017-2017 表7.2.1-1 gives by the steel's grade.
                                   out.insert(out.end(), {"a*类", "b*类"});
                                   return out;
                                 }}}),
      // Older files knew no material: their factor was Q235's.
      Field("Material", &C::m_strMaterial)
          .Since(480)
          .Default("钢-Q235")
          .PublishWith([](C& o, const StatementSink& run) {
            // The strengths depend on the chosen steel, so they are published again whenever the
            // material is.
            run(calccore::Assignment::Text("", "STABFACTOR_MATERIAL", o.m_strMaterial));
            o.Process_Strength();
          })
          .SelectsRow(calccore::RowList::kSteel, "构件钢材")
          .Pane({.id = 207,
                 .group = "物理特性",
                 .at = 40,
                 .label = "构件钢材",
                 .describe = "构件的钢材牌号，屈服强度及 a*、b* 类截面的类别按此取用",
                 .choices = {.table = calccore::kSteelList}}),
  };
  return table;
}

// Uses this object's own material instead of one of the wall's, and the thickness of its own
// section.
void QUNStabilityFactor::Process_Strength() {
  calccore::PublishMemberStrength(*this, m_strMaterial, ProfileThickness(*this));
}

QUNStabilityFactor::QUNStabilityFactor(QUNWallCheck* check) : QUNDesignObject(check) {
  SetDesc("稳定系数计算");
  SetCalcDesc("确定是否计算轴心受压构件的稳定系数");
  Process_All();
  if (!GetProfileBase()) new QUNStabFactorProfile(this, "未定义构件断面");
  InitCalcInfo();
}

CbObject* QUNStabilityFactor::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNStabilityFactor(check) : nullptr;
}

void QUNStabilityFactor::InitCalcInfo() {
  if (GetFirstResultGenerator()) return;
  new QUNCalc_StabilityProfile(this);
  new QUNCalc_StabilityFactor(this);
}

// Returns the factor as the interpreter's text, not as a number, so the caller has to convert it
// if needed. It is empty when there is no check to ask.
std::string QUNStabilityFactor::GetCalcStabFactor() {
  std::string text;
  if (QUNWallCheck* c = GetQUNWallCheck()) c->Process("STABFACTOR_fai", text);
  return text;
}

// ---- QUNInsulationProfileProp -------------------------------------------------------------------

QUNInsulationProfileProp::QUNInsulationProfileProp(QUNWallCheck* check) : QUNInfoBase(check) {
  SetDesc("隔热型材截面信息计算");
  SetCalcDesc("确定是否计算隔热型材截面信息");
  // This class has no field table and publishes nothing itself here; its section is given the
  // prefix INSUPROP_ to name its values.
  if (!GetProfileBase()) new QUNProfileOfInsulation(this, "未定义隔热型材", "INSUPROP_");
  InitCalcInfo();
}

CbObject* QUNInsulationProfileProp::CreateMyObject(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new QUNInsulationProfileProp(check) : nullptr;
}

// True only while the check's runtime filter is exactly this class, so without a filter set to it,
// or without a check, the answer is 0.
int QUNInsulationProfileProp::IsTheRuntimeClass() const {
  const QUNWallCheck* check = GetQUNWallCheck();
  return check && check->GetRuntimeFilter() == IsA() ? 1 : 0;
}

void QUNInsulationProfileProp::InitCalcInfo() {
  // Steps are made once: for the upper, lower and middle parts, then the main one and the total.
  // They are created even for a section that is not thermally broken, and StepResultLines deals
  // with that case.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_InsulationProfilePropUp(this);
  new QUNCalc_InsulationProfilePropDown(this);
  new QUNCalc_InsulationProfilePropMid(this);
  new QUNCalc_InsulationProfilePropMain(this);
  new QUNCalc_InsulationProfilePropTotal(this);
}

// The flag is read from the section at each call, so replacing the section or changing its kind
// takes effect at once; no section counts as not insulating.
bool QUNInsulationProfileProp::IsInsulationItemWithInsulatingProfile() const {
  const QUNProfileBase* p = GetProfileBase();
  return p && p->GetBInsulation();
}

QUNStringArray QUNInsulationProfileProp::StepResultLines(QUNResultGenerator* step) {
  // For a section that is not thermally broken, each step shows one line telling the user so, and
  // the step's own results are not asked for.
  if (IsInsulationItemWithInsulatingProfile()) return step->ListedResult();
  QUNStringArray lines;
  lines.append("不是隔热型材,请检查");
  return lines;
}
