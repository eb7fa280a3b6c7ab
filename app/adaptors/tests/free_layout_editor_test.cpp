// The free bolt layout editor and its quick layout dialog: picks, adding on the plate only,
// deleting, the values of an anchor or force point, the quick grid, the view window, and what OK
// and Cancel leave in the kernel layout.
#include "ShippedKernel.h"

#include <pylexada/FreeLayoutEditor.h>

#include <calccore/QUNAnchorBolt.h>

#include <algorithm>

using namespace pylex::adaptors;
using L = CCommonBoltLayoutPropList;
using P = CDlg_CommonBoltLayoutInfo::Primitive;

namespace {

std::vector<double> Items(const QUNDoubleArray& a) {
  std::vector<double> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}
std::vector<int> Flags(const QUNIntArray& a) {
  std::vector<int> v;
  for (int i = 0; i < a.length(); ++i) v.push_back(a[i]);
  return v;
}

// Two columns, two rows at 100 mm, as the quick dialog's defaults give.
bool Defaults(CDlg_BoltQuickParam&) { return true; }

class FreeLayoutEditor : public ShippedKernel {
 protected:
  // An expansion anchor on a plate 300 x 200, its four anchors 50 mm from the edges.
  void SetUp() override {
    ShippedKernel::SetUp();
    anchor = new QUNExpandAnchorBolt(check);
    anchor->SetLength(300);
    anchor->SetWidth(200);
    layout = anchor->GetCommonBoltLayout();
    layout->ResetInfo();
    editor = std::make_unique<CDlg_CommonBoltLayoutInfo>(layout);
    editor->onRedraw = [this] { ++redraws; };
    editor->OnInitDialog();
  }
  std::vector<std::pair<double, double>> Bolts() const {
    std::vector<std::pair<double, double>> out;
    for (const auto& [id, p] : editor->Primitives())
      if (p.kind == P::kBolt) out.emplace_back(p.x, p.y);
    return out;
  }
  bool Edit(std::uintptr_t id, const std::string& text) {
    return editor->PropList().EditValue(*editor->PropList().FindItemByData(id), text);
  }
  QUNExpandAnchorBolt* anchor = nullptr;
  QUNCommonBoltLayout* layout = nullptr;
  std::unique_ptr<CDlg_CommonBoltLayoutInfo> editor;
  int redraws = 0;
};

TEST(BoltQuickParam, LiveCheckTable) {
  CDlg_BoltQuickParam q(300, 200);
  EXPECT_EQ(q.PlateText(), "底板长300mm,宽200mm");
  EXPECT_EQ(CDlg_BoltQuickParam(299.5, 200).PlateText(), "底板长299.5mm,宽200mm");
  EXPECT_EQ(q.EditText(CDlg_BoltQuickParam::kCols), "2");
  EXPECT_EQ(q.EditText(CDlg_BoltQuickParam::kColDist), "100");
  EXPECT_TRUE(q.IsValid());
  const struct { int id; const char* text; bool valid; } cases[] = {
      {CDlg_BoltQuickParam::kCols, "4", false},  // 300 is not < 300
      {CDlg_BoltQuickParam::kCols, "3", true},
      {CDlg_BoltQuickParam::kColDist, "10", false}, {CDlg_BoltQuickParam::kColDist, "11", true},
      {CDlg_BoltQuickParam::kRowDist, "10", false}, {CDlg_BoltQuickParam::kRowDist, "100", true},
      {CDlg_BoltQuickParam::kCols, "", false},  // reads as 0
      {CDlg_BoltQuickParam::kCols, "1", true}, {CDlg_BoltQuickParam::kColDist, "5000", true},
      {CDlg_BoltQuickParam::kRows, "x", false},
  };
  for (const auto& c : cases) {
    q.SetEditText(c.id, c.text);
    EXPECT_EQ(q.IsValid(), c.valid) << c.id << " '" << c.text << "'";
  }
}

TEST_F(FreeLayoutEditor, OpensWithTheLayoutAndPicksWhatIsUnderTheClick) {
  EXPECT_EQ(Bolts(), (std::vector<std::pair<double, double>>{{50, 50}, {250, 50}, {50, 150}, {250, 150}}));
  EXPECT_EQ(editor->Primitives().size(), 7u);
  EXPECT_EQ(editor->PropList().GetPropertyCount(), 0) << "nothing selected yet";

  const int bolt = editor->Click(52, 49);  // within the 5 mm circle of (50, 50)
  ASSERT_NE(bolt, 0);
  EXPECT_EQ(editor->Primitives().at(bolt).kind, P::kBolt);
  EXPECT_EQ(editor->PropList().GetPropertyCount(), 2);
  EXPECT_EQ(editor->PropList().GetProperty(0)->GetName(), "锚栓位置");
  EXPECT_EQ(editor->PropList().FindItemByData(L::kBoltVX)->GetValueText(), "能");
  EXPECT_TRUE(editor->CanDelete());

  const auto shear = std::find_if(editor->Primitives().begin(), editor->Primitives().end(),
                                  [](const auto& e) { return e.second.kind == P::kForce && !e.second.axial; });
  ASSERT_NE(shear, editor->Primitives().end());
  const int force = editor->Click(shear->second.x + 1, shear->second.y);
  ASSERT_EQ(editor->Primitives().at(force).kind, P::kForce);
  ASSERT_EQ(editor->PropList().GetPropertyCount(), 1);
  const std::string group = editor->PropList().GetProperty(0)->GetName();
  EXPECT_EQ(group, editor->Primitives().at(force).axial ? "轴力合力作用位置" : "剪力合力作用位置");
  EXPECT_FALSE(editor->CanDelete()) << "force points stay";

  editor->Click(120, 8);  // bare plate
  EXPECT_EQ(editor->Primitives().at(editor->Selected()).kind, P::kPlate);
  EXPECT_EQ(editor->PropList().GetPropertyCount(), 0);
  EXPECT_FALSE(editor->CanDelete());
  EXPECT_EQ(editor->Click(400, 400), 0);
}

TEST_F(FreeLayoutEditor, AnchorsAreAddedOnThePlateOnlyAndOkNeedsTwo) {
  editor->BeginAddBolt();
  editor->Click(320, 100);  // beyond the plate: nothing added
  EXPECT_FALSE(editor->IsAdding());
  EXPECT_EQ(Bolts().size(), 4u);
  editor->BeginAddBolt();
  editor->Click(150, 30);
  EXPECT_EQ(Bolts().size(), 5u);
  // Typing a position off the plate is refused the same way.
  editor->Click(150, 30);
  EXPECT_FALSE(Edit(L::kBoltX, "300.5"));
  EXPECT_FALSE(Edit(L::kBoltY, "-1"));
  EXPECT_TRUE(Edit(L::kBoltX, "300"));

  for (const auto& xy : std::vector<std::pair<double, double>>{{50, 50}, {250, 50}, {50, 150}, {300, 30}}) {
    editor->Click(xy.first, xy.second);
    ASSERT_TRUE(editor->CanDelete());
    editor->OnDelete();
  }
  EXPECT_EQ(Bolts().size(), 1u);
  EXPECT_FALSE(editor->CanOK());
  EXPECT_FALSE(editor->OnOK());
  editor->BeginAddBolt();
  editor->Click(100, 100);
  EXPECT_TRUE(editor->CanOK());
}

TEST_F(FreeLayoutEditor, ForcePointsKeepTenMillimetresFromTheEdges) {
  editor->Click(150, 100);
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {L::kForceX, "10", true}, {L::kForceX, "290", true}, {L::kForceX, "9.99", false}, {L::kForceX, "290.01", false},
      {L::kForceY, "190", true}, {L::kForceY, "190.01", false}, {L::kForceY, "10", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
}

TEST_F(FreeLayoutEditor, QuickLayoutCentresTheGridAndOkWritesIt) {
  ASSERT_TRUE(editor->OnQuickLayout(Defaults));
  EXPECT_EQ(Bolts(), (std::vector<std::pair<double, double>>{{100, 50}, {200, 50}, {100, 150}, {200, 150}}));
  EXPECT_FALSE(editor->OnQuickLayout([](CDlg_BoltQuickParam&) { return false; }));
  EXPECT_EQ(Bolts().size(), 4u);

  editor->Click(200, 50);
  ASSERT_TRUE(Edit(L::kBoltVX, "不能"));
  EXPECT_EQ(layout->GetBoltCanHasLoadVX().length(), 4) << "nothing written before OK";
  ASSERT_TRUE(editor->OnOK());
  EXPECT_EQ(Items(layout->GetPositionXArray()), (std::vector<double>{100, 200, 100, 200}));
  EXPECT_EQ(Items(layout->GetPositionYArray()), (std::vector<double>{50, 50, 150, 150}));
  EXPECT_EQ(Flags(layout->GetBoltCanHasLoadVX()), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(Flags(layout->GetBoltCanHasLoadVY()), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(layout->GetForceNPosX(), 150);
  EXPECT_EQ(layout->GetForceVPosY(), 100);
}

TEST_F(FreeLayoutEditor, CancelLeavesTheLayoutAndTheViewIsSquare) {
  editor->Click(50, 50);
  editor->OnDelete();
  editor.reset();  // Cancel
  EXPECT_EQ(layout->GetPositionXArray().length(), 4);
  // 300 x 200: S = 300, M = 10, dy = 50.
  CDlg_CommonBoltLayoutInfo again(layout);
  const auto w = again.ViewWindow();
  EXPECT_DOUBLE_EQ(w.x0, -10);
  EXPECT_DOUBLE_EQ(w.y0, -60);
  EXPECT_DOUBLE_EQ(w.x1, 310);
  EXPECT_DOUBLE_EQ(w.y1, 260);
}

// The tool bar's view: everything fits after ZoomAll, a pan moves the picture with the cursor, a
// window zoom shows the band, dynamic zoom scales about the centre, and ZoomAll brings back the
// whole plate and the selection mode from any of them (and from the add mode).
TEST_F(FreeLayoutEditor, PanZoomAndZoomAll) {
  CDrawAlboardView& view = editor->View();
  view.SetPanelSize(400, 300);
  editor->ZoomAll();
  auto panel = [&](double x, double y) {
    double px = 0, py = 0;
    view.ToPanel(x, y, px, py);
    return std::pair{px, py};
  };
  // 300 x 200 plus 15 mm either side in a 400 x 300 panel: the width limits, 400/330 px per mm.
  EXPECT_NEAR(view.Scale(), 400.0 / 330, 1e-9);
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {300, 200}, {0, 200}, {300, 0}}) {
    const auto [px, py] = panel(x, y);
    EXPECT_TRUE(px >= 0 && px <= 400 && py >= 0 && py <= 300) << x << "," << y;
  }
  EXPECT_NEAR(panel(150, 100).first, 200, 1e-9) << "centred";
  EXPECT_LT(panel(0, 200).second, panel(0, 0).second) << "Y runs upwards";
  const CDrawAlboardView::Box all = view.View();

  EXPECT_FALSE(view.BeginDrag(10, 10)) << "selection takes clicks, not drags";
  editor->SetViewMode(CDrawAlboardView::kPan);
  const auto before = panel(50, 50);
  ASSERT_TRUE(view.BeginDrag(100, 100));
  view.DragTo(150, 80);
  view.EndDrag(160, 70);
  EXPECT_NEAR(panel(50, 50).first, before.first + 60, 1e-9);
  EXPECT_NEAR(panel(50, 50).second, before.second - 30, 1e-9);
  EXPECT_EQ(view.GetMode(), CDrawAlboardView::kPan) << "the mode stays for the next drag";

  editor->SetViewMode(CDrawAlboardView::kZoomWindow);
  view.BeginDrag(0, 0);
  view.EndDrag(2, 200);  // a slip
  EXPECT_NEAR(panel(50, 50).first, before.first + 60, 1e-9);
  const auto [ax, ay] = panel(0, 100);
  const auto [bx, by] = panel(150, 0);
  view.BeginDrag(static_cast<int>(ax), static_cast<int>(ay));
  EXPECT_TRUE(view.HasRubberBand());
  view.EndDrag(static_cast<int>(bx), static_cast<int>(by));
  EXPECT_FALSE(view.HasRubberBand());
  EXPECT_NEAR(view.View().x0, 0, 1) << "the band's corners became the window";
  EXPECT_NEAR(view.View().x1, 150, 1);
  EXPECT_NEAR(view.View().y1, 100, 1);

  editor->SetViewMode(CDrawAlboardView::kZoomDynamic);
  const double scale = view.Scale();
  view.BeginDrag(200, 200);
  view.EndDrag(200, 50);  // half the panel's height upwards
  EXPECT_NEAR(view.Scale(), 2 * scale, 1e-9);

  editor->ZoomAll();
  EXPECT_EQ(view.GetMode(), CDrawAlboardView::kSelect);
  EXPECT_DOUBLE_EQ(view.View().x0, all.x0);
  EXPECT_DOUBLE_EQ(view.View().y1, all.y1);
  editor->BeginAddBolt();
  editor->ZoomAll();
  EXPECT_FALSE(editor->IsAdding());
  EXPECT_TRUE(editor->CanZoom());
}

TEST_F(FreeLayoutEditor, ChemicalAnchorLayoutIsEditedToo) {
  auto* chemical = new QUNChemAnchorBolt(check);
  CDlg_CommonBoltLayoutInfo e(chemical->GetChmABoltLayout());
  e.OnInitDialog();
  EXPECT_EQ(e.PlateLength(), chemical->GetLength());
  ASSERT_TRUE(e.OnQuickLayout([](CDlg_BoltQuickParam& q) {
    q.SetEditText(CDlg_BoltQuickParam::kCols, "1");
    return true;
  }));
  ASSERT_TRUE(e.OnOK());
  EXPECT_EQ(chemical->GetChmABoltLayout()->GetPositionXArray().length(), 2);
}

}  // namespace
