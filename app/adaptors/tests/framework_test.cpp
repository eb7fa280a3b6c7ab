// Registration, the icon lookup, the shared text and number rules and the report pairing.
#include "AdaptorTestKit.h"

#include "KernelTestKit.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNMembers.h>

using namespace pylex::adaptors;

TEST(AdaptorFramework, RegistersInTheProgramsOrderOnce) {
  RegisterAdaptors();
  RegisterAdaptors();
  // The program's 23 with their icons (one icon serves several: 179 three times, 256 twice), then
  // the expansion gap, which has no icon of its own.
  const std::vector<std::pair<std::string, int>> expected{
      {"CWContextAdaptor", 156},       {"CWBaseStructAdaptor", 154},    {"CWCheckPointAdaptor", 157},
      {"CProjectInfoAdaptor", 242},    {"CGlassInfoAdaptor", 173},      {"CStandPoleInfoAdaptor", 174},
      {"CMConnectorAdaptor", 176},     {"CEmArchorAreaAdaptor", 179},   {"CFixedBlockInfoAdaptor", 241},
      {"CBeamInfoAdaptor", 175},       {"CSubConnectorAdaptor", 177},   {"CWallKValueAdaptor", 276},
      {"CBoltAnchorAdaptor", 270},     {"CLoadInfoAdaptor", 300},       {"CStabFactorInfoAdaptor", 306},
      {"CWaterSealInfoAdaptor", 312},  {"CTroughEmbededAdaptor", 313},  {"CChemicalBoltAdaptor", 316},
      {"CExpandAnchorBoltAdaptor", 179}, {"CChmAnchorBoltAdaptor", 179}, {"CWeldingNMVAdaptor", 256},
      {"CLinkPoleAdaptor", 337},       {"CLinkPoleWeldAdaptor", 256},   {"CRetractileGapAdaptor", 0}};
  std::vector<std::pair<std::string, int>> registered;
  for (const auto& a : RegisteredAdaptors()) registered.emplace_back(a.className, a.iconId);
  EXPECT_EQ(registered, expected);
  // Each kernel class has its adaptor, whose title is the one registered.
  for (const auto& a : RegisteredAdaptors()) {
    const QUNAdaRC* record = QUNAdaRC::Find(a.kernelClass);
    ASSERT_NE(record, nullptr) << a.className;
    EXPECT_EQ(record->GetObjectClass(), a.kernelClass) << a.className;
    // The project, structure and check point put the object's name before their label.
    if (a.title.front() != '(') {
      EXPECT_EQ(record->CreateAdaptor()->GetDescription(), a.title) << a.className;
    }
  }
  EXPECT_NE(QUNAdaRC::Find(QUNRetractileGap::Desc()), nullptr) << "the expansion gap can be edited";
}

TEST(AdaptorFramework, IconOfTheNearestRegisteredClass) {
  RegisterAdaptors();
  QUNWallContext project("工程");
  EXPECT_EQ(FindIcon(&project), 156);
  EXPECT_EQ(FindIcon(nullptr), 0);
  QUNSchemaCalcInfo unregistered;
  EXPECT_EQ(FindIcon(&unregistered), 0);
}

TEST(AdaptorFramework, TrimTakesAsciiAndIdeographicBlanks) {
  struct Case {
    std::string in, out;
  } cases[] = {{"  名称 ", "名称"}, {"\t\n", ""}, {"\xE3\x80\x80甲 乙\xE3\x80\x80", "甲 乙"}, {"", ""}, {"a", "a"}};
  for (const auto& c : cases) EXPECT_EQ(Trim(c.in), c.out) << c.in;
}

TEST(AdaptorFramework, NumberRulesCompareTheValueAsTyped) {
  struct Case {
    double v;
    Rule rule;
    double bound;
    bool ok;
  } cases[] = {{0.5, Rule::kPositive, 0, true},     {0.0, Rule::kPositive, 0, false},
               {1e-9, Rule::kPositive, 0, true},    {0.0, Rule::kNonNegative, 0, true},
               {-0.5, Rule::kNonNegative, 0, false}, {-3, Rule::kNonZero, 0, true},
               {0.0, Rule::kNonZero, 0, false},     {79.5, Rule::kAtLeast, 80, false},
               {80, Rule::kAtLeast, 80, true},      {80.5, Rule::kAtLeast, 80, true}};
  for (const auto& c : cases) {
    CQUNPProp item("x", c.v, "", 1);
    EXPECT_EQ(ValidateNumber(item, c.rule, c.bound), c.ok) << c.v;
  }
}

TEST(AdaptorFramework, ResultPairsJoinAStepsLinesUnderItsCaption) {
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  for (auto [t, i] : std::vector<std::pair<std::string, int>>{{"1 标题", -1}, {"a", 0}, {"b", 1}, {"2 标题", -1}}) {
    texts.append(t);
    indices.append(i);
  }
  EXPECT_EQ(ResultPairs(texts, indices), (std::vector<std::string>{"1 标题", "ab", "2 标题", ""}));
}
