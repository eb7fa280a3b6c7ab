#pragma once
// Slides for the tests of every program that shows the library's thumbnails: a slide of records
// given word by word, and one that fills a square and then draws a line across it (and the same
// the other way round), with where the line crosses the square on a thumbnail.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace slidefixture {

// A slide of the given screen with the given records, in either byte order.
inline std::string Slide(int hx, int hy, const std::vector<std::uint16_t>& words, bool big = false) {
  std::string s = "AutoCAD Slide\r\n\x1a";
  s.push_back('\0');
  s.push_back('V');
  s.push_back(2);
  auto word = [&](int v) {
    const auto u = static_cast<std::uint16_t>(v);
    if (big) {
      s.push_back(static_cast<char>(u >> 8));
      s.push_back(static_cast<char>(u & 0xFF));
    } else {
      s.push_back(static_cast<char>(u & 0xFF));
      s.push_back(static_cast<char>(u >> 8));
    }
  };
  word(hx);
  word(hy);
  s.append(4, '\0');
  word(0);
  if (big) s += "\x12\x34";
  else s += "\x34\x12";
  for (auto w : words) word(w);
  return s;
}

// A red square (20..80 of a 100 × 100 screen) filled, then a green line across it at half its
// height from 10 to 90.
inline const std::vector<std::uint16_t> kSquare = {0xFF01, 0xFD00, 5,  0xFFFF, 0xFD00, 20, 20,     0xFD00, 80,    20,
                                                   0xFD00, 80,     80, 0xFD00, 20,     80, 0xFD00, 0,      0xFFFF};
inline const std::vector<std::uint16_t> kAcross = {0xFF03, 10, 50, 90, 50};
inline std::string Both(std::vector<std::uint16_t> first, const std::vector<std::uint16_t>& then) {
  first.insert(first.end(), then.begin(), then.end());
  first.push_back(0xFC00);
  return Slide(100, 100, first);
}
inline std::string FillThenLine() { return Both(kSquare, kAcross); }
inline std::string LineThenFill() { return Both(kAcross, kSquare); }

using Rgb = std::array<unsigned char, 3>;
inline constexpr Rgb kFill{255, 0, 0}, kLine{0, 255, 0}, kFrame{255, 0, 0}, kBlack{0, 0, 0};

// Where the line crosses the square on a thumbnail of that size (the slide's Y 50 on its row,
// the thumbnail's middle column), and a point of the line outside the square.
struct Crossing {
  int x, y, outsideX;
};
inline Crossing CrossingOf(int width, int height) {
  // The slide is square: a wider thumbnail centres it, a higher one too (see DrawSlide's fit).
  const int side = width < height ? width : height;
  const int left = (width - side) / 2, bottom = height - (height - side) / 2;
  return {width / 2, static_cast<int>(bottom + 50 * (-side / 100.0)), left + side * 15 / 100};
}

// The pixel of a thumbnail's RGB bytes.
inline Rgb At(const std::vector<unsigned char>& rgb, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

}  // namespace slidefixture
