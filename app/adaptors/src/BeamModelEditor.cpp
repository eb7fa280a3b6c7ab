/*
 * Edits a transom's calculation model: its elements, supports, loads, boards and border lines. The
 * constructor opens the model from its text, the editing methods check their input and change
 * model_ only, and ApplyTo composes the text again and stores it in the transom. Elements refer to
 * nodes by index, so AddSupport and DeleteSupport have to keep those indexes valid. Loads and
 * boards can be added only under the concentrated load type, and a change of type discards them.
 */
#include "pylexada/BeamModelEditor.h"

#include <calccore/QUNMemberModels.h>
#include <calccore/QUNMembers.h>
#include <panelaid/BeamSolver.h>

#include <algorithm>

namespace pylex::adaptors {

namespace {

// A refused value is simply not taken: the transom editor names no reason.
constexpr CMemberModelEditor::Refusals kSilent{"", "", ""};

// In the kind numbers, 0 has no hinge, 1 a hinge at the start, 2 at the end, 3 at both, and 5 is
// the sleeve splice at the start.
bool StartHinged(int kind) { return kind == 1 || kind == 3; }
bool EndHinged(int kind) { return kind == 2 || kind == 3; }
// The splice wins over both hinge flags, since kind 5 has no variant with a hinge.
int KindOf(bool startSplice, bool startHinge, bool endHinge) {
  if (startSplice) return 5;
  return startHinge ? (endHinge ? 3 : 1) : (endHinge ? 2 : 0);
}

template <class List>
bool InRange(const List& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size());
}

}  // namespace

CDlg_BeamInfoEdit::CDlg_BeamInfoEdit(const QUNWinBeamDivInfo& model)
    : CMemberModelEditor(model.GetContext(), false, kSilent) {}

const std::vector<std::string>& CDlg_BeamInfoEdit::LoadTypeNames() {
  static const std::vector<std::string> names{"均布", "集中力"};
  return names;
}

const std::vector<std::string>& CDlg_BeamInfoEdit::DirectionNames() {
  static const std::vector<std::string> names{"水平", "竖向"};
  return names;
}

const std::vector<std::string>& CDlg_BeamInfoEdit::SideNames() {
  static const std::vector<std::string> names{"下侧", "上侧"};
  return names;
}

// The member solver knows rigid ends, hinges and the sleeve splice at the start; a model with any
// other end condition cannot be computed.
bool CDlg_BeamInfoEdit::KindAllowed(int kind) const { return kind >= 0 && kind <= 5 && kind != kTruss; }

// Refused kinds are left out, so a position in this list need not equal the kind number. Match a
// choice by its text.
std::vector<std::string> CDlg_BeamInfoEdit::ElementChoices() const {
  std::vector<std::string> out;
  const auto& names = ElementTypeNames();
  for (int k = 0; k < static_cast<int>(names.size()); ++k)
    if (KindAllowed(k)) out.push_back(names[static_cast<std::size_t>(k)]);
  return out;
}

bool CDlg_BeamInfoEdit::SetLoadType(int type) {
  if (type != kUniform && type != kConcentrated) return false;
  // Choosing the current type again must stop here, or the loads, boards and borders would be
  // cleared.
  if (type == model_.forceType) return true;
  model_.forceType = type;
  model_.forces.clear();
  model_.boards.clear();
  model_.borders.clear();
  if (type == kConcentrated) {
    const double L = Length();
    // Two border lines at each end, one above and one below. SetBorderPosition later tells the
    // start lines from the end lines by these positions.
    model_.borders = {{kAbove, 0, 0}, {kBelow, 0, 0}, {kAbove, L, 0}, {kBelow, L, 0}};
  }
  return true;
}

bool CDlg_BeamInfoEdit::AddSupport(double x) {
  // Written as a negated test so that a NaN position is refused too.
  if (!(x > 0 && x < Length())) return Refuse("");
  for (auto& e : model_.elements) {
    // Both comparisons are strict: a position on an existing node fits no element and is refused
    // after the loop.
    if (!(Position(e.start) < x && x < Position(e.end))) continue;
    // The node is appended, whatever its position, so the indexes held by the other elements stay
    // valid.
    const int node = static_cast<int>(model_.nodes.size());
    model_.nodes.push_back({x, 0, 0, 1, 0});
    // The start's condition stays with the first part, the end's with the second.
    const int kind = e.kind, end = e.end;
    // The new support gets no hinge on either side: kind 3 splits into 1 and 2, kind 5 into 5 and
    // 0.
    e.kind = KindOf(kind == 5, StartHinged(kind), false);
    e.end = node;
    // Adding to the vector may move its elements, so e must not be used after this; the loop ends
    // at once.
    model_.elements.push_back({node, end, KindOf(false, false, EndHinged(kind))});
    return true;
  }
  return Refuse("");
}

// Only a support between two elements can go: exactly one element must end at it and one start
// from it. The outer ends of the beam fail this test.
bool CDlg_BeamInfoEdit::CanDeleteSupport(int node) const {
  if (!InRange(model_.nodes, node)) return false;
  int into = 0, from = 0;
  for (const auto& e : model_.elements) {
    into += e.end == node;
    from += e.start == node;
  }
  return into == 1 && from == 1;
}

bool CDlg_BeamInfoEdit::DeleteSupport(int node) {
  if (!CanDeleteSupport(node)) return Refuse("");
  auto& els = model_.elements;
  const auto a = std::find_if(els.begin(), els.end(), [node](const auto& e) { return e.end == node; });
  const auto b = std::find_if(els.begin(), els.end(), [node](const auto& e) { return e.start == node; });
  // The merged element keeps the start condition of the first part and the end condition of the
  // second: kinds 1 and 2 join to 3. Both values must be taken from b before it is erased.
  a->kind = KindOf(a->kind == 5, StartHinged(a->kind), EndHinged(b->kind));
  a->end = b->end;
  els.erase(b);
  model_.nodes.erase(model_.nodes.begin() + node);
  for (auto& e : els) {
    // Nodes behind the erased one have moved down by one. With node 1 gone, an element from 0 to 2
    // now runs from 0 to 1.
    e.start -= e.start > node;
    e.end -= e.end > node;
  }
  return true;
}

bool CDlg_BeamInfoEdit::AddLoad() {
  if (model_.forceType != kConcentrated) return Refuse("");
  // A new load starts at mid-length with value 1, because SetLoadValue does not accept zero.
  model_.forces.push_back({kVertical, Length() / 2, 1});
  return true;
}

bool CDlg_BeamInfoEdit::DeleteLoad(int load) {
  if (!InRange(model_.forces, load)) return false;
  model_.forces.erase(model_.forces.begin() + load);
  return true;
}

bool CDlg_BeamInfoEdit::SetLoadPosition(int load, double x) {
  if (!InRange(model_.forces, load)) return false;
  // A load may sit exactly on either end, unlike a support or a board, which must lie strictly
  // inside.
  if (!(x >= 0 && x <= Length())) return Refuse("");
  model_.forces[static_cast<std::size_t>(load)].position = x;
  return true;
}

bool CDlg_BeamInfoEdit::SetLoadValue(int load, double value) {
  if (!InRange(model_.forces, load)) return false;
  if (value == 0) return Refuse("");
  model_.forces[static_cast<std::size_t>(load)].value = value;
  return true;
}

bool CDlg_BeamInfoEdit::SetLoadDirection(int load, int flag) {
  if (!InRange(model_.forces, load) || (flag != kHorizontal && flag != kVertical)) return false;
  model_.forces[static_cast<std::size_t>(load)].flag = flag;
  return true;
}

bool CDlg_BeamInfoEdit::SetBorderPosition(int line, double x) {
  if (!InRange(model_.borders, line)) return false;
  auto& m = model_.borders[static_cast<std::size_t>(line)];
  const double L = Length();
  // A line stays at its own end: one at or before 0 may move within -10 to 0, any other within L
  // to L + 10. For a length of 1000 that is 1000 to 1010.
  const bool ok = m.position <= 0 ? x >= -10 && x <= 0 : x >= L && x <= L + 10;
  if (!ok) return Refuse("");
  m.position = x;
  return true;
}

bool CDlg_BeamInfoEdit::AddBoard(int side) {
  if (model_.forceType != kConcentrated || (side != kBelow && side != kAbove)) return Refuse("");
  model_.boards.push_back({side, Length() / 2, 0});
  return true;
}

bool CDlg_BeamInfoEdit::DeleteBoard(int line) {
  if (!InRange(model_.boards, line)) return false;
  model_.boards.erase(model_.boards.begin() + line);
  return true;
}

bool CDlg_BeamInfoEdit::SetBoardPosition(int line, double x) {
  if (!InRange(model_.boards, line)) return false;
  if (!(x > 0 && x < Length())) return Refuse("");
  model_.boards[static_cast<std::size_t>(line)].position = x;
  return true;
}

bool CDlg_BeamInfoEdit::SetBoardSide(int line, int side) {
  if (!InRange(model_.boards, line) || (side != kBelow && side != kAbove)) return false;
  model_.boards[static_cast<std::size_t>(line)].flag = side;
  return true;
}

// An unreadable text opened as an empty model, and this editor builds no model from nothing:
// writing it would only replace the transom's text with one that cannot be computed either.
std::string CDlg_BeamInfoEdit::Check() const { return panelaid::CheckBeamModel(model_); }

// Returns true only when the transom was changed. Check is not run here, so a caller that wants
// its result must ask for it separately.
bool CDlg_BeamInfoEdit::ApplyTo(QUNBeamInfo& beam) const {
  if (model_.elements.empty()) return false;
  const std::string text = ComposeText();
  QUNWinBeamDivInfo model(beam.GetBeamDivInfo());
  if (model.GetContext() == text) return false;
  model.SetContext(text);
  beam.SetBeamDivInfo(model);
  return true;
}

}  // namespace pylex::adaptors
