#pragma once
// The finite-element input document of one panel: node records (coordinates, support index and
// the result slots the solver fills), support/load records, element records and materials.
// Records are walked in a fixed order; a record's 0-based position in its walk is its index.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class CFENode {
 public:
  // Process-wide handle counter; every new shell calculation object takes its value and
  // increments it.
  static long g_handle;
};

class CNodeInfo {
 public:
  double X = 0.0, Y = 0.0, Z = 0.0;
  // Index of the node's CBoundary, negative for none.
  int m_nBoundary = -1;
  // Results: six values each when filled (stresses sx, sy, sz, txy, tyz, tzx; displacements
  // Dx, Dy, Dz, Rx, Ry, Rz), empty before a calculation. The stresses are those of the face on the
  // positive side of the shell normal (zeta = +1); the ...Bottom slots hold the other face.
  std::vector<double> m_DesignStress, m_StandardStress, m_DesignDeformation, m_StandardDeformation;
  std::vector<double> m_DesignStressBottom, m_StandardStressBottom;

  // The result slots in the order of the text form, which names them DS, SS, DD, SD, DSB, SSB.
  static constexpr int kResultSlots = 6;
  static const char* ResultSlotName(int slot);
  std::vector<double>& ResultSlot(int slot);
  const std::vector<double>& ResultSlot(int slot) const { return const_cast<CNodeInfo*>(this)->ResultSlot(slot); }
};

class CBoundary {
 public:
  // Index-aligned; position i (0-11) is given when its flag is greater than 0. Positions 0-5 are
  // prescribed Dx..Rz (0.0 = fixed), 6-11 nodal forces Fx..Mz.
  std::vector<int> m_Flags;
  std::vector<double> m_Values;
};

class CElementInfo {
 public:
  std::string m_strType = "181";  // "181": the four-node shell
  std::vector<int> m_Nodes;       // 0-based node indices
};

class CMaterial {
 public:
  std::string m_strName;
  bool GetPropInfo(const std::string& name, double& value) const;
  void SetPropInfo(const std::string& name, double value);
  const std::vector<std::pair<std::string, double>>& Props() const { return props_; }

 private:
  std::vector<std::pair<std::string, double>> props_;
};

class CFeInfoDocument {
 public:
  // Newton iteration count handed to the solver.
  int m_nIterCount = 300;

  int GetFeInfoDocumentObjectCount() const;
  int GetNodeInfoCount() const { return static_cast<int>(nodes_.size()); }
  int GetBoundaryCount() const { return static_cast<int>(boundaries_.size()); }
  int GetElementInfoCount() const { return static_cast<int>(elements_.size()); }
  int GetMaterialCount() const { return static_cast<int>(materials_.size()); }

  // Walks; the next of the last and the first of none are null. The solver writes its results
  // into the node records, hence the non-const node walk.
  CNodeInfo* GetFirstNodeInfo() { return nodes_.empty() ? nullptr : &nodes_.front(); }
  const CNodeInfo* GetFirstNodeInfo() const { return nodes_.empty() ? nullptr : &nodes_.front(); }
  CNodeInfo* GetNextNodeInfo(const CNodeInfo* current) { return next(nodes_, current); }
  const CNodeInfo* GetNextNodeInfo(const CNodeInfo* current) const { return next(nodes_, current); }
  const CBoundary* GetFirstBoundary() const { return boundaries_.empty() ? nullptr : &boundaries_.front(); }
  const CBoundary* GetNextBoundary(const CBoundary* current) const { return next(boundaries_, current); }
  const CElementInfo* GetFirstElementInfo() const { return elements_.empty() ? nullptr : &elements_.front(); }
  const CElementInfo* GetNextElementInfo(const CElementInfo* current) const { return next(elements_, current); }
  const CMaterial* GetFirstMaterial() const { return materials_.empty() ? nullptr : &materials_.front(); }

  // Building the document.
  CNodeInfo& AddNode(double x, double y, double z, int boundary = -1);
  CBoundary& AddBoundary(std::vector<int> flags, std::vector<double> values);
  CElementInfo& AddElement(std::vector<int> nodes, std::string type = "181");
  CMaterial& AddMaterial(std::string name);
  CNodeInfo& NodeAt(int i) { return nodes_.at(static_cast<std::size_t>(i)); }
  const CNodeInfo& NodeAt(int i) const { return nodes_.at(static_cast<std::size_t>(i)); }
  void Clear();

  // Plain text form, one record a line (see FeInfoDocument.cpp). Read replaces the content and
  // returns false with a message naming the line on damaged input, leaving the document empty.
  void Write(std::ostream& out) const;
  bool Read(std::istream& in, std::string* error = nullptr);
  bool WriteFile(const std::string& path, std::string* error = nullptr) const;
  bool ReadFile(const std::string& path, std::string* error = nullptr);

 private:
  struct PendingResult;
  // One record of a document read into it; what is wrong with the record, or nothing.
  std::string ReadRecord(const std::vector<std::string>& tok, std::vector<PendingResult>& results);
  template <class T>
  static T* next(const std::vector<T>& v, const T* current) {
    if (!current || v.empty() || current < v.data() || current >= v.data() + v.size() - 1) return nullptr;
    return const_cast<T*>(current + 1);
  }
  std::vector<CNodeInfo> nodes_;
  std::vector<CBoundary> boundaries_;
  std::vector<CElementInfo> elements_;
  std::vector<CMaterial> materials_;
};
