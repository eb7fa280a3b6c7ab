// The transom and mullion connector adaptors: its groups and options, the rules of thicknesses and bolt
// counts, and edits reaching the connector, the project's flag and the verdicts.
#include "AdaptorTestKit.h"
#include "ShippedKernel.h"
#include "SlidePicker.h"

#include <pylexada/ConnectionAdaptors.h>

#include <calccore/QUNConnectors.h>
#include <calccore/QUNGlobalInfos.h>

using namespace pylex::adaptors;
using A = CSubConnectorAdaptor;

// Drives each connector through a RecordingList that stands in for the pane: Show fills it from
// the kernel object, Edit enters text and returns whether it was accepted, and the object is then
// read back. The beam tests share the fixture's connector and an already filled list, while the
// mullion test builds its own. Items missing from the pane are handed to the adaptor directly.
// Verdicts are compared with the object's own getters, so a change in the strength calculation
// does not break those comparisons.
class ConnectorAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // connector would be built on an unfinished kernel.
    if (HasFatalFailure()) return;
    connector = new QUNConnectorOfBeam(check);
    // Cleared after construction, so that a set flag seen later cannot come from creating the
    // connector.
    project->SetModified(false);
    ASSERT_NE(list.Show(connector), nullptr);
  }
  QUNConnectorOfBeam* connector = nullptr;
  RecordingList list;
};

TEST_F(ConnectorAdaptor, GroupsOfALimitedSchemaAndTheBoltNames) {
  EXPECT_EQ(list.GetComboDescription(), "横梁连接件信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"连接角码特性", "连接螺栓信息", "计算信息"}));
  EXPECT_EQ(list.FindItemByData(A::kBeamGH), nullptr);
  const auto materials = BoltNames();
  ASSERT_FALSE(materials.empty());
  EXPECT_EQ(list.Item(A::kBoltMaterial).GetOptions(), materials);
  EXPECT_EQ(list.Item(A::kBoltPoleMaterial).GetOptions(), materials) << "both sides offer the same list";
  EXPECT_FALSE(list.Item(A::kBoltDiameter).IsAllowEdit());
  EXPECT_EQ(list.Value(A::kGZOK), connector->GetGZOK());
}

TEST_F(ConnectorAdaptor, ValidationTable) {
  // Each limit is tried on both sides: 2.99 fails and 3 passes. The 2.5 bolts exceed the minimum
  // but are refused because a count must be whole.
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {A::kBeamBoltNum, "1", false}, {A::kBeamBoltNum, "2", true}, {A::kPoleBoltNum, "1", false},
      {A::kPoleBoltNum, "3", true}, {A::kPoleBoltNum, "2.5", false},
      {A::kJMThickness, "2.99", false}, {A::kJMThickness, "3", true}, {A::kJMThickness, "abc", false},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  // Edit needs an item in the pane, so these rules are reached by building a bare item from an id
  // and a value. The bound itself is allowed: 1 passes and 0.99 does not.
  const struct { std::uintptr_t id; double v; bool accepted; } hidden[] = {
      {A::kBeamTh, 1, true}, {A::kBeamTh, 0.99, false}, {A::kBeamQH, -0.1, false}, {A::kBeamGH, 0, true}};
  for (const auto& c : hidden) {
    CQUNPProp item("", c.v, "", c.id);
    EXPECT_EQ(a->ValidateItemData(list, item), c.accepted) << c.id << " " << c.v;
  }
}

TEST_F(ConnectorAdaptor, EditsReachTheConnectorAndRefreshTheVerdicts) {
  // Taken before the first edit because the count is cumulative; one accepted edit must add
  // exactly one refresh.
  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(A::kBeamBoltNum, "4"));
  EXPECT_EQ(connector->GetBeamBoltNum(), 4);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  const std::string diameter = list.Item(A::kBoltDiameter).GetOptions().back();
  ASSERT_TRUE(list.Edit(A::kBoltDiameter, diameter));
  // The connector stores a number while the pane offers text, so the number is formatted the
  // pane's way before comparing.
  EXPECT_EQ(CQUNPProp::FormatDouble(connector->GetBoltDiameter()), diameter);
  const std::string material = BoltNames().back();
  ASSERT_TRUE(list.Edit(A::kBoltPoleMaterial, material));
  EXPECT_EQ(connector->GetBoltPoleMaterial(), material);
  const std::string bracket = SlotMaterialNames()[0];
  EXPECT_EQ(bracket, "铝-6061-T4") << "aluminium by alloy and temper, as stored";
  ASSERT_TRUE(list.Edit(A::kJMMaterial, bracket));
  EXPECT_EQ(connector->GetJMMaterial(), bracket);
  ASSERT_TRUE(list.Edit(A::kJMThickness, "6"));
  EXPECT_EQ(connector->GetJMThickness(), 6);
  for (std::uintptr_t id : {A::kBeamPOK, A::kPolePOK, A::kBoltNumOK, A::kGZOK}) EXPECT_FALSE(list.Value(id).empty());
  EXPECT_EQ(list.Value(A::kBoltNumOK), connector->GetBoltNumOK());
}

TEST_F(ConnectorAdaptor, SketchIsPickedInTheLibrary) {
  ExpectSlidePicker({connector, A::kDrawing, 1, typeid(QUNBeamConnectorDrawing), "BEAMCON_DRAWID"}, list, *project,
                    check);
}

class MullionConnectorAdaptor : public ShippedKernel {
 protected:
  using M = CMConnectorAdaptor;
};

TEST_F(MullionConnectorAdaptor, ItemsRulesAndEdits) {
  auto* connector = new QUNConnectorOfStruct(check);
  project->SetModified(false);
  RecordingList list;
  ASSERT_NE(list.Show(connector), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "立柱与主结构连接信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"连接角码特性", "连接螺栓信息", "计算信息"}));
  EXPECT_EQ(list.Item(M::kBoltMaterial).GetOptions(), BoltNames());
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {M::kBoltNumber, "0", false}, {M::kBoltNumber, "1", true}, {M::kThickness, "2.99", false},
      {M::kThickness, "3", true}};
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  QUNInfoAdaptor* a = list.GetCurrentInfoAdaptor();
  const struct { std::uintptr_t id; double v; bool accepted; } hidden[] = {
      {M::kPoleTv, 2, true}, {M::kPoleTv, 1.99, false}, {M::kPoleN, -1, false}, {M::kPoleQv, 0, true}};
  for (const auto& c : hidden) {
    CQUNPProp item("", c.v, "", c.id);
    EXPECT_EQ(a->ValidateItemData(list, item), c.accepted) << c.id << " " << c.v;
  }
  // The last accepted rows of the table are what remains: 0 and 2.99 were refused, 1 and 3 were
  // stored.
  EXPECT_EQ(connector->GetBoltNumber(), 1);
  EXPECT_EQ(connector->GetAngleThickness(), 3);
  EXPECT_TRUE(project->GetModified());
  // Takes the sixth entry, so the diameter list must hold at least six.
  const std::string diameter = list.Item(M::kBoltDiameter).GetOptions()[5];
  ASSERT_TRUE(list.Edit(M::kBoltDiameter, diameter));
  EXPECT_EQ(CQUNPProp::FormatDouble(connector->GetBoltDiameter()), diameter);
  EXPECT_EQ(list.Value(M::kBoltNumOK), connector->GetBoltNumOK());
  EXPECT_EQ(list.Value(M::kGZOK), connector->GetGZOK());
}
