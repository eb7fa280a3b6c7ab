// Self-tapping screw outlines from the drafting tables of the nine sizes ST2.2 .. ST9.6.
#include "ScrewUnit.h"

#include <string>

#include "LineKit.h"

namespace {

// Thread: pitch, root (core) width, crest depth, flank rise (depth · tan 30°), crest flat, rise
// of the lower-right root point over the lower-left one, height where the third tip piece starts.
struct Thread {
  double P, W, c, a, f, h, t;
};
// Row i belongs to size index i + 1. For ST2.2 the flank rise is 0.305 · 0.57735 = 0.176092, and
// the width over the crests is 1.63 + 2 · 0.305 = 2.24.
constexpr Thread kThread[9] = {
    {0.8, 1.63, 0.305, 0.176092, 0.1, 0.4, 1.77391},     {1.1, 2.18, 0.36, 0.207846, 0.1, 0.55, 2.34215},
    {1.3, 2.64, 0.445, 0.256921, 0.1, 0.65, 2.89308},    {1.4, 3.1, 0.56, 0.323316, 0.1, 0.7, 3.32668},
    {1.6, 3.58, 0.61, 0.352184, 0.15, 0.8, 3.89782},     {1.8, 4.17, 0.645, 0.372391, 0.15, 0.9, 4.55261},
    {1.8, 4.88, 0.685, 0.395485, 0.15, 0.9, 5.52952},    {2.1, 6.2, 0.9, 0.519615, 0.15, 1.08176, 6.90538},
    {2.1, 7.85, 0.9, 0.519615, 0.15, 1.04865, 7.40538},
};

// Pan head: half width, side height, slot half width, slot bottom, slot edge heights right and
// left, dome bulge, centre line above the underside; countersunk head: diameter.
struct Head {
  double R, k1, s, k2, k3Right, k3Left, b, e, D;
};
// Rows run in the same order as kThread. The two slot edge heights differ only for ST5.4, so both
// are kept.
constexpr Head kHead[9] = {
    {2, 0.897999, 0.18, 0.75, 1.59493, 1.59493, 0.155959, 3.7, 3.8},
    {2.8, 1.54246, 0.28, 1, 2.39215, 2.39215, 0.135408, 4.9, 5.5},
    {3.5, 1.4734, 0.37, 1.2, 2.58858, 2.58858, 0.141208, 5.1, 7.3},
    {4, 1.72348, 0.37, 1.2, 3.08946, 3.08946, 0.152649, 6.6, 8.4},
    {4.75, 2.1372, 0.37, 1.3, 3.69144, 3.69144, 0.148437, 7.2, 9.3},
    {5.5, 2.1239, 0.43, 1.4, 4, 3.98972, 0.153608, 7.5, 10.3},
    {6, 2.6, 0.43, 1.5, 4.59075, 4.59075, 0.15126, 8.1, 11.3},
    {8, 3.24695, 0.635, 1.85, 5.98448, 5.98448, 0.154719, 9.5, 15.8},
    {10, 3.99, 0.635, 2.3, 7.48739, 7.48739, 0.160208, 11, 18.3},
};

// The first two tip pieces of each size: tooth shapes cut to the cone of the point, P0..P7 as
// x, y pairs.
constexpr double kTip[9][2][16] = {
    {{-0.0962849, 0.209571, -0.519425, 0.35, -0.519425, 0.45, -0.272299, 0.592678, 0.438195, 0.981822, 0.68602,
      0.83874, 0.68602, 0.73874, 0.230888, 0.517328},
     {-0.463835, 1.00957, -0.886975, 1.15, -0.886975, 1.25, -0.639849, 1.39268, 0.800267, 1.79308, 1.04809, 1.65,
      1.04809, 1.55, 0.59296, 1.32859}},
    {{-0.108333, 0.232321, -0.583739, 0.35, -0.583739, 0.45, -0.223739, 0.657846, 0.545618, 1.17008, 0.840208, 1,
      0.840208, 0.9, 0.262923, 0.563841},
     {-0.598611, 1.28372, -1.09668, 1.45, -1.09668, 1.55, -0.804869, 1.72605, 1.09, 2.30785, 1.35315, 2.1, 1.35315,
      2, 0.794158, 1.70308}},
    {{-0.182415, 0.399804, -0.762887, 0.55, -0.762887, 0.65, -0.317887, 0.906921, 0.69901, 1.51289, 1.06775, 1.3,
      1.06775, 1.2, 0.394839, 0.854564},
     {-0.749017, 1.64164, -1.35603, 1.85, -1.35603, 1.95, -0.986936, 2.16309, 1.32, 2.85692, 1.66839, 2.6, 1.66839,
      2.5, 0.970041, 2.15692}},
    {{-0.245398, 0.526684, -1.03714, 0.85, -1.03714, 0.95, -0.477139, 1.27332, 0.894807, 1.92048, 1.36329, 1.65,
      1.36329, 1.55, 0.571548, 1.22668},
     {-0.923662, 1.98241, -1.68944, 2.25, -1.68944, 2.35, -1.12944, 2.67332, 1.45559, 3.37332, 2.01559, 3.05,
      2.01559, 2.95, 1.22385, 2.62668}},
    {{-0.320459, 0.697816, -1.18788, 1.05, -1.18788, 1.2, -0.684534, 1.49061, 1.05192, 2.29061, 1.55527, 2, 1.55527,
      1.85, 0.687844, 1.49782},
     {-1.08248, 2.35716, -1.92265, 2.65, -1.92265, 2.8, -1.43029, 3.11453, 1.79, 3.95218, 2.29004, 3.6, 2.29004,
      3.45, 1.42261, 3.09782}},
    {{-0.436275, 0.952609, -1.3506, 1.325, -1.3506, 1.475, -0.816691, 1.78325, 1.22887, 2.68325, 1.76278, 2.375,
      1.76278, 2.225, 0.848456, 1.85261},
     {-1.26064, 2.75261, -2.17496, 3.125, -2.17496, 3.275, -1.64105, 3.58325, 2.085, 4.54739, 2.58714, 4.175,
      2.58714, 4.025, 1.67282, 3.65261}},
    {{-0.851434, 1.92952, -1.80777, 2.325, -1.80777, 2.475, -1.24532, 2.82214, 1.63458, 3.70428, 2.20491, 3.375,
      2.20491, 3.225, 1.24858, 2.82952},
     {-1.64572, 3.72952, -2.60205, 4.125, -2.60205, 4.275, -2.03172, 4.60428, 2.44, 5.57048, 2.9992, 5.175, 2.9992,
      5.025, 2.0392, 4.62952}},
    {{-1.21451, 2.70538, -2.46798, 3.225, -2.46798, 3.375, -1.71126, 3.8119, 2.20376, 4.90897, 2.95361, 4.45676,
      2.95361, 4.30676, 1.70014, 3.78714},
     {-2.15726, 4.80538, -3.41073, 5.325, -3.41073, 5.475, -2.66087, 5.92721, 3.1, 7.07637, 3.89635, 6.55676,
      3.89635, 6.40676, 2.64288, 5.88714}},
    {{-1.69892, 3.20538, -3.03267, 3.725, -3.03267, 3.875, -2.28318, 4.30772, 2.84193, 5.36194, 3.58848, 4.92365,
      3.58848, 4.77365, 2.25472, 4.25404},
     {-2.84559, 5.36883, -4.14572, 5.825, -4.14572, 5.975, -3.42517, 6.46234, 3.925, 7.54327, 4.70152, 7.02365,
      4.70152, 6.87365, 3.36777, 6.35404}},
};

// Same order as the rows of the tables above.
constexpr const char* kSizeNames[9] = {"ST2.2", "ST2.9", "ST3.5", "ST4.2", "ST4.8", "ST5.4", "ST6.2", "ST8", "ST9.6"};

AcDbPolyline* closedOutline(const std::vector<AcGePoint3d>& points) {
  auto* p = new AcDbPolyline;
  for (unsigned i = 0; i < points.size(); ++i) p->addVertexAt(i, AcGePoint2d(points[i].x, points[i].y));
  p->setClosed(true);
  return p;
}

AcGePoint3d mid(const AcGePoint3d& a, const AcGePoint3d& b) { return a + (b - a) / 2; }

}  // namespace

// Index 1 gives the first name; 0 and 10 give null, which callers must expect.
const char* CScrewUnit::SizeName(int sizeIndex) {
  return sizeIndex >= 1 && sizeIndex <= 9 ? kSizeNames[sizeIndex - 1] : nullptr;
}

// Deletes only what was built but not handed over: handOver sets these pointers to null, and
// deleting null does nothing.
CScrewUnit::~CScrewUnit() {
  delete m_pendingOutline;
  delete m_pendingLines[0];
  delete m_pendingLines[1];
}

// Corners run clockwise from the lower-left root point: 0 to 3 up the left side, 4 to 7 down the
// right. For ST2.2, before the origin is added, point 3 is (0, 0.452184), point 4 is (1.63,
// 0.852184) and point 7 is (1.63, 0.4). m_size must already be 1..9, as it indexes the table
// unchecked.
CScrewUnit::Piece CScrewUnit::tooth() const {
  const Thread& t = kThread[m_size - 1];
  const double xy[16] = {0,           0,           -t.c,  t.a,           -t.c,        t.a + t.f,       0,   2 * t.a + t.f,
                         t.W, 2 * t.a + t.f + t.h, t.W + t.c, t.a + t.f + t.h, t.W + t.c, t.a + t.h, t.W, t.h};
  Piece piece;
  for (int i = 0; i < 8; ++i) piece.p[i] = AcGePoint3d(xy[2 * i], xy[2 * i + 1], 0) + m_origin;
  return piece;
}

// Overwrites the pending pointers without deleting them, so the previous piece must have gone
// through handOver first. The two lines join the crest corners across the screw. The four root
// corners are remembered for join and for placing the next tooth.
void CScrewUnit::fullPiece(const Piece& q) {
  m_pendingOutline = closedOutline(std::vector<AcGePoint3d>(q.p, q.p + 8));
  m_pendingLines[0] = new AcDbLine(q.p[1], q.p[6]);
  m_pendingLines[1] = new AcDbLine(q.p[2], q.p[5]);
  m_upperLeft = q.p[3], m_upperRight = q.p[4], m_lowerLeft = q.p[0], m_lowerRight = q.p[7];
}

// The left half of a tooth, cut at the screw axis; the right-hand root points stay.
void CScrewUnit::halfPiece(const Piece& q) {
  // The crest points lie equally far from the axis, so their midpoints fall on x = 0: for ST2.2
  // the crests are at -1.12 and 1.12.
  const AcGePoint3d m1 = mid(q.p[1], q.p[6]), m2 = mid(q.p[2], q.p[5]);
  m_pendingOutline = closedOutline({q.p[0], q.p[1], q.p[2], q.p[3], m2, m1});
  m_pendingLines[0] = new AcDbLine(q.p[1], m1);
  m_pendingLines[1] = new AcDbLine(q.p[2], m2);
  m_upperLeft = q.p[3], m_lowerLeft = q.p[0];
}

// Ownership passes to the caller's list; clearing the pointers keeps the destructor from deleting
// the same entities again.
void CScrewUnit::handOver(EntityList& out) {
  out.push_back(m_pendingOutline);
  out.push_back(m_pendingLines[0]);
  out.push_back(m_pendingLines[1]);
  m_pendingOutline = nullptr;
  m_pendingLines[0] = m_pendingLines[1] = nullptr;
}

void CScrewUnit::addLine(EntityList& out, const AcGePoint3d& a, const AcGePoint3d& b) {
  out.push_back(new AcDbLine(a, b));
}

// The piece just built hangs from the previous one by its root lines.
void CScrewUnit::join(EntityList& out, bool rightToo) {
  // The left joint moves up to the new piece's upper root point once the connecting line is drawn.
  // Without rightToo the right joint stays at the last full tooth, so the closing root line on
  // that side runs past the half tooth.
  handOver(out);
  addLine(out, m_jointLeft, m_lowerLeft);
  m_jointLeft = m_upperLeft;
  if (!rightToo) return;
  addLine(out, m_jointRight, m_lowerRight);
  m_jointRight = m_upperRight;
}

bool CScrewUnit::buildTip(EntityList& out) {
  // Checked before anything is appended, so a bad index leaves the list untouched; both public
  // builders stop on false.
  if (m_size < 1 || m_size > 9) return false;
  // Both joints start at the origin, so the first two root lines meet there and form the point.
  m_jointLeft = m_jointRight = AcGePoint3d::kOrigin;
  for (const auto& cut : kTip[m_size - 1]) {
    Piece piece;
    for (int i = 0; i < 8; ++i) piece.p[i] = AcGePoint3d(cut[2 * i], cut[2 * i + 1], 0);
    fullPiece(piece);
    join(out, true);
  }
  const Thread& t = kThread[m_size - 1];
  // Shifting by half the root width centres the tooth on the axis: for ST2.2 the roots lie at x =
  // -0.815 and 0.815. The later teeth inherit this x.
  m_origin = AcGeVector3d(-t.W / 2, t.t, 0);
  fullPiece(tooth());
  join(out, true);
  return true;
}

// Whole teeth while more than a pitch is left above the last one, then a half tooth when more
// than a pitch is left above its left root point (both tests strict).
void CScrewUnit::buildTeeth(EntityList& out, double top) {
  const double pitch = kThread[m_size - 1].P;
  // The terms cancel to the old origin raised by one pitch: for ST2.2 the first step takes y from
  // 1.77391 to 2.57391. It reads the corners of the last full tooth, so it must run before the
  // next piece is built.
  auto next = [&] { m_origin = (m_upperLeft + AcGeVector3d(0, pitch, 0) - m_upperRight) + m_lowerRight.asVector(); };
  // For ST2.2 with top 10, the right root point climbs from 2.626094 to 9.826094 in nine teeth,
  // and the 0.173906 left ends the loop.
  while (top - m_upperRight.y > pitch) {
    next();
    fullPiece(tooth());
    join(out, true);
  }
  // The left root point sits lower than the right by h, so this test can still pass after the loop
  // ends. For ST2.2, top 10 leaves 0.573906 and adds nothing, while top 10.3 leaves 0.873906 and
  // adds the half tooth.
  if (top - m_upperLeft.y > pitch) {
    next();
    halfPiece(tooth());
    join(out, false);
  }
}

void CScrewUnit::centreLine(EntityList& out, double top) {
  std::string centre = "CENTER";
  // The line type has to be in the drawing before setLinetype can find it by name.
  LWRAPI::LoadLinetype(centre);
  auto* l = new AcDbLine(AcGePoint3d(0, -3.5, 0), AcGePoint3d(0, top, 0));
  l->setLinetype(centre.c_str());
  l->setLinetypeScale(0.1);
  l->setColorIndex(9);
  out.push_back(l);
}

void CScrewUnit::BuildPanHead(EntityList& out, double length, int sizeIndex) {
  m_size = sizeIndex;
  if (!buildTip(out)) return;
  buildTeeth(out, length);
  const Head& h = kHead[m_size - 1];
  auto* head = new AcDbPolyline;
  // Counter-clockwise from the lower-left corner, with heights above the underside. The third
  // value is the bulge of the segment that starts at that vertex, so only the two dome arcs, from
  // the right side to the slot and from the slot to the left side, are curved.
  const double v[8][3] = {{-h.R, 0, 0},           {h.R, 0, 0},     {h.R, h.k1, h.b},    {h.s, h.k3Right, 0},
                          {h.s, h.k2, 0},         {-h.s, h.k2, 0}, {-h.s, h.k3Left, h.b}, {-h.R, h.k1, 0}};
  for (unsigned i = 0; i < 8; ++i) head->addVertexAt(i, AcGePoint2d(v[i][0], v[i][1] + length), v[i][2]);
  head->setClosed(true);
  out.push_back(head);
  // The root lines close the gap between the last joints and the underside; after a half tooth the
  // right one starts lower than the left.
  addLine(out, m_jointLeft, AcGePoint3d(m_jointLeft.x, length, 0));
  addLine(out, m_jointRight, AcGePoint3d(m_jointRight.x, length, 0));
  centreLine(out, length + h.e);
}

void CScrewUnit::BuildCountersunk(EntityList& out, double length, int sizeIndex) {
  m_size = sizeIndex;
  if (!buildTip(out)) return;
  const Head& h = kHead[m_size - 1];
  // Where a 90° countersink from the underside of the top face meets the root lines.
  const double threadEnd = (length - 0.1) - (h.D / 2 - m_upperRight.x);
  // buildTip has set m_upperRight.x to half the root width, which the height above relies on. For
  // ST2.2 and length 10 it is 9.9 - (1.9 - 0.815) = 8.815, and the teeth stop there instead of at
  // the top face.
  buildTeeth(out, threadEnd);
  // The rim of the head, a strip 0.1 high below the top face.
  out.push_back(closedOutline({AcGePoint3d(-h.D / 2, length, 0), AcGePoint3d(-h.D / 2, length - 0.1, 0),
                               AcGePoint3d(h.D / 2, length - 0.1, 0), AcGePoint3d(h.D / 2, length, 0)}));
  m_upperRight = AcGePoint3d(h.D / 2, length, 0);
  // From here on the lower corners are those of the rim, where the cone lines end; the joints
  // still hold the top of the thread.
  m_lowerLeft = AcGePoint3d(-h.D / 2, length - 0.1, 0);
  m_lowerRight = AcGePoint3d(h.D / 2, length - 0.1, 0);
  addLine(out, m_jointLeft, AcGePoint3d(m_jointLeft.x, threadEnd, 0));
  addLine(out, m_jointRight, AcGePoint3d(m_jointRight.x, threadEnd, 0));
  // Only the height changes, so the cone starts on the root lines. For ST2.2 and length 10 the
  // left side runs from (-0.815, 8.815) to (-1.9, 9.9), 1.085 both across and up, which is the 45°
  // flank.
  m_jointLeft.y = m_jointRight.y = threadEnd;
  addLine(out, m_jointLeft, m_lowerLeft);
  addLine(out, m_jointRight, m_lowerRight);
  centreLine(out, length + 3.5);
}
