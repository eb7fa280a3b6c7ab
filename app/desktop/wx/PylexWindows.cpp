#include "PylexWindows.h"

#include <calccore/QUNWallContext.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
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
constexpr int Wx(int command) { return command - kIdBase; }
constexpr int Command(int id) { return id + kIdBase; }

}  // namespace

CReportView::Poster InterfaceThreadPoster() {
  return [](std::function<void()> f) {
    if (wxTheApp) wxTheApp->CallAfter(std::move(f));
  };
}

// ---------------------------------------------------------------------------------------------
CWorkSpacePane::CWorkSpacePane(wxWindow* parent, CWorkSpaceBar& bar) : wxPanel(parent), bar_(bar) {
  tools_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL);
  tools_->AddTool(Wx(kCmdAddStruct), W("增加结构"), wxArtProvider::GetBitmap(wxART_NEW_DIR, wxART_TOOLBAR), W("增加产品基本结构信息"));
  tools_->AddTool(Wx(kCmdDeleteStruct), W("删除结构"), wxArtProvider::GetBitmap(wxART_DELETE, wxART_TOOLBAR),
                  W("删除产品当前基本结构信息"));
  tools_->AddTool(Wx(kCmdAddCheck), W("增加计算"), wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR), W("增加强度计算信息"));
  tools_->AddTool(Wx(kCmdDeleteCheck), W("删除计算"), wxArtProvider::GetBitmap(wxART_CROSS_MARK, wxART_TOOLBAR),
                  W("删除强度计算信息"));
  tools_->Realize();
  tree_ = new wxTreeCtrl(this, 1, wxDefaultPosition, wxDefaultSize,
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE);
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
    tree_->SelectItem(e.GetItem());
    for (int id : {kCmdAddStruct, kCmdDeleteStruct, kCmdAddCheck, kCmdDeleteCheck})
      menu.Enable(Wx(id), bar_.IsCommandEnabled(id));
    PopupMenu(&menu);
  });
  tree_->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) {
    dragged_ = nullptr;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) dragged_ = item;
    if (CanStartDrag(dragged_)) e.Allow();
  });
  tree_->Bind(wxEVT_TREE_END_DRAG, [this](wxTreeEvent& e) {
    CXTreeItem* drop = nullptr;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) drop = item;
    CXTreeItem* dragged = dragged_;
    dragged_ = nullptr;
    if (dragged && drop) DropTreeItem(bar_.Tree(), dragged, drop);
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
  wxTreeItemId hidden = tree_->AddRoot("");
  std::function<void(CXTreeItem*, wxTreeItemId)> add = [&](CXTreeItem* item, wxTreeItemId parent) {
    wxTreeItemId id = tree_->AppendItem(parent, W(item->text));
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
CPropertiesPane::CPropertiesPane(wxWindow* parent, CPropertiesViewBar& bar) : wxPanel(parent), bar_(bar) {
  box_ = new wxChoice(this, 1);
  auto* tools = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_FLAT | wxTB_HORIZONTAL);
  tools->AddCheckTool(Wx(kCmdCategorized), W("分类"), wxArtProvider::GetBitmap(wxART_LIST_VIEW, wxART_TOOLBAR),
                      wxNullBitmap, W("按分类排列"));
  tools->AddCheckTool(Wx(kCmdAlphabetic), W("字母"), wxArtProvider::GetBitmap(wxART_REPORT_VIEW, wxART_TOOLBAR),
                      wxNullBitmap, W("按字母排列"));
  tools->Realize();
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
CPylexView::CPylexView(wxWindow* parent, CReportView& view)
    : wxRichTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL | wxHSCROLL),
      view_(view) {
  view_.onChanged = [this](const ReportDocument& doc) { Show(doc); };
  Show(view_.Document());
}

CPylexView::~CPylexView() { view_.onChanged = nullptr; }

void CPylexView::Show(const ReportDocument& doc) {
  Freeze();
  Clear();
  wxFont base = GetFont();
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const ReportParagraph& p = doc[i];
    if (p.caption) {
      BeginBold();
      BeginFontSize(base.GetPointSize() + 2);
    }
    for (const ReportRun& r : p.runs) {
      wxRichTextAttr attr;
      if (r.superscript) {
        attr.SetTextEffects(wxTEXT_ATTR_EFFECT_SUPERSCRIPT);
        attr.SetTextEffectFlags(wxTEXT_ATTR_EFFECT_SUPERSCRIPT);
      }
      if (r.failed) {
        attr.SetTextColour(*wxRED);
        attr.SetFontWeight(wxFONTWEIGHT_BOLD);
      }
      BeginStyle(attr);
      WriteText(W(r.text));
      EndStyle();
    }
    if (p.caption) {
      EndFontSize();
      EndBold();
    }
    if (i + 1 < doc.size()) Newline();
  }
  SetInsertionPoint(0);
  Thaw();
}

// ---------------------------------------------------------------------------------------------
CMainWindow::CMainWindow(CPylexDoc& document, Settings* settings, const std::filesystem::path& programFolder,
                         const std::filesystem::path& userFolder)
    : CQUNPDockFrame(nullptr, "Pylex", wxSize(1100, 760)),
      settings_(settings),
      program_(programFolder),
      user_(userFolder) {
  model_ = std::make_unique<CMainFrame>(document, InterfaceThreadPoster());
  model_->View().programFolder = programFolder.string();

  auto* file = new wxMenu;
  file->Append(wxID_NEW, W("新建(&N)\tCtrl+N"));
  file->Append(wxID_OPEN, W("打开(&O)...\tCtrl+O"));
  file->Append(wxID_SAVE, W("保存(&S)\tCtrl+S"));
  file->Append(wxID_SAVEAS, W("另存为(&A)..."));
  file->AppendSeparator();
  file->Append(wxID_EXIT, W("退出(&X)"));
  auto* edit = new wxMenu;
  edit->Append(Wx(kCmdAddStruct), W("增加结构信息(&A)"));
  edit->Append(Wx(kCmdDeleteStruct), W("删除结构信息(&D)"));
  edit->AppendSeparator();
  edit->Append(Wx(kCmdAddCheck), W("增加计算信息(&B)"));
  edit->Append(Wx(kCmdDeleteCheck), W("删除计算信息(&E)"));
  auto* tools = new wxMenu;
  tools->Append(Wx(kIdSettings), W("系统设置(&T)"));
  auto* bar = new wxMenuBar;
  bar->Append(file, W("文件(&F)"));
  bar->Append(edit, W("编辑(&E)"));
  bar->Append(tools, W("设置(&S)"));
  SetMenuBar(bar);
  CreateStatusBar(XProgressBar::kPanes);
  // A plug-in that cannot be used is told without stopping the start.
  for (const std::string& line : model_->PlugInReport()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    SetStatusText(W(line));
  }

  workspace_ = new CWorkSpacePane(this, model_->Workspace());
  properties_ = new CPropertiesPane(this, model_->Properties());
  view_ = new CPylexView(this, model_->View());
  AddPane(workspace_, "workspace", W("工程控制"), kLeft);
  AddPane(properties_, "properties", W("属性编辑"), kRight, 300);
  AddPane(view_, "report", W("计算书"), kCentre);
  Manager().Update();

  Bind(wxEVT_MENU, &CMainWindow::OnMenu, this);
  for (int id : {kCmdAddStruct, kCmdDeleteStruct, kCmdAddCheck, kCmdDeleteCheck}) {
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { model_->Workspace().OnCommand(Command(e.GetId())); }, Wx(id));
    Bind(wxEVT_UPDATE_UI,
         [this](wxUpdateUIEvent& e) { e.Enable(model_->Workspace().IsCommandEnabled(Command(e.GetId()))); }, Wx(id));
  }
  Bind(wxEVT_CLOSE_WINDOW, &CMainWindow::OnClose, this);
  model_->OnProjectChanged();
  workspace_->Sync();
  UpdateTitle();
}

CMainWindow::~CMainWindow() {
  // The view goes with its window; its worker stops first and no late result can reach it.
  model_->View().StopRefresh();
  model_->Tree().onChanged = nullptr;
  model_->Properties().onDescriptionChanged = nullptr;
  // The panes show the model's lists, so they go before the model does.
  ReleasePanes();
}

void CMainWindow::UpdateTitle() {
  const std::string title = model_->Document().GetTitle();
  SetTitle(W(title.empty() ? std::string("Pylex") : title + " - Pylex"));
}

wxDialog* CMainWindow::CreateSettingsDialog() {
  SettingsContext ctx;
  ctx.settings = settings_;
  ctx.programFolder = program_;
  ctx.userFolder = user_;
  ctx.openDrawingLibrary = openDrawingLibrary;
  return new CSettingsDialog(this, ctx);
}

void CMainWindow::OnMenu(wxCommandEvent& e) {
  CPylexDoc& doc = model_->Document();
  switch (e.GetId()) {
    case wxID_NEW:
      if (!doc.SaveModified()) return;
      model_->OnDocumentClosed();
      doc.OnNewDocument();
      break;
    case wxID_OPEN: {
      wxFileDialog dlg(this, W("选择幕墙工程文件"), "", "", W("幕墙工程文件 (*.cwx)|*.cwx|所有文件 (*.*)|*"),
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
      if (dlg.ShowModal() != wxID_OK || !doc.SaveModified()) return;
      model_->OnDocumentClosed();
      doc.OnOpenDocument(std::string(dlg.GetPath().utf8_str()));
      break;
    }
    case wxID_SAVE:
    case wxID_SAVEAS: {
      std::filesystem::path path = doc.GetPathName();
      if (path.empty() || e.GetId() == wxID_SAVEAS) {
        wxFileDialog dlg(this, W("保存幕墙工程文件"), "", "", W("幕墙工程文件 (*.cwx)|*.cwx"),
                         wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dlg.ShowModal() != wxID_OK) return;
        path = std::string(dlg.GetPath().utf8_str());
      }
      doc.OnSaveDocument(path);
      break;
    }
    case wxID_EXIT: Close(); return;
    case Wx(kIdSettings): {
      wxDialog* dlg = CreateSettingsDialog();
      dlg->ShowModal();
      dlg->Destroy();
      return;
    }
    default: e.Skip(); return;
  }
  model_->OnProjectChanged();
  workspace_->Sync();
  UpdateTitle();
}

void CMainWindow::OnClose(wxCloseEvent& e) {
  if (e.CanVeto() && !model_->Document().SaveModified()) {
    e.Veto();
    return;
  }
  Destroy();
}

// ---------------------------------------------------------------------------------------------
CSettingsDialog::CSettingsDialog(wxWindow* parent, SettingsContext context)
    : wxDialog(parent, wxID_ANY, W("系统设置控制框"), wxDefaultPosition, wxSize(560, 460),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(std::move(context)) {
  auto* book = new wxNotebook(this, 4011);
  for (auto& page : model_.Pages()) book->AddPage(new CQUNPPropGrid(book, *page.list), W(page.tab));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(book, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, W("确定")));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, W("取消")));
  buttons->Realize();
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizer(sizer);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.OnOK();
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
  }, wxID_OK);
  CentreOnParent();
}

CDlg_ProjectDescInfo::CDlg_ProjectDescInfo(const std::string& text, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W("工程说明信息对话框"), wxDefaultPosition, wxSize(480, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      text_(text) {
  edit_ = new wxTextCtrl(this, 1077, W(text), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(edit_, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, W("确定")));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, W("取消")));
  buttons->Realize();
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
  SetSizer(sizer);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    text_ = std::string(edit_->GetValue().utf8_str());
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
  }, wxID_OK);
  CentreOnParent();
}

wxSplashScreen* ShowSplash(int ms) {
  wxBitmap card(420, 240);
  {
    wxMemoryDC dc(card);
    dc.SetBackground(wxBrush(wxColour(32, 72, 120)));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(wxFont(wxFontInfo(28).Bold()));
    dc.DrawText("Pylex", 40, 60);
    dc.SetFont(wxFont(wxFontInfo(14)));
    dc.DrawText(W("幕墙设计计算"), 40, 120);
  }
  return new wxSplashScreen(card, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_TIMEOUT, ms, nullptr, wxID_ANY,
                            wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxSTAY_ON_TOP);
}

}  // namespace pylex
