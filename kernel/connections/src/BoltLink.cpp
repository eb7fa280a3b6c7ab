/*
 * Keeps the input data of bolt group calculations that hang on a wall check: plate sizes, bolt
 * data, forces and materials, plus one bolt layout per group. Static field tables tie the members
 * to a format version, a published name and a publishing position, and a derived class adds rows
 * or adjusts inherited ones. A group built on a wall check gets its texts and layout first, then
 * publishes its values through Process_All, and only then attaches its calculation steps. Loading
 * goes through Serialize and SerializeRelations instead. QUNBoltAnchorNMV follows the same pattern
 * outside the QUNBoltLinkBase family, with pane descriptions and a drawing added.
 */
#include <calccore/QUNBoltLink.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/Steps.h>

#include <sketchlib/MaterialStrength.h>

#include <algorithm>

using calccore::Field;

// The three base classes use the plain runtime macro, while the concrete groups below use the
// _CREATABLE one, which goes with their CreateMyObject. The second argument names the parent
// class, so it has to follow the class hierarchy for the IsKindOf queries below to answer
// correctly.
QUN_IMPLEMENT_RUNTIME(QUNBoltLinkBase, QUNInfoBase)
QUN_IMPLEMENT_RUNTIME(QUNBoltLinkJLBase, QUNBoltLinkBase)
QUN_IMPLEMENT_RUNTIME(QUNBoltLinkLLBase, QUNBoltLinkBase)

namespace {

using BoltLayoutLink = calccore::LayoutLink<QUNBoltLinkBase, QUNBoltLayout>;

// The N-M-V groups publish neither lower plate nor the single-shear flag, though they store them
// (their Process_ members are empty).
template <class Group>
calccore::FieldDef<Group> NoLowerPlates(const char* row) {
  // The row is looked up by its field name in the base table ("BottomThickness"), not by its
  // published name ("BT"). Starting from the inherited row keeps its other settings, so only the
  // publishing behaviour differs in the derived group.
  return calccore::Inherited<Group>(row).BySetterOnly();
}

// Factory shared by the CreateMyObject functions. A group can only be built on a QUNWallCheck, so
// for a parent that does not cast to one nothing is constructed and the caller gets null, which it
// must be ready for.
template <class T>
CbObject* CreateOn(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new T(check) : nullptr;
}

}  // namespace

// ---- QUNBoltLinkBase

const calccore::FieldTable<QUNBoltLinkBase>& QUNBoltLinkBase::Fields() {
  using C = QUNBoltLinkBase;
  // Built once, on the first call, and shared by all objects, since the rows hold member pointers
  // and not values. PublishAt sets an order independent of the order of the rows: BT is 1, TT 2
  // and MT 3, though they stand far apart here. Derived tables continue the numbering with 10 to
  // 16, so BOLTM at 20 still comes last and 17 to 19 are free. A new row needs a position that no
  // base or derived row of the same group uses.
  static const calccore::FieldTable<C> table{
      Field("Width", &C::m_dWidth).Since(65).Publish("Width").PublishAt(7),
      Field("TopThickness", &C::m_dTopThickness).Since(65).Publish("TT").PublishAt(2),
      Field("SimpleShear", &C::m_nSimpleShear).Since(65).Publish("Simple").PublishAt(8).Range(0, 1, "单剪/双剪"),
      Field("MidThickness", &C::m_dMidThickness).Since(65).Publish("MT").PublishAt(3),
      Field("Length", &C::m_dLength).Since(65).Publish("Length").PublishAt(4),
      Field("ForceN", &C::m_dForceN).Since(65).Publish("ForceN").PublishAt(9),
      Field("D0", &C::m_dD0).Since(65).Publish("D0").PublishAt(5),
      Field("D", &C::m_dD).Since(65).Publish("D").PublishAt(6),
      Field("BottomThickness", &C::m_dBottomThickness).Since(65).Publish("BT").PublishAt(1),
      // The last of every group's data, after the forces the plate-joint groups publish with it.
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(291)
          .Publish("BOLTM")
          .PublishAt(20)
          .SelectsRow(calccore::RowList::kBoltMaterial, "螺栓材料"),
  };
  return table;
}

// Takes over from an existing group: the field values are copied, but the layout is the very
// object the other group holds, which is why the parameter is not const. Unlike construction on a
// wall check, no texts are set, nothing is published and no steps are attached here.
QUNBoltLinkBase::QUNBoltLinkBase(QUNBoltLinkBase* other) : QUNDesignObject(other) {
  CopyFields(*other);
  ReplaceConstructorInclude(other);
}

QUNBoltLinkBase::~QUNBoltLinkBase() { DestructorInclude(); }

// A group without a layout needs no test, because deleting a null pointer does nothing. Since the
// group deletes whatever m_pLayout points to, a layout must belong to one group at a time.
void QUNBoltLinkBase::DestructorInclude() { delete m_pLayout; }  // the layout unlinks itself

void QUNBoltLinkBase::ReplaceConstructorInclude(QUNBoltLinkBase* other) {
  // Links the existing layout instead of cloning it, so the bolt arrangement the user made carries
  // over. Without a layout in the source, this group stays without one too.
  if (other->m_pLayout) BoltLayoutLink::Link(this, other->m_pLayout);
}

void QUNBoltLinkBase::Serialize(CbArchive& ar) {
  QUNDesignObject::Serialize(ar);
  // Runs only when loading, and after the base class has done its reading, so it must stay behind
  // the call above. Saving leaves the object as it is.
  if (ar.IsLoading()) SerializeConstructorInclude();
}

void QUNBoltLinkBase::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNInfoBase::SerializeRelations(ar, table);
  // The 65 matches the Since(65) of the base fields: the layout relation is tied to the same
  // format version as the data it belongs to. The two numbers belong together.
  BoltLayoutLink::Serialize(ar, table, this, m_nFormatVersion, 65);
}

// Fills the list with the offered diameters as text, in ascending order from "1.6" to "48", and
// returns their count, 24. The second argument is ignored.
int QUNBoltLinkBase::GetBoltDiameterList(QUNStringArray& list, int) {
  static const char* const kDiameters[] = {"1.6", "2",  "2.5", "3",  "4",  "5",  "6",  "8",
                                           "10",  "12", "14",  "16", "18", "20", "22", "24",
                                           "27",  "30", "33",  "36", "39", "42", "45", "48"};
  // Emptied first, so that a list used again does not keep its old entries and the returned length
  // counts this table alone.
  list.setLogicalLength(0);
  for (const char* d : kDiameters) list.append(d);
  return list.length();
}

// These queries answer 1 or 0 through IsKindOf, so a class derived from the named one would count
// as well. QUNBoltLinkDblNMV is declared with QUNBoltLinkBase as its parent, not QUNBoltLinkNMV,
// so IsBoltLinkNMV gives 0 for it.
int QUNBoltLinkBase::IsBoltLinkJL_N() const { return IsKindOf(QUNBoltLinkJL_N::Desc()) ? 1 : 0; }
int QUNBoltLinkBase::IsBoltLinkJL_NM() const { return IsKindOf(QUNBoltLinkJL_NM::Desc()) ? 1 : 0; }
int QUNBoltLinkBase::IsBoltLinkLL_N() const { return IsKindOf(QUNBoltLinkLL_N::Desc()) ? 1 : 0; }
int QUNBoltLinkBase::IsBoltLinkLL_NM() const { return IsKindOf(QUNBoltLinkLL_NM::Desc()) ? 1 : 0; }
int QUNBoltLinkBase::IsBoltLinkNMV() const { return IsKindOf(QUNBoltLinkNMV::Desc()) ? 1 : 0; }

void QUNBoltLinkBase::AddBoltLayout(QUNBoltLayout* layout) { BoltLayoutLink::Link(this, layout); }
void QUNBoltLinkBase::RemoveBoltLayout(QUNBoltLayout* layout) {
  // A null layout, or one that belongs to another group, is left alone, so a stale pointer from a
  // caller cannot detach someone else's layout. The layout is only unlinked, not deleted, and the
  // caller has to see to it afterwards.
  if (layout && layout->GetBoltLinkBase() == this) BoltLayoutLink::Unlink(layout);
}
void QUNBoltLinkBase::ReplaceBoltLayout(QUNBoltLayout* oldLayout, QUNBoltLayout* newLayout) {
  // The old layout goes out before the new one comes in. In the reverse order, passing the same
  // layout twice would end with the group having none. An oldLayout that is not this group's is
  // skipped, and the new one is still linked.
  RemoveBoltLayout(oldLayout);
  AddBoltLayout(newLayout);
}

const calccore::FieldTable<QUNBoltLinkLLBase>& QUNBoltLinkLLBase::Fields() {
  // The shear force sits in this common base, so both LL groups have it without a row of their
  // own. Its position 10 follows ForceN at 9.
  static const calccore::FieldTable<QUNBoltLinkLLBase> table{
      Field("ForceV", &QUNBoltLinkLLBase::m_dForceV).Since(65).Publish("ForceV").PublishAt(10),
  };
  return table;
}

// ---- the concrete groups

#define QUN_BOLT_LINK_DEFINE(Class, Base, Prefix, Title)                                       \
  QUN_IMPLEMENT_RUNTIME_CREATABLE(Class, Base)                                                 \
  QUN_IMPLEMENT_REGISTRATION(Class)                                                            \
  CbObject* Class::CreateMyObject(CbObject* parent) { return CreateOn<Class>(parent); }        \
  std::string Class::GetPrefixText() const { return Prefix; }                                  \
  std::string Class::GetCalcTitle() const { return Title; }
// Each use supplies the runtime and registration code, the CreateMyObject factory, the name prefix
// and the title for one class. The last two groups share a title but not a prefix, so the prefix
// is what tells their published names apart.
QUN_BOLT_LINK_DEFINE(QUNBoltLinkJL_N, QUNBoltLinkJLBase, "BOLTLKJLN_", "轴力作用下的剪力螺栓群计算")
QUN_BOLT_LINK_DEFINE(QUNBoltLinkJL_NM, QUNBoltLinkJLBase, "BOLTLKJLNM_", "轴力弯矩作用下的剪力螺栓群计算")
QUN_BOLT_LINK_DEFINE(QUNBoltLinkLL_N, QUNBoltLinkLLBase, "BOLTLKLLN_", "轴力作用下的拉力螺栓群计算")
QUN_BOLT_LINK_DEFINE(QUNBoltLinkLL_NM, QUNBoltLinkLLBase, "BOLTLKLLNM_", "轴力弯矩作用下的拉力螺栓群计算")
QUN_BOLT_LINK_DEFINE(QUNBoltLinkNMV, QUNBoltLinkBase, "BOLTLKNMV_", "轴力剪力弯矩作用下的锚栓群计算")
QUN_BOLT_LINK_DEFINE(QUNBoltLinkDblNMV, QUNBoltLinkBase, "BOLTLKDNMV_", "轴力剪力弯矩作用下的锚栓群计算")
#undef QUN_BOLT_LINK_DEFINE

namespace {

// Steps: construction, texts, layout, publishing, steps.
template <class Group, class Layout>
void Construct(Group* g, const char* desc, const char* calcDesc) {
  // Called from the constructor of the concrete class, not from a base constructor: there the
  // object is already a full Group, so calls such as InitCalcInfo reach the version of that class.
  // From a base constructor they could not.
  g->SetDesc(desc);
  g->SetCalcDesc(calcDesc);
  // The new pointer is not kept here. The layout is handed the group and has to link itself to it,
  // and from then on the group's destructor deletes it. An existing layout is kept.
  if (!g->GetBoltLayout()) new Layout(g);
  g->Process_All();
  // Comes last, so that the steps are attached to a group whose layout exists and whose values
  // have been published.
  g->InitCalcInfo();
}

}  // namespace

// Shear-type under N.
const calccore::FieldTable<QUNBoltLinkJL_N>& QUNBoltLinkJL_N::Fields() {
  // No rows of its own: the normal force, the one load this group needs, is ForceN from the base
  // table.
  static const calccore::FieldTable<QUNBoltLinkJL_N> table{};
  return table;
}
// QUNDesignObject is named here although it is not the direct parent: as a virtual base it is
// initialised by the most derived class. A new concrete group has to pass its wall check on in the
// same way.
QUNBoltLinkJL_N::QUNBoltLinkJL_N(QUNWallCheck* check) : QUNDesignObject(check) {
  Construct<QUNBoltLinkJL_N, QUNBoltLayoutJL_N>(this, "剪力螺栓群计算(N)", "确定是否输出轴力作用下的剪力螺栓群计算");
}
void QUNBoltLinkJL_N::InitCalcInfo() {
  // One existing step is enough to skip the whole set, so a repeated call adds no duplicates. It
  // also means that a partly filled set is not completed. The steps are given the group in their
  // constructors, and no pointer is kept here.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_BoltLink_JLN(this);
  new QUNCalc_BoltLink_JLN1(this);
}

// Shear-type under N, V and M.
const calccore::FieldTable<QUNBoltLinkJL_NM>& QUNBoltLinkJL_NM::Fields() {
  using C = QUNBoltLinkJL_NM;
  // Both rows are needed because the JL groups, unlike the LL ones, get no ForceV from their
  // common base. The positions 10 and 11 are the same as in the other groups, directly after
  // ForceN at 9.
  static const calccore::FieldTable<C> table{
      Field("ForceV", &C::m_dForceV).Since(65).Publish("ForceV").PublishAt(10),
      Field("ForceM", &C::m_dForceM).Since(65).Publish("ForceM").PublishAt(11),
  };
  return table;
}
QUNBoltLinkJL_NM::QUNBoltLinkJL_NM(QUNWallCheck* check) : QUNDesignObject(check) {
  Construct<QUNBoltLinkJL_NM, QUNBoltLayoutJL_NM>(this, "剪力螺栓群计算(NM)",
                                                  "确定是否输出轴力弯矩作用下的剪力螺栓群计算");
}
void QUNBoltLinkJL_NM::InitCalcInfo() {
  // The same guard against attaching twice as in QUNBoltLinkJL_N, here for a single step.
  if (!GetFirstResultGenerator()) new QUNCalc_BoltLink_JLNM(this);
}

// Tension-type under N and V.
const calccore::FieldTable<QUNBoltLinkLL_N>& QUNBoltLinkLL_N::Fields() {
  // Empty although the group also works with a shear force: ForceV comes from QUNBoltLinkLLBase
  // and ForceN from QUNBoltLinkBase.
  static const calccore::FieldTable<QUNBoltLinkLL_N> table{};
  return table;
}
QUNBoltLinkLL_N::QUNBoltLinkLL_N(QUNWallCheck* check) : QUNDesignObject(check) {
  Construct<QUNBoltLinkLL_N, QUNBoltLayoutLL_N>(this, "拉力螺栓群计算(N)", "确定是否输出轴力作用下的拉力螺栓群计算");
}
void QUNBoltLinkLL_N::InitCalcInfo() {
  if (!GetFirstResultGenerator()) new QUNCalc_BoltLink_LLN(this);
}

// Tension-type under N, V and M.
const calccore::FieldTable<QUNBoltLinkLL_NM>& QUNBoltLinkLL_NM::Fields() {
  // Only the moment is added, since ForceV is inherited from QUNBoltLinkLLBase. A second ForceV
  // row here would collide with that one at position 10.
  static const calccore::FieldTable<QUNBoltLinkLL_NM> table{
      Field("ForceM", &QUNBoltLinkLL_NM::m_dForceM).Since(65).Publish("ForceM").PublishAt(11),
  };
  return table;
}
QUNBoltLinkLL_NM::QUNBoltLinkLL_NM(QUNWallCheck* check) : QUNDesignObject(check) {
  Construct<QUNBoltLinkLL_NM, QUNBoltLayoutLL_NM>(this, "拉力螺栓群计算(NM)",
                                                  "确定是否输出轴力弯矩作用下的拉力螺栓群计算");
}
void QUNBoltLinkLL_NM::InitCalcInfo() {
  if (!GetFirstResultGenerator()) new QUNCalc_BoltLink_LLNM(this);
}

// Anchor-bolt group under N, V and M.
const calccore::FieldTable<QUNBoltLinkNMV>& QUNBoltLinkNMV::Fields() {
  using C = QUNBoltLinkNMV;
  // The rows at the end restate inherited ones. ForceN is repeated only to get the
  // BeforeCalculation mark that ForceV and ForceM carry, so that the three forces are treated
  // alike, and it keeps its base name and position 9. For Nt, a 50 from a format 479 file counts
  // as not given and becomes 0, while a 50 from format 480 on is a real value.
  static const calccore::FieldTable<C> table{
      // 0: not given (the anchorage is not checked); files before 480 held 50 in its place.
      Field("Nt", &C::m_dNt).Since(65).Publish("NCT").PublishAt(13).NotGivenBefore(480, 50.0),
      Field("ForceV", &C::m_dForceV).Since(65).Publish("ForceV").PublishAt(10).BeforeCalculation(),
      Field("ForceM", &C::m_dForceM).Since(65).Publish("ForceM").PublishAt(11).BeforeCalculation(),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(65)
          .Publish("CLevel")
          .PublishAt(12)
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别"),
      NoLowerPlates<C>("BottomThickness"),
      NoLowerPlates<C>("MidThickness"),
      NoLowerPlates<C>("SimpleShear"),
      calccore::Inherited<C>("ForceN").BeforeCalculation(),
  };
  return table;
}
QUNBoltLinkNMV::QUNBoltLinkNMV(QUNWallCheck* check) : QUNDesignObject(check) {
  Construct<QUNBoltLinkNMV, QUNBoltLayoutNMV>(this, "剪拉螺栓群计算", "确定是否输出轴力剪力弯矩作用下的螺栓群计算");
}
void QUNBoltLinkNMV::InitCalcInfo() {
  // Both steps are attached together or not at all, so a second call cannot double them.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_BoltLink_NMV(this);
  new QUNCalc_BoltLink_NMV1(this);
}

void QUNBoltLinkNMV::GetConcreteLevelList(QUNStringArray& list) {
  // Whatever the caller had in the list is dropped, and only names from the shared concrete
  // strength table remain.
  list.setLogicalLength(0);
  g_ConcreteStrength.GetNameList(list);
}

// The same under two sets of forces.
const calccore::FieldTable<QUNBoltLinkDblNMV>& QUNBoltLinkDblNMV::Fields() {
  using C = QUNBoltLinkDblNMV;
  // The second set of forces, ForceNF, ForceVF and ForceMF, takes positions 14 to 16, after the
  // first set at 9 to 11 and the concrete and pull-out values at 12 and 13. The group's own rows
  // start at format 209, while the inherited ones keep the 65 of the base table.
  static const calccore::FieldTable<C> table{
      Field("Nt", &C::m_dNt).Since(209).Publish("NCT").PublishAt(13).NotGivenBefore(480, 50.0),
      Field("ForceV", &C::m_dForceV).Since(209).Publish("ForceV").PublishAt(10).BeforeCalculation(),
      Field("ForceM", &C::m_dForceM).Since(209).Publish("ForceM").PublishAt(11).BeforeCalculation(),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(209)
          .Publish("CLevel")
          .PublishAt(12)
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别"),
      Field("ForceNF", &C::m_dForceNF).Since(209).Publish("ForceNF").PublishAt(14).BeforeCalculation(),
      Field("ForceVF", &C::m_dForceVF).Since(209).Publish("ForceVF").PublishAt(15).BeforeCalculation(),
      Field("ForceMF", &C::m_dForceMF).Since(209).Publish("ForceMF").PublishAt(16).BeforeCalculation(),
      NoLowerPlates<C>("BottomThickness"),
      NoLowerPlates<C>("MidThickness"),
      NoLowerPlates<C>("SimpleShear"),
      calccore::Inherited<C>("ForceN").BeforeCalculation(),
  };
  return table;
}
QUNBoltLinkDblNMV::QUNBoltLinkDblNMV(QUNWallCheck* check) : QUNDesignObject(check) {
  Construct<QUNBoltLinkDblNMV, QUNBoltLayoutDblNMV>(this, "剪拉螺栓群计算",
                                                    "确定是否输出轴力剪力弯矩作用下的螺栓群计算");
}
void QUNBoltLinkDblNMV::InitCalcInfo() {
  // One guard covers all three steps, so adding a step here does not reach a group that already
  // has any.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_BoltLink_DbNMVP(this);
  new QUNCalc_BoltLink_DbNMVN(this);
  new QUNCalc_BoltLink_DbNMV1(this);
}

// ---- QUNBoltAnchorNMV

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNBoltAnchorNMV, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNBoltAnchorNMV)

namespace {
using AnchorLayoutLink = calccore::LayoutLink<QUNBoltAnchorNMV, QUNBoltAnchorLayoutNMV>;
}

const calccore::FieldTable<QUNBoltAnchorNMV>& QUNBoltAnchorNMV::Fields() {
  using C = QUNBoltAnchorNMV;
  using calccore::Rule;
  // Group titles used by several pane rows, kept in one place so that their spelling cannot differ
  // between rows. They point to string literals, which live as long as the program, so the static
  // table can hold on to them.
  constexpr const char* kBolt = "锚栓特性";
  constexpr const char* kPlace = "安装及锚栓排布";
  constexpr const char* kNeeded = "相关必需信息";
  // This class does not share the QUNBoltLinkBase table, so even Width and D are declared anew,
  // with format 126 and their own positions, 1 to 15 without a gap. Pane ids must stay unique, and
  // the at values run in blocks by group: 10 and 20 for the bolt, 110 and 120 for the plate and
  // concrete, 210 to 250 for the placing, 310 for the pull-out. E1 can be edited only when
  // AnchorFixedMode is 1 or 2. Pane members have to be named in their declared order, as C++
  // requires of designated initialisers.
  static const calccore::FieldTable<C> table{
      Field("Width", &C::m_dWidth)
          .Since(126)
          .Publish("Width")
          .PublishAt(5)
          .Pane({.id = 103,
                 .group = kPlace,
                 .at = 220,
                 .label = "底板宽度(mm)",
                 .unit = "mm",
                 .describe = "锚栓排布板宽度",
                 .rule = Rule::AtLeast(50)}),
      Field("TopThickness", &C::m_dTopThickness)
          .Since(126)
          .Publish("TT")
          .PublishAt(1)
          .Pane({.id = 104,
                 .group = "受力及连接板特性",
                 .at = 110,
                 .label = "埋板厚(mm)",
                 .unit = "mm",
                 .describe = "锚栓连接埋板厚度",
                 .rule = Rule::AtLeast(5)}),
      // The tested pull-out force bounds the most loaded bolt's tension (the book's 锚栓拉拔承载力).
      // 0: no test value was given, and the pull-out is not checked (files before 480 held the
      // program's 50 kN in its place).
      Field("Nt", &C::m_dNt)
          .Since(126)
          .Publish("NCT")
          .PublishAt(7)
          .NotGivenBefore(480, 50.0)
          .Pane({.id = 110,
                 .group = "锚栓拉拔承载力",
                 .at = 310,
                 .label = "试验拉拔力(kN)",
                 .unit = "kN",
                 .describe = "锚栓实际拉拔力大小(kN)",
                 .rule = Rule::AtLeast(1)}),
      Field("Length", &C::m_dLength)
          .Since(126)
          .Publish("Length")
          .PublishAt(2)
          .Pane({.id = 102,
                 .group = kPlace,
                 .at = 210,
                 .label = "底板长度(mm)",
                 .unit = "mm",
                 .describe = "锚栓排布板长度",
                 .rule = Rule::AtLeast(50)}),
      Field("E2", &C::m_dE2)
          .Since(126)
          .Publish("em2")
          .PublishAt(9)
          .Pane({.id = 114,
                 .group = kPlace,
                 .at = 250,
                 .label = "作用点到混凝土面距离e2(mm)",
                 .unit = "mm",
                 .describe = "作用点到混凝土面距离e2(mm)",
                 .rule = Rule::NonNegative()}),
      Field("E1", &C::m_dE1)
          .Since(126)
          .Publish("em1")
          .PublishAt(8)
          .Pane({.id = 113,
                 .group = kPlace,
                 .at = 240,
                 .label = "作用点到埋板中心距离e1(mm)",
                 .unit = "mm",
                 .describe = "作用点到埋板中心距离e1(mm)",
                 .rule = Rule::NonNegative(),
                 .enabled = [](const C& o) { return o.m_nAnchorFixedMode != 0; }}),
      Field("D0", &C::m_dD0)
          .Since(126)
          .Publish("D0")
          .PublishAt(3)
          .Pane({.id = 109,
                 .group = kBolt,
                 .at = 20,
                 .label = "锚栓孔径",
                 .unit = "mm",
                 .describe = "锚板上锚栓孔径大小",
                 .rule = Rule::AtLeast(3)}),
      // The kernel's bolt diameters offered; a typed one is taken too.
      Field("D", &C::m_dD)
          .Since(126)
          .Publish("D")
          .PublishAt(4)
          .Pane({.id = 101,
                 .group = kBolt,
                 .at = 10,
                 .label = "锚栓直径",
                 .unit = "mm",
                 .describe = "锚栓直径大小",
                 .choices = {.table = calccore::kBoltDiameterList},
                 .typing = true,
                 .rule = Rule::AtLeast(3)}),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(126)
          .Publish("CLevel")
          .PublishAt(6)
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别")
          .Pane({.id = 108,
                 .group = "受力及连接板特性",
                 .at = 120,
                 .label = "混凝土级别",
                 .describe = "底部混凝土级别",
                 .choices = {.table = calccore::kConcreteList}}),
      Field("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(126).Publish("TYPE").PublishAt(10).Range(0, 2, "安装位置"),
      Field("BoltMaterial", &C::m_strBoltMaterial)
          .Since(291)
          .Publish("BOLTM")
          .PublishAt(11)
          .SelectsRow(calccore::RowList::kBoltMaterial, "螺栓材料"),
      // Published in N·mm: the value is kept in kN·m.
      Field("ForceT", &C::m_dForceT)
          .Since(456)
          .PublishWith([](C& o, const calccore::StatementSink& run) {
            // 1 kN·m is 1000 N times 1000 mm, hence the factor 1000000: a stored 2.5 goes out as
            // 2500000. Only the published number is converted, m_dForceT stays in kN·m. The prefix
            // is added by hand, as this row writes its own assignment.
            run(calccore::Assignment::Number("", o.GetPrefixText() + "FORCET", o.m_dForceT * 1000000));
          })
          .PublishAt(12),
      // Where the wall's schema brings no mullion reactions (独立计算条目) the forces are the user's.
      Field("ForceNv", &C::m_dForceNv)
          .Since(479)
          .Publish("Nv")
          .PublishAt(13)
          .Pane(
              calccore::OwnLoad<C>(115, kNeeded, 1, "竖向集中力(kN)", "kN", "作用于锚板的竖向集中力(剪力)设计值(kN)")),
      Field("ForceQv", &C::m_dForceQv)
          .Since(479)
          .Publish("Qv")
          .PublishAt(14)
          .Pane(calccore::OwnLoad<C>(116, kNeeded, 2, "水平集中力(kN)", "kN",
                                     "垂直于锚板的水平集中力(法向力)设计值(kN)")),
      // γ0 goes with the mullion's reactions: the framed wall binds it to the load object's.
      calccore::Published<C>(
          "Importance",
          [](C& o, const calccore::StatementSink& run) { QUNLoadInfo::PublishOwnLoadsImportance(o, run); })
          .PublishAt(15),
  };
  return table;
}

QUNBoltAnchorNMV::QUNBoltAnchorNMV(QUNWallCheck* check) : QUNDesignObject(check) {
  // Has to come before the test of m_pLayout below, which reads a member of this object.
  ConstructorInclude();
  SetDesc("对穿锚栓信息");
  SetCalcDesc("确定是否计算校核点的对穿锚栓相关强度");
  // The same order as in Construct, with a drawing added: layout and drawing are created only
  // where none exists, then the values are published, and the steps come last.
  if (!m_pLayout) new QUNBoltAnchorLayoutNMV(this);
  if (!GetDrawing1()) new QUNBoltAnchorDrawing(this);
  Process_All();
  InitCalcInfo();
}

// As with the bolt links, the values are copied and the source's own layout is linked, not a
// duplicate. No drawing or steps are created here.
QUNBoltAnchorNMV::QUNBoltAnchorNMV(QUNBoltAnchorNMV* other) : QUNDesignObject(other) {
  CopyFields(*other);
  ReplaceConstructorInclude(other);
}

QUNBoltAnchorNMV::~QUNBoltAnchorNMV() { DestructorInclude(); }

void QUNBoltAnchorNMV::DestructorInclude() { delete m_pLayout; }

void QUNBoltAnchorNMV::ReplaceConstructorInclude(QUNBoltAnchorNMV* other) {
  if (other->m_pLayout) AnchorLayoutLink::Link(this, other->m_pLayout);
}

CbObject* QUNBoltAnchorNMV::CreateMyObject(CbObject* parent) { return CreateOn<QUNBoltAnchorNMV>(parent); }

void QUNBoltAnchorNMV::InitCalcInfo() {
  // Force, strength and final steps are created as one set in this order, and none is added when
  // the object already has a step.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_BoltAnchorForce(this);
  new QUNCalc_BoltAnchorNMV(this);
  new QUNCalc_BoltAnchorCalOK(this);
}

void QUNBoltAnchorNMV::Serialize(CbArchive& ar) {
  QUNDesignObject::Serialize(ar);
  if (ar.IsLoading()) SerializeConstructorInclude();
}

void QUNBoltAnchorNMV::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNInfoBase::SerializeRelations(ar, table);
  // The 126 matches the Since(126) of this class's first fields, so the layout relation and the
  // plate data start at the same format version.
  AnchorLayoutLink::Serialize(ar, table, this, m_nFormatVersion, 126);
}

// The layout stays as the user set it: a plate size it no longer fits on is refused before it
// gets here (QUNGridLayout::Misfit), rather than the layout being lost.
void QUNBoltAnchorNMV::SetWidth(double v) {
  // Stored before Process_Width is called, because that call takes no argument and can only work
  // from the member.
  m_dWidth = v;
  Process_Width();
}

void QUNBoltAnchorNMV::SetLength(double v) {
  m_dLength = v;
  Process_Length();
}

void QUNBoltAnchorNMV::AddBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* layout) { AnchorLayoutLink::Link(this, layout); }
void QUNBoltAnchorNMV::RemoveBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* layout) {
  // Only this anchor's own layout is unlinked, and it is not deleted here. Null and foreign
  // layouts are ignored.
  if (layout && layout->GetBoltAnchorNMV() == this) AnchorLayoutLink::Unlink(layout);
}
void QUNBoltAnchorNMV::ReplaceBoltAnchorLayoutNMV(QUNBoltAnchorLayoutNMV* oldLayout,
                                                  QUNBoltAnchorLayoutNMV* newLayout) {
  // Unlinking first keeps the single layout slot right even when both arguments are the same
  // layout: it is detached and then linked again.
  RemoveBoltAnchorLayoutNMV(oldLayout);
  AddBoltAnchorLayoutNMV(newLayout);
}
