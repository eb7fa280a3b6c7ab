// The connectors, the embedded plate and the channel embedment: what they publish (new, per
// setter, before the calculation), their streams under the version gates, and their steps.
#include "KernelTestKit.h"

#include <calccore/QUNConnectors.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNTroughEmbeddedInfo.h>

#include <functional>

namespace {

using Statements = std::vector<std::string>;

// Four kinds of calculation object are created on the fixture's check point, and a StatementLog
// records the statements each sends to it when it is built, set or prepared for the calculation.
// ExpectEachPublishes runs a table of setters against their expected statements. Store and Load
// pass a single object through its class's field table at a chosen version, while RoundTrip takes
// the whole project through its stream. The last test alters the bytes of a stored plate to see
// which anchorage forms are accepted. A log must be opened before the call it is to watch.
class Connectors : public CheckPointFixture {
 protected:
  // Goes straight to the field table so that the caller chooses the version, which decides which
  // fields are written. The result is a copy of the raw bytes and is empty when that version holds
  // no field of the class.
  template <class T>
  static std::string Store(T& object, int version) {
    QUNMemFile mem;
    {
      // The archive lives in its own block, so it is finished before the bytes are taken from the
      // memory file.
      CbArchive out(mem, true);
      T::Fields().Serialize(object, out, version);
    }
    return std::string(mem.View());
  }
  // The version must be the one given to Store, because it decides which fields are expected in
  // the bytes. A field outside that version keeps the value the object already had, which for a
  // fresh object is its default.
  template <class T>
  static void Load(T& object, const std::string& bytes, int version) {
    QUNMemFile mem;
    mem.Write(bytes.data(), bytes.size());
    // Writing leaves the position at the end, so without going back to the start the archive would
    // find nothing to read.
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    T::Fields().Serialize(object, in, version);
  }
  // One setter may publish several statements, so a case holds a list in the expected order.
  // SetAnchorStyle, for example, sends the number, the description and the name.
  struct SetterCase {
    std::function<void()> set;
    Statements statements;
  };
  void ExpectEachPublishes(const std::vector<SetterCase>& cases) {
    for (const auto& c : cases) {
      // A new log for each case leaves out what earlier setters sent. The whole list is compared,
      // so an extra statement fails the case just as a missing one does.
      StatementLog log;
      c.set();
      EXPECT_EQ(log.Of(check), c.statements);
    }
  }
};

// Each block builds one object under its own log, so the statements compared come from that
// constructor alone. Their order is part of what is checked, not just their presence.
TEST_F(Connectors, NewObjectsPublishInTheirOrder) {
  {
    StatementLog log;
    auto* b = new QUNConnectorOfBeam(check);
    Statements s = log.Of(check);
    // The checks below index up to s[11], so a list that is too short must stop the test here
    // instead of being read past its end.
    ASSERT_GE(s.size(), 13u);
    // The parentheses around the braced list keep its commas from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ(Statements(s.begin(), s.begin() + 8),
              (Statements{"BEAMCON_NUMHB=2", "BEAMCON_Dh=6", "BEAMCON_JMHM='铝-6061-T4'", "BEAMCON_JMHT=4",
                          "BEAMCON_NUMHVB=2", "BEAMCON_Dhp=6", "BEAMCON_BOLTPM='C级普通螺栓-4.8级'",
                          "BEAMCON_BOLTM='C级普通螺栓-4.8级'"}));
    // γ0 of loads that are the object's own, until the framed wall's schema binds it
    EXPECT_EQ(Statements(s.begin() + 8, s.begin() + 10),
              (Statements{"BEAMCON_IMPORTANTCOEF=0", "BEAMCON_IMPORTANTLOAD=0"}));
    EXPECT_EQ(s[10], "BEAMCON_DRAWID=0");  // then the drawing
    EXPECT_EQ(s[11], "BEAMCON_DRAWDESC='示意图'");
    EXPECT_EQ(b->GetResultGeneratorCount(), 2);
    EXPECT_EQ(b->GetDesc(), "横梁连接件");
    EXPECT_EQ(b->GetBeamPOK(), "不满足");  // no template has set the flag
  }
  {
    StatementLog log;
    auto* c = new QUNConnectorOfStruct(check);
    // This object has no drawing, so no drawing statements follow its values and the complete list
    // can be compared.
    EXPECT_EQ(log.Of(check),
              (Statements{"STRCON_Dv=12", "STRCON_NUMVB=2", "STRCON_JMVM='钢-Q235'", "STRCON_JMVT=5",
                          "STRCON_BOLTM='C级普通螺栓-4.8级'", "STRCON_IMPORTANTCOEF=0", "STRCON_IMPORTANTLOAD=0"}));
    EXPECT_EQ(c->GetResultGeneratorCount(), 1);
    EXPECT_EQ(c->GetDrawing1(), nullptr);
    EXPECT_EQ(QUNConnectorOfStruct::Desc()->GetBaseClass(), QUNConnectionBase::Desc());
  }
  {
    StatementLog log;
    auto* a = new QUNEmbeddingAnchorArea(check);
    Statements s = log.Of(check);
    // The highest index read below is 28, which needs at least 29 statements.
    ASSERT_GE(s.size(), 29u);
    EXPECT_EQ(s.front(), "AMJ_Dmj=8");
    EXPECT_EQ(s[1], "AMJ_LINKTYPE=0");
    // These five are looked for anywhere in the list, so their positions are left open. The text
    // streamed after the check names the statement that was not found.
    for (const char* e : {"AMJ_ANCHORSTYLE=2", "AMJ_ANCHORSTYLEDESC='末端135度弯钩,弯钩内径4d,弯后直线长度5d'",
                          "AMJ_ANCHORSTYLENAME='135度弯钩'", "AMJ_CALWELD=1", "AMJ_CONCRETETHICK=30"})
      EXPECT_NE(std::find(s.begin(), s.end(), e), s.end()) << e;
    EXPECT_EQ(s[24], "AMJ_AUTOCALBMD=1");
    EXPECT_EQ(s[25], "AMJ_Mv=0");  // the entered moment, then γ0 of loads that are its own, then the drawing
    EXPECT_EQ(s[26], "AMJ_IMPORTANTCOEF=0");
    EXPECT_EQ(s[27], "AMJ_IMPORTANTLOAD=0");
    EXPECT_EQ(s[28], "AMJ_DRAWID=0");
    EXPECT_EQ(a->GetResultGeneratorCount(), 5);
  }
  {
    StatementLog log;
    auto* t = new QUNTroughEmbeddedInfo(check);
    Statements s = log.Of(check);
    // Two drawings with three statements each come first, then 17 values of the object's own, so
    // s[6] is the first value and s[22] the last.
    ASSERT_EQ(s.size(), 6u + 17u);
    // Only the part up to and including the equals sign is kept, so the name is still compared
    // while the handle may differ from run to run. Were the sign missing, npos + 1 would wrap to 0
    // and leave an empty text, which fails the comparison.
    s[2] = s[2].substr(0, s[2].find('=') + 1);  // the slide handles are the framework's
    s[5] = s[5].substr(0, s[5].find('=') + 1);
    // Here the drawings are published before the values, the reverse of the transom connector
    // above, whose drawing follows its values.
    EXPECT_EQ(Statements(s.begin(), s.begin() + 7),
              (Statements{"TROEMB_MODELDRAWID=0", "TROEMB_MODELDRAWDESC='示意图'", "TROEMB_DRAWSLD=",
                          "TROEMB_DIMDRAWID=0", "TROEMB_DIMDRAWDESC='示意图'", "TROEMB_DIMDRAWSLD=",
                          "TROEMB_CONCRETELEVEL='混凝土-C30'"}));
    EXPECT_EQ(s[11], "TROEMB_BOLTDIAM=16");  // a number, not a text
    EXPECT_EQ(s.back(), "TROEMB_COMPMATERIAL='Q235'");
    EXPECT_EQ(t->GetResultGeneratorCount(), 4);
    EXPECT_NE(t->GetDrawing2(), nullptr);
  }
}

// The cases run in order on the same four objects and their values stay set, so the loads given in
// the table are the ones expected from PreProcessInfo at the end. Changing a load in the table
// means changing that last list too.
TEST_F(Connectors, EverySetterPublishesItsOwnStatement) {
  auto* b = new QUNConnectorOfBeam(check);
  auto* c = new QUNConnectorOfStruct(check);
  auto* a = new QUNEmbeddingAnchorArea(check);
  auto* t = new QUNTroughEmbeddedInfo(check);
  // Texts go out in quotes with an inner quote doubled, so x'y becomes 'x''y', while flags go out
  // as 1 or 0. Form 9 lies past the last form and is expected to end as 7, with the description
  // and name of 7.
  ExpectEachPublishes({
      {[&] { b->SetBeamQH(12.5); }, {"BEAMCON_QH=12.5"}},
      {[&] { b->SetBeamTh(2.5); }, {"BEAMCON_th=2.5"}},
      {[&] { b->SetBeamGH(0.8); }, {"BEAMCON_GH=0.8"}},
      {[&] { b->SetBoltMaterial("不锈钢螺栓-A2-70"); }, {"BEAMCON_BOLTM='不锈钢螺栓-A2-70'"}},
      {[&] { b->SetBoltPoleMaterial("x'y"); }, {"BEAMCON_BOLTPM='x''y'"}},
      {[&] { b->SetPoleBoltNum(3); }, {"BEAMCON_NUMHVB=3"}},
      {[&] { b->SetJMThickness(5); }, {"BEAMCON_JMHT=5"}},
      {[&] { b->SetJMMaterial("钢-Q235"); }, {"BEAMCON_JMHM='钢-Q235'"}},
      {[&] { b->SetBoltPoleDiameter(8); }, {"BEAMCON_Dhp=8"}},
      {[&] { b->SetBoltDiameter(10); }, {"BEAMCON_Dh=10"}},
      {[&] { b->SetBeamBoltNum(4); }, {"BEAMCON_NUMHB=4"}},
      {[&] { c->SetPoleN(20); }, {"STRCON_N=20"}},
      {[&] { c->SetPoleQv(15); }, {"STRCON_Qv=15"}},
      {[&] { c->SetPoleTv(3.5); }, {"STRCON_tv=3.5"}},
      {[&] { c->SetBoltMaterial("C级普通螺栓-4.6级"); }, {"STRCON_BOLTM='C级普通螺栓-4.6级'"}},
      {[&] { c->SetMaterialAngleIron("钢-Q345"); }, {"STRCON_JMVM='钢-Q345'"}},
      {[&] { c->SetBoltNumber(3); }, {"STRCON_NUMVB=3"}},
      {[&] { c->SetBoltDiameter(10); }, {"STRCON_Dv=10"}},
      {[&] { c->SetAngleThickness(6); }, {"STRCON_JMVT=6"}},
      {[&] { a->SetAnchorFixedMode(1); }, {"AMJ_LINKTYPE=1"}},
      {[&] { a->SetAnchorStyle(0); },
       {"AMJ_ANCHORSTYLE=0", "AMJ_ANCHORSTYLEDESC='直锚筋'", "AMJ_ANCHORSTYLENAME='直锚筋'"}},
      {[&] { a->SetAnchorStyle(9); },
       {"AMJ_ANCHORSTYLE=7", "AMJ_ANCHORSTYLEDESC='末端180度弯钩,弯后平直段长度3d'",
        "AMJ_ANCHORSTYLENAME='180度弯钩'"}},
      {[&] { a->SetCalWeld(false); }, {"AMJ_CALWELD=0"}},
      {[&] { a->SetConcludeFullStrength(true); }, {"AMJ_CONFSTRENGTH=1"}},
      {[&] { a->SetConcreteAnchorThickness(25); }, {"AMJ_CONCRETETHICK=25"}},
      {[&] { a->SetDeductOfMDist(5); }, {"AMJ_DEDUCTDIST=5"}},
      {[&] { a->SetDistOfBoardM(70); }, {"AMJ_BMDIST=70"}},
      {[&] { a->SetAutoCalBoardMDist(false); }, {"AMJ_AUTOCALBMD=0"}},
      {[&] { a->SetSteelOuterDist(150); }, {"AMJ_Zmj=150"}},
      {[&] { a->SetPoleM(2.5); }, {"AMJ_Mv=2.5"}},
      {[&] { a->SetConcreteLevel("混凝土-C30"); }, {"AMJ_CONCRETELEVEL='混凝土-C30'"}},
      {[&] { a->SetCalSteelAnchorLength(false); }, {"AMJ_CALSTL=0"}},
      {[&] { a->SetSteelAnchorLength(250); }, {"AMJ_STANLEN=250"}},
      {[&] { a->SetAnchorDiameter(12); }, {"AMJ_Dmj=12"}},
      {[&] { a->SetAnchorLayers(3); }, {"AMJ_GJLAYERNUM=3"}},
      {[&] { a->SetAnchorLength(250); }, {"AMJ_Lmb=250"}},
      {[&] { a->SetAnchorSteelLevel("锚筋-HRB400"); }, {"AMJ_STEELMJLEVEL='锚筋-HRB400'"}},
      {[&] { a->SetAnchorSteelNumber(6); }, {"AMJ_GJTOTALNUM=6"}},
      {[&] { a->SetAnchorThickness(14); }, {"AMJ_Tmj=14"}},
      {[&] { a->SetAnchorWidth(200); }, {"AMJ_Wmb=200"}},
      {[&] { a->SetE1(5); }, {"AMJ_Em1=5"}},
      {[&] { a->SetE2(70); }, {"AMJ_Em2=70"}},
      {[&] { a->SetPoleN(3); }, {"AMJ_Nv=3"}},
      {[&] { a->SetPoleQ(4); }, {"AMJ_Qv=4"}},
      {[&] { a->SetWeldingLength(120); }, {"AMJ_Lhf=120"}},
      {[&] { a->SetWeldingHeight(6); }, {"AMJ_Hhf=6"}},
      {[&] { t->SetBoltNum(4); }, {"TROEMB_BOLTNUM=4"}},
      {[&] { t->SetBoltLevel("10.9级"); }, {"TROEMB_BOLTLEVEL='10.9级'"}},
      {[&] { t->SetBoltType("摩擦型高强度螺栓"); }, {"TROEMB_BOLTTYPE='摩擦型高强度螺栓'"}},
      {[&] { t->SetAnchorSteelNum(4); }, {"TROEMB_ANSTNUM=4"}},
      {[&] { t->SetAnchorSteelArea(120); }, {"TROEMB_ANSTAREA=120"}},
      {[&] { t->SetAnchorSteelLevel("钢-Q345"); }, {"TROEMB_ANSTLEVEL='钢-Q345'"}},
      {[&] { t->SetAnchorBoardThickness(5); }, {"TROEMB_ANBDTHICK=5"}},
      {[&] { t->SetConcreteLevel("混凝土-C35"); }, {"TROEMB_CONCRETELEVEL='混凝土-C35'"}},
      {[&] { t->SetAnchorDepth(120); }, {"TROEMB_ANDEPTH=120"}},
      {[&] { t->SetAnchorDiscountRatio(0.7); }, {"TROEMB_ANDISCOUNT=0.7"}},
      {[&] { t->SetAnchorDistance(150); }, {"TROEMB_ANDIST=150"}},
      {[&] { t->SetAnchorDescription("圆头锚筋"); }, {"TROEMB_ANDESC='圆头锚筋'"}},
      {[&] { t->SetComponentMaterial("Q345"); }, {"TROEMB_COMPMATERIAL='Q345'"}},
      {[&] { t->SetContactsTreatment("抛丸(喷砂)"); }, {"TROEMB_CONTATREAT='抛丸(喷砂)'"}},
      {[&] { t->SetBoltDiam("20"); }, {"TROEMB_BOLTDIAM=20"}},
      {[&] { t->SetBoltDiam("20; X=1"); }, {"TROEMB_BOLTDIAM='20; X=1'"}},  // never a second statement
      {[&] { t->SetLoadN(45000); }, {"TROEMB_LOADN=45000"}},
      {[&] { t->SetLoadV(6000); }, {"TROEMB_LOADV=6000"}},
      {[&] { t->SetFrictionContacts(2); }, {"TROEMB_FRICCONTACT=2"}},
      {[&] { t->SetConcreteDiscount(0.9); }, {"TROEMB_CONCRETEDISCOUNT=0.9"}},
  });
  // Opened after the table so that only the second publishing of the loads is recorded. The order
  // is that of each object's PreProcessInfo and not of the setters: the transom connector sends th
  // before QH although QH was set first.
  StatementLog log;
  b->PreProcessInfo();
  c->PreProcessInfo();
  a->PreProcessInfo();
  t->PreProcessInfo();
  EXPECT_EQ(log.Of(check), (Statements{"BEAMCON_th=2.5", "BEAMCON_QH=12.5", "BEAMCON_GH=0.8", "STRCON_N=20",
                                       "STRCON_Qv=15", "STRCON_tv=3.5", "AMJ_Qv=4", "AMJ_Nv=3", "AMJ_Mv=2.5",
                                       "TROEMB_LOADV=6000", "TROEMB_LOADN=45000"}));
}

TEST_F(Connectors, EmbeddedPlateListsAndStepsShown) {
  auto* a = new QUNEmbeddingAnchorArea(check);
  new QUNEmbeddingAnchorArea(check);  // a second plate does not fill the lists again
  // The counts are read after the second plate was built, so a repeated filling would show as 20
  // entries here instead of 10.
  EXPECT_EQ(a->GetAnchorSteelList().length(), 10);
  EXPECT_EQ(a->GetFixedModeList().length(), 3);
  EXPECT_EQ(a->GetDiameterList().length(), 10);
  // The plain bar's hook follows the forms of the ribbed bars, so stored forms keep their numbers.
  EXPECT_EQ(Items(a->GetAnchorStyleList())[6], "螺栓锚头");
  EXPECT_EQ(Items(a->GetAnchorStyleList()).back(), "180度弯钩");
  // Forms run from 0 to 7. The first number past them gives an empty description and does not
  // fail.
  EXPECT_EQ(QUNEmbeddingAnchorArea::GetAnchorStyleDesc(7), "末端180度弯钩,弯后平直段长度3d");
  EXPECT_EQ(QUNEmbeddingAnchorArea::GetAnchorStyleDesc(8), "");

  // Steps without a template show their captions only; the titles count the steps shown.
  auto titles = [&] {
    // The two arrays run in parallel, and an index of -1 marks a title among the texts. The first
    // two characters are the step's number and its dot, which holds for numbers of one digit. Each
    // call asks the plate again, so it follows the switches set in between.
    QUNStringArray texts;
    QUNIntArray indices;
    a->GetResultText(texts, indices, 1, 1);
    std::vector<std::string> t;
    for (int i = 0; i < texts.length(); ++i)
      if (indices[i] == -1) t.push_back(texts[i].substr(0, 2));
    return t;
  };
  EXPECT_EQ(titles().size(), 5u);
  // Without the weld step four titles remain, and they are numbered 1 to 4 without a gap.
  a->SetCalWeld(false);
  EXPECT_EQ(titles(), (std::vector<std::string>{"1.", "2.", "3.", "4."}));
  // The weld stays switched off, so this removes a second step and leaves three of the five.
  a->SetCalSteelAnchorLength(false);
  EXPECT_EQ(titles().size(), 3u);
}

// The values set here differ from the defaults, for example 7.5 against 1.0 for the transom load
// and 95 against 80 for the board distance, so a field lost on the way shows up as its default.
TEST_F(Connectors, ProjectStreamRoundTripsAndOlderStreamsKeepDefaults) {
  auto* b = new QUNConnectorOfBeam(check);
  b->SetBeamQH(7.5);
  b->SetBoltMaterial("不锈钢螺栓-A4-70");
  auto* c = new QUNConnectorOfStruct(check);
  c->SetBoltNumber(4);
  auto* a = new QUNEmbeddingAnchorArea(check);
  a->SetDistOfBoardM(95);
  a->SetAnchorStyle(5);
  auto* t = new QUNTroughEmbeddedInfo(check);
  t->SetFrictionContacts(2);
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallCheck* k = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  auto* b2 = dynamic_cast<QUNConnectorOfBeam*>(k->GetTheObject(QUNConnectorOfBeam::Desc(), ""));
  auto* c2 = dynamic_cast<QUNConnectorOfStruct*>(k->GetTheObject(QUNConnectorOfStruct::Desc(), ""));
  auto* a2 = dynamic_cast<QUNEmbeddingAnchorArea*>(k->GetTheObject(QUNEmbeddingAnchorArea::Desc(), ""));
  auto* t2 = dynamic_cast<QUNTroughEmbeddedInfo*>(k->GetTheObject(QUNTroughEmbeddedInfo::Desc(), ""));
  // A dynamic_cast gives null for a missing object or one of another class, so the test stops here
  // before any of the four is used.
  ASSERT_TRUE(b2 && c2 && a2 && t2);
  EXPECT_EQ(b2->GetBeamQH(), 7.5);
  EXPECT_EQ(b2->GetBoltMaterial(), "不锈钢螺栓-A4-70");
  EXPECT_EQ(b2->GetResultGeneratorCount(), 2);  // kept, none added
  EXPECT_NE(b2->GetDrawing1(), nullptr);
  EXPECT_EQ(c2->GetBoltNumber(), 4);
  EXPECT_EQ(a2->GetDistOfBoardM(), 95);
  EXPECT_EQ(a2->GetAnchorStyle(), 5);
  EXPECT_EQ(t2->GetFrictionContacts(), 2);
  EXPECT_NE(t2->GetDrawing2(), nullptr);
  EXPECT_EQ(Value(k, "AMJ_ANCHORSTYLENAME"), "焊端锚板");  // republished after loading
  EXPECT_EQ(Value(k, "STRCON_NUMVB"), "4");

  // Gates: 174 reads the first group of the transom clip only; 285 all but the bolt material.
  QUNConnectorOfBeam old;
  // The connector holds 7.5 and the A4-70 bolt, but neither is in a stream of version 174, so the
  // fresh object keeps 1.0 and the 4.8 bolt.
  Load(old, Store(*b, 174), 174);
  EXPECT_EQ(old.GetBeamQH(), 1.0);
  EXPECT_EQ(old.GetBoltMaterial(), "C级普通螺栓-4.8级");
  QUNConnectorOfStruct oldC;
  // The bolt count is part of the stream at 285, so the stored 4 replaces the default 2.
  Load(oldC, Store(*c, 285), 285);
  EXPECT_EQ(oldC.GetBoltNumber(), 4);
  EXPECT_EQ(oldC.GetBoltMaterial(), "C级普通螺栓-4.8级");
  QUNEmbeddingAnchorArea oldA;
  // Version 459 carries the form, read as 5, but not the board distance: the 95 set above is not
  // written and 80 stays.
  Load(oldA, Store(*a, 459), 459);
  EXPECT_EQ(oldA.GetAnchorStyle(), 5);
  EXPECT_EQ(oldA.GetDistOfBoardM(), 80.0);
  EXPECT_TRUE(oldA.GetAutoCalBoardMDist());
  QUNTroughEmbeddedInfo oldT;
  // At 268 the friction contacts are not yet stored, so the 2 set above gives way to the default
  // 1. At 266 the table writes no bytes at all.
  Load(oldT, Store(*t, 268), 268);
  EXPECT_EQ(oldT.GetFrictionContacts(), 1);
  EXPECT_EQ(Store(*t, 266), "");
}

// An anchorage form written outside the list (a damaged or foreign file) is refused with the range,
// as every enumerated value is, rather than taken as another form.
TEST_F(Connectors, AnchorStyleOutsideTheListIsRefusedOnLoading) {
  // Each pair is the stored form and the expected result, where -1 means that loading must fail.
  // The values 7 and 8 lie on either side of the upper limit.
  for (const auto& [stored, loaded] : std::vector<std::pair<int, int>>{{-3, -1}, {8, -1}, {1000, -1}, {4, 4}, {7, 7}}) {
    QUNMemFile mem;
    {
      CbArchive out(mem, true);
      QUNEmbeddingAnchorArea source;
      source.Serialize(out);
    }
    // Rewrite the stored form: find it by writing the object again with a marker value.
    QUNEmbeddingAnchorArea marked;
    QUNMemFile mem2;
    {
      CbArchive out(mem2, true);
      marked.Serialize(out);
    }
    std::string bytes(mem2.View());
    // Works on the stored bytes, so it relies on the form taking four bytes in the same byte order
    // as in memory. The marker 2 is the form a new plate starts with.
    const std::int32_t two = 2;
    const std::string needle(reinterpret_cast<const char*>(&two), 4);
    // The form follows the concrete cover (30.0): the first 2 after it.
    const double cover = 30.0;
    const std::string coverBytes(reinterpret_cast<const char*>(&cover), 8);
    // Takes the first place where the eight bytes of 30.0 occur. If the field order or either
    // default changes so that no 2 follows, the check on the needle stops the test before a
    // different field is overwritten.
    const std::size_t at = bytes.find(coverBytes);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.substr(at + 8, 4), needle);
    const std::int32_t v = stored;
    // Four bytes replace four bytes, so the fields behind the form keep their places and only the
    // form differs.
    bytes.replace(at + 8, 4, std::string(reinterpret_cast<const char*>(&v), 4));
    QUNMemFile in;
    in.Write(bytes.data(), bytes.size());
    in.Seek(0, 0);
    CbArchive ar(in, false);
    QUNEmbeddingAnchorArea target;
    if (loaded < 0) {
      try {
        target.Serialize(ar);
        // Reached only if loading did not throw. ADD_FAILURE records the failure and lets the loop
        // go on to the remaining values.
        ADD_FAILURE() << stored << " was read";
      } catch (const std::exception& e) {
        // The message must name the refused value as well as the range, so -3 appears in it as -3.
        EXPECT_EQ(std::string(e.what()), "弯钩锚固形式的取值 " + std::to_string(stored) + " 超出范围 0 至 7");
      }
      // After a refusal the archive is partly read and the target partly filled, so neither is
      // used again.
      continue;
    }
    // A new plate starts with form 2, so reading back 4 or 7 proves that the value came from the
    // stream.
    target.Serialize(ar);
    EXPECT_EQ(target.GetAnchorStyle(), loaded) << stored;
  }
}

}  // namespace
