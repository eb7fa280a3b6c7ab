#pragma once
// The 100 by 100 pixel picture of a library drawing: its slide drawn by the library's one slide
// renderer (profilelib/SlideRender.h) inside a red frame on black. A slide that cannot be read
// leaves the frame on black.
#include <string>
#include <vector>

namespace profilelib {

inline constexpr int kThumbSize = 100;

// RGB bytes, row by row, kThumbSize × kThumbSize × 3.
std::vector<unsigned char> RenderThumbnail(const std::string& slide);

}  // namespace profilelib
