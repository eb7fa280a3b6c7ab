// Section profiles: the names each leaf publishes (turned sections swapped), library reads of
// plain and composite entries from the shipped profile library, the composite stiffness rule,
// failed reads, and the streams with their gates.
#include "KernelTestKit.h"

#include <calccore/FormatVersion.h>
#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNProfiles.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Statements = std::vector<std::string>;

class Profiles : public CheckPointFixture {
 protected:
  void SetUp() override {
    CheckPointFixture::SetUp();
    if (HasFatalFailure()) return;
    UseLibrary(std::string(LUMORA_BIN_DIR) + "/Pylex.lib");
    pole = new QUNPole(check);
  }
  void TearDown() override {
    CheckPointFixture::TearDown();
    g_pCurrentDwgDatabase = nullptr;
    if (!copy_.empty()) std::filesystem::remove(copy_);
  }
  static void UseLibrary(const std::string& path) {
    auto* library = new CADOEXDatabase();
    ASSERT_TRUE(library->Open(path.c_str()));
    g_pCurrentDwgDatabase = library;
  }
  // A copy of the shipped library changed by one statement.
  void UseChangedLibrary(const char* sql) {
    copy_ = std::filesystem::temp_directory_path() / ("profiles_" + std::to_string(::getpid()) + ".lib");
    std::filesystem::copy_file(std::string(LUMORA_BIN_DIR) + "/Pylex.lib", copy_,
                               std::filesystem::copy_options::overwrite_existing);
    UseLibrary(copy_.string());
    ASSERT_TRUE(g_pCurrentDwgDatabase->Execute(sql));
  }
  Statements Run(const std::function<void()>& change) {
    StatementLog log;
    change();
    return log.Of(check);
  }
  QUNPole* pole = nullptr;
  std::filesystem::path copy_;
};

TEST_F(Profiles, EachLeafPublishesUnderItsOwnNames) {
  QUNProfileBase* p = pole->GetProfileBase();
  QUNProfileBase* d = pole->GetCompoundProfileBase();
  auto* beam = new QUNBeamInfo(check);
  QUNProfileBase* b = beam->GetProfileBase();
  QUNProfileBase* x = beam->GetCompoundProfileBase();
  const std::vector<std::pair<std::function<void()>, Statements>> cases{
      {[&] { p->SetArea(12); }, {"POLE_Av=12"}},
      {[&] { p->SetIy(50); }, {"POLE_Ivy=50"}},
      {[&] { p->SetIz(400); }, {"POLE_Ivz=400"}},
      {[&] { p->SetSs(35); }, {"POLE_Svz=35"}},
      {[&] { p->SetSsy(20); }, {"POLE_Svy=20"}},
      {[&] { p->SetWy1(15); }, {"POLE_Wvy1=15"}},
      {[&] { p->SetWy2(16); }, {"POLE_Wvy2=16"}},
      {[&] { p->SetWz1(60); }, {"POLE_Wvz1=60"}},
      {[&] { p->SetWz2(61); }, {"POLE_Wvz2=61"}},
      {[&] { p->SetCx(30); }, {"POLE_Cx=30"}},
      {[&] { p->SetCy(75); }, {"POLE_Cy=75"}},
      {[&] { p->SetType("a类"); }, {"POLE_SECKIND='a类'"}},
      {[&] { p->SetProfileDesc("立柱'A"); }, {"POLE_PRODESCV='立柱''A'"}},
      {[&] { p->SetLength(3.6); }, {"POLE_INSULENGTH=3.6"}},
      {[&] { p->SetParamC(30); }, {"POLE_INSUPARAMC=30"}},
      {[&] { p->SetParamE(69000); }, {"POLE_INSUPARAME=69000"}},
      {[&] { p->SetBInsulation(false); }, {"POLE_INSUPRO=0"}},
      {[&] { p->SetExtentHighX(5); }, {}},
      {[&] { d->SetIz(100); }, {"POLE_DIvz=100"}},
      {[&] { d->SetThickness(2); }, {"POLE_Dtv=2"}},
      {[&] { d->Process_Sld(); }, {"POLE_DSLD=" + std::to_string(d->GetSlideHandle())}},
      {[&] { b->SetIz(30); }, {"BEAM_Ihx=30"}},
      {[&] { b->SetIy(60); }, {"BEAM_Ihy=60"}},
      {[&] { b->SetWz1(8); }, {"BEAM_Whxu=8"}},
      {[&] { b->SetWy2(12); }, {"BEAM_Whyr=12"}},
      {[&] { b->SetSsy(7); }, {"BEAM_Shy=7"}},
      {[&] { b->SetCx(3); }, {}},  // a transom profile publishes no centroid
      {[&] { b->SetCy(3); }, {}},
      {[&] { b->Process_Sld(); }, {"BEAM_SLD=" + std::to_string(b->GetSlideHandle())}},
      {[&] { x->SetIy(20); }, {"BEAM_XIy=20"}},
      {[&] { x->SetSs(5); }, {"BEAM_XSz=5"}},
      {[&] { x->Process_ProID(); }, {"BEAM_XPROID=0"}},
      {[&] { x->SetProfileDesc("衬管"); }, {"BEAM_XPRODESC='衬管'"}},
  };
  for (const auto& [change, expected] : cases) EXPECT_EQ(Run(change), expected) << (expected.empty() ? "" : expected[0]);
  // The slide handle names the profile's slide for as long as the profile lives.
  EXPECT_EQ(calccore::FindSlideOfHandle(p->GetSlideHandle()), p->GetSld());
  EXPECT_NE(p->GetSlideHandle(), d->GetSlideHandle());
  // The other leaves of the prefix scheme.
  auto* weld = new QUNLinkPoleWeld(check);
  EXPECT_EQ(Run([&] { weld->GetProfileBase()->SetArea(20.4); }), (Statements{"LPWELD_Area=20.4"}));
  auto* stab = new QUNStabilityFactor(check);
  EXPECT_EQ(Run([&] { stab->GetProfileBase()->SetIz(160); }), (Statements{"STABFACTOR_Iz=160"}));
}

TEST_F(Profiles, ATurnedSectionPublishesYAndZSwapped) {
  QUNProfileBase* p = pole->GetProfileBase();
  p->SetIz(400);
  p->SetIy(50);
  EXPECT_EQ(Run([&] { p->SetRotated(1); }),
            (Statements{"POLE_Ivz=50", "POLE_Ivy=400", "POLE_Svy=12", "POLE_Svz=12", "POLE_Wvz1=34", "POLE_Wvz2=34",
                        "POLE_Wvy1=34", "POLE_Wvy2=34", "POLE_Cy=0", "POLE_Cx=0", "POLE_PROIDV=0"}));
  EXPECT_EQ(Run([&] { p->SetIy(5); }), (Statements{"POLE_Ivz=5"}));
  EXPECT_EQ(p->GetIz(), 400);  // the stored values never swap
  ASSERT_TRUE(p->SetProID(1));
  EXPECT_EQ(Value(check, "POLE_PROIDV"), "-1");
  EXPECT_EQ(Value(check, "POLE_Ivz"), "48.6383");  // IY of entry 1
}

// Entry 1 of the shipped library: 明框立柱 60×100×2.5, IZ 151.197558 cm⁴, T 2.5 mm.
TEST_F(Profiles, LibraryEntriesAndAFailedReadKeepsThePreviousSection) {
  QUNProfileBase* p = pole->GetProfileBase();
  pole->SetSecMaterial("Q235");
  ASSERT_TRUE(p->SetProID(1));
  EXPECT_EQ(p->GetProfileDesc(), "明框立柱 60×100×2.5");
  EXPECT_EQ(Value(check, "POLE_Ivz"), "151.198");
  EXPECT_EQ(Value(check, "POLE_tv"), "2.5");
  EXPECT_GT(p->GetSld()->GetLength(), 10u);
  EXPECT_FALSE(p->ModifySlide());  // the slide is there
  // An identifier the library does not hold: nothing changes, the caller is told why.
  StatementLog log;
  EXPECT_FALSE(p->SetProID(9999));
  EXPECT_TRUE(log.Of(check).empty());
  EXPECT_EQ(p->GetProID(), 1);
  EXPECT_EQ(p->GetIz(), 151.197558);
  EXPECT_NE(p->LastLoadError().find("9999"), std::string::npos);
  // So does a library that cannot be read.
  g_pCurrentDwgDatabase = nullptr;
  EXPECT_FALSE(p->SetProID(2));
  EXPECT_EQ(p->GetProID(), 1);
}

// Entry 28, 隔热立柱 60×150×3.0: Up 29 (A 6.656 cm², Iz 13.693316 cm⁴, Cy 140.396635 mm),
// Down 30 (A 9.552, Iz 142.840134, Cy 52.6), Mid 31; whole section Cy 89.498476, IZ 406.146734,
// WZ1 53.090019. By hand with c = 80, E = 70000, L = 4 m: d1 = 5.0898 cm, d2 = 3.6898 cm;
// S = 6.656 x 5.0898² + 9.552 x 3.6898² = 302.48; Is = 13.693 + 142.840 + 302.48 = 459.016;
// ν = 0.65898; λ² = 80 x 8.7796² x 400² / (70000 x 459.016 x 0.65898 x 0.34102) = 136.64;
// Iz = 459.016 x 0.34102 / (1 - 0.65898 x 136.64/146.51) = 406.147 cm⁴; extent 406.147/53.090
// x 10 = 76.50 mm gives Wz1 = 53.090 cm³ again. L = 0: λ² = 0, Iz = Is(1 - ν) = 156.53 cm⁴.
TEST_F(Profiles, CompositeEntriesBuildTheirPartsAndTheEffectiveSection) {
  QUNProfileBase* p = pole->GetProfileBase();
  StatementLog log;
  ASSERT_TRUE(p->SetProID(28));
  ASSERT_TRUE(p->GetSubProfileOfUp() && p->GetSubProfileOfMid() && p->GetSubProfileOfDown() && p->GetSubProfileOfMain());
  EXPECT_TRUE(p->IsInsulation());
  EXPECT_EQ(p->GetSubProfileOfUp()->GetPrefix(), "POLE_UP");
  // γ at the profile's 4.0 m until a member gives its span: 4 060 681 mm⁴ (the library's row,
  // by the closed form of before, 406.147 cm⁴).
  EXPECT_NEAR(p->GetIz(), 406.0681, 1e-3);
  EXPECT_NEAR(p->GetWz1(), 406.0681 * 10 / 76.50, 1e-2);
  EXPECT_NEAR(p->GetExtentHighY(), 76.50, 1e-2);
  EXPECT_NEAR(p->GetIy(), 22.859006 + 59.189760, 1e-6);  // the parts lie on the whole's x centroid: ν = 0
  EXPECT_EQ(Value(check, "POLE_INSUPRO"), "1");
  EXPECT_EQ(Value(check, "POLE_UPCy"), "50.8982");  // relative to the whole section
  EXPECT_EQ(Value(check, "POLE_DOWNPROID"), "30");
  EXPECT_EQ(Value(check, "POLE_MIDPRODESC"), "隔热立柱 60×150×3.0MID");
  // A turned part publishes under the partner names, its identifier negated.
  EXPECT_EQ(Run([&] { p->GetSubProfileOfUp()->SetRotated(1); }).back(), "POLE_UPPROID=-29");
  EXPECT_EQ(Run([&] { p->GetSubProfileOfUp()->SetIy(7); }), (Statements{"POLE_UPIz=7"}));
  p->SetLength(0);
  EXPECT_NEAR(p->GetIz(), 156.53, 1e-2);
  EXPECT_EQ(Value(check, "POLE_Ivz"), calccore::FormatNumber(p->GetIz()));
  // A second composite entry reuses the four parts; a plain entry drops them.
  QUNSubProfileBase* up = p->GetSubProfileOfUp();
  ASSERT_TRUE(p->SetProID(32));
  EXPECT_EQ(p->GetSubProfileOfUp(), up);
  EXPECT_EQ(up->GetProID(), 33);
  ASSERT_TRUE(p->SetProID(1));
  EXPECT_FALSE(p->GetSubProfileOfUp() || p->GetSubProfileOfMain());
  EXPECT_FALSE(p->IsInsulation());
}

TEST_F(Profiles, ZeroModuliGiveAZeroModulusNeverInfinity) {
  UseChangedLibrary("UPDATE 复合型材参数表 SET WZ1 = 0, WY2 = 0 WHERE MAINID = 28");
  QUNProfileBase* p = pole->GetProfileBase();
  ASSERT_TRUE(p->SetProID(28));
  EXPECT_EQ(p->GetExtentHighY(), 0);
  EXPECT_EQ(p->GetWz1(), 0);
  EXPECT_EQ(p->GetWy2(), 0);
  EXPECT_TRUE(std::isfinite(p->GetWz2()) && p->GetWz2() > 0);
  EXPECT_EQ(Value(check, "POLE_Wvz1"), "0");
  // Parts with no own second moment and no area: no stiffness, and no division by zero.
  EXPECT_EQ(QUNProfileBase::CalInfo(0, 0, 0, 0, 5, 5, 80, 70000, 4), 0);
  EXPECT_TRUE(std::isfinite(QUNProfileBase::CalInfo(0, 0, 5, 5, 50, 50, 80, 70000, 4)));
  EXPECT_EQ(QUNProfileBase::CalInfo(10, 20, 5, 5, 0, 0, 80, 70000, 4), 30);
}

TEST_F(Profiles, CompositeProfilesStreamWithTheirPartsAndExtents) {
  QUNProfileBase* p = pole->GetProfileBase();
  ASSERT_TRUE(p->SetProID(28));
  p->SetRotated(1);
  const double iz = p->GetIz(), extent = p->GetExtentHighY();
  for (int version : {kQUNFormatVersion, 476}) {
    SCOPED_TRACE(version);
    calccore::ScopedStoreVersion store(version);
    auto loaded = RoundTrip(*project);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    auto* pole2 = dynamic_cast<QUNPole*>(c->GetTheObject(QUNPole::Desc(), ""));
    QUNProfileBase* p2 = pole2->GetProfileBase();
    ASSERT_TRUE(p2 && p2->GetSubProfileOfDown());
    EXPECT_EQ(p2->GetSubProfileOfDown()->GetProID(), 30);
    EXPECT_EQ(p2->GetRotated(), 1);
    // Stored from 477; an older composite profile finds the same extents from its values.
    EXPECT_NEAR(p2->GetExtentHighY(), extent, 1e-9);
    if (version == kQUNFormatVersion) {
      EXPECT_EQ(p2->GetIz(), iz);
      EXPECT_EQ(p2->GetParamC(), 80);
      EXPECT_EQ(p2->GetParamCSource(), p->GetParamCSource());
      p2->SetLength(4);
      EXPECT_NEAR(p2->GetWz1(), p->GetWz1(), 1e-9);
    } else {
      // Before its source was kept, the 80 of a file was the program's own: no shear connection,
      // I1 + I2 = 13.693316 + 142.840134 = 156.53345 cm⁴.
      EXPECT_EQ(p2->GetParamC(), 0);
      EXPECT_EQ(p2->GetParamCSource(), "");
      EXPECT_NEAR(p2->GetIz(), 156.53345, 1e-5);
    }
    EXPECT_EQ(Value(c, "POLE_PROIDV"), "-28");
    EXPECT_EQ(Value(c, "POLE_DOWNPRODESC"), "隔热立柱 60×150×3.0DOWN");
  }
  {
    // Before 431 no part relations are read; before 436 a part holds no values.
    calccore::ScopedStoreVersion store(435);
    auto loaded = RoundTrip(*project);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    QUNProfileBase* p2 = c->GetTheObject(QUNPole::Desc(), "")->GetProfileBase();
    ASSERT_TRUE(p2->GetSubProfileOfUp());
    EXPECT_EQ(p2->GetSubProfileOfUp()->GetProID(), 0);
    EXPECT_EQ(p2->GetSubProfileOfUp()->GetIz(), 120);
  }
  {
    calccore::ScopedStoreVersion store(430);
    auto loaded = RoundTrip(*project);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    QUNProfileBase* p2 = c->GetTheObject(QUNPole::Desc(), "")->GetProfileBase();
    EXPECT_FALSE(p2->GetSubProfileOfUp());
    EXPECT_EQ(p2->GetLength(), 4.0);
    EXPECT_EQ(p2->GetProfileDesc(), "隔热立柱 60×150×3.0");
  }
  {
    calccore::ScopedStoreVersion store(100);
    auto loaded = RoundTrip(*project);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    QUNInfoBase* o = c->GetTheObject(QUNPole::Desc(), "");
    EXPECT_FALSE(o && o->GetProfileBase());  // profiles are linked from 101 on
  }
}

// The replacing constructors take the other's place, links, parts and values; the other is
// left unlinked for its owner to delete.
TEST_F(Profiles, ReplacingConstructorsTakeOverLinksAndValues) {
  QUNProfileBase* p = pole->GetProfileBase();
  ASSERT_TRUE(p->SetProID(28));
  QUNSubProfileBase* up = p->GetSubProfileOfUp();
  auto* copy = new QUNProfileOfPole(static_cast<QUNProfileOfPole*>(p));
  EXPECT_EQ(pole->GetProfileBase(), copy);
  EXPECT_EQ(copy->GetSubProfileOfUp(), up);
  EXPECT_EQ(up->GetInsulationProfile(), copy);
  EXPECT_EQ(copy->GetIz(), p->GetIz());
  EXPECT_FALSE(p->GetInfo() || p->GetSubProfileOfUp());
  delete p;
  EXPECT_EQ(Run([&] { copy->SetArea(5); }), (Statements{"POLE_Av=5"}));
  auto* pole2 = new QUNPole(pole);
  delete pole;
  pole = pole2;
  EXPECT_EQ(pole2->GetProfileBase(), copy);
  EXPECT_EQ(pole2->GetResultGeneratorCount(), 6);
  EXPECT_EQ(pole2->GetSecMaterial(), "钢-Q235");
}

TEST_F(Profiles, TheInsulatingProfileItemListsItsPartsOrSaysItIsNone) {
  StatementLog log;
  auto* item = new QUNInsulationProfileProp(check);
  const Statements s = log.Of(check);
  EXPECT_EQ(s.front(), "INSUPROP_Area=10");
  EXPECT_TRUE(std::count(s.begin(), s.end(), "INSUPROP_PRODESC='未定义隔热型材'"));
  EXPECT_EQ(item->GetResultGeneratorCount(), 5);
  QUNStringArray texts;
  QUNIntArray indices;
  item->GetResultText(texts, indices, 1, 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("不是隔热型材,请检查")), 5);
  ASSERT_TRUE(item->GetProfileBase()->SetProID(28));
  EXPECT_TRUE(item->IsInsulationItemWithInsulatingProfile());
  EXPECT_EQ(Value(check, "INSUPROP_UPArea"), "6.656");
  EXPECT_EQ(Value(check, "INSUPROP_MAINIz"), "462.283");  // the Main part as the library gives it
}

// The shear-connection γ method at the member's span, the hand pair: the library's
// 隔热横梁 60×80×2.5 (parts A1 = 5.616, A2 = 4.76 cm², I1 = 8.993708, I2 = 12.492559 cm⁴, a =
// |73.176638 - 20.1| = 53.076638 mm, A1·A2/(A1 + A2) = 257.6345 mm²), c = 80 N/mm² from its row:
// γ(1.2 m) = 1/(1 + π² × 70000 × 257.6345/(80 × 1200²)) = 0.392916, I_ef = 214 862.67 + 0.392916 ×
// 257.6345 × 53.076638² = 500 037 mm⁴, where the row made for 4.0 m gives 852 051 (γ(4 m) = 0.877919:
// 852 048). A row without c, or with c but no source, takes the parts apart: I1 + I2 = 214 863 mm⁴.
TEST_F(Profiles, ACompositeSectionIsTakenAtItsMembersSpanWithTheStripConstantOfItsRow) {
  auto* beam = new QUNBeamInfo(check);
  QUNProfileBase* p = beam->GetProfileBase();
  ASSERT_TRUE(p->SetProID(40));
  EXPECT_EQ(p->GetParamC(), 80);
  EXPECT_NE(p->GetParamCSource().find("型材库示例值"), std::string::npos) << p->GetParamCSource();
  EXPECT_NE(Value(check, "BEAM_INSUCSRC").find("GB/T 28289-2012"), std::string::npos);
  EXPECT_NEAR(p->GetIz(), 85.20477, 1e-4);
  beam->SetCalcLength(1.2);
  beam->PreProcessInfo();
  EXPECT_EQ(p->GetLength(), 1.2);
  EXPECT_NEAR(p->GetIz(), 50.00370, 1e-4);
  EXPECT_EQ(Value(check, "BEAM_Ihx"), calccore::FormatNumber(p->GetIz()));
  // The mullion of 60×150×3.0 at 3.0 m: 3 762 137 mm⁴ against 4 060 681 at 4 m (8 % stiffer).
  pole->SetCalcLength(3.0);
  ASSERT_TRUE(pole->GetProfileBase()->SetProID(28));
  pole->PreProcessInfo();
  EXPECT_NEAR(pole->GetProfileBase()->GetIz(), 376.2137, 1e-3);
  for (const char* sql : {"UPDATE 复合型材参数表 SET C = NULL WHERE MAINID = 40",
                          "UPDATE 复合型材参数表 SET CSOURCE = '' WHERE MAINID = 40"}) {
    SCOPED_TRACE(sql);
    UseChangedLibrary(sql);
    ASSERT_TRUE(p->SetProID(40));
    EXPECT_EQ(p->GetParamC(), 0);
    beam->PreProcessInfo();
    EXPECT_NEAR(p->GetIz(), 8.993708 + 12.492559, 1e-6);
  }
  // A product's own test value, with its source, is taken as it stands: c = 30 gives γ(1.2 m) =
  // 1/(1 + 1.78006e8/(30 × 1.44e6)) = 0.195305, I_ef = 214 862.67 + 0.195305 × 725 789.9 = 356 613 mm⁴.
  UseChangedLibrary("UPDATE 复合型材参数表 SET C = 30, CSOURCE = '某厂隔热条试验报告' WHERE MAINID = 40");
  ASSERT_TRUE(p->SetProID(40));
  beam->PreProcessInfo();
  EXPECT_EQ(p->GetParamCSource(), "某厂隔热条试验报告");
  EXPECT_NEAR(p->GetIz(), 35.6613, 1e-3);
}

}  // namespace
