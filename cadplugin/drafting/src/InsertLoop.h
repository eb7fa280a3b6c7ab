// The insertion loop of the drafting symbols: the new entities follow the cursor from a base
// point until the user picks where they go; S picks another base point and, where offered,
// R turns them about the point they were dragged to.
#pragma once

#include "arx/AcDbEntities.h"

// RTNORM when placed; anything else when the user ended the loop (the entities are then left
// where they were when the loop ended: the caller takes them back).
int DragIntoPlace(const AcDbObjectIdArray& ids, const AcGePoint3d& base, bool offerRotation);
