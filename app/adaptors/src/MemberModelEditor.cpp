/*
 * Holds a member model parsed from text and lets a caller change it one step at a time: a node's
 * position, a node's restraint or an element's kind. Each setter tests its arguments before it
 * writes, so a false return leaves the model as it was. Some refusals go through Refuse, which
 * keeps one of the caller's texts in message_; the others return a plain false and leave message_
 * alone, as a success does.
 */
#include "pylexada/MemberModelEditor.h"

#include <algorithm>

namespace pylex::adaptors {

CMemberModelEditor::CMemberModelEditor(const std::string& text, bool alongY, Refusals refusals)
    : alongY_(alongY), refusals_(refusals) {
  // Text that cannot be read gives a default model, not whatever ReadData had filled in before it
  // failed.
  if (!model_.ReadData(text)) model_ = CXPoleDataIOInfo();
}

// The index of a name is the kind number SetElementKind stores, 0 to 8, so reordering the list
// would change what stored models mean.
const std::vector<std::string>& CMemberModelEditor::ElementTypeNames() {
  static const std::vector<std::string> names{"普通杆件",     "起点铰杆件",       "终点铰杆件",
                                              "两端铰杆件",   "桁架杆件",         "起点轴向滑动杆件",
                                              "终点轴向滑动杆件", "起点垂直滑动杆件", "终点垂直滑动杆件"};
  return names;
}

const std::vector<std::string>& CMemberModelEditor::FixNames() {
  static const std::vector<std::string> names{"自由", "固定"};
  return names;
}

double CMemberModelEditor::Position(int node) const {
  // at() throws for an index out of range; a negative one becomes a huge size_t and throws too.
  const auto& n = model_.nodes.at(static_cast<std::size_t>(node));
  return alongY_ ? n.y : n.x;
}

double CMemberModelEditor::Length() const {
  // Starting at 0 gives an empty model the length 0.
  double far = 0;
  for (int i = 0; i < static_cast<int>(model_.nodes.size()); ++i) far = std::max(far, Position(i));
  return far;
}

bool CMemberModelEditor::Refuse(const char* text) {
  message_ = text;
  return false;
}

bool CMemberModelEditor::CanMoveNode(int node) const {
  if (node < 0 || node >= static_cast<int>(model_.nodes.size())) return false;
  const double at = Position(node);
  const bool used = std::any_of(model_.elements.begin(), model_.elements.end(),
                                [node](const auto& e) { return e.start == node || e.end == node; });
  return used && at != 0 && at != Length();
}

// A node moves only between the far ends of its elements: never onto or past a neighbour,
// never to the first end or before it.
bool CMemberModelEditor::SetNodePosition(int node, double position) {
  if (!CanMoveNode(node)) return Refuse(refusals_.fixedEnd);
  // With elements 0-1000 and 1000-3000, the node at 1000 gets lo 0 and hi 3000: 2500 is accepted,
  // 3000 is refused.
  double lo = 1e300, hi = -1e300;
  for (const auto& e : model_.elements)
    if (e.start == node || e.end == node) {
      lo = std::min(lo, Position(e.start));
      hi = std::max(hi, Position(e.end));
    }
  // Written as a negated "inside" test so that NaN, which fails every comparison, is refused as
  // well.
  if (!(position > 0 && position < hi && position > lo)) return Refuse(refusals_.between);
  auto& n = model_.nodes[static_cast<std::size_t>(node)];
  (alongY_ ? n.y : n.x) = position;
  return true;
}

bool CMemberModelEditor::SetRestraint(int node, int which, bool fixed) {
  if (node < 0 || node >= static_cast<int>(model_.nodes.size()) || which < kX || which > kRotation) return false;
  auto& n = model_.nodes[static_cast<std::size_t>(node)];
  (which == kX ? n.fixX : which == kY ? n.fixY : n.fixR) = fixed ? 1 : 0;
  return true;
}

bool CMemberModelEditor::SetElementKind(int element, int kind) {
  if (element < 0 || element >= static_cast<int>(model_.elements.size())) return false;
  if (kind < 0 || kind >= static_cast<int>(ElementTypeNames().size())) return false;
  if (!KindAllowed(kind)) return Refuse(refusals_.elementKind);
  model_.elements[static_cast<std::size_t>(element)].kind = kind;
  return true;
}

}  // namespace pylex::adaptors
