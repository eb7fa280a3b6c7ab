#pragma once
// Archivist's window: the source library (upper row) and the target library (lower row), each
// as a folder tree and the thumbnails of the selected folder. Dragging a folder or a drawing
// moves it within one library or copies it into the other.
#include <functional>
#include <memory>
#include <string>

#include <wx/splitter.h>
#include <wx/wx.h>

#include <winapi/Profile.h>

#include "LibraryViews.h"

namespace archivist {

inline constexpr const char* kTitle = "卢摩拉图库备份工具";

using profilelib::LibraryPanel;

class CLibThumbList;

// Archivist's folder tree. A folder below the built-in roots can be dragged: the dialog moves it
// within its library or copies it into the other. What a selected folder shows is left to the
// kind of tree.
class CLibFolderTree : public profilelib::CLibDirTreeView {
 public:
  explicit CLibFolderTree(wxWindow* parent);
  // The top folders of the library, and the children of one folder, read into the tree (the
  // library views' loaders, which the toolkit's manager shares).
  void LoadRootFolders(CADOEXDatabase& db) { LoadRootDirectories(db); }
  void LoadChildFolders(CADOEXDatabase& db, const wxTreeItemId& item) { LoadChildDirectories(db, item); }
  // Hears the tree a drag starts from.
  std::function<void(wxWindow* from)> startDrag;

 protected:
  virtual void OnFolderSelected(int folder) = 0;
};

// The tree of either library: its selected folder shows in the list it is linked with.
class CLinkedFolderTree : public CLibFolderTree {
 public:
  using CLibFolderTree::CLibFolderTree;
  void Link(CLibThumbList* list) { linked_ = list; }

 private:
  void OnFolderSelected(int folder) override;

  CLibThumbList* linked_ = nullptr;
};

// Archivist's thumbnail list: a drawing can be dragged to another folder or library, and after a
// move into the other library its entry leaves the list.
class CLibThumbList : public profilelib::CSldThumbListView {
 public:
  explicit CLibThumbList(wxWindow* parent);
  // Hears the list a drag starts from.
  std::function<void(wxWindow* from)> startDrag;
  // The entry goes from the view only; its drawing stays in the library.
  void RemoveEntry(long index) { DeleteItem(index); }
};

// The list of either library, linked back to its tree: a drawing dropped on the list goes into
// the folder selected in that tree.
class CProfileThumbList : public CLibThumbList {
 public:
  CProfileThumbList(wxWindow* parent, CLinkedFolderTree* tree) : CLibThumbList(parent), tree_(tree) { tree->Link(this); }
  CLinkedFolderTree* LinkedTree() const { return tree_; }

 private:
  CLinkedFolderTree* tree_;
};

// The top folder above (or equal to) a folder of the panel's library: its IID, -1 for none; and
// whether that top folder is the profile root (IID 1).
int GetRootIID(LibraryPanel& panel, int folder);
bool IsUnderProfileRoot(LibraryPanel& panel, int folder);

// The program's own icon, the window's large and small icon.
wxIcon ProgramIcon();

class CArchivistDlg;

// The drag of a folder or a drawing out of either library's views, which the dialog carries out.
class CLibDropTarget : public profilelib::DragGesture {
 public:
  explicit CLibDropTarget(CArchivistDlg& dialog) : dialog_(dialog) {}
  void StartFrom(wxWindow* from);

 private:
  CArchivistDlg& dialog_;
};

class CArchivistDlg : public wxDialog {
 public:
  // |profile| remembers the splitter positions between runs.
  CArchivistDlg(wxWindow* parent, winapi::Profile profile);
  ~CArchivistDlg() override;

  LibraryPanel& Source() { return *source_; }
  LibraryPanel& Target() { return *target_; }

  // What the buttons do once a file is chosen; false (reported) when the file cannot be used.
  bool OpenSourceLibrary(const std::string& path);
  bool OpenTargetLibrary(const std::string& path);
  bool CreateEmptyTargetLibrary(const std::string& path);

  // Where messages go (|error|: a failure, shown with the error icon), and the yes/no question
  // before a delete (boxes unless a test answers).
  std::function<void(const std::string& text, bool error)> message;
  std::function<bool(const std::string&)> confirm;
  // The three buttons' file question: a save or an open of an existing file, its title, its
  // filter and the folder it starts in; false when the user cancels. The file dialog unless a
  // test answers.
  struct FileQuestion {
    bool save = false;
    std::string title, filter, folder;
  };
  std::function<bool(const FileQuestion&, std::string& path)> askFile;
  // The about box ("关于(&A)..." at the lower left): a box unless a test looks.
  std::function<void(const std::string&)> about;
  static constexpr const char* kAboutText = "卢摩拉图库备份工具 1.0 版";

  // A drag that started in |from| (a tree or a list) and ended over the screen point: a move
  // within one library, a copy into the other (with |move|, Shift held, a copied drawing leaves
  // the source list).
  void Drop(wxWindow* from, const wxPoint& screen, bool move = false);
  // Whether a drop there would be carried out (the drag's cursor shows it).
  bool Accepts(wxWindow* from, const wxPoint& screen);
  const CLibDropTarget& Drag() const { return drag_; }

 private:
  void Tell(const std::string& text) {
    if (message) message(text, false);
  }
  void Fail(const std::string& text) {
    if (message) message(text, true);
  }
  bool Carry(wxWindow* from, const wxPoint& screen, bool move, bool onlyCheck);
  bool CopyDrawingToFolder(LibraryPanel& src, LibraryPanel& dst, long entry, int targetFolder, bool move);
  // Asks for a file starting in the folder of the library last opened (the home folder before).
  bool Ask(bool save, const char* title, const char* filter, std::string& path);
  LibraryPanel* PanelOf(wxWindow* w, bool& isTree);

  std::unique_ptr<LibraryPanel> source_, target_;
  CLibDropTarget drag_{*this};
  wxButton* openSource_;
  wxButton* openTarget_;
  wxButton* createTarget_;
  winapi::Profile profile_;
  std::string folder_;
  wxSplitterWindow* rows_;
  wxSplitterWindow* upper_;
  wxSplitterWindow* lower_;

 public:
  // 确定: keeps the positions of the splitter bars for the next start, then closes.
  void SavePositions();
};

}  // namespace archivist
