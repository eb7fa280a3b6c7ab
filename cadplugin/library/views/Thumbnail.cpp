/*
 * Renders a slide by handing it to PaintSlide at thumbnail size.
 */
#include "Thumbnail.h"

#include <profilelib/SlideRender.h>

namespace profilelib {

std::vector<unsigned char> RenderThumbnail(const std::string& slide) {
  return PaintSlide(slide, kThumbSize, kThumbSize);
}

}  // namespace profilelib
