#pragma once
// The interactive plate picture of the free bolt layout editor: a plate rectangle, the bolts on it
// and the marker symbols of the resultant forces. The user pans and zooms the view, picks a
// primitive (the owner shows its properties) and adds a bolt by clicking inside the plate. The
// owner binds its primitives into the map, drives the modes and reads the map back on OK. All
// logic is here; a window forwards its mouse events in client pixels and paints.
#include "pylexedit/Graphics.h"

#include <basekit/CXPointer.h>

#include <functional>
#include <map>
#include <string>

class CDrawAlboardWnd {
 public:
  enum Mode { kIdle = 0, kPan = 5, kZoomWindow = 6, kDynamicZoom = 7, kAddBolt = 8 };
  using ObjectMap = std::map<long, CXPointer<CGeGraph>>;

  CDrawAlboardWnd() = default;
  CDrawAlboardWnd(const CDrawAlboardWnd&) = delete;
  CDrawAlboardWnd& operator=(const CDrawAlboardWnd&) = delete;

  // ---- the owner's side ----
  // The client area in pixels. Once a scale is known the view keeps its centre and scale.
  void SetClientSize(int width, int height);
  // Takes ownership and binds the primitive under its id; answers the id.
  long Bind(CGeGraph* object);
  const ObjectMap& Objects() const { return objects_; }
  // The radius of bolts the user adds, truncated to whole units.
  void SetBoltRadius(double radius) { boltRadius_ = static_cast<int>(radius); }
  // Stores the view window only; the picture and the transform are unchanged.
  void SetViewExtents(CGePoint min, CGePoint max);
  // Shows all primitives with a fifth of margin and ends in the idle mode. An empty map changes
  // nothing.
  void ZoomAll();
  void BeginPan() { Begin(kPan); }
  void BeginZoomWindow() { Begin(kZoomWindow); }
  void BeginDynamicZoom() { Begin(kDynamicZoom); }
  // The next click inside the plate adds one bolt; a click outside adds nothing and leaves the mode.
  void BeginAddBolt(int kind);
  // Removes a bound primitive (the owner's delete command); the parent hears of the selection.
  // False, and no notice, for an id that is not bound.
  bool RemoveGraph(long id);
  // Ends any operation in progress and returns to idle.
  void EndRubberBand();
  // Empties the map before the owner binds a new picture; the selection goes, unannounced.
  void RemoveAll();
  // Asks the window for a paint (after the owner changed a primitive).
  void Repaint() {
    if (onRepaint) onRepaint();
  }

  // ---- mouse, in client pixels ----
  void LeftDown(int px, int py);
  void MouseMove(int px, int py);
  void LeftUp(int px, int py);
  void RightDown() { EndRubberBand(); }

  // ---- picking and view ----
  // Selects every primitive under the point and deselects the others; answers the id of the last
  // one hit in map order, 0 for none.
  long PickAt(CGePoint w);
  // The union of the primitives' boxes, each half size enlarged 1.2 times about its centre.
  void GetExtents(GeBox& out) const;
  void ZoomToRect(CGePoint p, CGePoint q);
  // A vertical drag of dy pixels scales the view window by 1 + 0.0025 dy about its centre.
  void DynamicZoom(int dx, int dy);

  // ---- state ----
  int GetMode() const { return mode_; }
  int AddKind() const { return addKind_; }
  long SelectedId() const { return selectedId_; }
  // The first box of the map: the plate.
  const CGBox* Plate() const;
  const GeBox& ViewWindow() const { return window_; }
  double UnitsPerPixel() const { return unitsPerPixel_; }
  CGePoint ViewCentre() const { return viewCentre_; }
  bool FirstCornerSet() const { return firstCorner_; }
  bool IsDragging() const { return dragging_; }
  const CGCircleBolt* RubberBolt() const { return rubberBolt_.get(); }
  const CGBox* RubberRect() const { return rubberRect_.get(); }
  // "x,y" of the cursor, two decimals, drawn in the top left corner.
  const std::string& CoordinateText() const { return readout_; }
  CWndGraph& Graph() { return graph_; }
  const CWndGraph& Graph() const { return graph_; }
  // Black background, the unselected primitives, the selected ones, the rubber bolt or rectangle,
  // the coordinate read-out.
  void DrawAll(cairo_t* cr);

  // The parent's notice of a pick or a removal (the selected id, 0 for none), and a repaint.
  std::function<void(long)> onNotify;
  std::function<void()> onRepaint;

 private:
  void Begin(int mode);
  void Notify(long id) {
    if (onNotify) onNotify(id);
  }
  void AfterViewChange();
  void ShowWindow(const GeBox& window);

  CWndGraph graph_;
  ObjectMap objects_;
  bool firstCorner_ = false, dragging_ = false;
  double unitsPerPixel_ = 0;
  CGePoint viewCentre_, origin_;
  CXPointer<CGBox> rubberRect_;
  int mode_ = kIdle;
  int boltRadius_ = 0, addKind_ = 0;
  long selectedId_ = 0;
  CXPointer<CGCircleBolt> rubberBolt_;
  GeBox window_{0, 0, 0, 0};
  int width_ = 0, height_ = 0;
  std::string readout_;
};
