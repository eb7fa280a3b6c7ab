/*
 * Checks the drawing context and the primitives without a window, either by their numbers and pick
 * results or by the pixels they leave in a TestImage. Most drawing tests rely on the default view,
 * where world y lands on screen row 210 - y, so y = 110 is row 100. The image starts black, so a
 * kBlack check means that nothing was drawn there.
 */
#include "PixelKit.h"

#include <pylexedit/Graphics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr GeColour kRed = GeRgb(255, 0, 0), kBlack = 0;

TEST(DrawingContext, DefaultViewPutsTheWorldOriginAtTheBottomLeftOfAnA4Sheet) {
  CWndGraph g;
  int sx, sy;
  g.WorldToScreen({10.7, 20.2}, sx, sy);
  // World coordinates lose their fraction before y is flipped: 20.2 becomes 20 and then row 190,
  // whereas cutting 210 - 20.2 = 189.8 would give 189.
  EXPECT_EQ(sx, 10);
  EXPECT_EQ(sy, 210 - 20);
  const CGePoint back = g.ScreenToWorld(10, 190);
  EXPECT_DOUBLE_EQ(back.x, 10);
  EXPECT_DOUBLE_EQ(back.y, 20);
}

TEST(DrawingContext, WorldWindowScalesEachAxisOnItsOwn) {
  CWndGraph g;
  g.SetViewByScale(0, 0, 200, 200, {0, 0}, 1);
  g.SetWorldWindow(BoxFromCorners({0, 0}, {2, 1}));
  // A window twice as wide as high in a square view gives x half the scale of y, and UniformScale
  // takes the smaller. fabs drops the sign, as world y runs up and screen rows run down.
  EXPECT_DOUBLE_EQ(std::fabs(g.ScaleX()) * 2, std::fabs(g.ScaleY()));
  EXPECT_DOUBLE_EQ(g.UniformScale(), std::fabs(g.ScaleX()));
}

TEST(DrawingContext, SymbolSizesDeriveFromTheBaseSize) {
  CWndGraph g;
  const int expected[] = {3, 4, 2, 6, 5, 3, 2, 1};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(g.DerivedSize(i), expected[i - 1]) << "s" << i;
}

TEST(DrawingContext, ArrowHeadIsThirtyPercentUpToSixteenPixels) {
  // An arrow pointing right along screen row 100. Its barbs end at trunc(k·V turned by ±15°)
  // from the tip, k·L being 30 % of the length L but at most 16 pixels:
  // L = 40: 12 px, barb (−11, ∓3); L = 100 and 200: 16 px, barb (−15, ∓4).
  struct Case { int length, back, side; };
  // Worked out, 12 px gives 12·cos 15° = 11.6 and 12·sin 15° = 3.1, cut to 11 and 3; 16 px gives
  // 15.5 and 4.1, cut to 15 and 4.
  for (const Case c : {Case{40, 11, 3}, Case{100, 15, 4}, Case{200, 15, 4}}) {
    TestImage image(260, 220);
    CWndGraph g;
    g.SetContext(image.Context());
    g.SetColour(kRed);
    g.DrawArrowLine({20, 110}, {20.0 + c.length, 110});
    const int tip = 20 + c.length;
    EXPECT_EQ(image.At(tip, 100), kRed) << c.length;
    for (const int row : {100 - c.side, 100 + c.side}) {
      EXPECT_EQ(image.At(tip - c.back, row), kRed) << c.length;
      // The pixels one further back and one further out must stay black, which pins the barb's end
      // exactly.
      EXPECT_EQ(image.At(tip - c.back - 1, row), kBlack) << c.length;
      EXPECT_EQ(image.At(tip - c.back, row + (row < 100 ? -1 : 1)), kBlack) << c.length;
    }
  }
}

TEST(DrawingContext, CoincidentArrowEndsDrawNoHead) {
  TestImage image(40, 220);
  CWndGraph g;
  g.SetContext(image.Context());
  // The ends differ in the world but fall on the same pixel (20, 100), so the arrow has no
  // direction on the screen.
  g.DrawArrowLine({20, 110}, {20.2, 110.4});
  for (int y = 90; y <= 110; ++y)
    for (int x = 10; x <= 30; ++x)
      if (std::abs(x - 20) > 1 || std::abs(y - 100) > 1) {
        EXPECT_EQ(image.At(x, y), kBlack) << x << "," << y;
      }
}

TEST(DrawingContext, HingeCircleAndHatchedWallArePlacedAroundTheSymbolPoint) {
  TestImage image(100, 220);
  CWndGraph g;
  g.SetContext(image.Context());
  g.SetColour(kRed);
  g.DrawSymbol({50, 110}, 7);  // screen (50, 100), radius 5
  EXPECT_EQ(image.At(50, 95), kRed);
  EXPECT_EQ(image.At(55, 100), kRed);
  EXPECT_EQ(image.At(50, 100), kBlack);
  // A horizontal wall hatched below (kind 18) spans 2b to each side.
  g.DrawSymbol({50, 50}, 18);  // screen row 160
  EXPECT_EQ(image.At(41, 160), kRed);
  EXPECT_EQ(image.At(59, 160), kRed);
  EXPECT_TRUE(image.Near(45, 163, 1, kRed));
  // Rows grow downward, so this square lies above the wall, on the side without hatching.
  EXPECT_FALSE(image.Near(50, 156, 2, kRed));
}

TEST(DrawingContext, HatchingStopsAtTheSegmentsEnd) {
  TestImage image(40, 220);
  CWndGraph g;
  g.SetContext(image.Context());
  // A vertical wall hatched to the right at screen (20, 20): the segment runs from y = 10 to 30
  // and strokes start at y = 10, 15, 20, 25 toward the lower right, none at the segment's end.
  g.DrawSymbol({20, 190}, 16);
  // Strokes fall at 45°, so two pixels along, the one from (20, y) passes (22, y + 2); one from
  // the end at y = 30 would pass (22, 32).
  for (const int y : {10, 15, 20, 25}) EXPECT_EQ(image.At(22, y + 2), kRed) << y;
  EXPECT_EQ(image.At(20, 30), kRed);
  EXPECT_EQ(image.At(22, 32), kBlack) << "no stroke starts at the segment's end";
  EXPECT_EQ(image.At(20, 32), kBlack);
}

TEST(Primitives, IdsOnlyIncreaseAndNeverNameZero) {
  CGLine a;
  const int first = a.GetID();
  EXPECT_GT(first, 0);
  { CGBoardLine gone; }
  // The line destroyed above used up first + 1, and its id is not given out again.
  CGBox b({0, 0}, {1, 1});
  EXPECT_EQ(b.GetID(), first + 2);
}

TEST(Primitives, LinePickHonoursToleranceAndLeavesItsEndsToNodes) {
  CWndGraph g;  // 1 pixel per unit, tolerance 5 units
  CGLine line({0, 0}, {100, 0});
  struct Case { CGePoint p; bool hit; };
  // A distance equal to the tolerance still hits. (3, 0) and (97, 1) are close to the line but
  // within 5 units of an end, so they miss.
  for (const Case c : {Case{{50, 0}, true}, Case{{50, 5}, true}, Case{{50, 5.1}, false}, Case{{3, 0}, false},
                       Case{{97, 1}, false}, Case{{-2, 0}, false}, Case{{120, 0}, false}})
    EXPECT_EQ(line.HitTest(c.p, g), c.hit) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(CGLine({7, 7}, {7, 7}).HitTest({7, 7}, g)) << "a line of no length is never picked";
}

TEST(Primitives, BoltPicksInsideItsDiscAndABoxNever) {
  CWndGraph g;
  CGCircleBolt bolt({10, 10}, 3);
  EXPECT_TRUE(bolt.HitTest({12, 12}, g));
  // The offsets lie 2.83 and 3.11 from the centre, either side of radius 3; the pick tolerance is
  // not added to the radius.
  EXPECT_FALSE(bolt.HitTest({12.2, 12.2}, g));
  GeBox box;
  bolt.GetBox(box);
  EXPECT_EQ(box.minX, 7);
  EXPECT_EQ(box.maxY, 13);
  CGBox rect({0, 0}, {10, 10});
  EXPECT_FALSE(rect.HitTest({5, 5}, g));
  EXPECT_TRUE(rect.Contains({5, 5}));
  EXPECT_FALSE(rect.Contains({0, 5})) << "the border is outside";
}

TEST(Primitives, BoltCircleIsDrawnAsAFullOutline) {
  TestImage image(100, 220);
  CWndGraph g;
  g.SetContext(image.Context());
  CGCircleBolt bolt({50, 110}, 20);
  bolt.Draw(g);
  const GeColour grey = GeRgb(160, 160, 160);
  // One point on each side of the circle, so that a partial arc would fail.
  for (const auto& [x, y] : {std::pair{70, 100}, {30, 100}, {50, 80}, {50, 120}})
    EXPECT_TRUE(image.Near(x, y, 1, grey)) << x << "," << y;
  EXPECT_EQ(image.At(50, 100), kBlack);
}

TEST(Primitives, CloneCopiesLookButTakesANewIdentity) {
  CGBoardLine line({-1, 2}, {0, 2});
  line.look.width = 2;
  line.SetName("板线");
  line.SetSelected(true);
  CXPointer<CGBoardLine> copy(line.Clone());
  EXPECT_NE(copy->GetID(), line.GetID());
  EXPECT_EQ(copy->look.width, 2);
  // The test never sets this green, so it comes with the board line itself.
  EXPECT_EQ(copy->look.normal, GeRgb(0, 255, 0));
  EXPECT_EQ(copy->GetName(), "");
  EXPECT_FALSE(copy->IsSelected());
  EXPECT_TRUE(copy->isKindOf("CGLine"));
  EXPECT_EQ(CGForceLine::Cast(copy.get()), nullptr);
}

}  // namespace
