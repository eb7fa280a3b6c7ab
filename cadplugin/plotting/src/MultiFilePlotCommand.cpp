#include "Linewright.h"
#include "MultiFilePlot.h"

namespace linewright {

void cmdPlotManyFiles() {
  App* a = app();
  plotManyFiles(a && a->checkBlock, {});
}

}  // namespace linewright
