/*
 * Keeps the item tree of the desktop program: parents own their children, while selection, parent
 * links and found items are plain pointers that end with the item. Insertions, deletions,
 * selection and check changes go through the model, which calls Changed so that a view can follow.
 * A drag starts in CTreeDropTarget, which remembers the source; on the drop, DropTreeItem lets
 * CheckTreeMove decide, reorders the calculation objects, and then rebuilds the dragged subtree at
 * its new place before deleting the old one.
 */
#include "pylexui/TreeModel.h"

#include <calccore/QUNInfoBase.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>

#include <algorithm>

namespace pylex {

// A root item has no parent pointer and gives -1, so the result tells nothing about its place
// among the roots.
int CXTreeItem::IndexInParent() const {
  if (!parent) return -1;
  for (std::size_t i = 0; i < parent->children.size(); ++i)
    if (parent->children[i].get() == this) return static_cast<int>(i);
  return -1;
}

CXTreeItem* CXTreeModel::Insert(CXTreeItem* parent, std::size_t at, const std::string& text, CbObject* data,
                                int image) {
  auto item = std::make_unique<CXTreeItem>();
  item->text = text;
  item->data = data;
  item->image = image;
  item->parent = parent;
  auto& list = ChildrenOf(parent);
  // Taken before the move empties item. It stays valid when the list grows, because the list moves
  // the owning pointers and not the items.
  CXTreeItem* raw = item.get();
  // A position past the end is clamped and appends.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), std::move(item));
  if (parent) parent->hasChildren = true;
  Changed();
  return raw;
}

CXTreeItem* CXTreeModel::AppendItem(CXTreeItem* parent, const std::string& text, CbObject* data, int image) {
  return Insert(parent, ChildrenOf(parent).size(), text, data, image);
}

CXTreeItem* CXTreeModel::InsertFirst(CXTreeItem* parent, const std::string& text, CbObject* data, int image) {
  return Insert(parent, 0, text, data, image);
}

CXTreeItem* CXTreeModel::InsertAfter(CXTreeItem* parent, CXTreeItem* after, const std::string& text, CbObject* data,
                                     int image) {
  auto& list = ChildrenOf(parent);
  // When after is null or not a child of parent, the position stays 0 and the new item comes
  // first.
  std::size_t at = 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == after) at = i + 1;
  return Insert(parent, at, text, data, image);
}

namespace {

// Climbs the parent links from item, so an item also counts as contained in itself.
bool Contains(const CXTreeItem* root, const CXTreeItem* item) {
  for (; item; item = item->parent)
    if (item == root) return true;
  return false;
}

// Visits an item before its children, which gives the order in which a fully expanded tree reads.
template <class F>
void Walk(CXTreeItem* item, F&& f) {
  f(item);
  for (auto& c : item->children) Walk(c.get(), f);
}

}  // namespace

void CXTreeModel::DeleteItem(CXTreeItem* item) {
  if (!item) return;
  // Must come before the erase: the test climbs through items that the erase destroys, and
  // selected_ would be left dangling. onSelChanged is not called for a selection lost this way.
  if (selected_ && Contains(item, selected_)) selected_ = nullptr;
  auto& list = ChildrenOf(item->parent);
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == item; }), list.end());
  Changed();
}

void CXTreeModel::DeleteChildItems(CXTreeItem* item) {
  if (!item) return;
  // The item itself survives, so a selection on it is kept.
  if (selected_ && selected_ != item && Contains(item, selected_)) selected_ = nullptr;
  item->children.clear();
  Changed();
}

void CXTreeModel::DeleteAllItems() {
  selected_ = nullptr;
  roots_.clear();
  Changed();
}

// Gives the first match in tree order; the walk runs on to the end, and the test of found keeps
// later matches from replacing it.
CXTreeItem* CXTreeModel::FindItem(const CbObject* data) const {
  CXTreeItem* found = nullptr;
  for (const auto& r : roots_)
    Walk(r.get(), [&](CXTreeItem* i) {
      if (!found && i->data == data) found = i;
    });
  return found;
}

void CXTreeModel::SelectItem(CXTreeItem* item) {
  if (selected_ == item) return;
  selected_ = item;
  Changed();
  // Called last, so a handler already sees the new selection. Clearing the selection with null is
  // reported too.
  if (onSelChanged) onSelChanged(item);
}

void CXTreeModel::Expand(CXTreeItem* item) {
  if (!item || item->expanded) return;
  item->expanded = true;
  Changed();
}

void CXTreeModel::ToggleCheck(CXTreeItem* item) {
  if (!item || item->check == kNoCheck) return;
  // A partly checked item becomes checked, and with it everything below.
  SetCheck(item, item->check == kChecked ? kUnchecked : kChecked);
}

void CXTreeModel::SetCheck(CXTreeItem* item, int state) {
  item->check = state;
  SetDescendantsCheck(item, state);
  UpdateAncestorsCheck(item, state);
  Changed();
}

void CXTreeModel::SetDescendantsCheck(CXTreeItem* item, int state) {
  for (auto& c : item->children) {
    // Items without a check box stay without one, but the state still passes through them to their
    // children.
    if (c->check != kNoCheck) c->check = state;
    SetDescendantsCheck(c.get(), state);
  }
}

// While all siblings agree with the new state, the parent takes it and the climb goes on; at the
// first disagreement every ancestor left becomes partial. With A and B both checked, unticking A
// makes the parent partial, and unticking B as well makes it unchecked.
void CXTreeModel::UpdateAncestorsCheck(CXTreeItem* item, int state) {
  for (; item->parent; item = item->parent) {
    const bool agree = std::all_of(item->parent->children.begin(), item->parent->children.end(), [&](const auto& s) {
      return s.get() == item || s->check == kNoCheck || s->check == state;
    });
    if (!agree) {
      for (CXTreeItem* a = item->parent; a; a = a->parent)
        if (a->check != kNoCheck) a->check = kPartial;
      return;
    }
    if (item->parent->check != kNoCheck) item->parent->check = state;
  }
}

bool CanStartDrag(const CXTreeItem* item) { return item && !QUNInfoBase::Cast(item->data); }

bool CheckTreeMove(const CXTreeItem* dragged, const CXTreeItem* drop) {
  if (!drop || !dragged || !drop->data || drop == dragged || !dragged->data) return false;
  // An item moves only among its siblings: dropped on its parent it becomes the first child,
  // dropped on a sibling it comes right after it. A check point therefore cannot change its
  // structure.
  if (drop != dragged->parent && drop->parent != dragged->parent) return false;
  const CXRuntimeClass* d = drop->data->IsA();
  const CXRuntimeClass* g = dragged->data->IsA();
  const CXRuntimeClass* wallStruct = QUNWallStruct::Desc();
  const CXRuntimeClass* check = QUNWallCheck::Desc();
  return (d == wallStruct && g == check) || (d == QUNWallContext::Desc() && g == wallStruct) ||
         (d == wallStruct && g == wallStruct) || (d == check && g == check);
}

namespace {

// Copies text, object, image and hasChildren, while check and expanded states start at their
// defaults. Meeting stop ends the copying at that level, so a copy is not copied into itself.
void CopyChildren(CXTreeModel& tree, const CXTreeItem* from, CXTreeItem* to, const CXTreeItem* stop) {
  for (const auto& c : from->children) {
    if (c.get() == stop) return;
    CXTreeItem* copy = tree.AppendItem(to, c->text, c->data, c->image);
    copy->hasChildren = c->hasChildren;
    CopyChildren(tree, c.get(), copy, stop);
  }
}

}  // namespace

CXTreeItem* DropTreeItem(CXTreeModel& tree, CXTreeItem* dragged, CXTreeItem* drop) {
  if (!CheckTreeMove(dragged, drop)) return nullptr;
  CbObject* object = dragged->data;
  auto* check = QUNWallCheck::Cast(object);
  auto* wallStruct = QUNWallStruct::Cast(object);
  CXTreeItem* added = nullptr;
  if (auto* s = QUNWallStruct::Cast(drop->data); s && check) {
    s->MoveQUNWallCheckFirst(check);
    added = tree.InsertFirst(drop, dragged->text, object, dragged->image);
  } else if (s && wallStruct) {
    s->GetQUNWallContext()->MoveQUNWallStructAfter(wallStruct, s);
    added = tree.InsertAfter(drop->parent, drop, dragged->text, object, dragged->image);
  } else if (auto* p = QUNWallContext::Cast(drop->data)) {
    // wallStruct is set here, because CheckTreeMove pairs a context only with a structure.
    p->MoveQUNWallStructFirst(wallStruct);
    added = tree.InsertFirst(drop, dragged->text, object, dragged->image);
  } else if (auto* c = QUNWallCheck::Cast(drop->data)) {
    c->GetQUNWallStruct()->MoveQUNWallCheckAfter(check, c);
    added = tree.InsertAfter(drop->parent, drop, dragged->text, object, dragged->image);
  } else {
    return nullptr;
  }
  drop->hasChildren = true;
  added->hasChildren = dragged->hasChildren;
  // The copies share the objects of the old items, so this has to run before the dragged item is
  // deleted.
  CopyChildren(tree, dragged, added, added);
  added->expanded = true;
  if (auto* o = QUNWallContextObject::Cast(object))
    if (QUNWallContext* project = o->GetQUNWallContext()) project->SetModified(true);
  // Has to be read before DeleteItem, which clears a selection inside the deleted subtree.
  const bool wasSelected = tree.GetSelectedItem() == dragged;
  tree.DeleteItem(dragged);
  if (wasSelected) tree.SelectItem(added);
  return added;
}

bool CTreeDropTarget::StartDrag(CXTreeModel& tree, CXTreeItem* item) {
  // Cleared first, so a refused start leaves no earlier drag to be dropped.
  source_ = nullptr;
  dragged_ = nullptr;
  if (!CanStartDrag(item)) return false;
  source_ = &tree;
  dragged_ = item;
  return true;
}

CXTreeItem* CTreeDropTarget::OnDrop(CXTreeModel& target, CXTreeItem* drop) {
  CXTreeModel* source = source_;
  CXTreeItem* dragged = dragged_;
  // Forgotten before the move, since DropTreeItem deletes the dragged item; a second drop without
  // a new StartDrag does nothing.
  source_ = nullptr;
  dragged_ = nullptr;
  newItem_ = source == &target && dragged && drop ? DropTreeItem(target, dragged, drop) : nullptr;
  return newItem_;
}

}  // namespace pylex
