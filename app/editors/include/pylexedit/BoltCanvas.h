#pragma once
// The picture of a regular bolt group on its plate: the plate outline in red and one white
// asterisk per bolt of the grid, fitted to the window. It has no mouse interaction; the regular
// bolt layout dialog gives it the plate once and a new grid after every edit.
#include "pylexedit/ModelObjects.h"

#include <basekit/CXPointer.h>

#include <functional>
#include <map>

// A regular grid: origin and pitches in the plate's units, counts, and the stagger mode (0 every
// position, 1 only positions whose column + row is even, 2 only those whose sum is odd).
struct XBoltGridInfo {
  double originX = 0, originY = 0, pitchX = 0, pitchY = 0;
  int columns = 0, rows = 0, stagger = 0;
};

class CBoltDrawWnd {
 public:
  using ObjectMap = std::map<long, CXPointer<CGeGraph>>;

  CBoltDrawWnd() = default;
  CBoltDrawWnd(const CBoltDrawWnd&) = delete;
  CBoltDrawWnd& operator=(const CBoltDrawWnd&) = delete;

  // The client area in pixels; a plate already set is fitted again.
  void SetClientSize(int width, int height);
  // The plate over two corners, the view fitted to it by the smaller of the two scales, centred,
  // y up. A plate of no width or no height is fitted by its other side (a point: one unit per
  // pixel). No repaint.
  void SetPlate(CGePoint corner1, CGePoint corner2);
  // Rebuilds the markers (new ids every time) and the plate's entry, then repaints.
  void SetBoltGrid(const XBoltGridInfo& grid);

  const ObjectMap& Objects() const { return objects_; }
  const CGBox* Plate() const { return plate_.get(); }
  // The world rectangle the client area shows.
  const GeBox& WorldWindow() const { return window_; }
  CWndGraph& Graph() { return graph_; }
  const CWndGraph& Graph() const { return graph_; }
  // Black background, the unselected primitives in map order, then the selected ones.
  void DrawAll(cairo_t* cr);

  std::function<void()> onRepaint;

 private:
  void Fit();
  CWndGraph graph_;
  ObjectMap objects_;
  CXPointer<CGBox> plate_;
  GeBox window_{0, 0, 0, 0};
  int width_ = 0, height_ = 0;
};
