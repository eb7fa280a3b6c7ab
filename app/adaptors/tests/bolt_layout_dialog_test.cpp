// The regular bolt layout dialog: its items, the limits the plate sets on every value, the counts
// lowered to the limits, the chequer arrangements, and what OK and Cancel leave in the kernel.
#include "ShippedKernel.h"

#include <pylexada/BoltLayoutDialog.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>

using namespace pylex::adaptors;
using L = CBoltLayoutPropList;

// Fixture that holds a dialog on the plate's own layout and records its redraws and messages.
// Expected limits in the tests follow from the sizes set here, so changing one of them changes the
// worked numbers below.
class BoltLayoutDialog : public ShippedKernel {
 protected:
  // A through-bolt anchor plate 300 mm long and 200 mm wide with a 2 x 2 grid from (40, 50).
  void SetUp() override {
    ShippedKernel::SetUp();
    // A fatal assertion in the base set-up only leaves that function. Without this return the code
    // below would go on with a kernel that may not be ready.
    if (HasFatalFailure()) return;
    plate = new QUNBoltAnchorNMV(check);
    plate->SetLength(300);
    plate->SetWidth(200);
    layout = plate->GetBoltAnchorLayoutNMV();
    layout->SetPositionX(40);
    layout->SetPositionY(50);
    layout->SetColDist(100);
    layout->SetRowDist(100);
    layout->SetCols(2);
    layout->SetRows(2);
    layout->SetInterleaving(0);
    Open();
  }
  // Edits stay in the dialog until OK, so every opening starts from the same layout.
  void Open() {
    dialog = std::make_unique<CDlg_BoltLayoutInfo>(layout);
    // The callbacks are attached before OnInitDialog so that the first drawing is counted too.
    dialog->onRedraw = [this] { ++redraws; };
    dialog->showMessage = [this](const std::string& m) { messages.push_back(m); };
    dialog->OnInitDialog();
  }
  bool Edit(std::uintptr_t id, const std::string& text) {
    // The item is dereferenced unchecked, so the id must be one the dialog shows. The result tells
    // whether the edit was accepted.
    return dialog->PropList().EditValue(*dialog->PropList().FindItemByData(id), text);
  }
  std::string Value(std::uintptr_t id) { return dialog->PropList().FindItemByData(id)->GetValueText(); }
  QUNBoltAnchorNMV* plate = nullptr;
  QUNBoltAnchorLayoutNMV* layout = nullptr;
  std::unique_ptr<CDlg_BoltLayoutInfo> dialog;
  // Open() resets neither the count nor the messages, so a test that reopens the dialog must
  // compare with an earlier count.
  int redraws = 0;
  std::vector<std::string> messages;
};

TEST_F(BoltLayoutDialog, OpensWithTheLayoutsValuesAndThePlatesLimits) {
  ASSERT_EQ(dialog->PropList().GetPropertyCount(), 1);
  const CQUNPProp* g = dialog->PropList().GetProperty(0);
  EXPECT_EQ(g->GetName(), "螺栓布置信息");
  std::vector<std::string> labels;
  for (int i = 0; i < g->GetSubItemsCount(); ++i) labels.push_back(g->GetSubItem(i)->GetName());
  EXPECT_EQ(labels, (std::vector<std::string>{"位置X(mm)", "位置Y(mm)", "列距", "行距", "列数", "行数", "排列方式"}));
  EXPECT_EQ(Value(L::kArrangement), "规则排列");
  EXPECT_FALSE(dialog->PropList().FindItemByData(L::kArrangement)->IsAllowEdit());
  // (300 − 40 − 10)/100 + 1 = 3.5 → 3 columns; (200 − 50 − 10)/100 + 1 = 2.4 → 2 rows.
  EXPECT_EQ(dialog->Grid().maxCols, 3);
  // The far margin of 10 mm and the first bolt count against the plate, and the quotient is
  // rounded down: two rows end at 150 mm, while a third at 250 would lie off the 200 mm plate.
  EXPECT_EQ(dialog->Grid().maxRows, 2);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(dialog->Bolts().size(), 4u);
}

TEST_F(BoltLayoutDialog, ValidationTable) {
  struct Case { std::uintptr_t id; const char* text; bool accepted; };
  // Counts are held to the limits of 3 columns and 2 rows, and spacings to at least 40. A column
  // spacing of 300 is refused although 250/300 + 1 still gives one column, so the spacing has an
  // upper limit of its own. Start values must lie strictly inside the plate.
  const Case cases[] = {
      {L::kCols, "4", false}, {L::kCols, "3", true}, {L::kCols, "0", false}, {L::kCols, "1.5", false},
      {L::kRows, "3", false}, {L::kRows, "1", true},
      {L::kColDist, "39.9", false}, {L::kColDist, "300", false}, {L::kColDist, "40", true},
      {L::kRowDist, "200", false}, {L::kRowDist, "40", true},
      {L::kStartX, "0", false}, {L::kStartX, "300", false}, {L::kStartX, "120", true},
      {L::kStartY, "-1", false}, {L::kStartY, "60", true},
      {L::kArrangement, "不规则排列2", true}, {L::kArrangement, "其它", false},
  };
  for (const Case& c : cases) {
    // Each case starts from the 2 x 2 layout again; otherwise an accepted value would shift the
    // limits for the next row.
    Open();
    EXPECT_EQ(Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  }
}

TEST_F(BoltLayoutDialog, ZeroColumnsOrRowsAreRefusedWithTheDialogsMessage) {
  // 295 on a 300 mm plate keeps less than 10 mm to the far edge: no column fits. The value is
  // refused with the reason instead of leaving a layout of no bolts.
  EXPECT_FALSE(Edit(L::kStartX, "295"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "按此位置和列距,底板上放不下一列螺栓,列数不能为0");
  // The refused start is rolled back and the column count stays, so the grid never holds the value
  // that fits no bolt.
  EXPECT_EQ(dialog->Grid().startX, 40);
  EXPECT_EQ(dialog->Grid().cols, 2);
  EXPECT_FALSE(Edit(L::kStartY, "195"));
  EXPECT_EQ(messages.back(), "按此位置和行距,底板上放不下一行螺栓,行数不能为0");
  EXPECT_TRUE(Edit(L::kStartX, "289"));  // 300 − 289 − 10 = 1 ≥ 0: one column
  EXPECT_EQ(dialog->Grid().maxCols, 1);
  // The start at 289 is accepted and lowers the count from 2 to 1, since 1/100 + 1 rounds down to
  // 1.
  EXPECT_EQ(dialog->Grid().cols, 1);
}

TEST_F(BoltLayoutDialog, WiderSpacingLowersTheCountsNarrowerNeverRaises) {
  ASSERT_TRUE(Edit(L::kCols, "3"));
  ASSERT_TRUE(Edit(L::kColDist, "130"));  // (250)/130 + 1 = 2.9 → 2
  EXPECT_EQ(dialog->Grid().cols, 2);
  // The lowered count must show in the list as well as in the grid, or the user would see a number
  // that OK does not write.
  EXPECT_EQ(Value(L::kCols), "2");
  ASSERT_TRUE(Edit(L::kColDist, "40"));   // 250/40 + 1 = 7.25 → 7
  EXPECT_EQ(dialog->Grid().maxCols, 7);
  // Seven columns would now fit, but the count stays at 2: room gained does not bring back the
  // third column given up above.
  EXPECT_EQ(dialog->Grid().cols, 2);
}

TEST_F(BoltLayoutDialog, ArrangementsKeepTheChequerPositions) {
  ASSERT_TRUE(Edit(L::kCols, "3"));
  const int before = redraws;
  ASSERT_TRUE(Edit(L::kArrangement, "不规则排列1"));
  EXPECT_EQ(redraws, before + 1);
  // Three columns at 40, 140 and 240 and two rows at 50 and 150 give six positions. The first
  // arrangement keeps those whose column and row indices add up to an even number, the second the
  // other three.
  EXPECT_EQ(dialog->Bolts(), (std::vector<std::pair<double, double>>{{40, 50}, {240, 50}, {140, 150}}));
  ASSERT_TRUE(Edit(L::kArrangement, "不规则排列2"));
  EXPECT_EQ(dialog->Bolts(), (std::vector<std::pair<double, double>>{{140, 50}, {40, 150}, {240, 150}}));
  XBoltGridData one{40, 50, 100, 100, 1, 1, 2, 1, 1};
  // A single position has indices 0 and 0, an even sum, so the second arrangement leaves no bolt
  // at all.
  EXPECT_TRUE(GridBolts(one).empty());
}

TEST_F(BoltLayoutDialog, OkWritesAndPublishesCancelLeavesTheLayout) {
  ASSERT_TRUE(Edit(L::kCols, "3"));
  ASSERT_TRUE(Edit(L::kArrangement, "不规则排列1"));
  EXPECT_EQ(layout->GetCols(), 2) << "nothing reaches the kernel before OK";
  dialog.reset();  // Cancel
  EXPECT_EQ(layout->GetDescString(), "2行2列螺栓排列");

  // A new dialog on the same layout starts from the kernel's values, so the edits dropped by
  // Cancel have to be made again.
  CDlg_BoltLayoutInfo again(layout);
  again.OnInitDialog();
  ASSERT_TRUE(again.PropList().EditValue(*again.PropList().FindItemByData(L::kCols), "3"));
  ASSERT_TRUE(again.PropList().EditValue(*again.PropList().FindItemByData(L::kArrangement), "不规则排列1"));
  // The log starts after the edits and just before OK, so its statements come from OK.
  StatementLog log;
  again.OnOK();
  EXPECT_EQ(layout->GetDescString(), "2行3列螺栓交错排列");
  const auto s = log.Of(check);
  ASSERT_FALSE(s.empty());
  // The published list gives the start point, then rows before columns, [2,3], then the spacings
  // and the arrangement code 1.
  EXPECT_NE(s.front().find("=[[40,50],[2,3],[100,100],1]"), std::string::npos) << s.front();
}

TEST_F(BoltLayoutDialog, RebarLayoutUsesItsPlate) {
  auto* rebar = new QUNChemicalBolt(check);
  CDlg_BoltLayoutInfo d(rebar->GetChemicalBoltLayout());
  d.OnInitDialog();
  // The dialog takes the plate's size from the object that owns the layout, here a rebar
  // connection instead of the anchor plate.
  EXPECT_EQ(d.PlateLength(), rebar->GetLength());
  EXPECT_EQ(d.PlateWidth(), rebar->GetWidth());
  EXPECT_GE(d.Grid().maxCols, 1);
}
