// What the host's tests share: putting an entity into model space.
#pragma once

#include <cstdio>
#include <string>

#include <testsupport/Process.h>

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

#include <string>
#include <vector>

// What an entity draws, as it reaches the primitives: each call with its colour and the line
// pattern set at the time.
struct RecordingPrimitives : AcGiPrimitives {
    struct Call {
        enum Kind { kPolyline, kText, kFill } kind;
        AcGePoint3dArray points;  // a polyline's, a fill's outline (every loop, one after another)
        int color;
        std::vector<double> pattern;
        std::string text;
        double height = 0;
    };
    std::vector<Call> calls;
    void polyline(const AcGePoint3dArray& pts, int colorIndex) override {
        calls.push_back({Call::kPolyline, pts, colorIndex, linePattern(), "", 0});
    }
    void text(const AcGePoint3d& pos, const AcGeVector3d&, double height, double, const std::string& s,
              int colorIndex) override {
        calls.push_back({Call::kText, {pos}, colorIndex, linePattern(), s, height});
    }
    void boxedText(const AcGiText& t, int colorIndex) override {
        calls.push_back({Call::kText, {t.pos}, colorIndex, linePattern(), t.text, t.height});
    }
    void fill(const AcGePoint3dArray& outline, int colorIndex) override {
        calls.push_back({Call::kFill, outline, colorIndex, {}, "", 0});
    }
};

// A layer of that colour (and line type, by name) added to the drawing; its id.
inline AcDbObjectId addLayer(AcDbDatabase& db, const char* name, int color, const char* linetype = nullptr) {
    AcDbLayerTable* table = nullptr;
    if (acdbOpenObject(table, db.layerTableId(), AcDb::kForWrite) != Acad::eOk) return {};
    auto* rec = new AcDbLayerTableRecord;
    rec->setName(name);
    AcCmColor c;
    c.setColorIndex((Adesk::Int16)color);
    rec->setColor(c);
    if (linetype) {
        AcDbObjectId lt;
        auto* lts = AcDbSymbolTable::cast(db.peek(db.linetypeTableId().handle()));
        if (lts && lts->getAt(linetype, lt) == Acad::eOk) rec->setLinetypeObjectId(lt);
    }
    AcDbObjectId id;
    if (table->add(id, rec) == Acad::eOk) rec->close();
    else delete rec;
    table->close();
    return id;
}

// A line type of the given dashes added to the drawing.
inline AcDbObjectId addLinetype(AcDbDatabase& db, const char* name, const std::vector<double>& dashes) {
    AcDbLinetypeTable* table = nullptr;
    if (acdbOpenObject(table, db.linetypeTableId(), AcDb::kForWrite) != Acad::eOk) return {};
    auto* rec = new AcDbLinetypeTableRecord;
    rec->setName(name);
    rec->setNumDashes((int)dashes.size());
    for (size_t i = 0; i < dashes.size(); ++i) rec->setDashLengthAt((int)i, dashes[i]);
    AcDbObjectId id;
    if (table->add(id, rec) == Acad::eOk) rec->close();
    else delete rec;
    table->close();
    return id;
}

// A block of the entities given (which it owns); its id.
inline AcDbObjectId addBlock(AcDbDatabase& db, const char* name, const std::vector<AcDbEntity*>& entities) {
    AcDbBlockTable* table = nullptr;
    if (acdbOpenObject(table, db.blockTableId(), AcDb::kForWrite) != Acad::eOk) return {};
    auto* rec = new AcDbBlockTableRecord;
    rec->setName(name);
    AcDbObjectId id;
    if (table->add(id, rec) != Acad::eOk) {
        delete rec;
        table->close();
        return {};
    }
    table->close();
    for (AcDbEntity* e : entities)
        if (rec->appendAcDbEntity(e) == Acad::eOk) e->close();
    rec->close();
    return id;
}

// "W x H" of a PDF's first page in points as pdfinfo reads it (empty where it cannot).
inline std::string pdfPageSize(const std::string& pdf) {
    std::string out = lumora::testing::ShellRun("pdfinfo " + lumora::testing::Quoted(pdf) +
                                                " | sed -n 's/^Page size: *\\([0-9.]* x [0-9.]*\\) pts.*/\\1/p'")
                          .out;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}
