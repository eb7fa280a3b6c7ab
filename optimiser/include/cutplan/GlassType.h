#pragma once
// Glass piece and sheet types, composite blocks of several pieces, the groups the layout search
// chooses from, and the layout context the search reads.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "cutplan/GlassResult.h"

class CXGlassType;
using GlassTypeMap = std::map<int, std::shared_ptr<CXGlassType>>;
using GlassCountMap = std::map<int, int>;

// (type identifier, number) pairs, ordered by identifier.
struct CompareHandle {
  int typeId = 0;
  int count = 0;
};

// (key, value) pairs, ordered by value.
struct CompositeData {
  int key = 0;
  double value = 0;
};

// Process-wide layout context, set by the glass problem before it builds composites and searches.
struct GlassLayoutContext {
  GlassTypeMap* glassTypes = nullptr;
  GlassTypeMap* sheetTypes = nullptr;
  double sheetLong = 0;
  double sheetShort = 0;
  double minPieceLong = 0;
  double minPieceShort = 0;
};
extern GlassLayoutContext g_layoutContext;

void SetLayoutContext(GlassTypeMap* glassTypes, double sheetLong, double sheetShort,
                      double minPieceLong, double minPieceShort);
void SetSheetTypeRegistry(GlassTypeMap* sheetTypes);

bool IsNearlyEqual(double a, double b);
bool FitsSheet(double a, double b);

// Registry and count-map lookups; a missing key is inconsistent data and throws.
CXGlassType& FindGlassType(const GlassTypeMap& map, int id);
int& ChangeCount(GlassCountMap& counts, int id);

// Numbers every type and composite (and, through a temporary, every optimisation item) from one
// process-wide counter that starts at 1.
class CXHandle {
 public:
  CXHandle();
  virtual ~CXHandle() = default;
  int GetHandleId() const { return m_handleId; }

 protected:
  int m_handleId;
};

class CXGlassType : public CXHandle {
 public:
  CXGlassType() = default;
  CXGlassType(double width, double height, int count, double price, int orientation);

  virtual bool IsComposite() const { return false; }
  virtual double GetArea() const { return m_area; }
  virtual int MakeRepeatTypes(double gap);
  virtual int MakePairTypes(CXGlassType& other, double gap);
  virtual bool ContainsType(int typeId) const { return typeId == m_handleId; }
  virtual int GetBaseTypeId() const { return m_handleId; }

  double GetWidth() const { return m_width; }
  void SetWidth(double w) { m_width = w; m_area = m_width * m_height; }
  double GetHeight() const { return m_height; }
  void SetHeight(double h) { m_height = h; m_area = m_width * m_height; }
  int GetCount() const { return m_count; }
  void SetCount(int n) { m_count = n; }
  double GetPrice() const { return m_price; }
  void SetPrice(double p) { m_price = p; }
  int GetOrientation() const { return m_orientation; }
  void SetOrientation(int o) { m_orientation = o; }

  int m_firstTypeId = 0;
  int m_secondTypeId = 0;
  int m_repeat = 0;
  int m_arrangement = -1;
  double m_width = 1.0;
  double m_height = 1.0;
  int m_count = 0;
  double m_price = 1.0;
  int m_orientation = 0;
  double m_area = 1.0;

 private:
  int MakeRowRepeats(double gap);
  int MakeColumnRepeats(double gap);
};

class CXCompositeGlassType : public CXGlassType {
 public:
  CXCompositeGlassType(double width, double height, int count, double price, int orientation)
      : CXGlassType(width, height, count, price, orientation) {}

  bool IsComposite() const override { return true; }
  int MakeRepeatTypes(double) override { return 0; }
  bool ContainsType(int typeId) const override { return m_memberSet.count(typeId) != 0; }
  int GetBaseTypeId() const override;

  void BuildMemberCounts();
  static void CollectMembers(int typeId, int multiplier, std::vector<CompareHandle>& list);
  bool HasCountsFor(const GlassCountMap& counts) const;
  void SubtractCounts(GlassCountMap& counts) const;
  void AppendMemberCounts(std::vector<CompareHandle>& list) const;
  double GetGroupValue(int typeId) const;
  int ExpandLayout(std::vector<LayoutResult>& out, double gap) const;
  static void OffsetLayout(std::vector<LayoutResult>& list, double dx, double dy, bool turned);

  std::vector<CompareHandle> m_members;
  std::set<int> m_memberSet;
};

class CXGlassGroup {
 public:
  CXGlassGroup(int typeId, double area) : m_typeId(typeId), m_area(area) {}
  explicit CXGlassGroup(const CompositeData& entry) : m_typeId(entry.key), m_area(entry.value) {}
  int GetComposites(std::vector<CompositeData>& out) const;
  void BuildComposites(std::set<int>& claimed);

  // The lead type fits the rectangle and has pieces left.
  bool LeadFits(const GlassCountMap& counts, double width, double height, int orientation) const;
  // Composite i fits the rectangle and its pieces are all still there.
  bool CompositeFits(const GlassCountMap& counts, int i, double width, double height,
                     int orientation) const;

  int m_typeId;
  double m_area;
  std::vector<CompositeData> m_composites;
};

// A type of the given size and orientation code fits the rectangle of the given orientation code
// in some allowed rotation.
bool TypeFitsRect(const CXGlassType& type, double width, double height, int orientation);
// Allowed rotations under the orientation rule.
bool UnrotatedAllowed(int typeOrientation, int rectOrientation);
bool RotatedAllowed(int typeOrientation, int rectOrientation);

int ListGlassGroups(std::vector<CompositeData>& out);
void InitPieceCounts(const std::vector<CXGlassGroup>& groups, GlassCountMap& counts);
