#pragma once
// The windows of the cutting optimisation: the two panes (tool bar over the tree of items and
// results) and the two views (the drawn cutting layouts over the optimiser's report). They bind
// the models of pylexui/OptimPanes.h and keep no logic of their own.
#include <pylexui/MainFrame.h>
#include <pylexui/OptimPanes.h>

#include <uiframe/ToolBar.h>

#include <wx/richtext/richtextctrl.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <map>

namespace pylex {

// The tool bar of an optimisation pane: new item, delete, run, export and stop, the rows of the
// frame's command table that stand on the pane's tool bar.
class COptimToolBar : public CQUNPToolBar {
 public:
  COptimToolBar(wxWindow* pane, const std::vector<CommandRow>& commands, CommandToolBar bar);
};

class CLinOptimToolBar : public COptimToolBar {
 public:
  CLinOptimToolBar(wxWindow* pane, const std::vector<CommandRow>& commands);
};

class CGlassOptimToolBar : public COptimToolBar {
 public:
  CGlassOptimToolBar(wxWindow* pane, const std::vector<CommandRow>& commands);
};

class COptimPaneWindow : public wxPanel {
 public:
  COptimPaneWindow(wxWindow* parent, CMainFrame& frame, COptimBar& bar);
  ~COptimPaneWindow() override;
  wxTreeCtrl* Tree() { return tree_; }
  wxToolBar* Tools() { return tools_; }
  wxTreeItemId IdOf(const CXTreeItem* item) const;
  void Sync();

 private:
  CMainFrame& frame_;
  COptimBar& bar_;
  wxToolBar* tools_;
  wxTreeCtrl* tree_;
  std::map<const CXTreeItem*, wxTreeItemId> ids_;
  bool syncing_ = false;
  bool pending_ = false;
};

// The drawn cutting layouts: each pattern or sheet to scale, pieces filled and labelled with
// their sizes, waste hatched.
class COptimCanvas : public wxScrolledWindow {
 public:
  COptimCanvas(wxWindow* parent, const COptimView& view);
  void Layout(bool scrollToTop);

  // Fill colours the screen checks look for.
  static wxColour PieceColour() { return wxColour(110, 170, 235); }
  static wxColour WasteColour() { return wxColour(235, 150, 60); }

 private:
  void OnPaint(wxPaintEvent& e);
  const COptimView& view_;
  double scale_ = 1;
};

class COptimViewWindow : public wxSplitterWindow {
 public:
  COptimViewWindow(wxWindow* parent, COptimView& view);
  ~COptimViewWindow() override;
  COptimCanvas* Canvas() { return canvas_; }
  wxRichTextCtrl* Text() { return text_; }

 private:
  COptimView& view_;
  COptimCanvas* canvas_;
  wxRichTextCtrl* text_;
};

}  // namespace pylex
