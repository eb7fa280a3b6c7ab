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
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <sketchlib/ADO.h>

namespace profilelib {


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
  void Highlight(wxTreeCtrl* tree, const wxTreeItemId& item);

  wxWindow* from_ = nullptr;
  Drop drop_;
  Accepts accepts_;
  bool noDrop_ = false;
  wxTreeCtrl* litTree_ = nullptr;
  wxTreeItemId lit_;
};

// One library: its connection, its tree and its thumbnail list, and the list's loader thread.
class LibraryPanel {
 public:
  LibraryPanel(wxWindow* treeParent, wxWindow* listParent);
  ~LibraryPanel();

  bool Open(const std::string& path, std::string& error);
  bool IsOpen() const { return db_.IsOpen(); }
  CADOEXDatabase& Db() { return db_; }
  wxTreeCtrl* Tree() const { return tree_; }
  wxListCtrl* List() const { return list_; }

  void FillTree();
  // Shows a folder's drawings: names at once, pictures from the loader thread.
  void LoadFolder(int folder);
  void StopLoader();
  // The drawing whose entry is selected; -1 without one.
  int SelectedDrawing() const;
  // Where the panel's messages go, and its question before a delete; |onItem| hears of a newly
  // selected drawing.
  std::function<void(const std::string&)> message;
  std::function<bool(const std::string&)> confirm;
  std::function<void(int drawing)> onItem;
  // The Delete key on the tree: when set, it runs this instead of deleting the selected folder's
  // branch after the question (the library manager deletes through its command and its rules).
  std::function<void()> deleteFolderKey;
  bool LoaderRunning() const { return running_; }
  int ShownFolder() const { return shownFolder_; }
  int FolderOf(const wxTreeItemId& item) const;
  int SelectedFolder() const;
  wxTreeItemId FindFolder(int folder) const;
  // Makes sure the children of |item| are in the tree.
  void ExpandFolder(const wxTreeItemId& item);
  // Reads the children of |item| anew (after a folder arrived there) and shows them.
  void ReloadChildren(const wxTreeItemId& item);
  // Moves a folder into another within this library and shows it there. Refused (false, nothing
  // changes) for a top folder, a target that is no folder, the folder itself or lies in its
  // branch, and a target under another top folder.
  bool MoveFolderTo(const wxTreeItemId& item, const wxTreeItemId& target);
  // Moves a drawing of the shown folder into another folder under the same top folder; the list
  // shows the folder without it. Refused as above, and for the shown folder itself.
  bool MoveDrawingTo(int drawing, const wxTreeItemId& target);
  // Lets a folder dragged in the tree, or the selected drawing dragged from the list, be dropped
  // on a folder of the tree to move it there (the library manager's moves).
  void EnableMovesWithin();

 private:
  void AddFolderItem(const wxTreeItemId& parent, int id, const std::string& name);
  void OnExpanding(wxTreeEvent& e);
  void OnSelected(wxTreeEvent& e);
  void OnThumbnail(wxThreadEvent& e);
  void OnTreeLabelBegin(wxTreeEvent& e);
  void OnTreeLabelEnd(wxTreeEvent& e);
  void OnTreeKey(wxTreeEvent& e);
  void OnListLabelEnd(wxListEvent& e);
  void OnListKey(wxListEvent& e);
  void DropMoved(wxWindow* from, const wxPoint& screen);
  bool AcceptsMove(wxWindow* from, const wxPoint& screen);

  CADOEXDatabase db_;
  std::string path_;
  wxTreeCtrl* tree_;
  wxListCtrl* list_;
  std::unique_ptr<wxImageList> images_;
  std::unique_ptr<wxImageList> folderImages_;
  int shownFolder_ = -1;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  unsigned generation_ = 0;
  DragGesture move_;
};

}  // namespace profilelib
