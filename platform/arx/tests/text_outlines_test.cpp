// Texts turned into outlines: closed polylines that turn, stretch and grow with the text, and
// blocks that show (and measure) only their visible entities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ShpCompiler.h"
#include "arx/AcEd.h"
#include "arx/AcTextMetrics.h"
#include "arx/AcTextOutlines.h"
#include "arx_test_support.h"

namespace {

std::vector<std::vector<AcGePoint3d>> outlines(const AcDbEntity& e, bool& allClosed) {
    AcDbVoidPtrArray parts;
    EXPECT_EQ(arxTextOutlines(&e, parts), Acad::eOk);
    std::vector<std::vector<AcGePoint3d>> out;
    allClosed = true;
    for (void* p : parts) {
        auto* pl = AcDbPolyline::cast(static_cast<AcDbEntity*>(p));
        EXPECT_NE(pl, nullptr);
        if (!pl) continue;
        allClosed = allClosed && pl->isClosed();
        std::vector<AcGePoint3d> pts;
        for (unsigned i = 0; i < pl->numVerts(); ++i) {
            AcGePoint3d q;
            pl->getPointAt(i, q);
            pts.push_back(q);
        }
        out.push_back(pts);
        delete pl;
    }
    return out;
}

TEST(TextOutlines, GlyphContoursFollowTheTextsPlaceTurnHeightAndWidth) {
    AcDbText plain({0, 0, 0}, "H8", AcDbObjectId(), 10);
    plain.setColorIndex(1);
    bool closed = false;
    auto base = outlines(plain, closed);
    EXPECT_TRUE(closed);
    ASSERT_GE(base.size(), 3u);  // H, and the 8 with its two holes
    double lo = 1e9, hi = -1e9;
    for (const auto& c : base)
        for (const auto& p : c) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // On the baseline and as high as the text, its height being the capitals' (the round top of
    // the 8 a little above), for any sans-serif face.
    EXPECT_NEAR(lo, 0, 0.2);
    EXPECT_NEAR(hi, 10, 0.4);

    AcDbVoidPtrArray parts;
    arxTextOutlines(&plain, parts);
    EXPECT_EQ(static_cast<AcDbEntity*>(parts.front())->colorIndex(), 1);
    for (void* p : parts) delete static_cast<AcDbEntity*>(p);

    // At (100,50), a quarter turned, twice as high and half as wide again: each vertex is the
    // plain one scaled by (1.5 × 2, 2), turned, moved.
    AcDbText moved({100, 50, 0}, "H8", AcDbObjectId(), 20, M_PI / 2);
    moved.setWidthFactor(1.5);
    auto got = outlines(moved, closed);
    ASSERT_EQ(got.size(), base.size());
    for (size_t i = 0; i < base.size(); ++i) {
        ASSERT_EQ(got[i].size(), base[i].size()) << i;
        for (size_t j = 0; j < base[i].size(); ++j) {
            double u = base[i][j].x * 3, v = base[i][j].y * 2;
            EXPECT_NEAR(got[i][j].x, 100 - v, 1e-6);
            EXPECT_NEAR(got[i][j].y, 50 + u, 1e-6);
        }
    }
    AcDbText empty({0, 0, 0}, "", AcDbObjectId(), 10);
    EXPECT_TRUE(outlines(empty, closed).empty());
}

TEST(TextOutlines, AStyleWithShapeFontsGivesTheFontsStrokes) {
    using namespace glyphscope::testfonts;
    WriteTempFile("sample.shx", SampleFont());
    WriteTempFile("samplebig.shx", SampleBigFont());
    setenv("ACAD_PATH", TempDir().c_str(), 1);
    arxtext::clearFontCache();
    AcDbDatabase db;
    AcDbObjectId style = addTextStyle(db, "样例", "sample", "samplebig");
    ASSERT_FALSE(style.isNull());

    // The sample font (height 10) draws L as (0,10)→(0,0)→(6,0) and advances 8; Z is not in it
    // and advances 2/3 of the height. At (10,20), height 5, width factor 2: the first L runs
    // (10,25)→(10,20)→(16,20), the second starts 8 × 5/10 × 2 = 8 further, after the Z
    // another 2/3 × 5 × 2.
    auto* t = new AcDbText({10, 20, 0}, "LLZL", style, 5);
    t->setWidthFactor(2);
    addToModelSpace(db, t);
    acdbOpenObject(t, t->objectId(), AcDb::kForRead);
    bool closed = true;
    auto got = outlines(*t, closed);
    t->close();
    EXPECT_FALSE(closed);  // pen strokes, not contours
    double third = 16 + 5.0 * 2 * 2 / 3;
    std::vector<std::vector<AcGePoint3d>> want = {{{10, 25, 0}, {10, 20, 0}, {16, 20, 0}},
                                                  {{18, 25, 0}, {18, 20, 0}, {24, 20, 0}},
                                                  {{third + 10, 25, 0}, {third + 10, 20, 0}, {third + 16, 20, 0}}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << i;
        for (size_t j = 0; j < want[i].size(); ++j) {
            EXPECT_NEAR(got[i][j].x, want[i][j].x, 1e-3) << i << "," << j;
            EXPECT_NEAR(got[i][j].y, want[i][j].y, 1e-3) << i << "," << j;
        }
    }
    // 中 comes from the big font.
    AcDbText chinese({0, 0, 0}, "中", style, 10);
    EXPECT_FALSE(outlines(chinese, closed).empty());
    unsetenv("ACAD_PATH");
    arxtext::clearFontCache();
}

TEST(TextOutlines, AnInvisibleEntityOfABlockShowsAndMeasuresNowhere) {
    AcDbDatabase db;
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db.getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbBlockTableRecord;
    rec->setName("B");
    AcDbObjectId block;
    ASSERT_EQ(table->add(block, rec), Acad::eOk);
    table->close();
    auto* line = new AcDbLine({0, 0, 0}, {10, 0, 0});
    auto* hidden = new AcDbText({0, 50, 0}, "隐藏", AcDbObjectId(), 5);
    hidden->setVisibility(AcDb::kInvisible);
    for (AcDbEntity* e : {static_cast<AcDbEntity*>(line), static_cast<AcDbEntity*>(hidden)}) {
        rec->appendAcDbEntity(e);
        e->close();
    }
    rec->close();
    AcDbBlockReference ref({0, 0, 0}, block);
    AcDbExtents x;
    ASSERT_EQ(ref.getGeomExtents(x), Acad::eOk);
    EXPECT_DOUBLE_EQ(x.maxPoint().y, 0);
    bool closed = true;
    auto shown = outlines(ref, closed);
    ASSERT_EQ(shown.size(), 1u);  // the line only, as an open polyline
    EXPECT_FALSE(closed);
    // Exploding still gives the invisible text: it is part of the block.
    AcDbVoidPtrArray parts;
    ref.explode(parts);
    EXPECT_EQ(parts.size(), 2u);
    for (void* p : parts) delete static_cast<AcDbEntity*>(p);
}

}  // namespace
