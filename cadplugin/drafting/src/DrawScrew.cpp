/*
 * Builds a screw from a size index and a length, wraps its entities in an anonymous block and lets
 * the user drag the reference into place. The command reads both values, the screw class has the
 * entities built and opens the change record, and the shared insert routine does the block work
 * and the drag. That routine undoes nothing already added to the drawing when it fails, so its
 * caller must hold a change record and keep it only on success.
 */
#include "DrawScrew.h"

#include "InsertLoop.h"
#include "LineKit.h"
#include "ScrewUnit.h"
#include "arx/AcEd.h"

namespace {

// Only for entities that no block has taken yet; once appended they belong to the database and
// must not be deleted here.
void deleteAll(std::vector<AcDbEntity*>& entities) {
  for (AcDbEntity* e : entities) delete e;
  entities.clear();
}

// Index, then length, without prompts: the menu runs "DSCRW 1 4.5".
bool askSizeAndLength(int& sizeIndex, double& length) {
  if (acedGetInt(nullptr, &sizeIndex) != RTNORM) return false;
  if (acedGetDist(nullptr, nullptr, &length) != RTNORM) return false;
  // An index outside the tables would insert an empty block that shows nothing.
  if (!CScrewUnit::SizeName(sizeIndex)) {
    acutPrintf("\n螺钉规格序号应为1~9");
    return false;
  }
  return true;
}

}  // namespace

bool CDrawScrew::DrawPanHead(double length, int sizeIndex) { return Draw(true, length, sizeIndex); }

bool CDrawScrew::DrawCountersunk(double length, int sizeIndex) { return Draw(false, length, sizeIndex); }

bool CDrawScrew::Draw(bool panHead, double length, int sizeIndex) {
  // Everything the screw adds (its line type, block, reference) is one change, taken back
  // whole when the user does not place it.
  ArxCommandChanges changes;
  std::vector<AcDbEntity*> entities;
  entities.reserve(8);
  CScrewUnit unit;
  panHead ? unit.BuildPanHead(entities, length, sizeIndex) : unit.BuildCountersunk(entities, length, sizeIndex);
  if (!InsertAndDrag(entities, length)) return false;
  changes.keep();
  return true;
}

// The head end is at y = length, so that is the point on the cursor; no scale or turn.
bool CDrawScrew::InsertAndDrag(std::vector<AcDbEntity*>& entities, double length) {
  return InsertBlockAndDrag(entities, AcGePoint3d(0, length, 0), 1, 0);
}

bool InsertBlockAndDrag(std::vector<AcDbEntity*>& entities, const AcGePoint3d& base, double scale, double rotation) {
  AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
  if (!db) {
    deleteAll(entities);
    return false;
  }
  auto* record = new AcDbBlockTableRecord;
  record->setName("*");
  record->setOrigin(AcGePoint3d::kOrigin);
  AcDbBlockTable* table = nullptr;
  Acad::ErrorStatus es = db->getBlockTable(table, AcDb::kForWrite);
  if (es == Acad::eOk) {
    // The table is closed whether or not the record was added, so that it does not stay locked.
    es = table->add(record);
    table->close();
  }
  if (es != Acad::eOk) {
    LWRAPI::ErrorPrint(es, "CDrawScrew", "DoDragEntity");
    delete record;
    deleteAll(entities);
    return false;
  }
  for (AcDbEntity* e : entities) {
    if (Acad::ErrorStatus ae = record->appendAcDbEntity(e); ae != Acad::eOk) {
      LWRAPI::ErrorPrint(ae, "CDrawScrew", "DoDragEntity");
      // A refused entity is dropped and the block is made from the others.
      delete e;
    } else {
      e->close();
    }
  }
  entities.clear();
  // Read before close(), after which the record pointer may no longer be used.
  const AcDbObjectId blockId = record->objectId();
  record->close();

  // Its block's lines are on layer 0 and take the reference's, the current layer.
  auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
  ref->setDatabaseDefaults(db);
  ref->setNormal(db->ucsxdir().crossProduct(db->ucsydir()).normal());
  ref->setScaleFactors(AcGeScale3d(scale, scale, scale));
  ref->setRotation(rotation);
  AcDbObjectId refId;
  if (!LWRAPI::AddToMSpace(ref, refId)) {
    // Only the reference is freed; the block is already in the drawing and is left to the caller's
    // change record.
    delete ref;
    return false;
  }
  ref->close();
  AcGePoint3d held = base;
  // `base` is a block point, so it gets the reference's scale and turn: (0, 120) at scale 2 and
  // 90° becomes (0, 240), then (-240, 0).
  held.transformBy(AcGeMatrix3d::rotation(rotation, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(scale));
  const bool placed = DragIntoPlace(AcDbObjectIdArray{refId}, held, true) == RTNORM;
  acedRedraw(nullptr, 1);
  return placed;
}

namespace linewright {

void cmdDrawPanHeadScrew() {
  int sizeIndex = 0;
  double length = 0;
  if (askSizeAndLength(sizeIndex, length)) CDrawScrew().DrawPanHead(length, sizeIndex);
}

void cmdDrawCountersunkScrew() {
  int sizeIndex = 0;
  double length = 0;
  if (askSizeAndLength(sizeIndex, length)) CDrawScrew().DrawCountersunk(length, sizeIndex);
}

}  // namespace linewright
