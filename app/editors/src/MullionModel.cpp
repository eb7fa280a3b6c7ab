#include "pylexedit/MullionModel.h"

#include <algorithm>
#include <map>

namespace {

template <class Line>
void AddLine(CDrawWndBase& canvas, const CXPoleDataIOInfo::Mark& m, double leftWidth, double rightWidth,
             int width) {
  auto* line = new Line({m.flag == 1 ? -leftWidth : rightWidth, m.position}, {0, m.position});
  line->look.width = width;
  canvas.Bind(line);
}

}  // namespace

void LoadMullionModel(CDrawWndBase& canvas, const CXPoleDataIOInfo& model, double leftWidth, double rightWidth) {
  canvas.CancelTool();
  canvas.Clear();
  double length = 0;
  for (const auto& n : model.nodes) length = std::max(length, n.y);
  std::vector<CPoleSupport*> supports;
  for (const auto& n : model.nodes) {
    auto* s = new CPoleSupport({0, n.y});
    s->SetSupport(n.fixX, n.fixY, n.fixR, n.y == length && length > 0 ? 2 : 0);
    s->SetName(canvas.MakeUniqueName("N"));
    canvas.Bind(s);
    supports.push_back(s);
  }
  for (const auto& e : model.elements) {
    auto* element = new CXBeamElement(supports[e.start], supports[e.end]);
    element->SetEndCondition(e.kind);
    element->SetName(canvas.MakeUniqueName("N"));
    canvas.Bind(element);
  }
  const bool concentrated = model.forceType != 0;
  canvas.SetConcentrated(false);
  if (concentrated) {
    for (const auto& m : model.borders) AddLine<CGOuterBoardLine>(canvas, m, leftWidth, rightWidth, 2);
    for (const auto& m : model.boards) AddLine<CGBoardLine>(canvas, m, leftWidth, rightWidth, 2);
    for (const auto& m : model.forces) AddLine<CGForceLine>(canvas, m, leftWidth, rightWidth, 1);
    for (const double x : {-leftWidth, rightWidth}) {
      auto* edge = new CGVOuterBoardLine({x, -10}, {x, length + 10});
      edge->look.width = 2;
      canvas.Bind(edge);
    }
    for (const auto& [from, to] : {std::pair{length, length + 10}, std::pair{0.0, -10.0}}) {
      auto* axis = new CGVCenterPoleLine({0, from}, {0, to});
      axis->look.width = 2;
      canvas.Bind(axis);
    }
  }
  canvas.SetSymmetric(model.symmetry != 0);
  canvas.SetLength(length);
  canvas.SetConcentrated(concentrated);
  GeBox spans;
  canvas.UpdatePanelSpans(spans);
}

CXPoleDataIOInfo SaveMullionModel(const CDrawWndBase& canvas) {
  CXPoleDataIOInfo model;
  model.symmetry = canvas.IsSymmetric() ? 1 : 0;
  model.poleDirect = 1;
  model.forceType = canvas.IsConcentrated() ? 1 : 0;
  std::map<const CPoleSupport*, int> index;
  for (const auto& [id, o] : canvas.Objects()) {
    if (const auto* s = CPoleSupport::Cast(o.get())) {
      int fx, fy, fr, placement;
      s->GetSupport(fx, fy, fr, placement);
      index[s] = static_cast<int>(model.nodes.size());
      model.nodes.push_back({s->Position().x, s->Position().y, fx, fy, fr});
      continue;
    }
    if (!canvas.IsConcentrated()) continue;
    const auto* line = CGLine::Cast(o.get());
    std::vector<CXPoleDataIOInfo::Mark>* list = CGOuterBoardLine::Cast(line) ? &model.borders
                                                : CGBoardLine::Cast(line)    ? &model.boards
                                                : CGForceLine::Cast(line)    ? &model.forces
                                                                             : nullptr;
    if (list)
      list->push_back({line->GetEndPoint().x > line->GetStartPoint().x ? 1 : 0, line->GetEndPoint().y, 0});
  }
  for (const auto& [id, o] : canvas.Objects())
    if (const auto* e = CXBeamElement::Cast(o.get()))
      model.elements.push_back({index.at(e->GetStartSupport()), index.at(e->GetEndSupport()), e->GetEndCondition()});
  return model;
}
