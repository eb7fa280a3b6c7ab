// Objects that take their inputs from others through the schema's formulas, selected first on a
// fresh check point of the shipped framed glass wall: the mullion's wind load is the load
// object's, the mullion bracket's forces are the mullion's. Selected before those objects were
// ever solved, each still calculates, with the values the book gives.
#include "AdaptorTestKit.h"
#include "ShippedKernel.h"

#include <calccore/QUNConnectors.h>
#include <calccore/QUNLoadInfo.h>
#include <calccore/QUNMembers.h>

using namespace pylex::adaptors;

namespace {

class SolveOrder : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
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

}  // namespace
