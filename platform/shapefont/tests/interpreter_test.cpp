#include <gtest/gtest.h>

#include <cmath>

#include "ShpCompiler.h"
#include "glyphscope/ShapeInterpreter.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Drawn {
    bool ok = false;
    double x0 = 0, y0 = 0;
    PixelSurface surface;
    std::string message;
};

Bytes shapesFont(const Bytes& definition, std::vector<SourceShape> extra = {}) {
    std::vector<SourceShape> shapes{{0, "t", {1, 0, 0, 0}, false}, {65, "", definition, false}};
    shapes.insert(shapes.end(), extra.begin(), extra.end());
    return CompileShapes(shapes);
}

Drawn draw(const Bytes& font, std::uint32_t code, GlyphParams p, int size = 120) {
    Drawn d;
    d.surface = PixelSurface(size, size);
    ShxFile file(font);
    d.ok = DrawShapeByCode(file, code, d.message, p, d.surface);
    d.x0 = p.x0;
    d.y0 = p.y0;
    return d;
}

GlyphParams at(double x0, double y0, double scale) {
    GlyphParams p;
    p.x0 = x0;
    p.y0 = y0;
    p.scale = scale;
    return p;
}

Drawn drawDefinition(const Bytes& definition, GlyphParams p, std::vector<SourceShape> extra = {}) {
    return draw(shapesFont(definition, std::move(extra)), 65, p);
}

}  // namespace

TEST(ShapeInterpreter, VectorDrawsBothEndPixels) {
    const Drawn d = drawDefinition({0x24, 0}, at(3, 30, 10));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.surface.count(kWhite), 21u);
    for (int y = 10; y <= 30; ++y) EXPECT_EQ(d.surface.pixel(3, y), kWhite) << y;
    // The end point is rounded as trunc(v + 0.5), so -20 becomes -19.
    EXPECT_EQ(d.x0, 3);
    EXPECT_EQ(d.y0, 11);
}

TEST(ShapeInterpreter, CommandsMoveTheGlyphEnd) {
    const struct {
        const char* what;
        Bytes definition;
        double scale;
        int horizontal;
        bool ok;
        double dx, dy;
    } cases[] = {
        {"8 with scale 2", {8, 10, 0, 0}, 2, 1, true, 20, 0},
        {"9 pairs", {9, 1, 2, 3, 0xFF, 0, 0, 0}, 10, 1, true, 40, -9},
        {"14 skips 8 in horizontal text", {14, 8, 5, 5, 0x10, 0}, 10, 1, true, 10, 0},
        {"14 lets 8 run in vertical text", {14, 8, 5, 5, 0x10, 0}, 10, 0, true, 60, -49},
        {"14 skips a whole 9", {14, 9, 1, 1, 2, 2, 0, 0, 0x10, 0}, 10, 1, true, 10, 0},
        {"14 skips a whole 13", {14, 13, 1, 1, 9, 2, 2, 0, 0, 0, 0x10, 0}, 10, 1, true, 10, 0},
        {"4 doubles", {4, 2, 0x10, 0}, 10, 1, true, 20, 0},
        {"3 restores", {4, 2, 3, 2, 0x10, 0}, 10, 1, true, 10, 0},
        {"3 with 0 is ignored", {3, 0, 0x10, 0}, 10, 1, true, 10, 0},
        {"pen up still moves", {2, 0x30, 0}, 10, 1, true, 30, 0},
        // Pushes at 0, 10, 20, 30; two more pushes are ignored.
        {"one pop", {5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 6, 0}, 10, 1, true, 30, 0},
        {"four pops", {5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 6, 6, 6, 6, 0}, 10, 1, true, 0, 0},
        {"six pops", {5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 6, 6, 6, 6, 6, 6, 0}, 10, 1, true, 0, 0},
        {"pop from empty", {0x10, 6, 0}, 10, 1, true, 10, 0},
        {"15 fails without advance", {0x10, 15, 0x10, 0}, 10, 1, false, 0, 0},
        {"end without 0", {0x10, 0x10}, 10, 1, true, 20, 0},
    };
    for (const auto& c : cases) {
        GlyphParams p = at(50, 60, c.scale);
        p.horizontal = c.horizontal;
        const Drawn d = drawDefinition(c.definition, p);
        EXPECT_EQ(d.ok, c.ok) << c.what;
        EXPECT_EQ(d.x0 - 50, c.dx) << c.what;
        EXPECT_EQ(d.y0 - 60, c.dy) << c.what;
    }
    // Command 15 keeps what was drawn before it.
    EXPECT_EQ(drawDefinition({0x10, 15, 0}, at(50, 60, 10)).surface.count(kWhite), 11u);
}

TEST(ShapeInterpreter, OctantArc) {
    // 10,(1,-043) with S = 10: clockwise through three octants from 180 degrees around the
    // point 10 pixels right of the start, ending at 45 degrees.
    const Drawn d = drawDefinition({10, 1, 0xC3, 0}, at(40, 60, 10));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.x0, 40 + 17);
    EXPECT_EQ(d.y0, 60 - 6);
    EXPECT_EQ(d.surface.pixel(50, 50), kWhite);  // the top of the circle
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (d.surface.pixel(x, y) == kWhite) {
                EXPECT_NEAR(std::hypot(x - 50, y - 60), 10.0, 1.0) << x << "," << y;
                EXPECT_LE(y, 61);
            }
    // A span of 0 is a full circle and ends where it began.
    const Drawn full = drawDefinition({10, 2, 0x00, 0}, at(40, 60, 10));
    EXPECT_EQ(full.x0, 40);
    EXPECT_EQ(full.y0, 60);
    EXPECT_EQ(full.surface.pixel(20, 40), kWhite);
    EXPECT_EQ(full.surface.pixel(20, 80), kWhite);
}

TEST(ShapeInterpreter, FractionalArc) {
    // Without offsets it is the octant arc of the same octant byte.
    const Drawn frac = drawDefinition({11, 0, 0, 0, 3, 0x23, 0}, at(60, 60, 10));
    const Drawn oct = drawDefinition({10, 3, 0x23, 0}, at(60, 60, 10));
    ASSERT_TRUE(frac.ok && oct.ok);
    EXPECT_EQ(frac.surface.pixels(), oct.surface.pixels());
    EXPECT_EQ(frac.x0, oct.x0);
    // An end offset of half an octant after one whole octant ends at 67.5 degrees.
    const Drawn end = drawDefinition({11, 0, 128, 0, 5, 0x02, 0}, at(100, 100, 10));
    EXPECT_EQ(end.x0, 100 - 30);
    EXPECT_EQ(end.y0, 100 - 45);
}

TEST(ShapeInterpreter, BulgeArcs) {
    const struct {
        int bulge;
        int onArcX, onArcY;  // a pixel the arc passes through
        bool below;          // which side of the chord it lies
    } cases[] = {{127, 30, 60, true}, {-127, 30, 40, false}};
    for (const auto& c : cases) {
        const Drawn d = drawDefinition({12, 10, 0, static_cast<std::uint8_t>(c.bulge), 0}, at(20, 50, 2));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.surface.pixel(c.onArcX, c.onArcY), kWhite) << c.bulge;
        EXPECT_EQ(d.x0, 40);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x)
                if (d.surface.pixel(x, y) == kWhite) {
                    EXPECT_TRUE(c.below ? y >= 50 : y <= 50) << c.bulge;
                }
    }
    // Bulge 0 is the chord; command 13 mixes arcs and straight moves up to (0,0).
    const Drawn chord = drawDefinition({12, 10, 0, 0, 0}, at(20, 50, 2));
    EXPECT_EQ(chord.surface.count(kWhite), 21u);
    const Drawn poly = drawDefinition({13, 10, 0, 0, 0, 5, 127, 0, 0, 0}, at(20, 50, 2));
    EXPECT_EQ(poly.x0, 40);
    EXPECT_EQ(poly.y0, 41);
    EXPECT_EQ(poly.surface.pixel(30, 50), kWhite);
}

TEST(ShapeInterpreter, ObliqueLeansUprightStrokes) {
    GlyphParams p = at(20, 50, 10);
    p.oblique = 15;
    const Drawn d = drawDefinition({0x14, 0}, p);
    EXPECT_EQ(d.surface.pixel(23, 40), kWhite);  // 10 * tan(15 degrees) = 2.68 to the right
    EXPECT_EQ(d.surface.pixel(20, 40), kBlack);
    EXPECT_EQ(d.surface.pixel(20, 50), kWhite);
}

TEST(ShapeInterpreter, SubshapesShareThePosition) {
    const SourceShape stroke{66, "s", {0x14, 0}, false};
    const Drawn direct = drawDefinition({0x14, 0x10, 0}, at(20, 50, 10));
    // The subshape also puts the pen down.
    const Drawn viaSubshape = drawDefinition({2, 8, 0, 0, 7, 66, 0x10, 0}, at(20, 50, 10), {stroke});
    ASSERT_TRUE(viaSubshape.ok);
    EXPECT_EQ(viaSubshape.surface.pixels(), direct.surface.pixels());
    EXPECT_EQ(viaSubshape.x0, direct.x0);
    EXPECT_EQ(viaSubshape.y0, direct.y0);
    // A missing subshape is skipped silently.
    const Drawn missing = drawDefinition({7, 99, 0x10, 0}, at(20, 50, 10));
    EXPECT_TRUE(missing.ok);
    EXPECT_EQ(missing.x0, 30);

    // In a Unicode font 7,0,66 and 7,66 both refer to shape 66.
    for (const Bytes& def : {Bytes{7, 0, 66, 0x10, 0}, Bytes{7, 66, 0x10, 0}}) {
        const Bytes uni = CompileUniFont("u", {1, 0, 0, 0, 2, 0}, {{65, "", def, false}, stroke});
        const Drawn d = draw(uni, 65, at(20, 50, 10));
        EXPECT_EQ(d.surface.pixels(), direct.surface.pixels());
    }
}

TEST(ShapeInterpreter, ExtendedSubshape) {
    // Primary code 0x8141 placed 2 units right; width 8 and height 8 against a font height
    // of 8 keep its size. The caller's position does not move.
    const std::vector<SourceShape> shapes{{0, "e", {8, 0, 0, 8, 0}, false},
                                          {0x8141, "", {0x14, 0}, false},
                                          {0x8142, "", {7, 0, 0x81, 0x41, 2, 0, 8, 8, 0}, false},
                                          {0x8143, "", {7, 0, 0x81, 0x41, 2, 0, 8, 0, 0}, false},
                                          {0x8144, "", {7, 0, 0x81, 0x41, 0, 0, 4, 8, 0}, false}};
    const Bytes font = CompileBigFont(shapes, {{0x81, 0xFE}});
    GlyphParams p = at(20, 60, 2);
    p.extended = true;
    p.fontHeight = 8;
    const Drawn d = draw(font, 0x8142, p);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.surface.count(kWhite), 3u);
    EXPECT_EQ(d.surface.pixel(24, 58), kWhite);
    EXPECT_EQ(d.x0, 20);
    EXPECT_EQ(d.y0, 60);
    // Height 0 would divide by zero: the reference draws nothing.
    const Drawn zero = draw(font, 0x8143, p);
    EXPECT_TRUE(zero.ok);
    EXPECT_EQ(zero.surface.count(kWhite), 0u);
    // Skipped by 14, all six bytes of the extended form are consumed.
    const Bytes skip = CompileBigFont(
        {shapes[0], shapes[1], {0x8145, "", {14, 7, 0, 0x81, 0x41, 2, 0, 8, 8, 0x10, 0}, false}}, {});
    EXPECT_EQ(draw(skip, 0x8145, p).x0, 22);
}

TEST(ShapeInterpreter, DamagedShapesFailWithoutHanging) {
    // A shape that refers to itself, a chain of shapes each drawing the next one twice, a
    // scale grown beyond any surface, a definition cut by the end of the file.
    EXPECT_FALSE(drawDefinition({7, 65, 0x10, 0}, at(20, 50, 10)).ok);
    std::vector<SourceShape> chain;
    for (int c = 66; c < 96; ++c)
        chain.push_back({static_cast<std::uint16_t>(c), "", {7, static_cast<std::uint8_t>(c + 1), 7,
                                                             static_cast<std::uint8_t>(c + 1), 0x11, 0}, false});
    EXPECT_FALSE(drawDefinition({7, 66, 0}, at(20, 50, 1), chain).ok);
    const Drawn huge = drawDefinition({4, 255, 4, 255, 4, 255, 4, 255, 4, 255, 10, 255, 0, 0x10, 0}, at(20, 50, 10));
    EXPECT_TRUE(huge.ok);
    Bytes cut = shapesFont({0x10, 9, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0});
    cut.resize(cut.size() - 4);
    EXPECT_FALSE(draw(cut, 65, at(20, 50, 10)).ok);
}

TEST(ShapeInterpreter, LookupMessagesByKind) {
    const Bytes uni = CompileUniFont("u", {1, 0, 0, 0, 2, 0}, {});
    const Bytes big = CompileBigFont({{0, "b", {1, 0, 0, 0}, false}}, {});
    EXPECT_EQ(draw(shapesFont({0}), 66, at(0, 0, 1)).message, "Cannot find code 66 .");
    EXPECT_EQ(draw(big, 66, at(0, 0, 1)).message, "Cannot find code 66.");
    EXPECT_EQ(draw(uni, 66, at(0, 0, 1)).message, "Cannot find code 66");
    const Drawn junk = draw(Bytes(40, 'x'), 66, at(0, 0, 1));
    EXPECT_FALSE(junk.ok);
    EXPECT_EQ(junk.message, "");
    // Shape 0 is not drawn and does not move the origin.
    const Drawn info = draw(shapesFont({0}), 0, at(5, 5, 1));
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.x0, 5);
}
