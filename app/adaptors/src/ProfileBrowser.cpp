/*
 * Drives the dialog that picks a library entry: folders come from the tree, a folder's entries
 * from the list, and the result is kept in m_selection. Mode 1 browses profiles and shows their
 * section values; any other mode browses sketches. LoadFolder must fill the list before SelectItem
 * can pick from it, and only OnOK and OnClear here change m_selection, so browsing alone leaves
 * the earlier choice intact. Window layout is kept only when SettingsProfile has been set.
 */
#include "pylexada/ProfileBrowser.h"

#include <sketchlib/ADO.h>
#include <winapi/Profile.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace pylex::adaptors {

// ---- the browser ----------------------------------------------------------------------------

CProfileSecectDlg::CProfileSecectDlg(int mode, CADOEXDatabase* library)
    : mode_(mode), library_(library), tree_(library), list_(library) {
  outer_.CreateStatic(1, 2, CDialogSplitterWnd::kNone, kOuterSplitterId);
  inner_.CreateStatic(2, 1, CDialogSplitterWnd::kSecondRow, kInnerSplitterId);
}

// Returns a reference to the pointer so that the host can assign it; until then it is null and
// every reader skips the settings.
winapi::Profile*& CProfileSecectDlg::SettingsProfile() {
  static winapi::Profile* profile = nullptr;
  return profile;
}

void CProfileSecectDlg::OnInitDialog() {
  if (g_pDwgDataBase && g_pDwgDataBase->IsOpen()) g_pCurrentDwgDatabase = g_pDwgDataBase;
  if (winapi::Profile* p = SettingsProfile()) {
    inner_.RestorePositions(*p);
    outer_.RestorePositions(*p);
  }
  tree_.Reset(mode_ == 1 ? 1 : 2);
}

bool CProfileSecectDlg::RestorePlacement(int& x, int& y, int& width, int& height) const {
  const winapi::Profile* p = SettingsProfile();
  // A width of 0 is the default for a missing entry, so it stands for "nothing saved". If only the
  // height is invalid, false is returned after the outputs were written, so ignore them on false.
  if (!p || p->getInt(kPlacementSection, "Width", 0) <= 0) return false;
  x = p->getInt(kPlacementSection, "X", 0);
  y = p->getInt(kPlacementSection, "Y", 0);
  width = p->getInt(kPlacementSection, "Width", 0);
  height = p->getInt(kPlacementSection, "Height", 0);
  return height > 0;
}

void CProfileSecectDlg::SavePlacement(int x, int y, int width, int height) const {
  winapi::Profile* p = SettingsProfile();
  if (!p) return;
  p->writeInt(kPlacementSection, "X", x);
  p->writeInt(kPlacementSection, "Y", y);
  p->writeInt(kPlacementSection, "Width", width);
  p->writeInt(kPlacementSection, "Height", height);
}

std::vector<LibFolder> CProfileSecectDlg::Roots() const {
  // A separate tree is filled, so the state of the dialog's own tree is not disturbed.
  CLibDirTreeCtrl tree(library_);
  tree.Reset(mode_ == 1 ? 1 : 2);
  std::vector<LibFolder> out;
  for (const auto& r : tree.Roots()) out.push_back({r->record.id, r->text});
  return out;
}

std::vector<LibFolder> CProfileSecectDlg::Children(int folderId) const {
  return CLibDirTreeCtrl::ReadFolders(
      library_, "Select * From 图库目录表 Where ISDEL = 0 AND TYPE=1 AND PARENTIID = ? ORDER BY IID", folderId, true);
}

// Gives the folder ids from the root down to the folder of the selected entry. For an entry in
// folder 12, under 5, under the top level 0, the walk collects 12, 5, 0; reversing it and dropping
// the leading 0 leaves 5, 12.
std::vector<int> CProfileSecectDlg::CurrentPath() const {
  std::vector<int> path;
  if (!library_ || m_selection.id <= 0) return path;
  try {
    CADOEXRecordset rs(library_);
    rs.Open("Select A.IID,A.名称,A.目录ID,B.PARENTIID From 图库数据表 as A,图库目录表 as B Where A.IID = ? And "
            "A.ISDEL = 0 And B.ISDEL = 0 And A.目录ID = B.IID And B.TYPE=1",
            {CADOValue(m_selection.id)});
    if (rs.IsEOF()) return path;
    int folder = 0, parent = 0;
    rs.GetFieldValue("目录ID", folder);
    rs.GetFieldValue("PARENTIID", parent);
    path = {folder, parent};
    // A damaged library whose folders form a ring would otherwise be walked for ever.
    std::set<int> seen{folder};
    while (path.back() > 0 && seen.insert(path.back()).second) {
      CADOEXRecordset up(library_);
      up.Open("Select PARENTIID From 图库目录表 Where IID = ? And TYPE=1", {CADOValue(path.back())});
      if (up.IsEOF()) break;
      up.GetFieldValue("PARENTIID", parent);
      path.push_back(parent);
    }
  } catch (const std::exception&) {
    // The path collected so far is walked.
  }
  std::reverse(path.begin(), path.end());
  if (!path.empty() && path.front() == 0) path.erase(path.begin());
  return path;
}

void CProfileSecectDlg::LoadFolder(int folderId) {
  list_.LoadFolder(folderId);
  // The list changes its folder id only after a complete read, which makes the id a test of
  // success.
  if (list_.Folder() != folderId) return;  // a database error: the list keeps what it showed
  selected_ = -1;
  // Marks the remembered entry again when this folder contains it; an id of 0 or less means there
  // is none.
  for (std::size_t i = 0; i < Items().size(); ++i)
    if (m_selection.id > 0 && Items()[i].id == m_selection.id) SelectItem(static_cast<int>(i));
}

void CProfileSecectDlg::SelectItem(int index) {
  if (index < 0 || index >= static_cast<int>(Items().size())) {
    selected_ = -1;
    return;
  }
  selected_ = index;
  // A sketch has no section values: the pane stays as it was rather than showing an error.
  if (mode_ == 1) info_ = list_.ShowSectionInfo(index);
}

// GetItemRecord gives null both for no selection (-1) and for an entry with an empty drawing, so
// neither can be confirmed.
bool CProfileSecectDlg::CanOK() const { return list_.GetItemRecord(selected_) != nullptr; }

bool CProfileSecectDlg::OnOK() {
  if (!CanOK()) return false;
  const LibItem& item = Items()[static_cast<std::size_t>(selected_)];
  m_selection.id = item.id;
  m_selection.desc = item.name;
  if (winapi::Profile* p = SettingsProfile()) {
    outer_.SavePositions(*p);
    inner_.SavePositions(*p);
  }
  return true;
}

void CProfileSecectDlg::OnClear() {
  // Id 0 makes LoadFolder and CurrentPath treat the dialog as having no selection.
  m_selection.id = 0;
  m_selection.desc = mode_ == 1 ? "未定义型材" : "示意图";
}

}  // namespace pylex::adaptors
