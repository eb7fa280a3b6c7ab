#pragma once
// TEXTZOOM: every place where a typed text is shown (attributes however deeply nested, texts
// and attribute definitions of model space), zoomed to one after the other.
#include <deque>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"

namespace linewright::text {

// A found text: where it lies, how high it is and which entity shows it. A record that goes
// away while it has its entity highlighted takes the highlight back.
class CAttributeText {
 public:
  CAttributeText() = default;
  CAttributeText(const CAttributeText&) = default;
  CAttributeText& operator=(const CAttributeText&) = default;
  virtual ~CAttributeText();
  void SetData(const AcDbExtents& extents, double height, const AcDbObjectId& entity);
  // The view on the extents grown by height × factor / 2 on every side (not in Z).
  void ZoomTo(double factor) const;
  void HighLight(int on);
  const AcDbObjectId& Entity() const { return m_entity; }
  bool IsHighlighted() const { return m_highlighted != 0; }

 private:
  double m_height = 0;
  AcDbExtents m_extents;
  AcDbObjectId m_entity;
  int m_highlighted = 0;
};

class CZoomText {
 public:
  explicit CZoomText(double marginFactor) : m_factor(marginFactor) {}
  virtual ~CZoomText() = default;
  void Run();

 private:
  // The text asked for (blanks end it); false when the user cancelled.
  static bool AskText(std::string& input);
  bool CollectMatches(const std::string& wanted);
  // The scan, breadth first from model space: each block reference's attributes, then its
  // block, with the chain of transforms from that block to the world.
  bool ScanModelSpace();
  bool ScanNextBlock(bool modelSpace = false);
  void ScanBlock(const AcDbBlockTableRecord* rec, const AcGeMatrix3d& chain, bool modelSpace);
  void ScanAttributes(const AcDbBlockReference* ref, const AcGeMatrix3d& chain);
  static AcDbText* MakeWorldText(const AcDbText* source, Adesk::Int16 color, const AcGeMatrix3d& chain);
  void ZoomCurrent(const CAttributeText& hit) const { hit.ZoomTo(m_factor); }
  void RestoreAttributes();

  struct Pending {
    AcDbObjectId block;
    AcGeMatrix3d toWorld;
  };
  std::deque<Pending> m_queue;
  std::vector<AcDbText*> m_made;
  std::string m_wanted;
  std::vector<CAttributeText> m_hits;
  AcDbObjectIdArray m_temporary, m_hidden;
  double m_factor;
};

}  // namespace linewright::text

namespace linewright {
void cmdTextZoom();  // TEXTZOOM
}
