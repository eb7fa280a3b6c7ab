// Splitting a dimension, switching the text side of overlapping ones and drawing chains of
// parallel ones; the last two take back their newest step with U while they run.
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "DimensionTool.h"
#include "LineKit.h"
#include "SysVarGuard.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"

namespace {

// Distances count as equal within this many drawing units, both when a typed length is compared
// with the line and when the side of a cut is decided.
constexpr double kSameLength = 0.00001;

// Drops p perpendicularly onto the line through base. Dividing by the squared length means dir
// need not be a unit vector: base (0,0), dir (4,0) and p (3,5) give 12/16 = 0.75 and so (3,0). A
// zero dir yields base itself, which keeps the division defined.
AcGePoint3d foot(const AcGePoint3d& base, const AcGeVector3d& dir, const AcGePoint3d& p) {
  const double len2 = dir.dotProduct(dir);
  if (len2 <= 0) return base;
  return base + dir * ((p - base).dotProduct(dir) / len2);
}

// Lends the point's own coordinates to host calls that take an ads_point, so x, y and z must lie
// one after another and the point must outlive the call.
const double* asAds(const AcGePoint3d& p) { return &p.x; }
AcGePoint3d fromAds(const ads_point p) { return AcGePoint3d(p[0], p[1], p[2]); }

// Sets both extension-line origins of a linear dimension; false for any other kind.
bool setOrigins(AcDbDimension* d, const AcGePoint3d* x1, const AcGePoint3d* x2) {
  // A null pointer leaves that origin as it is, so a caller can move one end only.
  if (auto* r = AcDbRotatedDimension::cast(d)) {
    if (x1) r->setXLine1Point(*x1);
    if (x2) r->setXLine2Point(*x2);
    return true;
  }
  if (auto* a = AcDbAlignedDimension::cast(d)) {
    if (x1) a->setXLine1Point(*x1);
    if (x2) a->setXLine2Point(*x2);
    return true;
  }
  return false;
}

// A new entity into model space: closed when added, deleted when not; false when not added.
bool addClosed(AcDbEntity* e) {
  AcDbObjectId id;
  if (!LWRAPI::AddToMSpace(e, id)) {
    delete e;
    return false;
  }
  e->close();
  return true;
}

// Commits the nested transactions still open, one per step, and leaves the caller's counter at
// zero.
void endAll(AcDbTransactionManager* tm, int& steps) {
  for (; steps > 0; --steps)
    if (tm) tm->endTransaction();
}

bool sameWord(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

}  // namespace

AcDbTransactionManager* GetCurDocTransactionManager() {
  AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
  return doc ? doc->transactionManager() : nullptr;
}

// Projects both extension-line origins onto the dimension line. With rotation 0, line point (0,10)
// and origins (2,0) and (8,0), the ends are (2,10) and (8,10); a pick at (3,10.2) projects to
// (3,10), 1 from P1 and 5 from P2, so the result is 1. A tie gives 0. For other kinds it returns 1
// with p1 and p2 untouched.
int CDimensionTool::GetDimLineEnds(const AcDbDimension* dim, const AcGePoint3d& pick, AcGePoint3d& p1,
                                   AcGePoint3d& p2) {
  AcGeVector3d dir;
  AcGePoint3d ref;
  if (auto* r = AcDbRotatedDimension::cast(dim)) {
    dir = AcGeVector3d(std::cos(r->rotation()), std::sin(r->rotation()), 0);
    ref = foot(r->dimLinePoint(), dir, pick);
  } else if (auto* a = AcDbAlignedDimension::cast(dim)) {
    dir = a->xLine2Point() - a->xLine1Point();
    ref = a->dimLinePoint();
  } else {
    return 1;
  }
  p1 = foot(dim->dimLinePoint(), dir, dim->xLine1Point());
  p2 = foot(dim->dimLinePoint(), dir, dim->xLine2Point());
  return p2.distanceTo(ref) > p1.distanceTo(ref) ? 1 : 0;
}

// Compares three distances to place C. For A at 0 and B at 10, C at 4 gives 4+6=10 (inside), C at
// -3 gives 3+10=13 (before A) and C at 12 gives 2+10=12 (past B). A point well off the line
// satisfies none of these, and the copy is deleted with nothing changed.
void CDimensionTool::SplitDimension(AcDbDimension* dim, const AcGePoint3d& a, const AcGePoint3d& b,
                                    const AcGePoint3d& c) {
  const double ca = c.distanceTo(a), cb = c.distanceTo(b), ab = a.distanceTo(b);
  // Copied before dim is altered, so the copy still holds both original origins and needs just the
  // one at the cut replaced.
  auto* piece = AcDbDimension::cast(dim->clone());
  if (!piece) return;
  const bool upgraded = dim->upgradeOpen() == Acad::eOk;
  // Carries the cut from the dimension line back to the level of the first origin: A (0,10), first
  // origin (0,0) and C (4,10) give (4,0).
  const AcGePoint3d cut = c + (piece->xLine1Point() - a);
  bool keep = AcDbRotatedDimension::cast(piece) || AcDbAlignedDimension::cast(piece);
  if (!keep) {
  } else if (std::fabs(ca + cb - ab) < kSameLength) {
    setOrigins(dim, nullptr, &cut);
    setOrigins(piece, &cut, nullptr);
  } else if (std::fabs(ca + ab - cb) < kSameLength) {
    setOrigins(piece, nullptr, &cut);
  } else if (std::fabs(cb + ab - ca) < kSameLength) {
    setOrigins(piece, &cut, nullptr);
  } else {
    keep = false;
  }
  if (upgraded) dim->downgradeOpen();
  if (keep) addClosed(piece);
  else delete piece;
}

void CDimensionTool::BreakDim() {
  AcGePoint3d picked;
  const AcDbObjectId id = PickLinearDimension("\n请选择尺寸线: ", picked);
  if (id.isNull()) return;
  AcDbDimension* dim = nullptr;
  if (acdbOpenObject(dim, id, AcDb::kForRead) != Acad::eOk) return;
  AcGePoint3d p1, p2;
  // The pick accepts only linear dimensions, so p1 and p2 are set here. The dimension stays open
  // for read during the prompts, and the ways out of the loop lead to the close at the end.
  const bool nearFirst = GetDimLineEnds(dim, picked, p1, p2) == 1;
  const AcGePoint3d nearEnd = nearFirst ? p1 : p2;
  bool byNumber = false;
  while (true) {
    // Keywords hold for the next prompt only, so they are set again on each pass.
    acedInitGet(0, "Length Number");
    ads_point pt;
    const int rc = acedGetPoint(asAds(nearEnd), "\n点取尺寸断开点 [L断开长度/N等分段数]<退出>: ", pt);
    if (rc == RTNORM) {
      // The point is dropped onto the dimension line because SplitDimension needs C in line with
      // both ends. A cut on an end would leave a piece of zero length, hence the refusal.
      const AcGePoint3d c = foot(p1, p2 - p1, fromAds(pt));
      if (c.isEqualTo(p1) || c.isEqualTo(p2)) {
        acutPrintf("\n*不能选择原有尺寸的起点或终点*");
        continue;
      }
      SplitDimension(dim, p1, p2, c);
      break;
    }
    if (rc != RTKWORD) break;
    char word[64] = {};
    if (acedGetInput(word, sizeof word) != RTNORM) break;
    acedInitGet(0, nullptr);
    if (sameWord(word, "Length")) {
      ads_real length = 0;
      if (acedGetDist(asAds(nearEnd), "\n输入长度: ", &length) != RTNORM) break;
      // The full length would put the cut on the far end. A longer one is allowed: 12 on a line of
      // 10 cuts 2 past the far end and adds a new dimension there.
      if (std::fabs(length - p1.distanceTo(p2)) < kSameLength) {
        acutPrintf("\n*输入长度不能等于尺寸线长度*");
        continue;
      }
      // Measured from the near end towards the far one.
      const AcGeVector3d unit = (p2 - p1).normal();
      SplitDimension(dim, p1, p2, nearFirst ? nearEnd + unit * length : nearEnd - unit * length);
      break;
    }
    if (sameWord(word, "Number")) {
      byNumber = true;
      break;
    }
    acutPrintf("\n*非法关键字*");
  }
  if (byNumber) {
    int n = 0;
    // A count below 2 is asked for again; a cancelled prompt ends the loop through rc and leaves
    // the dimension as it was.
    int rc;
    while ((rc = acedGetInt("\n输入分段数量: ", &n)) == RTNORM && n <= 1) acutPrintf("\n*分段数不能小于2*");
    if (rc == RTNORM && (AcDbRotatedDimension::cast(dim) || AcDbAlignedDimension::cast(dim))) {
      // A line of 9 in 3 parts gives a step of 3: new dimensions cover 0 to 3 and 3 to 6, and the
      // picked one keeps 6 to 9. Inner origins lie at the level of the first origin, while the
      // last piece retains the original second origin.
      const AcGeVector3d step = (p2 - p1) / n;
      const AcGePoint3d first = p1 + (dim->xLine1Point() - p1);
      for (int i = 1; i < n; ++i) {
        auto* piece = AcDbDimension::cast(dim->clone());
        const AcGePoint3d x1 = first + step * (i - 1), x2 = first + step * i;
        setOrigins(piece, &x1, &x2);
        addClosed(piece);
      }
      // The picked dimension becomes the last piece.
      if (dim->upgradeOpen() == Acad::eOk) {
        const AcGePoint3d x1 = first + step * (n - 1);
        setOrigins(dim, &x1, nullptr);
        dim->downgradeOpen();
      }
    }
  }
  dim->close();
}

// Each pick runs in its own nested transaction, so U aborts the newest and the earlier ones stay.
// The counter tracks the open transactions; U is offered only above zero, so it cannot go
// negative.
void CDimensionTool::CoinDim() {
  AcDbTransactionManager* tm = GetCurDocTransactionManager();
  int steps = 0;
  while (true) {
    AcDbObjectId id;
    const int rc = steps == 0 ? PickDimension("\n请选择尺寸线 <退出>: ", nullptr, id)
                              : PickDimension("\n请选择尺寸线 [U回退] <退出>: ", "Undo", id);
    // Handled before the null test below, because a keyword also comes back with a null id.
    if (rc == RTKWORD) {
      char word[201] = {};
      acedGetInput(word, sizeof word);
      if (std::strcmp(word, "Undo") != 0) break;
      if (tm) tm->abortTransaction();
      --steps;
      continue;
    }
    if (id.isNull()) break;
    if (tm) tm->startTransaction();
    // Counted before the open, so that a failed open still has its transaction ended by endAll.
    ++steps;
    AcDbDimension* dim = nullptr;
    if (acdbOpenObject(dim, id, AcDb::kForWrite) != Acad::eOk) break;
    // Above or in the JIS place goes outside the line; outside comes back above.
    const int tad = dim->dimtad();
    // A dimension that starts at 3 goes to 2 and, picked again, to 1, not back to 3. Other values,
    // such as 0 for centred text, are kept.
    dim->setDimtad(tad == 1 || tad == 3 ? 2 : tad == 2 ? 1 : tad);
    dim->close();
  }
  endAll(tm, steps);
}

// Fixes the direction first, then one dimension-line position for the whole chain, then adds a
// dimension for each further point.
void CDimensionTool::ParallelDim() {
  double angle = 0;
  while (true) {
    acedInitGet(0, "Angle");
    ads_name en;
    ads_point pt;
    const int rc = EntSelWithTrack("\n选取一条平行线 [A输入角度]<水平>: ", en, pt);
    if (rc == RTCAN) return;
    // Leaves the angle at 0, the horizontal that the prompt offers as its default.
    if (rc == RTERROR) break;
    if (rc == RTNORM) {
      AcDbObjectId id;
      AcDbEntity* e = nullptr;
      if (acdbGetObjectId(id, en) != Acad::eOk || acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) return;
      auto* curve = AcDbCurve::cast(e);
      if (!curve) {
        e->close();
        acutPrintf("*所选不是线类型*");
        continue;
      }
      AcGePoint3d on;
      AcGeVector3d d;
      // Takes the tangent at the curve point closest to the pick, so on an arc the direction
      // depends on where it was picked.
      curve->getClosestPointTo(fromAds(pt), on);
      curve->getFirstDeriv(on, d);
      e->close();
      angle = acge::normalizeAngle(std::atan2(d.y, d.x));
      break;
    }
    if (rc == RTKWORD) {
      char word[64] = {};
      if (acedGetInput(word, sizeof word) != RTNORM) return;
      if (!sameWord(word, "Angle")) continue;
      acedInitGet(0, nullptr);
      if (acedGetAngle(nullptr, "\n输入角度: ", &angle) != RTNORM) return;
      break;
    }
  }
  SysVarGuard blips("BLIPMODE");
  blips.set(1);
  acedInitGet(0, nullptr);
  ads_point dl;
  if (acedGetPoint(nullptr, "\n点取标注的尺寸线位置<退出>: ", dl) != RTNORM) {
    acedRedraw(nullptr, 0);
    return;
  }
  ads_point start;
  if (acedGetPoint(nullptr, "\n点取标注的尺寸线起点: ", start) != RTNORM) return;
  // Holds one point more than there are steps: a new dimension appends its end and U removes it,
  // so the last entry is where the next dimension starts.
  std::vector<AcGePoint3d> points{fromAds(start)};
  AcDbTransactionManager* tm = GetCurDocTransactionManager();
  int steps = 0;
  while (true) {
    const double* base = points.empty() ? nullptr : asAds(points.back());
    ads_point pt;
    int rc;
    // U is offered only once a step exists, which keeps the starting point from being popped.
    if (steps == 0) {
      rc = acedGetPoint(base, "\n点取标注的尺寸线下一点 <退出>: ", pt);
    } else {
      acedInitGet(0, "Undo");
      rc = acedGetPoint(base, "\n点取标注的尺寸线下一点 [U回退]<退出>: ", pt);
    }
    if (rc == RTKWORD) {
      if (tm) tm->abortTransaction();
      --steps;
      if (!points.empty()) points.pop_back();
      continue;
    }
    if (rc != RTNORM || points.empty()) break;
    if (tm) tm->startTransaction();
    ++steps;
    // Measures along the angle on the shared line through dl, so with angle 0 the points (0,0),
    // (3,1) and (7,2) give 3 and 4.
    auto* dim = new AcDbRotatedDimension(angle, points.back(), fromAds(pt), fromAds(dl), nullptr, AcDbObjectId());
    points.push_back(fromAds(pt));
    if (!addClosed(dim)) break;
  }
  endAll(tm, steps);
  // Clears the pick marks that BLIPMODE left on the screen.
  acedRedraw(nullptr, 0);
}

namespace linewright {

void cmdBreakDim() { CDimensionTool().BreakDim(); }
void cmdCoinDim() { CDimensionTool().CoinDim(); }
void cmdParallelDim() { CDimensionTool().ParallelDim(); }

}  // namespace linewright
