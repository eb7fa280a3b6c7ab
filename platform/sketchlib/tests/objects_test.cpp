#include <sketchlib/CbObject.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A small class tree in the shape the kernel builds: a parent class on which items are made.
class Project : public CbObject {
 public:
  static const CXRuntimeClass* Desc();
  const CXRuntimeClass* IsA() const override { return Desc(); }
};

class Item : public CbObject {
 public:
  explicit Item(CbObject* parent) : parent(parent) {}
  static const CXRuntimeClass* Desc();
  const CXRuntimeClass* IsA() const override { return Desc(); }
  void SetCreationName(const char* text) override { name = text; }
  static CbObject* CreateMyObject(CbObject* parent) {
    return parent && parent->IsKindOf(Project::Desc()) ? new Item(parent) : nullptr;
  }
  CbObject* parent;
  std::string name;
};

class SpecialItem : public Item {
 public:
  using Item::Item;
  static const CXRuntimeClass* Desc();
  const CXRuntimeClass* IsA() const override { return Desc(); }
};

const CXRuntimeClass g_projectClass("TestProject", 0, 0, CbObject::Desc());
const CXRuntimeClass g_itemClass("TestItem", 8, 8, CbObject::Desc(), &Item::CreateMyObject);
const CXRuntimeClass g_specialClass("TestSpecialItem", 0, 0, &g_itemClass);

const CXRuntimeClass* Project::Desc() { return &g_projectClass; }
const CXRuntimeClass* Item::Desc() { return &g_itemClass; }
const CXRuntimeClass* SpecialItem::Desc() { return &g_specialClass; }

std::vector<std::string> listedNames() {
  std::vector<std::string> names;
  for (const CXRuntimeClass* r = g_lpRuntimeClassListHead; r; r = r->GetNextClass()) names.push_back(r->GetClassName());
  return names;
}

TEST(CXRuntimeClass, RecordsFormOneListInConstructionOrder) {
  const std::vector<std::string> names = listedNames();
  auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  ASSERT_LT(at("TestSpecialItem"), static_cast<long>(names.size()));
  EXPECT_LT(at("CbObject"), at("TestProject"));
  EXPECT_LT(at("TestProject"), at("TestItem"));
  EXPECT_LT(at("TestItem"), at("TestSpecialItem"));
  EXPECT_EQ(CXRuntimeClass::FromName("TestItem"), &g_itemClass);
  EXPECT_EQ(CXRuntimeClass::FromName("Nothing"), nullptr);

  {
    CXRuntimeClass temporary("TestTemporary", 0, 0, nullptr);
    EXPECT_EQ(listedNames().back(), "TestTemporary");
  }
  EXPECT_EQ(listedNames(), names);  // a destroyed record leaves the list
  CXRuntimeClass later("TestLater", 0, 0, nullptr);
  EXPECT_EQ(listedNames().back(), "TestLater");  // and the list still appends at its end
}

TEST(CXRuntimeClass, DerivationFollowsBaseLinks) {
  struct Case {
    const CXRuntimeClass* cls;
    const CXRuntimeClass* base;
    bool derives;
  } cases[] = {{&g_specialClass, &g_itemClass, true},  {&g_specialClass, CbObject::Desc(), true},
               {&g_itemClass, &g_itemClass, true},     {&g_itemClass, &g_specialClass, false},
               {&g_projectClass, &g_itemClass, false}, {&g_itemClass, nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(c.cls->IsDeriveFrom(c.base), c.derives) << c.cls->GetClassName();
  EXPECT_EQ(g_specialClass.GetBaseClass(), &g_itemClass);
  EXPECT_EQ(std::strcmp(g_itemClass, "TestItem"), 0);

  SpecialItem special(nullptr);
  EXPECT_TRUE(special.IsKindOf(Item::Desc()));
  EXPECT_TRUE(special.IsKindOf(CbObject::Desc()));
  EXPECT_FALSE(special.IsKindOf(Project::Desc()));
  EXPECT_EQ(CbObject().IsA(), CbObject::Desc());
}

TEST(CXRuntimeClass, CreationOnAParent) {
  Project project;
  std::unique_ptr<CbObject> plain(g_itemClass.CreateObject(&project));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(static_cast<Item*>(plain.get())->parent, &project);
  EXPECT_EQ(static_cast<Item*>(plain.get())->name, "");

  std::unique_ptr<CbObject> named(g_itemClass.CreateObject(&project, "左侧"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(static_cast<Item*>(named.get())->name, "左侧");

  Item notAProject(nullptr);
  EXPECT_EQ(g_itemClass.CreateObject(&notAProject), nullptr);  // the class refuses the parent
  EXPECT_EQ(g_itemClass.CreateObject(nullptr, "x"), nullptr);
  EXPECT_EQ(g_specialClass.CreateObject(&project), nullptr);  // no creation function
  EXPECT_FALSE(g_specialClass.CanCreateOnParent());
}

CbObject* makeProject() { return new Project; }
CbObject* makeItem() { return new Item(nullptr); }

TEST(CbClassRegistration, FindsTheCreatorByName) {
  CbClassRegistration projectRegistration("RegProject", &makeProject);
  {
    CbClassRegistration first("RegItem", &makeProject);
    CbClassRegistration second("RegItem", &makeItem);  // the later one serves while it exists
    const CbClassRegistration* found = CbClassRegistration::Find("RegItem");
    ASSERT_EQ(found, &second);
    std::unique_ptr<CbObject> object(found->CreateObject());
    EXPECT_EQ(object->IsA(), Item::Desc());
  }
  EXPECT_EQ(CbClassRegistration::Find("RegItem"), nullptr);
  EXPECT_EQ(CbClassRegistration::Find("RegProject"), &projectRegistration);
  EXPECT_EQ(CbClassRegistration::Find(nullptr), nullptr);
  EXPECT_STREQ(projectRegistration.GetClassName(), "RegProject");
}

}  // namespace
