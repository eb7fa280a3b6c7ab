#pragma once
// The frame model exchange between the drawing and a text file: the picked lines become nodes
// and elements, and a model read back is placed as lines where the user drags it.
#include <cstdint>
#include <vector>

#include "StructModel.h"
#include "arx/AcDb.h"

namespace linewright::models {

class CXFEDataUtil {
 public:
  CXFEDataUtil() = default;
  virtual ~CXFEDataUtil() = default;
  CXFEDataUtil(const CXFEDataUtil&) = delete;
  CXFEDataUtil& operator=(const CXFEDataUtil&) = delete;

  bool WriteStructModel();  // STRUCTMODEL: true when a file was written
  bool ReadStructModel();   // STRUCTREAD: true when a file was read

  // Nodes and elements of the lines in m_lineIds (lines that cannot be opened are skipped).
  void CollectModel();
  const StructModel& Model() const { return m_model; }
  const AcDbObjectIdArray& LineIds() const { return m_lineIds; }

 private:
  AcDbObjectIdArray m_lineIds;
  StructModel m_model;
};

}  // namespace linewright::models
