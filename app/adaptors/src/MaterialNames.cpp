// The choice lists of materials and grades: the kernel's named lists, which the field rows name
// as their sources too.
#include "pylexada/Adaptors.h"

#include <calccore/FieldPane.h>

namespace pylex::adaptors {

std::vector<std::string> ConcreteNames() { return calccore::ChoiceList(calccore::kConcreteList); }
std::vector<std::string> SteelNames() { return calccore::ChoiceList(calccore::kSteelList); }
std::vector<std::string> RebarNames() { return calccore::ChoiceList(calccore::kRebarList); }
std::vector<std::string> SlotMaterialNames() { return calccore::ChoiceList(calccore::kSectionMaterialList); }
std::vector<std::string> BoltNames() { return calccore::ChoiceList(calccore::kBoltList); }
std::vector<std::string> AnchorNames() { return calccore::ChoiceList(calccore::kAnchorList); }

}  // namespace pylex::adaptors
