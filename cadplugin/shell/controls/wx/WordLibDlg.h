#pragma once
// The word library dialog: word categories in a tree under one root, the words of a category in
// a list. The tree and list mirror the headless WordLibrary.
#include <vector>

#include <wx/dialog.h>
#include <wx/treectrl.h>

#include "WordLibrary.h"

class wxListCtrl;
class wxListEvent;
class wxMenu;

namespace linewright::controls {

class CWordLibDlg : public wxDialog {
 public:
  enum { kTree = 201, kList = 202 };
  explicit CWordLibDlg(wxWindow* parent);
  ~CWordLibDlg() override;
  wxTreeCtrl* Tree() const { return m_tree; }
  wxListCtrl* List() const { return m_list; }
  const WordLibrary& Model() const { return m_model; }
  wxTreeItemId ItemOf(int index) const { return index >= 0 && index < int(m_ids.size()) ? m_ids[index] : wxTreeItemId(); }
  // The context menu as it would pop up for the current selection (made on first use).
  wxMenu* ContextMenu();
  // The menu's commands as wx numbers them (wx takes ids below 0x7FFF only).
  static int MenuId(WordLibrary::Command c) { return wxID_HIGHEST + 1 + (c - WordLibrary::kAddCategory); }
  // What the menu's commands and a double click do.
  void Command(WordLibrary::Command c);
  void DoubleClick(const wxTreeItemId& item);

 private:
  void OnAddCategory(wxCommandEvent&) { Command(WordLibrary::kAddCategory); }
  void OnEditCategory(wxCommandEvent&) { Command(WordLibrary::kEditCategory); }
  void OnTreeRClick(wxTreeEvent& e);
  void OnTreeSelChanged(wxTreeEvent& e);
  void OnTreeDblClk(wxTreeEvent& e);
  void OnTreeBeginLabelEdit(wxTreeEvent& e);
  void OnTreeEndLabelEdit(wxTreeEvent& e);
  void OnListItemChanged(wxListEvent& e);
  int IndexOf(const wxTreeItemId& item) const;
  void StartEdit();
  WordLibrary m_model;
  wxTreeCtrl* m_tree = nullptr;
  wxListCtrl* m_list = nullptr;
  wxMenu* m_menu = nullptr;
  std::vector<wxTreeItemId> m_ids;
};

}  // namespace linewright::controls
