#pragma once
// The main window's logic without its windows: the project tree pane, the property pane, the
// project's report view, and what ties them together (a selection fills the property pane and
// renders the selected object's results; edits mark the document modified).
#include <infobridge/InfoAdaptor.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pylexui/FrameCommands.h"
#include "pylexui/OptimPanes.h"
#include "pylexui/ProjectTree.h"
#include "pylexui/ReportView.h"

#include <pylex/Progress.h>

class CXRuntimeClass;
class QUNInfoBase;
class QUNWallCheck;
class QUNWallContext;

namespace pylex {

class CPylexDoc;

inline constexpr const char* kProjectInfoGroup = "工程信息";
inline constexpr const char* kProjectNameItem = "工程名称";

enum PaneCommand : int { kCmdCategorized = 32824, kCmdAlphabetic = 32825 };

// The main frame's own commands (the tree's four are in ProjectTree.h).
enum FrameCommand : int {
  kCmdCopyCheck = 33002, kCmdCalcAll = 33025, kCmdCalcNone = 33024, kCmdExtractModel = 33026,
  kCmdSetModel = 33027, kCmdMergeProject = 33028, kCmdDataConsole = 33031,
  kCmdToggleTree = 32803, kCmdToggleProperties = 130, kCmdToggleHelp = 32862, kCmdToggleLinOptim = 32850,
  kCmdToggleGlassOptim = 32852, kCmdToggleToolBar = 59392,
  kCmdBookOutput = 32840, kCmdSettings = 32841, kCmdRefreshPreview = 32990, kCmdPurge = 32998,
  kCmdCalculator = 32872, kCmdArchivist = 33018, kCmdLibraryMerge = 32964, kCmdLibraryCompact = 32969,
  kCmdHelpTopics = 32995,
};

// The panes a docking tab maps to; the optimisation panes only while their mode is on.
enum class TabPane { kNone, kProjectTree, kLinOptim, kGlassOptim };
// The views the panes work with: the project's report view, and the optimisation views that open
// while their mode is on.
enum class ViewClass { kNone, kPylexView, kLinOptimView, kGlassOptimView };
ViewClass ViewClassOfPane(TabPane pane);

// The help document the help button opens, in the program folder.
inline constexpr const char* kHelpDocument = "Help/user-guide.html";
inline constexpr const char* kWindowListCommandText = "窗口(&W)...";
enum WindowCommand : int { kCmdWindowList = 32823 };

// The caption of the report window: the document's title (the frame's own without one), at
// most 515 characters.
std::string ChildFrameCaption(const std::string& documentTitle, const std::string& frameTitle);
// The main window's title: the document's, marked "*" while it has unsaved changes.
std::string FrameTitle(const std::string& documentTitle, bool modified);
// The executable file |name| in the first folder of the PATH-style list that holds one; empty
// when none does (empty entries, the current folder, are skipped).
std::string FindOnPath(const std::string& name, const std::string& path);

// The property list of the property pane: the adaptors' report operations reach the project's
// report view, and every applied edit marks the document modified.
class CWPropList : public QUNWPropListEx {
 public:
  QUNREditViewBase* GetReportView() override { return reportView ? reportView() : nullptr; }
  void FillProjectInfo() override;
  int StartViewRefresh(const std::vector<std::string>& texts) override {
    reportHanded = !texts.empty();
    return QUNWPropListEx::StartViewRefresh(texts);
  }
  // Set when an adaptor handed the report view the results of its calculation.
  bool reportHanded = false;

  std::function<QUNREditViewBase*()> reportView;
  std::function<QUNWallContext*()> project;  // the active document's project; null: none
  std::function<void()> onModified;
  // Before the adaptor reads or changes its object (the report worker stops first).
  std::function<void()> beforeEdit;
  // True while no edit may start (an optimisation runs).
  std::function<bool()> locked;
  // The class of the active view, whose header items show without a selection.
  std::function<ViewClass()> activeViewClass;

 protected:
  bool ValidateItemData(CQUNPProp& item) override;
  void OnPropertyChanged(CQUNPProp& item) override;
};

// The property pane "属性编辑": the description box, the order buttons and the list.
class CPropertiesViewBar : private CQUNPPropListener {
 public:
  CPropertiesViewBar();
  ~CPropertiesViewBar() override;

  // Shows the item's object through its adaptor, or the header items without an item.
  void ShowTreeItem(const CXTreeItem* item, int fill);
  void SetDescription(const std::string& text);
  void ClearDescription() { SetDescription({}); }
  const std::vector<std::string>& DescriptionBox() const { return box_; }

  bool OnCommand(int id);
  bool IsChecked(int id) const;

  CWPropList& List() { return list_; }
  std::function<void()> onDescriptionChanged;

 private:
  void OnItemsReset() override {}
  void OnItemChanged(CQUNPProp&) override {}
  void OnDescriptionChanged(const std::string& text) override { SetDescription(text); }
  CWPropList list_;
  std::vector<std::string> box_;
};

class CMainFrame {
 public:
  CMainFrame(CPylexDoc& document, CXRichEditView::Poster post);
  ~CMainFrame();

  // The document's project became current (opened, new): rebuilds the tree.
  void OnProjectChanged();
  // The document closes: empties the tree, the list, the box and the view.
  void OnDocumentClosed();
  void ShowTreeItemProperties(const CXTreeItem* item);
  // The result texts the view renders for an object: a design-check object's steps, a check
  // point's objects in tree order; nothing for the project and structures. A selection has them
  // calculated on the view's worker.
  std::vector<std::string> ResultTexts(const CXTreeItem* item) const;
  static std::vector<QUNInfoBase*> ResultObjects(const CXTreeItem* item);
  static std::vector<std::string> ResultTexts(const std::vector<QUNInfoBase*>& objects,
                                              const std::atomic<bool>* stop);
  // Stops the report worker before the interface thread changes kernel objects or the
  // settings the calculation reads.
  void Quiesce();
  // A table editor changed what the calculations read: the open project publishes again and the
  // selection is shown and calculated anew.
  void OnTablesChanged();

  // The selected check point, or the check point of the selected design-check object.
  QUNWallCheck* GetCurrentCheckPoint() const;
  // Adds (show) or removes the node of a calculation item under the selected check point.
  void UpdateCalcItemNode(const CXRuntimeClass* cls, const std::string& name, bool show);
  // The calculation-item nodes of every check point under the item (default the selection).
  void RebuildCheckNodes(CXTreeItem* item = nullptr);

  // The frame's commands, one row each (separators too), in menu order: the window makes its
  // menus, tool bars and update handlers from them.
  const std::vector<CommandRow>& Commands() const { return commands_; }
  const CommandRow* FindCommand(int id) const;
  // Gives a row what only the window can do (a dialog, a pane, printing), with its enabled and
  // checked states when the window knows them.
  void BindCommand(int id, std::function<bool()> run, std::function<bool()> enabled = {},
                   std::function<bool()> checked = {});
  // While an optimisation runs only its stop command is enabled.
  bool IsCommandEnabled(int id) const;
  bool IsCommandChecked(int id) const;
  // Runs an enabled command through the boundary; false when it was not enabled, has nothing to
  // run, did nothing or failed.
  bool OnCommand(int id);
  // The desktop's command boundary (infobridge::RunUserAction), as the CAD host has one at its
  // own: a command that fails (throws) ends there with a message box naming the reason, and the
  // window and the project stay as the command left them; false then. Every command of the
  // table runs through it, and so does every other user action of the windows.
  bool RunCommand(const std::function<bool()>& command);

  TabPane GetPaneForTab(const std::string& caption) const;
  // The desktop calculators the calculator command looks for on PATH, in order; the first one
  // found runs.
  static const std::vector<std::string>& Calculators();
  // The optimisation modes: while one is off its pane and view are unreachable.
  bool LinOptimMode() const { return linOptimMode_; }
  bool GlassOptimMode() const { return glassOptimMode_; }
  // Switches a mode (kLinOptim or kGlassOptim) and keeps it in the settings; switching it off
  // closes its view and empties its pane. Refused (false) while an optimisation runs.
  bool SetOptimMode(TabPane pane, bool on);
  // The modes the settings keep (both off without settings).
  void LoadOptimModes();
  std::function<void()> onOptimModeChanged;

  CLinearOptimBar& LinOptimBar() { return linBar_; }
  CGlassOptimBar& GlassOptimBar() { return glassBar_; }
  COptimBar* OptimBarOf(TabPane pane);
  COptimView* OptimViewOf(ViewClass cls);
  bool IsOptimRunning() const { return linBar_.IsRunning() || glassBar_.IsRunning(); }
  // Asks for the file a result is exported to (empty: cancelled).
  std::function<std::string()> askExportPath;
  // Dispatches the window's pending events while an optimisation runs; told when one starts and
  // when it ends.
  std::function<void()> pumpEvents;
  std::function<void(bool running)> onOptimRunState;

  // The window's services: asking for a project file to merge (empty: cancelled), starting a
  // companion program with its arguments (false, with the reason, when it could not start), the
  // program folder.
  std::function<std::string()> askMergeFile;
  std::function<bool(const std::string& path, std::string* why)> startProgram;
  std::filesystem::path programFolder;

  CXTreeModel& Tree() { return tree_; }
  CWorkSpaceBar& Workspace() { return workspace_; }
  CPropertiesViewBar& Properties() { return properties_; }
  CXRichEditView& View() { return view_; }
  CPylexDoc& Document() { return doc_; }
  // What the adaptor plug-ins left to tell at start-up (damaged or missing files).
  const std::vector<std::string>& PlugInReport() const { return plugInReport_; }

  // The active project's document, none while no project is open.
  CPylexDoc* GetActiveProjectDocument() const;
  // The active document's view of a class, or none.
  CXRichEditView* FindViewOfClass(ViewClass cls) const;
  // A view of the class open on the active document has its frame brought forward and nothing
  // is returned; no other view class has a frame to open, so none is returned either.
  CXRichEditView* OpenViewFrame(ViewClass cls, CPylexDoc* document);
  // The pane becomes the active one; the active view follows it when it is of another class.
  void SetActivePane(TabPane pane);
  // The view a frame newly opened for the active pane would show: none while a view of that
  // class is open (its frame is only brought forward), without an active pane or document.
  CXRichEditView* GetActivePaneView();
  // A pane's tab or the pane itself became active: the pane and its view become the active
  // ones, the view's frame comes forward and the property pane shows the pane's selection.
  void SwitchActivePane(TabPane pane, ViewClass cls);
  TabPane ActivePane() const { return activePane_; }
  CXRichEditView* ActiveView() const { return activeView_; }
  // The window brings a view's frame forward; opens a file with the desktop's program (false:
  // it could not).
  std::function<void(ViewClass)> activateViewFrame;
  std::function<bool(const std::filesystem::path&)> openFile;

 private:
  void BuildCommands();
  void BuildFileCommands();
  void BuildEditCommands();
  void BuildViewCommands();
  void BuildOptimCommands();
  void BuildToolCommands();  // settings, companion programs, library, window, help
  CommandRow& AddCommand(CommandRow r);
  CommandRow* Row(int id);
  bool CopyCheckPoint();
  bool SetCalculations(bool all);
  bool RefreshPreview();
  bool Purge();
  bool OpenHelp();
  void BindOptimPanes();
  ViewClass ClassOfView(const CXRichEditView* view) const;
  CXTreeModel* TreeOfPane(TabPane pane);
  TabPane activePane_ = TabPane::kNone;
  CXRichEditView* activeView_ = nullptr;
  void BindAdaptors();
  std::vector<std::string> plugInReport_;
  bool MergeProject();
  bool StartCompanion(const char* file, const char* failure);
  bool StartCalculator();
  bool linOptimMode_ = false;
  bool glassOptimMode_ = false;
  CPylexDoc& doc_;
  CXTreeModel tree_;
  CWorkSpaceBar workspace_;
  CPropertiesViewBar properties_;
  CXRichEditView view_;
  CLinearOptimBar linBar_;
  CGlassOptimBar glassBar_;
  CLinOptimView linView_;
  CGlassOptimView glassView_;
  bool linViewOpen_ = false;
  bool glassViewOpen_ = false;
  std::vector<CommandRow> commands_;
};

}  // namespace pylex
