// The concentrated loads a member model carries, for a book to list them beside the results
// feBeam computes with the same lines (its 'force' term).
#include <panelaid/Panelaid.h>

#include <iobase/PoleDataIOInfo.h>
#include <panelaid/BeamSolver.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace QZUtil {

namespace {

// beamForces(model, flag): [[position, value], ...] of the force-list lines of that direction
// flag, in line order. A line of value 0 is a placeholder the model generators write, not a
// load, and is left out, so an empty list means the model carries no such load.
Value beamForces(CXInterpreter::Args a) {
  if (!a[0].isText()) throw ExprError("beamForces(): 第一个参数应为计算模型文本");
  CXPoleDataIOInfo model;
  if (!model.ReadData(a[0].text())) throw ExprError("beamForces(): 计算模型有误，" + model.ErrorText());
  const double flag = a[1].toNumber("beamForces()");
  std::vector<Value> out;
  for (const auto& f : model.forces)
    if (f.flag == flag && f.value != 0) out.push_back(Value::list({f.position, f.value}));
  return Value::list(std::move(out));
}

CXPoleDataIOInfo ReadModel(const Value& text, const char* function) {
  if (!text.isText()) throw ExprError(std::string(function) + ": 第一个参数应为计算模型文本");
  CXPoleDataIOInfo model;
  if (!model.ReadData(text.text())) throw ExprError(std::string(function) + ": 计算模型有误，" + model.ErrorText());
  return model;
}

// Whether an element uses the node: nodes of no element (reference lines) are not part of the member.
bool Used(const CXPoleDataIOInfo& model, std::size_t node) {
  for (const auto& e : model.elements)
    if (e.start == static_cast<int>(node) || e.end == static_cast<int>(node)) return true;
  return false;
}

double Axis(const CXPoleDataIOInfo& model, std::size_t node) {
  return model.poleDirect == 1 ? model.nodes[node].y : model.nodes[node].x;
}

// Restraints named by the member's own directions: across it and along it.
int FixAcross(const CXPoleDataIOInfo& model, std::size_t node) {
  return model.poleDirect == 1 ? model.nodes[node].fixX : model.nodes[node].fixY;
}
int FixAlong(const CXPoleDataIOInfo& model, std::size_t node) {
  return model.poleDirect == 1 ? model.nodes[node].fixY : model.nodes[node].fixX;
}

// beamNodes(model): [[node, s, across, along, rotation], ...] of the member's nodes in model
// order, s the axis position (m) and the restraints 0 or 1 across and along the member.
Value beamNodes(CXInterpreter::Args a) {
  const CXPoleDataIOInfo model = ReadModel(a[0], "beamNodes()");
  std::vector<Value> out;
  for (std::size_t k = 0; k < model.nodes.size(); ++k)
    if (Used(model, k))
      out.push_back(Value::list({static_cast<double>(k), Axis(model, k), static_cast<double>(FixAcross(model, k)),
                                 static_cast<double>(FixAlong(model, k)), static_cast<double>(model.nodes[k].fixR)}));
  return Value::list(std::move(out));
}

// beamElements(model): [[element, start node, end node, kind, length, load factor], ...] in model order.
Value beamElements(CXInterpreter::Args a) {
  const CXPoleDataIOInfo model = ReadModel(a[0], "beamElements()");
  std::vector<Value> out;
  for (std::size_t k = 0; k < model.elements.size(); ++k) {
    const auto& e = model.elements[k];
    const auto& n0 = model.nodes.at(static_cast<std::size_t>(e.start));
    const auto& n1 = model.nodes.at(static_cast<std::size_t>(e.end));
    out.push_back(Value::list({static_cast<double>(k), static_cast<double>(e.start), static_cast<double>(e.end),
                               static_cast<double>(e.kind), std::hypot(n1.x - n0.x, n1.y - n0.y), e.factor}));
  }
  return Value::list(std::move(out));
}

// beamLoads(model): [[position, direction, value, across, along], ...] of the concentrated loads
// drawn in the model editor (kind 1), in model order; across and along are the components (kN)
// the solver takes through the action term ['model', 'T'] or ['model', 'A'].
Value beamLoads(CXInterpreter::Args a) {
  const CXPoleDataIOInfo model = ReadModel(a[0], "beamLoads()");
  std::vector<Value> out;
  for (const auto& l : model.loads) {
    if (l.kind != 1) continue;
    double t = 0, ax = 0;
    panelaid::LoadComponents(model, l, t, ax);
    out.push_back(Value::list({l.position, static_cast<double>(l.direction), l.value, t, ax}));
  }
  return Value::list(std::move(out));
}

// beamFactors(model): 1 when an element of the model has a load factor other than 1, else 0.
Value beamFactors(CXInterpreter::Args a) {
  const CXPoleDataIOInfo model = ReadModel(a[0], "beamFactors()");
  for (const auto& e : model.elements)
    if (e.factor != 1) return 1.0;
  return 0.0;
}

// beamSpans(model): [[from, to, length, cantilever], ...] between the supports across the member,
// from its lower end, an end beyond the outermost support a cantilever (1). The spans of the
// deflection check (feBeam's 'fspan'), springs aside.
Value beamSpans(CXInterpreter::Args a) {
  const CXPoleDataIOInfo model = ReadModel(a[0], "beamSpans()");
  std::vector<double> held;
  double lo = INFINITY, hi = -INFINITY;
  for (std::size_t k = 0; k < model.nodes.size(); ++k) {
    if (!Used(model, k)) continue;
    lo = std::min(lo, Axis(model, k));
    hi = std::max(hi, Axis(model, k));
    if (FixAcross(model, k)) held.push_back(Axis(model, k));
  }
  std::sort(held.begin(), held.end());
  std::vector<Value> out;
  auto span = [&](double from, double to, bool cantilever) {
    if (to > from + 1e-9) out.push_back(Value::list({from, to, to - from, cantilever ? 1.0 : 0.0}));
  };
  if (held.empty()) {
    if (hi > lo) span(lo, hi, false);
    return Value::list(std::move(out));
  }
  span(lo, held.front(), true);
  for (std::size_t k = 1; k < held.size(); ++k) span(held[k - 1], held[k], false);
  span(held.back(), hi, true);
  return Value::list(std::move(out));
}

}  // namespace

void InitMemberModelFunction(CXInterpreter* in) {
  if (!in) return;
  in->addFunction("beamForces", 2, 2, beamForces);
  in->addFunction("beamNodes", 1, 1, beamNodes);
  in->addFunction("beamElements", 1, 1, beamElements);
  in->addFunction("beamSpans", 1, 1, beamSpans);
  in->addFunction("beamLoads", 1, 1, beamLoads);
  in->addFunction("beamFactors", 1, 1, beamFactors);
}

}  // namespace QZUtil
