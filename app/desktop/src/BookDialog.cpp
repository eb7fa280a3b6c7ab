/*
 * Lets the user pick which checks go into a calculation book and with which output options. The
 * constructor loads the saved options and builds a tree of project, structures and checks, with
 * every item ticked. The setters and the public option fields change that state, and IsOkEnabled
 * tells whether it can be accepted. OnOK then saves the options and gathers the ticked checks in
 * output_.
 */
#include "pylexui/BookDialog.h"

#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <pylexada/IconList.h>
#include <pylex/Settings.h>

namespace pylex {

CDocTypeControlDlg::CDocTypeControlDlg(Settings& settings, QUNWallContext* project,
                                       const std::filesystem::path& projectFile,
                                       const std::filesystem::path& programFolder)
    : settings_(settings) {
  const OutputSettings saved = LoadOutputSettings(settings, projectFile, programFolder);
  projectFile_ = saved.projectFile;
  docType = saved.docType;
  outputControl = saved.outputControl;
  refreshToc = saved.refreshToc;
  // A saved choice that is disabled or outside 0 to 2 falls back to 0.
  outputChoice_ = IsChoiceEnabled(saved.outputChoice) && saved.outputChoice >= 0 && saved.outputChoice <= 2
                      ? saved.outputChoice
                      : 0;
  SetFolder(saved.folder);
  // Without a project the tree stays empty, so IsOkEnabled finds no root and OnOK refuses.
  if (!project) return;
  auto image = [](const CbObject* o) { return adaptors::AdaptorIcons().FindImage(o); };
  CXTreeItem* root = tree_.AppendItem(nullptr, project->GetName(), project, image(project));
  root->check = kChecked;
  for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s; s = project->GetNextQUNWallStruct(s)) {
    CXTreeItem* si = tree_.AppendItem(root, s->GetName(), s, image(s));
    si->check = kChecked;
    for (QUNWallCheck* c = s->GetFirstQUNWallCheck(); c; c = s->GetNextQUNWallCheck(c))
      tree_.AppendItem(si, c->GetName(), c, image(c))->check = kChecked;
    tree_.Expand(si);
  }
  tree_.Expand(root);
}

bool CDocTypeControlDlg::SetOutputChoice(int choice) {
  if (choice < 0 || choice > 2 || !IsChoiceEnabled(choice)) return false;
  outputChoice_ = choice;
  return true;
}

void CDocTypeControlDlg::SetFolder(const std::string& folder) {
  folder_ = folder;
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

// Only the check level counts: a ticked project or structure without a ticked check below it does
// not enable OK.
bool CDocTypeControlDlg::IsOkEnabled() const {
  if (folder_.empty()) return false;
  const CXTreeItem* root = tree_.GetRootItem();
  if (!root) return false;
  for (const auto& s : root->children)
    for (const auto& c : s->children)
      if (c->check == kChecked) return true;
  return false;
}

bool CDocTypeControlDlg::OnOK() {
  if (!IsOkEnabled()) return false;
  // Starting from an empty result keeps a second OK from listing the check points twice.
  output_ = {};
  output_.docType = docType;
  output_.outputControl = outputControl;
  output_.outputChoice = outputChoice_;
  output_.refreshToc = refreshToc;
  // SetFolder has cut trailing slashes, so "/a/b//" is kept as "/a/b" and handed on as "/a/b/".
  output_.folder = folder_ + "/";
  output_.projectFile = projectFile_;
  SaveOutputSettings(settings_, output_);
  for (const auto& s : tree_.GetRootItem()->children)
    for (const auto& c : s->children)
      if (c->check == kChecked)
        if (auto* check = QUNWallCheck::Cast(c->data)) output_.checkPoints.push_back(check);
  return true;
}

}  // namespace pylex
