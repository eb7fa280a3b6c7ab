// Slides: the vector pictures of a view that MSLIDE writes and the profile library stores.
// A slide is a list of screen vectors with colours, in the file format of level 2 (little-endian
// words, a header with the screen size and aspect ratio).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arx/AcPlot.h"

struct ArxSlideVector {
    int x0, y0, x1, y1;  // screen pixels, Y up
    int color;
    bool operator==(const ArxSlideVector&) const = default;
};

struct ArxSlide {
    int width = 0, height = 0;  // the highest X and Y of the screen
    double aspect = 0;          // of the screen, width over height
    std::vector<ArxSlideVector> vectors;
    // Solid fills: polygons with their colours.
    struct Fill {
        std::vector<std::pair<int, int>> points;
        int color;
    };
    std::vector<Fill> fills;
};

// The view of the drawing as a slide of the view's pixel size: every visible entity's outline.
ArxSlide arxMakeSlide(AcDbDatabase* db, const ArxView& view);
std::string arxSlideBytes(const ArxSlide& slide);
// False with a message for bytes that are no slide, or a damaged one (a slide of a million
// records at most is read).
bool arxReadSlide(const std::string& bytes, ArxSlide& slide, std::string& error);
// Through a temporary file that is removed when the slide cannot be written; `why` then says why.
Acad::ErrorStatus arxWriteSlideFile(const ArxSlide& slide, const std::string& path, std::string* why = nullptr);
bool arxReadSlideFile(const std::string& path, ArxSlide& slide, std::string& error);
// (Slides are drawn by the profile library's one renderer, profilelib/SlideRender.h, which the
// programs that show them share.)
