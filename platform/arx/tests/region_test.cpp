// Regions: built from loops of curves, combined by booleans, measured by area properties —
// the section-property sums of the toolkit checked by hand on a 100 × 50 rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "arx/AcBr.h"
#include "arx/AcDbEntities.h"

namespace {

using acge::kPi;

struct Owned {
    AcDbVoidPtrArray items;
    ~Owned() {
        for (void* p : items) delete static_cast<AcDbEntity*>(p);
    }
};

// Regions from the curves; the curves are deleted.
std::vector<std::unique_ptr<AcDbRegion>> regionsOf(std::vector<AcDbEntity*> curves, Acad::ErrorStatus* es = nullptr) {
    Owned c;
    for (auto* e : curves) c.items.push_back(e);
    AcDbVoidPtrArray out;
    Acad::ErrorStatus r = AcDbRegion::createFromCurves(c.items, out);
    if (es) *es = r;
    std::vector<std::unique_ptr<AcDbRegion>> v;
    for (void* p : out) v.emplace_back(static_cast<AcDbRegion*>(p));
    return v;
}

std::vector<AcDbEntity*> rectangle(double x0, double y0, double x1, double y1) {
    // Sides in no particular order and direction, as a drawing holds them.
    return {new AcDbLine({x0, y0, 0}, {x1, y0, 0}), new AcDbLine({x1, y1, 0}, {x0, y1, 0}),
            new AcDbLine({x1, y1, 0}, {x1, y0, 0}), new AcDbLine({x0, y0, 0}, {x0, y1, 0})};
}

struct Props {
    double perimeter, area, I[2], product, principal[2], radii[2];
    AcGePoint2d centroid, lo, hi;
    AcGeVector2d axes[2];
};

Props props(const AcDbRegion& r, const AcGePoint3d& origin, double angle = 0) {
    Props p;
    AcGeVector3d x(std::cos(angle), std::sin(angle), 0), y(-std::sin(angle), std::cos(angle), 0);
    EXPECT_EQ(r.getAreaProp(origin, x, y, p.perimeter, p.area, p.centroid, p.I, p.product, p.principal, p.axes, p.radii,
                            p.lo, p.hi),
              Acad::eOk);
    return p;
}

TEST(Region, ARectangleHasTheSectionPropertiesOfTheHandCheck) {
    auto r = regionsOf(rectangle(0, 0, 100, 50));
    ASSERT_EQ(r.size(), 1u);
    // About the corner: centroid (50, 25); Ix = b h³/3 = 100·50³/3, Iy = h b³/3, Ixy = A·50·25.
    Props c = props(*r[0], {0, 0, 0});
    EXPECT_NEAR(c.area, 5000, 1e-6);
    EXPECT_NEAR(c.perimeter, 300, 1e-6);
    EXPECT_NEAR(c.centroid.x, 50, 1e-9);
    EXPECT_NEAR(c.centroid.y, 25, 1e-9);
    EXPECT_NEAR(c.I[0], 100 * std::pow(50, 3) / 3, 1e-3);
    EXPECT_NEAR(c.I[1], 50 * std::pow(100, 3) / 3, 1e-3);
    EXPECT_NEAR(c.product, 5000 * 50 * 25, 1e-3);
    // About the centroid: Ix = 100·50³/12 = 1 041 666.7 mm⁴ = 104.167 cm⁴, Iy = 416.667 cm⁴;
    // moduli Ix / 25 = 41.667 cm³ and Iy / 50 = 83.333 cm³.
    Props g = props(*r[0], {50, 25, 0});
    EXPECT_NEAR(g.I[0] / 1e4, 104.1667, 1e-4);
    EXPECT_NEAR(g.I[1] / 1e4, 416.6667, 1e-4);
    EXPECT_NEAR(g.product, 0, 1e-3);
    EXPECT_NEAR(g.principal[0] / 1e4, 104.1667, 1e-4);
    EXPECT_NEAR(g.principal[1] / 1e4, 416.6667, 1e-4);
    EXPECT_NEAR(std::fabs(g.axes[0].x), 1, 1e-9);  // the smaller moment is about the X axis
    EXPECT_NEAR(g.I[0] / g.hi.y / 1000, 41.667, 1e-3);
    EXPECT_NEAR(-g.I[1] / g.lo.x / 1000, 83.333, 1e-3);
    EXPECT_NEAR(g.radii[0], std::sqrt(g.I[0] / 5000), 1e-9);
    EXPECT_NEAR(g.lo.x, -50, 1e-9);
    EXPECT_NEAR(g.hi.y, 25, 1e-9);

    // First moment of the part above the centroidal X axis: the section cut by the extents
    // rectangle moved up to the axis: 100 × 25 at lever 12.5 = 31 250 mm³ = 31.250 cm³.
    auto cutter = regionsOf(rectangle(0, 0, 100, 50));
    cutter[0]->transformBy(AcGeMatrix3d::translation({0, 25, 0}));
    std::unique_ptr<AcDbRegion> part(static_cast<AcDbRegion*>(r[0]->clone()));
    ASSERT_EQ(part->booleanOper(AcDb::kBoolIntersect, cutter[0].get()), Acad::eOk);
    EXPECT_TRUE(cutter[0]->isNull());
    Props a = props(*part, {0, 0, 0});
    EXPECT_NEAR(a.area * (a.centroid.y - 25) / 1000, 31.25, 1e-6);
    // The original is untouched by the operation on its copy.
    double area;
    r[0]->getArea(area);
    EXPECT_NEAR(area, 5000, 1e-6);

    // Turned by 30°, the principal moments stay and their axes turn with the section.
    r[0]->transformBy(AcGeMatrix3d::rotation(kPi / 6, AcGeVector3d::kZAxis, {50, 25, 0}));
    Props t = props(*r[0], {50, 25, 0});
    EXPECT_NEAR(t.principal[0] / 1e4, 104.1667, 1e-4);
    EXPECT_NEAR(t.principal[1] / 1e4, 416.6667, 1e-4);
    EXPECT_NEAR(std::fabs(t.axes[0].x * std::cos(kPi / 6) + t.axes[0].y * std::sin(kPi / 6)), 1, 1e-9);
    EXPECT_GT(std::fabs(t.product), 1e5);
    // In axes turned with it, the product vanishes again.
    Props turned = props(*r[0], {50, 25, 0}, kPi / 6);
    EXPECT_NEAR(turned.product, 0, 1e-3);
    EXPECT_NEAR(turned.I[0] / 1e4, 104.1667, 1e-4);

    AcGeVector3d tilted(1, 0, 1);
    double perimeter, ar, I[2], prod, pm[2], rg[2];
    AcGePoint2d ce, lo, hi;
    AcGeVector2d ax[2];
    EXPECT_EQ(r[0]->getAreaProp({0, 0, 0}, tilted, AcGeVector3d::kYAxis, perimeter, ar, ce, I, prod, pm, ax, rg, lo, hi),
              Acad::eInvalidInput);
}

TEST(Region, CurvesMakeOneRegionPerClosedLoop) {
    // A circle, a slot of a polyline with bulges, and three lines that close nothing.
    auto* slot = new AcDbPolyline;
    slot->addVertexAt(0, {0, 0}, 0);
    slot->addVertexAt(1, {40, 0}, 1);  // a half circle of radius 5 to (40, 10)
    slot->addVertexAt(2, {40, 10}, 0);
    slot->addVertexAt(3, {0, 10}, 1);
    slot->setClosed(true);
    Acad::ErrorStatus es;
    auto r = regionsOf({new AcDbCircle({200, 0, 0}, AcGeVector3d::kZAxis, 10), slot,
                        new AcDbLine({0, 100, 0}, {10, 100, 0}), new AcDbLine({10, 100, 0}, {10, 110, 0}),
                        new AcDbLine({10, 110, 0}, {0, 120, 0})},
                       &es);
    EXPECT_EQ(es, Acad::eOk);
    ASSERT_EQ(r.size(), 2u);
    double area;
    r[0]->getArea(area);
    EXPECT_NEAR(area, kPi * 100, 1e-6);
    Props c = props(*r[0], {200, 0, 0});
    EXPECT_NEAR(c.I[0], kPi * std::pow(10, 4) / 4, 1e-4);
    EXPECT_NEAR(c.perimeter, 20 * kPi, 1e-6);
    r[1]->getArea(area);
    EXPECT_NEAR(area, 400 + kPi * 25, 1e-6);

    // Segments split where they meet, as a node drawing is: each bounded face is a region, a
    // segment hanging free belongs to none.
    auto cells = regionsOf({new AcDbLine({0, 0, 0}, {10, 0, 0}), new AcDbLine({10, 0, 0}, {20, 0, 0}),
                            new AcDbLine({20, 0, 0}, {20, 10, 0}), new AcDbLine({20, 10, 0}, {10, 10, 0}),
                            new AcDbLine({10, 10, 0}, {0, 10, 0}), new AcDbLine({0, 10, 0}, {0, 0, 0}),
                            new AcDbLine({10, 0, 0}, {10, 10, 0}), new AcDbLine({20, 5, 0}, {30, 5, 0}),
                            new AcDbArc({30, 5, 0}, 5, 0, kPi)},
                           &es);
    EXPECT_EQ(es, Acad::eOk);
    ASSERT_EQ(cells.size(), 2u);
    for (const auto& c : cells) {
        c->getArea(area);
        EXPECT_NEAR(area, 100, 1e-9);
    }

    // A loop that crosses itself is refused; nothing at all is no error.
    auto* bow = new AcDbPolyline;
    for (AcGePoint2d p : {AcGePoint2d(0, 0), AcGePoint2d(10, 10), AcGePoint2d(10, 0), AcGePoint2d(0, 10)})
        bow->addVertexAt(bow->numVerts(), p);
    bow->setClosed(true);
    EXPECT_TRUE(regionsOf({bow}, &es).empty());
    EXPECT_EQ(es, Acad::eInvalidInput);
    EXPECT_TRUE(regionsOf({}, &es).empty());
    EXPECT_EQ(es, Acad::eOk);
}

TEST(Region, BooleansMakeHollowSectionsAndIslands) {
    auto outer = regionsOf(rectangle(0, 0, 100, 60));
    auto hole = regionsOf(rectangle(10, 10, 90, 50));
    auto island = regionsOf(rectangle(30, 20, 70, 40));
    ASSERT_EQ(outer[0]->booleanOper(AcDb::kBoolSubtract, hole[0].get()), Acad::eOk);
    double area, perimeter;
    outer[0]->getArea(area);
    EXPECT_NEAR(area, 6000 - 3200, 1e-6);
    outer[0]->getPerimeter(perimeter);
    EXPECT_NEAR(perimeter, 320 + 240, 1e-6);  // both boundaries of the ring
    ASSERT_EQ(outer[0]->booleanOper(AcDb::kBoolUnite, island[0].get()), Acad::eOk);
    outer[0]->getArea(area);
    EXPECT_NEAR(area, 2800 + 800, 1e-6);
    // The ring with its island, about the centroid (50, 30): Ix = 100·60³/12 − 80·40³/12 + 40·20³/12.
    Props p = props(*outer[0], {50, 30, 0});
    EXPECT_NEAR(p.I[0], 100 * std::pow(60, 3) / 12 - 80 * std::pow(40, 3) / 12 + 40 * std::pow(20, 3) / 12, 1e-3);

    // Overlapping squares: the union counts the overlap once; disjoint ones intersect to nothing.
    auto a = regionsOf(rectangle(0, 0, 10, 10));
    auto b = regionsOf(rectangle(5, 5, 15, 15));
    ASSERT_EQ(a[0]->booleanOper(AcDb::kBoolUnite, b[0].get()), Acad::eOk);
    a[0]->getArea(area);
    EXPECT_NEAR(area, 175, 1e-6);
    std::vector<acge::Seg> segs;
    a[0]->segments(segs);
    EXPECT_EQ(segs.size(), 8u);  // one outline, no seam inside
    auto far = regionsOf(rectangle(100, 100, 110, 110));
    ASSERT_EQ(a[0]->booleanOper(AcDb::kBoolIntersect, far[0].get()), Acad::eOk);
    EXPECT_TRUE(a[0]->isNull());
    EXPECT_EQ(a[0]->getArea(area), Acad::eDegenerateGeometry);
    EXPECT_EQ(a[0]->booleanOper(AcDb::kBoolUnite, a[0].get()), Acad::eInvalidInput);

    // Where points lie in the ring with its island: in the hole is outside.
    AcBrBrep brep;
    ASSERT_EQ(brep.set(*outer[0]), AcBr::eOk);
    AcBrEntity* container = nullptr;
    struct Case {
        AcGePoint3d p;
        AcGe::PointContainment where;
    } cases[] = {{{5, 5, 0}, AcGe::kInside},     {{20, 30, 0}, AcGe::kOutside}, {{50, 30, 0}, AcGe::kInside},
                 {{0, 30, 0}, AcGe::kOnBoundary}, {{200, 0, 0}, AcGe::kOutside}};
    for (const auto& c : cases) {
        AcGe::PointContainment where;
        ASSERT_EQ(brep.getPointContainment(c.p, where, container), AcBr::eOk);
        EXPECT_EQ(where, c.where) << c.p.x << "," << c.p.y;
    }
    AcBrBrep empty;
    AcGe::PointContainment where;
    EXPECT_EQ(empty.getPointContainment({0, 0, 0}, where, container), AcBr::eUninitialisedObject);
    EXPECT_EQ(empty.set(*a[0]), AcBr::eUninitialisedObject);
}

TEST(Region, TransformsAndExplodes) {
    auto r = regionsOf(rectangle(0, 0, 20, 10));
    EXPECT_EQ(r[0]->transformBy(AcGeMatrix3d::scaling(2)), Acad::eOk);
    AcGeMatrix3d mirror;
    mirror.setToMirroring(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
    EXPECT_EQ(r[0]->transformBy(mirror), Acad::eOk);
    Props p = props(*r[0], {0, 0, 0});
    EXPECT_NEAR(p.area, 800, 1e-6);  // a mirror keeps the area positive
    EXPECT_NEAR(p.centroid.x, -20, 1e-9);
    AcGeMatrix3d stretch;
    stretch.entry[0][0] = 2;
    EXPECT_EQ(r[0]->transformBy(stretch), Acad::eCannotScaleNonUniformly);
    AcDbExtents ext;
    ASSERT_EQ(r[0]->getGeomExtents(ext), Acad::eOk);
    EXPECT_NEAR(ext.minPoint().x, -40, 1e-9);
    EXPECT_NEAR(ext.maxPoint().y, 20, 1e-9);

    Owned pieces;
    ASSERT_EQ(r[0]->explode(pieces.items), Acad::eOk);
    ASSERT_EQ(pieces.items.size(), 4u);
    EXPECT_TRUE(AcDbLine::cast(static_cast<AcDbEntity*>(pieces.items[0])));
    auto c = regionsOf({new AcDbCircle({0, 0, 5}, AcGeVector3d::kZAxis, 3)});
    EXPECT_DOUBLE_EQ(c[0]->elevation(), 5);
    Owned circle;
    ASSERT_EQ(c[0]->explode(circle.items), Acad::eOk);
    ASSERT_EQ(circle.items.size(), 1u);
    auto* ci = AcDbCircle::cast(static_cast<AcDbEntity*>(circle.items[0]));
    ASSERT_NE(ci, nullptr);
    EXPECT_NEAR(ci->radius(), 3, 1e-9);
    EXPECT_NEAR(ci->center().z, 5, 1e-9);
}

}  // namespace
