// The glass setting block: what it publishes (new, per setter, after loading), its stream, and its
// steps through the shipped templates.
#include "ShippedTemplatesFixture.h"

#include <calccore/QUNGlass.h>
#include <calccore/QUNHoldingBlock.h>
#include <calccore/QUNSchema.h>

#include <functional>

namespace {

using HoldingBlock = CheckPointFixture;

using Statements = std::vector<std::string>;

const Statements kDimensions{"HOLDBLOCK_W=50",
                             "HOLDBLOCK_T=3",
                             "HOLDBLOCK_Nm=3",
                             "HOLDBLOCK_N=3",
                             "HOLDBLOCK_MDMATERIAL='BL2'",
                             "HOLDBLOCK_L0=30",
                             "HOLDBLOCK_L=25",
                             "HOLDBLOCK_H0=20",
                             "HOLDBLOCK_H=15",
                             "HOLDBLOCK_Dm=3.2",
                             "HOLDBLOCK_MATERIAL='铝-6063-T5'"};

TEST_F(HoldingBlock, PublishesItsDimensionsAndTheWeightSeparately) {
  StatementLog log;
  auto* b = new QUNHoldingBlock(check);
  EXPECT_EQ(log.Of(check), kDimensions);  // G waits for PreProcessInfo
  EXPECT_EQ(b->GetResultGeneratorCount(), 5);
  StatementLog pre;
  b->PreProcessInfo();
  // Without a glass of the check point the G given, and that it is given.
  EXPECT_EQ(pre.Of(check), (Statements{"HOLDBLOCK_G=0.35", "HOLDBLOCK_GSOURCE=0"}));
  EXPECT_EQ(b->GetMDShearOK(), "不满足");  // no template has set the flag

  const struct {
    std::function<void()> set;
    const char* statement;
  } cases[] = {
      {[&] { b->SetL0(32); }, "HOLDBLOCK_L0=32"},   {[&] { b->SetL(26); }, "HOLDBLOCK_L=26"},
      {[&] { b->SetH(16); }, "HOLDBLOCK_H=16"},     {[&] { b->SetH0(21); }, "HOLDBLOCK_H0=21"},
      {[&] { b->SetW(60); }, "HOLDBLOCK_W=60"},     {[&] { b->SetNm(4); }, "HOLDBLOCK_Nm=4"},
      {[&] { b->SetN(2); }, "HOLDBLOCK_N=2"},       {[&] { b->SetT(4); }, "HOLDBLOCK_T=4"},
      {[&] { b->SetDm(4.8); }, "HOLDBLOCK_Dm=4.8"},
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

namespace {

using HoldingBlockBook = ShippedTemplatesFixture;

// The block carries the glass weight alone, so the permanent-load combination (γG = 1.35) governs,
// and its rivets take shear and tension together (GB 50017-2017 11.4.1-10). The default block
// (6063-T5 under JGJ 102-2003 表5.2.2: f = 85.5, f_ce = 120; L = 25, H = 15, three rivets d = 3.2) made
// t = 8 mm thick, by hand:
// G_k = 2.4 kN on two blocks: G = 1.35 × 2.4/2 = 1.620 kN (1.2 would give 1.440);
// ledge: M = 1.62 × 25 = 40.5 kN·mm, W = 50 × 8²/6 = 533.3 mm³, σ = 75.94 ≤ 85.5;
// rivets: N_t = 1.62 × 25/(3 × 15) = 0.900 kN ≤ N_t^r = π × 3.2²/4 × 120 = 0.965 kN;
//   N_v = 1.62/3 = 0.540 kN ≤ N_v^r = π × 3.2²/4 × 155 = 1.247 kN; N_c^r = 3.2 × 8 × 120 = 3.072 kN;
//   together √((0.540/1.247)² + (0.900/0.965)²) = √(0.1877 + 0.8697) = 1.028 > 1: fails, although
//   each alone passes (with 1.2 it would have been 0.914).
// G_k = 2.0: G = 1.350, N_t = 0.750, N_v = 0.450, √(0.1303 + 0.6039) = 0.857 ≤ 1: passes.
TEST_F(HoldingBlockBook, DeadLoadTakesOnePointThreeFiveAndRivetsAreCheckedInShearAndTensionTogether) {
  auto* b = new QUNHoldingBlock(check);
  b->SetT(8);
  b->SetG(2.4);
  std::string text = Listing(b);
  ExpectLines(text, {"取较大者 γG = 1.35 (JGJ 102-2003 第5.4.2条, GB 50009-2012 式3.2.3-2)",
                     "G = γG·G_k/2 = 1.35×2.4/2 = 1.620 kN", "= 75.94 N/mm^2 ≤ f = 85.5 N/mm^2 (铝材强度表，JGJ 102-2003 表5.2.2)",
                     "N_t = G·L/(n·H) = 1.620×25/(3×15) = 0.900 kN",
                     "N_t^r = πd_0^2/4·f_t^r = π×3.2^2/4×120/10^3 = 0.965 kN (GB 50017-2017 式11.4.1-7)",
                     "N_t = 0.900 kN ≤ N_t^r = 0.965 kN, 铆钉抗拉强度满足要求.",
                     "N_v^r = n_v·πd_0^2/4·f_v^r = 1×π×3.2^2/4×155/10^3 = 1.247 kN (GB 50017-2017 式11.4.1-2)",
                     "N_c^r = d_0·t·f_c^r = 3.2×8×120/10^3 = 3.072 kN",
                     "√((N_v/N_v^r)^2 + (N_t/N_t^r)^2) = √((0.540/1.247)^2 + (0.900/0.965)^2) = 1.028 > 1 (式11.4.1-10)",
                     "铆钉拉剪共同作用不满足要求."});
  EXPECT_EQ(text.find("表4.4.6"), std::string::npos) << text;
  EXPECT_EQ(b->GetStrengthOK(), "满足");
  EXPECT_EQ(b->GetMDPullStrengthOK(), "满足");
  EXPECT_EQ(b->GetMDShearOK(), "不满足");
  b->SetG(2.0);
  text = Listing(b);
  ExpectLines(text, {"= 1.350 kN", "= 0.857 ≤ 1 (式11.4.1-10)", "铆钉抗剪及拉剪共同作用满足要求."});
  EXPECT_EQ(b->GetMDShearOK(), "满足");
}

// The block takes the weight of the pane its check point calculates (it took a fixed 0.35 kN
// while the check point's unit weighed 1.84 kN), and the book says where it comes from. The
// issue's 1500 × 3000 unit of 8 + 12A + 8, by hand: G_k = γ_g·t·a·b = 25.6 × 0.016 × 1.5 × 3.0 =
// 1.843 kN; G = 1.35 × 1.843/2 = 1.244 kN; the default ledge (t = 3, W = 50 × 3²/6 = 75 mm³):
// σ = 1.244 × 25 × 10³/75 = 414.72 N/mm² > f = 85.5. Without the glass the G given stays.
TEST_F(HoldingBlockBook, TheBlockTakesTheWeightOfItsCheckPointsGlass) {
  auto* glass = new QUNGlass(check);
  glass->SetWidth(1.5);
  glass->SetHeight(3.0);
  glass->SetGlassStructure(1);
  glass->SetThicknessOfOuter(8);
  glass->SetThicknessOfInner(8);
  auto* b = new QUNHoldingBlock(check);
  check->GetQUNSchemaCalcInfo()->SetClassCalcInfo(QUNGlass::Desc(), glass->GetName(), 1);
  EXPECT_TRUE(b->IsPaneWeightFromGlass());
  EXPECT_NEAR(b->GetPaneWeight(), 1.8432, 1e-9);
  const std::string text = Listing(b);
  ExpectLines(text, {"G_k = γ_g·t·a·b = 25.6×16×10^-3×1.500×3.000 = 1.843 kN (本计算点的玻璃 1.500 m × 3.000 m, 玻璃总厚 t = 16 mm",
                     "G = γG·G_k/2 = 1.35×1.843/2 = 1.244 kN", "σ = M/W = 31.104×10^3/75.0 = 414.72 N/mm^2 > f = 85.5 N/mm^2"});
  EXPECT_EQ(b->GetStrengthOK(), "不满足");
  check->GetQUNSchemaCalcInfo()->SetClassCalcInfo(QUNGlass::Desc(), glass->GetName(), 0);
  ExpectLines(Listing(b), {"玻璃重力标准值 G_k = 0.35 kN (给定值, 本计算点未计算玻璃)"});
}

}  // namespace
