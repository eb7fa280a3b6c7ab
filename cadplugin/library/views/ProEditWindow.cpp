/*
 * Builds the window for editing one profile library: a folder tree beside a list of drawings, with
 * a pane for the selected drawing's details below the list. Menu items, buttons and the tree's
 * Delete key all lead to Run, which takes a fresh snapshot from Selection and asks commands_
 * whether the command is allowed before acting. The same snapshot and rules drive the enabling of
 * menu and buttons. Folder and drawing edits are carried out here through the panel's views, while
 * commands that concern the CAD drawing are handed to onDrawingCommand.
 */
#include "ProEditWindow.h"

#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibraryEdit.h>

#include <wx/tglbtn.h>

#include "ModalFrame.h"
#include "RemarkDialogs.h"

namespace profilelib {

namespace {
// Expects UTF-8; for invalid bytes FromUTF8 gives an empty string, so a caption or message would
// come out blank.
wxString W(const std::string& s) { return wxString::FromUTF8(s); }
}  // namespace

CProEditFrame::CProEditFrame(wxWindow* parent, const std::string& library, winapi::Profile profile)
    : wxFrame(parent, wxID_ANY, W(kProEditTitle), wxDefaultPosition, wxSize(900, 620),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      commands_(std::move(profile)) {
  using C = ProEditCommand;
  // The menu carries the commands this window carries out, in the order of the menu resource;
  // the status bar shows each one's prompt while the pointer is on it.
  auto* menu = new wxMenu;
  auto item = [&](C c) { menu->Append(WindowId(c), W(ProEditCommands::MenuText(c)), W(ProEditCommands::Prompt(c))); };
  auto check = [&](C c) {
    menu->AppendCheckItem(WindowId(c), W(ProEditCommands::MenuText(c)), W(ProEditCommands::Prompt(c)));
  };
  for (C c : {C::AddFolder, C::AddItem, C::DeleteFolder, C::DeleteItem, C::EditFolder, C::EditItem}) item(c);
  menu->AppendSeparator();
  item(C::InsertIntoCad);
  menu->AppendSeparator();
  check(C::InsertAsBlock);
  item(C::BatchAdd);
  check(C::ExitAfterInsert);
  item(C::ServerLibrary);
  auto* menuBar = new wxMenuBar;
  menuBar->Append(menu, W("图库编辑"));
  SetMenuBar(menuBar);
  for (C c : {C::AddFolder, C::AddItem, C::DeleteFolder, C::DeleteItem, C::EditFolder, C::EditItem, C::InsertIntoCad,
              C::InsertAsBlock, C::BatchAdd, C::ExitAfterInsert, C::ServerLibrary}) {
    // The command is captured by value because the handler outlives the loop variable.
    Bind(wxEVT_MENU, [this, c](wxCommandEvent&) { Run(c); }, WindowId(c));
    // The menu's captions stay as they are; only the buttons name the top folder's word.
    Bind(wxEVT_UPDATE_UI, [this, c](wxUpdateUIEvent& e) {
      e.Enable(commands_.Enabled(c, Selection()));
      // Only these two were appended as check items; the toolkit does not allow a plain item to be
      // checked.
      if (c == C::InsertAsBlock || c == C::ExitAfterInsert) e.Check(commands_.Checked(c));
    }, WindowId(c));
  }
  CreateStatusBar(1);
  SetStatusBarPane(0);
  // Closing ends the modal run; the runner hides and destroys the window. Shown on its own
  // (a test), the window closes as any frame does.
  Bind(wxEVT_CLOSE_WINDOW, &CProEditFrame::OnClose, this);
  // The tool bar: text buttons in the order of the menu's commands that this window carries out.
  auto* bar = new wxBoxSizer(wxHORIZONTAL);
  for (C c : {C::AddFolder, C::EditFolder, C::DeleteFolder, C::AddItem, C::EditItem, C::DeleteItem, C::InsertIntoCad,
              C::InsertAsBlock, C::BatchAdd, C::ExitAfterInsert, C::ServerLibrary}) {
    wxControl* b;
    if (c == C::InsertAsBlock || c == C::ExitAfterInsert) {
      // The library is not open yet, so the caption is made with an empty top folder name; the
      // update handler below puts the real one into the item buttons.
      auto* t = new wxToggleButton(this, WindowId(c), W(ProEditCommands::ButtonText(c, "")));
      t->SetValue(commands_.Checked(c));
      // The click has already flipped the button. If Run refuses the command, the next update sets
      // the button back to what commands_ holds.
      t->Bind(wxEVT_TOGGLEBUTTON, [this, c](wxCommandEvent&) { Run(c); });
      b = t;
    } else {
      b = new wxButton(this, WindowId(c), W(ProEditCommands::ButtonText(c, "")));
      b->Bind(wxEVT_BUTTON, [this, c](wxCommandEvent&) { Run(c); });
    }
    b->SetToolTip(W(ProEditCommands::Prompt(c)));
    // Runs for each button on every update pass, and Selection queries the library whenever a
    // folder is selected, so Selection has to stay quick and free of side effects. The event is
    // not skipped, which keeps the frame's handler for the same id from running as well.
    b->Bind(wxEVT_UPDATE_UI, [this, c](wxUpdateUIEvent& e) {
      const ProEditSelection s = Selection();
      e.Enable(commands_.Enabled(c, s));
      if (c == C::AddItem || c == C::EditItem || c == C::DeleteItem) e.SetText(W(ProEditCommands::ButtonText(c, s.topFolderName)));
      if (c == C::InsertAsBlock || c == C::ExitAfterInsert) e.Check(commands_.Checked(c));
    });
    bar->Add(b, 0, wxRIGHT, 4);
  }
  auto* outer = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  auto* inner = new wxSplitterWindow(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  panel_ = std::make_unique<LibraryPanel>(new CLibDirTreeView(outer), new CSldThumbListView(inner));
  info_ = new linewright::richedit::CNewRichEditView(inner);
  inner->SplitHorizontally(panel_->List(), info_, 400);
  // With gravity 1.0 the list takes up all the change in height when the window is resized, and
  // the details pane keeps its own.
  inner->SetSashGravity(1.0);
  outer->SplitVertically(panel_->Tree(), inner, 250);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(bar, 0, wxEXPAND | wxALL, 4);
  top->Add(outer, 1, wxEXPAND);
  SetSizer(top);

  panel_->message = [this](const std::string& text) { wxMessageBox(W(text), W(kProEditTitle), wxOK, this); };
  panel_->confirm = [this](const std::string& text) {
    return wxMessageBox(W(text), W(kProEditTitle), wxYES_NO, this) == wxYES;
  };
  // Going through Run puts the key under the same enabling rules as the menu and the button.
  panel_->deleteFolderKey = [this] { Run(ProEditCommand::DeleteFolder); };
  panel_->onItem = [this](int drawing) { ShowProfileInfo(*info_, panel_->Db(), drawing); };
  panel_->List()->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CProEditFrame::OnDblClk, this);
  // The frame, not the tree, shows the selected folder in the list beside it.
  panel_->Tree()->Bind(wxEVT_TREE_SEL_CHANGED, &CProEditFrame::OnSelChanged, this);
  SetStatusText(W("欢迎使用卢摩拉图库管理工具"), 0);
  panel_->EnableMovesWithin();
  // Opened only after info_, the callbacks and the handlers are set, so events raised while the
  // library loads find them ready. The frame is completed whatever Open returns.
  panel_->Open(library, error_);
  CentreOnParent();
}

// The views are child windows, destroyed by the base class after panel_ and its connection are
// gone, so the thumbnail worker is stopped here while both still exist.
CProEditFrame::~CProEditFrame() { panel_->List()->StopWorker(); }

void CProEditFrame::OnSelChanged(wxTreeEvent& e) {
  ShowProfileInfo(*info_, panel_->Db(), std::nullopt);
  const int folder = panel_->FolderOf(e.GetItem());
  // An item without a positive folder id leaves the list as it was; only the details are reset.
  if (folder > 0) panel_->LoadFolder(folder);
  e.Skip();
}

void CProEditFrame::OnDblClk(wxListEvent& e) {
  EditRemark(static_cast<int>(panel_->List()->GetItemData(e.GetIndex())));
}

void CProEditFrame::OnClose(wxCloseEvent& e) {
  // Leaving the event unskipped keeps the toolkit's default close from destroying the frame while
  // its loop is still running.
  if (IsModalFrameRunning(this)) EndModalFrame(this, -1);
  else e.Skip();
}

void CProEditFrame::EditRemark(int item) {
  if (item <= 0) return;
  if (IsComposedItem(panel_->Db(), item)) {
    CDlg_ComposedProRemarkInfo dialog(panel_->Db(), item, this);
    // The length is reported only when the dialog ends with OK and a listener is set; the details
    // below are refreshed even after a cancel.
    if (dialog.ShowModal() == wxID_OK && onCompositeLength) onCompositeLength(item, dialog.GetLength());
  } else {
    CDlg_ProfileRemarkEdit dialog(panel_->Db(), item, this);
    dialog.ShowModal();
  }
  ShowProfileInfo(*info_, panel_->Db(), item);
}

ProEditSelection CProEditFrame::Selection() {
  ProEditSelection s;
  s.folder = panel_->SelectedFolder();
  s.listCount = panel_->List()->GetItemCount();
  s.selectedItems = panel_->List()->GetSelectedItemCount();
  // Without a folder the queries are passed over, and the fields taken from the folder keep their
  // defaults.
  if (s.folder < 0) return s;
  s.folderHasChildren = !ChildFolders(panel_->Db(), s.folder).empty();
  s.topFolderName = GetTopDirectory(panel_->Db(), s.folder);
  CADOStatement st(panel_->Db(), "SELECT CANDEL FROM 图库目录表 WHERE IID = ?");
  st.Bind(1, s.folder);
  // A folder whose row is not found counts as 0; one added in this window is stored with 1.
  s.folderCandel = st.Step() ? static_cast<int>(st.GetColumn(0).AsInteger()) : 0;
  return s;
}

void CProEditFrame::Run(ProEditCommand c) {
  const ProEditSelection s = Selection();
  // Checked again here because the Delete key arrives without passing an enabled menu item or
  // button.
  if (!commands_.Enabled(c, s)) return;
  CLibDirTreeView* tree = panel_->Tree();
  switch (c) {
    case ProEditCommand::AddFolder: tree->AddDirectory(panel_->Db()); return;
    case ProEditCommand::EditFolder:
      tree->EditLabel(tree->GetSelection());
      return;
    case ProEditCommand::DeleteFolder: {
      tree->DeleteDirectory(panel_->Db(), tree->GetSelection());
      return;
    }
    case ProEditCommand::EditItem:
      panel_->List()->EditCurrentLabel();
      return;
    case ProEditCommand::DeleteItem:
      // When the delete fails, details and list stay as they are. On success the list is read
      // again for the folder that was selected when the command began.
      if (DeleteDrawing(panel_->Db(), panel_->SelectedDrawing())) {
        ShowProfileInfo(*info_, panel_->Db(), std::nullopt);
        panel_->LoadFolder(s.folder);
      }
      return;
    case ProEditCommand::InsertAsBlock: OnToggleInsertAsBlock(); return;
    case ProEditCommand::ExitAfterInsert: OnToggleExitAfterInsert(); return;
    case ProEditCommand::AddItem:
    case ProEditCommand::InsertIntoCad:
    case ProEditCommand::BatchAdd:
      if (onDrawingCommand) onDrawingCommand(c, s);
      return;
    default:
      return;
  }
}

}  // namespace profilelib
