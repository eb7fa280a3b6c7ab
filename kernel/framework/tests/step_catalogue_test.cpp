/*
 * Pins the step catalogue: which template symbol StepSymbol picks for a calculation step in a
 * given StepSituation, and what the family and class tables hold. Small builders fill a situation
 * field by field, starting from its defaults. Two tests sweep the whole class table for general
 * rules, and a table of hand-written cases covers symbols that those rules can't predict. The
 * remaining tests cover steps that give no symbol and single table entries. Symbols are compared
 * as exact strings, so renaming one in the catalogue must be matched here.
 */
#include "calccore/StepCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using calccore::StepSituation;
using calccore::StepSymbol;

namespace {

// The default index of 0 asks for the full form; a nonzero index is what lets a symbol end in
// "JD".
StepSituation Book(bool book, int index = 0) {
  StepSituation s;
  s.bookOutput = book;
  s.checkIndex = index;
  return s;
}

struct SymbolCase {
  const char* step;
  StepSituation situation;
  const char* expected;
};

// The three flags are positional bools, so their order matters: Member(true, false, true, 2) is
// finite-element mode, not composite, book output, index 2, and for QUNCalc_PolePreCalc must give
// MG_FEPOLEPRECALCJD.
StepSituation Member(bool fe, bool composite, bool book, int index = 0) {
  StepSituation s = Book(book, index);
  s.feMode = fe;
  s.compositeSection = composite;
  return s;
}

StepSituation Glass(bool twoSides, bool threeLayer, bool book, int index) {
  StepSituation s = Book(book, index);
  s.twoSidesSupported = twoSides;
  s.threeLayer = threeLayer;
  return s;
}

}  // namespace

TEST(StepCatalogue, CountsOfFamiliesAndClasses) {
  EXPECT_EQ(calccore::StepFamilies().size(), 29u);
  EXPECT_EQ(calccore::StepClasses().size(), 119u);
  std::set<std::string> names;
  for (const auto& c : calccore::StepClasses()) {
    // The set drops duplicates, so its final size of 119 proves that no class name occurs twice.
    names.insert(c.className);
    // Every step can produce a symbol in the plain situation.
    EXPECT_TRUE(StepSymbol(c.className, StepSituation{}).has_value()) << c.className;
    // An empty family string marks a class that belongs to no family, as QUNCalc_ConnectorOfPole
    // does; any other name must resolve.
    if (*c.family) {
      EXPECT_NE(calccore::FindStepFamily(c.family), nullptr) << c.family;
    }
  }
  EXPECT_EQ(names.size(), 119u);
}

TEST(StepCatalogue, NoBriefSymbolWhileTheIndexIsZero) {
  for (const auto& c : calccore::StepClasses()) {
    for (bool book : {false, true}) {
      auto sym = StepSymbol(c.className, Book(book));
      ASSERT_TRUE(sym.has_value()) << c.className;
      // The length test comes first because size() - 2 is unsigned and would wrap for a shorter
      // symbol, making substr throw.
      EXPECT_FALSE(sym->size() >= 2 && sym->substr(sym->size() - 2) == "JD") << c.className << " " << *sym;
    }
  }
}

TEST(StepCatalogue, IrregularSymbols) {
  StepSituation code2006;
  code2006.code2006 = true;
  StepSituation code2006Book = code2006;
  code2006Book.bookOutput = true;
  StepSituation insulating;
  insulating.insulatingProfile = true;
  insulating.bookOutput = true;
  StepSituation plateFace;
  plateFace.anchorFixedMode1 = true;
  // Copied after anchorFixedMode1 is set, so this situation carries that flag as well as book
  // output and the index.
  StepSituation plateFaceBriefBook = plateFace;
  plateFaceBriefBook.bookOutput = true;
  plateFaceBriefBook.checkIndex = 1;

  // Prefix and suffix are decided per step, not by one rule: with book output and index 1,
  // QUNCalc_BeamShearforce gives both "MG_" and "JD", QUNCalc_BeamStrength only "MG_", and
  // QUNCalc_GlassArea only "JD".
  const SymbolCase cases[] = {
      // Transoms: formula mode always checks the width-thickness ratio.
      {"QUNCalc_BeamCheck", Member(false, true, true), "BEAM_WTRATIO"},
      {"QUNCalc_BeamCheck", Member(true, false, false, 1), "BEAMCHECKTABLEJD"},
      {"QUNCalc_BeamHardness", Member(true, true, false), "BEAMHARDNESSTABLE"},
      {"QUNCalc_BeamShearforce", Member(true, true, true), "BEAMSHEARFORCETABLECOMP"},
      {"QUNCalc_BeamShearforce", Member(false, false, true, 1), "MG_BEAMSHEARFORCEJD"},
      {"QUNCalc_BeamStrength", Member(false, false, true, 1), "MG_BEAMSTRENGTH"},
      // Mullions.
      {"QUNCalc_PoleSelProfile", Member(false, false, true), "POLESELPROFILE"},
      {"QUNCalc_PoleSelProfile", Member(false, true, true), "MG_POLEDHSELPROFILE"},
      {"QUNCalc_PoleStrength", Member(false, true, false), "POLESTRENGTH"},
      {"QUNCalc_PoleStrength", Member(true, true, false), "POLEDHSTRENGTH"},
      {"QUNCalc_PolePreCalc", Member(true, false, true, 2), "MG_FEPOLEPRECALCJD"},
      // Glass.
      {"QUNCalc_GlassStrength", Glass(true, false, false, 1), "WSTRENGTHTWOSIDEXZ"},
      {"QUNCalc_GlassStrength", Glass(true, true, false, 0), "WSTRENGTHTWOSIDETHREELAYER"},
      {"QUNCalc_GlassDisp", Glass(false, true, true, 1), "MG_WDISPLACEMENTTHRLAYERJD"},
      {"QUNCalc_GlassArea", Glass(false, false, true, 1), "WAREAJD"},
      // Insulation profile, loads, project description.
      {"QUNCalc_InsulationProfilePropTotal", Book(true), "INSUPROP_TOTAL1"},
      {"QUNCalc_InsulationProfilePropTotal", insulating, "MG_INSUPROP_TOTAL"},
      {"QUNCalc_LoadWinStand", code2006, "LOAD_WINDSTANDCALC2006"},
      {"QUNCalc_LoadWinStand", code2006Book, "MG_LOAD_WINDSTANDCALC2006"},
      {"QUNCalc_LoadWinDesign", code2006Book, "LOAD_WINDDESIGNCALC"},
      {"QUNCalc_ProjectDescFormula", code2006Book, "MG_PROJECTDESCFORMULA2006"},
      {"QUNCalc_RetractileGap", Book(true, 1), "PGAPCALCJD"},
      // Connections and anchorage.
      {"QUNCalc_AnchorArea", plateFace, "ANCHORAREAY"},
      {"QUNCalc_AnchorArea", Book(true, 1), "MG_ANCHORAREALJD"},
      {"QUNCalc_AnchorArea", plateFaceBriefBook, "MG_ANCHORAREAYJD"},
      {"QUNCalc_AnchorLoad", Book(true), "ANCHORLOAD"},
      {"QUNCalc_FixedBlockInfo", Book(true, 1), "MG_FIXEDBLOCKINFO"},
      {"QUNCalc_FixedBlockInfo", Book(false, 1), "FIXEDBLOCKINFOJD"},
      {"QUNCalc_ChemBoltDesc", Book(true), "CHEMBOLT_DESC"},
      {"QUNCalc_ChmABoltDesc", Book(true), "CHMBOLT_DESC"},
      {"QUNCalc_ExpaBoltDesc", Book(true), "EXPABOLT_DESC"},
      {"QUNCalc_TrEmbDesc", Book(true), "TROEMB_FORCEDESC"},
      {"QUNCalc_TrEmbBoltStrength", Book(true), "MG_TROEMB_BOLTSTRENGTH"},
      {"QUNCalc_BoltLink_DbNMV1", Book(true, 1), "MG_BLTLNK_DBLNMV1"},
      {"QUNCalc_InsulationProfilePropUp", Book(true), "INSUPROP_UP"},
  };
  for (const auto& c : cases) {
    auto sym = StepSymbol(c.step, c.situation);
    // Stops the test at the first step without a symbol, since the next line dereferences the
    // optional; a wrong symbol only records a failure and the loop goes on.
    ASSERT_TRUE(sym.has_value()) << c.step;
    EXPECT_EQ(*sym, c.expected) << c.step;
  }
}

// Index 1 is what empties these steps: with index 0, QUNCalc_ProjectDescFormula does give a symbol
// in the cases above.
TEST(StepCatalogue, ProjectDescriptionLoadsNothingInBriefMode) {
  for (const char* step : {"QUNCalc_ProjectDescOthers", "QUNCalc_ProjectDescAccord", "QUNCalc_ProjectDescFormula"})
    for (bool book : {false, true}) EXPECT_FALSE(StepSymbol(step, Book(book, 1)).has_value()) << step;
  // An unknown step name gives the same empty result, so callers can't tell it from a step that
  // loads nothing.
  EXPECT_FALSE(StepSymbol("QUNCalc_NoSuchStep", StepSituation{}).has_value());
}

TEST(StepCatalogue, FamiliesAndBoltKinds) {
  const auto* chem = calccore::FindStepFamily("QUNCalc_ChemBoltBase");
  ASSERT_NE(chem, nullptr);
  EXPECT_EQ(chem->storedFromVersion, -1);
  EXPECT_EQ(chem->maxCalCount, 7);
  EXPECT_EQ(calccore::FindStepFamily("QUNCalc_GlassBase")->maxCalCount, 8);
  EXPECT_EQ(calccore::FindStepFamily("QUNCalc_PoleBase")->storedFromVersion, 111);
  EXPECT_EQ(calccore::FindStepClass("QUNCalc_BoltLink_JLN1")->boltLinkKind, 1);
  EXPECT_EQ(calccore::FindStepClass("QUNCalc_BoltLink_JLN1")->calcType, 5);
  // Shares the BoltLink prefix with QUNCalc_BoltLink_JLN1 yet has kind 0, so the kind can't be
  // read off the prefix.
  EXPECT_EQ(calccore::FindStepClass("QUNCalc_BoltLink_DbNMVP")->boltLinkKind, 0);
  EXPECT_EQ(calccore::FindStepClass("QUNCalc_GlassDisp")->calcType, 5);
  // The family is an empty string rather than null, which the first-character test in the counting
  // loop relies on.
  EXPECT_STREQ(calccore::FindStepClass("QUNCalc_ConnectorOfPole")->family, "");
}
