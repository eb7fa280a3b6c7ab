#pragma once
// The free bolt layout editor and its quick layout dialog, headless. The editor's working state is
// its canvas: the plate, one circle per anchor with its two shear flags, and the two resultant
// force points; a window draws Primitives() and forwards clicks and button presses.
#include <infobridge/PropList.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QUNCommonBoltLayout;
class QUNChmABoltLayout;

namespace pylex::adaptors {

// "锚栓快速布置参数信息": a regular grid centred on the plate.
class CDlg_BoltQuickParam {
 public:
  enum { kRows = 1002, kCols = 1003, kRowDist = 1145, kColDist = 1147 };
  struct Params {
    int cols = 2, rows = 2;
    double rowDist = 100, colDist = 100;
    double length = 0, width = 0;
  };
  CDlg_BoltQuickParam(double length, double width) { p_.length = length, p_.width = width; }
  // "底板长%gmm,宽%gmm".
  std::string PlateText() const;
  // The text an edit shows at opening.
  std::string EditText(int id) const;
  // Reads an edit as the live check does: text that is no number reads as 0.
  void SetEditText(int id, const std::string& text);
  // Whether OK is enabled: spacings above 10, the grid inside the plate, no count of zero.
  bool IsValid() const;
  const Params& GetParams() const { return p_; }

 private:
  Params p_;
};

class CDlg_CommonBoltLayoutInfo;

// The plate canvas's view: the world window the panel shows (plate millimetres, Y upwards) and what
// a drag of the mouse does in the tool bar's modes. The window is drawn centred in the panel at
// the one scale that fits it whole.
class CDrawAlboardView {
 public:
  enum Mode { kSelect = 0, kPan = 5, kZoomWindow = 6, kZoomDynamic = 7, kAddBolt = 8 };
  struct Box {
    double x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // lower-left and upper-right corners
  };
  struct Band {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // panel pixels
  };

  void SetPanelSize(int width, int height);
  int PanelWidth() const { return width_; }
  int PanelHeight() const { return height_; }
  void SetViewExtents(const Box& window) { window_ = window; }
  const Box& View() const { return window_; }
  double Scale() const;  // pixels per millimetre
  void ToWorld(double px, double py, double& x, double& y) const;
  void ToPanel(double x, double y, double& px, double& py) const;

  int GetMode() const { return mode_; }
  // A tool bar mode (5 pan, 6 zoom to a window, 7 dynamic zoom) or the add mode; any rubber band
  // and drag in progress end.
  void SetMode(int mode);
  // Fits the extents, with a margin of 5 % of their larger span, into the panel; the pan, zoom
  // and add modes return to selection. An empty box (x1 < x0) changes nothing.
  void ZoomAll(const Box& extents);

  // A drag in the pan and zoom modes, in panel pixels: pan keeps the grabbed point under the
  // cursor; a window zoom shows the band when the button is let go (a band of under 3 pixels
  // either way is taken for a slip and changes nothing); dynamic zoom doubles the scale for
  // every half panel height dragged upwards and halves it downwards, about the window's centre.
  // BeginDrag is false in the modes that take clicks instead.
  bool BeginDrag(int px, int py);
  void DragTo(int px, int py);
  void EndDrag(int px, int py);
  bool IsDragging() const { return dragging_; }
  // The window zoom's band while it is drawn.
  bool HasRubberBand() const { return dragging_ && mode_ == kZoomWindow; }
  const Band& RubberBand() const { return band_; }
  void EndRubberBand() { dragging_ = false; }

 private:
  int width_ = 400, height_ = 400;
  Box window_;
  Box start_;  // the window when the drag began
  Band band_;
  int mode_ = kSelect;
  bool dragging_ = false;
};

class CCommonBoltLayoutPropList : public CQUNPPropList {
 public:
  enum : std::uintptr_t { kForceX = 101, kBoltX = 103, kBoltY = 104, kBoltVX = 105, kBoltVY = 106, kForceY = 108 };
  int Shown() const { return shown_; }

 protected:
  bool ValidateItemData(CQUNPProp& item) override;
  void OnPropertyChanged(CQUNPProp& item) override;

 private:
  friend class CDlg_CommonBoltLayoutInfo;
  CDlg_CommonBoltLayoutInfo* dialog_ = nullptr;
  int shown_ = 0;  // the primitive whose values are shown
};

class CDlg_CommonBoltLayoutInfo {
 public:
  struct Primitive {
    enum Kind { kPlate, kBolt, kForce } kind = kBolt;
    double x = 0, y = 0;         // bolt centre or force point; the plate's far corner
    bool vx = true, vy = true;   // a bolt's shear flags
    bool axial = false;          // a force point: the axial (true) or the shear resultant
  };
  static constexpr double kBoltRadius = 5;

  explicit CDlg_CommonBoltLayoutInfo(QUNCommonBoltLayout* layout);
  explicit CDlg_CommonBoltLayoutInfo(QUNChmABoltLayout* layout);

  void OnInitDialog();
  // Writes the canvas into the layout and republishes it; false (nothing written) while OK is
  // disabled.
  bool OnOK();

  double PlateLength() const { return length_; }
  double PlateWidth() const { return width_; }
  const std::map<int, Primitive>& Primitives() const { return primitives_; }
  CCommonBoltLayoutPropList& PropList() { return list_; }
  int Selected() const { return selected_; }

  // A selecting click at a plate point: the anchor or force point under it, else the plate when
  // inside it, else nothing (0). The list shows the selection.
  int Click(double x, double y);
  // "增加(&A)": the next click on the plate adds an anchor with both flags; a click off the plate
  // adds nothing (anchors stay on the plate) and leaves the add mode.
  void BeginAddBolt() { view_.SetMode(CDrawAlboardView::kAddBolt); }
  bool IsAdding() const { return view_.GetMode() == CDrawAlboardView::kAddBolt; }
  // "删除(&D)": removes the selected anchor.
  void OnDelete();
  bool CanDelete() const;
  // "快速布置(&K)": runs the quick dialog through the runner (true on OK) and lays the grid out.
  bool OnQuickLayout(const std::function<bool(CDlg_BoltQuickParam&)>& run);
  bool CanOK() const { return primitives_.size() >= 5; }

  // The tool bar: pan, zoom to a window, dynamic zoom (modes 5 to 7), and the view of everything.
  // All four are enabled while the canvas holds a primitive.
  void SetViewMode(int mode) { view_.SetMode(mode); }
  void ZoomAll();
  bool CanZoom() const { return !primitives_.empty(); }
  CDrawAlboardView& View() { return view_; }
  const CDrawAlboardView& View() const { return view_; }

  // The square view window around the plate: lower-left and upper-right corners.
  struct Window { double x0, y0, x1, y1; };
  Window ViewWindow() const;

  std::function<void()> onRedraw;

 private:
  friend class CCommonBoltLayoutPropList;
  void Build();
  int Add(const Primitive& p);
  void FillPropList(int id);
  void Redraw() { if (onRedraw) onRedraw(); }
  bool OnPlate(double x, double y) const { return x >= 0 && x <= length_ && y >= 0 && y <= width_; }
  template <class Layout>
  void Write(Layout& layout);

  QUNCommonBoltLayout* common_ = nullptr;
  QUNChmABoltLayout* chemical_ = nullptr;
  double length_ = 0, width_ = 0;
  // The copy of the layout: anchors with flags, axial and shear force points.
  std::vector<Primitive> bolts_;
  double nx_ = 0, ny_ = 0, vx_ = 0, vy_ = 0;
  std::map<int, Primitive> primitives_;
  int nextId_ = 1;
  int selected_ = 0;
  CDrawAlboardView view_;
  CCommonBoltLayoutPropList list_;
};

}  // namespace pylex::adaptors
