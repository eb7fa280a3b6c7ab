// What the host's tests share: putting an entity into model space.
#pragma once

#include "arx/AcDbEntities.h"

// Appends the entity to model space and closes it; the null id when the database refused it.
inline AcDbObjectId addToModelSpace(AcDbDatabase& db, AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return {};
    AcDbObjectId id;
    if (ms->appendAcDbEntity(id, e) == Acad::eOk) e->close();
    ms->close();
    return id;
}
