/*
 * Fills a folder tree and a thumbnail list from one library database and turns label edits, keys
 * and drags on them into database changes. Moves and deletions change the database first and touch
 * the widgets only when that succeeded. Choosing a folder fills the list with blank pictures,
 * while a worker thread renders the slides and posts them back as events; a generation number ties
 * each picture to the load it belongs to. A drag captures the mouse, asks on every move whether
 * the place under the pointer would take the drop, and on release hands the drop to the panel's
 * move methods, which check again.
 */
#include "LibraryViews.h"

#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibraryEdit.h>
#include <profilelib/LibrarySchema.h>

#include "Thumbnail.h"

#include <wx/artprov.h>
#include <toolbase/Trim.h>

namespace profilelib {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Posted by the worker thread and handled by OnThumbnail on the thread that owns the widgets.
wxDEFINE_EVENT(EVT_THUMBNAIL, wxThreadEvent);

// The record of a folder of the tree: its IID and whether its child folders were read.
struct DirItemRecord : wxTreeItemData {
  DirItemRecord(int i, bool l) : id(i), loaded(l) {}
  int id;
  bool loaded;
};

// One rendered picture on its way to the list. The index is at once the place in the id vector,
// the list item and the image number; the generation tells which load it was made for.
struct ThumbPayload {
  unsigned generation;
  int index;
  std::vector<unsigned char> rgb;
};

// The image is created without being cleared and the whole vector is copied into it, so rgb must
// hold exactly kThumbSize * kThumbSize * 3 bytes.
wxBitmap ToBitmap(std::vector<unsigned char> rgb) {
  wxImage image(kThumbSize, kThumbSize, false);
  std::copy(rgb.begin(), rgb.end(), image.GetData());
  return wxBitmap(image);
}

}  // namespace

CLibDirTreeView::CLibDirTreeView(wxWindow* parent)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_EDIT_LABELS) {
  // Image 0 for a folder, image 1 for the selected one.
  folderImages_ = std::make_unique<wxImageList>(16, 16, true, 3);
  folderImages_->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
  folderImages_->Add(wxArtProvider::GetBitmap(wxART_FOLDER_OPEN, wxART_OTHER, wxSize(16, 16)));
  // SetImageList leaves the ownership with folderImages_, unlike AssignImageList.
  SetImageList(folderImages_.get());
}

CSldThumbListView::CSldThumbListView(wxWindow* parent)
    : ThumbnailCtrl(parent) {
  images_ = std::make_unique<wxImageList>(kThumbSize, kThumbSize, false, 1);
  SetImageList(images_.get(), wxIMAGE_LIST_NORMAL);
  Bind(EVT_THUMBNAIL, &CSldThumbListView::OnThumbnail, this);
}

// The worker posts to this object and reads its stop flag, so it must be joined before the members
// go.
CSldThumbListView::~CSldThumbListView() { StopLoader(); }

// Only the addresses are kept, so both must outlive their use here. This lets the panel call it in
// its constructor, before Open has given the path a value.
void CSldThumbListView::UseLibrary(CADOEXDatabase& db, const std::string& path) {
  db_ = &db;
  path_ = &path;
}

LibraryPanel::LibraryPanel(CLibDirTreeView* tree, CSldThumbListView* list) : tree_(tree), list_(list) {
  list_->UseLibrary(db_, path_);
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, &LibraryPanel::OnItemExpanding, this);
  tree_->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &LibraryPanel::OnBeginLabelEdit, this);
  tree_->Bind(wxEVT_TREE_END_LABEL_EDIT, &LibraryPanel::OnEndLabelEdit, this);
  tree_->Bind(wxEVT_TREE_KEY_DOWN, &LibraryPanel::OnTreeKey, this);
  list_->Bind(wxEVT_LIST_END_LABEL_EDIT, &LibraryPanel::OnListLabelEnd, this);
  list_->Bind(wxEVT_LIST_KEY_DOWN, &LibraryPanel::OnListKey, this);
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, &LibraryPanel::OnItemChanged, this);
}

void LibraryPanel::OnItemChanged(wxListEvent& e) {
  NotifySelection(e.GetIndex());
  e.Skip();
}

void LibraryPanel::NotifySelection(long index) {
  if (onItem && index >= 0) onItem(static_cast<int>(list_->GetItemData(index)));
}

int CSldThumbListView::SelectedDrawing() const {
  const long index = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  return index < 0 ? -1 : static_cast<int>(GetItemData(index));
}

// Leaves -1 as the shown folder, which DropListItem refuses as a source. The callers here stop the
// loader first.
void CSldThumbListView::ShowNoFolder() {
  DeleteAllItems();
  shownFolder_ = -1;
}

// Root folders keep their names.
void LibraryPanel::OnBeginLabelEdit(wxTreeEvent& e) {
  if (tree_->GetItemParent(e.GetItem()) == tree_->GetRootItem()) e.Veto();
}

void LibraryPanel::OnEndLabelEdit(wxTreeEvent& e) {
  e.Veto();  // the tree shows what was stored, trimmed
  // The item being named has no row in the database yet, so it is created from the name instead of
  // being renamed.
  if (e.GetItem() == tree_->NewDirectoryItem()) {
    // Escape, or Enter on the empty text, names nothing. The item goes once the edit has ended.
    const std::string name = e.IsEditCancelled() ? std::string() : toolbase::Trim(e.GetLabel().utf8_string());
    tree_->CallAfter([this, name] { tree_->EndNewDirectory(db_, name); });
    return;
  }
  if (e.IsEditCancelled()) return;
  wxString label = e.GetLabel();
  const std::string name = toolbase::Trim(label.utf8_string());
  // The veto kept the old text, so a refused rename needs no undoing. Typing "  A " stores and
  // shows "A".
  if (RenameFolder(db_, FolderOf(e.GetItem()), name)) tree_->SetItemText(e.GetItem(), wxString::FromUTF8(name));
}

void LibraryPanel::OnTreeKey(wxTreeEvent& e) {
  const wxTreeItemId item = tree_->GetSelection();
  const int folder = FolderOf(item);
  // When deleteFolderKey is set it takes the key over completely; the deletion of a whole branch
  // below is the behaviour without it.
  if (e.GetKeyCode() == WXK_DELETE && deleteFolderKey) {
    deleteFolderKey();
    return;
  }
  if (e.GetKeyCode() != WXK_DELETE || folder <= profilelib::kDrawingRoot) {
    e.Skip();
    return;
  }
  if (confirm && !confirm("该操作将不可恢复,确认删除吗？")) return;
  if (!DeleteFolderBranch(db_, folder)) return;
  StopLoader();
  list_->ShowNoFolder();
  tree_->Delete(item);
}

void LibraryPanel::OnListLabelEnd(wxListEvent& e) {
  // The veto keeps the control from taking the typed text itself; it is set below only after
  // RenameDrawing accepted it, and the reason for a refusal goes to the message callback.
  e.Veto();
  const std::string name = e.GetLabel().utf8_string();
  const long index = e.GetIndex();
  if (e.IsEditCancelled() || name.empty() || name == list_->GetItemText(index).utf8_string()) return;
  std::string why;
  if (RenameDrawing(db_, static_cast<int>(list_->GetItemData(index)), name, &why)) {
    list_->SetItemText(index, wxString::FromUTF8(name));
  } else if (!why.empty() && message) {
    message(why);
  }
}

void LibraryPanel::OnListKey(wxListEvent& e) {
  const long index = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (e.GetKeyCode() != WXK_DELETE || index < 0) {
    e.Skip();
    return;
  }
  if (!DeleteDrawing(db_, static_cast<int>(list_->GetItemData(index)))) return;
  LoadFolder(ShownFolder());
  const long count = list_->GetItemCount();
  if (count > 0) {
    // The selection stays at the same position. Deleting index 2 of 5 selects the entry that
    // followed it; deleting the last, index 4, leaves 4 entries, so the selection goes back to 0.
    const long next = index < count ? index : 0;
    list_->SetItemState(next, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list_->EnsureVisible(next);
  }
}

bool LibraryPanel::Open(const std::string& path, std::string& error) {
  if (!db_.Open(path.c_str())) {
    error = db_.GetLastErrorString();
    return false;
  }
  // Set before any folder is loaded, because the worker opens its own connection from this path.
  path_ = path;
  FillTree();
  return true;
}

void CLibDirTreeView::InsertDirectoryItem(const wxTreeItemId& parent, int id, const std::string& name) {
  const wxTreeItemId item = AppendItem(parent, W(name), 0, 1, new DirItemRecord(id, false));
  SetItemHasChildren(item, true);  // until it is first expanded
}

void LibraryPanel::FillTree() {
  StopLoader();
  tree_->LoadRootDirectories(db_);
}

void CLibDirTreeView::LoadRootDirectories(CADOEXDatabase& db) {
  DeleteAllItems();
  const wxTreeItemId root = AddRoot("");
  for (const auto& f : profilelib::RootFolders(db)) InsertDirectoryItem(root, f.id, f.name);
  wxTreeItemIdValue cookie;
  // Expand raises the expanding event that LibraryPanel handles, so the top folders stand open
  // from the start.
  for (wxTreeItemId c = GetFirstChild(root, cookie); c.IsOk(); c = GetNextChild(root, cookie)) Expand(c);
}

void CLibDirTreeView::LoadChildDirectories(CADOEXDatabase& db, const wxTreeItemId& item) {
  auto* data = static_cast<DirItemRecord*>(GetItemData(item));
  if (!data || data->loaded) return;
  // The mark makes a later call return at once, so the same children are not appended twice. A
  // folder that turns out to be empty loses its expand button below.
  data->loaded = true;
  const auto children = profilelib::ChildFolders(db, data->id);
  for (const auto& f : children) InsertDirectoryItem(item, f.id, f.name);
  SetItemHasChildren(item, !children.empty());
}

// Clears the loaded mark so that the children are read from the database again. Ids of items below
// this one are invalid afterwards; the item itself stays valid.
void CLibDirTreeView::ReloadChildren(CADOEXDatabase& db, const wxTreeItemId& item) {
  auto* data = static_cast<DirItemRecord*>(GetItemData(item));
  if (!data) return;
  if (data->loaded) {
    DeleteChildren(item);
    data->loaded = false;
  }
  SetItemHasChildren(item, true);
  LoadChildDirectories(db, item);
  Expand(item);
}

bool CLibDirTreeView::AddDirectory(CADOEXDatabase& db) {
  const wxTreeItemId parent = GetSelection();
  // Only one folder can be waiting for its name; newFolder_ stays set until EndNewDirectory clears
  // it.
  if (!parent.IsOk() || newFolder_.IsOk()) return false;
  // Its children first, so that the new folder cannot appear twice.
  LoadChildDirectories(db, parent);
  Expand(parent);
  // The item carries no DirItemRecord yet, so FolderOf gives -1 for it until the name is stored.
  const wxTreeItemId item = AppendItem(parent, "", 0, 1);
  if (!item.IsOk()) return false;
  SetFocus();
  savedChildren_ = ItemHasChildren(parent);
  SetItemHasChildren(parent, true);
  Expand(parent);
  EnsureVisible(item);
  // Must be set before the edit starts, since OnEndLabelEdit recognises the new folder by it.
  newFolder_ = item;
  EditLabel(item);
  return true;
}

bool CLibDirTreeView::EndNewDirectory(CADOEXDatabase& db, const std::string& name) {
  const wxTreeItemId item = newFolder_;
  // Cleared first, so a repeated call finds nothing to do and AddDirectory can start another
  // folder.
  newFolder_ = wxTreeItemId();
  if (!item.IsOk()) return false;
  const wxTreeItemId parent = GetItemParent(item);
  const int folder = FolderOf(parent);
  // An empty name gives id 0 and takes the same way out as a failed insert: the item is removed
  // again.
  const int id = name.empty() ? 0 : profilelib::AddNamedDirectory(db, folder < 0 ? 0 : folder, name);
  if (id <= 0) {
    Delete(item);
    SetItemHasChildren(parent, savedChildren_);
    return false;
  }
  SetItemText(item, W(name));
  // Marked as loaded because a folder just created has no children to read.
  SetItemData(item, new DirItemRecord(id, true));
  SetItemHasChildren(item, false);
  return true;
}

bool LibraryPanel::MoveFolderTo(const wxTreeItemId& item, const wxTreeItemId& target) {
  const int folder = FolderOf(item), to = FolderOf(target);
  if (folder < 0 || to < 0 || folder == to || tree_->GetItemParent(item) == tree_->GetRootItem()) return false;
  // A folder moves only within its own top folder; MoveFolder refuses a target in its branch.
  if (GetTopDirectoryId(db_, folder) != GetTopDirectoryId(db_, to) || !MoveFolder(db_, folder, to)) return false;
  // The target survives this, as MoveFolder has refused targets inside the moved branch. Reloading
  // the target's children then builds the moved folder anew from the database.
  tree_->Delete(item);
  ReloadChildren(target);
  return true;
}

bool LibraryPanel::DropListItem(int drawing, const wxTreeItemId& target) {
  const int to = FolderOf(target);
  const int shown = ShownFolder();
  if (drawing < 0 || to < 0 || shown < 0 || to == shown) return false;
  // The dragged drawing lies in the shown folder, so that folder's top folder stands for the
  // drawing's own.
  if (GetTopDirectoryId(db_, to) != GetTopDirectoryId(db_, shown) || !MoveDrawingToFolder(db_, drawing, to))
    return false;
  LoadFolder(shown);
  return true;
}

// Until this is called, the tree and list start no drags through this panel.
void LibraryPanel::EnableMovesWithin() {
  tree_->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& e) { OnBeginDrag(e); });
  list_->Bind(wxEVT_LIST_BEGIN_DRAG, [this](wxListEvent& e) { OnBeginDrag(e); });
}

void LibraryPanel::OnBeginDrag(wxTreeEvent& e) {
  // Accepts and DropOn take the dragged folder from the tree's selection, so the item under the
  // pointer has to be selected first.
  tree_->SelectItem(e.GetItem());
  move_.StartFrom(tree_);
}

void LibraryPanel::OnBeginDrag(wxListEvent&) { move_.StartFrom(list_); }

void CTreeViewDropTarget::StartFrom(wxWindow* from) {
  // The callbacks hold this object's address, so it must outlive the drag. The Shift state passed
  // with the drop is ignored here.
  Start(
      from, [this](wxWindow* f, const wxPoint& at, bool) { DropOn(f, at); },
      [this](wxWindow* f, const wxPoint& at) { return Accepts(f, at); });
}

void DragGesture::Start(wxWindow* from, Drop drop, Accepts accepts) {
  if (from_) return;
  from_ = from;
  drop_ = std::move(drop);
  accepts_ = std::move(accepts);
  noDrop_ = false;
  // With the capture, motion and button release reach the starting window even while the pointer
  // is over another one, as in a drag from the list to the tree.
  from->CaptureMouse();
  from->Bind(wxEVT_LEFT_UP, &DragGesture::OnUp, this);
  from->Bind(wxEVT_MOTION, &DragGesture::OnMove, this);
  from->Bind(wxEVT_MOUSE_CAPTURE_LOST, &DragGesture::OnLost, this);
  from->SetCursor(wxCursor(wxCURSOR_HAND));
}

wxWindow* DragGesture::Finish() {
  wxWindow* from = from_;
  if (!from) return nullptr;
  from->Unbind(wxEVT_LEFT_UP, &DragGesture::OnUp, this);
  from->Unbind(wxEVT_MOTION, &DragGesture::OnMove, this);
  from->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &DragGesture::OnLost, this);
  from->SetCursor(wxNullCursor);
  Highlight(nullptr, {});
  // Cleared before the mouse is released, so a nested call returns nullptr. If the capture is
  // already gone there is nothing to release.
  from_ = nullptr;
  noDrop_ = false;
  if (from->HasCapture()) from->ReleaseMouse();
  return from;
}

void DragGesture::OnUp(wxMouseEvent& e) {
  wxWindow* from = Finish();
  if (!from) {
    e.Skip();
    return;
  }
  // The drop may reload the tree or list the drag started from.
  const Drop drop = drop_;
  if (drop) drop(from, wxGetMousePosition(), wxGetKeyState(WXK_SHIFT));
}

namespace {

// The tree or list a window belongs to (the point may lie on a child of the control).
wxWindow* ViewAt(const wxPoint& screen) {
  for (wxWindow* w = wxFindWindowAtPoint(screen); w; w = w->GetParent())
    if (dynamic_cast<wxTreeCtrl*>(w) || dynamic_cast<uiframe::ThumbnailCtrl*>(w)) return w;
  return nullptr;
}

}  // namespace

void DragGesture::OnMove(wxMouseEvent& e) {
  e.Skip();
  if (!from_) return;
  const wxPoint screen = wxGetMousePosition();
  wxWindow* view = ViewAt(screen);
  auto* tree = dynamic_cast<CLibDirTreeView*>(view);
  wxTreeItemId item;
  if (tree) {
    int flags = 0;
    item = tree->HitTest(tree->ScreenToClient(screen), flags);
    // Hovering over a closed folder opens it, so that its subfolders can be reached during the
    // drag.
    if (item.IsOk() && tree->ItemHasChildren(item) && !tree->IsExpanded(item)) tree->Expand(item);
  }
  Highlight(tree, item);
  if (view) AutoScroll(view, screen);
  // This runs on every mouse move, and CTreeViewDropTarget answers it with database queries. The
  // cursor is replaced only when the answer changes.
  const bool refused = accepts_ && !accepts_(from_, screen);
  if (refused != noDrop_) {
    noDrop_ = refused;
    from_->SetCursor(wxCursor(refused ? wxCURSOR_NO_ENTRY : wxCURSOR_HAND));
  }
}

// At most one tree is lit: leaving it, or ending the drag with nullptr, clears its mark first.
void DragGesture::Highlight(CLibDirTreeView* tree, const wxTreeItemId& item) {
  if (litTree_ && litTree_ != tree) litTree_->HighlightDropItem({});
  litTree_ = tree;
  if (litTree_) litTree_->HighlightDropItem(item);
}

void CLibDirTreeView::HighlightDropItem(const wxTreeItemId& item) {
  if (lit_ == item) return;
  if (lit_.IsOk()) SetItemDropHighlight(lit_, false);
  lit_ = item;
  if (lit_.IsOk()) SetItemDropHighlight(lit_, true);
}

// Returns whether the view really moved. For a view whose screen rows run from 100 to 299, a
// pointer at 289 or below scrolls down and one at 110 or above scrolls up; near a corner both
// directions apply.
bool DragGesture::AutoScroll(wxWindow* view, const wxPoint& screen) {
  constexpr int kEdge = 10;
  const wxRect r(view->ClientToScreen(wxPoint(0, 0)), view->GetClientSize());
  const int dy = screen.y >= r.GetBottom() - kEdge ? 1 : screen.y <= r.GetTop() + kEdge ? -1 : 0;
  const int dx = screen.x >= r.GetRight() - kEdge ? 1 : screen.x <= r.GetLeft() + kEdge ? -1 : 0;
  if (!dx && !dy) return false;
  if (auto* tree = dynamic_cast<wxTreeCtrl*>(view)) {
    // One scroll unit (a line) towards the edge.
    int x = 0, y = 0;
    tree->GetViewStart(&x, &y);
    tree->Scroll(x + dx, y + dy);
    int nx = 0, ny = 0;
    tree->GetViewStart(&nx, &ny);
    return nx != x || ny != y;
  }
  if (auto* list = dynamic_cast<uiframe::ThumbnailCtrl*>(view)) return list->ScrollList(dx * kEdge * 2, dy * kEdge * 2);
  return false;
}

// Makes the checks of MoveFolderTo and DropListItem without changing anything, so that the cursor
// can show a refusal before the button is released.
bool CTreeViewDropTarget::Accepts(wxWindow* from, const wxPoint& screen) {
  CLibDirTreeView* tree = panel_.Tree();
  if (ViewAt(screen) != tree) return false;
  int flags = 0;
  const wxTreeItemId target = tree->HitTest(tree->ScreenToClient(screen), flags);
  const int to = tree->FolderOf(target);
  if (to < 0) return false;
  CADOEXDatabase& db = panel_.Db();
  const int shown = panel_.ShownFolder();
  if (from == panel_.List())
    return panel_.SelectedDrawing() >= 0 && to != shown && GetTopDirectoryId(db, to) == GetTopDirectoryId(db, shown);
  const wxTreeItemId item = tree->GetSelection();
  const int folder = tree->FolderOf(item);
  // A top folder cannot be dragged, and a target must share the dragged folder's top folder
  // without lying in its branch.
  return folder >= 0 && folder != to && tree->GetItemParent(item) != tree->GetRootItem() &&
         GetTopDirectoryId(db, folder) == GetTopDirectoryId(db, to) && !IsInBranch(db, to, folder);
}

void CTreeViewDropTarget::DropOn(wxWindow* from, const wxPoint& screen) {
  CLibDirTreeView* tree = panel_.Tree();
  // Only a folder of the tree takes a drop; the list has no folders to drop on.
  if (ViewAt(screen) != tree) return;
  int flags = 0;
  // A point beside the items gives an invalid target, for which FolderOf returns -1, and the panel
  // then refuses the move.
  const wxTreeItemId target = tree->HitTest(tree->ScreenToClient(screen), flags);
  if (from == tree)
    panel_.MoveFolderTo(tree->GetSelection(), target);
  else panel_.DropListItem(panel_.SelectedDrawing(), target);
}

void LibraryPanel::OnItemExpanding(wxTreeEvent& e) { ExpandFolder(e.GetItem()); }

void LibraryPanel::ShowAfterFolderAdded(const wxTreeItemId& chosen) {
  if (!chosen.IsOk()) return;
  ReloadChildren(chosen);
  const wxTreeItemId parent = tree_->GetItemParent(chosen);
  // A chosen folder under folder 4 leaves 4 selected. The parent of a top folder is the hidden
  // root, which cannot stand for a folder, so the selection and the list are emptied instead.
  if (parent.IsOk() && parent != tree_->GetRootItem()) {
    tree_->SelectItem(parent);
    return;
  }
  tree_->Unselect();  // a single-selection tree's current item
  StopLoader();
  list_->ShowNoFolder();
}

bool CLibDirTreeView::DeleteDirectory(CADOEXDatabase& db, const wxTreeItemId& item) {
  if (!item.IsOk() || !DeleteFolderRow(db, FolderOf(item))) return false;
  // The item goes only once its row is deleted, so a refusal leaves the tree unchanged.
  Delete(item);
  return true;
}

// Gives -1 for an invalid item and for one without a record, such as the hidden root or a folder
// still being named.
int CLibDirTreeView::FolderOf(const wxTreeItemId& item) const {
  if (!item.IsOk()) return -1;
  auto* data = static_cast<DirItemRecord*>(GetItemData(item));
  return data ? data->id : -1;
}

// Walks the items present in the tree, not the database: a folder whose parent has not been loaded
// yet is not found.
wxTreeItemId CLibDirTreeView::FindFolder(int folder) const {
  std::vector<wxTreeItemId> todo{GetRootItem()};
  while (!todo.empty()) {
    const wxTreeItemId item = todo.back();
    todo.pop_back();
    if (FolderOf(item) == folder) return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie)) todo.push_back(c);
  }
  return {};
}

// The worker looks at the flag between slides, so the join can wait for the slide now being read
// and rendered. Without a running worker this does no harm.
void CSldThumbListView::StopLoader() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  running_ = false;
}

void CSldThumbListView::LoadDirectory(int folder) {
  StopLoader();
  shownFolder_ = folder;
  // Joining the old worker does not remove the events it already queued; the new number lets
  // OnThumbnail drop them.
  ++generation_;
  DeleteAllItems();
  images_->RemoveAll();
  const auto items = profilelib::FolderItems(*db_, folder);
  const wxBitmap blank = ToBitmap(RenderThumbnail({}));
  Freeze();
  // Image, list item and id are added in the same order, because the worker names a picture only
  // by its index.
  for (std::size_t i = 0; i < items.size(); ++i) {
    images_->Add(blank);
    const long at = InsertItem(static_cast<long>(i), W(items[i].name), static_cast<int>(i));
    SetItemData(at, items[i].id);
  }
  Thaw();
  // The worker reads one slide at a time through a connection of its own and renders it; each
  // picture reaches the list as an event, so only this thread changes the widgets. Slides can
  // be hundreds of megabytes: none is read before its picture is made, none kept after.
  std::vector<int> ids;
  for (const auto& it : items) ids.push_back(it.id);
  StartWorker(std::move(ids));
}

void CSldThumbListView::StartWorker(std::vector<int> ids) {
  StopWorker();
  // Both flags are set before the thread starts, so a worker that finishes at once cannot have its
  // cleared running_ overwritten.
  stop_ = false;
  running_ = true;
  // The thread gets its own copies of the path and generation, so later changes to the members do
  // not reach it.
  worker_ = std::thread(&CSldThumbListView::WorkerProc, this, std::move(ids), *path_, generation_);
}

void CSldThumbListView::WorkerProc(std::vector<int> ids, std::string path, unsigned generation) {
  CADOEXDatabase db;
  if (!ids.empty() && db.Open(path.c_str())) {
    for (std::size_t i = 0; i < ids.size() && !stop_; ++i) {
      const std::string slide = ItemSlide(db, ids[i]);
      // A drawing without a slide keeps its blank picture.
      if (slide.empty()) continue;
      auto* event = new wxThreadEvent(EVT_THUMBNAIL);
      event->SetPayload(
          std::make_shared<ThumbPayload>(ThumbPayload{generation, static_cast<int>(i), RenderThumbnail(slide)}));
      // wxQueueEvent may be called from another thread and takes ownership of the event.
      wxQueueEvent(this, event);
    }
  }
  // Says that the pictures are queued, not that they are already shown.
  running_ = false;
}

void CSldThumbListView::OnThumbnail(wxThreadEvent& e) {
  const auto payload = e.GetPayload<std::shared_ptr<ThumbPayload>>();
  // If one folder was loaded as generation 3 and the next as 4, a late picture marked 3 is dropped
  // here; otherwise it would replace the new folder's picture at the same index.
  if (payload->generation != generation_ || payload->index >= images_->GetImageCount()) return;
  images_->Replace(payload->index, ToBitmap(payload->rgb));
  RefreshItem(payload->index);
}

}  // namespace profilelib
