// Lengthening curves at one end: lines, arcs and polylines with a straight or an arc end.
#include <gtest/gtest.h>

#include <cmath>

#include "arx/AcDbEntities.h"

namespace {

AcGePoint3d pt(double x, double y) { return AcGePoint3d(x, y, 0); }

bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

// A line or an arc reaches a point past its end; a point back on it or off its line/circle
// changes nothing.
TEST(CurveExtend, LinesAndArcsLengthenOnly) {
  AcDbLine l(pt(0, 0), pt(10, 0));
  EXPECT_EQ(l.extend(true, pt(20, 0)), Acad::eInvalidInput);   // past the other end
  EXPECT_EQ(l.extend(false, pt(5, 0)), Acad::eInvalidInput);   // would shorten
  EXPECT_EQ(l.extend(false, pt(20, 1)), Acad::eInvalidInput);  // off the line
  EXPECT_EQ(l.extend(false, pt(20, 0)), Acad::eOk);
  EXPECT_TRUE(near(l.endPoint(), pt(20, 0)));
  EXPECT_EQ(l.extend(true, pt(-5, 0)), Acad::eOk);
  EXPECT_TRUE(near(l.startPoint(), pt(-5, 0)));

  AcDbArc arc(pt(0, 0), 10, 0, acge::kPi / 2);
  EXPECT_EQ(arc.extend(false, pt(10 * std::cos(0.5), 10 * std::sin(0.5))), Acad::eInvalidInput);
  EXPECT_EQ(arc.extend(false, pt(-10, 0)), Acad::eOk);
  EXPECT_NEAR(arc.endAngle(), acge::kPi, 1e-12);
  EXPECT_EQ(arc.extend(true, pt(0, -10)), Acad::eOk);
  EXPECT_NEAR(arc.startAngle(), 1.5 * acge::kPi, 1e-12);

  AcDbCircle circle(pt(0, 0), AcGeVector3d::kZAxis, 5);
  EXPECT_EQ(circle.extend(false, pt(5, 0)), Acad::eNotApplicable);
}

// A polyline moves its end vertex along the end segment; an arc end keeps its centre and turning
// sense and grows its bulge (quarter circle r 10 → half circle, bulge tan(π/8) → 1).
TEST(CurveExtend, PolylineStraightAndArcEnds) {
  AcDbPolyline pl;
  pl.addVertexAt(0, AcGePoint2d(0, 0));
  pl.addVertexAt(1, AcGePoint2d(100, 0), std::tan(acge::kPi / 8));
  pl.addVertexAt(2, AcGePoint2d(110, 10));
  EXPECT_EQ(pl.extend(true, pt(-50, 0)), Acad::eOk);
  AcGePoint3d p;
  pl.getPointAt(0, p);
  EXPECT_TRUE(near(p, pt(-50, 0)));
  EXPECT_EQ(pl.extend(false, pt(100, 30)), Acad::eInvalidInput);  // off the circle about 100,10
  const double r45 = 10 * std::sqrt(0.5);
  EXPECT_EQ(pl.extend(false, pt(100 + r45, 10 - r45)), Acad::eInvalidInput);  // back inside the quarter
  EXPECT_EQ(pl.extend(false, pt(100, 20)), Acad::eOk);
  double bulge = 0;
  pl.getBulgeAt(1, bulge);
  EXPECT_NEAR(bulge, 1, 1e-12);
  pl.getPointAt(2, p);
  EXPECT_TRUE(near(p, pt(100, 20)));

  // Clockwise arc at the start: from 0,10 round to 10,0 about the origin; back to −10,0 is a
  // half circle the same way.
  AcDbPolyline cw;
  cw.addVertexAt(0, AcGePoint2d(0, 10), -std::tan(acge::kPi / 8));
  cw.addVertexAt(1, AcGePoint2d(10, 0));
  EXPECT_EQ(cw.extend(true, pt(-10, 0)), Acad::eOk);
  cw.getBulgeAt(0, bulge);
  EXPECT_NEAR(bulge, -1, 1e-12);
}

}  // namespace
