// Plotting the drawing: model space drawn into a PNG picture or a PDF page with cairo.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"

struct ArxPlotSettings {
    int widthPx = 1024, heightPx = 768;  // PNG size; a PDF page is the same size in points
    double margin = 0.05;                // of the smaller side, around the drawing
    bool useWindow = false;              // plot this window instead of the drawing's extents
    AcGePoint3d windowMin, windowMax;
    bool monochrome = false;             // every colour black
    // The space plotted: model space when null, or a layout's block: its sheet with the views
    // of model space its viewports show, the paper's extents when no window is given (or, with
    // drawnExtents, the extents of what the sheet draws).
    AcDbObjectId space;
    bool drawnExtents = false;
    // Line widths on paper by colour index, in millimetres, and how many of the picture's
    // units (points of a PDF, pixels of a PNG) make a millimetre there. Colours without a
    // width plot with the thinnest line.
    std::map<int, double> penMm;
    double unitsPerMm = 72.0 / 25.4;
    // The colours the style table plots colour indexes in (0xRRGGBB); the others as they are.
    std::map<int, unsigned> penColours;
};

// What a picture left out or changed: block references nested beyond the budget of shown
// entities (ArxShowBudget), texts that were not valid UTF-8 (drawn with U+FFFD in place of the
// bad bytes).
struct ArxPlotReport {
    bool incomplete = false;
    std::vector<std::string> warnings;
    std::string error;  // why a plot failed
};

// The paper of a layout's sheet in the sheet's units: the sheet's origin is the lower left corner
// of the paper's printable area, the paper turned as the layout plots it.
class AcDbLayout;
void arxSheetExtents(const AcDbLayout* layout, AcGePoint3d& lo, AcGePoint3d& hi);
// The box of what a space draws (model space when `space` is null), as a plot of its extents
// or ZOOM E takes it: the entities that show (not erased, visible, their layers on and thawed,
// and, plotting, layers that plot), a sheet's viewports by their frames but not the sheet's own
// view, entities too far out to place on any sheet left out. eInvalidExtents when nothing shows.
Acad::ErrorStatus arxDrawnExtents(AcDbDatabase* db, const AcDbObjectId& space, bool plotting, AcGePoint3d& lo,
                                  AcGePoint3d& hi);
// The sheet's own view among the viewports of a layout's block (its overall paper viewport,
// which is the view of the sheet and no entity to draw): the one numbered 1, or, where none is,
// the first when it is numbered 0 (as CAD writes the layouts it did not leave current) and its
// view is the paper (its view's centre and height its own); null where the block has none, as
// in a sheet made by a program that gives sheets no view of their own.
const AcDbViewport* arxOverallViewport(const AcDbBlockTableRecord* space);

// eInvalidExtents for an empty drawing without a window, eFileAccessErr when the file cannot be
// written (no temporary file is left behind). The previous file is kept until the new one is
// complete. A picture drawn only in part is written, and the report says so.
Acad::ErrorStatus arxPlotPng(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s = {},
                             ArxPlotReport* report = nullptr);
Acad::ErrorStatus arxPlotPdf(AcDbDatabase* db, const std::string& path, const ArxPlotSettings& s = {},
                             ArxPlotReport* report = nullptr);

// ---- the drawing on the screen ----

#include <functional>
#include <set>

typedef struct _cairo cairo_t;

// What a zoom to the extents leaves round them on each side, of the view's size.
inline constexpr double kArxZoomMargin = 0.05;

// What part of model space a window shows: a centre and the height of the visible strip in
// drawing units, mapped onto widthPx × heightPx pixels with Y up.
class ArxView {
public:
    void resize(int widthPx, int heightPx);
    int widthPx() const { return m_w; }
    int heightPx() const { return m_h; }
    void setView(const AcGePoint3d& center, double height);
    const AcGePoint3d& center() const { return m_center; }
    double height() const { return m_height; }
    double scale() const;  // pixels per drawing unit
    AcGePoint3d toWorld(double px, double py) const;
    void toScreen(const AcGePoint3d& p, double& px, double& py) const;
    void panPixels(double dx, double dy);
    void zoomAt(double px, double py, double factor);  // factor > 1 brings the drawing closer
    // False for an empty drawing; the view is left as it was.
    bool zoomExtents(AcDbDatabase* db, double margin = kArxZoomMargin);
    // The whole paper of a layout's sheet (`space` its block); false for another block.
    bool zoomSheet(AcDbDatabase* db, const AcDbObjectId& space, double margin = kArxZoomMargin);

private:
    int m_w = 800, m_h = 600;
    AcGePoint3d m_center{210, 148.5, 0};
    double m_height = 297;
};

// Paints the view on a dark background: visible model-space entities but the hidden ones, the
// highlighted ones (and those whose highlight() is on) dashed, then what `transient` draws (a
// drag's entities). The report says what the picture left out or changed. With `space` a
// layout's block, the view is of its sheet: the paper white on grey, its entities and its
// viewports' views of model space in the colours of paper.
void arxDrawView(AcDbDatabase* db, cairo_t* cr, const ArxView& view, const std::set<AcDbObjectId>& highlighted,
                 const std::set<AcDbObjectId>& hidden = {}, const std::function<void(AcGiPrimitives&)>& transient = {},
                 ArxPlotReport* report = nullptr, const AcDbObjectId& space = AcDbObjectId());
