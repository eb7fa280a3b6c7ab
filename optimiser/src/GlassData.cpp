/*
 * A growable array of glass records, with an ordering by size. The first m_logical entries of
 * m_data are the contents and the rest is spare room, so every copy, comparison and search stops
 * at m_logical. Methods that need more room go through setPhysicalLength, which moves the records
 * to a new buffer and so ends any reference into the old one. Positions are not checked: the
 * caller keeps them within the contents.
 */
#include "cutplan/GlassData.h"

#include <algorithm>
#include <utility>

// Compares the longer sides, then the shorter ones, so a turned piece ranks the same: of 300 × 500
// and 500 × 300 neither is smaller. Count and price play no part.
bool GLASSDATA::IsSmaller(const GLASSDATA& a, const GLASSDATA& b) {
  double aLong = std::max(a.width, a.height), bLong = std::max(b.width, b.height);
  if (aLong != bLong) return aLong < bLong;
  return std::min(a.width, a.height) < std::min(b.width, b.height);
}

QUNGlassDataArray::QUNGlassDataArray(int physicalLength, int growLength)
    : m_data(std::max(physicalLength, 0)), m_grow(growLength) {}

QUNGlassDataArray::QUNGlassDataArray(const QUNGlassDataArray& other)
    : m_data(other.m_data.begin(), other.m_data.begin() + other.m_logical),
      m_logical(other.m_logical),
      m_grow(other.m_grow) {}

// Keeps its own growth step, and its buffer too when that is large enough; the copy constructor
// takes over the step and drops the spare room.
QUNGlassDataArray& QUNGlassDataArray::operator=(const QUNGlassDataArray& other) {
  if (this == &other) return *this;
  if (physicalLength() < other.m_logical) m_data.assign(other.m_logical, GLASSDATA{});
  std::copy(other.m_data.begin(), other.m_data.begin() + other.m_logical, m_data.begin());
  m_logical = other.m_logical;
  return *this;
}

// The lengths are compared first, which keeps std::equal inside the other buffer.
bool QUNGlassDataArray::operator==(const QUNGlassDataArray& other) const {
  return m_logical == other.m_logical &&
         std::equal(m_data.begin(), m_data.begin() + m_logical, other.m_data.begin());
}

QUNGlassDataArray& QUNGlassDataArray::setGrowLength(int n) {
  m_grow = n;
  return *this;
}

// Shrinking below the contents cuts off the records at the end.
QUNGlassDataArray& QUNGlassDataArray::setPhysicalLength(int n) {
  n = std::max(n, 0);
  std::vector<GLASSDATA> data(n);
  std::copy(m_data.begin(), m_data.begin() + std::min(m_logical, n), data.begin());
  m_data = std::move(data);
  m_logical = std::min(m_logical, n);
  return *this;
}

// Grows by at least m_grow: from 10 with a step of 5, asking for 11 gives 15 and asking for 20
// gives 20. Lengthening within the buffer brings back whatever records lie there, not blank ones.
QUNGlassDataArray& QUNGlassDataArray::setLogicalLength(int n) {
  if (n > physicalLength()) setPhysicalLength(std::max(n, physicalLength() + m_grow));
  m_logical = std::max(n, 0);
  return *this;
}

QUNGlassDataArray& QUNGlassDataArray::insertAt(int i, const GLASSDATA& record) {
  // The step is at least 1, as a growth length of 0 would leave no slot for the new record.
  if (m_logical == physicalLength()) setPhysicalLength(physicalLength() + std::max(m_grow, 1));
  std::move_backward(m_data.begin() + i, m_data.begin() + m_logical, m_data.begin() + m_logical + 1);
  m_data[i] = record;
  ++m_logical;
  return *this;
}

int QUNGlassDataArray::append(const GLASSDATA& record) {
  insertAt(m_logical, record);
  return m_logical - 1;
}

// Grows to the exact length needed. Appending an array to itself works, since its records are read
// from the new buffer.
QUNGlassDataArray& QUNGlassDataArray::append(const QUNGlassDataArray& other) {
  int need = m_logical + other.m_logical;
  if (need > physicalLength()) setPhysicalLength(need);
  std::copy(other.m_data.begin(), other.m_data.begin() + other.m_logical, m_data.begin() + m_logical);
  m_logical = need;
  return *this;
}

QUNGlassDataArray& QUNGlassDataArray::removeAt(int i) {
  std::move(m_data.begin() + i + 1, m_data.begin() + m_logical, m_data.begin() + i);
  --m_logical;
  return *this;
}

// Both ends are included: with 6 records, removing 1 to 2 moves records 3 to 5 down and leaves 4.
// A b at or past the last record just shortens the array to a.
QUNGlassDataArray& QUNGlassDataArray::removeSubArray(int a, int b) {
  if (b >= m_logical - 1) {
    m_logical = std::min(m_logical, a);
    return *this;
  }
  std::move(m_data.begin() + b + 1, m_data.begin() + m_logical, m_data.begin() + a);
  m_logical -= b - a + 1;
  return *this;
}

QUNGlassDataArray& QUNGlassDataArray::setAt(int i, const GLASSDATA& record) {
  m_data[i] = record;
  return *this;
}

QUNGlassDataArray& QUNGlassDataArray::setAll(const GLASSDATA& record) {
  std::fill(m_data.begin(), m_data.begin() + m_logical, record);
  return *this;
}

QUNGlassDataArray& QUNGlassDataArray::swap(int i, int j) {
  std::swap(m_data[i], m_data[j]);
  return *this;
}

QUNGlassDataArray& QUNGlassDataArray::reverse() {
  std::reverse(m_data.begin(), m_data.begin() + m_logical);
  return *this;
}

// A miss sets index to -1, and a negative start searches from 0. Pass index + 1 as start to find
// the next match.
bool QUNGlassDataArray::find(const GLASSDATA& record, int& index, int start) const {
  for (int i = std::max(start, 0); i < m_logical; ++i)
    if (m_data[i] == record) {
      index = i;
      return true;
    }
  index = -1;
  return false;
}

bool QUNGlassDataArray::contains(const GLASSDATA& record, int start) const {
  int index;
  return find(record, index, start);
}

bool QUNGlassDataArray::remove(const GLASSDATA& record, int start) {
  int index;
  if (!find(record, index, start)) return false;
  removeAt(index);
  return true;
}

void QUNGlassDataArray::Sort(QUNGlassDataArray& array) { SortRecursive(array, 0, array.length() - 1); }

// Quicksort in place; records of equal rank may change their order.
void QUNGlassDataArray::SortRecursive(QUNGlassDataArray& array, int low, int high) {
  while (low < high) {
    int mid = low + (high - low) / 2;
    // Median of three as the pivot.
    if (GLASSDATA::IsSmaller(array[mid], array[low])) array.swap(mid, low);
    if (GLASSDATA::IsSmaller(array[high], array[low])) array.swap(high, low);
    if (GLASSDATA::IsSmaller(array[high], array[mid])) array.swap(high, mid);
    // A copy, because the swaps below may move the record at mid.
    GLASSDATA pivot = array[mid];
    int i = low, j = high;
    while (i <= j) {
      // Bounded scans: records that are no numbers must not carry a scan past the range.
      while (i < high && GLASSDATA::IsSmaller(array[i], pivot)) ++i;
      while (j > low && GLASSDATA::IsSmaller(pivot, array[j])) --j;
      // Both indexes move on after a swap, so the loop also ends when all records rank equal.
      // Afterwards j < i, and the two parts left to sort are low..j and i..high.
      if (i <= j) array.swap(i++, j--);
    }
    // Recurse into the smaller part, loop over the larger one: bounded stack depth.
    if (j - low < high - i) {
      SortRecursive(array, low, j);
      low = i;
    } else {
      SortRecursive(array, i, high);
      high = j;
    }
  }
}
