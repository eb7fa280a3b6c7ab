// Grips: the points of a selected entity a user drags in the window to edit it. The host's own
// entities have them here: a line's ends and middle, an arc's ends, middle and centre, a
// circle's centre and quadrants, a polyline's vertices, a text's insertion (and second) point,
// a paragraph text's and a block reference's insertion point, a dimension's definition points
// and text; other classes (a module's) answer through their own getGripPoints and
// moveGripPointsAt.
#pragma once

#include "arx/AcDbEntities.h"

// The grips in the order their indices number them; none for an entity without grips.
AcGePoint3dArray arxGripPoints(const AcDbEntity* e);
// Drags the grip of that index by the offset, the entity open for write: an end, a vertex or a
// definition point moves alone, a middle, centre or insertion point moves the whole entity, a
// circle's quadrant sets its radius, an arc's end or middle makes the arc through the three.
// eInvalidInput where the entity cannot take it (an arc through three points in a line).
Acad::ErrorStatus arxMoveGripPoint(AcDbEntity* e, int index, const AcGeVector3d& offset);
// The same on the entity of the id, as one step U takes back; a refused edit leaves no step.
Acad::ErrorStatus arxEditGrip(const AcDbObjectId& id, int index, const AcGeVector3d& offset);
