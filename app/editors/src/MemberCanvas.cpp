/*
 * Lets the user draw and edit one member, upright or level, with its nodes, elements, concentrated
 * loads and panel lines, which are held in a map keyed by object id. A Begin call chooses the
 * tool; MouseMove keeps a preview in rubber_, outside the map, and LeftUp drops the preview and
 * commits through PlaceNode, PlaceLine, MoveNode or MoveLoad. Positions are mostly handled through
 * Along, Across and At, so the same code serves both directions. Panel lines can be placed only
 * after UpdatePanelSpans has derived the two panel areas from the outer lines. A refused placement
 * or move leaves the model unchanged.
 */
#include "pylexedit/MemberCanvas.h"

#include <iobase/PoleDataIOInfo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// Colours of loads on the member canvases: blue, gold when selected.
constexpr GeColour kLoadColour = 0xFF0000, kLoadSelectedColour = 0x00D7FF;
// Two node heights closer than this are one point.
constexpr double kSamePoint = 1e-9;

// Defined by exclusion, so a drawable class added later counts as panel figure, and is erased by
// RemovePanelFigure, unless it is listed here.
bool IsPanelFigure(const CGeGraph* o) {
  return !CPoleSupport::Cast(o) && !CXBeamElement::Cast(o) && !CGeForce::Cast(o);
}

// The end conditions of the two parts of an element cut by a new node: the cut is rigid, the
// lower part keeps what the element had at its start and the upper part what it had at its end,
// so the member behaves as before. A truss bar cut by a joint gives two truss bars.
struct SplitConditions {
  int lower, upper;
};
// Code 3 gives {1, 2}: the lower part keeps the start condition and the upper part the end
// condition. A code outside the list, 0 included, gives 0 for both parts.
SplitConditions SplitEndCondition(int c) {
  switch (c) {
    case 1: case 5: case 7: return {c, 0};
    case 2: case 6: case 8: return {0, c};
    case 3: return {1, 2};
    case 4: return {4, 4};
    default: return {0, 0};
  }
}
}  // namespace

CDrawWndBase::CDrawWndBase() = default;

CDrawWndBase::CDrawWndBase(bool horizontal) : horizontal_(horizontal) {}

CDrawWndBase::~CDrawWndBase() { Clear(); }

long CDrawWndBase::Bind(CGeGraph* object) {
  // The object's own id is the key, so binding a second object with the same id replaces the
  // first.
  const long id = object->GetID();
  objects_[id] = CXPointer<CGeGraph>(object);
  return id;
}

CGeGraph* CDrawWndBase::Find(long id) const {
  const auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second.get();
}

void CDrawWndBase::Clear() {
  // Elements refer to the supports at their ends, so they are erased while the map still holds
  // those supports; the remaining objects follow.
  for (auto it = objects_.begin(); it != objects_.end();)
    it = CXBeamElement::Cast(it->second.get()) ? objects_.erase(it) : std::next(it);
  objects_.clear();
  // Id 0 stands for "nothing" in both fields; PickAt returns it when no object is hit.
  pickedId_ = 0;
  grabbed_ = 0;
}

// Leaves pickedId_ and the screen alone; DeleteObject takes care of both.
void CDrawWndBase::Remove(long id) { objects_.erase(id); }

// ---- window ---------------------------------------------------------------------------------------

void CDrawWndBase::SetClientSize(int width, int height) {
  clientWidth_ = width, clientHeight_ = height;
  InitView();
}

void CDrawWndBase::InitView() {
  // The first calls may come before the window has a size; viewCentre_ and unitsPerPixel_ keep the
  // wanted view until it does.
  if (clientWidth_ <= 0 || clientHeight_ <= 0) return;
  graph_.SetViewByScale(0, 0, clientWidth_, clientHeight_, viewCentre_, unitsPerPixel_);
  // Pixel rows count downwards, so the bottom left pixel gives the lower world corner and the top
  // right pixel the upper one. The braces below are filled as left, top, right, bottom, the same
  // order as in SetViewExtents.
  const CGePoint a = ToWorld(0, clientHeight_), b = ToWorld(clientWidth_, 0);
  extents_ = {a.x, b.y, b.x, a.y};
  Repaint();
}

void CDrawWndBase::Repaint() {
  if (onRepaint) onRepaint();
}

void CDrawWndBase::DrawAll(cairo_t* cr) {
  PaintPrimitives(graph_, cr, objects_);
  if (!rubber_.isNull()) {
    // The node preview is drawn at twice the symbol size. The halving after Draw must run under
    // the same condition, or the size would drift with each paint.
    if (tool_ == kAddNode) graph_.SetSymbolSize(2 * graph_.SymbolSize());
    rubber_->Draw(graph_);
    if (tool_ == kAddNode) graph_.SetSymbolSize(graph_.SymbolSize() / 2);
  }
  if (!rubberRect_.isNull()) rubberRect_->Draw(graph_);
  PaintReadout(cr, readout_, 100);
  // The cairo context belongs to this paint call, so graph_ must not hold on to it afterwards.
  graph_.SetContext(nullptr);
}

const CGeGraph* CDrawWndBase::RubberObject() const { return rubber_.get(); }

// ---- tools ------------------------------------------------------------------------------------------

void CDrawWndBase::EndRubber() {
  // Repaints only if there was a preview, so MouseMove can call this freely while the pointer is
  // out of range.
  if (!rubber_.isNull()) {
    rubber_ = nullptr;
    Repaint();
  }
}

void CDrawWndBase::CancelTool() {
  EndRubber();
  if (!rubberRect_.isNull()) {
    rubberRect_ = nullptr;
    Repaint();
  }
  // Each Begin method calls this first and sets its own tool afterwards; in the other order the
  // new tool would be lost here.
  tool_ = kPick;
  rubberActive_ = dragging_ = false;
  grabbed_ = 0;
}

void CDrawWndBase::BeginAddNode() {
  CancelTool();
  tool_ = kAddNode;
}

void CDrawWndBase::BeginAddPanelLine(bool on) {
  CancelTool();
  // Switching off, or asking on a canvas without panel lines, falls back to picking.
  tool_ = on && HasPanelLines() ? kAddPanelLine : kPick;
}

void CDrawWndBase::BeginAddApplicationLine(bool on) {
  CancelTool();
  tool_ = on && HasPanelLines() ? kAddApplicationLine : kPick;
}

void CDrawWndBase::BeginAddLoad(bool on) {
  CancelTool();
  tool_ = on ? kAddLoad : kPick;
}

void CDrawWndBase::BeginPan() {
  CancelTool();
  tool_ = kPan;
}

void CDrawWndBase::BeginZoomWindow() {
  CancelTool();
  tool_ = kZoomWindow;
}

void CDrawWndBase::BeginDynamicZoom() {
  CancelTool();
  tool_ = kDynamicZoom;
}

// ---- mouse --------------------------------------------------------------------------------------------

int CDrawWndBase::PickAt(CGePoint w) {
  // Every object under the point becomes selected, but only the id of the last one hit in map
  // order is returned.
  int last = 0;
  for (const auto& [id, o] : objects_) {
    if (o->HitTest(w, graph_)) {
      o->SetSelected(true);
      last = static_cast<int>(id);
    } else {
      o->SetSelected(false);
    }
  }
  Repaint();
  return last;
}

void CDrawWndBase::LeftDown(int px, int py) {
  const CGePoint w = ToWorld(px, py);
  switch (tool_) {
    case kPan:
      // Panning keeps its anchor in world units, while dynamic zoom below keeps it in pixels;
      // MouseMove reads anchor_ accordingly.
      anchor_ = w, dragging_ = true;
      return;
    case kDynamicZoom:
      anchor_ = {double(px), double(py)}, dragging_ = true;
      return;
    case kAddNode:
    case kAddLoad:
      // Nodes and loads are placed on release, so the press must not disturb the current
      // selection.
      return;
    case kAddPanelLine:
    case kAddApplicationLine:
      if (HasPanelLines()) return;
      break;
    default:
      break;
  }
  pickedId_ = PickAt(w);
  // Called with 0 too when the press hit nothing, so a listener can empty its display.
  if (onPick) onPick(pickedId_);
  // Nodes and loads can be dragged along the member in the pick tool.
  const CGeGraph* picked = Find(pickedId_);
  // Set to 0 for elements, lines and other tools, which keeps LeftUp from moving anything but a
  // node or a load.
  grabbed_ = tool_ == kPick && (CPoleSupport::Cast(picked) || CGeForce::Cast(picked)) ? pickedId_ : 0;
  grabX_ = px, grabY_ = py;
}

bool CDrawWndBase::NodeRange(double& lo, double& hi) const {
  GeBox box;
  for (const auto& [id, o] : objects_)
    if (const auto* s = CPoleSupport::Cast(o.get())) BoxExtend(box, s->Position());
  // Without nodes there is no range; lo and hi are left unset, so callers must test the result
  // before reading them.
  if (box.IsEmpty()) return false;
  lo = horizontal_ ? box.minX : box.minY, hi = horizontal_ ? box.maxX : box.maxY;
  return true;
}

// The sense of a load placed at w: on a mullion +1 right of the axis, on a transom −1 above it
// (the axis itself counts as right, and as above).
bool CDrawWndBase::LoadSign(CGePoint w, double& sign, double& height) const {
  GeBox box;
  for (const auto& [id, o] : objects_)
    if (const auto* s = CPoleSupport::Cast(o.get())) BoxExtend(box, s->Position());
  double lo, hi;
  // NodeRange has to come first, since lo and hi have no value until it succeeds.
  if (!NodeRange(lo, hi) || Along(w) < lo || Along(w) > hi) return false;
  if (horizontal_) {
    sign = w.y >= box.maxY ? -1 : 1;
    height = GeBoxWidth(box);
  } else {
    // With mullion nodes from (0, 0) to (0, 3.6), a point at (-0.2, 1) gives sign -1 and height
    // 3.6, the distance between the outermost nodes.
    sign = w.x >= box.minX ? 1 : -1;
    height = GeBoxHeight(box);
  }
  return true;
}

bool CDrawWndBase::SpanAt(CGePoint w, bool& first, double& edge, double& mirrorEdge) const {
  CGBox *a = leftSpan_.get(), *b = rightSpan_.get();
  // The spans do not exist until UpdatePanelSpans has run.
  if (!a || !b) return false;
  // Types 2 and 4 of a transom carry panel lines above the axis only.
  const bool firstAllowed = !horizontal_ || loadType_ == 1;
  // On a transom the first span is the lower side. A point lying in both spans counts as the first
  // where that side is allowed.
  first = firstAllowed && a->Contains(w);
  if (!first && !b->Contains(w)) return false;
  // With panels reaching from -1.2 to the axis and from the axis to 1.5, a point in the first
  // gives edge -1.2 and mirrorEdge 1.5; in the second the two change places.
  const double aEdge = Across(a->GetFirstPoint()), bEdge = Across(b->GetSecondPoint());
  edge = first ? aEdge : bEdge;
  mirrorEdge = first ? bEdge : aEdge;
  return true;
}

void CDrawWndBase::UpdateRubberLine(CGePoint w) {
  if (leftSpan_.isNull() || rightSpan_.isNull()) return;
  bool first;
  double edge, mirrorEdge;
  if (!SpanAt(w, first, edge, mirrorEdge)) {
    EndRubber();
    return;
  }
  const CGePoint start = At(edge, Along(w)), end = At(0, Along(w));
  // An existing preview is moved rather than rebuilt. Its class still fits the tool, because
  // changing tools goes through CancelTool, which drops the preview.
  if (auto* line = CGLine::Cast(rubber_.get())) {
    line->SetStartPoint(start);
    line->SetEndPoint(end);
  } else {
    CGLine* fresh = tool_ == kAddPanelLine ? new CGLine(start, end) : new CGForceLine(start, end);
    fresh->look.width = 2;
    fresh->SetSelected(true);
    rubber_ = fresh;
  }
  Repaint();
}

CGePoint CDrawWndBase::MouseAt(int px, int py) const {
  // What the mouse places or drags sits on a whole millimetre along the member, so a model
  // edited by hand holds the positions the engineer reads, not the pixel's binary fraction.
  const CGePoint w = ToWorld(px, py);
  // An along value of 1.23456 becomes 1235 mm and so 1.235; the across value stays as the pixel
  // gives it.
  return At(Across(w), std::round(Along(w) * 1000) / 1000);
}

void CDrawWndBase::MouseMove(int px, int py) {
  const CGePoint w = MouseAt(px, py);
  char text[64];
  std::snprintf(text, sizeof text, "%.3f,%.3f", w.x, w.y);
  readout_ = text;
  switch (tool_) {
    case kAddNode:
      // The ends are excluded, as in LeftUp, so no preview appears where a release would place
      // nothing.
      if (Along(w) > 0 && Along(w) < length_) {
        if (auto* node = CPoleSupport::Cast(rubber_.get())) {
          node->SetPosition(At(0, Along(w)));
        } else {
          auto* fresh = new CPoleSupport(At(0, Along(w)));
          fresh->symbolKind = -1;
          fresh->SetSelected(true);
          rubber_ = fresh;
        }
        Repaint();
      } else {
        EndRubber();
      }
      break;
    case kAddPanelLine:
    case kAddApplicationLine:
      UpdateRubberLine(w);
      break;
    case kAddLoad: {
      double sign, height;
      if (!LoadSign(w, sign, height)) {
        EndRubber();
        break;
      }
      // Built anew on each move, because the position and the sense are constructor arguments and
      // the sense flips when the pointer crosses the axis.
      CGeForce* fresh = NewLoad(Along(w), sign, height);
      fresh->SetSelected(true);
      rubber_ = fresh;
      Repaint();
      break;
    }
    case kPan:
      if (dragging_) {
        // If the grabbed point is at x = 2.0 and the pointer now reads 1.5, the window moves by
        // 0.5 and the pointer shows 2.0 again.
        const double dx = anchor_.x - w.x, dy = anchor_.y - w.y;
        extents_.minX += dx, extents_.maxX += dx, extents_.minY += dy, extents_.maxY += dy;
        graph_.SetWorldWindow(extents_);
        UpdateViewCentre();
        Repaint();
        // Must be read after SetWorldWindow: the same pixel now stands for a different world point
        // than w.
        anchor_ = ToWorld(px, py);
      }
      break;
    case kZoomWindow:
      // True between the two releases that set the corners; no button needs to be held down
      // meanwhile.
      if (rubberActive_) {
        if (rubberRect_.isNull()) {
          rubberRect_ = new CGBox(anchor_, w);
          rubberRect_->colour = GeRgb(160, 160, 160);
        } else {
          rubberRect_->SetCorner2(w);
        }
        Repaint();
      }
      break;
    case kDynamicZoom:
      if (dragging_) {
        ZoomStep(px - int(anchor_.x), py - int(anchor_.y));
        // Moving the anchor along makes the next step count only the pixels travelled since this
        // one.
        anchor_ = {double(px), double(py)};
      }
      break;
    default:
      break;
  }
}

void CDrawWndBase::LeftUp(int px, int py) {
  const CGePoint w = MouseAt(px, py);
  dragging_ = false;
  switch (tool_) {
    case kAddNode:
      EndRubber();
      // Back to picking before the placement, so the tool serves for one node, whether or not the
      // release was within the member.
      tool_ = kPick;
      if (Along(w) > 0 && Along(w) < length_) PlaceNode(Along(w));
      break;
    case kAddPanelLine:
    case kAddApplicationLine: {
      // Read before tool_ is reset, as the choice between the two line kinds would be lost after
      // that.
      const bool application = tool_ == kAddApplicationLine;
      EndRubber();
      tool_ = kPick;
      PlaceLine(w, application);
      break;
    }
    case kAddLoad: {
      EndRubber();
      tool_ = kPick;
      double sign, height;
      if (LoadSign(w, sign, height)) {
        Bind(NewLoad(Along(w), sign, height));
        Repaint();
      }
      break;
    }
    case kZoomWindow:
      // The first release sets one corner and the second zooms. The tool stays on, so another
      // window can follow directly.
      if (!rubberActive_) {
        anchor_ = w;
        rubberActive_ = true;
      } else {
        rubberRect_ = nullptr;
        rubberActive_ = false;
        ZoomToRect(anchor_, w);
      }
      break;
    case kPick:
      // A press and release on the same pixel is a pick, not a drag.
      if (grabbed_ && (std::abs(px - grabX_) > 1 || std::abs(py - grabY_) > 1)) {
        // Reached from a movement of 2 pixels in x or y; a shift of 1 pixel still counts as a
        // pick.
        if (CPoleSupport::Cast(Find(grabbed_)))
          MoveNode(grabbed_, Along(w));
        else
          MoveLoad(grabbed_, Along(w));
      }
      grabbed_ = 0;
      break;
    default:
      break;
  }
}

CGeForce* CDrawWndBase::NewLoad(double along, double sign, double height) const {
  // Serves both the preview and the final load, so the two agree. The caller must hand the new
  // object to rubber_ or Bind.
  return new CGeForce({0, 0}, At(0, height), along, 4, sign, kLoadColour, kLoadSelectedColour);
}

void CDrawWndBase::Refuse(std::string message) {
  // Stored before the callback, so a listener may also read it from message_.
  message_ = std::move(message);
  if (onMessage) onMessage(message_);
}

void CDrawWndBase::PlaceNode(double y) {
  // The whole map is checked before anything is created, so a refusal changes nothing.
  for (const auto& [id, o] : objects_) {
    const auto* s = CPoleSupport::Cast(o.get());
    if (s && std::fabs(Along(s->Position()) - y) <= kSamePoint) {
      Refuse("两个节点不能位于同一点");
      return;
    }
  }
  message_.clear();
  auto* node = new CPoleSupport(At(0, y));
  // The new node is held across the member: in Y on a transom, in X on a mullion.
  if (horizontal_)
    node->SetSupport(0, 1, 0, 3);
  else
    node->SetSupport(1, 0, 0, 0);
  node->SetName(MakeUniqueName("N"));
  // Bound before the upper element is named, since MakeUniqueName looks only at bound objects and
  // both names use the same prefix.
  Bind(node);
  for (const auto& [id, o] : objects_) {
    auto* e = CXBeamElement::Cast(o.get());
    // Expects elements to run from the lower to the higher position. For y = 1.2 an element from 0
    // to 3.6 is cut into 0 to 1.2 and 1.2 to 3.6.
    if (!e || !(Along(e->GetStartPoint()) < y && y <= Along(e->GetEndPoint()))) continue;
    // Takes over the old end support, so it must be created before e is shortened to the new node.
    auto* upper = new CXBeamElement(node, e->GetEndSupport());
    upper->SetName(MakeUniqueName("N"));
    // The old code is read here because both parts are derived from it and e's is overwritten
    // below.
    const SplitConditions parts = SplitEndCondition(e->GetEndCondition());
    upper->SetEndCondition(parts.upper);
    e->SetEndCondition(parts.lower);
    e->SetEndSupport(node);
    Bind(upper);
    // Bind has just added to the map being walked; leaving at once keeps the new upper part from
    // being looked at.
    break;
  }
  Repaint();
}

void CDrawWndBase::PlaceLine(CGePoint w, bool application) {
  bool first;
  double edge, mirrorEdge;
  // A release outside the panel areas ends the tool without placing a line or giving a message.
  if (!SpanAt(w, first, edge, mirrorEdge)) return;
  // The line runs from the outer edge e to the axis point a; m is the outer edge on the opposite
  // side.
  const CGePoint e = At(edge, Along(w)), a = At(0, Along(w)), m = At(mirrorEdge, Along(w));
  CGLine* line;
  CGLine* mirror = nullptr;
  if (application) {
    auto* f = new CGForceLine(e, a);
    f->look.width = 1;
    if (Mirrors()) mirror = f->Clone();
    line = f;
  } else {
    auto* b = new CGBoardLine(e, a);
    b->look.width = 2;
    if (Mirrors()) mirror = b->Clone();
    line = b;
  }
  Bind(line);
  if (mirror) {
    // Only the outer end moves across, so both lines share the end point on the axis. DeleteObject
    // and MoveMirrorLine find the partner by that end.
    mirror->SetStartPoint(m);
    Bind(mirror);
  }
  Repaint();
}

// ---- model state --------------------------------------------------------------------------------------

void CDrawWndBase::SetConcentrated(bool on) {
  if (on == concentrated_) return;
  concentrated_ = on;
  // Switching on leaves the objects alone; switching off takes the panel figure away.
  if (on) return;
  RemovePanelFigure();
  Repaint();
}

void CDrawWndBase::RemovePanelFigure() {
  for (auto it = objects_.begin(); it != objects_.end();)
    it = IsPanelFigure(it->second.get()) ? objects_.erase(it) : std::next(it);
  // The picked object may have been part of the figure just erased.
  if (!Find(pickedId_)) pickedId_ = 0;
}

void CDrawWndBaseH::SetLoadType(int type) {
  if (type == loadType_) return;
  loadType_ = type;
  // SpanAt allows different sides for different load types, so lines drawn for the old type are
  // dropped. Unlike SetConcentrated, this does not repaint.
  RemovePanelFigure();
}

void CDrawWndBase::UpdatePanelSpans(GeBox& out) {
  // Both boxes start at the origin, and a corner whose outer line is missing stays there.
  leftSpan_ = new CGBox({}, {});
  rightSpan_ = new CGBox({}, {});
  bool found = false;
  for (const auto& [id, o] : objects_) {
    const auto* line = CGOuterBoardLine::Cast(o.get());
    if (!line) continue;
    found = true;
    const CGePoint s = line->GetStartPoint(), e = line->GetEndPoint();
    if (horizontal_) {
      // Lower side: the line starts below the axis; the left end line sets the first corner.
      if (s.y < e.y) {
        if (s.x <= 0) leftSpan_->SetCorner1(s);
        else leftSpan_->SetCorner2(e);
      } else {
        if (s.x <= 0) rightSpan_->SetCorner1(e);
        else rightSpan_->SetCorner2(s);
      }
    } else if (s.x <= e.x) {
      // Left lines from (-1.2, 0) to (0, 0) and from (-1.2, 3.6) to (0, 3.6) give corners (-1.2,
      // 0) and (0, 3.6): the outer start of the bottom line and the axis end of the top one.
      if (s.y > 0) leftSpan_->SetCorner2(e);
      else leftSpan_->SetCorner1(s);
    } else {
      if (s.y > 0) rightSpan_->SetCorner2(s);
      else rightSpan_->SetCorner1(e);
    }
  }
  // Without outer lines out keeps the caller's value, while the spans have already been reset to
  // empty boxes.
  if (!found) return;
  out = GeBox{};
  for (const CGBox* span : {leftSpan_.get(), rightSpan_.get()}) {
    BoxExtend(out, span->GetFirstPoint());
    BoxExtend(out, span->GetSecondPoint());
  }
}

void CDrawWndBase::MoveMirrorLine(long id, double newY, double oldY, int side, const char* className) {
  for (const auto& [key, o] : objects_) {
    if (key == id || !o->isKindOf(className)) continue;
    auto* line = CGLine::Cast(o.get());
    // Exact comparison works because the two lines of a pair are given the same value. The caller
    // has already moved its own line, so oldY is where the partner still stands.
    if (!line || Along(line->GetEndPoint()) != oldY) continue;
    const double from = Across(line->GetStartPoint()), to = Across(line->GetEndPoint());
    // Side 1 looks for a partner running towards higher across values, side 0 for one running
    // towards lower values.
    if ((side == 1 && !(from < to)) || (side == 0 && !(from > to))) continue;
    line->SetStartPoint(At(from, newY));
    line->SetEndPoint(At(to, newY));
    return;
  }
}

std::string CDrawWndBase::MakeUniqueName(const std::string& prefix) const {
  // With 7 objects and prefix "N" the first try is N7, then N8 and so on; the loop ends because
  // the taken names are finite.
  for (std::size_t n = objects_.size();; ++n) {
    const std::string candidate = prefix + std::to_string(n);
    const bool taken = std::any_of(objects_.begin(), objects_.end(),
                                   [&](const auto& entry) { return entry.second->GetName() == candidate; });
    if (!taken) return candidate;
  }
}

bool CDrawWndBase::IsOfClass(long id, const char* className) const {
  const CGeGraph* o = Find(id);
  return o && o->isKindOf(className);
}

bool CDrawWndBase::CanDeleteNode(long id) const {
  const auto* s = CPoleSupport::Cast(Find(id));
  std::vector<CXBeamElement*> elements;
  // Two elements mean an inner joint, whose neighbours can be merged; an end node has fewer.
  return s && s->GetElements(elements) == 2;
}

void CDrawWndBase::DeleteObject(long id) {
  EndRubber();
  if (id == pickedId_) pickedId_ = 0;
  CGeGraph* o = Find(id);
  if (!o) return;
  if (auto* node = CPoleSupport::Cast(o)) {
    std::vector<CXBeamElement*> two;
    if (node->GetElements(two) != 2) return;
    // Puts the element that ends at the node first. For 1.2 to 3.6 and 0 to 1.2 the two are
    // swapped, and the first is then stretched to 0 to 3.6.
    if (two[0]->GetStartSupport() == two[1]->GetEndSupport()) std::swap(two[0], two[1]);
    two[0]->SetEndSupport(two[1]->GetEndSupport());
    // Its end support has been passed on by now, and neither remaining step needs this element
    // again.
    Remove(two[1]->GetID());
  } else if (!CGeForce::Cast(o) && Mirrors()) {
    const auto* line = CGLine::Cast(o);
    // The partner must be a line of the same kind with the same end point on the axis, which is
    // how PlaceLine creates a pair.
    const char* partnerClass = CGForceLine::Cast(o) ? "CGForceLine" : CGBoardLine::Cast(o) ? "CGBoardLine" : nullptr;
    if (line && partnerClass) {
      for (const auto& [key, other] : objects_) {
        const auto* otherLine = CGLine::Cast(other.get());
        if (key != id && other->isKindOf(partnerClass) && otherLine &&
            !GePointDiffers(otherLine->GetEndPoint(), line->GetEndPoint())) {
          Remove(key);
          // Needed after Remove: the erased entry is the one the loop stands on.
          break;
        }
      }
    }
  }
  Remove(id);
  if (onPick) onPick(pickedId_);
  Repaint();
}

std::string CDrawWndBase::MoveNode(long id, double y) {
  auto* node = CPoleSupport::Cast(Find(id));
  if (!node) return {};
  const double from = Along(node->Position());
  std::string refusal;
  std::vector<CXBeamElement*> elements;
  // End nodes are fixed because the member's length depends on them.
  if (node->GetElements(elements) < 2 || from <= 0 || from >= length_) {
    refusal = "杆件的端节点不能移动";
  } else if (!(y > 0 && y < length_)) {
    refusal = "节点不能移出杆件（应在 0 与 " + CXPoleDataIOInfo::FormatNumber(length_) + " m 之间）";
  } else {
    for (const auto& [key, o] : objects_) {
      const auto* other = CPoleSupport::Cast(o.get());
      if (!other || key == id) continue;
      const double oy = Along(other->Position());
      if (std::fabs(oy - y) <= kSamePoint) {
        refusal = "两个节点不能位于同一点";
        break;
      }
      // A node passing a neighbour would leave two elements lying over each other.
      if ((oy - from) * (oy - y) < 0) {
        // From 1.0 past a neighbour at 2.0 to 2.5 gives 1.0 * -0.5, below zero, so it is refused;
        // stopping at 1.5 gives 1.0 * 0.5 and passes.
        refusal = "节点不能越过相邻节点";
        break;
      }
    }
  }
  // The checks above only gather the reason, so the node has not been touched yet.
  if (!refusal.empty()) {
    Refuse(refusal);
    return refusal;
  }
  message_.clear();
  node->SetPosition(At(Across(node->Position()), y));
  Repaint();
  return {};
}

std::string CDrawWndBase::MoveLoad(long id, double y) {
  auto* load = CGeForce::Cast(Find(id));
  if (!load) return {};
  double lo, hi;
  // Unlike a node, a load may sit exactly on either end of the range.
  if (!NodeRange(lo, hi) || y < lo || y > hi) {
    Refuse("荷载不能移出杆件");
    return message_;
  }
  message_.clear();
  load->SetPosition(y);
  Repaint();
  return {};
}

// ---- view ----------------------------------------------------------------------------------------------

void CDrawWndBase::SetViewExtents(CGePoint min, CGePoint max) { extents_ = {min.x, max.y, max.x, min.y}; }

void CDrawWndBase::UpdateViewCentre() {
  // Call this after SetWorldWindow, as the scale comes from graph_. InitView rebuilds the view
  // from these two values when the window size changes.
  unitsPerPixel_ = 1 / graph_.UniformScale();
  viewCentre_ = {(extents_.minX + extents_.maxX) / 2, (extents_.minY + extents_.maxY) / 2};
}

void CDrawWndBase::GetExtents(GeBox& out) const {
  out = MarginedExtents(objects_, [](const CGeGraph& o) {
    return CGVOuterBoardLine::Cast(&o) || CGVCenterPoleLine::Cast(&o);
  });
}

void CDrawWndBase::ZoomToRect(CGePoint p, CGePoint q) {
  if (!FitRectangle(graph_, clientWidth_, clientHeight_, p, q, extents_)) return;
  UpdateViewCentre();
  Repaint();
}

void CDrawWndBase::ZoomAll() {
  if (objects_.empty()) return;
  // Relies on the order of the enumerators: tools before kPan are resumed after the zoom, view
  // tools are not. Must precede CancelTool, which resets tool_.
  savedTool_ = tool_ < kPan ? tool_ : kPick;
  CancelTool();
  GeBox box;
  GetExtents(box);
  if (!box.IsEmpty()) ZoomToRect({box.minX, box.minY}, {box.maxX, box.maxY});
  tool_ = savedTool_;
}

void CDrawWndBase::ZoomStep(int, int dy) {
  // Sideways movement is ignored, so a purely horizontal drag costs no repaint.
  if (dy == 0) return;
  extents_ = DynamicZoomWindow(extents_, dy);
  graph_.SetWorldWindow(extents_);
  UpdateViewCentre();
  Repaint();
}
