/*
 * Fits a frame's window to the proportions of the paper and finds a free file name for the sheet.
 */
#include "FramePlotter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace linewright {

FittedWindow fitWindow(double xmin, double ymin, double xmax, double ymax, double paperW, double paperH,
                       double margin) {
  double w = xmax - xmin, h = ymax - ymin;
  double pw = paperW - 2 * margin, ph = paperH - 2 * margin;
  if (w >= h) {
    double a = std::max(pw, ph), b = std::min(pw, ph);
    if (w / a > h / b) {
      // On a printable area of 420 x 297, a window of 420 x 100 gets 420 / 420 * 297 - 100 = 197
      // more height, 98.5 on each side.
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
  // Only a dot after the last slash starts an extension, so a dot in a folder's name is left
  // alone.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
  // The name is tested but not reserved: asking again before the file is written gives the same
  // one.
  for (int n = 0;; ++n) {
    std::string name = base + "-" + std::to_string(n) + ".pdf";
    if (!std::filesystem::exists(name)) return name;
  }
}

}  // namespace linewright
