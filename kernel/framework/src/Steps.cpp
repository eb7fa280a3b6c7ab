#include "calccore/Steps.h"
#include "calccore/CastByClass.h"
#include "calccore/LibraryReads.h"

#include <sketchlib/XPlot.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <typeinfo>

#include "calccore/QUNWallCheck.h"
#include "calccore/QUNWallContext.h"

#define QUN_STEP(Class, Family, CalcType) QUN_IMPLEMENT_REGISTRATION(Class)
#include <calccore/StepList.inc>
#undef QUN_STEP
QUN_IMPLEMENT_REGISTRATION(QUNCalc_ConnectorOfPole)

namespace calccore {

namespace {
// What of a step's situation its object and check point tell, the same for all its steps.
struct OwnerSituation {
  StepSituation s;  // without bookOutput and feMode
  bool hasState = false;
  int calcMode = 0;
};

OwnerSituation OwnerSituationOf(const QUNResultGenerator& step) {
  OwnerSituation o;
  const QUNWallCheck* check = step.GetWallCheck();
  o.s.checkIndex = check ? check->GetCalcIndex() : 0;
  const QUNWallContext* project = check ? check->GetQUNWallContext() : nullptr;
  o.s.code2006 = project && project->GetLoadCodeYear() == 2006;
  const auto* owner = CastByClass<QUNStepOwnerState>(step.GetInfoBase());
  if (!owner) return o;
  o.hasState = true;
  o.calcMode = owner->GetCalcMode();
  o.s.compositeSection = owner->GetSecType() != 0;
  o.s.twoSidesSupported = owner->GetSupportSide() != 0;
  o.s.threeLayer = owner->GetGlassStructure() == 3;
  o.s.insulatingProfile = owner->IsInsulationItemWithInsulatingProfile();
  o.s.anchorFixedMode1 = owner->IsEmbeddedPlate() && owner->GetAnchorFixedMode() == 1;
  return o;
}

// Within an open solve pass (nothing a pass reads changes while it is open) an object's part is
// read once for all its steps: a listing solves an object's steps one after the other.
const OwnerSituation& KeptOwnerSituation(const QUNResultGenerator& step, OwnerSituation& read) {
  struct Kept {
    std::uint64_t pass = 0;
    const QUNInfoBase* owner = nullptr;
    OwnerSituation situation;
  };
  thread_local Kept kept;
  const std::uint64_t pass = QUNWallCheck::SolvePass::Open();
  const QUNInfoBase* owner = step.GetInfoBase();
  if (pass != 0 && kept.pass == pass && kept.owner == owner) return kept.situation;
  read = OwnerSituationOf(step);
  if (pass == 0) return read;
  kept = Kept{pass, owner, read};
  return kept.situation;
}
}  // namespace

StepSituation StepSituationOf(const QUNResultGenerator& step) {
  OwnerSituation read;
  const OwnerSituation& o = KeptOwnerSituation(step, read);
  StepSituation s = o.s;
  s.bookOutput = XPlot::g_bEmfOut;
  if (!o.hasState) return s;
  // Transoms count any mode but the formula mode as finite elements; mullions only mode 1.
  if (CastByClass<QUNCalc_BeamBase>(&step)) s.feMode = o.calcMode != 0;
  if (CastByClass<QUNCalc_PoleBase>(&step)) s.feMode = o.calcMode == 1;
  return s;
}

namespace {
// StepSymbol(className, s), kept by the name's address and what of the situation the catalogue
// reads: every check point of a book solves the same few dozen steps in the same few situations,
// and the catalogue never changes. What is kept is never let go (so a symbol handed out stays
// where it is); names beyond the bound are looked up each time.
const std::optional<std::string>& KeptStepSymbol(const char* className, const StepSituation& s,
                                                 std::optional<std::string>& looked, TemplateHint*& hint) {
  hint = nullptr;
  const std::uint32_t read = (s.bookOutput ? 1u : 0u) | (s.checkIndex > 0 ? 2u : 0u) | (s.code2006 ? 4u : 0u) |
                             (s.feMode ? 8u : 0u) | (s.compositeSection ? 16u : 0u) | (s.twoSidesSupported ? 32u : 0u) |
                             (s.threeLayer ? 64u : 0u) | (s.insulatingProfile ? 128u : 0u) |
                             (s.anchorFixedMode1 ? 256u : 0u);
  struct Kept {
    std::string name;  // the name as it was, should another text come to lie at its address
    std::optional<std::string> symbol;
    TemplateHint hint;  // the symbol's template, where the book's scope keeps it
  };
  struct KeyHash {
    std::size_t operator()(const std::pair<const char*, std::uint32_t>& k) const noexcept {
      return std::hash<const void*>{}(k.first) ^ (std::size_t{k.second} * 0x9E3779B97F4A7C15u);
    }
  };
  thread_local std::unordered_map<std::pair<const char*, std::uint32_t>, Kept, KeyHash> kept;
  const auto key = std::make_pair(className, read);
  if (const auto it = kept.find(key); it != kept.end() && it->second.name == className) {
    hint = &it->second.hint;
    return it->second.symbol;
  }
  looked = StepSymbol(className, s);
  if (kept.size() >= 4096 || kept.count(key)) return looked;
  Kept& k = kept.emplace(key, Kept{className, looked, {}}).first->second;
  hint = &k.hint;
  return k.symbol;
}
}  // namespace

int SolveCatalogueStep(QUNResultGenerator& step, const char* className) {
  std::optional<std::string> looked;
  TemplateHint* hint = nullptr;
  const std::optional<std::string>& symbol = KeptStepSymbol(className, StepSituationOf(step), looked, hint);
  // No template in this situation (the project description in brief books): the step keeps
  // its caption and lines as they were.
  if (!symbol) return 1;
  return step.DoMySolve(*symbol, hint);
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
