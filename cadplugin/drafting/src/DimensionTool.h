// Editing dimensions already drawn: their text, the side their text reads from, their line
// brought onto another's, and adjacent collinear ones merged into one.
#pragma once

#include "arx/AcDbEntities.h"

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
};

namespace linewright {
void cmdChangeDimText();
void cmdMirrorDim();
void cmdAlignDim();
void cmdCombineDim();
}  // namespace linewright
