#pragma once
// Graphic primitives of the model editors' canvases and the drawing context they draw through.
//
// World coordinates are doubles with y up; screen coordinates are integer pixels with y down.
// The drawing context draws with cairo onto whatever cairo context its owner hands it (a window's
// or an image surface's), so everything here runs headless; the wx windows only hand over a
// context and forward mouse events.
#include <basekit/CXBase.h>

#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>

#include "pylexedit/GeArchive.h"

struct CGePoint {
  double x = 0, y = 0;
};

// min x, max y, max x, min y (left, top, right, bottom in world terms).
struct GeBox {
  double minX = 1e10, maxY = -1e10, maxX = -1e10, minY = 1e10;
  bool IsEmpty() const { return minX > maxX || minY > maxY; }
};

void BoxExtend(GeBox& box, CGePoint p);
GeBox BoxFromCorners(CGePoint lowerLeft, CGePoint upperRight);
double GeBoxWidth(const GeBox& box);
double GeBoxHeight(const GeBox& box);
bool GePointDiffers(CGePoint a, CGePoint b);

// Colours are kept in the 0x00BBGGRR order the model texts and colour tables of the package use.
using GeColour = std::uint32_t;
constexpr GeColour GeRgb(int r, int g, int b) {
  return static_cast<GeColour>(r) | (static_cast<GeColour>(g) << 8) | (static_cast<GeColour>(b) << 16);
}
constexpr int kPenSolid = 0;
constexpr int kPenDashDot = 3;

// The view transform, the pen state and the symbol sizes, and the routines that draw lines,
// arcs, arrows and the support and joint symbols. Without a cairo context nothing is drawn, but
// the transform and the sizes still serve hit testing.
class CWndGraph {
 public:
  CWndGraph();
  virtual ~CWndGraph() = default;

  // ---- view ----
  void ResetView();
  void UpdateTransform();
  void SetViewByScale(int left, int top, int right, int bottom, CGePoint centre, double unitsPerPixel);
  void SetWorldWindow(const GeBox& box);
  void SetWorldReferences(CGePoint first, CGePoint second) { world1_ = first, world2_ = second; }
  CGePoint ScreenToWorld(int sx, int sy) const;
  void WorldToScreen(CGePoint p, int& sx, int& sy) const;
  double ScaleX() const { return scaleX_; }
  double ScaleY() const { return scaleY_; }
  double UniformScale() const { return uniform_; }
  int OffsetX() const { return offsetX_; }
  int OffsetY() const { return offsetY_; }
  // World units of one symbol base size: the pick tolerance of lines.
  double Tolerance() const;

  // ---- pen and symbols ----
  void SetColour(GeColour c) { colour_ = c; }
  void SetPenStyle(int style) { penStyle_ = style; }
  void SetWidth(int width) { width_ = width; }
  GeColour Colour() const { return colour_; }
  void SetSymbolSize(int base);
  int SymbolSize() const { return b_; }
  int DerivedSize(int i) const { return s_[i - 1]; }  // s1 … s8

  void SetContext(cairo_t* cr) { cr_ = cr; }
  cairo_t* Context() const { return cr_; }

  // ---- drawing (world points) ----
  void DrawLine(CGePoint p1, CGePoint p2);
  void DrawRect(CGePoint c1, CGePoint c2);
  void DrawArc(CGePoint centre, double radius, double start, double sweep);
  void DrawArrowLine(CGePoint start, CGePoint end);
  void DrawSymbol(CGePoint p, int kind);
  void DrawSlideSymbol(CGePoint p, CGePoint d, int kind);
  // ---- drawing (screen points, current pen) ----
  void DrawNodeCircle(int x, int y);
  void DrawHatchedLine(int x1, int y1, int x2, int y2, int side);

 private:
  void BeginPen(int width);
  void EndPen();
  void Segment(double x1, double y1, double x2, double y2);  // screen pixels
  void ScreenSymbol(int x, int y, int kind);

  double scaleX_ = 1, scaleY_ = -1;
  int offsetX_ = 0, offsetY_ = 0;
  int screen1X_ = 0, screen1Y_ = 0, screen2X_ = 0, screen2Y_ = 0;
  CGePoint world1_, world2_;
  double uniform_ = 1;
  cairo_t* cr_ = nullptr;
  GeColour colour_ = GeRgb(255, 0, 0);
  int penStyle_ = kPenSolid;
  int width_ = 1;
  int b_ = 5;
  int s_[8] = {};
};

class CGeGraph;
// A canvas's primitives by id.
using GeObjectMap = std::map<long, CXPointer<CGeGraph>>;

// Base of every primitive: id, name, selection and box. Ids come from one process-wide counter
// that starts at 1, so 0 never names a primitive.
class CGeGraph : public CXBase {
  CX_DECLARE_RTTI(CGeGraph, CXBase)

 public:
  CGeGraph();
  ~CGeGraph() override = default;

  virtual void Draw(CWndGraph&) const {}
  virtual bool HitTest(CGePoint, const CWndGraph&) const { return false; }
  bool GetBox(GeBox& out) const {
    out = box_;
    return true;
  }

  int GetID() const { return id_; }
  std::string GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool IsSelected() const { return selected_; }
  void SetSelected(bool s) { selected_ = s; }

  virtual CGePoint GetFirstPoint() const { return {}; }
  virtual CGePoint GetSecondPoint() const { return {}; }
  virtual void SetFirstPoint(CGePoint p);

  // Writes the primitive to a storing archive (its class name first), or reads it from a loading
  // one (without the class name, which whoever reads has read to choose the class). The id read
  // replaces the one the primitive was given; the counter stays where it is.
  virtual void Serialize(GeArchive& ar);
  // After a stream was read: turns the ids it named into links to the primitives of |objects|.
  virtual void ResolveLinks(const GeObjectMap&) {}
  // The version field last read; 0 for a primitive that was not read.
  int StoredVersion() const { return version_; }

 protected:
  // Reads a part's version: false when it is 0 or less, and nothing more of the part is read.
  bool ReadVersion(GeArchive& ar) {
    version_ = ar.ReadInt();
    return version_ > 0;
  }
  GeBox box_;
  int version_ = 0;

 private:
  bool selected_ = false;
  std::string name_;
  int id_;
};

// The look fields every line and arc keeps.
struct GeLook {
  GeColour normal = GeRgb(255, 0, 0), selected = GeRgb(255, 255, 255);
  int normalStyle = kPenSolid, selectedStyle = kPenDashDot, width = 0;
  void Apply(CWndGraph& g, bool isSelected) const;
  // The five fields in the stream order: normal, selected colour, normal, selected style, width.
  void Serialize(GeArchive& ar);
};

class CGLine : public CGeGraph {
  CX_DECLARE_RTTI(CGLine, CGeGraph)

 public:
  CGLine() : CGLine({}, {}) {}
  CGLine(CGePoint start, CGePoint end);

  void Draw(CWndGraph& g) const override;
  bool HitTest(CGePoint p, const CWndGraph& g) const override;
  CGePoint GetFirstPoint() const override { return start_; }
  CGePoint GetSecondPoint() const override { return end_; }
  CGePoint GetStartPoint() const { return start_; }
  CGePoint GetEndPoint() const { return end_; }
  void SetStartPoint(CGePoint p);
  void SetEndPoint(CGePoint p);
  // Unit vector from start to end; (0, 0) when the two points coincide.
  CGePoint GetDirection() const;
  // Distance from p to the infinite line through start and end; the distance to the start when
  // the two points coincide.
  double LineDistance(CGePoint p) const;
  void Serialize(GeArchive& ar) override;

  GeLook look;

 protected:
  void Rebox();
  CGePoint start_, end_;
};

// Declares a line class that differs from CGLine only in its colours (and, for the load line,
// in how it draws), with a Clone that copies the points and the look.
#define PYLEXEDIT_LINE_CLASS(Class, normalColour, selectedColour, drawOverride)            \
  class Class : public CGLine {                                                            \
    CX_DECLARE_RTTI(Class, CGLine)                                                         \
                                                                                           \
   public:                                                                                 \
    Class() : Class(CGePoint{}, CGePoint{}) {}                                             \
    Class(CGePoint start, CGePoint end) : CGLine(start, end) {                             \
      look.normal = normalColour;                                                          \
      look.selected = selectedColour;                                                      \
    }                                                                                      \
    Class* Clone() const {                                                                 \
      auto* c = new Class(start_, end_);                                                   \
      c->look = look;                                                                      \
      return c;                                                                            \
    }                                                                                      \
    drawOverride                                                                           \
  };

PYLEXEDIT_LINE_CLASS(CGBoardLine, GeRgb(0, 255, 0), GeRgb(255, 255, 0), )
PYLEXEDIT_LINE_CLASS(CGOuterBoardLine, GeRgb(0, 255, 255), GeRgb(255, 255, 0), )
PYLEXEDIT_LINE_CLASS(CGVOuterBoardLine, GeRgb(255, 0, 255), GeRgb(255, 255, 0), )
PYLEXEDIT_LINE_CLASS(CGVCenterPoleLine, GeRgb(255, 0, 255), GeRgb(255, 255, 0), )
PYLEXEDIT_LINE_CLASS(CGForceLine, GeRgb(0, 255, 0), GeRgb(255, 255, 0),
                     void Draw(CWndGraph& g) const override;)

class CGBox : public CGeGraph {
  CX_DECLARE_RTTI(CGBox, CGeGraph)

 public:
  CGBox(CGePoint corner1, CGePoint corner2);
  void Draw(CWndGraph& g) const override;
  CGePoint GetFirstPoint() const override { return c1_; }
  CGePoint GetSecondPoint() const override { return c2_; }
  void SetCorner1(CGePoint p);
  void SetCorner2(CGePoint p);
  // Strictly inside, corner 1 taken as the lower left corner.
  bool Contains(CGePoint p) const;

  GeColour colour = GeRgb(255, 0, 0);
  int penStyle = kPenSolid;
  int lineWidth = 1;

 private:
  void Rebox();
  CGePoint c1_, c2_;
};

class CGArc : public CGeGraph {
  CX_DECLARE_RTTI(CGArc, CGeGraph)

 public:
  CGArc(CGePoint centre, double radius, double start, double end);
  void Draw(CWndGraph& g) const override;
  CGePoint Centre() const { return centre_; }
  double Radius() const { return radius_; }
  void Serialize(GeArchive& ar) override;

  GeLook look{GeRgb(160, 160, 160), GeRgb(255, 255, 0), kPenSolid, kPenDashDot, 0};

 protected:
  void Rebox();
  CGePoint centre_;
  double radius_, start_, end_;
};

class CGCircleBolt : public CGArc {
  CX_DECLARE_RTTI(CGCircleBolt, CGArc)

 public:
  CGCircleBolt(CGePoint centre, double radius);
  bool HitTest(CGePoint p, const CWndGraph& g) const override;
  void SetCenter(CGePoint c);

  bool shearX = true, shearY = true;
};

// A canvas's paint: the client area black, then the primitives of its map (id → handle) in map
// order, the unselected ones first and the selected ones over them. The context draws on |cr|.
template <class Map>
void PaintPrimitives(CWndGraph& g, cairo_t* cr, const Map& objects) {
  g.SetContext(cr);
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  for (const auto& [id, o] : objects)
    if (!o->IsSelected()) o->Draw(g);
  for (const auto& [id, o] : objects)
    if (o->IsSelected()) o->Draw(g);
}

// A canvas's coordinate read-out: |text| in cyan on a black strip |width| pixels wide and 10
// high in the top left corner, cut at the strip's end. Nothing for an empty text.
void PaintReadout(cairo_t* cr, const std::string& text, int width);

// ---- the zoom arithmetic the canvases share ----
// |box| with each half size multiplied by |factor| about its centre; an empty box stays empty.
GeBox ScaleBoxAboutCentre(const GeBox& box, double factor);
// The union of the boxes of the primitives |skip| does not exclude, enlarged 1.2 times.
template <class Map, class Skip>
GeBox MarginedExtents(const Map& objects, Skip skip) {
  GeBox box;
  for (const auto& [id, o] : objects) {
    if (skip(*o)) continue;
    GeBox b;
    o->GetBox(b);
    if (b.IsEmpty()) continue;
    BoxExtend(box, {b.minX, b.minY});
    BoxExtend(box, {b.maxX, b.maxY});
  }
  return ScaleBoxAboutCentre(box, 1.2);
}
// Fits the rectangle over |p| and |q| whole into a client area of |width| × |height| pixels: sets
// the context's view and |window| to the world rectangle shown. False (nothing changed) for no
// client area or a rectangle of no extent.
bool FitRectangle(CWndGraph& g, int width, int height, CGePoint p, CGePoint q, GeBox& window);
// The dynamic zoom of a vertical drag of |dy| pixels: 0.25 % more shown per pixel down, bounded
// below so that a long upward drag cannot collapse or turn the view over.
GeBox DynamicZoomWindow(const GeBox& window, int dy);
