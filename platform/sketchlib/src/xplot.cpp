/*
 * Draws plots with cairo into an image in memory and hands the result out as PNG bytes or as an
 * RTF picture. The range, margins, frame scale and shared static settings feed layout(), which
 * derives one scale for both axes and the picture size. Set them before start_plot, which creates
 * the image; drawing calls then map data coordinates to pixels, and end_plot strokes what is
 * pending and encodes the PNG. GetTagString, GetPng and PixelAt deliver results after that.
 * Colours hold red in the low byte, then green, then blue.
 */
#include "sketchlib/XPlot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

bool XPlot::g_bEmfOut = false;
// The strength tables read the two code numbers while loading, so a change here shows there after
// a ReLoad.
int XPlot::g_nGlassStrengthCodeID = 0;
int XPlot::g_nAlumStrengthCodeID = 0;
unsigned XPlot::g_uLoadCodeYear = 2012;
// A UTF-8 character takes up to four bytes; the extra byte holds the closing zero.
char XPlot::g_sFaceName[4 * XPlot::kFaceNameCharacters + 1] = "宋体";

// Keeps at most kFaceNameCharacters whole characters. Each pass takes one lead byte and the
// continuation bytes (10xxxxxx) after it, so the default name counts as two characters in six
// bytes.
void XPlot::SetFaceName(std::string_view name) {
  std::size_t n = 0, characters = 0;
  while (n < name.size() && characters < kFaceNameCharacters) {
    ++n;
    while (n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) ++n;
    ++characters;
  }
  // Malformed text may carry a long run of continuation bytes, so the byte count is limited as
  // well; the cut then moves back to the start of a character.
  n = std::min(n, sizeof g_sFaceName - 1);
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  std::memcpy(g_sFaceName, name.data(), n);
  g_sFaceName[n] = '\0';
}
// In points. layout() takes 12 if this is zero or negative.
double XPlot::g_dFontHeight = 12;
double XPlot::g_dDispFontHeight = 11;
bool XPlot::g_bFillMode = true;
// With red in the low byte, 0x00FFC080 is red 0x80, green 0xC0, blue 0xFF.
std::uint32_t XPlot::g_clrMomentFill = 0x00FFC080;
std::uint32_t XPlot::g_clrShearFill = 0x0080C0FF;
std::uint32_t XPlot::g_clrDispmentFill = 0x0080FF80;
std::uint32_t XPlot::g_clrWeldFill = 0x00C0C0C0;
// In hundredths of a millimetre: layout() turns 16000 into 160 mm, and uses 160 mm for 0 too.
std::uint32_t XPlot::g_uPaperSize = 16000;
std::uint32_t XPlot::g_dwOfficeVersion = 2003;

namespace {

// The face name the settings carry is usually a Windows font that does not exist here; the
// drawings need a face with Chinese glyphs, so they always use this one.
constexpr const char* kFontFamily = "WenQuanYi Micro Hei";
constexpr double kScreenDpi = 150;
constexpr double kPrintDpi = 300;
constexpr int kMaxPixels = 12000;  // per side; keeps a wild frame scale from exhausting memory

double channel(std::uint32_t colour, int shift) { return ((colour >> shift) & 0xFF) / 255.0; }

}  // namespace

// Holds the state of one plot. A non-null cr means drawing is under way, and the drawing calls
// test it; the surface outlives cr so that PixelAt can still read the finished image.
struct XPlot::Impl {
  double frameSx = 1, frameSy = 1;
  double xmin = 0, ymin = 0, xmax = 1, ymax = 1;
  // Margins, counted in character heights.
  double left = 0, bottom = 0, right = 0, top = 0;

  // Layout derived from the above.
  double charMm = 0, scale = 1, widthMm = 1, heightMm = 1, pxPerMm = 1;

  // Added to every data coordinate in devX and devY; the pen position below is kept without it.
  double baseX = 0, baseY = 0;
  double penX = 0, penY = 0;
  bool penValid = false;
  bool pathOpen = false;
  std::uint32_t colour = 0;
  int lineType = 0;
  // Line width in quarter millimetres.
  double widthQmm = 1;
  int justify = 0;
  double angle = 0;
  double textShare = 1;
  int valign = 0;

  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::string png;

  ~Impl() { release(); }

  // The pointers are cleared so that a second call, such as the one from the destructor, does
  // nothing.
  void release() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    cr = nullptr;
    surface = nullptr;
  }

  // With the defaults, a 12 point character is 4.23 mm high and the frame 160 mm square, so the
  // range 0 to 1 gets a scale of 160 mm per unit and 945 pixels per side at 150 dpi.
  void layout() {
    double fontPt = g_dFontHeight > 0 ? g_dFontHeight : 12;
    charMm = fontPt * 25.4 / 72;
    double paperMm = g_uPaperSize > 0 ? g_uPaperSize / 100.0 : 160;
    double frameW = std::max(std::abs(frameSx) * paperMm, 5.0);
    double frameH = std::max(std::abs(frameSy) * paperMm, 5.0);
    // However wide the margins, a tenth of the frame stays for the data.
    double availW = std::max(frameW - (left + right) * charMm, 0.1 * frameW);
    double availH = std::max(frameH - (bottom + top) * charMm, 0.1 * frameH);
    double dx = xmax - xmin, dy = ymax - ymin;
    scale = 0;
    // Both axes share the smaller scale, so shapes keep their proportions. A range of 10 by 2 in a
    // 160 mm square gives min(16, 80) = 16 and a picture 160 by 32 mm before margins.
    if (dx > 0) scale = availW / dx;
    if (dy > 0) scale = scale > 0 ? std::min(scale, availH / dy) : availH / dy;
    // The negated test also catches NaN; a range without extent in either direction ends up here
    // too.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    widthMm = std::max(std::max(dx, 0.0) * scale + (left + right) * charMm, 1.0);
    heightMm = std::max(std::max(dy, 0.0) * scale + (bottom + top) * charMm, 1.0);
    pxPerMm = (g_bEmfOut ? kPrintDpi : kScreenDpi) / 25.4;
    double longest = std::max(widthMm, heightMm) * pxPerMm;
    // Only the resolution drops, the size in millimetres stays: a side of 4000 mm gets 3 pixels
    // per mm.
    if (longest > kMaxPixels) pxPerMm *= kMaxPixels / longest;
  }

  double devX(double x) const { return (left * charMm + (x + baseX - xmin) * scale) * pxPerMm; }
  // Image rows count downwards while data y grows upwards, hence the subtraction from the height.
  double devY(double y) const {
    return (heightMm - (bottom * charMm + (y + baseY - ymin) * scale)) * pxPerMm;
  }
  int pixelWidth() const { return std::max(1, static_cast<int>(std::lround(widthMm * pxPerMm))); }
  int pixelHeight() const { return std::max(1, static_cast<int>(std::lround(heightMm * pxPerMm))); }

  void setColour(std::uint32_t c) {
    cairo_set_source_rgb(cr, channel(c, 0), channel(c, 8), channel(c, 16));
  }

  void applyPen() {
    setColour(colour);
    cairo_set_line_width(cr, std::max(widthQmm * 0.25 * pxPerMm, 1.0));
    double mm = pxPerMm;
    // Types above 3 repeat the three patterns, so 4 is dashed again; 0 and below are solid.
    int kind = lineType <= 0 ? 0 : (lineType - 1) % 3 + 1;
    const double dashed[] = {2.0 * mm, 1.0 * mm};
    const double dotted[] = {0.3 * mm, 0.8 * mm};
    const double dashDot[] = {2.0 * mm, 0.8 * mm, 0.3 * mm, 0.8 * mm};
    switch (kind) {
      case 1: cairo_set_dash(cr, dashed, 2, 0); break;
      case 2: cairo_set_dash(cr, dotted, 2, 0); break;
      case 3: cairo_set_dash(cr, dashDot, 4, 0); break;
      default: cairo_set_dash(cr, nullptr, 0, 0); break;
    }
  }

  // Consecutive vectors form one path so that their joins are drawn cleanly; any other call
  // strokes what has been collected.
  void flush() {
    // The pen is applied at stroke time, so whoever changes colour, type or width must flush
    // first, or the collected lines would take the new pen.
    if (!cr || !pathOpen) return;
    applyPen();
    cairo_stroke(cr);
    pathOpen = false;
  }

  void fontSetup() {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, charMm * pxPerMm);
  }
};

// Laying out at once makes vchar() and the pixel sizes usable before start_plot.
XPlot::XPlot() : d_(std::make_unique<Impl>()) { d_->layout(); }
XPlot::~XPlot() = default;

void XPlot::SetFrameScale(double sx, double sy) {
  d_->frameSx = sx;
  d_->frameSy = sy;
  d_->layout();
}

// Keeps the frame scale alone; range, pen, text settings, image and PNG go back to their initial
// state.
void XPlot::reset() {
  double sx = d_->frameSx, sy = d_->frameSy;
  d_ = std::make_unique<Impl>();
  d_->frameSx = sx;
  d_->frameSy = sy;
  d_->layout();
}

// Ends given in reverse are put in order, so a mirrored axis is not possible, and negative margins
// count as 0.
void XPlot::SetRange(double xmin, double ymin, double xmax, double ymax, double left, double bottom,
                     double right, double top) {
  Impl& d = *d_;
  d.xmin = std::min(xmin, xmax);
  d.xmax = std::max(xmin, xmax);
  d.ymin = std::min(ymin, ymax);
  d.ymax = std::max(ymin, ymax);
  d.left = std::max(left, 0.0);
  d.bottom = std::max(bottom, 0.0);
  d.right = std::max(right, 0.0);
  d.top = std::max(top, 0.0);
  d.layout();
}

void XPlot::start_plot() {
  Impl& d = *d_;
  d.release();
  d.png.clear();
  // Repeated here to pick up static settings, such as the font height, changed since the last
  // layout.
  d.layout();
  d.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, d.pixelWidth(), d.pixelHeight());
  d.cr = cairo_create(d.surface);
  cairo_set_source_rgb(d.cr, 1, 1, 1);
  cairo_paint(d.cr);
  cairo_set_line_cap(d.cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(d.cr, CAIRO_LINE_JOIN_ROUND);
  d.fontSetup();
  d.penValid = false;
  d.pathOpen = false;
}

// Without a running plot this does nothing, so a second call keeps the PNG already made.
void XPlot::end_plot() {
  Impl& d = *d_;
  if (!d.cr) return;
  d.flush();
  cairo_destroy(d.cr);
  d.cr = nullptr;
  // Completes pending drawing before the pixels are encoded here and read directly in PixelAt.
  cairo_surface_flush(d.surface);
  d.png.clear();
  cairo_surface_write_to_png_stream(
      d.surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &d.png);
}

void XPlot::linetype(int type, std::uint32_t colour) {
  d_->flush();
  d_->lineType = type;
  d_->colour = colour & 0x00FFFFFF;
}

void XPlot::linewidth(double width) {
  d_->flush();
  d_->widthQmm = width > 0 ? width : 1;
}

void XPlot::justify_text(int mode) { d_->justify = std::clamp(mode, 0, 2); }

void XPlot::text_angle(double degrees) { d_->angle = degrees; }

void XPlot::text_size(double share) { d_->textShare = share > 0 && std::isfinite(share) ? share : 1; }

void XPlot::text_valign(int mode) { d_->valign = std::clamp(mode, 0, 1); }

// The advance in pixels is divided back to millimetres and then to data units. Outside a running
// plot the result is 0.
double XPlot::text_length(const QZUtil::String& text) const {
  const Impl& d = *d_;
  if (!d.cr || text.isEmpty()) return 0;
  cairo_save(d.cr);
  cairo_set_font_size(d.cr, d.charMm * d.pxPerMm * d.textShare);
  cairo_text_extents_t te;
  cairo_text_extents(d.cr, text.str().c_str(), &te);
  cairo_restore(d.cr);
  return te.x_advance / d.pxPerMm / d.scale;
}

// The pen position was given relative to the old base, so it is forgotten and the next vector
// starts afresh.
void XPlot::setbase(double x, double y) {
  d_->flush();
  d_->baseX = x;
  d_->baseY = y;
  d_->penValid = false;
}

void XPlot::move(double x, double y) {
  d_->flush();
  d_->penX = x;
  d_->penY = y;
  d_->penValid = true;
}

// A new path starts at the pen position, so a line goes on from its last point after a change of
// pen. With no valid position it starts at its own end point. Without a running plot only the
// position is updated.
void XPlot::vector(double x, double y) {
  Impl& d = *d_;
  if (d.cr) {
    if (!d.pathOpen) {
      double sx = d.penValid ? d.penX : x, sy = d.penValid ? d.penY : y;
      cairo_new_path(d.cr);
      cairo_move_to(d.cr, d.devX(sx), d.devY(sy));
      d.pathOpen = true;
    }
    cairo_line_to(d.cr, d.devX(x), d.devY(y));
  }
  d.penX = x;
  d.penY = y;
  d.penValid = true;
}

void XPlot::put_text(double x, double y, const QZUtil::String& text) {
  Impl& d = *d_;
  if (!d.cr || text.isEmpty()) return;
  d.flush();
  std::string s = text.str();
  cairo_save(d.cr);
  cairo_set_font_size(d.cr, d.charMm * d.pxPerMm * d.textShare);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(d.cr, s.c_str(), &te);
  cairo_font_extents(d.cr, &fe);
  d.setColour(d.colour);
  // The origin moves to the anchor and the axes turn with the text, so the offsets below work
  // along and across the writing direction. The angle is negated because cairo turns clockwise on
  // a downward y axis.
  cairo_translate(d.cr, d.devX(x), d.devY(y));
  cairo_rotate(d.cr, -d.angle * std::numbers::pi / 180);
  double dx = d.justify == 0 ? 0 : d.justify == 1 ? -te.x_advance / 2 : -te.x_advance;
  // Mode 1 lifts the baseline by the descent, so the text stands on the point. Otherwise it is
  // centred: ascent 10 and descent 2 put the baseline 4 below the point.
  cairo_move_to(d.cr, dx, d.valign == 1 ? -fe.descent : (fe.ascent - fe.descent) / 2);
  cairo_show_text(d.cr, s.c_str());
  cairo_new_path(d.cr);
  cairo_restore(d.cr);
}

void XPlot::point(double x, double y, int symbol) {
  Impl& d = *d_;
  if (!d.cr) return;
  d.flush();
  cairo_t* cr = d.cr;
  double cx = d.devX(x), cy = d.devY(y);
  // At 12 points and 150 dpi a character is 25 pixels high, which makes r 7.5.
  double r = std::max(d.charMm * d.pxPerMm * 0.3, 2.0);
  cairo_save(cr);
  d.applyPen();
  // Symbols stay solid even when the line type is dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
  cairo_new_path(cr);
  switch (symbol) {
    case 0:
      cairo_arc(cr, cx, cy, std::max(r * 0.2, 1.0), 0, 2 * std::numbers::pi);
      cairo_fill(cr);
      break;
    case 2:
    case 3:
      cairo_move_to(cr, cx - r, cy - r); cairo_line_to(cr, cx + r, cy + r);
      cairo_move_to(cr, cx - r, cy + r); cairo_line_to(cr, cx + r, cy - r);
      if (symbol == 3) {
        cairo_move_to(cr, cx - r, cy); cairo_line_to(cr, cx + r, cy);
      }
      cairo_stroke(cr);
      break;
    case 4:
    case 8:
      cairo_rectangle(cr, cx - r, cy - r, 2 * r, 2 * r);
      symbol == 8 ? cairo_fill(cr) : cairo_stroke(cr);
      break;
    case 5:
      cairo_arc(cr, cx, cy, r, 0, 2 * std::numbers::pi);
      cairo_stroke(cr);
      break;
    case 6:
      cairo_move_to(cr, cx, cy - r); cairo_line_to(cr, cx + r, cy + r);
      cairo_line_to(cr, cx - r, cy + r); cairo_close_path(cr);
      cairo_stroke(cr);
      break;
    case 7:
      cairo_move_to(cr, cx, cy - r); cairo_line_to(cr, cx + r, cy);
      cairo_line_to(cr, cx, cy + r); cairo_line_to(cr, cx - r, cy); cairo_close_path(cr);
      cairo_stroke(cr);
      break;
    case 9:
      cairo_move_to(cr, cx, cy); cairo_line_to(cr, cx + r, cy + 1.6 * r);
      cairo_line_to(cr, cx - r, cy + 1.6 * r); cairo_close_path(cr);
      cairo_stroke(cr);
      break;
    // The ground line lies 1.6 r below the point, level with the base of triangle 9, so the two
    // meet when drawn at one point.
    case 10: {
      double gy = cy + 1.6 * r;
      cairo_move_to(cr, cx - 1.4 * r, gy); cairo_line_to(cr, cx + 1.4 * r, gy);
      for (int i = 0; i < 4; ++i) {
        double hx = cx - 1.2 * r + i * 0.8 * r;
        cairo_move_to(cr, hx + 0.5 * r, gy); cairo_line_to(cr, hx, gy + 0.5 * r);
      }
      cairo_stroke(cr);
      break;
    }
    default:
      cairo_move_to(cr, cx - r, cy); cairo_line_to(cr, cx + r, cy);
      cairo_move_to(cr, cx, cy - r); cairo_line_to(cr, cx, cy + r);
      cairo_stroke(cr);
      break;
  }
  cairo_restore(cr);
}

// The fill colour leaves the pen colour alone, since applyPen sets that again before each stroke.
void XPlot::fill_polygon(std::span<const Point> points, std::uint32_t colour) {
  Impl& d = *d_;
  if (!d.cr || points.size() < 3) return;
  d.flush();
  cairo_new_path(d.cr);
  cairo_move_to(d.cr, d.devX(points[0].x), d.devY(points[0].y));
  for (std::size_t i = 1; i < points.size(); ++i)
    cairo_line_to(d.cr, d.devX(points[i].x), d.devY(points[i].y));
  cairo_close_path(d.cr);
  d.setColour(colour);
  cairo_fill(d.cr);
}

// The outline stays pending until the next flush, and the pen ends at the first corner.
void XPlot::DrawRect(double x1, double y1, double x2, double y2) {
  move(x1, y1);
  vector(x2, y1);
  vector(x2, y2);
  vector(x1, y2);
  vector(x1, y1);
}

double XPlot::vchar() const { return d_->charMm / d_->scale; }

double XPlot::vtic() const { return vchar() / 3; }

// Returns the length of the text in bytes, or 0 with an empty string when there is no PNG yet.
int XPlot::GetTagString(QZUtil::String& out, int /*type*/) const {
  const Impl& d = *d_;
  out.clear();
  if (d.png.empty()) return 0;
  // A twip is 1/1440 inch, so 25.4 mm gives 1440.
  auto twips = [](double mm) { return static_cast<long>(std::lround(mm * 1440 / 25.4)); };
  std::string& s = out.str();
  // Two hex digits per byte, a two-byte line break per 64 bytes (size / 32), and room for the
  // header.
  s.reserve(d.png.size() * 2 + d.png.size() / 32 + 128);
  s += "{\\pict\\pngblip\\picw" + std::to_string(d.pixelWidth()) + "\\pich" +
       std::to_string(d.pixelHeight()) + "\\picwgoal" + std::to_string(twips(d.widthMm)) +
       "\\pichgoal" + std::to_string(twips(d.heightMm)) + "\r\n";
  static const char hex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < d.png.size(); ++i) {
    auto b = static_cast<unsigned char>(d.png[i]);
    s += hex[b >> 4];
    s += hex[b & 15];
    if (i % 64 == 63) s += "\r\n";
  }
  s += "}";
  return static_cast<int>(s.size());
}

const std::string& XPlot::GetPng() const { return d_->png; }
int XPlot::GetPixelWidth() const { return d_->pixelWidth(); }
int XPlot::GetPixelHeight() const { return d_->pixelHeight(); }

// Gives white for a point outside the image or before end_plot has made the PNG.
std::uint32_t XPlot::PixelAt(double x, double y) const {
  const Impl& d = *d_;
  if (!d.surface || d.png.empty()) return 0x00FFFFFF;
  long px = std::lround(std::floor(d.devX(x))), py = std::lround(std::floor(d.devY(y)));
  int w = cairo_image_surface_get_width(d.surface), h = cairo_image_surface_get_height(d.surface);
  if (px < 0 || py < 0 || px >= w || py >= h) return 0x00FFFFFF;
  const unsigned char* row =
      cairo_image_surface_get_data(d.surface) + py * cairo_image_surface_get_stride(d.surface);
  std::uint32_t argb;
  std::memcpy(&argb, row + px * 4, 4);
  // The image keeps red in bits 16 to 23, so red and blue change places to match the other colours
  // here.
  std::uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r | (g << 8) | (b << 16);
}

XColorSet::XColorSet() {
  // Sixteen hues from blue through cyan, green and yellow to red.
  const int n = 16;
  for (int i = 0; i < n; ++i) {
    // For i = 5 the hue is 160, x is 0.667, and the colour has green 255 and blue 170, stored as
    // 0x00AAFF00.
    double h = 240.0 * (1.0 - static_cast<double>(i) / (n - 1));  // degrees
    double x = 1 - std::abs(std::fmod(h / 60.0, 2) - 1);
    double r = 0, g = 0, b = 0;
    if (h < 60) { r = 1; g = x; }
    else if (h < 120) { r = x; g = 1; }
    else if (h < 180) { g = 1; b = x; }
    else { g = x; b = 1; }
    auto c = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    colours_.push_back(c(r) | (c(g) << 8) | (c(b) << 16));
  }
}

// An index out of range takes the nearest end of the list; an empty list gives 0.
std::uint32_t XColorSet::Color(int i) const {
  if (colours_.empty()) return 0;
  return colours_[static_cast<std::size_t>(std::clamp(i, 0, GetCount() - 1))];
}

void XColorSet::SetColors(std::vector<std::uint32_t> colours) { colours_ = std::move(colours); }
