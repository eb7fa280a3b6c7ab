/*
 * Puts a transom's model text on its canvas, switches that canvas between uniform and concentrated
 * load, and writes the text back to the beam. The canvas objects are the working state: LoadModel
 * fills them from text_ and Compose turns them into a model again. ApplyTo compares and writes
 * text_, not the canvas, so an edit reaches the beam only once text_ holds it.
 */
#include "pylexedit/BeamEditor.h"

#include "pylexedit/MullionModel.h"

#include <calccore/QUNMemberModels.h>
#include <calccore/QUNMembers.h>

#include <algorithm>
#include <utility>

CBeamPropList::CBeamPropList(CDlg_BeamInfoEdit& dialog) : CMemberPropList(dialog) {}

CDlg_BeamInfoEdit::CDlg_BeamInfoEdit(std::string text) : CMemberCanvasEditor(transom_, std::move(text)) {}

CDlg_BeamInfoEdit::CDlg_BeamInfoEdit(const QUNWinBeamDivInfo& model) : CDlg_BeamInfoEdit(model.GetContext()) {}

const std::vector<std::string>& CDlg_BeamInfoEdit::LoadTypeNames() {
  static const std::vector<std::string> names{"均布", "集中力"};
  return names;
}

// By index: the vertical load (force-list flag 1) first, as a new load is vertical.
const std::vector<std::string>& CDlg_BeamInfoEdit::DirectionNames() {
  static const std::vector<std::string> names{"竖向", "水平（垂直于幕墙面）"};
  return names;
}

bool CDlg_BeamInfoEdit::LoadModel() {
  CXPoleDataIOInfo model;
  if (!model.ReadData(text_)) {
    // A rejected text leaves an empty canvas of length 0, not the previous member.
    transom_.Clear();
    transom_.SetLength(0);
    return false;
  }
  LoadTransomModel(transom_, model, down_, up_);
  double lo = 0, hi = Length();
  // Border positions below 0 or beyond the length widen the range, so they stay inside the view.
  for (const auto& m : model.borders) lo = std::min(lo, m.position), hi = std::max(hi, m.position);
  transom_.SetViewExtents({lo - 0.25, -down_ - 0.25}, {hi + 0.25, up_ + 0.25});
  return true;
}

void CDlg_BeamInfoEdit::SetLoadType(int type) {
  if (type != kUniform && type != kConcentrated) return;
  if (type == kUniform) {
    transom_.SetLoadType(kUniform);
    for (auto it = transom_.Objects().begin(); it != transom_.Objects().end();) {
      // The iterator moves on before Remove, because erasing a map entry invalidates an iterator
      // standing on it.
      const long id = it++->first;
      if (CGeForce::Cast(transom_.Find(id))) transom_.Remove(id);
    }
    // The current object may have been one of the loads just removed.
    if (!transom_.Find(current_)) current_ = 0;
    transom_.ZoomAll();
    return;
  }
  // Building the figure a second time would double the outer lines.
  if (GetLoadType() == kConcentrated) return;
  transom_.SetSymmetric(true);
  transom_.SetLoadType(kConcentrated);
  const double L = Length();
  // In the order the model generators write them: upper (flag 1) before lower, left end first.
  for (const double x : {0.0, L})
    for (const double edge : {up_, -down_}) {
      auto* line = new CGOuterBoardLine({x, edge}, {x, 0});
      line->look.width = 2;
      transom_.Bind(line);
    }
  AddEdgesAndAxis(-down_, up_, L);
  GeBox spans;
  transom_.UpdatePanelSpans(spans);
  transom_.SetViewExtents({-0.25, -down_ - 0.25}, {L + 0.25, up_ + 0.5});
  transom_.ZoomAll();
}

void CDlg_BeamInfoEdit::BeginAddLoad() {
  if (CanAddLoad()) transom_.BeginAddLoad(true);
}

CXPoleDataIOInfo CDlg_BeamInfoEdit::Compose() const { return SaveTransomModel(transom_); }

// Index 0 is the vertical load although its flag is 1; -1 marks a load that is no CTransomLoad.
int CDlg_BeamInfoEdit::LoadDirectionIndex(const CGeForce& load) const {
  const auto* l = CTransomLoad::Cast(&load);
  return l ? (l->GetFlag() == CTransomLoad::kVertical ? 0 : 1) : -1;
}

void CDlg_BeamInfoEdit::SetLoadDirection(CGeForce& load, int index) {
  if (auto* l = CTransomLoad::Cast(&load)) l->SetFlag(index == 0 ? CTransomLoad::kVertical : CTransomLoad::kHorizontal);
}

bool CDlg_BeamInfoEdit::ApplyTo(QUNBeamInfo& beam) const {
  QUNWinBeamDivInfo model(beam.GetBeamDivInfo());
  if (model.GetContext() == text_) return false;
  model.SetContext(text_);
  beam.SetBeamDivInfo(model);
  return true;
}
