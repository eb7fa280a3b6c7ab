#include "Linewright.h"
#include "MultiFilePlot.h"
#include "PlotCommandFrame.h"

namespace linewright {

void cmdPlotManyFiles() {
  // The files are not the current drawing: their layers stay as they are.
  PlotCommandFrame frame(false);
  CUtilApiTools* a = GetUtilApiTools();
  plotManyFiles(a && a->checkBlock, {});
}

}  // namespace linewright
