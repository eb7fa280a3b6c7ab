#pragma once
// The plotting commands of the toolkit.
#include <string>

#include "arx/AcDb.h"

namespace linewright {

struct PlotFrameInfo;
class CRWPlotIni;

void cmdPlotAllFrames();       // DOPRN
void cmdPlotSelectedFrames();  // DSOPRN

// DOPRN's work on a drawing whose file is `drawingPath`, with the settings file at
// `settingsPath` (empty: the user's). False when the settings cannot be read.
bool PlotAllFrames(AcDbDatabase* db, const std::string& drawingPath, bool checkBlock,
                   const std::string& settingsPath = {});

// DSOPRN's selection: lines, polylines, texts and attribute definitions, and block references
// with `checkBlock`; the number selected, 0 when cancelled.
int SelectPlotEntities(AcDbObjectIdArray& ids, bool checkBlock);
// DSOPRN's work: the frames among the selected entities of the current drawing, plotted. False
// when nothing was selected or plotted.
bool PlotSelectedFrames(bool checkBlock);

// DSOPRN's work on selected entities.
bool plotFramesAmong(AcDbDatabase* db, const AcDbObjectIdArray& ids, const std::string& drawingPath, bool checkBlock,
                     const std::string& settingsPath = {});

// Said when there is no frame to plot: the frame symbols looked for `where` (the drawing, the
// chosen files) and how to give the toolkit the user's own; with no symbol set, that alone.
void tellHowToMarkFrames(const CRWPlotIni& settings, const char* where);

// A plotted frame crossed by its diagonals in red until the next redraw.
void crossFrame(const PlotFrameInfo& frame);

}  // namespace linewright
