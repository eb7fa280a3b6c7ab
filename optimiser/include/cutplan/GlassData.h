#pragma once
// Glass pieces and stock sheets as records {width, height, count, price}, and their array.
#include <vector>

struct GLASSDATA {
  double width = 1.0;
  double height = 1.0;
  int count = 0;       // pieces, or sheets available (-1 unlimited, 0 none)
  double price = 0.0;  // per square metre (sheets)

  bool operator==(const GLASSDATA&) const = default;
  // Larger sides compared first, then smaller sides; orientation does not matter.
  static bool IsSmaller(const GLASSDATA& a, const GLASSDATA& b);
};

// A growable array of GLASSDATA with a physical length (capacity), a logical length and a grow
// length, in the manner of the library's value arrays.
class QUNGlassDataArray {
 public:
  explicit QUNGlassDataArray(int physicalLength = 0, int growLength = 8);
  virtual ~QUNGlassDataArray() = default;
  QUNGlassDataArray(const QUNGlassDataArray& other);
  QUNGlassDataArray& operator=(const QUNGlassDataArray& other);
  bool operator==(const QUNGlassDataArray& other) const;

  GLASSDATA at(int i) const { return m_data[i]; }
  GLASSDATA operator[](int i) const { return m_data[i]; }
  GLASSDATA operator()(int i) const { return m_data[i]; }
  GLASSDATA& operator[](int i) { return m_data[i]; }
  GLASSDATA& operator()(int i) { return m_data[i]; }
  GLASSDATA* asArrayPtr() { return m_data.data(); }
  GLASSDATA& first() { return m_data[0]; }
  GLASSDATA& last() { return m_data[m_logical - 1]; }

  int length() const { return m_logical; }
  int logicalLength() const { return m_logical; }
  int physicalLength() const { return static_cast<int>(m_data.size()); }
  int growLength() const { return m_grow; }
  bool isEmpty() const { return m_logical == 0; }
  bool isValid(int i) const { return i >= 0 && i < m_logical; }

  QUNGlassDataArray& setGrowLength(int n);
  QUNGlassDataArray& setPhysicalLength(int n);
  QUNGlassDataArray& setLogicalLength(int n);
  QUNGlassDataArray& insertAt(int i, const GLASSDATA& record);
  int append(const GLASSDATA& record);
  QUNGlassDataArray& append(const QUNGlassDataArray& other);
  QUNGlassDataArray& removeAt(int i);
  QUNGlassDataArray& removeFirst() { return removeAt(0); }
  QUNGlassDataArray& removeLast() { return removeAt(m_logical - 1); }
  QUNGlassDataArray& removeSubArray(int a, int b);
  QUNGlassDataArray& setAt(int i, const GLASSDATA& record);
  QUNGlassDataArray& setAll(const GLASSDATA& record);
  QUNGlassDataArray& init(const GLASSDATA& record) { return setAll(record); }
  QUNGlassDataArray& swap(int i, int j);
  QUNGlassDataArray& reverse();
  bool find(const GLASSDATA& record, int& index, int start = 0) const;
  bool contains(const GLASSDATA& record, int start = 0) const;
  bool remove(const GLASSDATA& record, int start = 0);

  static void Sort(QUNGlassDataArray& array);
  static void SortRecursive(QUNGlassDataArray& array, int low, int high);

 private:
  std::vector<GLASSDATA> m_data;  // size is the physical length
  int m_logical = 0;
  int m_grow = 8;
};
