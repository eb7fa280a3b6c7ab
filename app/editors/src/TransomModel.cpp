#include "pylexedit/TransomModel.h"

#include <algorithm>
#include <cmath>

namespace {
// Blue, gold when selected: the colours of every load on the member canvases.
constexpr GeColour kNormal = 0xFF0000, kSelected = 0x00D7FF;
// The symbols' sizes in symbol base sizes (pixels on the screen, whatever the zoom).
constexpr double kArrowLength = 8, kCircleRadius = 2;
}  // namespace

CTransomLoad::CTransomLoad(int flag, double position, double value, double length)
    : CGeForce({0, 0}, {length, 0}, position, 2, value, kNormal, kSelected), flag_(flag) {}

CGePoint CTransomLoad::Tail(const CWndGraph& g) const {
  const CGePoint a = GetApplicationPoint();
  // A downward (positive) load comes from above; an upward one from below.
  const double h = kArrowLength * g.Tolerance();
  return {a.x, a.y + (GetValue() > 0 ? h : -h)};
}

void CTransomLoad::Draw(CWndGraph& g) const {
  if (IsPlaceholder()) return;
  g.SetColour(IsSelected() ? selectedColour : normalColour);
  g.SetPenStyle(IsSelected() ? selectedStyle : normalStyle);
  g.SetWidth(IsSelected() ? 1 : 2);
  const CGePoint a = GetApplicationPoint();
  if (flag_ == kVertical) {
    g.DrawArrowLine(Tail(g), a);
    return;
  }
  const double r = kCircleRadius * g.Tolerance(), d = r / std::sqrt(2.0);
  g.DrawArc(a, r, 0, 2 * M_PI);
  g.DrawLine({a.x - d, a.y - d}, {a.x + d, a.y + d});
  g.DrawLine({a.x - d, a.y + d}, {a.x + d, a.y - d});
}

bool CTransomLoad::HitTest(CGePoint p, const CWndGraph& g) const {
  if (IsPlaceholder()) return false;
  const double t = g.Tolerance();
  const CGePoint a = GetApplicationPoint();
  if (flag_ != kVertical) return std::hypot(p.x - a.x, p.y - a.y) <= kCircleRadius * t + t;
  const CGePoint tail = Tail(g);
  return std::fabs(p.x - a.x) <= t && p.y >= std::min(a.y, tail.y) - t && p.y <= std::max(a.y, tail.y) + t;
}

CGeForce* CTransomCanvas::NewLoad(double along, double, double) const {
  return new CTransomLoad(CTransomLoad::kVertical, along, 1, GetLength());
}
