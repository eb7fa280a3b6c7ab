#pragma once
// The wx windows of the anchor dialogs: each shows its headless controller and leaves every rule
// to it.
#include <pylexada/AnchorItems.h>
#include <pylexada/BoltLayoutDialog.h>
#include <pylexedit/BoltCanvas.h>

#include <wx/dialog.h>
#include <wx/panel.h>

class CQUNPPropGrid;

namespace pylex::adaptors {

// The bolt canvas: the bolt grid picture of the layout's plate and grid (red plate, white bolt
// markers on black), fitted to the panel and rebuilt from the layout at every paint.
class CBoltDrawWnd : public wxPanel {
 public:
  CBoltDrawWnd(wxWindow* parent, const CDlg_BoltLayoutInfo& model);
  const ::CBoltDrawWnd& Picture() const { return picture_; }

 private:
  void OnPaint(wxPaintEvent&);
  const CDlg_BoltLayoutInfo& model_;
  ::CBoltDrawWnd picture_;
};

// "螺栓排布设置对话框": the canvas on the left, the seven values on the right; OK writes the layout.
class CBoltLayoutDialogWx : public wxDialog {
 public:
  CBoltLayoutDialogWx(wxWindow* parent, CDlg_BoltLayoutInfo& model);
  ~CBoltLayoutDialogWx() override;
  CBoltDrawWnd* Canvas() { return canvas_; }
  CQUNPPropGrid* Grid() { return grid_; }

 private:
  CDlg_BoltLayoutInfo& model_;
  CBoltDrawWnd* canvas_;
  CQUNPPropGrid* grid_;
};

// The free editor's plate canvas: plate, anchors (dark circles, the selected one red) and the
// two force points (blue crosses); clicks select or, in add mode, add an anchor; in the tool bar's
// modes the mouse pans or zooms the editor's view.
class CDrawAlboardWnd : public wxPanel {
 public:
  CDrawAlboardWnd(wxWindow* parent, CDlg_CommonBoltLayoutInfo& model);
  // The panel point of a plate point and back.
  wxPoint ToScreen(double x, double y) const;
  void ToPlate(const wxPoint& p, double& x, double& y) const;

 private:
  void OnPaint(wxPaintEvent&);
  void OnDown(wxMouseEvent& e);
  void OnMove(wxMouseEvent& e);
  void OnUp(wxMouseEvent& e);
  void FollowSize();
  CDlg_CommonBoltLayoutInfo& model_;
};

// "锚栓布置对话框": the canvas with 快速布置, 增加 and 删除 below it, the selection's values on the
// right; OK (enabled with two anchors or more) writes the layout.
class CCommonBoltLayoutDialogWx : public wxDialog {
 public:
  CCommonBoltLayoutDialogWx(wxWindow* parent, CDlg_CommonBoltLayoutInfo& model);
  ~CCommonBoltLayoutDialogWx() override;
  CDrawAlboardWnd* Canvas() { return canvas_; }
  CQUNPPropGrid* Grid() { return grid_; }
  enum { kQuick = 1141, kAdd = 1142, kDelete = 1143 };
  enum { kPan = 32936, kZoomWindow = 32937, kZoomDynamic = 32938, kZoomAll = 32939 };  // the tool bar

 private:
  CDlg_CommonBoltLayoutInfo& model_;
  CDrawAlboardWnd* canvas_;
  CQUNPPropGrid* grid_;
};

// Runs the layout dialog modally over the parent (the runner of the layout items).
LayoutDialogRunner ModalLayoutDialog(wxWindow* parent);
FreeLayoutRunner ModalFreeLayoutEditor(wxWindow* parent);

}  // namespace pylex::adaptors
