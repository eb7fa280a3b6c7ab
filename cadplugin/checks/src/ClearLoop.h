#pragma once
// Clean-up of drawn geometry: zero-length and overlying curves, gaps between curve ends,
// Z coordinates, and entities that duplicate one another.
#include <string>
#include <vector>

#include "arx/AcDb.h"

class AcDbCurve;
class AcDbEntity;

namespace linewright::checks {

// What one clean pass found and did.
struct CleanReport {
  int duplicates = 0;
  int zeroLength = 0;
  int snapped = 0;                      // curves whose ends were moved
  std::vector<AcGePoint3d> openPoints;  // ends that met no other end
};

enum class KeepOf { kLonger, kShorter };

// One pass over curves: erases zero-length curves, then of two curves lying on each other the
// shorter (kLonger kept) or the longer (kShorter kept); collects the ends that meet no other end
// within the point tolerance and, with `fix`, moves the ends that do onto each other. The
// tolerance used for the ends is the point tolerance only when the last curve is a line,
// polyline, spline or arc (ends of other curves are not moved). The process-wide tolerance is
// what it was before when the pass returns.
CleanReport cleanCurves(const AcDbObjectIdArray& curves, KeepOf keep, bool fix, double pointTolerance);

// The order of two curve lengths: 0 when equal, 1 when the first is longer, -1 when shorter.
int CompareCurveLength(double a, double b);

// The curves among the entities, in their order.
AcDbObjectIdArray curvesAmong(const AcDbObjectIdArray& ids);


// Z of the defining points set to 0 (ZEROCORDZ's work on one entity open for write).
void ZeroEntityZ(AcDbEntity* e);
void ZeroEntitiesZ();  // ZEROCORDZ

// ---- duplicates ----

// Sets of entities equal to one another: each lists the ones found equal to an entity E in
// selection order, then E itself (the one selected first, which stays). Entities are compared
// only within their exact class, and only when their extents are equal.
std::vector<AcDbObjectIdArray> FindAllDuplicates(const AcDbObjectIdArray& selection);
// Whether two open entities of one class are duplicates by the rule of their kind (each rule
// below answers false when the first entity is not of its kind).
bool isDuplicate(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateLine(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateMline(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateArc(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateCircle(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicatePolyline(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateCurve(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateText(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateMText(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateBlockReference(const AcDbEntity* a, const AcDbEntity* b);
bool IsDuplicateRegion(const AcDbEntity* a, const AcDbEntity* b);
// Erases every member of the sets but the last.
int eraseDuplicates(const std::vector<AcDbObjectIdArray>& sets);

// The clean-up commands. The three checks ask for the curves, clean, and report (PROCHECK also
// marks the open ends with red crosses); the process-wide tolerance is given back on every path.
class CClearLoop {
 public:
  static void CheckProfile();     // PROCHECK
  static void CheckStructure();   // STRUCTCHECK
  static void CheckDrawing();     // DDCC
  static void ClearDuplicates();  // CLRDUPENT
  // Asks for the entities with the prompt and keeps the curves among them; RTNORM, or RTERROR
  // when the selection was not made.
  static int SelectCurves(const char* prompt, AcDbObjectIdArray& curves);
  // The clean pass that keeps the longer of two curves lying on each other, or the shorter.
  static CleanReport CleanCurvesKeepLonger(const AcDbObjectIdArray& curves, bool fix, double pointTolerance);
  static CleanReport CleanCurvesKeepShorter(const AcDbObjectIdArray& curves, bool fix, double pointTolerance);
};

}  // namespace linewright::checks
