// Texts turned into outlines: closed polylines that turn, stretch and grow with the text, and
// blocks that show (and measure) only their visible entities.
#include <gtest/gtest.h>

#include <cmath>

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
    // On the baseline and about a cap height high, for any sans-serif face.
    EXPECT_NEAR(lo, 0, 0.2);
    EXPECT_GT(hi, 6);
    EXPECT_LT(hi, 8.5);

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
