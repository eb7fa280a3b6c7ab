// The arched and sloped mullions: what they publish (new, per setter, the loads), their steps
// and profiles, their streams, and their result listing and verdicts.
#include "KernelTestKit.h"

#include <bowframe/ArchInfo.h>

#include <basekit/CXException.h>

#include <functional>

namespace {

using Statements = std::vector<std::string>;

class ArchObjects : public CheckPointFixture {};

TEST_F(ArchObjects, NewObjectsPublishTheirInputsThenTheirSectionAndNoLoads) {
  {
    // The log has to be open before the object is made, since the constructor itself publishes.
    StatementLog log;
    auto* arch = new QUNArchInfo(check);
    const Statements s = log.Of(check);
    ASSERT_GE(s.size(), 11u);
    // γ0 of a check point without a load object follows the inputs: 0 and 0, taken as 1.0.
    EXPECT_EQ(
        Statements(s.begin(), s.begin() + 11),
        (Statements{"ARCHCIRC_TYPE=0", "ARCHCIRC_LEFTW=1", "ARCHCIRC_RIGHTW=1", "ARCHCIRC_ANGLE=15",
                    "ARCHCIRC_PIECENUM=8", "ARCHCIRC_RADIUS=3", "ARCHCIRC_DRAWSIZE=130", "ARCHCIRC_IMPORTANTCOEF=0",
                    "ARCHCIRC_IMPORTANTLOAD=0", "ARCHCIRC_Area=10", "ARCHCIRC_PROID=0"}));
    // The section's description goes out as a quoted string, among the statements after the
    // inputs, so the test searches for it instead of fixing its position.
    EXPECT_NE(std::find(s.begin(), s.end(), "ARCHCIRC_PRODESC='未定义型材'"), s.end());
    // A new object already holds its loads, but LOADS is published only by SetLoads or
    // PreProcessInfo, so no statement may mention it here.
    for (const std::string& st : s) EXPECT_EQ(st.find("LOADS"), std::string::npos) << st;
    EXPECT_EQ(arch->GetDesc(), "圆弧拱计算");
    EXPECT_EQ(arch->GetCalcDesc(), "确定是否计算圆弧拱的相关强度");
  }
  const struct {
    // A factory, not a finished object: the constructor must run inside the loop, after that
    // round's log is open.
    std::function<QUNInfoBase*()> make;
    Statements inputs;
  } cases[] = {
      {[&] { return new QUNDualSlopeInfo(check); },
       {"DUALSLOPE_LEFTW=1", "DUALSLOPE_RIGHTW=1", "DUALSLOPE_ANGLE=15", "DUALSLOPE_LENGTH=6", "DUALSLOPE_DRAWSIZE=130"}},
      {[&] { return new QUNSingleSlopeInfo(check); },
       {"SINGLESLOPE_LEFTW=1", "SINGLESLOPE_RIGHTW=1", "SINGLESLOPE_ANGLE=15", "SINGLESLOPE_LENGTH=6",
        "SINGLESLOPE_DRAWSIZE=130"}},
      {[&] { return new QUNEllipseArchInfo(check); },
       {"ARCHELLIPS_TYPE=0", "ARCHELLIPS_LEFTW=1", "ARCHELLIPS_RIGHTW=1", "ARCHELLIPS_ANGLE=15", "ARCHELLIPS_PIECENUM=8",
        "ARCHELLIPS_SHORTR=3", "ARCHELLIPS_LONGR=5", "ARCHELLIPS_LONGAH=1", "ARCHELLIPS_DRAWSIZE=130"}},
      {[&] { return new QUNParabolaArchInfo(check); },
       {"ARCHPARA_TYPE=0", "ARCHPARA_LEFTW=1", "ARCHPARA_RIGHTW=1", "ARCHPARA_PARAMA=5", "ARCHPARA_PIECENUM=8",
        "ARCHPARA_PARAMC=5", "ARCHPARA_DRAWSIZE=130"}},
  };
  for (const auto& c : cases) {
    StatementLog log;
    QUNInfoBase* o = c.make();
    const Statements s = log.Of(check);
    // Guards the index two past the inputs. For the dual slope with its 5 inputs, s[5] is
    // IMPORTANTCOEF, s[6] IMPORTANTLOAD and s[7] the profile's Area.
    ASSERT_GT(s.size(), c.inputs.size() + 2);
    EXPECT_EQ(Statements(s.begin(), s.begin() + c.inputs.size()), c.inputs);
    EXPECT_EQ(s[c.inputs.size()], o->GetPrefixText() + "IMPORTANTCOEF=0");
    EXPECT_EQ(s[c.inputs.size() + 2], o->GetPrefixText() + "Area=10");  // the profile follows
  }
}

TEST_F(ArchObjects, SettersRepublishOneStatementAndLoadsWaitForPreProcessInfo) {
  auto* arch = new QUNArchInfo(check);
  auto* ellipse = new QUNEllipseArchInfo(check);
  auto* para = new QUNParabolaArchInfo(check);
  auto* dual = new QUNDualSlopeInfo(check);
  auto* single = new QUNSingleSlopeInfo(check);
  // The rows run in order on the same five objects, so what a setter stores stays for the rows and
  // checks after it. The last row gives arch its own map back: the map must come out unchanged,
  // without the γ0 pair that PreProcessInfo adds.
  const struct {
    std::function<void()> set;
    Statements statements;
  } cases[] = {
      {[&] { arch->SetRadius(4.5); }, {"ARCHCIRC_RADIUS=4.5"}},
      {[&] { arch->SetType(1); }, {"ARCHCIRC_TYPE=1"}},
      {[&] { arch->SetPieces(12); }, {"ARCHCIRC_PIECENUM=12"}},
      {[&] { ellipse->SetLongAxisHorizontal(false); }, {"ARCHELLIPS_LONGAH=0"}},
      {[&] { ellipse->SetShortRadius(2.5); }, {"ARCHELLIPS_SHORTR=2.5"}},
      {[&] { para->SetParamC(1.25); }, {"ARCHPARA_PARAMC=1.25"}},
      {[&] { dual->SetLength(3.2); }, {"DUALSLOPE_LENGTH=3.2"}},
      {[&] { single->SetAngle(22.5); }, {"SINGLESLOPE_ANGLE=22.5"}},
      {[&] { single->SetLeftWidth(1.25); }, {"SINGLESLOPE_LEFTW=1.25"}},
      // Before a calculation the loads, and γ0 (the check point's load object may have come since).
      {[&] { arch->PreProcessInfo(); },
       {"ARCHCIRC_LOADS=[[0.5,0.75,[1,1,-0.8],[1.4,1.4,-1.2]],[1,1.35,0,0]]", "ARCHCIRC_IMPORTANTCOEF=0",
        "ARCHCIRC_IMPORTANTLOAD=0"}},
      {[&] { dual->PreProcessInfo(); },
       {"DUALSLOPE_LOADS=[[0.5,0.75,[1,1],[1.4,1.4]],[1,1.35,0,0]]", "DUALSLOPE_IMPORTANTCOEF=0",
        "DUALSLOPE_IMPORTANTLOAD=0"}},
      {[&] { single->PreProcessInfo(); },
       {"SINGLESLOPE_LOADS=[[0.5,0.75,[1,-1],[1.4,-1.4]],[1,1.35,0,0]]", "SINGLESLOPE_IMPORTANTCOEF=0",
        "SINGLESLOPE_IMPORTANTLOAD=0"}},
      {[&] { arch->SetLoads(arch->GetLoads()); },
       {"ARCHCIRC_LOADS=[[0.5,0.75,[1,1,-0.8],[1.4,1.4,-1.2]],[1,1.35,0,0]]"}},
  };
  for (const auto& c : cases) {
    // A fresh log for each row makes the comparison exact: a setter that republished a second
    // variable would fail here.
    StatementLog log;
    c.set();
    EXPECT_EQ(log.Of(check), c.statements);
  }
  EXPECT_EQ(arch->GetRadius(), 4.5);
  // Positions count from 1. The keys run Gk, G, Wk1, W1, Wk2, W2, so the sixth is W2.
  EXPECT_EQ(single->GetLoads().FindKey(6), "W2");  // insertion order kept
}

// Setting a map the LOADS form cannot be written from is refused before the map is kept.
TEST_F(ArchObjects, SetLoadsValidatesBeforeItStores) {
  auto* ellipse = new QUNEllipseArchInfo(check);
  auto* dual = new QUNDualSlopeInfo(check);
  // Nine of the ten keys, with W3 left out. The ellipse writes three wind zones and needs it; the
  // dual slope writes two.
  QUNArchLoadMap noW3;
  for (const char* k : {"Gk", "G", "Wk1", "W1", "Wk2", "W2", "Wk3", "Gsk", "Gs"}) noW3.Add(k, 2.0);
  {
    StatementLog log;
    EXPECT_THROW(ellipse->SetLoads(noW3), CXNoSuchObject);
    // A refused map must leave the published variables alone too, not just the stored ones.
    EXPECT_TRUE(log.Of(check).empty());
  }
  // Ten entries with W3 still at its default of -1.2 show that the old map survived the exception
  // whole.
  EXPECT_EQ(ellipse->GetLoads().Extent(), 10);
  EXPECT_EQ(ellipse->GetLoads().FindFromKey("W3"), -1.2);
  StatementLog log;
  dual->SetLoads(noW3);  // the two-case form needs no W3
  // Every value in the map is 2, so the two closing zeros belong to the form and are not read from
  // the map.
  EXPECT_EQ(log.Of(check), Statements{"DUALSLOPE_LOADS=[[2,2,[2,2],[2,2]],[2,2,0,0]]"});
  EXPECT_EQ(dual->GetLoads().Extent(), 9);
}

TEST_F(ArchObjects, StepsProfilesAndClassRecords) {
  // The order matters further down: the runtime filter checks take objects[3] as the parabola and
  // objects[0] as the circular arch.
  QUNInfoBase* objects[] = {new QUNArchInfo(check), new QUNDualSlopeInfo(check), new QUNEllipseArchInfo(check),
                            new QUNParabolaArchInfo(check), new QUNSingleSlopeInfo(check)};
  for (QUNInfoBase* o : objects) {
    // The single slope has a third work condition besides the description and the two conditions,
    // hence 4 steps.
    const int count = dynamic_cast<QUNSingleSlopeInfo*>(o) ? 4 : 3;
    EXPECT_EQ(o->GetResultGeneratorCount(), count);
    int k = 0;
    QUNInfoBase::ResultGeneratorIterator it(o);
    // The iterator starts before the first step and gives null past the last, so it must be
    // advanced before each use.
    while (QUNResultGenerator* s = ++it) {
      // The kind equals the step's position from 0: the description is 0 and work condition 1 is
      // 1.
      EXPECT_EQ(s->GetCalcIndex(), k++);
      EXPECT_EQ(s->GetMaxCalCount(), count);
      EXPECT_EQ(s->GetWallCheck(), check);
    }
    o->InitCalcInfo();  // steps present: none added
    EXPECT_EQ(o->GetResultGeneratorCount(), count);
    auto* profile = dynamic_cast<QUNProfileBaseSt*>(o->GetProfileBase());
    ASSERT_TRUE(profile);
    // The profile publishes under its owner's prefix, which is how its area becomes ARCHCIRC_Area
    // for the circular arch.
    EXPECT_EQ(profile->GetPrefix(), o->GetPrefixText());
    EXPECT_EQ(profile->GetQUNWallCheck(), o->GetQUNWallCheck());
    // IsA gives the base record even for a derived profile, so it can't tell the five profile
    // classes apart; GetClassRegistration gives the concrete name.
    EXPECT_EQ(profile->IsA(), QUNProfileBase::Desc());
    EXPECT_EQ(o->IsA()->GetBaseClass(), QUNInfoBase::Desc());
  }
  // Only a check point can be the parent. A project or a wall structure gives null, not an
  // exception.
  EXPECT_EQ(QUNArchInfo::CreateMyObject(project.get()), nullptr);
  EXPECT_EQ(QUNArchInfo::CreateMyObject(check->GetQUNWallStruct()), nullptr);
  // The filter is state of the check point, and each member on it answers by comparing its own
  // class with it.
  check->SetRuntimeFilter(QUNParabolaArchInfo::Desc());
  EXPECT_EQ(objects[3]->IsTheRuntimeClass(), 1);
  EXPECT_EQ(objects[0]->IsTheRuntimeClass(), 0);
  check->SetRuntimeFilter(nullptr);
  for (const char* name : {"QUNArchInfo", "QUNDualSlopeInfo", "QUNEllipseArchInfo", "QUNParabolaArchInfo",
                           "QUNSingleSlopeInfo", "QUNCalc_ArcArchCalcDesc", "QUNCalc_SingleSlopeWorkCond3",
                           "QUNCalc_ParaWorkCondition2", "QUNProfileOfArchPole", "QUNProfileOfSingleSlopePole"})
    EXPECT_TRUE(CbClassRegistration::Find(name)) << name;
  EXPECT_FALSE(CbClassRegistration::Find("QUNCalc_ArcArchBase"));  // the family bases are abstract
}

TEST_F(ArchObjects, AssignmentTakesValuesAndLoadsButKeepsTheObjectsOwnParts) {
  auto* source = new QUNArchInfo(check);
  auto* target = new QUNArchInfo(check);
  source->SetRadius(4.5);
  source->SetPieces(12);
  source->SetType(2);
  QUNArchLoadMap loads;
  for (const char* k : {"Gk", "G", "Wk1", "W1", "Wk2", "W2", "Wk3", "W3", "Gsk", "Gs"}) loads.Add(k, 1.5);
  // One value differs from the other nine, so that a copy which mixed up the keys would show.
  loads.ChangeFromKey("Wk2") = 0.8;
  source->SetLoads(loads);
  // Remember the target's own profile and first step before the assignment; the pointers must be
  // the same afterwards.
  QUNProfileBase* ownProfile = target->GetProfileBase();
  QUNResultGenerator* ownStep = target->GetFirstResultGenerator();
  *target = *source;
  EXPECT_EQ(target->GetRadius(), 4.5);
  EXPECT_EQ(target->GetPieces(), 12);
  EXPECT_EQ(target->GetType(), 2);
  ASSERT_EQ(target->GetLoads().Extent(), 10);
  EXPECT_EQ(target->GetLoads().FindFromKey("Wk2"), 0.8);
  EXPECT_EQ(target->GetLoads().FindKey(5), "Wk2");  // in the source's order
  EXPECT_EQ(target->GetProfileBase(), ownProfile);
  EXPECT_EQ(target->GetFirstResultGenerator(), ownStep);
  EXPECT_EQ(target->GetResultGeneratorCount(), 3);
  // Assignment must neither append the source's steps to the target nor take them away from the
  // source.
  EXPECT_EQ(source->GetResultGeneratorCount(), 3);
  EXPECT_EQ(target->GetQUNWallCheck(), check);

  // A step's copy keeps its kind and results and belongs to no member.
  auto* step = dynamic_cast<QUNCalc_ArcArchWorkCondition1*>(
      source->GetNextResultGenerator(source->GetFirstResultGenerator()));
  // The step after the first is work condition 1, kind 1, so the cast to that class must succeed.
  ASSERT_NE(step, nullptr);
  QUNCalc_ArcArchWorkCondition1 copy(*step);
  EXPECT_EQ(copy.GetCalcType(), 1);
  EXPECT_EQ(copy.GetCaption(), step->GetCaption());
  EXPECT_EQ(copy.GetInfoBase(), nullptr);
  EXPECT_EQ(source->GetResultGeneratorCount(), 3);
  auto* description = dynamic_cast<QUNCalc_ArcArchBase*>(target->GetFirstResultGenerator());
  ASSERT_NE(description, nullptr);
  *description = copy;  // the family's assignment takes the kind
  // The first step was kind 0 and now reports 1, though its C++ class is still the description's.
  // The copy had no owner, yet the step stays with target: the owner is not assigned.
  EXPECT_EQ(description->GetCalcIndex(), 1);
  EXPECT_EQ(description->GetInfoBase(), target);
}

TEST_F(ArchObjects, ProjectStreamRoundTripsFieldsLoadsStepsAndProfile) {
  // Each value set here differs from its default (short radius 3, type 0, long axis horizontal,
  // slope length 6), so a field lost in the stream would show up as its default.
  auto* ellipse = new QUNEllipseArchInfo(check);
  ellipse->SetLongAxisHorizontal(false);
  ellipse->SetShortRadius(2.25);
  ellipse->SetType(2);
  QUNArchLoadMap loads = ellipse->GetLoads();
  loads.ChangeFromKey("W2") = 2.1;
  // A key the LOADS form does not use. It has to survive as the eleventh entry, which proves that
  // the stream carries the whole map and not a fixed set of keys.
  loads.Add("Extra", 7);
  ellipse->SetLoads(loads);
  dynamic_cast<QUNProfileBaseSt*>(ellipse->GetProfileBase())->SetIz(456.5);
  auto* single = new QUNSingleSlopeInfo(check);
  single->SetLength(4.75);
  StatementLog log;
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  auto* e2 = dynamic_cast<QUNEllipseArchInfo*>(c->GetTheObject(QUNEllipseArchInfo::Desc(), ""));
  auto* s2 = dynamic_cast<QUNSingleSlopeInfo*>(c->GetTheObject(QUNSingleSlopeInfo::Desc(), ""));
  ASSERT_TRUE(e2 && s2);
  EXPECT_FALSE(e2->GetLongAxisHorizontal());
  EXPECT_EQ(e2->GetShortRadius(), 2.25);
  EXPECT_EQ(e2->GetType(), 2);
  ASSERT_EQ(e2->GetLoads().Extent(), 11);
  // Keys and values are compared position by position, so the order of the map must survive as
  // well.
  for (int i = 1; i <= 11; ++i) {
    EXPECT_EQ(e2->GetLoads().FindKey(i), loads.FindKey(i));
    EXPECT_EQ(e2->GetLoads().FindFromIndex(i), loads.FindFromIndex(i));
  }
  EXPECT_EQ(s2->GetLength(), 4.75);
  EXPECT_EQ(e2->GetResultGeneratorCount(), 3);
  EXPECT_EQ(s2->GetResultGeneratorCount(), 4);
  int kind = 0;  // the steps come back with their kinds, in order
  QUNInfoBase::ResultGeneratorIterator it(s2);
  while (QUNResultGenerator* step = ++it) EXPECT_EQ(step->GetCalcIndex(), kind++);
  auto* p2 = dynamic_cast<QUNProfileOfEllipseArchPole*>(e2->GetProfileBase());
  ASSERT_TRUE(p2);
  // The profile must point to the loaded member, not to the one it was stored from.
  EXPECT_EQ(p2->GetInfo(), e2);
  EXPECT_EQ(p2->GetIz(), 456.5);
  EXPECT_EQ(Value(c, "ARCHELLIPS_SHORTR"), "2.25");  // republished after loading
  EXPECT_EQ(Value(c, "ARCHELLIPS_Iz"), "456.5");
  // The loads wait for this call, so it has to come before LOADS is read.
  e2->PreProcessInfo();
  // Indices count from 1: the first group, its fourth element (the design winds), the second zone.
  // That is W2, set to 2.1 above.
  EXPECT_EQ(Value(c, "ARCHELLIPS_LOADS[1][4][2]"), "2.1");
}

// Stands in for the result window and notes what SetResultToView sends: the number of lines per
// text block, and each caption with its block number.
class RecordingView : public QUNREditInnerFunc {
 public:
  void AddResultStrings(const QUNStringArray& lines, int block) override { blocks.push_back({block, Items(lines).size()}); }
  void AddResultText(const std::string& text, int block) override { captions.push_back({block, text}); }
  void LoadRTFFile(const std::string&) override {}
  // Adds 1 only for an empty text, so cleared counts how often the view was emptied.
  void SetWndText(const std::string& text) override { cleared += text.empty(); }
  std::vector<std::pair<int, std::size_t>> blocks;
  std::vector<std::pair<int, std::string>> captions;
  int cleared = 0;
};

TEST_F(ArchObjects, ResultListingAndVerdicts) {
  AddTemplate("ARCARCHDESCRIPTION", "说明", "半径 ${ARCHCIRC_RADIUS}");
  // The let block sets the two variables that the verdicts read and leaves no line of its own in
  // the result.
  AddTemplate("ARCARCHWORKCONDITION1", "工况一", "${let ARCHCIRC_FLESS=1; ARCHCIRC_DFLESS=0}$\n一");
  auto* arch = new QUNArchInfo(check);
  QUNStringArray texts;
  QUNIntArray indices;
  // With 0 as the last argument the arrays stay empty; with 1 they are filled.
  arch->GetResultText(texts, indices, 1, 0);
  EXPECT_EQ(texts.length(), 0);
  arch->GetResultText(texts, indices, 1, 1);
  // The third step has no template row, so its caption is only the number and no text follows.
  // Line ends come out as \r\n.
  EXPECT_EQ(Items(texts), (std::vector<std::string>{"1. 说明\r\n", "半径 3\r\n", "2. 工况一\r\n", "一\r\n", "3. \r\n"}));
  // Runs parallel to texts: -1 marks a caption, any other value is the index of the step the line
  // belongs to.
  EXPECT_EQ(Items(indices), (std::vector<int>{-1, 0, -1, 1, -1}));
  // The verdicts read the variables the templates have just set, so the result text must be made
  // first: FLESS=1 passes, DFLESS=0 does not.
  EXPECT_EQ(arch->GetStrengthOK(), "满足");
  EXPECT_EQ(arch->GetDispOK(), "不满足");
  for (const auto& [text, verdict] : std::vector<std::pair<const char*, const char*>>{
           {"2.5", "满足"}, {"0.9", "不满足"}, {"''", "不满足"}, {"'x'", "不满足"}}) {
    // Writes the variable straight to the check point, which shows that the verdict is read afresh
    // on each call. 2.5 passes, 0.9 is not rounded up to 1, and neither an empty nor a non-numeric
    // string passes.
    check->Process(std::string("ARCHCIRC_FLESS=") + text, false);
    EXPECT_EQ(arch->GetStrengthOK(), verdict) << text;
  }
  RecordingView view;
  arch->SetResultToView(&view, 0);
  // With 0 the view is still emptied, but no caption is sent to it.
  EXPECT_EQ(view.cleared, 1);
  EXPECT_TRUE(view.captions.empty());
  arch->SetResultToView(&view, 1);
  ASSERT_EQ(view.captions.size(), 3u);
  // Step 1 uses two blocks: its caption goes to block 2 and its lines to block 3.
  EXPECT_EQ(view.captions[1], (std::pair<int, std::string>{2, "2. 工况一\r\n"}));
  EXPECT_EQ(view.blocks[1].first, 3);
}

}  // namespace
