#include "Thumbnail.h"

#include <arx/AcSlide.h>
#include <cairo.h>

#include <cstdint>

namespace profilelib {

std::vector<unsigned char> RenderThumbnail(const std::string& slide) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kThumbSize, kThumbSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  ArxSlide parsed;
  std::string error;
  if (!slide.empty() && arxReadSlide(slide, parsed, error)) {
    cairo_save(cr);
    cairo_translate(cr, 1, 1);
    cairo_rectangle(cr, 0, 0, kThumbSize - 2, kThumbSize - 2);
    cairo_clip(cr);
    arxDrawSlide(parsed, cr, kThumbSize - 2, kThumbSize - 2);
    cairo_restore(cr);
  }
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 0.5, 0.5, kThumbSize - 1, kThumbSize - 1);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(kThumbSize) * kThumbSize * 3);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kThumbSize; ++y)
    for (int x = 0; x < kThumbSize; ++x) {
      const auto px = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      unsigned char* out = &rgb[(static_cast<std::size_t>(y) * kThumbSize + x) * 3];
      out[0] = static_cast<unsigned char>(px >> 16);
      out[1] = static_cast<unsigned char>(px >> 8);
      out[2] = static_cast<unsigned char>(px);
    }
  cairo_surface_destroy(surface);
  return rgb;
}

}  // namespace profilelib
