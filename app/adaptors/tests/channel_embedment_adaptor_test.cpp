// The channel embedment adaptor: groups of a limited schema and the table-driven options, the rules
// of the reduction factors and friction surfaces, loads taken in kN, the treatment list following
// the member's steel, and the verdicts after every edit.
#include "AdaptorTestKit.h"
#include "ShippedKernel.h"
#include "SlidePicker.h"

#include <pylexada/ConnectionAdaptors.h>

#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <sketchlib/MaterialStrength.h>

#include <algorithm>

using namespace pylex::adaptors;
using T = CTroughEmbededAdaptor;

class ChannelEmbedmentAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    channel = new QUNTroughEmbeddedInfo(check);
    project->SetModified(false);
    ASSERT_NE(list.Show(channel), nullptr);
  }
  static std::vector<std::string> Treatments(const std::string& steel) {
    QUNStringArray l(0, 8);
    return Options(l, g_AntiSlipRatio.GetTreatmentList(steel, l));
  }
  QUNTroughEmbeddedInfo* channel = nullptr;
  RecordingList list;
};

TEST_F(ChannelEmbedmentAdaptor, GroupsItemsAndOptions) {
  EXPECT_EQ(list.GetComboDescription(), "槽式埋件信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"摩擦型高强螺栓性能参数", "摩擦型高强螺栓与构件接触面参数",
                                                     "锚筋参数", "埋件参数", "混凝土参数", "槽式埋件强度计算"}));
  EXPECT_EQ(list.FindItemByData(T::kLoadN), nullptr);
  // The friction bolts' grades as the channel stores them, with their "级".
  std::vector<std::string> stored;
  for (const auto& level : Options(QUNGlobalInfos::GetFrictionBoltLevels())) stored.push_back(level + "级");
  EXPECT_EQ(list.Item(T::kBoltLevel).GetOptions(), stored);
  // A new channel's grade reads "8.8级"; its diameters are the table's for 8.8 all the same.
  ASSERT_EQ(channel->GetBoltLevel(), "8.8级");
  EXPECT_EQ(list.Item(T::kBoltDiam).GetOptions(), (std::vector<std::string>{"16", "20", "22", "24", "27", "30"}));
  // The diameters are those the friction bolt table lists for the grade at the fill.
  const std::vector<std::string> levels = list.Item(T::kBoltLevel).GetOptions();  // each fill renews the items
  for (const auto& level : levels) {
    QUNStringArray d(0, 8);
    const int n = g_FBoltPForce.GetDiameterList(level.substr(0, level.size() - std::string("级").size()), d);
    list.Edit(T::kBoltLevel, level);  // false when it is the grade already shown
    list.Show(channel);
    EXPECT_EQ(list.Item(T::kBoltDiam).GetOptions(), Options(d, n)) << level;
  }
  EXPECT_EQ(list.Item(T::kTreatment).GetOptions(), Treatments(channel->GetComponentMaterial()));
  EXPECT_EQ(list.Value(T::kBoltOK), channel->GetBoltStrength());
  EXPECT_EQ(list.Value(T::kSteelOK), channel->GetAnchorSteelStrength());
}

TEST_F(ChannelEmbedmentAdaptor, ValidationTable) {
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {T::kConcreteDiscount, "0", false}, {T::kConcreteDiscount, "0.01", true}, {T::kConcreteDiscount, "1", true},
      {T::kConcreteDiscount, "1.01", false}, {T::kDiscountRatio, "0", false}, {T::kDiscountRatio, "1", true},
      {T::kContacts, "0", false}, {T::kContacts, "1", true}, {T::kContacts, "1.5", false},
      {T::kBoltOK, "满足", false},  // the verdicts are the calculation's
  };
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
}

TEST_F(ChannelEmbedmentAdaptor, EditsReachTheChannelAndTheTreatmentFollowsTheSteel) {
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(T::kDepth, "150"));
  EXPECT_EQ(channel->GetAnchorDepth(), 150);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  ASSERT_TRUE(list.Edit(T::kBoltNum, "3"));
  EXPECT_EQ(channel->GetBoltNum(), 3);
  ASSERT_TRUE(list.Edit(T::kDescription, "2Φ12"));
  EXPECT_EQ(channel->GetAnchorDescription(), "2Φ12");
  // Loads: the pane in kN, the object in N.
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  CQUNPProp n("", 3.2, "", T::kLoadN), v("", 12.5, "", T::kLoadV);
  a->OnPropertyChanged(list, n);
  a->OnPropertyChanged(list, v);
  EXPECT_DOUBLE_EQ(channel->GetLoadN(), 3200);
  EXPECT_DOUBLE_EQ(channel->GetLoadV(), 12500);

  // A steel whose treatments lack the current one switches item and object to its first; one
  // that lists it keeps it.
  const std::string current = channel->GetContactsTreatment();
  const auto steels = list.Item(T::kMaterial).GetOptions();
  std::string lacking, holding;
  for (const auto& s : steels) {
    const auto t = Treatments(s);
    const bool has = std::find(t.begin(), t.end(), current) != t.end();
    if (has && holding.empty()) holding = s;
    if (!has && !t.empty() && lacking.empty()) lacking = s;
  }
  if (!holding.empty()) {
    ASSERT_TRUE(list.Edit(T::kMaterial, holding));
    EXPECT_EQ(channel->GetContactsTreatment(), current);
    EXPECT_EQ(list.Value(T::kTreatment), current);
  }
  ASSERT_FALSE(lacking.empty()) << "the shipped table has a steel without the default treatment";
  ASSERT_TRUE(list.Edit(T::kMaterial, lacking));
  EXPECT_EQ(channel->GetComponentMaterial(), lacking);
  EXPECT_EQ(list.Item(T::kTreatment).GetOptions(), Treatments(lacking));
  EXPECT_EQ(channel->GetContactsTreatment(), Treatments(lacking).front());
  EXPECT_EQ(list.Value(T::kTreatment), Treatments(lacking).front());
  EXPECT_EQ(list.Value(T::kBoltOK), channel->GetBoltStrength());
  EXPECT_EQ(list.Value(T::kConcreteOK), channel->GetConcreteStrength());
  EXPECT_EQ(list.Value(T::kBearingOK), channel->GetPartialForceStrength());
}

// The model and the dimension drawing are picked each on its own.
TEST_F(ChannelEmbedmentAdaptor, BothDrawingsArePickedInTheLibrary) {
  const SlidePicker cases[] = {
      {channel, T::kModelDrawing, 1, typeid(QUNTroughAnchorModelDrawing), "TROEMB_MODELDRAWID"},
      {channel, T::kDimDrawing, 2, typeid(QUNTroughAnchorDimDrawing), "TROEMB_DIMDRAWID"},
  };
  for (const auto& c : cases) ExpectSlidePicker(c, list, *project, check);
}
