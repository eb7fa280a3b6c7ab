/*
 * Checks class records, creator registrations and the allocation of CbObject. The file-scope
 * records join one global list as they are constructed, and Desc() and IsA() hand out their
 * addresses, so a kind check starts at an object's own record and climbs the base links. Creation
 * runs either through a record, on a parent object, or through a registration found by name.
 * Records and registrations count only while they exist, so several tests use inner blocks to end
 * their lifetime. The last test fills objects of six sizes with known bytes and looks for changes.
 */
#include <sketchlib/CbObject.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A small class tree in the shape the kernel builds: a parent class on which items are made.
class Project : public CbObject {
 public:
  // Defined below the records, because it returns the address of one of them.
  static const CXRuntimeClass* Desc();
  const CXRuntimeClass* IsA() const override { return Desc(); }
};

// The parent pointer is stored without ownership: deleting an item leaves its parent alone.
class Item : public CbObject {
 public:
  explicit Item(CbObject* parent) : parent(parent) {}
  static const CXRuntimeClass* Desc();
  const CXRuntimeClass* IsA() const override { return Desc(); }
  // Receives the name passed to CreateObject; without one the name stays empty, as the creation
  // test checks.
  void SetCreationName(const char* text) override { name = text; }
  // Creation function stored in g_itemClass. The null test must come before IsKindOf, which is
  // called on the parent. A null result means the parent was refused; otherwise the caller owns
  // the new item.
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

// Records of one file are constructed from top to bottom, and the list test relies on this order.
// Only g_itemClass has a creation function.
const CXRuntimeClass g_projectClass("TestProject", 0, 0, CbObject::Desc());
const CXRuntimeClass g_itemClass("TestItem", 8, 8, CbObject::Desc(), &Item::CreateMyObject);
const CXRuntimeClass g_specialClass("TestSpecialItem", 0, 0, &g_itemClass);

const CXRuntimeClass* Project::Desc() { return &g_projectClass; }
const CXRuntimeClass* Item::Desc() { return &g_itemClass; }
const CXRuntimeClass* SpecialItem::Desc() { return &g_specialClass; }

// Copies the names into strings, so a list taken earlier can still be compared after a record is
// gone.
std::vector<std::string> listedNames() {
  std::vector<std::string> names;
  for (const CXRuntimeClass* r = g_lpRuntimeClassListHead; r; r = r->GetNextClass()) names.push_back(r->GetClassName());
  return names;
}

TEST(CXRuntimeClass, RecordsFormOneListInConstructionOrder) {
  const std::vector<std::string> names = listedNames();
  // Gives the position of a name, or names.size() if it is absent. The last name is asserted to be
  // present, and each comparison below needs a smaller position than the next, so a missing name
  // fails too.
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
  // The record just destroyed was the last in the list, so this append depends on the list's end
  // having been moved back.
  CXRuntimeClass later("TestLater", 0, 0, nullptr);
  EXPECT_EQ(listedNames().back(), "TestLater");  // and the list still appends at its end
}

TEST(CXRuntimeClass, DerivationFollowsBaseLinks) {
  // A class counts as derived from itself, the relation does not hold from base to derived, and a
  // null base gives false.
  struct Case {
    const CXRuntimeClass* cls;
    const CXRuntimeClass* base;
    bool derives;
  } cases[] = {{&g_specialClass, &g_itemClass, true},  {&g_specialClass, CbObject::Desc(), true},
               {&g_itemClass, &g_itemClass, true},     {&g_itemClass, &g_specialClass, false},
               {&g_projectClass, &g_itemClass, false}, {&g_itemClass, nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(c.cls->IsDeriveFrom(c.base), c.derives) << c.cls->GetClassName();
  EXPECT_EQ(g_specialClass.GetBaseClass(), &g_itemClass);
  // Passing the record itself works through its conversion to a C string, which yields the class
  // name.
  EXPECT_EQ(std::strcmp(g_itemClass, "TestItem"), 0);

  SpecialItem special(nullptr);
  EXPECT_TRUE(special.IsKindOf(Item::Desc()));
  EXPECT_TRUE(special.IsKindOf(CbObject::Desc()));
  EXPECT_FALSE(special.IsKindOf(Project::Desc()));
  EXPECT_EQ(CbObject().IsA(), CbObject::Desc());
}

TEST(CXRuntimeClass, CreationOnAParent) {
  Project project;
  // The project is declared first and so outlives the items that point to it; each unique_ptr owns
  // what CreateObject returned.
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
  // The base record g_itemClass does have a creation function, but a derived record does not
  // inherit it.
  EXPECT_EQ(g_specialClass.CreateObject(&project), nullptr);  // no creation function
  EXPECT_FALSE(g_specialClass.CanCreateOnParent());
}

CbObject* makeProject() { return new Project; }
CbObject* makeItem() { return new Item(nullptr); }

TEST(CbClassRegistration, FindsTheCreatorByName) {
  CbClassRegistration projectRegistration("RegProject", &makeProject);
  {
    CbClassRegistration first("RegItem", &makeProject);
    // Both registrations share a name but have different creators, so the kind of the created
    // object shows which one ran. Leaving the block destroys both, and then the name is no longer
    // found.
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

namespace {

// Objects of sizes on either side of the pooled ones: each is aligned as the general allocator
// aligns, and holds its own bytes while others of its size and of other sizes are made and
// deleted around it (including in a thread of their own).
template <std::size_t N>
class Sized : public CbObject {
 public:
  explicit Sized(unsigned char fill) { std::memset(bytes, fill, sizeof bytes); }
  bool Holds(unsigned char fill) const {
    return std::all_of(std::begin(bytes), std::end(bytes), [fill](unsigned char b) { return b == fill; });
  }
  unsigned char bytes[N];
};

// Keeps an object of any size together with its expected fill byte; holds remembers the size that
// the base pointer has lost.
struct Made {
  std::unique_ptr<CbObject> object;
  unsigned char fill;
  bool (*holds)(const CbObject&, unsigned char);
};

// The lambda captures nothing, so it converts to a plain function pointer. Its cast is valid
// because it comes from the same N as the object.
template <std::size_t N>
Made make(unsigned char fill) {
  return {std::make_unique<Sized<N>>(fill) /* through the class's operator new */, fill,
          [](const CbObject& o, unsigned char f) { return static_cast<const Sized<N>&>(o).Holds(f); }};
}

// Makes 240 objects, 40 of each size. The calls with 1, 100 and 200 use fills 1 to 40, 100 to 139
// and 200 to 239, so bytes from another round are never mistaken for an object's own.
std::vector<Made> makeRound(unsigned char first) {
  std::vector<Made> made;
  for (int i = 0; i < 40; ++i) {
    const auto fill = static_cast<unsigned char>(first + i);
    // Whole objects of 16, 24, 112, 1,008, 8,192 and 8,200 bytes (with the table pointer).
    made.push_back(make<1>(fill));
    made.push_back(make<16>(fill));
    made.push_back(make<100>(fill));
    made.push_back(make<1000>(fill));
    made.push_back(make<8184>(fill));
    made.push_back(make<8192>(fill));
  }
  return made;
}

}  // namespace

TEST(CbObject, ObjectsKeepTheirOwnBytesWhateverTheirSize) {
  std::vector<Made> made = makeRound(1);
  // Six sizes are made per pass, so even indices always hit the 16, 112 and 8,192 byte objects.
  // Those 120 are freed while their neighbours live on, and the next round asks for the same sizes
  // again.
  for (std::size_t i = 0; i < made.size(); i += 2) made[i].object.reset();
  std::vector<Made> more = makeRound(100);
  // Each round is destroyed as soon as it is made, so this thread both allocates and frees. It is
  // joined before any bytes are checked.
  std::thread other([] {
    for (int round = 0; round < 20; ++round) makeRound(200);
  });
  other.join();
  for (auto* list : {&made, &more})
    for (const Made& m : *list) {
      if (!m.object) continue;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m.object.get()) % alignof(std::max_align_t), 0u);
      EXPECT_TRUE(m.holds(*m.object, m.fill));
    }
}
