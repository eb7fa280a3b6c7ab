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
    // checks the same before its file replaces the old one.
    if (!arxDxfCheckWritten(&db, out, notes).empty()) std::abort();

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
