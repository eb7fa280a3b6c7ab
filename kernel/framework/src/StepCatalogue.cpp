/*
 * Answers look-ups in the step tables that the included data file defines: families and classes by
 * name, and the symbol of a step class for a given situation. One index, built on first use and
 * constant afterwards, serves every query. StepSymbol walks the rows of a class, lets Holds test
 * each row's condition, and picks one of four texts from the row chosen.
 */
#include "calccore/StepCatalogue.h"

#include <string_view>
#include <unordered_map>
#include <utility>

namespace calccore {
namespace {

#include "StepCatalogueData.inc"

// The formula and FE cases split on feMode and compositeSection, the edge cases on
// twoSidesSupported and threeLayer. The groups are independent, so rows from several groups can
// hold for one situation.
bool Holds(StepCase c, const StepSituation& s) {
  switch (c) {
    case StepCase::Always: return true;
    case StepCase::FormulaSingle: return !s.feMode && !s.compositeSection;
    case StepCase::FormulaComposite: return !s.feMode && s.compositeSection;
    case StepCase::FeSingle: return s.feMode && !s.compositeSection;
    case StepCase::FeComposite: return s.feMode && s.compositeSection;
    case StepCase::FourEdges: return !s.twoSidesSupported && !s.threeLayer;
    case StepCase::FourEdgesThreeLayer: return !s.twoSidesSupported && s.threeLayer;
    case StepCase::TwoSides: return s.twoSidesSupported && !s.threeLayer;
    case StepCase::TwoSidesThreeLayer: return s.twoSidesSupported && s.threeLayer;
    case StepCase::InsulatingProfile: return s.insulatingProfile;
    case StepCase::Code2006: return s.code2006;
    case StepCase::AnchorFixedMode1: return s.anchorFixedMode1;
  }
  return false;
}

struct Index {
  std::unordered_map<std::string_view, const StepFamilyInfo*> families;
  std::unordered_map<std::string_view, const StepClassInfo*> classes;
  std::unordered_map<std::string_view, std::vector<const StepSymbolRow*>> rows;
  std::vector<StepFamilyInfo> familyList;
  std::vector<StepClassInfo> classList;
  Index() {
    familyList.assign(std::begin(kFamilies), std::end(kFamilies));
    classList.assign(std::begin(kSteps), std::end(kSteps));
    // emplace keeps the first entry of a repeated name, while the lists above keep both. The maps
    // store addresses of table entries, so the tables must outlive the index.
    for (const auto& f : kFamilies) families.emplace(f.family, &f);
    for (const auto& c : kSteps) classes.emplace(c.className, &c);
    // Appending preserves table order within a class, which StepSymbol relies on when it picks a
    // row.
    for (const auto& r : kRows) rows[r.className].push_back(&r);
  }
};

const Index& TheIndex() {
  static const Index index;
  return index;
}

}  // namespace

const std::vector<StepFamilyInfo>& StepFamilies() { return TheIndex().familyList; }
const std::vector<StepClassInfo>& StepClasses() { return TheIndex().classList; }

const StepFamilyInfo* FindStepFamily(std::string_view family) {
  const auto& m = TheIndex().families;
  auto it = m.find(family);
  return it == m.end() ? nullptr : it->second;
}

const StepClassInfo* FindStepClass(std::string_view className) {
  const auto& m = TheIndex().classes;
  auto it = m.find(className);
  return it == m.end() ? nullptr : it->second;
}

std::optional<std::string> StepSymbol(std::string_view className, const StepSituation& s) {
  const auto& m = TheIndex().rows;
  auto it = m.find(className);
  if (it == m.end()) return std::nullopt;
  // A general row comes first and the special cases after it, so the last row that holds wins.
  const StepSymbolRow* chosen = nullptr;
  for (const StepSymbolRow* r : it->second)
    if (Holds(r->when, s)) chosen = r;
  if (!chosen) return std::nullopt;
  // Bit 0 selects book output and bit 1 a positive check index: book output with checkIndex 3
  // gives column 3, and with checkIndex 0 column 1.
  const int column = (s.bookOutput ? 1 : 0) + (s.checkIndex > 0 ? 2 : 0);
  const char* symbol = chosen->symbols[column];
  // A blank text in the chosen row means no symbol; earlier rows that also held are not tried
  // again.
  if (symbol == nullptr || *symbol == '\0') return std::nullopt;
  return std::string(symbol);
}

}  // namespace calccore
