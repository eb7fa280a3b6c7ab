#include "calccore/Steps.h"

#include <sketchlib/XPlot.h>

#include <array>
#include <cstddef>
#include <typeinfo>

#include "calccore/QUNWallCheck.h"
#include "calccore/QUNWallContext.h"

#define QUN_STEP(Class, Family, CalcType) QUN_IMPLEMENT_REGISTRATION(Class)
#include <calccore/StepList.inc>
#undef QUN_STEP
QUN_IMPLEMENT_REGISTRATION(QUNCalc_ConnectorOfPole)

namespace calccore {

namespace {
// dynamic_cast<const To*>(p), kept by the class of the object p points into: what the cast gives
// depends only on that class and on which base of it p is, and a book asks it for thousands of
// steps of a dozen classes, where each cast walks the class's bases again.
template <class To, class From>
const To* CastByClass(const From* p) {
  if (!p) return nullptr;
  struct Kept {
    const std::type_info* type = nullptr;
    std::ptrdiff_t from = 0;  // where p lies in its object
    std::ptrdiff_t to = 0;    // where the cast's result lies in it
    bool is = false;
  };
  thread_local std::array<Kept, 16> kept{};
  thread_local std::size_t next = 0;
  const char* whole = static_cast<const char*>(dynamic_cast<const void*>(p));
  const std::type_info* type = &typeid(*p);
  const std::ptrdiff_t from = reinterpret_cast<const char*>(p) - whole;
  for (const Kept& k : kept)
    if (k.type == type && k.from == from)
      return k.is ? reinterpret_cast<const To*>(whole + k.to) : nullptr;
  const To* cast = dynamic_cast<const To*>(p);
  const char* at = cast ? static_cast<const char*>(dynamic_cast<const void*>(cast)) : nullptr;
  // Only a result within the same object is kept (it always is for a class's own bases).
  if (!cast || at == whole)
    kept[next++ % kept.size()] =
        Kept{type, from, cast ? reinterpret_cast<const char*>(cast) - whole : 0, cast != nullptr};
  return cast;
}
}  // namespace

StepSituation StepSituationOf(const QUNResultGenerator& step) {
  StepSituation s;
  s.bookOutput = XPlot::g_bEmfOut;
  const QUNWallCheck* check = step.GetWallCheck();
  s.checkIndex = check ? check->GetCalcIndex() : 0;
  const QUNWallContext* project = check ? check->GetQUNWallContext() : nullptr;
  s.code2006 = project && project->GetLoadCodeYear() == 2006;
  const auto* owner = CastByClass<QUNStepOwnerState>(step.GetInfoBase());
  if (!owner) return s;
  // Transoms count any mode but the formula mode as finite elements; mullions only mode 1.
  if (CastByClass<QUNCalc_BeamBase>(&step)) s.feMode = owner->GetCalcMode() != 0;
  if (CastByClass<QUNCalc_PoleBase>(&step)) s.feMode = owner->GetCalcMode() == 1;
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

void SerializeCalcType(CbArchive& ar, int formatVersion, const char* family, std::int32_t& calcType) {
  const StepFamilyInfo* info = FindStepFamily(family);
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
