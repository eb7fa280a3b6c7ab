#pragma once
// Hashed maps, sequences, lists and stacks of the foundation library.
//
// Every map iterates in insertion order (removal keeps the order of the rest), so everything
// that walks a map behaves the same from run to run. Failed look-ups throw CXException
// subclasses carrying fixed texts that name the failing operation.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <basekit/CXException.h>

// Hashing policy: HashCode(key, upper) in [0, upper) and IsEqual. Integers hash to their value
// with the sign bit cleared; pointers to their address; texts (anything that views as a
// std::string_view or offers c_str()) to a hash of their bytes; other keys through std::hash.
// Specialise it for a key type that has none of these.
template <class K>
struct TCollection_MapHasher {
  static int HashCode(const K& key, int upper) {
    if (upper <= 0) upper = 1;
    if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
      return static_cast<int>((static_cast<unsigned long long>(key) & static_cast<unsigned long long>(INT_MAX)) %
                              static_cast<unsigned long long>(upper));
    } else if constexpr (std::is_pointer_v<K>) {
      return static_cast<int>((reinterpret_cast<std::uintptr_t>(key) >> 3) % static_cast<std::uintptr_t>(upper));
    } else if constexpr (std::is_convertible_v<const K&, std::string_view>) {
      return static_cast<int>(std::hash<std::string_view>()(std::string_view(key)) % static_cast<std::size_t>(upper));
    } else if constexpr (requires(const K& k) { std::string_view(k.c_str()); }) {
      return static_cast<int>(std::hash<std::string_view>()(std::string_view(key.c_str())) %
                              static_cast<std::size_t>(upper));
    } else {
      return static_cast<int>(std::hash<K>()(key) % static_cast<std::size_t>(upper));
    }
  }
  static bool IsEqual(const K& a, const K& b) { return a == b; }
};

namespace basekit_detail {

// Hashes and compares keys through a pointer to a key kept in a node, so that the index holds
// no second copy of every key.
template <class K, class Hasher>
struct KeyPtrHash {
  std::size_t operator()(const K* key) const { return static_cast<std::size_t>(Hasher::HashCode(*key, INT_MAX)); }
};
template <class K, class Hasher>
struct KeyPtrEqual {
  bool operator()(const K* a, const K* b) const { return Hasher::IsEqual(*a, *b); }
};
template <class K, class Hasher, class Value>
using KeyIndex = std::unordered_map<const K*, Value, KeyPtrHash<K, Hasher>, KeyPtrEqual<K, Hasher>>;

}  // namespace basekit_detail

// What every hashed map answers about its size. The bucket count is kept for callers that
// size their maps; the lookup structure grows by itself, so every map is always Resizable.
class TCollection_BasicMap {
 public:
  explicit TCollection_BasicMap(int nbBuckets = 1) : m_buckets(nbBuckets > 0 ? nbBuckets : 1) {}
  int NbBuckets() const noexcept { return m_buckets; }
  bool Resizable() const noexcept { return true; }
  void ReSize(int nbBuckets) noexcept { m_buckets = nbBuckets > 0 ? nbBuckets : 1; }

 private:
  int m_buckets;
};

// ---------------------------------------------------------------------------------------------
// Map from key to item.
template <class K, class I, class Hasher = TCollection_MapHasher<K>>
class TCollection_DataMapOfBase : public TCollection_BasicMap {
  using Node = std::pair<const K, I>;
  using Nodes = std::list<Node>;

 public:
  using Iterator = typename Nodes::const_iterator;

  explicit TCollection_DataMapOfBase(int nbBuckets = 1) : TCollection_BasicMap(nbBuckets) {}
  TCollection_DataMapOfBase(const TCollection_DataMapOfBase& other) : TCollection_BasicMap(other) { copyFrom(other); }
  TCollection_DataMapOfBase& operator=(const TCollection_DataMapOfBase& other) { return Assign(other); }
  // Moving hands over the nodes themselves: the index keeps pointing into them, so nothing is
  // copied or hashed again. A moved-from map is left empty.
  TCollection_DataMapOfBase(TCollection_DataMapOfBase&& other) noexcept
      : TCollection_BasicMap(other), m_nodes(std::move(other.m_nodes)), m_index(std::move(other.m_index)) {
    other.Clear();
  }
  TCollection_DataMapOfBase& operator=(TCollection_DataMapOfBase&& other) noexcept {
    if (this != &other) {
      ReSize(other.NbBuckets());
      m_nodes = std::move(other.m_nodes);
      m_index = std::move(other.m_index);
      other.Clear();
    }
    return *this;
  }
  TCollection_DataMapOfBase& Assign(const TCollection_DataMapOfBase& other) {
    if (this != &other) {
      Clear();
      ReSize(other.NbBuckets());
      copyFrom(other);
    }
    return *this;
  }

  int Extent() const noexcept { return static_cast<int>(m_nodes.size()); }
  bool IsEmpty() const noexcept { return m_nodes.empty(); }
  void Clear() {
    m_index.clear();
    m_nodes.clear();
  }

  // Binds key to item. A key already bound gets the new item and the answer is false.
  bool Bind(const K& key, const I& item) {
    if (const auto node = findNode(key); node != m_nodes.end()) {
      node->second = item;
      return false;
    }
    m_nodes.emplace_back(key, item);
    indexLast();
    return true;
  }
  // The same, taking over the key and the item (a map read from a stream).
  bool Bind(K&& key, I&& item) {
    if (const auto node = findNode(key); node != m_nodes.end()) {
      node->second = std::move(item);
      return false;
    }
    m_nodes.emplace_back(std::move(key), std::move(item));
    indexLast();
    return true;
  }
  bool IsBound(const K& key) const { return findNode(key) != m_nodes.end(); }
  bool UnBind(const K& key) {
    const auto node = findNode(key);
    if (node == m_nodes.end()) return false;
    if (!m_index.empty()) m_index.erase(&node->first);
    m_nodes.erase(node);
    return true;
  }

  const I& Find(const K& key) const {
    if (const I* item = Seek(key)) return *item;
    throw CXNoSuchObject("TCollection_DataMapOfBase::Find");
  }
  I& ChangeFind(const K& key) {
    if (I* item = ChangeSeek(key)) return *item;
    throw CXNoSuchObject("TCollection_DataMapOfBase::ChangeFind");
  }
  const I& operator()(const K& key) const { return Find(key); }
  I& operator()(const K& key) { return ChangeFind(key); }
  // The item bound to key, or null.
  const I* Seek(const K& key) const {
    const auto node = findNode(key);
    return node == m_nodes.end() ? nullptr : &node->second;
  }
  I* ChangeSeek(const K& key) {
    const auto node = findNode(key);
    return node == m_nodes.end() ? nullptr : &node->second;
  }

  // Insertion-ordered node access for the iterator.
  typename Nodes::iterator nodesBegin() { return m_nodes.begin(); }
  typename Nodes::iterator nodesEnd() { return m_nodes.end(); }

 private:
  void copyFrom(const TCollection_DataMapOfBase& other) {
    for (const Node& node : other.m_nodes) Bind(node.first, node.second);
  }

  // Up to this many entries a key is found by walking the nodes: most maps are small (the
  // calculation flags of a check point, a dozen or two, read for every check point of a
  // project), and walking a few keys costs no more than hashing one, without an index entry
  // made for each. A map that grows past it gets its index, which then holds every node.
  static constexpr std::size_t kWalked = 16;

  typename Nodes::iterator findNode(const K& key) const {
    auto& nodes = const_cast<Nodes&>(m_nodes);
    if (m_index.empty()) {
      for (auto node = nodes.begin(); node != nodes.end(); ++node)
        if (Hasher::IsEqual(node->first, key)) return node;
      return nodes.end();
    }
    const auto found = m_index.find(&key);
    return found == m_index.end() ? nodes.end() : found->second;
  }
  // Indexes the node just added, or every node once the map outgrows walking.
  void indexLast() {
    if (!m_index.empty()) {
      auto node = std::prev(m_nodes.end());
      m_index.emplace(&node->first, node);
    } else if (m_nodes.size() > kWalked) {
      m_index.reserve(m_nodes.size());
      for (auto node = m_nodes.begin(); node != m_nodes.end(); ++node) m_index.emplace(&node->first, node);
    }
  }

  Nodes m_nodes;
  // Empty while the map is walked; else an entry for every node.
  basekit_detail::KeyIndex<K, Hasher, typename Nodes::iterator> m_index;
};

template <class K, class I, class Hasher = TCollection_MapHasher<K>>
using TCollection_DataMap = TCollection_DataMapOfBase<K, I, Hasher>;

// Walks a data map in insertion order. The map must not lose the current entry while walked.
template <class K, class I, class Hasher = TCollection_MapHasher<K>>
class TCollection_DataMapIterator {
  using Map = TCollection_DataMapOfBase<K, I, Hasher>;

 public:
  TCollection_DataMapIterator() = default;
  explicit TCollection_DataMapIterator(const Map& map) { Initialize(map); }
  void Initialize(const Map& map) {
    Map& m = const_cast<Map&>(map);
    m_current = m.nodesBegin();
    m_end = m.nodesEnd();
    m_valid = true;
  }
  bool More() const noexcept { return m_valid && m_current != m_end; }
  void Next() {
    if (More()) ++m_current;
  }
  const K& Key() const {
    if (!More()) throw CXNoSuchObject("TCollection_DataMapIterator::Key");
    return m_current->first;
  }
  const I& Value() const {
    if (!More()) throw CXNoSuchObject("TCollection_DataMapIterator::Value");
    return m_current->second;
  }
  I& ChangeValue() const {
    if (!More()) throw CXNoSuchObject("TCollection_DataMapIterator::ChangeValue");
    return m_current->second;
  }

 private:
  typename std::list<std::pair<const K, I>>::iterator m_current{};
  typename std::list<std::pair<const K, I>>::iterator m_end{};
  bool m_valid = false;
};

// ---------------------------------------------------------------------------------------------
// Set of keys: a data map whose items carry nothing.
template <class K, class Hasher = TCollection_MapHasher<K>>
class TCollection_Map : public TCollection_BasicMap {
  using Keys = TCollection_DataMapOfBase<K, char, Hasher>;

 public:
  explicit TCollection_Map(int nbBuckets = 1) : TCollection_BasicMap(nbBuckets) {}

  int Extent() const noexcept { return m_keys.Extent(); }
  bool IsEmpty() const noexcept { return m_keys.IsEmpty(); }
  void Clear() { m_keys.Clear(); }
  // Answers false when the key was already present.
  bool Add(const K& key) { return !m_keys.IsBound(key) && m_keys.Bind(key, 0); }
  bool Contains(const K& key) const { return m_keys.IsBound(key); }
  bool Remove(const K& key) { return m_keys.UnBind(key); }
  const Keys& keys() const noexcept { return m_keys; }

 private:
  Keys m_keys;
};

template <class K, class Hasher = TCollection_MapHasher<K>>
class TCollection_MapIterator {
 public:
  TCollection_MapIterator() = default;
  explicit TCollection_MapIterator(const TCollection_Map<K, Hasher>& map) { Initialize(map); }
  void Initialize(const TCollection_Map<K, Hasher>& map) { m_keys.Initialize(map.keys()); }
  bool More() const noexcept { return m_keys.More(); }
  void Next() { m_keys.Next(); }
  const K& Key() const {
    if (!More()) throw CXNoSuchObject("TCollection_MapIterator::Key");
    return m_keys.Key();
  }

 private:
  TCollection_DataMapIterator<K, char, Hasher> m_keys;
};

// ---------------------------------------------------------------------------------------------
// Two-way map: both sides unique.
template <class K1, class K2, class Hasher1 = TCollection_MapHasher<K1>, class Hasher2 = TCollection_MapHasher<K2>>
class TCollection_DoubleMap : public TCollection_BasicMap {
  using Node = std::pair<const K1, const K2>;
  using Nodes = std::list<Node>;

 public:
  using const_iterator = typename Nodes::const_iterator;

  explicit TCollection_DoubleMap(int nbBuckets = 1) : TCollection_BasicMap(nbBuckets) {}
  TCollection_DoubleMap(const TCollection_DoubleMap& other) : TCollection_BasicMap(other) { copyFrom(other); }
  TCollection_DoubleMap& operator=(const TCollection_DoubleMap& other) {
    if (this != &other) {
      Clear();
      copyFrom(other);
    }
    return *this;
  }

  int Extent() const noexcept { return static_cast<int>(m_nodes.size()); }
  bool IsEmpty() const noexcept { return m_nodes.empty(); }
  void Clear() {
    m_index1.clear();
    m_index2.clear();
    m_nodes.clear();
  }

  // Binding a first or second key that is already bound fails and changes nothing.
  void Bind(const K1& key1, const K2& key2) {
    if (IsBound1(key1) || IsBound2(key2)) throw CXMultiplyDefined("TCollection_DoubleMap::Bind");
    m_nodes.emplace_back(key1, key2);
    auto node = std::prev(m_nodes.end());
    m_index1.emplace(&node->first, node);
    m_index2.emplace(&node->second, node);
  }
  bool AreBound(const K1& key1, const K2& key2) const {
    auto found = m_index1.find(&key1);
    return found != m_index1.end() && Hasher2::IsEqual(found->second->second, key2);
  }
  bool IsBound1(const K1& key1) const { return m_index1.count(&key1) != 0; }
  bool IsBound2(const K2& key2) const { return m_index2.count(&key2) != 0; }

  const K2& Find1(const K1& key1) const {
    auto found = m_index1.find(&key1);
    if (found == m_index1.end()) throw CXNoSuchObject("TCollection_DoubleMap::Find1");
    return found->second->second;
  }
  const K1& Find2(const K2& key2) const {
    auto found = m_index2.find(&key2);
    if (found == m_index2.end()) throw CXNoSuchObject("TCollection_DoubleMap::Find2");
    return found->second->first;
  }
  bool UnBind1(const K1& key1) {
    auto found = m_index1.find(&key1);
    if (found == m_index1.end()) return false;
    erase(found->second);
    return true;
  }
  bool UnBind2(const K2& key2) {
    auto found = m_index2.find(&key2);
    if (found == m_index2.end()) return false;
    erase(found->second);
    return true;
  }

  const_iterator begin() const { return m_nodes.begin(); }
  const_iterator end() const { return m_nodes.end(); }

 private:
  void erase(typename Nodes::iterator node) {
    m_index1.erase(&node->first);
    m_index2.erase(&node->second);
    m_nodes.erase(node);
  }
  void copyFrom(const TCollection_DoubleMap& other) {
    for (const Node& node : other.m_nodes) Bind(node.first, node.second);
  }

  Nodes m_nodes;
  basekit_detail::KeyIndex<K1, Hasher1, typename Nodes::iterator> m_index1;
  basekit_detail::KeyIndex<K2, Hasher2, typename Nodes::iterator> m_index2;
};

template <class K1, class K2, class Hasher1 = TCollection_MapHasher<K1>, class Hasher2 = TCollection_MapHasher<K2>>
class TCollection_DoubleMapIterator {
  using Map = TCollection_DoubleMap<K1, K2, Hasher1, Hasher2>;

 public:
  TCollection_DoubleMapIterator() = default;
  explicit TCollection_DoubleMapIterator(const Map& map) { Initialize(map); }
  void Initialize(const Map& map) {
    m_current = map.begin();
    m_end = map.end();
    m_valid = true;
  }
  bool More() const noexcept { return m_valid && m_current != m_end; }
  void Next() {
    if (More()) ++m_current;
  }
  const K1& Key1() const {
    if (!More()) throw CXNoSuchObject("TCollection_DoubleMapIterator::Key1");
    return m_current->first;
  }
  const K2& Key2() const {
    if (!More()) throw CXNoSuchObject("TCollection_DoubleMapIterator::Key2");
    return m_current->second;
  }

 private:
  typename Map::const_iterator m_current{};
  typename Map::const_iterator m_end{};
  bool m_valid = false;
};

// ---------------------------------------------------------------------------------------------
// Keys with items, numbered from 1 in insertion order.
template <class K, class I, class Hasher = TCollection_MapHasher<K>>
class TCollection_IndexedDataMap : public TCollection_BasicMap {
 public:
  explicit TCollection_IndexedDataMap(int nbBuckets = 1) : TCollection_BasicMap(nbBuckets) {}
  TCollection_IndexedDataMap(const TCollection_IndexedDataMap& other) : TCollection_BasicMap(other) {
    for (const auto& entry : other.m_entries) Add(entry.first, entry.second);
  }
  TCollection_IndexedDataMap& operator=(const TCollection_IndexedDataMap& other) {
    if (this != &other) {
      Clear();
      for (const auto& entry : other.m_entries) Add(entry.first, entry.second);
    }
    return *this;
  }

  int Extent() const noexcept { return static_cast<int>(m_entries.size()); }
  bool IsEmpty() const noexcept { return m_entries.empty(); }
  void Clear() {
    m_index.clear();
    m_entries.clear();
  }
  // Answers the key's index; a key already present keeps its item and its index.
  int Add(const K& key, const I& item) {
    if (auto found = m_index.find(&key); found != m_index.end()) return found->second;
    m_entries.emplace_back(key, item);
    m_index.emplace(&m_entries.back().first, Extent());
    return Extent();
  }
  bool Contains(const K& key) const { return m_index.count(&key) != 0; }
  int FindIndex(const K& key) const {
    auto found = m_index.find(&key);
    return found == m_index.end() ? 0 : found->second;
  }
  const K& FindKey(int index) const { return entry(index).first; }
  const I& FindFromIndex(int index) const { return entry(index).second; }
  I& ChangeFromIndex(int index) { return const_cast<I&>(entry(index).second); }
  const I& operator()(int index) const { return FindFromIndex(index); }
  I& operator()(int index) { return ChangeFromIndex(index); }
  const I& FindFromKey(const K& key) const {
    auto found = m_index.find(&key);
    if (found == m_index.end()) throw CXNoSuchObject("TCollection_IndexedDataMap<TKey,Item,Hasher>::FindFromKey");
    return m_entries[found->second - 1].second;
  }
  I& ChangeFromKey(const K& key) {
    auto found = m_index.find(&key);
    if (found == m_index.end()) throw CXNoSuchObject("TCollection_IndexedDataMap<TKey,Item,Hasher>::ChangeFromKey");
    return m_entries[found->second - 1].second;
  }
  void RemoveLast() {
    if (m_entries.empty()) throw CXOutOfRange("IndexedDataMap");
    m_index.erase(&m_entries.back().first);
    m_entries.pop_back();
  }

 private:
  const std::pair<const K, I>& entry(int index) const {
    if (index < 1 || index > Extent()) throw CXOutOfRange("IndexedDataMap");
    return m_entries[index - 1];
  }

  std::deque<std::pair<const K, I>> m_entries;
  basekit_detail::KeyIndex<K, Hasher, int> m_index;
};

// Keys numbered from 1 in insertion order, each key once: an indexed data map whose items
// carry nothing.
template <class K, class Hasher = TCollection_MapHasher<K>>
class TCollection_IndexedMap : public TCollection_BasicMap {
 public:
  explicit TCollection_IndexedMap(int nbBuckets = 1) : TCollection_BasicMap(nbBuckets) {}

  int Extent() const noexcept { return m_keys.Extent(); }
  bool IsEmpty() const noexcept { return m_keys.IsEmpty(); }
  void Clear() { m_keys.Clear(); }
  // Answers the key's index; a key already present keeps its index.
  int Add(const K& key) { return m_keys.Add(key, 0); }
  bool Contains(const K& key) const { return m_keys.Contains(key); }
  // 0 when the key is absent.
  int FindIndex(const K& key) const { return m_keys.FindIndex(key); }
  const K& FindKey(int index) const {
    if (index < 1 || index > Extent()) throw CXOutOfRange("TCollection_IndexedMap::FindKey");
    return m_keys.FindKey(index);
  }
  const K& operator()(int index) const { return FindKey(index); }
  void RemoveLast() {
    if (IsEmpty()) throw CXOutOfRange("TCollection_IndexedMap::RemoveLast");
    m_keys.RemoveLast();
  }

 private:
  TCollection_IndexedDataMap<K, char, Hasher> m_keys;
};

// ---------------------------------------------------------------------------------------------
// Sequence indexed from 1. An index outside 1..Length() throws CXOutOfRange with an empty text.
template <class T>
class TCollection_Sequence {
 public:
  TCollection_Sequence() = default;

  int Length() const noexcept { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const noexcept { return m_items.empty(); }
  void Clear() { m_items.clear(); }

  void Append(const T& item) { m_items.push_back(item); }
  void Append(const TCollection_Sequence& other) {
    std::vector<T> copy = other.m_items;  // other may be this sequence
    m_items.insert(m_items.end(), copy.begin(), copy.end());
  }
  void Prepend(const T& item) { m_items.insert(m_items.begin(), item); }
  // Inserts before index (1..Length()+1) or after index (0..Length()).
  void InsertBefore(int index, const T& item) {
    if (index < 1 || index > Length() + 1) throw CXOutOfRange("");
    m_items.insert(m_items.begin() + (index - 1), item);
  }
  void InsertAfter(int index, const T& item) { InsertBefore(index + 1, item); }
  void Remove(int index) { Remove(index, index); }
  void Remove(int from, int to) {
    if (from < 1 || to > Length() || from > to) throw CXOutOfRange("");
    m_items.erase(m_items.begin() + (from - 1), m_items.begin() + to);
  }

  const T& Value(int index) const { return m_items[check(index)]; }
  T& ChangeValue(int index) { return m_items[check(index)]; }
  void SetValue(int index, const T& item) { m_items[check(index)] = item; }
  const T& operator()(int index) const { return Value(index); }
  T& operator()(int index) { return ChangeValue(index); }
  const T& First() const { return Value(1); }
  const T& Last() const { return Value(Length()); }

  void Exchange(int i, int j) { std::swap(m_items[check(i)], m_items[check(j)]); }
  void Reverse() { std::reverse(m_items.begin(), m_items.end()); }

  typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
  typename std::vector<T>::const_iterator end() const { return m_items.end(); }
  typename std::vector<T>::iterator begin() { return m_items.begin(); }
  typename std::vector<T>::iterator end() { return m_items.end(); }

 private:
  std::size_t check(int index) const {
    if (index < 1 || index > Length()) throw CXOutOfRange("");
    return static_cast<std::size_t>(index - 1);
  }

  std::vector<T> m_items;
};

// ---------------------------------------------------------------------------------------------
// Stack; Top and Pop of an empty stack throw CXNoSuchObject "TCollection_Stack".
template <class T>
class TCollection_Stack {
 public:
  bool IsEmpty() const noexcept { return m_items.empty(); }
  int Depth() const noexcept { return static_cast<int>(m_items.size()); }
  void Clear() { m_items.clear(); }
  void Push(const T& item) { m_items.push_back(item); }
  void Pop() {
    if (m_items.empty()) throw CXNoSuchObject("TCollection_Stack");
    m_items.pop_back();
  }
  const T& Top() const {
    if (m_items.empty()) throw CXNoSuchObject("TCollection_Stack");
    return m_items.back();
  }
  T& ChangeTop() {
    if (m_items.empty()) throw CXNoSuchObject("TCollection_Stack");
    return m_items.back();
  }
  // Bottom to top.
  typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
  typename std::vector<T>::const_iterator end() const { return m_items.end(); }

 private:
  std::vector<T> m_items;
};

// ---------------------------------------------------------------------------------------------
// Linked list and its iterator.
template <class T>
class TCollection_List {
 public:
  int Extent() const noexcept { return static_cast<int>(m_items.size()); }
  bool IsEmpty() const noexcept { return m_items.empty(); }
  void Clear() { m_items.clear(); }
  void Append(const T& item) { m_items.push_back(item); }
  void Prepend(const T& item) { m_items.push_front(item); }
  const T& First() const {
    if (m_items.empty()) throw CXNoSuchObject("TCollection_List::First");
    return m_items.front();
  }
  const T& Last() const {
    if (m_items.empty()) throw CXNoSuchObject("TCollection_List::Last");
    return m_items.back();
  }
  void RemoveFirst() {
    if (m_items.empty()) throw CXNoSuchObject("TCollection_List::RemoveFirst");
    m_items.pop_front();
  }
  typename std::list<T>::iterator begin() { return m_items.begin(); }
  typename std::list<T>::iterator end() { return m_items.end(); }
  typename std::list<T>::const_iterator begin() const { return m_items.begin(); }
  typename std::list<T>::const_iterator end() const { return m_items.end(); }

 private:
  std::list<T> m_items;
};

template <class T>
class TCollection_ListIterator {
 public:
  TCollection_ListIterator() = default;
  explicit TCollection_ListIterator(const TCollection_List<T>& list) { Initialize(list); }
  void Initialize(const TCollection_List<T>& list) {
    auto& l = const_cast<TCollection_List<T>&>(list);
    m_current = l.begin();
    m_end = l.end();
    m_valid = true;
  }
  bool More() const noexcept { return m_valid && m_current != m_end; }
  void Next() {
    if (More()) ++m_current;
  }
  T& Value() const {
    if (!More()) throw CXNoSuchObject("TCollection_ListIterator::Value");
    return *m_current;
  }

 private:
  typename std::list<T>::iterator m_current{};
  typename std::list<T>::iterator m_end{};
  bool m_valid = false;
};
