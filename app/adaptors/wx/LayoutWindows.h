#pragma once
// The wx windows of the anchor dialogs: each shows its headless controller and leaves every rule
// to it.
#include <pylexada/AnchorItems.h>
#include <pylexada/BoltLayoutDialog.h>
#include <pylexedit/BoltCanvas.h>

#include "PlateCanvasWindow.h"

#include <wx/dialog.h>
#include <wx/panel.h>

class CQUNPPropGrid;
class wxToolBar;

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
  // The property list of the seven values, beside the canvas.
  void CreatePropList();
  CDlg_BoltLayoutInfo& model_;
  CBoltDrawWnd* canvas_;
  CQUNPPropGrid* grid_;
};

// "锚栓布置对话框": the tool bar over the plate canvas, 快速布置, 增加 and 删除 below it, the
// selection's values on the right; OK (enabled with two anchors or more) writes the layout.
class CCommonBoltLayoutDialogWx : public wxDialog {
 public:
  CCommonBoltLayoutDialogWx(wxWindow* parent, CDlg_CommonBoltLayoutInfo& model);
  ~CCommonBoltLayoutDialogWx() override;
  CDrawAlboardPanel* Canvas() { return canvas_; }
  CQUNPPropGrid* Grid() { return grid_; }
  wxToolBar* ToolBar() { return bar_; }
  enum { kCanvas = 1095, kQuick = 1141, kAdd = 1142, kDelete = 1143 };

 private:
  // The property list of the selection, empty until something is picked.
  void CreatePropList();
  CDlg_CommonBoltLayoutInfo& model_;
  CDrawAlboardPanel* canvas_;
  CQUNPPropGrid* grid_;
  wxToolBar* bar_;
};

// Runs the layout dialog modally over the parent (the runner of the layout items).
LayoutDialogRunner ModalLayoutDialog(wxWindow* parent);
FreeLayoutRunner ModalFreeLayoutEditor(wxWindow* parent);

}  // namespace pylex::adaptors
