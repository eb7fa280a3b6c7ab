#pragma once
// A profile library as its browsers show it: the folder tree, read one level at a time, and the
// thumbnails of the selected folder's drawings, rendered from their slides on a worker thread.
// Folders and drawings are renamed in place and deleted with the Delete key. Used by the
// toolkit's library manager and by Archivist.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/imaglist.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <sketchlib/ADO.h>

#include <uiframe/ThumbnailCtrl.h>

namespace profilelib {


class LibraryPanel;

// A library's folder tree, read one level at a time: every folder shows the folder image, the
// selected one the open folder, and the folder a drag would drop on is highlighted.
class CLibDirTreeView : public wxTreeCtrl {
 public:
  explicit CLibDirTreeView(wxWindow* parent);
  // The tree anew with the top folders of |db|, each expanded.
  void LoadRootDirectories(CADOEXDatabase& db);
  // Makes sure the children of |item| are in the tree.
  void LoadChildDirectories(CADOEXDatabase& db, const wxTreeItemId& item);
  // Reads the children of |item| anew (after a folder arrived there) and shows them.
  void ReloadChildren(CADOEXDatabase& db, const wxTreeItemId& item);
  // 增加目录: an empty child of the selected folder that the user names in place; the folder is
  // stored when the naming ends (EndNewDirectory). False when no folder is selected.
  bool AddDirectory(CADOEXDatabase& db);
  // The item AddDirectory made that is being named, or a null id.
  wxTreeItemId NewDirectoryItem() const { return newFolder_; }
  // Ends the naming: a name stores the folder under its parent (CANDEL 1); no name (an empty
  // text, Escape) or a row that cannot be stored takes the item away and gives the parent its
  // plus button as before. True when the folder was stored.
  bool EndNewDirectory(CADOEXDatabase& db, const std::string& name);
  // Removes the folder's row (the row goes, it is not flagged) and then its item; false, and the
  // tree unchanged, when the row could not be deleted.
  bool DeleteDirectory(CADOEXDatabase& db, const wxTreeItemId& item);
  int FolderOf(const wxTreeItemId& item) const;
  wxTreeItemId FindFolder(int folder) const;
  // Shows |item| (none: a null id) as the place a drop would land.
  void HighlightDropItem(const wxTreeItemId& item);

 private:
  void InsertDirectoryItem(const wxTreeItemId& parent, int id, const std::string& name);

  std::unique_ptr<wxImageList> folderImages_;
  wxTreeItemId lit_;
  wxTreeItemId newFolder_;
  bool savedChildren_ = false;  // the new folder's parent had a plus button before
};

// The thumbnails of one folder's drawings in rows that wrap to the view's width: names at once,
// pictures rendered from the slides on a worker thread.
class CSldThumbListView : public uiframe::ThumbnailCtrl {
 public:
  explicit CSldThumbListView(wxWindow* parent);
  ~CSldThumbListView() override;
  // The library the list shows; the worker opens a connection of its own on |path|.
  void UseLibrary(CADOEXDatabase& db, const std::string& path);
  // Shows a folder's drawings: names at once, pictures from the loader thread.
  void LoadDirectory(int folder);
  void StopLoader();
  // The toolkit's name for the same: the manager stops the thumbnail worker before it changes
  // the list (Archivist calls it StopLoader).
  void StopWorker() { StopLoader(); }
  bool LoaderRunning() const { return running_; }
  int ShownFolder() const { return shownFolder_; }
  // The list empty, showing no folder (after the shown folder was deleted).
  void ShowNoFolder();
  // The drawing whose entry is selected; -1 without one.
  int SelectedDrawing() const;
  // Starts editing the selected entry's name.
  void EditCurrentLabel() { EditLabel(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)); }

 private:
  // The pictures of the shown folder's drawings, rendered one by one on a thread of its own
  // through a connection of its own; each reaches the list as an event (OnThumbnail).
  void StartWorker(std::vector<int> ids);
  void WorkerProc(std::vector<int> ids, std::string path, unsigned generation);
  void OnThumbnail(wxThreadEvent& e);

  CADOEXDatabase* db_ = nullptr;
  const std::string* path_ = nullptr;
  std::unique_ptr<wxImageList> images_;
  int shownFolder_ = -1;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  unsigned generation_ = 0;
};

// A drag started in a tree or a list that ends where the left button is let go: |drop| hears
// where (in screen coordinates) and whether Shift was held (a move rather than a copy). Losing
// the mouse cancels it. While it lasts, the folder under the pointer is highlighted (and
// expanded), a view scrolls when the pointer comes within 10 pixels of its edge, and the cursor
// shows whether |accepts| would take the drop there.
class DragGesture {
 public:
  using Drop = std::function<void(wxWindow* from, const wxPoint& screen, bool move)>;
  using Accepts = std::function<bool(wxWindow* from, const wxPoint& screen)>;
  ~DragGesture() { Finish(); }
  void Start(wxWindow* from, Drop drop, Accepts accepts = {});
  bool Active() const { return from_ != nullptr; }
  // The cursor the drag shows now: the no-entry cursor over a place that refuses the drop.
  bool ShowsNoDrop() const { return noDrop_; }
  // Scrolls the tree or list under |screen| one line towards the edge the point is within 10
  // pixels of (or beyond). True when it scrolled.
  static bool AutoScroll(wxWindow* view, const wxPoint& screen);

 private:
  wxWindow* Finish();
  void OnUp(wxMouseEvent& e);
  void OnMove(wxMouseEvent& e);
  void OnLost(wxMouseCaptureLostEvent&) { Finish(); }
  void Highlight(CLibDirTreeView* tree, const wxTreeItemId& item);

  wxWindow* from_ = nullptr;
  Drop drop_;
  Accepts accepts_;
  bool noDrop_ = false;
  CLibDirTreeView* litTree_ = nullptr;
};

// The library manager's moves within one library: a folder dragged in the tree, or the selected
// drawing dragged from the list, dropped on a folder of the tree.
class CTreeViewDropTarget : public DragGesture {
 public:
  explicit CTreeViewDropTarget(LibraryPanel& panel) : panel_(panel) {}
  void StartFrom(wxWindow* from);

 private:
  bool Accepts(wxWindow* from, const wxPoint& screen);
  void DropOn(wxWindow* from, const wxPoint& screen);

  LibraryPanel& panel_;
};

// One library: its connection and the tree and list that show it, and what the user does to
// its folders and drawings there (renames, deletes, moves).
class LibraryPanel {
 public:
  // The panel works the two views, each made by the browser as the kind it shows.
  LibraryPanel(CLibDirTreeView* tree, CSldThumbListView* list);

  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return db_.IsOpen(); }
  CADOEXDatabase& Db() { return db_; }
  CLibDirTreeView* Tree() const { return tree_; }
  CSldThumbListView* List() const { return list_; }

  void FillTree();
  // Shows a folder's drawings: names at once, pictures from the loader thread.
  void LoadFolder(int folder) { list_->LoadDirectory(folder); }
  void StopLoader() { list_->StopLoader(); }
  int SelectedDrawing() const { return list_->SelectedDrawing(); }
  // Where the panel's messages go, and its question before a delete; |onItem| hears of a newly
  // selected drawing.
  std::function<void(const std::string&)> message;
  std::function<bool(const std::string&)> confirm;
  std::function<void(int drawing)> onItem;
  // The Delete key on the tree: when set, it runs this instead of deleting the selected folder's
  // branch after the question (the library manager deletes through its command and its rules).
  std::function<void()> deleteFolderKey;
  bool LoaderRunning() const { return list_->LoaderRunning(); }
  int ShownFolder() const { return list_->ShownFolder(); }
  int FolderOf(const wxTreeItemId& item) const { return tree_->FolderOf(item); }
  int SelectedFolder() const { return tree_->FolderOf(tree_->GetSelection()); }
  wxTreeItemId FindFolder(int folder) const { return tree_->FindFolder(folder); }
  // Makes sure the children of |item| are in the tree.
  void ExpandFolder(const wxTreeItemId& item) { tree_->LoadChildDirectories(db_, item); }
  // Reads the children of |item| anew (after a folder arrived there) and shows them.
  void ReloadChildren(const wxTreeItemId& item) { tree_->ReloadChildren(db_, item); }
  // After a folder of the disk was added under |chosen|: its children read anew, and the
  // selection one level above it (each folder added was selected while it filled and the
  // selection climbed back after it), none for a top folder, whose list then shows nothing.
  void ShowAfterFolderAdded(const wxTreeItemId& chosen);
  // Moves a folder into another within this library and shows it there. Refused (false, nothing
  // changes) for a top folder, a target that is no folder, the folder itself or lies in its
  // branch, and a target under another top folder.
  bool MoveFolderTo(const wxTreeItemId& item, const wxTreeItemId& target);
  // Moves a drawing of the shown folder into another folder under the same top folder; the list
  // shows the folder without it. Refused as above, and for the shown folder itself.
  bool DropListItem(int drawing, const wxTreeItemId& target);
  // Lets a folder dragged in the tree, or the selected drawing dragged from the list, be dropped
  // on a folder of the tree to move it there (the library manager's moves).
  void EnableMovesWithin();

 private:
  // A drawing selected in the list: onItem hears it.
  void OnItemChanged(wxListEvent& e);
  void NotifySelection(long index);
  // A drag of a folder of the tree, or of the selected drawing of the list.
  void OnBeginDrag(wxTreeEvent& e);
  void OnBeginDrag(wxListEvent& e);
  void OnItemExpanding(wxTreeEvent& e);
  void OnBeginLabelEdit(wxTreeEvent& e);
  void OnEndLabelEdit(wxTreeEvent& e);
  void OnTreeKey(wxTreeEvent& e);
  void OnListLabelEnd(wxListEvent& e);
  void OnListKey(wxListEvent& e);

  CADOEXDatabase db_;
  std::string path_;
  CLibDirTreeView* tree_;
  CSldThumbListView* list_;
  CTreeViewDropTarget move_{*this};
};

}  // namespace profilelib
