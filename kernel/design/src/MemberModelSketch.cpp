// The sketch of a mullion's finite-element model for its calculation book: the member, its
// nodes, the supports across and along it, the hinges and splices of its elements, and the
// uniform horizontal load (wind and earthquake) the book's load table lists.
#include <calccore/MemberModelSketch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <iobase/PoleDataIOInfo.h>
#include <sketchlib/XPlot.h>

namespace calccore {

namespace {

std::string Fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(v) < 5e-10 ? 0.0 : v);
  return buffer;
}

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kLoad = 0x0000C0;     // loads in red (0x00BBGGRR)
constexpr std::uint32_t kSupport = 0x804000;  // supports in dark blue

}  // namespace

std::string MullionModelSketch(const std::string& modelText, const std::string& loadLabel) {
  CXPoleDataIOInfo model;
  if (!model.ReadData(modelText) || model.elements.empty() || model.poleDirect != 1) return {};
  std::vector<bool> used(model.nodes.size(), false);
  for (const auto& e : model.elements)
    for (int n : {e.start, e.end})
      if (n >= 0 && static_cast<std::size_t>(n) < used.size()) used[static_cast<std::size_t>(n)] = true;
  double lo = INFINITY, hi = -INFINITY;
  for (std::size_t k = 0; k < model.nodes.size(); ++k)
    if (used[k]) {
      lo = std::min(lo, model.nodes[k].y);
      hi = std::max(hi, model.nodes[k].y);
    }
  const double H = hi - lo;
  if (!(H > 0) || !std::isfinite(H)) return {};

  // World units are metres; the member stands at x = 0, the horizontal load acts from the left (+x) and
  // the supports hold it from the right.
  const double a = 0.08 * H;  // support size
  const double b = 0.18 * H;  // load depth
  XPlot plot;
  plot.SetFrameScale(0.55, 0.85);
  plot.reset();
  // The node texts take about 0.5 H on the right, the load label its margin on the left.
  plot.SetRange(-b - 0.02 * H, lo, 0.8 * H, hi, 9, 2.5, 1, 2.5);
  plot.start_plot();
  plot.setbase(0, 0);

  // The load: arrows toward the member under a line that spans its length.
  plot.linetype(0, kLoad);
  plot.linewidth(1);
  plot.move(-b, lo);
  plot.vector(-b, hi);
  const int arrows = 8;
  for (int k = 0; k <= arrows; ++k) {
    const double y = lo + H * k / arrows;
    plot.move(-b, y);
    plot.vector(0, y);
    plot.move(-0.3 * a, y + 0.18 * a);
    plot.vector(0, y);
    plot.vector(-0.3 * a, y - 0.18 * a);
  }
  plot.justify_text(2);
  plot.text_angle(0);
  plot.put_text(-b - 0.3 * a, lo + 0.5 * H, loadLabel.c_str());

  // The member and its elements' end connections.
  plot.linetype(0, kBlack);
  plot.linewidth(3);
  for (const auto& e : model.elements) {
    const auto& n0 = model.nodes.at(static_cast<std::size_t>(e.start));
    const auto& n1 = model.nodes.at(static_cast<std::size_t>(e.end));
    plot.move(0, n0.y);
    plot.vector(0, n1.y);
  }
  plot.linewidth(1);
  for (const auto& e : model.elements) {
    const double y0 = model.nodes.at(static_cast<std::size_t>(e.start)).y;
    const double y1 = model.nodes.at(static_cast<std::size_t>(e.end)).y;
    const double d = (y1 > y0 ? 1 : -1) * 0.35 * a;
    if (e.kind == 1 || e.kind == 3 || e.kind == 5) plot.point(0, y0 + d, e.kind == 5 ? 4 : 5);
    if (e.kind == 2 || e.kind == 3) plot.point(0, y1 - d, 5);
  }

  // Nodes: number and height to the right of the supports.
  for (std::size_t k = 0; k < model.nodes.size(); ++k) {
    if (!used[k]) continue;
    const auto& n = model.nodes[k];
    plot.linetype(0, kBlack);
    plot.point(0, n.y, 0);
    plot.justify_text(0);
    plot.put_text(2.2 * a, n.y, ("n" + std::to_string(k) + "  y = " + Fixed(n.y, 3) + " m").c_str());
    plot.linetype(0, kSupport);
    plot.linewidth(1);
    if (n.fixX) {  // held across: a triangle on the right with its ground line
      plot.move(0, n.y);
      plot.vector(a, n.y + 0.5 * a);
      plot.vector(a, n.y - 0.5 * a);
      plot.vector(0, n.y);
      plot.move(1.3 * a, n.y + 0.7 * a);
      plot.vector(1.3 * a, n.y - 0.7 * a);
      for (int h = 0; h < 4; ++h) {
        const double y = n.y - 0.6 * a + 0.4 * a * h;
        plot.move(1.3 * a, y);
        plot.vector(1.6 * a, y + 0.25 * a);
      }
    }
    if (n.fixY) {  // held along: a bar across the member, with its hatching below
      plot.linewidth(2);
      plot.move(-0.6 * a, n.y - 0.15 * a);
      plot.vector(0.6 * a, n.y - 0.15 * a);
      plot.linewidth(1);
      for (int h = 0; h < 4; ++h) {
        const double x = -0.5 * a + 0.33 * a * h;
        plot.move(x, n.y - 0.15 * a);
        plot.vector(x - 0.25 * a, n.y - 0.45 * a);
      }
    }
  }
  plot.end_plot();
  QZUtil::String picture;
  plot.GetTagString(picture, XPlot::kImagePng);
  return picture.str();
}

}  // namespace calccore
