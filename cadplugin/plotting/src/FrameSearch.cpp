/*
 * Finds title-block frames from the symbol texts that stand in them. ClassifySelection first
 * gathers straight curves, symbols and other texts into one FrameSearchInput, all in the drawing's
 * coordinates, and works through nested blocks with a queue. For each symbol a probe line then
 * picks the nearest curve, and the curves meeting it give four corners; the frame is kept when the
 * sides tested run along the axes and the symbol lies inside. Drawing name and number come last,
 * from texts whose test line crosses a region placed relative to the symbol. The lists must be
 * complete before the search starts.
 */
#include "FrameSearch.h"

#include <cmath>
#include <deque>
#include <functional>
#include <memory>

#include "LineKit.h"
#include "PlotSettingsFile.h"
#include "arx/AcDbEntities.h"

namespace linewright {

namespace {

constexpr double kPointTol = 0.00002;  // corners and neighbour ends
constexpr double kDirTol = 0.00002;    // parallel and perpendicular tests, on unit vectors

// The tolerance is a distance in drawing units and does not grow with the size of the frame.
bool samePoint(const AcGePoint2d& a, const AcGePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y) <= kPointTol; }

// Height is dropped, so curves at different elevations meet if they do so in plan.
AcGePoint2d flat(const AcGePoint3d& p) { return AcGePoint2d(p.x, p.y); }

// Crossing points of two segments; overlapping collinear segments give none (no single point).
void segmentCrossings(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                      std::vector<AcGePoint2d>& out) {
  double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  // Cross product of the two directions: zero for parallel segments, and proportional to both
  // lengths, which is why the test below is scaled by their product.
  double den = rx * sy - ry * sx;
  double len = std::hypot(rx, ry) * std::hypot(sx, sy);
  if (len == 0 || std::fabs(den) <= 1e-12 * len) return;
  // Solves a + t * r = c + u * s. For (0,0)-(10,0) and (4,-5)-(4,5), den is 100, t is 40 / 100 =
  // 0.4 and u is 50 / 100 = 0.5, so they cross at (4,0).
  double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / den;
  double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / den;
  // The point tolerance expressed in t and u, so that a segment ending just short of another still
  // meets it, by the same distance whatever its length.
  double et = kPointTol / std::hypot(rx, ry), eu = kPointTol / std::hypot(sx, sy);
  if (t < -et || t > 1 + et || u < -eu || u > 1 + eu) return;
  AcGePoint2d p(a.x + t * rx, a.y + t * ry);
  // A line through a polyline's vertex hits both segments there; it must count as one crossing, as
  // callers decide by the number of points.
  for (const auto& q : out)
    if (samePoint(p, q)) return;
  out.push_back(p);
}

void forSegments(const FrameCurve& c, const std::function<void(const AcGePoint2d&, const AcGePoint2d&)>& f) {
  size_t n = c.pts.size();
  for (size_t i = 0; i + 1 < n; ++i) f(c.pts[i], c.pts[i + 1]);
  // A closed curve whose last point repeats the first gets a closing segment of no length, which
  // segmentCrossings ignores.
  if (c.closed && n > 2) f(c.pts[n - 1], c.pts[0]);
}

std::vector<AcGePoint2d> crossings(const FrameCurve& a, const FrameCurve& b) {
  std::vector<AcGePoint2d> out;
  forSegments(a, [&](const AcGePoint2d& p, const AcGePoint2d& q) {
    forSegments(b, [&](const AcGePoint2d& r, const AcGePoint2d& s) { segmentCrossings(p, q, r, s, out); });
  });
  return out;
}

void AppendUniquePoint(std::vector<AcGePoint2d>& pts, const AcGePoint2d& p) {
  for (const auto& q : pts)
    if (samePoint(p, q)) return;
  pts.push_back(p);
}

bool toCurve(const AcDbEntity* e, const AcGeMatrix3d& m, FrameCurve& c) {
  if (auto* l = AcDbLine::cast(e)) {
    AcGePoint3d s = l->startPoint(), t = l->endPoint();
    c.pts = {flat(s.transformBy(m)), flat(t.transformBy(m))};
    c.isLine = true;
    return true;
  }
  if (auto* p = AcDbPolyline::cast(e)) {
    // Bulges are checked before a vertex is stored: one arc rules out the whole polyline, and c
    // stays empty.
    for (unsigned i = 0; i < p->numVerts(); ++i) {
      double b = 0;
      p->getBulgeAt(i, b);
      if (b != 0) return false;
    }
    for (unsigned i = 0; i < p->numVerts(); ++i) {
      AcGePoint3d v;
      p->getPointAt(i, v);
      c.pts.push_back(flat(v.transformBy(m)));
    }
    c.closed = p->isClosed();
    return true;
  }
  return false;
}

// The text a symbol is matched by: a single-line text's string, a multi-line text's contents,
// an attribute's (or its definition's) tag. With `box`, the test line of C as well.
bool readText(const AcDbEntity* e, const AcGeMatrix3d& m, FrameSymbol& s, FrameText* box) {
  // The entity is open for reading only, so a copy is transformed in its place; position, height
  // and rotation then come out in the drawing's coordinates. The copy must live until the end, as
  // e points to it.
  std::unique_ptr<AcDbEntity> copy;
  if (!m.isEqualTo(AcGeMatrix3d::kIdentity)) {
    copy.reset(AcDbEntity::cast(e->clone()));
    if (!copy || copy->transformBy(m) != Acad::eOk) return false;
    e = copy.get();
  }
  std::vector<AcGePoint3d> corners;
  // Attributes and their definitions derive from AcDbText, so they are tested first; otherwise
  // their text would be taken instead of the tag.
  if (auto* d = AcDbAttributeDefinition::cast(e)) {
    s = {d->tag(), d->position(), d->height(), d->rotation(), d->height()};
  } else if (auto* a = AcDbAttribute::cast(e)) {
    s = {a->tag(), a->position(), a->height(), a->rotation(), a->height()};
  } else if (auto* t = AcDbText::cast(e)) {
    s = {t->textString(), t->position(), t->height(), t->rotation(), t->height()};
  } else if (auto* mt = AcDbMText::cast(e)) {
    s = {mt->contents(), mt->location(), mt->textHeight(), mt->rotation(), mt->actualHeight()};
  } else {
    return false;
  }
  if (box) {
    if (auto* t = AcDbText::cast(e))
      LWRAPI::GetTextBox(t, corners);
    else
      LWRAPI::GetMTextBox(AcDbMText::cast(e), corners);
    // The test line runs from corner 1 to corner 3. Without four corners the text is dropped
    // altogether, even if it is a symbol.
    if (corners.size() < 4) return false;
    *box = {s.text, flat(corners[1]), flat(corners[3]), AcDbObjectId()};
  }
  return true;
}

// A symbol goes to the symbol list, any other text to the texts with its test line.
void takeText(const AcDbEntity* e, const AcGeMatrix3d& m, bool inBlock, const CRWPlotIni& settings,
              FrameSearchInput& in) {
  FrameSymbol s;
  FrameText t;
  if (!readText(e, m, s, &t)) return;
  int index = -1;
  if (settings.FindSymbol(s.text, index)) {
    in.symbols.push_back(s);
  } else {
    // A text of a block definition stands in every reference: not one the plot may correct.
    if (!inBlock) t.source = e->objectId();
    in.texts.push_back(t);
  }
}

// A block definition still to be read, with the matrix from its coordinates to the drawing's. A
// definition is queued once for each reference to it.
struct Pending {
  AcDbObjectId block;
  AcGeMatrix3d matrix;
};

// A reference's transform when its scale is even; within 0.0001 it is taken as even.
bool evenTransform(const AcDbBlockReference* r, AcGeMatrix3d& m) {
  AcGeScale3d s = r->scaleFactors();
  double x = s.sx;
  // The tolerance is relative for scales above 1 and absolute below. Signs count: a mirrored
  // reference with x = -1 and y = 1 differs by 2 and is refused.
  auto near = [&](double v, double tol) { return std::fabs(v - x) <= tol * std::max(1.0, std::fabs(x)); };
  if (near(s.sy, 1e-10) && near(s.sz, 1e-10)) {
    m = r->blockTransform();
    return true;
  }
  if (!near(s.sy, 1e-4) || !near(s.sz, 1e-4)) return false;
  // Built from the x scale alone, so the slight unevenness does not enter the matrix. It applies
  // from right to left: scale, turn, move.
  m = AcGeMatrix3d::translation(r->position() - AcGePoint3d::kOrigin) *
      AcGeMatrix3d::rotation(r->rotation(), AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(x);
  AcDbBlockTableRecord* def = nullptr;
  if (acdbOpenObject(def, r->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
    // The base point is taken off before scaling, so it lands on the insertion point. With origin
    // (5,0), position (100,50), scale 2 and no rotation, (6,0) becomes (1,0), then (2,0), then
    // (102,50).
    m = m * AcGeMatrix3d::translation(AcGePoint3d::kOrigin - def->origin());
    def->close();
  }
  return true;
}

// A reference scaled evenly: its block definition queued with the reference's transform, its
// own attributes (already where the drawing shows them) taken as texts.
void explodeBlock(const AcDbBlockReference* r, const AcGeMatrix3d& m, bool inBlock, const CRWPlotIni& settings,
                  FrameSearchInput& in, std::deque<Pending>& queue) {
  AcGeMatrix3d rm;
  if (!evenTransform(r, rm)) return;
  // The reference's own transform applies first and m, that of the block around it, second; the
  // order of the product matters.
  queue.push_back({r->blockTableRecord(), m * rm});
  std::unique_ptr<AcDbObjectIterator> it(r->attributeIterator());
  for (; it && !it->done(); it->step()) {
    AcDbAttribute* a = nullptr;
    if (acdbOpenObject(a, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    // Only m applies here, without rm. For a reference standing directly in the drawing inBlock is
    // false, so its attributes keep their ids as source.
    if (!a->isInvisible()) takeText(a, m, inBlock, settings, in);
    a->close();
  }
}

void collectFrom(const AcDbObjectIdArray& ids, const AcGeMatrix3d& m, bool inBlock, bool checkBlock,
                 const CRWPlotIni& settings, FrameSearchInput& in, std::deque<Pending>& queue) {
  for (const auto& id : ids) {
    AcDbEntity* e = nullptr;
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk) continue;
    FrameCurve c;
    if (auto* r = AcDbBlockReference::cast(e)) {
      // Without checkBlock a reference is passed over whole, attributes included.
      if (checkBlock) explodeBlock(r, m, inBlock, settings, in, queue);
    } else if (toCurve(e, m, c)) {
      in.curves.push_back(std::move(c));
    } else {
      takeText(e, m, inBlock, settings, in);
    }
    e->close();
  }
}

}  // namespace

bool getAllSymbolLine(AcDbDatabase* db, bool checkBlock, const CRWPlotIni& settings, FrameSearchInput& in) {
  if (!db) return false;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return false;
  // The ids are copied so that the record can be closed before its entities are opened.
  AcDbObjectIdArray ids = ms->entityIds();
  ms->close();
  ClassifySelection(ids, checkBlock, settings, in);
  return true;
}

void ClassifySelection(const AcDbObjectIdArray& ids, bool checkBlock, const CRWPlotIni& settings,
                       FrameSearchInput& in) {
  std::deque<Pending> queue;
  collectFrom(ids, AcGeMatrix3d::kIdentity, false, checkBlock, settings, in, queue);
  // A block nested in itself would never end; the depth bound stops such a drawing.
  size_t budget = 100000;
  // When the bound is reached, the lists keep what was gathered so far and no failure is reported.
  while (!queue.empty() && budget-- > 0) {
    Pending p = queue.front();
    queue.pop_front();
    AcDbBlockTableRecord* def = nullptr;
    if (acdbOpenObject(def, p.block, AcDb::kForRead) != Acad::eOk) continue;
    AcDbObjectIdArray inner;
    // Anonymous definitions, such as those behind dimensions, and layouts add nothing: the id list
    // stays empty.
    if (!def->isAnonymous() && !def->isLayout()) inner = def->entityIds();
    def->close();
    // Entries are queued only when blocks were asked for, so nested references are followed
    // without asking again. The texts found here get no source id.
    collectFrom(inner, p.matrix, true, true, settings, in, queue);
  }
}

int FindNearestCurve(const FrameCurve& probe, const std::vector<FrameCurve>& curves, double reach) {
  const AcGePoint2d& a = probe.pts.front();
  int edge = -1;
  double best = reach;
  for (size_t i = 0; i < curves.size(); ++i) {
    auto x = crossings(probe, curves[i]);
    // The probe must cross a curve just once: one starting inside a closed outline leaves it
    // through a single side, while an outline it passes right through gives two points and is
    // skipped.
    if (x.size() != 1) continue;
    double t = std::hypot(x[0].x - a.x, x[0].y - a.y);
    // On equal distances the later curve wins; a crossing exactly at the reach still counts.
    if (t <= best) best = t, edge = int(i);
  }
  return edge;
}

// Curves that meet the edge at its ends and nowhere else: one crossing at an end, as with a side
// line, or one at each end, as with a three-sided polyline. A line crossing the edge further in is
// left out. The pointers hold only while the vector is unchanged.
std::vector<const FrameCurve*> FindAdjacentCurves(const std::vector<FrameCurve>& curves, int edge) {
  const FrameCurve& e = curves[edge];
  const AcGePoint2d &s = e.pts.front(), &t = e.pts.back();
  std::vector<const FrameCurve*> neighbours;
  for (size_t i = 0; i < curves.size(); ++i) {
    if (int(i) == edge) continue;
    auto x = crossings(e, curves[i]);
    bool joined = (x.size() == 1 && (samePoint(x[0], s) || samePoint(x[0], t))) ||
                  (x.size() == 2 && ((samePoint(x[0], s) && samePoint(x[1], t)) ||
                                     (samePoint(x[0], t) && samePoint(x[1], s))));
    if (joined) neighbours.push_back(&curves[i]);
  }
  return neighbours;
}

// The probe: from just short of the frame edge nearest the symbol, 50 text heights across it.
FrameCurve SetProbeLine(const FrameSymbol& sym, double rotation, double distance) {
  const double h = sym.height;
  const double d = distance * h;
  const AcGePoint2d p = flat(sym.position);
  // Square to the text's baseline, on its upper side; a negative distance turns the probe to the
  // other side. With height 5, distance 2 and rotation 0 at (100,50), it runs from (100,60) to
  // (100,310); with distance -2, from (100,40) to (100,-210).
  AcGePoint2d dir(-std::sin(rotation), std::cos(rotation));
  if (d < 0) dir = AcGePoint2d(-dir.x, -dir.y);
  AcGePoint2d a(p.x - std::sin(rotation) * d, p.y + std::cos(rotation) * d);
  const double len = 50 * h;
  AcGePoint2d b(a.x + dir.x * len, a.y + dir.y * len);
  FrameCurve probe;
  probe.pts = {a, b};
  return probe;
}

// The four corners of the frame the edge belongs to: a closed four-sided polyline's own, or the
// edge's ends with those of the one or two curves meeting it.
bool GetFrameCorners(const std::vector<FrameCurve>& curves, int edge, AcGePoint2d q[4]) {
  const FrameCurve& e = curves[edge];
  std::vector<AcGePoint2d> pts;
  if (!e.isLine && e.closed) {
    size_t n = e.pts.size();
    if (n != 4 && n != 5) return false;
    // A fifth vertex is accepted only where it repeats the first.
    if (n == 5 && !samePoint(e.pts[4], e.pts[0])) return false;
    pts.assign(e.pts.begin(), e.pts.begin() + 4);
  } else {
    if (e.pts.size() > 5) return false;
    pts = e.pts;
    const std::vector<const FrameCurve*> neighbours = FindAdjacentCurves(curves, edge);
    // One neighbour may hold the three other sides, or two may hold one each; with more the frame
    // cannot be told.
    if (neighbours.empty() || neighbours.size() > 2) return false;
    // An edge (0,0)-(420,0) with sides up to (0,297) and (420,297) gives four points, since the
    // shared ends are added once. They need not run round the frame: CheckFrameRectangle sorts
    // them.
    for (const FrameCurve* c : neighbours)
      for (const auto& v : c->pts) AppendUniquePoint(pts, v);
  }
  if (pts.size() != 4) return false;
  for (int i = 0; i < 4; ++i) q[i] = pts[i];
  return true;
}

// Puts the corners in diagonal order (0-2 and 1-3 the diagonals) and tells whether the frame
// is a rectangle with its sides along the axes.
bool CheckFrameRectangle(AcGePoint2d q[4]) {
  auto unit = [](const AcGePoint2d& from, const AcGePoint2d& to) {
    double l = std::hypot(to.x - from.x, to.y - from.y);
    return l > 0 ? AcGePoint2d((to.x - from.x) / l, (to.y - from.y) / l) : AcGePoint2d(0, 0);
  };
  auto u1 = unit(q[0], q[1]), u2 = unit(q[0], q[2]);
  // A right angle at corner 0 between corners 1 and 2 means that corner 2 is a neighbour and not
  // the opposite one. (0,0), (420,0), (0,297), (420,297) becomes (0,0), (420,0), (420,297),
  // (0,297).
  if (std::fabs(u1.x * u2.x + u1.y * u2.y) <= kDirTol) std::swap(q[2], q[3]);
  u1 = unit(q[0], q[1]);
  auto u3 = unit(q[0], q[3]);
  // Coincident corners give the direction (0,0), which would pass the tolerance for both axes; the
  // second test refuses it.
  auto alongX = [](const AcGePoint2d& u) { return std::fabs(u.y) <= kDirTol && std::fabs(u.x) > 0.5; };
  auto alongY = [](const AcGePoint2d& u) { return std::fabs(u.x) <= kDirTol && std::fabs(u.y) > 0.5; };
  return (alongX(u1) && alongY(u3)) || (alongY(u1) && alongX(u3));
}

// Whether the point lies strictly inside the box of the corners.
bool IsInsideBox(const AcGePoint2d q[4], const AcGePoint2d& p) {
  double x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x);
    y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
  }
  return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1;
}

bool FindSymbolFrame(const FrameSymbol& sym, const CRWPlotIni& settings, std::vector<FrameCurve>& curves,
                     AcGePoint2d q[4]) {
  int index = -1;
  if (!settings.FindSymbol(sym.text, index)) return false;
  double r = sym.rotation;
  // A half turn sends the probe to the other side of the text. The index found for the symbol also
  // selects its entry in the orientations and distances.
  if (settings.orientations[index]) r += M_PI;
  const FrameCurve probe = SetProbeLine(sym, r, settings.distances[index]);
  const int edge = FindNearestCurve(probe, curves, 50 * sym.height);
  if (edge < 0) return false;
  if (!GetFrameCorners(curves, edge, q) || !CheckFrameRectangle(q)) return false;
  // The probe may have hit a neighbouring frame's edge; only a frame round the symbol's own
  // position counts.
  if (!IsInsideBox(q, flat(sym.position))) return false;
  // Corner 0 ends up on the left of its diagonal, though it may be the upper or the lower end. On
  // a false return q may hold partial values.
  if (q[2].x < q[0].x) std::swap(q[0], q[2]);
  return true;
}

bool CollectPlotFrames(AcDbDatabase* db, bool checkBlock, const CRWPlotIni& settings,
                       std::vector<PlotFrameInfo>& frames) {
  FrameSearchInput in;
  // Found frames are added to the list, which is not cleared. True means the search ran, even if
  // it found none.
  if (!getAllSymbolLine(db, checkBlock, settings, in)) return false;
  framesOf(in, settings, frames, true);
  return true;
}

int FindRegionText(const FrameSymbol& symbol, const std::string& region, const std::vector<FrameText>& texts) {
  AcGeVector3d offset, size;
  if (!CRWPlotIni::ParseRegion(region, offset, size)) return -1;
  double h = symbol.regionHeight, c = std::cos(symbol.rotation), s = std::sin(symbol.rotation);
  // Region offsets and sizes are multiples of the symbol's region height and turn with the symbol.
  // At (10,20) with height 5 and no rotation, offset (2,1) and size (10,2) give the diagonal from
  // (20,25) to (70,35).
  auto turned = [&](const AcGeVector3d& v) { return AcGePoint2d((v.x * c - v.y * s) * h, (v.x * s + v.y * c) * h); };
  AcGePoint2d o = turned(offset), d = turned(size);
  AcGePoint2d a(symbol.position.x + o.x, symbol.position.y + o.y), b(a.x + d.x, a.y + d.y);
  for (size_t i = 0; i < texts.size(); ++i) {
    std::vector<AcGePoint2d> x;
    segmentCrossings(a, b, texts[i].from, texts[i].to, x);
    // The first text in gathering order wins; later ones crossing the same region are not looked
    // at.
    if (x.size() == 1) return int(i);
  }
  return -1;
}

void framesOf(FrameSearchInput& in, const CRWPlotIni& settings, std::vector<PlotFrameInfo>& frames,
              bool names) {
  // Frames follow the order of the symbols and are not compared, so two symbols in one frame give
  // two entries.
  for (const auto& s : in.symbols) {
    PlotFrameInfo f;
    if (FindSymbolFrameInfo(s, settings, in, names, f)) frames.push_back(f);
  }
}

bool FindSymbolFrameInfo(const FrameSymbol& s, const CRWPlotIni& settings, FrameSearchInput& in, bool names,
                         PlotFrameInfo& f) {
  AcGePoint2d q[4];
  if (!FindSymbolFrame(s, settings, in.curves, q)) return false;
  auto at = [](const AcGePoint2d& p) { return AcGePoint3d(p.x, p.y, 0); };
  // The corners in q run round the frame, so 0 and 2 form one diagonal and 3 and 1 the other;
  // corner1 is never to the right of corner2.
  f.corner1 = at(q[0]), f.corner2 = at(q[2]), f.corner3 = at(q[3]), f.corner4 = at(q[1]);
  int index = -1;
  if (names && settings.FindSymbol(s.text, index)) {
    // The keys hold each other's region: DrawingNumber<i> the name's, DrawingName<i> the number's.
    int name = FindRegionText(s, settings.drawingNumberKeys[index], in.texts);
    int number = FindRegionText(s, settings.drawingNameKeys[index], in.texts);
    // A text that is not found leaves its fields at their defaults, and the frame still counts.
    if (name >= 0) f.drawingName = in.texts[name].text, f.nameTextId = in.texts[name].source;
    if (number >= 0) f.drawingNumber = in.texts[number].text, f.numberTextId = in.texts[number].source;
  }
  return true;
}

}  // namespace linewright
