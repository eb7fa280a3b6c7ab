// Executes shape definitions: pen moves, scaling, the position stack, subshapes, vectors and
// arcs, drawn as white one-pixel lines in device pixels (y grows downward).
#pragma once

#include <cstdint>
#include <string>

#include "glyphscope/PixelSurface.h"
#include "glyphscope/ShxReader.h"

namespace glyphscope {

struct GlyphParams {
    double x0 = 0.0;  // origin in device pixels; a glyph advances it to its end point
    double y0 = 0.0;
    int horizontal = 1;
    double xFactor = 1.0;   // multiplies horizontal distances only
    double oblique = 0.0;   // degrees, 0 = upright
    double rotation = 0.0;  // radians
    double scale = 1.0;     // device pixels per shape unit
    bool extended = false;  // the font is an extended big font
    int fontHeight = 0;     // used by extended subshapes
    bool unicode = false;
};

// Nested subshapes deeper than this make the glyph fail: real fonts nest a few levels, and
// a shape that refers to itself would otherwise recurse without end.
constexpr int kMaxSubshapeDepth = 16;
// Commands, arc steps and index entries walked for subshapes that one glyph may cost before
// it is given up as damaged.
constexpr long kMaxGlyphWork = 100'000;

// Draws one shape as a glyph and moves the origin to its end point.
bool DrawGlyph(const ShapeEntry& entry, ShxFile& file, GlyphParams& params, PixelSurface& surface);

// Finds `code` in the font (direct lookup) and draws it with DrawGlyph. The extended flag of
// `params` applies to big fonts only and the Unicode flag is set from the font's kind.
// damaged, when given, tells a damaged shape (message says which) from a missing one.
bool DrawShapeByCode(ShxFile& file, std::uint32_t code, std::string& message, GlyphParams& params,
                     PixelSurface& surface, bool* damaged = nullptr);

}  // namespace glyphscope
