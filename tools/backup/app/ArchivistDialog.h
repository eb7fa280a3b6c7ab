#pragma once
// Archivist's window: the source library (upper row) and the target library (lower row), each
// as a folder tree and the thumbnails of the selected folder. Dragging a folder or a drawing
// moves it within one library or copies it into the other.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

#include <sketchlib/ADO.h>

namespace archivist {

inline constexpr const char* kTitle = "卢摩拉图库备份工具";

class ArchivistDialog;

// One library: its connection, its tree and its thumbnail list, and the list's loader thread.
class LibraryPanel {
 public:
  LibraryPanel(ArchivistDialog* owner, wxWindow* treeParent, wxWindow* listParent);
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
  bool LoaderRunning() const { return running_; }
  int ShownFolder() const { return shownFolder_; }
  int FolderOf(const wxTreeItemId& item) const;
  int SelectedFolder() const;
  wxTreeItemId FindFolder(int folder) const;
  // Makes sure the children of |item| are in the tree.
  void ExpandFolder(const wxTreeItemId& item);

 private:
  friend class ArchivistDialog;
  void AddFolderItem(const wxTreeItemId& parent, int id, const std::string& name);
  void OnExpanding(wxTreeEvent& e);
  void OnSelected(wxTreeEvent& e);
  void OnThumbnail(wxThreadEvent& e);
  void OnTreeLabelBegin(wxTreeEvent& e);
  void OnTreeLabelEnd(wxTreeEvent& e);
  void OnTreeKey(wxTreeEvent& e);
  void OnListLabelEnd(wxListEvent& e);
  void OnListKey(wxListEvent& e);

  ArchivistDialog* owner_;
  CADOEXDatabase db_;
  wxTreeCtrl* tree_;
  wxListCtrl* list_;
  std::unique_ptr<wxImageList> images_;
  int shownFolder_ = -1;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  unsigned generation_ = 0;
};

class ArchivistDialog : public wxDialog {
 public:
  explicit ArchivistDialog(wxWindow* parent);
  ~ArchivistDialog() override;

  LibraryPanel& Source() { return *source_; }
  LibraryPanel& Target() { return *target_; }

  // What the buttons do once a file is chosen; false (reported) when the file cannot be used.
  bool OpenSource(const std::string& path);
  bool OpenTarget(const std::string& path);
  bool CreateEmptyTarget(const std::string& path);

  // Where messages go, and the yes/no question before a delete (boxes unless a test answers).
  std::function<void(const std::string&)> message;
  std::function<bool(const std::string&)> confirm;

  // A drag that started in |from| (a tree or a list) and ended over the screen point.
  void Drop(wxWindow* from, const wxPoint& screen);

 private:
  void Tell(const std::string& text) {
    if (message) message(text);
  }
  void StartDrag(wxWindow* from);
  void EndDrag(wxMouseEvent& e);
  void OnCaptureLost(wxMouseCaptureLostEvent& e);
  LibraryPanel* PanelOf(wxWindow* w, bool& isTree);

  std::unique_ptr<LibraryPanel> source_, target_;
  wxWindow* dragging_ = nullptr;
  wxButton* openSource_;
  wxButton* openTarget_;
  wxButton* createTarget_;
};

}  // namespace archivist
