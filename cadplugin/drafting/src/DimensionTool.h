// Editing dimensions already drawn: their text, the side their text reads from, their line
// brought onto another's, adjacent collinear ones merged into one, one split into pieces, the
// text placement of overlapping ones switched, and chains of new ones drawn parallel to a line.
#pragma once

#include "arx/AcDbEntities.h"

// The current document's transaction manager, null without a document.
AcDbTransactionManager* GetCurDocTransactionManager();

class CDimensionTool {
public:
  virtual ~CDimensionTool() = default;

  static int PickDimension(const char* prompt, const char* keywords, AcDbObjectId& id);
  static AcDbObjectId PickLinearDimension(const char* prompt, AcGePoint3d& picked);
  static AcDbObjectId PickEntityOfClass(const char* prompt, AcRxClass* cls, const char* message);

  void ChangeDimText();
  void MirrorDim();
  void AlignDim();
  void CombineDim();
  void BreakDim();
  void CoinDim();
  void ParallelDim();

  // The dimension line's ends nearest to the extension-line origins; 1 when P1 is the end
  // nearer the pick (the dimension-line point for an aligned dimension), 0 when P2 is.
  static int GetDimLineEnds(const AcDbDimension* dim, const AcGePoint3d& pick, AcGePoint3d& p1, AcGePoint3d& p2);
  // Cuts the dimension (open for read) at C on its line through A and B: inside, it keeps the
  // first piece and a new one takes the second; beyond an end, a new one spans from that end to C.
  static void SplitDimension(AcDbDimension* dim, const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c);
};

namespace linewright {
void cmdChangeDimText();
void cmdMirrorDim();
void cmdAlignDim();
void cmdCombineDim();
void cmdBreakDim();
void cmdCoinDim();
void cmdParallelDim();
}  // namespace linewright
