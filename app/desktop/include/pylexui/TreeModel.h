#pragma once
// The tree of a pane as a model: items with a text, an image, a non-owning object pointer, an
// expanded flag and a three-state check box, one selected item, and the change notifications a
// tree window redraws from. The check-box rules keep parents and children consistent; the
// drag-and-drop rules move wall structures and check points among their siblings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CbObject;

namespace pylex {

// Check-box states (the item's state image): none, unchecked, partly checked, checked.
enum CheckState : int { kNoCheck = 0, kUnchecked = 1, kPartial = 2, kChecked = 3 };

struct CXTreeItem {
  std::string text;
  int image = -1;
  CbObject* data = nullptr;  // never owned
  bool expanded = false;
  bool hasChildren = false;  // the children flag a copied item carries
  int check = kNoCheck;
  CXTreeItem* parent = nullptr;
  std::vector<std::unique_ptr<CXTreeItem>> children;

  int IndexInParent() const;
};

class CXTreeModel {
 public:
  CXTreeModel() = default;
  CXTreeModel(const CXTreeModel&) = delete;
  CXTreeModel& operator=(const CXTreeModel&) = delete;

  // Insertion under |parent| (null: the top level) as first, last, or right after |after|.
  CXTreeItem* AppendItem(CXTreeItem* parent, const std::string& text, CbObject* data = nullptr, int image = -1);
  CXTreeItem* InsertFirst(CXTreeItem* parent, const std::string& text, CbObject* data = nullptr, int image = -1);
  CXTreeItem* InsertAfter(CXTreeItem* parent, CXTreeItem* after, const std::string& text, CbObject* data = nullptr,
                          int image = -1);
  // Removes the item with its children; a selected item among them leaves no selection.
  void DeleteItem(CXTreeItem* item);
  void DeleteChildItems(CXTreeItem* item);
  void DeleteAllItems();

  const std::vector<std::unique_ptr<CXTreeItem>>& Roots() const { return roots_; }
  CXTreeItem* GetRootItem() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  std::vector<std::unique_ptr<CXTreeItem>>& ChildrenOf(CXTreeItem* parent) {
    return parent ? parent->children : roots_;
  }
  // The item carrying the object, searched depth first; null when none.
  CXTreeItem* FindItem(const CbObject* data) const;

  CXTreeItem* GetSelectedItem() const { return selected_; }
  // Selects the item and, when the selection moved, tells onSelChanged.
  void SelectItem(CXTreeItem* item);
  void Expand(CXTreeItem* item);

  // Check boxes: a click on an item's box or the space key on the selected item. Toggling sets
  // checked unless the item is checked, and carries the state down and up. An item without a
  // box stays as it is.
  void ToggleCheck(CXTreeItem* item);
  void SetCheck(CXTreeItem* item, int state);
  void SetDescendantsCheck(CXTreeItem* item, int state);
  void UpdateAncestorsCheck(CXTreeItem* item, int state);

  std::function<void(CXTreeItem*)> onSelChanged;
  // Anything in the tree changed (items, texts, expansion, checks); views redraw.
  std::function<void()> onChanged;
  void Changed() {
    if (onChanged) onChanged();
  }

 private:
  CXTreeItem* Insert(CXTreeItem* parent, std::size_t at, const std::string& text, CbObject* data, int image);
  std::vector<std::unique_ptr<CXTreeItem>> roots_;
  CXTreeItem* selected_ = nullptr;
};

// Dragging: design-check objects cannot be dragged at all.
bool CanStartDrag(const CXTreeItem* item);
// A check point moves to the front of its own structure or behind a sibling check point; a
// wall structure to the front of the project or behind a sibling structure; nothing else.
bool CheckTreeMove(const CXTreeItem* dragged, const CXTreeItem* drop);
// Moves the kernel object and the item (with copies of its children, expanded) to the drop
// place, marks the project modified and answers the new item; null (nothing changed) when the
// move is refused.
CXTreeItem* DropTreeItem(CXTreeModel& tree, CXTreeItem* dragged, CXTreeItem* drop);

// The drop side of a drag among the items of a tree. Where the current drag started is one value
// shared by all drag trees, so that a drop lands only in the tree the item came from.
class CTreeDropTarget {
 public:
  // A drag of |item| starts in |tree|; false (no drag) for an item that cannot be dragged.
  static bool StartDrag(CXTreeModel& tree, CXTreeItem* item);
  // Drops the dragged item on |drop| of |target|: the item in its new place, or null when the
  // drop is refused. The drag is over either way.
  CXTreeItem* OnDrop(CXTreeModel& target, CXTreeItem* drop);
  CXTreeItem* NewItem() const { return newItem_; }

 private:
  static inline CXTreeModel* source_ = nullptr;
  static inline CXTreeItem* dragged_ = nullptr;
  CXTreeItem* newItem_ = nullptr;
};

}  // namespace pylex
