/*
 * Finds the frames of a drawing and plots them one after another. Both routes with a dialog read
 * and correct the settings, build a plotter from them and end in plotEach. The whole-drawing route
 * searches first and shows the frames found in its dialog, while the selection route asks for
 * paper and output before it searches. plotFramesToPdf takes frames already found, shows no dialog
 * and hands its results back in a record.
 */
#include "PlotCommands.h"
#include "SpaceWalked.h"

#include <memory>
#include <string>

#include "FramePlotter.h"
#include "FrameSearch.h"
#include "PlotSettingsFile.h"
#include "SettingPlotter.h"
#include "arx/AcDbPlot.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace linewright {

namespace {

// Every plotting command reads the settings, stops when they are unreadable or name no frame
// symbol, and stores the device names corrected against the host's lists at once.
std::unique_ptr<CRWPlotIni> plotSettings(const std::string& path, bool& nothingToDo) {
  auto s = path.empty() ? std::make_unique<CRWPlotIni>() : std::make_unique<CRWPlotIni>(path);
  // A null result has two meanings, which this flag tells apart: true when the settings were read
  // but name no symbol and the user was told so, false when they could not be read.
  nothingToDo = false;
  if (!s->read()) return nullptr;
  if (s->count == 0) {
    tellHowToMarkFrames(*s, "图中");
    nothingToDo = true;
    return nullptr;
  }
  auto* v = acdbHostApplicationServices()->plotSettingsValidator();
  std::vector<std::string> devices, sheets;
  // The lists are refreshed before they are asked for, so that a printer or style table added
  // while the host runs is not taken for a missing one.
  v->refreshLists(nullptr);
  v->plotDeviceList(devices);
  v->plotStyleSheetList(sheets);
  s->ValidatePlotDevice(devices, sheets);
  s->write();
  return s;
}

void report(int plotted, int failed) {
  // Failures are counted here only when nothing was plotted; with 3 plotted and 1 failed the line
  // says 3, as plotEach has already shown the error of the failed one.
  if (plotted > 0)
    acutPrintf("\n 打印了 %d 张图!", plotted);
  else if (failed > 0)
    acutPrintf("\n %d张图打印过程中有错误", failed);
  else
    acutPrintf("\n 没有图可打印!");
}

// The frames in order through the plotter; a failed plot is told and the rest still go.
void plotEach(CSettingPlotter& plotter, const std::vector<PlotFrameInfo>& frames, bool toDevice) {
  int plotted = 0, failed = 0;
  for (const auto& f : frames) {
    std::string error;
    if (plotter.PlotWindow(f.corner1, f.corner2, toDevice, &error)) {
      ++plotted;
    } else {
      ++failed;
      arxMessageBox(error, "打印", kArxMbOk | kArxMbIconError);
      // A script that could not write its plot ends with a failing status.
      ArxEditor::instance().reportFailure("\n打印失败: " + error);
    }
    crossFrame(f);
  }
  report(plotted, failed);
}

}  // namespace

FramePlotResult plotFramesToPdf(AcDbDatabase* db, const std::vector<PlotFrameInfo>& frames,
                                const std::string& drawingPath) {
  FramePlotResult r;
  CSettingPlotter plotter("PDF file", "acad.ctb", db, drawingPath);
  for (const auto& f : frames) {
    if (!f.print) continue;
    std::string error;
    // A paper the device does not take is replaced by A3. When that fails too, PlotWindow is not
    // called and the error stays empty.
    bool ok = (plotter.SetMedia(f.paper) || plotter.SetMedia("A3")) &&
              plotter.PlotWindow(f.corner1, f.corner2, false, &error);
    if (ok) {
      ++r.plotted;
      r.files.push_back(plotter.files().back());
    } else {
      ++r.failed;
      // An empty error is replaced by the paper's name, so each failed frame still leaves an entry
      // that says something.
      r.errors.push_back(error.empty() ? f.paper : error);
    }
  }
  return r;
}

// At a first use the symbols are still the shipped ones, which the user's title blocks seldom
// hold, so the user learns how to give the toolkit theirs.
void tellHowToMarkFrames(const CRWPlotIni& settings, const char* where) {
  acutPrintf("\n 没有图可打印!");
  std::string symbols;
  // Each symbol is put in quotes with a separator before all but the first: A and B give "A"、"B".
  for (const std::string& s : settings.symbols) symbols += (symbols.empty() ? "\"" : "、\"") + s + "\"";
  constexpr const char* kHow =
      "请用 ANADF (图框标志管理) 选取一个图框的线和文字, "
      "指定图框标志和图纸名称、图纸编号所在的文字后再打印。";
  if (symbols.empty()) acutPrintf("\n 设置中没有图框标志, 无从查找图框。%s", kHow);
  else acutPrintf("\n %s没有带图框标志 %s 的图框。%s", where, symbols.c_str(), kHow);
}

void crossFrame(const PlotFrameInfo& f) {
  auto line = [](const AcGePoint3d& a, const AcGePoint3d& b) {
    // acedGrDraw takes plain coordinate arrays, so the points are copied into them; colour 1 is
    // red, and the last 0 draws without highlighting.
    ads_point p{a.x, a.y, a.z}, q{b.x, b.y, b.z};
    acedGrDraw(p, q, 1, 0);
  };
  // Corners 1 and 2 lie opposite each other, as do 3 and 4, so the two lines are the diagonals.
  line(f.corner1, f.corner2);
  line(f.corner3, f.corner4);
}

void ReportArxError(const char* function, Acad::ErrorStatus es) {
  acutPrintf("\nFunction: %s failed.Error No:%s!", function, acadErrorStatusText(es));
}

bool PlotAllFrames(AcDbDatabase* db, const std::string& drawingPath, bool checkBlock, const std::string& settingsPath) {
  bool nothingToDo = false;
  auto settings = plotSettings(settingsPath, nothingToDo);
  // Settings without symbols count as done, since the user has been told; only unreadable ones
  // give false.
  if (!settings) return nothingToDo;
  CSettingPlotter plotter(settings->printer, settings->styleTable, db, drawingPath);
  LWRAPI::TellModelSpaceWalked(db);
  acutPrintf("\n 请等候 ...");
  std::vector<PlotFrameInfo> frames;
  // False here means that the search itself failed; a search that finds no frame succeeds with an
  // empty list and is handled below.
  if (!CollectPlotFrames(db, checkBlock, *settings, frames)) {
    ReportArxError("getAllSymbolLine", Acad::eInvalidInput);
    return false;
  }
  acutPrintf("\nBegin Print Text");
  if (frames.empty()) {
    tellHowToMarkFrames(*settings, "图中");
    return true;
  }
  bool toDevice = false;
  // The dialog gets the list itself and not a copy, as the user may reorder and correct the frames
  // that plotEach then takes in turn.
  if (!plotter.ShowPlotDialog(toDevice, frames)) return false;
  plotEach(plotter, frames, toDevice);
  return true;
}

bool plotFramesAmong(AcDbDatabase* db, const AcDbObjectIdArray& ids, const std::string& drawingPath, bool checkBlock,
                     const std::string& settingsPath) {
  bool nothingToDo = false;
  auto settings = plotSettings(settingsPath, nothingToDo);
  if (!settings) return nothingToDo;
  CSettingPlotter plotter(settings->printer, settings->styleTable, db, drawingPath);
  bool toDevice = false;
  // Cancelling here ends the work before any entity of the selection is looked at.
  if (!plotter.ShowPrintOutDialog(toDevice)) return false;
  acutPrintf("\n 请等候 ...");
  FrameSearchInput in;
  ClassifySelection(ids, checkBlock, *settings, in);
  std::vector<PlotFrameInfo> frames;
  framesOf(in, *settings, frames);
  if (frames.empty()) {
    tellHowToMarkFrames(*settings, "图中");
    return true;
  }
  plotEach(plotter, frames, toDevice);
  return true;
}

}  // namespace linewright
