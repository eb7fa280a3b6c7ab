/*
 * Draws an elevation mark at a picked point and reshapes it under the moving cursor until a second
 * point fixes it. The mouse filter is a static function, so it and the command share one
 * Placement: DrawElevationMark stores the sizes there, ComputeElevationFlags picks the form from
 * the cursor, and UpdateElevationMark moves the existing entities into that form. The entities
 * stay open between these calls and are closed when the placement ends. Their order in the list
 * matters: six lines first, then the texts.
 */
#include "ElevationMark.h"

#include <strings.h>

#include <algorithm>
#include <cmath>

#include "SysVarGuard.h"
#include "DimensionTool.h"
#include "ElevInfoDialog.h"
#include "LineKit.h"
#include "arx/AcAp.h"
#include "arx/AcEdModule.h"

namespace {

constexpr const char* kGroupDescription = "Lumora@REDITGROUP";
constexpr const char* kGroupPrefix = "LUMORA_VOSK_ELEV_TEXT_1000";
// Texts begin at this index in the entity list, and the lines are addressed by position, so their
// order must match the segments in DrawElevationMark.
constexpr int kLines = 6;  // flanks, top line, extension line, leader, leader line

AcGePoint3d pt(double x, double y, double z = 0) { return AcGePoint3d(x, y, z); }

// A line's ends changed on an entity held open for read.
void setLine(AcDbEntity* e, const AcGePoint3d& from, const AcGePoint3d& to) {
  auto* l = AcDbLine::cast(e);
  if (!l || l->upgradeOpen() != Acad::eOk) return;
  l->setStartPoint(from);
  l->setEndPoint(to);
  l->downgradeOpen();
}

void placeText(AcDbEntity* e, const AcGePoint3d& at) {
  auto* t = AcDbText::cast(e);
  if (!t || t->upgradeOpen() != Acad::eOk) return;
  t->setHorizontalMode(AcDb::kTextLeft);
  t->setVerticalMode(AcDb::kTextBase);
  t->setPosition(at);
  t->downgradeOpen();
}

void eraseOpened(std::vector<AcDbEntity*>& entities) {
  // Closing happens even when the erase is refused; the list is emptied because its pointers must
  // not be used after close.
  for (AcDbEntity* e : entities) {
    if (e->upgradeOpen() == Acad::eOk) e->erase();
    e->close();
  }
  entities.clear();
}

void eraseIds(const AcDbObjectIdArray& ids) {
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenAcDbEntity(e, id, AcDb::kForWrite) != Acad::eOk) continue;
    e->erase();
    e->close();
  }
}

// The length a text line needs beyond the triangle: four mean character widths, at least the
// text and one size unit. An empty line has no characters to average over; it takes the unit.
double extensionOf(double width, const std::string& line, double s) {
  // UTF-8 continuation bytes are not counted. With s = 3, two characters 18 wide take max(36, 21)
  // = 36, while six characters 36 wide take max(24, 39) = 39.
  size_t chars = 0;
  for (unsigned char c : line) chars += (c & 0xC0) != 0x80;
  return chars ? std::max(4 * width / chars, width + s) : width + s;
}

CTrackMouse& tracker() {
  static CTrackMouse t;
  return t;
}

}  // namespace

CElevDraw::Placement& CElevDraw::placement() {
  static Placement p;
  return p;
}

bool CElevDraw::GetEntityTextBox(const AcDbObjectId& text, AcGePoint3d& lo, AcGePoint3d& hi) {
  ads_name en;
  if (acdbGetAdsName(en, text) != Acad::eOk) return false;
  resbuf* data = acdbEntGet(en);
  if (!data) return false;
  ads_point a, b;
  // The corners come relative to the text's insertion point; on failure lo and hi keep their old
  // values.
  const int rc = acedTextBox(data, a, b);
  acutRelRb(data);
  if (rc != RTNORM) return false;
  lo = pt(a[0], a[1], a[2]);
  hi = pt(b[0], b[1], b[2]);
  return true;
}

bool CElevDraw::DrawElevationMark(const AcGePoint3d& p, std::vector<AcDbEntity*>& entities, double s,
                                  const std::vector<std::string>& lines, const std::string& style) {
  Placement& st = placement();
  const AcGePoint3d q1 = p + AcGeVector3d(3 * s, 3 * s, 0), q2 = p + AcGeVector3d(-3 * s, 3 * s, 0);
  const AcGePoint3d q3 = q1 + AcGeVector3d(8 * s, 0, 0);
  const std::string layer = LWRAPI::GetLayerNameFromID(acdbHostApplicationServices()->workingDatabase()->clayer());
  AcDbObjectIdArray ids;
  // The last three lines start with zero length; they exist from the outset so that later forms
  // need only move ends.
  const std::pair<AcGePoint3d, AcGePoint3d> segments[kLines] = {{p, q2}, {p, q1}, {q2, q3}, {p, p}, {p, p}, {p, p}};
  for (const auto& [from, to] : segments) {
    auto* l = new AcDbLine(from, to);
    l->setLayer(layer.c_str());
    AcDbObjectId id;
    if (!LWRAPI::AddToMSpace(l, id)) {
      delete l;
      continue;
    }
    l->close();
    ids.push_back(id);
  }
  const AcGePoint3d t = q1 + AcGeVector3d(0.5 * s, 0, 0);
  AcGePoint3d insertion = t;
  for (size_t k = 0; k < lines.size(); ++k) {
    AcDbObjectId id;
    if (!LWRAPI::Create_Text(layer, style, "L", lines[k], insertion, 0, 3 * s, 1, id)) continue;
    ids.push_back(id);
    AcGePoint3d lo, hi;
    GetEntityTextBox(id, lo, hi);
    const double ext = extensionOf(hi.x - lo.x, lines[k], s);
    if (k == 0) {
      // The reach from the triangle's tip to the end of the top line: with s = 3 and an extension
      // of 36 it is 45. x1 belongs to the first text line and xn to the last.
      st.x1 = st.x = 3 * s + ext;
      // The top line reaches over the first line; its text box starts one unit above it.
      AcDbLine* top = nullptr;
      if (ids.size() > 2 && acdbOpenObject(top, ids[2], AcDb::kForWrite) == Acad::eOk) {
        top->setEndPoint(q1 + AcGeVector3d(ext, 0, 0));
        top->close();
      }
      AcDbText* text = nullptr;
      if (acdbOpenObject(text, id, AcDb::kForWrite) == Acad::eOk) {
        // Takes out the text's own box offset, so the box starts at the insertion x and one unit
        // above the line; the texts after it build on the corrected point.
        insertion = text->position() + AcGeVector3d(-lo.x, s - lo.y, -lo.z);
        text->setPosition(insertion);
        text->close();
      }
      st.raise = s - lo.y;
    }
    if (k + 1 == lines.size()) st.xn = 3 * s + ext;
    insertion = insertion + AcGeVector3d(0, 3.05 * s, 0);
  }
  st.textHeight = 3 * s;
  entities.clear();
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* e = nullptr;
    // One entity that cannot be opened undoes the whole mark: the opened ones are erased and
    // closed first, then the rest by id.
    if (acdbOpenAcDbEntity(e, id, AcDb::kForRead) != Acad::eOk) {
      eraseOpened(entities);
      eraseIds(ids);
      return false;
    }
    entities.push_back(e);
  }
  // A false result here leaves the entities open for the caller to erase.
  return entities.size() >= 7;
}

void CElevDraw::ComputeElevationFlags(int& flags, const AcGePoint3d& b, const AcGePoint3d& c, double& x) {
  const Placement& st = placement();
  // Only the leader choice survives; the other bits are worked out afresh from the cursor.
  flags &= kLeaderForm;
  if (c.y - b.y < 0) flags |= kBelow;
  // The text line next to the mark's top line sets the reach: the first above the point, the last
  // below it.
  x = flags & kBelow ? st.xn : st.x1;
  if (c.x - b.x < 0) flags |= kLeft;
  const double dx = std::fabs(c.x - b.x);
  const bool lifted = (flags & kLeaderForm) && std::fabs(c.y - b.y) > 8 * st.s;
  // With s = 3 and x = 45 the mark slides from 45 sideways on, or from 36 once the leader form is
  // more than 24 up or down, because the raised line starts at the leader itself and not at a
  // triangle corner.
  if (lifted ? dx >= x - 3 * st.s : dx >= x) flags |= kShifted;
}

void CElevDraw::UpdateElevationMark(std::vector<AcDbEntity*>& ents, const AcGePoint3d& c, const AcGePoint3d& b,
                                    int f) {
  Placement& st = placement();
  // With no flags set the mark does not depend on the cursor, so a repeat of form 0 needs no work.
  if ((c.isEqualTo(st.last) && f == st.previous) || (f == st.previous && f == 0)) return;
  if (ents.size() < kLines + 1) return;
  const double s = st.s, x = st.x;
  const double sx = f & kLeft ? -1 : 1, sy = f & kBelow ? -1 : 1;
  const AcGeVector3d d(sx, 0, 0);
  const bool lifted = (f & kLeaderForm) && std::fabs(c.y - b.y) > 8 * s;
  AcGePoint3d a = b;
  if (f & kShifted) {
    const double e = lifted ? x - 3 * s : x;
    // Puts the line's free end at the cursor: 60 to the right with x = 45 sets the tip 15 from the
    // point.
    a = f & kLeft ? pt(c.x + e, b.y, b.z) : pt(c.x - e, b.y, b.z);
  }
  const AcGePoint3d t1 = a + AcGeVector3d(-3 * s * sx, 3 * s * sy, 0), t2 = a + AcGeVector3d(3 * s * sx, 3 * s * sy, 0);
  AcGePoint3d dEnd = b;
  // The extension line runs 3 s past the tip. A tip still on the point gives no direction to
  // normalize.
  if ((f & kShifted) && !a.isEqualTo(b)) dEnd = a + (a - b).normal() * (3 * s);
  AcGePoint3d k = a, n = a, ta, e;
  if (lifted) {
    k = pt(a.x, c.y, a.z);
    n = k + d * (x - 3 * s);
    ta = k + d * (0.5 * s);
    e = t2;
  } else {
    ta = t2 + d * (0.5 * s);
    e = t2 + d * (x - 3 * s);
  }
  // Text reads left to right on both sides, so on the left it starts near the far end of the line.
  if (f & kLeft) ta = ta + AcGeVector3d(3.05 * s - x, 0, 0);
  ta = ta + AcGeVector3d(0, f & kBelow ? -3.5 * s : st.raise, 0);

  AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
  if (doc) acDocManager->lockDocument(doc);
  setLine(ents[0], a, t1);
  setLine(ents[1], a, t2);
  setLine(ents[2], t1, e);
  setLine(ents[3], b, dEnd);
  setLine(ents[4], a, k);
  setLine(ents[5], k, n);
  const size_t texts = ents.size() - kLines;
  const double step = 4 * s;
  for (size_t i = 0; i < texts; ++i) {
    // Line 1 is always the lowest: above the line they rise from it, below it they end at it.
    const double up = f & kBelow ? -step * double(texts - 1 - i) : step * double(i);
    placeText(ents[kLines + i], ta + AcGeVector3d(0, up, 0));
  }
  if (doc) acDocManager->unlockDocument(doc);
}

bool CElevDraw::ElevationMouseFilter(ArxMsg* msg) {
  if (msg->message != kWmMouseMove) return false;
  Placement& st = placement();
  ads_point w;
  if (!acedCoordFromPixelToWorld(arxLParamX(msg->lParam), arxLParamY(msg->lParam), w)) return false;
  resbuf dir{};
  ads_point normal = {0, 0, 1};
  // VIEWDIR is given in the current UCS; turned into a world direction, it serves as the normal
  // for converting the cursor point. If it cannot be read, the world Z axis stands.
  if (acedGetVar("VIEWDIR", &dir) == RTNORM) {
    resbuf ucs{}, wcs{};
    ucs.restype = RTSHORT;
    ucs.resval.rint = 1;
    wcs.restype = RTSHORT;
    wcs.resval.rint = 0;
    acedTrans(dir.resval.rpoint, &ucs, &wcs, 1, normal);
  }
  ads_point c;
  acdbEcs2Wcs(w, c, normal, false);
  const AcGePoint3d cursor = pt(c[0], c[1], c[2]);
  ComputeElevationFlags(st.flags, st.b, cursor, st.x);
  UpdateElevationMark(st.entities, cursor, st.b, st.flags);
  // Stored after the update, which compares the new cursor and form with these.
  st.last = cursor;
  st.previous = st.flags;
  if (auto& redraw = arxWindowHooks().redraw) redraw();
  return false;
}

bool CElevDraw::PlaceElevationMark(double s, const std::vector<std::string>& lines, const std::string& style) {
  ads_point picked;
  int rc;
  {
    SysVarGuard blips("BLIPMODE");
    blips.set(1);
    acedRedraw(nullptr, 0);
    rc = acedGetPoint(nullptr, "\n选取标高标注点:", picked);
  }
  if (rc != RTNORM) {
    acedRedraw(nullptr, 0);
    return false;
  }
  Placement& st = placement();
  // Clears the last placement before DrawElevationMark writes its sizes into it.
  st = Placement{};
  st.s = s;
  const AcGePoint3d b = pt(picked[0], picked[1], picked[2]);
  std::vector<AcDbEntity*> entities;
  if (!DrawElevationMark(b, entities, s, lines, style)) {
    eraseOpened(entities);
    return false;
  }
  st.b = st.last = b;
  st.entities = entities;
  st.flags = st.previous = 0;
  tracker().SetFilter(ElevationMouseFilter);
  tracker().Start();
  ads_point c;
  while (true) {
    // Keywords hold for one input only, so they are set again on each pass.
    acedInitGet(RSG_OTHER | RSG_DASH, "Change");
    rc = acedGetPoint(nullptr, st.flags & kLeaderForm ? "\n选取标高定位点 [C无引出标高]<退出>:"
                                                       : "\n选取标高定位点 [C引出标高]<退出>:",
                      c);
    if (rc != RTKWORD) break;
    char word[64] = {};
    if (acedGetInput(word, sizeof word) != RTNORM) {
      tracker().Stop();
      eraseOpened(st.entities);
      return false;
    }
    if (strcasecmp(word, "Change") == 0) {
      st.flags ^= kLeaderForm;
      UpdateElevationMark(st.entities, st.last, st.b, st.flags);
    } else {
      acutPrintf("\n非法关键字!");
    }
  }
  // The filter must stop before the entities are closed, since it writes to them.
  tracker().Stop();
  if (rc != RTNORM) {
    eraseOpened(st.entities);
    return false;
  }
  const AcGePoint3d cursor = pt(c[0], c[1], c[2]);
  UpdateElevationMark(st.entities, cursor, st.b, st.flags);
  // The lines the final form does not need.
  std::vector<int> unused;
  const bool lifted = (st.flags & kLeaderForm) && std::fabs(cursor.y - st.b.y) > 8 * s;
  if (!lifted) unused = {4, 5};
  if (!(st.flags & kShifted)) unused.push_back(3);
  for (int i : unused) {
    AcDbEntity* e = st.entities[i];
    if (e->upgradeOpen() == Acad::eOk) e->erase();
  }
  AcDbObjectIdArray ids;
  for (AcDbEntity* e : st.entities) {
    // Erased lines are still open and need closing, but stay out of the group.
    if (!e->isErased()) ids.push_back(e->objectId());
    e->close();
  }
  st.entities.clear();
  LWRAPI::CreateNewGroupN(kGroupDescription, kGroupPrefix, ids, 0);
  return true;
}

void CElevDraw::Run() {
  // A command that ends without a mark leaves the drawing as it was, the text style the dialog
  // made sure of included.
  CommandStep step;
  CDlg_ElevInfo dialog("标高参数设置");
  if (dialog.doModal() == kArxIdOk && PlaceElevationMark(3.0, dialog.m_lines, dialog.m_textStyle)) step.keep();
}

namespace linewright {

void cmdElevation() { CElevDraw().Run(); }

}  // namespace linewright
