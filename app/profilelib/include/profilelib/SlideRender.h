#pragma once
// The one renderer of the library's slides (their vector thumbnails), for every program that
// shows them: the desktop's profile browser, the CAD toolkit's library manager and Archivist. A
// slide's bytes are fitted into a device rectangle and drawn as lines and filled polygons in the
// colour-index colours, record after record, so that what a slide draws later lies over what
// it drew before.
#include <array>
#include <string>
#include <vector>

namespace profilelib {

// What a slide draws, in device coordinates (Y grows downwards), in the order of its records.
struct SlideDrawing {
  struct Shape {
    bool polygon = false;                    // a filled polygon, else a line
    std::vector<std::array<int, 2>> points;  // a line's two ends, a polygon's vertices
    int color = 7;
  };
  std::vector<Shape> shapes;
  // How many times a pen and brush were made for a new colour (not per record).
  int penChanges = 0;
  // The lines and the polygons alone, each in their order.
  std::vector<Shape> Lines() const;
  std::vector<Shape> Polygons() const;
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

// A thumbnail of a slide, as every browser shows one: width × height pixels of black framed in
// red (one pixel), the slide drawn into the whole of it as DrawSlide fits it, each line to its
// last pixel, each polygon filled and outlined in its colour. RGB bytes, row by row. A slide
// that cannot be drawn leaves the frame on black.
std::vector<unsigned char> PaintSlide(const std::string& bytes, int width, int height);

}  // namespace profilelib
