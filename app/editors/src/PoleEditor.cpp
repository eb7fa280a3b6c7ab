#include "pylexedit/PoleEditor.h"

#include "pylexedit/MullionModel.h"

#include <iobase/PoleDataIOInfo.h>
#include <panelaid/BeamSolver.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

constexpr const char* kTruss = "桁架杆件";

std::string Fmt(const char* format, double a, double b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// A number the whole text spells (blanks around it allowed).
bool ReadNumber(const std::string& text, double& v) {
  const char* s = text.c_str();
  char* end = nullptr;
  v = std::strtod(s, &end);
  if (end == s) return false;
  while (*end == ' ') ++end;
  return *end == '\0' && std::isfinite(v);
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::vector<std::string> ElementNames() {
  std::vector<std::string> names;
  CXBeamElement::GetEndConditionNames(names);
  return names;
}

}  // namespace

const std::vector<std::string>& CPoleModelEditor::DirectionNames() {
  static const std::vector<std::string> names{"整体X方向", "整体Y方向", "局部X方向", "局部Y方向"};
  return names;
}

const std::vector<std::string>& CPoleModelEditor::FixNames() {
  static const std::vector<std::string> names{"自由", "固定"};
  return names;
}

CPoleModelEditor::CPoleModelEditor(std::string text) : text_(std::move(text)) {}

bool CPoleModelEditor::LoadModel() {
  CXPoleDataIOInfo model;
  if (!model.ReadData(text_)) {
    canvas_.Clear();
    canvas_.SetLength(0);
    return false;
  }
  LoadMullionModel(canvas_, model, leftWidth_, rightWidth_);
  double lo = 0, hi = canvas_.GetLength();
  for (const auto& m : model.borders) lo = std::min(lo, m.position), hi = std::max(hi, m.position);
  canvas_.SetViewExtents({-leftWidth_ - 0.25, lo - 0.25}, {rightWidth_ + 0.5, hi + 0.25});
  return true;
}

// ---- properties --------------------------------------------------------------------------------

std::vector<CPoleProperty> CPoleModelEditor::ShowObjectProperties(long id) {
  std::vector<CPoleProperty> items;
  CGeGraph* o = canvas_.Find(id);
  current_ = o ? id : 0;
  if (!o) return items;
  using P = CPoleProperty;
  const auto number = [](double v) { return CXPoleDataIOInfo::FormatNumber(v); };
  const double L = Length();
  if (const auto* s = CPoleSupport::Cast(o)) {
    int fx, fy, fr, placement;
    s->GetSupport(fx, fy, fr, placement);
    const double y = s->Position().y;
    const bool end = y == 0 || y == L;
    items.push_back({"几何信息", "位置(m)", number(y), "支座所在的Y坐标(m)", kSupportY, P::kNumber, {}, end});
    const auto fix = [&](const char* name, int f, const char* description, int item) {
      items.push_back({"支座信息", name, FixNames()[f ? 1 : 0], description, item, P::kChoice, FixNames(), false});
    };
    fix("X方向", fx, "支座的X方向是否固定", kFixX);
    fix("Y方向", fy, "支座的Y方向是否固定", kFixY);
    fix("转动方向", fr, "支座是否可以自由转动", kFixRotation);
  } else if (const auto* e = CXBeamElement::Cast(o)) {
    const auto names = ElementNames();
    const int c = e->GetEndCondition();
    items.push_back({"基本信息", "杆件类型", c >= 0 && c < static_cast<int>(names.size()) ? names[c] : "",
                     "杆件的类型(不能选择桁架杆件)", kElementType, P::kChoice, names, false});
    items.push_back({"基本信息", "荷载因子", number(e->GetLoadFactor()),
                     "当前杆件上面的所有荷载按照荷载因子进行放大或缩小", kLoadFactor, P::kNumber, {}, false});
    const CGePoint a = e->GetStartPoint(), b = e->GetEndPoint();
    items.push_back({"几何信息", "起点坐标", Fmt("%.3f,%.3f", a.x, a.y), "杆件的起点坐标信息", 0, P::kText, {}, true});
    items.push_back({"几何信息", "终点坐标", Fmt("%.3f,%.3f", b.x, b.y), "杆件的终点坐标信息", 0, P::kText, {}, true});
    items.push_back({"几何信息", "长度", Fmt("%.3fm", std::hypot(b.x - a.x, b.y - a.y)), "杆件的长度", 0, P::kText, {},
                     true});
  } else if (const auto* f = CGeForce::Cast(o)) {
    const int k = f->GetDirectionKind();
    items.push_back({"几何信息", "Y坐标(m)", number(f->GetPosition()), "集中荷载作用位置坐标信息", kLoadY});
    items.push_back({"几何信息", "大小(kN)", number(f->GetValue()), "集中荷载大小(kN)", kLoadValue});
    items.push_back({"几何信息", "方向", k >= 1 && k <= 4 ? DirectionNames()[k - 1] : "", "集中荷载作用方向",
                     kLoadDirection, P::kChoice, DirectionNames(), false});
  } else if (const auto* line = CGLine::Cast(o)) {
    const CGePoint a = line->GetStartPoint(), b = line->GetEndPoint();
    const std::string width = Fmt("%.3fm", std::hypot(b.x - a.x, b.y - a.y));
    if (CGOuterBoardLine::Cast(line)) {
      items.push_back({"几何信息", "Y坐标(m)", number(a.y), "最外侧幕墙面板分格线坐标信息", kOuterLineY});
      items.push_back({"几何信息", "长度", width, "最外侧幕墙面板的宽度", 0, P::kText, {}, true});
    } else if (CGBoardLine::Cast(line)) {
      items.push_back({"几何信息", "Y坐标(m)", number(a.y), "内侧幕墙面板分格线坐标信息", kBoardLineY});
      items.push_back({"几何信息", "长度", width, "内侧幕墙面板的宽度", 0, P::kText, {}, true});
    } else if (CGForceLine::Cast(line)) {
      items.push_back({"几何信息", "Y坐标(m)", number(a.y), "集中荷载作用位置坐标信息", kForceLineY});
    } else {
      current_ = 0;
    }
  } else {
    current_ = 0;
  }
  return items;
}

bool CPoleModelEditor::Refuse(std::string why) {
  message_ = std::move(why);
  return false;
}

bool CPoleModelEditor::SetProperty(int id, const std::string& value) {
  message_.clear();
  CGeGraph* o = canvas_.Find(current_);
  if (!o) return Refuse("没有选中的对象");
  const double L = Length();
  double v = 0;
  const bool numeric = id == kSupportY || id == kOuterLineY || id == kBoardLineY || id == kForceLineY ||
                       id == kLoadFactor || id == kLoadY || id == kLoadValue;
  // A value that is no number is refused rather than taken as 0.
  if (numeric && !ReadNumber(value, v)) return Refuse("“" + value + "”不是数值");

  auto* support = CPoleSupport::Cast(o);
  auto* element = CXBeamElement::Cast(o);
  auto* load = CGeForce::Cast(o);
  auto* line = CGLine::Cast(o);
  switch (id) {
    case kSupportY: {
      if (!support) return Refuse("选中的对象不是支座");
      const double y = support->Position().y;
      if (y == 0 || y == L) return Refuse("立柱的底部和顶部节点不能移动");
      const std::string why = canvas_.MoveNode(current_, v);
      if (!why.empty()) return Refuse(why);
      break;
    }
    case kFixX:
    case kFixY:
    case kFixRotation: {
      if (!support) return Refuse("选中的对象不是支座");
      int f[3], placement;
      support->GetSupport(f[0], f[1], f[2], placement);
      f[id - kFixX] = std::max(0, IndexOf(FixNames(), value));
      support->SetSupport(f[0], f[1], f[2], placement);
      break;
    }
    case kOuterLineY:
    case kBoardLineY:
    case kForceLineY: {
      if (!line) return Refuse("选中的对象不是分格线");
      const CGePoint a = line->GetStartPoint(), b = line->GetEndPoint();
      if (id == kOuterLineY) {
        if (a.y <= 0 ? !(v >= -10 && v <= 0) : !(v >= L && v <= L + 10))
          return Refuse(a.y <= 0 ? "底部最外侧分格线应在 -10 与 0 m 之间" : Fmt("顶部最外侧分格线应在 %g 与 %g m 之间", L, L + 10));
      } else if (id == kBoardLineY) {
        if (!(v > 0 && v < L)) return Refuse(Fmt("内侧分格线应在 0 与 %g m 之间", L));
      } else {
        const CGBox* span = canvas_.GetPanelSpan(a.x < b.x);
        const double lo = span ? span->GetFirstPoint().y : 0, hi = span ? span->GetSecondPoint().y : L;
        if (!(v >= lo && v <= hi)) return Refuse(Fmt("作用点应在面板范围 %g 与 %g m 之间", lo, hi));
      }
      const double old = b.y;
      line->SetStartPoint({a.x, v});
      line->SetEndPoint({b.x, v});
      if (canvas_.IsSymmetric())
        canvas_.MoveMirrorLine(current_, v, old, b.x <= a.x ? 1 : 0, o->getClassName());
      GeBox spans;
      canvas_.UpdatePanelSpans(spans);
      if (id == kOuterLineY)
        canvas_.SetViewExtents({spans.minX - 0.25, spans.minY - 0.25}, {spans.maxX + 0.5, spans.maxY + 0.25});
      break;
    }
    case kElementType: {
      if (!element) return Refuse("选中的对象不是杆件");
      if (value == kTruss) return Refuse("杆件的类型不能选择桁架杆件");
      element->SetEndCondition(std::max(0, IndexOf(ElementNames(), value)));
      break;
    }
    case kLoadFactor:
      if (!element) return Refuse("选中的对象不是杆件");
      // A negative factor would turn the element's wind against the wind.
      if (!(v >= 0)) return Refuse("荷载因子不能为负");
      element->SetLoadFactor(v);
      break;
    case kLoadY:
      if (!load) return Refuse("选中的对象不是荷载");
      if (!(v >= 0 && v <= L)) return Refuse(Fmt("荷载位置应在 0 与 %g m 之间", L));
      load->SetPosition(v);
      break;
    case kLoadValue:
      if (!load) return Refuse("选中的对象不是荷载");
      if (v == 0) return Refuse("荷载大小不能为 0");
      load->SetValue(v);
      break;
    case kLoadDirection:
      if (!load) return Refuse("选中的对象不是荷载");
      load->SetDirectionKind(std::max(0, IndexOf(DirectionNames(), value)) + 1);
      break;
    default:
      return Refuse("该项不能编辑");
  }
  if (canvas_.onRepaint) canvas_.onRepaint();
  return true;
}

// ---- commands ------------------------------------------------------------------------------------

void CPoleModelEditor::AddEdgesAndAxis(double length) {
  for (const double edge : {-leftWidth_, rightWidth_}) {
    auto* line = new CGVOuterBoardLine({edge, -10}, {edge, length + 10});
    line->look.width = 2;
    canvas_.Bind(line);
  }
  for (const auto& [from, to] : {std::pair{length, length + 10}, std::pair{0.0, -10.0}}) {
    auto* axis = new CGVCenterPoleLine({0, from}, {0, to});
    axis->look.width = 2;
    canvas_.Bind(axis);
  }
}

void CPoleModelEditor::BuildPanelFigure(double length) {
  for (const auto& [x, y] : {std::pair{-leftWidth_, 0.0}, {rightWidth_, 0.0}, {-leftWidth_, length}, {rightWidth_, length}}) {
    auto* line = new CGOuterBoardLine({x, y}, {0, y});
    line->look.width = 2;
    canvas_.Bind(line);
  }
  AddEdgesAndAxis(length);
  GeBox spans;
  canvas_.UpdatePanelSpans(spans);
  canvas_.SetViewExtents({-leftWidth_ - 0.25, -0.25}, {rightWidth_ + 0.5, length + 0.25});
}

void CPoleModelEditor::SetUniform() {
  canvas_.SetConcentrated(false);
  canvas_.ZoomAll();
}

void CPoleModelEditor::SetConcentrated() {
  if (canvas_.IsConcentrated()) return;
  canvas_.SetConcentrated(true);
  BuildPanelFigure(Length());
  canvas_.ZoomAll();
}

void CPoleModelEditor::SetSegments(const std::vector<double>& segmentsMm) {
  canvas_.CancelTool();
  canvas_.Clear();
  current_ = 0;
  std::vector<CPoleSupport*> nodes;
  double y = 0, total = 0;
  const std::size_t n = segmentsMm.size();
  for (std::size_t k = 0; k <= n; ++k) {
    if (k > 0) y += segmentsMm[k - 1] * 0.001, total += segmentsMm[k - 1];
    auto* s = new CPoleSupport({0, y});
    if (k == 0) s->SetSupport(1, 1, 0, 1);
    else if (k == n) s->SetSupport(1, 1, 0, 2);
    else s->SetSupport(1, 0, 0, 0);
    s->SetName(canvas_.MakeUniqueName("N"));
    canvas_.Bind(s);
    nodes.push_back(s);
  }
  canvas_.SetLength(y);
  for (std::size_t k = 0; k + 1 < nodes.size(); ++k) {
    auto* e = new CXBeamElement(nodes[k], nodes[k + 1]);
    e->SetName(canvas_.MakeUniqueName("N"));
    canvas_.Bind(e);
  }
  canvas_.SetConcentrated(false);
  canvas_.SetViewExtents({-leftWidth_ - 0.25, -0.25}, {rightWidth_ + 0.5, total * 0.001 + 0.25});
  canvas_.ZoomAll();
}

bool CPoleModelEditor::CanDeletePicked() const {
  const long id = canvas_.PickedId();
  const CGeGraph* o = canvas_.Find(id);
  if (!o) return false;
  return canvas_.CanDeleteNode(id) || CGBoardLine::Cast(o) || CGForceLine::Cast(o) || CGeForce::Cast(o);
}

void CPoleModelEditor::DeletePicked() {
  if (!CanDeletePicked()) return;
  canvas_.DeleteObject(canvas_.PickedId());
  if (!canvas_.Find(current_)) current_ = 0;
}

// ---- OK --------------------------------------------------------------------------------------------

std::string CPoleModelEditor::Check() const {
  const CXPoleDataIOInfo model = SaveMullionModel(canvas_);
  if (model.elements.empty()) return "计算模型中没有杆件，不能计算";
  const auto names = ElementNames();
  for (const auto& e : model.elements)
    if (e.kind != 0 && e.kind != 1 && e.kind != 2 && e.kind != 3 && e.kind != 5)
      return "杆件类型“" + (e.kind >= 0 && e.kind < static_cast<int>(names.size()) ? names[e.kind] : std::to_string(e.kind)) +
             "”不能参与连续梁计算，请改为其他类型";
  const double L = Length();
  std::vector<double> ys;
  for (const auto& n : model.nodes) {
    if (n.x != 0 || n.y < 0 || n.y > L) return Fmt("节点 (%.3f, %.3f) 不在立柱上", n.x, n.y);
    ys.push_back(n.y);
  }
  std::sort(ys.begin(), ys.end());
  for (std::size_t k = 1; k < ys.size(); ++k)
    if (ys[k] - ys[k - 1] < 1e-9) return Fmt("两个节点位于同一点（y = %.3f m）", ys[k]);
  for (const auto& l : model.loads)
    if (l.position < 0 || l.position > L) return Fmt("荷载位置 %.3f m 不在立柱上", l.position);
  return panelaid::CheckBeamModel(model);
}

bool CPoleModelEditor::Save() {
  message_ = Check();
  if (!message_.empty()) return false;
  const CXPoleDataIOInfo model = SaveMullionModel(canvas_);
  // The longest run of elements between axial sliding joints, following the chain from the foot.
  struct Pair {
    int start, end, kind;
  };
  std::vector<Pair> chain;
  for (const auto& e : model.elements) chain.push_back({e.start, e.end, e.kind});
  // A model whose elements close a loop would move its records for ever: the moves are bounded.
  std::size_t moves = 0;
  for (std::size_t j = 0; j < chain.size();) {
    std::size_t k = j + 1;
    while (k < chain.size() && chain[k].end != chain[j].start) ++k;
    if (k < chain.size() && ++moves <= chain.size() * chain.size()) {
      const Pair moved = chain[j];
      chain.erase(chain.begin() + static_cast<long>(j));
      chain.insert(chain.begin() + static_cast<long>(k), moved);
    } else {
      ++j;
    }
  }
  double run = 0, longest = 0;
  for (const Pair& p : chain) {
    const double d = model.nodes[p.end].y - model.nodes[p.start].y;
    if (p.kind == 5) longest = std::max(longest, run), run = d;
    else if (p.kind == 6) longest = std::max(longest, run + d), run = 0;
    else run += d;
  }
  calcLength_ = std::max(longest, run);
  text_ = model.WriteData();
  return true;
}
