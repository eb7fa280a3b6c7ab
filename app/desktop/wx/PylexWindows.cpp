#include "PylexWindows.h"

#include <AdaptorImages.h>
#include <DialogWindows.h>
#include <LibraryDialogs.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/LibraryMaintenance.h>
#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <sketchlib/ADO.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/fontenum.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextprint.h>
#include <wx/utils.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace pylex {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

enum MenuId : int { kIdSettings = 32841 };

// The commands keep their numbers in the models; wx wants window ids below 0x7FFF.
constexpr int kIdBase = 30000;
// The few commands numbered below 1000 (the property pane's toggle) get a range of their own.
constexpr int kLowBase = 10000;
constexpr int Wx(int command) { return command < 1000 ? command + kLowBase : command - kIdBase; }
constexpr int Command(int id) { return id >= kLowBase && id < kLowBase + 1000 ? id - kLowBase : id + kIdBase; }

}  // namespace

void AddOkCancel(wxWindow* dialog, wxSizer* sizer) {
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(dialog, wxID_OK, W("确定")));
  buttons->AddButton(new wxButton(dialog, wxID_CANCEL, W("取消")));
  buttons->Realize();
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
}

CXRichEditView::Poster InterfaceThreadPoster() {
  return [](std::function<void()> f) {
    if (wxTheApp) wxTheApp->CallAfter(std::move(f));
  };
}

// ---------------------------------------------------------------------------------------------
CWorkSpaceToolBar::CWorkSpaceToolBar(wxWindow* pane) : CQUNPToolBar(pane) {
  AddTool(Wx(kCmdAddStruct), W("增加结构"), wxArtProvider::GetBitmap(wxART_NEW_DIR, wxART_TOOLBAR), W("增加产品基本结构信息"));
  AddTool(Wx(kCmdDeleteStruct), W("删除结构"), wxArtProvider::GetBitmap(wxART_DELETE, wxART_TOOLBAR),
          W("删除产品当前基本结构信息"));
  AddTool(Wx(kCmdAddCheck), W("增加计算"), wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR), W("增加强度计算信息"));
  AddTool(Wx(kCmdDeleteCheck), W("删除计算"), wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_TOOLBAR),
          W("删除强度计算信息"));
  Realize();
}

CXDragTreeCtrl::CXDragTreeCtrl(wxWindow* parent, wxWindowID id, long style, CXTreeModel& model)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style), model_(model) {
  Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) {
    dragged_ = itemOf ? itemOf(e.GetItem()) : nullptr;
    if (CTreeDropTarget::StartDrag(model_, dragged_)) e.Allow();
    else e.Veto();
  });
  Bind(wxEVT_TREE_END_DRAG, [this](wxTreeEvent& e) {
    CXTreeItem* drop = itemOf ? itemOf(e.GetItem()) : nullptr;
    CXTreeItem* dragged = dragged_;
    dragged_ = nullptr;
    if (!dragged || !drop) return;
    if (beforeDrop) beforeDrop();
    dropTarget_.OnDrop(model_, drop);
  });
}

CWorkSpacePane::CWorkSpacePane(wxWindow* parent, CWorkSpaceBar& bar) : wxPanel(parent), bar_(bar) {
  tools_ = new CWorkSpaceToolBar(this);
  tree_ = new CXDragTreeCtrl(this, 1, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE,
                             bar_.Tree());
  tree_->itemOf = [this](const wxTreeItemId& id) -> CXTreeItem* {
    for (auto& [item, shown] : ids_)
      if (shown == id) return item;
    return nullptr;
  };
  tree_->beforeDrop = [this] {
    if (bar_.beforeChange) bar_.beforeChange();
  };
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tools_, 0, wxEXPAND);
  sizer->Add(tree_, 1, wxEXPAND | wxALL, 1);
  SetSizer(sizer);

  bar_.Tree().onChanged = [this] { ScheduleSync(); };
  Bind(wxEVT_TOOL, &CWorkSpacePane::OnCommand, this);
  Bind(wxEVT_MENU, &CWorkSpacePane::OnCommand, this);
  for (int id : {kCmdAddStruct, kCmdDeleteStruct, kCmdAddCheck, kCmdDeleteCheck})
    Bind(wxEVT_UPDATE_UI, &CWorkSpacePane::OnUpdate, this, Wx(id));
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    if (syncing_) return;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) {
        bar_.Tree().SelectItem(item);
        return;
      }
  });
  auto expanded = [this](wxTreeEvent& e, bool on) {
    if (syncing_) return;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) item->expanded = on;
  };
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDED, [expanded](wxTreeEvent& e) { expanded(e, true); });
  tree_->Bind(wxEVT_TREE_ITEM_COLLAPSED, [expanded](wxTreeEvent& e) { expanded(e, false); });
  tree_->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent& e) {
    wxMenu menu;
    menu.Append(Wx(kCmdAddStruct), W("增加结构信息(&A)"));
    menu.Append(Wx(kCmdDeleteStruct), W("删除结构信息(&D)"));
    menu.AppendSeparator();
    menu.Append(Wx(kCmdAddCheck), W("增加计算信息(&B)"));
    menu.Append(Wx(kCmdDeleteCheck), W("删除计算信息(&E)"));
    if (!e.GetItem().IsOk()) return;  // empty tree space: no menu
    tree_->SelectItem(e.GetItem());
    for (int id : {kCmdAddStruct, kCmdDeleteStruct, kCmdAddCheck, kCmdDeleteCheck})
      menu.Enable(Wx(id), bar_.IsCommandEnabled(id));
    if (extendMenu) extendMenu(menu);
    if (commandEnabled)
      for (wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator() && Command(item->GetId()) >= 33000) item->Enable(commandEnabled(Command(item->GetId())));
    PopupMenu(&menu);
  });
  Sync();
}

void CWorkSpacePane::ScheduleSync() {
  if (pending_) return;
  pending_ = true;
  CallAfter([this] {
    if (pending_) Sync();
  });
}

void CWorkSpacePane::Sync() {
  pending_ = false;
  syncing_ = true;
  tree_->Freeze();
  tree_->DeleteAllItems();
  ids_.clear();
  CXTreeModel& model = bar_.Tree();
  // Each node shows its object's icon (image and selected image alike).
  tree_->SetImageList(adaptors::AdaptorImageList());
  wxTreeItemId hidden = tree_->AddRoot("");
  std::function<void(CXTreeItem*, wxTreeItemId)> add = [&](CXTreeItem* item, wxTreeItemId parent) {
    wxTreeItemId id = tree_->AppendItem(parent, W(item->text), item->image, item->image);
    ids_[item] = id;
    for (auto& c : item->children) add(c.get(), id);
  };
  for (auto& r : model.Roots()) add(r.get(), hidden);
  for (auto& [item, id] : ids_)
    if (item->expanded && tree_->ItemHasChildren(id)) tree_->Expand(id);
  if (CXTreeItem* sel = model.GetSelectedItem(); sel && ids_.count(sel)) {
    tree_->SelectItem(ids_[sel]);
    tree_->EnsureVisible(ids_[sel]);
  }
  tree_->Thaw();
  syncing_ = false;
}

wxTreeItemId CWorkSpacePane::IdOf(const CXTreeItem* item) const {
  auto it = ids_.find(const_cast<CXTreeItem*>(item));
  return it == ids_.end() ? wxTreeItemId() : it->second;
}

void CWorkSpacePane::OnCommand(wxCommandEvent& e) {
  if (!bar_.OnCommand(Command(e.GetId()))) e.Skip();
}

void CWorkSpacePane::OnUpdate(wxUpdateUIEvent& e) { e.Enable(bar_.IsCommandEnabled(Command(e.GetId()))); }

// ---------------------------------------------------------------------------------------------
CPropertiesToolBar::CPropertiesToolBar(wxWindow* pane) : CQUNPToolBar(pane) {
  AddCheckTool(Wx(kCmdCategorized), W("分类"), wxArtProvider::GetBitmap(wxART_LIST_VIEW, wxART_TOOLBAR), wxNullBitmap,
               W("按分类排列"));
  AddCheckTool(Wx(kCmdAlphabetic), W("字母"), wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_TOOLBAR), wxNullBitmap,
               W("按字母排列"));
  Realize();
}

CPropertiesPane::CPropertiesPane(wxWindow* parent, CPropertiesViewBar& bar) : wxPanel(parent), bar_(bar) {
  box_ = new wxChoice(this, 1);
  auto* tools = new CPropertiesToolBar(this);
  grid_ = new CQUNPPropGrid(this, bar_.List(), 2);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(box_, 0, wxEXPAND);
  sizer->Add(tools, 0, wxEXPAND);
  sizer->Add(grid_, 1, wxEXPAND | wxALL, 1);
  SetSizer(sizer);
  bar_.onDescriptionChanged = [this] {
    box_->Clear();
    for (const auto& t : bar_.DescriptionBox()) box_->Append(W(t));
    if (!box_->IsEmpty()) box_->SetSelection(0);
  };
  tools->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { bar_.OnCommand(Command(e.GetId())); });
  for (int id : {kCmdCategorized, kCmdAlphabetic})
    tools->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(bar_.IsChecked(Command(e.GetId()))); }, Wx(id));
}

// ---------------------------------------------------------------------------------------------
CPylexView::CPylexView(wxWindow* parent, CXRichEditView& view)
    : wxRichTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL | wxHSCROLL),
      view_(view) {
  view_.onChanged = [this](const ReportDocument& doc) { Show(doc); };
  Show(view_.Document());
}

CPylexView::~CPylexView() { view_.onChanged = nullptr; }

void CPylexView::Show(const ReportDocument& doc) { ShowReportDocument(*this, doc, view_.Look()); }

// ---------------------------------------------------------------------------------------------
namespace {

// The main frame's commands with their menu texts and prompts.
struct MenuEntry {
  int command;
  const char* text;
  const char* prompt;
};

constexpr MenuEntry kTreeEntries[] = {
    {kCmdAddStruct, "增加结构信息(&A)", "增加产品基本结构信息"},
    {kCmdDeleteStruct, "删除结构信息(&D)", "删除产品当前基本结构信息"},
    {0, nullptr, nullptr},
    {kCmdAddCheck, "增加计算信息(&B)", "增加强度计算信息"},
    {kCmdDeleteCheck, "删除计算信息(&E)", "删除强度计算信息"},
};
constexpr MenuEntry kCheckEntries[] = {
    {kCmdCopyCheck, "复制计算信息(&C)", "复制当前选择的计算信息并插入到当前结构信息中"},
    {kCmdCalcAll, "设置为全部计算", ""},
    {kCmdCalcNone, "设置为全不计算", ""},
    {0, nullptr, nullptr},
    {kCmdExtractModel, "提取模型文件", ""},
    {kCmdSetModel, "设置模型文件", ""},
    {kCmdMergeProject, "合并工程文件", ""},
    {0, nullptr, nullptr},
    {kCmdDataConsole, "数据处理器", ""},
};

void AddEntries(wxMenu* menu, const MenuEntry* begin, const MenuEntry* end) {
  for (const MenuEntry* e = begin; e != end; ++e) {
    if (!e->command) menu->AppendSeparator();
    else menu->Append(Wx(e->command), W(e->text), W(e->prompt));
  }
}

const char* PaneOf(int command) {
  switch (command) {
    case kCmdToggleTree: return "workspace";
    case kCmdToggleProperties: return "properties";
    case kCmdToggleHelp: return "help";
    case kCmdToggleLinOptim: return "linoptim";
    case kCmdToggleGlassOptim: return "glassoptim";
    default: return nullptr;
  }
}

}  // namespace

CMainWindow::CMainWindow(CPylexDoc& document, Settings* settings, const std::filesystem::path& programFolder,
                         const std::filesystem::path& userFolder)
    : CQUNPMDIFrameWnd(nullptr, "Pylex", wxSize(1100, 760)),
      settings_(settings),
      program_(programFolder),
      user_(userFolder) {
  model_ = std::make_unique<CMainFrame>(document, InterfaceThreadPoster());
  converter_ = std::make_unique<CBookConverter>(InterfaceThreadPoster());
  // The adaptors and the plug-ins' are registered now: the trees' icons follow them.
  adaptors::BuildAdaptorImages(programFolder);
  model_->View().programFolder = programFolder.string();
  model_->View().settings = settings_;
  // The view takes the display template's styles once the window is up, so that a question
  // about the template is asked over the window, not under the splash.
  CallAfter([this] { model_->View().CheckTemplates(); });
  model_->programFolder = programFolder;
  model_->askMergeFile = [this] {
    wxFileDialog dlg(this, W("选择幕墙工程文件"), "", "", W("幕墙工程文件 (*.cwx)|*.*"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dlg.ShowModal() == wxID_OK ? std::string(dlg.GetPath().utf8_str()) : std::string();
  };
  model_->startProgram = [](const std::string& path) {
    return wxExecute(W(path), wxEXEC_ASYNC) > 0;
  };
  helpModel_ = std::make_unique<CDynamicHelpViewBar>(programFolder);
  helpModel_->openDocument = [this](const std::filesystem::path& path) { return OpenDocument(path); };

  auto* file = new wxMenu;
  file->Append(wxID_NEW, W("新建(&N)\tCtrl+N"));
  file->Append(wxID_OPEN, W("打开(&O)...\tCtrl+O"));
  file->Append(wxID_SAVE, W("保存(&S)\tCtrl+S"));
  file->Append(wxID_SAVEAS, W("另存为(&A)..."));
  file->AppendSeparator();
  file->Append(Wx(kCmdPurge), W("清理(&P)"), W("清除文件中的无用信息,减小文件尺寸"));
  file->Append(Wx(kCmdBookOutput), W("计算书输出(&B)"), W("计算书输出选项控制以及文档输出"));
  file->Append(wxID_PRINT, W("打印(&P)...\tCtrl+P"));
  file->AppendSeparator();
  file->Append(wxID_EXIT, W("退出(&X)"));
  auto* edit = new wxMenu;
  edit->Append(wxID_COPY, W("复制(&C)\tCtrl+C"));
  edit->AppendSeparator();
  AddEntries(edit, std::begin(kTreeEntries), std::end(kTreeEntries));
  edit->AppendSeparator();
  AddEntries(edit, std::begin(kCheckEntries), std::end(kCheckEntries));
  auto* view = new wxMenu;
  view->AppendCheckItem(Wx(kCmdToggleToolBar), W("标准工具条(&T)"));
  view->AppendCheckItem(Wx(kCmdToggleTree), W("工程控制框(&P)"), W("显示隐藏工程控制框"));
  view->AppendCheckItem(Wx(kCmdToggleProperties), W("属性编辑框(&R)"), W("显示隐藏属性编辑框"));
  view->AppendCheckItem(Wx(kCmdToggleHelp), W("动态帮助(&H)"), W("动态帮助"));
  view->AppendCheckItem(Wx(kCmdToggleLinOptim), W("线材优化(&L)"), W("线材优化信息控制"));
  view->AppendCheckItem(Wx(kCmdToggleGlassOptim), W("板材优化(&G)"), W("玻璃优化信息控制"));
  view->AppendSeparator();
  view->Append(Wx(kCmdRefreshPreview), W("刷新预览(&V)\tF5"), W("刷新预览区文本"));
  auto* tools = new wxMenu;
  tools->Append(Wx(kIdSettings), W("系统设置(&T)"));
  tools->Append(Wx(kCmdCalculator), W("计算器(&C)"), W("运行计算器程序"));
  tools->Append(Wx(kCmdArchivist), W("图库备份工具(&B)"), W("图库备份工具"));
  // The material, climate and design-code tables of the main database.
  auto* libraries = new wxMenu;
  for (const lib::LibraryCommand& c : lib::LibraryCommands()) libraries->Append(Wx(c.id), W(c.menuText));
  auto* help = new wxMenu;
  help->Append(Wx(kCmdLibraryMerge), W("图库合并(&L)"), W("合并旧库中的图形"));
  help->Append(Wx(kCmdLibraryCompact), W("压缩库文件(&M)"), W("压缩库文件"));
  auto* bar = new wxMenuBar;
  bar->Append(file, W("文件(&F)"));
  bar->Append(edit, W("编辑(&E)"));
  bar->Append(view, W("视图(&V)"));
  bar->Append(tools, W("设置(&S)"));
  bar->Append(libraries, W("材料库(&M)"));
  bar->Append(help, W("帮助(&H)"));
  SetMenuBar(bar);

  toolBar_ = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
  auto art = [](const wxArtID& id) { return wxArtProvider::GetBitmap(id, wxART_TOOLBAR); };
  toolBar_->AddTool(wxID_NEW, W("新建"), art(wxART_NEW), W("新建工程"));
  toolBar_->AddTool(wxID_OPEN, W("打开"), art(wxART_FILE_OPEN), W("打开工程"));
  toolBar_->AddTool(wxID_SAVE, W("保存"), art(wxART_FILE_SAVE), W("保存工程"));
  toolBar_->AddSeparator();
  toolBar_->AddTool(wxID_COPY, W("复制"), art(wxART_COPY), W("复制"));
  toolBar_->AddTool(Wx(kCmdRefreshPreview), W("刷新"), art(wxART_REDO), W("刷新预览区文本"));
  toolBar_->AddTool(wxID_PRINT, W("打印"), art(wxART_PRINT), W("打印"));
  toolBar_->Realize();
  toolBar_->SetName(W("标准栏"));
  SetStatusBar(new wxStatusBar(this, wxID_ANY));
  GetStatusBar()->SetFieldsCount(XProgressBar::kPanes);
  // A plug-in that cannot be used is told without stopping the start.
  for (const std::string& line : model_->PlugInReport()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    SetStatusText(W(line));
  }

  // The pane's button items open their dialogs over this window.
  adaptors::InstallDialogRunners(this);
  workspace_ = new CWorkSpacePane(this, model_->Workspace());
  properties_ = new CPropertiesPane(this, model_->Properties());
  help_ = new CHelpPane(this, *helpModel_);
  view_ = new CPylexView(this, model_->View());
  AddPane(workspace_, "workspace", W("工程控制"), kLeft);
  AddPane(properties_, "properties", W("属性编辑"), kRight, 300);
  AddPane(help_, "help", W("动态帮助"), kRight, 300);
  Manager().GetPane("help").Position(1);
  AddPane(view_, "report", W("计算书"), kCentre);
  Manager().Update();

  Bind(wxEVT_MENU, &CMainWindow::OnMenu, this);
  for (int id : {kCmdAddStruct, kCmdDeleteStruct, kCmdAddCheck, kCmdDeleteCheck}) {
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
      if (!model_->IsOptimRunning()) model_->Workspace().OnCommand(Command(e.GetId()));
    }, Wx(id));
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) { e.Enable(model_->Workspace().IsCommandEnabled(Command(e.GetId()))); }, Wx(id));
  }
  for (int id : {kCmdCopyCheck, kCmdCalcAll, kCmdCalcNone, kCmdExtractModel, kCmdSetModel, kCmdMergeProject,
                 kCmdDataConsole, kCmdRefreshPreview, kCmdPurge, kCmdCalculator, kCmdArchivist, kCmdBookOutput,
                 kCmdToggleTree, kCmdToggleProperties, kCmdToggleHelp, kCmdToggleLinOptim, kCmdToggleGlassOptim,
                 kCmdToggleToolBar}) {
    Bind(wxEVT_MENU, &CMainWindow::OnFrameCommand, this, Wx(id));
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
      const int command = Command(e.GetId());
      e.Enable(model_->IsCommandEnabled(command));
      if (const char* pane = PaneOf(command)) e.Check(IsPaneShown(pane));
      if (command == kCmdToggleToolBar) e.Check(toolBar_ && toolBar_->IsShown());
    }, Wx(id));
  }
  // The tree's context menu carries the check-point commands as well.
  workspace_->extendMenu = [](wxMenu& menu) {
    menu.AppendSeparator();
    AddEntries(&menu, std::begin(kCheckEntries), std::end(kCheckEntries));
  };
  workspace_->commandEnabled = [this](int command) { return model_->IsCommandEnabled(command); };
  InstallShellCommands();
  InstallOptimisation();
  Bind(wxEVT_CLOSE_WINDOW, &CMainWindow::OnClose, this);
  // Edits mark the project modified in the kernel, which tells nobody: the title catches up when
  // the window is idle.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    if (GetTitle() != W(FrameTitle(model_->Document().GetTitle(), model_->Document().IsModified()))) UpdateTitle();
  });
  model_->OnProjectChanged();
  workspace_->Sync();
  UpdateTitle();
}

CMainWindow::~CMainWindow() {
  adaptors::RemoveDialogRunners();
  converter_.reset();  // a running conversion finishes; its result is no longer shown
  model_->Document().askSaveAsPath = nullptr;
  app_->onDocumentChanged = nullptr;
  // The view goes with its window; its worker stops first and no late result can reach it.
  model_->View().StopRefresh();
  model_->Tree().onChanged = nullptr;
  model_->Properties().onDescriptionChanged = nullptr;
  helpModel_->showHint = nullptr;
  helpModel_->openDocument = nullptr;
  // The panes show the model's lists, so they go before the model does.
  ReleasePanes();
}

void CMainWindow::UpdateTitle() {
  const std::string title = model_->Document().GetTitle();
  SetTitle(W(FrameTitle(title, model_->Document().IsModified())));
  // The report window's caption follows the document, as a child frame's would.
  wxAuiPaneInfo& report = Manager().GetPane("report");
  if (report.IsOk()) {
    report.Caption(W(ChildFrameCaption(title, "Pylex")));
    Manager().Update();
  }
}

bool CMainWindow::OpenDocument(const std::filesystem::path& path) {
  const bool opened = app_->OpenDocumentFile(path);
  UpdateRecentFileMenu();
  return opened;
}

void CMainWindow::AfterDocumentChange() {
  model_->OnProjectChanged();
  workspace_->Sync();
  UpdateTitle();
}

wxDialog* CMainWindow::CreateSettingsDialog() {
  SettingsContext ctx;
  ctx.settings = settings_;
  ctx.programFolder = program_;
  ctx.userFolder = user_;
  ctx.openDrawingLibrary = openDrawingLibrary;
  for (const wxString& f : wxFontEnumerator::GetFacenames()) AddTrueTypeFace(ctx.fontFaces, std::string(f.utf8_str()));
  std::sort(ctx.fontFaces.begin(), ctx.fontFaces.end());
  return new CSettingsDialog(this, ctx);
}

wxDialog* CMainWindow::CreateBookDialog() {
  CPylexDoc& doc = model_->Document();
  return new CBookDialog(this, *settings_, doc.GetProject(), doc.GetPathName(), program_);
}

wxFrame* CMainWindow::CreateDataConsole() {
  QUNWallCheck* check = model_->GetCurrentCheckPoint();
  if (!check) return nullptr;
  return new CDataConsoleFrame(this, check->GetInterpreter());
}

CQUNPStatusBar* CMainWindow::BindStatusBar(XProgressBar& model) {
  auto* bar = new CQUNPStatusBar(this, model);
  wxStatusBar* old = GetStatusBar();
  SetStatusBar(bar);
  if (old) old->Destroy();
  SendSizeEvent();
  return bar;
}

void CMainWindow::TogglePane(const char* name) {
  wxAuiPaneInfo& pane = Manager().GetPane(name);
  if (!pane.IsOk()) return;
  pane.Show(!pane.IsShown());
  Manager().Update();
}

bool CMainWindow::IsPaneShown(const char* name) {
  wxAuiPaneInfo& pane = Manager().GetPane(name);
  return pane.IsOk() && pane.IsShown();
}

void CMainWindow::WriteBook(const OutputSettings& output) {
  auto* window = dynamic_cast<QUNGlobalWinFunc*>(QUNGlobalInfos::m_gWindowFunc);
  QUNWallContext* project = model_->Document().GetProject();
  if (!window || !project) return;
  if (converter_->IsRunning()) {
    wxMessageBox(W("上一份计算书正在转换为Word文档,请稍候再输出。"), "Pylex", wxOK | wxICON_INFORMATION, this);
    return;
  }
  // The books are written here, and their failures told there; LibreOffice's conversion runs on
  // the converter's worker, whose failures are told when it is done.
  BookResult result = WriteCalculationBook(*project, output, *settings_, program_, *window, false);
  auto report = [this](const std::vector<std::string>& errors) {
    if (errors.empty()) return;
    std::string text;
    for (const auto& e : errors) text += e + "\n";
    wxMessageBox(W(text), "Pylex", wxOK | wxICON_ERROR, this);
  };
  if (result.pending.empty()) return;
  SetStatusText(W("正在生成Word文档并更新目录,请稍候..."));
  converter_->Start(std::move(result.pending), [this, report](const std::vector<std::string>& errors) {
    SetStatusText(W(errors.empty() ? "Word文档已生成" : "Word文档生成失败"));
    report(errors);
  });
}

void CMainWindow::OnFrameCommand(wxCommandEvent& e) {
  model_->RunCommand([&] {
    FrameCommand(e);
    return true;
  });
}

void CMainWindow::FrameCommand(wxCommandEvent& e) {
  const int command = Command(e.GetId());
  if (model_->IsOptimRunning()) return;  // an accelerator while the menus are disabled
  model_->Quiesce();
  if (const char* pane = PaneOf(command)) {
    TogglePane(pane);
    return;
  }
  switch (command) {
    case kCmdToggleToolBar:
      toolBar_->Show(!toolBar_->IsShown());
      SendSizeEvent();
      return;
    case kCmdBookOutput: {
      if (!model_->Document().GetProject()) return;
      auto* dlg = static_cast<CBookDialog*>(CreateBookDialog());
      const bool ok = dlg->ShowModal() == wxID_OK;
      const OutputSettings output = dlg->Model().GetOutputSettings();
      dlg->Destroy();
      if (ok) WriteBook(output);
      return;
    }
    case kCmdDataConsole: {
      if (!model_->IsCommandEnabled(kCmdDataConsole)) return;
      auto* console = static_cast<CDataConsoleFrame*>(CreateDataConsole());
      if (!console) {
        wxMessageBox(W("创建对话框窗口错误!"), "Pylex", wxOK | wxICON_ERROR, this);
        return;
      }
      // The console goes also when a command in it fails; the frame's boundary reports the failure.
      const std::unique_ptr<CDataConsoleFrame, void (*)(CDataConsoleFrame*)> closing(
          console, [](CDataConsoleFrame* c) { c->Destroy(); });
      console->RunModal();
      Raise();
      return;
    }
    case kCmdPurge:
      Update();
      model_->OnCommand(command);
      return;
    default:
      if (model_->OnCommand(command)) workspace_->Sync();
      return;
  }
}

void CMainWindow::OnMenu(wxCommandEvent& e) {
  model_->RunCommand([&] {
    MenuCommand(e);
    return true;
  });
}

void CMainWindow::MenuCommand(wxCommandEvent& e) {
  CPylexDoc& doc = model_->Document();
  // Nothing closes, saves or changes the project under a running optimisation; other handlers
  // (the stop command's) still see the event.
  if (model_->IsOptimRunning()) {
    e.Skip();
    return;
  }
  switch (e.GetId()) {
    case wxID_NEW:
      app_->OpenDocumentFile({});
      return;
    case wxID_OPEN: {
      wxFileDialog dlg(this, W("选择幕墙工程文件"), "", "", W("幕墙工程文件 (*.cwx)|*.cwx|所有文件 (*.*)|*"),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
      if (dlg.ShowModal() != wxID_OK) return;
      OpenDocument(std::string(dlg.GetPath().utf8_str()));
      return;
    }
    case wxID_SAVE:
    case wxID_SAVEAS: {
      model_->Quiesce();
      std::filesystem::path path = doc.GetPathName();
      // A project opened read-only is saved only under another name.
      if (path.empty() || e.GetId() == wxID_SAVEAS || doc.IsReadOnly()) {
        wxFileDialog dlg(this, W("保存幕墙工程文件"), "", "", W("幕墙工程文件 (*.cwx)|*.cwx"),
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dlg.ShowModal() != wxID_OK) return;
        path = std::string(dlg.GetPath().utf8_str());
      }
      if (doc.OnSaveDocument(path)) {
        app_->OnDocumentSaved();
        UpdateRecentFileMenu();
      }
      // The project is the same one: its tree keeps what is expanded and selected; only the
      // title follows the file.
      UpdateTitle();
      return;
    }
    case wxID_EXIT: Close(); return;
    case wxID_COPY: view_->Copy(); return;
    case wxID_PRINT: {
      wxRichTextPrinting printing(W("计算书"), this);
      printing.PrintBuffer(view_->GetBuffer());
      return;
    }
    case Wx(kIdSettings): {
      model_->Quiesce();  // the drawing page's preview borrows the plotter's settings
      wxDialog* dlg = CreateSettingsDialog();
      const bool confirmed = dlg->ShowModal() == wxID_OK;
      dlg->Destroy();
      if (confirmed) {
        model_->View().CheckTemplates();  // the display template may have changed
        model_->LoadOptimModes();         // and so may the optimisation modes
      }
      return;
    }
    case Wx(kCmdLibraryMerge): {
      wxFileDialog dlg(this, W("请选择旧版库文件"), "", "Pylex.lib", W("lib文件 (*.lib)|*.lib|所有文件 (*.*)|*.*"),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
      if (dlg.ShowModal() != wxID_OK || !g_pDwgDataBase) return;
      MergeProfileLibrary(*g_pDwgDataBase, std::string(dlg.GetPath().utf8_str()), QUNGlobalInfos::m_gWindowFunc);
      return;
    }
    case Wx(kCmdLibraryCompact): {
      if (!g_pDwgDataBase) return;
      // The library is closed while it is compacted: the user says when.
      if (ShowMessage(kCompactQuestion, kMbYesNo | kMbIconQuestion) != kIdYes) return;
      bool ok = false;
      {
        wxBusyCursor wait;
        ok = CompactProfileLibrary(*g_pDwgDataBase, user_);
      }
      ShowMessage(ok ? "数据库压缩完成" : "数据库压缩过程中出现错误");
      return;
    }
    default:
      if (lib::FindLibraryCommand(Command(e.GetId()))) {
        // A strength table read again after OK must not change under a running calculation.
        model_->Quiesce();
        if (lib::RunLibraryCommand(this, Command(e.GetId()), g_pDataBase.get()) == wxID_OK) model_->OnTablesChanged();
        return;
      }
      e.Skip();
      return;
  }
  AfterDocumentChange();
}

void CMainWindow::OnClose(wxCloseEvent& e) {
  // A running optimisation is stopped first; the window closes when asked again.
  if (model_->IsOptimRunning()) {
    model_->OnCommand(kCmdOptimStop);
    if (e.CanVeto()) {
      e.Veto();
      return;
    }
  }
  if (e.CanVeto() && !model_->Document().SaveModified()) {
    e.Veto();
    return;
  }
  Destroy();
}

// ---------------------------------------------------------------------------------------------
CSettingsDialog::CSettingsDialog(wxWindow* parent, SettingsContext context)
    : wxDialog(parent, wxID_ANY, W("系统设置控制框"), wxDefaultPosition, wxSize(760, 500),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(std::move(context)) {
  auto* book = new wxNotebook(this, 4011);
  for (auto& page : model_.Pages()) {
    if (!page->adaptor->HasPreview()) {
      book->AddPage(new CQUNPPropGrid(book, *page->list), W(page->tab));
      continue;
    }
    // The list with its preview on the right, which keeps its width.
    auto* panel = new wxPanel(book);
    auto* grid = new CQUNPPropGrid(panel, *page->list);
    auto* preview = new COleRichEditCtrl(panel, 1112, wxSize(320, -1));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(grid, 1, wxEXPAND | wxRIGHT, 4);
    row->Add(preview, 0, wxEXPAND);
    panel->SetSizer(row);
    book->AddPage(panel, W(page->tab));
    CXInfoAdaptor* adaptor = page->adaptor.get();
    adaptor->onPreviewChanged = [preview, adaptor] { preview->ShowStylePreview(adaptor->Preview()); };
    preview->ShowStylePreview(adaptor->Preview());
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(book, 1, wxEXPAND | wxALL, 6);
  AddOkCancel(this, sizer);
  SetSizer(sizer);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.OnOK();
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
  }, wxID_OK);
  CentreOnParent();
}

CSettingsDialog::~CSettingsDialog() {
  for (auto& page : model_.Pages()) page->adaptor->onPreviewChanged = nullptr;
  DestroyChildren();
}

COleRichEditCtrl::COleRichEditCtrl(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxRichTextCtrl(parent, id, "", wxDefaultPosition, size, wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL) {}

void COleRichEditCtrl::ShowStylePreview(const StylePreview& preview) { ShowPreview(*this, preview); }

void ShowPreview(wxRichTextCtrl& control, const StylePreview& preview) {
  control.Freeze();
  control.Clear();
  if (!preview.message.empty()) control.WriteText(W(preview.message));
  const wxFont base = control.GetFont();
  for (std::size_t i = 0; i < preview.samples.size(); ++i) {
    const StylePreview::Sample& sample = preview.samples[i];
    const StyleLook look = LookOfControlWords(sample.controlWords);
    wxRichTextAttr attr;
    attr.SetFontWeight(look.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    attr.SetFontStyle(look.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    attr.SetFontSize(look.points > 0 ? static_cast<int>(look.points + 0.5) : base.GetPointSize());
    attr.SetLeftIndent(static_cast<int>(look.indent * 254 / 72));  // tenths of a millimetre
    attr.SetParagraphSpacingBefore(static_cast<int>(look.spaceBefore * 254 / 72));
    control.BeginStyle(attr);
    std::string text = sample.text;
    for (auto at = text.find('\t'); at != std::string::npos; at = text.find('\t')) text.replace(at, 1, "    ");
    control.WriteText(W(text));
    control.EndStyle();
    if (i + 1 < preview.samples.size()) control.Newline();
  }
  // The pictures stand in paragraphs of the writer's text style.
  const StyleLook pictureLook = LookOfControlWords(preview.pictureStyle);
  wxRichTextAttr pictureAttr;
  pictureAttr.SetLeftIndent(static_cast<int>(pictureLook.indent * 254 / 72));
  pictureAttr.SetParagraphSpacingBefore(static_cast<int>(pictureLook.spaceBefore * 254 / 72));
  for (const std::string& png : preview.pictures) {
    wxMemoryInputStream in(png.data(), png.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    if (!image.IsOk()) continue;
    control.BeginStyle(pictureAttr);
    control.WriteImage(image, wxBITMAP_TYPE_PNG);
    control.EndStyle();
    control.Newline();
  }
  control.SetInsertionPoint(0);
  control.Thaw();
}

CDlg_ProjectDescInfo::CDlg_ProjectDescInfo(const std::string& text, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W("工程说明信息对话框"), wxDefaultPosition, wxSize(480, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      text_(text) {
  edit_ = new wxTextCtrl(this, 1077, W(text), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(edit_, 1, wxEXPAND | wxALL, 6);
  AddOkCancel(this, sizer);
  SetSizer(sizer);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    text_ = std::string(edit_->GetValue().utf8_str());
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
  }, wxID_OK);
  CentreOnParent();
}

namespace {

// The splash card: the program's name, the title line, and the start-up step in blue.
wxBitmap SplashCard(const std::string& status) {
  wxBitmap card(600, 359);
  wxMemoryDC dc(card);
  dc.SetBackground(wxBrush(wxColour(240, 244, 250)));
  dc.Clear();
  dc.SetTextForeground(wxColour(0, 0, 255));
  dc.SetFont(wxFont(wxFontInfo(30).Bold()));
  dc.DrawLabel("Pylex", wxRect(60, 200, 530, 50), wxALIGN_CENTRE);
  dc.SetFont(wxFont(wxFontInfo(15)));
  dc.DrawLabel(W("幕墙设计计算"), wxRect(60, 260, 530, 30), wxALIGN_CENTRE);
  if (!status.empty()) {
    // The step's text shrinks until it fits the card, never below 6 points.
    int points = 14;
    wxSize extent;
    do {
      dc.SetFont(wxFont(wxFontInfo(points)));
      extent = dc.GetTextExtent(W(status));
    } while (extent.x > 540 && --points > 6);
    dc.DrawLabel(W(status), wxRect(0, 310, 600, 40), wxALIGN_CENTRE);
  }
  dc.SelectObject(wxNullBitmap);
  return card;
}

}  // namespace

CSplashScreenEx::CSplashScreenEx(int ms, const std::string& status)
    : wxSplashScreen(SplashCard(status), wxSPLASH_CENTRE_ON_SCREEN | (ms > 0 ? wxSPLASH_TIMEOUT : wxSPLASH_NO_TIMEOUT),
                     ms, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxSTAY_ON_TOP) {}

void CSplashScreenEx::SetStatus(const std::string& status) {
  GetSplashWindow()->SetBitmap(SplashCard(status));
  GetSplashWindow()->Refresh();
  GetSplashWindow()->Update();
}

CSplashScreenEx* ShowSplashScreen(int ms, const std::string& status) { return new CSplashScreenEx(ms, status); }

void SetSplashStatus(CSplashScreenEx* splash, const std::string& status) {
  if (splash) splash->SetStatus(status);
}

}  // namespace pylex
