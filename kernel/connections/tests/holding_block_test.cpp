// The glass setting block: what it publishes (new, per setter, after loading) and its stream.
#include "KernelTestKit.h"

#include <calccore/QUNHoldingBlock.h>

#include <functional>

namespace {

using HoldingBlock = CheckPointFixture;

using Statements = std::vector<std::string>;

const Statements kDimensions{"HOLDBLOCK_W=50",  "HOLDBLOCK_T=3",  "HOLDBLOCK_Nm=3",
                             "HOLDBLOCK_N=3",   "HOLDBLOCK_MDMATERIAL='碳素钢铆钉-30'",
                             "HOLDBLOCK_L0=30", "HOLDBLOCK_L=25", "HOLDBLOCK_H0=20",
                             "HOLDBLOCK_H=15",  "HOLDBLOCK_Dm=3.2", "HOLDBLOCK_MATERIAL='铝-6063-T5'"};

TEST_F(HoldingBlock, PublishesItsDimensionsAndTheWeightSeparately) {
  StatementLog log;
  auto* b = new QUNHoldingBlock(check);
  EXPECT_EQ(log.Of(check), kDimensions);  // G waits for PreProcessInfo
  EXPECT_EQ(b->GetResultGeneratorCount(), 5);
  StatementLog pre;
  b->PreProcessInfo();
  EXPECT_EQ(pre.Of(check), Statements{"HOLDBLOCK_G=0.35"});
  EXPECT_EQ(b->GetMDShearOK(), "不满足");  // no template has set the flag

  const struct {
    std::function<void()> set;
    const char* statement;
  } cases[] = {
      {[&] { b->SetL0(32); }, "HOLDBLOCK_L0=32"},   {[&] { b->SetL(26); }, "HOLDBLOCK_L=26"},
      {[&] { b->SetH(16); }, "HOLDBLOCK_H=16"},     {[&] { b->SetH0(21); }, "HOLDBLOCK_H0=21"},
      {[&] { b->SetW(60); }, "HOLDBLOCK_W=60"},     {[&] { b->SetNm(4); }, "HOLDBLOCK_Nm=4"},
      {[&] { b->SetN(2); }, "HOLDBLOCK_N=2"},       {[&] { b->SetT(4); }, "HOLDBLOCK_T=4"},
      {[&] { b->SetDm(4.8); }, "HOLDBLOCK_Dm=4.8"}, {[&] { b->SetG(0.5); }, "HOLDBLOCK_G=0.5"},
      {[&] { b->SetMaterialOfMD("不锈钢铆钉'"); }, "HOLDBLOCK_MDMATERIAL='不锈钢铆钉'''"},
      {[&] { b->SetMaterial("铝-6061-T6"); }, "HOLDBLOCK_MATERIAL='铝-6061-T6'"},
  };
  for (const auto& c : cases) {
    StatementLog one;
    c.set();
    EXPECT_EQ(one.Of(check), Statements{c.statement});
  }
}

TEST_F(HoldingBlock, StreamRoundTripsAndOlderStreamsHoldNothing) {
  auto* b = new QUNHoldingBlock(check);
  b->SetNm(5);
  b->SetG(0.8);
  std::unique_ptr<QUNWallContext> loaded;
  {
    StatementLog log;
    loaded = RoundTrip(*project);
    ASSERT_TRUE(loaded);
    QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
    auto* b2 = dynamic_cast<QUNHoldingBlock*>(c->GetTheObject(QUNHoldingBlock::Desc(), ""));
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->GetNm(), 5);
    EXPECT_EQ(b2->GetG(), 0.8);
    EXPECT_EQ(b2->GetResultGeneratorCount(), 5);
    EXPECT_EQ(Value(c, "HOLDBLOCK_Nm"), "5");
  }
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    QUNHoldingBlock::Fields().Serialize(*b, out, 405);
  }
  EXPECT_EQ(mem.View().size(), 0u);  // before 406 the stream holds none of the fields
}

}  // namespace
