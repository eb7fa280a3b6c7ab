/*
 * Keeps a picture as one row-by-row array of 0xRRGGBB values and saves it as a PNG. Lines are
 * rasterised in integer arithmetic: drawLine clips along the longer axis, and the bounds check in
 * setPixel clips across it. The PNG writer copies the pixels into a cairo image, lets cairo encode
 * that in memory and then writes the bytes to disk.
 */
#include "glyphscope/PixelSurface.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <string>

#include <toolbase/CrlfWriter.h>

namespace glyphscope {

// Negative sizes become 0 before the product is formed. pixels_ may use width_ and height_ because
// members are initialised in the order of their declaration, where it comes last.
PixelSurface::PixelSurface(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kBlack) {}

std::uint32_t PixelSurface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void PixelSurface::fill(std::uint32_t color) { std::fill(pixels_.begin(), pixels_.end(), color); }

// The coordinates stay 64-bit until the bounds check has passed, so a far-off point cannot wrap
// round into the picture.
void PixelSurface::setPixel(std::int64_t x, std::int64_t y, std::uint32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = color;
}

void PixelSurface::drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
                            std::uint32_t color) {
    // Callers keep coordinates within +-2^28, so the products below stay far from overflow.
    const std::int64_t adx = std::llabs(x1 - x0);
    const std::int64_t ady = std::llabs(y1 - y0);
    if (adx == 0 && ady == 0) return;
    const bool xMajor = adx >= ady;
    const std::int64_t major = xMajor ? adx : ady;
    const std::int64_t minor = xMajor ? ady : adx;
    const std::int64_t m0 = xMajor ? x0 : y0;
    const std::int64_t n0 = xMajor ? y0 : x0;
    const std::int64_t ms = (xMajor ? x1 - x0 : y1 - y0) > 0 ? 1 : -1;
    const std::int64_t ns = (xMajor ? y1 - y0 : x1 - x0) >= 0 ? 1 : -1;
    // With a width of 100 and a line from x = -50 to x = 1000, lo becomes 50 and hi 149, so 100
    // steps are walked instead of 1050. An extent of 0 gives hi < lo and no steps.
    const std::int64_t extent = xMajor ? width_ : height_;
    // Steps i = 0 .. major-1 (the last pixel is left out); only those inside the surface along
    // the major axis are walked. The minor coordinate is the rounded exact line.
    std::int64_t lo = ms > 0 ? -m0 : m0 - (extent - 1);
    std::int64_t hi = ms > 0 ? extent - 1 - m0 : m0;
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min<std::int64_t>(hi, major - 1);
    for (std::int64_t i = lo; i <= hi; ++i) {
        const std::int64_t m = m0 + ms * i;
        // Rounds i * minor / major to the nearest integer, halves away from n0. From (0, 0) to (4,
        // 2) the offsets are 0, 1, 1, 2, giving (0, 0), (1, 1), (2, 1), (3, 2).
        const std::int64_t n = n0 + ns * ((2 * i * minor + major) / (2 * major));
        if (xMajor)
            setPixel(m, n, color);
        else
            setPixel(n, m, color);
    }
}

std::size_t PixelSurface::count(std::uint32_t color) const {
    return static_cast<std::size_t>(std::count(pixels_.begin(), pixels_.end(), color));
}

bool WritePng(const PixelSurface& surface, const std::string& path, std::string* error) {
    if (surface.width() == 0 || surface.height() == 0) return false;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, surface.width(), surface.height());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < surface.height(); ++y) {
        // Rows are found by the stride in bytes, which cairo chooses and which may exceed the
        // width. RGB24 keeps each pixel in a 32-bit word with red, green and blue in the low 24
        // bits, so the values are copied unchanged.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < surface.width(); ++x) row[x] = surface.pixel(x, y);
    }
    cairo_surface_mark_dirty(image);
    // Encoded in memory and saved through a temporary file, so a failed save (a full disk)
    // never leaves a cut-off picture over the previous one.
    std::string png;
    // Cairo delivers the PNG in pieces; closure is the png string they are appended to.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    const bool encoded = cairo_surface_write_to_png_stream(image, append, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    return encoded && toolbase::writeFileAtomic(path, png, error);
}

}  // namespace glyphscope
