#pragma once
// The renderer of the library's slides (its vector thumbnails): a slide's bytes fitted into a
// device rectangle and drawn as lines and filled polygons in colour-index colours. The profile
// browser's thumbnail list draws every item with it.
#include <array>
#include <string>
#include <vector>

namespace pylex::adaptors {

// What a slide draws, in device coordinates (Y grows downwards).
struct SlideDrawing {
  struct Line {
    int x0, y0, x1, y1, color;
  };
  struct Polygon {
    std::vector<std::array<int, 2>> points;
    int color;
  };
  std::vector<Line> lines;
  std::vector<Polygon> polygons;
  // How many times a pen and brush were made for a new colour (not per record).
  int penChanges = 0;
};

// The drawing state of one slide: the current colour, and where the primitives go.
class SlideCanvas {
 public:
  explicit SlideCanvas(SlideDrawing& out) : out_(out) {}
  // Makes a pen and brush only when the colour changes.
  void SetColor(int index);
  void Line(int x0, int y0, int x1, int y1, int color);
  void Polygon(std::vector<std::array<int, 2>> points, int color);

 private:
  SlideDrawing& out_;
  int color_ = -1;
};

// What a slide's bytes draw into (left, top, right, bottom); bytes that are no slide draw
// nothing, a damaged slide what came before the damage.
SlideDrawing DrawSlide(const std::string& bytes, int left, int top, int right, int bottom);
// The RGB colour of a colour index 0-255.
std::array<unsigned char, 3> AciToColorRef(int index);

}  // namespace pylex::adaptors
