#pragma once
// EXPLODETEXT turns texts into plain graphics (a block of their outlines) that keeps invisible
// copies of the texts; RESTORETEXT brings the texts back from such a block and removes it.
#include "arx/AcDbEntities.h"

namespace linewright::text {

// The key of the mark a text block's definition carries in its extension dictionary.
inline constexpr const char* kTextBlockKey = "LUMORA_TEXT_BLOCK";

// The view's corners (user coordinates) and the drawing length of one pixel.
void GetViewWindow(AcGePoint3d& lowerLeft, AcGePoint3d& upperRight, double& pixel);
// The view window holds both corners (X and Y; borders count as inside).
bool ViewContains(const AcGePoint3d& viewLo, const AcGePoint3d& viewHi, const AcGePoint3d& a, const AcGePoint3d& b);
// Whether the block definition is a text block.
bool IsTextBlock(const AcDbObjectId& blockDefinition);

}  // namespace linewright::text
