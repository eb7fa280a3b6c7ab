#pragma once
// The cutting-optimisation panes without their windows: the bar pane "线材优化" and the glass
// pane "板材优化", each a tree of the project's optimisation items with their current and best
// results, and five commands (new, delete, run, export, stop). A run goes on the interface
// thread; the progress interface it gets dispatches the window's pending events between the
// solver's steps, so the window keeps answering and the stop command can reach the run. While a
// run goes on every command but stop is refused.
//
// The optimisation views: a report text (the optimiser's own report) and the picture of the
// cutting layouts of the shown result: bars with their pieces, sheets with their placed glass.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pylexui/ReportView.h"
#include "pylexui/TreeModel.h"

class CbObject;
class CXOptimDoc;
class CXStepInterface;
class QUNREditInnerFunc;
class XProgressBar;

namespace pylex {

enum OptimCommand : int {
  kCmdLinNew = 32857, kCmdLinDelete = 32855, kCmdLinRun = 32854, kCmdLinExport = 32856,
  kCmdGlassNew = 32896, kCmdGlassDelete = 32897, kCmdGlassRun = 32898, kCmdGlassExport = 32895,
  kCmdOptimStop = 32987,
  // The optimisation modes: each one makes its pane and view reachable (View menu, basic page).
  kCmdLinOptimMode = 32888, kCmdGlassOptimMode = 32889,
};

enum class OptimKind { kBar, kGlass };

// Where the settings keep the modes (in the system section), 1: on.
inline constexpr const char* kLinOptimModeKey = "Linear Optimization Mode";
inline constexpr const char* kGlassOptimModeKey = "Glass Optimization Mode";

inline constexpr const char* kLinOptimCaption = "线材优化";
inline constexpr const char* kGlassOptimCaption = "板材优化";
inline constexpr const char* kOptimProgressText = "优化进度: ";
inline constexpr const char* kReadyText = "就绪";
inline constexpr const char* kUserCancelled = "用户取消！";
inline constexpr const char* kBarTooSlow =
    "单材料单步优化时间太长，请使用多材料优化类型\n（在原杆件列表中增加一个同样长度的原杆类型即可）！";
inline constexpr const char* kRunFailed = "运行优化失败，请再次点击优化按钮运行";
inline constexpr const char* kExportFilter = "DOC文件 (*.doc)|*.doc|所有文件 (*.*)|*.*";

// A pane's command ids and their status prompts.
struct OptimCommandSet {
  int newItem, deleteItem, run, exportResult;
};
const OptimCommandSet& CommandsOf(OptimKind kind);
// The pane whose new, delete, run or export command |id| is; none for other ids.
std::optional<OptimKind> OptimKindOfCommand(int id);
// The kind of a bar or glass item or result; none for other objects.
std::optional<OptimKind> OptimKindOf(const CbObject* object);
// The status-bar prompt of an optimisation command; empty for other ids.
std::string OptimCommandPrompt(int id);

// ---------------------------------------------------------------------------------------------
// The picture of a result's cutting layouts, in millimetres: each bar pattern or sheet layout is
// a stock outline with its pieces inside, waste marked, and a caption line above it.
struct OptimShape {
  enum Kind { kStock, kPiece, kWaste, kCaption };
  Kind kind;
  double x = 0, y = 0, width = 0, height = 0;  // y grows downward; captions: the text's corner
  std::string text;                             // the size of a piece, a layout's caption
};

struct OptimPicture {
  // One layout block per pattern (bars) or per sheet layout (glass), top to bottom.
  struct Block {
    double stockWidth = 0, stockHeight = 0;  // the stock bar (length x a nominal depth) or sheet
    std::string caption;
    std::vector<OptimShape> shapes;           // relative to the block's stock corner
  };
  std::vector<Block> blocks;
  bool empty() const { return blocks.empty(); }
};

// The picture of a bar or glass result, of an item's current result (its best when it has no
// current one), empty for anything else.
OptimPicture PictureOf(const CbObject* object);

// The optimisation view: the report (written through the kernel's result interface) and the
// picture of the object it shows.
class COptimView {
 public:
  explicit COptimView(CXRichEditView::Poster post) : report_(std::move(post)) {}
  CXRichEditView& Report() { return report_; }
  // Writes the object's report into the view and draws its layouts; null empties both.
  void ShowObject(const CbObject* object);
  const OptimPicture& Picture() const { return picture_; }
  std::function<void()> onPictureChanged;

 private:
  CXRichEditView report_;
  OptimPicture picture_;
};

// The views of the bar and of the glass-sheet results, each opened with its pane's mode.
class CLinOptimView : public COptimView {
 public:
  using COptimView::COptimView;
};

class CGlassOptimView : public COptimView {
 public:
  using COptimView::COptimView;
};

// ---------------------------------------------------------------------------------------------
class COptimBar {
 public:
  explicit COptimBar(OptimKind kind);
  virtual ~COptimBar();
  COptimBar(const COptimBar&) = delete;
  COptimBar& operator=(const COptimBar&) = delete;

  OptimKind Kind() const { return kind_; }
  const char* Caption() const { return kind_ == OptimKind::kBar ? kLinOptimCaption : kGlassOptimCaption; }
  const OptimCommandSet& Commands() const { return CommandsOf(kind_); }
  CXTreeModel& Tree() { return tree_; }

  // Rebuilds the tree from the document's items of the pane's class; null empties it.
  void LoadOptimTree(CXOptimDoc* doc);
  bool IsCommandEnabled(int id) const;
  // Runs an enabled command of the pane; false when it was refused, cancelled or failed.
  bool OnCommand(int id);

  bool IsRunning() const { return running_ > 0; }
  CXStepInterface* Progress() const { return progress_; }

  // The main frame's services.
  std::function<CXOptimDoc*()> optimDoc;
  std::function<XProgressBar*()> statusBar;
  std::function<void()> activate;                          // the pane becomes the active one
  std::function<void(const CXTreeItem*)> showProperties;   // the property pane shows the item
  std::function<void()> onModified;
  std::function<QUNREditInnerFunc*()> reportView;          // the active report view, or none
  std::function<void(const CbObject*)> showInView;         // the view draws the object's layouts
  std::function<void()> pump;                              // dispatches pending window events
  std::function<void(bool running)> onRunState;
  std::function<std::string()> askExportPath;              // empty: cancelled
  std::function<std::string()> exportTemplate;             // empty: no report view is active
  std::function<int(const CbObject*)> imageOf = [](const CbObject*) { return -1; };
  // Events are dispatched at most this often inside a solver's step.
  std::chrono::milliseconds pumpInterval{40};

 private:
  bool IsItem(const CbObject* o) const;
  bool IsResult(const CbObject* o) const;
  bool CanRun(const CbObject* item) const;
  CXTreeItem* ItemOfSelection() const;
  CXTreeItem* AppendItem(CbObject* item);
  bool NewItem();
  bool DeleteItem();
  bool Run();
  void SyncResultNodes(CXTreeItem* node);
  bool Export();
  void EndRun();
  void Modified() {
    if (onModified) onModified();
  }

  OptimKind kind_;
  CXTreeModel tree_;
  int running_ = 0;
  CXStepInterface* progress_ = nullptr;
};

class CLinearOptimBar : public COptimBar {
 public:
  CLinearOptimBar() : COptimBar(OptimKind::kBar) {}
};

class CGlassOptimBar : public COptimBar {
 public:
  CGlassOptimBar() : COptimBar(OptimKind::kGlass) {}
};

}  // namespace pylex
