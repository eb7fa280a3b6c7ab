// The screw commands: a self-tapping screw with pan or countersunk head, inserted as an
// anonymous block that the user drags into place by the head.
#pragma once

#include <vector>

#include "arx/AcDbEntities.h"

class CDrawScrew {
 public:
  virtual ~CDrawScrew() = default;
  // True when the screw was placed; otherwise the drawing is left as it was.
  bool DrawPanHead(double length, int sizeIndex);
  bool DrawCountersunk(double length, int sizeIndex);
  // Turns the entities (handed over, the list emptied) into a block, inserts it at the origin and
  // drags it by (0, L); false when it was not placed (what it added is then left for the
  // caller to take back).
  bool InsertAndDrag(std::vector<AcDbEntity*>& entities, double length);

 private:
  bool Draw(bool panHead, double length, int sizeIndex);
};

// The entities (handed over, the list emptied) as an anonymous block, its reference at the origin
// scaled and turned about it, dragged by the block point `base`; false when it was not placed
// (what it added is then left for the caller to take back).
bool InsertBlockAndDrag(std::vector<AcDbEntity*>& entities, const AcGePoint3d& base, double scale, double rotation);

namespace linewright {
void cmdDrawPanHeadScrew();
void cmdDrawCountersunkScrew();
}  // namespace linewright
