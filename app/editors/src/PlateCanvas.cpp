/*
 * Runs the plate drawing canvas, where the current mode decides what mouse presses, moves and
 * releases do: pick, pan, zoom or place a bolt. The visible world window, the scale and the centre
 * are kept together, so the view survives a resize. Previews of a bolt or zoom rectangle live
 * outside the object map, so picking and extents ignore them, and they are painted after the
 * objects.
 */
#include "pylexedit/PlateCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr GeColour kRubberGrey = GeRgb(160, 160, 160);
}

void CDrawAlboardWnd::SetClientSize(int width, int height) {
  width_ = width, height_ = height;
  // The new size is kept even when the view cannot be built yet, because of an empty area or a
  // scale that is not positive.
  if (width_ <= 0 || height_ <= 0 || !(unitsPerPixel_ > 0)) return;
  graph_.SetViewByScale(0, 0, width_, height_, viewCentre_, unitsPerPixel_);
  const CGePoint low = graph_.ScreenToWorld(0, height_), high = graph_.ScreenToWorld(width_, 0);
  // The box is filled as left, top, right, bottom, so the higher y comes second. Pixel y grows
  // downwards, which makes the bottom left pixel the low corner.
  window_ = GeBox{low.x, high.y, high.x, low.y};
  Repaint();
}

long CDrawAlboardWnd::Bind(CGeGraph* object) {
  const long id = object->GetID();
  // An object with an id already in the map replaces the earlier one.
  objects_[id] = CXPointer<CGeGraph>(object);
  return id;
}

const CGBox* CDrawAlboardWnd::Plate() const {
  // Looked up rather than kept, so that removing the plate leaves no dangling pointer.
  for (const auto& [id, o] : objects_)
    if (const auto* box = CGBox::Cast(o.get())) return box;
  return nullptr;
}

void CDrawAlboardWnd::SetViewExtents(CGePoint min, CGePoint max) { window_ = {min.x, max.y, max.x, min.y}; }

void CDrawAlboardWnd::Begin(int mode) {
  EndRubberBand();
  mode_ = mode;
  firstCorner_ = false;
}

void CDrawAlboardWnd::BeginAddBolt(int kind) {
  addKind_ = kind;
  mode_ = kAddBolt;
}

// Also returns to idle, so a caller that wants a mode must set it afterwards, as Begin and ZoomAll
// do.
void CDrawAlboardWnd::EndRubberBand() {
  rubberBolt_ = nullptr;
  rubberRect_ = nullptr;
  mode_ = kIdle;
  dragging_ = false;
  firstCorner_ = false;
  Repaint();
}

bool CDrawAlboardWnd::RemoveGraph(long id) {
  if (id == selectedId_) selectedId_ = 0;
  const auto it = objects_.find(id);
  if (it == objects_.end()) return false;
  objects_.erase(it);
  Notify(selectedId_);
  Repaint();
  return true;
}

void CDrawAlboardWnd::RemoveAll() {
  objects_.clear();
  selectedId_ = 0;
  Repaint();
}

// Marks each object under the point as selected and clears the rest. Where objects overlap, the
// returned id is the last hit in map order; 0 means nothing was hit.
long CDrawAlboardWnd::PickAt(CGePoint w) {
  long hit = 0;
  for (const auto& [id, o] : objects_) {
    if (o->HitTest(w, graph_)) {
      hit = id;
      o->SetSelected(true);
    } else if (o->IsSelected()) {
      o->SetSelected(false);
    }
  }
  Repaint();
  return hit;
}

void CDrawAlboardWnd::GetExtents(GeBox& out) const {
  out = MarginedExtents(objects_, [](const CGeGraph&) { return false; });
}

void CDrawAlboardWnd::AfterViewChange() {
  // Saved for SetClientSize, which rebuilds the view from scale and centre: 2 pixels per unit is
  // stored as 0.5.
  unitsPerPixel_ = 1 / graph_.UniformScale();
  viewCentre_ = {(window_.minX + window_.maxX) / 2, (window_.minY + window_.maxY) / 2};
  Repaint();
}

void CDrawAlboardWnd::ShowWindow(const GeBox& window) {
  window_ = window;
  graph_.SetWorldWindow(window_);
  AfterViewChange();
}

void CDrawAlboardWnd::ZoomToRect(CGePoint p, CGePoint q) {
  if (FitRectangle(graph_, width_, height_, p, q, window_)) AfterViewChange();
}

void CDrawAlboardWnd::ZoomAll() {
  if (objects_.empty()) return;
  // Remembered because EndRubberBand resets the mode; modes above 4 are not resumed.
  const int saved = mode_ > 4 ? kIdle : mode_;
  EndRubberBand();
  GeBox box;
  GetExtents(box);
  if (!box.IsEmpty()) ZoomToRect({box.minX, box.minY}, {box.maxX, box.maxY});
  mode_ = saved;
}

void CDrawAlboardWnd::DynamicZoom(int, int dy) {
  if (dy != 0) ShowWindow(DynamicZoomWindow(window_, dy));
}

void CDrawAlboardWnd::LeftDown(int px, int py) {
  const CGePoint p = graph_.ScreenToWorld(px, py);
  switch (mode_) {
    case kPan:
      dragging_ = true, origin_ = p;
      break;
    case kDynamicZoom:
      // Here origin_ holds pixels, while panning and the zoom rectangle store world coordinates in
      // it.
      dragging_ = true, origin_ = {double(px), double(py)};
      break;
    case kAddBolt:
      break;
    default:
      selectedId_ = PickAt(p);
      Notify(selectedId_);
  }
}

void CDrawAlboardWnd::MouseMove(int px, int py) {
  const CGePoint p = graph_.ScreenToWorld(px, py);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f,%.2f", p.x, p.y);
  readout_ = text;
  if (mode_ == kAddBolt) {
    if (const CGBox* plate = Plate()) {
      if (!plate->Contains(p)) {
        // Off the plate the preview disappears, matching LeftUp, which places no bolt there.
        rubberBolt_ = nullptr;
      } else if (!rubberBolt_.isNull()) {
        rubberBolt_->SetCenter(p);
      } else {
        rubberBolt_ = new CGCircleBolt(p, boltRadius_);
        rubberBolt_->look.width = 2;
        rubberBolt_->SetSelected(true);
      }
    }
  } else if (mode_ == kPan && dragging_) {
    // Shifts the window against the drag, so the grabbed point stays under the cursor: grabbed at
    // x 100 and now at 130, the window moves by -30.
    ShowWindow({window_.minX + origin_.x - p.x, window_.maxY + origin_.y - p.y, window_.maxX + origin_.x - p.x,
                window_.minY + origin_.y - p.y});
    // Converted afresh, because ShowWindow has changed the mapping and p belongs to the old view.
    origin_ = graph_.ScreenToWorld(px, py);
  } else if (mode_ == kZoomWindow && firstCorner_) {
    if (!rubberRect_.isNull()) rubberRect_->SetCorner2(p);
  } else if (mode_ == kDynamicZoom && dragging_) {
    DynamicZoom(px - int(origin_.x), py - int(origin_.y));
    origin_ = {double(px), double(py)};
  }
  Repaint();
}

void CDrawAlboardWnd::LeftUp(int px, int py) {
  const CGePoint p = graph_.ScreenToWorld(px, py);
  dragging_ = false;
  if (mode_ == kAddBolt) {
    rubberBolt_ = nullptr;
    // One release ends the mode, even if it falls outside the plate and adds nothing.
    mode_ = kIdle;
    const CGBox* plate = Plate();
    if (plate && plate->Contains(p)) Bind(new CGCircleBolt(p, boltRadius_));
    Repaint();
  } else if (mode_ == kZoomWindow) {
    // The rectangle takes two clicks: the first release fixes a corner, the second zooms. The mode
    // stays on for another rectangle.
    if (firstCorner_) {
      rubberRect_ = nullptr;
      firstCorner_ = false;
      ZoomToRect(origin_, p);
    } else {
      origin_ = p;
      firstCorner_ = true;
      rubberRect_ = new CGBox(p, p);
      rubberRect_->colour = kRubberGrey;
      Repaint();
    }
  }
}

void CDrawAlboardWnd::DrawAll(cairo_t* cr) {
  PaintPrimitives(graph_, cr, objects_);
  if (!rubberBolt_.isNull()) rubberBolt_->Draw(graph_);
  if (!rubberRect_.isNull()) rubberRect_->Draw(graph_);
  PaintReadout(cr, readout_, 120);
  // The context is only lent for this call, so graph_ must not keep it.
  graph_.SetContext(nullptr);
}
