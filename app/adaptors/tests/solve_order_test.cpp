// Objects that take their inputs from others through the schema's formulas, selected first on a
// fresh check point of the shipped framed glass wall: the mullion's wind load is the load
// object's, the mullion bracket's forces are the mullion's. Selected before those objects were
// ever solved, each still calculates, with the values the book gives.
#include "AdaptorTestKit.h"
#include "ShippedKernel.h"

#include <pylexada/KernelAdaptors.h>

#include <calccore/QUNConnectors.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>

using namespace pylex::adaptors;

namespace {

class SolveOrder : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    QUNWallStruct::UnInitialize();
    QUNSchemaBase::SetSchemaFolder(std::string(LUMORA_BIN_DIR) + "/SchemaData/");
    QUNWallStruct::InitRuntimeClassMap();
    ASSERT_TRUE(QUNWallStruct::LoadWallSchemas(std::string(LUMORA_BIN_DIR) + "/Support/QUNSchemaList.xml"));
  }
  // A new structure of the framed glass wall and its first check point, as the program makes them.
  QUNWallCheck* FreshCheckPoint(const std::string& name) {
    auto* wall = new QUNWallStruct(project.get(), name);
    wall->SetStructType("幕墙");
    wall->SetWallType("明框幕墙");
    return new QUNWallCheck(wall, "标准层");
  }
  template <class T>
  static T* Object(QUNWallCheck* c) {
    return T::Cast(c->GetTheObject(T::Desc(), ""));
  }
  RecordingList list;
};

TEST_F(SolveOrder, AMullionSelectedBeforeItsLoadObjectCalculates) {
  QUNWallCheck* first = FreshCheckPoint("甲");
  ASSERT_TRUE(first->GetQUNWallStruct()->GetQUNSchemaBase()->IsLimited());
  QUNPole* pole = Object<QUNPole>(first);
  ASSERT_NE(pole, nullptr);
  ASSERT_NE(Object<QUNLoadInfoPHB>(first), nullptr);
  list.Show(pole);
  ASSERT_EQ(list.refreshes.size(), 1u);
  const std::string report = Joined(list.refreshes[0]);
  EXPECT_EQ(report.find("计算出错"), std::string::npos) << report;
  EXPECT_EQ(report.find("unknown name"), std::string::npos) << report;
  EXPECT_NE(report.find("弯矩设计值 M"), std::string::npos) << report;

  // The same mullion on a second check point whose load object the pane showed first: the same
  // report, so solving the load object for the mullion changed nothing it shows.
  QUNWallCheck* second = FreshCheckPoint("乙");
  list.Show(Object<QUNLoadInfoPHB>(second));
  list.Show(Object<QUNPole>(second));
  EXPECT_EQ(Joined(list.refreshes.back()), report);
}

// Only the objects the book calculates are solved for it: with the load object switched off for
// the check point, the mullion has no wind load in the pane, and the pane says what the book says.
TEST_F(SolveOrder, ASwitchedOffSourceIsNotSolved) {
  QUNWallCheck* c = FreshCheckPoint("甲");
  c->GetQUNSchemaCalcInfo()->SetClassCalcInfo(QUNLoadInfoPHB::Desc(), "", 0);
  QUNPole* pole = Object<QUNPole>(c);
  list.Show(pole);
  const std::string pane = Joined(list.refreshes.back());
  EXPECT_NE(pane.find("计算出错"), std::string::npos) << pane;
  QUNStringArray texts(0, 8);
  QUNIntArray indices(0, 8);
  pole->GetResultTextEX(texts, indices, 1, 1);
  EXPECT_EQ(Joined(ResultPairs(texts, indices)), pane);
  c->GetQUNSchemaCalcInfo()->SetClassCalcInfo(QUNLoadInfoPHB::Desc(), "", 1);
  list.Show(pole);
  EXPECT_EQ(Joined(list.refreshes.back()).find("计算出错"), std::string::npos);
}

TEST_F(SolveOrder, ABracketSelectedFirstTakesTheMullionsForces) {
  QUNWallCheck* c = FreshCheckPoint("甲");
  auto* bracket = Object<QUNConnectorOfStruct>(c);
  ASSERT_NE(bracket, nullptr);
  list.Show(bracket);
  const std::string report = Joined(list.refreshes.back());
  EXPECT_EQ(report.find("计算出错"), std::string::npos) << report;
  // The bracket's axial force is the mullion's N, which only the mullion's steps define.
  EXPECT_EQ(Value(c, "STRCON_N"), Value(c, "POLE_N"));
}

// What the engineer typed into the load object stays (横梁从属面积 1.125 became L·(Hu+Hd)/2 = 3.15
// after a transom height was edited; 面板自重 0.5 became γg·t = 0.4096 after a glass edit). While
// the values follow the members the pane shows them derived and takes no typing; chosen as input
// they stay; chosen back they are the members' again. By hand: L = 1.5, Hu = Hd = 2.1: 1.5 × 4.2/2 =
// 3.15; Hu = 2.4: 1.5 × 4.5/2 = 3.375; 8+12A+8: 25.6 × 0.016 = 0.4096 kN/m², outer 10: 25.6 ×
// 0.018 = 0.4608.
TEST_F(SolveOrder, ATypedAreaOrPanelWeightStaysUntilTheUserChangesIt) {
  using L = CLoadInfoAdaptor;
  using B = CBeamInfoAdaptor;
  using G = CGlassInfoAdaptor;
  QUNWallCheck* c = FreshCheckPoint("甲");
  auto* load = Object<QUNLoadInfoPHB>(c);
  list.Show(Object<QUNBeamInfo>(c));
  ASSERT_TRUE(list.Edit(B::kLength, "1.5"));
  ASSERT_TRUE(list.Edit(B::kUpHeight, "2.1"));
  ASSERT_TRUE(list.Edit(B::kDownHeight, "2.1"));
  list.Show(Object<QUNGlass>(c));
  ASSERT_TRUE(list.Edit(G::kStructure, "中空玻璃"));
  ASSERT_TRUE(list.Edit(G::kOuterThickness, "8"));
  ASSERT_TRUE(list.Edit(G::kInnerThickness, "8"));

  list.Show(load);
  EXPECT_EQ(list.Value(L::kAreaSource), "按立柱、横梁尺寸计算");
  EXPECT_FALSE(list.Item(L::kBeamArea).IsEnabled()) << "derived, not typed";
  EXPECT_DOUBLE_EQ(list.Item(L::kBeamArea).GetNumber(), 3.15);
  EXPECT_EQ(list.Value(L::kWeightSource), "按玻璃厚度计算");
  EXPECT_FALSE(list.Item(L::kWeight).IsEnabled());
  EXPECT_NEAR(list.Item(L::kWeight).GetNumber(), 0.4096, 1e-12);

  ASSERT_TRUE(list.Edit(L::kAreaSource, "输入值"));
  ASSERT_TRUE(list.Edit(L::kBeamArea, "1.125"));
  ASSERT_TRUE(list.Edit(L::kWeightSource, "输入值"));
  ASSERT_TRUE(list.Edit(L::kWeight, "0.5"));
  list.Show(Object<QUNBeamInfo>(c));
  ASSERT_TRUE(list.Edit(B::kUpHeight, "2.4"));
  list.Show(Object<QUNGlass>(c));
  ASSERT_TRUE(list.Edit(G::kOuterThickness, "10"));
  list.Show(load);
  EXPECT_EQ(list.Item(L::kBeamArea).GetNumber(), 1.125);
  EXPECT_EQ(list.Item(L::kWeight).GetNumber(), 0.5);
  EXPECT_EQ(Value(c, "LOAD_SUBAREABEAM"), "1.125") << "the book calculates with it";
  EXPECT_EQ(Value(c, "LOAD_BWEIGHT"), "0.5");

  ASSERT_TRUE(list.Edit(L::kAreaSource, "按立柱、横梁尺寸计算"));
  ASSERT_TRUE(list.Edit(L::kWeightSource, "按玻璃厚度计算"));
  EXPECT_DOUBLE_EQ(list.Item(L::kBeamArea).GetNumber(), 3.375);
  EXPECT_NEAR(list.Item(L::kWeight).GetNumber(), 0.4608, 1e-12);
  EXPECT_FALSE(list.Item(L::kBeamArea).IsEnabled());
}

}  // namespace
