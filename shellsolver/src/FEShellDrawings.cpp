// Result drawings of CFEShellInfo: plan views of the panel (grid, supports, element numbers) and
// contour plots of the Z displacement and of a stress kind, as pictures for the calculation book.
#include <array>
#include <cmath>
#include <functional>

#include "femesh/FeInfoDocument.h"
#include "platefem/FEShellInfo.h"
#include "platefem/MyStructObject.h"
#include "platefem/ShellMath.h"

namespace {

const char* kNoDrawing = "没有相关图形！";
constexpr int kMaxRefinement = 10;  // a guard only: the tick size ends the refinement long before

// Kinds 4 and 5 have no title of their own and take the general one.
const char* stressTitle(int kind) {
  switch (kind) {
    case 0: return "板块X方向应力分布图(Lumora)";
    case 1: return "板块Y方向应力分布图(Lumora)";
    case 2: return "板块Z方向应力分布图(Lumora)";
    case 3: return "板块XY方向应力分布图(Lumora)";
    case 6: return "板块最大主应力分布图(Lumora)";
    case 7: return "板块最小主应力分布图(Lumora)";
    case 8: return "板块有效应力分布图(Lumora)";
    default: return "板块应力分布图(Lumora)";
  }
}

// Only the natural coordinates are averaged. Displacement or stress and the band are evaluated at
// the new place afterwards, not interpolated from the two ends.
PointInfo average(const PointInfo& a, const PointInfo& b) {
  PointInfo p;
  for (int k = 0; k < 3; ++k) p.natural(k) = (a.natural(k) + b.natural(k)) / 2;
  return p;
}

PointInfo average4(const PointInfo& a, const PointInfo& b, const PointInfo& c, const PointInfo& d) {
  PointInfo p;
  for (int k = 0; k < 3; ++k) p.natural(k) = (a.natural(k) + b.natural(k) + c.natural(k) + d.natural(k)) / 4;
  return p;
}

}  // namespace

QZUtil::String CFEShellInfo::GetDrawingTitle(const QZUtil::String& prefix, int kind) const {
  return prefix + QZUtil::String(stressTitle(kind));
}

// Band 1 lies at the extreme nearer zero and band n at the one of greater magnitude, whatever its
// sign. With 11 colours, min 0 and max 10, v = 3.5 gives trunc(3.5) + 1 = 4; with min -10 and max
// 2, v = -10 gives 11.
int CFEShellInfo::GetIndex(const math_Vector& max, const math_Vector& min, int k, double v) const {
  const int n = m_ColorSet.GetCount();
  const double range = max(k) - min(k);
  // Equal extremes (a uniform field) have no band structure: everything takes the lowest band.
  if (!(std::abs(range) > 0.0) || !std::isfinite(range) || n < 1) return 1;
  double band;
  if (std::abs(min(k)) <= std::abs(max(k)))
    band = std::trunc((v - min(k)) * (n - 1) / range) + 1;
  else
    band = std::trunc((max(k) - v) * (n - 1) / range) + 1;
  // Extremes are taken at the nodes and a point inside an element can pass them, so the band is
  // held within 1 to n. The negated test also sends NaN to band 1.
  if (!(band >= 1)) return 1;
  return band > n ? n : static_cast<int>(band);
}

// The contour plots ask for a right margin of 7 instead of 1.5 because the legend stands there.
bool CFEShellInfo::BeginPlot(XPlot& plot, const QZUtil::String& title, double rightMargin) {
  plot.SetFrameScale(1.2, 1.2);
  plot.reset();
  double xmin, ymin, zmin, xmax, ymax, zmax;
  GetExtends(xmin, ymin, zmin, xmax, ymax, zmax);
  plot.SetRange(xmin, ymin, xmax, ymax, 1.5, 2, rightMargin, 1.5);
  plot.start_plot();
  plot.justify_text(1);
  plot.linetype(-1);
  plot.text_angle(0);
  plot.put_text((xmin + xmax) / 2, ymin - 1.5 * plot.vchar(), title);
  plot.linetype(-1);
  plot.linewidth(1.5);
  plot.justify_text(1);
  plot.text_angle(0);
  return true;
}

// Puts the global paper size back from m_uSavedPaperSize, so each drawing must save it before it
// begins, or an older value would be restored. out is replaced, not appended to.
void CFEShellInfo::FinishPlot(XPlot& plot, QZUtil::String& out, int type) {
  plot.end_plot();
  XPlot::g_uPaperSize = m_uSavedPaperSize;
  QZUtil::String picture;
  plot.GetTagString(picture, type);
  out.clear();
  out += picture;
}

// Each outline runs through the element's nodes and back to the first. The label stands at the
// mean of the nodes, half a character lower, and is the element's index plus 1, so a skipped null
// element leaves a gap in the numbers.
void CFEShellInfo::DrawFrame(XPlot& plot, bool numbered) {
  plot.justify_text(1);
  PtrVector<CShellElement>& elements = m_pModel->GetElements();
  for (std::size_t e = 0; e < elements.size(); ++e) {
    CShellElement* el = elements[e];
    if (!el || el->Nodes().empty() || !el->GetNode(0)) continue;
    double sx = 0, sy = 0;
    int count = 0;
    plot.move(el->GetNode(0)->x(), el->GetNode(0)->y());
    for (StructNode* n : el->Nodes()) {
      if (!n) continue;
      if (count > 0) plot.vector(n->x(), n->y());
      sx += n->x();
      sy += n->y();
      ++count;
    }
    plot.vector(el->GetNode(0)->x(), el->GetNode(0)->y());
    if (numbered && count > 0)
      plot.put_text(sx / count, sy / count - 0.5 * plot.vchar(), QZUtil::String("%1").arg(static_cast<long long>(e + 1)));
  }
}

// Without a model or document, out receives a message instead of a picture. Otherwise content
// draws between BeginPlot and FinishPlot; the paper size is saved before it is changed because
// FinishPlot restores it.
bool CFEShellInfo::LineDrawing(const QZUtil::String& title, QZUtil::String& out,
                               const std::function<void(XPlot&)>& content) {
  if (!m_pModel || !m_pDocument) {
    out.clear();
    out.str() += kNoDrawing;
    return false;
  }
  m_uSavedPaperSize = XPlot::g_uPaperSize;
  XPlot::g_uPaperSize = 16000;
  XPlot plot;
  BeginPlot(plot, title, 1.5);
  content(plot);
  FinishPlot(plot, out, XPlot::kImagePng);
  return true;
}

void CFEShellInfo::DoDrawFrame(const QZUtil::String& prefix, QZUtil::String& out) {
  LineDrawing(prefix + QZUtil::String("板块分格示意图(节点编号)"), out, [this](XPlot& plot) {
    DrawFrame(plot, false);
    plot.justify_text(0);
    const double d = 0.1 * plot.vchar();
    long long k = 1;
    for (const StructNode& n : m_pModel->GetNodes())
      plot.put_text(n.x() + d, n.y() + d, QZUtil::String("%1").arg(k++));
  });
}

void CFEShellInfo::DoOutputSupportDrawing(const QZUtil::String& prefix, QZUtil::String& out) {
  LineDrawing(prefix + QZUtil::String("板块支撑示意图"), out, [this](XPlot& plot) {
    DrawFrame(plot, false);
    // Supports are read from the document's nodes, not the model's: those with m_nBoundary 0 get
    // two symbols on the same spot.
    for (const CNodeInfo* n = m_pDocument->GetFirstNodeInfo(); n; n = m_pDocument->GetNextNodeInfo(n)) {
      if (n->m_nBoundary != 0) continue;
      plot.point(n->X, n->Y, 9);
      plot.point(n->X, n->Y, 10);
    }
  });
}

void CFEShellInfo::DoOutputElementDrawing(const QZUtil::String& prefix, QZUtil::String& out) {
  LineDrawing(prefix + QZUtil::String("板块分格单元编号图"), out, [this](XPlot& plot) { DrawFrame(plot, true); });
}

// The band depends on the extremes and the component index set by the running drawing, so those
// must be in place before a point is evaluated.
void CFEShellInfo::GetPointInfo(PointInfo& p, CShellElement* element) {
  p.displacement = element->GetPointDisplacement(p.natural);
  p.band = GetIndex(m_maxDefor, m_minDefor, m_currentDeformationIndex, p.displacement(m_currentDeformationIndex));
}

void CFEShellInfo::GetPointStressInfo(PointInfo& p, CShellElement* element) {
  element->GetPointStress(p.natural, p.stress);
  p.band = GetIndex(m_maxStress, m_minStress, m_currentDeformationIndex, p.stress(m_currentDeformationIndex));
}

// Colours an element by recursion. A quadrilateral whose centre and corners share one band is
// filled whole; otherwise it is split at its edge midpoints into four, each tested again.
// Splitting ends when half a tick covers the distance from corner to centre, or at depth 10, where
// a piece is 1/1024 of the first side in natural coordinates. The corners must come in order
// around the quadrilateral, or the filled polygon would cross itself.
void CFEShellInfo::FillBands(PointInfo& centre, PointInfo& c1, PointInfo& c2, PointInfo& c3, PointInfo& c4, XPlot& plot,
                             CShellElement* element, bool stress, int depth) {
  auto fill = [&](int band) {
    std::array<XPlot::Point, 5> poly;
    PointInfo* corners[5] = {&c1, &c2, &c3, &c4, &c1};
    for (int i = 0; i < 5; ++i) {
      double x, y, z;
      element->GetPointCoordinates(corners[i]->natural, x, y, z);
      poly[static_cast<std::size_t>(i)] = {x, y};
    }
    // The colour set counts from 0, the bands from 1.
    plot.fill_polygon(poly, m_ColorSet.Color(band - 1));
  };
  const int b = centre.band;
  if (c1.band == b && c2.band == b && c3.band == b && c4.band == b) return fill(b);
  if (depth >= kMaxRefinement || 0.5 * plot.vtic() >= element->GetPointDistance(c1.natural, centre.natural))
    return fill(b);
  PointInfo m12 = average(c1, c2), m23 = average(c2, c3), m34 = average(c3, c4), m41 = average(c4, c1);
  PointInfo q1 = average4(c1, m12, centre, m41), q2 = average4(c2, m23, centre, m12),
            q3 = average4(c3, m34, centre, m23), q4 = average4(c4, m41, centre, m34);
  // The next level compares these bands at once, so the new points are evaluated before the
  // recursion; a midpoint serves both quarters it borders.
  for (PointInfo* p : {&m12, &m23, &m34, &m41, &q1, &q2, &q3, &q4}) {
    if (stress) GetPointStressInfo(*p, element);
    else GetPointInfo(*p, element);
  }
  FillBands(q1, c1, m12, centre, m41, plot, element, stress, depth + 1);
  FillBands(q2, c2, m23, centre, m12, plot, element, stress, depth + 1);
  FillBands(q3, c3, m34, centre, m23, plot, element, stress, depth + 1);
  FillBands(q4, c4, m41, centre, m34, plot, element, stress, depth + 1);
}

// An edge is drawn where both its ends have Dx flagged; down tells whether the pen rests on a
// supported node. If only the first and last of four nodes are supported, the loop draws no line
// and the closing one joins them.
void CFEShellInfo::DrawSupportedEdges(XPlot& plot, CShellElement* element) {
  auto supported = [](const StructNode* n) {
    return n && n->GetBoundaryCondition() && n->GetBoundaryCondition()->IsFlagged(0);
  };
  bool down = false;
  for (StructNode* n : element->Nodes()) {
    if (!supported(n)) {
      down = false;
      continue;
    }
    if (down) {
      plot.vector(n->x(), n->y());
    } else {
      plot.move(n->x(), n->y());
      down = true;
    }
  }
  StructNode* first = element->GetNode(0);
  if (down && supported(first)) plot.vector(first->x(), first->y());
}

// Chooses its direction by the same test as GetIndex, so the lowest cell is band 1 and the colours
// match the plot. A falling scale runs from max at the bottom to min at the top.
void CFEShellInfo::DrawLegend(XPlot& plot, int k, const math_Vector& max, const math_Vector& min, double xmax,
                              double ymin, double ymax) {
  const int n = std::max(1, m_ColorSet.GetCount());
  const double v = plot.vchar(), height = ymax - ymin, h = height / n;
  const bool rising = std::abs(min(k)) <= std::abs(max(k));
  plot.justify_text(0);
  // Coordinates from here on count from this base, just right of the panel; it goes back to 0, 0
  // at the end so that later drawing is not shifted.
  plot.setbase(xmax + v, ymin);
  plot.DrawRect(0, 0, 1.5 * v, height);
  // With fewer than six colours every cell gets its label.
  const int step = std::max(1, n / 6);
  for (int w = 0; w < n; ++w) {
    const std::array<XPlot::Point, 5> cellPoly{{{0, w * h}, {1.5 * v, w * h}, {1.5 * v, (w + 1) * h}, {0, (w + 1) * h}, {0, w * h}}};
    plot.fill_polygon(cellPoly, m_ColorSet.Color(w));
    if (w % step == 0) {
      const double value = rising ? min(k) + (max(k) - min(k)) * w / n : max(k) - (max(k) - min(k)) * w / n;
      plot.put_text(1.8 * v, (w + 1) * h - 0.5 * v, QZUtil::String("%1").arg(value, 0, 'f', 6));
    }
  }
  plot.put_text(1.8 * v, n * h - 0.5 * v, QZUtil::String("%1").arg(rising ? max(k) : min(k), 0, 'f', 6));
  plot.setbase(0, 0);
}

void CFEShellInfo::DoOutputDeformationDrawing(const QZUtil::String& prefix, QZUtil::String& out) {
  if (!m_pModel || !m_pDocument) {
    out.clear();
    out.str() += kNoDrawing;
    return;
  }
  m_pModel->RestoreNodeDeformation(m_pDocument, false);
  m_uSavedPaperSize = XPlot::g_uPaperSize;
  XPlot plot;
  BeginPlot(plot, prefix + QZUtil::String("板块Z方向位移图(Lumora)"), 7);
  plot.justify_text(1);
  // GetMaxDeformation only widens these, hence the starts far outside. The extremes and index 2
  // (Dz) must be ready before the points below get their bands.
  m_maxDefor.Init(-1e10);
  m_minDefor.Init(1e10);
  m_currentDeformationIndex = 2;
  m_pModel->GetMaxDeformation(m_maxDefor, m_minDefor);
  PtrVector<CShellElement>& elements = m_pModel->GetElements();
  for (std::size_t e = 0; e < elements.size(); ++e) {
    CShellElement* el = elements[e];
    if (!el) continue;
    DrawSupportedEdges(plot, el);
    PointInfo centre(0, 0, 0), c1(-1, -1, 0), c2(1, -1, 0), c3(1, 1, 0), c4(-1, 1, 0);
    for (PointInfo* p : {&centre, &c1, &c2, &c3, &c4}) GetPointInfo(*p, el);
    Draw(centre, c1, c2, c3, c4, plot, el);
  }
  double xmin, ymin, zmin, xmax, ymax, zmax;
  GetExtends(xmin, ymin, zmin, xmax, ymax, zmax);
  DrawLegend(plot, 2, m_maxDefor, m_minDefor, xmax, ymin, ymax);
  FinishPlot(plot, out, XPlot::kImageJpg);
}

void CFEShellInfo::DoOutputStressDrawing(const QZUtil::String& prefix, QZUtil::String& out, STRESSENUM kind) {
  if (!m_pModel || !m_pDocument || kind < 0 || kind > 8) {
    out.clear();
    out.str() += kNoDrawing;
    return;
  }
  m_pModel->RestoreNodeDeformation(m_pDocument, true);
  m_pModel->RestoreNodeStress(m_pDocument, true);
  m_uSavedPaperSize = XPlot::g_uPaperSize;
  XPlot plot;
  BeginPlot(plot, GetDrawingTitle(prefix, kind), 7);
  plot.justify_text(1);
  m_maxStress.Init(-1e10);
  m_minStress.Init(1e10);
  m_currentDeformationIndex = kind;
  // Only the entry of this kind gets real extremes, the others keep their starting values, so
  // banding relies on m_currentDeformationIndex being kind. The displacement drawing uses the same
  // member, which is why each drawing sets it anew.
  double max, min;
  m_pModel->GetMaxStressInfo(max, min, kind);
  m_maxStress(kind) = max;
  m_minStress(kind) = min;
  math_Matrix corners(0, 3, 0, 2, 0.0);
  // Corners and centre lie at zeta = 1, so the stresses belong to one face of the plate, while
  // displacements are drawn at zeta = 0.
  GetCoordInfo(corners, 4, 1.0);
  PtrVector<CShellElement>& elements = m_pModel->GetElements();
  for (std::size_t e = 0; e < elements.size(); ++e) {
    CShellElement* el = elements[e];
    if (!el) continue;
    DrawSupportedEdges(plot, el);
    PointInfo c[4];
    for (int i = 0; i < 4; ++i) c[i] = PointInfo(corners(i, 0), corners(i, 1), corners(i, 2));
    PointInfo centre(0, 0, 1);
    for (PointInfo* p : {&centre, &c[0], &c[1], &c[2], &c[3]}) GetPointStressInfo(*p, el);
    DrawStress(centre, c[0], c[1], c[2], c[3], plot, el);
  }
  double xmin, ymin, zmin, xmax, ymax, zmax;
  GetExtends(xmin, ymin, zmin, xmax, ymax, zmax);
  DrawLegend(plot, kind, m_maxStress, m_minStress, xmax, ymin, ymax);
  FinishPlot(plot, out, XPlot::kImageJpg);
}
