// The one slide renderer of the library's thumbnails: how a slide's records fit and draw, its
// palette, and the thumbnail every browser paints of it, records in their order.
#include <gtest/gtest.h>

#include <profilelib/SlideRender.h>

#include "SlideFixture.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace profilelib;
using slidefixture::Slide;

TEST(Slides, FitCentresTheSlideAndBothByteOrdersDrawTheSame) {
  // Screen 300 × 100 into (0, 0, 100, 90): the full width, Y 0..100 on rows 62 up to 28.
  const std::vector<std::uint16_t> records = {0,      0, 300,    100,                  // a vector across the screen
                                              0xFD00, 2, 0xFFFF,                       // a fill of two records
                                              0xFD00, 0, 50,     0xFD00, 100, 0xFFFF,  // one vertex, the close
                                              0xFC00};
  for (bool big : {false, true}) {
    const SlideDrawing d = DrawSlide(Slide(300, 100, records, big), 0, 0, 100, 90);
    ASSERT_EQ(d.Lines().size(), 1u) << big;
    EXPECT_EQ(d.Lines()[0].points[0][0], 0);
    EXPECT_EQ(d.Lines()[0].points[0][1], 62);
    EXPECT_EQ(d.Lines()[0].points[1][0], 100);
    EXPECT_EQ(d.Lines()[0].points[1][1], 28);
    EXPECT_EQ(d.Lines()[0].color, 7) << "white before any colour record";
    ASSERT_EQ(d.Polygons().size(), 1u) << big;
    EXPECT_EQ(d.Polygons()[0].points.size(), 1u) << "the closing record's vertex is dropped";
  }
}

TEST(Slides, RecordKindsAndWhatStopsDrawing) {
  // An offset vector first starts from (0, 0); the common-endpoint vector goes on from there;
  // a colour record colours what follows; a fill start with n = 11 is skipped.
  std::string s = Slide(100, 100, {0xFB0A});
  s += std::string("\x00\x05\x05", 3);                       // from (10, 0) to (5, 5)
  s += std::string("\x01\xFE", 2) + std::string("\x02", 1);  // to last + (1, 2)
  s += std::string("\x01\xFF", 2);                           // colour 1
  s += std::string("\x00\xFD\x0B\x00\xFF\xFF", 6);           // n = 11: ignored
  s += std::string("\x00\x00\x00\x00\x64\x00\x64\x00", 8);   // vector (0,0)-(100,100)
  s += std::string("\x00\xFC", 2);                           // end
  s += std::string("\x00\x00\x00\x00\x10\x00\x10\x00", 8);   // never drawn
  const SlideDrawing d = DrawSlide(s, 0, 0, 100, 100);
  ASSERT_EQ(d.Lines().size(), 3u);
  EXPECT_EQ(d.Lines()[0].points[0][0], 10);
  EXPECT_EQ(d.Lines()[0].points[1][0], 5);
  EXPECT_EQ(d.Lines()[1].points[0][0], 10) << "from the last point, the offset vector's start";
  EXPECT_EQ(d.Lines()[1].points[1][0], 11);
  EXPECT_EQ(d.Lines()[2].color, 1);
  EXPECT_TRUE(d.Polygons().empty());

  EXPECT_TRUE(DrawSlide("AutoCAD Slid", 0, 0, 100, 90).Lines().empty());
  std::string level3 = Slide(100, 100, {0, 0, 10, 10});
  level3[18] = 3;
  EXPECT_TRUE(DrawSlide(level3, 0, 0, 100, 90).Lines().empty());
}

TEST(Slides, ColourIndexPalette) {
  using C = std::array<unsigned char, 3>;
  const std::pair<int, C> cases[] = {{0, {0, 0, 0}},        {7, {255, 255, 255}},  {10, {255, 0, 0}},
                                     {11, {255, 128, 128}}, {12, {166, 0, 0}},     {13, {166, 83, 83}},
                                     {16, {76, 0, 0}},      {22, {166, 41, 0}},    {47, {76, 67, 38}},
                                     {250, {84, 84, 84}},   {255, {255, 255, 255}}};
  for (const auto& [index, rgb] : cases) EXPECT_EQ(AciToColorRef(index), rgb) << index;
}

// A slide of a red square filled and then a green line across it, and the same the other way
// round: what the slide draws later lies over what it drew before. Round them the black of the
// thumbnail and its red frame.
TEST(Slides, AThumbnailDrawsTheRecordsInTheirOrder) {
  using namespace slidefixture;
  for (auto [width, height] : {std::pair{100, 100}, std::pair{100, 90}}) {
    SCOPED_TRACE(width * 1000 + height);
    const auto fillThenLine = PaintSlide(FillThenLine(), width, height);
    ASSERT_EQ(fillThenLine.size(), static_cast<std::size_t>(width) * height * 3);
    // The line's row across the square: green over the red fill.
    const Crossing at = CrossingOf(width, height);
    EXPECT_EQ(At(fillThenLine, width, at.x, at.y), kLine);
    EXPECT_EQ(At(fillThenLine, width, at.x, at.y - 5), kFill);
    const auto lineThenFill = PaintSlide(LineThenFill(), width, height);
    EXPECT_EQ(At(lineThenFill, width, at.x, at.y), kFill) << "the fill after the line covers it";
    EXPECT_EQ(At(lineThenFill, width, at.outsideX, at.y), kLine) << "outside the square the line shows";
    EXPECT_EQ(At(fillThenLine, width, 0, 0), kFrame);
    EXPECT_EQ(At(fillThenLine, width, 3, 3), kBlack);
  }
  // What is no slide leaves the frame on black.
  const auto none = PaintSlide("not a slide", 100, 90);
  EXPECT_EQ(At(none, 100, 50, 0), kFrame);
  EXPECT_EQ(At(none, 100, 50, 45), kBlack);
}
