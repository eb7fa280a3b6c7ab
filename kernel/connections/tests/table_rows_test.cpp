// Values that select a table row (a concrete grade, a bolt or rivet material, a product) are
// looked up in their table, never read out of their text: one the table lacks stops the object's
// calculation at its first step, naming the value and the table.
#include "ShippedTemplatesFixture.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLink.h>
#include <calccore/QUNEmbeddingAnchorArea.h>
#include <calccore/QUNHoldingBlock.h>
#include <calccore/QUNTroughEmbeddedInfo.h>
#include <calccore/TableRows.h>

#include <algorithm>
#include <functional>

namespace {

class TableRows : public ShippedTemplatesFixture {};

// Every object that stores a concrete grade, with the grade set through its setter.
struct Holder {
  const char* name;
  std::function<QUNInfoBase*(QUNWallCheck*, const std::string&)> make;
  const char* table;  // the table the object's calculation reads the grade from
};

template <class T>
Holder Concrete(const char* name, const char* table = "混凝土强度表") {
  return {name,
          [](QUNWallCheck* check, const std::string& grade) {
            auto* o = new T(check);
            o->SetConcreteLevel(grade);
            return o;
          },
          table};
}

// C150 read as its number gave f_cu,k = 150 and a passing anchor; "C1e9", "C30abc" and "C-30" were
// read as 10⁹, 30 and 30.
TEST_F(TableRows, AConcreteGradeItsTableLacksStopsEveryObjectThatHoldsOne) {
  const Holder holders[] = {Concrete<QUNChemAnchorBolt>("化学锚栓"),
                            Concrete<QUNExpandAnchorBolt>("膨胀锚栓"),
                            Concrete<QUNChemicalBolt>("化学植筋", "植筋粘结强度表"),
                            Concrete<QUNBoltLinkNMV>("锚栓群"),
                            Concrete<QUNBoltAnchorNMV>("对穿锚栓"),
                            Concrete<QUNEmbeddingAnchorArea>("预埋件"),
                            Concrete<QUNTroughEmbeddedInfo>("槽式埋件")};
  for (const Holder& h : holders) {
    for (const std::string grade : {"混凝土-C150", "混凝土-C1e9", "混凝土-C30abc", "混凝土-C-30", "C150"}) {
      SCOPED_TRACE(std::string(h.name) + " " + grade);
      QUNInfoBase* o = h.make(check, grade);
      const std::vector<std::string> refused = o->RefusedInputs();
      ASSERT_EQ(refused.size(), 1u);
      // The channel embedment calls it 混凝土等级, as its pane does.
      EXPECT_NE(refused.front().find("'" + grade + "' 不在" + std::string(h.table) + "中"), std::string::npos)
          << refused.front();
      const std::string text = Listing(o);
      EXPECT_NE(text.find("1. "), std::string::npos) << text;
      EXPECT_NE(text.find("输入数据不能用于计算: " + refused.front()), std::string::npos) << text;
      EXPECT_EQ(text.find("2. "), std::string::npos) << text;
      EXPECT_TRUE(o->GetCalcFailed());
      delete o;
    }
    QUNInfoBase* good = h.make(check, "混凝土-C30");
    EXPECT_TRUE(good->RefusedInputs().empty()) << h.name;
    delete good;
  }
}

// The anchors' f_cu,k is the table's, and the book says where it comes from.
TEST_F(TableRows, TheAnchorsCubeStrengthIsReadFromTheConcreteTable) {
  auto* a = new QUNExpandAnchorBolt(check);
  a->SetConcreteLevel("混凝土-C35");
  a->PreProcessInfo();
  ExpectLines(Listing(a), {"混凝土基材: C35 (f_cu,k = 35 N/mm^2, 混凝土强度表)"});
}

// Each list the pane offers holds only values its calculation finds, in the form the objects
// store them; a bare grade stored without its kind is told the name its row goes by.
TEST_F(TableRows, ListsOfferWhatTheCalculationsFindAndRefusalsNameTheRow) {
  using calccore::RowList;
  for (RowList list : {RowList::kConcrete, RowList::kSteel, RowList::kRebar, RowList::kRodOrRebar,
                       RowList::kBondConcrete, RowList::kBoltMaterial, RowList::kBolt, RowList::kAnchorSteel,
                       RowList::kSealant, RowList::kRivet, RowList::kChemAnchor, RowList::kFrictionGrade,
                       RowList::kSlipSteel, RowList::kSlipTreatment, RowList::kGlassCode, RowList::kAlumCode}) {
    SCOPED_TRACE(calccore::RowTable(list));
    const std::vector<std::string> names = calccore::RowNames(list);
    EXPECT_FALSE(names.empty());
  }
  const std::vector<std::string> anchors = calccore::RowNames(RowList::kAnchorSteel);
  EXPECT_NE(std::find(anchors.begin(), anchors.end(), "不锈钢锚栓-A2-70"), anchors.end());
  EXPECT_NE(std::find(anchors.begin(), anchors.end(), "碳钢锚栓-5.8级"), anchors.end());
  EXPECT_EQ(calccore::RowRefusal(RowList::kAnchorSteel, "锚栓级别", "A2-70"),
            "锚栓级别 'A2-70' 不在锚栓强度表中 (表中的这一行名为 '不锈钢锚栓-A2-70')");
  EXPECT_EQ(calccore::RowNames(RowList::kRivet), (std::vector<std::string>{"BL2", "BL3"}));
  EXPECT_EQ(calccore::RowNames(RowList::kFrictionGrade), (std::vector<std::string>{"8.8级", "10.9级"}));
  EXPECT_EQ(calccore::RowNames(RowList::kGlassCode), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(calccore::RowNames(RowList::kAlumCode), (std::vector<std::string>{"1", "2"}));
  // The old names of the anchor bars' grades stay readable, though no list offers them.
  EXPECT_TRUE(calccore::HasRow(RowList::kRebar, "锚筋-一级"));
}

// A kind and a grade are one row together: the grade a template reads alone (gradeName) is not
// taken under a kind its row is not offered under ("不锈钢锚栓-8.8级" was calculated with 8.8's
// carbon-steel strengths).
TEST_F(TableRows, AKindAndAGradeMustBeARowTogether) {
  using calccore::RowList;
  const struct {
    RowList list;
    const char* value;
    bool row;
  } cases[] = {
      {RowList::kAnchorSteel, "碳钢锚栓-8.8级", true},   {RowList::kAnchorSteel, "不锈钢锚栓-8.8级", false},
      {RowList::kAnchorSteel, "不锈钢锚栓-A4-70", true}, {RowList::kAnchorSteel, "碳钢锚栓-A4-70", false},
      {RowList::kAnchorSteel, "后切底锚栓-8.8级", true}, {RowList::kAnchorSteel, "后切底锚栓-4.6级", false},
      {RowList::kAnchorSteel, "螺杆-5.8级", false},      {RowList::kRodOrRebar, "钢-Q235", true},
      {RowList::kRodOrRebar, "锚筋-HRB400", true},       {RowList::kRodOrRebar, "钢-HRB400", false},
      {RowList::kRodOrRebar, "钢筋-HRB400", true},       {RowList::kRodOrRebar, "锚筋-Q235", false},
      {RowList::kBondConcrete, "混凝土-C30", true},      {RowList::kBondConcrete, "钢-C30", false},
  };
  for (const auto& c : cases) EXPECT_EQ(calccore::HasRow(c.list, c.value), c.row) << c.value;
  auto* a = new QUNExpandAnchorBolt(check);
  a->SetAnchorLevel("不锈钢锚栓-8.8级");
  ASSERT_EQ(a->RefusedInputs(), (std::vector<std::string>{"锚栓级别 '不锈钢锚栓-8.8级' 不在锚栓强度表中"}));
  EXPECT_NE(Listing(a).find("输入数据不能用于计算: 锚栓级别 '不锈钢锚栓-8.8级'"), std::string::npos);
  delete a;
}

}  // namespace
