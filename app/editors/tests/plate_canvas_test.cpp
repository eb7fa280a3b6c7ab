// The free bolt layout's plate canvas: picking, adding a bolt inside the plate, the zoom and pan
// modes, removal, and what a paint shows.
#include "PixelKit.h"

#include <pylexedit/PlateCanvas.h>

#include <gtest/gtest.h>

namespace {

// A 300 × 200 plate in a 400 × 200 pixel client area, shown whole.
struct PlateFixture {
  CDrawAlboardWnd canvas;
  long plate;
  int notices = 0;
  long noticed = -1;
  PlateFixture() {
    canvas.SetClientSize(400, 200);
    canvas.SetBoltRadius(5.7);
    plate = canvas.Bind(new CGBox({0, 0}, {300, 200}));
    canvas.ZoomAll();
    canvas.onNotify = [this](long id) { ++notices, noticed = id; };
  }
  void Screen(CGePoint w, int& x, int& y) const { canvas.Graph().WorldToScreen(w, x, y); }
  void Click(CGePoint w) {
    int x = 0, y = 0;
    Screen(w, x, y);
    canvas.LeftDown(x, y);
    canvas.LeftUp(x, y);
  }
  int Bolts() const {
    int n = 0;
    for (const auto& [id, o] : canvas.Objects()) n += CGCircleBolt::Cast(o.get()) ? 1 : 0;
    return n;
  }
};

TEST(PlateCanvas, ZoomAllFitsTheExtentsWithAFifthOfMarginAndEndsIdle) {
  CDrawAlboardWnd empty;
  empty.SetClientSize(400, 200);
  empty.BeginPan();
  empty.ZoomAll();
  EXPECT_EQ(empty.GetMode(), CDrawAlboardWnd::kPan) << "an empty canvas changes nothing";
  EXPECT_EQ(empty.UnitsPerPixel(), 0);

  // Extents 360 × 240 about (150, 100); the height sets the scale: 240 / 200 = 1.2 units per
  // pixel, so 400 pixels show 480 units.
  PlateFixture f;
  f.canvas.BeginZoomWindow();
  f.canvas.ZoomAll();
  EXPECT_EQ(f.canvas.GetMode(), CDrawAlboardWnd::kIdle);
  EXPECT_NEAR(f.canvas.UnitsPerPixel(), 1.2, 1e-9);
  const GeBox& v = f.canvas.ViewWindow();
  EXPECT_NEAR(v.minX, -90, 1e-9);
  EXPECT_NEAR(v.maxX, 390, 1e-9);
  EXPECT_NEAR(v.minY, -20, 1e-9);
  EXPECT_NEAR(v.maxY, 220, 1e-9);
  int x = 0, y = 0;
  f.Screen({150, 100}, x, y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  f.Screen({150, 200}, x, y);
  EXPECT_LT(y, 100) << "y up";
}

TEST(PlateCanvas, PickSelectsEverythingUnderThePointAndReportsTheLastInMapOrder) {
  PlateFixture f;
  const long bolt = f.canvas.Bind(new CGCircleBolt({100, 100}, 10));
  const long marker = f.canvas.Bind(new CGCircleBolt({105, 100}, 10));
  f.Click({103, 100});
  EXPECT_EQ(f.canvas.SelectedId(), marker);
  EXPECT_EQ(f.noticed, marker);
  EXPECT_TRUE(f.canvas.Objects().at(bolt)->IsSelected());
  EXPECT_TRUE(f.canvas.Objects().at(marker)->IsSelected());

  // Off the plate nothing is hit: every selection goes and the parent hears 0.
  f.Click({-50, -10});
  EXPECT_EQ(f.noticed, 0);
  EXPECT_EQ(f.notices, 2);
  for (const auto& [id, o] : f.canvas.Objects()) EXPECT_FALSE(o->IsSelected()) << id;

  // A click inside the plate away from the bolts picks the plate.
  f.Click({250, 50});
  EXPECT_EQ(f.noticed, 0) << "a box is picked on its outline only";
}

TEST(PlateCanvas, AddBoltPlacesOneBoltInsideThePlateOnly) {
  PlateFixture f;
  int x = 0, y = 0;
  // Each row: where the button goes up, whether a bolt is added there.
  const struct { CGePoint at; bool added; } cases[] = {
      {{150, 100}, true},
      {{0, 100}, false},    // on the edge: not strictly inside
      {{310, 100}, false},  // outside
  };
  for (const auto& c : cases) {
    PlateFixture g;
    g.canvas.BeginAddBolt(1);
    EXPECT_EQ(g.canvas.AddKind(), 1);
    g.Screen(c.at, x, y);
    g.canvas.MouseMove(x, y);
    EXPECT_EQ(g.canvas.RubberBolt() != nullptr, c.added) << "the rubber bolt follows inside the plate";
    g.canvas.LeftDown(x, y);
    g.canvas.LeftUp(x, y);
    EXPECT_EQ(g.Bolts(), c.added ? 1 : 0) << c.at.x;
    EXPECT_EQ(g.canvas.GetMode(), CDrawAlboardWnd::kIdle);
    EXPECT_EQ(g.canvas.RubberBolt(), nullptr);
    EXPECT_EQ(g.notices, 0) << "adding does not notify";
  }

  // The bolt lands where the mouse is (to a pixel), with the radius truncated to 5; the next
  // click only picks.
  f.canvas.BeginAddBolt(1);
  f.Click({150, 100});
  f.Click({200, 50});
  ASSERT_EQ(f.Bolts(), 1);
  for (const auto& [id, o] : f.canvas.Objects())
    if (const auto* b = CGCircleBolt::Cast(o.get())) {
      EXPECT_NEAR(b->Centre().x, 150, 1.2);
      EXPECT_NEAR(b->Centre().y, 100, 1.2);
      EXPECT_EQ(b->Radius(), 5);
    }

  // Without a plate no bolt can be added.
  CDrawAlboardWnd bare;
  bare.SetClientSize(100, 100);
  bare.Bind(new CGCircleBolt({0, 0}, 5));
  bare.ZoomAll();
  bare.BeginAddBolt(1);
  bare.MouseMove(50, 50);
  bare.LeftUp(50, 50);
  EXPECT_EQ(bare.Objects().size(), 1u);
}

TEST(PlateCanvas, ZoomWindowStaysOnAndARightClickEndsIt) {
  PlateFixture f;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  f.Screen({0, 0}, x1, y1);
  f.Screen({100, 50}, x2, y2);
  f.canvas.BeginZoomWindow();
  f.canvas.LeftDown(x1, y1);
  f.canvas.LeftUp(x1, y1);
  ASSERT_TRUE(f.canvas.FirstCornerSet());
  ASSERT_NE(f.canvas.RubberRect(), nullptr);
  EXPECT_EQ(f.canvas.RubberRect()->colour, GeRgb(160, 160, 160));
  f.canvas.MouseMove(x2, y2);
  EXPECT_NEAR(f.canvas.RubberRect()->GetSecondPoint().x, 100, 1.2);
  f.canvas.LeftDown(x2, y2);
  f.canvas.LeftUp(x2, y2);
  // 100 × 50 in 400 × 200: 0.25 units per pixel by both sides, centred on (50, 25).
  EXPECT_NEAR(f.canvas.UnitsPerPixel(), 0.25, 0.01);
  EXPECT_NEAR(f.canvas.ViewCentre().x, 50, 1.2);
  EXPECT_NEAR(f.canvas.ViewCentre().y, 25, 1.2);
  EXPECT_EQ(f.canvas.GetMode(), CDrawAlboardWnd::kZoomWindow);
  EXPECT_FALSE(f.canvas.FirstCornerSet());
  EXPECT_EQ(f.canvas.RubberRect(), nullptr);

  // A half-drawn rectangle goes with a right click, back to idle.
  f.canvas.LeftDown(10, 10);
  f.canvas.LeftUp(10, 10);
  ASSERT_NE(f.canvas.RubberRect(), nullptr);
  f.canvas.RightDown();
  EXPECT_EQ(f.canvas.RubberRect(), nullptr);
  EXPECT_EQ(f.canvas.GetMode(), CDrawAlboardWnd::kIdle);
  EXPECT_FALSE(f.canvas.FirstCornerSet());
}

TEST(PlateCanvas, PanKeepsTheGrabbedPointAndDynamicZoomFollowsTheVerticalDrag) {
  PlateFixture f;
  f.canvas.BeginPan();
  int x = 0, y = 0;
  f.Screen({100, 100}, x, y);
  const CGePoint grabbed = f.canvas.Graph().ScreenToWorld(x, y);
  f.canvas.LeftDown(x, y);
  for (int step = 1; step <= 3; ++step) {
    f.canvas.MouseMove(x + 20 * step, y - 10 * step);
    const CGePoint now = f.canvas.Graph().ScreenToWorld(x + 20 * step, y - 10 * step);
    EXPECT_NEAR(now.x, grabbed.x, 1.2 * 1.01) << step;  // within a pixel
    EXPECT_NEAR(now.y, grabbed.y, 1.2 * 1.01) << step;
  }
  f.canvas.LeftUp(x + 60, y - 30);
  EXPECT_FALSE(f.canvas.IsDragging());
  EXPECT_NEAR(f.canvas.ViewCentre().x, 150 - 60 * 1.2, 1.3);

  // Dynamic zoom about the window's centre: 40 pixels down shows 10 % more, 40 up 10 % less
  // of that, sideways nothing.
  f.canvas.ZoomAll();
  f.canvas.BeginDynamicZoom();
  const struct { int dx, dy; double width; } drags[] = {{0, 40, 480 * 1.1}, {0, -40, 480 * 1.1 * 0.9}, {30, 0, 480 * 1.1 * 0.9}};
  for (const auto& d : drags) {
    f.canvas.LeftDown(200, 100);
    f.canvas.MouseMove(200 + d.dx, 100 + d.dy);
    f.canvas.LeftUp(200 + d.dx, 100 + d.dy);
    const GeBox& v = f.canvas.ViewWindow();
    EXPECT_NEAR(v.maxX - v.minX, d.width, 1e-6) << d.dx << "," << d.dy;
    EXPECT_NEAR((v.maxX + v.minX) / 2, 150, 1e-6);
  }
  EXPECT_EQ(f.canvas.GetMode(), CDrawAlboardWnd::kDynamicZoom);
}

TEST(PlateCanvas, RemoveGraphClearsTheSelectionAndNotifiesOnlyForBoundIds) {
  PlateFixture f;
  const long bolt = f.canvas.Bind(new CGCircleBolt({100, 100}, 10));
  f.Click({100, 100});
  ASSERT_EQ(f.canvas.SelectedId(), bolt);
  const int before = f.notices;
  EXPECT_FALSE(f.canvas.RemoveGraph(bolt + 1000));
  EXPECT_EQ(f.notices, before);
  EXPECT_EQ(f.canvas.SelectedId(), bolt);
  EXPECT_TRUE(f.canvas.RemoveGraph(bolt));
  EXPECT_EQ(f.canvas.SelectedId(), 0);
  EXPECT_EQ(f.noticed, 0);
  EXPECT_EQ(f.Bolts(), 0);
  // Removing the plate leaves nothing to add bolts to.
  EXPECT_TRUE(f.canvas.RemoveGraph(f.plate));
  EXPECT_EQ(f.canvas.Plate(), nullptr);
}

TEST(PlateCanvas, PaintShowsThePlateTheBoltsAndTheCoordinates) {
  PlateFixture f;
  f.canvas.Bind(new CGCircleBolt({100, 100}, 10));
  // Pixel (320, 40) is 120 and 60 pixels from the centre (150, 100), 1.2 units each; the
  // context keeps whole-pixel offsets (183 for 100 / 1.2 = 83.3 below row 100), hence 171.60.
  f.canvas.MouseMove(320, 40);
  EXPECT_EQ(f.canvas.CoordinateText(), "294.00,171.60");
  int x = 0, y = 0;
  TestImage image(400, 200);
  f.canvas.DrawAll(image.Context());
  f.Screen({150, 0}, x, y);
  EXPECT_TRUE(image.Near(x, y, 2, GeRgb(255, 0, 0))) << "the plate's lower edge";
  f.Screen({110, 100}, x, y);
  EXPECT_TRUE(image.Near(x, y, 2, GeRgb(160, 160, 160))) << "the bolt's circle";
  f.Screen({100, 100}, x, y);
  EXPECT_EQ(image.At(x, y), GeRgb(0, 0, 0)) << "inside the circle";
  EXPECT_TRUE(image.Near(20, 5, 15, GeRgb(0, 255, 255))) << "the read-out";
}

}  // namespace
