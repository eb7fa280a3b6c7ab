// The end weld adaptors (the connection's and the end-connected member's): their items, the
// limits of the weld values and loads, the section values the user may overwrite, and every edit
// reaching the weld, the project's modified flag and the verdict.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"

#include <pylexada/ConnectionAdaptors.h>

#include <calccore/QUNProfileBase.h>
#include <calccore/QUNMembers.h>
#include <calccore/QUNWelding.h>

using namespace pylex::adaptors;
using A = CWeldingNMVAdaptor;

class WeldAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    weld = new QUNWeldingNMV(check);
    project->SetModified(false);
  }
  QUNWeldingNMV* weld = nullptr;
  RecordingList list;
};

TEST_F(WeldAdaptor, ItemsOfALimitedSchemaAndTheSectionItGetsOnce) {
  ASSERT_NE(list.Show(weld), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "端焊缝信息");
  // The check point's schema is limited: the loads are the check point's.
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"焊缝基本信息", "焊缝截面特性", "强度信息"}));
  EXPECT_EQ(list.FindItemByData(A::kMX), nullptr);
  EXPECT_EQ(list.Labels("焊缝基本信息"), (std::vector<std::string>{"焊缝高度(mm)", "焊缝长度Lx", "焊缝长度Ly"}));
  ASSERT_NE(weld->GetProfileBase(), nullptr);
  EXPECT_EQ(weld->GetProfileBase()->GetProfileDesc(), "焊缝断面");
  QUNProfileBase* section = weld->GetProfileBase();
  list.Show(weld);
  EXPECT_EQ(weld->GetProfileBase(), section) << "the second fill keeps the section";
  EXPECT_EQ(list.Item(A::kRotated).GetOptions(), (std::vector<std::string>{"是", "否"}));
  EXPECT_FALSE(list.Item(A::kStrength).IsEnabled());
  EXPECT_EQ(list.Value(A::kStrength), weld->GetStrengthOK());
}

TEST_F(WeldAdaptor, ValidationTable) {
  list.Show(weld);
  const struct { std::uintptr_t id; const char* text; bool accepted;
  } cases[] = {
      {A::kHf, "3", true},           {A::kHf, "2.99", false},    {A::kLengthVX, "10", true},
      {A::kLengthVX, "9.99", false}, {A::kLengthVY, "10", true}, {A::kLengthVY, "9.99", false},
      {A::kIz, "-1", false},         {A::kArea, "0", false},  // the section is worked out, not typed
      {A::kHf, "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  // The loads, which only an unlimited schema shows: negative refused, zero taken.
  for (std::uintptr_t id : {A::kMX, A::kMY, A::kVX, A::kVY}) {
    CQUNPProp negative("", -0.1, "", id), zero("", 0.0, "", id);
    EXPECT_FALSE(list.GetCurrentInfoAdaptor()->ValidateItemData(list, negative)) << id;
    EXPECT_TRUE(list.GetCurrentInfoAdaptor()->ValidateItemData(list, zero)) << id;
  }
}

TEST_F(WeldAdaptor, EditsReachTheWeldMarkTheProjectAndRefreshTheVerdict) {
  list.Show(weld);
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(A::kHf, "8"));
  EXPECT_EQ(weld->GetHf(), 8);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  ASSERT_TRUE(list.Edit(A::kLengthVX, "120"));
  ASSERT_TRUE(list.Edit(A::kLengthVY, "150"));
  EXPECT_EQ(weld->GetLengthVX(), 120);
  EXPECT_EQ(weld->GetLengthVY(), 150);
  // The all-round weld's section follows from h_f and the lengths: its library values are shown
  // read-only, saying so, and no edit reaches them.
  for (auto [id, text] :
       std::vector<std::pair<std::uintptr_t, const char*>>{{A::kArea, "12.5"}, {A::kWz1, "30"}, {A::kRotated, "是"}}) {
    EXPECT_FALSE(list.Edit(id, text)) << id;
    EXPECT_NE(list.Item(id).GetDescription().find("（不参与计算：焊缝截面按焊脚尺寸和焊缝长度计算）"),
              std::string::npos);
  }
  EXPECT_EQ(weld->GetProfileBase()->GetRotated(), 0);
  EXPECT_EQ(list.Value(A::kStrength), weld->GetStrengthOK());
}

// The member end weld: the end weld's pane on another kernel class, with the normal force N.
using L = CLinkPoleWeldAdaptor;

class LinkPoleWeldAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    weld = new QUNLinkPoleWeld(check);
    project->SetModified(false);
  }
  // The check point of a structure of separate calculation items, whose schema is not limited:
  // the weld's loads are typed per object.
  QUNLinkPoleWeld* UnlimitedWeld() {
    auto* own = new QUNWallStruct(project.get(), "杂项");
    own->SetStructType("杂项计算");
    own->SetWallType("独立计算条目");
    auto* c = new QUNWallCheck(own, "单项");
    EXPECT_FALSE(own->GetQUNSchemaBase()->IsLimited());
    return new QUNLinkPoleWeld(c);
  }
  QUNLinkPoleWeld* weld = nullptr;
  RecordingList list;
};

TEST_F(LinkPoleWeldAdaptor, ItemsUnderBothSchemasAndTheSectionItGets) {
  delete weld->GetProfileBase();  // a weld stored without its section
  ASSERT_EQ(weld->GetProfileBase(), nullptr);
  ASSERT_NE(list.Show(weld), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "端部焊接计算");
  EXPECT_EQ(FindIcon(weld), 256) << "the end weld's icon";
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"焊缝基本信息", "焊缝截面特性", "强度信息"}));
  EXPECT_EQ(list.FindItemByData(L::kN), nullptr) << "a limited schema hides N with the other loads";
  // A weld without a section gets the member end weld's kind, and the item shows it.
  ASSERT_NE(weld->GetProfileBase(), nullptr);
  EXPECT_EQ(weld->GetProfileBase()->GetProfileDesc(), "焊缝断面图");
  EXPECT_EQ(weld->GetProfileBase()->GetPrefix(), "LPWELD_");
  EXPECT_EQ(list.Value(L::kProfile), "焊缝断面图(0)");
  QUNProfileBase* section = weld->GetProfileBase();
  list.Show(weld);
  EXPECT_EQ(weld->GetProfileBase(), section) << "the second fill keeps the section";
  EXPECT_EQ(list.Labels("焊缝截面特性"),
            (std::vector<std::string>{"焊缝截面名称", "X轴惯性矩", "Y轴惯性矩", "X轴抵抗矩1", "X轴抵抗矩2", "Y轴抵抗矩1",
                                      "Y轴抵抗矩2", "X面积矩", "Y面积矩", "面积", "截面翻转"}));
  EXPECT_FALSE(list.Item(L::kStrength).IsEnabled());

  QUNLinkPoleWeld* free = UnlimitedWeld();
  list.Show(free);
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"焊缝承受荷载", "焊缝基本信息", "焊缝截面特性", "强度信息"}));
  EXPECT_EQ(list.Labels("焊缝承受荷载"),
            (std::vector<std::string>{"弯矩X(kN.m)", "弯矩Y(kN.m)", "Vx(kN)", "Vy(kN)", "N(kN)"}));
  EXPECT_EQ(list.Item(L::kN).GetNumber(), free->GetN());
  EXPECT_EQ(list.Item(L::kN).GetDescription(), "焊缝承受的正压力(kN)");
}

TEST_F(LinkPoleWeldAdaptor, ValidationTable) {
  list.Show(UnlimitedWeld());
  const struct { std::uintptr_t id; const char* text; bool accepted;
  } cases[] = {
      {L::kHf, "3", true},        {L::kHf, "2.99", false},
      {L::kLengthVX, "10", true}, {L::kLengthVX, "9.99", false},
      {L::kLengthVY, "10", true}, {L::kLengthVY, "9.99", false},
      {L::kN, "0", true},         {L::kN, "-0.01", false},
      {L::kMX, "0", true},        {L::kMX, "-1", false},
      {L::kMY, "-1", false},      {L::kVX, "-1", false},
      {L::kVY, "-1", false},      {L::kIz, "-1", true},
      {L::kArea, "0", false},  // no step reads A
  };
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
}

// By hand, the weld section's outline from I = 120 cm⁴ and W = 20 cm³ both ways: l_x = l_y =
// 2 × 120/20 cm = 120 mm; h_f = 7, h_e = 4.9, one start and stop in a vertical side: A_w = 4.9 ×
// (2 × 120 + 106 + 120) = 2283.4 mm² (the library's area no longer enters). No moments or shears,
// σf = N/Aw: N = 150 kN gives 65.69 N/mm², √((65.69/1.22)²) = 53.85 ≤ ffw = 160 N/mm² (GB 50017-2017
// 11.2.2, 表4.4.5): satisfied; N = 500 kN gives 218.97/1.22 = 179.49 > 160: not satisfied.
TEST_F(LinkPoleWeldAdaptor, EditsReachTheWeldAndTheNormalForceDecidesTheVerdict) {
  QUNLinkPoleWeld* w = UnlimitedWeld();
  list.Show(w);
  for (auto [id, text] : std::vector<std::pair<std::uintptr_t, const char*>>{{L::kWz1, "20"},
                                                                             {L::kWz2, "20"},
                                                                             {L::kWy1, "20"},
                                                                             {L::kWy2, "20"},
                                                                             {L::kMX, "0"},
                                                                             {L::kMY, "0"},
                                                                             {L::kVX, "0"},
                                                                             {L::kVY, "0"},
                                                                             {L::kN, "150"}})
    ASSERT_TRUE(list.Edit(id, text)) << id;
  EXPECT_FALSE(list.Item(L::kArea).IsEnabled());
  EXPECT_EQ(w->GetMX(), 0);
  EXPECT_EQ(w->GetVY(), 0);
  EXPECT_EQ(w->GetN(), 150);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.Value(L::kStrength), "满足");
  std::string report = Joined(list.refreshes.back());
  EXPECT_NE(report.find("= 53.85 N/mm^2 ≤ ffw = 160 N/mm^2"), std::string::npos) << report;

  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(L::kN, "500"));
  EXPECT_EQ(w->GetN(), 500);
  EXPECT_EQ(list.Value(L::kStrength), "不满足");
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  report = Joined(list.refreshes.back());
  EXPECT_NE(report.find("= 179.49 N/mm^2 > ffw = 160 N/mm^2"), std::string::npos) << report;

  ASSERT_TRUE(list.Edit(L::kHf, "8"));
  ASSERT_TRUE(list.Edit(L::kLengthVX, "120"));
  ASSERT_TRUE(list.Edit(L::kLengthVY, "150"));
  ASSERT_TRUE(list.Edit(L::kRotated, "是"));
  EXPECT_EQ(w->GetHf(), 8);
  EXPECT_EQ(w->GetLengthVX(), 120);
  EXPECT_EQ(w->GetLengthVY(), 150);
  EXPECT_EQ(w->GetProfileBase()->GetRotated(), 1);
}

// A section from the library replaces every section value the pane shows (profile 7 of the shipped
// library, 明框立柱 65×200×4.0: Iz = 1145.26 cm⁴, Wz1 = 105.15 cm³); the end weld shares the code.
TEST_F(LinkPoleWeldAdaptor, ASectionFromTheLibraryReplacesTheSectionValues) {
  ScriptedDialogs dialogs;
  list.Show(weld);
  ASSERT_TRUE(list.Item(L::kProfile).HasButton());
  EXPECT_FALSE(list.Edit(L::kProfile, "typed")) << "chosen in the library only";
  ASSERT_TRUE(list.Edit(L::kIz, "1"));
  ASSERT_TRUE(list.Edit(L::kRotated, "是"));
  ProSldSelection opened;
  dialogs->proSld = LibraryPick{7, "明框立柱 65×200×4.0", &opened};
  project->SetModified(false);
  Press(list.Item(L::kProfile));
  EXPECT_EQ(opened.kind, 1);
  EXPECT_EQ(opened.desc, "焊缝断面图");
  QUNProfileBase* p = weld->GetProfileBase();
  EXPECT_EQ(p->GetProID(), 7);
  EXPECT_EQ(list.Value(L::kProfile), "明框立柱 65×200×4.0(7)");
  EXPECT_NEAR(list.Item(L::kIz).GetNumber(), 1145.26, 0.01);
  EXPECT_NEAR(list.Item(L::kWz1).GetNumber(), 105.15, 0.01);
  const std::pair<std::uintptr_t, double> shown[] = {{L::kIy, p->GetIy()},   {L::kWz2, p->GetWz2()}, {L::kWy1, p->GetWy1()},
                                                     {L::kWy2, p->GetWy2()}, {L::kSs, p->GetSs()},   {L::kSsy, p->GetSsy()},
                                                     {L::kArea, p->GetArea()}};
  for (auto [id, value] : shown) EXPECT_EQ(list.Item(id).GetNumber(), value) << id;
  EXPECT_EQ(list.Value(L::kRotated), p->GetRotated() ? "是" : "否");
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.Value(L::kStrength), weld->GetStrengthOK());

  // The connection's end weld offers the same picker.
  QUNWeldingNMV* end = new QUNWeldingNMV(check);
  list.Show(end);
  EXPECT_TRUE(list.Item(A::kProfile).HasButton());
  EXPECT_EQ(list.Value(A::kProfile), "焊缝断面(0)");
}
