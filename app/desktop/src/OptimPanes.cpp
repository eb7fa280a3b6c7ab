#include "pylexui/OptimPanes.h"

#include <calccore/QUNGlobalInfos.h>
#include <cutplan/GlassDrawing.h>
#include <cutplan/OptimDoc.h>
#include <pylex/Messages.h>
#include <pylex/Progress.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/Format.h>

#include <algorithm>

namespace pylex {

namespace {

void Wait(bool on) {
  if (QUNGlobalInfos::m_gWindowFunc) QUNGlobalInfos::m_gWindowFunc->WaitCursor(on);
}

// The run's progress interface: the status bar's, with the window's pending events dispatched
// after every step and, at most every |interval|, whenever the solver polls for a stop.
class PumpingStep : public CXStepInterface {
 public:
  PumpingStep(XProgressBar& bar, const std::function<void()>& pump, std::chrono::milliseconds interval)
      : bar_(bar), pump_(pump), interval_(interval) {}
  int Step() override {
    const int at = bar_.Step();
    Pump();
    return at;
  }
  void SetCancel(int stop) override { bar_.SetCancel(stop); }
  int IsCancelled() override {
    if (std::chrono::steady_clock::now() - last_ >= interval_) Pump();
    return bar_.IsCancelled();
  }

 private:
  void Pump() {
    last_ = std::chrono::steady_clock::now();
    if (pump_) pump_();
  }
  XProgressBar& bar_;
  const std::function<void()>& pump_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::string Number(double v) { return toolbase::format("%g", v); }

// The two kinds of item the panes list, with their results and the document's list of them.
struct BarKind {
  using Item = CXLinearOptim;
  using Result = COptimLinResult;
  using Items = CXOptimDoc::XLinearOptimIterator;
};
struct GlassKind {
  using Item = CXGlassOptim;
  using Result = COptimGlassResult;
  using Items = CXOptimDoc::XGlassOptimIterator;
};

// |f| called with the kind's traits; both calls give the same type.
template <class F>
decltype(auto) ForKind(OptimKind kind, F&& f) {
  return kind == OptimKind::kBar ? f(BarKind{}) : f(GlassKind{});
}

// |f| called with |o| as the item (or the result) it is; false when it is neither kind's.
template <class F>
bool WithItem(CbObject* o, F&& f) {
  if (auto* bar = BarKind::Item::Cast(o)) return f(*bar), true;
  if (auto* glass = GlassKind::Item::Cast(o)) return f(*glass), true;
  return false;
}
template <class F>
bool WithResult(CbObject* o, F&& f) {
  if (auto* bar = BarKind::Result::Cast(o)) return f(*bar), true;
  if (auto* glass = GlassKind::Result::Cast(o)) return f(*glass), true;
  return false;
}
CbObject* CurrentResult(const CXLinearOptim& i) { return i.GetOptimLinCurResult(); }
CbObject* CurrentResult(const CXGlassOptim& i) { return i.GetOptimGlassCurResult(); }
CbObject* BestResult(const CXLinearOptim& i) { return i.GetOptimLinBestResult(); }
CbObject* BestResult(const CXGlassOptim& i) { return i.GetOptimGlassBestResult(); }
// The steps a run reports: passes of the bar search, pieces placed on the sheets.
int StepCount(const CXLinearOptim& i) { return i.m_problem.GetPassCount(); }
int StepCount(const CXGlassOptim& i) { return i.m_problem.GetElementTotalNumber(); }

OptimPicture LayoutPicture(const COptimLinResult& result) {
  OptimPicture picture;
  const CXLinearOptim* item = result.GetItem();
  const double kerf = item ? item->m_problem.GetKerf() : 0;
  cutplan::DoubleRows patterns;
  QUNIntArray counts;
  result.GetRealResult(patterns, counts);
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    const auto& p = patterns[k];
    if (p.empty() || p[0] <= 0) continue;
    OptimPicture::Block block;
    block.stockWidth = p[0];
    // A bar is drawn with a depth of a twentieth of its length, so its pieces keep room for text.
    block.stockHeight = p[0] / 20;
    double x = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
      block.shapes.push_back({OptimShape::kPiece, x, 0, p[i], block.stockHeight, Number(p[i])});
      x += p[i] + kerf;
    }
    // What is left after the cuts, or what the pieces lack, as the report tells it.
    const double rest = cutplan::PatternRest(p[0], cutplan::DoubleArray(p.begin() + 1, p.end()), kerf);
    if (rest > 0) block.shapes.push_back({OptimShape::kWaste, p[0] - rest, 0, rest, block.stockHeight, Number(rest)});
    const int count = static_cast<int>(k) < counts.length() ? counts[static_cast<int>(k)] : 0;
    block.caption = toolbase::format(rest >= 0 ? "方式%d#  原材料:%gmm  余%gmm  需%d根" : "方式%d#  原材料:%gmm  切割误差%gmm  需%d根",
                                     static_cast<int>(k + 1), p[0], rest, count);
    picture.blocks.push_back(std::move(block));
  }
  return picture;
}

OptimPicture LayoutPicture(const COptimGlassResult& result) {
  OptimPicture picture;
  int number = 0;
  for (const CXSingleGlassOptimResult& layout : result.GetResult().GetResult()) {
    ++number;
    OptimPicture::Block block;
    // As the book draws it: the sheet's height runs across, its width down.
    block.stockWidth = layout.m_height;
    block.stockHeight = layout.m_width;
    std::vector<LayoutResult> rects = layout.m_layouts;
    NormaliseLayoutPieces(rects);
    for (const LayoutResult& r : rects)
      block.shapes.push_back({OptimShape::kPiece, r.x, block.stockHeight - r.y - r.height, r.width, r.height,
                              Number(r.width) + "×" + Number(r.height)});
    const double area = layout.m_width * layout.m_height;
    const double rate = area > 0 ? 100.0 * layout.m_usedArea / area : 0;
    block.caption = toolbase::format("方式%d: 原片 %g×%gmm  共%d片  利用率%.1f%%", number, layout.m_width,
                                     layout.m_height, layout.m_count, rate);
    picture.blocks.push_back(std::move(block));
  }
  return picture;
}

}  // namespace

const OptimCommandSet& CommandsOf(OptimKind kind) {
  static const OptimCommandSet bar{kCmdLinNew, kCmdLinDelete, kCmdLinRun, kCmdLinExport};
  static const OptimCommandSet glass{kCmdGlassNew, kCmdGlassDelete, kCmdGlassRun, kCmdGlassExport};
  return kind == OptimKind::kBar ? bar : glass;
}

std::string OptimCommandPrompt(int id) {
  switch (id) {
    case kCmdLinNew: return "新建线材优化项目";
    case kCmdLinDelete: return "删除当前选定线材优化条目";
    case kCmdLinRun: return "执行线材优化操作";
    case kCmdLinExport: return "输出线材优化结果";
    case kCmdGlassNew: return "新建玻璃优化项目";
    case kCmdGlassDelete: return "删除当前选定玻璃优化条目";
    case kCmdGlassRun: return "执行玻璃优化操作";
    case kCmdGlassExport: return "输出玻璃优化结果";
    case kCmdOptimStop: return "中断当前优化过程";
    default: return {};
  }
}

std::optional<OptimKind> OptimKindOf(const CbObject* object) {
  auto* o = const_cast<CbObject*>(object);
  if (BarKind::Item::Cast(o) || BarKind::Result::Cast(o)) return OptimKind::kBar;
  if (GlassKind::Item::Cast(o) || GlassKind::Result::Cast(o)) return OptimKind::kGlass;
  return std::nullopt;
}

std::optional<OptimKind> OptimKindOfCommand(int id) {
  for (OptimKind kind : {OptimKind::kBar, OptimKind::kGlass}) {
    const OptimCommandSet& c = CommandsOf(kind);
    if (id == c.newItem || id == c.deleteItem || id == c.run || id == c.exportResult) return kind;
  }
  return std::nullopt;
}

OptimPicture PictureOf(const CbObject* object) {
  auto* o = const_cast<CbObject*>(object);
  OptimPicture picture;
  if (WithResult(o, [&](const auto& r) { picture = LayoutPicture(r); })) return picture;
  // An item shows its current result, or its best one.
  CbObject* shown = nullptr;
  WithItem(o, [&](const auto& i) { shown = CurrentResult(i) ? CurrentResult(i) : BestResult(i); });
  return shown ? PictureOf(shown) : OptimPicture{};
}

void COptimView::ShowObject(const CbObject* object) {
  auto* o = const_cast<CbObject*>(object);
  auto show = [this](const auto& shown) { shown.SetResultToView(static_cast<QUNREditInnerFunc*>(&report_), 1); };
  if (!WithResult(o, show) && !WithItem(o, show)) report_.SetViewText("");
  picture_ = PictureOf(object);
  if (onPictureChanged) onPictureChanged();
}

// ---------------------------------------------------------------------------------------------
COptimBar::COptimBar(OptimKind kind) : kind_(kind) {
  tree_.onSelChanged = [this](CXTreeItem* item) {
    if (showProperties) showProperties(item);
  };
}

COptimBar::~COptimBar() { tree_.onSelChanged = nullptr; }

bool COptimBar::IsItem(const CbObject* o) const {
  auto* p = const_cast<CbObject*>(o);
  return ForKind(kind_, [p](auto k) { return decltype(k)::Item::Cast(p) != nullptr; });
}

bool COptimBar::IsResult(const CbObject* o) const {
  auto* p = const_cast<CbObject*>(o);
  return ForKind(kind_, [p](auto k) { return decltype(k)::Result::Cast(p) != nullptr; });
}

bool COptimBar::CanRun(const CbObject* item) const {
  bool can = false;
  if (IsItem(item)) WithItem(const_cast<CbObject*>(item), [&](const auto& i) { can = i.m_problem.CanRunProblem(); });
  return can;
}

void COptimBar::LoadOptimTree(CXOptimDoc* doc) {
  tree_.DeleteAllItems();
  if (doc) {
    ForKind(kind_, [&](auto k) {
      typename decltype(k)::Items it(doc);
      while (auto* i = ++it) AppendItem(i);
    });
  }
  tree_.Changed();
}

CXTreeItem* COptimBar::AppendItem(CbObject* object) {
  std::string text;
  CbObject* cur = nullptr;
  CbObject* best = nullptr;
  WithItem(object, [&](const auto& i) {
    text = i.GetDesc();
    cur = CurrentResult(i);
    best = BestResult(i);
  });
  CXTreeItem* item = tree_.AppendItem(nullptr, text, object, imageOf(object));
  for (CbObject* r : {cur, best})
    if (r) tree_.AppendItem(item, static_cast<COptimResult*>(r)->GetDesc(), r, imageOf(r));
  return item;
}

CXTreeItem* COptimBar::ItemOfSelection() const {
  CXTreeItem* item = tree_.GetSelectedItem();
  while (item && !IsItem(item->data)) item = item->parent;
  return item;
}

bool COptimBar::IsCommandEnabled(int id) const {
  if (id == kCmdOptimStop) return running_ > 0 && progress_;
  if (running_ > 0) return false;
  const OptimCommandSet& c = Commands();
  const CXTreeItem* sel = tree_.GetSelectedItem();
  if (id == c.newItem) return optimDoc && optimDoc();
  if (id == c.deleteItem) return sel != nullptr;
  if (id == c.run) return sel && IsItem(sel->data) && CanRun(sel->data);
  if (id == c.exportResult) return sel && COptimResult::Cast(sel->data) && IsResult(sel->data);
  return false;
}

bool COptimBar::OnCommand(int id) {
  if (!IsCommandEnabled(id)) return false;
  const OptimCommandSet& c = Commands();
  if (id == kCmdOptimStop) {
    static_cast<XProgressBar*>(progress_)->SetStop(1);
    return true;
  }
  if (id == c.newItem) return NewItem();
  if (id == c.deleteItem) return DeleteItem();
  if (id == c.run) return Run();
  if (id == c.exportResult) return Export();
  return false;
}

bool COptimBar::NewItem() {
  CXOptimDoc* doc = optimDoc ? optimDoc() : nullptr;
  if (!doc) return false;
  if (activate) activate();
  CbObject* object = ForKind(kind_, [doc](auto k) -> CbObject* { return new typename decltype(k)::Item(doc); });
  CXTreeItem* item = AppendItem(object);
  tree_.Changed();
  tree_.SelectItem(item);
  Modified();
  return true;
}

bool COptimBar::DeleteItem() {
  if (!optimDoc || !optimDoc()) return false;
  CXTreeItem* item = ItemOfSelection();
  if (!item) return false;
  if (ShowMessage("确定删除吗?", kMbOkCancel | kMbIconQuestion) != kIdOk) return false;
  // The tree and the property pane let go of the item and its results before they go.
  CbObject* object = item->data;
  tree_.DeleteItem(item);
  if (showProperties) showProperties(nullptr);
  WithItem(object, [](auto& i) { delete &i; });
  if (!tree_.Roots().empty()) tree_.SelectItem(tree_.Roots().front().get());
  else if (showInView) showInView(nullptr);
  tree_.Changed();
  Modified();
  return true;
}

bool COptimBar::Run() {
  CXOptimDoc* doc = optimDoc ? optimDoc() : nullptr;
  XProgressBar* bar = statusBar ? statusBar() : nullptr;
  CXTreeItem* node = ItemOfSelection();
  if (!doc || !bar || !node) return false;
  CbObject* object = node->data;
  int total = 0;
  if (!WithItem(object, [&](const auto& i) { total = StepCount(i); })) return false;
  Wait(true);
  running_ = 1;
  progress_ = bar;
  if (onRunState) onRunState(true);
  bar->EnableProgress(0, total, true);
  bar->SetPaneText(0, kOptimProgressText);
  bar->SetStop(0);
  PumpingStep step(*bar, pump, pumpInterval);
  auto idle = [bar] {
    bar->EnableProgress(0, -1, false);
    bar->SetPaneText(0, kReadyText);
  };
  // A run that ends without its plan leaves the results it had and says why.
  auto stopped = [&](const std::string& text, unsigned icon) {
    bar->SetStop(0);
    idle();
    SyncResultNodes(node);
    EndRun();
    ShowMessage(text, icon);
    return false;
  };
  try {
    WithItem(object, [&](auto& i) { i.DoSolve(&step); });
  } catch (const cutplan::RunStopped&) {
    return stopped(kUserCancelled, kMbIconExclamation);
  } catch (const cutplan::SearchTimedOut&) {
    return stopped(kBarTooSlow, kMbIconExclamation);
  } catch (const cutplan::InvalidInput& e) {
    // Data no plan can be made from: the solver names the list and the row; nothing changed.
    return stopped(e.what(), kMbIconExclamation);
  } catch (const std::exception& e) {
    return stopped(std::string(kRunFailed) + "\n" + e.what(), kMbIconInformation);
  }
  idle();
  SyncResultNodes(node);
  tree_.Expand(node);
  tree_.Changed();
  if (showInView) {
    showInView(object);
  } else if (QUNREditInnerFunc* view = reportView ? reportView() : nullptr) {
    WithItem(object, [&](const auto& i) { i.SetResultToView(view, 1); });
  }
  EndRun();
  Modified();
  return true;
}

// A run may replace or drop the item's results (a run on changed data drops the results of the
// old data), so the nodes under the item are made again from the results the item holds now. Only
// pointers are compared: an object a node showed may be gone.
void COptimBar::SyncResultNodes(CXTreeItem* node) {
  CbObject* item = node->data;
  CbObject* live[2] = {nullptr, nullptr};
  WithItem(item, [&](const auto& i) {
    live[0] = CurrentResult(i);
    live[1] = BestResult(i);
  });
  const CXTreeItem* selected = tree_.GetSelectedItem();
  const bool childSelected = selected && selected->parent == node;
  const CbObject* selectedData = childSelected ? selected->data : nullptr;
  tree_.DeleteChildItems(node);
  CXTreeItem* reselect = childSelected ? node : nullptr;
  for (CbObject* r : live) {
    if (!r) continue;
    CXTreeItem* child = tree_.AppendItem(node, static_cast<COptimResult*>(r)->GetDesc(), r, imageOf(r));
    if (childSelected && r == selectedData) reselect = child;
  }
  if (reselect) tree_.SelectItem(reselect);
  tree_.Changed();
}

void COptimBar::EndRun() {
  running_ = 0;
  progress_ = nullptr;
  Wait(false);
  if (onRunState) onRunState(false);
}

bool COptimBar::Export() {
  const CXTreeItem* sel = tree_.GetSelectedItem();
  if (!sel || !IsResult(sel->data)) return false;
  std::string path = askExportPath ? askExportPath() : std::string();
  if (path.empty()) return false;
  const std::string tmpl = exportTemplate ? exportTemplate() : std::string();
  if (tmpl.empty()) return false;
  // What the write said is told; the command answers whether the file is in place. A file the
  // write refused as read-only is asked for again, as the window's save dialog would insist (the
  // same name again: refused, as said).
  for (;;) {
    Wait(true);
    bool written = false;
    WithResult(sel->data, [&](const auto& r) { written = r.WriteRTF(tmpl, path); });
    Wait(false);
    if (written || !toolbase::SaveRefusal(path)) return written;
    std::string other = askExportPath();
    if (other.empty() || other == path) return false;
    path = std::move(other);
  }
}

}  // namespace pylex
