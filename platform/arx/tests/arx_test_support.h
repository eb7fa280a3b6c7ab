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

// A text style of the given shape fonts (file names as a style stores them); the null id when
// the table refused it.
inline AcDbObjectId addTextStyle(AcDbDatabase& db, const char* name, const char* font, const char* bigFont) {
    AcDbTextStyleTable* table = nullptr;
    if (acdbOpenObject(table, db.textStyleTableId(), AcDb::kForWrite) != Acad::eOk) return {};
    auto* rec = new AcDbTextStyleTableRecord;
    rec->setName(name);
    rec->setFileName(font);
    rec->setBigFontFileName(bigFont);
    AcDbObjectId id;
    if (table->add(id, rec) == Acad::eOk) rec->close();
    else delete rec;
    table->close();
    return id;
}
