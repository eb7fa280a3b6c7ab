#include "pylexedit/MullionModel.h"

#include "pylexedit/TransomModel.h"

#include <algorithm>
#include <map>

namespace {

constexpr GeColour kLoadColour = 0xFF0000, kLoadSelectedColour = 0x00D7FF;

// across: where a line starts for side flag 1 and 0 (left/right glass edge of a mullion,
// lower/upper edge of a transom).
struct Sides {
  double flag1, flag0;
};

CGePoint At(bool horizontal, double across, double along) {
  return horizontal ? CGePoint{along, across} : CGePoint{across, along};
}

template <class Line>
void AddLine(CDrawWndBase& canvas, const CXPoleDataIOInfo::Mark& m, Sides sides, int width) {
  const bool h = canvas.IsHorizontal();
  auto* line = new Line(At(h, m.flag == 1 ? sides.flag1 : sides.flag0, m.position), At(h, 0, m.position));
  line->look.width = width;
  canvas.Bind(line);
}

}  // namespace

void AddAxisExtensions(CDrawWndBase& canvas, double length) {
  const bool h = canvas.IsHorizontal();
  for (const auto& [from, to] : {std::pair{length, length + 10}, std::pair{0.0, -10.0}}) {
    auto* axis = new CGVCenterPoleLine(At(h, 0, from), At(h, 0, to));
    axis->look.width = 2;
    canvas.Bind(axis);
  }
}

namespace {

// Fills either canvas; the caller then sets the load type or the concentrated switch.
void LoadModel(CDrawWndBase& canvas, const CXPoleDataIOInfo& model, Sides sides) {
  const bool h = canvas.IsHorizontal();
  canvas.CancelTool();
  canvas.Clear();
  double length = 0;
  for (const auto& n : model.nodes) length = std::max(length, h ? n.x : n.y);
  std::vector<CPoleSupport*> supports;
  for (const auto& n : model.nodes) {
    auto* s = new CPoleSupport({n.x, n.y});
    const bool farEnd = (h ? n.x : n.y) == length && length > 0;
    s->SetSupport(n.fixX, n.fixY, n.fixR, h ? (farEnd ? 4 : 3) : (farEnd ? 2 : 0));
    s->SetName(canvas.MakeUniqueName("N"));
    canvas.Bind(s);
    supports.push_back(s);
  }
  for (const auto& e : model.elements) {
    auto* element = new CXBeamElement(supports[e.start], supports[e.end]);
    element->SetEndCondition(e.kind);
    element->SetLoadFactor(e.factor);
    element->SetName(canvas.MakeUniqueName("N"));
    canvas.Bind(element);
  }
  // Only the loads the editor draws (kind 1): the calculation takes no other kind either. A
  // transom's loads are its force list; its book reads no drawn loads.
  if (h) {
    for (const auto& m : model.forces) canvas.Bind(new CTransomLoad(m.flag, m.position, m.value, length));
  } else {
    for (const auto& l : model.loads)
      if (l.kind == 1)
        canvas.Bind(new CGeForce({0, 0}, At(h, 0, length), l.position, l.direction, l.value, kLoadColour,
                                 kLoadSelectedColour));
  }
  if (model.forceType != 0) {
    for (const auto& m : model.borders) AddLine<CGOuterBoardLine>(canvas, m, sides, 2);
    for (const auto& m : model.boards) AddLine<CGBoardLine>(canvas, m, sides, 2);
    if (!h)
      for (const auto& m : model.forces) AddLine<CGForceLine>(canvas, m, sides, 1);
    for (const double edge : {sides.flag1, sides.flag0}) {
      auto* line = new CGVOuterBoardLine(At(h, edge, -10), At(h, edge, length + 10));
      line->look.width = 2;
      canvas.Bind(line);
    }
    AddAxisExtensions(canvas, length);
  }
  canvas.SetSymmetric(model.symmetry != 0);
  canvas.SetLength(length);
}

}  // namespace

void LoadMullionModel(CDrawWndBase& canvas, const CXPoleDataIOInfo& model, double leftWidth, double rightWidth) {
  canvas.SetConcentrated(false);
  LoadModel(canvas, model, {-leftWidth, rightWidth});
  canvas.SetConcentrated(model.forceType != 0);
  GeBox spans;
  canvas.UpdatePanelSpans(spans);
}

void LoadTransomModel(CDrawWndBaseH& canvas, const CXPoleDataIOInfo& model, double downHeight, double upHeight) {
  // Set before filling: a change of type removes the panel figure. The kernel's side flag 1 is
  // the panel above the transom (its upper glass edge).
  canvas.SetLoadType(model.forceType != 0 ? 1 : 0);
  LoadModel(canvas, model, {upHeight, -downHeight});
  GeBox spans;
  canvas.UpdatePanelSpans(spans);
}

CXPoleDataIOInfo SaveMullionModel(const CDrawWndBase& canvas) {
  CXPoleDataIOInfo model;
  model.symmetry = canvas.IsSymmetric() ? 1 : 0;
  const bool h = canvas.IsHorizontal();
  model.poleDirect = h ? 0 : 1;
  model.forceType = canvas.HasPanelLines() ? 1 : 0;
  std::map<const CPoleSupport*, int> index;
  for (const auto& [id, o] : canvas.Objects()) {
    if (const auto* s = CPoleSupport::Cast(o.get())) {
      int fx, fy, fr, placement;
      s->GetSupport(fx, fy, fr, placement);
      index[s] = static_cast<int>(model.nodes.size());
      model.nodes.push_back({s->Position().x, s->Position().y, fx, fy, fr});
      continue;
    }
    if (!canvas.HasPanelLines()) continue;
    const auto* line = CGLine::Cast(o.get());
    std::vector<CXPoleDataIOInfo::Mark>* list = CGOuterBoardLine::Cast(line) ? &model.borders
                                                : CGBoardLine::Cast(line)    ? &model.boards
                                                : CGForceLine::Cast(line)    ? &model.forces
                                                                             : nullptr;
    if (!list || (h && list == &model.forces)) continue;
    const CGePoint from = line->GetStartPoint(), to = line->GetEndPoint();
    // Flag 1: the mullion's left panel, the transom's upper one.
    const bool flag1 = h ? to.y < from.y : to.x > from.x;
    list->push_back({flag1 ? 1 : 0, h ? to.x : to.y, 0});
  }
  for (const auto& [id, o] : canvas.Objects())
    if (const auto* e = CXBeamElement::Cast(o.get()))
      model.elements.push_back({index.at(e->GetStartSupport()), index.at(e->GetEndSupport()), e->GetEndCondition(),
                                e->GetLoadFactor()});
  // The mullion's book calculates the drawn loads; the transom's takes its loads from the force
  // list, so a transom canvas writes its loads there and none here.
  if (h)
    for (const auto& [id, o] : canvas.Objects())
      if (const auto* l = CTransomLoad::Cast(o.get())) model.forces.push_back({l->GetFlag(), l->GetPosition(), l->GetValue()});
  if (!h)
    for (const auto& [id, o] : canvas.Objects())
      if (const auto* l = CGeForce::Cast(o.get()))
        model.loads.push_back({1, l->GetDirectionKind(), l->GetPosition(), l->GetValue()});
  return model;
}
