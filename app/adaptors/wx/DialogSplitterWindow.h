#pragma once
// The profile browser's splitter window: a wxSplitterWindow with the collapse button of its
// CDialogSplitterWnd model drawn on the bar. A click on the button collapses (or expands) the
// pane the model names, a right click makes it collapse the other one.
#include <pylexada/DialogSplitter.h>

#include <wx/panel.h>
#include <wx/splitter.h>

namespace pylex::adaptors {

class CDialogSplitterWindow : public wxSplitterWindow {
 public:
  CDialogSplitterWindow(wxWindow* parent, CDialogSplitterWnd& model);
  // The model's first size and collapsed state as the window shows them.
  void ShowModel();
  // The window's bar position into the model (before its positions are saved).
  void TakePosition();
  bool IsHot() const { return hot_; }
  // Where the button is, in the window's client coordinates.
  wxRect ButtonRect() const;
  void Toggle();

 protected:
  void DrawSash(wxDC& dc) override;

 private:
  int Extent() const;
  CDialogSplitterWnd& model_;
  bool hot_ = false;
};

// A pane of the splitter: it adopts an existing control, which from then on fills the pane less
// the margin on every side.
class CDialogSplitterView : public wxPanel {
 public:
  explicit CDialogSplitterView(wxWindow* splitter);
  // The view becomes the control's parent. With no control the view lets go of the one it held.
  bool AttachControl(wxWindow* control, int margin);
  wxWindow* GetControl() const { return control_; }

 private:
  wxWindow* control_ = nullptr;
};

}  // namespace pylex::adaptors
