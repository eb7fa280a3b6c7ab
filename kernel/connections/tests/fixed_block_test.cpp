// The clamp block: its clamp count from the panel size, what it publishes, and its stream.
#include "KernelTestKit.h"

#include <calccore/QUNFixedBlock.h>

#include <functional>

namespace {

// The clamp block is built on the fixture's check point, and its statements are compared after
// construction and after each setter. The panel size reaches it as values processed by the check
// point, and SetBlockDist then derives the clamp count from that size and the new spacing. The
// size must therefore be in place before the spacing is set. Loading follows a different rule: the
// stored count is kept until a spacing is set again.
class FixedBlock : public CheckPointFixture {
 protected:
  // Height and width are pasted into the statements as given, so a case can pass 'x' with its
  // quotes to make the value a text instead of a number.
  void Panel(const std::string& h, const std::string& w) {
    check->Process("FIXEDBLK_Hw=" + h, false);
    check->Process("FIXEDBLK_Bw=" + w, false);
  }
};

using Statements = std::vector<std::string>;

TEST_F(FixedBlock, NewObjectPublishesEverythingThenItsDrawing) {
  StatementLog log;
  auto* b = new QUNFixedBlock(check);
  Statements s = log.Of(check);
  // Cuts off the drawing's statements, which follow the 14 values. Had fewer arrived, resize would
  // fill up with empty texts and the comparison would fail without reading past the end.
  s.resize(14);
  EXPECT_EQ(s, (Statements{"FIXEDBLK_DIST=350", "FIXEDBLK_NUM=10", "FIXEDBLK_BLTDIA=6", "FIXEDBLK_BLTNUM=1",
                           "FIXEDBLK_DOUBLE=1", "FIXEDBLK_FORCEDIST=20", "FIXEDBLK_LENGTH=50",
                           "FIXEDBLK_MATER='铝-6063-T5'", "FIXEDBLK_WRATIO=1", "FIXEDBLK_SAFETYRATIO=1.5",
                           "FIXEDBLK_SUPDIST=12", "FIXEDBLK_THICK=6.5", "FIXEDBLK_WIDTH=42",
                           "FIXEDBLK_BOLTMATER='不锈钢螺栓-A2-70'"}));
  EXPECT_NE(b->GetDrawing1(), nullptr);
  EXPECT_EQ(b->GetResultGeneratorCount(), 4);
  EXPECT_EQ(b->GetFixedBlkStrengthOK(), "不满足");  // no template has set the flag
}

// Panel 3.0 × 1.5 m, clamp length 50, spacing 350: nH = trunc(2950 / 350 + 1) = 9,
// nW = trunc(1450 / 350 + 1) = 5, 2 × 14 = 28. 0.4 × 0.4: 350 / 350 + 1 = 2 exactly, 8.
// 0.1 m: trunc(50 / 350 + 1) = 1, 4. 0.01 m: trunc(−40 / 350 + 1) = 0, raised to 4.
TEST_F(FixedBlock, ClampCountFollowsThePanelAndKeepsTheCountOtherwise) {
  auto* b = new QUNFixedBlock(check);
  const struct {
    const char *h, *w;
    int spacing, count;
  } cases[] = {
      {"3.0", "1.5", 350, 28}, {"0.4", "0.4", 350, 8}, {"0.1", "0.1", 350, 4}, {"0.01", "0.01", 350, 4},
      {"2.0", "0", 350, 7},     // width unknown: the count stays
      {"'x'", "1.5", 350, 7},   // not a number
      {"3.0", "1.5", 0, 7},     // a spacing of 0 or less gives no count: it must not divide
      {"3.0", "1.5", -200, 7},
  };
  for (const auto& c : cases) {
    // The formula gives twice a sum, hence an even number, so a 7 afterwards can only mean that
    // the count was left alone. Setting it again for each case removes the result of the one
    // before.
    b->SetBlockNumber(7);
    Panel(c.h, c.w);
    StatementLog log;
    b->SetBlockDist(c.spacing);
    EXPECT_EQ(b->GetBlockNumber(), c.count) << c.h << " × " << c.w << " @ " << c.spacing;
    // The spacing must be the last statement, so anything a recount publishes has to come before
    // it.
    EXPECT_EQ(log.Of(check).back(), "FIXEDBLK_DIST=" + std::to_string(c.spacing));
  }
}

TEST_F(FixedBlock, EverySetterPublishesItsOwnStatementTextsQuoted) {
  // No panel size is given in this test, so SetBlockDist(300) has nothing to count from and
  // publishes its spacing alone.
  auto* b = new QUNFixedBlock(check);
  const struct {
    std::function<void()> set;
    const char* statement;
  } cases[] = {
      {[&] { b->SetBoltMaterial("A4-70'); X=1; ('"); }, "FIXEDBLK_BOLTMATER='A4-70''); X=1; ('''"},
      {[&] { b->SetMaterial("钢-Q235"); }, "FIXEDBLK_MATER='钢-Q235'"},
      {[&] { b->SetWidth(40); }, "FIXEDBLK_WIDTH=40"},
      {[&] { b->SetThickness(8); }, "FIXEDBLK_THICK=8"},
      {[&] { b->SetSupportDist(10); }, "FIXEDBLK_SUPDIST=10"},
      {[&] { b->SetSafetyRatio(2); }, "FIXEDBLK_SAFETYRATIO=2"},
      {[&] { b->SetRatioW(0.9); }, "FIXEDBLK_WRATIO=0.9"},
      {[&] { b->SetLength(60); }, "FIXEDBLK_LENGTH=60"},
      {[&] { b->SetForceDist(25); }, "FIXEDBLK_FORCEDIST=25"},
      {[&] { b->SetDoubleForce(false); }, "FIXEDBLK_DOUBLE=0"},
      {[&] { b->SetBoltNumber(2); }, "FIXEDBLK_BLTNUM=2"},
      {[&] { b->SetBoltDiameter(8); }, "FIXEDBLK_BLTDIA=8"},
      {[&] { b->SetBlockNumber(7); }, "FIXEDBLK_NUM=7"},
      {[&] { b->SetBlockDist(300); }, "FIXEDBLK_DIST=300"},
  };
  for (const auto& c : cases) {
    StatementLog log;
    c.set();
    EXPECT_EQ(log.Of(check), Statements{c.statement});
  }
  // Reading the value back undoes the doubled quotes, and the X=1 inside has remained part of the
  // text.
  EXPECT_EQ(Value(check, "FIXEDBLK_BOLTMATER"), "A4-70'); X=1; ('");
}

TEST_F(FixedBlock, LoadingKeepsTheStoredCountAndOlderStreamsTheDefaults) {
  auto* b = new QUNFixedBlock(check);
  // The default is 10 and a count from the panel is even, so 7 can only be the stored value.
  b->SetBlockNumber(7);
  b->SetBoltMaterial("不锈钢螺栓-A4-70");
  std::unique_ptr<QUNWallContext> loaded = RoundTrip(*project);
  ASSERT_TRUE(loaded);
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  auto* b2 = dynamic_cast<QUNFixedBlock*>(c->GetTheObject(QUNFixedBlock::Desc(), ""));
  ASSERT_NE(b2, nullptr);
  // The panel size the calculation data give would recount to 28; the stored 7 stays.
  c->Process("FIXEDBLK_Hw=3.0", false);
  c->Process("FIXEDBLK_Bw=1.5", false);
  // Called again by hand now that a panel size is known. It must publish the stored count, not
  // derive a new one.
  b2->PostProcessLoad();
  EXPECT_EQ(b2->GetBlockNumber(), 7);
  EXPECT_EQ(Value(c, "FIXEDBLK_NUM"), "7");
  EXPECT_EQ(b2->GetBoltMaterial(), "不锈钢螺栓-A4-70");
  EXPECT_EQ(b2->GetResultGeneratorCount(), 4);
  // The spacing is already 350, so setting it recounts even when the value does not change. The 28
  // also shows that the panel size was usable while the 7 was being kept.
  b2->SetBlockDist(350);  // a new spacing recounts
  EXPECT_EQ(b2->GetBlockNumber(), 28);

  // Before version 400 the stream has no bolt material: the default stays.
  QUNMemFile mem;
  {
    CbArchive out(mem, true);
    QUNFixedBlock::Fields().Serialize(*b, out, 399);
  }
  mem.Seek(0, 0);
  CbArchive in(mem, false);
  QUNFixedBlock old;
  // Reads with the version used for writing, since these bytes hold no bolt material to look for.
  // The count of 7 comes from the stream, while A2-70 stays although the stored block has A4-70.
  QUNFixedBlock::Fields().Serialize(old, in, 399);
  EXPECT_EQ(old.GetBlockNumber(), 7);
  EXPECT_EQ(old.GetBoltMaterial(), "不锈钢螺栓-A2-70");
}

}  // namespace
