#include "FramePlotter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "arx/AcPlot.h"

namespace linewright {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

const Paper kPapers[] = {
    {"A0", 1189, 841, 10}, {"A1", 841, 594, 10}, {"A2", 594, 420, 10}, {"A3", 420, 297, 10}, {"A4", 297, 210, 5},
};

}  // namespace

const Paper* findPaper(const std::string& name) {
  for (const auto& p : kPapers)
    if (p.name == name) return &p;
  return nullptr;
}

FittedWindow fitWindow(double xmin, double ymin, double xmax, double ymax, double paperW, double paperH,
                       double margin) {
  double w = xmax - xmin, h = ymax - ymin;
  double pw = paperW - 2 * margin, ph = paperH - 2 * margin;
  if (w >= h) {
    double a = std::max(pw, ph), b = std::min(pw, ph);
    if (w / a > h / b) {
      double grow = w / a * b - h;
      ymin -= grow / 2, ymax += grow / 2;
    } else {
      xmin -= h / b * a - w;
    }
  } else {
    double a = std::min(pw, ph), b = std::max(pw, ph);
    if (w / a > h / b) {
      ymax += w / a * b - h;
    } else {
      double grow = h / b * a - w;
      xmin -= grow / 2, xmax += grow / 2;
    }
  }
  double gw = xmax - xmin, gh = ymax - ymin;
  bool same = (gw < gh && paperH > paperW) || (gw > gh && paperH < paperW);
  return {xmin, ymin, xmax, ymax, !same};
}

std::string nextPlotFileName(const std::string& drawingPath) {
  std::string base = drawingPath.empty() ? std::string("Drawing") : drawingPath;
  auto dot = base.rfind('.');
  auto slash = base.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  for (int n = 0;; ++n) {
    std::string name = base + "-" + std::to_string(n) + ".pdf";
    if (!std::filesystem::exists(name)) return name;
  }
}

FramePlotResult plotFramesToPdf(AcDbDatabase* db, const std::vector<PlotFrameInfo>& frames,
                                const std::string& drawingPath) {
  FramePlotResult r;
  for (const auto& f : frames) {
    if (!f.print) continue;
    const Paper* paper = findPaper(f.paper);
    if (!paper) paper = findPaper("A3");
    double x0 = std::min(f.corner1.x, f.corner2.x), x1 = std::max(f.corner1.x, f.corner2.x);
    double y0 = std::min(f.corner1.y, f.corner2.y), y1 = std::max(f.corner1.y, f.corner2.y);
    FittedWindow fw = fitWindow(x0, y0, x1, y1, paper->longMm, paper->shortMm, paper->marginMm);
    // The sheet is the paper turned like the window, so the page reads as the frame does.
    bool landscape = !fw.rotate;
    ArxPlotSettings s;
    s.widthPx = int(std::lround((landscape ? paper->longMm : paper->shortMm) * kPointsPerMm));
    s.heightPx = int(std::lround((landscape ? paper->shortMm : paper->longMm) * kPointsPerMm));
    s.margin = paper->marginMm * kPointsPerMm / std::min(s.widthPx, s.heightPx);
    s.useWindow = true;
    s.windowMin = AcGePoint3d(fw.xmin, fw.ymin, 0);
    s.windowMax = AcGePoint3d(fw.xmax, fw.ymax, 0);
    std::string file = nextPlotFileName(drawingPath);
    ArxPlotReport report;
    if (arxPlotPdf(db, file, s, &report) == Acad::eOk) {
      ++r.plotted;
      r.files.push_back(file);
    } else {
      ++r.failed;
      r.errors.push_back(report.error.empty() ? file : report.error);
    }
  }
  return r;
}

}  // namespace linewright
