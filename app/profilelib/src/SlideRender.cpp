/*
 * Decodes the bytes of an AutoCAD slide into coloured lines and polygons in device coordinates,
 * and paints them into an RGB buffer with cairo. DrawSlide() checks the header, derives the byte
 * order and scaling from it, then walks the records, passing shapes through SlideCanvas into the
 * result. PaintSlide() draws that list in order, so later shapes cover earlier ones, and takes its
 * colours from AciToColorRef(). Bad input raises no error: an unusable header gives an empty
 * drawing, and a broken record ends it with the shapes decoded so far.
 */
#include "profilelib/SlideRender.h"

#include <cairo.h>

#include <cctype>
#include <cmath>
#include <cstdint>

namespace profilelib {

std::vector<SlideDrawing::Shape> SlideDrawing::Lines() const {
  std::vector<Shape> out;
  for (const auto& s : shapes)
    if (!s.polygon) out.push_back(s);
  return out;
}

std::vector<SlideDrawing::Shape> SlideDrawing::Polygons() const {
  std::vector<Shape> out;
  for (const auto& s : shapes)
    if (s.polygon) out.push_back(s);
  return out;
}

// Counts a pen change only when the colour differs from the last one used, so a run of shapes in
// one colour adds at most one.
void SlideCanvas::SetColor(int index) {
  if (index == color_) return;
  color_ = index;
  ++out_.penChanges;
}

void SlideCanvas::Line(int x0, int y0, int x1, int y1, int color) {
  SetColor(color);
  out_.shapes.push_back({false, {{x0, y0}, {x1, y1}}, color});
}

void SlideCanvas::Polygon(std::vector<std::array<int, 2>> points, int color) {
  SetColor(color);
  out_.shapes.push_back({true, std::move(points), color});
}

// ---- slides ---------------------------------------------------------------------------------

namespace {

// The slide's bytes, read in the order its header declares.
class SlideReader {
 public:
  // Keeps a reference to the bytes, which must outlive the reader.
  SlideReader(const std::string& bytes, std::size_t start) : bytes_(bytes), pos_(start) {}
  void SetBigEndian(bool big) { big_ = big; }
  // At the end of the data this returns false and leaves out untouched; the multi-byte reads below
  // pass that failure on.
  bool Byte(int& out) {
    if (pos_ >= bytes_.size()) return false;
    out = static_cast<unsigned char>(bytes_[pos_++]);
    return true;
  }
  bool Signed(int& out) {
    if (!Byte(out)) return false;
    // Sign-extends the byte: 0xFF becomes -1.
    out = static_cast<std::int8_t>(out);
    return true;
  }
  // The word's bytes in file order: low, high in a little-endian file.
  bool Word(int& hi, int& lo) {
    int a = 0, b = 0;
    if (!Byte(a) || !Byte(b)) return false;
    hi = big_ ? a : b;
    lo = big_ ? b : a;
    return true;
  }
  bool SignedWord(int& out) {
    int hi = 0, lo = 0;
    if (!Word(hi, lo)) return false;
    // Going through 16 bits restores the sign: 0xFF and 0xFE give 0xFFFE, which is -2.
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(hi << 8 | lo));
    return true;
  }

 private:
  const std::string& bytes_;
  std::size_t pos_;
  bool big_ = false;
};

// Slide points to device points in the box the slide is centred in.
struct SlideFit {
  // Slide y grows upwards from bottom, so sy is negative when the box's top has the smaller device
  // y.
  double left = 0, bottom = 0, sx = 0, sy = 0;
  std::array<int, 2> At(int x, int y) const {
    return {static_cast<int>(left + x * sx), static_cast<int>(bottom + y * sy)};
  }
};

// Keeps the slide's proportions and pads the spare direction equally on both sides. A 200x100
// slide in a box of 0, 0, 400, 100 has k = 2 and j = 4, so pad is 100, L is 100, R is 300 and sx
// is 1. The box's ratio is taken as r / b, which equals width over height when l and t are 0.
SlideFit Fit(int hx, int hy, int l, int t, int r, int b) {
  const double k = static_cast<double>(hx) / hy, j = static_cast<double>(r) / b;
  double L = l, T = t, R = r, B = b;
  if (j > k) {
    const int pad = static_cast<int>((1 - k / j) * (r - l) * 0.5);
    L += pad;
    R -= pad;
  } else {
    // With t above b on the screen t - b is negative, and so is pad, which moves both edges
    // inwards: for a 200x100 slide in a 200x200 box pad is -50, T becomes 50 and B 150.
    const int pad = static_cast<int>((1 - j / k) * (t - b) * 0.5);
    T -= pad;
    B += pad;
  }
  return SlideFit{L, B, (R - L) / hx, (T - B) / hy};
}

}  // namespace

SlideDrawing DrawSlide(const std::string& bytes, int left, int top, int right, int bottom) {
  SlideDrawing out;
  // The header takes 31 bytes and the records start at offset 31; this check lets the fixed
  // offsets below be read without further tests.
  if (bytes.size() < 31) return out;
  static const char kId[] = "autocad slide";
  for (int i = 0; i < 13; ++i)
    if (std::tolower(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])) != kId[i]) return out;
  const int level = static_cast<unsigned char>(bytes[18]);
  if (level != 1 && level != 2) return out;
  auto byte = [&](int i) { return static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]); };
  // Bytes 0x34, 0x12 at offset 29 mean little-endian; any other pair is read as big-endian.
  const bool big = (byte(29) | byte(30) << 8) != 0x1234;
  auto word = [&](int i) {
    const int v = big ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i);
    return static_cast<int>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
  };
  const int hx = word(19), hy = word(21);
  // Zero sizes must stop here because Fit() divides by hy, bottom and hx.
  if (hx <= 0 || hy <= 0 || right <= 0 || bottom <= 0) return out;
  const SlideFit fit = Fit(hx, hy, left, top, right, bottom);

  SlideReader in(bytes, 31);
  in.SetBigEndian(big);
  // Colour and last point carry over from record to record; lines before the first colour record
  // use colour 7.
  int color = 7, lastX = 0, lastY = 0;
  // The canvas appends straight to out, so an early return below still hands back the shapes drawn
  // before it.
  SlideCanvas canvas(out);
  auto line = [&](int x0, int y0, int x1, int y1) {
    const auto a = fit.At(x0, y0), b = fit.At(x1, y1);
    // Wraps a device coordinate to 16 bits: 40000 becomes -25536.
    auto narrow = [](int v) { return static_cast<int>(static_cast<std::int16_t>(v)); };
    canvas.Line(narrow(a[0]), narrow(a[1]), narrow(b[0]), narrow(b[1]), color);
  };
  for (;;) {
    int hi = 0, lo = 0;
    if (!in.Word(hi, lo)) return out;
    // A high byte up to 0x7F means the word is itself the start x of a full vector, 0 to 32767.
    // The start, not the end, becomes the last point.
    if (hi <= 0x7F) {
      int fy = 0, tx = 0, ty = 0;
      if (!in.SignedWord(fy) || !in.SignedWord(tx) || !in.SignedWord(ty)) return out;
      const int fx = hi << 8 | lo;
      lastX = fx;
      lastY = fy;
      line(fx, fy, tx, ty);
    } else if (hi == 0xFB) {
      int dy0 = 0, dx1 = 0, dy1 = 0;
      if (!in.Signed(dy0) || !in.Signed(dx1) || !in.Signed(dy1)) return out;
      // Both ends are offsets from the same earlier point, so lastX and lastY may change only
      // after both are computed. From (100, 50) with offsets -2, 1, 5, 0 the line runs (98, 51) to
      // (105, 50), and (98, 51) becomes the last point.
      const int fx = lastX + static_cast<std::int8_t>(lo), fy = lastY + dy0;
      const int tx = lastX + dx1, ty = lastY + dy1;
      lastX = fx;
      lastY = fy;
      line(fx, fy, tx, ty);
    } else if (hi == 0xFE) {
      int dy = 0;
      if (!in.Signed(dy)) return out;
      // Starts at the last point and, unlike the two vector kinds above, leaves the last point at
      // its end: from (100, 50) with 3, -4 it moves to (103, 46).
      const int tx = lastX + static_cast<std::int8_t>(lo), ty = lastY + dy;
      line(lastX, lastY, tx, ty);
      lastX = tx;
      lastY = ty;
    } else if (hi == 0xFF) {
      color = lo;
    } else if (hi == 0xFD) {
      int n = 0, y = 0;
      if (!in.SignedWord(n) || !in.SignedWord(y)) return out;
      // A record that opens no polygon is skipped; its words are already consumed, so reading
      // resumes at the next record.
      if (!(y < 0 && n >= 2 && n <= 10)) continue;
      SlideDrawing::Shape polygon{true, {}, color};
      for (int i = 0; i < n; ++i) {
        int vx = 0, vy = 0;
        // Each of the n following records must be of the same kind. A negative y is accepted only
        // in the last: with n = 4 that gives three vertices and a closing record.
        if (!in.Word(hi, lo) || hi != 0xFD || !in.SignedWord(vx) || !in.SignedWord(vy)) return out;
        if (vy < 0) {
          if (i != n - 1) return out;
          continue;  // the closing record carries no vertex
        }
        polygon.points.push_back(fit.At(vx, vy));
      }
      canvas.Polygon(std::move(polygon.points), color);
    } else {
      return out;  // the end record, or a kind no slide has
    }
  }
}

// Returns red, green, blue in that order; an index outside 0 to 255 gives black.
std::array<unsigned char, 3> AciToColorRef(int index) {
  auto grey = [](int v) {
    const auto c = static_cast<unsigned char>(v);
    return std::array<unsigned char, 3>{c, c, c};
  };
  static const std::array<unsigned char, 3> kFirst[10] = {
      {0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
      {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {152, 152, 152}, {192, 192, 192}};
  if (index < 0 || index > 255) return grey(0);
  if (index < 10) return kFirst[index];
  if (index >= 250) {
    static const int kGreys[] = {84, 118, 152, 187, 221, 255};
    return grey(kGreys[index - 250]);
  }
  // Indexes 10 to 249 split into 24 hues of ten: five shades, each full (even) or pale (odd).
  // Index 30 is hue 2, shade 0, giving 255, 128, 0; index 31 is its pale form, 255, 191, 128.
  const int k = index - 10, hue = k / 10, shade = (k % 10) / 2;
  const bool pale = k % 2 == 1;
  // Around the wheel in quarters: red, yellow, green, cyan, blue, magenta, back towards red.
  double c[3];
  const int sector = hue / 4;
  const double up = (hue % 4) / 4.0, down = 1 - up;
  switch (sector) {
    case 0: c[0] = 1, c[1] = up, c[2] = 0; break;
    case 1: c[0] = down, c[1] = 1, c[2] = 0; break;
    case 2: c[0] = 0, c[1] = 1, c[2] = up; break;
    case 3: c[0] = 0, c[1] = down, c[2] = 1; break;
    case 4: c[0] = up, c[1] = 0, c[2] = 1; break;
    default: c[0] = 1, c[1] = 0, c[2] = down; break;
  }
  static const double kShade[] = {1, 0.65, 0.5, 0.3, 0.15};
  std::array<unsigned char, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    // Pale moves each channel halfway to white before the shade darkens it.
    const double v = pale ? c[i] + (1 - c[i]) / 2 : c[i];
    rgb[static_cast<std::size_t>(i)] = static_cast<unsigned char>(std::nearbyint(255 * kShade[shade] * v));
  }
  return rgb;
}

// Returns width * height * 3 bytes, top row first, or nothing for a size of 0 or below. An
// unreadable slide still gives the black picture with its red frame.
std::vector<unsigned char> PaintSlide(const std::string& bytes, int width, int height) {
  std::vector<unsigned char> rgb;
  if (width <= 0 || height <= 0) return rgb;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // Pixels as a device context sets them: no smoothing, a one-pixel pen through pixel centres.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
  cairo_stroke(cr);
  auto colour = [&](int index) {
    const auto c = AciToColorRef(index);
    cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
  };
  // The loop binds to a member of the returned temporary, which keeps the whole drawing alive
  // until the loop ends.
  for (const auto& shape : DrawSlide(bytes, 0, 0, width, height).shapes) {
    if (shape.points.empty()) continue;
    colour(shape.color);
    cairo_move_to(cr, shape.points[0][0] + 0.5, shape.points[0][1] + 0.5);
    for (std::size_t i = 1; i < shape.points.size(); ++i)
      cairo_line_to(cr, shape.points[i][0] + 0.5, shape.points[i][1] + 0.5);
    if (shape.polygon) {
      cairo_close_path(cr);
      // Keeps the path after filling so that the stroke below can outline it.
      cairo_fill_preserve(cr);
    }
    // A line ends on its last pixel; a polygon is outlined in its own colour.
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(surface);
  rgb.resize(static_cast<std::size_t>(width) * height * 3);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Each pixel is a native-endian 32-bit word with red in bits 16 to 23, so shifts work on any
      // byte order. Rows are stepped by stride, which cairo may make larger than the pixels need.
      const auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      unsigned char* out = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      out[0] = static_cast<unsigned char>(px >> 16);
      out[1] = static_cast<unsigned char>(px >> 8);
      out[2] = static_cast<unsigned char>(px);
    }
  cairo_surface_destroy(surface);
  return rgb;
}

}  // namespace profilelib
