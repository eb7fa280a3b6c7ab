/*
 * Maps world coordinates to pixels, draws lines, arcs, arrows and symbols through cairo, and
 * implements the basic primitives with their boxes, picking and storage. A view setter fixes the
 * scales and offsets first; a primitive's Draw then sets colour, style and width on the CWndGraph
 * and calls a drawing method, which converts to pixels and strokes between BeginPen and EndPen.
 * Picking runs in world units with a tolerance taken from the same scales. Without a cairo context
 * nothing is drawn, but the conversions still work.
 */
#include "pylexedit/Graphics.h"

#include <algorithm>
#include <cmath>

// ---- boxes ------------------------------------------------------------------------------------

void BoxExtend(GeBox& box, CGePoint p) {
  box.minX = std::min(box.minX, p.x);
  box.maxY = std::max(box.maxY, p.y);
  box.maxX = std::max(box.maxX, p.x);
  box.minY = std::min(box.minY, p.y);
}

GeBox BoxFromCorners(CGePoint lowerLeft, CGePoint upperRight) {
  // The brace order of a GeBox is minX, maxY, maxX, minY.
  return {lowerLeft.x, upperRight.y, upperRight.x, lowerLeft.y};
}

double GeBoxWidth(const GeBox& box) { return std::fabs(box.maxX - box.minX); }
double GeBoxHeight(const GeBox& box) { return std::fabs(box.minY - box.maxY); }
bool GePointDiffers(CGePoint a, CGePoint b) { return a.x != b.x || a.y != b.y; }

// ---- drawing context ----------------------------------------------------------------------------

CWndGraph::CWndGraph() {
  ResetView();
  SetSymbolSize(5);
}

// One world unit becomes one pixel with y turned upward: scaleY_ is -1 and offsetY_ 210, so world
// y = 0 lies at pixel row 210.
void CWndGraph::ResetView() {
  screen1X_ = 0, screen1Y_ = 0, screen2X_ = 297, screen2Y_ = 210;
  world1_ = {0, 210};
  world2_ = {297, 0};
  UpdateTransform();
}

// Solves the mapping from two point pairs, world1_ to screen1 and world2_ to screen2. The world
// points must differ in both x and y, or a scale divides by zero.
void CWndGraph::UpdateTransform() {
  scaleX_ = (screen1X_ - screen2X_) / (world1_.x - world2_.x);
  scaleY_ = (screen1Y_ - screen2Y_) / (world1_.y - world2_.y);
  uniform_ = std::min(std::fabs(scaleX_), std::fabs(scaleY_));
  offsetX_ = screen1X_ - static_cast<int>(world1_.x * scaleX_);
  offsetY_ = screen1Y_ - static_cast<int>(world1_.y * scaleY_);
}

// Here u is world units per pixel and must not be 0. The centre goes to the middle pixel, and
// scaleY_ is negative because pixel rows grow downward. For 800 x 600 pixels, centre (2, 1) and u
// = 0.01, the scales are 100 and -100 and the offsets 200 and 400, so the centre lands on pixel
// (400, 300).
void CWndGraph::SetViewByScale(int left, int top, int right, int bottom, CGePoint centre, double u) {
  uniform_ = 1 / u;
  screen1X_ = (left + right) / 2, screen1Y_ = (top + bottom) / 2;
  screen2X_ = right, screen2Y_ = bottom;
  scaleX_ = 1 / u, scaleY_ = -1 / u;
  world1_ = centre;
  world2_ = {centre.x + u * (right - screen1X_), centre.y - u * (bottom - screen1Y_)};
  offsetX_ = screen1X_ - static_cast<int>(world1_.x * scaleX_);
  offsetY_ = screen1Y_ - static_cast<int>(world1_.y * scaleY_);
}

// Relies on the screen points SetViewByScale leaves, the middle pixel and the bottom right corner,
// since it pairs them with the box's centre and lower right corner. Each axis gets its own scale,
// so the picture can be stretched.
void CWndGraph::SetWorldWindow(const GeBox& box) {
  world1_ = {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
  world2_ = {box.maxX, box.minY};
  UpdateTransform();
}

CGePoint CWndGraph::ScreenToWorld(int sx, int sy) const {
  return {(sx - offsetX_) / scaleX_, (sy - offsetY_) / scaleY_};
}

// The scaled value is cut toward zero before the offset is added, so a trip through ScreenToWorld
// and back can miss by a pixel.
void CWndGraph::WorldToScreen(CGePoint p, int& sx, int& sy) const {
  sx = static_cast<int>(scaleX_ * p.x) + offsetX_;
  sy = static_cast<int>(scaleY_ * p.y) + offsetY_;
}

// The symbol size b_ in world units. max picks the x scale, as scaleY_ is negative: 5 pixels at
// 100 pixels per unit give 0.05.
double CWndGraph::Tolerance() const { return b_ / std::max(scaleX_, scaleY_); }

// Multiplying before the integer division keeps the proportions at small sizes. b = 5 gives 3, 4,
// 2, 6, 5, 3, 2, 1.
void CWndGraph::SetSymbolSize(int b) {
  b_ = b;
  s_[0] = 12 * b / 17, s_[1] = 13 * b / 15, s_[2] = b / 2, s_[3] = 36 * b / 29;
  s_[4] = 14 * b / 13, s_[5] = 18 * b / 29, s_[6] = 13 * b / 30, s_[7] = b / 4;
}

// Each call needs an EndPen, which undoes the saved cairo state, dash pattern included. Red sits
// in the lowest colour byte, and a width below 1 is drawn as 1.
void CWndGraph::BeginPen(int width) {
  if (!cr_) return;
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, (colour_ & 0xFF) / 255.0, ((colour_ >> 8) & 0xFF) / 255.0,
                       ((colour_ >> 16) & 0xFF) / 255.0);
  cairo_set_line_width(cr_, std::max(width, 1));
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  if (penStyle_ == kPenDashDot) {
    static const double dashDot[] = {6, 3, 1, 3};
    cairo_set_dash(cr_, dashDot, 4, 0);
  }
}

void CWndGraph::EndPen() {
  if (cr_) cairo_restore(cr_);
}

// Pixel centres sit at .5 in cairo, so a one-pixel line covers exactly the pixels it names.
void CWndGraph::Segment(double x1, double y1, double x2, double y2) {
  if (!cr_) return;
  cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
  cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
  cairo_stroke(cr_);
}

void CWndGraph::DrawLine(CGePoint p1, CGePoint p2) {
  int x1, y1, x2, y2;
  WorldToScreen(p1, x1, y1);
  WorldToScreen(p2, x2, y2);
  BeginPen(width_);
  Segment(x1, y1, x2, y2);
  EndPen();
}

// Each side is a stroke of its own, so a dash pattern restarts at every corner.
void CWndGraph::DrawRect(CGePoint c1, CGePoint c2) {
  int x1, y1, x2, y2;
  WorldToScreen(c1, x1, y1);
  WorldToScreen(c2, x2, y2);
  BeginPen(width_);
  Segment(x1, y1, x2, y1);
  Segment(x2, y1, x2, y2);
  Segment(x2, y2, x1, y2);
  Segment(x1, y2, x1, y1);
  EndPen();
}

void CWndGraph::DrawArc(CGePoint centre, double radius, double start, double sweep) {
  int cx, cy;
  WorldToScreen(centre, cx, cy);
  // The larger scale is the positive x scale; scaleY_ would give a negative radius.
  const int r = static_cast<int>(radius * std::max(scaleX_, scaleY_));
  BeginPen(width_);
  if (cr_) {
    // Counter-clockwise on the screen, whose y grows downward: negative cairo angles.
    cairo_new_path(cr_);
    cairo_arc_negative(cr_, cx + 0.5, cy + 0.5, r, -start, -(start + sweep));
    cairo_stroke(cr_);
  }
  EndPen();
}

// The head sits at the end point and the line is one pixel wide whatever SetWidth was given.
void CWndGraph::DrawArrowLine(CGePoint start, CGePoint end) {
  int sx, sy, ex, ey;
  WorldToScreen(start, sx, sy);
  WorldToScreen(end, ex, ey);
  BeginPen(1);
  const double len = std::hypot(double(ex - sx), double(ey - sy));
  // Both ends on one pixel give no direction, and the divisions below would fail.
  if (len < 0x1p-52) {
    Segment(sx, sy, ex, ey);
    EndPen();
    return;
  }
  const double k = std::max(2.4 / len, std::min(16 / len, 0.3));
  // The vector from head to tail is turned 15 degrees to either side to give the two back corners
  // of the head.
  const double vx = sx - ex, vy = sy - ey, c = 0.96593, s = 0.25882;
  const int b1x = static_cast<int>(k * (c * vx - s * vy)), b1y = static_cast<int>(k * (s * vx + c * vy));
  const int b2x = static_cast<int>(k * (c * vx + s * vy)), b2y = static_cast<int>(k * (-s * vx + c * vy));
  const int mx = (b1x + b2x) / 2, my = (b1y + b2y) / 2;
  Segment(ex + mx, ey + my, ex + b1x, ey + b1y);
  Segment(ex + b1x, ey + b1y, ex, ey);
  Segment(ex, ey, ex + b2x, ey + b2y);
  Segment(ex + b2x, ey + b2y, ex + mx, ey + my);
  // The shaft stops at the middle of the head's base, so the head stays hollow.
  Segment(sx, sy, ex + mx, ey + my);
  EndPen();
}

// A twelve-sided outline of radius s_[2]; the thirteenth point repeats the first to close it. The
// caller must have begun the pen.
void CWndGraph::DrawNodeCircle(int x, int y) {
  const int r = s_[2], a = s_[6], c = s_[7];
  const int px[] = {0, c, a, r, a, c, 0, -c, -a, -r, -a, -c, 0};
  const int py[] = {-r, -a, -c, 0, c, a, r, a, c, 0, -c, -a, -r};
  for (int i = 0; i < 12; ++i) Segment(x + px[i], y + py[i], x + px[i + 1], y + py[i + 1]);
}

// Handles vertical and horizontal lines only: for any other line the hatching would follow y1.
// Side 1 slants the strokes to the right and down, other values to the left and up. Each loop
// starts at the end its strokes lead away from, so on a line of 4 * b_ pixels four strokes end
// exactly at the far end.
void CWndGraph::DrawHatchedLine(int x1, int y1, int x2, int y2, int side) {
  const int d = side == 1 ? b_ : -b_;
  // A step of 0 would keep the loops from ending.
  if (b_ > 0) {
    if (x1 == x2) {
      const int lo = std::min(y1, y2), hi = std::max(y1, y2);
      if (side == 1)
        for (int y = lo; y < hi; y += b_) Segment(x1, y, x1 + d, y + d);
      else
        for (int y = hi; y > lo; y -= b_) Segment(x1, y, x1 + d, y + d);
    } else {
      const int lo = std::min(x1, x2), hi = std::max(x1, x2);
      if (side == 1)
        for (int x = lo; x < hi; x += b_) Segment(x, y1, x + d, y1 + d);
      else
        for (int x = hi; x > lo; x -= b_) Segment(x, y1, x + d, y1 + d);
    }
  }
  Segment(x1, y1, x2, y2);
}

void CWndGraph::DrawSymbol(CGePoint p, int kind) {
  int x, y;
  WorldToScreen(p, x, y);
  BeginPen(1);
  ScreenSymbol(x, y, kind);
  EndPen();
}

// Works in pixels and expects the pen to be begun, so the combined kinds can call it again under
// the same pen. An unlisted kind draws nothing.
void CWndGraph::ScreenSymbol(int X, int Y, int kind) {
  const int b = b_, s1 = s_[0], s2 = s_[1], s3 = s_[2], s4 = s_[3], s5 = s_[4], s6 = s_[5];
  // Joins a flat list of x, y pairs into a chain of segments.
  auto poly = [&](std::initializer_list<int> xy) {
    const int* v = xy.begin();
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2) Segment(v[i - 2], v[i - 1], v[i], v[i + 1]);
  };
  switch (kind) {
    case -2: {
      if (b <= 1) break;
      // Smaller and smaller outlines fill the disc. DrawNodeCircle takes its radius from the
      // shared size table, so the size must be set back to b afterwards.
      for (int size = b; size >= 2; --size) {
        SetSymbolSize(size);
        DrawNodeCircle(X, Y);
      }
      SetSymbolSize(b);
      break;
    }
    case -1:
      poly({X - s1, Y - s1, X + s1, Y + s1, X - s1, Y + s1, X - s1, Y + s1 + 1, X + s1, Y + s1 + 1});
      poly({X - s1, Y + s1, X + s1, Y - s1, X - s1, Y - s1, X - s1, Y - s1 - 1, X + s1, Y - s1 - 1});
      break;
    case 0:
      poly({X - b, Y, X, Y - b, X + b, Y, X, Y + b, X - b, Y});
      break;
    case 3:
      Segment(X - s1, Y - s1, X + s1, Y + s1);
      Segment(X - s1, Y + s1, X + s1, Y - s1);
      break;
    case 5:
      Segment(X, Y - b, X, Y + b);
      Segment(X + s2, Y - s3, X - s2, Y + s3);
      Segment(X + s2, Y + s3, X - s2, Y - s3);
      break;
    case 7:
      poly({X, Y - b, X + s3, Y - s2, X + s2, Y - s3, X + b, Y, X + s2, Y + s3, X + s3, Y + s2, X, Y + b,
            X - s3, Y + s2, X - s2, Y + s3, X - b, Y, X - s2, Y - s3, X - s3, Y - s2, X, Y - b});
      break;
    case 8:
      poly({X, Y, X + s6 + s4, Y - s5, X + s6 + s4, Y + s5, X, Y});
      break;
    case 10:
      poly({X, Y, X - s5, Y - s6 - s4, X + s5, Y - s6 - s4, X, Y});
      break;
    case 11:
      // Kinds 11 to 14 draw a link to a hatched wall on the left, right, top or bottom. With b = 6
      // the rod runs from 3 to 12 pixels out, the second circle is centred at 15 and the wall
      // stands at 18.
      DrawNodeCircle(X, Y);
      Segment(X - s3, Y, X - 2 * b, Y);
      DrawNodeCircle(X - 5 * s3, Y);
      DrawHatchedLine(X - 6 * s3, Y + 2 * b, X - 6 * s3, Y - 2 * b, 0);
      break;
    case 12:
      DrawNodeCircle(X, Y);
      Segment(X + s3, Y, X + 2 * b, Y);
      DrawNodeCircle(X + 5 * s3, Y);
      DrawHatchedLine(X + 6 * s3, Y + 2 * b, X + 6 * s3, Y - 2 * b, 1);
      break;
    case 13:
      DrawNodeCircle(X, Y);
      Segment(X, Y - s3, X, Y - 2 * b);
      DrawNodeCircle(X, Y - 5 * s3);
      DrawHatchedLine(X + 2 * b, Y - 6 * s3, X - 2 * b, Y - 6 * s3, 0);
      break;
    case 14:
      DrawNodeCircle(X, Y);
      Segment(X, Y + s3, X, Y + 2 * b);
      DrawNodeCircle(X, Y + 5 * s3);
      DrawHatchedLine(X + 2 * b, Y + 6 * s3, X - 2 * b, Y + 6 * s3, 1);
      break;
    case 15:
    case 16:
      DrawHatchedLine(X, Y + 2 * b, X, Y - 2 * b, kind == 16 ? 1 : 0);
      break;
    case 17:
    case 18:
      DrawHatchedLine(X + 2 * b, Y, X - 2 * b, Y, kind == 18 ? 1 : 0);
      break;
    case 19: ScreenSymbol(X, Y, 12), ScreenSymbol(X, Y, 13); break;
    case 20: ScreenSymbol(X, Y, 12), ScreenSymbol(X, Y, 14); break;
    case 21: ScreenSymbol(X, Y, 11), ScreenSymbol(X, Y, 13); break;
    case 22: ScreenSymbol(X, Y, 11), ScreenSymbol(X, Y, 14); break;
    default: break;
  }
}

// The figure is laid out in lengths of d, with n the same length at right angles, so d sets both
// its size and its direction. The hinges keep their pixel size. Kind 1 has its rails along d, kind
// 2 across it; other kinds draw nothing.
void CWndGraph::DrawSlideSymbol(CGePoint p, CGePoint d, int kind) {
  const CGePoint n{-d.y, d.x};
  auto at = [&](double a, double c) { return CGePoint{p.x + a * d.x + c * n.x, p.y + a * d.y + c * n.y}; };
  auto seg = [&](CGePoint u, CGePoint v) {
    int x1, y1, x2, y2;
    WorldToScreen(u, x1, y1);
    WorldToScreen(v, x2, y2);
    Segment(x1, y1, x2, y2);
  };
  auto hinge = [&](CGePoint c) {
    int x, y;
    WorldToScreen(c, x, y);
    ScreenSymbol(x, y, 7);
  };
  BeginPen(1);
  if (kind == 1) {
    hinge(at(1, 0)), hinge(at(-1, 0));
    seg(at(-2, 1), at(2, 1));
    seg(at(-2, -1), at(2, -1));
    seg(at(-2, -1), at(-2, 0));
    seg(at(2, 1), at(2, 0));
  } else if (kind == 2) {
    hinge(at(1, 1)), hinge(at(1, -1));
    seg(at(0, -2), at(0, 2));
    seg(at(2, -2), at(2, 2));
  }
  EndPen();
}

// ---- primitives ----------------------------------------------------------------------------------

namespace {
// Starts at 1, which leaves 0 free to mean no primitive.
int g_nextId = 1;  // user-interface thread only
}

CGeGraph::CGeGraph() : id_(g_nextId++) {}

void CGeGraph::SetFirstPoint(CGePoint p) {
  box_ = GeBox{};
  BoxExtend(box_, p);
}

// The class name is written but not read back here: the reader must already have taken it to
// choose the class. Derived classes call this first, so their own fields follow the box.
void CGeGraph::Serialize(GeArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteString(getClassName());
    ar.WriteInt(1);
    ar.WriteInt(id_);
    ar.WriteString(name_);
    for (double v : {box_.minX, box_.minY, box_.maxX, box_.maxY}) ar.WriteDouble(v);
    return;
  }
  // An unaccepted version leaves the fields as they were.
  if (!ReadVersion(ar)) return;
  id_ = ar.ReadInt();
  name_ = ar.ReadString();
  // The stream holds minX, minY, maxX, maxY, which is not the brace order of GeBox.
  box_.minX = ar.ReadDouble();
  box_.minY = ar.ReadDouble();
  box_.maxX = ar.ReadDouble();
  box_.maxY = ar.ReadDouble();
}

// Has no version number of its own, so the five integers rely on the owner's version and must keep
// this order.
void GeLook::Serialize(GeArchive& ar) {
  if (ar.IsStoring()) {
    for (int v : {static_cast<int>(normal), static_cast<int>(selected), normalStyle, selectedStyle, width}) ar.WriteInt(v);
    return;
  }
  normal = static_cast<GeColour>(ar.ReadInt());
  selected = static_cast<GeColour>(ar.ReadInt());
  normalStyle = ar.ReadInt();
  selectedStyle = ar.ReadInt();
  width = ar.ReadInt();
}

void CGLine::Serialize(GeArchive& ar) {
  CGeGraph::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteInt(1);
    for (double v : {start_.x, start_.y, end_.x, end_.y}) ar.WriteDouble(v);
  } else {
    if (!ReadVersion(ar)) return;
    // Braces guarantee evaluation from left to right, so x is read before y; plain function
    // arguments would not.
    start_ = {ar.ReadDouble(), ar.ReadDouble()};
    end_ = {ar.ReadDouble(), ar.ReadDouble()};
  }
  look.Serialize(ar);
}

void CGArc::Serialize(GeArchive& ar) {
  CGeGraph::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteInt(1);
    for (double v : {centre_.x, centre_.y, radius_, start_, end_}) ar.WriteDouble(v);
  } else {
    if (!ReadVersion(ar)) return;
    centre_ = {ar.ReadDouble(), ar.ReadDouble()};
    radius_ = ar.ReadDouble();
    start_ = ar.ReadDouble();
    end_ = ar.ReadDouble();
  }
  look.Serialize(ar);
}

// A stored width of 0 counts as 1.
void GeLook::Apply(CWndGraph& g, bool isSelected) const {
  g.SetColour(isSelected ? selected : normal);
  g.SetPenStyle(isSelected ? selectedStyle : normalStyle);
  g.SetWidth(width == 0 ? 1 : width);
}

CGLine::CGLine(CGePoint start, CGePoint end) : start_(start), end_(end) { Rebox(); }

// Starting from a fresh box lets it shrink as well as grow when an end moves.
void CGLine::Rebox() {
  box_ = GeBox{};
  BoxExtend(box_, start_);
  BoxExtend(box_, end_);
}

void CGLine::SetStartPoint(CGePoint p) {
  start_ = p;
  Rebox();
}

void CGLine::SetEndPoint(CGePoint p) {
  end_ = p;
  Rebox();
}

// Gives the unit vector from start to end, or a zero vector when the ends coincide, which
// LineDistance tests for.
CGePoint CGLine::GetDirection() const {
  const double dx = end_.x - start_.x, dy = end_.y - start_.y, len = std::hypot(dx, dy);
  if (len == 0) return {};
  return {dx / len, dy / len};
}

double CGLine::LineDistance(CGePoint p) const {
  const CGePoint d = GetDirection();
  if (d.x == 0 && d.y == 0) return std::hypot(p.x - start_.x, p.y - start_.y);
  // The cross product with a unit vector is the distance to the endless line, not to the segment;
  // HitTest limits the ends itself.
  return std::fabs((p.x - start_.x) * d.y - (p.y - start_.y) * d.x);
}

void CGLine::Draw(CWndGraph& g) const {
  look.Apply(g, IsSelected());
  g.DrawLine(start_, end_);
}

// The box test settles most misses cheaply. The refused zone at each end has radius e + t: with t
// = 0.05 on a line from (0, 0) to (3, 0), a click at (1, 0.04) picks it, while (0.05, 0.02) is
// 0.054 from the start, within 0.07, and does not.
bool CGLine::HitTest(CGePoint p, const CWndGraph& g) const {
  // A line whose ends coincide has no direction to measure from: it is never picked.
  if (!GePointDiffers(start_, end_)) return false;
  const double t = g.Tolerance();
  if (p.x < box_.minX - t || p.x > box_.maxX + t || p.y < box_.minY - t || p.y > box_.maxY + t) return false;
  const double e = LineDistance(p);
  // Clicks near an end belong to the node there, not to the line.
  if (std::hypot(p.x - start_.x, p.y - start_.y) <= e + t) return false;
  if (std::hypot(p.x - end_.x, p.y - end_.y) <= e + t) return false;
  return e <= t;
}

void CGForceLine::Draw(CWndGraph& g) const {
  look.Apply(g, IsSelected());
  g.DrawArrowLine(start_, end_);
}

CGBox::CGBox(CGePoint corner1, CGePoint corner2) : c1_(corner1), c2_(corner2) { Rebox(); }

void CGBox::Rebox() {
  box_ = GeBox{};
  BoxExtend(box_, c1_);
  BoxExtend(box_, c2_);
}

void CGBox::SetCorner1(CGePoint p) {
  c1_ = p;
  Rebox();
}

void CGBox::SetCorner2(CGePoint p) {
  c2_ = p;
  Rebox();
}

// Needs c1_ to be the lower left and c2_ the upper right corner; otherwise it is false for every
// point. Points on the edge do not count as inside.
bool CGBox::Contains(CGePoint p) const { return c1_.x < p.x && p.x < c2_.x && c1_.y < p.y && p.y < c2_.y; }

void CGBox::Draw(CWndGraph& g) const {
  g.SetColour(colour);
  g.SetPenStyle(penStyle);
  g.SetWidth(lineWidth);
  g.DrawRect(c1_, c2_);
}

CGArc::CGArc(CGePoint centre, double radius, double start, double end)
    : centre_(centre), radius_(radius), start_(start), end_(end) {
  Rebox();
}

// The box takes in the full circle even when the arc covers only part of it.
void CGArc::Rebox() {
  box_ = GeBox{};
  BoxExtend(box_, {centre_.x - radius_, centre_.y - radius_});
  BoxExtend(box_, {centre_.x + radius_, centre_.y + radius_});
}

void CGArc::Draw(CWndGraph& g) const {
  double sweep = end_ - start_;
  // An arc that passes angle 0 has its end below its start: 270 to 90 degrees gives -180, made
  // 180.
  if (sweep < 0) sweep += 2 * M_PI;
  look.Apply(g, IsSelected());
  g.DrawArc(centre_, radius_, start_, sweep);
}

CGCircleBolt::CGCircleBolt(CGePoint centre, double radius) : CGArc(centre, radius, 0, 2 * M_PI) {}

// The whole disc can be picked, rim included, with no extra tolerance.
bool CGCircleBolt::HitTest(CGePoint p, const CWndGraph&) const {
  return std::hypot(p.x - centre_.x, p.y - centre_.y) <= radius_;
}

void CGCircleBolt::SetCenter(CGePoint c) {
  centre_ = c;
  Rebox();
}

void PaintReadout(cairo_t* cr, const std::string& text, int width) {
  if (text.empty()) return;
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width, 10);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  // cairo_fill used up the path, so the strip is set again, now as the clip that keeps long text
  // inside it.
  cairo_rectangle(cr, 0, 0, width, 10);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 1, 1);
  cairo_set_font_size(cr, 9);
  cairo_move_to(cr, 1, 8);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

GeBox ScaleBoxAboutCentre(const GeBox& box, double factor) {
  // An empty box has no centre to scale about and comes back unchanged.
  if (box.IsEmpty()) return box;
  const double cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
  const double hw = (box.maxX - box.minX) / 2 * factor, hh = (box.maxY - box.minY) / 2 * factor;
  return {cx - hw, cy + hh, cx + hw, cy - hh};
}

// The axis needing more units per pixel decides, so the whole rectangle fits and the window grows
// to the client's proportions. A 4 x 6 rectangle in 800 x 600 pixels gives u = max(0.005, 0.01)
// and a window of 8 x 6. On false, both view and window are untouched.
bool FitRectangle(CWndGraph& g, int width, int height, CGePoint p, CGePoint q, GeBox& window) {
  if (width <= 0 || height <= 0) return false;
  const double u = std::max(std::fabs(p.x - q.x) / width, std::fabs(p.y - q.y) / height);
  // Two equal points would give a scale of 0.
  if (!(u > 0)) return false;
  const CGePoint c{(p.x + q.x) / 2, (p.y + q.y) / 2};
  const double hw = u * width / 2, hh = u * height / 2;
  window = {c.x - hw, c.y + hh, c.x + hw, c.y - hh};
  g.SetViewByScale(0, 0, width, height, c, u);
  return true;
}

GeBox DynamicZoomWindow(const GeBox& window, int dy) {
  // 100 pixels give a factor of 1.25. The floor of 0.05 is reached at -380; without it -400 would
  // collapse the window and further dragging turn it inside out.
  return ScaleBoxAboutCentre(window, std::max(1 + 0.0025 * dy, 0.05));
}
