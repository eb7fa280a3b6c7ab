/*
 * Turns drawn lines into a network of segments and nodes and finds the closed cells between them.
 * BuildNetwork splits the curves at their crossings, walks the outer boundary and fills the
 * segment and node lists. FindCells walks round both sides of segments, first from the boundary,
 * then over what is left, and removes segments as they are used up. PrepareExport sorts the
 * corners for the file writers. The steps must run in that order on one model. Points are matched
 * by the global tolerance set in the constructor, and segments by their two ends.
 */
#include "LinkNetModel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "LineKit.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"

namespace linewright::models {

// Counts the calls of Adopt, refused ones included, until the next model is constructed; FindCells
// prints it beside the number of cells.
int CLinkNetModel::s_walks = 0;

namespace {

constexpr double kNetTolerance = 0.001;
constexpr double kParamGap = 0.00001;
constexpr double kTurnEps = 1e-6;
constexpr double kTwoPi = 2 * M_PI;

bool same(const AcGePoint3d& a, const AcGePoint3d& b) { return a.isEqualTo(b); }

// Counter-clockwise about +Z from `from` to `to`, in [0, 2π).
double turn(const AcGeVector3d& from, const AcGeVector3d& to) { return from.angleTo(to, AcGeVector3d::kZAxis); }

template <typename T, typename Eq>
bool eraseFirst(std::vector<T>& v, Eq eq) {
  auto it = std::find_if(v.begin(), v.end(), eq);
  if (it == v.end()) return false;
  v.erase(it);
  return true;
}

bool contains(const std::vector<AcGePoint3d>& v, const AcGePoint3d& p) {
  return std::any_of(v.begin(), v.end(), [&](const AcGePoint3d& q) { return same(p, q); });
}

// Drawing order of points: by x, then by y, a millionth counting as equal.
bool pointBefore(const AcGePoint3d& a, const AcGePoint3d& b) {
  return a.x - b.x < -1e-6 || (std::fabs(a.x - b.x) < 1e-6 && a.y - b.y < -1e-6);
}

bool segmentBefore(const NetSegment& a, const NetSegment& b) {
  if (a.start.x != b.start.x) return a.start.x < b.start.x;
  return a.start.y < b.start.y;
}

// A piece of the split network: its ends and the directions in which it leaves them.
struct Piece {
  std::unique_ptr<AcDbCurve> curve;
  AcGePoint3d start, end;
  AcGeVector3d leaveStart, leaveEnd;  // unit tangents pointing into the piece
  bool isLine = false;
  bool walked = false;
};

// Takes ownership of the curve. The derivative at the end points out of the curve, so it is
// negated to lead back into it.
Piece makePiece(AcDbCurve* c) {
  Piece p;
  p.curve.reset(c);
  c->getStartPoint(p.start);
  c->getEndPoint(p.end);
  double s = 0, e = 0;
  c->getStartParam(s);
  c->getEndParam(e);
  AcGeVector3d ds, de;
  c->getFirstDeriv(s, ds);
  c->getFirstDeriv(e, de);
  p.leaveStart = ds;
  p.leaveEnd = -de;
  p.isLine = AcDbLine::cast(c) != nullptr;
  return p;
}

// The pieces between the crossings of one curve with the others; the curve itself when none
// falls inside it.
std::vector<AcDbCurve*> splitAt(const AcDbCurve& c, const AcGePoint3dArray& crossings) {
  std::vector<double> params;
  for (const auto& p : crossings) {
    double t = 0;
    if (c.getParamAtPoint(p, t) == Acad::eOk) params.push_back(t);
  }
  std::sort(params.begin(), params.end());
  // Several curves through one node give nearly equal parameters, which would cut off slivers. On
  // a line from 0 to 10, the sorted 0, 4.000001, 4.000002 and 10 keep 0, 4.000001 and 10; the two
  // ends then drop out, leaving one cut and two pieces.
  std::vector<double> kept;
  for (double t : params)
    if (kept.empty() || t - kept.back() > kParamGap) kept.push_back(t);
  double s = 0, e = 0;
  c.getStartParam(s);
  c.getEndParam(e);
  if (!kept.empty() && std::fabs(kept.front() - s) <= kParamGap) kept.erase(kept.begin());
  if (!kept.empty() && std::fabs(kept.back() - e) <= kParamGap) kept.pop_back();
  std::vector<AcDbCurve*> out;
  AcDbVoidPtrArray pieces;
  if (!kept.empty() && c.getSplitCurves(kept, pieces) == Acad::eOk) {
    for (void* v : pieces) out.push_back(static_cast<AcDbCurve*>(static_cast<AcDbEntity*>(v)));
  } else {
    out.push_back(static_cast<AcDbCurve*>(c.clone()));
  }
  return out;
}

}  // namespace

bool NetSegment::IsSameLine(const NetSegment& o) const {
  return (same(start, o.start) && same(end, o.end)) || (same(start, o.end) && same(end, o.start));
}

CLinkNetModel::CLinkNetModel() {
  AcGeContext::gTol.setEqualPoint(kNetTolerance);
  AcGeContext::gTol.setEqualVector(kNetTolerance);
  s_walks = 0;
}

bool CLinkNetModel::Select(const char* prompt, const char* noneFound) {
  const ACHAR* prompts[2] = {prompt, "移出"};
  resbuf* filter = acutBuildList(RTDXF0, "LINE,LWPOLYLINE", 0);
  ads_name ss{0, 0};
  const int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  acutRelRb(filter);
  m_lineIds.clear();
  if (rc == RTCAN) return false;
  // The host answers a selection that found nothing with an error rather than an empty set.
  if (rc == RTNORM) LWRAPI::GetObjectIdArrFromSSet(ss, m_lineIds);
  acedSSFree(ss);
  if (m_lineIds.empty()) {
    acutPrintf("%s", noneFound);
    return false;
  }
  return true;
}

bool CLinkNetModel::SelectNetLines() { return Select("\n请选择索网线条: ", "\n没有找到索网线条"); }
bool CLinkNetModel::SelectTriangleLines() { return Select("\n请选择三角化线条: ", "\n没有找到三角化线条"); }

int CLinkNetModel::BuildNetwork() {
  std::vector<std::unique_ptr<AcDbEntity>> owned;
  for (const AcDbObjectId& id : m_lineIds) {
    AcDbEntity* ent = nullptr;
    if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk || !ent) continue;
    if (AcDbLine::cast(ent) || AcDbArc::cast(ent)) {
      // Copies are used so that the drawing's entity can be closed at once; `owned` has to outlive
      // the call below, as `curves` only borrows from it.
      owned.emplace_back(static_cast<AcDbEntity*>(ent->clone()));
    } else {
      AcDbVoidPtrArray parts;
      if (ent->explode(parts) == Acad::eOk)
        for (void* v : parts) owned.emplace_back(static_cast<AcDbEntity*>(v));
    }
    ent->close();
  }
  std::vector<const AcDbCurve*> curves;
  for (const auto& e : owned)
    if (auto* c = AcDbCurve::cast(e.get())) curves.push_back(c);
  return BuildNetwork(curves);
}

int CLinkNetModel::BuildNetwork(const std::vector<const AcDbCurve*>& curves) {
  m_segments.clear();
  m_boundary.clear();
  m_nodes.clear();
  m_boundaryPoints.clear();
  m_twoSegmentPoints.clear();

  std::vector<AcGePoint3dArray> crossings(curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i)
    for (std::size_t j = i + 1; j < curves.size(); ++j) {
      AcGePoint3dArray pts;
      if (curves[i]->intersectWith(curves[j], AcDb::kOnBothOperands, pts) != Acad::eOk) continue;
      crossings[i].insert(crossings[i].end(), pts.begin(), pts.end());
      crossings[j].insert(crossings[j].end(), pts.begin(), pts.end());
    }
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i < curves.size(); ++i)
    for (AcDbCurve* c : splitAt(*curves[i], crossings[i])) pieces.push_back(makePiece(c));

  // The outer boundary is walked from the lowest of the leftmost line ends, turning as far right
  // as possible at every node, so that the walk keeps the net on its left.
  AcGePoint3d lowest(1e30, 1e30, 1e30);
  for (const Piece& p : pieces) {
    // Arc ends are left out of the choice. Without any line piece the start stays at 1e30, no
    // piece touches it, and the boundary stays empty.
    if (!p.isLine) continue;
    for (const AcGePoint3d& q : {p.start, p.end})
      if (q.x < lowest.x || (q.x == lowest.x && q.y < lowest.y)) lowest = q;
  }
  AcGePoint3d at = lowest;
  // `dir` points back the way the walk came, so the smallest counter-clockwise turn from it is the
  // sharpest right turn: arriving eastwards, `dir` is west, south is a quarter turn and north
  // three quarters. Starting with up picks the piece that heads lowest.
  AcGeVector3d dir(0, 1, 0);
  std::vector<AcGePoint3d> visited{at};
  for (;;) {
    Piece* best = nullptr;
    bool fromStart = true;
    double bestTurn = kTwoPi;
    for (Piece& p : pieces) {
      if (p.walked) continue;
      for (bool atStart : {true, false}) {
        if (!same(atStart ? p.start : p.end, at)) continue;
        double a = turn(dir, atStart ? p.leaveStart : p.leaveEnd);
        // Going straight back counts as a full turn, which never beats the initial bestTurn, so
        // such a piece is not taken.
        if (a <= kTurnEps) a = kTwoPi;
        if (a < bestTurn) {
          bestTurn = a;
          best = &p;
          fromStart = atStart;
        }
      }
    }
    if (!best) break;
    best->walked = true;
    at = fromStart ? best->end : best->start;
    dir = fromStart ? best->leaveEnd : best->leaveStart;
    // The closing piece is already marked as walked when the start is reached again.
    if (contains(visited, at)) break;
    visited.push_back(at);
  }

  for (const Piece& p : pieces) {
    if (same(p.start, p.end)) continue;
    NetSegment s{p.start, p.end, 0};
    if (s.end.x < s.start.x || (s.end.x == s.start.x && s.end.y < s.start.y)) std::swap(s.start, s.end);
    m_segments.push_back(s);
    for (const AcGePoint3d& q : {p.start, p.end}) {
      NetNode* n = NodeAt(q);
      if (!n) {
        m_nodes.push_back({q, {}});
        n = &m_nodes.back();
      }
      n->segments.push_back(s);
    }
    if (p.walked) m_boundary.push_back(s);
  }
  std::stable_sort(m_segments.begin(), m_segments.end(), segmentBefore);
  std::stable_sort(m_boundary.begin(), m_boundary.end(), segmentBefore);

  for (const NetNode& n : m_nodes)
    if (n.segments.size() == 2) m_twoSegmentPoints.push_back(n.point);
  for (const NetSegment& s : m_boundary)
    for (const AcGePoint3d& q : {s.start, s.end})
      if (!contains(m_boundaryPoints, q)) m_boundaryPoints.push_back(q);
  return static_cast<int>(m_segments.size());
}

NetNode* CLinkNetModel::NodeAt(const AcGePoint3d& p) {
  for (NetNode& n : m_nodes)
    if (same(n.point, p)) return &n;
  return nullptr;
}

// Returns the points passed, starting with both ends of `from`; a closed walk repeats the first
// point. On a grid of unit squares, going left from (0,0)-(1,0) gives (0,0), (1,0), (1,1), (0,1),
// (0,0). A dead end, a return to a point other than the first, or 8 points without closing leave
// the list open.
std::vector<AcGePoint3d> CLinkNetModel::Walk(const NetSegment& from, bool left) {
  std::vector<AcGePoint3d> list{from.start, from.end};
  AcGePoint3d at = from.end;
  AcGeVector3d dir = from.start - from.end;
  while (list.size() < 8) {
    NetNode* node = NodeAt(at);
    if (!node) break;
    const NetSegment* best = nullptr;
    double bestTurn = left ? 0 : kTwoPi;
    for (const NetSegment& s : node->segments) {
      const bool present =
          std::any_of(m_segments.begin(), m_segments.end(), [&](const NetSegment& t) { return t.IsSameLine(s); });
      if (!present) continue;
      const AcGeVector3d leave = same(s.start, at) ? s.end - s.start : s.start - s.end;
      const double a = turn(dir, leave);
      // `dir` points back along the arriving segment, so a turn of about zero is that segment
      // itself.
      if (a <= kTurnEps) continue;
      if (left ? a > bestTurn : a < bestTurn) {
        bestTurn = a;
        best = &s;
      }
    }
    if (!best) break;
    const AcGePoint3d next = same(best->start, at) ? best->end : best->start;
    dir = at - next;
    at = next;
    if (contains(list, next)) {
      if (same(next, list.front())) list.push_back(next);
      break;
    }
    list.push_back(next);
  }
  return list;
}

// Gives 1 for a cell, 0 for an unsuitable length and -1 for an open list or one cut by a chord. A
// sizeLimit below `limit` demands exactly that many corners: 3 needs k = 4.
int CLinkNetModel::TestCell(const std::vector<AcGePoint3d>& list, int limit, int sizeLimit) const {
  const int k = static_cast<int>(list.size());
  if (k < 3 || k >= limit) return 0;
  if (sizeLimit < limit && k != sizeLimit + 1) return 0;
  for (int i = 0; i < k - 1; ++i)
    for (int j = i + 2; j < k - 1; ++j) {
      if (i == 0 && j == k - 2) continue;  // the closing pair are neighbours
      // A segment joining two corners that are not neighbours cuts the loop: for a quadrilateral
      // both diagonals, 0-2 and 1-3, are looked up.
      const NetSegment chord{list[i], list[j], 0};
      if (std::any_of(m_segments.begin(), m_segments.end(), [&](const NetSegment& s) { return s.IsSameLine(chord); }))
        return -1;
    }
  if (!same(list.back(), list.front())) return -1;
  return 1;
}

void CLinkNetModel::Adopt(const std::vector<AcGePoint3d>& list, bool fromRight, bool boundary) {
  NetCell cell = list;
  // A walk round a cell on its right runs clockwise; reversal gives it the sense of a left-hand
  // walk.
  if (fromRight) std::reverse(cell.begin(), cell.end());
  ++s_walks;
  for (std::size_t i = 0; i + 1 < cell.size(); ++i) {
    const NetSegment edge{cell[i], cell[i + 1], 0};
    // A segment borders at most two cells, and a boundary one at most one. Exceeding this drops
    // the cell, while counts raised before that stay raised.
    auto raise = [&](std::vector<NetSegment>& v, int most) {
      for (NetSegment& s : v)
        if (s.IsSameLine(edge)) return ++s.count > most;
      return false;
    };
    if (raise(m_segments, 2)) return;
    if (boundary && raise(m_boundary, 1)) return;
  }
  m_cells.push_back(std::move(cell));
}

void CLinkNetModel::RemoveSegment(const NetSegment& s) {
  const NetSegment copy = s;  // s may live in the array it is removed from
  auto sameAs = [&](const NetSegment& t) { return t.IsSameLine(copy); };
  eraseFirst(m_segments, sameAs);
  for (const AcGePoint3d& q : {copy.start, copy.end}) {
    auto n = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const NetNode& node) { return same(node.point, q); });
    if (n == m_nodes.end()) continue;
    eraseFirst(n->segments, sameAs);
    if (n->segments.empty()) m_nodes.erase(n);
  }
}

void CLinkNetModel::RemoveBoundarySegment(const NetSegment& s) {
  const NetSegment copy = s;
  eraseFirst(m_boundary, [&](const NetSegment& t) { return t.IsSameLine(copy); });
  RemoveSegment(copy);
}

bool CLinkNetModel::FindCells(int sizeLimit) {
  if (m_segments.empty()) return false;
  // The passes below use up both lists, so they are kept for the exporters and put back at the
  // end.
  const std::vector<NetSegment> segments = m_segments, boundary = m_boundary;
  m_cells.clear();

  while (!m_boundary.empty()) {
    const NetSegment first = m_boundary.front();
    const auto l = Walk(first, true), r = Walk(first, false);
    const bool lok = TestCell(l, 9, sizeLimit) == 1, rok = TestCell(r, 9, sizeLimit) == 1;
    if (lok && rok) {
      if (l.size() < r.size())
        Adopt(l, false, true);
      else
        Adopt(r, true, true);
    } else if (lok) {
      Adopt(l, false, true);
    } else if (rok) {
      Adopt(r, true, true);
    }
    // A boundary segment without a cell is marked as used too; otherwise the loop would never end.
    if (m_boundary.front().count == 0) m_boundary.front().count = 1;
    for (std::size_t i = m_boundary.size(); i-- > 0;)
      if (i < m_boundary.size() && m_boundary[i].count > 0) RemoveBoundarySegment(m_boundary[i]);
  }
  // Inner segments with cells on both sides can serve no further cell.
  for (std::size_t i = m_segments.size(); i-- > 0;)
    if (i < m_segments.size() && m_segments[i].count > 1) RemoveSegment(m_segments[i]);

  while (!m_segments.empty()) {
    const NetSegment first = m_segments.front();
    const auto l = Walk(first, true), r = Walk(first, false);
    bool lok = TestCell(l, 6, sizeLimit) == 1, rok = TestCell(r, 6, sizeLimit) == 1;
    // If both walks went on to the same third point, only the shorter is kept, the left one when
    // they are equally long.
    if (lok && rok && same(l[2], r[2])) (l.size() <= r.size() ? rok : lok) = false;
    if (lok) Adopt(l, false, false);
    if (rok) Adopt(r, true, false);
    // Both sides of the front segment have now been tried. Removing it lets the loop advance and
    // keeps its cells from being found again.
    if (m_segments.front().count < 2) RemoveSegment(m_segments.front());
    for (std::size_t i = m_segments.size(); i-- > 0;)
      if (i < m_segments.size() && m_segments[i].count > 1) RemoveSegment(m_segments[i]);
  }

  m_segments = segments;
  m_boundary = boundary;
  acutPrintf("\n共操作%d个,实际单元%d个", s_walks, static_cast<int>(m_cells.size()));
  return true;
}

void CLinkNetModel::PrepareExport(const std::function<void(int)>& distinctCorners) {
  std::vector<AcGePoint3d> corners;
  for (const NetCell& c : m_cells) corners.insert(corners.end(), c.begin(), c.end());
  std::stable_sort(corners.begin(), corners.end(), pointBefore);
  // Cells share corners and repeat their first one; sorting brings such repeats side by side, and
  // erasing from the back leaves the lower indices valid.
  for (std::size_t i = corners.size(); i-- > 1;)
    if (same(corners[i], corners[i - 1])) corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(i));
  if (distinctCorners) distinctCorners(static_cast<int>(corners.size()));
  for (const AcGePoint3d& b : m_boundaryPoints) eraseFirst(corners, [&](const AcGePoint3d& q) { return same(q, b); });
  m_innerPoints = std::move(corners);

  // Boundary points with only two segments stay in their own list, so the writers number them
  // after the others and not twice.
  m_outerPoints = m_boundaryPoints;
  for (const AcGePoint3d& t : m_twoSegmentPoints)
    eraseFirst(m_outerPoints, [&](const AcGePoint3d& q) { return same(q, t); });

  // FormatNetModel writes boundary segments from m_boundary; left here they would appear among the
  // net elements as well. This changes m_segments for good, so FindCells must have run before.
  for (const NetSegment& b : m_boundary) eraseFirst(m_segments, [&](const NetSegment& s) { return s.IsSameLine(b); });
}

}  // namespace linewright::models
