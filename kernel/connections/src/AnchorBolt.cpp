/*
 * Implements three post-installed anchor objects, the bonded rebar, the chemical anchor and the
 * expansion anchor, along with the free bolt layouts that place the bolts on a plate. Each
 * object's field table ties a member to its file version, its published variable and its pane
 * item. Constructing an object on a check sets its values, makes layout and drawing, publishes the
 * fields and then creates the calculation steps. The layout reads the plate size from its owner,
 * so that size must be set before the layout is made. An owner and its layout point at each other,
 * and the owner deletes the layout.
 */
#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNScrewLinkInfo.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/Statement.h>
#include <calccore/Steps.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

// A field of a class whose member lives in a base (the shared anchor data).
template <class C, class T, class B>
calccore::FieldDef<C> F(const char* name, T B::*member) {
  // For a member declared in a base, the expression &C::member has the type T B::*, not T C::*.
  // The cast widens it to the derived class, which the language allows for an unambiguous,
  // non-virtual base.
  return calccore::FieldDef<C>(name, static_cast<T C::*>(member));
}

// Shared body of the CreateMyObject factories. A parent that is not a wall check yields null
// instead of an object, so callers have to test the result.
template <class T>
CbObject* CreateOn(CbObject* parent) {
  QUNWallCheck* check = QUNWallCheck::Cast(parent);
  return check ? new T(check) : nullptr;
}

// "name=%.3f" of a torque kept in kN·m, published in N·mm.
calccore::Assignment Torque(std::string_view prefix, std::string_view name, double kNm) {
  // One kN·m is 1,000,000 N·mm, so a torque of 2.5 is published as 2500000.000. The member itself
  // stays in kN·m.
  return calccore::Assignment::Fixed(prefix, name, kNm * 1000000, 3);
}

// The pull-out test force: the value text with its unit.
std::string TestForce(QUNInfoBase& o, const std::string& variable) {
  // Without a check the value stays empty and the result is the bare unit, kN. Callers get text in
  // either case, not an error.
  std::string value;
  if (QUNWallCheck* c = o.GetQUNWallCheck()) c->Process(variable, value);
  return value + "kN";
}

}  // namespace

namespace calccore {
// The pane builds its choice list from this function with 0, 1 and 2 in that order, and the field
// tables publish the same text beside the number. What the user picks and what is printed
// therefore agree as long as both keep using it.
const char* SideConcreteText(int type) {
  static const char* const kTexts[] = {"边缘为无筋的开裂混凝土", "边缘配有ф≥12mm直筋的开裂混凝土",
                                       "未裂混凝土,或边缘配有ф≥12mm直筋及а≤100mm箍筋的开裂混凝土"};
  // An index outside 0 to 2 gives an empty text, so the result is never null and can be passed on
  // as a string.
  return type >= 0 && type < 3 ? kTexts[type] : "";
}
}  // namespace calccore

// ---- the pane items of the bonded rebar and the two anchors: the same items, named for each
// object, by the data ids of calccore::BondedItems.
namespace {
using Ids = calccore::BondedItems;
namespace bonded {

// How each object names itself in its items.
struct Nouns {
  bool rebar;             // the rebar's diameter comes first, an anchor's after its kind
  const char* forces;     // the forces' group
  const char* group;      // the forces' owner ("化学植筋群")
  const char* what;       // "化学植筋", "锚栓"
  const char* rod;        // "植筋", "锚栓"
  const char* plate;      // what the plate's size items name
  const char* thickness;  // what the plate's thickness item names
  const char* strength;   // the verdicts' group
  const char* grade;      // the grade's label
  const char* grades;     // and its list
  const char* concretes;  // the concrete grades the calculation finds
};
// The values are matched to the members of Nouns purely by position. Nearly all are plain C
// strings, so a member inserted in the middle would shift the rest without a compile error. Of the
// three sets only this one has rebar set, and it takes its own grade and concrete lists.
const Nouns kRebar{true,
                   "植筋受力",
                   "化学植筋群",
                   "化学植筋",
                   "植筋",
                   "植筋",
                   "化学植筋",
                   "化学植筋强度",
                   "化学植筋类别",
                   calccore::kRodOrRebarList,
                   calccore::kBondConcreteList};
// Shares its grade and concrete lists with the expansion anchor. The wording differs only for the
// force group, the plate, its thickness and the strength group.
const Nouns kChemAnchor{false,
                        "化学锚栓受力",
                        "锚栓群",
                        "锚栓",
                        "锚栓",
                        "化学锚栓",
                        "化学锚栓",
                        "化学锚栓强度",
                        "锚栓级别",
                        calccore::kAnchorList,
                        calccore::kConcreteList};
// Uses the general anchor noun for the plate and its thickness too, where the chemical anchor
// names its kind.
const Nouns kExpandAnchor{false,
                          "锚栓受力",
                          "锚栓群",
                          "锚栓",
                          "锚栓",
                          "锚栓",
                          "锚栓",
                          "锚栓强度",
                          "锚栓级别",
                          calccore::kAnchorList,
                          calccore::kConcreteList};

// The texts composed from the nouns live as long as the tables that point at them.
const char* Kept(std::string text) {
  // A deque leaves its existing elements in place when one is appended, so a pointer handed out
  // earlier stays valid. In a vector, growth would move the strings and leave short ones with
  // dangling pointers. Entries are neither shared nor removed, which suits tables that are built
  // once.
  static std::deque<std::string> kept;
  return kept.emplace_back(std::move(text)).c_str();
}

// A bound refused with its unit where the item shows none beside its value.
template <class C>
std::function<std::string(const C&, double)> Bound(calccore::Rule rule, const char* unit) {
  // An empty string means that the value is accepted; otherwise the text of the rule is returned
  // with the unit. With AtLeast(3) and mm, 3 passes and 2 is refused. The lambda keeps the unit as
  // a pointer, so it must be a literal or something that lives as long.
  return [rule, unit](const C&, double v) { return rule.Holds(v) ? std::string() : rule.Text(unit); };
}

}  // namespace bonded

// Builds the pane item for one data id, worded with the nouns of the object. The position numbers
// run by group: forces from 10, the rod from 100, the plate from 200, the location from 300, edges
// and reinforcement from 410, and the safety factor at 600. New items should keep to the range of
// their group.
template <class C>
calccore::Pane<C> BondedPane(std::uintptr_t id, const bonded::Nouns& n) {
  using calccore::Rule;
  using namespace bonded;
  // Held as std::string so that the labels below can be joined with +. Every joined text must pass
  // through Kept before its pointer is stored, because these locals end with the call.
  const std::string what = n.what, rod = n.rod;
  constexpr const char* kRods = "锚栓特性";
  constexpr const char* kPlate = "排布特性";
  constexpr const char* kPlace = "安装位置特性";
  constexpr const char* kOther = "受力及其它特性";
  const char* rods = n.rebar ? "植筋特性" : kRods;
  // Common form of the four force items. It captures by reference, which is sound because it is
  // called only inside this function and is not stored in the item.
  auto force = [&](int at, const char* label, const char* unit, const char* says) {
    calccore::Pane<C> p{.id = id,
                        .group = n.forces,
                        .at = at,
                        .label = label,
                        .unit = unit,
                        .describe = Kept(std::string("组合荷载作用下") + n.group + "所受" + says)};
    // The forces of a limited schema are the check point's; the torque is always the object's.
    if (id != Ids::kForceT) p.shown = &QUNInfoBase::LoadsTyped;
    return p;
  };
  // Common form of the millimetre items. The label is stored as a bare pointer and must be a
  // literal or a Kept text, while the description is copied here. Without a rule argument the item
  // gets a default Rule.
  auto mm = [&](const char* group, int at, const char* label, const std::string& describe, Rule rule = {}) {
    return calccore::Pane<C>{
        .id = id, .group = group, .at = at, .label = label, .unit = "mm", .describe = Kept(describe), .rule = rule};
  };
  switch (id) {
    case Ids::kForceN: return force(10, "剪力(kN)", "kN", "剪力大小(kN)");
    case Ids::kForceV: return force(20, "轴力(kN)", "kN", "轴力大小(kN)");
    case Ids::kForceM: return force(30, "弯矩(kN.m)", "kN.m", "弯矩大小(kN.m)");
    case Ids::kForceT: return force(40, "扭矩(kN.m)", "kN.m", "扭矩大小(kN.m)");
    // The rebar's diameter stands at 100, the head of its group. An anchor's stands at 115, behind
    // the anchor kind at 100 and the linked structure at 110.
    case Ids::kD:
      // The diameters offered; a typed one is taken too.
      return {.id = id,
              .group = rods,
              .at = n.rebar ? 100 : 115,
              .label = Kept(rod + "直径"),
              .describe = Kept(what + "直径大小"),
              .choices = {.fixed = {"6", "8", "10", "12", "14", "16", "18", "20", "22", "25", "28", "32", "36", "40",
                                    "50"}},
              .typing = true,
              .check = Bound<C>(Rule::AtLeast(3), "mm")};
    case Ids::kLinked:
      return {.id = id,
              .group = rods,
              .at = 110,
              .label = "连接结构类别",
              .describe = "锚栓连接结构类别",
              .choices = {.fixed = {"非结构构件", "结构构件"}},
              .typing = true};
    // This item sets no unit of its own, so its lower limit goes through Bound, which adds mm to
    // the refusal. The plate sizes below set a unit and can use a plain rule.
    case Ids::kDf:
      return {.id = id,
              .group = rods,
              .at = 130,
              .label = Kept(rod + "孔径"),
              .describe = Kept(what + "底板开孔径大小"),
              .check = Bound<C>(Rule::AtLeast(3), "mm")};
    case Ids::kDH:
      return {.id = id, .group = rods, .at = 140, .label = "砼孔径", .describe = Kept(rod + "在砼中孔径大小")};
    // The list of grades depends on the object: rod or rebar grades for the bonded rebar, anchor
    // grades for the other two. The table fields apply a matching row list to the stored value.
    case Ids::kGrade:
      return {
          .id = id, .group = rods, .at = 150, .label = n.grade, .describe = n.grade, .choices = {.table = n.grades}};
    case Ids::kHef: return mm(rods, 160, "有效锚固深度(mm)", what + "有效锚固深度");
    // The label contains the rod's noun, so it is a joined text and needs Kept, unlike the literal
    // label of the item before it.
    case Ids::kLf: return mm(rods, 170, Kept(rod + "有效长度(mm)"), "在剪切荷载作用下" + rod + "的有效长度");
    // A plate side must be at least 50 mm, the same distance that ResetInfo keeps between an outer
    // bolt and the edge of the plate.
    case Ids::kLength:
      return mm(kPlate, 200, "底板长度(mm)", std::string(n.plate) + "排布底部钢板长度", Rule::AtLeast(50));
    case Ids::kWidth:
      return mm(kPlate, 210, "底板高度(mm)", std::string(n.plate) + "排布底部钢板高度", Rule::AtLeast(50));
    case Ids::kBoardThickness:
      return mm(kPlate, 220, "底板厚(mm)", std::string(n.thickness) + "连接底板厚度", Rule::AtLeast(5));
    // The rebar offers only the concrete grades in the bond list, while both anchors use the
    // general list.
    case Ids::kConcrete:
      return {.id = id,
              .group = kPlace,
              .at = 300,
              .label = "混凝土级别",
              .describe = "底部混凝土级别",
              .choices = {.table = n.concretes}};
    case Ids::kOpenState:
      return {.id = id,
              .group = kPlace,
              .at = 310,
              .label = "混凝土状态",
              .describe = "底部混凝土状态",
              .choices = {.fixed = {"未开裂混凝土", "开裂混凝土"}}};
    case Ids::kH: return mm(kPlace, 320, "砼基材厚度(mm)", "砼基材厚度");
    // The predicate reads the installation mode from the object each time it is asked, so the item
    // follows a change of mode. Each class given to this template must therefore provide
    // GetAnchorFixedMode, even if its table does not use this id.
    case Ids::kE1: {
      auto p = mm(kPlace, 340, "作用点到埋板中心距离e1(mm)", "作用点到埋板中心距离e1(mm)", Rule::NonNegative());
      // e1 counts only off the side of the structure.
      p.enabled = [](const C& o) { return o.GetAnchorFixedMode() != 0; };
      return p;
    }
    case Ids::kE2:
      return mm(kPlace, 350, "作用点到混凝土面距离e2(mm)", "作用点到混凝土面距离e2(mm)", Rule::NonNegative());
    // The adhesive's product name, as its maker gives it: the book prints it, no table lists it (the
    // structural sealants are no anchoring adhesive).
    case Ids::kGlue: return {.id = id, .group = kPlace, .at = 370, .label = "锚固胶", .describe = "锚固胶类型"};
    // The four edges go round the plate from the left: C1 left, C2 below, C3 right and C4 above.
    // Swapping two of the descriptions would make users enter distances for the wrong edge.
    case Ids::kC1: return mm(kOther, 410, "边距C1(mm)", what + "与混凝土基材边缘距离(水平左)");
    case Ids::kC2: return mm(kOther, 420, "边距C2(mm)", what + "与混凝土基材边缘距离(竖向下)");
    case Ids::kC3: return mm(kOther, 430, "边距C3(mm)", what + "与混凝土基材边缘距离(水平右)");
    case Ids::kC4: return mm(kOther, 440, "边距C4(mm)", what + "与混凝土基材边缘距离(竖向上)");
    case Ids::kEv: return mm(kOther, 450, "剪心距离(mm)", "剪力合力点至受剪" + rod + "重心的距离");
    // The wording is fixed to the rebar because only the table of QUNChemicalBolt asks for this
    // item and the next one.
    case Ids::kNx:
      return {.id = id, .group = kOther, .at = 460, .label = "X向剪力筋数", .describe = "承受X方向剪力的化学植筋数量"};
    case Ids::kNy:
      return {.id = id, .group = kOther, .at = 470, .label = "Y向剪力筋数", .describe = "承受Y方向剪力的化学植筋数量"};
    // Both ends of 0 to 180 are accepted. The degree sign is passed to Bound because the item
    // shows no unit beside its value.
    case Ids::kAngle:
      return {.id = id,
              .group = kOther,
              .at = 480,
              .label = "剪力角度",
              .describe = "剪力与垂直于构件自由边方向轴线的夹角",
              .check = Bound<C>(Rule::Between(0, 180), "°")};
    case Ids::kOrientationS2:
      return {.id = id,
              .group = kOther,
              .at = 490,
              .label = "参数S2的方向",
              .describe = "参数S2的取向:沿底板长度方向或沿底板宽度方向",
              .choices = {.fixed = {"沿底板长度方向", "沿底板宽度方向"}}};
    case Ids::kSideConcrete:
      return {.id = id,
              .group = kOther,
              .at = 500,
              .label = "边缘配筋类别",
              .describe = "混凝土以及边缘配筋类别",
              .choices = {.fixed = {calccore::SideConcreteText(0), calccore::SideConcreteText(1),
                                    calccore::SideConcreteText(2)}}};
    // The three choices match the 0 to 2 range that the field tables set for this value, so a
    // fourth choice means changing the range there too.
    case Ids::kAreaRein:
      return {.id = id,
              .group = kOther,
              .at = 510,
              .label = "锚固区配筋类别",
              .describe = "锚固区配筋类别",
              .choices = {.fixed = {"锚固区钢筋间距s≥150mm", "锚固区d≤10mm,钢筋间距s≥100mm", "其它情况"}}};
    // The factor has no unit, so a plain rule is enough and Bound is not needed.
    case Ids::kSafeRatio:
      return {.id = id,
              .group = n.strength,
              .at = 600,
              .label = "拉拔安全系数",
              .describe = "拉拔试验安全系数",
              .rule = Rule::AtLeast(1)};
    // The chemical anchor's kind, a row of 化学锚栓类别表: its bond strength is the one the checks take.
    case Ids::kAnchorType:
      return {.id = id,
              .group = kRods,
              .at = 100,
              .label = "锚栓类别",
              .describe = "锚栓类别",
              .choices = {.table = calccore::kChemAnchorList}};
    // An id without a case fails loudly when a field table is first built, that is, on the first
    // call of Fields() for that class. The id is put in the message so that the missing case can
    // be found.
    default: throw std::logic_error("no bonded anchor item " + std::to_string(id));
  }
}

}  // namespace

// ---- free layouts

template <class Owner, class Self>
QUNFreeBoltLayout<Owner, Self>::QUNFreeBoltLayout(Owner* owner, const std::string& name)
    : QUNWallContextObject(owner ? owner->GetQUNWallContext() : nullptr), m_strName(name) {
  // The owner is linked back by the leaf's constructor: only there is this object a Self.
  m_pOwner = owner;
  // The owner must already be set here, since ResetInfo and Process_All both reach the plate and
  // the check through it. Without an owner both return at once and the layout stays empty.
  if (m_adPositionX.length() == 0) ResetInfo();
  Process_All();
}

// Copies the bolts, flags, force points and name, but not the owner pointer. An owner holds one
// layout, so the link is handed over separately by ReplaceConstructorInclude once the object is
// complete.
template <class Owner, class Self>
QUNFreeBoltLayout<Owner, Self>::QUNFreeBoltLayout(Self* other)
    : m_adPositionX(other->m_adPositionX),
      m_adPositionY(other->m_adPositionY),
      m_strName(other->m_strName),
      m_dForceVPosX(other->m_dForceVPosX),
      m_dForceVPosY(other->m_dForceVPosY),
      m_dForceNPosX(other->m_dForceNPosX),
      m_dForceNPosY(other->m_dForceNPosY),
      m_anLoadVX(other->m_anLoadVX),
      m_anLoadVY(other->m_anLoadVY) {}  // the leaf's constructor takes the owner over

// The leaf part is gone by now, so this is no longer a Self: the owner is let go through the
// base part.
template <class Owner, class Self>
QUNFreeBoltLayout<Owner, Self>::~QUNFreeBoltLayout() {
  Link::ReleasePart(this);
}
template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ConstructorInclude(Owner* owner) {
  // Uses self(), so it may be called only when the leaf part exists, which means from the leaf's
  // constructor and not from this base's.
  Link::Link(owner, self());
}
template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::DestructorInclude() {
  // Needs the leaf part still alive, as self() is used here as well. The base destructor runs too
  // late for this call and releases the link by another route.
  Link::Unlink(self());
}
template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ReplaceConstructorInclude(Self* other) {
  // Puts this object in the place of the other one in the owner's link. The new layout comes first
  // and the old one second; reversing them would turn the transfer round.
  Link::TakeOver(self(), other);
}

template <class Owner, class Self>
bool QUNFreeBoltLayout<Owner, Self>::GetPlate(double& length, double& width) const {
  // Without an owner both outputs are left untouched, so callers must test the result before they
  // use the sizes.
  if (!m_pOwner) return false;
  length = m_pOwner->GetLength();
  width = m_pOwner->GetWidth();
  return true;
}

template <class Owner, class Self>
QUNWallCheck* QUNFreeBoltLayout<Owner, Self>::LoadPublishingCheck() const {
  return m_pOwner ? m_pOwner->GetQUNWallCheck() : nullptr;
}

template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::Process_All() {
  QUNWallCheck* check = m_pOwner ? m_pOwner->GetQUNWallCheck() : nullptr;
  // Nothing can be published without a check, so a layout that is not yet linked passes through
  // here silently and needs another call later.
  if (!check) return;
  // NAME=[[x...],[y...],[vx...],[vy...],[xV,yV],[xN,yN]], the numbers as "%g" writes them and the
  // flags as "%d" does: typed, so that the statement is written only where it must run.
  const auto numbers = [](const QUNDoubleArray& list) {
    return calccore::ListItem::Numbers({list.asArrayPtr(), static_cast<std::size_t>(list.length())});
  };
  const auto flags = [](const QUNIntArray& list) {
    return calccore::ListItem::Integers({list.asArrayPtr(), static_cast<std::size_t>(list.length())});
  };
  const double forceV[] = {m_dForceVPosX, m_dForceVPosY}, forceN[] = {m_dForceNPosX, m_dForceNPosY};
  // The order of the six lists is the format of the statement, and readers find each list by its
  // position. For a fresh layout on a 250 by 250 plate they are [50,200,50,200], [50,50,200,200],
  // two lists of four ones, and [125,125] twice.
  const calccore::ListItem items[] = {numbers(m_adPositionX),
                                      numbers(m_adPositionY),
                                      flags(m_anLoadVX),
                                      flags(m_anLoadVY),
                                      calccore::ListItem::Numbers(forceV),
                                      calccore::ListItem::Numbers(forceN)};
  // The prefix is empty because m_strName is already the whole variable name.
  check->Process(calccore::Assignment::Lists("", m_strName, items));
}

template <class Owner, class Self>
std::string QUNFreeBoltLayout<Owner, Self>::GetDescString() const {
  char text[128];
  std::snprintf(text, sizeof text, "共%d个,X方向承受剪力数目%d,Y方向承受剪力数目%d", m_adPositionX.length(),
                m_anLoadVX.length(), m_anLoadVY.length());
  return text;
}

template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ResetInfo() {
  double l = 0, w = 0;
  // Returns before anything is cleared, so a layout without an owner keeps the bolts it has.
  if (!GetPlate(l, w)) return;
  // All four lists are emptied together. Entry i of each list describes bolt i, so they must
  // always have the same length.
  m_adPositionX.setLogicalLength(0);
  m_adPositionY.setLogicalLength(0);
  m_anLoadVX.setLogicalLength(0);
  m_anLoadVY.setLogicalLength(0);
  // A screw layout starts from one screw at the centre whatever the plate size.
  constexpr bool oneCentred = requires { Self::kOneCentred; };
  // Four corner bolts sit 50 mm in from the edges, which needs at least 100 mm each way. On an 80
  // mm side the far bolt would come at 30, in front of the near one at 50, so a small plate gets a
  // single bolt at its centre.
  if (l >= 100 && w >= 100 && !oneCentred) {
    // The x and y lists pair up by index. A 250 by 250 plate gives (50,50), (200,50), (50,200) and
    // (200,200).
    for (double x : {50.0, l - 50, 50.0, l - 50}) m_adPositionX.append(x);
    for (double y : {50.0, 50.0, w - 50, w - 50}) m_adPositionY.append(y);
  } else {
    m_adPositionX.append(l / 2);
    m_adPositionY.append(w / 2);
  }
  // Each new bolt takes shear in both directions until the user clears a flag.
  for (int i = 0; i < m_adPositionX.length(); ++i) {
    m_anLoadVX.append(1);
    m_anLoadVY.append(1);
  }
  // Both force points start at the plate's centre, so a fresh symmetrical layout has no
  // eccentricity.
  m_dForceNPosX = m_dForceVPosX = l / 2;
  m_dForceNPosY = m_dForceVPosY = w / 2;
  Process_All();
}

// Lays the bolts out as a regular grid. Note the order of the last two arguments: the vertical
// spacing dy comes before the horizontal spacing dx. The new grid is not published here; that
// takes a call of Process_All.
template <class Owner, class Self>
bool QUNFreeBoltLayout<Owner, Self>::SetInfo(int rows, int cols, double x0, double y0, double dy, double dx) {
  double l = 0, w = 0;
  if (!GetPlate(l, w)) return false;
  // Tests the last column and row against the plate before anything is cleared, so a refused grid
  // leaves the old layout whole. With a length of 250, x0 of 50 and three columns, a spacing of 80
  // ends at 210 and fits, while 110 ends at 270 and is refused.
  if (l < (cols - 1) * dx + x0 || (rows - 1) * dy + y0 > w) return false;
  m_adPositionX.setLogicalLength(0);
  m_adPositionY.setLogicalLength(0);
  m_anLoadVX.setLogicalLength(0);
  m_anLoadVY.setLogicalLength(0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      // Bolts are stored row by row, so the bolt in row i and column j has the index i * cols + j.
      // With three columns, row 1 and column 1 give index 4.
      m_adPositionX.append(x0 + dx * j);
      m_adPositionY.append(y0 + dy * i);
      m_anLoadVX.append(1);
      m_anLoadVY.append(1);
    }
  m_dForceNPosX = m_dForceVPosX = l / 2;
  m_dForceNPosY = m_dForceVPosY = w / 2;
  return true;
}

template <class Owner, class Self>
void QUNFreeBoltLayout<Owner, Self>::ClampFlags() {
  // Turns any nonzero flag into 1, so 5 and -1 both become 1. The flags are written out as
  // integers, and a stray value from a file would otherwise reach the statement as it is.
  for (QUNIntArray* flags : {&m_anLoadVX, &m_anLoadVY})
    for (int i = 0; i < flags->length(); ++i) (*flags)[i] = (*flags)[i] ? 1 : 0;
}

// The member functions are defined in this source file, so other files can link only to the pairs
// instantiated here. A layout for another owner needs a line of its own.
template class QUNFreeBoltLayout<QUNChemAnchorBolt, QUNChmABoltLayout>;
template class QUNFreeBoltLayout<QUNExpandAnchorBolt, QUNCommonBoltLayout>;
template class QUNFreeBoltLayout<QUNScrewLinkInfo, QUNScrewBoltLayoutInfo>;

QUN_IMPLEMENT_REGISTRATION(QUNChmABoltLayout)
QUN_IMPLEMENT_REGISTRATION(QUNCommonBoltLayout)

void QUNChmABoltLayout::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  // For a version below 299 only the base part is handled and the members keep their current
  // values. The version is tested before the first field, since nothing of this layout may be
  // taken from such a file.
  if (calccore::SerialVersion(ar, m_nFormatVersion) < 299) return;
  using calccore::Field;
  // The order of these lines is the file format. Here y precedes x and the name comes third,
  // unlike in QUNCommonBoltLayout, so the two methods cannot be merged or sorted without making
  // existing files unreadable.
  Field(ar, m_adPositionY);
  Field(ar, m_adPositionX);
  Field(ar, m_strName);
  Field(ar, m_dForceVPosY);
  Field(ar, m_dForceVPosX);
  Field(ar, m_dForceNPosY);
  Field(ar, m_dForceNPosX);
  Field(ar, m_anLoadVY);
  Field(ar, m_anLoadVX);
  // Cleaning is needed only for values that come from a file. The owner is not among the fields,
  // as the link is handled by the anchor's SerializeRelations.
  if (ar.IsLoading()) ClampFlags();
}

void QUNCommonBoltLayout::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  // This layout has its own starting version, 291, in step with the expansion anchor's first
  // fields.
  if (calccore::SerialVersion(ar, m_nFormatVersion) < 291) return;
  using calccore::Field;
  // Here x precedes y, the force points are grouped by axis, and the name is last. This sequence
  // has to stay as it is for files to load.
  Field(ar, m_adPositionX);
  Field(ar, m_adPositionY);
  Field(ar, m_dForceNPosX);
  Field(ar, m_dForceVPosX);
  Field(ar, m_dForceNPosY);
  Field(ar, m_dForceVPosY);
  Field(ar, m_anLoadVX);
  Field(ar, m_anLoadVY);
  Field(ar, m_strName);
  if (ar.IsLoading()) ClampFlags();
}

// ---- the chemical and the expansion anchor

template <class D, class L, class A>
QUNPostAnchor<D, L, A>::QUNPostAnchor(D* other) : QUNDesignObject<D>(other) {
  // The this-> is required: the base class depends on the template parameter D, so an unqualified
  // name would not be looked up in it.
  this->CopyFields(*other);  // the leaf's constructor takes the layout over
}

template <class D, class L, class A>
QUNPostAnchor<D, L, A>::~QUNPostAnchor() {
  DestructorInclude();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::DestructorInclude() {
  // The derived part is gone: the layout is let go here instead of unlinking itself through it.
  if (L* layout = m_pLayout) {
    // The pointer is cleared before the delete, so nothing that runs during it can find the dying
    // layout through this anchor. With no layout the whole step is skipped.
    m_pLayout = nullptr;
    layout->SerializeConstructorInclude();
    delete layout;
  }
}
template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::AddLayout(L* layout) {
  // The link is typed on the final class, hence the cast down to D. It is valid because D is the
  // class that derives from this template.
  Link::Link(static_cast<D*>(this), layout);
}
template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::RemoveLayout(L* layout) {
  // Ignores null, and also a layout that belongs to another anchor, whose link would otherwise be
  // broken from here.
  if (layout && layout->GetOwner() == this) Link::Unlink(layout);
}
template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::ReplaceLayout(L* oldLayout, L* newLayout) {
  // The old layout goes first because the anchor has room for only one. If the old one is not this
  // anchor's, nothing is removed but the new one is still linked.
  RemoveLayout(oldLayout);
  AddLayout(newLayout);
}

template <class D, class L, class A>
template <class Drawing>
void QUNPostAnchor<D, L, A>::Construct(const char* desc, const char* calcDesc) {
  // Called at the end of a leaf's constructor, after its own values are set. The layout made below
  // reads the plate length and width straight away, so a size assigned after this call would leave
  // the bolts placed for the earlier plate.
  this->SetDesc(desc);
  this->SetCalcDesc(calcDesc);
  // The result of new is not kept, because the layout's own constructor links it to this anchor.
  // The test prevents a second layout from being made for an anchor that has one.
  if (!m_pLayout) new L(static_cast<D*>(this));
  if (!this->GetDrawing1()) new Drawing(this);
  // The field values go out before the steps are created. Since the leaf's constructor is already
  // running its body, InitCalcInfo reaches the leaf's version and adds the leaf's steps.
  this->Process_All();
  this->InitCalcInfo();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::Serialize(CbArchive& ar) {
  // The editor's list indexes are range-checked by the field table as they are read.
  QUNDesignObject<D>::Serialize(ar);
  // Only plain field values pass through this method; the layout is read and written as a relation
  // in SerializeRelations.
  if (ar.IsLoading()) SerializeConstructorInclude();
}

template <class D, class L, class A>
void QUNPostAnchor<D, L, A>::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNInfoBase::SerializeRelations(ar, table);
  // The version from which a layout is stored differs between the two anchors, so it comes from
  // the constant kLayoutSince of the leaf.
  Link::Serialize(ar, table, static_cast<D*>(this), this->m_nFormatVersion, D::kLayoutSince);
}

template <class D, class L, class A>
std::string QUNPostAnchor<D, L, A>::GetBoltLBForce() {
  // The variable name starts with the leaf's prefix, so both anchors share this method and still
  // read their own results.
  return TestForce(*this, this->GetPrefixText() + "LBFORCE");
}

template <class D, class L, class A>
calccore::FieldDef<D> QUNPostAnchor<D, L, A>::SideConcreteField(int since) {
  // Shared by both anchors, whose tables begin at different versions: 299 for the chemical one and
  // 291 for the expansion one. The range of 0 to 2 matches the three texts of SideConcreteText.
  return F<D>("SideConcreteType", &D::m_nSideConcreteType)
      .Since(since)
      .Range(0, 2, "边缘配筋类别")
      .PublishWith([](D& o, const calccore::StatementSink& run) {
        // One field gives two variables, the number for the formulas and its text for the printed
        // result, which is why a custom publisher is used instead of a single name.
        const std::string prefix = o.GetPrefixText();
        run(calccore::Assignment::Integer(prefix, "SIDECONTYPE", o.GetSideConcreteType()));
        run(calccore::Assignment::Text(prefix, "SIDECONTYPEDESC", calccore::SideConcreteText(o.GetSideConcreteType())));
      });
}

template <class D, class L, class A>
calccore::FieldDef<D> QUNPostAnchor<D, L, A>::ForceTField(int since) {
  // A custom publisher is needed for the change of unit from kN·m to N·mm. A plain Publish, as
  // used for the other forces, has no place for the factor.
  return F<D>("ForceT", &D::m_dForceT).Since(since).PublishWith([](D& o, const calccore::StatementSink& run) {
    run(Torque(o.GetPrefixText(), "FORCET", o.GetForceT()));
  });
}

// The third argument is the type of the anchor kind: text naming a table row for the chemical
// anchor, and an integer limited to 0 or 1 for the expansion anchor.
template class QUNPostAnchor<QUNChemAnchorBolt, QUNChmABoltLayout, std::string>;
template class QUNPostAnchor<QUNExpandAnchorBolt, QUNCommonBoltLayout, int>;

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNChemAnchorBolt, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNChemAnchorBolt)

const calccore::FieldTable<QUNChemAnchorBolt>& QUNChemAnchorBolt::Fields() {
  using C = QUNChemAnchorBolt;
  // PublishAt sets an order of its own, apart from the order of the entries: AnchorType stands far
  // down but has number 1. The numbers run from 1 to 33 without a gap or a repeat, so a new entry
  // should take 34 or renumber the rest. IsOpenConcrete, AnchorFixedMode and DeductOfMDist have no
  // pane item. Entries carry version 299 except DeductOfMDist with 460 and C3 and C4 with 462.
  static const calccore::FieldTable<C> table{
      F<C>("Width", &C::m_dWidth)
          .Since(299)
          .Publish("WIDTH")
          .PublishAt(19)
          .Pane(BondedPane<C>(Ids::kWidth, bonded::kChemAnchor)),
      SideConcreteField(299).PublishAt(17).Pane(BondedPane<C>(Ids::kSideConcrete, bonded::kChemAnchor)),
      F<C>("SafeRatio", &C::m_dSafeRatio)
          .Since(299)
          .Publish("SAFERATIO")
          .PublishAt(27)
          .Pane(BondedPane<C>(Ids::kSafeRatio, bonded::kChemAnchor)),
      F<C>("Orientations2", &C::m_nOrientations2)
          .Since(299)
          .Publish("ORIENTATIONS2")
          .PublishAt(24)
          .Range(0, 1, "参数S2的方向")
          .Pane(BondedPane<C>(Ids::kOrientationS2, bonded::kChemAnchor)),
      F<C>("LinkedStruct", &C::m_bLinkedStruct)
          .Since(299)
          .Publish("STRUCT")
          .PublishAt(26)
          .Pane(BondedPane<C>(Ids::kLinked, bonded::kChemAnchor)),
      F<C>("Lf", &C::m_dLf).Since(299).Publish("LF").PublishAt(16).Pane(BondedPane<C>(Ids::kLf, bonded::kChemAnchor)),
      F<C>("Length", &C::m_dLength)
          .Since(299)
          .Publish("LENGTH")
          .PublishAt(15)
          .Pane(BondedPane<C>(Ids::kLength, bonded::kChemAnchor)),
      F<C>("IsOpenConcrete", &C::m_bIsOpenConcrete).Since(299).Publish("ISOPENCON").PublishAt(2),
      F<C>("Hef", &C::m_dHef)
          .Since(299)
          .Publish("HEF")
          .PublishAt(14)
          .Pane(BondedPane<C>(Ids::kHef, bonded::kChemAnchor)),
      F<C>("H", &C::m_dH).Since(299).Publish("H").PublishAt(13).Pane(BondedPane<C>(Ids::kH, bonded::kChemAnchor)),
      F<C>("ForceV", &C::m_dForceV)
          .Since(299)
          .Publish("Qv")
          .PublishAt(32)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceV, bonded::kChemAnchor)),
      ForceTField(299).PublishAt(4).Pane(BondedPane<C>(Ids::kForceT, bonded::kChemAnchor)),
      F<C>("ForceN", &C::m_dForceN)
          .Since(299)
          .Publish("Nv")
          .PublishAt(31)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceN, bonded::kChemAnchor)),
      F<C>("ForceM", &C::m_dForceM)
          .Since(299)
          .Publish("FORCEGM")
          .PublishAt(33)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceM, bonded::kChemAnchor)),
      F<C>("Ev", &C::m_dEv).Since(299).Publish("EV").PublishAt(12).Pane(BondedPane<C>(Ids::kEv, bonded::kChemAnchor)),
      F<C>("E2", &C::m_dE2).Since(299).Publish("em2").PublishAt(21).Pane(BondedPane<C>(Ids::kE2, bonded::kChemAnchor)),
      F<C>("E1", &C::m_dE1).Since(299).Publish("em1").PublishAt(20).Pane(BondedPane<C>(Ids::kE1, bonded::kChemAnchor)),
      F<C>("DH", &C::m_dDH).Since(299).Publish("DH").PublishAt(11).Pane(BondedPane<C>(Ids::kDH, bonded::kChemAnchor)),
      F<C>("Df", &C::m_dDf).Since(299).Publish("Df").PublishAt(10).Pane(BondedPane<C>(Ids::kDf, bonded::kChemAnchor)),
      F<C>("D", &C::m_dD).Since(299).Publish("D").PublishAt(9).Pane(BondedPane<C>(Ids::kD, bonded::kChemAnchor)),
      F<C>("ConcreteOpenState", &C::m_nConcreteOpenState)
          .Since(299)
          .Publish("COPEN")
          .PublishAt(25)
          .Range(0, 1, "混凝土状态")
          .Pane(BondedPane<C>(Ids::kOpenState, bonded::kChemAnchor)),
      F<C>("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(299)
          .Publish("CONLEVEL")
          .PublishAt(8)
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别")
          .Pane(BondedPane<C>(Ids::kConcrete, bonded::kChemAnchor)),
      F<C>("C2", &C::m_dC2).Since(299).Publish("C2").PublishAt(7).Pane(BondedPane<C>(Ids::kC2, bonded::kChemAnchor)),
      F<C>("C1", &C::m_dC1).Since(299).Publish("C1").PublishAt(6).Pane(BondedPane<C>(Ids::kC1, bonded::kChemAnchor)),
      F<C>("BoardThickness", &C::m_dBoardThickness)
          .Since(299)
          .Publish("BT")
          .PublishAt(5)
          .Pane(BondedPane<C>(Ids::kBoardThickness, bonded::kChemAnchor)),
      F<C>("Angle", &C::m_dAngle)
          .Since(299)
          .Publish("ANGLE")
          .PublishAt(23)
          .Pane(BondedPane<C>(Ids::kAngle, bonded::kChemAnchor)),
      F<C>("AnchorLevel", &C::m_strAnchorLevel)
          .Since(299)
          .Publish("ANCHORLEVEL")
          .PublishAt(18)
          .SelectsRow(calccore::RowList::kAnchorSteel, "锚栓级别")
          .Pane(BondedPane<C>(Ids::kGrade, bonded::kChemAnchor)),
      F<C>("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(299).Publish("TYPE").PublishAt(22).Range(0, 2, "安装位置"),
      F<C>("AnchorAreaReinType", &C::m_nAnchorAreaReinType)
          .Since(299)
          .Publish("AREINTYPE")
          .PublishAt(3)
          .Range(0, 2, "锚固区配筋类别")
          .Pane(BondedPane<C>(Ids::kAreaRein, bonded::kChemAnchor)),
      F<C>("AnchorType", &C::m_anchorType)
          .Since(299)
          .Publish("ANCHORTYPE")
          .PublishAt(1)
          .SelectsRow(calccore::RowList::kChemAnchor, "锚栓类别")
          .Pane(BondedPane<C>(Ids::kAnchorType, bonded::kChemAnchor)),
      F<C>("DeductOfMDist", &C::m_dDeductOfMDist).Since(460).Publish("DEDUCTDIST").PublishAt(28),
      F<C>("C3", &C::m_dC3).Since(462).Publish("C3").PublishAt(29).Pane(BondedPane<C>(Ids::kC3, bonded::kChemAnchor)),
      F<C>("C4", &C::m_dC4).Since(462).Publish("C4").PublishAt(30).Pane(BondedPane<C>(Ids::kC4, bonded::kChemAnchor)),
  };
  return table;
}

QUNChemAnchorBolt::QUNChemAnchorBolt(QUNWallCheck* check) : QUNPostAnchor(check) {
  // A kind of 化学锚栓类别表, whose bond strength the checks take: no product is named by default.
  // The figures are an M10 anchor of 60 mm effective depth, set in a 12 mm hole through a 12 mm
  // plate hole.
  m_anchorType = "化学锚栓(缺省粘结强度)";
  m_dD = 10;
  m_dHef = 60;
  m_dDH = 12;
  m_dDf = 12;
  // Comes after the assignments above because it publishes the fields; values set later would miss
  // that pass.
  Construct<QUNChmAnchorDrawing>("化学锚栓信息", "确定是否计算校核点的化学锚栓相关强度");
}

CbObject* QUNChemAnchorBolt::CreateMyObject(CbObject* parent) { return CreateOn<QUNChemAnchorBolt>(parent); }

void QUNChemAnchorBolt::InitCalcInfo() {
  // The guard makes repeated calls harmless: an object that has any step gets no more. It also
  // means that a step added below does not appear on an object whose steps already exist.
  if (GetFirstResultGenerator()) return;
  // The steps are not stored here, as each is given the anchor and attaches itself to it. The
  // description comes first, then the two force calculations, then the checks, so keep a new check
  // behind the calculations it reads.
  new QUNCalc_ChmABoltDesc(this);
  new QUNCalc_ChmABoltPullCalc(this);
  new QUNCalc_ChmABoltShearCalc(this);
  new QUNCalc_ChmABoltPullCheck(this);
  new QUNCalc_ChmABoltConePullCheck(this);
  new QUNCalc_ChmABoltShearCheck(this);
  new QUNCalc_ChmABoltWedgeShearCheck(this);
  new QUNCalc_ChmABoltShearPryCheck(this);
  new QUNCalc_ChmABoltCompCheck(this);
  new QUNCalc_ChmABoltBaseCheck(this);
}

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNExpandAnchorBolt, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNExpandAnchorBolt)

const calccore::FieldTable<QUNExpandAnchorBolt>& QUNExpandAnchorBolt::Fields() {
  using C = QUNExpandAnchorBolt;
  // Uses the same variable names and publishing numbers as the chemical anchor, under this class's
  // own prefix. AnchorType is a number from 0 to 1 here and has no pane item. LinkedStruct starts
  // at version 294 and SafeRatio at 295, later than the 291 of the class itself.
  static const calccore::FieldTable<C> table{
      F<C>("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(291).Publish("TYPE").PublishAt(22).Range(0, 2, "安装位置"),
      F<C>("Angle", &C::m_dAngle)
          .Since(291)
          .Publish("ANGLE")
          .PublishAt(23)
          .Pane(BondedPane<C>(Ids::kAngle, bonded::kExpandAnchor)),
      F<C>("BoardThickness", &C::m_dBoardThickness)
          .Since(291)
          .Publish("BT")
          .PublishAt(5)
          .Pane(BondedPane<C>(Ids::kBoardThickness, bonded::kExpandAnchor)),
      F<C>("C1", &C::m_dC1).Since(291).Publish("C1").PublishAt(6).Pane(BondedPane<C>(Ids::kC1, bonded::kExpandAnchor)),
      F<C>("C2", &C::m_dC2).Since(291).Publish("C2").PublishAt(7).Pane(BondedPane<C>(Ids::kC2, bonded::kExpandAnchor)),
      F<C>("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(291)
          .Publish("CONLEVEL")
          .PublishAt(8)
          .SelectsRow(calccore::RowList::kConcrete, "混凝土级别")
          .Pane(BondedPane<C>(Ids::kConcrete, bonded::kExpandAnchor)),
      F<C>("ConcreteOpenState", &C::m_nConcreteOpenState)
          .Since(291)
          .Publish("COPEN")
          .PublishAt(25)
          .Range(0, 1, "混凝土状态")
          .Pane(BondedPane<C>(Ids::kOpenState, bonded::kExpandAnchor)),
      F<C>("D", &C::m_dD).Since(291).Publish("D").PublishAt(9).Pane(BondedPane<C>(Ids::kD, bonded::kExpandAnchor)),
      F<C>("Df", &C::m_dDf).Since(291).Publish("Df").PublishAt(10).Pane(BondedPane<C>(Ids::kDf, bonded::kExpandAnchor)),
      F<C>("DH", &C::m_dDH).Since(291).Publish("DH").PublishAt(11).Pane(BondedPane<C>(Ids::kDH, bonded::kExpandAnchor)),
      F<C>("E1", &C::m_dE1)
          .Since(291)
          .Publish("em1")
          .PublishAt(20)
          .Pane(BondedPane<C>(Ids::kE1, bonded::kExpandAnchor)),
      F<C>("E2", &C::m_dE2)
          .Since(291)
          .Publish("em2")
          .PublishAt(21)
          .Pane(BondedPane<C>(Ids::kE2, bonded::kExpandAnchor)),
      F<C>("Ev", &C::m_dEv).Since(291).Publish("EV").PublishAt(12).Pane(BondedPane<C>(Ids::kEv, bonded::kExpandAnchor)),
      F<C>("ForceM", &C::m_dForceM)
          .Since(291)
          .Publish("FORCEGM")
          .PublishAt(33)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceM, bonded::kExpandAnchor)),
      F<C>("ForceN", &C::m_dForceN)
          .Since(291)
          .Publish("Nv")
          .PublishAt(31)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceN, bonded::kExpandAnchor)),
      ForceTField(291).PublishAt(4).Pane(BondedPane<C>(Ids::kForceT, bonded::kExpandAnchor)),
      F<C>("ForceV", &C::m_dForceV)
          .Since(291)
          .Publish("Qv")
          .PublishAt(32)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceV, bonded::kExpandAnchor)),
      F<C>("H", &C::m_dH).Since(291).Publish("H").PublishAt(13).Pane(BondedPane<C>(Ids::kH, bonded::kExpandAnchor)),
      F<C>("Hef", &C::m_dHef)
          .Since(291)
          .Publish("HEF")
          .PublishAt(14)
          .Pane(BondedPane<C>(Ids::kHef, bonded::kExpandAnchor)),
      F<C>("Length", &C::m_dLength)
          .Since(291)
          .Publish("LENGTH")
          .PublishAt(15)
          .Pane(BondedPane<C>(Ids::kLength, bonded::kExpandAnchor)),
      F<C>("Lf", &C::m_dLf).Since(291).Publish("LF").PublishAt(16).Pane(BondedPane<C>(Ids::kLf, bonded::kExpandAnchor)),
      F<C>("Orientations2", &C::m_nOrientations2)
          .Since(291)
          .Publish("ORIENTATIONS2")
          .PublishAt(24)
          .Range(0, 1, "参数S2的方向")
          .Pane(BondedPane<C>(Ids::kOrientationS2, bonded::kExpandAnchor)),
      SideConcreteField(291).PublishAt(17).Pane(BondedPane<C>(Ids::kSideConcrete, bonded::kExpandAnchor)),
      F<C>("Width", &C::m_dWidth)
          .Since(291)
          .Publish("WIDTH")
          .PublishAt(19)
          .Pane(BondedPane<C>(Ids::kWidth, bonded::kExpandAnchor)),
      F<C>("AnchorLevel", &C::m_strAnchorLevel)
          .Since(291)
          .Publish("ANCHORLEVEL")
          .PublishAt(18)
          .SelectsRow(calccore::RowList::kAnchorSteel, "锚栓级别")
          .Pane(BondedPane<C>(Ids::kGrade, bonded::kExpandAnchor)),
      F<C>("AnchorType", &C::m_anchorType).Since(291).Publish("ANCHORTYPE").PublishAt(1).Range(0, 1, "锚栓类型"),
      F<C>("IsOpenConcrete", &C::m_bIsOpenConcrete).Since(291).Publish("ISOPENCON").PublishAt(2),
      F<C>("AnchorAreaReinType", &C::m_nAnchorAreaReinType)
          .Since(291)
          .Publish("AREINTYPE")
          .PublishAt(3)
          .Range(0, 2, "锚固区配筋类别")
          .Pane(BondedPane<C>(Ids::kAreaRein, bonded::kExpandAnchor)),
      F<C>("LinkedStruct", &C::m_bLinkedStruct)
          .Since(294)
          .Publish("STRUCT")
          .PublishAt(26)
          .Pane(BondedPane<C>(Ids::kLinked, bonded::kExpandAnchor)),
      F<C>("SafeRatio", &C::m_dSafeRatio)
          .Since(295)
          .Publish("SAFERATIO")
          .PublishAt(27)
          .Pane(BondedPane<C>(Ids::kSafeRatio, bonded::kExpandAnchor)),
      F<C>("DeductOfMDist", &C::m_dDeductOfMDist).Since(460).Publish("DEDUCTDIST").PublishAt(28),
      F<C>("C3", &C::m_dC3).Since(462).Publish("C3").PublishAt(29).Pane(BondedPane<C>(Ids::kC3, bonded::kExpandAnchor)),
      F<C>("C4", &C::m_dC4).Since(462).Publish("C4").PublishAt(30).Pane(BondedPane<C>(Ids::kC4, bonded::kExpandAnchor)),
  };
  return table;
}

// The expansion anchor's own defaults: a 250 mm plate, 120 mm to the right and upper edges.
QUNExpandAnchorBolt::QUNExpandAnchorBolt() {
  // This constructor only sets values; it makes no layout, drawing or steps, unlike the one that
  // takes a check.
  m_dWidth = m_dLength = 250;
  m_dC3 = m_dC4 = 120;
}

QUNExpandAnchorBolt::QUNExpandAnchorBolt(QUNWallCheck* check) : QUNPostAnchor(check) {
  // The same figures as in the default constructor, repeated because neither constructor calls the
  // other; change them together. They must precede Construct, which places the first bolts at 50
  // and 200 on this 250 mm plate.
  m_dWidth = m_dLength = 250;
  m_dC3 = m_dC4 = 120;
  Construct<QUNExpandAnchorDrawing>("膨胀/扩孔锚栓信息", "确定是否计算校核点的膨胀/扩孔锚栓相关强度");
}

CbObject* QUNExpandAnchorBolt::CreateMyObject(CbObject* parent) { return CreateOn<QUNExpandAnchorBolt>(parent); }

void QUNExpandAnchorBolt::InitCalcInfo() {
  // Same guard as in the chemical anchor: the steps are added once, and only to an object that has
  // none.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ExpaBoltDesc(this);
  new QUNCalc_ExpaBoltPullCalc(this);
  new QUNCalc_ExpaBoltShearCalc(this);
  new QUNCalc_ExpaBoltPullCheck(this);
  new QUNCalc_ExpaBoltConePullCheck(this);
  new QUNCalc_ExpaBoltShearCheck(this);
  new QUNCalc_ExpaBoltWedgeShearCheck(this);
  new QUNCalc_ExpaBoltShearPryCheck(this);
  new QUNCalc_ExpaBoltCompCheck(this);
  new QUNCalc_ExpaBoltBaseCheck(this);
}

// ---- QUNChemicalBolt

QUN_IMPLEMENT_RUNTIME_CREATABLE(QUNChemicalBolt, QUNInfoBase)
QUN_IMPLEMENT_REGISTRATION(QUNChemicalBolt)

namespace {
using RebarLayoutLink = calccore::LayoutLink<QUNChemicalBolt, QUNChemicalBoltLayout>;
}

const calccore::FieldTable<QUNChemicalBolt>& QUNChemicalBolt::Fields() {
  using C = QUNChemicalBolt;
  using calccore::Field;
  // The members belong to this class itself, so plain Field is enough and the casting helper F is
  // not needed. The publishing numbers run from 1 to 32, with the three loads last at 30 to 32.
  // AnchorFixedMode is the one entry without a pane item.
  static const calccore::FieldTable<C> table{
      Field("D", &C::m_dD).Since(283).Publish("D").PublishAt(6).Pane(BondedPane<C>(Ids::kD, bonded::kRebar)),
      Field("Df", &C::m_dDf).Since(283).Publish("Df").PublishAt(7).Pane(BondedPane<C>(Ids::kDf, bonded::kRebar)),
      Field("BoardThickness", &C::m_dBoardThickness)
          .Since(283)
          .Publish("BT")
          .PublishAt(2)
          .Pane(BondedPane<C>(Ids::kBoardThickness, bonded::kRebar)),
      Field("Length", &C::m_dLength)
          .Since(283)
          .Publish("LENGTH")
          .PublishAt(12)
          .Pane(BondedPane<C>(Ids::kLength, bonded::kRebar)),
      Field("Width", &C::m_dWidth)
          .Since(283)
          .Publish("WIDTH")
          .PublishAt(18)
          .Pane(BondedPane<C>(Ids::kWidth, bonded::kRebar)),
      Field("C1", &C::m_dC1).Since(283).Publish("C1").PublishAt(3).Pane(BondedPane<C>(Ids::kC1, bonded::kRebar)),
      Field("Nx", &C::m_nNx).Since(283).Publish("NX").PublishAt(14).Pane(BondedPane<C>(Ids::kNx, bonded::kRebar)),
      Field("Ny", &C::m_nNy).Since(283).Publish("NY").PublishAt(15).Pane(BondedPane<C>(Ids::kNy, bonded::kRebar)),
      Field("ForceT", &C::m_dForceT)
          .Since(283)
          .PublishWith(
              [](C& o, const calccore::StatementSink& run) { run(Torque("", "CHEMBOLT_FORCET", o.m_dForceT)); })
          .PublishAt(1)
          .Pane(BondedPane<C>(Ids::kForceT, bonded::kRebar)),
      Field("Hef", &C::m_dHef).Since(283).Publish("HEF").PublishAt(11).Pane(BondedPane<C>(Ids::kHef, bonded::kRebar)),
      Field("ConcreteLevel", &C::m_strConcreteLevel)
          .Since(283)
          .Publish("CONLEVEL")
          .PublishAt(5)
          .SelectsRow(calccore::RowList::kBondConcrete, "混凝土级别")
          .Pane(BondedPane<C>(Ids::kConcrete, bonded::kRebar)),
      Field("C2", &C::m_dC2).Since(283).Publish("C2").PublishAt(4).Pane(BondedPane<C>(Ids::kC2, bonded::kRebar)),
      Field("Lf", &C::m_dLf).Since(283).Publish("LF").PublishAt(13).Pane(BondedPane<C>(Ids::kLf, bonded::kRebar)),
      Field("H", &C::m_dH).Since(283).Publish("H").PublishAt(10).Pane(BondedPane<C>(Ids::kH, bonded::kRebar)),
      Field("Ev", &C::m_dEv).Since(283).Publish("EV").PublishAt(9).Pane(BondedPane<C>(Ids::kEv, bonded::kRebar)),
      Field("SideConcreteType", &C::m_nSideConcreteType)
          .Since(283)
          .Range(0, 2, "边缘配筋类别")
          .PublishWith([](C& o, const calccore::StatementSink& run) {
            // The prefix argument is empty and the full variable name is written out. The names
            // here and in the torque entry therefore do not follow GetPrefixText and must be
            // changed by hand if the prefix changes.
            run(calccore::Assignment::Integer("", "CHEMBOLT_SIDECONTYPE", o.m_nSideConcreteType));
            run(calccore::Assignment::Text("", "CHEMBOLT_SIDECONTYPEDESC", calccore::SideConcreteText(o.m_nSideConcreteType)));
          })
          .PublishAt(16)
          .Pane(BondedPane<C>(Ids::kSideConcrete, bonded::kRebar)),
      Field("SteelLevel", &C::m_strSteelLevel)
          .Since(283)
          .Publish("STEELLEVEL")
          .PublishAt(17)
          .SelectsRow(calccore::RowList::kRodOrRebar, "化学植筋类别")
          .Pane(BondedPane<C>(Ids::kGrade, bonded::kRebar)),
      Field("DH", &C::m_dDH).Since(283).Publish("DH").PublishAt(8).Pane(BondedPane<C>(Ids::kDH, bonded::kRebar)),
      Field("ForceN", &C::m_dForceN)
          .Since(283)
          .Publish("Nv")
          .PublishAt(31)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceN, bonded::kRebar)),
      Field("ForceV", &C::m_dForceV)
          .Since(283)
          .Publish("Qv")
          .PublishAt(32)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceV, bonded::kRebar)),
      Field("ForceM", &C::m_dForceM)
          .Since(283)
          .Publish("FORCEGM")
          .PublishAt(30)
          .BeforeCalculation()
          .Pane(BondedPane<C>(Ids::kForceM, bonded::kRebar)),
      Field("AnchorFixedMode", &C::m_nAnchorFixedMode).Since(283).Publish("TYPE").PublishAt(21).Range(0, 2, "安装位置"),
      Field("E1", &C::m_dE1).Since(283).Publish("em1").PublishAt(19).Pane(BondedPane<C>(Ids::kE1, bonded::kRebar)),
      Field("E2", &C::m_dE2).Since(283).Publish("em2").PublishAt(20).Pane(BondedPane<C>(Ids::kE2, bonded::kRebar)),
      Field("Angle", &C::m_dAngle)
          .Since(284)
          .Publish("ANGLE")
          .PublishAt(22)
          .Pane(BondedPane<C>(Ids::kAngle, bonded::kRebar)),
      Field("Orientations2", &C::m_nOrientations2)
          .Since(285)
          .Publish("ORIENTATIONS2")
          .PublishAt(23)
          .Range(0, 1, "参数S2的方向")
          .Pane(BondedPane<C>(Ids::kOrientationS2, bonded::kRebar)),
      Field("ConcreteOpenState", &C::m_nConcreteOpenState)
          .Since(285)
          .Publish("COPEN")
          .PublishAt(24)
          .Range(0, 1, "混凝土状态")
          .Pane(BondedPane<C>(Ids::kOpenState, bonded::kRebar)),
      Field("Glue", &C::m_strGlue)
          .Since(285)
          .Publish("GLUE")
          .PublishAt(25)
          .Pane(BondedPane<C>(Ids::kGlue, bonded::kRebar)),
      Field("LinkedStruct", &C::m_bLinkedStruct)
          .Since(294)
          .Publish("STRUCT")
          .PublishAt(26)
          .Pane(BondedPane<C>(Ids::kLinked, bonded::kRebar)),
      Field("SafeRatio", &C::m_dSafeRatio)
          .Since(295)
          .Publish("SAFERATIO")
          .PublishAt(27)
          .Pane(BondedPane<C>(Ids::kSafeRatio, bonded::kRebar)),
      // The edge check reads all four edges, so the pane offers all four (no hidden 75 and 100).
      Field("C3", &C::m_dC3).Since(462).Publish("C3").PublishAt(28).Pane(BondedPane<C>(Ids::kC3, bonded::kRebar)),
      Field("C4", &C::m_dC4).Since(462).Publish("C4").PublishAt(29).Pane(BondedPane<C>(Ids::kC4, bonded::kRebar)),
  };
  return table;
}

QUNChemicalBolt::QUNChemicalBolt(QUNWallCheck* check) : QUNDesignObject(check) {
  ConstructorInclude();
  SetDesc("化学植筋信息");
  SetCalcDesc("确定是否计算校核点的化学植筋相关强度");
  // The layout and the drawing are made only when missing. They come before Process_All and
  // InitCalcInfo, so both already exist when the values are published and the steps are created.
  if (!m_pLayout) new QUNChemicalBoltLayout(this);
  if (!GetDrawing1()) new QUNChemicalBoltDrawing(this);
  Process_All();
  InitCalcInfo();
}

QUNChemicalBolt::QUNChemicalBolt(QUNChemicalBolt* other) : QUNDesignObject(other) {
  CopyFields(*other);
  // The copy takes over the source's own layout object; no second layout is made. This follows
  // CopyFields so that the plate values are in place when the layout arrives.
  ReplaceConstructorInclude(other);
}

QUNChemicalBolt::~QUNChemicalBolt() { DestructorInclude(); }

// The bolt owns its layout. Deleting a null pointer does nothing, so a bolt without one needs no
// test. Unlike in QUNPostAnchor, this runs in the final class's destructor, while the object is
// still a whole QUNChemicalBolt.
void QUNChemicalBolt::DestructorInclude() { delete m_pLayout; }

void QUNChemicalBolt::ReplaceConstructorInclude(QUNChemicalBolt* other) {
  // A source without a layout leaves the new bolt without one too; none is created here.
  if (other->m_pLayout) RebarLayoutLink::Link(this, other->m_pLayout);
}

CbObject* QUNChemicalBolt::CreateMyObject(CbObject* parent) { return CreateOn<QUNChemicalBolt>(parent); }

void QUNChemicalBolt::InitCalcInfo() {
  // Steps are added once. The seven below start with the description, followed by pull and shear,
  // then their checks, and end with the compression and base checks.
  if (GetFirstResultGenerator()) return;
  new QUNCalc_ChemBoltDesc(this);
  new QUNCalc_ChemBoltPull(this);
  new QUNCalc_ChemBoltShear(this);
  new QUNCalc_ChemBoltPullCheck(this);
  new QUNCalc_ChemBoltShearCheck(this);
  new QUNCalc_ChemBoltCompCheck(this);
  new QUNCalc_ChemBoltBaseCheck(this);
}

void QUNChemicalBolt::Serialize(CbArchive& ar) {
  QUNDesignObject::Serialize(ar);
  if (!ar.IsLoading()) return;
  SerializeConstructorInclude();
}

void QUNChemicalBolt::SerializeRelations(CbArchive& ar, QUNObjectTable* table) {
  QUNInfoBase::SerializeRelations(ar, table);
  // Version 283 is also where the first fields of the table start, so files that hold this
  // object's basic data hold the relation as well.
  RebarLayoutLink::Serialize(ar, table, this, m_nFormatVersion, 283);
}

// The name is given in full, CHEMBOLT_LBFORCE, whereas the anchors build theirs from the prefix.
std::string QUNChemicalBolt::GetChemicalBoltLBForce() { return TestForce(*this, "CHEMBOLT_LBFORCE"); }

void QUNChemicalBolt::AddChemicalBoltLayout(QUNChemicalBoltLayout* layout) { RebarLayoutLink::Link(this, layout); }
void QUNChemicalBolt::RemoveChemicalBoltLayout(QUNChemicalBoltLayout* layout) {
  // A null layout or one owned by another bolt is left alone, so a stale pointer from a caller
  // cannot break a foreign link.
  if (layout && layout->GetChemicalBolt() == this) RebarLayoutLink::Unlink(layout);
}
void QUNChemicalBolt::ReplaceChemicalBoltLayout(QUNChemicalBoltLayout* oldLayout, QUNChemicalBoltLayout* newLayout) {
  // The old layout is let go before the new one is linked, since m_pLayout holds a single layout.
  RemoveChemicalBoltLayout(oldLayout);
  AddChemicalBoltLayout(newLayout);
}
