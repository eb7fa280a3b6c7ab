#include "InsertLoop.h"

#include "DragEntity.h"

int DragIntoPlace(const AcDbObjectIdArray& ids, const AcGePoint3d& base, bool offerRotation) {
  CDragEntity drag(0);
  drag.SetBasePoint(base);
  drag.SetEntities(ids);
  drag.SetKeywords(offerRotation ? "S R" : "S", 0);
  drag.SetPrompt(offerRotation ? "\n插入点 [S设置基点][R旋转]<退出>: " : "\n插入点 [S设置基点]<退出>: ");
  for (;;) {
    const int r = drag.Drag();
    if (r == 1) {
      // A new base point that is not picked has already put the entities back.
      const int picked = drag.PickNewBasePoint("\n新的基点: ", 1);
      if (picked != RTNORM) return picked;
      continue;
    }
    if (r == 2 && offerRotation) {
      // The entities go where the cursor was when R was typed and turn about that point; S and
      // R stay offered while they turn.
      drag.ApplyTransform();
      drag.SetBasePoint(drag.GetCurrentPoint());
      drag.SetMode(CDragEntity::kRotate);
      drag.SetPrompt("\n旋转角度: ");
      continue;
    }
    return r;
  }
}
