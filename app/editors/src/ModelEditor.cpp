/*
 * Provides the property sheet, the commands and the final check behind the member canvas.
 * ShowObjectProperties turns an object into rows and remembers its id in current_; SetProperty
 * later parses the edited text, checks it against the member and applies it to that same object.
 * Node moves and mirrored lines go through the canvas, so its rules hold here too. Failures return
 * false with the reason in message_. SaveModel composes the model and stores its text only when
 * Check has nothing to report.
 */
#include "pylexedit/ModelEditor.h"

#include "pylexedit/MullionModel.h"

#include <panelaid/BeamSolver.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Compared as text with the chosen entry, so it must be spelt like the name in the list for the
// refusal to work.
constexpr const char* kTruss = "桁架杆件";

// A format with a single number simply ignores b. Text longer than the buffer is cut off, not
// overrun.
std::string Fmt(const char* format, double a, double b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// The format must take the word first and the numbers after it.
std::string Fmt(const std::string& format, const char* word, double a, double b = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format.c_str(), word, a, b);
  return buf;
}

// A number the whole text spells (blanks around it allowed).
bool ReadNumber(const std::string& text, double& v) {
  const char* s = text.c_str();
  char* end = nullptr;
  v = std::strtod(s, &end);
  // Nothing was converted, as with empty text or a word.
  if (end == s) return false;
  while (*end == ' ') ++end;
  // " 1.5 " passes, "1.5m" is refused for what follows the number, and "1e999" is refused because
  // it overflows to infinity.
  return *end == '\0' && std::isfinite(v);
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  // Gives -1 for an unknown name; SetProperty raises that to 0, so unknown text selects the first
  // entry.
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::vector<std::string> ElementNames() {
  std::vector<std::string> names;
  CXBeamElement::GetEndConditionNames(names);
  return names;
}

}  // namespace

const std::vector<std::string>& CMemberCanvasEditor::FixNames() {
  // The position in the list is the stored value, 0 for free and 1 for fixed, so the order must
  // not change.
  static const std::vector<std::string> names{"自由", "固定"};
  return names;
}

// ---- properties --------------------------------------------------------------------------------

std::vector<CModelProperty> CMemberCanvasEditor::ShowObjectProperties(long id) {
  std::vector<CModelProperty> items;
  CGeGraph* o = canvas_.Find(id);
  // Showing an object also makes it the target of later SetProperty calls; an unknown id leaves no
  // target.
  current_ = o ? id : 0;
  if (!o) return items;
  using P = CModelProperty;
  const auto number = [](double v) { return CXPoleDataIOInfo::FormatNumber(v); };
  const std::string coordinate = std::string(Axis()) + "坐标(m)";
  const double L = Length();
  if (const auto* s = CPoleSupport::Cast(o)) {
    int fx, fy, fr, placement;
    s->GetSupport(fx, fy, fr, placement);
    const double along = Along(s->Position());
    // Compared exactly, as in SetProperty, so the row is read-only for the same nodes whose move
    // is refused there.
    const bool end = along == 0 || along == L;
    items.push_back({"几何信息", "位置(m)", number(along), std::string("支座所在的") + coordinate, kSupportY, P::kNumber, {}, end});
    const auto fix = [&](const char* name, int f, const char* description, int item) {
      // Any flag other than 0 is shown as fixed.
      items.push_back({"支座信息", name, FixNames()[f ? 1 : 0], description, item, P::kChoice, FixNames(), false});
    };
    fix("X方向", fx, "支座的X方向是否固定", kFixX);
    fix("Y方向", fy, "支座的Y方向是否固定", kFixY);
    fix("转动方向", fr, "支座是否可以自由转动", kFixRotation);
  } else if (const auto* e = CXBeamElement::Cast(o)) {
    const auto names = ElementNames();
    const int c = e->GetEndCondition();
    // A code outside the name list shows as an empty choice instead of reading past the end.
    items.push_back({"基本信息", "杆件类型", c >= 0 && c < static_cast<int>(names.size()) ? names[c] : "",
                     "杆件的类型(不能选择桁架杆件)", kElementType, P::kChoice, names, false});
    items.push_back({"基本信息", "荷载因子", number(e->GetLoadFactor()),
                     "当前杆件上面的所有荷载按照荷载因子进行放大或缩小", kLoadFactor, P::kNumber, {}, false});
    const CGePoint a = e->GetStartPoint(), b = e->GetEndPoint();
    // Rows with id 0 are for reading only; SetProperty has no case for that id and refuses it.
    items.push_back({"几何信息", "起点坐标", Fmt("%.3f,%.3f", a.x, a.y), "杆件的起点坐标信息", 0, P::kText, {}, true});
    items.push_back({"几何信息", "终点坐标", Fmt("%.3f,%.3f", b.x, b.y), "杆件的终点坐标信息", 0, P::kText, {}, true});
    items.push_back({"几何信息", "长度", Fmt("%.3fm", std::hypot(b.x - a.x, b.y - a.y)), "杆件的长度", 0, P::kText, {},
                     true});
  } else if (const auto* f = CGeForce::Cast(o)) {
    // The index is checked before use below, so a load whose direction matches no entry shows an
    // empty choice.
    const int k = LoadDirectionIndex(*f);
    const auto& directions = LoadDirections();
    items.push_back({"几何信息", coordinate, number(f->GetPosition()), "集中荷载作用位置坐标信息", kLoadY, P::kNumber, {}, false});
    items.push_back({"几何信息", "大小(kN)", number(f->GetValue()), "集中荷载大小(kN)", kLoadValue, P::kNumber, {}, false});
    items.push_back({"几何信息", "方向", k >= 0 && k < static_cast<int>(directions.size()) ? directions[k] : "",
                     "集中荷载作用方向", kLoadDirection, P::kChoice, directions, false});
  } else if (const auto* line = CGLine::Cast(o)) {
    const CGePoint a = line->GetStartPoint(), b = line->GetEndPoint();
    const std::string width = Fmt("%.3fm", std::hypot(b.x - a.x, b.y - a.y));
    if (CGOuterBoardLine::Cast(line)) {
      items.push_back({"几何信息", coordinate, number(Along(a)), "最外侧幕墙面板分格线坐标信息", kOuterLineY, P::kNumber, {}, false});
      items.push_back({"几何信息", "长度", width, "最外侧幕墙面板的宽度", 0, P::kText, {}, true});
    } else if (CGBoardLine::Cast(line)) {
      items.push_back({"几何信息", coordinate, number(Along(a)), "内侧幕墙面板分格线坐标信息", kBoardLineY, P::kNumber, {}, false});
      items.push_back({"几何信息", "长度", width, "内侧幕墙面板的宽度", 0, P::kText, {}, true});
    } else if (CGForceLine::Cast(line)) {
      items.push_back({"几何信息", coordinate, number(Along(a)), "集中荷载作用位置坐标信息", kForceLineY, P::kNumber, {}, false});
    } else {
      // Other lines have no rows, and clearing the target makes a later SetProperty refuse instead
      // of changing them.
      current_ = 0;
    }
  } else {
    current_ = 0;
  }
  return items;
}

bool CMemberCanvasEditor::Refuse(std::string why) {
  // Returning false lets callers store the reason and leave in one statement.
  message_ = std::move(why);
  return false;
}

// The list keeps nothing itself here; after a false from OnPropertyChanged, Message gives the
// editor's reason.
std::vector<CModelProperty> CMemberPropList::ShowObjectProperties(long id) { return m_dialog.ShowObjectProperties(id); }
bool CMemberPropList::OnPropertyChanged(int id, const std::string& value) { return m_dialog.SetProperty(id, value); }
const std::string& CMemberPropList::Message() const { return m_dialog.Message(); }

bool CMemberCanvasEditor::SetProperty(int id, const std::string& value) {
  // Cleared first, so after a successful edit no earlier refusal remains.
  message_.clear();
  CGeGraph* o = canvas_.Find(current_);
  if (!o) return Refuse("没有选中的对象");
  const double L = Length();
  double v = 0;
  // An id whose case reads v must be listed here, or its text would go unparsed and v would stay
  // 0.
  const bool numeric = id == kSupportY || id == kOuterLineY || id == kBoardLineY || id == kForceLineY ||
                       id == kLoadFactor || id == kLoadY || id == kLoadValue;
  // A value that is no number is refused rather than taken as 0.
  if (numeric && !ReadNumber(value, v)) return Refuse("“" + value + "”不是数值");

  auto* support = CPoleSupport::Cast(o);
  auto* element = CXBeamElement::Cast(o);
  auto* load = CGeForce::Cast(o);
  auto* line = CGLine::Cast(o);
  const bool h = Horizontal();
  switch (id) {
    case kSupportY: {
      if (!support) return Refuse("选中的对象不是支座");
      const double at = Along(support->Position());
      if (at == 0 || at == L) return Refuse(h ? "横梁的两端节点不能移动" : "立柱的底部和顶部节点不能移动");
      // The canvas checks the neighbours and the range; its reason is copied so that the sheet
      // shows it.
      const std::string why = canvas_.MoveNode(current_, v);
      if (!why.empty()) return Refuse(why);
      break;
    }
    case kFixX:
    case kFixY:
    case kFixRotation: {
      if (!support) return Refuse("选中的对象不是支座");
      int f[3], placement;
      // All flags and the placement are read and written back together, so changing one direction
      // keeps the rest.
      support->GetSupport(f[0], f[1], f[2], placement);
      // Relies on kFixX, kFixY and kFixRotation being consecutive ids in this order.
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
        // The line's present position tells which end it belongs to. With L = 3.6 the far line may
        // go from 3.6 to 13.6, which is as far as AddEdgesAndAxis draws the edges.
        if (Along(a) <= 0 ? !(v >= -10 && v <= 0) : !(v >= L && v <= L + 10))
          return Refuse(Along(a) <= 0 ? std::string(h ? "左端" : "底部") + "最外侧分格线应在 -10 与 0 m 之间"
                                      : Fmt(std::string("%s最外侧分格线应在 %g 与 %g m 之间"), h ? "右端" : "顶部", L, L + 10));
      } else if (id == kBoardLineY) {
        // Both ends are excluded here, while an outer line may lie exactly on 0 or L.
        if (!(v > 0 && v < L)) return Refuse(Fmt("内侧分格线应在 0 与 %g m 之间", L));
      } else {
        // The span on the line's side: left of a mullion, below a transom (the line rises to the axis).
        const CGBox* span = canvas_.GetPanelSpan(h ? a.y < b.y : a.x < b.x);
        // Without a span the limits are those of the member itself.
        const double lo = span ? Along(span->GetFirstPoint()) : 0, hi = span ? Along(span->GetSecondPoint()) : L;
        if (!(v >= lo && v <= hi)) return Refuse(Fmt("作用点应在面板范围 %g 与 %g m 之间", lo, hi));
      }
      // b was copied before the move, so this is still the old position, by which the mirror line
      // is found.
      const double old = Along(b);
      line->SetStartPoint(At(Across(a), v));
      line->SetEndPoint(At(Across(b), v));
      // The side passed is that of the partner: a line coming from the higher across side asks for
      // one coming from the lower side.
      if (canvas_.IsSymmetric())
        canvas_.MoveMirrorLine(current_, v, old, Across(b) <= Across(a) ? 1 : 0, o->getClassName());
      GeBox spans;
      // Runs after both lines have moved, so the spans match the new outline.
      canvas_.UpdatePanelSpans(spans);
      if (id == kOuterLineY) {
        // Room for the read-out above a transom and right of a mullion.
        const double right = h ? 0.25 : 0.5, top = h ? 0.5 : 0.25;
        canvas_.SetViewExtents({spans.minX - 0.25, spans.minY - 0.25}, {spans.maxX + right, spans.maxY + top});
      }
      break;
    }
    case kElementType: {
      if (!element) return Refuse("选中的对象不是杆件");
      if (value == kTruss) return Refuse("杆件的类型不能选择桁架杆件");
      // The position in the name list is the code stored in the element.
      element->SetEndCondition(std::max(0, IndexOf(ElementNames(), value)));
      break;
    }
    case kLoadFactor:
      if (!element) return Refuse("选中的对象不是杆件");
      // A negative factor would turn the element's wind against the wind.
      if (!(v >= 0)) return Refuse("荷载因子不能为负");
      // Zero is accepted and cancels the loads on this element.
      element->SetLoadFactor(v);
      break;
    case kLoadY:
      if (!load) return Refuse("选中的对象不是荷载");
      if (!(v >= 0 && v <= L)) return Refuse(Fmt("荷载位置应在 0 与 %g m 之间", L));
      load->SetPosition(v);
      break;
    case kLoadValue:
      if (!load) return Refuse("选中的对象不是荷载");
      // Negative values pass; only zero, a load without effect, is refused.
      if (v == 0) return Refuse("荷载大小不能为 0");
      load->SetValue(v);
      break;
    case kLoadDirection:
      if (!load) return Refuse("选中的对象不是荷载");
      SetLoadDirection(*load, std::max(0, IndexOf(LoadDirections(), value)));
      break;
    default:
      return Refuse("该项不能编辑");
  }
  // Reached only after a successful change, since each refusal has returned before this.
  if (canvas_.onRepaint) canvas_.onRepaint();
  return true;
}

// ---- commands ------------------------------------------------------------------------------------

void CMemberCanvasEditor::AddEdgesAndAxis(double firstEdge, double secondEdge, double length) {
  for (const double edge : {firstEdge, secondEdge}) {
    // Drawn 10 m past both ends, so an outer line moved to its limit still meets the edge.
    auto* line = new CGVOuterBoardLine(At(edge, -10), At(edge, length + 10));
    line->look.width = 2;
    canvas_.Bind(line);
  }
  AddAxisExtensions(canvas_, length);
}

bool CMemberCanvasEditor::CanDeletePicked() const {
  const long id = canvas_.PickedId();
  const CGeGraph* o = canvas_.Find(id);
  if (!o) return false;
  // An element cannot be deleted by itself; it disappears when the node beside it is deleted and
  // its neighbour takes over its length.
  return canvas_.CanDeleteNode(id) || CGBoardLine::Cast(o) || CGForceLine::Cast(o) || CGeForce::Cast(o);
}

void CMemberCanvasEditor::DeletePicked() {
  if (!CanDeletePicked()) return;
  canvas_.DeleteObject(canvas_.PickedId());
  // The sheet may have been showing the deleted object.
  if (!canvas_.Find(current_)) current_ = 0;
}

// ---- OK --------------------------------------------------------------------------------------------

std::string CMemberCanvasEditor::Check() const {
  // The checks run on the composed model, not on the canvas objects, and the first failure is
  // returned. An empty result means the model may be saved.
  const CXPoleDataIOInfo model = Compose();
  if (model.elements.empty()) return "计算模型中没有杆件，不能计算";
  // Used to name a refused kind in the message; a code outside the list is given as its number.
  const auto names = ElementNames();
  for (const auto& e : model.elements)
    if (e.kind != 0 && e.kind != 1 && e.kind != 2 && e.kind != 3 && e.kind != 5)
      return "杆件类型“" + (e.kind >= 0 && e.kind < static_cast<int>(names.size()) ? names[e.kind] : std::to_string(e.kind)) +
             "”不能参与连续梁计算，请改为其他类型";
  const double L = Length();
  // Only the nodes the elements join: the model generators also write points off the axis that
  // no element names, and the calculation passes them by.
  std::vector<bool> used(model.nodes.size());
  // Start and end are indexes into model.nodes and must lie within it.
  for (const auto& e : model.elements) used[e.start] = used[e.end] = true;
  std::vector<double> along;
  for (std::size_t k = 0; k < model.nodes.size(); ++k) {
    if (!used[k]) continue;
    const auto& n = model.nodes[k];
    const CGePoint p{n.x, n.y};
    // A used node has to be exactly on the axis; no tolerance is applied across the member.
    if (Across(p) != 0 || Along(p) < 0 || Along(p) > L) return Fmt("节点 (%.3f, %.3f) 不在", n.x, n.y) + Member() + "上";
    along.push_back(Along(p));
  }
  // Sorting puts coinciding nodes side by side, so one pass over neighbours is enough. In 0, 1.2,
  // 1.2, 3.6 the third value differs from the second by 0 and is reported.
  std::sort(along.begin(), along.end());
  for (std::size_t k = 1; k < along.size(); ++k)
    if (along[k] - along[k - 1] < 1e-9)
      return std::string("两个节点位于同一点（") + (Horizontal() ? "x" : "y") + Fmt(" = %.3f m）", along[k]);
  for (const auto& l : model.loads)
    if (l.position < 0 || l.position > L) return Fmt("荷载位置 %.3f m 不在", l.position) + Member() + "上";
  for (const auto& f : model.forces)
    if (Horizontal() && (f.position < 0 || f.position > L))
      return Fmt("荷载位置 %.3f m 不在", f.position) + Member() + "上";
  // Comes last, so the solver's own check sees a model whose nodes and loads have passed the tests
  // above.
  return panelaid::CheckBeamModel(model);
}

bool CMemberCanvasEditor::SaveModel() {
  message_ = Check();
  // After a failed check text_ keeps what it held and Saved is not called.
  if (!message_.empty()) return false;
  const CXPoleDataIOInfo model = Compose();
  text_ = model.WriteData();
  // Called once text_ is up to date, so an implementation can already use it.
  Saved(model);
  return true;
}
