#include <pylexedit/MullionModel.h>
#include <pylexedit/TransomModel.h>

#include "EditorTestKit.h"
#include "PixelKit.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A 6 m transom on two supports, glass 0.9 m high below and 1.5 m above, shown on 800 × 400
// pixels at 100 pixels per metre (x from −1 to 7, y from −1 to 3).
class TransomCanvas : public ::testing::Test {
 protected:
  void SetUp() override { Build(1); }
  void Build(int loadType) {
    canvas.Clear();
    canvas.SetLoadType(loadType);
    auto* left = new CPoleSupport({0, 0});
    left->SetSupport(0, 1, 0, 3);
    auto* right = new CPoleSupport({6, 0});
    right->SetSupport(1, 1, 0, 4);
    canvas.Bind(left);
    canvas.Bind(right);
    canvas.Bind(new CXBeamElement(left, right));
    for (const double x : {0.0, 6.0})
      for (const double edge : {-0.9, 1.5}) canvas.Bind(new CGOuterBoardLine({x, edge}, {x, 0}));
    GeBox spans;
    canvas.UpdatePanelSpans(spans);
    canvas.SetLength(6);
    canvas.SetClientSize(800, 400);
    canvas.ZoomToRect({-1, -1}, {7, 3});
  }
  void Click(double x, double y) {
    const int px = static_cast<int>(std::lround(400 + (x - 3) * 100)), py = static_cast<int>(std::lround(200 - (y - 1) * 100));
    canvas.MouseMove(px, py);
    canvas.LeftDown(px, py);
    canvas.LeftUp(px, py);
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (const auto& [id, o] : canvas.Objects())
      if (o->isA(T::Desc())) out.push_back(static_cast<T*>(o.get()));
    return out;
  }

  CDrawWndBaseH canvas;
};

TEST_F(TransomCanvas, SpansReachFromTheMemberEndsToTheGlassEdges) {
  const CGBox* lower = canvas.GetPanelSpan(true);
  const CGBox* upper = canvas.GetPanelSpan(false);
  EXPECT_EQ(lower->GetFirstPoint().y, -0.9);
  EXPECT_EQ(lower->GetSecondPoint().x, 6);
  EXPECT_EQ(upper->GetFirstPoint().x, 0);
  EXPECT_EQ(upper->GetSecondPoint().y, 1.5);
}

TEST_F(TransomCanvas, AddNodeSitsOnTheAxisFreeAlongIt) {
  canvas.BeginAddNode();
  Click(2.5, 0.3);
  const auto nodes = All<CPoleSupport>();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[2]->GetFirstPoint().x, 2.5);
  EXPECT_EQ(nodes[2]->GetFirstPoint().y, 0);
  EXPECT_EQ(nodes[2]->symbolKind, 14) << "fixed in y only, below the member: a link downward";
  const auto elements = All<CXBeamElement>();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->GetEndPoint().x, 2.5);
  EXPECT_EQ(elements[1]->GetStartPoint().x, 2.5);
  EXPECT_EQ(elements[1]->GetEndPoint().x, 6);
}

// The transom's new node cuts an element as the mullion's does: the hinge of a hinged end
// stays at that end, and the member carries its loads as before.
TEST_F(TransomCanvas, AddNodeKeepsEachEndConditionAtItsEnd) {
  struct Case {
    int kind;
    const char* elements;  // the element list after a node at 3 m
  };
  const Case cases[] = {{1, "0 0 2 1\n1 2 1 0\n"}, {2, "0 0 2 0\n1 2 1 2\n"}, {3, "0 0 2 1\n1 2 1 2\n"}};
  const std::string head = "version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 1 1 1\n1 6 0 1 1 1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string unsplit =
        head + "elementlist\n0 0 1 " + std::to_string(c.kind) + "\nforcetype 0\n#End of file\n";
    CXPoleDataIOInfo model;
    ASSERT_TRUE(model.ReadData(unsplit));
    LoadTransomModel(canvas, model, 0.9, 1.5);
    canvas.SetClientSize(800, 400);
    canvas.ZoomToRect({-1, -1}, {7, 3});
    canvas.BeginAddNode();
    Click(3, 0.3);
    const std::string split = SaveTransomModel(canvas).WriteData();
    EXPECT_EQ(split, head + "2 3 0 0 1 0\nelementlist\n" + c.elements + "forcetype 0\n#End of file\n");
    ExpectSameStatics(unsplit, split, 6);
  }
}

TEST_F(TransomCanvas, PanelLinesFollowTheLoadType) {
  struct Case { int type; bool application; double x, y; std::vector<double> starts; };
  const Case cases[] = {
      {1, false, 2, -0.5, {-0.9, 1.5}},  // both sides, mirrored
      {1, true, 4, 1, {1.5, -0.9}},
      {2, false, 2, -0.5, {}},            // nothing below the axis in types 2 and 4
      {2, false, 2, 0.5, {1.5}},          // above, and never mirrored
      {4, true, 3, 1, {1.5}},
  };
  for (const Case& c : cases) {
    Build(c.type);
    c.application ? canvas.BeginAddApplicationLine(true) : canvas.BeginAddPanelLine(true);
    Click(c.x, c.y);
    std::vector<double> starts;
    for (const auto& [id, o] : canvas.Objects())
      if (o->isA(c.application ? "CGForceLine" : "CGBoardLine")) {
        const auto* line = CGLine::Cast(o.get());
        EXPECT_EQ(line->GetStartPoint().x, c.x);
        EXPECT_EQ(line->GetEndPoint().y, 0);
        starts.push_back(line->GetStartPoint().y);
      }
    EXPECT_EQ(starts, c.starts) << "type " << c.type << " at " << c.x << "," << c.y;
  }
  for (const int type : {0, 3}) {
    Build(type);
    canvas.BeginAddPanelLine(true);
    EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kPick) << type;
    canvas.BeginAddApplicationLine(true);
    EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kPick) << type;
  }
}

TEST_F(TransomCanvas, ChangingTheLoadTypeRemovesThePanelFigure) {
  canvas.SetLoadType(2);
  EXPECT_TRUE(All<CGOuterBoardLine>().empty());
  EXPECT_EQ(All<CPoleSupport>().size(), 2u);
  EXPECT_EQ(All<CXBeamElement>().size(), 1u);
}

TEST_F(TransomCanvas, LoadsPointDownFromAboveTheAxisAndUpFromBelow) {
  struct Case { double x, y, value; };
  for (const Case c : {Case{3, 0, -1}, Case{3, 0.5, -1}, Case{2, -0.5, 1}}) {
    Build(1);
    canvas.BeginAddLoad(true);
    Click(c.x, c.y);
    const auto loads = All<CGeForce>();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]->GetValue(), c.value) << c.y;
    EXPECT_DOUBLE_EQ(loads[0]->GetPosition(), c.x);
    EXPECT_DOUBLE_EQ(loads[0]->GetApplicationPoint().x, c.x);
  }
  canvas.BeginAddLoad(true);
  Click(6.5, 0.5);
  EXPECT_EQ(All<CGeForce>().size(), 1u) << "beyond the member's end nodes nothing is placed";
}

TEST_F(TransomCanvas, NodeDragsRunAlongTheAxis) {
  canvas.BeginAddNode();
  Click(2.5, 0);
  const long id = All<CPoleSupport>()[2]->GetID();
  EXPECT_EQ(canvas.MoveNode(id, 3.5), "");
  EXPECT_EQ(All<CPoleSupport>()[2]->GetFirstPoint().x, 3.5);
  EXPECT_EQ(canvas.MoveNode(id, 6), "节点不能移出杆件（应在 0 与 6 m 之间）");
}

// A vertical load is an arrow down onto the axis, a horizontal one (normal to the wall) a circle
// with a cross at its point, a placeholder line of value 0 nothing at all, and it cannot be picked.
TEST_F(TransomCanvas, LoadsAreDrawnByTheirDirection) {
  auto* across = new CTransomLoad(CTransomLoad::kHorizontal, 2, 1.5, 6);
  auto* down = new CTransomLoad(CTransomLoad::kVertical, 4, 1, 6);
  auto* placeholder = new CTransomLoad(CTransomLoad::kVertical, 5, 0, 6);
  for (CGeGraph* load : {static_cast<CGeGraph*>(across), static_cast<CGeGraph*>(down), static_cast<CGeGraph*>(placeholder)})
    canvas.Bind(load);
  TestImage image(800, 400);
  canvas.DrawAll(image.Context());
  const GeColour blue = across->normalColour;
  const int unit = static_cast<int>(std::lround(canvas.Graph().Tolerance() * 100));  // symbol base, pixels
  // The axis y = 0 is pixel row 300; x = 2, 4, 5 are columns 300, 500, 600.
  EXPECT_TRUE(image.Near(300, 300, 1, blue)) << "the cross through the point";
  EXPECT_TRUE(image.Near(300 + 2 * unit, 300, 1, blue)) << "the circle";
  EXPECT_FALSE(image.Near(300, 300 - 5 * unit, 2, blue)) << "no arrow over a horizontal load";
  EXPECT_TRUE(image.Near(500, 300 - 5 * unit, 1, blue)) << "the arrow comes from above";
  EXPECT_FALSE(image.Near(500, 300 + 5 * unit, 2, blue));
  EXPECT_FALSE(image.Near(600, 300 - 4 * unit, 4 * unit, blue)) << "a placeholder is not drawn";
  EXPECT_NE(canvas.PickAt({5, 0.1}), placeholder->GetID());
  EXPECT_EQ(canvas.PickAt({4, 0.3}), down->GetID());
  EXPECT_EQ(canvas.PickAt({2.1, 0}), across->GetID());
}

std::string TransomText(int kind) { return GeneratedTransomText(kind); }

TEST_F(TransomCanvas, GeneratedTransomModelsReadBackUnchanged) {
  for (int kind = 1; kind <= 12; ++kind) {
    const std::string text = TransomText(kind);
    CXPoleDataIOInfo model;
    ASSERT_TRUE(model.ReadData(text)) << kind;
    LoadTransomModel(canvas, model, 0.9, 1.5);
    EXPECT_EQ(canvas.GetLoadType(), model.forceType) << kind;
    EXPECT_EQ(SaveTransomModel(canvas).WriteData(), text) << kind;
  }
}

// The force list holds the transom's loads and the division lines' flag 1 is the upper panel
// (the side the kernel's 'edge' term takes as upper). A load placed by the tool is vertical, 1 kN.
TEST(TransomModel, ForceListIsLoadsAndFlagOneIsTheUpperPanel) {
  CTransomCanvas canvas;
  CXPoleDataIOInfo model;
  ASSERT_TRUE(model.ReadData(TransomText(2)));  // 3 m, clamped at x = 0, placeholder loads at 1.5 m
  LoadTransomModel(canvas, model, 0.9, 1.5);
  std::vector<double> starts;
  for (const auto& [id, o] : canvas.Objects())
    if (const auto* line = CGOuterBoardLine::Cast(o.get())) starts.push_back(line->GetStartPoint().y);
  EXPECT_EQ(starts, (std::vector<double>{1.5, -0.9, 1.5, -0.9})) << "borders 1 0 1 0: upper, lower, upper, lower";
  int placeholders = 0;
  for (const auto& [id, o] : canvas.Objects())
    if (const auto* load = CTransomLoad::Cast(o.get())) placeholders += load->IsPlaceholder();
  EXPECT_EQ(placeholders, 2);

  canvas.SetClientSize(800, 400);
  canvas.ZoomToRect({-1, -1}, {7, 3});
  const auto click = [&](double x, double y) {
    const int px = static_cast<int>(std::lround(400 + (x - 3) * 100)), py = static_cast<int>(std::lround(200 - (y - 1) * 100));
    canvas.MouseMove(px, py);
    canvas.LeftDown(px, py);
    canvas.LeftUp(px, py);
  };
  canvas.BeginAddNode();
  click(1, 0);
  canvas.BeginAddPanelLine(true);
  click(2.5, 1);  // in the upper panel; its mirror goes into the lower one
  canvas.BeginAddLoad(true);
  click(0.5, -0.5);  // below the axis: still a downward 1 kN load
  EXPECT_EQ(SaveTransomModel(canvas).WriteData(),
            "version 16\nsymmetry 1\npoledirect 0\nnodelist\n0 0 0 1 1 1\n1 3 0 0 0 0\n2 1 0 0 1 0\n"
            "elementlist\n0 0 2 0\n1 2 1 0\nforcetype 1\nforcelist\n0 1 1.5 0\n1 0 1.5 0\n2 1 0.5 1\n"
            "boardlist\n0 1 2.5 0\n1 0 2.5 0\nborderlist\n0 1 0 0\n1 0 0 0\n2 1 3 0\n3 0 3 0\n#End of file\n");
}

}  // namespace
