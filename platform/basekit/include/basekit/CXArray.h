#pragma once
// CXArray<T, Reallocator>: growable array with a logical length (the records in use) and a
// physical length (the records allocated), growing by a grow length when full.
//
// The reallocation policy says how records move into a larger block:
// CXArrayObjectCopyReallocator moves them one by one (any record type),
// CXArrayMemCopyReallocator copies the bytes (plain records: numbers, pointers, PODs).
// Every index is checked: a bad one throws CXOutOfRange instead of touching foreign memory.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include <basekit/CXException.h>

template <class T>
struct CXArrayObjectCopyReallocator {
  static void move(T* to, T* from, int count) {
    for (int i = 0; i < count; ++i) to[i] = std::move(from[i]);
  }
};

template <class T>
struct CXArrayMemCopyReallocator {
  static void move(T* to, T* from, int count) {
    if constexpr (std::is_trivially_copyable_v<T>) {
      if (count > 0) std::memcpy(static_cast<void*>(to), static_cast<const void*>(from), sizeof(T) * count);
    } else {
      for (int i = 0; i < count; ++i) to[i] = std::move(from[i]);
    }
  }
};

template <class T, class Reallocator = CXArrayObjectCopyReallocator<T>>
class CXArray {
 public:
  using value_type = T;

  CXArray() = default;
  explicit CXArray(int physicalLength, int growLength = 8) : m_grow(growLength > 0 ? growLength : 1) {
    if (physicalLength < 0) throw CXOutOfRange("CXArray::CXArray");
    reallocate(physicalLength);
  }
  CXArray(const CXArray& other) : m_grow(other.m_grow) {
    reallocate(other.m_logical);
    for (int i = 0; i < other.m_logical; ++i) m_data[i] = other.m_data[i];
    m_logical = other.m_logical;
  }
  CXArray(CXArray&& other) noexcept
      : m_data(std::move(other.m_data)), m_logical(other.m_logical), m_physical(other.m_physical), m_grow(other.m_grow) {
    other.m_logical = other.m_physical = 0;
  }
  CXArray& operator=(const CXArray& other) {
    if (this == &other) return *this;
    // Reallocate only when the records do not fit, and then to exactly the needed length.
    if (m_physical < other.m_logical) {
      m_data.reset();
      m_physical = m_logical = 0;
      reallocate(other.m_logical);
    }
    for (int i = 0; i < other.m_logical; ++i) m_data[i] = other.m_data[i];
    for (int i = other.m_logical; i < m_logical; ++i) m_data[i] = T();
    m_logical = other.m_logical;
    return *this;
  }
  CXArray& operator=(CXArray&& other) noexcept {
    if (this == &other) return *this;
    m_data = std::move(other.m_data);
    m_logical = other.m_logical;
    m_physical = other.m_physical;
    m_grow = other.m_grow;
    other.m_logical = other.m_physical = 0;
    return *this;
  }
  ~CXArray() = default;

  bool operator==(const CXArray& other) const {
    if (m_logical != other.m_logical) return false;
    for (int i = 0; i < m_logical; ++i)
      if (!(m_data[i] == other.m_data[i])) return false;
    return true;
  }

  // Element access.
  T at(int i) const { return m_data[check(i)]; }
  const T& operator[](int i) const { return m_data[check(i)]; }
  T& operator[](int i) { return m_data[check(i)]; }
  const T& operator()(int i) const { return m_data[check(i)]; }
  T& operator()(int i) { return m_data[check(i)]; }
  T* asArrayPtr() noexcept { return m_data.get(); }
  const T* asArrayPtr() const noexcept { return m_data.get(); }
  T& first() { return m_data[check(0)]; }
  const T& first() const { return m_data[check(0)]; }
  T& last() { return m_data[check(m_logical - 1)]; }
  const T& last() const { return m_data[check(m_logical - 1)]; }

  T* begin() noexcept { return m_data.get(); }
  T* end() noexcept { return m_data.get() + m_logical; }
  const T* begin() const noexcept { return m_data.get(); }
  const T* end() const noexcept { return m_data.get() + m_logical; }

  // Sizes.
  int length() const noexcept { return m_logical; }
  int logicalLength() const noexcept { return m_logical; }
  int physicalLength() const noexcept { return m_physical; }
  int growLength() const noexcept { return m_grow; }
  bool isEmpty() const noexcept { return m_logical == 0; }
  bool isValid(int i) const noexcept { return i >= 0 && i < m_logical; }

  CXArray& setGrowLength(int n) {
    m_grow = n > 0 ? n : 1;
    return *this;
  }
  // Reallocates to n records, keeping the first min(length, n); 0 frees the storage.
  CXArray& setPhysicalLength(int n) {
    if (n < 0) throw CXOutOfRange("CXArray::setPhysicalLength");
    reallocate(n);
    return *this;
  }
  // New records past the old length are default records; 0 empties the array.
  CXArray& setLogicalLength(int n) {
    if (n < 0) throw CXOutOfRange("CXArray::setLogicalLength");
    if (n > m_physical) reallocate(std::max(n, grownLength()));
    for (int i = n; i < m_logical; ++i) m_data[i] = T();
    m_logical = n;
    return *this;
  }

  // Insertion; i may equal the length (insert at the end).
  CXArray& insertAt(int i, const T& value) {
    if (i < 0 || i > m_logical) throw CXOutOfRange("CXArray::insertAt");
    T copy(value);  // the value may live inside this array
    if (m_logical == m_physical) reallocate(grownLength());
    for (int k = m_logical; k > i; --k) m_data[k] = std::move(m_data[k - 1]);
    m_data[i] = std::move(copy);
    ++m_logical;
    return *this;
  }
  // Appends one record and answers its index.
  int append(const T& value) {
    insertAt(m_logical, value);
    return m_logical - 1;
  }
  CXArray& append(const CXArray& other) {
    const int count = other.m_logical;
    if (m_logical + count > m_physical) reallocate(m_logical + count);
    for (int i = 0; i < count; ++i) m_data[m_logical + i] = other.m_data[i];
    m_logical += count;
    return *this;
  }

  // Removal, shifting the later records down.
  CXArray& removeAt(int i) {
    check(i);
    for (int k = i; k + 1 < m_logical; ++k) m_data[k] = std::move(m_data[k + 1]);
    m_data[--m_logical] = T();
    return *this;
  }
  CXArray& removeFirst() { return removeAt(0); }
  CXArray& removeLast() { return removeAt(m_logical - 1); }
  // Removes records a..b inclusive; a b at or past the end cuts the array to length a.
  CXArray& removeSubArray(int a, int b) {
    check(a);
    if (b < a) throw CXOutOfRange("CXArray::removeSubArray");
    if (b >= m_logical - 1) return setLogicalLength(a);
    const int gap = b - a + 1;
    for (int k = a; k + gap < m_logical; ++k) m_data[k] = std::move(m_data[k + gap]);
    return setLogicalLength(m_logical - gap);
  }
  CXArray& removeAll() { return setLogicalLength(0); }
  bool remove(const T& value, int start = 0) {
    int i = -1;
    if (!find(value, i, start)) return false;
    removeAt(i);
    return true;
  }

  CXArray& setAt(int i, const T& value) {
    m_data[check(i)] = value;
    return *this;
  }
  CXArray& setAll(const T& value) {
    for (int i = 0; i < m_logical; ++i) m_data[i] = value;
    return *this;
  }
  CXArray& init(const T& value) { return setAll(value); }

  CXArray& swap(int i, int j) {
    std::swap(m_data[check(i)], m_data[check(j)]);
    return *this;
  }
  CXArray& reverse() {
    std::reverse(begin(), end());
    return *this;
  }
  // Ascending sort by the given "before" test (default operator<).
  template <class Less = std::less<T>>
  CXArray& sort(Less less = Less()) {
    std::sort(begin(), end(), less);
    return *this;
  }

  // Searches from start for an equal record: true with its position, or false with -1.
  bool find(const T& value, int& index, int start = 0) const {
    for (int i = std::max(start, 0); i < m_logical; ++i) {
      if (m_data[i] == value) {
        index = i;
        return true;
      }
    }
    index = -1;
    return false;
  }
  int findFrom(const T& value, int start = 0) const {
    int i = -1;
    find(value, i, start);
    return i;
  }
  bool contains(const T& value, int start = 0) const {
    int i = -1;
    return find(value, i, start);
  }

 private:
  int check(int i) const {
    if (i < 0 || i >= m_logical) throw CXOutOfRange("CXArray: index out of range");
    return i;
  }
  int grownLength() const { return m_physical + m_grow; }
  void reallocate(int n) {
    std::unique_ptr<T[]> block(n > 0 ? new T[n]() : nullptr);
    const int keep = std::min(m_logical, n);
    if (keep > 0 && block && m_data) Reallocator::move(block.get(), m_data.get(), keep);
    m_data = std::move(block);
    m_physical = n;
    m_logical = keep;
  }

  std::unique_ptr<T[]> m_data;
  int m_logical = 0;
  int m_physical = 0;
  int m_grow = 8;
};
