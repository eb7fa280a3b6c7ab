// The text and glyph previews: a black surface with a red baseline and white glyphs.
#pragma once

#include <string>

#include "glyphscope/PixelSurface.h"
#include "glyphscope/ShxReader.h"

namespace glyphscope {

class PreviewSurface {
public:
    PreviewSurface(int width, int height) : pixels_(width, height) {}

    int width() const { return pixels_.width(); }
    int height() const { return pixels_.height(); }
    int baseline() const { return static_cast<int>(0.75 * height() + 0.5); }
    double originX() const { return 3.0; }
    double originY() const { return 0.75 * height(); }
    double previewTextHeight() const { return 0.6 * height(); }
    double codeTextHeight() const { return 0.4 * height(); }

    void clear() { pixels_.fill(kBlack); }
    void DrawBaseline() { pixels_.drawLine(0, baseline(), width(), baseline(), kRed); }

    PixelSurface& pixels() { return pixels_; }
    const PixelSurface& pixels() const { return pixels_; }

private:
    PixelSurface pixels_;
};

struct TextStyle {
    int horizontal = 1;
    double xFactor = 1.0;
    double oblique = 0.0;
    double rotation = 0.0;
    double height = 0.0;  // text height in device pixels
};

// Draws text bytes: a byte below 160 is a character of the normal font, a byte of 160 or more
// starts a two-byte code of the big font. Missing characters become the normal font's '?'.
// damage, when given, receives the message of the first damaged shape met (empty if none).
bool DrawTextPreview(ShxFile& normal, ShxFile& big, const std::string& text, double& x0, double& y0,
                     const TextStyle& style, PixelSurface& surface, std::string* damage = nullptr);
// As above from font paths; false with the message when a font cannot be read or a shape it
// uses is damaged (the surface keeps what could be drawn).
bool DrawTextPreview(const std::string& normalPath, const std::string& bigPath, const std::string& text,
                     std::string& message, double& x0, double& y0, const TextStyle& style, PixelSurface& surface);

// Draws the glyph of one hexadecimal code; false with the message when the font is unusable or
// the shape is damaged (a code the font lacks is not a failure here).
bool DrawCodeGlyph(ShxFile& file, const std::string& hexCode, std::string& message, double& x0, double& y0,
                   const TextStyle& style, PixelSurface& surface);
bool DrawCodeGlyph(const std::string& path, const std::string& hexCode, std::string& message, double& x0,
                   double& y0, const TextStyle& style, PixelSurface& surface);

}  // namespace glyphscope
