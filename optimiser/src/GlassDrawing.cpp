#include "cutplan/GlassDrawing.h"

#include <toolbase/Format.h>

#include <algorithm>

void PlotToPicture(XPlot& plot, int type, QZUtil::String& out) { plot.GetTagString(out, type); }

void DrawSheetOutline(XPlot& plot, double x, double y, double width, double height) {
  plot.move(x, y);
  plot.vector(x + width, y);
  plot.vector(x + width, y + height);
  plot.vector(x, y + height);
  plot.vector(x, y);
}

void DrawPieceWithSizes(XPlot& plot, double x, double y, double w, double h) {
  DrawSheetOutline(plot, x, y, w, h);
  plot.linetype(0, 0);
  plot.text_angle(90);
  const double c = plot.vchar();
  const std::string hLabel = toolbase::format("%.6g", h), wLabel = toolbase::format("%.6g", w);
  if (h < 4 * c && w < 4 * c) {
    plot.justify_text(2);
    plot.put_text(x + c, y + h, hLabel.c_str());
    plot.text_angle(0);
    plot.put_text(x + w, y, wLabel.c_str());
  } else {
    plot.justify_text(1);
    plot.put_text(x + c, y + h * 0.5, hLabel.c_str());
    plot.text_angle(0);
    plot.put_text(x + w * 0.5, y, wLabel.c_str());
  }
}

void NormaliseLayoutPieces(std::vector<LayoutResult>& rects) {
  double mx = 0, my = 0;
  for (auto& r : rects) {
    MirrorLayoutPiece(r, 0);
    RotateLayoutPiece(r, 0, 0);
    mx = std::min(mx, r.x);
    my = std::min(my, r.y);
  }
  for (auto& r : rects) {
    r.x -= mx;
    r.y -= my;
  }
}

namespace {

void drawPieces(XPlot& plot, const CXSingleGlassOptimResult& layout) {
  std::vector<LayoutResult> rects = layout.m_layouts;
  NormaliseLayoutPieces(rects);
  plot.justify_text(1);
  for (auto& r : rects) {
    plot.linetype(0, 0xff00ff);
    plot.linewidth(1);
    DrawPieceWithSizes(plot, r.x, r.y, r.width, r.height);
  }
}

void drawLabels(XPlot& plot, const CXSingleGlassOptimResult& layout, int number) {
  const double c = plot.vchar();
  plot.put_text(-0.1 * c, layout.m_width * 0.5, toolbase::format("%gmm", layout.m_width).c_str());
  plot.text_angle(0);
  plot.put_text(layout.m_height * 0.5, -c, toolbase::format("%gmm", layout.m_height).c_str());
  plot.put_text(layout.m_height * 0.5, -2 * c,
                toolbase::format("方式%d: 共%d片", number, layout.m_count).c_str());
}

}  // namespace

int DrawGlassLayouts(QZUtil::String& out, const CXGlassOptimResult& result, int first, int second) {
  out.clear();
  XPlot plot;
  // No wider than the drawings' base width, which the report's text column holds: a wider picture
  // runs its right-hand layout past the column and the edge of the page.
  plot.SetFrameScale(1.0, 0.85);
  plot.reset();
  const CXSingleGlassOptimResult& A = result.Layout(first);
  const CXSingleGlassOptimResult* B = second > 0 ? &result.Layout(second) : nullptr;
  const double X = B ? A.m_height + B->m_height : 2 * A.m_height;
  const double Y = B ? std::max(A.m_width, B->m_width) : A.m_width;
  double s;
  if (X > 0 && Y / X > 1.5) {
    s = 8.0;
    plot.SetRange(0, 0, X, Y, 3.0, 2.5, 10.0, 0.5);
  } else {
    s = 1.5;
    plot.SetRange(0, 0, X, Y, 1.5, 2.5, 2.0, 0.5);
  }
  plot.start_plot();
  plot.linetype(0, 0xff0000);
  plot.linewidth(1.5);
  DrawSheetOutline(plot, 0, 0, A.m_height, A.m_width);
  if (B) {
    plot.setbase(A.m_height + plot.vchar() * s, 0);
    DrawSheetOutline(plot, 0, 0, B->m_height, B->m_width);
    plot.setbase(0, 0);
  }
  plot.linetype(0, 0xff00ff);
  plot.linewidth(1);
  drawPieces(plot, A);
  if (B) {
    plot.setbase(A.m_height + plot.vchar() * s, 0);
    drawPieces(plot, *B);
  }
  plot.setbase(0, 0);
  plot.justify_text(1);
  plot.linetype(0, 0);
  plot.text_angle(90);
  const double c = plot.vchar();
  drawLabels(plot, A, first);
  if (B) {
    plot.setbase(A.m_height + c * s, 0);
    plot.text_angle(90);
    drawLabels(plot, *B, second);
    plot.setbase(0, 0);
  }
  plot.end_plot();
  PlotToPicture(plot, XPlot::kImagePng, out);
  out += std::string_view("\r\n");
  return 1;
}
