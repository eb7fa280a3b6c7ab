/*
 * Puts the program's main window on the screen and joins it to a model, CMainFrame, that holds the
 * document, the command table and the lists the panes show. A command row becomes a menu entry, a
 * tool or a context-menu entry; its event runs through CMainFrame::OnCommand, and a true result
 * rebuilds the project tree. Model changes come back through callbacks set on the bars and views,
 * which is why the destructors clear them before the windows go. CMainWindow's constructor depends
 * on its order: model, command windows, panes, saved layout, then command bindings. The settings
 * and description dialogs, the style preview and the splash card stand beside it and share the
 * small text and button helpers.
 */
#include "PylexWindows.h"

#include <AdaptorImages.h>
#include <DialogWindows.h>
#include <LibraryDialogs.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <infobridge/UserAction.h>
#include <pylex/GlobalWinFunc.h>
#include <pylex/LibraryMaintenance.h>
#include <pylex/Messages.h>
#include <pylex/ProjectDocument.h>
#include <pylex/Settings.h>
#include <sketchlib/ADO.h>
#include <winapi/Folders.h>
#include <winapi/Process.h>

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

// Text in the models is UTF-8, and this is where it becomes wxWidgets text. The copy ends at the
// first zero byte, and text that is not valid UTF-8 comes out empty.
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Translates a command number of the table into the id wxWidgets events carry. CommandOfWxId goes
// the other way in the property pane's handlers.
constexpr int Wx(int command) { return WxId(command); }

}  // namespace

// Icons come from the platform's art, so a row names a picture and not a file. A name that is not
// in the table gets the missing-image picture, which keeps the tool visible and clickable.
wxBitmap CommandIcon(const std::string& name) {
  static const std::map<std::string, wxArtID> arts{
      {"new", wxART_NEW},       {"open", wxART_FILE_OPEN},    {"save", wxART_FILE_SAVE},
      {"save-as", wxART_FILE_SAVE_AS}, {"cut", wxART_CUT},     {"copy", wxART_COPY},
      {"paste", wxART_PASTE},   {"refresh", wxART_REDO},      {"print", wxART_PRINT},
      {"help", wxART_HELP},     {"new-folder", wxART_NEW_DIR}, {"delete", wxART_DELETE},
      {"cross", wxART_CROSS_MARK}, {"go", wxART_GO_FORWARD}};
  const auto it = arts.find(name);
  return wxArtProvider::GetBitmap(it == arts.end() ? wxART_MISSING_IMAGE : it->second, wxART_TOOLBAR);
}

void AddCommandTools(wxToolBar& tools, const std::vector<const CommandRow*>& rows) {
  for (const CommandRow* r : rows) {
    // A break before the first tool is dropped, so the bar does not start with a separator.
    if (r->toolBreak && tools.GetToolsCount() > 0) tools.AddSeparator();
    // The hint is the row's prompt, or the tool's own text when the prompt is empty.
    tools.AddTool(Wx(r->id), W(r->toolText), CommandIcon(r->icon), W(r->prompt.empty() ? r->toolText : r->prompt),
                  r->checkable ? wxITEM_CHECK : wxITEM_NORMAL);
  }
  // wxWidgets lays the tools out in Realize; tools added after it need another call.
  tools.Realize();
}

// The buttons carry the standard ids, and the button sizer puts them in the platform's order
// whatever the order they are added in. Callers that must take over values on OK bind wxID_OK
// themselves.
void AddOkCancel(wxWindow* dialog, wxSizer* sizer) {
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(dialog, wxID_OK, W("确定")));
  buttons->AddButton(new wxButton(dialog, wxID_CANCEL, W("取消")));
  buttons->Realize();
  sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);
}

// Gives workers a way back to the interface thread: the function is queued on the application and
// runs from its event loop, not on the caller's thread. With no application object the function is
// dropped.
CXRichEditView::Poster InterfaceThreadPoster() {
  return [](std::function<void()> f) {
    if (wxTheApp) wxTheApp->CallAfter(std::move(f));
  };
}

// ---------------------------------------------------------------------------------------------
CWorkSpaceToolBar::CWorkSpaceToolBar(wxWindow* pane, const std::vector<CommandRow>& commands) : CQUNPToolBar(pane) {
  AddCommandTools(*this, ToolBarRows(commands, kTreeTools));
}

// Dragging takes two events. The start remembers the item and lets the model decide whether it may
// move; the end hands the target item to the drop target. The control knows only wxWidgets ids, so
// its owner supplies itemOf to translate them.
CXDragTreeCtrl::CXDragTreeCtrl(wxWindow* parent, wxWindowID id, long style, CXTreeModel& model)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style), model_(model) {
  Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) {
    dragged_ = itemOf ? itemOf(e.GetItem()) : nullptr;
    // wxWidgets refuses a tree drag unless the handler allows it, so Allow is what makes the end
    // event arrive.
    if (CTreeDropTarget::StartDrag(model_, dragged_)) e.Allow();
    else e.Veto();
  });
  Bind(wxEVT_TREE_END_DRAG, [this](wxTreeEvent& e) {
    CXTreeItem* drop = itemOf ? itemOf(e.GetItem()) : nullptr;
    // The remembered item is taken and cleared before the checks, so a drop on empty space leaves
    // nothing behind for the next drag.
    CXTreeItem* dragged = dragged_;
    dragged_ = nullptr;
    if (!dragged || !drop) return;
    infobridge::RunUserAction([&] {
      // Runs after both items are known and before the model moves anything, so a drop that goes
      // nowhere does not announce a change.
      if (beforeDrop) beforeDrop();
      return dropTarget_.OnDrop(model_, drop) != nullptr;
    });
  });
}

CWorkSpacePane::CWorkSpacePane(wxWindow* parent, CWorkSpaceBar& bar, const std::vector<CommandRow>& commands)
    : wxPanel(parent), bar_(bar), commands_(commands) {
  tools_ = new CWorkSpaceToolBar(this, commands);
  tree_ = new CXDragTreeCtrl(this, 1, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SIMPLE,
                             bar_.Tree());
  // Searches the map by value, the reverse of IdOf. The map is keyed by item, so this takes time
  // in proportion to the tree; an id that is not shown gives null.
  tree_->itemOf = [this](const wxTreeItemId& id) -> CXTreeItem* {
    for (auto& [item, shown] : ids_)
      if (shown == id) return item;
    return nullptr;
  };
  // beforeChange is looked up at the moment of the drop, so it may be set or replaced after the
  // pane is built.
  tree_->beforeDrop = [this] {
    if (bar_.beforeChange) bar_.beforeChange();
  };
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tools_, 0, wxEXPAND);
  sizer->Add(tree_, 1, wxEXPAND | wxALL, 1);
  SetSizer(sizer);

  // The model may report a change from inside a tree event, so the rebuild is put off instead of
  // deleting the control's items under the handler that is running.
  bar_.Tree().onChanged = [this] { ScheduleSync(); };
  // A selection fills the property pane through the object's adaptor: a user action.
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    // Sync deletes and selects items, which raises this same event. Without the check a rebuild
    // would be taken for the user's choice.
    if (syncing_) return;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) {
        // The item is copied into the lambda under its own name, since a structured binding cannot
        // be captured portably. The loop is left straight after the action and does not touch the
        // map again.
        infobridge::RunUserAction([&, selected = item] {
          bar_.Tree().SelectItem(selected);
          return true;
        });
        return;
      }
  });
  // Keeps the open or closed state in the model's item, because the control's own state is lost
  // when Sync deletes its nodes. Events raised by the rebuild itself are ignored.
  auto expanded = [this](wxTreeEvent& e, bool on) {
    if (syncing_) return;
    for (auto& [item, id] : ids_)
      if (id == e.GetItem()) item->expanded = on;
  };
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDED, [expanded](wxTreeEvent& e) { expanded(e, true); });
  tree_->Bind(wxEVT_TREE_ITEM_COLLAPSED, [expanded](wxTreeEvent& e) { expanded(e, false); });
  // The context menu's rows go up to the main window, which runs them and keeps their states.
  tree_->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent& e) {
    if (!e.GetItem().IsOk()) return;  // empty tree space: no menu
    // Right-clicking need not select on its own. Selecting here raises the selection event first,
    // so the model's selected item is the clicked one before a menu command acts on it.
    tree_->SelectItem(e.GetItem());
    wxMenu menu;
    for (const CommandRow& r : commands_) {
      if (!r.inTreeMenu) continue;
      // A row without an id stands for a separator.
      if (!r.id) menu.AppendSeparator();
      else menu.Append(Wx(r.id), W(r.text), W(r.prompt));
    }
    // The menu lives on the stack: PopupMenu returns after the choice is made, so it outlasts its
    // use. The events reach this pane, where the main window has bound its handlers.
    PopupMenu(&menu);
  });
  Sync();
}

// Gathers changes into one rebuild. Three changes in one event set pending_ once and queue one
// call. If Sync is called directly in between, it clears pending_ and the queued call finds
// nothing to do.
void CWorkSpacePane::ScheduleSync() {
  if (pending_) return;
  pending_ = true;
  CallAfter([this] {
    if (pending_) Sync();
  });
}

// Rebuilds the control from the model instead of patching it, then restores expansion and
// selection from the items. Ids handed out earlier by IdOf are invalid afterwards.
void CWorkSpacePane::Sync() {
  pending_ = false;
  syncing_ = true;
  tree_->Freeze();
  // The map is emptied together with the control, since its ids name nodes that no longer exist.
  tree_->DeleteAllItems();
  ids_.clear();
  CXTreeModel& model = bar_.Tree();
  // Each node shows its object's icon (image and selected image alike).
  tree_->SetImageList(adaptors::AdaptorImageList());
  // The control allows one root, while the model may have several. They hang under this one, which
  // the wxTR_HIDE_ROOT style keeps out of sight.
  wxTreeItemId hidden = tree_->AddRoot("");
  // Adds an item before its children, because they need its id as parent. It is a std::function so
  // that it can call itself.
  std::function<void(CXTreeItem*, wxTreeItemId)> add = [&](CXTreeItem* item, wxTreeItemId parent) {
    wxTreeItemId id = tree_->AppendItem(parent, W(item->text), item->image, item->image);
    ids_[item] = id;
    for (auto& c : item->children) add(c.get(), id);
  };
  for (auto& r : model.Roots()) add(r.get(), hidden);
  // Expansion waits until the whole tree stands, since a node without children cannot be opened.
  // An item marked expanded that has lost its children is passed over.
  for (auto& [item, id] : ids_)
    if (item->expanded && tree_->ItemHasChildren(id)) tree_->Expand(id);
  // The selected item is checked against the map, because indexing with an item that is not shown
  // would insert an empty id.
  if (CXTreeItem* sel = model.GetSelectedItem(); sel && ids_.count(sel)) {
    tree_->SelectItem(ids_[sel]);
    tree_->EnsureVisible(ids_[sel]);
  }
  tree_->Thaw();
  // Lowered last, after the expanding and selecting above have raised their events.
  syncing_ = false;
}

// An item that is not shown gives an invalid id, which callers can test with IsOk. The cast is
// there because the map's keys are pointers to non-const items; the item is not changed.
wxTreeItemId CWorkSpacePane::IdOf(const CXTreeItem* item) const {
  auto it = ids_.find(const_cast<CXTreeItem*>(item));
  return it == ids_.end() ? wxTreeItemId() : it->second;
}

// ---------------------------------------------------------------------------------------------
CPropertiesToolBar::CPropertiesToolBar(wxWindow* pane) : CQUNPToolBar(pane) {
  // Both buttons are check tools that do not switch each other off. Which one is down is set by
  // the pane's update handlers from the model.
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
  // The choice box is refilled whole and shows its first line; SetSelection raises no event, so
  // this does not look like a user's choice. CMainWindow's destructor clears the callback.
  bar_.onDescriptionChanged = [this] {
    box_->Clear();
    for (const auto& t : bar_.DescriptionBox()) box_->Append(W(t));
    if (!box_->IsEmpty()) box_->SetSelection(0);
  };
  // One handler serves both tools: the event's id is turned back into the command number and the
  // model does the sorting.
  tools->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { bar_.OnCommand(CommandOfWxId(e.GetId())); });
  // The checks are asked from the model again and again, so they stay right also when the order is
  // changed from elsewhere.
  for (int id : {kCmdCategorized, kCmdAlphabetic})
    tools->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(bar_.IsChecked(CommandOfWxId(e.GetId()))); }, Wx(id));
}

// ---------------------------------------------------------------------------------------------
void ScrollLinesOnWheel(wxRichTextCtrl& control) {
  // A notch moves the text the lines the platform asks for (three), a line as high as the text's
  // own; a finer wheel adds its steps up until they make a line.
  auto remainder = std::make_shared<int>(0);
  // The handler outlives this function, so the running remainder is held by shared pointer. The
  // control is held by reference, which works because the handler goes with the control.
  control.Bind(wxEVT_MOUSEWHEEL, [&control, remainder](wxMouseEvent& e) {
    // Sideways scrolling is left to the control's own handling; the second test also keeps the
    // divisions below from dividing by zero.
    if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || e.GetWheelDelta() <= 0) {
      e.Skip();
      return;
    }
    *remainder += e.GetWheelRotation() * e.GetLinesPerAction();
    // With a delta of 120 and three lines per notch, a full notch gives 360 / 120 = 3 lines. A
    // finer step of 30 gives 90, no line yet; the next makes 180, so one line, and 60 stay for
    // later. Division towards zero makes this work alike in both directions.
    const int lines = *remainder / e.GetWheelDelta();
    *remainder -= lines * e.GetWheelDelta();
    int unitX = 0, unitY = 0, x = 0, y = 0;
    control.GetScrollPixelsPerUnit(&unitX, &unitY);
    control.GetViewStart(&x, &y);
    // A step too small for a line ends here, with its share already kept in the remainder.
    if (unitY <= 0 || lines == 0) return;
    const int pixels = lines * control.GetCharHeight();
    control.Scroll(x, std::max(0, y - (pixels + (pixels > 0 ? unitY - 1 : -(unitY - 1))) / unitY));
  });
}

CPylexView::CPylexView(wxWindow* parent, CXRichEditView& view)
    : wxRichTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL | wxHSCROLL),
      view_(view) {
  ScrollLinesOnWheel(*this);
  // Later documents arrive through the callback; the call after it shows the one the view already
  // has, for which no change is signalled.
  view_.onChanged = [this](const ReportDocument& doc) { Show(doc); };
  Show(view_.Document());
}

// The model's view outlives this window and would otherwise call into a destroyed control.
CPylexView::~CPylexView() { view_.onChanged = nullptr; }

void CPylexView::Show(const ReportDocument& doc) { ShowReportDocument(*this, doc, view_.Look()); }

// ---------------------------------------------------------------------------------------------
namespace {

// Maps a toggle command to the name its pane is registered under; the names must match those given
// to AddPane. Other commands give null.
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
  // Comes first because the menus, tool bars and panes below read their rows and lists from it.
  // Both it and the converter get the poster, so that their workers' results arrive on the
  // interface thread.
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
  // An empty string tells the model that the user cancelled.
  model_->askMergeFile = [this] {
    wxFileDialog dlg(this, W("选择幕墙工程文件"), DialogFolder(), "", W("幕墙工程文件 (*.cwx)|*.*"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dlg.ShowModal() == wxID_OK ? std::string(dlg.GetPath().utf8_str()) : std::string();
  };
  // Started with an argument vector: a program folder whose path holds spaces or quotes starts
  // the program it names, and nothing else.
  model_->startProgram = [](const std::string& path, std::string* why) {
    std::string error;
    if (winapi::startProgram(path, {}, &error)) return true;
    if (why) *why = error;
    return false;
  };
  helpModel_ = std::make_unique<CDynamicHelpViewBar>(programFolder);
  // A document opened from the help pane takes the same way as one from the File menu, so the list
  // of recent files is brought up to date too.
  helpModel_->openDocument = [this](const std::filesystem::path& path) { return OpenDocument(path); };

  BuildCommandWindows();
  // A plain bar is needed already here, since the plug-in messages below are written to it.
  // BindStatusBar replaces it later.
  SetStatusBar(new wxStatusBar(this, wxID_ANY));
  GetStatusBar()->SetFieldsCount(XProgressBar::kPanes);
  // A plug-in that cannot be used is told without stopping the start.
  for (const std::string& line : model_->PlugInReport()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    SetStatusText(W(line));
  }

  // The pane's button items open their dialogs over this window.
  adaptors::InstallDialogRunners(this);
  workspace_ = new CWorkSpacePane(this, model_->Workspace(), model_->Commands());
  properties_ = new CPropertiesPane(this, model_->Properties());
  help_ = new CHelpPane(this, *helpModel_);
  view_ = new CPylexView(this, model_->View());
  AddPane(workspace_, "workspace", W("工程控制"), kLeft);
  AddPane(properties_, "properties", W("属性编辑"), kRight, 300);
  AddPane(help_, "help", W("动态帮助"), kRight, 300);
  // Both help and properties dock on the right; position 1 puts help after properties.
  Manager().GetPane("help").Position(1);
  AddPane(view_, "report", W("计算书"), kCentre);
  // Must follow the AddPane calls: it looks up the help pane by name and needs the side docks to
  // exist. The Update after it applies what it changed.
  RestorePaneLayout();
  Manager().Update();

  BindWindowCommands();
  InstallShellCommands();
  InstallOptimisation();
  Bind(wxEVT_CLOSE_WINDOW, &CMainWindow::OnClose, this);
  // Edits mark the project modified in the kernel, which tells nobody: the title catches up when
  // the window is idle.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
    e.Skip();
    // Idle events come often and UpdateTitle lays the panes out again, so the title is compared
    // first and rewritten when it differs.
    if (GetTitle() != W(FrameTitle(model_->Document().GetTitle(), model_->Document().IsModified()))) UpdateTitle();
  });
  // The model takes in the project before the tree is rebuilt from it, the same order as in
  // AfterDocumentChange.
  model_->OnProjectChanged();
  workspace_->Sync();
  UpdateTitle();
}

CMainWindow::~CMainWindow() {
  // Done first, while the pane manager still holds the panes whose sizes and visibility are
  // stored.
  SavePaneLayout();
  adaptors::RemoveDialogRunners();
  converter_.reset();  // a running conversion finishes; its result is no longer shown
  // These callbacks lead into this window, so they are cleared before it is gone and nothing can
  // call them later.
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

namespace {
// Where the pane layout is kept: the window kit's section of the settings.
constexpr const char* kLayoutSection = "Settings";
constexpr const char* kHelpShownKey = "Help Pane Shown";
// The docks of the side panes, by the direction the layout names them with, and their keys.
constexpr std::pair<int, const char*> kSideDocks[] = {{wxAUI_DOCK_LEFT, "Left Dock Width"},
                                                      {wxAUI_DOCK_RIGHT, "Right Dock Width"}};

// The value of the layout's "dock_size(direction,0,0)=N" entry, as text; its position in |at|.
wxString DockSizeOf(const wxString& layout, int direction, std::size_t* at = nullptr, std::size_t* length = nullptr) {
  // With wxAUI_DOCK_LEFT, which is 4, the key is "dock_size(4,0,0)=". From "dock_size(4,0,0)=220|"
  // the function returns "220", with at on the first digit and length 3. When the entry is absent
  // the result is empty and both outputs keep their values.
  const wxString key = wxString::Format("dock_size(%d,0,0)=", direction);
  const int found = layout.Find(key);
  if (found == wxNOT_FOUND) return {};
  const std::size_t begin = static_cast<std::size_t>(found) + key.length();
  std::size_t end = layout.find('|', begin);
  // The last entry may have no bar after it and then runs to the end of the text.
  if (end == wxString::npos) end = layout.length();
  if (at) *at = begin;
  if (length) *length = end - begin;
  return layout.Mid(begin, end - begin);
}
}  // namespace

void CMainWindow::RestorePaneLayout() {
  if (!settings_) return;
  if (settings_->getInt(kLayoutSection, kHelpShownKey, 1) == 0) Manager().GetPane("help").Hide();
  // The docks as wide as the user left them: a new dock would be cut to a third of the window.
  Manager().Update();
  // The manager is written out as text, edited and read back, since the dock widths are entries in
  // that text. The Update before this makes the docks exist, or they would have no entry to edit.
  wxString layout = Manager().SavePerspective();
  bool changed = false;
  for (const auto& [direction, key] : kSideDocks) {
    const int width = settings_->getInt(kLayoutSection, key, 0);
    std::size_t at = 0, length = 0;
    // Zero stands for a width that was never stored. A side without a dock has no entry, and
    // nothing is added for it.
    if (width <= 0 || DockSizeOf(layout, direction, &at, &length).empty()) continue;
    // A new number can be longer or shorter than the old, so the next side is searched again in
    // the changed text and not by an earlier position.
    layout.replace(at, length, wxString::Format("%d", width));
    changed = true;
  }
  // The false leaves out the manager's own update; the constructor calls Update right after this.
  if (changed) Manager().LoadPerspective(layout, false);
}

void CMainWindow::SavePaneLayout() {
  if (!settings_) return;
  const wxString layout = Manager().SavePerspective();
  for (const auto& [direction, key] : kSideDocks) {
    long width = 0;
    // A side without a dock gives empty text, which does not convert, so the width stored for it
    // earlier is kept.
    if (DockSizeOf(layout, direction).ToLong(&width) && width > 0) settings_->writeInt(kLayoutSection, key, static_cast<int>(width));
  }
  settings_->writeInt(kLayoutSection, kHelpShownKey, IsPaneShown("help") ? 1 : 0);
}

void CMainWindow::UpdateTitle() {
  const std::string title = model_->Document().GetTitle();
  SetTitle(W(FrameTitle(title, model_->Document().IsModified())));
  // The report window's caption follows the document, as a child frame's would.
  wxAuiPaneInfo& report = Manager().GetPane("report");
  // The caption is drawn by the pane manager, so it needs an Update; a missing report pane is
  // passed over.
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
  // Face names come in the platform's order and are sorted afterwards by their bytes, so the list
  // looks the same each time.
  for (const wxString& f : wxFontEnumerator::GetFacenames()) AddTrueTypeFace(ctx.fontFaces, std::string(f.utf8_str()));
  std::sort(ctx.fontFaces.begin(), ctx.fontFaces.end());
  return new CSettingsDialog(this, ctx);
}

wxDialog* CMainWindow::CreateBookDialog() {
  CPylexDoc& doc = model_->Document();
  // settings_ is dereferenced here, so this call needs a window that was given settings.
  return new CBookDialog(this, *settings_, doc.GetProject(), doc.GetPathName(), program_);
}

// The console works on the interpreter of the current check point. Without one the result is null,
// which RunDataConsole tells the user.
wxFrame* CMainWindow::CreateDataConsole() {
  QUNWallCheck* check = model_->GetCurrentCheckPoint();
  if (!check) return nullptr;
  return new CDataConsoleFrame(this, check->GetInterpreter());
}

CQUNPStatusBar* CMainWindow::BindStatusBar(XProgressBar& model) {
  auto* bar = new CQUNPStatusBar(this, model);
  // The frame does not delete the bar it is relieved of, so the old one is fetched before the
  // change and destroyed after it. The size event then lays the new bar out.
  wxStatusBar* old = GetStatusBar();
  SetStatusBar(bar);
  if (old) old->Destroy();
  SendSizeEvent();
  return bar;
}

void CMainWindow::TogglePane(const char* name) {
  wxAuiPaneInfo& pane = Manager().GetPane(name);
  // A name without a pane is ignored, so a toggle command may exist before its pane does. The menu
  // then shows it unchecked, since IsPaneShown answers false.
  if (!pane.IsOk()) return;
  pane.Show(!pane.IsShown());
  Manager().Update();
}

bool CMainWindow::IsPaneShown(const char* name) {
  wxAuiPaneInfo& pane = Manager().GetPane(name);
  return pane.IsOk() && pane.IsShown();
}

void CMainWindow::WriteBook(const OutputSettings& output) {
  // The global window function is taken back to its concrete type, which the writer needs. Without
  // it or without a project nothing is written.
  auto* window = dynamic_cast<QUNGlobalWinFunc*>(QUNGlobalInfos::m_gWindowFunc);
  QUNWallContext* project = model_->Document().GetProject();
  if (!window || !project) return;
  // One conversion at a time: the test comes before any book is written, so a refused request
  // leaves no half-done output.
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
  // The converter posts this callback to the interface thread, which is why it may use the status
  // bar and a message box. It captures the window; the destructor resets the converter before the
  // window goes.
  converter_->Start(std::move(result.pending), [this, report](const std::vector<std::string>& errors) {
    SetStatusText(W(errors.empty() ? "Word文档已生成" : "Word文档生成失败"));
    report(errors);
  });
}

void CMainWindow::BuildCommandWindows() {
  // Menus and sub-menus stand in the order their first row does.
  auto* bar = new wxMenuBar;
  std::map<std::string, wxMenu*> menus;
  // Finds or makes the menu for a path, making its parents on the way. For "A/B" it creates the
  // menu, calls itself for "A", which goes on the bar, and hangs "B" under it. A later row with
  // the same path gets the same menu from the map. The bar and the parent menus own what is
  // appended.
  std::function<wxMenu*(const std::string&)> menuOf = [&](const std::string& path) -> wxMenu* {
    if (const auto it = menus.find(path); it != menus.end()) return it->second;
    auto* menu = new wxMenu;
    menus[path] = menu;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) bar->Append(menu, W(path));
    else menuOf(path.substr(0, slash))->AppendSubMenu(menu, W(path.substr(slash + 1)));
    return menu;
  };
  for (const CommandRow& r : model_->Commands()) {
    // Rows without a menu path may still stand on a tool bar or in the tree's context menu.
    if (r.menu.empty()) continue;
    wxMenu* menu = menuOf(r.menu);
    if (!r.id) {
      menu->AppendSeparator();
      continue;
    }
    // wxWidgets takes what follows the tab as the accelerator and binds the key from it.
    const wxString text = W(r.text) + (r.accelerator.empty() ? wxString() : "\t" + W(r.accelerator));
    menu->Append(Wx(r.id), text, W(r.prompt), r.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
  }
  SetMenuBar(bar);
  toolBar_ = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
  AddCommandTools(*toolBar_, ToolBarRows(model_->Commands(), kMainTools));
  toolBar_->SetName(W("标准栏"));
}

wxString CMainWindow::DialogFolder() const {
  // The project's own folder; without a file, the folder of the last project opened.
  std::filesystem::path file = model_->Document().GetPathName();
  if (file.empty() && app_ && app_->RecentFiles().Count() > 0) file = app_->RecentFiles().File(0);
  std::error_code ec;
  // The error-code form returns false for a missing or unreachable folder instead of throwing, and
  // the home folder is used then.
  if (!file.empty() && std::filesystem::is_directory(file.parent_path(), ec)) return W(file.parent_path().string());
  return W(winapi::homeFolder().string());
}

// Gives the commands their actions. The returned bool matters: true makes the handlers in
// BindCommandEvents rebuild the tree, so a cancelled dialog returns false.
void CMainWindow::BindWindowCommands() {
  CMainFrame& m = *model_;
  // An empty path asks for a new document.
  m.BindCommand(kCmdFileNew, [this] { return app_->OpenDocumentFile({}); });
  m.BindCommand(kCmdFileOpen, [this] {
    wxFileDialog dlg(this, W("选择幕墙工程文件"), DialogFolder(), "", W("幕墙工程文件 (*.cwx)|*.cwx|所有文件 (*.*)|*"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    return dlg.ShowModal() == wxID_OK && OpenDocument(std::string(dlg.GetPath().utf8_str()));
  });
  m.BindCommand(kCmdFileSave, [this] { return SaveDocument(false); });
  m.BindCommand(kCmdFileSaveAs, [this] { return SaveDocument(true); });
  m.BindCommand(kCmdBookOutput, [this] { return OutputBook(); });
  m.BindCommand(kCmdFilePrint, [this] {
    wxRichTextPrinting printing(W("计算书"), this);
    return printing.PrintBuffer(view_->GetBuffer());
  });
  m.BindCommand(kCmdPrintSetup, [this] {
    printing_->PageSetup();
    return true;
  });
  // Close reports whether the window accepted; OnClose may still refuse because of a running
  // optimisation or unsaved changes.
  m.BindCommand(kCmdAppExit, [this] { return Close(); });
  m.BindCommand(kCmdEditCopy, [this] {
    view_->Copy();
    return true;
  });
  m.BindCommand(kCmdDataConsole, [this] { return RunDataConsole(); });
  m.BindCommand(
      kCmdToggleToolBar,
      [this] {
        // Hiding the bar does not move the rest by itself; the size event makes the frame hand the
        // space to the panes or take it back. The last function given to BindCommand answers the
        // checked state.
        toolBar_->Show(!toolBar_->IsShown());
        SendSizeEvent();
        return true;
      },
      {}, [this] { return toolBar_ && toolBar_->IsShown(); });
  for (int id : {kCmdToggleTree, kCmdToggleProperties, kCmdToggleHelp, kCmdToggleLinOptim, kCmdToggleGlassOptim}) {
    // The names are string literals, so the lambdas can keep the bare pointer after this loop
    // ends.
    const char* pane = PaneOf(id);
    m.BindCommand(
        id,
        [this, pane] {
          TogglePane(pane);
          return true;
        },
        {}, [this, pane] { return IsPaneShown(pane); });
  }
  m.BindCommand(kCmdSettings, [this] {
    wxDialog* dlg = CreateSettingsDialog();
    // The answer is kept before the dialog is destroyed, and the models read the settings again
    // just when they were confirmed.
    const bool confirmed = dlg->ShowModal() == wxID_OK;
    dlg->Destroy();
    if (confirmed) {
      model_->View().CheckTemplates();  // the display template may have changed
      model_->LoadOptimModes();         // and so may the optimisation modes
    }
    return confirmed;
  });
  for (const lib::LibraryCommand& c : lib::LibraryCommands()) {
    const int id = c.id;
    // A strength table read again after OK must not change under a running calculation (the
    // frame stops the report's worker before every command).
    m.BindCommand(id, [this, id] {
      // The database pointer is read when the command runs, not when it is bound, so a library
      // opened later is used. A result other than OK leaves the tables as they are.
      if (lib::RunLibraryCommand(this, id, g_pDataBase.get()) != wxID_OK) return false;
      model_->OnTablesChanged();
      return true;
    });
  }
  m.BindCommand(kCmdWindowList, [this] {
    CWindowsDialog windows(this);
    return windows.ShowModal() == wxID_OK;
  });
  m.BindCommand(kCmdLibraryMerge, [this] { return MergeOldLibrary(); });
  m.BindCommand(kCmdLibraryCompact, [this] { return CompactLibrary(); });
  m.BindCommand(kCmdAbout, [this] {
    CAboutDlg about(this, program_);
    about.ShowModal();
    return true;
  });

  BindCommandEvents(this);
  // The workspace pane exists by now, which binding its own events requires.
  BindCommandEvents(workspace_);
}

bool CMainWindow::OutputBook() {
  // The cast relies on CreateBookDialog making a CBookDialog; the two must change together.
  auto* dlg = static_cast<CBookDialog*>(CreateBookDialog());
  const bool ok = dlg->ShowModal() == wxID_OK;
  // The choices are copied out before the dialog is destroyed. Writing starts after that, so its
  // messages stand over the main window and not over a dead dialog.
  const OutputSettings output = dlg->Model().GetOutputSettings();
  dlg->Destroy();
  if (ok) WriteBook(output);
  return ok;
}

bool CMainWindow::MergeOldLibrary() {
  wxFileDialog dlg(this, W("请选择旧版库文件"), DialogFolder(), "Pylex.lib",
                   W("lib文件 (*.lib)|*.lib|所有文件 (*.*)|*.*"), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  // Ends with false when the user cancels or no drawing library is open, so nothing is merged.
  if (dlg.ShowModal() != wxID_OK || !g_pDwgDataBase) return false;
  return MergeProfileLibrary(*g_pDwgDataBase, std::string(dlg.GetPath().utf8_str()), QUNGlobalInfos::m_gWindowFunc);
}

bool CMainWindow::CompactLibrary() {
  if (!g_pDwgDataBase) return false;
  // The library is closed while it is compacted: the user says when.
  if (ShowMessage(kCompactQuestion, kMbYesNo | kMbIconQuestion) != kIdYes) return false;
  bool ok = false;
  std::string why;
  {
    // The busy cursor lasts as long as this block, so the pointer is normal again when the message
    // appears.
    wxBusyCursor wait;
    ok = CompactProfileLibrary(*g_pDwgDataBase, user_, &why);
  }
  ShowMessage(ok ? "数据库压缩完成" : "数据库压缩过程中出现错误: " + why);
  return ok;
}

void CMainWindow::BindCommandEvents(wxWindow* target) {
  // Every row, wherever it stands (menu, tool bar, context menu), is run here through the frame's
  // boundary, and shows its enabled and checked states from the table. A pane takes its own
  // buttons' events too: floating, it is no child of this window.
  for (const CommandRow& r : model_->Commands()) {
    // Separators have no id and raise no events.
    if (!r.id) continue;
    const int id = r.id;
    target->Bind(wxEVT_MENU, [this, id](wxCommandEvent&) {
      // The tree is rebuilt at once when a command reports success, which also cancels a rebuild
      // that was waiting.
      if (model_->OnCommand(id)) workspace_->Sync();
    }, Wx(id));
    target->Bind(wxEVT_UPDATE_UI, [this, id, checkable = r.checkable](wxUpdateUIEvent& e) {
      e.Enable(model_->IsCommandEnabled(id));
      // Asked for checkable rows alone, because wxWidgets does not accept a check mark on a plain
      // menu item.
      if (checkable) e.Check(model_->IsCommandChecked(id));
    }, Wx(id));
  }
}

bool CMainWindow::SaveDocument(bool asked) {
  CPylexDoc& doc = model_->Document();
  std::filesystem::path path = doc.GetPathName();
  // Without a file, or under another name, the user says where; a project that cannot be saved to
  // its own file (read-only) says why there and offers another.
  if (path.empty() || asked) {
    // An empty answer means the user gave up, and nothing is written.
    path = doc.askSaveAsPath ? doc.askSaveAsPath() : std::filesystem::path();
    if (path.empty()) return false;
  }
  const bool saved = doc.OnSaveDocument(path);
  if (saved) {
    // Follows a save that worked, and the recent-file menu is rebuilt after it so that it can show
    // a new name.
    app_->OnDocumentSaved();
    UpdateRecentFileMenu();
  }
  // The project is the same one: its tree keeps what is expanded and selected; only the title
  // follows the file.
  UpdateTitle();
  return saved;
}

bool CMainWindow::RunDataConsole() {
  auto* console = static_cast<CDataConsoleFrame*>(CreateDataConsole());
  if (!console) {
    wxMessageBox(W("创建对话框窗口错误!"), "Pylex", wxOK | wxICON_ERROR, this);
    return false;
  }
  // The console goes also when a command in it fails; the frame's boundary reports the failure.
  const std::unique_ptr<CDataConsoleFrame, void (*)(CDataConsoleFrame*)> closing(
      console, [](CDataConsoleFrame* c) { c->Destroy(); });
  console->RunModal();
  Raise();
  return true;
}
void CMainWindow::OnClose(wxCloseEvent& e) {
  // A running optimisation is stopped first; the window closes when asked again.
  if (model_->IsOptimRunning()) {
    model_->OnCommand(kCmdOptimStop);
    // When the close cannot be refused, as with a forced close, the optimisation is still told to
    // stop but the window goes on closing, and the question about unsaved changes is skipped.
    if (e.CanVeto()) {
      e.Veto();
      return;
    }
  }
  // A false answer from SaveModified keeps the window and the project open.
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
  // The dialog's model makes the pages; this builds a tab for each, a bare property grid or a grid
  // beside a preview.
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
    // Proportion 0 keeps the preview at its 320 pixels while the grid takes up the rest when the
    // dialog is resized.
    row->Add(preview, 0, wxEXPAND);
    panel->SetSizer(row);
    book->AddPage(panel, W(page->tab));
    // The adaptor belongs to the page in model_, so the bare pointer holds as long as the dialog.
    // The preview is filled once by hand below, before any change is signalled.
    CXInfoAdaptor* adaptor = page->adaptor.get();
    adaptor->onPreviewChanged = [preview, adaptor] { preview->ShowStylePreview(adaptor->Preview()); };
    preview->ShowStylePreview(adaptor->Preview());
  }
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(book, 1, wxEXPAND | wxALL, 6);
  AddOkCancel(this, sizer);
  SetSizer(sizer);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The model takes the values over before the dialog ends, so a caller that sees wxID_OK can
    // read the new settings. This handler replaces the standard one and must close the dialog
    // itself, modal or not.
    model_.OnOK();
    if (IsModal()) EndModal(wxID_OK);
    else Hide();
  }, wxID_OK);
  CentreOnParent();
}

CSettingsDialog::~CSettingsDialog() {
  // The callbacks hold the preview controls, so they are cleared first. The children go here and
  // not in the base class, because the grids refer to lists in model_, which is destroyed before
  // the base class's destructor runs.
  for (auto& page : model_.Pages()) page->adaptor->onPreviewChanged = nullptr;
  DestroyChildren();
}

COleRichEditCtrl::COleRichEditCtrl(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxRichTextCtrl(parent, id, "", wxDefaultPosition, size, wxRE_MULTILINE | wxRE_READONLY | wxVSCROLL) {}

void COleRichEditCtrl::ShowStylePreview(const StylePreview& preview) { ShowPreview(*this, preview); }

// Rewrites the whole control: message, then the samples in their styles, then the pictures. Freeze
// and Thaw must stay paired, or the control would stop repainting.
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
    // Sizes are rounded to whole points, so 10.5 becomes 11. A style without a size takes the
    // control's own.
    attr.SetFontSize(look.points > 0 ? static_cast<int>(look.points + 0.5) : base.GetPointSize());
    // Lengths come in points, 72 to the inch, and an inch is 254 tenths of a millimetre: an indent
    // of 36 points becomes 127.
    attr.SetLeftIndent(static_cast<int>(look.indent * 254 / 72));  // tenths of a millimetre
    attr.SetParagraphSpacingBefore(static_cast<int>(look.spaceBefore * 254 / 72));
    control.BeginStyle(attr);
    std::string text = sample.text;
    // Each tab becomes four spaces. The search may start from the front each time because the
    // replacement holds no tab, so it comes to an end.
    for (auto at = text.find('\t'); at != std::string::npos; at = text.find('\t')) text.replace(at, 1, "    ");
    control.WriteText(W(text));
    control.EndStyle();
    // A new paragraph goes between samples and not after the last.
    if (i + 1 < preview.samples.size()) control.Newline();
  }
  // The pictures stand in paragraphs of the writer's text style.
  const StyleLook pictureLook = LookOfControlWords(preview.pictureStyle);
  wxRichTextAttr pictureAttr;
  pictureAttr.SetLeftIndent(static_cast<int>(pictureLook.indent * 254 / 72));
  pictureAttr.SetParagraphSpacingBefore(static_cast<int>(pictureLook.spaceBefore * 254 / 72));
  for (const std::string& png : preview.pictures) {
    // The stream reads straight from the string without copying it, so the string must stay alive
    // until the image is decoded.
    wxMemoryInputStream in(png.data(), png.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    // A picture that cannot be decoded is left out and the others are still shown.
    if (!image.IsOk()) continue;
    control.BeginStyle(pictureAttr);
    control.WriteImage(image, wxBITMAP_TYPE_PNG);
    control.EndStyle();
    control.Newline();
  }
  // Writing leaves the caret at the end; this puts it back so that the preview starts at its top.
  control.SetInsertionPoint(0);
  control.Thaw();
}

CDlg_ProjectDescInfo::CDlg_ProjectDescInfo(const std::string& text, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W("工程说明信息对话框"), wxDefaultPosition, wxSize(480, 360),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      text_(text) {
  // The user edits the control's copy. text_ changes on OK alone, so after a cancel it still holds
  // the text the dialog was opened with.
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
      // Tries 14 points and goes down while the text is wider than 540 pixels, which leaves 30 on
      // either side of the 600 of the card. If 7 points are still too wide the loop ends and the
      // text is drawn at 7.
      extent = dc.GetTextExtent(W(status));
    } while (extent.x > 540 && --points > 6);
    dc.DrawLabel(W(status), wxRect(0, 310, 600, 40), wxALIGN_CENTRE);
  }
  // The bitmap is released from the drawing context before it is handed out, since it should not
  // be used elsewhere while selected.
  dc.SelectObject(wxNullBitmap);
  return card;
}

}  // namespace

// A positive time closes the splash by itself after so many milliseconds; zero or less keeps it
// until it is closed by the program.
CSplashScreenEx::CSplashScreenEx(int ms, const std::string& status)
    : wxSplashScreen(SplashCard(status), wxSPLASH_CENTRE_ON_SCREEN | (ms > 0 ? wxSPLASH_TIMEOUT : wxSPLASH_NO_TIMEOUT),
                     ms, nullptr, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxSTAY_ON_TOP) {}

void CSplashScreenEx::SetStatus(const std::string& status) {
  // The card is drawn anew with the step's text, so nothing of the previous step remains. Update
  // paints it at once, without waiting for an event loop that may not run yet during the start.
  GetSplashWindow()->SetBitmap(SplashCard(status));
  GetSplashWindow()->Refresh();
  GetSplashWindow()->Update();
}

// The window destroys itself when it closes, so the pointer is not to be deleted, and with a time
// limit it must not be used after the time is up.
CSplashScreenEx* ShowSplashScreen(int ms, const std::string& status) { return new CSplashScreenEx(ms, status); }

void SetSplashStatus(CSplashScreenEx* splash, const std::string& status) {
  // Null is accepted, so start-up steps can be reported also when no splash is shown.
  if (splash) splash->SetStatus(status);
}

}  // namespace pylex
