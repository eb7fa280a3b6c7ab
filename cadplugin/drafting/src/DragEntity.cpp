// The drag of newly placed entities: the transform callbacks the host's drag calls, keywords,
// a new base point and the final move or turn of the entities.
#include "DragEntity.h"

#include <algorithm>
#include <cmath>

#include "LineKit.h"
#include "arx/AcEdJig.h"
#include "toolbase/Trim.h"

namespace {

// The host calls the callbacks without context; these are the drag's process-wide state.
AcGePoint3d g_base, g_current;
// In radians; set by rotateCallback and read by ApplyTransform once the drag is over.
double g_angle = 0;
// The values 1, 2 and 3 hold x, y or z at the base point's coordinate; others leave the point
// free.
int g_axisLock = 0;

constexpr double kPi = 3.14159265358979323846;

// Changes only the letters a to z, so that typed keywords can be compared without regard to case.
std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The host hands over points in the user coordinate system. The false argument marks a position,
// not a direction, so the shifted origin is taken into account.
AcGePoint3d toWorld(const ads_point p) {
  ads_point w;
  acdbUcs2Wcs(p, w, false);
  return {w[0], w[1], w[2]};
}

void lockAxis(AcGePoint3d& p) {
  if (g_axisLock == 1) p.x = g_base.x;
  else if (g_axisLock == 2) p.y = g_base.y;
  else if (g_axisLock == 3) p.z = g_base.z;
}

void copyOut(const AcGeMatrix3d& m, ads_matrix out) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i][j] = m.entry[i][j];
}

// Colour -1 draws in XOR ink, so drawing the same line a second time removes it.
void rubberBand() {
  acedRedraw(nullptr, 2);
  ads_point a{g_current.x, g_current.y, g_current.z}, b{g_base.x, g_base.y, g_base.z};
  acedGrDraw(a, b, -1, 0);
}

// Builds the whole displacement from the base point on each call, not the change since the last
// one: base (1,1) and cursor (4,5) give (3,4). The point is kept in g_current because
// ApplyTransform repeats the move from there.
int moveCallback(ads_point pt, ads_matrix mat) {
  AcGePoint3d p = toWorld(pt);
  lockAxis(p);
  copyOut(AcGeMatrix3d::translation(p - g_base), mat);
  g_current = p;
  return RTNORM;
}

// The angle from X to (point − base) counter-clockwise, in [0, 2π); with ORTHOMODE on it snaps
// to the nearest quarter and the point to the axis through the base point.
int rotateCallback(ads_point pt, ads_matrix mat) {
  AcGePoint3d p = toWorld(pt);
  // Runs while g_current still holds the previous cursor position, and again below once it holds
  // the new one.
  rubberBand();
  AcGeVector3d v = p - g_base;
  double a = std::atan2(v.y, v.x);
  // atan2 returns negative angles below the X axis; adding a full turn lets the quarter tests
  // below work on one rising range.
  if (a < 0) a += 2 * kPi;
  resbuf ortho{};
  if (acedGetVar("ORTHOMODE", &ortho) == RTNORM && ortho.resval.rint != 0) {
    // Each quarter spans 45 degrees to either side of its axis: 50 degrees turns into 90, and 350
    // falls into the range that wraps round to 0.
    if (a < kPi / 4 || a >= 7 * kPi / 4) a = 0, p.y = g_base.y;
    else if (a < 3 * kPi / 4) a = kPi / 2, p.x = g_base.x;
    else if (a < 5 * kPi / 4) a = kPi, p.y = g_base.y;
    else a = 3 * kPi / 2, p.x = g_base.x;
  }
  g_angle = a;
  copyOut(AcGeMatrix3d::rotation(a, AcGeVector3d::kZAxis, g_base), mat);
  g_current = p;
  rubberBand();
  return RTNORM;
}

}  // namespace

// Resets the shared state, so creating a second object disturbs a drag that is under way; use one
// at a time.
CDragEntity::CDragEntity(int axisLock) {
  acedSSAdd(nullptr, nullptr, m_dragSet);
  acedSSAdd(nullptr, nullptr, m_hatchSet);
  g_base = g_current = AcGePoint3d::kOrigin;
  g_angle = 0;
  g_axisLock = axisLock;
}

// Selection sets belong to the host, which allows only a limited number at once, so they must be
// given back.
CDragEntity::~CDragEntity() {
  acedSSFree(m_dragSet);
  acedSSFree(m_hatchSet);
}

// Splits the list at blanks into words and each word at its comma into a long and a short form.
// "Rotate,R Copy" gives Rotate and Copy in m_first, R and an empty entry in m_second. Both lists
// stay the same length, because Drag pairs them by index.
void CDragEntity::SetKeywords(const std::string& keywords, int flags) {
  m_keywords = keywords;
  m_flags = flags;
  m_keywordsActive = 1;
  m_first.clear();
  m_second.clear();
  std::string rest = keywords;
  for (bool last = false; !last;) {
    std::string word;
    size_t blank = rest.find(' ');
    if (blank == std::string::npos) {
      word = rest;
      last = true;
    } else {
      word = toolbase::Trim(std::string_view(rest).substr(0, blank), toolbase::TrimEnds::kBack);
      rest = toolbase::Trim(std::string_view(rest).substr(blank + 1), toolbase::TrimEnds::kFront);
    }
    size_t comma = word.find(',');
    // A word without a comma, or starting with one, is kept whole and gets no short form.
    if (comma == std::string::npos || comma == 0) {
      m_first.push_back(word);
      m_second.push_back("");
    } else {
      m_first.emplace_back(toolbase::Trim(std::string_view(word).substr(0, comma), toolbase::TrimEnds::kBack));
      m_second.emplace_back(toolbase::Trim(std::string_view(word).substr(comma + 1), toolbase::TrimEnds::kFront));
    }
  }
}

// Until the cursor moves, it stands at the base point.
void CDragEntity::SetBasePoint(const AcGePoint3d& p) { g_base = g_current = p; }

AcGePoint3d CDragEntity::GetCurrentPoint() const { return g_current; }

// Sorts the entities into two sets: hatches are blanked during the drag but not shown moving, and
// everything else is dragged. Both kinds stay in m_ids, so the final transform reaches the hatches
// too.
bool CDragEntity::SetEntities(const AcDbObjectIdArray& ids) {
  m_ids = ids;
  acedSSFree(m_dragSet);
  acedSSFree(m_hatchSet);
  acedSSAdd(nullptr, nullptr, m_dragSet);
  acedSSAdd(nullptr, nullptr, m_hatchSet);
  m_ready = 1;
  for (const auto& id : m_ids) {
    if (id.isNull()) continue;
    ads_name en;
    Acad::ErrorStatus es = acdbGetAdsName(en, id);
    if (es != Acad::eOk) {
      LWRAPI::ErrorPrint(es, "DragEntity", "DragFunc");
      m_ready = 0;
      return false;
    }
    bool hatch = false;
    AcDbEntity* e = nullptr;
    // An entity that cannot be opened here is treated as no hatch and joins the dragged set.
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) == Acad::eOk) {
      hatch = e->isKindOf(AcDbHatch::desc());
      e->close();
    }
    acedSSAdd(en, hatch ? m_hatchSet : m_dragSet, hatch ? m_hatchSet : m_dragSet);
  }
  return true;
}

// Returns RTNORM after a completed drag, the 1-based position of a keyword, or the host's code on
// cancel. Only a completed drag transforms the entities. With nothing to drag, or hatches alone,
// it returns RTNORM at once.
int CDragEntity::Drag() {
  if (!m_ready || m_ids.empty()) return RTNORM;
  Adesk::Int32 n = 0;
  int rc = acedSSLength(m_dragSet, &n);
  if (rc != RTNORM) return rc;
  if (n == 0) return RTNORM;
  LWRAPI::ShowEntity(m_ids);
  // The drag shows the moving copy; the entities themselves and the hatches are blanked.
  acedRedraw(nullptr, 0);
  for (ads_name* set : {&m_dragSet, &m_hatchSet}) {
    Adesk::Int32 len = 0;
    acedSSLength(*set, &len);
    for (Adesk::Int32 i = 0; i < len; ++i) {
      ads_name en;
      if (acedSSName(*set, i, en) == RTNORM) acedRedraw(en, 2);
    }
  }
  for (;;) {
    // The host forgets keywords after one prompt, so they are set again for each attempt.
    if (m_keywordsActive && !m_first.empty()) acedInitGet(m_flags, m_keywords.c_str());
    ads_point picked;
    rc = acedDragGen(m_dragSet, m_prompt.c_str(), 0, m_mode == kMove ? moveCallback : rotateCallback, picked);
    if (rc == RTNORM) {
      m_picked = toWorld(picked);
      break;
    }
    if (rc == RTKWORD && m_keywordsActive) {
      char typed[256] = "";
      acedGetInput(typed, sizeof typed);
      std::string t = upper(typed);
      // Either form matches in full, whatever its case. An empty short form is skipped, so it
      // cannot match empty input.
      for (size_t i = 0; i < m_first.size(); ++i)
        if (t == upper(m_first[i]) || (!m_second[i].empty() && t == upper(m_second[i]))) {
          acedRedraw(nullptr, 1);
          return (int)i + 1;
        }
      acutPrintf("\n非法关键字!");
      continue;
    }
    acedRedraw(nullptr, 1);
    return rc;
  }
  lockAxis(m_picked);
  acedRedraw(nullptr, 1);
  // Uses g_current or g_angle as the last callback left them; m_picked takes no part in the
  // transform.
  ApplyTransform();
  return RTNORM;
}

namespace {

// Every listed entity by the matrix; 0 at the first one that cannot be opened, the rest left.
int transformAll(const AcDbObjectIdArray& ids, const AcGeMatrix3d& m) {
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbEntity(e, id, AcDb::kForWrite);
    if (es != Acad::eOk) {
      LWRAPI::ErrorPrint(es, "CLineKit", "TransformEntityArr");
      return 0;
    }
    // A failed transform is only reported and the loop goes on, so a result of 1 means that every
    // entity could be opened.
    if (e->transformBy(m) != Acad::eOk) acutPrintf("\nTransform Error!");
    e->close();
  }
  return 1;
}

}  // namespace

int CDragEntity::ApplyTransform() {
  // In a mode other than these two the matrix stays the identity, and the entities keep their
  // place.
  AcGeMatrix3d m;
  if (m_mode == kMove) m = AcGeMatrix3d::translation(g_current - g_base);
  else if (m_mode == kRotate) m = AcGeMatrix3d::rotation(g_angle, AcGeVector3d::kZAxis, g_base);
  return transformAll(m_ids, m);
}

// Puts the entities where the drag stands before asking, so the new base point can be picked on
// them in that position.
int CDragEntity::PickNewBasePoint(const std::string& prompt, int rubberBandOn) {
  ApplyTransform();
  ads_point from, picked;
  bool withBase = rubberBandOn != 0;
  if (withBase) {
    ads_point w{g_current.x, g_current.y, g_current.z};
    // acedGetPoint expects its base point in user coordinates, while g_current is in world
    // coordinates.
    acdbWcs2Ucs(w, from, false);
  }
  int rc = acedGetPoint(withBase ? from : nullptr, prompt.c_str(), picked);
  // The old base point is replaced only on success, because MoveBack needs it to reverse the move:
  // base (1,1) and current (4,5) give (-3,-4).
  if (rc == RTNORM) g_base = toWorld(picked);
  else MoveBack();
  return rc;
}

int CDragEntity::MoveBack() { return transformAll(m_ids, AcGeMatrix3d::translation(g_base - g_current)); }
