// A facade detail as the draughtsman has it when the symbols go in: a 60 × 150 aluminium
// mullion section (3 mm walls) with its width and depth dimensioned, a 6+12A+6 insulating glass
// unit across it and the EPDM gaskets either side of the glass. The symbols are drawn in the
// free space left of it (x < 200) and below it.
#pragma once

#include <initializer_list>
#include <utility>

#include "arx/AcDbEntities.h"
#include "arx_test_support.h"

namespace drafting_test {

inline AcDbPolyline* closedOutline(std::initializer_list<std::pair<double, double>> points) {
  auto* p = new AcDbPolyline;
  unsigned i = 0;
  for (auto [x, y] : points) p->addVertexAt(i++, AcGePoint2d(x, y));
  p->setClosed(true);
  return p;
}

inline AcDbPolyline* box(double x0, double y0, double x1, double y1) {
  return closedOutline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

inline void facadeDetail(AcDbDatabase& db) {
  addToModelSpace(db, box(300, 0, 360, 150));  // mullion
  addToModelSpace(db, box(303, 3, 357, 147));  // its chamber
  addToModelSpace(db, box(200, 160, 460, 166));  // inner pane
  addToModelSpace(db, box(200, 178, 460, 184));  // outer pane
  addToModelSpace(db, box(200, 166, 460, 178));  // the 12 mm cavity with its spacer
  for (double x : {310.0, 345.0}) {
    addToModelSpace(db, box(x, 152, x + 5, 160));  // inner gaskets
    addToModelSpace(db, box(x, 184, x + 5, 190));  // outer gaskets under the pressure plate
  }
  addToModelSpace(db, new AcDbRotatedDimension(0, AcGePoint3d(300, 0, 0), AcGePoint3d(360, 0, 0),
                                               AcGePoint3d(330, -20, 0), nullptr, db.dimstyle()));
  addToModelSpace(db, new AcDbRotatedDimension(acge::kPi / 2, AcGePoint3d(360, 0, 0), AcGePoint3d(360, 150, 0),
                                               AcGePoint3d(385, 75, 0), nullptr, db.dimstyle()));
}

}  // namespace drafting_test
