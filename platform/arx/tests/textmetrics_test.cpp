// Text extents from a style's shape fonts: each glyph's own advance over the font's height,
// big-font characters by their GBK codes, the fixed advances for what no font holds.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ShpCompiler.h"
#include "arx/AcEd.h"
#include "arx/AcTextMetrics.h"
#include "arx_test_support.h"

namespace {

using namespace glyphscope::testfonts;

TEST(TextMetrics, ShapeFontsGiveExactExtents) {
    // The sample font (height 10) advances H 8, O 12, L 8, D 7 and the space 6 units; its big
    // font advances 中 10 units.
    WriteTempFile("sample.shx", SampleFont());
    WriteTempFile("samplebig.shx", SampleBigFont());
    setenv("ACAD_PATH", TempDir().c_str(), 1);
    arxtext::clearFontCache();

    struct Case {
        const char* text;
        double units;  // advance in font heights × 10
    } cases[] = {
        {"HOLD", 8 + 12 + 8 + 7},
        {"L L", 8 + 6 + 8},
        {"HO中", 8 + 12 + 10},
        {"Z", 10 * arxtext::kNarrowAdvance},       // not in the font
        {"中文", 10 + 10 * arxtext::kWideAdvance},  // 文 not in the big font
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(arxtext::advance(c.text, "sample", "samplebig.shx"), c.units / 10) << c.text;
    EXPECT_DOUBLE_EQ(arxtext::advance("HOLD", "nosuchfont", ""), 4 * arxtext::kNarrowAdvance);

    // A text of a style with these fonts: height 5, width factor 0.8.
    AcDbDatabase db;
    AcDbObjectId styleId = addTextStyle(db, "样例", "sample", "samplebig");
    ASSERT_FALSE(styleId.isNull());
    auto* t = new AcDbText({0, 0, 0}, "HO中", styleId, 5);
    t->setWidthFactor(0.8);
    AcGePoint3d lo, hi;
    t->textBox(lo, hi);
    EXPECT_DOUBLE_EQ(hi.x, 3.0 * 5 * 0.8);
    EXPECT_DOUBLE_EQ(hi.y, 5);
    delete t;

    // acedTextBox takes the style by name (group 7).
    ArxEditor::instance().setDatabase(&db);
    resbuf* args = acutBuildList(1, "HOLD", 40, 2.0, 7, "样例", RTNONE);
    ads_point a, b;
    ASSERT_EQ(acedTextBox(args, a, b), RTNORM);
    EXPECT_DOUBLE_EQ(b[0], 3.5 * 2);
    acutRelRb(args);
    ArxEditor::instance().setDatabase(nullptr);
    unsetenv("ACAD_PATH");
    arxtext::clearFontCache();
}

}  // namespace
