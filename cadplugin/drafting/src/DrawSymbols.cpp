#include "DrawSymbols.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LineKit.h"
#include "arx/AcEd.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTiny = 0.00001;

AcGePoint3d world(const ads_point p) {
  ads_point w;
  acdbUcs2Wcs(p, w, false);
  return {w[0], w[1], w[2]};
}

bool pick(const ads_point base, const char* prompt, ads_point out) { return acedGetPoint(base, prompt, out) == RTNORM; }

// The angle from a to b counter-clockwise about Z, in [0, 2π).
double angleFromTo(const AcGeVector3d& a, const AcGeVector3d& b) {
  double t = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
  return t < 0 ? t + 2 * kPi : t;
}

double angleOf(const AcGeVector3d& v) { return angleFromTo(AcGeVector3d::kXAxis, v); }

bool addToModelSpace(AcDbEntity* e, AcDbObjectId* id = nullptr) {
  AcDbObjectId added;
  if (!LWRAPI::AddToMSpace(e, added)) {
    delete e;
    return false;
  }
  e->close();
  if (id) *id = added;
  return true;
}

// The rock wool module, 5 wide and 25 high: two tall S-curves side by side, as vertices with the
// bulge of the segment that starts at each.
struct WoolVertex {
  double x, y, bulge;
};
constexpr WoolVertex kWoolModule[7] = {
    {0, 0, 0.451718},       {2.48008, 2.81499, 0}, {0.0199232, 22.185, -0.451718}, {2.5, 25.0, -0.451718},
    {4.98008, 22.185, 0},   {2.51992, 2.81499, 0.451718}, {5.0, 0, 0},
};

}  // namespace

// ---- the setting block ----

void CDrawCushion::Draw() {
  ads_point a, b, c;
  if (!pick(nullptr, "\n垫块起点: ", a) || !pick(a, "\n垫块终点: ", b) || !pick(b, "\n高度: ", c)) return;
  const AcGePoint3d p1 = world(a), p2 = world(b), p3 = world(c);
  const double h = p2.distanceTo(p3);
  // The height stands square to the base line on the side of the third point; a third point on
  // the base line gives no side and no height.
  const AcGeVector3d base = p2 - p1, rise = p3 - p2;
  AcGeVector3d v = base.length() < kTiny ? rise : rise - base * (rise.dotProduct(base) / base.lengthSqrd());
  if (h < kTiny || v.length() < kTiny) {
    acutPrintf("\n垫块高度太小,无法绘制");
    return;
  }
  v = v.normal() * h;
  auto* outline = new AcDbPolyline;
  const AcGePoint3d corners[4] = {p1, p2, p2 + v, p1 + v};
  for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, AcGePoint2d(corners[i].x, corners[i].y));
  outline->setClosed(true);
  AcDbObjectIdArray ids;
  for (AcDbEntity* e : {(AcDbEntity*)outline, (AcDbEntity*)new AcDbLine(p1, p2 + v), (AcDbEntity*)new AcDbLine(p2, p1 + v)}) {
    AcDbObjectId id;
    if (addToModelSpace(e, &id)) ids.push_back(id);
  }
  LWRAPI::CreateNewGroupN("卢摩拉垫块", "QUN_GROUPNAME_1000", ids, 1);
}

// ---- the fire-proof rock wool ----

void CDrawFHM::Draw() {
  ads_point b, d, hp;
  if (!pick(nullptr, "\n插入基点: ", b) || !pick(b, "\n插入方向角点: ", d) || !pick(d, "\n高度: ", hp)) return;
  const AcGePoint3d base = world(b), dir = world(d), up = world(hp);
  for (int i = 0; i < 3; ++i) m_base[i] = base[i], m_direction[i] = dir[i];
  m_height = dir.distanceTo(up);
  if (m_height < kTiny) {
    acutPrintf("\n防火棉高度太小,无法绘制");
    return;
  }
  m_length = base.distanceTo(dir);
  // Whole modules fill the length exactly: their height is kept, their width stretched.
  const double s = m_height / 25;
  const int n = std::max(1, (int)(m_length / (5 * s)));
  const double xs = m_length / (5.0 * n);
  // The band lies left of the direction from the base point, or right of it (mirrored) when the
  // height point is on that side.
  const bool mirrored = angleFromTo(up - dir, base - dir) > kPi;
  const double angle = angleOf(dir - base);
  const AcGeVector3d u(std::cos(angle), std::sin(angle), 0), w = mirrored ? AcGeVector3d(u.y, -u.x, 0) : AcGeVector3d(-u.y, u.x, 0);
  auto* band = new AcDbPolyline;
  unsigned at = 0;
  for (int m = 0; m < n; ++m)
    for (int k = m == 0 ? 0 : 1; k < 7; ++k) {
      const WoolVertex& q = kWoolModule[k];
      const AcGePoint3d p = base + u * ((q.x + 5.0 * m) * xs) + w * (q.y * s);
      band->addVertexAt(at++, AcGePoint2d(p.x, p.y), mirrored ? -q.bulge : q.bulge, 0, 0);
    }
  addToModelSpace(band);
}

// ---- the section cut mark ----

void CDrawSectionSymbol::Draw() {
  constexpr double kSize = 3.0, kStroke = 3 * kSize, kWidth = kSize / 5;
  ads_point a, b, side;
  if (!pick(nullptr, "剖切线起点: ", a) || !pick(a, "\n剖切线终点: ", b) || !pick(b, "\n剖切方向: ", side)) return;
  char label[512] = "";
  if (acedGetString(0, "\n剖切号文本: ", label, sizeof label) != RTNORM || !*label) return;
  const AcGePoint3d p1 = world(a), p2 = world(b);
  const AcGeVector3d v = (p2 - p1).normal() * kStroke;
  auto* first = new AcDbPolyline;
  first->addVertexAt(0, AcGePoint2d(p1.x, p1.y), 0, kWidth, kWidth);
  first->addVertexAt(1, AcGePoint2d(p1.x + v.x, p1.y + v.y), 0, kWidth, kWidth);
  auto* second = AcDbPolyline::cast(first->clone());
  second->setPointAt(0, AcGePoint2d(p2.x - v.x, p2.y - v.y));
  second->setPointAt(1, AcGePoint2d(p2.x, p2.y));
  addToModelSpace(first);
  addToModelSpace(second);
  // The labels stand square to the cut line, read from below or from the right.
  double angle = angleOf(v);
  if (angle > kPi) angle -= kPi;
  const double rotation = angle - kPi / 2;
  // The labels' layer is made when the drawing lacks it; the host would refuse the texts.
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  AcDbLayerTable* layers = nullptr;
  bool hasLayer = false;
  if (db && db->getLayerTable(layers, AcDb::kForRead) == Acad::eOk) {
    hasLayer = layers->has("STANDARD");
    layers->close();
  }
  if (!hasLayer) LWRAPI::CreateLayer("STANDARD", "CONTINUOUS", 7, 0, 0);
  AcDbObjectId id;
  LWRAPI::Create_Text("STANDARD", "STANDARD", "ML", label, p1 + v / 2, rotation, kSize, 1, id);
  LWRAPI::Create_Text("STANDARD", "STANDARD", "ML", label, p2 - v / 2, rotation, kSize, 1, id);
}

// ---- the weld seam ----

namespace {

// The circle through three points; false when they are in a line.
bool circleThrough(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGePoint3d& centre, double& r) {
  const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  if (std::fabs(d) < 1e-12) return false;
  const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
  centre = AcGePoint3d((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                       (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, 0);
  r = centre.distanceTo(a);
  return true;
}

// The arc from a through t to b, counter-clockwise as arcs are kept.
AcDbArc* arcThrough(const AcGePoint3d& a, const AcGePoint3d& t, const AcGePoint3d& b) {
  AcGePoint3d c;
  double r = 0;
  if (!circleThrough(a, t, b, c, r)) return nullptr;
  const double sa = angleOf(a - c), st = angleOf(t - c), sb = angleOf(b - c);
  const bool ccw = std::fmod(st - sa + 4 * kPi, 2 * kPi) < std::fmod(sb - sa + 4 * kPi, 2 * kPi);
  return ccw ? new AcDbArc(c, r, sa, sb) : new AcDbArc(c, r, sb, sa);
}

// Overlapping arcs along a straight seam from s to e: a half circle over the first 2h, then a
// 120° arc per further h, each ending on the one before.
std::vector<AcDbArc*> straightSeam(const AcGePoint3d& s, const AcGePoint3d& e, double h, int n, bool mirrored) {
  const double turn = angleOf(e - s);
  const AcGeVector3d u(std::cos(turn), std::sin(turn), 0);
  std::vector<AcDbArc*> arcs;
  for (int k = 1; k <= n; ++k) {
    const double sweep = k == 1 ? kPi : 2.0943951023931953;
    // Mirrored about the seam line, the arc runs from −sweep to 0.
    const double a0 = mirrored ? -sweep : 0, a1 = mirrored ? 0 : sweep;
    arcs.push_back(new AcDbArc(s + u * (k * h), h, a0 + turn, a1 + turn));
  }
  return arcs;
}

std::vector<AcDbArc*> curvedSeam(const AcDbArc& along, double length, double h, int n) {
  std::vector<AcDbArc*> arcs;
  const double step = length / n;
  for (int i = 0; i + 2 <= n; ++i) {
    AcGePoint3d a, b;
    along.getPointAtDist(i * step, a);
    along.getPointAtDist((i + 2) * step, b);
    const AcGeVector3d back = a - b;
    const AcGePoint3d t = a + (b - a) / 2 + AcGeVector3d(-back.y, back.x, 0).normal() * h;
    AcDbArc* arc = arcThrough(a, t, b);
    if (!arc) continue;
    if (!arcs.empty()) {
      AcGePoint3dArray meet;
      arc->intersectWith(arcs.back(), AcDb::kOnBothOperands, meet);
      if (!meet.empty()) arc->setStartAngle(angleOf(meet.back() - arc->center()));
    }
    arcs.push_back(arc);
  }
  return arcs;
}

}  // namespace

void CDrawWelding::Draw() {
  acedInitGet(0, "Object");
  ads_point sp, ep, hp;
  int rc = acedGetPoint(nullptr, "\n焊缝起点或 [对象(O)] <对象(O)>: ", sp);
  AcGePoint3d s, e;
  std::unique_ptr<AcDbArc> along;  // a copy of the picked arc
  if (rc == RTKWORD || rc == RTNONE) {
    acedInitGet(0, nullptr);
    AcDbObjectId id = LWRAPI::EntSelObjX("\n选取绘制焊缝的实体: ", {AcDbLine::desc(), AcDbArc::desc()}, "所选不是直线/圆弧", {});
    if (id.isNull()) return;
    AcDbCurve* curve = nullptr;
    if (acdbOpenObject(curve, id, AcDb::kForRead) != Acad::eOk) return;
    curve->getStartPoint(s);
    curve->getEndPoint(e);
    if (auto* arc = AcDbArc::cast(curve)) {
      along = std::make_unique<AcDbArc>(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle());
    }
    curve->close();
  } else if (rc == RTNORM) {
    s = world(sp);
    ads_point su{sp[0], sp[1], sp[2]};
    if (!pick(su, "\n焊缝终点: ", ep)) return;
    e = world(ep);
  } else {
    return;
  }
  ads_point ew{e.x, e.y, e.z}, eu;
  acdbWcs2Ucs(ew, eu, false);
  if (!pick(eu, "\n高度: ", hp)) return;
  const AcGePoint3d hpt = world(hp);
  const double h = e.distanceTo(hpt);
  if (h < kTiny) {
    acutPrintf("\n焊缝高度太小,无法绘制");
    return;
  }
  const bool mirrored = angleFromTo(hpt - e, s - e) > kPi;
  double length = s.distanceTo(e);
  if (along) along->getDistAtPoint(e, length);
  const int n = (int)(length / h - 1);
  if (n < 1) {
    acutPrintf("\n焊缝长度太小,无法绘制");
    return;
  }
  for (AcDbArc* arc : along ? curvedSeam(*along, length, h, n) : straightSeam(s, e, h, n, mirrored)) addToModelSpace(arc);
}

namespace linewright {

void cmdDrawCushion() { CDrawCushion().Draw(); }
void cmdDrawFireWool() { CDrawFHM().Draw(); }
void cmdDrawSectionMark() { CDrawSectionSymbol().Draw(); }
void cmdDrawWeld() { CDrawWelding().Draw(); }

}  // namespace linewright
