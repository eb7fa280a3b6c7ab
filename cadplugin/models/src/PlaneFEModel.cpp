/*
 * Turns the curves of a picked section drawing into segments, the closed regions they bound, and
 * the material areas and outer surfaces chosen from them. Clones of the picked curves are welded,
 * split and stripped of duplicates into m_all, which owns the segments; m_working starts as the
 * same list and loses segments as surfaces are traced. Regions are kept from largest to smallest,
 * an order the point lookup and the nesting tests rely on. Cut lines and surfaces are pointers
 * into the segments, so segments are built first, cut lines matched next and surfaces traced last.
 */
#include "PlaneFEModel.h"

#include <toolbase/Debug.h>

#include <algorithm>
#include <cmath>

#include "CurveEnds.h"
#include "LineKit.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace linewright::models {

namespace {

constexpr double kTwoPi = 2 * M_PI;

using LWRAPI::endOf;
using LWRAPI::startOf;
// With no tolerance given, the comparison uses the host's global one, which the model's
// constructor sets to 0.0001.
bool same(const AcGePoint3d& a, const AcGePoint3d& b) { return a.isEqualTo(b); }
// The cast is unchecked, so callers pass only entities already known to be curves. The clone
// belongs to the caller.
AcDbCurve* cloneOf(const AcDbEntity* e) { return static_cast<AcDbCurve*>(e->clone()); }
bool isArc(const AcDbCurve* c) { return c && AcDbArc::cast(c) != nullptr; }
double lengthOf(const AcDbCurve* c) {
  double end = 0, d = 0;
  c->getEndParam(end);
  c->getDistAtParam(end, d);
  return d;
}
double regionArea(const AcDbRegion* r) {
  double a = 0;
  r->getArea(a);
  return a;
}
// The area of the union of two regions, both left as they are.
double unionArea(const AcDbRegion* a, const AcDbRegion* b) {
  // booleanOper changes both operands, so the union is made on clones. The second is left empty by
  // it but still has to be deleted.
  auto* u = static_cast<AcDbRegion*>(a->clone());
  auto* o = static_cast<AcDbRegion*>(b->clone());
  u->booleanOper(AcDb::kBoolUnite, o);
  const double area = regionArea(u);
  delete u;
  delete o;
  return area;
}
// The smaller region lies inside the larger when their union is no larger.
bool liesInside(const AcDbRegion* small, const AcDbRegion* large) {
  // With a large region of 100 and a small one of 20, a union of 100 means inside, while a union
  // of 105 means that 5 stick out. A region of almost no area never counts as inside.
  return std::fabs(unionArea(large, small) - regionArea(large)) <= 1e-6 && regionArea(small) > 0.00001;
}
AcGeVector3d tangentAt(const AcDbCurve* c, const AcGePoint3d& p) {
  AcGeVector3d t;
  c->getFirstDeriv(p, t);
  return t;
}

}  // namespace

resbuf* curveFilter() {
  return acutBuildList(-4, "<or", RTDXF0, "LINE", RTDXF0, "ARC", RTDXF0, "CIRCLE", RTDXF0, "LWPOLYLINE", -4, "or>", 0);
}

// Takes over the filter list and frees it, so every call needs a newly built one. The ids are
// emptied even when the user cancels; the host's result code tells the two cases apart.
int selectIds(const char* prompt, resbuf* filter, AcDbObjectIdArray& ids) {
  const ACHAR* prompts[2] = {prompt, "移出"};
  ads_name ss{0, 0};
  const int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  acutRelRb(filter);
  ids.clear();
  if (rc == RTNORM) LWRAPI::GetObjectIdArrFromSSet(ss, ids);
  acedSSFree(ss);
  return rc;
}

// Takes over the entity either way: on success it belongs to the drawing and is closed, on failure
// it is deleted. The caller must not touch it afterwards.
bool appendToModelSpace(AcDbEntity* e, AcDbObjectIdArray& ids) {
  AcDbObjectId id;
  if (!LWRAPI::AddToMSpace(e, id)) {
    delete e;
    return false;
  }
  e->close();
  ids.push_back(id);
  return true;
}

void weldEnds(const std::vector<AcDbCurve*>& curves) {
  // A closed curve's end is its start: moving it would move the polyline's last vertex instead.
  std::vector<AcDbCurve*> open;
  for (AcDbCurve* c : curves)
    if (!c->isClosed()) open.push_back(c);
  CPolyFunction::MergeEndpoints(open, 1e-6);
}

// ---- segment descriptors and loops ----

bool ModelSegment::sameAs(const ModelSegment& o) const {
  // The middle point tells apart curves that share both ends: a half circle from (0,0) to (2,0)
  // has its middle at (1,1) or (1,-1), the straight line at (1,0).
  return same(mid, o.mid) && ((same(start, o.start) && same(end, o.end)) || (same(start, o.end) && same(end, o.start)));
}

std::vector<ModelSegment> describeSegments(const std::vector<AcDbCurve*>& curves) {
  std::vector<ModelSegment> out;
  for (const AcDbCurve* c : curves) {
    double a = 0, b = 0;
    ModelSegment d;
    // The middle is taken halfway in parameter, which on a line or an arc is also halfway along
    // its length, so it does not depend on the direction of drawing.
    if (c->getStartParam(a) != Acad::eOk || c->getEndParam(b) != Acad::eOk ||
        c->getPointAtParam((a + b) / 2, d.mid) != Acad::eOk)
      continue;
    d.start = startOf(c);
    d.end = endOf(c);
    out.push_back(d);
  }
  return out;
}

// Chains the segments end to start, keeping the first as it is. For 0-1, 2-0, 2-1 the end 1 is met
// by the third, which is swapped into second place and flipped to 1-2; then 2-0 follows. Where
// nothing fits, the next segment stays in place and the chain goes on from there.
void OrderLoop(std::vector<ModelSegment>& loop) {
  if (loop.size() < 2) return;
  for (size_t i = 0; i + 1 < loop.size(); ++i) {
    for (size_t j = i + 1; j < loop.size(); ++j) {
      const bool byStart = same(loop[j].start, loop[i].end);
      if (!byStart && !same(loop[j].end, loop[i].end)) continue;
      std::swap(loop[i + 1], loop[j]);
      if (!byStart) std::swap(loop[i + 1].start, loop[i + 1].end);
      break;
    }
  }
}

void MapLoopToSegments(const std::vector<AcDbCurve*>& loop, const std::vector<ModelSegment>& all,
                       std::vector<int>& positions) {
  // The positions follow the walk order that OrderLoop gives, not the order of the loop passed in.
  // An entry stays -1 when no segment matches.
  positions.assign(loop.size(), -1);
  std::vector<ModelSegment> d = describeSegments(loop);
  OrderLoop(d);
  for (size_t i = 0; i < d.size() && i < positions.size(); ++i)
    for (size_t j = 0; j < all.size(); ++j)
      if (d[i].sameAs(all[j])) {
        positions[i] = int(j);
        break;
      }
}

// ---- splitting ----

std::vector<AcDbCurve*> splitAtIntersections(const std::vector<AcDbCurve*>& curves, bool endFirst) {
  std::vector<AcGePoint3dArray> points(curves.size());
  for (size_t i = 0; i < curves.size(); ++i)
    for (size_t j = i + 1; j < curves.size(); ++j) {
      AcGePoint3dArray p;
      // Neither curve is extended, so only real crossings and touches count. Each point is noted
      // for both curves, since both are cut there.
      if (curves[i]->intersectWith(curves[j], AcDb::kOnBothOperands, p) != Acad::eOk) continue;
      points[i].insert(points[i].end(), p.begin(), p.end());
      points[j].insert(points[j].end(), p.begin(), p.end());
    }
  std::vector<AcDbCurve*> out;
  for (size_t i = 0; i < curves.size(); ++i) {
    const AcDbCurve* c = curves[i];
    std::vector<double> all;
    for (const AcGePoint3d& p : points[i]) {
      double t = 0;
      if (c->getParamAtPoint(p, t) == Acad::eOk) all.push_back(t);
    }
    std::sort(all.begin(), all.end());
    AcGeDoubleArray params;
    // Several curves through one point give nearly equal parameters, of which one is kept: 2.0,
    // 2.000004 and 5.0 become 2.0 and 5.0. This needs the sorted order.
    for (size_t k = 0; k < all.size(); ++k)
      if (k == 0 || all[k] - all[k - 1] > 0.00001) params.push_back(all[k]);
    double a = 0, b = 0;
    c->getStartParam(a);
    c->getEndParam(b);
    // A crossing at the curve's own end or start is no cut, as the curve already stops there.
    auto dropEnd = [&] {
      if (!params.empty() && std::fabs(params.back() - b) <= 0.00001) params.pop_back();
    };
    auto dropStart = [&] {
      if (!params.empty() && std::fabs(params.front() - a) <= 0.00001) params.erase(params.begin());
    };
    if (endFirst) dropEnd(), dropStart();
    else dropStart(), dropEnd();
    // An uncut curve is cloned, so the result holds only new curves and the caller can delete the
    // input without losing any of them.
    if (params.empty()) {
      out.push_back(cloneOf(c));
      continue;
    }
    AcDbVoidPtrArray pieces;
    if (c->getSplitCurves(params, pieces) != Acad::eOk) continue;
    for (void* p : pieces) out.push_back(static_cast<AcDbCurve*>(p));
  }
  return out;
}

// Deletes the curves it removes and returns how many are left. It runs from the back so that an
// erase does not shift the curves still to be tested. Positions are kept in step: when curve 2
// goes, the positions 1, 2, 4 become 1, 3.
int RemoveShortSegments(std::vector<AcDbCurve*>& curves, std::vector<int>* positions) {
  for (size_t i = curves.size(); i-- > 0;) {
    if (lengthOf(curves[i]) > kShortSegment) continue;
    delete curves[i];
    curves.erase(curves.begin() + long(i));
    if (!positions) continue;
    for (size_t k = positions->size(); k-- > 0;) {
      if ((*positions)[k] == int(i)) positions->erase(positions->begin() + long(k));
      else if ((*positions)[k] > int(i)) --(*positions)[k];
    }
  }
  return int(curves.size());
}

// ---- the model ----

CPlaneFEModel::CPlaneFEModel() {
  // This is the host's global tolerance, and the destructor does not put it back. It decides which
  // curve ends count as one node, so changing it changes how segments join.
  AcGeContext::gTol.setEqualPoint(0.0001);
  AcGeContext::gTol.setEqualVector(0.0001);
}

CPlaneFEModel::~CPlaneFEModel() {
  // The segments are deleted through m_all alone. The cut lists are deleted only while they hold
  // clones; once matched they point into m_all, and deleting them as well would free a curve
  // twice.
  for (AcDbCurve* s : m_all) delete s;
  if (m_cutOwned) {
    for (AcDbCurve* c : m_leftCut) delete c;
    for (AcDbCurve* c : m_rightCut) delete c;
  }
  // The list holds the user's picked entities until the model is built and its display copies
  // after; only the copies go. (Ending a command before that point must leave the drawing.)
  if (m_nodeIdsAreCopies) LWRAPI::DeleteObjectIdArr(m_nodeIds);
  LWRAPI::DeleteObjectIdArr(m_cutIds);
  LWRAPI::DeleteObjectIdArr(m_surfaceIds);
  LWRAPI::DeleteObjectIdArr(m_shadedIds);
  for (AcDbRegion* r : m_regions) delete r;
}

bool CPlaneFEModel::SelectNodeDrawing() {
  AcDbObjectIdArray ids;
  if (selectIds("\n请选择幕墙/门窗节点: ", curveFilter(), ids) != RTNORM) return false;
  m_nodeIds = ids;
  m_nodeIdsAreCopies = false;
  if (m_nodeIds.empty()) {
    acutPrintf("\n没有找到节点图");
    return false;
  }
  return true;
}

// Switches the id list from the user's entities to display copies. It has to run before areas are
// shown, because ShowArea erases whatever the list holds and shows nothing while it is not empty.
void CPlaneFEModel::ClearNodeDrawingIds() {
  m_nodeIds.clear();
  m_nodeIdsAreCopies = true;
}

// Works on clones throughout, so the picked entities are only read. Returns the number of
// segments.
int CPlaneFEModel::BuildSegments() {
  m_working.clear();
  for (const AcDbObjectId& id : m_nodeIds) {
    AcDbEntity* e = nullptr;
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk || !e) continue;
    if (AcDbCurve::cast(e)) m_working.push_back(cloneOf(e));
    e->close();
  }
  weldEnds(m_working);
  // The split returns new curves even for those left whole, so the welded clones can be deleted
  // straight after.
  std::vector<AcDbCurve*> collected = splitAtIntersections(m_working, true);
  for (AcDbCurve* c : m_working) delete c;
  m_working.clear();
  // Pieces of a polyline are still polylines after the split; exploding them leaves one line or
  // arc for each edge. Walking backwards puts the segments in the reverse of the split order.
  for (auto it = collected.rbegin(); it != collected.rend(); ++it) {
    if (!AcDbPolyline::cast(*it)) {
      m_working.push_back(*it);
      continue;
    }
    AcDbVoidPtrArray parts;
    (*it)->explode(parts);
    for (void* p : parts) m_working.push_back(static_cast<AcDbCurve*>(p));
    delete *it;
  }
  RemoveShortSegments(m_working);
  // Where two profiles touch (a pane on a mullion's face, a gasket on its groove) their drawn
  // edges lie on each other and split into the same segment twice. The edge is one boundary of
  // both areas: kept once, or the host finds no closed loops at all and the node has no area.
  const std::vector<ModelSegment> described = describeSegments(m_working);
  // Of two equal segments the earlier stays. Going down from the end keeps the remaining
  // descriptors in step with m_working, since an erase only moves entries above i.
  for (size_t i = described.size(); i-- > 1;)
    for (size_t k = 0; k < i; ++k)
      if (described[k].sameAs(described[i])) {
        delete m_working[i];
        m_working.erase(m_working.begin() + long(i));
        break;
      }
  // Segments of an earlier build are freed here, so cut lines and surfaces found on them must not
  // be used after a rebuild.
  for (AcDbCurve* s : m_all)
    if (std::find(m_working.begin(), m_working.end(), s) == m_working.end()) delete s;
  m_all = m_working;
  return int(m_all.size());
}

ModelNode* CPlaneFEModel::nodeAt(const AcGePoint3d& p) {
  for (ModelNode& n : m_nodes)
    if (same(n.point, p)) return &n;
  return nullptr;
}

// Built from m_working rather than m_all, so segments already taken by a surface trace are not
// offered again. Each segment is entered at both of its ends.
void CPlaneFEModel::BuildNodes() {
  m_nodes.clear();
  for (AcDbCurve* s : m_working)
    for (const AcGePoint3d& p : {startOf(s), endOf(s)}) {
      ModelNode* n = nodeAt(p);
      if (!n) {
        m_nodes.push_back({p, {}});
        n = &m_nodes.back();
      }
      n->segments.push_back(s);
    }
}

bool CPlaneFEModel::BuildModelRegions() {
  m_working = m_all;
  AcDbVoidPtrArray curves(m_working.begin(), m_working.end()), made;
  if (AcDbRegion::createFromCurves(curves, made) != Acad::eOk) made.clear();
  // Material areas point at these regions, so areas made before a rebuild are no longer valid
  // after it.
  for (AcDbRegion* r : m_regions) delete r;
  m_regions.clear();
  m_breps.clear();
  for (void* r : made) m_regions.push_back(static_cast<AcDbRegion*>(r));
  // The final order is largest first. FindRegionsAt searches from the back for the smallest hit,
  // and the nesting loops look only at later entries, because a region can hold only smaller ones.
  std::stable_sort(m_regions.begin(), m_regions.end(),
                   [](const AcDbRegion* a, const AcDbRegion* b) { return regionArea(a) < regionArea(b); });
  std::reverse(m_regions.begin(), m_regions.end());
  for (AcDbRegion* r : m_regions) {
    // The boundary representations run parallel to m_regions; both lists are read with the same
    // index.
    m_breps.emplace_back();
    m_breps.back().set(*r);
  }
  m_working = m_all;
  return true;
}

// The largest region is an envelope when its union with each other region adds no area. With a
// first region of 500, a separate one of 200 gives 700 and the answer is false; fewer than two
// regions also give false.
bool CPlaneFEModel::IsEnvelopeFirst() const {
  if (m_regions.size() < 2) return false;
  const double first = regionArea(m_regions[0]);
  for (size_t i = 1; i < m_regions.size(); ++i)
    if (std::fabs(unionArea(m_regions[0], m_regions[i]) - first) > 0.00001) return false;
  return true;
}

bool CPlaneFEModel::FindRegionsAt(const AcGePoint3d& p, std::vector<AcDbRegion*>& out) const {
  out.clear();
  int taken = -1;
  // Going from the smallest region up, the first hit is the innermost one around the point. With
  // nested regions of 100, 40 and 10 and a point between the last two, 10 misses and 40 hits, so
  // the result is 40 followed by 10 as its inner region. Regions before firstRegion are not tried.
  for (int i = int(m_regions.size()) - 1; i >= firstRegion && i >= 0; --i) {
    AcGe::PointContainment where;
    AcBrEntity* container = nullptr;
    if (m_breps[size_t(i)].getPointContainment(p, where, container) != AcBr::eOk) continue;
    if (where == AcGe::kInside || where == AcGe::kOnBoundary) {
      taken = i;
      break;
    }
  }
  if (taken < 0) return false;
  out.push_back(m_regions[size_t(taken)]);
  for (size_t j = size_t(taken) + 1; j < m_regions.size(); ++j)
    if (liesInside(m_regions[j], m_regions[size_t(taken)])) out.push_back(m_regions[j]);
  return true;
}

ThermMaterialArea CPlaneFEModel::AreaOf(const std::vector<AcDbRegion*>& regions) const {
  ThermMaterialArea a;
  if (regions.empty()) return a;
  // The first region is the outline and the rest are its inner regions, the order in which
  // FindRegionsAt and MakeAreasOfAllRegions fill the list.
  a.region = regions.front();
  a.inner.assign(regions.begin() + 1, regions.end());
  return a;
}

bool CPlaneFEModel::HasArea(const ThermMaterialArea& a) const {
  // The outline region alone identifies an area, as its inner regions follow from it.
  return std::any_of(areas.begin(), areas.end(), [&](const ThermMaterialArea& b) { return b.region == a.region; });
}

bool CPlaneFEModel::PickMaterialArea() {
  // Only a point in an area already listed asks again; a cancel or a point outside the regions
  // ends the pick with false.
  for (;;) {
    ads_point p, w;
    if (acedGetPoint(nullptr, "\n选择材料区域内部一点: ", p) != RTNORM) return false;
    // The point is picked in user coordinates, while the regions lie in world coordinates.
    acdbUcs2Wcs(p, w, false);
    std::vector<AcDbRegion*> found;
    if (!FindRegionsAt({w[0], w[1], w[2]}, found)) {
      acutPrintf("\n判断材料边界失败！");
      return false;
    }
    ThermMaterialArea a = AreaOf(found);
    if (HasArea(a)) {
      acutPrintf("\n该材料已经在选择列表中！");
      continue;
    }
    areas.push_back(a);
    return true;
  }
}

bool CPlaneFEModel::AllAreasClosed() const {
  return std::all_of(areas.begin(), areas.end(), [](const ThermMaterialArea& a) { return a.closed(); });
}

void CPlaneFEModel::MakeAreasOfAllRegions() {
  // Adds to the areas already there. A nested region becomes an area of its own and also an inner
  // region of each one around it: 100, 40 and 10 give 100 with two inner regions, 40 with one and
  // 10 with none.
  for (size_t i = size_t(std::max(firstRegion, 0)); i < m_regions.size(); ++i) {
    std::vector<AcDbRegion*> r{m_regions[i]};
    for (size_t j = i + 1; j < m_regions.size(); ++j)
      if (liesInside(m_regions[j], m_regions[i])) r.push_back(m_regions[j]);
    areas.push_back(AreaOf(r));
  }
}

int CPlaneFEModel::NumberNodes(std::vector<AcGePoint3d>& points, std::vector<std::vector<int>>& elementNodes,
                               AcDbExtents& extents) {
  points.clear();
  elementNodes.clear();
  // Numbers start at 0 in order of first appearance, and a point within the tolerance of an
  // earlier one takes its number. Segments (0,0)-(1,0) and (1,0)-(1,1) give the pairs 0,1 and 1,2.
  auto number = [&](const AcGePoint3d& p) {
    for (size_t i = 0; i < points.size(); ++i)
      if (same(points[i], p)) return int(i);
    points.push_back(p);
    return int(points.size()) - 1;
  };
  for (AcDbCurve* s : m_working) {
    AcGePoint3d a, b;
    if (s->getStartPoint(a) != Acad::eOk) QZUtil::Debug::log("Here error!!!", 0, __FILE__, __LINE__);
    if (s->getEndPoint(b) != Acad::eOk) QZUtil::Debug::log("Here error!!!", 0, __FILE__, __LINE__);
    extents.addPoint(a);
    extents.addPoint(b);
    const int na = number(a), nb = number(b);
    elementNodes.push_back({na, nb});
    // Equal numbers mean that both ends fall within the tolerance. The pair is logged but kept, so
    // elementNodes still has one entry for each segment of m_working.
    if (na == nb) {
      QZUtil::Debug::log("这里可能出错！线的起点终点编号相同！", 0, __FILE__, __LINE__);
      LWRAPI::Print_Pt(a);
      LWRAPI::Print_Pt(b);
    }
  }
  return int(points.size());
}

// ---- cut lines and surfaces ----

bool CPlaneFEModel::SelectLines(const char* prompt, std::vector<AcDbCurve*>& out) {
  AcDbObjectIdArray ids;
  if (selectIds(prompt, acutBuildList(-4, "<or", RTDXF0, "LINE", RTDXF0, "LWPOLYLINE", -4, "or>", 0), ids) != RTNORM)
    return false;
  for (AcDbCurve* c : out) delete c;
  out.clear();
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk || !e) continue;
    if (AcDbCurve::cast(e)) out.push_back(cloneOf(e));
    e->close();
  }
  if (ids.empty()) {
    acutPrintf("\n没有找到分界线");
    return false;
  }
  return true;
}

bool CPlaneFEModel::SelectCutLines() {
  if (!SelectLines("\n请选择节点左/下分界线: ", m_leftCut) || !SelectLines("\n请选择节点右/上分界线: ", m_rightCut)) {
    // Without both lines neither is kept, so a cancelled second pick also drops the first.
    for (AcDbCurve* c : m_leftCut) delete c;
    for (AcDbCurve* c : m_rightCut) delete c;
    m_leftCut.clear();
    m_rightCut.clear();
    return false;
  }
  return MatchCutLines();
}

void CPlaneFEModel::SetCutLines(std::vector<AcDbCurve*> leftBottom, std::vector<AcDbCurve*> rightTop) {
  m_leftCut.clear();
  m_rightCut.clear();
  // The lines are cloned because matching deletes what it works through; the caller keeps its own
  // curves.
  for (AcDbCurve* c : leftBottom) m_leftCut.push_back(cloneOf(c));
  for (AcDbCurve* c : rightTop) m_rightCut.push_back(cloneOf(c));
  m_cutOwned = true;
  MatchCutLines();
}

bool CPlaneFEModel::MatchCutLines() {
  // Matching detaches the segments it uses from the node table, so it starts from a full one. The
  // left line goes first, and a segment it takes is no longer found for the right one.
  BuildNodes();
  std::vector<AcDbCurve*> left, right;
  MapLinesToSegments(left, m_leftCut);
  MapLinesToSegments(right, m_rightCut);
  m_leftCut = left;
  m_rightCut = right;
  // From here the lists hold segments owned by m_all, no longer clones.
  m_cutOwned = false;
  return true;
}

bool CPlaneFEModel::MapLinesToSegments(std::vector<AcDbCurve*>& out, std::vector<AcDbCurve*>& clones) {
  while (!clones.empty()) {
    AcDbCurve* c = clones.front();
    CollectAlongLine(startOf(c), c, out);
    delete c;
    clones.erase(clones.begin());
  }
  return true;
}

// Follows the drawn line from node to node: for a line from 0 to 10 with a node at 4 it takes
// segment 0-4, then calls itself at 4 and takes 4-10. A start that is no node gives nothing. Only
// the far end of a segment is tested against the line, within 2e-8.
bool CPlaneFEModel::CollectAlongLine(const AcGePoint3d& p, const AcDbCurve* line, std::vector<AcDbCurve*>& out) {
  ModelNode* n = nodeAt(p);
  if (!n) return false;
  auto onLine = [line](const AcGePoint3d& q) {
    AcGePoint3d c;
    return line->getClosestPointTo(q, c) == Acad::eOk && c.distanceTo(q) <= 2e-8;
  };
  for (AcDbCurve* s : std::vector<AcDbCurve*>(n->segments)) {
    const AcGePoint3d a = startOf(s), b = endOf(s);
    AcGePoint3d next;
    if (same(a, p) && onLine(b)) next = b;
    else if (same(b, p) && onLine(a)) next = a;
    else continue;
    // Detaching before the next step keeps the walk from going back over the same segment and so
    // brings it to an end.
    DetachSegment(s);
    out.push_back(s);
    return CollectAlongLine(next, line, out);
  }
  return true;
}

// Takes the segment out of the node table only; m_working and m_all keep it.
void CPlaneFEModel::DetachSegment(AcDbCurve* s) {
  for (const AcGePoint3d& p : {startOf(s), endOf(s)})
    if (ModelNode* n = nodeAt(p)) n->segments.erase(std::remove(n->segments.begin(), n->segments.end(), s), n->segments.end());
}

bool CPlaneFEModel::OnCutLine(const AcDbCurve* s) const {
  return std::find(m_leftCut.begin(), m_leftCut.end(), s) != m_leftCut.end() ||
         std::find(m_rightCut.begin(), m_rightCut.end(), s) != m_rightCut.end();
}

bool CPlaneFEModel::PickOutdoorSide() {
  ads_point a, b, w;
  if (acedGetPoint(nullptr, "\n室外空间选取一点: ", a) != RTNORM) return false;
  if (acedGetPoint(a, "\n选取室内空间方向: ", b) != RTNORM) return false;
  const AcGeVector3d direction(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
  acdbUcs2Wcs(a, w, false);
  return TraceSurfaces({w[0], w[1], w[2]}, direction);
}

// Shoots a ray from the outdoor point through the section. With hits at 50, 62 and 130, the
// segment at 50 starts the outdoor surface and the one at 130 the indoor surface. When this fails,
// both surfaces are left empty.
bool CPlaneFEModel::TraceSurfaces(const AcGePoint3d& outdoor, const AcGeVector3d& direction) {
  m_outdoor.clear();
  m_indoor.clear();
  AcDbRay ray;
  ray.setBasePoint(outdoor);
  ray.setUnitDir(direction.normal());
  double farthest = 0, nearest = 1e30;
  AcDbCurve *farHit = nullptr, *nearHit = nullptr;
  for (AcDbCurve* s : m_working) {
    AcGePoint3dArray hits;
    if (s->intersectWith(&ray, AcDb::kOnBothOperands, hits) != Acad::eOk) continue;
    for (const AcGePoint3d& h : hits) {
      const double d = h.distanceTo(outdoor);
      if (d > farthest) farthest = d, farHit = s;
      if (d < nearest) nearest = d, nearHit = s;
    }
  }
  if (!farHit || !nearHit) {
    acutPrintf("\n箭头所指方向应该为从室外向室内！");
    return false;
  }
  // Cut lines are where the surface walks stop, so neither walk may begin on one.
  if (OnCutLine(nearHit) || OnCutLine(farHit)) {
    acutPrintf("\n箭头不能指向节点分界线！");
    return false;
  }
  TraceSurface(nearHit, direction, m_outdoor, true);
  TraceSurface(farHit, direction, m_indoor, false);
  return true;
}

bool CPlaneFEModel::TraceSurface(AcDbCurve* s, const AcGeVector3d& r, std::vector<AcDbCurve*>& out, bool outdoor) {
  const AcGePoint3d S = startOf(s), E = endOf(s);
  const AcGeVector3d tS = tangentAt(s, S).normal(), bE = -tangentAt(s, E).normal();
  // Both tangents point into the segment, and the angles run counterclockwise from them to the
  // view direction. For a wall drawn upwards and seen towards +x, aS is 270 degrees and aE is 90,
  // so the outdoor walk with the smallest angle leaves from the top, where its leftmost turn keeps
  // to the outdoor side. Indoors the ends change places.
  const double aS = tS.angleTo(r, AcGeVector3d::kZAxis), aE = bE.angleTo(r, AcGeVector3d::kZAxis);
  const bool smallestFromEnd = outdoor ? aE < aS : !(aE < aS);
  out.push_back(s);
  BuildNodes();
  auto walk = [&](bool smallest, AcGePoint3d point, AcGeVector3d reference) {
    AcDbCurve* current = s;
    while (NextByAngle(smallest, current, point, reference)) {
      DetachSegment(current);
      // A cut line ends the walk and is not part of the surface.
      if (OnCutLine(current)) break;
      out.push_back(current);
    }
  };
  walk(true, smallestFromEnd ? E : S, smallestFromEnd ? bE : tS);
  // The first walk runs away from the start segment, so it is reversed before the second is added:
  // s, a1, a2 becomes a2, a1, s, and b1, b2 follow, one unbroken chain.
  std::reverse(out.begin(), out.end());
  walk(false, smallestFromEnd ? S : E, smallestFromEnd ? tS : bE);
  return true;
}

// Chooses the segment on which a walk leaves a node. The reference points back along the segment
// just walked: arriving eastwards it points west, and the angle is 90 degrees for a way north, 180
// for straight on and 270 for south. The smallest angle is thus the leftmost turn and the largest
// the rightmost. On success the segment, point and reference all move on to the far end.
bool CPlaneFEModel::NextByAngle(bool smallest, AcDbCurve*& current, AcGePoint3d& point, AcGeVector3d& reference) {
  ModelNode* n = nodeAt(point);
  if (!n) {
    current = nullptr;
    return false;
  }
  const AcGeVector3d z = AcGeVector3d::kZAxis;
  // 7 is more than a full turn, so the first usable angle beats it.
  double best = smallest ? 7 : 0;
  AcDbCurve* bestSeg = nullptr;
  AcGePoint3d nextPoint;
  AcGeVector3d nextDir;
  const bool currentArc = isArc(current);
  for (AcDbCurve* c : n->segments) {
    if (lengthOf(c) < kShortSegment) continue;
    AcGePoint3d on;
    c->getClosestPointTo(point, on, false);
    AcGeVector3d t;
    if (c->getFirstDeriv(on, t) != Acad::eOk) {
      if (!smallest) {
        char b[120];
        std::snprintf(b, sizeof b, "Here Not OK %.3f,%.3f,%.3f", point.x, point.y, point.z);
        QZUtil::Debug::log(b, 0, __FILE__, __LINE__);
      }
      continue;
    }
    const bool fromStart = same(startOf(c), point);
    const AcGePoint3d farEnd = fromStart ? endOf(c) : startOf(c);
    // The tangent follows the direction in which the curve is drawn, so it is turned round when
    // the curve ends at this node.
    if (!fromStart) t = -t;
    double g = t.angleTo(reference, z);
    // 0 and a full turn are the same direction, so rounding could put it first or last. Between
    // straight segments, one lying back on the current segment ranks last: a full turn for the
    // smallest, 0 for the largest. Where an arc is involved it ranks first instead, since a
    // tangent curve can bend away.
    if (isArc(c) || currentArc) {
      if (smallest && std::fabs(g - kTwoPi) <= 0.00001) g = 0;
      if (!smallest && std::fabs(g) <= 0.00001) g = kTwoPi;
    } else {
      if (smallest && std::fabs(g) <= 0.00001) g = kTwoPi;
      if (!smallest && std::fabs(g - kTwoPi) <= 0.0001) g = 0;
    }
    bool take = false;
    // Candidates leaving in the same direction are told apart by the side of an arc's centre.
    // Straight on is 180 degrees; a centre at 270 means the arc bends right, so a leftmost walk
    // prefers the line over it, while a centre at 90 makes it prefer the arc.
    if (std::fabs(g - best) >= 1e-6) {
      take = smallest ? g < best : g > best;
    } else if (bestSeg && isArc(bestSeg)) {
      const double c2 = (AcDbArc::cast(bestSeg)->center() - point).angleTo(reference, z);
      take = smallest ? c2 > best : c2 < best;
    } else if (isArc(c)) {
      const double c2 = (AcDbArc::cast(c)->center() - point).angleTo(reference, z);
      take = smallest ? c2 < best : c2 > best;
    }
    if (!take) continue;
    best = g;
    bestSeg = c;
    nextPoint = farEnd;
    nextDir = tangentAt(c, farEnd);
    if (fromStart) nextDir = -nextDir;  // the far end is the end point: point back into the segment
  }
  if (!bestSeg) {
    current = nullptr;
    return false;
  }
  // Once taken, the segment is missing from the next node table, so the indoor trace cannot use
  // one that the outdoor trace walked. m_all still owns it.
  m_working.erase(std::remove(m_working.begin(), m_working.end(), bestSeg), m_working.end());
  current = bestSeg;
  point = nextPoint;
  reference = nextDir;
  return true;
}

// ---- display ----

void CPlaneFEModel::ShowCopies(const std::vector<AcDbCurve*>& a, const std::vector<AcDbCurve*>& b,
                               AcDbObjectIdArray& ids, bool on) {
  if (!on) {
    LWRAPI::HighLight(ids, false);
    LWRAPI::DeleteObjectIdArr(ids);
    return;
  }
  for (const auto* list : {&a, &b})
    for (const AcDbCurve* s : *list) {
      // Coloured copies go into the drawing, never the segments themselves, so switching the
      // display off can erase everything in the id list.
      AcDbCurve* copy = cloneOf(s);
      copy->setColorIndex(1);
      appendToModelSpace(copy, ids);
    }
  LWRAPI::HighLight(ids, true);
}

void CPlaneFEModel::ShowCutLines(bool on) {
  if (on && !m_cutIds.empty()) return;
  ShowCopies(m_leftCut, m_rightCut, m_cutIds, on);
  ZoomToCutLines();
}

void CPlaneFEModel::ShowSurfaces(bool on) {
  if (on && !m_surfaceIds.empty()) return;
  ShowCopies(m_outdoor, m_indoor, m_surfaceIds, on);
  if (on) {
    std::vector<AcDbCurve*> all(m_outdoor);
    all.insert(all.end(), m_indoor.begin(), m_indoor.end());
    // Duplicates only bring up a warning; the surfaces stay as traced and shown.
    if (!NoDuplicateCurves(all)) {
      arxMessageBox("边界检查存在重复的线条,请检查边界图形!强行计算可能导致幕墙计算文件不能正常读取!", "", kArxMbOk);
    }
  }
  ZoomToSurfaces();
}

bool CPlaneFEModel::NoDuplicateCurves(const std::vector<AcDbCurve*>& curves) {
  // Given explicitly, so the comparison is much stricter than the global 0.0001 used for joining
  // nodes.
  const AcGeTol tol(2e-8, 2e-8);
  for (size_t i = 0; i < curves.size(); ++i)
    for (size_t j = i + 1; j < curves.size(); ++j)
      if (startOf(curves[i]).isEqualTo(startOf(curves[j]), tol) && endOf(curves[i]).isEqualTo(endOf(curves[j]), tol))
        return false;
  return true;
}

namespace {

void zoomWithMargin(const AcDbExtents& e, double fraction) {
  if (!e.isValid()) return;
  const AcGePoint3d lo = e.minPoint(), hi = e.maxPoint();
  // The margin is added on both sides: extents of 100 by 50 with a fraction of 0.2 give a view of
  // 140 by 70. Empty extents leave the view alone.
  const double mx = (hi.x - lo.x) * fraction, my = (hi.y - lo.y) * fraction;
  AcGePoint3d a(lo.x - mx, lo.y - my, lo.z), b(hi.x + mx, hi.y + my, hi.z);
  LWRAPI::Arx_Zoom(a, b);
}

void addExtents(AcDbExtents& e, const AcDbEntity* entity) {
  AcDbExtents x;
  if (entity->getGeomExtents(x) == Acad::eOk) e.addExt(x);
}

}  // namespace

void CPlaneFEModel::ZoomToCurves(const std::vector<AcDbCurve*>& a, const std::vector<AcDbCurve*>& b) {
  AcDbExtents e;
  for (const auto* list : {&a, &b})
    for (const AcDbCurve* s : *list) addExtents(e, s);
  zoomWithMargin(e, 0.2);
}

void CPlaneFEModel::ZoomToCutLines() { ZoomToCurves(m_leftCut, m_rightCut); }
void CPlaneFEModel::ZoomToSurfaces() { ZoomToCurves(m_outdoor, m_indoor); }

void CPlaneFEModel::ZoomToShownArea() {
  // With no current area there is nothing to zoom to, so the viewport is only redrawn.
  if (m_current < 0 || m_current >= int(areas.size())) {
    acedRedraw(nullptr, 1);
    return;
  }
  const ThermMaterialArea& a = areas[size_t(m_current)];
  AcDbExtents e;
  if (a.region) addExtents(e, a.region);
  for (const AcDbRegion* r : a.inner) addExtents(e, r);
  zoomWithMargin(e, 1.0);
}

void CPlaneFEModel::ShowArea(bool on) {
  if (!on) {
    LWRAPI::HighLight(m_nodeIds, false);
    LWRAPI::DeleteObjectIdArr(m_nodeIds);
    return;
  }
  // A filled list means that copies are already on show; adding more would double them.
  if (!m_nodeIds.empty() || m_current < 0 || m_current >= int(areas.size())) return;
  const ThermMaterialArea& a = areas[size_t(m_current)];
  std::vector<const AcDbRegion*> shown;
  if (a.region) shown.push_back(a.region);
  shown.insert(shown.end(), a.inner.begin(), a.inner.end());
  for (const AcDbRegion* r : shown) {
    auto* copy = static_cast<AcDbRegion*>(r->clone());
    copy->setColorIndex(1);
    appendToModelSpace(copy, m_nodeIds);
  }
  LWRAPI::HighLight(m_nodeIds, true);
}

void CPlaneFEModel::SetShownArea(int index) {
  // The old copies have to go first, because ShowArea does nothing while the list still holds ids.
  ShowArea(false);
  m_current = index;
  ShowArea(true);
  ZoomToShownArea();
}

void CPlaneFEModel::ShowAllAreas(bool on) {
  if (on) {
    m_shadedIds.clear();
    std::vector<AcDbRegion*> made;
    AcDbExtents e;
    for (const ThermMaterialArea& a : areas) {
      if (!a.region) continue;
      auto* r = static_cast<AcDbRegion*>(a.region->clone());
      // Inner regions are cut out so that nested areas do not cover one another. The cut uses
      // clones, as the same region may also be an area of its own.
      for (const AcDbRegion* in : a.inner) {
        auto* cut = static_cast<AcDbRegion*>(in->clone());
        r->booleanOper(AcDb::kBoolSubtract, cut);
        delete cut;
      }
      addExtents(e, a.region);
      made.push_back(r);
    }
    zoomWithMargin(e, 0.1);
    for (AcDbRegion* r : made) appendToModelSpace(r, m_shadedIds);
    // Regions show filled only while the view is shaded; outlines alone would not tell the
    // areas apart from the node drawing under them.
    acedCommandS(RTSTR, ".SHADE", RTNONE);
    return;
  }
  // The extents are read from the copies before they are erased, since the zoom comes last.
  AcDbExtents e;
  for (const AcDbObjectId& id : m_shadedIds) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk || !ent) continue;
    addExtents(e, ent);
    ent->close();
  }
  LWRAPI::DeleteObjectIdArr(m_shadedIds);
  acedCommandS(RTSTR, ".SHADEMODE", RTSTR, "2D", RTNONE);
  zoomWithMargin(e, 1.0);
}

}  // namespace linewright::models
