#include "PixelKit.h"

#include <pylexedit/ModelObjects.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Supports, SymbolFollowsRestraintsAndPlacement) {
  struct Case { int fx, fy, fr, placement, kind; };
  const Case cases[] = {
      {0, 0, 0, 0, -2}, {0, 0, 0, 4, -2},                    // free: a dot wherever it sits
      {1, 0, 0, 0, 12}, {1, 0, 0, 3, 12},                    // x only: a link to the right
      {0, 1, 0, 1, 14}, {0, 1, 0, 2, 13}, {0, 1, 0, 0, 8},   // y only
      {1, 1, 0, 0, 8},  {1, 1, 0, 1, 20}, {1, 1, 0, 2, 19},  // pins
      {1, 1, 0, 3, 22}, {1, 1, 0, 5, 10},
      {1, 1, 1, 1, 18}, {1, 1, 1, 2, 17}, {1, 1, 1, 3, 15},  // clamps
      {1, 1, 1, 4, 16}, {1, 1, 1, 0, 8},  {0, 0, 1, 1, 8},
  };
  for (const Case& c : cases) {
    CPoleSupport s({0, 0});
    s.SetSupport(c.fx, c.fy, c.fr, c.placement);
    EXPECT_EQ(s.symbolKind, c.kind) << c.fx << c.fy << c.fr << " at " << c.placement;
  }
}

TEST(Supports, MovingASupportCarriesItsElementsAndDestructionDetachesThem) {
  CXPointer<CPoleSupport> bottom(new CPoleSupport({0, 0})), middle(new CPoleSupport({0, 2})),
      top(new CPoleSupport({0, 4}));
  CXPointer<CXBeamElement> lower(new CXBeamElement(bottom, middle)), upper(new CXBeamElement(middle, top));
  std::vector<CXBeamElement*> list;
  EXPECT_EQ(middle->GetElements(list), 2);

  middle->SetPosition({0, 2.5});
  EXPECT_EQ(lower->GetEndPoint().y, 2.5);
  EXPECT_EQ(upper->GetStartPoint().y, 2.5);
  GeBox box;
  upper->GetBox(box);
  EXPECT_EQ(box.minY, 2.5);

  EXPECT_EQ(lower->SetEndSupport(top), 1);
  EXPECT_EQ(lower->GetEndPoint().y, 4);
  EXPECT_EQ(middle->GetElements(list), 1);
  upper = nullptr;
  EXPECT_EQ(middle->GetElements(list), 0);
  EXPECT_EQ(top->GetElements(list), 1);
  // A support released before its element leaves the element without it, not dangling.
  bottom = nullptr;
  EXPECT_EQ(lower->GetStartSupport(), nullptr);
  lower = nullptr;
  EXPECT_EQ(top->GetElements(list), 0);
}

TEST(Elements, EndConditionsDrawTheirJointSymbols) {
  // A vertical element 2 m long at 50 px per metre: screen x 50, from y 150 (bottom) to 50 (top).
  auto draw = [](int condition, TestImage& image) {
    CWndGraph g;
    g.SetViewByScale(0, 0, 100, 200, {1, 2}, 0.02);
    g.SetContext(image.Context());
    CXPointer<CPoleSupport> a(new CPoleSupport({1, 1})), b(new CPoleSupport({1, 3}));
    CXBeamElement e(a, b);
    e.SetEndCondition(condition);
    e.Draw(g);
  };
  const GeColour white = GeRgb(255, 255, 255);
  TestImage plain(100, 200), truss(100, 200), hinged(100, 200);
  draw(0, plain);
  draw(4, truss);
  draw(1, hinged);
  for (int y = 40; y < 160; ++y)
    for (int x = 40; x < 60; ++x) ASSERT_EQ(plain.At(x, y), truss.At(x, y)) << "a truss element looks plain";
  EXPECT_EQ(plain.At(50, 145), white);
  // Start hinge: a circle of 5 px centred 5 px above the start node, the line beginning 10 px up.
  EXPECT_EQ(hinged.At(55, 145), white);
  EXPECT_EQ(hinged.At(50, 145), 0u);
  EXPECT_EQ(hinged.At(50, 120), white);
  std::vector<std::string> names;
  CXBeamElement::GetEndConditionNames(names);
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[3], "两端铰杆件");
}

TEST(Loads, ArrowFollowsKindPositionAndSense) {
  const double s = std::sqrt(0.5);
  struct Case {
    CGePoint end;
    double position;
    int kind;
    double value;
    CGePoint application, arrow;
    double angle;
  };
  const Case cases[] = {
      // On a vertical member: a global X load of +1 points along +x, its tail on the −x side.
      {{0, 4}, 1.5, 1, 1, {0, 1.5}, {-1, 0}, -M_PI / 2},
      // Zero points the same way as a negative value.
      {{0, 4}, 1.5, 1, 0, {0, 1.5}, {1, 0}, -M_PI / 2},
      {{0, 4}, 1.5, 1, -3, {0, 1.5}, {1, 0}, -M_PI / 2},
      // A negative position puts the load at the member's end.
      {{0, 4}, -1, 2, 2, {0, 4}, {0, -1}, 0},
      // Local Y on a vertical member turns (0, 1) by 90°.
      {{0, 4}, 2, 4, 1, {0, 2}, {1, 0}, M_PI / 2},
      // Local X on a member at 135°: (1, 0) turned by 135°, angle 135° + 180°.
      {{-2, 2}, std::sqrt(2.0), 3, -1, {-1, 1}, {-s, s}, 7 * M_PI / 4},
  };
  for (const Case& c : cases) {
    CGeForce f({0, 0}, c.end, c.position, c.kind, c.value, 0xFF0000, 0x00D7FF);
    EXPECT_NEAR(f.GetApplicationPoint().x, c.application.x, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetApplicationPoint().y, c.application.y, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetArrowVector().x, c.arrow.x, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetArrowVector().y, c.arrow.y, 1e-12) << c.kind << " " << c.value;
    EXPECT_NEAR(f.GetAngle(), c.angle, 1e-12) << c.kind << " " << c.value;
  }
}

TEST(Loads, PickedOnTheShaftNotAtTheTip) {
  CWndGraph g;
  g.SetViewByScale(0, 0, 200, 200, {0, 0}, 0.01);  // tolerance 0.05 m
  // Local Y on a vertical member is −x; a positive value puts the tail at (1, 2), the head at (0, 2).
  CGeForce f({0, 0}, {0, 4}, 2, 4, 1, 0xFF0000, 0x00D7FF);
  EXPECT_TRUE(f.HitTest({0.5, 2.03}, g));
  EXPECT_FALSE(f.HitTest({0.5, 2.06}, g));
  EXPECT_FALSE(f.HitTest({-0.5, 2}, g));
  EXPECT_FALSE(f.HitTest({0.03, 2}, g)) << "the tip belongs to the member";
  f.SetPosition(3);
  EXPECT_TRUE(f.HitTest({0.5, 3}, g));
  EXPECT_FALSE(f.HitTest({0.5, 2}, g));
}

}  // namespace
