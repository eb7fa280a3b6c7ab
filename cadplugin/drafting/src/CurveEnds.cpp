/*
 * Makes the ends of lines, polylines and arcs meet, by moving or extending them, and cuts curves
 * apart where they cross. The command functions at the bottom start the interactive methods, which
 * prompt, open the curves, hand them to a geometric routine and close them again. Picked curves
 * are held open for read and upgraded just around a change, whereas the merge of a whole selection
 * opens its curves for write from the start. Breaking works on copies in memory and needs
 * SelectLines to have filled m_ids first.
 */
#include "CurveEnds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "LineKit.h"
#include "arx/AcEd.h"

namespace {

// Built at the first call rather than at load time, so the class descriptors are not asked for
// during static initialisation.
const std::vector<AcRxClass*>& curveClasses() {
  static const std::vector<AcRxClass*> classes = {AcDbLine::desc(), AcDbPolyline::desc(), AcDbArc::desc()};
  return classes;
}
constexpr const char* kNotACurve = "所选不是直线/多义线/圆弧";

using LWRAPI::endOf;
using LWRAPI::startOf;

bool same(const AcGePoint3d& a, const AcGePoint3d& b, double tol) { return a.distanceTo(b) <= tol; }

// Opened for write only for the change, as the callers hold their curves for read.
void moveEnd(AcDbCurve* c, const AcGePoint3d& p, int atStart) {
  // Downgraded only if this call did the upgrade, so a curve already open for write stays that way
  // for its caller.
  const bool upgraded = c->upgradeOpen() == Acad::eOk;
  CPolyFunction::SetCurveEndPoint(c, p, atStart);
  if (upgraded) c->downgradeOpen();
}

// The caller must close what it gets. An entity that is no curve is closed here and reported as
// null, like one that failed to open.
AcDbCurve* openCurve(const AcDbObjectId& id, AcDb::OpenMode mode) {
  AcDbEntity* e = nullptr;
  if (acdbOpenAcDbEntity(e, id, mode) != Acad::eOk) return nullptr;
  if (auto* c = AcDbCurve::cast(e)) return c;
  e->close();
  return nullptr;
}

AcDbObjectId pickCurve(const std::string& prompt, const AcDbObjectIdArray& excluded) {
  return LWRAPI::EntSelObjX(prompt, curveClasses(), kNotACurve, excluded);
}

// The tolerance prompt of both merge commands; false ends the command.
bool askTolerance() {
  // A reference to the shared value: the answer is stored and becomes the default offered next
  // time.
  double& tol = CPolyFunction::tolerance();
  char prompt[96];
  std::snprintf(prompt, sizeof prompt, "\n输入端点合并的误差范围<%g>: ", tol);
  // The prompt fills a copy, so a cancelled one leaves the tolerance alone. Enter gives RTNONE and
  // keeps the old value.
  ads_real value = tol;
  const int rc = acedGetDist(nullptr, prompt, &value);
  if (rc == RTNORM) tol = value;
  return rc == RTNORM || rc == RTNONE;
}

// False means the calculation failed and was reported; true with an empty array means the curves
// do not meet. Clearing first lets ExtendCurveToCurve reuse one array for its successive tries.
bool intersect(const AcDbCurve* a, const AcDbCurve* b, AcDb::Intersect how, AcGePoint3dArray& points,
               const char* where) {
  points.clear();
  const Acad::ErrorStatus es = a->intersectWith(b, how, points);
  if (es != Acad::eOk) {
    LWRAPI::ErrorPrint(es, "CPolyFunction", where);
    return false;
  }
  return true;
}

void extendTo(AcDbCurve* c, const AcGePoint3d& p) {
  const bool upgraded = c->upgradeOpen() == Acad::eOk;
  // The start is tried first and the end only if that fails, so the caller need not know which end
  // faces the point.
  if (c->extend(true, p) != Acad::eOk) c->extend(false, p);
  if (upgraded) c->downgradeOpen();
}

}  // namespace

double& CPolyFunction::tolerance() {
  static double tol = 0.1;
  return tol;
}

// Takes the first point in range, not the nearest. With tol 0.1, points at x = 0 and 0.15 and p at
// 0.09, index is 0 although the second point is closer. A distance equal to tol counts; index is
// -1 when nothing matches.
bool CPolyFunction::FindNearPoint(const std::vector<AcGePoint3d>& points, const AcGePoint3d& p, double tol,
                                  int& index) {
  for (size_t i = 0; i < points.size(); ++i)
    if (same(points[i], p, tol)) {
      index = (int)i;
      return true;
    }
  index = -1;
  return false;
}

// The curve must already be open for write. Types not listed are left unchanged, and so are
// polylines without vertices and splines without control points.
void CPolyFunction::SetCurveEndPoint(AcDbCurve* curve, const AcGePoint3d& p, int atStart) {
  if (auto* line = AcDbLine::cast(curve)) {
    atStart ? line->setStartPoint(p) : line->setEndPoint(p);
  } else if (auto* pl = AcDbPolyline::cast(curve)) {
    if (pl->numVerts() == 0) return;
    // Polyline vertices are two-dimensional, so the z of p is dropped.
    pl->setPointAt(atStart ? 0 : pl->numVerts() - 1, AcGePoint2d(p.x, p.y));
  } else if (auto* sp = AcDbSpline::cast(curve)) {
    if (sp->numControlPoints() == 0) return;
    sp->setControlPointAt(atStart ? 0 : sp->numControlPoints() - 1, p);
  } else if (auto* arc = AcDbArc::cast(curve)) {
    double s = 0, e = 0, ds = 0, de = 0;
    arc->getStartParam(s);
    arc->getEndParam(e);
    // The arc is rebuilt through its fixed end, the new end and its old middle, so radius and
    // centre change. The middle is taken at half the length: a half circle of radius 10 is 31.4
    // long, so the point at 15.7, its top, is kept.
    arc->getDistAtParam(s, ds);
    arc->getDistAtParam(e, de);
    AcGePoint3d mid;
    arc->getPointAtDist((ds + de) / 2, mid);
    const AcGePoint3d first = atStart ? p : startOf(arc), last = atStart ? endOf(arc) : p;
    const AcGeCircArc3d through(first, mid, last);
    if (!through.isValid()) return;  // the three points in a row: no arc to keep
    const AcGePoint3d c = through.center();
    double a0 = std::atan2(first.y - c.y, first.x - c.x), a1 = std::atan2(last.y - c.y, last.x - c.x);
    // The entity runs counter-clockwise; a three-point arc turning the other way is the same arc
    // with its ends swapped.
    if (through.normal().z < 0) std::swap(a0, a1);
    arc->setCenter(c);
    arc->setRadius(through.radius());
    arc->setStartAngle(a0);
    arc->setEndAngle(a1);
  }
}

// The first end found at a place becomes the anchor and later ends move onto it, so the order of
// curves decides the result. Moved ends add no anchor, so moves do not chain: with tol 0.1 and
// ends at x = 0, 0.08 and 0.16, the second moves to 0 and the third stays as a new anchor. The
// curves must be open for write.
void CPolyFunction::MergeEndpoints(std::vector<AcDbCurve*>& curves, double tol) {
  std::vector<AcGePoint3d> seen;
  for (AcDbCurve* c : curves) {
    // A closed curve's ends are one point already and stay where they are (moving its "end"
    // would fold its last side); open curves ending near it still join it there.
    if (c->isClosed()) {
      int k = -1;
      if (!FindNearPoint(seen, startOf(c), tol, k)) seen.push_back(startOf(c));
      continue;
    }
    for (int atStart : {1, 0}) {
      const AcGePoint3d p = atStart ? startOf(c) : endOf(c);
      int k = -1;
      if (FindNearPoint(seen, p, tol, k)) SetCurveEndPoint(c, seen[k], atStart);
      else seen.push_back(p);
    }
  }
}

// Moves one end at most, for the first pair within tol in the order tested. The end of b must also
// be strictly nearer than its other end, so a closed b, with both equally far, is not joined. A
// line as a gives way, otherwise b does: line a ending at (10,0) and b starting at (10.05,0) with
// tol 0.1 moves the end of a to (10.05,0).
void CPolyFunction::JoinNearEnds(AcDbCurve* a, AcDbCurve* b, double tol) {
  const AcGePoint3d s1 = startOf(a), e1 = endOf(a), s2 = startOf(b), e2 = endOf(b);
  const bool aIsLine = AcDbLine::cast(a) != nullptr;
  if (same(s1, s2, tol) && s1.distanceTo(e2) > s1.distanceTo(s2)) {
    aIsLine ? moveEnd(a, s2, 1) : moveEnd(b, s1, 1);
  } else if (same(s1, e2, tol) && s1.distanceTo(e2) < s1.distanceTo(s2)) {
    aIsLine ? moveEnd(a, e2, 1) : moveEnd(b, s1, 0);
  } else if (same(e1, s2, tol) && e1.distanceTo(e2) > e1.distanceTo(s2)) {
    aIsLine ? moveEnd(a, s2, 0) : moveEnd(b, e1, 1);
  } else if (same(e1, e2, tol) && e1.distanceTo(e2) < e1.distanceTo(s2)) {
    aIsLine ? moveEnd(a, e2, 0) : moveEnd(b, e1, 0);
  }
}

// Closes the smallest of four gaps, each from an end of one curve to the nearest point on the
// other, by moving that end. The crossing points are not used; the call only stops the command
// when the calculation fails.
void CPolyFunction::IntersectTwoCurves(AcDbCurve* a, AcDbCurve* b) {
  AcGePoint3dArray points;
  if (!intersect(a, b, AcDb::kOnBothOperands, points, "DoIntersectTwoCurve")) return;
  AcGePoint3d onA[2], onB[2];
  a->getClosestPointTo(startOf(b), onA[0]);
  a->getClosestPointTo(endOf(b), onA[1]);
  b->getClosestPointTo(startOf(a), onB[0]);
  b->getClosestPointTo(endOf(a), onB[1]);
  // The order must match the switch below: 0 and 1 are the start and end of b, 2 and 3 those of a.
  // Gaps of 5, 2, 7 and 9 give k = 1, and the end of b moves onto a.
  const double d[4] = {startOf(b).distanceTo(onA[0]), endOf(b).distanceTo(onA[1]), startOf(a).distanceTo(onB[0]),
                       endOf(a).distanceTo(onB[1])};
  const int k = int(std::min_element(d, d + 4) - d);  // the first of equal ones
  switch (k) {
    case 0: moveEnd(b, onA[0], 1); break;
    case 1: moveEnd(b, onA[1], 0); break;
    case 2: moveEnd(a, onB[0], 1); break;
    default: moveEnd(a, onB[1], 0); break;
  }
}

// Tries the smallest change first: b extended, then a, then both, stopping at the first that
// yields a point. With a from (0,0) to (10,0) and b from (5,5) to (5,2), extending b gives (5,0)
// and a stays untouched. Of several points the first is used.
void CPolyFunction::ExtendCurveToCurve(AcDbCurve* a, AcDbCurve* b) {
  AcGePoint3dArray points;
  if (!intersect(a, b, AcDb::kOnBothOperands, points, "DoIntersectTwoCurve")) return;
  if (!points.empty()) {
    acutPrintf("\n两线已经相交!无需处理!");
    return;
  }
  if (!intersect(a, b, AcDb::kExtendArg, points, "DoIntersectTwoCurve:kExtendArg")) return;
  if (!points.empty()) {
    extendTo(b, points.front());
    return;
  }
  if (!intersect(a, b, AcDb::kExtendThis, points, "DoIntersectTwoCurve:kExtendThis")) return;
  if (!points.empty()) {
    extendTo(a, points.front());
    return;
  }
  if (!intersect(a, b, AcDb::kExtendBoth, points, "DoIntersectTwoCurve:kExtendBoth")) return;
  if (points.empty()) {
    acutPrintf("\n两线无法相交!请检查!");
    return;
  }
  extendTo(a, points.front());
  extendTo(b, points.front());
}

// Returns the number of curves, opened in the given mode, which the caller must close; on a
// cancelled selection it returns 0 and leaves the vector as it was.
int CPolyFunction::SelectCurves(std::vector<AcDbCurve*>& curves, AcDb::OpenMode mode) {
  const ACHAR* prompts[2] = {"\n请选择需要合并端点的曲线类实体: ", "移出"};
  // This filter is what makes the cast to AcDbCurve below valid; a type added here must be a curve
  // too.
  resbuf* filter = acutBuildList(-4, "<or", RTDXF0, "LINE", RTDXF0, "LWPOLYLINE", RTDXF0, "ARC", -4, "or>", 0);
  ads_name ss{0, 0};
  const int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  acutRelRb(filter);
  if (rc != RTNORM) {
    acedSSFree(ss);
    return 0;
  }
  curves.clear();
  LWRAPI::PtrArray opened;
  LWRAPI::GetObjectIdArrFromSSet(ss, opened, mode);
  acedSSFree(ss);
  for (void* p : opened) curves.push_back(static_cast<AcDbCurve*>(p));
  return (int)curves.size();
}

void CPolyFunction::MergeTwoCurveEnds() {
  if (!askTolerance()) return;
  AcDbObjectIdArray excluded;
  AcDbObjectId id = pickCurve("\n请选择端点合并的第一条线<退出>: ", excluded);
  if (id.isNull()) return;
  AcDbCurve* current = openCurve(id, AcDb::kForRead);
  if (!current) return;
  excluded = {id};
  // Each pick is joined to the one before and then takes its place, so one curve stays open
  // between picks. Only the latest is excluded: after A, B and C, A can be picked again to close
  // the loop.
  while (true) {
    id = pickCurve("\n请选择下一条线<退出>: ", excluded);
    if (id.isNull()) break;
    AcDbCurve* picked = openCurve(id, AcDb::kForRead);
    if (!picked) break;
    JoinNearEnds(current, picked, tolerance());
    current->close();
    current = picked;
    excluded = {id};
  }
  current->close();
}

void CPolyFunction::MergeSelectedEnds() {
  if (!askTolerance()) return;
  std::vector<AcDbCurve*> curves;
  // Write mode is needed because MergeEndpoints changes the curves without upgrading them.
  if (SelectCurves(curves, AcDb::kForWrite) <= 0) return;
  MergeEndpoints(curves, tolerance());
  for (AcDbCurve* c : curves) c->close();
}

namespace {

// Both two-curve commands: pick two different curves, then apply the operation to them.
void withTwoCurves(void (*operation)(AcDbCurve*, AcDbCurve*)) {
  const AcDbObjectId first = pickCurve("\n请选择第一条线<退出>: ", {});
  if (first.isNull()) return;
  const AcDbObjectId second = pickCurve("\n请选择第二条线<退出>: ", {first});
  if (second.isNull()) return;
  AcDbCurve* a = openCurve(first, AcDb::kForRead);
  // The second curve is opened only if the first was, and each is closed only if it was opened.
  AcDbCurve* b = a ? openCurve(second, AcDb::kForRead) : nullptr;
  if (a && b) operation(a, b);
  if (b) b->close();
  if (a) a->close();
}

}  // namespace

void CPolyFunction::MakeTwoCurvesMeet() { withTwoCurves(&CPolyFunction::IntersectTwoCurves); }
void CPolyFunction::ExtendFirstToSecond() { withTwoCurves(&CPolyFunction::ExtendCurveToCurve); }

bool CStructBreakLine::SelectLines() {
  const ACHAR* prompts[2] = {"\n请选择实体: ", "移出"};
  resbuf* filter = acutBuildList(-4, "<or", RTDXF0, "LINE", RTDXF0, "LWPOLYLINE", RTDXF0, "CIRCLE", RTDXF0, "ARC",
                                 -4, "or>", 0);
  ads_name ss{0, 0};
  const int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  acutRelRb(filter);
  if (rc != RTNORM) {
    acedSSFree(ss);
    return false;
  }
  // Replaced only once a selection has succeeded, so a cancelled one keeps the earlier ids.
  m_ids.clear();
  LWRAPI::GetObjectIdArrFromSSet(ss, m_ids);
  acedSSFree(ss);
  if (m_ids.empty()) {
    acutPrintf("\n没有找到索网线条");
    return false;
  }
  return true;
}

// Copies the selected curves, collects the crossings of each pair, cuts every copy at its own and
// adds the outcome to the drawing. Afterwards m_ids names the new entities, and their number is
// returned.
int CStructBreakLine::BreakAtIntersections(bool eraseSelected) {
  std::vector<AcDbCurve*> work;
  for (const AcDbObjectId& id : m_ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    if (AcDbLine::cast(e) || AcDbArc::cast(e) || AcDbCircle::cast(e) || AcDbEllipse::cast(e)) {
      work.push_back(static_cast<AcDbCurve*>(e->clone()));
    } else {
      // Whatever is not a simple curve, such as a polyline, is taken apart, so its segments come
      // out as separate entities even where nothing crosses them. The exploded parts belong to
      // this function: curves go into work, the rest are deleted.
      AcDbVoidPtrArray parts;
      if (e->explode(parts) == Acad::eOk)
        for (void* p : parts) {
          if (auto* c = AcDbCurve::cast(static_cast<AcDbEntity*>(p))) work.push_back(c);
          else delete static_cast<AcDbEntity*>(p);
        }
    }
    e->close();
  }
  // Parallel to work. Each pair is intersected once and its points are noted for both curves.
  std::vector<AcGePoint3dArray> crossings(work.size());
  for (size_t i = 0; i < work.size(); ++i)
    for (size_t j = i + 1; j < work.size(); ++j) {
      AcGePoint3dArray pts;
      if (work[i]->intersectWith(work[j], AcDb::kOnBothOperands, pts) != Acad::eOk) continue;
      crossings[i].insert(crossings[i].end(), pts.begin(), pts.end());
      crossings[j].insert(crossings[j].end(), pts.begin(), pts.end());
    }
  constexpr double kSameParam = 0.00001;
  LWRAPI::PtrArray results;
  for (size_t i = 0; i < work.size(); ++i) {
    AcDbCurve* c = work[i];
    AcGeDoubleArray params;
    for (const AcGePoint3d& p : crossings[i]) {
      double t = 0;
      if (c->getParamAtPoint(p, t) == Acad::eOk) params.push_back(t);
    }
    // Sorting comes first, as unique compares neighbours only and the end checks look at front and
    // back. Three lines through one point give each line the same parameter twice, which is
    // reduced to one cut.
    std::sort(params.begin(), params.end());
    params.erase(std::unique(params.begin(), params.end(),
                             [&](double a, double b) { return std::fabs(b - a) <= kSameParam; }),
                 params.end());
    double s = 0, e = 0;
    c->getStartParam(s);
    c->getEndParam(e);
    // A cut at an end would leave a piece of no length. On a line of length 10 with parameters 0,
    // 4 and 10, only 4 remains and gives two pieces.
    if (!params.empty() && std::fabs(params.front() - s) <= kSameParam) params.erase(params.begin());
    if (!params.empty() && std::fabs(params.back() - e) <= kSameParam) params.pop_back();
    AcDbVoidPtrArray pieces;
    // A curve without cuts, or one that cannot be split, goes on as a clone. Results thus never
    // share an object with work, which is deleted whole below.
    if (!params.empty() && c->getSplitCurves(params, pieces) == Acad::eOk && !pieces.empty())
      results.insert(results.end(), pieces.begin(), pieces.end());
    else
      results.push_back(c->clone());
  }
  for (AcDbCurve* c : work) delete c;
  if (eraseSelected) {
    // Has to run before m_ids is cleared, while it still names the selected entities.
    LWRAPI::DeleteObjectIdArr(m_ids);
  }
  m_ids.clear();
  LWRAPI::AppendPtrArrayToDatabase(results, m_ids);
  return (int)m_ids.size();
}

namespace linewright {

// Each command uses a temporary object; the tolerance outlives it because it is static.
void cmdMergeTwoCurveEnds() { CPolyFunction().MergeTwoCurveEnds(); }
void cmdMergeSelectedEnds() { CPolyFunction().MergeSelectedEnds(); }
void cmdMakeTwoCurvesMeet() { CPolyFunction().MakeTwoCurvesMeet(); }
void cmdExtendFirstToSecond() { CPolyFunction().ExtendFirstToSecond(); }
void cmdBreakAtIntersections() {
  CStructBreakLine breaker;
  // True erases the selected curves, so the pieces take their place.
  if (breaker.SelectLines()) breaker.BreakAtIntersections(true);
  acutPrintf("\n处理完成!");
}

}  // namespace linewright
