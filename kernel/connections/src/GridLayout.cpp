/*
 * Holds rectangular bolt arrangements on a plate: the first bolt's position, the numbers of rows
 * and columns, their distances and a stagger mode. The shared base judges whether a grid fits,
 * publishes it to the wall check as one nested list, and streams and copies it. Derived layouts
 * supply the owner, from which both the plate size and the check are reached. A layout must
 * therefore be linked to its owner before it can publish, and the leaf constructors keep that
 * order.
 */
#include <calccore/QUNBoltLayout.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/Statement.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// How many bolts fit from the first one at |edge| on a plate of |extent| at |spacing|, keeping
// 10 mm from the far edge. Without a positive spacing only the first bolt can stand.
int FitCount(double extent, double edge, double spacing) {
  // Length left for further bolts past the first one; it is negative when even the first bolt
  // stands too close to the far edge.
  const double room = extent - edge - 10;
  // Written as a negation so that a NaN spacing takes this branch as well as zero and negative
  // ones, and no division by zero follows.
  if (!(spacing > 0)) return room >= 0 ? 1 : 0;
  // The + 1 counts the first bolt. A plate of 300 with the edge at 50 and a spacing of 100 leaves
  // 240, so trunc(3.4) = 3 bolts stand at 50, 150 and 250. A strongly negative room gives a
  // negative count rather than 0.
  const double n = std::trunc(room / spacing + 1);
  // Converting a double beyond the range of int is undefined, and a tiny spacing can produce one;
  // the clamp keeps the value representable.
  return static_cast<int>(std::clamp(n, -1e9, 1e9));
}

}  // namespace

// ---- QUNGridLayout

void QUNGridLayout::CalcColsAndRows(double positionX, double positionY, double colDist, double rowDist, int,
                                    int& maxCols, int& maxRows) {
  double length = 0, width = 0;
  // With no plate the two output counts are left as the caller set them, so they should hold
  // usable values beforehand.
  if (!GetPlate(length, width)) return;
  maxCols = FitCount(length, positionX, colDist);
  maxRows = FitCount(width, positionY, rowDist);
}

// Returns a message for the first direction whose last line does not fit, or an empty text when
// neither direction has a complaint. Columns run along the length (X) and are judged before rows
// along the width (Y), so if both fail the column is the one reported.
std::string QUNGridLayout::Misfit(double length, double width) const {
  char text[200];
  // Captures the buffer by reference and fills it just before returning true; after false its
  // content must not be used.
  const auto outside = [&](double extent, double first, double spacing, int count, const char* plate,
                           const char* line, const char* axis) {
    // Counts below 1 have no last line to place and are not judged here.
    if (count < 1 || FitCount(extent, first, spacing) >= count) return false;
    // Position of the last line, for the message: four columns from 50 at a distance of 100 end at
    // 350, which a 300 mm plate cannot take. A spacing that is not positive adds nothing, so the
    // first position is shown.
    const double at = first + (count - 1) * (spacing > 0 ? spacing : 0);
    std::snprintf(text, sizeof text, "%s %g mm 放不下第%d%s锚栓（%s = %g mm，距板边应留 10 mm）", plate, extent, count,
                  line, axis, at);
    return true;
  };
  if (outside(length, m_dPositionX, m_dColDist, m_nCols, "底板长度", "列", "X")) return text;
  if (outside(width, m_dPositionY, m_dRowDist, m_nRows, "底板宽度", "行", "Y")) return text;
  return {};
}

std::string QUNGridLayout::GetDescString() const {
  char text[96];
  // Any nonzero stagger mode gives the same wording, so modes 1 and 2 cannot be told apart in this
  // text.
  std::snprintf(text, sizeof text, "%d行%d列螺栓%s排列", m_nRows, m_nCols, m_nInterleaving ? "交错" : "");
  return text;
}

// Puts a single bolt at the centre of the plate, for example at 300, 200 on a plate of 600 by 400,
// and publishes it. Without a plate the old grid stays and nothing is published.
void QUNGridLayout::ResetInfo() {
  double length = 0, width = 0;
  if (!GetPlate(length, width)) return;
  m_nRows = m_nCols = 1;
  m_nInterleaving = 0;
  m_dPositionX = length / 2;
  m_dPositionY = width / 2;
  // With one row and one column the distances place nothing; they are the starting values for when
  // a count is raised.
  m_dRowDist = m_dColDist = 100.0;
  Process_All();
}

QUNWallCheck* QUNGridLayout::LoadPublishingCheck() const {
  const QUNInfoBase* owner = GetOwnerInfo();
  return owner ? owner->GetQUNWallCheck() : nullptr;
}

void QUNGridLayout::Process_All() {
  QUNInfoBase* owner = GetOwnerInfo();
  QUNWallCheck* check = owner ? owner->GetQUNWallCheck() : nullptr;
  // A layout without an owner, or whose owner has no check, has nowhere to publish to and returns
  // quietly.
  if (!check) return;
  // Every check point publishes its layouts: "%g" by the publishing's own formatter, which writes
  // what printf writes of a finite number without its format parsing.
  const double numbers[] = {m_dPositionX, m_dPositionY, m_dRowDist, m_dColDist};
  // One infinite or NaN number sends the whole grid through the printf text form below, as the
  // faster formatter is relied on for finite numbers alone.
  if (!std::all_of(std::begin(numbers), std::end(numbers), [](double v) { return std::isfinite(v); })) {
    char text[256];
    std::snprintf(text, sizeof text, "=[[%g,%g],[%d,%d],[%g,%g],%d]", m_dPositionX, m_dPositionY, m_nRows, m_nCols,
                  m_dRowDist, m_dColDist, m_nInterleaving);
    // The name is joined outside the buffer, so its length takes nothing from the 256 characters
    // meant for the numbers.
    check->Process(m_strName + text, false);
    return;
  }
  // NAME=[[x,y],[rows,cols],[rowDist,colDist],interleaving], typed.
  const double position[] = {m_dPositionX, m_dPositionY}, distances[] = {m_dRowDist, m_dColDist};
  const int counts[] = {m_nRows, m_nCols};
  // The item order must match the text form above, since both write the same variable: a grid at
  // 50, 60 with 2 rows and 3 columns, 100 and 120 apart and not staggered, reads
  // [[50,60],[2,3],[100,120],0].
  const calccore::ListItem items[] = {calccore::ListItem::Numbers(position), calccore::ListItem::Integers(counts),
                                      calccore::ListItem::Numbers(distances),
                                      calccore::ListItem::Integer(m_nInterleaving)};
  check->Process(calccore::Assignment::Lists("", m_strName, items));
}

// Reads or writes the grid in one fixed order, which is the stream format: moving a line would
// make existing files load into the wrong members. The nameFirst flag selects between two such
// formats, with the name ahead of the rows or behind the X position.
void QUNGridLayout::SerializeGrid(CbArchive& ar, bool nameFirst, int gate) {
  // Streams up to and including the gate version hold no grid fields, so nothing may be consumed
  // from them; the members keep their values.
  if (calccore::SerialVersion(ar, m_nFormatVersion) <= gate) return;
  using calccore::Field;
  if (nameFirst) Field(ar, m_strName);
  Field(ar, m_nRows);
  Field(ar, m_dRowDist);
  Field(ar, m_dPositionY);
  Field(ar, m_dPositionX);
  if (!nameFirst) Field(ar, m_strName);
  Field(ar, m_nInterleaving);
  Field(ar, m_nCols);
  Field(ar, m_dColDist);
  // The arrangement indexes the editor's list of three: another value is no arrangement.
  if (ar.IsLoading() && (m_nInterleaving < 0 || m_nInterleaving > 2))
    throw CbArchiveException("螺栓排列方式的取值 " + std::to_string(m_nInterleaving) + " 超出范围 0 至 2");
}

// Copies the grid and its published name but not the owner; the copying constructors deal with the
// owner separately.
void QUNGridLayout::CopyGrid(const QUNGridLayout& o) {
  m_strName = o.m_strName;
  m_nRows = o.m_nRows;
  m_dRowDist = o.m_dRowDist;
  m_dPositionY = o.m_dPositionY;
  m_dPositionX = o.m_dPositionX;
  m_nInterleaving = o.m_nInterleaving;
  m_nCols = o.m_nCols;
  m_dColDist = o.m_dColDist;
}

// ---- QUNBoltLayout

QUNBoltLayout::QUNBoltLayout(QUNBoltLinkBase* owner, const std::string& name)
    : QUNGridLayout(owner ? owner->GetQUNWallContext() : nullptr, name) {
  ConstructorInclude(owner);
}

// More than a copy: the new layout also takes the other's place at its owner, which is why the
// argument is not const.
QUNBoltLayout::QUNBoltLayout(QUNBoltLayout* other) {
  CopyGrid(*other);
  ReplaceConstructorInclude(other);
}

QUNBoltLayout::~QUNBoltLayout() { DestructorInclude(); }

void QUNBoltLayout::ConstructorInclude(QUNBoltLinkBase* owner) {
  calccore::LayoutLink<QUNBoltLinkBase, QUNBoltLayout>::Link(owner, this);
}
void QUNBoltLayout::DestructorInclude() { calccore::LayoutLink<QUNBoltLinkBase, QUNBoltLayout>::Unlink(this); }
void QUNBoltLayout::ReplaceConstructorInclude(QUNBoltLayout* other) {
  calccore::LayoutLink<QUNBoltLinkBase, QUNBoltLayout>::TakeOver(this, other);
}

void QUNBoltLayout::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  SerializeGrid(ar, true, 64);
}

QUNInfoBase* QUNBoltLayout::GetOwnerInfo() const { return m_pOwner; }

// Reads the owner's present size on each call, so a resized plate counts at the next fit test. On
// false the outputs are untouched.
bool QUNBoltLayout::GetPlate(double& length, double& width) const {
  if (!m_pOwner) return false;
  length = m_pOwner->GetLength();
  width = m_pOwner->GetWidth();
  return true;
}

// Defines a leaf whose base constructor links the owner first, so that Process_All finds a check
// to publish to. The name is the left side of the published assignment and is also streamed with
// the grid.
#define QUN_BOLT_LAYOUT_DEFINE(Class, Owner, Name)                     \
  QUN_IMPLEMENT_REGISTRATION(Class)                                    \
  Class::Class(Owner* owner) : QUNBoltLayout(owner, Name) { Process_All(); }
QUN_BOLT_LAYOUT_DEFINE(QUNBoltLayoutJL_N, QUNBoltLinkJL_N, "BOLTLKJLN_Layout")
QUN_BOLT_LAYOUT_DEFINE(QUNBoltLayoutJL_NM, QUNBoltLinkJL_NM, "BOLTLKJLNM_Layout")
QUN_BOLT_LAYOUT_DEFINE(QUNBoltLayoutLL_N, QUNBoltLinkLL_N, "BOLTLKLLN_Layout")
QUN_BOLT_LAYOUT_DEFINE(QUNBoltLayoutLL_NM, QUNBoltLinkLL_NM, "BOLTLKLLNM_Layout")
QUN_BOLT_LAYOUT_DEFINE(QUNBoltLayoutNMV, QUNBoltLinkNMV, "BOLTLKNMV_Layout")
QUN_BOLT_LAYOUT_DEFINE(QUNBoltLayoutDblNMV, QUNBoltLinkDblNMV, "BOLTLKDNMV_Layout")
#undef QUN_BOLT_LAYOUT_DEFINE

// ---- the layouts of one owner class

template <class Owner, class Self>
QUNOwnedGridLayout<Owner, Self>::QUNOwnedGridLayout(Owner* owner, const std::string& name)
    : QUNGridLayout(owner ? owner->GetQUNWallContext() : nullptr, name) {
  // The owner is linked back by the leaf's constructor: only there is this object a Self.
  m_pOwner = owner;
}

template <class Owner, class Self>
QUNOwnedGridLayout<Owner, Self>::QUNOwnedGridLayout(Self* other) {
  CopyGrid(*other);  // the leaf's constructor takes the owner over
}

// The leaf part is gone by now, so this is no longer a Self: the owner is let go through the
// base part.
template <class Owner, class Self>
QUNOwnedGridLayout<Owner, Self>::~QUNOwnedGridLayout() {
  Link::ReleasePart(this);
}

template <class Owner, class Self>
void QUNOwnedGridLayout<Owner, Self>::ConstructorInclude(Owner* owner) {
  Link::Link(owner, self());
}
// Goes through self(), so it may run only while the leaf part exists; the base destructor uses
// ReleasePart for that reason.
template <class Owner, class Self>
void QUNOwnedGridLayout<Owner, Self>::DestructorInclude() {
  Link::Unlink(self());
}
template <class Owner, class Self>
void QUNOwnedGridLayout<Owner, Self>::ReplaceConstructorInclude(Self* other) {
  Link::TakeOver(self(), other);
}

template <class Owner, class Self>
QUNInfoBase* QUNOwnedGridLayout<Owner, Self>::GetOwnerInfo() const {
  return m_pOwner;
}

template <class Owner, class Self>
bool QUNOwnedGridLayout<Owner, Self>::GetPlate(double& length, double& width) const {
  if (!m_pOwner) return false;
  length = m_pOwner->GetLength();
  width = m_pOwner->GetWidth();
  return true;
}

// The template members are defined in this source, so another pair of owner and layout needs its
// own instantiation here, below the definitions, or its users will not link.
template class QUNOwnedGridLayout<QUNBoltAnchorNMV, QUNBoltAnchorLayoutNMV>;
template class QUNOwnedGridLayout<QUNChemicalBolt, QUNChemicalBoltLayout>;

QUN_IMPLEMENT_REGISTRATION(QUNBoltAnchorLayoutNMV)

QUNBoltAnchorLayoutNMV::QUNBoltAnchorLayoutNMV(QUNBoltAnchorNMV* owner) : QUNOwnedGridLayout(owner, "BOLTANR_Layout") {
  // The base constructor has set the pointer to the owner; this call makes the link from the
  // owner's side, which needs the finished base part.
  ConstructorInclude(owner);
  Process_All();
}

void QUNBoltAnchorLayoutNMV::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  SerializeGrid(ar, true, 125);
}

QUN_IMPLEMENT_REGISTRATION(QUNChemicalBoltLayout)

QUNChemicalBoltLayout::QUNChemicalBoltLayout(QUNChemicalBolt* owner) : QUNOwnedGridLayout(owner, "CHEMBOLT_Layout") {
  ConstructorInclude(owner);
  Process_All();
}

void QUNChemicalBoltLayout::Serialize(CbArchive& ar) {
  QUNWallContextObject::Serialize(ar);
  // Read from stream version 283 on.
  SerializeGrid(ar, false, 282);
}
