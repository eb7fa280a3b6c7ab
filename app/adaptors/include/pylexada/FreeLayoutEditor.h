#pragma once
// The free bolt layout editor and its quick layout dialog, headless. The editor's working state is
// its plate canvas: the plate box, one bolt circle per anchor with its two shear flags, and the
// two resultant force symbols; a window binds the canvas and forwards button presses.
#include <infobridge/PropList.h>
#include <pylexedit/PlateCanvas.h>

#include <functional>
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
  // The edits in the dialog's order, the label of each, and the unit shown after its edit (the
  // spacings' mm; empty for the counts).
  static const std::vector<int>& Edits();
  static std::string Label(int id);
  static std::string Unit(int id);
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

class CCommonBoltLayoutPropList : public CQUNPPropList {
 public:
  enum : std::uintptr_t { kForceX = 101, kBoltX = 103, kBoltY = 104, kBoltVX = 105, kBoltVY = 106, kForceY = 108 };
  // The primitive whose values are shown, 0 for none.
  long Shown() const { return shown_; }

 protected:
  bool ValidateItemData(CQUNPProp& item) override;
  void OnPropertyChanged(CQUNPProp& item) override;

 private:
  friend class CDlg_CommonBoltLayoutInfo;
  CDlg_CommonBoltLayoutInfo* dialog_ = nullptr;
  long shown_ = 0;
};

class CDlg_CommonBoltLayoutInfo {
 public:
  // The tool bar's commands.
  enum { kPan = 32936, kZoomWindow = 32937, kDynamicZoom = 32938, kZoomAll = 32939 };
  static constexpr double kBoltRadius = 5;

  // The editor's copy of the layout: anchors with their shear flags, and the two force points.
  struct XBoltLayoutData {
    std::vector<CGePoint> points;
    std::vector<int> vx, vy;
    CGePoint axial, shear;
  };

  explicit CDlg_CommonBoltLayoutInfo(QUNCommonBoltLayout* layout);
  explicit CDlg_CommonBoltLayoutInfo(QUNChmABoltLayout* layout);
  CDlg_CommonBoltLayoutInfo(const CDlg_CommonBoltLayoutInfo&) = delete;
  CDlg_CommonBoltLayoutInfo& operator=(const CDlg_CommonBoltLayoutInfo&) = delete;

  // Builds the canvas from the copy and shows it whole.
  void OnInitDialog();
  // Collects the canvas into the layout and republishes it; false (nothing written) while OK is
  // disabled.
  bool OnOK();

  double PlateLength() const { return length_; }
  double PlateWidth() const { return width_; }
  const XBoltLayoutData& Data() const { return data_; }
  // The plate canvas: the working state from opening to OK.
  ::CDrawAlboardWnd& Canvas() { return canvas_; }
  const ::CDrawAlboardWnd& Canvas() const { return canvas_; }
  CCommonBoltLayoutPropList& PropList() { return list_; }
  long Selected() const { return canvas_.SelectedId(); }

  // "增加(&A)": the next click on the plate adds an anchor taking shear both ways.
  void BeginAddBolt() { canvas_.BeginAddBolt(1); }
  bool IsAdding() const { return canvas_.GetMode() == ::CDrawAlboardWnd::kAddBolt; }
  // "删除(&D)": removes the selected anchor; the plate and the force points stay.
  void OnDelete();
  bool CanDelete() const;
  // "快速布置(&K)": runs the quick dialog through the runner (true on OK) and lays the grid out.
  bool OnQuickLayout(const std::function<bool(CDlg_BoltQuickParam&)>& run);
  // The plate, the two force points and at least two anchors.
  bool CanOK() const;

  // A tool bar command: pan, zoom to a window, dynamic zoom, or everything shown (which also ends
  // the add mode). All four are enabled while the canvas holds a primitive.
  void OnViewTool(int command);
  void ZoomAll() { canvas_.ZoomAll(); }
  bool CanZoom() const { return !canvas_.Objects().empty(); }

  // The square view window around the plate: lower-left and upper-right corners.
  struct Window { double x0, y0, x1, y1; };
  Window ViewWindow() const;

 private:
  friend class CCommonBoltLayoutPropList;
  void BuildCanvas();
  void ShowAll();
  void FillPropList(long id);
  void CollectFromCanvas();
  template <class Layout>
  void Write(Layout& layout) const;

  QUNCommonBoltLayout* common_ = nullptr;
  QUNChmABoltLayout* chemical_ = nullptr;
  double length_ = 0, width_ = 0;
  XBoltLayoutData data_;
  ::CDrawAlboardWnd canvas_;
  CCommonBoltLayoutPropList list_;
};

}  // namespace pylex::adaptors
