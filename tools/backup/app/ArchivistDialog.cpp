/*
 * Lets the user carry folders and drawings between two profile libraries, a source shown above a
 * target, each as a folder tree beside a thumbnail list. A drag begun in a tree or list goes
 * through startDrag to drag_, whose callbacks lead back to Accepts and Drop; both end in Carry, so
 * the check and the action follow the same rules. Carry finds the panels and the target folder,
 * then moves inside one library or copies into the other. Both libraries have to be open before a
 * drop between them is accepted. File questions, messages and confirmations go through function
 * members that the constructor fills.
 */
#include "ArchivistDialog.h"

#include <wx/dcmemory.h>

#include <wx/filedlg.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include <archivist/CopyEngine.h>
#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibrarySchema.h>
#include <uiframe/ChineseTexts.h>
#include <toolbase/AtomicFile.h>
#include <toolbase/SystemError.h>
#include <winapi/Folders.h>

namespace archivist {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

}  // namespace

CLibFolderTree::CLibFolderTree(wxWindow* parent) : CLibDirTreeView(parent) {
  Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) { OnFolderSelected(FolderOf(e.GetItem())); });
  Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) {
    // The built-in roots stay where they are.
    if (FolderOf(e.GetItem()) < 3) return;
    // Carry reads the dragged folder from the tree's selection, not from this event, so the item
    // has to be selected before the drag starts; otherwise the previously selected folder would be
    // carried.
    SelectItem(e.GetItem());
    if (startDrag) startDrag(this);
  });
}

// Shows the selected folder's drawings in the linked list. Ids of zero or below load nothing, and
// a tree without a linked list is allowed.
void CLinkedFolderTree::OnFolderSelected(int folder) {
  if (folder > 0 && linked_) linked_->LoadDirectory(folder);
}

CLibThumbList::CLibThumbList(wxWindow* parent) : CSldThumbListView(parent) {
  Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent&) {
    if (startDrag) startDrag(this);
  });
}

int GetRootIID(LibraryPanel& panel, int folder) { return GetTopDirectoryId(panel.Db(), folder); }

// Carry compares this answer for both ends of a drop: what lies under the profile root stays under
// a profile root, and everything else stays outside it.
bool IsUnderProfileRoot(LibraryPanel& panel, int folder) {
  return GetRootIID(panel, folder) == profilelib::kProfileRoot;
}

// The first callback carries the drop out, the second only answers whether the place would take
// it. Both pass the window the drag began in, from which the dialog finds the panel.
void CLibDropTarget::StartFrom(wxWindow* from) {
  Start(
      from, [this](wxWindow* f, const wxPoint& at, bool move) { dialog_.Drop(f, at, move); },
      [this](wxWindow* f, const wxPoint& at) { return dialog_.Accepts(f, at); });
}

// The program's icon: two library drawers, one passing its contents to the other.
wxIcon ProgramIcon() {
  wxBitmap bitmap(32, 32);
  {
    // The inner block ends the DC's life before the icon is made: a bitmap still selected into a
    // memory DC must not be copied from.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(0, 64, 128)));
    dc.Clear();
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(3, 4, 12, 10);
    dc.DrawRectangle(17, 18, 12, 10);
    dc.SetPen(wxPen(wxColour(255, 200, 0), 2));
    dc.DrawLine(10, 16, 10, 23);
    dc.DrawLine(10, 23, 15, 23);
    const wxPoint head[] = {{12, 20}, {15, 23}, {12, 26}};
    dc.DrawLines(3, head);
  }
  wxIcon icon;
  icon.CopyFromBitmap(bitmap);
  return icon;
}

// The hooks set here are members and can be replaced after construction. An empty askFile counts
// as a cancelled question, an empty confirm as a yes, and an empty about shows nothing.
CArchivistDlg::CArchivistDlg(wxWindow* parent, winapi::Profile profile)
    : wxDialog(parent, wxID_ANY, W(kTitle), wxDefaultPosition, wxSize(1000, 700),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      profile_(std::move(profile)), folder_(winapi::homeFolder().string()) {
  // The file dialogs' buttons, columns and places speak Chinese as the host's do.
  static const bool chinese = uiframe::UseChineseTexts();
  (void)chinese;
  // The path is written only after OK, so a cancelled dialog leaves the caller's string as it was.
  askFile = [this](const FileQuestion& q, std::string& path) {
    wxFileDialog dlg(this, W(q.title), W(q.folder), "", W(q.filter),
                     q.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK) return false;
    path = dlg.GetPath().utf8_string();
    return true;
  };
  message = [this](const std::string& text, bool error) {
    wxMessageBox(W(text), W(kTitle), wxOK | (error ? wxICON_ERROR : 0), this);
  };
  SetIcon(ProgramIcon());
  confirm = [this](const std::string& text) { return wxMessageBox(W(text), W(kTitle), wxYES_NO, this) == wxYES; };
  auto* rows = new wxSplitterWindow(this, 1000, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  auto* upper = new wxSplitterWindow(rows, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  auto* lower = new wxSplitterWindow(rows, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  // The list is given its tree because Carry later asks it for the selected folder. Tree and list
  // share one drag handler, which passes the window itself so that PanelOf can tell them apart.
  for (auto [panel, parent] : {std::pair{&source_, upper}, std::pair{&target_, lower}}) {
    auto* tree = new CLinkedFolderTree(parent);
    auto* list = new CProfileThumbList(parent, tree);
    tree->startDrag = list->startDrag = [this](wxWindow* from) { drag_.StartFrom(from); };
    *panel = std::make_unique<LibraryPanel>(tree, list);
  }
  for (LibraryPanel* p : {source_.get(), target_.get()}) {
    p->message = [this](const std::string& text) { Tell(text); };
    p->confirm = [this](const std::string& text) { return !confirm || confirm(text); };
  }
  // The first column's width and the first row's height as the last 确定 left them.
  const int column = std::abs(profile_.getInt("splt\\init_v1000", "VertSplitPos", 250));
  // wx measures a negative sash position from the opposite edge; the absolute value turns a stored
  // -320 into 320 pixels from the top.
  const int row = std::abs(profile_.getInt("splt\\init_h1000", "HorizSplitPos", 320));
  upper->SplitVertically(source_->Tree(), source_->List(), column);
  lower->SplitVertically(target_->Tree(), target_->List(), column);
  rows->SplitHorizontally(upper, lower, row);
  rows_ = rows, upper_ = upper, lower_ = lower;
  // This handler and the one for the lower splitter keep the first columns of both rows equally
  // wide, which is why a single stored column position serves both.
  upper->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
    lower_->SetSashPosition(e.GetSashPosition());
    e.Skip();
  });
  lower->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& e) {
    upper_->SetSashPosition(e.GetSashPosition());
    e.Skip();
  });
  // Both rows share a change of height equally: a dialog 100 pixels taller gives each about 50.
  rows->SetSashGravity(0.5);

  openSource_ = new wxButton(this, 1006, W("打开源库"));
  openTarget_ = new wxButton(this, 1007, W("打开目标库"));
  createTarget_ = new wxButton(this, 1008, W("建空目标库"));
  auto* ok = new wxButton(this, wxID_OK, W("确定"));
  auto* aboutButton = new wxButton(this, wxID_ABOUT, W("关于(&A)..."));
  about = [this](const std::string& text) {
    wxMessageBox(W(text), W(std::string("关于 ") + kTitle), wxOK | wxICON_INFORMATION, this);
  };
  aboutButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (about) about(kAboutText);
  });
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(aboutButton);
  buttons->AddStretchSpacer();
  for (wxButton* b : {openSource_, openTarget_, createTarget_, ok}) buttons->Add(b, 0, wxLEFT, 8);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(rows, 1, wxEXPAND | wxALL, 7);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
  SetSizer(top);
  ok->SetDefault();
  // Skip passes the click on to wxDialog's own OK handling, which closes the dialog; without it
  // the positions would be saved and the dialog would stay open.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    SavePositions();
    e.Skip();
  });

  // Being static, the filter text can be used in the handlers below without a capture and outlives
  // the constructor.
  static constexpr const char* kLibraries = "图库文件 (*.lib)|*.lib|图库文件 (*.mdb)|*.mdb";
  openSource_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    std::string path;
    if (Ask(false, "请选择原图库文件", kLibraries, path)) OpenSourceLibrary(path);
  });
  openTarget_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    std::string path;
    if (Ask(false, "请选择目标图库文件", kLibraries, path)) OpenTargetLibrary(path);
  });
  createTarget_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // A library that may not be written there (read-only) is told, and another name asked.
    const std::string path = toolbase::AskWritableName(
        [this](const std::string&) {
          std::string chosen;
          if (!Ask(true, "请指定空图库文件名称", "图库文件 (*.lib)|*.lib", chosen)) return std::string();
          // The test ignores case: "a.LIB" stays as it is, "a" becomes "a.lib" and "a.mdb" becomes
          // "a.mdb.lib".
          if (!W(chosen).Lower().EndsWith(".lib")) chosen += ".lib";
          return chosen;
        },
        [this](const std::string& name, int refusal) {
          Fail("不能写入文件 " + name + ": " + toolbase::ErrorText(refusal));
        });
    if (!path.empty()) CreateEmptyTargetLibrary(path);
  });
}

// The loaders are stopped while the panels and their windows still exist: the members go after
// this body, and the child windows later still, in the base class.
CArchivistDlg::~CArchivistDlg() {
  source_->StopLoader();
  target_->StopLoader();
}

bool CArchivistDlg::Ask(bool save, const char* title, const char* filter, std::string& path) {
  // The folder is given, never left to the dialog: on its own it starts in the folder the
  // program was started from (from the desktop's Help menu, wherever the desktop was started).
  return askFile && askFile({save, title, filter, folder_}, path);
}

void CArchivistDlg::SavePositions() {
  profile_.writeInt("splt\\init_v1000", "VertSplitPos", upper_->GetSashPosition());
  profile_.writeInt("splt\\init_h1000", "HorizSplitPos", rows_->GetSashPosition());
}

bool CArchivistDlg::OpenSourceLibrary(const std::string& path) {
  std::string error;
  if (!source_->Open(path, error)) {
    Fail("打不开源库文件,严重错误: " + error);
    return false;
  }
  openSource_->Disable();
  // A bare file name has no parent path, so the path is made absolute first. The next file
  // question then starts in this library's folder.
  folder_ = std::filesystem::absolute(path).parent_path().string();
  return true;
}

bool CArchivistDlg::OpenTargetLibrary(const std::string& path) {
  // The copies go into the target as they are made: one that may not be written is not opened
  // (also for the administrator, whom the system would let write it).
  if (const int refused = toolbase::SaveRefusal(path)) {
    Fail("不能写入目标库文件 " + path + ": " + toolbase::ErrorText(refused));
    return false;
  }
  std::string error;
  if (!target_->Open(path, error)) {
    Fail("打不开目标库文件,严重错误: " + error);
    return false;
  }
  // Creating a library also opens it as the target, so both buttons go once a target is open.
  // After a failure they stay usable.
  openTarget_->Disable();
  createTarget_->Disable();
  folder_ = std::filesystem::absolute(path).parent_path().string();
  return true;
}

bool CArchivistDlg::CreateEmptyTargetLibrary(const std::string& path) {
  std::string error;
  if (!profilelib::WriteEmptyLibrary(path, &error)) {
    Fail(error);
    return false;
  }
  return OpenTargetLibrary(path);
}

// Climbs from the window to its parents, since the window under the pointer may be a child inside
// a tree or list. isTree is set only when a panel is found.
LibraryPanel* CArchivistDlg::PanelOf(wxWindow* w, bool& isTree) {
  for (; w; w = w->GetParent())
    for (LibraryPanel* p : {source_.get(), target_.get()}) {
      if (w == p->Tree()) return isTree = true, p;
      if (w == p->List()) return isTree = false, p;
    }
  return nullptr;
}

void CArchivistDlg::Drop(wxWindow* from, const wxPoint& screen, bool move) { Carry(from, screen, move, false); }

bool CArchivistDlg::Accepts(wxWindow* from, const wxPoint& screen) { return Carry(from, screen, false, true); }

// Returns whether the drop is allowed or, when carried out, whether it succeeded. With onlyCheck
// nothing may change, so every rule has to stand before the onlyCheck returns.
bool CArchivistDlg::Carry(wxWindow* from, const wxPoint& screen, bool move, bool onlyCheck) {
  bool fromTree = false, toTree = false;
  LibraryPanel* src = PanelOf(from, fromTree);
  LibraryPanel* dst = PanelOf(wxFindWindowAtPoint(screen), toTree);
  if (!src || !dst || !src->IsOpen() || !dst->IsOpen()) return false;
  const bool sameLibrary = src == dst;

  // The target folder: the folder under the pointer on a tree, the selected folder for a list.
  int targetFolder = -1;
  wxTreeItemId targetItem;
  if (toTree) {
    int flags = 0;
    targetItem = dst->Tree()->HitTest(dst->Tree()->ScreenToClient(screen), flags);
    targetFolder = dst->FolderOf(targetItem);
  } else {
    if (fromTree || dst == src) return false;  // a tree is not dropped on a list; nor a list on itself
    // The cast relies on the constructor having made every panel's list a CProfileThumbList.
    const CLinkedFolderTree* tree = static_cast<CProfileThumbList*>(dst->List())->LinkedTree();
    targetItem = tree->GetSelection();
    targetFolder = tree->FolderOf(targetItem);
  }
  if (targetFolder < 0) return false;
  const bool targetProfiles = IsUnderProfileRoot(*dst, targetFolder);

  if (fromTree) {
    const wxTreeItemId item = src->Tree()->GetSelection();
    const int folder = src->FolderOf(item);
    if (folder < 3 || src->Tree()->GetItemParent(item) == src->Tree()->GetRootItem()) return false;  // roots stay
    if (IsUnderProfileRoot(*src, folder) != targetProfiles) return false;
    // Inside one library a folder may not land on itself, in its own branch or under another root.
    // Dropping folder 10 on its subfolder 12 would cut the branch off from the tree.
    if (sameLibrary && (folder == targetFolder || IsInBranch(src->Db(), targetFolder, folder) ||
                        GetRootIID(*src, folder) != GetRootIID(*src, targetFolder)))
      return false;
    if (onlyCheck) return true;
    const std::string name = src->Tree()->GetItemText(item).utf8_string();
    // For folders the move flag plays no part: inside one library they are moved, between
    // libraries they are copied and the source keeps its own.
    if (sameLibrary) return src->MoveFolderTo(item, targetItem);
    const CopyOutcome out = CopyFolderToLibrary(src->Db(), dst->Db(), folder, name, targetFolder);
    if (!out.ok) {
      Tell(out.error);
      return false;
    }
    // The new place shows the folder when it is read: reread the target's children.
    dst->ReloadChildren(targetItem);
    return true;
  }

  // Only the first selected entry is carried, even if several are selected.
  const long entry = src->List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (entry < 0) return false;
  const int drawing = static_cast<int>(src->List()->GetItemData(entry));
  if (IsUnderProfileRoot(*src, src->ShownFolder()) != targetProfiles) return false;
  if (sameLibrary &&
      (targetFolder == src->ShownFolder() || GetRootIID(*src, targetFolder) != GetRootIID(*src, src->ShownFolder())))
    return false;
  if (onlyCheck) return true;
  if (sameLibrary) return src->DropListItem(drawing, targetItem);
  return CopyDrawingToFolder(*src, *dst, entry, targetFolder, move);
}

// A drawing of the source list copied into a folder of the other library, dropped on its tree or
// on its list (the folder its tree has selected).
bool CArchivistDlg::CopyDrawingToFolder(LibraryPanel& src, LibraryPanel& dst, long entry, int targetFolder, bool move) {
  // The entry is a row in the list, whereas the item data holds the drawing's id in the source
  // library; CopyDrawing needs the id and RemoveEntry the row.
  const int drawing = static_cast<int>(src.List()->GetItemData(entry));
  const CopyOutcome out = CopyDrawing(src.Db(), dst.Db(), drawing, targetFolder);
  if (!out.ok) {
    Tell(out.error);
    return false;
  }
  // The target list is reread only if it shows the folder that received the copy; any other
  // folder's contents have not changed.
  if (dst.ShownFolder() == targetFolder) dst.LoadFolder(targetFolder);
  // With Shift the entry leaves the source list; the drawing stays in the source library and
  // shows again when its folder is read again.
  if (move) static_cast<CLibThumbList*>(src.List())->RemoveEntry(entry);
  return true;
}

}  // namespace archivist
