/*
 * Tests the reading side of compiled SHX fonts: telling the kind from the header, reading height
 * and width, finding a shape's data by its code, and parsing hexadecimal codes. The fonts are
 * built in memory by the test compiler and wrapped in an ShxFile; some are cut or overwritten at
 * fixed byte positions first, so these tests depend on the exact file layout. The usual lookup
 * calls SeekPastHeader, then FindShape, then seeks to the returned offset and reads the name. The
 * file object carries one read position, so the order of these calls matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ShpCompiler.h"
#include "glyphscope/ShxReader.h"

using namespace glyphscope;
using namespace glyphscope::testfonts;

namespace {

ShxFile fontOf(const std::vector<std::uint8_t>& bytes) { return ShxFile(bytes); }

SourceShape shape(std::uint16_t code, std::string name, std::vector<std::uint8_t> bytes) {
    return SourceShape{code, std::move(name), std::move(bytes), false};
}

}  // namespace

TEST(ShxReader, RecognisesKindsByHeader) {
    const struct {
        const char* header;
        ShxKind kind;
    } cases[] = {
        {"AutoCAD-86 shapes 1.1\r\n\x1A", ShxKind::Shapes},
        {"AutoCAD-86 shapes 1.0\r\n\x1A", ShxKind::Shapes},
        {"AutoCAD-86 bigfont 1.0\r\n\x1A", ShxKind::BigFont},
        {"AutoCAD-86 bigfont 2.5\r\n\x1A", ShxKind::BigFont},
        {"AutoCAD-86 unifont 1.0\r\n\x1A", ShxKind::UniFont},
        {"AutoCAD-86 unifont 2.0\r\n\x1A", ShxKind::Unknown},
        {"AutoCAD-86 shapes 2.0\r\n\x1A", ShxKind::Unknown},
        {"AutoCAD-86 shap", ShxKind::Unknown},
        {"", ShxKind::Unknown},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.header);
        // strlen leaves out the closing zero of the literal, so the cut header is tested as 15
        // bytes and the empty one as 0.
        EXPECT_EQ(RecogniseShxKind(bytes, std::strlen(c.header)), c.kind) << c.header;
    }
}

TEST(ShxReader, ReadsFontInformationOfEachKind) {
    ShxFile shapes = fontOf(CompileShp(kShapesSource));
    ShxFile big = fontOf(CompileShp(kBigFontSource));
    ShxFile uni = fontOf(CompileShp(kUniFontSource));
    const auto a = ReadShxFontInfo(shapes);
    const auto b = ReadShxFontInfo(big);
    const auto c = ReadShxFontInfo(uni);
    // The three results are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->height, 6u);
    // This font information has no width of its own, so the width repeats the height; the extended
    // big font below states 10 beside its height of 8.
    EXPECT_EQ(a->width, 6u);
    EXPECT_FALSE(a->extended);
    EXPECT_EQ(b->height, 8u);
    EXPECT_EQ(b->width, 10u);
    EXPECT_TRUE(b->extended);
    EXPECT_EQ(c->height, 12u);
    EXPECT_EQ(c->width, 12u);
}

TEST(ShxReader, ShapesVersionOneZeroReadsLikeOneOne) {
    const std::vector<SourceShape> shapes{shape(0, "v", {9, 2, 0, 0}), shape(65, "", {0x14, 0})};
    ShxFile file = fontOf(CompileShapes(shapes, '0'));
    const auto info = ReadShxFontInfo(file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->height, 9u);
    // The font information was read through the same file object, so the position is set behind
    // the header again before the lookup.
    ASSERT_TRUE(SeekPastHeader(file, ShxKind::Shapes));
    EXPECT_TRUE(FindShape(file, ShxKind::Shapes, 65, LookupUse::Direct));
}

TEST(ShxReader, BigFontInformationByDataLength) {
    // Shape 0 with a one-letter name: data length 7 leaves five bytes (extended, the width is
    // the fourth), 6 leaves four (plain, width = height), 4 leaves two (rejected).
    const struct {
        std::vector<std::uint8_t> bytes;
        bool valid;
        unsigned height, width;
        bool extended;
    } cases[] = {
        {{7, 2, 0, 11, 0}, true, 7, 11, true},
        {{7, 2, 0, 0}, true, 7, 7, false},
        {{7, 2}, false, 0, 0, false},
        {{0, 2, 0, 0}, true, 8, 8, false},
        {{0, 2, 0, 5, 0}, true, 8, 5, true},
    };
    for (const auto& c : cases) {
        ShxFile file = fontOf(CompileBigFont({shape(0, "n", c.bytes), shape(0x8141, "", {0x14, 0})}, {}));
        const auto info = ReadShxFontInfo(file);
        ASSERT_EQ(info.has_value(), c.valid) << c.bytes.size();
        // A rejected case has no value, and dereferencing the empty optional below would be
        // undefined.
        if (!info) continue;
        EXPECT_EQ(info->height, c.height);
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->extended, c.extended);
    }
}

TEST(ShxReader, FontInformationMissingOrDamaged) {
    // A shapes file whose first entry is not shape 0 has no font information.
    ShxFile noInfo = fontOf(CompileShapes({shape(65, "A", {0x14, 0}), shape(0, "i", {6, 2, 0, 0})}));
    EXPECT_FALSE(ReadShxFontInfo(noInfo));
    // A zero above byte gives 8 by 8.
    ShxFile zero = fontOf(CompileShapes({shape(0, "i", {0, 2, 0, 0})}));
    const auto info = ReadShxFontInfo(zero);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->height, 8u);
    EXPECT_EQ(info->width, 8u);
    // A name without its zero byte inside the block, a cut file, a Unicode block too short.
    auto unterminated = CompileShapes({shape(0, "i", {6, 2, 0, 0})});
    // The index starts at byte 30 and its single entry takes four bytes, so the data of shape 0
    // starts at 34. Filling from there to the end removes the zero after the name and leaves no
    // later zero that could end it instead.
    std::fill(unterminated.begin() + 34, unterminated.end(), 'x');
    ShxFile u = fontOf(unterminated);
    EXPECT_FALSE(ReadShxFontInfo(u));
    auto cut = CompileShp(kUniFontSource);
    // The length field of the first record occupies bytes 29 and 30, so a file of 30 bytes keeps
    // only half of it.
    cut.resize(30);
    ShxFile c = fontOf(cut);
    EXPECT_FALSE(ReadShxFontInfo(c));
    // The empty name still stores its zero byte, so the length is 7 until the next line lowers it.
    auto shortInfo = CompileUniFont("", {1, 2, 3, 4, 5, 6}, {});
    shortInfo[29] = 5;  // information length below the six bytes it must hold
    ShxFile s = fontOf(shortInfo);
    EXPECT_FALSE(ReadShxFontInfo(s));
}

TEST(ShxReader, FindsShapesByCode) {
    // Shapes: the first of two entries with the same code, offset computed from the lengths.
    ShxFile shapes = fontOf(CompileShapes({shape(0, "i", {6, 2, 0, 0}), shape(65, "first", {0x14, 0}),
                                           shape(65, "second", {0x24, 0})}));
    ASSERT_TRUE(SeekPastHeader(shapes, ShxKind::Shapes));
    auto e = FindShape(shapes, ShxKind::Shapes, 65, LookupUse::Direct);
    ASSERT_TRUE(e);
    // The length includes the name: five letters, a zero byte and the two definition bytes.
    EXPECT_EQ(e->length, 8u);
    // 30 bytes stand before the index, three entries take four bytes each, and shape 0 takes six
    // ("i", its zero byte, four data bytes), which gives 48.
    EXPECT_EQ(e->offset, 30 + 3 * 4 + 6);
    ASSERT_TRUE(shapes.seek(e->offset));
    EXPECT_EQ(shapes.readName(e->length), "first");
    EXPECT_FALSE(FindShape(shapes, ShxKind::Shapes, 66, LookupUse::Subshape));

    // Big font: an empty slot with the code is never found, a later non-empty one is.
    SourceShape empty = shape(65, "", {});
    empty.emptySlot = true;
    ShxFile big = fontOf(CompileBigFont({shape(0, "i", {6, 2, 0, 0}), empty, shape(65, "real", {0x14, 0})}, {{129, 254}}));
    for (LookupUse use : {LookupUse::Direct, LookupUse::Subshape}) {
        // The previous pass left the file at the shape's data, so each lookup starts again behind
        // the header.
        ASSERT_TRUE(SeekPastHeader(big, ShxKind::BigFont));
        e = FindShape(big, ShxKind::BigFont, 65, use);
        ASSERT_TRUE(e);
        ASSERT_TRUE(big.seek(e->offset));
        EXPECT_EQ(big.readName(e->length), "real");
    }

    // Unicode: a direct lookup of code 0 finds the font information, a subshape lookup does not.
    ShxFile uni = fontOf(CompileShp(kUniFontSource));
    ASSERT_TRUE(SeekPastHeader(uni, ShxKind::UniFont));
    e = FindShape(uni, ShxKind::UniFont, 0, LookupUse::Direct);
    ASSERT_TRUE(e);
    // The header text takes 25 bytes; the record count, the code and the length take two each, so
    // the first record's data begins at 31.
    EXPECT_EQ(e->offset, 31);
    // The three letters of the name, its zero byte and six information bytes.
    EXPECT_EQ(e->length, 10u);
    EXPECT_FALSE(FindShape(uni, ShxKind::UniFont, 0, LookupUse::Subshape));
    for (LookupUse use : {LookupUse::Direct, LookupUse::Subshape}) {
        ASSERT_TRUE(SeekPastHeader(uni, ShxKind::UniFont));
        e = FindShape(uni, ShxKind::UniFont, 20013, use);
        ASSERT_TRUE(e);
        ASSERT_TRUE(uni.seek(e->offset));
        EXPECT_EQ(uni.readName(e->length), "zhong");
    }
}

TEST(ShxReader, ShortIndexEndsTheWalk) {
    for (const char* source : {kShapesSource, kBigFontSource, kUniFontSource}) {
        auto bytes = CompileShp(source);
        const ShxKind kind = RecogniseShxKind(bytes.data(), bytes.size());
        // For the shapes font 27 and 29 end before the index at byte 30, and 33 leaves three bytes
        // of a four-byte entry. In the big font all three end before the index at 35. In the
        // Unicode font they end after the record count, after the first code, and inside the first
        // record's data.
        for (std::size_t cut : {std::size_t{27}, std::size_t{29}, std::size_t{33}}) {
            ShxFile file(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
            ASSERT_TRUE(SeekPastHeader(file, kind));
            EXPECT_FALSE(FindShape(file, kind, 0x4E2D, LookupUse::Direct));
            EXPECT_FALSE(ReadShxFontInfo(file));
        }
    }
}

TEST(ShxReader, ParsesHexCodes) {
    EXPECT_EQ(ParseHexCode("41"), 0x41u);
    EXPECT_EQ(ParseHexCode("a1A1"), 0xA1A1u);
    EXPECT_EQ(ParseHexCode(" 0x8141"), 0x8141u);
    // Parsing stops at the first character that is not a hex digit, as long as one digit was read.
    EXPECT_EQ(ParseHexCode("12zz"), 0x12u);
    EXPECT_FALSE(ParseHexCode(""));
    EXPECT_FALSE(ParseHexCode("zz"));
    // Nine digits starting with 1 need 33 bits; the answer is no value, not a shortened number.
    EXPECT_FALSE(ParseHexCode("123456789"));
}
