/*
 * Shows a plate with a grid of bolt symbols, scaled to fit the client area. SetPlate keeps the
 * plate and fits the view, but only SetBoltGrid puts it among the painted objects, so SetPlate
 * must come first. A later resize fits the view again.
 */
#include "pylexedit/BoltCanvas.h"

#include <algorithm>
#include <cmath>

void CBoltDrawWnd::SetClientSize(int width, int height) {
  width_ = width, height_ = height;
  if (!plate_.isNull()) Fit();
}

void CBoltDrawWnd::SetPlate(CGePoint corner1, CGePoint corner2) {
  plate_ = new CGBox(corner1, corner2);
  Fit();
}

void CBoltDrawWnd::Fit() {
  const CGePoint a = plate_->GetFirstPoint(), b = plate_->GetSecondPoint();
  const CGePoint centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
  // The smaller scale keeps the whole plate in view; a side of no length sets no scale.
  double scale = 0;
  if (dx > 0 && width_ > 0) scale = width_ / dx;
  if (dy > 0 && height_ > 0) scale = scale > 0 ? std::min(scale, height_ / dy) : height_ / dy;
  // With no usable side the view falls back to one unit per pixel. A 400 x 100 plate in 800 x 600
  // pixels gives min(2, 6) = 2, so 0.5.
  const double unitsPerPixel = scale > 0 ? 1 / scale : 1;
  graph_.SetViewByScale(0, 0, width_, height_, centre, unitsPerPixel);
  const CGePoint low = graph_.ScreenToWorld(0, height_), high = graph_.ScreenToWorld(width_, 0);
  window_ = GeBox{low.x, high.y, high.x, low.y};
}

void CBoltDrawWnd::SetBoltGrid(const XBoltGridInfo& grid) {
  objects_.clear();
  for (int i = 0; i < grid.columns; ++i)
    for (int j = 0; j < grid.rows; ++j) {
      const bool odd = (i + j) % 2 != 0;
      // Stagger 1 keeps places with even i + j, 2 the odd ones, other values all.
      if ((grid.stagger == 1 && odd) || (grid.stagger == 2 && !odd)) continue;
      auto* bolt = new CPoleSupport({grid.originX + i * grid.pitchX, grid.originY + j * grid.pitchY});
      bolt->symbolKind = 5;
      objects_[bolt->GetID()] = CXPointer<CGeGraph>(bolt);
    }
  if (!plate_.isNull()) objects_[plate_->GetID()] = CXPointer<CGeGraph>(plate_.get());
  if (onRepaint) onRepaint();
}

void CBoltDrawWnd::DrawAll(cairo_t* cr) {
  PaintPrimitives(graph_, cr, objects_);
  graph_.SetContext(nullptr);
}
