/*
 * Holds the objects of a frame drawing: supports at points, beam elements joining two supports,
 * load arrows and symbol markers, plus a factory from class names. Supports and elements hold raw
 * pointers to each other, so each clears the other's link when destroyed, and moving a support
 * drags its elements' ends along. Archives carry ids instead of pointers, so loading takes two
 * steps: Serialize reads the ids, then ResolveLinks turns them into pointers once the object map
 * is filled. A load refers to no element; it keeps a copy of the member's ends and derives its
 * arrow from that.
 */
#include "pylexedit/ModelObjects.h"

#include <algorithm>
#include <cmath>

int SupportSymbolKind(int fixX, int fixY, int fixR, int placement) {
  // The three flags, each 0 or 1, are packed into one case number. For example fixX = 1, fixY = 1,
  // fixR = 0 gives 3, and placement 2 then picks symbol 19. The sums 4, 5 and 6, where fixR is set
  // without both others, fall to the default symbol 8.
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
      // Placement 0 or below takes the general symbol 8, while a value above 4 gets 10.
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
  // The loop runs over a copy, so it stays valid even if a callee changes elements_. ForgetSupport
  // nulls the element's pointer, which keeps the element's own destructor from calling back into
  // this dead support.
  for (CXBeamElement* e : std::vector<CXBeamElement*>(elements_))
    if (e) e->ForgetSupport(this);
}

// Keeps position_ and the base class's point equal. Attached elements are not moved here;
// SetPosition does that.
void CPoleSupport::SetFirstPoint(CGePoint p) {
  position_ = p;
  CGeGraph::SetFirstPoint(p);
}

namespace {

// The angle of a vector from the X axis: atan(y/x) to the right, that plus π to the left, ±π/2
// straight up or down, 0 for the null vector.
double VectorAngle(CGePoint v) {
  if (v.x > 0) return std::atan(v.y / v.x);
  // Adding π rather than folding as atan2 does makes the result run from -π/2 up to 3π/2: the
  // vector (-1, -1) gives 5π/4, not -3π/4.
  if (v.x < 0) return std::atan(v.y / v.x) + M_PI;
  return v.y > 0 ? M_PI / 2 : v.y < 0 ? -M_PI / 2 : 0;
}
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
  // The symbol is derived from the four values, so they must change together through this method.
  // Loading does not recompute it, since Serialize stores the symbol as well.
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

// Returns the element's index in the list, whether it was just added or already there. Since an
// element is never listed twice, constructors and ResolveLinks can both register it without
// checking first.
int CPoleSupport::AddElement(CXBeamElement* e) {
  const auto it = std::find(elements_.begin(), elements_.end(), e);
  if (it != elements_.end()) return static_cast<int>(it - elements_.begin());
  elements_.push_back(e);
  return static_cast<int>(elements_.size()) - 1;
}

// Returns false if the element is not listed, so callers may detach without asking. Removal shifts
// later elements down, which makes indexes returned earlier by AddElement stale.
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

void CPoleSupport::Serialize(GeArchive& ar) {
  CGeGraph::Serialize(ar);
  if (ar.IsStoring()) {
    // The version number comes first, and the values after it have no tags, so the read branch
    // must take them in exactly this order.
    ar.WriteInt(1);
    ar.WriteDouble(position_.x);
    ar.WriteDouble(position_.y);
    for (int v : {symbolKind, static_cast<int>(normalColour), static_cast<int>(selectedColour), fixX_, fixY_, fixR_,
                  placement_})
      ar.WriteInt(v);
    ar.WriteInt(0);  // loads
    ar.WriteInt(static_cast<int>(elements_.size()));
    // Pointers mean nothing in a file, so elements are written by id, with 0 for an empty entry.
    for (const CXBeamElement* e : elements_) ar.WriteInt(e ? e->GetID() : 0);
    return;
  }
  // Cleared before the version check, so that a failed read leaves no old ids for ResolveLinks to
  // act on.
  pendingLoads_.clear();
  pendingElements_.clear();
  if (!ReadVersion(ar)) return;
  // Braces evaluate their items from left to right, so x is read before y; as function arguments
  // the order would not be guaranteed.
  position_ = {ar.ReadDouble(), ar.ReadDouble()};
  symbolKind = ar.ReadInt();
  normalColour = static_cast<GeColour>(ar.ReadInt());
  selectedColour = static_cast<GeColour>(ar.ReadInt());
  fixX_ = ar.ReadInt();
  fixY_ = ar.ReadInt();
  fixR_ = ar.ReadInt();
  placement_ = ar.ReadInt();
  for (int n = ar.ReadInt(); n > 0; --n) pendingLoads_.push_back(ar.ReadInt());
  for (int n = ar.ReadInt(); n > 0; --n) pendingElements_.push_back(ar.ReadInt());
}

// No primitive class is a load that supports and elements keep, so load ids resolve to nothing;
// an id naming anything but an element is skipped rather than kept as an empty entry, which
// every user of the list would have to step over.
void CPoleSupport::ResolveLinks(const GeObjectMap& objects) {
  // With nothing pending the current list is kept, so a second call does not wipe links that are
  // already resolved.
  if (pendingLoads_.empty() && pendingElements_.empty()) return;
  elements_.clear();
  for (long id : pendingElements_) {
    const auto it = objects.find(id);
    if (it == objects.end()) continue;
    if (auto* e = CXBeamElement::DownCast(it->second.get())) elements_.push_back(e);
  }
  pendingLoads_.clear();
  pendingElements_.clear();
}

// ---- element ------------------------------------------------------------------------------------

CXBeamElement::CXBeamElement() : start_support_(nullptr), end_support_(nullptr) {
  // The other constructor sets the same look, so a change of the default colours or width belongs
  // in both.
  look.normal = GeRgb(255, 255, 255);
  look.selected = GeRgb(255, 255, 0);
  look.width = 2;
}

void CXBeamElement::Serialize(GeArchive& ar) {
  CGLine::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteInt(3);
    ar.WriteInt(start_support_ ? start_support_->GetID() : 0);
    ar.WriteInt(end_support_ ? end_support_->GetID() : 0);
    ar.WriteInt(0);  // loads
    ar.WriteInt(endCondition_);
    ar.WriteString(material);
    ar.WriteDouble(loadFactor_);
    return;
  }
  pendingLoads_.clear();
  if (!ReadVersion(ar)) return;
  pendingStart_ = ar.ReadInt();
  pendingEnd_ = ar.ReadInt();
  for (int n = ar.ReadInt(); n > 0; --n) pendingLoads_.push_back(ar.ReadInt());
  // Fields were appended as the version grew: version 1 ends after the load ids, version 2 adds
  // end condition and material, version 3 the load factor. Older data leaves the missing fields at
  // their present values.
  if (version_ >= 2) {
    endCondition_ = ar.ReadInt();
    material = ar.ReadString();
  }
  if (version_ >= 3) loadFactor_ = ar.ReadDouble();
}

void CXBeamElement::ResolveLinks(const GeObjectMap& objects) {
  pendingLoads_.clear();
  auto support = [&](long id) { return CPoleSupport::DownCast(objects.at(id).get()); };
  CPoleSupport* start = support(pendingStart_);
  CPoleSupport* end = support(pendingEnd_);
  // A support that is being replaced must drop this element first, or it would go on moving an
  // element that no longer ends there.
  if (start_support_ && start_support_ != start) start_support_->RemoveElement(this);
  if (end_support_ && end_support_ != end) end_support_->RemoveElement(this);
  start_support_ = start;
  end_support_ = end;
  // The supports list the element whichever of the two is resolved first.
  if (start_support_) start_support_->AddElement(this);
  if (end_support_) end_support_->AddElement(this);
}

// Both supports must be non-null, since their positions are read before the body runs. The line
// copies the positions; registering with the supports is what lets SetPosition refresh them later.
CXBeamElement::CXBeamElement(CPoleSupport* start, CPoleSupport* end)
    : CGLine(start->Position(), end->Position()), start_support_(start), end_support_(end) {
  look.normal = GeRgb(255, 255, 255);
  look.selected = GeRgb(255, 255, 0);
  look.width = 2;
  start->AddElement(this);
  end->AddElement(this);
}

CXBeamElement::~CXBeamElement() {
  // A support destroyed earlier has already set its pointer here to null through ForgetSupport, so
  // only living supports are called.
  if (start_support_) start_support_->RemoveElement(this);
  if (end_support_) end_support_->RemoveElement(this);
}

void CXBeamElement::ForgetSupport(const CPoleSupport* support) {
  if (start_support_ == support) start_support_ = nullptr;
  if (end_support_ == support) end_support_ = nullptr;
}

// Moves the end to another support, which must not be null, and returns the element's index in
// that support's list.
int CXBeamElement::SetEndSupport(CPoleSupport* support) {
  if (end_support_) end_support_->RemoveElement(this);
  end_support_ = support;
  SetEndPoint(support->Position());
  return support->AddElement(this);
}

// Called by a support that has moved. An end without a support keeps its last point, and the box
// is rebuilt after both ends are settled.
void CXBeamElement::UpdateGeometry() {
  if (start_support_) start_ = start_support_->Position();
  if (end_support_) end_ = end_support_->Position();
  Rebox();
}

void CXBeamElement::GetEndConditionNames(std::vector<std::string>& names) {
  // The place in this list is the end condition code that Draw tests, from 0 to 8, so the order
  // must not change.
  names = {"普通杆件",         "起点铰杆件",       "终点铰杆件",       "两端铰杆件",      "桁架杆件",
           "起点轴向滑动杆件", "终点轴向滑动杆件", "起点垂直滑动杆件", "终点垂直滑动杆件"};
}

void CXBeamElement::Draw(CWndGraph& g) const {
  const int c = endCondition_;
  look.Apply(g, IsSelected());
  // Code 4 has no end symbol and is drawn like code 0; codes outside 0 to 8 also get the plain
  // line.
  if (c == 0 || c == 4 || c < 0 || c > 8) {
    g.DrawLine(start_, end_);
    return;
  }
  // Turns the symbol size into a world length, so symbols keep their size on screen: size 10 at
  // scale 2 gives 5 units. The vector r is that length along the element.
  const double d = g.SymbolSize() / std::max(g.ScaleX(), g.ScaleY());
  const CGePoint u = GetDirection(), r{u.x * d, u.y * d};
  auto at = [](CGePoint p, CGePoint v, double k) { return CGePoint{p.x + k * v.x, p.y + k * v.y}; };
  CGePoint from = start_, to = end_;
  // The symbol is centred one r from the end and the line starts at two, so the line does not run
  // through the symbol. The sliding symbols below shorten the line in the same way, by two or four
  // r.
  if (c == 1 || c == 3) g.DrawSymbol(at(start_, r, 1), 7), from = at(start_, r, 2);
  if (c == 2 || c == 3) g.DrawSymbol(at(end_, r, -1), 7), to = at(end_, r, -2);
  if (c == 5) g.DrawSlideSymbol(at(start_, r, 2), r, 1), from = at(start_, r, 4);
  if (c == 6) g.DrawSlideSymbol(at(end_, r, -2), r, 1), to = at(end_, r, -4);
  if (c == 7) g.DrawSlideSymbol(start_, r, 2), from = at(start_, r, 2);
  if (c == 8) g.DrawSlideSymbol(at(end_, r, -2), r, 2), to = at(end_, r, -2);
  // The symbol calls may have left other pen settings behind, so the look is applied again before
  // the line.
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

// Recomputes everything derived from kind, position, value and member, and so must run after a
// change to any of them. Kinds 1 and 3 start from the X axis, the others from Y; 3 and 4 are then
// turned to follow the member.
void CGeForce::UpdateArrow() {
  CGePoint dir{0, 1};
  if (kind_ == 1 || kind_ == 3) dir = {1, 0}, angle_ = -M_PI / 2;
  if (kind_ == 2 || kind_ == 4) angle_ = 0;
  const CGePoint v{memberEnd_.x - memberStart_.x, memberEnd_.y - memberStart_.y};
  // Position is a distance from the member's start: on a member from (0,0) to (0,3000), 1000 gives
  // (0,1000). It is not limited to the length, and a negative value means the member's end.
  const double len = std::hypot(v.x, v.y);
  // A member of no length has no direction to measure along: the load sits at its start.
  if (position_ >= 0)
    application_ = len > 0 ? CGePoint{memberStart_.x + v.x * position_ / len, memberStart_.y + v.y * position_ / len}
                           : memberStart_;
  else
    application_ = memberEnd_;
  if (kind_ == 3 || kind_ == 4) {
    const double phi = VectorAngle(v);
    // Rotates the axis by the member's angle. For kind 4 on a member pointing straight up, (0,1)
    // turns into (-1,0), across the member.
    dir = {std::cos(phi) * dir.x - std::sin(phi) * dir.y, std::sin(phi) * dir.x + std::cos(phi) * dir.y};
    angle_ = phi;
  }
  if (angle_ < -M_PI / 2 || angle_ > M_PI / 2) angle_ += M_PI;
  // The arrow vector runs from the point of application back to the tail, hence the reversed sign.
  // Kind 1 with value 5 gives (-1,0): the tail lies one unit to the left and the arrow points
  // right. The size of the value does not affect the length.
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
  // The distance test below measures to an endless line; this box, widened by the tolerance,
  // limits it to the arrow.
  if (p.x < box_.minX - t || p.x > box_.maxX + t || p.y < box_.minY - t || p.y > box_.maxY + t) return false;
  // The cross product with a unit vector is the distance from the arrow's line: for direction
  // (0,1), a point 0.3 to the side gives 0.3.
  const double e = std::fabs((p.x - application_.x) * direction_.y - (p.y - application_.y) * direction_.x);
  const CGePoint tail{application_.x + arrow_.x, application_.y + arrow_.y};
  if (std::hypot(p.x - application_.x, p.y - application_.y) < e + t) return false;
  if (std::hypot(p.x - tail.x, p.y - tail.y) < e) return false;
  return e <= t;
}

// ---- marker ---------------------------------------------------------------------------------------

void CGeForce::Serialize(GeArchive& ar) {
  CGeGraph::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteInt(1);
    for (int v : {normalStyle, selectedStyle, kind_}) ar.WriteInt(v);
    for (double v : {position_, angle_, direction_.x, direction_.y, application_.x, application_.y, arrow_.x, arrow_.y})
      ar.WriteDouble(v);
    return;
  }
  if (!ReadVersion(ar)) return;
  normalStyle = ar.ReadInt();
  selectedStyle = ar.ReadInt();
  kind_ = ar.ReadInt();
  position_ = ar.ReadDouble();
  angle_ = ar.ReadDouble();
  direction_ = {ar.ReadDouble(), ar.ReadDouble()};
  application_ = {ar.ReadDouble(), ar.ReadDouble()};
  arrow_ = {ar.ReadDouble(), ar.ReadDouble()};
}

CXForceSymbol::CXForceSymbol(CGePoint p) : position_(p) { CGeGraph::SetFirstPoint(p); }

// The names must match the stored class names exactly; an unknown one gives null. The arguments
// are mere placeholders, and the caller takes charge of the new object.
CGeGraph* NewPrimitiveOfClass(const std::string& n) {
  if (n == "CGLine") return new CGLine;
  if (n == "CGBoardLine") return new CGBoardLine;
  if (n == "CGOuterBoardLine") return new CGOuterBoardLine;
  if (n == "CGVOuterBoardLine") return new CGVOuterBoardLine;
  if (n == "CGVCenterPoleLine") return new CGVCenterPoleLine;
  if (n == "CGForceLine") return new CGForceLine;
  if (n == "CGBox") return new CGBox({}, {});
  if (n == "CGArc") return new CGArc({}, 0, 0, 0);
  if (n == "CGCircleBolt") return new CGCircleBolt({}, 0);
  if (n == "CPoleSupport") return new CPoleSupport({});
  if (n == "CXBeamElement") return new CXBeamElement;
  if (n == "CGeForce") return new CGeForce({}, {1, 0}, 0, 0, 0, GeRgb(0, 255, 0), GeRgb(255, 255, 0));
  if (n == "CXForceSymbol") return new CXForceSymbol({});
  return nullptr;
}

void CXForceSymbol::SetFirstPoint(CGePoint p) {
  position_ = p;
  CGeGraph::SetFirstPoint(p);
}

void CXForceSymbol::Draw(CWndGraph& g) const {
  DrawMarker(g, position_, symbolKind, IsSelected() ? selectedColour : normalColour);
}

bool CXForceSymbol::HitTest(CGePoint p, const CWndGraph& g) const { return MarkerHit(p, position_, g); }
