#pragma once
// The wx windows of the anchor dialogs: each shows its headless controller and leaves every rule
// to it.
#include <pylexada/AnchorItems.h>
#include <pylexada/BoltLayoutDialog.h>

#include <wx/dialog.h>
#include <wx/panel.h>

class CQUNPPropGrid;

namespace pylex::adaptors {

// The bolt canvas: the plate as a rectangle, each bolt as a dark dot, scaled to the panel.
class CBoltDrawWnd : public wxPanel {
 public:
  CBoltDrawWnd(wxWindow* parent, const CDlg_BoltLayoutInfo& model);

 private:
  void OnPaint(wxPaintEvent&);
  const CDlg_BoltLayoutInfo& model_;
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

// Runs the layout dialog modally over the parent (the runner of the layout items).
LayoutDialogRunner ModalLayoutDialog(wxWindow* parent);

}  // namespace pylex::adaptors
