// Test helper: compiles shape source text into the three compiled layouts, so that the tests
// run on fonts written here rather than on fonts of any other product.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "glyphscope/ShxReader.h"

namespace glyphscope::testfonts {

struct SourceShape {
    std::uint16_t code = 0;
    std::string name;
    std::vector<std::uint8_t> bytes;  // the definition bytes after the name
    bool emptySlot = false;           // a big-font index entry of length 0 with this code
};

struct SourceFont {
    ShxKind kind = ShxKind::Shapes;
    unsigned declaredCount = 0;  // the number on a *BIGFONT line
    std::vector<std::pair<std::uint16_t, std::uint16_t>> ranges;
    std::string uniName;
    std::array<std::uint8_t, 6> uniInfo{};
    std::vector<SourceShape> shapes;
};

// Parses shape source: "*code,count,name" lines each followed by their definition tokens, or
// a "*BIGFONT n,r,ranges..." / "*UNIFONT,6,name" line first. Throws std::runtime_error.
SourceFont ParseShp(const std::string& text);
// Turns definition tokens ("1,024,8,(-2,3),0") into bytes.
std::vector<std::uint8_t> Tokens(const std::string& text);

std::vector<std::uint8_t> CompileShapes(const std::vector<SourceShape>& shapes, char version = '1');
// indexCount: the number of index entries; entries beyond the shapes are empty slots.
std::vector<std::uint8_t> CompileBigFont(const std::vector<SourceShape>& shapes,
                                         const std::vector<std::pair<std::uint16_t, std::uint16_t>>& ranges,
                                         unsigned indexCount = 0);
std::vector<std::uint8_t> CompileUniFont(const std::string& name, const std::array<std::uint8_t, 6>& info,
                                         const std::vector<SourceShape>& shapes);
std::vector<std::uint8_t> CompileShp(const std::string& text);

// Writes bytes to a file under the test's temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes);
std::string TempDir();

// A small font of each kind covering every command, as shape source.
extern const char* const kShapesSource;
extern const char* const kBigFontSource;
extern const char* const kUniFontSource;

// A readable font of height 10 with the letters D, H, L, O, T, the space and '?', and a
// big font of height 10 with the character 中 (GBK 0xD6D0), for pictures of sample text.
std::vector<std::uint8_t> SampleFont();
std::vector<std::uint8_t> SampleBigFont();

}  // namespace glyphscope::testfonts
