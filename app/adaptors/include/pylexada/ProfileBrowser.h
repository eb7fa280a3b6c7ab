#pragma once
// The profile and sketch library browser without a window: the folder tree, the entries of a
// folder with their slides, the section values of the selected profile, the two splitters of its
// panes, and the choice it returns.
#include "pylexada/DialogSplitter.h"
#include "pylexada/Dialogs.h"
#include "pylexada/LibDirTree.h"
#include "pylexada/SldThumbList.h"

#include <array>
#include <string>
#include <vector>

class CADOEXDatabase;
namespace winapi {
class Profile;
}

namespace pylex::adaptors {

class CProfileSecectDlg {
 public:
  // Mode 1 chooses a profile, 0 a sketch. The library may be null (nothing to browse).
  CProfileSecectDlg(int mode, CADOEXDatabase* library);
  static constexpr const char* kSectionError = CSldThumbList::kSectionError;
  // Where the dialog's position and size are kept.
  static constexpr const char* kPlacementSection = "ZQ_PROFILESELECTDLG";
  static constexpr int kOuterSplitterId = 0xE900, kInnerSplitterId = 0xE901;
  // The program's settings the splitters and the placement are kept in; none: nothing is kept.
  static winapi::Profile*& SettingsProfile();

  // The dialog opens: the profile library becomes the drawing database in use, the splitters
  // take their stored positions and the tree its roots.
  void OnInitDialog();
  CLibDirTreeCtrl& Tree() { return tree_; }
  CSldThumbList& List() { return list_; }
  CDialogSplitterWnd& Outer() { return outer_; }
  CDialogSplitterWnd& Inner() { return inner_; }
  // The dialog's position and size from the last run; false when none is stored.
  bool RestorePlacement(int& x, int& y, int& width, int& height) const;
  void SavePlacement(int x, int y, int width, int height) const;

  // Filled by the caller before the dialog opens, read after OK.
  ProSldSelection m_selection;

  int Mode() const { return mode_; }
  std::string Title() const { return mode_ == 1 ? "型材选择" : "示意图选择"; }
  bool HasClearButton() const { return mode_ == 0; }

  // The root folders the mode offers, and a folder's subfolders (deleted ones never).
  std::vector<LibFolder> Roots() const;
  std::vector<LibFolder> Children(int folderId) const;
  // The folders from a root down to the one holding the selection's entry; empty when the
  // entry or one of its folders is gone.
  std::vector<int> CurrentPath() const;

  // Lists a folder's entries by name; the selection's entry, when listed, becomes selected.
  void LoadFolder(int folderId);
  int Folder() const { return list_.Folder(); }
  const std::vector<LibItem>& Items() const { return list_.Items(); }
  // Selecting an entry (-1 none) shows its section values; selecting none keeps the last text.
  void SelectItem(int index);
  int SelectedItem() const { return selected_; }
  const std::string& InfoText() const { return info_; }

  // An entry without a slide cannot be chosen.
  bool CanOK() const;
  // Takes the selected entry into the selection and keeps the splitter positions; false
  // (nothing taken) when it cannot.
  bool OnOK();
  // Sketch mode's "清除退出": no entry.
  void OnClear();

 private:
  int mode_;
  CADOEXDatabase* library_;
  CLibDirTreeCtrl tree_;
  CSldThumbList list_;
  CDialogSplitterWnd outer_, inner_;
  int selected_ = -1;
  std::string info_;
};

}  // namespace pylex::adaptors
