#include "PlotCommands.h"

#include <memory>

#include "FramePlotter.h"
#include "FrameSearch.h"
#include "PlotSettingsFile.h"
#include "arx/AcEd.h"

namespace linewright {

namespace {

// Every plotting command reads the settings, stops when they are unreadable or name no frame
// symbol, and stores the corrected device names at once.
std::unique_ptr<PlotSettingsFile> plotSettings(const std::string& path, bool& nothingToDo) {
  auto s = path.empty() ? std::make_unique<PlotSettingsFile>() : std::make_unique<PlotSettingsFile>(path);
  nothingToDo = false;
  if (!s->read()) return nullptr;
  if (s->count == 0) {
    nothingToDo = true;
    return nullptr;
  }
  s->validatePlotDevice({"PDF file"}, {"acad.ctb", "monochrome.ctb"});
  s->write();
  return s;
}

void plotAndReport(AcDbDatabase* db, const std::vector<PlotFrameInfo>& frames, const std::string& drawingPath) {
  FramePlotResult r = plotFramesToPdf(db, frames, drawingPath);
  for (const auto& f : frames) crossFrame(f);
  for (const auto& e : r.errors) acutPrintf("\n%s", e.c_str());
  if (r.plotted > 0)
    acutPrintf("\n 打印了 %d 张图!", r.plotted);
  else if (r.failed > 0)
    acutPrintf("\n %d张图打印过程中有错误", r.failed);
  else
    acutPrintf("\n 没有图可打印!");
}

}  // namespace

void crossFrame(const PlotFrameInfo& f) {
  auto line = [](const AcGePoint3d& a, const AcGePoint3d& b) {
    ads_point p{a.x, a.y, a.z}, q{b.x, b.y, b.z};
    acedGrDraw(p, q, 1, 0);
  };
  line(f.corner1, f.corner2);
  line(f.corner3, f.corner4);
}

bool plotAllFrames(AcDbDatabase* db, const std::string& drawingPath, bool checkBlock, const std::string& settingsPath) {
  bool nothingToDo = false;
  auto settings = plotSettings(settingsPath, nothingToDo);
  if (!settings) return nothingToDo;
  acutPrintf("\n 请等候 ...");
  std::vector<PlotFrameInfo> frames;
  if (!collectPlotFrames(db, checkBlock, *settings, frames)) {
    acutPrintf("\nFunction: %s failed.Error No:%s!", "getAllSymbolLine", "eInvalidInput");
    return false;
  }
  if (frames.empty()) {
    acutPrintf("\n 没有图可打印!");
    return true;
  }
  plotAndReport(db, frames, drawingPath);
  return true;
}

bool plotFramesAmong(AcDbDatabase* db, const AcDbObjectIdArray& ids, const std::string& drawingPath, bool checkBlock,
                     const std::string& settingsPath) {
  bool nothingToDo = false;
  auto settings = plotSettings(settingsPath, nothingToDo);
  if (!settings) return nothingToDo;
  acutPrintf("\n 请等候 ...");
  FrameSearchInput in;
  collectFrameEntities(ids, checkBlock, *settings, in);
  std::vector<PlotFrameInfo> frames;
  framesOf(in, *settings, frames);
  plotAndReport(db, frames, drawingPath);
  return true;
}

}  // namespace linewright
