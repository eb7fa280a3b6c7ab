// The end weld adaptor: its items, the limits of the weld values, the section values the user may
// overwrite, and every edit reaching the weld, the project's modified flag and the verdict.
#include "AdaptorTestKit.h"
#include "ShippedKernel.h"

#include <pylexada/ConnectionAdaptors.h>

#include <calccore/QUNProfileBase.h>
#include <calccore/QUNWelding.h>

using namespace pylex::adaptors;
using A = CWeldingNMVAdaptor;

class WeldAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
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
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {A::kHf, "3", true}, {A::kHf, "2.99", false}, {A::kLengthVX, "10", true}, {A::kLengthVX, "9.99", false},
      {A::kLengthVY, "10", true}, {A::kLengthVY, "9.99", false},
      {A::kIz, "-1", true}, {A::kArea, "0", true},  // section values are not checked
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
  ASSERT_TRUE(list.Edit(A::kArea, "12.5"));
  ASSERT_TRUE(list.Edit(A::kWz1, "30"));
  EXPECT_EQ(weld->GetProfileBase()->GetArea(), 12.5);
  EXPECT_EQ(weld->GetProfileBase()->GetWz1(), 30);
  ASSERT_TRUE(list.Edit(A::kRotated, "是"));
  EXPECT_EQ(weld->GetProfileBase()->GetRotated(), 1);
  ASSERT_TRUE(list.Edit(A::kRotated, "否"));
  EXPECT_EQ(weld->GetProfileBase()->GetRotated(), 0);
  EXPECT_EQ(list.Value(A::kStrength), weld->GetStrengthOK());
}
