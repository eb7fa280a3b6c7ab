#include "fixtures.h"

#include <cstdio>

namespace fixtures {

AcDbObjectId add(AcDbDatabase& db, AcDbEntity* e) {
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
  AcDbObjectId id;
  ms->appendAcDbEntity(id, e);
  e->close();
  ms->close();
  return id;
}

AcDbObjectId text(AcDbDatabase& db, const AcGePoint3d& at, const char* s, double height, double rotation) {
  return add(db, new AcDbText(at, s, db.textstyle(), height, rotation));
}

AcDbObjectId line(AcDbDatabase& db, const AcGePoint3d& a, const AcGePoint3d& b) { return add(db, new AcDbLine(a, b)); }

AcDbObjectId block(AcDbDatabase& db, const char* name, const std::vector<AcDbEntity*>& entities) {
  AcDbBlockTable* bt = nullptr;
  db.getBlockTable(bt, AcDb::kForWrite);
  auto* rec = new AcDbBlockTableRecord;
  rec->setName(name);
  AcDbObjectId id;
  bt->add(id, rec);
  for (AcDbEntity* e : entities) {
    rec->appendAcDbEntity(e);
    e->close();
  }
  rec->close();
  bt->close();
  return id;
}

AcDbObjectId insert(AcDbDatabase& db, const AcDbObjectId& blk, const AcGePoint3d& at) {
  return add(db, new AcDbBlockReference(at, blk));
}

void overlapDrawing(AcDbDatabase& db) {
  // 1: two texts crossing.
  text(db, {0, 0, 0}, "WALL-1", 2.5);
  text(db, {3, 1, 0}, "WALL-2", 2.5);
  // 2: a small text inside a long one.
  text(db, {100, 0, 0}, "GLASS PANEL TYPE A", 5);
  text(db, {110, 1, 0}, "a", 1);
  // 3: a block's text placed by its reference over a model-space text.
  AcDbObjectId tag = block(db, "TAG", {new AcDbText({0, 0, 0}, "T-01", AcDbObjectId(), 2.5)});
  text(db, {201, 0.5, 0}, "NOTE", 2.5);
  insert(db, tag, {200, 0, 0});
  // Nothing of these overlaps anything.
  text(db, {300, 0, 0}, "ROTATED", 2.5, 0.7);
  auto* mt = new AcDbMText;
  mt->setLocation({400, 10, 0});
  mt->setContents("PARAGRAPH\\PTWO LINES");
  mt->setTextHeight(2.5);
  mt->setWidth(500);  // a wide column: the box follows the text, not the column
  add(db, mt);
  text(db, {600, 8, 0}, "INSIDE THE COLUMN", 2.5);  // beside the text, within its column
  insert(db, tag, {500, 0, 0});
  insert(db, tag, {600, 0, 0});
  auto* def = new AcDbAttributeDefinition;
  def->setTextString("DEFAULT");
  def->setTag("NO");
  def->setHeight(2.5);
  def->setPosition({0, 0, 0});
  AcDbObjectId withDef = block(db, "WITHDEF", {def, new AcDbText({0, 10, 0}, "OTHER", AcDbObjectId(), 2.5)});
  text(db, {700, 0, 0}, "UNDER THE DEFINITION", 2.5);  // a box of the definition would overlap it
  insert(db, withDef, {700, 0, 0});
  // An invisible attribute over a text gives no box.
  AcDbObjectId refId = insert(db, tag, {800, 50, 0});
  text(db, {800, 0, 0}, "BELOW THE HIDDEN", 2.5);
  AcDbBlockReference* ref = nullptr;
  acdbOpenObject(ref, refId, AcDb::kForWrite);
  auto* attr = new AcDbAttribute;
  attr->setTextString("HIDDEN");
  attr->setTag("H");
  attr->setHeight(2.5);
  attr->setPosition({800, 0, 0});
  attr->setInvisible(true);
  ref->appendAttribute(attr);
  attr->close();
  ref->close();
}

void duplicateDrawing(AcDbDatabase& db) {
  for (int i = 0; i < 3; ++i) line(db, {0, 0, 0}, {100, 0, 0});       // set 1: 3
  line(db, {0, 50, 0}, {100, 50, 0});
  line(db, {100, 50, 0}, {0, 50, 0});                                  // set 2: 2 (reversed)
  for (int i = 0; i < 2; ++i) add(db, new AcDbCircle({300, 0, 0}, AcGeVector3d::kZAxis, 20));  // set 3
  text(db, {0, 200, 0}, "LB01", 5);
  text(db, {0, 200, 0}, "LB01", 5);                                    // set 4
  AcDbObjectId win = block(db, "WIN", {new AcDbLine({0, 0, 0}, {10, 10, 0})});
  insert(db, win, {500, 0, 0});
  insert(db, win, {500, 0, 0});                                        // set 5
  // Near-misses.
  auto* pl = new AcDbPolyline;
  pl->addVertexAt(0, {0, 0});
  pl->addVertexAt(1, {100, 0});
  add(db, pl);  // same segment as the lines, another class
  auto* p1 = new AcDbPolyline;
  auto* p2 = new AcDbPolyline;
  for (unsigned k = 0; k < 3; ++k) {
    p1->addVertexAt(k, {double(k) * 10, 100 + double(k % 2) * 10});
    p2->addVertexAt(k, {double(2 - k) * 10, 100 + double((2 - k) % 2) * 10});
  }
  add(db, p1);
  add(db, p2);  // the same vertices in reverse order
  text(db, {0, 300, 0}, "Glass", 5);
  text(db, {0, 300, 0}, "GLASS", 5);                                   // case differs
  add(db, new AcDbCircle({340, 0, 0}, AcGeVector3d::kZAxis, 20));     // shifted
}

Facade facadeDrawing(AcDbDatabase& db, bool labelled) {
  Facade f;
  const double W = Facade::kColumns * Facade::kPanelWidth, H = Facade::kRows * Facade::kPanelHeight;
  for (int c = 0; c <= Facade::kColumns; ++c)
    f.gridLines.push_back(line(db, {c * Facade::kPanelWidth, 0, 0}, {c * Facade::kPanelWidth, H, 0}));
  for (int r = 0; r <= Facade::kRows; ++r)
    f.gridLines.push_back(line(db, {0, r * Facade::kPanelHeight, 0}, {W, r * Facade::kPanelHeight, 0}));
  if (labelled) {
    int n = 0;
    for (int r = 0; r < Facade::kRows; ++r)
      for (int c = 0; c < Facade::kColumns; ++c) {
        char s[64];
        // Two panels share the number of the first: labels copied by hand, as happens.
        std::snprintf(s, sizeof s, "1200x1500(LB%02d)", (r == 2 && c >= 2) ? 1 : ++n);
        f.labels.push_back(text(db, {(c + 0.5) * Facade::kPanelWidth, (r + 0.5) * Facade::kPanelHeight, 0}, s, 50));
      }
  }
  AcDbObjectId c1 = block(db, "C1", {new AcDbLine({0, 0, 0}, {100, 0, 0})});
  AcDbObjectId m2 = block(db, "M2", {new AcDbLine({0, 0, 0}, {0, 100, 0})});
  for (int i = 0; i < 3; ++i) f.references.push_back(insert(db, c1, {i * 1200.0 + 100, -500, 0}));
  for (int i = 0; i < 2; ++i) f.references.push_back(insert(db, m2, {i * 1200.0 + 100, -900, 0}));
  return f;
}

void profileDrawing(AcDbDatabase& db) {
  // A closed rectangle of four lines.
  line(db, {0, 0, 0}, {100, 0, 0});
  line(db, {100, 0, 0}, {100, 50, 0});
  line(db, {100, 50, 0}, {0, 50, 0});
  line(db, {0, 50, 0}, {0, 0, 0});
  // A zero-length line.
  line(db, {500, 500, 0}, {500, 500, 0});
  // A short line lying on a longer collinear one, ends shared with nothing else.
  line(db, {200, 0, 0}, {300, 0, 0});
  line(db, {220, 0, 0}, {260, 0, 0});
  // Two lines meeting with a gap of 0.05 at (400, 0): the other two ends stay open.
  line(db, {350, 0, 0}, {400, 0, 0});
  line(db, {400.05, 0, 0}, {450, 0, 0});
}

std::string roundTrip(AcDbDatabase& db, const std::string& path, AcDbDatabase& out) {
  if (db.dxfOut(path.c_str()) != Acad::eOk) return db.fileError();
  if (out.dxfIn(path.c_str()) != Acad::eOk) return out.fileError();
  return {};
}

}  // namespace fixtures
