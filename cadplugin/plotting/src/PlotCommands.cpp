/*
 * Ties the plotting commands to the current drawing: each command holds a PlotCommandFrame until
 * it returns, passes on the block flag of the tools object, and, for a selection, goes on to plot
 * only when something was selected.
 */
#include "PlotCommands.h"

#include "CheckUtil.h"
#include "Linewright.h"
#include "PlotCommandFrame.h"
#include "arx/AcAp.h"
#include "arx/AcEd.h"

namespace linewright {

namespace {

std::string currentDrawingPath() {
  AcApDocument* doc = acDocManager ? acDocManager->curDocument() : nullptr;
  return doc ? doc->fileName() : std::string();
}

bool checkBlockFlag() {
  CUtilApiTools* a = GetUtilApiTools();
  return a && a->checkBlock;
}

}  // namespace

void cmdPlotAllFrames() {
  PlotCommandFrame frame(true);
  PlotAllFrames(acdbCurDwg(), currentDrawingPath(), checkBlockFlag());
}

int SelectPlotEntities(AcDbObjectIdArray& ids, bool checkBlock) {
  std::vector<std::string> kinds = {"LINE", "LWPOLYLINE", "TEXT", "MTEXT", "ATTDEF"};
  if (checkBlock) kinds.push_back("INSERT");
  resbuf* filter = checks::typeFilter(kinds);
  ids.clear();
  const int rc = checks::selectEntities("\n请选择需要打印的图形: ", "", filter, ids);
  // The filter is a chain of result buffers that this function owns, so it is released before the
  // result is looked at.
  acutRelRb(filter);
  // A selection that did not end normally leaves nothing behind, so that the count is 0.
  if (rc != RTNORM) ids.clear();
  return int(ids.size());
}

bool PlotSelectedFrames(bool checkBlock) {
  AcDbObjectIdArray ids;
  if (SelectPlotEntities(ids, checkBlock) == 0) return false;
  return plotFramesAmong(acdbCurDwg(), ids, currentDrawingPath(), checkBlock);
}

void cmdPlotSelectedFrames() {
  PlotCommandFrame frame(true);
  PlotSelectedFrames(checkBlockFlag());
}

}  // namespace linewright
