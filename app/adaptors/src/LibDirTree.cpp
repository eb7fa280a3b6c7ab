/*
 * Reads the library's folder table into a tree, one level at a time. Reset empties the tree and
 * loads the roots; a node's children are queried when it is first expanded, and record.state
 * remembers that this happened. Both go through Append, which turns the rows from ReadFolders into
 * items and passes a database error to Fail, which keeps it in lastError_ and hands it to onError.
 * A rename is written to the database before the tree shows it.
 */
#include "pylexada/LibDirTree.h"

#include <sketchlib/ADO.h>
#include <toolbase/Trim.h>

namespace pylex::adaptors {

std::vector<LibFolder> CLibDirTreeCtrl::ReadFolders(CADOEXDatabase* library, const char* sql, int param, bool withParam,
                                                    std::vector<int>* canDel, std::string* error) {
  std::vector<LibFolder> out;
  // No library gives an empty list without an error, which is why LoadRoots tests library_ itself.
  if (!library) return out;
  CADOEXRecordset rs(library);
  try {
    if (withParam) rs.Open(sql, {CADOValue(param)});
    else rs.Open(sql);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      LibFolder f;
      rs.GetFieldValue("IID", f.id);
      rs.GetFieldValue("名称", f.name);
      if (canDel) {
        int c = 0;
        rs.GetFieldValue("CANDEL", c);
        canDel->push_back(c);
      }
      out.push_back(std::move(f));
    }
  } catch (const std::exception& e) {
    // The folders read so far stay.
    if (error) *error = e.what();
  }
  // If something throws after CANDEL was pushed but before the folder was, canDel is one entry
  // longer; cutting it keeps the two lists in step for Append's index.
  if (canDel) canDel->resize(out.size());
  return out;
}

void CLibDirTreeCtrl::Fail(const std::string& why) {
  lastError_ = why;
  if (onError) onError(why);
}

bool CLibDirTreeCtrl::Append(std::vector<std::unique_ptr<Item>>& to, Item* parent, const char* sql, int param,
                             bool withParam) {
  std::vector<int> canDel;
  std::string error;
  const auto folders = ReadFolders(library_, sql, param, withParam, &canDel, &error);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    auto item = std::make_unique<Item>();
    item->text = folders[i].name;
    // State 0 marks children that have not been read yet.
    item->record = {0, folders[i].id, canDel[i]};
    item->parent = parent;
    to.push_back(std::move(item));
  }
  // Items read before an error stay in the tree though the result is false.
  if (error.empty()) return true;
  Fail((parent ? "不能读取图库目录“" + parent->text + "”的子目录: " : std::string("不能读取图库的根目录: ")) + error);
  return false;
}

void CLibDirTreeCtrl::Reset(int mode) {
  roots_.clear();
  selected_ = -1;
  LoadRoots(mode);
}

bool CLibDirTreeCtrl::LoadRoots(int mode) {
  // Profile mode offers every profile root but not the drawing root (2): the library keeps its
  // thermally broken profiles under a root of their own.
  if (mode == 1)
    return Append(roots_, nullptr,
                  "Select * From 图库目录表 Where PARENTIID = 0 And ISDEL = 0 AND TYPE=1 And IID <> 2 ORDER BY IID", 0,
                  false) &&
           library_ != nullptr;
  return Append(roots_, nullptr,
                "Select * From 图库目录表 Where PARENTIID = 0 And ISDEL = 0 AND TYPE=1 And (IID = 1 OR IID=2) ORDER BY "
                "IID",
                0, false) &&
         library_ != nullptr;
}

int CLibDirTreeCtrl::LoadChildren(Item& item) {
  // Counts only what this call adds; a second call would append the same folders again, which the
  // state test in OnItemExpanding prevents.
  const std::size_t before = item.children.size();
  Append(item.children, &item, "Select * From 图库目录表 Where ISDEL = 0 AND TYPE=1 AND PARENTIID = ? ORDER BY IID",
         item.record.id, true);
  return static_cast<int>(item.children.size() - before);
}

CLibDirTreeCtrl::Item* CLibDirTreeCtrl::FindChild(Item* parent, int folderId) const {
  const auto& list = parent ? parent->children : roots_;
  for (const auto& c : list)
    if (c->record.id == folderId) return c.get();
  return nullptr;
}

void CLibDirTreeCtrl::OnItemExpanding(Item& item) {
  if (item.record.state != 0) return;
  // 2 means children were added, 1 that none were; either way the next expansion queries nothing.
  item.record.state = LoadChildren(item) > 0 ? 2 : 1;
}

void CLibDirTreeCtrl::OnSelChanged(Item* item) {
  if (!item) return;
  selected_ = item->record.id;
  if (onFolderSelected) onFolderSelected(selected_);
}

bool CLibDirTreeCtrl::OnEndLabelEdit(Item& item, const std::string& text) {
  if (!CanEditLabel(item)) return false;
  const std::string name(toolbase::Trim(text));
  if (name.empty() || name == item.text) return false;
  // The item keeps its old text if the update fails; with no library only the tree is renamed.
  if (library_ && !library_->Execute("Update 图库目录表 Set 名称 = ? Where IID = ?",
                                     {CADOValue(name), CADOValue(item.record.id)})) {
    Fail("不能把图库目录“" + item.text + "”改名为“" + name + "”: " + library_->GetLastErrorString());
    return false;
  }
  item.text = name;
  return true;
}

}  // namespace pylex::adaptors
