/*
 * Draws small pictures and checks them through pixels, the PNG header and the RTF text. A drawing
 * sets its range first, draws between start_plot and end_plot, and is read afterwards. Pixels are
 * looked up in world coordinates, which also follow the current base. Tests that change the static
 * output settings put them back, since later plots share them.
 */
#include <gtest/gtest.h>

#include <sketchlib/XPlot.h>

#include <string>

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kRed = 0x000000FF;   // 0x00BBGGRR
constexpr std::uint32_t kBlue = 0x00FF0000;

// The length test also guarantees that pngSize can read bytes 16 to 23.
bool isPng(const std::string& bytes) {
  return bytes.size() > 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

// Width and height stored in the PNG header.
std::pair<int, int> pngSize(const std::string& b) {
  // Reads four bytes, highest first: 0, 0, 1, 44 gives 256 + 44 = 300. The casts stop bytes above
  // 127 from turning negative where char is signed.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
  };
  // The signature takes 8 bytes and the first chunk's length and type 8 more, so the width starts
  // at 16 and the height at 20.
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

TEST(XPlot, SheetDrawingKeepsProportionsAndRendersPng) {
  XPlot plot;
  plot.SetFrameScale(1.2, 0.85);
  plot.reset();
  // The last four arguments are margins in units of vchar(): 1.5 + 2.0 across and 2.5 + 0.5 up,
  // which gives the 3.5 and 3.0 in the aspect check below.
  plot.SetRange(0, 0, 3660, 2440, 1.5, 2.5, 2.0, 0.5);
  plot.start_plot();
  plot.linetype(0, kBlue);
  plot.linewidth(1.5);
  plot.DrawRect(0, 0, 3660, 2440);
  const XPlot::Point piece[] = {{100, 100}, {1100, 100}, {1100, 900}, {100, 900}};
  plot.fill_polygon(piece, kRed);
  plot.justify_text(1);
  plot.text_angle(90);
  plot.put_text(-0.1 * plot.vchar(), 1220, "2440mm");
  plot.text_angle(0);
  plot.put_text(1830, -2 * plot.vchar(), "方式1: 共5片");
  plot.end_plot();

  ASSERT_TRUE(isPng(plot.GetPng()));
  auto [w, h] = pngSize(plot.GetPng());
  EXPECT_EQ(w, plot.GetPixelWidth());
  EXPECT_EQ(h, plot.GetPixelHeight());
  // Same scale both ways: the picture's aspect follows the sheet plus the margins.
  double c = plot.vchar();
  EXPECT_NEAR(static_cast<double>(w) / h, (3660 + 3.5 * c) / (2440 + 3.0 * c), 0.01);

  // This point lies inside the filled piece, the next one on the sheet but outside the piece.
  EXPECT_EQ(plot.PixelAt(600, 500), kRed);
  EXPECT_EQ(plot.PixelAt(2500, 1800), kWhite);
  EXPECT_EQ(plot.PixelAt(2000, 0), kBlue);  // on the outline
}

TEST(XPlot, ZeroHeightRangeTakesScaleFromWidth) {
  // A bar drawing: the world range has no height, the bar's height comes from the text size.
  XPlot plot;
  plot.SetFrameScale(0.95, 0.3);
  plot.reset();
  plot.SetRange(0, 0, 6000, 0, 0.5, 0.5, 0.5, 2);
  double c = plot.vchar();
  EXPECT_GT(c, 0);
  EXPECT_LT(c, 6000.0 / 10);
  plot.start_plot();
  // With the base at -c/4, a bar of height c/2 spans -c/4 to c/4 in world coordinates.
  plot.setbase(0, -c / 4);
  plot.linetype(0, kBlue);
  plot.DrawRect(0, 0, 6000, c / 2);
  plot.end_plot();
  EXPECT_GT(plot.GetPixelWidth(), 5 * plot.GetPixelHeight());
  EXPECT_EQ(plot.PixelAt(3000, 0), kBlue);  // bottom edge, relative to the base
  // Half the bar's height above its bottom edge, where DrawRect has left the inside unfilled.
  EXPECT_EQ(plot.PixelAt(3000, c / 4), kWhite);
}

TEST(XPlot, BaseOffsetsEveryCoordinate) {
  XPlot plot;
  plot.SetRange(0, 0, 100, 100, 0, 0, 0, 0);
  plot.start_plot();
  plot.setbase(50, 50);
  const XPlot::Point square[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  plot.fill_polygon(square, kRed);
  // With the base back at zero, the lookups below use plain world coordinates. The square covers
  // 50 to 90, so (70, 70) is red, and (20, 20), where it would lie without the offset, stays
  // white.
  plot.setbase(0, 0);
  plot.end_plot();
  EXPECT_EQ(plot.PixelAt(70, 70), kRed);
  EXPECT_EQ(plot.PixelAt(20, 20), kWhite);
}

TEST(XPlot, TagStringCarriesThePictureAsRtfHex) {
  XPlot plot;
  QZUtil::String tag("old");
  // The old text must be cleared even though there is no picture to write.
  EXPECT_EQ(plot.GetTagString(tag, XPlot::kImagePng), 0);  // nothing plotted yet
  EXPECT_TRUE(tag.isEmpty());

  plot.SetRange(0, 0, 10, 10, 1, 1, 1, 1);
  plot.start_plot();
  plot.move(0, 0);
  plot.vector(10, 10);
  plot.end_plot();
  // JPG is requested here, yet the text checked below holds a PNG picture.
  int n = plot.GetTagString(tag, XPlot::kImageJpg);
  EXPECT_EQ(n, static_cast<int>(tag.length()));
  const std::string& s = tag.str();
  EXPECT_EQ(s.rfind("{\\pict\\pngblip\\picw", 0), 0u);
  EXPECT_NE(s.find("\\picwgoal"), std::string::npos);
  EXPECT_EQ(s.back(), '}');
  // The hex starts with the PNG signature.
  EXPECT_NE(s.find("\r\n89504e470d0a1a0a"), std::string::npos);
}

TEST(XPlot, PrintOutputRendersAtHigherResolution) {
  auto width = [] {
    XPlot plot;
    plot.SetRange(0, 0, 100, 50, 0, 0, 0, 0);
    plot.start_plot();
    plot.end_plot();
    return plot.GetPixelWidth();
  };
  int screen = width();
  // Set before the second plot is constructed and cleared again before the check, so a failure
  // cannot leave it on.
  XPlot::g_bEmfOut = true;
  int print = width();
  XPlot::g_bEmfOut = false;
  EXPECT_EQ(print, 2 * screen);
}

TEST(XPlot, PaperSizeScalesThePicture) {
  auto width = [] {
    XPlot plot;
    plot.SetFrameScale(1, 1);
    plot.SetRange(0, 0, 100, 100, 0, 0, 0, 0);
    // Nothing is drawn: the pixel size is already known once the range is set.
    return plot.GetPixelWidth();
  };
  std::uint32_t saved = XPlot::g_uPaperSize;
  XPlot::g_uPaperSize = 8000;
  int small = width();
  XPlot::g_uPaperSize = 16000;
  int large = width();
  XPlot::g_uPaperSize = saved;
  // Widths are whole pixels, so rounding may put the doubled size off by one.
  EXPECT_NEAR(large, 2 * small, 1);
}

TEST(XColorSet, ClampsIndices) {
  XColorSet set;
  ASSERT_GE(set.GetCount(), 6);
  // An index below zero gives the first colour, and one past the end gives the last.
  EXPECT_EQ(set.Color(-3), set.Color(0));
  EXPECT_EQ(set.Color(1000), set.Color(set.GetCount() - 1));
  EXPECT_EQ(set.Color(0), kBlue);
  EXPECT_EQ(set.Color(set.GetCount() - 1), kRed);
}

}  // namespace
