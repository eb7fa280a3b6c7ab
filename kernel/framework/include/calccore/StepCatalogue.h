#pragma once
// The vocabulary between the calculation steps and the template table: for every step class its
// family, calc type and the template symbol it chooses in each situation. The symbol tables are
// irregular on purpose (they follow the rows the template database holds), so they are kept as
// data, not derived from a rule.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calccore {

struct StepFamilyInfo {
  const char* family;         // family base class, e.g. "QUNCalc_PoleBase"
  const char* calcTypeEnum;   // e.g. "EN_POLE_CALCTYPE"
  int maxCalCount;            // fixed count the family reports
  int storedFromVersion;      // lowest object-format version whose stream holds the calc type; -1 never
  const char* owner;          // design object that creates the steps
};

struct StepClassInfo {
  const char* className;      // e.g. "QUNCalc_PoleStrength"
  const char* family;         // "" for a step without a family base
  int calcType;
  int boltLinkKind;           // bolt-group steps: 1 JL_N, 2 JL_NM, 3 LL_N, 4 LL_NM, 5 NMV; 0 none
};

// The state a step reads when it builds its symbol. The owners' fields are reduced to the
// conditions the tables test; each step class fills the ones it reads.
struct StepSituation {
  bool bookOutput = false;          // a calculation book or printed report is being written
  int checkIndex = 0;               // the check point's calculation index (> 0: brief variants)
  bool code2006 = false;            // the project's load-code year is 2006
  bool feMode = false;              // member in finite-element mode
  bool compositeSection = false;    // member with a superposed or composite section
  bool twoSidesSupported = false;   // glass pane supported on two opposite edges
  bool threeLayer = false;          // glass build-up of three layers
  bool insulatingProfile = false;   // insulation item whose profile is an insulating profile
  bool anchorFixedMode1 = false;    // embedded plate in face embedding
};

enum class StepCase {
  Always,
  FormulaSingle,
  FormulaComposite,
  FeSingle,
  FeComposite,
  FourEdges,
  FourEdgesThreeLayer,
  TwoSides,
  TwoSidesThreeLayer,
  InsulatingProfile,
  Code2006,
  AnchorFixedMode1,
};

struct StepSymbolRow {
  const char* className;
  StepCase when;
  // normal, book output, check index > 0, book output with check index > 0;
  // an empty symbol means the step loads no template in that situation.
  const char* symbols[4];
};

const std::vector<StepFamilyInfo>& StepFamilies();
const std::vector<StepClassInfo>& StepClasses();
const StepFamilyInfo* FindStepFamily(std::string_view family);
const StepClassInfo* FindStepClass(std::string_view className);

// The template symbol the step class chooses in the situation; nullopt when it loads no template
// (the project-description steps while the check index is above 0) or the class is unknown.
std::optional<std::string> StepSymbol(std::string_view className, const StepSituation& situation);

}  // namespace calccore
