#pragma once
// The calculation model of a vertical member (a mullion) as an editable picture: support nodes on
// the axis x = 0 from y = 0 to y = L, the elements between them, concentrated loads and, in a
// concentrated-load model, the panel lines through which the glass beside the mullion hands its
// load over. This class holds all the logic (tools, picking, zoom, edits) and draws through a
// cairo context; a window only forwards its mouse events in client pixels and paints.
#include "pylexedit/ModelObjects.h"

#include <basekit/CXPointer.h>

#include <functional>
#include <map>
#include <string>

class CDrawWndBase {
 public:
  enum Tool { kPick = 0, kAddNode, kAddPanelLine, kAddApplicationLine, kAddLoad, kPan, kZoomWindow, kDynamicZoom };
  // Objects by id; iteration in id order, which is creation order.
  using ObjectMap = std::map<long, CXPointer<CGeGraph>>;

  CDrawWndBase();
  virtual ~CDrawWndBase();
  CDrawWndBase(const CDrawWndBase&) = delete;
  CDrawWndBase& operator=(const CDrawWndBase&) = delete;

  // ---- objects ----
  const ObjectMap& Objects() const { return objects_; }
  // Takes ownership and binds the object under its id; answers the id.
  long Bind(CGeGraph* object);
  CGeGraph* Find(long id) const;
  // Releases elements before the nodes they name.
  void Clear();
  void Remove(long id);

  // ---- window ----
  // The client area in pixels; sets up the view around the current centre and scale.
  void SetClientSize(int width, int height);
  void InitView();
  // Paints the whole canvas: black background, unselected objects, selected ones on top, the
  // object following the mouse, and the coordinate read-out.
  void DrawAll(cairo_t* cr);
  CWndGraph& Graph() { return graph_; }
  const CWndGraph& Graph() const { return graph_; }

  // ---- tools ----
  void BeginAddNode();
  void BeginAddPanelLine(bool on);
  void BeginAddApplicationLine(bool on);
  void BeginAddLoad(bool on);
  void BeginPan();
  void BeginZoomWindow();
  void BeginDynamicZoom();
  void CancelTool();
  int CurrentTool() const { return tool_; }

  // ---- mouse, in client pixels ----
  void LeftDown(int px, int py);
  void MouseMove(int px, int py);
  void LeftUp(int px, int py);
  void RightDown() { CancelTool(); }
  // "x,y" of the cursor in metres, three decimals.
  const std::string& CoordinateText() const { return readout_; }
  const CGeGraph* RubberObject() const;

  // ---- model state ----
  void SetLength(double length) { length_ = length; }
  double GetLength() const { return length_; }
  void SetSymmetric(bool on) { symmetric_ = on; }
  bool IsSymmetric() const { return symmetric_; }
  bool IsConcentrated() const { return concentrated_; }
  bool IsHorizontal() const { return horizontal_; }
  // Whether panel and application lines exist in the current load type.
  bool HasPanelLines() const { return horizontal_ ? loadType_ > 0 && loadType_ != 3 : concentrated_; }
  void SetConcentrated(bool on);
  CGBox* GetPanelSpan(bool left) const { return left ? leftSpan_.get() : rightSpan_.get(); }
  void UpdatePanelSpans(GeBox& out);
  void MoveMirrorLine(long id, double newY, double oldY, int side, const char* className);
  std::string MakeUniqueName(const std::string& prefix) const;
  bool IsOfClass(long id, const char* className) const;
  bool CanDeleteNode(long id) const;
  void DeleteObject(long id);
  int PickedId() const { return pickedId_; }
  int PickAt(CGePoint w);

  // Moves an inner node along the axis. Answers "" when done, else why the move is refused (the
  // model is then unchanged): a node must stay strictly inside the member, keep its place between
  // its neighbours and never land on another node; the end nodes stay where the member ends.
  std::string MoveNode(long id, double y);
  // Moves a load along the member; refused outside the nodes' range.
  std::string MoveLoad(long id, double y);
  // The last refusal of a mouse edit ("" when the last edit went through).
  const std::string& LastMessage() const { return message_; }

  // ---- view ----
  void SetViewExtents(CGePoint min, CGePoint max);
  void UpdateViewCentre();
  void GetExtents(GeBox& out) const;
  const GeBox& ViewExtents() const { return extents_; }
  void ZoomToRect(CGePoint p, CGePoint q);
  void ZoomAll();
  void ZoomStep(int dx, int dy);

  // The window's hooks: a pick to report to the editor (the picked id, 0 for none), a repaint,
  // and a refused edit's message to show.
  std::function<void(int)> onPick;
  std::function<void()> onRepaint;
  std::function<void(const std::string&)> onMessage;

 protected:
  // The horizontal twin runs its member along x from 0 to L, its glass below and above.
  explicit CDrawWndBase(bool horizontal);
  bool horizontal_ = false;
  int loadType_ = 1;
  // Removes panel, application and outermost lines, panel edges and axis extensions.
  void RemovePanelFigure();
  // The load the add-load tool places at |along|; |sign| is +1 right of (below) the axis and -1
  // left of (above) it, |height| the member's extent the load is drawn against.
  virtual CGeForce* NewLoad(double along, double sign, double height) const;

 private:
  double Along(CGePoint p) const { return horizontal_ ? p.x : p.y; }
  double Across(CGePoint p) const { return horizontal_ ? p.y : p.x; }
  CGePoint At(double across, double along) const {
    return horizontal_ ? CGePoint{along, across} : CGePoint{across, along};
  }
  // Whether a line placed in the span beside the axis gets its mirror image on the other side.
  bool Mirrors() const { return symmetric_ && (!horizontal_ || loadType_ == 1); }
  // The span holding w (first: left or lower; second: right or upper), and its edge across.
  bool SpanAt(CGePoint w, bool& first, double& edge, double& mirrorEdge) const;
  CGePoint ToWorld(int px, int py) const { return graph_.ScreenToWorld(px, py); }
  CGePoint MouseAt(int px, int py) const;
  void Repaint();
  void Refuse(std::string message);
  void EndRubber();
  void PlaceNode(double y);
  void PlaceLine(CGePoint w, bool application);
  bool LoadSign(CGePoint w, double& sign, double& height) const;
  void UpdateRubberLine(CGePoint w);
  bool NodeRange(double& lo, double& hi) const;

  CWndGraph graph_;
  ObjectMap objects_;
  bool rubberActive_ = false, dragging_ = false;
  double unitsPerPixel_ = 1;
  CGePoint viewCentre_, anchor_;
  CXPointer<CGBox> rubberRect_;
  int tool_ = kPick, savedTool_ = kPick;
  bool concentrated_ = false, symmetric_ = true;
  int pickedId_ = 0;
  double length_ = 0;
  CXPointer<CGBox> leftSpan_, rightSpan_;
  GeBox extents_{0, 0, 0, 0};
  CXPointer<CGeGraph> rubber_;  // the node, line or load following the mouse in the add tools
  int clientWidth_ = 0, clientHeight_ = 0;
  std::string readout_, message_;
  // A node or load grabbed in the pick tool, and the pixel where it was grabbed.
  long grabbed_ = 0;
  int grabX_ = 0, grabY_ = 0;
};

// The transom's canvas: the member along x, supports free in x and fixed in y, the glass below
// (−lower height … 0) and above (0 … upper height), and a load type in place of the
// concentrated-load switch: 0 uniform and 3 triangular have no panel lines, 1 concentrated has
// them on both sides, 2 and 4 (gravity as concentrated loads) only above the axis.
class CDrawWndBaseH : public CDrawWndBase {
 public:
  CDrawWndBaseH() : CDrawWndBase(true) {}
  // A change of type removes the whole panel figure, whatever the two types.
  void SetLoadType(int type);
  int GetLoadType() const { return loadType_; }
};
