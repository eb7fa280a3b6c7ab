// Entity helpers of the toolkit: arrays, selection sets, model space, highlighting, transforms,
// coordinates, point-in-curve tests, the view and the restricted pick; and the pick that tells
// a click on empty space from a cancel.
#include <algorithm>

#include <toolbase/Debug.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "LineKit.h"
#include "arx/AcEdModule.h"

namespace {

// The text is passed as an argument to "%s", so a percent sign in it is printed and not read as a
// format.
void print(const std::string& s) { acutPrintf("%s", s.c_str()); }

// What the host's draw() of an entity does here: the window paints the drawing again.
void drawOnScreen() {
  // Without a redraw hook nothing is painted and the callers carry on.
  if (arxWindowHooks().redraw) arxWindowHooks().redraw();
}

// Shared by all prompts: EntSelWithTrack resets it, recordPickEvent overwrites it with each newer
// event, and LastPickEvent reads it afterwards. It lives outside the functions because the filter
// receives nothing but the message.
int g_lastPickEvent = 0;

bool recordPickEvent(ArxMsg* m) {
  if (m->message == kWmLButtonDown) g_lastPickEvent = 1;
  else if (m->message == kWmRButtonDown) g_lastPickEvent = -1;
  else if (m->message == kWmKeyDown) g_lastPickEvent = (m->wParam == kVkReturn || m->wParam == kVkSpace) ? -2 : -3;
  // False leaves the message to the host, so watching does not swallow the click or key the prompt
  // is waiting for.
  return false;
}

// Appends to `to` and returns its whole size, not the number moved: 2 pointers moved into an array
// of 3 give 5.
template <class From, class To>
int moveArray(std::vector<From*>& from, std::vector<To*>& to) {
  // One body for every pair of pointer types; the caller knows what the pointers are.
  for (From* p : from) to.push_back(reinterpret_cast<To*>(p));
  // Emptying the source leaves the pointers in one array only, so closing or deleting through both
  // cannot hit an object twice.
  from.clear();
  return (int)to.size();
}

// The codes are the host's: 0 world, 1 current UCS, 2 display of the current viewport, 3 paper
// space display. They travel as RTSHORT buffers, which is how acedTrans tells a code from an
// entity name or a normal.
AcGePoint3d trans(const AcGePoint3d& p, int from, int to) {
  resbuf a{}, b{};
  a.restype = b.restype = RTSHORT;
  a.resval.rint = (short)from;
  b.resval.rint = (short)to;
  ads_point in{p.x, p.y, p.z}, out;
  // The 0 marks a point, so the origins of the two systems count; a displacement would only be
  // turned.
  acedTrans(in, &a, &b, 0, out);
  return {out[0], out[1], out[2]};
}

// The default also comes back when the variable exists but does not hold a real.
double realVar(const char* name, double dflt = 0) {
  resbuf rb{};
  return acedGetVar(name, &rb) == RTNORM && rb.restype == RTREAL ? rb.resval.rreal : dflt;
}

int shortVar(const char* name) {
  resbuf rb{};
  return acedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT ? rb.resval.rint : 0;
}

// A 2D point variable gets z = 0, and one that cannot be read gives the origin.
AcGePoint3d pointVar(const char* name) {
  resbuf rb{};
  if (acedGetVar(name, &rb) != RTNORM) return AcGePoint3d::kOrigin;
  return {rb.resval.rpoint[0], rb.resval.rpoint[1], rb.restype == RT3DPOINT ? rb.resval.rpoint[2] : 0};
}

}  // namespace

// ---- mouse tracking for one prompt ----

CTrackMouse::~CTrackMouse() { Stop(); }

// Starting twice registers the filter once. When registration fails the prompt still runs, only
// without tracked events.
void CTrackMouse::Start() {
  if (m_armed) return;
  if (m_filter && acedRegisterFilterWinMsg(m_filter)) m_armed = 1;
  else print("\nCan't track mouse.");
}

void CTrackMouse::Stop() {
  if (!m_armed) return;
  // The filter is removed by its pointer, so SetFilter must not change it between Start and Stop.
  acedRemoveFilterWinMsg(m_filter);
  m_armed = 0;
}

// Runs acedEntSel with the filter armed for just that call. The reset to 0 comes first so that an
// event from an earlier prompt cannot decide this one.
int EntSelWithTrack(const ACHAR* prompt, ads_name entity, ads_point point) {
  g_lastPickEvent = 0;
  CTrackMouse track;
  track.SetFilter(recordPickEvent);
  track.Start();
  int rc = acedEntSel(prompt, entity, point);
  track.Stop();
  // acedEntSel answers RTERROR both for a miss and for Enter. A miss leaves 1 as the last event
  // and becomes RTNONE; Enter leaves -2 and stays RTERROR.
  if (g_lastPickEvent == 1 && rc == RTERROR) return RTNONE;
  return rc;
}

int LastPickEvent() { return g_lastPickEvent; }

namespace LWRAPI {

void ErrorPrint(Acad::ErrorStatus es, const std::string& module, const std::string& function) {
  acutPrintf("\n%s:%s failed :\n errCode = %s .", module.c_str(), function.c_str(), acadErrorStatusText(es));
}

// ---- arrays ----

int ConvertArray(CurveArray& from, PtrArray& to) { return moveArray(from, to); }
int ConvertArray(RegionArray& from, PtrArray& to) { return moveArray(from, to); }
int ConvertArray(PtrArray& from, CurveArray& to) { return moveArray(from, to); }
int ConvertArray(PtrArray& from, RegionArray& to) { return moveArray(from, to); }

// The entities must be open for read. Each is raised to write for the transform and lowered again,
// so the caller still has to close them.
int TransformEntityArr(PtrArray entities, AcGeMatrix3d& m) {
  for (void* p : entities) {
    auto* e = static_cast<AcDbEntity*>(p);
    e->upgradeOpen();
    e->transformBy(m);
    e->downgradeOpen();
  }
  return 1;
}

// Stops at the first id that cannot be opened. If the third of five fails, the first two stay
// transformed and the rest are untouched.
int TransformEntityArr(AcDbObjectIdArray ids, AcGeMatrix3d& m) {
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(e, id, AcDb::kForWrite);
    if (es != Acad::eOk) {
      ErrorPrint(es, "CLineKit", "TransformEntityArr");
      return 0;
    }
    e->transformBy(m);
    e->close();
  }
  return 1;
}

int GetObjectIdArrFromSSet(const ads_name ss, AcDbObjectIdArray& ids) {
  Adesk::Int32 n = 0;
  if (acedSSLength(ss, &n) != RTNORM) return 1;  // a set that cannot be measured holds nothing
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ads_name en;
    AcDbObjectId id;
    // This starting status is what gets reported when acedSSName fails and no id lookup takes
    // place.
    Acad::ErrorStatus es = Acad::eInvalidIndex;
    if (acedSSName(ss, i, en) == RTNORM) es = acdbGetObjectId(id, en);
    if (es != Acad::eOk) {
      ErrorPrint(es, "CLineKit", "GetObjectIdArrFromSSet");
      return 0;
    }
    ids.push_back(id);
  }
  return 1;
}

// Collects all ids before opening any entity. On success the entities stay open in `mode` and the
// caller closes them, for instance with CloseEntityPtrArr.
int GetObjectIdArrFromSSet(const ads_name ss, PtrArray& entities, AcDb::OpenMode mode) {
  AcDbObjectIdArray ids;
  if (!GetObjectIdArrFromSSet(ss, ids)) {
    CloseEntityPtrArr(entities);
    return 0;
  }
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(e, id, mode);
    if (es != Acad::eOk) {
      ErrorPrint(es, "CLineKit", "GetObjectIdArrFromSSet");
      // A failure closes and clears the whole array, including entities that were in it before the
      // call.
      CloseEntityPtrArr(entities);
      return 0;
    }
    entities.push_back(e);
  }
  return 1;
}

// Only pointers are copied, so the result and both inputs name the same objects; close or delete
// them through one of the arrays.
PtrArray VoidPtrAdder(const PtrArray& a, const PtrArray& b) {
  PtrArray r(a);
  r.insert(r.end(), b.begin(), b.end());
  return r;
}

// Takes over every entity: one that is added is closed, one that is refused is deleted, and the
// array ends empty. The return value counts all of `ids`, including ids it held before.
int AppendPtrArrayToDatabase(PtrArray& entities, AcDbObjectIdArray& ids) {
  while (!entities.empty()) {
    auto* e = static_cast<AcDbEntity*>(entities.front());
    entities.erase(entities.begin());
    AcDbObjectId id;
    if (AddToMSpace(e, id)) {
      e->close();
      ids.push_back(id);
    } else {
      delete e;
    }
  }
  return (int)ids.size();
}

// For objects that never entered a drawing. A database object belongs to the database and has to
// be closed, not deleted.
void DeleteUnDatabasePtrArr(PtrArray& entities) {
  for (void* p : entities) delete static_cast<AcDbObject*>(p);
  entities.clear();
}

void DeleteUnDatabasePtrArr(CurveArray& curves) {
  for (AcDbCurve* c : curves) delete c;
  curves.clear();
}

void DeleteDatabasePtrArr(PtrArray& entities) {
  while (!entities.empty()) {
    auto* e = static_cast<AcDbEntity*>(entities.front());
    entities.erase(entities.begin());
    // Erasing needs write access, and the entities arrive open for read. The close then hands the
    // erased entity back to the database.
    e->upgradeOpen();
    e->erase();
    e->close();
  }
}

void CloseEntityPtrArr(PtrArray& entities) {
  for (void* p : entities) static_cast<AcDbObject*>(p)->close();
  entities.clear();
}

// For raw blocks from the malloc family; objects with destructors go through the functions above.
void FreePtrArr(PtrArray& blocks) {
  for (void* p : blocks) std::free(p);
  blocks.clear();
}

// ---- highlighting, erasing, hiding ----

namespace {

// Each entity opened for read (a failure reported and skipped), shown to `use`, and closed.
template <class Use>
void forEachReadable(const AcDbObjectIdArray& ids, bool skipInvalid, Use use) {
  for (const auto& id : ids) {
    // Null ids are skipped silently. GripHighLight also skips ids that are no longer valid, while
    // HighLight lets those reach the open and be reported.
    if (id.isNull() || (skipInvalid && !id.isValid())) continue;
    AcDbEntity* e = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(e, id, AcDb::kForRead);
    if (es != Acad::eOk) {
      ErrorPrint(es, "LWRAPI", "HighLight");
      continue;
    }
    use(e);
    e->close();
  }
}

}  // namespace

void HighLight(const AcDbObjectIdArray& ids, bool on) {
  forEachReadable(ids, false, [on](AcDbEntity* e) {
    drawOnScreen();
    if (on) {
      e->highlight();
    } else {
      // The second repaint follows the change, so the window is painted once more without the
      // highlight.
      e->unhighlight();
      drawOnScreen();
    }
  });
}

void GripHighLight(const AcDbObjectIdArray& ids, bool on) {
  ads_name set{0, 0};
  // Two null arguments make a new empty set, to which the loop adds.
  acedSSAdd(nullptr, nullptr, set);
  if (on)
    for (const auto& id : ids) {
      ads_name en;
      if (!id.isNull() && acdbGetAdsName(en, id) == Acad::eOk) acedSSAdd(en, set, set);
    }
  // With `on` false nothing was added, so the host gets an empty set in place of the former
  // selection.
  acedSSSetFirst(set, nullptr);
  acedSSFree(set);
  forEachReadable(ids, true, [](AcDbEntity*) { drawOnScreen(); });
}

// An id leaves the array only after its object is erased. With A, B, C and a failure at B, A is
// gone, `ids` holds B and C, and the result is 0.
int DeleteObjectIdArr(AcDbObjectIdArray& ids) {
  while (!ids.empty()) {
    AcDbObject* o = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(o, ids.front(), AcDb::kForWrite);
    if (es != Acad::eOk) {
      ErrorPrint(es, "lineKit", "DeleteObjectIdArr");
      return 0;
    }
    o->erase();
    o->close();
    ids.erase(ids.begin());
  }
  return 1;
}

int DeleteObjectId(const AcDbObjectId& id) {
  AcDbObject* o = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(o, id, AcDb::kForWrite);
  if (es != Acad::eOk) {
    ErrorPrint(es, "lineKit", "DeleteObjectId");
    return 0;
  }
  o->erase();
  o->close();
  return 1;
}

void HideEntity(const ads_name ss) {
  Adesk::Int32 n = 0;
  if (acedSSLength(ss, &n) != RTNORM || n < 1) return;
  acedRedraw(nullptr, 0);
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ads_name en;
    // Mode 2 blanks the entity on the screen only; the drawing is not changed, and ShowEntity
    // brings it back with mode 1.
    if (acedSSName(ss, i, en) == RTNORM) acedRedraw(en, 2);
  }
  drawOnScreen();
}

void ShowEntity(const AcDbObjectIdArray& ids) {
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) continue;
    // Drawing an entity again shows it when it was blanked.
    ads_name en;
    if (acdbGetAdsName(en, id) == Acad::eOk) acedRedraw(en, 1);
    drawOnScreen();
    e->close();
  }
}

// On 1 the entity belongs to the database and is still open, so the caller closes it. On 0 the
// caller still owns it and must delete it.
int AddToMSpace(AcDbEntity* entity, AcDbObjectId& id) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbBlockTable* table = nullptr;
  Acad::ErrorStatus es = db ? db->getBlockTable(table, AcDb::kForRead) : Acad::eNullObjectPointer;
  if (es != Acad::eOk) {
    ErrorPrint(es, "lineKit", "addToMSpace");
    return 0;
  }
  AcDbBlockTableRecord* ms = nullptr;
  es = table->getAt(ACDB_MODEL_SPACE, ms, AcDb::kForWrite);
  // The table is needed only to reach the record, so it is closed before the status is looked at,
  // which covers both outcomes.
  table->close();
  if (es != Acad::eOk) {
    ErrorPrint(es, "lineKit", "addToMSpace");
    return 0;
  }
  es = ms->appendAcDbEntity(id, entity);
  ms->close();
  if (es != Acad::eOk) {
    ErrorPrint(es, "lineKit", "addToMSpace");
    return 0;
  }
  return 1;
}

Acad::ErrorStatus ReplaceEntity(AcDbEntity*& old, AcDbEntity* replacement) {
  if (!old) return Acad::eNullObjectPointer;
  Acad::ErrorStatus es = old->handOverTo(replacement, true, true);
  // A completed replacement is reported by this status and not by eOk, so callers have to compare
  // with it. Any other status leaves `old` pointing to the old entity.
  if (es == Acad::eObjectToBeDeleted) {
    delete old;
    old = replacement;
  }
  return es;
}

// ---- printing ----

// Developers' traces: in the debug log (LUMORA_DEBUG_LOG), never on the user's command line.
void Print_Pt(const AcGePoint3d& p) {
  char b[160];
  // snprintf cuts the text to the buffer, so very large coordinates shorten the trace.
  std::snprintf(b, sizeof b, "The pt is %f,%f,%f.", p.x, p.y, p.z);
  QZUtil::Debug::log(b, 0, __FILE__, __LINE__);
}

void Print_Matrix(AcGeMatrix3d& m) {
  std::string text = "The matrix is";
  for (int i = 0; i < 4; ++i) {
    char b[160];
    std::snprintf(b, sizeof b, " %f,%f,%f,%f.", m.entry[i][0], m.entry[i][1], m.entry[i][2], m.entry[i][3]);
    text += b;
  }
  QZUtil::Debug::log(text.c_str(), 0, __FILE__, __LINE__);
}

void Print_Name(const AcDbObjectId& id) {
  // The typed open lets only curves through; for other objects no trace is written.
  AcDbCurve* c = nullptr;
  if (acdbOpenObject(c, id, AcDb::kForRead) != Acad::eOk) return;
  const std::string text = "The Id is " + std::to_string(id.handle()) + ",the name is " + c->isA()->name() +
                           ".the layer is " + c->layer() + ".";
  c->close();
  QZUtil::Debug::log(text.c_str(), 0, __FILE__, __LINE__);
}

// ---- geometry ----

namespace {

// Which side of the ray the curve runs at a parameter: 1 or 0, or 2 when the curve runs along
// the ray there. The second derivative decides where the first runs along the ray; the host
// gives first derivatives only, so it is their change over a small step.
int sideAt(const AcDbCurve* c, double param, const AcGeVector3d& ray, const AcGeVector3d& normal) {
  AcGeVector3d d;
  if (c->getFirstDeriv(param, d) != Acad::eOk) return 2;
  // The sign of the cross product along the normal gives the side. With ray (1,0,0) and normal
  // (0,0,1), a curve heading (0,1,0) gives -1 and so 0; heading (0,-1,0) gives 1.
  if (!d.isZeroLength() && !d.isParallelTo(ray)) return d.crossProduct(ray).dotProduct(normal) < 0 ? 0 : 1;
  const double h = 1e-4;
  AcGeVector3d a, b;
  if (c->getFirstDeriv(param - h, a) != Acad::eOk || c->getFirstDeriv(param + h, b) != Acad::eOk) return 2;
  // Central difference: first derivatives (1,-0.0002,0) and (1,0.0002,0) around the parameter give
  // (0,0.0004,0) × 5000 = (0,2,0).
  AcGeVector3d second = (b - a) * (1 / (2 * h));
  if (second.isZeroLength() || second.isParallelTo(ray)) return 2;
  return second.crossProduct(ray).dotProduct(normal) < 0 ? 1 : 0;
}

}  // namespace

// Counts how often a ray from the point crosses the curve; an odd count means inside. Open curves
// and fitted or splined 2D polylines give 0.
int IsInsideCurve(const AcDbCurve* curve, const AcGePoint3d& p) {
  if (!curve || !curve->isClosed()) return 0;
  if (auto* pl = AcDb2dPolyline::cast(curve); pl && pl->polyType() != AcDb::k2dSimplePoly) return 0;
  AcGePoint3d closest;
  // A point on the curve counts as inside, and is settled here because a ray starting on the curve
  // would make the count unreliable.
  if (curve->getClosestPointTo(p, closest) == Acad::eOk && closest.isEqualTo(p)) return 1;
  // The host's curves lie in planes parallel to XY, where its intersections are computed.
  AcGeVector3d normal = AcGeVector3d::kZAxis;
  AcGeVector3d dir = normal.perpVector().normal();
  AcDbRay ray;
  ray.setBasePoint(p);
  ray.setUnitDir(dir);
  AcGePoint3dArray hits;
  // Neither curve nor ray is extended, so only hits ahead of the point count. No hit at all means
  // outside.
  if (curve->intersectWith(&ray, AcDb::kOnBothOperands, hits) != Acad::eOk || hits.empty()) return 0;
  int touching = 0;
  for (const auto& h : hits) {
    double param;
    if (curve->getParamAtPoint(h, param) != Acad::eOk) return 0;
    int before = sideAt(curve, param - 2e-6, dir, normal), after = sideAt(curve, param + 2e-6, dir, normal);
    // Opposite sides just before and after the hit mean that the curve touches the ray and turns
    // back, as at a corner. A result of 2 on either side is not counted as touching.
    if ((before == 1 && after == 0) || (before == 0 && after == 1)) ++touching;
  }
  // A touch counts twice and so keeps the parity. One plain crossing gives 1 + 0, odd, inside; one
  // touched corner gives 1 + 1, even, outside.
  return ((hits.size() + touching) % 2) == 1 ? 1 : 0;
}

// A curve that cannot be opened gives 0, the same answer as a point outside.
int Point_in_curve(const AcDbObjectId& curveId, const AcGePoint3d& p) {
  AcDbCurve* c = nullptr;
  if (acdbOpenObject(c, curveId, AcDb::kForRead) != Acad::eOk) return 0;
  int r = IsInsideCurve(c, p);
  c->close();
  return r;
}

int Point_On_Curve(const AcDbCurve* curve, const AcGePoint3d& p) {
  AcGePoint3d closest;
  if (!curve || curve->getClosestPointTo(p, closest) != Acad::eOk) return 0;
  // Uses its own tolerance of 2e-8, where IsInsideCurve compares with the library's default.
  return closest.isEqualTo(p, AcGeTol(2e-8, 2e-8)) ? 1 : 0;
}

AcGePoint2d Convert(const AcGePoint3d& p) { return {p.x, p.y}; }

void Ucs2Wcs(std::vector<AcGePoint3d>& points) {
  for (auto& p : points) p = trans(p, 1, 0);
}
void Wcs2Ucs(std::vector<AcGePoint3d>& points) {
  for (auto& p : points) p = trans(p, 0, 1);
}
// 2D points are taken to lie at z = 0 of their own system, and the z of the result is dropped.
void Ucs2Wcs(std::vector<AcGePoint2d>& points) {
  for (auto& p : points) p = Convert(trans({p.x, p.y, 0}, 1, 0));
}
void Wcs2Ucs(std::vector<AcGePoint2d>& points) {
  for (auto& p : points) p = Convert(trans({p.x, p.y, 0}, 0, 1));
}

// Goes by way of the display system, since the host converts to paper space display coordinates
// only from there.
AcGePoint3d UcsToPsdcs(const AcGePoint3d& p) { return trans(trans(p, 1, 2), 2, 3); }

// ---- the view ----

void Get_ScreenSize(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight) {
  double h = realVar("VIEWSIZE");
  AcGePoint3d screen = pointVar("SCREENSIZE");
  // The width follows from the window's aspect: 1920 by 1080 pixels with a view height of 90 give
  // 160. A window height of zero falls back to a square.
  double w = screen.y > 0 ? screen.x / screen.y * h : h;
  // The centre is taken into display coordinates so that the half sizes run along the screen's
  // edges even in a turned UCS; the corners then go back to the UCS.
  AcGePoint3d c = trans(pointVar("VIEWCTR"), 1, 2);
  lowerLeft = trans({c.x - w / 2, c.y - h / 2, 0}, 2, 1);
  upperRight = trans({c.x + w / 2, c.y + h / 2, 0}, 2, 1);
}

void GetCurrentViewPos(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight) { Get_ScreenSize(lowerLeft, upperRight); }

// Frames two UCS points given in either order. The other view settings are read from system
// variables, because a fresh view record would otherwise replace them with its defaults.
void Arx_Zoom(AcGePoint3d& p1, AcGePoint3d& p2) {
  AcGePoint3d a = trans(p1, 1, 2), b = trans(p2, 1, 2);
  AcDbViewTableRecord view;
  view.setCenterPoint({a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2});
  view.setHeight(std::fabs(b.y - a.y));
  view.setWidth(std::fabs(b.x - a.x));
  AcGePoint3d dir = trans(pointVar("VIEWDIR"), 1, 0);
  view.setViewDirection(dir - AcGePoint3d::kOrigin);
  view.setLensLength(realVar("LENSLENGTH", 50));
  view.setViewTwist(realVar("VIEWTWIST"));
  int mode = shortVar("VIEWMODE");
  // VIEWMODE is a bit set. A value of 3 turns on perspective and front clipping, leaves back
  // clipping off and keeps the front clip at the eye.
  view.setPerspectiveEnabled(mode & 1);
  view.setFrontClipEnabled(mode & 2);
  view.setBackClipEnabled(mode & 4);
  view.setFrontClipAtEye(!(mode & 16));
  // True when paper space itself is active, not a model viewport on a layout; clipping distances
  // are then set to 0.
  bool paper = shortVar("TILEMODE") == 0 && shortVar("CVPORT") == 1;
  view.setIsPaperspaceView(paper);
  view.setFrontClipDistance(paper ? 0 : realVar("FRONTZ"));
  view.setBackClipDistance(paper ? 0 : realVar("BACKZ"));
  view.setTarget(trans(pointVar("TARGET"), 1, 0));
  acedSetCurrentView(&view, nullptr);
}

// The window zoom of the host's own command, which needs no view record.
void Arx_ZoomEx(AcGePoint3d& p1, AcGePoint3d& p2) { arxZoomWindow(p1, p2); }

// ---- picks ----

AcDbObjectId EntSelObjX(const std::string& prompt, const std::vector<AcRxClass*>& classes, const std::string& wrongType,
                        const AcDbObjectIdArray& excluded) {
  for (;;) {
    ads_name en;
    ads_point pt;
    int rc = EntSelWithTrack(prompt.c_str(), en, pt);
    // Cancel, Enter, Space and the right button end the pick with a null id. A click on empty
    // space arrives as RTNONE and asks again.
    if (rc == RTCAN || rc == RTERROR) return {};
    if (rc != RTNORM) continue;
    AcDbObjectId id;
    if (acdbGetObjectId(id, en) != Acad::eOk) return {};
    if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) {
      print("\n已经选择,请重新选择");
      continue;
    }
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return {};
    // isKindOf also accepts classes derived from a listed one. With no classes listed nothing is
    // accepted, and the prompt repeats until the user cancels.
    for (AcRxClass* c : classes)
      if (c && e->isKindOf(c)) {
        e->close();
        return id;
      }
    e->close();
    print(wrongType);
  }
}

void SendCommandToAutoCAD(const std::string&, bool) {}

}  // namespace LWRAPI
