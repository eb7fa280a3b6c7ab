/*
 * Keeps the project tree in step with the calculation model: the project at the root, its wall
 * structures below it, their check points below those, and under a check point the objects its
 * calculation record marks as present. Loading walks down from the project, while UpdateCheckItems
 * brings the children of one check point up to date and works on a new or an existing item. Tree
 * items carry plain pointers to model objects, so the order of selecting, deleting and removing
 * matters. The commands change model and tree together and end with Modified().
 */
#include "pylexui/ProjectTree.h"

#include <calccore/QUNInfoBase.h>
#include <calccore/QUNSchema.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <pylex/Messages.h>
#include <toolbase/Debug.h>

namespace pylex {

void CWorkSpaceBar::LoadProjectTree(QUNWallContext* project) {
  tree_.DeleteAllItems();
  // With a null project the tree stays empty and nothing is selected.
  if (!project) return;
  CXTreeItem* root = tree_.AppendItem(nullptr, project->GetName(), project, imageOf(project));
  for (QUNWallStruct* s = project->GetFirstQUNWallStruct(); s; s = project->GetNextQUNWallStruct(s))
    InsertStructItem(root, s);
  tree_.Expand(root);
  tree_.SelectItem(root);
}

CXTreeItem* CWorkSpaceBar::InsertStructItem(CXTreeItem* parent, QUNWallStruct* wallStruct) {
  if (!wallStruct) return nullptr;
  CXTreeItem* item = tree_.AppendItem(parent, wallStruct->GetName(), wallStruct, imageOf(wallStruct));
  for (QUNWallCheck* c = wallStruct->GetFirstQUNWallCheck(); c; c = wallStruct->GetNextQUNWallCheck(c)) {
    CXTreeItem* checkItem = tree_.AppendItem(item, c->GetName(), c, imageOf(c));
    UpdateCheckItems(checkItem, c);
  }
  return item;
}

void CWorkSpaceBar::UpdateCheckItems(CXTreeItem* checkItem, QUNWallCheck* check) {
  if (!checkItem || !check) return;
  QUNSchemaCalcInfo* info = check->GetQUNSchemaCalcInfo();
  QUNWallStruct* s = check->GetQUNWallStruct();
  QUNSchemaBase* schema = s ? s->GetQUNSchemaBase() : nullptr;
  if (!info || !schema) return;
  const auto& classes = schema->GetClassSequence();
  const auto& names = schema->GetClassnameSequence();
  // The sequences count from 1, and a class without a name at its position gets the empty name:
  // with three classes and two names, the third is looked up and shown under "".
  for (int i = 1; i <= classes.Length(); ++i) {
    const std::string name = i <= names.Length() ? names.Value(i) : std::string();
    UpdateClassItem(checkItem, classes.Value(i), name, info->GetHasClass(classes.Value(i), name));
  }
}

// Makes the tree agree with one class and name of the schema: a calculated one gets its item, one
// that isn't calculated loses it. An object already shown isn't added twice, because
// InsertObjectItem looks for it first.
void CWorkSpaceBar::UpdateClassItem(CXTreeItem* checkItem, const CXRuntimeClass* cls, const std::string& name,
                                    bool calculated) {
  if (calculated) {
    InsertObjectItem(QUNWallCheck::Cast(checkItem->data), cls, name, checkItem);
    return;
  }
  for (auto& child : checkItem->children) {
    if (!child->data || !child->data->IsKindOf(cls)) continue;
    auto* info = QUNInfoBase::Cast(child->data);
    // A child of the class that is no QUNInfoBase has no name to compare, so the class alone
    // decides.
    if (!info || info->GetName() == name) {
      tree_.DeleteItem(child.get());  // only the item: the object keeps its data in the check point
      // The deletion changed the list being looped over, so the loop must end here; one call
      // removes at most one item.
      return;
    }
  }
}

CXTreeItem* CWorkSpaceBar::InsertObjectItem(QUNWallCheck* check, const CXRuntimeClass* cls, const std::string& name,
                                            CXTreeItem* checkItem) {
  if (!check || !cls) return nullptr;
  QUNInfoBase* object = check->GetTheObject(cls, name);
  QZUtil::Debug::log(cls->GetClassName(), 1, __FILE__, __LINE__);
  // An object is made only when the check point has none for this class and name.
  if (!object)
    object = QUNInfoBase::Cast(name.empty() ? cls->CreateObject(check) : cls->CreateObject(check, name.c_str()));
  // A class that makes no object on a check point has nothing to show.
  if (!object) return nullptr;
  CXTreeItem* after = nullptr;
  CXTreeItem* found = nullptr;
  // If the object has no item yet, after names the child to follow, and null means the first
  // place.
  if (FindObjectSlot(checkItem, object, after, found)) return found;
  CXTreeItem* item = after ? tree_.InsertAfter(checkItem, after, object->GetDesc(), object, imageOf(object))
                           : tree_.InsertFirst(checkItem, object->GetDesc(), object, imageOf(object));
  tree_.Expand(checkItem);
  return item;
}

namespace {

// Position of the object's class in its schema, reached through its check point and wall
// structure. The result is 0 when a link of that chain is missing, so such an object sorts ahead
// of classes with a positive index.
int SchemaIndex(const CbObject* object) {
  const auto* info = QUNInfoBase::Cast(const_cast<CbObject*>(object));
  QUNWallCheck* check = info ? info->GetQUNWallCheck() : nullptr;
  QUNWallStruct* s = check ? check->GetQUNWallStruct() : nullptr;
  QUNSchemaBase* schema = s ? s->GetQUNSchemaBase() : nullptr;
  return schema ? schema->GetInternalIndex(object->IsA()) : 0;
}

}  // namespace

// Looks for the object among the children and, on the way, for the place that keeps them in schema
// order. With children of index 1, 3, 3 and 5, a new object of index 3 lands after the second 3;
// one of index 0 leaves after untouched. Stopping at the first greater index relies on the
// children being sorted already, so new items must go in through this search.
bool CWorkSpaceBar::FindObjectSlot(CXTreeItem* parent, QUNInfoBase* object, CXTreeItem*& after, CXTreeItem*& found) {
  if (!parent || parent->children.empty()) return false;
  const int index = SchemaIndex(object);
  for (auto& child : parent->children) {
    if (child->data == object) {
      found = child.get();
      return true;
    }
    if (child->data && SchemaIndex(child->data) > index) return false;
    after = child.get();
  }
  return false;
}

// The search starts with the item itself, so a selected structure is its own answer.
CXTreeItem* CWorkSpaceBar::Up(CXTreeItem* item, const CXRuntimeClass* cls) const {
  for (; item; item = item->parent)
    if (item->data && item->data->IsKindOf(cls)) return item;
  return nullptr;
}

bool CWorkSpaceBar::IsCommandEnabled(int id) const {
  const CXTreeItem* sel = tree_.GetSelectedItem();
  const CbObject* o = sel ? sel->data : nullptr;
  switch (id) {
    case kCmdAddStruct: return sel != nullptr;
    case kCmdDeleteStruct: return o && o->IsKindOf(QUNWallStruct::Desc());
    case kCmdAddCheck:
      // The project itself is ruled out: a check point needs a structure at or above the
      // selection, and the project has none.
      return hasActiveView() && o && o->IsKindOf(QUNWallContextObject::Desc()) &&
             !o->IsKindOf(QUNWallContext::Desc());
    case kCmdDeleteCheck: return o && o->IsKindOf(QUNWallCheck::Desc());
    default: return false;
  }
}

bool CWorkSpaceBar::OnCommand(int id) {
  if (!IsCommandEnabled(id)) return false;
  // Called ahead of the delete question too, so it has run even when the user then cancels.
  if (beforeChange) beforeChange();
  CXTreeItem* sel = tree_.GetSelectedItem();
  switch (id) {
    case kCmdAddStruct: {
      CXTreeItem* root = Up(sel, QUNWallContext::Desc());
      if (!root) return false;
      auto* s = new QUNWallStruct(QUNWallContext::Cast(root->data), kNewStructName);
      CXTreeItem* item = tree_.AppendItem(root, s->GetName(), s, imageOf(s));
      tree_.SelectItem(item);
      Modified();
      return true;
    }
    case kCmdAddCheck: {
      CXTreeItem* structItem = Up(sel, QUNWallStruct::Desc());
      if (!structItem) return false;
      auto* c = new QUNWallCheck(QUNWallStruct::Cast(structItem->data), kNewCheckName);
      CXTreeItem* item = tree_.AppendItem(structItem, c->GetName(), c, imageOf(c));
      // A new check point fills its children by the same rule as a loaded one.
      UpdateCheckItems(item, c);
      tree_.SelectItem(item);
      Modified();
      return true;
    }
    case kCmdDeleteStruct:
    case kCmdDeleteCheck: {
      if (ShowMessage(kConfirmDelete, kMbOkCancel | kMbIconQuestion) != kIdOk) return false;
      // Taken while sel is still the selection; the selection moves to the parent before the
      // object is deleted.
      CbObject* object = sel->data;
      // The property pane and the view follow the parent before anything goes.
      tree_.SelectItem(sel->parent);
      delete object;
      tree_.DeleteItem(sel);
      Modified();
      return true;
    }
    default: return false;
  }
}

}  // namespace pylex
