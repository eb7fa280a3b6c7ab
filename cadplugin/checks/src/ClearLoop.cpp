/*
 * Cleans up selected curves, flattens entities to Z 0, and finds and erases duplicate entities.
 * The curve checks share runCheck, which selects, calls cleanCurves and reports; cleanCurves
 * erases zero-length and covered curves, then pairs the remaining ends and returns the unpaired
 * ones. That pass replaces the process-wide tolerance, which each isEqualTo without a tolerance of
 * its own obeys, so its caller has to restore it. The duplicate search is separate: entities are
 * grouped by class, compared within a group by isDuplicate, and collected into sets. The last id
 * of a set is the entity to keep, an order that the finding and the erasing code both depend on.
 */
#include "ClearLoop.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "CheckUtil.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEdModule.h"

namespace linewright::checks {

namespace {

constexpr double kNear = 1e-9;  // reals of two duplicates: radii, angles, heights
// Comparisons given this tolerance are independent of AcGeContext::gTol; the others follow
// whatever value is in force.
const AcGeTol kLocalTol(1e-6, 1e-6);

// The difference is absolute, not relative to size: radii 1000 and 1000.000001 are 1e-6 apart and
// do not match.
bool near(double a, double b) { return std::fabs(a - b) <= kNear; }

// The distance at the end parameter is the whole length. A curve that cannot be measured counts as
// 0 and so sorts among the shortest.
double curveLength(const AcDbCurve* c) {
  double e = 0, d = 0;
  if (c->getEndParam(e) != Acad::eOk || c->getDistAtParam(e, d) != Acad::eOk) return 0;
  return d;
}

// The middle of the parameter range, which need not be the middle of the length: an open polyline
// of three segments runs from 0 to 3, so 1.5 is the middle of its second segment however long the
// others are.
AcGePoint3d midPoint(const AcDbCurve* c) {
  double s = 0, e = 0;
  c->getStartParam(s);
  c->getEndParam(e);
  AcGePoint3d p;
  c->getPointAtParam((s + e) / 2, p);
  return p;
}

bool sameExtents(const AcDbExtents& a, const AcDbExtents& b) {
  return a.minPoint().isEqualTo(b.minPoint()) && a.maxPoint().isEqualTo(b.maxPoint());
}

// Curve a lies on curve b: b's closest points to a's middle and ends are those points.
bool liesOn(const AcDbCurve* a, const AcGePoint3d& aMid, const AcDbCurve* b) {
  AcGePoint3d s, e, q;
  a->getStartPoint(s);
  a->getEndPoint(e);
  for (const AcGePoint3d& p : {aMid, s, e}) {
    // The false keeps the closest point on b itself and not on its extension. For a from 0 to 12
    // on a line from 0 to 10, the end at 12 gets q at 10 and the test fails.
    if (b->getClosestPointTo(p, q, false) != Acad::eOk || !q.isEqualTo(p)) return false;
  }
  return true;
}

// The curve's ends moved onto the points the other ends were matched with.
bool SnapCurveEnds(AcDbCurve* c, const AcGePoint3d& s, const AcGePoint3d& e) {
  if (!AcDbLine::cast(c) && !AcDbPolyline::cast(c) && !AcDbSpline::cast(c) && !AcDbArc::cast(c)) return false;
  // The caller has the curve open for read and closes it afterwards, so it is only upgraded here.
  // Kinds that cannot be snapped have already been turned away without being opened for write.
  if (c->upgradeOpen() != Acad::eOk) return false;
  if (auto* l = AcDbLine::cast(c)) {
    l->setStartPoint(s);
    l->setEndPoint(e);
  } else if (auto* pl = AcDbPolyline::cast(c)) {
    pl->setPointAt(0, s.convert2d());
    // Coinciding ends are closed by the flag, and the last vertex stays where it is. The
    // comparison uses the point tolerance that cleanCurves has put in force.
    if (s.isEqualTo(e)) pl->setClosed(true);
    else if (pl->numVerts() > 0) pl->setPointAt(pl->numVerts() - 1, e.convert2d());
  } else if (auto* sp = AcDbSpline::cast(c)) {
    // A clamped spline begins and ends at its outer control points, so moving these two moves its
    // ends.
    sp->setControlPointAt(0, s);
    sp->setControlPointAt(sp->numControlPoints() - 1, e);
  } else if (auto* a = AcDbArc::cast(c)) {
    double p0 = 0, p1 = 0, d0 = 0, d1 = 0;
    a->getStartParam(p0);
    a->getEndParam(p1);
    a->getDistAtParam(p0, d0);
    a->getDistAtParam(p1, d1);
    AcGePoint3d m;
    // The point halfway along the old arc, taken together with the two new ends, fixes the new
    // circle and keeps the arc bulging to the same side.
    if (a->getPointAtDist(d0 / 2 + d1 / 2, m) != Acad::eOk) return true;
    AcGeCircArc3d arc(s, m, e);
    // Three points in a line or coinciding points define no circle; the arc then keeps its
    // geometry.
    if (!arc.isValid()) return true;
    a->setCenter(arc.center());
    a->setRadius(arc.radius());
    // With a reference normal the angle runs through the full turn, so a start straight below the
    // centre gives 270 degrees and not 90, and arcs of more than half a circle keep their sweep.
    a->setStartAngle(AcGeVector3d::kXAxis.angleTo(s - arc.center(), arc.normal()));
    a->setEndAngle(AcGeVector3d::kXAxis.angleTo(e - arc.center(), arc.normal()));
  }
  return true;
}

// The first stored point equal to p within the process-wide tolerance, taken out of the list.
bool takeMatching(std::vector<AcGePoint3d>& open, const AcGePoint3d& p, AcGePoint3d& stored) {
  for (size_t i = 0; i < open.size(); ++i)
    if (open[i].isEqualTo(p)) {
      stored = open[i];
      // A stored end pairs only once. Where three curves meet, the first stores the point, the
      // second takes it out and the third stores it again, so an odd number of ends leaves one
      // open.
      open.erase(open.begin() + long(i));
      return true;
    }
  return false;
}

// Closes the object even when it could not be upgraded and erased, so the pointer must not be used
// after the call.
void eraseOpen(AcDbObject* o) {
  if (o->upgradeOpen() == Acad::eOk) o->erase();
  o->close();
}

// The shared body of the three checks: fix lets the pass move matched ends together, and
// reportOpen adds the count and the crosses of the unmatched ends. Erasing happens with either
// setting.
void runCheck(const char* prompt, KeepOf keep, bool fix, bool reportOpen) {
  GeTolGuard tolerance;  // the pass replaces the process-wide tolerance
  AcDbObjectIdArray curves;
  if (CClearLoop::SelectCurves(prompt, curves) != RTNORM) return;
  const double pointTol = LoadTolerance();
  CleanReport r = keep == KeepOf::kLonger ? CClearLoop::CleanCurvesKeepLonger(curves, fix, pointTol)
                                          : CClearLoop::CleanCurvesKeepShorter(curves, fix, pointTol);
  // The pass says what it erased; a check that erased nothing says so too.
  if (r.duplicates == 0 && r.zeroLength == 0) say("\n  ---***没有发现重线和零长度的线***---");
  if (!reportOpen) return;
  if (r.openPoints.empty()) {
    say("\n  ---***没有发现不闭合点***---");
    return;
  }
  say("\n  ---***共找到" + std::to_string(r.openPoints.size()) + "处不闭合点***---");
  // A red cross on every open end, its arms 2.5 times the world length of 10 pixels so that
  // it has the same size on the screen at any zoom; crosses go at the next redraw. This host
  // tells no cursor position, and its view has one scale everywhere, so the pixels are measured
  // at the middle of the drawing.
  resbuf screen{};
  int x = 0, y = 0;
  if (acedGetVar("SCREENSIZE", &screen) == RTNORM)
    x = int(screen.resval.rpoint[0] / 2), y = int(screen.resval.rpoint[1] / 2);
  const int win = acedGetWinNum(x, y);
  ads_point w1, w2;
  // Two pixels 10 apart are turned into world points, and their distance gives the current scale.
  // Without both no crosses are drawn, but the count has already been printed.
  if (!acedCoordFromPixelToWorld(win, x, y, w1) || !acedCoordFromPixelToWorld(win, x + 10, y, w2)) return;
  const double arm = 2.5 * std::hypot(w2[0] - w1[0], w2[1] - w1[1], w2[2] - w1[2]);
  // The arm's share along each axis of a 45 degree stroke. If 10 pixels cover 4 units, arm is 10
  // and d about 7.07, so each stroke is 20 long from tip to tip.
  const double d = std::sqrt(2.0) / 2 * arm;
  for (const AcGePoint3d& w : r.openPoints) {
    ads_point p{w.x, w.y, w.z}, u;
    // Open points are world coordinates, while acedGrDraw takes them in the current user
    // coordinate system.
    acdbWcs2Ucs(p, u, false);
    ads_point a0{u[0] - d, u[1] - d, u[2]}, a1{u[0] + d, u[1] + d, u[2]};
    ads_point b0{u[0] - d, u[1] + d, u[2]}, b1{u[0] + d, u[1] - d, u[2]};
    acedGrDraw(a0, a1, 1, 0);
    acedGrDraw(b0, b1, 1, 0);
  }
}

}  // namespace

AcDbObjectIdArray curvesAmong(const AcDbObjectIdArray& ids) {
  AcDbObjectIdArray out;
  for (const auto& id : ids) {
    AcDbCurve* c = nullptr;
    // Opening through an AcDbCurve pointer fails for any other class, so the open itself is the
    // filter.
    if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) continue;
    out.push_back(id);
    c->close();
  }
  return out;
}

// Works in four steps: drop zero-length curves, sort by length, drop covered curves, pair the
// ends. The curves stay open from the first loop until they are erased or the last loop closes
// them, so a return in between would leave them open. On return AcGeContext::gTol is still the one
// used for the ends; runCheck holds a GeTolGuard for that.
CleanReport cleanCurves(const AcDbObjectIdArray& ids, KeepOf keep, bool fix, double pointTolerance) {
  CleanReport r;
  std::vector<AcDbCurve*> curves;
  bool snapKind = false;  // kind of the last curve of the selection
  for (const auto& id : ids) {
    AcDbCurve* c = nullptr;
    if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) continue;
    snapKind = AcDbLine::cast(c) || AcDbPolyline::cast(c) || AcDbSpline::cast(c) || AcDbArc::cast(c);
    double s = 0, e = 0;
    c->getStartParam(s);
    c->getEndParam(e);
    // Judged by the parameter range, not by the measured length. An erased curve is closed at once
    // and never enters the list.
    if (std::fabs(e - s) < 1e-6) {
      eraseOpen(c);
      ++r.zeroLength;
    } else {
      curves.push_back(c);
    }
  }
  std::vector<double> length(curves.size());
  std::vector<size_t> order(curves.size());
  std::iota(order.begin(), order.end(), 0);
  for (size_t i = 0; i < curves.size(); ++i) length[i] = curveLength(curves[i]);
  // Indices are sorted instead of the curves, so that length stays addressable by the original
  // position. The sort is stable, so curves of equal length keep their selection order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return CompareCurveLength(length[a], length[b]) < 0; });
  // Reversing turns the ties round too: A, B, C of lengths 5, 8, 5 sort to A, C, B and become B,
  // C, A.
  if (keep == KeepOf::kShorter) std::reverse(order.begin(), order.end());
  std::vector<AcDbCurve*> list;
  std::vector<AcGePoint3d> mid;
  std::vector<AcDbExtents> ext;
  // list, mid and ext run in parallel, one entry per curve at the same index, and must be changed
  // together.
  for (size_t k : order) {
    list.push_back(curves[k]);
    mid.push_back(midPoint(curves[k]));
    AcDbExtents x;
    curves[k]->getGeomExtents(x);
    ext.push_back(x);
  }
  // A curve can only lie on another whose extents hold its own.
  auto holds = [](const AcDbExtents& big, const AcDbExtents& small) {
    // Read before endTol is installed below, so the search for covered curves uses the tolerance
    // that was in force at the call.
    const double t = AcGeContext::gTol.equalPoint();
    AcGePoint3d a = big.minPoint(), b = big.maxPoint(), c = small.minPoint(), d = small.maxPoint();
    // Only x and y are compared, as a cheap first test; liesOn then compares the points in all
    // three coordinates.
    return c.x >= a.x - t && c.y >= a.y - t && d.x <= b.x + t && d.y <= b.y + t;
  };
  for (size_t i = 0; i < list.size();) {
    bool duplicate = false;
    for (size_t j = i + 1; j < list.size() && !duplicate; ++j) {
      if (keep == KeepOf::kLonger)
        duplicate = holds(ext[j], ext[i]) && liesOn(list[i], mid[i], list[j]);
      else
        duplicate = holds(ext[i], ext[j]) && liesOn(list[j], mid[j], list[i]);
    }
    if (!duplicate) {
      ++i;
      continue;
    }
    eraseOpen(list[i]);
    // The next curve slides into position i, which is why i does not advance after an erase.
    list.erase(list.begin() + long(i));
    mid.erase(mid.begin() + long(i));
    ext.erase(ext.begin() + long(i));
    ++r.duplicates;
  }
  AcGeTol endTol(1e-6, AcGeTol().equalVector());
  // With a point tolerance of 0.1, ends 0.05 apart now pair up; at 1e-6 they would both be open.
  if (snapKind) endTol.setEqualPoint(pointTolerance);
  // Has to follow the search for covered curves and precede the pairing: takeMatching and
  // SnapCurveEnds compare points with this process-wide value.
  AcGeContext::gTol = endTol;
  // Runs from the back, so with kLonger the longest curve comes first and with kShorter the
  // shortest. The curve that comes first stores its ends, and later ones are moved onto them. The
  // test before the decrement ends the unsigned count at 0 and copes with an empty list.
  for (size_t k = list.size(); k-- > 0;) {
    AcDbCurve* c = list[k];
    AcGePoint3d s, e, s2, e2;
    c->getStartPoint(s);
    c->getEndPoint(e);
    bool matched = false;
    // A closed curve stores its start here and takes it out again with its end just below, so it
    // leaves no open point. An unmatched end is passed on as its own position, so snapping moves
    // only the matched one.
    if (takeMatching(r.openPoints, s, s2)) matched = true;
    else s2 = s, r.openPoints.push_back(s);
    if (takeMatching(r.openPoints, e, e2)) matched = true;
    else e2 = e, r.openPoints.push_back(e);
    if (snapKind && matched && fix && SnapCurveEnds(c, s2, e2)) ++r.snapped;
    c->close();
  }
  if (r.duplicates) say("\n  ---***共删除" + std::to_string(r.duplicates) + "条重线***---");
  if (r.zeroLength) say("\n  ---***共删除" + std::to_string(r.zeroLength) + "条零长度的线***---");
  return r;
}

// Compares exactly on purpose of the sort: with a tolerance, a equal to b and b equal to c would
// not make a equal to c, and the order would not be consistent.
int CompareCurveLength(double a, double b) { return a == b ? 0 : a > b ? 1 : -1; }

// Every status other than RTNORM becomes RTERROR, and curves is then left untouched. A selection
// without any curve is still RTNORM, with an empty list.
int CClearLoop::SelectCurves(const char* prompt, AcDbObjectIdArray& curves) {
  AcDbObjectIdArray ids;
  if (selectEntities(prompt, " 移去:", nullptr, ids) != RTNORM) return RTERROR;
  curves = curvesAmong(ids);
  return RTNORM;
}

CleanReport CClearLoop::CleanCurvesKeepLonger(const AcDbObjectIdArray& curves, bool fix, double pointTolerance) {
  return cleanCurves(curves, KeepOf::kLonger, fix, pointTolerance);
}

CleanReport CClearLoop::CleanCurvesKeepShorter(const AcDbObjectIdArray& curves, bool fix, double pointTolerance) {
  return cleanCurves(curves, KeepOf::kShorter, fix, pointTolerance);
}

void CClearLoop::CheckProfile() {
  acedRedraw(nullptr, 1);  // crosses of an earlier run go
  runCheck("选取待检查的型材:", KeepOf::kLonger, true, true);
}
// Keeps the shorter of two overlapping curves and joins matched ends, without listing the open
// ones.
void CClearLoop::CheckStructure() { runCheck("选取待检查的结构:", KeepOf::kShorter, true, false); }
// With fix off no end is moved, but covered and zero-length curves are erased all the same.
void CClearLoop::CheckDrawing() { runCheck("选取待检查的图形:", KeepOf::kShorter, false, false); }

// Expects the entity open for write. Points keep their x and y, and kinds without a branch here
// are left unchanged.
void ZeroEntityZ(AcDbEntity* e) {
  auto flat = [](AcGePoint3d p) { return p.z = 0, p; };
  if (auto* p = AcDbPoint::cast(e)) {
    p->setPosition(flat(p->position()));
  } else if (auto* l = AcDbLine::cast(e)) {
    l->setStartPoint(flat(l->startPoint()));
    l->setEndPoint(flat(l->endPoint()));
  } else if (auto* c = AcDbCircle::cast(e)) {
    c->setCenter(flat(c->center()));
  } else if (auto* a = AcDbArc::cast(e)) {
    a->setCenter(flat(a->center()));
  } else if (auto* pl = AcDbPolyline::cast(e)) {
    // A lightweight polyline keeps flat vertices plus one elevation and a normal, so these two
    // settings bring the whole of it to Z 0.
    pl->setElevation(0);
    pl->setNormal(AcGeVector3d::kZAxis);
  } else if (auto* el = AcDbEllipse::cast(e)) {
    el->setCenter(flat(el->center()));
  } else if (auto* sp = AcDbSpline::cast(e)) {
    // A spline can carry fit points and control points, so both lists are flattened; a point that
    // cannot be read is skipped.
    for (int i = 0; i < sp->numFitPoints(); ++i) {
      AcGePoint3d q;
      if (sp->getFitPointAt(i, q) == Acad::eOk) sp->setFitPointAt(i, flat(q));
    }
    for (int i = 0; i < sp->numControlPoints(); ++i) {
      AcGePoint3d q;
      if (sp->getControlPointAt(i, q) == Acad::eOk) sp->setControlPointAt(i, flat(q));
    }
  } else if (auto* t = AcDbText::cast(e)) {
    t->setPosition(flat(t->position()));
    t->setAlignmentPoint(flat(t->alignmentPoint()));
  } else if (auto* mt = AcDbMText::cast(e)) {
    mt->setLocation(flat(mt->location()));
  } else if (auto* r = AcDbBlockReference::cast(e)) {
    // Only the insertion point moves; the entities inside the block definition keep their own Z.
    r->setPosition(flat(r->position()));
  } else if (auto* d = AcDbDimension::cast(e)) {
    // This host keeps a dimension by its defining points rather than a block position.
    if (auto* rd = AcDbRotatedDimension::cast(d)) {
      rd->setXLine1Point(flat(rd->xLine1Point()));
      rd->setXLine2Point(flat(rd->xLine2Point()));
      rd->setDimLinePoint(flat(rd->dimLinePoint()));
    } else if (auto* ad = AcDbAlignedDimension::cast(d)) {
      ad->setXLine1Point(flat(ad->xLine1Point()));
      ad->setXLine2Point(flat(ad->xLine2Point()));
      ad->setDimLinePoint(flat(ad->dimLinePoint()));
    }
    // Text in its default place follows the dimension's points, so only a text with a position of
    // its own is flattened.
    if (!d->isUsingDefaultTextPosition()) d->setTextPosition(flat(d->textPosition()));
  } else if (auto* sh = AcDbShape::cast(e)) {
    sh->setPosition(flat(sh->position()));
  }
}

void ZeroEntitiesZ() {
  AcDbObjectIdArray ids;
  if (selectEntities("选择实体", " 移去:", nullptr, ids) != RTNORM || ids.empty()) return;
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    // Entities that do not open for write are passed over and the rest are still flattened.
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    ZeroEntityZ(e);
    e->close();
  }
  say("\n所选实体Z坐标修改完成");
}

// ---- duplicates ----

bool IsDuplicateLine(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbLine::cast(a);
  if (!x) return false;
  auto* y = AcDbLine::cast(b);
  if (!y) return false;
  // Direction does not matter: a line from (0,0) to (40,5) matches one from (40,5) to (0,0).
  return (x->startPoint().isEqualTo(y->startPoint(), kLocalTol) && x->endPoint().isEqualTo(y->endPoint(), kLocalTol)) ||
         (x->startPoint().isEqualTo(y->endPoint(), kLocalTol) && x->endPoint().isEqualTo(y->startPoint(), kLocalTol));
}

bool IsDuplicateMline(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbMline::cast(a);
  if (!x) return false;
  auto* y = AcDbMline::cast(b);
  if (!y || x->numVertices() != y->numVertices()) return false;
  const int n = x->numVertices();
  bool same = true, reversed = true;
  // Both directions are followed in one pass. With three vertices the reversed test pairs 0 with
  // 2, 1 with 1 and 2 with 0.
  for (int k = 0; k < n; ++k) {
    same = same && x->vertexAt(k).isEqualTo(y->vertexAt(k), kLocalTol);
    reversed = reversed && x->vertexAt(k).isEqualTo(y->vertexAt(n - 1 - k), kLocalTol);
  }
  return same || reversed;
}

// The normal counts as well, since the same centre, radius and angles about the opposite normal
// describe a mirrored arc.
bool IsDuplicateArc(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbArc::cast(a);
  if (!x) return false;
  auto* y = AcDbArc::cast(b);
  return y && x->center().isEqualTo(y->center()) && near(x->radius(), y->radius()) &&
         near(x->startAngle(), y->startAngle()) && near(x->endAngle(), y->endAngle()) &&
         x->normal().isEqualTo(y->normal());
}

bool IsDuplicateCircle(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbCircle::cast(a);
  if (!x) return false;
  auto* y = AcDbCircle::cast(b);
  return y && x->center().isEqualTo(y->center()) && near(x->radius(), y->radius()) &&
         x->normal().isEqualTo(y->normal());
}

bool IsDuplicatePolyline(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbPolyline::cast(a);
  if (!x) return false;
  auto* y = AcDbPolyline::cast(b);
  // Vertices are flat points in the polyline's own plane, so they are comparable only once normal
  // and elevation agree.
  if (!y || x->numVerts() != y->numVerts() || !x->normal().isEqualTo(y->normal()) ||
      !near(x->elevation(), y->elevation()))
    return false;
  for (unsigned k = 0; k < x->numVerts(); ++k) {
    AcGePoint2d p, q;
    double bp = 0, bq = 0;
    x->getPointAt(k, p);
    y->getPointAt(k, q);
    x->getBulgeAt(k, bp);
    y->getBulgeAt(k, bq);
    // The bulge separates an arc segment from a straight one between the same two vertices.
    // Vertices are compared index by index, so both polylines must run the same way from the same
    // start.
    if (!p.isEqualTo(q) || !near(bp, bq)) return false;
  }
  return true;
}

// The general rule for curves without one of their own, such as ellipses and splines: equal ends,
// equal parameter range and one further point in common.
bool IsDuplicateCurve(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbCurve::cast(a);
  if (!x) return false;
  auto* y = AcDbCurve::cast(b);
  if (!y) return false;
  AcGePoint3d xs, xe, ys, ye, xm, ym;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  x->getStartPoint(xs), x->getEndPoint(xe), y->getStartPoint(ys), y->getEndPoint(ye);
  x->getStartParam(x0), x->getEndParam(x1), y->getStartParam(y0), y->getEndParam(y1);
  x->getPointAtParam(x1 / 2, xm);
  y->getPointAtParam(y1 / 2, ym);
  return xs.isEqualTo(ys) && xe.isEqualTo(ye) && near(x0, y0) && near(x1, y1) && xm.isEqualTo(ym);
}

// The text is compared as a std::string because comparing the two returned pointers would not
// compare their characters.
bool IsDuplicateText(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbText::cast(a);
  if (!x) return false;
  auto* y = AcDbText::cast(b);
  return y && x->alignmentPoint().isEqualTo(y->alignmentPoint(), kLocalTol) && near(x->height(), y->height()) &&
         near(x->rotation(), y->rotation()) && x->position().isEqualTo(y->position(), kLocalTol) &&
         x->normal().isEqualTo(y->normal(), kLocalTol) && std::string(x->textString()) == y->textString();
}

bool IsDuplicateMText(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbMText::cast(a);
  if (!x) return false;
  auto* y = AcDbMText::cast(b);
  return y && x->direction().isEqualTo(y->direction()) && x->location().isEqualTo(y->location()) &&
         near(x->actualWidth(), y->actualWidth()) && near(x->actualHeight(), y->actualHeight()) &&
         near(x->textHeight(), y->textHeight()) && near(x->rotation(), y->rotation()) &&
         near(x->width(), y->width()) && x->normal().isEqualTo(y->normal()) &&
         std::string(x->contents()) == y->contents();
}

// Compares the block definition alone. That both references occupy the same place is settled
// beforehand by the extents test in isDuplicate, so a direct call says nothing about position.
bool IsDuplicateBlockReference(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbBlockReference::cast(a);
  if (!x) return false;
  auto* y = AcDbBlockReference::cast(b);
  return y && x->blockTableRecord() == y->blockTableRecord();
}

bool IsDuplicateRegion(const AcDbEntity* a, const AcDbEntity* b) {
  auto* x = AcDbRegion::cast(a);
  if (!x) return false;
  auto* y = AcDbRegion::cast(b);
  double ax = 0, ay = 0;
  // Equal areas are needed because the subtraction below is also empty when a merely lies inside
  // b: a 10 by 10 region within a 20 by 20 one leaves nothing, but 100 against 400 is refused
  // here.
  if (!y || x->getArea(ax) != Acad::eOk || y->getArea(ay) != Acad::eOk || !near(ax, ay)) return false;
  // The boolean operation alters its operands, so it works on clones, which are freed on return
  // and leave the drawing as it was.
  std::unique_ptr<AcDbRegion> cx(AcDbRegion::cast(x->clone())), cy(AcDbRegion::cast(y->clone()));
  if (!cx || !cy) return false;
  return cx->booleanOper(AcDb::kBoolSubtract, cy.get()) == Acad::eOk && cx->isNull();
}

// Entities without extents, or with different ones, are never duplicates. This cheap test comes
// first and also supplies the position check that the block reference rule lacks.
bool isDuplicate(const AcDbEntity* a, const AcDbEntity* b) {
  AcDbExtents ea, eb;
  if (a->getGeomExtents(ea) != Acad::eOk || b->getGeomExtents(eb) != Acad::eOk || !sameExtents(ea, eb))
    return false;
  if (AcDbLine::cast(a)) return IsDuplicateLine(a, b);
  if (AcDbMline::cast(a)) return IsDuplicateMline(a, b);
  if (AcDbArc::cast(a)) return IsDuplicateArc(a, b);
  if (AcDbCircle::cast(a)) return IsDuplicateCircle(a, b);
  if (AcDbPolyline::cast(a)) return IsDuplicatePolyline(a, b);
  // Has to stay behind arc, circle and polyline, which are curves too and would otherwise get the
  // general rule.
  if (AcDbCurve::cast(a)) return IsDuplicateCurve(a, b);
  if (AcDbText::cast(a)) return IsDuplicateText(a, b);
  if (AcDbMText::cast(a)) return IsDuplicateMText(a, b);
  if (AcDbBlockReference::cast(a)) return IsDuplicateBlockReference(a, b);
  if (AcDbRegion::cast(a)) return IsDuplicateRegion(a, b);
  return false;
}

namespace {

// Whether entities of the class are compared at all: the kinds a duplicate rule exists for.
bool comparedClass(AcRxClass* c) {
  for (AcRxClass* k : {AcDbLine::desc(), AcDbMline::desc(), AcDbArc::desc(), AcDbCircle::desc(),
                       AcDbPolyline::desc(), AcDbCurve::desc(), AcDbText::desc(), AcDbMText::desc(),
                       AcDbBlockReference::desc(), AcDbRegion::desc()})
    if (c->isDerivedFrom(k)) return true;
  return false;
}

// Adds to sets one entry for each group of matching entities. Each entity ends up in at most one
// set, since its flag in removed takes it out of later comparisons.
void FindDuplicatesInGroup(const AcDbObjectIdArray& group, std::vector<AcDbObjectIdArray>& sets) {
  const size_t n = group.size();
  std::vector<AcDbExtents> ext(n);
  std::vector<char> valid(n, 0), removed(n, 0);
  for (size_t i = 0; i < n; ++i) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, group[i], AcDb::kForRead) != Acad::eOk) continue;
    valid[i] = e->getGeomExtents(ext[i]) == Acad::eOk;
    e->close();
  }
  // Two duplicates have equal extents, so their lower-left corners lie within the tolerance of
  // each other: candidates are found in the cell of a grid that corner falls in and its
  // neighbours, the cells a few tolerances wide.
  const double cellSize = std::max(AcGeContext::gTol.equalPoint(), 1e-9) * 16;
  auto key = [cellSize](double v) { return gridCell(v, cellSize); };
  std::unordered_map<long long, std::unordered_map<long long, std::vector<size_t>>> cells;
  for (size_t i = 0; i < n; ++i)
    if (valid[i]) cells[key(ext[i].minPoint().x)][key(ext[i].minPoint().y)].push_back(i);
  for (size_t i = 0; i < n; ++i) {
    if (!valid[i] || removed[i]) continue;
    std::vector<size_t> candidates;
    const long long cx = key(ext[i].minPoint().x), cy = key(ext[i].minPoint().y);
    for (long long x = cx - 1; x <= cx + 1; ++x) {
      auto column = cells.find(x);
      if (column == cells.end()) continue;
      for (long long y = cy - 1; y <= cy + 1; ++y) {
        auto members = column->second.find(y);
        if (members == column->second.end()) continue;
        // Taking only later indices looks at each pair once, and comparing the stored extents
        // avoids opening entities that cannot match.
        for (size_t j : members->second)
          if (j > i && !removed[j] && sameExtents(ext[i], ext[j])) candidates.push_back(j);
      }
    }
    if (candidates.empty()) continue;
    // The cells yield indices cell by cell; sorting puts them back in selection order, so the set
    // does not depend on where the grid lines fall.
    std::sort(candidates.begin(), candidates.end());
    AcDbEntity* a = nullptr;
    if (acdbOpenAcDbEntity(a, group[i], AcDb::kForRead) != Acad::eOk) continue;
    AcDbObjectIdArray set;
    for (size_t j : candidates) {
      AcDbEntity* b = nullptr;
      if (acdbOpenAcDbEntity(b, group[j], AcDb::kForRead) != Acad::eOk) continue;
      if (isDuplicate(a, b)) {
        set.push_back(group[j]);
        removed[j] = 1;
      }
      b->close();
    }
    a->close();
    if (set.empty()) continue;
    // The entity the others were compared with goes in last, which marks it as the one to keep. If
    // A, B and C coincide, the set is B, C, A, and A, the first selected, survives.
    set.push_back(group[i]);
    removed[i] = 1;
    sets.push_back(std::move(set));
  }
}

// Both bounds are included and may come in either order; positions beyond the last set are
// ignored.
void CollectSets(const std::vector<AcDbObjectIdArray>& sets, size_t first, size_t last, AcDbObjectIdArray& out) {
  out.clear();
  if (first > last) std::swap(first, last);
  for (size_t k = first; k <= last && k < sets.size(); ++k) out.insert(out.end(), sets[k].begin(), sets[k].end());
}

void eraseIds(const AcDbObjectIdArray& ids) {
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    e->erase();
    e->close();
  }
}

// Leaves out the last id, the entity to keep. The set must not be empty, which holds for found
// sets since they have at least two members.
void cleanSet(const AcDbObjectIdArray& set, AcDbObjectIdArray& eraseList) {
  eraseList.insert(eraseList.end(), set.begin(), set.end() - 1);
}

void cleanAll(std::vector<AcDbObjectIdArray>& sets) {
  say("\n开始清理!");
  eraseDuplicates(sets);
  sets.clear();
  say("\n清理完毕!");
}

}  // namespace

// Groups by exact class, so an entity is compared only with others of its own class. classes and
// groups run in parallel, in order of first appearance, and the sets come out in that order too.
std::vector<AcDbObjectIdArray> FindAllDuplicates(const AcDbObjectIdArray& selection) {
  std::vector<AcRxClass*> classes;
  std::vector<AcDbObjectIdArray> groups;
  for (const auto& id : selection) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    AcRxClass* c = e->isA();
    e->close();
    auto it = std::find(classes.begin(), classes.end(), c);
    if (it == classes.end()) {
      classes.push_back(c);
      groups.push_back({id});
    } else {
      groups[size_t(it - classes.begin())].push_back(id);
    }
  }
  std::vector<AcDbObjectIdArray> sets;
  for (size_t g = 0; g < groups.size(); ++g)
    if (comparedClass(classes[g])) FindDuplicatesInGroup(groups[g], sets);
  return sets;
}

// Returns how many ids were listed for erasing: sets of 3 and 2 give 3. Ids that no longer open
// are skipped but still counted.
int eraseDuplicates(const std::vector<AcDbObjectIdArray>& sets) {
  AcDbObjectIdArray eraseList;
  for (const auto& s : sets) cleanSet(s, eraseList);
  eraseIds(eraseList);
  return int(eraseList.size());
}

void CClearLoop::ClearDuplicates() {
  AcDbObjectIdArray ids;
  if (selectEntities("选取待检查的图形:", " 移去:", nullptr, ids) != RTNORM) return;
  std::vector<AcDbObjectIdArray> sets = FindAllDuplicates(ids);
  size_t total = 0;
  // Counts every member, including the one of each set that will stay.
  for (const auto& s : sets) total += s.size();
  if (total == 0) {
    say("\n没有检查到重复图形!");
    return;
  }
  AcDbObjectIdArray shown;
  CollectSets(sets, 0, sets.size() - 1, shown);
  gripHighlight(shown, true);
  ZoomToEntities(shown, 2);
  // The capitals are the letters to type, so B answers oneByone, and the host returns the keyword
  // spelled as here, which the comparisons below rely on.
  acedInitGet(0, "eXit oneByone All");
  char answer[64] = {0};
  std::string prompt = "\n检查到有" + std::to_string(sets.size()) + "处共" + std::to_string(total) +
                       "个重复的图形 [清理全部(A)/逐一清理(B)/退出(X)] <All>:";
  int rc = acedGetKword(prompt.c_str(), answer, sizeof answer);
  // The grips go before the answer is acted on, so no erased entity stays in the pick-first
  // selection.
  gripHighlight(shown, false);
  std::string kw = answer;
  if (rc == RTCAN || rc == RTERROR || (rc == RTNORM && kw == "eXit")) return;
  if (rc == RTNONE || kw.empty() || kw == "All") {
    cleanAll(sets);
    return;
  }
  if (kw != "oneByone") return;
  // Index of the set on display; each branch below keeps it within sets as long as any are left.
  size_t p = 0;
  while (!sets.empty()) {
    const bool last = p + 1 == sets.size();
    const char* keywords;
    const char* choices;
    // Only moves that are possible are offered: no Up at the first set, no Next or Rest at the
    // last. The names after the underscore are the ones returned, so C comes back as Current.
    if (p == 0 && sets.size() < 2) {
      keywords = "C X _ Current eXit", choices = "[清理当前(C)/退出(X)]";
    } else if (p == 0) {
      keywords = "C N R A X _ Current Next Rest All eXit",
      choices = "[清理当前(C)/下一组(N)/清理剩余(R)/清理全部(A)/退出(X)]";
    } else if (last) {
      keywords = "C U A X _ Current Up All eXit", choices = "[清理当前(C)/上一组(U)/清理全部(A)/退出(X)]";
    } else {
      keywords = "C U N R A X _ Current Up Next Rest All eXit",
      choices = "[清理当前(C)/上一组(U)/下一组(N)/清理剩余(R)/清理全部(A)/退出(X)]";
    }
    gripHighlight(sets[p], true);
    ZoomToEntities(sets[p], 2);
    acedInitGet(0, keywords);
    std::string q = "\n包含" + std::to_string(sets[p].size()) + "个重复的图形 " + choices + " <Current>:";
    // The buffer is shared by all rounds, so the previous keyword is cleared before asking again.
    answer[0] = 0;
    rc = acedGetKword(q.c_str(), answer, sizeof answer);
    gripHighlight(sets[p], false);
    kw = answer;
    // Leaving or cancelling keeps the sets not yet handled; what earlier rounds erased stays
    // erased.
    if ((rc != RTNORM && rc != RTNONE) || kw == "eXit") return;
    if (rc == RTNONE || kw.empty() || kw == "Current") {
      eraseDuplicates({sets[p]});
      sets.erase(sets.begin() + long(p));
      // The following set has moved into position p, so p changes only when the last one was
      // cleaned: with three sets and p at 2, two remain and p becomes 1.
      if (p >= sets.size() && p > 0) --p;
    } else if (kw == "All") {
      cleanAll(sets);
      return;
    } else if (kw == "Rest") {
      // The remaining sets are those after the current one, which itself stays on display. With
      // five sets and p at 1, sets 2 to 4 are cleaned, and 0 and 1 are still to be decided.
      std::vector<AcDbObjectIdArray> rest(sets.begin() + long(p) + 1, sets.end());
      std::reverse(rest.begin(), rest.end());
      eraseDuplicates(rest);
      sets.erase(sets.begin() + long(p) + 1, sets.end());
    } else if (kw == "Next") {
      if (p + 1 < sets.size()) ++p;
    } else if (kw == "Up") {
      if (p > 0) --p;
    }
  }
}

}  // namespace linewright::checks
