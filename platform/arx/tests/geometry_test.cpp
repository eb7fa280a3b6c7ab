// Geometry: vectors and matrices, and the curves' intersections, extents, transforms, closest
// points, offsets and splits.
#include <gtest/gtest.h>

#include <memory>

#include "arx/AcDbEntities.h"

namespace {

constexpr double kPi = acge::kPi;

void expectPoint(const AcGePoint3d& p, double x, double y, double tol = 1e-9) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

TEST(Geometry, AnglesAboutAReferenceAxisRunFullCircle) {
    AcGeVector3d x = AcGeVector3d::kXAxis;
    EXPECT_NEAR(x.angleTo({0, 1, 0}, AcGeVector3d::kZAxis), kPi / 2, 1e-12);
    EXPECT_NEAR(x.angleTo({0, -1, 0}, AcGeVector3d::kZAxis), 3 * kPi / 2, 1e-12);
    // Against −Z the sense reverses: this is how the angle from a vector to X is taken.
    EXPECT_NEAR(AcGeVector3d(0, 1, 0).angleTo(x, -AcGeVector3d::kZAxis), kPi / 2, 1e-12);
    EXPECT_NEAR(AcGeVector3d(3, 4, 5).orthoProject({0, 0, 2}).z, 0, 1e-12);
}

TEST(Geometry, MatricesRotateMirrorInvertAndGiveTheirScale) {
    AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, {1, 1, 0});
    AcGePoint3d p(2, 1, 0);
    expectPoint(p.transformBy(r), 1, 2);
    AcGeMatrix3d m;
    m.setToMirroring({0, 0, 0}, {1, 0, 0});  // mirror in the YZ plane
    AcGePoint3d q(3, 4, 0);
    expectPoint(q.transformBy(m), -3, 4);
    AcGeMatrix3d s = AcGeMatrix3d::scaling(2, {1, 0, 0}) * r;
    EXPECT_TRUE(s.isUniScaledOrtho());
    EXPECT_NEAR(s.scale(), 2, 1e-12);
    EXPECT_TRUE((s * s.inverse()).isEqualTo(AcGeMatrix3d::kIdentity));
    AcGeMatrix3d t = s;
    AcGeScale3d sc;
    sc.removeScale(t);
    EXPECT_NEAR(sc.sx, 2, 1e-12);
    EXPECT_NEAR(t.det(), 1, 1e-12);
    AcGeCircArc3d arc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    ASSERT_TRUE(arc.isValid());
    expectPoint(arc.center(), 0, 0);
    EXPECT_NEAR(arc.radius(), 1, 1e-12);
}

struct Hit {
    const char* what;
    std::shared_ptr<AcDbEntity> a, b;
    AcDb::Intersect type;
    std::vector<AcGePoint2d> expected;
};

std::shared_ptr<AcDbPolyline> square(double s) {
    auto pl = std::make_shared<AcDbPolyline>();
    pl->addVertexAt(0, {0, 0});
    pl->addVertexAt(1, {s, 0});
    pl->addVertexAt(2, {s, s});
    pl->addVertexAt(3, {0, s});
    pl->setClosed(true);
    return pl;
}

TEST(Geometry, IntersectionsOfLinesArcsCirclesAndPolylines) {
    auto line = [](double x0, double y0, double x1, double y1) {
        return std::make_shared<AcDbLine>(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0));
    };
    auto circle = [](double x, double y, double r) {
        return std::make_shared<AcDbCircle>(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r);
    };
    // Upper half arc of radius 5 about the origin.
    auto arc = std::make_shared<AcDbArc>(AcGePoint3d(0, 0, 0), 5, 0, kPi);
    auto bulged = std::make_shared<AcDbPolyline>();
    bulged->addVertexAt(0, {-5, 0}, -1);  // clockwise half circle over the top, through (0, 5)
    bulged->addVertexAt(1, {5, 0});

    std::vector<Hit> hits = {
        {"crossing lines", line(0, 0, 10, 10), line(0, 10, 10, 0), AcDb::kOnBothOperands, {{5, 5}}},
        {"lines short of each other", line(0, 0, 1, 1), line(0, 10, 10, 0), AcDb::kOnBothOperands, {}},
        {"first line extended", line(0, 0, 1, 1), line(0, 10, 10, 0), AcDb::kExtendThis, {{5, 5}}},
        {"parallel lines", line(0, 0, 10, 0), line(0, 1, 10, 1), AcDb::kExtendBoth, {}},
        {"line through circle", line(-10, 0, 10, 0), circle(0, 0, 5), AcDb::kOnBothOperands, {{5, 0}, {-5, 0}}},
        {"line tangent to circle", line(-10, 5, 10, 5), circle(0, 0, 5), AcDb::kOnBothOperands, {{0, 5}}},
        {"line under the arc", line(-10, -1, 10, -1), arc, AcDb::kOnBothOperands, {}},
        {"line under the arc, arc extended", line(-10, -3, 10, -3), arc, AcDb::kExtendArg, {{4, -3}, {-4, -3}}},
        {"two circles", circle(0, 0, 5), circle(8, 0, 5), AcDb::kOnBothOperands, {{4, 3}, {4, -3}}},
        {"circle and square", circle(0, 0, 5), square(10), AcDb::kOnBothOperands, {{5, 0}, {0, 5}}},
        {"vertical line and bulged polyline", line(0, -10, 0, 10), bulged, AcDb::kOnBothOperands, {{0, 5}}},
        {"square and its corner", square(10), line(10, 10, 20, 20), AcDb::kOnBothOperands, {{10, 10}}},
    };
    for (const auto& h : hits) {
        SCOPED_TRACE(h.what);
        AcGePoint3dArray pts;
        ASSERT_EQ(h.a->intersectWith(h.b.get(), h.type, pts), Acad::eOk);
        ASSERT_EQ(pts.size(), h.expected.size());
        for (const auto& e : h.expected) {
            bool found = false;
            for (const auto& p : pts) found |= p.convert2d().distanceTo(e) < 1e-9;
            EXPECT_TRUE(found) << e.x << "," << e.y;
        }
    }
}

TEST(Geometry, ExtentsOfArcsTextsAndBlockReferences) {
    AcDbExtents e;
    // A quarter arc from 45° to 135° reaches up to its top quadrant.
    AcDbArc arc({0, 0, 0}, 10, kPi / 4, 3 * kPi / 4);
    ASSERT_EQ(arc.getGeomExtents(e), Acad::eOk);
    EXPECT_NEAR(e.maxPoint().y, 10, 1e-12);
    EXPECT_NEAR(e.minPoint().y, 10 * std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(e.minPoint().x, -10 * std::sqrt(0.5), 1e-12);

    // Text: two narrow and one wide character at height 3 → width 3 × (2/3 + 2/3 + 1) = 7.
    AcDbText t({1, 2, 0}, "AB型", AcDbObjectId(), 3);
    ASSERT_EQ(t.getGeomExtents(e), Acad::eOk);
    expectPoint(e.minPoint(), 1, 2);
    expectPoint(e.maxPoint(), 8, 5);
    t.setHorizontalMode(AcDb::kTextRight);
    t.setAlignmentPoint({10, 0, 0});
    t.adjustAlignment();
    expectPoint(t.position(), 3, 0);

    // A block of a 10 × 5 rectangle, inserted at (100, 0), rotated 90° and scaled by 2.
    AcDbDatabase db;
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db.getBlockTable(bt, AcDb::kForWrite), Acad::eOk);
    auto* blk = new AcDbBlockTableRecord;
    blk->setName("RECT");
    AcDbObjectId blkId;
    ASSERT_EQ(bt->add(blkId, blk), Acad::eOk);
    auto* pl = new AcDbPolyline;
    pl->addVertexAt(0, {0, 0});
    pl->addVertexAt(1, {10, 0});
    pl->addVertexAt(2, {10, 5});
    pl->addVertexAt(3, {0, 5});
    pl->setClosed(true);
    ASSERT_EQ(blk->appendAcDbEntity(pl), Acad::eOk);
    pl->close();
    blk->close();
    bt->close();
    AcDbBlockReference ref({100, 0, 0}, blkId);
    ref.setRotation(kPi / 2);
    ref.setScaleFactors(AcGeScale3d(2));
    ASSERT_EQ(ref.getGeomExtents(e), Acad::eOk);
    expectPoint(e.minPoint(), 90, 0);
    expectPoint(e.maxPoint(), 100, 20);
    AcDbVoidPtrArray parts;
    ASSERT_EQ(ref.explode(parts), Acad::eOk);
    ASSERT_EQ(parts.size(), 1u);
    double area = 0;
    static_cast<AcDbPolyline*>(parts[0])->getArea(area);
    EXPECT_NEAR(area, 200, 1e-9);
    delete static_cast<AcDbEntity*>(parts[0]);
}

TEST(Geometry, TransformsKeepArcsCounterClockwiseAndRefuseNonUniformScale) {
    AcDbArc arc({0, 0, 0}, 1, 0, kPi / 2);
    AcGeMatrix3d mirror;
    mirror.setToMirroring({0, 0, 0}, {1, 0, 0});
    ASSERT_EQ(arc.transformBy(mirror), Acad::eOk);
    // The quarter in the first quadrant becomes the one in the second.
    EXPECT_NEAR(arc.startAngle(), kPi / 2, 1e-12);
    EXPECT_NEAR(arc.endAngle(), kPi, 1e-12);
    AcGeMatrix3d stretch;
    stretch(0, 0) = 2;
    EXPECT_EQ(arc.transformBy(stretch), Acad::eCannotScaleNonUniformly);

    auto pl = square(2);
    pl->setBulgeAt(0, 0.5);
    ASSERT_EQ(pl->transformBy(mirror), Acad::eOk);
    double b = 0;
    pl->getBulgeAt(0, b);
    EXPECT_DOUBLE_EQ(b, -0.5);

    AcDbText t({0, 0, 0}, "A", AcDbObjectId(), 2);
    ASSERT_EQ(t.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(3)), Acad::eOk);
    EXPECT_NEAR(t.height(), 6, 1e-12);
    EXPECT_NEAR(t.rotation(), kPi / 2, 1e-12);
}

// A block stretched one way more than the other shows its circles, arcs and ellipses as the
// ellipses the stretch makes of them: every point of the copy is the image of a point of the
// original, and the ends of an arc are the images of its ends.
TEST(Geometry, StretchedCirclesArcsAndEllipsesBecomeEllipses) {
    AcGeMatrix3d scale2x;
    scale2x(0, 0) = 2;
    AcGeMatrix3d mirror15;
    mirror15(0, 0) = -1.5;
    const AcGeMatrix3d turned =
        AcGeMatrix3d::translation({10, 0, 0}) * AcGeMatrix3d::rotation(kPi / 6, AcGeVector3d::kZAxis) * scale2x;
    const AcGeMatrix3d mirrored = AcGeMatrix3d::translation({20, 5, 0}) * mirror15;
    for (const AcGeMatrix3d* m : {&turned, &mirrored}) {
        SCOPED_TRACE(m == &turned ? "stretched and turned" : "stretched and mirrored");
        const AcGeMatrix3d back = m->inverse();
        // Each sampled point of |e|, mapped back, at |radius| from |center| and at an angle from
        // |from| to |to|.
        auto onOriginal = [&](const AcDbEllipse& e, const AcGePoint3d& center, double radius, double from, double to) {
            for (int k = 0; k <= 32; ++k) {
                AcGePoint3d p;
                ASSERT_EQ(e.getPointAtParam(e.startParam() + (e.endParam() - e.startParam()) * k / 32, p), Acad::eOk);
                p.transformBy(back);
                EXPECT_NEAR(p.distanceTo(center), radius, 1e-9) << k;
                double a = acge::normalizeAngle(std::atan2(p.y - center.y, p.x - center.x) - from);
                if (a > acge::k2Pi - 1e-9) a = 0;  // the start, a rounding below it
                EXPECT_LE(a, to - from + 1e-9) << k;
            }
        };

        // A circle of radius 3 stretched twice along x: axes 6 and 3.
        AcDbCircle circle({1, 1, 0}, AcGeVector3d::kZAxis, 3);
        AcDbEntity* copy = nullptr;
        ASSERT_EQ(circle.getTransformedCopy(*m, copy), Acad::eOk);
        std::unique_ptr<AcDbEntity> own(copy);
        auto* e = AcDbEllipse::cast(copy);
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(e->majorAxis().length(), m == &turned ? 6 : 4.5, 1e-9);
        EXPECT_NEAR(e->radiusRatio(), m == &turned ? 0.5 : 3 / 4.5, 1e-9);
        EXPECT_TRUE(e->isClosed());
        onOriginal(*e, {1, 1, 0}, 3, 0, acge::k2Pi);

        // A quarter arc: the copy runs between the images of its ends.
        AcDbArc arc({0, 0, 0}, 6, 0, kPi / 2);
        ASSERT_EQ(arc.getTransformedCopy(*m, copy), Acad::eOk);
        own.reset(copy);
        e = AcDbEllipse::cast(copy);
        ASSERT_NE(e, nullptr);
        AcGePoint3d s, t, ends[2] = {{6, 0, 0}, {0, 6, 0}};
        e->getStartPoint(s);
        e->getEndPoint(t);
        for (auto& p : ends) p.transformBy(*m);
        EXPECT_NEAR(std::min(s.distanceTo(ends[0]) + t.distanceTo(ends[1]), s.distanceTo(ends[1]) + t.distanceTo(ends[0])),
                    0, 1e-9);
        onOriginal(*e, {0, 0, 0}, 6, 0, kPi / 2);

        // An elliptical arc stays one, its ends where the map puts them.
        AcDbEllipse ell({5, -5, 0}, AcGeVector3d::kZAxis, {4, 1, 0}, 0.5, 0, 4);
        AcGePoint3d before[3];
        ell.getStartPoint(before[0]);
        ell.getPointAtParam(2, before[1]);
        ell.getEndPoint(before[2]);
        ASSERT_EQ(ell.transformBy(*m), Acad::eOk);
        AcGePoint3d after[2];
        ell.getStartPoint(after[0]);
        ell.getEndPoint(after[1]);
        for (auto& p : before) p.transformBy(*m);
        EXPECT_NEAR(std::min(after[0].distanceTo(before[0]) + after[1].distanceTo(before[2]),
                             after[0].distanceTo(before[2]) + after[1].distanceTo(before[0])),
                    0, 1e-9);
        AcGePoint3d mid;
        ell.getPointAtParam((ell.startParam() + ell.endParam()) / 2, mid);
        EXPECT_NEAR(mid.distanceTo(before[1]), 0, 1e-9);
    }
    // A paragraph text keeps its height across a stretch along its lines; its box widens.
    AcDbMText mt;
    mt.setContents("幕墙");
    mt.setTextHeight(3);
    mt.setWidth(10);
    ASSERT_EQ(mt.transformBy(scale2x), Acad::eOk);
    EXPECT_NEAR(mt.textHeight(), 3, 1e-12);
    EXPECT_NEAR(mt.width(), 20, 1e-12);
    ASSERT_EQ(mt.transformBy(AcGeMatrix3d::scaling(2)), Acad::eOk);
    EXPECT_NEAR(mt.textHeight(), 6, 1e-12);

    // Flattened to a line, there is no ellipse to make.
    AcGeMatrix3d flat;
    flat(1, 1) = 0;
    AcDbEntity* copy = nullptr;
    EXPECT_EQ(AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1).getTransformedCopy(flat, copy),
              Acad::eCannotScaleNonUniformly);
    EXPECT_EQ(copy, nullptr);
}

TEST(Geometry, ParametersClosestPointsOffsetsAndSplits) {
    // A polyline: 10 along X, then a counter-clockwise half circle of radius 5 back over the top.
    AcDbPolyline pl;
    pl.addVertexAt(0, {0, 0});
    pl.addVertexAt(1, {10, 0}, 1);
    pl.addVertexAt(2, {10, 10});
    double len = 0, end = 0;
    pl.getEndParam(end);
    EXPECT_DOUBLE_EQ(end, 2);
    pl.getDistAtParam(end, len);
    EXPECT_NEAR(len, 10 + 5 * kPi, 1e-9);
    AcGePoint3d p;
    ASSERT_EQ(pl.getPointAtParam(1.5, p), Acad::eOk);
    expectPoint(p, 15, 5);
    double param = 0;
    ASSERT_EQ(pl.getParamAtPoint({15, 5, 0}, param), Acad::eOk);
    EXPECT_NEAR(param, 1.5, 1e-9);
    EXPECT_EQ(pl.getParamAtPoint({3, 3, 0}, param), Acad::eInvalidInput);
    ASSERT_EQ(pl.getClosestPointTo({20, 5, 0}, p), Acad::eOk);
    expectPoint(p, 15, 5);

    AcDbLine line({0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(line.getClosestPointTo({15, 3, 0}, p), Acad::eOk);
    expectPoint(p, 10, 0);
    ASSERT_EQ(line.getClosestPointTo({15, 3, 0}, p, true), Acad::eOk);
    expectPoint(p, 15, 0);

    // Offsets go to the right of the direction: below a line running +X, outside a circle.
    AcDbVoidPtrArray out;
    ASSERT_EQ(line.getOffsetCurves(2, out), Acad::eOk);
    auto* ol = static_cast<AcDbLine*>(out[0]);
    expectPoint(ol->startPoint(), 0, -2);
    delete ol;
    out.clear();
    AcDbCircle c({0, 0, 0}, AcGeVector3d::kZAxis, 3);
    EXPECT_EQ(c.getOffsetCurves(-3, out), Acad::eInvalidOffset);
    // A counter-clockwise square offset by 1 to the right grows to 12 × 12 with mitred corners.
    auto sq = square(10);
    ASSERT_EQ(sq->getOffsetCurves(1, out), Acad::eOk);
    ASSERT_EQ(out.size(), 1u);
    auto* big = static_cast<AcDbPolyline*>(out[0]);
    double area = 0;
    big->getArea(area);
    EXPECT_NEAR(area, 144, 1e-9);
    EXPECT_EQ(big->numVerts(), 4u);
    delete big;
    out.clear();

    // Splitting the open polyline at its first vertex and inside the arc.
    ASSERT_EQ(pl.getSplitCurves(AcGeDoubleArray{1, 1.5}, out), Acad::eOk);
    ASSERT_EQ(out.size(), 3u);
    double l0 = static_cast<AcDbCurve*>(out[0])->length(), l2 = static_cast<AcDbCurve*>(out[2])->length();
    EXPECT_NEAR(l0, 10, 1e-9);
    EXPECT_NEAR(l2, 2.5 * kPi, 1e-9);
    for (void* v : out) delete static_cast<AcDbEntity*>(v);
    out.clear();
    // A circle cut at two angles gives two arcs.
    ASSERT_EQ(c.getSplitCurves(AcGeDoubleArray{0, kPi / 2}, out), Acad::eOk);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(static_cast<AcDbArc*>(out[1])->totalAngle(), 1.5 * kPi, 1e-12);
    for (void* v : out) delete static_cast<AcDbEntity*>(v);
}

TEST(Geometry, EllipsesAndSplinesThroughTheirPoints) {
    // An ellipse with axes 10 and 5: its quarter points, area and (for ratio 1) circumference.
    AcDbEllipse e({0, 0, 0}, AcGeVector3d::kZAxis, {10, 0, 0}, 0.5);
    AcGePoint3d p;
    ASSERT_EQ(e.getPointAtParam(kPi / 2, p), Acad::eOk);
    expectPoint(p, 0, 5);
    double area = 0;
    e.getArea(area);
    EXPECT_NEAR(area, kPi * 50, 1e-9);
    double t = 0;
    ASSERT_EQ(e.getParamAtPoint({-10, 0, 0}, t), Acad::eOk);
    EXPECT_NEAR(t, kPi, 1e-6);
    AcDbEllipse circle({0, 0, 0}, AcGeVector3d::kZAxis, {3, 0, 0}, 1);
    EXPECT_NEAR(circle.length(), 6 * kPi, 1e-9);
    EXPECT_EQ(e.set({0, 0, 0}, AcGeVector3d::kZAxis, {10, 0, 0}, 1.5), Acad::eInvalidInput);
    AcDbExtents x;
    ASSERT_EQ(e.getGeomExtents(x), Acad::eOk);
    EXPECT_NEAR(x.maxPoint().y, 5, 1e-3);

    // A cubic through five points passes through each of them.
    AcGePoint3dArray fit{{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, -5, 0}, {40, 0, 0}};
    AcDbSpline s(fit);
    EXPECT_EQ(s.degree(), 3);
    EXPECT_EQ(s.numControlPoints(), 5);
    for (const auto& f : fit) EXPECT_EQ(s.getParamAtPoint(f, t), Acad::eOk) << f.x;
    s.getStartPoint(p);
    expectPoint(p, 0, 0);
    s.getEndPoint(p);
    expectPoint(p, 40, 0);
    // Moving a control point gives up the fit points.
    ASSERT_EQ(s.setControlPointAt(0, {0, 1, 0}), Acad::eOk);
    EXPECT_FALSE(s.hasFitData());
    AcDbSpline bad;
    EXPECT_EQ(bad.setNurbsData(3, fit, {0, 0, 0, 1}, {}), Acad::eInvalidInput);
}

TEST(Geometry, DimensionsMeasureShowTheirTextAndFollowTransforms) {
    AcDbRotatedDimension h(0, {0, 0, 0}, {100, 20, 0}, {50, -10, 0});
    double v = 0;
    h.measurement(v);
    EXPECT_DOUBLE_EQ(v, 100);  // horizontal: only the X distance counts
    EXPECT_EQ(h.formattedMeasurement(), "100");
    h.setDimensionText("L=<>");
    EXPECT_EQ(h.formattedMeasurement(), "L=100");
    h.setDimensionText("");
    EXPECT_EQ(h.dimtad(), 1);
    EXPECT_EQ(h.setDimtad(7), Acad::eOutOfRange);
    ASSERT_EQ(h.setDimtad(0), Acad::eOk);
    EXPECT_EQ(h.dimtad(), 0);
    AcDbAlignedDimension a({0, 0, 0}, {30, 40, 0}, {-5, 5, 0});
    a.measurement(v);
    EXPECT_DOUBLE_EQ(v, 50);
    // Extension lines, the dimension line broken around its text (DIMTAD 0), two arrowheads and
    // the text.
    AcDbVoidPtrArray parts;
    ASSERT_EQ(h.explode(parts), Acad::eOk);
    EXPECT_EQ(parts.size(), 7u);
    auto* text = AcDbMText::cast(static_cast<AcDbEntity*>(parts.back()));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->contents(), "100");
    for (void* p : parts) delete static_cast<AcDbEntity*>(p);
    ASSERT_EQ(h.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)), Acad::eOk);
    EXPECT_NEAR(h.rotation(), kPi / 2, 1e-12);
    expectPoint(h.xLine2Point(), -20, 100);
    h.measurement(v);
    EXPECT_NEAR(v, 100, 1e-9);
}

}  // namespace
