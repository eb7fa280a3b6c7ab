// What the drawing readers' fuzz targets do with what they read: it must write out and read
// back, and is drawn, so that the writer and the renderer meet whatever a file can hold.
#pragma once

#include <cstdlib>
#include <string>

#include <cairo.h>

#include "arx/AcDbDxf.h"
#include "arx/AcPlot.h"

inline void arxFuzzDrawing(const std::string& bytes) {
    AcDbDatabase db;
    if (arxDxfRead(&db, bytes) != Acad::eOk) return;
    std::string out;
    ArxDxfWriteNotes notes;
    if (arxDxfWrite(&db, out, &notes) != Acad::eOk) std::abort();
    // What the writer writes the reader reads, and finds in it what the drawing holds: a save
    // checks the same, group by group and record by record, before its file replaces the old
    // one. Read back whole, the file needs nothing put right and holds each object as the class
    // it is in the drawing.
    if (!arxDxfCheckWritten(&db, out, notes).empty()) std::abort();
    AcDbDatabase back;
    ArxDxfReport readBack;
    if (arxDxfRead(&back, out, &readBack) != Acad::eOk || !readBack.lost.empty() || !readBack.repaired.empty())
        std::abort();
    AcDbObjectIdArray ids;
    db.getObjectIds(ids);
    for (const AcDbObjectId& id : ids) {
        const AcDbObject* o = db.peek(id.handle());
        const AcDbObject* b = back.peek(id.handle());
        if (o && b && !o->isErased() && std::string(o->isA()->name()) != b->isA()->name()) std::abort();
    }

    // A smaller budget than the host's keeps each input quick; nested blocks still reach it.
    ArxShowBudget budget(20000);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48);
    cairo_t* cr = cairo_create(surface);
    ArxView view;
    view.resize(64, 48);
    view.zoomExtents(&db);
    ArxPlotReport report;
    arxDrawView(&db, cr, view, {}, {}, {}, &report);
    // Text that is not UTF-8 is replaced before it is drawn; a context in error draws nothing.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) std::abort();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
