// The free bolt layout editor on its plate canvas, and its quick layout dialog: what the canvas
// holds at opening, picks shown in the list, edits, adding on the plate only, deleting, the tool
// bar, the quick grid, and what OK and Cancel leave in the kernel layout and the interpreter.
#include "PlateClicks.h"
#include "ShippedKernel.h"

#include <pylexada/FreeLayoutEditor.h>
#include <pylexedit/ModelObjects.h>

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNWallCheck.h>

using namespace pylex::adaptors;
using L = CCommonBoltLayoutPropList;
using Editor = CDlg_CommonBoltLayoutInfo;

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

struct Bolt {
  double x, y;
  bool vx, vy;
  bool operator==(const Bolt&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Bolt& b) {
  return o << "(" << b.x << "," << b.y << " " << b.vx << b.vy << ")";
}

class FreeLayoutEditor : public ShippedKernel {
 protected:
  // An expansion anchor on a plate 300 x 200, its four anchors 50 mm from the edges; the shear
  // resultant at (100, 100), the axial one at the centre.
  void SetUp() override {
    ShippedKernel::SetUp();
    if (HasFatalFailure()) return;
    anchor = new QUNExpandAnchorBolt(check);
    anchor->SetLength(300);
    anchor->SetWidth(200);
    layout = anchor->GetCommonBoltLayout();
    layout->ResetInfo();
    layout->SetForceVPosX(100);
    layout->Process_All();
    published = Published();
    editor = std::make_unique<Editor>(layout);
    editor->Canvas().onRepaint = [this] { ++repaints; };
    editor->OnInitDialog();
  }
  std::string Published() { return check->Evaluate("EXABOLT_Layout").toText(); }
  std::vector<Bolt> Bolts() const {
    std::vector<Bolt> out;
    for (const auto& [id, o] : editor->Canvas().Objects())
      if (const auto* b = CGCircleBolt::Cast(o.get())) out.push_back({b->Centre().x, b->Centre().y, b->shearX, b->shearY});
    return out;
  }
  long IdOf(double x, double y) const {
    for (const auto& [id, o] : editor->Canvas().Objects())
      if (!CGBox::Cast(o.get()) && o->GetFirstPoint().x == x && o->GetFirstPoint().y == y) return id;
    return 0;
  }
  const CGeGraph* Selected() const {
    const auto it = editor->Canvas().Objects().find(editor->Selected());
    return it == editor->Canvas().Objects().end() ? nullptr : it->second.get();
  }
  bool Edit(std::uintptr_t id, const std::string& text) {
    return editor->PropList().EditValue(*editor->PropList().FindItemByData(id), text);
  }
  QUNExpandAnchorBolt* anchor = nullptr;
  QUNCommonBoltLayout* layout = nullptr;
  std::unique_ptr<Editor> editor;
  std::string published;
  int repaints = 0;
};

TEST(BoltQuickParam, LiveCheckTable) {
  CDlg_BoltQuickParam q(300, 200);
  EXPECT_EQ(q.PlateText(), "底板长300mm,宽200mm");
  EXPECT_EQ(CDlg_BoltQuickParam(299.5, 200).PlateText(), "底板长299.5mm,宽200mm");
  EXPECT_EQ(q.EditText(CDlg_BoltQuickParam::kCols), "2");
  // The spacings are in millimetres, and say so.
  std::vector<std::string> labels;
  for (int id : CDlg_BoltQuickParam::Edits()) labels.push_back(CDlg_BoltQuickParam::Label(id));
  EXPECT_EQ(labels, (std::vector<std::string>{"行  距:", "列  距:", "行  数:", "列  数:"}));
  EXPECT_EQ(CDlg_BoltQuickParam::Unit(CDlg_BoltQuickParam::kRowDist), "mm") << "the spacing's unit beside its edit";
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

// The canvas holds the plate, one circle of radius 5 per anchor with its flags, then the shear
// symbol (kind 3) and the axial one (kind 0), in this order; the whole plate is in view.
TEST_F(FreeLayoutEditor, OpensWithThePlateTheAnchorsAndTheForceSymbolsOnTheCanvas) {
  const auto& objects = editor->Canvas().Objects();
  ASSERT_EQ(objects.size(), 7u);
  auto it = objects.begin();
  const auto* plate = CGBox::Cast(it->second.get());
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->GetSecondPoint().x, 300);
  EXPECT_EQ(plate->GetSecondPoint().y, 200);
  EXPECT_EQ(Bolts(), (std::vector<Bolt>{{50, 50, 1, 1}, {250, 50, 1, 1}, {50, 150, 1, 1}, {250, 150, 1, 1}}));
  std::advance(it, 5);
  const auto* shear = CXForceSymbol::Cast(it->second.get());
  const auto* axial = CXForceSymbol::Cast(std::next(it)->second.get());
  ASSERT_TRUE(shear && axial);
  EXPECT_EQ(shear->symbolKind, 3);
  EXPECT_FALSE(shear->role);
  EXPECT_EQ(shear->GetFirstPoint().x, 100);
  EXPECT_EQ(axial->symbolKind, 0);
  EXPECT_TRUE(axial->role);
  EXPECT_EQ(axial->GetFirstPoint().x, 150);
  EXPECT_EQ(CGCircleBolt::Cast(std::next(objects.begin())->second.get())->Radius(), 5);

  EXPECT_EQ(editor->Canvas().GetMode(), ::CDrawAlboardWnd::kIdle);
  EXPECT_EQ(editor->PropList().GetPropertyCount(), 0) << "nothing selected yet";
  const GeBox& view = editor->Canvas().ViewWindow();
  EXPECT_TRUE(view.minX < 0 && view.maxX > 300 && view.minY < 0 && view.maxY > 200) << "the whole plate shown";
  EXPECT_EQ(editor->Data().points.size(), 4u) << "the copy taken at opening";
}

// A pick on the canvas reaches the list through the canvas's notice: an anchor shows two groups,
// a force symbol one named by its role, the bare plate and a miss none.
TEST_F(FreeLayoutEditor, PicksShowTheirValuesInTheList) {
  ClickOnPlate(*editor, 52, 49);  // within the 5 mm circle of (50, 50)
  ASSERT_NE(CGCircleBolt::Cast(Selected()), nullptr);
  ASSERT_EQ(editor->PropList().GetPropertyCount(), 2);
  EXPECT_EQ(editor->PropList().GetProperty(0)->GetName(), "锚栓位置");
  EXPECT_EQ(editor->PropList().GetProperty(1)->GetName(), "受力特性");
  EXPECT_EQ(editor->PropList().FindItemByData(L::kBoltX)->GetNumber(), 50);
  EXPECT_EQ(editor->PropList().FindItemByData(L::kBoltVX)->GetValueText(), "能");
  EXPECT_TRUE(editor->CanDelete());

  const struct { double x, y; const char* group; } forces[] = {{100, 100, "剪力合力作用位置"}, {150, 100, "轴力合力作用位置"}};
  for (const auto& f : forces) {
    ClickOnPlate(*editor, f.x + 1, f.y);
    EXPECT_EQ(editor->Selected(), IdOf(f.x, f.y));
    ASSERT_EQ(editor->PropList().GetPropertyCount(), 1);
    EXPECT_EQ(editor->PropList().GetProperty(0)->GetName(), f.group);
    EXPECT_EQ(editor->PropList().FindItemByData(L::kForceX)->GetNumber(), f.x);
    EXPECT_FALSE(editor->CanDelete()) << "force points stay";
  }

  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{200, 170}, {400, 400}}) {
    ClickOnPlate(*editor, x, y);  // the bare plate, then beside it
    EXPECT_EQ(editor->Selected(), 0);
    EXPECT_EQ(editor->PropList().GetPropertyCount(), 0);
    EXPECT_FALSE(editor->CanDelete());
  }
}

TEST_F(FreeLayoutEditor, EditsMoveTheShownPrimitiveAndForcePointsKeepTenMillimetresFromTheEdges) {
  ClickOnPlate(*editor, 150, 100);
  const long axial = editor->Selected();
  const struct { std::uintptr_t id; const char* text; bool accepted; } cases[] = {
      {L::kForceX, "10", true}, {L::kForceX, "290", true}, {L::kForceX, "9.99", false}, {L::kForceX, "290.01", false},
      {L::kForceY, "190", true}, {L::kForceY, "190.01", false}, {L::kForceY, "10", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Edit(c.id, c.text), c.accepted) << c.id << " " << c.text;
  const CGePoint p = editor->Canvas().Objects().at(axial)->GetFirstPoint();
  EXPECT_EQ(p.x, 290);
  EXPECT_EQ(p.y, 10);

  ClickOnPlate(*editor, 250, 50);
  const int before = repaints;
  ASSERT_TRUE(Edit(L::kBoltX, "240"));
  ASSERT_TRUE(Edit(L::kBoltVY, "不能"));
  EXPECT_GT(repaints, before) << "the canvas shows the edit";
  EXPECT_EQ(Bolts()[1], (Bolt{240, 50, true, false}));
  // An anchor typed off the plate would be counted by the check although it holds nothing.
  EXPECT_FALSE(Edit(L::kBoltX, "300.5"));
  EXPECT_FALSE(Edit(L::kBoltY, "-1"));
  EXPECT_TRUE(Edit(L::kBoltX, "300"));
}

// 增加 places one anchor, with both flags, where the next click on the plate lands, and tells
// nobody; a click beside the plate adds nothing. 删除 takes anchors only; OK needs two.
TEST_F(FreeLayoutEditor, AnchorsAreAddedOnThePlateDeletedAndOkNeedsTwo) {
  editor->BeginAddBolt();
  EXPECT_TRUE(editor->IsAdding());
  EXPECT_EQ(editor->Canvas().AddKind(), 1);
  ClickOnPlate(*editor, 320, 100);
  EXPECT_FALSE(editor->IsAdding()) << "a click beside the plate leaves the mode";
  EXPECT_EQ(Bolts().size(), 4u);

  ClickOnPlate(*editor, 52, 49);  // shown in the list
  editor->BeginAddBolt();
  int px = 0, py = 0;
  editor->Canvas().Graph().WorldToScreen({150, 30}, px, py);
  editor->Canvas().MouseMove(px, py);
  ASSERT_NE(editor->Canvas().RubberBolt(), nullptr) << "the anchor follows the mouse";
  editor->Canvas().LeftDown(px, py);
  editor->Canvas().LeftUp(px, py);
  const std::vector<Bolt> bolts = Bolts();
  ASSERT_EQ(bolts.size(), 5u);
  EXPECT_NEAR(bolts[4].x, 150, 1.5);  // within a pixel
  EXPECT_NEAR(bolts[4].y, 30, 1.5);
  EXPECT_TRUE(bolts[4].vx && bolts[4].vy);
  EXPECT_FALSE(editor->IsAdding()) << "one anchor per press of 增加";
  EXPECT_EQ(editor->PropList().GetPropertyCount(), 2) << "adding tells the list nothing";

  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{50, 50}, {250, 50}, {50, 150}, {250, 150}}) {
    ClickOnPlate(*editor, x, y);
    ASSERT_TRUE(editor->CanDelete());
    editor->OnDelete();
    EXPECT_EQ(editor->Selected(), 0);
    EXPECT_EQ(editor->PropList().GetPropertyCount(), 0);
  }
  EXPECT_EQ(Bolts().size(), 1u);
  EXPECT_EQ(editor->Canvas().Objects().size(), 4u) << "plate and force points stay";
  EXPECT_FALSE(editor->CanOK());
  EXPECT_FALSE(editor->OnOK());
  EXPECT_EQ(layout->GetPositionXArray().length(), 4) << "nothing written";
  editor->BeginAddBolt();
  ClickOnPlate(*editor, 100, 100);
  EXPECT_TRUE(editor->CanOK());
}

// The tool bar drives the canvas's modes; 全图缩放 brings back the opening view and ends the pan,
// zoom and add modes.
TEST_F(FreeLayoutEditor, ToolBarSetsTheCanvasModes) {
  using W = ::CDrawAlboardWnd;
  const GeBox opening = editor->Canvas().ViewWindow();
  EXPECT_TRUE(editor->CanZoom());
  const struct { int command, mode; } tools[] = {
      {Editor::kPan, W::kPan}, {Editor::kZoomWindow, W::kZoomWindow}, {Editor::kDynamicZoom, W::kDynamicZoom}};
  for (const auto& t : tools) {
    editor->OnViewTool(t.command);
    EXPECT_EQ(editor->Canvas().GetMode(), t.mode) << t.command;
  }
  editor->Canvas().LeftDown(100, 100);
  editor->Canvas().MouseMove(100, 40);  // zooms in
  editor->Canvas().LeftUp(100, 40);
  EXPECT_LT(GeBoxWidth(editor->Canvas().ViewWindow()), GeBoxWidth(opening));
  editor->OnViewTool(Editor::kZoomAll);
  EXPECT_EQ(editor->Canvas().GetMode(), W::kIdle);
  EXPECT_DOUBLE_EQ(editor->Canvas().ViewWindow().minX, opening.minX);
  EXPECT_DOUBLE_EQ(editor->Canvas().ViewWindow().maxY, opening.maxY);
  editor->BeginAddBolt();
  editor->OnViewTool(Editor::kZoomAll);
  EXPECT_FALSE(editor->IsAdding());
}

// Quick layout 2 × 2 at 100 on 300 × 200: x0 = (300 − 100) / 2 = 100, y0 = (200 − 100) / 2 = 50;
// the anchors row by row, both force points at the centre (150, 100). OK writes the canvas
// and publishes it; nothing is written before.
TEST_F(FreeLayoutEditor, QuickLayoutCentresTheGridAndOkPublishesIt) {
  ClickOnPlate(*editor, 52, 49);
  ASSERT_TRUE(editor->OnQuickLayout(Defaults));
  EXPECT_EQ(Bolts(), (std::vector<Bolt>{{100, 50, 1, 1}, {200, 50, 1, 1}, {100, 150, 1, 1}, {200, 150, 1, 1}}));
  EXPECT_EQ(editor->Canvas().Objects().size(), 7u);
  EXPECT_EQ(editor->Selected(), 0);
  EXPECT_EQ(editor->PropList().GetPropertyCount(), 0);
  EXPECT_FALSE(editor->OnQuickLayout([](CDlg_BoltQuickParam&) { return false; }));
  EXPECT_EQ(Bolts().size(), 4u) << "Cancel of the quick dialog changes nothing";

  ClickOnPlate(*editor, 200, 50);
  ASSERT_TRUE(Edit(L::kBoltVX, "不能"));
  EXPECT_EQ(Items(layout->GetPositionXArray()), (std::vector<double>{50, 250, 50, 250})) << "nothing written before OK";
  EXPECT_EQ(Published(), published);
  ASSERT_TRUE(editor->OnOK());
  EXPECT_EQ(Items(layout->GetPositionXArray()), (std::vector<double>{100, 200, 100, 200}));
  EXPECT_EQ(Items(layout->GetPositionYArray()), (std::vector<double>{50, 50, 150, 150}));
  EXPECT_EQ(Flags(layout->GetBoltCanHasLoadVX()), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(Flags(layout->GetBoltCanHasLoadVY()), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(layout->GetForceNPosX(), 150);
  EXPECT_EQ(layout->GetForceVPosX(), 150);
  EXPECT_EQ(layout->GetForceVPosY(), 100);
  EXPECT_EQ(Published(), "[[100,200,100,200],[50,50,150,150],[1,0,1,1],[1,1,1,1],[150,100],[150,100]]");
}

TEST_F(FreeLayoutEditor, CancelLeavesTheLayoutAndTheViewIsSquare) {
  ClickOnPlate(*editor, 50, 50);
  editor->OnDelete();
  ClickOnPlate(*editor, 100, 100);
  ASSERT_TRUE(Edit(L::kForceX, "120"));
  editor.reset();  // Cancel
  EXPECT_EQ(Items(layout->GetPositionXArray()), (std::vector<double>{50, 250, 50, 250}));
  EXPECT_EQ(layout->GetForceVPosX(), 100);
  EXPECT_EQ(Published(), published);
  // 300 x 200: S = 300, M = 10, dy = 50.
  Editor again(layout);
  again.OnInitDialog();
  EXPECT_EQ(again.Canvas().Objects().size(), 7u) << "the next opening shows the stored state";
  const auto w = again.ViewWindow();
  EXPECT_DOUBLE_EQ(w.x0, -10);
  EXPECT_DOUBLE_EQ(w.y0, -60);
  EXPECT_DOUBLE_EQ(w.x1, 310);
  EXPECT_DOUBLE_EQ(w.y1, 260);
}

TEST_F(FreeLayoutEditor, ChemicalAnchorLayoutIsEditedToo) {
  auto* chemical = new QUNChemAnchorBolt(check);
  Editor e(chemical->GetChmABoltLayout());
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
