#include "calccore/Steps.h"

#include <sketchlib/XPlot.h>

#include "calccore/QUNWallCheck.h"
#include "calccore/QUNWallContext.h"

#define QUN_STEP(Class, Family, CalcType) QUN_IMPLEMENT_REGISTRATION(Class)
#include <calccore/StepList.inc>
#undef QUN_STEP
QUN_IMPLEMENT_REGISTRATION(QUNCalc_ConnectorOfPole)

namespace calccore {

StepSituation StepSituationOf(const QUNResultGenerator& step) {
  StepSituation s;
  s.bookOutput = XPlot::g_bEmfOut;
  const QUNWallCheck* check = step.GetWallCheck();
  s.checkIndex = check ? check->GetCalcIndex() : 0;
  const QUNWallContext* project = check ? check->GetQUNWallContext() : nullptr;
  s.code2006 = project && project->GetLoadCodeYear() == 2006;
  const auto* owner = dynamic_cast<const QUNStepOwnerState*>(step.GetInfoBase());
  if (!owner) return s;
  // Transoms count any mode but the formula mode as finite elements; mullions only mode 1.
  if (dynamic_cast<const QUNCalc_BeamBase*>(&step)) s.feMode = owner->GetCalcMode() != 0;
  if (dynamic_cast<const QUNCalc_PoleBase*>(&step)) s.feMode = owner->GetCalcMode() == 1;
  s.compositeSection = owner->GetSecType() != 0;
  s.twoSidesSupported = owner->GetSupportSide() != 0;
  s.threeLayer = owner->GetGlassStructure() == 3;
  s.insulatingProfile = owner->IsInsulationItemWithInsulatingProfile();
  s.anchorFixedMode1 = owner->IsEmbeddedPlate() && owner->GetAnchorFixedMode() == 1;
  return s;
}

int SolveCatalogueStep(QUNResultGenerator& step, const char* className) {
  const std::optional<std::string> symbol = StepSymbol(className, StepSituationOf(step));
  // No template in this situation (the project description in brief books): the step keeps
  // its caption and lines as they were.
  if (!symbol) return 1;
  return step.DoMySolve(*symbol);
}

void SerializeCalcType(CbArchive& ar, int formatVersion, const StepFamilyInfo* info, std::int32_t& calcType) {
  if (!info || info->storedFromVersion < 0) return;
  if (SerialVersion(ar, formatVersion) >= info->storedFromVersion) Field(ar, calcType);
}

int FamilyMaxCalCount(const char* family) {
  const StepFamilyInfo* info = FindStepFamily(family);
  return info ? info->maxCalCount : 0;
}

}  // namespace calccore

int QUNCalc_PoleBase::IsCalc_PolePreCalc() const {
  return dynamic_cast<const QUNCalc_PolePreCalc*>(this) != nullptr ? 1 : 0;
}

int QUNCalc_BoltLinkBase::BoltKind() const {
  const CbClassRegistration* r = GetClassRegistration();
  const calccore::StepClassInfo* info = r ? calccore::FindStepClass(r->GetClassName()) : nullptr;
  return info ? info->boltLinkKind : 0;
}
