#include <gtest/gtest.h>

#include "ShpCompiler.h"
#include "glyphscope/Preview.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A normal font of height 6: A is a vertical stroke of 6 with an advance of 2, B a horizontal
// stroke of 3, '?' a stroke of 1 up and 1 right.
Bytes normalFont(bool withQuestionMark = true) {
    std::vector<SourceShape> shapes{{0, "n", {6, 2, 0, 0}, false},
                                    {65, "A", {0x64, 2, 0x6C, 1, 0x20, 0}, false},
                                    {66, "B", {0x30, 0}, false}};
    if (withQuestionMark) shapes.push_back({63, "q", {0x14, 0x10, 0}, false});
    return CompileShapes(shapes);
}

Bytes bigFont() {
    return CompileBigFont({{0, "b", {4, 1, 0, 0}, false}, {0xB0A1, "", {0x44, 0}, false}}, {{0xA1, 0xFE}});
}

struct Drawn {
    bool ok;
    double x0, y0;
    PreviewSurface preview{200, 100};
};

Drawn preview(const Bytes& normal, const Bytes& big, const std::string& text) {
    Drawn d{};
    d.preview.clear();
    d.preview.DrawBaseline();
    d.x0 = d.preview.originX();
    d.y0 = d.preview.originY();
    ShxFile n(normal), b(big);
    TextStyle style;
    style.height = d.preview.previewTextHeight();
    d.ok = DrawTextPreview(n, b, text, d.x0, d.y0, style, d.preview.pixels());
    return d;
}

int whiteInColumn(const PixelSurface& s, int x) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y) n += s.pixel(x, y) == kWhite;
    return n;
}

}  // namespace

TEST(GlyphPreview, SurfaceLayout) {
    PreviewSurface p(200, 100);
    p.clear();
    p.DrawBaseline();
    EXPECT_EQ(p.baseline(), 75);
    EXPECT_EQ(p.pixels().count(kRed), 200u);
    EXPECT_EQ(p.pixels().pixel(199, 75), kRed);
    EXPECT_EQ(p.pixels().pixel(0, 74), kBlack);
    EXPECT_DOUBLE_EQ(p.originY(), 75.0);
    EXPECT_DOUBLE_EQ(p.previewTextHeight(), 60.0);
    EXPECT_DOUBLE_EQ(p.codeTextHeight(), 40.0);
}

TEST(GlyphPreview, TextSetsGlyphsOneAfterAnother) {
    // Height 6 in a preview 100 high: scale 60 / 6 = 10; A rises from the baseline at x = 3
    // and ends 20 pixels on, where B begins.
    const Drawn d = preview(normalFont(), bigFont(), "AB");
    ASSERT_TRUE(d.ok);
    const PixelSurface& s = d.preview.pixels();
    EXPECT_EQ(whiteInColumn(s, 3), 61);
    EXPECT_EQ(s.pixel(3, 15), kWhite);
    EXPECT_EQ(s.pixel(3, 75), kWhite);
    EXPECT_EQ(s.pixel(13, 75), kWhite);   // the first glyph's closing stroke
    EXPECT_EQ(s.pixel(53, 75), kWhite);   // B ends 30 pixels after its start at 23
    EXPECT_EQ(s.pixel(54, 75), kRed);
    EXPECT_DOUBLE_EQ(d.x0, 53.0);
    EXPECT_DOUBLE_EQ(d.y0, 75.0);
}

TEST(GlyphPreview, BigFontCodesAndSubstitutes) {
    // 0xB0 0xA1 is big-font code 0xB0A1, drawn with the big font's scale 60 / 4 = 15.
    const Drawn big = preview(normalFont(), bigFont(), "\xB0\xA1");
    EXPECT_EQ(whiteInColumn(big.preview.pixels(), 3), 61);
    EXPECT_DOUBLE_EQ(big.x0, 3.0);
    // A code the big font lacks becomes one '?' of the normal font for the pair.
    const Drawn missing = preview(normalFont(), bigFont(), "\xB0\xA2");
    EXPECT_DOUBLE_EQ(missing.x0, 13.0);
    EXPECT_EQ(missing.preview.pixels().pixel(3, 65), kWhite);
    // Missing normal characters become '?', and without '?' nothing is drawn but the text goes on.
    EXPECT_DOUBLE_EQ(preview(normalFont(), bigFont(), "ZZB").x0, 3 + 10 + 10 + 30);
    EXPECT_DOUBLE_EQ(preview(normalFont(false), bigFont(), "ZB").x0, 3 + 30);
    // A lead byte at the end of the text ends it.
    EXPECT_DOUBLE_EQ(preview(normalFont(), bigFont(), "B\xB0").x0, 3 + 30 + 10);
}

TEST(GlyphPreview, FontsWithoutInformationDrawNothing) {
    const Bytes noInfo = CompileShapes({{65, "A", {0x64, 0}, false}});
    for (const auto& [normal, big] : {std::pair{noInfo, bigFont()}, std::pair{normalFont(), noInfo}}) {
        const Drawn d = preview(normal, big, "A");
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.preview.pixels().count(kWhite), 0u);
    }
    std::string message;
    double x0 = 3, y0 = 75;
    PixelSurface s(10, 10);
    EXPECT_FALSE(DrawTextPreview(TempDir() + "/none.shx", TempDir() + "/none.shx", "A", message, x0, y0, {}, s));
    EXPECT_EQ(message, "Cannot open SHX file " + TempDir() + "/none.shx for read!");
}

TEST(GlyphPreview, CodeGlyph) {
    const std::string path = WriteTempFile("code.shx", normalFont());
    const struct {
        std::string code;
        bool ok;
        double advance;
        std::string message;
    } cases[] = {
        {"41", true, 20, ""},
        {"5a", true, 10, ""},     // missing below 160: the font's '?'
        {"a1", true, 0, ""},      // missing from 160 on: nothing, still true
        {"A1A1", true, 0, ""},
        {"zz", false, 0, "Wrong HEX Code"},
    };
    for (const auto& c : cases) {
        PreviewSurface p(200, 100);
        double x0 = p.originX(), y0 = p.originY();
        TextStyle style;
        style.height = 60;
        std::string message;
        EXPECT_EQ(DrawCodeGlyph(path, c.code, message, x0, y0, style, p.pixels()), c.ok) << c.code;
        EXPECT_DOUBLE_EQ(x0, 3 + c.advance) << c.code;
        EXPECT_EQ(message, c.message) << c.code;
    }
    std::string message;
    double x0 = 3, y0 = 75;
    PixelSurface s(10, 10);
    const std::string noInfo = WriteTempFile("noinfo.shx", CompileShapes({{65, "A", {0x64, 0}, false}}));
    EXPECT_FALSE(DrawCodeGlyph(noInfo, "41", message, x0, y0, {}, s));
    EXPECT_EQ(message, "Get height data ERROR!");
    EXPECT_FALSE(DrawCodeGlyph(TempDir() + "/none.shx", "41", message, x0, y0, {}, s));
    EXPECT_EQ(message, "Cannot open " + TempDir() + "/none.shx for read!");
}
