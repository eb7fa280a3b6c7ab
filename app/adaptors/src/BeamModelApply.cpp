/*
 * Stores an edited model text in a transom or pole, returning false and changing nothing when the
 * text is the same.
 */
#include "pylexada/BeamModelApply.h"

#include <calccore/QUNMemberModels.h>
#include <calccore/QUNMembers.h>

namespace pylex::adaptors {

bool ApplyBeamModel(QUNBeamInfo& beam, const std::string& text) {
  QUNWinBeamDivInfo model(beam.GetBeamDivInfo());
  if (model.GetContext() == text) return false;
  model.SetContext(text);
  beam.SetBeamDivInfo(model);
  return true;
}

bool ApplyPoleModel(QUNPole& pole, const std::string& text, double calcLength) {
  QUNPoleDivInfo model(pole.GetPoleDivInfo());
  if (model.GetContext() == text) return false;
  model.SetContext(text);
  pole.SetPoleDivInfo(model);
  // Reached only with a changed text: a new calcLength alone does not get to the pole.
  pole.SetLength(calcLength);
  return true;
}

}  // namespace pylex::adaptors
