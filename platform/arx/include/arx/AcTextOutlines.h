// Text as outlines: an entity's texts turned into polylines, for tools that replace texts by
// plain graphics. A text whose style's shape fonts are found gives the fonts' pen strokes (open
// polylines), placed as the text stands; otherwise the glyph contours of the outline font the
// window draws texts with (sans-serif), placed, sized, turned and stretched as the window draws
// them, each a closed polyline. A paragraph text goes line by line. Lines an entity draws
// besides its texts come out as open polylines.
#pragma once

#include "arx/AcDbEntities.h"

// New entities, not in a database, with the entity's layer, colour and line type; the caller
// owns them. eNullObjectPointer without an entity.
Acad::ErrorStatus arxTextOutlines(const AcDbEntity* entity, AcDbVoidPtrArray& outlines);
