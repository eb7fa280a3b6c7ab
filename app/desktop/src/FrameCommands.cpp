// The main frame's command table: every command of its menus, its tool bars and the project
// tree's context menu, each once, with what it does where the frame can do it itself.
#include "pylexui/FrameCommands.h"

#include "pylexui/DocumentCommands.h"
#include "pylexui/MainFrame.h"

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNWallCheck.h>
#include <infobridge/UserAction.h>
#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylexlib/LibraryCommands.h>

#include <algorithm>
#include <tuple>

namespace pylex {

// Collects the rows of one tool bar in table order. The pointers refer into |rows|, so they hold
// only while that vector is left unchanged.
std::vector<const CommandRow*> ToolBarRows(const std::vector<CommandRow>& rows, CommandToolBar bar) {
  std::vector<const CommandRow*> out;
  for (const CommandRow& r : rows)
    if (r.id && (r.tools & bar)) out.push_back(&r);
  // The standard bar mixes commands of several menus and is ordered by toolOrder: print is added
  // with the File rows but has order 8, so it lands behind refresh, which has 7.
  if (bar == kMainTools)
    std::stable_sort(out.begin(), out.end(), [](const CommandRow* a, const CommandRow* b) { return a->toolOrder < b->toolOrder; });
  return out;
}

namespace {

constexpr const char* kFileMenu = "文件(&F)";
constexpr const char* kEditMenu = "编辑(&E)";
constexpr const char* kViewMenu = "视图(&V)";
constexpr const char* kModesMenu = "视图(&V)/优化模式(&O)";
constexpr const char* kOptimMenu = "优化(&O)";
constexpr const char* kLinOptimMenu = "优化(&O)/线材优化(&L)";
constexpr const char* kGlassOptimMenu = "优化(&O)/板材优化(&G)";
constexpr const char* kSettingsMenu = "设置(&S)";
constexpr const char* kLibraryMenu = "材料库(&M)";
constexpr const char* kWindowMenu = "窗口(&W)";
constexpr const char* kHelpMenu = "帮助(&H)";

// The new row has neither |run| nor |enabled|. IsCommandEnabled takes a missing |enabled| as yes,
// but OnCommand refuses the row until a |run| is set by one of the Build methods or by
// BindCommand.
CommandRow Command(int id, const char* menu, const char* text, const char* prompt = "") {
  CommandRow r;
  r.id = id;
  r.menu = menu;
  r.text = text;
  r.prompt = prompt;
  return r;
}

// No id is set, and id 0 is what tells a separator from a command: ToolBarRows leaves it out and
// IsCommandEnabled reports it as disabled.
CommandRow Separator(const char* menu, bool inTreeMenu = false) {
  CommandRow r;
  r.menu = menu;
  r.inTreeMenu = inTreeMenu;
  return r;
}

// A button of the standard tool bar at |order|.
CommandRow& Tool(CommandRow& r, int order, const char* text, const char* icon, bool breakBefore = false) {
  r.tools |= kMainTools;
  r.toolOrder = order;
  r.toolText = text;
  r.icon = icon;
  r.toolBreak = breakBefore;
  return r;
}

}  // namespace

void CMainFrame::BuildCommands() {
  // Rows are appended in the order of these calls, and tool bars other than the standard one keep
  // that order.
  BuildFileCommands();
  BuildEditCommands();
  BuildViewCommands();
  BuildOptimCommands();
  BuildToolCommands();
}

// The returned reference points into the table, which may move when it grows. The Build methods
// therefore finish with one row before they add the next, and later changes go through Row.
CommandRow& CMainFrame::AddCommand(CommandRow r) { return commands_.emplace_back(std::move(r)); }

// File: the document commands (the window's dialogs), the project's clean-up and its book.
void CMainFrame::BuildFileCommands() {
  auto add = [this](CommandRow r) -> CommandRow& { return AddCommand(std::move(r)); };
  // Evaluated at each query and not once, since the project can come and go after the table is
  // built.
  const auto hasProject = [this] { return doc_.GetProject() != nullptr; };
  // Tool returns the row it was given, so the accelerator is set on the row just added.
  Tool(add(Command(kCmdFileNew, kFileMenu, "新建(&N)", "新建工程")), 1, "新建", "new").accelerator = "Ctrl+N";
  Tool(add(Command(kCmdFileOpen, kFileMenu, "打开(&O)...", "打开工程")), 2, "打开", "open").accelerator = "Ctrl+O";
  Tool(add(Command(kCmdFileSave, kFileMenu, "保存(&S)", "保存工程")), 3, "保存", "save").accelerator = "Ctrl+S";
  add(Command(kCmdFileSaveAs, kFileMenu, "另存为(&A)...", "将工程保存为其他文件"));
  add(Separator(kFileMenu));
  add(Command(kCmdPurge, kFileMenu, "清理(&P)", "清除文件中的无用信息,减小文件尺寸")).enabled = hasProject;
  Row(kCmdPurge)->run = [this] { return Purge(); };
  // There is no |run| here, so the command does nothing until BindCommand supplies one; the
  // project condition stays in force unless BindCommand gets another.
  add(Command(kCmdBookOutput, kFileMenu, "计算书输出(&B)", "计算书输出选项控制以及文档输出")).enabled = hasProject;
  Tool(add(Command(kCmdFilePrint, kFileMenu, "打印(&P)...", "打印计算书")), 8, "打印", "print", true).accelerator = "Ctrl+P";
  add(Command(kCmdPrintSetup, kFileMenu, "打印设置(&r)...", "设置打印机和页面"));
  add(Separator(kFileMenu));  // the recent files go between it and 退出
  add(Command(kCmdAppExit, kFileMenu, "退出(&X)", "退出程序"));
}

// Edit: the report view takes no cut or paste; the project tree's commands, in the order of
// its context menu.
void CMainFrame::BuildEditCommands() {
  auto add = [this](CommandRow r) -> CommandRow& { return AddCommand(std::move(r)); };
  const auto never = [] { return false; };
  const auto hasProject = [this] { return doc_.GetProject() != nullptr; };
  CommandRow& cut = Tool(add(Command(kCmdEditCut, kEditMenu, "剪切(&T)", "剪切选择的内容")), 4, "剪切", "cut", true);
  cut.accelerator = "Ctrl+X";
  cut.enabled = never;
  Tool(add(Command(kCmdEditCopy, kEditMenu, "复制(&C)", "复制选择的内容")), 5, "复制", "copy").accelerator = "Ctrl+C";
  CommandRow& paste = Tool(add(Command(kCmdEditPaste, kEditMenu, "粘贴(&P)", "粘贴剪贴板的内容")), 6, "粘贴", "paste");
  paste.accelerator = "Ctrl+V";
  paste.enabled = never;
  add(Separator(kEditMenu));
  // The entry with id 0 becomes the separator between the structure commands and the check
  // commands.
  const struct {
    int id;
    const char* text;
    const char* prompt;
    const char* tool;
    const char* icon;
  } tree[] = {{kCmdAddStruct, "增加结构信息(&A)", "增加产品基本结构信息", "增加结构", "new-folder"},
              {kCmdDeleteStruct, "删除结构信息(&D)", "删除产品当前基本结构信息", "删除结构", "delete"},
              {0, nullptr, nullptr, nullptr, nullptr},
              {kCmdAddCheck, "增加计算信息(&B)", "增加强度计算信息", "增加计算", "new"},
              {kCmdDeleteCheck, "删除计算信息(&E)", "删除强度计算信息", "删除计算", "cross"}};
  for (const auto& c : tree) {
    if (!c.id) {
      add(Separator(kEditMenu, true));
      continue;
    }
    CommandRow& r = add(Command(c.id, kEditMenu, c.text, c.prompt));
    r.tools = kTreeTools;
    r.toolText = c.tool;
    r.icon = c.icon;
    r.inTreeMenu = true;
    // Copied by value because the lambdas outlive this local table.
    const int id = c.id;
    // Both questions go to the workspace, so the menu, the tree tool bar and the context menu
    // follow the same rule.
    r.enabled = [this, id] { return workspace_.IsCommandEnabled(id); };
    r.run = [this, id] { return workspace_.OnCommand(id); };
  }
  // The selected item itself must be a check; with no selection or with a structure selected the
  // answer is no.
  const auto checkSelected = [this] {
    const CXTreeItem* sel = tree_.GetSelectedItem();
    return sel && QUNWallCheck::Cast(sel->data);
  };
  const struct {
    int id;
    const char* text;
    const char* prompt;
  } check[] = {{kCmdCopyCheck, "复制计算信息(&C)", "复制当前选择的计算信息并插入到当前结构信息中"},
               {kCmdCalcNone, "设置为全不计算", "当前计算信息的各项均不计算"},
               {kCmdCalcAll, "设置为全部计算", "当前计算信息的各项均计算"},
               {kCmdExtractModel, "提取模型文件", ""},
               {kCmdSetModel, "设置模型文件", ""},
               {kCmdMergeProject, "合并工程文件", "合并其他工程文件中的结构信息"},
               {kCmdDataConsole, "数据处理器", "在当前计算点上试算表达式和计算模板"}};
  // Each row first gets the check selection as its condition. The lines after the loop replace it
  // for the commands that need something else, so they must stay behind it.
  for (const auto& c : check) {
    CommandRow& r = add(Command(c.id, kEditMenu, c.text, c.prompt));
    r.inTreeMenu = true;
    r.enabled = checkSelected;
  }
  // Row returns null for an unknown id and is used unchecked here, so these ids must already have
  // been added above.
  Row(kCmdCopyCheck)->run = [this] { return CopyCheckPoint(); };
  Row(kCmdCalcNone)->run = [this] { return SetCalculations(false); };
  Row(kCmdCalcAll)->run = [this] { return SetCalculations(true); };
  Row(kCmdExtractModel)->enabled = never;
  Row(kCmdSetModel)->enabled = never;
  Row(kCmdMergeProject)->enabled = hasProject;
  Row(kCmdMergeProject)->run = [this] { return MergeProject(); };
  // Asks for the current check point and not for a selected check item, unlike the default set in
  // the loop.
  Row(kCmdDataConsole)->enabled = [this] { return GetCurrentCheckPoint() != nullptr; };
}

// View: the bars and panes (the window shows and hides them), the optimisation modes, the
// preview.
void CMainFrame::BuildViewCommands() {
  auto add = [this](CommandRow r) -> CommandRow& { return AddCommand(std::move(r)); };
  // These rows have no |checked| and no |run| yet; IsCommandChecked answers false for them until
  // BindCommand supplies the state.
  add(Command(kCmdToggleToolBar, kViewMenu, "标准工具条(&T)", "显示隐藏标准工具条")).checkable = true;
  add(Command(kCmdToggleTree, kViewMenu, "工程控制框(&P)", "显示隐藏工程控制框")).checkable = true;
  add(Command(kCmdToggleProperties, kViewMenu, "属性编辑框(&R)", "显示隐藏属性编辑框")).checkable = true;
  add(Command(kCmdToggleHelp, kViewMenu, "动态帮助(&H)", "动态帮助")).checkable = true;
  CommandRow& linPane = add(Command(kCmdToggleLinOptim, kViewMenu, "线材优化(&L)", "线材优化信息控制"));
  linPane.checkable = true;
  // The pane's command is available only while its mode is on, which the mode commands below
  // switch.
  linPane.enabled = [this] { return linOptimMode_; };
  CommandRow& glassPane = add(Command(kCmdToggleGlassOptim, kViewMenu, "板材优化(&G)", "玻璃优化信息控制"));
  glassPane.checkable = true;
  glassPane.enabled = [this] { return glassOptimMode_; };
  for (const auto& [id, text, prompt, pane] :
       {std::tuple{kCmdLinOptimMode, "线材优化模式(&L)", "打开或关闭线材优化模式", TabPane::kLinOptim},
        std::tuple{kCmdGlassOptimMode, "板材优化模式(&G)", "打开或关闭板材优化模式", TabPane::kGlassOptim}}) {
    CommandRow& r = add(Command(id, kModesMenu, text, prompt));
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const TabPane p = pane;
    r.checkable = true;
    r.checked = [this, p] { return p == TabPane::kLinOptim ? linOptimMode_ : glassOptimMode_; };
    // Passes the opposite of the current state, so one command switches the mode both on and off.
    r.run = [this, p] { return SetOptimMode(p, !(p == TabPane::kLinOptim ? linOptimMode_ : glassOptimMode_)); };
  }
  add(Separator(kViewMenu));
  CommandRow& refresh = Tool(add(Command(kCmdRefreshPreview, kViewMenu, "刷新预览(&V)", "刷新预览区文本")), 7, "刷新", "refresh", true);
  refresh.accelerator = "F5";
  // With an optimisation pane active, its own selection decides, and the active view must also be
  // of that pane's class. Otherwise any selected project tree item that carries data is enough.
  refresh.enabled = [this] {
    // The active optimisation pane's selection in its own view.
    if (const COptimBar* bar = const_cast<CMainFrame*>(this)->OptimBarOf(activePane_)) {
      const CXTreeItem* s = const_cast<COptimBar*>(bar)->Tree().GetSelectedItem();
      return s && s->data && ClassOfView(activeView_) == ViewClassOfPane(activePane_);
    }
    const CXTreeItem* sel = tree_.GetSelectedItem();
    return sel && sel->data;
  };
  refresh.run = [this] { return RefreshPreview(); };
}

// The optimisation panes' commands, each pane's under its own name; the main frame marks the
// document modified after all but the export.
void CMainFrame::BuildOptimCommands() {
  auto add = [this](CommandRow r) -> CommandRow& { return AddCommand(std::move(r)); };
  const auto never = [] { return false; };
  // Both panes get the same four commands; ids, menu, tool bar and the addressed bar object depend
  // on the kind.
  for (const OptimKind kind : {OptimKind::kBar, OptimKind::kGlass}) {
    const bool lin = kind == OptimKind::kBar;
    const OptimCommandSet& c = CommandsOf(kind);
    const char* menu = lin ? kLinOptimMenu : kGlassOptimMenu;
    const struct {
      int id;
      const char* text;
      const char* tool;
      const char* icon;
    } rows[] = {{c.newItem, "新建优化项目(&N)", "新建", "new"},
                {c.deleteItem, "删除优化项目(&D)", "删除", "delete"},
                {c.run, "执行优化操作(&R)", "优化", "go"},
                {c.exportResult, "优化结果输出(&Y)", "输出", "save-as"}};
    for (const auto& o : rows) {
      CommandRow& r = add(Command(o.id, menu, o.text, ""));
      r.prompt = OptimCommandPrompt(o.id);
      r.tools = lin ? kLinOptimTools : kGlassOptimTools;
      r.toolText = o.tool;
      r.icon = o.icon;
      const int id = o.id;
      // The two bars have different types, so one side is cast to the base class to give the
      // conditional a common type.
      COptimBar* bar = lin ? static_cast<COptimBar*>(&linBar_) : &glassBar_;
      // The mode must be on and the bar must agree; the bar is asked only when the mode is on.
      r.enabled = [this, bar, lin, id] { return (lin ? linOptimMode_ : glassOptimMode_) && bar->IsCommandEnabled(id); };
      r.run = [this, bar, id] {
        // A command that returns false leaves the modified flag as it is.
        const bool done = bar->OnCommand(id);
        if (done && id != bar->Commands().exportResult) doc_.SetModifiedFlag(true);
        return done;
      };
    }
  }
  add(Separator(kOptimMenu));
  // One stop row serves both panes, so it is placed on both optimisation tool bars.
  CommandRow& stop = add(Command(kCmdOptimStop, kOptimMenu, "中断优化(&S)", ""));
  stop.prompt = OptimCommandPrompt(kCmdOptimStop);
  stop.tools = kLinOptimTools | kGlassOptimTools;
  stop.toolText = "中断";
  stop.icon = "cross";
  stop.enabled = never;  // only while a run goes on (IsCommandEnabled)
  // Goes to the bar whose run is in progress; the glass bar is taken when the other one is not
  // running.
  stop.run = [this] { return (linBar_.IsRunning() ? static_cast<COptimBar&>(linBar_) : glassBar_).OnCommand(kCmdOptimStop); };
}

// Settings and the companion programs.
void CMainFrame::BuildToolCommands() {
  auto add = [this](CommandRow r) -> CommandRow& { return AddCommand(std::move(r)); };
  add(Command(kCmdSettings, kSettingsMenu, "系统设置(&T)", "系统设置"));
  add(Command(kCmdCalculator, kSettingsMenu, "计算器(&C)", "运行计算器程序")).run = [this] { return StartCalculator(); };
  add(Command(kCmdArchivist, kSettingsMenu, "图库备份工具(&B)", "图库备份工具")).run = [this] {
    return StartCompanion("archivist", "运行图库备份工具程序 '%s'失败!");
  };

  // The material, climate and design-code tables of the main database (the window's editors).
  for (const lib::LibraryCommand& c : lib::LibraryCommands()) add(Command(c.id, kLibraryMenu, c.menuText));

  add(Command(kCmdWindowList, kWindowMenu, kWindowListCommandText, "管理当前打开的窗口"));

  // Order 9 puts help behind the other standard buttons, wherever its row stands in the table.
  Tool(add(Command(kCmdHelpTopics, kHelpMenu, "帮助主题(&H)", "打开帮助文档")), 9, "帮助", "help", true).run = [this] {
    return OpenHelp();
  };
  add(Command(kCmdLibraryMerge, kHelpMenu, "图库合并(&L)", "合并旧库中的图形"));
  add(Command(kCmdLibraryCompact, kHelpMenu, "压缩库文件(&M)", "压缩库文件"));
  add(Separator(kHelpMenu));
  add(Command(kCmdAbout, kHelpMenu, "关于 Pylex(&A)...", "显示程序信息"));
}

// Returns the first match or null. Separators share id 0, so looking up 0 finds one of them and
// not null.
CommandRow* CMainFrame::Row(int id) {
  for (CommandRow& r : commands_)
    if (r.id == id) return &r;
  return nullptr;
}

// The cast only lets both lookups share one search; Row itself changes nothing.
const CommandRow* CMainFrame::FindCommand(int id) const { return const_cast<CMainFrame*>(this)->Row(id); }

// Gives a row its action from outside the Build methods. |run| is always replaced, even by an
// empty function, which disables the command in OnCommand. |enabled| and |checked| replace the
// existing ones only when given. An unknown id is ignored.
void CMainFrame::BindCommand(int id, std::function<bool()> run, std::function<bool()> enabled,
                             std::function<bool()> checked) {
  CommandRow* r = Row(id);
  if (!r) return;
  r->run = std::move(run);
  if (enabled) r->enabled = std::move(enabled);
  if (checked) r->checked = std::move(checked);
}

bool CMainFrame::IsCommandEnabled(int id) const {
  // Nothing but stop while an optimisation runs: no second run, no edit, nothing closes.
  if (IsOptimRunning()) return id == kCmdOptimStop;
  const CommandRow* r = FindCommand(id);
  // The id test is needed because looking up 0 yields a separator, which has no |enabled| and
  // would otherwise count as available.
  return r && r->id && (!r->enabled || r->enabled());
}

bool CMainFrame::IsCommandChecked(int id) const {
  const CommandRow* r = FindCommand(id);
  return r && r->checked && r->checked();
}

// The path for running a command by id. An unknown id, a row without |run| and a disabled command
// all return false before anything happens. The check comes before Quiesce, so a refused command
// does not disturb the frame. The action holds a pointer to the row, so a command must not add
// rows to the table while it runs.
bool CMainFrame::OnCommand(int id) {
  const CommandRow* r = FindCommand(id);
  if (!r || !r->run || !IsCommandEnabled(id)) return false;
  return RunCommand([this, r] {
    // Comes inside the action and ahead of the command, so the command starts on a frame that has
    // been quiesced.
    Quiesce();
    return r->run();
  });
}

bool CMainFrame::RunCommand(const std::function<bool()>& command) { return infobridge::RunUserAction(command); }

}  // namespace pylex
