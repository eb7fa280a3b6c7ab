/*
 * Lets the user pick existing dimensions and changes their text, reading side, line position or
 * extent. Picking yields the id of an entity already closed again; a command then reopens it in
 * the mode it needs and closes it itself. Aligning and combining keep a base dimension open for
 * read while they ask for further ones of the same class, and they refuse the base as its own
 * partner. Geometry is compared on the dimension line, by projecting points onto it within small
 * tolerances. The tool object holds no state between commands.
 */
#include "DimensionTool.h"

#include <cmath>
#include <string>
#include <vector>

#include "LineKit.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace {

// In drawing units; it serves both for coinciding points and as the shortest vector that still has
// a usable direction.
constexpr double kSamePoint = 0.00001;
// Applies to the difference of unit vectors, so it does not depend on how long the dimensions are.
constexpr double kSameVector = 0.0001;
// In radians, about 0.006 degrees.
constexpr double kSameAngle = 0.0001;

// The foot of p on the line through base in direction dir.
AcGePoint3d project(const AcGePoint3d& base, const AcGeVector3d& dir, const AcGePoint3d& p) {
  // The division by the squared length allows a dir of arbitrary length: base (0,10), dir (2,0)
  // and p (7,3) give 14/4 = 3.5 and so (7,10). A zero dir returns base.
  const double len2 = dir.dotProduct(dir);
  if (len2 <= 0) return base;
  return base + dir * ((p - base).dotProduct(dir) / len2);
}

AcGeVector3d along(double rotation) { return AcGeVector3d(std::cos(rotation), std::sin(rotation), 0); }
// Runs from origin to origin and is not normalised. It gives the line's direction for an aligned
// dimension only; a rotated one takes it from its rotation.
AcGeVector3d along(const AcDbDimension* d) { return d->xLine2Point() - d->xLine1Point(); }

// Opposite directions count as parallel: (2,0) and (-5,0) become (1,0) and (-1,0), whose sum is
// zero. A vector too short to have a direction is parallel to nothing.
bool parallel(AcGeVector3d a, AcGeVector3d b) {
  const double la = a.length(), lb = b.length();
  if (la <= kSamePoint || lb <= kSamePoint) return false;
  a = a / la;
  b = b / lb;
  return (a - b).length() <= kSameVector || (a + b).length() <= kSameVector;
}

// Returns the entity open, and the caller must close it. One of another class is closed here
// before null is returned, so it does not stay open.
template <class Dim>
Dim* openDim(const AcDbObjectId& id, AcDb::OpenMode mode) {
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, mode) != Acad::eOk) return nullptr;
  if (Dim* d = Dim::cast(e)) return d;
  e->close();
  return nullptr;
}

// The shared pick loop: asks until an entity the test accepts is picked or the user ends.
int pickLoop(const char* prompt, const char* keywords, const char* refusal, bool (*accept)(AcDbEntity*, AcRxClass*),
             AcRxClass* cls, AcDbObjectId& id, AcGePoint3d* picked) {
  // A non-null id comes back only for an accepted entity. RTNORM can also come with a null id,
  // when the picked entity could not be resolved or opened, so callers must test the id as well as
  // the code.
  while (true) {
    id.setNull();
    // Repeated on each pass because the host drops the keywords after one prompt.
    if (keywords) acedInitGet(0, keywords);
    ads_name en;
    ads_point pt;
    const int rc = EntSelWithTrack(prompt, en, pt);
    if (rc == RTCAN || rc == RTERROR || rc == RTKWORD) return rc;
    if (rc != RTNORM) continue;
    if (acdbGetObjectId(id, en) != Acad::eOk) {
      id.setNull();
      return RTNORM;
    }
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) {
      if (e) e->close();
      id.setNull();
      return RTNORM;
    }
    // The entity is closed before the result is used, so the caller is free to open it for write.
    const bool ok = accept(e, cls);
    e->close();
    if (ok) {
      if (picked) *picked = AcGePoint3d(pt[0], pt[1], pt[2]);
      return RTNORM;
    }
    acutPrintf("%s", refusal);
  }
}

bool isDimension(AcDbEntity* e, AcRxClass*) { return AcDbDimension::cast(e) != nullptr; }
bool isLinear(AcDbEntity* e, AcRxClass*) { return AcDbRotatedDimension::cast(e) || AcDbAlignedDimension::cast(e); }
// Accepts classes derived from cls too. The two tests above ignore the class and take it only to
// fit the loop's function pointer.
bool isOfClass(AcDbEntity* e, AcRxClass* cls) { return e->isKindOf(cls); }

// Picks a further linear dimension of the base's class, refusing the base itself.
AcDbObjectId pickOther(const char* prompt, AcRxClass* cls, const AcDbObjectId& base) {
  // The base is open for read in the callers, so picking it again could not give write access. A
  // cancelled pick returns a null id, which differs from the base and ends the loop.
  while (true) {
    const AcDbObjectId id = CDimensionTool::PickEntityOfClass(prompt, cls, "所选不是线性尺寸线");
    if (id != base) return id;
    acutPrintf("\n*不能选择相同的实体*");
  }
}

template <class Dim>
void setExtensionOrigins(Dim* d, const AcGePoint3d& p1, const AcGePoint3d& p2) {
  d->setXLine1Point(p1);
  d->setXLine2Point(p2);
}

}  // namespace

// Hands back the host's code so that a caller offering keywords can tell a keyword from a
// cancelled pick; both leave the id null.
int CDimensionTool::PickDimension(const char* prompt, const char* keywords, AcDbObjectId& id) {
  return pickLoop(prompt, keywords, "*所选不是尺寸线*", isDimension, nullptr, id, nullptr);
}

AcDbObjectId CDimensionTool::PickLinearDimension(const char* prompt, AcGePoint3d& picked) {
  AcDbObjectId id;
  if (pickLoop(prompt, nullptr, "*所选不是线性尺寸线*", isLinear, nullptr, id, &picked) != RTNORM) return {};
  return id;
}

AcDbObjectId CDimensionTool::PickEntityOfClass(const char* prompt, AcRxClass* cls, const char* message) {
  AcDbObjectId id;
  if (pickLoop(prompt, nullptr, message, isOfClass, cls, id, nullptr) != RTNORM) return {};
  return id;
}

void CDimensionTool::ChangeDimText() {
  AcDbObjectId id;
  PickDimension("\n请选择尺寸线: ", nullptr, id);
  if (id.isNull()) return;
  AcDbDimension* d = openDim<AcDbDimension>(id, AcDb::kForWrite);
  if (!d) return;
  std::vector<char> text(513, '\0');
  const int rc = acedGetStringB(0, "\n输入新的尺寸值<恢复原值>: ", text.data(), text.size());
  // Cancel and error keep the old text. A bare Enter stores the still empty buffer, which is how
  // the prompt's restore option works.
  if (rc != RTCAN && rc != RTERROR) d->setDimensionText(text.data());
  d->close();
}

void CDimensionTool::MirrorDim() {
  AcDbObjectId id;
  PickDimension("\n请选择尺寸线: ", nullptr, id);
  if (id.isNull()) return;
  AcDbDimension* d = openDim<AcDbDimension>(id, AcDb::kForWrite);
  if (!d) return;
  const double h = d->horizontalRotation();
  // Works as a toggle: 0 becomes pi and pi becomes 0. An angle strictly between them, such as
  // pi/2, goes to 0, and one that is negative or above pi goes to pi.
  d->setHorizontalRotation(h > 0 && h <= acge::kPi ? 0 : acge::kPi);
  d->close();
}

void CDimensionTool::AlignDim() {
  AcGePoint3d picked;
  const AcDbObjectId baseId = PickLinearDimension("\n请选择基准尺寸线: ", picked);
  if (baseId.isNull()) return;
  AcDbDimension* base = openDim<AcDbDimension>(baseId, AcDb::kForRead);
  if (!base) return;
  auto* rotatedBase = AcDbRotatedDimension::cast(base);
  // Later picks are limited to the base's class, since the two kinds get their line direction from
  // different data.
  AcRxClass* cls = rotatedBase ? AcDbRotatedDimension::desc() : AcDbAlignedDimension::desc();
  while (AcDbRotatedDimension::cast(base) || AcDbAlignedDimension::cast(base)) {
    const AcDbObjectId id = pickOther("\n请选择要对齐的尺寸线<退出>: ", cls, baseId);
    if (id.isNull()) break;
    if (rotatedBase) {
      auto* d = openDim<AcDbRotatedDimension>(id, AcDb::kForWrite);
      if (!d) continue;
      // With equal rotations, the dimension's own line point is projected onto the base's line, so
      // it shifts only at right angles to it: base line y = 10 and point (7,3) give (7,10).
      if (std::fabs(d->rotation() - rotatedBase->rotation()) > kSameAngle) acutPrintf("\n*尺寸线角度不同*");
      else d->setDimLinePoint(project(base->dimLinePoint(), along(d->rotation()), d->dimLinePoint()));
      d->close();
    } else {
      auto* d = openDim<AcDbAlignedDimension>(id, AcDb::kForWrite);
      if (!d) continue;
      if (!parallel(along(d), along(base))) acutPrintf("\n*尺寸线不平行*");
      else d->setDimLinePoint(project(base->dimLinePoint(), along(base), d->dimLinePoint()));
      d->close();
    }
  }
  base->close();
}

void CDimensionTool::CombineDim() {
  AcGePoint3d picked;
  const AcDbObjectId baseId = PickLinearDimension("\n请选择尺寸线: ", picked);
  if (baseId.isNull()) return;
  AcDbDimension* base = openDim<AcDbDimension>(baseId, AcDb::kForRead);
  if (!base) return;
  auto* rotatedBase = AcDbRotatedDimension::cast(base);
  auto* alignedBase = AcDbAlignedDimension::cast(base);
  AcRxClass* cls = rotatedBase ? AcDbRotatedDimension::desc() : AcDbAlignedDimension::desc();
  // The base grows with each merge and its points are read afresh on each pass, so the next
  // neighbour is tested against the extended dimension.
  while (rotatedBase || alignedBase) {
    const AcDbObjectId id = pickOther("\n请选择相邻的尺寸线<退出>: ", cls, baseId);
    if (id.isNull()) break;
    AcDbDimension* other = openDim<AcDbDimension>(id, AcDb::kForRead);
    if (!other) continue;
    AcGeVector3d dir;
    if (rotatedBase) {
      const double r = AcDbRotatedDimension::cast(other)->rotation();
      if (std::fabs(r - rotatedBase->rotation()) > kSameAngle) {
        other->close();
        acutPrintf("\n*尺寸线不共线*");
        continue;
      }
      dir = along(r);
    } else {
      dir = along(other);
    }
    const AcGePoint3d on = other->dimLinePoint();
    // Collinear means that the base's line point lies on the other's dimension line; equal
    // rotation alone would also let in a parallel line at another height.
    if (project(on, dir, base->dimLinePoint()).distanceTo(base->dimLinePoint()) > kSamePoint) {
      other->close();
      acutPrintf("\n*尺寸线不共线*");
      continue;
    }
    // The four origins are compared as feet on the one line, because neighbours may have extension
    // lines of different lengths.
    const AcGePoint3d o1 = project(on, dir, other->xLine1Point()), o2 = project(on, dir, other->xLine2Point());
    const AcGePoint3d b1 = project(on, dir, base->xLine1Point()), b2 = project(on, dir, base->xLine2Point());
    auto same = [](const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) <= kSamePoint; };
    if (!(same(o1, b1) || same(o1, b2) || same(o2, b1) || same(o2, b2))) {
      other->close();
      acutPrintf("\n*尺寸线不相邻*");
      continue;
    }
    // Picks the coordinate that orders the ends: x for a horizontal line, y otherwise. Ends
    // (0,10), (4,10) and (4,10), (9,10) are ordered by x and give lo (0,10) and hi (9,10).
    const bool byX = std::fabs(o1.x - o2.x) >= kSamePoint && std::fabs(o1.y - o2.y) < kSamePoint;
    auto key = [byX](const AcGePoint3d& p) { return byX ? p.x : p.y; };
    AcGePoint3d lo = o1, hi = o1;
    for (const AcGePoint3d& p : {o2, b1, b2}) {
      if (key(p) <= key(lo)) lo = p;
      if (key(p) >= key(hi)) hi = p;
    }
    // These offsets lead from the dimension line back to the origins. A rotated base uses both, so
    // its extension lines may differ in length; an aligned base uses the first at both ends, as
    // its direction follows its origins and would tilt otherwise.
    const AcGeVector3d off1 = other->xLine1Point() - o1, off2 = other->xLine2Point() - o2;
    if (base->upgradeOpen() == Acad::eOk) {
      if (rotatedBase) setExtensionOrigins(rotatedBase, lo + off1, hi + off2);
      else setExtensionOrigins(alignedBase, lo + off1, hi + off1);
      base->downgradeOpen();
    }
    if (other->upgradeOpen() == Acad::eOk) other->erase();
    other->close();
  }
  base->close();
}

namespace linewright {

void cmdChangeDimText() { CDimensionTool().ChangeDimText(); }
void cmdMirrorDim() { CDimensionTool().MirrorDim(); }
void cmdAlignDim() { CDimensionTool().AlignDim(); }
void cmdCombineDim() { CDimensionTool().CombineDim(); }

}  // namespace linewright
