// The project tree pane, drag and drop among siblings, and the three-state check boxes, on the
// kernel's test schema (TestItem, TestItemB "乙" calculated by default; TestItem "second" not).
#include "KernelTestKit.h"

#include <pylex/GlobalWinFunc.h>
#include <pylex/Messages.h>
#include <pylexui/ProjectTree.h>


using namespace pylex;

namespace {

class ProjectTree : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    window.onMessage = [this](const std::string& text, unsigned) {
      asked.push_back(text);
      return answer;
    };
    bar.onModified = [this] { ++modified; };
    tree.onSelChanged = [this](CXTreeItem* i) { selections.push_back(i ? i->data : nullptr); };
    s1 = new QUNWallStruct(&project, "结构一");
    c1 = new QUNWallCheck(s1, "点一");
    c2 = new QUNWallCheck(s1, "点二");
    s2 = new QUNWallStruct(&project, "结构二");
    c3 = new QUNWallCheck(s2, "点三");
    bar.LoadProjectTree(&project);
  }
  std::vector<std::string> Texts(const CXTreeItem* parent) {
    std::vector<std::string> v;
    for (const auto& c : tree.ChildrenOf(const_cast<CXTreeItem*>(parent))) v.push_back(c->text);
    return v;
  }
  std::vector<CbObject*> Objects(const CXTreeItem* parent) {
    std::vector<CbObject*> v;
    for (const auto& c : parent->children) v.push_back(c->data);
    return v;
  }
  CXTreeItem* Item(const CbObject* o) { return tree.FindItem(o); }

  QUNGlobalWinFunc window{"/nonexistent"};
  WindowFuncScope scope{&window};
  std::vector<std::string> asked;
  int answer = kIdOk;
  int modified = 0;
  std::vector<CbObject*> selections;
  QUNWallContext project{"工程"};
  QUNWallStruct *s1 = nullptr, *s2 = nullptr;
  QUNWallCheck *c1 = nullptr, *c2 = nullptr, *c3 = nullptr;
  CXTreeModel tree;
  CWorkSpaceBar bar{tree};
};

TEST_F(ProjectTree, ShowsTheProjectLevelByLevel) {
  CXTreeItem* root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text, "工程");
  EXPECT_TRUE(root->expanded);
  EXPECT_EQ(tree.GetSelectedItem(), root);
  EXPECT_EQ(selections, std::vector<CbObject*>{&project});
  EXPECT_EQ(Texts(root), (std::vector<std::string>{"结构一", "结构二"}));
  EXPECT_EQ(Texts(Item(s1)), (std::vector<std::string>{"点一", "点二"}));
  // The calculated objects, in schema order, each the check point's own object.
  CXTreeItem* point = Item(c1);
  ASSERT_EQ(point->children.size(), 2u);
  EXPECT_EQ(point->children[0]->data, c1->GetTheObject(TestItem::Desc(), ""));
  EXPECT_EQ(point->children[1]->data, c1->GetTheObject(TestItemB::Desc(), "乙"));
  EXPECT_TRUE(point->expanded);

  QUNWallContext empty("空工程");
  bar.LoadProjectTree(&empty);
  EXPECT_EQ(tree.Roots().size(), 1u);
  EXPECT_TRUE(tree.GetRootItem()->children.empty());
  bar.LoadProjectTree(nullptr);
  EXPECT_TRUE(tree.Roots().empty());
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
}

TEST_F(ProjectTree, CalculationSwitchesKeepObjectsAndSchemaOrder) {
  CXTreeItem* point = Item(c1);
  QUNInfoBase* first = c1->GetTheObject(TestItem::Desc(), "");
  static_cast<TestItem*>(first)->SetValue(7.5);
  bar.UpdateClassItem(point, TestItem::Desc(), "", false);
  EXPECT_EQ(point->children.size(), 1u);
  EXPECT_EQ(c1->GetTheObject(TestItem::Desc(), ""), first);  // only the item went

  // The item comes back in front of the later class, showing the same object with its data.
  bar.UpdateClassItem(point, TestItem::Desc(), "", true);
  std::vector<CbObject*> expected{first, c1->GetTheObject(TestItemB::Desc(), "乙")};
  EXPECT_EQ(Objects(point), expected);
  EXPECT_DOUBLE_EQ(static_cast<TestItem*>(point->children[0]->data)->value, 7.5);
  // Another object of the first class goes behind the one already there; asking again for it
  // returns its item and adds nothing.
  CXTreeItem* second = bar.InsertObjectItem(c1, TestItem::Desc(), "second", point);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(point->children[1].get(), second);
  EXPECT_EQ(bar.InsertObjectItem(c1, TestItem::Desc(), "second", point), second);
  EXPECT_EQ(point->children.size(), 3u);
}

TEST_F(ProjectTree, AddingStructuresAndCheckPoints) {
  QUNWallStruct* before = project.GetLastQUNWallStruct();
  tree.SelectItem(Item(c3)->children[0].get());  // a design object deep in the tree
  EXPECT_FALSE(bar.IsCommandEnabled(kCmdDeleteStruct));
  EXPECT_FALSE(bar.IsCommandEnabled(kCmdDeleteCheck));
  ASSERT_TRUE(bar.IsCommandEnabled(kCmdAddCheck));
  ASSERT_TRUE(bar.OnCommand(kCmdAddCheck));
  QUNWallCheck* added = s2->GetLastQUNWallCheck();
  EXPECT_EQ(added->GetName(), kNewCheckName);
  EXPECT_EQ(tree.GetSelectedItem(), Item(added));
  EXPECT_EQ(Item(s2)->children.back()->data, added);
  EXPECT_EQ(Item(added)->children.size(), 2u);  // already filled

  ASSERT_TRUE(bar.OnCommand(kCmdAddStruct));
  QUNWallStruct* s = project.GetLastQUNWallStruct();
  EXPECT_NE(s, before);
  EXPECT_EQ(s->GetName(), kNewStructName);
  EXPECT_EQ(tree.GetSelectedItem()->parent, tree.GetRootItem());
  EXPECT_EQ(tree.GetSelectedItem()->text, kNewStructName);
  EXPECT_EQ(modified, 2);

  tree.SelectItem(tree.GetRootItem());
  EXPECT_FALSE(bar.IsCommandEnabled(kCmdAddCheck));  // never on the project
  bar.hasActiveView = [] { return false; };
  tree.SelectItem(Item(s1));
  EXPECT_FALSE(bar.IsCommandEnabled(kCmdAddCheck));
  EXPECT_FALSE(bar.OnCommand(kCmdAddCheck));
}

TEST_F(ProjectTree, DeletingAsksAndSelectsTheOwnerFirst) {
  tree.SelectItem(Item(c2));
  answer = kIdCancel;
  EXPECT_FALSE(bar.OnCommand(kCmdDeleteCheck));
  EXPECT_EQ(asked, std::vector<std::string>{kConfirmDelete});
  EXPECT_EQ(s1->GetQUNWallCheckCount(), 2);
  EXPECT_EQ(modified, 0);

  answer = kIdOk;
  selections.clear();
  ASSERT_TRUE(bar.OnCommand(kCmdDeleteCheck));
  EXPECT_EQ(selections, std::vector<CbObject*>{s1});  // the pane showed the structure first
  EXPECT_EQ(s1->GetQUNWallCheckCount(), 1);
  EXPECT_EQ(Texts(Item(s1)), std::vector<std::string>{"点一"});

  tree.SelectItem(Item(s2));
  ASSERT_TRUE(bar.OnCommand(kCmdDeleteStruct));
  EXPECT_EQ(project.GetQUNWallStructCount(), 1);
  EXPECT_EQ(Texts(tree.GetRootItem()), std::vector<std::string>{"结构一"});
  EXPECT_EQ(modified, 2);
}

TEST_F(ProjectTree, DragAndDropAmongSiblings) {
  project.SetModified(false);
  CXTreeItem* object = Item(c1)->children[0].get();
  EXPECT_FALSE(CanStartDrag(object));
  EXPECT_TRUE(CanStartDrag(Item(c2)));

  // Refused drops change nothing: onto itself, onto another structure's check point, onto an
  // object, onto the project with a check point.
  EXPECT_EQ(DropTreeItem(tree, Item(c2), Item(c2)), nullptr);
  EXPECT_EQ(DropTreeItem(tree, Item(c2), Item(c3)), nullptr);
  EXPECT_EQ(DropTreeItem(tree, Item(c2), object), nullptr);
  EXPECT_EQ(DropTreeItem(tree, Item(c2), Item(s2)), nullptr);
  EXPECT_FALSE(project.GetModified());

  // A check point dropped on its structure becomes its first, with its objects copied.
  tree.SelectItem(Item(c2));
  CXTreeItem* moved = DropTreeItem(tree, Item(c2), Item(s1));
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(s1->GetFirstQUNWallCheck(), c2);
  EXPECT_EQ(Texts(Item(s1)), (std::vector<std::string>{"点二", "点一"}));
  EXPECT_EQ(moved->children.size(), 2u);
  EXPECT_TRUE(moved->expanded);
  EXPECT_EQ(tree.GetSelectedItem(), moved);
  EXPECT_TRUE(project.GetModified());

  // Behind a sibling check point; structures to the front and behind a sibling.
  ASSERT_NE(DropTreeItem(tree, Item(c2), Item(c1)), nullptr);
  EXPECT_EQ(s1->GetLastQUNWallCheck(), c2);
  ASSERT_NE(DropTreeItem(tree, Item(s2), tree.GetRootItem()), nullptr);
  EXPECT_EQ(project.GetFirstQUNWallStruct(), s2);
  EXPECT_EQ(Texts(tree.GetRootItem()), (std::vector<std::string>{"结构二", "结构一"}));
  ASSERT_NE(DropTreeItem(tree, Item(s2), Item(s1)), nullptr);
  EXPECT_EQ(project.GetFirstQUNWallStruct(), s1);
  EXPECT_EQ(Texts(Item(s2)), std::vector<std::string>{"点三"});
}

TEST(CheckTree, ThreeStatesKeepParentsAndChildrenConsistent) {
  CXTreeModel t;
  CXTreeItem* root = t.AppendItem(nullptr, "工程");
  CXTreeItem* folder = t.AppendItem(root, "结构");
  CXTreeItem* a = t.AppendItem(folder, "A");
  CXTreeItem* b = t.AppendItem(folder, "B");
  CXTreeItem* c = t.AppendItem(folder, "C");
  CXTreeItem* plain = t.AppendItem(folder, "无框");  // no check box
  CXTreeItem* under = t.AppendItem(plain, "下层");
  for (CXTreeItem* i : {root, folder, a, b, c, under}) i->check = kChecked;

  t.ToggleCheck(b);  // one of three unchecked: every ancestor partly checked
  EXPECT_EQ(b->check, kUnchecked);
  EXPECT_EQ(folder->check, kPartial);
  EXPECT_EQ(root->check, kPartial);
  t.ToggleCheck(b);  // all siblings agree again, up to the top
  EXPECT_EQ(folder->check, kChecked);
  EXPECT_EQ(root->check, kChecked);

  t.ToggleCheck(folder);  // unchecking a folder unchecks every descendant, past an item without a box
  for (CXTreeItem* i : {a, b, c, under}) EXPECT_EQ(i->check, kUnchecked);
  EXPECT_EQ(plain->check, kNoCheck);
  EXPECT_EQ(root->check, kUnchecked);
  t.ToggleCheck(plain);  // no box: nothing happens
  EXPECT_EQ(under->check, kUnchecked);
  t.ToggleCheck(a);
  t.ToggleCheck(b);
  EXPECT_EQ(folder->check, kPartial);
  t.ToggleCheck(c);  // the last unchecked sibling
  EXPECT_EQ(folder->check, kChecked);
  EXPECT_EQ(root->check, kChecked);
}

}  // namespace
