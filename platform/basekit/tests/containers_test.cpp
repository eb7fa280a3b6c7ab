/*
 * Checks the hashed maps, sequence, stack, list and CXArray through their public calls. Expected
 * values pin down order, return values, index bases and the exact texts of failed calls, so
 * changing any of these in the containers shows up here. Two helpers carry much of the work: one
 * flattens an iterator into a list of keys, the other turns a thrown exception into its text. Each
 * test builds its own containers, so the tests share no state and may run in any order.
 */
#include <basekit/CXArray.h>
#include <basekit/TCollection.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Works with any iterator offering More, Next and Key. The iterator is taken by value, so a
// caller's own one does not advance.
template <class Iterator>
std::vector<std::string> keysOf(Iterator it) {
  std::vector<std::string> keys;
  for (; it.More(); it.Next()) keys.push_back(it.Key());
  return keys;
}

// Only CXException is caught; any other exception leaves the helper and fails the test.
template <class F>
std::string failureText(F&& f) {
  try {
    f();
  } catch (const CXException& e) {
    return e.what();
  }
  // Must differ from every real text, the empty one included, because a sequence throws with an
  // empty text.
  return "<no failure>";
}

TEST(DataMap, BindReplacesAndAnswersWhetherTheKeyWasNew) {
  TCollection_DataMapOfBase<std::string, int> map;
  EXPECT_TRUE(map.Bind("b", 1));
  EXPECT_TRUE(map.Bind("a", 2));
  // The second Bind overwrites the item but adds no entry, so the extent stays 2 and the item
  // becomes 3.
  EXPECT_FALSE(map.Bind("b", 3));
  EXPECT_EQ(map.Extent(), 2);
  EXPECT_EQ(map.Find("b"), 3);
  map.ChangeFind("a") += 10;
  EXPECT_EQ(map("a"), 12);
  EXPECT_EQ(map.Seek("zz"), nullptr);
  EXPECT_FALSE(map.UnBind("zz"));
}

TEST(DataMap, IteratesInInsertionOrderAfterRemovalAndCopy) {
  TCollection_DataMapOfBase<std::string, int> map;
  for (const char* key : {"q", "c", "x", "a", "m"}) map.Bind(key, 0);
  map.UnBind("x");
  // Binding a removed key again makes a new node at the end, so x moves from third place to last.
  map.Bind("x", 1);
  const std::vector<std::string> expected{"q", "c", "a", "m", "x"};
  EXPECT_EQ(keysOf(TCollection_DataMapIterator<std::string, int>(map)), expected);
  TCollection_DataMapOfBase<std::string, int> copy(map);
  // Clearing the source shows that the copy has nodes of its own.
  map.Clear();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(keysOf(TCollection_DataMapIterator<std::string, int>(copy)), expected);
  // Assign returns early for the same object; without that test Clear would empty the map before
  // it was copied.
  copy = copy;
  EXPECT_EQ(copy.Extent(), 5);
}

// A moved map answers from the nodes it took over: its index still finds every key, new keys
// follow in order, and the map it came from is empty and usable.
TEST(DataMap, MovedMapKeepsItsIndexAndOrder) {
  TCollection_DataMapOfBase<std::string, int> map(7);
  const std::vector<std::string> keys{"a key longer than any short text", "b", "c"};
  // Three entries stay below the limit of 16, so these look-ups walk the nodes; a map with an
  // index is moved at size 40 in SmallAndLargeMapsFindAlike.
  for (std::size_t i = 0; i < keys.size(); ++i) map.Bind(keys[i], static_cast<int>(i));
  TCollection_DataMapOfBase<std::string, int> moved(std::move(map));
  TCollection_DataMapOfBase<std::string, int> assigned;
  assigned = std::move(moved);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(assigned.Find(keys[i]), static_cast<int>(i));
  // The bucket count given to the first map travels through both the move constructor and the move
  // assignment.
  EXPECT_EQ(assigned.NbBuckets(), 7);
  // A temporary key and item pick the overload that takes them over. For a bound key just the item
  // is replaced, so b keeps second place in the order checked below.
  EXPECT_FALSE(assigned.Bind(std::string("b"), 9));
  EXPECT_TRUE(assigned.Bind(std::string("d"), 3));
  EXPECT_EQ(assigned.Find("b"), 9);
  EXPECT_EQ(keysOf(TCollection_DataMapIterator<std::string, int>(assigned)),
            (std::vector<std::string>{keys[0], "b", "c", "d"}));
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_TRUE(moved.IsEmpty());
  EXPECT_EQ(moved.Seek("b"), nullptr);
  EXPECT_TRUE(moved.Bind("b", 1));
  EXPECT_EQ(moved.Find("b"), 1);
}

// Small maps find their keys by walking them, larger ones through an index made when they
// outgrow walking: on either side of that size, and across it, every key is found, replaced and
// removed alike, in order, in copies and moved maps too, by the hasher's own equality.
struct NoCaseHasher {
  // Keys that IsEqual accepts must hash alike, or the index would search the wrong bucket, so the
  // text is lowered before hashing.
  static int HashCode(const std::string& key, int upper) {
    std::string lower(key);
    // tolower is defined only for EOF and unsigned char values, so a negative char has to be
    // converted first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return TCollection_MapHasher<std::string>::HashCode(lower, upper);
  }
  static bool IsEqual(const std::string& a, const std::string& b) {
    // Comparing sizes first keeps std::equal from reading past the end of b, since it is given no
    // end for it.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  }
};
TEST(DataMap, SmallAndLargeMapsFindAlike) {
  using Map = TCollection_DataMapOfBase<std::string, int, NoCaseHasher>;
  // 16 is the last size found by walking; the 17th Bind builds the index over all nodes, so 15, 16
  // and 17 surround the change and 40 lies well beyond it.
  for (int size : {0, 1, 15, 16, 17, 40}) {
    SCOPED_TRACE(size);
    Map map;
    std::vector<std::string> order;
    for (int i = 0; i < size; ++i) {
      EXPECT_TRUE(map.Bind("Key" + std::to_string(i), i));
      order.push_back("Key" + std::to_string(i));
    }
    // A replacement keeps the key as first spelled, which is why order still holds Key0 and not
    // KEY0.
    for (int i = 0; i < size; i += 3) EXPECT_FALSE(map.Bind("KEY" + std::to_string(i), 100 + i));
    // Removes 1, 5, 9 and so on. At size 17 four entries go, yet the index stays in use, as it is
    // dropped only when it becomes empty.
    for (int i = 1; i < size; i += 4) {
      EXPECT_TRUE(map.UnBind("key" + std::to_string(i)));
      order.erase(std::find(order.begin(), order.end(), "Key" + std::to_string(i)));
    }
    EXPECT_TRUE(map.Bind("Late", -1));  // after the removals, still found and last
    order.push_back("Late");
    // A copy is bound afresh and so chooses its own way of searching: at size 17 it receives 14
    // entries and walks, while the source still uses its index. At size 40 it receives 31 and
    // builds an index.
    Map copy(map);
    Map moved(std::move(copy));
    for (const Map* m : {&map, &moved}) {
      EXPECT_EQ(m->Extent(), static_cast<int>(order.size()));
      EXPECT_EQ(keysOf(TCollection_DataMapIterator<std::string, int, NoCaseHasher>(*m)), order);
      for (int i = 0; i < size; ++i) {
        const int* item = m->Seek("kEy" + std::to_string(i));
        // Removal is tested before replacement because some numbers had both: 9 was set to 109 and
        // then unbound. Of the others, 3 answers 103 and 2 answers 2.
        if (i % 4 == 1) {
          EXPECT_EQ(item, nullptr) << i;
        } else {
          ASSERT_NE(item, nullptr) << i;
          EXPECT_EQ(*item, i % 3 == 0 ? 100 + i : i);
        }
      }
      EXPECT_EQ(m->Find("LATE"), -1);
      EXPECT_FALSE(m->IsBound("Key" + std::to_string(size)));
    }
  }
}

TEST(DataMap, FailedLookupsCarryTheirTexts) {
  TCollection_DataMapOfBase<long, int> map;
  map.Bind(-7, 1);
  TCollection_DataMapIterator<long, int> it(map);
  // Steps past the only entry, so Key and Value have nothing to answer.
  it.Next();
  // Never given a map, so More is false and reading it throws just as it does at the end of a
  // walk.
  TCollection_DataMapIterator<long, int> unset;
  const std::vector<std::pair<std::string, std::string>> cases{
      {failureText([&] { (void)map.Find(3); }), "TCollection_DataMapOfBase::Find"},
      {failureText([&] { map.ChangeFind(3); }), "TCollection_DataMapOfBase::ChangeFind"},
      {failureText([&] { (void)it.Value(); }), "TCollection_DataMapIterator::Value"},
      {failureText([&] { (void)it.Key(); }), "TCollection_DataMapIterator::Key"},
      {failureText([&] { (void)unset.Value(); }), "TCollection_DataMapIterator::Value"},
  };
  for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
  EXPECT_EQ(map.Find(-7), 1);
}

TEST(MapHasher, IntegersHashWithTheSignBitCleared) {
  // All bits of -1 are set, so clearing all above the lower 31 leaves 2147483647, and the
  // remainder by 1000 is 647.
  EXPECT_EQ(TCollection_MapHasher<long>::HashCode(-1, 1000), static_cast<int>(0x7FFFFFFFL % 1000));
  EXPECT_EQ(TCollection_MapHasher<long>::HashCode(12345, 100), 45);
  // An upper bound of 0 is raised to 1, which avoids dividing by zero and leaves 0 as the sole
  // result.
  EXPECT_EQ(TCollection_MapHasher<int>::HashCode(5, 0), 0);
  // The standard library does not fix the value of a text hash, so only its range can be checked.
  const int h = TCollection_MapHasher<std::string>::HashCode("abc", 7);
  EXPECT_GE(h, 0);
  EXPECT_LT(h, 7);
}

// A text class that only offers c_str() keys a map by its bytes.
struct NamedText {
  std::string text;
  const char* c_str() const { return text.c_str(); }
  // IsEqual compares keys with ==, so a key class needs this besides its hash.
  bool operator==(const NamedText& other) const { return text == other.text; }
};

TEST(MapHasher, TextClassesHashByTheirBytes) {
  EXPECT_EQ(TCollection_MapHasher<NamedText>::HashCode({"玻璃"}, 1000),
            TCollection_MapHasher<std::string>::HashCode("玻璃", 1000));
  TCollection_DoubleMap<long, NamedText> codes;
  codes.Bind(7, {"JGJ 102"});
  // The key sought is a new object; it is found because the index hashes and compares what its
  // pointers refer to, not the addresses.
  EXPECT_EQ(codes.Find2({"JGJ 102"}), 7);
}

TEST(Map, AddContainsRemoveInOrder) {
  TCollection_Map<int> set;
  EXPECT_TRUE(set.Add(3));
  EXPECT_TRUE(set.Add(1));
  EXPECT_FALSE(set.Add(3));
  EXPECT_TRUE(set.Add(2));
  EXPECT_TRUE(set.Remove(1));
  EXPECT_FALSE(set.Contains(1));
  std::vector<int> keys;
  for (TCollection_MapIterator<int> it(set); it.More(); it.Next()) keys.push_back(it.Key());
  EXPECT_EQ(keys, (std::vector<int>{3, 2}));
}

TEST(DoubleMap, BothSidesStayUnique) {
  TCollection_DoubleMap<long, std::string> codes;
  codes.Bind(1, "GB 50009(2012)");
  codes.Bind(2, "JGJ 102(2003)");
  // Each of these two calls repeats one side only. Both sides are tested before a node is added,
  // so the extent remains 2.
  EXPECT_THROW(codes.Bind(1, "other"), CXMultiplyDefined);
  EXPECT_THROW(codes.Bind(3, "JGJ 102(2003)"), CXMultiplyDefined);
  EXPECT_EQ(codes.Extent(), 2);
  EXPECT_FALSE(codes.IsBound1(3));
  EXPECT_FALSE(codes.IsBound2("other"));
  EXPECT_EQ(codes.Find1(2), "JGJ 102(2003)");
  EXPECT_EQ(codes.Find2("GB 50009(2012)"), 1);
  EXPECT_TRUE(codes.AreBound(1, "GB 50009(2012)"));
  // Both values are bound, but to different partners, so the pair as such is not.
  EXPECT_FALSE(codes.AreBound(1, "JGJ 102(2003)"));
  EXPECT_EQ(failureText([&] { (void)codes.Find1(9); }), "TCollection_DoubleMap::Find1");
  EXPECT_EQ(failureText([&] { (void)codes.Find2("none"); }), "TCollection_DoubleMap::Find2");
  // Unbinding by the second key removes the node from both indexes, which frees key 1 too.
  EXPECT_TRUE(codes.UnBind2("GB 50009(2012)"));
  EXPECT_FALSE(codes.IsBound1(1));
  codes.Bind(1, "GB 50009(2012)");  // both sides are free again
  std::vector<long> order;
  for (TCollection_DoubleMapIterator<long, std::string> it(codes); it.More(); it.Next()) order.push_back(it.Key1());
  EXPECT_EQ(order, (std::vector<long>{2, 1}));
}

TEST(IndexedMaps, IndicesFollowInsertionAndRepeatsKeepTheirPlace) {
  TCollection_IndexedMap<std::string> keys;
  EXPECT_EQ(keys.Add("x"), 1);
  EXPECT_EQ(keys.Add("y"), 2);
  EXPECT_EQ(keys.Add("x"), 1);
  EXPECT_EQ(keys.FindIndex("y"), 2);
  EXPECT_EQ(keys.FindIndex("z"), 0);
  EXPECT_EQ(keys.FindKey(2), "y");
  EXPECT_THROW(keys.FindKey(3), CXOutOfRange);
  // Removing y frees number 2, and the next new key, z, takes it.
  keys.RemoveLast();
  EXPECT_FALSE(keys.Contains("y"));
  EXPECT_EQ(keys.Add("z"), 2);

  TCollection_IndexedDataMap<std::string, double> loads;
  // The first element names the pair type, from which the braced ones after it are built. The
  // entries get numbers 1, 2 and 3.
  for (auto [k, v] : {std::pair{"Gk", 0.5}, {"G", 0.75}, {"Wk1", 1.0}}) loads.Add(k, v);
  // Unlike Bind of a data map, Add leaves the item of a present key alone: it answers 2 and drops
  // the 9.0.
  EXPECT_EQ(loads.Add("G", 9.0), 2);
  EXPECT_DOUBLE_EQ(loads.FindFromKey("G"), 0.75);
  EXPECT_EQ(loads.FindKey(3), "Wk1");
  loads.ChangeFromKey("Gk") = 0.6;
  EXPECT_DOUBLE_EQ(loads(1), 0.6);
  EXPECT_EQ(failureText([&] { (void)loads.FindFromKey("Wk3"); }),
            "TCollection_IndexedDataMap<TKey,Item,Hasher>::FindFromKey");
  // 0 is what FindIndex answers for an absent key, so passing that answer on unchecked throws.
  EXPECT_EQ(failureText([&] { (void)loads.FindFromIndex(0); }), "IndexedDataMap");
  EXPECT_EQ(failureText([&] { (void)loads.FindKey(4); }), "IndexedDataMap");
  // Copying adds every entry anew, since the index must point at keys inside the copy's own
  // entries.
  TCollection_IndexedDataMap<std::string, double> copy = loads;
  EXPECT_EQ(copy.FindIndex("Wk1"), 3);
}

TEST(Sequence, OneBasedWithEmptyTextOutOfRange) {
  TCollection_Sequence<std::string> seq;
  seq.Append("b");
  seq.Prepend("a");
  // Inserting after 2 means inserting before 3, which gives a, b, d; c then goes in before d.
  seq.InsertAfter(2, "d");
  seq.InsertBefore(3, "c");
  ASSERT_EQ(seq.Length(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(seq.Value(i), std::string(1, static_cast<char>('a' + i - 1)));
  for (int bad : {0, 5, -1}) EXPECT_EQ(failureText([&] { (void)seq.Value(bad); }), "") << bad;
  // With four items, 5 is still allowed and would append; 6 would leave a gap.
  EXPECT_THROW(seq.InsertBefore(6, "x"), CXOutOfRange);
  // Both ends are included, so b and c go and a, d remain.
  seq.Remove(2, 3);
  EXPECT_EQ(seq.First(), "a");
  EXPECT_EQ(seq.Last(), "d");
  // Append copies the other items first, since inserting a vector's own range into itself is not
  // allowed. The result is a, d, a, d.
  seq.Append(seq);
  EXPECT_EQ(seq.Length(), 4);
  // Swapping the ends gives d, d, a, a, which Reverse turns into a, a, d, d.
  seq.Exchange(1, 4);
  seq.Reverse();
  EXPECT_EQ(seq.Value(1), "a");
  EXPECT_EQ(seq.Value(4), "d");
}

TEST(StackAndList, EmptyAccessFails) {
  TCollection_Stack<int> stack;
  EXPECT_EQ(failureText([&] { stack.Pop(); }), "TCollection_Stack");
  EXPECT_EQ(failureText([&] { (void)stack.Top(); }), "TCollection_Stack");
  stack.Push(1);
  stack.Push(2);
  EXPECT_EQ(stack.Top(), 2);
  // Writes into the stack itself; the Pop after it discards the 5 and uncovers the untouched 1.
  stack.ChangeTop() = 5;
  stack.Pop();
  EXPECT_EQ(stack.Top(), 1);
  EXPECT_EQ(stack.Depth(), 1);

  TCollection_List<std::string> list;
  list.Append("second");
  list.Prepend("first");
  std::vector<std::string> seen;
  for (TCollection_ListIterator<std::string> it(list); it.More(); it.Next()) seen.push_back(it.Value());
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  TCollection_ListIterator<std::string> end(list);
  end.Next();
  // The second step reaches the end, where Value throws; a further Next would change nothing.
  end.Next();
  EXPECT_EQ(failureText([&] { (void)end.Value(); }), "TCollection_ListIterator::Value");
  list.RemoveFirst();
  list.RemoveFirst();
  EXPECT_THROW(list.RemoveFirst(), CXNoSuchObject);
}

// The growth rules callers size their buffers by.
TEST(CXArray, GrowthFollowsTheGrowLength) {
  CXArray<int, CXArrayMemCopyReallocator<int>> a;
  a.setLogicalLength(20);
  EXPECT_EQ(a.physicalLength(), 20);
  // The array is full at 20, so one more element enlarges it by 8 to 28 while the length grows by
  // 1.
  a.append(7);
  EXPECT_EQ(a.physicalLength(), 28);
  EXPECT_EQ(a.length(), 21);
  EXPECT_EQ(a[0], 0);

  CXArray<int> b(0, 3);
  // append answers the new element's index. Growing by 3, the room goes to 3 and then, for the
  // fourth element, to 6.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.append(i), i);
  EXPECT_EQ(b.physicalLength(), 6);
  CXArray<int> small(1, 8);
  small = b;  // reallocated to exactly the needed length
  EXPECT_EQ(small.physicalLength(), 4);
  CXArray<int> big(10, 8);
  big = b;  // fits: no reallocation
  EXPECT_EQ(big.physicalLength(), 10);
  // Equality ignores spare room: the physical lengths are 10 and 6.
  EXPECT_TRUE(big == b);
}

TEST(CXArray, EditingOperations) {
  // Every edit starts from 0, 1, 2, 3, 4. Lambdas without captures convert to the plain function
  // pointer. removeSubArray includes both ends, so (1, 3) leaves 0 and 4; in the insertAt case,
  // index 6 is the end because the first insertion made six elements.
  struct Case {
    const char* what;
    std::vector<int> expected;
    void (*edit)(CXArray<int>&);
  } cases[] = {
      {"removeSubArray past the end cuts", {0, 1}, [](CXArray<int>& a) { a.removeSubArray(2, 99); }},
      {"removeSubArray inside", {0, 4}, [](CXArray<int>& a) { a.removeSubArray(1, 3); }},
      {"insertAt front and end", {9, 0, 1, 2, 3, 4, 8}, [](CXArray<int>& a) { a.insertAt(0, 9).insertAt(6, 8); }},
      {"removeFirst and removeLast", {1, 2, 3}, [](CXArray<int>& a) { a.removeFirst().removeLast(); }},
      {"reverse", {4, 3, 2, 1, 0}, [](CXArray<int>& a) { a.reverse(); }},
      {"swap", {4, 1, 2, 3, 0}, [](CXArray<int>& a) { a.swap(0, 4); }},
      {"remove a value", {0, 1, 3, 4}, [](CXArray<int>& a) { a.remove(2); }},
      {"append own copy", {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}, [](CXArray<int>& a) { a.append(CXArray<int>(a)); }},
      {"append own element", {0, 1, 2, 3, 4, 4}, [](CXArray<int>& a) { a.append(a.last()); }},
      {"sort descending", {4, 3, 2, 1, 0}, [](CXArray<int>& a) { a.sort(std::greater<int>()); }},
      {"setAll", {7, 7, 7, 7, 7}, [](CXArray<int>& a) { a.setAll(7); }},
  };
  for (const Case& c : cases) {
    CXArray<int> a;
    for (int i = 0; i < 5; ++i) a.append(i);
    c.edit(a);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), c.expected) << c.what;
  }
}

TEST(CXArray, SearchAndBadIndices) {
  CXArray<std::string> a;
  for (const char* s : {"x", "y", "x"}) a.append(s);
  // Neither a found position nor the -1 of a failed search, so both checks prove that find wrote
  // to it.
  int index = 99;
  // The search starts at 1 and so passes over the x at 0.
  EXPECT_TRUE(a.find("x", index, 1));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(a.find("z", index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(a.contains("y", 2));
  EXPECT_EQ(a.findFrom("y"), 1);
  // Three elements make 0 to 2 valid, and these are the nearest indices outside.
  for (int bad : {-1, 3}) {
    EXPECT_THROW((void)a.at(bad), CXOutOfRange);
    EXPECT_THROW(a.removeAt(bad), CXOutOfRange);
  }
  EXPECT_THROW(a.insertAt(4, "q"), CXOutOfRange);
  a.setLogicalLength(1);
  a.setLogicalLength(3);
  EXPECT_EQ(a[2], "");  // cut elements do not come back
  a.setLogicalLength(0);
  EXPECT_THROW(a.last(), CXOutOfRange);
  EXPECT_THROW(a.setLogicalLength(-1), CXOutOfRange);
}

}  // namespace
