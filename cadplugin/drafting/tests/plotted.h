// A window of a drawing plotted by the host to PDF, turned into a PNG by pdftoppm and read
// back, so that a test can ask whether a drawing point came out dark or stayed white.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "arx/AcPlot.h"
#include "host_run.h"

namespace drafting_test {

class Plotted {
 public:
  // The window lo-hi drawn on a page of w × h points, read at 72 dots per inch (a dot a point).
  Plotted(AcDbDatabase& db, const fs::path& dir, const std::string& name, AcGePoint3d lo, AcGePoint3d hi, int w,
          int h)
      : m_lo(lo), m_hi(hi) {
    m_settings.widthPx = w, m_settings.heightPx = h;
    m_settings.useWindow = true;
    m_settings.windowMin = lo, m_settings.windowMax = hi;
    m_settings.monochrome = true;
    const fs::path pdf = dir / (name + ".pdf"), png = dir / name;
    if (arxPlotPdf(&db, pdf.string(), m_settings) != Acad::eOk) return;
    lumora::testing::ShellRun("pdftoppm -png -r 72 -singlefile " + lumora::testing::Quoted(pdf) + " " +
                              lumora::testing::Quoted(png));
    m_image = cairo_image_surface_create_from_png((png.string() + ".png").c_str());
    if (cairo_surface_status(m_image) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(m_image);
      m_image = nullptr;
    }
  }
  ~Plotted() {
    if (m_image) cairo_surface_destroy(m_image);
  }
  Plotted(const Plotted&) = delete;
  Plotted& operator=(const Plotted&) = delete;

  bool ok() const { return m_image != nullptr; }
  // Any dot within r dots of the point is dark (the host's mapping: the window centred on the
  // page inside a margin of 5 % of the smaller side, one scale for X and Y).
  bool dark(double x, double y, int r = 1) const {
    double px, py;
    toDots(x, y, px, py);
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (grey(int(std::lround(px)) + dx, int(std::lround(py)) + dy) < 128) return true;
    return false;
  }
  // Separate dark stretches met along the line from a to b, one sample a dot.
  int darkRuns(const AcGePoint3d& a, const AcGePoint3d& b) const {
    double ax, ay, bx, by;
    toDots(a.x, a.y, ax, ay);
    toDots(b.x, b.y, bx, by);
    const int n = int(std::hypot(bx - ax, by - ay));
    int runs = 0;
    bool inside = false;
    for (int i = 0; i <= n; ++i) {
      const bool d = grey(int(std::lround(ax + (bx - ax) * i / n)), int(std::lround(ay + (by - ay) * i / n))) < 128;
      if (d && !inside) ++runs;
      inside = d;
    }
    return runs;
  }

 private:
  void toDots(double x, double y, double& px, double& py) const {
    const double W = m_settings.widthPx, H = m_settings.heightPx, w = m_hi.x - m_lo.x, h = m_hi.y - m_lo.y;
    const double m = m_settings.margin * std::min(W, H), s = std::min((W - 2 * m) / w, (H - 2 * m) / h);
    px = (W - w * s) / 2 + (x - m_lo.x) * s;
    py = (H + h * s) / 2 - (y - m_lo.y) * s;
  }
  int grey(int x, int y) const {
    const int w = cairo_image_surface_get_width(m_image), h = cairo_image_surface_get_height(m_image);
    if (x < 0 || y < 0 || x >= w || y >= h) return 255;
    const unsigned char* row = cairo_image_surface_get_data(m_image) + size_t(y) * cairo_image_surface_get_stride(m_image);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    return int(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
  }

  ArxPlotSettings m_settings;
  AcGePoint3d m_lo, m_hi;
  cairo_surface_t* m_image = nullptr;
};

}  // namespace drafting_test
