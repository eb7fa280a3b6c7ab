// Text as outlines: what the drawing shows of an entity's texts, turned into polylines, for
// tools that replace texts by plain graphics. The outlines are those of the outline font the
// window draws texts with (sans-serif), placed, sized, turned and stretched as the window
// draws them; each glyph contour is a closed polyline. Lines the entity draws besides its
// texts come out as open polylines.
#pragma once

#include "arx/AcDbEntities.h"

// New entities, not in a database, with the entity's layer, colour and line type; the caller
// owns them. eNullObjectPointer without an entity.
Acad::ErrorStatus arxTextOutlines(const AcDbEntity* entity, AcDbVoidPtrArray& outlines);
