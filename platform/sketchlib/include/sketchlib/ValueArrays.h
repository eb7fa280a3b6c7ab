#pragma once
// Value arrays used in kernel interfaces and results: growable arrays of integers, reals,
// arrays of reals and texts (UTF-8). Constructed with (physical length, grow length),
// default (0, 8); append answers the new element's index; find searches from a start index.
#include <string>

#include <basekit/CXArray.h>

class QUNIntArray : public CXArray<int, CXArrayMemCopyReallocator<int>> {
 public:
  QUNIntArray() = default;
  explicit QUNIntArray(int physicalLength, int growLength = 8) : CXArray(physicalLength, growLength) {}
};

class QUNDoubleArray : public CXArray<double, CXArrayMemCopyReallocator<double>> {
 public:
  QUNDoubleArray() = default;
  explicit QUNDoubleArray(int physicalLength, int growLength = 8) : CXArray(physicalLength, growLength) {}
};

// An array of real arrays (rows of possibly different lengths).
class QUNADoubleArray : public CXArray<QUNDoubleArray, CXArrayObjectCopyReallocator<QUNDoubleArray>> {
 public:
  QUNADoubleArray() = default;
  explicit QUNADoubleArray(int physicalLength, int growLength = 8) : CXArray(physicalLength, growLength) {}
};

class QUNStringArray : public CXArray<std::string, CXArrayObjectCopyReallocator<std::string>> {
 public:
  QUNStringArray() = default;
  explicit QUNStringArray(int physicalLength, int growLength = 8) : CXArray(physicalLength, growLength) {}
};
