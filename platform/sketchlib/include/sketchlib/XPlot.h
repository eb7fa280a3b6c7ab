#pragma once
// XPlot: a small 2-D plotter for the drawings that reports embed.
//
// A plot maps a world rectangle (SetRange) into a frame whose size is a multiple of the base
// paper width g_uPaperSize (SetFrameScale), keeping x and y at the same scale. Margins around
// the world rectangle are counted in character heights. Drawing happens between start_plot and
// end_plot; end_plot renders the picture (cairo) into PNG bytes.
//
// Typical use:
//   XPlot plot; plot.SetFrameScale(1.2, 0.85); plot.reset();
//   plot.SetRange(0, 0, 3660, 2440, 1.5, 2.5, 2.0, 0.5);
//   plot.start_plot(); plot.move(0, 0); plot.vector(3660, 0); ... plot.end_plot();
//   QZUtil::String picture; plot.GetTagString(picture, XPlot::kImagePng);
//
// The picture text from GetTagString is an RTF picture group ("{\pict\pngblip ...}" with the PNG
// bytes in hexadecimal), ready to be placed in an RTF document or a report block. A memory file
// that "transforms" the tag text only has to pass it through.
//
// Colours are 0x00BBGGRR values (red in the low byte). Line types: 0 or below solid, 1 dashed,
// 2 dotted, 3 dash-dot, higher values cycle through these. Text justification: 0 left, 1 centred,
// 2 right; text is centred vertically on its point; angles in degrees, counter-clockwise.
#include <toolbase/QZString.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <memory>
#include <span>
#include <string>
#include <vector>

class XPlot {
 public:
  struct Point {
    double x = 0;
    double y = 0;
  };

  // Picture types of GetTagString. Every type gives a PNG picture here; the type only tells the
  // caller's intent (0 line drawing, 2 photo-like contour drawing).
  enum ImageType { kImagePng = 0, kImageBitmap = 1, kImageJpg = 2 };

  // Process-wide settings of the drawings. The application overwrites them from its settings.
  static bool g_bEmfOut;                  // set while a calculation book is written: print quality
  static int g_nGlassStrengthCodeID;      // design code of the glass strength table in use
  static int g_nAlumStrengthCodeID;       // design code of the aluminium strength table in use
  static unsigned g_uLoadCodeYear;        // year of the load code in use
  static constexpr std::size_t kFaceNameCharacters = 31;
  // Face name chosen by the user: at most 31 characters, in UTF-8 (up to four bytes each).
  static char g_sFaceName[4 * kFaceNameCharacters + 1];
  // Stores |name| cut after its 31st character (never inside one).
  static void SetFaceName(std::string_view name);
  static double g_dFontHeight;            // text height of printed drawings, points
  static double g_dDispFontHeight;        // text height of drawings on screen, points
  static bool g_bFillMode;                // diagrams filled with colour (else outlined)
  static std::uint32_t g_clrMomentFill;
  static std::uint32_t g_clrShearFill;
  static std::uint32_t g_clrDispmentFill;
  static std::uint32_t g_clrWeldFill;
  static std::uint32_t g_uPaperSize;      // base width of every drawing, thousandths of a cm
  static std::uint32_t g_dwOfficeVersion; // Word version the documents are made for (a year)

  XPlot();
  ~XPlot();
  XPlot(const XPlot&) = delete;
  XPlot& operator=(const XPlot&) = delete;

  // Frame size as multiples of the paper width (x) and of the paper width again (y).
  void SetFrameScale(double sx, double sy);
  // Forgets range, drawing state and picture; keeps the frame scale.
  void reset();
  // World rectangle and the margins around it (in character heights). A zero extent in one
  // direction takes its scale from the other direction.
  void SetRange(double xmin, double ymin, double xmax, double ymax, double left, double bottom,
                double right, double top);

  void start_plot();
  void end_plot();

  void linetype(int type, std::uint32_t colour = 0);
  void linewidth(double width);  // in quarter millimetres
  void justify_text(int mode);
  void text_angle(double degrees);
  // The height of the following texts as a share of the character height (1, the default: vchar).
  void text_size(double share);
  // Where the following texts stand across their direction: 0 centred on the point (the default),
  // 1 above it (the foot of the text on the point).
  void text_valign(int mode);
  // The length of |text| along its direction at the current size, in world units (0 outside
  // start_plot and end_plot).
  double text_length(const QZUtil::String& text) const;
  // Offset added to every following coordinate (world units).
  void setbase(double x, double y);

  void move(double x, double y);
  void vector(double x, double y);
  void put_text(double x, double y, const QZUtil::String& text);
  void put_text(double x, double y, const char* text) { put_text(x, y, QZUtil::String(text)); }
  // Marker symbol centred on the point: 0 dot, 1 plus, 2 cross, 3 star, 4 square, 5 circle,
  // 6 triangle, 7 diamond, 8 filled square, 9 support triangle below the point, 10 ground
  // hatching below the point; other values draw a plus.
  void point(double x, double y, int symbol);
  // A filled polygon (closed automatically) in the given colour, without outline.
  void fill_polygon(std::span<const Point> points, std::uint32_t colour);
  // The outline of the rectangle with the two corners, in the current line type.
  void DrawRect(double x1, double y1, double x2, double y2);

  // Character height and tick size in world units.
  double vchar() const;
  double vtic() const;

  // After end_plot: the picture text for the given picture type into out (replacing it);
  // returns its length, 0 when nothing was plotted.
  int GetTagString(QZUtil::String& out, int type) const;
  // After end_plot: the PNG bytes, the picture size in pixels, and the colour of the rendered
  // picture at a world point (relative to the current base), 0x00FFFFFF outside the picture.
  const std::string& GetPng() const;
  int GetPixelWidth() const;
  int GetPixelHeight() const;
  std::uint32_t PixelAt(double x, double y) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A colour scale for contour drawings, from blue (low) to red (high).
class XColorSet {
 public:
  XColorSet();
  int GetCount() const { return static_cast<int>(colours_.size()); }
  // Colour i (0-based); indices outside the set are clamped to its ends.
  std::uint32_t Color(int i) const;
  void SetColors(std::vector<std::uint32_t> colours);

 private:
  std::vector<std::uint32_t> colours_;
};
