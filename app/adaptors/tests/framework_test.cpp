// Registration, the icon lookup, the shared text and number rules and the report pairing.
#include "AdaptorTestKit.h"

#include "KernelTestKit.h"

#include <calccore/QUNEnvelopeItems.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNMembers.h>
#include <pylexada/IconList.h>

#include <fstream>
#include <map>
#include <set>

using namespace pylex::adaptors;

TEST(AdaptorFramework, RegistersInTheProgramsOrderOnce) {
  RegisterAdaptors();
  RegisterAdaptors();
  // The program's 23 with their icons (one icon serves several: 179 three times, 256 twice), then
  // the expansion gap, the setting block and the sound insulation, which have no icons of their own.
  const std::vector<std::pair<std::string, int>> expected{
      {"CWContextAdaptor", 156},       {"CWBaseStructAdaptor", 154},    {"CWCheckPointAdaptor", 157},
      {"CProjectInfoAdaptor", 242},    {"CGlassInfoAdaptor", 173},      {"CStandPoleInfoAdaptor", 174},
      {"CMConnectorAdaptor", 176},     {"CEmArchorAreaAdaptor", 179},   {"CFixedBlockInfoAdaptor", 241},
      {"CBeamInfoAdaptor", 175},       {"CSubConnectorAdaptor", 177},   {"CWallKValueAdaptor", 276},
      {"CBoltAnchorAdaptor", 270},     {"CLoadInfoAdaptor", 300},       {"CStabFactorInfoAdaptor", 306},
      {"CWaterSealInfoAdaptor", 312},  {"CTroughEmbededAdaptor", 313},  {"CChemicalBoltAdaptor", 316},
      {"CExpandAnchorBoltAdaptor", 179}, {"CChmAnchorBoltAdaptor", 179}, {"CWeldingNMVAdaptor", 256},
      {"CLinkPoleAdaptor", 337},       {"CLinkPoleWeldAdaptor", 256},   {"CRetractileGapAdaptor", 0},
      {"CHoldingBlockAdaptor", 0},     {"CAntiNoiseAdaptor", 0}};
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

// The list hands the selected object over through IsAdaptor: an object of another class is
// refused and the adaptor keeps showing the one it had.
TEST(AdaptorFramework, IsAdaptorTakesOnlyObjectsOfItsKernelClass) {
  RegisterAdaptors();
  QUNPole pole;
  QUNGlass glass;
  CStandPoleInfoAdaptor adaptor;
  EXPECT_EQ(adaptor.IsAdaptor(&pole), 1);
  EXPECT_EQ(adaptor.GetObject(), &pole);
  EXPECT_EQ(adaptor.IsAdaptor(&glass), 0);
  EXPECT_EQ(adaptor.GetObject(), &pole);
  EXPECT_EQ(adaptor.IsAdaptor(nullptr), 0);
  EXPECT_EQ(adaptor.GetObject(), &pole);

  // The list finds the class's own record, creates the adaptor through it and gives it the pole.
  RecordingList list;
  EXPECT_EQ(CStandPoleInfoAdaptor::Desc(), QUNAdaRC::Find(QUNPole::Desc()));
  QUNInfoAdaptor* current = list.GetInfoAdaptor(&pole);
  ASSERT_NE(CStandPoleInfoAdaptor::Cast(current), nullptr);
  EXPECT_EQ(current->GetObject(), &pole);
  EXPECT_EQ(CGlassInfoAdaptor::Cast(current), nullptr);
  EXPECT_EQ(CStandPoleInfoAdaptor::Cast(nullptr), nullptr);
  EXPECT_EQ(CStandPoleInfoAdaptor::CreateObject(nullptr), nullptr);
  EXPECT_NE(CStandPoleInfoAdaptor::Cast(CStandPoleInfoAdaptor::CreateObject(&list).get()), nullptr);
}

TEST(AdaptorFramework, IconOfTheNearestRegisteredClass) {
  RegisterAdaptors();
  QUNWallContext project("工程");
  EXPECT_EQ(FindIcon(&project), 156);
  EXPECT_EQ(FindIcon(nullptr), 0);
  QUNSchemaCalcInfo unregistered;
  EXPECT_EQ(FindIcon(&unregistered), 0);
}

// A loader as the toolkit's: appends one image per call; the module's files are the icons it has.
struct IconLoader {
  std::set<std::pair<std::string, int>> files;
  std::vector<std::pair<std::string, int>> appended;
  int operator()(const AdaptorInfo& info) {
    if (!files.count({info.module, info.iconId})) return -1;
    appended.emplace_back(info.module, info.iconId);
    return static_cast<int>(appended.size()) - 1;
  }
};

TEST(AdaptorIconList, ImagesFollowTheClassChain) {
  const std::vector<AdaptorInfo> registrations{
      {"CWContextAdaptor", QUNWallContext::Desc(), "(工程名称)", 156},
      {"CPoleBaseAdaptor", QUNPoleBase::Desc(), "立柱", 174},
      {"CRetractileGapAdaptor", QUNRetractileGap::Desc(), "伸缩缝信息", 0},
      {"CGlassInfoAdaptor", QUNGlass::Desc(), "玻璃信息", 173, ""},
      {"CBeamInfoAdaptor", QUNBeamInfo::Desc(), "横梁信息", 175},  // its module lacks the icon
      {"Seamplug", QUNMidGlassGlue::Desc(), "结构胶信息", 178, "Seamplug"},
  };
  IconLoader loader{{{kProgramModule, 156}, {kProgramModule, 174}, {kProgramModule, 173}, {"Seamplug", 178}}, {}};
  AdaptorIconList icons;
  EXPECT_EQ(icons.FindImage(nullptr), -1);
  icons.Build(std::ref(loader), registrations);
  ASSERT_TRUE(icons.IsBuilt());
  // Neither the gap (icon id 0) nor the glass (no module) was loaded; the beam's icon is missing.
  EXPECT_EQ(loader.appended, (std::vector<std::pair<std::string, int>>{
                                 {kProgramModule, 156}, {kProgramModule, 174}, {"Seamplug", 178}}));

  QUNWallContext project("工程");
  QUNPole pole;  // registered through its base class only
  QUNMidGlassGlue glue;
  QUNRetractileGap gap;
  QUNGlass glass;
  QUNBeamInfo beam;
  QUNSchemaCalcInfo unrelated;
  // Objects of no class with an image get none: image 0 is the project's.
  const std::map<const CbObject*, int> expected{{&project, 0}, {&pole, 1}, {&glue, 2}, {&gap, -1},
                                                {&glass, -1},  {&beam, -1}, {&unrelated, -1}};
  for (const auto& [object, image] : expected) EXPECT_EQ(icons.FindImage(object), image) << object->IsA()->GetClassName();
  EXPECT_EQ(icons.ImageOf(QUNPole::Desc()), -1);
  EXPECT_EQ(icons.ImageOf(QUNRetractileGap::Desc()), -1);

  // Built once: a second call asks for nothing and keeps every index.
  icons.Build(std::ref(loader), {{"CGlassInfoAdaptor", QUNGlass::Desc(), "玻璃信息", 173}});
  EXPECT_EQ(loader.appended.size(), 3u);
  EXPECT_EQ(icons.FindImage(&glue), 2);
  EXPECT_EQ(icons.ImageOf(QUNGlass::Desc()), -1);

  icons.Clear();
  EXPECT_FALSE(icons.IsBuilt());
  EXPECT_EQ(icons.FindImage(&pole), -1);
  EXPECT_EQ(icons.ImageOf(QUNPoleBase::Desc()), -1);
}

// Each icon of the program's registrations is shipped, as a 16 x 16 picture; so is the plug-in's.
TEST(AdaptorIconList, EveryRegisteredIconIsShipped) {
  RegisterAdaptors();
  const std::filesystem::path data = std::filesystem::path(LUMORA_SOURCE_DIR) / "data";
  std::vector<AdaptorInfo> icons;
  for (const AdaptorInfo& info : RegisteredAdaptors())
    if (info.iconId && info.module == kProgramModule) icons.push_back(info);
  EXPECT_GE(icons.size(), 20u);
  icons.push_back({"Seamplug", QUNMidGlassGlue::Desc(), "结构胶信息", 178, "Seamplug"});
  for (const AdaptorInfo& info : icons) {
    std::ifstream in(IconFile(data, info), std::ios::binary);
    ASSERT_TRUE(in) << info.className << ": no icon " << IconFile(data, info);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG") << info.className;
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 16) << info.className;
    EXPECT_EQ(be32(20), 16) << info.className;
  }
  // The program's registrations give the loader exactly those icons, each class its own image.
  IconLoader loader;
  for (const AdaptorInfo& info : icons) loader.files.insert({info.module, info.iconId});
  AdaptorIconList list;
  list.Build(std::ref(loader));
  for (const AdaptorInfo& info : RegisteredAdaptors()) {
    if (info.module != kProgramModule) continue;
    EXPECT_EQ(list.ImageOf(info.kernelClass) >= 0, info.iconId != 0) << info.className;
  }
}

// A name typed with the ideographic space of a Chinese input method is kept without it; a name
// of blanks alone is refused.
TEST(AdaptorFramework, NamesAreTrimmedOfAsciiAndIdeographicBlanks) {
  struct Case {
    std::string in, out;
    bool valid;
  } cases[] = {{"  名称 ", "名称", true},
               {"\t\n", "\t\n", false},
               {"\xE3\x80\x80甲 乙\xE3\x80\x80", "甲 乙", true},
               {"\xE3\x80\x80", "\xE3\x80\x80", false},
               {"a", "a", true}};
  for (const auto& c : cases) {
    CQUNPProp item(CQUNPProp::kText, "名称", c.in, "", 0);
    EXPECT_EQ(ValidateName(item), c.valid) << c.in;
    EXPECT_EQ(item.GetValueText(), c.out) << c.in;
  }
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
