/*
 * Joins the main window's parts around one document: the project tree, the property pane, the
 * report view and the two optimisation panes with their views talk through callbacks set in the
 * constructor. A selection in the project tree or a pane leads to ShowTreeItemProperties, which
 * stops the report worker, fills the property pane, then keeps the adaptor's own report or starts
 * a calculation on the worker. Edits in the property pane stop that worker before they touch an
 * object and mark the document modified afterwards. activePane_ and activeView_ hold the current
 * pane and view, and the property list writes into the view they name.
 */
#include "pylexui/MainFrame.h"

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNInfoBase.h>
#include <calccore/QUNRTFWriter.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <cutplan/OptimDoc.h>
#include <infobridge/UserAction.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylex/ReportTemplates.h>
#include <pylex/Settings.h>
#include <pylexada/Adaptors.h>
#include <pylexada/IconList.h>
#include <pylexada/PlugIns.h>

#include "pylexui/OptimAdaptors.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace pylex {

namespace {

// Does nothing when no window interface is set, so callers need no test of their own.
void Wait(bool on) {
  if (QUNGlobalInfos::m_gWindowFunc) QUNGlobalInfos::m_gWindowFunc->WaitCursor(on);
}

}  // namespace

// Fills the pane when no tree item is selected. Without an activeViewClass callback the report
// view is assumed, which leads to the project's name; without a project or a report view the list
// stays as it is.
void CWPropList::FillProjectInfo() {
  // An optimisation view's header is its empty category.
  const ViewClass cls = activeViewClass ? activeViewClass() : ViewClass::kPylexView;
  if (cls == ViewClass::kLinOptimView || cls == ViewClass::kGlassOptimView) {
    const char* header = cls == ViewClass::kLinOptimView ? kLinOptimGroup : kGlassOptimGroup;
    AddProperty(std::make_unique<CQUNPProp>(header));
    SetComboDescription(header);
    return;
  }
  QUNWallContext* p = project ? project() : nullptr;
  if (!p || !GetReportView()) return;
  auto g = std::make_unique<CQUNPProp>(kProjectInfoGroup);
  auto* name = g->AddSubItem(
      std::make_unique<CQUNPProp>(CQUNPProp::kText, kProjectNameItem, p->GetName(), "当前工程的标题，作为输出的副标题!"));
  // Disabled, so the name can be read here but not edited.
  name->Enable(false);
  AddProperty(std::move(g));
  SetComboDescription(p->GetName() + "(工程名称)");
}

// The lock is asked first, so a refused edit does not stop the running report calculation.
// beforeEdit must come ahead of the base class, whose check works on the object the worker may
// still be reading.
bool CWPropList::ValidateItemData(CQUNPProp& item) {
  if (locked && locked()) return false;
  if (beforeEdit) beforeEdit();
  return QUNWPropListEx::ValidateItemData(item);
}

// Without a current adaptor there is no object to change, so the document is not marked modified
// either. beforeEdit is called here as well as in the validation, because the two are separate
// calls and the change itself must not meet a running worker.
void CWPropList::OnPropertyChanged(CQUNPProp& item) {
  if (!GetCurrentInfoAdaptor()) return;
  if (beforeEdit) beforeEdit();
  QUNWPropListEx::OnPropertyChanged(item);
  if (onModified) onModified();
}

CPropertiesViewBar::CPropertiesViewBar() { list_.AddListener(this); }

CPropertiesViewBar::~CPropertiesViewBar() { list_.RemoveListener(this); }

// For an item, the adaptor of its object is chosen first and then fills the list. Without an item
// the list is emptied, takes the project header and lets go of the last object. The description is
// read at the very end because the filling sets it.
void CPropertiesViewBar::ShowTreeItem(const CXTreeItem* item, int fill) {
  ClearDescription();
  if (item) {
    list_.GetInfoAdaptor(item->data);
    list_.FillCWInfo(fill);
  } else {
    list_.RemoveAll();
    list_.FillProjectInfo();
    list_.NullifyCurrentObjectAdaptor();
  }
  SetDescription(list_.GetComboDescription());
}

// The box holds one entry or none. The callback runs in both cases, so an emptied description
// reaches the window too.
void CPropertiesViewBar::SetDescription(const std::string& text) {
  box_.clear();
  if (!text.empty()) box_.push_back(text);
  if (onDescriptionChanged) onDescriptionChanged();
}

// False means the id is not one of the bar's own commands.
bool CPropertiesViewBar::OnCommand(int id) {
  if (id != kCmdCategorized && id != kCmdAlphabetic) return false;
  list_.SetAlphabeticMode(id == kCmdAlphabetic);
  return true;
}

// The two modes exclude each other, so of the two commands one is checked at a time; an unknown id
// is reported as unchecked.
bool CPropertiesViewBar::IsChecked(int id) const {
  return id == kCmdAlphabetic ? list_.IsAlphabeticMode() : id == kCmdCategorized && !list_.IsAlphabeticMode();
}

// The callbacks capture this, so they hold only as long as the frame lives at the same address.
// The destructor empties the ones that sit in global hooks.
CMainFrame::CMainFrame(CPylexDoc& document, CXRichEditView::Poster post)
    : doc_(document), workspace_(tree_), view_(post), linView_(post), glassView_(post) {
  tree_.onSelChanged = [this](CXTreeItem* item) { ShowTreeItemProperties(item); };
  auto modified = [this] { doc_.SetModifiedFlag(true); };
  workspace_.onModified = modified;
  // The tree workspace and the property list both stop the worker before a change, since the
  // calculation reads the same objects through plain pointers.
  workspace_.beforeChange = [this] { Quiesce(); };
  properties_.List().beforeEdit = [this] { Quiesce(); };
  CWPropList& list = properties_.List();
  list.onModified = modified;
  // The adaptors write into the active view: the optimisation view while its pane is active.
  list.reportView = [this]() -> QUNREditViewBase* { return activeView_ ? activeView_ : &view_; };
  list.project = [this] { return doc_.GetProject(); };
  list.locked = [this] { return IsOptimRunning(); };
  list.activeViewClass = [this] { return ClassOfView(activeView_ ? activeView_ : &view_); };
  BindAdaptors();
  BindOptimPanes();
  BuildCommands();
  // What a command, an edit or any other user action throws is told, and the window goes on.
  infobridge::SetActionReporter([](const std::string& reason) {
    // An action that throws between Wait(true) and Wait(false) would otherwise leave the wait
    // cursor on.
    Wait(false);
    ShowMessage("命令出错而中止: " + reason, kMbIconError);
  });
}

// Gives both optimisation bars the same set of callbacks; pane and view are captured per bar, so
// each one activates its own pane and writes into its own view.
void CMainFrame::BindOptimPanes() {
  RegisterOptimAdaptors();
  OptimHooks().renameSelected = [this](const std::string& desc) {
    for (COptimBar* bar : {static_cast<COptimBar*>(&linBar_), static_cast<COptimBar*>(&glassBar_)}) {
      CXTreeItem* s = bar->Tree().GetSelectedItem();
      // Each bar keeps its own selection, so the node is matched by its object: only the one whose
      // object is being edited in the property pane takes the new text.
      if (s && s->data == properties_.List().GetCurrentInfoAdaptor()->GetObject()) {
        s->text = desc;
        bar->Tree().Changed();
      }
    }
  };
  for (TabPane pane : {TabPane::kLinOptim, TabPane::kGlassOptim}) {
    COptimBar& bar = *OptimBarOf(pane);
    COptimView& view = *OptimViewOf(ViewClassOfPane(pane));
    // The document is asked at every call, so the bar follows a change of project and gets null
    // while there is none.
    bar.optimDoc = [this] { return doc_.GetProject() ? doc_.GetOptimDoc() : nullptr; };
    bar.statusBar = []() -> XProgressBar* {
      // Only this window implementation offers a status bar; with another one, or with none, the
      // bar has to do without progress display.
      auto* window = dynamic_cast<QUNGlobalWinFunc*>(QUNGlobalInfos::m_gWindowFunc);
      return window ? &window->StatusBar() : nullptr;
    };
    bar.activate = [this, pane] { SetActivePane(pane); };
    bar.showProperties = [this](const CXTreeItem* item) { ShowTreeItemProperties(item); };
    bar.onModified = [this] { doc_.SetModifiedFlag(true); };
    bar.reportView = [&view]() -> QUNREditInnerFunc* { return &view.Report(); };
    bar.showInView = [&view](const CbObject* o) { view.ShowObject(o); };
    bar.pump = [this] {
      if (pumpEvents) pumpEvents();
    };
    bar.onRunState = [this](bool running) {
      // The report worker is stopped before the run goes on, and the outer callback is told
      // afterwards. The end of a run needs no such stop.
      if (running) Quiesce();
      if (onOptimRunState) onOptimRunState(running);
    };
    bar.askExportPath = [this] { return askExportPath ? askExportPath() : std::string(); };
    // Only with an active report view is a result written out, in the display template's styles.
    bar.exportTemplate = [this]() -> std::string {
      // An empty string stands for no template: no view is active, the settings are absent, or no
      // report template could be set up.
      if (!activeView_ || !view_.settings) return {};
      QUNRTFWriter writer;
      writer.SetBDisplay(true);
      if (SetupReportTemplates(writer, *view_.settings, programFolder) < 1) return {};
      return writer.GetDisplayTemplate();
    };
    bar.imageOf = [this](const CbObject* o) { return workspace_.imageOf(o); };
  }
}

// Null for a pane that is not an optimisation pane; callers use this as their test for one.
COptimBar* CMainFrame::OptimBarOf(TabPane pane) {
  if (pane == TabPane::kLinOptim) return &linBar_;
  if (pane == TabPane::kGlassOptim) return &glassBar_;
  return nullptr;
}

COptimView* CMainFrame::OptimViewOf(ViewClass cls) {
  if (cls == ViewClass::kLinOptimView) return &linView_;
  if (cls == ViewClass::kGlassOptimView) return &glassView_;
  return nullptr;
}

// Views are told apart by address, which works because the frame owns one view of each class. The
// const_cast serves only to get the address for the comparison; nothing is changed through it.
ViewClass CMainFrame::ClassOfView(const CXRichEditView* view) const {
  if (!view) return ViewClass::kNone;
  if (view == &view_) return ViewClass::kPylexView;
  if (view == &const_cast<CLinOptimView&>(linView_).Report()) return ViewClass::kLinOptimView;
  if (view == &const_cast<CGlassOptimView&>(glassView_).Report()) return ViewClass::kGlassOptimView;
  return ViewClass::kNone;
}

CXTreeModel* CMainFrame::TreeOfPane(TabPane pane) {
  if (pane == TabPane::kProjectTree) return &tree_;
  COptimBar* bar = OptimBarOf(pane);
  return bar ? &bar->Tree() : nullptr;
}

// Switches an optimisation pane on or off and stores the choice. Refused for other panes and while
// an optimisation runs, because switching off empties the tree the run belongs to. True also comes
// back when the mode was already as asked.
bool CMainFrame::SetOptimMode(TabPane pane, bool on) {
  COptimBar* bar = OptimBarOf(pane);
  if (!bar || IsOptimRunning()) return false;
  bool& mode = pane == TabPane::kLinOptim ? linOptimMode_ : glassOptimMode_;
  // Stored before the test for an unchanged mode, so the settings hold the choice even when
  // nothing else has to be done.
  if (view_.settings)
    view_.settings->writeInt(kSystemSection, pane == TabPane::kLinOptim ? kLinOptimModeKey : kGlassOptimModeKey, on);
  if (mode == on) return true;
  mode = on;
  if (on) {
    // With no project the tree is loaded empty; OnProjectChanged fills it later because the mode
    // is on by then.
    bar->LoadOptimTree(doc_.GetProject() ? doc_.GetOptimDoc() : nullptr);
  } else {
    const ViewClass cls = ViewClassOfPane(pane);
    // Either the pane or its view may be the current one, so both are tested. The project tree and
    // the report view take over before the pane's contents go, so neither member keeps naming
    // something that is closed.
    if (activePane_ == pane || ClassOfView(activeView_) == cls) SwitchActivePane(TabPane::kProjectTree, ViewClass::kPylexView);
    if (activePane_ == pane) activePane_ = TabPane::kNone;
    if (ClassOfView(activeView_) == cls) activeView_ = nullptr;
    (pane == TabPane::kLinOptim ? linViewOpen_ : glassViewOpen_) = false;
    // The property pane lets go of an object of the pane before its tree empties.
    if (QUNInfoAdaptor* a = properties_.List().GetCurrentInfoAdaptor(); a && CXOptimDocObject::Cast(a->GetObject()))
      properties_.ShowTreeItem(nullptr, 0);
    bar->LoadOptimTree(nullptr);
    // The view drops its object along with the tree, so nothing from the closed pane stays on
    // display.
    OptimViewOf(cls)->ShowObject(nullptr);
  }
  if (onOptimModeChanged) onOptimModeChanged();
  return true;
}

// Takes the stored modes over at start; a missing key counts as off. SetOptimMode is called only
// for a mode that differs, so an unchanged one causes no reload and no callback.
void CMainFrame::LoadOptimModes() {
  if (!view_.settings) return;
  const bool lin = view_.settings->sys(kLinOptimModeKey, 0) != 0;
  const bool glass = view_.settings->sys(kGlassOptimModeKey, 0) != 0;
  if (lin != linOptimMode_) SetOptimMode(TabPane::kLinOptim, lin);
  if (glass != glassOptimMode_) SetOptimMode(TabPane::kGlassOptim, glass);
}

// The design objects show in the property pane through their adaptors; what the adaptors change
// in the tree goes to the selected node.
void CMainFrame::BindAdaptors() {
  // The program's own adaptors are registered ahead of the plug-in call, and plugInReport_ keeps
  // what that call returns.
  adaptors::RegisterAdaptors();
  plugInReport_ = adaptors::CallAdaptorPlugIns();
  // The tree's nodes show the icons of their objects' adaptors (the window toolkit builds the
  // images once these registrations are made).
  workspace_.imageOf = [](const CbObject* o) { return adaptors::AdaptorIcons().FindImage(o); };
  auto& hooks = adaptors::Hooks();
  // The hooks live outside the frame and know nothing of the tree, so they act on whatever node is
  // selected at the time of the call and do nothing when there is none.
  hooks.renameSelected = [this](const std::string& name) {
    if (CXTreeItem* s = tree_.GetSelectedItem()) {
      s->text = name;
      tree_.Changed();
    }
  };
  hooks.updateCalcItemNode = [this](const CXRuntimeClass* cls, const std::string& name, int on) {
    if (CXTreeItem* s = tree_.GetSelectedItem()) workspace_.UpdateClassItem(s, cls, name, on != 0);
  };
  hooks.rebuildCheckNodes = [this] {
    CXTreeItem* s = tree_.GetSelectedItem();
    // Works only while a wall structure is selected. Its check points are updated in place,
    // whereas RebuildCheckNodes deletes their child nodes first.
    if (!s || !QUNWallStruct::Cast(s->data)) return;
    for (const auto& child : s->children)
      if (auto* check = QUNWallCheck::Cast(child->data)) workspace_.UpdateCheckItems(child.get(), check);
  };
}

// The hooks are global and outlive the frame, so they are emptied before its members go; a later
// call would otherwise reach a destroyed frame. The tree's callback is cut for the same reason,
// and the property list then gives up its adaptors.
CMainFrame::~CMainFrame() {
  adaptors::Hooks() = {};
  OptimHooks() = {};
  tree_.onSelChanged = nullptr;
  properties_.List().ClearAdapDataMap();
}

// Rebuilds the trees for the document's present project, which may be none. The project tree is
// always loaded, the optimisation trees only when their mode is on.
void CMainFrame::OnProjectChanged() {
  workspace_.LoadProjectTree(doc_.GetProject());
  activeView_ = doc_.GetProject() ? &view_ : nullptr;
  // The report view has just become the active one, so an optimisation pane cannot stay current
  // beside it. With kNone the next activation sets pane and view together again.
  if (activePane_ != TabPane::kProjectTree) activePane_ = TabPane::kNone;
  // The panes of the modes that are on show the new project's items at once.
  CXOptimDoc* optim = doc_.GetProject() ? doc_.GetOptimDoc() : nullptr;
  if (linOptimMode_) linBar_.LoadOptimTree(optim);
  if (glassOptimMode_) glassBar_.LoadOptimTree(optim);
}

// Lets go of the project's objects from the outside in: views and panes first, then the worker,
// then the project tree. The modes themselves stay on, only the views count as closed.
void CMainFrame::OnDocumentClosed() {
  activeView_ = nullptr;
  linViewOpen_ = glassViewOpen_ = false;
  if (activePane_ != TabPane::kProjectTree) activePane_ = TabPane::kNone;
  linBar_.LoadOptimTree(nullptr);
  glassBar_.LoadOptimTree(nullptr);
  linView_.ShowObject(nullptr);
  glassView_.ShowObject(nullptr);
  // The worker must have stopped before the tree and the text go, as it may still be calculating
  // objects of the closing project.
  view_.StopRefresh();
  // Emptying the tree may change its selection. With the callback off, that cannot start a display
  // of nodes on their way out; it is put back once the tree is empty.
  tree_.onSelChanged = nullptr;
  workspace_.LoadProjectTree(nullptr);
  tree_.onSelChanged = [this](CXTreeItem* item) { ShowTreeItemProperties(item); };
  // Done by hand, because the selection callback was off while the tree emptied.
  properties_.ShowTreeItem(nullptr, 0);
  // ShowTreeItem ends by setting a description from the list, so clearing works only after it.
  properties_.ClearDescription();
  view_.SetViewText("");
}

// One selection leads to one of four ends: an empty report for no item, the optimisation view for
// an optimisation object, the report the adaptor has already handed over, or a new calculation in
// the background.
void CMainFrame::ShowTreeItemProperties(const CXTreeItem* item) {
  view_.StopRefresh();  // the pane's adaptor may touch what the worker reads
  // Reset before the pane is filled, since the filling may set it. A value left from the previous
  // item would suppress the report of this one.
  properties_.List().reportHanded = false;
  properties_.ShowTreeItem(item, 1);
  if (!item) {
    view_.SetViewText("");
    return;
  }
  // An optimisation object shows its report and its layouts in its own view.
  if (const std::optional<OptimKind> kind = OptimKindOf(item->data)) {
    (*kind == OptimKind::kBar ? static_cast<COptimView&>(linView_) : glassView_).ShowObject(item->data);
    return;
  }
  // A design object's adaptor has calculated it and handed its results to the view: the report
  // shows that calculation, the one the pane's verdicts come from.
  if (QUNInfoBase::Cast(item->data) && properties_.List().reportHanded) return;
  // The objects are gathered here; their calculation runs on the view's worker.
  const std::vector<QUNInfoBase*> objects = ResultObjects(item);
  // The vector is copied into the callback, so the worker does not depend on the tree node. The
  // objects themselves are shared, which is why changes have to wait for StopRefresh.
  view_.StartCalculation([objects](const std::atomic<bool>& stop) { return ResultTexts(objects, &stop); });
}

// A calculation object stands for itself and a check point for those of its direct children that
// are calculation objects, in tree order. Any other item gives an empty list, and with it an empty
// report.
std::vector<QUNInfoBase*> CMainFrame::ResultObjects(const CXTreeItem* item) {
  std::vector<QUNInfoBase*> objects;
  if (!item || !item->data) return objects;
  if (auto* info = QUNInfoBase::Cast(item->data)) {
    objects.push_back(info);
  } else if (QUNWallCheck::Cast(item->data)) {
    for (const auto& child : item->children)
      if (auto* i = QUNInfoBase::Cast(child->data)) objects.push_back(i);
  }
  return objects;
}

// Calculates in the calling thread and cannot be stopped halfway, unlike the call made for the
// view's worker.
std::vector<std::string> CMainFrame::ResultTexts(const CXTreeItem* item) const {
  return ResultTexts(ResultObjects(item), nullptr);
}

std::vector<std::string> CMainFrame::ResultTexts(const std::vector<QUNInfoBase*>& objects,
                                                 const std::atomic<bool>* stop) {
  std::vector<std::string> out;
  // One calculation: each object's sources are solved once for all the objects shown.
  QUNWallCheck::SolvePass pass;
  // The captions are numbered through the whole check point, one sequence as in its book.
  int number = 0;
  for (QUNInfoBase* info : objects) {
    // The stop flag is read between objects, so one already begun is finished; what has been
    // gathered up to then is returned.
    if (stop && stop->load()) break;
    QUNStringArray texts(0, 8);
    QUNIntArray indices(0, 8);
    info->GetResultTextEX(texts, indices, 0, 1);
    // Captions at even and bodies at odd positions: a step's several result lines make one body.
    // A caption is an entry whose index is negative, as the book takes them; a listing without
    // indices alternates.
    const bool marked = indices.length() == texts.length();
    // Texts A, b, c, D, e with indices -1, 0, 1, -1, 2 give four entries: "1. A", "bc", "2. D" and
    // "e". The number goes on into the next object because it is counted outside the object loop.
    for (int i = 0; i < texts.length(); ++i) {
      const bool caption = marked ? indices[i] < 0 : i % 2 == 0;
      if (caption) {
        out.push_back(std::to_string(++number) + ". " + texts[i]);
        // The empty body goes in together with its caption. A caption without any lines then still
        // has a partner, and the even and odd positions hold.
        out.emplace_back();
      } else {
        // Lines ahead of the first caption get an empty caption of their own, so they land at an
        // odd position like every other body.
        if (out.empty()) out.resize(2);
        out.back() += texts[i];
      }
    }
  }
  return out;
}

// Has to come before a change to objects the report is calculated from; their next display starts
// the calculation again.
void CMainFrame::Quiesce() { view_.StopRefresh(); }

// The worker is stopped before the project is touched. The selected item is then shown again,
// since the selection itself did not change and would not refresh the pane and report.
void CMainFrame::OnTablesChanged() {
  Quiesce();
  if (QUNWallContext* project = doc_.GetProject()) project->PublishAll();
  if (const CXTreeItem* item = tree_.GetSelectedItem()) ShowTreeItemProperties(item);
}


// The document's title wins over the frame's; the result is cut after 515 characters, counted as
// characters and not as bytes.
std::string ChildFrameCaption(const std::string& documentTitle, const std::string& frameTitle) {
  std::string t = documentTitle.empty() ? frameTitle : documentTitle;
  // Cut on a character boundary of the UTF-8 text.
  std::size_t chars = 0, i = 0;
  for (; i < t.size(); ++chars) {
    if (chars == 515) return t.substr(0, i);
    const auto c = static_cast<unsigned char>(t[i]);
    // The lead byte tells the length: 0x41 moves on by 1, 0xE5 by 3. A sequence broken off at the
    // end carries i past the size, which ends the loop and returns the text whole.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  return t;
}

// A modified document "House" gives "House* - Pylex". Without a title the star is left out too.
std::string FrameTitle(const std::string& documentTitle, bool modified) {
  if (documentTitle.empty()) return "Pylex";
  return documentTitle + (modified ? "*" : "") + " - Pylex";
}

// Takes the selected node or its direct parent, so a calculation node below a check point leads to
// that check point. Nodes further up are not searched, and null means there is none.
QUNWallCheck* CMainFrame::GetCurrentCheckPoint() const {
  const CXTreeItem* sel = tree_.GetSelectedItem();
  if (!sel) return nullptr;
  if (auto* c = QUNWallCheck::Cast(sel->data)) return c;
  return sel->parent ? QUNWallCheck::Cast(sel->parent->data) : nullptr;
}

// Acts only when the check point itself is selected, because the class nodes are updated directly
// below the selected node.
void CMainFrame::UpdateCalcItemNode(const CXRuntimeClass* cls, const std::string& name, bool show) {
  CXTreeItem* sel = tree_.GetSelectedItem();
  if (!sel || !QUNWallCheck::Cast(sel->data)) return;
  workspace_.UpdateClassItem(sel, cls, name, show);
}

// Without an argument the selected item is used. Only direct children that are check points are
// rebuilt, and their old nodes go first so that none outlasts its calculation. The tree is told
// once, after all of them.
void CMainFrame::RebuildCheckNodes(CXTreeItem* item) {
  if (!item) item = tree_.GetSelectedItem();
  if (!item) return;
  for (auto& child : item->children) {
    auto* c = QUNWallCheck::Cast(child->data);
    if (!c) continue;
    workspace_.DeleteChildItems(child.get());
    workspace_.UpdateCheckItems(child.get(), c);
  }
  tree_.Changed();
}

// Clones the selected check point and hangs the copy under the same parent.
bool CMainFrame::CopyCheckPoint() {
  CXTreeItem* sel = tree_.GetSelectedItem();
  auto* check = sel ? QUNWallCheck::Cast(sel->data) : nullptr;
  if (!check) return false;
  Wait(true);
  QUNWallCheck* copy = check->Clone();
  CXTreeItem* item = nullptr;
  // Without a copy no node is made; the wait cursor is still taken back before the function
  // returns false with the document unmarked.
  if (copy) {
    item = tree_.AppendItem(sel->parent, copy->GetName(), copy, workspace_.imageOf(copy));
    workspace_.UpdateCheckItems(item, copy);
  }
  Wait(false);
  if (!item) return false;
  tree_.Changed();
  doc_.SetModifiedFlag(true);
  return true;
}

// Switches all calculations of the selected check point on or off, class by class as its schema
// lists them. Nothing is touched unless the check point has both its calculation info and a
// schema.
bool CMainFrame::SetCalculations(bool all) {
  CXTreeItem* sel = tree_.GetSelectedItem();
  auto* check = sel ? QUNWallCheck::Cast(sel->data) : nullptr;
  if (!check) return false;
  QUNSchemaCalcInfo* info = check->GetQUNSchemaCalcInfo();
  QUNWallStruct* s = check->GetQUNWallStruct();
  QUNSchemaBase* schema = s ? s->GetQUNSchemaBase() : nullptr;
  if (!info || !schema) return false;
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  // Both sequences count from 1. The names may be fewer than the classes, and a class without one
  // gets an empty name.
  for (int i = 1; i <= classes.Length(); ++i) {
    const std::string name = i <= names.Length() ? names.Value(i) : std::string();
    info->SetClassCalcInfo(classes.Value(i), name, all ? 1 : 0);
    UpdateCalcItemNode(classes.Value(i), name, all);
  }
  if (QUNWallContext* p = doc_.GetProject()) p->SetModified(true);
  doc_.SetModifiedFlag(true);
  tree_.Changed();
  // The selection has not moved, so the pane and the report are brought up to date by hand.
  ShowTreeItemProperties(sel);
  return true;
}

bool CMainFrame::RefreshPreview() {
  if (COptimBar* bar = OptimBarOf(activePane_)) {
    OptimViewOf(ViewClassOfPane(activePane_))->ShowObject(bar->Tree().GetSelectedItem()->data);
    return true;
  }
  CbObject* o = tree_.GetSelectedItem()->data;
  // The kinds are tried one after another, each writing its results by its own method; an object
  // of none of them empties the view.
  if (auto* info = QUNInfoBase::Cast(o)) info->SetResultToView(&view_, 1);
  else if (auto* s = QUNWallStruct::Cast(o)) s->SetResultToView(&view_, 1);
  else if (auto* p = QUNWallContext::Cast(o)) p->SetResultToView(&view_, 1);
  else if (auto* c = QUNWallCheck::Cast(o)) c->SetResultToView(&view_, 1);
  else view_.SetViewText("");
  return true;
}

bool CMainFrame::Purge() {
  Wait(true);
  doc_.GetProject()->Purge();
  Wait(false);
  return true;
}

// An empty path means the choice was cancelled. If the merge fails or brings no structures, the
// tree and the modified flag stay as they were.
bool CMainFrame::MergeProject() {
  const std::string path = askMergeFile ? askMergeFile() : std::string();
  if (path.empty()) return false;
  std::vector<QUNWallStruct*> merged;
  if (doc_.GetProject()->CombineProject(path, merged) == 0 || merged.empty()) return false;
  CXTreeItem* root = tree_.GetRootItem();
  Wait(true);
  // Only the structures that came in get nodes; the rest of the tree is not reloaded.
  for (QUNWallStruct* s : merged) workspace_.InsertStructItem(root, s);
  Wait(false);
  tree_.Changed();
  doc_.SetModifiedFlag(true);
  return true;
}

// The order is the order of preference, as StartCalculator takes the first one it finds.
const std::vector<std::string>& CMainFrame::Calculators() {
  static const std::vector<std::string> names{"gnome-calculator", "kcalc", "mate-calc", "galculator",
                                              "qalculate-gtk", "xcalc"};
  return names;
}

// Returns the first regular, executable file of that name in the colon-separated folders, or an
// empty string.
std::string FindOnPath(const std::string& name, const std::string& path) {
  std::size_t begin = 0;
  // For "/a:/b" the parts end at 2 and 5, so begin becomes 3 and then 6, which is past the size of
  // 5 and ends the loop. The last folder needs no colon after it.
  while (begin <= path.size()) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    const std::string dir = path.substr(begin, end - begin);
    begin = end + 1;
    if (dir.empty()) continue;  // the current folder is never searched
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    // With an error code a folder that cannot be read counts as a miss and the search goes on,
    // where the other overload would throw.
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return {};
}

// The first calculator found decides: if it fails to start, the reason is shown and the others are
// not tried.
bool CMainFrame::StartCalculator() {
  const char* path = std::getenv("PATH");
  std::string names;
  for (const std::string& name : Calculators()) {
    const std::string found = FindOnPath(name, path ? path : "");
    if (!found.empty()) {
      std::string why;
      if (startProgram && startProgram(found, &why)) return true;
      ShowMessage("运行计算器程序 '" + found + "'失败!" + (why.empty() ? std::string() : "\n" + why));
      return false;
    }
    // Collects the names tried, for the message shown when none is found.
    names += (names.empty() ? "" : "、") + name;
  }
  ShowMessage("没有找到计算器程序。已查找: " + names + "。请安装其中之一。");
  return false;
}

bool CMainFrame::StartCompanion(const char* file, const char* failure) {
  // Gives false every time, so a failure can be shown and returned in one statement. The format
  // must contain %s, or replace throws std::out_of_range; this also binds the failure text a
  // caller passes in.
  auto say = [&](const char* format, const std::string& why) {
    std::string text = format;
    text.replace(text.find("%s"), 2, file);
    ShowMessage(text + (why.empty() ? std::string() : "\n" + why));
    return false;
  };
  // Started by its path as one argument, whatever the program folder's path holds (spaces,
  // quotes): no shell splits it.
  const std::filesystem::path path = programFolder / file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return say("找不到应用程序 '%s',请检查软件安装目录!", {});
  std::string why;
  if (!startProgram || !startProgram(path.string(), &why)) return say(failure, why);
  return true;
}

// An optimisation caption leads to its pane only while that mode is on; otherwise it counts as
// unknown.
TabPane CMainFrame::GetPaneForTab(const std::string& caption) const {
  if (caption == "工程控制") return TabPane::kProjectTree;
  if (caption == "线材优化" && linOptimMode_) return TabPane::kLinOptim;
  if (caption == "板材优化" && glassOptimMode_) return TabPane::kGlassOptim;
  return TabPane::kNone;
}

bool CMainFrame::OpenHelp() {
  const std::filesystem::path path = programFolder / kHelpDocument;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    ShowMessage("找不到帮助文档 '" + path.string() + "',请检查软件安装目录!");
    return false;
  }
  // A missing openFile callback is reported in the same way as a failed opening.
  if (!openFile || !openFile(path)) {
    ShowMessage("打开帮助文档 '" + path.string() + "'失败!");
    return false;
  }
  return true;
}

ViewClass ViewClassOfPane(TabPane pane) {
  switch (pane) {
    case TabPane::kProjectTree: return ViewClass::kPylexView;
    case TabPane::kLinOptim: return ViewClass::kLinOptimView;
    case TabPane::kGlassOptim: return ViewClass::kGlassOptimView;
    default: return ViewClass::kNone;
  }
}

// The document counts as active only with a project loaded, so one null test covers both for the
// callers.
CPylexDoc* CMainFrame::GetActiveProjectDocument() const { return doc_.GetProject() ? &doc_ : nullptr; }

// The view objects exist as long as the frame, so the open flags decide whether an optimisation
// view counts as there. The report view needs only a project.
CXRichEditView* CMainFrame::FindViewOfClass(ViewClass cls) const {
  if (!GetActiveProjectDocument()) return nullptr;
  auto* self = const_cast<CMainFrame*>(this);
  switch (cls) {
    case ViewClass::kPylexView: return &self->view_;
    case ViewClass::kLinOptimView: return linViewOpen_ ? &self->linView_.Report() : nullptr;
    case ViewClass::kGlassOptimView: return glassViewOpen_ ? &self->glassView_.Report() : nullptr;
    default: return nullptr;
  }
}

// Returns a view only when this call opened it. Null may also mean that it was open already and
// has just been activated, so callers that need the view must ask FindViewOfClass too.
CXRichEditView* CMainFrame::OpenViewFrame(ViewClass cls, CPylexDoc* document) {
  if (document && FindViewOfClass(cls)) {
    if (activateViewFrame) activateViewFrame(cls);
    return nullptr;
  }
  // The report view lives as long as its document; an optimisation view opens while its mode
  // is on. Its pane lists the document's items already (the mode and every new project load it):
  // the tree is not built anew under the click that opened the view, which would lose the item
  // the click selects.
  const bool lin = cls == ViewClass::kLinOptimView;
  if (!document || !(lin ? linOptimMode_ : cls == ViewClass::kGlassOptimView && glassOptimMode_)) return nullptr;
  (lin ? linViewOpen_ : glassViewOpen_) = true;
  COptimView& view = *OptimViewOf(cls);
  // A newly opened view starts without an object, and the property pane is emptied to match.
  view.ShowObject(nullptr);
  ShowTreeItemProperties(nullptr);
  if (activateViewFrame) activateViewFrame(cls);
  return &view.Report();
}

// The pane is recorded first because GetActivePaneView reads it to decide which view to open.
void CMainFrame::SetActivePane(TabPane pane) {
  activePane_ = pane;
  const ViewClass cls = ViewClassOfPane(pane);
  if (ClassOfView(activeView_) != cls || !activeView_) {
    CXRichEditView* opened = GetActivePaneView();
    // Nothing was opened: either the view was open before and is found here, or it cannot be shown
    // and the active view becomes null.
    activeView_ = opened ? opened : FindViewOfClass(cls);
  }
}

CXRichEditView* CMainFrame::GetActivePaneView() {
  CPylexDoc* document = GetActiveProjectDocument();
  if (activePane_ == TabPane::kNone || !document) return nullptr;
  return OpenViewFrame(ViewClassOfPane(activePane_), document);
}

// Changes pane and view together and, unlike SetActivePane, also brings the property pane in line
// with the new pane's selection.
void CMainFrame::SwitchActivePane(TabPane pane, ViewClass cls) {
  if (pane == TabPane::kNone || cls == ViewClass::kNone) return;
  const bool viewOfClass = activeView_ && ClassOfView(activeView_) == cls;
  if (pane == activePane_ && viewOfClass) return;
  // Looked up before anything is opened, as the result tells an open view from one that has yet to
  // be opened.
  CXRichEditView* view = FindViewOfClass(cls);
  activePane_ = pane;
  activeView_ = view;
  CPylexDoc* document = GetActiveProjectDocument();
  if (!document) return;
  if (view) {
    OpenViewFrame(cls, document);
    CXTreeModel* tree = TreeOfPane(pane);
    // Only the property pane is filled; the view was open already and keeps its contents, so no
    // calculation starts.
    properties_.ShowTreeItem(tree ? tree->GetSelectedItem() : nullptr, 0);
  } else {
    activeView_ = OpenViewFrame(cls, document);
    // The view opened empty: what the pane has selected shows in it at once (a click on the
    // selected item selects nothing new).
    CXTreeModel* tree = TreeOfPane(pane);
    if (activeView_ && tree && tree->GetSelectedItem()) ShowTreeItemProperties(tree->GetSelectedItem());
  }
}

}  // namespace pylex
