// The clamp block adaptor: its groups under a limited schema, the rules of every typed value at
// their bounds, the support distance that exists exactly while the clamp is one-sided, the clamp
// count the kernel recounts for a new spacing, and edits reaching the clamp and its verdicts.
#include "AdaptorTestKit.h"
#include "ScriptedDialogs.h"
#include "ShippedKernel.h"

#include <pylexada/ConnectionAdaptors.h>

#include <calccore/QUNDrawingBase.h>
#include <calccore/QUNFixedBlock.h>
#include <calccore/QUNGlass.h>
#include <calccore/QUNGlobalInfos.h>
#include <calccore/QUNHoldingBlock.h>

using namespace pylex::adaptors;
using F = CFixedBlockInfoAdaptor;

namespace {

class FixedBlockAdaptor : public ShippedKernel {
 protected:
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    block = new QUNFixedBlock(check);
    project->SetModified(false);
  }
  // The panel the clamps hold, as the glass object of the check point publishes it: 1.5 m x 1.2 m
  // under a combined design load of 2.0 kN/m².
  void PublishPanel() {
    for (const char* s : {"GLS_Hw=1.5", "GLS_Bw=1.2", "GLS_COMP=2.0"}) check->Process(s, false);
  }
  QUNFixedBlock* block = nullptr;
  RecordingList list;
};

TEST_F(FixedBlockAdaptor, ItemsUnderALimitedSchemaAndTheSketchItGets) {
  ASSERT_TRUE(structure->GetQUNSchemaBase() && structure->GetQUNSchemaBase()->IsLimited());
  delete block->GetDrawing1();  // a clamp stored without its sketch
  ASSERT_EQ(block->GetDrawing1(), nullptr);
  ASSERT_NE(list.Show(block), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "固定压块信息");
  EXPECT_EQ(FindIcon(block), 241);
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"压块物理特性", "连接螺栓信息", "压块连接作用信息", "压块强度设计"}));
  EXPECT_EQ(list.Labels("压块物理特性"),
            (std::vector<std::string>{"压块材料", "压块长度(mm)", "压块宽度(mm)", "压块厚度(mm)"}));
  EXPECT_EQ(list.Labels("连接螺栓信息"), (std::vector<std::string>{"连接螺栓直径(mm)", "连接螺栓材质", "连接螺栓数量"}));
  // Two-sided by default: no support distance.
  EXPECT_EQ(list.Labels("压块连接作用信息"),
            (std::vector<std::string>{"压板安装间距", "连接压板数量", "抵抗矩折减系数", "强度计算安全系数", "是否双面压块",
                                      "压块示意图", "作用点距离(mm)"}));
  EXPECT_EQ(list.Labels("压块强度设计"), (std::vector<std::string>{"承载力要求", "刚度要求", "螺栓抗拉强度"}));

  EXPECT_EQ(list.Item(F::kMaterial).GetOptions(), SlotMaterialNames());
  EXPECT_EQ(list.Item(F::kBoltDiameter).GetOptions(), Options(QUNGlobalInfos::GetBoltDiameterArray()));
  EXPECT_EQ(list.Item(F::kBoltMaterial).GetOptions(), BoltNames());
  EXPECT_EQ(list.Item(F::kDoubleForce).GetOptions(), (std::vector<std::string>{"否", "是"}));
  for (std::uintptr_t id : {F::kMaterial, F::kBoltDiameter, F::kBoltMaterial, F::kDoubleForce})
    EXPECT_FALSE(list.Item(id).IsAllowEdit()) << id;
  EXPECT_EQ(list.Value(F::kMaterial), "铝-6063-T5");
  EXPECT_EQ(list.Value(F::kBoltMaterial), "不锈钢螺栓-A2-70");
  EXPECT_EQ(list.Item(F::kBoltDiameter).GetValueText(), "6");
  EXPECT_EQ(list.Value(F::kDoubleForce), "是");
  EXPECT_EQ(list.Item(F::kBlockDist).GetNumber(), 350);
  EXPECT_EQ(list.Item(F::kSafetyRatio).GetNumber(), 1.5);

  // The first fill gives the clamp its sketch, which the item shows and the clamp keeps.
  QUNDrawingBase* sketch = block->GetDrawing1();
  ASSERT_NE(sketch, nullptr);
  EXPECT_NE(dynamic_cast<QUNFixedBlockDrawing*>(sketch), nullptr);
  EXPECT_EQ(list.Value(F::kDrawing), sketch->GetDrawDesc() + "(" + std::to_string(sketch->GetID()) + ")");
  EXPECT_FALSE(list.Item(F::kDrawing).IsAllowEdit());
  list.Show(block);
  EXPECT_EQ(block->GetDrawing1(), sketch);

  for (std::uintptr_t id : {F::kStrengthOK, F::kHardnessOK, F::kBoltOK}) EXPECT_FALSE(list.Item(id).IsEnabled()) << id;
}

TEST_F(FixedBlockAdaptor, ValidationTable) {
  list.Show(block);
  ASSERT_TRUE(list.Edit(F::kDoubleForce, "否"));  // shows the support distance
  ASSERT_EQ(block->GetLength(), 50);
  // Each accepted value is the clamp's own, so the lengths below stay measured against 50 mm.
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {F::kLength, "0", false},        {F::kLength, "50", true},        {F::kWidth, "0", false},
      {F::kWidth, "42", true},         {F::kThickness, "0", false},      {F::kThickness, "-1", false},
      {F::kThickness, "6.5", true},    {F::kRatioW, "1", true},          {F::kRatioW, "1.01", false},
      {F::kRatioW, "0", false},        {F::kRatioW, "0.85", true},       {F::kForceDist, "50", false},
      {F::kForceDist, "49.9", true},   {F::kForceDist, "0", false},      {F::kSupportDist, "50", false},
      {F::kSupportDist, "49.9", true}, {F::kSupportDist, "0", false},    {F::kBlockDist, "50", true},
      {F::kBlockDist, "49", false},    {F::kBlockDist, "350", true},     {F::kBlockNumber, "4", true},
      {F::kBlockNumber, "3", false},   {F::kBlockNumber, "10", true},    {F::kBoltNumber, "1", true},
      {F::kBoltNumber, "0", false},    {F::kBoltNumber, "1.5", false},   {F::kSafetyRatio, "1", true},
      {F::kSafetyRatio, "0.99", false}, {F::kSafetyRatio, "1.5", true},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  // The lever arms are measured against the clamp's length as it is now.
  ASSERT_TRUE(list.Edit(F::kLength, "80"));
  EXPECT_TRUE(list.Edit(F::kForceDist, "60"));
}

TEST_F(FixedBlockAdaptor, TheSupportDistanceIsShownExactlyWhileTheClampIsOneSided) {
  block->SetSupportDist(15);
  list.Show(block);
  ASSERT_EQ(list.FindItemByData(F::kSupportDist), nullptr);
  ASSERT_TRUE(list.Edit(F::kDoubleForce, "否"));
  EXPECT_FALSE(block->GetDoubleForce());
  // Appended at the end of the group, with the stored distance.
  EXPECT_EQ(list.Labels("压块连接作用信息").back(), "支点距离(mm)");
  EXPECT_EQ(list.Item(F::kSupportDist).GetNumber(), 15);
  ASSERT_TRUE(list.Edit(F::kDoubleForce, "否"));  // the same choice again adds nothing
  const auto labels = list.Labels("压块连接作用信息");
  EXPECT_EQ(std::count(labels.begin(), labels.end(), "支点距离(mm)"), 1);
  ASSERT_TRUE(list.Edit(F::kSupportDist, "18"));
  EXPECT_EQ(block->GetSupportDist(), 18);
  ASSERT_TRUE(list.Edit(F::kDoubleForce, "是"));
  EXPECT_TRUE(block->GetDoubleForce());
  EXPECT_EQ(list.FindItemByData(F::kSupportDist), nullptr);
  // A one-sided clamp shows it from the fill.
  list.Show(block);
  EXPECT_EQ(list.FindItemByData(F::kSupportDist), nullptr);
  block->SetDoubleForce(false);
  list.Show(block);
  EXPECT_EQ(list.Item(F::kSupportDist).GetNumber(), 18);
}

// The clamps on a 1.5 m x 1.2 m panel at 500 mm with 50 mm clamps: 2 (nH + nW) with
// nH = trunc((1500 - 50)/500 + 1) = 3 and nW = trunc((1200 - 50)/500 + 1) = 3, so 12.
TEST_F(FixedBlockAdaptor, ANewSpacingShowsTheKernelsClampCount) {
  PublishPanel();
  list.Show(block);  // solving publishes the panel size to the clamp
  ASSERT_TRUE(list.Edit(F::kBlockDist, "500"));
  EXPECT_EQ(block->GetBlockDist(), 500);
  EXPECT_EQ(block->GetBlockNumber(), 12);
  EXPECT_EQ(list.Item(F::kBlockNumber).GetNumber(), 12);
}

// By hand, 6063-T5 clamp 50 mm long with one M6 bolt in a 6.6 mm hole, a = 20 mm, r = 1, K = 1.5, 10
// clamps on the panel of PublishPanel: P = qHB/n = 2.0 x 1.5 x 1.2/10 = 0.36 kN, M = P·a = 7.2 kN·mm.
// t = 6.5 mm: W_n = (50 - 6.6) x 6.5²/6 = 305.6 mm³, σ = 1.5 x 7.2e3/305.6 = 35.34 N/mm², within f:
// satisfied. t = 2 mm: W_n = 43.4 x 2²/6 = 28.9 mm³, σ = 1.5 x 7.2e3/28.93 = 373.27 N/mm² > f: not.
TEST_F(FixedBlockAdaptor, EditsReachTheClampAndTheThicknessDecidesTheStrength) {
  PublishPanel();
  list.Show(block);
  ASSERT_TRUE(list.Edit(F::kBlockNumber, "10"));
  EXPECT_EQ(block->GetBlockNumber(), 10);
  EXPECT_TRUE(project->GetModified());
  EXPECT_EQ(list.Value(F::kStrengthOK), "满足");
  EXPECT_NE(Joined(list.refreshes.back()).find("= 35.34 N/mm^2"), std::string::npos) << Joined(list.refreshes.back());

  const std::size_t refreshes = list.refreshes.size();
  ASSERT_TRUE(list.Edit(F::kThickness, "2"));
  EXPECT_EQ(block->GetThickness(), 2);
  EXPECT_EQ(list.refreshes.size(), refreshes + 1);
  EXPECT_EQ(list.Value(F::kStrengthOK), "不满足");
  EXPECT_NE(Joined(list.refreshes.back()).find("= 373.27 N/mm^2"), std::string::npos) << Joined(list.refreshes.back());
  EXPECT_EQ(list.Value(F::kHardnessOK), block->GetFixedBlkHardnessOK());
  EXPECT_EQ(list.Value(F::kBoltOK), block->GetFixedBlkBoltOK());

  const std::string material = list.Item(F::kMaterial).GetOptions().back();
  const std::string boltMaterial = list.Item(F::kBoltMaterial).GetOptions().front();
  const std::string diameter = list.Item(F::kBoltDiameter).GetOptions().back();
  for (auto [id, text] : std::vector<std::pair<std::uintptr_t, std::string>>{
           {F::kLength, "60"}, {F::kWidth, "40"}, {F::kMaterial, material}, {F::kBoltNumber, "2"},
           {F::kBoltDiameter, diameter}, {F::kRatioW, "0.8"}, {F::kForceDist, "25"}, {F::kSafetyRatio, "2"},
           {F::kBoltMaterial, boltMaterial}})
    ASSERT_TRUE(list.Edit(id, text)) << id;
  EXPECT_EQ(block->GetLength(), 60);
  EXPECT_EQ(block->GetWidth(), 40);
  EXPECT_EQ(block->GetMaterial(), material);
  EXPECT_EQ(block->GetBoltNumber(), 2);
  EXPECT_EQ(block->GetBoltDiameter(), std::stod(diameter));
  EXPECT_EQ(block->GetRatioW(), 0.8);
  EXPECT_EQ(block->GetForceDist(), 25);
  EXPECT_EQ(block->GetSafetyRatio(), 2);
  EXPECT_EQ(block->GetBoltMaterial(), boltMaterial);
}

}  // namespace

namespace {

// The sketch is chosen among the library's slides: its description, then its id reach the drawing.
TEST_F(FixedBlockAdaptor, ASketchFromTheLibraryReachesTheDrawing) {
  ScriptedDialogs dialogs;
  list.Show(block);
  ASSERT_TRUE(list.Item(F::kDrawing).HasButton());
  ProSldSelection opened;
  dialogs->proSld = LibraryPick{46, "玻璃四边简支计算简图", &opened};
  Press(list.Item(F::kDrawing));
  EXPECT_EQ(opened.kind, 0) << "a slide";
  QUNDrawingBase* sketch = block->GetDrawing1();
  EXPECT_EQ(sketch->GetID(), 46);
  EXPECT_EQ(list.Value(F::kDrawing), "玻璃四边简支计算简图(46)");
  EXPECT_TRUE(project->GetModified());
}

// The setting block has a pane of its fields. The pane weight is the check point's own glass's when
// it calculates one, shown as derived (the item took a fixed 0.35 kN); otherwise it is typed. The
// issue's 1500 × 3000 unit of 8 + 12A + 8: 25.6 × 0.016 × 1.5 × 3 = 1.843 kN, and the report says so.
using HoldingBlockPane = ShippedKernel;

TEST_F(HoldingBlockPane, ItsFieldsAndThePaneWeightOfTheCheckPointsGlass) {
  auto* block = new QUNHoldingBlock(check);
  RecordingList list;
  ASSERT_NE(list.Show(block), nullptr);
  EXPECT_EQ(list.GetComboDescription(), "玻璃托块信息");
  EXPECT_EQ(list.Groups(), (std::vector<std::string>{"托块特性", "铆钉特性", "托块荷载", "托块强度设计"}));
  ASSERT_TRUE(list.Item(CHoldingBlockAdaptor::kG).IsEnabled()) << "no glass: the weight is typed";
  ASSERT_TRUE(list.Edit(CHoldingBlockAdaptor::kG, "1.2"));
  EXPECT_EQ(block->GetG(), 1.2);
  EXPECT_FALSE(list.Edit(CHoldingBlockAdaptor::kNm, "2.5"));
  EXPECT_EQ(list.GetRefusal(), "「铆钉个数」应为不小于1的整数，2.5 不可用");

  auto* glass = new QUNGlass(check);
  CalculateGlass(*glass);
  list.Show(block);
  const CQUNPProp& g = list.Item(CHoldingBlockAdaptor::kG);
  EXPECT_FALSE(g.IsEnabled()) << "derived from the glass";
  EXPECT_EQ(g.GetValueText(), "1.843");
  EXPECT_NE(Joined(list.refreshes.back()).find("G_k = γ_g·t·a·b = 25.6×16×10^-3×1.500×3.000 = 1.843 kN"), std::string::npos)
      << Joined(list.refreshes.back());
  EXPECT_EQ(block->GetG(), 1.2) << "the typed weight is kept for a check point without the glass";
}

// The rivet material is a row of 铆钉强度表: the pane offers the rows and nothing else ("3" was
// taken and printed "托块以 3 个 3 铆钉" while BL2/BL3's strengths were used), and the book prints
// the row whose strengths it takes.
TEST_F(HoldingBlockPane, TheRivetMaterialIsARowOfTheRivetTable) {
  auto* block = new QUNHoldingBlock(check);
  RecordingList list;
  ASSERT_NE(list.Show(block), nullptr);
  const CQUNPProp& rivet = list.Item(CHoldingBlockAdaptor::kRivet);
  EXPECT_EQ(rivet.GetOptions(), (std::vector<std::string>{"BL2", "BL3"}));
  EXPECT_EQ(rivet.GetValueText(), "BL2");
  EXPECT_FALSE(list.Edit(CHoldingBlockAdaptor::kRivet, "3"));
  EXPECT_EQ(list.GetRefusal(), "「3」不在铆钉强度表中，「铆钉材料」请从列表中选择");
  EXPECT_EQ(block->GetMaterialOfMD(), "BL2");
  ASSERT_TRUE(list.Edit(CHoldingBlockAdaptor::kG, "1.2"));
  ASSERT_TRUE(list.Edit(CHoldingBlockAdaptor::kRivet, "BL3"));
  const std::string book = Joined(list.refreshes.back());
  for (const char* line : {"托块以 3 个 BL3 铆钉", "f_t^r = 120 N/mm^2 (铆钉强度表, BL3 铆钉",
                           "f_v^r = 155 N/mm^2 (铆钉强度表, BL3 铆钉, Ⅱ类孔"})
    EXPECT_NE(book.find(line), std::string::npos) << line << "\n" << book;
}

}  // namespace
