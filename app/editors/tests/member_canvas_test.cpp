#include "EditorTestKit.h"
#include "PixelKit.h"

#include <pylexedit/MullionModel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

// A 4 m mullion fixed in x and y at both ends, and the same with the panel figure of two glass
// panes, 1.2 m wide on the left and 1.0 m on the right, joined at its ends.
const char* const kTwoNodes =
    "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 4 1 1 0\n"
    "elementlist\n0 0 1 0\nforcetype 0\n#End of file\n";
const char* const kPanelled =
    "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 4 1 1 0\n"
    "elementlist\n0 0 1 0\nforcetype 1\nforcelist\nboardlist\nborderlist\n"
    "0 1 0 0\n1 0 0 0\n2 1 4 0\n3 0 4 0\n#End of file\n";

// The canvas is 400 × 500 pixels showing x from −2 to 2 and y from −0.5 to 4.5 m, 100 pixels per
// metre, so every click below lands on a whole centimetre.
class MullionCanvas : public ::testing::Test {
 protected:
  void Open(const std::string& text, bool symmetric = true) {
    CXPoleDataIOInfo model;
    ASSERT_TRUE(model.ReadData(text)) << model.ErrorText();
    model.symmetry = symmetric ? 1 : 0;
    LoadMullionModel(canvas, model, 1.2, 1.0);
    canvas.SetClientSize(400, 500);
    canvas.ZoomToRect({-2, -0.5}, {2, 4.5});
    canvas.onMessage = [this](const std::string& m) { messages.push_back(m); };
  }
  static int Px(double x) { return static_cast<int>(std::lround(200 + x * 100)); }
  static int Py(double y) { return static_cast<int>(std::lround(450 - y * 100)); }
  void Click(double x, double y) {
    canvas.MouseMove(Px(x), Py(y));
    canvas.LeftDown(Px(x), Py(y));
    canvas.LeftUp(Px(x), Py(y));
  }
  void Drag(double x0, double y0, double x1, double y1) {
    canvas.LeftDown(Px(x0), Py(y0));
    canvas.MouseMove(Px(x1), Py(y1));
    canvas.LeftUp(Px(x1), Py(y1));
  }
  std::string Text() const { return SaveMullionModel(canvas).WriteData(); }
  long IdAt(const char* className, double y) const {
    for (const auto& [id, o] : canvas.Objects())
      if (o->isKindOf(className) && std::abs(o->GetFirstPoint().y - y) < 1e-9 &&
          (!CGLine::Cast(o.get()) || CGLine::Cast(o.get())->GetEndPoint().y == y))
        return id;
    return 0;
  }
  long ElementId() const {
    for (const auto& [id, o] : canvas.Objects())
      if (CXBeamElement::Cast(o.get())) return id;
    return 0;
  }
  int Count(const char* className) const {
    int n = 0;
    for (const auto& [id, o] : canvas.Objects()) n += o->isKindOf(className) ? 1 : 0;
    return n;
  }
  CGeForce* OnlyLoad() const {
    for (const auto& [id, o] : canvas.Objects())
      if (auto* f = CGeForce::Cast(o.get())) return f;
    return nullptr;
  }

  CDrawWndBase canvas;
  std::vector<std::string> messages;
};

TEST_F(MullionCanvas, ModelTextReadsBackUnchanged) {
  for (const char* text : {kTwoNodes, kPanelled}) {
    Open(text);
    EXPECT_EQ(Text(), text);
  }
  EXPECT_DOUBLE_EQ(canvas.GetLength(), 4);
  const CGBox* left = canvas.GetPanelSpan(true);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->GetFirstPoint().x, -1.2);
  EXPECT_EQ(left->GetSecondPoint().y, 4);
  EXPECT_EQ(canvas.GetPanelSpan(false)->GetSecondPoint().x, 1.0);
}

TEST_F(MullionCanvas, AddNodeSplitsTheElementUnderIt) {
  Open(kTwoNodes);
  canvas.BeginAddNode();
  canvas.MouseMove(Px(0.3), Py(1.5));
  ASSERT_NE(canvas.RubberObject(), nullptr) << "the node to place follows the mouse";
  Click(0.3, 1.5);
  EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kPick);
  EXPECT_EQ(Text(),
            "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 4 1 1 0\n2 0 1.5 1 0 0\n"
            "elementlist\n0 0 2 0\n1 2 1 0\nforcetype 0\n#End of file\n");
  EXPECT_EQ(canvas.RubberObject(), nullptr);
  // Names stay unique: two nodes and an element named before, so the new ones count on.
  std::set<std::string> names;
  for (const auto& [id, o] : canvas.Objects()) EXPECT_TRUE(names.insert(o->GetName()).second) << o->GetName();
}

// A node placed inside an element cuts it rigidly: the lower part keeps the element's start
// condition, the upper part its end condition, so a hinge stays where it was drawn.
TEST_F(MullionCanvas, AddNodeKeepsEachEndConditionAtItsEnd) {
  struct Case {
    int kind;
    const char* elements;  // the element list after a node at 2 m
  };
  const Case cases[] = {
      {0, "0 0 2 0\n1 2 1 0\n"}, {1, "0 0 2 1\n1 2 1 0\n"}, {2, "0 0 2 0\n1 2 1 2\n"},
      {3, "0 0 2 1\n1 2 1 2\n"}, {4, "0 0 2 4\n1 2 1 4\n"}, {5, "0 0 2 5\n1 2 1 0\n"},
      {6, "0 0 2 0\n1 2 1 6\n"}, {7, "0 0 2 7\n1 2 1 0\n"}, {8, "0 0 2 0\n1 2 1 8\n"},
  };
  const std::string head = "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 1\n1 0 4 1 1 1\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string unsplit =
        head + "elementlist\n0 0 1 " + std::to_string(c.kind) + "\nforcetype 0\n#End of file\n";
    Open(unsplit);
    canvas.BeginAddNode();
    Click(0, 2);
    const std::string split = Text();
    EXPECT_EQ(split, head + "2 0 2 1 0 0\nelementlist\n" + c.elements + "forcetype 0\n#End of file\n");
    // Kinds the beam solver calculates: a hinge left at 2 m would change every reaction.
    if (c.kind <= 3 || c.kind == 5) ExpectSameStatics(unsplit, split, 4);
  }
}

TEST_F(MullionCanvas, AddNodeRefusesTheMemberEndsAndExistingNodes) {
  Open(kTwoNodes);
  canvas.BeginAddNode();
  Click(0, 1.5);
  for (const double y : {0.0, 4.0, -0.3, 4.3, 1.5}) {
    canvas.BeginAddNode();
    Click(0, y);
    EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kPick) << "one click ends the tool, placed or not";
  }
  EXPECT_EQ(Count("CPoleSupport"), 3);
  EXPECT_EQ(Count("CXBeamElement"), 2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "两个节点不能位于同一点");
}

TEST_F(MullionCanvas, DeleteJoinsTheTwoElementsOfAnInnerNodeOnly) {
  Open(kTwoNodes);
  canvas.BeginAddNode();
  Click(0, 1.5);
  canvas.BeginAddNode();
  Click(0, 3);
  const std::string threeSpans = Text();
  for (const double endY : {0.0, 4.0}) {
    EXPECT_FALSE(canvas.CanDeleteNode(IdAt("CPoleSupport", endY)));
    canvas.DeleteObject(IdAt("CPoleSupport", endY));
  }
  EXPECT_EQ(Text(), threeSpans);
  canvas.DeleteObject(999999);
  const long middle = IdAt("CPoleSupport", 1.5);
  ASSERT_TRUE(canvas.CanDeleteNode(middle));
  canvas.DeleteObject(middle);
  EXPECT_EQ(Text(),
            "version 16\nsymmetry 1\npoledirect 1\nnodelist\n0 0 0 1 1 0\n1 0 4 1 1 0\n2 0 3 1 0 0\n"
            "elementlist\n0 0 2 0\n1 2 1 0\nforcetype 0\n#End of file\n");
}

TEST_F(MullionCanvas, PanelAndApplicationLinesGoStrictlyInsideASpanAndMirrorWhenSymmetric) {
  struct Case { bool application, symmetric; double x, y; const char* lists; };
  const Case cases[] = {
      {false, true, -0.5, 1, "forcelist\nboardlist\n0 1 1 0\n1 0 1 0\n"},
      {false, false, 0.5, 2.5, "forcelist\nboardlist\n0 0 2.5 0\n"},
      {true, true, 0.5, 2, "forcelist\n0 0 2 0\n1 1 2 0\nboardlist\n"},
      {true, false, -1, 3.5, "forcelist\n0 1 3.5 0\nboardlist\n"},
      {false, true, -0.5, 4, "forcelist\nboardlist\n"},   // on the span's border
      {false, true, -1.5, 2, "forcelist\nboardlist\n"},   // beyond the glass
      {true, true, 0, 2, "forcelist\nboardlist\n"},       // on the axis
  };
  for (const Case& c : cases) {
    Open(kPanelled, c.symmetric);
    c.application ? canvas.BeginAddApplicationLine(true) : canvas.BeginAddPanelLine(true);
    canvas.MouseMove(Px(c.x), Py(c.y));
    Click(c.x, c.y);
    std::string expected = kPanelled;
    expected.replace(expected.find("forcelist\nboardlist\n"), 20, c.lists);
    if (!c.symmetric) expected.replace(expected.find("symmetry 1"), 10, "symmetry 0");
    EXPECT_EQ(Text(), expected) << c.x << "," << c.y;
  }
  // Without the panel figure there are no spans to place lines in.
  Open(kTwoNodes);
  canvas.BeginAddPanelLine(true);
  EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kPick);
}

TEST_F(MullionCanvas, DeletingAMirroredLineDeletesItsPartnerAndMovingItMovesThePartner) {
  Open(kPanelled);
  canvas.BeginAddPanelLine(true);
  Click(-0.5, 1);
  canvas.BeginAddApplicationLine(true);
  Click(0.5, 2);
  long left = 0;
  for (const auto& [id, o] : canvas.Objects())
    if (CGBoardLine::Cast(o.get()) && CGLine::Cast(o.get())->GetStartPoint().x < 0) left = id;
  auto* line = CGLine::Cast(canvas.Find(left));
  line->SetStartPoint({line->GetStartPoint().x, 1.5});
  line->SetEndPoint({0, 1.5});
  canvas.MoveMirrorLine(left, 1.5, 1, 0, "CGBoardLine");
  EXPECT_NE(Text().find("boardlist\n0 1 1.5 0\n1 0 1.5 0\n"), std::string::npos) << Text();
  canvas.DeleteObject(left);
  EXPECT_EQ(Count("CGBoardLine"), 0);
  EXPECT_EQ(Count("CGForceLine"), 2);
  // Back to a uniform load: the panel figure goes, nodes and elements stay.
  canvas.SetConcentrated(false);
  EXPECT_EQ(Text(), kTwoNodes);
}

TEST_F(MullionCanvas, AddLoadTakesItsSenseFromTheSideOfTheAxis) {
  struct Case { double x, y; bool placed; double value; };
  for (const Case c : {Case{0.5, 2, true, 1}, Case{-0.5, 2.5, true, -1}, Case{0, 1, true, 1},
                       Case{0.5, 4, true, 1}, Case{0.5, 4.2, false, 0}}) {
    Open(kTwoNodes);
    canvas.BeginAddLoad(true);
    canvas.MouseMove(Px(c.x), Py(c.y));
    Click(c.x, c.y);
    CGeForce* f = OnlyLoad();
    ASSERT_EQ(f != nullptr, c.placed) << c.x << "," << c.y;
    if (!f) continue;
    EXPECT_DOUBLE_EQ(f->GetPosition(), c.y);
    EXPECT_EQ(f->GetValue(), c.value);
    EXPECT_EQ(f->GetDirectionKind(), 4);
  }
}

TEST_F(MullionCanvas, DragsMoveNodesAndLoadsButNeverOutOfTheMemberOrOntoANode) {
  Open(kTwoNodes);
  canvas.BeginAddNode();
  Click(0, 1.5);
  canvas.BeginAddNode();
  Click(0, 3);
  canvas.BeginAddLoad(true);
  Click(0.5, 2);
  const long node = IdAt("CPoleSupport", 1.5);

  Drag(0, 1.5, 0, 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(IdAt("CPoleSupport", 1), node);
  const std::string moved = Text();
  EXPECT_NE(moved.find("2 0 1 1 0 0\n"), std::string::npos) << moved;

  struct Case { double x0, y0, y1; const char* message; };
  const Case refused[] = {
      {0, 1, 4.3, "节点不能移出杆件（应在 0 与 4 m 之间）"},
      {0, 1, -0.2, "节点不能移出杆件（应在 0 与 4 m 之间）"},
      {0, 1, 3, "两个节点不能位于同一点"},
      {0, 1, 3.5, "节点不能越过相邻节点"},
      {0, 4, 3.8, "杆件的端节点不能移动"},
  };
  for (const Case& c : refused) {
    messages.clear();
    Drag(c.x0, c.y0, 0, c.y1);
    ASSERT_EQ(messages.size(), 1u) << c.y1;
    EXPECT_EQ(messages[0], c.message);
    EXPECT_EQ(Text(), moved);
  }

  messages.clear();
  Drag(0.5, 2, 0.5, 2.5);
  EXPECT_DOUBLE_EQ(OnlyLoad()->GetPosition(), 2.5);
  Drag(0.5, 2.5, 0.5, 4.4);
  EXPECT_DOUBLE_EQ(OnlyLoad()->GetPosition(), 2.5);
  EXPECT_EQ(messages, std::vector<std::string>{"荷载不能移出杆件"});
}

TEST_F(MullionCanvas, ZoomStepsScaleTheExtentsAndZoomAllKeepsAnAddTool) {
  Open(kTwoNodes);
  const GeBox before = canvas.ViewExtents();
  canvas.ZoomStep(0, 400);
  EXPECT_NEAR(GeBoxWidth(canvas.ViewExtents()), 2 * GeBoxWidth(before), 1e-9);
  canvas.ZoomStep(0, -200);
  EXPECT_NEAR(GeBoxHeight(canvas.ViewExtents()), GeBoxHeight(before), 1e-9);
  canvas.ZoomStep(0, -1000);
  EXPECT_GT(GeBoxHeight(canvas.ViewExtents()), 0) << "a long upward drag never turns the view over";

  canvas.BeginAddLoad(true);
  canvas.ZoomAll();
  EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kAddLoad);
  // The whole member, enlarged 1.2 times, fits the height: 4.8 m over 500 pixels.
  EXPECT_NEAR(1 / canvas.Graph().UniformScale(), 4.8 / 500, 1e-12);
  canvas.BeginPan();
  canvas.ZoomAll();
  EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kPick);

  CDrawWndBase empty;
  empty.SetClientSize(100, 100);
  const GeBox view = empty.ViewExtents();
  empty.ZoomAll();
  EXPECT_EQ(empty.ViewExtents().maxX, view.maxX);
}

TEST_F(MullionCanvas, ZoomWindowShowsTheRectangleAndStaysActive) {
  Open(kTwoNodes);
  canvas.BeginZoomWindow();
  Click(-0.5, 1);
  Click(0.5, 2);
  EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kZoomWindow);
  EXPECT_NEAR(1 / canvas.Graph().UniformScale(), 1.0 / 400, 1e-12);
  const CGePoint centre = canvas.Graph().ScreenToWorld(200, 250);
  EXPECT_NEAR(centre.y, 1.5, 1e-9);
  canvas.RightDown();
  EXPECT_EQ(canvas.CurrentTool(), CDrawWndBase::kPick);
}

TEST_F(MullionCanvas, PickReportsTheObjectUnderTheCursor) {
  Open(kTwoNodes);
  std::vector<int> picks;
  canvas.onPick = [&](int id) { picks.push_back(id); };
  Click(0.05, 4);
  Click(0.02, 2);
  Click(1.5, 2);
  EXPECT_EQ(picks, (std::vector<int>{static_cast<int>(IdAt("CPoleSupport", 4)),
                                     static_cast<int>(ElementId()), 0}));
  EXPECT_EQ(canvas.CoordinateText(), "1.500,2.000");
}

TEST_F(MullionCanvas, DrawsSupportsAndLoadsWhereTheModelPutsThem) {
  Open(kPanelled);
  canvas.BeginAddNode();
  Click(0, 1.5);
  canvas.BeginAddLoad(true);
  Click(0.5, 3);
  TestImage image(400, 500);
  canvas.DrawAll(image.Context());
  const GeColour white = GeRgb(255, 255, 255), blue = GeRgb(0, 0, 255), cyan = GeRgb(0, 255, 255);
  // The pinned bottom node at (200, 450): a triangle with its base 9 pixels to the right. The
  // pinned top node at (200, 50): links to the right and upward. The added node, fixed in x
  // only, at (200, 300): a link to the right with its ground line 12 pixels off the axis.
  EXPECT_EQ(image.At(209, 455), white);
  EXPECT_EQ(image.At(209, 445), white);
  EXPECT_EQ(image.At(210, 48), white);
  EXPECT_EQ(image.At(207, 38), white);
  EXPECT_EQ(image.At(208, 300), white);
  EXPECT_EQ(image.At(212, 309), white);
  EXPECT_FALSE(image.Near(200 + 2 * 5, 375, 0, GeRgb(0, 255, 0))) << "no node between";
  // The load of +1 kN at 3 m: tail 1 m right of the axis, head on the axis.
  EXPECT_TRUE(image.Near(250, 150, 0, blue));
  EXPECT_TRUE(image.Near(300, 150, 1, blue));
  EXPECT_TRUE(image.Near(203, 150, 1, blue));
  EXPECT_FALSE(image.Near(250, 200, 3, blue));
  // The outermost panel lines at the member's ends, from the glass edges to the axis.
  EXPECT_TRUE(image.Near(140, 450, 0, cyan));
  EXPECT_TRUE(image.Near(280, 50, 0, cyan));
}

}  // namespace
