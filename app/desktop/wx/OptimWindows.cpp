/*
 * Builds the docking panes, result views and model callbacks through which the main window shows
 * optimisation. Each pane mirrors a model tree in a tree control: model changes lead to a deferred
 * rebuild, and the user's selection and expansion go back to the model through a map from model
 * item to control item. Each view sets a scaled drawing above a text report and refreshes them
 * from the model's callbacks. InstallOptimisation creates the windows first, then the callbacks
 * that use them, and last loads the modes and applies them.
 */
#include "OptimWindows.h"

#include "PylexWindows.h"

#include <infobridge/UserAction.h>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

namespace pylex {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }


// These strings must match the names given to AddPane in InstallOptimisation, because panes are
// looked up by them.
const char* PaneName(TabPane pane) { return pane == TabPane::kLinOptim ? "linoptim" : "glassoptim"; }
const char* ViewName(ViewClass cls) {
  switch (cls) {
    case ViewClass::kLinOptimView: return "linview";
    case ViewClass::kGlassOptimView: return "glassview";
    // kPylexView lands here, so activateViewFrame can treat the report like the two optimisation
    // views.
    default: return "report";
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
COptimToolBar::COptimToolBar(wxWindow* pane, const std::vector<CommandRow>& commands, CommandToolBar bar)
    : CQUNPToolBar(pane) {
  AddCommandTools(*this, ToolBarRows(commands, bar));
}

CLinOptimToolBar::CLinOptimToolBar(wxWindow* pane, const std::vector<CommandRow>& commands)
    : COptimToolBar(pane, commands, kLinOptimTools) {}

CGlassOptimToolBar::CGlassOptimToolBar(wxWindow* pane, const std::vector<CommandRow>& commands)
    : COptimToolBar(pane, commands, kGlassOptimTools) {}

// Takes over the onChanged slot of the bar's tree, so a second pane on the same bar would cut this
// one off from updates. The bar must outlive the pane, whose destructor still writes to it.
COptimPaneWindow::COptimPaneWindow(wxWindow* parent, CMainFrame& frame, COptimBar& bar)
    : wxPanel(parent), frame_(frame), bar_(bar) {
  SetName(W(bar.Caption()));
  // The buttons' clicks and states go up to the main window, which runs them through the frame
  // (it marks the document modified).
  if (bar.Kind() == OptimKind::kBar)
    tools_ = new CLinOptimToolBar(this, frame.Commands());
  else
    tools_ = new CGlassOptimToolBar(this, frame.Commands());
  // The root is hidden because the model may have several roots; Sync hangs them all under one
  // dummy item.
  tree_ = new wxTreeCtrl(this, 1, wxDefaultPosition, wxDefaultSize,
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tools_, 0, wxEXPAND);
  sizer->Add(tree_, 1, wxEXPAND | wxALL, 1);
  SetSizer(sizer);

  // Several changes before the next turn of the event loop cost one rebuild. Deferring also keeps
  // a change made from the selection handler below from rebuilding ids_ while that handler is
  // looping over it.
  bar_.Tree().onChanged = [this] {
    if (pending_) return;
    pending_ = true;
    CallAfter([this] {
      // A direct Sync() clears pending_, so a rebuild already queued by then has nothing left to
      // do.
      if (pending_) Sync();
    });
  };
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    // Sync's own DeleteAllItems and SelectItem can raise this event; without the guard a rebuild
    // would be taken for a choice by the user.
    if (syncing_) return;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) {
        // The item is copied into a named capture because a structured binding cannot be captured
        // directly before C++20.
        infobridge::RunUserAction([&, selected = item] {
          bar_.Tree().SelectItem(const_cast<CXTreeItem*>(selected));
          return true;
        });
        return;
      }
  });
  // The open or closed state is kept in the model item, since Sync destroys the control's items
  // and restores expansion from this flag.
  auto expanded = [this](wxTreeEvent& e, bool on) {
    if (syncing_) return;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) const_cast<CXTreeItem*>(item)->expanded = on;
  };
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDED, [expanded](wxTreeEvent& e) { expanded(e, true); });
  tree_->Bind(wxEVT_TREE_ITEM_COLLAPSED, [expanded](wxTreeEvent& e) { expanded(e, false); });
  Sync();
}

// The callback captures this, so a model change after the pane is gone would otherwise reach a
// destroyed window.
COptimPaneWindow::~COptimPaneWindow() { bar_.Tree().onChanged = nullptr; }

// Rebuilds the control from the model. Ids die with DeleteAllItems, so ids_ is emptied with it,
// and syncing_ stays set until selection and expansion are restored.
void COptimPaneWindow::Sync() {
  pending_ = false;
  syncing_ = true;
  tree_->Freeze();
  tree_->DeleteAllItems();
  ids_.clear();
  wxTreeItemId hidden = tree_->AddRoot("");
  // A std::function lets the lambda call itself; a parent is appended before its children, which
  // need its id.
  std::function<void(const CXTreeItem*, wxTreeItemId)> add = [&](const CXTreeItem* item, wxTreeItemId parent) {
    wxTreeItemId id = tree_->AppendItem(parent, W(item->text));
    ids_[item] = id;
    for (auto& c : item->children) add(c.get(), id);
  };
  for (auto& r : bar_.Tree().Roots()) add(r.get(), hidden);
  // Expansion waits until all items exist, since an item has no children yet at the moment it is
  // appended.
  for (auto& [item, id] : ids_)
    if (item->expanded && tree_->ItemHasChildren(id)) tree_->Expand(id);
  // The count test keeps operator[] from adding an empty id for a selected item that is not in the
  // tree.
  if (CXTreeItem* sel = bar_.Tree().GetSelectedItem(); sel && ids_.count(sel)) {
    tree_->SelectItem(ids_[sel]);
    tree_->EnsureVisible(ids_[sel]);
  }
  tree_->Thaw();
  syncing_ = false;
}

// An item without a counterpart in the control gives an invalid id, for which IsOk() is false.
wxTreeItemId COptimPaneWindow::IdOf(const CXTreeItem* item) const {
  auto it = ids_.find(item);
  return it == ids_.end() ? wxTreeItemId() : it->second;
}

// ---------------------------------------------------------------------------------------------
namespace {
constexpr int kMargin = 20;      // pixels round the drawing
constexpr int kCaptionGap = 22;  // pixels of the caption line above each layout
constexpr int kBlockGap = 18;    // pixels between layouts
}  // namespace

COptimCanvas::COptimCanvas(wxWindow* parent, const COptimView& view)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL | wxFULL_REPAINT_ON_RESIZE),
      view_(view) {
  // wxAutoBufferedPaintDC requires this style; OnPaint then has to fill the whole background
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetScrollRate(10, 10);
  Bind(wxEVT_PAINT, &COptimCanvas::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // A resize changes the scale but leaves the scroll position alone; only a new picture goes
    // back to the top.
    Layout(false);
    e.Skip();
  });
}

void COptimCanvas::Layout(bool scrollToTop) {
  // One scale for every layout, so that their sizes compare: the widest fills the window's
  // width and the tallest (a sheet) its height, whichever is the smaller scale.
  double widest = 0, tallest = 0;
  for (const auto& b : view_.Picture().blocks) {
    widest = std::max(widest, b.stockWidth);
    tallest = std::max(tallest, b.stockHeight);
  }
  // For a client area of 840 by 600, width is 800 and tall is 600 - 40 - 22 - 18 = 520. A stock of
  // 2000 by 1000 then gives scales 0.4 and 0.52, and 0.4 is used. The lower limits keep the scale
  // positive in a tiny window.
  const int width = std::max(GetClientSize().x - 2 * kMargin, 100);
  const int tall = std::max(GetClientSize().y - 2 * kMargin - kCaptionGap - kBlockGap, 60);
  scale_ = widest > 0 ? width / widest : 1;
  if (tallest > 0) scale_ = std::min(scale_, tall / tallest);
  double height = kMargin;
  // Must add up the same steps as OnPaint, including the 8 pixel minimum, or the scroll range will
  // not fit the drawing. A stock 1000 high at scale 0.4 takes 22 + 400 + 18 = 440 pixels.
  for (const auto& b : view_.Picture().blocks) height += kCaptionGap + std::max(b.stockHeight * scale_, 8.0) + kBlockGap;
  SetVirtualSize(GetClientSize().x, static_cast<int>(height) + kMargin);
  if (scrollToTop) Scroll(0, 0);
  Refresh();
}

void COptimCanvas::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  // Shifts the origin by the scroll position, so everything below is drawn in virtual coordinates.
  DoPrepareDC(dc);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const OptimPicture& picture = view_.Picture();
  if (picture.empty()) {
    dc.SetTextForeground(wxColour(120, 120, 120));
    dc.DrawText(W("没有可以显示的优化结果"), kMargin, kMargin);
    return;
  }
  wxFont small = GetFont();
  small.SetPointSize(std::max(small.GetPointSize() - 1, 7));
  double y = kMargin;
  for (const auto& block : picture.blocks) {
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(W(block.caption), kMargin, static_cast<int>(y));
    y += kCaptionGap;
    const double h = std::max(block.stockHeight * scale_, 8.0);
    // Equals scale_ unless the 8 pixel minimum applies. A stock 10 high at scale 0.4 would be 4
    // pixels; it is drawn 8 high, so k is 0.8 and its shapes stretch with it. The 1e-9 avoids
    // dividing by a zero height.
    const double k = h / std::max(block.stockHeight, 1e-9);  // the block's vertical scale
    // Shape coordinates count from the stock's top left corner. Each side is at least 1 pixel, so
    // a very thin shape remains visible.
    auto rect = [&](const OptimShape& s) {
      return wxRect(kMargin + static_cast<int>(std::lround(s.x * scale_)), static_cast<int>(std::lround(y + s.y * k)),
                    std::max(static_cast<int>(std::lround(s.width * scale_)), 1),
                    std::max(static_cast<int>(std::lround(s.height * k)), 1));
    };
    // The stock: a grey outline over the light ground of what is not used.
    dc.SetPen(wxPen(wxColour(80, 80, 80), 1));
    dc.SetBrush(wxBrush(wxColour(235, 235, 235)));
    dc.DrawRectangle(kMargin, static_cast<int>(y), static_cast<int>(std::lround(block.stockWidth * scale_)),
                     static_cast<int>(std::lround(h)));
    // Set before the labels are measured, as GetTextExtent uses the current font; the next block's
    // caption switches back.
    dc.SetFont(small);
    for (const OptimShape& s : block.shapes) {
      const wxRect r = rect(s);
      if (s.kind == OptimShape::kWaste) {
        dc.SetBrush(wxBrush(WasteColour(), wxBRUSHSTYLE_BDIAGONAL_HATCH));
        dc.SetPen(wxPen(WasteColour(), 1));
      } else {
        dc.SetBrush(wxBrush(PieceColour()));
        dc.SetPen(wxPen(wxColour(20, 60, 140), 1));
      }
      dc.DrawRectangle(r);
      const wxSize extent = dc.GetTextExtent(W(s.text));
      // A label is left out if it does not fit: one 30 pixels wide needs a shape at least 34 wide.
      if (extent.x + 4 <= r.width && extent.y <= r.height) {
        dc.SetTextForeground(wxColour(0, 0, 80));
        dc.DrawText(W(s.text), r.x + (r.width - extent.x) / 2, r.y + (r.height - extent.y) / 2);
      }
    }
    y += h + kBlockGap;
  }
}

// ---------------------------------------------------------------------------------------------
COptimViewWindow::COptimViewWindow(wxWindow* parent, COptimView& view)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D), view_(view) {
  canvas_ = new COptimCanvas(this, view);
  text_ = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL | wxHSCROLL);
  ScrollLinesOnWheel(*text_);
  // The drawing and the report share the height.
  SetMinimumPaneSize(60);
  SetSashGravity(0.5);
  // A sash position of 0 splits the window in the middle.
  SplitHorizontally(canvas_, text_, 0);
  view_.onPictureChanged = [this] { canvas_->Layout(true); };
  view_.Report().onChanged = [this](const ReportDocument& doc) { ShowReportDocument(*text_, doc, view_.Report().Look()); };
  // onChanged reports later changes only, so the present document is shown here once.
  ShowReportDocument(*text_, view_.Report().Document(), view_.Report().Look());
}

// Both callbacks capture this and the view outlives the window, so they are cleared before the
// children go.
COptimViewWindow::~COptimViewWindow() {
  view_.onPictureChanged = nullptr;
  view_.Report().onChanged = nullptr;
}

// ---------------------------------------------------------------------------------------------
bool CMainWindow::PaneReachable(const wxString& name) const {
  // A pane and its view depend on the same mode; names not tested here count as reachable.
  if (name == "linoptim" || name == "linview") return model_->LinOptimMode();
  if (name == "glassoptim" || name == "glassview") return model_->GlassOptimMode();
  return true;
}

// Needs model_ set and both optimisation views already present in it, since the results of
// OptimViewOf are dereferenced unchecked.
void CMainWindow::InstallOptimisation() {
  CMainFrame& m = *model_;
  linPane_ = new COptimPaneWindow(this, m, m.LinOptimBar());
  glassPane_ = new COptimPaneWindow(this, m, m.GlassOptimBar());
  linView_ = new COptimViewWindow(this, *m.OptimViewOf(ViewClass::kLinOptimView));
  glassView_ = new COptimViewWindow(this, *m.OptimViewOf(ViewClass::kGlassOptimView));
  BindCommandEvents(linPane_);
  BindCommandEvents(glassPane_);
  AddPane(linPane_, "linoptim", W(kLinOptimCaption), kLeft);
  AddPane(glassPane_, "glassoptim", W(kGlassOptimCaption), kLeft);
  AddPane(linView_, "linview", W("线材优化结果"), kCentre);
  AddPane(glassView_, "glassview", W("板材优化结果"), kCentre);
  // All four start hidden; the onOptimModeChanged call at the end shows the panes whose mode is
  // on.
  for (const char* name : {"linoptim", "glassoptim", "linview", "glassview"}) Manager().GetPane(name).Hide();
  Manager().GetPane("linoptim").Position(1);
  Manager().GetPane("glassoptim").Position(2);

  // A mode switched on shows its pane; off hides the pane and its view.
  m.onOptimModeChanged = [this] {
    const std::pair<TabPane, bool> panes[] = {{TabPane::kLinOptim, model_->LinOptimMode()},
                                              {TabPane::kGlassOptim, model_->GlassOptimMode()}};
    for (const auto& [pane, on] : panes) {
      Manager().GetPane(PaneName(pane)).Show(on);
      if (!on) Manager().GetPane(ViewName(ViewClassOfPane(pane))).Hide();
    }
    // With neither optimisation view visible, the report comes back so that the centre is not left
    // empty.
    if (!Manager().GetPane("linview").IsShown() && !Manager().GetPane("glassview").IsShown())
      Manager().GetPane("report").Show();
    // Show and Hide only set flags in the pane info; the layout changes on Update.
    Manager().Update();
  };
  // One view at a time fills the centre, as a maximised child window would.
  m.activateViewFrame = [this](ViewClass cls) {
    for (ViewClass c : {ViewClass::kPylexView, ViewClass::kLinOptimView, ViewClass::kGlassOptimView})
      Manager().GetPane(ViewName(c)).Show(c == cls);
    Manager().Update();
    if (cls == ViewClass::kPylexView && view_) view_->SetFocus();
  };
  // A pane taking the focus makes it the active pane, with its view.
  for (auto [window, pane] : {std::pair<wxWindow*, TabPane>{linPane_, TabPane::kLinOptim},
                              std::pair<wxWindow*, TabPane>{glassPane_, TabPane::kGlassOptim}}) {
    const TabPane p = pane;
    window->Bind(wxEVT_CHILD_FOCUS, [this, p](wxChildFocusEvent& e) {
      e.Skip();
      // Focus moves within the active pane need no switch, and during a run the active pane must
      // stay as it is.
      if (model_->ActivePane() == p || model_->IsOptimRunning()) return;
      const TabPane mapped = model_->GetPaneForTab(p == TabPane::kLinOptim ? kLinOptimCaption : kGlassOptimCaption);
      // The view is derived from the mapped pane, not from p, so that pane and view always belong
      // together.
      model_->SwitchActivePane(mapped, ViewClassOfPane(mapped));
    });
  }

  m.askExportPath = [this] {
    wxFileDialog dlg(this, W("优化结果输出"), DialogFolder(), "", W(kExportFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // An empty string tells the caller that the dialog was cancelled.
    if (dlg.ShowModal() != wxID_OK) return std::string();
    wxString path = dlg.GetPath();
    if (wxFileName(path).GetExt().empty()) path += ".doc";
    return std::string(path.utf8_str());
  };
  // The run dispatches the window's events; everything but the running pane's stop button is
  // disabled meanwhile, so that no edit and no second run can start.
  m.pumpEvents = [] {
    // The true argument makes a nested Yield return quietly instead of raising an assertion.
    if (wxTheApp) wxTheApp->Yield(true);
  };
  m.onOptimRunState = [this](bool running) {
    // Disabling moves the focus away; it comes back to the running pane, which stays the active
    // one with its view.
    COptimPaneWindow* runner = model_->LinOptimBar().IsRunning() || model_->ActivePane() == TabPane::kLinOptim
                                   ? linPane_
                                   : glassPane_;
    // The trees are disabled rather than their panes, because a disabled pane would take its
    // toolbar, and so the stop button, with it.
    for (wxWindow* w : {static_cast<wxWindow*>(workspace_), static_cast<wxWindow*>(properties_),
                        static_cast<wxWindow*>(help_),
                        static_cast<wxWindow*>(linPane_->Tree()), static_cast<wxWindow*>(glassPane_->Tree())})
      w->Enable(!running);
    if (toolBar_) toolBar_->Enable(!running);
    for (std::size_t i = 0; i < GetMenuBar()->GetMenuCount(); ++i) GetMenuBar()->EnableTop(i, !running);
    // Refreshes the button states at once instead of waiting for idle time.
    for (COptimPaneWindow* p : {linPane_, glassPane_}) p->Tools()->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    if (!running) runner->Tree()->SetFocus();
    if (GetStatusBar()) GetStatusBar()->Update();
  };
  // Loaded last, when the callbacks are in place; the explicit call below brings the panes into
  // line even if loading reports no change.
  model_->LoadOptimModes();
  if (m.onOptimModeChanged) m.onOptimModeChanged();
}

}  // namespace pylex
