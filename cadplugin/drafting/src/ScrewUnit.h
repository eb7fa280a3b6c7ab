// The side view of a self-tapping screw as new entities outside the drawing: the tapered point,
// the thread teeth, the shank root lines, a pan or countersunk head and the centre line. Every
// coordinate comes from the per-size drafting tables; the screw stands on its tip at the origin
// and grows in +Y.
#pragma once

#include <vector>

#include "arx/AcDbEntities.h"

class CScrewUnit {
 public:
  using EntityList = std::vector<AcDbEntity*>;

  CScrewUnit() = default;
  virtual ~CScrewUnit();
  CScrewUnit(const CScrewUnit&) = delete;
  CScrewUnit& operator=(const CScrewUnit&) = delete;

  // Size index 1..9 (ST2.2 .. ST9.6); any other index appends nothing. L runs from the tip to
  // the underside of a pan head, or to the top face of a countersunk head. The appended
  // entities belong to the caller. One build per object.
  void BuildPanHead(EntityList& out, double length, int sizeIndex);
  void BuildCountersunk(EntityList& out, double length, int sizeIndex);

  static const char* SizeName(int sizeIndex);  // "ST2.2" .. "ST9.6", null outside 1..9

 private:
  struct Piece {
    AcGePoint3d p[8];
  };
  bool buildTip(EntityList& out);
  void buildTeeth(EntityList& out, double top);
  Piece tooth() const;  // at the current origin
  void fullPiece(const Piece& piece);
  void halfPiece(const Piece& piece);
  void handOver(EntityList& out);
  void addLine(EntityList& out, const AcGePoint3d& a, const AcGePoint3d& b);
  void join(EntityList& out, bool rightToo);
  void centreLine(EntityList& out, double top);

  int m_size = 0;
  AcGeVector3d m_origin;
  AcGePoint3d m_upperLeft, m_upperRight, m_lowerLeft, m_lowerRight;
  AcGePoint3d m_jointLeft, m_jointRight;
  AcDbPolyline* m_pendingOutline = nullptr;
  AcDbLine* m_pendingLines[2] = {nullptr, nullptr};
};
