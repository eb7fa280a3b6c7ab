#pragma once
// The project tree pane "工程控制" without its window: the project, its wall structures, their
// check points and the design-check objects each check point calculates, and the commands that
// add and delete structures and check points. The tree never owns the kernel objects.
#include <functional>
#include <string>

#include "pylexui/TreeModel.h"

class CXRuntimeClass;
class QUNInfoBase;
class QUNWallCheck;
class QUNWallContext;
class QUNWallStruct;

namespace pylex {

enum TreeCommand : int {
  kCmdAddStruct = 32832,
  kCmdDeleteStruct = 32833,
  kCmdAddCheck = 32834,
  kCmdDeleteCheck = 32835,
};

inline constexpr const char* kNewStructName = "[产品结构]";
inline constexpr const char* kNewCheckName = "[强度计算信息]";
inline constexpr const char* kConfirmDelete = "确定删除吗?";

class CWorkSpaceBar {
 public:
  explicit CWorkSpaceBar(CXTreeModel& tree) : tree_(tree) {}

  // Rebuilds the tree; a null project leaves it empty. The root ends expanded and selected.
  void LoadProjectTree(QUNWallContext* project);
  // Appends a structure with its check points and their objects; neither expands nor selects.
  CXTreeItem* InsertStructItem(CXTreeItem* parent, QUNWallStruct* wallStruct);
  // Brings the object items under a check point in line with its calculation flags.
  void UpdateCheckItems(CXTreeItem* checkItem, QUNWallCheck* check);
  void UpdateClassItem(CXTreeItem* checkItem, const CXRuntimeClass* cls, const std::string& name, bool calculated);
  // The item of the object of that class and name, adding object and item when needed; null
  // when the class makes no object on the check point.
  CXTreeItem* InsertObjectItem(QUNWallCheck* check, const CXRuntimeClass* cls, const std::string& name,
                               CXTreeItem* checkItem);
  // True with |found| when the object has an item under |parent|; otherwise false with |after|
  // the item the object's item belongs behind (unchanged, the first position, when it belongs
  // in front of all).
  bool FindObjectSlot(CXTreeItem* parent, QUNInfoBase* object, CXTreeItem*& after, CXTreeItem*& found);
  void DeleteChildItems(CXTreeItem* item) { tree_.DeleteChildItems(item); }

  bool IsCommandEnabled(int id) const;
  // Runs an enabled command; false when it was not enabled or the user cancelled.
  bool OnCommand(int id);

  CXTreeModel& Tree() { return tree_; }

  // The main frame's services: whether a view is active, and marking the document modified.
  std::function<bool()> hasActiveView = [] { return true; };
  std::function<void()> onModified;
  // Before a command or a drop changes the project (the report worker stops first).
  std::function<void()> beforeChange;
  // The class icon of an object (-1: none).
  std::function<int(const CbObject*)> imageOf = [](const CbObject*) { return -1; };

 private:
  CXTreeItem* Up(CXTreeItem* item, const CXRuntimeClass* cls) const;
  void Modified() {
    if (onModified) onModified();
  }
  CXTreeModel& tree_;
};

}  // namespace pylex
