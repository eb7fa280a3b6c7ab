// What the plotting tests share: a frame drawn as a closed polyline in model space.
#pragma once

#include "arx/AcDbEntities.h"

inline void rectangle(AcDbDatabase& db, double x0, double y0, double x1, double y1) {
  auto* p = new AcDbPolyline;
  AcGePoint2d v[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (unsigned i = 0; i < 4; ++i) p->addVertexAt(i, v[i]);
  p->setClosed(true);
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
  ms->appendAcDbEntity(p);
  p->close();
  ms->close();
}
