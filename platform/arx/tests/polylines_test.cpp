// The older 2-D and 3-D polylines, multilines and shapes: their geometry, and drawing files.
#include <gtest/gtest.h>

#include <cmath>

#include "arx/AcDbDxf.h"
#include "arx_test_support.h"

namespace {

// Gathers the entities of one class in the order of model space, or none if it cannot be opened.
// The pointers still belong to the database and are good only as long as it lives.
template <class T>
std::vector<T*> entitiesOf(AcDbDatabase& db) {
    std::vector<T*> v;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return v;
    for (const auto& id : ms->entityIds())
        if (auto* e = T::cast(db.peek(id.handle()))) v.push_back(e);
    ms->close();
    return v;
}

// Builds each entity and checks its geometry by hand-worked numbers, then writes the drawing to
// DXF text and reads it into a second database, where the same values must come back.
TEST(Polylines, OlderPolylinesMultilinesAndShapesAndTheirFiles) {
    AcDbDatabase db;
    // A slot: two straight sides and two half circles of radius 5.
    std::vector<double> bulges{0, 1, 0, 1};
    // A bulge belongs to the side that leaves its vertex, and 1 means a half circle. Sides 1 and
    // 3, the second one closing the outline, are therefore the round ends.
    auto* p2 = new AcDb2dPolyline(AcDb::k2dSimplePoly, {{0, 0, 0}, {40, 0, 0}, {40, 10, 0}, {0, 10, 0}}, 2.5, true, &bulges);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(p2->explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_TRUE(AcDbArc::cast(static_cast<AcDbEntity*>(pieces[1])));
    // The exploded pieces belong to the caller.
    for (void* p : pieces) delete static_cast<AcDbEntity*>(p);
    double length = 0, end;
    ASSERT_EQ(p2->getEndParam(end), Acad::eOk);
    ASSERT_EQ(p2->getDistAtParam(end, length), Acad::eOk);
    // Two sides of 40 and two half circles of radius 5: 80 + 2·π·5.
    EXPECT_NEAR(length, 80 + 10 * acge::kPi, 1e-9);
    // From here on the database owns the polyline, so the test does not delete it.
    addToModelSpace(db, p2);

    auto* p3 = new AcDb3dPolyline(AcDb::k3dSimplePoly, {{0, 0, 0}, {10, 0, 5}, {10, 10, 10}}, true);
    AcGePoint3d at;
    ASSERT_EQ(p3->getPointAtParam(1.5, at), Acad::eOk);
    // Parameter 1.5 is halfway from vertex 1, (10,0,5), to vertex 2, (10,10,10).
    EXPECT_TRUE(at.isEqualTo({10, 5, 7.5}));
    AcDbExtents ext;
    ASSERT_EQ(p3->getGeomExtents(ext), Acad::eOk);
    EXPECT_EQ(ext.maxPoint().z, 10);
    addToModelSpace(db, p3);
    addToModelSpace(db, new AcDbShape({5, 6, 0}, 2.5, "BOLT", acge::kPi / 2, 0.8));

    // A multiline of scale 20, justified on its centre: lines 10 each side of the vertices.
    auto* ml = new AcDbMline;
    ml->setJustification(AcDbMline::kZero);
    // A refused scale must leave the old one in place; the values below and the file still show
    // 20.
    EXPECT_EQ(ml->setScale(0), Acad::eInvalidInput);
    for (AcGePoint3d p : {AcGePoint3d(0, 100, 0), AcGePoint3d(100, 100, 0), AcGePoint3d(100, 200, 0)}) ml->appendSeg(p);
    std::vector<acge::Seg> segs;
    ml->segments(segs);
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_TRUE(segs[0].p0.isEqualTo({0, 110}));  // the +0.5 element on the left of the run
    // At the left turn the lines meet on the mitre, so the inner one stops 10 short, at x = 90,
    // and the outer one runs on to 110.
    EXPECT_TRUE(segs[0].p1.isEqualTo({90, 110}));
    EXPECT_TRUE(segs[2].p0.isEqualTo({0, 90}));
    EXPECT_TRUE(segs[2].p1.isEqualTo({110, 90}));
    // Now the upper line runs through the vertices and the lower one lies the full 20 below, at y
    // = 80.
    ml->setJustification(AcDbMline::kTop);
    segs.clear();
    ml->segments(segs);
    EXPECT_TRUE(segs[0].p0.isEqualTo({0, 100}));
    EXPECT_TRUE(segs[2].p0.isEqualTo({0, 80}));
    addToModelSpace(db, ml);

    std::string text;
    ASSERT_EQ(arxDxfWrite(&db, text), Acad::eOk);
    AcDbDatabase back;
    ASSERT_EQ(arxDxfRead(&back, text), Acad::eOk);
    auto twoD = entitiesOf<AcDb2dPolyline>(back);
    ASSERT_EQ(twoD.size(), 1u);
    EXPECT_TRUE(twoD[0]->isClosed());
    EXPECT_EQ(twoD[0]->elevation(), 2.5);
    EXPECT_EQ(twoD[0]->polyType(), AcDb::k2dSimplePoly);
    // The last bulge is on the closing side, which a writer could easily drop.
    EXPECT_EQ(twoD[0]->bulgeAt(3), 1);
    auto threeD = entitiesOf<AcDb3dPolyline>(back);
    ASSERT_EQ(threeD.size(), 1u);
    EXPECT_EQ(threeD[0]->numVerts(), 3);
    EXPECT_TRUE(threeD[0]->vertexAt(2).isEqualTo({10, 10, 10}));
    EXPECT_TRUE(threeD[0]->isClosed());
    auto shapes = entitiesOf<AcDbShape>(back);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_STREQ(shapes[0]->name(), "BOLT");
    EXPECT_NEAR(shapes[0]->rotation(), acge::kPi / 2, 1e-12);
    EXPECT_EQ(shapes[0]->widthFactor(), 0.8);
    auto mlines = entitiesOf<AcDbMline>(back);
    ASSERT_EQ(mlines.size(), 1u);
    EXPECT_EQ(mlines[0]->numVertices(), 3);
    EXPECT_EQ(mlines[0]->justification(), AcDbMline::kTop);
    EXPECT_EQ(mlines[0]->scale(), 20);
    EXPECT_TRUE(mlines[0]->vertexAt(2).isEqualTo({100, 200, 0}));

    // A closed 3-D polyline in a plane makes a region, as the section tools build them.
    AcDb3dPolyline square(AcDb::k3dSimplePoly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    // The square lives on the stack and is only lent to the call, while the region is a new object
    // that is deleted below.
    AcDbVoidPtrArray curves{&square}, regions;
    ASSERT_EQ(AcDbRegion::createFromCurves(curves, regions), Acad::eOk);
    ASSERT_EQ(regions.size(), 1u);
    double area;
    static_cast<AcDbRegion*>(regions[0])->getArea(area);
    EXPECT_NEAR(area, 100, 1e-9);
    delete static_cast<AcDbRegion*>(regions[0]);
}

}  // namespace
