#pragma once
// An image to draw into headless, and its pixels as colours in the canvases' 0x00BBGGRR order.
#include <pylexedit/Graphics.h>

#include <cairo.h>

#include <cstdint>

class TestImage {
 public:
  TestImage(int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), cr_(cairo_create(surface_)) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
  }
  ~TestImage() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  TestImage(const TestImage&) = delete;
  TestImage& operator=(const TestImage&) = delete;

  cairo_t* Context() const { return cr_; }
  GeColour At(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface_));
    const std::uint32_t p = row[x];  // 0x00RRGGBB
    return GeRgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  // Whether any pixel of the square of half-size r around (x, y) has the colour.
  bool Near(int x, int y, int r, GeColour c) const {
    for (int j = y - r; j <= y + r; ++j)
      for (int i = x - r; i <= x + r; ++i)
        if (i >= 0 && j >= 0 && i < cairo_image_surface_get_width(surface_) &&
            j < cairo_image_surface_get_height(surface_) && At(i, j) == c)
          return true;
    return false;
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};
