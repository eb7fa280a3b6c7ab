// What the host's tests share: putting an entity into model space.
#pragma once

#include <cstdio>
#include <string>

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

// "W x H" of a PDF's first page in points as pdfinfo reads it; empty without pdfinfo.
inline std::string pdfPageSize(const std::string& pdf) {
    std::string cmd = "pdfinfo '" + pdf + "' 2>/dev/null | sed -n 's/^Page size: *\\([0-9.]* x [0-9.]*\\) pts.*/\\1/p'";
    std::FILE* p = popen(cmd.c_str(), "r");
    char buf[128] = {0};
    std::string out;
    if (p) {
        if (std::fgets(buf, sizeof buf, p)) out = buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}
