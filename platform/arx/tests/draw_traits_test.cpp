// Colours and line types as drawn: by layer, by block, layer 0 inside blocks, line-type scales,
// layers that hide what is drawn on them also inside blocks, and dashes on paper.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "arx/AcGiTraits.h"
#include "arx/AcPlot.h"
#include "arx_test_support.h"

namespace {

AcDbLine* line(const char* layer, int color, const char* linetype = "ByLayer", double y = 0) {
    auto* l = new AcDbLine({0, y, 0}, {10, y, 0});
    l->setLayer(layer);
    l->setColorIndex((Adesk::Int16)color);
    l->setLinetype(linetype);
    return l;
}

// What drawing the entity draws, each polyline's colour and pattern.
std::vector<RecordingPrimitives::Call> drawn(AcDbDatabase& db, const AcDbObjectId& id, bool plotting = false) {
    RecordingPrimitives rec;
    ArxDrawScope scope = arxDrawingScope(&db, plotting);
    ArxDrawScopeUse use(scope);
    auto* e = AcDbEntity::cast(db.peek(id.handle()));
    if (e && arxShows(*e)) arxDrawEntity(rec, *e);
    return rec.calls;
}

std::vector<int> colors(const std::vector<RecordingPrimitives::Call>& calls) {
    std::vector<int> c;
    for (const auto& x : calls) c.push_back(x.color);
    return c;
}

class Traits : public ::testing::Test {
protected:
    void SetUp() override {
        addLinetype(db, "DASHED", {0.5, -0.25});
        addLinetype(db, "CENTER", {1.25, -0.25, 0.25, -0.25});
        addLayer(db, "RED", 1, "DASHED");
        addLayer(db, "GREEN", 3);
        // In the block: by layer and by block on layer 0, by layer and blue on GREEN.
        block = addBlock(db, "B",
                         {line("0", 256), line("0", 0, "ByBlock", 1), line("GREEN", 256, "ByLayer", 2),
                          line("GREEN", 5, "CENTER", 3)});
    }
    AcDbObjectId insert(const AcDbObjectId& blk, const char* layer, int color, const char* linetype = "ByLayer",
                        double scale = 1) {
        auto* r = new AcDbBlockReference({0, 0, 0}, blk);
        r->setLayer(layer);
        r->setColorIndex((Adesk::Int16)color);
        r->setLinetype(linetype);
        r->setScaleFactors(AcGeScale3d(scale, scale, scale));
        return addToModelSpace(db, r);
    }
    AcDbDatabase db;
    AcDbObjectId block;
};

TEST_F(Traits, BlockContentsTakeTheReferencesLayerAndColourWhereTheFileSaysSo) {
    struct Case {
        const char* layer;
        int color;
        std::vector<int> want;  // layer 0 by layer, layer 0 by block, GREEN by layer, blue
    } cases[] = {
        {"RED", 256, {1, 1, 3, 5}},   // by block: the reference's colour as drawn, its layer's
        {"RED", 6, {1, 6, 3, 5}},     // layer 0 still takes the reference's layer
        {"GREEN", 0, {3, 7, 3, 5}},   // a reference by block at the top is drawn white
        {"0", 256, {7, 7, 3, 5}},
    };
    for (const auto& c : cases) EXPECT_EQ(colors(drawn(db, insert(block, c.layer, c.color))), c.want) << c.layer << " " << c.color;

    // Nested: the inner reference on layer 0 by block takes the outer one's layer and colour.
    auto* inner = new AcDbBlockReference({0, 0, 0}, block);
    inner->setColorIndex(0);
    AcDbObjectId outerBlock = addBlock(db, "OUTER", {inner});
    EXPECT_EQ(colors(drawn(db, insert(outerBlock, "RED", 4))), (std::vector<int>{1, 4, 3, 5}));
    // A true colour stays itself.
    auto* rgb = line("GREEN", 256);
    AcCmColor c;
    c.setRGB(0x12, 0x34, 0x56);
    rgb->setColor(c);
    EXPECT_EQ(colors(drawn(db, addToModelSpace(db, rgb))), (std::vector<int>{arxTrueColorCode(0x123456)}));
}

// A circle in a block placed twice as wide as high shows as the ellipse, in its layer's colour,
// and exploding the reference gives that ellipse.
TEST_F(Traits, ACircleInAStretchedBlockShowsAsItsEllipse) {
    auto* c = new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 5);
    c->setLayer("GREEN");
    AcDbObjectId ring = addBlock(db, "RING", {c});
    auto* r = new AcDbBlockReference({100, 50, 0}, ring);
    r->setScaleFactors(AcGeScale3d(2, 1, 1));
    AcDbObjectId id = addToModelSpace(db, r);
    const auto calls = drawn(db, id);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].color, 3);
    ASSERT_GT(calls[0].points.size(), 16u);
    double widest = 0;
    for (const auto& p : calls[0].points) {
        // (x/10)^2 + (y/5)^2 = 1 about the insertion point
        EXPECT_NEAR(std::hypot((p.x - 100) / 10, (p.y - 50) / 5), 1, 1e-6) << p.x << "," << p.y;
        widest = std::max(widest, std::fabs(p.x - 100));
    }
    EXPECT_NEAR(widest, 10, 0.05);

    AcDbVoidPtrArray parts;
    auto* ref = AcDbBlockReference::cast(db.peek(id.handle()));
    ASSERT_EQ(ref->explode(parts), Acad::eOk);
    ASSERT_EQ(parts.size(), 1u);
    std::unique_ptr<AcDbEntity> part(static_cast<AcDbEntity*>(parts[0]));
    auto* e = AcDbEllipse::cast(part.get());
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->majorAxis().length(), 10, 1e-9);
    EXPECT_NEAR(e->radiusRatio(), 0.5, 1e-9);
    EXPECT_STREQ(e->layer(), "GREEN");
}

// A polyline with an arc and a hatch with its pattern, in a block placed twice as wide as high:
// the polyline shows as its line and the half ellipse its arc becomes, the hatch's arc as
// chords and its 45 degree lines at the angle the stretch gives them, their spacing stretched.
TEST_F(Traits, PolylineArcsAndHatchesInAStretchedBlockShowStretched) {
    auto* pl = new AcDbPolyline;
    pl->addVertexAt(0, {0, 0}, 1);  // a half circle of radius 5 to (10, 0), below the chord
    pl->addVertexAt(1, {10, 0});
    pl->addVertexAt(2, {10, 10});
    auto* h = new AcDbHatch;
    h->setPattern(AcDbHatch::kPreDefined, "ANSI31");
    // Its lines as a file gives them, whether the program folder's pattern file is found or not.
    h->setPatternLines({{acge::kPi / 4, {0, 0}, {-2, 2}, {}}});
    h->appendLoop(1, {{0, 20}, {10, 20}, {10, 30}, {0, 30}}, {0, 0.5, 0, 0});
    AcDbObjectId blk = addBlock(db, "PH", {pl, h});
    auto* r = new AcDbBlockReference({0, 0, 0}, blk);
    r->setScaleFactors(AcGeScale3d(2, 1, 1));
    AcDbObjectId id = addToModelSpace(db, r);

    AcDbVoidPtrArray parts;
    ASSERT_EQ(AcDbBlockReference::cast(db.peek(id.handle()))->explode(parts), Acad::eOk);
    std::vector<std::unique_ptr<AcDbEntity>> own;
    for (void* p : parts) own.emplace_back(static_cast<AcDbEntity*>(p));
    ASSERT_EQ(own.size(), 3u);  // the polyline's arc and line, the hatch
    auto* half = AcDbEllipse::cast(own[0].get());
    ASSERT_NE(half, nullptr);
    AcGePoint3d bottom;
    half->getPointAtParam((half->startParam() + half->endParam()) / 2, bottom);
    EXPECT_NEAR(bottom.x, 10, 1e-9);  // the centre (5, 0) stretched to (10, 0), 5 below it
    EXPECT_NEAR(bottom.y, -5, 1e-9);
    ASSERT_NE(AcDbLine::cast(own[1].get()), nullptr);
    EXPECT_NEAR(AcDbLine::cast(own[1].get())->endPoint().x, 20, 1e-9);

    auto* hatch = AcDbHatch::cast(own[2].get());
    ASSERT_NE(hatch, nullptr);
    int type = 0;
    AcGePoint2dArray v;
    AcGeDoubleArray b;
    ASSERT_EQ(hatch->getLoopAt(0, type, v, b), Acad::eOk);
    EXPECT_GT(v.size(), 20u);
    for (double x : b) EXPECT_EQ(x, 0);
    // The arc from (10, 20) to (10, 30), bulge 0.5, stands 0.5 x 5 = 2.5 out to x = 12.5: 25 stretched.
    double right = 0;
    for (const auto& p : v) right = std::max(right, p.x);
    EXPECT_NEAR(right, 25, 0.01);
    const auto& lines = hatch->patternLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].angle, std::atan2(1.0, 2.0), 1e-9);  // (cos 45, sin 45) to (2 cos 45, sin 45)
    EXPECT_FALSE(drawn(db, id).empty());
}

// What cannot stand where a stretched block puts it (a shape) keeps the reference from being
// exploded away: the explode gives nothing and says so.
TEST_F(Traits, AStretchedBlockWithAShapeDoesNotExplode) {
    AcDbObjectId blk = addBlock(db, "SH", {new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 5),
                                           new AcDbShape({0, 0, 0}, 2, "BOX")});
    auto* r = new AcDbBlockReference({0, 0, 0}, blk);
    r->setScaleFactors(AcGeScale3d(2, 1, 1));
    AcDbObjectId id = addToModelSpace(db, r);
    AcDbVoidPtrArray parts;
    EXPECT_EQ(AcDbBlockReference::cast(db.peek(id.handle()))->explode(parts), Acad::eNotApplicable);
    EXPECT_TRUE(parts.empty());
    // Placed as drawn, it explodes whole.
    r = AcDbBlockReference::cast(db.peek(id.handle()));
    ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForWrite), Acad::eOk);
    r->setScaleFactors(AcGeScale3d(2, 2, 2));
    r->close();
    ASSERT_EQ(r->explode(parts), Acad::eOk);
    EXPECT_EQ(parts.size(), 2u);
    for (void* p : parts) delete static_cast<AcDbEntity*>(p);
}

TEST_F(Traits, LineTypesResolveAndScaleWithLtscaleTheEntityAndTheBlock) {
    db.setLtscale(2);
    // Inserted at scale 10, line type by block DASHED: layer 0 by layer takes RED's DASHED,
    // the one by block the reference's; both scaled 2 × 10; CENTER at its own scale 3 too.
    AcDbObjectId r = insert(block, "RED", 256, "DASHED", 10);
    AcDbEntity* blue = nullptr;
    AcDbBlockTableRecord* b = nullptr;
    ASSERT_EQ(acdbOpenObject(b, block, AcDb::kForRead), Acad::eOk);
    AcDbObjectId blueId = b->entityIds()[3];
    b->close();
    ASSERT_EQ(acdbOpenObject(blue, blueId, AcDb::kForWrite), Acad::eOk);
    blue->setLinetypeScale(3);
    blue->close();
    auto calls = drawn(db, r);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].pattern, (std::vector<double>{10, -5}));
    EXPECT_EQ(calls[1].pattern, (std::vector<double>{10, -5}));
    EXPECT_TRUE(calls[2].pattern.empty());  // GREEN is continuous
    EXPECT_EQ(calls[3].pattern, (std::vector<double>{75, -15, 15, -15}));

    // At the top, by block is continuous; a line's own scale multiplies LTSCALE.
    auto* own = line("GREEN", 256, "DASHED");
    own->setLinetypeScale(0.5);
    EXPECT_EQ(drawn(db, addToModelSpace(db, own))[0].pattern, (std::vector<double>{0.5, -0.25}));
    EXPECT_TRUE(drawn(db, addToModelSpace(db, line("GREEN", 256, "ByBlock")))[0].pattern.empty());

    // New entities take CELTSCALE, as the drawing's header holds it.
    db.headerValues()["$CELTSCALE"] = "0.25";
    AcDbLine fresh;
    fresh.setDatabaseDefaults(&db);
    EXPECT_DOUBLE_EQ(fresh.linetypeScale(), 0.25);
}

TEST_F(Traits, LayersHideWhatIsDrawnOnThemInsideBlocksToo) {
    AcDbLayerTableRecord* green = nullptr;
    AcDbObjectId gid;
    auto* t = AcDbSymbolTable::cast(db.peek(db.layerTableId().handle()));
    ASSERT_EQ(t->getAt("GREEN", gid), Acad::eOk);
    ASSERT_EQ(acdbOpenObject(green, gid, AcDb::kForWrite), Acad::eOk);
    green->setIsFrozen(true);
    green->close();
    EXPECT_EQ(colors(drawn(db, insert(block, "RED", 256))), (std::vector<int>{1, 1}));
    // Layer 0 contents of a reference on a layer that does not plot leave the plot with it.
    ASSERT_EQ(acdbOpenObject(green, gid, AcDb::kForWrite), Acad::eOk);
    green->setIsFrozen(false);
    green->setIsPlottable(false);
    green->close();
    AcDbObjectId onGreen = insert(block, "GREEN", 256);
    EXPECT_EQ(drawn(db, onGreen, false).size(), 4u);
    EXPECT_TRUE(drawn(db, onGreen, true).empty());
}

TEST_F(Traits, MtextAndItsLayerColour) {
    auto* m = new AcDbMText;
    m->setContents("A\\PB");
    m->setLayer("GREEN");
    auto calls = drawn(db, addToModelSpace(db, m));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(colors(calls), (std::vector<int>{3, 3}));
}

// On paper a dashed line shows its dashes and gaps at their length in the plot's scale.
TEST_F(Traits, DashesShowOnPaper) {
    namespace fs = std::filesystem;
    addToModelSpace(db, line("RED", 256, "ByLayer", 0.0125));  // the middle of pixel row 199
    addToModelSpace(db, new AcDbLine({0, -5, 0}, {0, 5, 0}));  // the extents: 10 × 10
    ArxPlotSettings s;
    s.widthPx = s.heightPx = 400;  // 40 pixels a unit: dashes 20, gaps 10
    s.margin = 0;
    fs::path png = fs::temp_directory_path() / ("arx_traits_" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(arxPlotPng(&db, png.string(), s), Acad::eOk);
    cairo_surface_t* img = cairo_image_surface_create_from_png(png.c_str());
    cairo_surface_flush(img);
    const unsigned char* row = cairo_image_surface_get_data(img) + 199 * cairo_image_surface_get_stride(img);
    auto red = [&](int x) { return (reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF) == 0xFF0000u; };
    EXPECT_TRUE(red(5));
    EXPECT_TRUE(red(15));
    EXPECT_FALSE(red(25));
    EXPECT_TRUE(red(35));
    EXPECT_FALSE(red(55));
    cairo_surface_destroy(img);
    fs::remove(png);
}

}  // namespace
