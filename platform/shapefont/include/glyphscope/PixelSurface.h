// The drawing surface of the previews: an RGB pixel buffer with one-pixel lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyphscope {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

class PixelSurface {
public:
    PixelSurface() = default;
    PixelSurface(int width, int height);
    virtual ~PixelSurface() = default;
    PixelSurface(const PixelSurface&) = default;
    PixelSurface& operator=(const PixelSurface&) = default;
    PixelSurface(PixelSurface&&) = default;
    PixelSurface& operator=(PixelSurface&&) = default;

    int width() const { return width_; }
    int height() const { return height_; }
    // 0xRRGGBB; black outside the surface.
    std::uint32_t pixel(int x, int y) const;
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

    void fill(std::uint32_t color);
    void setPixel(std::int64_t x, std::int64_t y, std::uint32_t color);
    // A solid line from (x0, y0) towards (x1, y1) that leaves out its last pixel, like the
    // line operation of a screen drawing context. Only the visible part costs any work.
    // A surface of another kind may keep the lines instead (the host's text strokes do).
    virtual void drawLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::uint32_t color);

    // Number of pixels of the given colour (used by checks of what a drawing produced).
    std::size_t count(std::uint32_t color) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Writes the surface as a PNG picture; false when the file cannot be written (the reason in
// |error| when given).
bool WritePng(const PixelSurface& surface, const std::string& path, std::string* error = nullptr);

}  // namespace glyphscope
