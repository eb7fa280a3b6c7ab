#include "pylexedit/ModelObjects.h"

#include <algorithm>
#include <cmath>

int SupportSymbolKind(int fixX, int fixY, int fixR, int placement) {
  switch (fixX + 2 * fixY + 4 * fixR) {
    case 0: return -2;
    case 1: return 12;
    case 2:
      if (placement == 1 || placement == 3 || placement == 4) return 14;
      return placement == 2 ? 13 : 8;
    case 3:
      if (placement == 1 || placement == 4) return 20;
      if (placement == 2) return 19;
      if (placement == 3) return 22;
      return placement <= 0 ? 8 : 10;
    case 7:
      switch (placement) {
        case 1: return 18;
        case 2: return 17;
        case 3: return 15;
        case 4: return 16;
        default: return 8;
      }
    default: return 8;
  }
}

// ---- support ------------------------------------------------------------------------------------

CPoleSupport::CPoleSupport(CGePoint position) : position_(position) { CGeGraph::SetFirstPoint(position); }

CPoleSupport::~CPoleSupport() {
  for (CXBeamElement* e : std::vector<CXBeamElement*>(elements_))
    if (e) e->ForgetSupport(this);
}

void CPoleSupport::SetFirstPoint(CGePoint p) {
  position_ = p;
  CGeGraph::SetFirstPoint(p);
}

namespace {
// Supports and markers draw a symbol at one point and are picked within three tolerances of it.
void DrawMarker(CWndGraph& g, CGePoint at, int kind, GeColour colour) {
  g.SetColour(colour);
  g.SetPenStyle(kPenSolid);
  g.DrawSymbol(at, kind);
}

bool MarkerHit(CGePoint p, CGePoint at, const CWndGraph& g) {
  return std::hypot(p.x - at.x, p.y - at.y) < 3 * g.Tolerance();
}
}  // namespace

void CPoleSupport::Draw(CWndGraph& g) const {
  DrawMarker(g, position_, symbolKind, IsSelected() ? selectedColour : normalColour);
}

bool CPoleSupport::HitTest(CGePoint p, const CWndGraph& g) const { return MarkerHit(p, position_, g); }

void CPoleSupport::SetSupport(int fixX, int fixY, int fixR, int placement) {
  fixX_ = fixX, fixY_ = fixY, fixR_ = fixR, placement_ = placement;
  symbolKind = SupportSymbolKind(fixX, fixY, fixR, placement);
}

void CPoleSupport::GetSupport(int& fixX, int& fixY, int& fixR, int& placement) const {
  fixX = fixX_, fixY = fixY_, fixR = fixR_, placement = placement_;
}

void CPoleSupport::SetPosition(CGePoint p) {
  SetFirstPoint(p);
  for (CXBeamElement* e : elements_)
    if (e) e->UpdateGeometry();
}

int CPoleSupport::AddElement(CXBeamElement* e) {
  const auto it = std::find(elements_.begin(), elements_.end(), e);
  if (it != elements_.end()) return static_cast<int>(it - elements_.begin());
  elements_.push_back(e);
  return static_cast<int>(elements_.size()) - 1;
}

bool CPoleSupport::RemoveElement(CXBeamElement* e) {
  const auto it = std::find(elements_.begin(), elements_.end(), e);
  if (it == elements_.end()) return false;
  elements_.erase(it);
  return true;
}

int CPoleSupport::GetElements(std::vector<CXBeamElement*>& out) const {
  out = elements_;
  return static_cast<int>(out.size());
}

// ---- element ------------------------------------------------------------------------------------

CXBeamElement::CXBeamElement(CPoleSupport* start, CPoleSupport* end)
    : CGLine(start->Position(), end->Position()), start_support_(start), end_support_(end) {
  look.normal = GeRgb(255, 255, 255);
  look.selected = GeRgb(255, 255, 0);
  look.width = 2;
  start->AddElement(this);
  end->AddElement(this);
}

CXBeamElement::~CXBeamElement() {
  if (start_support_) start_support_->RemoveElement(this);
  if (end_support_) end_support_->RemoveElement(this);
}

void CXBeamElement::ForgetSupport(const CPoleSupport* support) {
  if (start_support_ == support) start_support_ = nullptr;
  if (end_support_ == support) end_support_ = nullptr;
}

int CXBeamElement::SetEndSupport(CPoleSupport* support) {
  if (end_support_) end_support_->RemoveElement(this);
  end_support_ = support;
  SetEndPoint(support->Position());
  return support->AddElement(this);
}

void CXBeamElement::UpdateGeometry() {
  if (start_support_) start_ = start_support_->Position();
  if (end_support_) end_ = end_support_->Position();
  Rebox();
}

void CXBeamElement::GetEndConditionNames(std::vector<std::string>& names) {
  names = {"普通杆件",         "起点铰杆件",       "终点铰杆件",       "两端铰杆件",      "桁架杆件",
           "起点轴向滑动杆件", "终点轴向滑动杆件", "起点垂直滑动杆件", "终点垂直滑动杆件"};
}

void CXBeamElement::Draw(CWndGraph& g) const {
  const int c = endCondition_;
  look.Apply(g, IsSelected());
  if (c == 0 || c == 4 || c < 0 || c > 8) {
    g.DrawLine(start_, end_);
    return;
  }
  const double d = g.SymbolSize() / std::max(g.ScaleX(), g.ScaleY());
  const CGePoint u = GetDirection(), r{u.x * d, u.y * d};
  auto at = [](CGePoint p, CGePoint v, double k) { return CGePoint{p.x + k * v.x, p.y + k * v.y}; };
  CGePoint from = start_, to = end_;
  if (c == 1 || c == 3) g.DrawSymbol(at(start_, r, 1), 7), from = at(start_, r, 2);
  if (c == 2 || c == 3) g.DrawSymbol(at(end_, r, -1), 7), to = at(end_, r, -2);
  if (c == 5) g.DrawSlideSymbol(at(start_, r, 2), r, 1), from = at(start_, r, 4);
  if (c == 6) g.DrawSlideSymbol(at(end_, r, -2), r, 1), to = at(end_, r, -4);
  if (c == 7) g.DrawSlideSymbol(start_, r, 2), from = at(start_, r, 2);
  if (c == 8) g.DrawSlideSymbol(at(end_, r, -2), r, 2), to = at(end_, r, -2);
  look.Apply(g, IsSelected());
  g.DrawLine(from, to);
}

// ---- load -------------------------------------------------------------------------------------------

CGeForce::CGeForce(CGePoint memberStart, CGePoint memberEnd, double position, int directionKind, double value,
                   GeColour normal, GeColour selected)
    : normalColour(normal),
      selectedColour(selected),
      kind_(directionKind),
      position_(position),
      value_(value),
      memberStart_(memberStart),
      memberEnd_(memberEnd) {
  UpdateArrow();
}

void CGeForce::SetDirectionKind(int kind) {
  kind_ = kind;
  UpdateArrow();
}

void CGeForce::SetPosition(double position) {
  position_ = position;
  UpdateArrow();
}

void CGeForce::SetValue(double value) {
  value_ = value;
  UpdateArrow();
}

void CGeForce::SetMember(CGePoint start, CGePoint end) {
  memberStart_ = start, memberEnd_ = end;
  UpdateArrow();
}

void CGeForce::UpdateArrow() {
  CGePoint dir{0, 1};
  if (kind_ == 1 || kind_ == 3) dir = {1, 0}, angle_ = -M_PI / 2;
  if (kind_ == 2 || kind_ == 4) angle_ = 0;
  const CGePoint v{memberEnd_.x - memberStart_.x, memberEnd_.y - memberStart_.y};
  const double len = std::hypot(v.x, v.y);
  // A member of no length has no direction to measure along: the load sits at its start.
  if (position_ >= 0)
    application_ = len > 0 ? CGePoint{memberStart_.x + v.x * position_ / len, memberStart_.y + v.y * position_ / len}
                           : memberStart_;
  else
    application_ = memberEnd_;
  if (kind_ == 3 || kind_ == 4) {
    double phi = 0;
    if (v.x > 0) phi = std::atan(v.y / v.x);
    else if (v.x < 0) phi = std::atan(v.y / v.x) + M_PI;
    else phi = v.y > 0 ? M_PI / 2 : v.y < 0 ? -M_PI / 2 : 0;
    dir = {std::cos(phi) * dir.x - std::sin(phi) * dir.y, std::sin(phi) * dir.x + std::cos(phi) * dir.y};
    angle_ = phi;
  }
  if (angle_ < -M_PI / 2 || angle_ > M_PI / 2) angle_ += M_PI;
  const double sense = value_ > 0 ? -1 : 1;
  direction_ = dir;
  arrow_ = {dir.x * sense, dir.y * sense};
  box_ = GeBox{};
  BoxExtend(box_, application_);
  BoxExtend(box_, {application_.x + arrow_.x, application_.y + arrow_.y});
}

void CGeForce::Draw(CWndGraph& g) const {
  g.SetColour(IsSelected() ? selectedColour : normalColour);
  g.SetPenStyle(IsSelected() ? selectedStyle : normalStyle);
  g.SetWidth(1);
  g.DrawArrowLine({application_.x + arrow_.x, application_.y + arrow_.y}, application_);
}

bool CGeForce::HitTest(CGePoint p, const CWndGraph& g) const {
  const double t = g.Tolerance();
  if (p.x < box_.minX - t || p.x > box_.maxX + t || p.y < box_.minY - t || p.y > box_.maxY + t) return false;
  const double e = std::fabs((p.x - application_.x) * direction_.y - (p.y - application_.y) * direction_.x);
  const CGePoint tail{application_.x + arrow_.x, application_.y + arrow_.y};
  if (std::hypot(p.x - application_.x, p.y - application_.y) < e + t) return false;
  if (std::hypot(p.x - tail.x, p.y - tail.y) < e) return false;
  return e <= t;
}

// ---- marker ---------------------------------------------------------------------------------------

CXForceSymbol::CXForceSymbol(CGePoint p) : position_(p) { CGeGraph::SetFirstPoint(p); }

void CXForceSymbol::SetFirstPoint(CGePoint p) {
  position_ = p;
  CGeGraph::SetFirstPoint(p);
}

void CXForceSymbol::Draw(CWndGraph& g) const {
  DrawMarker(g, position_, symbolKind, IsSelected() ? selectedColour : normalColour);
}

bool CXForceSymbol::HitTest(CGePoint p, const CWndGraph& g) const { return MarkerHit(p, position_, g); }
