// Plotting the drawing: model space drawn into a PNG picture or a PDF page with cairo.
#pragma once

#include <string>

#include "arx/AcDbEntities.h"

struct ArxPlotSettings {
    int widthPx = 1024, heightPx = 768;  // PNG size; a PDF page is the same size in points
    double margin = 0.05;                // of the smaller side, around the drawing
    bool useWindow = false;              // plot this window instead of the drawing's extents
    AcGePoint3d windowMin, windowMax;
    bool monochrome = false;             // every colour black
};

// eInvalidExtents for an empty drawing without a window, eFileAccessErr when the file cannot be
// written. The previous file is kept until the new one is complete.
Acad::ErrorStatus arxPlotPng(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s = {});
Acad::ErrorStatus arxPlotPdf(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s = {});
