// Sketches of the members' finite-element models for their calculation books: the member, its
// nodes, the supports across and along it, the hinges and splices of its elements, and the loads
// the book's load table lists.
#include <calccore/MemberModelSketch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <iobase/PoleDataIOInfo.h>
#include <panelaid/BeamSolver.h>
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
constexpr std::uint32_t kPointLoad = 0x008000;  // concentrated loads of the model in green

// The nodes the elements use.
std::vector<bool> UsedNodes(const CXPoleDataIOInfo& model) {
  std::vector<bool> used(model.nodes.size(), false);
  for (const auto& e : model.elements)
    for (int n : {e.start, e.end})
      if (n >= 0 && static_cast<std::size_t>(n) < used.size()) used[static_cast<std::size_t>(n)] = true;
  return used;
}

// The used nodes' range along the member's axis (x of a lying member, y of a standing one);
// false for a member of no length.
bool Extent(const CXPoleDataIOInfo& model, const std::vector<bool>& used, bool lying, double& lo, double& hi) {
  lo = INFINITY;
  hi = -INFINITY;
  for (std::size_t k = 0; k < model.nodes.size(); ++k)
    if (used[k]) {
      const double s = lying ? model.nodes[k].x : model.nodes[k].y;
      lo = std::min(lo, s);
      hi = std::max(hi, s);
    }
  return hi - lo > 0 && std::isfinite(hi - lo);
}

// Reads a model of the given direction (1 standing, 0 lying) with its used nodes and extent.
bool ReadMember(const std::string& text, int direction, CXPoleDataIOInfo& model, std::vector<bool>& used,
                double& lo, double& hi) {
  if (!model.ReadData(text) || model.elements.empty() || model.poleDirect != direction) return false;
  used = UsedNodes(model);
  return Extent(model, used, direction == 0, lo, hi);
}

// The load: arrows toward the member under a line that spans its length.
void DrawMullionLoad(XPlot& plot, double lo, double hi, double a, double b, const std::string& loadLabel) {
  const double H = hi - lo;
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
}

// The concentrated loads of the model editor the calculation takes (kind 1), in their own colour
// over the uniform load: a heavy arrow onto the member for each component, across it from the
// side it pushes from, along it beside it; its magnitude to the right with the node texts.
void DrawMullionPointLoads(XPlot& plot, const CXPoleDataIOInfo& model, double a, double b) {
  plot.linetype(0, kPointLoad);
  for (const auto& l : model.loads) {
    if (l.kind != 1) continue;
    double across = 0, along = 0;
    panelaid::LoadComponents(model, l, across, along);
    const double y = l.position, c = 0.9 * b;
    plot.linewidth(3);
    if (across != 0) {
      const double s = across > 0 ? -1 : 1;
      plot.move(s * c, y);
      plot.vector(0, y);
      plot.move(s * 0.45 * a, y + 0.27 * a);
      plot.vector(0, y);
      plot.vector(s * 0.45 * a, y - 0.27 * a);
    }
    if (along != 0) {
      const double x = -0.4 * a, s = along > 0 ? -1 : 1;
      plot.move(x, y + s * c);
      plot.vector(x, y);
      plot.move(x - 0.27 * a, y + s * 0.45 * a);
      plot.vector(x, y);
      plot.vector(x + 0.27 * a, y + s * 0.45 * a);
    }
    plot.linewidth(1);
    plot.justify_text(0);
    plot.put_text(2.2 * a, y, ("P = " + Fixed(std::fabs(l.value), 3) + " kN").c_str());
  }
}

// The member and its elements' end connections.
void DrawMullion(XPlot& plot, const CXPoleDataIOInfo& model, double a) {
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
}

// Nodes: number and height to the right of the supports.
std::string NodeLabel(std::size_t k, double y) { return "n" + std::to_string(k) + "  y = " + Fixed(y, 3) + " m"; }

void DrawMullionNodes(XPlot& plot, const CXPoleDataIOInfo& model, const std::vector<bool>& used, double a) {
  for (std::size_t k = 0; k < model.nodes.size(); ++k) {
    if (!used[k]) continue;
    const auto& n = model.nodes[k];
    plot.linetype(0, kBlack);
    plot.point(0, n.y, 0);
    plot.justify_text(0);
    plot.put_text(2.2 * a, n.y, NodeLabel(k, n.y).c_str());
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
}

// The upper panels' ends along the transom: between the model's division lines in the
// division-load mode, the whole span otherwise.
std::vector<std::pair<double, double>> UpperPanels(const CXPoleDataIOInfo& model, double lo, double hi) {
  std::vector<std::pair<double, double>> panels;
  if (model.forceType) {
    std::vector<double> lines;
    for (const auto* list : {&model.boards, &model.borders})
      for (const auto& m : *list)
        if (m.flag == 1) lines.push_back(m.position);
    std::sort(lines.begin(), lines.end());
    for (std::size_t k = 1; k < lines.size(); ++k)
      if (lines[k] - lines[k - 1] > 1e-9) panels.emplace_back(lines[k - 1], lines[k]);
  } else {
    panels.emplace_back(lo, hi);
  }
  return panels;
}

// The horizontal load: a trapezoid over each upper panel, as deep as its share of the load.
void DrawTransomLoad(XPlot& plot, const std::vector<std::pair<double, double>>& panels, double H, double cMax, double h,
                     double lo, double hi, const std::string& loadLabel) {
  const double L = hi - lo;
  plot.linetype(0, kLoad);
  plot.linewidth(1);
  for (const auto& [p0, p1] : panels) {
    const double c = std::min(p1 - p0, H) / 2;
    const double top = cMax > 0 ? h * c / cMax : 0;
    plot.move(p0, 0);
    plot.vector(p0 + c, top);
    plot.vector(p1 - c, top);
    plot.vector(p1, 0);
  }
  plot.justify_text(1);
  plot.text_angle(0);
  plot.put_text(0.5 * (lo + hi), h + 0.04 * L, loadLabel.c_str());
}

// The point forces: vertical ones as arrows from above, horizontal ones as circles.
void DrawTransomForces(XPlot& plot, const CXPoleDataIOInfo& model, double a, double h) {
  for (const auto& f : model.forces) {
    if (f.value == 0) continue;  // the generators' placeholders
    if (f.flag == 1) {           // vertical: an arrow from above
      plot.move(f.position, 0.6 * h);
      plot.vector(f.position, 0);
      plot.move(f.position - 0.2 * a, 0.3 * a);
      plot.vector(f.position, 0);
      plot.vector(f.position + 0.2 * a, 0.3 * a);
      plot.justify_text(0);
      plot.put_text(f.position + 0.2 * a, 0.5 * h, ("P = " + Fixed(f.value, 3) + " kN").c_str());
    } else {                     // horizontal, normal to the wall
      plot.point(f.position, 0, 4);
      plot.justify_text(0);
      plot.put_text(f.position + 0.2 * a, -0.35 * a, ("F = " + Fixed(f.value, 3) + " kN").c_str());
    }
  }
}

// The member and its elements' end connections.
void DrawTransom(XPlot& plot, const CXPoleDataIOInfo& model, double a) {
  plot.linetype(0, kBlack);
  plot.linewidth(3);
  for (const auto& e : model.elements) {
    plot.move(model.nodes.at(static_cast<std::size_t>(e.start)).x, 0);
    plot.vector(model.nodes.at(static_cast<std::size_t>(e.end)).x, 0);
  }
  plot.linewidth(1);
  for (const auto& e : model.elements) {
    const double x0 = model.nodes.at(static_cast<std::size_t>(e.start)).x;
    const double x1 = model.nodes.at(static_cast<std::size_t>(e.end)).x;
    const double d = (x1 > x0 ? 1 : -1) * 0.35 * a;
    if (e.kind == 1 || e.kind == 3 || e.kind == 5) plot.point(x0 + d, 0, e.kind == 5 ? 4 : 5);
    if (e.kind == 2 || e.kind == 3) plot.point(x1 - d, 0, 5);
  }
}

// Nodes: number and position below the member, and their supports.
void DrawTransomNodes(XPlot& plot, const CXPoleDataIOInfo& model, const std::vector<bool>& used, double a) {
  for (std::size_t k = 0; k < model.nodes.size(); ++k) {
    if (!used[k]) continue;
    const auto& n = model.nodes[k];
    plot.linetype(0, kBlack);
    plot.point(n.x, 0, 0);
    plot.justify_text(1);
    plot.put_text(n.x, -2.6 * a, ("n" + std::to_string(k) + "  x = " + Fixed(n.x, 3) + " m").c_str());
    plot.linetype(0, kSupport);
    if (n.fixY) {  // held across (horizontally and vertically): a triangle below with its ground
      plot.move(n.x, 0);
      plot.vector(n.x + 0.5 * a, -a);
      plot.vector(n.x - 0.5 * a, -a);
      plot.vector(n.x, 0);
      plot.move(n.x - 0.7 * a, -1.3 * a);
      plot.vector(n.x + 0.7 * a, -1.3 * a);
      for (int i = 0; i < 4; ++i) {
        const double x = n.x - 0.6 * a + 0.4 * a * i;
        plot.move(x, -1.3 * a);
        plot.vector(x - 0.25 * a, -1.6 * a);
      }
    }
    if (n.fixX) {  // held along: a bar across the member's end
      plot.linewidth(2);
      plot.move(n.x, -0.6 * a);
      plot.vector(n.x, 0.6 * a);
      plot.linewidth(1);
    }
  }
}

}  // namespace

std::string MullionModelSketch(const std::string& modelText, const std::string& loadLabel, double heightMm) {
  CXPoleDataIOInfo model;
  std::vector<bool> used;
  double lo = 0, hi = 0;
  if (!ReadMember(modelText, 1, model, used, lo, hi)) return {};
  const double H = hi - lo;

  // World units are metres; the member stands at x = 0, the horizontal load acts from the left (+x) and
  // the supports hold it from the right.
  const double a = 0.08 * H;  // support size
  const double b = 0.18 * H;  // load depth
  XPlot plot;
  // The picture is as high as asked: the frame is that high and as wide as the paper, and the
  // node texts take their own width in characters beside the member (the load label its margin
  // on the left), so the height governs the scale unless a sketch that high would be wider than
  // the paper.
  const double paperMm = XPlot::g_uPaperSize > 0 ? XPlot::g_uPaperSize / 100.0 : 160;
  const double frameHigh = (heightMm > 0 && std::isfinite(heightMm) ? heightMm : 130) / paperMm;
  plot.SetFrameScale(1.0, frameHigh);
  plot.reset();
  std::size_t label = 0;
  for (std::size_t k = 0; k < model.nodes.size(); ++k)
    if (used[k]) label = std::max(label, NodeLabel(k, model.nodes[k].y).size());
  plot.SetRange(-b - 0.02 * H, lo, 2.2 * a, hi, 9, 2.5, 0.6 * static_cast<double>(label) + 1, 2.5);
  plot.start_plot();
  plot.setbase(0, 0);

  DrawMullionLoad(plot, lo, hi, a, b, loadLabel);
  DrawMullionPointLoads(plot, model, a, b);
  DrawMullion(plot, model, a);
  DrawMullionNodes(plot, model, used, a);
  plot.end_plot();
  QZUtil::String picture;
  plot.GetTagString(picture, XPlot::kImagePng);
  return picture.str();
}

double PictureHeightMm(const std::string& picture) {
  const std::size_t at = picture.find("\\pichgoal");
  if (at == std::string::npos) return 0;
  return std::atof(picture.c_str() + at + 9) * 25.4 / 1440;
}

// The transom lies along x in the sketch, seen from the room. Its horizontal load (wind and
// earthquake, normal to the wall) is drawn as the 45-degree trapezoids of the upper panels above
// it, each of height min(B, Hu)/2 in the sketch's scale (the model's division lines in the
// division-load mode, the whole span otherwise), with a dot-in-circle where it meets the member;
// the setting blocks' vertical forces as arrows from above, horizontal point forces as circles.
std::string TransomModelSketch(const std::string& modelText, double upperHeight, const std::string& loadLabel) {
  CXPoleDataIOInfo model;
  std::vector<bool> used;
  double lo = 0, hi = 0;
  if (!ReadMember(modelText, 0, model, used, lo, hi)) return {};
  const double L = hi - lo;

  const double a = 0.05 * L;  // support size
  const double h = 0.12 * L;  // the trapezoids' full depth
  const std::vector<std::pair<double, double>> panels = UpperPanels(model, lo, hi);
  const double H = upperHeight > 0 ? upperHeight : L;
  double cMax = 0;
  for (const auto& [p0, p1] : panels) cMax = std::max(cMax, std::min(p1 - p0, H) / 2);

  XPlot plot;
  plot.SetFrameScale(0.85, 0.45);
  plot.reset();
  plot.SetRange(lo - 0.2 * L, -0.18 * L, hi + 0.2 * L, 0.2 * L, 9, 1, 1, 1);
  plot.start_plot();
  plot.setbase(0, 0);

  DrawTransomLoad(plot, panels, H, cMax, h, lo, hi, loadLabel);
  DrawTransomForces(plot, model, a, h);
  DrawTransom(plot, model, a);
  DrawTransomNodes(plot, model, used, a);
  plot.end_plot();
  QZUtil::String picture;
  plot.GetTagString(picture, XPlot::kImagePng);
  return picture.str();
}

}  // namespace calccore
