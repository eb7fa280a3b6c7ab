// Table tests of the intrusive relation templates: order after every kind of change, and the
// repair of live iterators standing on a removed or replaced member.
#include <basekit/Relation.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs small lists of one-letter items through each kind of change and compares the resulting
// order as a string. Box and Item hold the plain data, the two traits structs tell the relation
// templates where that data lies, and the templates do all linking. The traits come first because
// the types are still incomplete there, so their accessors get bodies only after Box, Item and Tag
// are defined.
struct Box;
struct Item;

struct BoxItems {
  using Owner = Box;
  using Member = Item;
  static basekit::RelationHead<Item>& head(Box* b);
  static basekit::RelationLink<Box, Item>& link(Item* i);
};

struct Tag;
// Both accessors return references to the pointer fields, so the one-to-one template can write
// either side as well as read it.
struct BoxTag {
  using Owner = Box;
  using Partner = Tag;
  static Tag*& partner(Box* b);
  static Box*& owner(Tag* t);
};

struct Box {
  basekit::RelationHead<Item> items;
  Tag* tag = nullptr;
  // Supplies the members named after Item that the tests call, such as AddItemLast and RemoveItem,
  // working through the BoxItems accessors.
  BASEKIT_ONE_TO_MANY_MEMBERS(Item, BoxItems)
  using ItemIterator = basekit::RelationIterator<BoxItems>;
  // The box deletes whatever it still holds, so items linked into it must come from new.
  ~Box() { DeleteAllItem(); }
};

struct Item {
  std::string name;
  int key = 0;
  basekit::RelationLink<Box, Item> link;
  explicit Item(std::string n, int k = 0) : name(std::move(n)), key(k) {}
  // Deleting a linked item takes it out of its box first. After RemoveItem the owner is null, so a
  // later delete skips this step.
  ~Item() {
    if (link.owner) link.owner->RemoveItem(this);
  }
  // Serves as an iterator filter: a nonzero result lets the item through.
  int IsEven() const { return key % 2 == 0; }
};

struct Tag {
  Box* owner = nullptr;
};

basekit::RelationHead<Item>& BoxItems::head(Box* b) { return b->items; }
basekit::RelationLink<Box, Item>& BoxItems::link(Item* i) { return i->link; }
Tag*& BoxTag::partner(Box* b) { return b->tag; }
Box*& BoxTag::owner(Tag* t) { return t->owner; }

// Reads the order by walking next, then checks it against a walk by prev and against the stored
// count, so damage to one direction alone still shows. The count check compares string length, so
// item names must be one character long.
std::string order(Box& b) {
  std::string s;
  for (Item* i = b.GetFirstItem(); i; i = b.GetNextItem(i)) s += i->name;
  std::string back;
  // Inserting at the front turns the backward walk round: e, d, c is gathered as "cde".
  for (Item* i = b.GetLastItem(); i; i = b.GetPrevItem(i)) back.insert(back.begin(), i->name.begin(), i->name.end());
  EXPECT_EQ(s, back) << "forward and backward walks disagree";
  EXPECT_EQ(static_cast<int>(s.size()), b.GetItemCount());
  return s;
}

// A box holding items a, b, c, d, e (not owned by the fixture: the box deletes them).
struct Fixture {
  Box box;
  // Remembers the items by creation order without owning them. An entry stays here after its item
  // is deleted, and must not be followed then.
  std::vector<Item*> it;
  // Makes one item per key, named from 'a' on: keys {5, 4, 3, 2, 1} give a the key 5 and e the key
  // 1.
  Fixture(std::vector<int> keys = {0, 0, 0, 0, 0}) {
    char c = 'a';
    for (int k : keys) {
      it.push_back(new Item(std::string(1, c++), k));
      box.AddItemLast(it.back());
    }
  }
  // Valid only for letters given out by the constructor; items a test adds later, such as x, are
  // not found here.
  Item* operator[](char c) { return it[c - 'a']; }
};

// Members linked last one after another, as a reader links them.
void Append(Box& box, std::initializer_list<const char*> names) {
  basekit::OneToMany<BoxItems>::Appender more(&box);
  for (const char* n : names) {
    Item* i = new Item(n);
    more.Add(i, i->link);
  }
}
void AppendIntoEmptied(Fixture& f) {
  f.box.DeleteAllItem();
  Append(f.box, {"x", "y", "z"});
  // The fixture's own pointers are dead after DeleteAllItem, so y is reached through the new
  // links: x, y, z less y leaves "xz".
  Item* y = f.box.GetFirstItem()->link.next;  // the links hold both ways
  f.box.RemoveItem(y);
  delete y;
}

TEST(CalccoreRelation, ChangesGiveExpectedOrder) {
  struct Case {
    const char* what;
    // A plain function pointer takes both the lambdas without captures and the named function
    // AppendIntoEmptied.
    void (*change)(Fixture&);
    const char* expected;
  };
  // Rows that remove or replace an item also delete it, because the box no longer holds it and
  // would not do so.
  const Case cases[] = {
      {"as built", [](Fixture&) {}, "abcde"},
      {"remove first", [](Fixture& f) { f.box.RemoveItem(f['a']); delete f['a']; }, "bcde"},
      {"remove middle", [](Fixture& f) { f.box.RemoveItem(f['c']); delete f['c']; }, "abde"},
      {"remove last", [](Fixture& f) { f.box.RemoveItem(f['e']); delete f['e']; }, "abcd"},
      {"add first", [](Fixture& f) { f.box.AddItemFirst(new Item("x")); }, "xabcde"},
      {"add after middle", [](Fixture& f) { f.box.AddItemAfter(new Item("x"), f['c']); }, "abcxde"},
      {"add after last", [](Fixture& f) { f.box.AddItemAfter(new Item("x"), f['e']); }, "abcdex"},
      {"add before first", [](Fixture& f) { f.box.AddItemBefore(new Item("x"), f['a']); }, "xabcde"},
      {"add before middle", [](Fixture& f) { f.box.AddItemBefore(new Item("x"), f['b']); }, "axbcde"},
      {"replace first", [](Fixture& f) { f.box.ReplaceItem(f['a'], new Item("x")); delete f['a']; }, "xbcde"},
      {"replace last", [](Fixture& f) { f.box.ReplaceItem(f['e'], new Item("x")); delete f['e']; }, "abcdx"},
      {"move last to first", [](Fixture& f) { f.box.MoveItemFirst(f['e']); }, "eabcd"},
      {"move first to last", [](Fixture& f) { f.box.MoveItemLast(f['a']); }, "bcdea"},
      {"move after", [](Fixture& f) { f.box.MoveItemAfter(f['a'], f['d']); }, "bcdae"},
      {"move before", [](Fixture& f) { f.box.MoveItemBefore(f['e'], f['b']); }, "aebcd"},
      {"move after itself", [](Fixture& f) { f.box.MoveItemAfter(f['c'], f['c']); }, "abcde"},
      {"delete all", [](Fixture& f) { f.box.DeleteAllItem(); }, ""},
      {"append after the last", [](Fixture& f) { Append(f.box, {"x", "y"}); }, "abcdexy"},
      {"append into an emptied box", AppendIntoEmptied, "xz"},
  };
  for (const Case& c : cases) {
    // Each row changes the list, so each starts from a new "abcde".
    Fixture f;
    c.change(f);
    EXPECT_EQ(order(f.box), c.expected) << c.what;
  }
}

TEST(CalccoreRelation, RemoveAndReplaceClearLinks) {
  Fixture f;
  f.box.RemoveItem(f['b']);
  EXPECT_EQ(f['b']->link.owner, nullptr);
  EXPECT_EQ(f['b']->link.prev, nullptr);
  EXPECT_EQ(f['b']->link.next, nullptr);
  delete f['b'];  // unowned: touches no list
  EXPECT_EQ(order(f.box), "acde");

  auto* x = new Item("x");
  f.box.ReplaceItem(f['c'], x);
  EXPECT_EQ(x->link.owner, &f.box);
  EXPECT_EQ(f['c']->link.owner, nullptr);
  // Five items less b make four; a replacement leaves the count as it was.
  EXPECT_EQ(f.box.GetItemCount(), 4);
  delete f['c'];
}

TEST(CalccoreRelation, MoveTakesMemberFromItsFormerOwner) {
  Fixture f;
  Box other;
  // No RemoveItem comes first: the move itself unlinks b from the fixture's box. Then d goes in
  // front of b, giving "db", and each box deletes what it ends up with.
  other.MoveItemLast(f['b']);
  other.MoveItemFirst(f['d']);
  EXPECT_EQ(order(f.box), "ace");
  EXPECT_EQ(order(other), "db");
  EXPECT_EQ(f['b']->link.owner, &other);
}

TEST(CalccoreRelation, SortIsStable) {
  struct Case {
    std::vector<int> keys;
    const char* expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, "abcde"},  // all equal: unchanged
      {{5, 4, 3, 2, 1}, "edcba"},
      {{1, 2, 3, 4, 5}, "abcde"},
      {{2, 1, 2, 1, 0}, "ebdac"},  // equal keys keep their order
      {{3, 1, 2, 1, 3}, "bdcae"},
  };
  for (const Case& c : cases) {
    Fixture f(c.keys);
    // A negative result puts a first. Keys 2, 1, 2, 1, 0 give e (0), then b and d (1), then a and
    // c (2).
    f.box.SortItem([](const Item* a, const Item* b) { return a->key - b->key; });
    EXPECT_EQ(order(f.box), c.expected);
  }
  Box empty;
  empty.SortItem([](const Item* a, const Item* b) { return a->key - b->key; });
  EXPECT_EQ(empty.GetItemCount(), 0);
}

TEST(CalccoreRelation, IteratorWalksBothWaysWithFilter) {
  Fixture f({1, 2, 3, 4, 6});
  // A new iterator stands on no item, so the first ++ yields the first one and the first -- the
  // last.
  Box::ItemIterator all(f.box);
  std::string s;
  while (Item* i = ++all) s += i->name;
  EXPECT_EQ(s, "abcde");
  EXPECT_EQ(all.Get(), nullptr);

  // Keys 1 and 3 fail the filter, so walking back yields e (6), d (4) and b (2).
  Box::ItemIterator even(&f.box, &Item::IsEven);
  s.clear();
  while (Item* i = --even) s += i->name;
  EXPECT_EQ(s, "edb");

  Box::ItemIterator start(f.box, nullptr, f['c']);
  EXPECT_EQ(start.Get(), f['c']);
  EXPECT_EQ((++start)->name, "d");
  // The start iterator has already moved on to d, so the copy's first ++ gives e.
  Box::ItemIterator copy(start, &Item::IsEven);  // keeps positions, takes the new filter
  EXPECT_EQ((++copy)->name, "e");
  EXPECT_TRUE(copy.IsLast());
  EXPECT_EQ((--copy)->name, "d");
  EXPECT_EQ((--copy)->name, "b");
  // The copy stands on b, the first item its filter passes, yet a comes before it: IsFirst goes by
  // the list, not by the filter.
  EXPECT_FALSE(copy.IsFirst());
  Box::ItemIterator first(f.box);
  ++first;
  EXPECT_TRUE(first.IsFirst());
}

TEST(CalccoreRelation, IteratorRepairedWhenCurrentIsRemoved) {
  struct Case {
    char removed;
    bool forward;
    const char* expected;  // name yielded next, "" for the end
  };
  const Case cases[] = {
      {'c', true, "d"}, {'c', false, "b"}, {'a', true, "b"}, {'a', false, ""},
      {'e', true, ""},  {'e', false, "d"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Box::ItemIterator it(f.box, nullptr, f[c.removed]);
    // The iterator loses its current item but keeps its place: with c gone, ++ gives d and --
    // gives b.
    delete f[c.removed];  // the destructor removes it from the box
    EXPECT_EQ(it.Get(), nullptr);
    Item* next = c.forward ? ++it : --it;
    EXPECT_EQ(next ? next->name : "", c.expected) << c.removed << (c.forward ? " ++" : " --");
  }
}

TEST(CalccoreRelation, IteratorFollowsReplacementAndReset) {
  Fixture f;
  Box::ItemIterator on(f.box, nullptr, f['b']);
  // One iterator stands on the item to be replaced, the other on its neighbour, which must find
  // the new item by the links.
  Box::ItemIterator after(f.box, nullptr, f['a']);
  auto* x = new Item("x");
  f.box.ReplaceItem(f['b'], x);
  delete f['b'];
  EXPECT_EQ(on.Get(), x);
  EXPECT_EQ((++on)->name, "c");
  EXPECT_EQ((++after)->name, "x");

  // Leaves the iterator without a current item, so the next ++ begins at a instead of going on
  // from c to d.
  Box::ItemIterator::CheckAll(&f.box);
  EXPECT_EQ(on.Get(), nullptr);
  EXPECT_EQ((++on)->name, "a");  // reset: starts again from the first
}

TEST(CalccoreRelation, IteratorsLeaveTheLiveListWhenDestroyed) {
  Fixture f;
  {
    Box::ItemIterator a(f.box), b(f.box);
    Box::ItemIterator c = a;
    c = b;
  }
  // Both ends of the list of live iterators are static, so this holds only if no other iterator of
  // this type is alive. The copied and then reassigned c must have left the list as well.
  EXPECT_EQ(Box::ItemIterator::rpFirst, nullptr);
  EXPECT_EQ(Box::ItemIterator::rpLast, nullptr);
}

TEST(CalccoreRelation, OneToOne) {
  using Rel = basekit::OneToOne<BoxTag>;
  Box a, b;
  // Tags can live on the stack because ~Box deletes items only.
  Tag t, u;
  Rel::add(&a, &t);
  EXPECT_EQ(Rel::get(&a), &t);
  EXPECT_EQ(t.owner, &a);
  // The move needs no remove beforehand: it clears the former owner's pointer and sets the new
  // pair.
  Rel::move(&b, &t);
  EXPECT_EQ(a.tag, nullptr);
  EXPECT_EQ(b.tag, &t);
  Rel::replace(&b, &t, &u);
  EXPECT_EQ(t.owner, nullptr);
  EXPECT_EQ(u.owner, &b);
  EXPECT_EQ(b.tag, &u);
  Rel::remove(&b, &u);
  EXPECT_EQ(b.tag, nullptr);
  EXPECT_EQ(u.owner, nullptr);
}

}  // namespace
