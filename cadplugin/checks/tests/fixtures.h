#pragma once
// Drawings with known contents for the checks and statistics: what is planted in each, and
// where, is written down here so that the tests can count it independently.
#include <string>
#include <vector>

#include "arx/AcDbEntities.h"

namespace fixtures {

// Appends to model space and gives the id back (the entity closed).
AcDbObjectId add(AcDbDatabase& db, AcDbEntity* e);
AcDbObjectId text(AcDbDatabase& db, const AcGePoint3d& at, const char* s, double height, double rotation = 0);
AcDbObjectId line(AcDbDatabase& db, const AcGePoint3d& a, const AcGePoint3d& b);
// A block definition holding the entities, returned by id.
AcDbObjectId block(AcDbDatabase& db, const char* name, const std::vector<AcDbEntity*>& entities);
AcDbObjectId insert(AcDbDatabase& db, const AcDbObjectId& block, const AcGePoint3d& at);

// Texts with three planted overlaps (six boxes): two texts crossing each other, a small text
// lying wholly inside a long one, and a block text placed over a model-space text; beside them
// texts that overlap nothing (rotated, paragraph, a block inserted twice apart, an attribute
// definition in a block, an invisible attribute).
void overlapDrawing(AcDbDatabase& db);
inline constexpr int kPlantedOverlapBoxes = 6;

// Entities with planted duplicates: three equal lines, a line and its reversed copy, two equal
// circles, two equal texts, two references of one block; and near-misses that are not duplicates
// (a polyline with the lines' segment, polylines with reversed vertices, texts differing in
// case, a shifted circle). Sets: 5, duplicates erased: 6.
void duplicateDrawing(AcDbDatabase& db);
inline constexpr int kPlantedDuplicateSets = 5;
inline constexpr int kPlantedDuplicatesErased = 6;

// A facade elevation: a grid of 4 columns × 3 rows of panels 1200 wide (X) and 1500 high (Y),
// drawn with lines, each panel labelled "1200x1500(LB01)" … numbered row by row, and two labels
// repeated ("1200x1500(LB01)" twice); block references of two blocks (window "C1" ×3, "M2" ×2).
struct Facade {
  static constexpr int kColumns = 4, kRows = 3;
  static constexpr double kPanelWidth = 1200, kPanelHeight = 1500;
  AcDbObjectIdArray gridLines, labels, references;
};
Facade facadeDrawing(AcDbDatabase& db, bool labelled = true);

// Curves for the profile checks: a closed rectangle of four lines, a zero-length line, a short
// line lying on a longer collinear one, two lines whose ends lie 0.05 apart, and an open
// polyline with two free ends.
void profileDrawing(AcDbDatabase& db);

// Writes the drawing to a DXF file and reads it into a fresh database: the checks then run on
// what a drawing file holds.
std::string roundTrip(AcDbDatabase& db, const std::string& path, AcDbDatabase& out);

}  // namespace fixtures
