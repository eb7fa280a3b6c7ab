#pragma once
// Plotting title-block frames: each frame's window grown to the paper's printable proportions and
// drawn as one PDF sheet beside the drawing, the sheet turned like the frame.
#include <string>
#include <vector>

#include "FrameSearch.h"

class AcDbDatabase;

namespace linewright {

struct FittedWindow {
  double xmin, ymin, xmax, ymax;
  bool rotate;  // the paper as stored is turned a quarter to take the window
};

// Grows the window (never shrinks it) to the printable area's proportions: a landscape window on
// the paper's long side, a portrait one on its short side. Where it grows follows the plotter
// the draughtsmen know: a wide window gains height evenly, a landscape window that is too tall
// gains width on the left, a portrait one that is too wide gains height at the top.
FittedWindow fitWindow(double xmin, double ymin, double xmax, double ymax, double paperW, double paperH,
                       double margin);

// The smallest "<drawing>-<n>.pdf" beside the drawing that does not exist yet.
std::string nextPlotFileName(const std::string& drawingPath);

struct FramePlotResult {
  int plotted = 0, failed = 0;
  std::vector<std::string> files;
  std::vector<std::string> errors;
};

// One PDF sheet per frame marked to print, in the list's order, on the frame's paper (A3 when
// the paper is unknown), each through the plotter as DOPRN plots to file.
FramePlotResult plotFramesToPdf(AcDbDatabase* db, const std::vector<PlotFrameInfo>& frames,
                                const std::string& drawingPath);

}  // namespace linewright
