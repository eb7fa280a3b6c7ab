// The bolt grid picture: which positions a grid keeps, how a plate is fitted, what is drawn.
#include "PixelKit.h"

#include <pylexedit/BoltCanvas.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<double, double>> Bolts(const CBoltDrawWnd& canvas) {
  std::vector<std::pair<double, double>> out;
  for (const auto& [id, o] : canvas.Objects())
    if (CPoleSupport::Cast(o.get())) out.emplace_back(o->GetFirstPoint().x, o->GetFirstPoint().y);
  return out;
}

TEST(BoltCanvas, StaggerModesKeepTheirPositions) {
  // 3 × 3 at 50 mm pitch from (25, 25): mode 1 keeps the even column + row sums (corners and
  // centre), mode 2 the odd ones; any other mode keeps all nine; no counts, no markers.
  const struct { int columns, rows, stagger; std::vector<std::pair<double, double>> bolts; } cases[] = {
      {3, 3, 1, {{25, 25}, {25, 125}, {75, 75}, {125, 25}, {125, 125}}},
      {3, 3, 2, {{25, 75}, {75, 25}, {75, 125}, {125, 75}}},
      {2, 1, 0, {{25, 25}, {75, 25}}},
      {2, 1, 7, {{25, 25}, {75, 25}}},
      {0, 3, 0, {}},
      {-2, 3, 0, {}},
  };
  for (const auto& c : cases) {
    CBoltDrawWnd canvas;
    canvas.SetBoltGrid({25, 25, 50, 50, c.columns, c.rows, c.stagger});
    EXPECT_EQ(Bolts(canvas), c.bolts) << c.columns << "x" << c.rows << " mode " << c.stagger;
    EXPECT_EQ(canvas.Plate(), nullptr) << "markers without a plate before SetPlate";
  }
}

TEST(BoltCanvas, PlateIsFittedByItsSmallerScaleAndEveryRebuildMakesNewMarkers) {
  CBoltDrawWnd canvas;
  canvas.SetClientSize(300, 300);
  // 200 × 100 in 300 × 300 pixels: 1.5 px per mm by the width, centred on (100, 50), y up.
  canvas.SetPlate({0, 0}, {200, 100});
  int sx = 0, sy = 0;
  canvas.Graph().WorldToScreen({100, 50}, sx, sy);
  EXPECT_EQ(sx, 150);
  EXPECT_EQ(sy, 150);
  canvas.Graph().WorldToScreen({200, 100}, sx, sy);
  EXPECT_EQ(sx, 300);
  EXPECT_EQ(sy, 75) << "y up: the plate's top is above the centre";
  EXPECT_NEAR(canvas.WorldWindow().minX, 0, 1e-9);
  EXPECT_NEAR(canvas.WorldWindow().maxY, 150, 1e-9);

  int repaints = 0;
  canvas.onRepaint = [&] { ++repaints; };
  const XBoltGridInfo grid{50, 25, 100, 50, 2, 2, 0};
  canvas.SetBoltGrid(grid);
  std::set<long> first;
  for (const auto& [id, o] : canvas.Objects()) first.insert(id);
  const auto before = Bolts(canvas);
  canvas.SetBoltGrid(grid);
  EXPECT_EQ(Bolts(canvas), before);
  EXPECT_EQ(repaints, 2);
  int plates = 0, fresh = 0;
  for (const auto& [id, o] : canvas.Objects()) {
    plates += CGBox::Cast(o.get()) ? 1 : 0;
    fresh += CPoleSupport::Cast(o.get()) && !first.count(id) ? 1 : 0;
  }
  EXPECT_EQ(plates, 1);
  EXPECT_EQ(fresh, 4) << "each rebuild makes new markers";

  // A plate of no height is fitted by its length; a point plate shows one unit per pixel.
  canvas.SetPlate({0, 0}, {200, 0});
  EXPECT_NEAR(canvas.WorldWindow().maxX - canvas.WorldWindow().minX, 200, 1e-9);
  canvas.SetPlate({10, 10}, {10, 10});
  EXPECT_NEAR(canvas.WorldWindow().maxX - canvas.WorldWindow().minX, 300, 1e-9);
}

TEST(BoltCanvas, DrawsThePlateInRedAndTheBoltsAsWhiteMarkers) {
  CBoltDrawWnd canvas;
  canvas.SetClientSize(300, 300);
  canvas.SetPlate({0, 0}, {200, 100});
  canvas.SetBoltGrid({50, 25, 100, 50, 2, 2, 0});
  TestImage image(300, 300);
  canvas.DrawAll(image.Context());
  int x = 0, y = 0;
  for (const auto& [bx, by] : {std::pair{50.0, 25.0}, {150.0, 75.0}}) {
    canvas.Graph().WorldToScreen({bx, by}, x, y);
    EXPECT_TRUE(image.Near(x, y, 3, GeRgb(255, 255, 255))) << bx << "," << by;
  }
  canvas.Graph().WorldToScreen({100, 0}, x, y);
  EXPECT_TRUE(image.Near(x, y, 2, GeRgb(255, 0, 0))) << "the plate's lower edge";
  canvas.Graph().WorldToScreen({100, 50}, x, y);
  EXPECT_EQ(image.At(x, y), GeRgb(0, 0, 0)) << "nothing between the bolts";
}

}  // namespace
