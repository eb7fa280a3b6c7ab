#pragma once
// Drawings of glass layouts as embedded picture text (the form report texts carry drawings in).
#include <sketchlib/XPlot.h>
#include <toolbase/QZString.h>

#include <vector>

#include "cutplan/GlassResult.h"

// Layouts first and second (1-based; second <= 0 draws the first alone) side by side into out,
// followed by "\r\n". A layout number outside the list throws std::out_of_range. Returns 1.
int DrawGlassLayouts(QZUtil::String& out, const CXGlassOptimResult& result, int first, int second);
void DrawSheetOutline(XPlot& plot, double x, double y, double width, double height);
void DrawPieceWithSizes(XPlot& plot, double x, double y, double width, double height);
// Turns layout rectangles into drawing coordinates (the sheet's height runs along x).
void NormaliseLayoutPieces(std::vector<LayoutResult>& rects);
// The finished plot as picture text, replacing out.
void PlotToPicture(XPlot& plot, int type, QZUtil::String& out);
