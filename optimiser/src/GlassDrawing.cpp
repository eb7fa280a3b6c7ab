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

namespace {

// The smallest a size label is drawn inside a piece, as a share of the character height; a leader
// label outside the piece is drawn at the larger share.
constexpr double kSmallestLabel = 0.3;
constexpr double kLeaderLabel = 0.6;

// The share of the character height at which a label fits |along| (the side it labels) and
// |across| (the piece's depth across it), a tenth of either left free; at most the full height.
// Below the smallest share it does not fit (0).
double LabelShare(XPlot& plot, const std::string& label, double along, double across) {
  const double c = plot.vchar();
  plot.text_size(1);
  const double length = plot.text_length(label.c_str());
  double share = 1;
  if (length > 0) share = std::min(share, 0.9 * along / length);
  if (c > 0) share = std::min(share, 0.9 * across / c);
  return share >= kSmallestLabel ? share : 0;
}

// Puts a horizontal label, its foot on the point.
void PutLabel(XPlot& plot, double x, double y, const std::string& label, double share) {
  plot.text_angle(0);
  plot.text_valign(1);
  plot.text_size(share);
  plot.put_text(x, y, label.c_str());
}

}  // namespace

// A label that does not fit the piece at the character height is drawn smaller, so that labels of
// neighbouring pieces never run into each other; the width label stands inside the piece above its
// lower edge (not across it, where it met the sheet's own labels below the sheet), and the height
// label keeps clear of it. A piece too small for both takes them as one label "width×height",
// and one too small for that has it outside, at the end of a leader from its middle.
void DrawPieceWithSizes(XPlot& plot, double x, double y, double w, double h) {
  DrawSheetOutline(plot, x, y, w, h);
  plot.linetype(0, 0);
  plot.text_angle(90);
  const double c = plot.vchar();
  const std::string hLabel = toolbase::format("%.6g", h), wLabel = toolbase::format("%.6g", w);
  const bool small = h < 4 * c && w < 4 * c;
  const double wShare = LabelShare(plot, wLabel, w, h);
  // The height label stands a character from the left edge, or in the middle of a narrow piece.
  const bool narrow = w < 2 * c;
  const double hx = x + (narrow ? w / 2 : c);
  const double hShare = wShare > 0 ? LabelShare(plot, hLabel, h - 2 * wShare * c, narrow ? w : 2 * c) : 0;
  if (wShare > 0 && hShare > 0) {
    plot.text_valign(0);
    plot.justify_text(small ? 2 : 1);
    plot.text_size(hShare);
    plot.put_text(hx, small ? y + h : y + h * 0.5, hLabel.c_str());
    plot.justify_text(small ? 2 : 1);
    PutLabel(plot, small ? x + w : x + w * 0.5, y, wLabel, wShare);
  } else if (const std::string both = wLabel + "×" + hLabel; const double share = LabelShare(plot, both, w, h)) {
    plot.justify_text(1);
    PutLabel(plot, x + w * 0.5, y + std::max(0.0, (h - share * c) / 2), both, share);
  } else {
    const double lx = x + w + 0.5 * c, ly = y + h + 0.5 * c;
    plot.move(x + w * 0.5, y + h * 0.5);
    plot.vector(lx, ly);
    plot.justify_text(0);
    PutLabel(plot, lx, ly, both, kLeaderLabel);
  }
  plot.text_valign(0);
  plot.text_size(1);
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
