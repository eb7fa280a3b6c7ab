/*
 * Edits a mullion's model text on a canvas and hands the result to a pole. LoadModel draws the
 * text, SetSegments and the load type commands change the figure, and Compose turns the canvas
 * back into a model. Saved derives calcLength_ from a model and ApplyTo stores it beside text_, so
 * Saved has to run on the same model first.
 */
#include "pylexedit/PoleEditor.h"

#include "pylexedit/MullionModel.h"

#include <calccore/QUNMemberModels.h>
#include <calccore/QUNMembers.h>

#include <algorithm>
#include <utility>

const std::vector<std::string>& CPoleInfoEditDlg::DirectionNames() {
  static const std::vector<std::string> names{"整体X方向", "整体Y方向", "局部X方向", "局部Y方向"};
  return names;
}

CPolePropList::CPolePropList(CPoleInfoEditDlg& dialog) : CMemberPropList(dialog) {}

CPoleInfoEditDlg::CPoleInfoEditDlg(std::string text) : CMemberCanvasEditor(mullion_, std::move(text)) {}

CPoleInfoEditDlg::CPoleInfoEditDlg(const QUNPoleDivInfo& model) : CPoleInfoEditDlg(model.GetContext()) {}

bool CPoleInfoEditDlg::LoadModel() {
  CXPoleDataIOInfo model;
  if (!model.ReadData(text_)) {
    canvas_.Clear();
    canvas_.SetLength(0);
    return false;
  }
  LoadMullionModel(canvas_, model, leftWidth_, rightWidth_);
  // Borders may lie beyond the member's ends: length 3 with one at -0.5 shows y from -0.75 to
  // 3.25.
  double lo = 0, hi = canvas_.GetLength();
  for (const auto& m : model.borders) lo = std::min(lo, m.position), hi = std::max(hi, m.position);
  canvas_.SetViewExtents({-leftWidth_ - 0.25, lo - 0.25}, {rightWidth_ + 0.5, hi + 0.25});
  return true;
}

// ---- commands ------------------------------------------------------------------------------------

void CPoleInfoEditDlg::BuildPanelFigure(double length) {
  for (const auto& [x, y] : {std::pair{-leftWidth_, 0.0}, {rightWidth_, 0.0}, {-leftWidth_, length}, {rightWidth_, length}}) {
    auto* line = new CGOuterBoardLine({x, y}, {0, y});
    line->look.width = 2;
    canvas_.Bind(line);
  }
  AddEdgesAndAxis(-leftWidth_, rightWidth_, length);
  GeBox spans;
  canvas_.UpdatePanelSpans(spans);
  canvas_.SetViewExtents({-leftWidth_ - 0.25, -0.25}, {rightWidth_ + 0.5, length + 0.25});
}

void CPoleInfoEditDlg::SetUniform() {
  canvas_.SetConcentrated(false);
  canvas_.ZoomAll();
}

void CPoleInfoEditDlg::SetConcentrated() {
  // A second build would bind another set of lines over those already there.
  if (canvas_.IsConcentrated()) return;
  canvas_.SetConcentrated(true);
  BuildPanelFigure(Length());
  canvas_.ZoomAll();
}

// Segments {1500, 2000} in mm give nodes at y = 0, 1.5 and 3.5 m and two elements. An empty list
// gives no element and one node, which takes the foot's support because k == 0 is tested first.
void CPoleInfoEditDlg::SetSegments(const std::vector<double>& segmentsMm) {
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
  // Clear took the panel figure away, so the flag must drop too; otherwise SetConcentrated would
  // return early without rebuilding it.
  canvas_.SetConcentrated(false);
  canvas_.SetViewExtents({-leftWidth_ - 0.25, -0.25}, {rightWidth_ + 0.5, total * 0.001 + 0.25});
  canvas_.ZoomAll();
}

// ---- OK --------------------------------------------------------------------------------------------

CXPoleDataIOInfo CPoleInfoEditDlg::Compose() const { return SaveMullionModel(canvas_); }

void CPoleInfoEditDlg::Saved(const CXPoleDataIOInfo& model) {
  // The longest run of elements between axial sliding joints, following the chain from the foot:
  // a work array of node pairs (the start and end node indices and the end condition of each
  // element), ordered along the member.
  struct XBeamNodePair {
    int start, end, kind;
  };
  std::vector<XBeamNodePair> chain;
  for (const auto& e : model.elements) chain.push_back({e.start, e.end, e.kind});
  // A model whose elements close a loop would move its records for ever: the moves are bounded.
  std::size_t moves = 0;
  // While a later element ends where element j starts, j moves directly behind it, and whatever
  // slid into place j is examined next: (1,2),(0,1) becomes (0,1),(1,2).
  for (std::size_t j = 0; j < chain.size();) {
    std::size_t k = j + 1;
    while (k < chain.size() && chain[k].end != chain[j].start) ++k;
    if (k < chain.size() && ++moves <= chain.size() * chain.size()) {
      const XBeamNodePair moved = chain[j];
      chain.erase(chain.begin() + static_cast<long>(j));
      // After the erase the element found sits at k - 1, so k is the place right behind it.
      chain.insert(chain.begin() + static_cast<long>(k), moved);
    } else {
      ++j;
    }
  }
  double run = 0, longest = 0;
  for (const XBeamNodePair& p : chain) {
    const double d = model.nodes[p.end].y - model.nodes[p.start].y;
    // Kind 5 starts a new run with its own element; kind 6 ends the run after its element. Lengths
    // 3, 4 (kind 5) and 2 (kind 6) give runs of 3 and 6.
    if (p.kind == 5) longest = std::max(longest, run), run = d;
    else if (p.kind == 6) longest = std::max(longest, run + d), run = 0;
    else run += d;
  }
  calcLength_ = std::max(longest, run);
}

// Unchanged text returns false and leaves the pole's length alone too.
bool CPoleInfoEditDlg::ApplyTo(QUNPole& pole) const {
  QUNPoleDivInfo model(pole.GetPoleDivInfo());
  if (model.GetContext() == text_) return false;
  model.SetContext(text_);
  pole.SetPoleDivInfo(model);
  pole.SetLength(calcLength_);
  return true;
}
